// The step factor with which the AC passes of the OPF re-linearise their rows: 0.8 falling by
// 0.1 while above 0.3, so that it runs 0.8, 0.7, 0.6, 0.5, 0.4, then just above 0.3, then just
// above 0.2, and stays there (seven values). Checked over the AC tableau of the nine-bus case.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/opf/OPFEntry.h"
#include "analysis/opf/OPFSolve.h"
#include "analysis/opf/OPFTableau.h"
#include "analysis/opf/OPFTestSupport.h"
#include "case/OPFSolutionSummary.h"
#include "case/OPFSystem.h"
#include "options/ApplicationOptions.h"
#include "options/OPFOptions.h"
#include "options/SolutionOptions.h"
#include "script/OPFNineBusCase.h"

namespace ky {
namespace opf_ac_step_factor_test {

TEST(OPFACStepFactorTest, TheStepFactorRunsSevenValuesAndStays) {
  RegisterAllOptionClasses();
  ASSERT_TRUE(test::SharedDataFile(test::kNineBusCase));
  test::TOPFOptionScope options;
  TSolutionOptionsScope scope;
  scope.Values().DCPFMode = false;
  std::string m;
  TOPFOptions::setOPF_GenCostModel(2, m);
  TOPFOptions::setOPF_MWPerSegment(10, m);
  TOPFSystem ps("Nine");
  ASSERT_TRUE(test::ReadNineBusOPFCase(ps, false));
  ASSERT_TRUE(SolveLPOPF(ps, KyOPFMethodPrimal, false, false)) << ps.OPFSummary().Status;
  TKyLPOPFTableau& tableau = *KyOPFCaseState(ps).Tableau;
  double damping = 0.8;
  std::vector<double> used;
  for (int pass = 0; pass < 9; ++pass) {
    used.push_back(damping);
    ASSERT_EQ(KyOPFRefreshACPass(tableau, 0, damping), 0) << pass;
  }
  for (int k = 0; k < 5; ++k) EXPECT_NEAR(used[static_cast<std::size_t>(k)], 0.8 - 0.1 * k, 1e-12) << k;
  EXPECT_GT(used[5], 0.3);
  EXPECT_NEAR(used[5], 0.3, 1e-12);
  EXPECT_GT(used[6], 0.2);
  EXPECT_NEAR(used[6], 0.2, 1e-12);
  EXPECT_EQ(used[7], used[6]);
  EXPECT_EQ(used[8], used[6]);
  // From the third failure to improve on, no re-linearisation: the factor stays.
  double later = 0.8;
  ASSERT_EQ(KyOPFRefreshACPass(tableau, 3, later), 0);
  EXPECT_EQ(later, 0.8);
}

}  // namespace opf_ac_step_factor_test
}  // namespace ky
