/*
 * Lays literal texts and field-type table captions over the texts of the base option class. Each
 * query tries the literal list first and falls back when there is no entry or the entry's text is
 * empty; only captions also use the table.
 */
#include "options/FieldTypeCaptionOptionsClass.h"

#include "foundation/StringClass.h"
#include "objects/FieldTypeTable.h"

namespace ky {

TFieldTypeCaptionOptionsClass::TFieldTypeCaptionOptionsClass(TApplicationOptionsClassSpec spec,
                                                             std::vector<TOptionFieldTexts> texts)
    : TApplicationOptionsClass(std::move(spec)), texts_(std::move(texts)) {}

TFieldTypeCaptionOptionsClass::~TFieldTypeCaptionOptionsClass() = default;

// The first match wins, so a second entry for the same pair is never used. The pointer leads into
// texts_ and lives as long as this object.
const TOptionFieldTexts* TFieldTypeCaptionOptionsClass::Find(std::uint16_t fieldType,
                                                             int location) const {
  for (const TOptionFieldTexts& t : texts_)
    if (t.FieldType == fieldType && t.Location == location) return &t;
  return nullptr;
}

// Ignores the location: a field offered at any location counts.
bool TFieldTypeCaptionOptionsClass::IsOwnOffered(std::uint16_t fieldType) const {
  for (const TOptionFieldDef& d : OwnOptions())
    if (d.FieldType == fieldType && d.Offered) return true;
  return false;
}

std::u16string TFieldTypeCaptionOptionsClass::SGGetFieldAvail(
    std::uint16_t fieldType, int location, int& highestLocation,
    const IKyObjectDataModel* model) const {
  // The base goes first because it receives highestLocation, and an empty caption from it has to
  // be passed on unchanged.
  std::u16string caption =
      TApplicationOptionsClass::SGGetFieldAvail(fieldType, location, highestLocation, model);
  if (caption.empty() || !IsOwnOffered(fieldType)) return caption;
  if (const TOptionFieldTexts* t = Find(fieldType, location); t && !t->Caption.empty())
    return t->Caption;
  // The table knows no location, so two locations of one field get the same caption unless a
  // literal text sets them apart.
  return FieldTypeCaption(fieldType);
}

std::u16string TFieldTypeCaptionOptionsClass::SGGetColHeader(
    std::uint16_t fieldType, int location, const IKyObjectDataModel* model) const {
  if (const TOptionFieldTexts* t = Find(fieldType, location); t && !t->Header.empty())
    return t->Header;
  return TApplicationOptionsClass::SGGetColHeader(fieldType, location, model);
}

std::u16string TFieldTypeCaptionOptionsClass::sgGetFieldDescription(std::uint16_t fieldType,
                                                                    int location) const {
  if (const TOptionFieldTexts* t = Find(fieldType, location); t && !t->Description.empty())
    return t->Description;
  return TApplicationOptionsClass::sgGetFieldDescription(fieldType, location);
}

// The toggle has already run when this is called; only its answer is replaced. Selected is tested
// first so that it keeps the base answer even if the class has a row for it.
bool KyToggleAnsweringFalse(bool baseAnswer, const TApplicationOptions& options,
                            std::uint16_t fieldType, int location) {
  if (fieldType == KyFieldTypeSelected) return baseAnswer;
  if (options.OptionsClass().FindOption(fieldType, location)) return false;
  return baseAnswer;
}

}  // namespace ky
