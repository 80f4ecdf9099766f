/*
 * Supplies the case diagram's contour rules: which display classes can be contoured, which numeric
 * code and network element class belong to each, which settings a field starts with, and where its
 * data points lie. The class operations are lookups in the table from ClassRows, reached through
 * RowOfClass or by code. The type methods reduce the display class to a TKind, which then selects
 * default values, power-unit scaling and sampling. Multi-section lines are not in that table, so
 * acceptance, value tests and data points handle them on separate paths.
 */
#include "contour/ps/ContourTypePS.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>
#include <mutex>

#include "contour/Contour.h"
#include "foundation/CaptionLookup.h"
#include "foundation/StringClass.h"
#include "network/branches/MSLine.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "network/groups/Area.h"
#include "network/groups/InjectionGroup.h"
#include "network/groups/Substation.h"
#include "network/groups/Zone.h"
#include "network/interfaces/Interface.h"
#include "objects/KyObjectText.h"
#include "oneline/OnelineWindow.h"
#include "oneline/Polyline.h"
#include "oneline/caseview/KyFormDataModel.h"
#include "oneline/symbols/DeviceSymbols.h"
#include "oneline/symbols/LineSymbols.h"
#include "options/EnvironmentOptions.h"

namespace ky {

namespace {

// Groups display classes that share default rows. Areas, substations, zones and injection groups
// all become Group, so code that must tell them apart has to go back to the class row. Other means
// the class has no row.
enum class TKind { Bus, Branch, Interface, Group, Gen, Other };

// One contourable display class. An empty DefaultField means that no field is preset, as for
// generators; empty FilterFields means that the class offers no filter list.
struct TClassRow {
  const char* DisplayName;
  std::int32_t Code;
  std::optional<std::uint16_t> DefaultField;
  std::vector<TKyFieldAddress> FilterFields;
};

// Built on first use and kept until the program ends, so the row pointers RowOfClass hands out
// stay valid. GetContourableClasses reports the classes in this order.
const std::array<TClassRow, 8>& ClassRows() {
  static const std::array<TClassRow, 8> rows{{
      {"TBusObject", KyContourCodeBus, 3, {{5, 0}}},
      {"TACLineGenericObject", KyContourCodeBranch, 442, {{5, 0}, {5, 1}}},
      {"TInterfaceObject", KyContourCodeInterface, 191, {}},
      {"TAreaObject", KyContourCodeArea, 330, {{33, 0}}},
      {"TGenObject", KyContourCodeGen, std::nullopt, {}},
      {"TSubstationObject", KyContourCodeSubstation, 1278, {{1288, 0}}},
      {"TZoneObject", KyContourCodeZone, 330, {{36, 0}}},
      {"TInjectionGroupObject", KyContourCodeInjectionGroup, 330, {{95, 0}}},
  }};
  return rows;
}

// The display class of a row (the branch class is the generic one; the others are the case
// diagram's registered classes).
const TKyObjectClass* DisplayClass(const TClassRow& row) {
  if (row.Code == KyContourCodeBranch) return &TACLineGenericObject::StaticClass();
  // The lookup goes by name, and callers must allow for a null result when the class isn't
  // registered.
  return FindCaseOnelineClass(row.DisplayName);
}

// Maps a class code to the network record class behind the symbol, in contrast to DisplayClass,
// which yields the symbol's own class.
const TKyObjectClass* ElementOfCode(std::int32_t code) {
  switch (code) {
    case KyContourCodeBus: return &TBus::StaticClass();
    case KyContourCodeBranch: return &TTRLine::StaticClass();
    case KyContourCodeInterface: return &TInterface::StaticClass();
    case KyContourCodeArea: return &TArea::StaticClass();
    case KyContourCodeGen: return &TGen::StaticClass();
    case KyContourCodeSubstation: return &TSubstation::StaticClass();
    case KyContourCodeZone: return &TZone::StaticClass();
    case KyContourCodeInjectionGroup: return &TInjectionGroup::StaticClass();
    default: return nullptr;
  }
}

// Matches by identity, not by inheritance: a class derived from a listed one has no row. Null must
// leave early, because it would otherwise equal the null DisplayClass of an unregistered row and
// select that row.
const TClassRow* RowOfClass(const TKyObjectClass* cls) {
  if (!cls) return nullptr;
  for (const TClassRow& row : ClassRows())
    if (DisplayClass(row) == cls) return &row;
  return nullptr;
}

TKind KindOf(const TKyObjectClass* cls) {
  const TClassRow* row = RowOfClass(cls);
  if (!row) return TKind::Other;
  switch (row->Code) {
    case KyContourCodeBus: return TKind::Bus;
    case KyContourCodeBranch: return TKind::Branch;
    case KyContourCodeInterface: return TKind::Interface;
    case KyContourCodeGen: return TKind::Gen;
    // The four remaining codes, area, substation, zone and injection group, end here. A new row in
    // ClassRows would also become Group unless it gets its own case.
    default: return TKind::Group;
  }
}

// This class has no row in ClassRows, so KindOf gives Other for it.
const TKyObjectClass* MultiSectionClass() { return FindCaseOnelineClass("TMSLineObject"); }

// Unlike RowOfClass, this also takes derived classes. While the multi-section class isn't
// registered, no object counts as one.
bool IsMultiSection(const TScreenObject& object) {
  const TKyObjectClass* cls = MultiSectionClass();
  return cls && object.Class().InheritsFrom(*cls);
}

// ---- Old numeric codes ----

struct TOldCode {
  std::int32_t Code;
  std::uint16_t Field;
};

// A field may recur under several thousands: 442 is 2000 for branches and 3010 for interfaces, so
// a reverse search must compare the class as well. Bus field 436 has two codes, 1250 and 1260.
constexpr TOldCode kOldCodes[] = {
    {1000, 3},    {1010, 6},    {1020, 29},   {1030, 30},   {1040, 12},   {1050, 13},   {1060, 415},
    {1070, 10},   {1080, 11},   {1090, 270},  {1100, 271},  {1110, 404},  {1120, 403},  {1150, 316},
    {1160, 346},  {1170, 381},  {1180, 26},   {1190, 27},   {1200, 28},   {1210, 4},    {1220, 33},
    {1230, 36},   {1240, 351},  {1250, 436},  {1260, 436},  {2000, 442},  {2010, 139},  {2020, 135},
    {2030, 402},  {2050, 351},  {2060, 140},  {2070, 436},  {3000, 191},  {3010, 442},  {3020, 185},
    {3030, 275},  {3040, 402},  {3050, 351},  {3070, 436},  {4020, 67},   {4030, 418},  {4040, 419},
    {4050, 316},  {4060, 330},  {4070, 351},  {4080, 436},
};

// The thousands give the class. The tests must run from the highest threshold down: 3010 passes
// both >= 3000 and >= 2000, and has to stop at the interface.
std::int32_t ClassCodeOfOldCode(std::int32_t code) {
  if (code >= 4000) return KyContourCodeArea;
  if (code >= 3000) return KyContourCodeInterface;
  if (code >= 2000) return KyContourCodeBranch;
  if (code >= 1000) return KyContourCodeBus;
  return 0;
}

// ---- Per-field defaults ----

struct TDefaults {
  // KyContourAverage or KyContourDensity, not a TKind.
  std::uint8_t Kind;
  std::int32_t Digits;
  std::int32_t Decimals;
  float Min, Max, Step;
  // Ascending, minimum first and nominal in the middle; neighbours may be equal, as in {0, 0, 1,
  // 2, 2}.
  std::array<float, 5> Values;
  // 1 "Weather Radar. Nominal to High", 2 "... Nominal to Low", 3 fade to the minimum.
  int Extra = 0;
};

constexpr std::uint8_t A = KyContourAverage;
constexpr std::uint8_t D = KyContourDensity;
constexpr int WRHigh = 1, WRLow = 2, FadeMin = 3;

struct TDefaultRow {
  TKind Kind;
  std::vector<std::uint16_t> Fields;  // owned: a list member would outlive its array
  TDefaults Values;
};

// Searched by kind and field together, since one field can need different values per kind: 316 has
// a nominal of 0 for buses but 1000 for groups. The first match wins, so a field should stand only
// once per kind.
const std::vector<TDefaultRow>& DefaultRows() {
  static const std::vector<TDefaultRow> rows{
      {TKind::Bus, {3}, {A, 7, 3, -2, 2, 0.001F, {0.9F, 0.95F, 1, 1.05F, 1.1F}}},
      {TKind::Bus, {4}, {A, 7, 1, -2000, 2000, 10, {124.2F, 131.1F, 138, 144.9F, 151.8F}}},
      {TKind::Bus, {6}, {A, 7, 2, -180, 180, 1, {-180, -90, 0, 90, 180}}},
      {TKind::Bus, {10, 11}, {A, 7, 5, -100, 100, 1, {-20, -10, 0, 10, 20}}},
      {TKind::Bus, {12, 13, 14, 15, 18, 415, 1771}, {D, 7, 3, 0, 2, 0.1F, {0, 0, 1, 2, 2}, FadeMin}},
      {TKind::Bus, {26, 27}, {D, 7, 3, -500, 500, 10, {-500, -250, 0, 250, 500}, FadeMin}},
      {TKind::Bus, {28}, {D, 7, 3, 0, 500, 10, {0, 5, 100, 250, 500}, FadeMin}},
      {TKind::Bus, {29}, {A, 7, 3, -99999, 99999, 0.1F, {10, 12, 20, 28, 30}}},
      {TKind::Bus, {30}, {A, 7, 3, -99999, 99999, 0.1F, {-5, -4, 0, 4, 5}}},
      {TKind::Bus, {33}, {A, 7, 1, -10000, 10000, 1, {0, 150, 300, 450, 600}}},
      {TKind::Bus, {36}, {A, 7, 0, -10000, 10000, 1, {0, 150, 300, 450, 600}}},
      {TKind::Bus, {270, 271}, {A, 7, 5, -1, 1, 0.01F, {-0.2F, -0.1F, 0, 0.1F, 0.2F}}},
      {TKind::Bus, {316}, {A, 7, 1, 0, 10000, 1, {-2, -1, 0, 200, 10000}, WRHigh}},
      {TKind::Bus, {403}, {A, 7, 3, -2, 2, 0.001F, {0.8F, 0.9F, 1, 1.1F, 1.2F}, WRHigh}},
      {TKind::Bus, {404}, {A, 7, 3, -2, 2, 0.001F, {0.8F, 0.9F, 1, 1.1F, 1.2F}, WRLow}},
      {TKind::Bus, {1769, 1770}, {D, 7, 3, -2, 2, 0.1F, {-2, -2, 0, 2, 2}, FadeMin}},
      {TKind::Branch, {135}, {A, 7, 1, -10000, 10000, 1, {0, 20, 50, 80, 100}, WRHigh}},
      {TKind::Branch, {139, 442}, {A, 7, 2, -200, 200, 1, {0, 20, 50, 80, 100}, WRHigh}},
      {TKind::Branch, {402}, {A, 7, 2, -200, 200, 1, {0, 20, 50, 100, 120}, WRHigh}},
      {TKind::Branch, {140}, {A, 10, 5, -999999, 999999, 1, {0, 20, 50, 80, 100}}},
      {TKind::Interface, {185, 191}, {A, 7, 2, -200, 200, 1, {0, 20, 50, 80, 100}, WRHigh}},
      {TKind::Interface, {442}, {A, 7, 2, 0, 200, 1, {0, 20, 50, 80, 100}, WRHigh}},
      {TKind::Interface, {275}, {A, 7, 1, -10000, 10000, 1, {0, 20, 50, 80, 100}, WRHigh}},
      {TKind::Interface, {402}, {A, 7, 2, -200, 200, 1, {0, 20, 50, 100, 120}, WRHigh}},
      {TKind::Group, {40, 41, 42, 43, 1774}, {D, 7, 3, 0, 2, 0.1F, {0, 0, 1, 2, 2}, FadeMin}},
      {TKind::Group, {1772, 1773}, {D, 7, 3, -2, 2, 0.1F, {-2, -2, 0, 2, 2}, FadeMin}},
      {TKind::Group, {1278, 1279, 1280}, {A, 7, 3, -2, 2, 0.001F, {0.9F, 0.95F, 1, 1.05F, 1.1F}}},
      {TKind::Group, {1281, 1282, 1283}, {A, 7, 2, -180, 180, 1, {-180, -90, 0, 90, 180}}},
      {TKind::Group, {1284, 1285, 1286}, {A, 7, 3, -3, 3, 0.1F, {-3, -1.5F, 0, 1.5F, 3}}},
      {TKind::Group, {1289, 1290, 1291, 1292, 1293, 1294}, {A, 7, 5, -1, 1, 0.01F, {-0.2F, -0.1F, 0, 0.1F, 0.2F}}},
      {TKind::Group, {67}, {A, 7, 2, -100, 1000, 0.01F, {-1, -0.5F, 0, 20, 100}}},
      {TKind::Group, {316}, {A, 7, 1, 0, 100000, 1, {0, 500, 1000, 5000, 10000}}},
      {TKind::Group, {330}, {A, 7, 3, -200, 200, 1, {-20, -5, 0, 5, 20}}},
      {TKind::Group, {418, 419}, {D, 7, 1, -100, 10000, 1, {0, 50, 100, 500, 1000}, FadeMin}},
  };
  return rows;
}

// Used for fields 351 and 436 whatever the kind, as long as the kind has defaults at all.
constexpr TDefaults kCustomDefaults{A, 10, 5, -999999, 999999, 1, {0, 20, 50, 80, 100}};

const TDefaults* DefaultsOf(TKind kind, std::uint16_t field) {
  // This must precede the test for 351 and 436, so that generators and unlisted classes get no
  // defaults even for those fields.
  if (kind == TKind::Gen || kind == TKind::Other) return nullptr;
  if (field == 351 || field == 436) return &kCustomDefaults;
  for (const TDefaultRow& row : DefaultRows())
    if (row.Kind == kind && std::find(row.Fields.begin(), row.Fields.end(), field) != row.Fields.end())
      return &row.Values;
  return nullptr;
}

// Tells whether a field's limits and values must follow a change of the power unit. A field listed
// here for one kind isn't scaled for another: 135 counts for branches only.
bool InPowerUnits(TKind kind, const TKyObjectClass* cls, std::uint16_t field) {
  switch (kind) {
    case TKind::Bus: {
      static constexpr std::uint16_t fields[] = {12, 13, 14, 15, 26, 27, 28, 415};
      return std::find(std::begin(fields), std::end(fields), field) != std::end(fields);
    }
    case TKind::Branch: return field == 135;
    case TKind::Interface: return field == 275;
    case TKind::Group: {
      // Group covers four classes, so the row is looked up again. Field 418 is scaled for an area
      // or substation, but left alone for a zone or injection group.
      const TClassRow* row = RowOfClass(cls);
      const bool areaOrSubstation = row && (row->Code == KyContourCodeArea || row->Code == KyContourCodeSubstation);
      return areaOrSubstation && (field == 418 || field == 419);
    }
    default: return false;
  }
}

// The record type "Contour".
class TPSContourRecordClass : public TKyObjectClass {
 public:
  // The base class needs a finished spec before this constructor's body runs, so a lambda fills it
  // in within the initializer.
  TPSContourRecordClass()
      : TKyObjectClass([] {
          TKyObjectClassSpec spec;
          spec.ClassName = "TPSContourTypeInfo";
          spec.Parent = &TContourTypeInfo::BaseRecordClass();
          return spec;
        }()) {}
  std::string objectName() const override { return "Contour"; }
  std::u16string objectNamePretty() const override {
    const std::u16string caption = GetDisplayObjectNameCaption("Contour");
    // The built-in word stands in when the caption lookup yields nothing; the path below does the
    // same with "Other".
    return caption.empty() ? u"Contour" : caption;
  }
  std::u16string objectPathPretty() const override {
    const std::u16string caption = GetDisplayObjectPathCaption("Contour");
    return caption.empty() ? u"Other" : caption;
  }
};

}  // namespace

// ---------------------------------------------------------------------------------------
// Class operations

const TKyObjectClass& TPSContourTypeClass::RecordClass() const {
  static const TPSContourRecordClass cls;
  return cls;
}

// The caller owns the new type, which is returned already reset to its defaults.
std::unique_ptr<TContourTypeInfo> TPSContourTypeClass::MakeType(const TKyObjectClass* objectClass, int location,
                                                                std::uint16_t fieldType) const {
  auto type = std::make_unique<TPSContourTypeInfo>(*this, objectClass, location, fieldType);
  type->ResetToDefaults();
  return type;
}

// Splits an old code in two steps: its thousands give the class, the table gives the field. 2030
// becomes the branch class with field 402. A code in a known range but not in the table, such as
// 1130, still gives the bus class, with field 0.
void TPSContourTypeClass::CodeToClassAndField(std::int32_t code, const TKyObjectClass*& objectClass,
                                              std::uint16_t& fieldType) const {
  objectClass = CodeToClass(ClassCodeOfOldCode(code));
  fieldType = 0;
  if (!objectClass) return;
  for (const TOldCode& old : kOldCodes)
    if (old.Code == code) {
      fieldType = old.Field;
      return;
    }
}

// The reverse of CodeToClassAndField; -1 means that no old code exists for the pair. Interface
// field 402 gives 3040, while the same field on a branch gives 2030.
std::int32_t TPSContourTypeClass::ClassAndFieldToCode(const TKyObjectClass* objectClass, std::uint16_t fieldType) const {
  const TClassRow* row = RowOfClass(objectClass);
  // Old codes cover only buses, branches, interfaces and areas. The comparison with
  // KyContourCodeArea relies on the numeric order of the class codes, so renumbering them would
  // change which classes pass. Field 0 stands for an unknown field.
  if (!row || row->Code == KyContourCodeGen || row->Code > KyContourCodeArea || fieldType == 0) return -1;
  // 1260 is read but never produced: bus field 436 gives 1250, so a setup read with 1260 is
  // written back as 1250.
  for (const TOldCode& old : kOldCodes)
    if (old.Code != 1260 && old.Field == fieldType && ClassCodeOfOldCode(old.Code) == row->Code)
      return old.Code;
  return -1;
}

// Null when the class has no row, which includes the multi-section line class.
const TKyObjectClass* TPSContourTypeClass::GetElementClass(const TKyObjectClass* objectClass) const {
  const TClassRow* row = RowOfClass(objectClass);
  return row ? ElementOfCode(row->Code) : nullptr;
}

// Takes a class code, not an old four-digit code; those go through ClassCodeOfOldCode first.
const TKyObjectClass* TPSContourTypeClass::CodeToClass(std::int32_t code) const {
  for (const TClassRow& row : ClassRows())
    if (row.Code == code) return DisplayClass(row);
  return nullptr;
}

std::int32_t TPSContourTypeClass::ClassToCode(const TKyObjectClass* objectClass) const {
  const TClassRow* row = RowOfClass(objectClass);
  return row ? row->Code : KyContourCodeOtherClass;
}

std::vector<const TKyObjectClass*> TPSContourTypeClass::GetContourableClasses() const {
  std::vector<const TKyObjectClass*> classes;
  // Rows whose display class isn't registered are left out, so the list holds no nulls and may be
  // shorter than the table.
  for (const TClassRow& row : ClassRows())
    if (const TKyObjectClass* cls = DisplayClass(row)) classes.push_back(cls);
  return classes;
}

// The field must agree with the bus row's DefaultField in ClassRows, which is also 3.
void TPSContourTypeClass::GetDefaultTypeKey(const TKyObjectClass*& objectClass, std::uint16_t& fieldType,
                                            int& location) const {
  objectClass = CodeToClass(KyContourCodeBus);
  fieldType = 3;
  location = 0;
}

// An empty result has two causes the caller can't tell apart: the class has no row, or it is a
// generator, whose row names no default.
std::optional<std::uint16_t> TPSContourTypeClass::DefaultFieldType(const TKyObjectClass* objectClass) const {
  const TClassRow* row = RowOfClass(objectClass);
  return row ? row->DefaultField : std::nullopt;
}

// These three names all mean the generic branch class. They are compared in capitals because the
// text is converted first; any other text is left to the base class.
const TKyObjectClass* TPSContourTypeClass::ClassOfObjectTypeText(std::string_view text) const {
  const std::string upper = UpperTrim(text);
  if (upper == "LINE" || upper == "ACLINEGENERICOBJECT" || upper == "DISPLAYBRANCH")
    return CodeToClass(KyContourCodeBranch);
  return TContourTypeClass::ClassOfObjectTypeText(text);
}

const TPSContourTypeClass& PSContourTypeClass() {
  static const TPSContourTypeClass cls;
  return cls;
}

// May be called repeatedly; only the first call installs the class. The pointer passed on refers
// to a static object, so it doesn't dangle.
void RegisterPSContourTypes() {
  static std::once_flag once;
  std::call_once(once, [] { SetCaseContourTypeClass(&PSContourTypeClass()); });
}

// ---------------------------------------------------------------------------------------
// Types

void TPSContourTypeInfo::SetTypeDefaults() {
  const TDefaults* d = DefaultsOf(KindOf(ObjectClass()), FieldType());
  // Without a default row the members keep what they had, so generators and unlisted fields stay
  // with their earlier settings.
  if (!d) return;
  KindOfValue = d->Kind;
  EditDigits = d->Digits;
  DecimalPlaces = d->Decimals;
  EditMin = d->Min;
  EditMax = d->Max;
  EditIncrement = d->Step;
  Values = d->Values;
  // Only these two variants name a colour map; for other rows the map and the fade percentage stay
  // unchanged.
  if (d->Extra == WRHigh || d->Extra == WRLow) {
    ColorMapName = d->Extra == WRHigh ? "Weather Radar. Nominal to High" : "Weather Radar. Nominal to Low";
    BeginFadePercent = 30;
  }
  // Index 0 is the first of the five Values, the minimum.
  if (d->Extra == FadeMin) FadeToValue = 0;
}

// Empty for generators and interfaces, whose rows list no filter fields. A branch gets field 5
// twice, at locations 0 and 1, one for each end.
std::optional<TSGFieldList> TPSContourTypeInfo::NewFilterFieldList() const {
  const TClassRow* row = RowOfClass(ObjectClass());
  if (!row || row->FilterFields.empty()) return std::nullopt;
  TSGFieldList list;
  for (const TKyFieldAddress& f : row->FilterFields) list.AddField(f.FieldType, f.Location);
  return list;
}

bool TPSContourTypeInfo::SamplesAlongLine() const {
  const TKind kind = KindOf(ObjectClass());
  // The multi-section class needs its own test because KindOf reports it as Other.
  return kind == TKind::Branch || kind == TKind::Interface || (ObjectClass() && ObjectClass() == MultiSectionClass());
}

// Null for a symbol that isn't a line; AddDataPoints checks for this before it asks the body for
// points.
const TLine* TPSContourTypeInfo::GetLineGraphic(const TScreenObject& displayObject) const {
  const auto* line = dynamic_cast<const TMultiLineGenericObject*>(&displayObject);
  return line ? line->GetLineBody() : nullptr;
}

void TPSContourTypeInfo::GetPosition(const TScreenObject& displayObject, double& x, double& y) const {
  x = y = 0;
  // Generators are placed by the centre of their circle rather than by the centre points of the
  // whole symbol.
  if (const auto* gen = dynamic_cast<const TGenGenericObject*>(&displayObject)) {
    gen->GetCircleCenter(x, y);
    return;
  }
  if (dynamic_cast<const TMultiLineGenericObject*>(&displayObject)) return;  // sampled along the line
  displayObject.GetCenterPoints(x, y);
}

// A multi-section line serves two kinds of contour: its sections supply branch values and its
// dummy buses supply bus values. It is therefore accepted for both, although its own class matches
// neither.
bool TPSContourTypeInfo::AcceptsDisplayObject(const TScreenObject& displayObject) const {
  if (IsMultiSection(displayObject)) {
    const TKind kind = KindOf(ObjectClass());
    return kind == TKind::Branch || kind == TKind::Bus;
  }
  return TContourTypeInfo::AcceptsDisplayObject(displayObject);
}

// For a multi-section line one usable section, or one usable dummy bus in a bus contour, is
// enough, and the search stops there. Sections and buses are numbered from 1.
bool TPSContourTypeInfo::HasUsableValue(const TScreenObject& displayObject, const TColorMap& colorMap) const {
  if (!IsMultiSection(displayObject)) return TContourTypeInfo::HasUsableValue(displayObject, colorMap);
  const auto* line = dynamic_cast<const TMSLine*>(displayObject.GetLinkedObject());
  // Covers both a symbol with no linked record and one linked to another kind of record.
  if (!line) return false;
  const TKind kind = KindOf(ObjectClass());
  float value = 0;
  if (kind == TKind::Branch) {
    for (int i = 1; i <= line->GetSectionCount(); ++i)
      if (GetElementValue(line->GetSection(i), colorMap, value)) return true;
  } else if (kind == TKind::Bus) {
    for (int i = 1; i <= line->GetDummyBusCount(); ++i)
      if (GetElementValue(line->GetBus(i), colorMap, value)) return true;
  }
  return false;
}

// Appends to three parallel lists: entry i of elements, ys and xs describes the same point, so
// they must grow together. Multi-section lines get their points here; other symbols go to the base
// class.
void TPSContourTypeInfo::AddDataPoints(const TScreenObject& displayObject, std::vector<const TKyObject*>& elements,
                                       std::vector<double>& ys, std::vector<double>& xs, const TColorMap& colorMap,
                                       const TNWin& window, double margin) const {
  if (!IsMultiSection(displayObject)) {
    TContourTypeInfo::AddDataPoints(displayObject, elements, ys, xs, colorMap, window, margin);
    return;
  }
  const auto* symbol = dynamic_cast<const TMSLineGenericObject*>(&displayObject);
  const auto* line = dynamic_cast<const TMSLine*>(displayObject.GetLinkedObject());
  const TLine* body = GetLineGraphic(displayObject);
  // The value test applies to the line as a whole: once one section or bus has a usable value,
  // points are added for all of them.
  if (!symbol || !line || !body || !HasUsableValue(displayObject, colorMap)) return;
  std::vector<double> fractions;
  symbol->GetSectionFractions(fractions);
  // The view is widened by the margin on each side, so points just outside it are kept.
  const double xMin = window.XMin() - margin, xMax = window.XMax() + margin;
  const double yMin = window.GetViewYMin() - margin, yMax = window.YMax() + margin;
  const auto take = [&](double fraction, const TKyObject* element) {
    double x = 0, y = 0, dx = 0, dy = 0;
    body->GetPointAtFraction(fraction, x, y, dx, dy);
    // Points exactly on the widened border are dropped, and so are those beyond it. Leaving before
    // the three pushes keeps the lists equally long.
    if (!(xMin < x && x < xMax && yMin < y && y < yMax)) return;
    xs.push_back(x);
    ys.push_back(y);
    elements.push_back(element);
  };
  // Gives the end of section i as a fraction of the line's length. Numbers past the list yield
  // 1.0, the end of the line: with {0.25, 0.6} and three sections, the third runs from 0.6 to 1.0.
  const auto fractionAt = [&](int i) {
    return i >= 1 && static_cast<std::size_t>(i) <= fractions.size() ? fractions[static_cast<std::size_t>(i - 1)] : 1.0;
  };
  if (KindOf(ObjectClass()) == TKind::Branch) {
    const int n = DataPointsPerLine;
    for (int i = 1; i <= line->GetSectionCount(); ++i) {
      const double f0 = i == 1 ? 0.0 : fractionAt(i - 1);
      const double f1 = fractionAt(i);
      // Dividing by n + 1 keeps the points off the section's ends, so neighbouring sections don't
      // share one. From 0.2 to 0.6 with n = 3 they fall at 0.3, 0.4 and 0.5.
      for (int k = 1; k <= n; ++k) take(f0 + (f1 - f0) * k / (n + 1), line->GetSection(i));
    }
  } else {
    // Dummy bus i lies where section i ends, and gives one point whatever DataPointsPerLine says.
    for (int i = 1; i <= line->GetDummyBusCount(); ++i) take(fractionAt(i), line->GetBus(i));
  }
}

// Converts the limits, step and five values from the unit they were last expressed in to the
// current one. If the factor goes from 1 to 1000, a limit of 500 becomes 500000 and 7 digits
// become 10.
void TPSContourTypeInfo::AdjustForPowerUnits() {
  const double m = PowerUnitMultiplier();
  // An unchanged unit needs no work, and a zero factor would make the division below meaningless.
  if (m == PowerUnitFactor || PowerUnitFactor == 0) return;
  // Leaves before PowerUnitFactor is updated, so for fields not in power units the stored factor
  // stays as it was.
  if (!InPowerUnits(KindOf(ObjectClass()), ObjectClass(), FieldType())) return;
  const double ratio = m / PowerUnitFactor;
  const int sign = m > PowerUnitFactor ? 1 : -1;
  // Stored only after ratio and sign have been taken from the old factor. Once it is stored, a
  // repeated call returns early and doesn't scale the values twice.
  PowerUnitFactor = m;
  // Three digits match a unit step of 1000; the count grows or shrinks with the direction of the
  // change, not with its size.
  EditDigits += 3 * sign;
  const auto scale = [ratio](float& v) { v = static_cast<float>(v * ratio); };
  scale(EditMin);
  scale(EditMax);
  scale(EditIncrement);
  for (float& v : Values) scale(v);
}

}  // namespace ky
