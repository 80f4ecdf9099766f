// "Paste Format": which of the copied format attributes to apply to a diagram window's
// selection. One check box per group of format kinds, enabled and checked where the copied
// format holds a value; "Font" checks and unchecks the five font boxes together and shows
// a third state while they differ. OK pastes the chosen attributes onto the window's
// selection. The rules are TPasteFormatChoices' (oneline/FormatCopy.h).
#pragma once

#include <vector>

#include "oneline/FormatCopy.h"
#include "ui/forms/RootDialogNonKyForm.h"

class QCheckBox;
class QGroupBox;
class QPushButton;

namespace ky {

class TNWin;

class TfrmPasteFormat : public TRootDialogNonKyForm {
  Q_OBJECT

 public:
  // The boxes follow the program's copied format (none held: every box disabled).
  TfrmPasteFormat(QWidget* owner, TNWin* window);

  const TPasteFormatChoices& Choices() const { return choices_; }
  // The check box of a caption ("Font" for the master box); null when there is none.
  QCheckBox* Box(const QString& caption) const;

  QGroupBox* gbApply = nullptr;
  QCheckBox* cbFont = nullptr;
  QPushButton* btnSelectAll = nullptr;
  QPushButton* btnUnselectAll = nullptr;
  QPushButton* btnOK = nullptr;
  QPushButton* btnCancel = nullptr;

 private:
  // Shows the choices' states (the guard keeps the boxes' own signals out meanwhile).
  void ShowChoices();
  void OKClicked();

  TNWin* window_;
  TPasteFormatChoices choices_;
  std::vector<QCheckBox*> boxes_;
  bool updating_ = false;
};

}  // namespace ky
