// The DC model leaves a transformer's off-nominal tap out of its susceptance (1/x): the DC
// transfer distribution factors of the IEEE 118-bus case, whose transformers have taps of
// 0.94 to 1.0, equal those of a B' matrix built apart from the program with 1/x on every
// branch, and differ from those of one that divides by the tap, on the transformers that
// carry the transfer.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "analysis/sensitivity/PTDF.h"
#include "analysis/sensitivity/SensitivityTestCase.h"
#include "case/Direction.h"
#include "support/IndependentDCFactors.h"
#include "support/TestCaptions.h"

namespace ky {
namespace dc_tap_model_test {

TEST(DCTapModelTest, TheFactorsOfEveryBranchAreThoseOfAB1OverXMatrix) {
  test::TProgramCaptions captions;
  std::unique_ptr<TPowerSystem> ps = sensitivity_test_case::ReadCase118();
  ASSERT_NE(ps, nullptr);
  // A transfer between the terminals of each of the first two off-nominal transformers.
  int tested = 0;
  for (TTRLine* xf = ps->FirstBranch(); xf && tested < 2; xf = xf->NextBranch()) {
    if (!xf->IsClosed() || std::fabs(xf->GetTap() - 1.0) < 0.01) continue;
    TBus* from = xf->GetFromBus();
    TBus* to = xf->GetToBus();
    if (from->GetBusType() == KyBusTypeSlack || to->GetBusType() == KyBusTypeSlack) continue;
    ++tested;
    TTransactionDistributionFactor direction(ps.get());
    direction.SetSeller(from);
    direction.SetBuyer(to);
    ASSERT_EQ(CalculatePTDFForDirection(*ps, direction, KyLinearMethodDC).Status, KyPTDFComputed);
    const std::vector<std::pair<const TBus*, double>> transfer{{from, 1.0}, {to, -1.0}};
    const std::vector<double> leftOut = test::IndependentDCPTDF(*ps, transfer, test::TDCTapModel::LeftOut);
    const std::vector<double> divided = test::IndependentDCPTDF(*ps, transfer, test::TDCTapModel::DividesSusceptance);
    std::size_t k = 0;
    double largestDifference = 0;
    for (TTRLine* b = ps->FirstBranch(); b; b = b->NextBranch(), ++k) {
      EXPECT_NEAR(b->GetPTDFFrom(), leftOut[k], 2e-6) << "branch " << k;
      EXPECT_NEAR(b->GetPTDFTo(), -leftOut[k], 2e-6) << "branch " << k;
      largestDifference = std::max(largestDifference, std::fabs(leftOut[k] - divided[k]));
    }
    // The two models tell apart on this transfer: the comparison above decides between them.
    EXPECT_GT(largestDifference, 5e-4) << "transformer " << from->GetBusNum() << "-" << to->GetBusNum();
  }
  EXPECT_EQ(tested, 2);
}

}  // namespace dc_tap_model_test
}  // namespace ky
