/*
 * Tracks whether the grid has changed since its owner last accepted it, and asks the owner again
 * at the points where the user moves on. An edit sets editPending_ and an accepted check clears
 * it. While checking_ is set, selection changes made by the validation itself start no further
 * check.
 */
#include "network/interfaces/forms/DEStringGridNomogram.h"

#include <QMetaObject>

#include "objects/KyObjectText.h"

namespace ky {

TDEStringGridNomogram::TDEStringGridNomogram(QWidget* parent) : TDEStringGrid(parent) {}

TNomogramValidation TDEStringGridNomogram::ValidateBreakPoints() {
  TNomogramValidation result;
  checking_ = true;
  ChangeGrid([&result](TDEGridData& grid) { result = TNomogram::ValidateGrid(&grid); });
  checking_ = false;
  return result;
}

// Without a validator the grid counts as accepted.
bool TDEStringGridNomogram::OwnerAccepts() { return !validator_ || validator_(true); }

void TDEStringGridNomogram::InsertPoint() {
  // Set before asking, so a refusal leaves the check due at the next selection change.
  editPending_ = true;
  if (!OwnerAccepts()) return;
  editPending_ = false;
  TDEStringGrid::InsertPoint();
}

void TDEStringGridNomogram::NextRowOrAppend() {
  editPending_ = true;
  if (!OwnerAccepts()) return;
  editPending_ = false;
  TDEStringGrid::NextRowOrAppend();
}

void TDEStringGridNomogram::DeletePoint() {
  // Cleared during the removal so that a selection change it causes queues no check, then set
  // because the remaining points form a new boundary.
  editPending_ = false;
  TDEStringGrid::DeletePoint();
  editPending_ = true;
  if (ValidateOnSelection && validator_) validator_(true);
}

void TDEStringGridNomogram::commitData(QWidget* editor) {
  TDEStringGrid::commitData(editor);
  editPending_ = true;
}

void TDEStringGridNomogram::currentChanged(const QModelIndex& current,
                                           const QModelIndex& previous) {
  TDEStringGrid::currentChanged(current, previous);
  if (Syncing() || checking_ || !editPending_ || !current.isValid()) return;
  // Model row 0 is grid row 1, below the header.
  const int row = current.row() + 1;
  if (TrimCopy(Cells(0, row)).empty() || TrimCopy(Cells(1, row)).empty()) return;
  const int col = current.column();
  QMetaObject::invokeMethod(this, [this, row, col] { CheckSelection(row, col); },
                            Qt::QueuedConnection);
}

void TDEStringGridNomogram::CheckSelection(int row, int col) {
  if (!editPending_) return;
  checking_ = true;
  const bool accepted = OwnerAccepts();
  if (accepted) {
    editPending_ = false;
    // Validation can drop blank rows, so the target row may be gone.
    if (row < RowCount()) {
      SetRow(row);
      SetCol(col);
    }
  }
  checking_ = false;
}

}  // namespace ky
