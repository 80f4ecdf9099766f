// The engine of the case's contingency runs (see ContingencyEngine.h).
#include "analysis/contingency/ContingencyEngine.h"

#include "analysis/contingency/CTGApplyAndSolve.h"
#include "analysis/contingency/ContingencyRun.h"

#include <memory>
#include <string>

#include "case/CTGSet.h"
#include "case/OPFSystem.h"
#include "case/PowerSystem.h"
#include "files/CaseCopy.h"
#include "options/SolutionOptions.h"
#include "powerflow/SolutionLoop.h"
#include "powerflow/SolvePowerFlow.h"

namespace ky {

namespace {

bool Solve(TPowerSystem& ps, int method) {
  bool changed = false;
  SolvePowerFlow(method, ps, changed, false, KyCallerGeneral, false, false, -1);
  return ps.GetSolutionStatus() == KySolutionSolved;
}

std::unique_ptr<TPowerSystem> Copy(TPowerSystem& source, std::string* errorText) {
  return CopyCaseThroughStream(source, errorText);
}

const TKyContingencyEngine kEngine{&Solve, &Copy, &ApplyAndSolveContainer, &BeginLinearContingencyRun,
                                   &SolveContingencyOfRun};

}  // namespace

void RegisterContingencyEngine() {
  SetContingencyEngine(&kEngine);
  // A solved contingency keeps the case's violation list of its solution.
  SetCTGViolationCollector(&TPowerSystem::CollectContingencyViolations);
}

}  // namespace ky
