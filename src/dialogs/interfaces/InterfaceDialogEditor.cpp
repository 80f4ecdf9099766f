/*
 * Lets the user edit an interface on a private working copy and writes it to the case on Save.
 * Loading fills the copy from the case's interface, takes the text entries and control states from
 * it, and attaches the element grid to it; Save checks the entries, puts them into the copy and
 * assigns the copy to the case's interface. Adding, deleting and linking a diagram symbol act on
 * the case directly. The mode decides whether plain interfaces, nomogram segments or both are
 * shown, and saving applies to the plain mode alone. The grid refers to the working copy, so it
 * must be detached before that copy is replaced.
 */
#include "dialogs/interfaces/InterfaceDialogEditor.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

#include "case/InterfaceAutoInsert.h"
#include "case/PowerSystem.h"
#include "dialogs/interfaces/InterfaceElementGrids.h"
#include "foundation/CaptionLookup.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "network/ElementUnitHelpers.h"
#include "network/branches/TRLine.h"
#include "network/interfaces/Interface.h"
#include "network/interfaces/InterfaceElement.h"
#include "network/interfaces/Nomogram.h"
#include "network/interfaces/NomogramInterface.h"
#include "oneline/OnelineWindow.h"
#include "oneline/OpenWindows.h"
#include "oneline/SelectionGroup.h"
#include "oneline/UndoStack.h"
#include "oneline/casegroups/InterfaceObjects.h"
#include "options/EnvironmentOptions.h"

namespace ky {

namespace {

constexpr std::string_view kUnit = "InterOpt";

std::u16string Msg(std::string_view key) { return GetMsgText(kUnit, key); }
// Messages with a value in the middle are stored in parts: part 2 of key "X" is looked up as
// "X:2", and the caller puts the name or number between the parts.
std::u16string Msg(std::string_view key, int part) { return Msg(std::string(key) + ":" + std::to_string(part)); }

std::string Trimmed(std::string_view text) { return std::string(TrimBlankView(text)); }

// A nomogram's segments sit in the same list of the case as plain interfaces, so the type is what
// tells them apart.
bool IsSegment(const TInterface& interface) { return dynamic_cast<const TNomogramInterface*>(&interface) != nullptr; }

// The inverse of ChoiceOfStyle for 0 to 3. The return after the switch serves a value outside the
// enumeration.
int StyleOf(TElementIdentifiers choice) {
  switch (choice) {
    case TElementIdentifiers::Name: return 0;
    case TElementIdentifiers::Number: return 1;
    case TElementIdentifiers::NameNumber: return 2;
    case TElementIdentifiers::NumberName: return 3;
  }
  return 2;
}

// A style outside 0 to 3 becomes NameNumber, so an unexpected stored number still gives a usable
// choice.
TElementIdentifiers ChoiceOfStyle(int style) {
  switch (style) {
    case 0: return TElementIdentifiers::Name;
    case 1: return TElementIdentifiers::Number;
    case 3: return TElementIdentifiers::NumberName;
    default: return TElementIdentifiers::NameNumber;
  }
}

TCheckState CheckOf(bool on) { return on ? TCheckState::Checked : TCheckState::Unchecked; }

}  // namespace

// Starts with an empty, unnamed copy numbered 0, so the grid and the methods that read the copy
// have an object to work on before the first Load.
TInterfaceDialogEditor::TInterfaceDialogEditor(TPowerSystem& ps, IObjectDialogPort& port, int mode)
    : ps_(ps),
      port_(port),
      mode_(mode),
      working_(std::make_unique<TInterface>(&ps, 0, "")),
      grid_(std::make_unique<TElementStringGrid>(&ps, TInterfaceElementGridKind::All, 75)) {
  grid_->AfterConstruction();
  grid_->SetInterface(working_.get());
}

TInterfaceDialogEditor::~TInterfaceDialogEditor() {
  // The grid goes before the copy whose elements it shows.
  grid_.reset();
}

// The one filter by mode, shared by the name list and by Step, so stepping stops at the same
// interfaces the list offers.
bool TInterfaceDialogEditor::Shows(const TInterface& interface) const {
  if (mode_ == KyInterfaceDialogInterface) return !IsSegment(interface);
  if (mode_ == KyInterfaceDialogNomogram) return IsSegment(interface);
  return true;
}

// selectedName_ is an index into this list, so the position has to be looked up again after a
// refill.
void TInterfaceDialogEditor::FillNames() {
  names_.clear();
  for (const auto& i : ps_.Interfaces())
    if (Shows(*i)) names_.push_back(i->GetName());
}

void TInterfaceDialogEditor::Load(TInterface* interface, bool showAdd, bool fillNames, TInterfaceObject* symbol) {
  LoadCommon(interface, showAdd, fillNames, nullptr);
  if (!symbol) return;
  // Done after LoadCommon, which resets state_ and would wipe the symbol's settings. A load
  // without a symbol leaves symbol_ unchanged.
  symbol_ = symbol;
  state_.SymbolControlsVisible = true;
  state_.Anchored = symbol->IsAnchored();
}

void TInterfaceDialogEditor::LoadWithNewElements(TInterface* interface, const std::vector<TTRLine*>& branches,
                                                 bool showAdd, bool fillNames) {
  LoadCommon(interface, showAdd, fillNames, &branches);
}

// Reads the copy, not the case, so it also serves CloneFrom. The name is left to the callers.
void TInterfaceDialogEditor::EntriesFromWorking() {
  const int kind = ps_.GetModelMode();
  TLimitArray limits{};
  // The interface numbers its limits 1 to 8 and the array 0 to 7, hence k + 1.
  for (int k = 0; k < 8; ++k) limits[static_cast<std::size_t>(k)] = static_cast<float>(working_->GetLimitOf(kind, k + 1));
  entries_.Limits = LimitTexts(limits, GetDisplaySBase());
  entries_.Number = LongIntToStrWidth(working_->GetNumber(), 5);
  entries_.BothDirections = working_->GetMonitorDirection();
  entries_.FromTo = working_->IsFromToDirection();
  // The sign of the limit group carries the enforce switch: 3 is enforced, -3 is the same group
  // switched off. Save writes it back in the same form.
  entries_.Enforce = working_->GetLimitGroup() > 0;
  entries_.Equality = working_->GetEnforceEquality();
}

// The shared part of both loads. A null interface leaves a blank copy, which stands for a new
// interface until Save adds it to the case.
void TInterfaceDialogEditor::LoadCommon(TInterface* interface, bool showAdd, bool fillNames,
                                        const std::vector<TTRLine*>* branches) {
  state_ = {};
  state_.Editable = DialogWritesCase(ps_);
  state_.ShowAdd = showAdd;
  state_.SaveVisible = state_.Editable && mode_ == KyInterfaceDialogInterface;
  state_.DirectionEnabled = state_.Editable && mode_ == KyInterfaceDialogInterface;
  // The program's style is read on the first load only; later loads keep the choice made in this
  // dialog.
  if (!identifiersChosen_) {
    entries_.Identifiers = ChoiceOfStyle(InterfaceElementIdentifierStyle());
    identifiersChosen_ = true;
  }
  if (fillNames) FillNames();
  caseInterface_ = interface;
  // A fresh copy: the elements of the last interface shown do not stay.
  grid_->SetInterface(nullptr);
  // This destroys the previous copy along with its elements, which is why the grid was detached
  // just before.
  working_ = std::make_unique<TInterface>(&ps_, 0, "");
  if (interface) working_->AssignData(*interface);
  // Null entries in the list are skipped. The branches go into the copy alone, so leaving without
  // Save adds nothing to the case's interface.
  if (branches)
    for (TTRLine* branch : *branches)
      if (branch) working_->AddElement(KyIntElemBranch, branch, nullptr, false, true, 1.0F);
  selectedName_ = -1;
  // Without a refill the search uses the list of an earlier load. A name not found there leaves
  // -1, meaning no selection.
  if (fillNames || interface) {
    const auto at = std::find(names_.begin(), names_.end(), working_->GetName());
    if (at != names_.end()) selectedName_ = static_cast<int>(at - names_.begin());
  }
  entries_.Name = working_->GetName();
  // ValidateEntries compares the typed name with this one to tell whether it was changed.
  loadedName_ = entries_.Name;
  EntriesFromWorking();
  // Attached once the copy is complete, so the refresh shows the copied and the added elements
  // together.
  grid_->SetInterface(working_.get());
  grid_->RefreshData();

  const TBCInterfaceValues* base = working_->GetBaseCaseValues();
  const std::uint8_t flags = working_->GetOPFFlags();
  const std::uint8_t masks[4] = {KyInterfaceOPFUnenforceable, KyInterfaceOPFUnenforceableCtg, KyInterfaceOPFBinding,
                                 KyInterfaceOPFBindingCtg};
  // Each box is ticked when its bit is set in the flags. The order of the masks is the order of
  // the boxes in state_.Constraints.
  for (int k = 0; k < 4; ++k) {
    const bool present = (flags & masks[k]) != 0;
    state_.Constraints[static_cast<std::size_t>(k)] = CheckOf(present);
  }
  // Must follow EntriesFromWorking, whose equality value it replaces.
  if (base && ps_.GetModelMode() == KyModelModeBaseCase) {
    // The base case keeps its status as text only; the equality flag it keeps itself.
    entries_.Equality = base->EnforceEquality;
  }
  // In the difference view the form greys the equality box through the constraint boxes' rule;
  // the entry keeps the present value.
  if (mode_ != KyInterfaceDialogInterface) {
    // In the nomogram and combined modes the dialog serves for picking, so number, direction and
    // saving are switched off. The enforce control disappears for nomograms and is merely disabled
    // in the combined mode.
    state_.PickOnlyNames = true;
    state_.NumberPanelVisible = false;
    state_.SaveVisible = false;
    if (mode_ == KyInterfaceDialogNomogram) {
      state_.Caption = GetBmcText("InterOpt", "KYS_Cap_NomogramInterfDlg");
      state_.DirectionEnabled = false;
      state_.EnforceVisible = false;
    } else {
      state_.Caption = GetBmcText("InterOpt", "KYS_Cap_NomogramOrInterfDlg");
      state_.DirectionEnabled = false;
      state_.EnforceEnabled = false;
    }
  }
}

// Works from the working copy: a limit typed but not saved has no effect here, while a direction
// chosen through ChooseDirection does.
TInterfaceFlowTexts TInterfaceDialogEditor::Flows() const {
  TInterfaceFlowTexts t;
  const double base = GetDisplaySBase();
  const int kind = ps_.GetModelMode();
  const bool contingent = ps_.UseContingentInterfaceElements(1);
  const bool dc = TPowerSystem::UseDCApprox();
  // Flows come per unit and are multiplied by the system base: 1.5 on a base of 100 reads 150.0.
  // The argument picks the part: 0 non-contingent, 1 contingent, 2 total.
  auto flow = [&](int which) { return working_->GetFlow(kind, contingent, nullptr, KyFlowMW, dc, which) * base; };
  t.NonContingent = FormatRealWithDecimals(7, 1, flow(0));
  t.Contingent = FormatRealWithDecimals(7, 1, flow(1));
  t.Total = FormatRealWithDecimals(7, 1, flow(2));
  // Turned from a fraction into percent, so 0.25 shows as 25.00.
  t.PTDF = FormatRealWithDecimals(7, 2, working_->GetPTDF(nullptr) * 100);
  t.ShowsPTDF = working_->CountContingencyElements(false) == 0;
  // The limit group decides which of the limits is in force; the limit and the percentage below
  // must use the same one.
  const int rating = working_->GetLimitGroupRatingSet();
  t.Flow = FormatRealWithDecimals(9, 2, flow(2));
  t.PresentLimit = FormatRealWithDecimals(9, 2, working_->GetLimitOf(kind, rating) * base);
  t.Percentage = FormatRealWithDecimals(9, 2, working_->GetPercent(kind, rating, dc, KyFlowMW));
  // A stored cost of zero leaves the text as it started instead of showing 0.00.
  if (working_->GetStoredMarginalCost() != 0)
    t.MarginalCost = FormatRealWithDecimals(9, 2, working_->GetMarginalCost(kind));
  return t;
}

bool TInterfaceDialogEditor::GoToName(std::string_view name) {
  if (mode_ != KyInterfaceDialogInterface) return false;
  TInterface* found = ps_.FindInterfaceByName(Trimmed(name));
  if (!found) return false;
  // The name list is not refilled; the selection is found in the list already there. A name that
  // is not found returns earlier and leaves the dialog as it was.
  Load(found, state_.ShowAdd, false);
  return true;
}

bool TInterfaceDialogEditor::Step(int delta) {
  const int count = ps_.InterfaceCount();
  int at = caseInterface_ ? ps_.IndexOfInterfaceObject(caseInterface_) : -1;
  // A copy not tied to an interface of the case is placed by its name, if the case has one so
  // named.
  if (at < 0) at = ps_.IndexOfInterfaceName(Trimmed(working_->GetName()));
  // With no position known, the search starts just outside the list. For 5 interfaces, forward
  // starts at -1 and tries 0 first; backward starts at 5 and tries 4 first.
  if (at < 0) at = delta > 0 ? -1 : count;
  // Just the sign of delta counts, so 3 moves one step like 1. Interfaces the mode does not show
  // are passed over, and there is no wrap at the ends: the result is false and the present one
  // stays.
  for (int k = at + (delta > 0 ? 1 : -1); k >= 0 && k < count; k += delta > 0 ? 1 : -1) {
    TInterface* next = ps_.GetInterfaceByIndex(k);
    if (next && Shows(*next)) {
      Load(next, state_.ShowAdd, true);
      return true;
    }
  }
  return false;
}

bool TInterfaceDialogEditor::MoveToObject(TKyObject* object) {
  if (auto* interface = dynamic_cast<TInterface*>(object)) {
    Load(interface, state_.ShowAdd, true);
    return true;
  }
  // A nomogram is not an interface itself, so the first of its segments in case order is loaded in
  // its place.
  if (auto* nomogram = dynamic_cast<TNomogram*>(object)) {
    for (const auto& i : ps_.Interfaces())
      if (auto* segment = dynamic_cast<TNomogramInterface*>(i.get()); segment && segment->GetNomogram() == nomogram) {
        Load(segment, state_.ShowAdd, true);
        return true;
      }
  }
  return false;
}

void TInterfaceDialogEditor::ChooseIdentifiers(TElementIdentifiers choice) {
  entries_.Identifiers = choice;
  // The style is shared beyond this dialog and takes effect at once, without waiting for Save.
  SetInterfaceElementIdentifierStyle(StyleOf(choice));
  // The grid stays on the working copy: an edit made there reaches the case only by Save.
  grid_->SetInterface(working_.get());
  grid_->RefreshDisplay();
}

// Writes to the copy immediately, so the next Flows follows the new direction. The case's
// interface learns of it on Save.
void TInterfaceDialogEditor::ChooseDirection(bool fromTo, bool bothDirections) {
  entries_.FromTo = fromTo;
  entries_.BothDirections = bothDirections;
  working_->SetFromToDirection(fromTo);
  working_->SetMonitorDirection(bothDirections);
}

// Stops at the first failed check, so at most one message appears. With show false it just
// answers, which suits a silent test.
bool TInterfaceDialogEditor::ValidateEntries(const TInterfaceDialogEntries& entries, bool show) {
  const std::string name = Trimmed(entries.Name);
  auto fail = [&](const std::u16string& text) {
    if (show) port_.ShowMessage(text);
    return false;
  };
  if (name.empty()) return fail(Msg("KYS_Msg_InsertNameForInterf"));
  if (name != Trimmed(loadedName_)) {
    const TInterface* other = ps_.FindInterfaceByName(name);
    // Finding the edited interface itself is no conflict, so a new spelling that still leads to it
    // is accepted.
    if (other && other != caseInterface_)
      return fail(Msg("KYS_Msg_InterfaceWithNameAlreadyExists", 1) + UTF8ToWide(name) +
                  Msg("KYS_Msg_InterfaceWithNameAlreadyExists", 2) + u"\n" + Msg("KYS_Msg_EnterNewInterfName"));
  } else if (working_->ElementCount() == 0) {
    return fail(Msg("KYS_Msg_InsertElesIntoInterf"));
  }
  if (mode_ == KyInterfaceDialogInterface) {
    const std::optional<int> number = ReadEntryInteger(Trimmed(entries.Number));
    if (!number || *number < 0) return fail(Msg("KYS_Msg_InvalidInterfaceNumber") + UTF8ToWide(Trimmed(entries.Number)));
    // Zero may be shared by several interfaces, and the interface's present number is accepted
    // without a search. If interface 7 is edited, 7 and 0 pass, while 12 is refused when another
    // has it.
    if (*number != 0 && *number != (caseInterface_ ? caseInterface_->GetNumber() : 0) &&
        ps_.FindInterfaceByNumber(*number))
      return fail(Msg("KYS_Msg_InterfaceNumberTaken", 1) + UTF8ToWide(std::to_string(*number)) +
                  Msg("KYS_Msg_InterfaceNumberTaken", 2));
    // Read here for its error alone; Save reads the same texts again for the values.
    const TLimitReading limits = ReadLimitTexts(entries.Limits, GetDisplaySBase(), "");
    if (!limits.Error.empty()) return fail(limits.Error);
  }
  return true;
}

// Refusals come first, then the entries go into the copy, and the copy goes to the case last. The
// other modes have nothing to write and report success.
bool TInterfaceDialogEditor::Save(const TInterfaceDialogEntries& entries) {
  if (mode_ != KyInterfaceDialogInterface) return true;
  if (!DialogWritesCase(ps_)) return false;
  // A refused save leaves the case as it was, not even marked modified.
  if (!ValidateEntries(entries, true)) return false;
  // The hook gets the copy before the typed entries are written into it. A non-empty text is a
  // refusal and is shown; anything the hook changes in the copy goes to the case with the rest.
  if (SaveExtra) {
    if (const std::u16string refused = SaveExtra(*working_); !refused.empty()) {
      port_.ShowMessage(refused);
      return false;
    }
  }
  ps_.SetModified(true);
  entries_ = entries;
  const std::string name = Trimmed(entries.Name);
  working_->SetName(name);
  loadedName_ = name;
  entries_.Name = name;
  const TLimitReading limits = ReadLimitTexts(entries.Limits, GetDisplaySBase(), "");
  // The error is not looked at again, as ValidateEntries has accepted these same texts.
  for (int k = 0; k < 8; ++k) working_->SetLimit(k + 1, limits.Limits[static_cast<std::size_t>(k)]);
  working_->SetNumber(ReadEntryInteger(Trimmed(entries.Number)).value_or(0));
  working_->SetFromToDirection(entries.FromTo);
  working_->SetMonitorDirection(entries.BothDirections);
  SetInterfaceElementIdentifierStyle(StyleOf(entries.Identifiers));
  // The size of the group is kept and only its sign set: from -2, ticking Enforce gives 2 and
  // clearing it gives -2 again.
  const std::int16_t group = static_cast<std::int16_t>(std::abs(working_->GetLimitGroup()));
  working_->SetLimitGroup(static_cast<std::int16_t>(entries.Enforce ? group : -group));
  working_->SetOPFFlag(KyInterfaceOPFEnforceEquality, entries.Equality);
  // A new interface enters the case here, on its first save. Later saves find caseInterface_ set
  // and update the same object.
  if (!caseInterface_) caseInterface_ = ps_.AddInterface(std::make_unique<TInterface>(&ps_, 0, name));
  ps_.RenameInterface(caseInterface_, name);
  // The contents are copied into the existing object, so pointers to it, such as a symbol's link,
  // stay valid.
  caseInterface_->AssignData(*working_);
  // A symbol that shows no interface yet shows this one from now on.
  if (symbol_ && !symbol_->GetLinkedObject()) {
    symbol_->LinkName = caseInterface_->GetName();
    symbol_->SetLinkedObject(caseInterface_);
  }
  if (symbol_) symbol_->FirstEdit = false;
  // The save may have added or renamed an entry, so both the list and the selected position are
  // worked out anew.
  FillNames();
  const auto at = std::find(names_.begin(), names_.end(), name);
  selectedName_ = at != names_.end() ? static_cast<int>(at - names_.begin()) : -1;
  return true;
}

// Adds to the case at once instead of waiting for Save. The result tells the form which control to
// put the cursor in.
TAddFocus TInterfaceDialogEditor::AddNewInterface(const TInterfaceDialogEntries& entries) {
  if (mode_ != KyInterfaceDialogInterface || !DialogWritesCase(ps_)) return TAddFocus::Name;
  std::string name = Trimmed(entries.Name);
  TAddFocus focus = TAddFocus::Limits;
  if (ps_.FindInterfaceByName(name)) {
    const std::u16string text = Msg("KYS_Msg_InterfaceAlreadyExistsReplace", 1) + UTF8ToWide(entries.Name) +
                                Msg("KYS_Msg_InterfaceAlreadyExistsReplace", 2) + UTF8ToWide(entries.Name) +
                                Msg("KYS_Msg_InterfaceAlreadyExistsReplace", 3);
    if (!port_.Confirm(text)) {
      // Declining does not cancel the addition: the interface is added without a name and the
      // cursor goes to the name box. Close removes it again if its name stays blank.
      name.clear();
      focus = TAddFocus::Name;
    }
  }
  int number = ReadEntryInteger(Trimmed(entries.Number)).value_or(0);
  // A number that is missing, not positive or taken is replaced by the next after the largest:
  // with 12 the largest, a taken 5 becomes 13.
  if (number <= 0 || ps_.FindInterfaceByNumber(number)) number = LargestInterfaceNumber(ps_) + 1;
  TInterface* added = ps_.AddInterface(std::make_unique<TInterface>(&ps_, number, name));
  Load(added, state_.ShowAdd, true);
  return focus;
}

// True means the deletion left no interface to show. False covers a refusal, a declined question
// and a deletion after which the next interface was loaded, so it does not tell whether anything
// was deleted.
bool TInterfaceDialogEditor::DeleteInterface() {
  if (mode_ != KyInterfaceDialogInterface || !caseInterface_ || !DialogWritesCase(ps_)) return false;
  if (!port_.Confirm(Msg("KYS_Msg_DeleteInterface") + UTF8ToWide(caseInterface_->GetName()) + u" ?")) return false;
  TInterface* gone = caseInterface_;
  // Cleared before the object is freed, so the editor holds no pointer to it. Diagram symbols are
  // unlinked first for the same reason.
  caseInterface_ = nullptr;
  UnlinkRecordFromAllOnelines(gone);
  TInterface* next = ps_.DeleteInterface(gone, true);
  if (!next) {
    FillNames();
    return true;
  }
  Load(next, state_.ShowAdd, true);
  return false;
}

// Changes the copy, so nothing reaches the case before Save.
void TInterfaceDialogEditor::CloneFrom(const TInterface& source) {
  // Name and number are set aside because the copying may overwrite them, and both must stay those
  // of the edited interface.
  const std::string name = working_->GetName();
  const std::int32_t number = working_->GetNumber();
  working_->CopyDefinitionFrom(source);
  // The edited interface keeps its identity; the controls show the settings copied.
  working_->SetName(name);
  working_->SetNumber(number);
  const std::string shownName = entries_.Name;
  EntriesFromWorking();
  entries_.Name = shownName;
  // The copied definition may bring other elements, so the grid has to collect its records again
  // before it is redrawn.
  grid_->MarkRecordsChanged();
  grid_->RefreshDisplay();
}

// Decides by the case's interface, not by the copy: elements added to the copy but never saved do
// not keep an empty interface alive.
void TInterfaceDialogEditor::Close() {
  grid_->SetInterface(nullptr);
  // The interface may have been deleted elsewhere while the dialog was open. Its pointer is looked
  // up in the case's list before it is used.
  if (!caseInterface_ || ps_.IndexOfInterfaceObject(caseInterface_) < 0) return;
  if (caseInterface_->ElementCount() == 0) {
    TInterface* gone = caseInterface_;
    caseInterface_ = nullptr;
    UnlinkRecordFromAllOnelines(gone);
    ps_.DeleteInterface(gone, false);
    AddMessageToLog(WideToUTF8(GetLogText("PwrSys", "KYS_Log_Deletedinterfaceswithnoelements:1")) + "1" +
                            WideToUTF8(GetLogText("PwrSys", "KYS_Log_Deletedinterfaceswithnoelements:2")),
                        false);
  } else if (Trimmed(caseInterface_->GetName()).empty()) {
    // Has elements but no name, as when AddNewInterface cleared the name and none was saved. It is
    // removed without a log entry.
    TInterface* gone = caseInterface_;
    caseInterface_ = nullptr;
    UnlinkRecordFromAllOnelines(gone);
    ps_.DeleteInterface(gone, false);
  }
}

bool TInterfaceDialogEditor::LinkToInterface(TInterface* picked) {
  if (!picked || !symbol_ || mode_ != KyInterfaceDialogInterface || !DialogWritesCase(ps_)) return false;
  const std::string linkName = symbol_->LinkName;
  // Picking the interface already linked changes nothing: a message says so and no undo step is
  // made.
  if (Trimmed(linkName) == Trimmed(picked->GetName())) {
    port_.ShowMessage(Msg("KYS_Msg_InterfaceObjectLinked") + UTF8ToWide(linkName));
    return false;
  }
  const std::string key = "KYS_Msg_ChangeInterfaceLinkFromInteger";
  if (!port_.Confirm(Msg(key, 1) + UTF8ToWide(linkName) + Msg(key, 2) + UTF8ToWide(picked->GetName()) + Msg(key, 3) +
                     u" ?"))
    return false;
  TNWin* window = symbol_->Window;
  if (window) {
    window->BeginUndoGroup();
    // Recorded while the symbol still has the old link name, so that undo can restore it. A symbol
    // outside a window is linked without an undo record.
    window->AddUndoRecord(symbol_, KyUndoFormat,
                          std::make_unique<TUndoFormatStringNonChar<TGraphicObject>>(window, *symbol_,
                                                                                    &TGraphicObject::LinkName));
  }
  symbol_->LinkName = picked->GetName();
  symbol_->SetLinkedObject(picked);
  // Replaces the copy, so unsaved edits of the interface shown before are dropped.
  Load(picked, state_.ShowAdd, true);
  if (window) window->EndUndoGroup();
  return true;
}

void ApplyInterfaceSymbolAnchored(TInterfaceObject& symbol, bool anchored) {
  TNWin* window = symbol.Window;
  if (!window) return;
  // The change becomes one undo step. A symbol that is in no window has returned above, unchanged.
  window->BeginUndoGroup();
  {
    // A temporary group holding just this symbol carries the format change. Its block ends before
    // EndUndoGroup, so the group is gone by the time the undo step closes.
    TGroup group(window);
    group.NotifyMainWindow = false;
    group.Add(&symbol, true);
    group.SetFormatBoolean(anchored, KyFormatAnchored);
  }
  window->EndUndoGroup();
  window->RequestRepaint();
}

// Tries "new interface", then "new interface 1", "new interface 2" and so on until a name is free.
// The case owns the result, which has no elements yet, so Close would delete it if none were
// saved.
TInterface* TInterfaceDialogEditor::CreateInterface(TPowerSystem& ps) {
  std::string name = "new interface";
  for (int k = 1; ps.FindInterfaceByName(name); ++k) name = "new interface " + std::to_string(k);
  return ps.AddInterface(std::make_unique<TInterface>(&ps, LargestInterfaceNumber(ps) + 1, name));
}

}  // namespace ky
