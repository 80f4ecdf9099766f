// The base of the case information grids (see CaseGridPS.h).
#include "grids/CaseGridPS.h"

#include <algorithm>
#include <mutex>
#include <optional>
#include <unordered_map>

#include "case/PowerSystem.h"
#include "case/tools/CaseInformation.h"
#include "foundation/CaptionLookup.h"
#include "foundation/StringClass.h"
#include "grids/stringgrid/KyGridFrontEnd.h"
#include "network/buses/Bus.h"
#include "network/groups/Area.h"
#include "network/groups/OwnerObject.h"
#include "network/groups/Substation.h"
#include "network/groups/Zone.h"
#include "objects/FieldTypeTable.h"
#include "objects/ModeFlags.h"
#include "options/SolutionOptions.h"

namespace ky {

namespace {

// Gives the case grids what they share: access to the power system, the bus and oneline commands,
// filters, finding, and the mismatch update. Commands that open windows go through one table of
// hooks and do nothing while their hook is unset. The bus commands rest on BusIndexOfCell, which a
// grid overrides to tell which bus a cell belongs to; the selected row leads to a bus index, then
// to the bus, then to the hook. The current bus number of each case is kept apart from the grids,
// behind a lock.
constexpr std::string_view kCaseGridPSSection = "PowerOb3";

std::u16string CaseGridPSPmi(std::string_view key) { return GetPmiText(kCaseGridPSSection, key); }

// Accepts null because some items are made only under conditions, such as the breaker and EPC
// items.
void CaseGridPSEnable(TKyMenuItem* item, bool enabled) {
  if (item) item->Enabled = enabled;
}

bool IsRealTimeMode() {
  // Without a mode record the answer is false, so the breaker command is not held back.
  const TAppSubModeRecord* mode = KyCurrentAppSubModeRecord();
  return mode && mode->Mode == KyAppModeRealTime;
}

}  // namespace

bool KyAddLayoutColumn(TKyStringGridCust& layout, std::string_view variable, int location, int width, int decimals,
                       int digits) {
  // An empty name asks for a column without a field. It is added with field 0 and counts as
  // success.
  if (variable.empty()) {
    layout.AddColumn(0, 0, false, width, decimals, digits);
    return true;
  }
  const std::optional<std::uint16_t> field = FindFieldTypeByVariableName(variable);
  // An unknown name adds nothing and returns false, so later columns move up by one place.
  if (!field) return false;
  layout.AddColumn(*field, location, TKyStringGridPS::CheckDefaultFields(), width, decimals, digits);
  return true;
}

TKyCaseGridHooks& KyCaseGridHooks() {
  // Created on the first call, so the hooks can be set during start-up whatever the order in which
  // other statics are initialized. All callers share this one table.
  static TKyCaseGridHooks hooks;
  return hooks;
}

namespace {
// Numbers is keyed by the address of the case, and Lock must be held for every access to it.
struct TCurrentBuses {
  std::mutex Lock;
  std::unordered_map<const TPowerSystem*, int> Numbers;
};
TCurrentBuses& CurrentBuses() {
  static TCurrentBuses buses;
  return buses;
}
}  // namespace

int KyCurrentBusNumber(const TPowerSystem& ps) {
  TCurrentBuses& c = CurrentBuses();
  const std::lock_guard<std::mutex> guard(c.Lock);
  const auto it = c.Numbers.find(&ps);
  // Returns 0 for a case that has had no number set. The lookup uses find, so asking does not add
  // an entry.
  return it == c.Numbers.end() ? 0 : it->second;
}

void SetKyCurrentBusNumber(const TPowerSystem& ps, int number) {
  TCurrentBuses& c = CurrentBuses();
  const std::lock_guard<std::mutex> guard(c.Lock);
  c.Numbers[&ps] = number;
}

const TKyObjectClass& TKySG2DKyObject::StaticClass() {
  // Built once, on the first call. Asking for the parent's class object inside the initializer
  // makes sure that the parent exists first.
  static const TKyObjectClass cls([] {
    TKyObjectClassSpec spec;
    spec.ClassName = "TKySG2DKyObject";
    spec.Parent = &TKyObject::StaticClass();
    return spec;
  }());
  return cls;
}

// ---------------------------------------------------------------------------------------
// The grid

void TKyStringGridPS::SetPowerSystem(TPowerSystem* ps) {
  // ps_ and the data model of the base must always name the same case, so both are set here. The
  // records are then marked changed, as the rows still belong to the former case.
  ps_ = ps;
  SetDataModel(ps);
  MarkRecordsChanged();
}

TKyStringGridPS::TKyStringGridPS(int defaultColumnWidth, TKyStringGridCust* layout, const TKyObjectClass* recordClass,
                                 TPowerSystem* ps, void* onelineForm)
    : TKyDataModelStringGrid(defaultColumnWidth, layout, recordClass, nullptr, ps), ps_(ps), onelineForm_(onelineForm) {}

std::u16string TKyStringGridPS::GetPrintTitle() const { return ps_ ? GetModeCaption(*ps_) : std::u16string(); }

void TKyStringGridPS::MarkModified() {
  if (ps_) ps_->MarkCaseModified();
}

std::u16string TKyStringGridPS::IgnorePreFilterString() const {
  return GetBmcText(kCaseGridPSSection, "KYS_BMC_IgnoreAreaZoneOwnerFilter");
}

// True as soon as one area, zone or owner is switched off. With ten areas shown and one of the
// zones excluded, the search ends at that zone and owners are not looked at. Empty entries do not
// count as switched off.
bool TKyStringGridPS::PrefilterActive() const {
  if (!ps_) return false;
  for (const TArea* area : ps_->Areas())
    if (area && !area->GetDisplayFilter()) return true;
  for (const TZone* zone : ps_->Zones())
    if (zone && !zone->GetFilterIncluded()) return true;
  const TOwnersList& owners = ps_->Owners();
  for (int i = 0; i < owners.Count(); ++i)
    if (const TOwnerObject* owner = owners.GetOwner(i); owner && !owner->GetShown()) return true;
  return false;
}

int TKyStringGridPS::ModelMode() const { return ps_ ? ps_->GetModelMode() : 0; }

int TKyStringGridPS::CanEditCells() const {
  // Without a case the answer is 1, the same as for the two modes tested below.
  if (!ps_) return 1;
  const int mode = ps_->GetModelMode();
  return mode == KyModelModePresent || mode == 3 ? 1 : 0;
}

void TKyStringGridPS::NotifyModelChanged(int /*kind*/) {
  if (ps_) ps_->SetModified(true);
}

void TKyStringGridPS::CellEdited(int col, int row) {
  // The base has to finish the edit first, because only then can the case report changed owners.
  // Their element lists are then linked again, so that they match the new ownership.
  TKyDataModelStringGrid::CellEdited(col, row);
  if (ps_ && ps_->GetOwnersChanged()) ps_->Owners().LinkOwnedElements(false);
}

// ---------------------------------------------------------------------------------------
// Local menu

void TKyStringGridPS::AddLocalMenuItems() {
  TKyDataModelStringGrid::AddLocalMenuItems();
  TKyMenuItem& m = LocalMenu();
  m.HelpContext = PopupHelpContext();
  TKyMenuItem* records = RecordsMenu();
  // The position grows with each insertion, so the items stand at the top of the records menu in
  // the order written here: quick list at 0, bus view at 1, and so on. Inserting each at 0 would
  // reverse them.
  int at = 0;
  auto insert = [&](std::string_view key, std::u16string caption, std::function<void()> command) {
    records->Insert(at++, std::string(key), std::move(caption), std::move(command));
  };
  insert(KyPmiQuickPowerFlowList, CaseGridPSPmi(KyPmiQuickPowerFlowList), [this] { DoQuickPowerFlowList(); });
  insert(KyPmiBusViewOneline, CaseGridPSPmi(KyPmiBusViewOneline), [this] { DoBusViewOneline(); });
  insert(KyPmiSubstationViewOneline, CaseGridPSPmi(KyPmiSubstationViewOneline), [this] { DoSubstationViewOneline(); });
  insert(KyPmiAreaZoneOwnerFilters, CaseGridPSPmi(KyPmiAreaZoneOwnerFilters), [this] { ShowAreaZoneOwnerFilters(); });
  // Decided when the menu is built: a grid without a case at that moment gets no breaker item.
  if (ps_) insert(KyPmiOpenBreakers, u"Open Breakers to isolate", [this] { OpenBreakersToIsolate(); });
  const TKyObjectClass* cls = GetRecordClass();
  const TKyCaseGridHooks& hooks = KyCaseGridHooks();
  // The hook is tested before it is called, and the item is added only for record classes that it
  // accepts.
  if (cls && hooks.EPCSupportsClass && hooks.EPCSupportsClass(*cls))
    if (TKyMenuItem* saveAs = m.Find("KYS_PMI_SaveAs")) {
      saveAs->AddSeparator();
      saveAs->Add(std::string(KyPmiSaveAsEPC), u"GE EPC format (only selected records)", [this] { SaveSelectedAsEPC(); });
    }
}

void TKyStringGridPS::SetLocalMenuOptions() {
  TKyDataModelStringGrid::SetLocalMenuOptions();
  // Hidden by default because BusIndexOfCell gives no bus in this class. A grid that overrides it
  // shows the items again after calling this method, as the generator grid does.
  ShowLocalMenuItems({KyPmiQuickPowerFlowList, KyPmiBusViewOneline, KyPmiSubstationViewOneline}, false);
  ShowLocalMenuItems({KyPmiAreaZoneOwnerFilters}, true);
}

// Keys that are not in the menu are passed over, so a grid may name items that were not made for
// it.
void TKyStringGridPS::ShowLocalMenuItems(std::initializer_list<std::string_view> keys, bool visible) {
  for (std::string_view key : keys)
    if (TKyMenuItem* item = LocalMenu().Find(key)) item->Visible = visible;
}

bool TKyStringGridPS::PrepareLocalMenu() {
  const bool shown = TKyDataModelStringGrid::PrepareLocalMenu();
  TKyMenuItem& m = LocalMenu();
  if (TKyMenuItem* geo = m.Find("KYS_PMI_GeographicDataView"); geo && geo->Visible)
    if (TKyMenuItem* direct = geo->Find("KYS_PMI_DirectGeographicDataView")) {
      const TKyCaseGridHooks& hooks = KyCaseGridHooks();
      // The caption is put together each time the menu opens, as it contains the name of the
      // options then in use.
      direct->Caption = CaseGridPSPmi("KYS_PMI_DirectGeographicDataViewusingOptions") +
                        UTF8ToWide(ps_ && hooks.GeoDataViewOptionsName ? hooks.GeoDataViewOptionsName(*ps_) : "");
    }
  // A right click on a header cell leaves the data rows out.
  const int row = RightClickRow() == 0 ? 0 : CurrentRow();
  const bool record = RecordCount() != 0 && row >= 1 && row <= RecordCount();
  for (std::string_view key : {KyPmiQuickPowerFlowList, KyPmiBusViewOneline, KyPmiSubstationViewOneline, KyPmiSaveAsEPC})
    CaseGridPSEnable(m.Find(key), record);
  // Opening breakers acts on the case and not just on a view, so besides a record it needs a mode
  // other than real time.
  CaseGridPSEnable(m.Find(KyPmiOpenBreakers), record && !IsRealTimeMode());
  return shown;
}

// ---------------------------------------------------------------------------------------
// Commands

TBus* TKyStringGridPS::BusOfIndex(int index) const {
  // Bus indexes start at 1 and the vector at 0. With 5 buses, index 1 gives element 0 and index 5
  // gives element 4; 0 and 6 give null. Callers rely on 0 meaning no bus.
  if (!ps_ || index < 1 || index > static_cast<int>(ps_->Buses().size())) return nullptr;
  return ps_->Buses()[static_cast<std::size_t>(index - 1)];
}

// A missing bus and a negative table index both become 0, the value that BusOfIndex answers with
// null.
int TKyStringGridPS::IndexOfBus(const TBus* bus) { return bus ? std::max(bus->GetTableIndex(), 0) : 0; }

int TKyStringGridPS::BusIndexOfCell(int /*col*/, int /*row*/) const { return 0; }

void TKyStringGridPS::DoQuickPowerFlowList() {
  const TKyCaseGridHooks& hooks = KyCaseGridHooks();
  if (!ps_ || !hooks.ShowBusInQuickList) return;
  // Goes through all selected rows but takes the column from the current cell. Two rows at the
  // same bus call the hook twice.
  const TKyGridRect& s = Selection();
  for (int row = s.Top; row <= s.Bottom; ++row)
    if (TBus* bus = BusOfIndex(BusIndexOfCell(CurrentCol(), row))) hooks.ShowBusInQuickList(*ps_, *bus);
}

void TKyStringGridPS::DoBusViewOneline() {
  // Only the top row of the selection counts. A bus is found only when there is a case, so testing
  // the bus also covers the use of ps_ below.
  TBus* bus = BusOfIndex(BusIndexOfCell(CurrentCol(), Selection().Top));
  const TKyCaseGridHooks& hooks = KyCaseGridHooks();
  if (bus && hooks.OpenBusViewOneline) hooks.OpenBusViewOneline(*ps_, *bus);
}

void TKyStringGridPS::DoSubstationViewOneline() {
  TBus* bus = BusOfIndex(BusIndexOfCell(CurrentCol(), Selection().Top));
  const TKyCaseGridHooks& hooks = KyCaseGridHooks();
  if (!bus || !hooks.OpenSubstationViewOneline) return;
  // A bus that belongs to no substation is passed itself, so the command still has something to
  // open.
  if (TSubstation* substation = bus->GetSubstation()) hooks.OpenSubstationViewOneline(*ps_, *substation);
  else hooks.OpenSubstationViewOneline(*ps_, *bus);
}

void TKyStringGridPS::ShowAreaZoneOwnerFilters() {
  const TKyCaseGridHooks& hooks = KyCaseGridHooks();
  if (ps_ && hooks.ShowAreaZoneOwnerFilters) hooks.ShowAreaZoneOwnerFilters(*ps_);
}

void TKyStringGridPS::OpenBreakersToIsolate() {
  // Uses the current row and not the selection, so one command isolates one device at most.
  TKyObject* record = GetRecord(CurrentRow());
  if (ps_ && record) ps_->IsolateDevice(record, true);
}

void TKyStringGridPS::SaveSelectedAsEPC() {
  const TKyObjectClass* cls = GetRecordClass();
  const TKyCaseGridHooks& hooks = KyCaseGridHooks();
  // The menu item was added under a test of the class alone; the hook that does the saving is
  // tested here as well.
  if (!ps_ || !cls || !hooks.EPCSupportsClass || !hooks.SaveRecordsAsEPC || !hooks.EPCSupportsClass(*cls)) return;
  std::vector<TKyObject*> records;
  const TKyGridRect& s = Selection();
  // Rows without a record, and records that are not of the grid's class, are left out. If none
  // remain, the hook is not called.
  for (int row = s.Top; row <= s.Bottom; ++row)
    if (TKyObject* record = GetRecord(row); record && record->Class().InheritsFrom(*cls)) records.push_back(record);
  if (!records.empty()) hooks.SaveRecordsAsEPC(*ps_, *cls, records);
}

void TKyStringGridPS::DoFind() {
  // The chooser below is only for grids limited to one device type; the others use the general
  // search.
  if (FindDeviceType == KyFindAnyDevice) {
    TKyDataModelStringGrid::DoFind();
    return;
  }
  TKyMenuItem* find = MenuItem("KYS_PMI_Find");
  const TKyObjectClass* cls = GetRecordClass();
  // The command can be reached without the menu, so it follows the state of the menu item: hidden
  // or disabled there means that nothing happens here.
  if (!find || !find->Visible || !find->Enabled || !ps_ || !cls) return;
  // The chooser offers the grid's records of the device type that pass its filter.
  std::optional<std::vector<TKyObject*>> objects = ps_->GetFilteredObjectList(*cls, KyFilterKindFilterIfGiven, GetFilter());
  if (!objects) return;
  std::vector<TKyObject*> offered;
  for (TKyObject* o : *objects) {
    bool valid = false;
    static const std::optional<std::uint16_t> deviceType = FindFieldTypeByVariableName("BranchDeviceType");
    // The value is compared as a whole number with FindDeviceType: a record whose value is 2 is
    // offered when 2 is sought and dropped when 3 is. A record that gives no valid value is
    // offered too, as is every record when the field is not in the table.
    const long double type = deviceType ? o->SGGetValue(*deviceType, 0, 0, valid) : -1;
    if (!deviceType || !valid || static_cast<int>(type) == FindDeviceType) offered.push_back(o);
  }
  if (offered.empty()) return;
  TKyObject* chosen = KyGridFrontEnd().ChooseObject(offered);
  if (!chosen) return;
  // If the record had to be made visible, the rows must be collected again before GotoRecord, or
  // there would be no row to go to.
  if (MakeRecordVisible(chosen, true)) {
    MarkRecordsChanged();
    RefreshData();
  }
  GotoRecord(chosen);
}

namespace {

// The listed records and the selected columns' fields to a geographic data view.
void OpenGeoDataView(const TKyStringGridPS& grid, bool direct) {
  const TKyCaseGridHooks& hooks = KyCaseGridHooks();
  if (!grid.GetPowerSystem() || !hooks.GeoDataView) return;
  std::vector<TKyObject*> records;
  std::vector<std::uint16_t> fields;
  std::vector<int> locations;
  // Takes the listed records but only the selected columns, so selecting fewer rows does not
  // narrow the view.
  grid.AddRecordsToVector(records, false);
  grid.AddSelectedColumnFields(fields, locations);
  hooks.GeoDataView(*grid.GetPowerSystem(), records, fields, locations, direct);
}

}  // namespace

void TKyStringGridPS::DoDirectGeoDataView() { OpenGeoDataView(*this, true); }

void TKyStringGridPS::DoGeoDataView() { OpenGeoDataView(*this, false); }

void TKyStringGridPS::UpdateMismatchesIfShown() {
  TKyStringGridCust* layout = Layout();
  if (!ps_ || !layout) return;
  bool shown = false;
  // Stops at the first mismatch column. The calculation covers every bus, so it is skipped when no
  // column would show its result.
  for (int c = 0; c < layout->ColumnCount() && !shown; ++c) {
    const std::uint16_t field = layout->GetColumnFieldType(c);
    shown = field == 26 || field == 27 || field == 28;
  }
  if (!shown || !ps_->HasMismatchFunction()) return;
  // The mismatch calculation below works from the bus admittance matrix, so that is built first if
  // it is not there.
  if (!ps_->IsYBusBuilt()) ps_->BuildYBus();
  const int count = static_cast<int>(ps_->Buses().size());
  // The calculation is given the range 1 to count, which would be empty here.
  if (count == 0) return;
  // The DC approximation's mismatches are the P balances; the mismatch calculation of the
  // solution method gives them for every bus.
  ps_->CalculateBusMismatches(TPowerSystem::UseDCApprox() ? 1 : TTesSolutionOptions::getSolutionMethod(), 1, count, false);
}

std::vector<TKyObject*> TKyStringGridPS::SelectedRecordsWithinRows() const {
  std::vector<TKyObject*> records;
  const TKyGridRect& s = Selection();
  // All or nothing: with 10 records, a selection of rows 8 to 11 returns an empty list and not
  // rows 8 to 10. A selection that includes the header row also gives an empty list.
  if (s.Top < 1 || s.Bottom > RecordCount()) return records;
  // A row inside the range can still have no record, so the list may be shorter than the
  // selection.
  for (int row = s.Top; row <= s.Bottom; ++row)
    if (TKyObject* record = GetRecord(row)) records.push_back(record);
  return records;
}

}  // namespace ky
