// The dialog "PTI RAW File Options": the RAW revision of a file opened, appended or saved
// as "PTI Raw Data (*.raw) (with options)" and, when reading, the numbering of the star
// buses of three-winding transformers and the transactions for loads in another area than
// their bus. It only collects the choices; the readers and writers take them.
#pragma once

#include <cstdint>

#include "ui/forms/RootDialogNonKyForm.h"

class QComboBox;
class QGroupBox;
class QPushButton;
class QRadioButton;

namespace ky {

class TKyLongUpDownEdit;
struct TRawReadOptions;

class TfrmPTIRAWFileLoadOptions : public TRootDialogNonKyForm {
  Q_OBJECT

 public:
  // For reading: every RAW file type but the one with options, "PTI Raw Data (*.raw)"
  // selected; star buses near the primary bus (start number 900000); the program decides
  // on the load transactions.
  explicit TfrmPTIRAWFileLoadOptions(QWidget* owner);

  // For saving: both groups hidden, the detecting type left out, the newest revision
  // selected.
  void PrepareForSave();
  // For an append: the load transaction group hidden (an append makes none).
  void HideLoadTransactionChoice();

  // The file type of the selected revision (2 when none matches).
  std::uint8_t GetFileType() const;
  // 2 "Start numbering at" (StartNumber the edit's value, 1 when not above 0), 1 "Start
  // numbering above the maximum bus number", 0 "Use numbers near primary bus number".
  int GetStarBusNumbering(std::int32_t& startNumber) const;
  // 0 let the program decide, 1 create, 2 do not create.
  int GetLoadTransactionOption() const;

  // Shows the dialog for a read (Append: an append) and, on OK, puts the choices into
  // FileType and Options. False when cancelled.
  static bool ChooseReadOptions(QWidget* owner, bool append, std::uint8_t& fileType, TRawReadOptions& options);
  // Shows the dialog prepared for a save and, on OK, puts the chosen type into FileType.
  // False when cancelled.
  static bool ChooseSaveType(QWidget* owner, std::uint8_t& fileType);

  QComboBox* cbRAWVersion() const { return version_; }
  QGroupBox* tntrgCreateLoadTransactions() const { return transactions_; }
  QRadioButton* LoadTransactionItem(int index) const { return transactionItems_[index]; }
  QGroupBox* gbThreeWindingStarBus() const { return starBus_; }
  QRadioButton* rbThreeWindingStarBusNearPrimary() const { return nearPrimary_; }
  QRadioButton* rbThreeWindingStarBusStartAt() const { return startAt_; }
  QRadioButton* rbThreeWindingStarBusAboveMax() const { return aboveMax_; }
  TKyLongUpDownEdit* edThreeWindingStarBusStartAtNumber() const { return startNumber_; }
  QPushButton* btnOK() const { return ok_; }

 private:
  // Fills the version list with the types and selects the one given.
  void FillVersions(bool forSave, std::uint8_t selected);
  void UpdateStartNumberEdit();

  QComboBox* version_;
  QGroupBox* transactions_;
  QRadioButton* transactionItems_[3];
  QGroupBox* starBus_;
  QRadioButton* nearPrimary_;
  QRadioButton* startAt_;
  QRadioButton* aboveMax_;
  TKyLongUpDownEdit* startNumber_;
  QPushButton* ok_;
};

// Makes reads and saves with options ask through the dialog (owned by Owner's window when given).
void InstallPTIRawOptionsDialog(QWidget* owner);

}  // namespace ky
