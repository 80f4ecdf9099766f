/*
 * Drives a run over the case's time points, either in one continuous loop or one point per timer
 * tick, and also solves single points forward and back. Every path solves through solver_, then
 * writes the status texts, has the result unions rebuilt and tells the view. The position and
 * state of the run live in the time point list: PresentIndex is where an idle run starts,
 * NextIndex where a paused one goes on, and both count from 1. RunState is also how a click asks a
 * running loop to pause, while busy_ keeps events that arrive during a solve from starting
 * another.
 */
#include "analysis/timestep/TimeStepRunControl.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "analysis/timestep/TimePoint.h"
#include "analysis/timestep/TimePointList.h"
#include "analysis/timestep/TimePointSolve.h"
#include "case/PowerSystem.h"
#include "foundation/DateTime.h"
#include "options/SolutionOptions.h"
#include "objects/KyCaseInUse.h"

namespace ky {

namespace {

// Time stamps count in days, and a day has 24 x 3600 x 1000 milliseconds.
constexpr double kMsPerDay = 86400000.0;

// Whole milliseconds of a span of days (rounded, so that one hour is 3600000).
long long SpanMilliseconds(double days) { return std::llround(std::fabs(days) * kMsPerDay); }

}  // namespace

// One record for the whole program, made at the first call; every run control writes to the same
// one.
TKyTimeStepShared& KyTimeStepShared() {
  static TKyTimeStepShared shared;
  return shared;
}

// A pause takes precedence: code and error are then ignored. Otherwise an error text is used only
// with code 1, where the short form reads "<time> NotConv.: <error>". An unknown code gives the
// time and a blank.
std::string KyFormatPointStatus(const std::string& timeText, int code, const std::string& error,
                                bool longForm, bool paused) {
  if (paused) return (longForm ? "Paused: Will continue with " : "Paused: ") + timeText;
  std::string text = timeText + " ";
  switch (code) {
    case 0: return text + (longForm ? "Solved Correctly" : "Solved");
    case 1:
      text += longForm ? "Did Not Converge" : "NotConv.";
      if (!error.empty()) text += ": " + error;
      return text;
    case 2: return text + "Skipped";
    case 4: return text + "Aborted";
    default: return text;
  }
}

std::string KyPresentTimeText(double time) {
  const std::optional<TDateTimeParts> p = DecodeDateTime(time);
  if (!p) return {};
  // A 12-hour clock has no hour 0: hours 0 and 12 both show as 12, and hour 13 shows as 1 with PM.
  const int hour12 = p->Hour % 12 == 0 ? 12 : p->Hour % 12;
  char text[64];
  std::snprintf(text, sizeof text, "%d/%d/%d  %d:%02d:%02d: %03d %s", p->Month, p->Day, p->Year, hour12,
                p->Minute, p->Second, p->Millisecond, p->Hour < 12 ? "AM" : "PM");
  return text;
}

TKyTimeStepRunControl::TKyTimeStepRunControl(TPowerSystem& ps, const IKyRunClock& clock,
                                             IKyRunTimer& stepTimer, IKyRunTimer& actualTimer,
                                             IKyRunView& view)
    : ps_(ps), clock_(clock), step_(stepTimer), actual_(actualTimer), view_(view) {
  // The function captures this object, so it must not be called after the object is gone. It looks
  // the list up on each call instead of keeping a pointer from construction.
  solver_ = [this](int index, std::string& error) {
    TKyOPFTimePointList* list = List();
    TKyOPFTimePoint* point = list ? list->TimePointAt(index) : nullptr;
    if (!point) return false;
    // What the run changes in the case is the run's, kept with its time data: the case
    // counts as changed only by what the user does to it, so that its save question is not
    // asked (and a save does not store the hour the run stood at) for a run alone.
    const bool caseModified = ps_.GetModified();
    const bool solved = SolvePoint(*point, error);
    ps_.SetModified(caseModified);
    list->SetModified(true);
    return solved;
  };
  // Only sets the pace, in milliseconds, at which the present time is redrawn; a timed step
  // switches the timer on.
  actual_.SetInterval(100);
  // The first entry of the history is the scale that a test's initialization goes back to.
  if (TKyOPFTimePointList* list = List()) history_.push_back(list->TimeScale);
}

TKyOPFTimePointList* TKyTimeStepRunControl::List() const { return ps_.TimePointList(); }

// Without a list the control counts as continuous, so the timed branches are entered only when a
// list exists.
bool TKyTimeStepRunControl::Continuous() const {
  const TKyOPFTimePointList* list = List();
  return !list || list->StepContinuous;
}

std::string TKyTimeStepRunControl::TimeText(int index) const {
  const TKyOPFTimePointList* list = List();
  const TKyOPFTimePoint* point = list ? list->TimePointAt(index) : nullptr;
  return point ? point->DateHourText() : std::string();
}

// Keeps two texts of one result: the long form for the result box and the short form for the
// shared record. Both are stored before the view is told, so it can read either.
void TKyTimeStepRunControl::SetStatus(int index, int code, const std::string& error, bool paused) {
  const std::string t = TimeText(index);
  resultBox_ = KyFormatPointStatus(t, code, error, true, paused);
  KyTimeStepShared().LastResultText = KyFormatPointStatus(t, code, error, false, paused);
  view_.ResultChanged();
}

// wasPaused_ is cleared only on the step from idle to running, so a run continued after a pause
// keeps the mark until a new run starts.
void TKyTimeStepRunControl::SetRunState(std::uint8_t state, bool stopContingencies, bool caption) {
  TKyOPFTimePointList* list = List();
  if (!list) return;
  if (state == KyRunRunning && list->RunState == KyRunIdle) wasPaused_ = false;
  if (state == KyRunPaused) {
    wasPaused_ = true;
    if (stopContingencies) view_.StopContingencies();
  }
  list->RunState = state;
  if (caption) {
    // Indexed by the state, and the caption names what the next click does: idle offers the run,
    // running offers the pause, paused offers to continue. The min keeps a higher value within the
    // array.
    static const char* const keys[] = {"KYS_Cap_DoRun", "KYS_Cap_PauseSolution", "KYS_Cap_ContinueSolution"};
    view_.RunCaption(keys[std::min<int>(state, 2)]);
  }
}

// Appends to the text already in the result box, so SetStatus has to come first; called the other
// way round, the status would overwrite the word.
void TKyTimeStepRunControl::Pause(bool stop) {
  SetRunState(KyRunPaused, stop, true);
  resultBox_ += " Paused";
  KyTimeStepShared().LastResultText = resultBox_;
  view_.ResultChanged();
}

// Progress goes by simulated time, not by the number of points. With points at hours 0, 1 and 4,
// solving the second one gives 25 percent. The fraction is cut off, and a range without a positive
// time span shows 0.
void TKyTimeStepRunControl::Progress(int index) {
  const TKyOPFTimePointList* list = List();
  if (!list) return;
  const TKyOPFTimePoint* first = list->TimePointAt(list->FirstIndex);
  const TKyOPFTimePoint* last = list->TimePointAt(list->LastIndex);
  const TKyOPFTimePoint* at = list->TimePointAt(index);
  int percent = 0;
  if (first && last && at && last->TimeStamp - first->TimeStamp > 0)
    percent = static_cast<int>((at->TimeStamp - first->TimeStamp) * 100 / (last->TimeStamp - first->TimeStamp));
  KyTimeStepShared().ProgressPercent = percent;
  view_.ProgressChanged(percent);
}

// With no solver set, the point counts as failed with an empty error text.
bool TKyTimeStepRunControl::Solve(int index, std::string& error) {
  error.clear();
  return solver_ && solver_(index, error);
}

// The unions are rebuilt before any refresh, so that a grid reading them shows the point just
// solved. Without all, only the summary grid is redrawn, which keeps a long run cheaper.
void TKyTimeStepRunControl::AfterPoint(bool all) {
  if (TKyOPFTimePointList* list = List()) list->RebuildResultUnions();
  if (all) {
    view_.RefreshDisplays();
    view_.RefreshAllGrids();
  } else {
    view_.RefreshSummaryGrid();
  }
}

// The run is set idle and its texts are final before RunEnded lets the view save anything.
void TKyTimeStepRunControl::Finish() {
  SetRunState(KyRunIdle, false, true);
  resultBox_ += " Finished";
  KyTimeStepShared().LastResultText = " Finished";
  view_.ResultChanged();
  if (const TKyOPFTimePointList* list = List()) RunEnded(*list);
}

void TKyTimeStepRunControl::RunEnded(const TKyOPFTimePointList& list) {
  // A test's run goes into files of its own, never the default file a practice run writes.
  if (actualTest_) view_.KeepTestRun();
  else if (list.AutoSaveDefaultTSB) view_.SaveDefaultTimeData();
}

// One button starts, pauses and continues. In timed mode a click solves at most one point and
// leaves the rest to the step timer; in continuous mode the click returns only when the loop has
// finished or paused.
void TKyTimeStepRunControl::DoRunClick() {
  TKyOPFTimePointList* list = List();
  if (!list) return;
  // A click that only pauses a run leaves the option kept at its start.
  if (!busy_ && list->RunState != KyRunRunning) SavedAreaInterchange = TTesSolutionOptions::getChkAreaInt();
  if (!Continuous()) {
    if (busy_) return;
    if (list->RunState == KyRunIdle) {
      // DoInitRunClick moves PresentIndex back to FirstIndex, so the chosen start is kept and put
      // back. With FirstIndex 1 and point 5 chosen, the run would otherwise start at 1.
      const int present = list->PresentIndex;
      DoInitRunClick();
      list->PresentIndex = present;
      view_.SelectStartPoint(present);
      // Must follow the initialization, which clears this mark.
      KyTimeStepShared().TimedRunActive = true;
    }
    if (list->RunState != KyRunRunning) {
      step_.SetInterval(10000);
      // The timer has to be on before the direct call: StepTimerTimer restores the enabled state
      // it found, so with the timer off the run would end after one point. The interval set here
      // is replaced within that call.
      step_.SetEnabled(true);
      StepTimerTimer();
      return;
    }
    SetRunState(KyRunPaused, true, true);
    step_.SetEnabled(false);
    actual_.SetEnabled(false);
    resultBox_ += " Paused";
    KyTimeStepShared().LastResultText = resultBox_;
    view_.ResultChanged();
    view_.EnableReset(true);
    view_.UpdateRunButtons(true, false, list->NextIndex > 1);
    return;
  }
  // A click that arrives while the loop lets events run pauses it; the loop stops at its
  // next turn.
  if (busy_) {
    if (list->RunState == KyRunRunning) SetRunState(KyRunPaused, true, true);
    return;
  }
  if (list->RunState == KyRunIdle) {
    const int present = list->PresentIndex;
    DoInitRunClick();
    list->PresentIndex = present;
    view_.SelectStartPoint(present);
  }
  if (list->RunState == KyRunRunning) {
    SetRunState(KyRunPaused, true, true);
  } else if (list->Count() > 0) {
    ContinuousRun();
  }
  view_.UpdateRunButtons(true, true, list->RunState == KyRunPaused && list->NextIndex > 1);
}

// Expects a list, which DoRunClick has checked. While busy_ is set, a click let in by the view can
// only change RunState, which the loop looks at again on every turn.
void TKyTimeStepRunControl::ContinuousRun() {
  TKyOPFTimePointList* list = List();
  // The view's events run between the points: the case stays until the run returns.
  const TKyCaseInUse inUse;
  busy_ = true;
  // Must be read before the next line sets the state to running, or a paused run would start over
  // at PresentIndex.
  int i = list->RunState == KyRunPaused ? list->NextIndex : list->PresentIndex;
  SetRunState(KyRunRunning, false, true);
  view_.UpdateRunButtons(false, false, false);
  view_.WaitCursor(true);
  // LastIndex and Count are both tested on every turn, since the view's events run in between and
  // LastIndex may exceed the number of points.
  for (; i >= 1 && i <= list->LastIndex && i <= list->Count(); ++i) {
    view_.ProcessPending();
    TKyOPFTimePoint* point = list->TimePointAt(i);
    if (!point) break;
    // Read after the pending events, so a pause clicked just now stops this point before it is
    // solved. NextIndex is left alone then, and a continued run takes this point up again.
    const bool paused = list->RunState == KyRunPaused;
    if (point->Skip) {
      SetStatus(i, 2, {}, paused);
    } else if (paused) {
      KyTimeStepShared().LastResultText = KyFormatPointStatus(TimeText(i), 0, {}, false, true);
      view_.ResultChanged();
    } else {
      list->NextIndex = i;
      std::string error;
      const bool solved = Solve(i, error);
      // The next point to solve follows the one just solved, so that a continued run goes
      // on after a point that paused it.
      list->NextIndex = i + 1;
      SetStatus(i, solved ? 0 : 1, error, false);
      if (solved) Progress(i);
      // A solved point pauses by its own Pause mark, a failed one by the list's PauseOnNonSolve.
      // This follows SetStatus so that the word is added to the point's result.
      if (solved ? point->Pause : list->PauseOnNonSolve) Pause(false);
    }
    if (list->RefreshAllEachStep) view_.TellMainWindow(8);
    if (!point->Skip) {
      const bool nowPaused = list->RunState == KyRunPaused;
      // The full refresh is done where the user will look at the result: at a pause, at the last
      // point, or after each point when the list asks for it.
      AfterPoint(list->RefreshAllEachStep || nowPaused || i == list->LastIndex);
    }
    if (list->RunState == KyRunPaused) break;
  }
  busy_ = false;
  if (list->RunState != KyRunPaused) {
    // After the last point NextIndex is one too high: with LastIndex 24 it stands at 25 and goes
    // back to 24. The inner max keeps the bound from falling below 1.
    list->NextIndex = std::min(list->NextIndex, std::max(list->LastIndex, 1));
    Finish();
    // A paused run skips this, so the option kept at the start is put back only once the loop has
    // finished.
    TTesSolutionOptions::setChkAreaInt(SavedAreaInterchange);
  }
  view_.WaitCursor(false);
}

// Real milliseconds to wait from point n to the next, with TimeScale as real seconds per simulated
// hour. A gap of one hour at scale 3 is 3600000 x 3 / 3600 = 3000; after a step that took 400 the
// wait is 2600. At the last point, or when one of the two is missing, the answer is 5000.
long long TKyTimeStepRunControl::StepInterval(int n) const {
  const TKyOPFTimePointList* list = List();
  if (!list) return 0;
  const TKyOPFTimePoint* a = list->TimePointAt(n);
  const TKyOPFTimePoint* b = list->TimePointAt(n + 1);
  if (!a || !b || n >= list->LastIndex) return 5000;
  const long long gap = SpanMilliseconds(b->TimeStamp - a->TimeStamp);
  const long long interval = gap * static_cast<long long>(list->TimeScale) / 3600 -
                             SpanMilliseconds(list->LastStepDuration);
  // A step that took longer than its share would give zero or less; the next tick then comes after
  // 1 millisecond.
  return std::max<long long>(interval, 1);
}

// Does one timed step: solves point n, shows it, moves NextIndex on, and either lets the timers
// run again or stops them.
void TKyTimeStepRunControl::StepTimerTimer() {
  TKyOPFTimePointList* list = List();
  if (!list || busy_) return;
  busy_ = true;
  const double t0 = clock_.Now();
  const bool wasEnabled = step_.Enabled();
  // Both timers stay off during the solve, so no tick falls into the middle of it.
  step_.SetEnabled(false);
  actual_.SetEnabled(false);
  // Read before the state becomes running: an idle run starts at PresentIndex, a paused or running
  // one goes on at NextIndex.
  const int n = list->RunState == KyRunIdle ? list->PresentIndex : list->NextIndex;
  const long long interval = StepInterval(n);
  // The interval is 64 bits wide and is capped at the largest int, so a very long gap cannot turn
  // into a negative wait.
  step_.SetInterval(static_cast<int>(std::min<long long>(interval, 0x7fffffff)));
  if (n < list->LastIndex)
    view_.IntervalShown(interval / 990, {});
  else
    view_.IntervalShown(0, "KYS_Cap_Finished");
  view_.UpdateRunButtons(false, false, false);
  SetRunState(KyRunRunning, false, true);

  bool stop = false;
  TKyOPFTimePoint* point = list->TimePointAt(n);
  if (!point) {
    stop = true;
  } else if (point->Skip) {
    SetStatus(n, 2, {}, false);
  } else {
    list->NextIndex = n;
    std::string error;
    const bool solved = Solve(n, error);
    SetStatus(n, solved ? 0 : 1, error, false);
    if (solved) Progress(n);
    if (solved ? point->Pause : list->PauseOnNonSolve) {
      SetRunState(KyRunPaused, false, true);
      resultBox_ += " Paused";
      KyTimeStepShared().LastResultText = " Paused";
      view_.ResultChanged();
      stop = true;
    }
  }
  view_.TellMainWindow(9);
  if (point && point->Skip) {
    if (list->RefreshAllEachStep) view_.RefreshAllGrids(); else view_.RefreshSummaryGrid();
  } else if (point) {
    AfterPoint(true);
  }
  // Also reached when the last point is a skipped one. A pause at the last point leaves the run
  // paused instead of finished, and RunEnded is not called.
  if (n >= list->LastIndex && list->RunState != KyRunPaused) {
    KyTimeStepShared().TimedRunActive = false;
    SetRunState(KyRunIdle, false, true);
    view_.RefreshDisplays();
    view_.RefreshAllGrids();
    resultBox_ += " Finished";
    KyTimeStepShared().LastResultText = " Finished";
    view_.ResultChanged();
    RunEnded(*list);
    view_.UpdateRunButtons(true, true, list->NextIndex > 1);
    stop = true;
  }
  view_.PointShown(n);
  // Moved on only after PointShown; at the last point it stays, so NextIndex does not leave the
  // range.
  if (n < list->LastIndex)
    list->NextIndex = n + 1;
  else
    stop = true;
  step_.SetEnabled(wasEnabled);
  list->StepStartTime = clock_.Now();
  busy_ = false;
  // The enabled state was restored just above, so a stop has to switch the step timer off again.
  if (stop) {
    step_.SetEnabled(false);
    actual_.SetEnabled(false);
    if (list->NextIndex == list->LastIndex) {
      const std::string text = KyPresentTimeText(list->SimulatedTime(true, clock_.Now()));
      KyTimeStepShared().PresentTimeText = text;
      view_.PresentTimeChanged();
      view_.TellMainWindow(8);
    }
    if (list->RunState == KyRunPaused) view_.UpdateRunButtons(true, true, list->NextIndex > 1);
  } else {
    actual_.SetEnabled(true);
    // Called once directly so that the present time is redrawn now and not only at the timer's
    // first tick.
    ActualTimerTimer();
  }
  // Covers the whole step with its redraws, not just the solve. StepInterval subtracts it at the
  // next step, which keeps the pace of the run close to the time scale.
  list->LastStepDuration = clock_.Now() - t0;
}

void TKyTimeStepRunControl::ActualTimerTimer() {
  const TKyOPFTimePointList* list = List();
  if (!list) return;
  KyTimeStepShared().PresentTimeText = KyPresentTimeText(list->SimulatedTime(false, clock_.Now()));
  view_.PresentTimeChanged();
  view_.TellMainWindow(8);
}

// The present scale becomes the only entry, and so the one a test's initialization returns to.
void TKyTimeStepRunControl::RestartTimeScaleHistory() {
  history_.clear();
  if (const TKyOPFTimePointList* list = List()) history_.push_back(list->TimeScale);
}

// Returns at once while a point is being solved, since it would clear the marks and restore the
// state under the solve.
void TKyTimeStepRunControl::DoInitRunClick() {
  TKyOPFTimePointList* list = List();
  if (!list || busy_) return;
  // The timers stop first, so that no tick solves a point of the run being reset.
  if (!Continuous() && list->RunState != KyRunIdle) {
    step_.SetEnabled(false);
    actual_.SetEnabled(false);
  }
  list->ResetRunMarks(false);
  list->RunScore.clear();
  KyTimeStepShared().ProgressPercent = 0;
  view_.ProgressChanged(0);
  KyTimeStepShared().PresentTimeText.clear();
  view_.PresentTimeChanged();
  KyTimeStepShared().TimedRunActive = false;
  if (mode_ == KyTimeStepModeTest) {
    // A test goes back to the first scale recorded: a history of 5, 10, 60 gives 5, and an empty
    // one gives 3.
    const int scale = history_.empty() ? 3 : history_.front();
    list->TimeScale = scale;
    // Cleared before TimeScaleChange, which then records the scale as the first entry of the new
    // history.
    history_.clear();
    view_.TimeScaleShown(scale);
    TimeScaleChange(scale);
    actualTest_ = true;
  } else {
    history_.clear();
    actualTest_ = false;
  }
  if (list->RefreshAllEachStep) view_.RefreshAllGrids(); else view_.RefreshSummaryGrid();
  if (list->HasReferenceState()) {
    list->RestoreReferenceState();
    view_.RefreshDisplays();  // the onelines show the state put back
  }
  list->PresentIndex = list->FirstIndex;
  view_.SelectStartPoint(list->PresentIndex);
  list->NextIndex = list->PresentIndex;
  view_.EnableSinglePoint(true);
  SetRunState(KyRunIdle, false, true);
  resultBox_ = "Initialized";
  KyTimeStepShared().LastResultText = "Initialized";
  KyTimeStepShared().PresentTimeText = "Present Time";
  view_.ResultChanged();
  view_.PresentTimeChanged();
  view_.UpdateRunButtons(true, true, false);
}

// Shared by the single point and previous point clicks. It leaves NextIndex on the point solved;
// the caller moves it on.
bool TKyTimeStepRunControl::SolvePointAt(int index) {
  TKyOPFTimePointList* list = List();
  if (!list || index < 1) return false;
  list->NextIndex = index;
  // With "Apply TSS Solution" the point shows its stored solution when that is a solution of
  // its state, and is solved otherwise (TimePointSolve.h): the window never moves to a point
  // whose state the case does not hold.
  std::string error;
  const bool solved = Solve(index, error);
  SetStatus(index, solved ? 0 : 1, error, false);
  // The callers set the state to running first, so a pause found here was asked for during the
  // solve, and "Aborted" replaces the result just written.
  if (list->RunState == KyRunPaused) SetStatus(index, 4, {}, false);
  view_.TellMainWindow(8);
  list->PresentIndex = list->NextIndex;
  AfterPoint(true);
  return solved;
}

void TKyTimeStepRunControl::DoSinglePointClick() {
  TKyOPFTimePointList* list = List();
  if (!list) return;
  // During a run the click only asks for a pause, and whatever is solving sees the changed state
  // afterwards.
  if (list->RunState == KyRunRunning) {
    SetRunState(KyRunPaused, true, false);
    view_.UpdateRunButtons(true, true, list->NextIndex > 1);
    return;
  }
  if (busy_) return;
  busy_ = true;
  view_.UpdateRunButtons(false, true, false);
  // Passes over points marked Skip: with 3 and 4 skipped out of 10, a click at 3 solves 5.
  while (list->NextIndex < list->Count() && list->TimePointAt(list->NextIndex) &&
         list->TimePointAt(list->NextIndex)->Skip)
    ++list->NextIndex;
  if (list->NextIndex >= 1 && list->NextIndex <= list->Count()) {
    view_.SinglePointCaption(true);
    SetRunState(KyRunRunning, false, true);
    SolvePointAt(list->NextIndex);
    // After an aborted solve the index stays, so the next click solves the same point again.
    if (list->RunState != KyRunPaused) ++list->NextIndex;
    // Ends paused, not idle, so that a later run click continues from NextIndex instead of
    // initializing the run.
    SetRunState(KyRunPaused, false, true);
    view_.SinglePointCaption(false);
    if (list->NextIndex < list->LastIndex) Progress(list->NextIndex);
  }
  if (list->NextIndex > list->Count()) view_.EnableSinglePoint(false);
  busy_ = false;
  view_.UpdateRunButtons(true, true, list->NextIndex > 1);
}

// NextIndex is one past the point last solved, so the one before that is two back: next 5 means 4
// was solved and 3 is wanted. The result never falls below 1.
int TKyTimeStepRunControl::PreviousPointIndex(int nextIndex) const { return std::max(nextIndex - 2, 1); }

bool TKyTimeStepRunControl::PointSolvedSinceReset() const {
  const TKyOPFTimePointList* list = List();
  if (!list) return false;
  for (int i = 1; i <= list->Count(); ++i)
    if (const TKyOPFTimePoint* point = list->TimePointAt(i); point && point->Processed) return true;
  return false;
}

// NextIndex above 1 is not enough, because StartTimeChosen moves it without solving anything.
bool TKyTimeStepRunControl::PreviousPointAvailable() const {
  const TKyOPFTimePointList* list = List();
  return list && list->NextIndex > 1 && PointSolvedSinceReset();
}

// Goes back by solving the earlier point through SolvePointAt. With next 5 it solves 3 and leaves
// next at 4, so a single point click then goes forward again.
void TKyTimeStepRunControl::DoPreviousPointClick() {
  TKyOPFTimePointList* list = List();
  if (!list || busy_ || list->RunState == KyRunRunning) return;
  busy_ = true;
  view_.UpdateRunButtons(false, true, false);
  list->NextIndex = PreviousPointIndex(list->NextIndex);
  SetRunState(KyRunRunning, false, true);
  SolvePointAt(list->NextIndex);
  if (list->RunState != KyRunPaused) ++list->NextIndex;
  SetRunState(KyRunPaused, false, true);
  if (list->NextIndex < list->LastIndex) Progress(list->NextIndex);
  if (list->NextIndex > list->Count()) view_.EnableSinglePoint(false);
  busy_ = false;
  view_.UpdateRunButtons(true, true, list->NextIndex > 1);
}

// The entry counts from 0 and the points from 1, so entry 0 is point 1; a negative entry means no
// choice and changes nothing.
void TKyTimeStepRunControl::StartTimeChosen(int entry) {
  TKyOPFTimePointList* list = List();
  if (!list || entry < 0) return;
  // A run standing at its start begins at the point chosen; once a point was solved, a choice
  // goes to the point (a jump) and the run keeps the start a reset goes back to.
  if (list->RunState == KyRunIdle && !PointSolvedSinceReset()) list->FirstIndex = entry + 1;
  list->PresentIndex = list->NextIndex = entry + 1;
}

void TKyTimeStepRunControl::TimeScaleChange(int secondsPerHour) {
  if (TKyOPFTimePointList* list = List()) list->TimeScale = secondsPerHour;
  KyTimeStepShared().SharedTimeScale = secondsPerHour;
  view_.TellMainWindow(8);
  // Choosing the same scale twice in a row adds one entry; going back to an earlier scale adds a
  // new one.
  if (history_.empty() || history_.back() != secondsPerHour) history_.push_back(secondsPerHour);
}

void TKyTimeStepRunControl::StepControlChange(int index) {
  // Index 0 is the continuous mode and any other is timed. The shared flag holds the opposite
  // sense of the list's.
  if (TKyOPFTimePointList* list = List()) list->StepContinuous = index == 0;
  KyTimeStepShared().SharedStepTimed = index != 0;
  view_.TellMainWindow(8);
}

// NextIndex names the point being solved, because the run sets it before calling the solver; the
// progress texts below rely on the same order.
void TKyTimeStepRunControl::ScopfStarting() {
  const TKyOPFTimePointList* list = List();
  if (!list || list->NextIndex < 1) return;
  const std::string t = TimeText(list->NextIndex);
  resultBox_ = t + " Starting SCOPF Solution";
  KyTimeStepShared().LastResultText = t + " SCOPF";
  view_.ResultChanged();
  view_.TellMainWindow(9);
}

void TKyTimeStepRunControl::ContingencyDone(int done, int count) {
  const TKyOPFTimePointList* list = List();
  if (!list || list->NextIndex < 1) return;
  const std::string t = TimeText(list->NextIndex);
  char box[64];
  // The box pads both numbers to four places, while the short text does not: contingency 7 of 120
  // reads " Ctg.7/120" there.
  std::snprintf(box, sizeof box, " Doing Ctg. %4d of %4d", done, count);
  resultBox_ = t + box;
  KyTimeStepShared().LastResultText = t + " Ctg." + std::to_string(done) + "/" + std::to_string(count);
  view_.ResultChanged();
  view_.TellMainWindow(9);
}

void TKyTimeStepRunControl::ViolationListBuilding() {
  const TKyOPFTimePointList* list = List();
  if (!list) return;
  const std::string t = TimeText(list->NextIndex);
  resultBox_ = t + " Building Ctg Violation List";
  KyTimeStepShared().LastResultText = t + " Viol. List";
  view_.ResultChanged();
  view_.TellMainWindow(9);
}

void TKyTimeStepRunControl::ScopfOuterLoop(int loop) {
  const TKyOPFTimePointList* list = List();
  if (!list || list->NextIndex < 1) return;
  const std::string t = TimeText(list->NextIndex);
  resultBox_ = t + " Doing SCOPF Outer Loop " + std::to_string(loop);
  KyTimeStepShared().LastResultText = t + " Outer " + std::to_string(loop);
  view_.ResultChanged();
  view_.TellMainWindow(9);
}

// A paused run does not by itself prevent closing. A step timer still enabled does, since its next
// tick would call into this object. The contingency check is asked only when one was set.
bool TKyTimeStepRunControl::MayClose() const {
  const TKyOPFTimePointList* list = List();
  if (list && list->RunState == KyRunRunning) return false;
  if (busy_) return false;
  if (ctgRunning_ && ctgRunning_()) return false;
  return !step_.Enabled();
}

}  // namespace ky
