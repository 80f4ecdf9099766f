/*
 * Turns the field values of a power system element into the look of its symbol on a geographic
 * view, and keeps the list of styles that hold those rules. Each colour, size, rotation or line
 * thickness slot pairs a field with a map; the drawing queries fetch the value, send it through
 * the map and fall back to a fixed setting when the slot is not in use. Styles travel as versioned
 * binary records whose write and read methods must stay in step, and copying a style uses the same
 * record. The list owns its styles and merges incoming ones by object class and name.
 */
#include "oneline/styles/GeoDataViewStyle.h"

#include <algorithm>
#include <cmath>

#include "foundation/CaptionLookup.h"
#include "foundation/KyStream.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"
#include "objects/ColorMap.h"
#include "objects/ColorMapLookup.h"
#include "objects/FieldTypeTable.h"
#include "objects/KyDataModel.h"
#include "objects/KyDataModelHolder.h"
#include "objects/KyDataModelHooks.h"
#include "objects/KyObject.h"
#include "objects/KyObjectText.h"
#include "objects/SGFieldList.h"
#include "objects/SubDataLineSource.h"
#include "oneline/OnelineRecord.h"
#include "options/CaseInfoOptions.h"
#include "ui/LogSink.h"
#include "ui/PiecedLog.h"

namespace ky {

namespace {

// Used to turn a rotation rate in turns into radians.
constexpr double kPi = 3.14159265358979;

// Bits are numbered from 1, so bit 1 gives 0x0001, bit 3 gives 0x0004 and bit 16 gives 0x8000.
// HasBit16 counts the same way, and the record's flag words depend on the two agreeing.
std::uint16_t Bit16(bool on, int bit) { return on ? static_cast<std::uint16_t>(1u << (bit - 1)) : 0; }
// The cast to unsigned keeps a negative flags word from spreading its sign into higher bits before
// the test.
bool HasBit16(std::int16_t flags, int bit) {
  return (static_cast<std::uint16_t>(flags) & (1u << (bit - 1))) != 0;
}

// Eight bytes, field type first and then location. ReadRef takes them in the same order, so the
// two must change together.
void WriteRef(TOnelineWriter& writer, const TGeoFieldRef& ref) {
  writer.Int32(ref.FieldType);
  writer.Int32(ref.Location);
}

// A type outside 0 to the highest known field type becomes 0, which the style code treats as "no
// field"; -1 from a record thus gives a slot that is not in use instead of wrapping to 65535.
std::uint16_t CheckedFieldType(std::int32_t type) {
  return type >= 0 && type <= KyMaxFieldType() ? static_cast<std::uint16_t>(type) : 0;
}

// The type is checked but the location is taken as it stands. Both values are read even when the
// type is refused, so the reader stays at the right place in the record.
TGeoFieldRef ReadRef(TOnelineReader& reader) {
  TGeoFieldRef ref;
  ref.FieldType = CheckedFieldType(reader.Int32());
  ref.Location = reader.Int32();
  return ref;
}

// A slot counts only when it is switched on, names a field and has a map. The drawing queries
// dereference Map after this test alone, so the null check must stay in it.
bool InUse(const TGeoColorMapSlot& slot) { return slot.UseField && slot.Field.FieldType != 0 && slot.Map; }
bool InUse(const TGeoValueMapSlot& slot) { return slot.UseField && slot.Field.FieldType != 0 && slot.Map; }

constexpr std::string_view kInvalidSyntax = "KYS_Log_WarningInthelinehasaninvalidsyntax";

void WarnLine(IKyLogSink* log, std::string_view blockName, const std::string& line) {
  AddPiecedLogWarning(log, "BasicScreenObj", kInvalidSyntax, {std::string(blockName), line});
}

// Without blanks and non-breaking spaces (UTF-8 C2 A0).
std::string WithoutBlanks(const std::string& text) {
  // Works on bytes. A C2 that is not followed by A0 is kept, and so is an A0 after another lead
  // byte: "à" is C3 A0 in UTF-8 and must come through whole.
  std::string result;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == ' ') continue;
    if (text[i] == '\xC2' && i + 1 < text.size() && text[i + 1] == '\xA0') {
      ++i;
      continue;
    }
    result.push_back(text[i]);
  }
  return result;
}

}  // namespace

// The name serves both the opening tag written by WriteValueMapSubData and the warnings about
// refused lines. A kind outside the enumeration gives an empty name.
std::string_view GeoValueMapBlockName(TGeoValueMapKind kind) {
  switch (kind) {
    case TGeoValueMapKind::TotalArea: return "TotalAreaValueMap";
    case TGeoValueMapKind::RotationRate: return "RotationRateValueMap";
    case TGeoValueMapKind::RotationAngle: return "RotationAngleValueMap";
    case TGeoValueMapKind::LineThickness: return "LineThicknessValueMap";
  }
  return {};
}

// ---- Construction ----

TGeoDataViewStyle::TGeoDataViewStyle(std::string_view name, TKyDataModel* model, const TKyObjectClass* objectClass,
                                     std::uint16_t fieldType, std::int32_t location, std::int32_t location2)
    : TScreenObjectStyle(name, false), Model(model), ObjectClass(objectClass) {
  // The defaults leave the field references alone, so these are filled in here. Every slot starts
  // on the same field, the second total area on the same type at location2. Fill is switched on by
  // default but has no map yet, so it colours nothing until one is set.
  SetDefaults();
  const TGeoFieldRef ref{fieldType, location};
  Fill.Field = SecondFill.Field = Line.Field = ref;
  TotalArea.Field = RotationRateMap.Field = RotationAngleMap.Field = LineThickness.Field = ref;
  VisibilityField = ref;
  SecondTotalArea = {fieldType, location2};
}

TGeoDataViewStyle::~TGeoDataViewStyle() = default;

std::unique_ptr<TGeoDataViewStyle> TGeoDataViewStyle::CreateCopy(std::string_view name,
                                                                  const TGeoDataViewStyle& source) {
  // The name is set again after CopyFrom because the copied record carries the source's base style
  // data too.
  auto copy = std::make_unique<TGeoDataViewStyle>(name, source.Model, source.ObjectClass);
  copy->CopyFrom(source);
  copy->Name = std::string(name);
  return copy;
}

// Copies by writing the source's record and reading it back, which also gives this style its own
// map objects. Reading resets the style first, so a new member must either join both record
// methods or be copied by hand here, or it falls back to its default in every copy. Model is not
// copied.
void TGeoDataViewStyle::CopyFrom(const TGeoDataViewStyle& source) {
  if (&source == this) return;
  TKyMemoryStream stream;
  TOnelineWriter writer(stream);
  source.WriteStyleRecord(writer, KyHighestCaseVersion);
  // Writing leaves the position at the end of the stream; reading has to start from the beginning.
  stream.SetPosition(0);
  TOnelineReader reader(stream);
  ReadStyleRecord(reader, KyHighestCaseVersion);
  // The record holds only the filter's name, and looking that up may find nothing. The pointer and
  // the refusal are therefore taken straight from the source, after the read that reset them.
  Filter = source.Filter;
  FilterRefused = source.FilterRefused;
}

// Looks in the style's own model, or through the models when it has none. An unknown name leaves
// ObjectClass as it was: a style being read into a list then still has null there, and
// ReadFromStream drops it.
void TGeoDataViewStyle::TakeObjectTypeName(const std::string& name) {
  if (const TKyObjectClass* cls = Model ? Model->FindObjectClass(name, false) : FindObjectClassInModels(name, false))
    ObjectClass = cls;
}

// Runs at construction and again at the start of each record read. Values that a record leaves
// out, such as a zero rotation angle or members newer than its version, therefore end up at these
// defaults. Field references, Model and ObjectClass are not reset.
void TGeoDataViewStyle::SetDefaults() {
  TScreenObjectStyle::SetDefaults();
  BorderWidth = 1;
  Shape = TGeoShape::Rectangle;
  Width = 0;
  SizeWidthRatio = 0.5f;
  UseFill = true;
  DataText = TGeoDataText::Name;
  ShowTypePrefix = false;
  UseAutoWidth = true;
  FontName = FactoryFontName();
  FontStyles = 0;
  Immobile = false;
  StackLevel = 0;
  LayerName = "Default Layer";
  Dashed = 0;
  RotationAngle = 0;
  CanBeSelected = false;
  SelectedBorderThickness = 1;
  SelectedBorderColor = 0x008000;
  // Dropping the maps matters on a reread: a record without a map for a slot must not leave the
  // earlier map in place.
  for (TGeoColorMapSlot* slot : {&Fill, &SecondFill, &Line}) {
    slot->Map.reset();
    slot->Contours = {0, 25, 50, 75, 100};
    slot->UseAbsValue = false;
  }
  Fill.UseField = true;
  SecondFill.UseField = false;
  Line.UseField = false;
  for (TGeoValueMapSlot* slot : {&TotalArea, &RotationRateMap, &RotationAngleMap, &LineThickness}) {
    slot->Map.reset();
    slot->UseField = false;
  }
  AnimationInterval = 100;
  ReservedAnimationValue = 2000;
  Animate = false;
  RotationRate = 0;
  Visibility = TGeoVisibility::All;
  Filter = nullptr;
  FilterName.clear();
  FilterRefused = false;
}

// ---- Drawing queries ----

std::optional<double> TGeoDataViewStyle::ElementValue(const TKyObject* element, const TGeoFieldRef& field) const {
  // An empty result covers a null element, no field, a value the element calls invalid, and one
  // that is not finite. The finite test is made on the double, so a long double too large for a
  // double also counts as no value.
  if (!element || field.FieldType == 0) return std::nullopt;
  bool valid = false;
  const long double value = element->SGGetValue(field.FieldType, field.Location, element->GetModelMode(), valid);
  if (!valid || !std::isfinite(static_cast<double>(value))) return std::nullopt;
  return static_cast<double>(value);
}

// Empty means "use the fixed colour", and each caller supplies its own. With UseAbsValue the sign
// is dropped before the look-up, so -80 takes the colour of 80 on the slot's five contour levels.
std::optional<std::int32_t> TGeoDataViewStyle::MapColor(const TKyObject* element, const TGeoColorMapSlot& slot) const {
  if (!InUse(slot)) return std::nullopt;
  std::optional<double> value = ElementValue(element, slot.Field);
  if (!value) return std::nullopt;
  if (slot.UseAbsValue) value = std::fabs(*value);
  TKyColorLevels levels{};
  for (std::size_t i = 0; i < 5; ++i) levels[i] = slot.Contours[i];
  return static_cast<std::int32_t>(ColorMapColor(*slot.Map, *value, levels));
}

// -1 stands for no fill, which is also the answer when there is no element. A missing map or value
// gives NormalColor instead.
std::int32_t TGeoDataViewStyle::GetFillColor(const TKyObject* element) const {
  if (!element || !UseFill) return -1;
  return MapColor(element, Fill).value_or(NormalColor);
}

// Without an element this gives NormalColor where GetFillColor gives -1. With the second slot not
// in use the result is NormalColor as well, not the colour the first fill was mapped to.
std::int32_t TGeoDataViewStyle::GetSecondFillColor(const TKyObject* element) const {
  if (!UseFill) return -1;
  if (!element) return NormalColor;
  return MapColor(element, SecondFill).value_or(NormalColor);
}

// Selection goes before the map, and it is asked of the display object, not of the element whose
// field is shown. It has an effect only for styles that allow selecting.
std::int32_t TGeoDataViewStyle::GetLineColor(const TKyObject* element, const TKyObject* displayObject) const {
  if (CanBeSelected && displayObject && displayObject->GetSelected()) return SelectedBorderColor;
  return MapColor(element, Line).value_or(BorderColor);
}

// Same order as GetLineColor, but a missing value is treated differently: once the slot is in use,
// it is looked up as 0 and does not fall back to BorderWidth. Results are rounded to the nearest
// whole number, halves away from zero, so 2.5 becomes 3.
std::int32_t TGeoDataViewStyle::GetLineThickness(const TKyObject* element, const TKyObject* displayObject) const {
  if (CanBeSelected && displayObject && displayObject->GetSelected()) return SelectedBorderThickness;
  if (!InUse(LineThickness)) return BorderWidth;
  const std::optional<double> value = ElementValue(element, LineThickness.Field);
  const std::optional<double> looked = LineThickness.Map->Lookup(value.value_or(0));
  return static_cast<std::int32_t>(std::lround(looked.value_or(0)));
}

// The total area map gives an area, which is turned into a width and height of the set ratio. With
// fields a = 30 and b = -10 on a kite, the map is asked for 40 and KiteFraction is 10 / 40 = 0.25.
// If it answers 200 at ratio 0.5, the width is sqrt(200 / 0.5) = 20 and the height 10.
TGeoSize TGeoDataViewStyle::GetSize(const TKyObject* element) const {
  TGeoSize size;
  if (!InUse(TotalArea)) {
    size.Width = Width;
    size.Height = Width * SizeWidthRatio;
    size.KiteFraction = 0.5;
    return size;
  }
  const double a = ElementValue(element, TotalArea.Field).value_or(0);
  double b = 0;
  size.KiteFraction = 0;
  // The second field counts for kites alone; for other shapes b stays 0 and the area follows the
  // first field.
  if (IsKite() && SecondTotalArea.FieldType != 0) {
    b = ElementValue(element, SecondTotalArea).value_or(0);
    // Absolute values keep opposite signs from cancelling. A sum of zero would divide by zero, so
    // the fraction is then 0.
    const double sum = std::fabs(a) + std::fabs(b);
    size.KiteFraction = sum > 0 ? std::fabs(b) / sum : 0;
  }
  const double area = TotalArea.Map->Lookup(std::fabs(a) + std::fabs(b)).value_or(0);
  // A ratio of zero or below has no shape to give the area; the symbol then has no size.
  if (SizeWidthRatio <= 0 || area <= 0) {
    size.Width = size.Height = 0;
    return size;
  }
  size.Width = std::sqrt(area / SizeWidthRatio);
  size.Height = size.Width * SizeWidthRatio;
  return size;
}

double TGeoDataViewStyle::GetRotationAngle(const TKyObject* element, double presentAngle,
                                           const TGeoAnimationState& animation) const {
  // Spinning takes precedence over a fixed angle. A rate map in use replaces RotationRate
  // entirely, giving 0 when the element has no value. Without a map only a positive RotationRate
  // spins.
  if (InUse(RotationRateMap) || RotationRate > 0) {
    double rate = RotationRate;
    if (InUse(RotationRateMap)) {
      const std::optional<double> value = ElementValue(element, RotationRateMap.Field);
      rate = RotationRateMap.Map->Lookup(value.value_or(0)).value_or(0);
    }
    // The rate is in turns per second and the angle in radians: 0.5 turns over 2 seconds adds 2 *
    // 0.5 * 2 * pi, one full turn. While the animation is stopped the symbol holds its present
    // angle.
    if (animation.Running) return presentAngle + animation.ElapsedSeconds * rate * 2 * kPi;
    return presentAngle;
  }
  if (!InUse(RotationAngleMap)) return RotationAngle;
  return presentAngle;
}

// Outside run mode everything is shown, so hidden elements can still be reached for editing.
bool TGeoDataViewStyle::IsVisible(const TKyObject* element, bool runMode) const {
  if (!element || !runMode) return true;
  switch (Visibility) {
    case TGeoVisibility::Field: {
      // A missing or invalid value hides the element just as a zero does; a negative value shows
      // it.
      const std::optional<double> value = ElementValue(element, VisibilityField);
      return value && std::fabs(*value) > 0;
    }
    // A refused filter hides every element, while a style with no filter at all shows them.
    // FilterRefused is tested first so that the two cases stay apart.
    case TGeoVisibility::Filter: return !FilterRefused && (!Filter || element->MeetsFilter(Filter, false));
    case TGeoVisibility::All: break;
  }
  return true;
}

// ---- Dialog support ----

bool TGeoDataViewStyle::ComputeExtent(int mode, const std::vector<const TKyObject*>& elements, TExtent& extent) {
  // The extent is cleared first, so the caller's earlier contents do not count. Elements that are
  // null or have no position are passed over, and the result is false when none is left.
  extent = {};
  for (const TKyObject* element : elements) {
    if (!element) continue;
    const TKyObject::TGeographicPosition at = element->GetGeographicPosition(mode, nullptr);
    if (!at.Found) continue;
    // The first position found sets all four limits. Starting from the zeros instead would pull
    // the origin into the extent.
    if (extent.Count == 0) {
      extent.MaxX = extent.MinX = at.X;
      extent.MaxY = extent.MinY = at.Y;
    } else {
      extent.MaxX = std::max(extent.MaxX, at.X);
      extent.MinX = std::min(extent.MinX, at.X);
      extent.MaxY = std::max(extent.MaxY, at.Y);
      extent.MinY = std::min(extent.MinY, at.Y);
    }
    ++extent.Count;
  }
  return extent.Count > 0;
}

// Suggests a symbol area so that the symbols together cover 15 percent of the region the elements
// span. Ten elements over 100 by 50 get 100 * 50 * 0.15 / 10 = 75 each, with Half 37.5 and
// Hundredth 0.75. Fewer than two placed elements span no region, and the structure's own starting
// area is kept.
TGeoDataViewStyle::TDefaultArea TGeoDataViewStyle::ComputeDefaultArea(int mode,
                                                                       const std::vector<const TKyObject*>& elements) {
  TDefaultArea result;
  TExtent extent;
  if (ComputeExtent(mode, elements, extent) && extent.Count > 1) {
    double dx = extent.MaxX - extent.MinX;
    double dy = extent.MaxY - extent.MinY;
    if (dx > 0 || dy > 0) {
      // A narrow region is widened to at least half its longer side, so 100 by 10 counts as 100 by
      // 50. Without this, elements on a straight line would get an area of zero.
      if (dx < dy && dx < dy / 2) dx = dy / 2;
      if (dy < dx && dy < dx / 2) dy = dx / 2;
    }
    result.Area = dx * dy * 0.15 / extent.Count;
  }
  result.Half = result.Area * 0.5;
  result.Hundredth = result.Area * 0.01;
  return result;
}

// The return value tells whether the size rests on elements. With a null list it is false, yet
// width and height are still filled from the standard area; with a ratio of zero or below it is
// false and both are 0.
bool TGeoDataViewStyle::ComputeDefaultSize(int mode, const std::vector<const TKyObject*>* elements, double& width,
                                           double& height) const {
  width = height = 0;
  if (SizeWidthRatio <= 0) return false;
  const double area = elements ? ComputeDefaultArea(mode, *elements).Area : TDefaultArea{}.Area;
  // The same conversion as in GetSize: width * height gives back the area, since height is width
  // times the ratio.
  width = std::sqrt(std::max(area, 0.0) / SizeWidthRatio);
  height = width * SizeWidthRatio;
  return elements != nullptr;
}

// Joins the object class name and the variable name of one field, then strips the blanks. For a
// class "Gen" and a variable "Gen MW" the result is "Gen_GenMW". It may already be taken;
// MakeUniqueName settles that.
std::string TGeoDataViewStyle::GetDefaultName() const {
  std::string name = ObjectClass ? ObjectClass->objectName() : std::string();
  // The order is the order of preference: the first slot that is switched on and whose field has a
  // variable name is used and the rest are ignored.
  const std::vector<std::pair<bool, TGeoFieldRef>> order = {
      {LineThickness.UseField, LineThickness.Field}, {Line.UseField, Line.Field},
      {Fill.UseField, Fill.Field},                   {TotalArea.UseField, TotalArea.Field},
      {RotationAngleMap.UseField, RotationAngleMap.Field}, {RotationRateMap.UseField, RotationRateMap.Field}};
  for (const auto& [use, ref] : order) {
    if (!use || ref.FieldType == 0) continue;
    const std::string variable(KyFieldCapRec(ref.FieldType).VariableName);
    if (variable.empty()) continue;
    name += "_" + variable;
    break;
  }
  return WithoutBlanks(name);
}

// Adds to whatever the list already holds and skips references found there, so calls for several
// styles can share one list. References of field type 0 are not filtered out.
void TGeoDataViewStyle::AddFieldsToList(std::vector<TGeoFieldRef>& list, bool onlyInUse) const {
  // The second total area has no switch of its own and goes by that of the total area slot.
  const std::vector<std::pair<bool, TGeoFieldRef>> order = {
      {LineThickness.UseField, LineThickness.Field},       {Line.UseField, Line.Field},
      {Fill.UseField, Fill.Field},                         {SecondFill.UseField, SecondFill.Field},
      {TotalArea.UseField, TotalArea.Field},               {TotalArea.UseField, SecondTotalArea},
      {RotationAngleMap.UseField, RotationAngleMap.Field}, {RotationRateMap.UseField, RotationRateMap.Field}};
  for (const auto& [use, ref] : order) {
    if (onlyInUse && !use) continue;
    if (std::find(list.begin(), list.end(), ref) == list.end()) list.push_back(ref);
  }
}

// A requested reference of field type 0 asks for nothing and counts as held. A search with no
// field at all is therefore met by every style of the object class.
bool TGeoDataViewStyle::UsesFields(const TKyObjectClass* objectClass, const TGeoFieldRef& first,
                                   const TGeoFieldRef& second) const {
  if (objectClass != ObjectClass) return false;
  std::vector<TGeoFieldRef> used;
  AddFieldsToList(used, true);
  const auto holds = [&](const TGeoFieldRef& ref) {
    return ref.FieldType == 0 || std::find(used.begin(), used.end(), ref) != used.end();
  };
  return holds(first) && holds(second);
}

// The style does not own its filter, so the pointer has to be dropped when that object goes away,
// before the next IsVisible call uses it. Any other object, or null, changes nothing.
void TGeoDataViewStyle::ClearFilterIfDeleted(const TKyObject* removed) {
  if (removed && Filter == removed) {
    Filter = nullptr;
    FilterName.clear();
  }
}

// The model's own colour maps come before the predefined ones, so a model can replace a predefined
// map by using its name. On false the map passed in has not been changed.
bool TGeoDataViewStyle::LoadColorMapByName(TColorMap& map, std::string_view name) const {
  if (Model)
    if (const TColorMap* own = Model->ColorMaps().FindByName(name)) {
      // The direct-values setting belongs to the map being loaded, not to the one it copies from,
      // so it is put back after Assign.
      const bool direct = map.GetUseDirectValues();
      map.Assign(*own);
      map.SetUseDirectValues(direct);
      return true;
    }
  const int index = PreDefinedColorMapIndex(name);
  if (index < 0) return false;
  map.LoadPreDefined(index);
  return true;
}

// ---- Value-map SUBDATA blocks ----

TGeoValueMapSlot& TGeoDataViewStyle::ValueSlot(TGeoValueMapKind kind) {
  // Shares the switch of the const overload. Casting const away is valid here because this
  // overload runs on a style that is not const.
  return const_cast<TGeoValueMapSlot&>(static_cast<const TGeoDataViewStyle*>(this)->ValueSlot(kind));
}

const TGeoValueMapSlot& TGeoDataViewStyle::ValueSlot(TGeoValueMapKind kind) const {
  // LineThickness leaves the switch and is returned below it, so every path gives a slot.
  switch (kind) {
    case TGeoValueMapKind::TotalArea: return TotalArea;
    case TGeoValueMapKind::RotationRate: return RotationRateMap;
    case TGeoValueMapKind::RotationAngle: return RotationAngleMap;
    case TGeoValueMapKind::LineThickness: break;
  }
  return LineThickness;
}

// Null until a map has been set or read; the slot keeps ownership.
TValueMap* TGeoDataViewStyle::ValueMap(TGeoValueMapKind kind) const { return ValueSlot(kind).Map.get(); }

std::vector<std::string> TGeoDataViewStyle::WriteValueMapSubData(TGeoValueMapKind kind, char delimiter,
                                                                 int indent) const {
  std::vector<std::string> lines;
  const TValueMap* map = ValueMap(kind);
  // No map and an empty map both give no lines at all, not an empty block.
  if (!map || map->Count() == 0) return lines;
  // Indexed by the numeric value of the kind, so the order must follow the enumeration.
  static constexpr std::string_view kComments[] = {"// FieldValue TotalArea", "// FieldValue RotationRate",
                                                   "// FieldValue RotationAngle", "// FieldValue LineThickness"};
  const std::string pad(static_cast<std::size_t>(std::max(indent, 0)), ' ');
  lines.push_back(pad + "<SUBDATA " + std::string(GeoValueMapBlockName(kind)) + ">");
  lines.push_back(pad + "  " + std::string(kComments[static_cast<int>(kind)]));
  // The field value is written as the text the point holds, while the map value is formatted as a
  // number.
  for (const TValuePoint& p : map->Points())
    lines.push_back(pad + "  " + p.FieldValue + delimiter + FormatSingleRoundTripInWidth(p.MapValue, 8));
  lines.push_back(pad + "</SUBDATA>");
  return lines;
}

// Refused lines are logged and skipped while the good ones still go into the map, so false means
// "incomplete", not "unchanged".
bool TGeoDataViewStyle::ReadValueMapSubData(TGeoValueMapKind kind, TSubDataLineSource& source, char delimiter,
                                            IKyLogSink* log) {
  TGeoValueMapSlot& slot = ValueSlot(kind);
  const std::string_view blockName = GeoValueMapBlockName(kind);
  bool allRead = true;
  const auto refuse = [&](const std::string& line) {
    WarnLine(log, blockName, line);
    allRead = false;
  };
  bool first = true;
  std::string raw;
  while (source.ReadStatement(raw)) {
    // The old points are cleared once the source yields a statement. A block holding just its end
    // line thus empties the map, while a source with nothing to read leaves it as it was.
    if (first) {
      first = false;
      if (slot.Map) slot.Map->Clear();
    }
    const std::string line = TrimCopy(raw);
    if (IsSubDataEndLine(line)) break;
    const auto entries = KyParseDelimitedValues(TKyObject::StaticClass(), line, delimiter);
    // A blank or comment-only line (the block's own heading comment) carries nothing.
    if (entries && entries->empty()) continue;
    const bool twoItems = entries && entries->size() == 2;
    // The number is needed only to prove that the key is one; AddPoint below gets the text itself,
    // and that text is what is written back later.
    const std::optional<double> key = twoItems ? WholeTextToReal(TrimCopy((*entries)[0])) : std::nullopt;
    if (!key) {
      refuse(line);
      continue;
    }
    const std::string valueText = TrimCopy((*entries)[1]);
    // A value that is no number refuses the line (it never passes for 0).
    std::optional<double> number;
    // Line thickness takes whole numbers only, so "2.5" is refused here where the other kinds
    // accept it.
    if (kind == TGeoValueMapKind::LineThickness) {
      if (const std::optional<std::int32_t> whole = WholeTextToInt(valueText)) number = *whole;
    } else {
      number = WholeTextToReal(valueText);
    }
    if (!number) {
      refuse(line);
      continue;
    }
    const auto value = static_cast<float>(*number);
    // The map is made when the first valid line arrives, so a block of bad lines creates none.
    // Thickness gets the integer map, and total area the one map that does not allow negative
    // values, matching what ReadStyleRecord builds.
    if (!slot.Map) {
      slot.Map = kind == TGeoValueMapKind::LineThickness ? std::make_unique<TIntegerValueMap>(true)
                                                         : std::make_unique<TValueMap>(kind != TGeoValueMapKind::TotalArea);
    }
    // The map may still turn a point down, and that is reported like a syntax error.
    if (!slot.Map->AddPoint(TrimCopy((*entries)[0]), value)) refuse(line);
  }
  return allRead;
}

// ---- Record ----

namespace {

// Bit numbers of the record's map word, so the order is part of the file format. The first five
// are the maps that versions up to 190 know, and the reader loops over them from kFillMap to
// kAngleMap.
enum MapBit { kFillMap = 1, kTotalAreaMap, kLineMap, kRateMap, kAngleMap, kThicknessMap, kSecondFillMap };

// Needs a map in the slot; the callers test for it. Only the name and settings are stored, not the
// colours, which readColorSlot finds again through the name.
void WriteColorSlot(TOnelineWriter& writer, const TGeoColorMapSlot& slot) {
  writer.ShortString(slot.Map->GetName());
  writer.Single(slot.Map->GetBrightness());
  writer.Int16(static_cast<std::int16_t>(Bit16(slot.Map->GetUseDiscrete(), 1) | Bit16(slot.Map->GetReverseColors(), 2) |
                                         Bit16(slot.UseAbsValue, 3)));
  for (float c : slot.Contours) writer.Single(c);
}

}  // namespace

// Several values are written only when a flag or the version says so, and nothing in the record
// marks their absence. ReadStyleRecord has to make the same tests in the same order, or everything
// after the first difference is misread.
void TGeoDataViewStyle::WriteStyleRecord(TOnelineWriter& writer, int v) const {
  TScreenObjectStyle::WriteToStream(writer, 0, v);
  // Bits 1, 7 and 8 announce optional values further on; the others are plain settings. Bit 5 is
  // left clear.
  writer.Int16(static_cast<std::int16_t>(Bit16(DataText != TGeoDataText::Name, 1) | Bit16(ShowTypePrefix, 2) |
                                         Bit16(CanBeSelected, 3) | Bit16(UseAutoWidth, 4) | Bit16(Animate, 6) |
                                         Bit16(RotationAngle != 0, 7) | Bit16(RotationRate != 0, 8)));
  writer.ShortString(ObjectClass ? ObjectClass->objectName() : std::string());
  // Older records index their maps' fields in two vectors (maps of kinds 1 to 5).
  struct OldMap {
    int bit;
    const TGeoColorMapSlot* color;
    const TGeoValueMapSlot* value;
  };
  const std::vector<OldMap> oldMaps = {{kFillMap, &Fill, nullptr},
                                       {kTotalAreaMap, nullptr, &TotalArea},
                                       {kLineMap, &Line, nullptr},
                                       {kRateMap, nullptr, &RotationRateMap},
                                       {kAngleMap, nullptr, &RotationAngleMap}};
  const auto present = [](const OldMap& m) { return m.color ? m.color->Map != nullptr : m.value->Map != nullptr; };
  // Field types and locations go out as two lists covering only the maps that exist. With a fill
  // and a line map both lists hold two entries, and the maps later refer to them as 0 and 1.
  if (v <= 190) {
    std::vector<TGeoFieldRef> refs;
    for (const OldMap& m : oldMaps)
      if (present(m)) refs.push_back(m.color ? m.color->Field : m.value->Field);
    writer.Int32(static_cast<std::int32_t>(refs.size()));
    for (const TGeoFieldRef& r : refs) writer.Int32(r.FieldType);
    writer.Int32(static_cast<std::int32_t>(refs.size()));
    for (const TGeoFieldRef& r : refs) writer.Int32(r.Location);
  }
  writer.Byte(static_cast<std::uint8_t>(Shape));
  writer.Single(Width);
  writer.Single(SizeWidthRatio);
  if (v > 176) writer.Byte(UseFill ? 1 : 0);
  if (RotationAngle != 0) writer.Single(RotationAngle);
  if (DataText != TGeoDataText::Name) writer.Byte(static_cast<std::uint8_t>(DataText));
  if (CanBeSelected) {
    writer.Int32(SelectedBorderThickness);
    writer.Int32(SelectedBorderColor);
  }
  // Tells the reader which maps follow. The thickness and second fill bits depend on the version
  // as well, because older layouts have no place for those maps.
  writer.Int16(static_cast<std::int16_t>(Bit16(Fill.Map != nullptr, kFillMap) | Bit16(TotalArea.Map != nullptr, kTotalAreaMap) |
                                         Bit16(Line.Map != nullptr, kLineMap) | Bit16(RotationRateMap.Map != nullptr, kRateMap) |
                                         Bit16(RotationAngleMap.Map != nullptr, kAngleMap) |
                                         Bit16(v > 190 && LineThickness.Map != nullptr, kThicknessMap) |
                                         Bit16(v >= 192 && SecondFill.Map != nullptr, kSecondFillMap)));
  if (v <= 190) {
    // Counts only maps that exist, in the order used for the two lists above, so each index points
    // to that map's own field.
    int index = 0;
    for (const OldMap& m : oldMaps) {
      if (!present(m)) continue;
      writer.Byte(static_cast<std::uint8_t>(index++));
      if (m.color) WriteColorSlot(writer, *m.color);
      else m.value->Map->WriteToStream(writer);
    }
  } else {
    // This layout stores the switches separately from the maps, so a slot that is off can keep its
    // map and field. Versions up to 190 have no switches, no rotation rate value and no line
    // thickness slot.
    if (RotationRate != 0) writer.Single(RotationRate);
    writer.Int16(static_cast<std::int16_t>(Bit16(LineThickness.UseField, 1) | Bit16(Line.UseField, 2) |
                                           Bit16(Fill.UseField, 3) | Bit16(TotalArea.UseField, 4) |
                                           Bit16(RotationAngleMap.UseField, 5) | Bit16(RotationRateMap.UseField, 6) |
                                           Bit16(SecondFill.UseField, 7) | Bit16(v >= 192 && Filter != nullptr, 8) |
                                           Bit16(Immobile, 9)));
    // The reference is always written, the map only if there is one; the map word written earlier
    // tells the reader which case holds.
    const auto valueSlot = [&](const TGeoValueMapSlot& s) {
      WriteRef(writer, s.Field);
      if (s.Map) s.Map->WriteToStream(writer);
    };
    const auto colorSlot = [&](const TGeoColorMapSlot& s) {
      WriteRef(writer, s.Field);
      if (s.Map) WriteColorSlot(writer, s);
    };
    // This sequence differs from the bit order of the map word, and the reader follows the same
    // sequence.
    valueSlot(LineThickness);
    colorSlot(Line);
    colorSlot(Fill);
    valueSlot(TotalArea);
    valueSlot(RotationAngleMap);
    valueSlot(RotationRateMap);
  }
  if (v >= 192) {
    writer.Int32(static_cast<std::int32_t>(Visibility));
    WriteRef(writer, VisibilityField);
    // Matches bit 8 of the switch word above, which is set under the same condition.
    if (Filter) writer.ShortString(FilterName);
    WriteRef(writer, SecondTotalArea);
    WriteRef(writer, SecondFill.Field);
    if (SecondFill.Map) WriteColorSlot(writer, SecondFill);
  }
  if (v > 193) {
    writer.Int16(StackLevel);
    writer.Byte(FontStyles);
    writer.Byte(Dashed);
    writer.ShortString(FontName);
    writer.ShortString(LayerName);
  }
  // Introduced at a lower version than the blocks before it, yet placed last. The position in the
  // record counts, not the version, so version 185 has these two values straight after its maps.
  if (v > 180) {
    writer.Int32(AnimationInterval);
    writer.Int32(ReservedAnimationValue);
  }
}

// Mirror of WriteStyleRecord. The caller must check the reader afterwards, since a failure can
// leave the style partly filled, and must check ObjectClass, which an unknown type name leaves
// unset on a new style.
void TGeoDataViewStyle::ReadStyleRecord(TOnelineReader& reader, int v) {
  TScreenObjectStyle::ReadFromStream(reader, 0, v);  // resets this style's fields too
  if (reader.Failed()) return;
  // Kept until later because bits 1, 7 and 8 decide whether values further on are present.
  const std::int16_t flagsA = reader.Int16();
  ShowTypePrefix = HasBit16(flagsA, 2);
  CanBeSelected = HasBit16(flagsA, 3);
  UseAutoWidth = HasBit16(flagsA, 4);
  Animate = HasBit16(flagsA, 6);
  const std::string typeName = reader.ShortString();
  TakeObjectTypeName(typeName);
  std::vector<TGeoFieldRef> oldRefs;
  if (v <= 190) {
    const std::int32_t types = reader.Int32();
    // Checked before the count sizes a vector; a negative count converted to size_t would ask for
    // an enormous one.
    if (!reader.CheckCount(types, 4, "style field types")) return;
    std::vector<std::int32_t> typeList(static_cast<std::size_t>(types));
    for (auto& t : typeList) t = reader.Int32();
    const std::int32_t locations = reader.Int32();
    if (!reader.CheckCount(locations, 4, "style field locations")) return;
    std::vector<std::int32_t> locationList(static_cast<std::size_t>(locations));
    for (auto& l : locationList) l = reader.Int32();
    // The two lists carry their own counts. A type without a matching location gets location 0,
    // and surplus locations are ignored.
    for (std::size_t i = 0; i < typeList.size(); ++i)
      oldRefs.push_back({CheckedFieldType(typeList[i]), i < locationList.size() ? locationList[i] : 0});
  }
  Shape = static_cast<TGeoShape>(reader.Byte());
  Width = reader.Single();
  SizeWidthRatio = reader.Single();
  if (v > 176) UseFill = reader.Byte() != 0;
  if (HasBit16(flagsA, 7)) RotationAngle = reader.Single();
  DataText = HasBit16(flagsA, 1) ? static_cast<TGeoDataText>(reader.Byte()) : TGeoDataText::Name;
  if (CanBeSelected) {
    SelectedBorderThickness = reader.Int32();
    SelectedBorderColor = reader.Int32();
  }
  const std::int16_t flagsB = reader.Int16();
  const auto readColorSlot = [&](TGeoColorMapSlot& slot) {
    const std::string name = reader.ShortString();
    const float brightness = reader.Single();
    const std::int16_t flags = reader.Int16();
    for (float& c : slot.Contours) c = reader.Single();
    // The map is loaded first and the settings applied after, since loading replaces the map's
    // contents. When the name is unknown, predefined map 0 supplies the colours but the record's
    // name is put back, so writing the style again keeps it.
    slot.Map = std::make_unique<TColorMap>(name);
    if (!LoadColorMapByName(*slot.Map, name)) slot.Map->LoadPreDefined(0);
    slot.Map->SetName(name);
    slot.Map->SetBrightness(brightness);
    slot.Map->SetUseDiscrete(HasBit16(flags, 1));
    slot.Map->SetReverseColors(HasBit16(flags, 2));
    slot.UseAbsValue = HasBit16(flags, 3);
  };
  // The two switches fix the kind of map: whole numbers for line thickness, no negative values for
  // total area.
  const auto readValueSlot = [&](TGeoValueMapSlot& slot, bool integer, bool allowNegative) {
    if (integer) slot.Map = std::make_unique<TIntegerValueMap>(allowNegative);
    else slot.Map = std::make_unique<TValueMap>(allowNegative);
    slot.Map->ReadFromStream(reader);
  };
  if (v <= 190) {
    // Goes through the bits in ascending order, the order in which the writer puts out its maps.
    // Each map is preceded by one byte, its index into the field lists.
    for (int bit = kFillMap; bit <= kAngleMap && !reader.Failed(); ++bit) {
      if (!HasBit16(flagsB, bit)) continue;
      const std::uint8_t index = reader.Byte();
      TGeoFieldRef* field = nullptr;
      bool* use = nullptr;
      switch (bit) {
        case kFillMap: readColorSlot(Fill); field = &Fill.Field; use = &Fill.UseField; break;
        case kLineMap: readColorSlot(Line); field = &Line.Field; use = &Line.UseField; break;
        case kTotalAreaMap: readValueSlot(TotalArea, false, false); field = &TotalArea.Field; use = &TotalArea.UseField; break;
        case kRateMap: readValueSlot(RotationRateMap, false, true); field = &RotationRateMap.Field; use = &RotationRateMap.UseField; break;
        default: readValueSlot(RotationAngleMap, false, true); field = &RotationAngleMap.Field; use = &RotationAngleMap.UseField; break;
      }
      // These records hold no switches, so a map with a field is taken as switched on. With an
      // index past the list the map is kept, but field and switch stay as they were.
      if (index < oldRefs.size()) {
        *field = oldRefs[index];
        *use = true;
      }
    }
  } else {
    if (HasBit16(flagsA, 8)) RotationRate = reader.Single();
    const std::int16_t flagsC = reader.Int16();
    LineThickness.UseField = HasBit16(flagsC, 1);
    Line.UseField = HasBit16(flagsC, 2);
    Fill.UseField = HasBit16(flagsC, 3);
    TotalArea.UseField = HasBit16(flagsC, 4);
    RotationAngleMap.UseField = HasBit16(flagsC, 5);
    RotationRateMap.UseField = HasBit16(flagsC, 6);
    SecondFill.UseField = HasBit16(flagsC, 7);
    Immobile = HasBit16(flagsC, 9);
    LineThickness.Field = ReadRef(reader);
    if (HasBit16(flagsB, kThicknessMap)) readValueSlot(LineThickness, true, true);
    Line.Field = ReadRef(reader);
    if (HasBit16(flagsB, kLineMap)) readColorSlot(Line);
    Fill.Field = ReadRef(reader);
    if (HasBit16(flagsB, kFillMap)) readColorSlot(Fill);
    TotalArea.Field = ReadRef(reader);
    if (HasBit16(flagsB, kTotalAreaMap)) readValueSlot(TotalArea, false, false);
    RotationAngleMap.Field = ReadRef(reader);
    if (HasBit16(flagsB, kAngleMap)) readValueSlot(RotationAngleMap, false, true);
    RotationRateMap.Field = ReadRef(reader);
    if (HasBit16(flagsB, kRateMap)) readValueSlot(RotationRateMap, false, true);
    if (v >= 192) {
      const std::int32_t visibility = reader.Int32();
      // An unknown number shows all elements instead of casting to a value outside the
      // enumeration.
      Visibility = visibility >= 0 && visibility <= 2 ? static_cast<TGeoVisibility>(visibility) : TGeoVisibility::All;
      VisibilityField = ReadRef(reader);
      if (HasBit16(flagsC, 8)) {
        FilterName = reader.ShortString();
        // Filters belong to an object class, so this works only after the type name has been
        // taken. If the filter is not found the pointer stays null, FilterName is kept, and
        // IsVisible then shows the elements.
        Filter = nullptr;
        if (ObjectClass && !FilterName.empty())
          if (const IKyFilterRecords* filters = KyFilterRecords()) Filter = filters->FindFilter(*ObjectClass, FilterName);
      }
      SecondTotalArea = ReadRef(reader);
      SecondFill.Field = ReadRef(reader);
      if (HasBit16(flagsB, kSecondFillMap)) readColorSlot(SecondFill);
    }
  }
  if (v > 193) {
    StackLevel = reader.Int16();
    FontStyles = reader.Byte();
    Dashed = reader.Byte();
    FontName = reader.ShortString();
    LayerName = reader.ShortString();
  }
  if (v > 180) {
    AnimationInterval = reader.Int32();
    ReservedAnimationValue = reader.Int32();
  }
}

// ---- List ----

TGeoDataViewStyle* TGeoDataViewStyleList::GetItem(int index) const {
  // Any index outside the list, negative ones included, gives null.
  if (index < 0 || index >= Count()) return nullptr;
  return items_[static_cast<std::size_t>(index)].get();
}

// The list takes ownership. The pointer returned stays good while the list grows, because the
// vector moves its owning pointers and not the styles. Name clashes are not checked here.
TGeoDataViewStyle* TGeoDataViewStyleList::Add(std::unique_ptr<TGeoDataViewStyle> style) {
  if (!style) return nullptr;
  items_.push_back(std::move(style));
  return items_.back().get();
}

// Ignores case and surrounding blanks. Styles of different classes may share a name, and the first
// one in list order is then returned.
TGeoDataViewStyle* TGeoDataViewStyleList::FindByName(std::string_view name) const {
  const std::string key = UpperTrim(name);
  for (const auto& s : items_)
    if (UpperTrim(s->Name) == key) return s.get();
  return nullptr;
}

// Class and name together identify a style, as in Merge and Rename. Classes are compared by
// pointer, so null matches only styles without a class.
TGeoDataViewStyle* TGeoDataViewStyleList::FindByNameAndClass(std::string_view name,
                                                              const TKyObjectClass* objectClass) const {
  const std::string key = UpperTrim(name);
  for (const auto& s : items_)
    if (s->ObjectClass == objectClass && UpperTrim(s->Name) == key) return s.get();
  return nullptr;
}

TGeoDataViewStyle* TGeoDataViewStyleList::FindFirstForClass(const TKyObjectClass* objectClass) const {
  for (const auto& s : items_)
    if (s->ObjectClass == objectClass) return s.get();
  return nullptr;
}

// Hands ownership to the caller, who can keep the style alive while objects still refer to it;
// ignoring the result deletes it. A style not in this list gives null. ListIndex values are not
// renewed here.
std::unique_ptr<TGeoDataViewStyle> TGeoDataViewStyleList::Remove(const TGeoDataViewStyle* style) {
  const auto at = std::find_if(items_.begin(), items_.end(), [style](const auto& s) { return s.get() == style; });
  if (at == items_.end()) return nullptr;
  std::unique_ptr<TGeoDataViewStyle> taken = std::move(*at);
  items_.erase(at);
  return taken;
}

// Appends without clearing the list. The list still owns the styles, so the pointers last only as
// long as they stay in it.
void TGeoDataViewStyleList::AddStylesOfClass(std::vector<TGeoDataViewStyle*>& list,
                                             const TKyObjectClass* objectClass) const {
  for (const auto& s : items_)
    if (s->ObjectClass == objectClass) list.push_back(s.get());
}

// Adds each filter once, even when several styles use it or the caller's list already holds it.
void TGeoDataViewStyleList::AddUsedFilters(std::vector<const TKyObject*>& list) const {
  for (const auto& s : items_)
    if (s->Filter && std::find(list.begin(), list.end(), s->Filter) == list.end()) list.push_back(s->Filter);
}

// To be called when a filter is deleted, so that no style is left with a pointer to it.
void TGeoDataViewStyleList::ClearDeletedFilter(const TKyObject* removed) {
  for (const auto& s : items_) s->ClearFilterIfDeleted(removed);
}

// Positions shift when styles are removed, so the numbers hold only until the list next changes.
void TGeoDataViewStyleList::NumberStyles() {
  for (int i = 0; i < Count(); ++i) items_[static_cast<std::size_t>(i)]->ListIndex = i;
}

// Refuses a blank name and one used by another style of the same class. Finding the style itself
// is no clash, so a change of case alone goes through.
bool TGeoDataViewStyleList::Rename(TGeoDataViewStyle* style, std::string_view name) {
  if (!style) return false;
  const std::string trimmed = TrimCopy(name);
  if (trimmed.empty()) return false;
  const TGeoDataViewStyle* other = FindByNameAndClass(trimmed, style->ObjectClass);
  if (other && other != style) return false;
  style->Name = trimmed;
  return true;
}

// Tests against the styles of all classes, which is stricter than Rename. If "Gen_MW" and
// "Gen_MW1" are taken, the result is "Gen_MW2".
std::string TGeoDataViewStyleList::MakeUniqueName(std::string_view base) const {
  std::string name(base);
  for (int i = 1; FindByName(name); ++i) name = std::string(base) + std::to_string(i);
  return name;
}

// The first style in list order that serves the class and both fields wins. index receives its
// position, the position of the new style, or -1 when nothing fits and create is false.
TGeoDataViewStyle* TGeoDataViewStyleList::FindOrCreateFor(const TKyObjectClass* objectClass, TKyDataModel* model,
                                                          bool create, int& index, std::uint16_t fieldType,
                                                          std::int32_t location, std::int32_t location2) {
  const TGeoFieldRef first{fieldType, location};
  const TGeoFieldRef second{fieldType, location2};
  for (int i = 0; i < Count(); ++i)
    if (items_[static_cast<std::size_t>(i)]->UsesFields(objectClass, first, second)) {
      index = i;
      return items_[static_cast<std::size_t>(i)].get();
    }
  index = -1;
  if (!create) return nullptr;
  // Built without a name because the default name is derived from the style's own class and
  // fields.
  auto style = std::make_unique<TGeoDataViewStyle>("", model, objectClass, fieldType, location, location2);
  style->Name = MakeUniqueName(style->GetDefaultName());
  index = Count();
  return Add(std::move(style));
}

namespace {

constexpr std::uint8_t kListColorMapRecordVersion = 4;
// The fewest bytes a style record takes (its plain style record alone is longer).
constexpr std::int64_t kMinStyleRecordBytes = 60;

}  // namespace

// The leading values are fixed and ReadFromStream skips them, but they must be there for the count
// to sit where it is expected.
void TGeoDataViewStyleList::WriteToStream(TOnelineWriter& writer, int v) const {
  writer.Int16(0);
  writer.Int32(0);
  if (v > 180) writer.Byte(kListColorMapRecordVersion);
  writer.Int32(static_cast<std::int32_t>(items_.size()));
  for (const auto& s : items_) s->WriteStyleRecord(writer, v);
}

// Adds to what the list holds. If the reader fails part way, styles merged before that stay, so a
// caller wanting all or nothing reads into a separate list and then uses TakeFrom.
void TGeoDataViewStyleList::ReadFromStream(TOnelineReader& reader, TKyDataModel* model, bool keepExisting, int v) {
  reader.Int16();
  reader.Int32();
  if (v > 180) reader.Byte();  // the colour maps are kept by name and settings here
  const std::int32_t count = reader.Int32();
  if (!reader.CheckCount(count, kMinStyleRecordBytes, "geographic data view styles")) return;
  for (std::int32_t i = 0; i < count && !reader.Failed(); ++i) {
    auto style = std::make_unique<TGeoDataViewStyle>("", model, nullptr);
    style->ReadStyleRecord(reader, v);
    // A style of an unknown object type is dropped only after its whole record has been read,
    // which leaves the reader at the start of the next one.
    if (reader.Failed() || !style->ObjectClass) continue;
    Merge(std::move(style), model, keepExisting);
  }
}

// Moves the styles over and leaves the other list empty, also when keepExisting makes Merge
// discard some of them.
void TGeoDataViewStyleList::TakeFrom(TGeoDataViewStyleList& other, TKyDataModel* model, bool keepExisting) {
  std::vector<std::unique_ptr<TGeoDataViewStyle>> taken = std::move(other.items_);
  other.items_.clear();
  for (auto& style : taken) Merge(std::move(style), model, keepExisting);
}

// A style with a new class and name pair is appended. For a known pair keepExisting decides: true
// discards the incoming style, false copies its values into the one already here.
void TGeoDataViewStyleList::Merge(std::unique_ptr<TGeoDataViewStyle> style, TKyDataModel* model, bool keepExisting) {
  const auto same = std::find_if(items_.begin(), items_.end(), [&style](const auto& s) {
    return s->ObjectClass == style->ObjectClass && UpperTrim(s->Name) == UpperTrim(style->Name);
  });
  if (same == items_.end())
    items_.push_back(std::move(style));
  else if (!keepExisting) {
    (*same)->CopyFrom(*style);  // in place: the view's objects keep pointing at a live style
    (*same)->Model = model;
  }
}

// One list shared by the whole process, made on the first call; the reference stays valid from
// then on.
TGeoDataViewStyleList& KyGeoDataViewStyles() {
  // Never freed: lists freed at the end of the process (the filters) still tell it of their
  // deletions then.
  static TGeoDataViewStyleList& styles = *new TGeoDataViewStyleList();
  return styles;
}

}  // namespace ky
