// Captions, column headers and descriptions of the fields of impedance correction tables.
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "network/ElementFieldText.h"
#include "network/branches/XFCorrection.h"
#include "objects/FieldTypeTable.h"

namespace ky {

namespace {

// The table's own text of a field (kind 0 caption, 1 header, 2 description); the
// field-type table's caption when the caption store has none.
std::u16string Text(int kind, std::string_view type, std::uint16_t fieldType) {
  // The key is built for location 0 whatever point is asked for, so one stored text serves all the
  // points of a field; FieldText adds the location afterwards.
  return StoredFieldTextOr(kind, type, KyObjectFieldVariableName(fieldType, 0),
                           FieldTypeCaption(fieldType));
}

// These two fields take a location from 0 to 49, one per point.
bool IsPointField(std::uint16_t fieldType) {
  return fieldType == KyFieldXFCorTap || fieldType == KyFieldXFCorFactor;
}

// These two describe the table as a whole and answer only at location 0.
bool IsTableField(std::uint16_t fieldType) {
  return fieldType == KyFieldXFCorTableNum || fieldType == KyFieldXFCorTableName;
}

// Availability, header and description all pass through here, so the three accept the same
// locations.
std::u16string FieldText(const TXFCorrectionClass& cls, int kind, std::uint16_t fieldType,
                         int location, int& highest) {
  highest = 0;
  // Any location other than 0 gives an empty text, and highest stays 0.
  if (IsTableField(fieldType)) return location == 0 ? Text(kind, cls.objectName(), fieldType) : u"";
  if (!IsPointField(fieldType)) return {};
  // Set before the range check, so a caller that asks for location 60 gets an empty text but still
  // learns that 49 is the highest.
  highest = KyXFCorrectionMaxLocation;
  if (location < 0 || location > KyXFCorrectionMaxLocation) return {};
  std::u16string text = Text(kind, cls.objectName(), fieldType);
  // A description names the span: location 7 ends in "7 ... 49", while caption and header end in
  // the location alone.
  if (kind == 2)
    return text + UTF8ToWide(std::to_string(location)) + u" ... " +
           UTF8ToWide(std::to_string(KyXFCorrectionMaxLocation));
  return text + UTF8ToWide(IntToStrWidth(location, 2));
}

}  // namespace

std::u16string TXFCorrectionClass::SGGetFieldAvail(std::uint16_t fieldType, int location,
                                                   int& highestLocation,
                                                   const IKyObjectDataModel* /*model*/) const {
  return FieldText(*this, 0, fieldType, location, highestLocation);
}

std::u16string TXFCorrectionClass::SGGetColHeader(std::uint16_t fieldType, int location,
                                                  const IKyObjectDataModel* /*model*/) const {
  int highest = 0;
  return FieldText(*this, 1, fieldType, location, highest);
}

std::u16string TXFCorrectionClass::sgGetFieldDescription(std::uint16_t fieldType,
                                                         int location) const {
  int highest = 0;
  return FieldText(*this, 2, fieldType, location, highest);
}

}  // namespace ky
