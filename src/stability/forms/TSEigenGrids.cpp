/*
 * Shows one eigen matrix in two ways, through a common base that holds a pointer to the matrix and
 * takes its rows, size and state captions from it. A new matrix only marks the records as changed;
 * rows and headings are read from it when the grid asks for them. The two derived grids differ in
 * their columns, whose location numbers are what GetColHeader later passes back to the matrix. The
 * matrix has to outlive its use here or be replaced through SetEigenMatrix.
 */
#include "stability/forms/TSEigenGrids.h"

#include "foundation/StringClass.h"
#include "grids/CaseGridLayouts.h"
#include "grids/stringgrid/KyStringGridCust.h"
#include "stability/records/TSEigenMatrix.h"

namespace ky {

TKyTSGenericEigenMatrixGrid::TKyTSGenericEigenMatrixGrid(TPowerSystem* ps, int columnWidth)
    : TKyElementStringGrid(columnWidth, nullptr, &TTSEigenMatrixRow::StaticClass(), ps, nullptr) {}

// Keeps the pointer without copying. Null is allowed and gives Size 0, hence no rows.
void TKyTSGenericEigenMatrixGrid::SetEigenMatrix(const TTSEigenMatrix* matrix) {
  matrix_ = matrix;
  MarkRecordsChanged();
}

int TKyTSGenericEigenMatrixGrid::Size() const { return matrix_ != nullptr ? matrix_->Size() : 0; }

// Rows of the matrix are numbered from 1. With no matrix the loop does not run, so the pointer is
// not touched.
std::vector<TKyObject*> TKyTSGenericEigenMatrixGrid::Candidates() const {
  std::vector<TKyObject*> rows;
  for (int k = 1; k <= Size(); ++k) rows.push_back(matrix_->Row(k));
  return rows;
}

void TKyTSGenericEigenMatrixGrid::SetLocalMenuOptions() {
  TKyElementStringGrid::SetLocalMenuOptions();
  ShowLocalMenuItems({"KYS_PMI_ContourColumn", "KYS_PMI_PantoObjectonOpenOnelines", "KYS_PMI_ShowDialog"}, false);
}

// Without a matrix the eigenvalue columns still get their fixed captions; the other fields fall
// back to the base heading.
std::u16string TKyTSGenericEigenMatrixGrid::GetColHeader(int col) const {
  const std::uint16_t field = FieldTypeOfColumn(col);
  if (matrix_ != nullptr && (field == tsfield::EigenMatrixValue || field == tsfield::EigenPartFactMag ||
                             field == tsfield::RealEigenvalue))
    return UTF8ToWide(matrix_->ColumnHeader(field, GetColumnLocation(col)));
  if (field == tsfield::RealEigenvalue) return UTF8ToWide(EigenvalueColumnCaption(GetColumnLocation(col)));
  return TKyElementStringGrid::GetColHeader(col);
}

// ---- the matrix ----

TKyTSEigenMatrixGrid::TKyTSEigenMatrixGrid(TPowerSystem* ps, int columnWidth)
    : TKyTSGenericEigenMatrixGrid(ps, columnWidth) {}

// Passes the present size as the number of matrix columns, 12 for 12 states.
void TKyTSEigenMatrixGrid::ApplyMatrix() {
  SetMatrixField(false, tsfield::EigenMatrixValue);
  SetLvMatrixCols(Size());
}

void TKyTSEigenMatrixGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  KyAddDefaultColumns(layout, {}, defaultColumnWidth_, true);
  layout.AddColumn(tsfield::EigenMatrixRow, 0, CheckDefaultFields(), 150, 3, 8);
  ApplyMatrix();
  layout.AddColumn(tsfield::EigenMatrixValue, 1, CheckDefaultFields(), defaultColumnWidth_, 4, 8);
}

// Repeated before each layout, since the matrix may have changed size after the default columns
// were made.
void TKyTSEigenMatrixGrid::ApplyLayout(bool fillHeaders) {
  ApplyMatrix();
  TKyTSGenericEigenMatrixGrid::ApplyLayout(fillHeaders);
}

// ---- the eigenvalues ----

TKyTSEigenValuesGrid::TKyTSEigenValuesGrid(TPowerSystem* ps, int columnWidth)
    : TKyTSGenericEigenMatrixGrid(ps, columnWidth) {}

void TKyTSEigenValuesGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  const int d = defaultColumnWidth_;
  KyAddDefaultColumns(layout, {}, d, true);
  // The damped period comes before the undamped frequency; the undamped period is left out.
  using C = TTSEigenvalueColumn;
  for (C c : {C::RealPart, C::ImagPart, C::Magnitude, C::DampingRatio, C::DampedFrequency, C::DampedPeriod,
              C::UndampedFrequency})
    layout.AddColumn(tsfield::RealEigenvalue, static_cast<int>(c), CheckDefaultFields(), d, 4, 8);
  // Location i is the state's number, from 1. With 5 states this adds 5 columns after the 7
  // eigenvalue columns above.
  for (int i = 1; i <= Size(); ++i) layout.AddColumn(tsfield::EigenPartFactMag, i, CheckDefaultFields(), d, 4, 8);
}

}  // namespace ky
