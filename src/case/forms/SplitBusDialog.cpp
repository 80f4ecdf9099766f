// The split bus dialog (see SplitBusDialog.h).
#include "case/forms/SplitBusDialog.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <optional>
#include <string>

#include "case/PowerSystem.h"
#include "case/tools/SplitBus.h"
#include "foundation/CaptionLookup.h"
#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"
#include "network/buses/Bus.h"
#include "ui/MessageSink.h"
#include "ui/forms/UpDownEdit.h"

namespace ky {

// Builds the dialog that splits a bus, checks what was entered and has CreateSplitBus make the new
// bus. The steps share existing_: the caller gives it, or it is looked up from the typed number,
// first when the edit is left, to propose a new number, and again in ValidateInput. OK runs those
// checks, closes the dialog, makes the bus and then asks the main window to refresh its displays.
// The new bus and the tie are read through the getters afterwards.
TfrmSplitBus::TfrmSplitBus(QWidget* owner, TPowerSystem& ownerCase, TBus* existing)
    : TRootDialogNonKyForm(owner), case_(ownerCase), existing_(existing), given_(existing != nullptr) {
  setWindowTitle("Split Bus");
  setModal(true);
  auto* existingBox = new QGroupBox("Existing Bus", this);
  auto* existingForm = new QFormLayout(existingBox);
  existingNumber_ = new QLineEdit(existingBox);
  existingName_ = new QLineEdit(existingBox);
  existingForm->addRow("Number", existingNumber_);
  existingForm->addRow("Name", existingName_);
  auto* newBox = new QGroupBox("New Bus", this);
  auto* newForm = new QFormLayout(newBox);
  newNumber_ = new TKyLongUpDownEdit(newBox);
  newNumber_->SetMinValue(0);
  newNumber_->SetMaxValue(2147483647);
  newName_ = new QLineEdit(newBox);
  newForm->addRow("Number", newNumber_);
  newForm->addRow("Name", newName_);
  insertTie_ = new QCheckBox("Insert bus tie between existing and new buses", this);
  normallyOpen_ = new QCheckBox("Normally open", this);
  // The tie box starts unticked and toggled fires only on a change, so the first state is set by
  // hand.
  normallyOpen_->setEnabled(false);
  connect(insertTie_, &QCheckBox::toggled, normallyOpen_, &QWidget::setEnabled);
  ok_ = new QPushButton("OK", this);
  auto* cancel = new QPushButton("Cancel", this);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(ok_);
  buttons->addWidget(cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(existingBox);
  layout->addWidget(newBox);
  layout->addWidget(insertTie_);
  layout->addWidget(normallyOpen_);
  layout->addLayout(buttons);
  connect(ok_, &QPushButton::clicked, this, &TfrmSplitBus::OK);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  // A typed existing number proposes the new number for it.
  connect(existingNumber_, &QLineEdit::editingFinished, this, [this] {
    if (given_) return;
    // Text that is no whole number, or that names no bus, leaves existing_, the name and the
    // proposed number as they were; the message for it waits for OK.
    const std::optional<int> number = WholeTextToInt(TrimBlankView(existingNumber_->text().toStdString()));
    if (TBus* bus = number ? case_.GetBusByNumber(*number) : nullptr) {
      existing_ = bus;
      existingName_->setText(QString::fromStdString(bus->GetName()));
      newNumber_->SetValue(ProposeSplitBusNumber(case_, existing_));
    }
  });
  RefreshFromBus();
}

// Writes into edits that must already exist, so the constructor calls it last. Without a bus both
// edits go blank and the proposal is made from null.
void TfrmSplitBus::RefreshFromBus() {
  existingNumber_->setText(existing_ ? QString::number(existing_->GetBusNum()) : QString());
  existingName_->setText(existing_ ? QString::fromStdString(existing_->GetName()) : QString());
  existingNumber_->setReadOnly(given_);
  existingName_->setReadOnly(given_);
  newNumber_->SetValue(ProposeSplitBusNumber(case_, existing_));
}

bool TfrmSplitBus::ValidateInput() {
  if (!given_) {
    // The copy is needed: the trimmed view points into a temporary string that ends with this
    // statement.
    const std::string text(TrimBlankView(existingNumber_->text().toStdString()));
    if (text.empty()) {
      KyMessageDlg(u"You must identify the bus to split.", KyDlgWarning, KyBtnOK, 0, KyResultOK, false);
      return false;
    }
    const std::optional<int> number = WholeTextToInt(text);
    // Looked up afresh because existing_ may still hold an earlier bus: if 5 was found and 99, the
    // number of no bus, is typed next, existing_ becomes null here and the check fails.
    existing_ = number ? case_.GetBusByNumber(*number) : nullptr;
    if (!existing_) {
      KyMessageDlg(u"You did not enter a valid identifier for the bus to split.", KyDlgWarning, KyBtnOK, 0,
                   KyResultOK, false);
      return false;
    }
  }
  const int number = newNumber_->Value();
  // Every number in use is refused, that of the bus being split included.
  if (case_.GetBusByNumber(number)) {
    KyMessageDlg(GetMsgText("SplitBus", "KYS_Msg_BusnumberalreadyexistsPleaseenteradifferentnumber:1") +
                     UTF8ToWide(std::to_string(number)) +
                     GetMsgText("SplitBus", "KYS_Msg_BusnumberalreadyexistsPleaseenteradifferentnumber:2"),
                 KyDlgWarning, KyBtnOK, 0, KyResultOK, false);
    return false;
  }
  return true;
}

void TfrmSplitBus::OK() {
  if (!ValidateInput()) return;
  accept();
  TSplitBusResult result;
  std::string error;
  // The dialog has already closed here, so a failure appears as a message of its own, and newBus_
  // and busTie_ are left unset.
  if (!CreateSplitBus(case_, existing_, newNumber_->Value(), newName_->text().trimmed().toStdString(),
                      insertTie_->isChecked(), normallyOpen_->isChecked(), result, error)) {
    KyMessageDlg(UTF8ToWide(error), KyDlgError, KyBtnOK, 0, KyResultOK, false);
    return;
  }
  newBus_ = result.NewBus;
  busTie_ = result.BusTie;
  SendMainWindowMessage(KyMsgRefreshAllDisplays, 0, 0);
}

}  // namespace ky
