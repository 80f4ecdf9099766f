// Participation points. See PartPoint.h.
//
// The record of a linked point (types 0, 1, 4, 6) in the native case file, version V:
//   V < 19: the bus name as a length byte and 12 bytes; V >= 19: the bus number (int32;
//   0 for a group point);
//   a group point from V 152: the group's name (16-bit length and the bytes); otherwise
//   the device ID as a length byte and 2 bytes (leading blanks removed, padded with blanks);
//   the factor (single); V >= 19 the initial-value kind (byte; above 7 reads as 0);
//   V >= 20 the fixed flag (byte; older records: fixed).
// An unlinked point (types 2, 3, 5, 7) is written from V 161 only, and only with the
// environment option SaveUnlinked: its whole text (16-bit length and the bytes).
#include "network/groups/PartPoint.h"

#include <algorithm>
#include <cmath>

#include "case/PowerSystem.h"
#include "foundation/KyStream.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"
#include "foundation/Windows1252Text.h"
#include "network/ElementFieldRow.h"
#include "network/ElementFieldText.h"
#include "network/ElementKeyFields.h"
#include "network/ElementRecordReader.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/buses/SwitchedShunt.h"
#include "network/groups/InjectionGroup.h"
#include "objects/BasicObj.h"
#include "objects/KyObjectText.h"
#include "options/EnvironmentOptions.h"

namespace ky {

namespace {

// These numbers are passed on unchanged to the bus object's own SGGetValue and SGGetField, so they
// must stay equal to the field numbers that buses use.
constexpr std::uint16_t kPartPointBusNum = 1;
constexpr std::uint16_t kBusName = 2;
constexpr std::uint16_t kPartPointBusNameNomVolt = 980;
constexpr int kOldBusNameBytes = 12;

// The kind value is the index, so the order must follow the KyPF constants from KyPFSpecified to
// KyPFMaxShuntMvar. The entries must be upper case, because PartPointKindFromText compares them
// with upper-cased input.
constexpr const char* kPartPointKindTexts[8] = {"SPECIFIED",   "MAX GEN INC",   "MAX GEN DEC",
                                       "MAX GEN MW",  "LOAD MW",       "MAX SHUNT INC",
                                       "MAX SHUNT DEC", "MAX SHUNT MVAR"};

// Two fields have a second location: KyFieldPPntType gives the owning group's name at location 1,
// and KyFieldPPntParFac gives the normalized factor there. Only the three fields marked E can be
// edited, and PutDataText handles the same three.
std::vector<TKyFieldDef> PointRows() {
  using K = TKyFieldValueType;
  constexpr int N = KyAuthorityNever;
  constexpr int E = KyAuthorityEditable;
  return {
      ElementFieldRow(kPartPointBusNum, K::Integer, 0, N),
      ElementFieldRow(kBusName, K::Text, 0, N),
      ElementFieldRow(kPartPointBusNameNomVolt, K::Text, 0, N),
      ElementFieldRow(KyFieldPPntID, K::Text, 0, N),
      ElementFieldRow(KyFieldPPntType, K::Text, 1, N),
      ElementFieldRow(KyFieldPPntPFInit, K::Text, 0, E),
      ElementFieldRow(KyFieldPPntUseFixedParFac, K::Text, 0, E),
      ElementFieldRow(KyFieldPPntParFac, K::Real, 1, E),
  };
}

// The device's own object type name; the point type's device class when there is none.
std::string PartPointDeviceTypeName(std::uint8_t type) {
  switch (type) {
    case KyPointGen:
    case KyPointUnlinkedGen: return "GEN";
    case KyPointLoad:
    case KyPointUnlinkedLoad: return "LOAD";
    case KyPointShunt:
    case KyPointUnlinkedShunt: return "SHUNT";
    case KyPointGroup:
    case KyPointUnlinkedGroup: return "INJECTIONGROUP";
    default: return {};
  }
}

// The ID of the record: leading blanks removed, then padded with blanks to 2 characters.
std::string RecordID(const std::string& id) {
  std::string t = id;
  // An ID of blanks only has no first non-blank character, so the whole text is erased. Examples:
  // " 1" becomes "1 ", two blanks stay two blanks, and "ABC" is cut to "AB" by the resize.
  t.erase(0, t.find_first_not_of(' ') == std::string::npos ? t.size() : t.find_first_not_of(' '));
  t.resize(2, ' ');
  return t;
}

}  // namespace

std::string PartPointTypeText(std::uint8_t type) {
  std::string text = PartPointDeviceTypeName(type);
  if (!text.empty() && IsUnlinkedPointType(type)) text += " UNLINKED";
  return text;
}

// Accepts only the linked type names, in upper or lower case; GEN UNLINKED gives no value.
std::optional<std::uint8_t> PartPointTypeFromText(std::string_view text) {
  const std::string upper = AsciiUpperText(text);
  if (upper == "GEN") return KyPointGen;
  if (upper == "LOAD") return KyPointLoad;
  if (upper == "SHUNT") return KyPointShunt;
  if (upper == "INJECTIONGROUP") return KyPointGroup;
  return std::nullopt;
}

std::string PartPointKindText(std::uint8_t kind) {
  // A kind above the last one gives an empty text instead of reading past the table.
  return kind <= KyPFMaxShuntMvar ? kPartPointKindTexts[kind] : std::string();
}

std::uint8_t PartPointKindFromText(std::string_view text) {
  const std::string key = UpperTrim(text);
  for (std::uint8_t k = 0; k <= KyPFMaxShuntMvar; ++k)
    if (key == kPartPointKindTexts[k]) return k;
  return KyPFSpecified;
}

// ---------------------------------------------------------------------------------------
// Descriptors

TSGFieldList TPartPointClass::NewRequiredFieldList() const {
  TSGFieldList list = TNamedObjectClass::NewRequiredFieldList();
  list.AddField(KyFieldPPntParFac, 0);
  list.AddField(KyFieldPPntPFInit, 0);
  list.AddField(KyFieldPPntUseFixedParFac, 0);
  return list;
}

// Location 1 of the type field is the owning group's name. The primary keys leave it out, and
// points in two groups can name the same device, so the group is needed to tell them apart.
std::optional<TSGFieldList> TPartPointClass::GetExtraKeyFieldList() const {
  TSGFieldList list;
  list.AddField(KyFieldPPntType, 1);
  return list;
}

void TPartPointClass::addFileFormatFields(TSGFieldList& list) const {
  // Whatever the list held is dropped; the order of the calls below fixes the order of the fields.
  // The first one follows the key style, either the name with nominal voltage or the number.
  list.Clear();
  list.AddField(AuxKeyNameStyle() ? kPartPointBusNameNomVolt : kPartPointBusNum, 0);
  list.AddField(kBusName, 0);
  list.AddField(KyFieldPPntID, 0);
  list.AddField(KyFieldPPntPFInit, 0);
  list.AddField(KyFieldPPntUseFixedParFac, 0);
  list.AddField(KyFieldPPntParFac, 0);
  list.AddField(KyFieldPPntParFac, 1);
  list.AddField(KyFieldPPntType, 0);
  list.AddField(KyFieldPPntType, 1);
}

const TPartPointClass& TPartPoint::StaticClass() {
  static const TPartPointClass cls([] {
    TKyObjectClassSpec spec;
    spec.ClassName = "TPartPoint";
    spec.Fields = PointRows();
    // The type leads both keys because a generator and a load at the same bus may have the same
    // ID.
    spec.PrimaryKeyFields = {{KyFieldPPntType, 0}, {kPartPointBusNum, 0}, {KyFieldPPntID, 0}};
    spec.SecondaryKeyFields = {{KyFieldPPntType, 0}, {kPartPointBusNameNomVolt, 0}, {KyFieldPPntID, 0}};
    return spec;
  }(), "PartPoint", u"Participation Point", u"Aggregations\\Injection Group Points");
  return cls;
}

const TKyObjectClass& TPartPoint::Class() const { return StaticClass(); }

namespace {

// The descriptor of a linked point type: TPartPoint's fields, keyed by bus and ID.
TKyObjectClassSpec SpecificSpec(const char* className) {
  TKyObjectClassSpec spec;
  spec.ClassName = className;
  spec.Parent = &TPartPoint::StaticClass();
  spec.PrimaryKeyFields = {{kPartPointBusNum, 0}, {KyFieldPPntID, 0}};
  spec.SecondaryKeyFields = {{kPartPointBusNameNomVolt, 0}, {KyFieldPPntID, 0}};
  return spec;
}

}  // namespace

// Each linked point class has its own descriptor, tied to one device class and one type constant.
// LinkedPointText takes the captions from that device class, so the two arguments must belong
// together.
template <>
const TSpecificClassPartPointClass& TGenPartPoint::StaticClass() {
  static const TSpecificClassPartPointClass cls(SpecificSpec("TGenPartPoint"), "PartPointGen",
                                                u"Participation Point Generator",
                                                &TGen::StaticClass(), KyPointGen);
  return cls;
}

template <>
const TSpecificClassPartPointClass& TLoadPartPoint::StaticClass() {
  static const TSpecificClassPartPointClass cls(SpecificSpec("TLoadPartPoint"), "PartPointLoad",
                                                u"Participation Point Load",
                                                &TBusLoad::StaticClass(), KyPointLoad);
  return cls;
}

template <>
const TSpecificClassPartPointClass& TSShuntPartPoint::StaticClass() {
  static const TSpecificClassPartPointClass cls(SpecificSpec("TSShuntPartPoint"),
                                                "PartPointShunt", u"Participation Point Shunt",
                                                &TSwitchedSHunt::StaticClass(), KyPointShunt);
  return cls;
}

// A nested group has no bus. Its points carry the group's name in the ID field, as KeyParts shows,
// and the bus number field has an empty text.
template <>
const TSpecificClassPartPointClass& TInjectionGroupPartPoint::StaticClass() {
  static const TSpecificClassPartPointClass cls(
      SpecificSpec("TInjectionGroupPartPoint"), "PartPointInjectionGroup",
      u"Participation Group Injection Group", &TInjectionGroup::StaticClass(), KyPointGroup);
  return cls;
}

// ---------------------------------------------------------------------------------------
// Life and values

TPartPoint::TPartPoint(TPSElement* device, double factor, std::uint8_t type, std::uint8_t kind,
                       bool fixed, TInjectionGroup* group)
    : factor_(factor),
      workingFactor_(factor),
      fixed_(fixed),
      group_(group),
      type_(type),
      device_(device),
      kind_(kind) {
  // The device gets a back reference to the point. This runs in the base constructor, so a virtual
  // call made on the point from there would still reach TPartPoint's own versions, not those of a
  // linked class.
  if (device_) device_->AddPartPointReference(this);
}

// A point that still names its device leaves the device's list, so that the device never
// keeps a freed point.
TPartPoint::~TPartPoint() { Unregister(); }

IKyObjectDataModel* TPartPoint::GetDataModel() const {
  return group_ ? group_->GetDataModel() : nullptr;
}

void TPartPoint::MarkModified() const {
  // The case is found through the device, not through the group as in GetDataModel, so a point
  // without a device marks nothing.
  if (!device_) return;
  if (IKyObjectDataModel* model = device_->GetDataModel())
    if (auto* ps = dynamic_cast<TPowerSystem*>(model)) ps->SetModified(true);
}

const std::string& TPartPoint::GetText(int index) const {
  // The empty string is static because the method returns a reference. Of the five slots,
  // CreateFromStream fills 0 with the whole text, 1 with the bus number, 2 and 3 with the bus name
  // forms, and 4 with the device ID or group name.
  static const std::string kEmpty;
  return index >= 0 && index < 5 ? texts_[static_cast<std::size_t>(index)] : kEmpty;
}

void TPartPoint::SetText(int index, std::string_view text) {
  if (index >= 0 && index < 5) texts_[static_cast<std::size_t>(index)] = std::string(text);
}

void TPartPoint::Unregister() {
  // device_ keeps its value, so a caller must replace it or end the point's life right afterwards,
  // as LinkTo and the destructor do.
  if (device_) device_->RemovePartPointReference(this);
}

void TPartPoint::LinkTo(TPSElement* device, std::uint8_t type) {
  // Relinking to the same device changes just the type; the point is already in that device's
  // list.
  if (device == device_) {
    type_ = type;
    return;
  }
  // The old device must be left before device_ is overwritten, since Unregister works through that
  // pointer. A null device is allowed and leaves the point without one.
  Unregister();
  device_ = device;
  type_ = type;
  if (device_) device_->AddPartPointReference(this);
}

char GuessPointTextDelimiter(std::string_view text) {
  bool quoted = false;
  for (const char c : text) {
    // A comma inside quotes does not count: GEN "A,B" 1 gives a blank, while GEN,5,1 gives a
    // comma. Text without a comma, even empty text, gives a blank.
    if (c == '"') quoted = !quoted;
    if (c == ',' && !quoted) return ',';
  }
  return ' ';
}

double TPartPoint::GetParFac(bool forced) {
  // A fixed factor is returned as stored. With forced set, or when the factor is not fixed, it is
  // worked out again from the device and stored.
  if (fixed_ && !forced) return factor_;
  const double base = GetDisplaySBase();
  const auto* gen = dynamic_cast<const TGen*>(device_);
  const auto* load = dynamic_cast<const TBusLoad*>(device_);
  const auto* shunt = dynamic_cast<const TSwitchedSHunt*>(device_);
  double value = 0;
  // A kind that does not belong to the device class gives 0.
  switch (kind_) {
    case KyPFSpecified: value = device_ ? factor_ : 0.0; break;
    case KyPFMaxGenInc:
      // With a maximum of 2.0, an output of 1.5 and a base of 100, the increase available is 50.
      // Only an online generator has one; KyPFMaxGenMW below does not ask for that.
      if (gen && gen->IsOnline(false)) value = (gen->GetMWMax() - gen->GetMW(false)) * base;
      break;
    case KyPFMaxGenDec:
      if (gen && gen->IsOnline(false)) value = (gen->GetMW(false) - gen->GetMWMin()) * base;
      break;
    case KyPFMaxGenMW:
      if (gen) value = gen->GetMWMax() * base;
      break;
    case KyPFLoadMW:
      if (load) value = load->GetMW(TPowerSystem::UseDCApprox()) * base;
      break;
    case KyPFMaxShuntInc:
      if (shunt) value = (shunt->GetMaxMvar(true) - shunt->GetNominalMvar()) * base;
      break;
    case KyPFMaxShuntDec:
      if (shunt) value = (shunt->GetNominalMvar() - shunt->GetMinMvar(true)) * base;
      break;
    case KyPFMaxShuntMvar:
      if (shunt) value = shunt->GetMaxMvar(true) * base;
      break;
    default: break;
  }
  // Storing the result means that a point made fixed later goes on returning the last value worked
  // out.
  factor_ = value;
  return value;
}

double TPartPoint::GetNormalizedParFac() const {
  return normalizingGroup_ ? normalizingGroup_->GetPointPercent(this) : 0.0;
}

std::uint8_t TPartPoint::NextInitialValueKind(std::uint8_t type, std::uint8_t current) {
  if (current == KyPFNone) return KyPFSpecified;
  const auto next = static_cast<std::uint8_t>(current + 1);
  switch (type) {
    // A generator runs through SPECIFIED, MAX GEN INC, MAX GEN DEC and MAX GEN MW, then starts
    // again.
    case KyPointGen: return current >= KyPFMaxGenMW ? KyPFSpecified : next;
    case KyPointLoad: return current <= KyPFMaxGenMW ? KyPFLoadMW : KyPFSpecified;
    case KyPointShunt:
      // From SPECIFIED a shunt jumps over the generator and load kinds to MAX SHUNT INC.
      if (current <= KyPFLoadMW) return KyPFMaxShuntInc;
      return current >= KyPFMaxShuntMvar ? KyPFSpecified : next;
    default: return current >= KyPFMaxShuntMvar ? KyPFSpecified : next;
  }
}

// ---------------------------------------------------------------------------------------
// Native case file

std::unique_ptr<TPartPoint> TPartPoint::CreateFromStream(TKyStream& stream, std::uint8_t type,
                                                         TInjectionGroup* group, int version,
                                                         TPowerSystem* ownerCase,
                                                         std::string* errorText) {
  TElementRecordReader in(stream, errorText, "Participation point record");
  if (IsUnlinkedPointType(type)) {
    std::string text;
    if (!in.GetText16(text, "point text")) return nullptr;
    auto point = std::make_unique<TPartPoint>(nullptr, 0.0, type, KyPFSpecified, false, group);
    // The text is kept unchanged so that WriteToStream can put back what was read; the other slots
    // serve the field methods.
    point->SetText(0, text);
    // Items split at the delimiter of the line (quotes stripped, empty items dropped).
    const char delimiter = GuessPointTextDelimiter(text);
    point->SetTextDelimiter(delimiter);
    std::vector<std::string> items;
    for (std::string& item : KyParseDelimitedValues(StaticClass(), text, delimiter)
                                 .value_or(std::vector<std::string>()))
      if (!item.empty()) items.push_back(std::move(item));
    std::string key;
    std::string id;
    // Dropping empty items makes a line without an ID one item shorter. Items a b c d e f give the
    // key b and the ID c, while a b c d e give the key b and no ID; fewer than five give neither.
    if (items.size() >= 6) {
      key = items[1];
      id = items[2];
    } else if (items.size() == 5) {
      key = items[1];
    }
    if (type == KyPointUnlinkedGroup) {
      point->SetText(4, id);
      return point;
    }
    // The key may be a bus number or a name. A key such as North is no number, so slot 1 gets a 0
    // right-justified to five characters, while slots 2 and 3 hold North.
    point->SetText(1, WholeTextToInt(key) ? key : RightJustifyText("0", 5));
    point->SetText(2, key);
    point->SetText(3, key);
    point->SetText(4, id);
    return point;
  }

  std::int32_t busNumber = 0;
  std::string busName;
  // From here on the order and width of the reads must mirror WriteToStream, because the record
  // has no field markers.
  if (version >= KyPointVersionBusNumber) {
    if (!in.Get(busNumber, "bus number")) return nullptr;
  } else {
    std::uint8_t length = 0;
    char bytes[kOldBusNameBytes] = {};
    // All 12 bytes are read even when the length is smaller, so that the stream stands at the next
    // item. The length is capped at 12 before the text is made.
    if (!in.Get(length, "bus name") || !in.GetBytes(bytes, sizeof bytes, "bus name")) return nullptr;
    busName = Windows1252ToUtf8(std::string(bytes, std::min<std::size_t>(length, kOldBusNameBytes)));
  }
  std::string id;
  std::string groupName;
  if (type == KyPointGroup && version >= KyPointVersionGroupName) {
    if (!in.GetText16(groupName, "group name")) return nullptr;
  } else {
    std::uint8_t length = 0;
    char bytes[2] = {};
    if (!in.Get(length, "device ID") || !in.GetBytes(bytes, sizeof bytes, "device ID")) return nullptr;
    id = std::string(bytes, std::min<std::size_t>(length, 2));
    // Older group records have just the two-byte ID, so it stands in for the name in the lookup
    // below.
    if (type == KyPointGroup) groupName = id;
  }
  float factor = 0;
  // These values remain when the version is too old to hold the fields: a specified kind and a
  // fixed factor.
  std::uint8_t kind = KyPFSpecified;
  std::uint8_t fixed = 1;
  if (!in.Get(factor, "factor")) return nullptr;
  if (version >= KyPointVersionBusNumber && !in.Get(kind, "initial-value kind")) return nullptr;
  if (kind > KyPFMaxShuntMvar) kind = KyPFSpecified;
  if (version >= KyPointVersionFixed && !in.Get(fixed, "fixed flag")) return nullptr;

  TPSElement* device = nullptr;
  if (ownerCase) {
    TBus* bus = version >= KyPointVersionBusNumber ? ownerCase->GetBusByNumber(busNumber)
                                                   : ownerCase->GetBusByName(busName);
    switch (type) {
      case KyPointGen:
        device = version >= KyPointVersionBusNumber
                     ? ownerCase->GetGenByBusAndID(busNumber, id)
                     : ownerCase->GetGen(ownerCase->FindGenIndexByBusNameAndID(busName, id));
        break;
      case KyPointLoad: device = bus ? bus->FindLoad(id) : nullptr; break;
      case KyPointShunt: device = bus ? bus->FindSwitchedShunt(id) : nullptr; break;
      case KyPointGroup: device = ownerCase->FindInjectionGroupByName(groupName); break;
      default: break;
    }
  }
  // A group that is not found becomes an unlinked point that keeps its factor, kind and fixed
  // flag, with the name in slot 4, where the ID field reads it.
  if (type == KyPointGroup && !device) {
    auto point = std::make_unique<TPartPoint>(nullptr, factor, KyPointUnlinkedGroup, kind,
                                              fixed != 0, group);
    point->SetText(4, groupName);
    return point;
  }
  // A device that is not found leaves the point without device and factor.
  std::unique_ptr<TPartPoint> point;
  const double f = device || type == KyPointGroup ? factor : 0.0;
  // The linked classes are needed here because they forward device fields; a plain TPartPoint
  // would not. The default case serves groups, the one linked type left.
  switch (type) {
    case KyPointGen: point = std::make_unique<TGenPartPoint>(device, group, fixed != 0, kind, f); break;
    case KyPointLoad: point = std::make_unique<TLoadPartPoint>(device, group, fixed != 0, kind, f); break;
    case KyPointShunt: point = std::make_unique<TSShuntPartPoint>(device, group, fixed != 0, kind, f); break;
    default: point = std::make_unique<TInjectionGroupPartPoint>(device, group, fixed != 0, kind, f); break;
  }
  // The record's initial factor is not kept.
  point->SetWorkingFactor(0);
  return point;
}

bool TPartPoint::IsWritten(int version) const {
  // A caller has to ask this before WriteToStream, which fails for a point that is not to be
  // written.
  return !IsUnlinkedPointType(type_) ||
         (version >= KyPointVersionUnlinked && TTesEnvironmentOptions::getSaveUnlinked());
}

bool TPartPoint::WriteToStream(TKyStream& stream, int version, std::string* errorText) const {
  const std::string subject = "Participation point " + whoAmI(2, 0);
  // The record is built in memory first, so the failures below return before anything reaches the
  // stream.
  TKyMemoryStream buffer;
  TElementRecordWriter out(buffer, errorText, subject);
  if (!IsWritten(version)) return out.Fail("an unlinked point is not written in this version");
  if (IsUnlinkedPointType(type_)) {
    if (!out.PutText16(texts_[0])) return out.Fail("its text is longer than 32767 bytes");
    return WriteBufferedRecord(stream, buffer, errorText, subject);
  }
  const auto* device = dynamic_cast<const TPSShuntObject*>(device_);
  const TBus* bus = device ? device->GetBus() : nullptr;
  if (version >= KyPointVersionBusNumber) {
    out.Put(bus ? bus->GetBusNum() : std::int32_t{0});
  } else {
    std::string name = bus ? Utf8ToWindows1252(bus->GetName()) : std::string();
    // The cut comes after the conversion because the limit counts Windows-1252 bytes, not UTF-8
    // ones.
    if (name.size() > kOldBusNameBytes) name.resize(kOldBusNameBytes);
    out.PutFixedText(name, kOldBusNameBytes);
  }
  const auto* nested = dynamic_cast<const TInjectionGroup*>(device_);
  if (type_ == KyPointGroup && version >= KyPointVersionGroupName) {
    if (!out.PutText16(nested ? nested->GetName() : std::string()))
      return out.Fail("the group name is longer than 32767 bytes");
  } else {
    const std::string id = device ? RecordID(Utf8ToWindows1252(device->GetID())) : std::string();
    out.PutFixedText(id, 2);
  }
  // The cast matters: the reader takes a float, and a double would shift the items after it.
  out.Put(static_cast<float>(factor_));
  if (version >= KyPointVersionBusNumber) out.PutByte(kind_);
  if (version >= KyPointVersionFixed) out.PutByte(fixed_ ? 1 : 0);
  return WriteBufferedRecord(stream, buffer, errorText, subject);
}

// ---------------------------------------------------------------------------------------
// Texts and checks

TPartPoint::TKeyParts TPartPoint::KeyParts() const {
  // Three cases: a device at a bus gives the bus and its own ID, a nested group gives number 0 and
  // its name as the ID, and no device gives number 0 alone. Bus can be set only in the first, so
  // callers test it to see whether a bus exists.
  TKeyParts parts;
  if (const auto* device = dynamic_cast<const TPSShuntObject*>(device_)) {
    const TBus* bus = device->GetBus();
    parts.Bus = bus;
    parts.BusNumber = bus ? std::to_string(bus->GetBusNum()) : std::string("0");
    parts.BusName = bus ? bus->GetName() : std::string();
    parts.ID = device->GetID();
  } else if (const auto* nested = dynamic_cast<const TInjectionGroup*>(device_)) {
    parts.BusNumber = "0";
    parts.ID = nested->GetName();
  } else {
    parts.BusNumber = "0";
  }
  return parts;
}

std::string TPartPoint::whoAmI(int style, int /*width*/) const {
  const TKeyParts p = KeyParts();
  const std::string name = TrimCopy(p.BusName);
  switch (style) {
    // For ID 1 at bus 5 named North the styles 0 to 3 give North ID 1, 5 ID 1, North (5) ID 1 and
    // 5 (North) ID 1. Other styles give an empty text.
    case 0: return name + " ID " + p.ID;
    case 1: return TrimCopy(p.BusNumber) + " ID " + p.ID;
    case 2: return name + " (" + p.BusNumber + ")" + " ID " + p.ID;
    case 3: return p.BusNumber + " (" + name + ")" + " ID " + p.ID;
    default: return {};
  }
}

int TPartPoint::CheckValidity(int mode, std::uint16_t fieldType, int location,
                              std::string& reason) const {
  if (type_ == KyPointGroup && device_) return TKyObject::CheckValidity(mode, fieldType, location, reason);
  if (!device_) {
    reason = "Participation Point is unlinked";
    return -1;
  }
  // A device of another class counts as online. Loads and shunts need their own status and also a
  // connected bus; the pointer to the bus is tested first.
  bool online = true;
  if (const auto* gen = dynamic_cast<const TGen*>(device_))
    online = gen->IsOnline(false);
  else if (const auto* load = dynamic_cast<const TBusLoad*>(device_))
    online = load->GetLoadStatus() == 1 && load->GetBus() && load->GetBus()->IsConnected();
  else if (const auto* shunt = dynamic_cast<const TSwitchedSHunt*>(device_))
    online = shunt->GetStatus() && shunt->GetBus() && shunt->GetBus()->IsConnected();
  if (!online) {
    reason = device_->GetDescription(2, true) + " is off-line.";
    return -1;
  }
  return TKyObject::CheckValidity(mode, fieldType, location, reason);
}

// ---------------------------------------------------------------------------------------
// Field protocol

bool TPartPoint::IsPointField(std::uint16_t fieldType) {
  // ToDevice keeps these fields at the point and sends most others to the device. A new field of
  // the point must be listed here, or a linked point would ask its device for it.
  switch (fieldType) {
    case kPartPointBusNum: case kBusName: case kPartPointBusNameNomVolt: case KyFieldPPntType: case KyFieldPPntID:
    case KyFieldPPntParFac: case KyFieldPPntPFInit: case KyFieldPPntUseFixedParFac: return true;
    default: return false;
  }
}

long double TPartPoint::SGGetValue(std::uint16_t fieldType, int location, int mode,
                                   bool& valid) const {
  valid = true;
  // GetParFac stores what it works out, hence the cast: reading the factor of a point that is not
  // fixed also refreshes factor_.
  if (fieldType == KyFieldPPntParFac)
    return location == 1 ? GetNormalizedParFac() : const_cast<TPartPoint*>(this)->GetParFac(false);
  if (fieldType == kPartPointBusNum) {
    if (const TKyObject* bus = KeyParts().Bus) return bus->SGGetValue(kPartPointBusNum, 0, mode, valid);
    // An unlinked device point has only its text; a slot that holds a padded 0 is trimmed and
    // gives 0. An unlinked group has no bus number and is left out.
    if (IsUnlinkedPointType(type_) && type_ != KyPointUnlinkedGroup)
      if (const auto n = WholeTextToInt(TrimCopy(texts_[1]))) return *n;
  }
  valid = false;
  return TKyObject::SGGetValue(fieldType, location, mode, valid);
}

std::string TPartPoint::SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width,
                                       std::uint8_t decimals, int reserved) const {
  const bool unlinkedDevice = IsUnlinkedPointType(type_) && type_ != KyPointUnlinkedGroup;
  const TKeyParts parts = KeyParts();
  switch (fieldType) {
    case kPartPointBusNum:
    case kBusName:
      if (parts.Bus) return parts.Bus->SGGetField(fieldType, 0, width, decimals);
      if (unlinkedDevice) return texts_[fieldType == kPartPointBusNum ? 1 : 2];
      return {};
    case kPartPointBusNameNomVolt: {
      const bool labels = AuxKeyIdentifierStyle() == KyKeyIdentifierLabel;
      if (parts.Bus) {
        // With label keys the device's label comes first, then the bus's label; if both are empty
        // the bus's own text for this field is used.
        if (labels) {
          if (std::string label = device_->GetLabel(); !label.empty()) return label;
          if (std::string label = parts.Bus->GetLabel(); !label.empty()) return label;
        }
        return parts.Bus->SGGetField(kPartPointBusNameNomVolt, 0, width, decimals);
      }
      if (type_ == KyPointGroup) return labels && device_ ? device_->GetLabel() : std::string();
      return unlinkedDevice ? texts_[3] : std::string();
    }
    case KyFieldPPntID: return IsUnlinkedPointType(type_) ? texts_[4] : parts.ID;
    case KyFieldPPntType:
      if (location == 1) return group_ ? group_->GetName() : std::string();
      return PartPointTypeText(type_);
    case KyFieldPPntPFInit: return PartPointKindText(kind_);
    // The field reads the opposite of fixed_: YES means that the factor is worked out again on
    // reading. PutDataText and Toggle invert it the same way and must stay in step.
    case KyFieldPPntUseFixedParFac: return KyBooleanToYesNo(!fixed_);
    case KyFieldPPntParFac: {
      bool valid = false;
      const long double v = SGGetValue(fieldType, location, 0, valid);
      return FormatRealWithDecimalsDot(width, decimals, static_cast<double>(v));
    }
    default: return TKyObject::SGGetFieldText(fieldType, location, width, decimals, reserved);
  }
}

bool TPartPoint::PutDataText(std::uint16_t fieldType, const std::string& value,
                             const std::string& extraText, int location) {
  switch (fieldType) {
    case KyFieldPPntPFInit:
      // A nested group accepts no other kind: none of the device formulas in GetParFac apply to
      // it.
      kind_ = type_ == KyPointGroup ? KyPFSpecified : PartPointKindFromText(value);
      break;
    case KyFieldPPntUseFixedParFac: fixed_ = !TextToBoolean(value); break;
    case KyFieldPPntParFac: {
      // The normalized factor and the factor of a computed kind cannot be set. Such input is
      // accepted without effect, and the point is not marked as modified.
      if (location != 0 || kind_ != KyPFSpecified) return true;
      bool ok = false;
      const double v = DotOrLocaleStrToRealCheck(TrimCopy(value), ok, factor_);
      if (ok) factor_ = v;
      break;
    }
    default: return TKyObject::PutDataText(fieldType, value, extraText, location);
  }
  MarkModified();
  return true;
}

int TPartPoint::EnterAuthorityLevel(std::uint16_t fieldType, int location) const {
  const bool unlinked = IsUnlinkedPointType(type_);
  switch (fieldType) {
    case KyFieldPPntPFInit:
    case KyFieldPPntUseFixedParFac:
      return unlinked || type_ == KyPointGroup ? KyAuthorityKeyField : KyAuthorityEditable;
    case KyFieldPPntParFac:
      // The normalized factor is asked from the group, so it has nothing to edit. The factor
      // itself can be edited only while its kind is SPECIFIED, which matches the test in
      // PutDataText.
      if (location != 0) return KyAuthorityNever;
      if (unlinked) return KyAuthorityKeyField;
      return kind_ == KyPFSpecified ? KyAuthorityEditable : KyAuthorityNever;
    default: return TKyObject::EnterAuthorityLevel(fieldType, location);
  }
}

bool TPartPoint::Toggle(std::uint16_t fieldType, int location, bool forceOn, bool forceOff,
                        bool& ask, std::u16string& yesCaption, std::u16string& noCaption,
                        const std::string& text) {
  const bool unlinked = IsUnlinkedPointType(type_);
  if (fieldType == KyFieldPPntPFInit && !unlinked && type_ != KyPointGroup) {
    ask = false;
    // The caption offers the next kind by name: for a generator at SPECIFIED it is MAX GEN INC.
    yesCaption = UTF8ToWide(PartPointKindText(NextInitialValueKind(type_, kind_)));
    noCaption = u"&No";
    if (forceOn && forceOff) return true;
    // With forceOn the kind is taken from text; otherwise the point moves on one step in its
    // cycle.
    if (forceOn)
      PutDataText(fieldType, text, std::string(), location);
    else
      kind_ = NextInitialValueKind(type_, kind_);
    // Forced, so that even a fixed factor takes the value that belongs to the new kind.
    GetParFac(true);
    MarkModified();
    return true;
  }
  if (fieldType == KyFieldPPntUseFixedParFac && !unlinked) {
    ask = false;
    yesCaption = u"&Yes";
    noCaption = u"&No";
    // The toggle works on the field's shown value, which is !fixed_, and the outer negation turns
    // the result back: a fixed point toggled to YES gets fixed_ false.
    fixed_ = !KyToggledBoolean(!fixed_, forceOn, forceOff);
    if (KyToggleIsQuery(forceOn, forceOff)) return true;
    if (!fixed_) GetParFac(true);
    MarkModified();
    return true;
  }
  return TKyObject::Toggle(fieldType, location, forceOn, forceOff, ask, yesCaption, noCaption, text);
}

// ---------------------------------------------------------------------------------------
// Linked points

TSpecificClassPartPointClass::TSpecificClassPartPointClass(TKyObjectClassSpec spec,
                                                           std::string typeName,
                                                           std::u16string prettyName,
                                                           const TKyObjectClass* deviceClass,
                                                           std::uint8_t pointType)
    : TPartPointClass(std::move(spec), std::move(typeName), std::move(prettyName),
                      u"Aggregations\\Injection Group Points"),
      deviceClass_(deviceClass),
      pointType_(pointType) {}

namespace {

// Together with IsKeyPointField this list covers the fields of IsPointField. These four take their
// captions from the point, the key fields from the device class.
bool IsOwnPointField(std::uint16_t t) {
  return t == KyFieldPPntType || t == KyFieldPPntPFInit || t == KyFieldPPntUseFixedParFac ||
         t == KyFieldPPntParFac;
}

bool IsKeyPointField(std::uint16_t t) {
  return t == kPartPointBusNum || t == kBusName || t == kPartPointBusNameNomVolt || t == KyFieldPPntID;
}

// The text (kind 0 caption, 1 header, 2 description) of a field of a linked point type.
std::u16string LinkedPointText(const TSpecificClassPartPointClass& cls, int kind,
                               std::uint16_t t, int location, int& highest) {
  const TKyObjectClass& device = *cls.DeviceClass();
  const std::u16string pointPrefix = cls.objectNamePretty() + u"\\";
  const std::u16string devicePrefix = device.objectNamePretty() + u"\\";
  const auto deviceText = [&](std::uint16_t ft, int loc) {
    if (kind == 0) return device.SGGetFieldAvail(ft, loc, highest, nullptr);
    if (kind == 1) return device.SGGetColHeader(ft, loc, nullptr);
    return device.sgGetFieldDescription(ft, loc);
  };
  const TPartPointClass& base = TPartPoint::StaticClass();
  if (IsOwnPointField(t)) {
    highest = t == KyFieldPPntType || t == KyFieldPPntParFac ? 1 : 0;
    if (location < 0 || location > highest) return {};
    int ignored = 0;
    // The normalized factor has a stored text of its own, so the base text is left out for it.
    const bool normalized = t == KyFieldPPntParFac && location == 1;
    const std::string key = normalized ? "PartPointNormalized" : "PartPoint";
    if (kind == 1)
      return normalized ? StoredFieldTextOr(1, "PartPoint", key, u"")
                        : base.SGGetColHeader(t, location, nullptr);
    const std::u16string keyText = StoredFieldTextOr(kind, "PartPoint", key, u"");
    const std::u16string own = normalized ? std::u16string()
                               : kind == 0 ? base.SGGetFieldAvail(t, location, ignored, nullptr)
                                           : base.sgGetFieldDescription(t, location);
    return kind == 0 ? pointPrefix + keyText + own : keyText + own;
  }
  if (t == KyFieldTypeSelected) {
    highest = 1;
    if (location == 0) return {};
    const std::u16string text = deviceText(t, 0);
    // Set again because deviceText may have replaced it with the device's own highest location.
    highest = 1;
    return text.empty() ? text : (kind == 2 ? text : devicePrefix + text);
  }
  if (t == KyFieldTypeCustomExpression) {
    if (location < 5) return {};
    // Locations 0 to 4 are the point's own expressions, 5 and above the device's: location 7 asks
    // the device for 2.
    const std::u16string text = deviceText(t, location - 5);
    // A device highest of 2 becomes 7. With no text and nothing above 0, only the point's own 0 to
    // 4 remain.
    highest = text.empty() && highest <= 0 ? 4 : highest + 5;
    if (text.empty()) return text;
    if (kind == 1) return UTF8ToWide(device.objectName()) + u"\\" + text;
    return kind == 2 ? text : devicePrefix + text;
  }
  const std::u16string text = deviceText(t, location);
  if (text.empty()) return text;
  return kind == 0 ? devicePrefix + text : text;
}

}  // namespace

std::u16string TSpecificClassPartPointClass::SGGetFieldAvail(std::uint16_t fieldType,
                                                             int location, int& highestLocation,
                                                             const IKyObjectDataModel* model) const {
  highestLocation = 0;
  if ((fieldType == KyFieldTypeSelected || fieldType == KyFieldTypeCustomExpression) &&
      location <= (fieldType == KyFieldTypeSelected ? 0 : 4)) {
    int ignored = 0;
    std::u16string own = TPartPointClass::SGGetFieldAvail(fieldType, location, ignored, model);
    // Called for its effect on highestLocation only. Adding 5 turns the point's location into one
    // that LinkedPointText hands to the device; the returned text is dropped.
    LinkedPointText(*this, 0, fieldType, location + 5, highestLocation);
    if (fieldType == KyFieldTypeSelected) highestLocation = 1;
    return own;
  }
  if (IsKeyPointField(fieldType)) {
    const std::u16string text = LinkedPointText(*this, 0, fieldType, location, highestLocation);
    return text;
  }
  return LinkedPointText(*this, 0, fieldType, location, highestLocation);
}

std::u16string TSpecificClassPartPointClass::SGGetColHeader(std::uint16_t fieldType,
                                                            int location,
                                                            const IKyObjectDataModel* model) const {
  // These locations belong to the point, not the device. The limits must match those in ToDevice,
  // or a caption would describe another value than the one shown.
  if ((fieldType == KyFieldTypeSelected && location == 0) ||
      (fieldType == KyFieldTypeCustomExpression && location <= 4))
    return TPartPointClass::SGGetColHeader(fieldType, location, model);
  int highest = 0;
  return LinkedPointText(*this, 1, fieldType, location, highest);
}

std::u16string TSpecificClassPartPointClass::sgGetFieldDescription(std::uint16_t fieldType,
                                                                   int location) const {
  if ((fieldType == KyFieldTypeSelected && location == 0) ||
      (fieldType == KyFieldTypeCustomExpression && location <= 4))
    return TPartPointClass::sgGetFieldDescription(fieldType, location);
  int highest = 0;
  return LinkedPointText(*this, 2, fieldType, location, highest);
}

TSpecificClassPartPoint::TSpecificClassPartPoint(TPSElement* device, TInjectionGroup* group,
                                                 bool fixed, std::uint8_t kind, double factor,
                                                 std::uint8_t pointType)
    : TPartPoint(device, factor, pointType, kind, fixed, group) {}

bool TSpecificClassPartPoint::ToDevice(std::uint16_t fieldType, int location,
                                       int& deviceLocation) const {
  // The result tells whether the device answers; deviceLocation has a meaning only then. Custom
  // expression 5 maps to the device's 0, while 4 stays with the point.
  deviceLocation = location;
  if (IsPointField(fieldType)) return false;
  if (fieldType == KyFieldTypeSelected) {
    deviceLocation = 0;
    return location == 1;
  }
  if (fieldType == KyFieldTypeCustomExpression) {
    deviceLocation = location - 5;
    return location >= 5;
  }
  return true;
}

long double TSpecificClassPartPoint::SGGetValue(std::uint16_t fieldType, int location, int mode,
                                                bool& valid) const {
  int at = 0;
  if (!ToDevice(fieldType, location, at)) return TPartPoint::SGGetValue(fieldType, location, mode, valid);
  // Cleared first, so a point without a device reports an invalid 0.
  valid = false;
  return GetDevice() ? GetDevice()->SGGetValue(fieldType, at, mode, valid) : 0;
}

std::string TSpecificClassPartPoint::SGGetFieldText(std::uint16_t fieldType, int location,
                                                    std::uint8_t width, std::uint8_t decimals,
                                                    int reserved) const {
  int at = 0;
  if (!ToDevice(fieldType, location, at))
    return TPartPoint::SGGetFieldText(fieldType, location, width, decimals, reserved);
  return GetDevice() ? GetDevice()->SGGetField(fieldType, at, width, decimals, reserved)
                     : std::string();
}

bool TSpecificClassPartPoint::PutDataText(std::uint16_t fieldType, const std::string& value,
                                          const std::string& extraText, int location) {
  int at = 0;
  if (!ToDevice(fieldType, location, at))
    return TPartPoint::PutDataText(fieldType, value, extraText, location);
  // A change to a device field is left to the device; the point does not call MarkModified for it.
  // No device means false.
  return GetDevice() && GetDevice()->PutData(fieldType, value, extraText, at);
}

int TSpecificClassPartPoint::EnterAuthorityLevel(std::uint16_t fieldType, int location) const {
  int at = 0;
  if (!ToDevice(fieldType, location, at)) return TPartPoint::EnterAuthorityLevel(fieldType, location);
  return GetDevice() ? GetDevice()->EnterAuthorityLevel(fieldType, at) : KyAuthorityNever;
}

bool TSpecificClassPartPoint::Toggle(std::uint16_t fieldType, int location, bool forceOn,
                                     bool forceOff, bool& ask, std::u16string& yesCaption,
                                     std::u16string& noCaption, const std::string& text) {
  int at = 0;
  if (!ToDevice(fieldType, location, at))
    return TPartPoint::Toggle(fieldType, location, forceOn, forceOff, ask, yesCaption, noCaption,
                              text);
  // If there is no device the call returns false, with ask and the captions left as the caller set
  // them.
  return GetDevice() &&
         GetDevice()->Toggle(fieldType, at, forceOn, forceOff, ask, yesCaption, noCaption, text);
}

}  // namespace ky
