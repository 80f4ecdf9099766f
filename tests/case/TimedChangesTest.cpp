/*
 * Checks how changes scheduled over time act on a small two-bus power case: scales, load steps,
 * added generators, and branch tap and phase steps. Each test builds one or more change records,
 * links them through Next, and hands the head of the chain with a time to ApplyTimedChanges, then
 * reads the result back from the case. Effects stay in the case between calls, so within a test
 * the order of the calls matters. The on/off switch lives outside the case and is set again around
 * each test.
 */
#include "case/TimedChanges.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "case/OPFSystem.h"
#include "network/CaseBuilder.h"
#include "network/branches/TRLine.h"
#include "network/branches/XFormer.h"
#include "network/buses/BusLoad.h"
#include "network/groups/Area.h"
#include "network/groups/Zone.h"
#include "options/SolutionOptions.h"
#include "ui/MessageSink.h"

namespace ky {
namespace timed_changes_test {

using test::AddTestBus;
using test::TTestBus;

// Times come before values, and all four are long double, so swapped arguments still compile. Next
// and Target are left for the caller to fill.
std::unique_ptr<TTimedValueChange> Change(int kind, int index, long double t0, long double t1,
                                          long double v0, long double v1) {
  auto c = std::make_unique<TTimedValueChange>();
  c->Kind = kind;
  c->Index = index;
  c->StartTime = t0;
  c->EndTime = t1;
  c->StartValue = v0;
  c->EndValue = v1;
  return c;
}

class TimedChangesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetTimedChangesEnabled(true);
    b1_ = AddTestBus(ps_, 1);
    // Bus 2's area, zone and voltage are expected values elsewhere: the group test looks up area 2
    // and zone 2, and the generator test expects the setpoint 1.02. It also starts without a load,
    // which the load step test needs.
    b2_ = AddTestBus(ps_, 2, TTestBus().InArea(2).InZone(2).AtVoltage(1.02));
    load_ = b1_->AddLoad(new TBusLoad("1", 1, b1_, 1, 1, 0.5F, 0.1F, 0, 0, 0, 0, 1, 1), false);
  }
  // The switch takes no case, so a test that left it off would affect the tests run after it.
  void TearDown() override { SetTimedChangesEnabled(true); }

  TOPFSystem ps_{"Timed"};
  TBus* b1_ = nullptr;
  TBus* b2_ = nullptr;
  TBusLoad* load_ = nullptr;
};

TEST_F(TimedChangesTest, ValueAtFollowsTheWindow) {
  const auto ramp = Change(1, 1, 0, 10, 10, 20);
  EXPECT_EQ(TimedChangeValueAt(*ramp, -1), 10);
  // A quarter of the way through the window: 10 + (20 - 10) * 2.5 / 10 = 12.5.
  EXPECT_EQ(TimedChangeValueAt(*ramp, 2.5L), 12.5L);
  EXPECT_EQ(TimedChangeValueAt(*ramp, 11), 20);
  const auto step = Change(1, 1, 5, 5, 1, 2);
  // With equal start and end times the start value still holds at that moment, and the end value
  // only after it.
  EXPECT_EQ(TimedChangeValueAt(*step, 5), 1);
  EXPECT_EQ(TimedChangeValueAt(*step, 6), 2);
}

// A ramp of the bus's load scale applies inside its window only; a window of no length
// never applies; switched off, nothing applies.
TEST_F(TimedChangesTest, RampsApplyInsideTheirWindow) {
  auto ramp = Change(KyTimedBusLoadMWScale, 1, 0, 10, 10, 20);
  ramp->Next = Change(KyTimedBusLoadMvarScale, 1, 5, 5, 3, 3);
  ApplyTimedChanges(ps_, ramp.get(), 2.5F);
  EXPECT_FLOAT_EQ(load_->GetOwnMWScale(), 12.5F);
  EXPECT_FLOAT_EQ(load_->GetOwnMvarScale(), 1.0F);
  // Time 11 is past the window, so the scale keeps the 12.5 of the previous call, although
  // TimedChangeValueAt would answer 20 there.
  ApplyTimedChanges(ps_, ramp.get(), 11.0F);
  EXPECT_FLOAT_EQ(load_->GetOwnMWScale(), 12.5F);
  ApplyTimedChanges(ps_, ramp.get(), 5.0F);
  EXPECT_FLOAT_EQ(load_->GetOwnMWScale(), 15.0F);
  EXPECT_FLOAT_EQ(load_->GetOwnMvarScale(), 1.0F);

  SetTimedChangesEnabled(false);
  ApplyTimedChanges(ps_, ramp.get(), 10.0F);
  EXPECT_FLOAT_EQ(load_->GetOwnMWScale(), 15.0F);
  SetTimedChangesEnabled(true);
  // Time 10 is the end of the ramp and still counts as inside, giving the full 20.
  ApplyTimedChanges(ps_, ramp.get(), 10.0F);
  EXPECT_FLOAT_EQ(load_->GetOwnMWScale(), 20.0F);
}

TEST_F(TimedChangesTest, GroupScalesAndInterchange) {
  TArea* area = ps_.GetArea(2);
  TZone* zone = ps_.GetZone(2);
  ASSERT_NE(area, nullptr);
  ASSERT_NE(zone, nullptr);
  auto chain = Change(KyTimedAreaLoadScale, 2, 0, 4, 1, 2);
  TTimedValueChange* c = chain.get();
  // c moves to the newest record so that the next one is linked behind it, while chain keeps
  // owning the head and, through Next, the rest.
  c = (c->Next = Change(KyTimedZoneLoadMvarScale, 2, 0, 4, 1, 3)).get();
  c = (c->Next = Change(KyTimedAreaInterchange, 2, 0, 4, 50, 50)).get();
  c->Next = Change(99, 1, 0, 4, 7, 7);
  const double before = area->GetUnspecifiedInterchange();
  // Without interchange control the interchange step is skipped.
  ApplyTimedChanges(ps_, chain.get(), 2.0F);
  // Halfway through the window the area scale is 1 + (2 - 1) * 2 / 4 = 1.5 in both slots. The
  // zone's Mvar scale reaches 2 in slot 1 only.
  EXPECT_DOUBLE_EQ(area->GetSchedValue(0), 1.5);
  EXPECT_DOUBLE_EQ(area->GetSchedValue(1), 1.5);
  EXPECT_DOUBLE_EQ(zone->GetSchedValue(0), 1.0);
  EXPECT_DOUBLE_EQ(zone->GetSchedValue(1), 2.0);
  EXPECT_DOUBLE_EQ(area->GetUnspecifiedInterchange(), before);
  area->SetAGCStatus(KyAGCED);
  ApplyTimedChanges(ps_, chain.get(), 2.0F);
  // The 50 is divided by the system base before it is added. Since the first call skipped this
  // step, it is counted once from before.
  EXPECT_NEAR(area->GetUnspecifiedInterchange(), before + 50.0 / GetSBase(), 1e-9);
}

TEST_F(TimedChangesTest, LoadStepsAddToTheBusTotal) {
  auto step = Change(KyTimedBusLoadMWStep, 1, 0, 1, 25, 25);
  step->Next = Change(KyTimedBusLoadMvarStep, 2, 0, 1, 10, 10);
  ApplyTimedChanges(ps_, step.get(), 0.5F);
  EXPECT_NEAR(load_->GetSMW(), 0.5 + 25.0 / GetSBase(), 1e-6);
  // A bus without loads gets load "1 " for the step.
  ASSERT_EQ(b2_->Loads().size(), 1U);
  EXPECT_NEAR(b2_->Loads()[0]->GetPart(1), 10.0 / GetSBase(), 1e-6);
}

// Kind 4 adds exactly one generator, and only at a load bus.
TEST_F(TimedChangesTest, AddGeneratorOnlyAtALoadBus) {
  auto add = Change(KyTimedBusAddGen, 2, 0, 1, 0, 0);
  ApplyTimedChanges(ps_, add.get(), 0.5F);
  ASSERT_EQ(ps_.GenCount(), 1);
  const TGen* gen = b2_->Generators().at(0);
  EXPECT_EQ(b2_->GetBusType(), KyBusTypeGenerator);
  EXPECT_FLOAT_EQ(static_cast<float>(gen->GetVoltSetpoint()), 1.02F);
  // The time is still inside the window, but the first call made bus 2 a generator bus, so the
  // repeat adds nothing.
  ApplyTimedChanges(ps_, add.get(), 0.5F);
  EXPECT_EQ(ps_.GenCount(), 1);
  EXPECT_EQ(b2_->Generators().size(), 1U);
}

// A full generator table refuses the generator with the case's message; the bus stays a
// load bus.
TEST_F(TimedChangesTest, AddGeneratorRefusedWhenTheTableIsFull) {
  std::vector<TBus*> buses;
  for (int n = 10; n < 1010; ++n) buses.push_back(AddTestBus(ps_, n));
  // Each bus takes 100 generators with IDs "00" to "99", so the 1000 buses suffice up to 100000
  // generators; i = 1234 gives ID "34" at buses[12].
  for (int i = 0; i < KyMaxGenerators; ++i) {
    const int k = i % 100;
    const std::string id{static_cast<char>('0' + k / 10), static_cast<char>('0' + k % 10)};
    ASSERT_NE(ps_.InsertGen(new TGen(id, buses[static_cast<std::size_t>(i / 100)], 1, 0, 1, 0,
                                     0, 1, 0, 0)),
              0);
  }
  // Emptied here so that the message read at the end can only come from the refused generator.
  GeneralMessageList().Clear();
  auto add = Change(KyTimedBusAddGen, 1, 0, 1, 0, 0);
  ApplyTimedChanges(ps_, add.get(), 0.5F);
  EXPECT_EQ(ps_.GenCount(), KyMaxGenerators);
  EXPECT_EQ(b1_->GetBusType(), KyBusTypeLoad);
  EXPECT_TRUE(b1_->Generators().empty());
  EXPECT_EQ(GeneralMessageList().GetLastMessage(false),
            "Maximum Number of Generators Reached for this Version");
}

TEST_F(TimedChangesTest, BranchRegulationSteps) {
  auto* line = new TTRLine(b1_, b2_, "1", 1, KyBranchDeviceLine);
  ASSERT_TRUE(ps_.InsertBranch(line));
  line->SetTap(1.0);
  line->SetIsTransformer(true);
  line->SetXFData(std::make_unique<TXFormer>(KyXFTypeLTC, line, nullptr, 0.9, 1.1, 0.9, 1.1,
                                             KyXFDefaultTapStep, 0.0F, 0.0F));
  line->SetXFType(KyXFTypeLTC);
  auto tap = Change(KyTimedBranchTapStep, 0, 0, 1, 0.25, 0.25);
  // Branch changes find their branch through this pointer; the index stays 0.
  tap->Target = line;
  tap->Next = Change(KyTimedBranchPhaseStep, 0, 0, 1, 5, 5);
  tap->Next->Target = line;
  // The step would take the tap from 1.0 to 1.25, above the 1.1 limit given to the transformer
  // data. The limit is compared as a float because 1.1F and the double 1.1 differ by more than
  // EXPECT_DOUBLE_EQ allows.
  ApplyTimedChanges(ps_, tap.get(), 0.5F);
  // The LTC's tap stops at its maximum; its phase is not limited.
  EXPECT_DOUBLE_EQ(line->GetTap(), 1.1F);
  EXPECT_FLOAT_EQ(static_cast<float>(line->GetPhase()), 5.0F);
}

}  // namespace timed_changes_test
}  // namespace ky
