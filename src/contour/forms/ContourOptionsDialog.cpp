/*
 * Runs one dialog in two modes, over a diagram's contour or over the contour of one grid column.
 * LoadTypeControls or ColumnFieldChanged copies the stored settings into the controls, and
 * ApplyToType copies them back. The embedded colour map editor holds the map, brightness and
 * reverse state; the first page mirrors them, with loading_ set while one side is copied so that
 * changes do not echo. GetSelectedType caches the type of the chosen object and field, so that
 * cache has to be reset when types are replaced behind it. StayOpen makes done and closeEvent
 * ignore a closing after a refused apply.
 */
#include "contour/forms/ContourOptionsDialog.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "contour/Contour.h"
#include "contour/ContourOptions.h"
#include "contour/forms/ColorBarImage.h"
#include "contour/forms/ColorMapDialog.h"
#include "foundation/CaptionLookup.h"
#include "foundation/StringClass.h"
#include "grids/filters/Filter.h"
#include "grids/forms/FilterDialog.h"
#include "grids/stringgrid/KyDataModelStringGrid.h"
#include "grids/stringgrid/KyGridFrontEnd.h"
#include "grids/stringgrid/KyStringGridCust.h"
#include "objects/ColorMapLookup.h"
#include "objects/KyDataModel.h"
#include "objects/SGFieldList.h"
#include "oneline/caseview/KyForm.h"
#include "oneline/caseview/KyFormDataModel.h"
#include "oneline/io/DisplayAuxFile.h"
#include "oneline/forms/CustomColorDialog.h"
#include "options/BasicObjOptions.h"
#include "options/EnvironmentOptions.h"
#include "ui/MessageSink.h"
#include "ui/forms/CenterFormOnControl.h"
#include "ui/forms/FieldChooser.h"
#include "ui/forms/UpDownEdit.h"

namespace ky {

namespace {

constexpr const char* kContourOptionsDialogSection = "ContDiag";
// Value kinds 0, 1 and 4 of the field-caption table: the numeric fields.
constexpr TKyFieldKindSet kNumericKinds = (1U << 0) | (1U << 1) | (1U << 4);
// Both the preview label and the image the editor draws into take this size, so the picture fits
// without scaling.
constexpr int kPreviewWidth = 24;
constexpr int kPreviewHeight = 150;

std::u16string ContourOptionsDialogMsg(const std::string& key) { return GetMsgText(kContourOptionsDialogSection, key); }
std::u16string Cap(const char* key) { return GetBmcText(kContourOptionsDialogSection, key); }

void ContourOptionsDialogInform(const std::u16string& text) { KyMessageDlg(text, KyDlgInformation, KyBtnOK, 0, KyResultOK, false); }

QString Q(const std::u16string& text) { return QString::fromStdU16String(text); }

QSlider* Slider(QWidget* parent, int low, int high) {
  auto* slider = new QSlider(Qt::Horizontal, parent);
  slider->setRange(low, high);
  slider->setTickPosition(QSlider::TicksBelow);
  // About ten ticks: the range 1 to 76 gives 75 / 10 = 7, and 100 to 2000 gives 190. The lower
  // bound of 1 covers ranges shorter than 10, where the division gives 0 and Qt would choose an
  // interval itself.
  slider->setTickInterval(std::max(1, (high - low) / 10));
  return slider;
}

// A row of three captions under a track bar: left, middle, right.
QWidget* SliderScale(QWidget* parent, const char* left, const char* middle, const char* right) {
  auto* row = new QWidget(parent);
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(new QLabel(QString::fromLatin1(left), row), 0, Qt::AlignLeft);
  layout->addStretch(1);
  // With a null middle caption the two stretches still push the outer captions to the ends.
  if (middle) layout->addWidget(new QLabel(QString::fromLatin1(middle), row), 0, Qt::AlignHCenter);
  layout->addStretch(1);
  layout->addWidget(new QLabel(QString::fromLatin1(right), row), 0, Qt::AlignRight);
  return row;
}

// The captions (value kinds 0, 1, 4) of a class's fields with their fields.
TKyFieldCaptionList NumericCaptions(const TKyObjectClass& cls, const IKyObjectDataModel* model) {
  // Each item keeps its caption beside its field, so FillFieldCombo can match on the field while
  // the combo shows the text.
  TKyFieldCaptionList list;
  KyFillFieldCaptionList(cls, list, kNumericKinds, true, model);
  return list;
}

// Fills a combo with the captions and selects the one of the field (the first when absent).
void FillFieldCombo(QComboBox& combo, const TKyFieldCaptionList& list, std::uint16_t fieldType, int location) {
  // Clearing and refilling would otherwise send index changes for half-built contents.
  const QSignalBlocker block(&combo);
  combo.clear();
  int selected = -1;
  for (const TKyFieldCaptionItem& item : list) {
    // The count is taken before the item is added, so it equals the index the item is about to
    // get: with two items present, a match on the third gives 2. The test on selected keeps the
    // first match if a field occurs twice.
    if (selected < 0 && item.Field && item.Field->FieldType == fieldType && item.Field->Location == location)
      selected = combo.count();
    combo.addItem(Q(item.Caption));
  }
  // An absent field leaves selected at -1, which becomes 0, the first item; an empty combo keeps
  // -1, no selection.
  combo.setCurrentIndex(combo.count() > 0 ? std::max(selected, 0) : -1);
}

// Makes the comparison of object names independent of case and of blanks at the ends.
std::string UpperTrim(const QString& text) { return text.trimmed().toUpper().toStdString(); }

}  // namespace

// ---------------------------------------------------------------------------------------
// Building

TContourOptions::TContourOptions(QWidget* owner, TKyDataModel* model) : TRootDialogForm(owner), dataModel_(model) {
  setObjectName(QStringLiteral("ContourOptions"));
  setWindowTitle(QStringLiteral("Contour Options"));
  setModal(true);
  // Has to follow the setting of dataModel_, because the embedded colour map editor is built with
  // it.
  BuildControls();
}

TContourOptions::~TContourOptions() {
  // The window's centring callback holds a plain pointer to this dialog and would dangle once the
  // dialog is gone. In column mode there is no window and nothing to clear.
  if (window_) window_->ContourOptionsCentering = nullptr;
}

// Builds and connects the controls but loads no settings; the two Create functions do that
// afterwards. The colour map editor has to be created before the connections at the end, since
// several of them use its widgets.
void TContourOptions::BuildControls() {
  auto* root = new QVBoxLayout(this);
  PageControl1 = new QTabWidget(this);
  root->addWidget(PageControl1, 1);

  // ---- The contour type panel, shown on the first two pages ----
  ContourTypePanel = new QGroupBox(QStringLiteral("Contour Type"), this);
  auto* typeLayout = new QGridLayout(ContourTypePanel);
  ObjectTypeToContour = new QGroupBox(QStringLiteral("Object"), ContourTypePanel);
  // Stays empty until FillObjectTypes adds the buttons. That method casts this layout to
  // QGridLayout without a check, so the two must agree on the kind of layout.
  new QGridLayout(ObjectTypeToContour);
  objectButtons = new QButtonGroup(this);
  typeLayout->addWidget(ObjectTypeToContour, 0, 0, 4, 1);
  typeLayout->addWidget(new QLabel(QStringLiteral("Value"), ContourTypePanel), 0, 1);
  thetype = new QComboBox(ContourTypePanel);
  thetype->setMinimumContentsLength(30);
  // Sizes the combo by the minimum length instead of its contents, so a long field caption does
  // not widen the dialog.
  thetype->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  typeLayout->addWidget(thetype, 0, 2);
  btnSearchFor = new QPushButton(QStringLiteral("Find..."), ContourTypePanel);
  typeLayout->addWidget(btnSearchFor, 0, 3);
  typeLayout->addWidget(new QLabel(QStringLiteral("Filter"), ContourTypePanel), 1, 1);
  FilterName = new QLineEdit(ContourTypePanel);
  FilterName->setReadOnly(true);
  typeLayout->addWidget(FilterName, 1, 2);
  btnFilter = new QPushButton(QStringLiteral("Define..."), ContourTypePanel);
  typeLayout->addWidget(btnFilter, 1, 3);
  cbDoNotIncludeObjectsNotVisible = new QCheckBox(
      QStringLiteral("Do not include objects not presently visible due to Layers or Display Detail"), ContourTypePanel);
  typeLayout->addWidget(cbDoNotIncludeObjectsNotVisible, 2, 1, 1, 3);
  typeLayout->setColumnStretch(2, 1);

  // ---- Page "Contour Type" ----
  ContourTypeTab = new QWidget(PageControl1);
  PageControl1->addTab(ContourTypeTab, QStringLiteral("Contour Type"));
  auto* page1 = new QVBoxLayout(ContourTypeTab);
  // An empty slot. There is a single contour type panel, and PlaceContourTypePanel moves it
  // between this slot and the one on the second page.
  panelSlots_[0] = new QVBoxLayout;
  page1->addLayout(panelSlots_[0]);
  auto* columns = new QHBoxLayout;
  page1->addLayout(columns, 1);
  auto* left = new QVBoxLayout;
  auto* right = new QVBoxLayout;
  columns->addLayout(left, 1);
  columns->addLayout(right, 1);

  gbFieldType = new QGroupBox(QStringLiteral("Choose a Field to Color By"), ContourTypeTab);
  {
    auto* g = new QGridLayout(gbFieldType);
    rgUseCellsValue[0] = new QRadioButton(QStringLiteral("Use cell values directly"), gbFieldType);
    rgUseCellsValue[1] = new QRadioButton(QStringLiteral("Use the specified field below"), gbFieldType);
    g->addWidget(rgUseCellsValue[0], 0, 0, 1, 3);
    g->addWidget(rgUseCellsValue[1], 1, 0, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("Value"), gbFieldType), 2, 0);
    cbfieldtype = new QComboBox(gbFieldType);
    cbfieldtype->setMinimumContentsLength(24);
    g->addWidget(cbfieldtype, 2, 1);
    btnFindFieldType = new QPushButton(QStringLiteral("Find Value ..."), gbFieldType);
    g->addWidget(btnFindFieldType, 2, 2);
    g->setColumnStretch(1, 1);
  }
  left->addWidget(gbFieldType);

  ValuesGroupBox = new QGroupBox(QStringLiteral("Values "), ContourTypeTab);
  {
    auto* g = new QGridLayout(ValuesGroupBox);
    cbUseAbsValue = new QCheckBox(QStringLiteral("Use absolute value"), ValuesGroupBox);
    CBIgnoreValuesAbove = new QCheckBox(QStringLiteral("Ignore Above Max"), ValuesGroupBox);
    CBIgnoreValuesBelow = new QCheckBox(QStringLiteral("Ignore Below Min"), ValuesGroupBox);
    eIgnoreZeroValues = new QCheckBox(QStringLiteral("Ignore Zero Values"), ValuesGroupBox);
    btnAutoCalculationBreakValues = new QPushButton(QStringLiteral("Calculate Values"), ValuesGroupBox);
    g->addWidget(cbUseAbsValue, 0, 0, 1, 2);
    g->addWidget(CBIgnoreValuesAbove, 0, 2, 1, 2);
    g->addWidget(eIgnoreZeroValues, 1, 0, 1, 2);
    g->addWidget(CBIgnoreValuesBelow, 1, 2, 1, 2);
    g->addWidget(btnAutoCalculationBreakValues, 2, 2, 1, 2);
    // From the maximum at the top down to the minimum.
    for (int level = 4; level >= 0; --level) {
      // Level 4, the maximum, lands in row 3 and level 0, the minimum, in row 7. Index 0 therefore
      // remains the minimum in the arrays although it is drawn last.
      const int row = 3 + (4 - level);
      ValueLabels[static_cast<std::size_t>(level)] = new QLabel(QString::fromLatin1(ContourLevelCaption(level)), ValuesGroupBox);
      ValueEdits[static_cast<std::size_t>(level)] = new TKyRealUpDownEdit(ValuesGroupBox);
      UnitLabels[static_cast<std::size_t>(level)] = new QLabel(ValuesGroupBox);
      UnitLabels[static_cast<std::size_t>(level)]->setMinimumWidth(60);
      g->addWidget(ValueLabels[static_cast<std::size_t>(level)], row, 0);
      g->addWidget(ValueEdits[static_cast<std::size_t>(level)], row, 1);
      g->addWidget(UnitLabels[static_cast<std::size_t>(level)], row, 2);
    }
    // Listed by level index, from the minimum up, the reverse of the order on screen.
    static const char* const names[5] = {"AbsMin", "LimMin", "Nominal", "LimMax", "AbsMax"};
    for (int level = 0; level < 5; ++level)
      ValueEdits[static_cast<std::size_t>(level)]->setObjectName(QString::fromLatin1(names[level]));
    ColorMapImage2 = new QLabel(ValuesGroupBox);
    ColorMapImage2->setFixedSize(kPreviewWidth, kPreviewHeight);
    g->addWidget(ColorMapImage2, 3, 3, 5, 1, Qt::AlignCenter);
    panInterpretation = new QWidget(ValuesGroupBox);
    auto* interpretation = new QHBoxLayout(panInterpretation);
    interpretation->setContentsMargins(0, 0, 0, 0);
    InterpretationLabel = new QLabel(QStringLiteral("Interpretation"), panInterpretation);
    cbInterpretation = new QComboBox(panInterpretation);
    interpretation->addWidget(InterpretationLabel);
    interpretation->addWidget(cbInterpretation, 1);
    g->addWidget(panInterpretation, 8, 0, 1, 4);
    g->setColumnStretch(1, 1);
  }
  left->addWidget(ValuesGroupBox);

  PixelOptionsBox = new QGroupBox(QStringLiteral("Pixel Options"), ContourTypeTab);
  {
    auto* g = new QHBoxLayout(PixelOptionsBox);
    dataPointsLabel = new QLabel(QStringLiteral("Data Points per Line"), PixelOptionsBox);
    DataPointsPerLine = new TKyLongUpDownEdit(PixelOptionsBox);
    DataPointsPerLine->SetMinValue(1);
    // The type stores this number in one byte, so 255 is the largest value that fits.
    DataPointsPerLine->SetMaxValue(255);
    g->addWidget(dataPointsLabel);
    g->addWidget(DataPointsPerLine, 1);
  }
  left->addWidget(PixelOptionsBox);
  left->addStretch(1);

  ColorMapPanel = new QGroupBox(QStringLiteral("Color Map"), ContourTypeTab);
  {
    auto* g = new QGridLayout(ColorMapPanel);
    ColorMaps = new QComboBox(ColorMapPanel);
    ColorMaps->setMinimumContentsLength(24);
    g->addWidget(ColorMaps, 0, 0);
    // Holds the brightness times 100: the ends stand for -1.0 and 1.0 in the stored setting.
    BrightnessAlpha = Slider(ColorMapPanel, -100, 100);
    g->addWidget(BrightnessAlpha, 1, 0);
    g->addWidget(SliderScale(ColorMapPanel, "Darker", "Normal", "Lighter"), 2, 0);
    cbReverseColors = new QCheckBox(QStringLiteral("Reverse Color Map Colors"), ColorMapPanel);
    g->addWidget(cbReverseColors, 3, 0);
  }
  right->addWidget(ColorMapPanel);

  GroupBox1 = new QGroupBox(QStringLiteral("No Data Color"), ContourTypeTab);
  {
    auto* g = new QGridLayout(GroupBox1);
    comboDefaultColorType = new QComboBox(GroupBox1);
    // The order is part of the stored meaning: the index is compared with the KyNoData constants
    // and passed to ContourNoDataCode, so entries cannot be reordered alone.
    comboDefaultColorType->addItems(
        {QStringLiteral("Specific Color"), QStringLiteral("Color Map Percentage"), QStringLiteral("Background Color")});
    g->addWidget(comboDefaultColorType, 0, 0, 1, 2);
    DefaultColorEdit = new QLineEdit(GroupBox1);
    DefaultColorEdit->setReadOnly(true);
    DefaultColorEdit->setFixedWidth(60);
    g->addWidget(DefaultColorEdit, 0, 2);
    labCMpercent = new QLabel(QStringLiteral("Color Map %"), GroupBox1);
    seColorMapPercent = new TKyLongUpDownEdit(GroupBox1);
    seColorMapPercent->SetMinValue(0);
    seColorMapPercent->SetMaxValue(100);
    g->addWidget(labCMpercent, 1, 0);
    g->addWidget(seColorMapPercent, 1, 1);
  }
  right->addWidget(GroupBox1);

  DrawColorKeyGroupBox = new QGroupBox(QStringLiteral("Color Key"), ContourTypeTab);
  {
    auto* g = new QGridLayout(DrawColorKeyGroupBox);
    DrawColorKey = new QCheckBox(QStringLiteral("Draw Color Key"), DrawColorKeyGroupBox);
    g->addWidget(DrawColorKey, 0, 0, 1, 2);
    cbEqualSpacing = new QCheckBox(QStringLiteral("Use Equal Spacing"), DrawColorKeyGroupBox);
    g->addWidget(cbEqualSpacing, 0, 2, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("Title  "), DrawColorKeyGroupBox), 1, 0);
    fColorKeyTitle = new QLineEdit(DrawColorKeyGroupBox);
    g->addWidget(fColorKeyTitle, 1, 1, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("Entry Labels  "), DrawColorKeyGroupBox), 2, 0);
    fColorKeyItemLabel = new QLineEdit(DrawColorKeyGroupBox);
    g->addWidget(fColorKeyItemLabel, 2, 1, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("Dec.Pts."), DrawColorKeyGroupBox), 3, 0);
    fColorKeyDigits = new TKyLongUpDownEdit(DrawColorKeyGroupBox);
    fColorKeyDigits->SetMinValue(0);
    fColorKeyDigits->SetMaxValue(10);
    g->addWidget(fColorKeyDigits, 3, 1);
    g->addWidget(new QLabel(QStringLiteral("Scalar   "), DrawColorKeyGroupBox), 3, 2);
    fColorKeyScaler = new TKyRealUpDownEdit(DrawColorKeyGroupBox);
    fColorKeyScaler->SetDecimals(4);
    g->addWidget(fColorKeyScaler, 3, 3);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
  }
  right->addWidget(DrawColorKeyGroupBox);
  chkSaveContourImageWithOneline = new QCheckBox(QStringLiteral("Save Contour Image with Oneline"), ContourTypeTab);
  UpdateContinuously = new QCheckBox(QStringLiteral("Continuously Update Contours"), ContourTypeTab);
  right->addWidget(chkSaveContourImageWithOneline);
  right->addWidget(UpdateContinuously);
  right->addStretch(1);

  // ---- Page "Contour Type Options" ----
  ContourOptionsTab = new QWidget(PageControl1);
  PageControl1->addTab(ContourOptionsTab, QStringLiteral("Contour Type Options"));
  auto* page2 = new QVBoxLayout(ContourOptionsTab);
  panelSlots_[1] = new QVBoxLayout;
  page2->addLayout(panelSlots_[1]);
  auto* columns2 = new QHBoxLayout;
  page2->addLayout(columns2, 1);
  auto* left2 = new QVBoxLayout;
  auto* right2 = new QVBoxLayout;
  columns2->addLayout(left2, 1);
  columns2->addLayout(right2, 1);

  rgKindOfValue = new QGroupBox(QStringLiteral("Kind of Value"), ContourOptionsTab);
  {
    auto* g = new QVBoxLayout(rgKindOfValue);
    // A button's index is the number stored as KindOfValue, so the order must stay as it is.
    static const char* const kinds[3] = {"Actual Value (Weighted Average)", "Density of Values",
                                         "Actual Value (Only Closest)"};
    for (int i = 0; i < 3; ++i) {
      KindOfValueButtons[i] = new QRadioButton(QString::fromLatin1(kinds[i]), rgKindOfValue);
      g->addWidget(KindOfValueButtons[i]);
    }
  }
  left2->addWidget(rgKindOfValue);
  auto* influence = new QGroupBox(QStringLiteral("Influence Region"), ContourOptionsTab);
  {
    auto* g = new QGridLayout(influence);
    // The upper end also keeps the value within the single byte in which ApplyToType stores it.
    AverageBusesPerPixel = Slider(influence, 1, 76);
    g->addWidget(AverageBusesPerPixel, 0, 0, 1, 2);
    g->addWidget(SliderScale(influence, "Small", "Medium", "Large"), 1, 0, 1, 2);
    UseDynamicInfluenceDistance = new QCheckBox(QStringLiteral("Use Dynamic Influence Region"), influence);
    g->addWidget(UseDynamicInfluenceDistance, 2, 0, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("Dynamic Region Points "), influence), 3, 0);
    MaxPointsInInfluenceDistance = new TKyLongUpDownEdit(influence);
    MaxPointsInInfluenceDistance->SetMinValue(1);
    MaxPointsInInfluenceDistance->SetMaxValue(10000);
    g->addWidget(MaxPointsInInfluenceDistance, 3, 1);
  }
  left2->addWidget(influence);
  auto* resolution = new QGroupBox(QStringLiteral("Contour Resolution"), ContourOptionsTab);
  {
    auto* g = new QVBoxLayout(resolution);
    RelativeResolution = Slider(resolution, 100, 2000);
    g->addWidget(RelativeResolution);
    g->addWidget(SliderScale(resolution, "Low ", "Middle", "High"));
  }
  left2->addWidget(resolution);
  left2->addStretch(1);

  gbFade = new QGroupBox(QStringLiteral("Fade to Value"), ContourOptionsTab);
  {
    auto* g = new QGridLayout(gbFade);
    chkUseFadeToValue = new QCheckBox(QStringLiteral("Use Fade to Value     "), gbFade);
    g->addWidget(chkUseFadeToValue, 0, 0, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("Begin Fade Percentage"), gbFade), 1, 0, 1, 2);
    // Whole percents, written to the type unscaled, unlike the brightness, which is divided by
    // 100.
    StartFade = Slider(gbFade, 0, 40);
    g->addWidget(StartFade, 2, 0);
    g->addWidget(SliderScale(gbFade, "(0%)", nullptr, "(40%)"), 3, 0);
    gbFadeToValue = new QGroupBox(QStringLiteral("Fade to"), gbFade);
    auto* f = new QVBoxLayout(gbFadeToValue);
    for (int level = 4; level >= 0; --level) {
      FadeButtons[static_cast<std::size_t>(level)] = new QRadioButton(QString::fromLatin1(ContourLevelCaption(level)), gbFadeToValue);
      f->addWidget(FadeButtons[static_cast<std::size_t>(level)]);
    }
    g->addWidget(gbFadeToValue, 1, 1, 3, 1);
  }
  right2->addWidget(gbFade);
  auto* speedUp = new QGroupBox(QStringLiteral("Low Resolution Display when Zooming or Panning"), ContourOptionsTab);
  {
    auto* g = new QGridLayout(speedUp);
    chkDoLowResSpeedUp = new QCheckBox(QStringLiteral("Do Low Resolution Speedup"), speedUp);
    g->addWidget(chkDoLowResSpeedUp, 0, 0, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("Low Resolution Percentage"), speedUp), 1, 0);
    eLowResPercent = new TKyRealUpDownEdit(speedUp);
    // Shown as a whole percentage, while the option itself holds a fraction.
    eLowResPercent->SetDecimals(0);
    eLowResPercent->SetMinValue(1);
    eLowResPercent->SetMaxValue(100);
    g->addWidget(eLowResPercent, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("Time Delay (seconds)"), speedUp), 2, 0);
    eLowResTimeDelay = new TKyRealUpDownEdit(speedUp);
    eLowResTimeDelay->SetDecimals(2);
    eLowResTimeDelay->SetIncrement(0.1);
    g->addWidget(eLowResTimeDelay, 2, 1);
    g->addWidget(new QLabel(QStringLiteral("Minimum Pixels"), speedUp), 3, 0);
    eLowResMinPixels = new TKyLongUpDownEdit(speedUp);
    eLowResMinPixels->SetMinValue(1);
    eLowResMinPixels->SetMaxValue(10000);
    g->addWidget(eLowResMinPixels, 3, 1);
  }
  right2->addWidget(speedUp);
  chkUpdateOnlyOnChange =
      new QCheckBox(QStringLiteral("When Animating, Only Update Contour if Something Changed"), ContourOptionsTab);
  cbUseGPUAcceleration = new QCheckBox(QStringLiteral("Use GPU to accelerate contour calculation"), ContourOptionsTab);
  right2->addWidget(chkUpdateOnlyOnChange);
  right2->addWidget(cbUseGPUAcceleration);
  right2->addStretch(1);

  // ---- Page "Custom Color Map" ----
  ColorMapTab = new QWidget(PageControl1);
  PageControl1->addTab(ColorMapTab, QStringLiteral("Custom Color Map"));
  auto* page3 = new QVBoxLayout(ColorMapTab);
  // The editor keeps a pointer to this image and draws its colour bar into it. The image is
  // therefore a member and is given its size and format before the pointer is passed on.
  previewBitmap_ = QImage(kPreviewWidth, kPreviewHeight, QImage::Format_RGB888);
  previewBitmap_.fill(Qt::white);
  ColorMapEditor = new TColorMapDialog(ColorMapTab, dataModel_, &previewBitmap_);
  // A QDialog is a window of its own by default; this flag turns it into an ordinary child that
  // can sit on the page.
  ColorMapEditor->setWindowFlags(Qt::Widget);
  // Closing is decided by the outer dialog's buttons, so the editor's own are hidden.
  for (QPushButton* b : {ColorMapEditor->OK, ColorMapEditor->Cancel, ColorMapEditor->Help}) b->hide();
  page3->addWidget(ColorMapEditor);

  // ---- Buttons ----
  auto* buttons = new QHBoxLayout;
  btnSaveToAXD = new QPushButton(QStringLiteral("Save to AXD..."), this);
  btnLoadFromAXD = new QPushButton(QStringLiteral("Load from AXD..."), this);
  btnRemove = new QPushButton(QStringLiteral("Remove"), this);
  OK = new QPushButton(QStringLiteral("OK"), this);
  RecalculateContours = new QPushButton(QStringLiteral("Recalculate Contours"), this);
  Cancel = new QPushButton(QStringLiteral("Cancel"), this);
  // Help sits in a button box of its own, so that the program's help answers it with the
  // dialog's help context (diagram or column mode).
  auto* helpBox = new QDialogButtonBox(this);
  Help = helpBox->addButton(QStringLiteral("Help"), QDialogButtonBox::HelpRole);
  OK->setDefault(true);
  buttons->addWidget(btnSaveToAXD);
  buttons->addWidget(btnLoadFromAXD);
  buttons->addStretch(1);
  for (QPushButton* b : {OK, RecalculateContours, btnRemove, Cancel}) buttons->addWidget(b);
  buttons->addWidget(helpBox);
  root->addLayout(buttons);

  // ---- Events ----
  connect(OK, &QPushButton::clicked, this, [this] { OKClick(); });
  connect(RecalculateContours, &QPushButton::clicked, this, [this] { RecalculateContoursClick(RecalculateContours); });
  connect(Cancel, &QPushButton::clicked, this, [this] { CancelClick(); });
  connect(btnRemove, &QPushButton::clicked, this, [this] { btnRemoveClick(); });
  connect(btnSaveToAXD, &QPushButton::clicked, this, [this] { SaveToAXD(); });
  connect(btnLoadFromAXD, &QPushButton::clicked, this, [this] { LoadFromAXD(); });
  connect(btnAutoCalculationBreakValues, &QPushButton::clicked, this, [this] { CalculateValuesClick(); });
  // idClicked comes from the user's clicks and not from setChecked, so ShowType can check a button
  // without coming back here. At this moment the field combo still lists the previous object's
  // fields. GetSelectedType tries that caption in the new class and otherwise falls back to the
  // class's own type; ShowType then refills the combo.
  connect(objectButtons, &QButtonGroup::idClicked, this, [this] { ShowType(GetSelectedType()); });
  connect(thetype, qOverload<int>(&QComboBox::activated), this, [this] { LoadTypeControls(); });
  connect(btnSearchFor, &QPushButton::clicked, this, [this] {
    TContourTypeInfo* type = GetSelectedType();
    const TKyObjectClass* element = type ? type->TypeClass().GetElementClass(type->ObjectClass()) : nullptr;
    std::string text;
    if (!element || !ChooseFieldVariableName(*element, kNumericKinds, this, dataModel_, false, text)) return;
    const int found = thetype->findText(QString::fromStdString(text));
    // Setting the index from code does not send activated, so the controls have to be loaded by
    // the explicit call that follows.
    if (found >= 0) thetype->setCurrentIndex(found);
    LoadTypeControls();
  });
  connect(btnFindFieldType, &QPushButton::clicked, this, [this] {
    std::string text;
    // Without a sample object there is no class to list fields from, so the button does nothing.
    if (!columnObject_ || !ChooseFieldVariableName(columnObject_->Class(), kNumericKinds, this, dataModel_, false, text))
      return;
    const int found = cbfieldtype->findText(QString::fromStdString(text));
    if (found >= 0) cbfieldtype->setCurrentIndex(found);
    ColumnFieldChanged();
  });
  connect(cbfieldtype, qOverload<int>(&QComboBox::activated), this, [this] { ColumnFieldChanged(); });
  connect(btnFilter, &QPushButton::clicked, this, [this] {
    TContourTypeInfo* type = GetSelectedType();
    const TKyObjectClass* element = type ? type->TypeClass().GetElementClass(type->ObjectClass()) : nullptr;
    if (!element) return;
    const std::optional<TKyObject*> chosen = KyShowFilterDialog(this, *element, type->Filter, dataModel_);
    // An empty optional leaves the filter alone, whereas an optional holding null clears it, since
    // the cast of null gives null. The result goes into the type at once and does not wait for
    // ApplyToType.
    if (!chosen) return;
    type->Filter = dynamic_cast<TFilter*>(*chosen);
    RefreshFilterControls(*type);
  });
  // The editor does the real selection, including its question about unsaved changes, and the
  // first page's combo is then refreshed from it in ColorMapChanged.
  connect(ColorMaps, qOverload<int>(&QComboBox::activated), this, [this](int index) {
    ColorMapEditor->SelectMap(index);
  });
  connect(BrightnessAlpha, &QSlider::valueChanged, this, [this](int value) {
    // Passes on the user's moves to the editor. While ColorMapChanged copies the editor's value
    // back to this slider, loading_ is set and the loop ends here.
    if (!loading_) ColorMapEditor->BrightnessAlpha->setValue(value);
  });
  connect(cbReverseColors, &QCheckBox::toggled, this, [this](bool on) {
    if (!loading_) ColorMapEditor->cbReverseColors->setChecked(on);
  });
  // The editor reports its own changes through this callback. Passing null tells ColorMapChanged
  // that neither the percentage nor the value button was clicked.
  ColorMapEditor->OnMapChanged = [this] { ColorMapChanged(nullptr); };
  connect(ColorMapEditor->rbPercentage, &QRadioButton::clicked, this, [this] { ColorMapChanged(ColorMapEditor->rbPercentage); });
  connect(ColorMapEditor->rbValue, &QRadioButton::clicked, this, [this] { ColorMapChanged(ColorMapEditor->rbValue); });
  for (QCheckBox* box : ColorMapEditor->LevelBoxes)
    connect(box, &QCheckBox::clicked, this, [this] { ColorMapChanged(nullptr); });
  connect(cbInterpretation, qOverload<int>(&QComboBox::activated), this, [this] { InterpretationChanged(); });
  connect(comboDefaultColorType, qOverload<int>(&QComboBox::activated), this, [this] { DefaultColorTypeChanged(true); });
  // Typing a percentage has to repaint the colour sample; false keeps the colour chooser closed.
  connect(seColorMapPercent, &TKyUpDownEditFrame::Change, this, [this] {
    if (!loading_) DefaultColorTypeChanged(false);
  });
  // The read-only box serves as a colour sample, and eventFilter turns a mouse press on it into
  // the colour chooser.
  DefaultColorEdit->installEventFilter(this);
  connect(chkUseFadeToValue, &QCheckBox::clicked, this, [this] { FadeBoxClicked(); });
  connect(fColorKeyDigits, &TKyUpDownEditFrame::Change, this, [this] {
    if (loading_ || ColumnMode) return;
    if (TContourTypeInfo* type = GetSelectedType()) {
      // Written to the type straight away, so that the five value boxes take the new number of
      // decimals without waiting for an apply. As in LoadTypeControls, AdjustForPowerUnits runs
      // before the edit format is read from the type.
      type->DecimalPlaces = fColorKeyDigits->Value();
      type->AdjustForPowerUnits();
      SetValueEditFormat(type->EditDigits, type->DecimalPlaces, type->EditIncrement);
    }
  });
  connect(fColorKeyScaler, &TKyUpDownEditFrame::Change, this, [this] {
    if (loading_ || ColumnMode) return;
    if (TContourTypeInfo* type = GetSelectedType()) {
      type->ColorKeyScalar = static_cast<float>(fColorKeyScaler->Value());
      type->AdjustForPowerUnits();
    }
  });
  connect(cbUseGPUAcceleration, &QCheckBox::clicked, this, [](bool on) {
    // A program option and not part of the contour type: it takes effect on the click, and Cancel
    // does not take it back.
    if (on != TBasicObjOptions::getContourUseGPUAcceleration()) TBasicObjOptions::setContourUseGPUAcceleration(on);
  });
  // Listening to one button is enough, as the two exclude each other and this one toggles whenever
  // the choice moves between them. If the field button is the first to be checked, no toggle comes
  // and the combo and its button keep their initial enabled state.
  connect(rgUseCellsValue[0], &QRadioButton::toggled, this, [this] {
    const bool field = rgUseCellsValue[1]->isChecked();
    cbfieldtype->setEnabled(field);
    btnFindFieldType->setEnabled(field);
  });
  connect(PageControl1, &QTabWidget::currentChanged, this, [this](int index) { PageChanged(index); });
}

// Needs ColumnMode and, for a diagram, contour_ to be set already, since ColorMapChanged branches
// on both. It gives the first page its copy of the editor's map list before the settings are
// loaded.
void TContourOptions::CommonSetUp() {
  ColorMapImage2->setPixmap(QPixmap::fromImage(previewBitmap_));
  ColorMapChanged(nullptr);
  StayOpen = false;
}

TContourOptions* TContourOptions::CreateForContour(QWidget* owner, bool saveImageWithOneline, TKyForm& window) {
  // The cast gives null when the diagram has no data model of this kind, so later uses of
  // dataModel_ test it before looking up maps.
  auto* dialog = new TContourOptions(owner, dynamic_cast<TKyDataModel*>(window.CaseModelReference()));
  dialog->window_ = &window;
  dialog->contour_ = window.Contour();
  dialog->setProperty("helpContext", 1421);
  dialog->gbFieldType->hide();
  dialog->chkSaveContourImageWithOneline->setChecked(saveImageWithOneline);
  dialog->cbUseGPUAcceleration->setChecked(TBasicObjOptions::getContourUseGPUAcceleration());
  // The object buttons have to exist before ShowType, which checks the one belonging to the
  // contour's type.
  dialog->FillObjectTypes();
  dialog->PlaceContourTypePanel(0);
  dialog->CommonSetUp();
  if (dialog->contour_) dialog->ShowType(dialog->contour_->TypeInfo);
  dialog->PageControl1->setCurrentIndex(0);
  // The window keeps this function beyond the call and it captures the dialog by pointer; the
  // destructor empties it.
  window.ContourOptionsCentering = [dialog] {
    if (dialog->window_) KyCenterFormOnControl(dialog->parentWidget(), dialog);
  };
  return dialog;
}

TContourOptions* TContourOptions::CreateForColumn(QWidget* owner, bool allowFieldChoice,
                                                  TSGColumnContourInfo& columnInfo, TKyDataModel& model,
                                                  const TKyObject* columnObject) {
  auto* dialog = new TContourOptions(owner, &model);
  // Set right after construction, because CommonSetUp and the methods it reaches behave
  // differently for a column.
  dialog->ColumnMode = true;
  dialog->columnInfo_ = &columnInfo;
  dialog->columnObject_ = columnObject;
  dialog->setProperty("helpContext", 2021);
  for (QWidget* w : std::initializer_list<QWidget*>{
           dialog->ContourTypePanel, dialog->PixelOptionsBox, dialog->CBIgnoreValuesAbove, dialog->CBIgnoreValuesBelow,
           dialog->btnAutoCalculationBreakValues, dialog->eIgnoreZeroValues, dialog->panInterpretation,
           dialog->RecalculateContours, dialog->btnSaveToAXD, dialog->btnLoadFromAXD,
           dialog->chkSaveContourImageWithOneline, dialog->UpdateContinuously, dialog->GroupBox1, dialog->btnRemove})
    w->hide();
  // Remove stays: it drops the column's contour.
  dialog->btnRemove->show();
  // removeTab takes the page off the tabs without deleting it. Its controls, such as the fade and
  // kind of value buttons, must live on because shared methods still set them.
  dialog->PageControl1->removeTab(dialog->PageControl1->indexOf(dialog->ContourOptionsTab));
  dialog->CommonSetUp();
  if (columnObject) {
    TKyFieldCaptionList list = NumericCaptions(columnObject->Class(), &model);
    FillFieldCombo(*dialog->cbfieldtype, list, columnInfo.FieldType, columnInfo.Location);
  }
  if (!allowFieldChoice) {
    // With no choice of field, the column record is switched to cell values at once and both
    // buttons are locked, so the button checked below agrees with the record.
    columnInfo.UseCellValues = true;
    dialog->rgUseCellsValue[0]->setEnabled(false);
    dialog->rgUseCellsValue[1]->setEnabled(false);
  }
  dialog->rgUseCellsValue[columnInfo.UseCellValues ? 0 : 1]->setChecked(true);
  // Loads the levels, map and brightness of the column; the window title then takes the field that
  // the combo ended up with.
  dialog->ColumnFieldChanged();
  dialog->setWindowTitle(Q(Cap("KYS_Cap_ContourColumn")) + dialog->cbfieldtype->currentText());
  return dialog;
}

// ---------------------------------------------------------------------------------------
// Object types and the selected type

void TContourOptions::FillObjectTypes() {
  if (!contour_) return;
  auto* layout = static_cast<QGridLayout*>(ObjectTypeToContour->layout());
  const std::vector<const TKyObjectClass*> classes = contour_->TypeInfos.TypeClass().GetContourableClasses();
  std::vector<bool> present(classes.size(), false);
  bool any = false;
  // A class counts as present when the diagram holds an object of it or of a class derived from
  // it.
  if (window_)
    for (TScreenLListRec* r = window_->Objects().First(); r; r = r->Next)
      for (std::size_t i = 0; i < classes.size(); ++i)
        if (classes[i] && r->Item->Class().InheritsFrom(*classes[i])) present[i] = any = true;
  // Buttons fill downwards, in two columns from five classes on. Five classes give (5 + 1) / 2 = 3
  // rows, and the fifth, index 4, goes to row 4 % 3 = 1, column 4 / 3 = 1. With no classes rows is
  // 0, but then the loop does not run and nothing is divided by it.
  const int columns = classes.size() > 4 ? 2 : 1;
  const int rows = (static_cast<int>(classes.size()) + columns - 1) / columns;
  for (std::size_t i = 0; i < classes.size(); ++i) {
    auto* button = new QRadioButton(Q(classes[i]->objectNamePretty()), ObjectTypeToContour);
    // Classes without objects in the diagram are greyed out, unless none has objects; then all
    // stay available so that something can be chosen.
    button->setEnabled(present[i] || !any);
    objectButtons->addButton(button, static_cast<int>(i));
    layout->addWidget(button, static_cast<int>(i) % rows, static_cast<int>(i) / rows);
  }
}

// Compares the button's caption with the class names instead of using the id as an index. Null
// when no button is checked, as the id is then -1.
const TKyObjectClass* TContourOptions::ClassOfObjectTypeItem(int index) const {
  QAbstractButton* button = objectButtons->button(index);
  if (!button || !contour_) return nullptr;
  const std::string text = UpperTrim(button->text());
  for (const TKyObjectClass* cls : contour_->TypeInfos.TypeClass().GetContourableClasses())
    if (UpperTrim(Q(cls->objectNamePretty())) == text) return cls;
  return nullptr;
}

// The reverse of ClassOfObjectTypeItem, matched by the same trimmed upper-case caption. Returns -1
// for a null class or one without a button, and ShowType then takes the first button.
int TContourOptions::IndexOfObjectTypeItem(const TKyObjectClass* cls) const {
  if (!cls) return -1;
  const std::string text = UpperTrim(Q(cls->objectNamePretty()));
  for (QAbstractButton* button : objectButtons->buttons())
    if (UpperTrim(button->text()) == text) return objectButtons->id(button);
  return -1;
}

int TContourOptions::CheckedObjectItem() const { return objectButtons->checkedId(); }

// Finds the type record for the checked object and the caption in the field combo, creating it if
// needed. Calling it can therefore add a type to the contour. The optional flag tells whether this
// call did so, which LoadTypeControls uses to compute first break values.
TContourTypeInfo* TContourOptions::GetSelectedType(bool* created) {
  if (created) *created = false;
  if (ColumnMode || !contour_) return nullptr;
  const TKyObjectClass* cls = ClassOfObjectTypeItem(CheckedObjectItem());
  const std::u16string caption = thetype->currentText().toStdU16String();
  // Same object and caption as last time: the cached record is returned without a lookup, and
  // created stays false. A null lastType_ forces a new search.
  if (lastType_ && cls == lastClass_ && caption == lastCaption_) return lastType_;
  bool made = false;
  TContourTypeInfo* type = cls ? contour_->TypeInfos.FindOrCreateByCaption(cls, caption, made) : nullptr;
  // Reached when the caption gives no type for this class. FindByClass does not report a creation,
  // so it is detected by the count: 3 before and 4 after means a new record.
  if (!type && cls) {
    const int before = contour_->TypeInfos.Count();
    type = contour_->TypeInfos.FindByClass(cls, true);
    made = contour_->TypeInfos.Count() > before;
  }
  // With no object checked, or nothing found for it, the contour's current type serves.
  if (!type) type = contour_->TypeInfo;
  lastClass_ = cls;
  lastCaption_ = caption;
  lastType_ = type;
  if (created) *created = made;
  return type;
}

// Makes a type the contour's current one and shows it. The field combo and object button are set
// first, because GetSelectedType reads both; the cache is primed next, and the remaining controls
// are loaded last.
void TContourOptions::ShowType(TContourTypeInfo* type) {
  if (!type || !contour_) return;
  contour_->SetTypeInfo(type);
  loading_ = true;
  if (const TKyObjectClass* element = type->TypeClass().GetElementClass(type->ObjectClass()))
    FillFieldCombo(*thetype, NumericCaptions(*element, dataModel_), type->FieldType(), type->Location());
  const int item = IndexOfObjectTypeItem(type->ObjectClass());
  if (QAbstractButton* button = objectButtons->button(item >= 0 ? item : 0)) button->setChecked(true);
  // Fills the cache with the given type, so the next GetSelectedType returns this record instead
  // of looking one up by caption. The class and caption are read back from the controls, since
  // those are what the cache test compares.
  lastClass_ = ClassOfObjectTypeItem(CheckedObjectItem());
  lastCaption_ = thetype->currentText().toStdU16String();
  lastType_ = type;
  loading_ = false;
  // Runs with loading_ off: the method sets the flag itself where needed, and needs it off while
  // the colour map editor is being set.
  LoadTypeControls();
  loading_ = true;
  std::vector<std::string> names;
  TContourValueInterpretationUtility::FillNames(names);
  cbInterpretation->clear();
  for (const std::string& name : names) cbInterpretation->addItem(QString::fromStdString(name));
  // The list position is found by name, because the stored interpretation is a value and not a
  // combo index.
  cbInterpretation->setCurrentIndex(TContourValueInterpretationUtility::IndexOfName(type->ValueInterpretation, names));
  loading_ = false;
  InterpretationChanged();
}

void TContourOptions::RefreshFilterControls(TContourTypeInfo& type) {
  if (type.Filter) {
    btnFilter->setText(Q(Cap("KYS_Cap_Modify")));
    FilterName->setText(QString::fromStdString(type.Filter->GetName()));
  } else {
    btnFilter->setText(Q(Cap("KYS_Cap_Define")));
    FilterName->clear();
  }
}

// Copies the selected type into the diagram mode controls. It works in stages: plain controls
// under loading_, then the colour map with the flag off so that the editor's changes reach the
// first page, then the no data colour under the flag again.
void TContourOptions::LoadTypeControls() {
  if (ColumnMode) return;
  bool created = false;
  TContourTypeInfo* type = GetSelectedType(&created);
  if (!type) return;
  loading_ = true;
  RefreshFilterControls(*type);
  // An empty stored title stands for the default one, which is shown in its place. ApplyToType
  // reverses this and stores an empty string when the text still equals the default, so the title
  // goes on following the field.
  fColorKeyTitle->setText(Q(type->ColorKeyTitle.empty() ? type->GetColorKeyTitle(true) : UTF8ToWide(type->ColorKeyTitle)));
  fColorKeyItemLabel->setText(
      Q(type->ColorKeyLabel.empty() ? type->GetColorKeyLabel(true) : UTF8ToWide(type->ColorKeyLabel)));
  cbEqualSpacing->setChecked(type->EqualSpacingForDiscrete);
  fColorKeyDigits->SetValue(type->DecimalPlaces);
  fColorKeyScaler->SetValue(type->ColorKeyScalar);
  UpdateContinuously->setChecked(type->UpdateContinuously);
  DrawColorKey->setChecked(type->DrawColorKey);
  const QString unit = Q(type->GetColorKeyLabel(false));
  for (QLabel* label : UnitLabels) label->setText(unit);
  // The power unit adjustment comes before the edit format is read, and the format is set before
  // the boxes receive their values.
  type->AdjustForPowerUnits();
  SetValueEditFormat(type->EditDigits, type->DecimalPlaces, type->EditIncrement);
  DataPointsPerLine->setEnabled(type->SamplesAlongLine());
  dataPointsLabel->setEnabled(type->SamplesAlongLine());
  DataPointsPerLine->SetValue(type->DataPointsPerLine);
  for (std::size_t i = 0; i < 5; ++i) ValueEdits[i]->SetValue(type->Values[i]);
  cbUseAbsValue->setChecked(type->UseAbsValue);
  AverageBusesPerPixel->setValue(type->InfluenceRegion);
  UseDynamicInfluenceDistance->setChecked(type->UseDynamicInfluenceRegion);
  MaxPointsInInfluenceDistance->SetValue(type->DynamicInfluenceRegionPoints);
  RelativeResolution->setValue(type->Resolution);
  CBIgnoreValuesAbove->setChecked(type->IgnoreAbove);
  CBIgnoreValuesBelow->setChecked(type->IgnoreBelow);
  // The slider holds whole percents; with the usual rounding mode halves go to the even number, so
  // 12.5 shows as 12.
  StartFade->setValue(static_cast<int>(std::nearbyint(type->BeginFadePercent)));
  // The check keeps a stored number above 2 from indexing past the three buttons; the current
  // choice then stays.
  if (type->KindOfValue < 3) KindOfValueButtons[type->KindOfValue]->setChecked(true);
  cbDoNotIncludeObjectsNotVisible->setChecked(type->OnlyVisible);
  eIgnoreZeroValues->setChecked(type->IgnoreZero);
  chkUseFadeToValue->setChecked(type->UseFadeToValue);
  // Translates the stored fade value into a level index for the buttons; ApplyToType goes back
  // through ContourFadeValueOfTarget.
  FadeButtons[static_cast<std::size_t>(ContourFadeTargetOfValue(type->FadeToValue))]->setChecked(true);
  loading_ = false;
  FadeBoxClicked();
  // The colour map by name (the first when absent), among the maps the model has now.
  ColorMapEditor->FillColorMapNames();
  int map = ColorMapEditor->ColorMaps->findText(QString::fromStdString(type->ColorMapName));
  if (map < 0) map = 0;
  // Since -1 is no combo index, the index given to SelectMap differs from CurrentIndex even when
  // the same map is picked again. A map with unsaved changes keeps its index.
  if (!ColorMapEditor->IsModified()) ColorMapEditor->CurrentIndex = -1;
  ColorMapEditor->SelectMap(map);
  // Set after SelectMap, so that the type's own brightness and reverse setting stand over whatever
  // the map brought along. A brightness of 0.25 becomes slider position 25.
  ColorMapEditor->BrightnessAlpha->setValue(static_cast<int>(std::nearbyint(type->Brightness * 100)));
  ColorMapEditor->cbReverseColors->setChecked(type->ReverseColors);
  loading_ = true;
  int percent = 0;
  // Splits the stored code into a combo index and, through the second argument, a percentage;
  // ContourNoDataCode joins them again on apply.
  const int choice = ContourNoDataChoice(type->NoDataColor, percent);
  comboDefaultColorType->setCurrentIndex(choice);
  seColorMapPercent->SetValue(percent);
  // For the other two choices the last specific colour is kept, ready if the user switches back.
  if (choice == KyNoDataSpecific) defaultColor_ = type->NoDataColor;
  // From here to the end of the block the settings come from program-wide options, so they are the
  // same for each type.
  chkDoLowResSpeedUp->setChecked(TBasicObjOptions::getSEContourDoLowResSpeedup());
  eLowResPercent->SetValue(std::nearbyint(TBasicObjOptions::getSEContourLowResPercent() * 100.0));
  eLowResTimeDelay->SetValue(TBasicObjOptions::getSEContourLowResTimeDelay());
  eLowResMinPixels->SetValue(TBasicObjOptions::getSEContourLowResMinPixels());
  chkUpdateOnlyOnChange->setChecked(TBasicObjOptions::getSEContourUpdateOnlyOnChange());
  loading_ = false;
  // False, because loading must refresh the sample without opening the colour chooser.
  DefaultColorTypeChanged(false);
  // A type made by this very call gets its break values from the data. CalculateValuesClick puts
  // its results into the boxes alone, so they are copied into the type here. A disabled button
  // means that the map colours by value and fixes its own levels.
  if (created && btnAutoCalculationBreakValues->isEnabled()) {
    CalculateValuesClick();
    for (std::size_t i = 0; i < 5; ++i) type->Values[i] = static_cast<float>(ValueEdits[i]->Value());
  }
}

void TContourOptions::SetValueEditFormat(int digits, int decimals, double increment) {
  // Column mode ignores the arguments and uses one fixed format for each column.
  if (ColumnMode) digits = 8, decimals = 4, increment = 1;
  for (TKyRealUpDownEdit* edit : ValueEdits) {
    edit->SetDecimals(decimals);
    edit->SetDigits(digits);
    edit->SetMinValue(0);
    edit->SetMaxValue(0);
    edit->SetIncrement(increment);
  }
}

// Sets the unit texts and the enabled state of the value boxes for the chosen interpretation. A
// dynamic one locks all five boxes; any other leaves the decision to UpdateBreakValueControls,
// which also enables them again after a dynamic one.
void TContourOptions::UpdateUnitLabels() {
  TContourTypeInfo* type = GetSelectedType();
  if (!type) return;
  // Goes by the name shown and not by the combo index, as the two need not have the same order.
  const int interpretation = TContourValueInterpretationUtility::ValueFromName(cbInterpretation->currentText().toStdString());
  const QString unit = QString::fromStdString(
      TContourValueInterpretationUtility::UnitText(interpretation, WideToUTF8(type->GetColorKeyLabel(false))));
  for (QLabel* label : UnitLabels) label->setText(unit);
  const bool dynamic = TContourValueInterpretationUtility::IsDynamic(interpretation);
  if (dynamic) {
    for (std::size_t i = 0; i < 5; ++i) {
      ValueEdits[i]->setEnabled(false);
      UnitLabels[i]->setEnabled(false);
    }
  } else {
    UpdateBreakValueControls();
  }
}

void TContourOptions::InterpretationChanged() {
  if (ColumnMode) {
    UpdateBreakValueControls();
    return;
  }
  if (TContourTypeInfo* type = GetSelectedType()) {
    type->AdjustForPowerUnits();
    SetValueEditFormat(type->EditDigits, type->DecimalPlaces, type->EditIncrement);
  }
  UpdateUnitLabels();
  // The combo sits on the first page, and this step is left out while another page shows.
  // PageChanged calls the method again on return to the first page, which catches up with changes
  // made in the editor meanwhile.
  if (PageControl1->currentIndex() == 0) {
    const bool byValue = EditorColoursByValue();
    if (byValue) {
      const int fixed = cbInterpretation->findText(QString::fromStdString(TContourValueInterpretationUtility::NameOf(0)));
      // A map that colours by value brings its own levels, so the interpretation is put back to
      // the one with value 0. Setting the index sends no activated signal, hence the direct call
      // that refreshes the units.
      if (fixed >= 0 && cbInterpretation->currentIndex() != fixed) {
        cbInterpretation->setCurrentIndex(fixed);
        UpdateUnitLabels();
      }
    }
    cbInterpretation->setEnabled(!byValue);
    InterpretationLabel->setEnabled(!byValue);
  }
}

// ---------------------------------------------------------------------------------------
// The editor and the break values

bool TContourOptions::EditorColoursByValue() const { return ColorMapEditor->rbValue->isChecked(); }

bool TContourOptions::LevelUsed(int level) const { return ColorMapEditor->LevelBoxes[level]->isChecked(); }

// Gives the level of the checked fade button, or -1 when none is checked.
int TContourOptions::CheckedFade() const {
  for (int level = 0; level < 5; ++level)
    if (FadeButtons[static_cast<std::size_t>(level)]->isChecked()) return level;
  return -1;
}

// Brings the value boxes, labels and fade controls in line with the editor's map: which levels it
// uses, and whether it colours by percentage or by value. The enabling, the fade group and the
// check of the fade target have to follow in this order, as each step reads the state left by the
// one before.
void TContourOptions::UpdateBreakValueControls() {
  const bool byValue = EditorColoursByValue();
  if (byValue) {
    TColorMap map;
    ColorMapEditor->StoreToMap(map);
    // When colouring by value, a point's percent field holds a value, and the points run from the
    // highest down. Points at 110, 100 and 90 put 110 in the maximum box and 90 in the minimum
    // box, while the three boxes between get 0. A map without points leaves the two end boxes
    // alone.
    if (map.GetPointCount() > 0) {
      ValueEdits[4]->SetValue(map.GetPointPercent(0));
      ValueEdits[0]->SetValue(map.GetPointPercent(map.GetPointCount() - 1));
    }
    for (int level : {1, 2, 3}) ValueEdits[static_cast<std::size_t>(level)]->SetValue(0);
  }
  for (int level = 0; level < 5; ++level) {
    const auto i = static_cast<std::size_t>(level);
    const bool used = LevelUsed(level);
    const bool labels = used && !byValue;
    ValueLabels[i]->setEnabled(labels);
    UnitLabels[i]->setEnabled(labels);
    FadeButtons[i]->setEnabled(labels);
    if (level == 0 || level == 4) {
      ValueEdits[i]->setEnabled(used);
      // When colouring by value the end boxes stay enabled but read-only: they show the range of
      // the map, which is edited through its points.
      ValueEdits[i]->SetReadOnly(used && byValue);
    } else {
      ValueEdits[i]->setEnabled(labels);
    }
  }
  cbReverseColors->setEnabled(!byValue);
  ColorMapEditor->cbReverseColors->setEnabled(!byValue);
  btnAutoCalculationBreakValues->setEnabled(!byValue);
  // setChecked does not send clicked, so FadeBoxClicked is called below to grey the rest of the
  // group.
  if (byValue) chkUseFadeToValue->setChecked(false);
  chkUseFadeToValue->setEnabled(!byValue);
  FadeBoxClicked();
  CheckFadeTarget();
}

// Moves the fade target to another level when the checked one has been switched off, and tells the
// user which level replaced which.
void TContourOptions::CheckFadeTarget() {
  const int checked = CheckedFade();
  std::array<bool, 5> enabled{};
  // isEnabled also takes the surrounding group into account. With the fade switched off,
  // FadeBoxClicked has disabled that group and all five buttons report false, whatever their own
  // setting.
  for (std::size_t i = 0; i < 5; ++i) enabled[i] = FadeButtons[i]->isEnabled();
  const int next = ContourFadeTargetFallback(checked, enabled);
  // A negative answer means there is no level to move to, so neither the choice nor the user is
  // disturbed.
  if (next < 0) return;
  FadeButtons[static_cast<std::size_t>(next)]->setChecked(true);
  ContourOptionsDialogInform(ContourOptionsDialogMsg("KYS_Msg_TheValueIsNotUsedAnymore:1") + UTF8ToWide(ContourLevelCaption(checked)) +
         ContourOptionsDialogMsg("KYS_Msg_TheValueIsNotUsedAnymore:2") + UTF8ToWide(ContourLevelCaption(next)) +
         ContourOptionsDialogMsg("KYS_Msg_TheValueIsNotUsedAnymore:3") + ContourOptionsDialogMsg("KYS_Msg_TheValueIsNotUsedAnymore:4"));
}

void TContourOptions::FadeBoxClicked() {
  const bool on = chkUseFadeToValue->isChecked() && chkUseFadeToValue->isEnabled();
  // The search goes through nested children too. The radio buttons are skipped because
  // UpdateBreakValueControls enables each of them by its level; switching the group around them is
  // enough to turn them off together.
  for (QWidget* child : gbFade->findChildren<QWidget*>())
    if (child != chkUseFadeToValue && !qobject_cast<QRadioButton*>(child)) child->setEnabled(on);
  gbFadeToValue->setEnabled(on);
}

// Copies the editor's state to the first page: map list, selection, brightness, reverse box and
// preview. The sender matters just for the two mode buttons of the editor, and other callers pass
// null.
void TContourOptions::ColorMapChanged(QObject* sender) {
  UpdateBreakValueControls();
  loading_ = true;
  ColorMaps->clear();
  for (int i = 0; i < ColorMapEditor->ColorMaps->count(); ++i) ColorMaps->addItem(ColorMapEditor->ColorMaps->itemText(i));
  ColorMaps->setCurrentIndex(ColorMapEditor->ColorMaps->currentIndex());
  BrightnessAlpha->setValue(ColorMapEditor->BrightnessAlpha->value());
  cbReverseColors->setChecked(ColorMapEditor->cbReverseColors->isChecked());
  loading_ = false;
  // The pixmap is a copy of the image, so it has to be made anew after each redraw by the editor.
  ColorMapImage2->setPixmap(QPixmap::fromImage(previewBitmap_));
  // A click that leads to colouring by value also selects the closest-value kind. Other changes to
  // such a map leave the user's choice of kind alone.
  if ((sender == ColorMapEditor->rbValue || sender == ColorMapEditor->rbPercentage) && EditorColoursByValue())
    KindOfValueButtons[KyContourClosest]->setChecked(true);
  if (!ColumnMode && contour_) InterpretationChanged();
}

// Checks the order of the levels and, on a violation, names the two levels concerned and returns
// false. The enabled state goes along with the values, because a level that the map does not use
// still has a number in its box.
bool TContourOptions::ValidateBreakValues() {
  std::array<double, 5> values{};
  std::array<bool, 5> enabled{};
  for (std::size_t i = 0; i < 5; ++i) {
    values[i] = ValueEdits[i]->Value();
    enabled[i] = ValueEdits[i]->isEnabled();
  }
  const std::optional<TContourBreakViolation> bad = FindContourBreakViolation(values, enabled);
  if (!bad) return true;
  ContourOptionsDialogInform(ContourOptionsDialogMsg("KYS_Msg_TheValueForIsLowerThan:1") + UTF8ToWide(ContourLevelCaption(bad->Higher)) +
         ContourOptionsDialogMsg("KYS_Msg_TheValueForIsLowerThan:2") + UTF8ToWide(ContourLevelCaption(bad->Lower)) + u".\n" +
         ContourOptionsDialogMsg("KYS_Msg_TheValueForIsLowerThan:3"));
  // The box lies on the first page, so that page is brought up before the focus can move to it.
  PageControl1->setCurrentIndex(0);
  TKyRealUpDownEdit* higher = ValueEdits[static_cast<std::size_t>(bad->Higher)];
  if (higher->isVisible() && higher->isEnabled()) higher->SetFocus();
  return false;
}

std::string TContourOptions::SelectedMapName() const { return ColorMaps->currentText().toStdString(); }

// Writes the controls into the column record or the selected type. With validate true, the break
// values are checked first and the user is then asked about unsaved map changes, so a bad value is
// reported before that question comes up. A false result for either reason means nothing was
// written. Calculate Values passes false to skip both.
bool TContourOptions::ApplyToType(bool validate) {
  if (validate && (!ValidateBreakValues() || !ColorMapEditor->ConfirmSave())) return false;
  if (ColumnMode) {
    if (!columnInfo_) return false;
    TSGColumnContourInfo& info = *columnInfo_;
    if (columnObject_) {
      // The combo holds plain captions, so the chosen one is translated back into the field type
      // and location that the column stores.
      const TKyFieldAddress field =
          KyFieldTypeFromCaption(columnObject_->Class(), cbfieldtype->currentText().toStdU16String(), dataModel_);
      info.FieldType = field.FieldType;
      info.Location = field.Location;
    }
    info.UseCellValues = rgUseCellsValue[0]->isChecked();
    info.AbsMin = static_cast<float>(ValueEdits[0]->Value());
    info.LimMin = static_cast<float>(ValueEdits[1]->Value());
    info.Nominal = static_cast<float>(ValueEdits[2]->Value());
    info.LimMax = static_cast<float>(ValueEdits[3]->Value());
    info.AbsMax = static_cast<float>(ValueEdits[4]->Value());
    info.UseAbsValue = cbUseAbsValue->isChecked();
    info.ColorMapName = SelectedMapName();
    info.Brightness = static_cast<float>(BrightnessAlpha->value()) / 100.0F;
    info.ReverseColors = cbReverseColors->isChecked();
    // The editor's contents go into a user map directly; a predefined map is left as it is.
    if (ColorMapEditor->IsUserMapSelected() && dataModel_)
      if (TColorMap* user = dataModel_->ColorMaps().FindByName(info.ColorMapName)) ColorMapEditor->StoreToMap(*user);
    // Everything shown has now been stored, and clearing the flag keeps done from asking about the
    // same changes again.
    ColorMapEditor->Modified = false;
    return true;
  }
  TContourTypeInfo* type = GetSelectedType();
  if (!type || !contour_) return false;
  contour_->SetTypeInfo(type);
  type->DrawColorKey = DrawColorKey->isChecked();
  type->UpdateContinuously = UpdateContinuously->isChecked();
  for (std::size_t i = 0; i < 5; ++i) type->Values[i] = static_cast<float>(ValueEdits[i]->Value());
  type->UseAbsValue = cbUseAbsValue->isChecked();
  type->InfluenceRegion = static_cast<std::uint8_t>(AverageBusesPerPixel->value());
  type->UseDynamicInfluenceRegion = UseDynamicInfluenceDistance->isChecked();
  type->DynamicInfluenceRegionPoints = MaxPointsInInfluenceDistance->Value();
  // The clamp guarantees that the cast to one byte loses nothing.
  type->DataPointsPerLine = static_cast<std::uint8_t>(std::clamp(DataPointsPerLine->Value(), 1, 255));
  type->Resolution = RelativeResolution->value();
  type->ColorMapName = SelectedMapName();
  type->Brightness = static_cast<float>(BrightnessAlpha->value()) / 100.0F;
  type->ReverseColors = cbReverseColors->isChecked();
  type->NoDataColor = ContourNoDataCode(comboDefaultColorType->currentIndex(), defaultColor_, seColorMapPercent->Value());
  type->IgnoreAbove = CBIgnoreValuesAbove->isChecked();
  type->IgnoreBelow = CBIgnoreValuesBelow->isChecked();
  type->ValueInterpretation = static_cast<std::uint8_t>(
      TContourValueInterpretationUtility::ValueFromName(cbInterpretation->currentText().toStdString()));
  // This dialog has no controls for the exaggeration of violations, so each apply switches it off
  // and clears its amount.
  type->SetExaggerateViolations(false);
  type->SetExaggerateAmount(0);
  type->BeginFadePercent = static_cast<float>(StartFade->value());
  type->IgnoreZero = eIgnoreZeroValues->isChecked();
  for (int k = 0; k < 3; ++k)
    if (KindOfValueButtons[k]->isChecked()) type->KindOfValue = static_cast<std::uint8_t>(k);
  type->OnlyVisible = cbDoNotIncludeObjectsNotVisible->isChecked();
  type->UseFadeToValue = chkUseFadeToValue->isChecked();
  type->FadeToValue = ContourFadeValueOfTarget(CheckedFade());
  // The editor's map into the contour's map, and into the user map when one is chosen.
  ColorMapEditor->StoreToMap(contour_->ColorMap);
  // StoreToMap does not carry the name, so it is set separately to match the name stored in the
  // type.
  contour_->ColorMap.SetName(type->ColorMapName);
  if (ColorMapEditor->IsUserMapSelected() && dataModel_)
    if (TColorMap* user = dataModel_->ColorMaps().FindByName(type->ColorMapName)) ColorMapEditor->StoreToMap(*user);
  ColorMapEditor->Modified = false;
  // Marks the contour's map as replaced, as its contents were overwritten in place.
  contour_->ColorMapChanged = true;
  const std::string title = fColorKeyTitle->text().toStdString();
  // A text equal to the default is stored as empty. If the user types something else and later
  // restores the default wording, the title follows the field again.
  type->ColorKeyTitle = title == WideToUTF8(type->GetColorKeyTitle(true)) ? std::string() : title;
  const std::string label = fColorKeyItemLabel->text().toStdString();
  type->ColorKeyLabel = label == WideToUTF8(type->GetColorKeyLabel(true)) ? std::string() : label;
  type->EqualSpacingForDiscrete = cbEqualSpacing->isChecked();
  type->DecimalPlaces = fColorKeyDigits->Value();
  type->ColorKeyScalar = static_cast<float>(fColorKeyScaler->Value());
  TBasicObjOptions::setSEContourDoLowResSpeedup(chkDoLowResSpeedUp->isChecked());
  // The box shows percent and the option holds a fraction, so 25 is stored as 0.25.
  TBasicObjOptions::setSEContourLowResPercent(eLowResPercent->Value() / 100.0);
  std::string message;
  TBasicObjOptions::setSEContourLowResTimeDelay(eLowResTimeDelay->Value(), message);
  TBasicObjOptions::setSEContourLowResMinPixels(eLowResMinPixels->Value(), message);
  TBasicObjOptions::setSEContourUpdateOnlyOnChange(chkUpdateOnlyOnChange->isChecked());
  return true;
}

// Applies the controls without checks, so that the points are collected for the object, field and
// filter now shown, even if the old break values are out of order. The results go into the boxes;
// the type receives them at the next apply.
void TContourOptions::CalculateValuesClick() {
  if (!contour_) return;
  ApplyToType(false);
  contour_->CollectDataPoints();
  if (contour_->TypeInfo) {
    contour_->TypeInfo->IgnoreAbove = false;
    contour_->TypeInfo->IgnoreBelow = false;
  }
  const std::optional<std::array<float, 5>> values =
      CalculateContourBreakValues(contour_->DataPoints, cbUseAbsValue->isChecked());
  // When the points yield no values, the boxes keep their numbers.
  if (!values) return;
  for (std::size_t i = 0; i < 5; ++i) ValueEdits[i]->SetValue((*values)[i]);
}

// ---------------------------------------------------------------------------------------
// Buttons

void TContourOptions::OKClick() {
  if (!ApplyToType(true)) {
    StayOpen = true;
    return;
  }
  // A column has nothing to compute here: the record is filled and the grid takes over after the
  // dialog closes.
  if (ColumnMode) {
    done(QDialog::Accepted);
    return;
  }
  if (!contour_ || !contour_->ValidateColorMap()) return;
  // Passing the OK button tells the method that the settings have already been applied. It leaves
  // StayOpen true if there was nothing to draw, and the dialog then remains for the user to
  // correct the settings.
  RecalculateContoursClick(OK);
  if (!StayOpen) done(QDialog::Accepted);
}

// Explains an empty contour by listing possible causes. The hints about the filter and the ignore
// boxes appear only when a filter is named or the box is ticked.
void TContourOptions::ShowNoDataPointsMessage(TContourTypeInfo& type) {
  const std::u16string object = type.ObjectClass() ? type.ObjectClass()->objectNamePretty() : std::u16string();
  std::u16string text = ContourOptionsDialogMsg("KYS_Msg_ThereAreaNoDisplayObjects:1") + object + ContourOptionsDialogMsg("KYS_Msg_ThereAreaNoDisplayObjects:2") +
                        u"\n\n" + ContourOptionsDialogMsg("KYS_Msg_ThereAreaNoDisplayObjects:3") + object +
                        ContourOptionsDialogMsg("KYS_Msg_ThereAreaNoDisplayObjects:4");
  if (const TKyObjectClass* element = type.TypeClass().GetElementClass(type.ObjectClass())) {
    int highest = 0;
    // Adds the availability of values for the chosen field, as the field may be empty for all
    // objects.
    text += u"\n" + ContourOptionsDialogMsg("KYS_Msg_AreThereAnyValuesForThisField:1") +
            element->SGGetFieldAvail(type.FieldType(), type.Location(), highest, dataModel_) +
            ContourOptionsDialogMsg("KYS_Msg_AreThereAnyValuesForThisField:2");
  }
  if (!FilterName->text().isEmpty())
    text += u"\n" + ContourOptionsDialogMsg("KYS_Msg_FilterAreYouFilteringAll:1") + FilterName->text().toStdU16String() +
            ContourOptionsDialogMsg("KYS_Msg_FilterAreYouFilteringAll:2");
  // Pairs each box with the key of its hint; the line shows the box's own caption followed by that
  // text.
  const std::pair<QCheckBox*, const char*> boxes[] = {{eIgnoreZeroValues, "KYS_Msg_IsCheckedValuesNonZero"},
                                                      {CBIgnoreValuesAbove, "KYS_Msg_IsCheckedValuesAbove"},
                                                      {CBIgnoreValuesBelow, "KYS_Msg_IsCheckedValuesBelow"}};
  for (const auto& [box, key] : boxes)
    if (box->isChecked()) text += u"\n  " + box->text().toStdU16String() + ContourOptionsDialogMsg(key);
  ContourOptionsDialogInform(text);
}

// Applies the settings unless OK has done so, checks the map, collects the points and computes the
// contour. StayOpen carries the outcome back to OKClick: true after a refused apply, an invalid
// map or an empty collection, false after a computed contour.
void TContourOptions::RecalculateContoursClick(QObject* sender) {
  if (ColumnMode || !contour_) return;
  contour_->Active = true;
  contour_->EditModeStale = false;
  // The sender is tested first, so for OK the apply, with its possible questions, is not run a
  // second time.
  if (sender != OK && !ApplyToType(true)) {
    StayOpen = true;
    return;
  }
  if (!contour_->ValidateColorMap()) {
    StayOpen = true;
    return;
  }
  QApplication::setOverrideCursor(Qt::WaitCursor);
  if (contour_->CollectDataPoints()) {
    StayOpen = false;
    contour_->Compute(1.0);
  } else {
    StayOpen = true;
    // Override cursors form a stack. The wait cursor is taken off for the message and put back
    // afterwards, so that the single restore at the end fits both branches.
    QApplication::restoreOverrideCursor();
    if (contour_->TypeInfo) ShowNoDataPointsMessage(*contour_->TypeInfo);
    QApplication::setOverrideCursor(Qt::WaitCursor);
  }
  if (sender != OK && window_) window_->RequestRepaint();
  QApplication::restoreOverrideCursor();
}

void TContourOptions::CancelClick() { done(QDialog::Rejected); }

void TContourOptions::btnRemoveClick() {
  ApplyToType(true);
  // The contour is switched off while its types stay, so their settings are there when it is
  // turned on again.
  if (!ColumnMode && contour_) contour_->Active = false;
  // Cleared so that done does not ignore this closing. The result KyResultNo also lets done skip
  // the question about the colour map and tells the grid to drop the column's contour.
  StayOpen = false;
  done(KyResultNo);
}

// A given name is used directly, and an empty one opens the file prompt. Returns false without a
// diagram, without types to save, on a cancelled prompt or on a failed write.
bool TContourOptions::SaveToAXD(const std::string& fileName) {
  if (!contour_ || !window_) return false;
  if (contour_->TypeInfos.Count() == 0) {
    ContourOptionsDialogInform(ContourOptionsDialogMsg("KYS_Msg_ThereAreNoContoursToSave"));
    return false;
  }
  std::string file = fileName;
  if (file.empty()) {
    const std::optional<std::string> chosen = PromptForAuxOutputFile(KyDisplayAuxFileFilter, ".axd");
    if (!chosen) return false;
    file = *chosen;
  }
  auto* model = dynamic_cast<TKyFormDataModel*>(window_->GetDisplayModel());
  std::string error;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const bool ok = model && model->WriteContourAuxData(file, error);
  QApplication::restoreOverrideCursor();
  if (!ok && !error.empty()) KyMessageDlg(UTF8ToWide(error), KyDlgError, KyBtnOK, 0, KyResultOK, false);
  return ok;
}

bool TContourOptions::LoadFromAXD(const std::string& fileName) {
  if (!contour_ || !window_) return false;
  std::string file = fileName;
  if (file.empty()) {
    const QString chosen = QFileDialog::getOpenFileName(this, QStringLiteral("Load from AXD"), QString(),
                                                        QStringLiteral("Display Auxiliary files (*.axd *.AXD)"));
    if (chosen.isEmpty()) return false;
    file = chosen.toStdString();
  }
  const bool ok = LoadDisplayAuxFile(file, *window_, 0);
  // Loading a file can replace the type records, so the cached pointer is dropped before anything
  // calls GetSelectedType. ShowType then rebuilds the controls from the contour's current type.
  lastType_ = nullptr;
  if (contour_->TypeInfo) ShowType(contour_->TypeInfo);
  LoadTypeControls();
  return ok;
}

// ---------------------------------------------------------------------------------------
// Other handlers

void TContourOptions::SetDefaultColor(std::int32_t color) {
  // Paints the sample and nothing more. defaultColor_ is not touched, so a percentage or
  // background colour can be shown without losing the specific one.
  QPalette palette = DefaultColorEdit->palette();
  palette.setColor(QPalette::Base, KyQColor(static_cast<TKyColor>(color)));
  DefaultColorEdit->setPalette(palette);
}

void TContourOptions::DefaultColorTypeChanged(bool fromCombo) {
  const int choice = comboDefaultColorType->currentIndex();
  DefaultColorEdit->setEnabled(choice == KyNoDataSpecific);
  seColorMapPercent->setEnabled(choice == KyNoDataPercentage);
  labCMpercent->setEnabled(choice == KyNoDataPercentage);
  if (choice == KyNoDataSpecific) {
    // The chooser opens when the user picks this entry, not when the controls are loaded.
    // Cancelling it keeps the earlier colour.
    if (fromCombo)
      if (const std::optional<std::int32_t> chosen = KyExecuteColorDialog(this, defaultColor_)) defaultColor_ = *chosen;
    SetDefaultColor(defaultColor_);
  } else if (choice == KyNoDataPercentage) {
    // Shows the colour that the edited map has at this percentage, including changes not saved
    // yet.
    SetDefaultColor(static_cast<std::int32_t>(ColorMapEditor->GetEditorColorAtPercent(seColorMapPercent->Value())));
  } else {
    // The background comes from the diagram, with white standing in when there is no window.
    SetDefaultColor(window_ ? window_->BackgroundColor : 0xFFFFFF);
  }
}

// Loads the column record into the controls, as LoadTypeControls does for a diagram. It is also
// run after the user picks another field and reads the same record each time.
void TContourOptions::ColumnFieldChanged() {
  if (!ColumnMode || !columnInfo_) return;
  const TSGColumnContourInfo& info = *columnInfo_;
  loading_ = true;
  for (QLabel* label : UnitLabels) label->clear();
  SetValueEditFormat(8, 4, 1);
  // From the lowest level to the highest, matching the indexes of the value boxes.
  const float values[5] = {info.AbsMin, info.LimMin, info.Nominal, info.LimMax, info.AbsMax};
  for (std::size_t i = 0; i < 5; ++i) ValueEdits[i]->SetValue(values[i]);
  cbUseAbsValue->setChecked(info.UseAbsValue);
  // Switched off before the map is selected, so that the editor's changes are passed on as usual.
  loading_ = false;
  int map = ColorMapEditor->ColorMaps->findText(QString::fromStdString(info.ColorMapName));
  if (map < 0) map = 0;
  ColorMapEditor->SelectMap(map);
  ColorMapEditor->BrightnessAlpha->setValue(static_cast<int>(std::nearbyint(info.Brightness * 100)));
  ColorMapEditor->cbReverseColors->setChecked(info.ReverseColors);
}

void TContourOptions::PlaceContourTypePanel(int page) {
  if (ColumnMode) return;
  if (page == 0 || page == 1) {
    // Adding the panel to this layout also moves it to the page that owns the layout. Qt hides a
    // widget whose parent changes, so it has to be shown again.
    panelSlots_[static_cast<std::size_t>(page)]->addWidget(ContourTypePanel);
    ContourTypePanel->show();
  } else {
    ContourTypePanel->hide();
  }
}

void TContourOptions::PageChanged(int index) {
  QWidget* page = PageControl1->widget(index);
  // Compares page widgets and not indexes, since column mode lacks the second page and its index 1
  // is the colour map page.
  if (!ColumnMode) PlaceContourTypePanel(page == ContourTypeTab ? 0 : page == ContourOptionsTab ? 1 : 2);
  if (page == ColorMapTab) ColorMapEditor->Modified = false;
  if (page == ContourTypeTab && !ColumnMode) InterpretationChanged();
}

void TContourOptions::done(int result) {
  // A refused apply keeps the dialog open once.
  if (StayOpen) {
    StayOpen = false;
    return;
  }
  // Asks about unsaved map changes when the dialog is accepted, and cancelling that question keeps
  // it open. Cancel and Remove close without asking.
  if (result != QDialog::Rejected && result != KyResultNo && !ColorMapEditor->ConfirmSave()) return;
  TRootDialogForm::done(result);
}

bool TContourOptions::eventFilter(QObject* watched, QEvent* event) {
  // The box is enabled just for the specific colour choice, so a click has no effect for the other
  // two.
  if (watched == DefaultColorEdit && event->type() == QEvent::MouseButtonPress && DefaultColorEdit->isEnabled()) {
    if (const std::optional<std::int32_t> chosen = KyExecuteColorDialog(this, defaultColor_)) {
      defaultColor_ = *chosen;
      SetDefaultColor(defaultColor_);
    }
    // The press is consumed even if the chooser was cancelled, so the line edit does not react to
    // it as well.
    return true;
  }
  return TRootDialogForm::eventFilter(watched, event);
}

void TContourOptions::closeEvent(QCloseEvent* event) {
  // The same single refusal as in done, for a close request sent to the window itself.
  if (StayOpen) {
    StayOpen = false;
    event->ignore();
    return;
  }
  TRootDialogForm::closeEvent(event);
}

void TContourOptions::showEvent(QShowEvent* event) {
  TRootDialogForm::showEvent(event);
  DefaultColorEdit->setReadOnly(true);
  // There is no window in column mode, and the dialog then keeps the position it was given.
  if (window_) window_->CenterContourOptionsForm();
}

}  // namespace ky
