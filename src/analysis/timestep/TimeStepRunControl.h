// Run control of the time-step window: a full run (continuous or timed), pause and continue,
// reset, a single point and the point before, the status texts of each step, the progress
// and the present simulated time. The window supplies a clock, two timers and a view; the
// logic here never waits and never asks, so it runs the same under test with a fake clock.
//
// A continuous run lets the view run its pending events before each point (a Pause click
// arrives that way); a run in progress refuses to start a second one from such an event.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "analysis/timestep/TimeStepFormMode.h"

namespace ky {

class TKyOPFTimePointList;
class TPowerSystem;

// Run states of the time point list.
inline constexpr std::uint8_t KyRunIdle = 0;
inline constexpr std::uint8_t KyRunRunning = 1;
inline constexpr std::uint8_t KyRunPaused = 2;

// Wall time as a date-time in days.
class IKyRunClock {
 public:
  virtual ~IKyRunClock() = default;
  virtual double Now() const = 0;
};

class IKyRunTimer {
 public:
  virtual ~IKyRunTimer() = default;
  virtual void SetInterval(int milliseconds) = 0;
  virtual int Interval() const = 0;
  virtual void SetEnabled(bool enabled) = 0;
  virtual bool Enabled() const = 0;
};

// What a step shows; every member does nothing by default.
class IKyRunView {
 public:
  virtual ~IKyRunView() = default;
  // The run button's caption key (KYS_Cap_DoRun, KYS_Cap_PauseSolution, KYS_Cap_ContinueSolution).
  virtual void RunCaption(const std::string& /*key*/) {}
  // The single point button reads KYS_Cap_AbortSinglePoint while it solves (Abort true).
  virtual void SinglePointCaption(bool /*abort*/) {}
  virtual void ResultChanged() {}
  virtual void ProgressChanged(int /*percent*/) {}
  virtual void PresentTimeChanged() {}
  // "Next Interval" shows seconds (or the finished caption when Text is not empty).
  virtual void IntervalShown(long long /*value*/, const std::string& /*finishedKey*/) {}
  virtual void PointShown(int /*index*/) {}
  virtual void RefreshSummaryGrid() {}
  virtual void RefreshAllGrids() {}
  // The main window refreshes its time-step commands (8) or only their texts (9).
  virtual void TellMainWindow(int /*what*/) {}
  // Every open display redraws.
  virtual void RefreshDisplays() {}
  // Pending events of the window run (continuous runs, before each point).
  virtual void ProcessPending() {}
  // Enable: the buttons of an idle or paused run; RunButton: "Do Full Run" follows Enable;
  // Previous: "Do Previous Point" enabled.
  virtual void UpdateRunButtons(bool /*enable*/, bool /*runButton*/, bool /*previous*/) {}
  virtual void EnableSinglePoint(bool /*enabled*/) {}
  virtual void EnableReset(bool /*enabled*/) {}
  virtual void SelectStartPoint(int /*index*/) {}
  virtual void TimeScaleShown(int /*secondsPerHour*/) {}
  virtual void WaitCursor(bool /*on*/) {}
  // The default time data file is written without asking (AutoSaveDefaultTSB).
  virtual void SaveDefaultTimeData() {}
  // A test run ended: it is kept in files of its own until it is scored.
  virtual void KeepTestRun() {}
  // A running contingency analysis is asked to stop.
  virtual void StopContingencies() {}
};

// The texts and values the main window's time-step commands and clock show.
struct TKyTimeStepShared {
  std::string LastResultText;
  int ProgressPercent = 0;
  int SharedTimeScale = 60;
  bool SharedStepTimed = false;
  std::string PresentTimeText;
  bool TimedRunActive = false;
};
TKyTimeStepShared& KyTimeStepShared();

// A point's status: code 0 solved, 1 not converged (with the error), 2 skipped, 4 aborted;
// Long for the window's result box, short for the shared text.
std::string KyFormatPointStatus(const std::string& timeText, int code, const std::string& error,
                                bool longForm, bool paused);
// "m/d/yyyy  h:mm:ss: zzz AM/PM".
std::string KyPresentTimeText(double time);

// Solves the 1-based point; false with the error when it failed.
using TKyPointSolver = std::function<bool(int index, std::string& error)>;

class TKyTimeStepRunControl {
 public:
  TKyTimeStepRunControl(TPowerSystem& ps, const IKyRunClock& clock, IKyRunTimer& stepTimer,
                        IKyRunTimer& actualTimer, IKyRunView& view);

  // The solve of a point; by default the point's own solve.
  void SetSolver(TKyPointSolver solver) { solver_ = std::move(solver); }
  // Whether the case's contingency analysis is running (closing is refused then).
  void SetContingencyRunning(std::function<bool()> running) { ctgRunning_ = std::move(running); }

  TKyOPFTimePointList* List() const;
  std::uint8_t FormMode() const { return mode_; }
  void SetFormMode(std::uint8_t mode) { mode_ = mode; }
  // The step control of the window: continuous or timed.
  bool Continuous() const;

  void SetRunState(std::uint8_t state, bool stopContingencies, bool caption);
  void DoRunClick();
  void DoInitRunClick();
  void DoSinglePointClick();
  void DoPreviousPointClick();
  bool SolvePointAt(int index);
  void StepTimerTimer();
  void ActualTimerTimer();
  // The start time box chose the 0-based entry: the point the run goes on from, and, while
  // no point was solved since the run was reset, the start a reset goes back to.
  void StartTimeChosen(int entry);
  // "Time Scale" and "Step Control" changed (timed: Index 1).
  void TimeScaleChange(int secondsPerHour);
  void StepControlChange(int index);

  // Progress of the analyses a solve runs: SCOPF starting, contingency C of N, violation
  // list, SCOPF outer loop K.
  void ScopfStarting();
  void ContingencyDone(int done, int count);
  void ViolationListBuilding();
  void ScopfOuterLoop(int loop);

  // False while the run runs, the contingencies run or the step timer is on.
  bool MayClose() const;
  // The milliseconds to the next timed step after point N (1-based) of the list.
  long long StepInterval(int n) const;

  const std::string& ResultBox() const { return resultBox_; }
  bool WasPaused() const { return wasPaused_; }
  bool ActualTest() const { return actualTest_; }
  // The index a step back solves: the list's next index less two, at least 1 (the point
  // before the one last solved while the next index follows it; a run that finished leaves
  // the next index at its last point, so a step back then solves the second point before it).
  int PreviousPointIndex(int nextIndex) const;
  // There is a point to go back to: one was solved since the run was reset, and the next
  // point is not the first.
  bool PreviousPointAvailable() const;
  // A point of the list was solved since the run was reset.
  bool PointSolvedSinceReset() const;
  const std::vector<int>& TimeScaleHistory() const { return history_; }
  void RestartTimeScaleHistory();
  bool Busy() const { return busy_; }
  // Whether the case's area interchange option is kept for the end of a run.
  bool SavedAreaInterchange = true;

 private:
  std::string TimeText(int index) const;
  void SetStatus(int index, int code, const std::string& error, bool paused);
  void Pause(bool stop);
  void Progress(int index);
  bool Solve(int index, std::string& error);
  void AfterPoint(bool all);
  void ContinuousRun();
  void Finish();
  void RunEnded(const TKyOPFTimePointList& list);

  TPowerSystem& ps_;
  const IKyRunClock& clock_;
  IKyRunTimer& step_;
  IKyRunTimer& actual_;
  IKyRunView& view_;
  TKyPointSolver solver_;
  std::function<bool()> ctgRunning_;
  std::uint8_t mode_ = KyTimeStepModeFull;
  std::string resultBox_;
  bool wasPaused_ = false;
  bool actualTest_ = false;
  std::vector<int> history_;
  bool busy_ = false;
};

}  // namespace ky
