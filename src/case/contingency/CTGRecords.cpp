// Contingency records, blocks and the global actions (see CTGRecords.h).
#include "case/contingency/CTGRecords.h"
#include "case/contingency/CTGMonitoringExceptions.h"
#include "case/contingency/CTGApply.h"

#include <algorithm>
#include <cmath>

#include "case/CTGSet.h"
#include "case/PowerSystem.h"
#include "options/ScalingOptions.h"
#include "network/ContingencyObjectViolList.h"
#include "network/ElementUnitHelpers.h"
#include "foundation/CaptionLookup.h"
#include "foundation/KyStream.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "foundation/TaggedRecordStream.h"
#include "network/branches/MSLine.h"
#include "network/branches/TRLine.h"
#include "network/branches/ThreeWindingXFormer.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/buses/SwitchedShunt.h"
#include "network/dc/DCLine.h"
#include "network/groups/InjectionGroup.h"
#include "network/interfaces/Interface.h"
#include "objects/KyObjectHooks.h"
#include "objects/KyLabels.h"
#include "objects/KyObjectText.h"
#include "ui/MessageSink.h"

namespace ky {

namespace {

// Stores the reason when the caller passed a string and returns false, so a loader can report and
// leave in one return statement. A null errorText drops the reason but the result stays false.
bool CTGRecordsFail(std::string* errorText, const std::string& reason) {
  if (errorText) *errorText = reason;
  return false;
}


// Whether the kind word that starts an unlinked action's text fits the new object's class.
bool WordFitsObject(std::string_view word, const TKyObject* object) {
  // The class flags are taken once because several words share them. A bus fits GEN, LOAD and
  // SHUNT as well as BUS, since an action on such devices may hold the bus as its object. An
  // unknown word fits nothing, so its action is passed over when one new object is being linked.
  const bool branch = dynamic_cast<const TTRLine*>(object) != nullptr;
  const bool bus = dynamic_cast<const TBus*>(object) != nullptr;
  if (word == "BRANCH") return branch || dynamic_cast<const TMSLine*>(object);
  if (word == "SERIESCAP" || word == "PHASESHIFTER") return branch;
  if (word == "DCLINE") return dynamic_cast<const TDCLine*>(object) != nullptr;
  if (word == "BUS") return bus;
  if (word == "CTGELEMENTBLOCK") return dynamic_cast<const TCTGElementBlock*>(object) != nullptr;
  if (word == "INTERFACE") return dynamic_cast<const TInterface*>(object) != nullptr;
  if (word == "GEN") return bus || dynamic_cast<const TGen*>(object);
  if (word == "LOAD") return bus || dynamic_cast<const TBusLoad*>(object);
  if (word == "SHUNT") return bus || dynamic_cast<const TSwitchedSHunt*>(object);
  if (word == "INJECTIONGROUP") return dynamic_cast<const TInjectionGroup*>(object) != nullptr;
  if (word == "3WXFORMER") return dynamic_cast<const T3WXFormer*>(object) != nullptr;
  return false;
}

bool IsCriteria(const TKyObject* object) { return IsCTGCriteria(object); }

}  // namespace

// =======================================================================================
// Global actions

TCTGRecNaked::TCTGRecNaked(TPowerSystem* ps, TCTGElementClassKind kind)
    : actions_(ps, this, kind) {}

TCTGRecNaked::~TCTGRecNaked() = default;

// Null for a record without a case, which callers have to test before using the contingency set.
TCTGSet* TCTGRecNaked::Set() const { return GetCase() ? &GetCase()->CTGSet() : nullptr; }

// Replaces the actions rather than adding to them, and takes over the source's case along with
// them. CloneRecord depends on this and puts its own case back afterwards.
void TCTGRecNaked::Assign(const TCTGRecNaked& source) {
  Skip = source.Skip;
  actions_.Clear();
  actions_.SetCase(source.GetCase());
  for (const auto& action : source.Actions().All()) {
    if (action->HasDerivedFrom()) continue;  // made by breaker isolation, made again there
    auto copy = TCTGElement::New(actions_.ElementClass(), GetCase());
    copy->Assign(*action);
    actions_.AddUnique(std::move(copy));
  }
}

// The order is base data, a flag byte, then the actions, and LoadFromStream reads the same order.
// The base data is written only for versions above KyCtgRecDataObjectVersion, so both methods must
// keep the same test or the rest of the stream shifts.
bool TCTGRecNaked::SaveToStream(TKyStream& stream, int version, std::string* errorText) const {
  if (version > KyCtgRecDataObjectVersion && !TKyDataObject::SaveToStream(stream, version, errorText))
    return false;
  stream.WriteValue(static_cast<std::uint8_t>(Skip ? 1 : 0));
  actions_.SaveToStream(stream, version);
  return true;
}

bool TCTGRecNaked::LoadFromStream(TKyStream& stream, int version, std::string* errorText) {
  if (version > KyCtgRecDataObjectVersion && !TKyDataObject::CreateFromStream(stream, version, errorText))
    return false;
  std::uint8_t flags = 0;
  if (!stream.ReadValue(flags)) return CTGRecordsFail(errorText, "a contingency record ends early");
  // Only bit 0 of the flag byte has a meaning here; other bits are ignored on reading.
  Skip = (flags & 1) != 0;
  return actions_.LoadFromStream(stream, version, errorText);
}

// Called when an object is about to go, so that no action keeps a pointer to it. Returns true only
// if an action was turned into text; losing a criteria or a block does not count.
bool TCTGRecNaked::ReleaseReference(const TKyObject* object) {
  if (!object) return false;
  bool unlinked = false;
  for (int k = actions_.Count() - 1; k >= 0; --k) {
    TCTGElement* action = actions_.Items(k);
    // A criteria object is compared with ModelCriteria alone. Its name is kept in
    // UnlinkedCriteriaName so that RelinkUnlinkedActions can find it again by name, and the action
    // itself stays linked to its element.
    if (IsCriteria(object)) {
      if (action->ModelCriteria == object) {
        action->UnlinkedCriteriaName = CTGCriteriaName(object);
        action->ModelCriteria = nullptr;
      }
      continue;
    }
    if (action->TheObject != object && action->SecondObject != object) continue;
    // A block action keeps its kind and only swaps the pointer for the block's name. DetachBlock
    // handles every action on that block at once, so later turns of the loop no longer match them.
    if (action->ObjectKind == ctg_kind::Block) {
      DetachBlock(const_cast<TCTGElementBlock*>(dynamic_cast<const TCTGElementBlock*>(object)));
      continue;
    }
    // MakeUnlinked stands first in the expression on purpose: with the operands swapped,
    // short-circuiting would leave the remaining actions linked to the object once one had been
    // unlinked.
    unlinked = action->MakeUnlinked() || unlinked;
  }
  return unlinked;
}

// Tries to turn unlinked text back into live actions. With newObject set, only text that may mean
// this object is parsed; with null, each unlinked action is tried against the whole case. The
// result reports actions linked to objects, not criteria that were found again.
bool TCTGRecNaked::RelinkUnlinkedActions(TKyObject* newObject) {
  TPowerSystem* ps = GetCase();
  if (!ps) return false;
  bool linked = false;
  for (const auto& action : actions_.All()) {
    if (action->ObjectKind == ctg_kind::Unlinked) {
      const std::vector<std::string> words = SplitActionLine(action->UnlinkedText);
      if (words.empty()) continue;
      // A cheap test on the first word spares a full parse. For example, text starting with GEN is
      // parsed when a bus or generator arrives, but not when an interface does.
      if (newObject && !WordFitsObject(UpperTrim(words[0]), newObject)) continue;
      std::string message;
      std::unique_ptr<TCTGElement> parsed;
      // Text in a block's own list is parsed with block actions switched off; the other element
      // classes allow them.
      const bool blocks = actions_.ElementClass() != TCTGElementClassKind::Block;
      bool ok = false;
      try {
        ok = ParseActionText(actions_.ElementClass(), *ps, action->UnlinkedText, false, blocks,
                             false, nullptr, message, parsed, newObject);
      } catch (const ECtgInvalidFormat&) {
        ok = false;
      }
      // A parse that succeeds but yields unlinked text again, or a block action without its block,
      // has gained nothing. The action then keeps its old text for a later attempt.
      if (!ok || !parsed || parsed->ObjectKind == ctg_kind::Unlinked ||
          (parsed->ObjectKind == ctg_kind::Block && !parsed->TheObject))
        continue;
      // Only what the text describes is copied over. The existing action object stays in the list
      // with its own ActionStatus and ModelCriteria, so its place and any pointers to it remain
      // valid.
      action->ObjectKind = parsed->ObjectKind;
      action->TheObject = parsed->TheObject;
      action->SecondObject = parsed->SecondObject;
      action->Action = parsed->Action;
      action->Amount = parsed->Amount;
      action->AmountField = parsed->AmountField;
      action->AmountIsAbsolute = parsed->AmountIsAbsolute;
      action->MeritOrder = parsed->MeritOrder;
      action->MeritOrderOpen = parsed->MeritOrderOpen;
      action->Quantity = parsed->Quantity;
      // The make-up list is dropped first and then deep-copied, because the parsed action that
      // owns the other list is destroyed at the end of this turn.
      action->MakeUpSources.reset();
      if (parsed->MakeUpSources) {
        action->MakeUpSources = std::make_unique<TCtgDispatchList>();
        action->MakeUpSources->CopyFrom(parsed->MakeUpSources.get());
      }
      action->UnlinkedText.clear();
      linked = true;
    }
    // Criteria are handled apart from the object link, so an action that is already linked can
    // still regain its criteria. A new object that is no criteria skips this step.
    if (!action->UnlinkedCriteriaName.empty() && (!newObject || IsCriteria(newObject))) {
      TKyObject* criteria = newObject;
      // Names are compared trimmed and without regard to case. A new criteria with another name is
      // dropped here, and the lookup by name in the case is made only when no new object was
      // given.
      if (criteria && UpperTrim(CTGCriteriaName(criteria)) != UpperTrim(action->UnlinkedCriteriaName))
        criteria = nullptr;
      if (!newObject) criteria = FindCTGCriteria(*ps, action->UnlinkedCriteriaName);
      if (criteria) action->SetModelCriteria(criteria);
    }
  }
  return linked;
}

// A criteria is looked for only in ModelCriteria, other objects only in the two object fields.
// Actions inside a referenced block are not searched; the block itself counts as the referenced
// object.
bool TCTGRecNaked::ReferencesObject(const TKyObject* object) const {
  for (const auto& a : actions_.All()) {
    if (IsCriteria(object) ? a->ModelCriteria == object
                           : (a->TheObject == object || a->SecondObject == object))
      return true;
  }
  return false;
}

// The counterpart of DetachBlock: block actions waiting under this name get their pointer back.
// The stored text must equal the block's name exactly, including case.
void TCTGRecNaked::AttachBlock(TCTGElementBlock* block) {
  if (!block) return;
  for (const auto& a : actions_.All())
    if (a->ObjectKind == ctg_kind::Block && !a->TheObject && a->UnlinkedText == block->GetName()) {
      a->TheObject = block;
      a->UnlinkedText.clear();
    }
}

void TCTGRecNaked::DetachBlock(TCTGElementBlock* block) {
  if (!block) return;
  for (const auto& a : actions_.All())
    if (a->ObjectKind == ctg_kind::Block && a->TheObject == block) {
      // The kind stays Block while the name moves into UnlinkedText. That pair of values is what
      // AttachBlock looks for when a block of this name is added again.
      a->TheObject = nullptr;
      a->UnlinkedText = block->GetName();
    }
}

// Flattens the actions into three parallel lists, where index k of Actions, Criteria and Status
// belongs together. Each branch must therefore push exactly one item on each of them.
void TCTGRecNaked::CollectActions(TCTGExpandedActions& out, const TCTGElement* override) const {
  for (const auto& a : actions_.All()) {
    if (a->ActionStatus == ctg_status::Never) continue;
    if (a->ObjectKind == ctg_kind::Block) {
      // A linked block is replaced by its contents, with the block action passed down as the
      // override, and a skipped block adds nothing. A block action without its block falls through
      // and is listed itself.
      if (auto* block = dynamic_cast<const TCTGElementBlock*>(a->TheObject)) {
        if (!block->Skip) block->CollectActions(out, a.get());
        continue;
      }
    }
    out.Actions.push_back(a.get());
    // The criteria and status of the block action win over those inside the block, but only if the
    // block action has a criteria. Example: an own branch action followed by a block action with
    // criteria C over two actions gives three entries with the criteria own, C, C.
    if (override && override->ModelCriteria) {
      out.Criteria.push_back(override->ModelCriteria);
      out.Status.push_back(override->ActionStatus);
    } else {
      out.Criteria.push_back(a->ModelCriteria);
      out.Status.push_back(a->ActionStatus);
    }
  }
}

// Discards what out held, then puts the record's actions first and the case's global actions after
// them. With a null case the global actions are left out.
void TCTGRecNaked::ExpandActions(TCTGExpandedActions& out, TPowerSystem* ps) const {
  out = {};
  CollectActions(out, nullptr);
  if (!ps) return;
  const TCTGRecNaked& global = ps->CTGSet().GlobalActions();
  // The address comparison keeps the global actions from being collected twice when they are the
  // record being expanded.
  if (&global != this && !global.Skip) global.CollectActions(out, nullptr);
}

// Looks at the record's direct actions only and does not go into the blocks they name.
bool TCTGRecNaked::HasOpenCBSAction() const {
  for (const auto& a : actions_.All())
    if (a->Action == ctg_action::OpenCBs) return true;
  return false;
}

void TCTGRecNaked::SetApplied(std::uint8_t value) {
  for (const auto& a : actions_.All()) a->Applied = value;
}

bool TCTGRecNaked::ContainsInterfaceAction() const {
  for (const auto& a : actions_.All())
    if (dynamic_cast<const TInterface*>(a->TheObject)) return true;
  return false;
}

// An injection group can be needed in two ways: as the object of an action, or as an element
// inside an interface that an action works on. Both are checked for direct actions only.
bool TCTGRecNaked::NeedsInjectionGroupDefinitions() const {
  for (const auto& a : actions_.All()) {
    if (dynamic_cast<const TInjectionGroup*>(a->TheObject)) return true;
    if (auto* i = dynamic_cast<const TInterface*>(a->TheObject))
      for (const auto& element : i->Elements())
        if (element->GetInjectionGroup()) return true;
  }
  return false;
}

bool TCTGRecNaked::HasExactlyBranchActions(const std::vector<TTRLine*>& open,
                                           const std::vector<TTRLine*>& close) const {
  // The count is compared first, so a record with one action more or less fails at once. After
  // that each action must be an open or close of a branch found in the list for that direction;
  // the order does not matter.
  if (actions_.Count() != static_cast<int>(open.size() + close.size())) return false;
  for (const auto& a : actions_.All()) {
    if (a->ObjectKind != ctg_kind::Branch) return false;
    const std::vector<TTRLine*>& list = a->Action == ctg_action::Open ? open : close;
    if (a->Action != ctg_action::Open && a->Action != ctg_action::Close) return false;
    if (std::find(list.begin(), list.end(), a->TheObject) == list.end()) return false;
  }
  return true;
}

void TCTGRecNaked::AddBranchActions(const std::vector<TTRLine*>& open, const std::vector<TTRLine*>& close) {
  for (TTRLine* b : open) actions_.AddSimpleAction(ctg_kind::Branch, b, ctg_action::Open);
  for (TTRLine* b : close) actions_.AddSimpleAction(ctg_kind::Branch, b, ctg_action::Close);
}

// The filter is applied before the duplicate test, and results keep the order in which they were
// first met. A null filter lets through whatever has the right class.
std::vector<TKyObject*> TCTGRecNaked::GetLinkedObjectsOfClass(const TKyObjectClass& cls,
                                                              const TKyObject* filter) const {
  std::vector<TKyObject*> out;
  auto add = [&](TKyObject* o) {
    if (!o || !o->Class().InheritsFrom(cls)) return;
    if (filter && !o->MeetsFilter(filter, false)) return;
    if (std::find(out.begin(), out.end(), o) == out.end()) out.push_back(o);
  };
  for (const auto& a : actions_.All()) {
    // The objects of a block are gathered by recursion and passed through add again, so a device
    // named both directly and in a block appears once.
    if (auto* block = dynamic_cast<const TCTGElementBlock*>(a->TheObject)) {
      for (TKyObject* o : block->GetLinkedObjectsOfClass(cls, filter)) add(o);
      continue;
    }
    auto* bus = dynamic_cast<TBus*>(a->TheObject);
    // An action may hold a bus as its object but mean the devices at it. The devices of the
    // action's kind are offered first, then the bus itself; the class test in add decides which of
    // them belong in the result.
    if (bus && (a->ObjectKind == ctg_kind::Gen || a->ObjectKind == ctg_kind::Load || a->ObjectKind == ctg_kind::Shunt)) {
      if (a->ObjectKind == ctg_kind::Gen)
        for (TGen* g : bus->Generators()) add(g);
      if (a->ObjectKind == ctg_kind::Load)
        for (TBusLoad* l : bus->Loads()) add(l);
      if (a->ObjectKind == ctg_kind::Shunt)
        for (TSwitchedSHunt* sh : bus->SwitchedShunts()) add(sh);
      add(bus);
      continue;
    }
    add(a->TheObject);
  }
  return out;
}

bool TCTGRecNaked::MeetsFilter(const TKyObject* filter, bool flag) const {
  if (!filter) return TKyDataObject::MeetsFilter(filter, flag);
  // An advanced filter tests the class it names; another object stands for itself.
  const TKyObjectClass* tested = &filter->Class();
  if (const auto* advanced = dynamic_cast<const IKyAdvancedFilter*>(filter))
    if (const TKyObjectClass* named = advanced->FilterObjectClass()) tested = named;
  // When the filter's class and the record's class are related in either direction, the filter is
  // about the record itself. Otherwise it is about network objects, and the record meets it as
  // soon as one object of its actions does.
  if (tested->InheritsFrom(Class()) || Class().InheritsFrom(*tested)) return TKyDataObject::MeetsFilter(filter, flag);
  // Without readable links the action objects must not be followed, so the filter counts as not
  // met.
  if (!ActionLinksReadable()) return false;
  for (const auto& a : actions_.All()) {
    if (auto* block = dynamic_cast<const TCTGElementBlock*>(a->TheObject)) {
      if (block->MeetsFilter(filter, flag)) return true;
      continue;
    }
    if (a->TheObject && a->TheObject->MeetsFilter(filter, flag)) return true;
  }
  return false;
}

// Works on the expanded actions, so blocks and the case's global actions are included. Each
// generator is returned once, in the order first met.
std::vector<TGen*> TCTGRecNaked::ChangedGenerators(TPowerSystem& ps) const {
  std::vector<TGen*> out;
  auto add = [&](TGen* g) {
    if (g && std::find(out.begin(), out.end(), g) == out.end()) out.push_back(g);
  };
  TCTGExpandedActions expanded;
  ExpandActions(expanded, &ps);
  for (const TCTGElement* a : expanded.Actions) {
    // Opening or closing a generator does not count as a change here, and neither does an amount
    // given for voltage.
    const bool amount = a->Action == ctg_action::Move || a->Action == ctg_action::Change || a->Action == ctg_action::Set;
    if (a->ObjectKind == ctg_kind::Gen && amount && a->Quantity != ctg_quantity::Volt) {
      if (auto* bus = dynamic_cast<const TBus*>(a->TheObject))
        for (TGen* g : bus->Generators()) add(g);
    }
    // For an injection group only Change and Set count, unlike generator actions where Move counts
    // too. The group is asked for its devices of the generator class.
    if (a->ObjectKind == ctg_kind::InjectionGroup &&
        (a->Action == ctg_action::Change || a->Action == ctg_action::Set))
      if (auto* group = dynamic_cast<const TInjectionGroup*>(a->TheObject))
        for (TPSElement* device : group->GetDevicesOfClass(TGen::StaticClass())) add(dynamic_cast<TGen*>(device));
  }
  return out;
}

// =======================================================================================
// Blocks

TCTGElementBlock::TCTGElementBlock(std::string_view name, TPowerSystem* ps, TCTGElementClassKind kind)
    : TCTGRecNaked(ps, kind), name_(TrimCopy(name)) {}

// The name is taken only from another block or contingency; a plain action record as source leaves
// the present name alone.
void TCTGElementBlock::Assign(const TCTGRecNaked& source) {
  TCTGRecNaked::Assign(source);
  if (auto* block = dynamic_cast<const TCTGElementBlock*>(&source)) name_ = block->name_;
}

// The name follows the actions in the stream, and loading has to read it in that order.
bool TCTGElementBlock::SaveToStream(TKyStream& stream, int version, std::string* errorText) const {
  if (!TCTGRecNaked::SaveToStream(stream, version, errorText)) return false;
  return WriteString16(name_, stream, errorText);
}

bool TCTGElementBlock::LoadFromStream(TKyStream& stream, int version, std::string* errorText) {
  return TCTGRecNaked::LoadFromStream(stream, version, errorText) &&
         ReadString16(stream, name_, errorText);
}

// Blank text leaves the name as it is. The check for a name already in use is made only for a
// user's edit in a case; other callers set the name directly.
void TCTGElementBlock::PutLabel(std::string_view text, bool userEdit) {
  if (TrimCopy(text).empty()) return;
  if (userEdit && GetCase()) {
    TCTGElementBlock* other = GetCase()->CTGSet().Blocks().FindBlockByName(text);
    if (other == this) return;
    if (other) {
      const WideString message = GetMsgText("CTGAna", "KYS_Msg_Acontingencyelementblockwiththenamealreadyexists:1") +
                                 UTF8ToWide(TrimCopy(text)) +
                                 GetMsgText("CTGAna", "KYS_Msg_Acontingencyelementblockwiththenamealreadyexists:2");
      KyMessageDlg(message, KyDlgInformation, KyBtnOK, 0, KyResultOK, true);
      return;
    }
  }
  name_ = TrimCopy(text);
}

TCTGElementBlock* TCTGElementBlock::FindSelfInCase(TPowerSystem& ps) const {
  return ps.CTGSet().Blocks().FindBlockByName(name_);
}

// Takes ownership and returns the new index, or -1 for null. Once the block is in the list,
// actions that wait for its name, in the global actions and in each record, are linked to it.
int TCTGElementBlockList::AddBlock(std::unique_ptr<TCTGElementBlock> block) {
  if (!block) return -1;
  TCTGElementBlock* added = block.get();
  blocks_.push_back(std::move(block));
  if (TPowerSystem* ps = added->GetCase()) {
    TCTGSet& set = ps->CTGSet();
    set.GlobalActions().AttachBlock(added);
    for (const auto& record : set.Records()) record->AttachBlock(added);
  }
  return Count() - 1;
}

// The actions must let go of the block before erase destroys it, because DetachBlock reads the
// block's name and would otherwise leave dangling pointers behind.
void TCTGElementBlockList::RemoveBlock(TCTGElementBlock* block) {
  if (!block) return;
  if (TPowerSystem* ps = block->GetCase()) {
    TCTGSet& set = ps->CTGSet();
    set.GlobalActions().DetachBlock(block);
    for (const auto& record : set.Records()) record->DetachBlock(block);
  }
  blocks_.erase(std::remove_if(blocks_.begin(), blocks_.end(),
                               [block](const auto& b) { return b.get() == block; }),
                blocks_.end());
}

// The comparison ignores case and outer blanks. If two blocks share a name, the first one in the
// list is returned.
TCTGElementBlock* TCTGElementBlockList::FindBlockByName(std::string_view name) const {
  const std::string wanted = UpperTrim(name);
  for (const auto& b : blocks_)
    if (UpperTrim(b->GetName()) == wanted) return b.get();
  return nullptr;
}

// =======================================================================================
// Contingency records

TCtgRec::TCtgRec(std::string_view name, TPowerSystem* ps)
    : TCTGElementBlock(name, ps, TCTGElementClassKind::Contingency) {}

// Clearing the violations here also removes their entries from the violated elements' lists and
// cuts comparison partners that point at them. Those objects can outlive the record and would keep
// dangling pointers.
TCtgRec::~TCtgRec() { FreeViolations(); }

// Copies the actions, options and status, but not the violations, their counts or the log of the
// run. If the source is only a block, the copy ends after the block's part.
void TCtgRec::Assign(const TCTGRecNaked& source) {
  TCTGElementBlock::Assign(source);
  const auto* other = dynamic_cast<const TCtgRec*>(&source);
  if (!other) return;
  Processed = other->Processed;
  Solved = other->Solved;
  SolvingWorker = other->SolvingWorker;
  SolutionOptionNames = other->SolutionOptionNames;
  SolutionOptionValues = other->SolutionOptionValues;
  CtgFileName = other->CtgFileName;
  IgnoreSolutionOptions = other->IgnoreSolutionOptions;
  LoadMWLost = other->LoadMWLost;
  GenMWLost = other->GenMWLost;
  UseMonitoringExceptions = other->UseMonitoringExceptions;
}

void TCtgRec::PutLabel(std::string_view text, bool userEdit) {
  if (TrimCopy(text).empty()) return;
  // A change of case or blanks in the record's own name is settled before the lookup, which could
  // otherwise report the record as clashing with itself.
  if (UpperTrim(text) == UpperTrim(name_)) {
    name_ = TrimCopy(text);
    return;
  }
  TCtgRec* other = GetCase() ? GetCase()->CTGSet().FindByName(text) : nullptr;
  if (!other) {
    name_ = TrimCopy(text);
    return;
  }
  // A name held by another record is refused in either case and the old name stays. The message
  // appears only when a user made the edit.
  if (userEdit) {
    const WideString message = GetMsgText("CTGAna", "KYS_Msg_Acontingencywiththenamealreadyexists:1") +
                               UTF8ToWide(TrimCopy(text)) +
                               GetMsgText("CTGAna", "KYS_Msg_Acontingencywiththenamealreadyexists:2");
    KyMessageDlg(message, KyDlgInformation, KyBtnOK, 0, KyResultOK, true);
  }
}

void TCtgRec::AddBranchAction(TTRLine& branch, bool open) {
  Actions().AddSimpleAction(ctg_kind::Branch, &branch, open ? ctg_action::Open : ctg_action::Close);
}

// The stored value changes inversely to the base: a loss of 1.5 per unit on 100 MVA is 150 MW and
// becomes 0.75 on 200 MVA. A new base of zero is ignored to avoid the division. Amounts in the
// actions are left to RescaleAmount.
void TCtgRec::RescaleMW(double oldBase, double newBase) {
  if (newBase == 0) return;
  // Lost MW are per unit of the base: the same MW on another base.
  LoadMWLost = static_cast<float>(LoadMWLost * oldBase / newBase);
  GenMWLost = static_cast<float>(GenMWLost * oldBase / newBase);
  for (const auto& a : Actions().All()) a->RescaleAmount(oldBase, newBase);
}

// These three counters read violations_, whose kinds are numbered differently from those in
// ViolationChain: an interface is kind 3 here, but 4 in CountLimitViolations.
int TCtgRec::CountBranchViolations() const {
  return static_cast<int>(std::count_if(violations_.begin(), violations_.end(),
                                        [](const TCtgViolation& v) { return v.Kind == 0; }));
}

int TCtgRec::CountInterfaceViolations() const {
  return static_cast<int>(std::count_if(violations_.begin(), violations_.end(),
                                        [](const TCtgViolation& v) { return v.Kind == 3; }));
}

int TCtgRec::CountBusViolations() const {
  return static_cast<int>(std::count_if(violations_.begin(), violations_.end(), [](const TCtgViolation& v) {
    return v.Kind == 1 || v.Kind == 2;
  }));
}

// Puts the record back to its state before a run; its actions and solution options stay.
// FreeViolations is used rather than emptying the chain alone, since the violated elements' lists
// also hold entries for it.
void TCtgRec::ClearResults() {
  WhatOccurred.clear();
  Processed = Solved = false;
  SolvingWorker = 0;
  NVoltViol = NDisconnectedViol = NBranchViol = NInterfaceViol = 0;
  NDeadBus = 0;
  NIterations = 0;
  violations_.clear();
  FreeViolations();
  Reserved = {};
  // The extremes get the marker value KyCtgNotSet instead of zero, which could be mistaken for a
  // result. MindVdQ uses the negated marker, so a test for unset has to look at the sign there.
  MaxBranchLoading = MinVolt = MaxVolt = MaxdVdQ = MaxInterfaceLoading = KyCtgNotSet;
  MindVdQ = -KyCtgNotSet;
  LoadMWLost = GenMWLost = 0;
  IslandingState = 0;
}

bool TCtgRec::ReleaseReference(const TKyObject* object) {
  const bool unlinked = TCTGRecNaked::ReleaseReference(object);
  // A deleted element's violations go with it; another element's violation only forgets the
  // bus it was measured at.
  while (RemoveViolationOfElement(object)) {
  }
  // The violations of the freed element are already gone at this point, so this pass touches only
  // those of other elements.
  for (TLimitViol* v = ViolationChain.Head(); v; v = v->Next)
    if (v->ViolBus == object) v->ViolBus = nullptr;
  if (Exceptions) Exceptions->ElementFreed(object);
  Branches.erase(std::remove(Branches.begin(), Branches.end(), object), Branches.end());
  std::erase(IsolatedBuses, object);
  std::erase(StatusChangedBranches, object);
  // If an action lost its object, the whole branch list is emptied and not just the freed branch
  // erased, as the list may no longer agree with the actions.
  if (unlinked) Branches.clear();
  return unlinked;
}

bool TCtgRec::SaveToStream(TKyStream& stream, int version, std::string* errorText) const {
  if (!TCTGElementBlock::SaveToStream(stream, version, errorText)) return false;
  // Bits of the flag byte: 1 violations follow, 2 processed, 4 solved, 16 branch list follows, 32
  // and 64 the two islanding bits, 128 monitoring exceptions follow. Bit 8 is never set here, but
  // loading still understands it. Bit 16 is always set, even for an empty list.
  std::uint8_t f = 16;
  if (!ViolationChain.Empty()) f |= 1;
  // The exceptions are written only if the version knows them and at least one is linked. The
  // result is kept because the flag goes out now while the exceptions themselves follow near the
  // end; both have to agree.
  const bool exceptions = version > KyCtgRecExceptionsVersion && Exceptions && Exceptions->CountLinked() > 0;
  if (exceptions) f |= 128;
  if (Processed) f |= 2;
  if (Solved) f |= 4;
  if (IslandingState & 1) f |= 32;
  if (IslandingState & 2) f |= 64;
  stream.WriteValue(f);
  stream.WriteValue(static_cast<std::uint8_t>(IgnoreSolutionOptions ? 1 : 0));
  stream.WriteValue(std::uint8_t{0});
  stream.WriteValue(static_cast<std::int32_t>(WhatOccurred.size()));
  for (const std::string& line : WhatOccurred) WriteString16(line, stream);
  stream.WriteValue(MaxBranchLoading);
  stream.WriteValue(MinVolt);
  stream.WriteValue(MaxVolt);
  stream.WriteValue(MaxInterfaceLoading);
  stream.WriteValue(NIterations);
  WriteString16(SolutionOptionNames, stream);
  WriteString16(SolutionOptionValues, stream);
  if (version >= KyCtgRecFileNameVersion) WriteString16(CtgFileName, stream);
  stream.WriteValue(Position);
  if (f & 1) {
    std::int32_t seq = 0;
    // The violations are numbered from 1 in chain order just before they are written, so the
    // numbers match the order in the file.
    for (TLimitViol* v = ViolationChain.Head(); v; v = v->Next) v->SeqNumber = ++seq;
    ViolationChain.SaveToStream(stream, version);
  }
  stream.WriteExact(Reserved.data(), Reserved.size());
  stream.WriteValue(SolvingWorker);
  stream.WriteValue(NVoltViol);
  if (version > KyCtgRecDisconnectedVersion) stream.WriteValue(NDisconnectedViol);
  stream.WriteValue(NBranchViol);
  stream.WriteValue(NInterfaceViol);
  for (std::int32_t c : FurtherCounters) stream.WriteValue(c);
  stream.WriteValue(NDeadBus);
  // Two constant values fill places that loading reads into a throwaway variable. Dropping them
  // would shift all the fields that follow.
  stream.WriteValue(1.0F);
  stream.WriteValue(1.0F);
  stream.WriteValue(RankValue0);
  stream.WriteValue(RankValue1);
  if (version > KyCtgRecLoadLostVersion) stream.WriteValue(LoadMWLost);
  if (version > KyCtgRecGenLostVersion) stream.WriteValue(GenMWLost);
  stream.WriteValue(static_cast<std::int32_t>(Branches.size()));
  // Branches are stored by their two bus numbers and circuit, since pointers mean nothing in a
  // file. An end without a bus is written as 0.
  for (const TTRLine* b : Branches) {
    stream.WriteValue(b->GetFromBus() ? b->GetFromBus()->GetBusNum() : 0);
    stream.WriteValue(b->GetToBus() ? b->GetToBus()->GetBusNum() : 0);
    WriteString16(b->GetCircuit(), stream);
  }
  if (exceptions) Exceptions->SaveToStream(stream, version);
  if (version > KyCtgRecExceptionsVersion) stream.WriteValue(UseMonitoringExceptions);
  // The byte length of an empty trailing section. Loading skips as many bytes as this number says.
  if (version > KyCtgRecGenLostVersion) stream.WriteValue(std::int32_t{0});
  return true;
}

// Mirrors SaveToStream field by field, with the same version tests. A failure returns at once and
// leaves the fields read so far in place, so after a false result the record is only partly
// loaded.
bool TCtgRec::LoadFromStream(TKyStream& stream, int version, std::string* errorText) {
  if (!TCTGElementBlock::LoadFromStream(stream, version, errorText)) return false;
  const std::string early = "the contingency record \"" + name_ + "\" ends early";
  std::uint8_t f = 0, g = 0, logByte = 0;
  std::int32_t lines = 0;
  if (!stream.ReadValue(f) || !stream.ReadValue(g) || !stream.ReadValue(logByte) || !stream.ReadValue(lines))
    return CTGRecordsFail(errorText, early);
  // Each log line takes at least two bytes, so with 100 bytes left a count above 50 cannot be
  // true. Testing this first keeps a damaged count from starting a very long loop.
  if (lines < 0 || lines > stream.Remaining() / 2)
    return CTGRecordsFail(errorText, "the contingency record \"" + name_ + "\" names more log lines than the file holds");
  WhatOccurred.clear();
  for (std::int32_t k = 0; k < lines; ++k) {
    std::string line;
    if (!ReadString16(stream, line, errorText)) return false;
    WhatOccurred.push_back(std::move(line));
  }
  Processed = (f & 2) != 0;
  Solved = (f & 4) != 0;
  IgnoreSolutionOptions = (g & 1) != 0;
  if (!stream.ReadValue(MaxBranchLoading) || !stream.ReadValue(MinVolt) || !stream.ReadValue(MaxVolt) ||
      !stream.ReadValue(MaxInterfaceLoading) || !stream.ReadValue(NIterations) ||
      !ReadString16(stream, SolutionOptionNames, errorText) ||
      !ReadString16(stream, SolutionOptionValues, errorText))
    return CTGRecordsFail(errorText, early);
  if (version >= KyCtgRecFileNameVersion) {
    if (!ReadString16(stream, CtgFileName, errorText)) return false;
    CtgFileName = TrimCopy(CtgFileName);
  }
  if (!stream.ReadValue(Position)) return CTGRecordsFail(errorText, early);
  // The old violations must go before the chain is read, while their elements can still be reached
  // to remove the entries made for them.
  FreeViolations();
  if ((f & 1) && !ViolationChain.LoadFromStream(stream, GetCase(), errorText)) return false;
  // The violated elements' lists are not kept in the file: they are entered again here.
  IndexViolations();
  // Called without a case for the optimal power flow, so the entries are made without
  // sensitivities.
  RegisterViolations();
  if (!stream.ReadExact(Reserved.data(), Reserved.size()) || !stream.ReadValue(SolvingWorker) ||
      !stream.ReadValue(NVoltViol))
    return CTGRecordsFail(errorText, early);
  if (version > KyCtgRecDisconnectedVersion && !stream.ReadValue(NDisconnectedViol))
    return CTGRecordsFail(errorText, early);
  float ignored = 0;
  if (!stream.ReadValue(NBranchViol) || !stream.ReadValue(NInterfaceViol) ||
      !stream.ReadValue(FurtherCounters[0]) || !stream.ReadValue(FurtherCounters[1]) ||
      !stream.ReadValue(FurtherCounters[2]) || !stream.ReadValue(NDeadBus) ||
      !stream.ReadValue(ignored) || !stream.ReadValue(ignored) || !stream.ReadValue(RankValue0) ||
      !stream.ReadValue(RankValue1))
    return CTGRecordsFail(errorText, early);
  if (version > KyCtgRecLoadLostVersion && !stream.ReadValue(LoadMWLost)) return CTGRecordsFail(errorText, early);
  if (version > KyCtgRecGenLostVersion && !stream.ReadValue(GenMWLost)) return CTGRecordsFail(errorText, early);
  if (f & 8) {  // a legacy integer vector: read and dropped
    std::int32_t count = 0;
    // The division by 4 compares the count with the space left without risk of overflow, and after
    // it the skip cannot pass the end of the data.
    if (!stream.ReadValue(count) || count < 0 || count > stream.Remaining() / 4)
      return CTGRecordsFail(errorText, early);
    stream.SetPosition(stream.Position() + 4LL * count);
  }
  Branches.clear();
  if (f & 16) {
    std::int32_t count = 0;
    if (!stream.ReadValue(count)) return CTGRecordsFail(errorText, early);
    // The smallest branch entry has 10 bytes: two 4-byte bus numbers and at least 2 bytes for the
    // circuit. With 95 bytes left, at most 9 branches are accepted.
    if (count < 0 || count > stream.Remaining() / 10)
      return CTGRecordsFail(errorText, "the contingency record \"" + name_ + "\" names more branches than the file holds");
    for (std::int32_t k = 0; k < count; ++k) {
      std::int32_t from = 0, to = 0;
      std::string circuit;
      if (!stream.ReadValue(from) || !stream.ReadValue(to) || !ReadString16(stream, circuit, errorText))
        return CTGRecordsFail(errorText, early);
      // The branch is looked up again in the present case. If a bus or the circuit is not found
      // there, the entry is left out and loading goes on.
      const TBus* a = GetCase() ? GetCase()->GetBusByNumber(from) : nullptr;
      const TBus* b = GetCase() ? GetCase()->GetBusByNumber(to) : nullptr;
      if (TTRLine* branch = a && b ? a->FindBranch(b, circuit) : nullptr) Branches.push_back(branch);
    }
  }
  // Exceptions from before are cleared even if the file brings none, so that they do not survive
  // the load.
  if (Exceptions) Exceptions->Clear();
  // Exceptions name network elements, so without a case they cannot be read and the load fails.
  // MonitoringExceptions creates the list on first use.
  if ((f & 128) && (!GetCase() || !MonitoringExceptions().LoadFromStream(stream, version, *GetCase(), this, errorText)))
    return CTGRecordsFail(errorText, "the monitoring exceptions of the contingency record \"" + name_ + "\" are damaged");
  if (version > KyCtgRecExceptionsVersion && !stream.ReadValue(UseMonitoringExceptions))
    return CTGRecordsFail(errorText, early);
  if (version > KyCtgRecGenLostVersion) {
    std::int32_t skip = 0;
    // The length is checked against the bytes left before it is used, so a bad value cannot move
    // the position backwards or past the end.
    if (!stream.ReadValue(skip) || skip < 0 || skip > stream.Remaining()) return CTGRecordsFail(errorText, early);
    stream.SetPosition(stream.Position() + skip);
  }
  // Bits 32 and 64 of the flag byte become bits 1 and 2 again: flags of 96 give an islanding state
  // of 3.
  IslandingState = static_cast<std::uint8_t>(((f & 32) ? 1 : 0) | ((f & 64) ? 2 : 0));
  return true;
}

// =======================================================================================
// Copies

TCtgRec* CopyContingency(TPowerSystem& ps, const TCtgRec& record) {
  TCTGSet& set = ps.CTGSet();
  std::string name;
  // Takes the first free number, counting from 0. If "Line A- Copy (0)" exists already, the copy
  // is called "Line A- Copy (1)".
  for (int n = 0;; ++n) {
    name = record.GetName() + "- Copy (" + std::to_string(n) + ")";
    if (!set.FindByName(name)) break;
  }
  TCtgRec* copy = set.InsertAfter(std::make_unique<TCtgRec>(name, &ps), &record);
  copy->Assign(record);
  // Assign has just overwritten the new name with that of the source, so it must be set again
  // afterwards or two records would share one name.
  copy->SetName(name);
  return copy;
}

TCtgRec* CombineContingencies(TPowerSystem& ps, const TCtgRec& first, const TCtgRec& second) {
  TCTGSet& set = ps.CTGSet();
  TCtgRec* combined = set.Add(std::make_unique<TCtgRec>(first.GetName() + " + " + second.GetName(), &ps));
  // Only the actions of the two records are taken over. Solution options, results and monitoring
  // exceptions of either one are not carried along.
  combined->Actions().CopyFrom(first.Actions());
  combined->Actions().CopyFrom(second.Actions());
  return combined;
}

std::unique_ptr<TCTGRecNaked> CloneRecord(const TCTGRecNaked& record, TPowerSystem& ps) {
  // The most derived class is tested first. A contingency record is also a block, so in the
  // opposite order it would be cloned as a plain block and lose its own fields.
  std::unique_ptr<TCTGRecNaked> clone;
  if (dynamic_cast<const TCtgRec*>(&record))
    clone = std::make_unique<TCtgRec>("", &ps);
  else if (dynamic_cast<const TCTGElementBlock*>(&record))
    clone = std::make_unique<TCTGElementBlock>("", &ps);
  else
    clone = std::make_unique<TCTGRecNaked>(&ps, record.Actions().ElementClass());
  clone->Assign(record);
  // The copied actions name the source's objects: they are found again in the case.
  if (record.GetCase() != &ps)
    for (const auto& a : clone->Actions().All()) {
      // These two kinds hold no pointer into the source case: solving names no element, and an
      // unlinked action is already text.
      if (a->ObjectKind == ctg_kind::SolvePowerFlow || a->ObjectKind == ctg_kind::Unlinked) continue;
      if (a->ObjectKind == ctg_kind::Block) {
        const auto* block = dynamic_cast<const TCTGElementBlock*>(a->TheObject);
        // Blocks are matched by name among those the target case has now, so blocks should be
        // copied before the records that use them.
        a->TheObject = block ? ps.CTGSet().Blocks().FindBlockByName(block->GetName()) : nullptr;
        continue;
      }
      a->SetCase(&ps);
      // The action is turned into text here, and the relinking below parses that text against the
      // target case. What has no match there stays behind as an unlinked action.
      a->MakeUnlinked();
    }
  // Assign left the list with the source's case. It has to point to the target before the
  // relinking, which searches the case of the record.
  clone->Actions().SetCase(&ps);
  if (record.GetCase() != &ps) clone->RelinkUnlinkedActions(nullptr);
  return clone;
}

void AssignBlocksFrom(TCTGElementBlockList& list, const TCTGElementBlockList& source, TPowerSystem& ps) {
  list.Clear();
  for (int k = 0; k < source.Count(); ++k) {
    std::unique_ptr<TCTGRecNaked> clone = CloneRecord(*source.Get(k), ps);
    // The cast holds because the source list contains blocks, for which CloneRecord creates a
    // block or a class derived from it. AddBlock then links actions that were waiting for the
    // name.
    list.AddBlock(std::unique_ptr<TCTGElementBlock>(static_cast<TCTGElementBlock*>(clone.release())));
  }
}

// Moves out the actions whose objects all carry labels and hands their ownership to the caller.
// Actions without an object stay in the list.
std::vector<std::unique_ptr<TCTGElement>> SplitOffLabelled(TPowerSystem& ps, TCTGElementList& list) {
  std::vector<std::unique_ptr<TCTGElement>> out;
  TKyLabelObjectManager* labels = ps.LabelManager();
  if (!labels) return out;
  // Running backwards keeps the remaining indices valid while actions are removed. The returned
  // actions are therefore in reverse order.
  for (int k = list.Count() - 1; k >= 0; --k) {
    TCTGElement* a = list.Items(k);
    if (!a->TheObject || !labels->HasLabel(a->TheObject)) continue;
    if (a->SecondObject && !labels->HasLabel(a->SecondObject)) continue;
    out.push_back(list.Remove(a));
  }
  return out;
}

// =======================================================================================
// Names from outaged elements

namespace {

// Style 0 gives the number, 1 the name, and other values both. Bus 1234 named "Oak 1" at 138 kV
// becomes "001234Oak1138" with style 2 and the voltage added.
std::string BusIdentifier(const TBus* bus, bool withKV, int style) {
  if (!bus) return {};
  std::string number = IntToStrZeroPad(bus->GetBusNum(), 6);
  std::string name;
  // Blanks would break up the compound name, so they are left out. The cast is needed because a
  // plain char may be signed and would then never equal 160.
  for (char c : bus->GetName())
    if (c != ' ' && static_cast<unsigned char>(c) != 160) name += c;
  std::string out = style == 0 ? number : style == 1 ? name : number + name;
  if (withKV) {
    // Rounding to two decimals removes the noise of the float value, and the %.7g format drops
    // trailing zeros: 13.8 stays "13.8" and 138.0 becomes "138".
    const double kv = std::round(static_cast<double>(bus->GetNomVolt()) * 100.0) / 100.0;
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.7g", kv);
    out += buffer;
  }
  return out;
}

// Puts "&" between parts but not in front of the first, so callers can append without checking
// whether the name is still empty.
void Join(std::string& name, const std::string& part) {
  if (!name.empty()) name += "&";
  name += part;
}

}  // namespace

std::string ContingencyBusIdentifier(const TBus* bus, bool withKV, int style) {
  return BusIdentifier(bus, withKV, style);
}

void AppendBranchNames(std::string& name, const std::vector<TTRLine*>& branches,
                       const std::vector<TBus*>* nearBuses, std::string_view transformerPrefix,
                       std::string_view linePrefix, bool withKV, int busStyle) {
  for (std::size_t k = 0; k < branches.size(); ++k) {
    const TTRLine* b = branches[k];
    const TBus* from = b->GetFromBus();
    const TBus* to = b->GetToBus();
    std::string prefix;
    // A branch that is no transformer but joins two nominal voltages is named like a transformer,
    // unless its circuit ID marks it as an equivalent. With an end bus absent the voltages cannot
    // be compared and the line prefix is used.
    if (b->IsTransformer())
      prefix = transformerPrefix;
    else if (from && to && from->GetNomVolt() != to->GetNomVolt())
      prefix = IsEquivalentCircuitID(TrimCopy(b->GetCircuit()), TEquivOptions::getEquivLineID()) ? linePrefix
                                                                                                  : transformerPrefix;
    else
      prefix = linePrefix;
    // The near bus is to stand first in the name. If the entry for this branch is not the from
    // bus, the ends change places; a shorter list leaves the later branches as they are.
    if (nearBuses && k < nearBuses->size() && (*nearBuses)[k] != from) std::swap(from, to);
    std::string circuit = "C" + TrimCopy(b->GetCircuit());
    // A section of a multi-section line is named after the whole line, with its end buses, its
    // circuit and the mark "-MS". These replace the ends chosen above, so the near bus has no
    // effect here.
    if (const TMSLine* line = b->GetMSLine()) {
      from = line->GetFromBus();
      to = line->GetToBus();
      circuit = "C" + TrimCopy(line->GetCircuit()) + "-MS";
    }
    // With the prefix "L", style 0 and no voltage, circuit 1 from bus 12 to bus 345 gives
    // "L000012-000345C1".
    Join(name, prefix + BusIdentifier(from, withKV, busStyle) + "-" + BusIdentifier(to, withKV, busStyle) +
                   circuit);
  }
}

std::string BuildContingencyName(const std::vector<TGen*>* generators,
                                 const std::vector<TTRLine*>* branches,
                                 const std::vector<TBus*>* nearBuses, bool withKV, int busStyle,
                                 std::string_view transformerPrefix, std::string_view linePrefix,
                                 std::string_view generatorPrefix,
                                 const std::vector<TBus*>* nearBuses2,
                                 const std::vector<TTRLine*>* branches2) {
  // The parts come in a fixed order: generators, the first branch list, then the second. Null
  // lists are passed over, and with nothing to name the result is empty.
  std::string name;
  if (generators)
    for (const TGen* g : *generators) {
      std::string id = g->GetID();
      // Short IDs are padded to two characters, so generator "1" gives "U1" followed by a blank.
      // That blank stays in the name, even at its end.
      if (id.size() < 2) id += std::string(2 - id.size(), ' ');
      Join(name, std::string(generatorPrefix) + BusIdentifier(g->GetBus(), withKV, busStyle) + "U" + id);
    }
  if (branches) AppendBranchNames(name, *branches, nearBuses, transformerPrefix, linePrefix, withKV, busStyle);
  if (branches2) AppendBranchNames(name, *branches2, nearBuses2, transformerPrefix, linePrefix, withKV, busStyle);
  return name;
}

// =======================================================================================
// Full save

int TCTGFSData::AddValue(double x) {
  // The position returned is the list size after adding, so it counts from 1, as GetFieldText
  // expects for its location.
  Values.push_back(x);
  // Values below 0.001 are stored but do not count for the minimum. After 0, 0.5 and 2 the minimum
  // is 0.5 and the maximum 2.
  if (x < MinValue && x >= 0.001) MinValue = static_cast<float>(x);
  if (x > MaxValue) MaxValue = static_cast<float>(x);
  return static_cast<int>(Values.size());
}

std::string TCTGFSData::GetFieldText(std::string_view field, int location, int width, int decimals) const {
  if (field == "CTGFullSaveValue") {
    // Location counts from 1, so 0 and numbers above the list size give empty text instead of
    // reading outside the list.
    if (location < 1 || location > static_cast<int>(Values.size())) return {};
    return FormatRealWithDecimals(width, decimals, Values[static_cast<std::size_t>(location - 1)]);
  }
  // The limits start at plus and minus 1.0e10. A limit still at that value has seen no number, and
  // its text is left empty.
  if (field == "CTGFullSaveMinValue")
    return MinValue == 1.0e10F ? std::string() : FormatRealWithDecimals(width, decimals, MinValue);
  if (field == "CTGFullSaveMaxValue")
    return MaxValue == -1.0e10F ? std::string() : FormatRealWithDecimals(width, decimals, MaxValue);
  return {};
}

void TCTGFullSaveObject::Clear() {
  StoredContingencies.clear();
  BusData.clear();
  LineData.clear();
  InterfaceData.clear();
}

}  // namespace ky

namespace ky {

// ---- Applying and solving ----

std::int32_t TCTGRecNaked::GetLogTint() const {
  // Packs red into the lowest byte and blue into the third: 200, 255, 255 gives 0xFFFFC8. Swapping
  // the shifts would exchange red and blue.
  auto rgb = [](int r, int g, int b) { return static_cast<std::int32_t>(r | (g << 8) | (b << 16)); };
  switch (actions_.ElementClass()) {
    case TCTGElementClassKind::Global: return rgb(255, 200, 255);
    case TCTGElementClassKind::PostPowerFlow: return rgb(240, 240, 240);
    default: return rgb(200, 255, 255);
  }
}

bool TCTGRecNaked::ApplyAndSolve(int kind, TPowerSystem* ps, bool passFlag, bool /*keepFlag*/, int& iterations) {
  const TKyContingencyEngine* engine = GetContingencyEngine();
  // The solving is done by an engine that is reached through a function pointer. Without a case or
  // a registered engine the call returns false and leaves iterations unchanged.
  if (!ps || !engine || !engine->ApplyAndSolve) return false;
  return engine->ApplyAndSolve(*this, kind, *ps, passFlag, iterations);
}

void RelinkPostPowerFlowCriteria(TCTGRecNaked& actions) {
  TPowerSystem* ps = actions.GetCase();
  if (!ps) return;
  for (const auto& a : actions.Actions().All()) {
    const std::string name = TrimCopy(a->UnlinkedCriteriaName);
    if (name.empty()) continue;
    // Criteria are looked up by trimmed name. If none is found, the trimmed name is kept so that a
    // later call can try again.
    if (TKyObject* criteria = FindCTGCriteria(*ps, name))
      a->SetModelCriteria(criteria);
    else
      a->UnlinkedCriteriaName = name;
  }
}

void TCtgRec::NoteIsolatedDevices(const TPowerSystem& ps, bool linear) {
  // A linear solution takes the number from the list of isolated buses; the other case counts the
  // buses that are disconnected in the solved case.
  if (linear) {
    NDeadBus = static_cast<std::int32_t>(IsolatedBuses.size());
    return;
  }
  const TCTGSet* set = Set();
  const std::vector<float>* reference =
      set && set->GetReferenceValuesStored() ? &set->ReferenceVoltages() : nullptr;
  std::int32_t dead = 0;
  // A bus that was already dead in the reference, with a voltage of 0, is not charged to this
  // contingency. Without reference values, or for a bus beyond their end, being disconnected is
  // enough. Three disconnected buses with the reference values 1.0 and 0 give 2.
  for (std::size_t i = 0; i < ps.Buses().size(); ++i)
    if (!ps.Buses()[i]->IsConnected() && (!reference || i >= reference->size() || (*reference)[i] > 0)) ++dead;
  NDeadBus = dead;
}

}  // namespace ky
