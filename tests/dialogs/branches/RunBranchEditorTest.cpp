// The run-mode branch dialog's editor on the 14-bus case: the flow texts of each view and
// the case events an apply hands to the main window, in order.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <functional>
#include <string>
#include <vector>

#include "analysis/fault/FaultSolver.h"
#include "case/basecase/BaseCase.h"
#include "dialogs/DialogTestSupport.h"
#include "dialogs/branches/RunBranchEditor.h"
#include "foundation/StringClass.h"
#include "network/branches/TRLine.h"
#include "network/branches/XFormer.h"
#include "network/buses/Bus.h"
#include "network/events/TimedEvent.h"
#include "options/EnvironmentOptions.h"
#include "options/SimulationClock.h"
#include "options/SolutionOptions.h"
#include "plots/events/CaseEventShell.h"
#include "plots/events/CaseEvents.h"
#include "support/TestCaptions.h"

namespace ky {
namespace run_branch_editor_test {

// Drives the run-mode branch editor without a window: a test loads a branch into text entries,
// edits them and applies them through a sender callback that receives each case event. Some
// senders only note the event, which shows what is sent and in what order; others pass it to the
// case event executor, which shows what the branch holds afterwards. The texts kept from the load
// go back into the apply, so that typed values can be told from untouched ones. Simulation clock
// and amps display are settings outside the fixture, so the tests that change them save the old
// value and put it back.
struct TSent {
  int Kind, Action;
  float Value1, Value2;
  bool operator==(const TSent&) const = default;
};

// Lets GoogleTest print the fields when two event lists differ.
std::ostream& operator<<(std::ostream& out, const TSent& s) {
  return out << "{" << s.Kind << ", " << s.Action << ", " << s.Value1 << ", " << s.Value2 << "}";
}

class RunBranchTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(test::ReadIeee14(ps_)); }
  // The circuit in a branch key carries a leading blank, " 1", unlike the plain "1" accepted by
  // the lookups by name and number.
  TTRLine* Branch(int from, int to) { return FindBranchOfKey(ps_, {from, to, " 1"}); }
  // Loads the branch, lets Edit change the entries and applies them; the events are
  // recorded, not executed, and each answers Succeed.
  std::vector<TSent> Apply(TTRLine* branch, const std::function<void(TRunBranchEntries&)>& edit,
                           bool succeed = true) {
    // Entries and loaded texts must come from the same load, because the apply compares one with
    // the other.
    TLoadedTexts loaded;
    TRunBranchEntries e = LoadRunBranchEntries(ps_, *branch, loaded);
    edit(e);
    std::vector<TSent> sent;
    const TCaseEventSender send = [&sent, succeed](TPowerSystem&, TEvent& event) {
      // The event is noted before the answer is given, so a refused event still counts in the
      // returned list.
      sent.push_back({event.Kind, event.Action, event.Value1, event.Value2});
      return succeed;
    };
    // The outcome stays in result_ for the test to inspect and is replaced by the next call,
    // whereas messages in port_ add up until a test clears them.
    result_ = ApplyRunBranchEntries(ps_, KeyOfBranch(*branch), e, loaded, send, port_);
    return sent;
  }
  test::TProgramCaptions captions_;
  TOPFSystem ps_{"Run"};
  test::TScriptedPort port_;
  TRunApplyResult result_;
};

TEST_F(RunBranchTest, TheFlowTextsNameTheFarBusWithTheDirection) {
  // Some branch of the solved case carries MW into its from bus.
  TTRLine* negative = nullptr;
  // The margin of -0.001 per unit, 0.1 MW on a base of 100, passes over flows that are zero but
  // for rounding.
  for (TTRLine* b = ps_.FirstBranch(); b && !negative; b = b->NextBranch())
    if (b->GetMWAtBusOf(0, b->GetFromBus()) < -0.001) negative = b;
  ASSERT_NE(negative, nullptr);
  TLoadedTexts loaded;
  TRunBranchEntries e = LoadRunBranchEntries(ps_, *negative, loaded);
  // MW entering the from bus is negative there and reads as coming "from" the far bus; at the
  // other end the same flow leaves, so that text says "to".
  EXPECT_NE(e.FromEnd.MW.find(" MW from " + negative->GetToBus()->GetName()), std::string::npos) << e.FromEnd.MW;
  EXPECT_NE(e.ToEnd.MW.find(" MW to " + negative->GetFromBus()->GetName()), std::string::npos) << e.ToEnd.MW;
  EXPECT_NE(e.FromEnd.MVA.find(" Amps)"), std::string::npos);
  TTRLine* open = Branch(1, 2);
  open->SetStatus(0);
  e = LoadRunBranchEntries(ps_, *open, loaded);
  // A zero flow has no direction, and the text then falls to "to".
  EXPECT_NE(e.FromEnd.MW.find("0.0 MW to "), std::string::npos) << e.FromEnd.MW;
  EXPECT_EQ(e.Edit.Status, 0);
}

TEST_F(RunBranchTest, TheDifferenceViewShowsPresentMinusBaseAndWritesNothing) {
  TTRLine* b = Branch(1, 2);
  const double before = b->GetMWAtBusOf(0, b->GetFromBus());
  SetPresentAsBaseCase(ps_);
  // The rectangular voltage 1.0 - j0.2 turns the to bus to about -11.3 degrees, enough to make the
  // present flow differ clearly from the base just stored.
  b->GetToBus()->SetVoltRect(1.0, -0.2);  // moves the present flow
  const double after = b->GetMWAtBusOf(0, b->GetFromBus());
  ps_.SetModelMode(KyModelModeDifference, false);
  TLoadedTexts loaded;
  const TRunBranchEntries e = LoadRunBranchEntries(ps_, *b, loaded);
  EXPECT_TRUE(e.ReadOnly);
  // std::stod reads the leading number and stops at the unit. The text states direction in words,
  // so only the size of the difference is compared; 0.06 allows for rounding to one decimal.
  const double shown = std::stod(e.FromEnd.MW);
  EXPECT_NEAR(shown, std::fabs(after - before) * 100, 0.06) << e.FromEnd.MW;
  for (int view : {KyModelModeDifference, KyModelModeBaseCase}) {
    ps_.SetModelMode(view, false);
    const std::string aux = test::BranchAux(ps_);
    // Both a status and a resistance are edited, so there is something to apply and the empty
    // event list comes from the view, not from unchanged entries.
    EXPECT_TRUE(Apply(b, [](TRunBranchEntries& r) { r.Edit.Status = 0; r.Edit.R = "0.5"; }).empty());
    EXPECT_FALSE(result_.Applied);
    EXPECT_EQ(test::BranchAux(ps_), aux);
  }
  ps_.SetModelMode(KyModelModePresent, false);
  ClearBaseCase(&ps_, false);
}

TEST_F(RunBranchTest, StatusOnlyGivesOneSwitchEventAndThePresentParameters) {
  TTRLine* b = Branch(2, 3);
  // Events hold their values as float and TSent compares exactly, so the expected values are
  // narrowed the same way.
  const float r = static_cast<float>(b->GetR()), x = static_cast<float>(b->GetX());
  const float c = static_cast<float>(b->GetB());
  const std::vector<TSent> sent = Apply(b, [](TRunBranchEntries& e) { e.Edit.Status = 0; });
  // The switch event leads. The four parameter events follow even though none of those values was
  // typed, carrying what the branch holds now; for this line that means ratio 1 and phase 0.
  const std::vector<TSent> expected = {
      {KyRunEventBranch, KyRunActionOpen, 0, 0}, {KyRunEventBranch, KyRunActionImpedance, r, x},
      {KyRunEventBranch, KyRunActionSusceptance, c, 0}, {KyRunEventBranch, KyRunActionRatio, 1, 0},
      {KyRunEventBranch, KyRunActionPhase, 0, 0}};
  EXPECT_EQ(sent, expected);
  EXPECT_TRUE(port_.messages.empty());
}

TEST_F(RunBranchTest, SmallTapsApplyOneAndAnUnchangedRoundedPhaseReappliesThePresentPhase) {
  TTRLine* xf = Branch(4, 7);
  ASSERT_TRUE(xf && xf->IsTransformer());
  xf->SetPhase(1.23456);
  // The limit is inclusive: 0.05 still becomes a ratio of 1, while 0.051 is taken as typed.
  struct TCase {
    const char* typed;
    float tap;
  } cases[] = {{"0", 1.0F}, {"0.05", 1.0F}, {"0.051", 0.051F}, {"1.0125", 1.0125F}};
  for (const TCase& t : cases) {
    // The events are only recorded, so the transformer keeps its phase of 1.23456 and every case
    // starts from the same branch.
    const std::vector<TSent> sent = Apply(xf, [&t](TRunBranchEntries& e) { e.Edit.Tap = t.typed; });
    // With the status untouched there is no switch event to count on, only the four for impedance,
    // susceptance, ratio and phase.
    ASSERT_GE(sent.size(), 4U);
    const auto ratio = std::find_if(sent.begin(), sent.end(), [](const TSent& s) { return s.Action == KyRunActionRatio; });
    const auto phase = std::find_if(sent.begin(), sent.end(), [](const TSent& s) { return s.Action == KyRunActionPhase; });
    ASSERT_NE(ratio, sent.end());
    ASSERT_NE(phase, sent.end());
    EXPECT_FLOAT_EQ(ratio->Value1, t.tap) << t.typed;
    EXPECT_FLOAT_EQ(phase->Value1, 1.23456F) << "shown as 1.23, applied unrounded";
  }
}

// The events go through the executor the main window installs: the branch ends with what
// was typed, and what was not typed stays.
TEST_F(RunBranchTest, TheCaseEventExecutorLeavesTheTypedValuesInTheBranch) {
  TTRLine* xf = Branch(4, 7);
  ASSERT_TRUE(xf && xf->IsTransformer());
  // Susceptance and phase get values that are easy to recognise and are not edited below. Their
  // events still go out, so the last checks prove that the executor writes the same values back.
  xf->SetB(0.03);
  xf->SetPhase(2.5);
  ICaseEventShell shell;
  const TCaseEventSender execute = [&shell](TPowerSystem& ps, TEvent& event) {
    // The executor reports through this flag as well as its return value; only the return value
    // decides whether the apply goes on.
    bool finished = false;
    return ExecuteCaseEvent(event, ps, shell, finished);
  };
  TLoadedTexts loaded;
  TRunBranchEntries e = LoadRunBranchEntries(ps_, *xf, loaded);
  e.Edit.Status = 0;
  e.Edit.R = "0.011";
  e.Edit.X = "0.25";
  e.Edit.Tap = "0.985";
  result_ = ApplyRunBranchEntries(ps_, KeyOfBranch(*xf), e, loaded, execute, port_);
  EXPECT_FALSE(result_.Failed) << (port_.messages.empty() ? "" : port_.messages[0]);
  // The branch is looked up again by its key, so the checks do not rest on the pointer taken
  // before the events ran.
  xf = Branch(4, 7);
  EXPECT_TRUE(xf->IsOpen());
  EXPECT_NEAR(xf->GetR(), 0.011, 1e-6);
  EXPECT_NEAR(xf->GetX(), 0.25, 1e-6);
  EXPECT_NEAR(xf->GetB(), 0.03, 1e-6);
  EXPECT_NEAR(xf->GetTap(), 0.985, 1e-6);
  EXPECT_NEAR(xf->GetPhase(), 2.5, 1e-6);
}

// The panel of fault currents: hidden without results; per unit (4 decimals) or amps at each
// terminal's own nominal kV (2 decimals); an open branch carries none.
TEST_F(RunBranchTest, TheFaultCurrentsShowOnlyWithResultsAtEachTerminalsVoltage) {
  TTRLine* xf = Branch(5, 6);
  ASSERT_TRUE(xf && xf->IsTransformer());
  // Different nominal voltages at the two ends are a precondition: with equal ones, scaling by the
  // wrong terminal's kV would go unnoticed.
  ASSERT_NE(xf->GetFromBus()->GetNomVolt(), xf->GetToBus()->GetNomVolt());
  EXPECT_FALSE(RunFaultCurrentTexts(ps_, *xf).Shown);
  TPowerSystemSC& solver = GetOrCreateFaultSolver(ps_);
  ASSERT_TRUE(solver.CalculateFault(ps_.GetBusByNumber(6), 0, KyFaultSLG, 0, 0));
  const bool amps = TPowerSystemSC::ShowCurrentsInAmps();
  for (bool inAmps : {false, true}) {
    TPowerSystemSC::SetShowCurrentsInAmps(inAmps);
    const TRunFaultCurrents t = RunFaultCurrentTexts(ps_, *xf);
    ASSERT_TRUE(t.Shown);
    for (int end = 0; end < 2; ++end)
      for (int phase = 0; phase < 3; ++phase) {
        std::complex<double> i;
        // The solver numbers the phase currents 1 to 3 at the from end and 4 to 6 at the to end;
        // end 1 with phase 1 asks for 1 * 3 + 1 + 1 = 5.
        ASSERT_TRUE(solver.BranchFaultCurrent(*xf, true, end * 3 + phase + 1, i));
        const double kv = (end == 0 ? xf->GetFromBus() : xf->GetToBus())->GetNomVolt();
        // One per unit in amps is the base power over root three times the terminal's kV. A base
        // of 100 MVA at 13.8 kV would give 100000 / 23.9, about 4184 A.
        const double scale = inAmps ? 1000.0 * GetSBase() / (kv * std::sqrt(3.0)) : 1.0;
        const auto p = static_cast<std::size_t>(phase);
        const std::string& magnitude = (end == 0 ? t.FromMagnitude : t.ToMagnitude)[p];
        // Each tolerance lies just above half a unit of the last digit shown: 0.005 for two
        // decimals, 0.00005 for four.
        EXPECT_NEAR(std::stod(magnitude), std::abs(i) * scale, inAmps ? 0.006 : 0.00006) << end << phase;
        // Counts the digits after the point: "0.1234" has length 6 with the point at index 1, so 6
        // - 1 - 1 = 4.
        EXPECT_EQ(magnitude.size() - magnitude.find('.') - 1, inAmps ? 2U : 4U) << magnitude;
        // Below 0.001 per unit the angle is expected as 0, since the direction of a nearly
        // vanished current means nothing.
        const double angle = std::abs(i) < 0.001 ? 0.0 : std::arg(i) * 180.0 / std::acos(-1.0);
        EXPECT_NEAR(std::stod((end == 0 ? t.FromAngle : t.ToAngle)[p]), angle, 0.006) << end << phase;
      }
  }
  TPowerSystemSC::SetShowCurrentsInAmps(amps);
  xf->SetStatus(0);
  // The fault results still exist here, so the texts must remain readable numbers; std::stod
  // throws on an empty one.
  for (const std::string& magnitude : RunFaultCurrentTexts(ps_, *xf).FromMagnitude)
    EXPECT_DOUBLE_EQ(std::stod(magnitude), 0.0);
  solver.ClearFault();
}

// The control options confirmed in Run mode reach the transformer through the executor: a
// reactive range typed in Mvar and a phase shifter's range in MW arrive per unit, a phase
// shifter's phase goes out as a branch event first; a typed tap waits for the dialog's OK.
TEST_F(RunBranchTest, TheControlOptionsReachTheTransformerThroughTheExecutor) {
  TTRLine* xf = Branch(4, 7);
  ASSERT_TRUE(xf && xf->XFData());
  ICaseEventShell shell;
  std::vector<int> actions;
  const TCaseEventSender execute = [&](TPowerSystem& ps, TEvent& event) {
    // Unlike the recording sender of the fixture, this one also executes, so both the order of
    // events and their effect can be checked.
    actions.push_back(event.Action);
    bool finished = false;
    return ExecuteCaseEvent(event, ps, shell, finished);
  };
  // Each case gives the texts typed, the regulation limits expected in the transformer and the
  // exact event order. With a base of 100, "-20.0" Mvar becomes -0.2 and "40.0" MW becomes 0.4,
  // while the first case's limits are already per unit. No case expects a ratio event.
  struct TCase {
    std::int16_t type;
    int item;
    const char *ratio, *tapMin, *tapMax, *step, *regLow, *regHigh;
    double lowPU, highPU;
    std::vector<int> actions;
  } cases[] = {
      {KyXFTypeLTC, 1, "1.02", "0.91", "1.09", "0.0125", "0.97", "1.03", 0.97, 1.03,
       {KyRunActionRatioLimits, KyRunActionVoltLimits, KyRunActionRatioStep}},
      {KyXFTypeMvar, 2, "1.00", "0.92", "1.08", "0.01", "-20.0", "30.0", -0.2, 0.3,
       {KyRunActionRatioLimits, KyRunActionVoltLimits, KyRunActionRatioStep}},
      {KyXFTypePhase, 3, "5.0", "-20", "20", "1.5", "-50.0", "40.0", -0.5, 0.4,
       {KyRunActionPhase, KyRunActionPhaseLimits, KyRunActionMWLimits, KyRunActionPhaseStep}},
  };
  // The tap changer regulates its to bus.
  xf->XFData()->SetRegBus(xf->GetToBus());
  for (const TCase& c : cases) {
    xf->SetXFType(c.type);
    if (c.type == KyXFTypePhase) {  // a phase shifter's own limits (the phase goes out before the new ones)
      // The same transformer serves all cases, so the limits 0.92 to 1.08 of the case before are
      // still in it. The phase of 5.0 is sent ahead of the new limits and would lie outside those.
      xf->XFData()->SetTapMin(-30);
      xf->XFData()->SetTapMax(30);
    }
    TControlOptionTexts t = RunControlOptionTexts(ps_, *xf, "1.00000", "0.00");
    ASSERT_EQ(t.Item, c.item);
    // The sensitivity of the solved case is shown and kept by the transformer.
    ASSERT_FALSE(TrimBlank(t.Sensitivity).empty()) << c.item;
    // Only the first item shows its sensitivity unscaled; for the others the text is divided by
    // the display base to return to the stored unit, and the tolerance below shrinks with it.
    const double shown = std::stod(t.Sensitivity) / (c.item == 1 ? 1.0 : GetDisplaySBase());
    // Without this check a sensitivity that was never calculated would pass, as 0 equals 0.
    EXPECT_NE(shown, 0.0) << c.item;
    EXPECT_NEAR(shown, xf->XFData()->GetSensitivity(), c.item == 1 ? 1e-4 : 0.01 / GetDisplaySBase()) << c.item;
    t.TapRatio = c.ratio;
    t.TapMin = c.tapMin;
    t.TapMax = c.tapMax;
    t.StepSize = c.step;
    t.RegLow = c.regLow;
    t.RegHigh = c.regHigh;
    actions.clear();
    // Taken before the apply, to show further down that a typed ratio leaves the transformer's tap
    // alone.
    const double tap = xf->GetTap();
    const TRunControlResult r = ApplyRunControlOptions(ps_, KeyOfBranch(*xf), t, true, execute, port_);
    EXPECT_FALSE(r.Failed) << c.item;
    EXPECT_EQ(actions, c.actions) << c.item;
    const TXFormer& data = *xf->XFData();
    EXPECT_NEAR(data.GetTapMin(), std::stod(c.tapMin), 1e-6) << c.item;
    EXPECT_NEAR(data.GetTapMax(), std::stod(c.tapMax), 1e-6) << c.item;
    EXPECT_NEAR(data.GetTapStep(), std::stod(c.step), 1e-6) << c.item;
    EXPECT_NEAR(data.GetRegMin(), c.lowPU, 1e-6) << c.item;
    EXPECT_NEAR(data.GetRegMax(), c.highPU, 1e-6) << c.item;
    // The phase has already been applied and comes back as text with two decimals. A ratio is only
    // handed back as typed, for the caller to apply later.
    if (c.item == 3) {
      EXPECT_NEAR(xf->GetPhase(), 5.0, 1e-6);
      EXPECT_EQ(TrimBlank(r.PhaseText), "5.00");
      EXPECT_TRUE(r.TapText.empty());
    } else {
      EXPECT_EQ(r.TapText, c.ratio) << "for the tap edit, applied by OK";
      EXPECT_DOUBLE_EQ(xf->GetTap(), tap);
    }
  }
  // Outside the present-case view nothing is applied.
  SetPresentAsBaseCase(ps_);
  ps_.SetModelMode(KyModelModeBaseCase, false);
  actions.clear();
  TControlOptionTexts t = RunControlOptionTexts(ps_, *xf, "1.00000", "0.00");
  EXPECT_FALSE(ApplyRunControlOptions(ps_, KeyOfBranch(*xf), t, true, execute, port_).Applied);
  EXPECT_TRUE(actions.empty());
  ps_.SetModelMode(KyModelModePresent, false);
  ClearBaseCase(&ps_, false);
}

// The OPF values: the limit and the largest flow in the display unit, a marginal cost of 0
// shown empty, the constraint states and each terminal's MW marginal cost under its caption.
TEST_F(RunBranchTest, TheOPFValuesShowTheLimitFlowCostsAndConstraintStates) {
  TTRLine* b = Branch(1, 2);
  TBus* from = b->GetFromBus();
  TLoadedTexts loaded;
  TRunBranchEntries e = LoadRunBranchEntries(ps_, *b, loaded);
  const double sBase = GetDisplaySBase();
  EXPECT_NEAR(std::stod(e.LimitMVA), b->GetRatingMVAForMode(0, b->GetLimitRatingIndex()) * sBase, 0.006);
  // The MVA differs between the two terminals, so the larger one is what the text must show.
  const double largest = std::max(b->GetMVAAtBusOf(0, from), b->GetMVAAtBusOf(0, b->GetToBus()));
  EXPECT_NEAR(std::stod(e.MaxMVA), largest * sBase, 0.006);
  // No cost has been set yet, so the text must be empty rather than a formatted zero.
  EXPECT_TRUE(e.LimitMarginalCost.empty());
  EXPECT_EQ(e.ConstraintStatus, (std::array<bool, 4>{}));
  b->SetMVAMarginalCost(12.5);
  // This flag must light the last of the four states and leave the other three off.
  b->SetOPFFlag(KyBranchOPFBindingCtg, true);
  from->SetMarginalCosts(31.25, 0, 0);
  e = LoadRunBranchEntries(ps_, *b, loaded);
  EXPECT_EQ(TrimBlank(e.LimitMarginalCost), "12.50");
  EXPECT_EQ(e.ConstraintStatus, (std::array<bool, 4>{false, false, false, true}));
  // The caption ends in a blank, which is part of the comparison.
  EXPECT_EQ(e.BusCaption[0], "Bus " + std::to_string(from->GetBusNum()) + " ");
  EXPECT_EQ(TrimBlank(e.BusMarginalCost[0]), "31.25");
}

// A phase shifter's OPF group: its range in the display unit, written only when typed (an
// unedited rounded text keeps the stored digits), and the enforcement flag; other branches
// have no group.
TEST_F(RunBranchTest, APhaseShiftersOPFRangeIsWrittenOnlyWhenTyped) {
  TTRLine* xf = Branch(4, 7);
  TLoadedTexts loaded;
  EXPECT_FALSE(LoadRunBranchEntries(ps_, *xf, loaded).OPFPhaseShifter);
  xf->SetXFType(KyXFTypePhase);
  // On a base of 100 this is -12.3456, shown as -12.3. Writing the shown text back would store
  // -0.123 and lose the remaining digits.
  xf->XFData()->SetRegMin(-0.123456F);
  xf->XFData()->SetRegMax(0.5F);
  // This sender executes nothing, so the range and flag found in the transformer afterwards were
  // written by the apply itself, not by an event.
  const auto record = [](TPowerSystem&, TEvent&) { return true; };
  TRunBranchEntries e = LoadRunBranchEntries(ps_, *xf, loaded);
  ASSERT_TRUE(e.OPFPhaseShifter);
  EXPECT_EQ(TrimBlank(e.RegMin), "-12.3");
  e.OPFEnforceRegLimits = true;
  e.RegMax = "80";
  ApplyRunBranchEntries(ps_, KeyOfBranch(*xf), e, loaded, record, port_);
  EXPECT_FLOAT_EQ(xf->XFData()->GetRegMin(), -0.123456F) << "the rounded text was not typed";
  EXPECT_NEAR(xf->XFData()->GetRegMax(), 80.0 / GetDisplaySBase(), 1e-6);
  EXPECT_TRUE(xf->XFData()->GetOPFFlag(1));
}

TEST_F(RunBranchTest, TheEventsCarryTheSimulationClock) {
  const double clock = GetSimulationClock();
  // 7200.5 is exact in binary, so passing it between floating-point types cannot change it.
  SetSimulationClock(7200.5);
  std::vector<long double> times;
  TLoadedTexts loaded;
  TTRLine* b = Branch(2, 3);
  const TRunBranchEntries e = LoadRunBranchEntries(ps_, *b, loaded);
  // Nothing was edited, yet events are expected, because the parameter events go out with
  // unchanged values too.
  ApplyRunBranchEntries(ps_, KeyOfBranch(*b), e, loaded, [&times](TPowerSystem&, TEvent& event) {
    times.push_back(event.Time);
    return true;
  }, port_);
  // The clock is put back before the first assertion, so a failed check cannot leave it changed
  // for later tests.
  SetSimulationClock(clock);
  ASSERT_FALSE(times.empty());
  for (long double t : times) EXPECT_DOUBLE_EQ(static_cast<double>(t), 7200.5);
}

// Fault values edited back to the estimate leave the branch without data of its own, while
// the results of a calculation keep the working records they were made from.
TEST_F(RunBranchTest, FaultValuesEditedBackToTheEstimateDropTheBranchsData) {
  TTRLine* line = Branch(1, 2);
  const auto record = [](TPowerSystem&, TEvent&) { return true; };
  TTRLineSequenceData d = line->EstimatedSequenceData();
  // Values away from the estimate give the line data of its own, which the load must then show
  // instead of defaults.
  d.R0 = 0.1;
  d.X0 = 0.9;
  line->SetSequenceData(d);
  TPowerSystemSC& solver = GetOrCreateFaultSolver(ps_);
  // The working records are made while X0 is still 0.9. That is the value they must keep after the
  // line's own data is gone.
  solver.CreateDefaultRecords();
  TLoadedTexts loaded;
  TRunBranchEntries e = LoadRunBranchEntries(ps_, *line, loaded);
  ASSERT_FALSE(e.Edit.FaultDefaultsShown);
  EXPECT_EQ(e.Edit.Fault[kX0], EntryText(9, 6, 0.9));
  // Puts the estimate's texts in every fault entry, as if the user had typed the defaults back.
  e.Edit.Fault = DefaultFaultTexts(line);
  ApplyRunBranchEntries(ps_, KeyOfBranch(*line), e, loaded, record, port_);
  // A null pointer means that the line holds no data of its own and uses the estimate again.
  EXPECT_EQ(line->GetSequenceData(), nullptr);
  ASSERT_NE(solver.FindLineSC(line), nullptr);
  EXPECT_FLOAT_EQ(solver.FindLineSC(line)->X0, 0.9F);
  solver.RemoveDefaultRecords();
}

TEST_F(RunBranchTest, AFailingEventStopsTheApplyWithAMessage) {
  TTRLine* b = Branch(2, 3);
  const std::vector<TSent> sent = Apply(b, [](TRunBranchEntries& e) { e.Edit.Status = 0; }, false);
  // The refused switch event is the only one sent; the four parameter events that would follow it
  // are held back.
  EXPECT_EQ(sent.size(), 1U);
  EXPECT_TRUE(result_.Failed);
  ASSERT_EQ(port_.messages.size(), 1U);
  EXPECT_NE(port_.messages[0].find("could not be applied"), std::string::npos);
}

TEST_F(RunBranchTest, LoadingChangesNothingEvenForABranchWithStrayTransformerData) {
  TTRLine* b = Branch(1, 5);
  b->SetTap(1.05);  // a line that holds a tap but is treated as a line by the dialog
  b->SetXFData(nullptr);
  // The branch data written out as text serves as a snapshot, so any stored value that the load
  // altered would show in the comparison.
  const std::string aux = test::BranchAux(ps_);
  for (int view : {KyModelModePresent, KyModelModeBaseCase}) {
    ps_.SetModelMode(view, false);
    TLoadedTexts loaded;
    // The returned entries are ignored on purpose: only side effects on the case matter here.
    LoadRunBranchEntries(ps_, *b, loaded);
    EXPECT_EQ(test::BranchAux(ps_), aux) << view;
  }
  ps_.SetModelMode(KyModelModePresent, false);
}

TEST_F(RunBranchTest, FindByNamesReportsEachUnknownBus) {
  EXPECT_EQ(FindBranchByNames(ps_, "nowhere", "neither", "1", "LinROpt", port_), nullptr);
  // One message for each unknown name: the search does not stop at the first.
  EXPECT_EQ(port_.messages.size(), 2U);
  port_.messages.clear();
  TTRLine* b = Branch(1, 2);
  const std::string from = b->GetFromBus()->GetName(), to = b->GetToBus()->GetName();
  EXPECT_EQ(FindBranchByNames(ps_, from, to, "1", "LinROpt", port_), b);
  // Both buses exist and only the circuit is wrong, which gives a single message.
  EXPECT_EQ(FindBranchByNames(ps_, from, to, "9", "LinROpt", port_), nullptr);
  EXPECT_EQ(port_.messages.size(), 1U);
  // The numbers are given as to bus, then from bus, and the same branch is found, so the order of
  // the ends does not matter.
  EXPECT_EQ(FindBranchByNumbers(ps_, "2", "1", "1", "LinROpt", port_), b);
  // A text that is no number finds nothing and adds no message; the count of 1 below is still the
  // one from circuit "9".
  EXPECT_EQ(FindBranchByNumbers(ps_, "x", "1", "1", "LinROpt", port_), nullptr);
  EXPECT_EQ(port_.messages.size(), 1U);
}

}  // namespace run_branch_editor_test
}  // namespace ky
