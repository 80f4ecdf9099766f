// The status the security-constrained OPF gives a final power flow that failed, and its text.
#include <gtest/gtest.h>

#include <string>

#include "analysis/opf/OPFSolve.h"
#include "analysis/scopf/SCOPF.h"
#include "powerflow/SolutionLoop.h"

namespace ky {
namespace scopf_status_test {

// In DC only the phase-shifter and angle failures have codes of their own; any other
// failure, and every AC failure, is 100.
TEST(SCOPFStatusTest, AFailedFinalPowerFlowKeepsItsDCKind) {
  struct TRow {
    bool DC;
    int Solution;
    int Status;
    const char* Text;
  };
  for (const TRow row : {TRow{true, KySolutionDCPhaseShifters, 111, "Unable to correctly enforce phase shifter limits"},
                         TRow{true, KySolutionDCAngles, 112, "Line angles differences > 360 degrees"},
                         TRow{true, 1, 100, ""}, TRow{false, KySolutionDCAngles, 100, ""}, TRow{false, 1, 100, ""}}) {
    SCOPED_TRACE(std::to_string(row.DC) + " " + std::to_string(row.Solution));
    const int status = KySCOPFFinalPowerFlowStatus(row.DC, row.Solution);
    EXPECT_EQ(status, row.Status);
    EXPECT_NE(KyOPFErrorText(status).find(row.Text), std::string::npos) << KyOPFErrorText(status);
  }
}

}  // namespace scopf_status_test
}  // namespace ky
