// "Confirm": asked when diagram objects to be cut or deleted stand for case records. The
// answers are the diagram's own (0 delete the records too, 1 delete the objects only, 2 the
// same and never ask again in this run); "Delete Object(s) Only" is the default button, so
// a stray Enter keeps the records.
#pragma once

#include <optional>

#include "ui/forms/RootDialogForm.h"

class QPushButton;

namespace ky {

class TConfirm2 : public TRootDialogForm {
 public:
  explicit TConfirm2(QWidget* owner);
  // The answer once the dialog ended with one of the three buttons; none for Cancel.
  std::optional<int> Answer() const { return answer_; }

  QPushButton* btnDeleteRecords = nullptr;
  QPushButton* btnObjectsOnly = nullptr;
  QPushButton* btnAlwaysObjectsOnly = nullptr;

 private:
  std::optional<int> answer_;
};

// Makes the dialog the diagram windows' question (none in automation, where nobody answers).
void InstallOnelineDeleteConfirmation();

}  // namespace ky
