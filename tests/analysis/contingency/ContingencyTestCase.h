// The bundled IEEE 14-bus example for the contingency tests, solved with the plain options
// of the reference comparisons (no controls but the method's own).
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "analysis/contingency/ContingencyEngine.h"
#include "case/PowerSystem.h"
#include "files/AuxFileLoader.h"
#include "options/SolutionOptions.h"
#include "powerflow/BusMismatches.h"
#include "powerflow/SolutionLoop.h"
#include "powerflow/SolvePowerFlow.h"

namespace ky::test {

inline void LoadIEEE14(TPowerSystem& ps) {
  RegisterAuxFileServices();
  RegisterContingencyEngine();
  TKyGenericDataModel* model = &ps;
  std::string error;
  ASSERT_TRUE(LoadAuxFile(std::string(KY_RESOURCES_DIR) + "/examples/ieee14.aux", model,
                          KyAuxFileKindAux, nullptr, error))
      << error;
}

inline void PlainOptions(TTesSolutionDefaults& o) {
  o.ChkAreaInt = false;
  o.DisableGenMVRCheck = true;
  o.ChkTaps = o.ChkShunts = o.ChkPhaseShifters = false;
  o.ConvergenceTol = 1e-8L;
}

inline bool SolveCase(TPowerSystem& ps) {
  bool changed = false;
  SolvePowerFlow(KyMethodRectangularNR, ps, changed, false, KyCallerGeneral, false, false, -1);
  return ps.GetSolutionStatus() == KySolutionSolved;
}

}  // namespace ky::test
