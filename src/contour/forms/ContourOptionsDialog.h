// "Contour Options": the modal dialog in which the user sets up a contour. In diagram mode it
// edits the contour types of a case diagram's contour (the kind of display object and the
// field chosen pick or make a type of the diagram's list), the speed-up and GPU options,
// recalculates or removes the contour and saves or loads its setup as a display auxiliary
// file. In column mode it edits the contour of one column of a case information grid (only
// the values, the colour map and the colour key). The colour-map editor is embedded on the
// page "Custom Color Map" and kept in step with the colour-map controls of the first page.
//
// RegisterContourForms installs it behind the case diagrams' contour command and the grids'
// contour-column command.
#pragma once

#include <QImage>

#include <array>
#include <optional>
#include <string>

#include "ui/forms/RootDialogForm.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSlider;
class QTabWidget;
class QWidget;
class QVBoxLayout;

namespace ky {

class TColorMapDialog;
class TContour;
class TContourTypeInfo;
class TKyDataModel;
class TKyForm;
class TKyLongUpDownEdit;
class TKyObject;
class TKyObjectClass;
class TKyRealUpDownEdit;
struct TSGColumnContourInfo;

class TContourOptions : public TRootDialogForm {
  Q_OBJECT

 public:
  // Diagram mode on the window's contour.
  static TContourOptions* CreateForContour(QWidget* owner, bool saveImageWithOneline, TKyForm& window);
  // Column mode on a grid column's contour; ColumnObject is a record of the grid's class.
  static TContourOptions* CreateForColumn(QWidget* owner, bool allowFieldChoice, TSGColumnContourInfo& columnInfo,
                                          TKyDataModel& model, const TKyObject* columnObject);
  ~TContourOptions() override;

  // The contour type the controls describe (diagram mode; null in column mode).
  TContourTypeInfo* GetSelectedType(bool* created = nullptr);
  void ShowType(TContourTypeInfo* type);
  void LoadTypeControls();
  // The controls onto the selected type (or the column); false (with its message) when
  // validation refused them.
  bool ApplyToType(bool validate);
  bool ValidateBreakValues();
  void UpdateBreakValueControls();
  void CheckFadeTarget();
  void SetValueEditFormat(int digits, int decimals, double increment);
  void UpdateUnitLabels();

  // The buttons.
  void OKClick();
  void RecalculateContoursClick(QObject* sender);
  void CancelClick();
  void btnRemoveClick();
  void CalculateValuesClick();
  // Save to AXD / Load from AXD; the file chosen by the user unless given.
  bool SaveToAXD(const std::string& fileName = {});
  bool LoadFromAXD(const std::string& fileName = {});

  // The five value edits, minimum first (AbsMin, LimMin, Nominal, LimMax, AbsMax).
  std::array<TKyRealUpDownEdit*, 5> ValueEdits{};
  std::array<QLabel*, 5> ValueLabels{};
  std::array<QLabel*, 5> UnitLabels{};
  std::array<QRadioButton*, 5> FadeButtons{};
  bool StayOpen = false;
  bool ColumnMode = false;

  QTabWidget* PageControl1 = nullptr;
  QWidget* ContourTypeTab = nullptr;
  QWidget* ContourOptionsTab = nullptr;
  QWidget* ColorMapTab = nullptr;
  QGroupBox* ContourTypePanel = nullptr;
  QGroupBox* ObjectTypeToContour = nullptr;
  QButtonGroup* objectButtons = nullptr;
  QComboBox* thetype = nullptr;
  QPushButton* btnSearchFor = nullptr;
  QLineEdit* FilterName = nullptr;
  QPushButton* btnFilter = nullptr;
  QCheckBox* cbDoNotIncludeObjectsNotVisible = nullptr;
  QGroupBox* ValuesGroupBox = nullptr;
  QCheckBox* cbUseAbsValue = nullptr;
  QCheckBox* CBIgnoreValuesAbove = nullptr;
  QCheckBox* CBIgnoreValuesBelow = nullptr;
  QCheckBox* eIgnoreZeroValues = nullptr;
  QPushButton* btnAutoCalculationBreakValues = nullptr;
  QLabel* ColorMapImage2 = nullptr;
  QWidget* panInterpretation = nullptr;
  QComboBox* cbInterpretation = nullptr;
  QLabel* InterpretationLabel = nullptr;
  QGroupBox* ColorMapPanel = nullptr;
  QComboBox* ColorMaps = nullptr;
  QSlider* BrightnessAlpha = nullptr;
  QCheckBox* cbReverseColors = nullptr;
  QGroupBox* PixelOptionsBox = nullptr;
  TKyLongUpDownEdit* DataPointsPerLine = nullptr;
  QLabel* dataPointsLabel = nullptr;
  QGroupBox* GroupBox1 = nullptr;
  QComboBox* comboDefaultColorType = nullptr;
  TKyLongUpDownEdit* seColorMapPercent = nullptr;
  QLabel* labCMpercent = nullptr;
  QLineEdit* DefaultColorEdit = nullptr;
  QGroupBox* gbFieldType = nullptr;
  QComboBox* cbfieldtype = nullptr;
  QPushButton* btnFindFieldType = nullptr;
  QRadioButton* rgUseCellsValue[2] = {};
  QGroupBox* DrawColorKeyGroupBox = nullptr;
  QCheckBox* DrawColorKey = nullptr;
  QLineEdit* fColorKeyTitle = nullptr;
  QLineEdit* fColorKeyItemLabel = nullptr;
  TKyLongUpDownEdit* fColorKeyDigits = nullptr;
  TKyRealUpDownEdit* fColorKeyScaler = nullptr;
  QCheckBox* cbEqualSpacing = nullptr;
  QCheckBox* chkSaveContourImageWithOneline = nullptr;
  QCheckBox* UpdateContinuously = nullptr;
  QGroupBox* rgKindOfValue = nullptr;
  QRadioButton* KindOfValueButtons[3] = {};
  QSlider* AverageBusesPerPixel = nullptr;
  QCheckBox* UseDynamicInfluenceDistance = nullptr;
  TKyLongUpDownEdit* MaxPointsInInfluenceDistance = nullptr;
  QSlider* RelativeResolution = nullptr;
  QCheckBox* chkUseFadeToValue = nullptr;
  QSlider* StartFade = nullptr;
  QGroupBox* gbFade = nullptr;
  QGroupBox* gbFadeToValue = nullptr;
  QCheckBox* chkDoLowResSpeedUp = nullptr;
  TKyRealUpDownEdit* eLowResPercent = nullptr;
  TKyRealUpDownEdit* eLowResTimeDelay = nullptr;
  TKyLongUpDownEdit* eLowResMinPixels = nullptr;
  QCheckBox* chkUpdateOnlyOnChange = nullptr;
  QCheckBox* cbUseGPUAcceleration = nullptr;
  QPushButton* OK = nullptr;
  QPushButton* RecalculateContours = nullptr;
  QPushButton* Cancel = nullptr;
  QPushButton* Help = nullptr;
  QPushButton* btnRemove = nullptr;
  QPushButton* btnSaveToAXD = nullptr;
  QPushButton* btnLoadFromAXD = nullptr;
  TColorMapDialog* ColorMapEditor = nullptr;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void done(int result) override;
  // A click on the no-data colour opens the colour dialog.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  TContourOptions(QWidget* owner, TKyDataModel* model);
  void BuildControls();
  void CommonSetUp();
  void FillObjectTypes();
  const TKyObjectClass* ClassOfObjectTypeItem(int index) const;
  int IndexOfObjectTypeItem(const TKyObjectClass* cls) const;
  int CheckedObjectItem() const;
  void RefreshFilterControls(TContourTypeInfo& type);
  void ColorMapChanged(QObject* sender);
  void InterpretationChanged();
  void DefaultColorTypeChanged(bool fromCombo);
  void FadeBoxClicked();
  void PageChanged(int index);
  void ColumnFieldChanged();
  void SetDefaultColor(std::int32_t color);
  void PlaceContourTypePanel(int page);
  std::string SelectedMapName() const;
  void ShowNoDataPointsMessage(TContourTypeInfo& type);
  bool EditorColoursByValue() const;
  bool LevelUsed(int level) const;
  int CheckedFade() const;

  TKyForm* window_ = nullptr;
  TContour* contour_ = nullptr;
  TKyDataModel* dataModel_ = nullptr;
  TSGColumnContourInfo* columnInfo_ = nullptr;
  const TKyObject* columnObject_ = nullptr;
  QImage previewBitmap_;
  std::int32_t defaultColor_ = 0xFFFFFF;
  std::array<QVBoxLayout*, 2> panelSlots_{};
  const TKyObjectClass* lastClass_ = nullptr;
  std::u16string lastCaption_;
  TContourTypeInfo* lastType_ = nullptr;
  bool loading_ = false;
};

}  // namespace ky
