// The field protocol of a geographic data view style: what grids, auxiliary files and scripts
// read and set by variable name, keyed by the object type and the style's name, with the
// types of its value-map blocks.
#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <memory>

#include "foundation/CaptionLookup.h"
#include "foundation/StringClass.h"
#include "objects/ColorMap.h"
#include "objects/FilterNameCheck.h"
#include "objects/KyDataModelHooks.h"
#include "objects/KyObjectText.h"
#include "objects/PutDataRefusals.h"
#include "objects/SubDataLineSource.h"
#include "oneline/OnelineServices.h"
#include "oneline/ScreenObjectStyleBits.h"
#include "oneline/styles/GeoDataViewStyle.h"

namespace ky {

namespace {

using T = TGeoDataViewStyle;

// One field type can serve several settings, told apart by location: FtThickness at location 0 is
// BorderWidth and at location 1 SelectedBorderThickness. The same constants drive the rows of
// GeoFields, the primary key, the column format and the checks in GetFieldFlag and PutDataText, so
// a changed number takes effect in all of them.
constexpr std::uint16_t FtObjectType = 469;
constexpr std::uint16_t FtName = 1613;
constexpr std::uint16_t FtThickness = 230;
constexpr std::uint16_t FtColor = 485;
constexpr std::uint16_t FtFillColor = 486;
constexpr std::uint16_t FtFontColor = 797;
constexpr std::uint16_t FtShape = 1470;
constexpr std::uint16_t FtWidth = 232;
constexpr std::uint16_t FtSizeWidthRatio = 2589;
constexpr std::uint16_t FtUseFill = 544;
constexpr std::uint16_t FtData = 489;
constexpr std::uint16_t FtShowTypePrefix = 1705;
constexpr std::uint16_t FtUseAutoWidth = 2588;
constexpr std::uint16_t FtFontName = 795;
constexpr std::uint16_t FtFontStyles = 796;
constexpr std::uint16_t FtImmobile = 1224;
constexpr std::uint16_t FtLevel = 1553;
constexpr std::uint16_t FtLayerName = 1186;
constexpr std::uint16_t FtDashed = 1708;
constexpr std::uint16_t FtRotationAngle = 2590;
constexpr std::uint16_t FtCanBeSelected = 2593;
constexpr std::uint16_t FtColorMapName = 803;
constexpr std::uint16_t FtVariableNameColor = 2585;
constexpr std::uint16_t FtUseVariableNameColor = 2587;
constexpr std::uint16_t FtVariableName = 655;
constexpr std::uint16_t FtUseVariableName = 2586;
constexpr std::uint16_t FtAnimationInterval = 2595;
constexpr std::uint16_t FtAnimate = 2594;
constexpr std::uint16_t FtRotationRate = 2591;
constexpr std::uint16_t FtVisibility = 2592;
constexpr std::uint16_t FtFilterName = 659;
constexpr std::uint16_t FtContourValue = 2135;
constexpr std::uint16_t FtContourUseAbsValue = 2134;
constexpr std::uint16_t FtColorMapBrightness = 804;
constexpr std::uint16_t FtColorMapUseDiscrete = 967;
constexpr std::uint16_t FtColorMapReverseColors = 982;

struct TNamedValue {
  int Value;
  std::string_view Name;
};
// The values are those of TGeoShape and have gaps, so the table is searched by value and not
// indexed. 9 gives "Kite"; a value such as 3, which has no entry, reads as the fallback.
constexpr TNamedValue kShapes[] = {
    {0, "Rectangle"}, {1, "Ellipse"}, {2, "Triangle"}, {4, "Rounded Rectangle"}, {9, "Kite"}};
constexpr TNamedValue kLevels[] = {{-2, "Base"}, {-1, "Background"}, {0, "Middle"}, {1, "Top"}};
// Indexed directly by TGeoDataText, so the order must follow the enumerators.
constexpr std::string_view kDataTexts[] = {"Name", "Number", "Name/Number", "Number/Name", "None"};
// Indexed directly by TGeoVisibility, so the order must follow the enumerators.
constexpr std::string_view kVisibilities[] = {"All", "Field", "Filter"};
// The position is the bit number in FontStyles: Bold is 1, Italic 2, Underline 4 and Strikeout 8.
// Reordering the names would change the meaning of stored styles.
constexpr std::string_view kFontStyleNames[] = {"Bold", "Italic", "Underline", "Strikeout"};

// The name of the value in the table; the fallback for a value the table lacks.
template <std::size_t N>
std::string NameOfValue(const TNamedValue (&names)[N], int value, std::string_view fallback) {
  for (const TNamedValue& n : names)
    if (n.Value == value) return std::string(n.Name);
  return std::string(fallback);
}

// The colour slot of a location: 0 line, 1 fill, 2 second fill.
TGeoColorMapSlot& ColorSlot(T& s, int location) {
  // Any location other than 1 or 2 lands on the line slot, so callers must keep the location
  // within 0 to 2 themselves. The result refers into the style and lives only as long as it does.
  return location == 1 ? s.Fill : (location == 2 ? s.SecondFill : s.Line);
}
// The cast lets both overloads share one mapping; the slot goes back as const, so the style is
// only read.
const TGeoColorMapSlot& ColorSlot(const T& s, int location) { return ColorSlot(const_cast<T&>(s), location); }

// Why a setting of a colour map the style lacks is not taken: the settings change only an
// existing map, which ColorMapName makes.
std::string NoColorMapReason(int slot) {
  static const char* const kColours[] = {"line", "fill", "second fill"};
  // The clamp keeps the index inside the three names whatever location is passed. Slot 2 gives
  // "the style has no second fill colour map; ColorMapName:2 names one first"; slot 0 leaves out
  // the ":0".
  const int at = std::clamp(slot, 0, 2);
  return std::string("the style has no ") + kColours[at] + " colour map; ColorMapName" +
         (at == 0 ? std::string() : ":" + std::to_string(at)) + " names one first";
}

// The value slot of a location of UseVariableName and VariableName: 0 line thickness, 1
// rotation angle, 2 rotation rate, 3 total area.
TGeoValueMapSlot& ValueSlotAt(T& s, int location) {
  // Location 0 is served by the default branch, as is any number outside 1 to 3.
  switch (location) {
    case 1: return s.RotationAngleMap;
    case 2: return s.RotationRateMap;
    case 3: return s.TotalArea;
    default: return s.LineThickness;
  }
}

// The field reference of a VariableName location (4 second total area, 5 visibility).
TGeoFieldRef& VariableRef(T& s, int location) {
  // These two references stand alone, without a value map or a UseField switch. That is why
  // VariableName runs to location 5 while UseVariableName stops at 3.
  if (location == 4) return s.SecondTotalArea;
  if (location == 5) return s.VisibilityField;
  return ValueSlotAt(s, location).Field;
}
const TGeoFieldRef& VariableRef(const T& s, int location) { return VariableRef(const_cast<T&>(s), location); }

// An unset reference (field type 0) reads as empty text and is not looked up.
std::string RefText(const TGeoFieldRef& ref) {
  return ref.FieldType == 0 ? std::string() : KyObjectFieldVariableName(ref.FieldType, ref.Location);
}

// A variable name of a field the style's class offers, optionally with ":" and a location.
void SetRefFromText(const T& s, TGeoFieldRef& ref, const std::string& text) {
  // Variable names are resolved against the fields of the element's class, so the object type must
  // be set before any reference. Each early return leaves the old reference in place, and field
  // type 0 is never stored here, so text can replace a reference but not unset it.
  if (!s.ObjectClass) return;
  const TKyParsedFieldVariable v = TKyObject::ParseFieldVariable(*s.ObjectClass, TrimCopy(text));
  if (!v.Ok || v.FieldType == 0) return;
  int highest = 0;
  // A name can parse and still denote a field the class does not offer; an empty availability text
  // turns it away. The call needs somewhere to put the highest location, which is not used
  // afterwards.
  if (s.ObjectClass->SGGetFieldAvail(v.FieldType, v.Location, highest, nullptr).empty()) return;
  ref = {v.FieldType, v.Location};
}

// The common start of the rows built by hand. The highest location is inclusive: 2 means locations
// 0, 1 and 2.
TKyFieldDef Row(std::uint16_t fieldType, TKyFieldValueType type, int highestLocation = 0) {
  TKyFieldDef d;
  d.FieldType = fieldType;
  d.ValueType = type;
  d.HighestLocation = highestLocation;
  return d;
}

// The accessors are captured by value because the row outlives this call. The static casts hold
// because these rows are put only in the field list of TGeoDataViewStyle's own class.
TKyFieldDef TextRow(std::uint16_t fieldType, int highestLocation, std::function<std::string(const T&, int)> get,
                    std::function<void(T&, int, const std::string&)> set) {
  TKyFieldDef d = Row(fieldType, TKyFieldValueType::Text, highestLocation);
  d.GetText = [get](const TKyObject& o, int l) { return get(static_cast<const T&>(o), l); };
  d.SetText = [set](TKyObject& o, int l, const std::string& v) { set(static_cast<T&>(o), l, v); };
  return d;
}

// One accessor serves both directions, since it returns a reference to the member. It must
// therefore yield a real member for every location up to the highest; a value that may be missing
// needs a row with its own null handling.
TKyFieldDef BoolRow(std::uint16_t fieldType, int highestLocation, std::function<bool&(T&, int)> member) {
  TKyFieldDef d = Row(fieldType, TKyFieldValueType::Boolean, highestLocation);
  d.GetBoolean = [member](const TKyObject& o, int l) { return member(const_cast<T&>(static_cast<const T&>(o)), l); };
  d.SetBoolean = [member](TKyObject& o, int l, bool v) { member(static_cast<T&>(o), l) = v; };
  return d;
}

TKyFieldDef IntRow(std::uint16_t fieldType, int highestLocation, std::function<std::int32_t&(T&, int)> member) {
  TKyFieldDef d = Row(fieldType, TKyFieldValueType::Integer, highestLocation);
  d.GetInteger = [member](const TKyObject& o, int l) {
    return std::int64_t{member(const_cast<T&>(static_cast<const T&>(o)), l)};
  };
  d.SetInteger = [member](TKyObject& o, int l, std::int64_t v) {
    // A number outside 32 bits leaves the old value: 3000000000 is ignored instead of wrapping to
    // a negative number.
    if (v >= INT32_MIN && v <= INT32_MAX) member(static_cast<T&>(o), l) = static_cast<std::int32_t>(v);
  };
  return d;
}

// A single-precision value; a number beyond its range keeps the old value.
// A single of the style; Member answers null where the value is missing, and None (when given)
// says why a number is not taken there.
TKyFieldDef SingleRow(std::uint16_t fieldType, int highestLocation, std::function<float*(T&, int)> member,
                      std::function<std::string(int)> none = {}) {
  // The accessor returns a pointer, not a reference, so that a location can have no value at all,
  // as a contour does without its colour map.
  TKyFieldDef d = Row(fieldType, TKyFieldValueType::Real, highestLocation);
  d.GetReal = [member](const TKyObject& o, int l) {
    const float* value = member(const_cast<T&>(static_cast<const T&>(o)), l);
    return value ? double{*value} : 0.0;
  };
  d.SetReal = [member, none](TKyObject& o, int l, double v) {
    float* value = member(static_cast<T&>(o), l);
    // The reason is noted only when there is no target and the row supplied one. A number that
    // FitsSingle rejects also keeps the old value, but no reason is noted here.
    if (!value && none) NoteKyValueRefusal(none(l));
    if (value && style_record::FitsSingle(v)) *value = static_cast<float>(v);
  };
  return d;
}

// A setting of an existing colour map; none without the map.
TKyFieldDef MapFlagRow(std::uint16_t fieldType, std::function<bool(const TColorMap&)> get,
                       std::function<void(TColorMap&, bool)> set) {
  // The location picks the colour slot. Without a map the flag reads false and setting it does
  // nothing, so no map comes into being through a flag.
  TKyFieldDef d = Row(fieldType, TKyFieldValueType::Boolean, 2);
  d.GetBoolean = [get](const TKyObject& o, int l) {
    const TColorMap* map = ColorSlot(static_cast<const T&>(o), l).Map.get();
    return map && get(*map);
  };
  d.SetBoolean = [set](TKyObject& o, int l, bool v) {
    if (TColorMap* map = ColorSlot(static_cast<T&>(o), l).Map.get()) set(*map, v);
  };
  return d;
}

// Joins the names of the set bits in bit order: 5 (bits 0 and 2) gives "Bold,Underline", and 0
// gives empty text. Bits above the four names are left out.
std::string FontStylesText(std::uint8_t styles) {
  std::string text;
  for (std::size_t bit = 0; bit < std::size(kFontStyleNames); ++bit)
    if (styles & (1u << bit)) text += (text.empty() ? "" : ",") + std::string(kFontStyleNames[bit]);
  return text;
}

// The text replaces the whole set and does not add to it: "Bold,Italic" stores 1 + 2 = 3 whatever
// was there before. Words that match no name are skipped, so blank text clears all styles.
void SetFontStyles(T& s, const std::string& text) {
  std::uint8_t styles = 0;
  for (const std::string& part : StringClass::SplitAtChar(text, ',')) {
    const std::string word = UpperTrim(part);
    for (std::size_t bit = 0; bit < std::size(kFontStyleNames); ++bit)
      if (word == UpperTrim(kFontStyleNames[bit])) styles = static_cast<std::uint8_t>(styles | (1u << bit));
  }
  s.FontStyles = styles;
}

void SetDataText(T& s, const std::string& text) {
  // Only the order of "na" and "nu" matters, so separators and abbreviations are free.
  // "Number/Name" has "nu" at 0 and "na" at 7, giving NumberName. "none" contains neither pair, so
  // it reaches the last test, which wants the whole word. Other text keeps the present setting.
  std::string lower = TrimCopy(text);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  const std::size_t na = lower.find("na");
  const std::size_t nu = lower.find("nu");
  if (na != std::string::npos && nu != std::string::npos)
    s.DataText = na < nu ? TGeoDataText::NameNumber : TGeoDataText::NumberName;
  else if (na != std::string::npos)
    s.DataText = TGeoDataText::Name;
  else if (nu != std::string::npos)
    s.DataText = TGeoDataText::Number;
  else if (lower == "none")
    s.DataText = TGeoDataText::None;
}

// Every field but the name is editable.
std::vector<TKyFieldDef> GeoFields() {
  std::vector<TKyFieldDef> f;
  // An unknown type name keeps the present class. The variable-name and filter-name setters below
  // resolve against ObjectClass, so their result depends on the type already being right.
  f.push_back(TextRow(
      FtObjectType, 0, [](const T& s, int) { return s.ObjectClass ? s.ObjectClass->objectName() : std::string(); },
      [](T& s, int, const std::string& text) { s.TakeObjectTypeName(TrimCopy(text)); }));
  // The name is half of the primary key, so it is closed to editing here;
  // TGeoDataViewStyleList::Rename is the way to change it, as it can compare with the other styles
  // of the class.
  f.push_back(KyTextField<T>(FtName, &T::Name, KyAuthorityNever));
  f.push_back(IntRow(FtThickness, 1, [](T& s, int l) -> std::int32_t& {
    return l == 1 ? s.SelectedBorderThickness : s.BorderWidth;
  }));
  // Colours are plain integers checked only for the 32-bit range, so negative values pass.
  f.push_back(IntRow(FtColor, 1, [](T& s, int l) -> std::int32_t& {
    return l == 1 ? s.SelectedBorderColor : s.BorderColor;
  }));
  f.push_back(IntRow(FtFillColor, 0, [](T& s, int) -> std::int32_t& { return s.NormalColor; }));
  f.push_back(IntRow(FtFontColor, 0, [](T& s, int) -> std::int32_t& { return s.FontColor; }));
  f.push_back(TextRow(
      FtShape, 0, [](const T& s, int) { return NameOfValue(kShapes, static_cast<int>(s.Shape), kShapes[0].Name); },
      [](T& s, int, const std::string& text) {
        // Two letters are enough to separate the shapes, including "RO" for Rounded Rectangle from
        // "RE" for Rectangle. Text that matches none of them leaves the shape alone.
        const std::string key = UpperTrim(text).substr(0, 2);
        if (key == "EL") s.Shape = TGeoShape::Ellipse;
        if (key == "RO") s.Shape = TGeoShape::RoundedRectangle;
        if (key == "TR") s.Shape = TGeoShape::Triangle;
        if (key == "KI") s.Shape = TGeoShape::Kite;
        if (key == "RE") s.Shape = TGeoShape::Rectangle;
      }));
  f.push_back(SingleRow(FtWidth, 0, [](T& s, int) { return &s.Width; }));
  f.push_back(SingleRow(FtSizeWidthRatio, 0, [](T& s, int) { return &s.SizeWidthRatio; }));
  f.push_back(BoolRow(FtUseFill, 0, [](T& s, int) -> bool& { return s.UseFill; }));
  // A stored value above 4 is read as the last name, "None", which keeps the index inside the
  // table.
  f.push_back(TextRow(
      FtData, 0,
      [](const T& s, int) { return std::string(kDataTexts[std::min<std::size_t>(static_cast<std::size_t>(s.DataText), 4)]); },
      [](T& s, int, const std::string& text) { SetDataText(s, text); }));
  f.push_back(BoolRow(FtShowTypePrefix, 0, [](T& s, int) -> bool& { return s.ShowTypePrefix; }));
  f.push_back(BoolRow(FtUseAutoWidth, 0, [](T& s, int) -> bool& { return s.UseAutoWidth; }));
  f.push_back(TextRow(
      FtFontName, 0, [](const T& s, int) { return s.FontName; },
      [](T& s, int, const std::string& text) {
        const std::string name = TrimCopy(text);
        // A blank name or a font not installed on this machine keeps the present font, so the same
        // input can give different results on two machines.
        if (!name.empty() && IsInstalledFont(name)) s.FontName = name;
      }));
  f.push_back(TextRow(
      FtFontStyles, 0, [](const T& s, int) { return FontStylesText(s.FontStyles); },
      [](T& s, int, const std::string& text) { SetFontStyles(s, text); }));
  f.push_back(BoolRow(FtImmobile, 0, [](T& s, int) -> bool& { return s.Immobile; }));
  f.push_back(TextRow(
      FtLevel, 0, [](const T& s, int) { return NameOfValue(kLevels, s.StackLevel, "Middle"); },
      [](T& s, int, const std::string& text) {
        // Three letters are needed because Background and Base share "BA". On reading, a level
        // outside the table shows as "Middle" while the stored number stays as it is.
        const std::string key = UpperTrim(text).substr(0, 3);
        if (key == "TOP") s.StackLevel = 1;
        if (key == "MID") s.StackLevel = 0;
        if (key == "BAC") s.StackLevel = -1;
        if (key == "BAS") s.StackLevel = -2;
      }));
  f.push_back(KyTextField<T>(FtLayerName, &T::LayerName));
  f.push_back(KyIntegerField<T>(FtDashed, &T::Dashed));
  f.push_back(SingleRow(FtRotationAngle, 0, [](T& s, int) { return &s.RotationAngle; }));
  f.push_back(BoolRow(FtCanBeSelected, 0, [](T& s, int) -> bool& { return s.CanBeSelected; }));
  f.push_back(TextRow(
      FtColorMapName, 2,
      [](const T& s, int l) {
        const TColorMap* map = ColorSlot(s, l).Map.get();
        return map ? map->GetName() : std::string();
      },
      [](T& s, int l, const std::string& text) {
        const std::string name = TrimCopy(text);
        // Blank text is not a request to remove the map; the slot keeps what it has.
        if (name.empty()) return;
        // A name known nowhere changes nothing (and makes no map).
        std::unique_ptr<TColorMap>& map = ColorSlot(s, l).Map;
        // A map for an empty slot is built aside and enters the style only once loading has
        // succeeded. An existing map is filled in place, so its other users of the slot, the field
        // and the contours, are untouched.
        auto made = map ? nullptr : std::make_unique<TColorMap>(name);
        TColorMap& target = map ? *map : *made;
        // LoadColorMapByName leaves the map unchanged on failure, so an existing map keeps both
        // its colours and its name, and a new one is discarded on return.
        if (!s.LoadColorMapByName(target, name)) return;
        target.SetName(name);
        // Moving the pointer does not move the map itself. When the slot already had a map,
        // nothing was made and there is nothing to hand over.
        if (made) map = std::move(made);
      }));
  // Naming a field does not switch its use on; UseField of the same slot is a separate setting in
  // the next row.
  f.push_back(TextRow(
      FtVariableNameColor, 2, [](const T& s, int l) { return RefText(ColorSlot(s, l).Field); },
      [](T& s, int l, const std::string& text) { SetRefFromText(s, ColorSlot(s, l).Field, text); }));
  f.push_back(BoolRow(FtUseVariableNameColor, 2, [](T& s, int l) -> bool& { return ColorSlot(s, l).UseField; }));
  f.push_back(TextRow(
      FtVariableName, 5, [](const T& s, int l) { return RefText(VariableRef(s, l)); },
      [](T& s, int l, const std::string& text) { SetRefFromText(s, VariableRef(s, l), text); }));
  f.push_back(BoolRow(FtUseVariableName, 3, [](T& s, int l) -> bool& { return ValueSlotAt(s, l).UseField; }));
  f.push_back(KyIntegerField<T>(FtAnimationInterval, &T::AnimationInterval));
  f.push_back(BoolRow(FtAnimate, 0, [](T& s, int) -> bool& { return s.Animate; }));
  f.push_back(SingleRow(FtRotationRate, 0, [](T& s, int) { return &s.RotationRate; }));
  f.push_back(TextRow(
      FtVisibility, 0,
      [](const T& s, int) {
        return std::string(kVisibilities[std::min<std::size_t>(static_cast<std::size_t>(s.Visibility), 2)]);
      },
      [](T& s, int, const std::string& text) {
        // "Field" and "Filter" share their first two letters, so three are compared for them. At
        // most one test can match, and with no match the visibility stays.
        const std::string key = UpperTrim(text);
        if (key.starts_with("AL")) s.Visibility = TGeoVisibility::All;
        if (key.starts_with("FIE")) s.Visibility = TGeoVisibility::Field;
        if (key.starts_with("FIL")) s.Visibility = TGeoVisibility::Filter;
      }));
  // The name is shown only while a filter is actually attached, so a FilterName without a Filter
  // reads as empty text.
  f.push_back(TextRow(
      FtFilterName, 0, [](const T& s, int) { return s.Filter ? s.FilterName : std::string(); },
      [](T& s, int, const std::string& text) {
        const IKyFilterRecords* filters = KyFilterRecords();
        const std::string name = TrimCopy(text);
        // Filters are looked up within the element's class, so without a class or without filter
        // records the result is no filter. The next line then clears the name too, keeping pointer
        // and name in step. PutDataText tests the name before this setter runs.
        s.Filter = s.ObjectClass && filters ? filters->FindFilter(*s.ObjectClass, name) : nullptr;
        s.FilterName = s.Filter ? name : std::string();
      }));
  // Five values a map; location 0 of a block addresses the last value stored.
  f.push_back(SingleRow(FtContourValue, 14, [](T& s, int l) -> float* {
    TGeoColorMapSlot& slot = ColorSlot(s, l / 5);
    return slot.Map ? &slot.Contours[static_cast<std::size_t>(4 - l % 5)] : nullptr;
  }, [](int l) { return NoColorMapReason(l / 5); }));
  // Built by hand because BoolRow would write the flag even without a map. The flag lies in the
  // slot, so it can be read at any time, but it is set only when the slot has a map.
  TKyFieldDef absValue = Row(FtContourUseAbsValue, TKyFieldValueType::Boolean, 2);
  absValue.GetBoolean = [](const TKyObject& o, int l) { return ColorSlot(static_cast<const T&>(o), l).UseAbsValue; };
  absValue.SetBoolean = [](TKyObject& o, int l, bool v) {
    TGeoColorMapSlot& slot = ColorSlot(static_cast<T&>(o), l);
    if (slot.Map) slot.UseAbsValue = v;
  };
  f.push_back(std::move(absValue));
  // The brightness is reached through the map's getter and setter, so SingleRow, which needs the
  // address of a float, cannot serve. The rules are the same: 0 without a map, a noted refusal on
  // setting, and the old value kept for a number beyond single precision.
  TKyFieldDef brightness = Row(FtColorMapBrightness, TKyFieldValueType::Real, 2);
  brightness.GetReal = [](const TKyObject& o, int l) {
    const TColorMap* map = ColorSlot(static_cast<const T&>(o), l).Map.get();
    return map ? double{map->GetBrightness()} : 0.0;
  };
  brightness.SetReal = [](TKyObject& o, int l, double v) {
    TColorMap* map = ColorSlot(static_cast<T&>(o), l).Map.get();
    if (!map) NoteKyValueRefusal(NoColorMapReason(l));
    if (map && style_record::FitsSingle(v)) map->SetBrightness(static_cast<float>(v));
  };
  f.push_back(std::move(brightness));
  f.push_back(MapFlagRow(
      FtColorMapUseDiscrete, [](const TColorMap& m) { return m.GetUseDiscrete(); },
      [](TColorMap& m, bool v) { m.SetUseDiscrete(v); }));
  f.push_back(MapFlagRow(
      FtColorMapReverseColors, [](const TColorMap& m) { return m.GetReverseColors(); },
      [](TColorMap& m, bool v) { m.SetReverseColors(v); }));
  return f;
}

// Built once, on the first call, and kept for the rest of the program, so references and pointers
// to the blocks stay valid. The position in the array is the numeric value of TGeoValueMapKind.
const std::array<std::unique_ptr<TKySubDataBlockClass>, 4>& ValueMapBlocks() {
  static const std::array<std::unique_ptr<TKySubDataBlockClass>, 4> blocks = [] {
    std::array<std::unique_ptr<TKySubDataBlockClass>, 4> list;
    // A new kind needs the array size and this bound raised together, as ValueMapSubDataClass
    // indexes the array by kind.
    for (int kind = 0; kind < 4; ++kind) {
      TKyObjectClassSpec spec;
      spec.ClassName = "T" + std::string(GeoValueMapBlockName(static_cast<TGeoValueMapKind>(kind)));
      list[static_cast<std::size_t>(kind)] = std::make_unique<TKySubDataBlockClass>(std::move(spec));
    }
    return list;
  }();
  return blocks;
}

constexpr std::string_view kTypeName = "GeoDataViewStyle";

class TGeoDataViewStyleClass : public TKyObjectClass {
 public:
  TGeoDataViewStyleClass()
      : TKyObjectClass([] {
          // The base class takes its complete specification in the constructor, so it is put
          // together in a lambda that runs first.
          TKyObjectClassSpec spec;
          spec.ClassName = "TGeoDataViewStyle";
          // The parent is TKyObject's class, so GeoFields has to list the settings inherited from
          // TScreenObjectStyle as well, such as the border, fill and font colours.
          spec.Parent = &TKyObject::StaticClass();
          spec.Fields = GeoFields();
          // Both parts together identify a style, so two styles may share a name when their object
          // types differ.
          spec.PrimaryKeyFields = {{FtObjectType, 0}, {FtName, 0}};
          return spec;
        }()) {}
  std::u16string objectNamePretty() const override {
    std::u16string caption = GetDisplayObjectNameCaption(kTypeName);
    // An empty caption means the lookup had nothing for this type; the built-in English text then
    // stands in, and the path below works alike.
    return caption.empty() ? u"Geographic Data View Style" : caption;
  }
  std::u16string objectPathPretty() const override {
    std::u16string caption = GetDisplayObjectPathCaption(kTypeName);
    return caption.empty() ? u"Onelines" : caption;
  }
  std::u16string sgGetFieldDescription(std::uint16_t fieldType, int location) const override {
    return SGGetColHeader(fieldType, location, nullptr);
  }
  // The colour maps are made before the fields that set them are applied.
  TSGFieldList NewExtraFieldList() const override {
    // ColorMapName is listed for the line, fill and second fill slots. Contours, brightness and
    // the map flags are dropped while a slot has no map, so without these entries ahead of them
    // they would be lost on loading into a new style.
    TSGFieldList list = TKyObjectClass::NewExtraFieldList();
    for (int location = 0; location <= 2; ++location) list.AddField(FtColorMapName, location);
    return list;
  }
  void addFileFormatFields(TSGFieldList& list) const override {
    TKyObjectClass::addFileFormatFields(list);
    // Runs after the base class has filled the list, since it adjusts entries already there. Only
    // the rotation angle gets a width of 8 with 4 decimals, and null entries are passed over.
    for (int i = 0; i < list.Count(); ++i)
      if (TSGFieldTypeBusLoc* field = list.GetField(i); field && field->FieldType == FtRotationAngle) {
        field->Width = 8;
        field->Decimals = 4;
      }
  }
  // The pointers are borrowed from ValueMapBlocks and come in the order of TGeoValueMapKind; the
  // caller must not delete them.
  std::vector<const TKyObjectClass*> GetSubDataClasses() const override {
    std::vector<const TKyObjectClass*> list;
    for (const auto& block : ValueMapBlocks()) list.push_back(block.get());
    return list;
  }
};

}  // namespace

const TKyObjectClass& TGeoDataViewStyle::StaticClass() {
  // Created on first use, so no start-up order between source files matters, and every style
  // shares this one class object.
  static const TGeoDataViewStyleClass cls;
  return cls;
}

const TKyObjectClass& TGeoDataViewStyle::Class() const { return StaticClass(); }

const TKyObjectClass& TGeoDataViewStyle::ValueMapSubDataClass(TGeoValueMapKind kind) {
  // The index is not checked, so the kind must be one of the four enumerators.
  return *ValueMapBlocks()[static_cast<std::size_t>(kind)];
}

long double TGeoDataViewStyle::SGGetValue(std::uint16_t fieldType, int location, int mode, bool& valid) const {
  // Names TKyObject's version outright, so an override in TScreenObjectStyle takes no part and
  // values come through the field rows above.
  return TKyObject::SGGetValue(fieldType, location, mode, valid);
}

bool TGeoDataViewStyle::GetFieldFlag(std::uint16_t fieldType, int location) const {
  // The three colour fields answer true at every location, which covers the selected border colour
  // at location 1 of FtColor.
  return fieldType == FtColor || fieldType == FtFillColor || fieldType == FtFontColor ||
         TKyObject::GetFieldFlag(fieldType, location);
}

bool TGeoDataViewStyle::PutDataText(std::uint16_t fieldType, const std::string& value, const std::string& extraText,
                                    int location) {
  // Unlike the plain style, negative colours are taken and every offered field is set here.
  if (fieldType == FtFilterName && location == 0) {
    // The check comes before the general path because a row's text setter returns nothing and
    // could not report failure. A refused name leaves Filter and FilterName as they were but sets
    // the flag, which hides the style under Filter visibility; a later name that resolves clears
    // it.
    FilterRefused = !KyFilterNameResolves(ObjectClass, value);
    if (FilterRefused) return false;
  }
  // TKyObject's version is called directly, passing over TScreenObjectStyle, so that the rows of
  // GeoFields decide what is accepted.
  return TKyObject::PutDataText(fieldType, value, extraText, location);
}

}  // namespace ky
