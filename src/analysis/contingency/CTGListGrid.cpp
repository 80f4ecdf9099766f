// The grid of the case's contingencies (see CTGGrids.h).
#include <algorithm>
#include <exception>
#include <memory>
#include <sstream>

#include "analysis/contingency/CTGAuxWriter.h"
#include "analysis/contingency/CTGGrids.h"
#include "analysis/contingency/CTGListCommands.h"
#include "analysis/contingency/CTGListMaintenance.h"
#include "analysis/contingency/ContingencyRun.h"
#include "case/CTGSet.h"
#include "case/PowerSystem.h"
#include "case/contingency/CTGAction.h"
#include "case/contingency/CTGApply.h"
#include "case/contingency/CTGRecords.h"
#include "case/contingency/LimitViol.h"
#include "foundation/CaptionLookup.h"
#include "foundation/SafeFileWrite.h"
#include "foundation/StringClass.h"
#include "grids/CaseGridLayouts.h"
#include "grids/stringgrid/KyGridFrontEnd.h"
#include "grids/stringgrid/KyGridMenu.h"
#include "grids/stringgrid/KyStringGridCust.h"
#include "grids/ViolationGrids.h"
#include "network/branches/TRLine.h"
#include "network/buses/Gen.h"
#include "network/buses/BusLoad.h"
#include "network/buses/SwitchedShunt.h"
#include "objects/BasicObj.h"
#include "objects/FieldTypeTable.h"
#include "objects/FileClass.h"
#include "objects/KyObjectText.h"
#include "options/CTGOptions.h"
#include "options/CtgAutoInsertOptions.h"
#include "ui/MessageSink.h"

namespace ky {

namespace {

constexpr std::string_view kCTGListGridSection = "CTGAna";
// These keys do double duty: AddLocalMenuItems uses each as the item's identifier and to look up
// its caption, and UpdateExtraMenuItems finds the item again by the same key. Changing one also
// changes the caption looked up.
constexpr std::string_view kQuickInsert = "KYS_PMI_QuickInsertofSingleElementContingency";
constexpr std::string_view kSaveRelated = "KYS_PMI_SAVEAUXINCLUDERELATED";
constexpr std::string_view kSaveRelatedSelected = "KYS_PMI_SAVEAUXINCLUDERELATEDONLYSELECTED";
constexpr std::string_view kCTGListGridRelink = "KYS_PMI_RelinkUnlinkedElements";
constexpr std::string_view kAutoInsert = "KYS_PMI_AutoInsertContingencies";
constexpr std::string_view kMerge = "KYS_PMI_MergePairsofSelectedContingencies";
constexpr std::string_view kClone = "KYS_PMI_CloneContingencies";
constexpr std::string_view kFindContaining = "KYS_PMI_FindaContingencycontaininga";
constexpr std::string_view kJoin = "KYS_PMI_JoinActiveContingencies";
constexpr std::string_view kSolve = "KYS_PMI_SolveSelectedContingency";
constexpr std::string_view kSolveReference = "KYS_PMI_SolveandSetAsReference";
constexpr std::string_view kApply = "KYS_PMI_ApplySelectedContingency";
constexpr std::string_view kWhatOccurred = "KYS_PMI_WhatActuallyOccurred";
constexpr std::string_view kRun = "KYS_PMI_RunContingencyAnalysis";
constexpr std::string_view kFilterResults = "KYS_PMI_FilterResultsusingLimitMonitoringSettings";
constexpr std::string_view kCompare = "KYS_PMI_CompareTwoListsofContingencyResults";
constexpr const char* kAuxFilter = "Korvantine Auxiliary File (*.aux)|*.aux|Other Files (*.*)|*.*";

// The text of such a message is stored in two pieces under the key with ":1" and ":2"; they are
// shown on two lines.
std::u16string Pieces(std::string_view key) {
  const std::string k(key);
  return GetMsgText(kCTGListGridSection, k + ":1") + u"\n" + GetMsgText(kCTGListGridSection, k + ":2");
}

// The name a contingency of one action gets: a branch or generator opened, closed or
// isolated by breakers is named like an automatically inserted outage; any other action by
// its text with names.
std::string SingleActionName(const TCTGElement& action) {
  using O = TCtgAutoInsertOptions;
  // Only these three actions can give an outage-style name; any other action goes straight to its
  // own text at the end.
  const bool switching = action.Action == ctg_action::Open || action.Action == ctg_action::Close ||
                         action.Action == ctg_action::OpenCBs;
  // The kind alone is not enough: an unlinked action has no object, and the cast then gives null.
  // In that case the function falls through to the action's text.
  if (switching && action.ObjectKind == ctg_kind::Branch)
    if (auto* branch = dynamic_cast<TTRLine*>(action.TheObject)) {
      // The name builder takes lists, so the single branch is wrapped in one and the lists of
      // other kinds stay null. The naming options are read at each call, so a changed option holds
      // from the next name on.
      const std::vector<TTRLine*> branches{branch};
      return BuildContingencyName(nullptr, &branches, nullptr, O::getIncludeNomVolt(), O::getBusIdentifier(),
                                  TrimCopy(O::getCtgAutoInsPrefix(1)), TrimCopy(O::getCtgAutoInsPrefix(0)),
                                  TrimCopy(O::getCtgAutoInsPrefix(2)));
    }
  if (switching && action.ObjectKind == ctg_kind::Gen)
    if (auto* gen = dynamic_cast<TGen*>(action.TheObject)) {
      const std::vector<TGen*> gens{gen};
      return BuildContingencyName(&gens, nullptr, nullptr, O::getIncludeNomVolt(), O::getBusIdentifier(),
                                  TrimCopy(O::getCtgAutoInsPrefix(1)), TrimCopy(O::getCtgAutoInsPrefix(0)),
                                  TrimCopy(O::getCtgAutoInsPrefix(2)));
    }
  return TrimCopy(action.GetFileText(1));
}

// The name, or the name with " (n)" for the smallest n from 2 that no other contingency has.
std::string FreeName(TPowerSystem& ps, const std::string& name, const TCtgRec* self) {
  // A name held by the record itself does not count as taken; otherwise renaming a contingency to
  // the name it already has would add a needless number.
  const auto taken = [&](const std::string& n) {
    const TCtgRec* r = ps.CTGSet().FindByName(n);
    return r && r != self;
  };
  if (!taken(name)) return name;
  // The loop has no upper bound but ends, because the list holds a finite number of names. With
  // "Line A" and "Line A (2)" both held by other contingencies, n = 2 is refused and n = 3 gives
  // "Line A (3)".
  for (int n = 2;; ++n)
    if (std::string candidate = name + " (" + std::to_string(n) + ")"; !taken(candidate)) return candidate;
}

}  // namespace

TKyCTGStringGrid::TKyCTGStringGrid(TPowerSystem* ps, TKyStringGridCust* layout)
    : TKyStringGridPS(75, layout, &TCtgRec::StaticClass(), ps) {
  HelpContext = 317;
  SetDataModel(ps);
}

// Either grid may be null, as FollowCurrentRow tests each one before using it. Setting the links
// fills nothing by itself; the grids get their content at the next FollowCurrentRow or
// RefreshData.
void TKyCTGStringGrid::SetLinkedGrids(TKyCTGDefinitionGrid* definitions, TKyViolWithCTGStringGrid* violations) {
  definitions_ = definitions;
  violations_ = violations;
}

// Gives the contingencies that pass the filter, in the order of the list. The pointers are
// borrowed from the set, so they are good only as long as the contingencies exist; that is why the
// commands that add or delete contingencies call MarkRecordsChanged and RefreshData afterwards.
std::vector<TKyObject*> TKyCTGStringGrid::SourceRecords() {
  std::vector<TKyObject*> records;
  TPowerSystem* ps = GetPowerSystem();
  if (!ps) return records;
  const TKyObject* filter = GetFilter();
  const bool prefilter = UsesAreaZoneFilter();
  for (const auto& r : ps->CTGSet().Records())
    if (ObjectMeetsFilter(*r, filter, prefilter, true)) records.push_back(r.get());
  return records;
}

// Builds one of three layouts: three columns for the PV grid type, a layout with compare and
// difference columns when the case has a comparison list, and the plain one otherwise. The choice
// is made when the defaults are set, so a comparison list that comes or goes later does not change
// a layout already built.
void TKyCTGStringGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  const int d = defaultColumnWidth_;
  TPowerSystem* ps = GetPowerSystem();
  if (layout.GridTypeID() == KyGridPVContingencies) {
    KyAddDefaultColumns(layout, {{"CTGLabel", 0, 80}, {"CTGSkip"}, {"CTGProc"}}, d, true);
    return;
  }
  // The columns both full layouts begin with.
  KyAddDefaultColumns(layout, {{"CTGLabel", 0, 140}, {"CTGSkip"}, {"CTGProc"}, {"CTGSolved"}, {"CtgFileName"}}, d,
                      true);
  // Without a case there can be no comparison list, so a grid not yet tied to one gets the plain
  // layout.
  if (ps && ps->GetComparisonCTGSet()) {
    KyAddDefaultColumns(layout,
                        {{"CTGViol"},
                         {"CTGViolCompare"},
                         {"CTGViolDiff"},
                         {"CTGViolMaxLine", 0, KyDefaultWidth, 1},
                         {"CTGViolMaxLineCompare", 0, KyDefaultWidth, 1},
                         {"CTGViolMaxLineDiff", 2, KyDefaultWidth, 1},
                         {"CTGViolMinVolt", 0, KyDefaultWidth, 3},
                         {"CTGViolMinVoltCompare", 0, KyDefaultWidth, 3},
                         {"CTGViolMinVoltDiff", 2, KyDefaultWidth, 3},
                         {"CTGViolMaxVolt", 0, KyDefaultWidth, 3},
                         {"CTGViolMaxVoltCompare", 0, KyDefaultWidth, 3},
                         {"CTGViolMaxVoltDiff", 2, KyDefaultWidth, 3}},
                        d);
    // Called between the voltage and the interface columns so that the sensitivity columns are
    // added at that place in the order.
    SetDVDQColumns(layout, true);
    KyAddDefaultColumns(layout,
                        {{"CTGViolMaxInterface", 0, KyDefaultWidth, 1},
                         {"CTGViolMaxInterfaceCompare", 0, KyDefaultWidth, 1},
                         {"CTGViolMaxInterfaceDiff", 2, KyDefaultWidth, 1}},
                        d);
    return;
  }
  KyAddDefaultColumns(layout,
                      {{"LoadMW", 0, KyDefaultWidth, 2},
                       {"GenMW", 0, KyDefaultWidth, 2},
                       {"QVAutoplot"},
                       {"CTGViol"},
                       {"CTGViolMaxLine", 0, KyDefaultWidth, 1},
                       {"CTGViolMinVolt", 0, KyDefaultWidth, 3},
                       {"CTGViolMaxVolt", 0, KyDefaultWidth, 3}},
                      d);
  SetDVDQColumns(layout, true);
  KyAddDefaultColumns(layout, {{"CTGViolMaxInterface", 0, KyDefaultWidth, 1}}, d);
}

// Replaces the layout's columns by just two. The records are only marked as changed here; they are
// read again at the next refresh.
void TKyCTGStringGrid::SetMinimalLayout(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  KyAddDefaultColumns(layout, {{"CTGSkip", 0, 50}, {"CTGLabel", 0, 350}}, defaultColumnWidth_, true);
  ApplyLayout(true);
  MarkRecordsChanged();
}

// Brings the sensitivity columns in line with the reporting option. Existing ones are removed
// first, so calling this repeatedly never doubles them, and with add false it only removes. A
// field name the field table does not know leaves the layout untouched.
void TKyCTGStringGrid::SetDVDQColumns(TKyStringGridCust& layout, bool add) {
  const std::optional<std::uint16_t> field = FindFieldTypeByVariableName("CTGViolMaxdVdQ");
  if (!field) return;
  // Runs from the last column to the first because a deletion moves the later columns down. With
  // matches at 4 and 5, a forward loop would delete 4, find the second match now at 4 and step
  // past it to 5.
  for (int k = layout.ColumnCount() - 1; k >= 0; --k)
    if (layout.GetColumnFieldType(k) == *field) layout.DeleteColumn(k);
  // The same field is shown twice, once for location 0 and once for location 1, and only while the
  // option for this reporting is on.
  if (add && TCTGOptions::getCTG_BCVoltSensReporting())
    for (int location : {0, 1}) KyAddLayoutColumn(layout, "CTGViolMaxdVdQ", location, 75, 3);
}

// The base class reads the rows first; only then does the current row stand for a record that is
// up to date, and the linked grids can follow it. Callers of RefreshData therefore need no extra
// FollowCurrentRow unless they move the current cell afterwards.
void TKyCTGStringGrid::RefreshData() {
  TKyStringGridPS::RefreshData();
  FollowCurrentRow();
}

// Null when the current row holds no contingency, for example in an empty grid; callers have to
// test for it.
TCtgRec* TKyCTGStringGrid::CurrentContingency() const { return dynamic_cast<TCtgRec*>(GetRecord(CurrentRow())); }

// Makes current the row of a contingency or, for any other object, the first row whose contingency
// acts on that object. Rows are searched from the top, so asking again for the same object finds
// the same contingency and not the next one. Contingencies hidden by the filter are not found.
bool TKyCTGStringGrid::LocateObject(const TKyObject* object) {
  if (!object) return false;
  // The rows must match the list before they are searched, or a contingency just added would be
  // missed.
  if (RecordsChanged()) RefreshData();
  for (int row = 1; row <= RecordCount(); ++row) {
    const auto* r = dynamic_cast<const TCtgRec*>(GetRecord(row));
    if (!r) continue;
    // A contingency is matched only by identity; the search through the actions is kept for
    // objects of other classes.
    if (r == object || (!dynamic_cast<const TCtgRec*>(object) && r->Actions().ContainsObject(object))) {
      // Records begin at row 1 and column 0 is avoided, so a grid with no column chosen yet gets
      // column 1.
      SetCurrentCell(std::max(CurrentCol(), 1), row);
      FollowCurrentRow();
      return true;
    }
  }
  return false;
}

// Shows the current contingency's definition and violations in the linked grids. Without a current
// contingency both are given null, which keeps them from holding on to a record that has been
// deleted.
void TKyCTGStringGrid::FollowCurrentRow() {
  TCtgRec* current = CurrentContingency();
  // A contingency a worker of the running run holds is not shown until it is done.
  if (current && current->HeldForWorker()) current = nullptr;
  if (definitions_) definitions_->ShowContainer(current);
  if (violations_) {
    violations_->SetContingency(current);
    // Both pointers lead into the contingency itself, not to copies. After a contingency is
    // deleted or its violations are made again, this must run again before the violation grid is
    // used.
    violations_->SetViolations(current ? current->ViolationChain.Head() : nullptr,
                               current ? &current->NewInComparison : nullptr);
    violations_->RefreshData();
  }
}

// Adds the items with their actions once; whether each is visible and enabled is decided later by
// UpdateExtraMenuItems. The actions capture the grid itself, so they must not be called after it
// is gone.
void TKyCTGStringGrid::AddLocalMenuItems() {
  TKyStringGridPS::AddLocalMenuItems();
  TKyMenuItem* find = AddLocalMenuItem(std::string(kFindContaining), GetPmiText(kCTGListGridSection, kFindContaining), nullptr);
  const std::pair<std::string_view, const TKyObjectClass*> kinds[] = {
      {"KYS_PMI_LineorTransformer", &TTRLine::StaticClass()},
      {"KYS_PMI_Generator", &TGen::StaticClass()},
      {"KYS_PMI_Load", &TBusLoad::StaticClass()},
      {"KYS_PMI_Shunt", &TSwitchedSHunt::StaticClass()}};
  // The class pointer is captured by an initializer because a structured binding cannot be
  // captured by its plain name in every language version. It points to a static class object and
  // so outlives the loop.
  for (const auto& [key, cls] : kinds)
    find->Add(std::string(key), GetPmiText(kCTGListGridSection, key), [this, cls = cls] { FindContingencyContaining(*cls); });
  TKyMenuItem* special =
      AddLocalMenuItem("KYS_PMI_InsertSpecial", GetPmiText(kCTGListGridSection, "KYS_PMI_InsertSpecial"), nullptr);
  special->Add(std::string(kQuickInsert), GetPmiText(kCTGListGridSection, kQuickInsert), [this] { QuickInsert(); });
  special->Add(std::string(kAutoInsert), GetPmiText(kCTGListGridSection, kAutoInsert), [this] {
    TPowerSystem* ps = GetPowerSystem();
    if (!ps) return;
    // The window that owns the grid does the insertion when there is one; the general hook serves
    // only grids standing alone.
    if (owner_) {
      owner_->AutoInsert();
    } else if (KyCTGGridHooks().AutoInsert) {
      KyCTGGridHooks().AutoInsert(*ps);
    }
    MarkRecordsChanged();
    RefreshData();
  });
  special->Add(std::string(kMerge), GetPmiText(kCTGListGridSection, kMerge), [this] { MergeSelected(); });
  special->Add(std::string(kClone), GetPmiText(kCTGListGridSection, kClone), [this] {
    TPowerSystem* ps = GetPowerSystem();
    if (!ps) return;
    // The selection is taken before any copy is made, so the new contingencies are not themselves
    // copied.
    std::vector<TKyObject*> selected = SelectedRecordsWithinRows();
    TCtgRec* last = nullptr;
    for (TKyObject* o : selected)
      if (auto* r = dynamic_cast<TCtgRec*>(o)) last = CopyContingency(*ps, *r);
    MarkRecordsChanged();
    RefreshData();
    // The editor opens only when a single contingency was selected, so it is clear which copy is
    // meant: last is then the only one. With three selected, three are copied and no editor
    // appears. The rows are read a second time because the editor may have changed the copy.
    if (selected.size() == 1 && last && KyCTGGridHooks().EditContingency) {
      KyCTGGridHooks().EditContingency(*ps, last);
      MarkRecordsChanged();
      RefreshData();
    }
    AfterListChange();
  });
  // No file name is given here, which makes JoinWithFile ask for one.
  special->Add(std::string(kJoin), GetPmiText(kCTGListGridSection, kJoin), [this] { JoinWithFile(std::nullopt); });
  // The two save items each keep their own copy of this small function, since the local one ends
  // with AddLocalMenuItems. It hands the save to the owning window if there is one, else runs
  // SaveWithRelated.
  const auto save = [this](bool onlySelected) {
    if (owner_) {
      owner_->SaveContingencies(onlySelected);
      return;
    }
    std::string error;
    // False with an empty reason means the user cancelled, and nothing is shown then.
    if (!SaveWithRelated(std::nullopt, onlySelected, error) && !error.empty()) KyShowMessageOK(UTF8ToWide(error));
  };
  RecordsMenu()->AddSeparator();
  AddLocalMenuItem(std::string(kSaveRelated), GetPmiText(kCTGListGridSection, kSaveRelated), [save] { save(false); });
  AddLocalMenuItem(std::string(kSaveRelatedSelected), GetPmiText(kCTGListGridSection, kSaveRelatedSelected),
                   [save] { save(true); });
  AddLocalMenuItem(std::string(kCTGListGridRelink), GetPmiText(kCTGListGridSection, kCTGListGridRelink), [this] {
    if (TPowerSystem* ps = GetPowerSystem()) ps->CTGSet().RelinkUnlinkedActions(nullptr);
    MarkRecordsChanged();
    RefreshData();
  });
  // The analysis window's commands.
  LocalMenu().AddSeparator();
  AddLocalMenuTopItem(std::string(kSolve), GetPmiText(kCTGListGridSection, kSolve), [this] { SolveCurrent(false); });
  AddLocalMenuTopItem(std::string(kSolveReference), GetPmiText(kCTGListGridSection, kSolveReference),
                      [this] { SolveCurrent(true); });
  AddLocalMenuTopItem(std::string(kApply), GetPmiText(kCTGListGridSection, kApply), [this] { ApplyCurrent(); });
  AddLocalMenuTopItem(std::string(kWhatOccurred), GetPmiText(kCTGListGridSection, kWhatOccurred), [this] { ShowWhatOccurred(); });
  LocalMenu().AddSeparator();
  AddLocalMenuTopItem(std::string(kRun), GetPmiText(kCTGListGridSection, kRun), [this] { RunAll(); });
  AddLocalMenuTopItem(std::string(kFilterResults), GetPmiText(kCTGListGridSection, kFilterResults), [this] { FilterResults(); });
  AddLocalMenuTopItem(std::string(kCompare), GetPmiText(kCTGListGridSection, kCompare), [this] {
    if (owner_) owner_->CompareLists();
  });
}

// Sets the state of the items from the case, the rows and the owner. Items that work through the
// owning window are hidden in a grid without one, while the relink item is shown only when some
// action is unlinked.
void TKyCTGStringGrid::UpdateExtraMenuItems() {
  TKyStringGridPS::UpdateExtraMenuItems();
  TPowerSystem* ps = GetPowerSystem();
  const bool rows = RecordCount() > 0;
  const bool form = owner_ != nullptr;
  const bool any = ps && ps->CTGSet().HasContingencies();
  // Only state 1 counts as running here. In a paused run, state 2, the solve, apply, run and
  // filter items stay enabled, although WarnWhileRunning refuses inserting and deleting in both
  // states.
  const bool running = ps && ps->CTGSet().GetRunState() == 1;
  bool unskipped = false;
  bool unlinked = false;
  // The whole list is looked at, not just the shown rows, so a contingency hidden by the filter
  // also counts for the join and relink items.
  if (ps)
    for (const auto& r : ps->CTGSet().Records()) {
      unskipped = unskipped || !r->GetSkip();
      unlinked = unlinked || r->HasUnlinkedActions();
    }
  const bool pairs = SelectedRecordsWithinRows().size() > 1;
  // An item that is not in the menu is passed over, so a menu without some of the items does no
  // harm here.
  const auto set = [this](std::string_view key, bool visible, bool enabled) {
    if (TKyMenuItem* item = MenuItem(key)) {
      item->Visible = visible;
      item->Enabled = enabled;
    }
  };
  set(kClone, true, rows);
  set(kFindContaining, true, rows);
  set(kSaveRelated, true, rows);
  set(kSaveRelatedSelected, true, rows);
  set(kAutoInsert, true, true);
  set(kSolve, form, rows && !running);
  set(kSolveReference, form, rows && !running);
  set(kApply, form, rows && !running);
  set(kWhatOccurred, form, rows);
  set(kRun, form, any && !running);
  set(kFilterResults, form, any && !running);
  set(kCompare, form, true);
  set(kMerge, form, form && pairs);
  set(kJoin, form, form && unskipped);
  set(kCTGListGridRelink, unlinked, true);
}

// Tells whether changes to the list must wait, and shows the user the reason: state 1 is a run in
// progress and state 2 a paused one. Any other state, and a grid without a case, gives false
// without a message.
bool TKyCTGStringGrid::WarnWhileRunning() const {
  TPowerSystem* ps = GetPowerSystem();
  const std::uint8_t state = ps ? ps->CTGSet().GetRunState() : 0;
  if (state == 1)
    KyShowMessageOK(Pieces("KYS_Msg_Youarecurrentlyrunningthecontingencyanalysisyoumus"));
  else if (state == 2)
    KyShowMessageOK(Pieces("KYS_Msg_Youarecurrentlypausedinacontingencyanalysisrunyoum"));
  return state == 1 || state == 2;
}

// Passing null as the contingency asks the editor for a new one, where DoShowDialog passes the
// current one. The rows are read again whatever the editor did, as its outcome is not reported
// here.
void TKyCTGStringGrid::DoInsert() {
  TPowerSystem* ps = GetPowerSystem();
  if (!ps || WarnWhileRunning()) return;
  if (KyCTGGridHooks().EditContingency) KyCTGGridHooks().EditContingency(*ps, nullptr);
  MarkRecordsChanged();
  RefreshData();
  AfterListChange();
}

void TKyCTGStringGrid::AfterDelete() { AfterListChange(); }

// Tells the owning window whether the list still has contingencies. It goes by the whole set, so a
// filter that hides every row does not make the list look empty.
void TKyCTGStringGrid::AfterListChange() {
  TPowerSystem* ps = GetPowerSystem();
  if (owner_ && ps) owner_->ContingenciesChanged(ps->CTGSet().HasContingencies());
}

void TKyCTGStringGrid::DoShowDialog() {
  TPowerSystem* ps = GetPowerSystem();
  TCtgRec* current = CurrentContingency();
  if (!ps || !current || !KyCTGGridHooks().EditContingency) return;
  KyCTGGridHooks().EditContingency(*ps, current);
  MarkRecordsChanged();
  RefreshData();
}

// Deleting is refused during a running or paused run, after the message explaining why.
bool TKyCTGStringGrid::ConfirmDelete() { return !WarnWhileRunning(); }

bool TKyCTGStringGrid::DeleteRecord(TKyObject* record) {
  TPowerSystem* ps = GetPowerSystem();
  auto* r = dynamic_cast<TCtgRec*>(record);
  return ps && r && DeleteContingency(*ps, r);
}

// Deletes the contingencies of the whole set, including those a filter hides. False means that
// nothing was deleted, because of a run or because the user did not agree; an empty list counts as
// done.
bool TKyCTGStringGrid::DeleteAllRecords() {
  TPowerSystem* ps = GetPowerSystem();
  if (!ps) return true;
  // This comes before the run check, so an empty list gives neither a warning nor a question.
  if (!ps->CTGSet().HasContingencies()) return true;
  if (WarnWhileRunning()) return false;
  const std::u16string text = GetMsgText(kCTGListGridSection, "KYS_Msg_Areyousureyouwanttodeleteallcontingencyrecords:1") +
                              UTF8ToWide(std::to_string(RecordCount())) +
                              GetMsgText(kCTGListGridSection, "KYS_Msg_Areyousureyouwanttodeleteallcontingencyrecords:2");
  // No is the preset answer, so only an explicit Yes goes on to delete.
  if (KyMessageDlg(text, KyDlgConfirmation, KyBtnYes | KyBtnNo, 0, KyResultNo, false) != KyResultYes)
    return false;
  while (ps->CTGSet().HasContingencies()) DeleteContingency(*ps, ps->CTGSet().Get(0));
  ps->SetModified(true);
  MarkRecordsChanged();
  RefreshData();
  AfterListChange();
  return true;
}

// Makes a contingency from one action the user enters. The record is created first under a passing
// name, since the final name depends on the action and that is known only after the dialog. True
// when the action was added.
bool TKyCTGStringGrid::QuickInsert() {
  TPowerSystem* ps = GetPowerSystem();
  if (!ps || !KyCTGGridHooks().EditAction) return false;
  // The new contingency goes behind the current one, or behind the last when no row is current.
  const TCtgRec* after = CurrentContingency();
  if (!after) after = LastContingency(*ps);
  bool existed = false;
  TCtgRec* record = FindOrCreateContingency("AutoName", *ps, after, existed);
  std::unique_ptr<TCTGElement> action = TCTGElement::New(TCTGElementClassKind::Contingency, ps);
  // The dialog starts with opening a branch; the user may choose something else, and the name is
  // made from what was finally entered.
  action->ObjectKind = ctg_kind::Branch;
  action->Action = ctg_action::Open;
  bool deleted = false;
  bool added = false;
  if (KyCTGGridHooks().EditAction(*ps, *action, false, false, deleted) == KyResultOK) {
    if (!record->Actions().AddUnique(std::move(action))) {
      KyShowMessageOK(GetMsgText(kCTGListGridSection, "KYS_Msg_ThisactionhasalreadybeenincludedinthecontingencyNo"));
    } else {
      added = true;
      // The action was moved into the record above, so it is read back from there. Only a record
      // with this single action is named after it; FreeName gets the record too, so that its own
      // name does not stand in the way.
      if (record->Actions().Count() == 1)
        record->SetName(FreeName(*ps, SingleActionName(*record->Actions().Items(0)), record));
    }
    ps->SetModified(true);
  } else {
    DeleteContingency(*ps, record);
  }
  MarkRecordsChanged();
  RefreshData();
  if (added) {
    const int row = FindRecordRow(record);
    if (row >= 1 && row < RecordCount()) SetCurrentCell(std::max(CurrentCol(), 1), row + 1);
    FollowCurrentRow();
    AfterListChange();
  }
  return added;
}

bool TKyCTGStringGrid::AskSaveViolations() {
  // Cleared before asking, so that the option ends up set only by the second button. The first
  // button saves the violations this once and leaves the question for next time.
  TCTGOptions::setCTG_AlwaysSaveResults(false);
  TKyThreeOptionRequest request;
  request.Caption = u"Save violations, too?";
  request.Message = u"Do you want to save the violations with the contingency definitions?  Choose \"Yes, always\" "
                    u"if you don''t want to see this question again.";
  request.ButtonCaptions[0] = u"Yes";
  request.ButtonCaptions[1] = u"Yes, always";
  request.ButtonCaptions[2] = u"No";
  const std::optional<int> answer = KyThreeOptionDlg(request);
  if (!answer) return true;
  // Answers are button indexes from 0: 1 is "Yes, always" and 2 is "No".
  if (*answer == 1) TCTGOptions::setCTG_AlwaysSaveResults(true);
  return *answer != 2;
}

// Saves in four steps: find out which related data the list needs, let the user choose among it,
// settle the file name, then collect the contingencies and write them. False with an empty
// ErrorText means that the user cancelled or there is no case; a failed write leaves a reason.
bool TKyCTGStringGrid::SaveWithRelated(const std::optional<std::string>& fileName, bool onlySelected,
                                       std::string& errorText) {
  errorText.clear();
  TPowerSystem* ps = GetPowerSystem();
  if (!ps) return false;
  TCTGSet& set = ps->CTGSet();
  TCTGSaveRelatedChoices choices;
  choices.ResultsShown = set.HasResults();
  // The results are preset only when they are always to be saved; otherwise the user has to tick
  // them in the dialog.
  choices.Results = choices.ResultsShown && TCTGOptions::getCTG_AlwaysSaveResults();
  // What the dialog offers is judged from the whole list, even when only the selected rows are
  // going to be saved.
  for (const auto& r : set.Records()) {
    choices.InjectionGroupsShown = choices.InjectionGroupsShown || r->NeedsInjectionGroupDefinitions();
    choices.InterfacesShown = choices.InterfacesShown || r->ContainsInterfaceAction();
    choices.UnlinkedShown = choices.UnlinkedShown || r->HasUnlinkedActions();
  }
  // Data the actions depend on is preset as soon as it is needed, so that the file can stand by
  // itself unless the user decides otherwise.
  choices.InjectionGroups = choices.InjectionGroupsShown;
  choices.Interfaces = choices.InterfacesShown;
  choices.Unlinked = choices.UnlinkedShown && GetSaveUnlinkedActions();
  choices.KeyIdentifier = KeyIdentifierChoice.load();
  // Without a dialog hook the preset choices stand and the save goes on. Leaving the dialog
  // returns before any lasting choice is stored.
  if (KyCTGGridHooks().SaveRelatedDialog && !KyCTGGridHooks().SaveRelatedDialog(choices)) return false;
  // The key choice answered holds for the next saves too.
  KeyIdentifierChoice.store(std::clamp(choices.KeyIdentifier, 0, 2));

  std::string file;
  // A given name skips the file dialog, but not the dialog of choices above.
  if (fileName) {
    file = *fileName;
  } else {
    std::optional<std::string> chosen;
    // The hook takes precedence; the general file dialog is used only when no hook is set. A
    // cancelled hook does not lead on to the general dialog.
    if (KyCTGGridHooks().ChooseSaveFile) {
      chosen = KyCTGGridHooks().ChooseSaveFile(*ps);
    } else if (std::string name; FileClass::BrowseForFile(false, "aux", name, "Save Contingencies", kAuxFilter)) {
      chosen = name;
    }
    if (!chosen || chosen->empty()) return false;
    file = *chosen;
  }

  std::vector<TCtgRec*> records;
  // With only the selected rows asked for, the question about the filter is left out and hidden
  // contingencies are not written.
  if (onlySelected) {
    for (TKyObject* o : SelectedRecordsWithinRows())
      if (auto* r = dynamic_cast<TCtgRec*>(o)) records.push_back(r);
  } else {
    for (int row = 1; row <= RecordCount(); ++row)
      if (auto* r = dynamic_cast<TCtgRec*>(GetRecord(row))) records.push_back(r);
    // Rows hidden by a filter would be left out unnoticed, so the user is asked about them. With
    // 10 contingencies of which the filter shows 3, No writes the 3 and Yes writes all 10, the
    // shown ones first and the others after them in list order. The search keeps the shown ones
    // from being added twice.
    const bool filtered = GetFilter() != nullptr || (UsesAreaZoneFilter() && PrefilterActive());
    if (filtered && KyMessageDlg(Pieces("KYS_Msg_Thelistofcontingencyrecordsispresentlyadvancedfilt"),
                                 KyDlgConfirmation, KyBtnYes | KyBtnNo, 0, KyResultNo, false) == KyResultYes)
      for (const auto& r : set.Records())
        if (std::find(records.begin(), records.end(), r.get()) == records.end()) records.push_back(r.get());
  }

  TCTGAuxWriteChoices write;
  write.Options = choices.ContingencyOptions || choices.LimitMonitoring;
  write.Results = choices.Results;
  write.SolutionOptions = choices.SolutionOptions;
  // The writer gets a pointer to the local vector, which must stay alive and unchanged until the
  // write is finished.
  write.Records = &records;
  write.KeyIdentifier = KeyIdentifierChoice.load();
  write.ActionsAsRows = choices.ActionsAsRows;
  // This setting is shared beyond this call, so it is set only after the last point where the user
  // can cancel; an early return past here would leave it on for later saves.
  SetSaveUnlinkedActions(choices.Unlinked);
  // A failure while writing is reported and leaves the file as it was.
  bool written = false;
  try {
    written = WriteContingencyAuxFile(*ps, file, write, errorText);
  } catch (const std::exception& e) {
    errorText = e.what();
    written = false;
  }
  // The unlinked choice holds for one save only.
  SetSaveUnlinkedActions(false);
  // A failure without a reason of its own gets a general one, since callers take an empty text for
  // a cancel and would show nothing.
  if (!written && errorText.empty()) errorText = "The contingencies could not be written to " + file + ".";
  return written;
}

// Lets the user choose an object of the class and goes to the first contingency acting on it.
// False when the case has no such objects, the user chose none or no shown contingency contains
// the chosen one.
bool TKyCTGStringGrid::FindContingencyContaining(const TKyObjectClass& cls) {
  TPowerSystem* ps = GetPowerSystem();
  if (!ps) return false;
  const std::optional<std::vector<TKyObject*>> objects = ps->GetObjectList(cls);
  if (!objects || objects->empty()) return false;
  TKyObject* chosen = KyGridFrontEnd().ChooseObject(*objects);
  return chosen && LocateObject(chosen);
}

// Solves the current contingency by itself, on request also setting the reference. It needs the
// owning window and is refused during a run; a paused run does not hold it back.
bool TKyCTGStringGrid::SolveCurrent(bool setAsReference) {
  TPowerSystem* ps = GetPowerSystem();
  TCtgRec* current = CurrentContingency();
  if (!owner_ || !ps || !current || ps->CTGSet().GetRunState() == 1) return false;
  // The window's option controls have to be copied before solving, or the solution would go by the
  // settings from before the user's last changes.
  owner_->CopyOptionControls();
  // The refresh may move the current cell, so its place is noted first and put back afterwards,
  // provided the row still exists.
  const int col = CurrentCol();
  const int row = CurrentRow();
  const bool solved = SolveSingleContingency(*ps, *current, setAsReference, true);
  RefreshData();
  if (row >= 1 && row <= RecordCount()) SetCurrentCell(col, row);
  // The refresh made the linked grids follow whatever row was current then; after the cell is put
  // back they have to follow once more.
  FollowCurrentRow();
  return solved;
}

// Has the same conditions as SolveCurrent and also copies the options first. True tells that the
// contingency was handed over to be applied, not how that went.
bool TKyCTGStringGrid::ApplyCurrent() {
  TPowerSystem* ps = GetPowerSystem();
  TCtgRec* current = CurrentContingency();
  if (!owner_ || !ps || !current || ps->CTGSet().GetRunState() == 1) return false;
  owner_->CopyOptionControls();
  ApplyContingencyWithoutSolving(*ps, *current);
  return true;
}

// Only puts the texts and lines together and shows nothing, so the content can be had without a
// window; ShowWhatOccurred passes it to the hook. The explanation's three pieces are joined
// without anything between them, so their spacing has to be in the texts.
TCTGWhatOccurredView TKyCTGStringGrid::WhatOccurredView(TCtgRec& record) {
  TCTGWhatOccurredView view;
  view.Caption = GetBmcText(kCTGListGridSection, "KYS_BMC_AppliedandSkippedActions");
  view.ButtonCaption = GetBmcText(kCTGListGridSection, "KYS_BMC_OK");
  for (const char* piece : {":1", ":2", ":3"})
    view.Explanation += GetBmcText(kCTGListGridSection, std::string("KYS_BMC_Thefollowingisalistofthecontingencyactionsfor") + piece);
  view.Lines = TWhatOccurredDuringCTGRecList::Of(record).GetTextForm();
  return view;
}

void TKyCTGStringGrid::ShowWhatOccurred() {
  TCtgRec* current = CurrentContingency();
  if (!owner_ || !current || !KyCTGGridHooks().ShowWhatOccurred) return;
  KyCTGGridHooks().ShowWhatOccurred(WhatOccurredView(*current));
}

// Merges the selected contingencies in pairs and answers how many new ones were made. Fewer than
// two selected contingencies make no pair and give 0.
int TKyCTGStringGrid::MergeSelected() {
  TPowerSystem* ps = GetPowerSystem();
  if (!owner_ || !ps) return 0;
  std::vector<TCtgRec*> records;
  for (TKyObject* o : SelectedRecordsWithinRows())
    if (auto* r = dynamic_cast<TCtgRec*>(o)) records.push_back(r);
  if (records.size() < 2) return 0;
  const int made = MergeContingencyPairs(*ps, records);
  // The case counts as changed only when something was made, while the rows are read again in
  // either case.
  if (made > 0) ps->SetModified(true);
  MarkRecordsChanged();
  RefreshData();
  AfterListChange();
  return made;
}

// Combines the list with the contingencies of an auxiliary file, asking for the file when no name
// is given. A negative answer means that nothing was joined: no owning window or case, no file
// chosen, or a failure whose reason is shown.
int TKyCTGStringGrid::JoinWithFile(const std::optional<std::string>& fileName) {
  TPowerSystem* ps = GetPowerSystem();
  if (!owner_ || !ps) return -1;
  std::string file;
  if (fileName) {
    file = *fileName;
  } else if (!FileClass::BrowseForFile(true, "aux", file, "Join Contingencies", kAuxFilter)) {
    return -1;
  }
  // Trimmed before the test, so a name of blanks only counts as no name.
  file = TrimCopy(file);
  if (file.empty()) return -1;
  std::string error;
  const int made = CombineWithAuxFileContingencies(*ps, file, true, error);
  if (made < 0 && !error.empty()) KyShowMessageOK(UTF8ToWide(error));
  if (made > 0) ps->SetModified(true);
  MarkRecordsChanged();
  RefreshData();
  AfterListChange();
  return made;
}

void TKyCTGStringGrid::RunAll() {
  if (!owner_) {
    KyShowMessageOK(GetMsgText(kCTGListGridSection, "KYS_Msg_buginunitlisctgprocedurecontrolfullca"));
    return;
  }
  owner_->RunAll();
}

// Works on the results already there and solves nothing. The refresh at the end also hands the
// current contingency's refiltered violations to the linked grid, which would otherwise keep
// showing the chain from before.
void TKyCTGStringGrid::FilterResults() {
  TPowerSystem* ps = GetPowerSystem();
  if (!ps) return;
  // The refiltered kinds change which violations pair with the comparison list's.
  FilterContingencyResultsByLimitMonitoring(*ps);
  MarkRecordsChanged();
  RefreshData();
}

}  // namespace ky
