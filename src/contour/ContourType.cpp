/*
 * Holds the settings of a contour type and turns diagram objects into samples for it. One table of
 * field definitions, built on first use, lets generic code read and write the settings by field
 * code, while the type class resolves the object and variable names of a record into a class,
 * field and location. For sampling, AddDataPoints first asks whether the linked element gives a
 * usable number, which GetElementValue decides from the filter, the field and the ignore flags. It
 * then adds the positions that lie inside the widened window. The text getters and setters share
 * the first-letter rules and thresholds that Toggle relies on.
 */
#include "contour/ContourType.h"

#include <algorithm>
#include <cmath>

#include "foundation/CaptionPlaceholders.h"
#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"
#include "grids/filters/Filter.h"
#include "grids/filters/FilterList.h"
#include "objects/ColorMapLookup.h"
#include "objects/FieldTypeTable.h"
#include "objects/KyObjectText.h"
#include "oneline/OnelineWindow.h"
#include "oneline/Polyline.h"
#include "oneline/ScreenObject.h"

namespace ky {

namespace {

using T = TContourTypeInfo;

// The cast is unchecked: these helpers serve only the field rows of this class, whose objects are
// TContourTypeInfo.
const T& Of(const TKyObject& o) { return static_cast<const T&>(o); }
T& Of(TKyObject& o) { return static_cast<T&>(o); }

// Changes only a to z, so the bytes of accented UTF-8 letters stay intact and the locale has no
// influence.
std::string UpperTrimAscii(std::string_view text) {
  std::string s = TrimCopy(text);
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

// Adapts typed getters and setters to the generic object interface. The location is passed
// through, so one row can serve several flags; highest is the last location it accepts.
template <class Get, class Set>
TKyFieldDef BoolRow(std::uint16_t fieldType, Get get, Set set, int highest = 0) {
  TKyFieldDef d;
  d.FieldType = fieldType;
  d.ValueType = TKyFieldValueType::Boolean;
  d.HighestLocation = highest;
  d.GetBoolean = [get](const TKyObject& o, int l) { return get(Of(o), l); };
  d.SetBoolean = [set](TKyObject& o, int l, bool v) { set(Of(o), l, v); };
  return d;
}

// Suits a flag with a single location: the pointer to member is captured and the location ignored.
TKyFieldDef FlagRow(std::uint16_t fieldType, bool T::*member) {
  return BoolRow(
      fieldType, [member](const T& t, int) { return t.*member; }, [member](T& t, int, bool v) { t.*member = v; });
}

// Values travel as double; a setter that stores a float narrows it itself.
template <class Get, class Set>
TKyFieldDef RealRow(std::uint16_t fieldType, Get get, Set set, int highest = 0) {
  TKyFieldDef d;
  d.FieldType = fieldType;
  d.ValueType = TKyFieldValueType::Real;
  d.HighestLocation = highest;
  d.GetReal = [get](const TKyObject& o, int l) { return static_cast<double>(get(Of(o), l)); };
  d.SetReal = [set](TKyObject& o, int l, double v) { set(Of(o), l, v); };
  return d;
}

TKyFieldDef SingleRow(std::uint16_t fieldType, float T::*member) {
  return RealRow(
      fieldType, [member](const T& t, int) { return t.*member; },
      [member](T& t, int, double v) { t.*member = static_cast<float>(v); });
}

// Setters receive the full 64-bit value, so each one decides how to bring it into its member's
// range.
template <class Get, class Set>
TKyFieldDef IntRow(std::uint16_t fieldType, Get get, Set set) {
  TKyFieldDef d;
  d.FieldType = fieldType;
  d.ValueType = TKyFieldValueType::Integer;
  d.GetInteger = [get](const TKyObject& o, int) { return static_cast<std::int64_t>(get(Of(o))); };
  d.SetInteger = [set](TKyObject& o, int, std::int64_t v) { set(Of(o), v); };
  return d;
}

template <class Get, class Set>
TKyFieldDef TextRow(std::uint16_t fieldType, Get get, Set set, int level = KyAuthorityEditable) {
  TKyFieldDef d;
  d.FieldType = fieldType;
  d.ValueType = TKyFieldValueType::Text;
  d.AuthorityLevel = level;
  d.GetText = [get](const TKyObject& o, int) { return get(Of(o)); };
  // A row at the never level gets no SetText at all, so the empty setter handed in for such rows
  // is dropped.
  if (level != KyAuthorityNever) d.SetText = [set](TKyObject& o, int, const std::string& v) { set(Of(o), v); };
  return d;
}

// The class whose fields and filters apply, which the type class derives from the object class;
// the two may differ.
const TKyObjectClass* ElementClassOf(const T& t) { return t.TypeClass().GetElementClass(t.ObjectClass()); }

std::vector<TKyFieldDef> TypeFields() {
  std::vector<TKyFieldDef> f;
  const auto none = [](T&, const std::string&) {};
  f.push_back(TextRow(
      KyFieldContourObjectType, [](const T& t) { return t.ObjectClass() ? t.ObjectClass()->objectName() : std::string(); },
      none, KyAuthorityNever));
  f.push_back(IntRow(
      KyFieldContourColor, [](const T& t) { return t.NoDataColor; },
      [](T& t, std::int64_t v) {
        // A number that does not fit is ignored and the old colour stays.
        if (v >= INT32_MIN && v <= INT32_MAX) t.NoDataColor = static_cast<std::int32_t>(v);
      }));
  f.push_back(TextRow(
      KyFieldContourVariableName, [](const T& t) { return KyObjectFieldVariableName(t.FieldType(), t.Location()); },
      none, KyAuthorityNever));
  f.push_back(TextRow(
      KyFieldContourFilterName,
      [](const T& t) { return t.Filter ? t.Filter->GetNameForClass(ElementClassOf(t)) : std::string(); },
      [](T& t, const std::string& v) {
        // Filters are looked up under the element class, so without an object class the filter is
        // cleared whatever the name.
        const TKyObjectClass* element = t.ObjectClass() ? ElementClassOf(t) : nullptr;
        t.Filter = element ? KyFilterList().FindByName(element, v) : nullptr;
      }));
  // Unlike the colour, an oversized number is clamped to the 32-bit limits instead of ignored.
  f.push_back(IntRow(
      KyFieldContourDecimalPlaces, [](const T& t) { return t.DecimalPlaces; },
      [](T& t, std::int64_t v) { t.DecimalPlaces = static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX)); }));
  f.push_back(TextRow(
      KyFieldTypeColorMapName, [](const T& t) { return t.ColorMapName; },
      [](T& t, const std::string& v) {
        // A blank name is ignored, so text input cannot leave the type without a map name. Other
        // names are stored as given, with any outer blanks.
        if (!TrimCopy(v).empty()) t.ColorMapName = v;
      }));
  f.push_back(RealRow(
      KyFieldTypeColorMapBrightness, [](const T& t, int) { return t.Brightness; },
      [](T& t, int, double v) {
        // Values outside -1 to 1 are ignored; NaN fails both comparisons and is ignored too.
        if (v >= -1 && v <= 1) t.Brightness = static_cast<float>(v);
      }));
  f.push_back(FlagRow(KyFieldTypeColorMapReverseColors, &T::ReverseColors));
  f.push_back(FlagRow(KyFieldContourOnlyVisible, &T::OnlyVisible));
  TKyFieldDef perLine = IntRow(
      KyFieldContourDataPointsPerLine, [](const T& t) { return t.DataPointsPerLine; },
      [](T& t, std::int64_t v) { t.DataPointsPerLine = static_cast<std::uint8_t>(v & 0xFF); });
  perLine.Restricted = true;  // answered but not offered
  f.push_back(std::move(perLine));
  f.push_back(FlagRow(KyFieldContourDrawColorKey, &T::DrawColorKey));
  f.push_back(TextRow(
      KyFieldContourColorKeyTitle, [](const T& t) { return t.ColorKeyTitle; },
      [](T& t, const std::string& v) { t.ColorKeyTitle = v; }));
  f.push_back(TextRow(
      KyFieldContourColorKeyLabel, [](const T& t) { return t.ColorKeyLabel; },
      [](T& t, const std::string& v) { t.ColorKeyLabel = v; }));
  f.push_back(SingleRow(KyFieldContourColorKeyScalar, &T::ColorKeyScalar));
  f.push_back(FlagRow(KyFieldContourEqualSpacing, &T::EqualSpacingForDiscrete));
  f.push_back(FlagRow(KyFieldContourUpdateContinuously, &T::UpdateContinuously));
  f.push_back(BoolRow(
      KyFieldContourIgnoreValues,
      [](const T& t, int l) { return l == 0 ? t.IgnoreBelow : l == 1 ? t.IgnoreAbove : t.IgnoreZero; },
      [](T& t, int l, bool v) { (l == 0 ? t.IgnoreBelow : l == 1 ? t.IgnoreAbove : t.IgnoreZero) = v; }, 2));
  f.push_back(FlagRow(KyFieldContourUseAbsValue, &T::UseAbsValue));
  // The location is the level number and indexes the array directly, so it must be 0 to 4, the
  // range the row declares.
  f.push_back(RealRow(
      KyFieldContourValue, [](const T& t, int l) { return t.Values[static_cast<std::size_t>(l)]; },
      [](T& t, int l, double v) { t.Values[static_cast<std::size_t>(l)] = static_cast<float>(v); }, 4));
  f.push_back(TextRow(
      KyFieldContourValueInterpretation, [](const T& t) { return t.ValueInterpretationText(); },
      [](T& t, const std::string& v) {
        // The first character alone decides, in either case, so both "Fixed" and "Fixed values"
        // work. An empty text or another letter leaves the setting unchanged; a leading blank
        // counts as another letter.
        switch (v.empty() ? ' ' : v[0]) {
          case 'D': case 'd': t.ValueInterpretation = KyContourDynamic; break;
          case 'F': case 'f': t.ValueInterpretation = KyContourFixed; break;
          case 'P': case 'p': t.ValueInterpretation = KyContourPercentiles; break;
          case 'S': case 's': t.ValueInterpretation = KyContourStandardDeviations; break;
          default: break;
        }
      }));
  f.push_back(TextRow(
      KyFieldContourKindOfValue, [](const T& t) { return t.KindOfValueText(); },
      [](T& t, const std::string& v) {
        // Same first-letter rule, with A, C and D. The D here means density, whereas in the row
        // above it means dynamic.
        switch (v.empty() ? ' ' : v[0]) {
          case 'A': case 'a': t.KindOfValue = KyContourAverage; break;
          case 'C': case 'c': t.KindOfValue = KyContourClosest; break;
          case 'D': case 'd': t.KindOfValue = KyContourDensity; break;
          default: break;
        }
      }));
  f.push_back(FlagRow(KyFieldContourUseFadeToValue, &T::UseFadeToValue));
  f.push_back(TextRow(
      KyFieldContourFadeToValue, [](const T& t) { return t.FadeToValueText(); },
      [](T& t, const std::string& v) { t.SetFadeToValueText(v); }));
  f.push_back(SingleRow(KyFieldContourBeginFadePercent, &T::BeginFadePercent));
  f.push_back(IntRow(
      KyFieldContourResolution, [](const T& t) { return t.Resolution; },
      [](T& t, std::int64_t v) {
        // Both limits are accepted; a value outside them is ignored, not clamped.
        if (v >= 100 && v <= 2000) t.Resolution = static_cast<std::int32_t>(v);
      }));
  f.push_back(IntRow(
      KyFieldContourInfluenceRegion, [](const T& t) { return t.InfluenceRegion; },
      [](T& t, std::int64_t v) {
        // The upper limit of 76 also keeps the value within its one-byte member.
        if (v >= 1 && v <= 76) t.InfluenceRegion = static_cast<std::uint8_t>(v);
      }));
  f.push_back(FlagRow(KyFieldContourUseDynamicInfluence, &T::UseDynamicInfluenceRegion));
  f.push_back(IntRow(
      KyFieldContourDynamicInfluencePoints, [](const T& t) { return t.DynamicInfluenceRegionPoints; },
      [](T& t, std::int64_t v) {
        t.DynamicInfluenceRegionPoints = static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
      }));
  return f;
}

// The position in this array is the interpretation code, so the order must follow the codes.
constexpr std::array<const char*, 4> kInterpretationNames{"Fixed values", "Dynamic values", "Standard deviations",
                                                          "Percentiles"};

}  // namespace

// ---------------------------------------------------------------------------------------
// Value interpretations

void TContourValueInterpretationUtility::FillNames(std::vector<std::string>& names) {
  names.assign(kInterpretationNames.begin(), kInterpretationNames.end());
}

std::string TContourValueInterpretationUtility::NameOf(int value) {
  return value >= 0 && value < 4 ? kInterpretationNames[static_cast<std::size_t>(value)] : std::string();
}

int TContourValueInterpretationUtility::IndexOfName(int value, const std::vector<std::string>& names) {
  // Searches the caller's list by name rather than by code, so the list may be sorted or
  // shortened; -1 means the name is not in it.
  const auto it = std::find(names.begin(), names.end(), NameOf(value));
  return it == names.end() ? -1 : static_cast<int>(it - names.begin());
}

// The whole name must match, apart from case and outer blanks: " dynamic VALUES" gives the dynamic
// code, while "Dynamic" alone matches nothing and falls back to fixed.
int TContourValueInterpretationUtility::ValueFromName(std::string_view text) {
  const std::string wanted = UpperTrimAscii(text);
  for (int v = 0; v < 4; ++v)
    if (UpperTrimAscii(kInterpretationNames[static_cast<std::size_t>(v)]) == wanted) return v;
  return KyContourFixed;
}

std::string TContourValueInterpretationUtility::UnitText(int value, const std::string& text) {
  // Levels given as deviations or percentiles are no longer in the field's unit, so the unit
  // passed in is replaced.
  if (value == KyContourStandardDeviations) return "stdev";
  if (value == KyContourPercentiles) return "pct";
  return text;
}

// ---------------------------------------------------------------------------------------
// Class operations

std::unique_ptr<TContourTypeInfo> TContourTypeClass::MakeTypeForClass(const TKyObjectClass* objectClass) const {
  // A class without a default field gets field type 0.
  return MakeType(objectClass, 0, DefaultFieldType(objectClass).value_or(0));
}

std::unique_ptr<TContourTypeInfo> TContourTypeClass::MakeTypeFromCaption(const TKyObjectClass* objectClass,
                                                                         std::u16string_view caption) const {
  // Stays at field 0, location 0 when the object class has no element class to search.
  TKyFieldAddress field{0, 0};
  if (const TKyObjectClass* element = GetElementClass(objectClass))
    field = KyFieldTypeFromCaption(*element, caption, nullptr);
  return MakeType(objectClass, field.Location, field.FieldType);
}

void TContourTypeClass::CodeToClassAndField(std::int32_t /*code*/, const TKyObjectClass*& objectClass,
                                            std::uint16_t& fieldType) const {
  // No code leads to a class here, which matches ClassAndFieldToCode answering -1 for every pair.
  objectClass = nullptr;
  fieldType = 0;
}

const TKyObjectClass* TContourTypeClass::ClassOfObjectTypeText(std::string_view text) const {
  const std::string wanted = UpperTrimAscii(text);
  // Accepts either the object name or the class name; when several classes match, the first in the
  // list wins.
  for (const TKyObjectClass* cls : GetContourableClasses())
    if (UpperTrimAscii(cls->objectName()) == wanted || UpperTrimAscii(cls->ClassName()) == wanted) return cls;
  return nullptr;
}

bool TContourTypeClass::ParseRecordKey(std::string_view objectType, std::string_view variableName,
                                       const TKyObjectClass*& objectClass, std::uint16_t& fieldType,
                                       int& location) const {
  objectClass = ClassOfObjectTypeText(objectType);
  const TKyObjectClass* element = objectClass ? GetElementClass(objectClass) : nullptr;
  // On failure objectClass may already be set, while fieldType and location are still untouched.
  // Callers should use the outputs only after true.
  if (!element) return false;
  const TKyParsedFieldVariable parsed = TKyObject::VariableNameToFieldType(*element, TrimCopy(variableName));
  // Field type 0 stands for no field, so a name that parses to it is refused as well.
  if (!parsed.Ok || parsed.FieldType == 0) return false;
  fieldType = parsed.FieldType;
  location = parsed.Location;
  return true;
}

std::int32_t TContourTypeClass::ClassAndFieldToCode(const TKyObjectClass* /*objectClass*/,
                                                    std::uint16_t /*fieldType*/) const {
  return -1;
}

// ---------------------------------------------------------------------------------------
// Type

const TKyObjectClass& TContourTypeInfo::BaseRecordClass() {
  // The static local is built once, on the first call, and shared by all objects of the class.
  static const TKyObjectClass cls([] {
    TKyObjectClassSpec spec;
    spec.ClassName = "TContourTypeInfo";
    spec.Parent = &TKyObject::StaticClass();
    spec.Fields = TypeFields();
    // The object type and the variable name together identify a type. Both rows are read-only, so
    // the key cannot be changed through the field table.
    spec.PrimaryKeyFields = {{KyFieldContourObjectType, 0}, {KyFieldContourVariableName, 0}};
    return spec;
  }());
  return cls;
}

TContourTypeInfo::TContourTypeInfo(const TContourTypeClass& typeClass, const TKyObjectClass* objectClass, int location,
                                   std::uint16_t fieldType)
    : typeClass_(&typeClass), objectClass_(objectClass), fieldType_(fieldType), location_(location) {}

TContourTypeInfo::~TContourTypeInfo() { Filter = nullptr; }

// Resets the settings only; the object class, field and location keep the values given to the
// constructor.
void TContourTypeInfo::ResetToDefaults() {
  ValueInterpretation = KyContourFixed;
  UseAbsValue = false;
  KindOfValue = KyContourAverage;
  OnlyVisible = false;
  EditDigits = 10;
  DecimalPlaces = 5;
  EditMin = -10000;
  EditMax = 10000;
  EditIncrement = 100;
  ColorKeyScalar = 1;
  DataPointsPerLine = 15;
  // Five evenly spaced levels that span the default edit range, from EditMin to EditMax.
  Values = {-10000, -5000, 0, 5000, 10000};
  InfluenceRegion = 25;
  Resolution = 1050;
  ColorMapName = "Blue=low, Red=High";
  NoDataColor = 0xFFFFFF;
  Brightness = 0;
  ReverseColors = false;
  IgnoreAbove = false;
  IgnoreBelow = false;
  DrawColorKey = true;
  UpdateContinuously = false;
  ExaggerateViolations = false;
  ExaggerateAmount = 0;
  BeginFadePercent = 15;
  // 50 is the nominal level on the 0 to 100 scale that FadeToValueText reads.
  FadeToValue = 50;
  UseFadeToValue = false;
  Filter = nullptr;
  UseDynamicInfluenceRegion = true;
  DynamicInfluenceRegionPoints = 60;
  IgnoreZero = false;
  ColorKeyTitle.clear();
  ColorKeyLabel.clear();
  PowerUnitFactor = 1;
  EqualSpacingForDiscrete = false;
  // Runs last so that what it sets is not overwritten by the general values above.
  SetTypeDefaults();
}

// Copies the same settings that ResetToDefaults assigns, so a new setting belongs in both. The
// object class, field and location are not copied: the target goes on sampling its own field with
// the other type's appearance.
void TContourTypeInfo::CopySettingsFrom(const TContourTypeInfo& s) {
  if (&s == this) return;
  ValueInterpretation = s.ValueInterpretation;
  UseAbsValue = s.UseAbsValue;
  KindOfValue = s.KindOfValue;
  OnlyVisible = s.OnlyVisible;
  EditDigits = s.EditDigits;
  DecimalPlaces = s.DecimalPlaces;
  EditMin = s.EditMin;
  EditMax = s.EditMax;
  EditIncrement = s.EditIncrement;
  ColorKeyScalar = s.ColorKeyScalar;
  DataPointsPerLine = s.DataPointsPerLine;
  Values = s.Values;
  InfluenceRegion = s.InfluenceRegion;
  Resolution = s.Resolution;
  ColorMapName = s.ColorMapName;
  NoDataColor = s.NoDataColor;
  Brightness = s.Brightness;
  ReverseColors = s.ReverseColors;
  IgnoreAbove = s.IgnoreAbove;
  IgnoreBelow = s.IgnoreBelow;
  DrawColorKey = s.DrawColorKey;
  UpdateContinuously = s.UpdateContinuously;
  ExaggerateViolations = s.ExaggerateViolations;
  ExaggerateAmount = s.ExaggerateAmount;
  BeginFadePercent = s.BeginFadePercent;
  FadeToValue = s.FadeToValue;
  UseFadeToValue = s.UseFadeToValue;
  Filter = s.Filter;
  UseDynamicInfluenceRegion = s.UseDynamicInfluenceRegion;
  DynamicInfluenceRegionPoints = s.DynamicInfluenceRegionPoints;
  IgnoreZero = s.IgnoreZero;
  ColorKeyTitle = s.ColorKeyTitle;
  ColorKeyLabel = s.ColorKeyLabel;
  PowerUnitFactor = s.PowerUnitFactor;
  EqualSpacingForDiscrete = s.EqualSpacingForDiscrete;
}

TKyColorLevels TContourTypeInfo::Levels() const {
  return {Values[0], Values[1], Values[2], Values[3], Values[4]};
}

bool TContourTypeInfo::AcceptsDisplayObject(const TScreenObject& displayObject) const {
  // A type without an object class accepts nothing; derived classes of the type's class are
  // accepted.
  return objectClass_ && displayObject.Class().InheritsFrom(*objectClass_);
}

const TKyObject* TContourTypeInfo::GetValueObject(const TScreenObject& displayObject) const {
  return displayObject.GetLinkedObject();
}

bool TContourTypeInfo::HasUsableValue(const TScreenObject& displayObject, const TColorMap& colorMap) const {
  float value = 0;
  // Runs the complete value test and drops the number, so it costs as much as reading the value.
  // An object with no linked element answers false.
  return GetElementValue(GetValueObject(displayObject), colorMap, value);
}

void TContourTypeInfo::GetPosition(const TScreenObject& displayObject, double& x, double& y) const {
  displayObject.GetCenterPoints(x, y);
}

void TContourTypeInfo::AddDataPoints(const TScreenObject& displayObject, std::vector<const TKyObject*>& elements,
                                     std::vector<double>& ys, std::vector<double>& xs, const TColorMap& colorMap,
                                     const TNWin& window, double margin) const {
  const TKyObject* element = GetValueObject(displayObject);
  // Tested before any position is worked out, so an element without a usable value adds no samples
  // at all.
  if (!HasUsableValue(displayObject, colorMap)) return;
  // The margin is in diagram units. It lets samples just outside the window still take part in the
  // picture near its edges.
  const double xMin = window.XMin() - margin, xMax = window.XMax() + margin;
  const double yMin = window.GetViewYMin() - margin, yMax = window.YMax() + margin;
  const auto take = [&](double x, double y) {
    // The limits themselves are excluded, and a NaN coordinate fails the test.
    if (!(xMin < x && x < xMax && yMin < y && y < yMax)) return;
    // The three lists grow together, so one index finds the position and the element of a sample.
    xs.push_back(x);
    ys.push_back(y);
    elements.push_back(element);
  };
  if (SamplesAlongLine()) {
    const TLine* line = GetLineGraphic(displayObject);
    // A line type whose object has no line graphic adds nothing; it does not fall back to the
    // centre point.
    if (!line) return;
    const int n = DataPointsPerLine;
    for (int i = 1; i <= n; ++i) {
      double x = 0, y = 0, dx = 0, dy = 0;
      // Dividing by n + 1 spaces the points evenly and leaves out both ends: 15 points lie at 1/16
      // to 15/16 of the line. Each point is tested against the window on its own, so a long line
      // may add only some of them.
      line->GetPointAtFraction(static_cast<double>(i) / (n + 1), x, y, dx, dy);
      take(x, y);
    }
    return;
  }
  double x = 0, y = 0;
  GetPosition(displayObject, x, y);
  take(x, y);
}

bool TContourTypeInfo::PassesFilter(const TKyObject& element) const {
  // Without a filter every element passes.
  return !Filter || element.MeetsFilter(Filter, true);
}

bool TContourTypeInfo::GetElementValue(const TKyObject* element, const TColorMap& colorMap, float& value) const {
  value = 0;
  if (!element || !PassesFilter(*element)) return false;
  bool valid = false;
  const long double raw = element->SGGetValue(fieldType_, location_, element->GetModelMode(), valid);
  float v = static_cast<float>(raw);
  // When the field has no direct number, its displayed text is tried instead. A text of "12.5"
  // gives 12.5; an empty text, or one that yields no number, rejects the element.
  if (!valid) {
    const std::string text = TrimCopy(element->SGGetField(fieldType_, location_, 16, 7));
    if (text.empty()) return false;
    const std::optional<double> number = WholeTextToReal(text);
    if (!number) return false;
    v = static_cast<float>(*number);
  }
  // Tested after narrowing to float, so a double too large for a float, such as 1e39, is rejected
  // as infinite.
  if (!std::isfinite(v)) return false;
  // Comes before the ignore tests, so with this flag -120 is held against the limits as 120.
  if (UseAbsValue) v = std::fabs(v);
  // With IgnoreZero set only values next to zero are dropped; the below and above flags are then
  // not consulted.
  if (IgnoreZero) {
    if (std::fabs(v) <= 1e-10) return false;
  } else if (colorMap.IsOutsideRange(IgnoreBelow, IgnoreAbove, v, Levels())) {
    return false;
  }
  // The output stays 0 on every path that returns false.
  value = v;
  return true;
}

std::u16string TContourTypeInfo::GetColorKeyTitle(bool forceDefault) const {
  // The stored title wins unless the default is asked for. The default is the field's own caption,
  // with the kind of value added when it is not an average.
  if (!forceDefault && !ColorKeyTitle.empty()) return UTF8ToWide(ColorKeyTitle);
  std::u16string title;
  if (const TKyObjectClass* element = ElementClassOf(*this)) {
    int highest = 0;
    title = element->SGGetFieldAvail(fieldType_, location_, highest, nullptr);
  }
  if (KindOfValue == KyContourDensity) title += u"(Density)";
  if (KindOfValue == KyContourClosest) title += u"(Closest)";
  return title;
}

std::u16string TContourTypeInfo::GetColorKeyLabel(bool forceDefault) const {
  std::string label = ColorKeyLabel;
  // An empty label falls back to the field's unit, with its placeholders expanded.
  if (forceDefault || label.empty())
    label = WideToUTF8(ExpandCaptionPlaceholders(UTF8ToWide(std::string(KyFieldCapRec(fieldType_).Unit))));
  // Applied to a stored label too: with standard deviations or percentiles the key shows stdev or
  // pct whatever the user typed.
  return UTF8ToWide(TContourValueInterpretationUtility::UnitText(ValueInterpretation, label));
}

std::string TContourTypeInfo::ValueInterpretationText() const {
  // Each word begins with the letter that the field's setter tests, so the text read here can be
  // written back. Unknown codes read as fixed.
  switch (ValueInterpretation) {
    case KyContourDynamic: return "Dynamic";
    case KyContourStandardDeviations: return "Standard Dev.";
    case KyContourPercentiles: return "Percentile";
    default: return "Fixed";
  }
}

std::string TContourTypeInfo::KindOfValueText() const {
  // These words also start with the letters the setter looks for; an unknown code reads as an
  // average.
  switch (KindOfValue) {
    case KyContourDensity: return "Density";
    case KyContourClosest: return "Closest";
    default: return "Average";
  }
}

std::string TContourTypeInfo::FadeToValueText() const {
  // Uses the same limits as ContourFadeTargetOfValue. A value between two levels takes the name of
  // the upper one, so 60 reads as Break High.
  if (FadeToValue > 75) return "Maximum";
  if (FadeToValue > 50) return "Break High";
  if (FadeToValue > 25) return "Nominal";
  if (FadeToValue > 0) return "Break Low";
  return "Minimum";
}

bool TContourTypeInfo::SetFadeToValueText(std::string_view text) {
  if (text.empty()) return false;
  const auto at = [&](std::size_t i) { return static_cast<char>(std::toupper(static_cast<unsigned char>(text[i]))); };
  switch (at(0)) {
    case 'B':
      // Index 6 is the first letter after "Break ", so H or L there tells the two breaks apart.
      // The letters in between are not checked.
      if (text.size() >= 7 && at(6) == 'H') {
        FadeToValue = 75;
        return true;
      }
      if (text.size() >= 7 && at(6) == 'L') {
        FadeToValue = 25;
        return true;
      }
      return false;
    case 'M':
      if (text.size() >= 3) {
        // Maximum and Minimum share their first letter, so three letters are needed. On any false
        // return the old value stays.
        const std::string three = UpperTrimAscii(text.substr(0, 3));
        if (three == "MAX") {
          FadeToValue = 100;
          return true;
        }
        if (three == "MIN") {
          FadeToValue = 0;
          return true;
        }
      }
      return false;
    case 'N':
      // Any text starting with N means nominal.
      FadeToValue = 50;
      return true;
    default:
      return false;
  }
}

// ---- Field protocol ----

long double TContourTypeInfo::SGGetValue(std::uint16_t fieldType, int location, int /*mode*/, bool& valid) const {
  // Every field type is reported as valid. One that is not listed, such as a flag or a text, gives
  // 0, as does a level outside 0 to 4.
  valid = true;
  switch (fieldType) {
    case KyFieldContourColor: return NoDataColor;
    case KyFieldContourDecimalPlaces: return DecimalPlaces;
    case KyFieldTypeColorMapBrightness: return Brightness;
    case KyFieldContourDataPointsPerLine: return DataPointsPerLine;
    case KyFieldContourColorKeyScalar: return ColorKeyScalar;
    case KyFieldContourValue:
      return location >= 0 && location < 5 ? Values[static_cast<std::size_t>(location)] : 0.0L;
    case KyFieldContourBeginFadePercent: return BeginFadePercent;
    case KyFieldContourResolution: return Resolution;
    case KyFieldContourInfluenceRegion: return InfluenceRegion;
    case KyFieldContourDynamicInfluencePoints: return DynamicInfluenceRegionPoints;
    default: return 0;
  }
}

bool TContourTypeInfo::GetFieldFlag(std::uint16_t fieldType, int location) const {
  return fieldType == KyFieldContourColor || TKyObject::GetFieldFlag(fieldType, location);
}

bool TContourTypeInfo::Toggle(std::uint16_t fieldType, int location, bool forceOn, bool forceOff, bool& ask,
                              std::u16string& yesCaption, std::u16string& noCaption, const std::string& text) {
  // Shared end of each case: yesCaption becomes the name of the next state and ask is set. With
  // forceOn alone the given text is stored; with both flags nothing changes and only the caption
  // is reported; otherwise the setting moves one step on.
  const auto cycle = [&](const std::string& next, const auto& advance) {
    ask = true;
    noCaption.clear();
    yesCaption = UTF8ToWide(next);
    if (forceOn && !forceOff)
      PutData(fieldType, text, {}, location);
    else if (!(forceOn && forceOff))
      advance();
    return true;
  };
  switch (fieldType) {
    case KyFieldContourValueInterpretation: {
      // Wraps from Percentile back to Fixed. The names are indexed by code and equal those of
      // ValueInterpretationText.
      const int next = (ValueInterpretation + 1) % 4;
      const char* names[] = {"Fixed", "Dynamic", "Standard Dev.", "Percentile"};
      return cycle(names[next], [&] { ValueInterpretation = static_cast<std::uint8_t>(next); });
    }
    case KyFieldContourKindOfValue: {
      // The same wrap over three codes: Average, Density, Closest, then Average again.
      const int next = (KindOfValue + 1) % 3;
      const char* names[] = {"Average", "Density", "Closest"};
      return cycle(names[next], [&] { KindOfValue = static_cast<std::uint8_t>(next); });
    }
    case KyFieldContourFadeToValue: {
      // Downwards: Maximum, Break High, Nominal, Break Low, Minimum, Maximum.
      const float next = FadeToValue > 75 ? 75 : FadeToValue > 50 ? 50 : FadeToValue > 25 ? 25 : FadeToValue > 0 ? 0 : 100;
      const float saved = FadeToValue;
      // FadeToValueText reads the member, so the next value is put there briefly to get its name.
      // The old value must be back before cycle runs, because cycle may leave the setting as it
      // is. From 60 the next value is 50, captioned Nominal.
      FadeToValue = next;
      const std::string nextText = FadeToValueText();
      FadeToValue = saved;
      return cycle(nextText, [&] { FadeToValue = next; });
    }
    default:
      return TKyObject::Toggle(fieldType, location, forceOn, forceOff, ask, yesCaption, noCaption, text);
  }
}

bool TContourTypeInfo::PutDataText(std::uint16_t fieldType, const std::string& value, const std::string& extraText,
                                   int location) {
  // True can therefore mean merely that the field exists: a resolution of 50 returns true and
  // leaves the old resolution in place. Read the field back to learn whether a value was taken.
  const bool known = Class().FindFieldDef(fieldType) != nullptr;
  const bool stored = TKyObject::PutDataText(fieldType, value, extraText, location);
  // Every field of a type takes a text without failing: unreadable or out-of-range values are
  // simply not taken.
  return stored || known;
}

}  // namespace ky
