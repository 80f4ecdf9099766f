// "Pie Chart/Gauge Style Dialog": steps through the pie chart and gauge styles of a case
// window, adds, renames and deletes them and edits the current one. Add, rename and delete
// act on the window's styles at once (Cancel does not undo them); the controls go back into
// the current style on "Save" and OK.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "ui/forms/RootDialogForm.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSlider;
class QSpinBox;
class QTabWidget;

namespace ky {

class TKyFormGeneric;
class TKyPieChartGaugeStyle;
class TKyStringGridView;
class TScalarColorPointStringGrid;

class TPieChartGaugeDialog : public TRootDialogForm {
 public:
  TPieChartGaugeDialog(QWidget* owner, TKyPieChartGaugeStyle* style, TKyFormGeneric& window);
  ~TPieChartGaugeDialog() override;

  TKyPieChartGaugeStyle* CurrentStyle() const { return current_; }
  // The current style's fields into the controls, and back (limits in order).
  void ShowCurrentStyle();
  void SaveCurrentStyle();
  // The buttons' commands.
  void AddNew();
  void Rename();
  void Delete();
  void Step(int direction);
  // "Save AXD": without styles says so; else asks for a file and writes the window's pie
  // chart and gauge style records to it (a display without such records says why).
  void SaveAxd();
  // "Load AXD": asks for a display auxiliary file, loads it into the window and shows the
  // current style again. LoadAxdFile does the same for a file already chosen.
  void LoadAxd();
  bool LoadAxdFile(const std::string& fileName);
  void SelectName(const QString& name);
  // The ignore-deadband check box's rule for the controls it governs.
  void ApplyIgnoreDeadbandRule();

  QComboBox* ComboName = nullptr;
  QPushButton* AddButton = nullptr;
  QPushButton* RenameButton = nullptr;
  QPushButton* DeleteButton = nullptr;
  QPushButton* PreviousButton = nullptr;
  QPushButton* NextButton = nullptr;
  QPushButton* SaveAxdButton = nullptr;
  QPushButton* LoadAxdButton = nullptr;
  QCheckBox* HideStyleObjects = nullptr;
  QLineEdit* DeadbandHigh = nullptr;
  QLineEdit* DeadbandLow = nullptr;
  QLineEdit* LowLimit = nullptr;
  QLineEdit* HighLimit = nullptr;
  QCheckBox* DefaultStyle = nullptr;
  QCheckBox* ShowHeader = nullptr;
  QCheckBox* ShowFooter = nullptr;
  QTabWidget* Pages = nullptr;
  // The colour edits (read-only; a click chooses the colour) and their colours.
  enum TColorEdit { NormalFill, Border, Font, Background, OpenBorder, OpenBackground, OpenSymbol, ColorEditCount };
  QLineEdit* ColorEdits[ColorEditCount] = {};
  std::int32_t Colors[ColorEditCount] = {};
  void SetEditColor(int which, std::int32_t color);
  // Standard parameters.
  QDoubleSpinBox* NormalScalar = nullptr;
  QSpinBox* BorderWidth = nullptr;
  QSpinBox* MaxZoomPercent = nullptr;
  QCheckBox* BorderSameAsFill = nullptr;
  QSlider* RelativeFontSize = nullptr;
  QComboBox* BackgroundMethod = nullptr;
  QCheckBox* UseDiscreteMap = nullptr;
  // "Warning/Limit Scalars and Colors": the points of the current style's colour map, edited
  // in place (enabled only with a style).
  QGroupBox* ColorMapGroup = nullptr;
  TScalarColorPointStringGrid& PointGrid() const { return *pointGrid_; }
  // Open parameters.
  QCheckBox* DoOpenFormatting = nullptr;
  QDoubleSpinBox* OpenScalar = nullptr;
  QSpinBox* OpenBorderWidth = nullptr;
  QCheckBox* OpenUseBackground = nullptr;
  QRadioButton* OpenSymbolNone = nullptr;
  QRadioButton* OpenSymbolX = nullptr;
  // Pie chart parameters.
  QSpinBox* ShowValuePercent = nullptr;
  QRadioButton* NegNumFormat[4] = {};
  // Gauge parameters.
  QCheckBox* GaugeShowLabels = nullptr;
  QCheckBox* GaugeShowLabelUnits = nullptr;
  QSpinBox* GaugeDigits = nullptr;
  QSpinBox* OverhangTop = nullptr;
  QSpinBox* OverhangBottom = nullptr;
  QCheckBox* FixedRatio = nullptr;
  QDoubleSpinBox* Ratio = nullptr;
  QRadioButton* ShowValue[3] = {};
  QRadioButton* ValueType[2] = {};
  QCheckBox* UseAbsPercent = nullptr;
  QRadioButton* FillOption[2] = {};
  QCheckBox* IgnoreDeadband = nullptr;
  QCheckBox* OverrideLowWithZero = nullptr;
  QLabel* DeadbandNote = nullptr;

 private:
  void FillNames(const QString& selected);
  int CurrentPosition() const;
  void RestoreName();
  bool eventFilter(QObject* watched, QEvent* event) override;
  void BackgroundMethodChanged(int method);

  TKyFormGeneric& window_;
  std::unique_ptr<TScalarColorPointStringGrid> pointGrid_;
  TKyStringGridView* pointView_ = nullptr;
  TKyPieChartGaugeStyle* current_ = nullptr;
  // The last colour chosen for a specified background.
  std::int32_t specifiedBackground_ = 0xFFFFFF;
};

// Shows the style dialog modally on the style (none: no style is current); after OK the
// window repaints and Refresh runs (a style grid's refresh). True on OK.
bool ShowPieChartGaugeStyleDialog(QWidget* owner, TKyFormGeneric& window, TKyPieChartGaugeStyle* style,
                                  const std::function<void()>& refresh = {});

}  // namespace ky
