// Make-up power of the linear contingency run: a booked change spread over the units under
// AGC by their participation, within their limits and maximum responses, and everything the
// spreading changed on the units given back.
#include <gtest/gtest.h>

#include <vector>

#include "case/OPFSystem.h"
#include "case/contingency/CTGApply.h"
#include "network/CaseBuilder.h"
#include "network/groups/Area.h"
#include "options/CTGOptions.h"
#include "options/SolutionOptions.h"

namespace ky {
namespace ctg_make_up_test {

// Bus 1 (slack) with a unit, units A (participation 1) at bus 2 and B (3) at bus 3, all on
// AGC in area 1; 100 MW of generation lost in area 1.
class CTGMakeUpTest : public ::testing::Test {
 protected:
  CTGMakeUpTest() {
    for (int n = 1; n <= 3; ++n)
      test::AddTestBus(ps_, n, test::TTestBus().OfType(n == 1 ? KyBusTypeSlack : KyBusTypeLoad));
    slack_ = test::AddTestGen(ps_, Bus(1), "1", 0.5F);
    a_ = test::AddTestGen(ps_, Bus(2), "1", 0.5F);
    b_ = test::AddTestGen(ps_, Bus(3), "1", 0.5F);
    for (TGen* g : {a_, b_}) g->SetAGC(true);
    a_->SetParFac(0, 1);
    b_->SetParFac(0, 3);
    std::string message;
    TCTGOptions::setUseAreaPartsMakeUpPower(1, message);
    ps_.GetAreaByNumber(1)->ContingencyMWChange = -1.0F;
  }
  ~CTGMakeUpTest() override {
    std::string message;
    TCTGOptions::setUseAreaPartsMakeUpPower(0, message);
    TTesSolutionOptions::setEnforceGenMWLimits(enforce_);
  }
  TBus* Bus(int n) const { return ps_.GetBusByNumber(n); }
  void EnforceLimits() {
    TTesSolutionOptions::setEnforceGenMWLimits(true);
    ps_.GetAreaByNumber(1)->SetEnforceGenMWLimits(1);
    for (TGen* g : {a_, b_}) g->SetEnforceMWLimits(true);
  }
  std::vector<double> Distribute() {
    std::vector<double> changes;
    DistributeContingencyMWChange(ps_, {}, false, changes);
    EXPECT_EQ(ps_.GetAreaByNumber(1)->ContingencyMWChange, 0.0F);
    return changes;
  }

  const bool enforce_ = TTesSolutionOptions::getEnforceGenMWLimits();
  TOPFSystem ps_{"MakeUp"};
  TGen *slack_, *a_, *b_;
};

TEST_F(CTGMakeUpTest, ParticipationFactorsShareTheLoss) {
  TTesSolutionOptions::setEnforceGenMWLimits(false);
  const std::vector<double> changes = Distribute();
  EXPECT_NEAR(changes[1], 0.25, 1e-9);
  EXPECT_NEAR(changes[2], 0.75, 1e-9);
  EXPECT_EQ(changes[0], 0.0);  // the slack bus takes no entry
  EXPECT_FLOAT_EQ(a_->GetGenMW(), 0.5F);
}

TEST_F(CTGMakeUpTest, LimitsAndMaximumResponsesPassTheRestOn) {
  EnforceLimits();
  a_->SetMWMax(2.0F);
  b_->SetMWSetpoint(0.8F);  // 20 MW below its maximum
  std::vector<double> changes = Distribute();
  EXPECT_NEAR(changes[2], 0.2, 1e-6);
  EXPECT_NEAR(changes[1], 0.8, 1e-6);
  EXPECT_FLOAT_EQ(b_->GetGenMW(), 0.8F);  // setpoints and limits given back
  EXPECT_FLOAT_EQ(b_->GetMWMax(), 1.0F);

  // A maximum response of 10 MW caps the unit, however large its factor.
  b_->SetMWSetpoint(0.5F);
  b_->SetParFac(0, 100);
  b_->SetCTGMakeUpGen(0.1F);
  ps_.GetAreaByNumber(1)->ContingencyMWChange = -0.5F;
  changes = Distribute();
  EXPECT_NEAR(changes[2], 0.1, 1e-6);
  EXPECT_NEAR(changes[1], 0.4, 1e-6);
  EXPECT_FLOAT_EQ(b_->GetMWMax(), 1.0F);
}

TEST_F(CTGMakeUpTest, FlagsAndFactorsAreGivenBack) {
  TTesSolutionOptions::setEnforceGenMWLimits(false);
  a_->SetPostCTGPreventAGC(1);  // off after the contingency
  b_->SetParFac(1, 1);          // post-contingency factor
  std::vector<double> changes;
  DistributeContingencyMWChange(ps_, {slack_}, false, changes);
  EXPECT_NEAR(changes[2], 1.0, 1e-9);
  EXPECT_EQ(changes[1], 0.0);
  EXPECT_TRUE(a_->GetAGC());
  EXPECT_FLOAT_EQ(b_->GetParFac(0), 3.0F);
  EXPECT_FALSE(slack_->GetAGC());
}

}  // namespace ctg_make_up_test
}  // namespace ky
