// The grids of the security-constrained OPF and of its LP (see SCOPFGrids.h).
#include "analysis/scopf/SCOPFGrids.h"

#include <cmath>
#include <optional>
#include <string_view>

#include "analysis/opf/OPFContingency.h"
#include "analysis/opf/OPFEntry.h"
#include "analysis/opf/lp/LPFieldTypes.h"
#include "analysis/opf/lp/LPTabRow.h"
#include "analysis/opf/lp/LPTableau.h"
#include "analysis/opf/lp/LPVariable.h"
#include "analysis/opf/lp/LPVariableKey.h"
#include "analysis/opf/lp/LPVariables.h"
#include "case/PowerSystem.h"
#include "case/contingency/CTGRecords.h"
#include "case/tools/CaseInformation.h"
#include "foundation/CaptionLookup.h"
#include "foundation/StringClass.h"
#include "grids/stringgrid/KyStringGridCust.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "objects/FieldTypeTable.h"
#include "objects/GridLayoutContainer.h"

namespace ky {
namespace {

// Shows the case's OPF state in string grids: candidates, LP variables, tableau rows, the inverse
// of the basis, the solution trace, control sensitivities and bus prices. A grid collects plain
// pointers in SourceRecords, so the records stay owned by the case or by the key list it was
// given. The tableau is looked up again at each use through CaseTableau and not kept, and a
// missing one gives an empty grid. Grids with a matrix block set its column count in ApplyLayout
// before the base class lays the columns out. Dialogs open through callbacks, and an unset
// callback means nothing opens.
constexpr const char* kUnit = "LPSCOPF";
constexpr const char* kShowSense = "KYS_PMI_ShowControlSensitivities";
constexpr const char* kShowContingency = "KYS_PMI_ShowContingenyDefinitionDialog";
constexpr const char* kShowObject = "KYS_PMI_ShowViolatedObjectDialog";
constexpr const char* kToggleTableau = "KYS_PMI_ToggleTableau";
constexpr const char* kShowConstraintObject = "KYS_PMI_ShowConstraintObjectDialog";

// The program's layout of a grid type; null when the layouts are not made.
TKyStringGridCust* ProgramLayout(int gridID) {
  // The grid constructors make this lookup, so RegisterSCOPFGridLayouts has to run before a grid
  // is made for that grid to get the program's layout. The pointer cast also gives null when the
  // layout object is of another type.
  IKyGridLayout* layout = KyGridLayouts().LayoutOfGrid(gridID);
  return layout ? dynamic_cast<TKyStringGridCust*>(&layout->LayoutObject()) : nullptr;
}

// Null stands alike for no case, no OPF state and no tableau made yet, and callers treat all three
// as nothing to show. The OPF state is tested before KyOPFCaseState is called. The pointer is
// borrowed from the state, so it must not be held across anything that makes the tableau anew.
TKyLPOPFTableau* CaseTableau(TPowerSystem* ps) {
  return ps && ps->GetOPFState() ? KyOPFCaseState(*ps).Tableau.get() : nullptr;
}

// Names the column by its variable name instead of a field number. The location tells apart
// columns of the same field: the bus price grids pass the tableau row number there, the other
// callers 0.
void Add(TKyStringGridCust& layout, std::string_view variable, int location, int width, int decimals, int digits = 8) {
  KyAddLayoutColumn(layout, variable, location, width, decimals, digits);
}

}  // namespace

void RegisterSCOPFGridLayouts() {
  TKyStringGridCustContainer& layouts = KyGridLayouts();
  const auto make = [&layouts](const char* name, int id, const TKyObjectClass& cls) {
    // An id that already has a layout is left alone, so a second call neither doubles it nor
    // resets columns changed since the first.
    if (!layouts.LayoutOfGrid(id)) layouts.CreateLayout(name, id, &cls);
  };
  make("SCOPFCTGViolations", KyGridSCOPFCTGViolations, TKyOPFCTGViolation::StaticClass());
  make("LPVariables", KyGridLPVariables, TLPVariable::StaticClass());
  make("LPBasicVariables", KyGridLPBasicVariables, TLPVariable::StaticClass());
}

// ---------------------------------------------------------------------------------------
// Candidates

TKyLPOPFCTGViolGrid::TKyLPOPFCTGViolGrid(TPowerSystem* ps, int defaultColumnWidth)
    : TKyStringGridPS(defaultColumnWidth, ProgramLayout(KyGridSCOPFCTGViolations), &TKyOPFCTGViolation::StaticClass(),
                      ps) {}

// Gives the candidates in the list's own order. The pointers go stale when the list is rebuilt,
// which is why RefreshData watches the list's stamp and size.
std::vector<TKyObject*> TKyLPOPFCTGViolGrid::SourceRecords() {
  std::vector<TKyObject*> records;
  TPowerSystem* ps = GetPowerSystem();
  if (!ps || !ps->GetOPFState()) return records;
  for (const auto& v : KyOPFCaseState(*ps).SCOPF.Candidates) records.push_back(v.get());
  return records;
}

std::u16string TKyLPOPFCTGViolGrid::Caption() const {
  const TPowerSystem* ps = GetPowerSystem();
  if (!ps) return UTF8ToWide(PasteID());
  return CaseRecordsCaption(*ps, UTF8ToWide(PasteID()));
}

// Reading the candidates again is limited to real changes by two tests. With 12 records loaded and
// the list then emptied under the same stamp, 0 differs from 12 and the records are read again. A
// rebuild that ends with the same 12 is noticed only by its new TimeStamp.
void TKyLPOPFCTGViolGrid::RefreshData() {
  TPowerSystem* ps = GetPowerSystem();
  // Without an OPF state the stamp counts as 0, which differs from the stamp of a list loaded
  // earlier, so the old pointers are dropped when the state goes.
  const double time = ps && ps->GetOPFState() ? KyOPFCaseState(*ps).SCOPF.Candidates.TimeStamp : 0;
  // A list rebuilt since the last load (or emptied) is read again.
  if (time != loadedTime_ || (ps && ps->GetOPFState() &&
                              static_cast<int>(KyOPFCaseState(*ps).SCOPF.Candidates.size()) != RecordCount()))
    MarkRecordsChanged();
  loadedTime_ = time;
  TKyStringGridPS::RefreshData();
}

void TKyLPOPFCTGViolGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  // Text columns have fixed widths, while the value columns follow the default width given to the
  // constructor.
  const int w = defaultColumnWidth_;
  layout.AddColumn(0, 0, false, 40, 0, 0);
  Add(layout, "CTGLabel", 0, 160, 2);
  Add(layout, "LimViolCat", 0, w, 2);
  Add(layout, "LimViolID", 0, 145, 2);
  for (std::string_view field : {"LimViolValue", "LimViolScaledLimit", "LPOPFCTGViolNewValue", "LPOPFCTGViolError"})
    Add(layout, field, 0, w, 2);
  Add(layout, "sgLPOPFCTGViolIncluded", 0, w, 0);
  Add(layout, "sgLPOPFCTGMC", 0, w, 2);
  Add(layout, "OPFUnenforce", 0, w, 0);
  Add(layout, "LPOPFCTGViolSkip", 0, w, 0);
}

void TKyLPOPFCTGViolGrid::SetLocalMenuOptions() {
  TKyStringGridPS::SetLocalMenuOptions();
  // The candidates come from the run's results and not from typing, so the items that add or
  // remove records are hidden. This follows the base call, which sets up the standard items.
  ShowLocalMenuItems({"KYS_PMI_Insert", "KYS_PMI_InsertBefore", "KYS_PMI_Delete", "KYS_PMI_DeleteAll"}, false);
  // The standard dialog item takes the sensitivities caption because DoShowDialog of this grid
  // opens the control sensitivities of the candidate.
  if (TKyMenuItem* item = MenuItem("KYS_PMI_ShowDialog")) {
    item->Caption = GetPmiText(kUnit, kShowSense);
    item->Visible = true;
  }
  // The test for an existing item lets this method run more than once without adding the same
  // entry twice.
  if (!MenuItem(kShowContingency))
    AddLocalMenuTopItem(kShowContingency, GetPmiText(kUnit, kShowContingency), [this] { ShowContingencyDialog(); });
  if (!MenuItem(kShowObject))
    AddLocalMenuTopItem(kShowObject, GetPmiText(kUnit, kShowObject), [this] { ShowViolatedObjectDialog(); });
}

// Both items need a candidate on the current row. Whether its element can really be shown is
// decided later, in ShowViolatedObjectDialog.
void TKyLPOPFCTGViolGrid::UpdateExtraMenuItems() {
  const bool record = CurrentViolation() != nullptr;
  for (const char* key : {kShowContingency, kShowObject})
    if (TKyMenuItem* item = MenuItem(key)) item->Enabled = record;
}

// Null when the current row holds no candidate; the cast passes a null record through, so callers
// need only this one test.
TKyOPFCTGViolation* TKyLPOPFCTGViolGrid::CurrentViolation() const {
  return dynamic_cast<TKyOPFCTGViolation*>(GetRecord(CurrentRow()));
}

// Finds the candidate by identity in the case's list, so the answer doesn't depend on the order of
// the grid's rows. The index counts from 0, and -1 means no current candidate or one that is no
// longer in the list.
int TKyLPOPFCTGViolGrid::CurrentViolationIndex() const {
  const TKyOPFCTGViolation* current = CurrentViolation();
  TPowerSystem* ps = GetPowerSystem();
  if (!current || !ps) return -1;
  const auto& list = KyOPFCaseState(*ps).SCOPF.Candidates;
  for (std::size_t k = 0; k < list.size(); ++k)
    if (list[k].get() == current) return static_cast<int>(k);
  return -1;
}

void TKyLPOPFCTGViolGrid::DoShowDialog() {
  const int index = CurrentViolationIndex();
  if (index >= 0 && ShowSensitivities) ShowSensitivities(index);
}

void TKyLPOPFCTGViolGrid::ShowContingencyDialog() {
  TKyOPFCTGViolation* v = CurrentViolation();
  // A candidate may have no contingency set, so the pointer is tested before it is passed on as a
  // reference.
  if (v && v->Contingency && ShowContingency) ShowContingency(*v->Contingency);
}

// The result says whether the element is a branch, not whether a dialog opened: with a branch and
// no ShowBranch callback it is still true. A missing element and an element of another class both
// give false.
bool TKyLPOPFCTGViolGrid::ShowViolatedObjectDialog() {
  TKyOPFCTGViolation* v = CurrentViolation();
  auto* branch = v ? dynamic_cast<TTRLine*>(v->Element) : nullptr;
  if (!branch) return false;
  if (ShowBranch) ShowBranch(*branch);
  return true;
}

// ---------------------------------------------------------------------------------------
// LP variables

TLPVariableGrid::TLPVariableGrid(TPowerSystem* ps, bool basicOnly, int defaultColumnWidth)
    : TKyStringGridPS(defaultColumnWidth, ProgramLayout(basicOnly ? KyGridLPBasicVariables : KyGridLPVariables),
                      &TLPVariable::StaticClass(), ps),
      basicOnly_(basicOnly) {
  // These three layouts belong to the grid and not to a dialog, so their columns outlast a dialog
  // that uses them.
  dialogLayouts_[0] = std::make_unique<TKyStringGridCust>("", &TLPVariableCostSegment::StaticClass(),
                                                          KyLayoutLPCostSegments);
  dialogLayouts_[1] = std::make_unique<TKyStringGridCust>("", &TLPTabRow::StaticClass(), KyLayoutLPReducedCostByRow);
  dialogLayouts_[2] = std::make_unique<TKyStringGridCust>("", &TLPTabRow::StaticClass(), KyLayoutLPReducedCostByBasic);
}

// The pointers are lent, in the order cost segments, reduced cost by row, reduced cost by basic
// variable. They are valid only while this grid lives.
std::array<TKyStringGridCust*, 3> TLPVariableGrid::DialogLayouts() const {
  return {dialogLayouts_[0].get(), dialogLayouts_[1].get(), dialogLayouts_[2].get()};
}

std::string TLPVariableGrid::PasteID() const { return basicOnly_ ? "LP Basic Variables" : "LP Variables"; }

std::vector<TKyObject*> TLPVariableGrid::SourceRecords() {
  std::vector<TKyObject*> records;
  const TKyLPOPFTableau* tableau = CaseTableau(GetPowerSystem());
  const TLPVariables* variables = tableau ? tableau->Variables() : nullptr;
  if (!variables) return records;
  // Variables are numbered from 1 to Count() inclusive. If variables 2 and 5 of five are basic,
  // the basic grid gets two records and the full grid five.
  for (int i = 1; i <= variables->Count(); ++i) {
    TLPVariable* variable = variables->Get(i);
    if (!basicOnly_ || variable->IsBasic()) records.push_back(variable);
  }
  return records;
}

void TLPVariableGrid::RefreshData() {
  // The records are read again on every refresh, with no test of the count: a pivot can change
  // which variables are basic while their number stays the same.
  MarkRecordsChanged();
  TKyStringGridPS::RefreshData();
}

void TLPVariableGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  layout.AddColumn(0, 0, false, 40, 0, 0);
  layout.AddColumn(KyFieldOPFCNID, 0, false, 150, 2, 8);
  const int w = defaultColumnWidth_;
  for (std::uint16_t field : {KyFieldOPFCNAcculValue, KyFieldOPFCNValue, KyFieldOPFCNValueDelta})
    layout.AddColumn(field, 0, false, w, 3, 8);
  layout.AddColumn(KyFieldOPFCNBasicVar, 0, false, w, 2, 8);
  // Basic variables have zero reduced cost in an LP, so those columns would tell nothing in the
  // basic grid. In all, the basic grid gets 9 default columns and the full one 14.
  if (!basicOnly_) {
    layout.AddColumn(KyFieldOPFCNNonBasicVar, 0, false, w, 2, 8);
    layout.AddColumn(KyFieldOPFCNCDown, 0, false, w, 2, 8);
  }
  layout.AddColumn(KyFieldOPFCNCUp, 0, false, w, 2, 8);
  layout.AddColumn(KyFieldOPFCNDownRange, 0, false, w, 3, 8);
  layout.AddColumn(KyFieldOPFCNUpRange, 0, false, w, 3, 8);
  if (!basicOnly_) {
    layout.AddColumn(KyFieldOPFCNReducedCostUp, 0, false, 95, 3, 8);
    layout.AddColumn(KyFieldOPFCNReducedCostDown, 0, false, 95, 3, 8);
    layout.AddColumn(KyFieldOPFCNAtBreakPoint, 0, false, w, 0, 8);
  }
}

void TLPVariableGrid::SetLocalMenuOptions() {
  TKyStringGridPS::SetLocalMenuOptions();
  ShowLocalMenuItems({"KYS_PMI_Insert", "KYS_PMI_InsertBefore", "KYS_PMI_Delete", "KYS_PMI_DeleteAll"}, false);
}

void TLPVariableGrid::DoShowDialog() {
  const auto* variable = dynamic_cast<const TLPVariable*>(GetRecord(CurrentRow()));
  // The callback gets the variable's own index and not the grid row, because in the basic grid the
  // two differ.
  if (variable && ShowVariable) ShowVariable(variable->Index());
}

// ---------------------------------------------------------------------------------------
// Tableau rows

TPSLPConstraintGrid::TPSLPConstraintGrid(TPowerSystem* ps, bool showFullTableau, int defaultColumnWidth)
    : TKyStringGridPS(defaultColumnWidth, nullptr, &TLPTabRow::StaticClass(), ps), fullTableau_(showFullTableau) {
  // MatrixFieldType reads fullTableau_, which the initialiser list has already set by the time
  // this body runs.
  SetMatrixField(false, MatrixFieldType());
  dialogLayouts_[0] = std::make_unique<TKyStringGridCust>("", &TLPTabRow::StaticClass(), KyLayoutLPRowMarginalCost);
  // The control-sensitivity grid lists variable keys: its layout reads their fields.
  dialogLayouts_[1] =
      std::make_unique<TKyStringGridCust>("", &TLPVariableKey::StaticClass(), KyLayoutLPRowControlSense);
}

std::array<TKyStringGridCust*, 2> TPSLPConstraintGrid::DialogLayouts() const {
  return {dialogLayouts_[0].get(), dialogLayouts_[1].get()};
}

TLPTableau* TPSLPConstraintGrid::Tableau() const { return CaseTableau(GetPowerSystem()); }

// The choice of matrix field goes with the column count in ApplyLayout: the full tableau has a
// column for each variable, the basis a column for each row because a basis is square. Change both
// together.
std::uint16_t TPSLPConstraintGrid::MatrixFieldType() const {
  return fullTableau_ ? KyFieldOPFCNAin : KyFieldLPBasisMatrix;
}

std::vector<TKyObject*> TPSLPConstraintGrid::SourceRecords() {
  std::vector<TKyObject*> records;
  if (const TLPTableau* tableau = Tableau())
    for (int i = 1; i <= tableau->RowCount(); ++i) records.push_back(tableau->GetRow(i));
  return records;
}

void TPSLPConstraintGrid::RefreshData() {
  MarkRecordsChanged();
  // The matrix block follows the tableau as it stands.
  ApplyLayout(true);
  TKyStringGridPS::RefreshData();
}

void TPSLPConstraintGrid::ApplyLayout(bool fillHeaders) {
  SetMatrixField(false, MatrixFieldType());
  const TLPTableau* tableau = Tableau();
  // With 4 rows and 10 variables the full tableau needs 10 matrix columns and the basis 4.
  const int count = !tableau ? 1 : fullTableau_ ? tableau->VariableCount() : tableau->RowCount();
  // At least one matrix column stays even when the tableau is missing or empty. The count has to
  // be set before the base call, which lays out the columns.
  SetLvMatrixCols(count > 0 ? count : 1);
  TKyStringGridPS::ApplyLayout(fillHeaders);
}

void TPSLPConstraintGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  layout.AddColumn(0, 0, false, 40, 0, 0);
  layout.AddColumn(KyFieldOPFCNID, 0, false, 170, 2, 8);
  layout.AddColumn(KyFieldLPOPFCTGID, 0, false, 140, 2, 8);
  layout.AddColumn(KyFieldOPFCNValue, 0, false, defaultColumnWidth_, 3, 8);
  layout.AddColumn(KyFieldOPFCNLambda, 0, false, 70, 3, 8);
  layout.AddColumn(KyFieldOPFCNSlackVarPos, 0, false, 70, 0, 6);
  // The matrix column must stay last, since ToggleTableau finds it by that position.
  layout.AddColumn(MatrixFieldType(), 1, false, defaultColumnWidth_, 3, 8);
}

// Switches between the basis and the full tableau by changing the field of the existing matrix
// column, so the layout's other columns and their widths are kept. The flag is flipped first
// because MatrixFieldType depends on it.
void TPSLPConstraintGrid::ToggleTableau() {
  fullTableau_ = !fullTableau_;
  if (TKyStringGridCust* layout = Layout()) {
    // The matrix block is the layout's last column.
    const int last = layout->ColumnCount() - 1;
    // A layout with only its first column has no matrix block, so that column is left as it is.
    if (last >= 1) layout->Column(last)->FieldType = MatrixFieldType();
  }
  RefreshDisplay();
}

void TPSLPConstraintGrid::DoShowDialog() {
  const auto* row = dynamic_cast<const TLPTabRow*>(GetRecord(CurrentRow()));
  if (row && ShowRow) ShowRow(row->RowNumber());
}

void TPSLPConstraintGrid::SetLocalMenuOptions() {
  TKyStringGridPS::SetLocalMenuOptions();
  ShowLocalMenuItems({"KYS_PMI_Insert", "KYS_PMI_InsertBefore", "KYS_PMI_Delete", "KYS_PMI_DeleteAll"}, false);
  // The caption starts empty because it depends on the present view; UpdateExtraMenuItems fills it
  // in.
  if (!MenuItem(kToggleTableau))
    AddLocalMenuTopItem(kToggleTableau, u"", [this] { ToggleTableau(); });
  if (!MenuItem(kShowConstraintObject))
    AddLocalMenuTopItem(kShowConstraintObject, GetPmiText("LPPrimal", kShowConstraintObject), [this] {
      // The element is looked up when the item is chosen, so the dialog follows the row that is
      // current then and not the one current when the menu was made.
      if (TKyObject* element = CurrentConstraintElement(); element && ShowConstraintObject) ShowConstraintObject(*element);
    });
}

void TPSLPConstraintGrid::UpdateExtraMenuItems() {
  // The caption names the view the item leads to: while the full tableau is shown it offers the
  // basis, and the other way round.
  if (TKyMenuItem* item = MenuItem(kToggleTableau))
    item->Caption = GetPmiText("LPStringGrids", fullTableau_ ? "KYS_PMI_ShowBasis" : "KYS_PMI_ShowFullTableau");
  if (TKyMenuItem* item = MenuItem(kShowConstraintObject)) item->Enabled = CurrentConstraintElement() != nullptr;
}

// Null when the row is no tableau row, has no constraint, or has a constraint without an element.
// The menu item is disabled in these cases.
TKyObject* TPSLPConstraintGrid::CurrentConstraintElement() const {
  const auto* row = dynamic_cast<const TLPTabRow*>(GetRecord(CurrentRow()));
  return row && row->Constraint() ? row->Constraint()->Element() : nullptr;
}

// ---------------------------------------------------------------------------------------
// Inverse of the basis

TLPInverseOfBasisGrid::TLPInverseOfBasisGrid(TPowerSystem* ps, int defaultColumnWidth)
    : TKyStringGridPS(defaultColumnWidth, nullptr, &TLPTabRow::StaticClass(), ps) {
  SetMatrixField(false, KyFieldLPBasisMatrixInverse);
}

std::vector<TKyObject*> TLPInverseOfBasisGrid::SourceRecords() {
  std::vector<TKyObject*> records;
  if (const TLPTableau* tableau = CaseTableau(GetPowerSystem()))
    for (int i = 1; i <= tableau->RowCount(); ++i) records.push_back(tableau->GetRow(i));
  return records;
}

void TLPInverseOfBasisGrid::RefreshData() {
  // The basis is factored again before the values are shown, so the inverse belongs to the present
  // basis. Refreshing this grid therefore works on the tableau and does not merely read it. A
  // tableau without rows is passed over.
  if (TLPTableau* tableau = CaseTableau(GetPowerSystem()); tableau && tableau->RowCount() > 0) tableau->Refactor();
  MarkRecordsChanged();
  ApplyLayout(true);
  TKyStringGridPS::RefreshData();
}

void TLPInverseOfBasisGrid::ApplyLayout(bool fillHeaders) {
  const TLPTableau* tableau = CaseTableau(GetPowerSystem());
  // The inverse of a square basis has as many columns as rows; one column remains when there is
  // nothing to show.
  SetLvMatrixCols(tableau && tableau->RowCount() > 0 ? tableau->RowCount() : 1);
  TKyStringGridPS::ApplyLayout(fillHeaders);
}

void TLPInverseOfBasisGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  layout.AddColumn(0, 0, false, 40, 0, 0);
  layout.AddColumn(KyFieldOPFCNID, 0, false, 170, 2, 8);
  layout.AddColumn(KyFieldLPOPFCTGID, 0, false, 140, 2, 8);
  layout.AddColumn(KyFieldOPFCNValue, 0, false, defaultColumnWidth_, 2, 8);
  layout.AddColumn(KyFieldOPFCNLambda, 0, false, 70, 2, 8);
  layout.AddColumn(KyFieldOPFCNSlackVarPos, 0, false, 70, 0, 6);
  layout.AddColumn(KyFieldLPBasisMatrixInverse, 1, false, defaultColumnWidth_, 3, 8);
}

void TLPInverseOfBasisGrid::SetLocalMenuOptions() {
  TKyStringGridPS::SetLocalMenuOptions();
  ShowLocalMenuItems({"KYS_PMI_Insert", "KYS_PMI_InsertBefore", "KYS_PMI_Delete", "KYS_PMI_DeleteAll"}, false);
}

// Heads each column of the inverse with the variable that is basic in that row. If
// GetBasicVariable(3) is 7, the matrix column at location 3 bears the name of variable 7.
std::u16string TLPInverseOfBasisGrid::GetColHeader(int col) const {
  const TLPTableau* tableau = CaseTableau(GetPowerSystem());
  if (!tableau || FieldTypeOfColumn(col) != KyFieldLPBasisMatrixInverse) return TKyStringGridPS::GetColHeader(col);
  const int r = GetColumnLocation(col);
  // The range test comes before GetBasicVariable because the single column kept for an empty
  // tableau has no row behind it.
  const TLPVariable* basic = r >= 1 && r <= tableau->RowCount() && tableau->Variables()
                                 ? tableau->Variables()->Get(tableau->GetBasicVariable(r))
                                 : nullptr;
  return basic ? UTF8ToWide(basic->GetName()) : TKyStringGridPS::GetColHeader(col);
}

// ---------------------------------------------------------------------------------------
// Solution trace

TLPSolutionTraceListStringGrid::TLPSolutionTraceListStringGrid(TPowerSystem* ps, int defaultColumnWidth)
    : TKyStringGridPS(defaultColumnWidth, nullptr, &TLPVariable::StaticClass(), ps) {
  SetMatrixField(false, KyFieldLPTraceValue);
}

// Zero covers a missing tableau, missing variables and an empty trace alike; ApplyLayout turns it
// into one column.
int TLPSolutionTraceListStringGrid::TraceCount() const {
  const TKyLPOPFTableau* tableau = CaseTableau(GetPowerSystem());
  return tableau && tableau->Variables() ? tableau->Variables()->Trace().Count() : 0;
}

std::vector<TKyObject*> TLPSolutionTraceListStringGrid::SourceRecords() {
  std::vector<TKyObject*> records;
  const TKyLPOPFTableau* tableau = CaseTableau(GetPowerSystem());
  // Each variable is a row here, basic or not, and the columns run over the trace records.
  if (const TLPVariables* variables = tableau ? tableau->Variables() : nullptr)
    for (int i = 1; i <= variables->Count(); ++i) records.push_back(variables->Get(i));
  return records;
}

void TLPSolutionTraceListStringGrid::RefreshData() {
  MarkRecordsChanged();
  ApplyLayout(true);
  TKyStringGridPS::RefreshData();
}

void TLPSolutionTraceListStringGrid::ApplyLayout(bool fillHeaders) {
  const int count = TraceCount();
  SetLvMatrixCols(count > 0 ? count : 1);
  TKyStringGridPS::ApplyLayout(fillHeaders);
}

void TLPSolutionTraceListStringGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  layout.AddColumn(0, 0, false, 40, 0, 0);
  layout.AddColumn(KyFieldOPFCNID, 0, false, 175, 2, 8);
  layout.AddColumn(KyFieldLPTraceValue, 1, false, defaultColumnWidth_, 3, 8);
}

void TLPSolutionTraceListStringGrid::SetLocalMenuOptions() {
  TKyStringGridPS::SetLocalMenuOptions();
  ShowLocalMenuItems({"KYS_PMI_Insert", "KYS_PMI_InsertBefore", "KYS_PMI_Delete", "KYS_PMI_DeleteAll"}, false);
}

std::u16string TLPSolutionTraceListStringGrid::GetColHeader(int col) const {
  const TKyLPOPFTableau* tableau = CaseTableau(GetPowerSystem());
  if (!tableau || !tableau->Variables() || FieldTypeOfColumn(col) != KyFieldLPTraceValue)
    return TKyStringGridPS::GetColHeader(col);
  // The column's location picks the trace record whose name becomes the heading. When there is
  // none, as for the column kept with an empty trace, the base class supplies the heading.
  const TLPSolutionTraceObject* record = tableau->Variables()->Trace().Get(GetColumnLocation(col));
  return record ? UTF8ToWide(record->Name()) : TKyStringGridPS::GetColHeader(col);
}

// ---------------------------------------------------------------------------------------
// Control sensitivities

TLPControlSenseGrid::TLPControlSenseGrid(TPowerSystem* ps, TLPVariableKeyList* keys, int defaultColumnWidth,
                                         TKyStringGridCust* layout)
    : TKyStringGridPS(defaultColumnWidth, layout, &TLPVariableKey::StaticClass(), ps), keys_(keys) {}

// The list is borrowed and read again whenever the records are collected, so it must live as long
// as the grid uses it. Pass null to let go of it; the grid then has no records.
void TLPControlSenseGrid::SetKeyList(TLPVariableKeyList* keys) {
  keys_ = keys;
  RefreshDisplay();
}

std::vector<TKyObject*> TLPControlSenseGrid::SourceRecords() {
  std::vector<TKyObject*> records;
  if (keys_)
    for (int i = 1; i <= keys_->Count(); ++i) records.push_back(keys_->Get(i));
  return records;
}

void TLPControlSenseGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  layout.AddColumn(0, 0, false, 40, 0, 0);
  layout.AddColumn(KyFieldLPKeyWhoAmI, 0, false, 300, 2, 8);
  layout.AddColumn(KyFieldOPFCNAin, 0, false, 100, 4, 9);
}

void TLPControlSenseGrid::SetLocalMenuOptions() {
  TKyStringGridPS::SetLocalMenuOptions();
  // The dialog item is hidden as well, since this grid gives DoShowDialog no action of its own.
  ShowLocalMenuItems({"KYS_PMI_Insert", "KYS_PMI_InsertBefore", "KYS_PMI_Delete", "KYS_PMI_DeleteAll",
                      "KYS_PMI_ShowDialog"},
                     false);
}

// ---------------------------------------------------------------------------------------
// Bus prices

TKyOPFBusPriceGrid::TKyOPFBusPriceGrid(TPowerSystem* ps, TKyOPFBusPriceKind kind, int defaultColumnWidth)
    : TKyStringGridPS(defaultColumnWidth, nullptr, &TBus::StaticClass(), ps),
      kind_(kind),
      defaultWidth_(defaultColumnWidth) {}

std::string TKyOPFBusPriceGrid::PasteID() const {
  switch (kind_) {
    case TKyOPFBusPriceKind::MW: return "OPF Bus MW Component Records";
    case TKyOPFBusPriceKind::Mvar: return "OPF Bus Mvar Component Records";
    case TKyOPFBusPriceKind::MarginalControls: break;
  }
  return "Bus Marginal Controls";
}

// This name ties the per-row columns together: AddRowColumns makes them with it, and
// RowColumnCount, Prepare and GetColHeader recognise them by it.
const char* TKyOPFBusPriceGrid::RowField() const {
  switch (kind_) {
    case TKyOPFBusPriceKind::MW: return "BusMCMWValue";
    case TKyOPFBusPriceKind::Mvar: return "BusMCMVARValue";
    case TKyOPFBusPriceKind::MarginalControls: break;
  }
  return "BusMarginalControl";
}

std::vector<TKyObject*> TKyOPFBusPriceGrid::SourceRecords() {
  // Without a tableau there is nothing to take apart: the header and one empty row.
  if (!CaseTableau(GetPowerSystem())) return {};
  return TKyStringGridPS::SourceRecords();
}

void TKyOPFBusPriceGrid::AddRowColumns(TKyStringGridCust& layout) const {
  const TLPTableau* tableau = CaseTableau(GetPowerSystem());
  // A layoutRows_ of 0 or more overrides the tableau's row count, so Prepare can ask for the
  // default layout of an earlier size. At -1 the present tableau decides.
  const int rows = layoutRows_ >= 0 ? layoutRows_ : tableau ? tableau->RowCount() : 0;
  // Marginal control columns are half as wide again because variable names head them. A width of
  // 80 becomes 120, and 75 gives 112.5, which rounds to 113.
  const int width = MarginalControls() ? static_cast<int>(std::lround(defaultWidth_ * 1.5)) : defaultWidth_;
  // The row number is stored as the column's location, and GetColHeader reads it back to find the
  // row.
  for (int r = 1; r <= rows; ++r) Add(layout, RowField(), r, width, 2);
}

void TKyOPFBusPriceGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  layout.AddColumn(0, 0, false, 40, 0, 0);
  for (std::string_view field : {"BusNum", "BusName", "AreaName"}) Add(layout, field, 0, 80, 2);
  switch (kind_) {
    case TKyOPFBusPriceKind::MW:
      for (std::string_view field : {"BusMCMW", "BusMWMCEnergy", "BusMWMCCongestion", "BusMWMCLosses"})
        Add(layout, field, 0, defaultWidth_, 2);
      break;
    case TKyOPFBusPriceKind::Mvar:
      for (std::string_view field : {"BusMCMVAR", "BusMvarMCCongestion", "BusMvarMCLosses"})
        Add(layout, field, 0, defaultWidth_, 2);
      break;
    case TKyOPFBusPriceKind::MarginalControls: Add(layout, "BusMCMW", 0, defaultWidth_, 2); break;
  }
  AddRowColumns(layout);
}

// Counts the per-row columns in the grid, starting after column 0. An unknown field name ends the
// loop at once and gives 0.
int TKyOPFBusPriceGrid::RowColumnCount() const {
  const std::optional<std::uint16_t> field = FindFieldTypeByVariableName(RowField());
  int count = 0;
  for (int col = 1; field && col < ColCount(); ++col) count += FieldTypeOfColumn(col) == *field;
  return count;
}

// Call this after the tableau has changed: it computes the prices, fits the per-row columns to the
// rows and then shows the grid anew.
void TKyOPFBusPriceGrid::Prepare() {
  TPowerSystem* ps = GetPowerSystem();
  // The two flags are opposites, so a grid asks only for its own kind of result: the MW and Mvar
  // grids for the first, the marginal controls grid for the second.
  if (ps && CaseTableau(ps)) KyOPFCalculateMarginalCosts(*ps, !MarginalControls(), MarginalControls());
  // The per-row columns follow the present tableau: the default layout is made again unless
  // the user customised it. Whether it is the default is judged by the rows it was made for
  // (the tableau may have grown, shrunk or gone since).
  layoutRows_ = 0;
  // Counts the per-row columns the layout has now. If it was made for 3 rows and the tableau has
  // 5, comparing it with a 5-row default would make an untouched layout look customised.
  if (const TKyStringGridCust* layout = Layout())
    if (const std::optional<std::uint16_t> field = FindFieldTypeByVariableName(RowField()))
      for (int i = 0; i < layout->ColumnCount(); ++i) layoutRows_ += layout->GetColumnFieldType(i) == *field;
  const bool isDefault = LayoutIsDefault();
  // The override must end before SetDefaultData runs. In the example of 3 and 5 rows, leaving it
  // at 3 would make the same three columns again instead of five.
  layoutRows_ = -1;
  if (TKyStringGridCust* layout = Layout(); layout && isDefault) {
    layout->ClearColumns();
    SetDefaultData(*layout);
  }
  MarkRecordsChanged();
  RefreshDisplay();
}

std::u16string TKyOPFBusPriceGrid::GetColHeader(int col) const {
  const std::optional<std::uint16_t> field = FindFieldTypeByVariableName(RowField());
  const TLPTableau* tableau = CaseTableau(GetPowerSystem());
  if (!field || !tableau || FieldTypeOfColumn(col) != *field) return TKyStringGridPS::GetColHeader(col);
  const int r = GetColumnLocation(col);
  // A customised layout can keep columns for rows the tableau no longer has; without a row the
  // base class supplies the heading.
  const TLPTabRow* row = tableau->GetRow(r);
  if (!row) return TKyStringGridPS::GetColHeader(col);
  // The MW and Mvar grids split a price by constraint, so the row's name heads the column. For
  // marginal controls it is the variable basic in that row, and the heading stays blank if there
  // is none.
  if (!MarginalControls()) return UTF8ToWide(row->GetName());
  const TLPVariable* basic = tableau->Variables() ? tableau->Variables()->Get(tableau->GetBasicVariable(r)) : nullptr;
  return basic ? UTF8ToWide(basic->GetName()) : std::u16string();
}

void TKyOPFBusPriceGrid::SetLocalMenuOptions() {
  TKyStringGridPS::SetLocalMenuOptions();
  ShowLocalMenuItems({"KYS_PMI_Insert", "KYS_PMI_Delete"}, false);
}

}  // namespace ky
