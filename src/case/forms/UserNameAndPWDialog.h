// The "Identification" dialog of a case: in its setting form the user names, the password
// (typed twice) and the valid-until date of the case; in its entering form one name and the
// password asked before a protected case opens. The typed password never leaves the dialog:
// callers get its SHA-1 digest, and the edits are cleared when the dialog closes.
// TIdentificationPromptDialogs is the identification prompt (case/CaseIdentification.h)
// the front end installs.
#pragma once

#include <string>
#include <vector>

#include "case/CaseIdentification.h"
#include "ui/forms/RootDialogForm.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

namespace ky {

class TfrmUserNameAndPW : public TRootDialogForm {
  Q_OBJECT

 public:
  enum class TMode { Setting, Entering };

  TfrmUserNameAndPW(QWidget* owner, TMode mode);
  ~TfrmUserNameAndPW() override;

  // Setting form: the record's names (the current one chosen), its date and flag; with a
  // password both edits show a placeholder and count as unchanged.
  void FillFrom(const TUserNameAndPW& record);
  // The OK checks; a failed one shows its message and answers false.
  bool CheckEntries();
  // Setting form, after OK: names, digest (when a password edit was changed), date and
  // flag into the record; a typed name is added and becomes the current user name.
  void CopyTo(TUserNameAndPW& record) const;
  // Entering form, after OK.
  std::string EnteredName() const;
  TSha1Digest EnteredDigest() const;

  QComboBox* NameBox() const { return name_; }
  QPushButton* AddButton() const { return add_; }
  QPushButton* DeleteButton() const { return delete_; }
  QLineEdit* Password() const { return password_; }
  QLineEdit* Confirmation() const { return confirm_; }
  QPushButton* RemoveButton() const { return remove_; }
  QPushButton* ClearAllButton() const { return clearAll_; }
  QDateEdit* ValidUntil() const { return date_; }
  QCheckBox* UseValidUntil() const { return useDate_; }
  QPushButton* OKButton() const { return ok_; }
  const std::vector<std::string>& Names() const { return names_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void RefillNames();
  void UpdateNameButtons();
  void ClearPasswords();
  TSha1Digest DigestOfPassword() const;

  TMode mode_;
  std::vector<std::string> names_;
  TSha1Digest storedDigest_{};
  bool passwordChanged_ = false;
  bool confirmChanged_ = false;
  QComboBox* name_;
  QPushButton* add_ = nullptr;
  QPushButton* delete_ = nullptr;
  QLineEdit* password_;
  QLineEdit* confirm_ = nullptr;
  QPushButton* remove_ = nullptr;
  QPushButton* clearAll_ = nullptr;
  QDateEdit* date_ = nullptr;
  QCheckBox* useDate_ = nullptr;
  QPushButton* ok_;
};

// The dialog shown modally for the case's identification prompt.
class TIdentificationPromptDialogs : public IKyIdentificationPrompt {
 public:
  explicit TIdentificationPromptDialogs(QWidget* owner = nullptr) : owner_(owner) {}
  bool AskForIdentification(std::string& name, TSha1Digest& digest) override;
  bool EditCaseIdentification(TUserNameAndPW& record) override;

 private:
  QWidget* owner_;
};

}  // namespace ky
