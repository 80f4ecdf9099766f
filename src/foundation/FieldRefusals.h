// The error text of a field value that its record refused, in the form of the number errors
// (foundation/FieldNumbers.h).
#pragma once

#include <string>
#include <string_view>

#include "foundation/FieldNumbers.h"

namespace ky {

// '<file>, line <n>: <record> record, <field>: "<text>" is refused; the field keeps its value.'
std::string RefusedValueText(const TFieldPlace& place, std::string_view text);

}  // namespace ky
