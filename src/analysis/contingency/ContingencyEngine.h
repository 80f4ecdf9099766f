// The engine of the case's contingency runs (case/CTGSet.h): the power flow solve driver,
// the per-contingency solve with its linear screening, and the copy of a whole case through
// the native case format.
#pragma once

namespace ky {

// Installs the engine for every case, and the case's violation list as the violations a
// solved contingency keeps (the program calls it at start-up).
void RegisterContingencyEngine();

}  // namespace ky
