/*
 * Lists a case's interfaces, nomogram segment interfaces, tracked limits and nomograms in grids,
 * and carries out the commands of their menus. TKyFGStringGrid does the shared work: SourceRecords
 * walks the interfaces of the case and keeps those IncludeRecord accepts, so a derived grid
 * narrows its rows by replacing that test. Editing goes through dialog requests, where a missing
 * record means a new one, and file work goes to the functions of InterfaceFileCommands. Loading
 * and relinking mark the records changed and then refresh; the order matters, because the mark is
 * what asks for the rows to be collected again.
 */
#include "dialogs/interfaces/InterfaceRecordGrids.h"

#include "dialogs/ObjectDialogKit.h"
#include "dialogs/interfaces/InterfaceFileCommands.h"

#include <algorithm>
#include <optional>
#include <set>

#include "analysis/contingency/CTGListMaintenance.h"
#include "case/CTGSet.h"
#include "case/InterfaceAutoInsert.h"
#include "case/PowerSystem.h"
#include "case/contingency/CTGAction.h"
#include "case/contingency/CTGRecords.h"
#include "case/tools/CaseInformation.h"
#include "grids/AnalysisElementGrids.h"
#include "foundation/CaptionLookup.h"
#include "foundation/StringClass.h"
#include "grids/CaseElementGrids.h"
#include "grids/CaseGridLayouts.h"
#include "grids/GroupGrids.h"
#include "grids/stringgrid/KyGridMenu.h"
#include "grids/stringgrid/KyStringGridCust.h"
#include "network/ElementUnitHelpers.h"
#include "network/branches/TRLine.h"
#include "network/interfaces/Interface.h"
#include "network/interfaces/InterfaceElement.h"
#include "network/interfaces/Nomogram.h"
#include "network/interfaces/NomogramInterface.h"
#include "objects/GridLayoutContainer.h"
#include "ui/MessageSink.h"

namespace ky {

namespace {

constexpr std::string_view kInterfaceRecordGridsUnit = "LisInter";
constexpr const char* kRelink = "KYS_PMI_RelinkUnlinkedElements";
constexpr const char* kRatings = "KYS_PMI_SetLimitsequaltosumofComponentRatings";
constexpr const char* kContingencies = "KYS_PMI_CreateContingenciesfromContingentInterfac";
constexpr const char* kPostFlows = "KYS_PMI_CalculatePostCTGMWflows";
constexpr const char* kReverse = "KYS_PMI_CreateReverseDirectionInterfacesfromSelect";
constexpr const char* kAutoInsert = "KYS_PMI_AutoInsertInterfaces";
constexpr const char* kSendBook = "KYS_PMI_SendNERCBookofFlowgatestoExcel";
constexpr const char* kBookWorkbook = "KYS_PMI_NERCBookofFlowgatesfromExcel";
constexpr const char* kBookCSV = "KYS_PMI_NERCBookOfFlowgatesfromCSV";
constexpr const char* kPROMOD = "KYS_PMI_PROMODdatafile";
constexpr const char* kOlderFormat = "KYS_PMI_InterfacesinTessarine6or7format";
// The older-format items of the Save As and Load menus share one caption.
constexpr const char* kOlderFormatSave = "InterfacesOlderFormat.Save";
// Each item has its own key, so the segment grid can hide both by key, while their caption is
// looked up under kOlderFormat.
constexpr const char* kOlderFormatLoad = "InterfacesOlderFormat.Load";
// The caption of the automatic insertion's options dialog (a case grid dialog request).
constexpr std::string_view kAutoInsertDialog = "Auto Insertion of Interfaces";

bool InterfaceRecordGridsIsSegment(const TInterface& i) { return dynamic_cast<const TNomogramInterface*>(&i) != nullptr; }

bool AnyContingencyElements(const TPowerSystem& ps) {
  for (const auto& i : ps.Interfaces())
    if (i->CountContingencyElements(false) > 0) return true;
  return false;
}

// Drops nulls and repeats and keeps the order of first appearance: A, null, B, A becomes A, B. The
// search is linear in the result, which suits the short branch lists of one interface.
std::vector<TTRLine*> Distinct(const std::vector<TTRLine*>& list) {
  std::vector<TTRLine*> out;
  for (TTRLine* b : list)
    if (b && std::find(out.begin(), out.end(), b) == out.end()) out.push_back(b);
  return out;
}

}  // namespace

// Builds a complete copy first and adds it to the case last, leaving the source as it was. The
// number is one above the largest in use, so with 40 as the largest the new interface gets 41; its
// limits are those of the source.
TInterface* CreateReverseInterface(TPowerSystem& ps, const TInterface& source) {
  auto reverse = std::make_unique<TInterface>(&ps, LargestInterfaceNumber(ps) + 1, source.GetName() + " (Reverse)",
                                              source.Limits());
  for (const auto& e : source.Elements()) {
    TInterfaceElement* copy = reverse->AddElement(e->GetElementType(), e->GetElement(), e->GetOtherGroup(),
                                                  e->GetMeasureFarEnd(), e->GetDirection(), e->GetWeight());
    // Each element is copied with the source's direction and then reversed, so elements that
    // pointed opposite ways still do. AddElement can return null, in which case that element is
    // left out.
    if (copy) copy->ReverseDirection();
  }
  // Ownership passes to the case here; reverse is empty afterwards and only the returned pointer
  // may be used.
  return ps.AddInterface(std::move(reverse));
}

// Makes at most one contingency for each interface with contingent elements and returns how many
// were made. Interfaces without such elements, or whose branch actions an existing contingency
// already has, are passed over.
int CreateContingenciesFromInterfaces(TPowerSystem& ps, int naming) {
  int made = 0;
  for (const auto& i : ps.Interfaces()) {
    if (i->CountContingencyElements(false) == 0) continue;
    std::vector<TTRLine*> open, close;
    i->GetContingencyBranches(open, close);
    // One branch can be named by several elements. Repeats are removed before the lists are
    // compared with existing contingencies and before they become actions, so a branch is opened
    // or closed once.
    open = Distinct(open);
    close = Distinct(close);
    const TCtgRec* same = nullptr;
    // The records are read anew for each interface, so a contingency made earlier in this loop
    // counts too: of two interfaces with the same contingent branches only the first gets one.
    for (const auto& r : ps.CTGSet().Records())
      if (r->HasExactlyBranchActions(open, close)) {
        same = r.get();
        break;
      }
    if (same) {
      // The log names both the interface and the contingency that matches it, so the user can see
      // why none was made.
      AddMessageToLog(WideToUTF8(GetLogText(kInterfaceRecordGridsUnit, "KYS_Log_Interfacehasthesamecontingentinterfaceelementsasin:1")) +
                          i->GetName() +
                          WideToUTF8(GetLogText(kInterfaceRecordGridsUnit, "KYS_Log_Interfacehasthesamecontingentinterfaceelementsasin:2")) +
                          same->GetName() + "].",
                      false);
      AddMessageToLog(WideToUTF8(GetLogText(kInterfaceRecordGridsUnit, "KYS_Log_acontingencyforinterfacewillnotbecreated:1")) +
                          i->GetName() +
                          WideToUTF8(GetLogText(kInterfaceRecordGridsUnit, "KYS_Log_acontingencyforinterfacewillnotbecreated:2")),
                      false);
      continue;
    }
    // With naming 1, interface 12 called East gives "East (12)"; any other value uses "East"
    // alone.
    const std::string base = naming == 1 ? i->GetName() + " (" + std::to_string(i->GetNumber()) + ")" : i->GetName();
    std::string name = base;
    // Looks for a free name by counting up: if "East" is taken it tries "East 1", then "East 2".
    // Without this the call below would find the existing contingency and the actions would be
    // added to that one.
    for (int k = 1; FindContingencyByName(ps, name); ++k) name = base + " " + std::to_string(k);
    bool existed = false;
    TCtgRec* record = FindOrCreateContingencyAtEnd(name, ps, existed);
    if (!record) continue;
    record->AddBranchActions(open, close);
    ++made;
  }
  return made;
}

// ---- The interface grid ----

TKyFGStringGrid::TKyFGStringGrid(TPowerSystem* ps, int columnWidth, TKyStringGridCust* layout,
                                 const TKyObjectClass* recordClass)
    : TKyStringGridPS(columnWidth, layout, recordClass ? recordClass : &TInterface::StaticClass(), ps, nullptr) {
  AllowInsertAlways = true;
  HelpContext = 2056;
}

// Segment interfaces belong to their nomograms and have a grid of their own, so this one leaves
// them out.
bool TKyFGStringGrid::IncludeRecord(const TInterface& interface) const { return !InterfaceRecordGridsIsSegment(interface); }

std::string TKyFGStringGrid::PasteID() const {
  // Taken from the record class, so interfaces and segment interfaces are pasted under different
  // names. RefreshData builds the grid's caption from the same text.
  const TKyObjectClass* cls = GetRecordClass();
  return cls ? cls->objectName() : std::string("Interface");
}

void TKyFGStringGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  // The class objects are compared by address. The segment grid passes its class to the
  // constructor, and this is how the shared method recognizes it: it then puts the name before the
  // number, both with index 1 instead of 0, and adds the flow offset.
  const bool segments = GetRecordClass() == &TNomogramInterface::StaticClass();
  if (segments)
    KyAddDefaultColumns(layout, {{"FGName", 1, 200, 1, 30}, {"IntNum", 1, KyDefaultWidth, 1, 8}}, defaultColumnWidth_,
                        true);
  else
    KyAddDefaultColumns(layout, {{"IntNum", 0, KyDefaultWidth, 1, 8}, {"FGName", 0, 200, 1, 30}}, defaultColumnWidth_,
                        true);
  KyAddDefaultColumns(layout, {{"FGMW", 0, KyDefaultWidth, 1, 8}}, defaultColumnWidth_);
  if (segments) KyAddDefaultColumns(layout, {{"FGFlowOffset", 0, KyDefaultWidth, 1, 8}}, defaultColumnWidth_);
  KyAddDefaultColumns(layout,
                      {{"FGLim", 0, KyDefaultWidth, 1, 8},
                       {"FGPercent", 0, KyDefaultWidth, 2, 8},
                       {"IntMonDir", 0, 100, 1, 8},
                       {"IntMonDir", 1, 90, 1, 8},
                       {"FGLimA", 0, KyDefaultWidth, 1, 8},
                       {"FGLimA", 1, KyDefaultWidth, 1, 8},
                       {"FGLimA", 2, KyDefaultWidth, 1, 8},
                       {"IntHasCTG", 0, KyDefaultWidth, 1, 8},
                       {"FGMWCTG", 0, 100, 1, 8},
                       {"FGMWBase", 0, 100, 1, 8}},
                      defaultColumnWidth_);
}

void TKyFGStringGrid::AddLocalMenuItems() {
  TKyStringGridPS::AddLocalMenuItems();
  // Each key serves twice, as the item's identity in the menu and as the key of its caption. A
  // command added here appears in the derived grids too, unless they hide it.
  const std::pair<const char*, std::function<void()>> items[] = {
      {kRelink, [this] { RelinkUnlinkedElements(); }},
      {kRatings, [this] { SetLimitsFromRatings(); }},
      {kContingencies, [this] { CreateContingencies(); }},
      {kPostFlows, [this] { CalculatePostContingencyFlows(); }},
      {kReverse, [this] { CreateReverseInterfaces(); }},
      {kAutoInsert, [this] { AutoInsertInterfaces(); }}};
  for (const auto& [key, command] : items) AddLocalMenuItem(key, GetPmiText(kInterfaceRecordGridsUnit, key), command);
  TKyMenuItem& menu = LocalMenu();
  // The file commands are added below the submenus of the base class; if a submenu is absent, its
  // items are simply left out.
  if (TKyMenuItem* saveAs = menu.Find("KYS_PMI_SaveAs")) {
    saveAs->AddSeparator();
    saveAs->Add(kOlderFormatSave, GetPmiText(kInterfaceRecordGridsUnit, kOlderFormat),
                [this] { SaveInterfacesOlderFormat(); });
    saveAs->Add(kSendBook, GetPmiText(kInterfaceRecordGridsUnit, kSendBook), [this] { SendNERCBookToWorkbook(); });
  }
  if (TKyMenuItem* load = menu.Find("KYS_PMI_Load")) {
    load->AddSeparator();
    load->Add(kOlderFormatLoad, GetPmiText(kInterfaceRecordGridsUnit, kOlderFormat),
              [this] { LoadInterfacesOlderFormat(); });
    load->Add(kBookWorkbook, GetPmiText(kInterfaceRecordGridsUnit, kBookWorkbook), [this] { LoadNERCBookFromWorkbook(); });
    load->Add(kBookCSV, GetPmiText(kInterfaceRecordGridsUnit, kBookCSV), [this] { LoadNERCBookFromCSV(); });
    load->Add(kPROMOD, GetPmiText(kInterfaceRecordGridsUnit, kPROMOD), [this] { LoadPROMODFile(); });
  }
}

void TKyFGStringGrid::LoadNERCBookFromCSV() {
  TPowerSystem* ps = GetPowerSystem();
  const std::optional<std::string> file =
      KyGridFrontEnd().ChooseOpenFile("NERC Flowgate Definition CSV Text File|*.csv", "csv");
  // No file means the user cancelled the dialog.
  if (!ps || !file) return;
  TMessageSinkDialogPort port;
  LoadNERCBook(*ps, *file, port);
  // Reloads whatever LoadNERCBook returned, since interfaces may have been deleted before a read
  // that failed.
  MarkRecordsChanged();
  RefreshData();
}

void TKyFGStringGrid::LoadNERCBookFromWorkbook() {
  TPowerSystem* ps = GetPowerSystem();
  const std::optional<std::string> file =
      KyGridFrontEnd().ChooseOpenFile("NERC Flowgate Definition Workbook|*.xlsx|All Files (*.*)|*.*", "xlsx");
  if (!ps || !file) return;
  TMessageSinkDialogPort port;
  // The extension decides how the book is read, not the menu item: a .csv file picked here through
  // All Files is read as CSV.
  LoadNERCBook(*ps, *file, port);
  MarkRecordsChanged();
  RefreshData();
}

void TKyFGStringGrid::SendNERCBookToWorkbook() {
  TPowerSystem* ps = GetPowerSystem();
  const std::optional<std::string> file =
      KyGridFrontEnd().ChooseSaveFile("NERC Flowgate Definition Workbook|*.xlsx", "xlsx");
  if (!ps || !file) return;
  TMessageSinkDialogPort port;
  // Writing does not change the case, so there is no reload.
  SendNERCBook(*ps, *file, port);
}

void TKyFGStringGrid::LoadPROMODFile() {
  TPowerSystem* ps = GetPowerSystem();
  const std::optional<std::string> file =
      KyGridFrontEnd().ChooseOpenFile("Text File (*.txt)|*.txt|All Files (*.*)|*.*", "");
  if (ps && file) {
    TMessageSinkDialogPort port;
    LoadPROMODInterfaces(*ps, *file, port);
  }
  // Runs after a cancelled dialog as well, where it merely collects the same rows again.
  MarkRecordsChanged();
  RefreshData();
}

void TKyFGStringGrid::LoadInterfacesOlderFormat() {
  TPowerSystem* ps = GetPowerSystem();
  const std::optional<std::string> file = KyGridFrontEnd().ChooseOpenFile(KyInterfaceRecordFilter, "aux");
  if (ps && file) {
    TMessageSinkDialogPort port;
    // The ky:: is needed: inside the class the plain name finds this member function, which takes
    // no arguments, and the call would not compile.
    ky::LoadInterfacesOlderFormat(*ps, *file, port);
  }
  MarkRecordsChanged();
  RefreshData();
}

void TKyFGStringGrid::SaveInterfacesOlderFormat() {
  TPowerSystem* ps = GetPowerSystem();
  // The 2 preselects the second entry of the filter, the auxiliary files. The answer holds both
  // the file name and whether buses, areas and zones are written by name.
  const std::optional<TKyGridSaveChoice> choice = KyGridFrontEnd().ChooseGridSaveFile(KyInterfaceRecordFilter, "aux", 2, true);
  if (!ps || !choice) return;
  TMessageSinkDialogPort port;
  ky::SaveInterfacesOlderFormat(*ps, choice->FileName, choice->IdentifyByName, port);
}

void TKyFGStringGrid::SetLocalMenuOptions() {
  TKyStringGridPS::SetLocalMenuOptions();
  ShowLocalMenuItems({"KYS_PMI_Insert", "KYS_PMI_Delete", "KYS_PMI_Paste", kAutoInsert, kRatings}, true);
}

bool TKyFGStringGrid::PrepareLocalMenu() {
  const bool show = TKyStringGridPS::PrepareLocalMenu();
  TPowerSystem* ps = GetPowerSystem();
  // Looks at the whole case and not at the rows shown, because both commands below work on the
  // whole case. Their items are greyed, not hidden, when no interface has contingent elements.
  const bool contingent = ps && AnyContingencyElements(*ps);
  for (const char* key : {kPostFlows, kContingencies})
    if (TKyMenuItem* item = MenuItem(key)) item->Enabled = contingent;
  if (!contingent)
    if (TKyMenuItem* relink = MenuItem(kRelink)) relink->Visible = ps && ps->HasUnlinkedInterfaceElements();
  return show;
}

// Gives pointers to interfaces the case owns, in the order of the case. They become invalid when
// an interface is deleted, so the rows must then be collected again.
std::vector<TKyObject*> TKyFGStringGrid::SourceRecords() {
  std::vector<TKyObject*> records;
  if (TPowerSystem* ps = GetPowerSystem())
    for (const auto& i : ps->Interfaces())
      if (IncludeRecord(*i)) records.push_back(i.get());
  return records;
}

void TKyFGStringGrid::RefreshData() {
  // The caption is set before the base refresh, so the grid is refreshed with the current text.
  if (TPowerSystem* ps = GetPowerSystem())
    gridText_ = CaseRecordsCaption(*ps, UTF8ToWide(PasteID()));
  TKyStringGridPS::RefreshData();
}

bool TKyFGStringGrid::DeleteRecord(TKyObject* record) {
  auto* interface = dynamic_cast<TInterface*>(record);
  TPowerSystem* ps = GetPowerSystem();
  // Only an interface that the case actually holds is passed on for deletion; for anything else
  // the answer is false and nothing changes.
  if (!ps || !interface || ps->IndexOfInterfaceObject(interface) < 0) return false;
  ps->DeleteInterface(interface, true);
  return true;
}

void TKyFGStringGrid::DoInsert() {
  TKyCaseDialogRequest request;
  request.Dialog = std::string(case_dialog::InterfaceDialog);
  request.Case = GetPowerSystem();
  // The request leaves Record unset, which asks the dialog for a new interface.
  if (!request.Case) return;
  KyShowCaseDialog(request);
  RefreshDisplay();
}

void TKyFGStringGrid::DoShowDialog() {
  TKyCaseDialogRequest request;
  request.Dialog = std::string(case_dialog::InterfaceDialog);
  request.Case = GetPowerSystem();
  request.Record = GetRecord(CurrentRow());
  // A row without a record must stop here: the request would otherwise be the same as the one
  // DoInsert sends, and a new interface would be offered.
  if (!request.Case || !request.Record) return;
  KyShowCaseDialog(request);
  RefreshDisplay();
}

void TKyFGStringGrid::SaveAsAuxFile() {
  TPowerSystem* ps = GetPowerSystem();
  bool saveUnlinked = false;
  // The question comes up only when the case has unlinked elements; in other cases they are not
  // saved and the user is not bothered.
  if (ps && ps->HasUnlinkedInterfaceElements())
    saveUnlinked = KyMessageDlg(GetMsgText(kInterfaceRecordGridsUnit, "KYS_Msg_WouldyouliketosaveunlinkedelementsinInterfaces"),
                                KyDlgConfirmation, KyBtnYes | KyBtnNo, 0, KyResultYes, false) == KyResultYes;
  // The object carries the answer for as long as it lives, so it must be a named variable declared
  // before the save. An unnamed temporary would be gone before the base class starts writing.
  const TSaveUnlinkedElementsScope scope(saveUnlinked);
  TKyStringGridPS::SaveAsAuxFile();
}

std::function<std::optional<int>()>& KyContingencyNamingQuestion() {
  // One hook for the whole program, created empty on the first call. A reference is returned so
  // that the user interface can assign its question to it.
  static std::function<std::optional<int>()> question;
  return question;
}

void TKyFGStringGrid::BeforeAuxSave() { KyAskBusIdentifierBeforeAuxSave(kInterfaceRecordGridsUnit); }

std::vector<TInterface*> TKyFGStringGrid::SelectedInterfaces() const {
  std::vector<TInterface*> list;
  const TKyGridRect& range = Selection();
  // Records are in rows 1 to RecordCount, while a selection can reach beyond them. A selection of
  // rows 0 to 5 in a grid of 3 records is cut to rows 1 to 3, and an empty grid gives an empty
  // list.
  for (int row = std::max(range.Top, 1); row <= std::min(range.Bottom, RecordCount()); ++row)
    if (auto* i = dynamic_cast<TInterface*>(GetRecord(row))) list.push_back(i);
  return list;
}

void TKyFGStringGrid::RelinkUnlinkedElements() {
  // Covers the unlinked elements of all interfaces in the case, whatever is selected.
  if (TPowerSystem* ps = GetPowerSystem()) ps->RelinkInterfaceElements(nullptr);
  MarkRecordsChanged();
  RefreshData();
}

void TKyFGStringGrid::SetLimitsFromRatings() {
  const std::u16string text = GetMsgText(kInterfaceRecordGridsUnit, "KYS_Msg_Fortheselectedrecordsyouareabouttopermanentlychang:1") +
                              GetMsgText(kInterfaceRecordGridsUnit, "KYS_Msg_Fortheselectedrecordsyouareabouttopermanentlychang:2") +
                              GetMsgText(kInterfaceRecordGridsUnit, "KYS_Msg_Fortheselectedrecordsyouareabouttopermanentlychang:3") +
                              u"\n\n" +
                              GetMsgText(kInterfaceRecordGridsUnit, "KYS_Msg_Fortheselectedrecordsyouareabouttopermanentlychang:4");
  // The change is permanent, so only Yes goes on; No, Cancel and closing the question leave the
  // limits alone.
  if (KyMessageDlg(text, KyDlgConfirmation, KyBtnYes | KyBtnNo | KyBtnCancel, 0, KyResultYes, false) != KyResultYes)
    return;
  for (TInterface* i : SelectedInterfaces()) i->SetLimitsFromRatings();
  RefreshDisplay();
}

void TKyFGStringGrid::CreateReverseInterfaces() {
  TPowerSystem* ps = GetPowerSystem();
  if (!ps) return;
  // The selection is copied into a list before the first interface is added, so the growing case
  // does not disturb the loop.
  for (TInterface* i : SelectedInterfaces()) CreateReverseInterface(*ps, *i);
  RefreshDisplay();
}

int TKyFGStringGrid::CreateContingencies() {
  TPowerSystem* ps = GetPowerSystem();
  if (!ps) return 0;
  int naming = 0;
  // A question set on this grid goes before the shared one. If neither is set, naming stays 0 and
  // the contingencies take the plain interface names.
  const std::function<std::optional<int>()>& ask =
      ChooseContingencyNaming ? ChooseContingencyNaming : KyContingencyNamingQuestion();
  if (ask) {
    const std::optional<int> chosen = ask();
    // No value means the user cancelled, which is different from choosing 0; nothing is created
    // then.
    if (!chosen) return 0;
    naming = *chosen;
  }
  const int made = CreateContingenciesFromInterfaces(*ps, naming);
  // All grid forms are refreshed and not just this one, because the new records are contingencies
  // and show in other grids.
  if (IKyDisplayNotices* notices = KyDisplayNotices()) notices->RefreshAllGridForms();
  return made;
}

void TKyFGStringGrid::CalculatePostContingencyFlows() {
  TPowerSystem* ps = GetPowerSystem();
  if (!ps) return;
  ps->PrepareInterfaceContingencyElements(true);
  ps->AnyInterfaceHasContingencyElements(true);
  RefreshDisplay();
}

void TKyFGStringGrid::AutoInsertInterfaces() {
  TKyCaseDialogRequest request;
  request.Dialog = std::string(kAutoInsertDialog);
  request.Case = GetPowerSystem();
  // Checked before the dialog opens, as the insertion needs a case to work on.
  if (!request.Case) return;
  KyShowCaseDialog(request);
  RefreshDisplay();
}

// ---- The segment interface grid ----

TNomoGramInterfaceStringGrid::TNomoGramInterfaceStringGrid(TPowerSystem* ps, int columnWidth,
                                                           TKyStringGridCust* layout)
    : TKyFGStringGrid(ps, columnWidth, layout, &TNomogramInterface::StaticClass()) {}

// The exact opposite of the base test, so an interface appears either here or in the interface
// grid, never in both.
bool TNomoGramInterfaceStringGrid::IncludeRecord(const TInterface& interface) const { return InterfaceRecordGridsIsSegment(interface); }

void TNomoGramInterfaceStringGrid::SetLocalMenuOptions() {
  // The base class must run first: it shows the Delete and automatic insertion items, and in the
  // opposite order it would bring back what is hidden here.
  TKyFGStringGrid::SetLocalMenuOptions();
  ShowLocalMenuItems({kOlderFormatSave, kOlderFormatLoad, kSendBook, kBookWorkbook, kBookCSV, kContingencies, kPostFlows,
                      kAutoInsert, "KYS_PMI_Delete"},
                     false);
}

namespace {

// A null nomogram asks the dialog for a new one, so callers that mean to edit must check their
// record first.
void RequestNomogramDialog(TPowerSystem* ps, TKyObject* nomogram) {
  if (!ps) return;
  TKyCaseDialogRequest request;
  request.Dialog = std::string(KyNomogramDialog);
  request.Case = ps;
  request.Record = nomogram;
  KyShowCaseDialog(request);
}

}  // namespace

void TNomoGramInterfaceStringGrid::DoInsert() {
  // A segment interface exists as part of a nomogram, so inserting here opens the dialog for a new
  // nomogram.
  RequestNomogramDialog(GetPowerSystem(), nullptr);
  RefreshDisplay();
}

// ---- The tracked-limit grids of the PV and QV tools ----

TKyIntTrackLimitsGrid::TKyIntTrackLimitsGrid(TPowerSystem* ps, bool pv, int columnWidth, TKyStringGridCust* layout)
    : TKyFGStringGrid(ps, columnWidth, layout), pv_(pv) {}

bool TKyIntTrackLimitsGrid::IncludeRecord(const TInterface& interface) const {
  // Segment interfaces are ruled out first; the others stay only if they have limit states of the
  // tool this grid serves, PV or QV. With showChangingOnly_ set the test is narrower, so the rows
  // depend on that flag.
  return TKyFGStringGrid::IncludeRecord(interface) &&
         interface.HasTrackLimitStates(pv_ ? KyTrackLimitsPV : KyTrackLimitsQV, showChangingOnly_);
}

void TKyIntTrackLimitsGrid::ApplyLayout(bool fillHeaders) {
  // The matrix is set up before the base class applies the layout, so the columns are laid out
  // with it in place.
  KyApplyTrackMatrix(*this, pv_, KyTrackLimitField(pv_, true));
  TKyFGStringGrid::ApplyLayout(fillHeaders);
}

void TKyIntTrackLimitsGrid::SetDefaultData(TKyStringGridCust& layout) {
  // Does not call the interface grid's version, so the flow and limit columns are absent: the
  // layout is number, name and the tracked-limit column.
  InitCustDefaults(layout);
  KyAddDefaultColumns(layout, {{"IntNum", 0, KyDefaultWidth, 1, 8}, {"FGName", 0, 200, 1, 30}}, defaultColumnWidth_,
                      true);
  // The matrix field and the column added next must be the same field, so both come from
  // KyTrackLimitField with the same arguments.
  SetMatrixField(true, KyTrackLimitField(pv_, true));
  layout.AddColumn(KyTrackLimitField(pv_, true), 1, CheckDefaultFields(), defaultColumnWidth_, 3, 8);
}

// ---- The nomogram grid ----

TNomoGramStringGrid::TNomoGramStringGrid(TPowerSystem* ps, int columnWidth, TKyStringGridCust* layout)
    : TKyStringGridPS(columnWidth, layout, &TNomogram::StaticClass(), ps, nullptr) {
  AllowInsertAlways = true;
  AllowDeleteWithRecords = true;
  HelpContext = 2057;
}

// Takes every nomogram of the case without a filter; the case keeps ownership of them.
std::vector<TKyObject*> TNomoGramStringGrid::SourceRecords() {
  std::vector<TKyObject*> records;
  if (TPowerSystem* ps = GetPowerSystem())
    for (const auto& n : ps->Nomograms()) records.push_back(n.get());
  return records;
}

void TNomoGramStringGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  // FGMW appears twice, with index 0 and 1, as a separate column for each value.
  KyAddDefaultColumns(layout,
                      {{"FGName", 0, KyDefaultWidth, 0, 0},
                       {"FGMW", 0, KyDefaultWidth, 2, 8},
                       {"FGMW", 1, KyDefaultWidth, 2, 8},
                       {"FGPercent", 0, KyDefaultWidth, 2, 8},
                       {"IntMonEle", 0, KyDefaultWidth, 2, 8},
                       {"LSName", 0, KyDefaultWidth, 2, 8}},
                      defaultColumnWidth_, true);
}

void TNomoGramStringGrid::BeforeAuxSave() { KyAskBusIdentifierBeforeAuxSave("LisNomogram"); }

void TNomoGramStringGrid::SetLocalMenuOptions() {
  TKyStringGridPS::SetLocalMenuOptions();
  ShowLocalMenuItems({"KYS_PMI_Insert", "KYS_PMI_Delete"}, true);
}

void TNomoGramStringGrid::DoInsert() {
  RequestNomogramDialog(GetPowerSystem(), nullptr);
  RefreshDisplay();
}

void TNomoGramStringGrid::DoShowDialog() {
  TKyObject* nomogram = GetRecord(CurrentRow());
  // Without this return a row with no record would open the dialog for a new nomogram, as DoInsert
  // does.
  if (!nomogram) return;
  RequestNomogramDialog(GetPowerSystem(), nomogram);
  RefreshDisplay();
}

bool TNomoGramStringGrid::DeleteRecord(TKyObject* record) {
  TPowerSystem* ps = GetPowerSystem();
  auto* nomogram = dynamic_cast<TNomogram*>(record);
  // The tests run from left to right, so the case is asked to delete only when there is a case and
  // the record really is a nomogram; otherwise the result is false.
  return ps && nomogram && ps->DeleteNomogram(nomogram);
}

}  // namespace ky
