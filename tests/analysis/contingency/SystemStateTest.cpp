// State snapshots on the solved IEEE 14-bus example with a DC line, a multi-terminal DC
// record, study transactions, a capability curve and a super area: every captured value
// comes back bit for bit after every kind was changed, and the side effects of a restore
// hold.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "analysis/contingency/ContingencyEngine.h"
#include "analysis/contingency/ContingencyRun.h"
#include "analysis/contingency/ContingencyTestCase.h"
#include "case/BusJacobianMatrix.h"
#include "case/CTGSet.h"
#include "case/contingency/CTGAction.h"
#include "case/LimitSet.h"
#include "case/OPFSystem.h"
#include "case/SystemState.h"
#include "network/branches/TRLine.h"
#include "network/branches/XFormer.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/buses/GenVarLim.h"
#include "network/buses/SwitchedShunt.h"
#include "network/dc/DCLine.h"
#include "network/dc/MultiTerminalDC.h"
#include "network/groups/Area.h"
#include "network/groups/Island.h"
#include "network/groups/MWTransaction.h"
#include "network/groups/StudyTrans.h"
#include "network/groups/SuperArea.h"
#include "support/TestMessageSinks.h"

namespace ky {
namespace system_state_test {

// Every value a snapshot keeps, read through the elements' getters, in one list.
std::vector<double> Fingerprint(TPowerSystem& ps) {
  // The values are compared by position and the element lists have no separators. A device added
  // or removed usually changes the length of the list or shifts what follows it, so two lists
  // match only if the same devices stand in the same order with equal values.
  std::vector<double> v;
  // Taking a double loses nothing, since a float, a flag or a small integer converts to it
  // exactly. Comparing two lists uses ==, under which 0.0 equals -0.0, so a change in the sign of
  // a zero does not show here. The stored-flow test compares bit patterns for that reason.
  auto add = [&v](double x) { v.push_back(x); };
  for (TBus* bus : ps.Buses()) {
    // (The rectangular voltage is derived from these again.)
    for (double x : {bus->GetVoltPU(), bus->GetAngleRad(), bus->GetMCMW()}) add(x);
    add(bus->GetBusType());
    add(bus->GetBusStatus());
    add(bus->GetFlags1());
    add(bus->GetRegSlave());
    for (TBusLoad* load : bus->Loads()) {
      add(load->GetLoadStatus());
      for (int k = 0; k < 6; ++k) add(load->GetPart(k));
      for (double x : {load->GetOwnMWScale(), load->GetOwnMvarScale(), load->GetMWMax(), load->GetMWMin()}) add(x);
      add(load->GetAGC());
    }
    for (TSwitchedSHunt* shunt : bus->SwitchedShunts()) {
      add(shunt->GetStatusByte());
      add(shunt->GetControlMode());
      for (bool flag : {shunt->GetUseContinuousElement(), shunt->GetInnerPFLoop(), shunt->GetFullCapacitySwitch(),
                        shunt->GetUseVdesiredHigh(), shunt->GetWind()})
        add(flag ? 1 : 0);
      add(shunt->GetRegulates());
      for (double x : {shunt->GetVHigh(), shunt->GetVLow(), shunt->GetNominalMvar(), shunt->GetNominalMW(),
                       shunt->GetDesiredValue(0), shunt->GetDesiredValue(1)})
        add(x);
      // The block count is not written, but each block adds two entries, so a block gained or lost
      // still changes the length of the list.
      for (const TSwitchedShuntBlock& b : shunt->GetBlocks()) {
        add(b.Steps);
        add(b.MvarPerStep);
      }
    }
  }
  for (TGen* gen : ps.Gens()) {
    for (double x : {gen->GetGenMW(), gen->GetMvar(), gen->GetMWMax(), gen->GetMWMin(), gen->GetMvarMax(),
                     gen->GetMvarMin(), gen->GetVoltSetpoint(), gen->GetParFac(0), gen->GetLossSensitivity()})
      add(x);
    add(gen->GetGenStatus());
    add(gen->GetAGC());
    add(gen->GetAVR());
    add(gen->GetSecondAVR());
    add(gen->GetUseCapCurve());
    add(gen->CapabilityPointCount());
    // A unit without a curve has a null pointer here and adds only the point count written just
    // before. With two points it adds that count and then six numbers.
    if (const TGenVarLimList* curve = gen->GetCapabilityCurve())
      for (int k = 0; k < curve->Count(); ++k)
        for (double x : {curve->GetItem(k)->GetMW(), curve->GetItem(k)->GetMvarMax(), curve->GetItem(k)->GetMvarMin()})
          add(x);
  }
  for (TTRLine* b = ps.FirstBranch(); b; b = b->NextBranch()) {
    add(b->GetStatusByte());
    for (double x : {b->GetTap(), b->GetPhase(), b->GetStoredFlow(0), b->GetStoredFlow(1), b->GetStoredFlow(2),
                     b->GetStoredFlow(3), b->GetX()})
      add(x);
    add(b->GetStateFlags());
    add(b->GetNotBypassed());
    // Only a branch with transformer data gives these eight entries; for a plain line the pointer
    // is null.
    if (const TXFormer* xf = b->XFData()) {
      add(xf->GetAutoControl());
      add(xf->GetRegMin());
      add(xf->GetRegMax());
      add(xf->GetXLDC());
      add(xf->GetRLDC());
      add(xf->GetUseLDC());
      add(xf->GetRegTargetType());
      add(xf->GetReversalCount());
    }
  }
  for (TArea* area : ps.Areas()) {
    add(area->GetUnspecifiedInterchange());
    add(area->GetAGCStatus());
    // A study transaction also has a mirror in the other area's list, so walking the areas reads
    // both sides, and a restore that mended only one of them would show.
    for (TStudyTrans* t : area->StudyTransactions()) {
      add(t->GetStoredMW());
      add(t->GetEnabled());
    }
  }
  for (int k = 0; k < ps.SuperAreaCount(); ++k) add(ps.GetSuperArea(k)->GetAGCStatus());
  for (TDCLine* line : ps.DCLines())
    for (double x : {static_cast<double>(line->GetMode()), line->GetSignedSetpoint(), line->GetResistance(),
                     line->GetTap(0), line->GetTap(1), line->GetAlpha(), line->GetGamma()})
      add(x);
  // Status and flows are read in a second walk over the lines, so the list holds the settings of
  // all DC lines first and then the status and flows of all of them.
  for (TDCLine* line : ps.DCLines()) {
    add(line->GetStatusByte());
    for (double x : line->GetFlows()) add(x);
  }
  for (int k = 0; k < ps.MTDCCount(); ++k) {
    TMultiTerminalDC* record = ps.MTDCRecords().GetItem(k);
    add(record->GetMode());
    add(record->GetStatusValue());
    for (int c = 0; c < record->Converters().Count(); ++c) {
      const TMTDCConverter* conv = record->Converters().GetItem(c);
      for (double x : {conv->GetSetpoint(true), conv->GetTap(), conv->GetAngleMax(), conv->GetAngleMin()}) add(x);
      add(conv->GetStatusValue());
    }
  }
  for (int k = 0; k < ps.LimitSetCount(); ++k) {
    add(ps.GetLimitSetByIndex(k)->GetLineRateSet(0));
    add(ps.GetLimitSetByIndex(k)->GetLineRateSet(1));
    add(ps.GetLimitSetByIndex(k)->GetBusLowRateSet());
  }
  for (const auto& t : ps.MWTransactions()) add(t->GetMW());
  // These two are static solution options and not part of the case, yet a snapshot covers them
  // too. They outlive the test's system, which is why the fixture resets them in TearDown.
  add(TTesSolutionOptions::getMaxItr(0));
  add(TTesSolutionOptions::getMinVoltSLoad());
  return v;
}

// Changes every kind a snapshot keeps.
void ChangeEverything(TPowerSystem& ps) {
  for (TBus* bus : ps.Buses()) {
    // The change is relative to the present value, so calling this again after a restore disturbs
    // the case again. A bus at 1.00 and 0 rad goes to 1.01 and 0.01 rad.
    bus->SetVoltPolar(bus->GetVoltPU() * 1.01, bus->GetAngleRad() + 0.01);
    bus->SetMarginalCosts(bus->GetMCMW() + 1, 0, 0);
    for (TBusLoad* load : bus->Loads()) {
      load->SetPart(0, load->GetPart(0) * 2);
      load->SetOwnMWScale(2);
      load->SetAGC(!load->GetAGC());
    }
    for (TSwitchedSHunt* shunt : bus->SwitchedShunts()) {
      shunt->SetNominalMvar(shunt->GetNominalMvar() + 0.5F);
      shunt->SetVHigh(1.2F);
      shunt->SetFullCapacitySwitch(!shunt->GetFullCapacitySwitch());
      shunt->SetUseVdesiredHigh(!shunt->GetUseVdesiredHigh());
      // Subtracting from 1 swaps 0 and 1 and needs the cast, because the result is an int. It is a
      // toggle for those two values only: a 2 would become -1 and wrap to 255.
      shunt->SetRegulates(static_cast<std::uint8_t>(1 - shunt->GetRegulates()));
      shunt->SetWind(!shunt->GetWind());
    }
  }
  for (TGen* gen : ps.Gens()) {
    gen->SetMW(gen->GetGenMW() + 0.1F);
    gen->SetMvar(gen->GetMvar() + 0.1F);
    gen->SetMWMax(gen->GetMWMax() + 1);
    gen->SetVoltSetpoint(1.07F);
    gen->SetAGC(!gen->GetAGC());
    gen->SetSecondAVR(!gen->GetSecondAVR());
    // Each unit gets a point, including those that had no curve. The restore must therefore drop
    // the extra point from an existing curve and also take away curves that did not exist at the
    // capture.
    gen->AddCapabilityPoint(0.3F, -0.3F, 0.05F);
    gen->SetParFac(0, 7);
  }
  for (TTRLine* b = ps.FirstBranch(); b; b = b->NextBranch()) {
    // Only slot 0 is written here. Tests that need all four stored flows disturbed write the other
    // slots themselves.
    b->SetStoredFlow(0, 9);
    if (TXFormer* xf = b->XFData()) {
      b->SetTap(b->GetTap() + 0.02);
      xf->SetRegMax(1.3F);
    }
  }
  // One open branch is enough to disturb the statuses. No island search or solve follows, so the
  // other values keep what was written above.
  ps.FirstBranch()->SetStatus(0);
  for (TArea* area : ps.Areas()) {
    area->SetUnspecifiedInterchange(0.3);
    for (TStudyTrans* t : area->StudyTransactions()) t->SetScheduledMW(t->GetStoredMW() + 0.25);
  }
  // From here on the first super area, multi-terminal record, limit set and transaction are used
  // without a check, so this function needs a case set up as the fixture does it. Taking front()
  // of an empty list would be undefined behaviour.
  ps.GetSuperArea(0)->SetAGCStatus(0);
  for (TDCLine* line : ps.DCLines()) {
    line->SetSignedSetpoint(33);
    line->SetTap(0, 1.05);
    line->SetAlpha(0.4);
  }
  TMultiTerminalDC* record = ps.MTDCRecords().GetItem(0);
  record->SetModeValue(KyMTDCModeCurrent);
  record->Converters().GetItem(0)->SetSetpoint(77);
  ps.GetLimitSetByIndex(0)->SetLineRateSet(1, 3);
  ps.MWTransactions().front()->SetMW(0.9F);
  std::string ignored;
  TTesSolutionOptions::setMaxItr(0, 7, ignored);
  TTesSolutionOptions::setMinVoltSLoad(0.6, ignored);
}

// Gives each test its own solved case holding at least one element of the kinds under test.
// GoogleTest builds a new fixture object per test, so changes to the case end with the test, while
// the static options have to be put back by hand.
class SystemStateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::LoadIEEE14(ps_);
    TBus* b13 = ps_.GetBusByNumber(13);
    TBus* b14 = ps_.GetBusByNumber(14);
    auto* line = new TDCLine(b13, '1', b14);
    line->SetMode(KyDCLineModePower);
    line->SetSignedSetpoint(5);
    line->SetSetpointAtRectifier(true);
    line->SetResistance(5);
    line->SetScheduledVoltage(500);
    // Both ends get the same data. The tap range from 0.875 to 1.125 in steps of 0.00625 has 40
    // steps, with the starting tap of 1.0 in the middle. The 1.05 that ChangeEverything writes is
    // 8 steps above it and so inside the range.
    for (int end : {KyDCRectifier, KyDCInverter}) {
      line->SetBridges(end, 2);
      line->SetCommutatingReactance(end, 6.25);
      line->SetBaseAC(end, 13.8);
      line->SetRatio(end, 20);
      line->SetTapMax(end, 1.125);
      line->SetTapMin(end, 0.875);
      line->SetTap(end, 1.0);
      line->SetTapStep(end, 0.00625);
      line->SetAngleMax(end, 90);
      line->SetAngleMin(end, 5);
    }
    ASSERT_GT(ps_.AddDCLine(line, true), 0);
    // An out-of-service multi-terminal record: kept by the snapshot, left alone by the solve.
    auto* record = ps_.AddMTDC(std::make_unique<TMultiTerminalDC>(&ps_, 0, 400, 0, 9, KyMTDCModePower, 5));
    // The first pass makes a rectifier at bus 9 with setpoint 10, the second an inverter at bus 10
    // with setpoint 20. The setpoints differ so that values put back into the wrong converter
    // would be noticed.
    for (int k = 0; k < 2; ++k) {
      TMTDCConverterData d;
      d.ACBus = ps_.GetBusByNumber(9 + k);
      d.Setpoint = 10.0 * (k + 1);
      d.Tap = 1;
      d.AngleMax = 90;
      d.AngleMin = 5;
      d.Type = k == 0 ? KyMTDCRectifier : KyMTDCInverter;
      record->AddConverter(std::make_unique<TMTDCConverter>(record, d));
    }
    // The second area has to exist before the next lines, since both the study transaction and the
    // MW transaction run from area 1 to it.
    TArea* other = ps_.AddArea(nullptr, 2, 0.01, 0, nullptr, 0, "Two");
    ASSERT_TRUE(other);
    ps_.GetArea(1)->AddStudyTransaction(other, "T1", 0.5, false);
    ps_.NewMWTransaction(ps_.GetArea(1), other, 0.25F);
    auto* super = new TSuperArea(1, &ps_, "Super");
    ps_.AddSuperArea(super);
    // These two points make the unit at bus 2 the one with a curve, while the unit at bus 3 has
    // none. The curve row of the side-effect table relies on both: it expects exactly two points
    // here after a restore and a null curve there.
    ps_.GetGenByBusAndID(2, "1")->AddCapabilityPoint(0.5F, -0.4F, 0.0F);
    ps_.GetGenByBusAndID(2, "1")->AddCapabilityPoint(0.4F, -0.3F, 1.0F);
    // A fixed switched shunt of two blocks at bus 9.
    const std::array<float, 10> mvar{0.1F, 0.05F};
    // Only the first two of the ten entries are given and the rest are zero. The block count of 2
    // passed to the shunt below has to agree with them.
    const std::array<std::int16_t, 10> steps{1, 2};
    TBus* b9 = ps_.GetBusByNumber(9);
    b9->SwitchedShuntList().push_back(new TSwitchedSHunt(b9, nullptr, 1, KySSModeFixed, 2, 1.06F, 0.94F, 0.1F, mvar,
                                                         steps, false, "1", KySSRegulatesVolt, 0.0F, 0.0F, 0.0F));
    TSolutionOptionsScope scope;
    test::PlainOptions(scope.Values());
    // The solve comes last so that it covers all the devices added above and leaves voltages and
    // flows worth capturing. A failed assertion in SetUp keeps the test body from running, so no
    // test goes on with an unsolved case.
    ASSERT_TRUE(test::SolveCase(ps_));
  }
  // Both options are set back to their factory values even when a test stops at a failed
  // assertion, because GoogleTest still calls TearDown then. RestoreStatuses and
  // RestoreControlFlags are checked against the same factory iteration limit, so a leftover value
  // would disturb later tests.
  void TearDown() override {
    std::string ignored;
    TTesSolutionOptions::setMaxItr(0, TesSolutionFactory.MaxItr[0], ignored);
    TTesSolutionOptions::setMinVoltSLoad(TesSolutionFactory.MinVoltSLoad, ignored);
  }
  TOPFSystem ps_{"IEEE 14"};
};

TEST_F(SystemStateTest, RestorePutsBackEveryCapturedValueBitForBit) {
  TSystemState state(ps_, true);
  state.Capture(true, false);
  // Read after the capture, so the expected values are those of the case as the capture left it.
  const std::vector<double> before = Fingerprint(ps_);
  ChangeEverything(ps_);
  // Guards the test itself: if the changes had no effect, the comparison after the restore would
  // pass without proving anything.
  ASSERT_NE(Fingerprint(ps_), before);
  // The rectangular parts of each restored voltage are those its magnitude and angle give,
  // to the bit, as the bus's own polar setter works them out.
  auto expectRectangularOfPolar = [this] {
    for (TBus* bus : ps_.Buses()) {
      SCOPED_TRACE(bus->GetBusNum());
      const double v = bus->GetVoltPU();
      const double angle = bus->GetAngleRad();
      // The comparison is exact, with no tolerance, so the product has to be formed from the same
      // magnitude and angle in the same way. At an angle of 0 the parts are simply the magnitude
      // and 0.
      EXPECT_EQ(bus->GetBusE(), v * std::cos(angle));
      EXPECT_EQ(bus->GetBusF(), v * std::sin(angle));
    }
  };
  state.Restore(false, false, false);
  EXPECT_EQ(Fingerprint(ps_), before);
  expectRectangularOfPolar();
  // Once more from the restored state: nothing drifts.
  ChangeEverything(ps_);
  state.Restore(false, false, false);
  EXPECT_EQ(Fingerprint(ps_), before);
  expectRectangularOfPolar();
}

// The stored flows come back to the bit whether a branch holds none (as before a solution),
// a negative zero or values, and a second capture of the same snapshot replaces the first
// one's flows and transformer values.
TEST_F(SystemStateTest, StoredFlowsAndTransformerValuesComeBackFromTheLastCapture) {
  // Compares representations and not values. As doubles 0.0 and -0.0 are equal, but their bit
  // patterns differ in the sign bit, so a restore that turned one into the other is caught only
  // this way.
  const auto flowBits = [this] {
    std::vector<std::uint64_t> bits;
    for (const TTRLine* b = ps_.FirstBranch(); b; b = b->NextBranch())
      for (int k = 0; k < 4; ++k) bits.push_back(std::bit_cast<std::uint64_t>(b->GetStoredFlow(k)));
    return bits;
  };
  TTRLine* first = ps_.FirstBranch();
  TTRLine* second = first->NextBranch();
  for (TTRLine* b = ps_.FirstBranch(); b; b = b->NextBranch())
    for (int k = 0; k < 4; ++k) b->SetStoredFlow(k, 0.0);
  // This branch holds nothing but zeros by value, yet one of them is negative. Code that skipped
  // storing flows because they all equal 0.0 would lose the sign. The second branch holds one real
  // value, and the others hold none.
  first->SetStoredFlow(2, -0.0);
  second->SetStoredFlow(1, 0.125);
  TSystemState state(ps_, true);
  state.Capture(false, false);
  const std::vector<std::uint64_t> captured = flowBits();
  const std::vector<double> values = Fingerprint(ps_);
  ChangeEverything(ps_);
  for (TTRLine* b = ps_.FirstBranch(); b; b = b->NextBranch())
    for (int k = 0; k < 4; ++k) b->SetStoredFlow(k, 3.0 + k);
  // Just before this, the four slots of each branch held 3, 4, 5 and 6, so even a branch captured
  // with plain zeros must have them written back and cannot merely be skipped.
  state.Restore(false, false, false);
  EXPECT_EQ(flowBits(), captured);
  EXPECT_EQ(Fingerprint(ps_), values);
  // Captured again after a change: the restore gives the second state.
  ChangeEverything(ps_);
  // The preceding call put 9 in slot 0 of all branches. Clearing it here leaves the first branch
  // with only zeros again, including its -0.0 in slot 2, while the second holds 9 and 0.125. The
  // new capture therefore meets empty and filled branches in a different mix from the first.
  first->SetStoredFlow(0, 0.0);
  const std::vector<std::uint64_t> recaptured = flowBits();
  const std::vector<double> recapturedValues = Fingerprint(ps_);
  // The two captures must differ, or a restore that still used the first one would go unnoticed.
  ASSERT_NE(recaptured, captured);
  state.Capture(false, false);
  for (TTRLine* b = ps_.FirstBranch(); b; b = b->NextBranch()) {
    for (int k = 0; k < 4; ++k) b->SetStoredFlow(k, -1.0);
    if (TXFormer* xf = b->XFData()) {
      // The lower regulation limit is changed as well, which ChangeEverything leaves alone, so
      // both limits have to come from the second capture.
      xf->SetRegMin(0.5F);
      xf->SetRegMax(1.4F);
    }
  }
  state.Restore(false, false, false);
  EXPECT_EQ(flowBits(), recaptured);
  EXPECT_EQ(Fingerprint(ps_), recapturedValues);
}

// A snapshot never captured holds no values: its restore leaves the case alone (it used
// to write its zero records into the case).
TEST_F(SystemStateTest, RestoreBeforeAnyCaptureChangesNothing) {
  TSystemState state(ps_, true);
  const std::vector<double> before = Fingerprint(ps_);
  // The full restore runs with all its options on, followed by the two partial ones, so each way
  // of writing back is tried on a snapshot without values.
  state.Restore(true, true, true);
  state.RestoreStatuses();
  state.RestoreControlFlags();
  EXPECT_EQ(Fingerprint(ps_), before);
}

// One case of the parameterised test. The name becomes part of the test's name, so it has to be
// unique in the table and made of letters, digits or underscores.
struct TSideEffectRow {
  const char* name;
  // Changes the case after the capture; answers a check to run after the restore.
  std::function<std::function<void()>(TPowerSystem&)> change;
};

const TSideEffectRow kSideEffects[] = {
    {"LoadAddedByAnAnalysisIsRemovedOthersStay",
     [](TPowerSystem& ps) -> std::function<void()> {
       TBus* bare = ps.GetBusByNumber(7);  // no load
       auto* added = new TBusLoad("1", 1, bare, 1, 1, 0.1F, 0, 0, 0, 0, 0, 1, 1);
       // Being marked this way is what gets the load removed. The load put on bus 9 below is also
       // newer than the capture but carries no mark, and the check expects it to stay.
       added->SetAddedByAnalysis(true);
       bare->AddLoad(added, false);
       TBus* loaded = ps.GetBusByNumber(9);
       loaded->AddLoad(new TBusLoad("7", 1, loaded, 1, 1, 0.1F, 0, 0, 0, 0, 0, 1, 1), false);
       return [bare, loaded] {
         EXPECT_TRUE(bare->Loads().empty());
         EXPECT_TRUE(loaded->FindLoadWithID("7 "));
       };
     }},
    {"NewerStudyTransactionGoesWithItsMirror",
     [](TPowerSystem& ps) -> std::function<void()> {
       TArea* one = ps.GetArea(1);
       TArea* two = ps.GetArea(2);
       one->AddStudyTransaction(two, "NEW", 0.2, false);
       // The two are the mirror of the fixture's T1 and the mirror of the new transaction. After
       // the restore one is left on each side, and the stored 0.5 shows that it is T1 and not the
       // newer one with 0.2.
       EXPECT_EQ(two->StudyTransactionCount(), 2);
       return [one, two] {
         EXPECT_EQ(one->StudyTransactionCount(), 1);
         EXPECT_EQ(two->StudyTransactionCount(), 1);
         EXPECT_EQ(one->StudyTransactions().front()->GetStoredMW(), 0.5);
       };
     }},
    {"DeEnergisedBusRerunsTheIslandSearch",
     [](TPowerSystem& ps) -> std::function<void()> {
       TBus* bus = ps.GetBusByNumber(8);  // radial: one branch to bus 7
       // A connection need not lead to a branch, hence the null test inside the loop.
       for (const TConnection& c : bus->Connections())
         if (TTRLine* b = c.GetBranch()) b->SetStatus(0);
       // Searching now makes sure the bus has really lost its supply before the restore. The next
       // line accepts either form of that: no island at all, or one that is not energised.
       ps.DetermineIslands(true, true);
       EXPECT_FALSE(bus->GetIsland() && bus->GetIsland()->Energized);
       return [&ps, bus] {
         // A failed ASSERT returns only from this lambda, which is enough to protect the
         // dereference that follows.
         ASSERT_TRUE(bus->GetIsland());
         EXPECT_TRUE(bus->GetIsland()->Energized);
         // Being energised is not enough: the bus must be back in the island of bus 1, which shows
         // that the search ran on the closed branch.
         EXPECT_EQ(bus->GetIsland(), ps.GetBusByNumber(1)->GetIsland());
       };
     }},
    {"CurvePointsAddedInBetweenGo",
     [](TPowerSystem& ps) -> std::function<void()> {
       TGen* withCurve = ps.GetGenByBusAndID(2, "1");
       TGen* without = ps.GetGenByBusAndID(3, "1");
       withCurve->AddCapabilityPoint(0.2F, -0.2F, 0.5F);
       without->AddCapabilityPoint(0.2F, -0.2F, 0.5F);
       // The first unit goes from two points to three and back to two. The second goes from no
       // curve to one point and must end with a null pointer, not with an empty curve.
       return [withCurve, without] {
         EXPECT_EQ(withCurve->CapabilityPointCount(), 2);
         EXPECT_EQ(without->GetCapabilityCurve(), nullptr);
       };
     }},
};

class SideEffects : public SystemStateTest, public ::testing::WithParamInterface<TSideEffectRow> {};

TEST_P(SideEffects, HoldAfterTheRestore) {
  TSystemState state(ps_, true);
  state.Capture(true, false);
  // The change runs between capture and restore and carries expectations of its own. The check it
  // returns keeps pointers into the case, so it may be called only while the case and those
  // elements exist.
  const std::function<void()> check = GetParam().change(ps_);
  state.Restore(false, false, false);
  check();
}

INSTANTIATE_TEST_SUITE_P(Rows, SideEffects, ::testing::ValuesIn(kSideEffects),
                         [](const auto& row) { return std::string(row.param.name); });

// The Jacobian is rebuilt and factored on request, except under the DC approximation.
// A restore makes the loads' present MW and the online AGC units' setpoints their reference
// MW; a unit off AGC keeps its reference. The loads' MW is read at the restored voltages, for
// the recorded loads and for a load the case gained after the capture alike (at a bus that
// had none, and beside recorded ones).
TEST_F(SystemStateTest, LoadsAndAGCUnitsTakeTheirRestoredMWAsReference) {
  TGen* offAGC = ps_.GetGenByBusAndID(3, "1");
  // Switched off before the captures below, so the snapshots record the unit as off AGC and the
  // restore has to pass over its reference.
  offAGC->SetAGC(false);
  // A part at constant impedance, so that the reference follows the voltage put back.
  ps_.GetBusByNumber(4)->Loads().front()->SetPart(KyLoadPartZMW, 5);
  for (const bool gained : {false, true}) {
    SCOPED_TRACE(gained ? "loads gained after the capture" : "every load recorded");
    TSystemState state(ps_, false);
    state.Capture(false, false);
    if (gained)
      for (const int number : {7, 4}) {
        TBus* bus = ps_.GetBusByNumber(number);
        ASSERT_TRUE(bus->AddLoad(new TBusLoad(bus->GetUniqueLoadID("9"), 1, bus, bus->GetAreaNum(), bus->GetZoneNum(), 1,
                                              0.5F, 0, 0, 3, 0, 1.0F, 1.0F),
                                 false));
      }
    for (TBus* bus : ps_.Buses()) {
      // Power at constant impedance goes with the square of the voltage. A part of 5 gives 5 at
      // 1.0 but 4.05 at 0.9, so a reference worked out before the voltages are put back would come
      // out too low.
      bus->SetVoltPolar(bus->GetVoltPU() * 0.9, bus->GetAngleRad());
      for (TBusLoad* load : bus->Loads()) {
        // 99 is a marker that no load is expected to reach, so finding it after the restore means
        // that the reference was not written.
        load->SetReferenceMW(99);
        load->SetPart(0, load->GetPart(0) + 0.5F);
      }
    }
    for (TGen* gen : ps_.Gens()) {
      gen->SetReferenceMW(99);
      gen->SetMW(gen->GetGenMW() + 0.5F);
    }
    state.Restore(false, false, false);
    int loads = 0;
    for (TBus* bus : ps_.Buses())
      for (TBusLoad* load : bus->Loads()) {
        // The reference is a float, so the computed MW is narrowed the same way first. Compared as
        // doubles, the two could differ in the digits a float cannot hold.
        EXPECT_EQ(load->GetReferenceMW(), static_cast<float>(load->GetMW(false))) << bus->GetBusNum();
        EXPECT_NE(load->GetReferenceMW(), 99.0F);
        ++loads;
      }
    // Keeps the loop above from passing on a case without loads.
    EXPECT_GT(loads, 0);
    for (TGen* gen : ps_.Gens())
      EXPECT_EQ(gen->GetReferenceMW(), gen == offAGC ? 99.0F : gen->GetGenMW());
  }
}

TEST_F(SystemStateTest, RebuildingTheJacobianFollowsTheDCApproximation) {
  for (bool dc : {true, false}) {
    TSystemState state(ps_, false);
    state.Capture(false, false);
    // Clears the state left by the earlier solve or pass, so that a factored Jacobian afterwards
    // can only come from the restore.
    ps_.Jacobian().SetState(false, false, 0);
    std::string ignored;
    // The mode is set after the capture and must be in force while the restore runs, since that is
    // when the rebuild is decided. It goes back to false right after the restore because it is
    // static and TearDown does not reset it.
    TTesSolutionOptions::setDCPFMode(dc);
    state.Restore(false, true, false);
    TTesSolutionOptions::setDCPFMode(false);
    EXPECT_EQ(ps_.Jacobian().Factored(), !dc) << "dc " << dc;
  }
}

// The partial restores put back only their own kinds.
TEST_F(SystemStateTest, PartialRestoresTouchOnlyTheirKinds) {
  TSystemState state(ps_, false);
  state.Capture(false, false);
  TGen* gen = ps_.GetGenByBusAndID(2, "1");
  TTRLine* branch = ps_.FirstBranch();
  const float mw = gen->GetGenMW();
  const bool agc = gen->GetAGC();
  gen->SetStatus(0);
  gen->SetMW(mw + 1);
  gen->SetAGC(!agc);
  branch->SetStatus(0);
  // Of the four changes only the two statuses may come back. The MW and the AGC flag keep their
  // changed values, and the flag returns only with the control flags further down.
  state.RestoreStatuses();
  EXPECT_EQ(gen->GetGenStatus(), 1);
  EXPECT_TRUE(branch->IsClosed());
  EXPECT_EQ(gen->GetGenMW(), mw + 1);  // not a status
  EXPECT_EQ(gen->GetAGC(), !agc);      // not a status either
  std::string ignored;
  TTesSolutionOptions::setMaxItr(0, 9, ignored);
  state.RestoreControlFlags();
  EXPECT_EQ(gen->GetAGC(), agc);
  // The iteration limit comes back along with the AGC flag, so solution options count among the
  // control flags. The unit's MW is still one too high at the end, as it belongs to neither
  // partial restore.
  EXPECT_EQ(TTesSolutionOptions::getMaxItr(0), TesSolutionFactory.MaxItr[0]);
  EXPECT_EQ(gen->GetGenMW(), mw + 1);
}

TEST_F(SystemStateTest, OPFGeneratorStatesKeepMWLimits) {
  TOPFSystemState state(ps_);
  state.Capture();
  // One record is kept per generator.
  EXPECT_EQ(state.Count(), ps_.GenCount());
  TGen* gen = ps_.GetGen(1);
  const float max = gen->GetMWMax();
  gen->SetMWMax(max + 5);
  // The minimum is set to a value the case does not hold, so the 0 expected below can come only
  // from the snapshot.
  gen->SetMWMin(-3);
  state.Restore();
  EXPECT_EQ(gen->GetMWMax(), max);
  EXPECT_EQ(gen->GetMWMin(), 0.0F);
}

// Devices, groups and records deleted after the capture are left out of the restore; the
// others come back.
TEST_F(SystemStateTest, RestoreSkipsWhatWasDeletedSinceTheCapture) {
  TSystemState state(ps_, false);
  state.Capture(false, false);
  TBus* bus = ps_.GetBusByNumber(9);
  // This was the only load at bus 9, so the empty list expected at the end also shows that the
  // restore does not create a deleted device again.
  bus->DeleteLoad(bus->Loads().front());
  ASSERT_TRUE(ps_.DeleteDCLine(ps_.GetDCLine(1), 0));
  ASSERT_TRUE(ps_.DeleteSuperArea(ps_.GetSuperArea(0)));
  const double v = ps_.GetBusByNumber(4)->GetVoltPU();
  // An untouched element serves as witness: its voltage must come back although other records of
  // the same snapshot no longer have a device to go to.
  ps_.GetBusByNumber(4)->SetVoltPolar(0.5, 0);
  state.Restore(false, false, false);
  state.RestoreStatuses();
  EXPECT_EQ(ps_.GetBusByNumber(4)->GetVoltPU(), v);
  EXPECT_TRUE(bus->Loads().empty());
}

// After a contingency of each kind solved on its own (the path of a script's single solves and
// of each contingency of a run), the reference restore of the next one gives the case back as
// it was when the reference was taken, in every value the snapshot keeps: each row twice, so
// that the second restore is one that puts back only what was written since the first.
TEST_F(SystemStateTest, AfterAContingencyOfEachKindTheReferenceRestoreGivesTheReferenceBack) {
  RegisterContingencyEngine();
  test::TQueuedAnswerSinkScope sink;
  TSolutionOptionsScope scope;
  test::PlainOptions(scope.Values());
  // Each inner list is one contingency and its strings are that contingency's actions in order.
  // Opening 7-8 cuts off bus 8, and opening 12-13 together with 6-12 leaves bus 12 without a
  // branch, so islands change too. The last row solves between its two openings.
  const std::vector<std::vector<const char*>> rows = {
      {"BRANCH 1 2 1 OPEN"},
      {"BRANCH 4 7 1 OPEN"},
      {"BRANCH 7 8 1 OPEN"},
      {"BRANCH 12 13 1 OPEN", "BRANCH 6 12 1 OPEN"},
      {"BUS 14 OPEN"},
      {"GEN 2 1 OPEN"},
      {"GEN 2 CHANGE_P_BY 10 MW"},
      {"GEN 6 SET_VOLT_TO 1.02 PU"},
      {"LOAD 3 OPEN"},
      {"LOAD 4 CHANGE_P_BY 10 MW"},
      {"LOAD 2 MOVE_P_TO 4 10 PERCENT"},
      {"SHUNT 9 OPEN"},
      {"DCLINE 13 14 1 SET_P_TO 10 MW"},
      {"DCLINE 13 14 1 OPEN"},
      {"BRANCH 2 3 1 OPEN", "SOLVEPOWERFLOW", "BRANCH 4 9 1 OPEN"},
  };
  for (const std::vector<const char*>& row : rows) {
    // The names come from the present count, so with an empty set the 15 rows become C0 to C14.
    // The loop below finds a record by its row number, which also needs the set to be empty at the
    // start.
    TCtgRec* record =
        ps_.CTGSet().Add(std::make_unique<TCtgRec>("C" + std::to_string(ps_.CTGSet().Count()), &ps_));
    for (const char* line : row) {
      std::string message;
      std::unique_ptr<TCTGElement> action;
      // The parser hands back either an action or a message. The action is then moved into the
      // record, so the local pointer is declared anew for each line.
      ASSERT_TRUE(ParseAction(TCTGElementClassKind::Contingency, ps_, line, false, message, action)) << line << ": " << message;
      record->Actions().Append(std::move(action));
    }
  }
  // The reference is taken once all contingencies are in the set and before any is solved. The
  // fingerprint follows only after the preparation, so that it describes the case the restores are
  // meant to give back.
  ps_.SetCTGReferenceState(true);
  ps_.CTGSet().PrepareReferenceValues();
  TSystemState* reference = ps_.GetCTGReferenceState();
  ASSERT_TRUE(reference);
  const std::vector<double> before = Fingerprint(ps_);
  for (int pass = 0; pass < 2; ++pass)
    for (std::size_t k = 0; k < rows.size(); ++k) {
      TCtgRec& record = *ps_.CTGSet().Get(static_cast<int>(k));
      SCOPED_TRACE(std::string(rows[k].front()) + ", pass " + std::to_string(pass));
      ASSERT_TRUE(SolveSingleContingency(ps_, record, false, false));
      // A contingency that left no trace would make the comparison after the restore meaningless.
      EXPECT_NE(Fingerprint(ps_), before);
      // Two steps bring the case back, the recorded values first and the topology second. Only
      // after both is it compared, and the next contingency starts from that result.
      reference->RestoreForContingency();
      ps_.RestoreContingencyTopology();
      EXPECT_EQ(Fingerprint(ps_), before);
    }
}

}  // namespace system_state_test
}  // namespace ky
