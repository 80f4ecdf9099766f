// Contingency actions, their list, make-up power sources and native record (see
// CTGAction.h). The action text and the element finder are in CTGActionText.cpp.
#include "case/contingency/CTGAction.h"

#include <algorithm>
#include <cmath>

#include "case/PowerSystem.h"
#include "case/contingency/CTGRecords.h"
#include "foundation/KyStream.h"
#include "foundation/NumberFormat.h"
#include "foundation/TaggedRecordStream.h"
#include "network/branches/MSLine.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/groups/InjectionGroup.h"
#include "network/interfaces/Interface.h"
#include "case/CTGSet.h"
#include "objects/KyObjectText.h"
#include "options/EnvironmentOptions.h"
#include "options/SolutionOptions.h"
#include "foundation/CaptionLookup.h"
#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"
#include "ui/LogSink.h"

namespace ky {

namespace {

// One switch for the whole process, read and set only through the two accessors below.
bool gSaveUnlinkedActions = false;
// Borrowed, not owned: whoever installs the services must keep them alive until they are replaced.
// It is null until then, so each use below tests it, and tests the single callback as well.
const TKyCTGCriteriaServices* gCriteria = nullptr;

// Returns false whatever happens, so a bool function can report and leave in one statement. A null
// errorText means the caller does not want the reason.
bool Fail(std::string* errorText, const std::string& reason) {
  if (errorText) *errorText = reason;
  return false;
}


// Compares after trimming and upper-casing both sides, so " Line A" and "LINE A" are the same
// text.
bool SameTextNoCase(std::string_view a, std::string_view b) { return UpperTrim(a) == UpperTrim(b); }

// The multi-section line a branch object belongs to; null otherwise.
const TMSLine* MSLineOf(const TKyObject* object) {
  // dynamic_cast gives null for a null object as well as for an object that is no branch, so
  // callers may pass an action's object unchecked.
  const auto* branch = dynamic_cast<const TTRLine*>(object);
  return branch ? branch->GetMSLine() : nullptr;
}

}  // namespace

bool GetSaveUnlinkedActions() { return gSaveUnlinkedActions; }
void SetSaveUnlinkedActions(bool value) { gSaveUnlinkedActions = value; }

// Hands back the services that were in place, so a caller can install its own for a while and then
// restore the earlier ones with a second call.
const TKyCTGCriteriaServices* SetCTGCriteriaServices(const TKyCTGCriteriaServices* services) {
  const TKyCTGCriteriaServices* previous = gCriteria;
  gCriteria = services;
  return previous;
}
const TKyCTGCriteriaServices* GetCTGCriteriaServices() { return gCriteria; }

// Gives an empty name for no criteria, and also when no services or no name callback are
// installed. An action saved in that state is written as one without criteria.
std::string CTGCriteriaName(const TKyObject* criteria) {
  if (!criteria || !gCriteria || !gCriteria->NameOf) return {};
  return gCriteria->NameOf(criteria);
}

bool IsCTGCriteria(const TKyObject* object) {
  if (!object) return false;
  // An installed callback decides alone. The two type names below are only the fallback when there
  // is none.
  if (gCriteria && gCriteria->IsCriteria) return gCriteria->IsCriteria(object);
  const std::string type = object->objectName();
  return type == "ModelFilter" || type == "ModelCondition";
}

TKyObject* FindCTGCriteria(TPowerSystem& ps, std::string_view name) {
  if (!gCriteria || !gCriteria->Find || TrimCopy(name).empty()) return nullptr;
  // Two passes over the same name: a match from the pass with false wins, and the pass with true
  // runs only when the first finds nothing. A blank name never reaches the callback.
  if (TKyObject* filter = gCriteria->Find(ps, name, false)) return filter;
  return gCriteria->Find(ps, name, true);
}

// =======================================================================================
// Make-up power sources

namespace {

inline constexpr std::uint16_t kFieldCtgDispNum = 379;
inline constexpr std::uint16_t kFieldCtgDispParFac = 380;

}  // namespace

// The class description is built once, on the first call, and lives as long as the program. The
// bus number is the key and cannot be edited; the contribution can.
const TKyObjectClass& TCtgDispatchRecord::StaticClass() {
  static const TKyObjectClass cls([] {
    TKyObjectClassSpec spec;
    spec.ClassName = "TCtgDispatchRecord";
    spec.Parent = &TKyObject::StaticClass();
    TKyFieldDef number;
    number.FieldType = kFieldCtgDispNum;
    number.ValueType = TKyFieldValueType::Integer;
    number.AuthorityLevel = KyAuthorityNever;
    number.GetInteger = [](const TKyObject& o, int) {
      return static_cast<std::int64_t>(static_cast<const TCtgDispatchRecord&>(o).BusNumber);
    };
    TKyFieldDef contribution;
    contribution.FieldType = kFieldCtgDispParFac;
    contribution.ValueType = TKyFieldValueType::Real;
    contribution.AuthorityLevel = KyAuthorityEditable;
    contribution.GetReal = [](const TKyObject& o, int) {
      return static_cast<double>(static_cast<const TCtgDispatchRecord&>(o).Contribution);
    };
    // The value is narrowed to float, the precision in which the record holds and streams it.
    contribution.SetReal = [](TKyObject& o, int, double v) {
      static_cast<TCtgDispatchRecord&>(o).Contribution = static_cast<float>(v);
    };
    spec.Fields = {number, contribution};
    spec.PrimaryKeyFields = {{kFieldCtgDispNum, 0}};
    return spec;
  }());
  return cls;
}

// Only location 0 of the two own fields is formatted here. Other fields and locations go to the
// base class.
std::string TCtgDispatchRecord::SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width,
                                               std::uint8_t decimals, int reserved) const {
  if (location == 0 && fieldType == kFieldCtgDispNum) return IntToStrWidth(BusNumber, width);
  if (location == 0 && fieldType == kFieldCtgDispParFac)
    return FormatRealWithDecimals(width, decimals, Contribution);
  return TKyObject::SGGetFieldText(fieldType, location, width, decimals, reserved);
}

// Accepts text for the contribution only; the bus number, being the key, is left to the base
// class. Text that is rejected leaves the old contribution in place.
bool TCtgDispatchRecord::PutDataText(std::uint16_t fieldType, const std::string& value,
                                     const std::string& extraText, int location) {
  if (location == 0 && fieldType == kFieldCtgDispParFac) {
    const std::optional<double> number = WholeTextToReal(RemoveThousandSeparators(TrimCopy(value)));
    // An infinity or NaN must not get in: SetShares divides by the sum of all contributions, so
    // one such value would spoil the share of every record in the list.
    if (!number || !std::isfinite(*number)) return false;
    Contribution = static_cast<float>(*number);
    return true;
  }
  return TKyObject::PutDataText(fieldType, value, extraText, location);
}

// Three values of four bytes in this order. TCtgDispatchList::CreateFromStream reads them back in
// the same order and counts on 12 bytes a record, so a change here needs the same change there.
void TCtgDispatchRecord::SaveToStream(TKyStream& stream) const {
  stream.WriteValue(BusNumber);
  stream.WriteValue(Contribution);
  stream.WriteValue(Share);
}

// Changes the case itself by Share, which SetShares must have worked out beforehand. A bus number
// the case does not know is passed over, and its share is not given to the other records.
void TCtgDispatchRecord::ApplyShare(TPowerSystem& ps) const {
  TBus* bus = ps.GetBusByNumber(BusNumber);
  if (!bus) return;
  if (TGen* gen = bus->FirstOnlineGen(false)) {
    gen->SetMW(gen->GetGenMW() + Share);
    // Automatic control is switched off so that it does not move the unit away from the output
    // just set.
    gen->SetAGC(false);
    return;
  }
  // No unit to take it: the bus's load gives way (a load "1" is made at a bus without one).
  if (bus->Loads().empty()) {
    // The new load is negative, which amounts to an injection: a share of 25 makes a load of -25
    // MW.
    bus->AddLoad(new TBusLoad("1", 1, bus, bus->GetAreaNum(), bus->GetZoneNum(), -Share, 0, 0, 0, 0, 0,
                              1.0F, 1.0F),
                 false);
    return;
  }
  TBusLoad* load = bus->Loads().front();
  // Only the constant-power MW part gives way; the other five parts are passed back unchanged. A
  // load of 200 MW with a share of 75 becomes 125 MW, and a share above the load turns it
  // negative.
  load->SetParts(load->GetSMW() - Share, load->GetSMvar(), load->GetIMW(), load->GetIMvar(), load->GetZMW(),
                 load->GetZMvar());
}

// With a sink the case is left untouched: the share is handed over as an injection at the bus, and
// no unit or load is changed. Without one this is the same as ApplyShare.
void TCtgDispatchRecord::ApplyShareTo(TPowerSystem& ps, const TInjectionSink* linear) const {
  if (!linear) {
    ApplyShare(ps);
    return;
  }
  TBus* bus = ps.GetBusByNumber(BusNumber);
  // A slack bus is left out, since in a linear solution it takes up whatever balance remains and
  // an injection there changes no flow.
  if (bus && bus->GetBusType() != KyBusTypeSlack) (*linear)(*bus, Share);
}

void TCtgDispatchList::Add(std::int32_t busNumber, float contribution) {
  records_.push_back(std::make_unique<TCtgDispatchRecord>(busNumber, contribution));
}

// The list takes ownership. The returned reference stays good while the list grows, because the
// records are held by pointer, but it ends when the record is removed.
TCtgDispatchRecord& TCtgDispatchList::Append(std::unique_ptr<TCtgDispatchRecord> record) {
  records_.push_back(std::move(record));
  return *records_.back();
}

// Looks for the very record by address, so another record with the same bus number does not match.
int TCtgDispatchList::IndexOf(const TCtgDispatchRecord* record) const {
  for (std::size_t k = 0; k < records_.size(); ++k)
    if (records_[k].get() == record) return static_cast<int>(k);
  return -1;
}

// Destroys the record when it is found, so the caller's pointer is dead after a result of true.
bool TCtgDispatchList::Remove(const TCtgDispatchRecord* record) {
  const int index = IndexOf(record);
  if (index < 0) return false;
  records_.erase(records_.begin() + index);
  return true;
}

// Splits the amount in proportion to the contributions: for 100 over contributions of 30 and 10
// the sum is 40 and the shares are 75 and 25. When the contributions sum to zero every share
// becomes zero, which avoids the division. Run it before ApplyAll or ApplyAllTo, and again after
// the list or a contribution changes.
void TCtgDispatchList::SetShares(double amount) {
  double sum = 0;
  for (const auto& r : records_) sum += r->Contribution;
  for (auto& r : records_)
    r->Share = sum == 0 ? 0.0F : static_cast<float>(amount * r->Contribution / sum);
}

void TCtgDispatchList::ApplyAll(TPowerSystem& ps) const {
  for (const auto& r : records_) r->ApplyShare(ps);
}

void TCtgDispatchList::ApplyAllTo(TPowerSystem& ps, const TCtgDispatchRecord::TInjectionSink* linear) const {
  for (const auto& r : records_) r->ApplyShareTo(ps, linear);
}

// Appends to what the list already holds and does not clear it. Shares are not taken over, so
// SetShares has to run on the copy before it is applied. A null source is allowed and adds
// nothing.
void TCtgDispatchList::CopyFrom(const TCtgDispatchList* other) {
  if (!other) return;
  for (const auto& r : other->records_) Add(r->BusNumber, r->Contribution);
}

// One line per record, each opened by the prefix and closed by CR LF; an empty list gives empty
// text.
std::string TCtgDispatchList::WriteText(std::string_view prefix) const {
  std::string out;
  for (const auto& r : records_) {
    out += std::string(prefix) + "BUS " + IntToStrWidth(r->BusNumber, 6) + " " +
           FormatRealStr(9, 4, r->Contribution) + "\r\n";
  }
  return out;
}

void TCtgDispatchList::SaveToStream(TKyStream& stream) const {
  stream.WriteValue(static_cast<std::int32_t>(records_.size()));
  for (const auto& r : records_) r->SaveToStream(stream);
}

std::unique_ptr<TCtgDispatchList> TCtgDispatchList::CreateFromStream(TKyStream& stream,
                                                                    std::string* errorText) {
  std::int32_t count = 0;
  if (!stream.ReadValue(count)) {
    Fail(errorText, "a list of make-up power sources ends early");
    return nullptr;
  }
  // Checked before anything is built, so a damaged count cannot start a huge loop. Each record
  // takes 12 bytes: with 100 bytes left, at most 8 records are believed. A negative count is
  // refused too.
  if (count < 0 || count > stream.Remaining() / 12) {
    Fail(errorText, "a list of make-up power sources names more records than the file holds");
    return nullptr;
  }
  auto list = std::make_unique<TCtgDispatchList>();
  for (std::int32_t k = 0; k < count; ++k) {
    std::int32_t bus = 0;
    float contribution = 0, share = 0;
    if (!stream.ReadValue(bus) || !stream.ReadValue(contribution) || !stream.ReadValue(share)) {
      Fail(errorText, "a make-up power source ends early");
      return nullptr;
    }
    list->Add(bus, contribution);
    // Add takes no share, so the stored one is put on the record just appended.
    list->records_.back()->Share = share;
  }
  return list;
}

// =======================================================================================
// The action

TCTGElement::~TCTGElement() = default;

// The single place where the kind is turned into a concrete class; lists create their actions
// through it with their own kind. A value outside the enumeration gives null.
std::unique_ptr<TCTGElement> TCTGElement::New(TCTGElementClassKind kind, TPowerSystem* ps) {
  switch (kind) {
    case TCTGElementClassKind::Contingency: return std::make_unique<TContingencyElement>(ps);
    case TCTGElementClassKind::Block: return std::make_unique<TCTGElementBlockElement>(ps);
    case TCTGElementClassKind::Global: return std::make_unique<TGlobalContingencyActionsElement>(ps);
    case TCTGElementClassKind::PostPowerFlow: return std::make_unique<TPostPowerFlowActionsElement>(ps);
  }
  return nullptr;
}

// Sets what the action does and to which objects. Comment, criteria and status keep their values.
// The make-up list passes into the action's ownership.
void TCTGElement::SetupAction(std::uint8_t kind, std::unique_ptr<TCtgDispatchList> makeUp,
                              std::uint8_t quantity, bool meritOrderOpen, bool meritOrder,
                              bool absolute, std::string_view amountField, double amount,
                              std::uint8_t action, TKyObject* second, TKyObject* object) {
  ObjectKind = kind;
  MakeUpSources = std::move(makeUp);
  Quantity = quantity;
  MeritOrderOpen = meritOrderOpen;
  MeritOrder = meritOrder;
  AmountIsAbsolute = absolute;
  AmountField = std::string(amountField);
  // Amount is held in one of three forms. A relative amount is a fraction: 50 percent becomes 0.5.
  // An absolute power is per unit of the system base: 200 MW on a base of 100 becomes 2.0. An
  // absolute voltage is kept as given. AmountIsAbsolute and Quantity are needed to read it back,
  // so they must change together with it.
  if (!absolute)
    Amount = amount / 100.0;
  else if (quantity != ctg_quantity::Volt)
    Amount = amount / GetSBase();
  else
    Amount = amount;
  Action = action;
  SecondObject = second;
  TheObject = object;
}

// Takes the source's owner as well, so a copy meant for another list has to go through Append,
// which sets the owner again. Mark is not copied.
void TCTGElement::Assign(const TCTGElement& source) {
  Owner = source.Owner;
  Comment = source.Comment;
  ObjectKind = source.ObjectKind;
  ModelCriteria = source.ModelCriteria;
  ActionStatus = source.ActionStatus;
  TheObject = source.TheObject;
  SecondObject = source.SecondObject;
  Action = source.Action;
  Amount = source.Amount;
  AmountField = source.AmountField;
  AmountIsAbsolute = source.AmountIsAbsolute;
  MeritOrder = source.MeritOrder;
  MeritOrderOpen = source.MeritOrderOpen;
  Quantity = source.Quantity;
  UnlinkedText = source.UnlinkedText;
  UnlinkedCriteriaName = source.UnlinkedCriteriaName;
  // The make-up sources are copied record by record, so that two actions never own one list. Any
  // former list is dropped even when the source has none.
  MakeUpSources.reset();
  if (source.MakeUpSources) {
    MakeUpSources = std::make_unique<TCtgDispatchList>();
    MakeUpSources->CopyFrom(source.MakeUpSources.get());
  }
}

// Call it once when the system base changes: 2.0 on a base of 100 becomes 1.0 on a base of 200,
// still 200 MW. Fractions and voltages do not depend on the base and stay as they are, as does
// everything when the new base is zero.
void TCTGElement::RescaleAmount(double oldBase, double newBase) {
  // An amount in per unit of the base: the same MW on a larger base is a smaller number.
  if (AmountIsAbsolute && Quantity != ctg_quantity::Volt && newBase != 0)
    Amount = Amount * oldBase / newBase;
}

// Tells whether two actions do the same thing to the same object under the same criteria. The
// amount, its field, the make-up sources, the comment and the status are not compared, so setting
// one generator to 50 MW and to 80 MW counts as the same action, and AddUnique keeps the first.
bool TCTGElement::SameAction(const TCTGElement& other) const {
  if (Quantity != other.Quantity || ObjectKind != other.ObjectKind ||
      ModelCriteria != other.ModelCriteria)
    return false;
  // Without linked criteria the remembered names decide; otherwise actions waiting for different
  // criteria would look alike.
  if (!ModelCriteria && !SameTextNoCase(UnlinkedCriteriaName, other.UnlinkedCriteriaName))
    return false;
  // Solving is never a duplicate, even of another solve, so one list can hold several solution
  // steps.
  if (ObjectKind == ctg_kind::SolvePowerFlow) return false;
  if (Action != other.Action) return false;
  if (ObjectKind == ctg_kind::Unlinked && !SameTextNoCase(UnlinkedText, other.UnlinkedText))
    return false;
  // Two blocks that were not found both have a null object and would pass the pointer test below,
  // so their names are compared first, here with exact case.
  if (ObjectKind == ctg_kind::Block && !TheObject && !other.TheObject &&
      UnlinkedText != other.UnlinkedText)
    return false;
  if (TheObject == other.TheObject && SecondObject == other.SecondObject) return true;
  const bool switching = Action == ctg_action::Open || Action == ctg_action::Close ||
                         Action == ctg_action::OpenCBs;
  // Sections of one multi-section line are switched as one, so opening section 1 and opening
  // section 2 of it are the same action.
  if (ObjectKind == ctg_kind::Branch && switching) {
    const TMSLine* a = MSLineOf(TheObject);
    // The test for null matters: two ordinary branches both have no multi-section line, and null
    // equal to null would make them the same.
    return a && a == MSLineOf(other.TheObject);
  }
  return false;
}

// Turns the action into plain text that can outlive its objects. Returns false, with the text
// untouched, when it is unlinked already.
bool TCTGElement::MakeUnlinked() {
  if (ObjectKind == ctg_kind::Unlinked) return false;
  // The text must be taken first, while the kind and the objects are still set.
  UnlinkedText = GetFileText(0);
  TheObject = nullptr;
  SecondObject = nullptr;
  ObjectKind = ctg_kind::Unlinked;
  return true;
}

// ---- Native record ----

void TCTGElement::SaveToStream(TKyStream& stream, int version) const {
  // A linked criteria is saved under its present name; otherwise the name that could not be found
  // is passed on, so it survives loading and saving.
  const std::string criteriaName =
      ModelCriteria ? CTGCriteriaName(ModelCriteria) : UnlinkedCriteriaName;
  // The bits tell CreateFromStream how to read the rest: 2 and 4 say that the make-up list and the
  // criteria name follow at the end, while 1, 8, 16 and 32 carry plain settings. An absolute
  // action with criteria, for example, has 1 + 4 = 5.
  std::uint8_t flags = 0;
  if (AmountIsAbsolute) flags |= 1;
  if (MakeUpSources) flags |= 2;
  if (!TrimCopy(criteriaName).empty()) flags |= 4;
  if (MeritOrder) flags |= 8;
  if (Action == ctg_action::OpenCBs) flags |= 16;
  if (MeritOrderOpen) flags |= 32;
  stream.WriteValue(flags);
  stream.WriteValue(std::uint8_t{0});
  stream.WriteValue(ActionStatus);
  stream.WriteValue(Quantity);
  stream.WriteValue(ObjectKind);
  // In this short form the text is the last thing in the record, even if bits 2 or 4 are set. The
  // reader stops at the same point, so both version tests must stay alike.
  if (version > KyCtgActionUnlinkedTextVersion && ObjectKind == ctg_kind::Unlinked) {
    // With the option off an empty text is still written, because the list has already stored its
    // count of actions. LoadFromStream drops such an empty record.
    WriteString16(TTesEnvironmentOptions::getSaveUnlinked() ? UnlinkedText : std::string(), stream);
    return;
  }
  // OpenCBs is stored as Open, and bit 16 alone tells the two apart when reading.
  stream.WriteValue(Action == ctg_action::OpenCBs ? ctg_action::Open : Action);
  stream.WriteValue(Amount);
  WriteString16(AmountField, stream);
  std::int32_t bus1 = 0, bus2 = 0, bus3 = 0;
  std::string id;
  GetActionElementIdentifiers(TheObject, SecondObject, ObjectKind, Action, bus1, bus2, bus3, id);
  // A block that was not found has no object to name it, so its remembered name is written in
  // place of the identifier.
  if (ObjectKind == ctg_kind::Block && !TheObject) id = UnlinkedText;
  stream.WriteValue(bus1);
  stream.WriteValue(bus2);
  // The third bus number exists only from this version on. The reader has the same test; if they
  // differed, every value after it would be read from the wrong place.
  if (version >= KyCtgActionThirdBusVersion) stream.WriteValue(bus3);
  WriteString16(id, stream);
  WriteString16(Comment, stream);
  if (MakeUpSources) MakeUpSources->SaveToStream(stream);
  if (flags & 4) WriteString16(criteriaName, stream);
}

// Reads one record in the order SaveToStream writes it, then looks its objects up in the case,
// which must therefore hold its network, groups and blocks already. Null means the record could
// not be read; an object that is not found is no failure.
std::unique_ptr<TCTGElement> TCTGElement::CreateFromStream(TKyStream& stream,
                                                           TCTGElementClassKind cls,
                                                           TPowerSystem& ps, int version,
                                                           std::string* errorText) {
  std::uint8_t flags = 0, reserved = 0, status = 0, quantity = 0, kind = 0;
  if (!stream.ReadValue(flags) || !stream.ReadValue(reserved) || !stream.ReadValue(status) ||
      !stream.ReadValue(quantity) || !stream.ReadValue(kind)) {
    Fail(errorText, "a contingency action ends early");
    return nullptr;
  }
  auto action = TCTGElement::New(cls, &ps);
  action->ActionStatus = status;
  action->Quantity = quantity;
  action->ObjectKind = kind;
  action->AmountIsAbsolute = (flags & 1) != 0;
  action->MeritOrder = (flags & 8) != 0;
  action->MeritOrderOpen = (flags & 32) != 0;
  if (version > KyCtgActionUnlinkedTextVersion && kind == ctg_kind::Unlinked) {
    if (!ReadString16(stream, action->UnlinkedText, errorText)) return nullptr;
    return action;
  }
  std::uint8_t code = 0;
  std::int32_t bus1 = 0, bus2 = 0, bus3 = 0;
  std::string id;
  if (!stream.ReadValue(code) || !stream.ReadValue(action->Amount) ||
      !ReadString16(stream, action->AmountField, errorText) || !stream.ReadValue(bus1) ||
      !stream.ReadValue(bus2) ||
      (version >= KyCtgActionThirdBusVersion && !stream.ReadValue(bus3)) ||
      !ReadString16(stream, id, errorText) || !ReadString16(stream, action->Comment, errorText)) {
    // A string that failed may have left its own reason, which is kept. The general text is only
    // for the plain values, which report nothing.
    if (errorText && errorText->empty()) *errorText = "a contingency action ends early";
    return nullptr;
  }
  // Bit 16 counts only together with Open; with any other code it is ignored.
  action->Action = (code == ctg_action::Open && (flags & 16)) ? ctg_action::OpenCBs : code;
  if (flags & 2) {
    action->MakeUpSources = TCtgDispatchList::CreateFromStream(stream, errorText);
    if (!action->MakeUpSources) return nullptr;
  }
  if (flags & 4) {
    // When the name leads to no criteria it is kept as UnlinkedCriteriaName, so the condition is
    // not lost and SaveToStream writes it out again.
    if (!ReadString16(stream, action->StreamCriteriaName, errorText)) return nullptr;
    if (!TrimCopy(action->StreamCriteriaName).empty()) {
      if (TKyObject* criteria = FindCTGCriteria(ps, action->StreamCriteriaName))
        action->SetModelCriteria(criteria);
      else
        action->UnlinkedCriteriaName = TrimCopy(action->StreamCriteriaName);
    }
  }
  if (kind == ctg_kind::Unlinked) return action;  // the caller drops it
  // The objects, found again from their keys in the case being read.
  if (kind == ctg_kind::Block) {
    TCTGElementBlock* block = ps.CTGSet().Blocks().FindBlockByName(id);
    // The name must match the trimmed identifier exactly. A block found under a differing spelling
    // is not taken, and the action keeps the name as text instead.
    if (block && block->GetName() == TrimCopy(id))
      action->TheObject = block;
    else
      action->UnlinkedText = TrimCopy(id);
  } else if (kind == ctg_kind::Interface) {
    action->TheObject = ps.FindInterfaceByName(id);
  } else if (kind == ctg_kind::InjectionGroup) {
    action->TheObject = ps.FindInjectionGroupByName(id);
  } else if (kind != ctg_kind::SolvePowerFlow) {
    TCTGFindRequest request;
    request.FromNumber = bus1;
    request.ToNumber = bus2;
    request.ThirdNumber = bus3;
    request.Circuit = id;
    // A phase shifter is searched for as a branch, but the action keeps its own kind.
    request.Kind = kind == ctg_kind::PhaseShifter ? ctg_kind::Branch : kind;
    request.Action = action->Action;
    TCTGFindResult found;
    FindActionElement(ps, request, found);
    action->TheObject = found.Element;
    action->SecondObject = found.Second;
  }
  // A switched shunt cannot keep its power factor: its amount is reactive power.
  if (kind == ctg_kind::Shunt && action->Quantity == ctg_quantity::PQ && action->AmountIsAbsolute &&
      (action->Action == ctg_action::Set || action->Action == ctg_action::Change)) {
    // Only the meaning of the amount changes; the number is left as read. Relative amounts and
    // other actions are not touched.
    action->Quantity = ctg_quantity::Q;
    if (IKyLogSink* log = GetKyLogSink())
      log->AddLine(GetLogText("CTGAna", "KYS_Log_WarningConvertedSwitchedShuntcontingencyelementfro"),
                   false);
  }
  return action;
}

// =======================================================================================
// The list

void TCTGElementList::SetCase(TPowerSystem* ps) {
  // Kept for actions added later, and passed on to those already in the list.
  ps_ = ps;
  for (auto& a : items_) a->SetCase(ps);
}

int TCTGElementList::CountKind(std::uint8_t kind) const {
  return static_cast<int>(std::count_if(items_.begin(), items_.end(),
                                        [kind](const auto& a) { return a->ObjectKind == kind; }));
}

// Looks at the main object only, not the second one, and returns the first match in list order.
TCTGElement* TCTGElementList::FindByObject(const TKyObject* object) const {
  for (const auto& a : items_)
    if (a->TheObject == object) return a.get();
  return nullptr;
}

TCTGElement* TCTGElementList::FindSame(const TCTGElement& action) const {
  // The action itself is skipped, so one that is already in the list can be checked against the
  // others.
  for (const auto& a : items_)
    if (a.get() != &action && a->SameAction(action)) return a.get();
  return nullptr;
}

// On a duplicate the new action is destroyed when the call returns, and added points to the one
// already there. Callers must go on with that pointer, not with the one they passed in.
bool TCTGElementList::AddUnique(std::unique_ptr<TCTGElement> action, TCTGElement** added) {
  if (TCTGElement* same = FindSame(*action)) {
    if (added) *added = same;
    return false;
  }
  TCTGElement* kept = Append(std::move(action));
  if (added) *added = kept;
  return true;
}

// Makes no check for duplicates. Owner and case are set here, so every action that enters the list
// has to pass through this method.
TCTGElement* TCTGElementList::Append(std::unique_ptr<TCTGElement> action) {
  action->Owner = this;
  action->SetCase(ps_);
  items_.push_back(std::move(action));
  return items_.back().get();
}

std::unique_ptr<TCTGElement> TCTGElementList::Remove(TCTGElement* action) {
  for (auto it = items_.begin(); it != items_.end(); ++it)
    if (it->get() == action) {
      // Moved out before the erase, which would otherwise destroy the action. The caller owns it
      // from here on, and it no longer names this list as its owner.
      std::unique_ptr<TCTGElement> out = std::move(*it);
      items_.erase(it);
      out->Owner = nullptr;
      return out;
    }
  return nullptr;
}

void TCTGElementList::AddAction(std::uint8_t kind, TKyObject* object,
                                std::unique_ptr<TCtgDispatchList> makeUp, std::uint8_t quantity,
                                bool meritOrderOpen, bool meritOrder, bool absolute,
                                std::string_view amountField, double amount, std::uint8_t action,
                                TKyObject* second) {
  auto a = TCTGElement::New(kind_, ps_);
  a->SetupAction(kind, std::move(makeUp), quantity, meritOrderOpen, meritOrder, absolute,
                 amountField, amount, action, second, object);
  // The result is not looked at: an action equal to one in the list is dropped silently, together
  // with its make-up sources.
  AddUnique(std::move(a));
}

void TCTGElementList::AddSimpleAction(std::uint8_t kind, TKyObject* object, std::uint8_t action,
                                      TKyObject* second) {
  // The zero amount is passed as relative, so it is stored as 0 without reference to the system
  // base.
  AddAction(kind, object, nullptr, ctg_quantity::PQ, false, false, false, "", 0, action, second);
}

void TCTGElementList::CopyFrom(const TCTGElementList& other) {
  for (const auto& source : other.items_) {
    // The copies are made with this list's kind, so actions can be taken over from a list of
    // another kind. Those equal to an action already here are left out.
    auto a = TCTGElement::New(kind_, ps_);
    a->Assign(*source);
    AddUnique(std::move(a));
  }
}

void TCTGElementList::RenameAmountField(std::string_view oldName, std::string_view newName) {
  for (auto& a : items_)
    if (a->AmountField == oldName) a->AmountField = std::string(newName);
}

void TCTGElementList::SetMarks(std::uint8_t value) {
  for (auto& a : items_) a->Mark = value;
}

// The count comes first and each action must then write exactly one record, whatever its kind.
void TCTGElementList::SaveToStream(TKyStream& stream, int version) const {
  stream.WriteValue(static_cast<std::int32_t>(items_.size()));
  for (const auto& a : items_) a->SaveToStream(stream, version);
}

// Adds to what the list holds. The case must be set beforehand, because the actions look up their
// objects in it. When a record fails, the actions read before it stay in the list.
bool TCTGElementList::LoadFromStream(TKyStream& stream, int version, std::string* errorText) {
  std::int32_t count = 0;
  if (!stream.ReadValue(count)) return Fail(errorText, "a list of contingency actions ends early");
  // An action takes at least 7 bytes.
  if (count < 0 || count > stream.Remaining() / 7)
    return Fail(errorText, "a list of contingency actions names more actions than the file holds");
  for (std::int32_t k = 0; k < count; ++k) {
    // Fresh for each action, since CreateFromStream fills in its general reason only when the text
    // is empty.
    std::string error;
    auto action = TCTGElement::CreateFromStream(stream, kind_, *ps_, version, &error);
    if (!action) return Fail(errorText, error.empty() ? "a contingency action ends early" : error);
    // An unlinked action is worth keeping only with its text. Older records carry none, and newer
    // ones may have been saved with it left empty. The record has been read by now, so skipping it
    // leaves the stream at the next one.
    if (action->ObjectKind == ctg_kind::Unlinked &&
        (version <= KyCtgActionUnlinkedTextVersion || TrimCopy(action->UnlinkedText).empty()))
      continue;
    // Append rather than AddUnique, so the stored order and any repeated actions come back as they
    // were saved.
    Append(std::move(action));
  }
  return true;
}

}  // namespace ky
