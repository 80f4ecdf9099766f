// "Circuit Breaker Options": the breaker's branch (from bus, to bus, circuit), its status,
// and its look (pixel thickness, anchoring, orientation, shape, size); the orientation and
// the thickness are offered only for the shapes that use them.
#pragma once

#include "oneline/fieldoptions/BreakerOptions.h"
#include "ui/forms/RootDialogNonKyForm.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QSpinBox;

namespace ky {

class TCBDisplayOptions : public TRootDialogNonKyForm {
 public:
  explicit TCBDisplayOptions(QWidget* owner);
  void Fill(const TBreakerDialogValues& values);
  TBreakerDialogValues Values() const;
  // The enabling of orientation and thickness by the shape chosen.
  void shapeChange();

  QLineEdit* NearBusNum = nullptr;
  QLineEdit* FarBusNum = nullptr;
  QLineEdit* Circuit = nullptr;
  QGroupBox* LStatus = nullptr;
  QButtonGroup* Status = nullptr;
  QLabel* PixelLabel = nullptr;
  QSpinBox* PixelWidth = nullptr;
  QCheckBox* anchored = nullptr;
  QGroupBox* OrientationBox = nullptr;
  QButtonGroup* Orientation = nullptr;
  QComboBox* shape = nullptr;
  QDoubleSpinBox* size = nullptr;

 private:
  int defaultShape_ = 0;
};

// Opens the dialog on the breaker; true when OK wrote its values.
bool ShowBreakerOptionsDialog(TCBObject& breaker);

}  // namespace ky
