// The one solve driver that every analysis calls, and its companions.
//
// SolvePowerFlow checks the case, arranges area interchange for islands, estimates
// generation changes, runs the solution loop (powerflow/SolutionLoop.h) as many times as
// area or island interchange control needs, puts temporary changes back, smooths island
// angles, writes its notes to the log and fires one power-system change event of kind 0.
// The solution options are read from a snapshot taken when the call begins
// (TSolutionOptionsScope): what the driver switches for its own duration never reaches the
// options other threads read. Log texts are looked up under the caption section
// "KorvUnit".
#pragma once

#include <vector>

namespace ky {

class TArea;
class TPowerSystem;

// Method 0 rectangular Newton-Raphson, 1 polar, 2 Gauss-Seidel, 3 fast decoupled, 4 DC.
// Changed: a solution loop reported a change of the controls, or interchange control moved
// generation. RampTime: the ramp time span of the time-step simulation in seconds (-1
// none). Answers the inner iterations of all loops (1 for the DC solution, 0 when the
// pre-checks refuse); the outcome is the case's solution status.
int SolvePowerFlow(int method, TPowerSystem& ps, bool& changed, bool opfCaller, int callerKind,
                   bool estimateGeneration, bool updateContingentInterfaces, double rampTime);

// The update of the units' loss penalty factors that economic dispatch weighs them by: run
// after each converged solution before interchange control moves generation (and before a
// DC solution when the option asks for penalty factors in DC). The sensitivity tools
// install it at start-up (RegisterSensitivityServices); without one nothing is updated.
// Answers the updater it replaces.
using TPenaltyFactorUpdater = bool (*)(TPowerSystem& ps);
TPenaltyFactorUpdater SetPenaltyFactorUpdater(TPenaltyFactorUpdater updater);

// SolvePowerFlow with the method of the solution options, kind 1, no estimate, no ramp.
int SolvePowerFlow(TPowerSystem& ps);

// Solves with the controls switched on one at a time (fast decoupled first, then Newton
// with generator limits, shunts, taps, interchange and the phase shifters one by one),
// then once more with every control as the options have them.
int RobustSolutionProcess(TPowerSystem& ps, bool& changed, bool opfCaller, bool estimateGeneration, int callerKind);

// False (status 20) when a slack bus has no online generator, and (status 21, with an
// error line) when no bus is energised; repairs or logs the other problems it finds.
bool CheckCaseBeforeSolution(TPowerSystem& ps, int method);

// True when the case holds no energised bus, so that no power flow can be solved.
bool HasNoEnergisedBus(const TPowerSystem& ps);

// Temporary areas for the parts of areas that lie in islands other than their slack's;
// appended to List (when given). True when any was made.
bool CreateNewAreasIfSpanningIslands(TPowerSystem& ps, std::vector<TArea*>* list);

// Starting voltages of buses added with the new-bus marker (angle 1e-6 degrees, 1.000001
// pu) from their estimated neighbours; true when a pass found nothing more to estimate.
bool EstimateNewBusVoltages(TPowerSystem& ps);

}  // namespace ky
