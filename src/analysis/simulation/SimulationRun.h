// The training simulation's own part of the main window's Solve and Animate: a run of the
// case in simulated time. Before each solution of the solve driver (app/shell/SolveStep.h)
// the run shows the clock, trips overheated lines, reads the step event file beside the
// case, carries out the events due at the simulated time, charges the home area and draws
// the random outages; a network changed by any of them goes through the topology hook
// (islands and start voltages) before the solution. After a solution that converged the due
// recordings are written beside the case. The events set the length of the next step (a
// TIME increment once, a SPEED factor from then on); a reset takes the run back to its start
// (its recordings erased, the faults it applied taken off), and the next step begins it
// afresh. The driver keeps the simulated time and solves; nothing here waits or asks.
#pragma once

#include "analysis/simulation/SimulationStep.h"

namespace ky {

class ICaseEventShell;
class TPowerSystem;

class TSimulationRun {
 public:
  // The case and the shell outlive the run.
  TSimulationRun(TPowerSystem& ownerCase, ICaseEventShell& shell);

  TPowerSystem& Case() const { return ps_; }
  ICaseEventShell& Shell() const { return shell_; }
  // Started by its first step; false again after a reset.
  bool Started() const { return started_; }
  const TSimulationState& State() const { return state_; }
  // The step's hooks once the run has started (the topology hook among them).
  TSimulationStepHooks& Hooks() { return hooks_; }
  const TSimulationStepResult& LastStep() const { return last_; }

  // The part of a step before its solution at the simulated time Now with the step Dt
  // (Running: a step of the animation; a single solution checks neither heating nor random
  // outages). Answers whether the network changed.
  bool BeforeSolve(long double now, double dt, bool running);
  // The part after the solution: the recordings when it converged.
  void AfterSolve(bool solved);
  // The length of the next step from the one the driver measured.
  double NextTimeStep(double measured);
  // Back to the start; a reset asked for while a step runs (a SIMULATION RESET event)
  // happens when the step ends.
  void Reset();
  bool InStep() const { return inStep_; }

 private:
  void Start();
  void ResetToStart();

  TPowerSystem& ps_;
  ICaseEventShell& shell_;
  TSimulationState state_;
  TSimulationStepHooks hooks_;
  TSimulationStepResult last_;
  bool started_ = false;
  bool inStep_ = false;
  bool resetPending_ = false;
};

}  // namespace ky
