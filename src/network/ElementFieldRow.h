// The field rows element types offer: given the value type, or with the value type that
// follows the field type's kind in the field-type table (reals, integers, and texts for
// every other kind).
#pragma once

#include <cstdint>

#include "objects/FieldTypeTable.h"
#include "objects/KyObject.h"

namespace ky {

// Row of a field: the field type, its value type, its highest location and the authority
// level to enter it.
inline TKyFieldDef ElementFieldRow(std::uint16_t fieldType, TKyFieldValueType valueType,
                                   int highest, int level) {
  TKyFieldDef d;
  d.FieldType = fieldType;
  d.ValueType = valueType;
  d.HighestLocation = highest;
  d.AuthorityLevel = level;
  return d;
}

// The same with the value type the field-type table gives the field's kind.
inline TKyFieldDef ElementFieldRow(std::uint16_t fieldType, int highest,
                                   int level = KyAuthorityNever) {
  TKyFieldValueType valueType = TKyFieldValueType::Text;
  switch (KyFieldCapRec(fieldType).Kind) {
    case KyFieldKindReal: valueType = TKyFieldValueType::Real; break;
    case KyFieldKindInteger: valueType = TKyFieldValueType::Integer; break;
    default: break;
  }
  return ElementFieldRow(fieldType, valueType, highest, level);
}

}  // namespace ky
