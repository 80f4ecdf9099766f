// "Format Multiple Objects": the look of every selected object of a diagram window at once,
// on five pages (Line/Fill, Levels/Layers, Display/Size, Font, Field). A control shows the
// value the members share and a white "mixed" look where they differ; OK applies what the
// user changed to every member that supports it, as one undo step. The values come from and
// go to oneline/options/FormatSelection.h.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "oneline/options/FormatSelection.h"
#include "ui/forms/RootDialogForm.h"

class QCheckBox;
class QDialog;
class QComboBox;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;
class QTabWidget;

namespace ky {

class TNWin;

class TFormatForm : public TRootDialogForm {
  Q_OBJECT

 public:
  // Opens on the page shown last in this run (the first page in a new run).
  TFormatForm(QWidget* owner, TNWin& window);

  // The edits as the controls stand now (set only where the user changed something).
  TFormatSelectionEdits Edits() const;
  // Applies the edits to the window's selection (one undo group); true when anything was set.
  bool Apply();
  const TFormatSelectionValues& Loaded() const { return loaded_; }
  static int LastPageShown();

  QTabWidget* Pages = nullptr;
  // Line/Fill
  QSpinBox* Thickness = nullptr;
  QLineEdit* LineColor = nullptr;
  QLineEdit* LineColor2 = nullptr;
  QComboBox* Dashed = nullptr;
  QCheckBox* UseBackgroundFill = nullptr;
  QLineEdit* FillColor = nullptr;
  // Levels/Layers
  QComboBox* StackLevel = nullptr;
  QComboBox* cblayers = nullptr;
  QDoubleSpinBox* LowZoom = nullptr;
  QDoubleSpinBox* HighZoom = nullptr;
  QCheckBox* chkNoPan = nullptr;
  QCheckBox* chkNoZoom = nullptr;
  // Display/Size
  QLineEdit* NumSelected = nullptr;
  QDoubleSpinBox* DisplaySize = nullptr;
  QDoubleSpinBox* DisplayWidth = nullptr;
  QComboBox* Orientation = nullptr;
  QComboBox* comboShape = nullptr;
  QCheckBox* Anchored = nullptr;
  QCheckBox* chkImmobile = nullptr;
  // Font
  QSpinBox* RotationAngle = nullptr;
  QLineEdit* FontName = nullptr;
  QListWidget* FontNames = nullptr;
  QLineEdit* FontSize = nullptr;
  QListWidget* FontSizes = nullptr;
  QGroupBox* Effects = nullptr;
  QCheckBox* Bold = nullptr;
  QCheckBox* Italic = nullptr;
  QCheckBox* Underline = nullptr;
  QCheckBox* Strikeout = nullptr;
  QLineEdit* FontColor = nullptr;
  QLabel* Preview = nullptr;
  QPushButton* MakeDefault = nullptr;
  // Field
  QSpinBox* TotalDigits = nullptr;
  QSpinBox* DecimalPlaces = nullptr;
  QLineEdit* Prefix = nullptr;
  QCheckBox* IncludeSuffixCB = nullptr;
  QGroupBox* ObjectField = nullptr;
  QComboBox* cbObjectType = nullptr;
  QComboBox* cbFieldType = nullptr;

  // The font boxes' checks on leaving them (public for the tests): a name not installed or
  // a size that is not a whole number puts the last valid text back; false then.
  bool CheckFontName();
  bool CheckFontSize();
  // Sets a colour box as a chosen colour does (marks it changed).
  void ChooseColour(QLineEdit* box, std::int32_t colour);
  // Adds a layer as "Add New..." does with the name typed.
  void AddLayer(const std::string& name);
  // Sets the default font of the window as "Make Default" does; false when a box is invalid.
  bool MakeFontDefault();

 private:
  void BuildLineFillPage();
  void BuildLevelsPage();
  void BuildDisplayPage();
  void BuildFontPage();
  void BuildFieldPage();
  void Load();
  void FillLayers(const std::string& select);
  void ObjectTypeChosen();
  void RefreshPreview();
  // The style bits of the checked effects (bold 1, italic 2, underline 4, strikeout 8).
  std::uint8_t CheckedStyles() const;
  // The mixed look of a number or text box, and back.
  static void SetMixed(QWidget* box, bool mixed);
  void ShowColour(QLineEdit* box, const TFormatShown<std::int32_t>& value);
  static std::int32_t ColourOf(const QLineEdit* box);
  // The number edits' modified state: a value set or typed by the user.
  void WatchNumber(QSpinBox* box, int startValue);
  void WatchNumber(QDoubleSpinBox* box, double startValue);

  TNWin& window_;
  TFormatSelectionValues loaded_;
  bool loading_ = false;
  // Controls without a modified state of their own.
  bool lineColorChanged_ = false, lineColor2Changed_ = false, lineStyleChanged_ = false, fillChanged_ = false,
       stackChanged_ = false, orientationChanged_ = false, shapeChanged_ = false, anchoredChanged_ = false,
       noPanChanged_ = false, noZoomChanged_ = false, immobileChanged_ = false, fontNameChanged_ = false,
       fontColorChanged_ = false, fontSizeChanged_ = false, layerChanged_ = false, prefixChanged_ = false,
       suffixChanged_ = false, fieldChanged_ = false;
  std::uint8_t styleClicked_ = 0;
  QString lastFontName_;
  QString lastFontSize_;
  std::int32_t lastFillColour_ = 0xFFFFFF;
};

// Shows the dialog for the window's selection, modally (through Run when given, else its own
// event loop), on the page of the index (-1: the page shown last); after OK the changes are
// applied. The window is repainted either way. True on OK.
bool ShowFormatMultipleObjects(TNWin& window, QWidget* owner, int pageIndex,
                               const std::function<int(QDialog&)>& run = {});

}  // namespace ky
