// The one-line text box with a prompt above it (InputStringBox of ui/MessageSink.h).
#pragma once

#include <optional>
#include <string>

#include "ui/forms/RootDialogNonKyForm.h"

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace ky {

class TInputStringBoxForm : public TRootDialogNonKyForm {
  Q_OBJECT

 public:
  explicit TInputStringBoxForm(QWidget* owner = nullptr);

  QPlainTextEdit* Prompt = nullptr;  // read-only, borderless, fills the form
  QWidget* panButtons = nullptr;     // 57 pixels at the bottom
  QLineEdit* EditBox = nullptr;
  QPushButton* BitBtn1 = nullptr;  // OK
  QPushButton* BitBtn2 = nullptr;  // Cancel

 protected:
  void showEvent(QShowEvent* event) override;
};

// Shows the box modally (owned by `owner`, else by the main window) with the caption, prompt
// and initial text. The edited text on OK, none on Cancel.
std::optional<std::string> RunInputStringBox(const QString& caption, const QString& prompt,
                                             const std::string& initialText,
                                             QWidget* owner = nullptr);

}  // namespace ky
