// The memo of one case element: shown read-only until "Allow edit of the memo" is checked;
// OK gives the text back only when the user changed it.
#pragma once

#include <string>

#include "ui/forms/RootDialogNonKyForm.h"

class QCheckBox;
class QPlainTextEdit;

namespace ky {

class TMemoDialog : public TRootDialogNonKyForm {
 public:
  // The memo's line breaks (CR LF) are shown as lines.
  TMemoDialog(QWidget* owner, const std::string& memo);
  // Replaces the text with the memo's contents (line breaks as CR LF) only when the user
  // modified them; otherwise the text stays as it was.
  void GetMemo(std::string& text) const;

  QPlainTextEdit* Memo1 = nullptr;
  QCheckBox* cbAllowEdit = nullptr;

 private:
  void ApplyEditState();
};

}  // namespace ky
