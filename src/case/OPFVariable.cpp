// The OPF's variable records (see OPFVariable.h).
#include "case/OPFVariable.h"

#include "case/PowerSystem.h"
#include "foundation/NumberFormat.h"
#include "network/ElementFieldRow.h"
#include "network/NamedElementClass.h"

namespace ky {

namespace {

namespace field {
inline constexpr std::uint16_t OPFVarPos = 212;
inline constexpr std::uint16_t OPFVarType = 213;
inline constexpr std::uint16_t OPFVarRec = 214;
inline constexpr std::uint16_t OPFVarValue = 215;
}  // namespace field

}  // namespace

// The class description is built once, on the first call, and shared by all variables. The four
// fields are registered at location 0, the one location SGGetFieldText answers for.
const TKyObjectClass& TOPFVariable::StaticClass() {
  static const TNamedObjectClass cls([] {
    TKyObjectClassSpec spec;
    spec.ClassName = "TOPFVariable";
    spec.Fields = {ElementFieldRow(field::OPFVarPos, TKyFieldValueType::Integer, 0, KyAuthorityNever),
                   ElementFieldRow(field::OPFVarType, TKyFieldValueType::Text, 0, KyAuthorityNever),
                   ElementFieldRow(field::OPFVarRec, TKyFieldValueType::Integer, 0, KyAuthorityNever),
                   ElementFieldRow(field::OPFVarValue, TKyFieldValueType::Real, 0, KyAuthorityNever)};
    return spec;
  }(), "OPFVariable", u"OPF Variable", u"OPF");
  return cls;
}

const TKyObjectClass& TOPFVariable::Class() const { return StaticClass(); }

// The variable does not own its case. Turning the pointer into the data model needs the full
// TPowerSystem type, hence the include of its header.
IKyObjectDataModel* TOPFVariable::GetDataModel() const { return case_; }

std::string_view TOPFVariable::KindName() const {
  // The table has 24 names, so kind 5 gives "AreaMW" and kind 24 gives an empty text instead of a
  // read past the end.
  return Kind < KyOPFVariableKindNames.size() ? KyOPFVariableKindNames[Kind] : std::string_view();
}

std::string TOPFVariable::SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width,
                                         std::uint8_t decimals, int reserved) const {
  // Any other location or field type falls through to the base class.
  if (location == 0) switch (fieldType) {
      case field::OPFVarPos: return IntToStrWidth(Position, width);
      case field::OPFVarType: return std::string(KindName());
      case field::OPFVarRec: return IntToStrWidth(Record, width);
      case field::OPFVarValue: return FormatRealWithDecimalsDot(width, decimals, Value);
      default: break;
    }
  return TKyObject::SGGetFieldText(fieldType, location, width, decimals, reserved);
}

TOPFVariable* TOPFVariableList::Add(TPowerSystem* ownerCase, std::uint8_t kind, std::int32_t record, float value) {
  // The position is taken before the variable is stored, so the first one gets 1, as does the
  // first one after Clear.
  auto variable = std::make_unique<TOPFVariable>(ownerCase, kind, record, value, Count() + 1);
  TOPFVariable* added = variable.get();
  // The link must be set before the push, while back() is still the previous variable. The list
  // holds pointers, so its growth moves no variable, and Next and the returned pointer stay good
  // until Clear or the list's end.
  if (!items_.empty()) items_.back()->Next = added;
  items_.push_back(std::move(variable));
  return added;
}

}  // namespace ky
