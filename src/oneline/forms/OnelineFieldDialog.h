// "One-line Display Field Options": prefix, total digits, decimals, rotation, the present
// value and the kind of window value a oneline field shows. The oneline field fills and reads it.
#pragma once

#include "oneline/fields/RecordField.h"
#include "ui/forms/RootDialogNonKyForm.h"

class QButtonGroup;
class QLineEdit;
class QSpinBox;

namespace ky {

class TOnelineDisplayFieldsDlg : public TRootDialogNonKyForm {
 public:
  explicit TOnelineDisplayFieldsDlg(QWidget* owner);
  void Fill(const TOnelineFieldDialogValues& values);
  TOnelineFieldDialogValues Values() const;

  QLineEdit* fFieldPrefix = nullptr;
  QLineEdit* Width = nullptr;
  QLineEdit* digits = nullptr;
  QSpinBox* seRotationAngle = nullptr;
  QLineEdit* FieldValue = nullptr;
  QButtonGroup* AnalogType = nullptr;
};

// Installs the dialog as the oneline fields' dialog (start-up of the front end).
void InstallOnelineFieldDialog();

}  // namespace ky
