// Test helper: the power flow the reference runs of the dynamic cases start from, without
// reactive limits and automatic controls, to a tolerance of 1e-9.
#pragma once

#include "case/PowerSystem.h"
#include "options/SolutionOptions.h"
#include "powerflow/BusMismatches.h"
#include "powerflow/SolutionLoop.h"
#include "powerflow/SolvePowerFlow.h"

namespace ky::test {

// True when the flow solved.
inline bool SolveWithoutControls(TPowerSystem& ps) {
  TSolutionOptionsScope scope;
  TTesSolutionDefaults& o = scope.Values();
  o.ChkAreaInt = false;
  o.ChkTaps = o.ChkShunts = o.ChkPhaseShifters = false;
  o.DisableGenMVRCheck = true;
  o.ConvergenceTol = 1e-9L;
  bool changed = false;
  SolvePowerFlow(KyMethodRectangularNR, ps, changed, false, KyCallerGeneral, false, false, -1);
  return ps.GetSolutionStatus() == KySolutionSolved;
}

}  // namespace ky::test
