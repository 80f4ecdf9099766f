// The case's geographic data view styles as a part of the case: the native case file keeps
// them (from case version 193: a byte that is 1 when styles follow, then the style list),
// auxiliary files and grids reach them as the object type "GeoDataViewStyle" of the case
// (keyed by the object type the style is for and its name), and a filter that is deleted is
// forgotten by every style.
#pragma once

namespace ky {

// Registers the case file block, the object type and the filter listener (start-up;
// repeated calls change nothing).
void RegisterGeoDataViewStyleCaseServices();

}  // namespace ky
