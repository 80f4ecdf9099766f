// The RAW file options dialog (see PTIRAWFileLoadOptions.h).
#include "formats/forms/PTIRAWFileLoadOptions.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "formats/pti/PTIRawFormat.h"
#include "ui/forms/UpDownEdit.h"

namespace ky {

namespace {

// Asks for the RAW file version and, for a read, for the star bus numbering and the handling of
// load transactions. The constructor builds the full read form; PrepareForSave and
// HideLoadTransactionChoice then trim it for a save or an append, and must run before the dialog
// is shown. The choosers registered by InstallPTIRawOptionsDialog run it modally and write to the
// caller's variables only after OK.
constexpr std::int32_t kStartNumber = 900000;
constexpr std::uint8_t kDetectedType = 2;
constexpr std::uint8_t kNewestType = 48;

}  // namespace

TfrmPTIRAWFileLoadOptions::TfrmPTIRAWFileLoadOptions(QWidget* owner) : TRootDialogNonKyForm(owner) {
  setWindowTitle("PTI RAW File Options");
  version_ = new QComboBox(this);
  auto* versionRow = new QFormLayout;
  versionRow->addRow("RAW File Version", version_);

  transactions_ = new QGroupBox("Creation of transactions for loads in a different area than their terminal bus", this);
  auto* transactionLayout = new QVBoxLayout(transactions_);
  const char* const items[] = {"Let the software estimate what is best",
                               "Create MW transactions : replicates the option (AREA INT CODE = 1 FOR LINES ONLY)",
                               "Do not create : replicates the option (AREA INT CODE = 2 FOR LINES AND LOADS)"};
  // The position of an item is the value GetLoadTransactionOption returns, so reordering the texts
  // would change their meaning.
  for (int k = 0; k < 3; ++k) {
    transactionItems_[k] = new QRadioButton(QString::fromUtf8(items[k]), transactions_);
    transactionLayout->addWidget(transactionItems_[k]);
  }
  transactionItems_[0]->setChecked(true);

  starBus_ = new QGroupBox("Three-Winding Transformer Star Bus Numbering", this);
  nearPrimary_ = new QRadioButton("Use numbers near primary bus number", starBus_);
  startAt_ = new QRadioButton("Start numbering at", starBus_);
  aboveMax_ = new QRadioButton("Start numbering above the maximum bus number", starBus_);
  startNumber_ = new TKyLongUpDownEdit(starBus_);
  startNumber_->SetMinValue(0);
  startNumber_->SetMaxValue(0);
  startNumber_->SetIncrement(1000);
  startNumber_->SetValue(kStartNumber);
  nearPrimary_->setChecked(true);
  auto* starLayout = new QVBoxLayout(starBus_);
  starLayout->addWidget(nearPrimary_);
  auto* startRow = new QHBoxLayout;
  startRow->addWidget(startAt_);
  startRow->addWidget(startNumber_);
  starLayout->addLayout(startRow);
  starLayout->addWidget(aboveMax_);
  // Moving the selection toggles two buttons and runs the handler twice, which does no harm
  // because it only reads the current state.
  for (QRadioButton* button : {nearPrimary_, startAt_, aboveMax_})
    connect(button, &QRadioButton::toggled, this, [this] { UpdateStartNumberEdit(); });
  // The default button was checked before the signals were connected, so the number edit is
  // disabled here by hand.
  UpdateStartNumberEdit();

  auto* buttons =
      new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help, this);
  ok_ = buttons->button(QDialogButtonBox::Ok);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(versionRow);
  layout->addWidget(transactions_);
  layout->addWidget(starBus_);
  layout->addWidget(buttons);
  FillVersions(false, kDetectedType);
  CompleteCreation();
}

// Clears first because a save form is filled twice, by the constructor and again by
// PrepareForSave. If no choice has the selected type, the combo box stays on its first entry,
// which Qt makes current when it is added to an empty box.
void TfrmPTIRAWFileLoadOptions::FillVersions(bool forSave, std::uint8_t selected) {
  version_->clear();
  for (const TRawFileTypeChoice& choice : RawFileTypeChoices(forSave)) {
    version_->addItem(QString::fromStdString(choice.Name));
    if (choice.FileType == selected) version_->setCurrentIndex(version_->count() - 1);
  }
}

void TfrmPTIRAWFileLoadOptions::UpdateStartNumberEdit() { startNumber_->SetEnabled(startAt_->isChecked()); }

void TfrmPTIRAWFileLoadOptions::PrepareForSave() {
  transactions_->hide();
  starBus_->hide();
  FillVersions(true, kNewestType);
  adjustSize();
}

void TfrmPTIRAWFileLoadOptions::HideLoadTransactionChoice() {
  transactions_->hide();
  adjustSize();
}

std::uint8_t TfrmPTIRAWFileLoadOptions::GetFileType() const {
  // Goes by the entry's text and not its index, so the differing lists for read and save need no
  // index table.
  return RawFileTypeOfChoice(version_->currentText().toStdString());
}

// Returns 0 for numbers near the primary bus, 1 for above the maximum and 2 for a given start. The
// start number is set in every mode and is at least 1: an entry of 0 becomes 1, while 900000
// stays.
int TfrmPTIRAWFileLoadOptions::GetStarBusNumbering(std::int32_t& startNumber) const {
  startNumber = startNumber_->Value();
  if (startNumber <= 0) startNumber = 1;
  if (startAt_->isChecked()) return 2;
  return aboveMax_->isChecked() ? 1 : 0;
}

int TfrmPTIRAWFileLoadOptions::GetLoadTransactionOption() const {
  for (int k = 0; k < 3; ++k)
    if (transactionItems_[k]->isChecked()) return k;
  return 0;
}

bool TfrmPTIRAWFileLoadOptions::ChooseReadOptions(QWidget* owner, bool append, std::uint8_t& fileType,
                                                  TRawReadOptions& options) {
  TfrmPTIRAWFileLoadOptions dialog(owner);
  if (append) dialog.HideLoadTransactionChoice();
  if (dialog.exec() != QDialog::Accepted) return false;
  fileType = dialog.GetFileType();
  std::int32_t start = 1;
  // Has to come before the next line, as this call also fills start.
  options.StarNumberingMode = dialog.GetStarBusNumbering(start);
  options.StarStartNumber = start;
  // An append hides the group, whose selection would still read 0, so the value of the third item,
  // "Do not create", is passed outright.
  options.LoadTransactionOption = append ? 2 : dialog.GetLoadTransactionOption();
  return true;
}

bool TfrmPTIRAWFileLoadOptions::ChooseSaveType(QWidget* owner, std::uint8_t& fileType) {
  TfrmPTIRAWFileLoadOptions dialog(owner);
  dialog.PrepareForSave();
  if (dialog.exec() != QDialog::Accepted) return false;
  fileType = dialog.GetFileType();
  return true;
}

void InstallPTIRawOptionsDialog(QWidget* owner) {
  // Both choosers hold this guarded pointer, which reads as null once the window is gone.
  const QPointer<QWidget> window(owner);
  SetRawSaveChooser([window](std::uint8_t& fileType) {
    return TfrmPTIRAWFileLoadOptions::ChooseSaveType(window.data(), fileType);
  });
  SetRawOptionsChooser([window](bool append, std::uint8_t& fileType, TRawReadOptions& options) {
    return TfrmPTIRAWFileLoadOptions::ChooseReadOptions(window.data(), append, fileType, options);
  });
}

}  // namespace ky
