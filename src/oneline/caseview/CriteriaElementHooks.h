// Where the case's elements lie for the select-by-criteria sets: the areas, zones and
// nominal voltages of buses and injections, the buses of branches, DC lines, multi-section
// lines, three-winding transformers and substations, the numbers of areas, zones and the
// member areas of super areas, the case's areas and zones, and the advanced filters by name.
#pragma once

namespace ky {

// Installs the answers (start-up; repeated calls change nothing).
void RegisterCriteriaElementHooks();

}  // namespace ky
