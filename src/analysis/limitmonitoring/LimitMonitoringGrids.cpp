/*
 * Fills, sorts and edits the grids of the limit monitoring window. A refresh of the bus, branch or
 * interface grid goes through TLimitMonitoringRecordSet, which reads the case's present mode,
 * collects that mode's elements, puts a temporary sort on the layout and runs the base grid's
 * reload; the grid's accept test answers from the same set. The nomogram, area, zone and limit
 * group grids reload without that filter. Edits that change what is monitored either reload the
 * grid or call the window's shared hooks, which may be unset. Menus are built by the base class
 * first and then extended or trimmed.
 */
#include "analysis/limitmonitoring/LimitMonitoringGrids.h"

#include <initializer_list>
#include <memory>
#include <string_view>

#include "case/FastMonitoring.h"
#include "case/LimitSet.h"
#include "case/PowerSystem.h"
#include "foundation/CaptionLookup.h"
#include "grids/filters/Condition.h"
#include "grids/filters/Filter.h"
#include "grids/CaseGridLayouts.h"
#include "grids/stringgrid/KyGridMenu.h"
#include "grids/stringgrid/KyStringGridCust.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/interfaces/Interface.h"
#include "network/interfaces/Nomogram.h"
#include "objects/FieldTypeTable.h"
#include "ui/MessageSink.h"

namespace ky {

namespace {

// Bus, area and limit group names of twelve characters shown whole, as in the limit group grid.
constexpr int kLimitMonitoringBusNameWidth = 110;
constexpr int kLimitMonitoringGroupNameWidth = 120;

constexpr std::string_view kSection = "MonElements";
// Each key serves twice: as the menu item's name and as the key under which its caption is looked
// up.
constexpr const char* kReportingFromFilters = "KYS_PMI_ReportingFilters";
constexpr const char* kFiltersFromReporting = "KYS_PMI_FiltersReporting";
constexpr const char* kImportMonitoredElements = "KYS_PMI_Monitoringmonfile";

// Whether the grid's column shows one of the fields.
bool ColumnIsOneOf(const TKyStringGrid& grid, int col, std::initializer_list<std::string_view> variables) {
  // Only the field is compared, not its location, so every column of a listed field matches. A
  // name the field table does not know gives an empty optional, which equals no field number.
  const std::uint16_t field = grid.FieldTypeOfColumn(col);
  for (std::string_view v : variables)
    if (FindFieldTypeByVariableName(v) == field) return true;
  return false;
}

// The hook is chosen by pointer to member, so one function serves CountsChanged and GroupsChanged.
// A null hooks pointer or an unset function is passed over, and the grids work without a window
// behind them.
void Tell(const TLimitMonitoringGridHooksPtr& hooks, std::function<void()> TLimitMonitoringGridHooks::*hook) {
  if (hooks && (*hooks).*hook) ((*hooks).*hook)();
}

TLimitElementsShown ShownIn(const TPowerSystem& ps) { return LimitMonitoringViewOf(ps).ElementsShown; }

// The message of three pieces: ":1", a line break, ":2", two line breaks, ":3".
std::u16string ThreePieceText(std::string_view key) {
  // Copied into a std::string because a string_view cannot be joined to a literal with +.
  const std::string k(key);
  return GetMsgText(kSection, k + ":1") + u"\n" + GetMsgText(kSection, k + ":2") + u"\n\n" +
         GetMsgText(kSection, k + ":3");
}

// For one reload of the grid in the modes "Monitored Elements" and "Violating Elements":
// the grid's default sort when its layout has no sort of its own. A field no column shows
// (the branches' largest end percent) sorts the records by their own values.
class TModeSort {
 public:
  // A non-null layout_ after the constructor means that the layout was changed and the destructor
  // must undo it. It is cleared when there is nothing to do: in the mode All, for an unknown
  // field, or when the sort field is not 0, which means the layout has a sort of its own.
  TModeSort(TKyStringGrid& grid, TLimitElementsShown shown, std::string_view variable) : layout_(grid.Layout()) {
    const std::optional<std::uint16_t> field = FindFieldTypeByVariableName(variable);
    if (!layout_ || shown == TLimitElementsShown::All || layout_->GetSortFieldType() != 0 || !field) {
      layout_ = nullptr;
      return;
    }
    // The direction is kept even while no sort field is set, so the default sort follows the one
    // last chosen.
    const std::uint8_t direction = layout_->GetSortDirection();
    // A found column counts from 1. With the default columns, BusPUVolt and FGPercent are found
    // and sorted here; LineMaxPercent is not among the branch defaults and goes to the advanced
    // sort below unless the layout shows it.
    if (grid.FindColumn(*field, 0) >= 1) {
      layout_->SetSort(*field, 0, direction);
    } else if (!layout_->AdvancedSort()) {
      // The filter selects nothing here; it only carries the sort, one condition whose operator
      // gives the direction and whose flag asks for absolute values.
      auto sort = std::make_unique<TFilter>(nullptr, KyTempSortFilterName, KyFilterLogicAND);
      auto condition = std::make_unique<TCondition>(sort.get(), 1);
      condition->SetField(*field, 0);
      // The low bit of the direction means descending; the two absolute variants are told apart
      // separately in the next call.
      condition->SetOperator((direction & 1) != 0 ? KyOpDescending : KyOpAscending);
      condition->SetAbsOrCase(direction == KySortLowToHighAbs || direction == KySortHighToLowAbs);
      sort->AddCondition(std::move(condition));
      layout_->SetAdvancedSort(std::move(sort));
      layout_->SetSort(KySortAdvanced, 0, direction);
      temporary_ = true;
    } else {
      // The layout already holds an advanced sort that is not in use. Putting ours in its place
      // would lose it, so this reload goes without a default sort.
      layout_ = nullptr;
    }
  }
  ~TModeSort() {
    if (!layout_) return;
    // Back to sort field 0, the state the constructor found. Were the field left set, the next
    // refresh would take it for the layout's own sort and stand back, even after a change of mode.
    layout_->SetSort(0, 0, layout_->GetSortDirection());
    // Only a filter made here is removed, and only after the layout has stopped sorting by it.
    if (temporary_) layout_->SetAdvancedSort(nullptr);
  }
  // A copy would undo the same layout a second time.
  TModeSort(const TModeSort&) = delete;
  TModeSort& operator=(const TModeSort&) = delete;

 private:
  TKyStringGridCust* layout_;
  bool temporary_ = false;
};

}  // namespace

// The type is found by trying the casts in turn. A limit group answers with its own number, which
// lets the limit group grid pass its current row through here too; a null record fails each cast
// and gives 0.
int LimitGroupOfRecord(const TKyObject* record) {
  if (const auto* bus = dynamic_cast<const TBus*>(record)) return bus->GetLimitGroup();
  if (const auto* branch = dynamic_cast<const TTRLine*>(record)) return branch->GetLimitGroup();
  if (const auto* interface = dynamic_cast<const TInterface*>(record)) return interface->GetLimitGroup();
  if (const auto* nomogram = dynamic_cast<const TNomogram*>(record)) return nomogram->GetLimitGroup();
  if (const auto* set = dynamic_cast<const TLimitSet*>(record)) return set->GetNumber();
  return 0;
}

// Needs the "Load" submenu to exist already, so callers run the base class's AddLocalMenuItems
// first; without the submenu nothing is added. The item keeps its own share of the hooks and tests
// the function when clicked, so the window may set it later.
void AddImportMonitoredElementsItem(TKyStringGrid& grid, const TLimitMonitoringGridHooksPtr& hooks) {
  if (TKyMenuItem* load = grid.LocalMenu().Find("KYS_PMI_Load"))
    load->Add(kImportMonitoredElements, GetPmiText(kSection, kImportMonitoredElements), [hooks] {
      if (hooks && hooks->ImportMonitoredElements) hooks->ImportMonitoredElements();
    });
}

// The entries are raw pointers that are compared by address and not followed. Without a case the
// set is emptied but the last mode stays, so Shows then refuses everything unless that mode was
// All.
void TLimitMonitoringRecordSet::Update(TPowerSystem* ps) {
  entries_.clear();
  if (!ps) return;
  shown_ = ShownIn(*ps);
  // In the mode All the lister is not run: Shows answers true before it looks at the entries.
  if (shown_ != TLimitElementsShown::All)
    for (TKyObject* entry : lister_(*ps, shown_)) entries_.insert(entry);
}

void TLimitMonitoringRecordSet::Refresh(TKyStringGrid& grid, TPowerSystem* ps, std::string_view sortField,
                                        const std::function<void()>& baseRefresh) {
  // A reload can start another refresh of the same grid. That inner one uses the entries and the
  // temporary sort already in place; taking them anew would change the set under the running
  // reload.
  if (refreshing_) {
    baseRefresh();
    return;
  }
  refreshing_ = true;
  Update(ps);
  // The case's records may be the same as before while the mode or the entries differ, so the grid
  // is told of a change before it reloads.
  grid.MarkRecordsChanged();
  {
    // The inner block ends the sort's life right after the reload and before refreshing_ is
    // cleared, so a refresh set off by restoring the layout still counts as an inner one.
    const TModeSort sort(grid, shown_, sortField);
    baseRefresh();
  }
  refreshing_ = false;
}

// ---- Buses ----

TKyBusMonStringGrid::TKyBusMonStringGrid(TPowerSystem* ps, TLimitMonitoringGridHooksPtr hooks)
    : TKyBusStringGrid(ps), hooks_(std::move(hooks)) {}

bool TKyBusMonStringGrid::AcceptsRecord(const TKyObject& record) const {
  const auto* bus = dynamic_cast<const TBus*>(&record);
  return bus && shown_.Shows(*bus, &ListsMonitoredBus);
}

void TKyBusMonStringGrid::RefreshData() {
  // The base version is called by its qualified name. A plain RefreshData() would come back here
  // through the virtual call, and the guard in Refresh would run this lambda again without end.
  shown_.Refresh(*this, GetPowerSystem(), "BusPUVolt", [this] { TKyBusStringGrid::RefreshData(); });
}

void TKyBusMonStringGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  KyAddDefaultColumns(layout,
                      {{"BusNum", 0, KyDefaultWidth, 0, 6},
                       {"BusName", 0, kLimitMonitoringBusNameWidth, 0, 12},
                       {"AreaName", 0, kLimitMonitoringBusNameWidth, 0, 12},
                       {"BusMonEle", 0, KyDefaultWidth, 0, 4},
                       {"LSName", 0, kLimitMonitoringGroupNameWidth, 0, 12},
                       {"BusPUVolt", 0, KyDefaultWidth, 4, 8},
                       {"BusKVVolt", 0, KyDefaultWidth, 2, 8},
                       {"BusVoltLimLow", 0, KyDefaultWidth, 4, 8},
                       {"BusVoltLimHigh", 0, KyDefaultWidth, 4, 8},
                       {"BusVoltCtgLimLow", 0, KyDefaultWidth, 4, 8},
                       {"BusVoltCtgLimHigh", 0, KyDefaultWidth, 4, 8}},
                      defaultColumnWidth_, true);
}

void TKyBusMonStringGrid::AddLocalMenuItems() {
  TKyBusStringGrid::AddLocalMenuItems();
  AddImportMonitoredElementsItem(*this, hooks_);
}

// Runs after the base class, whose own choice of visible items would otherwise have the last word.
void TKyBusMonStringGrid::SetLocalMenuOptions() {
  TKyBusStringGrid::SetLocalMenuOptions();
  ShowLocalMenuItems({"KYS_PMI_Insert", "KYS_PMI_Delete", "KYS_PMI_DefineExpression"}, false);
}

// For the Monitor flag and the limit group the base handling is skipped and the window is told
// instead; it makes the counts again and shows the active grid.
void TKyBusMonStringGrid::CellEdited(int col, int row) {
  if (ColumnIsOneOf(*this, col, {"BusMonEle", "LSName"}))
    Tell(hooks_, &TLimitMonitoringGridHooks::CountsChanged);
  else
    TKyBusStringGrid::CellEdited(col, row);
}

// ---- Branches ----

TKyLineMonStringGrid::TKyLineMonStringGrid(TPowerSystem* ps, TLimitMonitoringGridHooksPtr hooks)
    : TKyBasicLineStringGrid(ps, 75, nullptr), hooks_(std::move(hooks)) {}

bool TKyLineMonStringGrid::IncludeRecord(TTRLine& branch) const {
  return shown_.Shows<TTRLine>(branch, &ListsMonitoredBranch);
}

void TKyLineMonStringGrid::RefreshData() {
  shown_.Refresh(*this, GetPowerSystem(), "LineMaxPercent", [this] { TKyBasicLineStringGrid::RefreshData(); });
}

// BusNum and BusName come twice, told apart by the second value: 0 for one end of the branch, 1
// for the other.
void TKyLineMonStringGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  KyAddDefaultColumns(layout,
                      {{"BusNum", 0, KyDefaultWidth, 0, 6},
                       {"BusName", 0, kLimitMonitoringBusNameWidth, 0, 12},
                       {"BusNum", 1, KyDefaultWidth, 0, 6},
                       {"BusName", 1, kLimitMonitoringBusNameWidth, 0, 12},
                       {"LineCircuit", 0, KyDefaultWidth, 0, 2},
                       {"LineMonEle", 0, KyDefaultWidth, 0, 4},
                       {"LSName", 0, kLimitMonitoringGroupNameWidth, 0, 12},
                       {"LineLimitFlow", 2, KyDefaultWidth, 2, 8},
                       {"LineLimitValue", 0, KyDefaultWidth, 2, 8},
                       {"LineLimitPercent", 2, KyDefaultWidth, 2, 8},
                       {"LineLimitType", 0, KyDefaultWidth, 0, 8}},
                      defaultColumnWidth_, true);
}

void TKyLineMonStringGrid::AddLocalMenuItems() {
  TKyBasicLineStringGrid::AddLocalMenuItems();
  AddImportMonitoredElementsItem(*this, hooks_);
}

void TKyLineMonStringGrid::SetLocalMenuOptions() {
  TKyBasicLineStringGrid::SetLocalMenuOptions();
  ShowLocalMenuItems({"KYS_PMI_Insert", "KYS_PMI_Delete", "KYS_PMI_DefineExpression"}, false);
}

// A new Monitor flag or limit group can move the branch in or out of the listed set, so the whole
// grid is reloaded with fresh entries instead of the base handling.
void TKyLineMonStringGrid::CellEdited(int col, int row) {
  if (ColumnIsOneOf(*this, col, {"LineMonEle", "LSName"}))
    RefreshData();
  else
    TKyBasicLineStringGrid::CellEdited(col, row);
}

// ---- Interfaces ----

TKyInterfaceMonStringGrid::TKyInterfaceMonStringGrid(TPowerSystem* ps, TLimitMonitoringGridHooksPtr hooks)
    : TKyFGStringGrid(ps), hooks_(std::move(hooks)) {}

// The base grid's own test still applies; the mode can only narrow what it lets through.
bool TKyInterfaceMonStringGrid::IncludeRecord(const TInterface& interface) const {
  return TKyFGStringGrid::IncludeRecord(interface) && shown_.Shows(interface, &ListsMonitoredInterface);
}

void TKyInterfaceMonStringGrid::RefreshData() {
  shown_.Refresh(*this, GetPowerSystem(), "FGPercent", [this] { TKyFGStringGrid::RefreshData(); });
}

void TKyInterfaceMonStringGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  KyAddDefaultColumns(layout,
                      {{"IntNum", 0, KyDefaultWidth, 0, 6},
                       {"FGName", 0, 200, 0, 30},
                       {"IntMonEle", 0, KyDefaultWidth, 0, 4},
                       {"LSName", 0, KyDefaultWidth, 0, 12},
                       {"FGMW", 0, KyDefaultWidth, 2, 8},
                       {"FGLim", 0, KyDefaultWidth, 2, 8},
                       {"FGPercent", 0, KyDefaultWidth, 2, 8}},
                      defaultColumnWidth_, true);
}

// The whole "Load" submenu is hidden here, which is why this grid adds no import item to it.
void TKyInterfaceMonStringGrid::SetLocalMenuOptions() {
  TKyFGStringGrid::SetLocalMenuOptions();
  ShowLocalMenuItems({"KYS_PMI_Insert", "KYS_PMI_Delete", "KYS_PMI_DefineExpression", "KYS_PMI_Load",
                      "KYS_PMI_AutoInsertInterfaces"},
                     false);
}

void TKyInterfaceMonStringGrid::CellEdited(int col, int row) {
  if (ColumnIsOneOf(*this, col, {"IntMonEle", "LSName"}))
    RefreshData();
  else
    TKyFGStringGrid::CellEdited(col, row);
}

// ---- Nomograms ----

TKyNomogramMonStringGrid::TKyNomogramMonStringGrid(TPowerSystem* ps) : TNomoGramStringGrid(ps) {}

void TKyNomogramMonStringGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  KyAddDefaultColumns(layout,
                      {{"FGName", 0, 200, 0, 30},
                       {"IntMonEle", 0, KyDefaultWidth, 0, 4},
                       {"LSName", 0, KyDefaultWidth, 0, 12},
                       {"FGMW", 0, KyDefaultWidth, 2, 8},
                       {"FGMW", 1, KyDefaultWidth, 2, 8},
                       {"FGPercent", 0, KyDefaultWidth, 2, 8}},
                      defaultColumnWidth_, true);
}

void TKyNomogramMonStringGrid::SetLocalMenuOptions() {
  TNomoGramStringGrid::SetLocalMenuOptions();
  ShowLocalMenuItems({"KYS_PMI_Insert", "KYS_PMI_Delete", "KYS_PMI_DefineExpression", "KYS_PMI_Load"}, false);
}

// This class has no record set, so the reload is the inherited one and an edit of the flag does
// not take the nomogram off the list.
void TKyNomogramMonStringGrid::CellEdited(int col, int row) {
  if (ColumnIsOneOf(*this, col, {"IntMonEle", "LSName"}))
    RefreshData();
  else
    TNomoGramStringGrid::CellEdited(col, row);
}

// ---- Areas and zones ----

TKyBGMonElemStringGrid::TKyBGMonElemStringGrid(TPowerSystem* ps, bool zone, TLimitMonitoringGridHooksPtr hooks)
    : TKyBGFilterStringGrid(ps, 75, nullptr, zone), zone_(zone), hooks_(std::move(hooks)) {}

// One class serves both grids: zone_ only picks the number and name fields, while the reporting
// columns are shared.
void TKyBGMonElemStringGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  const std::string_view number = zone_ ? "ZoneNum" : "AreaNum";
  const std::string_view name = zone_ ? "ZoneName" : "AreaName";
  KyAddDefaultColumns(layout,
                      {{number, 0, KyDefaultWidth, 0, 6},
                       {name, 0, KyDefaultWidth, 0, 12},
                       {"BGReportLimits", 0, KyDefaultWidth, 0, 4},
                       {"BGReportLimMinKV", 0, KyDefaultWidth, 2, 8},
                       {"BGReportLimMaxKV", 0, KyDefaultWidth, 2, 8}},
                      defaultColumnWidth_, true);
}

void TKyBGMonElemStringGrid::AddLocalMenuItems() {
  TKyBGFilterStringGrid::AddLocalMenuItems();
  // Ahead of the standard records section.
  TKyMenuItem& menu = LocalMenu();
  // Both items go in at the same index, so the one inserted last stands first. With the records
  // section at 3, "filters from reporting" lands at 3 and is then pushed to 4 by "reporting from
  // filters", leaving the section at 5. A negative index means there is no such section, and both
  // go to the end.
  int at = menu.IndexOf(RecordsMenu());
  if (at < 0) at = menu.Count();
  menu.Insert(at, kFiltersFromReporting, GetPmiText(kSection, kFiltersFromReporting),
              [this] { FiltersFromReporting(); });
  menu.Insert(at, kReportingFromFilters, GetPmiText(kSection, kReportingFromFilters),
              [this] { ReportingFromFilters(); });
}

// Here the base handling runs for each column; the reporting fields also tell the window, since
// they decide what is monitored.
void TKyBGMonElemStringGrid::CellEdited(int col, int row) {
  TKyBGFilterStringGrid::CellEdited(col, row);
  if (ColumnIsOneOf(*this, col, {"BGReportLimits", "BGReportLimMinKV", "BGReportLimMaxKV"}))
    Tell(hooks_, &TLimitMonitoringGridHooks::CountsChanged);
}

void TKyBGMonElemStringGrid::ReportingFromFilters() {
  TPowerSystem* ps = GetPowerSystem();
  // Without a case the question is not asked. No, Cancel or any answer but Yes leaves the settings
  // as they were.
  if (!ps || KyMessageDlg(ThreePieceText("KYS_Msg_ThiswillwriteovertheexistingAreaZoneLimitMonitorin"),
                          KyDlgConfirmation, KyBtnYes | KyBtnNo | KyBtnCancel, 0, KyResultYes,
                          false) != KyResultYes)
    return;
  SetReportLimitsFromDisplayFilters(*ps);
  RefreshDisplay();
  // Told last, so the counts are made from the new reporting settings.
  Tell(hooks_, &TLimitMonitoringGridHooks::CountsChanged);
}

void TKyBGMonElemStringGrid::FiltersFromReporting() {
  TPowerSystem* ps = GetPowerSystem();
  if (!ps || KyMessageDlg(ThreePieceText("KYS_Msg_ThiswillwriteovertheexistingAreaZoneFilterSettings"),
                          KyDlgConfirmation, KyBtnYes | KyBtnNo | KyBtnCancel, 0, KyResultYes,
                          false) != KyResultYes)
    return;
  // Writes the display filters only, so the grid is shown again but the window's counts are not
  // asked for.
  SetDisplayFiltersFromReportLimits(*ps);
  RefreshDisplay();
}

// ---- Limit groups ----

TKyLimitSetStringGrid::TKyLimitSetStringGrid(TPowerSystem* ps, TLimitMonitoringGridHooksPtr hooks)
    : TKyStringGridPS(75, nullptr, &TLimitSet::StaticClass(), ps, nullptr), hooks_(std::move(hooks)) {
  AllowInsertAlways = true;
}

std::vector<TKyObject*> TKyLimitSetStringGrid::SourceRecords() {
  std::vector<TKyObject*> records;
  if (const TPowerSystem* ps = GetPowerSystem())
    for (int i = 0; i < ps->LimitSetCount(); ++i) records.push_back(ps->GetLimitSetByIndex(i));
  return records;
}

// The current row is read before the reload, from the rows as they stand. A row without a record,
// as in an empty grid, leaves the window's panel alone.
void TKyLimitSetStringGrid::RefreshData() {
  if (hooks_ && hooks_->SelectLimitGroup)
    if (const TKyObject* record = GetRecord(CurrentRow())) hooks_->SelectLimitGroup(LimitGroupOfRecord(record));
  TKyStringGridPS::RefreshData();
}

void TKyLimitSetStringGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  KyAddDefaultColumns(layout,
                      {{"LSName", 0, kLimitMonitoringGroupNameWidth, 0, 12},
                       {"LSDisabled", 0, KyDefaultWidth, 0, 4},
                       {"LSLinePercent", 0, KyDefaultWidth, 1, 8},
                       {"LSLineRateSet", 0, KyDefaultWidth, 0, 2},
                       {"LSLineRateSet", 1, KyDefaultWidth, 0, 2},
                       {"LSAmpMVA", 0, KyDefaultWidth, 0, 8},
                       {"LSInterfacePercent", 0, KyDefaultWidth, 1, 8},
                       {"LSInterfaceRateSet", 0, KyDefaultWidth, 0, 2},
                       {"LSInterfaceRateSet", 1, KyDefaultWidth, 0, 2},
                       {"LSPULow", 0, KyDefaultWidth, 4, 8},
                       {"LSPUHigh", 0, KyDefaultWidth, 4, 8},
                       {"LSCtgPULow", 0, KyDefaultWidth, 4, 8},
                       {"LSCtgPUHigh", 0, KyDefaultWidth, 4, 8},
                       {"LSBusLowRateSet", 0, KyDefaultWidth, 0, 2},
                       {"LSBusHighRateSet", 0, KyDefaultWidth, 0, 2},
                       {"LSCtgBusLowRateSet", 0, KyDefaultWidth, 0, 2},
                       {"LSCtgBusHighRateSet", 0, KyDefaultWidth, 0, 2},
                       {"LSInterfacePercent", 1, KyDefaultWidth, 1, 8},
                       {"LSEndMonitor", 0, KyDefaultWidth, 0, 8},
                       {"LSUseLimitCost", 0, KyDefaultWidth, 0, 4}},
                      defaultColumnWidth_);
}

void TKyLimitSetStringGrid::AddLocalMenuItems() {
  TKyStringGridPS::AddLocalMenuItems();
  AddImportMonitoredElementsItem(*this, hooks_);
}

// Unlike in the element grids, Insert and Delete are shown, because limit groups can be added and
// removed here.
void TKyLimitSetStringGrid::SetLocalMenuOptions() {
  TKyStringGridPS::SetLocalMenuOptions();
  ShowLocalMenuItems({"KYS_PMI_Insert", "KYS_PMI_Delete"}, true);
}

// With no current record the cast gives null, which InsertLimitGroupLike accepts as "no group to
// copy from". The grid is reloaded before the window is told, so it already lists the new group
// when the window renews its own list.
void TKyLimitSetStringGrid::DoInsert() {
  TPowerSystem* ps = GetPowerSystem();
  if (!ps) return;
  InsertLimitGroupLike(*ps, dynamic_cast<TLimitSet*>(GetRecord(CurrentRow())));
  MarkRecordsChanged();
  RefreshData();
  Tell(hooks_, &TLimitMonitoringGridHooks::GroupsChanged);
}

void TKyLimitSetStringGrid::DoShowDialog() {
  auto* set = dynamic_cast<TLimitSet*>(GetRecord(CurrentRow()));
  if (!set || !hooks_ || !hooks_->ShowLimitGroupDialog) return;
  hooks_->ShowLimitGroupDialog(*set);
  // The hook returns no answer, so the grid is reloaded whether or not the dialog changed the
  // group.
  MarkRecordsChanged();
  RefreshData();
}

// Data rows count from 1, so Top 1 is the first group. A selection of rows 2 to 4 passes; one of
// rows 1 to 3 is refused as a whole, rows 2 and 3 included.
bool TKyLimitSetStringGrid::ConfirmDelete() {
  if (Selection().Top > 1) return true;
  KyMessageBox(GetMsgText(kSection, "KYS_Msg_FirstLimitGroupCanNotBeDeletedError:2"),
               GetMsgText(kSection, "KYS_Msg_FirstLimitGroupCanNotBeDeletedError:1"));
  return false;
}

// False without a case, for a record that is no limit group, or when the case itself refuses.
bool TKyLimitSetStringGrid::DeleteRecord(TKyObject* record) {
  TPowerSystem* ps = GetPowerSystem();
  auto* set = dynamic_cast<TLimitSet*>(record);
  return ps && set && ps->DeleteLimitSet(set);
}

void TKyLimitSetStringGrid::AfterDelete() {
  TKyStringGridPS::AfterDelete();
  Tell(hooks_, &TLimitMonitoringGridHooks::GroupsChanged);
}

void TKyLimitSetStringGrid::CellEdited(int col, int row) {
  TKyStringGridPS::CellEdited(col, row);
  // Any column of a group can change which limits apply, so every edit marks the fast monitoring
  // for a rebuild. The mark is set before the reload and the hook, so whatever they ask for
  // already sees it.
  if (TPowerSystem* ps = GetPowerSystem()) ps->FastMonitoring().SetNeedsRebuild(true);
  RefreshData();
  Tell(hooks_, &TLimitMonitoringGridHooks::GroupsChanged);
}

}  // namespace ky
