// The script command window ("Script Command Execution Dialog"): the user types script
// statements (or picks one of the recent ones) and runs them on the open case, whose log
// shows what happened. The owner gives it the settings key of its recent commands before it
// is shown. The work is the core's RunTypedScriptCommands (script/ScriptCommands.h).
#pragma once

#include <string>
#include <string_view>

#include "script/ScriptCommands.h"
#include "ui/forms/RootDialogNonKyForm.h"

class QComboBox;
class QLabel;
class QPushButton;

namespace ky {

class TfrmScriptActions : public TRootDialogNonKyForm {
  Q_OBJECT

 public:
  explicit TfrmScriptActions(QWidget* owner);

  // The settings key of the recent commands; the list is read from it.
  void SetRegistryKey(std::string_view key);

  QComboBox* cbCommand() const { return cbCommand_; }
  QPushButton* btnExecute() const { return btnExecute_; }
  QPushButton* btnClose() const { return btnClose_; }
  QLabel* lblResult() const { return lblResult_; }
  const TScriptCommandHistory& History() const { return history_; }

  // Runs the statements of the command box; a run that succeeded goes first in the recent
  // commands. The result line tells the outcome; the main window hears of the run.
  void btnExecuteClick();

 private:
  void FillCommands();

  TScriptCommandHistory history_;
  QComboBox* cbCommand_ = nullptr;
  QPushButton* btnExecute_ = nullptr;
  QPushButton* btnClose_ = nullptr;
  QLabel* lblResult_ = nullptr;
};

}  // namespace ky
