// Study and test mode of the training edition: the main window's side of running the open
// case's prepared time-step simulation as practice ("Study Mode") or as a test ("Take Test").
// The commands drive the time-step form through IKyTimeStepForm and keep two bytes of state;
// the ribbon rule (TrainingRibbonRule) decides which commands a trainee may use.
#pragma once

#include <cstdint>

#include "app/shell/RibbonState.h"
#include "analysis/timestep/TimeStepFormMode.h"

namespace ky {

// The time-step form as the training commands use it.
class IKyTimeStepForm {
 public:
  virtual ~IKyTimeStepForm() = default;
  // Writes the case's run-control mode and sets the form's caption for it.
  virtual void SetRunControlMode(std::uint8_t mode) = 0;
  virtual std::uint8_t RunControlMode() const = 0;
  // The time point list is being stepped; a timed full run is in progress.
  virtual bool Running() const = 0;
  virtual bool TimedRunInProgress() const = 0;
  virtual bool IsMinimized() const = 0;
  virtual void ShowNormal() = 0;
  // Shows the form; `bringToFront` also raises and activates it.
  virtual void ShowForm(bool bringToFront) = 0;
  virtual void DoRunClick() = 0;          // full run (pauses a running run)
  virtual void DoInitRunClick() = 0;      // back to the first time point
  virtual void DoSinglePointClick() = 0;  // solves the point at the list's next index
  // The index Solve Previous Point solves, from the list's next index.
  virtual int PreviousPointIndex(int nextIndex) const { return nextIndex - 2; }
  // The form offers its previous point (a point was solved since the run was reset).
  virtual bool PreviousPointAvailable() const { return true; }
  // "Step Control": 0 immediate, 1 timed.
  virtual int StepControlIndex() const = 0;
  virtual void SetStepControlIndex(int index) = 0;
  virtual void StepControlClick() = 0;
  virtual int Scale() const = 0;
  virtual void SetScale(int secondsPerHour) = 0;
  virtual void ScaleChange() = 0;
};

// What the commands need of the main window.
class IKyTrainingHost {
 public:
  virtual ~IKyTrainingHost() = default;
  // The open time-step form (null: none).
  virtual IKyTimeStepForm* OpenTimeStepForm() = 0;
  // Makes the form for the open case with a run-control mode, owned by the main window
  // (null: no form can be made).
  virtual IKyTimeStepForm* CreateTimeStepForm(std::uint8_t mode) = 0;
  // The open case's number of time points and its index of the next point to solve (none
  // without a case or a time point list).
  virtual int TimePointCount() const = 0;
  virtual std::int32_t* NextTimePointIndex() = 0;
  // Activates the next child window of the main window.
  virtual void ActivateNextChild() = 0;
  // Refreshes a section of the ribbon (8: the time-step commands, 10: study and test).
  virtual void RefreshRibbon(int section) = 0;
  // Updates the main window's height limit for floating windows, keeping its state.
  virtual void UpdateFloatingHeightLimit() = 0;
  virtual TKyRibbonModel& Ribbon() = 0;
  // Lays the case's oneline and the time-step form out side by side in the work area, so
  // that the trainee sees both the diagram and the run.
  virtual void ArrangeRunWindows() {}
};

// The training state and the commands of the tab "Nim" and the toolbar "Time Step
// Simulation".
class TKyTrainingCommands {
 public:
  // 0 none, 1 practice started, 2 test started.
  std::uint8_t TrainingState() const { return trainingState_; }
  // The mode "Time Step Simulation..." makes the form with.
  std::uint8_t TimeStepStartMode() const { return startMode_; }

  // A case was opened (or the open one went): the test may be taken again.
  void CaseOpened();

  void StudyModeClick(IKyTrainingHost& host);
  void TakeTestClick(IKyTrainingHost& host);
  void AbortTestClick(IKyTrainingHost& host);
  void TimeFormClick(IKyTrainingHost& host);
  // The run commands act only with the form open and at least one time point.
  void DoRunClick(IKyTrainingHost& host);
  void SolveNextClick(IKyTrainingHost& host);
  void ResetClick(IKyTrainingHost& host);
  void PauseClick(IKyTrainingHost& host);
  // Solves again the point before the one last solved (never before the first).
  void SolvePreviousClick(IKyTrainingHost& host);
  // These two act whenever the form is open.
  void TimedClick(IKyTrainingHost& host);
  void TimeScaleChange(IKyTrainingHost& host, int secondsPerHour);

  // The commands' rule for a full refresh (section 0), the time-step section (8) and the
  // study and test section (10).
  void RibbonRule(TKyRibbonModel& model, const TKyRibbonSnapshot& snapshot, int section) const;

 private:
  void Start(IKyTrainingHost& host, std::uint8_t mode, std::uint8_t state);
  IKyTimeStepForm* RunForm(IKyTrainingHost& host) const;

  std::uint8_t trainingState_ = 0;
  std::uint8_t startMode_ = KyTimeStepModeStudy;
};

// The spin edit "Time Scale": whole seconds per simulated hour, 1 to 3600.
int ClampTimeScale(int secondsPerHour);

}  // namespace ky
