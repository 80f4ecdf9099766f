// The field protocol of a shape: what the shape list shows and edits.

#include <optional>
#include <string>

#include "objects/KyObjectText.h"
#include "oneline/geography/ShapeFile.h"

namespace ky {

namespace {

// The rows built in ShapeFieldsSpec and the special cases in GetFieldFlag and Toggle test the same
// constants, so a number changed here changes both together.
constexpr std::uint16_t kShapeFieldsThickness = 230;
constexpr std::uint16_t kShapeFieldsSize = 231;
constexpr std::uint16_t kShapeFieldsColor = 485;
constexpr std::uint16_t kShapeFieldsFillColor = 486;
constexpr std::uint16_t kShapeFieldsUseFill = 544;
constexpr std::uint16_t kShapeFieldsImmobile = 1224;
constexpr std::uint16_t kShapeFieldsStackLevel = 1553;

// Any level without a case reads as "Base", not just -2. The first three letters of each text are
// what ShapeFieldsLevelFromText looks for, so a shown text can be typed back: -1 shows
// "Background", whose "BAC" gives -1 again.
const char* ShapeFieldsLevelText(std::int16_t level) {
  switch (level) {
    case 1: return "Top";
    case 0: return "Middle";
    case -1: return "Background";
    default: return "Base";
  }
}

// "TOP" 1, "MID" 0, "BAC" -1, "BAS" -2 by the first three letters; other texts none.
std::optional<std::int16_t> ShapeFieldsLevelFromText(std::string_view text) {
  // Starting at position 0, substr accepts short and empty text too: "TO" stays "TO", matches
  // nothing and yields no level.
  const std::string head = UpperTrim(text).substr(0, 3);
  if (head == "TOP") return 1;
  if (head == "MID") return 0;
  if (head == "BAC") return -1;
  if (head == "BAS") return -2;
  return std::nullopt;
}

// A colour as an integer; a negative one keeps the old value.
TKyFieldDef ShapeFieldsColorRow(std::uint16_t fieldType, std::uint32_t TShapeFileShape::*member) {
  // Both lambdas capture the member pointer by value, so the row stays usable after this call
  // returns and one builder serves both colours.
  TKyFieldDef d;
  d.FieldType = fieldType;
  d.ValueType = TKyFieldValueType::Integer;
  d.GetInteger = [member](const TKyObject& o, int) {
    // Widening from unsigned keeps high colours positive: 0xFF000000 shows as 4278190080, not as a
    // negative number.
    return static_cast<std::int64_t>(static_cast<const TShapeFileShape&>(o).*member);
  };
  d.SetInteger = [member](TKyObject& o, int, std::int64_t v) {
    // The upper bound is needed as well as the sign test: 0x100000000 would be cut to 0 by the
    // cast. Such a value also leaves the old colour in place.
    if (v >= 0 && v <= 0xFFFFFFFF) static_cast<TShapeFileShape&>(o).*member = static_cast<std::uint32_t>(v);
  };
  return d;
}

// The getters and setters cast TKyObject to TShapeFileShape without a check, so these rows may
// only be used with objects of this class. Rows marked KyAuthorityNever get no setter here.
TKyObjectClassSpec ShapeFieldsSpec() {
  TKyObjectClassSpec spec;
  spec.ClassName = "TShapeFileShape";
  spec.Parent = &TKyObject::StaticClass();
  TKyFieldDef record;
  record.FieldType = KyFieldTypeShapeRecordNumber;
  record.ValueType = TKyFieldValueType::Integer;
  record.AuthorityLevel = KyAuthorityNever;
  record.GetInteger = [](const TKyObject& o, int) { return static_cast<const TShapeFileShape&>(o).RecordNumber; };
  spec.Fields.push_back(std::move(record));
  TKyFieldDef type;
  type.FieldType = KyFieldTypeShapeObjectType;
  type.AuthorityLevel = KyAuthorityNever;
  type.GetText = [](const TKyObject& o, int) { return static_cast<const TShapeFileShape&>(o).GetShapeTypeName(); };
  spec.Fields.push_back(std::move(type));
  spec.Fields.push_back(KyBooleanField(KyFieldTypeShapeInclude, &TShapeFileShape::Include));
  spec.Fields.push_back(KyBooleanField(kShapeFieldsImmobile, &TShapeFileShape::Immobile));
  spec.Fields.push_back(KyIntegerField(kShapeFieldsThickness, &TShapeFileShape::Thickness));
  spec.Fields.push_back(KyRealField(kShapeFieldsSize, &TShapeFileShape::Size));
  spec.Fields.push_back(ShapeFieldsColorRow(kShapeFieldsColor, &TShapeFileShape::Color));
  spec.Fields.push_back(KyBooleanField(kShapeFieldsUseFill, &TShapeFileShape::UseFillColor));
  spec.Fields.push_back(ShapeFieldsColorRow(kShapeFieldsFillColor, &TShapeFileShape::FillColor));
  TKyFieldDef level;
  level.FieldType = kShapeFieldsStackLevel;
  level.GetText = [](const TKyObject& o, int) {
    return std::string(ShapeFieldsLevelText(static_cast<const TShapeFileShape&>(o).StackLevel));
  };
  level.SetText = [](TKyObject& o, int, const std::string& v) {
    // A text that names no level is dropped silently and the shape keeps its present level.
    if (const auto parsed = ShapeFieldsLevelFromText(v)) static_cast<TShapeFileShape&>(o).StackLevel = *parsed;
  };
  spec.Fields.push_back(std::move(level));
  // The attribute values: location k is the table's field k.
  TKyFieldDef attribute;
  attribute.FieldType = KyFieldTypeShapeFileField;
  attribute.AuthorityLevel = KyAuthorityNever;
  attribute.HighestLocation = 1;
  attribute.AllowsAnyLocation = true;
  attribute.GetText = [](const TKyObject& o, int location) {
    const auto& shape = static_cast<const TShapeFileShape&>(o);
    // DBaseRecordIndex picks the table row and the location picks the column, so the index must
    // follow every deletion of shapes. A shape without an owner, or an owner without a table,
    // shows empty text.
    const TdBaseTableObject* table = shape.Owner ? shape.Owner->Table() : nullptr;
    return table ? TrimCopy(table->GetValue(location, shape.DBaseRecordIndex)) : std::string();
  };
  spec.Fields.push_back(std::move(attribute));
  return spec;
}

}  // namespace

const TKyObjectClass& TShapeFileShape::StaticClass() {
  // Built once, on the first call, which also fetches the parent class at that moment; this avoids
  // depending on the initialization order of static objects in different source files.
  static const TKyObjectClass cls(ShapeFieldsSpec());
  return cls;
}

const TKyObjectClass& TShapeFileShape::Class() const { return StaticClass(); }

bool TShapeFileShape::GetFieldFlag(std::uint16_t fieldType, int location) const {
  // Both colour rows answer true at every location; other fields are left to the base class.
  return fieldType == kShapeFieldsColor || fieldType == kShapeFieldsFillColor || TKyObject::GetFieldFlag(fieldType, location);
}

// Stack Level steps Base, Background, Middle, Top, Base; both forces keep the level.
bool TShapeFileShape::Toggle(std::uint16_t fieldType, int location, bool forceOn, bool forceOff, bool& ask,
                             std::u16string& yesCaption, std::u16string& noCaption, const std::string& text) {
  if (fieldType != kShapeFieldsStackLevel)
    return TKyObject::Toggle(fieldType, location, forceOn, forceOff, ask, yesCaption, noCaption, text);
  ask = false;
  // From Base the steps run -2, -1, 0, 1 and back to -2. A single force flag does not pick a
  // level; it steps like a plain toggle.
  const std::int16_t next = StackLevel >= 1 ? -2 : static_cast<std::int16_t>(StackLevel + 1);
  if (!(forceOn && forceOff)) StackLevel = next;
  return true;
}

}  // namespace ky
