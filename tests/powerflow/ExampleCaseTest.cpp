#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <string>

#include "case/OPFSystem.h"
#include "case/SolutionData.h"
#include "case/YBus.h"
#include "files/AuxFileLoader.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "powerflow/BusMismatches.h"
#include "powerflow/PowerFlowTestCases.h"
#include "support/TestLogSinks.h"

namespace ky {
namespace example_case_test {

using Cx = std::complex<double>;

// The bundled IEEE 14-bus example as the auxiliary file reader gives it.
class ExampleCaseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterAuxFileServices();
    TKyGenericDataModel* model = &ps_;
    std::string error;
    ASSERT_TRUE(LoadAuxFile(std::string(KY_RESOURCES_DIR) + "/examples/ieee14.aux", model,
                            KyAuxFileKindAux, &log_, error))
        << error;
    ASSERT_EQ(ps_.BusCount(), 14);
  }
  TOPFSystem ps_{"IEEE 14"};
  test::TRecordingLog log_;
};

TEST_F(ExampleCaseTest, YBusEqualsTheOneOfItsBranchData) {
  const int n = ps_.BusCount();
  std::vector<std::vector<Cx>> expected(static_cast<std::size_t>(n) + 1, std::vector<Cx>(static_cast<std::size_t>(n) + 1));
  for (int i = 1; i <= n; ++i)
    expected[static_cast<std::size_t>(i)][static_cast<std::size_t>(i)] = Cx(ps_.GetBus(i)->GetShuntG(), ps_.GetBus(i)->GetShuntB());
  int branches = 0;
  for (const TTRLine* b = ps_.FirstBranch(); b; b = b->NextBranch(), ++branches) {
    const auto f = static_cast<std::size_t>(b->GetFromBus()->GetTableIndex());
    const auto t = static_cast<std::size_t>(b->GetToBus()->GetTableIndex());
    const Cx y = 1.0 / Cx(b->GetR(), b->GetX());
    const double tap = b->GetTap();
    const Cx charging(0, b->GetB() / 2);
    expected[f][f] += y / (tap * tap) + charging;
    expected[t][t] += y + charging;
    expected[f][t] -= y / tap;
    expected[t][f] -= y / tap;
  }
  EXPECT_EQ(branches, 20);
  const TYBus* y = ps_.BuildYBus(true);
  ASSERT_TRUE(y);
  EXPECT_TRUE(y->CheckInvariants(&ps_).empty());
  EXPECT_EQ(y->EntryCount(), 14 + 2 * 20);
  for (int i = 1; i <= n; ++i)
    for (int k = 1; k <= n; ++k) {
      const TYBusEntry* e = y->FindEntry(i, k);
      const Cx got = e ? Cx(e->G, e->B) : Cx();
      const Cx& want = expected[static_cast<std::size_t>(i)][static_cast<std::size_t>(k)];
      EXPECT_NEAR(std::abs(got - want), 0.0, 1e-9 * (1 + std::abs(want))) << i << "," << k;
    }
}

TEST_F(ExampleCaseTest, JacobiansAreTheDerivativesOfTheMismatchesAtTheStoredSolution) {
  ps_.DetermineIslands(true, true);
  ASSERT_TRUE(ps_.BuildJacobianStructure());
  BuildJacobian(ps_);
  EXPECT_EQ(test::CompareWithFiniteDifferences(ps_, false), 0);
  BuildPolarJacobian(ps_, true, false);
  EXPECT_EQ(test::CompareWithFiniteDifferences(ps_, true), 0);
  // The stored voltages are the published solution, rounded: the real-power mismatches are
  // small, and so is the reactive one at bus 9, which holds the case's only fixed shunt.
  CalculateBusMismatches(KyMethodPolarNR, 1, 14, false, ps_);
  const TSolutionData& data = ps_.Solution();
  for (int i = 1; i <= 14; ++i) EXPECT_LT(std::fabs(data.Mismatches[static_cast<std::size_t>(i)][0]), 0.004) << i;
  const int bus9 = ps_.GetBusByNumber(9)->GetTableIndex();
  EXPECT_FLOAT_EQ(ps_.GetBusByNumber(9)->GetShuntB(), 0.19F);
  EXPECT_LT(std::fabs(data.Mismatches[static_cast<std::size_t>(bus9)][1]), 0.01);
}

}  // namespace example_case_test
}  // namespace ky
