// The stored texts of an element type's field: its caption, column header or description
// from the caption store, or the element's own stand-in when the store has none.
#pragma once

#include <string>
#include <string_view>

#include "foundation/CaptionLookup.h"
#include "objects/FieldTypeTable.h"
#include "objects/KyObject.h"

namespace ky {

// Kind 0 the caption, 1 the column header, 2 (or any other) the description stored for the
// variable of the object type; Fallback when the store has no such text.
inline std::u16string StoredFieldTextOr(int kind, std::string_view objectType,
                                        std::string_view variable,
                                        std::u16string_view fallback) {
  std::u16string text;
  std::u16string_view prefix;
  switch (kind) {
    case 0: text = GetFieldCaption(objectType, variable); prefix = u"FLD::"; break;
    case 1: text = GetFieldHeader(objectType, variable); prefix = u"HDR::"; break;
    default: text = GetFieldDescription(objectType, variable); prefix = u"DSC::"; break;
  }
  if (text.compare(0, prefix.size(), prefix) == 0) return std::u16string(fallback);
  return text;
}

// Kind 0 the caption, 1 the column header, 2 the description that another type gives its
// field at location 0 (a branch-like element shows its terminal bus's field so); the
// field-type table's caption when the type gives none.
inline std::u16string ClassFieldText(int kind, const TKyObjectClass& cls, std::uint16_t fieldType,
                                     const IKyObjectDataModel* model) {
  int ignored = 0;
  std::u16string text = kind == 0   ? cls.SGGetFieldAvail(fieldType, 0, ignored, model)
                        : kind == 1 ? cls.SGGetColHeader(fieldType, 0, model)
                                    : cls.sgGetFieldDescription(fieldType, 0);
  return text.empty() ? FieldTypeCaption(fieldType) : text;
}

}  // namespace ky
