// A user's first session: the program starts, a public case is opened, Run mode is entered
// and the power flow solved by the ribbon's commands; the window is pictured at each step.
// Solve and Animate and Stop run and pause the training simulation as its events do.
#include "journeys/JourneyTestCase.h"

#include <QThread>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>

#include "analysis/simulation/SimulationEvents.h"
#include "app/forms/CaseEventHost.h"
#include "app/shell/AppModes.h"
#include "app/shell/SolveStep.h"
#include "case/PowerSystem.h"
#include "network/buses/Bus.h"
#include "files/CaseFileDispatch.h"
#include "network/events/TimedEvent.h"

namespace ky {
namespace first_solve_journey {

class FirstSolveJourney : public test::JourneyTestCase {
 protected:
  // The case's SIMULATION event with its action and first value, run as a timed event runs.
  bool SimulationEvent(const char* action, float value) {
    return RunCaseEventNow(*window_, std::make_unique<TEvent>(EventKindCode("SIMULATION"), 0, 0, 0, "", nullptr,
                                                              0.0L, EventActionCode(action), value, 0.0F, nullptr,
                                                              false));
  }
  bool Animating() const { return window_->Solver().Running(); }
};

TEST_F(FirstSolveJourney, OpenACaseEnterRunModeAndSolveIt) {
  ASSERT_TRUE(OpenSharedCase("cases/raw/mp_case118_v33.raw"));
  TPowerSystem* ps = GetPowerSystem();
  ASSERT_NE(ps, nullptr);
  EXPECT_EQ(ps->Buses().size(), 118U);
  Snapshot("first_solve_opened");

  ASSERT_TRUE(Press("dxBarBtnRunMode"));
  EXPECT_EQ(program_->Modes().Mode(), 1);
  ASSERT_TRUE(Press("SingleSolution1"));
  EXPECT_EQ(ps->GetSolutionStatus(), 0);
  double lowest = 2.0;
  double highest = 0.0;
  for (const TBus* bus : ps->Buses()) {
    lowest = std::min(lowest, bus->GetVoltPU());
    highest = std::max(highest, bus->GetVoltPU());
  }
  EXPECT_GT(lowest, 0.9);
  EXPECT_LT(highest, 1.1);
  Snapshot("first_solve_solved");
}

// Solve and Animate and Stop on the ribbon run and pause the same animation that the case's
// timed CONTINUE and PAUSE events run and pause; a pause with a time resumes by itself, unless
// the user started and stopped the animation meanwhile.
TEST_F(FirstSolveJourney, SolveAndAnimateAndStopRunThePausedSimulation) {
  ASSERT_TRUE(OpenSharedCase("cases/raw/mp_case_ieee30_v33.raw"));
  ASSERT_TRUE(Press("dxBarBtnRunMode"));
  ASSERT_TRUE(Press("Play1"));
  EXPECT_TRUE(Animating());
  EXPECT_FALSE(window_->Command("Play1")->isEnabled());
  ASSERT_TRUE(Press("Pause1"));
  EXPECT_FALSE(Animating());
  EXPECT_TRUE(window_->Command("Play1")->isEnabled());

  // An event's CONTINUE starts it, its PAUSE with a time stops it and starts it again.
  ASSERT_TRUE(SimulationEvent("CONTINUE", 0));
  EXPECT_TRUE(Animating());
  ASSERT_TRUE(SimulationEvent("PAUSE", 0.3F));
  EXPECT_FALSE(Animating());
  EXPECT_TRUE(WaitFor([this] { return Animating(); }));

  // Paused again with a time, then started and stopped by the user before it: stays stopped.
  ASSERT_TRUE(SimulationEvent("PAUSE", 0.5F));
  EXPECT_FALSE(Animating());
  ASSERT_TRUE(Press("Play1"));
  EXPECT_TRUE(Animating());
  ASSERT_TRUE(Press("Pause1"));
  EXPECT_FALSE(RunUntil([this] { return Animating(); }, 1.5));
  Snapshot("first_solve_animation_stopped");
}

// Going to Edit mode (as the EnterMode statement goes; the training ribbon shows no Edit mode
// command) stops a running animation: the simulation pauses until it is started again.
TEST_F(FirstSolveJourney, EditModeStopsTheRunningAnimation) {
  ASSERT_TRUE(OpenSharedCase("cases/raw/mp_case_ieee30_v33.raw"));
  ASSERT_TRUE(Press("dxBarBtnRunMode"));
  ASSERT_TRUE(Press("Play1"));
  EXPECT_TRUE(Animating());
  ASSERT_TRUE(program_->Modes().EnterEditMode());
  QApplication::processEvents();
  EXPECT_FALSE(Animating());
  EXPECT_FALSE(RunUntil([this] { return Animating(); }, 0.5));
  ASSERT_TRUE(program_->Modes().EnterRunMode());
  EXPECT_FALSE(Animating());
  EXPECT_TRUE(window_->Command("Play1")->isEnabled());
}

}  // namespace first_solve_journey
}  // namespace ky
