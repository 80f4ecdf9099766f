// One branch's factors and change figures as the LODF window shows them.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "analysis/sensitivity/LODF.h"
#include "analysis/sensitivity/PTDF.h"
#include "analysis/sensitivity/SingleLODF.h"
#include "network/branches/TRLine.h"
#include "network/branches/TRLineFieldIds.h"
#include "network/buses/Bus.h"
#include "options/SolutionOptions.h"
#include "powerflow/SolutionLoop.h"
#include "SensitivityTestCase.h"

namespace ky {
namespace single_lodf_test {

using sensitivity_test_case::MeshBranch;
using sensitivity_test_case::ReadCase118;

// Parallel circuits count one each and open branches not at all, so a bus reached only by a closed
// double circuit has degree 2.
int Degree(TPowerSystem& ps, const TBus* bus) {
  int degree = 0;
  for (TTRLine* b = ps.FirstBranch(); b; b = b->NextBranch())
    if (b->IsClosed() && (b->GetFromBus() == bus || b->GetToBus() == bus)) ++degree;
  return degree;
}

// Takes the first closed branch in table order that is the only closed connection of one of its
// end buses, so opening it cuts that bus off. Returns null when the case has none, which the
// caller must check.
TTRLine* RadialBranch(TPowerSystem& ps) {
  for (TTRLine* b = ps.FirstBranch(); b; b = b->NextBranch())
    if (b->IsClosed() && (Degree(ps, b->GetFromBus()) == 1 || Degree(ps, b->GetToBus()) == 1)) return b;
  return nullptr;
}

// Copies the factors the last run left on the branches, since the next run overwrites them. Open
// branches are included, so an index means the same branch in every copy as long as the branch
// table is unchanged.
std::vector<double> Factors(TPowerSystem& ps) {
  std::vector<double> values;
  for (TTRLine* b = ps.FirstBranch(); b; b = b->NextBranch()) values.push_back(b->GetLODF());
  return values;
}

// Runs the same outage twice, once from each end of the branch. Only the sign of the factors may
// depend on the end chosen; the multiplier and the injection may not.
TEST(SingleLODFTest, TheToEndGivesTheOppositeSignAndTheFiguresOfTheOutage) {
  std::unique_ptr<TPowerSystem> ps = ReadCase118();
  ASSERT_NE(ps, nullptr);
  TTRLine* k = MeshBranch(*ps, 3);
  ASSERT_NE(k, nullptr);
  const TSingleLODFSummary atFrom = RunSingleLODF(*ps, *k, false, KyLinearMethodDC);
  ASSERT_TRUE(atFrom.Calculated);
  EXPECT_FALSE(atFrom.IslandsSystem);
  const std::vector<double> fromFactors = Factors(*ps);
  // Read before the second run, which sets the case's multiplier again.
  const double multiplier = ps->GetLODFFlowMultiplier();
  const TSingleLODFSummary atTo = RunSingleLODF(*ps, *k, true, KyLinearMethodDC);
  const std::vector<double> toFactors = Factors(*ps);
  ASSERT_EQ(fromFactors.size(), toFactors.size());
  int nonZero = 0;
  for (std::size_t i = 0; i < fromFactors.size(); ++i) {
    // The comparison is exact, with no tolerance: turning the end round must negate each factor
    // and not bring in other rounding. A zero factor passes too, because 0 equals -0.
    EXPECT_EQ(toFactors[i], -fromFactors[i]) << "branch " << i;
    nonZero += fromFactors[i] != 0 ? 1 : 0;
  }
  // Without this, a run that left every factor at zero would pass the sign check above.
  EXPECT_GT(nonZero, 10);
  EXPECT_EQ(ps->GetLODFFlowMultiplier(), multiplier);
  EXPECT_EQ(atTo.NecessaryInjectionMW, atFrom.NecessaryInjectionMW);

  // With the branch out, its flow has to take the remaining paths, which pulls the two end buses
  // further apart in angle.
  EXPECT_GT(atFrom.NewAngleDeg, atFrom.OriginalAngleDeg);
}

// Under a DC power flow the figures are those of the outage itself: opened and solved, the
// angle across the branch is the new angle, and every branch's flow moved by its factor
// times the branch's flow before.
TEST(SingleLODFTest, UnderADCPowerFlowTheFiguresAreThoseOfTheOutageSolved) {
  std::unique_ptr<TPowerSystem> ps = ReadCase118();
  ASSERT_NE(ps, nullptr);
  // Declared after the case, so it is destroyed first and can still switch the approximation off
  // on a living case. It must also be in place before the first solve.
  const sensitivity_test_case::TDCApproximation dc(*ps);
  ASSERT_EQ(SolveDCPowerFlow(*ps, false), 0);
  TTRLine* k = MeshBranch(*ps, 5);
  ASSERT_NE(k, nullptr);
  const double sBase = TTesSolutionOptions::getSBase();
  std::vector<double> before;
  for (TTRLine* b = ps->FirstBranch(); b; b = b->NextBranch()) before.push_back(sBase * b->GetMWFlowAtBus(b->GetFromBus(), true));
  // Kept with its sign, because the factors apply to the signed from-end flow. The summary's
  // OriginalMW is the magnitude alone.
  const double flowK = sBase * k->GetMWFlowAtBus(k->GetFromBus(), true);
  const TSingleLODFSummary summary = RunSingleLODF(*ps, *k, false, KyLinearMethodDC);
  ASSERT_TRUE(summary.Calculated);
  const std::vector<double> factors = Factors(*ps);
  EXPECT_NEAR(summary.OriginalMW, std::fabs(flowK), 1e-6);
  // The post-outage flow field of each branch (from end) reads the case's last LODF branch.
  std::vector<double> predicted;
  for (TTRLine* b = ps->FirstBranch(); b; b = b->NextBranch()) {
    predicted.push_back(std::stod(b->SGGetField(brf::LineLODFCTGMW, 0, 20, 8, 0)));
  }

  // The summary, factors and predictions were all gathered with the branch still closed. Now the
  // outage is made for real and solved, which gives independent figures to compare with.
  k->SetStatus(KyBranchStatusOpen);
  ASSERT_EQ(SolveDCPowerFlow(*ps, false), 0);
  const double across = k->GetFromBus()->GetAngleRad() - k->GetToBus()->GetAngleRad();
  EXPECT_NEAR(summary.NewAngleDeg, std::fabs(across) * 180 / std::numbers::pi, 1e-6);
  // The multiplier is in per unit, so the base power turns it into the MW of the summary, again as
  // a magnitude.
  EXPECT_NEAR(summary.NecessaryInjectionMW, std::fabs(sBase * ps->GetLODFFlowMultiplier()), 1e-9);
  std::size_t i = 0;
  // The index advances in the loop header, so the branches skipped by the continue still count and
  // i stays in step with the lists gathered before the outage.
  for (TTRLine* b = ps->FirstBranch(); b; b = b->NextBranch(), ++i) {
    if (b == k || !b->IsClosed()) continue;
    const double after = sBase * b->GetMWFlowAtBus(b->GetFromBus(), true);
    // Factors are fractions, not percent: with a factor of 0.25 and 40 MW on the outaged branch,
    // this branch's flow must move by 10 MW.
    EXPECT_NEAR(after - before[i], factors[i] * flowK, 1e-3) << "branch " << i;
    EXPECT_NEAR(predicted[i], after, 1e-3) << "branch " << i;
  }
  // The outaged branch itself carries nothing.
  i = 0;
  for (TTRLine* b = ps->FirstBranch(); b != k; b = b->NextBranch()) ++i;
  EXPECT_NEAR(predicted[i], 0.0, 1e-6);
}

// No injection at the two ends can stand in for an outage that splits the network, so the
// multiplier, injection and new angle stay zero. The run still counts as calculated, and the
// figures from before the outage are still filled in.
TEST(SingleLODFTest, ARadialBranchIslandsTheSystemAndLeavesTheMultiplierZero) {
  std::unique_ptr<TPowerSystem> ps = ReadCase118();
  ASSERT_NE(ps, nullptr);
  TTRLine* radial = RadialBranch(*ps);
  ASSERT_NE(radial, nullptr);
  const TSingleLODFSummary summary = RunSingleLODF(*ps, *radial, false, KyLinearMethodDC);
  EXPECT_TRUE(summary.Calculated);
  EXPECT_TRUE(summary.IslandsSystem);
  EXPECT_EQ(ps->GetLODFFlowMultiplier(), 0.0);
  EXPECT_EQ(summary.NecessaryInjectionMW, 0.0);
  EXPECT_EQ(summary.NewAngleDeg, 0.0);
  EXPECT_GT(summary.OriginalAngleDeg + summary.OriginalMW, 0.0);
}

TEST(SingleLODFTest, TheActionFollowsTheBranchStatus) {
  std::unique_ptr<TPowerSystem> ps = ReadCase118();
  ASSERT_NE(ps, nullptr);
  TTRLine* k = MeshBranch(*ps, 0);
  ASSERT_NE(k, nullptr);
  struct Case {
    bool closed;
    int asked, expected;
    bool changed;
  };
  // Only the action that fits the status is accepted: a closed branch can be outaged, an open one
  // closed. The last two rows leave the branch open, and the closure run after the loop depends on
  // that.
  for (const Case c : {Case{true, KyLODFActionOutage, KyLODFActionOutage, false},
                       Case{true, KyLODFActionClosure, KyLODFActionOutage, true},
                       Case{false, KyLODFActionOutage, KyLODFActionClosure, true},
                       Case{false, KyLODFActionClosure, KyLODFActionClosure, false}}) {
    k->SetStatus(c.closed ? KyBranchStatusClosed : KyBranchStatusOpen);
    // Starts at the opposite of the expected value, so the call has to write the flag in both
    // cases, also when it changes nothing.
    bool changed = !c.changed;
    EXPECT_EQ(FittingLODFAction(*k, c.asked, changed), c.expected);
    EXPECT_EQ(changed, c.changed);
  }
  // The closure of the branch: the flow it would carry is what the pair must inject.
  const TSingleLODFSummary closure = RunSingleLODF(*ps, *k, false, KyLinearMethodDC);
  ASSERT_TRUE(closure.Calculated);
  EXPECT_TRUE(closure.Closure);
  EXPECT_FALSE(closure.IslandsSystem);
  EXPECT_GT(closure.NecessaryInjectionMW, 0.0);
}

}  // namespace single_lodf_test
}  // namespace ky
