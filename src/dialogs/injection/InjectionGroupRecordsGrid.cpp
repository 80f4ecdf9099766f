/*
 * Lists the case's injection groups in a grid and runs the commands of its local menu, including
 * saving and importing groups in the older text format. A command fetches the case, returns at
 * once if there is none, does its work through a free function, a dialog request or a hook, and
 * then refreshes the grid or the displays. Questions and messages of import and auxiliary save go
 * through ThePort, which prefers a port set from outside to the grid's own message sink port.
 * Import checks older-format files before it deletes groups.
 */
#include "dialogs/injection/InjectionGroupRecordsGrid.h"

#include "case/PowerSystem.h"
#include "files/AuxFileLoader.h"
#include "files/AuxGrammar.h"
#include "dialogs/injection/InjectionGroupAutoInsert.h"
#include "foundation/CaptionLookup.h"
#include "foundation/StringClass.h"
#include "grids/CaseGridLayouts.h"
#include "grids/GroupGrids.h"
#include "grids/stringgrid/KyGridFrontEnd.h"
#include "grids/stringgrid/KyGridMenu.h"
#include "grids/stringgrid/KyStringGridCust.h"
#include "grids/OlderTextRecords.h"
#include "network/groups/InjectionGroup.h"
#include "network/groups/PartPoint.h"
#include "ui/LogSink.h"
#include "ui/MessageSink.h"

namespace ky {

namespace {
constexpr const char* kGridUnit = "PartGroupGrid";
constexpr const char* kOldFormatItem = "KYS_PMI_InjectionGroupsinTessarine6or7format";
constexpr const char* kSaveFilter =
    "Text File (*.txt)|*.txt|Auxiliary Files (*.aux)|*.aux|Injection groups (*.igr)|*.igr|All Files (*.*)|*.*";
constexpr const char* kImportFilter =
    "Text File (*.txt)|*.txt|Auxiliary Files (*.aux)|*.aux|Injection group data (*.igr)|*.igr|All Files (*.*)|*.*";
}  // namespace

bool HasUnlinkedPartPoints(const TPowerSystem& ps) {
  for (const auto& group : ps.InjectionGroups())
    if (group->HasUnlinkedPoints()) return true;
  return false;
}

// The setting is written in either case: without unlinked points no question is asked and it
// becomes false. SaveAsAuxFile clears it after the save, so an answer holds for one save only.
void AskSaveUnlinkedPartPoints(const TPowerSystem& ps, IObjectDialogPort& port) {
  SetSaveUnlinkedPartPointsInAux(
      HasUnlinkedPartPoints(ps) &&
      port.Confirm(GetMsgText(kGridUnit, "KYS_Msg_WouldyouliketosaveunlinkedelementsinInjectionGroup")));
}

bool AskDeleteGroupsBeforeImport(const TPowerSystem& ps, IObjectDialogPort& port) {
  const int count = ps.InjectionGroupCount();
  // With no groups there is nothing to delete, so no question appears and the import goes on as if
  // the answer were No.
  if (count == 0) return false;
  return port.Confirm(GetMsgText(kGridUnit, "KYS_Msg_DeleteexistingInjectionGroups:1") +
                      UTF8ToWide(std::to_string(count)) + GetMsgText(kGridUnit, "KYS_Msg_DeleteexistingInjectionGroups:2"));
}

int SaveInjectionGroupsOldFormat(const TPowerSystem& ps, const std::string& fileName, bool busesByName) {
  std::string error;
  const int written = SaveOlderTextRecords(fileName, ps, busesByName, KyOlderTextInjectionGroups, ".igr",
                                           KyAskOverwriteYesNo, kGridUnit, error);
  // A negative count means failure, and its message is shown here; the caller still gets the
  // number but need not report it again.
  if (written < 0) KyMessageDlg(UTF8ToWide(error), KyDlgError, KyBtnOK, 0, KyResultOK, false);
  return written;
}

// The order is check, question, second check, deletion, load. The checks come before the deletion
// because a failed load does not bring the deleted groups back. False means that the file was
// refused or could not be loaded, and the port has then shown the error.
bool ImportInjectionGroupsFromFile(TPowerSystem& ps, const std::string& fileName, IObjectDialogPort& port) {
  // An older-format file that would be refused is refused before the question, so that no
  // group is deleted for it.
  std::string error;
  TAuxFileLineSource source;
  if (!source.Open(fileName, error)) {
    port.ShowMessage(UTF8ToWide(error));
    return false;
  }
  // Auxiliary files skip both checks and go straight to the question.
  const bool olderText = !IsAuxFileText(source);
  if (olderText && CheckOlderTextRecords(fileName, ps, KyOlderTextInjectionGroups, error) < 0) {
    port.ShowMessage(UTF8ToWide(error));
    return false;
  }
  const bool deleteFirst = AskDeleteGroupsBeforeImport(ps, port);
  // A group point naming a group the case has but the file lacks reads only while that group
  // stays: checked again without the case's groups before any is deleted.
  if (deleteFirst && olderText && CheckOlderTextRecords(fileName, ps, KyOlderTextInjectionGroups, error, true) < 0) {
    port.ShowMessage(UTF8ToWide(error));
    return false;
  }
  if (deleteFirst) {
    DeleteAllInjectionGroups(ps);
    // Requested before the load, so that displays learn of the deletion even if the load then
    // fails.
    RequestRefreshAllDisplays();
  }
  TKyGenericDataModel* model = &ps;
  if (LoadAuxFile(fileName, model, KyOlderTextInjectionGroups, GetKyLogSink(), error)) return true;
  port.ShowMessage(UTF8ToWide(error));
  return false;
}

// The object is built at the first call, so a hook can be set during start-up whatever the order
// in which other static objects are built. The commands test a hook before calling it, and an
// unset one makes the command do nothing.
TKyInjectionGroupGridHooks& KyInjectionGroupGridHooks() {
  static TKyInjectionGroupGridHooks hooks;
  return hooks;
}

TKyParticipationGroupGrid::TKyParticipationGroupGrid(TPowerSystem* ps, int columnWidth, TKyStringGridCust* layout,
                                                     void* onelineForm)
    : TKyElementStringGrid(columnWidth, layout, &TInjectionGroup::StaticClass(), ps, onelineForm) {
  HelpContext = 904;
}

// The list points to the case's own groups, so it must not outlive them. Without a case it is
// empty.
std::vector<TKyObject*> TKyParticipationGroupGrid::Candidates() const {
  std::vector<TKyObject*> list;
  if (const TPowerSystem* ps = GetPowerSystem())
    for (const auto& group : ps->InjectionGroups())
      if (IsListedGroup(*group)) list.push_back(group.get());
  return list;
}

bool TKyParticipationGroupGrid::IsListedGroup(const TKyObject& object) const {
  return dynamic_cast<const TInjectionGroup*>(&object) != nullptr;
}

void TKyParticipationGroupGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  // InjGrpPctLoadPF stands here twice, and the 1 tells the second column from the first.
  KyAddDefaultColumns(layout,
                      {{"InjGrpName"}, {"InjGrpNumGens"}, {"InjGrpPctGenPF"}, {"InjGrpNumLoads"}, {"InjGrpPctLoadPF"},
                       {"InjGrpPctLoadPF", 1}, {"InjGrpNumSShunts"}, {"InjGrpPctSShuntPF"}, {"InjGrpTotalMW"},
                       {"InjGrpTotalMVR"}},
                      defaultColumnWidth_, true);
}

// The three items are shown after the base has set its options, so that the base cannot undo the
// choice.
void TKyParticipationGroupGrid::SetLocalMenuOptions() {
  TKyElementStringGrid::SetLocalMenuOptions();
  ShowLocalMenuItems({"KYS_PMI_Insert", "KYS_PMI_Delete", "KYS_PMI_Paste"}, true);
}

// The older format gets an entry under both Save As and Load. The endings :save and :load keep
// their keys apart although the caption is the same, and an entry is left out when its parent menu
// is not found.
void TKyParticipationGroupGrid::AddLocalMenuItems() {
  TKyElementStringGrid::AddLocalMenuItems();
  AddLocalMenuItem("AutoInsertInjectionGroups", u"Auto Insert Injection Groups...", [this] { AutoInsertGroupsCommand(); });
  AddLocalMenuItem("Maintenance", u"Maintenance...", [this] { MaintenanceCommand(); });
  AddLocalMenuItem("RelinkUnlinkedElements", u"Relink Unlinked Elements", [this] { RelinkUnlinkedCommand(); });
  const std::u16string caption = GetPmiText("partgroupgrid", kOldFormatItem);
  if (TKyMenuItem* saveAs = LocalMenu().Find("KYS_PMI_SaveAs"))
    saveAs->Add(std::string(kOldFormatItem) + ":save", caption, [this] { SaveOldFormatCommand(); });
  if (TKyMenuItem* load = LocalMenu().Find("KYS_PMI_Load"))
    load->Add(std::string(kOldFormatItem) + ":load", caption, [this] { ImportGroupsFromFile(); });
}

bool TKyParticipationGroupGrid::PrepareLocalMenu() {
  const bool shown = TKyElementStringGrid::PrepareLocalMenu();
  if (TKyMenuItem* relink = MenuItem("RelinkUnlinkedElements")) {
    const TPowerSystem* ps = GetPowerSystem();
    // Decided anew each time the menu is prepared, since relinking, an import or an edit can
    // change whether unlinked points exist.
    relink->Visible = ps && HasUnlinkedPartPoints(*ps);
  }
  return shown;
}

IObjectDialogPort& TKyParticipationGroupGrid::ThePort() { return Port ? *Port : sinkPort_; }

// The request names no Record, which is what sets it apart from DoShowDialog, where the current
// row's group goes along.
void TKyParticipationGroupGrid::DoInsert() {
  TPowerSystem* ps = GetPowerSystem();
  if (!ps) return;
  TKyCaseDialogRequest request;
  request.Dialog = std::string(case_dialog::InjectionGroups);
  request.Case = ps;
  KyShowCaseDialog(request);
  RefreshDisplay();
}

void TKyParticipationGroupGrid::DoShowDialog() {
  TPowerSystem* ps = GetPowerSystem();
  auto* group = dynamic_cast<TInjectionGroup*>(GetRecord(CurrentRow()));
  // The cast gives null when the current row holds no injection group, and then no dialog opens.
  if (!ps || !group) return;
  TKyCaseDialogRequest request;
  request.Dialog = std::string(case_dialog::InjectionGroups);
  request.Case = ps;
  request.Record = group;
  KyShowCaseDialog(request);
  RefreshData();
}

// The answer travels to the save through a shared setting, so it has to be asked for before the
// base class writes the file. Clearing it afterwards keeps it from reaching a later save that did
// not ask.
void TKyParticipationGroupGrid::SaveAsAuxFile() {
  if (const TPowerSystem* ps = GetPowerSystem()) AskSaveUnlinkedPartPoints(*ps, ThePort());
  TKyElementStringGrid::SaveAsAuxFile();
  SetSaveUnlinkedPartPointsInAux(false);
}

void TKyParticipationGroupGrid::AutoInsertGroupsCommand() {
  TPowerSystem* ps = GetPowerSystem();
  if (!ps || !KyInjectionGroupGridHooks().AutoInsert) return;
  // The hook's answer decides only whether the records are marked as changed; the grid and its
  // display are refreshed either way.
  if (KyInjectionGroupGridHooks().AutoInsert(*ps)) MarkRecordsChanged();
  RefreshData();
  RefreshDisplay();
}

void TKyParticipationGroupGrid::MaintenanceCommand() {
  TPowerSystem* ps = GetPowerSystem();
  if (!ps || !KyInjectionGroupGridHooks().Maintenance) return;
  // The hook gets a null group when the current row holds none, so it has to accept that.
  KyInjectionGroupGridHooks().Maintenance(*ps, dynamic_cast<TInjectionGroup*>(GetRecord(CurrentRow())));
  RefreshDisplay();
}

void TKyParticipationGroupGrid::RelinkUnlinkedCommand() {
  TPowerSystem* ps = GetPowerSystem();
  if (!ps) return;
  ps->RelinkUnlinkedPartPoints(nullptr);
  MarkRecordsChanged();
  RefreshData();
}

void TKyParticipationGroupGrid::SaveOldFormatCommand() {
  const TPowerSystem* ps = GetPowerSystem();
  if (!ps) return;
  const std::optional<TKyGridSaveChoice> choice = KyGridFrontEnd().ChooseGridSaveFile(kSaveFilter, "aux", 2, true);
  // No choice and an empty file name both end the command before anything is written.
  if (!choice || choice->FileName.empty()) return;
  SaveInjectionGroupsOldFormat(*ps, choice->FileName, choice->IdentifyByName);
}

// Marking and refreshing do not depend on the import's result, because groups may already have
// been deleted when a load fails. They also run after a cancelled file choice.
void TKyParticipationGroupGrid::ImportGroupsFromFile() {
  TPowerSystem* ps = GetPowerSystem();
  if (!ps) return;
  if (const std::optional<std::string> file = KyGridFrontEnd().ChooseOpenFile(kImportFilter, "aux");
      file && !file->empty())
    ImportInjectionGroupsFromFile(*ps, *file, ThePort());
  MarkRecordsChanged();
  RequestRefreshAllDisplays();
  RefreshData();
}

void TKyParticipationGroupGrid::BeforeAuxSave() { KyAskBusIdentifierBeforeAuxSave(kGridUnit); }

}  // namespace ky
