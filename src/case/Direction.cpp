// Transfer directions: the direction record, its fields and its native record; the case's
// seller and buyer; the kinds and indexes of transfer ends.
#include "case/Direction.h"

#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "case/PowerSystem.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"
#include "foundation/Windows1252Text.h"
#include "network/ElementFieldRow.h"
#include "network/ElementRecordReader.h"
#include "network/branches/TRLine.h"
#include "network/branches/XFormer.h"
#include "network/buses/Bus.h"
#include "network/groups/Area.h"
#include "network/groups/BusHub.h"
#include "network/groups/InjectionGroup.h"
#include "network/groups/SuperArea.h"
#include "network/groups/Zone.h"
#include "network/interfaces/Interface.h"
#include "network/interfaces/InterfaceFieldIds.h"
#include "network/interfaces/InterfaceLinks.h"
#include "objects/BasicObj.h"
#include "ui/LogSink.h"
#include "foundation/CaptionLookup.h"
#include "objects/KyObjectText.h"
#include "objects/PutDataRefusals.h"
#include "options/ATCOptions.h"
#include "options/SolutionOptions.h"

namespace ky {

using namespace interfacefield;

namespace {

constexpr int E = KyAuthorityEditable;
constexpr int N = KyAuthorityNever;
constexpr int K = KyAuthorityKeyField;
using V = TKyFieldValueType;

// The name alone is the primary key, yet a new direction must also state its source and sink,
// which NewRequiredFieldList adds to the base's required fields.
class TDirectionClass : public TPSElementClass {
 public:
  using TPSElementClass::TPSElementClass;
  std::string objectName() const override { return "Direction"; }
  std::u16string objectNamePretty() const override { return u"Direction"; }
  std::u16string objectPathPretty() const override { return u"Aggregations"; }
  std::vector<TKyFieldAddress> GetPrimaryKeyFields() const override { return {{fDirName, 0}}; }
  TSGFieldList NewRequiredFieldList() const override {
    TSGFieldList list = TPSElementClass::NewRequiredFieldList();
    list.AddField(fDirSource, 0);
    list.AddField(fDirSink, 0);
    return list;
  }
  void addFileFormatFields(TSGFieldList& list) const override {
    // Fields already in the list keep their place and are not entered twice: if the list holds the
    // name and the number, just source, sink and include are appended.
    for (const std::uint16_t t : {fDirName, fDirNum, fDirSource, fDirSink, fDirInclude})
      if (list.IndexOfField(t, 0) < 0) list.AddField(t, 0);
  }
};

// Gives an empty text for null and for objects of other types, because the casts then yield null.
// SaveToStream writes this name for the two kinds that its record identifies by name.
std::string SuperAreaOrGroupName(const TKyObject* object) {
  if (const auto* s = dynamic_cast<const TSuperArea*>(object)) return s->GetName();
  if (const auto* g = dynamic_cast<const TInjectionGroup*>(object))
    return interfacelinks::InjectionGroupName(g);
  return {};
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Ends

int TransferEndKind(const TKyObject* object) {
  // Null fails all of these casts and ends as Slack, and so does an object of a type not listed.
  // Callers that must tell the two apart test for null first, as GetEndKind does.
  if (dynamic_cast<const TArea*>(object)) return KyTransferKindArea;
  if (dynamic_cast<const TZone*>(object)) return KyTransferKindZone;
  if (dynamic_cast<const TSuperArea*>(object)) return KyTransferKindSuperArea;
  if (dynamic_cast<const TInjectionGroup*>(object)) return KyTransferKindInjectionGroup;
  if (dynamic_cast<const TBus*>(object)) return KyTransferKindBus;
  if (dynamic_cast<const TBusHub*>(object)) return KyTransferKindBusHub;
  return KyTransferKindSlack;
}

// The meaning of the index depends on the kind: the number of an area or zone, the position from 0
// of a super area or injection group, or the object index of a bus. A super area or group that is
// not found, or is asked for without a case, gives -1; Slack and bus hubs give 0. Area 7 gives 7,
// while the third super area gives 2.
int TransferEndIndex(const TPowerSystem* ps, const TKyObject* object) {
  // The cast to TBusGroup is not enough by itself, since a substation is a bus group too; the
  // second test lets through areas and zones only.
  if (const auto* g = dynamic_cast<const TBusGroup*>(object);
      g && (dynamic_cast<const TArea*>(g) || dynamic_cast<const TZone*>(g)))
    return g->GetNumber();
  if (const auto* s = dynamic_cast<const TSuperArea*>(object)) {
    if (!ps) return -1;
    for (int i = 0; i < ps->SuperAreaCount(); ++i)
      if (ps->GetSuperArea(i) == s) return i;
    return -1;
  }
  if (const auto* g = dynamic_cast<const TInjectionGroup*>(object)) {
    if (!ps) return -1;
    for (int i = 0; i < ps->InjectionGroupCount(); ++i)
      if (ps->GetInjectionGroup(i) == g) return i;
    return -1;
  }
  if (const auto* bus = dynamic_cast<const TBus*>(object)) return bus->GetObjectIndex();
  return 0;
}

// Goes the other way from TransferEndIndex for areas, zones, super areas and injection groups: an
// area or zone is found by number, a super area or group by position. A negative index, such as
// the -1 for not found, gives null, and so do Slack and bus hubs, which have no case here.
TKyObject* TransferObjectByKind(const TPowerSystem* ps, int index, int kind) {
  if (!ps || index < 0) return nullptr;
  switch (kind) {
    case KyTransferKindArea: return ps->GetAreaByNumber(index);
    case KyTransferKindZone: return ps->GetZoneByNumber(index);
    case KyTransferKindSuperArea: return ps->GetSuperArea(index);
    case KyTransferKindInjectionGroup: return ps->GetInjectionGroup(index);
    case KyTransferKindBus: return ps->GetBus(index);
    default: return nullptr;
  }
}

// ---------------------------------------------------------------------------------------
// The direction

TDirection::TDirection(std::string_view name, TPowerSystem* ownerCase, bool include,
                       TKyObject* sink, TKyObject* source, std::int32_t number)
    : number_(number), name_(name), source_(source), sink_(sink), include_(include),
      case_(ownerCase) {}

TDirection::~TDirection() {
  // Called here, while the object is still a whole TDirection; in a base destructor, virtual calls
  // would no longer reach this class.
  BeforeDestruction();
  // The case forgets the results of the directions it frees before freeing them.
  if (case_ && !beingFreed_) case_->ForgetDirectionResults(this);
}

const TPSElementClass& TDirection::StaticClass() {
  // Built once, on the first call. SGGetValue and PutDataText compare a field's declaring class
  // with this object's address to tell the direction's own fields from inherited ones, so a new
  // field needs a row here as well as a case in those methods.
  static const TDirectionClass cls([] {
    TKyObjectClassSpec spec;
    spec.ClassName = "TDirection";
    spec.Parent = &TPSElement::StaticClass();
    spec.Fields = {ElementFieldRow(fDirName, V::Text, 0, E),
                   ElementFieldRow(fDirSourceNum, V::Text, 0, N),
                   ElementFieldRow(fDirSourceName, V::Text, 0, N),
                   ElementFieldRow(fDirSinkNum, V::Text, 0, N),
                   ElementFieldRow(fDirSinkName, V::Text, 0, N),
                   ElementFieldRow(fDirSource, V::Text, 0, K),
                   ElementFieldRow(fDirSink, V::Text, 0, K),
                   ElementFieldRow(fDirInclude, V::Text, 0, E),
                   ElementFieldRow(fDirProcessed, V::Text, 0, N),
                   ElementFieldRow(fDirNum, V::Integer, 0, E)};
    return spec;
  }());
  return cls;
}

const TKyObjectClass& TDirection::Class() const { return StaticClass(); }

IKyObjectDataModel* TDirection::GetDataModel() const { return case_; }

// Can be const because the flag belongs to the case; a direction without a case changes nothing.
void TDirection::MarkModified() const {
  if (case_) case_->SetModified(true);
}

// A null end stands for Slack, so a direction whose source is forgotten becomes one from Slack.
// Both ends are tested, since the same object may stand at both.
void TDirection::ForgetObject(const TKyObject* object) {
  if (!object) return;
  if (source_ == object) source_ = nullptr;
  if (sink_ == object) sink_ = nullptr;
}

// End 1 is the source and end 2 the sink. The result is the code stored in the native record,
// which is kept apart from the transfer kinds. Null is tested first because TransferEndKind gives
// Slack both for null and for unlisted types, while here an object such as a bus hub must come out
// as Other.
std::uint8_t TDirection::GetEndKind(int end) const {
  const TKyObject* o = End(end);
  if (!o) return KyDirFileKindSlack;
  switch (TransferEndKind(o)) {
    case KyTransferKindArea: return KyDirFileKindArea;
    case KyTransferKindZone: return KyDirFileKindZone;
    case KyTransferKindSuperArea: return KyDirFileKindSuperArea;
    case KyTransferKindInjectionGroup: return KyDirFileKindInjectionGroup;
    case KyTransferKindBus: return KyDirFileKindBus;
    default: return KyDirFileKindOther;
  }
}

// Gives 0 for Slack and for the kinds that are identified by name.
std::int32_t TDirection::GetEndNumber(int end) const {
  const TKyObject* o = End(end);
  if (const auto* bus = dynamic_cast<const TBus*>(o)) return bus->GetBusNum();
  if (dynamic_cast<const TArea*>(o) || dynamic_cast<const TZone*>(o))
    return static_cast<const TBusGroup*>(o)->GetNumber();
  return 0;
}

std::string TDirection::GetEndName(int end) const {
  const TKyObject* o = End(end);
  if (const auto* bus = dynamic_cast<const TBus*>(o)) return bus->GetName();
  if (dynamic_cast<const TArea*>(o) || dynamic_cast<const TZone*>(o))
    return static_cast<const TBusGroup*>(o)->GetName();
  return SuperAreaOrGroupName(o);
}

// The text that identifies the end within its kind: bus 101 gives "101", an injection group gives
// its name, Slack gives "0", and an end of kind Other gives an empty text.
std::string TDirection::GetEndNumberText(int end) const {
  const TKyObject* o = End(end);
  switch (GetEndKind(end)) {
    case KyDirFileKindSuperArea:
    case KyDirFileKindInjectionGroup: return SuperAreaOrGroupName(o);
    case KyDirFileKindArea:
    case KyDirFileKindZone:
    case KyDirFileKindBus:
    case KyDirFileKindSlack: return std::to_string(GetEndNumber(end));
    default: return {};
  }
}

// For number 12 and name "A to B", style 0 gives "A to B", style 1 gives "12" padded to the width,
// style 2 gives "A to B (12)" and style 3 gives "12 (A to B)". Other styles give an empty text,
// and the width matters for style 1 alone.
std::string TDirection::whoAmI(int style, int width) const {
  switch (style) {
    case 0: return name_;
    case 1: return BlankPadLeft(std::to_string(number_), width);
    case 2: return name_ + " (" + std::to_string(number_) + ")";
    case 3: return std::to_string(number_) + " (" + name_ + ")";
    default: return {};
  }
}

// ---------------------------------------------------------------------------------------
// Native record

std::unique_ptr<TDirection> TDirection::CreateFromStream(TKyStream& stream,
                                                         TPowerSystem* ownerCase, int version,
                                                         std::string* errorText) {
  // Filled step by step in the order SaveToStream writes: base record, number, name, two ends,
  // flags, labels. Any failed read returns null and the half-filled direction is freed with its
  // pointer.
  auto d = std::make_unique<TDirection>("", ownerCase, false, nullptr, nullptr, 0);
  TElementRecordReader in(stream, errorText, "Direction record");
  if (!d->ReadBaseRecord(stream, version, errorText)) return nullptr;
  if (!in.Get(d->number_, "direction number") || !in.GetText16(d->name_, "name")) return nullptr;
  // From here on, error texts can name the direction; before this its name had not been read.
  in.SetSubject("Direction record of " + d->name_);
  for (int end = 1; end <= 2; ++end) {
    std::uint8_t kind = 0;
    if (!in.Get(kind, "end kind")) return nullptr;
    TKyObject* object = nullptr;
    switch (kind) {
      case KyDirFileKindArea:
      case KyDirFileKindZone:
      case KyDirFileKindSlack:
      case KyDirFileKindBus: {
        std::int32_t number = 0;
        // The number is read before the case is looked at, and for Slack too, where it is then
        // dropped. Skipping the read would leave the stream in the wrong place for the next end.
        if (!in.Get(number, "end number")) return nullptr;
        // Without a case the end stays null, which reads as Slack; a number the case cannot
        // resolve to an object has the same result.
        if (!ownerCase) break;
        if (kind == KyDirFileKindArea) object = ownerCase->GetAreaByNumber(number);
        if (kind == KyDirFileKindZone) object = ownerCase->GetZoneByNumber(number);
        if (kind == KyDirFileKindBus) object = ownerCase->GetBusByNumber(number);
        break;
      }
      case KyDirFileKindSuperArea:
      case KyDirFileKindInjectionGroup: {
        std::string name;
        if (!in.GetText16(name, "end name")) return nullptr;
        if (!ownerCase) break;
        if (kind == KyDirFileKindSuperArea) {
          // Needed by the look-up's signature; the position it returns is not used.
          int index = 0;
          object = ownerCase->FindSuperAreaByName(name, index);
        } else {
          object = interfacelinks::FindInjectionGroupByName(ownerCase, name);
        }
        break;
      }
      // Reads nothing more, which matches the writer: for these kinds it puts the kind byte alone.
      default:
        break;
    }
    (end == 1 ? d->source_ : d->sink_) = object;
  }
  std::uint8_t flags = 0;
  if (!in.Get(flags, "direction flags")) return nullptr;
  // Bit 0 is the include flag and the bits above it hold the sense. A byte of 5 gives include true
  // and sense 2, and the writer makes 1 + 2 * 2 = 5 again. One byte has room for a sense up to
  // 127.
  d->include_ = (flags & 1U) != 0;
  d->sense_ = static_cast<std::uint8_t>(flags / 2);
  if (!d->ReadLabels(stream, version, ownerCase, errorText)) return nullptr;
  return d;
}

bool TDirection::SaveToStream(TKyStream& stream, int version, std::string* errorText) const {
  const std::string subject = "Direction record of " + name_;
  // The record is built in memory and passed to the stream at the very end, so a failure on the
  // way, such as a name that is too long, leaves no partial record in the stream.
  TKyMemoryStream out;
  TElementRecordWriter w(out, errorText, subject);
  if (!TPSElement::SaveToStream(out, version, errorText)) return false;
  w.Put(number_);
  if (!w.PutText16(name_)) return w.Fail("the name is too long");
  for (int end = 1; end <= 2; ++end) {
    const std::uint8_t kind = GetEndKind(end);
    w.PutByte(kind);
    // This switch must put the same items for a kind as CreateFromStream reads for it, because the
    // record carries no lengths by which a reader could skip an end.
    switch (kind) {
      case KyDirFileKindArea:
      case KyDirFileKindZone:
      case KyDirFileKindSlack:
      case KyDirFileKindBus:
        w.Put(GetEndNumber(end));
        break;
      case KyDirFileKindSuperArea:
      case KyDirFileKindInjectionGroup:
        if (!w.PutText16(SuperAreaOrGroupName(End(end)))) return w.Fail("an end name is too long");
        break;
      default:
        break;
    }
  }
  w.PutByte((include_ ? 1U : 0U) + 2U * sense_);
  if (!WriteLabels(out, version, errorText)) return false;
  return WriteBufferedRecord(stream, out, errorText, subject);
}

// ---------------------------------------------------------------------------------------
// Fields

long double TDirection::SGGetValue(std::uint16_t fieldType, int location, int mode,
                                   bool& valid) const {
  // The number is the only field of this class with a numeric value.
  if (fieldType == fDirNum && location == 0) {
    valid = true;
    return number_;
  }
  // The class's other fields, and the number at a location other than 0, are answered as not valid
  // and are not passed on to the base.
  if (Class().FieldDeclaringClass(fieldType) == &StaticClass()) {
    valid = false;
    return 0;
  }
  return TPSElement::SGGetValue(fieldType, location, mode, valid);
}

std::string TDirection::SGGetFieldText(std::uint16_t fieldType, int location,
                                       std::uint8_t width, std::uint8_t decimals,
                                       int reserved) const {
  if (location != 0) return TPSElement::SGGetFieldText(fieldType, location, width, decimals, reserved);
  // Style 3 serves the number fields and style 2 the name fields. Width 0 and the trimming keep
  // padding out of the text, and a null end is shown as Slack.
  auto endText = [&](int end, int style) {
    const TKyObject* o = End(end);
    return o ? TrimCopy(o->whoAmI(style, 0)) : std::string("Slack");
  };
  switch (fieldType) {
    case fDirName: return BlankPadRight(name_, width);
    case fDirSourceNum: return endText(1, 3);
    case fDirSinkNum: return endText(2, 3);
    case fDirSourceName: return endText(1, 2);
    case fDirSinkName: return endText(2, 2);
    // PutDataText accepts the word Slack for these two fields and turns it back into a null end.
    case fDirSource: return source_ ? source_->GetTaggedKeyTextWithName() : std::string("Slack");
    case fDirSink: return sink_ ? sink_->GetTaggedKeyTextWithName() : std::string("Slack");
    case fDirInclude: return KyBooleanToYesNo(include_);
    case fDirProcessed: return KyBooleanToYesNo(processed_);
    case fDirNum: return BlankPadLeft(std::to_string(number_), width);
    default: return TPSElement::SGGetFieldText(fieldType, location, width, decimals, reserved);
  }
}

int TDirection::EnterAuthorityLevel(std::uint16_t fieldType, int location) const {
  return TPSElement::EnterAuthorityLevel(fieldType, location);
}

bool TDirection::PutDataText(std::uint16_t fieldType, const std::string& value,
                             const std::string& extraText, int location) {
  if (location != 0) return TPSElement::PutDataText(fieldType, value, extraText, location);
  switch (fieldType) {
    case fDirName:
      name_ = value;
      break;
    case fDirSource:
    case fDirSink: {
      TKyObject* object = nullptr;
      // The word Slack, in any letter case, skips the look-up and leaves the end null.
      if (UpperTrim(value) != "SLACK" && case_) object = case_->FindObjectByLabelText(TrimCopy(value));
      (fieldType == fDirSource ? source_ : sink_) = object;
      break;
    }
    case fDirInclude:
      include_ = TextToBoolean(value);
      break;
    case fDirNum: {
      // A text that is not an integer leaves the number as it was and notes a refusal; the call
      // still goes on to return true.
      std::int32_t n = number_;
      if (StringClass::TryValToInt(TrimCopy(value), n)) number_ = n;
      else NoteKyFractionRefusal(value);
      break;
    }
    default:
      // Fields of this class without a case above, such as the processed flag, cannot be entered
      // and are refused here, so the base is asked about inherited fields only. Both ways out skip
      // MarkModified.
      if (Class().FieldDeclaringClass(fieldType) == &StaticClass()) return false;
      return TPSElement::PutDataText(fieldType, value, extraText, location);
  }
  MarkModified();
  return true;
}

bool TDirection::Toggle(std::uint16_t fieldType, int location, bool forceOn, bool forceOff,
                        bool& ask, std::u16string& yesCaption, std::u16string& noCaption,
                        const std::string& text) {
  // The base has the first say; the include flag is handled only when the base did not take the
  // toggle.
  if (TPSElement::Toggle(fieldType, location, forceOn, forceOff, ask, yesCaption, noCaption, text))
    return true;
  if (fieldType != fDirInclude || location != 0) return false;
  include_ = KyToggledBoolean(include_, forceOn, forceOff);
  // A call that merely queries the toggle does not mark the case as modified.
  if (!KyToggleIsQuery(forceOn, forceOff)) MarkModified();
  return true;
}

// ---------------------------------------------------------------------------------------
// The case's seller and buyer

void TTransactionDistributionFactor::SetFromDirection(const TDirection& direction) {
  // The direction's source acts as the seller and its sink as the buyer.
  SetSeller(direction.GetSource());
  SetBuyer(direction.GetSink());
}

void TTransactionDistributionFactor::SetSeller(TKyObject* object) {
  // The choice is kept twice, as a pointer here and as key text in the ATC options, where 0 is the
  // seller and 1 the buyer. Setting the pointer without this method would let the two drift apart.
  // Null stores an empty text.
  seller_ = object;
  TATCOptions::setATCTransactor(0, object ? object->GetTaggedKeyTextWithName() : std::string());
}

void TTransactionDistributionFactor::SetBuyer(TKyObject* object) {
  buyer_ = object;
  TATCOptions::setATCTransactor(1, object ? object->GetTaggedKeyTextWithName() : std::string());
}

bool TTransactionDistributionFactor::LinearMethodIsZero() {
  return TATCOptions::getATC_LinCalcMethod() == 0;
}

bool TTransactionDistributionFactor::LinearMethodIsTwo() {
  return TATCOptions::getATC_LinCalcMethod() == 2;
}

bool TTransactionDistributionFactor::IncludesPhaseShiftersAfterContingency() {
  return LinearMethodIsTwo() && TATCOptions::getATC_IncludePSPostCont();
}

// Packs into one number which branches of device type 4 answer true to CheckAutoControl, so that
// two states can be compared quickly. The result is 0 when there is no case, when the linear
// method is not 2 or when the phase shifter option is off, and also when none of them answers
// true.
std::uint32_t TTransactionDistributionFactor::PhaseShifterSignature() const {
  if (!case_ || !LinearMethodIsTwo() || !TTesSolutionOptions::getChkPhaseShifters()) return 0;
  std::uint32_t signature = 0;
  int n = 0;
  for (TTRLine* b = case_->FirstBranch(); b; b = b->NextBranch()) {
    if (b->GetBranchDeviceType() != 4 || !b->XFData()) continue;
    // Runs from 1 to 31 and then starts again, so bits 0 to 30 are used: the 1st counted branch
    // and the 32nd share bit 0, since 31 % 31 + 1 is 1. The bit follows from the order of the
    // branch list.
    n = n % 31 + 1;
    if (b->XFData()->CheckAutoControl(true)) signature |= 1U << (n - 1);
  }
  return signature;
}

// Types 0, 1 and 2 make a direction from each area, zone or injection group to Slack; types 3, 4
// and 5 make one for each pair within the same kind. With a type outside 0 to 5 no ends are
// gathered and the count returned is 0.
int AutoInsertDirections(TPowerSystem& ps, int type, bool deleteExisting, int start, int increment,
                         bool onlyFiltered) {
  if (deleteExisting)
    while (ps.DirectionCount() > 0) ps.DeleteDirection(ps.GetDirection(0));
  // The ends of the type, in table or list order, with their names.
  std::vector<std::pair<TKyObject*, std::string>> ends;
  if (type == 0 || type == 3)
    for (int i = 1; i <= ps.AreaCount(); ++i)
      if (TArea* area = ps.GetArea(i); area && (!onlyFiltered || area->GetFilterIncluded()))
        ends.emplace_back(area, area->GetName());
  if (type == 1 || type == 4)
    for (int i = 1; i <= ps.ZoneCount(); ++i)
      if (TZone* zone = ps.GetZone(i); zone && (!onlyFiltered || zone->GetFilterIncluded()))
        ends.emplace_back(zone, zone->GetName());
  // The filter option is not applied to injection groups; all of them take part.
  if (type == 2 || type == 5)
    for (const auto& group : ps.InjectionGroups()) ends.emplace_back(group.get(), group->GetName());
  int number = start;
  int count = 0;
  auto add = [&](std::string name, TKyObject* source, TKyObject* sink) {
    // The constructor takes the sink before the source, the reverse of this lambda's own order.
    // Numbers run from the start in equal steps: start 10 and increment 5 give 10, 15 and 20.
    ps.AddDirection(std::make_unique<TDirection>(name, &ps, true, sink, source, number));
    number += increment;
    ++count;
  };
  if (type <= 2) {
    for (const auto& [object, name] : ends) add(name + " to Slack", object, nullptr);
  } else {
    // Areas and zones are named trimmed, injection groups as they stand.
    auto named = [&](const std::string& name) {
      return type == 5 ? name : std::string(TrimBlankView(name));
    };
    // Takes each pair once, with the earlier end as the source: A, B and C give A to B, A to C and
    // B to C, but not B to A. That makes n * (n - 1) / 2 directions, so 100 areas give 4950.
    for (std::size_t i = 0; i < ends.size(); ++i)
      for (std::size_t j = i + 1; j < ends.size(); ++j)
        add(named(ends[i].second) + " to " + named(ends[j].second), ends[i].first, ends[j].first);
  }
  // Logged even when the count is 0.
  AddMessageToLog(GetLogText("lisDirec", "KYS_Log_DirectionRecordsAutomaticallyInserted") +
                      UTF8ToWide(std::to_string(count)),
                  true);
  return count;
}

}  // namespace ky
