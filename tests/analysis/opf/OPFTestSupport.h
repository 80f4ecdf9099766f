// Helpers of the OPF tests.
#pragma once

#include <string>

#include "options/OPFOptions.h"

namespace ky::test {

// Saves the OPF options the tests change and puts them back.
class TOPFOptionScope {
 public:
  TOPFOptionScope() : saved_(TOPFOptions::Values()) {}
  ~TOPFOptionScope() {
    std::string m;
    TOPFOptions::setOPF_ObjFunc(saved_.OPF_ObjFunc, m);
    TOPFOptions::setOPF_GenCostModel(saved_.OPF_GenCostModel, m);
    TOPFOptions::setOPF_PtsPerCurve(saved_.OPF_PtsPerCurve, m);
    TOPFOptions::setOPF_MWPerSegment(saved_.OPF_MWPerSegment, m);
    TOPFOptions::setOPF_LineMaxViolCost(saved_.OPF_LineMaxViolCost, m);
    TOPFOptions::setOPF_IntMaxViolCost(saved_.OPF_IntMaxViolCost, m);
    TOPFOptions::setOPF_DisGenMW(0, saved_.OPF_DisGenMW[0]);
    TOPFOptions::setOPF_DisGenMW(1, saved_.OPF_DisGenMW[1]);
    TOPFOptions::setOPF_SaveLinCurve(saved_.OPF_SaveLinCurve);
    TOPFOptions::setOPFCyclingMinItr(saved_.OPFCyclingMinItr, m);
    TOPFOptions::setOPFCyclingRowMult(saved_.OPFCyclingRowMult, m);
    TOPFOptions::setOPF_MaxLPIterations(saved_.OPF_MaxLPIterations, m);
    TOPFOptions::setOPF_MinPhaseShiftSense(saved_.OPF_MinPhaseShiftSense, m);
    TOPFOptions::setOPF_LineMVARelease(saved_.OPF_LineMVARelease, m);
  }
  TOPFOptionScope(const TOPFOptionScope&) = delete;
  TOPFOptionScope& operator=(const TOPFOptionScope&) = delete;

 private:
  TOPFDefaults saved_;
};

}  // namespace ky::test
