/*
 * Edits the pie chart/gauge styles held in a window's PieGaugeStyles list through one modal
 * dialog. The dialog works on the live list: current_ points at the style being shown,
 * ShowCurrentStyle copies that style into the widgets, and SaveCurrentStyle copies the widgets
 * back. Adding, renaming, deleting and loading from a file act on the list at once, whereas typed
 * values wait for Save or OK. Moving to another style reloads the widgets, so entries not yet
 * saved are dropped. Colours are kept in the Colors array, with the read-only line edits serving
 * as swatches for them.
 */
#include "oneline/forms/PieChartGaugeDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <optional>

#include "foundation/CaptionLookup.h"
#include "foundation/NumberFormat.h"
#include "foundation/TextToNumber.h"
#include "grids/stringgrid/KyGridFrontEnd.h"
#include "grids/forms/KyStringGridView.h"
#include "oneline/NWinDataModel.h"
#include "oneline/PieChartGaugeStyle.h"
#include "oneline/ScreenObjectList.h"
#include "oneline/fields/PieChartGauge.h"
#include "oneline/forms/CustomColorDialog.h"
#include "grids/forms/ColorPointGrids.h"
#include "oneline/io/DisplayAuxFile.h"
#include "oneline/symbols/KyFormGeneric.h"
#include "ui/MessageSink.h"

namespace ky {

namespace {

constexpr const char* kPieChartGaugeDialogUnit = "PieChartGaugeDlg";

// Callers that insert a style name into a message join two pieces, from the keys ending in :1 and
// :2, around it.
std::u16string Msg(const char* key) { return GetMsgText(kPieChartGaugeDialogUnit, key); }

void ShowError(const std::u16string& text) { KyMessageDlg(text, KyDlgError, KyBtnOK, 0, KyResultOK, false); }

// No and Cancel both count as a refusal, since anything but KyResultYes gives false.
bool Confirm(const std::u16string& text) {
  return KyMessageDlg(text, KyDlgConfirmation, KyBtnYes | KyBtnNo | KyBtnCancel, 0, KyResultYes, false) == KyResultYes;
}

QString LimitText(double value) { return QString::fromStdString(FormatRealWithDecimals(9, 3, value)).trimmed(); }

// Hands over the style's present value as the default for the conversion, so an entry that gives
// no number has that value to fall back on.
float ReadLimit(const QLineEdit* edit, float old) {
  return static_cast<float>(ShortStrToRealDef(edit->text().trimmed().toStdString(), old));
}

// The box has no parent yet; the layout it is added to gives it one. Qt clamps setValue to the
// range set here, so a style value outside it is shown, and later saved, as the nearest bound.
QDoubleSpinBox* RealBox(double low, double high, double step, int decimals) {
  auto* box = new QDoubleSpinBox;
  box->setRange(low, high);
  box->setSingleStep(step);
  box->setDecimals(decimals);
  return box;
}

QSpinBox* IntBox(int low, int high, int step = 1) {
  auto* box = new QSpinBox;
  box->setRange(low, high);
  box->setSingleStep(step);
  return box;
}

}  // namespace

// style may be null: the dialog then opens with no current style, and saving, renaming, deleting
// and stepping do nothing until one is added or picked. window is held by reference and must
// outlive the dialog.
TPieChartGaugeDialog::TPieChartGaugeDialog(QWidget* owner, TKyPieChartGaugeStyle* style, TKyFormGeneric& window)
    : TRootDialogForm(owner), window_(window), current_(style) {
  setWindowTitle("Pie Chart/Gauge Style Dialog");
  auto* layout = new QVBoxLayout(this);

  auto* top = new QHBoxLayout;
  top->addWidget(new QLabel("Style Name  "));
  ComboName = new QComboBox;
  ComboName->setEditable(true);
  ComboName->setMinimumWidth(180);
  top->addWidget(ComboName, 1);
  AddButton = new QPushButton("Add New");
  RenameButton = new QPushButton("Rename");
  DeleteButton = new QPushButton("Delete");
  PreviousButton = new QPushButton("<");
  NextButton = new QPushButton(">");
  PreviousButton->setToolTip("Previous style");
  NextButton->setToolTip("Next style");
  SaveAxdButton = new QPushButton("Save AXD");
  LoadAxdButton = new QPushButton("Load AXD");
  for (QPushButton* b : {AddButton, RenameButton, DeleteButton, PreviousButton, NextButton, SaveAxdButton, LoadAxdButton})
    top->addWidget(b);
  layout->addLayout(top);

  HideStyleObjects = new QCheckBox("Hide all Style Objects (except in edit mode)");
  layout->addWidget(HideStyleObjects);
  auto* limits = new QGroupBox("Limits and Zero Percent Deadband Values ");
  auto* grid = new QGridLayout(limits);
  DeadbandHigh = new QLineEdit;
  DeadbandLow = new QLineEdit;
  LowLimit = new QLineEdit;
  HighLimit = new QLineEdit;
  grid->addWidget(new QLabel("Zero Percent High Limit     "), 0, 0);
  grid->addWidget(DeadbandHigh, 0, 1);
  grid->addWidget(new QLabel("High Limit  "), 0, 2);
  grid->addWidget(HighLimit, 0, 3);
  grid->addWidget(new QLabel("Zero Percent Low Limit     "), 1, 0);
  grid->addWidget(DeadbandLow, 1, 1);
  grid->addWidget(new QLabel("Low Limit "), 1, 2);
  grid->addWidget(LowLimit, 1, 3);
  auto* note = new QLabel(
      "Note: Style Limit and Deadband values are only used if appropriate options are set for individual pie "
      "chart/gauges");
  note->setWordWrap(true);
  grid->addWidget(note, 2, 0, 1, 4);
  layout->addWidget(limits);
  auto* flags = new QHBoxLayout;
  DefaultStyle = new QCheckBox("Default Style");
  // Display only: the box shows the style's flag, and SaveCurrentStyle does not read it back.
  DefaultStyle->setEnabled(false);
  ShowHeader = new QCheckBox("Show Header (Object ID)");
  ShowFooter = new QCheckBox("Show Footer (Field Type)");
  for (QCheckBox* b : {DefaultStyle, ShowHeader, ShowFooter}) flags->addWidget(b);
  flags->addStretch();
  layout->addLayout(flags);

  Pages = new QTabWidget;
  auto* standard = new QWidget;
  auto* sf = new QFormLayout(standard);
  NormalScalar = RealBox(0, 99, 0.1, 2);
  // The range starts at 1, so a style with a border width of 0 shows as 1 and is saved as 1. The
  // open border width further down does accept 0.
  BorderWidth = IntBox(1, 99);
  MaxZoomPercent = IntBox(0, 100000);
  BorderSameAsFill = new QCheckBox("Border Color Same as Fill Color");
  RelativeFontSize = new QSlider(Qt::Horizontal);
  RelativeFontSize->setRange(0, 100);
  RelativeFontSize->setSingleStep(10);
  RelativeFontSize->setPageStep(10);
  auto* fontRow = new QHBoxLayout;
  fontRow->addWidget(new QLabel("Small"));
  fontRow->addWidget(RelativeFontSize, 1);
  fontRow->addWidget(new QLabel("Large"));
  BackgroundMethod = new QComboBox;
  // The item order is a contract: the index is cast to and from TStyleBackgroundMethod, and
  // BackgroundMethodChanged, SetEditColor and eventFilter test the indexes 0, 1 and 2 directly.
  BackgroundMethod->addItems({"Oneline Background", "Specific Color", "Clear"});
  UseDiscreteMap = new QCheckBox("Use Discrete Map");
  // All swatches are made here, including those placed on the Open Parameters page below, so that
  // one loop can make them read-only and route their mouse presses to eventFilter.
  for (int i = 0; i < ColorEditCount; ++i) {
    ColorEdits[i] = new QLineEdit;
    ColorEdits[i]->setReadOnly(true);
    ColorEdits[i]->setMaximumWidth(80);
    ColorEdits[i]->installEventFilter(this);
  }
  sf->addRow("Normal Scalar    ", NormalScalar);
  sf->addRow("Normal Fill Color   ", ColorEdits[NormalFill]);
  sf->addRow("Border Color          ", ColorEdits[Border]);
  sf->addRow("Border Width   ", BorderWidth);
  sf->addRow("Font Color     ", ColorEdits[Font]);
  sf->addRow("Max Zoom Percent for Full Resize     ", MaxZoomPercent);
  sf->addRow(BorderSameAsFill);
  sf->addRow("Relative Font Size      ", fontRow);
  auto* backgroundRow = new QHBoxLayout;
  backgroundRow->addWidget(BackgroundMethod, 1);
  backgroundRow->addWidget(ColorEdits[Background]);
  sf->addRow("Background Color", backgroundRow);
  sf->addRow(UseDiscreteMap);
  ColorMapGroup = new QGroupBox("Warning/Limit Scalars and Colors");
  auto* mapLayout = new QVBoxLayout(ColorMapGroup);
  // The grid must exist before the view, which is built on a reference to it. The dialog owns the
  // grid through pointGrid_, while the view is a child widget of ColorMapGroup.
  pointGrid_ = std::make_unique<TScalarColorPointStringGrid>(75, false);
  pointGrid_->AfterConstruction();
  pointView_ = new TKyStringGridView(*pointGrid_, ColorMapGroup);
  pointView_->setMinimumHeight(120);
  mapLayout->addWidget(pointView_);
  sf->addRow(ColorMapGroup);
  Pages->addTab(standard, "Standard Parameters");

  auto* open = new QWidget;
  auto* of = new QFormLayout(open);
  DoOpenFormatting = new QCheckBox("Special Formatting for Open Devices");
  OpenScalar = RealBox(0, 99, 0.1, 2);
  OpenBorderWidth = IntBox(0, 99);
  OpenUseBackground = new QCheckBox("Use Special Open Background Color");
  auto* symbol = new QGroupBox("Open Symbol");
  auto* sl = new QHBoxLayout(symbol);
  OpenSymbolNone = new QRadioButton("None");
  OpenSymbolX = new QRadioButton("Draw X on Pie Chart/Gauge");
  sl->addWidget(OpenSymbolNone);
  sl->addWidget(OpenSymbolX);
  of->addRow(DoOpenFormatting);
  of->addRow("Open Size Scalar  ", OpenScalar);
  of->addRow("Open Border Width     ", OpenBorderWidth);
  of->addRow("Open Border Color      ", ColorEdits[OpenBorder]);
  of->addRow(OpenUseBackground);
  of->addRow("Open Background Color   ", ColorEdits[OpenBackground]);
  of->addRow(symbol);
  of->addRow("Open Symbol Color     ", ColorEdits[OpenSymbol]);
  Pages->addTab(open, "Open Parameters");

  auto* pie = new QWidget;
  auto* pf = new QFormLayout(pie);
  ShowValuePercent = IntBox(-9999, 9999, 5);
  pf->addRow("Show Value Percent  ", ShowValuePercent);
  auto* neg = new QGroupBox("Display of Values Below the Zero Percent Deadband");
  auto* nl = new QVBoxLayout(neg);
  const char* negTexts[4] = {"Allow negative percent values", "Use absolute value (i.e., percent always >= 0)",
                             "Low limit is zero percent", "Treat values below zero deadband as zero"};
  // The button's index is the number stored in the style's NegNumFormat, so reordering these texts
  // would change what existing styles mean. Sharing one group box as parent makes the four buttons
  // exclude one another.
  for (int i = 0; i < 4; ++i) nl->addWidget(NegNumFormat[i] = new QRadioButton(negTexts[i]));
  pf->addRow(neg);
  Pages->addTab(pie, "Pie Chart Parameters");

  auto* gauge = new QWidget;
  auto* gl = new QGridLayout(gauge);
  auto* gf = new QFormLayout;
  GaugeShowLabels = new QCheckBox("Show Limit Labels");
  GaugeShowLabelUnits = new QCheckBox("Include Units in Limit Labels  ");
  GaugeDigits = IntBox(0, 8);
  OverhangTop = IntBox(0, 40);
  OverhangBottom = IntBox(0, 40);
  FixedRatio = new QCheckBox("Gauge Width is Always a Fixed Proportion of Size   ");
  Ratio = RealBox(0, 999, 0.1, 2);
  gf->addRow(GaugeShowLabels);
  gf->addRow(GaugeShowLabelUnits);
  gf->addRow("Digits to Right of Decimal", GaugeDigits);
  gf->addRow("Percent Overhang on Top of Gauge      ", OverhangTop);
  gf->addRow("Percent Overhang on Bottom of Gauge      ", OverhangBottom);
  gf->addRow(FixedRatio);
  gf->addRow("Gauge Fixed Width/Size Ratio           ", Ratio);
  gl->addLayout(gf, 0, 0, 2, 1);
  auto* showValue = new QGroupBox("Display of Numeric Value");
  auto* svl = new QVBoxLayout(showValue);
  // As with the negative formats, the position in this array is the value stored, here in
  // GaugeShowValue.
  const char* showTexts[3] = {"Never", "Always", "If Violating Warning/Limit Value "};
  for (int i = 0; i < 3; ++i) svl->addWidget(ShowValue[i] = new QRadioButton(showTexts[i]));
  auto* valueType = new QGroupBox("Numeric Value Type");
  auto* vtl = new QVBoxLayout(valueType);
  vtl->addWidget(ValueType[0] = new QRadioButton("Actual Value"));
  vtl->addWidget(ValueType[1] = new QRadioButton("Percent"));
  gl->addWidget(showValue, 0, 1);
  gl->addWidget(valueType, 1, 1);
  auto* fill = new QGroupBox("Gauge Fill and Percent Calculation");
  auto* fl = new QVBoxLayout(fill);
  UseAbsPercent = new QCheckBox("Use Absolute Value for Percent");
  auto* fillOptions = new QGroupBox("Gauge Fill Options (Zero Percent Reference)");
  auto* fol = new QVBoxLayout(fillOptions);
  fol->addWidget(FillOption[0] = new QRadioButton("Fill up or down from deadband"));
  fol->addWidget(FillOption[1] = new QRadioButton("Fill up from bottom"));
  IgnoreDeadband = new QCheckBox("Ignore Deadband (forces fill from bottom up)");
  OverrideLowWithZero = new QCheckBox("Override Low Limits with a Value of Zero");
  DeadbandNote = new QLabel("Note: values inside the deadband are at zero percent");
  for (QWidget* w : std::initializer_list<QWidget*>{UseAbsPercent, fillOptions, IgnoreDeadband, OverrideLowWithZero,
                                                    DeadbandNote})
    fl->addWidget(w);
  gl->addWidget(fill, 2, 0, 1, 2);
  Pages->addTab(gauge, "Gauge Parameters");
  layout->addWidget(Pages);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help);
  // The apply role keeps this button from emitting accepted, so Save stores the values and leaves
  // the dialog open.
  QPushButton* save = buttons->addButton("Save", QDialogButtonBox::ApplyRole);
  layout->addWidget(buttons);

  QObject::connect(AddButton, &QPushButton::clicked, this, [this] { AddNew(); });
  QObject::connect(RenameButton, &QPushButton::clicked, this, [this] { Rename(); });
  QObject::connect(DeleteButton, &QPushButton::clicked, this, [this] { Delete(); });
  QObject::connect(PreviousButton, &QPushButton::clicked, this, [this] { Step(-1); });
  QObject::connect(NextButton, &QPushButton::clicked, this, [this] { Step(1); });
  QObject::connect(SaveAxdButton, &QPushButton::clicked, this, [this] { SaveAxd(); });
  QObject::connect(LoadAxdButton, &QPushButton::clicked, this, [this] { LoadAxd(); });
  // activated comes from user action and not from setCurrentIndex, so FillNames can rebuild the
  // list without switching styles.
  QObject::connect(ComboName, &QComboBox::activated, this, [this](int i) { SelectName(ComboName->itemText(i)); });
  // toggled, unlike activated, also fires when code changes the box, so the rule runs in the
  // middle of ShowCurrentStyle whenever the new style's flag differs from the one shown before.
  QObject::connect(IgnoreDeadband, &QCheckBox::toggled, this, [this] { ApplyIgnoreDeadbandRule(); });
  QObject::connect(BackgroundMethod, &QComboBox::activated, this, [this](int m) { BackgroundMethodChanged(m); });
  QObject::connect(save, &QPushButton::clicked, this, [this] { SaveCurrentStyle(); });
  QObject::connect(buttons, &QDialogButtonBox::accepted, this, [this] {
    SaveCurrentStyle();
    accept();
  });
  QObject::connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  FillNames(QString());
  // Leaves no name selected; if there is a current style, ShowCurrentStyle selects its name just
  // below.
  ComboName->setCurrentIndex(-1);
  Pages->setCurrentIndex(0);
  // The point grid has no map to work on until a style is shown; ShowCurrentStyle enables the
  // group again.
  ColorMapGroup->setEnabled(current_ != nullptr);
  if (current_) ShowCurrentStyle();
  // Needed when no style is shown: the check box starts unticked and has sent no signal, so
  // nothing else would have disabled OverrideLowWithZero.
  ApplyIgnoreDeadbandRule();
}

// Members are destroyed before the QWidget base deletes its children, so without the explicit
// delete pointGrid_ would be gone while the view still referred to it. Deleting a child widget
// also removes it from its parent, so it is not deleted twice.
TPieChartGaugeDialog::~TPieChartGaugeDialog() {
  // The view goes before the grid it shows.
  delete pointView_;
}

void TPieChartGaugeDialog::SetEditColor(int which, std::int32_t color) {
  // This array is what SaveCurrentStyle reads; the style sheet and text below are for show.
  Colors[which] = color;
  QLineEdit* edit = ColorEdits[which];
  // Red sits in the lowest byte, then green, then blue. The value 0x0000FF gives red 255, green 0
  // and blue 0, which name() writes as #ff0000. Bits above the lower 24 are ignored.
  const QColor c(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
  edit->setStyleSheet(QString("QLineEdit { background-color: %1; }").arg(c.name()));
  // The text depends on the method selected at this moment, so BackgroundMethod has to be set
  // before the background swatch is coloured.
  edit->setText(which == Background && BackgroundMethod->currentIndex() == 2 ? "Clear" : QString());
}

// A mouse press on a swatch opens the colour dialog for it. The press is consumed even if the
// dialog is cancelled, in which case the colour stays as it was; other events go on to the base
// class.
bool TPieChartGaugeDialog::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonPress) {
    for (int i = 0; i < ColorEditCount; ++i) {
      if (watched != ColorEdits[i]) continue;
      if (const std::optional<std::int32_t> chosen = KyExecuteColorDialog(this, Colors[i])) {
        SetEditColor(i, *chosen);
        if (i == Background) {
          // Remembered apart from Colors, so that switching to another background method and back
          // to Specific Color brings this colour back.
          specifiedBackground_ = *chosen;
          // Picking a colour implies the Specific Color method, unless the pick equals the
          // window's own background, which leaves the method alone.
          if (BackgroundMethod->currentIndex() != 1 && *chosen != window_.BackgroundColor) {
            BackgroundMethod->setCurrentIndex(1);
            // The swatch is set a second time because the first call ran under the old method.
            // Starting from Clear, it wrote the word Clear, which has to go now that the index is
            // 1.
            SetEditColor(Background, *chosen);
          }
        }
      }
      return true;
    }
  }
  return TRootDialogForm::eventFilter(watched, event);
}

// Derives the swatch colour from the method: the window's background for 0, the remembered colour
// for 1, and white for Clear. Because this goes through SetEditColor, the result is also the
// colour a save will store.
void TPieChartGaugeDialog::BackgroundMethodChanged(int method) {
  SetEditColor(Background, method == 0 ? window_.BackgroundColor : method == 1 ? specifiedBackground_ : 0xFFFFFF);
}

// Rebuilds the list from the window's styles and selects the given name. The match is exact and
// case-sensitive; a name not in the list stays as typed text with no entry selected.
void TPieChartGaugeDialog::FillNames(const QString& selected) {
  ComboName->clear();
  TScreenObjectStyleVector& styles = window_.PieGaugeStyles;
  // Style positions run from 1 to Count(), not from 0.
  for (int i = 1; i <= styles.Count(); ++i) ComboName->addItem(QString::fromStdString(styles.GetStyle(i)->Name));
  const int at = ComboName->findText(selected);
  // Run even for -1: adding to an empty combo box makes Qt select the first entry, which would
  // otherwise stay selected.
  ComboName->setCurrentIndex(at);
  // Has to follow setCurrentIndex, since selecting -1 empties the edit text.
  if (at < 0) ComboName->setEditText(selected);
}

// Compares pointers, not names, so it does not depend on what the style is called. Returns a
// position from 1, or 0 if there is no current style or the list does not hold it.
int TPieChartGaugeDialog::CurrentPosition() const {
  TScreenObjectStyleVector& styles = window_.PieGaugeStyles;
  for (int i = 1; i <= styles.Count(); ++i)
    if (styles.GetStyle(i) == current_) return i;
  return 0;
}

void TPieChartGaugeDialog::RestoreName() { FillNames(current_ ? QString::fromStdString(current_->Name) : QString()); }

// Loads the current style into the widgets, overwriting whatever they held. It also rebuilds the
// name list, so it serves after adding, deleting and loading, when the list itself may have
// changed.
void TPieChartGaugeDialog::ShowCurrentStyle() {
  if (!current_) return;
  TKyPieChartGaugeStyle& s = *current_;
  // This changes the style itself, not just a widget, so the 1 remains even if the dialog is
  // cancelled.
  if (s.FieldType == 0) s.FieldType = 1;
  HideStyleObjects->setChecked(s.HideStyleObjects);
  DeadbandHigh->setText(LimitText(s.ZeroDeadbandHigh));
  DeadbandLow->setText(LimitText(s.ZeroDeadbandLow));
  LowLimit->setText(LimitText(s.LowLimit));
  HighLimit->setText(LimitText(s.HighLimit));
  ShowHeader->setChecked(s.ShowHeader);
  ShowFooter->setChecked(s.ShowFooter);
  NormalScalar->setValue(s.NormalSizeScalar);
  BorderWidth->setValue(s.BorderWidth);
  // The widget takes whole numbers, so a fraction is rounded: 62.5 shows as 63, and the next save
  // stores 63.
  MaxZoomPercent->setValue(static_cast<int>(std::lround(s.MaxZoomPercent)));
  BorderSameAsFill->setChecked(s.BorderColorSameAsFill);
  RelativeFontSize->setValue(static_cast<int>(std::lround(s.RelativeFontSize)));
  BackgroundMethod->setCurrentIndex(static_cast<int>(s.BackgroundColorMethod));
  // Taken over before BackgroundMethodChanged runs below, which reads it to colour the swatch for
  // this method.
  if (s.BackgroundColorMethod == TStyleBackgroundMethod::Specified) specifiedBackground_ = s.BackgroundColorToUse;
  SetEditColor(NormalFill, s.NormalColor);
  SetEditColor(Border, s.BorderColor);
  SetEditColor(Font, s.FontColor);
  BackgroundMethodChanged(BackgroundMethod->currentIndex());
  SetEditColor(OpenBorder, s.OpenBorderColor);
  SetEditColor(OpenBackground, s.OpenBackgroundColor);
  SetEditColor(OpenSymbol, s.OpenSymbolColor);
  UseDiscreteMap->setChecked(s.UseDiscreteColorMap);
  DoOpenFormatting->setChecked(s.DoOpenFormatting);
  OpenScalar->setValue(s.OpenScalar);
  OpenBorderWidth->setValue(s.OpenBorderWidth);
  OpenUseBackground->setChecked(s.OpenUseBackgroundColor);
  (s.OpenSymbol == 1 ? OpenSymbolX : OpenSymbolNone)->setChecked(true);
  ShowValuePercent->setValue(static_cast<int>(std::lround(s.ShowValuePercent)));
  // Stored values above 3 select the last button, which keeps the index inside the array of four;
  // a later save then writes 3.
  NegNumFormat[std::min<int>(s.NegNumFormat, 3)]->setChecked(true);
  GaugeShowLabels->setChecked(s.GaugeShowLabels);
  GaugeShowLabelUnits->setChecked(s.GaugeShowLabelUnits);
  GaugeDigits->setValue(s.GaugeDigitsROD);
  // The style holds a fraction and the widget a percentage: 0.15 shows as 15, and saving divides
  // 15 by 100.0 to get 0.15 again.
  OverhangTop->setValue(static_cast<int>(std::lround(s.GaugePercentOverHangTop * 100)));
  OverhangBottom->setValue(static_cast<int>(std::lround(s.GaugePercentOverHangBottom * 100)));
  FixedRatio->setChecked(s.GaugeUseFixedWidthSizeRatio);
  Ratio->setValue(s.GaugeFixedWidthSizeRatio);
  ShowValue[std::min<int>(s.GaugeShowValue, 2)]->setChecked(true);
  ValueType[s.GaugeShowValueType ? 1 : 0]->setChecked(true);
  UseAbsPercent->setChecked(s.GaugeUseAbsPercent);
  FillOption[s.GaugeFillOption == 1 ? 1 : 0]->setChecked(true);
  IgnoreDeadband->setChecked(s.GaugeIgnoreDeadband);
  OverrideLowWithZero->setChecked(s.GaugeOverrideLowLimitWithZero);
  FillNames(QString::fromStdString(s.Name));
  ColorMapGroup->setEnabled(true);
  // The grid is given the address of this style's own colour map, and for that reason
  // SaveCurrentStyle has no step for the points.
  pointGrid_->SetMap(&s.ColorMap());
  DefaultStyle->setChecked(s.DefaultStyle);
  // A default style can be neither renamed nor deleted; Rename and Delete check the same flag
  // themselves.
  RenameButton->setEnabled(!s.DefaultStyle);
  DeleteButton->setEnabled(!s.DefaultStyle);
  // Called directly because toggled stays silent when the previous style also ignored the
  // deadband. The absolute-percent and fill choices just loaded would then show the style's own
  // values instead of the forced ones.
  ApplyIgnoreDeadbandRule();
}

// Copies the widgets into the current style, and does nothing if there is none. Values the widgets
// clamped, rounded or forced on display are stored in that form.
void TPieChartGaugeDialog::SaveCurrentStyle() {
  if (!current_) return;
  TKyPieChartGaugeStyle& s = *current_;
  s.HideStyleObjects = HideStyleObjects->isChecked();
  s.ZeroDeadbandHigh = ReadLimit(DeadbandHigh, s.ZeroDeadbandHigh);
  s.ZeroDeadbandLow = ReadLimit(DeadbandLow, s.ZeroDeadbandLow);
  s.HighLimit = ReadLimit(HighLimit, s.HighLimit);
  s.LowLimit = ReadLimit(LowLimit, s.LowLimit);
  // Swapped once both limits are read, so the order of entry does not matter: a high limit of 10
  // with a low limit of 20 is stored as high 20, low 10. The deadband pair is treated alike.
  if (s.HighLimit < s.LowLimit) std::swap(s.HighLimit, s.LowLimit);
  if (s.ZeroDeadbandHigh < s.ZeroDeadbandLow) std::swap(s.ZeroDeadbandHigh, s.ZeroDeadbandLow);
  s.ShowHeader = ShowHeader->isChecked();
  s.ShowFooter = ShowFooter->isChecked();
  s.NormalSizeScalar = static_cast<float>(NormalScalar->value());
  s.BorderWidth = BorderWidth->value();
  s.MaxZoomPercent = static_cast<float>(MaxZoomPercent->value());
  s.BorderColorSameAsFill = BorderSameAsFill->isChecked();
  s.RelativeFontSize = static_cast<float>(RelativeFontSize->value());
  s.BackgroundColorMethod = static_cast<TStyleBackgroundMethod>(BackgroundMethod->currentIndex());
  // Stored whatever the method is: the window's background colour under Oneline Background, and
  // white under Clear.
  s.BackgroundColorToUse = Colors[Background];
  s.NormalColor = Colors[NormalFill];
  s.BorderColor = Colors[Border];
  s.FontColor = Colors[Font];
  s.OpenBorderColor = Colors[OpenBorder];
  s.OpenBackgroundColor = Colors[OpenBackground];
  s.OpenSymbolColor = Colors[OpenSymbol];
  s.UseDiscreteColorMap = UseDiscreteMap->isChecked();
  s.DoOpenFormatting = DoOpenFormatting->isChecked();
  s.OpenScalar = static_cast<float>(OpenScalar->value());
  s.OpenBorderWidth = OpenBorderWidth->value();
  s.OpenUseBackgroundColor = OpenUseBackground->isChecked();
  // Any stored value other than 1 was shown as None, so it becomes 0 here.
  s.OpenSymbol = OpenSymbolX->isChecked() ? 1 : 0;
  s.ShowValuePercent = static_cast<float>(ShowValuePercent->value());
  // If no button is checked, the style keeps its former value.
  for (int i = 0; i < 4; ++i)
    if (NegNumFormat[i]->isChecked()) s.NegNumFormat = static_cast<std::uint8_t>(i);
  s.GaugeShowLabels = GaugeShowLabels->isChecked();
  s.GaugeShowLabelUnits = GaugeShowLabelUnits->isChecked();
  s.GaugeDigitsROD = static_cast<std::uint8_t>(GaugeDigits->value());
  s.GaugePercentOverHangTop = static_cast<float>(OverhangTop->value() / 100.0);
  s.GaugePercentOverHangBottom = static_cast<float>(OverhangBottom->value() / 100.0);
  s.GaugeUseFixedWidthSizeRatio = FixedRatio->isChecked();
  s.GaugeFixedWidthSizeRatio = static_cast<float>(Ratio->value());
  for (int i = 0; i < 3; ++i)
    if (ShowValue[i]->isChecked()) s.GaugeShowValue = static_cast<std::uint8_t>(i);
  s.GaugeShowValueType = ValueType[1]->isChecked();
  s.GaugeUseAbsPercent = UseAbsPercent->isChecked();
  s.GaugeFillOption = FillOption[1]->isChecked() ? 1 : 0;
  s.GaugeIgnoreDeadband = IgnoreDeadband->isChecked();
  s.GaugeOverrideLowLimitWithZero = OverrideLowWithZero->isChecked();
}

// Ignoring the deadband forces absolute percent and fill from the bottom, then locks those
// choices. Unticking unlocks them but leaves the forced values in place; it does not bring back
// the earlier ones. OverrideLowWithZero is available just while the deadband is ignored.
void TPieChartGaugeDialog::ApplyIgnoreDeadbandRule() {
  const bool ignore = IgnoreDeadband->isChecked();
  OverrideLowWithZero->setEnabled(ignore);
  if (ignore) {
    UseAbsPercent->setChecked(true);
    // Checking this button also unchecks the other one, as both share a group box.
    FillOption[1]->setChecked(true);
  }
  UseAbsPercent->setEnabled(!ignore);
  for (QRadioButton* b : FillOption) b->setEnabled(!ignore);
  DeadbandNote->setEnabled(!ignore);
}

// Makes a style named after the combo box text and shows it. A name already in use or made up of
// blanks is refused with a message, and the current style's name is put back in the box.
void TPieChartGaugeDialog::AddNew() {
  const std::string name = ComboName->currentText().toStdString();
  TScreenObjectStyleVector& styles = window_.PieGaugeStyles;
  int position = 0;
  // If the name is not found, position is where Insert is told to put the new style.
  if (styles.FindByName(name, position)) {
    ShowError(Msg("KYS_Msg_AstylewiththatnamealreadyexistsToaddanewstyleenter:1"));
    RestoreName();
    return;
  }
  if (QString::fromStdString(name).trimmed().isEmpty()) {
    ShowError(Msg("KYS_Msg_StyleNamefieldisblankPleaseenteranewstylenameError:1"));
    RestoreName();
    return;
  }
  // The list takes over ownership and current_ keeps a plain pointer to the new style. The style
  // shown until now, which may be null, is passed to the constructor.
  current_ = static_cast<TKyPieChartGaugeStyle*>(
      styles.Insert(position, std::make_unique<TKyPieChartGaugeStyle>(name, current_)));
  ShowCurrentStyle();
}

// Checks the typed name, asks, and then renames the current style in place. Refused or declined,
// the typed text stays in the box so it can be corrected.
void TPieChartGaugeDialog::Rename() {
  if (!current_ || current_->DefaultStyle) return;
  const QString text = ComboName->currentText().trimmed();
  if (text.isEmpty()) return;
  if (text == QString::fromStdString(current_->Name).trimmed()) {
    ShowError(Msg("KYS_Msg_EnterdesirednameintheStyleNamefieldError:1"));
    return;
  }
  TScreenObjectStyleVector& styles = window_.PieGaugeStyles;
  const std::string name = text.toStdString();
  if (styles.FindByName(name)) {
    ShowError(Msg("KYS_Msg_Cannotrenamestylesinceastylewiththatnamealreadyexi:1") + UTF8ToWide(name) +
              Msg("KYS_Msg_Cannotrenamestylesinceastylewiththatnamealreadyexi:2"));
    return;
  }
  if (!Confirm(Msg("KYS_Msg_Renamestyleas:1") + UTF8ToWide(current_->Name) + Msg("KYS_Msg_Renamestyleas:2") +
               UTF8ToWide(name) + u"?"))
    return;
  current_->Name = name;
  // The new name may belong elsewhere in the order, as when the first of several styles gets a
  // name that sorts last.
  if (!styles.IsSorted()) styles.Sort();
  // Just the names are refreshed, not the whole style, so other entries not yet saved survive a
  // rename.
  FillNames(text);
}

// Deletes the current style after confirmation and shows a neighbour. The work is done by
// DeletePieChartGaugeStyles, which gets a question to ask and a function that moves objects from
// one style to another.
void TPieChartGaugeDialog::Delete() {
  if (!current_ || current_->DefaultStyle) return;
  TKyPieChartGaugeStyleVector& styles = window_.PieGaugeStyles;
  // Kept separately because the confirmation below moves current_ on to another style.
  TKyPieChartGaugeStyle* deleted = current_;
  TStyleDeleteQuestions questions;
  questions.ConfirmAll = [&](int) {
    if (!Confirm(Msg("KYS_Msg_Deletestyle") + UTF8ToWide(deleted->Name) + u"?")) return false;
    // A list without a default style takes the plain default, the deleted style's objects with it.
    if (!styles.FindFirstDefault()) styles.GetDefaultStyle();
    // Looked up after the default style is in the list, since an insertion can shift positions.
    // The style before takes over, or the one after if this is the first: 3 gives 2, and 1 gives
    // 2. If the deleted style was alone, the added default is that neighbour.
    const int position = CurrentPosition();
    current_ = static_cast<TKyPieChartGaugeStyle*>(styles.GetStyle(position > 1 ? position - 1 : position + 1));
    return true;
  };
  const auto switchObjects = [this](TScreenObjectStyle& from, TScreenObjectStyle& to) {
    SwitchPieGaugeStyle(window_, from, to);
  };
  if (DeletePieChartGaugeStyles(styles, {deleted}, questions, switchObjects) > 0) ShowCurrentStyle();
}

// Moves one style back or forward without wrapping round: with five styles, a step forward from
// position 5 gives 6 and is ignored. Position 0, meaning no current style, is ignored as well.
void TPieChartGaugeDialog::Step(int direction) {
  const int position = CurrentPosition();
  const int count = window_.PieGaugeStyles.Count();
  const int to = position + (direction < 0 ? -1 : 1);
  if (position == 0 || to < 1 || to > count) return;
  current_ = static_cast<TKyPieChartGaugeStyle*>(window_.PieGaugeStyles.GetStyle(to));
  ShowCurrentStyle();
}

// A typed name that matches no style changes nothing. Picking the style already shown does nothing
// either, so its unsaved entries are not reloaded.
void TPieChartGaugeDialog::SelectName(const QString& name) {
  auto* style = static_cast<TKyPieChartGaugeStyle*>(window_.PieGaugeStyles.FindByName(name.toStdString()));
  if (style && style != current_) {
    current_ = style;
    ShowCurrentStyle();
  }
}

void TPieChartGaugeDialog::SaveAxd() {
  if (window_.PieGaugeStyles.Count() == 0) {
    KyMessageDlg(Msg("KYS_Msg_TherearenoPieChartGaugeStylestobesavedtoadisplayau"), KyDlgInformation, KyBtnOK, 0,
                 KyResultOK, false);
    return;
  }
  const std::optional<std::string> file =
      PromptForAuxOutputFile(KyDisplayAuxFileFilter, ".axd");
  TNWinDataModel* model = window_.GetDisplayModel();
  // A cancelled prompt ends here without a message.
  if (!file || !model) return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  std::string error;
  const bool written = WriteDisplayAuxRecordsOfType(*model, "PieChartGaugeStyle", *file, error);
  // Restored before the error is shown, so the message box does not appear under the wait cursor.
  QApplication::restoreOverrideCursor();
  if (!written) ShowError(UTF8ToWide(error));
}

void TPieChartGaugeDialog::LoadAxd() {
  if (const std::optional<std::string> file =
          KyGridFrontEnd().ChooseOpenFile("Display Auxiliary files (*.axd)|*.AXD", "axd"))
    LoadAxdFile(*file);
}

bool TPieChartGaugeDialog::LoadAxdFile(const std::string& fileName) {
  // The load reports its own failures; what it read stays either way. Styles the file names
  // that the window lacks are made without asking.
  const bool loaded = LoadDisplayAuxFile(fileName, window_, KyCreateWithoutAsking);
  // The file may have changed the style on display, so it is shown afresh. With no current style,
  // the names are refreshed and the text in the box is kept.
  if (current_)
    ShowCurrentStyle();
  else
    FillNames(ComboName->currentText());
  return loaded;
}

// Runs the dialog modally and returns true if it was closed with OK, after requesting a repaint
// and calling refresh, which may be empty. False does not mean the list is unchanged: styles
// saved, added, renamed, deleted or loaded before Cancel stay that way.
bool ShowPieChartGaugeStyleDialog(QWidget* owner, TKyFormGeneric& window, TKyPieChartGaugeStyle* style,
                                  const std::function<void()>& refresh) {
  TPieChartGaugeDialog dialog(owner, style, window);
  if (dialog.exec() != QDialog::Accepted) return false;
  window.RequestRepaint();
  if (refresh) refresh();
  return true;
}

}  // namespace ky
