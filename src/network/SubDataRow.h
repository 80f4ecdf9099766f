// The values of an object in a SUBDATA line: each field's text in the width of its format,
// numbers with '.' as separator and their format's decimals, texts in double quotes (inner
// double quotes doubled), a number without a value as an empty pair of quotes.
#pragma once

#include <cstdint>
#include <string>

#include "objects/SGFieldList.h"

namespace ky {

class TKyObject;

// One value: right-aligned in Width (at least; never cut).
std::string KySubDataValueText(const TKyObject& object, std::uint16_t fieldType, int location,
                               int width, int decimals);
// The values of the listed fields joined by the delimiter; a field whose format gives no
// decimals takes the default decimals, a number whose format gives no width the default
// width.
std::string KySubDataRowText(const TKyObject& object, const TSGFieldList& fields, char delimiter,
                             int defaultWidth, int defaultDecimals);

}  // namespace ky
