// The bus grid, its bus-group variant and its commands, and the grid of the shortest path
// between two buses (see CaseElementGrids.h and BusShortestPath.h).
#include <algorithm>

#include "case/PowerSystem.h"
#include "foundation/CaptionLookup.h"
#include "grids/BusShortestPath.h"
#include "grids/CaseGridLayouts.h"
#include "grids/stringgrid/KyStringGridCust.h"
#include "network/buses/Bus.h"
#include "network/groups/Area.h"
#include "network/groups/SuperArea.h"
#include "network/groups/Substation.h"
#include "network/groups/Zone.h"
#include "objects/FieldTypeTable.h"
#include "objects/GridLayoutContainer.h"
#include "objects/ModeFlags.h"
#include "ui/MessageSink.h"

namespace ky {

namespace {

constexpr std::string_view kCaseBusGridSection = "LisRBus";
constexpr std::string_view kSubstationItem = " Show Dialog Substation";
constexpr std::string_view kShortestPathItem = "KYS_PMI_FindShortestPathBetweenBuses";
constexpr std::string_view kCaseBusGridMergeItem = "KYS_PMI_MergeSelectedBuses";
constexpr std::string_view kMoveItem = "KYS_PMI_MoveEquipment";
constexpr std::string_view kSplitItem = "KYS_PMI_SplitBus";

// Private messages of the main window: move the equipment of a bus, split a bus.
constexpr std::uint32_t kMsgMoveEquipment = 1189;
constexpr std::uint32_t kMsgSplitBus = 1192;

// A variable name that the field table does not know gives 0 instead of failing.
std::uint16_t Field(std::string_view variable) { return FindFieldTypeByVariableName(variable).value_or(0); }

// MenuItem may find nothing, as for an item that was not added, so a null item is passed over.
void Enable(TKyMenuItem* item, bool enabled) {
  if (item) item->Enabled = enabled;
}

// A grid without a layout counts as type 0, which lets callers compare types without a null test
// of their own.
int LayoutID(const TKyStringGridCust* layout) { return layout ? layout->GridTypeID() : 0; }

}  // namespace

// ---------------------------------------------------------------------------------------
// The bus grid

TKyBusStringGrid::TKyBusStringGrid(TPowerSystem* ps, int defaultColumnWidth, TKyStringGridCust* layout,
                                   bool shortestPath, void* onelineForm)
    : TKyElementStringGrid(defaultColumnWidth, layout, &TBus::StaticClass(), ps, onelineForm),
      shortestPath_(shortestPath) {
  HelpContext = 2038;
  // The single-selection layout hides its row header.
  if (LayoutID(layout) == KyGridSingleSelection) RangeSelect = false;
}

std::vector<TKyObject*> TKyBusStringGrid::Candidates() const {
  std::vector<TKyObject*> list;
  if (const TPowerSystem* ps = GetPowerSystem()) list.assign(ps->Buses().begin(), ps->Buses().end());
  return list;
}

// The base RefreshData compares this value with the one it kept and rebuilds the rows when they
// differ. Without a case there is no value and the comparison is skipped.
std::optional<double> TKyBusStringGrid::TableSignature() const {
  const TPowerSystem* ps = GetPowerSystem();
  return ps ? std::optional<double>(ps->BusSignature()) : std::nullopt;
}

int TKyBusStringGrid::BusIndexOfCell(int /*col*/, int row) const {
  const auto* bus = dynamic_cast<const TBus*>(GetRecord(row));
  return IndexOfBus(bus);
}

TBus* TKyBusStringGrid::CurrentBus() const { return dynamic_cast<TBus*>(GetRecord(CurrentRow())); }

// SourceRecords asks this before it applies the area and zone filter. The two layouts named here
// list their buses whatever that filter says; the others follow the inherited answer.
bool TKyBusStringGrid::PrefilterFlag() const {
  const int id = LayoutID(Layout());
  return id != KyGridEquivBus && id != KyGridScaleBus && TKyElementStringGrid::PrefilterFlag();
}

void TKyBusStringGrid::RefreshData() {
  // Mismatches are brought up to date first, so that the inherited refresh works with current
  // values.
  UpdateMismatchesIfShown();
  TKyElementStringGrid::RefreshData();
}

void TKyBusStringGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  const int d = defaultColumnWidth_;
  // The single-selection layout's row header has no width.
  KyAddDefaultColumns(layout, {{"BusNum"}, {"BusName"}}, d, true);
  // Bus number and name are already in place for every layout type; each case only appends to
  // them. In an entry the variable name is followed by the location and the width, so BusNeighbors
  // stands at location 1 in the first case and at location 0 in the second.
  switch (layout.GridTypeID()) {
    case KyGridEquivBus:
      KyAddDefaultColumns(layout, {{"BusEquiv", 0, 90, 2}, {"BusNeighbors", 1, d, 0}}, d);
      break;
    case KyGridFacilityBus:
      KyAddDefaultColumns(layout, {{"BusEquiv", 0, 50, 2}, {"Selected", 0, 50, 0}, {"BusNeighbors", 0, 40, 0}}, d);
      break;
    case KyGridScaleBus: KyAddDefaultColumns(layout, {{"BusScale", 0, 50, 2}}, d); break;
    case KyGridSelect: KyAddDefaultColumns(layout, {{"BusNomVolt"}, {"Selected"}}, d); break;
    case KyGridQVBus:
      KyAddDefaultColumns(layout,
                          {{"BusNomVolt"}, {"Selected"}, {"qvBusMinVolt", 0, d, 4}, {"qvBusMaxVolt", 0, d, 4},
                           {"qvBusStepSize", 0, d, 4}},
                          d);
      break;
    case KyGridTimeDomainBus: KyAddDefaultColumns(layout, {{"AreaName"}, {"TimeDomainSelected", 0, 70, 2}}, d); break;
    case KyGridSingleSelection: KyAddDefaultColumns(layout, {{"BusNomVolt"}}, d); break;
    case KyGridBusDCLossMult: KyAddDefaultColumns(layout, {{"DCLossMultiplier", 0, 105, 4}}, d); break;
    default:
      KyAddDefaultColumns(layout,
                          {{"AreaName"},
                           {"BusNomVolt"},
                           {"BusPUVolt", 0, d, 5, 8, true},
                           {"BusKVVolt", 0, d, 3, 8, true},
                           {"BusAngle"},
                           {"BusLoadMW"},
                           {"BusLoadMVR", 0, d, 2, 8, true},
                           {"BusGenMW"},
                           {"BusGenMVR", 0, d, 2, 8, true},
                           {"BusSS", 0, d, 2, 8, true},
                           {"BusG"},
                           {"BusB", 0, d, 2, 8, true},
                           {"AreaNum"},
                           {"ZoneNum"}},
                          d);
      break;
  }
}

void TKyBusStringGrid::AddLocalMenuItems() {
  TKyElementStringGrid::AddLocalMenuItems();
  const TKyMenuItem* show = MenuItem("KYS_PMI_ShowDialog");
  TKyMenuItem* substation =
      AddLocalMenuItem(std::string(kSubstationItem), UTF8ToWide(std::string(kSubstationItem)), [this] { ShowSubstationDialog(); });
  // The caption given when the item was added is replaced by the class's display name, a blank and
  // the caption of the Show Dialog item. If that item does not exist, the part after the blank
  // stays empty.
  substation->Caption = TSubstation::StaticClass().objectNamePretty() + u" " + (show ? show->Caption : u"");
  // The item exists only in grids built with the shortest path option; UpdateExtraMenuItems tests
  // the same flag.
  if (shortestPath_)
    AddLocalMenuItem(std::string(kShortestPathItem), GetPmiText(kCaseBusGridSection, kShortestPathItem), [this] { FindShortestPath(); });
  AddLocalMenuItem(std::string(kCaseBusGridMergeItem), GetPmiText(kCaseBusGridSection, kCaseBusGridMergeItem), [this] { MergeSelectedBuses(); });
  AddLocalMenuItem(std::string(kMoveItem), GetPmiText(kCaseBusGridSection, kMoveItem), [this] { MoveEquipment(); });
  AddLocalMenuItem(std::string(kSplitItem), GetPmiText(kCaseBusGridSection, kSplitItem), [this] { SplitBus(); });
}

void TKyBusStringGrid::SetLocalMenuOptions() {
  TKyElementStringGrid::SetLocalMenuOptions();
  ShowLocalMenuItems({"KYS_PMI_Insert", "KYS_PMI_Delete", "KYS_PMI_Paste", KyPmiQuickPowerFlowList, KyPmiBusViewOneline,
                      KyPmiSubstationViewOneline},
                     true);
}

// The enabled states follow the current row. The substation item needs a bus that has a
// substation, the path item needs just a bus, and merging, moving and splitting also need editing
// to be allowed.
void TKyBusStringGrid::UpdateExtraMenuItems() {
  TKyElementStringGrid::UpdateExtraMenuItems();
  const TBus* bus = CurrentBus();
  Enable(MenuItem(kSubstationItem), bus && bus->GetSubstation());
  if (shortestPath_) Enable(MenuItem(kShortestPathItem), bus != nullptr);
  const bool edit = bus && EditAllowed();
  Enable(MenuItem(kCaseBusGridMergeItem), edit);
  Enable(MenuItem(kMoveItem), edit);
  Enable(MenuItem(kSplitItem), edit);
}

void TKyBusStringGrid::ShowBusDialog(int busNumber, int busIndex, TPowerSystem& ps, void* onelineForm) {
  // The case's current bus is set before the dialog opens, in run mode as well as in edit mode.
  SetKyCurrentBusNumber(ps, busNumber);
  TKyCaseDialogRequest request;
  request.Case = &ps;
  request.Position = busIndex;
  // Positions are 1-based while the vector is 0-based. With 5 buses, position 5 takes element 4,
  // and positions 0 and 6 leave the record null instead of reading outside the table.
  request.Record = busIndex >= 1 && busIndex <= static_cast<int>(ps.Buses().size())
                       ? ps.Buses()[static_cast<std::size_t>(busIndex - 1)]
                       : nullptr;
  // Run mode opens the information dialog, which gets neither the bus number nor the one-line
  // form; the options dialog gets both.
  if (IsRunMode()) {
    request.Dialog = std::string(case_dialog::BusInformation);
  } else {
    request.Dialog = std::string(case_dialog::BusOptions);
    request.BusNumber = busNumber;
    request.OnelineForm = onelineForm;
  }
  KyShowCaseDialog(request);
}

// A member of the common base, so other element grids can open a bus dialog too. The current bus
// is set before the Shift test, which means that a press with Shift still changes the current bus
// although no dialog opens. The refresh at the end picks up what the dialog changed.
void TKyElementStringGrid::ShowDialogOfBus(TBus* bus) {
  TPowerSystem* ps = GetPowerSystem();
  if (!bus || !ps) return;
  SetKyCurrentBusNumber(*ps, bus->GetBusNum());
  // Shift at the last press only selects.
  if (MouseDownShift & KyGridShiftKey) return;
  TKyBusStringGrid::ShowBusDialog(bus->GetBusNum(), bus->GetTableIndex(), *ps, nullptr);
  RefreshData();
}

void TKyBusStringGrid::DoShowDialog() { ShowDialogOfBus(CurrentBus()); }

void TKyBusStringGrid::DoInsert() { InsertWithDialog(case_dialog::BusOptions, ""); }

// Asks only when the selection holds a bus that is not bare; otherwise deletion is confirmed
// without a question. The prompt counts those buses, not all the selected ones.
bool TKyBusStringGrid::ConfirmDelete() {
  const TKyGridRect& s = Selection();
  int carrying = 0;
  // The selection is cut to the record rows, since row 0 is no record and the selection can reach
  // past the last one. Rows 0 to 5 with 3 records check rows 1 to 3.
  for (int row = std::max(s.Top, 1); row <= std::min(s.Bottom, RecordCount()); ++row)
    if (const auto* bus = dynamic_cast<const TBus*>(GetRecord(row)); bus && !TPowerSystem::IsBusBare(bus)) ++carrying;
  if (carrying == 0) return true;
  constexpr std::string_view key = "KYS_Msg_buseshaveattachedobjectsthatwillbedeletedaswellDel";
  const std::u16string text = UTF8ToWide(std::to_string(carrying)) + GetMsgText(kCaseBusGridSection, std::string(key) + ":1") +
                              GetMsgText(kCaseBusGridSection, std::string(key) + ":2");
  return KyMessageDlg(text, KyDlgConfirmation, KyBtnYes | KyBtnNo, 0, KyResultYes, false) == KyResultYes;
}

// Carries an edited bus value on to the objects that summarise it. The inherited call comes first,
// so the groups are updated after the edit has been handled.
void TKyBusStringGrid::CellEdited(int col, int row) {
  TKyElementStringGrid::CellEdited(col, row);
  TPowerSystem* ps = GetPowerSystem();
  if (!ps) return;
  const std::uint16_t field = FieldTypeOfColumn(col);
  const int layout = LayoutID(Layout());
  // Both the layout and the field must match: the same field edited in another layout does not
  // touch the zone and area flags.
  if (layout == KyGridEquivBus && field == Field("BusEquiv")) {
    // The argument selects the flag to update: 0 goes with BusEquiv here, 1 with BusScale below.
    for (TZone* zone : ps->Zones())
      if (zone) zone->UpdateFlagFromBuses(0);
    for (TArea* area : ps->Areas())
      if (area) area->UpdateFlagFromBuses(0);
  } else if (layout == KyGridScaleBus && field == Field("BusScale")) {
    for (TArea* area : ps->Areas())
      if (area) area->UpdateFlagFromBuses(1);
    for (TZone* zone : ps->Zones())
      if (zone) zone->UpdateFlagFromBuses(1);
    // Super areas are derived from their areas, so they must follow the area loop. The callback
    // comes last and therefore sees areas, zones and super areas that are already updated.
    for (int i = 0; i < ps->SuperAreaCount(); ++i)
      if (TSuperArea* superArea = ps->GetSuperArea(i)) superArea->UpdateScaleFromAreas();
    if (ScaleTotalsChanged) ScaleTotalsChanged();
  } else if (layout == KyGridBusDCLossMult && field == Field("DCLossMultiplier")) {
    if (DCLossChanged) DCLossChanged();
  }
  // Tested apart from the chain above, so it applies in every layout. Other grids can show values
  // that depend on the angle reference, hence the notice to all grid forms.
  if (field == Field("BusIsAngleReference"))
    if (IKyDisplayNotices* notices = KyDisplayNotices()) notices->RefreshAllGridForms();
}

void TKyBusStringGrid::ShowSubstationDialog() {
  TBus* bus = CurrentBus();
  TSubstation* substation = bus ? bus->GetSubstation() : nullptr;
  // The menu item is disabled in this case, but the command still has to cope with a row without a
  // bus or a bus without a substation.
  if (!substation) return;
  TKyCaseDialogRequest request;
  request.Case = GetPowerSystem();
  request.Record = substation;
  if (IsRunMode()) {
    request.Dialog = std::string(case_dialog::SubstationInformation);
    // Only the run mode dialog is made non-modal; the design dialog keeps the request's default.
    request.Modal = false;
  } else {
    request.Dialog = std::string(case_dialog::SubstationDesign);
  }
  KyShowCaseDialog(request);
}

void TKyBusStringGrid::FindShortestPath() {
  const TKyCaseGridHooks& hooks = KyCaseGridHooks();
  // Without a case or an installed hook the command does nothing. The current bus is passed on as
  // it is and is null when the row holds no bus.
  if (TPowerSystem* ps = GetPowerSystem(); ps && hooks.ShowShortestPath) hooks.ShowShortestPath(*ps, CurrentBus(), OnelineForm());
}

void TKyBusStringGrid::MergeSelectedBuses() {
  TKyCaseDialogRequest request;
  request.Dialog = std::string(case_dialog::BusMerging);
  request.Case = GetPowerSystem();
  request.Records = SelectedRecordsWithinRows();
  // KyShowCaseDialog returns the cancel result when no dialog hook is installed, so that case is
  // logged as not merged too.
  if (KyShowCaseDialog(request) == KyResultOK) LogMessage(u"Selected buses are merged successfully.", 1);
  else LogMessage(u"Selected buses are not merged.", 0);
}

void TKyBusStringGrid::MoveEquipment() {
  // The bus and the one-line form travel as integers in the message, so the receiver has to read
  // them back in this order. The invalidation follows the send, so that the grid is redrawn with
  // the result.
  if (TBus* bus = CurrentBus()) {
    SendMainWindowMessage(kMsgMoveEquipment, reinterpret_cast<std::intptr_t>(bus),
                          reinterpret_cast<std::intptr_t>(OnelineForm()));
    NotifyInvalidate();
  }
}

void TKyBusStringGrid::SplitBus() {
  if (TBus* bus = CurrentBus()) {
    SendMainWindowMessage(kMsgSplitBus, reinterpret_cast<std::intptr_t>(bus),
                          reinterpret_cast<std::intptr_t>(OnelineForm()));
    NotifyInvalidate();
  }
}

// ---------------------------------------------------------------------------------------
// The bus-group variant

TKyBusGroupBusStringGrid::TKyBusGroupBusStringGrid(TPowerSystem* ps, TKyObject* group, TKyStringGridCust* layout,
                                                   int defaultColumnWidth)
    : TKyBusStringGrid(ps, defaultColumnWidth, layout, true), group_(group) {
  // Membership in the group decides which buses are shown, so the layout's display filter is
  // switched off. The layout may be null.
  if (Layout()) Layout()->SetUseDisplayFilter(false);
}

bool TKyBusGroupBusStringGrid::InBusGroup(const TKyObject& record) const {
  // A record that is not a bus becomes null here and belongs to no group, though a null group
  // accepts it.
  return KyBusInGroup(dynamic_cast<const TBus*>(&record), group_);
}

// ---------------------------------------------------------------------------------------
// The shortest path

std::vector<TBus*> KyShortestBusPath(const TPowerSystem& ps, TBus* start, TBus* end, bool closedOnly, int maxLevels) {
  std::vector<TBus*> path;
  if (!start || !end) return path;
  const std::vector<TBus*>& buses = ps.Buses();
  // Table indexes start at 1 and the distances at 0. An index below 1 would wrap to a huge
  // unsigned value, so start, end and far buses are checked before slot is applied to them.
  const auto slot = [](const TBus* bus) { return static_cast<std::size_t>(bus->GetTableIndex() - 1); };
  if (start->GetTableIndex() < 1 || end->GetTableIndex() < 1) return path;
  // Holds the number of branches from the start for each bus, with -1 for a bus not reached yet.
  std::vector<int> distance(buses.size(), -1);
  distance[slot(start)] = 0;
  const auto usable = [closedOnly](const TConnection& c) { return c.FarBus && (!closedOnly || c.IsClosed(true)); };
  // Breadth-first search: each pass expands the buses at the present level. For a chain A, B, C
  // from A, level 0 gives B distance 1 and level 1 gives C distance 2; the loop then ends because
  // the end has a distance.
  for (int level = 0; distance[slot(end)] == -1 && level < maxLevels; ++level) {
    bool grew = false;
    for (const TBus* bus : buses) {
      if (distance[slot(bus)] != level) continue;
      for (const TConnection& c : bus->Connections())
        if (usable(c) && c.FarBus->GetTableIndex() >= 1 && distance[slot(c.FarBus)] == -1) {
          // Only unreached buses get a distance, so the first and smallest one stands, and loops
          // or parallel branches cannot raise it.
          distance[slot(c.FarBus)] = level + 1;
          grew = true;
        }
    }
    // A pass that reaches no new bus has exhausted everything connected to the start; further
    // levels would find nothing either.
    if (!grew) break;
  }
  const int length = distance[slot(end)];
  if (length < 0) return path;
  // A path of n branches has n + 1 buses, so distance 2 gives 3 entries. When start and end are
  // the same bus, the distance is 0 and the path holds that one bus.
  path.assign(static_cast<std::size_t>(length) + 1, nullptr);
  path.back() = end;
  TBus* present = end;
  // Fills the inner positions from the end towards the start; the two ends are set directly. With
  // length 3 it fills positions 2 and then 1. The same usable test as in the search keeps the way
  // back on branches that the search could take.
  for (int n = length - 1; n >= 1; --n) {
    TBus* previous = present;
    for (const TConnection& c : present->Connections())
      if (usable(c) && c.FarBus->GetTableIndex() >= 1 && distance[slot(c.FarBus)] == n) {
        previous = c.FarBus;
        break;
      }
    path[static_cast<std::size_t>(n)] = previous;
    present = previous;
  }
  path.front() = start;
  return path;
}

TKyBusShortPathStringGrid::TKyBusShortPathStringGrid(TPowerSystem* ps, TKyStringGridCust* layout,
                                                     int defaultColumnWidth, void* onelineForm)
    : TKyBusStringGrid(ps, defaultColumnWidth, layout, true, onelineForm) {}

// Replaces the inherited refresh instead of extending it, so the initial load flag and the caption
// are handled here. The records come straight from the search and bypass Candidates and the
// filters of SourceRecords.
void TKyBusShortPathStringGrid::RefreshData() {
  ClearInitialLoad();
  UpdateGridText();
  TPowerSystem* ps = GetPowerSystem();
  const bool closedOnly = ClosedOnlyOption && ClosedOnlyOption();
  std::vector<TBus*> path;
  // While a case, a start or an end bus is missing, no search runs and the grid gets an empty
  // record list.
  if (ps && start_ && end_) {
    path = KyShortestBusPath(*ps, start_, end_, closedOnly);
    if (path.empty()) {
      EmptyText1 = "No path";
      EmptyText2 = "between buses";
    }
  }
  SetRecords(std::vector<TKyObject*>(path.begin(), path.end()));
  UpdateDisplay();
}

void TKyBusShortPathStringGrid::SetLocalMenuOptions() {
  TKyBusStringGrid::SetLocalMenuOptions();
  ShowLocalMenuItems({KyPmiQuickPowerFlowList, KyPmiBusViewOneline}, true);
  // Sorting would break the path order of the rows, so its item is hidden after the inherited call
  // has set up the menu.
  ShowLocalMenuItems({"KYS_PMI_AdvancedSort"}, false);
}

}  // namespace ky
