// The training simulation of the open case in the main window (see CaseSimulation.h).
#include "app/forms/CaseSimulation.h"

#include <QTimer>

#include <cmath>

#include "analysis/simulation/SimulationRun.h"
#include "app/forms/CaseEventHost.h"
#include "app/forms/MainWindow.h"
#include "app/shell/SolveStep.h"
#include "case/PowerSystem.h"
#include "files/CaseFileDispatch.h"
#include "options/SimulationOptions.h"
#include "plots/forms/EventWindows.h"

namespace ky {

// Connects the solve driver, the simulation run and the event host. The driver calls the installed
// hooks around its steps, and these pass each call to the run of the open case. Continue, Pause
// and Reset act on the window's Solve and Animate and share one single-shot timer with the host's
// ResumeAt, a wall clock time in seconds where 0 means no resume is due.
TKyCaseSimulation::TKyCaseSimulation(TKyCaseEventHost& host, TKyMainWindow& window)
    : QObject(&host), host_(host), window_(window), resume_(new QTimer(this)) {
  setObjectName(QStringLiteral("kyCaseSimulation"));
  resume_->setSingleShot(true);
  connect(resume_, &QTimer::timeout, this, [this] {
    TCaseEventSimulation& sim = host_.Simulation();
    if (sim.ResumeAt <= 0) return;  // a continue, a reset or a later pause came first
    // Woken before the due time, the timer is armed again for what is left, rounded up to whole
    // milliseconds: 0.2504 s gives 251 ms.
    if (host_.WallClockSeconds() < sim.ResumeAt) {
      resume_->start(static_cast<int>(std::ceil((sim.ResumeAt - host_.WallClockSeconds()) * 1000)));
      return;
    }
    Continue();
  });
}

TKyCaseSimulation::~TKyCaseSimulation() = default;

TSimulationRun* TKyCaseSimulation::Run() {
  TPowerSystem* ps = GetPowerSystem();
  // The run keeps to the case it was made on, so another open case, or none, drops it before a new
  // one is made.
  if (run_ && &run_->Case() != ps) run_.reset();
  if (!run_ && ps) run_ = std::make_unique<TSimulationRun>(*ps, host_);
  return run_.get();
}

void TKyCaseSimulation::InstallInto(TKySolveStepDriver& driver) {
  TKySolveStepHooks& hooks = driver.Hooks();
  hooks.SimulationBefore = [this](TPowerSystem& ps, bool single, long double now, long double step) {
    TSimulationRun* run = Run();
    // Solving a case other than the open one leaves the run untouched. The flag is inverted:
    // BeforeSolve gets true for a step that is not a single solution.
    return run && &run->Case() == &ps && run->BeforeSolve(now, static_cast<double>(step), !single);
  };
  hooks.SimulationAfter = [this, &driver](TPowerSystem& ps, bool solved) {
    TSimulationRun* run = Run();
    if (!run || &run->Case() != &ps) return;
    run->AfterSolve(solved);
    // The strip charts of the event windows move on; the clock shows the time.
    host_.SetSimulationTime(driver.SimulationTime());
    host_.EventWindows().UpdateAll(ps, static_cast<double>(driver.SimulationTime()), false);
    window_.RefreshClock();
  };
  hooks.NextTimeStep = [this](long double measured) {
    TSimulationRun* run = Run();
    return run ? static_cast<long double>(run->NextTimeStep(static_cast<double>(measured))) : measured;
  };
}

void TKyCaseSimulation::Continue() {
  // Cleared before the solve starts, so a timeout that still arrives finds nothing due.
  host_.Simulation().ResumeAt = 0;
  resume_->stop();
  if (!window_.Solver().Running()) window_.StartSolveAndAnimate();
}

void TKyCaseSimulation::Pause() {
  window_.StopSolveAndAnimate();
  // A pause with a time wakes the run again when it has passed; the paused wall time is
  // never simulated (the next step measures from its own start).
  const TCaseEventSimulation& sim = host_.Simulation();
  // With ResumeAt 130.5 and the clock at 128.25 the timer waits 2250 ms; a time already past gives
  // 0 and resumes from the event loop.
  if (sim.ResumeAt > 0)
    resume_->start(static_cast<int>(std::ceil(std::max(0.0, sim.ResumeAt - host_.WallClockSeconds()) * 1000)));
}

void TKyCaseSimulation::Reset() {
  resume_->stop();
  window_.StopSolveAndAnimate();
  if (TSimulationRun* run = Run()) run->Reset();
  // The driver's time is set first because the host's time is read back from it.
  window_.Solver().SetSimulationTime(TTesSimulationOptions::getStartTime());
  host_.SetSimulationTime(window_.Solver().SimulationTime());
  window_.RefreshClock();
}

void TKyCaseSimulation::CaseGoing() {
  resume_->stop();
  run_.reset();
}

TKyCaseSimulation& CaseSimulationOf(TKyCaseEventHost& host) {
  auto* simulation = host.findChild<TKyCaseSimulation*>(QString(), Qt::FindDirectChildrenOnly);
  // The host becomes the parent of the new object and deletes it.
  return simulation ? *simulation : *new TKyCaseSimulation(host, host.Window());
}

void TKyCaseEventHost::ContinueSimulation() { CaseSimulationOf(*this).Continue(); }
void TKyCaseEventHost::PauseSimulation() { CaseSimulationOf(*this).Pause(); }
void TKyCaseEventHost::ResetSimulation() { CaseSimulationOf(*this).Reset(); }

}  // namespace ky
