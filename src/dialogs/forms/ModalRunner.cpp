/*
 * Hands a dialog to the installed runner, or to QDialog::exec when there is none; the case
 * variants mark the dialog first.
 */
#include "dialogs/forms/ModalRunner.h"

#include <utility>

namespace ky {

namespace {
TModalRunner& Runner() {
  // Built at first use, so a runner can be installed at any time.
  static TModalRunner runner;
  return runner;
}
}  // namespace

int RunModalDialog(QDialog& dialog) { return Runner() ? Runner()(dialog) : dialog.exec(); }

TModalRunner SetModalRunner(TModalRunner runner) { return std::exchange(Runner(), std::move(runner)); }

int RunCaseDialog(QDialog& dialog) {
  MarkCaseHold(dialog, TKyCaseHold::Holds);
  return RunModalDialog(dialog);
}

int ExecCaseDialog(QDialog& dialog) {
  MarkCaseHold(dialog, TKyCaseHold::Holds);
  return dialog.exec();
}

}  // namespace ky
