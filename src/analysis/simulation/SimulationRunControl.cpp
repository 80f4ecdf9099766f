// The loop of the training simulation (see SimulationRunControl.h).
#include "analysis/simulation/SimulationRunControl.h"

#include <bit>
#include <chrono>

#include "analysis/simulation/CaseEventExecutor.h"
#include "analysis/simulation/EventScript.h"
#include "analysis/simulation/SimulationFiles.h"
#include "case/PowerSystem.h"
#include "options/SimulationOptions.h"
#include "plots/events/CaseEventShell.h"
#include "plots/events/CaseEvents.h"

namespace ky {

namespace {

constexpr double kSecondsPerDay = 86400;

}  // namespace

TSimulationRunControl::TSimulationRunControl(TPowerSystem& ps, ICaseEventShell& shell, const IKyRunClock& clock,
                                             IKyRunTimer& timer)
    : ps_(ps), shell_(shell), clock_(clock), timer_(timer) {
  ReturnToStart();
}

void TSimulationRunControl::ReturnToStart() {
  state_ = NewSimulationState(ps_);
  state_.Now = TTesSimulationOptions::getStartTime();
  state_.Dt = 0;
  started_ = false;
  steps_ = 0;
}

void TSimulationRunControl::StartRun() {
  ReturnToStart();
  state_.EventsEnabled = true;
  // The case's file names the companion files: the step event file and the recordings.
  state_.SimulationFile = ps_.GetCaseFileName();
  started_ = true;
  hooks_ = TSimulationStepHooks{};
  hooks_.Executor = MakeCaseEventExecutor(ps_, shell_, &state_);
  // One source a run, seeded from the wall clock and the steady clock.
  const auto ticks = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  hooks_.Outages.Uniform = MakeUniformSource(std::bit_cast<std::uint64_t>(clock_.Now()) ^ ticks);
  hooks_.Outages.Beep = [this] { shell_.Beep(); };
  hooks_.UpdateClock = [this](const TSimulationState& s) {
    if (clockUpdate_) clockUpdate_(s);
  };
  hooks_.NextDt = [this](const TSimulationState&) { return NextDt(); };
  // Events handed in through the step event file join the chain like a script's.
  hooks_.ReadEventScript = [this](const std::string& text) {
    const std::string name = SimulationCompanionFile(state_.SimulationFile, ".inu").string();
    LogEventScriptRead(ReadEventScript(text, name, ps_, ps_.EventChain(), state_.Now), name);
  };
}

double TSimulationRunControl::NextDt() {
  // A TIME event sets the increment of the present step; the next one is measured again.
  TCaseEventSimulation& sim = shell_.Simulation();
  if (sim.StepIncrement > 0) {
    const double dt = sim.StepIncrement;
    sim.StepIncrement = 0;
    return dt;
  }
  return state_.Dt;
}

void TSimulationRunControl::Continue() {
  if (running_) return;
  if (!started_) StartRun();
  shell_.Simulation().ResumeAt = 0;
  running_ = true;
  lastTick_ = clock_.Now();
  timer_.SetInterval(KyStepInterval);
  timer_.SetEnabled(true);
}

void TSimulationRunControl::Pause() {
  running_ = false;
  timer_.SetEnabled(shell_.Simulation().ResumeAt > 0);
}

void TSimulationRunControl::Reset() {
  running_ = false;
  shell_.Simulation().ResumeAt = 0;
  timer_.SetEnabled(false);
  if (inStep_) {
    resetPending_ = true;
    return;
  }
  ResetToStart();
}

void TSimulationRunControl::ResetToStart() {
  // A run begun again records afresh: the recordings of the run that was reset go.
  if (started_ && !state_.SimulationFile.empty()) EraseRecordingFile(state_.SimulationFile);
  // A fault the run applied would stay on unseen: the events that would take it off are gone.
  ClearAppliedFaults(ps_);
  ReturnToStart();
  if (clockUpdate_) clockUpdate_(state_);
}

void TSimulationRunControl::Tick() {
  if (inStep_) return;
  if (!running_) {
    TCaseEventSimulation& sim = shell_.Simulation();
    // The wake-up only resumes; the paused wall time is never simulated.
    if (sim.ResumeAt > 0 && shell_.WallClockSeconds() >= sim.ResumeAt) Continue();
    else if (sim.ResumeAt <= 0) timer_.SetEnabled(false);
    return;
  }
  const double now = clock_.Now();
  // A clock set back gives an empty step, never one back in time.
  const double elapsed = now > lastTick_ ? (now - lastTick_) * kSecondsPerDay : 0;
  lastTick_ = now;
  const double speed = shell_.Simulation().Speed > 0 ? shell_.Simulation().Speed : 1;
  state_.Dt = elapsed * speed;
  hooks_.Solve = solve_;
  inStep_ = true;
  const TSimulationStepResult result = RunSimulationStep(ps_, state_, true, hooks_);
  inStep_ = false;
  ++steps_;
  if (resetPending_) {
    resetPending_ = false;
    ResetToStart();
    return;
  }
  if (stepDone_) stepDone_(state_, result);
}

}  // namespace ky
