/*
 * Asks before a case holding a transient stability model is saved, and lets the user save it as it
 * is, bring back the power flow first, or cancel. KyConfirmTSCaseSave is the way in: it skips the
 * dialog when the solution's options need no confirmation, and otherwise turns the dialog's result
 * into permission to save plus a flag for a restored power flow. The choice of when to ask again
 * lives in the solution's options, is read when the dialog is built and is written back only by
 * the two save buttons.
 */
#include "stability/forms/TSSaveNagDialog.h"

#include <algorithm>

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "case/PowerSystem.h"
#include "dialogs/forms/ModalRunner.h"
#include "stability/records/TSSolution.h"

namespace ky {

TTSSaveNagDialog::TTSSaveNagDialog(QWidget* owner, TPowerSystem& ps) : TRootDialogForm(owner), ps_(ps) {
  setObjectName(QStringLiteral("TSSaveNagDialog"));
  setWindowTitle(QStringLiteral("Transient Stability Case Save Confirmation Dialog"));
  auto* layout = new QVBoxLayout(this);
  auto* main = new QWidget(this);
  main->setObjectName(QStringLiteral("panelMain"));
  auto* mainLayout = new QVBoxLayout(main);
  mainLayout->setContentsMargins(4, 4, 4, 4);
  auto* memo = new QPlainTextEdit(main);
  memo->setObjectName(QStringLiteral("TntMemo1"));
  memo->setReadOnly(true);
  memo->setFrameShape(QFrame::NoFrame);
  memo->setPlainText(QStringLiteral("The case you are attempting to save currently contains a transient \n"
                                    "stability model of the power system, not the standard power flow \n"
                                    "model.  Saving it will result in the loss of power flow information."));
  // The sizes follow the font: 64 letters m across, and the height of four lines plus 8 pixels for
  // a text of three lines.
  memo->setMinimumWidth(memo->fontMetrics().horizontalAdvance(QStringLiteral("m")) * 64);
  memo->setFixedHeight(memo->fontMetrics().lineSpacing() * 4 + 8);
  mainLayout->addWidget(memo);
  auto* box = new QGroupBox(QStringLiteral("When the Case has a Transient Stability Model Show This Dialog"), main);
  box->setObjectName(QStringLiteral("radioConfirm"));
  auto* boxLayout = new QVBoxLayout(box);
  confirm_ = new QButtonGroup(this);
  const char* items[] = {"Always", "On Save, but Not with Save As", "Never"};
  // The button ids are the stored option values, 0 for Always, 1 for On Save and 2 for Never, so
  // reordering the items would change the meaning of options already saved.
  for (int i = 0; i < 3; ++i) {
    auto* b = new QRadioButton(QString::fromLatin1(items[i]), box);
    confirm_->addButton(b, i);
    boxLayout->addWidget(b);
  }
  const TTSSolution& solution = ps_.TSSolution();
  // A stored value above 2 is read as 2, so 5 checks Never and does not leave the group without a
  // choice.
  if (QAbstractButton* b = confirm_->button(std::min<int>(solution.Options().SaveConfirmation, 2))) b->setChecked(true);
  mainLayout->addWidget(box);
  auto* note = new QLabel(QStringLiteral("This option can also be changed from the Transient Stability Options Page)"), main);
  note->setObjectName(QStringLiteral("TntLabel1"));
  mainLayout->addWidget(note);
  layout->addWidget(main, 1);

  auto* bottom = new QHBoxLayout;
  auto* saveTS = new QPushButton(QStringLiteral("Save Transient Stability Model"), this);
  saveTS->setObjectName(QStringLiteral("btnSaveTS"));
  saveTS->setAutoDefault(false);
  restoreAndSave_ = new QPushButton(QStringLiteral("First Restore Power Flow Model then Save"), this);
  restoreAndSave_->setObjectName(QStringLiteral("btnRestoreAndSave"));
  restoreAndSave_->setAutoDefault(false);
  const ITSPowerFlowHolder* holder = solution.PowerFlowHolder();
  // Needs both a holder and a power flow saved in it; otherwise there is nothing to go back to.
  restoreAndSave_->setEnabled(holder != nullptr && holder->HasSavedPowerFlow());
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
  cancel->setObjectName(QStringLiteral("btnCancel"));
  // With auto-default off on both save buttons, pressing Enter on opening cancels and does not
  // overwrite the case.
  cancel->setDefault(true);
  bottom->addWidget(saveTS);
  bottom->addWidget(restoreAndSave_);
  bottom->addStretch(1);
  bottom->addWidget(cancel);
  layout->addLayout(bottom);
  connect(saveTS, &QPushButton::clicked, this, &TTSSaveNagDialog::SaveTSClick);
  connect(restoreAndSave_, &QPushButton::clicked, this, &TTSSaveNagDialog::RestoreAndSaveClick);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Cancel never comes here, so it leaves the option as it was. The id is -1 when no button is
// checked, and the option is then kept too.
void TTSSaveNagDialog::StoreChoice() {
  if (const int id = confirm_->checkedId(); id >= 0)
    ps_.TSSolution().Options().SaveConfirmation = static_cast<std::uint8_t>(id);
}

void TTSSaveNagDialog::SaveTSClick() {
  StoreChoice();
  accept();
}

void TTSSaveNagDialog::RestoreAndSaveClick() {
  // The holder is looked up again at the click, not remembered from the constructor. The outcome
  // is kept in restored_ for the caller to read after the dialog closes.
  if (ITSPowerFlowHolder* holder = ps_.TSSolution().PowerFlowHolder(); holder != nullptr && holder->HasSavedPowerFlow())
    restored_ = holder->RestoreSavedPowerFlow();
  StoreChoice();
  accept();
}

bool KyConfirmTSCaseSave(QWidget* owner, TPowerSystem& ps, bool isSaveAs, bool& restored) {
  // Cleared first so that the caller gets a defined value on every path, including the early
  // return without a dialog and a cancel.
  restored = false;
  if (!ps.TSSolution().SaveNeedsConfirmation(isSaveAs)) return true;
  TTSSaveNagDialog dialog(owner, ps);
  // False means that the save must not go ahead; any way of closing the dialog other than
  // accepting it counts as a cancel.
  if (RunModalDialog(dialog) != QDialog::Accepted) return false;
  restored = dialog.PowerFlowRestored();
  return true;
}

}  // namespace ky
