/*
 * Holds the cell texts as a vector of rows and keeps them rectangular while rows and columns come
 * and go. The setters force sizes and positions into range instead of failing, and each size
 * change clamps the current cell again, so the row and column edits can index from it directly.
 * Key handling maps onto those edits, while the paint function works out colours from its
 * arguments alone.
 */
#include "ui/DataEntryGrid.h"

#include <algorithm>

namespace ky {

namespace {
// Cell returns a reference, so its out-of-range answer needs an object that outlives the call.
const std::string kEmpty;
}

TDEGridData::TDEGridData() { SetRowCount(2); }

void TDEGridData::SetColCount(int count) {
  colCount_ = std::max(count, 1);
  for (auto& row : cells_) row.resize(static_cast<size_t>(colCount_));
  // At least one column stays unfixed: shrinking from 4 columns with 3 fixed to 2 columns leaves 1
  // fixed.
  fixedCols_ = std::min(fixedCols_, colCount_ - 1);
  SetCol(col_);
}

void TDEGridData::SetRowCount(int count) {
  cells_.resize(static_cast<size_t>(std::max(count, 2)));
  // Rows just added by the resize start with no cells and get their full width here.
  for (auto& row : cells_) row.resize(static_cast<size_t>(colCount_));
  SetRow(row_);
}

void TDEGridData::SetFixedCols(int count) {
  fixedCols_ = std::clamp(count, 0, colCount_ - 1);
  SetCol(col_);
}

const std::string& TDEGridData::Cell(int col, int row) const {
  if (col < 0 || col >= colCount_ || row < 0 || row >= RowCount()) return kEmpty;
  return cells_[static_cast<size_t>(row)][static_cast<size_t>(col)];
}

void TDEGridData::SetCell(int col, int row, const std::string& text) {
  if (col < 0 || col >= colCount_ || row < 0 || row >= RowCount()) return;
  cells_[static_cast<size_t>(row)][static_cast<size_t>(col)] = text;
}

void TDEGridData::SetRow(int row) { row_ = std::clamp(row, 0, RowCount() - 1); }

void TDEGridData::SetCol(int col) { col_ = std::clamp(col, 0, colCount_ - 1); }

void TDEGridData::InsertPoint() {
  if (row_ == 0) return;
  // With the last row current this is the end position, so the insertion appends.
  const auto at = cells_.begin() + row_ + 1;
  cells_.insert(at, std::vector<std::string>(static_cast<size_t>(colCount_)));
  ++row_;
}

void TDEGridData::DeletePoint() {
  if (row_ == 0 || RowCount() <= 2) return;
  cells_.erase(cells_.begin() + row_);
  // Deleting row 3 makes row 2 current; deleting row 1 leaves the index at 1, which now names the
  // row that followed.
  if (row_ > 1) --row_;
}

void TDEGridData::NextRowOrAppend() {
  if (row_ + 1 < RowCount()) {
    ++row_;
    return;
  }
  // Only the last row gets here, and with two rows or more that is never the heading, so
  // InsertPoint does add a row.
  InsertPoint();
  col_ = 0;
}

bool TDEGridData::IsMenuCell(int col, int row) const {
  return row >= 1 && row < RowCount() && col >= fixedCols_ && col < colCount_;
}

void DEGridHandleKey(TDEGridData& grid, TDEGridKey key) {
  switch (key) {
    case TDEGridKey::Enter:
      grid.NextRowOrAppend();
      break;
    case TDEGridKey::Insert:
      grid.InsertPoint();
      break;
    case TDEGridKey::Delete:
      grid.DeletePoint();
      break;
  }
}

TDEGridCellPaint DEGridCellPaint(const TDEGridColors& colors, bool enabled, bool fixed,
                                 bool inSelection, bool isCurrent) {
  const bool selected = inSelection && enabled;
  const bool focused = isCurrent && enabled;
  TDEGridCellPaint paint;
  paint.TextColor = enabled ? colors.Text : colors.DisabledText;
  if (fixed)
    paint.BrushColor = enabled ? colors.Fixed : colors.DisabledFixed;
  else
    paint.BrushColor = colors.Background;
  // A selected fixed cell takes the same inverse of the normal background as a data cell,
  // replacing the brush chosen above.
  if (selected && !focused) {
    paint.Inverted = true;
    paint.BrushColor = InvertColor(colors.Background);
    paint.TextColor = InvertColor(paint.TextColor);
  }
  paint.FocusFrame = focused;
  return paint;
}

}  // namespace ky
