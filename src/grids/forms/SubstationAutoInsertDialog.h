// "Auto Insertion of Substations": the first new substation number, the lowest nominal
// voltage searched and the largest X + C of a branch that joins two buses; OK gathers the
// buses without a substation into substations (case/tools/SubstationAutoInsert.h).
#pragma once

#include "ui/forms/RootDialogForm.h"

class QLineEdit;
class QPushButton;

namespace ky {

class TPowerSystem;

class TfrmAutoInsertionSubstations : public TRootDialogForm {
  Q_OBJECT
 public:
  TfrmAutoInsertionSubstations(QWidget* owner, TPowerSystem& ps);
  QLineEdit* StartNumberEdit() const { return start_; }
  QLineEdit* MinimumVoltageEdit() const { return minimumKV_; }
  QLineEdit* MaximumXPlusCEdit() const { return maximum_; }
  QPushButton* OKButton() const { return ok_; }
  // OK: refuses a field that holds no number, naming it; otherwise inserts and closes.
  bool TryInsert();
  // The buses the last insertion put into substations.
  int Assigned() const { return assigned_; }

 private:
  TPowerSystem& ps_;
  QLineEdit* start_ = nullptr;
  QLineEdit* minimumKV_ = nullptr;
  QLineEdit* maximum_ = nullptr;
  QPushButton* ok_ = nullptr;
  int assigned_ = 0;
};

}  // namespace ky
