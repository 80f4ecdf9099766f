// The public RAW cases for the grid tests: read through the RAW reader and solved with the
// simplifications of their references (generator reactive limits ignored, controls off).
#pragma once

#include <string>

#include "case/PowerSystem.h"
#include "formats/pti/PTIRawFormat.h"
#include "network/buses/Gen.h"
#include "options/SolutionOptions.h"
#include "powerflow/BusMismatches.h"
#include "powerflow/SolutionLoop.h"
#include "powerflow/SolvePowerFlow.h"

namespace ky::raw_case_support {

inline bool ReadRawCase(const std::string& fileName, TPowerSystem& ps, std::string& error) {
  int warnings = 0;
  return ReadPTIRawCaseFile(fileName, nullptr, 0, ps, nullptr, warnings, error);
}

// Without reactive limits the references hold every unit's set point, also where a unit's
// limits coincide (such a unit regulates nothing here): those units get a range they never
// reach.
inline bool SolvePowerFlow(TPowerSystem& ps, std::string& error) {
  for (TGen* gen : ps.Gens())
    if (gen->GetMvarMax() == gen->GetMvarMin()) {
      gen->SetMvarMax(9999.0F);
      gen->SetMvarMin(-9999.0F);
      gen->SetAtVarLimit(false);
    }
  TSolutionOptionsScope scope;
  TTesSolutionDefaults& o = scope.Values();
  o.DisableGenMVRCheck = true;
  o.ChkAreaInt = o.ChkTaps = o.ChkShunts = o.ChkPhaseShifters = false;
  bool changed = false;
  ky::SolvePowerFlow(KyMethodRectangularNR, ps, changed, false, KyCallerGeneral, false, false, -1);
  if (ps.GetSolutionStatus() == KySolutionSolved) return true;
  error = "the power flow did not solve";
  return false;
}

}  // namespace ky::raw_case_support
