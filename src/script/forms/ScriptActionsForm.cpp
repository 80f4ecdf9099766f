/*
 * Builds the command dialog in code and runs the text of its box through RunTypedScriptCommands.
 * SetRegistryKey loads the history, which FillCommands shows as the drop-down list; a run that
 * succeeds is added to the history and the list is filled again. After a failure the typed text
 * stays in the box and the result line shows the reason.
 */
#include "script/forms/ScriptActionsForm.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "case/PowerSystem.h"
#include "ui/LogSink.h"
#include "ui/forms/CaseHold.h"

namespace ky {

namespace {
// The main window hears that a script command ran (WM_USER + 190).
constexpr std::uint32_t kMsgScriptCommandRan = 1024 + 190;
}  // namespace

TfrmScriptActions::TfrmScriptActions(QWidget* owner) : TRootDialogNonKyForm(owner) {
  setWindowTitle(QStringLiteral("Script Command Execution Dialog"));
  // Its commands may open another case or a new one while it is up.
  MarkCaseHold(*this, TKyCaseHold::Free);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("Script command(s), each ended by \";\":"), this));
  cbCommand_ = new QComboBox(this);
  cbCommand_->setObjectName(QStringLiteral("cbCommand"));
  cbCommand_->setEditable(true);
  // Keeps Qt from adding the typed text on Enter, so the list shows only what history_ holds.
  cbCommand_->setInsertPolicy(QComboBox::NoInsert);
  cbCommand_->setMinimumWidth(420);
  layout->addWidget(cbCommand_);
  lblResult_ = new QLabel(this);
  lblResult_->setObjectName(QStringLiteral("lblResult"));
  lblResult_->setWordWrap(true);
  layout->addWidget(lblResult_);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  btnExecute_ = new QPushButton(QStringLiteral("Execute"), this);
  btnExecute_->setDefault(true);
  btnClose_ = new QPushButton(QStringLiteral("Close"), this);
  buttons->addWidget(btnExecute_);
  buttons->addWidget(btnClose_);
  layout->addLayout(buttons);
  connect(btnExecute_, &QPushButton::clicked, this, [this] { btnExecuteClick(); });
  connect(btnClose_, &QPushButton::clicked, this, &QDialog::close);
}

void TfrmScriptActions::SetRegistryKey(std::string_view key) {
  history_.Load(key);
  FillCommands();
}

// Clearing the box and adding items also change its edit text, so the typed text is saved first
// and put back last.
void TfrmScriptActions::FillCommands() {
  const QString typed = cbCommand_->currentText();
  cbCommand_->clear();
  for (const std::string& item : history_.Items()) cbCommand_->addItem(QString::fromStdString(item));
  cbCommand_->setEditText(typed);
}

void TfrmScriptActions::btnExecuteClick() {
  const std::string text = cbCommand_->currentText().trimmed().toStdString();
  if (text.empty()) return;
  std::string errorText;
  const bool ok = RunTypedScriptCommands(text, GetKyLogSink(), errorText);
  if (ok) {
    history_.Add(text);
    FillCommands();
    // Must follow FillCommands, which puts the text back.
    cbCommand_->setEditText(QString());
    lblResult_->setText(QStringLiteral("Done."));
  } else {
    lblResult_->setText(QString::fromStdString(errorText));
  }
  // Sent after a failed run too, but not for an empty box.
  SendMainWindowMessage(kMsgScriptCommandRan, 0, 0);
}

}  // namespace ky
