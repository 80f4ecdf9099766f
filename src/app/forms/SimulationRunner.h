// The main window's simulation loop: the run control of the open case over a Qt timer and
// the wall clock. Each step tells the case event host the simulated time, moves the event
// windows' strip charts on and shows the time on the clock.
#pragma once

#include <QObject>

#include <memory>

#include "analysis/simulation/SimulationRunControl.h"

class QTimer;

namespace ky {

class TKyCaseEventHost;

class TKySimulationRunner : public QObject {
 public:
  explicit TKySimulationRunner(TKyCaseEventHost& host);
  ~TKySimulationRunner() override;

  void Continue();
  void Pause();
  void Reset();
  // The open case's run; null before the first continue or after the case closed.
  TSimulationRunControl* Control() const { return control_.get(); }
  QTimer& Timer() const { return *qtTimer_; }

 private:
  class TTimerAndClock;
  void Tick();
  // The run of the open case: a run of a case that is no longer open is dropped.
  TSimulationRunControl* Bind();
  void StepDone(const TSimulationState& state);
  void ShowTime(const TSimulationState& state);

  TKyCaseEventHost& host_;
  QTimer* qtTimer_;
  std::unique_ptr<TTimerAndClock> timing_;
  std::unique_ptr<TSimulationRunControl> control_;
};

// The host's runner, made on first use.
TKySimulationRunner& SimulationRunnerOf(TKyCaseEventHost& host);

}  // namespace ky
