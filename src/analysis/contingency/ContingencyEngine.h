// The engine of the case's contingency runs (case/CTGSet.h): the power flow solve driver
// and the copy of a whole case through the native case format.
#pragma once

namespace ky {

// Installs the engine for every case (the program calls it at start-up).
void RegisterContingencyEngine();

}  // namespace ky
