// The record grid: sorting rows by a column or an advanced sort, and the matrix layout
// (one column per location of one field, filtered and ordered by advanced definitions).
#include <algorithm>
#include <cmath>

#include "foundation/SmallContainers.h"
#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"
#include "grids/filters/AdvancedSort.h"
#include "grids/filters/Filter.h"
#include "grids/stringgrid/KyStringGrid.h"
#include "objects/FieldTypeTable.h"

namespace ky {

namespace {

// An empty or non-integer text in an integer sort.
constexpr double kNoInteger = -1e200;

// Changes just the bytes a to z, so the bytes of multi-byte characters stay intact.
std::string UpperAToZ(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Rows

void TKyStringGrid::HeaderClick(int col, bool shift, bool ctrl) {
  if (NoHeaderSort || !layout_) return;
  // Ctrl without Shift on a moving column starts dragging it.
  if (ctrl && !shift && col >= fixedCols_) return;
  layout_->ToggleColumnSortDirection(col, shift);
  SortByColumn(col, layout_->GetColumnSortDirection(col));
  currentRow_ = 0;
  if (matrixLayout_ && col == 0) {
    // An active column sort would take over inside SortColumnsByRecord, so it is switched off
    // first. Row 0 then uses each column's own number as its key.
    layout_->SetColumnSortActive(false);
    SortColumnsByRecord(0, MatrixSortDirection, true);
  }
}

// Reorders sortIndex_, which maps a grid row to a record position, by the texts or values of one
// column; the records themselves stay put. Bit 0 of the direction means descending. Column 0 drops
// the sort and restores the order 1 to n.
void TKyStringGrid::SortByColumn(int col, std::uint8_t direction) {
  if (!layout_) return;
  if (matrixLayout_ && matrixRowsFilled_)
    for (int r = 1; r < rowCount_; ++r) FillMatrixRow(r, matrixFixedColumns_, -1, 1);
  bool sorted = false;
  const int n = recordCount_;
  if (col == 0) {
    layout_->SetSort(0, 0, layout_->GetSortDirection());
    sortIndex_.Clear();
    for (int p = 1; p <= n; ++p) sortIndex_.Add(p);
  } else if (n > 0) {
    const int kind = ColumnKind(col);
    const bool descending = (direction & 1) != 0;
    const bool absolute = direction == KySortLowToHighAbs || direction == KySortHighToLowAbs;
    if (kind == KyFieldKindText || kind > KyFieldKindNumericRange) {
      std::vector<std::string> texts(static_cast<std::size_t>(n) + 1);
      for (int r = 1; r <= n; ++r) {
        std::string key = GetCellText(r, col);
        if (!absolute) key = UpperAToZ(std::move(key));
        // Cells are read by row, but keys are stored by record position, which is what the index
        // holds. If row 1 shows record 3, its text goes to slot 3. Slot 0 stays unused, hence the
        // size of n + 1.
        texts[static_cast<std::size_t>(sortIndex_.Get(r))] = std::move(key);
      }
      HeapSortIndexByText(n, descending, sortIndex_, true, texts);
    } else {
      TKyDVector keys = TKyDVector::CreateFilled(n);
      const double sign = descending ? -1.0 : 1.0;
      for (int r = 1; r <= n; ++r) {
        double key = 0;
        if (kind == KyFieldKindInteger) {
          const std::optional<std::int32_t> v = WholeTextToInt(TrimBlankView(GetCellText(r, col)));
          // Without an absolute direction, a text that is no whole number comes before the 32-bit
          // values when ascending and, once negated, after them when descending.
          key = v ? static_cast<double>(*v) : kNoInteger;
        } else {
          key = GetCellValue(r, col, !descending, kind == KyFieldKindComplexText);
        }
        if (absolute) key = std::fabs(key);
        keys.Put(sortIndex_.Get(r), sign * key);
      }
      HeapSortIndexByReal(n, true, sortIndex_, keys);
    }
    sorted = true;
  }
  if (col != 0) layout_->SetColumnSortDirection(col, direction);
  if (sorted)
    layout_->SetSort(layout_->GetColumnFieldType(col), layout_->GetColumnLocation(col), direction);
  rowOfRecordStale_ = true;
  RefreshData();
}

// Repeats the sort stored in the layout. It is stored as field type and location, not as a column
// number, so a column that has moved is still found. If the column is gone, the sort is dropped
// and sortIndex_ keeps its present order.
void TKyStringGrid::ResortRecords() {
  recordsChanged_ = false;
  if (!layout_ || recordCount_ == 0 || layout_->GetSortFieldType() == 0) return;
  const bool saved = initialLoad_;
  initialLoad_ = false;
  if (layout_->GetSortFieldType() == KySortAdvanced) {
    ApplyAdvancedSort();
  } else {
    const int col = FindColumn(layout_->GetSortFieldType(), layout_->GetSortFieldLocation());
    if (col < 0) layout_->SetSort(0, 0, layout_->GetSortDirection());
    else SortByColumn(col, layout_->GetSortDirection());
  }
  initialLoad_ = saved;
}

void TKyStringGrid::ApplyAdvancedSort() {
  if (!layout_ || layout_->GetSortFieldType() != KySortAdvanced) return;
  const TFilter* definition = layout_->AdvancedSort();
  if (!definition) {
    layout_->SetSort(0, 0, layout_->GetSortDirection());
    return;
  }
  // Freed records are left out, so the two lists run in parallel and the sort's 0-based answers go
  // back through positions. With record 2 of 3 freed, positions is 1, 3; an order of 1, 0 then
  // gives the index 3, 1, 2.
  std::vector<TKyObject*> objects;
  std::vector<int> positions;
  for (int p = 1; p <= recordCount_; ++p)
    if (TKyObject* r = RecordAt(p)) {
      objects.push_back(r);
      positions.push_back(p);
    }
  const std::vector<int> order = TSortingKyObjectList::SortIndexByFilter(objects, *definition);
  sortIndex_.Clear();
  for (int k : order) sortIndex_.Add(positions[static_cast<std::size_t>(k)]);
  // Records freed since the load keep their places at the end.
  for (int p = 1; p <= recordCount_; ++p)
    if (!RecordAt(p)) sortIndex_.Add(p);
  rowOfRecordStale_ = true;
  RefreshData();
}

// ---------------------------------------------------------------------------------------
// Matrix layout

void TKyStringGrid::SetMatrixField(bool fillRows, std::uint16_t fieldType) {
  matrixLayout_ = true;
  matrixRowsFilled_ = fillRows;
  matrixFieldType_ = fieldType;
}

int TKyStringGrid::FindMatrixFixedColumns() const {
  if (matrixFieldType_ == 0 || !layout_) return 0;
  const int index = layout_->IndexOfFieldType(matrixFieldType_);
  return index < 0 ? layout_->ColumnCount() : index;
}

// The matrix starts in the place of the last layout column: with four layout columns, matrix
// column 1 stands in grid column 3.
int TKyStringGrid::FirstMatrixColumn() const {
  return matrixLayout_ && layout_ ? layout_->ColumnCount() - 1 : -1;
}

bool TKyStringGrid::IsColumnSortActive() const {
  return layout_ && layout_->ColumnSort() && layout_->ColumnSortActive();
}

// A count of -1 means not yet filtered. Outside the matrix layout the refilter returns without
// setting it, so the full count is the answer.
int TKyStringGrid::GetLvMatrixCols() {
  if (visibleMatrixCols_ == -1) RefilterMatrixColumns();
  return visibleMatrixCols_ < 0 ? matrixColCount_ : visibleMatrixCols_;
}

void TKyStringGrid::SetLvMatrixCols(int count) {
  matrixColCount_ = std::max(count, 0);
  ResizeMatrixColumnVectors();
  RefilterMatrixColumns();
}

// Fits the index to the column count and keeps the old order where it can. An index of 3, 1, 2 cut
// to two columns becomes 0, 1 after the first loop; number 1 is taken, so the gap gets 2 and the
// result is 2, 1.
void TKyStringGrid::ResizeMatrixColumnVectors() {
  const int n = matrixColCount_;
  TKyIVector index(0, true);
  for (int i = 1; i <= n; ++i) {
    const int m = matrixColumnIndex_.Get(i);
    index.Add(m >= 1 && m <= n ? m : 0);
  }
  // A position whose column is gone or new takes its own number when that is free, else the
  // smallest free one, so that the index stays a permutation.
  std::vector<bool> used(static_cast<std::size_t>(n) + 1, false);
  for (int i = 1; i <= n; ++i) {
    const int m = index.Get(i);
    if (m != 0 && used[static_cast<std::size_t>(m)]) index.Put(i, 0);
    else if (m != 0) used[static_cast<std::size_t>(m)] = true;
  }
  for (int i = 1; i <= n; ++i)
    if (index.Get(i) == 0 && !used[static_cast<std::size_t>(i)]) {
      index.Put(i, i);
      used[static_cast<std::size_t>(i)] = true;
    }
  int next = 1;
  for (int i = 1; i <= n; ++i) {
    if (index.Get(i) != 0) continue;
    while (used[static_cast<std::size_t>(next)]) ++next;
    index.Put(i, next);
    used[static_cast<std::size_t>(next)] = true;
  }
  matrixColumnIndex_ = std::move(index);
  RebuildMatrixColumnOrder();
}

// Builds the inverse of the index: the index gives the matrix column at a display position, the
// order gives the position of a matrix column. Index 2, 3, 1 yields order 3, 1, 2. The index must
// be a permutation, or some slots stay unfilled.
void TKyStringGrid::RebuildMatrixColumnOrder() {
  matrixColumnOrder_ = TKyIVector::CreateFilled(matrixColCount_, true);
  for (int i = 1; i <= matrixColCount_; ++i) matrixColumnOrder_.Put(matrixColumnIndex_.Get(i), i);
}

// Slot 0 is a dummy, so the list is addressed by matrix column number from 1. The objects of the
// record in row 1 stand for the columns in filtering and sorting.
void TKyStringGrid::LoadMatrixColumnObjects() {
  matrixColumns_.assign(1, nullptr);
  if (!matrixLayout_) return;
  const TKyObject* record = GetRecord(1);
  for (int i = 1; i <= matrixColCount_; ++i)
    matrixColumns_.push_back(record ? record->GetFieldObjectInstance(matrixFieldType_, i) : nullptr);
}

// Splits the index into passing columns at the front, in their present order, and failing ones
// placed from the end backwards. With 1, 2, 3, 4 where 2 and 3 fail, the result is 1, 4, 3, 2 and
// the visible count is 2. A column without an object passes.
void TKyStringGrid::RefilterMatrixColumns() {
  if (!matrixLayout_) return;
  if (matrixColumnIndex_.Count() != matrixColCount_) ResizeMatrixColumnVectors();
  LoadMatrixColumnObjects();
  visibleMatrixCols_ = 0;
  // Writes at the end can land on positions not read yet, so the loop reads from a copy.
  const TKyIVector copy = TKyIVector::CreateCopy(matrixColumnIndex_, true);
  int last = matrixColCount_;
  const TKyObject* filter = layout_ ? layout_->ColumnFilter() : nullptr;
  const bool areaZone = layout_ && layout_->UseDisplayFilter();
  for (int i = 1; i <= matrixColCount_; ++i) {
    const int m = copy.Get(i);
    const TKyObject* object = m >= 1 && m < static_cast<int>(matrixColumns_.size())
                                  ? matrixColumns_[static_cast<std::size_t>(m)]
                                  : nullptr;
    if (!object || ObjectMeetsFilter(*object, filter, areaZone, true)) {
      ++visibleMatrixCols_;
      matrixColumnIndex_.Put(visibleMatrixCols_, m);
    } else {
      matrixColumnIndex_.Put(last, m);
      --last;
    }
  }
  if (IsColumnSortActive()) ApplyColumnSort();
  RebuildMatrixColumnOrder();
}

void TKyStringGrid::FillMatrixRows() {
  if (!matrixLayout_ || !matrixRowsFilled_) return;
  for (int r = 1; r < rowCount_; ++r) FillMatrixRow(r, matrixFixedColumns_, -1, 1);
}

// With the matrix starting at grid column 3 and an order of 3, 1, 2, column 3 is matrix column 1,
// shown at position 3, and maps to 3 + 3 - 1 = 5. Columns before the matrix map to themselves.
int TKyStringGrid::MatrixColumnToGridColumn(int matrixCol) const {
  const int first = FirstMatrixColumn();
  if (matrixColumnOrder_.Count() == 0 || first < 0 || matrixCol < first) return matrixCol;
  return matrixColumnOrder_.Get(matrixCol - first + 1) + first - 1;
}

void TKyStringGrid::SetMatrixCell(int row, int matrixCol, const std::string& text) {
  SetCell(row, MatrixColumnToGridColumn(matrixCol), text);
}

// The record hands out texts by unsorted column number, and each is mapped to its place on display
// before it is stored. skipCol is compared after the mapping, so it is a grid column. Exceptions
// end here, so one failing record does not stop a loop over the rows.
void TKyStringGrid::FillMatrixRow(int row, int col, int skipCol, int mode) {
  try {
    TKyObject* record = GetRecord(row);
    if (!record || !layout_) return;
    const std::uint16_t fieldType = layout_->GetColumnFieldType(col);
    const int first = FirstMatrixColumn();
    record->FillGridColumns(fieldType, first - 1, mode == 2, layout_->GetColumnDigits(col),
                            layout_->GetColumnDecimals(col),
                            [&](int column, const std::string& text) {
                              const int gridCol = MatrixColumnToGridColumn(column);
                              if (gridCol != skipCol) SetCell(row, gridCol, text);
                            });
  } catch (...) {
  }
}

void TKyStringGrid::ApplyColumnSort() {
  if (!IsColumnSortActive()) return;
  const int visible = std::max(visibleMatrixCols_, 0);
  std::vector<TKyObject*> objects;
  std::vector<int> columns;
  for (int i = 1; i <= visible; ++i) {
    const int m = matrixColumnIndex_.Get(i);
    TKyObject* object = m >= 1 && m < static_cast<int>(matrixColumns_.size())
                            ? matrixColumns_[static_cast<std::size_t>(m)]
                            : nullptr;
    if (object) {
      objects.push_back(object);
      columns.push_back(m);
    }
  }
  const std::vector<int> order = TSortingKyObjectList::SortIndexByFilter(objects, *layout_->ColumnSort());
  // The columns with objects take the sorted order; those without keep their places after.
  std::vector<int> sorted;
  // If the positions hold 4, 2, 5, column 2 has no object and the sort puts 5 before 4, the result
  // is 5, 4, 2. Positions past the visible count are left alone.
  for (int k : order) sorted.push_back(columns[static_cast<std::size_t>(k)]);
  for (int i = 1; i <= visible; ++i) {
    const int m = matrixColumnIndex_.Get(i);
    if (std::find(columns.begin(), columns.end(), m) == columns.end()) sorted.push_back(m);
  }
  for (int i = 1; i <= visible; ++i) matrixColumnIndex_.Put(i, sorted[static_cast<std::size_t>(i - 1)]);
  RebuildMatrixColumnOrder();
}

const TKyObjectClass* TKyStringGrid::GetMatrixColumnClass() const {
  if (!matrixLayout_) return nullptr;
  if (const TKyObject* record = GetRecord(1)) {
    if (const TKyObjectClass* cls = record->GetFieldObject(matrixFieldType_, 1)) return cls;
    // A first column without an object: the class of the first column that has one.
    for (int i = 1; i <= matrixColCount_; ++i)
      if (const TKyObject* object = record->GetFieldObjectInstance(matrixFieldType_, i)) return &object->Class();
  }
  return nullptr;
}

void TKyStringGrid::SetColumnFilterAndRefresh(TKyObject* filter) {
  if (!layout_ || !matrixLayout_) return;
  layout_->SetColumnFilter(filter);
  RefilterMatrixColumns();
  RefreshDisplay();
}

void TKyStringGrid::SetColumnSortAndRefresh(std::unique_ptr<TFilter> sort) {
  if (!layout_ || !matrixLayout_ || !sort) return;
  // Read before the move, which empties the pointer. A sort without conditions is stored but not
  // activated.
  const bool any = sort->ConditionCount() > 0;
  layout_->SetColumnSort(std::move(sort));
  if (!any) return;
  layout_->SetColumnSortActive(true);
  // Refiltering keeps the passing columns first and orders them by the sort.
  RefilterMatrixColumns();
  RefreshDisplay();
}

// Orders the matrix columns by the values in one row, or by column number for a row of 0 or less.
// Bit 0 of the direction means descending; 2 or more compares absolute values. An active column
// sort takes precedence. Field kinds other than the three tested leave the index as it is.
void TKyStringGrid::SortColumnsByRecord(int row, std::uint8_t direction, bool redisplay) {
  if (IsColumnSortActive()) {
    ApplyColumnSort();
    return;
  }
  FillMatrixRows();
  if (row <= 0) {
    sortColumnRecord_ = 0;
    direction = 0;
  } else {
    // Kept as a record position, so a second click on the same record is recognised even after the
    // rows have been sorted anew.
    sortColumnRecord_ = sortIndex_.Get(row);
  }
  const int kind = ColumnKind(colCount_ - 1);
  if (kind == KyFieldKindReal || kind == KyFieldKindInteger || kind == KyFieldKindComplexText) {
    const int n = matrixColCount_;
    TKyDVector keys = TKyDVector::CreateFilled(n);
    const int first = FirstMatrixColumn();
    for (int i = 1; i <= n; ++i) {
      // The cell at position i shows matrix column m, so its key goes to slot m. With the matrix
      // starting at 3 and an index of 2, 1, the value in grid column 3 is the key of column 2.
      const int m = matrixColumnIndex_.Get(i);
      double key = m;
      if (row > 0) {
        key = GetCellValue(row, first + i - 1, (direction & 1) == 0,
                           kind == KyFieldKindInteger || kind == KyFieldKindComplexText);
        if (direction >= 2) key = std::fabs(key);
      }
      keys.Put(m, key);
    }
    HeapSortIndexByReal(n, (direction & 1) == 0, matrixColumnIndex_, keys);
  }
  RebuildMatrixColumnOrder();
  if (redisplay) RefreshDisplay();
}

void TKyStringGrid::RowHeaderClick(int row, bool shift) {
  if (!matrixLayout_ || row < 1) return;
  // A repeated click on the record that orders the columns flips the direction. Shift adds 2 for
  // absolute values, so a stored 0 clicked again with Shift becomes 1, then 3: descending by
  // absolute value.
  if (sortIndex_.Get(row) == sortColumnRecord_) MatrixSortDirection ^= 1;
  std::uint8_t direction = MatrixSortDirection;
  if (shift) direction = static_cast<std::uint8_t>(direction + 2);
  if (layout_) layout_->SetColumnSortActive(false);
  SortColumnsByRecord(row, direction, true);
  MatrixSortDirection &= 1;
}

}  // namespace ky
