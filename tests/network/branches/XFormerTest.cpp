/*
 * Exercises the transformer record TXFormer and the branch that carries it on a three-bus case:
 * defaults, tap limits and grid, automatic control, line drop compensation, base change and
 * magnetizing admittance in a built Y-bus. One fixture helper hangs a new record on a branch 1-2;
 * a test then changes it through its setters and reads the effect from the record, the regulated
 * bus or the matrix. Log lines go to a recording sink, so silence can be tested as well as
 * messages. For automatic control the path is question, check, stored reason: some reasons also
 * switch control off and log, others leave it on.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "case/OPFSystem.h"
#include "case/YBus.h"
#include "foundation/StringClass.h"
#include "network/buses/Bus.h"
#include "network/CaseBuilder.h"
#include "network/branches/TRLine.h"
#include "network/branches/XFormer.h"
#include "options/SolutionOptions.h"
#include "support/TestLogSinks.h"
#include "ui/LogSink.h"

namespace ky {
namespace x_former_test {

// Each test gets a fresh case, so branches and bus states don't carry over. What does outlive a
// test is the log sink and the static solution options, and whoever changes those has to put them
// back.
class XFormerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The sink is global. The previous one is kept here so that TearDown can put it back before
    // log_ is destroyed; otherwise later tests would log into a dead object.
    previousLog_ = SetKyLogSink(&log_);
    for (int n : {1, 2, 3}) test::AddTestBus(ps_, n);
  }
  void TearDown() override { SetKyLogSink(previousLog_); }

  TBus* Bus(int number) const { return ps_.GetBusByNumber(number); }

  // A closed transformer 1-2 with the control data given.
  TTRLine* Transformer(std::int16_t type, double tapMin, double tapMax, TBus* regBus,
                       double step = 0.00625) {
    // Repeated calls within a test add parallel branches with the same ends and circuit "1", and
    // each insertion is expected to succeed. Tests that loop over cases rely on this to get a
    // fresh record per case.
    auto* branch = new TTRLine(Bus(1), Bus(2), "1", 1, KyBranchDeviceTransformer);
    EXPECT_TRUE(ps_.InsertBranch(branch));
    // The record moves into the branch, which owns it from here on, so tests reach it through
    // XFData(). The regulation range is fixed at 0.95 to 1.05; tests that need another range set
    // it afterwards.
    branch->SetXFData(std::make_unique<TXFormer>(type, branch, regBus, tapMin, tapMax, 0.95, 1.05,
                                                 step, 0.0F, 0.0F));
    return branch;
  }

  test::TRecordingLog log_;
  IKyLogSink* previousLog_ = nullptr;
  // Declared last and therefore destroyed first, while log_ still exists.
  TOPFSystem ps_{"Transformers"};
};

TEST_F(XFormerTest, ConstructionDefaultsByType) {
  // Limits of 0 and 0 and a step of 0 ask the constructor for its own values: 0.5 to 1.5 in steps
  // of 0.00625. That gives 1.0 / 0.00625 = 160 steps, and the largest move of 107 is two thirds of
  // this, 106.67, rounded.
  TTRLine* ltc = Transformer(KyXFTypeLTC, 0, 0, Bus(2), 0);
  const TXFormer& xf = *ltc->XFData();
  EXPECT_FLOAT_EQ(xf.GetTapMin(), 0.5F);
  EXPECT_FLOAT_EQ(xf.GetTapMax(), 1.5F);
  EXPECT_FLOAT_EQ(xf.GetTapStep(), 0.00625F);
  EXPECT_EQ(xf.GetAutoControl(), KyXFAutoYes);
  EXPECT_EQ(xf.GetStepCount(), 160);
  EXPECT_EQ(xf.GetMaxTapMoveSteps(), 107);
  EXPECT_DOUBLE_EQ(xf.GetSensitivity(), -0.5);  // regulates the to bus
  // The compensation reactance starts at its smallest magnitude instead of 0.
  EXPECT_FLOAT_EQ(xf.GetXLDC(), 0.0001F);
  EXPECT_FLOAT_EQ(xf.GetNominalKVFrom(), 138.0F);

  // The default step depends on the type: a phase shifter given 0 gets 2.0, where the LTC above
  // got 0.00625. With no regulated bus the starting sensitivity is positive.
  TTRLine* shifter = Transformer(KyXFTypePhase, -30, 30, nullptr, 0);
  EXPECT_FLOAT_EQ(shifter->XFData()->GetTapStep(), 2.0F);
  EXPECT_DOUBLE_EQ(shifter->XFData()->GetSensitivity(), 0.5);

  TTRLine* fixed = Transformer(KyXFTypeFixed, 0.9, 1.1, nullptr);
  EXPECT_EQ(fixed->XFData()->GetAutoControl(), KyXFAutoNo);

  TTRLine* negative = Transformer(-3, 0.9, 1.1, nullptr);
  // The sign is dropped from the stored type and survives just as the auto setting, which starts
  // at No.
  EXPECT_EQ(negative->GetXFType(), 3);
  EXPECT_EQ(negative->XFData()->GetAutoControl(), KyXFAutoNo);  // the type given was negative
}

TEST_F(XFormerTest, MonitoringFlagsAreBitsOneToThreeOfTheBranchFields) {
  TTRLine* ltc = Transformer(KyXFTypeLTC, 0.9, 1.1, Bus(2));
  const TXFormer& xf = *ltc->XFData();
  // Writing the field by number must set flag 2 and leave its neighbours 1 and 3 clear, which
  // shows that the fields don't share a bit.
  ASSERT_TRUE(ltc->PutData(1348, "YES"));  // PVMonXFTapPos
  EXPECT_TRUE(xf.GetMonitorFlag(2));
  EXPECT_FALSE(xf.GetMonitorFlag(1));
  EXPECT_FALSE(xf.GetMonitorFlag(3));
  EXPECT_EQ(ltc->SGGetField(1348, 0, 0, 0), "YES");
  // The answer for a clear flag is padded to three characters, so the trailing blank is part of
  // the expected text.
  EXPECT_EQ(ltc->SGGetField(1349, 0, 0, 0), "NO ");
  // Flag 4 is outside the range 1 to 3: setting it is ignored, and reading it back gives false.
  ltc->XFData()->SetMonitorFlag(4, true);
  EXPECT_FALSE(xf.GetMonitorFlag(4));
  // Resetting the extra data also clears the monitoring flags, here the flag 2 set through the
  // field.
  ltc->XFData()->InitExtraData();
  EXPECT_FALSE(xf.GetMonitorFlag(2));
}

TEST_F(XFormerTest, RegulatedBusListFollowsTheRecord) {
  TTRLine* branch = Transformer(KyXFTypeLTC, 0.9, 1.1, Bus(2));
  TXFormer* xf = branch->XFData();
  ASSERT_EQ(Bus(2)->RegulatingDevices().size(), 1U);
  // Flag 2 marks the sensitivity as valid. It is set by hand so that the change of regulated bus
  // has something to clear.
  xf->SetControlFlag(2, true);
  xf->SetRegBus(Bus(3));
  EXPECT_TRUE(Bus(2)->RegulatingDevices().empty());
  EXPECT_EQ(Bus(3)->RegulatingDevices().size(), 1U);
  EXPECT_FALSE(xf->GetControlFlag(2));  // the sensitivity must be found again
  // Taking the record off the branch must also take it off the list of the bus it regulates, or
  // that bus would keep a pointer to a record that is gone.
  branch->SetXFData(nullptr);
  EXPECT_TRUE(Bus(3)->RegulatingDevices().empty());
}

TEST_F(XFormerTest, TapGrid) {
  struct Case {
    double step;
    double tap;
    double gridMin;
    double gridMax;
  };
  // The grid is counted from the present tap, not from a limit, and its ends are the outermost
  // points still inside 0.9 to 1.1. With a step of 0.03, a tap of 1.0 reaches 1.0 - 3 * 0.03 =
  // 0.91 and 1.09, while a tap of 1.02 reaches 1.02 - 4 * 0.03 = 0.9 and 1.02 + 2 * 0.03 = 1.08.
  // With a step of 0 the limits themselves are the answer.
  const Case cases[] = {{0.00625, 1.0, 0.9, 1.1}, {0.03, 1.0, 0.91, 1.09}, {0.03, 1.02, 0.9, 1.08},
                        {0, 1.0, 0.9, 1.1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    TTRLine* branch = Transformer(KyXFTypeLTC, 0.9, 1.1, Bus(2), c.step);
    // The constructor replaces a step of 0 by its default, so the step is set again here to get
    // the zero case through.
    branch->XFData()->SetTapStep(static_cast<float>(c.step));  // a step of 0 stays 0
    branch->SetTap(c.tap);
    TXFormer& xf = *branch->XFData();
    xf.ComputeTapGridLimits(false);
    EXPECT_NEAR(xf.GetTapGridMin(), c.gridMin, 1e-6);
    EXPECT_NEAR(xf.GetTapGridMax(), c.gridMax, 1e-6);
  }
  TTRLine* branch = Transformer(KyXFTypeLTC, 0.9, 1.1, Bus(2));
  const TXFormer& xf = *branch->XFData();
  EXPECT_NEAR(xf.GetTapCenter(), 1.0, 1e-7);
  // Positions count steps from the centre 1.0 and round to the nearest: 0.0125 / 0.00625 = 2, and
  // -0.01 / 0.00625 = -1.6 gives -2. Snapping uses the same grid, so 1.013 lies 2.08 steps up and
  // comes back as 1.0125.
  EXPECT_EQ(xf.GetTapPosition(1.0125), 2);
  EXPECT_EQ(xf.GetTapPosition(0.99), -2);
  EXPECT_NEAR(xf.SnapTapToGrid(1.013), 1.0125, 1e-6);
  EXPECT_NEAR(xf.SnapTapToGrid(1.3), 1.1, 1e-6);  // clamped to the limit

  // A fixed transformer and a phase shifter without the discrete option keep their limits.
  TTRLine* shifter = Transformer(KyXFTypePhase, -30, 30, nullptr, 2.5);
  shifter->SetPhase(1.0);
  shifter->XFData()->ComputeTapGridLimits(false);
  EXPECT_FLOAT_EQ(shifter->XFData()->GetTapGridMin(), -30.0F);
  // With the discrete option the phase shifter gets a grid too, counted from its angle of 1.0 in
  // steps of 2.5: 1 - 12 * 2.5 = -29 and 1 + 11 * 2.5 = 28.5.
  shifter->XFData()->ComputeTapGridLimits(true);
  EXPECT_NEAR(shifter->XFData()->GetTapGridMin(), -29.0, 1e-5);
  EXPECT_NEAR(shifter->XFData()->GetTapGridMax(), 28.5, 1e-5);
}

TEST_F(XFormerTest, CheckAutoControlCases) {
  // autoAfter is the auto setting left by the check, 0 for off and 1 for on, and block is the
  // reason it stores. The two are separate because equal limits stop control without switching it
  // off.
  struct Case {
    const char* name;
    std::int16_t type;
    double tapMin;
    double tapMax;
    bool withRegBus;
    bool result;
    std::uint8_t autoAfter;
    TXFControlBlock block;
    bool logged;
  };
  // The rows walk through the reasons. Limits of 0 and 0 become the constructor's 0.5 to 1.5 and
  // are refused as too wide, as is 0.51 to 1.5. An LTC needs a regulated bus, whereas the Mvar and
  // phase types pass without one.
  const Case cases[] = {
      {"min above max", KyXFTypeLTC, 1.1, 0.9, true, false, 0, TXFControlBlock::TapMinAboveTapMax, true},
      {"equal limits", KyXFTypeLTC, 1.0, 1.0, true, false, 1, TXFControlBlock::NoTapRange, false},
      {"constructor range", KyXFTypeLTC, 0, 0, true, false, 0, TXFControlBlock::TapRangeTooWide, true},
      {"branch default range", KyXFTypeLTC, 0.51, 1.5, true, false, 0, TXFControlBlock::TapRangeTooWide, true},
      {"mvar wide", KyXFTypeMvar, 0.51, 1.5, false, false, 0, TXFControlBlock::TapRangeTooWide, true},
      {"no regulated bus", KyXFTypeLTC, 0.9, 1.1, false, false, 0, TXFControlBlock::NoRegulatedBus, true},
      {"good LTC", KyXFTypeLTC, 0.9, 1.1, true, true, 1, TXFControlBlock::None, false},
      {"mvar good", KyXFTypeMvar, 0.9, 1.1, false, true, 1, TXFControlBlock::None, false},
      {"phase shifter", KyXFTypePhase, -30, 30, false, true, 1, TXFControlBlock::None, false},
      {"phase shifter min above max", KyXFTypePhase, 30, -30, false, false, 0, TXFControlBlock::TapMinAboveTapMax,
       true},
      // A fixed transformer with control on is never switched off for its limits.
      {"fixed min above max", KyXFTypeFixed, 1.1, 0.9, false, false, 1, TXFControlBlock::NoTapRange, false},
      {"fixed wide", KyXFTypeFixed, 0.51, 1.5, false, true, 1, TXFControlBlock::None, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The sink is shared by the cases, so it is emptied to let the counts below belong to one
    // case.
    log_.lines.clear();
    TTRLine* branch = Transformer(c.type, c.tapMin, c.tapMax, c.withRegBus ? Bus(2) : nullptr);
    TXFormer& xf = *branch->XFData();
    if (c.type == KyXFTypeFixed) xf.SetXFAuto(KyXFAutoYes);  // made with control off
    // The question alone answers the same reason and switches nothing off, logs nothing.
    EXPECT_EQ(xf.AutoControlBlock(false), c.block);
    EXPECT_EQ(xf.GetAutoControl(), KyXFAutoYes);
    EXPECT_TRUE(log_.lines.empty());
    // Unlike the question above, the check acts on the reason: it stores it, and for the reasons
    // that are logged it also sets the auto setting to No. The argument false leaves the solution
    // options out of the decision.
    EXPECT_EQ(xf.CheckAutoControl(false), c.result);
    EXPECT_EQ(xf.GetAutoControl(), c.autoAfter);
    EXPECT_EQ(xf.GetControlBlock(), c.block);
    EXPECT_EQ(log_.lines.size(), c.logged ? 1U : 0U);
    // Once switched off it stays off and says so without logging again.
    if (!c.result && c.autoAfter == 0) {
      // The second call stops at the auto setting, so the stored reason changes from the original
      // one to NotAuto. A caller that wants the first reason must read it before checking again.
      EXPECT_FALSE(xf.CheckAutoControl(false));
      EXPECT_EQ(xf.GetControlBlock(), TXFControlBlock::NotAuto);
      EXPECT_EQ(log_.lines.size(), 1U);
    }
  }
}

TEST_F(XFormerTest, CheckAutoControlNeedsAnEnergizedBranch) {
  TTRLine* branch = Transformer(KyXFTypeLTC, 0.9, 1.1, Bus(2));
  // An open branch is a passing state, so control is refused but stays on and can resume once the
  // branch is closed.
  branch->SetOpen();
  EXPECT_FALSE(branch->XFData()->CheckAutoControl(false));
  EXPECT_EQ(branch->XFData()->GetControlBlock(), TXFControlBlock::NotEnergized);
  EXPECT_EQ(branch->XFData()->GetAutoControl(), KyXFAutoYes);  // left on
  branch->SetClosed();
  // Both terminals are live here and just the regulated bus is dead, which separates
  // RegBusDisconnected from NotEnergized.
  Bus(3)->SetBusStatus(0);
  branch->XFData()->SetRegBus(Bus(3));
  EXPECT_FALSE(branch->XFData()->CheckAutoControl(false));
  EXPECT_EQ(branch->XFData()->GetControlBlock(), TXFControlBlock::RegBusDisconnected);
}

// With the option of its kind off, the question and the check both answer OptionOff and
// leave control on; without the option asked the kind's answer stands.
TEST_F(XFormerTest, TheOptionOfEachKindStopsControlWithoutSwitchingItOff) {
  // The options are static and shared with other tests, so both are saved here and restored at the
  // end. Keep to EXPECT in between: a failing ASSERT would return before the restore.
  const bool taps = TTesSolutionOptions::getChkTaps();
  const bool shifters = TTesSolutionOptions::getChkPhaseShifters();
  struct Case {
    std::int16_t type;
    double tapMin;
    double tapMax;
    bool tapsOn;
    bool shiftersOn;
    TXFControlBlock block;
  };
  const Case cases[] = {
      {KyXFTypeLTC, 0.9, 1.1, false, true, TXFControlBlock::OptionOff},
      {KyXFTypeLTC, 0.9, 1.1, true, false, TXFControlBlock::None},
      {KyXFTypeMvar, 0.9, 1.1, false, true, TXFControlBlock::OptionOff},
      {KyXFTypePhase, -30, 30, true, false, TXFControlBlock::OptionOff},
      {KyXFTypePhase, -30, 30, false, true, TXFControlBlock::None},
      // The option is asked before the limits: nothing is switched off.
      {KyXFTypeLTC, 1.1, 0.9, false, true, TXFControlBlock::OptionOff},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.type << " " << c.tapsOn << c.shiftersOn);
    log_.lines.clear();
    TTesSolutionOptions::setChkTaps(c.tapsOn);
    TTesSolutionOptions::setChkPhaseShifters(c.shiftersOn);
    // Bus 2 is given to each kind, so a missing regulated bus can't be the reason that comes back.
    TXFormer& xf = *Transformer(c.type, c.tapMin, c.tapMax, Bus(2))->XFData();
    EXPECT_EQ(xf.AutoControlBlock(true), c.block);
    EXPECT_EQ(xf.CheckAutoControl(true), c.block == TXFControlBlock::None);
    EXPECT_EQ(xf.GetControlBlock(), c.block);
    EXPECT_EQ(xf.GetAutoControl(), KyXFAutoYes);
    EXPECT_TRUE(log_.lines.empty());
  }
  TTesSolutionOptions::setChkTaps(taps);
  TTesSolutionOptions::setChkPhaseShifters(shifters);
}

TEST_F(XFormerTest, AutoSettingAndText) {
  TTRLine* shifter = Transformer(KyXFTypePhase, -30, 30, nullptr);
  TTRLine* ltc = Transformer(KyXFTypeLTC, 0.9, 1.1, Bus(2));
  // OPF control is for phase shifters. The LTC starts at Yes, and asking it for OPF leaves it at
  // No rather than at its earlier setting.
  shifter->XFData()->SetXFAuto(KyXFAutoOPF);
  ltc->XFData()->SetXFAuto(KyXFAutoOPF);
  EXPECT_EQ(shifter->XFData()->GetXFAuto(), KyXFAutoOPF);
  EXPECT_EQ(ltc->XFData()->GetXFAuto(), KyXFAutoNo);
  EXPECT_EQ(shifter->XFData()->GetXFAutoText(), "OPF");
  EXPECT_EQ(ltc->XFData()->GetXFAutoText(), "No");
  shifter->XFData()->SetXFAuto(KyXFAutoNo);
  // A phase shifter cycles No, Yes, OPF and back to No. Having two kinds of control, its Yes is
  // worded "Yes (powerflow)"; an LTC has one, so its text is plain and its cycle just toggles.
  shifter->XFData()->CycleXFAuto();
  EXPECT_EQ(shifter->XFData()->GetXFAutoText(), "Yes (powerflow)");
  shifter->XFData()->CycleXFAuto();
  EXPECT_EQ(shifter->XFData()->GetXFAuto(), KyXFAutoOPF);
  shifter->XFData()->CycleXFAuto();
  EXPECT_EQ(shifter->XFData()->GetXFAuto(), KyXFAutoNo);
  ltc->XFData()->SetXFAuto(KyXFAutoYes);
  EXPECT_EQ(ltc->XFData()->GetXFAutoText(), "Yes");
  ltc->XFData()->CycleXFAuto();
  EXPECT_EQ(ltc->XFData()->GetXFAuto(), KyXFAutoNo);
}

TEST_F(XFormerTest, OscillationSwitchesControlOffAfterThreeExactReversals) {
  TXFormer& xf = *Transformer(KyXFTypeLTC, 0.9, 1.1, Bus(2))->XFData();
  // The order matters: CheckOscillation compares the new move with the last one stored, so storing
  // first would compare the move with itself.
  const auto move = [&xf](long double m) {
    xf.CheckOscillation(m);
    xf.SetLastMoveSteps(m);
  };
  move(2);
  move(-2);
  move(2);
  EXPECT_EQ(xf.GetReversalCount(), 2);
  EXPECT_EQ(xf.GetAutoControl(), KyXFAutoYes);
  // The moves 2, -2, 2, -2 hold three reversals of equal size. The count is 2 before this move,
  // and the third one switches control off and logs once.
  move(-2);
  EXPECT_EQ(xf.GetAutoControl(), KyXFAutoNo);
  EXPECT_EQ(xf.GetControlBlock(), TXFControlBlock::Oscillating);
  EXPECT_EQ(log_.lines.size(), 1U);

  TXFormer& other = *Transformer(KyXFTypeLTC, 0.9, 1.1, Bus(2))->XFData();
  // The row holds three exact reversals in total, but the 0 in the middle breaks the run, so the
  // count starts again. Going from 1 to -2 changes the sign but not by the same size, and so does
  // not count as one.
  for (long double m : {2.0L, -2.0L, 2.0L, 0.0L, -2.0L, 2.0L, 1.0L, -2.0L}) {
    other.CheckOscillation(m);
    other.SetLastMoveSteps(m);
  }
  EXPECT_EQ(other.GetAutoControl(), KyXFAutoYes);
}

TEST_F(XFormerTest, CompensationReactanceKeepsItsMinimum) {
  TXFormer& xf = *Transformer(KyXFTypeLTC, 0.9, 1.1, Bus(2))->XFData();
  // A magnitude below 0.0001 is raised to it and keeps its sign; 0 becomes positive. Larger values
  // of either sign pass unchanged.
  const std::pair<float, float> cases[] = {{0.0F, 0.0001F}, {-0.00005F, -0.0001F}, {0.0001F, 0.0001F},
                                           {0.02F, 0.02F}, {-0.3F, -0.3F}};
  for (const auto& [in, out] : cases) {
    xf.SetXLDC(in);
    EXPECT_FLOAT_EQ(xf.GetXLDC(), out) << in;
  }
}

TEST_F(XFormerTest, NeedsMoveTests) {
  TTRLine* mvar = Transformer(KyXFTypeMvar, 0.9, 1.1, nullptr);
  TXFormer& xf = *mvar->XFData();
  xf.SetRegMin(0.3F);
  // A range just 0.0004 wide counts as no range at all, so no flow asks for a move, however far
  // outside it lies.
  xf.SetRegMax(0.3004F);
  for (double flow : {-1.0, 0.0, 0.3, 5.0}) EXPECT_FALSE(xf.MvarNeedsMove(flow)) << flow;
  xf.SetRegMax(0.5F);
  EXPECT_FALSE(xf.MvarNeedsMove(0.4));
  // Sensitivity not valid: an out-of-range value always needs a move, even at a limit.
  mvar->SetTap(1.1);
  EXPECT_TRUE(xf.MvarNeedsMove(0.1));
  xf.SetControlFlag(2, true);
  xf.SetSensitivity(1.0);
  EXPECT_FALSE(xf.MvarNeedsMove(0.1));  // needs up, at the upper limit
  EXPECT_TRUE(xf.MvarNeedsMove(0.6));   // needs down
  // A negative sensitivity turns the direction round. A flow of 0.1 is too low and now needs a
  // lower tap, which is free from 1.1; a flow of 0.6 needs a higher one, which the limit blocks.
  xf.SetSensitivity(-1.0);
  EXPECT_TRUE(xf.MvarNeedsMove(0.1));
  EXPECT_FALSE(xf.MvarNeedsMove(0.6));

  TTRLine* ltc = Transformer(KyXFTypeLTC, 0.9, 1.1, Bus(2));
  Bus(2)->SetVoltPolar(0.9, 0.0);
  EXPECT_TRUE(ltc->XFData()->LTCNeedsMove());
  Bus(2)->SetVoltPolar(1.0, 0.0);
  EXPECT_FALSE(ltc->XFData()->LTCNeedsMove());
  Bus(2)->SetVoltPolar(0.9, 0.0);
  // The voltage is put back to 0.9, outside 0.95 to 1.05, so it is the slack type alone that stops
  // the move.
  Bus(2)->SetBusType(KyBusTypeSlack);
  EXPECT_FALSE(ltc->XFData()->LTCNeedsMove());

  TXFormer& ps = *Transformer(KyXFTypePhase, -30, 30, nullptr)->XFData();
  ps.SetRegMin(1.0F);
  ps.SetRegMax(1.0005F);
  EXPECT_FALSE(ps.PhaseNeedsMove(3.0F));
  ps.SetRegMax(2.0F);
  EXPECT_TRUE(ps.PhaseNeedsMove(3.0F));

  // Target type 1 aims at the nearer end of the range 1.0 to 2.0, so 3.0 goes to 2.0 and 0.0 to
  // 1.0. Type 0 aims at the middle, 1.5.
  ps.SetRegTargetType(1);
  EXPECT_FLOAT_EQ(ps.GetTargetValue(3.0F), 2.0F);
  EXPECT_FLOAT_EQ(ps.GetTargetValue(0.0F), 1.0F);
  ps.SetRegTargetType(0);
  EXPECT_FLOAT_EQ(ps.GetTargetValue(3.0F), 1.5F);
}

TEST_F(XFormerTest, CompensatedVoltageDerivativesMatchFiniteDifferences) {
  TTRLine* branch = Transformer(KyXFTypeLTC, 0.9, 1.1, Bus(2));
  TXFormer& xf = *branch->XFData();
  xf.SetUseLDC(true);
  xf.SetRLDC(0.02F);
  xf.SetXLDC(0.08F);
  ASSERT_TRUE(xf.LDCInForce());
  const double v = 1.02, p = 0.8, q = 0.3, h = 1e-6;
  const TXFCompensatedVoltage at = xf.GetCompensatedVoltageAt(v, p, q, false);
  const auto vc = [&xf](double a, double b, double c) { return xf.GetCompensatedVoltageAt(a, b, c, true).Vc; };
  // Each derivative is compared with a central difference of Vc, moving one of the three arguments
  // by h while the other two stay put.
  EXPECT_NEAR(at.dVcdV, (vc(v + h, p, q) - vc(v - h, p, q)) / (2 * h), 1e-6);
  EXPECT_NEAR(at.dVcdP, (vc(v, p + h, q) - vc(v, p - h, q)) / (2 * h), 1e-6);
  EXPECT_NEAR(at.dVcdQ, (vc(v, p, q + h) - vc(v, p, q - h)) / (2 * h), 1e-6);
  // Independent: |V - (R + jX) I*| with I = conj(S) / V on a real voltage.
  const double re = v - (0.02F * p + 0.08F * q) / v;
  const double im = (0.08F * p - 0.02F * q) / v;
  EXPECT_NEAR(at.Vc, std::hypot(re, im), 1e-9);
  // The current is found by dividing by V, so a voltage of 0 has its own answer: value and
  // derivative are 0 instead of infinite.
  const TXFCompensatedVoltage zero = xf.GetCompensatedVoltageAt(0, p, q, false);
  EXPECT_EQ(zero.Vc, 0);
  EXPECT_EQ(zero.dVcdV, 0);
  // Line drop compensation only applies when the regulated bus is a terminal.
  xf.SetRegBus(Bus(3));
  EXPECT_FALSE(xf.LDCInForce());
  EXPECT_EQ(xf.GetCompensatedVoltage(false).Vc, 0);
}

TEST_F(XFormerTest, MVABaseChangeRoundTrips) {
  TTRLine* branch = Transformer(KyXFTypeMvar, 0.9, 1.1, nullptr);
  TXFormer& xf = *branch->XFData();
  xf.SetRegMin(0.2F);
  xf.SetRegMax(0.4F);
  xf.SetMagnetizing(0.001F, -0.004F);
  xf.SetRLDC(0.01F);
  xf.SetXLDC(0.05F);
  // Doubling the base halves per unit powers and admittances and doubles impedances: 0.4 becomes
  // 0.2, -0.004 becomes -0.002, and the reactance 0.05 becomes 0.1. Changing back must restore the
  // values.
  xf.ChangeMVABase(100, 200);
  EXPECT_FLOAT_EQ(xf.GetRegMax(), 0.2F);
  EXPECT_FLOAT_EQ(xf.GetMagnetizingB(), -0.002F);
  EXPECT_FLOAT_EQ(xf.GetXLDC(), 0.1F);
  xf.ChangeMVABase(200, 100);
  EXPECT_FLOAT_EQ(xf.GetRegMin(), 0.2F);
  EXPECT_FLOAT_EQ(xf.GetRegMax(), 0.4F);
  EXPECT_FLOAT_EQ(xf.GetMagnetizingG(), 0.001F);
  EXPECT_FLOAT_EQ(xf.GetMagnetizingB(), -0.004F);
  EXPECT_FLOAT_EQ(xf.GetRLDC(), 0.01F);
  EXPECT_FLOAT_EQ(xf.GetXLDC(), 0.05F);

  // An LTC's voltage range is per unit of voltage, not of power.
  TXFormer& ltc = *Transformer(KyXFTypeLTC, 0.9, 1.1, Bus(2))->XFData();
  ltc.ChangeMVABase(100, 200);
  EXPECT_FLOAT_EQ(ltc.GetRegMin(), 0.95F);
}

TEST_F(XFormerTest, AssignCopiesControlDataButNotTheRegulatedBus) {
  TTRLine* source = Transformer(KyXFTypeLTC, 0.9, 1.1, Bus(2), 0.0125);
  TXFormer& s = *source->XFData();
  s.SetControlFlag(1, true);
  s.SetMagnetizing(0.001F, -0.003F);
  s.SetUseLDC(true);
  s.SetXLDC(0.07F);
  s.SetFixedTapFrom(1.05F);
  s.SetOPFFlag(4, true);
  s.SetLastMoveSteps(3);
  // The target starts as a fixed type with no branch and no regulated bus, so what it holds after
  // Assign comes from the source.
  TXFormer copy(KyXFTypeFixed, nullptr, nullptr, 0, 0, 0, 0, 0, 0, 0);
  copy.Assign(s);
  EXPECT_EQ(copy.GetRegBus(), nullptr);
  EXPECT_FLOAT_EQ(copy.GetTapStep(), 0.0125F);
  // The source has 0.2 / 0.0125 = 16 steps, and two thirds of that, 10.67, rounds to 11.
  EXPECT_EQ(copy.GetMaxTapMoveSteps(), 11);
  EXPECT_FLOAT_EQ(copy.GetRegMax(), 1.05F);
  EXPECT_EQ(copy.GetControlFlags(), s.GetControlFlags());
  EXPECT_FLOAT_EQ(copy.GetMagnetizingB(), -0.003F);
  EXPECT_TRUE(copy.GetUseLDC());
  EXPECT_FLOAT_EQ(copy.GetXLDC(), 0.07F);
  EXPECT_FLOAT_EQ(copy.GetFixedTapFrom(), 1.05F);
  // The OPF flags and the last move are working state of the source, not control data, so the copy
  // keeps its zeros.
  EXPECT_EQ(copy.GetOPFFlags(), 0);
  EXPECT_EQ(copy.GetLastMoveSteps(), 0);
}

TEST_F(XFormerTest, InitialSensitivityFollowsTheRegulatedSide) {
  TTRLine* branch = Transformer(KyXFTypeLTC, 0.9, 1.1, Bus(2));
  TXFormer& xf = *branch->XFData();
  ps_.CreateBusConnections();
  const double m = xf.GetInitialSensitivityMagnitude();  // radial terminals here
  EXPECT_DOUBLE_EQ(m, 1.0);
  // The arguments are the regulated bus number and the two terminal numbers. Regulating the first
  // terminal gives a positive sign and sets flag 1; the second gives a negative sign and clears
  // it. A bus that is neither, such as 7, counts as negative, while 0, no bus, counts as positive.
  xf.InitSensitivity(1, 1, 2);
  EXPECT_DOUBLE_EQ(xf.GetSensitivity(), m);
  EXPECT_TRUE(xf.GetControlFlag(1));
  EXPECT_TRUE(xf.GetControlFlag(5));
  xf.InitSensitivity(2, 1, 2);
  EXPECT_DOUBLE_EQ(xf.GetSensitivity(), -m);
  EXPECT_FALSE(xf.GetControlFlag(1));
  xf.InitSensitivity(7, 1, 2);
  EXPECT_DOUBLE_EQ(xf.GetSensitivity(), -m);
  xf.InitSensitivity(0, 1, 2);
  EXPECT_DOUBLE_EQ(xf.GetSensitivity(), m);
}

TEST_F(XFormerTest, MagnetizingChangeUpdatesABuiltYBusLikeARebuild) {
  TTRLine* branch = Transformer(KyXFTypeLTC, 0.9, 1.1, Bus(2));
  branch->SetR(0.01);
  branch->SetX(0.1);
  // An off-nominal tap keeps the two sides of the transformer unequal, so an update that ignored
  // the ratio could not match the rebuild.
  branch->SetTap(1.05);
  ps_.CreateBusConnections();
  auto yBus = TYBus::BuildFromCase(ps_);
  // This overload stores the values and corrects the existing matrix in place. The rebuild below
  // starts from the stored values, so the two agree when the correction was complete.
  branch->XFData()->SetMagnetizing(yBus.get(), true, 0.002F, -0.03F);
  const auto fresh = TYBus::BuildFromCase(ps_);
  for (int i = 1; i <= yBus->Size(); ++i) {
    EXPECT_NEAR(yBus->Diagonal(i)->G, fresh->Diagonal(i)->G, 1e-12) << i;
    EXPECT_NEAR(yBus->Diagonal(i)->B, fresh->Diagonal(i)->B, 1e-12) << i;
  }
  // The new admittance did reach the matrix.
  TYBusEntry before = *yBus->DiagonalOf(Bus(1));
  branch->XFData()->SetMagnetizing(yBus.get(), true, 0.0F, 0.0F);
  // Both terminals are summed, so the test holds whichever of them carries the admittance. Taking
  // away a B of 0.03 moves the sum far more than 1e-4.
  EXPECT_GT(std::fabs(yBus->DiagonalOf(Bus(1))->B - before.B) +
                std::fabs(yBus->DiagonalOf(Bus(2))->B - fresh->DiagonalOf(Bus(2))->B),
            1e-4);
  // Without the update flag the matrix is left alone.
  before = *yBus->DiagonalOf(Bus(1));
  branch->XFData()->SetMagnetizing(yBus.get(), false, 0.01F, 0.01F);
  EXPECT_EQ(yBus->DiagonalOf(Bus(1))->B, before.B);
  EXPECT_FLOAT_EQ(branch->XFData()->GetMagnetizingG(), 0.01F);
}

}  // namespace x_former_test
}  // namespace ky
