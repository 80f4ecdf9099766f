// "GIS Shapefile Data Dialog": reads a shapefile with its attribute table, lets the user
// shift, scale and project its coordinates, name and format its shapes, and transfers them
// to the diagram as background objects on a chosen layer, or saves them as a new shapefile.
#pragma once

#include <memory>
#include <string>

#include <QDialog>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLineEdit;
class QRadioButton;
class QSpinBox;
class QTabWidget;

namespace ky {

class TNWin;
class TShapeFileObject;

class TGISDataDialog : public QDialog {
  Q_OBJECT

 public:
  TGISDataDialog(QWidget* owner, TNWin& window);
  ~TGISDataDialog() override;

  // Reads the file (false with the reason shown); its table is the window's table of the
  // .dbf name.
  bool ReadShapefile(const std::string& fileName);
  // Draws the included shapes on the chosen layer, then clears as "After the Transfer
  // Clear" says; answers the number of display objects made.
  int Transfer();
  void RefreshDisplay();
  TShapeFileObject& ShapeFile() { return *file_; }

  QTabWidget* Pages = nullptr;
  QLineEdit* NumberOfShapes = nullptr;
  QLineEdit* MinX = nullptr;
  QLineEdit* MaxX = nullptr;
  QLineEdit* MinY = nullptr;
  QLineEdit* MaxY = nullptr;
  QButtonGroup* AfterTransfer = nullptr;
  QDoubleSpinBox* ShiftX = nullptr;
  QDoubleSpinBox* ShiftY = nullptr;
  QDoubleSpinBox* ScaleX = nullptr;
  QDoubleSpinBox* ScaleY = nullptr;
  QRadioButton* SimpleConic = nullptr;
  QRadioButton* Mercator = nullptr;
  QLineEdit* Prefix = nullptr;
  QComboBox* IDAttribute = nullptr;
  QLineEdit* Suffix = nullptr;
  QSpinBox* Thickness = nullptr;
  QDoubleSpinBox* PointSize = nullptr;
  QCheckBox* Immobile = nullptr;
  QButtonGroup* StackLevel = nullptr;
  QComboBox* Layer = nullptr;
  QCheckBox* UseFillColor = nullptr;
  QLineEdit* LineColor = nullptr;
  QLineEdit* FillColor = nullptr;
  QCheckBox* LinkSupplemental = nullptr;
  QComboBox* SupplementalClassification = nullptr;
  QComboBox* SupplementalAttribute = nullptr;
  QComboBox* ShapeAttribute = nullptr;
  QLineEdit* MinAttribute = nullptr;
  QLineEdit* MaxAttribute = nullptr;
  QLineEdit* AvgAttribute = nullptr;
  QComboBox* ColorKey = nullptr;
  QCheckBox* ChangeBorderColor = nullptr;
  QCheckBox* ChangeFillColor = nullptr;

  // The chosen attribute's numeric range with 3 decimals ("Nonnumeric" for a field that is
  // not numeric; empty without such a field).
  void UpdateAttributeRange();
  // Colours the shapes from the chosen attribute through the chosen colour map (asked first
  // when Ask); false when either is missing or the user declined.
  bool ColorByAttribute(bool ask);
  // Finds or makes the supplemental classification and chooses it; false for a blank name.
  bool NewClassification(const std::string& name);

 private:
  void ApplyDefaults();
  void StoreIdentification();
  void FillLayerCombo();
  void FillClassificationCombo();
  // The colour maps that work on actual values.
  void FillColorKeyCombo();
  // Said when the user changes a projection objects were placed with.
  void WarnOnUsedProjection();

  TNWin& window_;
  std::unique_ptr<TShapeFileObject> file_;
  std::string lastFile_;
  std::uint32_t lineColour_ = 0;
  std::uint32_t fillColour_ = 0;
};

}  // namespace ky
