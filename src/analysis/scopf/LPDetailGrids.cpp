// The grids on one LP variable or one tableau row (see LPDetailGrids.h).
#include "analysis/scopf/LPDetailGrids.h"

#include "analysis/opf/lp/LPFieldTypes.h"
#include "analysis/opf/lp/LPTabRow.h"
#include "analysis/opf/lp/LPTableau.h"
#include "analysis/opf/lp/LPVariable.h"
#include "analysis/opf/lp/LPVariables.h"
#include "grids/stringgrid/KyStringGridCust.h"

namespace ky {
namespace {

// None of these grids inserts, deletes or opens a record's dialog.
void HideEditingItems(TKyStringGridPS& grid) {
  // Passing false hides the named items. Callers run the base SetLocalMenuOptions first, so that
  // this call has the last word on those items.
  grid.ShowLocalMenuItems({"KYS_PMI_Insert", "KYS_PMI_InsertBefore", "KYS_PMI_Delete", "KYS_PMI_DeleteAll",
                           "KYS_PMI_ShowDialog"},
                          false);
}

// Every column of the layout that shows one of the fields reads Location from now on.
void MoveLocatedColumns(TKyStringGridCust* layout, std::initializer_list<std::uint16_t> fields, int location) {
  // A grid without a layout yet has nothing to move. Its columns get their location later, when
  // SetDefaultData reads the stored index or row.
  if (!layout) return;
  // Columns are matched by field, so a layout with the columns reordered, removed or repeated
  // still works. With fields {A, B} and location 7, a column showing A at 3 then reads A at 7, and
  // a column showing some other field keeps its location.
  for (int c = 0; c < layout->ColumnCount(); ++c)
    for (const std::uint16_t field : fields)
      if (layout->GetColumnFieldType(c) == field) layout->SetColumnLocation(c, location);
}

// Tableau rows count from 1 up to and including RowCount. The pointers stay the tableau's
// property, and a null or empty tableau gives an empty list.
std::vector<TKyObject*> AllRows(const TLPTableau* tableau) {
  std::vector<TKyObject*> rows;
  if (tableau)
    for (int i = 1; i <= tableau->RowCount(); ++i) rows.push_back(tableau->GetRow(i));
  return rows;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Cost segments

TLPCostSegmentsGrid::TLPCostSegmentsGrid(TPowerSystem* ps, TLPVariable* variable, int defaultColumnWidth,
                                         TKyStringGridCust* layout)
    : TKyStringGridPS(defaultColumnWidth, layout, &TLPVariableCostSegment::StaticClass(), ps), variable_(variable) {}

// Swaps the variable and marks the records as changed, without refreshing. The dialog calls
// RefreshData afterwards, which also moves the current row.
void TLPCostSegmentsGrid::SetVariable(TLPVariable* variable) {
  variable_ = variable;
  MarkRecordsChanged();
}

// Segments count from 0, unlike tableau rows. A null variable gives an empty grid.
std::vector<TKyObject*> TLPCostSegmentsGrid::SourceRecords() {
  std::vector<TKyObject*> records;
  if (variable_)
    for (int k = 0; k < variable_->SegmentCount(); ++k) records.push_back(variable_->GetSegment(k));
  return records;
}

void TLPCostSegmentsGrid::RefreshData() {
  MarkRecordsChanged();
  TKyStringGridPS::RefreshData();
  if (!variable_) return;
  // The break point is a segment index from 0, while the first record sits in grid row 1, so
  // segment 2 makes row 3 current. An index outside the segments, or beyond the records the grid
  // holds, leaves the current cell alone. The move follows the base refresh so that RecordCount is
  // that of the new variable.
  const int present = variable_->GetBreakPoint();
  if (present >= 0 && present < variable_->SegmentCount() && present < RecordCount()) SetCurrentCell(1, present + 1);
}

void TLPCostSegmentsGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  const int w = defaultColumnWidth_;
  layout.AddColumn(0, 0, false, 40, 0, 0);
  for (const std::uint16_t field : {KyFieldOPFCNMIN, KyFieldOPFCNMAX, KyFieldOPFCNCUp})
    layout.AddColumn(field, 0, false, w, 5, 12);
  layout.AddColumn(KyFieldOPFCNArtificial, 0, false, w, 0, 8);
}

void TLPCostSegmentsGrid::SetLocalMenuOptions() {
  TKyStringGridPS::SetLocalMenuOptions();
  HideEditingItems(*this);
}

// ---------------------------------------------------------------------------------------
// Reduced cost by constraint

TLPReducedCostDetailGrid::TLPReducedCostDetailGrid(TPowerSystem* ps, TLPTableau* tableau, int defaultColumnWidth,
                                                    TKyStringGridCust* layout)
    : TKyStringGridPS(defaultColumnWidth, layout, &TLPTabRow::StaticClass(), ps), tableau_(tableau) {}

// The index is stored as well as written into the present columns, because SetDefaultData needs it
// when the layout is built anew. The layout is applied after the columns have moved; the rows are
// then marked for the next refresh.
void TLPReducedCostDetailGrid::SetVariable(TLPVariable* variable, int index) {
  variable_ = variable;
  index_ = index;
  MoveLocatedColumns(Layout(), {KyFieldOPFCNAin, KyFieldLPLambdaColumn}, index);
  ApplyLayout(true);
  MarkRecordsChanged();
}

std::vector<TKyObject*> TLPReducedCostDetailGrid::SourceRecords() {
  // A basic variable has a reduced cost of zero, so there is nothing to take apart and the grid
  // stays empty on purpose.
  if (!variable_ || variable_->IsBasic()) return {};
  return AllRows(tableau_);
}

void TLPReducedCostDetailGrid::RefreshData() {
  // The one empty row says why there are no rows.
  const bool basic = variable_ && variable_->IsBasic() && tableau_ && tableau_->RowCount() > 0;
  // Both texts are set on each refresh because the variable may have changed from basic to
  // nonbasic since the last one. A variable marked basic in a tableau without rows still gets the
  // "not solved" text, since the basis means nothing then.
  EmptyText1 = basic ? "Basic" : "LP has not been solved";
  EmptyText2 = basic ? "Variable" : "";
  MarkRecordsChanged();
  TKyStringGridPS::RefreshData();
}

void TLPReducedCostDetailGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  const int w = defaultColumnWidth_;
  layout.AddColumn(0, 0, false, 40, 0, 0);
  layout.AddColumn(KyFieldOPFCNID, 0, false, 165, 2, 8);
  // A row has one marginal cost, so this column stays at location 0. The next two hold one value
  // per variable and are located at index_, in step with SetVariable.
  layout.AddColumn(KyFieldOPFCNLambda, 0, false, w, 5, 12);
  layout.AddColumn(KyFieldOPFCNAin, index_, false, w, 5, 12);
  layout.AddColumn(KyFieldLPLambdaColumn, index_, false, 120, 5, 12);
}

void TLPReducedCostDetailGrid::SetLocalMenuOptions() {
  TKyStringGridPS::SetLocalMenuOptions();
  HideEditingItems(*this);
}

// ---------------------------------------------------------------------------------------
// Reduced cost by basic variable

TLPReducedCostDetailGrid2::TLPReducedCostDetailGrid2(TPowerSystem* ps, TLPTableau* tableau, int defaultColumnWidth,
                                                      TKyStringGridCust* layout)
    : TKyStringGridPS(defaultColumnWidth, layout, &TLPTabRow::StaticClass(), ps), tableau_(tableau) {}

void TLPReducedCostDetailGrid2::SetVariable(TLPVariable* variable, int index) {
  // The sensitivity is kept in the tableau, not in this grid, which therefore stores no variable.
  // RefreshData does not compute it again, so SetVariable has to be called after the tableau
  // changes. Without a variable or rows the calculation is skipped.
  if (tableau_ && variable && tableau_->RowCount() > 0) tableau_->ComputeSensitivity(index, true);
  MarkRecordsChanged();
}

// Rows are listed whether or not the chosen variable is basic, unlike in TLPReducedCostDetailGrid.
std::vector<TKyObject*> TLPReducedCostDetailGrid2::SourceRecords() { return AllRows(tableau_); }

void TLPReducedCostDetailGrid2::RefreshData() {
  MarkRecordsChanged();
  TKyStringGridPS::RefreshData();
}

// Every column stays at location 0: choosing another variable changes the values in the tableau,
// not the place the columns read from.
void TLPReducedCostDetailGrid2::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  layout.AddColumn(0, 0, false, 40, 0, 0);
  layout.AddColumn(KyFieldLPBasicVarID, 0, false, 165, 2, 8);
  layout.AddColumn(KyFieldOPFCNBasicVar, 0, false, defaultColumnWidth_, 0, 7);
  layout.AddColumn(KyFieldOPFCNCUp, 0, false, defaultColumnWidth_, 3, 8);
  layout.AddColumn(KyFieldLPBasicVarDelta, 0, false, defaultColumnWidth_, 3, 8);
  layout.AddColumn(KyFieldLPBasicVarCDeltaProduct, 0, false, defaultColumnWidth_, 3, 9);
}

void TLPReducedCostDetailGrid2::SetLocalMenuOptions() {
  TKyStringGridPS::SetLocalMenuOptions();
  HideEditingItems(*this);
}

// ---------------------------------------------------------------------------------------
// Marginal cost of a row by basic variable

TLPRowMCDetailGrid::TLPRowMCDetailGrid(TPowerSystem* ps, TLPTableau* tableau, int defaultColumnWidth,
                                        TKyStringGridCust* layout)
    : TKyStringGridPS(defaultColumnWidth, layout, &TLPTabRow::StaticClass(), ps), tableau_(tableau) {}

// Rows count from 1, as in AllRows, and the number is not checked here. It becomes the location of
// the two basis inverse columns, so after SetRow(4) each row shows its inverse entry at row 4.
void TLPRowMCDetailGrid::SetRow(int rowNumber) {
  row_ = rowNumber;
  MoveLocatedColumns(Layout(), {KyFieldLPBasisMatrixInverse, KyFieldLPBasisMatrixInverseCProduct}, rowNumber);
  ApplyLayout(true);
  MarkRecordsChanged();
}

std::vector<TKyObject*> TLPRowMCDetailGrid::SourceRecords() { return AllRows(tableau_); }

void TLPRowMCDetailGrid::RefreshData() {
  MarkRecordsChanged();
  TKyStringGridPS::RefreshData();
}

void TLPRowMCDetailGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  layout.AddColumn(0, 0, false, 40, 0, 0);
  layout.AddColumn(KyFieldLPBasicVarID, 0, false, 175, 2, 8);
  layout.AddColumn(KyFieldOPFCNBasicVar, 0, false, defaultColumnWidth_, 0, 7);
  layout.AddColumn(KyFieldOPFCNCUp, 0, false, defaultColumnWidth_, 3, 8);
  // With basic variable costs 10 and 20 and inverse entries 0.5 and 0.25 at the chosen row, the
  // product column shows 5 and 5, which add up to a marginal cost of 10.
  layout.AddColumn(KyFieldLPBasisMatrixInverse, row_, false, 125, 3, 8);
  layout.AddColumn(KyFieldLPBasisMatrixInverseCProduct, row_, false, 135, 3, 8);
}

void TLPRowMCDetailGrid::SetLocalMenuOptions() {
  TKyStringGridPS::SetLocalMenuOptions();
  HideEditingItems(*this);
}

}  // namespace ky
