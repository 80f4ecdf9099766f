#include "oneline/options/CriteriaSets.h"

#include <algorithm>
#include <map>

#include "foundation/NumberFormat.h"
#include "foundation/TextToNumber.h"
#include "objects/KyLabels.h"
#include "objects/KyObjectText.h"
#include "oneline/GroupObject.h"
#include "oneline/OnelineRecord.h"
#include "oneline/ScreenLayer.h"
#include "oneline/ScreenObject.h"

namespace ky {

namespace {

constexpr std::uint8_t kAreas = 0x01;
constexpr std::uint8_t kZones = 0x02;
constexpr std::uint8_t kLayers = 0x04;
constexpr std::uint8_t kKV = 0x08;
constexpr std::uint8_t kAllExcept = 0x10;
constexpr std::uint8_t kOnlyVisible = 0x20;
constexpr std::uint8_t kEntryFilter = 0x01;
constexpr std::uint8_t kEntryAll = 0x02;
constexpr std::uint8_t kEntryAllOld = 0x04;
constexpr std::uint8_t kEntrySpecified = 0x08;
// A record holds at least a name length, the flags and the entry count.
constexpr std::int64_t kMinSetBytes = 7;

std::map<std::string, TCriteriaGroupKind, std::less<>>& GroupKinds() {
  static std::map<std::string, TCriteriaGroupKind, std::less<>> kinds = [] {
    using K = TCriteriaGroupKind;
    std::map<std::string, TCriteriaGroupKind, std::less<>> m;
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

void AddMembers(const TScreenObject& object, std::vector<const TScreenObject*>& members) {
  if (const auto* group = dynamic_cast<const TMultiplePokeObject*>(&object)) {
    for (const TScreenObject* m : group->Members())
      if (m) AddMembers(*m, members);
    return;
  }
  members.push_back(&object);
}

std::string YesNo(bool value) { return value ? "YES" : "NO "; }

void WriteRanges(TOnelineWriter& w, const TIntegerRangeList& list) {
  w.Int32(list.Count());
  for (int i = 0; i < list.Count(); ++i) {
    w.Int32(list.Items(i)->Low);
    w.Int32(list.Items(i)->High);
  }
}

void ReadRanges(TOnelineReader& r, TIntegerRangeList& list) {
  const std::int32_t n = r.Int32();
  if (!r.CheckCount(n, 8, "number ranges")) return;
  for (std::int32_t i = 0; i < n && !r.Failed(); ++i) {
    const std::int32_t low = r.Int32();
    const std::int32_t high = r.Int32();
    if (!r.Failed()) list.AddRange(low, high, true);
  }
}

}  // namespace

void RegisterCriteriaGroupKind(std::string_view className, TCriteriaGroupKind kind) {
  GroupKinds()[std::string(className)] = kind;
}

TCriteriaGroupKind CriteriaGroupKindOf(const TKyObjectClass& cls) {
  const auto& kinds = GroupKinds();
  const auto it = kinds.find(cls.ClassName());
  return it == kinds.end() ? TCriteriaGroupKind::Pass : it->second;
}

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

void TDisplayObjectConditionPS::AddLayerName(std::string_view name) {
  const std::string trimmed = TrimCopy(name);
  const auto less = [](const std::string& a, const std::string& b) { return KyCompareTextNoCase(a, b) < 0; };
  const auto at = std::lower_bound(LayerNames.begin(), LayerNames.end(), trimmed, less);
  if (at != LayerNames.end() && KyCompareTextNoCase(*at, trimmed) == 0) return;
  LayerNames.insert(at, trimmed);
}

bool TDisplayObjectConditionPS::ElementMeets(std::int32_t area, std::int32_t zone, double nominalKV) const {
  if (AreasRestricted && !Contains(AreaNumbers, area)) return false;
  if (ZonesRestricted && !Contains(ZoneNumbers, zone)) return false;
  if (KVRestricted && (nominalKV > KVRange.Max || nominalKV < KVRange.Min)) return false;
  return true;
}

bool TDisplayObjectConditionPS::NoGroupCriteria() const {
  return !(AreasRestricted && AreaNumbers.Count() > 0) && !(ZonesRestricted && ZoneNumbers.Count() > 0) &&
         !KVRestricted;
}

bool TDisplayObjectConditionPS::BusMeets(const TKyObject* bus) const {
  if (!bus || !KyCriteriaElementHooks().Location) return false;
  const std::optional<TCriteriaElementLocation> at = KyCriteriaElementHooks().Location(*bus);
  return at && ElementMeets(at->Area, at->Zone, at->NominalKV);
}

bool TDisplayObjectConditionPS::GroupTest(const TScreenObject& member) const {
  using K = TCriteriaGroupKind;
  const TCriteriaElementHooks& hooks = KyCriteriaElementHooks();
  const TKyObject* element = member.GetLinkedObject();
  const K kind = CriteriaGroupKindOf(member.Class());
  const auto anyBus = [this](const std::vector<const TKyObject*>& buses) {
    return std::any_of(buses.begin(), buses.end(), [this](const TKyObject* b) { return BusMeets(b); });
  };
  const auto numbered = [&](bool restricted, const TIntegerRangeList& list,
                            const std::function<std::optional<std::int32_t>(const TKyObject&)>& number) {
    if (!restricted || list.Count() == 0) return true;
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
  if (kind == K::Substation) return buses && !buses->empty() ? anyBus(*buses) : NoGroupCriteria();
  if (!buses) return kind == K::Branch || kind == K::ThreeWinding || kind == K::LineField ? false : NoGroupCriteria();
  return anyBus(*buses);
}

bool TDisplayObjectConditionPS::MemberMeets(const TScreenObject& m) const {
  bool r = false;
  const TDOCScreenObjectManager* entry = Managers.ManagerFor(m.Class());
  if (entry && entry->Selected) {
    r = !entry->UsesFieldTest() || PassesFieldRestriction(m, entry);
    if (r) r = GroupTest(m);
    if (r && entry->Filter()) r = m.MeetsFilter(entry->Filter(), true);
  }
  if (r && LayersRestricted) {
    const TScreenLayer* layer = m.GetLayer(0);
    r = layer && std::any_of(LayerNames.begin(), LayerNames.end(), [layer](const std::string& n) {
          return KyCompareTextNoCase(n, layer->Name) == 0;
        });
  }
  bool p = r != AllExceptCriteria;
  if (p && OnlyVisible) p = m.IsLayerVisible();
  return p;
}

bool TDisplayObjectConditionPS::MeetsDisplayObject(const TScreenObject& object) const {
  std::vector<const TScreenObject*> members;
  AddMembers(object, members);
  return std::any_of(members.begin(), members.end(), [this](const TScreenObject* m) { return MemberMeets(*m); });
}

// ---- Fields ----

bool TDisplayObjectConditionPS::GetField(std::uint16_t fieldType, std::string& text) const {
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
      return true;
    }
    default: return false;
  }
}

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

int TDisplayObjectConditionPS::EnterAuthorityLevel(std::uint16_t fieldType) const {
  return fieldType > KyFieldTypeDOCName && fieldType <= KyFieldTypeDOCUseAllLayers ? 1000 : -1;
}

void TDisplayObjectConditionPS::AfterDataChanged() {
  if (KVRestricted && KVRange.Max < KVRange.Min) {
    KVRestricted = false;
    KVRange = TMaxMin(0, 9999);
  }
}

// ---- Binary record ----

void TDisplayObjectConditionPS::SaveToStream(TOnelineWriter& w) const {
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
  w.Int32(Managers.SelectedCount());
  const TCriteriaElementHooks& hooks = KyCriteriaElementHooks();
  for (int i = 0; i < Managers.Count(); ++i) {
    const TDOCScreenObjectManager* m = Managers.Get(i);
    if (!m->Selected) continue;
    w.ShortString(m->ObjectClass->objectName());
    const bool filter = m->Filter() != nullptr;
    w.Byte(static_cast<std::uint8_t>((filter ? kEntryFilter : 0) | (m->RestrictToFields ? kEntrySpecified : kEntryAll)));
    if (filter) w.ShortString(hooks.FilterName ? hooks.FilterName(*m->Filter(), *m->ObjectClass) : std::string());
    if (m->RestrictToFields) {
      w.Int32(m->FieldList.Count());
      for (const TSGFieldTypeBusLoc& f : m->FieldList) {
        w.Int16(static_cast<std::int16_t>(f.FieldType));
        w.Int32(f.Location);
      }
    }
  }
}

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
    const std::string typeName = UpperTrim(r.ShortString());
    const std::uint8_t entryFlags = r.Byte();
    const std::string filterName = (entryFlags & kEntryFilter) ? r.ShortString() : std::string();
    TSGFieldList fields;
    if (entryFlags & kEntrySpecified) {
      const std::int32_t k = r.Int32();
      if (!r.CheckCount(k, 6, "criteria fields")) return;
      for (std::int32_t f = 0; f < k && !r.Failed(); ++f) {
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
    if ((entryFlags & kEntryFilter) && hooks.FindFilter) entry->SetFilter(hooks.FindFilter(*entry->ObjectClass, filterName));
    if (entryFlags & (kEntryAll | kEntryAllOld)) entry->RestrictToFields = false;
    if (entryFlags & kEntrySpecified) {
      entry->RestrictToFields = true;
      for (const TSGFieldTypeBusLoc& f : fields) entry->FieldList.AddField(f.FieldType, f.Location);
    }
  }
}

TShapeFileExportDescription::TShapeFileExportDescription(TKyGenericDataModel* caseModel,
                                                         const TKyClassList& displayClasses, std::string_view name)
    : TDisplayObjectConditionPS(caseModel, displayClasses, name) {
  Managers.ResetAll(true);
  Managers.SetTestByFieldKind(false);
}

// ---- Lists ----

void SaveCriteriaSetsToStream(TOnelineWriter& writer, const std::vector<const TDisplayObjectConditionPS*>& sets) {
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
    std::unique_ptr<TDisplayObjectConditionPS> scratch = make(TrimCopy(reader.ShortString()));
    scratch->LoadFromStream(reader);
  }
  if (reader.Failed()) return false;
  const std::int64_t end = reader.Stream().Position();
  reader.Stream().SetPosition(start);
  reader.Int32();
  for (std::int32_t i = 0; i < count; ++i) {
    const std::string name = TrimCopy(reader.ShortString());
    auto* same = dynamic_cast<TDisplayObjectConditionPS*>(target.FindByName(name));
    if (same) {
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

TDisplayObjectConditionList& KyShapefileExportDescriptions() {
  static TDisplayObjectConditionList list;
  return list;
}

}  // namespace ky
