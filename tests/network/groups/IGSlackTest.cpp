// An area whose AGC status is IG Slack makes up its mismatch through its injection group.
#include <gtest/gtest.h>

#include <cmath>

#include "network/buses/Gen.h"
#include "network/groups/GroupCase.h"

namespace ky {
namespace ig_slack_test {

constexpr std::uint8_t kEnforceAGC = 0x01;
constexpr std::uint8_t kEnforceMWLimits = 0x08;

class IGSlackTest : public test::GroupCaseTest {
 protected:
  void SetUp() override {
    GroupCaseTest::SetUp();
    g1_ = Gen(1, "1", 0.5F, 0.0F, 2.0F);
    g2_ = Gen(2, "1", 1.2F, 0.0F, 1.0F);  // above its maximum
    load_ = Load(3, "1", 0.5F, 0.1F);     // in area 2
    group_ = Group("Slack");
    Point(group_, g1_, KyPointGen, 1);
    Point(group_, g2_, KyPointGen, 1);
    Point(group_, load_, KyPointLoad, 1);
    Area(1)->SetAGCStatus(KyAGCIGSlack);
    Area(1)->SetIGSlackGroupName(" slack ");
    Area(1)->SetIGSlackFlags(kEnforceMWLimits);
  }

  TGen* g1_ = nullptr;
  TGen* g2_ = nullptr;
  TBusLoad* load_ = nullptr;
  TInjectionGroup* group_ = nullptr;
};

TEST_F(IGSlackTest, ClampsFirstThenMakesUpTheMismatch) {
  TArea* area = Area(1);
  ASSERT_EQ(area->GetIGSlackGroup(), group_);
  EXPECT_TRUE(area->IGSlackGenOutsideLimits());
  double mismatch = 0.3;
  EXPECT_TRUE(area->IGSlackStep(mismatch, true, true));
  // The unit above its maximum is put back to it (0.2 more to make up); the other unit of
  // the area takes all, the load of area 2 none.
  EXPECT_FLOAT_EQ(g2_->GetGenMW(), 1.0F);
  EXPECT_FLOAT_EQ(g2_->GetMWDispatchTarget(), 1.0F);
  EXPECT_NEAR(g1_->GetGenMW(), 1.0, 1e-6);
  EXPECT_NEAR(load_->GetMW(false), 0.5, 1e-6);
  EXPECT_NEAR(mismatch, 0, 1e-6);
  EXPECT_EQ(group_->GetAreaRestriction(), nullptr);
  EXPECT_FALSE(area->IGSlackGenOutsideLimits());
  EXPECT_TRUE(area->IGSlackCanMove(0.1));
  g1_->SetMW(2.0F);
  EXPECT_FALSE(area->IGSlackCanMove(0.1));  // both units at their maximum

  double untouched = 0.3;
  EXPECT_FALSE(area->IGSlackStep(untouched, true, false));  // not active
  EXPECT_EQ(untouched, 0.3);
  // Without Enforce Gen MW Limits nothing is clamped.
  g2_->SetMW(1.5F);
  area->SetIGSlackFlags(kEnforceAGC);
  EXPECT_EQ(area->ClampIGSlackGens(), 0);
  EXPECT_FLOAT_EQ(g2_->GetGenMW(), 1.5F);
  // A missing group moves nothing.
  area->SetIGSlackGroupName("Gone");
  EXPECT_FALSE(area->IGSlackCanMove(0.1));
  EXPECT_FALSE(area->IGSlackStep(untouched, true, true));
}

TEST_F(IGSlackTest, AtMostElevenDistributions) {
  // A power factor of 0 makes the load's share reactive: each distribution moves its Mvar
  // and no MW, so the mismatch stays and the step ends after eleven.
  TArea* area = Area(2);
  area->SetAGCStatus(KyAGCIGSlack);
  area->SetIGSlackGroupName("Slack");
  area->SetIGSlackFlags(0);
  area->SetIGSlackPowerFactor(0);
  double mismatch = 0.1;
  EXPECT_FALSE(area->IGSlackStep(mismatch, false, true));
  EXPECT_NEAR(mismatch, 0.1, 1e-9);
  EXPECT_NEAR(load_->GetMvar(false), 0.1 - 11 * 0.1, 1e-5);
  EXPECT_NEAR(load_->GetMW(false), 0.5, 1e-6);
}

TEST_F(IGSlackTest, PendingValuesAreCommitted) {
  TArea* area = Area(1);
  // A generator whose pending setpoint the last distribution left.
  g1_->SetStoredValue(0.8F);
  // A load of area 1 back at its start parts, then at its target as constant power.
  TBusLoad* load = Load(2, "1", 0.5F, 0.2F);
  Point(group_, load, KyPointLoad, 1);
  load->SaveStartParts();
  load->SetParts(0.7F, 0.3F, 0, 0, 0, 0);
  load->SetStoredValue(0.9F);
  const struct {
    float PowerFactor;
    double Mvar;
  } rows[] = {{0, 0.3}, {1, 0.2}};
  for (const auto& r : rows) {
    g1_->SetMW(0.5F);
    load->SetParts(0.7F, 0.3F, 0, 0, 0, 0);
    EXPECT_NEAR(area->ApplyIGSlackChanges(r.PowerFactor), -0.3 + 0.4, 1e-6) << r.PowerFactor;
    EXPECT_FLOAT_EQ(g1_->GetGenMW(), 0.8F);
    EXPECT_NEAR(load->GetMW(false), 0.9, 1e-6);
    // Power factor 0: no Mvar reset; otherwise back to the start and no reactive change.
    EXPECT_NEAR(load->GetMvar(false), r.Mvar, 1e-6) << r.PowerFactor;
  }
}

}  // namespace ig_slack_test
}  // namespace ky
