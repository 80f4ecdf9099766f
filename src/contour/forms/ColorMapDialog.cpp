/*
 * Edits a working copy of one colour map at a time: SelectMap loads a map into the controls and
 * Rows, the handlers change those, and StoreToMap writes them to a map, either a temporary one for
 * drawing or one of the data model's. The combo box lists the user maps first and the predefined
 * ones after them, so a row below UserMapCount is a user map. Modified decides whether the user is
 * asked before edits are dropped. While filling_ is set, handlers ignore signals caused by the
 * dialog's own updates. Callers set CurrentIndex to -1 before SelectMap to force a reload without
 * that question.
 */
#include "contour/forms/ColorMapDialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpacerItem>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <sstream>

#include "contour/forms/ColorBarImage.h"
#include "files/AuxFileLoader.h"
#include "files/CustomAuxFileData.h"
#include "foundation/CaptionLookup.h"
#include "foundation/SafeFileWrite.h"
#include "foundation/TextToNumber.h"
#include "grids/stringgrid/KyGridFrontEnd.h"
#include "grids/forms/ColorPointGrids.h"
#include "objects/ColorMapLookup.h"
#include "objects/KyDataModel.h"
#include "objects/KyObjectText.h"
#include "ui/MessageSink.h"

namespace ky {

namespace {

constexpr const char* kSection = "ColorMapForm";
constexpr int kBarWidth = 40;
constexpr int kBarHeight = 240;
constexpr int kLabelWidth = 60;

WideString Msg(const char* key) { return GetMsgText(kSection, key); }
WideString Msg(const std::string& key) { return GetMsgText(kSection, key); }
// A message whose value stands between its two pieces.
WideString Pieces(const char* key, const std::string& value) {
  // The message text is stored as two entries, "key:1" and "key:2", and the value goes between
  // them without added spaces.
  return Msg(std::string(key) + ":1") + UTF8ToWide(value) + Msg(std::string(key) + ":2");
}

int Ask(const WideString& text, int buttons, int automation) {
  return KyMessageDlg(text, KyDlgConfirmation, buttons, 0, automation, false);
}

void Inform(const WideString& text) { KyMessageDlg(text, KyDlgInformation, KyBtnOK, 0, KyResultOK, false); }

// The grid shows three decimals while the row keeps its float, so 33.33333 reads as 33.333 until
// somebody types a new number.
QString PercentText(float percent) { return QString::number(static_cast<double>(percent), 'f', 3); }

// The index is the level number that GetUseLevel and SetUseLevel take, 0 for the minimum up to 4
// for the maximum.
const char* const kLevelCaptions[5] = {"Minimum (0%)", "Break Low (25%)", "Nominal (50%)", "Break High (75%)",
                                       "Maximum (100%)"};

}  // namespace

// ---------------------------------------------------------------------------------------
// Rows

void TColorValueGridDataList::InsertRow(int index, std::int32_t color, float percent) {
  // An index outside the list is moved to the nearest end instead of being refused.
  index = std::clamp(index, 0, Count());
  rows_.insert(rows_.begin() + index, {percent, color});
}

// Relies on the rows standing highest first. The comparison is strict, so an equal value goes in
// front of the one already there: 50 put into 100, 50, 0 lands at index 1.
void TColorValueGridDataList::InsertSorted(std::int32_t color, float percent) {
  int i = 0;
  while (i < Count() && rows_[static_cast<std::size_t>(i)].Percent > percent) ++i;
  InsertRow(i, color, percent);
}

void TColorValueGridDataList::RemoveRow(int index) {
  // An index outside the list removes nothing.
  if (index >= 0 && index < Count()) rows_.erase(rows_.begin() + index);
}

// ---------------------------------------------------------------------------------------
// Dialog

TColorMapDialog::TColorMapDialog(QWidget* owner, TKyDataModel* dataModel, QImage* externalImage)
    : QDialog(owner), dataModel_(dataModel), externalImage_(externalImage) {
  setObjectName(QStringLiteral("ColorMapDialog"));
  setWindowTitle(QStringLiteral("Contour Options"));
  auto* root = new QVBoxLayout(this);

  auto* mapPanel = new QGroupBox(QStringLiteral("Color Map"), this);
  auto* mapLayout = new QGridLayout(mapPanel);
  ColorMaps = new QComboBox(mapPanel);
  ColorMaps->setMinimumContentsLength(28);
  mapLayout->addWidget(ColorMaps, 0, 0, 1, 3);
  cbReverseColors = new QCheckBox(QStringLiteral("Reverse Color Map Colors"), mapPanel);
  mapLayout->addWidget(cbReverseColors, 1, 0, 1, 3);
  mapLayout->addWidget(new QLabel(QStringLiteral("Brightness"), mapPanel), 2, 0, 1, 3, Qt::AlignHCenter);
  BrightnessAlpha = new QSlider(Qt::Horizontal, mapPanel);
  // The slider works in hundredths of the map's brightness, so its ends stand for -1.0 and 1.0;
  // LoadFromMap and StoreToMap do the conversion.
  BrightnessAlpha->setRange(-100, 100);
  BrightnessAlpha->setTickInterval(25);
  BrightnessAlpha->setTickPosition(QSlider::TicksBelow);
  mapLayout->addWidget(BrightnessAlpha, 3, 0, 1, 3);
  mapLayout->addWidget(new QLabel(QStringLiteral("Darker"), mapPanel), 4, 0, Qt::AlignLeft);
  mapLayout->addWidget(new QLabel(QStringLiteral("Normal"), mapPanel), 4, 1, Qt::AlignHCenter);
  mapLayout->addWidget(new QLabel(QStringLiteral("Lighter"), mapPanel), 4, 2, Qt::AlignRight);
  root->addWidget(mapPanel);

  PageControl1 = new QTabWidget(this);
  auto* tab = new QWidget(PageControl1);
  PageControl1->addTab(tab, QStringLiteral("Custom Color Map"));
  auto* tabLayout = new QHBoxLayout(tab);

  auto* buttonsColumn = new QVBoxLayout;
  RenameColorMap = new QPushButton(QStringLiteral("Rename"), tab);
  SaveAsNewColorMap = new QPushButton(QStringLiteral("Save As"), tab);
  SaveColorMap = new QPushButton(QStringLiteral("Save"), tab);
  DeleteColorMap = new QPushButton(QStringLiteral("Delete"), tab);
  btnStoreColorMaps = new QPushButton(QStringLiteral("Store Color Maps in File"), tab);
  btnLoadColorMaps = new QPushButton(QStringLiteral("Load Color Maps from File"), tab);
  for (QPushButton* b : {RenameColorMap, SaveAsNewColorMap, SaveColorMap, DeleteColorMap, btnStoreColorMaps,
                         btnLoadColorMaps})
    buttonsColumn->addWidget(b);
  CTypeValuesToUse = new QGroupBox(QStringLiteral("Contour Type Values to Use"), tab);
  auto* levels = new QVBoxLayout(CTypeValuesToUse);
  // Counting down puts Maximum at the top of the group while LevelBoxes keeps the level number as
  // its index.
  for (int k = 4; k >= 0; --k) {
    LevelBoxes[k] = new QCheckBox(QString::fromLatin1(kLevelCaptions[k]), CTypeValuesToUse);
    levels->addWidget(LevelBoxes[k]);
  }
  buttonsColumn->addWidget(CTypeValuesToUse);
  cbUseDiscrete = new QCheckBox(QStringLiteral("Make Discrete Color Map"), tab);
  buttonsColumn->addWidget(cbUseDiscrete);
  auto* colorBy = new QGroupBox(QStringLiteral("Color By..."), tab);
  auto* colorByLayout = new QHBoxLayout(colorBy);
  rbPercentage = new QRadioButton(QStringLiteral("Percentage"), colorBy);
  rbValue = new QRadioButton(QStringLiteral("Value"), colorBy);
  colorByLayout->addWidget(rbPercentage);
  colorByLayout->addWidget(rbValue);
  buttonsColumn->addWidget(colorBy);
  buttonsColumn->addStretch(1);
  tabLayout->addLayout(buttonsColumn);

  // The bar with its level labels (percent mode) or value labels (direct values).
  auto* barPanel = new QGroupBox(QStringLiteral("The Color Map"), tab);
  auto* barLayout = new QGridLayout(barPanel);
  const char* const levelTexts[10] = {"Max", "(100%)", "Brk High", "(75%)", "Nom",
                                      "(50%)", "Brk Low", "(25%)", "Min", "(0%)"};
  // Each pair of level labels is centred on its level's height on the bar: Max at the top,
  // Min at the bottom. The bar and its value labels start a text line lower.
  const int line = QFontMetrics(barPanel->font()).height();
  auto* levelPanel = new QWidget(barPanel);
  int labelWidth = 0;
  for (int i = 0; i < 10; ++i) {
    LevelLabels[i] = new QLabel(QString::fromLatin1(levelTexts[i]), levelPanel);
    labelWidth = std::max(labelWidth, LevelLabels[i]->sizeHint().width());
  }
  for (int i = 0; i < 10; ++i) {
    // Two labels share a level, so i / 2 counts levels from the top. With a 240 pixel bar the five
    // centres lie 0, 59, 119, 179 and 239 pixels below its top edge; the added text line is the
    // room the upper Max label needs.
    const int centre = line + (i / 2) * (kBarHeight - 1) / 4;
    LevelLabels[i]->setGeometry(0, i % 2 == 0 ? centre - line : centre, labelWidth, line);
  }
  // One text line above the bar and one below it hold the outer halves of the Max and Min pairs.
  levelPanel->setFixedSize(labelWidth, kBarHeight + 2 * line);
  barLayout->setVerticalSpacing(0);
  barLayout->addWidget(levelPanel, 0, 0, 2, 1, Qt::AlignTop);
  // This spacer pushes the bar down by the same text line that is added to the label centres;
  // without it the labels would sit too low against the bar.
  barLayout->addItem(new QSpacerItem(0, line, QSizePolicy::Fixed, QSizePolicy::Fixed), 0, 1);
  ColorMapImage = new QLabel(barPanel);
  ColorMapImage->setFixedSize(kBarWidth, kBarHeight);
  barLayout->addWidget(ColorMapImage, 1, 1, Qt::AlignTop);
  valueMapLabel = new QLabel(barPanel);
  valueMapLabel->setFixedSize(kLabelWidth, kBarHeight);
  barLayout->addWidget(valueMapLabel, 1, 2, Qt::AlignTop);
  barLayout->setRowStretch(2, 1);
  tabLayout->addWidget(barPanel);

  auto* gridPanel = new QVBoxLayout;
  gridPanel->addWidget(new QLabel(QStringLiteral("Right Click above to add "), tab));
  gridPanel->addWidget(new QLabel(QStringLiteral("or delete color points"), tab));
  sgdColorValueGrid = new QTableWidget(0, 2, tab);
  sgdColorValueGrid->setHorizontalHeaderLabels({QStringLiteral("Color"), QStringLiteral("%")});
  sgdColorValueGrid->verticalHeader()->hide();
  sgdColorValueGrid->horizontalHeader()->setStretchLastSection(true);
  sgdColorValueGrid->setContextMenuPolicy(Qt::CustomContextMenu);
  sgdColorValueGrid->setMinimumWidth(150);
  // Mouse presses in the cells go to the table's viewport, so the filter has to be installed there
  // and not on the table itself.
  sgdColorValueGrid->viewport()->installEventFilter(this);
  // Index 0 puts the grid over the two hint labels added before it, which is why their text says
  // "above".
  gridPanel->insertWidget(0, sgdColorValueGrid, 1);
  tabLayout->addLayout(gridPanel, 1);
  root->addWidget(PageControl1, 1);

  // GridContextMenu reaches the first two actions by position, so Add Before and Add After must
  // keep places 0 and 1.
  menuGrid = new QMenu(this);
  QAction* before = menuGrid->addAction(QStringLiteral("Add Before"));
  QAction* after = menuGrid->addAction(QStringLiteral("Add After"));
  QAction* remove = menuGrid->addAction(QStringLiteral("Delete"));
  before->setObjectName(QStringLiteral("mnuAddColorValueBefore"));
  after->setObjectName(QStringLiteral("mnuAddColorValueAfter"));
  remove->setObjectName(QStringLiteral("mnuDeleteColorValue"));

  auto* panButtons = new QHBoxLayout;
  panButtons->addStretch(1);
  OK = new QPushButton(QStringLiteral("OK"), this);
  Cancel = new QPushButton(QStringLiteral("Cancel"), this);
  // Help sits in a button box of its own, so that the program's help answers it with the
  // dialog's help context.
  auto* helpBox = new QDialogButtonBox(this);
  Help = helpBox->addButton(QStringLiteral("Help"), QDialogButtonBox::HelpRole);
  OK->setDefault(true);
  for (QPushButton* b : {OK, Cancel}) panButtons->addWidget(b);
  panButtons->addWidget(helpBox);
  root->addLayout(panButtons);
  setProperty("helpContext", 1421);

  // Both images have the fixed size of the widgets that show them, so the pixmaps fit without
  // scaling.
  barBitmap_ = QImage(kBarWidth, kBarHeight, QImage::Format_RGB888);
  labelBitmap_ = QImage(kLabelWidth, kBarHeight, QImage::Format_RGB888);

  connect(ColorMaps, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int index) {
    if (!filling_) SelectMap(index);
  });
  // toggled also fires when code changes the box, so loading a map must hold filling_ to keep this
  // handler quiet.
  connect(cbReverseColors, &QCheckBox::toggled, this, [this] {
    if (filling_) return;
    MakeImage(cbReverseColors);
    if (OnMapChanged) OnMapChanged();
  });
  connect(BrightnessAlpha, &QSlider::valueChanged, this, [this] {
    if (filling_) return;
    MakeImage(BrightnessAlpha);
    if (OnMapChanged) OnMapChanged();
  });
  connect(cbUseDiscrete, &QCheckBox::toggled, this, [this] {
    if (!filling_) MakeImage(cbUseDiscrete);
  });
  // clicked comes from the user and not from setChecked, so ColorByClick can set the buttons
  // itself without being called again.
  connect(rbPercentage, &QRadioButton::clicked, this, [this] { ColorByClick(0); });
  connect(rbValue, &QRadioButton::clicked, this, [this] { ColorByClick(1); });
  for (int k = 0; k < 5; ++k)
    connect(LevelBoxes[k], &QCheckBox::clicked, this, [this, k] { UseValueClick(k); });
  // Table rows count from 0, while CommitEdit and the other row methods count from 1. Column 0
  // carries the colour and has no number to commit.
  connect(sgdColorValueGrid, &QTableWidget::cellChanged, this, [this](int row, int column) {
    if (filling_ || column != 1) return;
    CommitEdit(row + 1, sgdColorValueGrid->item(row, column)->text());
  });
  connect(sgdColorValueGrid, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) { GridContextMenu(at); });
  // The row comes from the menu's "row" property, which GridContextMenu sets just before the menu
  // opens.
  connect(before, &QAction::triggered, this, [this] {
    TColorMapAddPointsDialog dialog(this);
    if (dialog.exec() == QDialog::Accepted) AddPoints(menuGrid->property("row").toInt(), false, dialog.GetPointCount());
  });
  connect(after, &QAction::triggered, this, [this] {
    TColorMapAddPointsDialog dialog(this);
    if (dialog.exec() == QDialog::Accepted) AddPoints(menuGrid->property("row").toInt(), true, dialog.GetPointCount());
  });
  connect(remove, &QAction::triggered, this, [this] { DeleteRow(menuGrid->property("row").toInt()); });
  connect(RenameColorMap, &QPushButton::clicked, this, [this] { RenameColorMapClick(); });
  connect(SaveAsNewColorMap, &QPushButton::clicked, this, [this] { SaveAsNewColorMapClick(); });
  connect(SaveColorMap, &QPushButton::clicked, this, [this] { SaveColorMapClick(); });
  connect(DeleteColorMap, &QPushButton::clicked, this, [this] { DeleteColorMapClick(); });
  connect(btnStoreColorMaps, &QPushButton::clicked, this, [this] { StoreColorMapsClick(); });
  connect(btnLoadColorMaps, &QPushButton::clicked, this, [this] { LoadColorMapsClick(); });
  connect(OK, &QPushButton::clicked, this, [this] { OKClick(); });
  // Edits still in the controls are dropped simply by not storing them. Maps already saved,
  // renamed, deleted or loaded during this session stay as they are.
  connect(Cancel, &QPushButton::clicked, this, [this] {
    Modified = false;
    reject();
  });

  FillColorMapNames();
  // An empty list selects -1, so no row is current.
  SelectMap(ColorMaps->count() > 0 ? 0 : -1);
}

TColorMapDialog::~TColorMapDialog() = default;

int TColorMapDialog::UserMapCount() const { return dataModel_ ? dataModel_->ColorMaps().Count() : 0; }

// Gives null without a data model, which callers use to tell a user map from a predefined one.
TColorMap* TColorMapDialog::UserMap(int index) const {
  return dataModel_ ? dataModel_->ColorMaps().GetItem(index) : nullptr;
}

std::string TColorMapDialog::NameAt(int index) const {
  return index >= 0 && index < ColorMaps->count() ? ColorMaps->itemText(index).toStdString() : std::string();
}

// Holds only while the box lists the user maps first and in the order of the data model's list;
// FillColorMapNames must keep that order.
bool TColorMapDialog::IsUserMapSelected() const { return CurrentIndex >= 0 && CurrentIndex < UserMapCount(); }

bool TColorMapDialog::PercentageChosen() const { return rbPercentage->isChecked(); }

// Clearing and refilling moves the box's current row, which would call SelectMap halfway through
// without filling_. CurrentIndex is left alone here, so callers reset it and select a row
// afterwards.
void TColorMapDialog::FillColorMapNames() {
  filling_ = true;
  ColorMaps->clear();
  if (dataModel_)
    for (const std::string& name : dataModel_->ListColorMapNames(2)) ColorMaps->addItem(QString::fromStdString(name));
  else
    for (std::string_view name : PreDefinedColorMapNames()) ColorMaps->addItem(QString::fromUtf8(name.data(), static_cast<int>(name.size())));
  filling_ = false;
}

void TColorMapDialog::SelectMap(int index) {
  // The question is asked only when a loaded map with edits is left for another row. A
  // CurrentIndex of -1 skips it.
  if (index != CurrentIndex && CurrentIndex >= 0 && IsModified()) {
    const std::string old = NameAt(CurrentIndex);
    const bool predefined = !IsUserMapSelected();
    const int answer = predefined
                           ? Ask(Pieces("KYS_Msg_Permanentchangestothepredefinedcolormaparenotallow", old),
                                 KyBtnYes | KyBtnNo | KyBtnCancel, KyResultNo)
                           : Ask(Pieces("KYS_Msg_Wouldyouliketosavemodificationstothecolormap", old),
                                 KyBtnYes | KyBtnNo | KyBtnCancel, KyResultNo);
    if (answer == KyResultCancel) {
      // The box already shows the new row, so it is put back to the map still being edited;
      // filling_ stops that from starting another selection.
      filling_ = true;
      ColorMaps->setCurrentIndex(CurrentIndex);
      filling_ = false;
      return;
    }
    if (answer == KyResultYes) {
      if (predefined) {
        // When Save As stores a map it selects that map itself, so the row first asked for is not
        // loaded.
        SaveAsNewColorMapClick();
        return;
      }
      // The edits go into the map being left, before the controls are overwritten by the new one.
      if (TColorMap* map = UserMap(CurrentIndex)) StoreToMap(*map);
    }
  }
  filling_ = true;
  ColorMaps->setCurrentIndex(index);
  filling_ = false;
  CurrentIndex = index;
  // The editor is filled from a temporary map, so a user map in the data model does not change
  // until StoreToMap is called on it.
  TColorMap shown;
  if (const TColorMap* user = UserMap(index)) {
    shown.CopyPointsFrom(*user);
  } else {
    // Predefined maps are numbered from 0 after the user maps: with 3 user maps, row 5 is
    // predefined map 2.
    shown.LoadPreDefined(index - UserMapCount());
  }
  EnableEditing(true);
  LoadFromMap(shown);
  if (OnMapChanged) OnMapChanged();
  MakeImage(nullptr);
  Modified = false;
}

// Copies a map into the controls and Rows, then lets ColorByClick set up whatever depends on the
// percentage or value mode.
void TColorMapDialog::LoadFromMap(const TColorMap& map) {
  filling_ = true;
  // A second guard, checked by UseValueClick, so that its rule of two checked levels is not
  // applied while the boxes pass through half-loaded states.
  LevelBoxEvents = false;
  for (int k = 0; k < 5; ++k) LevelBoxes[k]->setChecked(map.GetUseLevel(k));
  LevelBoxEvents = true;
  Rows.Clear();
  for (int i = 0; i < map.GetPointCount(); ++i) Rows.AddRow(map.GetPointColor(i), map.GetPointPercent(i));
  // Rounded to the nearest step, because a float product a little under 29 would be cut to 28 and
  // the brightness would drift with repeated loading and storing.
  BrightnessAlpha->setValue(static_cast<int>(std::nearbyint(map.GetBrightness() * 100)));
  cbUseDiscrete->setChecked(map.GetUseDiscrete());
  cbReverseColors->setChecked(map.GetReverseColors());
  (map.GetUseDirectValues() ? rbValue : rbPercentage)->setChecked(true);
  // Released before RefreshGrid, which sets and clears the same flag itself.
  filling_ = false;
  RefreshGrid();
  // Passing the map's mode also runs the range check, so a percentage map with a point outside 0
  // to 100 is opened in value mode.
  ColorByClick(map.GetUseDirectValues() ? 1 : 0);
  Modified = false;
}

// Writes the whole editor state into the map without touching Modified, which lets the drawing
// code use it on temporary maps.
void TColorMapDialog::StoreToMap(TColorMap& map) const {
  // The points are appended below, so the old ones must go first or they would be doubled.
  map.Clear();
  map.SetBrightness(static_cast<float>(BrightnessAlpha->value() / 100.0));
  map.SetUseDiscrete(cbUseDiscrete->isChecked());
  map.SetReverseColors(cbReverseColors->isChecked());
  for (int k = 0; k < 5; ++k) map.SetUseLevel(k, LevelBoxes[k]->isChecked());
  for (int i = 0; i < Rows.Count(); ++i) map.AddPoint(Rows.GetItem(i).Color, Rows.GetItem(i).Percent);
  const bool value = rbValue->isChecked();
  map.SetUseDirectValues(value);
  // Reversal belongs to percentage maps, so a map of direct values is stored without it whatever
  // the check box says.
  if (value) map.SetReverseColors(false);
}

// Answers from the controls as they are now, including edits not yet saved, by building a
// temporary map on each call.
TKyColor TColorMapDialog::GetEditorColorAtPercent(double percent) const {
  TColorMap map;
  StoreToMap(map);
  bool below = false;
  return map.GetColorAtPercent(percent, below);
}

void TColorMapDialog::EnableEditing(bool on) {
  sgdColorValueGrid->setEnabled(on);
  CTypeValuesToUse->setEnabled(on);
  for (QPushButton* b : {SaveColorMap, RenameColorMap, DeleteColorMap}) b->setEnabled(on);
}

// Redraws from the current controls. The sender decides whether this counts as an edit: the
// discrete box and the level boxes set Modified, while null, brightness and reversal leave it as
// it was.
void TColorMapDialog::MakeImage(QObject* sender) {
  TColorMap map;
  StoreToMap(map);
  DrawColorMapImage(map, barBitmap_, &labelBitmap_);
  ColorMapImage->setPixmap(QPixmap::fromImage(barBitmap_));
  valueMapLabel->setPixmap(QPixmap::fromImage(labelBitmap_));
  // The caller's image gets the bar alone, at its own size, and must outlive the dialog's use of
  // it.
  if (externalImage_) DrawColorMapImage(map, *externalImage_, nullptr);
  if (sender != BrightnessAlpha && sender != cbReverseColors && sender != nullptr) Modified = true;
}

// Rebuilds the table from Rows. It ends with filling_ false, so a caller that needs the flag must
// set it again afterwards.
void TColorMapDialog::RefreshGrid() {
  filling_ = true;
  sgdColorValueGrid->setRowCount(Rows.Count());
  sgdColorValueGrid->setHorizontalHeaderLabels(
      {QStringLiteral("Color"), rbValue->isChecked() ? QStringLiteral("Value") : QStringLiteral("%")});
  for (int i = 0; i < Rows.Count(); ++i) {
    auto* colour = new QTableWidgetItem;
    // Enabled without the editable flag: the colour cell cannot be typed into and is changed
    // through the mouse press handled in eventFilter.
    colour->setFlags(Qt::ItemIsEnabled);
    colour->setBackground(KyQColor(static_cast<TKyColor>(Rows.GetItem(i).Color)));
    sgdColorValueGrid->setItem(i, 0, colour);
    auto* value = new QTableWidgetItem(PercentText(Rows.GetItem(i).Percent));
    value->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    sgdColorValueGrid->setItem(i, 1, value);
  }
  filling_ = false;
  // Null as the sender redraws the bar without marking the map as changed; callers that edit Rows
  // set Modified themselves.
  MakeImage(nullptr);
}

// Takes the text of one value cell, with rows counted from 1, and returns whether it was accepted.
bool TColorMapDialog::CommitEdit(int row, const QString& text) {
  if (row < 1 || row > Rows.Count()) return false;
  const std::optional<double> value = WholeTextToReal(TrimCopy(text.toStdString()));
  bool ok = true;
  // Text that is not wholly a number is refused, and so are infinities and NaN, which could not be
  // placed in a sorted list.
  if (!value || !std::isfinite(*value)) {
    Inform(Msg("KYS_Msg_InvalidNumberSpecifiedPleasereenter"));
    ok = false;
  } else if (PercentageChosen() && *value > 100) {
    Inform(Msg("KYS_Msg_ThepercentvaluecannotbelargerthanPleasereenter"));
    ok = false;
  } else if (PercentageChosen() && *value < 0) {
    Inform(Msg("KYS_Msg_ThepercentvaluecannotbesmallerthanPleasereenter"));
    ok = false;
  }
  // Compared as floats, the type the row holds, so retyping the same number neither moves the row
  // nor marks an edit.
  if (ok && static_cast<float>(*value) != Rows.GetItem(row - 1).Percent) {
    const std::int32_t color = Rows.GetItem(row - 1).Color;
    // Removing and reinserting keeps the rows highest first. In 100, 75, 25, 0, typing 10 in row 2
    // takes out the 75 and gives 100, 25, 10, 0.
    Rows.RemoveRow(row - 1);
    Rows.InsertSorted(color, static_cast<float>(*value));
    Modified = true;
  }
  // Runs after a refusal as well, which puts the old number back in the cell.
  RefreshGrid();
  return ok;
}

// Adds evenly spaced points between the clicked row and its neighbour above or below, blending
// value and colour.
void TColorMapDialog::AddPoints(int clickedRow, bool after, int count) {
  if (count <= 0) {
    KyShowMessageOK(Msg("KYS_Msg_Youmustspecifyapositiveintegerforthenumberofpoints"));
    return;
  }
  const int rows = Rows.Count();
  if (rows == 0 || clickedRow < 1 || clickedRow > rows) return;
  // a is the upper and b the lower neighbour, as indexes from 0. Before the first row or after the
  // last one both are the same row, so the new points are copies of it.
  const int a = after ? clickedRow - 1 : std::max(clickedRow - 2, 0);
  const int b = after ? std::min(clickedRow, rows - 1) : clickedRow - 1;
  // Copies, not references: the inserts below may move the rows in memory.
  const TColorValueGridData upper = Rows.GetItem(a);
  const TColorValueGridData lower = Rows.GetItem(b);
  const auto channel = [](std::int32_t c, int shift) { return (c >> shift) & 0xFF; };
  for (int i = 1; i <= count; ++i) {
    // Runs from the lower row upwards. With 100 above 0 and a count of 3, i = 1, 2, 3 gives 25, 50
    // and 75.
    const float percent = static_cast<float>(lower.Percent + (upper.Percent - lower.Percent) * i / (count + 1.0));
    std::int32_t color = 0;
    for (int shift : {0, 8, 16}) {
      const int cb = channel(lower.Color, shift), ca = channel(upper.Color, shift);
      // The channel step is a whole number, cut before it is multiplied: from 0 to 255 with a
      // count of 3 the step is 63, giving 63, 126 and 189.
      color |= (cb + ((ca - cb) / (count + 1)) * i) << shift;
    }
    // The index stays at b, so each higher point pushes the earlier ones down and the result reads
    // 100, 75, 50, 25, 0.
    Rows.InsertRow(b, color, percent);
  }
  Modified = true;
  RefreshGrid();
}

bool TColorMapDialog::DeleteRow(int row) {
  // A map keeps at least one point. This is checked before the row number, so the message also
  // comes for a row outside the list.
  if (Rows.Count() < 2) {
    KyShowMessageOK(Msg("KYS_Msg_Youmustspecifyatleastonecolorpoint"));
    return false;
  }
  if (row < 1 || row > Rows.Count()) return false;
  Rows.RemoveRow(row - 1);
  Modified = true;
  RefreshGrid();
  return true;
}

void TColorMapDialog::GridContextMenu(const QPoint& at) {
  // rowAt gives -1 below the last row, which becomes 0 here and opens no menu.
  const int row = sgdColorValueGrid->rowAt(at.y()) + 1;
  if (row < 1) return;
  menuGrid->setProperty("row", row);
  const double value = Rows.GetItem(row - 1).Percent;
  const QList<QAction*> actions = menuGrid->actions();
  const bool percentage = PercentageChosen();
  // A percentage at the top takes no point above it, one at the bottom none below it.
  actions[0]->setEnabled(!(percentage && value >= 100));
  actions[1]->setEnabled(!(percentage && value < 100 && value <= 0));
  // popup returns at once, so the clicked row has to wait in the menu's property until an action
  // is triggered.
  menuGrid->popup(sgdColorValueGrid->viewport()->mapToGlobal(at));
}

void TColorMapDialog::ChooseRowColor(int row) {
  if (row < 1 || row > Rows.Count()) return;
  // An empty result leaves the row unchanged. The point's value is not touched, so the order of
  // the rows still holds.
  if (const std::optional<std::int32_t> chosen = ChoosePointColor(this, Rows.GetItem(row - 1).Color)) {
    Rows.GetItem(row - 1).Color = *chosen;
    RefreshGrid();
    Modified = true;
  }
}

bool TColorMapDialog::eventFilter(QObject* watched, QEvent* event) {
  if (watched == sgdColorValueGrid->viewport() && event->type() == QEvent::MouseButtonPress) {
    const auto* mouse = static_cast<QMouseEvent*>(event);
    const QPoint at = mouse->position().toPoint();
    // Other buttons and the number column pass through, which keeps the context menu and cell
    // editing working.
    if (mouse->button() == Qt::LeftButton && sgdColorValueGrid->columnAt(at.x()) == 0) {
      ChooseRowColor(sgdColorValueGrid->rowAt(at.y()) + 1);
      // Returning true ends the press here, so the table does not handle it as well.
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

// Switches between percentages (0) and direct values (1) and brings the controls that depend on
// the mode into line. The points keep their numbers; nothing is rescaled.
void TColorMapDialog::ColorByClick(int mode) {
  if (mode == 0) {
    const bool outside = [this] {
      for (int i = 0; i < Rows.Count(); ++i)
        if (Rows.GetItem(i).Percent < 0 || Rows.GetItem(i).Percent > 100) return true;
      return false;
    }();
    if (outside) {
      KyMessageDlg(Msg("KYS_Msg_ThecolorpointsareforapercentagePercentagesnotbetwe:1") +
                       Msg("KYS_Msg_ThecolorpointsareforapercentagePercentagesnotbetwe:2") +
                       Msg("KYS_Msg_ThecolorpointsareforapercentagePercentagesnotbetwe:3"),
                   KyDlgError, KyBtnOK, 0, KyResultOK, false);
      // Falls back to value mode after the message: a point at 250 cannot be a percentage, so the
      // Value button is checked again below.
      mode = 1;
    }
  }
  filling_ = true;
  (mode == 1 ? rbValue : rbPercentage)->setChecked(true);
  filling_ = false;
  const bool percentage = mode == 0;
  // UseValueClick reads this together with the radio button and applies its rule in percentage
  // mode alone.
  PercentMode = percentage ? 0 : -1;
  for (QCheckBox* box : LevelBoxes) box->setEnabled(percentage);
  cbReverseColors->setEnabled(percentage);
  // Direct values cannot be reversed, so the box is cleared as well as disabled; filling_ keeps
  // that from being taken as a user's change.
  if (!percentage) {
    filling_ = true;
    cbReverseColors->setChecked(false);
    filling_ = false;
  }
  for (QLabel* label : LevelLabels) label->setVisible(percentage);
  valueMapLabel->setVisible(!percentage);
  // Also renames the second column to "%" or "Value" and redraws the bar for the new mode.
  RefreshGrid();
  if (OnMapChanged) OnMapChanged();
}

void TColorMapDialog::UseValueClick(int level) {
  if (!LevelBoxEvents) return;
  if (PercentMode == 0 && PercentageChosen()) {
    // clicked arrives after the box has changed, so the count already includes this click.
    const int checked = static_cast<int>(std::count_if(std::begin(LevelBoxes), std::end(LevelBoxes),
                                                       [](const QCheckBox* b) { return b->isChecked(); }));
    if (checked >= 2) {
      Modified = true;
      MakeImage(LevelBoxes[level]);
    } else {
      Inform(Msg("KYS_Msg_YoumustuseatleasttwocontourtypevaluesPleasecheckan") +
             LevelBoxes[level]->text().toStdU16String());
      // With Minimum and Maximum checked, unchecking Maximum leaves one, so it is checked again.
      // setChecked does not emit clicked, so this method is not entered twice.
      LevelBoxes[level]->setChecked(true);
    }
  }
  if (OnMapChanged) OnMapChanged();
}

// Settles unsaved edits before the dialog closes or a map is renamed. False means the user
// cancelled, or chose Save As and no map was stored, and the caller must stop.
bool TColorMapDialog::ConfirmSave() {
  if (!IsModified()) return true;
  const std::string name = NameAt(CurrentIndex);
  if (IsUserMapSelected()) {
    const int answer = Ask(Pieces("KYS_Msg_Wouldyouliketosavemodificationstothecolormap", name),
                           KyBtnYes | KyBtnNo | KyBtnCancel, KyResultYes);
    if (answer == KyResultCancel) return false;
    if (answer == KyResultYes) {
      if (TColorMap* map = UserMap(CurrentIndex)) StoreToMap(*map);
      Modified = false;
    } else {
      Modified = false;
      const int index = CurrentIndex;
      // Answering No reloads the stored map, so the controls no longer hold the refused edits; -1
      // makes SelectMap load the row without asking again.
      CurrentIndex = -1;
      SelectMap(index);
    }
    return true;
  }
  const int answer = Ask(Pieces("KYS_Msg_Permanentchangestothepredefinedcolormaparenotallow", name),
                         KyBtnYes | KyBtnNo | KyBtnCancel, KyResultNo);
  if (answer == KyResultCancel) return false;
  if (answer == KyResultYes) {
    SaveAsNewColorMapClick();
    // Save As clears Modified when it stores a map, so a flag still set means that it was
    // abandoned.
    return !Modified;
  }
  Modified = false;
  const int index = CurrentIndex;
  CurrentIndex = -1;
  SelectMap(index);
  return true;
}

void TColorMapDialog::OKClick() {
  if (!ConfirmSave()) {
    // Tells closeEvent to refuse the next close request after the user declined to finish.
    KeepOpen = true;
    return;
  }
  // Stored even when Modified is false, because brightness and reversal do not set it. After a No
  // the controls were reloaded, so this writes back the saved state.
  if (IsUserMapSelected())
    if (TColorMap* map = UserMap(CurrentIndex)) StoreToMap(*map);
  Modified = false;
  accept();
}

void TColorMapDialog::closeEvent(QCloseEvent* event) {
  // KeepOpen is tested first, so a close after a refused OK does not ask again. The flag is
  // cleared below and blocks one close.
  const bool allowed = !KeepOpen && ConfirmSave();
  KeepOpen = false;
  if (allowed)
    event->accept();
  else
    event->ignore();
}

void TColorMapDialog::SaveColorMapClick() {
  if (IsUserMapSelected()) {
    // Pressing Save is itself the decision, so a user map is overwritten without a question; a
    // predefined map can just be saved under a new name.
    if (TColorMap* map = UserMap(CurrentIndex)) StoreToMap(*map);
    Modified = false;
    return;
  }
  if (Ask(Msg("KYS_Msg_Permanentchangestoapredefinedcolormaparenotallowed"), KyBtnYes | KyBtnNo, KyResultNo) ==
      KyResultYes)
    SaveAsNewColorMapClick();
}

void TColorMapDialog::SaveAsNewColorMapClick() {
  if (!dataModel_) return;
  // Repeats until a name is usable; cancelling or leaving the name blank ends it with a message
  // and stores nothing.
  for (;;) {
    const std::optional<std::string> entered =
        KyInputQuery(Msg("KYS_Msg_DefineaNewColorMapEnteranameforthenewColorMap:1"),
                     Msg("KYS_Msg_DefineaNewColorMapEnteranameforthenewColorMap:2"), std::string());
    const std::string name = entered ? TrimCopy(*entered) : std::string();
    if (name.empty()) {
      Inform(Msg("KYS_Msg_NoColorMapNamespecifiedNewColorMapwasnotdefined"));
      return;
    }
    // MatchFixedString compares the whole text without regard to case, so "Heat" also finds
    // "heat".
    const int found = ColorMaps->findText(QString::fromStdString(name), Qt::MatchFixedString);
    if (found >= 0 && found < UserMapCount()) {
      if (Ask(Pieces("KYS_Msg_AColorMapalreadyexistswiththenameWouldyouliketosav", name), KyBtnYes | KyBtnNo,
              KyResultYes) != KyResultYes)
        continue;
      // The existing map is refilled in place and keeps its position in the list.
      StoreToMap(*UserMap(found));
      Modified = false;
      CurrentIndex = -1;
      SelectMap(found);
      return;
    }
    // Found beyond the user maps, so the name belongs to a predefined map and another one is asked
    // for.
    if (found >= 0) {
      Inform(Msg("KYS_Msg_APredefinedColorMaphasthatnamePleasechooseanothern"));
      continue;
    }
    auto map = std::make_unique<TColorMap>();
    StoreToMap(*map);
    map->SetName(name);
    // Inserted in front, which moves the other maps down a row and makes row 0 the new map. The
    // list takes ownership, and the box is refilled before row 0 is selected.
    dataModel_->ColorMaps().Insert(0, std::move(map));
    Modified = false;
    FillColorMapNames();
    CurrentIndex = -1;
    SelectMap(0);
    return;
  }
}

void TColorMapDialog::RenameColorMapClick() {
  if (!IsUserMapSelected()) {
    if (Ask(Msg("KYS_Msg_Permanentchangestoapredefinedcolormaparenotallowed"), KyBtnYes | KyBtnNo, KyResultNo) ==
        KyResultYes)
      SaveAsNewColorMapClick();
    return;
  }
  for (;;) {
    const std::optional<std::string> entered =
        KyInputQuery(Msg("KYS_Msg_RenametheColorMapEnteranewnamefortheColorMap:1"),
                     Msg("KYS_Msg_RenametheColorMapEnteranewnamefortheColorMap:2"), NameAt(CurrentIndex));
    // Cancel ends the rename quietly, unlike a blank name, which asks again.
    if (!entered) return;
    const std::string name = TrimCopy(*entered);
    if (name.empty()) {
      Inform(Msg("KYS_Msg_MustgivetheColorMapaName"));
      continue;
    }
    const int found = ColorMaps->findText(QString::fromStdString(name), Qt::MatchFixedString);
    // A match with the map's own row is allowed, so a change of upper and lower case alone goes
    // through.
    if (found >= 0 && found != CurrentIndex) {
      Inform(Pieces("KYS_Msg_AColorMapalreadyexistswiththenamePleasechooseanoth", name));
      continue;
    }
    // The reload below would lose unsaved edits, so they are settled first; cancelling that
    // question gives up the rename too.
    if (!ConfirmSave()) return;
    const int index = CurrentIndex;
    // ConfirmSave leaves a user map on the same row, so the index still points at the map being
    // renamed.
    UserMap(index)->SetName(name);
    FillColorMapNames();
    CurrentIndex = -1;
    SelectMap(index);
    return;
  }
}

void TColorMapDialog::DeleteColorMapClick() {
  if (!IsUserMapSelected()) {
    KyShowMessageOK(Msg("KYS_Msg_Thisisapredefinedcolormapwhichcannotbedeleted"));
    return;
  }
  const std::string name = NameAt(CurrentIndex);
  if (Ask(Pieces("KYS_Msg_Areyousureyouwanttopermanentlyremovethecolormap", name), KyBtnYes | KyBtnNo, KyResultYes) !=
      KyResultYes)
    return;
  const int index = CurrentIndex;
  // A selected user map implies a data model, so no null check is needed. The name was copied
  // earlier for the question.
  dataModel_->ColorMaps().Remove(UserMap(index));
  // The edits belonged to the removed map, so nothing is left to ask about.
  Modified = false;
  FillColorMapNames();
  CurrentIndex = -1;
  // The next map moves up into the same row; after deleting the last row of the list the new last
  // row is taken.
  SelectMap(std::min(index, ColorMaps->count() - 1));
}

void TColorMapDialog::StoreColorMapsClick(const std::string& fileName) {
  // Puts the current edits of a user map into the data model first, so that the file contains
  // them. Edits on a predefined map are not included.
  if (IsUserMapSelected()) SaveColorMapClick();
  if (!dataModel_ || dataModel_->ColorMaps().Count() == 0) {
    Inform(Msg("KYS_Msg_Nouserdefinedcolormapsaredefinedthereforenonewillb"));
    return;
  }
  std::string target = fileName;
  // A caller may pass the file name; an empty one asks the user, and cancelling writes nothing.
  if (target.empty()) {
    const std::optional<std::string> chosen = PromptForAuxOutputFile();
    if (!chosen) return;
    target = *chosen;
  }
  std::vector<TKyObject*> maps;
  // Borrowed pointers: the data model keeps ownership and its list must not change until the
  // section is written.
  for (const auto& map : dataModel_->ColorMaps().Items()) maps.push_back(map.get());
  std::ostringstream out;
  std::string error;
  const TAuxWriteOptions options;
  // The section is built in memory first, and the target file is not touched if that fails. Either
  // failure leaves its text in the same error string.
  if (!TCustomAuxFileData::WriteDataSection(out, *dataModel_, error, options, maps, nullptr, TColorMap::StaticClass()) ||
      !WriteFileSafely(target, out.str(), error))
    KyShowMessageOK(UTF8ToWide(error));
}

void TColorMapDialog::LoadColorMapsClick(const std::string& fileName) {
  std::string source = fileName;
  if (source.empty()) {
    source = QFileDialog::getOpenFileName(this, QStringLiteral("Load Color Maps"), QString(),
                                          QStringLiteral("Auxiliary Files (*.aux);;All Files (*)"))
                 .toStdString();
    if (source.empty()) return;
  }
  TKyGenericDataModel* model = dataModel_;
  std::string error;
  // A failure with no text is passed over quietly. The list is refilled in both cases, so maps
  // read before an error appear as well.
  if (!LoadAuxFile(source, model, KyAuxFileKindAux, nullptr, error) && !error.empty()) KyShowMessageOK(UTF8ToWide(error));
  // Unsaved edits are dropped without a question, since the list they belonged to may have
  // changed.
  Modified = false;
  FillColorMapNames();
  CurrentIndex = -1;
  SelectMap(0);
}

int ShowColorMapEditor(QWidget* owner, TKyDataModel* dataModel, const std::string& mapName) {
  TColorMapDialog dialog(owner, dataModel);
  if (!mapName.empty()) {
    // The default match is exact and respects case; a name that is not found leaves the dialog on
    // its first map.
    const int index = dialog.ColorMaps->findText(QString::fromStdString(mapName));
    if (index >= 0) dialog.SelectMap(index);
  }
  return dialog.exec();
}

}  // namespace ky
