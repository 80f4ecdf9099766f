// The breakpoint grid of the nomogram dialog: columns A and B below one header row. The
// grid asks its owner (the dialog) to validate the breakpoints typed so far before the user
// leaves an edited row, inserts or appends a row, and after a row is deleted.
#pragma once

#include <functional>

#include "network/interfaces/Nomogram.h"
#include "ui/forms/DEStringGrid.h"

namespace ky {

class TDEStringGridNomogram : public TDEStringGrid {
  Q_OBJECT

 public:
  // The owner's check: true when the grid is valid; with `showMessage` the message of an
  // invalid grid is shown to the user.
  using TValidator = std::function<bool(bool showMessage)>;

  explicit TDEStringGridNomogram(QWidget* parent = nullptr);

  void SetValidator(TValidator validator) { validator_ = std::move(validator); }
  // Set by an edit of a cell, cleared once the owner accepted the grid.
  bool EditPending() const { return editPending_; }
  // Deleting a row asks the owner to validate.
  bool ValidateOnSelection = true;

  // The breakpoint check of the grid's rows: blank rows go; on failure the offending row's
  // second column becomes current (without a further check of that selection).
  TNomogramValidation ValidateBreakPoints();

  // After an accepted check only.
  void InsertPoint() override;
  void NextRowOrAppend() override;
  void DeletePoint() override;

 protected:
  void commitData(QWidget* editor) override;
  // Moving to a row whose two cells are filled while an edit is pending is checked by the
  // owner once control returns to the event loop: a refused grid keeps the offending cell
  // current.
  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

 private:
  bool OwnerAccepts();
  void CheckSelection(int row, int col);

  TValidator validator_;
  bool editPending_ = false;
  bool checking_ = false;
};

}  // namespace ky
