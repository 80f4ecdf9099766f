/*
 * Keeps the settings of the coloured cylinder stacks and turns them into drawable heights and
 * colours. The list picks an option for a graph object; that option reads its slices' fields from
 * the linked case element and fills the graph object's own stack. The same settings can be changed
 * as field text through PutDataText, or saved and loaded in binary by the two stream methods,
 * whose layouts must match byte for byte. An empty position is a null pointer in the slice vector,
 * so code that walks the slices has to test for it. A slice points back to its option without
 * owning it.
 */
#include "contour/scene/CylinderOptions.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "contour/scene/ScreenObjects.h"
#include "foundation/NumberFormat.h"
#include "foundation/RecordStream.h"
#include "foundation/TextToNumber.h"
#include "objects/KyObjectText.h"
#include "oneline/OnelineRecord.h"

namespace ky {

// Rounds to the nearest whole alpha before clamping: 40 percent gives 153, and 150 percent gives
// -127.5, which ends as 0.
std::uint8_t TransparencyToAlpha(double percent) {
  const double alpha = std::nearbyint((100 - percent) * 255 / 100);
  return static_cast<std::uint8_t>(std::clamp(alpha, 0.0, 255.0));
}

// Whole percentages from 0 to 100 survive the trip to alpha and back, since an alpha step is
// smaller than half a percent: 40 becomes 153 and 153 becomes 40. The reverse does not hold: alpha
// 254 reads as 0 percent, which converts to 255.
int AlphaToTransparency(std::uint8_t alpha) { return static_cast<int>(std::nearbyint((255 - alpha) / 255.0 * 100)); }

namespace {

std::string Upper(std::string s) {
  // The cast to unsigned char is needed because toupper is undefined for negative values, which a
  // plain char above 127 may have.
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

TKyFieldDef Row(std::uint16_t fieldType, TKyFieldValueType type, int level) {
  TKyFieldDef d;
  d.FieldType = fieldType;
  d.ValueType = type;
  d.AuthorityLevel = level;
  return d;
}

// The blank after NO gives both words the same width of three characters.
std::string YesNo(bool v) { return v ? "YES" : "NO "; }

// The two object types go by their file names ("Stack", "StackSlice") and pretty names.
class TStackObjectClass : public TKyObjectClass {
 public:
  TStackObjectClass(TKyObjectClassSpec spec, std::string name, std::u16string pretty, std::vector<std::uint16_t> fileFields)
      : TKyObjectClass(std::move(spec)), name_(std::move(name)), pretty_(std::move(pretty)), fileFields_(std::move(fileFields)) {}
  std::string objectName() const override { return name_; }
  std::u16string objectNamePretty() const override { return pretty_; }
  std::u16string objectPathPretty() const override { return u"Other"; }
  // The fields are added in the order of the list given to the constructor, all at location 0.
  void addFileFormatFields(TSGFieldList& list) const override {
    for (std::uint16_t f : fileFields_) list.AddField(f, 0);
  }

 private:
  std::string name_;
  std::u16string pretty_;
  std::vector<std::uint16_t> fileFields_;
};

}  // namespace

// ---- Slice ----

T3DCylinderSlice::T3DCylinderSlice(T3DCylinderObjectOption* stack, std::int32_t color, std::int32_t location,
                                   std::uint16_t fieldType, bool enabled)
    : Stack(stack), Enabled(enabled), FieldType(fieldType), FieldLocation(location), Color(color) {}

// Built once, on the first call, and shared by all slices afterwards. The key is the object type
// plus the priority, and the priority is the slice's position in its stack, so moving a slice
// changes its key.
const TKyObjectClass& T3DCylinderSlice::ClassInfo() {
  static const TStackObjectClass info([] {
    TKyObjectClassSpec s;
    s.ClassName = "T3DCylinderSlice";
    s.Parent = &TKyObject::StaticClass();
    s.Fields = {Row(KyStackFieldObjectType, TKyFieldValueType::Text, KyAuthorityNever),
                Row(KyStackFieldPriority, TKyFieldValueType::Integer, KyAuthorityNever),
                Row(KyStackFieldEnabled, TKyFieldValueType::Boolean, 1000),
                Row(KyStackFieldVariableName, TKyFieldValueType::Text, 1000),
                Row(KyStackFieldColor, TKyFieldValueType::Integer, 1000)};
    s.PrimaryKeyFields = {{KyStackFieldObjectType, 0}, {KyStackFieldPriority, 0}};
    return s;
  }(), "StackSlice", u"Stack Slice",
      {KyStackFieldObjectType, KyStackFieldPriority, KyStackFieldEnabled, KyStackFieldVariableName, KyStackFieldColor});
  return info;
}

long double T3DCylinderSlice::SGGetValue(std::uint16_t fieldType, int location, int mode, bool& valid) const {
  valid = true;
  switch (fieldType) {
    case KyStackFieldPriority: {
      // The position is looked up in the stack and not stored in the slice. A slice without a
      // stack, or one its stack does not hold, gives -1 and is reported as not valid.
      const int index = Stack ? Stack->IndexOfSlice(this) : -1;
      valid = index >= 0;
      return index;
    }
    case KyStackFieldColor: return Color;
    default: return TKyObject::SGGetValue(fieldType, location, mode, valid);
  }
}

bool T3DCylinderSlice::GetFieldFlag(std::uint16_t fieldType, int) const { return fieldType == KyStackFieldColor; }

std::string T3DCylinderSlice::SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width,
                                             std::uint8_t decimals, int reserved) const {
  switch (fieldType) {
    case KyStackFieldObjectType: return Stack ? Stack->GetObjectTypeName() : std::string();
    case KyStackFieldPriority: return std::to_string(Stack ? Stack->IndexOfSlice(this) : -1);
    case KyStackFieldEnabled: return YesNo(Enabled);
    // Field type 0 means no field is chosen and gives an empty text. PutDataText ignores empty
    // text, so writing this value back leaves the field as it was.
    case KyStackFieldVariableName: return FieldType == 0 ? std::string() : KyObjectFieldVariableName(FieldType, FieldLocation);
    case KyStackFieldColor: return std::to_string(Color);
    default: return TKyObject::SGGetFieldText(fieldType, location, width, decimals, reserved);
  }
}

// For the three fields handled here, empty or unreadable text does not count as a failure: the old
// value stays and the result is still true. Other field types go to the base class with the
// untrimmed value.
bool T3DCylinderSlice::PutDataText(std::uint16_t fieldType, const std::string& value, const std::string& extraText,
                                   int location) {
  const std::string text = TrimCopy(value);
  switch (fieldType) {
    case KyStackFieldColor:
      if (!text.empty())
        if (const auto v = WholeTextToInt(text)) Color = *v;
      return true;
    case KyStackFieldVariableName:
      if (!text.empty()) {
        // Variable names are looked up among the fields of the class the option's kind names.
        // Without a stack or a field source the base object class is used instead.
        const TKyObjectClass* source = Stack ? Stack->Kind().FieldSource : nullptr;
        const TKyParsedFieldVariable v = ParseFieldVariable(source ? *source : TKyObject::StaticClass(), text);
        // Type and location change together or not at all, so a name that fails to parse cannot
        // leave a half-changed field.
        if (v.Ok) FieldType = v.FieldType, FieldLocation = v.Location;
      }
      return true;
    case KyStackFieldEnabled:
      if (!text.empty()) Enabled = TextToBoolean(text);
      return true;
    default: return TKyObject::PutDataText(fieldType, value, extraText, location);
  }
}

// ---- Option ----

T3DCylinderObjectOption::T3DCylinderObjectOption(T3DObjectKind kind) : kind_(std::move(kind)) {}

// Here the object type alone is the key, unlike for slices, so a file can address one stack per
// kind name.
const TKyObjectClass& T3DCylinderObjectOption::ClassInfo() {
  static const TStackObjectClass info([] {
    TKyObjectClassSpec s;
    s.ClassName = "T3DCylinderObjectOption";
    s.Parent = &TKyObject::StaticClass();
    s.Fields = {Row(KyStackFieldObjectType, TKyFieldValueType::Text, KyAuthorityNever),
                Row(KyStackFieldEnabled, TKyFieldValueType::Boolean, 1000),
                Row(KyStackFieldTransparency, TKyFieldValueType::Integer, 1000),
                Row(KyStackFieldScalar, TKyFieldValueType::Real, 1000)};
    s.PrimaryKeyFields = {{KyStackFieldObjectType, 0}};
    return s;
  }(), "Stack", u"Stack", {KyStackFieldObjectType, KyStackFieldEnabled, KyStackFieldTransparency, KyStackFieldScalar});
  return info;
}

long double T3DCylinderObjectOption::SGGetValue(std::uint16_t fieldType, int location, int mode, bool& valid) const {
  valid = true;
  switch (fieldType) {
    // Alpha is what the option stores; the field shows it as a percentage, converted on each read.
    case KyStackFieldTransparency: return AlphaToTransparency(Alpha);
    case KyStackFieldScalar: return HeightScalar;
    default: return TKyObject::SGGetValue(fieldType, location, mode, valid);
  }
}

std::string T3DCylinderObjectOption::SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width,
                                                    std::uint8_t decimals, int reserved) const {
  switch (fieldType) {
    case KyStackFieldObjectType: return kind_.Name;
    case KyStackFieldEnabled: return YesNo(Enabled);
    case KyStackFieldTransparency: return std::to_string(AlphaToTransparency(Alpha));
    case KyStackFieldScalar: return FormatRealWithDecimals(width, decimals, HeightScalar);
    default: return TKyObject::SGGetFieldText(fieldType, location, width, decimals, reserved);
  }
}

bool T3DCylinderObjectOption::PutDataText(std::uint16_t fieldType, const std::string& value,
                                          const std::string& extraText, int location) {
  const std::string text = TrimCopy(value);
  switch (fieldType) {
    case KyStackFieldScalar:
      if (!text.empty())
        if (const auto v = WholeTextToReal(text)) HeightScalar = static_cast<float>(*v);
      return true;
    case KyStackFieldTransparency:
      // A negative percentage is ignored and keeps the old alpha, whereas one above 100 is
      // accepted and becomes alpha 0.
      if (!text.empty())
        if (const auto v = WholeTextToReal(text); v && *v >= 0) Alpha = TransparencyToAlpha(*v);
      return true;
    case KyStackFieldEnabled:
      if (!text.empty()) Enabled = TextToBoolean(text);
      return true;
    default: return TKyObject::PutDataText(fieldType, value, extraText, location);
  }
}

// An empty position is kept rather than skipped so that the slices after it keep their index,
// which serves as their priority.
void T3DCylinderObjectOption::AddSlice(bool enabled, std::uint16_t fieldType, std::int32_t color,
                                       std::int32_t location) {
  if (fieldType == 0)
    slices_.push_back(nullptr);
  else
    slices_.push_back(std::make_unique<T3DCylinderSlice>(this, color, location, fieldType, enabled));
}

void T3DCylinderObjectOption::AddSliceObject(std::unique_ptr<T3DCylinderSlice> slice) {
  // The slice may have been made for another stack or none, so the back pointer is set here.
  // IndexOfSlice and the change notice both depend on it.
  if (slice) slice->Stack = this;
  slices_.push_back(std::move(slice));
}

int T3DCylinderObjectOption::IndexOfSlice(const T3DCylinderSlice* slice) const {
  // Without this test a null argument would match the first empty position and return its index.
  if (!slice) return -1;
  for (std::size_t k = 0; k < slices_.size(); ++k)
    if (slices_[k].get() == slice) return static_cast<int>(k);
  return -1;
}

// Null means either an index out of range or an empty position; compare with SliceCount to tell
// them apart.
T3DCylinderSlice* T3DCylinderObjectOption::GetSlice(int index) const {
  if (index < 0 || index >= SliceCount()) return nullptr;
  return slices_[static_cast<std::size_t>(index)].get();
}

// A limit of 0 or less is not applied, and shrinking also needs max to be above min. With seven
// positions, (3, 5) drops the last two and destroys their slices, while (9, 0) appends two empty
// ones.
void T3DCylinderObjectOption::SetSliceCount(int min, int max) {
  if (min > 0)
    while (SliceCount() < min) slices_.push_back(nullptr);
  if (max > 0 && min < max)
    while (SliceCount() > max) slices_.pop_back();
}

void T3DCylinderObjectOption::AfterValuesApplied() {
  if (Changed) Changed();
}

// A slice has no callback of its own: it passes the notice to its option, which runs Changed if
// one is set.
void T3DCylinderSlice::AfterValuesApplied() {
  if (Stack) Stack->AfterValuesApplied();
}

T3DCylinderSlice* T3DCylinderObjectOption::GetOrCreateSlice(int index, bool& created) {
  created = false;
  if (index < 0) return nullptr;
  // Grows the stack just far enough and does not shrink it. Index 4 on a stack of two appends
  // three empty positions, and 2 and 3 stay empty. The slot reference must be taken after this,
  // because growing can move the vector's storage.
  SetSliceCount(index + 1, 0);
  auto& slot = slices_[static_cast<std::size_t>(index)];
  if (!slot) {
    // The new slice starts disabled and without a field, so applying the stack skips it until it
    // is filled in and enabled.
    slot = std::make_unique<T3DCylinderSlice>(this, 0, 0, 0, false);
    created = true;
  }
  return slot.get();
}

void T3DCylinderObjectOption::ApplyToGraphObject(T3DGraphObject& graph) const {
  if (!graph.Stack) graph.Stack = std::make_unique<T3DCylinderObject>();
  T3DCylinderObject& stack = *graph.Stack;
  stack.Alpha = Alpha;
  // The old entries go before the Enabled test, so switching an option off also empties a stack
  // that was filled earlier. Values and Colors are parallel lists and must be cleared and filled
  // together.
  stack.Values.clear();
  stack.Colors.clear();
  if (!Enabled) return;
  for (const auto& slice : slices_) {
    if (!slice || !slice->Enabled) continue;
    // Starting from false means that a graph object without a linked object yields no slices.
    bool valid = false;
    double v = 0;
    if (graph.LinkedObject) v = static_cast<double>(graph.LinkedObject->SGGetValue(slice->FieldType, slice->FieldLocation, 0, valid));
    // Zero, negative and invalid values add no entry, so the drawn stack can be shorter than the
    // slice list. A value of 40 with a scalar of 0.5 is stored as 20.
    if (valid && v > 0) {
      stack.Values.push_back(static_cast<float>(v * HeightScalar));
      stack.Colors.push_back(slice->Color);
    }
  }
}

// ---- List ----

T3DCylinderObjectOption* T3DCylinderObjectOptionList::AddOption(T3DObjectKind kind) {
  options_.push_back(std::make_unique<T3DCylinderObjectOption>(std::move(kind)));
  return options_.back().get();
}

T3DCylinderObjectOption* T3DCylinderObjectOptionList::FindOptionByName(const std::string& name) const {
  // Both names are trimmed and put in upper case before comparing, so case and outer blanks do not
  // matter. The first match in the order of adding wins.
  const std::string key = Upper(TrimCopy(name));
  for (const auto& o : options_)
    if (Upper(TrimCopy(o->GetObjectTypeName())) == key) return o.get();
  return nullptr;
}

void T3DCylinderObjectOptionList::ApplyToGraphObject(T3DGraphObject& graph) const {
  for (const auto& o : options_)
    if (o->Kind().IsInstance && o->Kind().IsInstance(graph)) {
      o->ApplyToGraphObject(graph);
      return;
    }
}

// An option is its name length and name, enabled byte, scalar, alpha, slice count and then the
// slices. ReadFromStream reads in the same order, so a change here needs the same change there,
// tied to the format version.
void T3DCylinderObjectOptionList::WriteToStream(TKyRecordWriter& w, int formatIndex) const {
  w.Int32(static_cast<std::int32_t>(options_.size()));
  for (const auto& o : options_) {
    const std::string& name = o->GetObjectTypeName();
    w.Int16(static_cast<std::int16_t>(name.size()));
    w.Bytes(name.data(), name.size());
    w.Byte(o->Enabled ? 1 : 0);
    w.Single(o->HeightScalar);
    w.Byte(o->Alpha);
    w.Int32(o->SliceCount());
    for (int k = 0; k < o->SliceCount(); ++k) {
      const T3DCylinderSlice* s = o->GetSlice(k);
      if (formatIndex >= KyStackPresenceFormatIndex) w.Byte(s ? 1 : 0);
      else if (!s) {
        // Older formats have every position present: an empty one is written disabled.
        w.Byte(0);
        w.Int32(0);
        w.Int32(0);
        w.Int32(0);
        continue;
      }
      if (!s) continue;
      w.Byte(s->Enabled ? 1 : 0);
      w.Int32(s->FieldType);
      w.Int32(s->FieldLocation);
      w.Int32(s->Color);
    }
  }
}

bool T3DCylinderObjectOptionList::ReadFromStream(TKyRecordReader& r, std::int32_t version) {
  const std::int32_t count = r.Int32();
  if (!r.CheckCount(count, 11, "the stack options")) return false;
  const bool presence = version >= OnelineVersionByIndex(KyStackPresenceFormatIndex);
  for (std::int32_t k = 0; k < count && !r.Failed(); ++k) {
    const std::int16_t length = r.Int16();
    if (!r.CheckCount(length, 1, "a stack option's name")) return false;
    std::string name(static_cast<std::size_t>(length), '\0');
    if (length > 0) r.Bytes(name.data(), name.size());
    // An option whose name is not in the list is read into this throwaway object, which keeps the
    // reader in step with the bytes that follow.
    T3DCylinderObjectOption temporary(T3DObjectKind{name, nullptr, {}});
    T3DCylinderObjectOption* o = FindOptionByName(name);
    if (!o) o = &temporary;
    o->Enabled = r.Byte() != 0;
    o->HeightScalar = r.Single();
    o->Alpha = r.Byte();
    const std::int32_t slices = r.Int32();
    // With presence bytes an empty position takes a single byte; without them a slice takes 13:
    // one for the enabled flag and four each for type, location and colour.
    if (!r.CheckCount(slices, presence ? 1 : 13, "the slices of a stack option")) return false;
    // The file's slices replace the existing ones. If reading fails later, the options read so far
    // keep their new content.
    o->ClearSlices();
    for (std::int32_t s = 0; s < slices && !r.Failed(); ++s) {
      const bool present = presence ? r.Byte() != 0 : true;
      if (!present) {
        o->AddSliceObject(nullptr);
        continue;
      }
      const bool enabled = r.Byte() != 0;
      std::int32_t fieldType = r.Int32();
      const std::int32_t location = r.Int32();
      const std::int32_t color = r.Int32();
      // The range is tested before the value is narrowed to 16 bits; otherwise 65537 would turn
      // into field type 1.
      if (fieldType < 0 || fieldType > KyStackFieldTypeLimit) fieldType = 0;
      o->AddSliceObject(
          std::make_unique<T3DCylinderSlice>(o, color, location, static_cast<std::uint16_t>(fieldType), enabled));
    }
  }
  return !r.Failed();
}

}  // namespace ky
