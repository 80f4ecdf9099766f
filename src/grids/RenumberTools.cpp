// The renumbering tools' grids and window logic (see RenumberTools.h).
#include "grids/RenumberTools.h"

#include <algorithm>
#include <filesystem>

#include "case/basecase/BaseCase.h"
#include "case/tools/BusGroupSwap.h"
#include "case/tools/OnelineRenumbering.h"
#include "case/PowerSystem.h"
#include "files/AuxFileLoader.h"
#include "foundation/CaptionLookup.h"
#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"
#include "grids/stringgrid/KyGridFrontEnd.h"
#include "network/buses/Bus.h"
#include "network/groups/Area.h"
#include "network/groups/Substation.h"
#include "network/groups/Zone.h"
#include "objects/KyObjectText.h"
#include "ui/LogSink.h"
#include "ui/MessageSink.h"

namespace ky {

namespace {

constexpr std::string_view kBusSection = "LisBSwUn";
constexpr std::string_view kGroupSection = "AreaZoneSubSwapForm";

std::u16string Msg(std::string_view section, std::string_view key) { return GetMsgText(section, key); }

// Joins the numbered parts of one message without a separator: first 2 and last 3 give the text of
// key:2 followed directly by that of key:3.
std::u16string Pieces(std::string_view section, std::string_view key, int first, int last) {
  std::u16string text;
  for (int i = first; i <= last; ++i) text += GetMsgText(section, std::string(key) + ":" + std::to_string(i));
  return text;
}

void ShowError(std::string_view section, std::string_view key) {
  KyMessageDlg(Msg(section, key), KyDlgError, KyBtnOK, 0, KyResultOK, true);
}

// True for the Yes result alone, so closing or cancelling counts as no whichever buttons are
// passed.
bool AskYesNo(std::string_view section, std::string_view key, int buttons = KyBtnYes | KyBtnNo) {
  return KyMessageDlg(Msg(section, key), KyDlgConfirmation, buttons, 0, KyResultYes, false) == KyResultYes;
}

void LogNotDone() {
  if (GetKyLogSink())
    AddMessageToLog(GetLogText("lisBSwUn", "KYS_Log_Busnumberswappingnotdoneduetoerrors"), true);
}

// The error_code form keeps a path that cannot be examined from throwing. Such a path answers
// false, as do an empty name and a folder.
bool FileExists(const std::string& name) {
  std::error_code ec;
  return !name.empty() && std::filesystem::is_regular_file(name, ec);
}

void AddNamed(TKyStringGridCust& layout, std::uint16_t field, int width) {
  layout.AddColumn(field, 0, false, width, 2, 6);
}

// Loads an auxiliary file's records of the one class into the case.
bool LoadAuxRecords(TPowerSystem& ps, const std::string& fileName, const TKyObjectClass& cls) {
  TKyGenericDataModel* model = &ps;
  const TKyClassList classes{&cls};
  return LoadAuxFileWithMessages(fileName, model, GetKyLogSink(), &classes, KyCreateWithoutAsking, false);
}

}  // namespace

// Compares the last three characters in upper case, so "swap.aux" and "SWAP.AUX" both choose the
// auxiliary loader. The size test keeps substr from starting before the beginning of a shorter
// name.
bool IsAuxFileName(const std::string& fileName) {
  return fileName.size() >= 3 && AsciiUpperText(fileName.substr(fileName.size() - 3)) == "AUX";
}

// ---------------------------------------------------------------------------------------
// The bus swap grid

TKySwapBusStringGrid::TKySwapBusStringGrid(TPowerSystem* ps)
    : TKyDataModelStringGrid(75, nullptr, &TBusNumberSwap::StaticClass(), nullptr, ps), ps_(ps) {}

void TKySwapBusStringGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  layout.AddColumn(0, 0, false, 0, 0, 0);
  AddNamed(layout, KyFieldSwapPresentNum, 80);
  AddNamed(layout, KyFieldSwapNewNum, 80);
  AddNamed(layout, KyFieldSwapName, 100);
  AddNamed(layout, KyFieldSwapAreaName, 100);
  AddNamed(layout, KyFieldSwapNomVolt, 80);
  AddNamed(layout, KyFieldSwapYesNo, 60);
}

void TKySwapBusStringGrid::SetLocalMenuOptions() {
  TKyDataModelStringGrid::SetLocalMenuOptions();
  for (std::string_view key : {"KYS_PMI_ShowDialog", "KYS_PMI_DisplayColumnOptions"})
    if (TKyMenuItem* item = MenuItem(key)) item->Visible = false;
  for (std::string_view key : {"KYS_PMI_Insert", "KYS_PMI_Delete", "KYS_PMI_Paste"})
    if (TKyMenuItem* item = MenuItem(key)) item->Visible = true;
  AllowInsertAlways = true;
  AllowDeleteWithRecords = true;
}

void TKySwapBusStringGrid::InitFilterCaptions() {
  EmptyText1.clear();
  EmptyText2.clear();
  EmptyText3.clear();
}

// Does the asking only: piece 1 of the message and the joined pieces 2 and 3 go to the input box,
// and InsertNumber checks the answer. With no current row there is no place to insert, so nothing
// is asked.
void TKySwapBusStringGrid::DoInsert() {
  if (CurrentRow() <= 0) return;
  const std::string answer =
      InputStringBox(Pieces(kBusSection, "KYS_Msg_NewbusnumbertoswapSpecifythebusnumberyouwanttochan", 1, 1),
                     Pieces(kBusSection, "KYS_Msg_NewbusnumbertoswapSpecifythebusnumberyouwanttochan", 2, 3), "");
  InsertNumber(answer, CurrentRow());
}

// Adds an entry whose present and new numbers are both the typed number, leaving the new one to be
// edited in the grid. False means the list is untouched: there was no case, no valid row, or no
// usable number.
bool TKySwapBusStringGrid::InsertNumber(const std::string& answer, int row) {
  if (row <= 0 || !ps_) return false;
  const std::optional<std::int32_t> number = WholeTextToInt(TrimBlankView(answer));
  if (!number || *number == 0) {
    KyShowMessage(Msg(kBusSection, "KYS_Msg_Youmustspecifyanumbergreaterthanorequalto"), true);
    return false;
  }
  // A number without a bus still gets an entry. Its name and area columns then read "not in" and
  // "case", which together tell the user why no bus data is shown.
  std::unique_ptr<TBusNumberSwap> r;
  if (const TBus* bus = ps_->GetBusByNumber(*number))
    r = std::make_unique<TBusNumberSwap>(*number, *number, bus->GetName(),
                                         bus->GetArea() ? bus->GetArea()->GetName() : "",
                                         static_cast<float>(bus->GetNomVolt()), false);
  else
    r = std::make_unique<TBusNumberSwap>(*number, *number, "not in", "case", 138.0F, false);
  // Grid rows count from 1 and list positions from 0, so an insert at row 3 goes to position 2.
  ps_->BusSwapList().InsertAt(row - 1, std::move(r));
  MarkRecordsChanged();
  RefreshData();
  return true;
}

// The cast gives null for a row without a record, so such a row is not highlighted. Of the values
// of Ambiguous, 1 alone turns the highlight on.
bool TKySwapBusStringGrid::IsRowHighlighted(int row) const {
  const auto* r = dynamic_cast<const TBusNumberSwap*>(GetRecord(row));
  return r && r->Ambiguous == 1;
}

bool TKySwapBusStringGrid::DeleteRecord(TKyObject* record) {
  return ps_ && ps_->BusSwapList().Remove(dynamic_cast<TBusNumberSwap*>(record));
}

// Finds or makes the entry that a pasted row fills, with the present number as its key. The flag
// found tells whether the pasted columns include that number, and it is set before values is
// tested, so a call with null values still answers that question. The flag created is set just
// when a new entry was made.
TKyObject* TKySwapBusStringGrid::PasteGetObject(const std::vector<std::string>* values, int& keyKind,
                                                std::string& reason, bool& created, bool& found) {
  keyKind = 0;
  const int column = PasteFieldIndex(KyFieldSwapPresentNum, 0);
  found = column >= 0;
  if (!values || column < 0 || !ps_) {
    if (!found) reason = "The pasted columns lack the present bus number.";
    return nullptr;
  }
  const std::int32_t number =
      WholeTextToInt(TrimBlankView(KyRecordValue(*values, column))).value_or(0);
  TBusNumberSwapList& list = ps_->BusSwapList();
  // InsertNumber puts entries at the user's row, so the list may be in any order here. It is
  // sorted before the lookup and before InsertSorted, which places the new entry by that order.
  list.SortPresentThenNew();
  if (TBusNumberSwap* r = list.FindByPresentNumber(number)) return r;
  // A pasted entry starts with new number 0, unlike one from InsertNumber, which starts with the
  // present number. When the case has no such bus, the name and area stay blank and the voltage is
  // 100.
  std::unique_ptr<TBusNumberSwap> r;
  if (const TBus* bus = ps_->GetBusByNumber(number))
    r = std::make_unique<TBusNumberSwap>(number, 0, bus->GetName(),
                                         bus->GetArea() ? bus->GetArea()->GetName() : "",
                                         static_cast<float>(bus->GetNomVolt()), false);
  else
    r = std::make_unique<TBusNumberSwap>(number, 0, "", "", 100.0F, false);
  created = true;
  // InsertSorted takes over the entry and gives back its position. The pointer returned is
  // therefore borrowed from the case's swap list.
  return list.Get(list.InsertSorted(std::move(r)));
}

// ---------------------------------------------------------------------------------------
// The area/zone/substation swap grid

TKyAreaZoneSubSwapStringGrid::TKyAreaZoneSubSwapStringGrid(TPowerSystem* ps)
    : TKyDataModelStringGrid(75, nullptr, &TBusGroupSwapRec::StaticClass(), nullptr, ps), ps_(ps) {}

void TKyAreaZoneSubSwapStringGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  layout.AddColumn(0, 0, false, 0, 0, 0);
  AddNamed(layout, KyFieldSwapObjectType, 80);
  AddNamed(layout, KyFieldSwapPresentNum, 80);
  AddNamed(layout, KyFieldSwapNewNum, 80);
  AddNamed(layout, KyFieldSwapName, 100);
}

void TKyAreaZoneSubSwapStringGrid::SetLocalMenuOptions() {
  TKyDataModelStringGrid::SetLocalMenuOptions();
  TKyMenuItem& m = LocalMenu();
  if (TKyMenuItem* item = m.Find("KYS_PMI_ShowDialog")) item->Visible = false;
  if (TKyMenuItem* item = m.Find("KYS_PMI_Insert")) {
    // An entry of this grid needs a kind as well as a number, so the plain insert item gives way
    // to one item each for areas, zones and substations.
    item->Visible = false;
    TKyMenuItem* parent = nullptr;
    // Walks the menu tree from the root and compares addresses to learn which item holds the
    // insert item. It is a std::function because a plain lambda could not call itself by name.
    std::function<void(TKyMenuItem&)> findParent = [&](TKyMenuItem& node) {
      for (const auto& child : node.Items()) {
        if (child.get() == item) parent = &node;
        else findParent(*child);
      }
    };
    findParent(m);
    // The options may be set more than once on the same menu. Finding the area item shows that the
    // three are already there, and a second set is not added.
    if (parent && !parent->Find("KYS_PMI_InsertArea")) {
      // The new items follow the hidden one in order: if it stands at index 4, they are inserted
      // at 5, 6 and 7.
      int at = parent->IndexOf(item) + 1;
      const char* keys[] = {"KYS_PMI_InsertArea", "KYS_PMI_InsertZone", "KYS_PMI_InsertSubstation"};
      // The loop index is also the kind handed to DoInsertKind, so the order of the keys must stay
      // area, zone, substation. It is captured by value, which lets each item keep its own 0, 1 or
      // 2.
      for (int kind = 0; kind < 3; ++kind)
        parent->Insert(at++, keys[kind], GetPmiText(kGroupSection, keys[kind]),
                       [this, kind] { DoInsertKind(kind); });
    }
  }
  for (std::string_view key : {"KYS_PMI_Delete", "KYS_PMI_Paste"})
    if (TKyMenuItem* item = m.Find(key)) item->Visible = true;
  AllowInsertAlways = true;
  AllowDeleteWithRecords = true;
}

void TKyAreaZoneSubSwapStringGrid::InitFilterCaptions() {
  EmptyText1.clear();
  EmptyText2.clear();
  EmptyText3.clear();
}

namespace {
// Indexed by kind: 0 area, 1 zone, 2 substation. The messages are read in pieces: 1, then 2 and 3
// joined, and 4 as the text that InsertEntry recognises as no entry.
constexpr const char* kInsertKeys[] = {"KYS_Msg_NewareanumbertoswapSpecifytheareanumberyouwanttoch",
                                       "KYS_Msg_NewzonenumbertoswapSpecifythezonenumberyouwanttoch",
                                       "KYS_Msg_NewsubstationnumbertoswapSpecifythesubstationnumbe"};
}  // namespace

// Asks for the number of one kind and leaves the checking to InsertEntry. The range test on kind
// also guards the index into kInsertKeys.
void TKyAreaZoneSubSwapStringGrid::DoInsertKind(int kind) {
  if (CurrentRow() <= 0 || kind < 0 || kind > 2) return;
  // Piece 4 is handed to the input box, and InsertEntry compares the answer with the same piece.
  // Both places must keep using the same piece, or a cancelled prompt would be treated as a typed
  // number.
  const std::string cancel = WideToUTF8(Pieces(kGroupSection, kInsertKeys[kind], 4, 4));
  const std::string answer = InputStringBox(Pieces(kGroupSection, kInsertKeys[kind], 1, 1),
                                            Pieces(kGroupSection, kInsertKeys[kind], 2, 3), cancel);
  InsertEntry(kind, answer, CurrentRow());
}

bool TKyAreaZoneSubSwapStringGrid::InsertEntry(int kind, const std::string& answer, int row) {
  if (row <= 0 || !ps_ || kind < 0 || kind > 2) return false;
  // Tested before the number is read, so a cancelled prompt ends quietly instead of bringing up
  // the message about an invalid number.
  if (answer == WideToUTF8(Pieces(kGroupSection, kInsertKeys[kind], 4, 4))) return false;
  const std::optional<std::int32_t> number = WholeTextToInt(TrimBlankView(answer));
  if (!number || *number == 0) {
    KyShowMessage(Msg(kGroupSection, "KYS_Msg_Youmustspecifyanumbergreaterthanorequalto"), true);
    return false;
  }
  auto e = TBusGroupSwapRec::NewOfKind(kind);
  e->PresentNumber = e->NewNumber = *number;
  const TBusGroup* group = nullptr;
  // Needed just to satisfy the substation lookup, which takes a second argument; its value is not
  // used afterwards.
  int index = 0;
  if (kind == KyGroupSwapArea) group = ps_->GetAreaByNumber(*number);
  if (kind == KyGroupSwapZone) group = ps_->GetZoneByNumber(*number);
  if (kind == KyGroupSwapSubstation) group = ps_->GetSubstationByNumber(*number, index);
  // A number that no group of this kind has is still listed, with this text in place of the name,
  // so the user can see it before renumbering.
  e->Name = group ? TrimCopy(group->GetName()) : "not in case";
  ps_->BusGroupSwapList().InsertAt(row - 1, std::move(e));
  MarkRecordsChanged();
  RefreshData();
  return true;
}

bool TKyAreaZoneSubSwapStringGrid::DeleteRecord(TKyObject* record) {
  return ps_ && ps_->BusGroupSwapList().Remove(dynamic_cast<TBusGroupSwapRec*>(record));
}

// Works like the paste of the bus grid, but the key is the object type together with the present
// number. Both columns must therefore be among the pasted ones, and a missing column is the one
// case in which found is false.
TKyObject* TKyAreaZoneSubSwapStringGrid::PasteGetObject(const std::vector<std::string>* values,
                                                        int& keyKind, std::string& reason,
                                                        bool& created, bool& found) {
  keyKind = 0;
  const int typeColumn = PasteFieldIndex(KyFieldSwapObjectType, 0);
  const int numberColumn = PasteFieldIndex(KyFieldSwapPresentNum, 0);
  found = typeColumn >= 0 && numberColumn >= 0;
  if (!values || !found || !ps_) {
    if (!found) reason = "The pasted columns lack the object type or the present number.";
    return nullptr;
  }
  // The type is settled before the number is looked at, because an area, a zone and a substation
  // can all have the same number. Text that names none of the three gives a negative kind and ends
  // the paste of this row.
  const int kind = TBusGroupSwapRec::KindFromText(KyRecordValue(*values, typeColumn));
  if (kind < 0) {
    reason = "Only areas, zones and substations can be pasted.";
    return nullptr;
  }
  const std::int32_t number =
      WholeTextToInt(TrimBlankView(KyRecordValue(*values, numberColumn))).value_or(0);
  // This entry is also the search key for IndexOfPresentNumber. If the list already has a match,
  // the existing entry is returned and this one is freed on the way out; otherwise the list takes
  // it over.
  auto e = TBusGroupSwapRec::NewOfKind(kind);
  e->PresentNumber = e->NewNumber = number;
  int index = 0;
  // Areas, zones and substations are different classes, so the conditional expression needs the
  // casts to their common base to have a single type.
  const TBusGroup* group = kind == KyGroupSwapArea   ? static_cast<const TBusGroup*>(ps_->GetAreaByNumber(number))
                           : kind == KyGroupSwapZone ? static_cast<const TBusGroup*>(ps_->GetZoneByNumber(number))
                                                     : ps_->GetSubstationByNumber(number, index);
  if (group) e->Name = TrimCopy(group->GetName());
  TBusGroupSwapList& list = ps_->BusGroupSwapList();
  const int existing = list.IndexOfPresentNumber(*e);
  if (existing >= 0) return list.Get(existing);
  created = true;
  // The entry is added without sorting here; SetupSwapList is the method that puts the list in
  // present-number order.
  return list.Add(std::move(e));
}

// ---------------------------------------------------------------------------------------
// Renumber Buses

TBusSwapListTool::TBusSwapListTool(TPowerSystem& ps)
    : ps_(ps), grid_(std::make_unique<TKySwapBusStringGrid>(&ps)) {
  grid_->AfterConstruction();
  // The choices come from the case, where StoreChoices leaves them, and may be out of range. The
  // change option moves to the nearest valid value, so 7 becomes 2, while a source outside 0 to 4
  // falls back to all buses.
  ChangeOption = std::clamp(ps.BusSwapChangeOption, 0, 2);
  Source = ps.BusSwapListSource >= 0 && ps.BusSwapListSource <= 4 ? ps.BusSwapListSource
                                                                  : KyBusSwapSourceAll;
  // Runs after both choices are read, because it may replace them when the onelines they depend on
  // are not open.
  UpdateControls();
}

// Writes back the two values that the constructor reads, including corrections made by
// UpdateControls, so the next tool on this case starts from them.
void TBusSwapListTool::StoreChoices() {
  ps_.BusSwapChangeOption = ChangeOption;
  ps_.BusSwapListSource = Source;
}

// Reports which controls are enabled and also corrects Source and ChangeOption, so it is more than
// a query. For example, with no oneline open and Source at freshen, Source becomes all, the file
// box is disabled, and ChangeOption becomes the case alone.
TBusSwapListTool::TControls TBusSwapListTool::UpdateControls() {
  TControls c;
  const bool oneline = !OpenCaseOnelines().empty();
  c.OnelineSourcesEnabled = oneline;
  // Must come before freshen is worked out below; otherwise a source that has just been dropped
  // would still force the oneline option.
  if (!oneline && (Source == KyBusSwapSourceOneline || Source == KyBusSwapSourceFreshen))
    Source = KyBusSwapSourceAll;
  const bool freshen = Source == KyBusSwapSourceFreshen;
  c.FileEnabled = freshen;
  if (freshen)
    ChangeOption = KyBusSwapChangeOnelines;
  else if (!oneline)
    ChangeOption = KyBusSwapChangeCase;
  c.ChangeOptionsEnabled = !freshen && oneline;
  return c;
}

// Sorts before each check so that equal numbers stand next to each other: first by new number,
// then by present number. The second sort comes last on purpose, since it leaves the list in the
// order the other methods of the tool ask for.
void TBusSwapListTool::WarnAboutDuplicates(TBusNumberSwapList& list, bool messages) {
  list.SortEffectiveNewThenPresent();
  // The check stands to the left of &&, so it runs even when messages are turned off.
  if (list.CheckDuplicateNewNumbers(true) && messages)
    KyShowMessage(Msg(kBusSection, "KYS_Msg_WarningAtleastonenewnumberisrepeated"), true);
  list.SortPresentThenNew();
  if (list.CheckDuplicatePresentNumbers(true) && messages)
    KyShowMessage(Msg(kBusSection, "KYS_Msg_WarningAtleastonepresentnumberisrepeated"), true);
}

// Loads a swap file into the case's list by one of two routes. An auxiliary file goes through the
// general loader, restricted to bus swap records, and is then sorted here. Any other name is read
// as a swap file, and WarnAboutDuplicates does the sorting.
bool TBusSwapListTool::LoadFile(const std::string& fileName) {
  if (!FileExists(fileName)) {
    KyShowMessage(Msg(kBusSection, "KYS_Msg_Abusnumberswapfilebythisnamedoesntexistinthisdirec"), true);
    return false;
  }
  if (IsAuxFileName(fileName)) {
    const bool ok = LoadAuxRecords(ps_, fileName, TBusNumberSwap::StaticClass());
    ps_.BusSwapList().SortPresentThenNew();
    RequestRefreshAllDisplays();
    return ok;
  }
  if (!ps_.BusSwapList().ReadSwapFile(fileName)) return false;
  WarnAboutDuplicates(ps_.BusSwapList(), true);
  return true;
}

// Uses the file as a source of buses to match, not as the list itself. Its records go into a local
// list, and MatchByNameAndKV then fills the case's list by comparing them with the case. A blank
// name or a missing file returns before anything is changed.
void TBusSwapListTool::Freshen(IKySwapProgress* progress) {
  if (TrimCopy(FileName).empty()) {
    KyShowMessage(Msg(kBusSection, "KYS_Msg_Youmustspecifythefilethatidentifieshowthebusobject"), true);
    return;
  }
  if (!FileExists(FileName)) {
    KyShowMessage(Msg(kBusSection, "KYS_Msg_ThefileyouspecifieddoesnotexistTryagain"), true);
    return;
  }
  TBusNumberSwapList& list = ps_.BusSwapList();
  TBusNumberSwapList source;
  bool ok = true;
  if (!IsAuxFileName(FileName)) {
    list.Clear();
    ok = source.ReadSwapFile(FileName);
  } else {
    // The loader writes into the case, so the records arrive in the case's own swap list. They are
    // copied to the local source, and the list is emptied to make room for the matches.
    LoadAuxRecords(ps_, FileName, TBusNumberSwap::StaticClass());
    for (const auto& r : list.Records()) {
      auto copy = std::make_unique<TBusNumberSwap>();
      copy->Assign(*r);
      source.Add(std::move(copy));
    }
    list.Clear();
  }
  // After a swap file that could not be read, matching is skipped and the case's list stays empty,
  // as it was cleared before the read.
  if (ok) {
    WarnAboutDuplicates(source, true);
    list.MatchByNameAndKV(source, ps_, progress, TBusSwapMatchOptions{});
  }
  // SetupBuses turns this off before it handles a source, so of its sources just the freshen
  // leaves the label on.
  DuplicateLabelVisible = true;
}

// Fills the case's swap list from the chosen source, then rebuilds the grid whatever the outcome,
// so the grid shows the list even after a failed load or a cancelled file choice.
void TBusSwapListTool::SetupBuses(IKySwapProgress* progress) {
  DuplicateLabelVisible = false;
  TBusNumberSwapList& list = ps_.BusSwapList();
  switch (Source) {
    case KyBusSwapSourceAll: list.BuildFromCase(ps_, false); break;
    case KyBusSwapSourceFiltered: list.BuildFromCase(ps_, true); break;
    case KyBusSwapSourceOneline: {
      // When several onelines are open, the first one supplies the buses. With none open, the list
      // is left as it was.
      const std::vector<IKyCaseOneline*> onelines = OpenCaseOnelines();
      if (!onelines.empty()) list.BuildFromOneline(ps_, *onelines.front());
      break;
    }
    case KyBusSwapSourceFile:
      // Cancelling the file dialog gives no name, and the present list is kept.
      if (const std::optional<std::string> name =
              KyGridFrontEnd().ChooseOpenFile("Swap files (*.aux)|*.AUX|Swap file (*.txt)|*.TXT", "aux"))
        LoadFile(*name);
      break;
    case KyBusSwapSourceFreshen: Freshen(progress); break;
    default: break;
  }
  grid_->MarkRecordsChanged();
  grid_->RefreshData();
}

void TBusSwapListTool::Clear() {
  TBusNumberSwapList& list = ps_.BusSwapList();
  // An empty list is tested first, so the user is not asked to confirm clearing nothing.
  if (!list.Empty() && AskYesNo(kBusSection, "KYS_Msg_Clearthetableremovingallentries")) list.Clear();
  // The current row may be gone once the list is empty, so the cursor returns to the first cell
  // before the grid is rebuilt.
  grid_->SetCurrentCell(1, 1);
  grid_->MarkRecordsChanged();
  grid_->RefreshData();
}

int TBusSwapListTool::ChangeCase(IKySwapProgress* progress) {
  TBusNumberSwapList& list = ps_.BusSwapList();
  // Grid edits and inserts can leave the list in another order, so it is sorted by present number
  // again just before the case is renumbered.
  list.SortPresentThenNew();
  const int count = list.RenumberCase(ps_, progress);
  RequestRefreshAllDisplays();
  return count;
}

// Applies the list to the open onelines and returns the sum of their counts: 12 objects in one and
// 5 in another give 17.
int TBusSwapListTool::ChangeOnelines(IKySwapProgress* progress) {
  TBusNumberSwapList& list = ps_.BusSwapList();
  list.SortPresentThenNew();
  int count = 0;
  for (IKyCaseOneline* oneline : OpenCaseOnelines()) {
    count += list.RelinkOneline(*oneline, false, progress);
    // Follows the number change of the same oneline, so its objects are linked again using their
    // new numbers.
    oneline->RelinkAllObjects();
  }
  return count;
}

// Runs the whole renumbering: commit, confirm, check, change, report. It returns -1 when it stops
// before changing anything, and otherwise the number of changes, which may be 0.
int TBusSwapListTool::ChangeBusNumbers(IKySwapProgress* progress) {
  // A number still being typed in a cell is not yet in the list, so it is committed before the
  // list is examined.
  grid_->CommitEdit();
  TBusNumberSwapList& list = ps_.BusSwapList();
  if (!list.AnySwapSelected()) {
    KyShowMessage(Pieces(kBusSection, "KYS_Msg_YouhavenotspecifiedanybusnumberstoswapMakesuretheS", 1, 2), true);
    return -1;
  }
  if (!AskYesNo(kBusSection, "KYS_Msg_Permanentlychangetherequestedbusnumbers") || list.Empty()) return -1;
  // The list is checked as a whole before the first number changes, so a refused swap leaves the
  // case and the onelines as they were.
  const TBusSwapRefusal refusal = CheckBusSwapList(list, ps_, true);
  if (refusal != TBusSwapRefusal::None) {
    // The last message serves for any refusal other than the two kinds of duplicate. An example is
    // a list that gives bus 5 the number 8 while the case has a bus 8 that is not listed.
    const char* key = refusal == TBusSwapRefusal::DuplicateNew
                          ? "KYS_Msg_Duplicatenewbusnumbersfoundpleasecorrectbeforeswap"
                      : refusal == TBusSwapRefusal::DuplicatePresent
                          ? "KYS_Msg_Duplicatepresentbusnumbersfoundpleasecorrectbefore"
                          : "KYS_Msg_Newbusnumbersnamebusesofthecasenotinthelist";
    KyShowMessage(Msg(kBusSection, key), true);
    LogNotDone();
    return -1;
  }
  int count = 0;
  switch (ChangeOption) {
    case KyBusSwapChangeBoth: count = ChangeCase(progress) + ChangeOnelines(progress); break;
    case KyBusSwapChangeCase: count = ChangeCase(progress); break;
    default: count = ChangeOnelines(progress); break;
  }
  KyShowMessage(GetMsgText(kBusSection, "KYS_Msg_Busnumberswappingsuccessfulwithbusorobjectnumbersc:1") +
                    UTF8ToWide(std::to_string(count)) +
                    GetMsgText(kBusSection, "KYS_Msg_Busnumberswappingsuccessfulwithbusorobjectnumbersc:2"),
                true);
  grid_->MarkRecordsChanged();
  grid_->RefreshData();
  return count;
}

// ---------------------------------------------------------------------------------------
// Renumber Areas/Zones/Substations

TGroupSwapListTool::TGroupSwapListTool(TPowerSystem& ps)
    : ps_(ps), grid_(std::make_unique<TKyAreaZoneSubSwapStringGrid>(&ps)) {
  grid_->AfterConstruction();
  UpdateControls();
}

TBusGroupSwapList& TGroupSwapListTool::List() { return ps_.BusGroupSwapList(); }

// Like its counterpart for buses, it corrects the choices as well as reporting the controls. The
// source is put right before the switch, so a freshen without a drawn oneline is handled by the
// default branch as all groups.
TGroupSwapListTool::TControls TGroupSwapListTool::UpdateControls() {
  TControls c;
  const bool oneline = !OpenDrawnOnelines().empty();
  c.OnelineSourcesEnabled = oneline;
  if (!oneline && (Source == KyGroupSwapSourceOneline || Source == KyGroupSwapSourceFreshen))
    Source = KyGroupSwapSourceAll;
  switch (Source) {
    case KyGroupSwapSourceOneline:
      c.FileEnabled = false;
      c.TypesEnabled = true;
      c.RenumberOptionsEnabled = true;
      break;
    case KyGroupSwapSourceFreshen:
      c.FileEnabled = true;
      c.TypesEnabled = false;
      // Freshening concerns the onelines, so the option is set to them and its control locked.
      RenumberOption = KyGroupSwapRenumberOnelines;
      c.RenumberOptionsEnabled = false;
      break;
    // Covers the sources all and file. The file box goes with the file source and the type boxes
    // with all groups. Without a drawn oneline, renumbering the case is the one option left.
    default:
      c.FileEnabled = Source == KyGroupSwapSourceFile;
      c.TypesEnabled = Source == KyGroupSwapSourceAll;
      c.RenumberOptionsEnabled = oneline;
      if (!oneline) RenumberOption = KyGroupSwapRenumberCase;
      break;
  }
  return c;
}

// Fills the group swap list from the chosen source. The choice of types and the file name are
// checked before the list is touched, so a false result leaves both list and grid unchanged.
bool TGroupSwapListTool::SetupSwapList() {
  if (!Areas && !Zones && !Substations) {
    ShowError(kGroupSection, "KYS_Msg_Nobusgrouptypeswereselected");
    return false;
  }
  TBusGroupSwapList& list = List();
  switch (Source) {
    case KyGroupSwapSourceAll: list.FillFromCase(Areas, Zones, ps_, Substations); break;
    case KyGroupSwapSourceOneline: list.FillFromOnelines(Areas, Zones, nullptr, Substations); break;
    case KyGroupSwapSourceFile:
    case KyGroupSwapSourceFreshen: {
      const bool freshen = Source == KyGroupSwapSourceFreshen;
      const std::string name = TrimCopy(FileName);
      if (name.empty()) {
        ShowError(kGroupSection, freshen ? "KYS_Msg_Nofilewasspecifiedtofreshentheoneline"
                                         : "KYS_Msg_Nofilewasspecifiedtoload");
        return false;
      }
      if (!FileExists(name)) {
        ShowError(kGroupSection, freshen ? "KYS_Msg_Thefilespecifiedtofreshentheonelinedoesntexist"
                                         : "KYS_Msg_Thefilespecifieddoesntexist");
        return false;
      }
      if (IsAuxFileName(name)) {
        LoadAuxRecords(ps_, name, TBusGroupSwapRec::StaticClass());
        RequestRefreshAllDisplays();
        // The auxiliary loader brings in the entries as the file has them, so a freshen needs this
        // second pass to look up new numbers by name in the case. For other files,
        // LoadPresentNumbersFromFile is given the case directly.
        if (freshen)
          for (const auto& e : list.Entries()) e->LookUpNewNumberByName(ps_);
      } else if (freshen) {
        list.LoadPresentNumbersFromFile(name, ps_);
      } else {
        list.LoadFromFile(name);
      }
      break;
    }
    default: break;
  }
  // Gives the list one common order whichever source filled it, before the grid reads it.
  list.SortByPresent();
  grid_->MarkRecordsChanged();
  grid_->RefreshData();
  return true;
}

void TGroupSwapListTool::Clear() {
  TBusGroupSwapList& list = List();
  if (!list.Empty() &&
      AskYesNo(kGroupSection, "KYS_Msg_Clearthetableremovingallentries", KyBtnYes | KyBtnCancel))
    list.Clear();
  grid_->SetCurrentCell(1, 1);
  grid_->MarkRecordsChanged();
  grid_->RefreshData();
}

// Returns 0 for an empty list, -1 when duplicates stop the run, and otherwise the changes in the
// case and the onelines together.
int TGroupSwapListTool::Renumber() {
  TBusGroupSwapList& list = List();
  if (list.Empty()) return 0;
  grid_->CommitEdit();
  // Present numbers are checked just when the new numbers pass, so one message is shown even if
  // both have duplicates. Nothing has been renumbered at this point.
  const char* refusal = list.CheckNewNumbers(true)       ? "KYS_Msg_Duplicatenewbusnumbersfoundpleasecorrectbeforeswap"
                        : list.CheckPresentNumbers(true) ? "KYS_Msg_Duplicatepresentbusnumbersfoundpleasecorrectbefore"
                                                         : nullptr;
  if (refusal) {
    KyShowMessage(Msg(kGroupSection, refusal), true);
    if (GetKyLogSink())
      AddMessageToLog(GetLogText(kGroupSection, "KYS_Log_Busnumberswappingnotdoneduetoerrors"), true);
    grid_->MarkRecordsChanged();
    grid_->RefreshData();
    return -1;
  }
  int count = 0;
  // Each test leaves out the single option that excludes its side, so any other option changes
  // both, the case first. With 4 changes in the case and 10 in the onelines, the count is 14.
  if (RenumberOption != KyGroupSwapRenumberOnelines) count += list.ApplyToCase(ps_);
  if (RenumberOption != KyGroupSwapRenumberCase) count += list.RelinkOnelineObjects(nullptr);
  SendMainWindowMessage(KyMsgRefreshAllDisplays, 0, 0);
  // The entries have been used up. Applying a swap of 5 to 8 and 8 to 5 a second time would put
  // the old numbers back.
  list.Clear();
  grid_->SetCurrentCell(1, 1);
  grid_->MarkRecordsChanged();
  grid_->RefreshData();
  return count;
}

// ---------------------------------------------------------------------------------------
// Topology comparison

TTopologySummaryTexts TopologySummaryTexts(const std::string& presentName, const std::string& baseName) {
  TTopologySummaryTexts t;
  const std::string in = "Elements which exist in ";
  // Names that differ, apart from blanks at the ends, are written into the texts, which then need
  // taller memos. Equal names would not tell the two cases apart, so the shorter texts leave them
  // out and the heights keep their defaults.
  if (TrimCopy(presentName) != TrimCopy(baseName)) {
    t.PageMemoHeight = 35;
    t.SummaryMemoHeight = 65;
    t.Memos[0] = {in + "the present case: " + presentName, "but not the base case: " + baseName};
    t.Memos[1] = {in + "the base case: " + baseName, "but not the present case: " + presentName};
    t.Memos[2] = {in + "both the present case: " + presentName, "and the base case: " + baseName};
    t.Memos[3] = {"Below is a summary of the comparison", "between the present case: " + presentName,
                  "and the base case: " + baseName, "saved from the Difference Flows Dialog."};
  } else {
    t.Memos[0] = {in + "the present case, but not the base case."};
    t.Memos[1] = {in + "the base case, but not the present case."};
    t.Memos[2] = {in + "both the present case and the base case."};
    t.Memos[3] = {"Below is a summary of the comparison between the present case ",
                  "and the base case saved from the Difference Flows Dialog."};
  }
  return t;
}

// The header is row 0, so the counts of kind k stand in row k + 1, and the table has
// KyTopologyKindCount + 1 rows.
std::vector<std::array<std::string, 4>> TopologySummaryTable(
    const std::array<TTopologyCounts, KyTopologyKindCount>& counts) {
  std::vector<std::array<std::string, 4>> rows;
  rows.push_back({"Element Type", "New", "Removed", "Both"});
  for (int kind = 0; kind < KyTopologyKindCount; ++kind) {
    const TTopologyCounts& c = counts[static_cast<std::size_t>(kind)];
    rows.push_back({std::string(TopologyKindRowCaption(kind)), std::to_string(c.Added),
                    std::to_string(c.Removed), std::to_string(c.Both)});
  }
  return rows;
}

// The count goes in brackets after the caption: 12 elements add " (12)".
std::string TopologyTabCaption(int kind, int count) {
  return std::string(TopologyKindCaption(kind)) + " (" + std::to_string(count) + ")";
}

// Replaces the swap list with matches between the buses of the base case and those of the present
// case. False means the user chose to keep an existing list; true says the matching ran, even if
// it found nothing.
bool SetupSwapListWithBaseCase(TPowerSystem& ps, const TPSBaseCase* baseCase,
                               const TTopologySwapSetup& setup, IKySwapProgress* progress) {
  TBusNumberSwapList& list = ps.BusSwapList();
  if (!list.Empty() && !AskYesNo(kBusSection, "KYS_Msg_ReplaceExistingSwapList")) return false;
  list.Clear();
  // Holds the buses of the base case as the side to match from. It is local, so the case's list
  // receives just what MatchByNameAndKV puts there.
  TBusNumberSwapList source;
  source.BuildFromBaseCase(baseCase, setup.FilteredBuses);
  TBusSwapMatchOptions options;
  // These two are fixed for a comparison with the base case, while the other options follow the
  // user's setup. Freshen passes default options instead, so a change here does not affect it.
  options.FirstOnly = true;
  options.UniqueOnly = true;
  options.RequireAreaMatch = setup.RequireAreaMatch;
  options.KeepUnmatched = setup.IncludeUnmatched;
  options.IncludeSameNumber = setup.IncludeSameNumber;
  list.MatchByNameAndKV(source, ps, progress, options);
  return true;
}

}  // namespace ky
