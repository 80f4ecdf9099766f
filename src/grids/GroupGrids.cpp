/*
 * Supplies the grids that list a case's areas, zones, islands, super areas, owners, bus hubs and
 * substations, with the prompts, messages and checks they use. Each grid gathers its records from
 * the power system in Candidates, picks its starting columns from the layout in SetDefaultData,
 * and overrides the base grid's menu, insert, delete and dialog steps where its group differs.
 * Menu commands and double duty actions work on the record of the current row, fetched again at
 * the moment of use, and then refresh the grid. Dialogs are not built here: a request is filled in
 * and handed to KyShowCaseDialog. Charts and some questions go through replaceable function hooks,
 * which are tested before they are called because they may be empty.
 */
#include "grids/GroupGrids.h"

#include <algorithm>
#include <charconv>
#include <memory>

#include <sstream>

#include "case/PowerSystem.h"
#include "files/AuxGrammar.h"
#include "files/CustomAuxFileData.h"
#include "foundation/SafeFileWrite.h"
#include "grids/stringgrid/KyGridFrontEnd.h"
#include "objects/SGFieldList.h"
#include "foundation/CaptionLookup.h"
#include "foundation/StringClass.h"
#include "grids/CaseGridLayouts.h"
#include "grids/stringgrid/KyGridMenu.h"
#include "grids/stringgrid/KyStringGridCust.h"
#include "network/buses/Bus.h"
#include "network/groups/Area.h"
#include "network/groups/BusHub.h"
#include "network/groups/Island.h"
#include "network/groups/AreaAGCCheck.h"
#include "network/groups/OwnerObject.h"
#include "network/groups/Substation.h"
#include "network/groups/SuperArea.h"
#include "grids/filters/DisplayFilterGrids.h"
#include "grids/expressions/ExpressionGrids.h"
#include "grids/stringgrid/GridContainers.h"
#include "grids/OlderTextRecords.h"
#include "network/groups/Zone.h"
#include "objects/BasicObj.h"
#include "objects/ModeFlags.h"
#include "objects/FieldTypeTable.h"
#include "ui/MessageSink.h"

namespace ky {

namespace {

// Accepts null because callers pass the result of a menu lookup directly, and an item may be
// absent from the menu.
void GroupGridsEnable(TKyMenuItem* item, bool enabled) {
  if (item) item->Enabled = enabled;
}

// A dialog request on a group (null record and modal for a new one).
TKyCaseDialogRequest GroupDialog(TPowerSystem& ps, std::string_view dialog, TKyObject* record, int position,
                                 bool modal) {
  TKyCaseDialogRequest request;
  request.Dialog = std::string(dialog);
  request.Case = &ps;
  request.Record = record;
  // The meaning of the position depends on the dialog. For an existing record it is the index in
  // the case's list, for a new owner or bus hub it is the number to propose, and -1 is passed
  // where there is no record to point at.
  request.Position = position;
  request.Modal = modal;
  return request;
}

// The default columns: the empty fixed column, then the fields at location 0.
void AddColumns(TKyStringGridCust& layout, std::initializer_list<TKyDefaultColumn> columns, int width) {
  KyAddDefaultColumns(layout, columns, width, true);
}

}  // namespace

// The whole trimmed text must be one decimal integer, otherwise the result is 0. So "12" gives 12,
// while "12a" leaves a character unread and gives 0, as do empty text, a leading plus sign and a
// value too large for an int. A minus sign is accepted, so "-3" gives -3, and callers must test
// for a result above zero rather than for nonzero.
int KyGroupNumberFromText(std::string_view text) {
  const std::string t = TrimBlank(text);
  int value = 0;
  const auto [end, error] = std::from_chars(t.data(), t.data() + t.size(), value);
  return error == std::errc() && end == t.data() + t.size() ? value : 0;
}

// Explains why a delete was refused. A group can have no buses and still be in use, because single
// loads, generators or shunts may be assigned to it, so the member count selects between two
// reasons. The closing sentence is the same for both reasons and varies only by zone or area.
std::u16string KyGroupNotEmptyWarning(const TBusGroup& group, bool zone) {
  std::string text = std::string(zone ? "Zone " : "Area ") + TrimBlank(group.GetName());
  text += group.MemberCount() > 0
              ? " still has buses inside it."
              : " has no buses assigned to it, but it still has specific loads, gens, or shunts assigned to it.";
  text += "\n";
  text += zone ? "Zones must be completely empty before they can be deleted."
               : "Areas must be completely empty before they can be deleted.";
  return UTF8ToWide(text);
}

// ---------------------------------------------------------------------------------------
// Areas and zones

TKyBusGroupStringGrid::TKyBusGroupStringGrid(TPowerSystem* ps, int columnWidth, TKyStringGridCust* layout,
                                             const TKyObjectClass* cls, bool zone)
    : TKyElementStringGrid(columnWidth, layout, cls, ps, nullptr), zone_(zone) {
}

// The base options are applied first, and the extra items are switched on afterwards so that the
// base call can't undo them.
void TKyBusGroupStringGrid::SetLocalMenuOptions() {
  TKyElementStringGrid::SetLocalMenuOptions();
  ShowLocalMenuItems({"KYS_PMI_Insert", "KYS_PMI_Delete", "KYS_PMI_Paste"}, true);
}

// Asks for a number and returns it only when it is positive and not in use. Cancelling or leaving
// the answer blank returns nothing without a message, while an invalid or taken number shows an
// error first. The user is not asked again, so the caller just stops on an empty result. An empty
// taken function skips the duplicate test.
std::optional<int> KyPromptNewGroupNumber(const TKyGroupNumberPrompt& prompt,
                                          const std::function<bool(int)>& taken) {
  const std::string_view section = prompt.Section;
  const std::string ask(prompt.Prompt);
  // The prompt structure holds base keys, and the message pieces are found by adding ":1", ":2" or
  // ":3" to them. A new set of keys needs the same numbered pieces.
  const std::optional<std::string> answer =
      KyInputQuery(GetMsgText(section, ask + ":2"), GetMsgText(section, ask + ":1"), "");
  if (!answer || TrimBlank(*answer).empty()) return std::nullopt;
  const int number = KyGroupNumberFromText(*answer);
  if (number <= 0) {
    const std::string key(prompt.Invalid);
    // The message quotes the answer as it was typed, not the parsed value, since text that did not
    // parse has become 0 by now.
    KyMessageDlg(GetMsgText(section, key + ":1") + UTF8ToWide(*answer) + GetMsgText(section, key + ":2") + u"\n" +
                     GetMsgText(section, key + ":3"),
                 KyDlgError, KyBtnOK, 0, KyResultOK, false);
    return std::nullopt;
  }
  if (taken && taken(number)) {
    const std::string key(prompt.Taken);
    KyMessageDlg(GetMsgText(section, key + ":1") + UTF8ToWide(std::to_string(number)) + GetMsgText(section, key + ":2"),
                 KyDlgError, KyBtnOK, 0, KyResultOK, false);
    return std::nullopt;
  }
  return number;
}

// Serves both areas and zones, with zone_ choosing the message keys, the duplicate test and the
// add call. These three choices must agree, or a number would be tested against one list and added
// to the other.
void TKyBusGroupStringGrid::DoInsert() {
  TPowerSystem* ps = GetPowerSystem();
  if (!ps) return;
  const TKyGroupNumberPrompt prompt =
      zone_ ? TKyGroupNumberPrompt{"LisRZone", "KYS_Msg_CreateaNewZoneEnternewzonenumber",
                                   "KYS_Msg_ZonenumberisnotavalidzonenumberPleaseenteranintege",
                                   "KYS_Msg_Zonenumberalreadyexists"}
            : TKyGroupNumberPrompt{"LisRArea", "KYS_Msg_CreateaNewAreaEnternewareanumber",
                                   "KYS_Msg_AreanumberisnotavalidareanumberPleaseenteranintege",
                                   "KYS_Msg_Areanumberalreadyexists"};
  // The duplicate test looks in the whole case and not just in the rows shown, so a number hidden
  // by a filter still counts as taken.
  const std::optional<int> chosen = KyPromptNewGroupNumber(prompt, [this, ps](int n) {
    return zone_ ? ps->GetZoneByNumber(n) != nullptr : ps->GetAreaByNumber(n) != nullptr;
  });
  if (!chosen) return;
  const int number = *chosen;
  if (zone_)
    ps->AddZone(nullptr, number, false, std::to_string(number));
  else
    ps->AddArea(nullptr, number, 0.01, 0, nullptr, 0, std::to_string(number));
  RefreshDisplay();
}

// Returns true only when the case really removed the group. A refusal by the case shows the
// warning that the group is not empty, while a missing case or a record of another kind returns
// false silently.
bool TKyBusGroupStringGrid::DeleteRecord(TKyObject* record) {
  TPowerSystem* ps = GetPowerSystem();
  auto* group = dynamic_cast<TBusGroup*>(record);
  if (!ps || !group) return false;
  // The static casts rely on zone_ matching the record class. The area and zone constructors set
  // the two together: TArea with false, TZone with true. A new derived grid must keep that
  // pairing.
  const bool deleted = zone_ ? ps->DeleteZone(static_cast<TZone*>(group)) : ps->DeleteArea(static_cast<TArea*>(group));
  if (deleted) return true;
  KyMessageDlg(KyGroupNotEmptyWarning(*group, zone_), KyDlgWarning, KyBtnOK, 0, KyResultOK, false);
  return false;
}

// Sends the buses of the selected groups to the quick list one at a time. Without a case or an
// installed hook it does nothing.
void TKyBusGroupStringGrid::DoQuickPowerFlowList() {
  TPowerSystem* ps = GetPowerSystem();
  const TKyCaseGridHooks& hooks = KyCaseGridHooks();
  if (!ps || !hooks.ShowBusInQuickList) return;
  for (TKyObject* record : SelectedRecordsWithinRows())
    if (const auto* group = dynamic_cast<const TBusGroup*>(record))
      for (TBus* bus : group->GetBusList())
        if (bus && bus->GetTableIndex() > 0) hooks.ShowBusInQuickList(*ps, *bus);
}

// Leaves it to the case to decide which groups are empty, then refreshes even when there is no
// case or nothing was removed.
void TKyBusGroupStringGrid::DeleteAllEmpty() {
  if (TPowerSystem* ps = GetPowerSystem()) {
    if (zone_)
      ps->DeleteEmptyZones();
    else
      ps->DeleteEmptyAreas();
  }
  RefreshDisplay();
}

TKyAreaStringGrid::TKyAreaStringGrid(TPowerSystem* ps, int columnWidth, TKyStringGridCust* layout)
    : TKyBusGroupStringGrid(ps, columnWidth, layout, &TArea::StaticClass(), false) {
  HelpContext = 2035;
}

// Returns the areas in the order the case holds them. The pointers are borrowed from the case, so
// the list is valid only while those areas exist.
std::vector<TKyObject*> TKyAreaStringGrid::Candidates() const {
  std::vector<TKyObject*> list;
  if (const TPowerSystem* ps = GetPowerSystem())
    for (TArea* area : ps->Areas()) list.push_back(area);
  return list;
}

// The layout name selects the columns. Three named layouts get a short set for one editing task,
// and any other name falls through to the full area list, so a misspelt name shows that list
// instead of failing.
void TKyAreaStringGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  const int d = defaultColumnWidth_;
  const std::string& name = layout.LayoutName();
  if (name == "EquivArea") {
    AddColumns(layout, {{"AreaNum"}, {"AreaName"}, {"BGEquiv", 0, 90, 2}, {"BGNumBuses", 0, KyDefaultWidth, 0}}, d);
  } else if (name == "ScaleArea") {
    AddColumns(layout, {{"AreaNum"}, {"AreaName"}, {"BGScale", 0, 50, 2}}, d);
  } else if (name == "AreaDCLossMult") {
    AddColumns(layout, {{"AreaNum"}, {"AreaName"}, {"DCLossMultiplier", 0, 105, 4}}, d);
  } else {
    AddColumns(layout,
               {{"AreaNum"}, {"AreaName"}, {"BGAGC"}, {"BGGenMW"}, {"BGLoadMW"}, {"BGShuntMW"}, {"BGTotSchedMW"},
                {"BGIntMW"}, {"BGACE"}, {"BGLambda"}, {"BGLossMW"}, {"BGAutoSS"}, {"BGAutoXF"}, {"BusSlack"},
                {"AreaUnSpecifiedStudyMW"}},
               d);
  }
}

// Returns a reference to one shared function object, so a caller can install the sender by
// assigning to the result. It starts out empty and is created on the first call, which makes it
// usable during the start-up of other static objects.
std::function<void(TPowerSystem&, const TKyAreaWindowEvent&)>& KyAreaWindowEventSender() {
  static std::function<void(TPowerSystem&, const TKyAreaWindowEvent&)> sender;
  return sender;
}

// Works like the sender above: one shared slot, empty until something assigns it, and calling it
// while empty would throw.
std::function<bool()>& KyRunModeDefaultOption() {
  static std::function<bool()> option;
  return option;
}

// A missing case counts as edit mode. The difference mode counts only when the caller passes true
// for realTimeCounts, as KyShowAreaInfoChart does; the other two accepted modes count either way.
bool KyIsEditMode(const TPowerSystem* ps, bool realTimeCounts) {
  if (!ps) return true;
  const int mode = ps->GetModelMode();
  return mode == KyModelModePresent || mode == 3 || (realTimeCounts && mode == KyModelModeDifference);
}

// Tries to show the area chart in place of the dialog, and reports whether the event was sent. A
// false result tells DoShowDialog to open the ordinary area dialog.
bool KyShowAreaInfoChart(TPowerSystem& ps, const TArea& area) {
  // The order matters: the option is tested for being installed before it is called, and the
  // sender is tested last, so that no empty function is ever invoked. If one of these conditions
  // fails, nothing has been sent yet.
  if (!KyRunModeDefaultOption() || !KyRunModeDefaultOption()() || !KyIsEditMode(&ps, true) || !IsRunMode() ||
      !KyAreaWindowEventSender())
    return false;
  TKyAreaWindowEvent event;
  event.FormName = "AREAINFO";
  // The area is identified by its number written as text, not by its name or its position in the
  // list.
  event.Text = UTF8ToWide(std::to_string(area.GetNumber()));
  event.Left = 30;
  event.Top = 5;
  event.Width = 25;
  event.Height = 35;
  event.Refresh = false;
  KyAreaWindowEventSender()(ps, event);
  return true;
}

namespace {

// The Plot items of the area grid, in menu order.
constexpr std::string_view kAreaPlotKeys[] = {"KYS_PMI_ACE",           "KYS_PMI_AvgCost", "KYS_PMI_GenICCurves",
                                              "KYS_PMI_LoadGeneration", "KYS_PMI_Losses",  "KYS_PMI_SupplyCurve"};

}  // namespace

// The base class builds its menu first, because the Plot item looked up below has to exist before
// children can be added to it.
void TKyAreaStringGrid::AddLocalMenuItems() {
  TKyBusGroupStringGrid::AddLocalMenuItems();
  AddLocalMenuItem("KYS_PMI_DeleteAllEmptyAreas", GetPmiText("Lisrarea", "KYS_PMI_DeleteAllEmptyAreas"),
                   [this] { DeleteAllEmpty(); });
  AddLocalMenuItem("KYS_PMI_DefineBusGroupCalculatedField",
                   GetPmiText("Lisrarea", "KYS_PMI_DefineBusGroupCalculatedField"), [this] {
                     TPowerSystem* ps = GetPowerSystem();
                     // The hook is looked up when the item is clicked, so one installed after the
                     // menu was built still works.
                     if (ps && KyExpressionGridHooks().EditCalculatedField)
                       KyExpressionGridHooks().EditCalculatedField(ps, nullptr);
                   });
  TKyMenuItem* plot = LocalMenu().Find("KYS_PMI_Plot");
  // Without a Plot item there is no parent for the chart commands, so they are left out and the
  // items added above remain.
  if (!plot) return;
  // Runs parallel to kAreaPlotKeys: entry i is the command for key i. For example, index 2 pairs
  // KYS_PMI_GenICCurves with ShowGenICCurves. Adding, removing or moving an entry in one list
  // requires the same change in the other, or items would run the wrong command.
  const std::function<void()> commands[] = {
      [this] { PlotAreaWindow("ACE"); },     [this] { PlotAreaWindow("AVGMWHCOST"); }, [this] { ShowGenICCurves(); },
      [this] { PlotAreaWindow("LOADGEN"); }, [this] { PlotAreaWindow("LOSS"); },       [this] { ShowSupplyCurve(); }};
  for (std::size_t i = 0; i < std::size(kAreaPlotKeys); ++i)
    plot->Add(std::string(kAreaPlotKeys[i]), GetPmiText("Lisrarea", std::string(kAreaPlotKeys[i])), commands[i]);
}

void TKyAreaStringGrid::SetLocalMenuOptions() {
  TKyBusGroupStringGrid::SetLocalMenuOptions();
  ShowLocalMenuItems({KyPmiQuickPowerFlowList, "KYS_PMI_Plot", KyPmiBusViewOneline, KyPmiSubstationViewOneline}, true);
}

// Takes the base result first, since the state of the Delete item is read afterwards and copied to
// the item that deletes all empty areas. If there is no Delete item, that command is disabled as
// well.
bool TKyAreaStringGrid::PrepareLocalMenu() {
  const bool shown = TKyBusGroupStringGrid::PrepareLocalMenu();
  const TKyMenuItem* del = MenuItem("KYS_PMI_Delete");
  GroupGridsEnable(MenuItem("KYS_PMI_DeleteAllEmptyAreas"), del && del->Enabled);
  if (TKyMenuItem* plot = MenuItem("KYS_PMI_Plot")) {
    // Plot itself stays enabled so that its submenu can be opened, and its children are disabled
    // when the current row holds no area.
    plot->Enabled = true;
    for (std::string_view key : kAreaPlotKeys) GroupGridsEnable(plot->Find(key), GetRecord(CurrentRow()) != nullptr);
  }
  return shown;
}

// Asks for a chart of the current area by form name. No position or size is set here, unlike in
// KyShowAreaInfoChart, so the event keeps its default values for them. Without an area, a case or
// a sender nothing happens.
void TKyAreaStringGrid::PlotAreaWindow(std::string_view formName) {
  const auto* area = dynamic_cast<const TArea*>(GetRecord(CurrentRow()));
  TPowerSystem* ps = GetPowerSystem();
  if (!area || !ps || !KyAreaWindowEventSender()) return;
  TKyAreaWindowEvent event;
  event.FormName = std::string(formName);
  event.Text = UTF8ToWide(std::to_string(area->GetNumber()));
  // The ACE chart follows the case by itself; the others want the displays refreshed.
  event.Refresh = formName != "ACE";
  KyAreaWindowEventSender()(*ps, event);
}

void TKyAreaStringGrid::ShowGenICCurves() {
  auto* area = dynamic_cast<TArea*>(GetRecord(CurrentRow()));
  // The case is fetched inside the if statement, and the condition after the semicolon tests both
  // pointers, so the request is built only when both exist.
  if (TPowerSystem* ps = GetPowerSystem(); area && ps)
    KyShowCaseDialog(GroupDialog(*ps, "Area Generator Incremental Cost Curve", area, ps->FindAreaIndex(area->GetNumber()),
                                 false));
}

void TKyAreaStringGrid::ShowSupplyCurve() {
  auto* area = dynamic_cast<TArea*>(GetRecord(CurrentRow()));
  if (TPowerSystem* ps = GetPowerSystem(); area && ps)
    KyShowCaseDialog(GroupDialog(*ps, "Area Composite Incremental Cost", area, ps->FindAreaIndex(area->GetNumber()),
                                 false));
}

// Gives the bus that stands for an area in commands that need one bus: the slack bus if there is
// one, otherwise the first bus. The result is 0 when the row has no area or the area has no bus,
// and a negative table index is also turned into 0.
int TKyAreaStringGrid::BusIndexOfCell(int /*col*/, int row) const {
  const auto* area = dynamic_cast<const TArea*>(GetRecord(row));
  if (!area) return 0;
  const TBus* bus = area->GetSlackBus() ? area->GetSlackBus() : area->GetFirstBus();
  return bus ? std::max(bus->GetTableIndex(), 0) : 0;
}

void TKyAreaStringGrid::DoShowDialog() {
  auto* area = dynamic_cast<TArea*>(GetRecord(CurrentRow()));
  TPowerSystem* ps = GetPowerSystem();
  if (!area || !ps) return;
  // When the chart was shown, the dialog is skipped, so a single request never opens both.
  if (KyShowAreaInfoChart(*ps, *area)) {
    RefreshData();
    return;
  }
  TKyCaseDialogRequest request;
  request.Dialog = "Area Dialog";
  request.Case = ps;
  request.Record = area;
  request.Position = ps->FindAreaIndex(area->GetNumber());
  request.Modal = false;
  KyShowCaseDialog(request);
  RefreshData();
}

// Sets a whole column to yes or no. For the AGC column in run mode the check on each write is held
// back and made once per area at the end, so setting 200 areas leads to 200 checks after the
// writes instead of checks in the middle of a half-changed column. Other columns, and edit mode,
// take the plain base path.
void TKyAreaStringGrid::SetColumnToAll(bool setYes, int col, bool setNo) {
  // The field number is looked up on the first call and kept for the rest of the run. If the field
  // is not found then, every call takes the plain path.
  static const std::optional<std::uint16_t> agc = FindFieldTypeByVariableName("BGAGC");
  // Reset before the early return, so after a call that made no final checks the count reads 0 and
  // not the value of an earlier call.
  agcChecks_ = 0;
  if (!IsRunMode() || !agc || FieldTypeOfColumn(col) != *agc) {
    TKyBusGroupStringGrid::SetColumnToAll(setYes, col, setNo);
    return;
  }
  {
    // The check on every write is back on when the scope ends, whatever the writes did.
    TKyAGCCheckOnWriteOff off;
    TKyBusGroupStringGrid::SetColumnToAll(setYes, col, setNo);
  }
  if (TPowerSystem* ps = GetPowerSystem())
    for (TArea* area : ps->Areas()) {
      area->CheckIslandSpan(false);
      ++agcChecks_;
    }
}

TKyZoneStringGrid::TKyZoneStringGrid(TPowerSystem* ps, int columnWidth, TKyStringGridCust* layout)
    : TKyBusGroupStringGrid(ps, columnWidth, layout, &TZone::StaticClass(), true) {
  HelpContext = 2036;
}

std::vector<TKyObject*> TKyZoneStringGrid::Candidates() const {
  std::vector<TKyObject*> list;
  if (const TPowerSystem* ps = GetPowerSystem())
    for (TZone* zone : ps->Zones()) list.push_back(zone);
  return list;
}

// Follows the same scheme as the area grid: three short layouts chosen by name, and the full zone
// list for any other name.
void TKyZoneStringGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  const int d = defaultColumnWidth_;
  const std::string& name = layout.LayoutName();
  if (name == "EquivZone") {
    AddColumns(layout, {{"ZoneNum"}, {"ZoneName"}, {"BGEquiv", 0, 90, 2}, {"BGNumBuses", 0, KyDefaultWidth, 0}}, d);
  } else if (name == "ScaleZone") {
    AddColumns(layout, {{"ZoneNum"}, {"ZoneName"}, {"BGScale", 0, 50, 2}}, d);
  } else if (name == "ZoneDCLossMult") {
    AddColumns(layout, {{"ZoneNum"}, {"ZoneName"}, {"DCLossMultiplier", 0, 105, 4}}, d);
  } else {
    TKyDefaultColumn loadMvar{"BGLoadMVR"};
    TKyDefaultColumn genMvar{"BGGenMVR"};
    TKyDefaultColumn lossMW{"BGLossMW"};
    TKyDefaultColumn lossMvar{"BGLossMVR"};
    TKyDefaultColumn intMvar{"BGIntMVR"};
    // The flag has to be set on these named columns before they are placed in the list below,
    // because an initializer list holds constant copies. A change made after that point would not
    // reach the layout.
    for (TKyDefaultColumn* c : {&loadMvar, &genMvar, &lossMW, &lossMvar, &intMvar}) c->ACOnly = true;
    AddColumns(layout,
               {{"ZoneNum"}, {"ZoneName"}, {"BGLoadMW"}, loadMvar, {"BGGenMW"}, genMvar, lossMW, lossMvar,
                {"BGIntMW"}, intMvar, {"SchedValue"}},
               d);
  }
}

void TKyZoneStringGrid::AddLocalMenuItems() {
  TKyBusGroupStringGrid::AddLocalMenuItems();
  AddLocalMenuItem("KYS_PMI_DeleteAllEmptyZones", GetPmiText("LisRZone", "KYS_PMI_DeleteAllEmptyZones"),
                   [this] { DeleteAllEmpty(); });
}

// Opens a different dialog for each mode. In run mode it is the information dialog, which is not
// modal, so the grid stays usable beside it. Otherwise it is the options dialog, which is modal.
void TKyZoneStringGrid::DoShowDialog() {
  auto* zone = dynamic_cast<TZone*>(GetRecord(CurrentRow()));
  TPowerSystem* ps = GetPowerSystem();
  if (!zone || !ps) return;
  TKyCaseDialogRequest request;
  request.Dialog = IsRunMode() ? "Zone Information" : "Zone Options";
  request.Case = ps;
  request.Record = zone;
  request.Position = ps->FindZoneIndex(zone->GetNumber());
  request.Modal = !IsRunMode();
  KyShowCaseDialog(request);
  RefreshData();
}

// ---------------------------------------------------------------------------------------
// Islands

TKyIslandStringGrid::TKyIslandStringGrid(TPowerSystem* ps, int columnWidth, TKyStringGridCust* layout)
    : TKyElementStringGrid(columnWidth, layout, &TIsland::StaticClass(), ps, nullptr) {
  HelpContext = 2058;
}

// Islands form a linked list and not an indexed one, so the walk follows NextIsland until it
// reaches null. A case without islands gives an empty list.
std::vector<TKyObject*> TKyIslandStringGrid::Candidates() const {
  std::vector<TKyObject*> list;
  if (const TPowerSystem* ps = GetPowerSystem())
    for (TIsland* island = ps->FirstIsland(); island; island = island->NextIsland) list.push_back(island);
  return list;
}

void TKyIslandStringGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  AddColumns(layout,
             {{"BusNum", 0, KyDefaultWidth, 1, 9},
              {"BusName", 0, KyDefaultWidth, 1, 9},
              {"AreaName", 0, KyDefaultWidth, 1, 9},
              {"IslandTotalBus", 0, KyDefaultWidth, 1, 9},
              {"IslandEnergized", 0, KyDefaultWidth, 1, 9},
              {"BGGenMW", 0, KyDefaultWidth, 1, 9},
              {"BGGenMVR", 0, KyDefaultWidth, 1, 9},
              {"BGLoadMW", 0, KyDefaultWidth, 1, 9},
              {"BGLoadMVR", 0, KyDefaultWidth, 1, 9},
              {"IslandSchedMWExport", 0, 100, 1, 9},
              {"IslandDCMWExport", 0, 100, 1, 9}},
             defaultColumnWidth_);
}

void TKyIslandStringGrid::SetLocalMenuOptions() {
  TKyElementStringGrid::SetLocalMenuOptions();
  ShowLocalMenuItems({"KYS_PMI_ShowDialog"}, true);
}

// Marks the records as changed before every refresh, so the base class does not keep working from
// an earlier list of islands.
void TKyIslandStringGrid::RefreshData() {
  MarkRecordsChanged();
  TKyElementStringGrid::RefreshData();
}

// Determines the islands again before the base class redraws. In the opposite order the grid would
// show the islands as they were before the latest change to the case.
void TKyIslandStringGrid::RefreshDisplay() {
  if (TPowerSystem* ps = GetPowerSystem()) ps->DetermineIslands(false, false);
  TKyElementStringGrid::RefreshDisplay();
}

// Opens the island dialog only outside run mode; in run mode the command does nothing. Unlike most
// dialogs here it sets no position and does not refresh the grid afterwards.
void TKyIslandStringGrid::DoShowDialog() {
  TPowerSystem* ps = GetPowerSystem();
  auto* island = dynamic_cast<TIsland*>(GetRecord(CurrentRow()));
  if (!ps || !island || IsRunMode()) return;
  TKyCaseDialogRequest request;
  request.Dialog = "Island Information";
  request.Case = ps;
  request.Record = island;
  request.Modal = false;
  KyShowCaseDialog(request);
}

// ---------------------------------------------------------------------------------------
// Super areas

TKySuperAreaStringGrid::TKySuperAreaStringGrid(TPowerSystem* ps, int columnWidth, TKyStringGridCust* layout)
    : TKyElementStringGrid(columnWidth, layout, &TSuperArea::StaticClass(), ps, nullptr) {
  HelpContext = 2037;
  AllowInsertAlways = true;
}

std::vector<TKyObject*> TKySuperAreaStringGrid::Candidates() const {
  std::vector<TKyObject*> list;
  if (const TPowerSystem* ps = GetPowerSystem())
    for (int i = 0; i < ps->SuperAreaCount(); ++i) list.push_back(ps->GetSuperArea(i));
  return list;
}

// The scaling layout needs only the name and the scale. The full layout lists BGAGC twice on
// purpose: the same field at location 0 and at location 1 gives two different columns.
void TKySuperAreaStringGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  const int d = defaultColumnWidth_;
  if (layout.LayoutName() == "ScaleSuperArea")
    AddColumns(layout, {{"SAName", 0, 130}, {"SAScale"}}, d);
  else
    AddColumns(layout,
               {{"SAName", 0, 130}, {"BGAGC"}, {"BGAGC", 1}, {"SANumAreas"}, {"BGGenMW"}, {"BGLoadMW"},
                {"BGTotSchedMW"}, {"BGACE"}, {"BGLambda"}, {"BGLossMW"}, {"AreaEDIncludeLossPF"}},
               d);
}

void TKySuperAreaStringGrid::ApplyLayout(bool fillHeaders) {
  TKyElementStringGrid::ApplyLayout(fillHeaders);
  // The captions are in the header row at once.
  FillColumnHeaders(0, ColCount() - 1, true);
}

void TKySuperAreaStringGrid::AddLocalMenuItems() {
  TKyElementStringGrid::AddLocalMenuItems();
  AddLocalMenuItem("KYS_PMI_ShowSuperAreaSupplyCurve", GetPmiText("LisRSA", "KYS_PMI_ShowSuperAreaSupplyCurve"),
                   [this] {
                     // The same dialog name is used for the supply curve of a single area. Here
                     // the record passed is a super area, so the dialog must tell them apart by
                     // the record's type.
                     TPowerSystem* ps = GetPowerSystem();
                     auto* sa = dynamic_cast<TSuperArea*>(GetRecord(CurrentRow()));
                     if (!ps || !sa) return;
                     TKyCaseDialogRequest request;
                     request.Dialog = "Area Composite Incremental Cost";
                     request.Case = ps;
                     request.Record = sa;
                     request.Modal = false;
                     KyShowCaseDialog(request);
                   });
  KyAddOlderTextItems(*this, "KYS_PMI_SuperAreasinTessarine6or7format", GetPmiText("LisRSA", "KYS_PMI_SuperAreasinTessarine6or7format"),
                      KyOlderTextSuperAreas);
}

void TKySuperAreaStringGrid::SetLocalMenuOptions() {
  TKyElementStringGrid::SetLocalMenuOptions();
  ShowLocalMenuItems({"KYS_PMI_Insert", "KYS_PMI_Delete"}, true);
}

bool TKySuperAreaStringGrid::PrepareLocalMenu() {
  const bool shown = TKyElementStringGrid::PrepareLocalMenu();
  // Depends on whether the grid has any rows, not on the current row. The command itself still
  // checks that the current row holds a super area.
  GroupGridsEnable(MenuItem("KYS_PMI_ShowSuperAreaSupplyCurve"), RecordCount() > 0);
  return shown;
}

// Handles both new and existing super areas. A negative position means a new one and passes a null
// record, while position 2, for example, passes the super area with index 2. The dialog is modal,
// so the refresh that follows picks up what was changed in it.
void TKySuperAreaStringGrid::OpenDialog(int position) {
  TPowerSystem* ps = GetPowerSystem();
  if (!ps) return;
  KyShowCaseDialog(
      GroupDialog(*ps, "Super Area Information", position >= 0 ? ps->GetSuperArea(position) : nullptr, position, true));
  RefreshData();
}

void TKySuperAreaStringGrid::DoInsert() { OpenDialog(-1); }

void TKySuperAreaStringGrid::DoShowDialog() {
  // Passes the index and not the pointer, because OpenDialog fetches the record again by position.
  if (const auto* sa = dynamic_cast<const TSuperArea*>(GetRecord(CurrentRow()))) OpenDialog(sa->GetIndex());
}

// Works like the area version: the AGC writes are made with the check on each write turned off,
// and each super area of the case is then checked once. No count of the checks is kept here.
void TKySuperAreaStringGrid::SetColumnToAll(bool setYes, int col, bool setNo) {
  static const std::optional<std::uint16_t> agc = FindFieldTypeByVariableName("BGAGC");
  if (!IsRunMode() || !agc || FieldTypeOfColumn(col) != *agc) {
    TKyElementStringGrid::SetColumnToAll(setYes, col, setNo);
    return;
  }
  {
    TKyAGCCheckOnWriteOff off;
    TKyElementStringGrid::SetColumnToAll(setYes, col, setNo);
  }
  if (TPowerSystem* ps = GetPowerSystem())
    for (int i = 0; i < ps->SuperAreaCount(); ++i)
      if (TSuperArea* sa = ps->GetSuperArea(i)) sa->CheckIslandSpan(false);
}

// ---------------------------------------------------------------------------------------
// Owners

std::optional<std::string> KyRefuseOwnerNumber(const TPowerSystem& ps, int number) {
  if (number < 1 || number > 65535) return std::string("KYS_Msg_InvalidOwnerNumberError");
  if (ps.Owners().FindOwner(number)) return std::string("KYS_Msg_ThatOwnerExistsPleaseEnteraNewNumberError");
  return std::nullopt;
}

// Gives one more than the largest number in use and does not fill gaps: owners 1, 2 and 7 lead to
// 8, not 3. With no owners the result is 1.
int KyNextFreeOwnerNumber(const TPowerSystem& ps) {
  int largest = 0;
  for (int i = 0; i < ps.Owners().Count(); ++i)
    if (const TOwnerObject* owner = ps.Owners().GetOwner(i)) largest = std::max(largest, owner->GetNumber());
  return largest + 1;
}

// Tests the number again, so callers other than the dialog can't add a duplicate or a number out
// of range. A refused number returns null and creates nothing. Otherwise the list takes over
// ownership of the new owner, and the caller must not delete the pointer it gets back.
TOwnerObject* KyInsertOwner(TPowerSystem& ps, int number, std::string_view name) {
  if (KyRefuseOwnerNumber(ps, number)) return nullptr;
  return ps.Owners().InsertOwner(std::make_unique<TOwnerObject>(&ps, name, number));
}

TKyOwnerGrid::TKyOwnerGrid(TPowerSystem* ps, int columnWidth, TKyStringGridCust* layout)
    : TKyElementStringGrid(columnWidth, layout, &TOwnerObject::StaticClass(), ps, nullptr) {
  HelpContext = 2062;
}

std::vector<TKyObject*> TKyOwnerGrid::Candidates() const {
  std::vector<TKyObject*> list;
  if (const TPowerSystem* ps = GetPowerSystem())
    for (int i = 0; i < ps->Owners().Count(); ++i) list.push_back(ps->Owners().GetOwner(i));
  return list;
}

void TKyOwnerGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  const int d = defaultColumnWidth_;
  AddColumns(layout,
             {{"OwnerNum"}, {"OwnerName", 0, 120, 2}, {"NumBusesOwned", 0, 70, 0}, {"NumLoadsOwned", 0, 70, 0},
              {"NumGensOwned", 0, 70, 1}, {"BGMinBusNum", 0, KyDefaultWidth, 2, 6}, {"BGMaxBusNum", 0, KyDefaultWidth, 2, 6},
              {"GenMW", 0, KyDefaultWidth, 2, 7}, {"GenMVR", 0, KyDefaultWidth, 2, 7}, {"GenMWMax", 0, KyDefaultWidth, 2, 7},
              {"LoadMW", 0, KyDefaultWidth, 2, 7}, {"LoadMVR", 0, KyDefaultWidth, 2, 7}, {"NumItemsOwned", 0, KyDefaultWidth, 1},
              {"NumLinesOwned", 0, KyDefaultWidth, 1}, {"ObjectMemo", 0, KyDefaultWidth, 0, 0}},
             d);
}

void TKyOwnerGrid::SetLocalMenuOptions() {
  TKyElementStringGrid::SetLocalMenuOptions();
  ShowLocalMenuItems({"KYS_PMI_Insert", "KYS_PMI_Delete", "KYS_PMI_Paste"}, true);
  // The standard Delete item is kept and only its caption changes, to match DeleteRecord, which
  // removes only owners without members.
  if (TKyMenuItem* del = MenuItem("KYS_PMI_Delete")) del->Caption = GetPmiText("lisowner", "KYS_PMI_DeleteEmptyOwners");
}

void TKyOwnerGrid::DoInsert() {
  TPowerSystem* ps = GetPowerSystem();
  if (!ps) return;
  // The position carries the proposed owner number here, since a new owner has no index yet.
  KyShowCaseDialog(GroupDialog(*ps, "New Owner", nullptr, KyNextFreeOwnerNumber(*ps), true));
  RefreshData();
}

void TKyOwnerGrid::DoShowDialog() {
  auto* owner = dynamic_cast<TOwnerObject*>(GetRecord(CurrentRow()));
  TPowerSystem* ps = GetPowerSystem();
  // With the Shift key held down at the mouse press no dialog opens.
  if (!owner || !ps || (MouseDownShift & KyGridShiftKey)) return;
  KyShowCaseDialog(GroupDialog(*ps, "Owner Dialog", owner, ps->Owners().IndexOfOwner(owner->GetNumber()), false));
}

// An owner that still has members is refused without a message. The result is true only when the
// case reports that at least one owner was deleted.
bool TKyOwnerGrid::DeleteRecord(TKyObject* record) {
  TPowerSystem* ps = GetPowerSystem();
  auto* owner = dynamic_cast<TOwnerObject*>(record);
  if (!ps || !owner || owner->GetMemberCount() > 0) return false;
  return ps->DeleteOwnerObject(owner) > 0;
}

// The field lookup is done once and kept. If the field is not known, no column counts as the
// display filter column.
bool IsDisplayFilterColumn(const TKyStringGrid& grid, int col) {
  static const std::optional<std::uint16_t> shown = FindFieldTypeByVariableName("BGDisplayFilter");
  return shown && grid.FieldTypeOfColumn(col) == *shown;
}

// A change to a group's display filter can alter which records other grids show, so every grid is
// set up again, and the forms are notified after that. Edits in other columns return at once and
// avoid this costly step.
void KyAfterGroupFilterEdit(const TKyStringGrid& grid, int col) {
  if (!IsDisplayFilterColumn(grid, col)) return;
  ReinitializeAllGrids();
  NotifyAllForms();
}

void TKyOwnerGrid::CellEdited(int col, int row) {
  // The base class handles the edit first, so the grids set up again by the next call work with
  // the new filter value.
  TKyElementStringGrid::CellEdited(col, row);
  KyAfterGroupFilterEdit(*this, col);
}

void TKyBusHubGrid::CellEdited(int col, int row) {
  TKyElementStringGrid::CellEdited(col, row);
  KyAfterGroupFilterEdit(*this, col);
}

void TKyOwnerGrid::AfterDelete() {
  if (TPowerSystem* ps = GetPowerSystem()) ps->Owners().LinkOwnedElements(false);
}

std::function<std::optional<int>(std::string_view unit, int preselected)>& KyBusIdentifierQuestion() {
  static std::function<std::optional<int>(std::string_view, int)> question;
  return question;
}

// Offers the choice of bus identifier before an auxiliary file is saved, with the current choice
// selected in advance. If no question is installed nothing is asked, and if the user gives no
// answer the stored choice stays as it was. In both cases the function just returns and can't stop
// the save.
void KyAskBusIdentifierBeforeAuxSave(std::string_view unit) {
  if (!KyBusIdentifierQuestion()) return;
  const std::optional<int> chosen = KyBusIdentifierQuestion()(unit, KyPrepareKeyIdentifierChoice(true));
  if (chosen) KyStoreKeyIdentifierChoice(*chosen, true);
}

void TKyOwnerGrid::BeforeAuxSave() { KyAskBusIdentifierBeforeAuxSave("LisOwner"); }

// ---------------------------------------------------------------------------------------
// Bus hubs

std::optional<std::string> KyRefuseBusHubNumber(const TPowerSystem& ps, int number) {
  if (number < 1) return std::string("KYS_Msg_InvalidBusHubNumberMustbebetweenandError");
  if (ps.BusHubs().FindByNumber(number)) return std::string("KYS_Msg_ThatBusHubExistsPleaseEnteraNewNumberError");
  return std::nullopt;
}

TKyBusHubGrid::TKyBusHubGrid(TPowerSystem* ps, int columnWidth, TKyStringGridCust* layout)
    : TKyElementStringGrid(columnWidth, layout, &TBusHub::StaticClass(), ps, nullptr) {
  HelpContext = 0;
  AllowInsertAlways = true;
  // Permits the delete command while the grid has records. DeleteRecord still turns down a hub
  // that has members.
  AllowDeleteWithRecords = true;
}

std::vector<TKyObject*> TKyBusHubGrid::Candidates() const {
  std::vector<TKyObject*> list;
  if (const TPowerSystem* ps = GetPowerSystem())
    for (int i = 0; i < ps->BusHubs().Count(); ++i) list.push_back(ps->BusHubs().GetHub(i));
  return list;
}

void TKyBusHubGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  AddColumns(layout,
             {{"HubNum"}, {"HubName", 0, 120}, {"NumBusesOwned", 0, KyDefaultWidth, 0}, {"HubPTDFType", 0, 120, 0},
              {"HubWeight", 0, KyDefaultWidth, 0}, {"HubWeight", 1, KyDefaultWidth, 0}, {"HubWeight", 2, KyDefaultWidth, 0},
              {"HubTCCount", 0, KyDefaultWidth, 0}},
             defaultColumnWidth_);
}

void TKyBusHubGrid::SetLocalMenuOptions() {
  TKyElementStringGrid::SetLocalMenuOptions();
  ShowLocalMenuItems({"KYS_PMI_Insert", "KYS_PMI_Delete", "KYS_PMI_Paste"}, true);
  if (TKyMenuItem* del = MenuItem("KYS_PMI_Delete")) del->Caption = GetPmiText("LisBusHub", "KYS_PMI_DeleteEmptyBusHubs");
}

void TKyBusHubGrid::DoInsert() {
  TPowerSystem* ps = GetPowerSystem();
  if (!ps) return;
  // As with owners, the position holds the number to propose for the new hub and not an index.
  KyShowCaseDialog(GroupDialog(*ps, "New Bus Hub", nullptr, ps->BusHubs().NextFreeNumber(), true));
  RefreshData();
}

void TKyBusHubGrid::DoShowDialog() {
  auto* hub = dynamic_cast<TBusHub*>(GetRecord(CurrentRow()));
  TPowerSystem* ps = GetPowerSystem();
  if (!hub || !ps || (MouseDownShift & KyGridShiftKey)) return;
  KyShowCaseDialog(GroupDialog(*ps, "Bus Hub Dialog", hub, ps->BusHubs().IndexOfNumber(hub->GetNumber()), false));
}

// Only a hub without members is removed. A hub with members returns false without a message, so
// the row stays.
bool TKyBusHubGrid::DeleteRecord(TKyObject* record) {
  TPowerSystem* ps = GetPowerSystem();
  auto* hub = dynamic_cast<TBusHub*>(record);
  if (!ps || !hub || hub->GetMemberCount() > 0) return false;
  ps->BusHubs().DeleteHubs(hub);
  return true;
}

// ---------------------------------------------------------------------------------------
// Substations

TKySubstationStringGrid::TKySubstationStringGrid(TPowerSystem* ps, int columnWidth, TKyStringGridCust* layout)
    : TKyElementStringGrid(columnWidth, layout, &TSubstation::StaticClass(), ps, nullptr) {
  HelpContext = 2041;
}

// Entries that are null are left out, so the result can be shorter than the count of the
// substation list.
std::vector<TKyObject*> TKySubstationStringGrid::Candidates() const {
  std::vector<TKyObject*> list;
  if (TPowerSystem* ps = GetPowerSystem()) {
    TSubstationList& subs = ps->Substations();
    for (int i = 0; i < subs.Count(); ++i)
      if (TSubstation* s = subs.GetSubstation(i)) list.push_back(s);
  }
  return list;
}

void TKySubstationStringGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  AddColumns(layout,
             {{"SubNum"}, {"SubName"}, {"SubID"}, {"AreaName"}, {"ZoneName"}, {"BGNumBuses"},
              {"BusNomVolt", 0, 100, 1, 6}, {"BGGenMW"}, {"BGGenMVR"}, {"BGLoadMW"}, {"BGLoadMVR"}, {"BGShuntMW"},
              {"BGShuntMVR"}},
             defaultColumnWidth_);
}

void TKySubstationStringGrid::AddLocalMenuItems() {
  TKyElementStringGrid::AddLocalMenuItems();
  AddLocalMenuItem("KYS_PMI_AutoInsertSubstations", GetPmiText("lisSubstation", "KYS_PMI_AutoInsertSubstations"),
                   [this] { AutoInsert(); });
  AddLocalMenuItem("KYS_PMI_DeleteAllEmptySubstations", GetPmiText("lisSubstation", "KYS_PMI_DeleteAllEmptySubstations"),
                   [this] {
                     if (TPowerSystem* ps = GetPowerSystem()) ps->DeleteEmptySubstations();
                     RefreshDisplay();
                   });
  KyAddOlderTextItems(*this, "KYS_PMI_BusSubstationInformationinTessarine6or7for",
                      GetPmiText("lisSubstation", "KYS_PMI_BusSubstationInformationinTessarine6or7for"),
                      KyOlderTextBusSubstations);
}

void TKySubstationStringGrid::AutoInsert() {
  TPowerSystem* ps = GetPowerSystem();
  if (!ps) return;
  // The dialog is modal, so the refreshes below run only after it has closed.
  KyShowCaseDialog(GroupDialog(*ps, "Auto Insertion of Substations", nullptr, -1, true));
  // Whatever the answer, every display shows the substations as they are now.
  RequestRefreshAllDisplays();
  RefreshDisplay();
}

void TKySubstationStringGrid::DoInsert() {
  TPowerSystem* ps = GetPowerSystem();
  if (!ps) return;
  const std::optional<int> number =
      KyPromptNewGroupNumber({"lisSubstation", "KYS_Msg_CreateaNewSubstationEnternewsubstationnumber",
                              "KYS_Msg_SubstationnumberisnotavalidsubstationnumberPleasee",
                              "KYS_Msg_Substationnumberalreadyexists"},
                             [ps](int n) {
                               // The lookup also reports a position through this variable. Only
                               // the returned pointer matters here, so the position is ignored.
                               int index = 0;
                               return ps->GetSubstationByNumber(n, index) != nullptr;
                             });
  if (!number) return;
  ps->AddSubstation(nullptr, *number, "", std::to_string(*number));
  RefreshDisplay();
}

void TKySubstationStringGrid::SetLocalMenuOptions() {
  TKyElementStringGrid::SetLocalMenuOptions();
  ShowLocalMenuItems({"KYS_PMI_Insert", "KYS_PMI_Delete", "KYS_PMI_Paste", KyPmiSubstationViewOneline}, true);
}

// Brings the mismatches up to date before the rows are read, then notes the change count of the
// substations so that DataIsStale can compare against it.
void TKySubstationStringGrid::RefreshData() {
  UpdateMismatchesIfShown();
  // The count is stored before the base refresh. A change made to the substations during that
  // refresh therefore still counts as newer, and the grid refreshes again the next time it is
  // entered.
  if (TPowerSystem* ps = GetPowerSystem()) seenChanges_ = ps->Substations().GetChangeCount();
  TKyElementStringGrid::RefreshData();
}

// Compares the case's running change count with the one seen at the last refresh: with 4 seen and
// 5 now the data is stale, with 5 and 5 it is not. A missing case also counts as stale.
bool TKySubstationStringGrid::DataIsStale() const {
  TPowerSystem* ps = GetPowerSystem();
  return !ps || ps->Substations().GetChangeCount() > seenChanges_;
}

// Refreshes only when something changed since the last time, so moving in and out of the grid
// costs little. The records are marked as changed first, because substations may have been added
// or removed and not just edited.
void TKySubstationStringGrid::GridEntered() {
  if (!DataIsStale()) return;
  MarkRecordsChanged();
  RefreshData();
}

void TKySubstationStringGrid::DoShowDialog() {
  auto* sub = dynamic_cast<TSubstation*>(GetRecord(CurrentRow()));
  TPowerSystem* ps = GetPowerSystem();
  if (!sub || !ps) return;
  TKyCaseDialogRequest request;
  // Run mode gets the information dialog, which is not modal, and edit mode gets the design
  // dialog, which is. The two mode tests must stay in step.
  request.Dialog = std::string(IsRunMode() ? case_dialog::SubstationInformation : case_dialog::SubstationDesign);
  request.Case = ps;
  request.Record = sub;
  request.Modal = !IsRunMode();
  KyShowCaseDialog(request);
  RefreshData();
}

// Writes one record per bus that belongs to a substation, giving the bus number and the substation
// number. Buses without a substation are skipped. The return value tells whether the writing
// succeeded.
bool KyWriteBusSubstationAssignments(TPowerSystem& ps, std::ostream& out, std::string& errorText) {
  std::vector<TKyObject*> buses;
  for (TBus* bus : ps.Buses())
    if (bus && bus->GetSubstation()) buses.push_back(bus);
  if (!buses.empty()) {
    TSGFieldList fields;
    for (const char* name : {"BusNum", "SubNum"})
      if (const std::optional<std::uint16_t> field = FindFieldTypeByVariableName(name)) fields.AddField(*field, 0);
    TAuxWriteOptions options;
    options.OnlyKeyFields = true;
    options.WithSubData = false;
    return TCustomAuxFileData::WriteDataSection(out, ps, errorText, options, buses, &fields, TBus::StaticClass());
  }
  // No bus stands in a substation: the block says so with no records.
  for (const std::string& line : FormatAuxDataHeader("Bus", {"BusNum", "SubNum"}, AuxFormAuxDef, std::nullopt, ""))
    out << line << '\n';
  out << AuxBlockOpener << '\n' << AuxBlockCloser << '\n' << '\n';
  // The stream keeps its failed state, so one test at the end covers all the writes above.
  return static_cast<bool>(out);
}

// Saves the substations themselves first, then offers a second file for the bus assignments.
// Answering no, choosing no file or giving an empty file name ends the step quietly, and the first
// save is not affected.
void TKySubstationStringGrid::SaveAsAuxFile() {
  TKyElementStringGrid::SaveAsAuxFile();
  TPowerSystem* ps = GetPowerSystem();
  if (!ps || KyMessageDlg(GetMsgText("lisSubstation", "KYS_Msg_WouldyouliketosavewhichSubstationeachBusisassigned"),
                          KyDlgConfirmation, KyBtnYes | KyBtnNo, 0, KyResultYes, false) != KyResultYes)
    return;
  const std::optional<TKyGridSaveChoice> choice =
      KyGridFrontEnd().ChooseGridSaveFile("Auxiliary Files (*.aux)|*.aux", "aux", 1, false);
  if (!choice || choice->FileName.empty()) return;
  std::ostringstream text;
  std::string error;
  // The text is composed in memory and the file is written only if that succeeded, so an error
  // while composing leaves an existing file untouched. Both steps report through the same error
  // text.
  if (!KyWriteBusSubstationAssignments(*ps, text, error) || !WriteFileSafely(choice->FileName, text.str(), error))
    KyMessageDlg(UTF8ToWide(error), KyDlgError, KyBtnOK, 0, KyResultOK, false);
}

// Uses the substation's first bus as its representative. As in the area grid, 0 means that there
// is no usable bus.
int TKySubstationStringGrid::BusIndexOfCell(int /*col*/, int row) const {
  const auto* sub = dynamic_cast<const TSubstation*>(GetRecord(row));
  const TBus* bus = sub ? sub->GetFirstBus() : nullptr;
  return bus ? std::max(bus->GetTableIndex(), 0) : 0;
}

}  // namespace ky
