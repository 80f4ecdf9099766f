// The switched shunt: identity, the bus's list and its single-controller rule, values,
// the control steps, and its case-file record byte for byte against fixtures built by
// hand from the record layout for the current version and the older ones it reads.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "case/OPFSystem.h"
#include "foundation/KyStream.h"
#include "foundation/NumberFormat.h"
#include "options/EnvironmentOptions.h"
#include "foundation/StringClass.h"
#include "network/buses/Bus.h"
#include "network/buses/SwitchedShunt.h"
#include "options/SolutionOptions.h"
#include "network/RecordBytes.h"
#include "network/CaseBuilder.h"
#include "support/TestLogSinks.h"
#include "ui/LogSink.h"

namespace ky {
namespace switched_shunt_test {

using testing_records::EmptyElementPart;
using testing_records::EmptyLabels;
using testing_records::TRecordBytes;

using Blocks = std::vector<TSwitchedShuntBlock>;

// Two cases hold the same bus numbers 12 and 13, so that a shunt can be copied from one into the
// other. The log is recorded because several rules show themselves through a warning.
class SwitchedShuntTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The earlier sink is kept and put back in TearDown, since log_ goes away with the fixture.
    previousLog_ = SetKyLogSink(&log_);
    bus_ = AddBus(ps_, 12, 3, 4);
    regBus_ = AddBus(ps_, 13, 3, 4);
    AddBus(other_, 12, 3, 4);
    AddBus(other_, 13, 3, 4);
  }
  // Shunts are freed while the recording sink is still in place, so that whatever is logged on the
  // way does not reach the normal log.
  void TearDown() override {
    FreeShunts(ps_);
    FreeShunts(other_);
    SetKyLogSink(previousLog_);
  }
  static TBus* AddBus(TPowerSystem& ps, int number, int area, int zone) {
    return test::AddTestBus(ps, number, test::TTestBus().InArea(area).InZone(zone));
  }
  static void FreeShunts(TPowerSystem& ps) {
    for (TBus* bus : ps.Buses()) TSwitchedShuntList(*bus).FreeAll();
  }
  // A shunt at the bus with the blocks, not yet in the bus's list.
  static TSwitchedSHunt* Make(TBus* bus, const std::string& id, std::uint8_t status,
                              std::uint8_t mode, const Blocks& blocks, float nominal = 0,
                              TBus* regBus = nullptr) {
    // The constructor takes two parallel arrays of ten, which is also the most blocks that may be
    // passed here.
    std::array<float, 10> mvar{};
    std::array<std::int16_t, 10> steps{};
    for (std::size_t k = 0; k < blocks.size(); ++k) {
      mvar[k] = blocks[k].MvarPerStep;
      steps[k] = blocks[k].Steps;
    }
    // The shunt belongs to the caller until it is added to a bus's list; tests that do not add it
    // delete it themselves.
    return new TSwitchedSHunt(bus, regBus, status, mode, static_cast<int>(blocks.size()), 1.05F,
                              0.95F, nominal, mvar, steps, false, id, KySSRegulatesVolt, 0, 0, 0);
  }
  TSwitchedSHunt* Add(const std::string& id, std::uint8_t status, std::uint8_t mode,
                      const Blocks& blocks = {}, float nominal = 0) {
    // Always at bus_ and without a separate regulated bus. AddShunt may change the ID and the
    // modes of the shunts at the bus, so the values passed in need not be those found afterwards.
    TSwitchedSHunt* s = Make(bus_, id, status, mode, blocks, nominal);
    TSwitchedShuntList(*bus_).AddShunt(s);
    return s;
  }

  test::TRecordingLog log_;
  IKyLogSink* previousLog_ = nullptr;
  TOPFSystem ps_{"Shunts"};
  TOPFSystem other_{"Other"};
  TBus* bus_ = nullptr;
  TBus* regBus_ = nullptr;
};

// ---- Identity, list, registration ----

TEST_F(SwitchedShuntTest, CreateTakesBlankIDAsOneAndMakesIDsUniqueAtTheBus) {
  // A blank ID becomes 1, padded to two characters.
  TSwitchedSHunt* first = Add("  ", 1, KySSModeFixed);
  EXPECT_EQ(first->GetID(), " 1");
  TSwitchedSHunt* second = Add(" 1", 1, KySSModeFixed);
  EXPECT_EQ(second->GetID(), " 2");
  // An unpadded 1 clashes with the padded one, so IDs are compared without regard to the blanks.
  // As 2 is taken as well, the ID moves on to the one after it.
  TSwitchedSHunt* third = Add("1", 1, KySSModeFixed);
  EXPECT_EQ(third->GetID(), StringClass::IncrementID("2", 2));
  TSwitchedSHunt* free = Add("Q", 1, KySSModeFixed);
  EXPECT_EQ(free->GetID(), "Q");

  // No regulated bus was given, so the shunt regulates its own. Area 3 and zone 4 come from the
  // bus, and both desired values are the middle of the band, (0.95 + 1.05) / 2 = 1.0.
  EXPECT_EQ(first->GetRegBus(), bus_);
  EXPECT_EQ(first->GetAreaNum(), 3);
  EXPECT_EQ(first->GetZoneNum(), 4);
  EXPECT_FLOAT_EQ(first->GetDesiredValue(0), 1.0F);
  EXPECT_FLOAT_EQ(first->GetDesiredValue(1), 1.0F);
  EXPECT_FLOAT_EQ(first->GetRemotePercent(), 100.0F);
  EXPECT_EQ(first->GetDeviceTypeCode(), KyDeviceTypeSwitchedShunt);
  EXPECT_EQ(first->objectName(), "Shunt");
}

TEST_F(SwitchedShuntTest, RegulatedBusKeepsItsListOfRegulatingDevices) {
  // The constructor alone registers the shunt at the bus it regulates; being in the shunt list of
  // a bus is not needed for that.
  TSwitchedSHunt* s = Make(bus_, "1", 1, KySSModeDiscrete, {}, 0, regBus_);
  ASSERT_EQ(regBus_->RegulatingDevices().size(), 1U);
  EXPECT_EQ(regBus_->RegulatingDevices()[0], s);
  s->SetRegBus(bus_);
  EXPECT_TRUE(regBus_->RegulatingDevices().empty());
  // Setting the same bus again must not register the shunt twice.
  s->SetRegBus(bus_);
  EXPECT_EQ(bus_->RegulatingDevices().size(), 1U);
  // The destructor takes the shunt out of the regulated bus's list, which would otherwise keep a
  // pointer to a freed object.
  delete s;
  EXPECT_TRUE(bus_->RegulatingDevices().empty());
}

// In the second case a zero block stands between the positive and the negative one; the order is
// kept and nothing is logged. In the last, two blocks move to the front with a single warning, and
// both groups keep their inner order: -5 before -7 and 10 before 20.
TEST_F(SwitchedShuntTest, SortBlocksPutsNegativeBlocksFirstWithOneWarning) {
  struct Case {
    Blocks In;
    Blocks Out;
    bool Warned;
  } cases[] = {
      {{{1, 10}, {2, -5}}, {{2, -5}, {1, 10}}, true},
      {{{1, 10}, {1, 0}, {2, -5}}, {{1, 10}, {1, 0}, {2, -5}}, false},
      {{{1, -5}, {1, 10}}, {{1, -5}, {1, 10}}, false},
      {{{1, 10}, {2, -5}, {3, 20}, {4, -7}}, {{2, -5}, {4, -7}, {1, 10}, {3, 20}}, true},
  };
  for (const Case& c : cases) {
    log_.lines.clear();
    // The sorting happens in the constructor, so no further call is made before the blocks are
    // compared.
    TSwitchedSHunt* s = Make(bus_, "1", 1, KySSModeFixed, c.In);
    EXPECT_EQ(s->GetBlocks(), c.Out);
    ASSERT_EQ(log_.lines.size(), c.Warned ? 1U : 0U);
    if (c.Warned) {
      EXPECT_EQ(log_.lines[0].rfind("Warning: For ", 0), 0U);
      EXPECT_NE(log_.lines[0].find(": Mvar blocks re-ordered so negative blocks come before "
                                   "positive blocks."),
                std::string::npos);
    }
    delete s;
  }
}

TEST_F(SwitchedShuntTest, OneClosedControllingShuntPerBus) {
  TSwitchedSHunt* a = Add("A", 1, KySSModeDiscrete);
  // Adding a closed controlling shunt turns the earlier one into a fixed shunt, so the newest
  // wins.
  TSwitchedSHunt* b = Add("B", 1, KySSModeContinuous);  // added: takes over
  EXPECT_EQ(a->GetControlMode(), KySSModeFixed);
  EXPECT_EQ(b->GetControlMode(), KySSModeContinuous);
  // The bus shunt mode does not count as controlling, so B keeps its mode and C is left alone by
  // the later change as well.
  TSwitchedSHunt* busShunt = Add("C", 1, KySSModeBusShunt);
  TSwitchedSHunt* open = Add("D", 0, KySSModeDiscrete);  // open: changes nothing
  EXPECT_EQ(b->GetControlMode(), KySSModeContinuous);
  EXPECT_EQ(open->GetControlMode(), KySSModeDiscrete);

  // The second argument asks for the rule to be applied: A takes control back and B becomes fixed.
  a->SetControlMode(KySSModeDiscrete, true);
  EXPECT_EQ(b->GetControlMode(), KySSModeFixed);
  EXPECT_EQ(busShunt->GetControlMode(), KySSModeBusShunt);
  EXPECT_EQ(open->GetControlMode(), KySSModeDiscrete);

  // With false the rule is skipped, and A and B are both discrete for the rest of the test.
  b->SetControlMode(KySSModeDiscrete, false);  // without registration
  EXPECT_EQ(a->GetControlMode(), KySSModeDiscrete);

  TSwitchedShuntList list(*bus_);
  // Starts at a value neither lookup returns, so the checks show that the index is written on
  // success and on failure.
  int index = -2;
  // The search ignores case and surrounding blanks, and positions count from 0 in the order of
  // adding.
  EXPECT_EQ(list.FindByID(" c ", index), busShunt);
  EXPECT_EQ(index, 2);
  EXPECT_EQ(list.FindByID("Z", index), nullptr);
  EXPECT_EQ(index, -1);
  EXPECT_EQ(list.GetItem(3), open);
  EXPECT_EQ(list.GetItem(4), nullptr);
  // A and B both control at this point; A is returned because it comes first in the list.
  EXPECT_EQ(list.FirstControlling(), a);
  EXPECT_EQ(list.AddShunt(nullptr), -1);
  // Removal only takes the shunt out of the list. It is not freed, which is why the test deletes
  // it at the end.
  EXPECT_TRUE(list.RemoveShunt(open));
  EXPECT_EQ(list.Count(), 3);
  delete open;
}

TEST_F(SwitchedShuntTest, ModesAndTheirTexts) {
  // 7 is no mode and gives an empty text instead of failing.
  const std::pair<std::uint8_t, const char*> modes[] = {
      {KySSModeFixed, "Fixed"}, {KySSModeDiscrete, "Discrete"},
      {KySSModeContinuous, "Continuous"}, {KySSModeBusShunt, "Bus Shunt"}, {7, ""}};
  for (const auto& [mode, text] : modes) EXPECT_EQ(TSwitchedSHunt::ControlModeText(mode), text);
  // The modes form a cycle that starts again at Fixed after Bus Shunt.
  EXPECT_EQ(TSwitchedSHunt::NextControlMode(KySSModeFixed), KySSModeDiscrete);
  EXPECT_EQ(TSwitchedSHunt::NextControlMode(KySSModeContinuous), KySSModeBusShunt);
  EXPECT_EQ(TSwitchedSHunt::NextControlMode(KySSModeBusShunt), KySSModeFixed);
}

TEST_F(SwitchedShuntTest, ActualValuesFollowTheSquareOfTheVoltageAndVanishWhenOpen) {
  // At 1.1 the factor is 1.21, so the nominal 0.5 Mvar gives 0.605.
  bus_->SetVoltPolar(1.1, 0);
  TSwitchedSHunt* s = Add("1", 1, KySSModeFixed, {{2, 0.5F}}, 0.5F);
  s->SetNominalMW(0.1F);
  EXPECT_NEAR(s->GetActualMvar(), 1.21 * 0.5, 1e-6);
  EXPECT_NEAR(s->GetActualMW(), 1.21 * 0.1, 1e-6);
  // GetPower works from nominal values: the voltage has no part in it, and the Mvar of 0.5 is
  // still returned below with the shunt open. The first argument picks the quantity, 0 for the
  // magnitude and 2 for Mvar.
  EXPECT_NEAR(s->GetPower(0, true, 0), std::sqrt(0.5 * 0.5 + 0.1 * 0.1), 1e-6);
  s->SetStatus(0);
  EXPECT_EQ(s->GetActualMvar(), 0);
  EXPECT_EQ(s->GetActualMW(), 0);
  EXPECT_NEAR(s->GetPower(2, true, 0), 0.5, 1e-6);
}

TEST_F(SwitchedShuntTest, AssignCopiesValuesButNotRegulationStateOrRegulatedBus) {
  TSwitchedSHunt* target = Add("1", 1, KySSModeFixed);
  // The source stands at the other bus and regulates it, so a regulated bus copied by mistake
  // would show up in the target.
  TSwitchedSHunt* source = Make(regBus_, "1", 0, KySSModeDiscrete, {{2, -0.1F}, {3, 0.2F}},
                                0.4F, regBus_);
  source->SetContinuousRange(-0.05F, 0.05F);
  source->SetUseContinuousElement(true);
  source->SetWind(true);
  source->SetRemotePercent(40);
  source->SetOscillationCount(2);
  target->AssignData(*source);
  EXPECT_EQ(target->GetStatusByte(), 0);
  EXPECT_EQ(target->GetControlMode(), KySSModeDiscrete);
  EXPECT_EQ(target->GetBlocks(), source->GetBlocks());
  EXPECT_FLOAT_EQ(target->GetNominalMvar(), 0.4F);
  EXPECT_TRUE(target->GetUseContinuousElement());
  EXPECT_TRUE(target->GetWind());
  EXPECT_FLOAT_EQ(target->GetContinuousMax(), 0.05F);
  // What ties a shunt to its own regulation stays with the target: its own bus, the remote
  // percentage of 100 instead of 40 and an oscillation count of 0 instead of 2.
  EXPECT_EQ(target->GetRegBus(), bus_);
  EXPECT_FLOAT_EQ(target->GetRemotePercent(), 100.0F);
  EXPECT_EQ(target->GetOscillationCount(), 0);
  delete source;
}

TEST_F(SwitchedShuntTest, BaseChangeFrom100To50DoublesPerUnitValues) {
  // Run for both kinds because the band and desired value are voltages in one and Mvar in the
  // other.
  for (std::uint8_t kind : {KySSRegulatesVolt, KySSRegulatesGenMvar}) {
    TSwitchedSHunt* s = Make(bus_, "1", 1, KySSModeDiscrete, {{2, -0.1F}, {3, 0.2F}}, 0.4F);
    s->SetRegulates(kind);
    s->SetNominalMW(0.05F);
    s->SetContinuousRange(-0.01F, 0.02F);
    // Per-unit power is scaled by old base over new, 100 / 50 = 2, so that the nominal 0.4 becomes
    // 0.8 and still means the same Mvar.
    s->RescaleToBase(100, 50);
    EXPECT_FLOAT_EQ(s->GetNominalMvar(), 0.8F);
    EXPECT_FLOAT_EQ(s->GetNominalMW(), 0.1F);
    EXPECT_FLOAT_EQ(s->GetBlock(0).MvarPerStep, -0.2F);
    EXPECT_FLOAT_EQ(s->GetBlock(1).MvarPerStep, 0.4F);
    EXPECT_FLOAT_EQ(s->GetContinuousMax(), 0.04F);
    // Voltage limits do not depend on the power base and stay at 1.05. Limits on Mvar do, and
    // double to 2.1.
    EXPECT_FLOAT_EQ(s->GetVHigh(), kind == KySSRegulatesVolt ? 1.05F : 2.1F);
    EXPECT_FLOAT_EQ(s->GetDesiredValue(0), kind == KySSRegulatesVolt ? 1.0F : 2.0F);
    delete s;
  }
}

// ---- Control steps ----

TEST_F(SwitchedShuntTest, DiscreteStepChoosesTheCloserTotalOrTheOneInsideTheBand) {
  TSwitchedSHunt* s = Add("1", 1, KySSModeDiscrete, {{3, 10}});
  // One step of 10 is 4 away from the request, two steps are 6 away.
  auto step = s->ApplyControlStep(false, 14);
  EXPECT_TRUE(step.Applied);
  EXPECT_DOUBLE_EQ(step.Change, 10);
  EXPECT_FLOAT_EQ(s->GetNominalMvar(), 10);

  s->SetNominalMvar(0);
  // 10 is still closer to 14, but 20 is the total that lies inside the band of 15 to 25, and with
  // the band in use that decides.
  step = s->ApplyControlStep(false, 14, 15, 25, true);
  EXPECT_TRUE(step.Applied);
  EXPECT_FLOAT_EQ(s->GetNominalMvar(), 20);

  s->SetNominalMvar(0);
  step = s->ApplyControlStep(false, 100);  // capped by the available 30
  EXPECT_FLOAT_EQ(s->GetNominalMvar(), 30);

  // A shunt that is not controlling refuses the step, here even though it has 30 Mvar to give up.
  s->SetControlMode(KySSModeFixed, false);
  EXPECT_FALSE(s->ApplyControlStep(false, -10).Applied);
}

TEST_F(SwitchedShuntTest, DiscreteStepTable) {
  // Each row gives the wanted change, the band around it and the nominal Mvar expected from a
  // start at zero.
  struct Case {
    double Delta, Low, High;
    bool UseBand;
    float Expected;
  } cases[] = {
      {14, 14, 14, false, 10},   {14, 15, 25, true, 20},  {16, 16, 16, false, 20},
      {16, 5, 12, true, 10},     {-7, -7, -7, false, -5}, {-100, -100, -100, false, -10},
      {-7, -12, -8, true, -10},
  };
  for (const Case& c : cases) {
    // The blocks are passed positive first and reordered by the constructor. For -7 the reactor
    // totals are -5, 2 away, and -10, 3 away, so -5 is taken unless the band of -12 to -8 rules it
    // out. -100 is capped at the -10 available.
    TSwitchedSHunt* s = Add("1", 1, KySSModeDiscrete, {{3, 10}, {2, -5}});
    s->ApplyControlStep(false, c.Delta, c.Low, c.High, c.UseBand);
    EXPECT_FLOAT_EQ(s->GetNominalMvar(), c.Expected) << c.Delta << " " << c.Low;
    // A fresh shunt for each row: one left at the bus would force another ID and be switched to
    // fixed by the next one added.
    TSwitchedShuntList(*bus_).FreeAll();
  }
}

TEST_F(SwitchedShuntTest, ToleranceStopsSmallChanges) {
  TSwitchedSHunt* s = Add("1", 1, KySSModeContinuous, {{1, 2.0F}}, 1.0F);
  // The tolerance here is a quarter of a percent of the 2.0 range, so 0.004 falls below it and
  // 0.006 above.
  EXPECT_NEAR(s->GetTolerance(), 0.005, 1e-9);
  EXPECT_FALSE(s->ApplyControlStep(false, 0.004).Applied);
  EXPECT_FLOAT_EQ(s->GetNominalMvar(), 1.0F);
  // The first argument forces the step past the tolerance, though the change is the same 0.004
  // refused just before.
  EXPECT_TRUE(s->ApplyControlStep(true, 0.004).Applied);  // forced
  EXPECT_TRUE(s->ApplyControlStep(false, 0.006).Applied);

  // Without blocks there is no range to take a share of, and the larger of 0.0001 and the
  // convergence tolerance is used.
  TSwitchedSHunt* bare = Add("2", 0, KySSModeFixed);
  EXPECT_DOUBLE_EQ(bare->GetTolerance(),
                   std::max(0.0001, static_cast<double>(TTesSolutionOptions::getConvergenceTol(0))));
}

TEST_F(SwitchedShuntTest, FullCapacityShuntSwitchesItsWholeRangeOnce) {
  TSwitchedSHunt* s = Add("1", 1, KySSModeDiscrete, {{3, 10}});
  s->SetFullCapacitySwitch(true);
  // The size of the request does not matter, just its sign: a wish for 1 switches in all 30.
  auto step = s->ApplyControlStep(false, 1);
  EXPECT_TRUE(step.Applied);
  EXPECT_DOUBLE_EQ(step.Change, 30);
  EXPECT_TRUE(s->GetFullCapacityOperated());
  // The operated mark blocks any further switching until it is cleared. After that a wish for -5
  // takes out the full 30.
  EXPECT_FALSE(s->ApplyControlStep(false, -5).Applied);
  s->SetFullCapacityOperated(false);
  EXPECT_DOUBLE_EQ(s->ApplyControlStep(false, -5).Change, -30);
}

TEST_F(SwitchedShuntTest, ContinuousElementTopsUpTheBlocks) {
  TSwitchedSHunt* s = Add("1", 1, KySSModeDiscrete, {{3, 10}});
  s->SetUseContinuousElement(true);
  s->SetContinuousRange(-2, 3);
  // The continuous element reaches from 2 below to 3 above the block total, so with blocks at 10
  // the result is held between 8 and 13.
  EXPECT_DOUBLE_EQ(s->ClampToContinuous(10, 14), 13);
  EXPECT_DOUBLE_EQ(s->ClampToContinuous(10, 11), 11);
  EXPECT_DOUBLE_EQ(s->ClampToContinuous(10, 5), 8);
  EXPECT_DOUBLE_EQ(s->ClampToContinuous(10, 10), 10);
  // The element widens the range of the blocks on both sides: 30 + 3 at the top and 0 - 2 at the
  // bottom.
  EXPECT_DOUBLE_EQ(s->GetMaxMvar(false), 33);
  EXPECT_DOUBLE_EQ(s->GetMinMvar(false), -2);
  // The blocks first settle on 10, the total closest to 14. The element would need 4 to make up
  // the rest but has 3.
  s->ApplyControlStep(false, 14);
  EXPECT_FLOAT_EQ(s->GetNominalMvar(), 13);  // block total 10 topped up by 3
}

TEST_F(SwitchedShuntTest, RoundingAndBlockPosition) {
  TSwitchedSHunt* s = Add("1", 1, KySSModeDiscrete, {{2, -5}, {3, 10}}, 14);
  // With true the nearest block total is taken; with false 14 counts as too far from 10 and goes
  // on to the next total, 20.
  EXPECT_DOUBLE_EQ(s->RoundToBlocks(true), 10);
  EXPECT_DOUBLE_EQ(s->RoundToBlocks(false), 20);  // 14 is over 5% from 10
  // 0.4 above the total of 10 is 4 percent, within the margin, so both the rounding and the snap
  // come back to 10.
  s->SetNominalMvar(10.4F);
  EXPECT_DOUBLE_EQ(s->RoundToBlocks(false), 10);
  EXPECT_TRUE(s->SnapDiscreteNominal());
  EXPECT_FLOAT_EQ(s->GetNominalMvar(), 10);
  s->SetNominalMvar(20);
  // 20 Mvar is two steps into the capacitor block, which has index 1 because the reactor block
  // comes first.
  const auto pos = s->GetBlockPosition();
  EXPECT_EQ(pos.Block, 1);
  EXPECT_EQ(pos.Step, 2);
  // Snapping is for discrete shunts; a fixed one may stand anywhere between its steps.
  s->SetControlMode(KySSModeFixed, false);
  EXPECT_FALSE(s->SnapDiscreteNominal());
}

TEST_F(SwitchedShuntTest, ReversingChangesAreStoppedAtTheOscillationLimit) {
  TSwitchedSHunt* s = Add("1", 1, KySSModeDiscrete, {{3, 10}});
  const double changes[] = {0.1, -0.1, 0.1, -0.1};
  for (std::size_t k = 0; k < 4; ++k) {
    // CheckOscillation compares the new change with the last one stored, so it has to run before
    // SetLastChange. The first change has nothing to reverse and counts 0, the next three count 1,
    // 2 and 3, and at 3 the shunt is made fixed, with one message.
    s->CheckOscillation(changes[k]);
    s->SetLastChange(changes[k]);
    EXPECT_EQ(s->GetOscillationCount(), k);
    EXPECT_EQ(s->GetControlMode(), k < 3 ? KySSModeDiscrete : KySSModeFixed);
  }
  EXPECT_EQ(log_.lines.size(), 1U);

  TSwitchedSHunt* t = Add("2", 1, KySSModeDiscrete);
  // A reversal counts when it has the size of the change before. The count runs 0, 1, back to 0 at
  // 0.2, then 1 and 2, which is below the limit.
  for (double change : {0.1, -0.1, 0.2, -0.2, 0.2}) {
    t->CheckOscillation(change);
    t->SetLastChange(change);
  }
  EXPECT_EQ(t->GetOscillationCount(), 2);  // the 0.2 restarted the count
  EXPECT_EQ(t->GetControlMode(), KySSModeDiscrete);
}

TEST_F(SwitchedShuntTest, ClosingAFixedEmptyShuntTakesOneStepOfItsFirstPositiveBlock) {
  TSwitchedSHunt* s = Add("1", 0, KySSModeFixed, {{1, -5}, {2, 10}});
  // Setting the status the shunt already has reports that nothing changed.
  EXPECT_FALSE(s->ChangeStatus(0));
  // The reactor block is passed over and one of the two steps of 10 is taken, so that closing has
  // an effect.
  EXPECT_TRUE(s->ChangeStatus(1));
  EXPECT_FLOAT_EQ(s->GetNominalMvar(), 10);
  // With reactor blocks alone there is no positive block to take, and the nominal value stays 0.
  TSwitchedSHunt* reactor = Add("2", 0, KySSModeFixed, {{1, -5}});
  reactor->ChangeStatus(1);
  EXPECT_FLOAT_EQ(reactor->GetNominalMvar(), 0);
  // A discrete shunt is left at 0 when it is closed, as its control steps choose the value.
  TSwitchedSHunt* discrete = Add("3", 0, KySSModeDiscrete, {{2, 10}});
  discrete->ChangeStatus(1);
  EXPECT_FLOAT_EQ(discrete->GetNominalMvar(), 0);
}

TEST_F(SwitchedShuntTest, EqualBlocksMergeAdjacentOrAnywhere) {
  TSwitchedSHunt* s = Add("1", 1, KySSModeFixed, {{1, -5}, {2, 10}, {3, 10}, {1, 4}, {1, 10}});
  s->SetAtHighLimit(true);
  // With true just neighbours merge: 2 + 3 steps of 10 become 5, while the last block of 10 stays
  // apart behind the block of 4. With false it joins them as the sixth step, at the place of the
  // first.
  s->MergeEqualBlocks(true);
  EXPECT_EQ(s->GetBlocks(), (Blocks{{1, -5}, {5, 10}, {1, 4}, {1, 10}}));
  // Merging also clears the limit flag that was set before.
  EXPECT_FALSE(s->GetAtHighLimit());
  s->MergeEqualBlocks(false);
  EXPECT_EQ(s->GetBlocks(), (Blocks{{1, -5}, {6, 10}, {1, 4}}));
}

TEST_F(SwitchedShuntTest, ReportLineShowsValuesStateAndOpen) {
  TSwitchedSHunt* s = Add("1", 1, KySSModeContinuous, {{2, 0.5F}}, 0.5F);
  // Nominal values are stored in per unit and printed times the display base, so the expected
  // texts are built from that base instead of being fixed numbers.
  const double base = GetDisplaySBase();
  const std::string mvar = FormatRealWithDecimalsDot(8, 2, 0.5 * base);
  EXPECT_EQ(s->GetReportLine(true), " SWITCHED SHUNT 1         " + FormatRealWithDecimalsDot(8, 2, 0));
  EXPECT_EQ(s->GetReportLine(false), " SWITCHED SHUNT 1         " +
                                         FormatRealWithDecimalsDot(8, 2, 0) + mvar + "R" +
                                         FormatRealWithDecimalsDot(7, 1, 0.5 * base));
  // The limit flag puts an L in the line.
  s->SetAtLowLimit(true);
  EXPECT_NE(s->GetReportLine(false).find('L'), std::string::npos);
  s->SetStatus(0);
  // An open shunt ends its line with the mark, whatever columns come before it.
  const std::string open = s->GetReportLine(false);
  EXPECT_EQ(open.substr(open.size() - 7), " (OPEN)");
}

TEST_F(SwitchedShuntTest, TopologyMovesToTheRepresentativeBusAndBack) {
  TSwitchedSHunt* stay = Make(regBus_, "1", 1, KySSModeDiscrete, {{1, 10}});
  TSwitchedShuntList(*regBus_).AddShunt(stay);
  TSwitchedSHunt* moving = Make(bus_, "1", 1, KySSModeContinuous, {{1, 10}}, 0, bus_);
  TSwitchedShuntList(*bus_).AddShunt(moving);
  // The move goes to the representative bus, so this must be set before MoveToConsolidatedBus is
  // called.
  bus_->SetRepresentativeBus(regBus_);
  ASSERT_TRUE(moving->MoveToConsolidatedBus(true));
  EXPECT_EQ(moving->GetBus(), regBus_);
  // The ID 1 is already in use at the new bus, so the shunt that arrives is renumbered, not the
  // one that was there.
  EXPECT_EQ(moving->GetID(), " 2");
  EXPECT_EQ(moving->GetControlMode(), KySSModeFixed);  // the bus already has a controller
  EXPECT_EQ(stay->GetControlMode(), KySSModeDiscrete);
  // The shunt regulated the bus it stood at, and the regulated bus moves along with it.
  EXPECT_EQ(moving->GetRegBus(), regBus_);
  EXPECT_TRUE(bus_->SwitchedShunts().empty());
  EXPECT_EQ(regBus_->SwitchedShunts().size(), 2U);

  // After the representative is taken away, the restore brings back what the move had changed:
  // bus, ID, mode and regulated bus. Bus 13 is left with its own shunt.
  bus_->SetRepresentativeBus(nullptr);
  ASSERT_TRUE(moving->RestoreOriginalBus());
  EXPECT_EQ(moving->GetBus(), bus_);
  EXPECT_EQ(moving->GetID(), "1");
  EXPECT_EQ(moving->GetControlMode(), KySSModeContinuous);
  EXPECT_EQ(moving->GetRegBus(), bus_);
  EXPECT_EQ(regBus_->SwitchedShunts().size(), 1U);
}

// The process's count of continuous shunts, which lets the case-wide looks for regulating
// continuous shunts stop at once, follows every write of the mode: made, set, moved onto a
// representative bus that has a controller, moved back, freed.
TEST_F(SwitchedShuntTest, ContinuousCountFollowsEveryWriteOfTheMode) {
  // The count covers the whole process, so the test compares with the value found at the start
  // instead of with zero.
  const std::size_t before = TSwitchedSHunt::ContinuousCountInProcess();
  TSwitchedSHunt* stay = Make(regBus_, "1", 1, KySSModeDiscrete, {{1, 10}});
  TSwitchedShuntList(*regBus_).AddShunt(stay);
  TSwitchedSHunt* s = Add("1", 1, KySSModeContinuous, {{1, 10}});
  EXPECT_EQ(TSwitchedSHunt::ContinuousCountInProcess(), before + 1);
  s->SetControlMode(KySSModeDiscrete, false);
  EXPECT_EQ(TSwitchedSHunt::ContinuousCountInProcess(), before);
  s->SetControlMode(KySSModeContinuous, false);
  // Writing the same mode again must not count the shunt twice.
  s->SetControlMode(KySSModeContinuous, false);
  EXPECT_EQ(TSwitchedSHunt::ContinuousCountInProcess(), before + 1);
  bus_->SetRepresentativeBus(regBus_);
  ASSERT_TRUE(s->MoveToConsolidatedBus(true));
  EXPECT_EQ(TSwitchedSHunt::ContinuousCountInProcess(), before);  // fixed beside the controller there
  bus_->SetRepresentativeBus(nullptr);
  ASSERT_TRUE(s->RestoreOriginalBus());
  EXPECT_EQ(TSwitchedSHunt::ContinuousCountInProcess(), before + 1);
  // Freeing a continuous shunt has to lower the count too, or the case-wide looks would go on for
  // a shunt that is gone.
  FreeShunts(ps_);
  EXPECT_EQ(TSwitchedSHunt::ContinuousCountInProcess(), before);
}

TEST_F(SwitchedShuntTest, ContinuousShuntAtItsLimitIsFlaggedAndDeviationMeasured) {
  // The blocks range from -0.1 to 0.2 and the nominal value already stands at the top.
  TSwitchedSHunt* s = Add("1", 1, KySSModeContinuous, {{1, -0.1F}, {2, 0.1F}}, 0.2F);
  // 0.9 is below the band of 0.95 to 1.05, so the shunt would have to give more Mvar.
  bus_->SetVoltPolar(0.9, 0);
  EXPECT_TRUE(s->IsContinuousInnerLoop().Eligible);
  // The result tells whether a flag changed: true when the high limit is first noticed, false on
  // the second call with nothing new.
  EXPECT_TRUE(s->UpdateLimitFlags());  // wants more but has no room up
  EXPECT_TRUE(s->GetAtHighLimit());
  // A shunt at its limit is still set up for the inner loop but no longer takes part in it.
  EXPECT_FALSE(s->IsContinuousInnerLoop().StillActive);
  EXPECT_FALSE(s->UpdateLimitFlags());
  // Below the band the deviation is negative, measured from the lower limit: 0.9 - 0.95 = -0.05.
  // Anywhere inside the band it is exactly zero.
  EXPECT_NEAR(s->GetDeviationOf(0), 0.9 - 0.95, 1e-6);
  bus_->SetVoltPolar(1.0, 0);
  EXPECT_EQ(s->GetDeviationOf(0), 0);
  // The inner loop is for a continuous shunt that regulates its own bus, so pointing it at another
  // bus ends its eligibility.
  s->SetRegBus(regBus_);
  EXPECT_FALSE(s->IsContinuousInnerLoop().Eligible);
}

TEST_F(SwitchedShuntTest, ReactiveRegulationWithoutRegulatingGeneratorsIsReported) {
  TSwitchedSHunt* s = Add("1", 1, KySSModeDiscrete, {{2, 10}});
  // Voltage regulation needs no generators, so the check passes at a bus without one.
  EXPECT_TRUE(s->CheckRegulatedGenerators(true));  // voltage regulation
  s->SetRegulates(KySSRegulatesGenMvar);
  log_.lines.clear();
  // The argument says whether to report: with false the answer is the same but the log stays
  // empty.
  EXPECT_FALSE(s->CheckRegulatedGenerators(false));
  EXPECT_TRUE(log_.lines.empty());
  EXPECT_FALSE(s->CheckRegulatedGenerators(true));
  ASSERT_EQ(log_.lines.size(), 2U);
  // The second message line is a continuation, indented by nine blanks, that begins with the name
  // of the bus.
  EXPECT_EQ(log_.lines[1].rfind(std::string(9, ' ') + bus_->whoAmI(getBusIdentifierStyle(), 0), 0),
            0U);
}

// ---- Case-file record ----

// The shunt of the record fixtures: every optional item in use.
struct RecordValues {
  // Buses 12 and 13 are the ones the fixture creates; a record is resolved to its buses by these
  // numbers.
  std::int32_t Bus = 12;
  std::string Id = "7";
  float MW = 0.02F;
  std::int32_t RegBus = 13;
  std::uint8_t Mode = KySSModeDiscrete;
  float VHigh = 1.04F;
  float VLow = 0.96F;
  float Mvar = 0.3F;
  Blocks BlockList{{2, -0.1F}, {3, 0.1F}};
  std::uint8_t Status = 1;
  std::uint8_t Regulates = KySSRegulatesVolt;
  // Different from the area 3 and zone 4 of the bus, so the tests can tell own numbers from those
  // taken over from the bus.
  std::int32_t Area = 7;
  std::int32_t Zone = 8;
  // Full-capacity switching, continuous element in use, separate high desired value and at the
  // high limit, in the order of the bits. 0x20, at the low limit, is left out.
  std::uint8_t Flags = 0x01 | 0x02 | 0x08 | 0x10;
  float ContMin = -0.02F;
  float ContMax = 0.03F;
  float Desired = 1.01F;
  float DesiredHigh = 1.03F;
  float Remote = 60.0F;
  float Sensitivity = 0.25F;
  std::uint8_t Counter = 2;
  double LastChange = -0.1;
  // Bit 0x01 is the inner power flow loop and 0x02 the wind flag.
  std::uint8_t Flags2 = 0x03;
};

// The record of the version, byte for byte as the layout gives it.
std::vector<std::uint8_t> Fixture(const RecordValues& r, int version) {
  TRecordBytes b;
  if (version >= 137) b.Append(EmptyElementPart(version));
  b.I32(r.Bus);
  // From version 45 on the ID and the nominal MW are stored; earlier records have a single
  // character in their place.
  if (version >= 45)
    b.Id(r.Id, static_cast<unsigned>(r.Id.size())).F32(r.MW);
  else
    b.U8('1');
  b.I32(r.RegBus).U8(r.Mode).F32(r.VHigh).F32(r.VLow).F32(r.Mvar);
  b.U8(static_cast<unsigned>(r.BlockList.size()));
  // Six bytes a block, the step count in two and the Mvar per step in four, after a one-byte
  // count.
  for (const auto& block : r.BlockList) b.I16(block.Steps).F32(block.MvarPerStep);
  b.U8(r.Status);
  if (version >= 10) b.U16(0);
  if (version >= 48) b.U8(r.Regulates);
  // Area and zone take 32 bits each from 173 on, 16 bits from 53 to 172, and are absent before
  // that.
  if (version >= 173)
    b.I32(r.Area).I32(r.Zone);
  else if (version >= 53)
    b.I16(static_cast<std::int16_t>(r.Area)).I16(static_cast<std::int16_t>(r.Zone));
  if (version >= 55) {
    b.U8(r.Flags).F32(r.ContMin).F32(r.ContMax).F32(r.Desired);
    if (version >= 71) b.F32(r.DesiredHigh);
  }
  if (version >= 118) b.F32(r.Remote);
  if (version >= 59) {
    b.F32(r.Sensitivity).U8(r.Counter);
    // The double is copied as it lies in memory, so its bytes come out in the order of the
    // machine.
    std::uint8_t raw[8];
    std::memcpy(raw, &r.LastChange, 8);
    for (std::uint8_t byte : raw) b.U8(byte);
  }
  if (version >= 127) b.U8(r.Flags2);
  b.Append(EmptyLabels(version));
  return b.Bytes();
}

class SwitchedShuntRecordTest : public SwitchedShuntTest {
 protected:
  // Makes the shunt the record values describe, with the flag bits turned back into their setters.
  // What the constructor has no argument for is set afterwards, and the shunt joins the bus's list
  // last, with its values complete.
  TSwitchedSHunt* AddFull(const RecordValues& r) {
    std::array<float, 10> mvar{};
    std::array<std::int16_t, 10> steps{};
    for (std::size_t k = 0; k < r.BlockList.size(); ++k) {
      mvar[k] = r.BlockList[k].MvarPerStep;
      steps[k] = r.BlockList[k].Steps;
    }
    auto* s = new TSwitchedSHunt(bus_, regBus_, r.Status, r.Mode,
                                 static_cast<int>(r.BlockList.size()), r.VHigh, r.VLow, r.Mvar,
                                 mvar, steps, (r.Flags2 & 1) != 0, r.Id, r.Regulates, r.MW,
                                 r.ContMin, r.ContMax);
    s->SetAreaNum(r.Area);
    s->SetZoneNum(r.Zone);
    s->SetFullCapacitySwitch(r.Flags & 0x01);
    s->SetUseContinuousElement(r.Flags & 0x02);
    s->SetUseVdesiredHigh(r.Flags & 0x08);
    s->SetAtHighLimit(r.Flags & 0x10);
    s->SetAtLowLimit(r.Flags & 0x20);
    s->SetDesiredValue(0, r.Desired);
    s->SetDesiredValue(1, r.DesiredHigh);
    s->SetRemotePercent(r.Remote);
    s->SetSensitivity(r.Sensitivity);
    s->SetOscillationCount(r.Counter);
    s->SetLastChange(r.LastChange);
    s->SetWind(r.Flags2 & 2);
    TSwitchedShuntList(*bus_).AddShunt(s);
    return s;
  }
  // Fails the calling test with the writer's own message if the record is refused.
  static std::vector<std::uint8_t> Write(const TSwitchedSHunt& s, int version) {
    TKyMemoryStream out;
    std::string error;
    EXPECT_TRUE(s.SaveToStream(out, version, &error)) << error;
    return out.Bytes();
  }
  // Returns null when the record is refused, with the reason in error where the caller passes one.
  TSwitchedSHunt* Read(const std::vector<std::uint8_t>& bytes, int version,
                       std::string* error = nullptr) {
    TKyMemoryStream in(bytes);
    std::string local;
    TSwitchedSHunt* s = TSwitchedSHunt::ReadIntoCase(in, version, ps_, error ? error : &local);
    if (s) {
      // A record that is read must be used up to its last byte, as anything left over would be
      // taken for the start of whatever follows it in a file.
      EXPECT_EQ(in.Remaining(), 0) << "version " << version;
    }
    return s;
  }
};

TEST_F(SwitchedShuntRecordTest, EveryVersionWritesAndReadsTheLayout) {
  const RecordValues r;
  // The list stands on both sides of the layout changes, such as 173 and 172 or 45 and 44, so an
  // item that starts one version early or late is caught.
  for (int version : {230, 173, 172, 137, 127, 123, 118, 71, 70, 59, 58, 55, 54, 53, 52, 48,
                      47, 45, 44, 10, 9}) {
    SCOPED_TRACE(version);
    TSwitchedSHunt* s = AddFull(r);
    const std::vector<std::uint8_t> bytes = Fixture(r, version);
    EXPECT_EQ(Write(*s, version), bytes);
    // The shunt is freed before reading; otherwise the record would update it and values the
    // version does not hold would seem to have been read.
    FreeShunts(ps_);

    TSwitchedSHunt* back = Read(bytes, version);
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(bus_->SwitchedShunts().size(), 1U);
    EXPECT_EQ(back->GetBus(), bus_);
    EXPECT_EQ(back->GetRegBus(), regBus_);
    // Before version 45 the single character 1 is read and padded to two places.
    EXPECT_EQ(back->GetID(), version >= 45 ? r.Id : " 1");
    EXPECT_FLOAT_EQ(back->GetNominalMW(), version >= 45 ? r.MW : 0.0F);
    EXPECT_EQ(back->GetControlMode(), r.Mode);
    EXPECT_FLOAT_EQ(back->GetNominalMvar(), r.Mvar);
    EXPECT_EQ(back->GetBlocks(), r.BlockList);
    EXPECT_EQ(back->GetStatusByte(), r.Status);
    // Without own numbers the bus's area and zone are taken.
    EXPECT_EQ(back->GetAreaNum(), version >= 53 ? r.Area : 3);
    EXPECT_EQ(back->GetZoneNum(), version >= 53 ? r.Zone : 4);
    EXPECT_EQ(back->GetFullCapacitySwitch(), version >= 55);
    EXPECT_EQ(back->GetUseContinuousElement(), version >= 55);
    EXPECT_EQ(back->GetUseVdesiredHigh(), version >= 55);
    EXPECT_EQ(back->GetAtHighLimit(), version >= 55);
    EXPECT_FLOAT_EQ(back->GetContinuousMax(), version >= 55 ? r.ContMax : 0.0F);
    EXPECT_FLOAT_EQ(back->GetDesiredValue(0), version >= 55 ? r.Desired : 1.0F);
    // Versions 55 to 70 hold one desired value, which serves for both (1.01). Before 55 both are
    // the middle of the band, (1.04 + 0.96) / 2 = 1.0.
    EXPECT_FLOAT_EQ(back->GetDesiredValue(1),
                    version >= 71 ? r.DesiredHigh : (version >= 55 ? r.Desired : 1.0F));
    EXPECT_FLOAT_EQ(back->GetRemotePercent(), version >= 118 ? r.Remote : 100.0F);
    EXPECT_FLOAT_EQ(back->GetSensitivity(), version >= 59 ? r.Sensitivity : 0.0F);
    EXPECT_EQ(back->GetOscillationCount(), version >= 59 ? r.Counter : 0);
    EXPECT_DOUBLE_EQ(back->GetLastChange(), version >= 59 ? r.LastChange : 0.0);
    EXPECT_EQ(back->GetInnerPFLoop(), version >= 127);
    EXPECT_EQ(back->GetWind(), version >= 127);
    // The operated mark is not part of the record, so a shunt that was read can switch its full
    // capacity again.
    EXPECT_FALSE(back->GetFullCapacityOperated());
    FreeShunts(ps_);
  }
}

TEST_F(SwitchedShuntRecordTest, AContinuousShuntReadIsCounted) {
  RecordValues r;
  r.Mode = KySSModeContinuous;
  const std::vector<std::uint8_t> bytes = Write(*AddFull(r), 230);
  FreeShunts(ps_);
  // Taken after the first shunt is freed, so the rise by one can come from the reader alone, which
  // sets the mode by its own path.
  const std::size_t before = TSwitchedSHunt::ContinuousCountInProcess();
  ASSERT_NE(Read(bytes, 230), nullptr);
  EXPECT_EQ(TSwitchedSHunt::ContinuousCountInProcess(), before + 1);
  FreeShunts(ps_);
  EXPECT_EQ(TSwitchedSHunt::ContinuousCountInProcess(), before);
}

TEST_F(SwitchedShuntRecordTest, ReadingRepairsDesiredValueAndDropsEmptyBlocks) {
  RecordValues r;
  // 1.10 lies outside the band of 0.95 to 1.05 and is replaced by the middle, 1.0. Version 60 has
  // no second desired value, so that one follows the repaired first.
  r.Desired = 1.10F;
  r.VHigh = 1.05F;
  r.VLow = 0.95F;
  // The block without steps can switch nothing and is dropped; the two around it close up.
  r.BlockList = {{2, -0.1F}, {0, 0.5F}, {3, 0.1F}};
  TSwitchedSHunt* s = Read(Fixture(r, 60), 60);
  ASSERT_NE(s, nullptr);
  EXPECT_FLOAT_EQ(s->GetDesiredValue(0), 1.0F);
  EXPECT_FLOAT_EQ(s->GetDesiredValue(1), 1.0F);
  EXPECT_EQ(s->GetBlocks(), (Blocks{{2, -0.1F}, {3, 0.1F}}));
}

TEST_F(SwitchedShuntRecordTest, SecondRecordForTheSameBusAndIDUpdatesTheFirst) {
  RecordValues r;
  TSwitchedSHunt* first = Read(Fixture(r, 230), 230);
  r.Mvar = -0.2F;
  r.Status = 0;
  // Bus 12 and ID 7 already exist, so the reader fills the present object instead of adding
  // another. Pointers to it stay valid and show the new values.
  TSwitchedSHunt* second = Read(Fixture(r, 230), 230);
  EXPECT_EQ(first, second);
  ASSERT_EQ(bus_->SwitchedShunts().size(), 1U);
  EXPECT_FLOAT_EQ(first->GetNominalMvar(), -0.2F);
  EXPECT_EQ(first->GetStatusByte(), 0);
}

TEST_F(SwitchedShuntRecordTest, DamagedOrTruncatedRecordsLeaveTheCaseUnchanged) {
  const RecordValues r;
  const std::vector<std::uint8_t> good = Fixture(r, 230);
  // Cuts the record at every length short of the full one, the empty record included. Each must be
  // refused with a reason.
  for (std::size_t length = 0; length < good.size(); ++length) {
    std::string error;
    const std::vector<std::uint8_t> cut(good.begin(), good.begin() + static_cast<long>(length));
    EXPECT_EQ(Read(cut, 230, &error), nullptr) << length;
    EXPECT_FALSE(error.empty());
  }
  RecordValues eleven = r;
  // Eleven blocks are one more than a shunt can hold, though the record itself is complete.
  eleven.BlockList.assign(11, TSwitchedShuntBlock{1, 0.1F});
  RecordValues ge = r;
  // A set bit 0x40 makes the reader refuse the record.
  ge.Flags |= 0x40;
  for (const auto& bad : {eleven, ge}) {
    std::string error;
    EXPECT_EQ(Read(Fixture(bad, 230), 230, &error), nullptr);
    EXPECT_FALSE(error.empty());
  }
  // A refused record must leave nothing behind in either place a shunt is entered: the list of its
  // bus and the regulating devices of bus 13.
  EXPECT_TRUE(bus_->SwitchedShunts().empty());
  EXPECT_TRUE(regBus_->RegulatingDevices().empty());
}

TEST_F(SwitchedShuntRecordTest, AreaThatDoesNotFitSixteenBitsIsRefusedBefore173) {
  RecordValues r;
  // The largest signed 16-bit number is 32767. Version 172 therefore refuses 40000, before the
  // first byte is written, so the stream is not left with half a record; 173 has 32 bits for it.
  r.Area = 40000;
  TSwitchedSHunt* s = AddFull(r);
  TKyMemoryStream out;
  std::string error;
  EXPECT_FALSE(s->SaveToStream(out, 172, &error));
  EXPECT_TRUE(out.Bytes().empty());
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(Write(*s, 173), Fixture(r, 173));
}

TEST_F(SwitchedShuntRecordTest, IDTravelsAsWindows1252) {
  RecordValues r;
  // One byte in the record becomes the two bytes of the UTF-8 form in memory, and writing turns
  // them back into the one.
  r.Id = "\xC4";  // Windows-1252 A umlaut
  TSwitchedSHunt* s = Read(Fixture(r, 230), 230);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->GetID(), "\xC3\x84");
  EXPECT_EQ(Write(*s, 230), Fixture(r, 230));
}

TEST_F(SwitchedShuntRecordTest, OldVersionsMergeTheShuntsOfABus) {
  // With a controlling shunt: its values plus a one-step block of the others' Mvar.
  TSwitchedSHunt* c = Add("1", 1, KySSModeDiscrete, {{1, -5}, {2, 10}}, 10);
  // The second shunt's 3 Mvar is what gets merged, while the 4 of the open one must not appear.
  Add("2", 1, KySSModeFixed, {{1, 3}}, 3);
  Add("3", 0, KySSModeFixed, {{1, 4}}, 4);  // open: not counted
  RecordValues r;
  r.Id = "1";
  r.MW = 0;
  r.RegBus = 12;
  r.VHigh = 1.05F;
  r.VLow = 0.95F;
  r.Mode = KySSModeDiscrete;
  // The controlling shunt's 10 plus 3 from the closed fixed one.
  r.Mvar = 13;
  // The merged step of 3 goes in front of the other positive block but behind the negative one,
  // which keeps negative blocks first.
  r.BlockList = {{1, -5}, {1, 3}, {2, 10}};
  r.Area = 3;
  r.Zone = 4;
  r.Flags = 0;
  r.ContMin = r.ContMax = 0;
  r.Desired = 1.0F;
  r.Sensitivity = 0;
  r.Counter = 0;
  r.LastChange = 0;
  EXPECT_EQ(Write(*c, 47), Fixture(r, 47));

  // Without one: closed when the others' sum is not zero, one block of that sum.
  c->SetControlMode(KySSModeFixed, false);
  // Now all shunts are fixed, and the two closed ones give 10 + 3 = 13 as a single one-step block.
  r.Mode = KySSModeFixed;
  r.Mvar = 13;
  r.BlockList = {{1, 13}};
  EXPECT_EQ(Write(*c, 47), Fixture(r, 47));

  // A controlling shunt with 10 blocks leaves no room for the merged block.
  c->SetControlMode(KySSModeDiscrete, true);
  // Ten blocks are the most a record takes, so an eleventh for the other shunt's 3 Mvar cannot be
  // added. The write fails as a whole instead of dropping that value.
  c->SetBlocks(Blocks(10, TSwitchedShuntBlock{1, 1}));
  TKyMemoryStream out;
  std::string error;
  EXPECT_FALSE(c->SaveToStream(out, 47, &error));
  EXPECT_TRUE(out.Bytes().empty());
  EXPECT_FALSE(error.empty());
}

// Every kind of value an older record has no place for: a shunt that has other values
// keeps them through a record of the first version that holds them, and reads back with
// the values a reader gives from the record of the version before.
TEST_F(SwitchedShuntRecordTest, EveryKindAnOlderRecordCannotHoldStartsAtItsVersion) {
  // The record values are chosen to differ from what a reader falls back to, so that every kind in
  // the list of losses applies to this one shunt.
  RecordValues r;
  r.Id = "7";
  r.Regulates = KySSRegulatesGenMvar;
  r.Area = 77;
  r.Zone = 78;
  // Open: a closed shunt's nominal MW is kept in its bus's shunt, not in the record.
  r.Status = 0;
  ASSERT_FALSE(SwitchedShuntVersionLosses().empty());
  for (const TSwitchedShuntVersionLoss& loss : SwitchedShuntVersionLosses()) {
    SCOPED_TRACE(loss.What);
    // The version just before the kind was added must lose it, and the version that added it must
    // keep it.
    for (const int version : {loss.Since - 1, loss.Since}) {
      TSwitchedSHunt* s = AddFull(r);
      // Without this check a kind the shunt does not use would pass for the older version without
      // showing any loss.
      ASSERT_TRUE(loss.Differs(*s)) << "the shunt has no other values of the kind";
      const std::vector<std::uint8_t> bytes = Write(*s, version);
      FreeShunts(ps_);
      TSwitchedSHunt* back = Read(bytes, version);
      ASSERT_NE(back, nullptr);
      // Differs is asked of the shunt that was read back: it is false once the values have fallen
      // back to what a reader fills in.
      EXPECT_EQ(loss.Differs(*back), version >= loss.Since) << "version " << version;
      FreeShunts(ps_);
    }
  }
}

// Before several shunts a bus the record of one stands for the bus: the controlling shunt's
// wherever it stands, else the first's (the others would read back over it).
TEST_F(SwitchedShuntRecordTest, OldVersionsWriteTheControllingShuntsRecordForTheBus) {
  TSwitchedSHunt* first = Add("1", 1, KySSModeFixed, {{1, 3}}, 3);
  TSwitchedSHunt* controlling = Add("2", 1, KySSModeDiscrete, {{2, 10}}, 10);
  Add("3", 1, KySSModeFixed, {{1, 4}}, 4);
  ASSERT_TRUE(first->GetBus());
  // The controlling shunt is second in the list, so this shows that the mode counts before the
  // position.
  EXPECT_EQ(SwitchedShuntRecordOfBus(*first->GetBus()), controlling);
  controlling->SetStatus(0);  // an open shunt controls nothing
  EXPECT_EQ(SwitchedShuntRecordOfBus(*first->GetBus()), first);
}

TEST_F(SwitchedShuntRecordTest, CopyIntoAnotherCaseFindsItsCounterpart) {
  TSwitchedSHunt* s = AddFull(RecordValues{});
  std::string error;
  // The copy goes through a record, so its buses are looked up by number in the other case and
  // must exist there, as 12 and 13 do.
  TSwitchedSHunt* copy = s->CopyViaStream(other_, &error);
  ASSERT_NE(copy, nullptr) << error;
  EXPECT_EQ(copy->GetBus(), other_.GetBusByNumber(12));
  EXPECT_EQ(copy->GetRegBus(), other_.GetBusByNumber(13));
  // The lookup goes by what identifies the shunt in its case, not by its address, and finds the
  // copy.
  EXPECT_EQ(s->FindSameInCase(other_), copy);
  EXPECT_EQ(copy->GetBlocks(), s->GetBlocks());
  // Comparing the written records covers all stored values at once, including those not checked
  // one by one above.
  EXPECT_EQ(Write(*copy, 230), Write(*s, 230));
}

}  // namespace switched_shunt_test
}  // namespace ky
