// The dialog "Save YBus or Power Flow Jacobian": the Y-bus as a MATLAB script (with or
// without the bus voltages) and the power flow Jacobian as a MATLAB script or a list for
// MATLAB's ASCII load, rectangular, polar or the DC B matrix, with an optional table of the
// buses and their Jacobian rows. The file names start from the case's and go back to it when
// the dialog closes. Opened for another admittance matrix of the case's buses (a fault
// sequence matrix), it saves only that matrix, without voltages.
#pragma once

#include "ui/forms/RootDialogForm.h"

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;

namespace ky {

class TPowerSystem;
class TYBus;

class TSaveYBS : public TRootDialogForm {
  Q_OBJECT

 public:
  // Rows: the matrix to save instead of the case's Y-bus (null: the case's own, built when
  // missing, and the case's Jacobian structure built when empty).
  TSaveYBS(QWidget* owner, const TYBus* rows, TPowerSystem& ps);

  QLineEdit* YBusName() const { return yBusName_; }
  QLineEdit* JacName() const { return jacName_; }
  QLineEdit* JacID() const { return jacID_; }
  QCheckBox* IncludeVoltage() const { return includeVoltage_; }
  QButtonGroup* FileType() const { return fileType_; }
  QButtonGroup* JacobianForm() const { return jacobianForm_; }
  QGroupBox* JacobianGroup() const { return jacobianGroup_; }
  QPushButton* SaveYBusButton() const { return saveYBus_; }
  QPushButton* SaveJacobianButton() const { return saveJacobian_; }

  // The two saves; a file error is shown and answered false.
  bool SaveYBusClick();
  bool SaveJacobianClick();
  // The Jacobian file name follows the file type.
  void FileTypeClick();
  // The names go back to the case.
  void StoreFileNames();

 protected:
  void done(int result) override;

 private:
  void Browse(QLineEdit* edit, bool textFilter);

  TPowerSystem& case_;
  const TYBus* rows_;
  QLineEdit* yBusName_;
  QLineEdit* jacName_;
  QLineEdit* jacID_;
  QCheckBox* includeVoltage_;
  QButtonGroup* fileType_;
  QButtonGroup* jacobianForm_;
  QGroupBox* jacobianGroup_;
  QPushButton* saveYBus_;
  QPushButton* saveJacobian_;
};

// Opens the dialog modally.
void ShowSaveYBusDialog(QWidget* owner, TPowerSystem& ps, const TYBus* rows = nullptr);

}  // namespace ky
