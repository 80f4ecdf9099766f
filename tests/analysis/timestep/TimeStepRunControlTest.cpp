// The run control of the time-step window with a fake clock, fake timers and a view that
// counts what it was told: continuous and timed runs, pause and continue, reset, single and
// previous point, the status texts and the close rule.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "analysis/timestep/TimeStepRunControl.h"
#include "analysis/timestep/TimeStepTestCase.h"
#include "foundation/DateTime.h"
#include "support/FakeRunTimer.h"

namespace ky {
namespace time_step_run_control_test {

const double kDay = *TryEncodeDate(2026, 6, 1);
constexpr double kHour = 1.0 / 24.0;
constexpr double kMs = 1.0 / 86400000.0;

struct TFakeClock : IKyRunClock {
  double Now() const override { return now; }
  double now = kDay + 0.5;
};

using TFakeTimer = test::TFakeRunTimer;

struct TCountingView : IKyRunView {
  void RefreshSummaryGrid() override { ++summary; }
  void RefreshAllGrids() override { ++all; }
  void ProcessPending() override {
    ++pumps;
    if (onPump) onPump(pumps);
  }
  void RunCaption(const std::string& key) override { caption = key; }
  int summary = 0, all = 0, pumps = 0;
  std::string caption;
  std::function<void(int)> onPump;
};

struct TRun {
  explicit TRun(int points = 24) {
    for (int i = 0; i < points; ++i) {
      bool added = false;
      c.list->AddTimePoint(kDay + i * kHour, added);
    }
    control.SetSolver([this](int index, std::string& error) {
      solved.push_back(index);
      clock.now += duration;
      if (failing.count(index)) {
        error = "no";
        return false;
      }
      return true;
    });
  }
  test::TTimeStepCase c;
  TFakeClock clock;
  TFakeTimer step, actual;
  TCountingView view;
  TKyTimeStepRunControl control{c.ps, clock, step, actual, view};
  std::vector<int> solved;
  std::set<int> failing;
  double duration = 0;
  TKyOPFTimePointList& list() { return *c.list; }
};

TEST(TimeStepRunControlTest, ContinuousRuns) {
  {  // The whole day: every point, the summary grid after each but the last, all at the end.
    TRun r;
    r.control.DoRunClick();
    EXPECT_EQ(r.solved.size(), 24U);
    EXPECT_EQ(r.list().RunState, KyRunIdle);
    EXPECT_EQ(r.view.summary, 23 + 1);  // the reset refreshes it once more
    EXPECT_EQ(r.view.all, 1);
    EXPECT_EQ(r.control.ResultBox().substr(r.control.ResultBox().size() - 9), " Finished");
    EXPECT_EQ(r.view.caption, "KYS_Cap_DoRun");
  }
  {  // A Pause clicked while the loop lets events run stops before the next point; Continue
     // goes on with the point after the last solved, once each.
    TRun r;
    r.view.onPump = [&r](int pump) {
      if (pump == 5) r.control.DoRunClick();
    };
    r.control.DoRunClick();
    EXPECT_EQ(r.list().RunState, KyRunPaused);
    EXPECT_TRUE(r.control.WasPaused());
    EXPECT_EQ(r.solved, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(r.list().NextIndex, 5);
    EXPECT_EQ(r.view.caption, "KYS_Cap_ContinueSolution");
    r.view.onPump = nullptr;
    r.control.DoRunClick();
    EXPECT_EQ(r.solved.size(), 24U);
    EXPECT_EQ(r.solved[4], 5);
    EXPECT_EQ(r.list().RunState, KyRunIdle);
  }
  {  // A point whose Pause is set pauses the run once; Continue does not solve it again.
    TRun r;
    r.list().TimePointAt(3)->Pause = true;
    r.control.DoRunClick();
    EXPECT_EQ(r.solved.back(), 3);
    EXPECT_EQ(r.list().RunState, KyRunPaused);
    r.control.DoRunClick();
    EXPECT_EQ(r.solved.size(), 24U);
    EXPECT_EQ(r.list().RunState, KyRunIdle);
  }
  {  // A skipped point is reported and refreshes nothing.
    TRun r(3);
    r.list().TimePointAt(2)->Skip = true;
    r.control.DoRunClick();
    EXPECT_EQ(r.solved, (std::vector<int>{1, 3}));
    EXPECT_EQ(r.view.summary, 1 + 1);
  }
}

TEST(TimeStepRunControlTest, PointThatDoesNotSolvePausesOnlyWhenAsked) {
  for (const bool pause : {false, true}) {
    TRun r;
    r.failing = {3};
    r.list().PauseOnNonSolve = pause;
    r.control.DoRunClick();
    EXPECT_EQ(r.solved.size(), pause ? 3U : 24U) << pause;
    EXPECT_EQ(r.list().RunState, pause ? KyRunPaused : KyRunIdle) << pause;
    if (pause) {
      EXPECT_NE(r.control.ResultBox().find("Did Not Converge: no Paused"), std::string::npos);
    }
  }
}

TEST(TimeStepRunControlTest, TimedStepIntervals) {
  struct TCase {
    int scale;
    double lastStepMs;
    int at;
    long long interval;
  } cases[] = {
      {60, 0, 1, 60000},          // one simulated hour in a minute
      {60, 250, 1, 59750},        // less the time the last step took
      {60, 70000, 1, 1},          // a step longer than the gap: 1 ms
      {30, 0, 5, 30000},
      {3600, 0, 1, 3600000},
      {60, 0, 24, 5000},          // after the last point
  };
  for (const TCase& c : cases) {
    TRun r;
    r.list().TimeScale = c.scale;
    r.list().LastStepDuration = c.lastStepMs * kMs;
    EXPECT_EQ(r.control.StepInterval(c.at), c.interval) << c.scale << " " << c.lastStepMs << " " << c.at;
  }
}

TEST(TimeStepRunControlTest, TimedRunSolvesItsFirstPointAtOnceAndPausesByTheRunButton) {
  TRun r;
  r.list().StepContinuous = false;
  r.duration = 200 * kMs;
  r.control.DoRunClick();
  EXPECT_EQ(r.solved, std::vector<int>{1});
  EXPECT_EQ(r.list().RunState, KyRunRunning);
  EXPECT_TRUE(r.step.enabled);
  EXPECT_EQ(r.step.interval, 60000);  // the first step had no earlier one
  EXPECT_TRUE(r.actual.enabled);
  EXPECT_TRUE(KyTimeStepShared().TimedRunActive);
  EXPECT_FALSE(r.control.MayClose());
  r.control.StepTimerTimer();
  EXPECT_EQ(r.solved, (std::vector<int>{1, 2}));
  EXPECT_EQ(r.step.interval, 60000 - 200);
  r.control.DoRunClick();  // pause
  EXPECT_EQ(r.list().RunState, KyRunPaused);
  EXPECT_FALSE(r.step.enabled);
  EXPECT_FALSE(r.actual.enabled);
  r.control.DoRunClick();  // continue with the next point
  EXPECT_EQ(r.solved.back(), 3);
}

TEST(TimeStepRunControlTest, PreviousPointSolvesTheOneBeforeTheLastSolved) {
  for (const int next : {3, 2, 1}) {
    TRun r;
    r.list().NextIndex = next;
    r.control.DoPreviousPointClick();
    EXPECT_EQ(r.solved, std::vector<int>{1}) << next;
    EXPECT_EQ(r.list().NextIndex, 2) << next;
    EXPECT_EQ(r.list().RunState, KyRunPaused) << next;
  }
  TRun r;  // single point twice, then back
  r.control.DoSinglePointClick();
  r.control.DoSinglePointClick();
  r.control.DoPreviousPointClick();
  EXPECT_EQ(r.solved, (std::vector<int>{1, 2, 1}));
  // A whole run leaves the next index at its last point: the step back goes two points back
  // from it, and the next one two more from the point after the one it solved.
  TRun full(4);
  full.control.DoRunClick();
  ASSERT_EQ(full.list().NextIndex, 4);
  full.control.DoPreviousPointClick();
  full.control.DoPreviousPointClick();
  EXPECT_EQ(full.solved, (std::vector<int>{1, 2, 3, 4, 2, 1}));
}

// The start box sets where the run starts while the run stands at its start; once a point
// was solved a choice is a jump, and the reset goes back to the start. Stepping back waits
// for a point solved since the reset, and the reset takes the run's score with it.
TEST(TimeStepRunControlTest, AJumpKeepsTheRunsStartAndAStepBackNeedsAPointSolved) {
  TRun r;
  r.control.SetSolver([&r](int index, std::string&) {
    r.solved.push_back(index);
    r.list().TimePointAt(index)->Processed = true;
    return true;
  });
  TKyOPFTimePointList& list = r.list();
  EXPECT_FALSE(r.control.PreviousPointAvailable());
  r.control.StartTimeChosen(4);
  EXPECT_EQ(list.FirstIndex, 5);
  EXPECT_EQ(list.NextIndex, 5);
  r.control.DoInitRunClick();
  EXPECT_EQ(list.PresentIndex, 5);
  r.control.StartTimeChosen(0);
  r.control.DoSinglePointClick();
  EXPECT_TRUE(r.control.PreviousPointAvailable());
  // The jump after a point was solved.
  r.control.StartTimeChosen(12);
  EXPECT_EQ(list.FirstIndex, 1);
  EXPECT_EQ(list.NextIndex, 13);
  r.control.DoSinglePointClick();
  EXPECT_EQ(r.solved, (std::vector<int>{1, 13}));
  list.RunScore = "Total: 50.0 of 100";
  r.control.DoInitRunClick();
  EXPECT_EQ(list.FirstIndex, 1);
  EXPECT_EQ(list.PresentIndex, 1);
  EXPECT_EQ(list.NextIndex, 1);
  EXPECT_FALSE(r.control.PreviousPointAvailable());
  EXPECT_TRUE(list.RunScore.empty());
}

TEST(TimeStepRunControlTest, SinglePointTakesTheLastPointEvenWhenSkipped) {
  TRun r(3);
  for (int i = 1; i <= 3; ++i) r.list().TimePointAt(i)->Skip = true;
  r.control.DoSinglePointClick();
  EXPECT_EQ(r.solved, std::vector<int>{3});
}

TEST(TimeStepRunControlTest, ResetRestoresTheFirstTimeScaleInTestMode) {
  struct TCase {
    std::uint8_t mode;
    bool emptied;  // a reset in full mode emptied the history before
    int scale;
  } cases[] = {
      {KyTimeStepModeTest, true, 3},
      {KyTimeStepModeTest, false, 60},
      {KyTimeStepModeFull, false, 90},
  };
  for (const TCase& c : cases) {
    TRun r;  // the history starts with the list's 60
    if (c.emptied) r.control.DoInitRunClick();
    for (int s : {30, 90}) r.list().TimeScale = s;
    if (!c.emptied) r.control.TimeScaleChange(30), r.control.TimeScaleChange(90);
    r.control.SetFormMode(c.mode);
    r.control.DoInitRunClick();
    EXPECT_EQ(r.list().TimeScale, c.scale) << int(c.mode) << c.emptied;
    EXPECT_EQ(r.control.ActualTest(), c.mode == KyTimeStepModeTest);
    EXPECT_EQ(r.control.TimeScaleHistory().size(), c.mode == KyTimeStepModeTest ? 1U : 0U);
    EXPECT_EQ(r.control.ResultBox(), "Initialized");
    EXPECT_EQ(KyTimeStepShared().PresentTimeText, "Present Time");
  }
}

TEST(TimeStepRunControlTest, TimeScaleHistoryKeepsChangesOnly) {
  TRun r;
  r.control.RestartTimeScaleHistory();  // 60
  for (int s : {30, 30, 90}) r.control.TimeScaleChange(s);
  EXPECT_EQ(r.control.TimeScaleHistory(), (std::vector<int>{60, 30, 90}));
}

TEST(TimeStepRunControlTest, StatusTexts) {
  struct TCase {
    int code;
    const char* error;
    bool paused;
    const char* longText;
    const char* shortText;
  } cases[] = {
      {0, "", false, "T Solved Correctly", "T Solved"},
      {1, "", false, "T Did Not Converge", "T NotConv."},
      {1, "why", false, "T Did Not Converge: why", "T NotConv.: why"},
      {2, "", false, "T Skipped", "T Skipped"},
      {4, "", false, "T Aborted", "T Aborted"},
      {7, "", false, "T ", "T "},
      {0, "", true, "Paused: Will continue with T", "Paused: T"},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(KyFormatPointStatus("T", c.code, c.error, true, c.paused), c.longText);
    EXPECT_EQ(KyFormatPointStatus("T", c.code, c.error, false, c.paused), c.shortText);
  }
  EXPECT_EQ(KyPresentTimeText(kDay + 13 * kHour + 5.25 / 86400), "6/1/2026  1:00:05: 250 PM");
}

TEST(TimeStepRunControlTest, ProgressMessagesAndClosing) {
  TRun r;
  r.list().NextIndex = 2;
  const std::string t = r.list().TimePointAt(2)->DateHourText();
  r.control.ContingencyDone(7, 120);
  EXPECT_EQ(r.control.ResultBox(), t + " Doing Ctg.    7 of  120");
  EXPECT_EQ(KyTimeStepShared().LastResultText, t + " Ctg.7/120");
  r.control.ScopfOuterLoop(3);
  EXPECT_EQ(KyTimeStepShared().LastResultText, t + " Outer 3");
  r.list().NextIndex = 0;
  r.control.ScopfStarting();
  EXPECT_EQ(KyTimeStepShared().LastResultText, t + " Outer 3");  // nothing below 1

  bool ctgRunning = true;
  r.control.SetContingencyRunning([&ctgRunning] { return ctgRunning; });
  EXPECT_FALSE(r.control.MayClose());
  ctgRunning = false;
  EXPECT_TRUE(r.control.MayClose());
  r.list().RunState = KyRunRunning;
  EXPECT_FALSE(r.control.MayClose());
}

}  // namespace time_step_run_control_test
}  // namespace ky
