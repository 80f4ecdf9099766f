/*
 * Builds one SUBDATA line from an object's fields. The row function settles each field's width and
 * decimals, and the value function fetches, quotes or trims, and pads the text.
 */
#include "network/SubDataRow.h"

#include <algorithm>

#include "foundation/NumberFormat.h"
#include "objects/FieldTypeTable.h"
#include "objects/KyObject.h"
#include "objects/KyObjectText.h"

namespace ky {

namespace {

bool IsNumberField(std::uint16_t fieldType) {
  const auto kind = KyFieldCapRec(fieldType).Kind;
  return kind == KyFieldKindReal || kind == KyFieldKindInteger;
}

// The text a"b becomes "a""b".
std::string Quoted(const std::string& text) {
  std::string q = "\"";
  for (char c : text) {
    q += c;
    if (c == '"') q += '"';
  }
  q += '"';
  return q;
}

}  // namespace

std::string KySubDataValueText(const TKyObject& object, std::uint16_t fieldType, int location,
                               int width, int decimals) {
  // The field protocol takes both sizes as single bytes; unclamped, a width of 256 would wrap to
  // 0.
  width = std::clamp(width, 0, 255);
  decimals = std::clamp(decimals, 0, 255);
  std::string text = object.SGGetField(fieldType, location, static_cast<std::uint8_t>(width),
                                       static_cast<std::uint8_t>(decimals));
  if (IsNumberField(fieldType)) {
    text = TrimCopy(text);
    // With a blank as delimiter, an empty value would otherwise vanish between its neighbours.
    if (text.empty()) text = "\"\"";
  } else {
    text = Quoted(text);
  }
  // Padding comes last, so the quotes count towards the width.
  return BlankPadLeft(std::move(text), width);
}

std::string KySubDataRowText(const TKyObject& object, const TSGFieldList& fields, char delimiter,
                             int defaultWidth, int defaultDecimals) {
  std::string line;
  bool first = true;
  for (const TSGFieldTypeBusLoc& f : fields) {
    // The default width is for numbers; a text takes a width only from its format.
    const int width = f.Width != KyFieldFormatNotGiven ? f.Width
                      : IsNumberField(f.FieldType)    ? defaultWidth
                                                      : 0;
    const int decimals = f.Decimals == KyFieldFormatNotGiven ? defaultDecimals : f.Decimals;
    if (!first) line += delimiter;
    first = false;
    line += KySubDataValueText(object, f.FieldType, f.Location, width, decimals);
  }
  return line;
}

}  // namespace ky
