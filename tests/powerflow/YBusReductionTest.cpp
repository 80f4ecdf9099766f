#include <gtest/gtest.h>

#include <complex>
#include <random>
#include <string>
#include <vector>

#include "case/OPFSystem.h"
#include "case/YBus.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "powerflow/PowerFlowTestCases.h"
#include "powerflow/YBusReduction.h"

#include "support/EdgeCases.h"

namespace ky {
namespace ybus_reduction_test {

using C = std::complex<double>;
using CDense = std::vector<std::vector<C>>;

inline std::size_t U(int i) { return static_cast<std::size_t>(i); }

CDense DenseOf(const TYBus& y) {
  const int n = y.Size();
  CDense a(U(n) + 1, std::vector<C>(U(n) + 1));
  for (int i = 1; i <= n; ++i)
    for (const TYBusEntry* e : y.Entries(i)) a[U(i)][U(e->Column)] = {e->G, e->B};
  return a;
}

// The current every bus takes from the network at the present voltages (Y-bus rows).
std::vector<C> Currents(const TPowerSystem& ps) {
  std::vector<C> current(U(ps.BusCount()) + 1);
  for (int i = 1; i <= ps.BusCount(); ++i)
    for (const TYBusEntry* e : ps.GetYBus()->Entries(i)) {
      const TBus* k = ps.GetBus(e->Column);
      current[U(i)] += C(e->G, e->B) * C(k->GetBusE(), k->GetBusF());
    }
  return current;
}

void OneExternalBusBetweenTwoKeptOnesBecomesTheirBranch() {
  TOPFSystem ps("Kron");
  for (int n = 1; n <= 3; ++n) test::AddTestBus(ps, n);
  test::AddTestLine(ps, ps.GetBusByNumber(1), ps.GetBusByNumber(2), 0.01, 0.1, 0.02);
  test::AddTestLine(ps, ps.GetBusByNumber(2), ps.GetBusByNumber(3), 0.02, 0.2, 0.04);
  const TYBus& y = *ps.BuildYBus(false);
  const CDense a = DenseOf(y);
  TYBusReduction reduction(y, {0, 0, 1, 0});
  EXPECT_EQ(reduction.RetainedCount(), 2);
  EXPECT_EQ(reduction.RetainedMap()[2], 0);
  EXPECT_EQ(reduction.RetainedInverse()[2], 3);
  reduction.OrderYBusForReduction();
  EXPECT_EQ(reduction.Order()[1], 2);
  reduction.EliminateExternalBuses();
  const C expected = -a[1][2] * a[2][3] / a[2][2];
  EXPECT_NEAR(std::abs(reduction.Element(1, 3) - expected), 0.0, 1e-12);
  EXPECT_NEAR(std::abs(reduction.Element(3, 1) - expected), 0.0, 1e-12);
  EXPECT_NEAR(std::abs(reduction.Element(1, 1) - (a[1][1] - a[1][2] * a[2][1] / a[2][2])), 0.0, 1e-12);
  // The eliminated column keeps the multiplier.
  EXPECT_NEAR(std::abs(reduction.Element(1, 2) - a[1][2] / a[2][2]), 0.0, 1e-12);
}

class KronEdgeCases : public test::EdgeCheckTable {};

TEST_P(KronEdgeCases, Holds) { GetParam().Check(); }

INSTANTIATE_TEST_SUITE_P(EdgeCases, KronEdgeCases,
                         ::testing::Values(
                                           test::TEdgeCheck{"OneExternalBusBetweenTwoKeptOnesBecomesTheirBranch", &OneExternalBusBetweenTwoKeptOnesBecomesTheirBranch}),
                         test::EdgeCaseName<test::TEdgeCheck>);

TEST(YBusReductionTest, ReducedMatrixIsTheSchurComplementOfTheExternalBuses) {
  TOPFSystem ps("Mesh");
  test::AddMeshCase(ps, 60, 90, 7);
  const TYBus& y = *ps.BuildYBus(false);
  std::mt19937 rng(11);
  std::vector<std::uint8_t> external(61, 0);
  for (int i = 1; i <= 60; ++i) external[U(i)] = std::uniform_int_distribution<int>(0, 2)(rng) != 0 ? 1 : 0;
  // Dense reference: Y_RR - Y_RE Y_EE^-1 Y_ER by eliminating the external columns.
  CDense a = DenseOf(y);
  for (int c = 1; c <= 60; ++c) {
    if (!external[U(c)]) continue;
    for (int r = 1; r <= 60; ++r) {
      if (r == c || a[U(r)][U(c)] == C{}) continue;
      const C f = a[U(r)][U(c)] / a[U(c)][U(c)];
      for (int k = 1; k <= 60; ++k) a[U(r)][U(k)] -= f * a[U(c)][U(k)];
      a[U(r)][U(c)] = 0;
    }
  }
  TYBusReduction reduction(y, external);
  reduction.EliminateExternalBuses();
  double worst = 0;
  double scale = 0;
  for (int i = 1; i <= 60; ++i)
    for (int k = 1; k <= 60; ++k) {
      if (external[U(i)] || external[U(k)]) continue;
      worst = std::max(worst, std::abs(reduction.Element(i, k) - a[U(i)][U(k)]));
      scale = std::max(scale, std::abs(a[U(i)][U(k)]));
    }
  EXPECT_LT(worst, 1e-10 * scale);
}

// A 30-degree phase shifter between buses 1 and 2 becomes an unshifted branch and two
// shunts; the network takes the same currents at the present voltages.
struct TShiftCase {
  const char* Name;
  double V2;
  double Angle2;
};

class PhaseShiftToShuntsTest : public ::testing::TestWithParam<TShiftCase> {};

TEST_P(PhaseShiftToShuntsTest, InjectionsAtThePresentVoltagesStayTheSame) {
  const TShiftCase c = GetParam();
  TOPFSystem ps("Shift");
  test::AddTestBus(ps, 1);
  test::AddTestBus(ps, 2, test::TTestBus().AtVoltage(c.V2, c.Angle2));
  test::AddTestBus(ps, 3);
  auto* shifter = new TTRLine(ps.GetBusByNumber(1), ps.GetBusByNumber(2), "1", 1, KyBranchDeviceTransformer);
  shifter->SetR(0.01);
  shifter->SetX(0.1);
  shifter->SetTap(1.02);
  shifter->SetPhase(30);
  ASSERT_TRUE(ps.InsertBranch(shifter));
  test::AddTestLine(ps, ps.GetBusByNumber(2), ps.GetBusByNumber(3), 0.01, 0.1, 0.02);
  ps.BuildYBus(false);
  const std::vector<C> before = Currents(ps);
  ReplacePhaseShiftByShunts(ps, *shifter);
  EXPECT_EQ(shifter->GetPhase(), 0.0);
  EXPECT_NE(ps.GetBusByNumber(1)->GetShuntB(), 0.0F);
  EXPECT_NE(ps.GetBusByNumber(2)->GetShuntB(), 0.0F);
  const std::vector<C> after = Currents(ps);
  for (int i = 1; i <= 3; ++i) EXPECT_NEAR(std::abs(after[U(i)] - before[U(i)]), 0.0, 1e-5) << i;
  // The Y-bus equals one built from the changed case.
  const CDense built = DenseOf(*TYBus::BuildFromCase(ps, false));
  const CDense kept = DenseOf(*ps.GetYBus());
  for (int i = 1; i <= 3; ++i)
    for (int k = 1; k <= 3; ++k) EXPECT_NEAR(std::abs(built[U(i)][U(k)] - kept[U(i)][U(k)]), 0.0, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Voltages, PhaseShiftToShuntsTest,
                         ::testing::Values(TShiftCase{"EqualVoltages", 1.0, 0.0}, TShiftCase{"Apart", 0.97, -8.0}),
                         [](const ::testing::TestParamInfo<TShiftCase>& p) { return std::string(p.param.Name); });

// Slack bus 1 and bus 3 known; bus 2 between them carries a load.
class LinearEstimateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::AddTestBus(ps_, 1, test::TTestBus().OfType(KyBusTypeSlack).AtVoltage(1.0, 0.0));
    test::AddTestBus(ps_, 2, test::TTestBus().AtVoltage(0.95, 5.0));
    test::AddTestBus(ps_, 3, test::TTestBus().AtVoltage(1.0, -2.0));
    test::AddZipLoad(ps_.GetBusByNumber(2), 0.2F, 0.3F, 0, 0, 0, 0);
    test::AddTestLine(ps_, ps_.GetBusByNumber(1), ps_.GetBusByNumber(2), 0.0, 0.1, 0.0);
    test::AddTestLine(ps_, ps_.GetBusByNumber(2), ps_.GetBusByNumber(3), 0.0, 0.1, 0.0);
    ps_.BuildYBus(false);
  }
  TOPFSystem ps_{"Estimate"};
 public:
  void AListOfSlackBusesChangesNothing();
};

TEST_F(LinearEstimateTest, ListedBusesMeetTheirCurrentBalance) {
  EstimateVoltagesLinear(ps_, {ps_.GetBusByNumber(2)});
  const std::vector<C> current = Currents(ps_);
  const C expected(-0.2, 0.3);  // minus the load's P - jQ at 1 pu
  EXPECT_NEAR(std::abs(current[2] - expected), 0.0, 1e-7);
  // A reactive load pulls the voltage below its neighbours'.
  EXPECT_LT(ps_.GetBusByNumber(2)->GetVoltPU(), 1.0);
  EXPECT_GT(ps_.GetBusByNumber(2)->GetVoltPU(), 0.9);
}

void LinearEstimateTest::AListOfSlackBusesChangesNothing() {
  const double v = ps_.GetBusByNumber(1)->GetVoltPU();
  const double v2 = ps_.GetBusByNumber(2)->GetVoltPU();
  EstimateVoltagesLinear(ps_, {ps_.GetBusByNumber(1)});
  EXPECT_EQ(ps_.GetBusByNumber(1)->GetVoltPU(), v);
  EXPECT_EQ(ps_.GetBusByNumber(2)->GetVoltPU(), v2);
}

class LinearEstimateEdgeCases : public LinearEstimateTest, public ::testing::WithParamInterface<test::TEdgeCase<LinearEstimateTest>> {};

TEST_P(LinearEstimateEdgeCases, Holds) { (this->*GetParam().Check)(); }

INSTANTIATE_TEST_SUITE_P(EdgeCases, LinearEstimateEdgeCases,
                         ::testing::Values(
                                           test::TEdgeCase<LinearEstimateTest>{"AListOfSlackBusesChangesNothing", &LinearEstimateTest::AListOfSlackBusesChangesNothing}),
                         test::EdgeCaseName<test::TEdgeCase<LinearEstimateTest>>);

}  // namespace ybus_reduction_test
}  // namespace ky
