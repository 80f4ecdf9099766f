#include "app/shell/StudyMode.h"

#include <algorithm>
#include <string>

#include "foundation/StringClass.h"

namespace ky {

namespace {

// The section of the ribbon that holds the time-step commands.
constexpr int kTimeStepSection = 8;
constexpr int kTrainingSection = 10;

// The items a run of the time-step form needs, hidden while no form is open.
constexpr const char* kRunItems[] = {"dxbbtnTimed", "dxbbtnDoRun",     "dxbbtnReset",  "dxbbtnSolveNext", "dxbbtnPause",
                                     "dxbeProgress", "dxbeCurrentTime", "dxbpiProgress", "dxbseScale"};
// The run controls a test locks. Solve Previous Point solves a point (and so pauses a
// running run) as Solve Next Timepoint does: it is locked with them.
constexpr const char* kRunControls[] = {"dxbbtnReset", "dxbbtnDoRun",  "dxbbtnSolveNext", "dxBarSolvePrevious",
                                        "dxbbtnTimed", "dxbseScale"};

void SetTrainingButtons(TKyRibbonModel& m, bool study, bool test, bool abort) {
  m.Enable("dxBarBtnTakeNimPractice", study);
  m.Enable("dxBarBtnTakeNimTest", test);
  m.Enable("dxBarBtnAbortNimTest", abort);
}

}  // namespace

int ClampTimeScale(int secondsPerHour) { return std::clamp(secondsPerHour, 1, 3600); }

void TKyTrainingCommands::CaseOpened() {
  trainingState_ = 0;
  startMode_ = KyTimeStepModeStudy;
}

void TKyTrainingCommands::Start(IKyTrainingHost& host, std::uint8_t mode, std::uint8_t state) {
  startMode_ = mode;
  trainingState_ = state;
  IKyTimeStepForm* form = host.OpenTimeStepForm();
  if (form) form->SetRunControlMode(mode);
  else form = host.CreateTimeStepForm(mode);
  if (form) {
    form->ShowForm(false);
    host.ArrangeRunWindows();
    // The window that was active before the form came up is active again.
    host.ActivateNextChild();
    if (mode == KyTimeStepModeTest) form->DoInitRunClick();
    form->DoRunClick();
  }
  host.RefreshRibbon(kTimeStepSection);
  SetTrainingButtons(host.Ribbon(), false, false, true);
}

void TKyTrainingCommands::StudyModeClick(IKyTrainingHost& host) { Start(host, KyTimeStepModeStudy, 1); }

void TKyTrainingCommands::TakeTestClick(IKyTrainingHost& host) { Start(host, KyTimeStepModeTest, 2); }

void TKyTrainingCommands::AbortTestClick(IKyTrainingHost& host) {
  if (IKyTimeStepForm* form = host.OpenTimeStepForm()) form->DoInitRunClick();
  else host.RefreshRibbon(kTrainingSection);
  host.Ribbon().Enable("dxBarBtnAbortNimTest", false);
}

void TKyTrainingCommands::TimeFormClick(IKyTrainingHost& host) {
  IKyTimeStepForm* form = host.OpenTimeStepForm();
  if (form) {
    form->SetRunControlMode(KyTimeStepModeFull);
    if (form->IsMinimized()) form->ShowNormal();
  } else {
    // A test's window opened again holds no running test (a test runs only in the window
    // Take Test made): it opens free, as the open window is freed, so that the test can be
    // scored.
    form = host.CreateTimeStepForm(startMode_ == KyTimeStepModeTest ? KyTimeStepModeFull : startMode_);
  }
  if (form) {
    form->ShowForm(true);
    host.ArrangeRunWindows();
  }
  host.RefreshRibbon(kTimeStepSection);
  host.UpdateFloatingHeightLimit();
}

IKyTimeStepForm* TKyTrainingCommands::RunForm(IKyTrainingHost& host) const {
  IKyTimeStepForm* form = host.OpenTimeStepForm();
  return form && host.TimePointCount() >= 1 ? form : nullptr;
}

void TKyTrainingCommands::DoRunClick(IKyTrainingHost& host) {
  if (IKyTimeStepForm* form = RunForm(host)) form->DoRunClick();
}

void TKyTrainingCommands::SolveNextClick(IKyTrainingHost& host) {
  if (IKyTimeStepForm* form = RunForm(host)) form->DoSinglePointClick();
}

void TKyTrainingCommands::ResetClick(IKyTrainingHost& host) {
  if (IKyTimeStepForm* form = RunForm(host)) form->DoInitRunClick();
}

void TKyTrainingCommands::PauseClick(IKyTrainingHost& host) {
  // The full-run operation pauses a running run.
  if (IKyTimeStepForm* form = RunForm(host)) form->DoRunClick();
}

void TKyTrainingCommands::SolvePreviousClick(IKyTrainingHost& host) {
  IKyTimeStepForm* form = RunForm(host);
  std::int32_t* next = host.NextTimePointIndex();
  if (!form || !next) return;
  *next = std::max<std::int32_t>(form->PreviousPointIndex(*next), 1);
  form->DoSinglePointClick();
}

void TKyTrainingCommands::TimedClick(IKyTrainingHost& host) {
  IKyTimeStepForm* form = host.OpenTimeStepForm();
  if (!form) return;
  form->SetStepControlIndex(form->StepControlIndex() == 0 ? 1 : 0);
  form->StepControlClick();
}

void TKyTrainingCommands::TimeScaleChange(IKyTrainingHost& host, int secondsPerHour) {
  IKyTimeStepForm* form = host.OpenTimeStepForm();
  if (!form) return;
  form->SetScale(ClampTimeScale(secondsPerHour));
  form->ScaleChange();
}

void TKyTrainingCommands::RibbonRule(TKyRibbonModel& m, const TKyRibbonSnapshot& s, int section) const {
  // A practice or a test solves the case's points: not while Solve and Animate solves the
  // case, which in turn waits while the points are run.
  const bool animating = s.AnimationState != 0 || !s.AnimationStopped;
  const bool canTrain = s.CaseOpen && s.Mode == 1 && s.TimePointCount >= 1 && !animating;
  if (s.CaseOpen && s.Mode != 0)
    m.Enable("Play1", s.AnimationStopped && s.PlayEnabled && !(s.TimeStepFormOpen && s.TimePointsRunning));
  // Solve Previous Point as the window's Do Previous Point: only with the window open, not
  // in a test, and with a point to go back to.
  const bool testing = s.RunControlMode == KyTimeStepModeTest;
  m.Enable("dxBarSolvePrevious",
           s.TimeStepFormOpen && s.PreviousPointAvailable && !s.TimePointsRunning && !testing);
  if (section == kTrainingSection) {
    SetTrainingButtons(m, canTrain, canTrain, false);
    return;
  }
  if (section != kTimeStepSection) {
    if (!canTrain) SetTrainingButtons(m, false, false, false);
    else
      SetTrainingButtons(m, !s.TimedRunInProgress && trainingState_ < 2, !s.TimedRunInProgress && trainingState_ == 0,
                         s.TimedRunInProgress);
    return;
  }
  // The time-step section, in Run mode with a case.
  m.Enable("dxbbtnTimeForm", trainingState_ != 0);
  if (s.TimeStepFormOpen) {
    for (const char* name : kRunControls) m.Enable(name, !s.TimePointsRunning && !testing);
    if (!s.PreviousPointAvailable) m.Enable("dxBarSolvePrevious", false);
    m.Enable("dxbbtnPause", s.TimePointsRunning && !testing);
    if (!s.TimePointsRunning) m.Enable("dxBarBtnAbortNimTest", false);
  }
  m.SetText("dxbeProgress", s.TimeStepResult);
  m.SetText("dxbeCurrentTime", s.TimeStepPresentTime);
  m.SetText("dxbpiProgress", UTF8ToWide(std::to_string(s.TimeStepProgress)));
  m.SetText("dxbseScale", UTF8ToWide(std::to_string(ClampTimeScale(s.TimeScale))));
  m.SetDown("dxbbtnTimed", s.TimedStepping);
  for (const char* name : kRunItems) m.SetVisible(name, s.TimeStepFormOpen ? 2 : 0);
}

}  // namespace ky
