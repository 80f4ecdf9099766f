// How an object dialog shows the dialogs it opens (a calculator, a control options
// dialog ...): modally by default. Tests install a runner that drives the opened dialog by
// its controls and answers its result, so no window waits for a user.
#pragma once

#include <QDialog>

#include <functional>

#include "ui/forms/CaseHold.h"

namespace ky {

using TModalRunner = std::function<int(QDialog&)>;

// Shows the dialog through the installed runner (QDialog::exec without one).
int RunModalDialog(QDialog& dialog);
// Installs a runner (empty: exec) and answers the one before.
TModalRunner SetModalRunner(TModalRunner runner);

// Shows a dialog that works on records of the case: marked as holding it (ui/forms/CaseHold.h)
// while it is up, through RunModalDialog.
int RunCaseDialog(QDialog& dialog);
// The same shown with QDialog::exec, whatever runner is installed.
int ExecCaseDialog(QDialog& dialog);

}  // namespace ky
