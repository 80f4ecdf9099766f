// The grid of the scenarios of a PV or QV result set (see PVScenariosGrid.h).
#include "analysis/pv/forms/PVScenariosGrid.h"

#include <cmath>
#include <filesystem>

#include "analysis/contingency/CTGGrids.h"
#include "analysis/pv/PVObjectTypes.h"
#include "analysis/pv/PVResultFields.h"
#include "analysis/pv/PVResults.h"
#include "case/PowerSystem.h"
#include "case/SystemState.h"
#include "case/contingency/LimitViol.h"
#include "foundation/CaptionLookup.h"
#include "grids/CaseElementGrids.h"
#include "grids/stringgrid/KyStringGridCust.h"
#include "network/buses/Bus.h"
#include "grids/forms/KyGridContainerForm.h"
#include "options/SolutionOptions.h"
#include "ui/forms/RootDialogNonKyForm.h"

namespace ky {

namespace {

// Each key serves twice: it finds the caption text and it identifies the menu item later, when
// UpdateExtraMenuItems switches it on or off.
constexpr const char* kShowViolations = "KYS_PMI_ShowViolations";
constexpr const char* kRestoreCritical = "KYS_PMI_Restorecriticalstate";

constexpr const char* kInadequate = "KYS_PMI_ShowInadequateVoltages";

// The grid works on record objects while the commands need the scenario behind them. This is the
// way back from AsObject in SourceRecords, with null for a record of another type.
TKyPVResultListContainer* ContainerOf(const TKyObject& o) {
  const auto* record = dynamic_cast<const TKyPVResultListContainerRecord*>(&o);
  return record ? &record->Container() : nullptr;
}

}  // namespace

// ---- The scenarios grid ----

TKyPVScenariosGrid::TKyPVScenariosGrid(TPowerSystem* ps, TKyPVResultListContainerSet* set, int role,
                                       int defaultColumnWidth)
    : TKyStringGridPS(defaultColumnWidth, nullptr, &TKyPVResultListContainerRecord::StaticClass(), ps), set_(set), role_(role) {}

// The former set is only let go, not deleted, and null is allowed: the grid then has no rows. The
// owner must call this before a shown set is destroyed.
void TKyPVScenariosGrid::SetResultSet(TKyPVResultListContainerSet* set) {
  set_ = set;
  RefreshDisplay();
}

void TKyPVScenariosGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  const int w = 75;
  // Widths are multiples of 75 rounded to whole numbers, halves away from zero: 2.5 gives 187.5
  // and so 188, and 0.5 gives 38. The base is fixed here and does not follow the constructor's
  // default column width.
  const auto width = [&](double factor) { return static_cast<int>(std::lround(w * factor)); };
  // The overview has its own column list and returns early. It lacks column 928, so the plot flag
  // is offered only in the two plot selection layouts.
  if (role_ == KyPVScenariosOverview) {
    layout.AddColumn(0, 0, false, 40, 0, 0);
    layout.AddColumn(907, 0, false, width(3), 2, 8);
    layout.AddColumn(909, 0, false, w, 2, 8);
    layout.AddColumn(910, 0, false, width(2), 2, 8);
    for (std::uint16_t f : {917, 918, 919, 929}) layout.AddColumn(f, 0, false, w, 2, 8);
    layout.AddColumn(930, 0, false, w, 2, 8);
    layout.AddColumn(931, 0, false, width(2), 2, 8);
    for (std::uint16_t f : {911, 912, 913, 914, 915, 916}) layout.AddColumn(f, 0, false, w, 2, 8);
    return;
  }
  // The plot selections hide the record-number column.
  layout.AddColumn(0, 0, false, 0, 0, 0);
  layout.AddColumn(907, 0, false, width(2.5), 2, 8);
  // The QV choice shows field 1371 where the PV choice shows 909; the other columns are the same
  // for both.
  if (role_ == KyQVScenariosPlotSelection)
    layout.AddColumn(1371, 0, false, w, 2, 8);
  else
    layout.AddColumn(909, 0, false, width(0.5), 2, 8);
  // The plot flag column, the one field that ToggleField handles itself.
  layout.AddColumn(928, 0, false, width(0.5), 2, 8);
}

// One record per scenario in set order, so rows follow the set. Without a set the list is empty.
std::vector<TKyObject*> TKyPVScenariosGrid::SourceRecords() {
  std::vector<TKyObject*> records;
  if (!set_) return records;
  for (int i = 0; i < set_->Count(); ++i) records.push_back(set_->Container(i)->AsObject());
  return records;
}

void TKyPVScenariosGrid::SetLocalMenuOptions() {
  TKyStringGridPS::SetLocalMenuOptions();
  // Scenarios come from a run of the tool, so rows are neither inserted nor deleted by hand here.
  ShowLocalMenuItems({"KYS_PMI_Insert", "KYS_PMI_Delete", "KYS_PMI_ShowDialog"}, false);
  // The test for an existing item keeps a repeated call from adding the command twice. The same
  // holds for the two items below.
  if (!MenuItem(kShowViolations))
    AddLocalMenuTopItem(kShowViolations, GetPmiText("PVScenariosGrid", kShowViolations), [this] { ShowViolations(); });
  if (!MenuItem(kRestoreCritical))
    AddLocalMenuTopItem(kRestoreCritical, GetPmiText("PVScenariosGrid", kRestoreCritical),
                        [this] { RestoreCriticalState(); });
  if (!MenuItem(kInadequate))
    AddLocalMenuTopItem(kInadequate, GetPmiText("PVScenariosGrid", kInadequate), [this] { ShowInadequateVoltages(); });
}

// Other columns, and records that are no scenarios, go to the base grid. For the plot column setNo
// and setYes together are a question, one alone sets that value, and neither flips the flag.
bool TKyPVScenariosGrid::ToggleField(std::uint16_t fieldType, int location, TKyObject& record,
                                     const std::string& text, std::u16string& captionNo, std::u16string& captionYes,
                                     bool& flag, bool setNo, bool setYes) {
  TKyPVResultListContainer* c = ContainerOf(record);
  if (fieldType != 928 || !c)
    return TKyStringGridPS::ToggleField(fieldType, location, record, text, captionNo, captionYes, flag, setNo, setYes);
  captionNo = u"&No";
  captionYes = u"&Yes";
  // Asked whether the cell toggles (both set): it does, and nothing changes.
  if (setNo && setYes) return true;
  // With setYes the flag becomes true. With setNo alone both sides are false, so it is cleared.
  // With neither, the second part gives the opposite of the present flag. The both-set case has
  // already returned above.
  c->SetPlot(setYes || (!setNo && !c->GetPlot()));
  return true;
}

// Gives null when the current row has no record, for example in an empty grid, so each command has
// to test the result.
TKyPVResultListContainer* TKyPVScenariosGrid::CurrentScenario() const {
  const TKyObject* record = GetRecord(CurrentRow());
  return record ? ContainerOf(*record) : nullptr;
}

// Matches the items to the current row, and a row without a scenario disables all three. An item
// that is missing from the menu is skipped.
void TKyPVScenariosGrid::UpdateExtraMenuItems() {
  const TKyPVResultListContainer* c = CurrentScenario();
  if (TKyMenuItem* item = MenuItem(kShowViolations)) item->Enabled = c && c->ViolationCount() > 0;
  if (TKyMenuItem* item = MenuItem(kRestoreCritical)) {
    std::error_code ec;
    // Restoring needs a critical scenario, consolidation switched off and a state file that is
    // named and still on disk. The error_code form of exists gives false on a file system error
    // instead of throwing while the menu is being prepared.
    item->Enabled = c && !TTesSolutionOptions::getSEOUseConsolidation() && c->IsCritical() &&
                    !c->CriticalStateFile().empty() &&
                    std::filesystem::exists(std::filesystem::path(c->CriticalStateFile()), ec);
  }
  if (TKyMenuItem* item = MenuItem(kInadequate)) item->Enabled = c && c->HasStoredInadequate();
}

QWidget* TKyPVScenariosGrid::ShowInadequateVoltages(bool modal) {
  TKyPVResultListContainer* c = CurrentScenario();
  if (!c) return nullptr;
  // No list means there is nothing to show, and no window is made.
  std::unique_ptr<TPVBusInadequateVoltagesList> table = BuildInadequateVoltagesList(*c);
  if (!table) return nullptr;
  // The table moves into the grid and the grid into the window, so the window's end frees all of
  // them. The title reads the scenario, not the table, after the move.
  auto grid = std::make_unique<TPVBusInadequateVoltagesStringGrid>(GetPowerSystem(), std::move(table));
  // A separate step after the constructor, when virtual calls reach this grid's own overrides of
  // the columns and records.
  grid->AfterConstruction();
  auto* window = new TKyStringGridContainerForm(
      nullptr, std::move(grid),
      QString("PV Bus Inadequate Voltages - Scenario %1").arg(QString::fromStdString(c->ScenarioName())));
  window->setAttribute(Qt::WA_DeleteOnClose, true);
  // The window deletes itself on closing, so after a modal run there is no pointer worth returning
  // and the result is null. Only a non-modal call returns the window, valid until it is closed.
  if (modal) {
    window->exec();
    return nullptr;
  }
  window->show();
  return window;
}

void TKyPVScenariosGrid::ShowViolations() {
  TKyPVResultListContainer* c = CurrentScenario();
  if (!c || !GetPowerSystem()) return;
  // The grid keeps a reference to the violation chain rather than a copy, and the window is not
  // modal. The scenario must therefore stay alive and keep its chain while the window is open.
  auto grid = std::make_unique<TKyPVViolationsGrid>(GetPowerSystem(), c->Violations());
  grid->AfterConstruction();
  auto* window = new TKyStringGridContainerForm(
      nullptr, std::move(grid), QString("Limit Violations - Scenario %1").arg(QString::fromStdString(c->ScenarioName())));
  window->setAttribute(Qt::WA_DeleteOnClose, true);
  window->show();
}

bool TKyPVScenariosGrid::RestoreCriticalState() {
  TKyPVResultListContainer* c = CurrentScenario();
  TPowerSystem* ps = GetPowerSystem();
  if (!c || !ps) return false;
  // The loaded state serves as a condition: if it cannot be loaded, the scenario is not solved. It
  // is released before the solve, and the solve's own result decides what is returned.
  std::unique_ptr<TSystemState> state = c->LoadCriticalState(*ps);
  if (!state) return false;
  state.reset();
  return c->SolveScenario(*ps);
}

// ---- Violations ----

TKyPVViolationsGrid::TKyPVViolationsGrid(TPowerSystem* ps, const TLimitViolChain& chain)
    : TKyStringGridPS(75, nullptr, &TLimitViol::StaticClass(), ps), chain_(chain) {}

// Follows the links from the head and hands out the chain's own nodes, which the grid does not
// own. An empty chain gives no rows.
std::vector<TKyObject*> TKyPVViolationsGrid::SourceRecords() {
  std::vector<TKyObject*> records;
  for (TLimitViol* v = chain_.Head(); v; v = v->Next) records.push_back(v);
  return records;
}

// ---- Inadequate voltages ----

TPVBusInadequateVoltagesStringGrid::TPVBusInadequateVoltagesStringGrid(
    TPowerSystem* ps, std::unique_ptr<TPVBusInadequateVoltagesList> table)
    : TKyStringGridPS(80, nullptr, &TPVBusInadequateVoltages::StaticClass(), ps), table_(std::move(table)) {}

// Defined here and not in the header, where the table's type is only declared: unique_ptr needs
// the complete type to delete it.
TPVBusInadequateVoltagesStringGrid::~TPVBusInadequateVoltagesStringGrid() = default;

void TPVBusInadequateVoltagesStringGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  layout.AddColumn(0, 0, false, 40, 0, 0);
  layout.AddColumn(1, 0, false, 60, 0, 8);
  layout.AddColumn(2, 0, false, 60, 0, 8);
  layout.AddColumn(980, 0, false, 80, 2, 8);
  // One column of field 1617 per level, told apart by its location i. With three levels, locations
  // 0 to 2 follow the four fixed columns.
  const int levels = table_ ? static_cast<int>(table_->Levels().size()) : 0;
  for (int i = 0; i < levels; ++i) layout.AddColumn(1617, i, false, 60, 4, 8);
}

std::u16string TPVBusInadequateVoltagesStringGrid::GetColHeader(int col) const {
  // The level's text is read from the first row, so the table must have one; the column index and
  // layout are checked before use. The column's location picks the level, so a moved column keeps
  // its heading. Everything else uses the base grid's heading.
  if (table_ && table_->Count() > 0 && Layout() && col >= 0 && col < Layout()->ColumnCount() &&
      Layout()->GetColumnFieldType(col) == 1617)
    return UTF8ToWide(table_->Row(0)->LevelHeader(Layout()->Column(col)->Location));
  return TKyStringGridPS::GetColHeader(col);
}

// The rows are the table's own objects, valid as long as this grid holds the table.
std::vector<TKyObject*> TPVBusInadequateVoltagesStringGrid::SourceRecords() {
  return table_ ? table_->Objects() : std::vector<TKyObject*>{};
}

void TKyPVScenariosGrid::DoShowDialog() {
  TKyPVResultListContainer* scenario = CurrentScenario();
  TPowerSystem* ps = GetPowerSystem();
  if (!scenario || !ps) return;
  // Field 911: the bus at which the scenario became critical.
  if (FieldTypeOfColumn(CurrentCol()) == 911 && scenario->IsCritical()) {
    if (TBus* bus = scenario->Critical()->PBus)
      TKyBusStringGrid::ShowBusDialog(bus->GetBusNum(), bus->GetTableIndex(), *ps, nullptr);
    return;
  }
  // The editor is reached through a hook that may be unset, and a base case has no contingency; in
  // either case the double click does nothing.
  if (TCtgRec* contingency = scenario->Contingency(); contingency && KyCTGGridHooks().EditContingency) {
    KyCTGGridHooks().EditContingency(*ps, contingency);
    // The edit may have changed what the rows show, so the records are marked as changed before
    // the grid is refreshed.
    MarkRecordsChanged();
    RefreshData();
  }
}

}  // namespace ky
