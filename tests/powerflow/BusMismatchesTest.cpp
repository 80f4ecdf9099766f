#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "case/BusJacobianMatrix.h"
#include "case/OPFSystem.h"
#include "case/SolutionData.h"
#include "case/YBus.h"
#include "network/buses/Gen.h"
#include "powerflow/BusMismatches.h"
#include "powerflow/PowerFlowTestCases.h"

namespace ky {
namespace {

class BusMismatchesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::AddControlCase(ps_);
    ASSERT_TRUE(ps_.BuildJacobianStructure());
  }
  TBus* Bus(int n) { return ps_.GetBusByNumber(n); }
  TBusPQ Mismatch(int n) { return ps_.Solution().Mismatches[static_cast<std::size_t>(Bus(n)->GetTableIndex())]; }

  TOPFSystem ps_{"Control"};
};

TEST_F(BusMismatchesTest, TheControlCaseHasEveryKindOfRow) {
  using T = TPowerFlowEquationType;
  const T expected[] = {T::pfetS, T::pfetV, T::pfetQ, T::pfetR, T::pfetQ, T::pfetR, T::pfetQ, T::pfetQ, T::pfetQ};
  for (int n = 1; n <= 9; ++n) EXPECT_EQ(Bus(n)->GetPowerFlowEquationType(), expected[n - 1]) << n;
  // 7 shares the regulation of 8 with master 6; both are coupled to every neighbour of the
  // other and to the bus they regulate.
  EXPECT_TRUE(Bus(7)->GetRegSlave());
  EXPECT_FALSE(Bus(6)->GetRegSlave());
  for (const auto& [i, k] : {std::pair{7, 5}, std::pair{6, 2}, std::pair{4, 5}, std::pair{6, 8}, std::pair{7, 8}})
    EXPECT_GE(ps_.FindJacobianEntry(Bus(i)->GetTableIndex(), Bus(k)->GetTableIndex()), 0) << i << "-" << k;
  EXPECT_GE(Bus(4)->GetRemoteRegJacobianBlock(), 0);
  EXPECT_EQ(Bus(2)->GetRemoteRegJacobianBlock(), -1);
}

TEST_F(BusMismatchesTest, RectangularBlocksAreTheDerivativesOfTheMismatches) {
  BuildJacobian(ps_);
  EXPECT_FALSE(ps_.Jacobian().GetPolar());
  EXPECT_FALSE(ps_.Jacobian().Factored());
  EXPECT_TRUE(ps_.Jacobian().GetChanged());
  EXPECT_EQ(test::CompareWithFiniteDifferences(ps_, false), 0);
  // The remote-regulation block holds the derivatives of setpoint^2 - |V5|^2.
  const TJacobianBlock& remote = ps_.Jacobian().Block(Bus(4)->GetRemoteRegJacobianBlock());
  EXPECT_FLOAT_EQ(remote.B, static_cast<float>(-2 * Bus(5)->GetBusE()));
  EXPECT_FLOAT_EQ(remote.D, static_cast<float>(-2 * Bus(5)->GetBusF()));
  // The fill kept the voltages it was made at.
  EXPECT_EQ(Bus(3)->GetPreviousE(), static_cast<float>(Bus(3)->GetBusE()));
}

TEST_F(BusMismatchesTest, PolarBlocksAreTheDerivativesOfTheCalculatedPower) {
  BuildPolarJacobian(ps_, true, false);
  EXPECT_TRUE(ps_.Jacobian().GetPolar());
  EXPECT_EQ(test::CompareWithFiniteDifferences(ps_, true), 0);
  const TJacobianBlock& remote = ps_.Jacobian().Block(Bus(4)->GetRemoteRegJacobianBlock());
  EXPECT_EQ(remote.B, 0.0F);
  EXPECT_EQ(remote.D, 1.0F);
}

TEST_F(BusMismatchesTest, RowsByBusKind) {
  // The slack bus, a dead bus and a disconnected bus keep zero mismatches unless every
  // bus is included; their diagonal blocks are -1, 0, 0, -1 in the rectangular form.
  Bus(9)->SetDisconnectedState();
  BuildJacobian(ps_);
  CalculateBusMismatches(KyMethodRectangularNR, 1, 9, false, ps_);
  for (const int n : {1, 9}) {
    SCOPED_TRACE(n);
    EXPECT_EQ(Mismatch(n)[0], 0.0F);
    EXPECT_EQ(Mismatch(n)[1], 0.0F);
    const TJacobianBlock& d = ps_.Jacobian().Block(ps_.Jacobian().GetDiagonal(Bus(n)->GetTableIndex()));
    EXPECT_EQ(d.A, -1.0F);
    EXPECT_EQ(d.B, 0.0F);
    EXPECT_EQ(d.C, 0.0F);
    EXPECT_EQ(d.D, -1.0F);
  }
  CalculateBusMismatches(KyMethodRectangularNR, 1, 9, true, ps_);
  EXPECT_NE(Mismatch(1)[0], 0.0F);
  EXPECT_EQ(Mismatch(9)[0], 0.0F);  // still not energised

  // A generator bus holding its voltage: setpoint^2 - |V|^2 (rectangular) or setpoint - |V|
  // (other methods) in the Q place, and its generators take the Mvar that balances it.
  CalculateBusMismatches(KyMethodRectangularNR, 1, 9, false, ps_);
  EXPECT_NEAR(Mismatch(2)[1], 0.0, 1e-6);  // at its setpoint
  Bus(2)->SetVoltPolar(1.0, Bus(2)->GetAngleRad());
  CalculateBusMismatches(KyMethodRectangularNR, 1, 9, false, ps_);
  EXPECT_NEAR(Mismatch(2)[1], 1.02 * 1.02 - 1.0, 1e-6);
  CalculateBusMismatches(KyMethodPolarNR, 1, 9, false, ps_);
  EXPECT_NEAR(Mismatch(2)[1], 1.02 - 1.0, 1e-6);
  const TBus::TRequiredInjection required = Bus(2)->GetRequiredInjection(ps_.GetYBus(), false);
  EXPECT_NEAR(Bus(2)->GetGenMvar(true), required.Q, 1e-6);
}

TEST(BusMismatches, FlatStartOnALosslessCaseGivesGenerationMinusLoad) {
  TOPFSystem ps{"Flat"};
  test::AddTestBus(ps, 1, test::TTestBus().OfType(KyBusTypeSlack));
  test::AddTestBus(ps, 2, test::TTestBus().OfType(KyBusTypeGenerator));
  test::AddTestBus(ps, 3);
  test::AddTestLine(ps, ps.GetBusByNumber(1), ps.GetBusByNumber(2), 0.1);
  test::AddTestLine(ps, ps.GetBusByNumber(2), ps.GetBusByNumber(3), 0.2);
  test::AddTestLine(ps, ps.GetBusByNumber(3), ps.GetBusByNumber(1), 0.25);
  test::AddRegulatingGen(ps, ps.GetBusByNumber(1), nullptr, 1.0F, 0.9F);
  TGen* gen = test::AddRegulatingGen(ps, ps.GetBusByNumber(2), nullptr, 1.0F, 0.6F);
  gen->SetAVR(false);  // a generator bus without voltage control: P and Q balances
  test::AddZipLoad(ps.GetBusByNumber(2), 0.25F, 0.1F, 0, 0, 0, 0);
  test::AddZipLoad(ps.GetBusByNumber(3), 1.2F, 0.3F, 0, 0, 0, 0);
  ps.BuildYBus();
  CalculateBusMismatches(KyMethodRectangularNR, 1, 3, false, ps);
  const auto& m = ps.Solution().Mismatches;
  EXPECT_NEAR(m[2][0], 0.6 - 0.25, 1e-6);
  EXPECT_NEAR(m[3][0], -1.2, 1e-6);
  EXPECT_NEAR(m[3][1], -0.3, 1e-5);  // (the lines' series resistance floor is 1e-7)
}

TEST(BusMismatches, LargestMismatchesByGroupTiesGoToTheLaterBus) {
  TOPFSystem ps{"Ties"};
  for (int n = 1; n <= 4; ++n) test::AddTestBus(ps, n);
  ps.BuildYBus();
  // Equal absolute Q mismatches of opposite sign at load buses 2 and 3.
  test::AddZipLoad(ps.GetBusByNumber(2), 0.1F, 0.3F, 0, 0, 0, 0);
  test::AddZipLoad(ps.GetBusByNumber(3), 0.2F, -0.3F, 0, 0, 0, 0);
  test::AddZipLoad(ps.GetBusByNumber(4), 0.2F, 0.0F, 0, 0, 0, 0);
  const double total = CalculateBusMismatches(KyMethodRectangularNR, 1, 4, false, ps);
  const TSolutionData& data = ps.Solution();
  EXPECT_EQ(data.MaxQMismatchBus, 3);
  EXPECT_NEAR(data.MaxQMismatch, 0.3, 1e-6);
  EXPECT_EQ(data.MaxPMismatchBus, 4);  // 0.2 at 3 and at 4: the later one
  EXPECT_NEAR(data.MaxMismatch, 0.3, 1e-6);
  EXPECT_NEAR(total, std::sqrt(0.01 + 0.09 + 0.04 + 0.09 + 0.04), 1e-6);
  EXPECT_GT(data.MismatchTime, 0);
}

TEST(BusMismatches, WithoutAYBusTheRangeIsZeroedAndZeroAnswered) {
  TOPFSystem ps{"None"};
  test::AddTestBus(ps, 1);
  ps.Solution().Mismatches[1] = {1, 2};
  EXPECT_EQ(CalculateBusMismatches(KyMethodRectangularNR, 1, 1, false, ps), 0.0);
  EXPECT_EQ(ps.Solution().Mismatches[1][0], 0.0F);
  EXPECT_EQ(ps.Solution().Mismatches[1][1], 0.0F);
}

}  // namespace
}  // namespace ky
