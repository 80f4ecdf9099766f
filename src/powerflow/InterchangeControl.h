// Area, super-area and island interchange control after a converged AC solution: each
// area, super area or island makes up its area control error (ACE) with its participating
// generators, after which the solve driver solves again. Before that, the deviation that the
// island slack generators picked up during the solution goes back to the groups that should
// carry it. Log texts are looked up under the caption section "AreaUnit".
#pragma once

namespace ky {

class TArea;
class TPowerSystem;

// Areas and super areas by their AGC status. Adjusted: generation moved by more than the
// tolerances. RampMinutes: the ramp time span of the time-step simulation in minutes
// (negative: no ramp limits).
void EnforceAreaInterchange(bool& adjusted, TPowerSystem& ps, bool opfCaller, double rampMinutes);

// Islands by the island-based AGC of the solution options (generator, area or injection
// group participation).
void EnforceIslandInterchange(bool& adjusted, TPowerSystem& ps, int callerKind, double rampMinutes);

}  // namespace ky
