// The main window's simulation loop (see SimulationRunner.h).
#include "app/forms/SimulationRunner.h"

#include <QTimer>

#include <cmath>
#include <string>

#include "app/forms/CaseEventHost.h"
#include "app/forms/MainWindow.h"
#include "app/forms/ShellWindows.h"
#include "files/CaseFileDispatch.h"
#include "foundation/DateTime.h"
#include "options/SimulationOptions.h"
#include "plots/forms/EventWindows.h"

namespace ky {

namespace {

constexpr long double kSecondsPerWeek = 604800;

}  // namespace

// The Qt timer and the wall clock as the run control sees them.
class TKySimulationRunner::TTimerAndClock : public IKyRunTimer, public IKyRunClock {
 public:
  // One object serves as both timer and clock of the run control. It only refers to the Qt timer,
  // which must therefore exist for as long as this adapter is used.
  explicit TTimerAndClock(QTimer& timer) : timer_(timer) {}
  void SetInterval(int milliseconds) override { timer_.setInterval(milliseconds); }
  int Interval() const override { return timer_.interval(); }
  void SetEnabled(bool enabled) override { enabled ? timer_.start() : timer_.stop(); }
  bool Enabled() const override { return timer_.isActive(); }
  double Now() const override { return NowAsDateTime(); }

 private:
  QTimer& timer_;
};

// The host becomes the Qt parent and so deletes the runner, and the timer is in turn a child of
// the runner. The adapter takes the timer by reference, which works because qtTimer_ is declared,
// and so initialised, before timing_.
TKySimulationRunner::TKySimulationRunner(TKyCaseEventHost& host)
    : QObject(&host), host_(host), qtTimer_(new QTimer(this)), timing_(std::make_unique<TTimerAndClock>(*qtTimer_)) {
  setObjectName(QStringLiteral("kySimulationRunner"));
  connect(qtTimer_, &QTimer::timeout, this, [this] { Tick(); });
}

TKySimulationRunner::~TKySimulationRunner() = default;

// Cases are compared by address. When the open case differs from the bound one, the timer is
// stopped before the old run is dropped, so that no tick is left for it. With no case open the
// result is null.
TSimulationRunControl* TKySimulationRunner::Bind() {
  TPowerSystem* ps = GetPowerSystem();
  if (control_ && &control_->Case() != ps) {
    qtTimer_->stop();
    control_.reset();
  }
  if (!control_ && ps) {
    control_ = std::make_unique<TSimulationRunControl>(*ps, host_, *timing_, *timing_);
    // Both callbacks capture this, which is sound because the runner owns the control and so
    // outlives it.
    control_->SetStepDone([this](const TSimulationState& state, const TSimulationStepResult&) { StepDone(state); });
    control_->SetClockUpdate([this](const TSimulationState& state) { ShowTime(state); });
  }
  return control_.get();
}

// Continue is the one command that binds a run to the open case. Pause and Reset act on a run that
// already exists and otherwise do nothing.
void TKySimulationRunner::Continue() {
  if (TSimulationRunControl* control = Bind()) control->Continue();
}

void TKySimulationRunner::Pause() {
  if (control_) control_->Pause();
}

void TKySimulationRunner::Reset() {
  if (!control_) return;
  control_->Reset();
}

void TKySimulationRunner::Tick() {
  // A case closed or replaced under a running simulation ends its run.
  if (!control_ || &control_->Case() != GetPowerSystem()) {
    // For a replaced case this stops the timer and prepares a run for the new case, which does not
    // step until Continue is called.
    Bind();
    return;
  }
  control_->Tick();
}

void TKySimulationRunner::StepDone(const TSimulationState& state) {
  ShowTime(state);
  host_.EventWindows().UpdateAll(control_->Case(), static_cast<double>(state.Now), false);
}

void TKySimulationRunner::ShowTime(const TSimulationState& state) {
  host_.SetSimulationTime(state.Now);
  // The clock shows the time within the simulated week.
  std::string refused;
  // The remainder wraps the running time at the week: 700000 s is set as 95200 s, while the host
  // above gets the full 700000. The clock is refreshed only when the option accepts the value; the
  // refusal text is dropped.
  if (TTesSimulationOptions::setCurrentTime(std::fmod(state.Now, kSecondsPerWeek), refused)) {
    if (auto* window = qobject_cast<TKyMainWindow*>(host_.parent())) window->RefreshClock();
  }
}

TKySimulationRunner& SimulationRunnerOf(TKyCaseEventHost& host) {
  auto* runner = host.findChild<TKySimulationRunner*>(QString(), Qt::FindDirectChildrenOnly);
  return runner ? *runner : *new TKySimulationRunner(host);
}

void TKyCaseEventHost::ContinueSimulation() { SimulationRunnerOf(*this).Continue(); }
void TKyCaseEventHost::PauseSimulation() { SimulationRunnerOf(*this).Pause(); }
void TKyCaseEventHost::ResetSimulation() { SimulationRunnerOf(*this).Reset(); }

}  // namespace ky
