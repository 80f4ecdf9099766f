// The main window's solve step and animation clock without widgets: a clock and a solution
// of the test's own, the areas' cost and inadvertent accounts, the end of the simulation,
// the blackout rule and the snapshots behind the two restore commands.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/shell/CaseMessages.h"
#include "app/shell/SolveStep.h"
#include "case/OPFSystem.h"
#include "case/SystemState.h"
#include "network/CaseBuilder.h"
#include "network/buses/Bus.h"
#include "network/groups/Area.h"
#include "options/EnvironmentOptions.h"
#include "options/SimulationOptions.h"
#include "options/SolutionOptions.h"
#include "foundation/CaptionLookup.h"
#include "foundation/StringClass.h"
#include "ui/LogSink.h"
#include "support/TestCaptions.h"
#include "support/TestLogSinks.h"
#include "support/TestMessageSinks.h"

namespace ky {
namespace solve_step_test {

using Sim = TTesSimulationOptions;
using Sol = TTesSolutionOptions;

// The simulation and solution options the driver reads, put back after each test.
class SolveStepTest : public ::testing::Test {
 protected:
  // Sets a simulation from 0 to 90 s at 60 times real speed with a fixed step. A step is then 60 s
  // long and the second one crosses the end time. The options are static, so each test starts by
  // setting them afresh.
  SolveStepTest() : ps_("Animated") {
    std::string m;
    Sim::setStartTime(0, m);
    Sim::setEndTime(90, m);
    Sim::setTimeSpeedUp(60, m);
    Sim::setUseFixedTimeStep(true);
    Sim::setNeverEnds(false);
    Sol::setRestoreState(false);
    Sol::setRestoreSolution(false);
    Sol::setDoOneIteration(false);
    TTesEnvironmentOptions::setShowBlackouts(true);
    previousSink_ = SetKyMessageSink(&sink_);
    // Two buses and one line are just enough: with bus 2 out of service a single energised bus is
    // left, which the blackout test needs.
    test::AddTestBus(ps_, 1, test::TTestBus().OfType(KyBusTypeSlack));
    test::AddTestBus(ps_, 2);
    test::AddTestLine(ps_, ps_.GetBusByNumber(1), ps_.GetBusByNumber(2), 0.1);
    // Time stands still except where the Solve hook moves it, so wall clock steps come out the
    // same on each run. The hooks capture the fixture, which outlives the drivers made inside the
    // tests.
    hooks_.WallSeconds = [this] { return wall_; };
    // The solution takes a quarter of a second and answers the code the test chose.
    hooks_.Solve = [this](TPowerSystem&, int method, bool&, int) {
      methods_.push_back(method);
      wall_ += 0.25;
      return result_;
    };
    // 3600 per hour is 1 per second, so an accumulated cost reads directly as the number of
    // seconds counted.
    hooks_.HourlyCost = [](TArea&) { return 3600.0; };
    hooks_.RestoreCommands = [this](bool state, bool solution) { restore_ = {state, solution}; };
  }
  ~SolveStepTest() override {
    // The body of the destructor runs before the members are destroyed, so the global sink pointer
    // is moved off sink_ while sink_ still exists.
    SetKyMessageSink(previousSink_);
    std::string m;
    Sim::setEndTime(86399, m);
    Sim::setNeverEnds(true);
    TTesEnvironmentOptions::setShowBlackouts(false);
  }
  test::TProgramCaptions captions_;
  test::TQueuedAnswerSink sink_;
  IKyMessageSink* previousSink_ = nullptr;
  TOPFSystem ps_;
  TKySolveStepHooks hooks_;
  double wall_ = 1000;
  int result_ = 0;
  std::vector<int> methods_;
  // Starts as true for both, so a test that expects the commands to be disabled sees a real call
  // of the hook.
  std::pair<bool, bool> restore_{true, true};
};

// Follows one area through three ticks: the clock goes to 60 and 120 s, and the third tick closes
// the accounts and stops the simulation.
TEST_F(SolveStepTest, TheClockMovesByTheStepAndTheEndCountsOnlyItsShareBeforeEndTime) {
  ps_.GetArea(1)->SetMWTransactionSchedule(0.5);  // 50 MW scheduled out, none flowing
  TKySolveStepDriver driver(hooks_);
  driver.SetCase(&ps_);
  driver.Start();
  ASSERT_TRUE(driver.Tick());
  EXPECT_EQ(driver.SimulationTime(), 60.0L);  // exactly TimeSpeedUp with a fixed step
  ASSERT_TRUE(driver.Tick());
  EXPECT_EQ(driver.SimulationTime(), 120.0L);
  // A reference into the driver's account, taken once; the checks after the third tick read the
  // updated values through it.
  const TKySolveStepDriver::TAreaAccount& account = driver.Account(ps_.GetArea(1));
  EXPECT_DOUBLE_EQ(account.AccumulatedCost, 60.0);  // one step of a minute at 3600 per hour
  // The clock already stands at 120 s, past the end at 90 s, but the end is only acted on at the
  // next tick.
  EXPECT_TRUE(sink_.boxes.empty());
  // Past EndTime: one more step counts the half before 90 s; then 2 x 60 s short by 50 MW
  // (1.667 MWh) is charged at 200 per MWh.
  ASSERT_TRUE(driver.Tick());
  EXPECT_FALSE(driver.Running());
  EXPECT_EQ(driver.SimulationStatus(), 5);
  // 50 MW short for 120 s is 6000 MW seconds, or 6000 / 3600 = 1.667 MWh. It is negative because
  // the area delivered less than its schedule.
  EXPECT_NEAR(account.InadvertentMWh, -100.0 / 60.0, 1e-9);
  // The 60 from before plus 30 for the part from 60 to 90 s gives 90. The inadvertent charge adds
  // 200 x 1.667 = 333.33, together 423.33.
  EXPECT_NEAR(account.AccumulatedCost, 90.0 + 200.0 * 100.0 / 60.0, 1e-9);
  // A single area makes up the case here, so the two totals agree.
  EXPECT_NEAR(driver.CaseTotalCost(), account.AccumulatedCost, 1e-9);
  ASSERT_EQ(sink_.boxes.size(), 1U);
  EXPECT_EQ(sink_.boxes[0].Text, u"The end time of the simulation has been reached.");
  // Once the simulation has ended, a further tick does no step and says so by its false result.
  EXPECT_FALSE(driver.Tick());
}

// With NeverEnds the clock is held at the end time while the animation goes on. Eleven steps of 15
// s would come to 165 s, yet the clock stands at 90 s, still running and without an end message.
TEST_F(SolveStepTest, NeverEndsHoldsEndTimeAndAWallClockStepFollowsTheSolutionTime) {
  Sim::setNeverEnds(true);
  Sim::setUseFixedTimeStep(false);
  TKySolveStepDriver driver(hooks_);
  driver.SetCase(&ps_);
  driver.Start();
  driver.Tick();
  EXPECT_DOUBLE_EQ(static_cast<double>(driver.TimeStep()), 15.0);  // 60 x 0.25 s
  for (int i = 0; i < 10; ++i) driver.Tick();
  EXPECT_EQ(driver.SimulationTime(), 90.0L);
  EXPECT_TRUE(driver.Running());
  EXPECT_TRUE(sink_.boxes.empty());
}

// The animation's steps write the same lines every step: while it runs they are counted, and
// its stop writes one line per kind with the count; a single solution writes its own lines.
TEST_F(SolveStepTest, AnAnimationWritesOneCountedLinePerKindOfItsStepsLines) {
  // Fifty steps of 60 s go far beyond the end time of 90 s; without this setting the animation
  // would stop early.
  Sim::setNeverEnds(true);
  test::TRecordingLog log;
  IKyLogSink* previous = SetKyLogSink(&log);
  TKySolveStepDriver driver(hooks_);
  driver.SetCase(&ps_);
  driver.Start();
  for (int i = 0; i < 50; ++i) ASSERT_TRUE(driver.Tick());
  EXPECT_TRUE(log.lines.empty()) << log.lines.front();
  driver.Stop();
  // Copied before the log is cleared, because the single solution that follows writes into the
  // same log.
  const std::vector<std::string> stopped = log.lines;
  log.Clear();
  // The first argument marks a single solution, which logs its own lines at once instead of
  // counting them.
  driver.SolveStep(true, 1);
  // The log is a local object, so the global sink has to be put back before the test ends.
  SetKyLogSink(previous);
  EXPECT_EQ(stopped, (std::vector<std::string>{
                         "50 animation steps started the solution using Rectangular Newton-Raphson",
                         "50 animation step solutions finished",
                         "50 successful power flow solutions of animation steps",
                     }));
  // The expected text is taken from the caption table and not spelled out, so the check follows
  // the caption. The case's name and a colon stand in front of the second line.
  const std::string started = WideToUTF8(GetLogText("MainForm", "KYS_Log_StartingSolutionUsing"));
  EXPECT_EQ(log.Count(started + "Rectangular Newton-Raphson"), 1);
  EXPECT_TRUE(log.Has("Animated: " + WideToUTF8(GetLogText("MainForm", "KYS_Log_SuccessfulPowerFlowSol"))));
}

TEST_F(SolveStepTest, OneEnergisedBusIsABlackoutThatStopsTheAnimation) {
  ps_.GetBusByNumber(2)->SetBusStatus(0);
  std::vector<bool> dark;
  // Records the calls in order; the expected pair is windows switched to dark and then back again.
  // The hook is set before the driver is made from the hooks.
  hooks_.BlackoutWindows = [&dark](bool value) { dark.push_back(value); };
  TKySolveStepDriver driver(hooks_);
  driver.SetCase(&ps_);
  driver.Start();
  // The Solve hook would answer 0, so the 5 comes from the driver's own blackout rule.
  EXPECT_EQ(driver.SolveStep(false, 1), 5);
  EXPECT_FALSE(driver.Running());
  // Play stays disabled after a blackout, unlike after an ordinary error, where it can be pressed
  // again.
  EXPECT_FALSE(driver.PlayEnabled());
  EXPECT_EQ(driver.SimulationStatus(), 6);
  EXPECT_EQ(dark, (std::vector<bool>{true, false}));
  ASSERT_EQ(sink_.boxes.size(), 1U);
  EXPECT_EQ(sink_.boxes[0].Text, u"The system can no longer supply its load. The blackout simulation must be restarted.");
  // DisableBlackouts: the animation stops without the blackout response.
  TTesEnvironmentOptions::setShowBlackouts(false);
  driver.SetCase(&ps_);
  // The rule still answers 5 with the option off. Only the response differs: status 4 instead of
  // 6, and no second message box.
  EXPECT_EQ(driver.SolveStep(true, 1), 5);
  EXPECT_EQ(driver.SimulationStatus(), 4);
  EXPECT_EQ(sink_.boxes.size(), 1U);
}

// Each row first solves well and then ends with the row's result, so that a snapshot of a good
// solution exists when the second result decides the restore commands.
TEST_F(SolveStepTest, SnapshotsFollowTheOptionsAndTheResultEnablesTheRestoreCommands) {
  TTesEnvironmentOptions::setShowBlackouts(false);
  struct TRow {
    bool DisableState;
    bool DisableSolution;
    int Result;
    bool State;
    bool Solution;
  };
  const TRow rows[] = {
      {false, false, 0, false, false},  {false, false, 11, false, false}, {false, false, 1, true, true},
      {false, false, 10, true, true},   {true, false, 3, false, true},    {false, true, 3, true, false},
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(testing::Message() << row.DisableState << row.DisableSolution << " " << row.Result);
    // True switches the snapshot off here: the rows with DisableState or DisableSolution set
    // expect no snapshot of that kind.
    Sol::setRestoreState(row.DisableState);
    Sol::setRestoreSolution(row.DisableSolution);
    TKySolveStepDriver driver(hooks_);
    driver.SetCase(&ps_);
    result_ = 0;
    driver.SolveStep(true, 1);  // a good solution first
    EXPECT_EQ(driver.HasSolutionSnapshot(), !row.DisableSolution);
    EXPECT_FALSE(driver.HasStateSnapshot());  // freed after a converged solution
    result_ = row.Result;
    driver.SolveStep(true, 1);
    // Any result but 0 keeps the state snapshot. Result 11 shows that this is separate from the
    // commands: the snapshot is there, yet both commands stay disabled.
    EXPECT_EQ(driver.HasStateSnapshot(), !row.DisableState && row.Result != 0);
    // Results 1, 10 and 3 enable a command only if its snapshot was allowed; with the state
    // switched off, result 3 leaves just the solution command.
    EXPECT_EQ(restore_, std::make_pair(row.State, row.Solution));
  }
  Sol::setRestoreState(false);
  Sol::setRestoreSolution(false);
}

TEST_F(SolveStepTest, ErrorsBeforeRunningStopWithTheirMessageAndNoBlackout) {
  result_ = 20;
  TKySolveStepDriver driver(hooks_);
  driver.SetCase(&ps_);
  driver.Start();
  // The code of the Solve hook is passed on unchanged. Blackouts are switched on in this fixture,
  // so status 4 shows that this result is not taken for one.
  EXPECT_EQ(driver.SolveStep(false, 1), 20);
  EXPECT_FALSE(driver.Running());
  EXPECT_TRUE(driver.PlayEnabled());
  EXPECT_EQ(driver.SimulationStatus(), 4);
  ASSERT_EQ(sink_.boxes.size(), 1U);
  EXPECT_EQ(sink_.boxes[0].DialogType, KyDlgError);
}

TEST_F(SolveStepTest, UnderDisplayOnlyTheAnimationStepsOnlyWhileAWindowAsksAndSolvesNothing) {
  TTesEnvironmentOptions::setDisplayOnly(true);
  bool wanted = false;
  // Captured by reference, so changing wanted later in the test changes the answer the driver
  // gets.
  hooks_.AnimationWanted = [&wanted] { return wanted; };
  TKySolveStepDriver driver(hooks_);
  driver.SetCase(&ps_);
  driver.Start();
  EXPECT_TRUE(driver.Tick());  // the animation goes on waiting
  EXPECT_EQ(driver.SolutionCount(), 0U);
  EXPECT_EQ(driver.SimulationTime(), 0);
  wanted = true;
  EXPECT_TRUE(driver.Tick());
  // A step that only redraws still counts as a solution step, although the Solve hook was not
  // called.
  EXPECT_EQ(driver.SolutionCount(), 1U);
  EXPECT_TRUE(methods_.empty());  // only redrawn, the clock moved
  EXPECT_EQ(driver.SimulationTime(), 60);
  // A single solution still solves.
  driver.SolveStep(true, 1);
  EXPECT_EQ(methods_.size(), 1U);
  // The fixture's destructor does not touch this option, so it is switched off here for the tests
  // that follow.
  TTesEnvironmentOptions::setDisplayOnly(false);
}

TEST_F(SolveStepTest, AnOPFStepSolvesAPowerFlowOnlyWhenTheOPFFailedAndTheCaseAsksForOne) {
  ASSERT_GE(ps_.AreaCount(), 1);
  const std::string noOPFArea = WideToUTF8(GetLogText("MainForm", "KYS_Log_WarningNoAreasSetToOPF"));
  // The caption comes in two halves with the iteration count between them; the 7 is what the
  // RunOPF hook reports.
  const std::string solved = WideToUTF8(GetLogText("MainForm", "KYS_Log_SuccessfulOPFSol:1")) + "  7" +
                             WideToUTF8(GetLogText("MainForm", "KYS_Log_SuccessfulOPFSol:2"));
  const std::string failed = WideToUTF8(GetLogText("MainForm", "KYS_Log_OPFDidNotConverge:1")) + "  7" +
                             WideToUTF8(GetLogText("MainForm", "KYS_Log_OPFDidNotConverge:2"));
  // The rows are: no OPF asked for, an OPF that solves, one that fails with the power flow asked
  // for, and one that fails without it. Only the first and third call the Solve hook. An empty
  // Line is not checked.
  const struct {
    bool Requested, Solves, FlowOnFailure, AreaOnOPF;
    bool PowerFlow;
    std::string Line;
  } rows[] = {
      {false, true, true, true, true, ""},
      {true, true, true, true, false, solved},
      {true, false, true, false, true, failed},
      {true, false, false, true, false, failed},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.Line);
    ps_.GetArea(1)->SetAGCStatus(row.AreaOnOPF ? KyAGCOPF : 0);
    ps_.OPFParameters().PowerFlowOnFailure = row.FlowOnFailure ? 1 : 0;
    int opfRuns = 0;
    // Captures the row and the counter by reference, so it is valid for this pass only; the next
    // pass replaces it before it makes its driver.
    hooks_.RunOPF = [&](TPowerSystem& ps, bool single, int& iterations) {
      EXPECT_TRUE(single);
      // The OPF starts from its captured snapshot.
      EXPECT_TRUE(ps.HasOPFSnapshot() && ps.OPFSnapshot()->IsCaptured());
      ++opfRuns;
      iterations = 7;
      return row.Solves;
    };
    methods_.clear();
    // In Run mode, with no OPF snapshot yet.
    ps_.SetRunModeState(std::make_shared<TSystemState>(ps_, false));
    // The rows share one case. Without this a snapshot left by an earlier row would satisfy the
    // checks on HasOPFSnapshot.
    ps_.FreeOPFSnapshot();
    test::TRecordingLog log;
    IKyLogSink* previous = SetKyLogSink(&log);
    TKySolveStepDriver driver(hooks_);
    driver.SetCase(&ps_);
    driver.SetOPFRequested(row.Requested);
    driver.SolveStep(true, row.Requested ? 3 : 1);
    SetKyLogSink(previous);
    EXPECT_EQ(opfRuns, row.Requested ? 1 : 0);
    EXPECT_EQ(ps_.HasOPFSnapshot(), row.Requested);
    EXPECT_EQ(methods_.size(), row.PowerFlow ? 1U : 0U);
    if (!row.Line.empty()) {
      EXPECT_TRUE(log.Has("Animated: " + row.Line));
    }
    // The missing area only causes a warning. The third row, which has none on OPF control, still
    // expects one run of the OPF.
    EXPECT_EQ(log.Has(noOPFArea), row.Requested && !row.AreaOnOPF);
  }
}

// A solution whose controls changed the generation brings the chosen loss sensitivities up to
// date; with no function chosen, an unchanged solution or a solved OPF, they stay.
TEST_F(SolveStepTest, AChangedSolutionRecomputesTheChosenLossSensitivities) {
  const std::string computing = WideToUTF8(GetLogText("MainForm", "KYS_Log_CalculatingLossSensWait"));
  // The option is static and not reset by the fixture, so its value is kept and put back at the
  // end.
  const int keptFunction = Sol::getLossSenseFunc();
  const struct {
    int Function;
    bool Changed, OPF;
    bool Computed;
  } rows[] = {
      {1, true, false, true},
      {0, true, false, false},
      {1, false, false, false},
      {1, true, true, false},
  };
  for (const auto& row : rows) {
    // Packs the row into one number for the failure output: 110 is function 1, changed, without
    // OPF.
    SCOPED_TRACE(row.Function * 100 + row.Changed * 10 + row.OPF);
    Sol::setLossSenseFunc(row.Function);
    // Replaces the fixture's solution by one that always succeeds and reports through its third
    // parameter whether the controls changed the generation.
    hooks_.Solve = [&](TPowerSystem&, int, bool& changed, int) {
      changed = row.Changed;
      return 0;
    };
    hooks_.RunOPF = [](TPowerSystem&, bool, int& iterations) {
      iterations = 1;
      return true;
    };
    TBus* load = ps_.GetBusByNumber(2);
    // Serves as a marker: 9.0 is exact as a float, so the plain comparison below tells whether a
    // computation has overwritten it.
    load->SetLossSens(9.0f, 9.0f);  // not what any computation gives this lossless pair
    test::TRecordingLog log;
    IKyLogSink* previous = SetKyLogSink(&log);
    TKySolveStepDriver driver(hooks_);
    driver.SetCase(&ps_);
    driver.SetOPFRequested(row.OPF);
    driver.SolveStep(true, 1);
    SetKyLogSink(previous);
    // Checked both by the log line and by the marker, so a computation that is announced but not
    // done, or done without a word, fails.
    EXPECT_EQ(log.Has("Animated: " + computing), row.Computed);
    EXPECT_EQ(load->GetLossSensMW() != 9.0f, row.Computed);
  }
  Sol::setLossSenseFunc(keptFunction);
}

// Up to 50 percent the place is measured from the from bus. Beyond that it is measured from the
// other end, so 80 becomes 20 and 100 becomes 0; the middle stays with the from bus.
TEST(FaultRequestTest, ALineIsTakenFromTheNearerEnd) {
  const struct {
    int Given;
    bool FromBus;
    int Percent;
  } rows[] = {{30, true, 30}, {80, false, 20}, {50, true, 50}, {100, false, 0}, {0, true, 0}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.Given);
    const TKyFaultLineChoice choice = FaultLineChoice(row.Given);
    EXPECT_EQ(choice.FromBus, row.FromBus);
    EXPECT_EQ(choice.Percent, row.Percent);
  }
}

}  // namespace solve_step_test
}  // namespace ky
