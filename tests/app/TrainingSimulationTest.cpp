// The training simulation as the main window runs it: the solve driver's steps over the
// 9-bus case with the run's part of each step (events, overheating, the step event file,
// recordings), one simulated second a step. Timed events fire when their time has come, a
// pause event stops the steps, a speed-up scales the later steps, a reset returns the run
// and the clock to the start (also when a reset event asks for it in the middle of a step),
// a single solution runs the due events without moving the clock, the run stops at its end
// time, and a line tripped during the run reaches the topology hook.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "analysis/simulation/NineBusCaseFixture.h"
#include "analysis/simulation/SimulationRun.h"
#include "app/shell/SolveStep.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/events/TimedEvent.h"
#include "options/SimulationOptions.h"
#include "options/SolutionOptions.h"
#include "plots/events/CaseEventShell.h"
#include "support/TestMessageSinks.h"
#include "support/TestTempPath.h"

namespace ky::training_simulation_test {

constexpr std::uint8_t Kind(std::string_view k) { return EventKindCode(k); }
constexpr std::uint8_t Act(std::string_view a) { return EventActionCode(a); }

// The run's simulation commands go back to the driver, as the main window's do.
class TDriverShell : public ICaseEventShell {
 public:
  void ContinueSimulation() override {
    if (!driver->Running()) driver->Start();
  }
  void PauseSimulation() override { driver->Stop(); }
  void ResetSimulation() override {
    driver->Stop();
    run->Reset();
    driver->SetSimulationTime(TTesSimulationOptions::getStartTime());
  }
  double WallClockSeconds() const override { return 0; }
  TKySolveStepDriver* driver = nullptr;
  TSimulationRun* run = nullptr;
};

// The driver with the run's part of each step, wired as the main window wires them.
struct TLoop {
  explicit TLoop(TPowerSystem& ps) : run(ps, shell) {
    TKySolveStepHooks hooks;
    hooks.SimulationBefore = [this](TPowerSystem&, bool single, long double now, long double step) {
      return run.BeforeSolve(now, static_cast<double>(step), !single);
    };
    hooks.SimulationAfter = [this](TPowerSystem&, bool solved) { run.AfterSolve(solved); };
    hooks.NextTimeStep = [this](long double measured) {
      return static_cast<long double>(run.NextTimeStep(static_cast<double>(measured)));
    };
    driver = std::make_unique<TKySolveStepDriver>(std::move(hooks));
    driver->SetCase(&ps);
    shell.driver = driver.get();
    shell.run = &run;
  }
  // One idle tick of Solve and Animate.
  void Tick() { driver->Tick(); }
  TDriverShell shell;
  TSimulationRun run;
  std::unique_ptr<TKySolveStepDriver> driver;
};

struct TEventRow {
  std::string_view Kind;
  std::string_view Action;
  long double Time;
  float Value;
};

struct TLoopCase {
  std::string Name;
  std::vector<TEventRow> Events;
  // t: a tick; c: Solve and Animate started; p: stopped; r: reset; s: a single solution.
  std::string Script;
  long double Now;
  bool Running;
  bool BranchOpen = false;
  bool FaultOn = false;
};

class TrainingSimulationTest : public test::NineBusCaseTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(test::NineBusCaseTest::SetUp());
    saved_ = {TTesSimulationOptions::getStartTime(), TTesSimulationOptions::getEndTime(),
              TTesSimulationOptions::getTimeSpeedUp()};
    savedFixed_ = TTesSimulationOptions::getUseFixedTimeStep();
    savedNeverEnds_ = TTesSimulationOptions::getNeverEnds();
    std::string message;
    ASSERT_TRUE(TTesSimulationOptions::setStartTime(100, message)) << message;
    ASSERT_TRUE(TTesSimulationOptions::setEndTime(100000, message)) << message;
    TTesSimulationOptions::setTimeSpeedUp(1, message);
    TTesSimulationOptions::setUseFixedTimeStep(true);
    TTesSimulationOptions::setNeverEnds(false);
  }
  void TearDown() override {
    std::string message;
    TTesSimulationOptions::setStartTime(saved_[0], message);
    TTesSimulationOptions::setEndTime(saved_[1], message);
    TTesSimulationOptions::setTimeSpeedUp(saved_[2], message);
    TTesSimulationOptions::setUseFixedTimeStep(savedFixed_);
    TTesSimulationOptions::setNeverEnds(savedNeverEnds_);
    FreeEventChain(ps_.EventChain());
    test::NineBusCaseTest::TearDown();
  }
  std::array<long double, 3> saved_{};
  bool savedFixed_ = false;
  bool savedNeverEnds_ = false;
};

TEST_F(TrainingSimulationTest, TicksPausesResetsAndSingleSolutions) {
  const std::vector<TLoopCase> cases = {
      {"three steps advance the clock a second each", {}, "cttt", 103, true},
      {"ticks before the start do nothing", {}, "ttct", 101, true},
      {"the branch opens at its time, not before", {{"BRANCH", "OPEN", 103, 0}}, "cttt", 103, true, false},
      {"the branch opens once its time has come", {{"BRANCH", "OPEN", 103, 0}}, "ctttt", 104, true, true},
      {"a stop holds the clock", {}, "cttpttt", 102, false},
      {"a pause event stops the run at its step", {{"SIMULATION", "PAUSE", 101, 0}}, "ctttt", 101, false},
      {"a speed-up scales the steps from its own on", {{"SIMULATION", "SPEED", 100, 10}}, "ctt", 120, true},
      {"a reset returns to the start", {}, "cttr", 100, false},
      {"a run after a reset starts afresh", {}, "cttrct", 101, true},
      {"a reset event mid-step lands on the start", {{"SIMULATION", "RESET", 102, 0}}, "cttt", 100, false},
      {"a single solution runs the due events and keeps the clock", {{"BRANCH", "OPEN", 100, 0}}, "s", 100, false,
       true},
      // (The faulted case solves no more: the run stops at the fault.)
      {"a fault comes on at its time", {{"BUS", "FAULTON", 101, 0}}, "cttt", 101, false, false, true},
      {"a reset takes the fault off", {{"BUS", "FAULTON", 101, 0}}, "ctttr", 100, false, false, false},
  };
  for (const TLoopCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TTRLine* branch = ps_.FindBranch(4, 5, "1");
    ASSERT_NE(branch, nullptr);
    branch->SetClosed();
    TBus* faulted = ps_.GetBusByNumber(4);
    faulted->SetFaultB(0);
    FreeEventChain(ps_.EventChain());
    for (const TEventRow& e : c.Events) {
      new TEvent(Kind(e.Kind), 0, e.Kind == "SIMULATION" ? 0 : 4, e.Kind == "BRANCH" ? 5 : 0, "1", nullptr, e.Time,
                 Act(e.Action), e.Value, 0, &ps_.EventChain(), true);
    }
    TLoop loop(ps_);
    for (const char op : c.Script) {
      if (op == 't') loop.Tick();
      if (op == 'c') loop.shell.ContinueSimulation();
      if (op == 'p') loop.shell.PauseSimulation();
      if (op == 'r') loop.shell.ResetSimulation();
      if (op == 's') loop.driver->SolveStep(true, 1);
    }
    EXPECT_NEAR(static_cast<double>(loop.driver->SimulationTime()), static_cast<double>(c.Now), 1e-6);
    EXPECT_EQ(loop.driver->Running(), c.Running);
    EXPECT_EQ(branch->IsOpen(), c.BranchOpen);
    EXPECT_EQ(faulted->GetFaultB() != 0, c.FaultOn);
  }
}

TEST_F(TrainingSimulationTest, TheRunStopsAtItsEndTime) {
  std::string message;
  ASSERT_TRUE(TTesSimulationOptions::setEndTime(102, message)) << message;
  test::TQueuedAnswerSinkScope boxes;
  TLoop loop(ps_);
  loop.shell.ContinueSimulation();
  for (int k = 0; k < 6 && loop.driver->Running(); ++k) loop.Tick();
  EXPECT_FALSE(loop.driver->Running());
  EXPECT_EQ(loop.driver->SimulationStatus(), 5);  // "At End"
  EXPECT_LE(loop.driver->SimulationTime(), 104);
  ASSERT_FALSE(boxes.sink.boxes.empty());  // the end is told
  // Never ending, the clock stays at the end time and the run goes on.
  TTesSimulationOptions::setNeverEnds(true);
  loop.shell.ResetSimulation();
  loop.shell.ContinueSimulation();
  for (int k = 0; k < 6; ++k) loop.Tick();
  EXPECT_TRUE(loop.driver->Running());
  EXPECT_NEAR(static_cast<double>(loop.driver->SimulationTime()), 102, 1e-6);
}

TEST_F(TrainingSimulationTest, ALineTrippedDuringTheRunReachesTheTopologyHook) {
  // Heating is checked; once the run has begun, the branch's ratings drop far below its flow:
  // it overheats at the next step and trips.
  const bool savedHeating = TTesMiscOptions::getChkHeating();
  TTesMiscOptions::setChkHeating(true);
  TTRLine* branch = ps_.FindBranch(4, 5, "1");
  ASSERT_NE(branch, nullptr);
  branch->SetClosed();
  std::vector<double> ratings;
  for (int k = 0; k < 8; ++k) ratings.push_back(branch->GetRatingMVA(k));
  TLoop loop(ps_);
  loop.shell.ContinueSimulation();
  loop.Tick();  // the run begins and installs its hooks
  EXPECT_FALSE(branch->IsOpen());
  int changes = 0;
  std::function<void(TPowerSystem&)> installed = loop.run.Hooks().TopologyChanged;
  ASSERT_TRUE(installed);
  loop.run.Hooks().TopologyChanged = [&changes, installed](TPowerSystem& ps) {
    ++changes;
    installed(ps);
  };
  for (int k = 0; k < 8; ++k) branch->SetRatingMVA(k, 0.0001);
  loop.Tick();
  EXPECT_TRUE(branch->IsOpen());
  EXPECT_EQ(changes, 1);
  TTesMiscOptions::setChkHeating(savedHeating);
  for (int k = 0; k < 8; ++k) branch->SetRatingMVA(k, ratings[static_cast<std::size_t>(k)]);
  branch->SetClosed();
}

TEST_F(TrainingSimulationTest, TheStepEventFileBesideTheCaseHandsEventsToTheRunAndAResetErasesItsRecordings) {
  const std::filesystem::path folder = test::UniqueTempPath("step-events");
  std::filesystem::create_directories(folder);
  ps_.SetCaseFileName((folder / "drill.kyb").string());
  {
    std::ofstream inu(folder / "drill.inu");
    inu << "103 BRANCH 4 5 1 OPEN\n101 WRGEN 2 1 MW\n";
  }
  TTRLine* branch = ps_.FindBranch(4, 5, "1");
  ASSERT_NE(branch, nullptr);
  TLoop loop(ps_);
  loop.shell.ContinueSimulation();
  for (int k = 0; k < 5; ++k) {
    loop.Tick();
    if (k == 0) {
      EXPECT_FALSE(std::filesystem::exists(folder / "drill.inu"));  // read once and erased
    }
  }
  EXPECT_TRUE(branch->IsOpen());
  std::ifstream out(folder / "drill.out");
  std::string line, rest;
  ASSERT_TRUE(std::getline(out, line));
  // (A speed-up below 5 shows tenths of seconds.)
  EXPECT_EQ(line.substr(0, 29), "  0  00:01:41.0 GEN 2 1 MW  1");
  EXPECT_FALSE(std::getline(out, rest));
  out.close();
  // A reset starts the recordings afresh.
  loop.shell.ResetSimulation();
  EXPECT_FALSE(std::filesystem::exists(folder / "drill.out"));
  branch->SetClosed();
  ps_.SetCaseFileName({});
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
}

}  // namespace ky::training_simulation_test
