// The element record grids (see CaseElementGrids.h): the common refresh, the load, shunt, DC
// and GE motor grids. The bus grid is in CaseBusGrid.cpp, the generator grid in
// CaseGenGrid.cpp.
#include "grids/CaseElementGrids.h"

#include <algorithm>

#include "case/PowerSystem.h"
#include "case/tools/CaseInformation.h"
#include "foundation/CaptionLookup.h"
#include "foundation/StringClass.h"
#include "grids/CaseGridLayouts.h"
#include "grids/stringgrid/KyStringGridCust.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/buses/SwitchedShunt.h"
#include "network/dc/DCLine.h"
#include "network/dc/MultiTerminalDC.h"
#include "network/ge/GEMotor.h"
#include "network/groups/Area.h"
#include "network/groups/Island.h"
#include "network/groups/Substation.h"
#include "network/groups/Zone.h"
#include "objects/GridLayoutContainer.h"
#include "objects/ModeFlags.h"
#include "ui/MessageSink.h"

namespace ky {

namespace {

// Finds the bus of a shunt object or a GE motor, which keep it in different ways; other objects
// give null. KyDeviceInGroup and the BusIndexOfCell methods of the load, shunt and motor grids
// rely on it.
const TBus* BusOfDevice(const TKyObject& device) {
  if (const auto* d = dynamic_cast<const TPSShuntObject*>(&device)) return d->GetBus();
  if (const auto* m = dynamic_cast<const TGEMotor*>(&device)) return m->Bus;
  return nullptr;
}


// The message that a record's private message 1130 makes the main window refresh.
constexpr std::uint32_t kMsgNewMTDCRecord = 1130;

}  // namespace

// Opens a case dialog through the installed hook. Without one the answer is the cancel result, so
// callers that test the result behave as if the user had cancelled.
int KyShowCaseDialog(const TKyCaseDialogRequest& request) {
  const TKyCaseGridHooks& hooks = KyCaseGridHooks();
  return hooks.ShowDialog ? hooks.ShowDialog(request) : KyResultCancel;
}

namespace {
// Groups are compared by identity, not by number or name. A null member matches nothing, so a bus
// without a zone is in no zone.
bool Is(const TKyObject* group, const TKyObject* member) { return member && group == member; }
}  // namespace

bool KyBusInGroup(const TBus* bus, const TKyObject* group) {
  // No group means no restriction. This test precedes the bus test, so even a null bus passes when
  // no group is given.
  if (!group) return true;
  if (!bus) return false;
  return Is(group, bus->GetArea()) || Is(group, bus->GetZone()) || Is(group, bus->GetSubstation()) ||
         Is(group, bus->GetIsland());
}

// Area and zone are asked of the shunt object itself and can differ from those of its bus.
// Substation and island are taken from the bus, so a device without one can match only by its own
// area or zone.
bool KyDeviceInGroup(const TKyObject& device, const TKyObject* group) {
  if (!group) return true;
  const TBus* bus = BusOfDevice(device);
  if (const auto* d = dynamic_cast<const TPSShuntObject*>(&device))
    if (Is(group, d->GetArea()) || Is(group, d->GetZone())) return true;
  return bus && (Is(group, bus->GetSubstation()) || Is(group, bus->GetIsland()));
}

// ---------------------------------------------------------------------------------------
// The common part

TKyElementStringGrid::TKyElementStringGrid(int defaultColumnWidth, TKyStringGridCust* layout,
                                           const TKyObjectClass* recordClass, TPowerSystem* ps, void* onelineForm)
    : TKyStringGridPS(defaultColumnWidth, layout, recordClass, ps, onelineForm) {}

std::u16string TKyElementStringGrid::GridTextTail() const { return UTF8ToWide(PasteID()); }

void TKyElementStringGrid::UpdateGridText() {
  // GridTextTail is virtual, so a grid changes its caption by overriding only the tail. Without a
  // case the former text stays.
  if (TPowerSystem* ps = GetPowerSystem()) gridText_ = CaseRecordsCaption(*ps, GridTextTail());
}

void TKyElementStringGrid::RefreshData() {
  UpdateGridText();
  // Elements added, removed or moved without a change notice change the signature.
  if (const std::optional<double> signature = TableSignature(); signature && signature != signature_) {
    // The mark has to be set before the inherited refresh below, so that the rows are rebuilt in
    // this refresh. The new signature is kept so that the next refresh does not rebuild them again
    // without a change.
    MarkRecordsChanged();
    signature_ = signature;
  }
  TKyStringGridPS::RefreshData();
}

// Turns the Candidates of the concrete grid into its rows. A candidate must belong to the bus
// group, be accepted by the grid, and pass the area and zone filter and the grid's own filter
// where these apply. The order of the candidates is kept and the pointers stay borrowed.
std::vector<TKyObject*> TKyElementStringGrid::SourceRecords() {
  std::vector<TKyObject*> records;
  const TKyObject* filter = GetFilter();
  // Both must agree: a grid that does not use the display filter skips the area and zone test even
  // when its prefilter flag is set.
  const bool prefilter = PrefilterFlag() && UsesDisplayFilter();
  for (TKyObject* candidate : Candidates()) {
    // The null test must come first, because the other two tests dereference the candidate.
    if (!candidate || !InBusGroup(*candidate) || !AcceptsRecord(*candidate)) continue;
    if (prefilter && !candidate->MeetsAreaZoneFilter()) continue;
    if (filter && !candidate->MeetsFilter(filter, true)) continue;
    records.push_back(candidate);
  }
  return records;
}

// Shared by the grids whose elements have an edit dialog and a run mode dialog. Case, record and
// position are filled in for both; the ID, bus number and one-line form go only to the edit
// dialog. The refresh afterwards runs whatever the dialog returned.
void TKyElementStringGrid::ShowElementDialog(std::string_view editDialog, std::string_view runDialog,
                                             TKyObject* record, int position, const std::string& id, int busNumber) {
  if (!record) return;
  TKyCaseDialogRequest request;
  request.Case = GetPowerSystem();
  request.Record = record;
  request.Position = position;
  if (IsRunMode()) {
    request.Dialog = std::string(runDialog);
  } else {
    request.Dialog = std::string(editDialog);
    request.ID = id;
    request.BusNumber = busNumber;
    request.OnelineForm = OnelineForm();
  }
  KyShowCaseDialog(request);
  RefreshData();
}

// The request carries no record, which sets an insertion apart from editing an existing element;
// the ID is the one to start with. Afterwards the grid is invalidated, whatever the dialog
// returned.
void TKyElementStringGrid::InsertWithDialog(std::string_view editDialog, const std::string& id) {
  TKyCaseDialogRequest request;
  request.Dialog = std::string(editDialog);
  request.Case = GetPowerSystem();
  request.ID = id;
  request.OnelineForm = OnelineForm();
  KyShowCaseDialog(request);
  NotifyInvalidate();
}

// ---------------------------------------------------------------------------------------
// Loads

TKyLoadStringGrid::TKyLoadStringGrid(TPowerSystem* ps, int defaultColumnWidth, TKyStringGridCust* layout,
                                     void* onelineForm)
    : TKyElementStringGrid(defaultColumnWidth, layout, &TBusLoad::StaticClass(), ps, onelineForm) {
  HelpContext = 2047;
}

// Loads are kept by their buses, so the rows follow the bus table and then each bus's own load
// order. Buses with 2, 0 and 1 loads give 3 rows.
std::vector<TKyObject*> TKyLoadStringGrid::Candidates() const {
  std::vector<TKyObject*> list;
  if (const TPowerSystem* ps = GetPowerSystem())
    for (const TBus* bus : ps->Buses())
      for (TBusLoad* load : bus->Loads()) list.push_back(load);
  return list;
}

// Lets the base refresh notice changes in the loads without a notice; there is no value without a
// case.
std::optional<double> TKyLoadStringGrid::TableSignature() const {
  const TPowerSystem* ps = GetPowerSystem();
  return ps ? std::optional<double>(ps->LoadSignature()) : std::nullopt;
}

int TKyLoadStringGrid::BusIndexOfCell(int /*col*/, int row) const {
  const TKyObject* record = GetRecord(row);
  // A row without a record gives index 0, which no bus has because table indexes start at 1.
  return record ? IndexOfBus(BusOfDevice(*record)) : 0;
}

void TKyLoadStringGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  const int d = defaultColumnWidth_;
  // An entry gives the variable name, then the location and the width; an entry with only a name
  // leaves the rest to the defaults.
  KyAddDefaultColumns(layout,
                      {{"BusNum"}, {"BusName"}, {"AreaName"}, {"ZoneName"}, {"LoadID", 0, d, 4, 8}, {"LoadStatus"},
                       {"LoadMW"}, {"LoadMVR", 0, d, 2, 8, true}, {"LoadMVA", 0, d, 2, 8, true},
                       {"LoadSMW", 0, d, 2, 8, true}, {"LoadSMVR", 0, d, 2, 8, true}},
                      d, true);
}

void TKyLoadStringGrid::AddLocalMenuItems() {
  TKyElementStringGrid::AddLocalMenuItems();
  // The command works on this grid's selected records, through the function it shares with the
  // switched shunt grid.
  AddLocalMenuItem("KYS_PMI_CreateInjectionGroupFromSelection",
                   GetPmiText("Lisrload", "KYS_PMI_CreateInjectionGroupFromSelection"),
                   [this] { KyCreateInjectionGroupFromSelection(*this); });
}

void TKyLoadStringGrid::SetLocalMenuOptions() {
  TKyElementStringGrid::SetLocalMenuOptions();
  ShowLocalMenuItems({"KYS_PMI_Insert", "KYS_PMI_Delete", "KYS_PMI_Paste", KyPmiQuickPowerFlowList, KyPmiBusViewOneline},
                     true);
}

void TKyLoadStringGrid::DoShowDialog() {
  auto* load = dynamic_cast<TBusLoad*>(GetRecord(CurrentRow()));
  if (!load) return;
  // Loads pass position 0 because they are identified by bus number and ID instead. A load without
  // a bus passes number 0.
  ShowElementDialog(case_dialog::LoadOptions, case_dialog::LoadInformation, load, 0, load->GetID(),
                    load->GetBus() ? load->GetBus()->GetBusNum() : 0);
}

// The starting ID is padded with a blank to two characters.
void TKyLoadStringGrid::DoInsert() { InsertWithDialog(case_dialog::LoadOptions, "1 "); }

// ---------------------------------------------------------------------------------------
// Switched shunts

TKySSStringGrid::TKySSStringGrid(TPowerSystem* ps, int defaultColumnWidth, TKyStringGridCust* layout,
                                 void* onelineForm)
    : TKyElementStringGrid(defaultColumnWidth, layout, &TSwitchedSHunt::StaticClass(), ps, onelineForm) {
  HelpContext = 2055;
}

// Walks the buses in table order and takes the shunts of each one, as the load grid does with
// loads.
std::vector<TKyObject*> TKySSStringGrid::Candidates() const {
  std::vector<TKyObject*> list;
  if (const TPowerSystem* ps = GetPowerSystem())
    for (const TBus* bus : ps->Buses())
      for (TSwitchedSHunt* shunt : bus->SwitchedShunts()) list.push_back(shunt);
  return list;
}

std::optional<double> TKySSStringGrid::TableSignature() const {
  const TPowerSystem* ps = GetPowerSystem();
  return ps ? std::optional<double>(ps->SwitchedShuntSignature()) : std::nullopt;
}

// Replaces the PasteID tail of the base by a text from the caption table. The leading blank
// separates it from what CaseRecordsCaption puts before it.
std::u16string TKySSStringGrid::GridTextTail() const {
  return u" " + GetBmcText("Lisrssht", "KYS_BMC_SwitchedShuntRecords");
}

int TKySSStringGrid::BusIndexOfCell(int /*col*/, int row) const {
  const TKyObject* record = GetRecord(row);
  return record ? IndexOfBus(BusOfDevice(*record)) : 0;
}

void TKySSStringGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  const int d = defaultColumnWidth_;
  KyAddDefaultColumns(layout,
                      {{"BusNum"}, {"BusName"}, {"ShuntID"}, {"SSRegNum"}, {"SSStatus"}, {"SSCMode"}, {"SSRegulates"},
                       {"SSAMVR"}, {"SSVHigh", 0, d, 4}, {"SSVLow", 0, d, 4}, {"SSRegVolt", 0, d, 4},
                       {"SSDEV", 0, d, 4}, {"SSNMVR"}, {"SSMaxMVR"}, {"SSMinMVR"}},
                      d, true);
}

void TKySSStringGrid::AddLocalMenuItems() {
  TKyElementStringGrid::AddLocalMenuItems();
  AddLocalMenuItem("KYS_PMI_CreateInjectionGroupFromSelection",
                   GetPmiText("Lisrssht", "KYS_PMI_CreateInjectionGroupFromSelection"),
                   [this] { KyCreateInjectionGroupFromSelection(*this); });
}

void TKySSStringGrid::SetLocalMenuOptions() {
  TKyElementStringGrid::SetLocalMenuOptions();
  ShowLocalMenuItems({"KYS_PMI_Insert", "KYS_PMI_Delete", "KYS_PMI_Paste", KyPmiQuickPowerFlowList, KyPmiBusViewOneline},
                     true);
}

void TKySSStringGrid::DoShowDialog() {
  auto* shunt = dynamic_cast<TSwitchedSHunt*>(GetRecord(CurrentRow()));
  if (!shunt) return;
  // As for loads, the bus number and ID identify the shunt and the position stays 0.
  ShowElementDialog(case_dialog::ShuntOptions, case_dialog::ShuntInformation, shunt, 0, shunt->GetID(),
                    shunt->GetBus() ? shunt->GetBus()->GetBusNum() : 0);
}

void TKySSStringGrid::DoInsert() { InsertWithDialog(case_dialog::ShuntOptions, "1"); }

// Hands the selected records of a load or shunt grid to the injection group dialog. The dialog's
// result is not looked at: all grid forms are refreshed even after a cancel, provided a notice
// receiver is installed.
void KyCreateInjectionGroupFromSelection(TKyStringGridPS& grid) {
  TKyCaseDialogRequest request;
  request.Dialog = std::string(case_dialog::InjectionGroups);
  request.Case = grid.GetPowerSystem();
  request.OnelineForm = grid.OnelineForm();
  request.Records = grid.SelectedRecordsWithinRows();
  KyShowCaseDialog(request);
  if (IKyDisplayNotices* notices = KyDisplayNotices()) notices->RefreshAllGridForms();
}

// ---------------------------------------------------------------------------------------
// Two-terminal DC lines

TKyDCLStringGrid::TKyDCLStringGrid(TPowerSystem* ps, int defaultColumnWidth, TKyStringGridCust* layout,
                                   void* onelineForm)
    : TKyElementStringGrid(defaultColumnWidth, layout, &TDCLine::StaticClass(), ps, onelineForm) {
  HelpContext = 2053;
}

std::vector<TKyObject*> TKyDCLStringGrid::Candidates() const {
  std::vector<TKyObject*> list;
  if (const TPowerSystem* ps = GetPowerSystem())
    for (TDCLine* line : ps->DCLines())
      if (line) list.push_back(line);
  return list;
}

void TKyDCLStringGrid::RefreshData() {
  // Without a signature of its table the grid rebuilds its list at every refresh.
  MarkRecordsChanged();
  TKyElementStringGrid::RefreshData();
}

int TKyDCLStringGrid::BusIndexOfCell(int col, int row) const {
  const auto* line = dynamic_cast<const TDCLine*>(GetRecord(row));
  if (!line) return 0;
  // A DC line has two buses, so the column decides which one a cell stands for. Location 0 means
  // the rectifier end and any other location the inverter end: the second BusNum column of the
  // default layout, at location 1, leads to the inverter bus.
  return IndexOfBus(GetColumnLocation(col) == 0 ? line->GetRectifierBus() : line->GetInverterBus());
}

void TKyDCLStringGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  const int d = defaultColumnWidth_;
  // BusNum, BusName, DCLMW and DCLMVR appear twice, at location 0 for the rectifier and at
  // location 1 for the inverter. BusIndexOfCell depends on this numbering.
  KyAddDefaultColumns(layout,
                      {{"DCLID", 0, d, 1, 9},
                       {"BusNum", 0, 80, 1, 9},
                       {"BusName", 0, 80, 1, 9},
                       {"BusNum", 1, 80, 1, 9},
                       {"BusName", 1, 80, 1, 9},
                       {"DCLMode", 0, d, 1, 9},
                       {"DCLSetPointMag", 0, 75, 1, 9},
                       {"DCLSetPointSpecifiedEnd", 0, d, 1, 9},
                       {"DCLSetVolt", 0, d, 1, 9},
                       {"DCLMW", 0, d, 1, 9},
                       {"DCLMVR", 0, d, 1, 9},
                       {"DCLMW", 1, d, 1, 9},
                       {"DCLMVR", 1, d, 1, 9}},
                      d, true);
}

void TKyDCLStringGrid::SetLocalMenuOptions() {
  TKyElementStringGrid::SetLocalMenuOptions();
  ShowLocalMenuItems({"KYS_PMI_Insert", "KYS_PMI_Delete", "KYS_PMI_Paste", KyPmiQuickPowerFlowList, KyPmiBusViewOneline},
                     true);
}

// Builds its own request instead of using ShowElementDialog, because the same options dialog
// serves run mode and edit mode. The line is identified by its index in the case.
void TKyDCLStringGrid::DoShowDialog() {
  auto* line = dynamic_cast<TDCLine*>(GetRecord(CurrentRow()));
  const TPowerSystem* ps = GetPowerSystem();
  if (!line || !ps) return;
  TKyCaseDialogRequest request;
  request.Dialog = std::string(case_dialog::DCLineOptions);
  request.Case = GetPowerSystem();
  request.Record = line;
  request.Position = ps->GetDCLineIndex(line);
  request.OnelineForm = OnelineForm();
  KyShowCaseDialog(request);
  RefreshData();
}

void TKyDCLStringGrid::DoInsert() { InsertWithDialog(case_dialog::DCLineOptions, ""); }

// ---------------------------------------------------------------------------------------
// Multi-terminal DC records

TKyMTDCStringGrid::TKyMTDCStringGrid(TPowerSystem* ps, int defaultColumnWidth, TKyStringGridCust* layout,
                                     void* onelineForm)
    : TKyElementStringGrid(defaultColumnWidth, layout, &TMultiTerminalDC::StaticClass(), ps, onelineForm) {
  HelpContext = 2054;
}

std::vector<TKyObject*> TKyMTDCStringGrid::Candidates() const {
  std::vector<TKyObject*> list;
  if (TPowerSystem* ps = GetPowerSystem())
    for (const auto& record : ps->MTDCRecords()) list.push_back(record.get());
  return list;
}

void TKyMTDCStringGrid::RefreshData() {
  // This grid supplies no table signature either, so without the mark an added or removed record
  // could go unnoticed.
  MarkRecordsChanged();
  TKyElementStringGrid::RefreshData();
}

void TKyMTDCStringGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  // The repeated variables differ only in their location, such as MTDCCount at 0 to 2 and
  // MTDCConvPQ at 0 to 3.
  KyAddDefaultColumns(layout,
                      {{"MTDCNum", 0, 50, 2, 8},
                       {"MTDCCount", 0, 50},
                       {"MTDCCount", 1, 50},
                       {"MTDCCount", 2, 50},
                       {"MTDCControlBus", 0, 100},
                       {"MTDCMode", 0, 50},
                       {"MTDCStatus", 0, 50},
                       {"MTDCConvIDC", 0, 75},
                       {"MTDCConvPQ", 0, 60},
                       {"MTDCConvPQ", 1, 60},
                       {"MTDCConvPQ", 2, 60},
                       {"MTDCConvPQ", 3, 60}},
                      defaultColumnWidth_, true);
}

void TKyMTDCStringGrid::SetLocalMenuOptions() {
  TKyElementStringGrid::SetLocalMenuOptions();
  ShowLocalMenuItems({"KYS_PMI_Delete", "KYS_PMI_Insert", "KYS_PMI_Paste"}, true);
}

void TKyMTDCStringGrid::DoInsert() {
  TPowerSystem* ps = GetPowerSystem();
  if (!ps) return;
  TKyCaseDialogRequest request;
  request.Dialog = std::string(case_dialog::MTDCRecord);
  request.Case = ps;
  // A new record is asked for by the position one past the last, with no record in the request:
  // with 3 records the position is 4.
  request.Position = ps->MTDCCount() + 1;
  request.OnelineForm = OnelineForm();
  KyShowCaseDialog(request);
  // Sent whatever the dialog returned, so the main window also refreshes after a cancel.
  SendMainWindowMessage(kMsgNewMTDCRecord, 0, 1);
}

void TKyMTDCStringGrid::DoShowDialog() {
  auto* record = dynamic_cast<TMultiTerminalDC*>(GetRecord(CurrentRow()));
  TPowerSystem* ps = GetPowerSystem();
  if (!record || !ps) return;
  TKyCaseDialogRequest request;
  request.Dialog = std::string(case_dialog::MTDCRecord);
  request.Case = ps;
  request.Record = record;
  // Works out the 1-based position that the dialog expects by counting up to the record; the third
  // record gives 3.
  int position = 0;
  for (const auto& r : ps->MTDCRecords()) {
    ++position;
    if (r.get() == record) break;
  }
  request.Position = position;
  request.OnelineForm = OnelineForm();
  KyShowCaseDialog(request);
  RefreshDisplay();
}

// ---------------------------------------------------------------------------------------
// The flat multi-terminal DC grids

TKyAllMTDCStringGrid::TKyAllMTDCStringGrid(TPowerSystem* ps, const TKyObjectClass& cls, int defaultColumnWidth)
    : TKyDataModelStringGrid(defaultColumnWidth,
                             KyProgramLayout(&cls == &TMTDCBus::StaticClass()         ? KyGridAllMTDCBuses
                                             : &cls == &TMTDCConverter::StaticClass() ? KyGridAllMTDCConverters
                                                                                       : KyGridAllMTDCLines),
                             &cls, nullptr, ps),
      ps_(ps) {
  EmptyText1 = "None";
  EmptyText2 = "Defined";
}

// The columns for a converter without the number of its DC record, kept apart so that other
// layouts can share them. They are appended to the layout, so the caller decides what stands
// before and after them.
void KyAddMTDCConverterColumns(TKyStringGridCust& layout, int width) {
  const int d = width;
  KyAddDefaultColumns(layout,
                      {{"BusNum", 0, d, 0, 0},
                       {"BusName", 0, d, 0, 0},
                       {"BusNum", 1, d, 0, 0},
                       {"BusName", 1, d, 0, 0},
                       {"MTDCConvStatus", 0, d, 0, 0},
                       {"MTDCConvType", 0, d, 0, 0},
                       {"MTDCMode", 1, d, 0, 0},
                       {"MTDCConvSetVL"},
                       {"MTDCSchedVolt"},
                       {"MTDCConvIDC"},
                       {"MTDCConvPQ"},
                       {"MTDCConvAngMxMn"},
                       {"MTDCConvAngMxMn", 1},
                       {"MTDCConvAngMxMn", 2},
                       {"MTDCConvTapVals", 0, d, 4},
                       {"MTDCConvTapVals", 1, d, 4},
                       {"MTDCConvTapVals", 2, d, 4}},
                      d, false);
}

void TKyAllMTDCStringGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  const int d = defaultColumnWidth_;
  // The class picks the columns and is compared by address, as in the constructor. A class that is
  // neither the bus nor the converter class gets the line columns, which matches the layout chosen
  // there.
  const TKyObjectClass* cls = GetRecordClass();
  if (cls == &TMTDCBus::StaticClass()) {
    KyAddDefaultColumns(layout,
                        {{"MTDCNum", 0, d, 0, 0}, {"BusNum"}, {"BusName"}, {"MTDCBusVolt", 0, d, 2, 0}, {"BusNum", 1},
                         {"BusName", 1}, {"AreaNum"}, {"ZoneNum"}},
                        d, true);
  } else if (cls == &TMTDCConverter::StaticClass()) {
    // Columns are appended in call order, so the record number leads, the shared converter columns
    // follow and the remaining converter values come last. The shared part ends with tap values 0
    // to 2, and the list after it goes on with location 3.
    KyAddDefaultColumns(layout, {{"MTDCNum", 0, d, 0, 0}}, d, true);
    KyAddMTDCConverterColumns(layout, d);
    KyAddDefaultColumns(layout,
                        {{"MTDCConvTapVals", 3, d, 4, 0},
                         {"MTDCConvNbridges", 0, d, 0, 0},
                         {"MTDCConvEBas", 0, d, 2, 0},
                         {"MTDCConvComm", 1, d, 3, 0},
                         {"MTDCConvXFRat", 0, d, 6, 0},
                         {"MTDCFixedACTap", 0, d, 4, 0}},
                        d, false);
  } else {
    KyAddDefaultColumns(layout,
                        {{"MTDCNum", 0, d, 0, 0},
                         {"BusNum", 0, d, 0, 0},
                         {"BusName"},
                         {"BusNum", 1, d, 0, 0},
                         {"BusName", 1},
                         {"MTDCLineCkt", 0, d, 0, 0},
                         {"DCLMeter"},
                         {"MTDCLineRL", 0, d, 4, 0},
                         {"MTDCLineP"},
                         {"MTDCLineP", 1},
                         {"MTDCConvIDC"}},
                        d, true);
  }
}

void TKyAllMTDCStringGrid::SetLocalMenuOptions() {
  TKyDataModelStringGrid::SetLocalMenuOptions();
  // An item that this menu does not have is skipped.
  for (std::string_view key : {"KYS_PMI_Insert", "KYS_PMI_Delete", "KYS_PMI_ShowDialog", "KYS_PMI_Paste"})
    if (TKyMenuItem* item = MenuItem(key)) item->Visible = true;
}

// Leads from a DC bus, converter or line to the multi-terminal record it belongs to; a record is
// its own owner. A null object or one of another class fails every cast and gives null. The
// const_cast only restores the write access that the parameter takes away, as callers hand the
// record to an edit dialog.
TMultiTerminalDC* KyMTDCRecordOf(const TKyObject* object) {
  if (const auto* bus = dynamic_cast<const TMTDCBus*>(object)) return bus->GetRecord();
  if (const auto* converter = dynamic_cast<const TMTDCConverter*>(object)) return converter->GetRecord();
  if (const auto* line = dynamic_cast<const TMTDCLine*>(object)) return line->GetRecord();
  if (const auto* own = dynamic_cast<const TMultiTerminalDC*>(object)) return const_cast<TMultiTerminalDC*>(own);
  return nullptr;
}

// A row without an owner, as in an empty grid, falls back to the first record of the case. The
// result is null only when there is no case, or when its first record is not available.
TMultiTerminalDC* TKyAllMTDCStringGrid::OwningRecord(const TKyObject* record) const {
  if (TMultiTerminalDC* owner = KyMTDCRecordOf(record)) return owner;
  return ps_ && ps_->MTDCCount() > 0 ? ps_->MTDCRecords().GetItem(0) : nullptr;
}

// Parts of a record have no dialog of their own, so the dialog of the owning record opens instead.
void TKyAllMTDCStringGrid::DoShowDialog() {
  if (!ps_) return;
  TKyCaseDialogRequest request;
  request.Dialog = std::string(case_dialog::MTDCRecord);
  request.Case = ps_;
  request.Record = OwningRecord(GetRecord(CurrentRow()));
  if (request.Record) {
    // Positions count from 1 in table order, as in the multi-terminal record grid.
    int position = 0;
    for (const auto& r : ps_->MTDCRecords()) {
      ++position;
      if (r.get() == request.Record) break;
    }
    request.Position = position;
  } else {
    // Without an owner the request is for a new record. In a case that has none yet the position
    // is 1.
    request.Position = ps_->MTDCCount() + 1;
  }
  KyShowCaseDialog(request);
  RefreshDisplay();
}

TAllMTDCBusStringGrid::TAllMTDCBusStringGrid(TPowerSystem* ps)
    : TKyAllMTDCStringGrid(ps, TMTDCBus::StaticClass(), 80) {}
TAllMTDCConverterStringGrid::TAllMTDCConverterStringGrid(TPowerSystem* ps)
    : TKyAllMTDCStringGrid(ps, TMTDCConverter::StaticClass(), 50) {}
TAllMTDCLineStringGrid::TAllMTDCLineStringGrid(TPowerSystem* ps)
    : TKyAllMTDCStringGrid(ps, TMTDCLine::StaticClass(), 80) {}

// ---------------------------------------------------------------------------------------
// GE motors

TKyGEMotorStringGrid::TKyGEMotorStringGrid(TPowerSystem* ps, int defaultColumnWidth, TKyStringGridCust* layout,
                                           void* onelineForm)
    : TKyElementStringGrid(defaultColumnWidth, layout, &TGEMotor::StaticClass(), ps, onelineForm) {}

// The motors are held by their buses through smart pointers; the rows borrow them in bus table
// order.
std::vector<TKyObject*> TKyGEMotorStringGrid::Candidates() const {
  std::vector<TKyObject*> list;
  if (const TPowerSystem* ps = GetPowerSystem())
    for (const TBus* bus : ps->Buses())
      for (const auto& motor : bus->GEMotors()) list.push_back(motor.get());
  return list;
}

int TKyGEMotorStringGrid::BusIndexOfCell(int /*col*/, int row) const {
  const TKyObject* record = GetRecord(row);
  return record ? IndexOfBus(BusOfDevice(*record)) : 0;
}

void TKyGEMotorStringGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  const int d = defaultColumnWidth_;
  // GETimeConstant and GEMotorX each appear at locations 0 and 1, in pairs, so a time constant
  // stands beside the GEMotorX column of the same location.
  KyAddDefaultColumns(layout,
                      {{"BusNum"}, {"BusName"}, {"GECircuitID", 0, d, 4}, {"GEType"}, {"GEStatus"}, {"GEMotorSyncX"},
                       {"GEMotorInertia"}, {"GETimeConstant"}, {"GEMotorX"}, {"GETimeConstant", 1}, {"GEMotorX", 1}},
                      d, true);
}

void TKyGEMotorStringGrid::SetLocalMenuOptions() {
  TKyElementStringGrid::SetLocalMenuOptions();
  ShowLocalMenuItems({"KYS_PMI_Insert", "KYS_PMI_Delete", "KYS_PMI_Paste"}, true);
  // These items are hidden after the inherited call, which would otherwise decide their
  // visibility; this grid defines no dialog of its own for a motor.
  ShowLocalMenuItems({KyPmiQuickPowerFlowList, KyPmiBusViewOneline, "KYS_PMI_ShowDialog"}, false);
}

// Adds a motor through two prompts, for the bus number and then for the circuit ID. Cancelling
// either prompt leaves the case unchanged, and each invalid answer shows one error and ends the
// command without asking again.
void TKyGEMotorStringGrid::DoInsert() {
  constexpr std::string_view kUnit = "ListGEMotors";
  const auto error = [](const std::u16string& text) { KyMessageDlg(text, KyDlgError, KyBtnOK, 0, KyResultOK, false); };
  // The destructor refreshes the display on every way out, including cancels and errors, so no
  // return below has to do it.
  struct TRefresh {
    TKyGEMotorStringGrid& grid;
    ~TRefresh() { grid.RefreshDisplay(); }
  } refresh{*this};
  TPowerSystem* ps = GetPowerSystem();
  if (!ps) return;
  const std::optional<std::string> busText = KyInputQuery(u"Choose Terminal Bus", u"Bus Number:", "");
  if (!busText) return;
  std::int32_t number = 0;
  // Blanks around the number are ignored for the conversion, but the error shows the text as it
  // was typed.
  if (!StringClass::TryValToInt(TrimBlankView(*busText), number)) {
    error(GetMsgText(kUnit, "KYS_Msg_InvalidBusnumberentered") + UTF8ToWide(*busText));
    return;
  }
  // The number must be that of an existing bus, which is settled before the second prompt appears.
  TBus* bus = ps->GetBusByNumber(number);
  if (!bus) {
    error(GetMsgText(kUnit, "KYS_Msg_Busnumbernotfound:1") + UTF8ToWide(std::to_string(number)) +
          GetMsgText(kUnit, "KYS_Msg_Busnumbernotfound:2"));
    return;
  }
  std::optional<std::string> id = KyInputQuery(u"Choose Circuit ID", u"Circuit ID (1 or 2 characters):", "");
  if (!id) return;
  // Longer input is cut and not refused, so "12A" becomes "12". This happens before the motor is
  // added, so the cut ID is the one checked for duplicates and shown in the error.
  if (id->size() > 2) id->resize(2);
  // The bus refuses an ID that one of its motors already has. The message then joins three caption
  // parts around the ID and the bus number, and the case is not marked as modified.
  if (!bus->AddGEMotor(*id)) {
    constexpr std::string_view key = "KYS_Msg_MotorwithCircuitIDalreadyfoundatbusMotornotadded";
    error(GetMsgText(kUnit, std::string(key) + ":1") + UTF8ToWide(*id) + GetMsgText(kUnit, std::string(key) + ":2") +
          UTF8ToWide(std::to_string(number)) + u"\n" + GetMsgText(kUnit, std::string(key) + ":3"));
    return;
  }
  ps->SetModified(true);
}

// Removes the motor from the bus that holds it. False means that nothing was deleted: the record
// is no motor, has no bus, or is not in that bus's list.
bool TKyGEMotorStringGrid::DeleteRecord(TKyObject* record) {
  auto* motor = dynamic_cast<TGEMotor*>(record);
  if (!motor || !motor->Bus) return false;
  auto& list = motor->Bus->GEMotorList();
  // The list holds smart pointers, so the motor is looked up by address and not by its circuit ID.
  const auto it = std::find_if(list.begin(), list.end(), [motor](const auto& m) { return m.get() == motor; });
  if (it == list.end()) return false;
  // This ends the bus's hold on the motor, so neither the record nor the motor pointer may be used
  // after it.
  list.erase(it);
  if (TPowerSystem* ps = GetPowerSystem()) ps->SetModified(true);
  return true;
}

// ---------------------------------------------------------------------------------------
// AC branches

}  // namespace ky
