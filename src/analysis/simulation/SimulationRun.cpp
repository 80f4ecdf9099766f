// The training simulation's part of a step (see SimulationRun.h).
#include "analysis/simulation/SimulationRun.h"

#include <bit>
#include <chrono>

#include "analysis/simulation/CaseEventExecutor.h"
#include "analysis/simulation/EventScript.h"
#include "analysis/simulation/SimulationFiles.h"
#include "case/PowerSystem.h"
#include "plots/events/CaseEventShell.h"
#include "plots/events/CaseEvents.h"

namespace ky {

TSimulationRun::TSimulationRun(TPowerSystem& ps, ICaseEventShell& shell) : ps_(ps), shell_(shell) {
  state_ = NewSimulationState(ps_);
}

void TSimulationRun::Start() {
  state_ = NewSimulationState(ps_);
  state_.EventsEnabled = true;
  // The case's file names the companion files: the step event file and the recordings.
  state_.SimulationFile = ps_.GetCaseFileName();
  started_ = true;
  hooks_ = TSimulationStepHooks{};
  hooks_.Executor = MakeCaseEventExecutor(ps_, shell_, &state_);
  // One source a run, seeded from the wall clock and the steady clock.
  const auto ticks = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  hooks_.Outages.Uniform = MakeUniformSource(std::bit_cast<std::uint64_t>(shell_.WallClockSeconds()) ^ ticks);
  hooks_.Outages.Beep = [this] { shell_.Beep(); };
  hooks_.TopologyChanged = [](TPowerSystem& ps) { RecheckTopologyAfterChange(ps); };
  // Events handed in through the step event file join the chain like a script's.
  hooks_.ReadEventScript = [this](const std::string& text) {
    const std::string name = SimulationCompanionFile(state_.SimulationFile, ".inu").string();
    LogEventScriptRead(ReadEventScript(text, name, ps_, ps_.EventChain(), state_.Now), name);
  };
}

bool TSimulationRun::BeforeSolve(long double now, double dt, bool running) {
  if (!started_) Start();
  state_.Now = now;
  state_.Dt = dt;
  last_ = TSimulationStepResult{};
  inStep_ = true;
  const bool changed = RunSimulationStepBeforeSolve(ps_, state_, running, hooks_, last_);
  inStep_ = false;
  return changed;
}

void TSimulationRun::AfterSolve(bool solved) {
  last_.Solved = solved;
  if (resetPending_) {
    resetPending_ = false;
    ResetToStart();
    return;
  }
  RunSimulationStepAfterSolve(ps_, state_, hooks_, last_);
}

double TSimulationRun::NextTimeStep(double measured) {
  // A TIME event sets the increment of the present step; the next one is measured again.
  TCaseEventSimulation& sim = shell_.Simulation();
  if (sim.StepIncrement > 0) {
    const double dt = sim.StepIncrement;
    sim.StepIncrement = 0;
    return dt;
  }
  return measured * (sim.Speed > 0 ? sim.Speed : 1);
}

void TSimulationRun::Reset() {
  shell_.Simulation().ResumeAt = 0;
  if (inStep_) {
    resetPending_ = true;
    return;
  }
  ResetToStart();
}

void TSimulationRun::ResetToStart() {
  // A run begun again records afresh: the recordings of the run that was reset go.
  if (started_ && !state_.SimulationFile.empty()) EraseRecordingFile(state_.SimulationFile);
  // A fault the run applied would stay on unseen: the events that would take it off are gone.
  ClearAppliedFaults(ps_);
  started_ = false;
  state_ = NewSimulationState(ps_);
}

}  // namespace ky
