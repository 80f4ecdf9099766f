// The "Split Bus" dialog: the bus to split (given by the caller, or typed), the new bus's
// number (a free number proposed) and name, and an optional bus tie that may be normally
// open. OK makes the new bus (case/tools/SplitBus.h); the caller then opens the equipment
// mover from the existing bus to the new one.
#pragma once

#include "ui/forms/RootDialogNonKyForm.h"

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace ky {

class TBus;
class TKyLongUpDownEdit;
class TPowerSystem;
class TTRLine;

class TfrmSplitBus : public TRootDialogNonKyForm {
  Q_OBJECT

 public:
  // Existing may be null: the user types the bus number.
  TfrmSplitBus(QWidget* owner, TPowerSystem& ownerCase, TBus* existing);

  // The existing bus into its edits and a new number proposed.
  void RefreshFromBus();
  // The checks of OK: false with the message shown (the dialog stays open).
  bool ValidateInput();
  // OK: checks, then makes the new bus (and tie); the dialog closes.
  void OK();

  TBus* GetExistingBus() const { return existing_; }
  TBus* GetNewBus() const { return newBus_; }
  TTRLine* GetBusTie() const { return busTie_; }

  QLineEdit* ExistingNumber() const { return existingNumber_; }
  QLineEdit* ExistingName() const { return existingName_; }
  TKyLongUpDownEdit* NewNumber() const { return newNumber_; }
  QLineEdit* NewName() const { return newName_; }
  QCheckBox* InsertTie() const { return insertTie_; }
  QCheckBox* NormallyOpen() const { return normallyOpen_; }
  QPushButton* OKButton() const { return ok_; }

 private:
  TPowerSystem& case_;
  TBus* existing_;
  bool given_;
  TBus* newBus_ = nullptr;
  TTRLine* busTie_ = nullptr;
  QLineEdit* existingNumber_;
  QLineEdit* existingName_;
  TKyLongUpDownEdit* newNumber_;
  QLineEdit* newName_;
  QCheckBox* insertTie_;
  QCheckBox* normallyOpen_;
  QPushButton* ok_;
};

}  // namespace ky
