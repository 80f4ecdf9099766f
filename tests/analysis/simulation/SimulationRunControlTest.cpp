// The simulation loop over the 9-bus case with a fake wall clock and timer and the
// program's case-event executor: steps advance the simulated time by the wall time passed
// (times the speed-up), timed events fire when their time has come, a pause stops the
// steps until a continue or the automatic resume, and a reset returns the run to its start,
// also when a reset event asks for it in the middle of a step.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "analysis/simulation/SimulationRunControl.h"
#include "NineBusCaseFixture.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/events/TimedEvent.h"
#include "options/SimulationOptions.h"
#include "plots/events/CaseEventShell.h"
#include "support/FakeRunTimer.h"
#include "support/TestTempPath.h"

namespace ky::simulation_run_control_test {

constexpr std::uint8_t Kind(std::string_view k) { return EventKindCode(k); }
constexpr std::uint8_t Act(std::string_view a) { return EventActionCode(a); }

class TFakeClock : public IKyRunClock {
 public:
  double Now() const override { return seconds / 86400; }
  double seconds = 0;
};


// The simulation commands of the events go back to the loop, as the main window's do.
class TLoopShell : public ICaseEventShell {
 public:
  void ContinueSimulation() override { control->Continue(); }
  void PauseSimulation() override { control->Pause(); }
  void ResetSimulation() override { control->Reset(); }
  double WallClockSeconds() const override { return clock->seconds; }
  TSimulationRunControl* control = nullptr;
  const TFakeClock* clock = nullptr;
};

// The loop over the case with its fake clock, timer and shell, wired to each other.
struct TLoop {
  explicit TLoop(TPowerSystem& ps) : control(ps, shell, clock, timer) {
    shell.control = &control;
    shell.clock = &clock;
  }
  TFakeClock clock;
  test::TFakeRunTimer timer;
  TLoopShell shell;
  TSimulationRunControl control;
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
  // t: one second of wall time, then a tick; w: one second of wall time only; c continue,
  // p pause, r reset.
  std::string Script;
  long double Now;
  int Steps;
  bool TimerOn;
  bool BranchOpen = false;
  bool FaultOn = false;
};

class SimulationRunControlTest : public test::NineBusCaseTest {
 protected:
  void SetUp() override {
    test::NineBusCaseTest::SetUp();
    savedStart_ = TTesSimulationOptions::getStartTime();
    std::string message;
    ASSERT_TRUE(TTesSimulationOptions::setStartTime(100, message)) << message;
  }
  void TearDown() override {
    std::string message;
    TTesSimulationOptions::setStartTime(savedStart_, message);
    FreeEventChain(ps_.EventChain());
    test::NineBusCaseTest::TearDown();
  }
  long double savedStart_ = 0;
};

TEST_F(SimulationRunControlTest, ScriptsOfTicksPausesAndResets) {
  const std::vector<TLoopCase> cases = {
      {"three steps advance by the wall time", {}, "cttt", 103, 3, true},
      {"ticks before the start do nothing", {}, "ttct", 101, 1, true},
      {"the branch opens at its time, not before", {{"BRANCH", "OPEN", 103, 0}}, "cttt", 103, 3, true, false},
      {"the branch opens once its time has come", {{"BRANCH", "OPEN", 103, 0}}, "ctttt", 104, 4, true, true},
      {"a pause stops the steps and time", {}, "cttpttt", 102, 2, false},
      {"paused wall time is not simulated", {}, "cttpwwwct", 103, 3, true},
      {"a pause event stops after its step", {{"SIMULATION", "PAUSE", 101, 0}}, "ctttt", 102, 2, false},
      {"a timed pause wakes by itself", {{"SIMULATION", "PAUSE", 101, 2}}, "cttttt", 103, 3, true},
      {"a speed-up scales the later steps", {{"SIMULATION", "SPEED", 100, 10}}, "ctt", 111, 2, true},
      {"a reset returns to the start", {}, "cttr", 100, 0, false},
      {"a run after a reset starts afresh", {}, "cttrct", 101, 1, true},
      {"a reset event mid-step lands on the start", {{"SIMULATION", "RESET", 102, 0}}, "cttt", 100, 0, false},
      // (The faulted case solves no more, so its time stands.)
      {"a fault comes on at its time", {{"BUS", "FAULTON", 101, 0}}, "cttt", 101, 3, true, false, true},
      {"a reset takes the fault off", {{"BUS", "FAULTON", 101, 0}}, "ctttr", 100, 0, false, false, false},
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
    TFakeClock& clock = loop.clock;
    test::TFakeRunTimer& timer = loop.timer;
    TSimulationRunControl& control = loop.control;
    for (const char op : c.Script) {
      if (op == 't' || op == 'w') clock.seconds += 1;
      if (op == 't') control.Tick();
      if (op == 'c') control.Continue();
      if (op == 'p') control.Pause();
      if (op == 'r') control.Reset();
    }
    EXPECT_NEAR(static_cast<double>(control.State().Now), static_cast<double>(c.Now), 1e-6);
    EXPECT_EQ(control.Steps(), c.Steps);
    EXPECT_EQ(timer.Enabled(), c.TimerOn);
    EXPECT_EQ(branch->IsOpen(), c.BranchOpen);
    EXPECT_EQ(faulted->GetFaultB() != 0, c.FaultOn);
  }
}

TEST_F(SimulationRunControlTest, TheStepEventFileBesideTheCaseHandsEventsToTheRunAndAResetErasesItsRecordings) {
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
  TFakeClock& clock = loop.clock;
  TSimulationRunControl& control = loop.control;
  control.Continue();
  for (int k = 0; k < 4; ++k) {
    clock.seconds += 1;
    control.Tick();
    if (k == 0) {
      EXPECT_FALSE(std::filesystem::exists(folder / "drill.inu"));  // read once and erased
    }
  }
  EXPECT_TRUE(branch->IsOpen());
  std::ifstream out(folder / "drill.out");
  std::string line, rest;
  ASSERT_TRUE(std::getline(out, line));
  EXPECT_EQ(line.substr(0, 27), "  0  00:01:41 GEN 2 1 MW  1");
  EXPECT_FALSE(std::getline(out, rest));
  out.close();
  // A reset starts the recordings afresh.
  control.Reset();
  EXPECT_FALSE(std::filesystem::exists(folder / "drill.out"));
  branch->SetClosed();
  ps_.SetCaseFileName({});
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
}

}  // namespace ky::simulation_run_control_test
