/*
 * Decides whether objects drawn on a diagram belong to a set of criteria, and stores such sets as
 * SUBDATA text and as binary records. MeetsDisplayObject flattens groups, MemberMeets checks type,
 * fields, group, filter, layer and visibility, and GroupTest judges the linked element's area,
 * zone and voltage. Facts about elements come through one program-wide table of hooks, and the
 * rule for a display class comes from a shared map of class names. Each restriction is a flag
 * beside its list or range, and the field methods show most of these flags inverted, as "use all"
 * YES or NO. LoadCriteriaSetsFromStream reads its records twice, so a broken stream leaves the
 * target list alone.
 */
#include "oneline/options/CriteriaSets.h"

#include <algorithm>
#include <map>

#include "foundation/CaptionLookup.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"
#include "objects/KyLabels.h"
#include "objects/FormerObjectNames.h"
#include "objects/KyObjectText.h"
#include "oneline/GroupObject.h"
#include "oneline/OnelineRecord.h"
#include "oneline/ScreenLayer.h"
#include "oneline/ScreenObject.h"
#include "ui/LogSink.h"
#include "ui/PiecedLog.h"

namespace ky {

namespace {

// These bits form the flag byte of a stored set, so changing a value makes existing records
// unreadable. A set restricted by area and voltage stores 0x01 | 0x08 = 0x09, and the reader then
// expects a range list and two voltages, with no zone or layer section.
constexpr std::uint8_t kAreas = 0x01;
constexpr std::uint8_t kZones = 0x02;
constexpr std::uint8_t kLayers = 0x04;
constexpr std::uint8_t kKV = 0x08;
constexpr std::uint8_t kAllExcept = 0x10;
constexpr std::uint8_t kOnlyVisible = 0x20;
// The entry flags reuse the low bits of the set flags but live in a separate byte, one per stored
// type. SaveToStream writes kEntryAll for an entry without a field list; kEntryAllOld is accepted
// on loading with the same meaning and is not written.
constexpr std::uint8_t kEntryFilter = 0x01;
constexpr std::uint8_t kEntryAll = 0x02;
constexpr std::uint8_t kEntryAllOld = 0x04;
constexpr std::uint8_t kEntrySpecified = 0x08;
// A record holds at least a name length, the flags and the entry count.
constexpr std::int64_t kMinSetBytes = 7;

// A function-local static is built on first use, so RegisterCriteriaGroupKind can run during
// another unit's static initialisation and still find the built-in names. The map is returned by
// mutable reference because registration adds to it or overrides it.
std::map<std::string, TCriteriaGroupKind, std::less<>>& GroupKinds() {
  static std::map<std::string, TCriteriaGroupKind, std::less<>> kinds = [] {
    using K = TCriteriaGroupKind;
    std::map<std::string, TCriteriaGroupKind, std::less<>> m;
    // Plain assignment means that a name listed twice takes the kind given last, the same rule
    // that RegisterCriteriaGroupKind follows.
    const auto add = [&m](std::initializer_list<const char*> names, K kind) {
      for (const char* n : names) m[n] = kind;
    };
    add({"TAreaObject", "TAreaAnaObject", "TAreaPieChartGaugeObject"}, K::Area);
    add({"TZoneObject", "TZoneAnaObject", "TZonePieChartGaugeObject"}, K::Zone);
    add({"TSuperAreaObject", "TSuperAreaAnaObject", "TSuperAreaPieChartGaugeObject"}, K::SuperArea);
    add({"TSubstationObject", "TSubstationAnaObject", "TSubstationPieChartGaugeObject"}, K::Substation);
    add({"TLoadObject", "TLoadAnaObject", "TSwitchedShuntObject", "TShuntAnaObject",
         "TSwitchedShuntPieChartGaugeObject", "TGenObject", "TGenAnaObject", "TGenPieChartGaugeObject"},
        K::Injection);
    add({"TBusObject", "TBusAnaObject", "TBusPieChartGaugeObject"}, K::Bus);
    add({"TCBObject", "TDCLineObject", "TTransformerObject", "TACTransmissionLineObject", "TSeriesCapacitorObject",
         "TMSLineObject"},
        K::Branch);
    add({"T3WXformerObject"}, K::ThreeWinding);
    add({"TLineAnaObject", "TLinePieChartObject", "TTransAnaObject", "TSeriesCapAnaObject", "TLineFlowObject"},
        K::LineField);
    add({"TMSLineAnaObject", "TMSLinePieChartObject"}, K::MSLineField);
    add({"TDCLineAnaObject"}, K::DCLineField);
    add({"TLinePieChartGaugeObject"}, K::LineGauge);
    return m;
  }();
  return kinds;
}

bool Contains(const TIntegerRangeList& list, std::int32_t value) { return list.IndexOfValue(value) >= 0; }

// Replaces a group by its members, recursing so that groups inside groups are opened too. The
// group object itself is not added, and null members are skipped. An empty group therefore yields
// nothing, and MeetsDisplayObject returns false for it whatever the criteria are.
void AddMembers(const TScreenObject& object, std::vector<const TScreenObject*>& members) {
  if (const auto* group = dynamic_cast<const TMultiplePokeObject*>(&object)) {
    for (const TScreenObject* m : group->Members())
      if (m) AddMembers(*m, members);
    return;
  }
  members.push_back(&object);
}

// NO carries a trailing blank so that both texts are three characters long. PutData trims its
// input before reading it, so the padding does no harm when the text is written back.
std::string YesNo(bool value) { return value ? "YES" : "NO "; }

void WriteRanges(TOnelineWriter& w, const TIntegerRangeList& list) {
  w.Int32(list.Count());
  for (int i = 0; i < list.Count(); ++i) {
    w.Int32(list.Items(i)->Low);
    w.Int32(list.Items(i)->High);
  }
}

// Reads what WriteRanges wrote: a count, then low and high for each range. The 8 given to
// CheckCount is the size of one pair, two 4-byte integers. Ranges are added to the list as it
// stands, so the caller has to supply an empty one if old ranges must go.
void ReadRanges(TOnelineReader& r, TIntegerRangeList& list) {
  const std::int32_t n = r.Int32();
  if (!r.CheckCount(n, 8, "number ranges")) return;
  for (std::int32_t i = 0; i < n && !r.Failed(); ++i) {
    const std::int32_t low = r.Int32();
    const std::int32_t high = r.Int32();
    // A read that failed halfway through a pair would otherwise add a range with a meaningless
    // bound.
    if (!r.Failed()) list.AddRange(low, high, true);
  }
}

}  // namespace

void RegisterCriteriaGroupKind(std::string_view className, TCriteriaGroupKind kind) {
  GroupKinds()[std::string(className)] = kind;
}

// Looks up the exact class name and does not walk up to parent classes. A derived display class
// needs its own registration, otherwise it gets Pass and GroupTest accepts it without looking at
// areas, zones or voltage.
TCriteriaGroupKind CriteriaGroupKindOf(const TKyObjectClass& cls) {
  const auto& kinds = GroupKinds();
  const auto it = kinds.find(cls.ClassName());
  return it == kinds.end() ? TCriteriaGroupKind::Pass : it->second;
}

// One table for the whole program. Individual hooks may be unset, which is why the callers test
// each one before the call and have a fallback.
TCriteriaElementHooks& KyCriteriaElementHooks() {
  static TCriteriaElementHooks hooks;
  return hooks;
}

// ---- Sets ----

TDisplayObjectConditionPS::TDisplayObjectConditionPS(TKyGenericDataModel* caseModel,
                                                     const TKyClassList& displayClasses, std::string_view name)
    : TDisplayObjectCondition(caseModel, displayClasses, name) {}

void TDisplayObjectConditionPS::Reset(TKyGenericDataModel* caseModel) {
  TDisplayObjectCondition::Reset(caseModel);
  AllExceptCriteria = false;
  AreasRestricted = ZonesRestricted = LayersRestricted = KVRestricted = false;
  AreaNumbers.ClearAndFree();
  ZoneNumbers.ClearAndFree();
  LayerNames.clear();
  KVRange = TMaxMin(0, 9999);
}

// Keeps LayerNames sorted without regard to case and free of duplicates. The binary search depends
// on that order, so names must not be appended to the list directly. The first spelling wins:
// after "Bus", adding " BUS " changes nothing.
void TDisplayObjectConditionPS::AddLayerName(std::string_view name) {
  const std::string trimmed = TrimCopy(name);
  const auto less = [](const std::string& a, const std::string& b) { return KyCompareTextNoCase(a, b) < 0; };
  const auto at = std::lower_bound(LayerNames.begin(), LayerNames.end(), trimmed, less);
  if (at != LayerNames.end() && KyCompareTextNoCase(*at, trimmed) == 0) return;
  LayerNames.insert(at, trimmed);
}

// Applies the active restrictions together; one miss is enough to reject. The voltage limits are
// inclusive, so with a range of 100 to 230 an element at 230 passes. A restriction that is on with
// an empty list rejects every number here, whereas NoGroupCriteria counts an empty list as no
// criterion.
bool TDisplayObjectConditionPS::ElementMeets(std::int32_t area, std::int32_t zone, double nominalKV) const {
  if (AreasRestricted && !Contains(AreaNumbers, area)) return false;
  if (ZonesRestricted && !Contains(ZoneNumbers, zone)) return false;
  if (KVRestricted && (nominalKV > KVRange.Max || nominalKV < KVRange.Min)) return false;
  return true;
}

// The answer GroupTest falls back on when an element or its location is not known: such an object
// passes only if no area, zone or voltage criterion is really in force. Layers do not count,
// because MemberMeets tests them on the display object itself.
bool TDisplayObjectConditionPS::NoGroupCriteria() const {
  return !(AreasRestricted && AreaNumbers.Count() > 0) && !(ZonesRestricted && ZoneNumbers.Count() > 0) &&
         !KVRestricted;
}

// A bus whose location cannot be found fails, even when nothing is restricted. Callers that want a
// milder result for missing data have to decide that before calling.
bool TDisplayObjectConditionPS::BusMeets(const TKyObject* bus) const {
  if (!bus || !KyCriteriaElementHooks().Location) return false;
  const std::optional<TCriteriaElementLocation> at = KyCriteriaElementHooks().Location(*bus);
  return at && ElementMeets(at->Area, at->Zone, at->NominalKV);
}

// Picks the test by the kind of display class. Area, zone and super area objects are held against
// number lists only; injections and buses are tested at their own location; the remaining kinds
// are judged through the buses their element touches.
bool TDisplayObjectConditionPS::GroupTest(const TScreenObject& member) const {
  using K = TCriteriaGroupKind;
  const TCriteriaElementHooks& hooks = KyCriteriaElementHooks();
  const TKyObject* element = member.GetLinkedObject();
  const K kind = CriteriaGroupKindOf(member.Class());
  // One bus is enough, but it has to meet area, zone and voltage by itself. With areas restricted
  // to 2, a line between a bus in area 1 and a bus in area 2 passes. If zone 5 is also required
  // and only the bus in area 1 lies in it, the line fails.
  const auto anyBus = [this](const std::vector<const TKyObject*>& buses) {
    return std::any_of(buses.begin(), buses.end(), [this](const TKyObject* b) { return BusMeets(b); });
  };
  const auto numbered = [&](bool restricted, const TIntegerRangeList& list,
                            const std::function<std::optional<std::int32_t>(const TKyObject&)>& number) {
    if (!restricted || list.Count() == 0) return true;
    // Without a linked element, or without a number from the hook, the value tested is 0, so the
    // object passes only if the list contains 0.
    const std::optional<std::int32_t> n = element && number ? number(*element) : std::nullopt;
    return Contains(list, n.value_or(0));
  };
  switch (kind) {
    case K::Pass:
      return true;
    case K::Area:
      return numbered(AreasRestricted, AreaNumbers, hooks.AreaNumber);
    case K::Zone:
      return numbered(ZonesRestricted, ZoneNumbers, hooks.ZoneNumber);
    case K::SuperArea: {
      // A super area has no number of its own in the list; it passes when at least one of its
      // member areas is listed. If its members cannot be determined while areas are restricted, it
      // fails.
      if (!(AreasRestricted && AreaNumbers.Count() > 0)) return true;
      const auto members = element && hooks.SuperAreaMembers ? hooks.SuperAreaMembers(*element) : std::nullopt;
      return members && std::any_of(members->begin(), members->end(),
                                    [this](std::int32_t a) { return Contains(AreaNumbers, a); });
    }
    case K::Injection: {
      const auto at = element && hooks.Location ? hooks.Location(*element) : std::nullopt;
      return at ? ElementMeets(at->Area, at->Zone, at->NominalKV) : NoGroupCriteria();
    }
    case K::Bus:
      return element ? BusMeets(element) : NoGroupCriteria();
    default:
      break;
  }
  if (!element) return NoGroupCriteria();
  const auto buses = hooks.Buses ? hooks.Buses(*element, kind) : std::nullopt;
  // A substation with no known buses, or with an empty list of them, is treated like an object
  // without data. For the other kinds an empty bus list goes on to anyBus, which returns false for
  // it.
  if (kind == K::Substation) return buses && !buses->empty() ? anyBus(*buses) : NoGroupCriteria();
  // Unknown buses reject a branch, a three-winding transformer or a line field outright, even in a
  // set without criteria. Multi-section line fields, DC line fields and line gauges still pass
  // when no group criterion is in force.
  if (!buses) return kind == K::Branch || kind == K::ThreeWinding || kind == K::LineField ? false : NoGroupCriteria();
  return anyBus(*buses);
}

// Tests a single object, not a group. The cheaper yes/no choice of type comes first; a type
// without an entry, or with an unselected one, leaves the result false and skips the field, group
// and filter tests.
bool TDisplayObjectConditionPS::MemberMeets(const TScreenObject& m) const {
  bool r = false;
  const TDOCScreenObjectManager* entry = Managers.ManagerFor(m.Class());
  if (entry && entry->Selected) {
    r = !entry->UsesFieldTest() || PassesFieldRestriction(m, entry);
    if (r) r = GroupTest(m);
    if (r && entry->Filter()) r = m.MeetsFilter(entry->Filter(), true);
  }
  // The layer test belongs to the criteria and so runs before the inversion below: in an "all
  // except" set, an object on a layer that is not listed counts as not matching and is therefore
  // taken. An object without a layer fails this test.
  if (r && LayersRestricted) {
    const TScreenLayer* layer = m.GetLayer(0);
    r = layer && std::any_of(LayerNames.begin(), LayerNames.end(), [layer](const std::string& n) {
          return KyCompareTextNoCase(n, layer->Name) == 0;
        });
  }
  // The comparison acts as an exclusive or: with AllExceptCriteria on, a result of false becomes
  // true, so objects of unselected types are taken. Visibility is tested afterwards, so the
  // inversion cannot bring in an object on a hidden layer.
  bool p = r != AllExceptCriteria;
  if (p && OnlyVisible) p = m.IsLayerVisible();
  return p;
}

// A group meets the set as soon as one of its flattened members does.
bool TDisplayObjectConditionPS::MeetsDisplayObject(const TScreenObject& object) const {
  std::vector<const TScreenObject*> members;
  AddMembers(object, members);
  return std::any_of(members.begin(), members.end(), [this](const TScreenObject* m) { return MemberMeets(*m); });
}

// ---- Fields ----

bool TDisplayObjectConditionPS::GetField(std::uint16_t fieldType, std::string& text) const {
  // The stored flags say "restricted" while these fields say "use all", hence the negations. A set
  // with KVRestricted on shows NO for the use-all voltage field. False tells the caller that the
  // field is not handled here, and SGGetFieldText then asks the base class.
  switch (fieldType) {
    case KyFieldTypeDOCName: text = Name; return true;
    case KyFieldTypeDOCUseAllkV: text = YesNo(!KVRestricted); return true;
    case KyFieldTypeDOCMinkV: text = FormatRealWithDecimalsDot(7, 2, KVRange.Min); return true;
    case KyFieldTypeDOCMaxkV: text = FormatRealWithDecimalsDot(7, 2, KVRange.Max); return true;
    case KyFieldTypeDOCAllExceptCriteria: text = YesNo(AllExceptCriteria); return true;
    case KyFieldTypeDOCOnlyVisible: text = YesNo(OnlyVisible); return true;
    case KyFieldTypeDOCUseAllAreas: text = YesNo(!AreasRestricted); return true;
    case KyFieldTypeDOCUseAllZones: text = YesNo(!ZonesRestricted); return true;
    case KyFieldTypeDOCUseAllLayers: text = YesNo(!LayersRestricted); return true;
    default: return false;
  }
}

// The counterpart of GetField, with the same negations for the use-all fields. The name has no
// case here, so an attempt to write it through this method returns false. Limits are not compared
// with each other at this point, since one may arrive before the other; AfterDataChanged does
// that.
bool TDisplayObjectConditionPS::PutData(std::uint16_t fieldType, std::string_view text) {
  const bool yes = TextToBoolean(UpperTrim(text));
  switch (fieldType) {
    case KyFieldTypeDOCUseAllkV: KVRestricted = !yes; return true;
    case KyFieldTypeDOCUseAllAreas: AreasRestricted = !yes; return true;
    case KyFieldTypeDOCUseAllZones: ZonesRestricted = !yes; return true;
    case KyFieldTypeDOCUseAllLayers: LayersRestricted = !yes; return true;
    case KyFieldTypeDOCAllExceptCriteria: AllExceptCriteria = yes; return true;
    case KyFieldTypeDOCOnlyVisible: OnlyVisible = yes; return true;
    case KyFieldTypeDOCMinkV:
    case KyFieldTypeDOCMaxkV: {
      float& target = fieldType == KyFieldTypeDOCMinkV ? KVRange.Min : KVRange.Max;
      bool ok = false;
      const double v = DotOrLocaleStrToRealCheck(text, ok, target);
      if (ok) target = static_cast<float>(v);
      return ok;  // a text that is no number keeps the value and is refused
    }
    default: return false;
  }
}

// Works on the value as shown, not as stored, so the use-all flags are negated on the way in and
// again on the way out. With KVRestricted on, the field shows NO; forceOn turns this into YES,
// which stores KVRestricted as false.
bool TDisplayObjectConditionPS::Toggle(std::uint16_t fieldType, bool forceOn, bool forceOff) {
  // The shown YES/NO value: both forces keep it, one force sets it, neither inverts it.
  const auto apply = [forceOn, forceOff](bool shown) {
    if (forceOn && forceOff) return shown;
    if (forceOn) return true;
    if (forceOff) return false;
    return !shown;
  };
  switch (fieldType) {
    case KyFieldTypeDOCUseAllkV: KVRestricted = !apply(!KVRestricted); return true;
    case KyFieldTypeDOCUseAllAreas: AreasRestricted = !apply(!AreasRestricted); return true;
    case KyFieldTypeDOCUseAllZones: ZonesRestricted = !apply(!ZonesRestricted); return true;
    case KyFieldTypeDOCUseAllLayers: LayersRestricted = !apply(!LayersRestricted); return true;
    case KyFieldTypeDOCAllExceptCriteria: AllExceptCriteria = apply(AllExceptCriteria); return true;
    case KyFieldTypeDOCOnlyVisible: OnlyVisible = apply(OnlyVisible); return true;
    default: return false;
  }
}

// Relies on the field codes for a set running upwards from the name to the use-all layers field.
// The name itself is left out and gives -1, which the longer Toggle uses as its sign to hand a
// field to the base class.
int TDisplayObjectConditionPS::EnterAuthorityLevel(std::uint16_t fieldType) const {
  return fieldType > KyFieldTypeDOCName && fieldType <= KyFieldTypeDOCUseAllLayers ? 1000 : -1;
}

// Limits in the wrong order, such as a minimum of 500 with a maximum of 230, would match no
// voltage, so the restriction is dropped and the default range restored. Equal limits are kept and
// select that one voltage.
void TDisplayObjectConditionPS::AfterDataChanged() {
  if (KVRestricted && KVRange.Max < KVRange.Min) {
    KVRestricted = false;
    KVRange = TMaxMin(0, 9999);
  }
}

int TDisplayObjectConditionPS::EnterAuthorityLevel(std::uint16_t fieldType, int /*location*/) const {
  return fieldType == KyFieldTypeDOCName ? KyAuthorityKeyField : EnterAuthorityLevel(fieldType);
}

// For the set's own fields no question has to be asked, so ask is cleared, the captions get plain
// Yes and No, and the short Toggle does the work. The name and foreign fields go to the base
// class.
bool TDisplayObjectConditionPS::Toggle(std::uint16_t fieldType, int location, bool forceOn, bool forceOff, bool& ask,
                                       std::u16string& yesCaption, std::u16string& noCaption, const std::string& text) {
  if (EnterAuthorityLevel(fieldType) < 0)
    return TDisplayObjectCondition::Toggle(fieldType, location, forceOn, forceOff, ask, yesCaption, noCaption, text);
  ask = false;
  yesCaption = u"&Yes";
  noCaption = u"&No";
  return Toggle(fieldType, forceOn, forceOff);
}

std::string TDisplayObjectConditionPS::SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width,
                                                      std::uint8_t decimals, int reserved) const {
  // Files take the voltages at the shortest text that reads back exactly.
  if (decimals == KyRoundTripDecimals && (fieldType == KyFieldTypeDOCMinkV || fieldType == KyFieldTypeDOCMaxkV))
    return FormatSingleRoundTrip(fieldType == KyFieldTypeDOCMinkV ? KVRange.Min : KVRange.Max);
  // GetField gives voltages with two decimals, which is fine for display but would lose digits in
  // a file; that is why the round-trip case is handled before this point.
  std::string text;
  if (GetField(fieldType, text)) return text;
  return TDisplayObjectCondition::SGGetFieldText(fieldType, location, width, decimals, reserved);
}

bool TDisplayObjectConditionPS::PutDataText(std::uint16_t fieldType, const std::string& value,
                                            const std::string& extraText, int location) {
  if (fieldType >= KyFieldTypeDOCName && fieldType <= KyFieldTypeDOCUseAllLayers) return PutData(fieldType, value);
  return TDisplayObjectCondition::PutDataText(fieldType, value, extraText, location);
}

namespace {

// Only the parent's address is kept, so the parent must outlive the class built from the spec. The
// callers pass objects returned by StaticClass.
TKyObjectClassSpec SpecOf(std::string className, const TKyObjectClass& parent) {
  TKyObjectClassSpec spec;
  spec.ClassName = std::move(className);
  spec.Parent = &parent;
  return spec;
}

// A SUBDATA block that names no object type of its own (the areas and zones of a set).
class TCriteriaBlockClass : public TKyObjectClass {
 public:
  TCriteriaBlockClass(std::string className, std::string blockName)
      : TKyObjectClass(SpecOf(std::move(className), TKyObject::StaticClass())), blockName_(std::move(blockName)) {}
  std::string objectName() const override { return blockName_; }

 private:
  std::string blockName_;
};

// Class description shared by the select-by-criteria set and the shapefile export description.
// They differ in their names, while fields, key and sub-blocks are built the same way.
class TCriteriaSetClass : public TKyObjectClass {
 public:
  TCriteriaSetClass(std::string className, std::string objectName, std::u16string prettyName)
      : TKyObjectClass([&] {
          // The base class needs the finished spec before any member of this class exists, so the
          // lambda builds it from the constructor's parameters and must not touch objectName_ or
          // prettyName_.
          TKyObjectClassSpec spec = SpecOf(std::move(className), TDisplayObjectCondition::StaticClass());
          for (std::uint16_t field = KyFieldTypeDOCName; field <= KyFieldTypeDOCUseAllLayers; ++field) {
            TKyFieldDef row;
            row.FieldType = field;
            row.ValueType = TKyFieldValueType::Text;
            row.AuthorityLevel = field == KyFieldTypeDOCName ? KyAuthorityKeyField : KyAuthorityEditable;
            // The field code is captured by value because the function is called long after the
            // loop has ended. The cast is unchecked: these rows may be used only with objects of
            // TDisplayObjectConditionPS or a class derived from it.
            row.GetText = [field](const TKyObject& o, int) {
              std::string text;
              static_cast<const TDisplayObjectConditionPS&>(o).GetField(field, text);
              return text;
            };
            spec.Fields.push_back(std::move(row));
          }
          spec.PrimaryKeyFields = {{KyFieldTypeDOCName, 0}};
          return spec;
        }()),
        objectName_(std::move(objectName)),
        prettyName_(std::move(prettyName)) {}
  std::string objectName() const override { return objectName_; }
  // The captions' names, else the set's own; the sets sit with the case's diagrams.
  std::u16string objectNamePretty() const override {
    std::u16string caption = GetDisplayObjectNameCaption(objectName_);
    return caption.empty() ? prettyName_ : caption;
  }
  std::u16string objectPathPretty() const override {
    std::u16string caption = GetDisplayObjectPathCaption(objectName_);
    return caption.empty() ? u"Onelines" : caption;
  }
  // The two block classes are static so that the returned pointers stay valid after the call.
  // Their block names, Area and Zone, have to match the names that WriteSubData and ReadSubData
  // compare with.
  std::vector<const TKyObjectClass*> GetSubDataClasses() const override {
    static const TCriteriaBlockClass areas("TDOCAreaBlock", "Area");
    static const TCriteriaBlockClass zones("TDOCZoneBlock", "Zone");
    return {&TDOCScreenObjectManager::StaticClass(), &areas, &zones, &TScreenLayer::StaticClass()};
  }

 private:
  std::string objectName_;
  std::u16string prettyName_;
};

}  // namespace

const TKyObjectClass& TDisplayObjectConditionPS::StaticClass() {
  static const TCriteriaSetClass cls("TDisplayObjectConditionPS", "SelectByCriteriaSet", u"Select By Criteria Set");
  return cls;
}

const TKyObjectClass& TDisplayObjectConditionPS::Class() const { return StaticClass(); }

const TKyObjectClass& TShapeFileExportDescription::StaticClass() {
  static const TCriteriaSetClass cls("TShapeFileExportDescription", "ShapefileExportDescription",
                                     u"Shapefile Export Description");
  return cls;
}

const TKyObjectClass& TShapeFileExportDescription::Class() const { return StaticClass(); }

// ---- SUBDATA ----

namespace {

constexpr std::string_view kTypeBlock = "SelectByCriteriaSetType";

// A warning of pieces ":1", ":2" ... with the values between them; without the closing
// piece the text ends with the last value.
void Warn(IKyLogSink* log, std::string_view key, const std::vector<std::string>& values, bool closing = true) {
  AddPiecedLogWarning(log, "MulSelctPS", key, values, closing);
}

// Items of a line: quoted items whole, "//" ends it, items trimmed, one pair of enclosing
// single or else double quotes removed.
std::vector<std::string> Items(const std::string& line, char delimiter) {
  std::vector<std::string> items =
      StringClass::SplitQuotedStopAtKeepRest(line, std::string(1, delimiter), false, "//", '"');
  for (std::string& item : items) {
    item = TrimCopy(item);
    // The length check keeps a lone quote from being taken as both ends of a pair. Only the outer
    // pair goes: '"A"' becomes "A" with its double quotes. A quote without a partner stays on the
    // item, and ReadSubData uses that to report a layer name with a missing encloser.
    if (item.size() >= 2 && ((item.front() == '\'' && item.back() == '\'') || (item.front() == '"' && item.back() == '"')))
      item = TrimCopy(item.substr(1, item.size() - 2));
  }
  return items;
}

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// The element class an entry's type shows the records of; none for a type that links none.
const TKyObjectClass* LinkClassOf(const TDOCScreenObjectManager& entry) {
  const auto* screen = dynamic_cast<const TScreenObjectClass*>(entry.ObjectClass);
  return screen ? screen->LinkClass() : nullptr;
}

// The class whose fields an entry's type shows: its linked element class, else the type.
const TKyObjectClass& FieldClassOf(const TDOCScreenObjectManager& entry) {
  const TKyObjectClass* link = LinkClassOf(entry);
  return link ? *link : *entry.ObjectClass;
}

// Whether an entry may list the field: a type that shows the elements of a linked class
// takes only what that class offers in the set's case (its own custom fields included).
bool EntryOffersField(const TDOCScreenObjectManager& entry, const TKyGenericDataModel* model,
                      std::uint16_t fieldType, int location) {
  // A type without a linked class accepts any field. The variable for the highest location is
  // there because the call needs it; its result is not used.
  const TKyObjectClass* link = LinkClassOf(entry);
  int highest = 0;
  return !link || !link->SGGetFieldAvail(fieldType, location, highest, model).empty();
}

}  // namespace

// Returns the finished block with its tags, or nothing for an unknown block or one whose
// restriction is off. A restricted list that produces no lines still yields both tags, and reading
// these back switches the restriction on again. Not const, because writing the types sorts the
// entries.
std::vector<std::string> TDisplayObjectConditionPS::WriteSubData(std::string_view block, char delimiter, int indent) {
  // A negative indent would turn into a huge length when converted to an unsigned size, so it is
  // raised to 0 first.
  const std::string pad(static_cast<std::size_t>(std::max(indent, 0)), ' ');
  const std::string body = pad + "  ";
  const std::string d(1, delimiter);
  std::vector<std::string> lines;
  const TCriteriaElementHooks& hooks = KyCriteriaElementHooks();
  if (block == kTypeBlock) {
    // The set keeps the order its entries are written in.
    Managers.SortByTypeName();
    for (int i = 0; i < Managers.Count(); ++i) {
      const TDOCScreenObjectManager* m = Managers.Get(i);
      if (!m->Selected) continue;
      std::string line = body + m->ObjectClass->objectName();
      if (m->Filter())
        line += d + Quoted(hooks.FilterName ? hooks.FilterName(*m->Filter(), *m->ObjectClass) : std::string());
      if (m->UsesFieldTest()) {
        // The reader finds the mode by position, as the third item, so a missing filter needs an
        // empty placeholder. With a comma as delimiter, an entry without filter or field list
        // reads: Type,"","ALL".
        if (!m->Filter()) line += d + "\"\"";
        if (!m->RestrictToFields) {
          line += d + Quoted("ALL");
        } else {
          line += d + Quoted("SPECIFIED");
          for (const TSGFieldTypeBusLoc& f : m->FieldList) line += d + KyObjectFieldVariableName(f.FieldType, f.Location);
        }
      }
      lines.push_back(line);
      // ReadSubData accepts one type line for such a set, so writing stops after the first
      // selected entry.
      if (SingleTypeOnly()) break;
    }
  } else if (block == "Area" || block == "Zone") {
    const bool zones = block == "Zone";
    if (!(zones ? ZonesRestricted : AreasRestricted) || !hooks.AreasOrZones) return {};
    // The lines are driven by the case's own list, not by the stored ranges. A range of 1 to 100
    // in a case with areas 1 and 7 gives two lines, and numbers the case does not know are not
    // written. The number follows "//" and is therefore a remark that Items drops on reading.
    const auto known = hooks.AreasOrZones(Case, zones);
    if (!known) return {};
    for (const auto& [number, name] : *known)
      if (Contains(zones ? ZoneNumbers : AreaNumbers, number))
        lines.push_back(body + Quoted(TrimCopy(name)) + " // " + std::to_string(number));
  } else if (block == "ScreenLayer") {
    if (!LayersRestricted) return {};
    for (const std::string& name : LayerNames) lines.push_back(body + Quoted(name));
  } else {
    return {};
  }
  lines.insert(lines.begin(), pad + "<SUBDATA " + std::string(block) + ">");
  lines.push_back(pad + "</SUBDATA>");
  return lines;
}

// Replaces the part of the set that the block describes; the other parts stay. False means either
// an unknown block or, when the caller passed refusal, a filter that does not exist. In the second
// case the text is filled in and the lines before it have already taken effect.
bool TDisplayObjectConditionPS::ReadSubData(std::string_view block, const std::vector<std::string>& lines,
                                            char delimiter, IKyLogSink* log, std::string* refusal) {
  const std::string blockName(block);
  const TCriteriaElementHooks& hooks = KyCriteriaElementHooks();
  const bool isTypes = block == kTypeBlock;
  const bool isArea = block == "Area";
  const bool isZone = block == "Zone";
  const bool isLayer = block == "ScreenLayer";
  if (!isTypes && !isArea && !isZone && !isLayer) return false;
  // The old content is cleared before any line is read, so a block is a full replacement. For
  // areas, zones and layers the mere presence of the block turns the restriction on, even if it
  // has no lines.
  if (isTypes) Managers.ResetAll(DefaultRestrictToFields());
  if (isArea) {
    AreasRestricted = true;
    AreaNumbers.ClearAndFree();
  }
  if (isZone) {
    ZonesRestricted = true;
    ZoneNumbers.ClearAndFree();
  }
  if (isLayer) {
    LayersRestricted = true;
    LayerNames.clear();
  }
  std::optional<std::vector<std::pair<std::int32_t, std::string>>> known;
  if ((isArea || isZone) && hooks.AreasOrZones) known = hooks.AreasOrZones(Case, isZone);
  std::vector<std::int32_t> collected;
  bool typeChosen = false;
  for (const std::string& raw : lines) {
    const std::string line = TrimCopy(raw);
    // The tag is ten characters long and is recognised in any case; lines after it are ignored.
    if (UpperTrim(line.substr(0, 10)) == "</SUBDATA>") break;
    if (line.empty() || line.rfind("//", 0) == 0) continue;
    const std::vector<std::string> items = Items(line, delimiter);
    if (items.empty()) continue;
    if (isArea || isZone) {
      bool& restricted = isArea ? AreasRestricted : ZonesRestricted;
      // Once the restriction has been dropped for lack of a known list, the remaining lines are
      // skipped here, which keeps the warning below to one per block.
      if (!restricted) continue;
      if (!known) {
        restricted = false;
        if (isArea)
          Warn(log, "KYS_Log_WarningforSUBDATANoareasinthecasecanbefoundAREASUB", {blockName});
        else
          Warn(log, "KYS_Log_WarningforSUBDATANozonesinthecasecanbefoundZONESUB", {blockName, ""});
        continue;
      }
      // A whole number is looked up as a number first and as a name second. The text 101 finds
      // area 101 if there is one, otherwise an area that is named "101". Names are compared
      // trimmed and without regard to case.
      const std::optional<std::int32_t> number = WholeTextToInt(items[0]);
      const auto byNumber = [&](std::int32_t n) {
        return std::find_if(known->begin(), known->end(), [n](const auto& e) { return e.first == n; });
      };
      const auto byName = [&](const std::string& n) {
        return std::find_if(known->begin(), known->end(),
                            [&n](const auto& e) { return KyCompareTextNoCase(TrimCopy(e.second), n) == 0; });
      };
      auto found = number ? byNumber(*number) : known->end();
      if (found == known->end()) found = byName(items[0]);
      if (found == known->end()) {
        Warn(log,
             isArea ? "KYS_Log_WarningforSUBDATAAreaonlinecannotbefoundThislinewi"
                    : "KYS_Log_WarningforSUBDATAZoneonlinecannotbefoundThislinewi",
             {blockName, items[0], line});
        // A line that matches nothing is left out but the restriction stays on, so the set does
        // not silently widen to all areas or zones.
        continue;
      }
      collected.push_back(found->first);
      continue;
    }
    if (isLayer) {
      // The unmatched quote is only reported; the name is added as it stands.
      if (!items[0].empty() && items[0].front() == '"')
        Warn(log, "KYS_Log_WarningforSUBDATAMissingstringenclosersonThislayer", {blockName, items[0]});
      AddLayerName(items[0]);
      continue;
    }
    // A set type line.
    if (typeChosen && SingleTypeOnly()) {
      Warn(log, "KYS_Log_WarningforSUBDATAForonlyonedisplayobjecttypemaybes", {blockName, SetObjectName()});
      if (log) log->AddLine(UTF8ToWide(" " + line), false);
      continue;
    }
    TDOCScreenObjectManager* entry = nullptr;
    bool knownType = false;
    // PresentObjectName is applied here and in LoadFromStream alike, so text and binary records
    // resolve type names by the same rule. The comparison ignores case.
    const std::string wanted = UpperTrim(PresentObjectName(items[0]));
    for (int i = 0; i < Managers.Count() && !entry; ++i)
      if (UpperTrim(Managers.Get(i)->ObjectClass->objectName()) == wanted) entry = Managers.Get(i);
    knownType = entry != nullptr;
    if (!knownType) {
      Warn(log, "KYS_Log_WarningforSUBDATAisaninvalidscreenobjectforaLinewi", {blockName, items[0], SetObjectName()});
      continue;
    }
    const std::string typeName = entry->ObjectClass->objectName();
    // False when the filter does not exist and the caller asked for a refusal.
    const auto takeFilter = [&](const std::string& name) {
      // A blank name leaves the entry's filter untouched, which is why the filter is set to null
      // before each call.
      if (TrimCopy(name).empty()) return true;
      TKyObject* filter = hooks.FindFilter ? hooks.FindFilter(*entry->ObjectClass, TrimCopy(name)) : nullptr;
      if (!filter && refusal) {
        *refusal = "\"" + line + "\": the filter \"" + TrimCopy(name) + "\" of " + typeName + " objects does not exist";
        return false;
      }
      if (!filter)
        Warn(log, "KYS_Log_WarningforSUBDATAThefiltercannotbefoundforobjectNo", {blockName, TrimCopy(name), typeName});
      entry->SetFilter(filter);
      return true;
    };
    if (entry->UsesFieldTest()) {
      // An entry tested by fields needs type, filter and mode. The check comes before Selected is
      // set, so a short line leaves the type unselected.
      if (items.size() < 3) {
        Warn(log, "KYS_Log_WarningforSUBDATAThereareonlyentriesforobjectonlin",
             {blockName, std::to_string(items.size()), typeName, line});
        continue;
      }
      entry->Selected = true;
      typeChosen = true;
      entry->SetFilter(nullptr);
      if (!takeFilter(items[1])) return false;
      const std::string mode = UpperTrim(items[2]);
      // Emptying the list first makes a repeated line for the same type replace the earlier fields
      // instead of adding to them.
      entry->FieldList = TSGFieldList();
      if (mode == "ALL" || mode == "NONE") {
        entry->RestrictToFields = false;
      } else if (mode == "SPECIFIED") {
        entry->RestrictToFields = true;
        // Items 0 to 2 are type, filter and mode, so fields start at 3. An invalid field is
        // reported and left out while RestrictToFields stays on, even if no field remains.
        for (std::size_t k = 3; k < items.size(); ++k) {
          const TKyParsedFieldVariable parsed = TKyObject::VariableNameToFieldType(FieldClassOf(*entry), items[k]);
          if (parsed.Ok && EntryOffersField(*entry, Case, parsed.FieldType, parsed.Location))
            entry->FieldList.AddField(parsed.FieldType, parsed.Location);
          else
            Warn(log, "KYS_Log_WarningforSUBDATAThefieldisnotvalidfor", {blockName, items[k], typeName}, false);
        }
      } else {
        // An unreadable mode is taken as ALL, with a warning, so the type remains selected.
        entry->RestrictToFields = false;
        Warn(log, "KYS_Log_WarningforSUBDATAThethirdentryonlineshouldbeALLNON", {blockName, line, typeName});
      }
    } else {
      entry->Selected = true;
      typeChosen = true;
      entry->SetFilter(nullptr);
      if (items.size() >= 2 && !takeFilter(items[1])) return false;
      // Types without a field test use only the type and the filter; further items are reported
      // but do not invalidate the line.
      if (items.size() > 2)
        Warn(log, "KYS_Log_WarningforSUBDATALineforhasentriesThisobjectdoesno",
             {blockName, line, typeName, std::to_string(items.size()), items[1]});
    }
  }
  // For type and layer blocks collected is empty, so choosing ZoneNumbers for them has no effect.
  for (std::int32_t n : collected) (isArea ? AreaNumbers : ZoneNumbers).AddRange(n, n, true);
  return true;
}

// ---- Binary record ----

void TDisplayObjectConditionPS::SaveToStream(TOnelineWriter& w) const {
  // The order of writes is the file format and must stay in step with LoadFromStream. Sections for
  // areas, zones, layers and voltage appear only when their flag is set, and the maximum voltage
  // comes before the minimum.
  w.ShortString(Name);
  w.Byte(static_cast<std::uint8_t>((AreasRestricted ? kAreas : 0) | (ZonesRestricted ? kZones : 0) |
                                   (LayersRestricted ? kLayers : 0) | (KVRestricted ? kKV : 0) |
                                   (AllExceptCriteria ? kAllExcept : 0) | (OnlyVisible ? kOnlyVisible : 0)));
  if (AreasRestricted) WriteRanges(w, AreaNumbers);
  if (ZonesRestricted) WriteRanges(w, ZoneNumbers);
  if (LayersRestricted) {
    w.Int32(static_cast<std::int32_t>(LayerNames.size()));
    for (const std::string& n : LayerNames) w.ShortString(n);
  }
  if (KVRestricted) {
    w.Single(KVRange.Max);
    w.Single(KVRange.Min);
  }
  // The count must equal the number of entries the loop writes; both go by Selected, and a
  // mismatch would shift everything that follows in the stream.
  w.Int32(Managers.SelectedCount());
  const TCriteriaElementHooks& hooks = KyCriteriaElementHooks();
  for (int i = 0; i < Managers.Count(); ++i) {
    const TDOCScreenObjectManager* m = Managers.Get(i);
    if (!m->Selected) continue;
    w.ShortString(m->ObjectClass->objectName());
    const bool filter = m->Filter() != nullptr;
    // Exactly one of the two field bits is set, with the filter bit added if needed: a filter
    // without a field list gives 0x01 | 0x02 = 0x03, a filter with one gives 0x01 | 0x08 = 0x09.
    w.Byte(static_cast<std::uint8_t>((filter ? kEntryFilter : 0) | (m->RestrictToFields ? kEntrySpecified : kEntryAll)));
    if (filter) w.ShortString(hooks.FilterName ? hooks.FilterName(*m->Filter(), *m->ObjectClass) : std::string());
    if (m->RestrictToFields) {
      w.Int32(m->FieldList.Count());
      for (const TSGFieldTypeBusLoc& f : m->FieldList) {
        // The unsigned field code is stored in a signed 16-bit slot and cast back on loading:
        // 40000 is written as -25536 and becomes 40000 again.
        w.Int16(static_cast<std::int16_t>(f.FieldType));
        w.Int32(f.Location);
      }
    }
  }
}

// Starts at the flags, because the caller has already read the name to create or find the set.
// Ranges, layers and fields are added to what is there, so the set must be new or freshly Reset.
// On a failed read it returns with the set partly filled, and the caller has to ask the reader.
void TDisplayObjectConditionPS::LoadFromStream(TOnelineReader& r) {
  const std::uint8_t flags = r.Byte();
  AreasRestricted = (flags & kAreas) != 0;
  ZonesRestricted = (flags & kZones) != 0;
  LayersRestricted = (flags & kLayers) != 0;
  KVRestricted = (flags & kKV) != 0;
  AllExceptCriteria = (flags & kAllExcept) != 0;
  OnlyVisible = (flags & kOnlyVisible) != 0;
  if (AreasRestricted) ReadRanges(r, AreaNumbers);
  if (ZonesRestricted) ReadRanges(r, ZoneNumbers);
  if (LayersRestricted) {
    const std::int32_t n = r.Int32();
    // The sizes given to CheckCount are the least each item can take: 2 for a name's length, 3 for
    // an entry with that length and its flag byte, 6 for a field with a 2-byte code and a 4-byte
    // location.
    if (!r.CheckCount(n, 2, "layer names")) return;
    for (std::int32_t i = 0; i < n && !r.Failed(); ++i) AddLayerName(r.ShortString());
  }
  if (KVRestricted) {
    KVRange.Max = r.Single();
    KVRange.Min = r.Single();
  }
  const std::int32_t entries = r.Int32();
  if (!r.CheckCount(entries, 3, "criteria set types")) return;
  const TCriteriaElementHooks& hooks = KyCriteriaElementHooks();
  for (std::int32_t i = 0; i < entries && !r.Failed(); ++i) {
    const std::string typeName = UpperTrim(PresentObjectName(r.ShortString()));
    const std::uint8_t entryFlags = r.Byte();
    const std::string filterName = (entryFlags & kEntryFilter) ? r.ShortString() : std::string();
    TSGFieldList fields;
    if (entryFlags & kEntrySpecified) {
      const std::int32_t k = r.Int32();
      if (!r.CheckCount(k, 6, "criteria fields")) return;
      for (std::int32_t f = 0; f < k && !r.Failed(); ++f) {
        // Read in a statement of its own so that the code is taken from the stream before the
        // location; as two arguments of one call their order would not be fixed.
        const auto fieldType = static_cast<std::uint16_t>(r.Int16());
        fields.AddField(fieldType, r.Int32());
      }
    }
    // The data of an unknown type is read and dropped.
    TDOCScreenObjectManager* entry = nullptr;
    for (int m = 0; m < Managers.Count() && !entry; ++m)
      if (UpperTrim(Managers.Get(m)->ObjectClass->objectName()) == typeName) entry = Managers.Get(m);
    if (!entry) continue;
    entry->Selected = true;
    // There is no log on this path, so a filter that cannot be found is not reported, unlike in
    // ReadSubData.
    if ((entryFlags & kEntryFilter) && hooks.FindFilter) entry->SetFilter(hooks.FindFilter(*entry->ObjectClass, filterName));
    if (entryFlags & (kEntryAll | kEntryAllOld)) entry->RestrictToFields = false;
    // Tested after the "all" bits, so a record carrying both kinds ends up restricted to its
    // fields. Fields the linked class does not offer in this case are dropped without a message.
    if (entryFlags & kEntrySpecified) {
      entry->RestrictToFields = true;
      for (const TSGFieldTypeBusLoc& f : fields)
        if (EntryOffersField(*entry, Case, f.FieldType, f.Location)) entry->FieldList.AddField(f.FieldType, f.Location);
    }
  }
}

TShapeFileExportDescription::TShapeFileExportDescription(TKyGenericDataModel* caseModel,
                                                         const TKyClassList& displayClasses, std::string_view name)
    : TDisplayObjectConditionPS(caseModel, displayClasses, name) {
  // Runs after the base constructor and so replaces the entry settings made there. The argument is
  // the starting value for restricting entries to fields, the same one ReadSubData passes when it
  // resets the entries.
  Managers.ResetAll(true);
  Managers.SetTestByFieldKind(false);
}

// ---- Lists ----

void SaveCriteriaSetsToStream(TOnelineWriter& writer, const std::vector<const TDisplayObjectConditionPS*>& sets) {
  // The number of sets comes first, then one record per set in the order given. The pointers are
  // followed without a test, so none may be null.
  writer.Int32(static_cast<std::int32_t>(sets.size()));
  for (const TDisplayObjectConditionPS* s : sets) s->SaveToStream(writer);
}

bool LoadCriteriaSetsFromStream(TOnelineReader& reader, TDisplayObjectConditionList& target,
                                TKyGenericDataModel* model, const TCriteriaSetMaker& make) {
  // A first pass reads into scratch sets; only a whole list changes the target.
  const std::int64_t start = reader.Stream().Position();
  const std::int32_t count = reader.Int32();
  if (!reader.CheckCount(count, kMinSetBytes, "select-by-criteria sets")) return false;
  for (std::int32_t i = 0; i < count && !reader.Failed(); ++i) {
    // The name is read here since LoadFromStream expects the stream to stand behind it. The
    // scratch set is thrown away; it exists so that the record is parsed by the same code as in
    // the second pass. make must return a set, as the result is used at once.
    std::unique_ptr<TDisplayObjectConditionPS> scratch = make(TrimCopy(reader.ShortString()));
    scratch->LoadFromStream(reader);
  }
  if (reader.Failed()) return false;
  const std::int64_t end = reader.Stream().Position();
  // The second pass starts again at the count, which is read once more just to step over it. The
  // records have been read through without failure by now, so this pass does not test the reader
  // again.
  reader.Stream().SetPosition(start);
  reader.Int32();
  for (std::int32_t i = 0; i < count; ++i) {
    const std::string name = TrimCopy(reader.ShortString());
    // The cast gives null both when the name is missing and when it belongs to a plain condition;
    // the branch below tells these apart.
    auto* same = dynamic_cast<TDisplayObjectConditionPS*>(target.FindByName(name));
    if (same) {
      // An existing set is refilled in place, so pointers to it stay valid. Reset has to come
      // first because LoadFromStream adds to the lists. If the stream holds a name twice, the
      // later record replaces the earlier one in this way.
      same->Reset(model);
      same->LoadFromStream(reader);
    } else {
      // A plain condition of the name gives way to the set.
      if (TDisplayObjectCondition* other = target.FindByName(name)) target.Delete(other);
      std::unique_ptr<TDisplayObjectConditionPS> set = make(name);
      set->LoadFromStream(reader);
      target.Add(std::move(set));
    }
  }
  reader.Stream().SetPosition(end);
  return true;
}

// A single list shared by the whole program and created on first use; changes made through the
// returned reference are seen by every caller.
TDisplayObjectConditionList& KyShapefileExportDescriptions() {
  static TDisplayObjectConditionList list;
  return list;
}

}  // namespace ky
