// The energy, loss and congestion parts of bus prices against the reference of an area or
// super area: the parts always add up to the price; each reference kind gives its energy
// price; a reference that names nothing falls back to Existing and says so.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "network/groups/GroupCase.h"
#include "network/groups/PriceReference.h"
#include "network/groups/SuperArea.h"
#include "support/TestLogSinks.h"
#include "ui/LogSink.h"

namespace ky {
namespace price_reference_test {

// Buses 1 and 2 in area 1, bus 3 in area 2, each with its prices and loss sensitivities;
// loads of 1 and 3 pu at buses 1 and 2.
class PriceReferenceTest : public test::GroupCaseTest {
 protected:
  void SetUp() override {
    GroupCaseTest::SetUp();
    previous_ = SetKyLogSink(&log_);
    const double mw[] = {30, 40, 50};
    const double mvar[] = {2, 3, 4};
    const float lossP[] = {0.05F, -0.02F, 0.1F};
    const float lossQ[] = {0.01F, 0.02F, 0.03F};
    for (int n = 1; n <= 3; ++n) {
      Bus(n)->SetMarginalCosts(mw[n - 1], mvar[n - 1], 0);
      Bus(n)->SetLossSens(lossP[n - 1], lossQ[n - 1]);
      Bus(n)->SetMarginalCostComponents(11, 0, 0, 0, 0);
    }
    Load(1, "1", 1.0F, 0);
    Load(2, "1", 3.0F, 0);
  }
  void TearDown() override { SetKyLogSink(previous_); }

  // Every bus's parts add up to its prices.
  void ExpectPartsAddUp(const std::vector<int>& buses, bool reactive) {
    for (int n : buses) {
      const TBus* b = Bus(n);
      EXPECT_NEAR(b->GetMWMCEnergy() + b->GetMWMCLosses() + b->GetMWMCCongestion(), b->GetMCMW(),
                  1e-4)
          << n;
      if (reactive) {
        EXPECT_NEAR(b->GetMvarMCLosses() + b->GetMvarMCCongestion(), b->GetMCMvar(), 1e-4) << n;
      }
    }
  }

  test::TRecordingLog log_;
  IKyLogSink* previous_ = nullptr;
};

TEST_F(PriceReferenceTest, PartsAddUpToThePriceForEveryKind) {
  TInjectionGroup* group = Group("Units");
  Point(group, Gen(1, "1", 0.5F), KyPointGen, 1);
  Point(group, Gen(2, "1", 0.5F), KyPointGen, 3);
  struct Row {
    std::uint8_t kind;
    std::string text;
    double energyWithoutLosses;  // the energy price of area 1's buses without losses
  };
  const Row rows[] = {
      {KyPriceReferenceExisting, "", 11},
      {KyPriceReferenceLoad, "", (1 * 30 + 3 * 40) / 4.0},
      {KyPriceReferenceInjectionGroup, "Units", (1 * 30 + 3 * 40) / 4.0},
      {KyPriceReferenceBus, "3", 50},
  };
  for (const Row& r : rows)
    for (bool losses : {false, true})
      for (bool reactive : {false, true}) {
        SCOPED_TRACE(std::to_string(r.kind) + (losses ? " losses" : "") + (reactive ? " mvar" : ""));
        for (int n = 1; n <= 3; ++n) Bus(n)->SetMarginalCostComponents(11, 0, 0, 0, 0);
        Area(1)->SetMarginalCostReference(r.kind, r.text);
        Area(1)->ComputePriceComponents(false, losses, reactive);
        EXPECT_EQ(Area(1)->GetMargCostReferenceKind(), r.kind);
        ExpectPartsAddUp({1, 2}, reactive);
        if (!losses) {
          EXPECT_NEAR(Bus(1)->GetMWMCEnergy(), r.energyWithoutLosses, 1e-4);
          EXPECT_EQ(Bus(1)->GetMWMCLosses(), 0);
        }
        if (!reactive) {
          EXPECT_EQ(Bus(2)->GetMvarMCCongestion(), 0);
        }
        EXPECT_EQ(Bus(3)->GetMWMCEnergy(), 11);  // not a member
      }
  EXPECT_TRUE(log_.lines.empty());
}

TEST_F(PriceReferenceTest, LossPartsAgainstOneBusAndTheExistingParts) {
  // A reference bus without loss sensitivity: its price is the energy price and each bus's
  // loss part is -LS times it.
  Bus(3)->SetLossSens(0, 0);
  Area(1)->SetMarginalCostReference(KyPriceReferenceBus, "3");
  Area(1)->ComputePriceComponents(false, true, true);
  EXPECT_NEAR(Bus(1)->GetMWMCEnergy(), 50, 1e-5);
  EXPECT_NEAR(Bus(1)->GetMWMCLosses(), -0.05 * 50, 1e-5);
  EXPECT_NEAR(Bus(2)->GetMWMCLosses(), 0.02 * 50, 1e-5);
  EXPECT_NEAR(Bus(2)->GetMvarMCLosses(), -0.02 * 50, 1e-5);
  // Existing keeps the energy part; the loss part is -LS times it.
  Area(1)->SetMarginalCostReference(KyPriceReferenceExisting, "");
  for (int n = 1; n <= 2; ++n) Bus(n)->SetMarginalCostComponents(20, 0, 0, 0, 0);
  Area(1)->ComputePriceComponents(false, true, false);
  EXPECT_EQ(Bus(1)->GetMWMCEnergy(), 20);
  EXPECT_NEAR(Bus(1)->GetMWMCLosses(), -0.05 * 20, 1e-5);
  EXPECT_NEAR(Bus(1)->GetMWMCCongestion(), 30 - 20 + 0.05 * 20, 1e-5);
}

TEST_F(PriceReferenceTest, LoadReferenceWithoutLoadAveragesThePrices) {
  Area(2)->SetMarginalCostReference(KyPriceReferenceLoad, "");
  Area(2)->ComputePriceComponents(false, false, false);
  EXPECT_NEAR(Bus(3)->GetMWMCEnergy(), 50, 1e-5);
  // With losses the weights are divided by (1 - LS): still no load, still the average.
  Area(2)->ComputePriceComponents(false, true, false);
  EXPECT_NEAR(Bus(3)->GetMWMCEnergy(), 50, 1e-5);
}

TEST_F(PriceReferenceTest, ASuperAreaUsesItsOwnReference) {
  TSuperArea* pool = ps_.AddSuperArea(new TSuperArea(&ps_, "Pool"));
  pool->AddArea(Area(1));
  pool->AddArea(Area(2));
  Area(1)->SetMarginalCostReference(KyPriceReferenceBus, "1");
  pool->SetMarginalCostReference(KyPriceReferenceBus, "2");
  pool->ComputePriceComponents(false, false, false);
  for (int n = 1; n <= 3; ++n) EXPECT_NEAR(Bus(n)->GetMWMCEnergy(), 40, 1e-5) << n;
  ExpectPartsAddUp({1, 2, 3}, false);
}

TEST_F(PriceReferenceTest, AReferenceThatNamesNothingFallsBackAndIsLogged) {
  TInjectionGroup* group = Group("Units");
  Point(group, Gen(1, "1", 0.5F), KyPointGen, 1);
  Area(1)->SetMarginalCostReference(KyPriceReferenceInjectionGroup, "Units");
  Area(1)->ComputePriceComponents(false, false, false);
  EXPECT_EQ(Area(1)->GetMargCostReferenceKind(), KyPriceReferenceInjectionGroup);
  int index = 0;
  ASSERT_TRUE(ps_.DeleteInjectionGroup(group, index));
  Bus(1)->SetMarginalCostComponents(11, 0, 0, 0, 0);
  Area(1)->ComputePriceComponents(false, false, false);
  EXPECT_EQ(Area(1)->GetMargCostReferenceKind(), KyPriceReferenceExisting);
  EXPECT_EQ(Bus(1)->GetMWMCEnergy(), 11);
  ASSERT_EQ(log_.lines.size(), 1u);
  EXPECT_NE(log_.lines[0].find("Units"), std::string::npos);
  // A bus that is not in the case likewise.
  Area(2)->SetMarginalCostReference(KyPriceReferenceBus, "99");
  Area(2)->ComputePriceComponents(false, false, false);
  EXPECT_EQ(Area(2)->GetMargCostReferenceKind(), KyPriceReferenceExisting);
  EXPECT_EQ(log_.lines.size(), 2u);
}

}  // namespace price_reference_test
}  // namespace ky
