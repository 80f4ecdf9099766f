// The run controller against a scripted engine: the engine's loop runs step by step, asks
// for progress every N steps and lets the test act between steps, as the window's clicks
// run inside the engine's event pumping.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "foundation/KyStream.h"
#include "foundation/NumberFormat.h"
#include "objects/KyCaseInUse.h"
#include "stability/records/TSSolution.h"
#include "stability/run/TSRunController.h"

namespace ky {
namespace ts_run_controller_test {

constexpr double kStep = 0.01;

class TFakeStore : public TTSRunResultStore {
 public:
  bool HasStore() const override { return exists; }
  bool NeedsNewStore() const override { return !exists; }
  bool ReadResults(TKyStream&, bool newStore, std::string&) override {
    if (newStore) exists = true;
    ++reads;
    return true;
  }
  void ClearResults() override { ++clears; }
  void FreeResults() override {
    exists = false;
    ++frees;
  }
  bool SolveSeconds(double& seconds) const override {
    seconds = solveSeconds;
    return exists;
  }
  bool exists = false;
  double solveSeconds = 0.0;
  int reads = 0, clears = 0, frees = 0;
};

// An engine whose steps are 0.01 s and whose loop follows the engine's rules.
class TFakeServices : public TTSRunServices {
 public:
  TFakeServices() { options.EndTime = SecondsToMinuteMicros(1.0); }
  TTSOptionValues& Options() override { return options; }
  void SolvePowerFlow() override { ++solves; }
  bool Validate() override {
    ++validations;
    return valid;
  }
  bool NewEngine(bool initialiseOnly, TTxEngineHost& h, std::string&) override {
    host = &h;
    engine = true;
    state = initialiseOnly ? TxEngineInitialized : TxEngineCreated;
    steps = 0;
    ++engines;
    return true;
  }
  bool HasEngine() const override { return engine; }
  std::uint8_t EngineState() const override { return engine ? state : std::uint8_t{TxEngineCreated}; }
  double PresentTimeSeconds() const override { return steps * kStep; }
  bool HasNoSteps() const override { return steps == 0; }
  int RunToTime(bool first, double toSeconds, std::int32_t count) override {
    if (first || state != TxEnginePaused) steps = 0;
    state = TxEngineRunning;
    const int target = count > 0 ? steps + count : static_cast<int>(toSeconds / kStep + 0.5);
    const int interval = options.UpdateDisplayNTimeStep;
    bool stop = false;
    while (steps < target && !stop) {
      ++steps;
      if (interval > 0 && steps % interval == 0) stop = host->Progress() != 0;
      host->ProcessPendingEvents();
    }
    const int end = static_cast<int>(MinuteMicrosToSeconds(options.EndTime) / kStep + 0.5);
    state = !stop && end <= target ? TxEngineFinished : TxEnginePaused;
    if (state == TxEngineFinished) host->Finished();
    return 0;
  }
  std::string StatusText() const override { return state == TxEngineFinished ? "Finished at 1.000    " : "?"; }
  bool FetchResults(bool, TTSRunResultStore& store) override {
    TKyMemoryStream s;
    std::string e;
    return store.ReadResults(s, store.NeedsNewStore(), e);
  }
  bool FetchInitialStates() override { return true; }
  void FreeEngine(bool) override { engine = false; }
  bool SavePowerFlowState() override { return true; }
  bool RestorePowerFlow() override { return true; }
  bool CanRestorePowerFlow() const override { return false; }
  bool HoldsTransferredValues() const override { return false; }
  bool TransferStateToPowerFlow() override {
    ++transfers;
    return engine;
  }
  bool HasNewStateToTransfer() const override { return engine; }
  bool HasPausedSnapshot() const override { return false; }
  bool ApplySnapshot() override { return false; }
  std::vector<std::string> TakeEngineMessages() override { return std::exchange(engineMessages, {}); }

  TTSOptionValues options;
  std::vector<std::string> engineMessages;
  TTxEngineHost* host = nullptr;
  bool engine = false, valid = true;
  std::uint8_t state = TxEngineCreated;
  int steps = 0, validations = 0, solves = 0, engines = 0, transfers = 0;
};

class TSRunControllerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    controller.LogLine = [this](const std::string& line) { log.push_back(line); };
    controller.ShowMessage = [this](const std::string& text) { shown.push_back(text); };
    controller.NowText = [] { return std::string("NOW"); };
    controller.SaveCaseWithSnapshot = [] {};
    controller.PumpEvents = [this] {
      if (onStep) onStep(services.steps);
    };
    controller.Open();
  }
  bool Logged(const std::string& line) const {
    for (const std::string& l : log)
      if (l == line) return true;
    return false;
  }

  TFakeServices services;
  TFakeStore store;
  TTSRunController controller{services, store};
  std::function<void(int)> onStep;
  std::vector<std::string> log, shown;
};

TEST_F(TSRunControllerTest, PauseLandsOnTheNextProgressStep) {
  struct TRow {
    int Interval;
    int PressedAfterStep;
    int StoppedAtStep;
    std::uint8_t State;
  };
  const TRow rows[] = {
      {10, 3, 10, TxEnginePaused},
      {10, 10, 20, TxEnginePaused},  // pressed after the progress of step 10: the next one answers
      {7, 15, 21, TxEnginePaused},
      {1, 4, 5, TxEnginePaused},
      {0, 5, 100, TxEngineFinished},  // no progress at all: the run goes to the end time
  };
  for (const TRow& r : rows) {
    SCOPED_TRACE(r.Interval * 1000 + r.PressedAfterStep);
    services.options.UpdateDisplayNTimeStep = r.Interval;
    std::string statusAfterPress;
    onStep = [&](int step) {
      EXPECT_EQ(KyCaseUseCount(), 1);  // the run holds the case while the window's events run
      if (step != r.PressedAfterStep) return;
      controller.PauseContinue();
      statusAfterPress = controller.Status();
      EXPECT_FALSE(controller.Controls().PauseContinue);
    };
    controller.Run();
    onStep = nullptr;
    EXPECT_FALSE(KyCaseInUse());  // a paused or finished run holds it no longer
    EXPECT_EQ(statusAfterPress, "Pause Reqested");
    EXPECT_EQ(services.steps, r.StoppedAtStep);
    EXPECT_EQ(services.state, r.State);
    if (r.State == TxEnginePaused) {
      EXPECT_EQ(controller.Status(), "Paused at " + FormatRealWithDecimalsDot(-9, 3, r.StoppedAtStep * kStep));
      EXPECT_TRUE(Logged("Transient Stability Solution was Paused at NOW"));
      EXPECT_TRUE(controller.Controls().PauseContinue);
      EXPECT_TRUE(controller.Controls().PauseShowsContinue);
      EXPECT_TRUE(controller.Controls().SaveSnapshot);
      EXPECT_FALSE(controller.Controls().Run);
      // Continue runs on from the present time to the end.
      controller.PauseContinue();
      EXPECT_EQ(services.steps, 100);
    }
    EXPECT_EQ(services.state, TxEngineFinished);
    EXPECT_TRUE(Logged("Transient Stability Solution Finished at NOW"));
    EXPECT_TRUE(controller.Controls().Run);
    log.clear();
  }
}

// A run somebody watches (the window) fetches its results at each progress answer as the
// options say, and once more at its end; a run nobody watches (a script) only at its end.
TEST_F(TSRunControllerTest, OnlyAWatchedRunFetchesItsResultsWhileItRuns) {
  struct TRow {
    bool Watched;
    bool UpdateResults;
    bool EventsImmediately;
    int Reads;  // a run of 100 steps, progress every 10
  };
  const TRow rows[] = {
      {true, true, false, 11}, {true, false, true, 11}, {true, true, true, 11}, {true, false, false, 1},
      {false, true, false, 1}, {false, false, true, 1}, {false, true, true, 1}, {false, false, false, 1},
  };
  services.options.UpdateDisplayNTimeStep = 10;
  for (const TRow& r : rows) {
    SCOPED_TRACE(r.Watched * 100 + r.UpdateResults * 10 + r.EventsImmediately);
    controller.Watched = r.Watched;
    services.options.TimeStepUpdateResults = r.UpdateResults;
    services.options.TransferImmediatelyForEvents = r.EventsImmediately;
    store.reads = 0;
    controller.Run();
    EXPECT_EQ(services.state, TxEngineFinished);
    EXPECT_EQ(store.reads, r.Reads);
  }
}

// What the engine said while it read the case and started (a governor it does not simulate,
// say) reaches the log once, before the run's end is logged.
TEST_F(TSRunControllerTest, TheEnginesNoticesReachTheLogOnce) {
  services.engineMessages = {"TGOV5 governors are not simulated; their generators keep the initial mechanical power: "
                             "generator 1 #1"};
  controller.Run();
  controller.Run();
  const auto at = std::find(log.begin(), log.end(),
                            "TGOV5 governors are not simulated; their generators keep the initial mechanical power: "
                            "generator 1 #1");
  ASSERT_NE(at, log.end());
  EXPECT_EQ(std::count(log.begin(), log.end(), *at), 1);
  EXPECT_LT(at - log.begin(),
            std::find(log.begin(), log.end(), "Transient Stability Solution Finished at NOW") - log.begin());
}

TEST_F(TSRunControllerTest, AbortWhilePausedFreesTheStoreAndWhileRunningWaitsForProgress) {
  onStep = [&](int step) {
    if (step == 12) controller.PauseContinue();
  };
  controller.Run();
  ASSERT_EQ(services.state, TxEnginePaused);
  ASSERT_TRUE(store.exists);
  controller.Abort();
  EXPECT_FALSE(services.engine);
  EXPECT_FALSE(store.exists);
  EXPECT_EQ(store.frees, 1);
  EXPECT_TRUE(controller.Controls().Run);
  EXPECT_EQ(controller.SolutionTimeText(), "Solution aborted");
  EXPECT_EQ(controller.Status(), "Aborted at 0.200    ");

  // While running, the abort is a request answered at the next progress call.
  onStep = [&](int step) {
    if (step != 33) return;
    controller.Abort();
    EXPECT_EQ(controller.Status(), "Abort Reqested");
  };
  controller.Run();
  EXPECT_EQ(services.steps, 40);
  EXPECT_FALSE(services.engine);
  EXPECT_TRUE(Logged("Transient Stability Solution Aborted at NOW"));
  EXPECT_EQ(controller.Status(), "Aborted at 0.400    ");
  // Pause, Continue, Abort and steps do nothing without an engine.
  controller.PauseContinue();
  controller.Abort();
  EXPECT_EQ(services.engines, 2);
}

TEST_F(TSRunControllerTest, TimeToSolveShowsTheSolveTimeOfTheResultsHeldOrTheAbort) {
  EXPECT_EQ(controller.SolutionTimeText(), "");  // no results yet
  store.solveSeconds = 1.25;
  onStep = [&](int step) {
    if (step == 12) controller.PauseContinue();
  };
  controller.Run();
  ASSERT_EQ(services.state, TxEnginePaused);
  EXPECT_EQ(controller.SolutionTimeText(), "   1.250");
  controller.Abort();
  EXPECT_EQ(controller.SolutionTimeText(), "Solution aborted");
  onStep = nullptr;
  store.solveSeconds = 12.5;
  controller.Run();
  EXPECT_EQ(controller.SolutionTimeText(), "  12.500");
  // A window opened on a case that holds results shows their solve time.
  TTSRunController reopened(services, store);
  reopened.Open();
  EXPECT_EQ(reopened.SolutionTimeText(), "  12.500");
}

TEST_F(TSRunControllerTest, DoNStepsFromAFreshFormValidatesAndEndsPaused) {
  controller.DoNTimeSteps(5);
  EXPECT_EQ(services.validations, 1);
  EXPECT_TRUE(Logged("Transient Stability Started for 5 TimeStep(s) at NOW"));
  EXPECT_EQ(services.state, TxEnginePaused);
  EXPECT_EQ(services.steps, 5);
  EXPECT_EQ(controller.Status(), "Paused at 0.050    ");
  // Manual steps transfer to the power flow by default.
  EXPECT_EQ(services.transfers, 1);
  // Further steps go on without validating again.
  controller.DoNTimeSteps(5);
  EXPECT_EQ(services.steps, 10);
  EXPECT_EQ(services.validations, 1);
  // A finished run is refused.
  controller.PauseContinue();
  ASSERT_EQ(services.state, TxEngineFinished);
  controller.DoNTimeSteps(5);
  ASSERT_EQ(shown.size(), 1U);
  EXPECT_EQ(shown[0], "Simultion finished.  It must first be reset to the start time");
  EXPECT_EQ(services.steps, 100);
}

TEST_F(TSRunControllerTest, RunUntilAtOrBeforeThePresentTimeIsRefused) {
  controller.DoNTimeSteps(5);
  for (double seconds : {0.05, 0.03, 0.0}) {
    controller.RunUntil(seconds, "x");
    EXPECT_EQ(services.steps, 5) << seconds;
  }
  EXPECT_EQ(shown.size(), 3U);
  controller.RunUntil(0.5, "0.5");
  EXPECT_TRUE(Logged("Transient Stability Started to Run Until 0.5 at NOW"));
  EXPECT_EQ(services.steps, 50);
  EXPECT_EQ(services.state, TxEnginePaused);
  // After the run has finished, Run Until starts again from the start time.
  controller.PauseContinue();
  ASSERT_EQ(services.state, TxEngineFinished);
  const int validations = services.validations;
  controller.RunUntil(0.2, "0.2");
  EXPECT_EQ(services.validations, validations + 1);
  EXPECT_EQ(services.steps, 20);
  EXPECT_EQ(services.state, TxEnginePaused);
}

TEST(TSRunControllerClose, ACloseAskedDuringARunWaitsUntilTheLoopReturns) {
  struct TRow {
    bool Yes;
    bool Closed;
    std::uint8_t EngineLeft;
    int Steps;
  };
  for (const TRow& r : {TRow{true, true, TxEngineCreated, 20}, TRow{false, false, TxEngineFinished, 100}}) {
    SCOPED_TRACE(r.Yes);
    TFakeServices services;
    TFakeStore store;
    TTSRunController controller(services, store);
    std::vector<std::string> asked;
    controller.ConfirmClose = [&](const std::string& q) {
      asked.push_back(q);
      return r.Yes;
    };
    bool engineDuringLoop = false;
    controller.PumpEvents = [&] {
      if (services.steps == 12) {
        EXPECT_FALSE(controller.CloseQuery());
      }
      if (services.steps == 15) engineDuringLoop = services.engine && !controller.Closed();
    };
    controller.Open();
    controller.Run();
    ASSERT_EQ(asked.size(), 1U);
    EXPECT_EQ(asked[0], "Simulation is running. Closing this form will abort the simulation.  Do you still wish to close?");
    EXPECT_TRUE(engineDuringLoop);
    EXPECT_EQ(controller.Closed(), r.Closed);
    EXPECT_EQ(services.EngineState(), r.EngineLeft);
    EXPECT_EQ(services.steps, r.Steps);
    // Outside a run the window closes at once.
    EXPECT_TRUE(controller.CloseQuery());
  }
}

TEST_F(TSRunControllerTest, SaveSnapshotWorksOnlyWhilePausedAndWritesTheEngine) {
  int saves = 0;
  std::uint8_t storageDuringSave = 0;
  controller.SaveCaseWithSnapshot = [&] {
    ++saves;
    storageDuringSave = services.options.StorageOption;
  };
  controller.SaveSnapshot();
  EXPECT_EQ(saves, 0);
  controller.DoNTimeSteps(3);
  ASSERT_TRUE(controller.Controls().SaveSnapshot);
  controller.SaveSnapshot();
  EXPECT_EQ(saves, 1);
  EXPECT_EQ(storageDuringSave, 3);
  EXPECT_EQ(services.options.StorageOption, 0);
  // The engine's end-of-run notice changes nothing.
  const std::string status = controller.Status();
  controller.Finished();
  EXPECT_EQ(controller.Status(), status);
  EXPECT_EQ(services.state, TxEnginePaused);
}

TEST_F(TSRunControllerTest, ValidationErrorsStopAStart) {
  services.valid = false;
  controller.Run();
  EXPECT_TRUE(Logged("Transient Stability Cannot Start Because of Validation Errors"));
  EXPECT_EQ(services.engines, 0);
  controller.DoNTimeSteps(3);
  EXPECT_EQ(services.engines, 0);
  EXPECT_TRUE(controller.Controls().Run);
  // Every start solves the power flow first.
  EXPECT_EQ(services.solves, 1);
}

}  // namespace ts_run_controller_test
}  // namespace ky
