/*
 * Shows the solution matrices of a case as grids with one row per bus and one column per matrix
 * column, and any sparse matrix in a grid of its own. The bus matrix grids share a base that picks
 * the buses, sets the number of matrix columns and computes the matrix before each display; the
 * Jacobian grid doubles rows and columns for the full power flow. The Y-bus grid builds its matrix
 * only when there is none. The sparse matrix grids wrap each matrix row in a display record, and
 * KyComputeDCPFMatrix prepares the matrix and vectors for such a view.
 */
#include "grids/MatrixGrids.h"

#include <cmath>

#include "case/PowerSystem.h"
#include "case/SolutionData.h"
#include "case/YBus.h"
#include "case/BusJacobianMatrix.h"
#include "foundation/CaptionLookup.h"
#include "foundation/NumberFormat.h"
#include "foundation/SparMat.h"
#include "foundation/StringClass.h"
#include "grids/CaseGridLayouts.h"
#include "network/buses/Bus.h"
#include "powerflow/BusMismatches.h"
#include "powerflow/DCMatrices.h"
#include "powerflow/SolutionLoop.h"

namespace ky {

namespace {

// A static inside the function is made at its first use, so the dialog can be installed from any
// start-up code without depending on the order in which globals are set up.
TKySaveMatrixDialog& SaveDialogSlot() {
  static TKySaveMatrixDialog dialog;
  return dialog;
}

constexpr std::uint16_t kJacID = 568;
constexpr std::uint16_t kJacElement = 569;
constexpr std::uint16_t kYBus = 563;
// The names run crosswise to the grids: kBPMatEle is the field of TKyBPPMatrixStringGrid, which
// reads GetBPPMatrix, and kBPPMatEle that of TKyBPMatrixStringGrid, which reads GetBPMatrix.
// Swapping them to match would change the field each grid shows.
constexpr std::uint16_t kBPMatEle = 2835;   // the Q-V matrix (B'')
constexpr std::uint16_t kBPPMatEle = 2836;  // the P-angle matrix (B')
// The bus field of the Jacobian element takes the partial in millions above the column.
constexpr int kJacobianPartStep = 1000000;

void AddField(TKyStringGridCust& layout, std::uint16_t field, int location, int width, int decimals, int digits) {
  layout.AddColumn(field, location, false, width, decimals, digits);
}

void HideEditingItems(TKyStringGridPS& grid) {
  grid.ShowLocalMenuItems({"KYS_PMI_Insert", "KYS_PMI_InsertBefore", "KYS_PMI_Delete", "KYS_PMI_DeleteAll",
                           "KYS_PMI_Paste", "KYS_PMI_DefineExpression"},
                          false);
}

// The cell of a decoupled matrix: empty where the element is exactly 0.
std::string DecoupledCell(const TKyStringGrid& grid, const TPowerSystem* ps, const TSparMat* matrix, int row,
                          int col) {
  const auto* bus = dynamic_cast<const TBus*>(grid.GetRecord(row));
  const int location = grid.CellFieldLocation(row, col);
  if (!bus || !matrix || !ps || location < 1 || location > ps->BusCount()) return {};
  // The bus's table index is the matrix row and the location the matrix column, both counted from
  // 1.
  const double value = matrix->GetValue(bus->GetTableIndex(), location);
  if (value == 0.0) return {};
  return FormatRealWithDecimalsDot(grid.Layout()->GetColumnDigits(col), grid.Layout()->GetColumnDecimals(col), value);
}

// The header of a matrix column: the field's caption and the column bus's number (the bus of
// a second-half Jacobian column is its column less the bus count).
std::u16string MatrixHeader(const TKyStringGrid& grid, const TPowerSystem* ps, int col) {
  const std::uint16_t field = grid.FieldTypeOfColumn(col);
  int location = grid.GetColumnLocation(col);
  const int n = ps ? ps->BusCount() : 0;
  // A second-half column becomes its bus plus the mark of part 1. With 100 buses, location 103
  // turns into 3 + 1000000 = 1000003, so the header names bus 3 and still differs from that of
  // column 3.
  if (field == kJacElement && location > n) location = location - n + kJacobianPartStep;
  return TBus::StaticClass().SGGetColHeader(field, location, ps);
}

void OpenSaveDialog(TPowerSystem* ps) {
  if (ps && KySaveMatrixDialog()) KySaveMatrixDialog()(*ps);
}

}  // namespace

void SetKySaveMatrixDialog(TKySaveMatrixDialog dialog) { SaveDialogSlot() = std::move(dialog); }
const TKySaveMatrixDialog& KySaveMatrixDialog() { return SaveDialogSlot(); }

// ---------------------------------------------------------------------------------------
// Jacobian, BPP and BP

TKyBusMatrixStringGrid::TKyBusMatrixStringGrid(TPowerSystem* ps, std::uint16_t matrixField)
    : TKyBusStringGrid(ps, 75, nullptr, false), matrixField_(matrixField) {
  SetMatrixField(false, matrixField);
  ColumnEditMode = 2;
}

// Decides for rows and columns alike: Candidates leaves out the rows of a refused bus and
// FillMatrixColumns hides its columns. Unless ShowAll is set, disconnected and slack buses are
// refused.
bool TKyBusMatrixStringGrid::ShowsBus(const TBus& bus) const {
  return ShowAll || (bus.IsConnected() && bus.GetBusTypeCode() != KyBusTypeSlack);
}

std::vector<TKyObject*> TKyBusMatrixStringGrid::Candidates() const {
  std::vector<TKyObject*> list;
  if (const TPowerSystem* ps = GetPowerSystem())
    for (TBus* bus : ps->Buses())
      if (bus && ShowsBus(*bus)) list.push_back(bus);
  return list;
}

int TKyBusMatrixStringGrid::MatrixColumns() const {
  const TPowerSystem* ps = GetPowerSystem();
  return ps ? ps->BusCount() : 0;
}

void TKyBusMatrixStringGrid::ApplyLayout(bool fillHeaders) {
  // The field and the column count are set before the base lays out the grid. They are taken again
  // each time, because the bus count or the DC option, and with it MatrixColumns, may have changed
  // since the last layout.
  SetMatrixField(false, matrixField_);
  SetLvMatrixCols(MatrixColumns());
  TKyBusStringGrid::ApplyLayout(fillHeaders);
}

void TKyBusMatrixStringGrid::FillMatrixColumns() {
  const TPowerSystem* ps = GetPowerSystem();
  const int first = FirstMatrixColumn();
  if (ShowAll || !ps || first < 0) return;
  const int n = ps->BusCount();
  const int columns = MatrixColumns();
  // Columns are hidden by width 0 and not removed, so matrix column k keeps its place. In a
  // Jacobian of 100 buses, k = 3 and k = 103 both lead to bus 3 and are hidden together. A table
  // place without a bus is hidden too.
  for (int k = 1; k <= columns; ++k) {
    const int busIndex = k > n ? k - n : k;
    const TBus* bus = ps->GetBus(busIndex);
    if (bus && ShowsBus(*bus)) continue;
    // Matrix column 1 belongs at the first matrix column, hence the - 1: with first = 4, k = 1
    // gives 4 and k = 3 gives 6 before the translation. A result outside the grid's present
    // columns is skipped.
    const int col = MatrixColumnToGridColumn(first - 1 + k);
    if (col >= first && col < ColCount()) SetColWidth(col, 0);
  }
}

void TKyBusMatrixStringGrid::RefreshDisplay() {
  // The matrix is computed before the base redisplays, so the cells read current values. The test
  // for a case is also what ComputeMatrix relies on, since its versions dereference the case
  // unchecked.
  if (GetPowerSystem()) ComputeMatrix();
  TKyBusStringGrid::RefreshDisplay();
}

std::u16string TKyBusMatrixStringGrid::GetColHeader(int col) const {
  if (FirstMatrixColumn() < 0 || col < FirstMatrixColumn()) return TKyBusStringGrid::GetColHeader(col);
  return MatrixHeader(*this, GetPowerSystem(), col);
}

void TKyBusMatrixStringGrid::RefreshData() {
  TKyBusStringGrid::RefreshData();
  SetHolderCaption(GridText());
}

void TKyBusMatrixStringGrid::SetLocalMenuOptions() {
  TKyBusStringGrid::SetLocalMenuOptions();
  // Both calls come after the base has set its own options, so that hiding the editing items and
  // showing the two bus commands have the last word.
  HideEditingItems(*this);
  ShowLocalMenuItems({KyPmiQuickPowerFlowList, KyPmiBusViewOneline}, true);
}

TKyJacobianStringGrid::TKyJacobianStringGrid(TPowerSystem* ps) : TKyBusMatrixStringGrid(ps, kJacElement) {
  HelpContext = 2068;
}

void TKyJacobianStringGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  AddField(layout, 0, 0, 40, 2, 8);
  KyAddDefaultColumns(layout, {{"BusNum", 0, 75, 2, 8}, {"BusName", 0, 75, 2, 8}}, 75);
  AddField(layout, kJacID, 0, 130, 2, 8);
  // The layout holds the matrix as a single column starting at location 1; ApplyLayout tells the
  // grid how many columns it spreads over.
  AddField(layout, kJacElement, 1, 100, 2, 8);
}

void TKyJacobianStringGrid::AddLocalMenuItems() {
  TKyBusMatrixStringGrid::AddLocalMenuItems();
  AddLocalMenuTopItem(std::string(KyPmiSaveJacobian), GetPmiText("LisJacobian", std::string(KyPmiSaveJacobian)),
                      [this] { OpenSaveDialog(GetPowerSystem()); });
}

int TKyJacobianStringGrid::MatrixColumns() const {
  const int n = TKyBusMatrixStringGrid::MatrixColumns();
  // The full Jacobian has an angle and a magnitude column for each bus, so 100 buses give 200
  // columns; the DC approximation keeps only the 100 angle columns.
  return TPowerSystem::UseDCApprox() ? n : 2 * n;
}

std::vector<TKyObject*> TKyJacobianStringGrid::Candidates() const {
  std::vector<TKyObject*> list = TKyBusMatrixStringGrid::Candidates();
  if (!TPowerSystem::UseDCApprox()) {
    // The same buses are listed twice, first for the P rows and then for the Q rows. Both rows of
    // a bus share one record, so only the position tells them apart. The size is taken before the
    // loop because the list grows inside it.
    const std::size_t half = list.size();
    for (std::size_t i = 0; i < half; ++i) list.push_back(list[i]);
  }
  return list;
}

int TKyJacobianStringGrid::MatrixRowKind(int row) const {
  if (TPowerSystem::UseDCApprox()) return 1;
  const int index = SortIndex(row);
  // Answers 1 for a P row and 0 for a Q row, judged by the sort index. With 6 records, 6.5 / 2 =
  // 3.25 rounds to 3, so indexes 1 to 3 are P rows and 4 to 6 Q rows.
  return index <= static_cast<int>(std::lround((RecordCount() + 0.5) / 2.0)) ? 1 : 0;
}

int TKyJacobianStringGrid::CellFieldLocation(int row, int col) const {
  const int location = TKyBusMatrixStringGrid::CellFieldLocation(row, col);
  const std::uint16_t field = FieldTypeOfColumn(col);
  // The ID column has no matrix location of its own; it passes the row kind instead, so that its
  // text can differ between the two rows of one bus.
  if (field == kJacID) return MatrixRowKind(row);
  if (field != kJacElement || TPowerSystem::UseDCApprox()) return location;
  const TPowerSystem* ps = GetPowerSystem();
  const int n = ps ? ps->BusCount() : 0;
  // Parts: 0 dP by angle, 1 dP by magnitude, 2 dQ by angle, 3 dQ by magnitude.
  const bool qRow = SortIndex(row) > RecordCount() / 2;
  const bool secondHalf = location > n;
  const int part = (qRow ? 2 : 0) + (secondHalf ? 1 : 0);
  // Packs bus and part into one number. With 100 buses and 6 records, sort index 5 and column 103
  // give part 3 and bus 3, thus 3000003. The parts stay distinct only while the bus count is below
  // the step.
  return (secondHalf ? location - n : location) + part * kJacobianPartStep;
}

void TKyJacobianStringGrid::ComputeMatrix() {
  TPowerSystem& ps = *GetPowerSystem();
  if (TPowerSystem::UseDCApprox()) {
    // The solution matrices are built only when the B' matrix is missing, but its values are
    // filled in again at each display.
    if (!ps.GetBPMatrix()) ps.BuildSolutionMatrices(true, false, true);
    BuildDCBMatrix(ps, 1, true, 0);
    return;
  }
  const TBusJacobianMatrix* jacobian = ps.GetJacobian();
  // Without a built structure nothing is computed. Unlike the B' and B'' grids, this branch does
  // not create what it lacks.
  if (jacobian && jacobian->StructureBuilt()) BuildPolarJacobian(ps, false);
}

TKyBPPMatrixStringGrid::TKyBPPMatrixStringGrid(TPowerSystem* ps) : TKyBusMatrixStringGrid(ps, kBPMatEle) {}

void TKyBPPMatrixStringGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  AddField(layout, 0, 0, 40, 2, 8);
  KyAddDefaultColumns(layout, {{"BusNum", 0, 75, 2, 8}, {"BusName", 0, 75, 2, 8}}, 75);
  // Location 0 marks the rows as Q rows, the same code that MatrixRowKind uses; the B' grid gives
  // 1 here for P rows.
  AddField(layout, kJacID, 0, 130, 2, 8);
  AddField(layout, kBPMatEle, 1, 100, 2, 8);
}

std::string TKyBPPMatrixStringGrid::GetCellText(int row, int col) const {
  if (FirstMatrixColumn() < 0 || col < FirstMatrixColumn()) return TKyBusMatrixStringGrid::GetCellText(row, col);
  const TPowerSystem* ps = GetPowerSystem();
  // Without a case or a matrix the null pointer goes through and DecoupledCell answers an empty
  // text, so the grid shows blank cells.
  return DecoupledCell(*this, ps, ps ? ps->GetBPPMatrix() : nullptr, row, col);
}

void TKyBPPMatrixStringGrid::ComputeMatrix() {
  TPowerSystem& ps = *GetPowerSystem();
  // Only a missing matrix is built, with other flags than for B', while the values are filled in
  // at each display.
  if (!ps.GetBPPMatrix()) ps.BuildSolutionMatrices(false, true, false);
  BuildBPPMatrix(ps, 0);
}

TKyBPMatrixStringGrid::TKyBPMatrixStringGrid(TPowerSystem* ps) : TKyBusMatrixStringGrid(ps, kBPPMatEle) {}

void TKyBPMatrixStringGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  AddField(layout, 0, 0, 40, 2, 8);
  KyAddDefaultColumns(layout, {{"BusNum", 0, 75, 2, 8}, {"BusName", 0, 75, 2, 8}}, 75);
  AddField(layout, kJacID, 1, 130, 2, 8);
  AddField(layout, kBPPMatEle, 1, 100, 2, 8);
}

std::string TKyBPMatrixStringGrid::GetCellText(int row, int col) const {
  if (FirstMatrixColumn() < 0 || col < FirstMatrixColumn()) return TKyBusMatrixStringGrid::GetCellText(row, col);
  const TPowerSystem* ps = GetPowerSystem();
  return DecoupledCell(*this, ps, ps ? ps->GetBPMatrix() : nullptr, row, col);
}

void TKyBPMatrixStringGrid::ComputeMatrix() {
  TPowerSystem& ps = *GetPowerSystem();
  if (!ps.GetBPMatrix()) ps.BuildSolutionMatrices(true, false, true);
  BuildDCBMatrix(ps, 1, true, 0);
}

// ---------------------------------------------------------------------------------------
// Y-bus

TKyYBusStringGrid::TKyYBusStringGrid(TPowerSystem* ps) : TKyBusStringGrid(ps, 75, nullptr, false) {
  HelpContext = 2069;
  SetMatrixField(false, kYBus);
  ColumnEditMode = 2;
}

void TKyYBusStringGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  AddField(layout, 0, 0, 40, 2, 8);
  KyAddDefaultColumns(layout, {{"BusNum", 0, 75, 2, 8}, {"BusName", 0, 75, 2, 8}}, 75);
  AddField(layout, kYBus, 1, 100, 2, 8);
}

void TKyYBusStringGrid::ApplyLayout(bool fillHeaders) {
  SetMatrixField(false, kYBus);
  const TPowerSystem* ps = GetPowerSystem();
  SetLvMatrixCols(ps ? ps->BusCount() : 0);
  TKyBusStringGrid::ApplyLayout(fillHeaders);
}

void TKyYBusStringGrid::RefreshDisplay() {
  // An existing Y-bus is shown as it stands and not filled again, unlike the matrices of the other
  // bus grids. Whoever changes the network has to see to its renewal.
  if (TPowerSystem* ps = GetPowerSystem(); ps && !ps->GetYBus()) ps->BuildYBus(true);
  TKyBusStringGrid::RefreshDisplay();
}

void TKyYBusStringGrid::AddLocalMenuItems() {
  TKyBusStringGrid::AddLocalMenuItems();
  AddLocalMenuTopItem(std::string(KyPmiSaveYBus), GetPmiText("LisYBus", std::string(KyPmiSaveYBus)),
                      [this] { OpenSaveDialog(GetPowerSystem()); });
}

std::u16string TKyYBusStringGrid::GetColHeader(int col) const {
  if (FirstMatrixColumn() < 0 || col < FirstMatrixColumn()) return TKyBusStringGrid::GetColHeader(col);
  return MatrixHeader(*this, GetPowerSystem(), col);
}

void TKyYBusStringGrid::SetLocalMenuOptions() {
  TKyBusStringGrid::SetLocalMenuOptions();
  HideEditingItems(*this);
  ShowLocalMenuItems({KyPmiQuickPowerFlowList, KyPmiBusViewOneline}, true);
}

// ---------------------------------------------------------------------------------------
// Sparse matrices

const TKyObjectClass& TSparMatDisplayRow::StaticClass() {
  static const TKyObjectClass cls([] {
    TKyObjectClassSpec spec;
    spec.ClassName = "TSparMatDisplayRow";
    spec.Parent = &TKyObject::StaticClass();
    return spec;
  }());
  return cls;
}

std::string TSparMatDisplayRow::SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width,
                                               std::uint8_t decimals, int reserved) const {
  // The matrix is reached through the owner at each call, so values and sums follow later changes
  // to it. X and RHS are the row's own copies and show even without a matrix.
  TSparMat* m = owner_ ? owner_->Matrix() : nullptr;
  switch (fieldType) {
    case KySparMatValue: return m ? FormatRealWithDecimalsDot(width, decimals, m->GetValue(row_, location)) : "";
    case KySparMatRowB: return FormatRealWithDecimalsDot(width, decimals, RHS);
    case KySparMatRowX: return FormatRealWithDecimalsDot(width, decimals, X);
    case KySparMatRowID: return owner_ && owner_->RowID ? owner_->RowID(row_) : IntToStrWidth(row_, 6);
    case KySparMatRowSum: return m ? FormatRealWithDecimalsDot(width, decimals, m->Row(row_).SumValues()) : "";
    default: return TKyObject::SGGetFieldText(fieldType, location, width, decimals, reserved);
  }
}

void TSparMatDisplayRow::FillGridColumns(std::uint16_t fieldType, int firstColumn, bool blank, int width,
                                         int decimals,
                                         const std::function<void(int column, const std::string& text)>& put) const {
  TSparMat* m = owner_ ? owner_->Matrix() : nullptr;
  if (fieldType != KySparMatValue || !m) return;
  // Walks only the stored elements of the row, so the work grows with these and not with the
  // matrix size. An element in matrix column 3 goes to firstColumn + 3. With blank set the same
  // walk puts empty texts, which clears the cells of an earlier fill as long as the row's elements
  // are the same.
  for (TMatEle e = m->Row(row_).First(); e; e = e.Next())
    put(firstColumn + e.Col(), blank ? std::string() : FormatRealWithDecimalsDot(width, decimals, e.Value()));
}

TSparMatDisplayObject::TSparMatDisplayObject(TSparMat* matrix, const TKyDVector* x, const TKyDVector* rhs)
    : matrix_(matrix) {
  // A null matrix gives no rows. The matrix is kept by pointer and must outlive this object, while
  // the vector values are copied into the rows, with 0 for a missing vector. Each row points back
  // to this object, which must therefore stay at its address.
  const int n = matrix ? matrix->Dim() : 0;
  rows_.reserve(static_cast<std::size_t>(n));
  for (int i = 1; i <= n; ++i) {
    auto row = std::make_unique<TSparMatDisplayRow>(this, i);
    row->X = x ? x->Get(i) : 0.0;
    row->RHS = rhs ? rhs->Get(i) : 0.0;
    rows_.push_back(std::move(row));
  }
}

TSparMatDisplayRow* TSparMatDisplayObject::GetRow(int i) const {
  // Rows are counted from 1 like the matrix and stored from 0; a number out of range gives null.
  return i >= 1 && i <= Count() ? rows_[static_cast<std::size_t>(i - 1)].get() : nullptr;
}

TKySparMatStringGrid::TKySparMatStringGrid(TSparMat* matrix, const TKyDVector* x, const TKyDVector* rhs)
    : TKyStringGrid(75, nullptr), display_(matrix, x, rhs) {
  // The callback captures this grid, so the display object must not be used after the grid is
  // gone.
  display_.RowID = [this](int row) { return RowID(row); };
  SetMatrixField(false, KySparMatValue);
  ColumnEditMode = 2;
}

void TKySparMatStringGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  AddField(layout, 0, 0, 40, 2, 8);
  AddField(layout, KySparMatRowID, 0, 125, 2, 8);
  AddField(layout, KySparMatRowB, 0, DefaultColWidth(), 3, 8);
  AddField(layout, KySparMatRowX, 0, DefaultColWidth(), 3, 8);
  AddField(layout, KySparMatRowSum, 0, DefaultColWidth(), 3, 8);
  AddField(layout, KySparMatValue, 1, 100, 2, 8);
}

void TKySparMatStringGrid::ApplyLayout(bool fillHeaders) {
  SetMatrixField(false, KySparMatValue);
  SetLvMatrixCols(display_.Count());
  TKyStringGrid::ApplyLayout(fillHeaders);
}

std::vector<TKyObject*> TKySparMatStringGrid::SourceRecords() {
  std::vector<TKyObject*> rows;
  // The records are plain pointers to rows that display_ owns, in matrix order.
  for (int i = 1; i <= display_.Count(); ++i) rows.push_back(display_.GetRow(i));
  return rows;
}

void TKySparMatStringGrid::RefreshData() {
  KeepCaption = true;
  SetHolderCaption(u"Sparse Matrix");
  TKyStringGrid::RefreshData();
}

void TKySparMatStringGrid::SetLocalMenuOptions() {
  TKyStringGrid::SetLocalMenuOptions();
  // Done item by item because HideEditingItems takes a TKyStringGridPS, while this grid derives
  // from the plain string grid. Keys the menu does not have are passed over.
  for (std::string_view key : {"KYS_PMI_Insert", "KYS_PMI_InsertBefore", "KYS_PMI_Delete", "KYS_PMI_DeleteAll",
                               "KYS_PMI_Paste", "KYS_PMI_DefineExpression"})
    if (TKyMenuItem* item = MenuItem(key)) item->Visible = false;
}

std::u16string TKySparMatStringGrid::GetColHeader(int col) const {
  switch (FieldTypeOfColumn(col)) {
    case KySparMatRowB: return u"RHS";
    case KySparMatRowX: return u"X";
    case KySparMatRowID: return u"ID";
    case KySparMatRowSum: return u"Sum";
    case KySparMatValue: return UTF8ToWide(IntToStrWidth(GetColumnLocation(col), 5));
    default: return TKyStringGrid::GetColHeader(col);
  }
}

std::string TKySparMatStringGrid::RowID(int row) const { return IntToStrWidth(row, 6); }

TDCPFBMatrixStringGrid::TDCPFBMatrixStringGrid(TPowerSystem* ps, TSparMat* matrix, const TKyDVector* x,
                                               const TKyDVector* rhs)
    : TKySparMatStringGrid(matrix, x, rhs), case_(ps) {}

std::string TDCPFBMatrixStringGrid::RowID(int row) const {
  // Takes matrix row k for the bus at table place k. Without a case, or for a row beyond the bus
  // count, the plain number is shown: with 100 buses, row 101 reads 101.
  const TBus* bus = case_ && row >= 1 && row <= case_->BusCount() ? case_->GetBus(row) : nullptr;
  return bus ? bus->whoAmI(2, 0) : IntToStrWidth(row, 6);
}

std::u16string TDCPFBMatrixStringGrid::GetColHeader(int col) const {
  if (FieldTypeOfColumn(col) != KySparMatValue) return TKySparMatStringGrid::GetColHeader(col);
  const int k = GetColumnLocation(col);
  const TBus* bus = case_ && k >= 1 && k <= case_->BusCount() ? case_->GetBus(k) : nullptr;
  return UTF8ToWide(bus ? bus->whoAmI(2, 0) : IntToStrWidth(k, 5));
}

TDCPFMatrixData KyComputeDCPFMatrix(TPowerSystem& ps) {
  TDCPFMatrixData data;
  // The B' matrix must already exist, as it is not built here; without it the result comes back
  // unfilled. The case's solution data change along the way, since the injection vector is built
  // and solved in the case itself.
  if (!ps.GetBPMatrix()) return data;
  BuildDCInjectionVector(1, ps.BusCount(), ps, KyDCSolveForm);
  SolveDCPowerFlow(ps, false);
  // The solve factorised the matrix in place: fill it again.
  BuildDCBMatrix(ps, 1, true, 0);
  // This is the case's own matrix and not a copy, so a later refill or solve changes what a grid
  // on this data shows.
  data.Matrix = ps.GetBPMatrix();
  if (!data.Matrix) return data;
  const int dim = data.Matrix->Dim();
  data.X = TKyDVector::CreateFilled(dim);
  data.RHS = TKyDVector::CreateFilled(dim);
  const std::vector<double>& p = ps.Solution().DCPVector;
  // Reads the vector only after the solve. Index 0 is left out because buses count from 1, and a
  // vector shorter than the matrix is made up with zeros.
  for (int i = 1; i <= dim; ++i) data.X.Put(i, static_cast<std::size_t>(i) < p.size() ? p[static_cast<std::size_t>(i)] : 0.0);
  // The right-hand side is the refilled matrix times X, not the injection vector built above, so
  // the three parts shown agree with each other. On the factorised matrix this product would be
  // meaningless.
  data.Matrix->Multiply(data.X, data.RHS);
  return data;
}

}  // namespace ky
