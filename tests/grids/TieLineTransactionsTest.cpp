// Study transactions from the tie lines: one per pair of areas that ties join, carrying the
// export over the ties, replacing every transaction the case had.
#include <gtest/gtest.h>

#include <cmath>

#include "case/PowerSystem.h"
#include "case/tools/TieLineTransactions.h"
#include "grids/CaseGridTestSupport.h"
#include "grids/RawCaseSupport.h"
#include "network/groups/Area.h"
#include "network/groups/TieLine.h"

namespace ky::case_grid_test {
namespace {

using TieLineTransactionsTest = CaseGridTest;

TEST_F(TieLineTransactionsTest, OnePairOfAreasJoinedByTiesGetsTheirExport) {
  std::string error;
  ASSERT_TRUE(raw_case_support::SolvePowerFlow(*ps_, error)) << error;
  TArea* one = ps_->GetAreaByNumber(1);
  TArea* two = ps_->GetAreaByNumber(2);
  ps_->AddArea(nullptr, 9, 0.01, 0, nullptr, 0, "Alone");
  ASSERT_NE(one->AddStudyTransaction(ps_->GetAreaByNumber(9), "old", 0.5, false), nullptr);
  EXPECT_EQ(AutoInsertTieLineTransactions(*ps_), 1);
  ASSERT_EQ(one->StudyTransactionCount(), 1);
  double exportMW = 0;
  for (const TTieLine* tie : one->GetACDCTieLines(two)) exportMW += tie->GetFlow(1, false);
  EXPECT_GT(std::fabs(exportMW), 0.01);
  EXPECT_DOUBLE_EQ(one->GetStudyTransactionMW(two, "1"), exportMW);
  EXPECT_DOUBLE_EQ(two->GetStudyTransactionMW(one, "1"), -exportMW);
  EXPECT_EQ(ps_->GetAreaByNumber(9)->StudyTransactionCount(), 0);
}

}  // namespace
}  // namespace ky::case_grid_test
