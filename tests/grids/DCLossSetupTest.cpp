// The DC loss setup's rules: the case multiplier given to every area and its buses (zones keep
// theirs), out-of-range values refused, nothing asked when the value did not change, and the
// multipliers derived from the losses of the present voltages.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "grids/CaseGridTestSupport.h"
#include "grids/DCLossSetup.h"
#include "network/groups/Area.h"
#include "network/groups/Zone.h"

namespace ky::case_grid_test {
namespace {

class DCLossSetupTest : public CaseGridTest {
 protected:
  void SetUp() override {
    CaseGridTest::SetUp();
    ps_->GetZone(1)->SetDCLossMultiplier(1.3F);
  }
  void TearDown() override {
    ps_->SetUseDCApprox(false, false);
    CaseGridTest::TearDown();
  }
};

TEST_F(DCLossSetupTest, CaseMultiplierReachesAreasAndTheirBusesOnly) {
  using TOutcome = TDCLossSetup::TOutcome;
  struct TCase {
    const char* Name;
    double Value;
    bool Leaving;
    int Answer;
    TOutcome Outcome;
    int Boxes;
    double AreaValue;  // afterwards, in every area and at every bus
  };
  const TCase cases[] = {
      {"accepted", 1.05, false, KyResultYes, TOutcome::Accepted, 1, 1.05},
      {"two refused", 2.0, false, KyResultYes, TOutcome::Refused, 2, 1.0},
      {"zero refused", 0.0, false, KyResultYes, TOutcome::Refused, 2, 1.0},
      {"declined", 1.05, false, KyResultNo, TOutcome::Declined, 1, 1.0},
      {"left unchanged", 1.0 + 4e-7, true, KyResultYes, TOutcome::Unchanged, 0, 1.0},
      {"left changed", 1.1, true, KyResultYes, TOutcome::Accepted, 1, 1.1},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TDCLossSetup setup(*ps_);
    setup.ApplyCaseMultiplier(1.0);
    answers_.boxes.clear();
    answers_.answers = {c.Answer};
    EXPECT_EQ(setup.CaseMultiplierEntered(c.Value, c.Leaving), c.Outcome);
    EXPECT_EQ(static_cast<int>(answers_.boxes.size()), c.Boxes);
    EXPECT_DOUBLE_EQ(setup.LastAccepted(), c.Outcome == TOutcome::Accepted ? c.Value : 1.0);
    for (int a = 1; a <= ps_->AreaCount(); ++a)
      EXPECT_FLOAT_EQ(ps_->GetArea(a)->GetDCLossMultiplier(), static_cast<float>(c.AreaValue));
    for (TBus* bus : ps_->Buses()) EXPECT_FLOAT_EQ(bus->GetDCLossMultiplier(), static_cast<float>(c.AreaValue));
    EXPECT_FLOAT_EQ(ps_->GetZone(1)->GetDCLossMultiplier(), 1.3F);
  }
}

TEST_F(DCLossSetupTest, SetFromLossesGivesOnePlusLossesOverLoad) {
  // Area 3: 500 MW of load behind a line of r = x = 0.1 (series g = 5) with 0.1414 pu across
  // it, which loses 5 * 0.02 pu = 10 MW. Area 4 has no load.
  ASSERT_TRUE(Load(
      "DATA (Bus, [BusNum BusName BusNomVolt AreaNum ZoneNum BusPUVolt BusAngle])\n{\n"
      "10 \"Ten\" 138 3 1 1.0 0\n11 \"Eleven\" 138 3 1 " + std::to_string(1.0 - std::sqrt(0.02)) + " 0\n"
      "12 \"Twelve\" 138 4 1 1.0 0\n}\n"
      "DATA (Load, [BusNum LoadID LoadStatus LoadSMW LoadSMVR])\n{\n11 \"1\" \"Closed\" 500 0\n}\n"
      "DATA (Branch, [BusNum BusNum:1 LineCircuit LineStatus LineR LineX LineC LineAMVA LineAMVA:1 LineAMVA:2])\n{\n"
      "10 11 \"1\" \"Closed\" 0.1 0.1 0 100 100 100\n11 12 \"1\" \"Open\" 0.1 0.1 0 100 100 100\n}\n"));
  TArea* area3 = ps_->GetAreaByNumber(3);
  TArea* area4 = ps_->GetAreaByNumber(4);
  ASSERT_TRUE(area3 && area4);
  area4->SetDCLossMultiplier(1.5F);
  TDCLossSetup setup(*ps_);
  ASSERT_TRUE(TDCLossSetup::AutoButtonsEnabled());
  setup.SetAreaMultipliersFromLosses();
  EXPECT_NEAR(area3->GetDCLossMultiplier(), 1.02, 1e-6);
  EXPECT_NEAR(Bus(11)->GetDCLossMultiplier(), 1.02, 1e-6);
  EXPECT_FLOAT_EQ(area4->GetDCLossMultiplier(), 1.0F);
  EXPECT_FLOAT_EQ(Bus(12)->GetDCLossMultiplier(), 1.0F);
  // Zones alike: zone 1 holds both loads (20 MW at bus 2 and the 500 MW) and the 10 MW losses.
  setup.SetZoneMultipliersFromLosses();
  EXPECT_NEAR(ps_->GetZone(1)->GetDCLossMultiplier(), 1.0 + 10.0 / 520.0, 1e-6);
  ps_->SetUseDCApprox(true, false);
  EXPECT_FALSE(TDCLossSetup::AutoButtonsEnabled());
}

}  // namespace
}  // namespace ky::case_grid_test
