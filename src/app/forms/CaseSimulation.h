// The training simulation of the open case in the main window: the run (SimulationRun.h)
// whose part of each step the window's solve driver runs (Solve and Animate steps it, a
// single solution runs its due events), and the simulation commands of timed events on the
// window: continue starts Solve and Animate, pause stops it (a pause with a time wakes it
// again after that many seconds), reset stops it and takes the run and the clock back to the
// start. After each step the event windows' strip charts move on and the clock shows the
// time.
#pragma once

#include <QObject>

#include <memory>

class QTimer;

namespace ky {

class TKyCaseEventHost;
class TKyMainWindow;
class TKySolveStepDriver;
class TSimulationRun;

class TKyCaseSimulation : public QObject {
 public:
  TKyCaseSimulation(TKyCaseEventHost& host, TKyMainWindow& window);
  ~TKyCaseSimulation() override;

  // The run of the open case (made on first use; the run of a case no longer open goes);
  // null without a case.
  TSimulationRun* Run();
  // Plugs the run's part of a step into the driver.
  void InstallInto(TKySolveStepDriver& driver);

  void Continue();
  void Pause();
  void Reset();
  // The case goes: its run with it (a case made later, even where the old one stood, starts
  // afresh).
  void CaseGoing();
  // The automatic resume of a timed pause, while it waits.
  QTimer& ResumeTimer() const { return *resume_; }

 private:
  TKyCaseEventHost& host_;
  TKyMainWindow& window_;
  std::unique_ptr<TSimulationRun> run_;
  QTimer* resume_;
};

// The host's simulation, made on first use.
TKyCaseSimulation& CaseSimulationOf(TKyCaseEventHost& host);

}  // namespace ky
