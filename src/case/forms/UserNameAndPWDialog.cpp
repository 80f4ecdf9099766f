// The identification dialog (see UserNameAndPWDialog.h).
#include "case/forms/UserNameAndPWDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "foundation/CaptionLookup.h"
#include "ui/MessageSink.h"

namespace ky {

namespace {

// Asks for a user name and password, or edits the names, password and limit date of a case, in one
// dialog whose mode decides which widgets exist. Widgets of the setting form stay null in the
// entering form, so shared methods test them first. When editing, FillFrom loads the record,
// CheckEntries guards OK and CopyTo writes back after acceptance. The two changed flags tell a
// typed password from the placeholder shown for a stored one, and decide whether the password is
// checked and written at all.
constexpr const char* kUserNameAndPWDialogUnit = "UserNameAndPWDlg";

QString SizeText(int minimum, int maximum) { return QString("(%1-%2 characters)").arg(minimum).arg(maximum); }

// Days since 30 December 1899, the calendar of case dates.
QDate DateOf(TDateTime value) { return QDate(1899, 12, 30).addDays(static_cast<qint64>(std::floor(value))); }
// Inverse of DateOf for whole days: 1 January 1900 gives 2. A time of day is lost on the round
// trip, as 2.75 is floored to 2 and comes back as 2.0.
TDateTime DateTimeOf(const QDate& date) { return static_cast<TDateTime>(QDate(1899, 12, 30).daysTo(date)); }

void Warn(const std::u16string& text) { KyMessageDlg(text, KyDlgWarning, KyBtnOK, 0, KyResultOK, false); }

}  // namespace

TfrmUserNameAndPW::TfrmUserNameAndPW(QWidget* owner, TMode mode) : TRootDialogForm(owner), mode_(mode) {
  const bool setting = mode == TMode::Setting;
  setWindowTitle(setting ? "Set User Identification" : "Enter Identification");
  setModal(true);
  auto* form = new QFormLayout;
  name_ = new QComboBox(this);
  name_->setEditable(true);
  // Pressing Enter in the box must not add an item by itself: names_ is the list that counts, and
  // the items are rebuilt from it.
  name_->setInsertPolicy(QComboBox::NoInsert);
  auto* nameRow = new QHBoxLayout;
  nameRow->addWidget(name_, 1);
  nameRow->addWidget(new QLabel(SizeText(KyIdentificationNameMin, KyIdentificationNameMax), this));
  if (setting) {
    add_ = new QPushButton("Add", this);
    delete_ = new QPushButton("Delete", this);
    nameRow->addWidget(add_);
    nameRow->addWidget(delete_);
  }
  form->addRow("User name:", nameRow);
  password_ = new QLineEdit(this);
  password_->setEchoMode(QLineEdit::Password);
  auto* passwordRow = new QHBoxLayout;
  passwordRow->addWidget(password_, 1);
  passwordRow->addWidget(new QLabel(SizeText(KyIdentificationPasswordMin, KyIdentificationPasswordMax), this));
  form->addRow("Password:", passwordRow);
  password_->installEventFilter(this);
  // textEdited fires for the user's typing but not for setText, so the placeholder written by
  // FillFrom does not count as a change.
  connect(password_, &QLineEdit::textEdited, this, [this] { passwordChanged_ = true; });
  if (setting) {
    confirm_ = new QLineEdit(this);
    confirm_->setEchoMode(QLineEdit::Password);
    form->addRow("Confirm Password:", confirm_);
    confirm_->installEventFilter(this);
    connect(confirm_, &QLineEdit::textEdited, this, [this] { confirmChanged_ = true; });
    remove_ = new QPushButton("Remove", this);
    clearAll_ = new QPushButton("Clear All", this);
    auto* removeRow = new QHBoxLayout;
    removeRow->addWidget(remove_);
    removeRow->addWidget(clearAll_);
    form->addRow(removeRow);
    date_ = new QDateEdit(QDate::currentDate(), this);
    date_->setCalendarPopup(true);
    useDate_ = new QCheckBox("Use Valid Limit Date", this);
    auto* dateRow = new QHBoxLayout;
    dateRow->addWidget(date_);
    dateRow->addWidget(useDate_);
    form->addRow("Valid limit date:", dateRow);
    connect(add_, &QPushButton::clicked, this, [this] {
      const std::string name = name_->currentText().toStdString();
      if (std::find(names_.begin(), names_.end(), name) == names_.end()) names_.push_back(name);
      RefillNames();
      name_->setCurrentText(QString::fromStdString(name));
    });
    // A name that is not in the list removes nothing. The first remaining name then becomes
    // current, or none (-1) when the list is empty.
    connect(delete_, &QPushButton::clicked, this, [this] {
      std::erase(names_, name_->currentText().toStdString());
      RefillNames();
      name_->setCurrentIndex(names_.empty() ? -1 : 0);
      UpdateNameButtons();
    });
    connect(name_, &QComboBox::currentTextChanged, this, [this] { UpdateNameButtons(); });
    connect(remove_, &QPushButton::clicked, this, &TfrmUserNameAndPW::ClearPasswords);
    // Empties the dialog only; the record keeps its names and password until CopyTo runs after OK.
    connect(clearAll_, &QPushButton::clicked, this, [this] {
      ClearPasswords();
      names_.clear();
      RefillNames();
      name_->setCurrentText(QString());
    });
    // A new case has no password: both edits count as changed.
    passwordChanged_ = confirmChanged_ = true;
    UpdateNameButtons();
  }
  ok_ = new QPushButton("OK", this);
  auto* cancel = new QPushButton("Cancel", this);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(ok_);
  buttons->addWidget(cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addLayout(buttons);
  connect(ok_, &QPushButton::clicked, this, [this] {
    if (CheckEntries()) accept();
  });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

TfrmUserNameAndPW::~TfrmUserNameAndPW() {
  // Nothing typed stays in memory the widgets own.
  password_->clear();
  if (confirm_) confirm_->clear();
  Sha1ClearDigest(storedDigest_);
}

// Empties a password edit whenever it gets the focus, so nobody types into the placeholder. The
// focus alone marks it changed: entering just the password edit leaves it empty beside the 90
// asterisks of the confirmation, and CheckEntries then reports a mismatch. The event is passed on
// so that the edit still handles its focus.
bool TfrmUserNameAndPW::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusIn && (watched == password_ || watched == confirm_)) {
    auto* edit = static_cast<QLineEdit*>(watched);
    edit->clear();
    (edit == password_ ? passwordChanged_ : confirmChanged_) = true;
  }
  return TRootDialogForm::eventFilter(watched, event);
}

// Rebuilds the items from names_ and keeps the text in the box, which clear() would wipe. Signals
// are blocked so that the passing texts do not reach UpdateNameButtons; a caller wanting another
// text sets it afterwards.
void TfrmUserNameAndPW::RefillNames() {
  const QSignalBlocker block(name_);
  const QString text = name_->currentText();
  name_->clear();
  for (const std::string& n : names_) name_->addItem(QString::fromStdString(n));
  name_->setCurrentText(text);
}

void TfrmUserNameAndPW::UpdateNameButtons() {
  if (!add_) return;
  const auto length = name_->currentText().size();
  const bool valid = length >= KyIdentificationNameMin && length <= KyIdentificationNameMax;
  add_->setEnabled(valid);
  delete_->setEnabled(valid);
}

void TfrmUserNameAndPW::ClearPasswords() {
  password_->clear();
  if (confirm_) confirm_->clear();
  // Marked as changed so that OK stores the empty password instead of keeping the old one.
  passwordChanged_ = confirmChanged_ = true;
}

void TfrmUserNameAndPW::FillFrom(const TUserNameAndPW& record) {
  names_ = record.UserNames();
  RefillNames();
  name_->setCurrentText(QString::fromStdString(record.GetUserName()));
  storedDigest_ = record.GetDigest();
  if (record.HasNoPassword()) {
    ClearPasswords();
  } else {
    // A placeholder stands for the stored password; it is never turned into a digest.
    password_->setText(QString(90, QChar('*')));
    if (confirm_) confirm_->setText(QString(90, QChar('*')));
    passwordChanged_ = confirmChanged_ = false;
  }
  if (date_) date_->setDate(DateOf(record.GetValidUntil()));
  if (useDate_) useDate_->setChecked(record.GetUseValidUntil());
  UpdateNameButtons();
}

// Stops at the first failed check, so one message is shown at a time. The entering form has no
// confirmation or date and skips those checks.
bool TfrmUserNameAndPW::CheckEntries() {
  const bool changed = passwordChanged_ || confirmChanged_;
  if (confirm_ && changed && password_->text() != confirm_->text()) {
    Warn(GetMsgText(kUserNameAndPWDialogUnit, "KYS_Msg_PasswordDoesNotMatch"));
    return false;
  }
  const auto length = password_->text().size();
  const bool passwordEmpty = length == 0;
  // Only a changed password is measured: the 90 asterisks of an untouched one would fail the
  // limit. An empty one passes and means no password.
  if (changed && !passwordEmpty && (length < KyIdentificationPasswordMin || length > KyIdentificationPasswordMax)) {
    Warn(GetMsgText(kUserNameAndPWDialogUnit, "KYS_Msg_PasswordHasToBeCharactersLong:1") + u"4-64" +
         GetMsgText(kUserNameAndPWDialogUnit, "KYS_Msg_PasswordHasToBeCharactersLong:2"));
    return false;
  }
  const auto nameLength = name_->currentText().size();
  // An empty name passes if names are listed, or if no new password was typed. With an empty list,
  // a typed password therefore needs a name. A non-empty name outside the limits fails in every
  // case.
  const bool nameOk = (nameLength >= KyIdentificationNameMin && nameLength <= KyIdentificationNameMax) ||
                      (nameLength == 0 && !names_.empty()) || (nameLength == 0 && (passwordEmpty || !changed));
  if (!nameOk) {
    Warn(GetMsgText(kUserNameAndPWDialogUnit, "KYS_Msg_UserNameHasToBeCharactersLong:1") + u"4-32" +
         GetMsgText(kUserNameAndPWDialogUnit, "KYS_Msg_UserNameHasToBeCharactersLong:2"));
    return false;
  }
  // Today still passes. With the box unticked a past date is accepted, and CopyTo stores it all
  // the same.
  if (date_ && useDate_->isChecked() && date_->date() < QDate::currentDate()) {
    Warn(GetMsgText(kUserNameAndPWDialogUnit, "KYS_Msg_ValidLimitDateHasToBe"));
    return false;
  }
  return true;
}

TSha1Digest TfrmUserNameAndPW::DigestOfPassword() const {
  // One byte per character, as the case file has always stored it.
  QByteArray bytes = password_->text().toLatin1();
  // The digest depends on the encoding: "é" is one byte in Latin-1 but two in UTF-8, so another
  // conversion would no longer match stored digests. The view points into bytes, which may be
  // overwritten only after hashing.
  const TSha1Digest digest = Sha1OfString(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
  bytes.fill('\0');
  return digest;
}

void TfrmUserNameAndPW::CopyTo(TUserNameAndPW& record) const {
  std::vector<std::string> names = names_;
  const std::string typed = name_->currentText().toStdString();
  if (!typed.empty() && std::find(names.begin(), names.end(), typed) == names.end()) names.push_back(typed);
  record.SetUserNames(std::move(names));
  // An empty box leaves the record's current user name alone; a typed one is already in the list
  // set above.
  if (!typed.empty()) record.SetUserName(typed);
  // An untouched password is skipped, which keeps the record's digest and keeps the placeholder
  // from being stored as a password.
  if (passwordChanged_ || confirmChanged_) {
    // One byte per character, as the case file has always stored it; an empty password
    // clears the digest.
    QByteArray bytes = password_->text().toLatin1();
    record.SetPassword(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    bytes.fill('\0');
  }
  if (date_) record.SetValidUntil(DateTimeOf(date_->date()));
  if (useDate_) record.SetUseValidUntil(useDate_->isChecked());
}

std::string TfrmUserNameAndPW::EnteredName() const { return name_->currentText().toStdString(); }

TSha1Digest TfrmUserNameAndPW::EnteredDigest() const { return DigestOfPassword(); }

// On Cancel it answers false and leaves name and digest untouched. Both are taken before the
// dialog goes out of scope, as its destructor clears the edits.
bool TIdentificationPromptDialogs::AskForIdentification(std::string& name, TSha1Digest& digest) {
  TfrmUserNameAndPW dialog(owner_, TfrmUserNameAndPW::TMode::Entering);
  if (dialog.exec() != QDialog::Accepted) return false;
  name = dialog.EnteredName();
  digest = dialog.EnteredDigest();
  return true;
}

// The record is written only after OK, so Cancel leaves it as it was.
bool TIdentificationPromptDialogs::EditCaseIdentification(TUserNameAndPW& record) {
  TfrmUserNameAndPW dialog(owner_, TfrmUserNameAndPW::TMode::Setting);
  dialog.FillFrom(record);
  if (dialog.exec() != QDialog::Accepted) return false;
  dialog.CopyTo(record);
  return true;
}

}  // namespace ky
