// The saved views of case diagrams as object type "View": the contour types a view names
// (the diagram's bus, line, interface, area, generator, substation, zone and injection group
// symbols by their codes and captions) and the hidden layers as "ScreenLayer" SUBDATA blocks.
#pragma once

#include <cstdint>
#include <string_view>

namespace ky {

class TKyObjectClass;

// The display type of a contour object-type code; null for none.
const TKyObjectClass* ContourDisplayClass(std::int32_t code);

// Installs the contour types and the SUBDATA block (start-up; repeated calls change nothing).
void RegisterSavedViewType();

}  // namespace ky
