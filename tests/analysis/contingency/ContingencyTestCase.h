// The bundled IEEE 14-bus example for the contingency tests, solved with the plain options
// of the reference comparisons (no controls but the method's own).
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "analysis/contingency/ContingencyEngine.h"
#include "case/CTGSet.h"
#include "case/PowerSystem.h"
#include "network/branches/TRLine.h"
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

// Tight ratings (0.4 pu), so that line outages leave violations to compare.
inline void TightenRatings(TPowerSystem& ps) {
  for (TTRLine* b = ps.FirstBranch(); b; b = b->NextBranch()) b->SetRatingMVA(1, 0.4);
}

// The example solved with the plain options and tightened ratings.
inline void LoadSolvedTightIEEE14(TTesSolutionDefaults& options, TPowerSystem& ps) {
  PlainOptions(options);
  LoadIEEE14(ps);
  ASSERT_TRUE(SolveCase(ps));
  TightenRatings(ps);
}

// Line outages "Out1", "Out2" ... of the first Count branches of the list.
inline void AddLineOutages(TPowerSystem& ps, int count) {
  int k = 0;
  for (TTRLine* b = ps.FirstBranch(); b && k < count; b = b->NextBranch(), ++k)
    ps.CTGSet().AddBranchOutage("Out" + std::to_string(k + 1), *b);
}

}  // namespace ky::test
