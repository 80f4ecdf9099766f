// Registration of the general and tool option classes: solution, simulation, miscellaneous,
// OPF, scaling, equivalencing, unit commitment, limit monitoring, contingency and its
// auto-insertion, PV, QV, ATC, case information, PTDF, LODF, TLR, message log and fault; and
// the start-up restore of the contour speed-up options.
#pragma once

namespace ky {

// Registers each class under its sub-mode number (2, 4 to 9, 11 to 19, 22, 25, 27). Calling
// it again changes nothing.
void RegisterToolOptionClasses();

}  // namespace ky
