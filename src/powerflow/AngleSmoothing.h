// Start values after branches close or buses come back: the angle difference across each
// path of recently closed branches is smoothed by a sensitivity-based correction of all
// bus voltages, the buses inside such paths and the buses just energised get voltages from
// a linear network solve, and dead buses of zero-impedance groups take a live member's
// voltage. Log texts are looked up under the caption section "PwrSys".
#pragma once

#include <memory>
#include <vector>

namespace ky {

class TBus;
class TPowerSystem;
class TTRLine;

// One path to smooth: a single closed branch (Branch set) or a series of branches (Branch
// null) from bus From to bus To. Path holds the buses from From to To; the sums are the
// series resistance and reactance (per unit) and the signed phase shift in degrees (a
// branch counts positive when it runs from the From side to the To side).
struct TSmoothAnglePath {
  TTRLine* Branch = nullptr;
  TBus* From = nullptr;
  TBus* To = nullptr;
  double RSum = 0;
  double XSum = 0;
  double PhaseShiftSum = 0;
  std::vector<TBus*> Path;
};

using TSmoothAngleList = std::vector<std::unique_ptr<TSmoothAnglePath>>;

TSmoothAnglePath& AddSmoothAnglePath(TSmoothAngleList& list, TTRLine* branch, TBus* from, std::vector<TBus*> path,
                                     double phaseShiftSum, double xSum, double rSum, TBus* to);

// Smooths every path of the list (joined first where series buses link them) and
// estimates the voltages of the buses left inside each path.
void PerformAngleSmoothing(TSmoothAngleList& list, TPowerSystem& ps);

// Joins paths whose ends are linked by a chain of series buses (buses with two counted
// connections) into one path; a path whose chain returns to itself is dropped.
void JoinSmoothAnglePaths(TSmoothAngleList& list);

// Start values for the branches closed and the buses energised since the change marks
// were last cleared. True when some bus voltage changed; false (nothing done) under the
// DC approximation and when start values were already estimated for the present marks
// (a caller that estimates before solving and the solve driver do not both apply them).
bool EstimateNewlyEnergizedBusVoltages(TPowerSystem& ps);

}  // namespace ky
