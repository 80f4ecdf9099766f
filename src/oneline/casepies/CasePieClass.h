// The class descriptor of the case-bound pies, arrows and gauges: a screen object class
// linked to a case record class whose object type name and pretty name are its own (the
// pretty name from the display-object caption file, else the literal given).
#pragma once

#include <cstdint>
#include <string>

#include "objects/KyObject.h"

namespace ky {

const TKyObjectClass& CasePieClass(const char* className, const TKyObjectClass& parent, const TKyObjectClass& link,
                                   const char* objectName, const char16_t* prettyFallback,
                                   const char16_t* pathFallback, std::uint32_t formatKinds);

}  // namespace ky
