// "Transient Stability Case Save Confirmation Dialog": asked before the case is saved while
// its power flow model holds values transferred from a transient-stability run (saving then
// stores the transient-stability state instead of the power flow solution). The user saves
// the transient-stability model, first restores the power flow model and then saves, or
// cancels; either save stores the dialog's choice of when to ask.
#pragma once

#include "ui/forms/RootDialogForm.h"

class QButtonGroup;
class QPushButton;

namespace ky {

class TPowerSystem;

class TTSSaveNagDialog : public TRootDialogForm {
  Q_OBJECT

 public:
  TTSSaveNagDialog(QWidget* owner, TPowerSystem& ps);
  // "Save Transient Stability Model".
  void SaveTSClick();
  // "First Restore Power Flow Model then Save".
  void RestoreAndSaveClick();
  bool PowerFlowRestored() const { return restored_; }
  QButtonGroup* Confirm() const { return confirm_; }
  QPushButton* RestoreAndSaveButton() const { return restoreAndSave_; }

 private:
  void StoreChoice();

  TPowerSystem& ps_;
  bool restored_ = false;
  QButtonGroup* confirm_ = nullptr;
  QPushButton* restoreAndSave_ = nullptr;
};

// Asked before the main window saves the case (IsSaveAs: a Save As): true when the save goes
// on. With Restored the power flow was put back first (the displays show it again).
bool KyConfirmTSCaseSave(QWidget* owner, TPowerSystem& ps, bool isSaveAs, bool& restored);

}  // namespace ky
