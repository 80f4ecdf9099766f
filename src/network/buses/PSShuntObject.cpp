// The bus device base. See PSShuntObject.h.
//
// Area and zone fields at location 0 are the device's own (effective) groups, at location 1
// its terminal bus's. The value kind of a field is present (0), base case (1) or present
// minus base case (2); without a base-case record every kind reads as present.

#include "network/buses/PSShuntObject.h"

#include <functional>

#include <algorithm>
#include <utility>

#include "case/PowerSystem.h"
#include "case/TopologyGroups.h"
#include "foundation/CaptionLookup.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"
#include "network/groups/Area.h"
#include "network/buses/Bus.h"
#include "network/ElementFieldRow.h"
#include "network/dc/DCLine.h"
#include "network/dc/MultiTerminalDC.h"
#include "network/groups/InjectionGroup.h"
#include "network/groups/OwnerObject.h"
#include "network/interfaces/Interface.h"
#include "network/branches/MSLine.h"
#include "network/branches/ThreeWindingXFormer.h"
#include "network/groups/Substation.h"
#include "network/branches/TRLine.h"
#include "network/groups/Zone.h"
#include "objects/FieldTypeTable.h"
#include "objects/KyLabels.h"
#include "objects/KyObjectText.h"
#include "options/ApplicationOptions.h"
#include "ui/MessageSink.h"

namespace ky {

namespace {

// Captions, headers and descriptions are looked up under this type name with the field's variable
// name as the key. The suffix ":1" on that key selects the text for the terminal bus's group.
constexpr std::string_view kCaptionType = "PSShuntObject";
constexpr std::string_view kMsgUnit = "Globals";

// Fields of the terminal bus that a device shows as its own.
constexpr std::uint16_t kFieldBusLossSensMW = 10;
constexpr std::uint16_t kFieldBusPenaltyFactor = 246;
constexpr std::uint16_t kFieldBusgenericSensP = 270;
constexpr std::uint16_t kFieldBusgenericSensQ = 271;
constexpr std::uint16_t kFieldBusGenericSensV = 282;
constexpr std::uint16_t kFieldMultBusTLRSens = 1229;
constexpr std::uint16_t kFieldETLR = 1231;
constexpr std::uint16_t kFieldWTLR = 1232;
// Geographic fields answered by the bus.
constexpr std::uint16_t kFieldLatitude = 1526;
constexpr std::uint16_t kFieldLongitude = 1527;
constexpr std::uint16_t kFieldLatitudeString = 1528;
constexpr std::uint16_t kFieldLongitudeString = 1529;
constexpr std::uint16_t kFieldDatum = 1532;
constexpr std::uint16_t kFieldUTMMGRS = 1546;

// The field methods below sort a field type with three tests in turn, this one, IsBusSensField and
// IsGeoField, and hand whatever is left to the parent class. A field accepted by one of these
// tests has its row in StaticClass, so the tests and the rows have to be changed together.
bool PSShuntObjectIsGroupField(std::uint16_t t) {
  return t == KyFieldAreaNum || t == KyFieldAreaName || t == KyFieldZoneNum ||
         t == KyFieldZoneName;
}

// These values belong to the bus. The device stores none of them and passes the request on, so
// without a bus they read as invalid or empty. Of these fields only kFieldMultBusTLRSens takes
// locations other than 0.
bool IsBusSensField(std::uint16_t t) {
  return t == kFieldBusLossSensMW || t == kFieldBusPenaltyFactor ||
         t == kFieldBusgenericSensP || t == kFieldBusgenericSensQ ||
         t == kFieldBusGenericSensV || t == kFieldMultBusTLRSens || t == kFieldETLR ||
         t == kFieldWTLR;
}

bool IsGeoField(std::uint16_t t) {
  return t == kFieldLatitude || t == kFieldLongitude || t == kFieldLatitudeString ||
         t == kFieldLongitudeString || t == kFieldDatum || t == kFieldUTMMGRS;
}

std::string VariableName(std::uint16_t fieldType) {
  return std::string(KyFieldCapRec(fieldType).VariableName);
}

// The text resources are shared by the whole device family: the key is kCaptionType and not the
// name of the concrete class, so derived types get the same wording.
std::u16string DeviceCaption(std::string_view variable) {
  return GetFieldCaption(kCaptionType, variable);
}

// The bus's caption of a field with the "OfBus" caption put before its first backslash
// (or appended when it has none).
std::u16string InsertOfBus(std::u16string caption) {
  // As an invented example, with "OfBus" reading " of Bus", the caption "Sens\P" becomes "Sens of
  // Bus\P", and "Sens" with no backslash becomes "Sens of Bus".
  const std::u16string ofBus = DeviceCaption("OfBus");
  const std::size_t slash = caption.find(u'\\');
  if (slash == std::u16string::npos)
    caption += ofBus;
  else
    caption.insert(slash, ofBus);
  return caption;
}

// A class is identified by its name: several element kinds a device links to are made by
// other parts of the program.
bool IsClassNamed(const TKyObjectClass& cls, std::string_view name) {
  return cls.InheritsFromNamed(name);
}

// A null object never passes, which lets callers hand in an unset bus, substation or area without
// testing it first. A null filter lets every existing object through.
bool PSShuntObjectMeetsGivenFilter(const TKyObject* object, const TKyObject* filter) {
  return object && (!filter || object->MeetsFilter(filter, true));
}

WideString Msg(std::string_view key) { return GetMsgText(kMsgUnit, key); }

}  // namespace

// ---------------------------------------------------------------------------------------
// Descriptor

namespace {

TKyFieldDef GroupRow(std::uint16_t fieldType) {
  // The two name fields are text and the two number fields are integers. They are the only rows of
  // this class that are declared editable.
  const bool name = fieldType == KyFieldAreaName || fieldType == KyFieldZoneName;
  return ElementFieldRow(fieldType, name ? TKyFieldValueType::Text : TKyFieldValueType::Integer,
                         1, KyAuthorityEditable);
}

}  // namespace

// Returns the caption of a field at a location, where empty text means the field is not offered
// there. highestLocation is set even when the location asked for is out of range, so a caller can
// learn the range from a call that returns nothing.
std::u16string TPSShuntObjectClass::SGGetFieldAvail(std::uint16_t fieldType, int location,
                                                    int& highestLocation,
                                                    const IKyObjectDataModel* model) const {
  if (PSShuntObjectIsGroupField(fieldType)) {
    highestLocation = 1;
    const std::string variable = VariableName(fieldType);
    // The caption at location 0 ends with the class's own object name, which tells the device's
    // group apart from the bus's group at location 1.
    if (location == 0) return DeviceCaption(variable) + UTF8ToWide(objectName());
    if (location == 1) return DeviceCaption(variable + ":1");
    return {};
  }
  if (IsBusSensField(fieldType)) {
    const TKyObjectClass& bus = TBus::StaticClass();
    // This field has many locations, so the location and the highest location both come straight
    // from the bus class. The other sensitivities are cut down to location 0 below.
    if (fieldType == kFieldMultBusTLRSens) {
      const std::u16string caption = bus.SGGetFieldAvail(fieldType, location, highestLocation, model);
      return caption.empty() ? caption : InsertOfBus(caption);
    }
    // The bus's own highest location goes into a local and is dropped, because the device shows
    // these fields at location 0 only, whatever range the bus class reports.
    int busHighest = 0;
    const std::u16string caption = bus.SGGetFieldAvail(fieldType, 0, busHighest, model);
    highestLocation = 0;
    if (location != 0 || caption.empty()) return {};
    return InsertOfBus(caption);
  }
  if (IsGeoField(fieldType)) {
    highestLocation = 0;
    return location == 0 ? DeviceCaption(VariableName(fieldType)) : std::u16string();
  }
  return TPSElementClass::SGGetFieldAvail(fieldType, location, highestLocation, model);
}

std::u16string TPSShuntObjectClass::SGGetColHeader(std::uint16_t fieldType, int location,
                                                   const IKyObjectDataModel* model) const {
  if (PSShuntObjectIsGroupField(fieldType)) {
    const std::string variable = VariableName(fieldType);
    return GetFieldHeader(kCaptionType, location == 1 ? variable + ":1" : variable);
  }
  // The column header is the bus's own, without the "OfBus" text that the caption and the
  // description carry.
  if (IsBusSensField(fieldType))
    return TBus::StaticClass().SGGetColHeader(fieldType, location, model);
  if (IsGeoField(fieldType)) return GetFieldHeader(kCaptionType, VariableName(fieldType));
  return TPSElementClass::SGGetColHeader(fieldType, location, model);
}

std::u16string TPSShuntObjectClass::sgGetFieldDescription(std::uint16_t fieldType,
                                                          int location) const {
  if (PSShuntObjectIsGroupField(fieldType)) {
    const std::string variable = VariableName(fieldType);
    if (location == 1) return GetFieldDescription(kCaptionType, variable + ":1");
    return GetFieldDescription(kCaptionType, variable) + objectNamePretty();
  }
  // The description joins the bus's text and the "OfBus" text end to end; the insertion before a
  // backslash applies to captions only.
  if (IsBusSensField(fieldType))
    return TBus::StaticClass().sgGetFieldDescription(fieldType, location) +
           GetFieldDescription(kCaptionType, "OfBus");
  if (IsGeoField(fieldType)) return GetFieldDescription(kCaptionType, VariableName(fieldType));
  return TPSElementClass::sgGetFieldDescription(fieldType, location);
}

// Gives the caption for a bus field shown by a device. Unlike SGGetFieldAvail it appends "OfBus"
// at the very end and does not look for a backslash. A location other than 0, or a field the bus
// class does not offer, gives empty text with no suffix.
std::u16string TPSShuntObjectClass::BusFieldCaption(std::uint16_t fieldType, int location,
                                                    const IKyObjectDataModel* model) {
  if (location != 0) return {};
  int highest = 0;
  const std::u16string caption = TBus::StaticClass().SGGetFieldAvail(fieldType, 0, highest, model);
  return caption.empty() ? caption : caption + DeviceCaption("OfBus");
}

std::u16string TPSShuntObjectClass::BusFieldColHeader(std::uint16_t fieldType,
                                                      const IKyObjectDataModel* model) {
  return TBus::StaticClass().SGGetColHeader(fieldType, 0, model) +
         GetFieldHeader(kCaptionType, "OfBus");
}

std::u16string TPSShuntObjectClass::BusFieldDescription(std::uint16_t fieldType) {
  return TBus::StaticClass().sgGetFieldDescription(fieldType, 0) +
         GetFieldDescription(kCaptionType, "OfBus");
}

// Lifts the location limit for the one sensitivity whose location SGGetValue and SGGetFieldText
// pass to the bus unchanged. Its row in StaticClass is built with the same arguments as the
// single-location ones, so this override is what sets it apart.
bool TPSShuntObjectClass::AllowsAnyLocation(std::uint16_t fieldType) const {
  if (fieldType == kFieldMultBusTLRSens) return true;
  return TPSElementClass::AllowsAnyLocation(fieldType);
}

bool TPSShuntObjectClass::UsesAreaZoneFilter() const { return true; }

bool TPSShuntObjectClass::HasRelatedClasses() const { return true; }

// Decides whether AddRelatedObjects lists the owner class. It goes together with GetFilterOwners
// and MeetsOwnerFilter: a device type that answers true here needs the other two to supply and
// test its owners.
bool TPSShuntObjectClass::LinksToOwners() const { return false; }

// Appends to the list and never clears it. The parent's classes come first, then the bus and its
// groups, then owners if linked, then the branch-like and grouping classes. The pointers refer to
// the class descriptors themselves, so the caller does not own them.
void TPSShuntObjectClass::AddRelatedObjects(std::vector<const TKyObjectClass*>& classes) const {
  TPSElementClass::AddRelatedObjects(classes);
  // Owners only for the device types that have owners.
  using TList = std::initializer_list<const TKyObjectClass*>;
  for (const TKyObjectClass* cls : TList{&TBus::StaticClass(), &TSubstation::StaticClass(),
                                         &TArea::StaticClass(), &TSuperbus::StaticClass(),
                                         &TZone::StaticClass()})
    classes.push_back(cls);
  if (LinksToOwners()) classes.push_back(&TOwnerObject::StaticClass());
  for (const TKyObjectClass* cls :
       TList{&TTRLine::StaticClass(), &TInterface::StaticClass(), &TInjectionGroup::StaticClass(),
        &TMSLine::StaticClass(), &TDCLine::StaticClass(), &TMultiTerminalDC::StaticClass(),
        &T3WXFormer::StaticClass()})
    classes.push_back(cls);
}

// ---------------------------------------------------------------------------------------
// Construction

const TPSShuntObjectClass& TPSShuntObject::StaticClass() {
  // The descriptor is a function-local static: it is built on the first call, once even if threads
  // race for it, and the returned reference stays valid for the rest of the program. The
  // specification is filled in a lambda because the object is const from the start.
  static const TPSShuntObjectClass cls([] {
    TKyObjectClassSpec s;
    s.ClassName = "TPSShuntObject";
    s.Parent = &TPSElement::StaticClass();
    for (std::uint16_t t : {KyFieldAreaNum, KyFieldAreaName, KyFieldZoneNum, KyFieldZoneName})
      s.Fields.push_back(GroupRow(t));
    // The bus's values are declared with authority never, matching EnterAuthorityLevel and the
    // refusal in PutDataText. Allowing entry for one of them would mean changing all three places.
    for (std::uint16_t t : {kFieldBusLossSensMW, kFieldBusPenaltyFactor, kFieldBusgenericSensP,
                            kFieldBusgenericSensQ, kFieldBusGenericSensV, kFieldMultBusTLRSens,
                            kFieldETLR, kFieldWTLR})
      s.Fields.push_back(ElementFieldRow(t, TKyFieldValueType::Real, 0, KyAuthorityNever));
    for (std::uint16_t t : {kFieldLatitude, kFieldLongitude})
      s.Fields.push_back(ElementFieldRow(t, TKyFieldValueType::Real, 0, KyAuthorityNever));
    for (std::uint16_t t : {kFieldLatitudeString, kFieldLongitudeString, kFieldDatum,
                            kFieldUTMMGRS})
      s.Fields.push_back(ElementFieldRow(t, TKyFieldValueType::Text, 0, KyAuthorityNever));
    return s;
  }());
  return cls;
}

const TKyObjectClass& TPSShuntObject::Class() const { return StaticClass(); }

TPSShuntObject::TPSShuntObject() = default;

TPSShuntObject::TPSShuntObject(TBus* bus, std::string_view id, std::int32_t areaNum,
                               std::int32_t zoneNum)
    : areaNum_(areaNum), zoneNum_(zoneNum), bus_(bus) {
  // The bus is already set when this runs, since members are initialised before the body.
  // SetIDText can therefore reach the case through it and invalidate the tie lists. Only the area
  // and zone numbers are taken here; the group pointers are not resolved.
  SetIDText(id);
}

TPSShuntObject::~TPSShuntObject() = default;

// ---------------------------------------------------------------------------------------
// Keys

namespace {

// Bytes of the UTF-8 sequence that starts with the byte (1 for a stray continuation byte).
std::size_t SequenceLength(unsigned char lead) {
  // The tests run from the longest sequence down, because each threshold also admits the larger
  // lead bytes. For example 0xE2 fails the first test and gives 3, while 0xC3 falls through to 2.
  if (lead >= 0xF0) return 4;
  if (lead >= 0xE0) return 3;
  if (lead >= 0xC0) return 2;
  return 1;
}

}  // namespace

// Keeps the first two characters, not the first two bytes, so a multi-byte character is never
// split. "ABC" gives "AB". An ID of a two-byte letter followed by "1x" steps to byte 2, then to
// byte 3, and keeps the letter and the "1".
std::string TPSShuntObject::CutID(std::string_view id) {
  std::size_t end = 0;
  for (int n = 0; n < 2 && end < id.size(); ++n)
    end = std::min(id.size(), end + SequenceLength(static_cast<unsigned char>(id[end])));
  return std::string(id.substr(0, end));
}

// Counts characters with the same stepping as CutID, without the limit of two. A truncated last
// sequence counts as one character, since passing the end simply stops the loop.
int TPSShuntObject::IDCharCount(std::string_view id) {
  int count = 0;
  for (std::size_t k = 0; k < id.size(); ++count)
    k += SequenceLength(static_cast<unsigned char>(id[k]));
  return count;
}

void TPSShuntObject::SetIDText(std::string_view id) {
  std::string cut = CutID(id);
  // The comparison uses the shortened ID. Setting "12X" on a device that already has "12"
  // therefore changes nothing and leaves the tie lists valid.
  if (cut == id_) return;
  id_ = std::move(cut);
  // The ties of the areas and zones stand in the order of their elements' keys.
  if (TPowerSystem* ownerCase = GetCase()) ownerCase->InvalidateGroupTieLists();
}

void TPSShuntObject::SetOriginalID(std::string_view id) {
  std::string cut = CutID(id);
  // EditMemory is called only if the record already exists or there is an ID to store. An empty ID
  // on a device without the record has no effect, while on a device with one it clears the stored
  // ID.
  if (memory_ || !cut.empty()) EditMemory().OriginalID = std::move(cut);
}

std::int32_t TPSShuntObject::GetBusNumber() const { return bus_ ? bus_->GetBusNum() : 0; }

// The device holds no pointer to its case and reaches it through the bus. A device without a bus
// has no case, so callers test the result before they touch tie lists or remembered answers.
TPowerSystem* TPSShuntObject::GetCase() const { return bus_ ? bus_->GetCase() : nullptr; }

IKyObjectDataModel* TPSShuntObject::GetDataModel() const {
  return bus_ ? bus_->GetDataModel() : nullptr;
}

// ---------------------------------------------------------------------------------------
// Area and zone

TArea* TPSShuntObject::GetArea() const {
  // An area of the device's own wins, and the bus's area is the fallback. The result can still be
  // null, when neither the device nor its bus has one. GetZone follows the same rule.
  if (area_) return area_;
  return bus_ ? bus_->GetArea() : nullptr;
}

TZone* TPSShuntObject::GetZone() const {
  if (zone_) return zone_;
  return bus_ ? bus_->GetZone() : nullptr;
}

// Changes the stored number only; the area pointer keeps its value. What the area fields show
// comes from GetArea, so they do not change with this call. The stored number serves PutAreaField
// as the fallback for text that is not a number.
void TPSShuntObject::SetAreaNum(std::int32_t number) {
  if (number == areaNum_) return;
  areaNum_ = number;
  if (TPowerSystem* ownerCase = GetCase()) ownerCase->InvalidateGroupTieLists();
}

void TPSShuntObject::SetZoneNum(std::int32_t number) {
  if (number == zoneNum_) return;
  zoneNum_ = number;
  if (TPowerSystem* ownerCase = GetCase()) ownerCase->InvalidateGroupTieLists();
}

// Moves the device to an area and keeps pointer and number in step. Null stands for the bus's
// area, and that pointer is then stored, so GetArea returns it directly. With notify the tie lists
// are updated: a device whose area differs from its bus's is listed under both areas. Take a bus
// in area 1 and a device going from 3 to 1: it is removed from both lists and not added again.
// Without notify the lists are left alone.
void TPSShuntObject::SetArea(TArea* area, bool notify) {
  TArea* busArea = bus_ ? bus_->GetArea() : nullptr;
  if (!area) area = busArea;
  // This has to come before the assignment, as it compares the new pointer with the old one.
  // Setting the same area again does not trigger it.
  if (area != area_) NoteLoadGatherWrite();
  if (!area) {
    area_ = nullptr;
    areaNum_ = 0;
    return;
  }
  TPowerSystem* ownerCase = GetCase();
  // The old tie is removed while area_ still names the old area. After the assignment below there
  // would be nothing left to tell which list held the device.
  if (notify && area_ && area_ != busArea && ownerCase) {
    ownerCase->RemoveGroupTieElement(area_, this);
    ownerCase->RemoveGroupTieElement(busArea, this);
  }
  area_ = area;
  areaNum_ = area->GetNumber();
  if (notify && area != busArea && ownerCase) {
    ownerCase->AddGroupTieElement(area, GetDeviceTypeCode(), this, bus_);
    ownerCase->AddGroupTieElement(busArea, GetDeviceTypeCode(), this, bus_);
  }
}

// Follows the same steps as SetArea for the zone: resolve null to the bus's zone, drop the old
// tie, store pointer and number, add the new tie. A change to the order in one of them belongs in
// the other too.
void TPSShuntObject::SetZone(TZone* zone, bool notify) {
  TZone* busZone = bus_ ? bus_->GetZone() : nullptr;
  if (!zone) zone = busZone;
  if (zone != zone_) NoteLoadGatherWrite();
  if (!zone) {
    zone_ = nullptr;
    zoneNum_ = 0;
    return;
  }
  TPowerSystem* ownerCase = GetCase();
  if (notify && zone_ && zone_ != busZone && ownerCase) {
    ownerCase->RemoveGroupTieElement(zone_, this);
    ownerCase->RemoveGroupTieElement(busZone, this);
  }
  zone_ = zone;
  zoneNum_ = zone->GetNumber();
  if (notify && zone != busZone && ownerCase) {
    ownerCase->AddGroupTieElement(zone, GetDeviceTypeCode(), this, bus_);
    ownerCase->AddGroupTieElement(busZone, GetDeviceTypeCode(), this, bus_);
  }
}

TSubstation* TPSShuntObject::GetSubstation() const {
  return bus_ ? bus_->GetSubstation() : nullptr;
}

// Both effective groups must exist and both must report limits. A single group that does not
// report is enough to silence the device, and so is a missing area or zone.
bool TPSShuntObject::ReportsLimits(int kind) const {
  const TArea* area = GetArea();
  const TZone* zone = GetZone();
  (void)kind;  // the area's further test for kinds 2 and 3 comes with the area's limits
  return area && zone && area->GetReportLimits() && zone->GetReportLimits();
}

// ---------------------------------------------------------------------------------------
// Device questions

bool TPSShuntObject::MeetsOwnerFilter() const { return true; }

// The flag is written to the group objects, not to the device. It therefore affects the result of
// MeetsAreaZoneFilter for every device that shares the same effective area or zone.
void TPSShuntObject::SetAreaZoneFilterFlag(bool value) {
  if (TArea* area = GetArea()) area->SetFilterIncluded(value);
  if (TZone* zone = GetZone()) zone->SetFilterIncluded(value);
}

// Adds nothing, so with this version a query for linked owners returns 0 and an owner filter is
// not met through owners.
void TPSShuntObject::GetFilterOwners(std::vector<TKyObject*>& /*owners*/) const {}

// Appends the linked objects of one class that pass the filter and returns how many were appended.
// The list is not cleared, so the count can be smaller than its size. The class decides the route:
// the bus itself, the bus's groups, the elements connected to the bus, or the groups reached
// through part points.
int TPSShuntObject::GetLinkedObjectsOfClass(const TKyObjectClass& cls, const TKyObject* filter,
                                            std::vector<TKyObject*>& objects) const {
  int count = 0;
  auto add = [&](TKyObject* object) {
    if (!PSShuntObjectMeetsGivenFilter(object, filter)) return;
    objects.push_back(object);
    ++count;
  };
  if (IsClassNamed(cls, "TBus")) {
    add(bus_);
    return count;
  }
  if (IsClassNamed(cls, "TOwnerObject")) {
    std::vector<TKyObject*> owners;
    GetFilterOwners(owners);
    for (TKyObject* owner : owners) add(owner);
    return count;
  }
  if (IsClassNamed(cls, "TSubstation")) {
    if (bus_) add(bus_->GetSubstation());
    return count;
  }
  if (IsClassNamed(cls, "TSuperbus")) {
    if (bus_) add(bus_->GetSuperBus());
    return count;
  }
  if (IsClassNamed(cls, "TArea")) {
    // The link goes to the bus's area, not to the effective one that GetArea returns. A device in
    // area 3 on a bus in area 1 links to area 1. The zone branch below does the same.
    if (bus_) add(bus_->GetArea());
    return count;
  }
  if (IsClassNamed(cls, "TZone")) {
    if (bus_) add(bus_->GetZone());
    return count;
  }
  if (IsClassNamed(cls, "TTRLine") || IsClassNamed(cls, "TMSLine") ||
      IsClassNamed(cls, "TDCLine") || IsClassNamed(cls, "TMultiTerminalDC") ||
      IsClassNamed(cls, "T3WXFormer")) {
    // The branch-like elements at the terminal bus, each once.
    if (!bus_) return count;
    std::vector<TPSElement*> seen;
    for (const TConnection& c : bus_->Connections()) {
      if (!c.Element || !IsClassNamed(c.Element->Class(), cls.ClassName())) continue;
      // An element can occur in more than one connection of the bus. It is remembered before the
      // filter is applied, so one that fails the filter is not tested again either.
      if (std::find(seen.begin(), seen.end(), c.Element) != seen.end()) continue;
      seen.push_back(c.Element);
      add(c.Element);
    }
    return count;
  }
  if (IsClassNamed(cls, "TInjectionGroup")) {
    std::vector<TInjectionGroup*> seen;
    for (TPartPoint* point : PartPointReferences()) {
      TInjectionGroup* group = point ? point->GetGroup() : nullptr;
      // Several part points can lead to the same injection group, and the group must be counted
      // once. Null points and points without a group are skipped by the same test.
      if (!group || std::find(seen.begin(), seen.end(), group) != seen.end()) continue;
      seen.push_back(group);
      add(group);
    }
    return count;
  }
  return count;
}

// Builds a key from the quoted label of the bus, a space and the trimmed device ID. Empty text
// means no such key exists, because the bus, its label manager or the label is missing.
std::string TPSShuntObject::GetLabelKeyText() const {
  if (!bus_) return {};
  TKyLabelObjectManager* labels = bus_->GetLabelManager();
  if (!labels) return {};
  const std::string label = labels->GetLabelText(bus_, std::nullopt, false);
  if (label.empty()) return {};
  return KyQuoteKeyValue(label) + " " + TrimCopy(id_);
}

// ---------------------------------------------------------------------------------------
// Object protocol

void TPSShuntObject::AssignData(const TKyObject& source) {
  // Only a source of this family carries area and zone data; for another kind the cast gives null
  // and the parent's copy alone runs. The bus and the ID are not copied in this method.
  if (const auto* other = dynamic_cast<const TPSShuntObject*>(&source)) {
    // Both tests compare old values with new ones, so they must stay ahead of the assignments. A
    // change in the numbers alone invalidates the tie lists but does not call NoteLoadGatherWrite,
    // which depends on the pointers.
    if (area_ != other->area_ || zone_ != other->zone_ || areaNum_ != other->areaNum_ ||
        zoneNum_ != other->zoneNum_)
      if (TPowerSystem* ownerCase = GetCase()) ownerCase->InvalidateGroupTieLists();
    if (area_ != other->area_ || zone_ != other->zone_) NoteLoadGatherWrite();
    area_ = other->area_;
    zone_ = other->zone_;
    areaNum_ = other->areaNum_;
    zoneNum_ = other->zoneNum_;
  }
  TPSElement::AssignData(source);
}

// Tests the effective groups, so a device with its own area is filtered by that area and not by
// its bus's. A missing area or zone does not exclude the device.
bool TPSShuntObject::MeetsAreaZoneFilter() const {
  if (const TArea* area = GetArea(); area && !area->GetFilterIncluded()) return false;
  if (const TZone* zone = GetZone(); zone && !zone->GetFilterIncluded()) return false;
  return MeetsOwnerFilter();
}

bool TPSShuntObject::MeetsFilter(const TKyObject* filter, bool flag) const {
  // An object of a related kind, or an advanced filter of a related kind, is met through
  // the device's bus or owners.
  const TKyObjectClass* related = KyRelatedFilterClass(*this, filter);
  if (related && bus_) {
    if (related->InheritsFrom(TBus::StaticClass()) ||
        related->InheritsFrom(TBusGroup::StaticClass()) ||
        related->InheritsFrom(TSuperbus::StaticClass()) ||
        related->InheritsFrom(TTRLine::StaticClass()) || IsClassNamed(*related, "TMSLine") ||
        IsClassNamed(*related, "TDCLine") || IsClassNamed(*related, "TMultiTerminalDC") ||
        IsClassNamed(*related, "T3WXFormer")) {
      // Areas, zones and substations are bus groups; a super area is not one.
      if (dynamic_cast<const TBus*>(filter) == bus_) return true;
      if (filter == bus_->GetArea() || filter == bus_->GetZone() ||
          filter == bus_->GetSubstation() || filter == bus_->GetSuperBus())
        return true;
      return bus_->MeetsFilter(filter, flag);
    }
  }
  if (related && IsClassNamed(*related, "TOwnerObject")) {
    std::vector<TKyObject*> owners;
    GetFilterOwners(owners);
    return std::any_of(owners.begin(), owners.end(), [&](const TKyObject* owner) {
      return owner && (owner == filter || owner->MeetsFilter(filter, flag));
    });
  }
  // Reached for a filter of an unrelated kind, and also for a bus-related one when the device has
  // no bus.
  return TPSElement::MeetsFilter(filter, flag);
}

TKyObject::TGeographicPosition TPSShuntObject::GetGeographicPosition(
    int projectionKind, const TKyObject* asking) const {
  // Without a bus there is no position to give, and a default-constructed one is returned.
  if (!bus_) return {};
  return bus_->GetGeographicPosition(projectionKind, asking);
}

TKyObject::TGeographicPosition TPSShuntObject::GetCentroidPosition(
    int projectionKind, const TKyObject* asking) const {
  if (!bus_) return {};
  return bus_->GetCentroidPosition(projectionKind, asking);
}

namespace {

// The base-case record of a device as the area and zone fields read it.
const TBCPSShuntObject* DeviceBaseCase(const TPSShuntObject& device) {
  // The result is null when there is no record or when it is of another type. The field methods
  // treat both cases alike and show the present value in every mode.
  return dynamic_cast<const TBCPSShuntObject*>(device.GetBaseCaseRecord());
}

// The number 0 stands for no group.
int EffectiveNumber(const TBusGroup* group) { return group ? group->GetNumber() : 0; }

std::string EffectiveName(const TBusGroup* group) { return group ? group->GetName() : ""; }

}  // namespace

// Returns a field as a number, with valid telling whether it may be used. Name fields are never
// valid here, and neither are locations above 1 for a group field. Location 1 asks the bus for its
// location 0, since the bus's own group is what the device shows there.
long double TPSShuntObject::SGGetValue(std::uint16_t fieldType, int location, int mode,
                                       bool& valid) const {
  if (PSShuntObjectIsGroupField(fieldType)) {
    valid = false;
    if (fieldType == KyFieldAreaName || fieldType == KyFieldZoneName) return 0;
    const bool area = fieldType == KyFieldAreaNum;
    if (location == 1) return bus_ ? bus_->SGGetValue(fieldType, 0, mode, valid) : 0;
    if (location != 0) return 0;
    const int present = area ? EffectiveNumber(GetArea()) : EffectiveNumber(GetZone());
    const TBCPSShuntObject* bc = DeviceBaseCase(*this);
    valid = true;
    if (!bc || mode <= 0 || mode > 2) return present;
    const int base = area ? bc->AreaNum : bc->ZoneNum;
    if (mode == 1) return base;
    // Group numbers are not subtracted. With area 3 now and 3 in the base case the result is 3 and
    // valid; with 5 in the base case it is still 3 but marked invalid, because a change of area
    // has no numeric size.
    if (present != base) valid = false;
    return present;
  }
  if (IsBusSensField(fieldType)) {
    valid = false;
    if (!bus_ || (location != 0 && fieldType != kFieldMultBusTLRSens)) return 0;
    return bus_->SGGetValue(fieldType, location, mode, valid);
  }
  if (IsGeoField(fieldType)) {
    valid = false;
    if (!bus_ || location != 0) return 0;
    return bus_->SGGetValue(fieldType, 0, mode, valid);
  }
  return TPSElement::SGGetValue(fieldType, location, mode, valid);
}

std::string TPSShuntObject::SGGetFieldText(std::uint16_t fieldType, int location,
                                           std::uint8_t width, std::uint8_t decimals,
                                           int reserved) const {
  if (PSShuntObjectIsGroupField(fieldType)) {
    if (location == 1)
      return bus_ ? bus_->SGGetField(fieldType, 0, width, decimals, reserved) : std::string();
    if (location != 0) return {};
    const bool area = fieldType == KyFieldAreaNum || fieldType == KyFieldAreaName;
    // The casts to the common base are needed because the two branches have different pointer
    // types, which the conditional operator cannot merge by itself.
    const TBusGroup* group = area ? static_cast<const TBusGroup*>(GetArea())
                                  : static_cast<const TBusGroup*>(GetZone());
    const TBCPSShuntObject* bc = DeviceBaseCase(*this);
    // The mode comes from the device here, whereas SGGetValue receives it as an argument. Without
    // a base-case record it is forced to 0, the present value.
    const int mode = bc ? GetModelMode() : 0;
    if (fieldType == KyFieldAreaNum || fieldType == KyFieldZoneNum) {
      const int present = EffectiveNumber(group);
      if (!bc || mode <= 0 || mode > 2) return IntToStrWidth(present, width);
      const int base = area ? bc->AreaNum : bc->ZoneNum;
      if (mode == 1) return IntToStrWidth(base, width);
      if (present == base) return IntToStrWidth(present, width);
      // A changed number shows both values, present first: area 3 with base case 5 reads "3|5".
      // The width is unsigned, so this expression always passes 0 and the requested column width
      // does not apply to the joined text.
      return IntToStrWidth(present, width > 0 ? 0 : width) + "|" + std::to_string(base);
    }
    const std::string present = EffectiveName(group);
    if (!bc || mode <= 0 || mode > 2) return present;
    const std::string& base = area ? bc->AreaName : bc->ZoneName;
    if (mode == 1) return base;
    // Names are compared after UpperTrim, so a difference it removes does not count as a change.
    // In that case the base-case spelling is the one shown.
    if (UpperTrim(present) == UpperTrim(base)) return base;
    return present + "|" + base;
  }
  if (IsBusSensField(fieldType)) {
    if (!bus_ || (location != 0 && fieldType != kFieldMultBusTLRSens)) return {};
    return bus_->SGGetField(fieldType, location, width, decimals, reserved);
  }
  if (IsGeoField(fieldType)) {
    if (!bus_ || location != 0) return {};
    return bus_->SGGetField(fieldType, 0, width, decimals, reserved);
  }
  return TPSElement::SGGetFieldText(fieldType, location, width, decimals, reserved);
}

int TPSShuntObject::EnterAuthorityLevel(std::uint16_t fieldType, int location) const {
  // Location 1 is read-only because it shows the bus's group, which is not the device's to change.
  if (PSShuntObjectIsGroupField(fieldType)) return location == 0 ? KyAuthorityEditable : KyAuthorityNever;
  if (IsBusSensField(fieldType) || IsGeoField(fieldType)) return KyAuthorityNever;
  return TPSElement::EnterAuthorityLevel(fieldType, location);
}

bool TPSShuntObject::PutDataText(std::uint16_t fieldType, const std::string& value,
                                 const std::string& extraText, int location) {
  if (PSShuntObjectIsGroupField(fieldType)) {
    // Only the own groups (location 0) take entries; the field answers accepted anyway.
    if (location != 0) return true;
    // True means the entry was handled, not that the device moved. Both helpers also return true
    // when the name is unknown, the user declines or the group cannot be made.
    if (fieldType == KyFieldAreaNum || fieldType == KyFieldAreaName)
      return PutAreaField(fieldType, value);
    return PutZoneField(fieldType, value);
  }
  if (IsBusSensField(fieldType) || IsGeoField(fieldType)) return false;
  return TPSElement::PutDataText(fieldType, value, extraText, location);
}

// ---------------------------------------------------------------------------------------
// Identification

std::string TPSShuntObject::whoAmI(int style, int width) const {
  const TBus* bus = GetBus();
  const TPowerSystem* ownerCase = GetCase();
  // In a consolidated case the device is named after its original bus when it has one, so its
  // identity does not follow the bus it is currently attached to.
  if (ownerCase && ownerCase->GetConsolidationState() != 0 && GetOriginalBus())
    bus = GetOriginalBus();
  const std::string busText = bus ? bus->whoAmI(style, width) : std::string();
  return busText + " #" + TrimCopy(GetID());
}

// Orders by object name, then bus number, then ID. A device without a bus sorts as bus 0. IDs are
// compared as text, so "10" comes before "2". Two objects with equal names compare as equal if the
// other one is not of this family.
int TPSShuntObject::CompareTo(const TKyObject& other) const {
  const std::string mine = objectName();
  const std::string theirs = other.objectName();
  if (mine != theirs) return mine < theirs ? -1 : 1;
  const auto* device = dynamic_cast<const TPSShuntObject*>(&other);
  if (!device) return 0;
  if (GetBusNumber() != device->GetBusNumber())
    return GetBusNumber() < device->GetBusNumber() ? -1 : 1;
  const int c = GetID().compare(device->GetID());
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

namespace {

// What an area entry and a zone entry of a device differ in; the rules are one.
template <class TGroup>
struct TGroupEntry {
  // An entry in this field is read as a number; any other field type given to PutGroupEntry is
  // read as a name.
  std::uint16_t NumberField = 0;
  int StoredNumber = 0;
  std::string_view MissingKey;  // the group named does not exist
  std::string_view MoveKey;     // the device moves away from its bus's group
  int DefaultAnswer = KyResultYes;
  // Effective is the group the device is in now and OfBus the one its bus is in. Either may be
  // null. Entering the first changes nothing, and entering the second moves the device without a
  // question.
  const TGroup* Effective = nullptr;
  const TGroup* OfBus = nullptr;
  int RememberedAnswer = KyResultYes;
  std::function<TGroup*(int)> ByNumber;
  std::function<TGroup*(const std::string&)> ByName;
  std::function<void(int)> Remember;
  std::function<TGroup*(int)> Add;  // null when the table is full (reported by the case)
  std::function<void(TGroup*)> Move;
};

// Enters a device's area or zone by number or name: an unknown name is reported, a move
// away from the bus's group is asked (remembered as Yes/No to All), a missing group is made.
template <class TGroup>
bool PutGroupEntry(const TGroupEntry<TGroup>& e, std::uint16_t fieldType, const std::string& value,
                   const std::string& objectName) {
  // Take a device in area 3 on a bus in area 1. Entering 3 changes nothing, 1 moves it back
  // without a question, and 5 asks first. If 5 does not exist it is created after the user agrees,
  // so a refusal leaves no new group behind.
  int number = 0;
  TGroup* group = nullptr;
  if (fieldType == e.NumberField) {
    // Text that is not a number falls back to the stored number. When that is also the effective
    // group's number, the check below ends the entry with no change.
    number = ShortStrToIntDef(TrimCopy(value), e.StoredNumber);
    group = e.ByNumber(number);
  } else {
    group = e.ByName(TrimCopy(value));
    // An unknown name ends here and never creates a group, since it supplies no number to create
    // one with. An unknown number goes on and may.
    if (!group) {
      if (ShowPutDataMessages()) {
        const std::string k(e.MissingKey);
        WideString text = Msg(k + ":1");
        text += Msg(k + ":3");
        text += u' ';
        text += UTF8ToWide(value);
        text += Msg(k + ":4");
        KyMessageDlg(text, KyDlgInformation, KyBtnOK, 0, KyResultOK, false);
      }
      return true;
    }
    number = group->GetNumber();
  }
  // Numbers are compared rather than pointers, because group is still null for a number that does
  // not exist yet.
  if (e.Effective && e.Effective->GetNumber() == number) return true;
  // No question is asked when the device returns to its bus's group, when messages are switched
  // off or after an earlier Yes to All. With messages off the move therefore goes ahead.
  bool move = (e.OfBus && e.OfBus->GetNumber() == number) || !ShowPutDataMessages() ||
              e.RememberedAnswer == KyResultYesToAll;
  if (!move) {
    // An earlier No to All drops the entry silently. It is tested after the cases above, so a
    // return to the bus's group still works.
    if (e.RememberedAnswer == KyResultNoToAll) return true;
    const std::string k(e.MoveKey);
    WideString text = Msg(k + ":1");
    text += UTF8ToWide(objectName);
    text += Msg(k + ":2");
    text += u'\n';
    text += Msg(k + ":3");
    text += u'\n';
    text += Msg(k + ":4");
    text += u"\n\n";
    text += Msg(k + ":5");
    const int answer =
        KyMessageDlg(text, KyDlgConfirmation, KyBtnYes | KyBtnNo | KyBtnYesToAll | KyBtnNoToAll,
                     0, e.DefaultAnswer, false);
    // The answer is stored whichever button was pressed, but only the two "to All" answers
    // shortcut later entries; after a plain Yes or No the question comes again.
    e.Remember(answer);
    move = answer == KyResultYes || answer == KyResultYesToAll;
  }
  if (!move) return true;
  // A group is created only once the move is settled. Add may return null, and the device then
  // stays where it is.
  if (!group && !(group = e.Add(number))) return true;
  e.Move(group);
  return true;
}

}  // namespace

bool TPSShuntObject::PutAreaField(std::uint16_t fieldType, const std::string& value) {
  TPowerSystem* ownerCase = GetCase();
  // The remembered answers and the lookups all live in the case, so without one the entry is
  // accepted and has no effect.
  if (!ownerCase) return true;
  ownerCase->SetModified(true);
  TGroupEntry<TArea> e;
  e.NumberField = KyFieldAreaNum;
  e.StoredNumber = areaNum_;
  e.MissingKey = "KYS_Msg_AnareadoesnotexistTryagain";
  e.MoveKey = "KYS_Msg_Youaremovingthetoanareathatisdifferentthantheareao";
  // The default button for an area is Yes to All, while a zone entry defaults to Yes.
  e.DefaultAnswer = KyResultYesToAll;
  e.Effective = GetArea();
  e.OfBus = bus_ ? bus_->GetArea() : nullptr;
  e.RememberedAnswer = ownerCase->GetAreaMoveAnswer();
  e.ByNumber = [ownerCase](int n) { return ownerCase->GetAreaByNumber(n); };
  e.ByName = [ownerCase](const std::string& name) { return ownerCase->GetAreaByName(name); };
  e.Remember = [ownerCase](int answer) { ownerCase->SetAreaMoveAnswer(answer); };
  e.Add = [ownerCase](int n) {
    // A new area takes the decimal text of its number as its name, so entering 12 creates an area
    // named "12".
    return ownerCase->AddArea(nullptr, n, 0.01, 0, nullptr, 0, std::to_string(n));
  };
  // The move notifies, so the tie lists follow at once, and then flags the islands for a recheck.
  // A zone move needs only the first of these steps. The lambdas keep plain pointers, which is
  // enough because they are not used after this call ends.
  e.Move = [this, ownerCase](TArea* area) {
    SetArea(area, true);
    ownerCase->SetIslandRecheckNeeded(true);
    area->SetMemberMovedFlag(false);
  };
  return PutGroupEntry(e, fieldType, value, objectName());
}

bool TPSShuntObject::PutZoneField(std::uint16_t fieldType, const std::string& value) {
  TPowerSystem* ownerCase = GetCase();
  if (!ownerCase) return true;
  ownerCase->SetModified(true);
  TGroupEntry<TZone> e;
  e.NumberField = KyFieldZoneNum;
  e.StoredNumber = zoneNum_;
  e.MissingKey = "KYS_Msg_AnzonedoesnotexistTryagain";
  e.MoveKey = "KYS_Msg_Youaremovingthetoazonethatisdifferentthanthezoneof";
  e.DefaultAnswer = KyResultYes;
  e.Effective = GetZone();
  e.OfBus = bus_ ? bus_->GetZone() : nullptr;
  e.RememberedAnswer = ownerCase->GetZoneMoveAnswer();
  e.ByNumber = [ownerCase](int n) { return ownerCase->GetZoneByNumber(n); };
  e.ByName = [ownerCase](const std::string& name) { return ownerCase->GetZoneByName(name); };
  e.Remember = [ownerCase](int answer) { ownerCase->SetZoneMoveAnswer(answer); };
  e.Add = [ownerCase](int n) { return ownerCase->AddZone(nullptr, n, false, std::to_string(n)); };
  e.Move = [this](TZone* zone) { SetZone(zone, true); };
  return PutGroupEntry(e, fieldType, value, objectName());
}

}  // namespace ky
