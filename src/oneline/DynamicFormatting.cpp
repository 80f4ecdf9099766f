/*
 * Decides which conditional formats apply to a diagram object or grid cell and what values they
 * give. A list keeps its sets in order; the collecting methods test each set's object type, active
 * state, context and filter, and hand the matching sets out as formatting sources. A set then
 * answers each attribute with its fixed value or, for a lookup attribute, with the value its map
 * gives for a field of the object's record. The blink listener and the table of context classes
 * are shared by the whole program under one lock.
 */
#include "oneline/DynamicFormatting.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <optional>

#include "foundation/TextToNumber.h"
#include "objects/KyObjectText.h"
#include "oneline/ScreenObject.h"

namespace ky {

// ---------------------------------------------------------------------------------------
// Value maps

bool DFPointValue(std::string_view text, double& value) {
  // The caller's value is written only on success, so text that does not read as a finite number
  // leaves it as it was.
  const std::optional<double> read = WholeTextToReal(TrimCopy(text));
  if (!read || !std::isfinite(*read)) return false;
  value = *read;
  return true;
}

std::unique_ptr<TDFValueMap> TDFValueColorMap::CloneEmpty() const {
  auto map = std::make_unique<TDFValueColorMap>(TypeName());
  map->SetUseDiscrete(GetUseDiscrete());
  return map;
}

// Copies the points directly, which keeps their order, including points whose text is not a
// number.
std::unique_ptr<TDFValueMap> TDFValueColorMap::Clone() const {
  auto map = std::make_unique<TDFValueColorMap>(TypeName());
  map->SetUseDiscrete(GetUseDiscrete());
  map->points_ = points_;
  return map;
}

// Keeps numeric points in descending order: adding 70 to 100 and 50 stops at 50 and gives 100, 70,
// 50. An equal value goes behind the one already there. Points that do not read as numbers are
// stepped over, and a new point of that kind goes to the end.
void TDFValueColorMap::AddPoint(std::string_view valueText, std::int32_t color) {
  double value = 0;
  std::size_t at = points_.size();
  if (DFPointValue(valueText, value)) {
    at = 0;
    for (; at < points_.size(); ++at) {
      double v = 0;
      if (DFPointValue(points_[at].FieldValue, v) && value > v) break;
    }
  }
  TValueColorPoint point;
  point.SetColor(color);
  point.SetFieldValue(valueText);
  points_.insert(points_.begin() + static_cast<std::ptrdiff_t>(at), std::move(point));
}

// Answers false, leaving color untouched, when there are no points or the look-up reports the
// value as below them. The caller then keeps its fixed colour.
bool TDFValueColorMap::GetColor(double value, std::int32_t& color) const {
  if (points_.empty()) return false;
  bool below = false;
  const TKyColor found = GetColorForValue(value, below);
  if (below) return false;
  color = static_cast<std::int32_t>(found);
  return true;
}

std::unique_ptr<TDFValueMap> TDFIntegerValueMap::CloneEmpty() const {
  auto map = std::make_unique<TDFIntegerValueMap>(TypeName());
  map->UseDiscrete = UseDiscrete;
  return map;
}

std::unique_ptr<TDFValueMap> TDFIntegerValueMap::Clone() const {
  auto map = std::make_unique<TDFIntegerValueMap>(TypeName());
  map->UseDiscrete = UseDiscrete;
  // The base map stores its numbers as float while AddPoint takes an integer, so each is rounded
  // back before it is added again.
  for (const TValuePoint& p : Points()) map->AddPoint(p.FieldValue, static_cast<std::int32_t>(std::nearbyint(p.MapValue)));
  return map;
}

void TDFIntegerValueMap::AddPoint(std::string_view valueText, std::int32_t number) {
  // A float holds whole numbers exactly up to 16,777,216; beyond that, neighbouring numbers can
  // fall together.
  TIntegerValueMap::AddPoint(valueText, static_cast<float>(number));
}

bool TDFIntegerValueMap::GetValue(double value, std::int32_t& number) const {
  // The integer value maps' own look-up; the points are kept in order, so its stable sort
  // moves none of them.
  std::int32_t found = 0;
  if (!const_cast<TDFIntegerValueMap&>(*this).GetIntegerMapValue(found, value)) return false;
  number = found;
  return true;
}

std::string_view DFLookupMapTypeName(TDFLookup lookup) {
  // The lookup's numeric value is the index, so the names must stand in the order of TDFLookup. If
  // KyDFLookupCount grew without a new name here, the code would still compile and the extra entry
  // would be an empty name.
  static constexpr std::array<std::string_view, KyDFLookupCount> names = {
      "LineColorLookupMap", "LineThicknessLookupMap", "FillColorLookupMap",
      "FontSizeLookupMap",  "FontColorLookupMap",     "XoutColorLookupMap",
      "BlinkColorLookupMap", "FlowColorLookupMap",    "SecondaryFlowColorLookupMap"};
  return names[static_cast<std::size_t>(lookup)];
}

bool DFLookupIsInteger(TDFLookup lookup) {
  return lookup == TDFLookup::LineThickness || lookup == TDFLookup::FontSize;
}

// Kind and type name both follow from the lookup, and SetMap checks these same two properties, so
// a map made here is accepted for its own lookup.
std::unique_ptr<TDFValueMap> NewDFLookupMap(TDFLookup lookup) {
  if (DFLookupIsInteger(lookup)) return std::make_unique<TDFIntegerValueMap>(DFLookupMapTypeName(lookup));
  return std::make_unique<TDFValueColorMap>(DFLookupMapTypeName(lookup));
}

// ---------------------------------------------------------------------------------------
// Contexts

bool TCDFContextObject::AcceptsField(std::uint16_t fieldType, int location) const {
  return WhichFields == KyDFAllFields || Fields.IndexOfField(fieldType, location) >= 0;
}

bool TCDFContextObject::AllFieldsCommon(const TCDFContextObject* source,
                                        const TKyObjectClass* objectType) {
  // No source or no fields counts as all common, so a context with an empty list is marked as
  // showing common fields only.
  if (!source || source->Fields.Empty()) return true;
  // A context without a display class, such as the case information, is judged by the fields of
  // the set's object type instead.
  const TKyObjectClass* cls = source->ScreenObjectClass ? source->ScreenObjectClass : objectType;
  if (!cls) return false;
  TSGFieldList common;
  cls->GetListOfCommonlyUsedFieldTypes(common);
  for (const TSGFieldTypeBusLoc& field : source->Fields.Items())
    if (common.IndexOfField(field.FieldType, field.Location) < 0) return false;
  return true;
}

// The old fields go first, so a context with neither a display class nor the case information mark
// ends up empty.
void TCDFContextObject::FillCommonFields(const TKyObjectClass* objectType) {
  Fields.Clear();
  if (ScreenObjectClass)
    ScreenObjectClass->GetListOfCommonlyUsedFieldTypes(Fields);
  else if (IsCaseInfo && objectType)
    objectType->GetListOfCommonlyUsedFieldTypes(Fields);
}

void TCDFContextObject::CopyFrom(const TCDFContextObject& source, const TKyObjectClass* objectType) {
  ScreenObjectClass = source.ScreenObjectClass;
  WhichFields = source.WhichFields;
  IsCaseInfo = source.IsCaseInfo;
  Fields = source.Fields;
  // Worked out from the copied fields rather than taken from the source's flag, so it matches the
  // list for the given object type.
  CommonFieldsOnly = AllFieldsCommon(&source, objectType);
}

TCDFContextObject* TCDFContextObjectList::GetItem(int index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return items_[static_cast<std::size_t>(index)].get();
}

TCDFContextObject* TCDFContextObjectList::Add() {
  items_.push_back(std::make_unique<TCDFContextObject>(WindowClass));
  return items_.back().get();
}

void TCDFContextObjectList::Delete(int index) {
  if (index >= 0 && index < Count()) items_.erase(items_.begin() + index);
}

// A null class finds the first context without a display class, whether or not it is marked as
// case information; IndexOfCaseInfo asks for the mark as well.
int TCDFContextObjectList::IndexOfClass(const TKyObjectClass* cls) const {
  for (int i = 0; i < Count(); ++i)
    if (items_[static_cast<std::size_t>(i)]->ScreenObjectClass == cls) return i;
  return -1;
}

int TCDFContextObjectList::IndexOfCaseInfo() const {
  for (int i = 0; i < Count(); ++i) {
    const TCDFContextObject& context = *items_[static_cast<std::size_t>(i)];
    if (!context.ScreenObjectClass && context.IsCaseInfo) return i;
  }
  return -1;
}

void TCDFContextObjectList::CopyFrom(const TCDFContextObjectList& other, const TKyObjectClass* objectType) {
  // Clearing first would destroy the source when a list is copied onto itself.
  if (&other == this) return;
  items_.clear();
  // Add creates each context with this list's own WindowClass; the other list's window class is
  // not taken over.
  for (const auto& context : other.items_) Add()->CopyFrom(*context, objectType);
}

// ---------------------------------------------------------------------------------------
// Blink notice and format context classes

namespace {

// One lock guards both the listener and the context class table. It is not recursive, so code
// holding it must not call back into the functions below.
std::mutex& ProcessLock() {
  static std::mutex lock;
  return lock;
}

TDFBlinkListener& BlinkListener() {
  static TDFBlinkListener listener;
  return listener;
}

std::map<const TKyObjectClass*, const TKyObjectClass*>& ContextClasses() {
  static std::map<const TKyObjectClass*, const TKyObjectClass*> classes;
  return classes;
}

}  // namespace

TDFBlinkListener SetDFBlinkListener(TDFBlinkListener listener) {
  std::lock_guard<std::mutex> guard(ProcessLock());
  // The swap leaves the former listener in the parameter, which is returned so that the caller can
  // restore it.
  std::swap(BlinkListener(), listener);
  return listener;
}

void SendDFBlinkNotice() {
  // The listener is copied under the lock but called outside it, so it may itself set a listener
  // or ask for a context class without a deadlock. A call already under way can therefore still
  // reach a listener that has just been replaced.
  TDFBlinkListener listener;
  {
    std::lock_guard<std::mutex> guard(ProcessLock());
    listener = BlinkListener();
  }
  if (listener) listener();
}

// A class without an entry stands for itself, and null stays null, which the list reads as case
// information. Only one step is followed: with A mapped to B and B to C, A gives B.
const TKyObjectClass* DFFormatContextClass(const TKyObjectClass* displayClass) {
  if (!displayClass) return nullptr;
  std::lock_guard<std::mutex> guard(ProcessLock());
  const auto it = ContextClasses().find(displayClass);
  return it == ContextClasses().end() ? displayClass : it->second;
}

void SetDFFormatContextClass(const TKyObjectClass& displayClass, const TKyObjectClass& contextClass) {
  std::lock_guard<std::mutex> guard(ProcessLock());
  // Only the addresses are kept, so both classes must live as long as the table is used. A second
  // call for the same display class replaces the first.
  ContextClasses()[&displayClass] = &contextClass;
}

// ---------------------------------------------------------------------------------------
// A set


TConditionalDynamicFormatting::TConditionalDynamicFormatting(std::string_view name,
                                                             std::string_view windowClass)
    : Contexts(windowClass), DFName(name), WindowClass(windowClass) {
  SetDefaults();
}

TConditionalDynamicFormatting::~TConditionalDynamicFormatting() = default;

const TKyObjectClass& TConditionalDynamicFormatting::Class() const { return StaticClass(); }

std::string TConditionalDynamicFormatting::whoAmI(int, int) const { return DFName; }

// Puts everything except the name and window class back to its starting value. The fixed values
// are set even where their switch is off, because the getters write them out in either case.
void TConditionalDynamicFormatting::SetDefaults() {
  DFDoStyle = false;
  SOStyle = 0;
  DFDoColor = false;
  SOColor = 0;
  DFDoThickness = false;
  SOThickness = 1;
  DFDoFillColor = false;
  SOFillColor = 0;
  DFDoFontName = false;
  FontName = "Arial";
  DFDoFontSize = false;
  SOFontSize = 8;
  DFDoFontColor = false;
  FontColor = 0;
  DFDoFontStyles = false;
  FontStyles = 0;
  DFDoHighlight = false;
  HighlightColor = 0;
  HighlightPattern = 0;
  DFDoSurround = false;
  SurroundShape = 0;
  SurroundColor = 0;
  SurroundThickness = 1;
  DFDoXout = false;
  XoutColor = 0;
  XoutMagnification = 0;
  DFDoBlink = false;
  BlinkColor = 0;
  BlinkInterval = 0;
  DFDoShowFlows = false;
  DFPrimaryFlowColor = 0x00FF00;
  DFSecondaryFlowColor = 0;
  DFDoHideFlows = false;
  DFApplyToAll = true;
  DFForceVisibility = false;
  // Without an object type the collecting methods pass the set over, so a new set formats nothing
  // until it is given a type and a context.
  ObjectType = nullptr;
  Filter = nullptr;
  FilterRefused = false;
  LookupType.fill(KyDFSpecify);
  LookupField.fill(TKyFieldAddress{});
  for (auto& map : maps_) map.reset();
  Contexts.Clear();
  // A new set starts inactive, so this tells the listener once.
  SetActive(true);
}

// The self test matters because each map slot is emptied before the other set's map is cloned. The
// filter is shared, not cloned, so both sets must be told when it is removed. The window class
// stays as it was.
void TConditionalDynamicFormatting::CopyFrom(const TConditionalDynamicFormatting& other) {
  if (&other == this) return;
  DFName = other.DFName;
  SetActive(other.active_);
  DFApplyToAll = other.DFApplyToAll;
  DFForceVisibility = other.DFForceVisibility;
  ObjectType = other.ObjectType;
  Filter = other.Filter;
  FilterRefused = other.FilterRefused;
  // Passes the other set's object type because case information contexts need it to judge whether
  // their fields are common ones.
  Contexts.CopyFrom(other.Contexts, other.ObjectType);
  DFDoStyle = other.DFDoStyle;
  SOStyle = other.SOStyle;
  DFDoColor = other.DFDoColor;
  SOColor = other.SOColor;
  DFDoThickness = other.DFDoThickness;
  SOThickness = other.SOThickness;
  DFDoFillColor = other.DFDoFillColor;
  SOFillColor = other.SOFillColor;
  DFDoFontName = other.DFDoFontName;
  FontName = other.FontName;
  DFDoFontSize = other.DFDoFontSize;
  SOFontSize = other.SOFontSize;
  DFDoFontColor = other.DFDoFontColor;
  FontColor = other.FontColor;
  DFDoFontStyles = other.DFDoFontStyles;
  FontStyles = other.FontStyles;
  DFDoHighlight = other.DFDoHighlight;
  HighlightColor = other.HighlightColor;
  HighlightPattern = other.HighlightPattern;
  DFDoSurround = other.DFDoSurround;
  SurroundShape = other.SurroundShape;
  SurroundColor = other.SurroundColor;
  SurroundThickness = other.SurroundThickness;
  DFDoXout = other.DFDoXout;
  XoutColor = other.XoutColor;
  XoutMagnification = other.XoutMagnification;
  DFDoBlink = other.DFDoBlink;
  BlinkColor = other.BlinkColor;
  BlinkInterval = other.BlinkInterval;
  DFDoShowFlows = other.DFDoShowFlows;
  DFPrimaryFlowColor = other.DFPrimaryFlowColor;
  DFSecondaryFlowColor = other.DFSecondaryFlowColor;
  DFDoHideFlows = other.DFDoHideFlows;
  LookupType = other.LookupType;
  LookupField = other.LookupField;
  for (std::size_t i = 0; i < maps_.size(); ++i) {
    maps_[i].reset();
    // An empty map is not cloned; the slot stays null, and a look-up through it falls back to the
    // fixed value.
    if (other.maps_[i] && other.maps_[i]->Count() > 0) maps_[i] = other.maps_[i]->Clone();
  }
}

void TConditionalDynamicFormatting::SetActive(bool value) {
  const bool changed = value != active_;
  // Stored before the notice, so a listener that asks AnyBlinking sees the new state. Setting the
  // same value again sends nothing.
  active_ = value;
  if (changed) SendDFBlinkNotice();
}

void TConditionalDynamicFormatting::SetBlink(bool doBlink, std::int32_t color, std::int32_t interval) {
  // Only switching blinking on or off is announced; a new colour or interval alone is not.
  const bool changed = doBlink != DFDoBlink;
  DFDoBlink = doBlink;
  BlinkColor = color;
  BlinkInterval = interval;
  if (changed) SendDFBlinkNotice();
}

TDFValueColorMap* TConditionalDynamicFormatting::GetColorMap(TDFLookup lookup) const {
  // Gives null both for an empty slot and for a map of the other kind, so callers need just one
  // test.
  return dynamic_cast<TDFValueColorMap*>(GetMap(lookup));
}

TDFIntegerValueMap* TConditionalDynamicFormatting::GetIntegerMap(TDFLookup lookup) const {
  return dynamic_cast<TDFIntegerValueMap*>(GetMap(lookup));
}

// Replaces and frees any map already in the slot, so pointers obtained earlier from GetColorMap or
// GetIntegerMap for this lookup become invalid.
TDFValueMap& TConditionalDynamicFormatting::MakeMap(TDFLookup lookup) {
  auto& slot = maps_[static_cast<std::size_t>(lookup)];
  slot = NewDFLookupMap(lookup);
  return *slot;
}

bool TConditionalDynamicFormatting::SetMap(TDFLookup lookup, std::unique_ptr<TDFValueMap> map) {
  // The equality catches a wrong kind both ways: a colour map for an integer lookup (true, true)
  // and an integer map for a colour lookup (false, false). A refused map is freed with the
  // parameter, and the slot keeps what it had. Null passes and empties the slot.
  if (map && (map->IsColorMap() == DFLookupIsInteger(lookup) ||
              map->TypeName() != DFLookupMapTypeName(lookup)))
    return false;
  maps_[static_cast<std::size_t>(lookup)] = std::move(map);
  return true;
}

bool TConditionalDynamicFormatting::LookupSourceValue(TDFLookup lookup, const TKyObject* object,
                                                      double& value) const {
  if (!object) return false;
  const TKyObject* source = nullptr;
  // A display object is measured through its linked record and fails when it has none. Any other
  // object is its own source, but only for fill and font colour.
  if (const auto* screen = dynamic_cast<const TScreenObject*>(object))
    source = screen->GetLinkedObject();
  else if (lookup == TDFLookup::FillColor || lookup == TDFLookup::FontColor)
    source = object;  // grid cells are coloured through their row's object
  if (!source) return false;
  const TKyFieldAddress& field = GetLookupField(lookup);
  bool valid = false;
  const long double v = source->SGGetValue(field.FieldType, field.Location, source->GetModelMode(), valid);
  // Tested after narrowing, because a long double too large for a double becomes infinite.
  if (!valid || !std::isfinite(static_cast<double>(v))) return false;
  value = static_cast<double>(v);
  return true;
}

bool TConditionalDynamicFormatting::LookupColor(TDFLookup lookup, const TKyObject* object,
                                                std::int32_t& color) const {
  const TDFValueColorMap* map = GetColorMap(lookup);
  double value = 0;
  // The order matters: the map is tested before it is used, and the field value is read only when
  // there is a map to apply it to.
  return map && LookupSourceValue(lookup, object, value) && map->GetColor(value, color);
}

bool TConditionalDynamicFormatting::LookupInteger(TDFLookup lookup, const TKyObject* object,
                                                  std::int32_t& number) const {
  const TDFIntegerValueMap* map = GetIntegerMap(lookup);
  double value = 0;
  return map && LookupSourceValue(lookup, object, value) && map->GetValue(value, number);
}

// Writes the fixed value first, then lets a successful look-up replace it. With a fixed thickness
// of 1 and a map giving 4, the answer is 4; with no map, no linked record or no valid value it
// stays 1, and the result is still true. The result says only whether the attribute is switched
// on, not whether the look-up worked.
template <typename T>
bool TConditionalDynamicFormatting::ColorGetter(TDFLookup lookup, bool doIt, std::int32_t fixed,
                                                T& out, const TKyObject* object) const {
  out = static_cast<T>(fixed);
  if (!doIt || !object || GetLookupType(lookup) != KyDFLookupType) return doIt;
  std::int32_t found = 0;
  const bool ok = DFLookupIsInteger(lookup) ? LookupInteger(lookup, object, found)
                                            : LookupColor(lookup, object, found);
  if (ok) out = static_cast<T>(found);
  return true;
}

bool TConditionalDynamicFormatting::GetLineThickness(std::int16_t& thickness, const TKyObject* object) const {
  return ColorGetter(TDFLookup::LineThickness, DFDoThickness, SOThickness, thickness, object);
}

bool TConditionalDynamicFormatting::GetLineStyle(std::uint8_t& style) const {
  // Style has no lookup, so no object is needed. The value is written even when the answer is
  // false.
  style = SOStyle;
  return DFDoStyle;
}

bool TConditionalDynamicFormatting::GetLineColor(std::int32_t& color, const TKyObject* object) const {
  return ColorGetter(TDFLookup::LineColor, DFDoColor, SOColor, color, object);
}

bool TConditionalDynamicFormatting::GetFillColor(std::int32_t& color, const TKyObject* object) const {
  return ColorGetter(TDFLookup::FillColor, DFDoFillColor, SOFillColor, color, object);
}

bool TConditionalDynamicFormatting::GetFontName(std::string& name) const {
  name = FontName;
  return DFDoFontName;
}

bool TConditionalDynamicFormatting::GetFontSize(std::int16_t& size, const TKyObject* object) const {
  return ColorGetter(TDFLookup::FontSize, DFDoFontSize, SOFontSize, size, object);
}

bool TConditionalDynamicFormatting::GetFontColor(std::int32_t& color, const TKyObject* object) const {
  return ColorGetter(TDFLookup::FontColor, DFDoFontColor, FontColor, color, object);
}

bool TConditionalDynamicFormatting::GetFontStyles(std::uint8_t& styles) const {
  styles = FontStyles;
  return DFDoFontStyles;
}

bool TConditionalDynamicFormatting::GetHighlight(std::int32_t& color, std::uint8_t& pattern) const {
  color = HighlightColor;
  pattern = HighlightPattern;
  return DFDoHighlight;
}

bool TConditionalDynamicFormatting::GetSurround(std::uint8_t& shape, std::int32_t& color,
                                                std::int32_t& thickness) const {
  shape = SurroundShape;
  color = SurroundColor;
  thickness = SurroundThickness;
  return DFDoSurround;
}

bool TConditionalDynamicFormatting::GetXout(std::int32_t& color, float& magnification,
                                            const TKyObject* object) const {
  // Only the colour can come from a map; the magnification is the fixed one for all objects.
  magnification = XoutMagnification;
  return ColorGetter(TDFLookup::XoutColor, DFDoXout, XoutColor, color, object);
}

bool TConditionalDynamicFormatting::GetBlink(std::int32_t& color, std::int32_t& interval,
                                             const TKyObject* object) const {
  interval = BlinkInterval;
  return ColorGetter(TDFLookup::BlinkColor, DFDoBlink, BlinkColor, color, object);
}

bool TConditionalDynamicFormatting::GetFlowColors(std::int32_t& primary, std::int32_t& secondary,
                                                  const TKyObject* object) const {
  // Set up front because the second ColorGetter call runs only when flows are shown. Its result
  // can be dropped, as both colours depend on the same switch.
  secondary = DFSecondaryFlowColor;
  const bool result = ColorGetter(TDFLookup::FlowColor, DFDoShowFlows, DFPrimaryFlowColor, primary, object);
  if (DFDoShowFlows) ColorGetter(TDFLookup::SecondaryFlowColor, true, DFSecondaryFlowColor, secondary, object);
  return result;
}

// Translates the general attribute request into the typed getters. They write into locals, so
// value changes only when the set really formats the attribute; attributes without a case answer
// false.
bool TConditionalDynamicFormatting::FormatAttribute(TKyFormatAttribute attribute,
                                                    const TKyObject& object, int& value) const {
  std::int32_t color = 0;
  std::int16_t small = 0;
  std::uint8_t byte = 0;
  switch (attribute) {
    case TKyFormatAttribute::Color:
      if (!GetLineColor(color, &object)) return false;
      value = color;
      return true;
    case TKyFormatAttribute::FillColor:
      if (!GetFillColor(color, &object)) return false;
      value = color;
      return true;
    case TKyFormatAttribute::FontColor:
      if (!GetFontColor(color, &object)) return false;
      value = color;
      return true;
    case TKyFormatAttribute::Thickness:
      if (!GetLineThickness(small, &object)) return false;
      value = small;
      return true;
    case TKyFormatAttribute::LineStyle:
      if (!GetLineStyle(byte)) return false;
      value = byte;
      return true;
    case TKyFormatAttribute::FontSize:
      if (!GetFontSize(small, &object)) return false;
      value = small;
      return true;
    case TKyFormatAttribute::FontStyle:
      if (!GetFontStyles(byte)) return false;
      value = byte;
      return true;
    case TKyFormatAttribute::Blink: {
      // The interval has no place in a single number, so it is dropped here; GetBlink gives it
      // together with the colour.
      std::int32_t interval = 0;
      if (!GetBlink(color, interval, &object)) return false;
      value = color;
      return true;
    }
    case TKyFormatAttribute::Visible:
      // The set can only force an object to be visible; it has no answer that hides one.
      if (!DFForceVisibility) return false;
      value = 1;
      return true;
    default:
      return false;
  }
}

bool TConditionalDynamicFormatting::FormatFontName(const TKyObject& /*object*/, std::string& name) const {
  return GetFontName(name);
}

void TConditionalDynamicFormatting::ForgetRemovedFilter(const TKyObject* removed) {
  // The filter is not owned, so the pointer must go before the filter is freed. A set left without
  // one counts as unfiltered and then applies to all objects that pass its other tests.
  if (removed && Filter == removed) Filter = nullptr;
}

void TConditionalDynamicFormatting::AddFilterInUse(std::vector<const TKyObject*>& list) const {
  // Several sets can share one filter, so it is listed once.
  if (Filter && std::find(list.begin(), list.end(), Filter) == list.end()) list.push_back(Filter);
}

// ---------------------------------------------------------------------------------------
// The list

TConditionalDynamicFormattingList::~TConditionalDynamicFormattingList() = default;

TConditionalDynamicFormatting* TConditionalDynamicFormattingList::GetItem(int index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return items_[static_cast<std::size_t>(index)].get();
}

TConditionalDynamicFormatting* TConditionalDynamicFormattingList::FindByName(std::string_view name,
                                                                             int& index) const {
  // Names are compared trimmed and in upper case, and the first match in list order wins. When
  // nothing matches, index becomes -1.
  const std::string key = UpperTrim(name);
  for (int i = 0; i < Count(); ++i)
    if (UpperTrim(items_[static_cast<std::size_t>(i)]->DFName) == key) {
      index = i;
      return items_[static_cast<std::size_t>(i)].get();
    }
  index = -1;
  return nullptr;
}

TKyObject* TConditionalDynamicFormattingList::FindByName(std::string_view name) const {
  int index = -1;
  return FindByName(name, index);
}

TKyObject* TConditionalDynamicFormattingList::Add(std::string_view name) {
  return Append(std::make_unique<TConditionalDynamicFormatting>(TrimCopy(name), GetWindowClass()));
}

const std::string& TConditionalDynamicFormattingList::GetWindowClass() const {
  // Worked out on first use and then kept, so a later change in the source is not noticed. An
  // empty answer is not kept in effect: the source is asked again next time.
  if (WindowClass.empty()) WindowClass = windowClassSource_ ? windowClassSource_() : std::string("TNWin");
  return WindowClass;
}

TConditionalDynamicFormatting* TConditionalDynamicFormattingList::Insert(
    int index, std::unique_ptr<TConditionalDynamicFormatting> set) {
  if (!set) return nullptr;
  // Out-of-range positions are pulled in: with 3 sets, -5 inserts at the front and 10 appends.
  index = std::clamp(index, 0, Count());
  // Taken before the move, which leaves the parameter null.
  TConditionalDynamicFormatting* result = set.get();
  items_.insert(items_.begin() + index, std::move(set));
  SendDFBlinkNotice();
  return result;
}

void TConditionalDynamicFormattingList::Delete(int index) {
  Extract(index);  // freed here
}

// Hands ownership to the caller. The notice goes out when the set has left the list but is still
// alive, so Delete frees it only after the listener has run.
std::unique_ptr<TConditionalDynamicFormatting> TConditionalDynamicFormattingList::Extract(int index) {
  if (index < 0 || index >= Count()) return nullptr;
  std::unique_ptr<TConditionalDynamicFormatting> set = std::move(items_[static_cast<std::size_t>(index)]);
  items_.erase(items_.begin() + index);
  SendDFBlinkNotice();
  return set;
}

void TConditionalDynamicFormattingList::Exchange(int first, int second) {
  if (first < 0 || second < 0 || first >= Count() || second >= Count()) return;
  // Position matters because CollectFor takes the first set that fits. No blink notice is needed,
  // as the same sets remain in the list.
  std::swap(items_[static_cast<std::size_t>(first)], items_[static_cast<std::size_t>(second)]);
}

void TConditionalDynamicFormattingList::Clear() {
  while (Count() > 0) Delete(Count() - 1);
}

const TCDFContextObject* TConditionalDynamicFormattingList::ContextFor(
    const TConditionalDynamicFormatting& set, const TKyObjectClass* key, std::uint16_t fieldType,
    int location) const {
  // A null key means the object is shown outside a display class, and the case information context
  // is used.
  const TCDFContextObject* context = key ? set.Contexts.FindByClass(key) : set.Contexts.FindCaseInfo();
  if (!context) return nullptr;
  // Field type 0 means that no particular field is asked about, so the context's field restriction
  // is skipped.
  if (fieldType != 0 && !context->AcceptsField(fieldType, location)) return nullptr;
  return context;
}

namespace {

// The element a filter tests: a display object's linked element, else the object itself.
const TKyObject* FilterTarget(const TKyObject* object) {
  if (const auto* screen = dynamic_cast<const TScreenObject*>(object)) return screen->GetLinkedObject();
  return object;
}

}  // namespace

// Adds at most one set, the first in list order that passes every test, so earlier sets take
// precedence over later ones. The filter is tested last, after the simpler checks have ruled sets
// out.
void TConditionalDynamicFormattingList::CollectFor(std::vector<IKyFormattingSource*>& out,
                                                   const TKyObject* object,
                                                   const TKyObjectClass* objectType,
                                                   const TKyObjectClass* contextClass,
                                                   std::uint16_t fieldType, int location) const {
  if (items_.empty() || !object) return;
  const TKyObjectClass* key = DFFormatContextClass(contextClass);
  for (const auto& set : items_) {
    // The type must be the very same class; a set made for a parent class does not apply to
    // objects of a derived one.
    if (!set->ObjectType || set->ObjectType != objectType || !set->GetActive() || set->FilterRefused) continue;
    if (!ContextFor(*set, key, fieldType, location)) continue;
    if (set->Filter) {
      const TKyObject* tested = FilterTarget(object);
      // A display object without a linked element has nothing to test and so fails any filter,
      // though a set without a filter can still apply to it.
      if (!tested || !tested->MeetsFilter(set->Filter, true)) continue;
    }
    out.push_back(set.get());
    return;
  }
}

// Unlike CollectFor this gathers all sets that fit, not just the first. If A's filter fits no
// member, B has no filter and C's filter fits one of three members, the result is B and C, in list
// order.
void TConditionalDynamicFormattingList::CollectForMembers(
    std::vector<IKyFormattingSource*>* out, const std::vector<const TKyObject*>& members,
    const TKyObjectClass* objectType, const TKyObjectClass* contextClass, std::uint16_t fieldType,
    int location) const {
  if (!out || items_.empty()) return;
  const TKyObjectClass* key = DFFormatContextClass(contextClass);
  for (const auto& set : items_) {
    if (!set->ObjectType || set->ObjectType != objectType || !set->GetActive() || set->FilterRefused) continue;
    if (!ContextFor(*set, key, fieldType, location)) continue;
    // An unfiltered set needs at least one member. With a filter this starts false, and the loop
    // below stops at the first member that meets it.
    bool applies = !set->Filter && !members.empty();
    for (std::size_t i = 0; set->Filter && !applies && i < members.size(); ++i) {
      const TKyObject* tested = FilterTarget(members[i]);
      applies = tested && tested->MeetsFilter(set->Filter, true);
    }
    if (applies) out->push_back(set.get());
  }
}

void TConditionalDynamicFormattingList::AddApplicableFormats(std::vector<IKyFormattingSource*>& list,
                                                             const TKyObject& object,
                                                             std::uint16_t fieldType,
                                                             int location) const {
  // For a display object, the linked record's class is matched against the set's object type and
  // its own class picks the context. Any other object is matched by its own class and uses the
  // case information context.
  if (const auto* screen = dynamic_cast<const TScreenObject*>(&object))
    CollectFor(list, screen, screen->GetLinkObjectClass(), &screen->Class(), fieldType, location);
  else
    CollectFor(list, &object, &object.Class(), nullptr, fieldType, location);
}

void TConditionalDynamicFormattingList::ForgetRemovedFilter(const TKyObject* removed) {
  for (const auto& set : items_) set->ForgetRemovedFilter(removed);
}

void TConditionalDynamicFormattingList::AddFiltersInUse(std::vector<const TKyObject*>& list) const {
  for (const auto& set : items_) set->AddFilterInUse(list);
}

bool TConditionalDynamicFormattingList::AnyBlinking() const {
  // Looks only at the switches, not at whether an object currently meets a set, so it can be true
  // while nothing on screen blinks.
  return std::any_of(items_.begin(), items_.end(),
                     [](const auto& set) { return set->GetActive() && set->DFDoBlink; });
}

}  // namespace ky
