// Registration of the general and tool option classes of the solution, simulation,
// miscellaneous, OPF, scaling, equivalencing, unit-commitment and limit-monitoring tools.
#pragma once

namespace ky {

// Registers each class under its sub-mode number (2, 8, 9, 11, 12, 14, 15, 25). Calling it
// again changes nothing.
void RegisterToolOptionClasses();

}  // namespace ky
