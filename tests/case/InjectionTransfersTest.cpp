/*
 * Checks how load, generation and shunt move from one bus to another, given either as a fraction
 * or as an absolute amount. The caller passes the stored values of the source along with the
 * transfer. An absolute amount is turned into a share of those values, and the devices at both
 * buses are then changed. Tests that make several transfers run them on the same case, so later
 * expectations build on the earlier results.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <string>

#include "case/OPFSystem.h"
#include "network/CaseBuilder.h"
#include "network/buses/BusLoad.h"
#include "network/buses/SwitchedShunt.h"

namespace ky {
namespace injection_transfers_test {

// Bus 1 with a load (S 0.4 + I 0.2 + Z 0.2 MW, S 0.1 Mvar, MW scale 2) and a unit (0.6 MW,
// 0.2 Mvar); bus 2 with a load (0.1 MW, scale 1); bus 3 bare.
class InjectionTransfersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int n = 1; n <= 3; ++n) test::AddTestBus(ps_, n);
    source_ = new TBusLoad("1", 1, B(1), 1, 1, 0.4F, 0.1F, 0.2F, 0, 0.2F, 0, 2.0F, 1.0F);
    B(1)->AddLoad(source_, false);
    B(2)->AddLoad(new TBusLoad("1", 1, B(2), 1, 1, 0.1F, 0, 0, 0, 0, 0, 1.0F, 1.0F), false);
    gen_ = test::AddTestGen(ps_, B(1), "1", 0.6F);
    gen_->SetMvar(0.2F);
  }
  TBus* B(int n) const { return ps_.GetBusByNumber(n); }
  // Repeats the parts of the load made in SetUp, without its MW scale. The two must stay equal, as
  // the expected shares are worked out from these numbers. The MW parts add up to 0.8.
  TPowerSystem::TStoredLoad Stored() const {
    TPowerSystem::TStoredLoad s;
    s.SMW = 0.4F;
    s.IMW = 0.2F;
    s.ZMW = 0.2F;
    s.SMvar = 0.1F;
    return s;
  }

  TOPFSystem ps_{"Transfers"};
  TBusLoad* source_ = nullptr;
  TGen* gen_ = nullptr;
};

TEST_F(InjectionTransfersTest, LoadByFractionAndByAmount) {
  // A quarter: the source loses a quarter of each part; the target gains the MW parts
  // scaled by the source's MW scale over its own.
  ps_.TransferLoad(B(1), B(2), 0, Stored(), 0, false, 0.25F);
  EXPECT_NEAR(source_->GetSMW(), 0.3, 1e-6);
  EXPECT_NEAR(source_->GetSMvar(), 0.075, 1e-6);
  const TBusLoad* target = B(2)->Loads().front();
  // The source gives up 0.1 of its own S part, which its scale of 2 makes 0.2 MW. The target has
  // scale 1 and so gains 0.2. Mvar has scale 1 on both sides and moves as it is.
  EXPECT_NEAR(target->GetSMW(), 0.1 + 2 * 0.1, 1e-6);
  EXPECT_NEAR(target->GetIMW(), 2 * 0.05, 1e-6);
  EXPECT_NEAR(target->GetSMvar(), 0.025, 1e-6);
  // Kind 1, 0.4 MW absolute: half of the stored 0.8, divided by the source's scale.
  ps_.TransferLoad(B(1), B(3), 0, Stored(), 1, true, 0.4F);
  // Bus 3 had no load, so the transfer creates one. Kind 1 moves MW only, which is why the new
  // load has no Mvar.
  ASSERT_EQ(B(3)->Loads().size(), 1U);
  EXPECT_NEAR(B(3)->Loads().front()->GetSMW(), 0.2, 1e-6);
  EXPECT_EQ(B(3)->Loads().front()->GetSMvar(), 0.0F);
  // The share is taken of the stored 0.4, not of the 0.3 left by the first transfer: half is 0.2
  // MW, or 0.1 once divided by the scale of 2.
  EXPECT_NEAR(source_->GetSMW(), 0.3 - 0.1, 1e-6);
}

// The rows share one case without a reset, so a transfer that moved something would also upset the
// rows after it.
TEST_F(InjectionTransfersTest, NothingMoves) {
  struct Row {
    const char* what;
    std::function<void(TPowerSystem&, TBus*, TBus*)> transfer;
  };
  const Row rows[] = {
      {"a load amount of kind 1 from stored MW of 0", [](TPowerSystem& ps, TBus* a, TBus* b) {
         // The amount is divided by the stored MW to get the share, so a total of 0 has to be
         // caught before the division.
         ps.TransferLoad(a, b, 0, TPowerSystem::TStoredLoad{}, 1, true, 0.5F); }},
      {"an unknown kind with absolute amounts", [this](TPowerSystem& ps, TBus* a, TBus* b) {
         ps.TransferLoad(a, b, 0, Stored(), 3, true, 0.5F);
         ps.TransferGeneration(a, b, 0, 0.6F, 0.2F, 7, true, 0.1F);
         ps.TransferShunt(a, b, 0, 0.0F, 0.5F, -1, true, 0.1F); }},
      {"a missing bus", [this](TPowerSystem& ps, TBus* a, TBus*) {
         ps.TransferLoad(a, nullptr, 0, Stored(), 0, false, 1);
         ps.TransferGeneration(nullptr, a, 0, 0.6F, 0.2F, 0, false, 1); }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    row.transfer(ps_, B(1), B(2));
    EXPECT_NEAR(source_->GetSMW(), 0.4, 1e-7);
    EXPECT_NEAR(B(2)->Loads().front()->GetSMW(), 0.1, 1e-7);
    EXPECT_NEAR(gen_->GetMW(true), 0.6, 1e-7);
  }
}

TEST_F(InjectionTransfersTest, GenerationGoesToUnitsOrBecomesANegativeLoad) {
  // To a bus without units: a negative constant-power load, made with ID "1".
  ps_.TransferGeneration(B(1), B(3), 0, 0.6F, 0.2F, 0, false, 0.5F);
  EXPECT_NEAR(gen_->GetMW(true), 0.3, 1e-6);
  EXPECT_NEAR(gen_->GetMvar(true), 0.1, 1e-6);
  // A unit that has given output away must be off AGC afterwards.
  EXPECT_FALSE(gen_->GetAGC());
  ASSERT_EQ(B(3)->Loads().size(), 1U);
  EXPECT_EQ(NormalizeDeviceID(B(3)->Loads().front()->GetID()), "1");
  EXPECT_NEAR(B(3)->Loads().front()->GetSMW(), -0.3, 1e-6);
  EXPECT_NEAR(B(3)->Loads().front()->GetSMvar(), -0.1, 1e-6);
  // To a bus with units: shared by their outputs.
  TGen* a = test::AddTestGen(ps_, B(2), "1", 0.1F);
  TGen* b = test::AddTestGen(ps_, B(2), "2", 0.3F);
  // Kind 1 with an absolute amount moves 0.2 MW. The units at bus 2 produce 0.1 and 0.3, so they
  // take a quarter and three quarters: 0.05 and 0.15.
  ps_.TransferGeneration(B(1), B(2), 0, 0.6F, 0.2F, 1, true, 0.2F);
  EXPECT_NEAR(gen_->GetMW(true), 0.1, 1e-6);
  EXPECT_NEAR(a->GetMW(true), 0.15, 1e-6);
  EXPECT_NEAR(b->GetMW(true), 0.45, 1e-6);
}

TEST_F(InjectionTransfersTest, AZeroLoadScaleIsNoDivisor) {
  source_->SetOwnMWScale(0.0F);
  // Half of the stored S part, 0.2 MW, still arrives at bus 2. Only the division by the source's
  // scale has to be avoided, or the source's MW would become infinite.
  ps_.TransferLoad(B(1), B(2), 0, Stored(), 1, true, 0.4F);
  EXPECT_TRUE(std::isfinite(source_->GetSMW()));
  EXPECT_NEAR(B(2)->Loads().front()->GetSMW(), 0.1 + 0.2, 1e-6);
}

// No unit gives anything, so the target must not be left with an empty negative load either.
TEST_F(InjectionTransfersTest, OutOfServiceUnitsGiveNothing) {
  gen_->SetStatus(0);
  ps_.TransferGeneration(B(1), B(3), 0, 0.6F, 0.2F, 0, false, 1.0F);
  EXPECT_NEAR(gen_->GetMW(true), 0.6, 1e-7);
  EXPECT_TRUE(B(3)->Loads().empty());
}

TEST_F(InjectionTransfersTest, ShuntAmountEqualToTheStoredMvarMovesEverything) {
  std::array<float, 10> blocks{0.5F};
  std::array<std::int16_t, 10> steps{1};
  // Both buses get a shunt of the same build, but only the one at bus 1 starts with 0.5 Mvar and
  // 0.1 MW. The one at bus 2 starts at zero, so its sums show just what was moved.
  for (int n : {1, 2})
    TSwitchedShuntList(*B(n)).AddShunt(new TSwitchedSHunt(B(n), B(n), 1, KySSModeFixed, 1, 1.1F, 0.9F,
                                                          n == 1 ? 0.5F : 0.0F, blocks, steps, false,
                                                          "1", 0, n == 1 ? 0.1F : 0.0F, 0, 0));
  // Kind 0 measures the amount against the stored Mvar: 0.5 of 0.5 is a share of 1, so the 0.1 MW
  // goes along in full.
  ps_.TransferShunt(B(1), B(2), 0, 0.1F, 0.5F, 0, true, 0.5F);
  EXPECT_NEAR(B(1)->GetSwitchedShuntNominalSums(false)[0], 0.0, 1e-6);
  EXPECT_NEAR(B(2)->GetSwitchedShuntNominalSums(false)[0], 0.5, 1e-6);
  EXPECT_NEAR(B(2)->GetSwitchedShuntNominalSums(false)[1], 0.1, 1e-6);
}

}  // namespace injection_transfers_test
}  // namespace ky
