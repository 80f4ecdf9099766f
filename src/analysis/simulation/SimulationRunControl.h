// The loop of the training simulation: a timer tick runs one step of the case in simulated
// time, continue starts or resumes the run, pause stops the steps (an automatic resume time
// keeps the timer on to wake the run), and reset returns the run to its start. The front
// end supplies the wall clock, the timer and the shell; nothing here waits or asks, so the
// loop runs the same under test with a fake clock.
#pragma once

#include <functional>
#include <memory>

#include "analysis/simulation/LineOutages.h"
#include "analysis/simulation/SimulationStep.h"
#include "analysis/timestep/TimeStepRunControl.h"

namespace ky {

class ICaseEventShell;
class TPowerSystem;

class TSimulationRunControl {
 public:
  // The case, shell, clock and timer outlive the control.
  TSimulationRunControl(TPowerSystem& ownerCase, ICaseEventShell& shell, const IKyRunClock& clock,
                        IKyRunTimer& timer);

  // Called after every step with the run's state (the time the step advanced to).
  void SetStepDone(std::function<void(const TSimulationState&, const TSimulationStepResult&)> done) {
    stepDone_ = std::move(done);
  }
  // Shows the run's time (at the start of each step and after a reset).
  void SetClockUpdate(std::function<void(const TSimulationState&)> update) { clockUpdate_ = std::move(update); }
  // The solve of a step; the default: the case's power flow.
  void SetSolver(std::function<bool(TPowerSystem&)> solve) { solve_ = std::move(solve); }

  // Starts a run (a fresh state from the case's options, events enabled, its own random
  // source) or resumes the paused one.
  void Continue();
  // Stops the steps; a pending automatic resume keeps the timer running to wake the run.
  void Pause();
  // Stops the run and returns it to its start (the run's recording file is erased); a reset
  // asked for during a step takes effect when the step ends.
  void Reset();
  // The timer's tick: one step while running, or the automatic resume when it is due.
  void Tick();

  bool Running() const { return running_; }
  bool Started() const { return started_; }
  int Steps() const { return steps_; }
  const TSimulationState& State() const { return state_; }
  TPowerSystem& Case() const { return ps_; }

  // The timer's interval in milliseconds.
  static constexpr int KyStepInterval = 1000;

 private:
  void StartRun();
  void ReturnToStart();
  // A reset: the run's recording file is erased, the run returns to its start.
  void ResetToStart();
  double NextDt();

  TPowerSystem& ps_;
  ICaseEventShell& shell_;
  const IKyRunClock& clock_;
  IKyRunTimer& timer_;
  std::function<void(const TSimulationState&, const TSimulationStepResult&)> stepDone_;
  std::function<void(const TSimulationState&)> clockUpdate_;
  std::function<bool(TPowerSystem&)> solve_;
  TSimulationState state_;
  TSimulationStepHooks hooks_;
  bool started_ = false;
  bool running_ = false;
  bool inStep_ = false;
  bool resetPending_ = false;
  int steps_ = 0;
  // Wall time (days) of the last tick or resume, and the seconds since the one before.
  double lastTick_ = 0;
  double elapsed_ = 0;
};

}  // namespace ky
