/*
 * Supplies the two display texts of a criteria record class, asking the caption lookup afresh on
 * each call, and starts the field rows that each record class then completes.
 */
#include "grids/filters/CriteriaRecordClass.h"

#include <utility>

#include "foundation/CaptionLookup.h"

namespace ky {

TCriteriaRecordClass::TCriteriaRecordClass(TKyObjectClassSpec spec, std::u16string prettyName)
    : TKyObjectClass(std::move(spec)), prettyName_(std::move(prettyName)) {}

std::u16string TCriteriaRecordClass::objectNamePretty() const {
  const std::u16string caption = GetObjectNameCaption(objectName());
  // An empty caption counts as no caption, so the name given at construction remains as the
  // fallback.
  return caption.empty() ? prettyName_ : caption;
}

std::u16string TCriteriaRecordClass::objectPathPretty() const {
  const std::u16string caption = GetObjectPathCaption(objectName());
  return caption.empty() ? u"Case Information" : caption;
}

TKyFieldDef KyCriteriaFieldRow(std::uint16_t fieldType, TKyFieldValueType type, int level) {
  TKyFieldDef d;
  d.FieldType = fieldType;
  d.ValueType = type;
  d.AuthorityLevel = level;
  return d;
}

}  // namespace ky
