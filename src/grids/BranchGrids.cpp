// The AC branch grids (see BranchGrids.h).
#include "grids/BranchGrids.h"

#include <algorithm>
#include <utility>

#include "case/PowerSystem.h"
#include "case/tools/CaseInformation.h"
#include "case/tools/MergeBranchTerminals.h"
#include "foundation/CaptionLookup.h"
#include "foundation/StringClass.h"
#include "grids/CaseElementGrids.h"
#include "grids/CaseGridLayouts.h"
#include "grids/stringgrid/KyStringGridCust.h"
#include "network/branches/LineShunts.h"
#include "network/branches/MSLine.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "network/dc/MultiTerminalDC.h"
#include "network/groups/Area.h"
#include "network/groups/TieLine.h"
#include "network/groups/Zone.h"
#include "objects/ModeFlags.h"
#include "ui/MessageSink.h"

namespace ky {

namespace {

constexpr std::string_view kSection = "LisRBran";
// This item's key doubles as its caption: AddLocalMenuItems converts it to wide text instead of
// looking one up under kSection as it does for the other three.
constexpr std::string_view kProfileItem = "Show Long Line Voltage Profile";
constexpr std::string_view kTapItem = "KYS_PMI_TapTransmissionLine";
constexpr std::string_view kMergeItem = "KYS_PMI_MergeTerminals";
constexpr std::string_view kInterfaceItem = "KYS_PMI_CreateInterfaceFromSelection";


// The key columns every branch layout starts with: number and name of each end, circuit.
void AddKeyColumns(TKyStringGridCust& layout, int width, int circuitWidth) {
  // A column of width 0 takes the first place, so the visible key columns start after it.
  KyAddLayoutColumn(layout, "", 0, 0, 0, 0);
  // Location 0 is the from end and location 1 the to end, the same meaning BusIndexOfCell relies
  // on. Number and name of one end stay together before the other end begins.
  for (int end = 0; end <= 1; ++end) {
    KyAddLayoutColumn(layout, "BusNum", end, width, 1, 9);
    KyAddLayoutColumn(layout, "BusName", end, width, 1, 9);
  }
  KyAddLayoutColumn(layout, "LineCircuit", 0, circuitWidth, 1, 9);
}

// Adds six columns: R, X and C, then the ratings at locations 0, 1 and 2. The impedances and the
// ratings differ in their fourth argument, 5 against 1.
void AddImpedanceColumns(TKyStringGridCust& layout, int dw) {
  for (const char* field : {"LineR", "LineX", "LineC"}) KyAddLayoutColumn(layout, field, 0, dw, 5, 9);
  for (int l = 0; l <= 2; ++l) KyAddLayoutColumn(layout, "LineAMVA", l, dw, 1, 9);
}

}  // namespace

// ---------------------------------------------------------------------------------------
// The family's base

TKyBasicLineStringGrid::TKyBasicLineStringGrid(TPowerSystem* ps, int defaultColumnWidth, TKyStringGridCust* layout,
                                               void* onelineForm)
    : TKyStringGridPS(defaultColumnWidth, layout, &TTRLine::StaticClass(), ps, onelineForm) {
  HelpContext = 2049;
}

// The base class gathers the records, and this step drops whatever is not a branch or is refused
// by IncludeRecord. Derived grids narrow their list by overriding that one test, and the order of
// the remaining records is kept.
std::vector<TKyObject*> TKyBasicLineStringGrid::SourceRecords() {
  std::vector<TKyObject*> records = TKyStringGridPS::SourceRecords();
  std::erase_if(records, [this](TKyObject* record) {
    auto* branch = dynamic_cast<TTRLine*>(record);
    return !branch || !IncludeRecord(*branch);
  });
  return records;
}

// Null when the current row holds no record or one that is not a branch, so callers have to test
// the result.
TTRLine* TKyBasicLineStringGrid::CurrentBranch() const { return dynamic_cast<TTRLine*>(GetRecord(CurrentRow())); }

int TKyBasicLineStringGrid::BusIndexOfCell(int col, int row) const {
  const auto* branch = dynamic_cast<const TTRLine*>(GetRecord(row));
  if (!branch) return 0;
  // Only the column's location counts, not its field. A LineMW cell at location 0 gives the from
  // bus, and any location other than 0 gives the to bus, for example the second LineAMVA column.
  return IndexOfBus(GetColumnLocation(col) == 0 ? branch->GetFromBus() : branch->GetToBus());
}

void TKyBasicLineStringGrid::AddLocalMenuItems() {
  // The base class adds its items first, and those of the branch grids follow them.
  TKyStringGridPS::AddLocalMenuItems();
  AddLocalMenuItem(std::string(kProfileItem), UTF8ToWide(std::string(kProfileItem)),
                   [this] { ShowLongLineVoltageProfile(); });
  // The new item is returned, which lets its help topic be set in the same statement.
  AddLocalMenuItem(std::string(kTapItem), GetPmiText(kSection, kTapItem), [this] { TapTransmissionLine(); })
      ->HelpContext = 611;
  AddLocalMenuItem(std::string(kMergeItem), GetPmiText(kSection, kMergeItem), [this] { MergeTerminals(); });
  AddLocalMenuItem(std::string(kInterfaceItem), GetPmiText(kSection, kInterfaceItem),
                   [this] { CreateInterfaceFromSelection(); });
}

void TKyBasicLineStringGrid::SetLocalMenuOptions() {
  TKyStringGridPS::SetLocalMenuOptions();
  // An item stays out of a grid's menu unless it is shown by key, so an item added in
  // AddLocalMenuItems needs its key here as well. Derived grids call this first and then hide what
  // they do not want.
  ShowLocalMenuItems({KyPmiQuickPowerFlowList, KyPmiBusViewOneline, "KYS_PMI_Insert", "KYS_PMI_Delete",
                      "KYS_PMI_Paste", kProfileItem, kTapItem, kMergeItem, kInterfaceItem},
                     true);
}

bool TKyBasicLineStringGrid::PrepareLocalMenu() {
  const bool show = TKyStringGridPS::PrepareLocalMenu();
  // The enabled state is worked out again each time the menu is prepared, because editing can
  // become allowed or forbidden between two openings. Items missing from the menu are skipped.
  for (std::string_view key : {kTapItem, kMergeItem})
    if (TKyMenuItem* item = MenuItem(key)) item->Enabled = EditAllowed();
  return show;
}

// The request carries no Record, which is how this call differs from opening the same dialog for
// an existing branch in ShowBranchDialog.
void TKyBasicLineStringGrid::DoInsert() {
  TKyCaseDialogRequest request;
  request.Dialog = std::string(case_dialog::BranchOptions);
  request.Case = GetPowerSystem();
  request.OnelineForm = OnelineForm();
  KyShowCaseDialog(request);
  NotifyInvalidate();
}

// Run mode opens the information dialog and other modes the options dialog. A null branch returns
// the cancel result without opening anything, so callers can treat it like a dismissed dialog.
int ShowBranchDialog(TPowerSystem* ps, TTRLine* branch, void* onelineForm) {
  if (!branch) return KyResultCancel;
  TKyCaseDialogRequest request;
  request.Dialog = std::string(IsRunMode() ? case_dialog::BranchInformation : case_dialog::BranchOptions);
  request.Case = ps;
  request.Record = branch;
  request.OnelineForm = onelineForm;
  return KyShowCaseDialog(request);
}

void TKyBasicLineStringGrid::DoShowDialog() {
  TTRLine* branch = CurrentBranch();
  if (!branch) return;
  ShowBranchDialog(GetPowerSystem(), branch, OnelineForm());
  // Only the options dialog used outside Run mode is followed by an invalidation; the reload below
  // happens in both modes.
  if (!IsRunMode()) NotifyInvalidate();
  RefreshData();
}

void TKyBasicLineStringGrid::TapTransmissionLine() {
  TKyCaseDialogRequest request;
  request.Dialog = std::string(case_dialog::AutoTapLine);
  request.Case = GetPowerSystem();
  request.Record = CurrentBranch();
  // The tap point in per cent of the line's length.
  request.Position = 50;
  // The grid is reloaded only when the dialog ends with OK; after a cancel it stays as it is.
  if (KyShowCaseDialog(request) == KyResultOK) RefreshData();
}

int TKyBasicLineStringGrid::MergeTerminals() {
  TPowerSystem* ps = GetPowerSystem();
  // The menu item is disabled when editing is not allowed, but this method can be called without
  // the menu, so it tests again. The result is then 0 merged branches.
  if (!ps || !EditAllowed()) return 0;
  std::vector<TTRLine*> branches;
  // Records that are not branches are left out before the merge.
  for (TKyObject* record : SelectedRecordsWithinRows())
    if (auto* branch = dynamic_cast<TTRLine*>(record)) branches.push_back(branch);
  const int merged = MergeBranchTerminals(*ps, branches);
  // Needed whatever the count, since the rows are drawn from the branches the merge has just
  // worked on.
  RefreshDisplay();
  return merged;
}

void TKyBasicLineStringGrid::CreateInterfaceFromSelection() {
  TKyCaseDialogRequest request;
  request.Dialog = std::string(case_dialog::NewInterfaceFromBranches);
  request.Case = GetPowerSystem();
  request.OnelineForm = OnelineForm();
  request.Records = SelectedRecordsWithinRows();
  // With nothing selected the method ends before the dialog opens and the container form is not
  // notified.
  if (request.Records.empty()) return;
  KyShowCaseDialog(request);
  NotifyContainerForm();
}

// Returns the objects handed to the dialog, or an empty list when only the message was shown.
std::vector<TKyObject*> TKyBasicLineStringGrid::ShowLongLineVoltageProfile() {
  std::vector<TKyObject*> lines;
  const std::vector<TKyObject*> selected = SelectedRecordsWithinRows();
  // Looks for the special case of exactly one selected branch. If that branch belongs to an
  // MSLine, the whole MSLine is profiled in its place, and the device type and energized tests
  // below do not apply.
  const auto* one = selected.size() == 1 ? dynamic_cast<TTRLine*>(selected.front()) : nullptr;
  if (one && one->GetMSLine()) {
    lines.push_back(one->GetMSLine());
  } else {
    // Also reached by a single branch without an MSLine. Each branch must be of the line type and
    // energized; the others are dropped silently as long as at least one remains. Of three
    // selected branches with one transformer, two are profiled.
    for (TKyObject* record : selected) {
      auto* branch = dynamic_cast<TTRLine*>(record);
      if (branch && branch->GetBranchDeviceType() == KyBranchDeviceLine && branch->IsEnergizedGuarded())
        lines.push_back(branch);
    }
  }
  if (lines.empty()) {
    KyMessageDlg(u"All selected branches are either not a transmission line or not energized.\r\n"
                 u"The voltage profile can not be calculated.",
                 KyDlgInformation, KyBtnOK, 0, KyResultOK, false);
    return lines;
  }
  TKyCaseDialogRequest request;
  request.Dialog = std::string(case_dialog::LineVoltageProfile);
  request.Case = GetPowerSystem();
  request.Records = lines;
  KyShowCaseDialog(request);
  return lines;
}

// ---------------------------------------------------------------------------------------
// State and input grids

void TKyLineStringGrid::SetDefaultData(TKyStringGridCust& layout) {
  // The defaults are set up before the first column is added, as in the other layouts.
  InitCustDefaults(layout);
  const int dw = defaultColumnWidth_;
  AddKeyColumns(layout, 80, 47);
  // A time domain layout ends here, with the key columns and one selection column and none of the
  // flow columns below.
  if (layout.GridTypeID() == KyGridTimeDomainBranch) {
    KyAddLayoutColumn(layout, "TimeDomainSelected", 0, dw, 2, 8);
    return;
  }
  // Under the DC approximation the reactive columns and the MVA column are left out, giving 6
  // columns after the keys instead of 9. The setting is read when the defaults are built, so an
  // existing layout does not follow a later change.
  const bool dc = TPowerSystem::UseDCApprox();
  KyAddLayoutColumn(layout, "LineStatus", 0, 62, 1, 9);
  KyAddLayoutColumn(layout, "LineXfmr", 0, 47, 1, 9);
  KyAddLayoutColumn(layout, "LineMW", 0, dw, 1, 9);
  if (!dc) {
    KyAddLayoutColumn(layout, "LineMVR", 0, dw, 1, 9);
    KyAddLayoutColumn(layout, "LineMVA", 0, dw, 1, 9);
  }
  KyAddLayoutColumn(layout, "LineLimMVA", 0, dw, 1, 9);
  KyAddLayoutColumn(layout, "LineMaxPercent", 0, dw, 1, 9);
  KyAddLayoutColumn(layout, "LineLossMW", 0, dw, 2, 9);
  if (!dc) KyAddLayoutColumn(layout, "LineLossMVR", 0, dw, 2, 9);
}

void TKyLineInputStringGrid::SetDefaultData(TKyStringGridCust& layout) {
  // Tested before any column is added, because the inherited method builds the complete layout
  // including the key columns. Calling it later would add the keys twice.
  if (layout.GridTypeID() == KyGridTimeDomainBranch) {
    TKyLineStringGrid::SetDefaultData(layout);
    return;
  }
  InitCustDefaults(layout);
  AddKeyColumns(layout, 80, 47);
  KyAddLayoutColumn(layout, "LineStatus", 0, 62, 1, 9);
  KyAddLayoutColumn(layout, "LineXfmr", 0, 47, 1, 9);
  // Replaces the flow and loss columns of the state grid; the columns before it are the same in
  // both.
  AddImpedanceColumns(layout, defaultColumnWidth_);
}

// ---------------------------------------------------------------------------------------
// Tie lines

namespace {

// An actual group decides by its own type, and the group class is looked at only when there is
// none. A group that is neither a zone nor an area is taken as a substation, while an unknown
// class without a group falls back to the general TTieLine.
const TKyObjectClass* TieLineClassOf(const TKyObjectClass* groupClass, const TBusGroup* group) {
  if (group) {
    if (dynamic_cast<const TZone*>(group)) return &TZoneTieLine::StaticClass();
    if (dynamic_cast<const TArea*>(group)) return &TAreaTieLine::StaticClass();
    return &TSubstationTieLine::StaticClass();
  }
  if (groupClass == &TZone::StaticClass()) return &TZoneTieLine::StaticClass();
  if (groupClass == &TArea::StaticClass()) return &TAreaTieLine::StaticClass();
  return &TTieLine::StaticClass();
}

// Positions count from 1, so the third record of the case gives 3 and the result 0 is free to mean
// not found.
int PositionOfMTDCRecord(TPowerSystem& ps, const TMultiTerminalDC* record) {
  int position = 0;
  for (const auto& r : ps.MTDCRecords()) {
    ++position;
    if (r.get() == record) return position;
  }
  return 0;
}

}  // namespace

// The record class for the base is worked out from the constructor's parameters. The members
// group_ and groupClass_ cannot be used there, since the base is constructed before them.
TKyTieLineStringGrid::TKyTieLineStringGrid(TPowerSystem* ps, const TKyObjectClass* groupClass, bool isAreaGrid,
                                           TBusGroup* group, TKyStringGridCust* layout, int defaultColumnWidth)
    : TKyStringGridPS(defaultColumnWidth, layout, TieLineClassOf(groupClass, group), ps),
      groupClass_(groupClass),
      isAreaGrid_(isAreaGrid),
      group_(group) {}

// Asks the same function as the constructor, now with the stored members, so both agree on the
// class.
const TKyObjectClass* TKyTieLineStringGrid::GetRecordClass() const { return TieLineClassOf(groupClass_, group_); }

std::vector<TKyObject*> TKyTieLineStringGrid::SourceRecords() {
  // Without a group the base class collects the records by class. With one, the ties come from the
  // group itself and are filtered and sorted here.
  if (!group_) return TKyStringGridPS::SourceRecords();
  std::vector<TTieLine*> ties;
  for (TTieLine* tie : group_->GetTieLines(KyTieSetAll))
    if (ObjectMeetsFilter(*tie, GetFilter(), UsesAreaZoneFilter(), false)) ties.push_back(tie);
  // A stable sort keeps ties that compare as equal in the order the group gave them, so rows do
  // not swap between reloads.
  std::stable_sort(ties.begin(), ties.end(), [](const TTieLine* a, const TTieLine* b) { return TieLineCompare(*a, *b) < 0; });
  // Building the result from the iterators turns each TTieLine pointer into a TKyObject pointer.
  return {ties.begin(), ties.end()};
}

int TKyTieLineStringGrid::BusIndexOfCell(int col, int row) const {
  const auto* tie = dynamic_cast<const TTieLine*>(GetRecord(row));
  if (!tie) return 0;
  // Location 0 stands for the near end, and any other location for the far end.
  const bool nearEnd = GetColumnLocation(col) == 0;
  if (const auto* line = dynamic_cast<const TMTDCLine*>(tie->GetObject()); line && tie->GetKind() == 10) {
    // A multi-terminal DC line: its record's first rectifier, or first inverter.
    const TMultiTerminalDC* record = line->GetRecord();
    // A line without a record counts as having no converters, so the loop is skipped and the
    // result is 0.
    const int count = record ? record->Converters().Count() : 0;
    for (int i = 0; i < count; ++i) {
      const TMTDCConverter* converter = record->Converters().GetItem(i);
      // Two truth values are compared: the near end wants a rectifier, the far end a converter
      // that is not one. With an inverter first and a rectifier second, the near end skips the
      // inverter (false against true) and takes the bus of the second.
      if (converter && (converter->GetType() == KyMTDCRectifier) == nearEnd) return IndexOfBus(converter->GetACBus());
    }
    return 0;
  }
  TBus* first = nullptr;
  TBus* second = nullptr;
  if (!tie->GetTerminalBuses(first, second)) return 0;
  // A tie with only one terminal bus gives that bus for both ends.
  return IndexOfBus(nearEnd || !second ? first : second);
}

void TKyTieLineStringGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  layout.SetFontStyles(0);
  const int dw = defaultColumnWidth_;
  const bool dc = TPowerSystem::UseDCApprox();
  KyAddLayoutColumn(layout, "", 0, 0, 0, 0);
  KyAddLayoutColumn(layout, "ObjectType", 0, 50, 0, 0);
  for (int end = 0; end <= 1; ++end) {
    // The heading field depends only on isAreaGrid_, not on the group or its class, so whoever
    // creates the grid must pass values that agree. Each end gets its group name, bus number and
    // bus name in that order.
    KyAddLayoutColumn(layout, isAreaGrid_ ? "AreaName" : "ZoneName", end, dw, 1);
    KyAddLayoutColumn(layout, "BusNum", end, 62, 1);
    KyAddLayoutColumn(layout, "BusName", end, 62, 1);
  }
  KyAddLayoutColumn(layout, "LineCircuit", 0, 30, 1);
  KyAddLayoutColumn(layout, "LineMW", 0, 65, 1);
  // Reactive flow and reactive losses are left out under the DC approximation, as in the branch
  // state grid.
  if (!dc) KyAddLayoutColumn(layout, "LineMVR", 0, 65, 1);
  KyAddLayoutColumn(layout, "LineStatus", 0, dw, 1);
  KyAddLayoutColumn(layout, "LineLimMVA", 0, dw, 1);
  KyAddLayoutColumn(layout, "LineLossMW", 0, dw, 2);
  if (!dc) KyAddLayoutColumn(layout, "LineLossMVR", 0, dw, 2);
}

void TKyTieLineStringGrid::DoShowDialog() {
  const auto* tie = dynamic_cast<const TTieLine*>(GetRecord(CurrentRow()));
  TPowerSystem* ps = GetPowerSystem();
  // A tie can lack its object, and then there is nothing to open.
  if (!tie || !tie->GetObject() || !ps) return;
  TKyCaseDialogRequest request;
  request.Case = ps;
  request.Record = tie->GetObject();
  request.OnelineForm = OnelineForm();
  const bool run = IsRunMode();
  // The kind decides both the dialog and what goes into the request. A kind not listed leaves the
  // method before any dialog or reload.
  switch (tie->GetKind()) {
    case 0: request.Dialog = std::string(run ? case_dialog::BranchInformation : case_dialog::BranchOptions); break;
    case 1: request.Dialog = std::string(case_dialog::DCLineOptions); break;
    case 6: request.Dialog = std::string(run ? case_dialog::LoadInformation : case_dialog::LoadOptions); break;
    case 7:
      request.Dialog = std::string(run ? case_dialog::GenInformation : case_dialog::GenOptions);
      // Generators also pass their index in the case; the other single elements are passed by
      // Record alone.
      if (auto* gen = dynamic_cast<TGen*>(tie->GetObject())) request.Position = ps->GetGenIndex(gen);
      break;
    case 8: request.Dialog = std::string(run ? case_dialog::ShuntInformation : case_dialog::ShuntOptions); break;
    // Both kinds lead to the record that owns the converter or the line. The dialog is opened on
    // that owner, so Record is replaced and Position gets its place in the case, counted from 1.
    case 9:
    case 10: {
      const TMultiTerminalDC* owner = nullptr;
      if (const auto* converter = dynamic_cast<const TMTDCConverter*>(tie->GetObject())) owner = converter->GetRecord();
      if (const auto* line = dynamic_cast<const TMTDCLine*>(tie->GetObject())) owner = line->GetRecord();
      request.Dialog = std::string(case_dialog::MTDCRecord);
      // The cast is needed because the owner is held through a const pointer, while the request
      // takes a modifiable object.
      request.Record = const_cast<TMultiTerminalDC*>(owner);
      request.Position = PositionOfMTDCRecord(*ps, owner);
      break;
    }
    default: return;
  }
  KyShowCaseDialog(request);
  // Only a branch opened outside Run mode is followed by an invalidation. The reload below runs
  // for every kind that opened a dialog.
  if (!run && tie->GetKind() == 0) NotifyInvalidate();
  RefreshData();
}

// ---------------------------------------------------------------------------------------
// Fault analysis branch grids

void TFaultBranchInputGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  const int dw = defaultColumnWidth_;
  AddKeyColumns(layout, 62, 30);
  for (const char* field : {"BranchSeqR", "BranchSeqX", "BranchSeqC"}) KyAddLayoutColumn(layout, field, 0, dw, 2, 8);
  // Each pair is placed end by end: G and B at location 0, G and B at location 1, then the ground
  // path R and X in the same way. That makes eight columns, with the two values of one end always
  // adjacent.
  for (const auto& pair : {std::pair{"BranchSeqG", "BranchSeqB"}, std::pair{"XFGroundPathR", "XFGroundPathX"}})
    for (int end = 0; end <= 1; ++end) {
      KyAddLayoutColumn(layout, pair.first, end, dw, 2, 8);
      KyAddLayoutColumn(layout, pair.second, end, dw, 2, 8);
    }
  KyAddLayoutColumn(layout, "XFConfiguration", 0, dw, 2, 8);
}

void TFaultBranchOutputGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  const int dw = defaultColumnWidth_;
  AddKeyColumns(layout, 62, 30);
  KyAddLayoutColumn(layout, "LineXfmr", 0, dw, 2, 8);
  // Adds the six locations 0 to 5 as separate current columns, placed after the key columns and
  // LineXfmr.
  for (int location = 0; location <= 5; ++location) KyAddLayoutColumn(layout, "ABCPhaseI", location, dw, 5, 8);
}

// ---------------------------------------------------------------------------------------
// Device-type grids

int KyBranchDeviceTypeGridID(std::uint8_t deviceType) {
  // The result 0 means that the device type has no grid of its own, so callers must not use it as
  // a grid type.
  switch (deviceType) {
    case KyBranchDeviceLine: return KyGridBranchLineOnly;
    case KyBranchDeviceTransformer: return KyGridBranchTransformerOnly;
    case KyBranchDeviceSeriesCap: return KyGridBranchSeriesCapOnly;
    case KyBranchDeviceBreaker: return KyGridBranchBreakerOnly;
    case KyBranchDeviceDisconnector: return KyGridBranchDisconnectOnly;
    case KyBranchDeviceZBR: return KyGridBranchZBROnly;
    default: return 0;
  }
}

namespace {
// The Find chooser kind of each device-type grid.
std::uint8_t FindKindOf(std::uint8_t deviceType) {
  // The transformer value 10 is also what TKyXFStringGrid sets for itself, so the two must change
  // together. A type without an entry falls back to KyFindAnyDevice.
  switch (deviceType) {
    case KyBranchDeviceLine: return 0;
    case KyBranchDeviceTransformer: return 10;
    case KyBranchDeviceSeriesCap: return 1;
    case KyBranchDeviceBreaker: return 5;
    case KyBranchDeviceDisconnector: return 6;
    case KyBranchDeviceZBR: return 7;
    default: return KyFindAnyDevice;
  }
}
}  // namespace

TKySpecificBranchDeviceTypeStringGrid::TKySpecificBranchDeviceTypeStringGrid(TPowerSystem* ps,
                                                                             std::uint8_t deviceType,
                                                                             TKyStringGridCust* layout)
    : TKyLineStringGrid(ps, 75, layout), deviceType_(deviceType) {
  // Find is set to the kind of device the grid lists. The parameter and deviceType_ hold the same
  // value here.
  FindDeviceType = FindKindOf(deviceType);
}

// Called by the base class for each branch while it gathers the records.
bool TKySpecificBranchDeviceTypeStringGrid::IncludeRecord(TTRLine& branch) const {
  return branch.GetBranchDeviceType() == deviceType_;
}

void TKySpecificBranchDeviceTypeStringGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  const int dw = defaultColumnWidth_;
  AddKeyColumns(layout, 80, 47);
  KyAddLayoutColumn(layout, "BranchDeviceType", 0, 47, 1, 9);
  // Breakers, disconnectors and ZBR branches show only LineX of the impedances, together with
  // their status. Every other type gets the full set of R, X, C and ratings.
  switch (deviceType_) {
    case KyBranchDeviceBreaker:
    case KyBranchDeviceDisconnector:
    case KyBranchDeviceZBR:
      KyAddLayoutColumn(layout, "ConsolidateBranch", 0, 47, 1, 9);
      KyAddLayoutColumn(layout, "LineStatus", 0, 62, 1, 9);
      KyAddLayoutColumn(layout, "LineX", 0, dw, 5, 9);
      // Of these three types only ZBR branches also get the three rating columns.
      if (deviceType_ == KyBranchDeviceZBR)
        for (int l = 0; l <= 2; ++l) KyAddLayoutColumn(layout, "LineAMVA", l, dw, 1, 9);
      break;
    default: AddImpedanceColumns(layout, dw); break;
  }
}

int KyBranchDeviceTypeCount(TKyGenericDataModel* model, std::uint8_t deviceType) {
  // A null model and a model that is not a power system both fail the cast and count as 0.
  auto* ps = dynamic_cast<TPowerSystem*>(model);
  if (!ps) return 0;
  int count = 0;
  // Walks all branches of the case on every call and applies no display filter, so the count can
  // be larger than the number of rows a filtered grid shows.
  for (TTRLine* b = ps->FirstBranch(); b; b = b->NextBranch())
    if (b->GetBranchDeviceType() == deviceType) ++count;
  return count;
}

// ---------------------------------------------------------------------------------------
// Cut lines

TKyCutLineStringGrid::TKyCutLineStringGrid(TPowerSystem* ps, bool isAreaGrid, TKyStringGridCust* layout,
                                           int defaultColumnWidth)
    : TKyStringGridPS(defaultColumnWidth, layout, &TTRLine::StaticClass(), ps), isAreaGrid_(isAreaGrid) {}

// The grid keeps the pointer and not a copy, and BuildCutLines writes to the arcs. The vector must
// therefore stay alive while it is set here; pass null before it goes away.
void TKyCutLineStringGrid::SetCutArcs(std::vector<TKyCutArc>* arcs) {
  arcs_ = arcs;
  BuildCutLines();  // none without arcs
  MarkRecordsChanged();
}

void TKyCutLineStringGrid::BuildCutLines() {
  // Cleared before the early return, so that taking the arcs away also removes the branches found
  // for them.
  cutLines_.clear();
  TPowerSystem* ps = GetPowerSystem();
  if (!arcs_ || !ps) return;
  // Marks left by an earlier build are removed first; an arc still marked as used would be skipped
  // below and its branch would be lost.
  for (TKyCutArc& arc : *arcs_) arc.Used = false;
  std::vector<std::pair<std::size_t, TTRLine*>> matched;
  for (TTRLine* b = ps->FirstBranch(); b; b = b->NextBranch()) {
    // Both buses are read just below, so a branch lacking one cannot be matched.
    if (!b->GetFromBus() || !b->GetToBus()) continue;
    const int from = b->GetFromBus()->GetBusNum();
    const int to = b->GetToBus()->GetBusNum();
    for (std::size_t i = 0; i < arcs_->size(); ++i) {
      TKyCutArc& arc = (*arcs_)[i];
      // An arc is spent by its first match, so a second branch with the same buses and circuit
      // does not take it again. The circuit must be equal as well, which keeps parallel branches
      // apart.
      if (arc.Used || arc.Circuit != b->GetCircuit()) continue;
      // Direction does not matter: an arc from bus 5 to bus 7 also matches a branch from 7 to 5
      // with the same circuit.
      if ((arc.FromBus == from && arc.ToBus == to) || (arc.FromBus == to && arc.ToBus == from)) {
        arc.Used = true;
        matched.push_back({i, b});
        // A branch takes at most one arc, so the search moves on to the next branch.
        break;
      }
    }
  }
  // Matches were collected in the case's branch order and are put back in the order of the arcs.
  // Matches found for arcs 2, 0 and 1 end up as 0, 1 and 2. No two share a position, so a plain
  // sort gives a fixed result.
  std::sort(matched.begin(), matched.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& [position, branch] : matched) cutLines_.push_back(branch);
}

// The filter is applied to the finished list at each reload, so a changed filter does not need the
// arcs matched again. The order of the path is kept.
std::vector<TKyObject*> TKyCutLineStringGrid::SourceRecords() {
  std::vector<TKyObject*> records;
  for (TTRLine* branch : cutLines_)
    if (ObjectMeetsFilter(*branch, GetFilter(), UsesAreaZoneFilter(), false)) records.push_back(branch);
  return records;
}

void TKyCutLineStringGrid::RefreshData() {
  // The texts tell two empty cases apart: arcs are set but no row remains, or no arcs were given
  // at all. They are set before the base reload so that it works with the current ones.
  EmptyText1 = arcs_ ? "no path" : "None";
  EmptyText2 = arcs_ ? "exists" : "Defined";
  TKyStringGridPS::RefreshData();
}

void TKyCutLineStringGrid::DoShowDialog() {
  // In Run mode no dialog opens and the grid is only reloaded.
  if (!IsRunMode()) {
    TKyCaseDialogRequest request;
    request.Dialog = std::string(case_dialog::BranchOptions);
    request.Case = GetPowerSystem();
    request.Record = GetRecord(CurrentRow());
    if (request.Record) KyShowCaseDialog(request);
    NotifyInvalidate();
  }
  RefreshData();
}

void TKyCutLineStringGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  layout.SetFontStyles(0);
  const int dw = defaultColumnWidth_;
  const char* group = isAreaGrid_ ? "AreaName" : "ZoneName";
  KyAddLayoutColumn(layout, "", 0, 0, 0, 0);
  KyAddLayoutColumn(layout, "BusNum", 0, 62, 1);
  KyAddLayoutColumn(layout, "BusName", 0, 62, 1);
  // Only the second end gets a group name column; the first end shows its bus number and name
  // alone.
  KyAddLayoutColumn(layout, group, 1, dw, 1);
  KyAddLayoutColumn(layout, "BusNum", 1, 62, 1);
  KyAddLayoutColumn(layout, "BusName", 1, 62, 1);
  // Wide enough for its header.
  KyAddLayoutColumn(layout, "LineCircuit", 0, 50, 1);
  KyAddLayoutColumn(layout, "LineMW", 0, 65, 1);
  KyAddLayoutColumn(layout, "LineMVR", 0, 65, 1);
  KyAddLayoutColumn(layout, "LineStatus", 0, dw, 1);
  KyAddLayoutColumn(layout, "LineLimMVA", 0, dw, 1);
}

// ---------------------------------------------------------------------------------------
// Transformers

TKyXFStringGrid::TKyXFStringGrid(TPowerSystem* ps, bool phaseShiftersOnly, bool ltcOnly, TKyStringGridCust* layout,
                                 int defaultColumnWidth)
    : TKyBasicLineStringGrid(ps, defaultColumnWidth, layout),
      phaseShiftersOnly_(phaseShiftersOnly),
      ltcOnly_(ltcOnly) {
  // The same Find kind that FindKindOf gives for the transformer device type.
  FindDeviceType = 10;
  HelpContext = 2051;
}

bool TKyXFStringGrid::IncludeRecord(TTRLine& branch) const {
  // Having transformer data is the condition for every variant of the grid; the two flags only
  // narrow the list further.
  if (!branch.XFData()) return false;
  if (!ltcOnly_ && !phaseShiftersOnly_) return true;
  // With both flags set a branch needs to meet just one of them, so the grid lists tap changers
  // together with phase shifters.
  return (ltcOnly_ && branch.IsLTC()) || (phaseShiftersOnly_ && branch.IsPhaseShifter());
}

void TKyXFStringGrid::RefreshData() {
  // Branches added, removed or renumbered without a notice reaching the grid still reload it.
  TPowerSystem* ps = GetPowerSystem();
  if (ps) {
    const double signature = ps->BranchSignature();
    // The values are compared for exact equality, so any difference counts as a change. The new
    // one is stored at once, which keeps the next refresh from marking the records again.
    if (signature != BranchSignature) {
      BranchSignature = signature;
      MarkRecordsChanged();
    }
  }
  // Runs after the records were marked, so a change found above is picked up in this same refresh.
  TKyBasicLineStringGrid::RefreshData();
  // "<case> <mode> Transformer Records" (derived grids name their own records).
  if (ps)
    SetHolderCaption(CaseRecordsCaption(*ps, UTF8ToWide(PasteID())));
}

void TKyXFStringGrid::SetLocalMenuOptions() {
  TKyBasicLineStringGrid::SetLocalMenuOptions();
  // The base class has just shown the insert item for all branch grids, so it has to be hidden
  // after that call and not before.
  ShowLocalMenuItems({"KYS_PMI_Insert"}, false);
}

// Takes nothing but the layout, so grids outside this class can start with the same columns. With
// withType false, the LineXFType column is left out.
void KyAddTransformerKeyColumns(TKyStringGridCust& layout, bool withType) {
  KyAddLayoutColumn(layout, "", 0, 0, 0, 0);
  for (int end = 0; end <= 1; ++end) {
    KyAddLayoutColumn(layout, "BusNum", end, 65, 1, 9);
    KyAddLayoutColumn(layout, "BusName", end, 70, 1, 9);
  }
  KyAddLayoutColumn(layout, "LineCircuit", 0, 40, 1, 9);
  if (withType) KyAddLayoutColumn(layout, "LineXFType", 0, 45, 1, 9);
}

void TKyXFStringGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  const int dw = defaultColumnWidth_;
  KyAddTransformerKeyColumns(layout, true);
  // As in the branch state grid, a time domain layout stops after the keys and its single
  // selection column.
  if (layout.GridTypeID() == KyGridTimeDomainTransformer) {
    KyAddLayoutColumn(layout, "TimeDomainSelectedXF", 0, dw, 2, 8);
    return;
  }
  KyAddLayoutColumn(layout, "LineStatus", 0, dw, 1, 9);
  KyAddLayoutColumn(layout, "LineTap", 0, dw, 5, 9);
  KyAddLayoutColumn(layout, "LinePhase", 0, dw, 5, 9);
  KyAddLayoutColumn(layout, "XFAuto", 0, dw, 1, 9);
  KyAddLayoutColumn(layout, "XFRegBus", 0, dw, 1, 9);
  // Seven columns that differ only in their field: the regulated value, its error and limits, then
  // the tap limits and the step.
  for (const char* field : {"XFRegValue", "XFRegError", "XFRegMin", "XFRegMax", "XFTapMin", "XFTapMax", "XFStep"})
    KyAddLayoutColumn(layout, field, 0, dw, 5, 9);
}

// ---------------------------------------------------------------------------------------
// Line shunts

TKyLineShuntStringGrid::TKyLineShuntStringGrid(TPowerSystem* ps, TTRLine* branch, TWorkingList* workingList,
                                               TKyStringGridCust* layout)
    : TKyStringGridPS(75, layout, &TLineShunts::StaticClass(), ps), branch_(branch), workingList_(workingList) {
  HelpContext = 2071;
}

std::vector<TKyObject*> TKyLineShuntStringGrid::SourceRecords() {
  std::vector<TKyObject*> records;
  TPowerSystem* ps = GetPowerSystem();
  // What matters is whether a list was given, not whether it holds anything. An empty working list
  // gives an empty grid and does not fall back to the shunts of the case.
  if (workingList_) {
    // The dialog's working list: in Edit mode whatever the area/zone display filter.
    const bool areaZone = IsRunMode() && UsesAreaZoneFilter();
    // Empty entries are skipped. The grid receives plain pointers while the list keeps ownership,
    // so the records are valid only as long as their entries.
    for (const auto& shunt : *workingList_)
      if (shunt && ObjectMeetsFilter(*shunt, GetFilter(), areaZone, false)) records.push_back(shunt.get());
    return records;
  }
  if (!ps) return records;
  // Without a list the rows follow the case's branch order, and within a branch the order of its
  // shunts.
  for (TTRLine* b = ps->FirstBranch(); b; b = b->NextBranch())
    for (const auto& shunt : b->LineShunts())
      if (shunt && ObjectMeetsFilter(*shunt, GetFilter(), UsesAreaZoneFilter(), false)) records.push_back(shunt.get());
  return records;
}

// With a working list the prefilter counts as inactive, whatever the base class would report.
bool TKyLineShuntStringGrid::PrefilterActive() const { return !workingList_ && TKyStringGridPS::PrefilterActive(); }

void TKyLineShuntStringGrid::SetLocalMenuOptions() {
  TKyStringGridPS::SetLocalMenuOptions();
  ShowLocalMenuItems({"KYS_PMI_Find", "KYS_PMI_Insert", "KYS_PMI_Delete"}, true);
  // Paste and embed are shown for the shunts of the whole case and hidden for a dialog's working
  // list.
  ShowLocalMenuItems({"KYS_PMI_Paste", "KYS_PMI_Embed"}, !workingList_);
  HidePanToObject = true;
}

bool TKyLineShuntStringGrid::PrepareLocalMenu() {
  const bool open = TKyStringGridPS::PrepareLocalMenu();
  // Hidden after the base class has prepared the menu, so that its own choice for this item does
  // not win.
  if (workingList_) ShowLocalMenuItems({"KYS_PMI_Plot"}, false);
  return open;
}

void TKyLineShuntStringGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  const int dw = defaultColumnWidth_;
  KyAddLayoutColumn(layout, "", 0, 0, 0, 0);
  // The branch's bus numbers and circuit are added only when shunts of many branches are mixed.
  // The default layout thus depends on the mode: 9 columns for the case and 6 for a working list.
  if (!workingList_) {
    KyAddLayoutColumn(layout, "BusNum", 0, dw, 2);
    KyAddLayoutColumn(layout, "BusNum", 1, dw, 2);
    KyAddLayoutColumn(layout, "LineCircuit", 0, dw, 2);
  }
  KyAddLayoutColumn(layout, "BusNum", 2, dw, 2);
  KyAddLayoutColumn(layout, "LineShuntID", 0, dw, 2);
  KyAddLayoutColumn(layout, "LineShuntMW", 2, dw, 2);
  KyAddLayoutColumn(layout, "LineShuntMVR", 2, dw, 2);
  KyAddLayoutColumn(layout, "LineShuntStatus", 0, dw, 2);
}

// An insert passes the branch as Record, since there is no shunt yet. DoShowDialog instead passes
// the shunt as Record and its branch in Records.
void TKyLineShuntStringGrid::DoInsert() {
  TKyCaseDialogRequest request;
  request.Dialog = std::string(case_dialog::LineShuntInformation);
  request.Case = GetPowerSystem();
  request.Record = branch_;
  // Position 1: the dialog serves a branch dialog's working list.
  request.Position = workingList_ ? 1 : 0;
  KyShowCaseDialog(request);
  RefreshDisplay();
}

void TKyLineShuntStringGrid::DoShowDialog() {
  auto* shunt = dynamic_cast<TLineShunts*>(GetRecord(CurrentRow()));
  // Without a shunt in the current row no dialog opens and the display is left alone.
  if (!shunt) return;
  TKyCaseDialogRequest request;
  request.Dialog = std::string(case_dialog::LineShuntInformation);
  request.Case = GetPowerSystem();
  request.Record = shunt;
  request.Records = {shunt->GetBranch()};
  request.Position = workingList_ ? 1 : 0;
  KyShowCaseDialog(request);
  RefreshDisplay();
}

bool TKyLineShuntStringGrid::DeleteRecord(TKyObject* record) {
  auto* shunt = dynamic_cast<TLineShunts*>(record);
  if (!shunt) return false;
  // In the case-wide grid the case removes the shunt, and the result is false when there is no
  // case.
  if (!workingList_) {
    TPowerSystem* ps = GetPowerSystem();
    return ps && ps->RemoveLineShunt(shunt);
  }
  // Two shunts of one ID are told apart by their end.
  const std::string id = shunt->GetID().substr(0, 2);
  const bool fromEnd = shunt->IsAtFromEnd();
  for (auto it = workingList_->begin(); it != workingList_->end(); ++it) {
    if (*it && (*it)->GetID().substr(0, 2) == id && (*it)->IsAtFromEnd() == fromEnd) {
      // The method returns at once because erasing makes the iterator invalid. The list gives up
      // its hold on the shunt here, so the caller should not use the record pointer afterwards.
      workingList_->erase(it);
      return true;
    }
  }
  return false;
}

void TKyLineShuntStringGrid::NotifyContainerForm() {
  // Changes to a working list stay with the dialog that owns it; the container form hears only of
  // changes in the case-wide grid.
  if (!workingList_) TKyStringGridPS::NotifyContainerForm();
}

}  // namespace ky
