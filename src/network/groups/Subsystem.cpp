// Subsystem element sets. See Subsystem.h.
//
// The set's record in the native case file (after the element base record): int32 number;
// the name and the owning group's name (16-bit length and the bytes; the group's name is
// ignored on reading); a reserved byte 0; int32 element count; then each element as a kind
// byte (two lowest bits: 0 area, 1 zone, 2 bus), the int32 number and the single minimum
// and maximum kV, areas first, then zones, then buses.
#include "network/groups/Subsystem.h"

#include <algorithm>

#include "case/PowerSystem.h"
#include "foundation/KyStream.h"
#include "foundation/NumberFormat.h"
#include "foundation/TextToNumber.h"
#include "network/ElementFieldRow.h"
#include "network/ElementRecordReader.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/groups/Area.h"
#include "network/groups/InjectionGroup.h"
#include "network/groups/Zone.h"
#include "objects/KyObjectText.h"

namespace ky {

namespace {

constexpr float kWholeRangeKV = 9999.0F;
// One element on disk: 1 kind byte, a 4-byte number and two 4-byte singles, 1 + 4 + 4 + 4 = 13. It
// has to follow what SaveToStream writes per element, because CreateFromStream uses it to check
// the element count against the stream.
constexpr std::int64_t kElementBytes = 13;

// The name and number rows are not editable because they are read from the linked object. The two
// limits belong to the element itself, and PutDataText stores them.
std::vector<TKyFieldDef> ElementRows() {
  using K = TKyFieldValueType;
  return {
      ElementFieldRow(KyFieldInjGrpName, K::Text, 0, KyAuthorityNever),
      ElementFieldRow(KyFieldIJGNum, K::Integer, 0, KyAuthorityNever),
      ElementFieldRow(KyFieldIJGMinKV, K::Real, 0, KyAuthorityEditable),
      ElementFieldRow(KyFieldIJGMaxKV, K::Real, 0, KyAuthorityEditable),
  };
}

// A limit group's sign as a monitoring flag: on makes it positive (0 becomes 1), off
// negative (0 stays 0).
std::int16_t MonitoredGroup(std::int16_t group, bool on) {
  // The sign is the flag and the magnitude is the group number, so switching off and on again
  // gives back the same group: 3 becomes -3, then 3.
  const std::int16_t magnitude = static_cast<std::int16_t>(group < 0 ? -group : group);
  if (on) return magnitude == 0 ? std::int16_t{1} : magnitude;
  return static_cast<std::int16_t>(-magnitude);
}

// The bus's monitoring flag and that of every AC branch at it.
void SetBusMonitored(TBus& bus, bool value) {
  // The result depends only on the magnitude and the wanted flag, so a branch reached from both of
  // its end buses, or a bus handled twice, ends up the same as after one pass.
  bus.SetLimitGroup(MonitoredGroup(bus.GetLimitGroup(), value));
  for (const TConnection& c : bus.Connections())
    if (TTRLine* branch = c.GetBranch()) branch->SetLimitGroup(MonitoredGroup(branch->GetLimitGroup(), value));
}

// Whatever is neither an area nor a zone counts as a bus, a null pointer included.
int KindOf(const TKyObject* object) {
  if (dynamic_cast<const TArea*>(object)) return KySubsystemArea;
  if (dynamic_cast<const TZone*>(object)) return KySubsystemZone;
  return KySubsystemBus;
}

// An object that is neither a bus group nor a bus gives 0, which looks like an ordinary number;
// SGGetValue therefore tests the type itself to set its valid flag.
std::int32_t NumberOf(const TKyObject* object) {
  if (const auto* group = dynamic_cast<const TBusGroup*>(object)) return group->GetNumber();
  if (const auto* bus = dynamic_cast<const TBus*>(object)) return bus->GetBusNum();
  return 0;
}

// A set's element record carries no label part.
class TSubsystemClass : public TNamedElementClass {
 public:
  using TNamedElementClass::TNamedElementClass;
  bool SupportsLabels(const TKyStream* /*stream*/, int /*version*/) const override {
    return false;
  }
};

}  // namespace

// ---------------------------------------------------------------------------------------
// Elements

const TNamedObjectClass& TSubsystemElement::StaticClass() {
  // Built on the first call and kept for the life of the program, so references to it stay usable.
  static const TNamedObjectClass cls([] {
    TKyObjectClassSpec spec;
    spec.ClassName = "TSubsystemElement";
    spec.Fields = ElementRows();
    return spec;
  }(), "SubsystemElement", u"Subsystem Element", u"Aggregations");
  return cls;
}

const TKyObjectClass& TSubsystemElement::Class() const { return StaticClass(); }

// Only the pair 0 and 0 is widened, to 0..9999. A pair such as 0 and 138 is kept as given and
// covers voltages up to 138.
TSubsystemElement::TSubsystemElement(TKyObject* object, float minKV, float maxKV)
    : minKV_(minKV), maxKV_(minKV == 0 && maxKV == 0 ? kWholeRangeKV : maxKV), object_(object) {}

// The element keeps no case pointer of its own; it reaches the case through its object, and
// without an object there is no data model.
IKyObjectDataModel* TSubsystemElement::GetDataModel() const {
  return object_ ? object_->GetDataModel() : nullptr;
}

long double TSubsystemElement::SGGetValue(std::uint16_t fieldType, int location, int mode,
                                          bool& valid) const {
  valid = true;
  switch (fieldType) {
    case KyFieldIJGNum:
      valid = dynamic_cast<const TBusGroup*>(object_) || dynamic_cast<const TBus*>(object_);
      return NumberOf(object_);
    case KyFieldIJGMinKV: return minKV_;
    case KyFieldIJGMaxKV: return maxKV_;
    default: valid = false; return TKyObject::SGGetValue(fieldType, location, mode, valid);
  }
}

std::string TSubsystemElement::SGGetFieldText(std::uint16_t fieldType, int location,
                                              std::uint8_t width, std::uint8_t decimals,
                                              int reserved) const {
  switch (fieldType) {
    case KyFieldInjGrpName:
      if (const auto* group = dynamic_cast<const TBusGroup*>(object_)) return group->GetName();
      if (const auto* bus = dynamic_cast<const TBus*>(object_)) return bus->GetName();
      return {};
    case KyFieldIJGNum: {
      bool valid = false;
      // Going through SGGetValue lets an element without a usable object show empty text instead
      // of a misleading 0.
      const long double n = SGGetValue(fieldType, location, 0, valid);
      return valid ? IntToStrWidth(static_cast<std::int32_t>(n), width) : std::string();
    }
    case KyFieldIJGMinKV: return FormatRealWithDecimalsDot(width, decimals, minKV_);
    case KyFieldIJGMaxKV: return FormatRealWithDecimalsDot(width, decimals, maxKV_);
    default: return TKyObject::SGGetFieldText(fieldType, location, width, decimals, reserved);
  }
}

bool TSubsystemElement::PutDataText(std::uint16_t fieldType, const std::string& value,
                                    const std::string& extraText, int location) {
  // Only the two limits are stored here; edits of other fields go to the base class.
  if (fieldType != KyFieldIJGMinKV && fieldType != KyFieldIJGMaxKV)
    return TKyObject::PutDataText(fieldType, value, extraText, location);
  float& target = fieldType == KyFieldIJGMinKV ? minKV_ : maxKV_;
  bool ok = false;
  const double v = DotOrLocaleStrToRealCheck(TrimCopy(value), ok, target);
  // Text that is not a number leaves the limit and the case's modified flag as they were, yet the
  // result is still true, as after a stored edit.
  if (!ok) return true;
  target = static_cast<float>(v);
  if (auto* ps = dynamic_cast<TPowerSystem*>(GetDataModel())) ps->SetModified(true);
  return true;
}

// ---------------------------------------------------------------------------------------
// The set

const TNamedElementClass& TSubsystem::StaticClass() {
  static const TSubsystemClass cls([] {
    TKyObjectClassSpec spec;
    spec.ClassName = "TSubsystem";
    // Calling the parent's StaticClass here makes sure the parent class object exists before this
    // one refers to it, whatever the order of first use.
    spec.Parent = &TPSElement::StaticClass();
    return spec;
  }(), "Subsystem", u"Subsystem", u"Aggregations");
  return cls;
}

const TKyObjectClass& TSubsystem::Class() const { return StaticClass(); }

TSubsystem::TSubsystem(TPowerSystem* ownerCase, TInjectionGroup* group, std::string_view name,
                       std::int32_t number)
    : number_(number), name_(name), case_(ownerCase), group_(group) {}

// Called from this destructor's body, so the name and the element lists still exist while it runs;
// the lists then free their elements, but not the areas, zones and buses these point to.
TSubsystem::~TSubsystem() { BeforeDestruction(); }

IKyObjectDataModel* TSubsystem::GetDataModel() const { return case_; }

TSubsystemElement* TSubsystem::AddElement(int kind, std::int32_t number, float minKV,
                                          float maxKV) {
  if (!case_) return nullptr;
  TKyObject* object = nullptr;
  TElementList* list = nullptr;
  // The kind selects both the lookup and the list, which keeps each list to one type of object.
  // SetMonitored and the order of the saved record rely on that.
  switch (kind) {
    case KySubsystemArea:
      object = case_->GetAreaByNumber(number);
      list = &areas_;
      break;
    case KySubsystemZone:
      object = case_->GetZoneByNumber(number);
      list = &zones_;
      break;
    case KySubsystemBus:
      object = case_->GetBusByNumber(number);
      list = &buses_;
      break;
    default: return nullptr;
  }
  if (!object) return nullptr;
  // An object has at most one element in its list: adding area 5 a second time changes the limits
  // of the first entry instead of appending another.
  if (TSubsystemElement* element = FindElement(*list, object)) {
    element->SetLimits(minKV, maxKV);
    return element;
  }
  list->push_back(std::make_unique<TSubsystemElement>(object, minKV, maxKV));
  // Null answers a fresh append as well as an unknown number or kind, so the result cannot serve
  // as a test for failure.
  return nullptr;
}

TSubsystemElement* TSubsystem::FindElement(const TElementList& list, const TKyObject* object) {
  // Compares object pointers, not numbers, so an element is still found after its object is
  // renumbered.
  for (auto it = list.rbegin(); it != list.rend(); ++it)
    if ((*it)->GetObject() == object) return it->get();
  return nullptr;
}

// Each area or zone element walks all buses of the case, so the cost is elements times buses.
// Elements that overlap do no harm, since they set the same flag.
void TSubsystem::SetMonitored(bool value) {
  if (!case_) return;
  for (const TElementList* list : {&areas_, &zones_})
    for (const auto& element : *list)
      for (TBus* bus : case_->Buses()) {
        const TKyObject* group = element->GetObject();
        // The list's address tells which membership to test: the bus's area for the area list, its
        // zone for the zone list.
        const bool member = list == &areas_ ? bus->GetArea() == group : bus->GetZone() == group;
        if (member && element->Covers(bus->GetNomVolt())) SetBusMonitored(*bus, value);
      }
  // Buses listed singly are switched whatever their nominal voltage; their stored limits are not
  // consulted here.
  for (const auto& element : buses_)
    if (auto* bus = dynamic_cast<TBus*>(element->GetObject())) SetBusMonitored(*bus, value);
}

bool TSubsystem::SaveToStream(TKyStream& stream, int version, std::string* errorText) const {
  const std::string subject = "Subsystem \"" + name_ + "\"";
  // The record is built in memory first, so a failure such as an overlong name returns before
  // anything has reached the caller's stream.
  TKyMemoryStream buffer;
  if (!TPSElement::SaveToStream(buffer, version, errorText)) return false;
  TElementRecordWriter out(buffer, errorText, subject);
  out.Put(number_);
  if (!out.PutText16(name_) || !out.PutText16(group_ ? group_->GetName() : std::string()))
    return out.Fail("a name is longer than 32767 bytes");
  out.PutByte(0);
  // The reader loops by this total, so it must equal the number of elements written by the loop
  // below over the same three lists.
  out.Put(static_cast<std::int32_t>(areas_.size() + zones_.size() + buses_.size()));
  for (const TElementList* list : {&areas_, &zones_, &buses_})
    for (const auto& element : *list) {
      out.PutByte(static_cast<unsigned>(KindOf(element->GetObject())));
      out.Put(NumberOf(element->GetObject()));
      out.Put(element->GetMinKV());
      out.Put(element->GetMaxKV());
    }
  return WriteBufferedRecord(stream, buffer, errorText, subject);
}

std::unique_ptr<TSubsystem> TSubsystem::CreateFromStream(TKyStream& stream, int version,
                                                         TPowerSystem* ownerCase,
                                                         std::string* errorText) {
  // The set starts without a group, and the group name in the record is read only to get past it;
  // GetGroup stays null until someone calls SetGroup.
  auto set = std::make_unique<TSubsystem>(ownerCase, nullptr, "", 0);
  if (!set->ReadBaseRecord(stream, version, errorText)) return nullptr;
  TElementRecordReader in(stream, errorText, "Subsystem record");
  std::string groupName;
  std::uint8_t reserved = 0;
  std::int32_t count = 0;
  if (!in.Get(set->number_, "number") || !in.GetText16(set->name_, "name") ||
      !in.GetText16(groupName, "group name") || !in.Get(reserved, "reserved byte") ||
      !in.Get(count, "element count"))
    return nullptr;
  // Checked before the loop, so a damaged count is refused at once: 100 elements need 1300 bytes.
  if (count < 0 || !in.Room(count, kElementBytes, "element list")) return nullptr;
  for (std::int32_t k = 0; k < count; ++k) {
    std::uint8_t kind = 0;
    std::int32_t number = 0;
    float minKV = 0;
    float maxKV = 0;
    if (!in.Get(kind, "element") || !in.Get(number, "element") || !in.Get(minKV, "element") ||
        !in.Get(maxKV, "element"))
      return nullptr;
    // The mask drops the upper bits: a kind byte of 5 (binary 101) reads as 1, a zone. Kind 3
    // matches no case in AddElement and is dropped. The case must already hold its areas, zones
    // and buses, because AddElement looks them up by number.
    set->AddElement(kind & 0x03, number, minKV, maxKV);
  }
  return set;
}

}  // namespace ky
