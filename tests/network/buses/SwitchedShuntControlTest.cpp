// Switched shunt control steps beyond the block walk: the per-bus totals that control
// steps keep, the discrete inner-loop test and the regulated value and deviation by view.

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "case/OPFSystem.h"
#include "network/groups/Area.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "network/buses/SwitchedShunt.h"
#include "options/SolutionOptions.h"

namespace ky {
namespace switched_shunt_control_test {

// One case with a single load bus numbered 1 is built for each test, and the shunts under test are
// hung on that bus through Add.
class SwitchedShuntControlTest : public ::testing::Test {
 protected:
  // The pointer kept is the one the case gives back for the result of InsertBus, not the one that
  // was just constructed.
  void SetUp() override {
    auto* bus = new TBus(&ps_, "B1", 1, 1, 1, KyBusTypeLoad, 1.0, 0.0, 138.0F, 0, 0);
    bus_ = ps_.GetBus(ps_.InsertBus(bus, true));
  }
  // The two options are set through static calls, so a value left off by the inner-loop test would
  // outlive the fixture and reach later tests.
  void TearDown() override {
    for (TBus* bus : ps_.Buses()) TSwitchedShuntList(*bus).FreeAll();
    TTesSolutionOptions::setChkShunts(true);
    TTesSolutionOptions::setSSContPFInnerLoop(true);
  }
  // Spreads the blocks over the two parallel ten-element arrays the constructor takes, so at most
  // ten blocks may be passed. Unused entries stay zero. The shunt is closed, regulates voltage in
  // the band 0.95 to 1.05 and names no other bus to regulate.
  TSwitchedSHunt* Add(std::uint8_t mode, const std::vector<TSwitchedShuntBlock>& blocks,
                      float nominal = 0) {
    std::array<float, 10> mvar{};
    std::array<std::int16_t, 10> steps{};
    for (std::size_t k = 0; k < blocks.size(); ++k) {
      mvar[k] = blocks[k].MvarPerStep;
      steps[k] = blocks[k].Steps;
    }
    auto* s = new TSwitchedSHunt(bus_, nullptr, 1, mode, static_cast<int>(blocks.size()), 1.05F,
                                 0.95F, nominal, mvar, steps, true, "1", KySSRegulatesVolt, 0, 0,
                                 0);
    TSwitchedShuntList(*bus_).AddShunt(s);
    return s;
  }

  TOPFSystem ps_{"ShuntControl"};
  TBus* bus_ = nullptr;
};

TEST_F(SwitchedShuntControlTest, ControlStepsMoveTheBusTotalsOnlyWhenKept) {
  TSwitchedSHunt* s = Add(KySSModeDiscrete, {{3, 10}});
  // One entry for the one bus, holding MW first and Mvar second.
  TShuntTotals totals(1, {0.5, 2.0});
  // The request of 14 lies 4 from one step (10) and 6 from two (20), so 10 is applied and the Mvar
  // total goes from 2 to 12.
  auto step = s->ApplyControlStep(false, &totals, true, 14, 14, 14, false);
  ASSERT_TRUE(step.Applied);
  EXPECT_DOUBLE_EQ(totals[0][1], 12.0);  // Mvar moved by the applied +10
  EXPECT_DOUBLE_EQ(totals[0][0], 0.5);

  // With the keep argument false the shunt itself still moves from 10 to 20; the total is what
  // stays behind.
  s->ApplyControlStep(false, &totals, false, 10, 10, 10, false);
  EXPECT_FLOAT_EQ(s->GetNominalMvar(), 20);
  EXPECT_DOUBLE_EQ(totals[0][1], 12.0);  // not kept

  // Setting 25 without passing the totals leaves them at 12. The snap then goes from 25 to 30 and
  // adds just its own change of 5, which gives 17.
  s->SetNominalMvar(25.0F);
  EXPECT_TRUE(s->SnapDiscreteNominal(&totals, true));
  EXPECT_FLOAT_EQ(s->GetNominalMvar(), 30);
  EXPECT_DOUBLE_EQ(totals[0][1], 17.0);

  // The expected sum widens 0.1F because the float differs from the double 0.1, and the comparison
  // is exact to a few last digits.
  s->SetNominalMW(0.1F, &totals, true);
  EXPECT_DOUBLE_EQ(totals[0][0], 0.5 + static_cast<double>(0.1F));
  // Going from 30 to 0 would take 30 off the total if the shunt were closed.
  s->SetStatus(0);  // an open shunt is not in the totals
  s->SetNominalMvar(0.0F, &totals, true);
  EXPECT_DOUBLE_EQ(totals[0][1], 17.0);

  // The case's totals are used by the short forms while the case keeps them.
  s->SetStatus(1);
  // The nominal Mvar is 0 again here, so the first short-form step of 10 brings the case's total
  // to 10. The second is made with keeping switched off and must leave that 10 alone.
  ps_.SwitchedShuntTotals().assign(1, {0, 0});
  ps_.SetKeepShuntTotals(true);
  s->ApplyControlStep(false, 10);
  EXPECT_DOUBLE_EQ(ps_.SwitchedShuntTotals()[0][1], 10);
  ps_.SetKeepShuntTotals(false);
  s->ApplyControlStep(false, 10);
  EXPECT_DOUBLE_EQ(ps_.SwitchedShuntTotals()[0][1], 10);

  // Totals without an entry for the bus are left alone.
  TShuntTotals empty;
  // The shunt still takes its step down, while the empty vector is neither indexed nor grown.
  EXPECT_TRUE(s->ApplyControlStep(false, &empty, true, -10, -10, -10, false).Applied);
  EXPECT_TRUE(empty.empty());
}

// One condition is broken at a time and put back before the next, so each false result has a
// single cause.
TEST_F(SwitchedShuntControlTest, DiscreteInnerLoopNeedsEveryCondition) {
  TSwitchedSHunt* s = Add(KySSModeDiscrete, {{2, -5}, {3, 10}});
  ASSERT_NE(bus_->GetArea(), nullptr);
  bus_->GetArea()->SetAutoSS(1);
  EXPECT_TRUE(s->IsDiscreteInnerLoop());

  bus_->GetArea()->SetAutoSS(0);
  EXPECT_FALSE(s->IsDiscreteInnerLoop());
  bus_->GetArea()->SetAutoSS(1);

  s->SetInnerPFLoop(false);
  EXPECT_FALSE(s->IsDiscreteInnerLoop());
  s->SetInnerPFLoop(true);

  TTesSolutionOptions::setChkShunts(false);
  EXPECT_FALSE(s->IsDiscreteInnerLoop());
  TTesSolutionOptions::setChkShunts(true);
  TTesSolutionOptions::setSSContPFInnerLoop(false);
  EXPECT_FALSE(s->IsDiscreteInnerLoop());
  TTesSolutionOptions::setSSContPFInnerLoop(true);

  s->SetRegulates(KySSRegulatesGenMvar);
  EXPECT_FALSE(s->IsDiscreteInnerLoop());
  s->SetRegulates(KySSRegulatesVolt);

  // The mode decides which of the two inner-loop tests can pass: as a continuous shunt it fails
  // the discrete one and is eligible for the other.
  s->SetControlMode(KySSModeContinuous, false);
  EXPECT_FALSE(s->IsDiscreteInnerLoop());
  EXPECT_TRUE(s->IsContinuousInnerLoop().Eligible);
  s->SetControlMode(KySSModeDiscrete, false);

  // Stands last because the blocks are not put back: without them the shunt has nothing to switch.
  s->SetBlocks({});
  EXPECT_FALSE(s->IsDiscreteInnerLoop());  // no range
}

TEST_F(SwitchedShuntControlTest, RegulatedValueAndDeviationByView) {
  TSwitchedSHunt* s = Add(KySSModeDiscrete, {{3, 10}});
  // 1.08 is above the upper limit of 1.05, so the deviation is the 0.03 beyond the limit, not the
  // distance from the desired value. The limit is stored as a float, hence the wider tolerance on
  // the deviation.
  bus_->SetVoltPolar(1.08, 0);
  EXPECT_NEAR(s->GetRegulatedValueOf(0), 1.08, 1e-9);
  EXPECT_NEAR(s->GetDeviationOf(0), 1.08 - 1.05, 1e-6);
  // Without a base case every view reads the present value.
  EXPECT_NEAR(s->GetDeviationOf(1), s->GetDeviationOf(0), 1e-12);
  EXPECT_NEAR(s->GetDeviationOf(2), s->GetDeviationOf(0), 1e-12);

  // Reactive-power regulation sums the regulating generators' Mvar.
  auto* gen = new TGen("1", bus_, 1, 0.0F, 1.0F, -1.0F, 1.0F, 1.0F, 1.2F, 0.5F);
  TGen* g = ps_.GetGen(ps_.InsertGen(gen));
  BusAddGen(*bus_, g);
  s->SetRegulates(KySSRegulatesGenMvar);
  // The band now applies to Mvar: with 1.2 from the generator and an upper limit of 1.0 the
  // deviation is 0.2.
  s->SetVHigh(1.0F);
  s->SetVLow(0.5F);
  EXPECT_NEAR(s->GetRegulatedValueOf(0), 1.2, 1e-6);
  EXPECT_NEAR(s->GetDeviationOf(0), 0.2, 1e-6);
  TBCGen record;
  // View 1 reads the record's 0.2, and view 2 gives present minus base case, 1.2 - 0.2 = 1.0.
  record.Mvar = 0.2F;
  g->SetBaseCaseRecord(&record);
  EXPECT_NEAR(s->GetRegulatedValueOf(1), 0.2, 1e-6);
  EXPECT_NEAR(s->GetRegulatedValueOf(2), 1.0, 1e-6);
  // The record is a local variable, so it is detached before it goes out of scope and the
  // generator would be left pointing at it.
  g->SetBaseCaseRecord(nullptr);
}

TEST_F(SwitchedShuntControlTest, BlockStepsWalkTheSettingsOfAFixedShunt) {
  // Reactor blocks first, then two capacitor blocks: settings -2 -1 0 0.5 1 1.3.
  TSwitchedSHunt* s = Add(KySSModeFixed, {{2, -1.0F}, {2, 0.5F}, {1, 0.3F}}, 0.5F);
  // The two reactor steps give -2 and -1 on the way to 0. The capacitor blocks then add up in
  // order, so the last setting is 2 x 0.5 + 0.3 = 1.3.
  const std::vector<double> want{-2, -1, 0, 0.5, 1, 1.3};
  const std::vector<double> got = s->GetBlockSettings();
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t k = 0; k < want.size(); ++k) EXPECT_NEAR(got[k], want[k], 1e-6) << k;

  struct Step {
    bool up;
    bool applied;
    float after;
  };
  // The rows form one walk that starts at the nominal 0.5, each going on from where the row before
  // stopped. At either end the step is refused and the value stays.
  const Step steps[] = {{true, true, 1.0F}, {true, true, 1.3F},   {true, false, 1.3F}, {false, true, 1.0F},
                        {false, true, 0.5F}, {false, true, 0.0F}, {false, true, -1.0F}, {false, true, -2.0F},
                        {false, false, -2.0F}};
  for (const Step& step : steps) {
    EXPECT_EQ(s->StepBlock(step.up), step.applied);
    EXPECT_NEAR(s->GetNominalMvar(), step.after, 1e-6);
  }
  // Between settings the next one beyond the present value is taken.
  s->SetNominalMvar(0.7F);
  // Stepping down from 0.7 lands on the setting 0.5 rather than taking a full 0.5 off.
  EXPECT_TRUE(s->StepBlock(false));
  EXPECT_NEAR(s->GetNominalMvar(), 0.5, 1e-6);

  // Only a Fixed shunt steps; the case's totals follow while kept.
  s->SetControlMode(KySSModeDiscrete, false);
  EXPECT_FALSE(s->StepBlock(true));
  EXPECT_NEAR(s->GetNominalMvar(), 0.5, 1e-6);
  s->SetControlMode(KySSModeFixed, false);
  // The total starts at the shunt's present 0.5, so the step up to 1.0 must add exactly the change
  // of 0.5.
  ps_.SwitchedShuntTotals().assign(1, {0, 0.5});
  ps_.SetKeepShuntTotals(true);
  EXPECT_TRUE(s->StepBlock(true));
  EXPECT_NEAR(ps_.SwitchedShuntTotals()[0][1], 1.0, 1e-6);
  ps_.SetKeepShuntTotals(false);
}

}  // namespace switched_shunt_control_test
}  // namespace ky
