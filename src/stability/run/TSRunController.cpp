/*
 * Drives a simulation from the commands of its window and keeps the status text, the enabled
 * controls and the result store in step with the engine. Start commands validate, obtain an engine
 * and enter RunEngine, which blocks until the engine pauses or finishes; meanwhile the engine
 * calls back through Progress, StepTaken and ProcessPendingEvents. Commands that arrive during
 * those callbacks cannot stop the engine themselves: they set a request flag that the next
 * Progress call answers. loopDepth_ tells whether a run is still on the call stack, and
 * SetRunControls clears the request flags, so a flag has to be set after it.
 */
#include "stability/run/TSRunController.h"

#include "objects/KyCaseInUse.h"

#include <utility>

#include "foundation/DateTime.h"
#include "foundation/NumberFormat.h"
#include "stability/records/TSSolution.h"

namespace ky {

namespace {

const std::string kCloseQuestion =
    "Simulation is running. Closing this form will abort the simulation.  Do you still wish to close?";
const char* const kSnapshotDoesNotFit =
    "The paused run saved with the case does not fit its present models and buses; the simulation starts from the "
    "start time.";

}  // namespace

TTSRunController::TTSRunController(TTSRunServices& services, TTSRunResultStore& store)
    : services_(services), store_(store) {}

TTSRunController::~TTSRunController() = default;

// The window's hooks are optional, here and below, and each is tested before it is called.
void TTSRunController::Log(const std::string& text) const {
  if (LogLine) LogLine(text);
}

void TTSRunController::RefuseRun(const std::string& line) const {
  Log(line);
  if (ShowRunRefusal) ShowRunRefusal(line);
}

std::string TTSRunController::Now() const { return NowText ? NowText() : NowAsText(true, true, false); }

std::string TTSRunController::PresentTimeText(int width) const {
  return FormatRealWithDecimalsDot(width, 3, services_.PresentTimeSeconds());
}

// ---- creation and closing ----

void TTSRunController::Open() {
  // Nothing runs yet, so only the idle controls are offered while the state is prepared.
  SetRunControls(true, false, false, false);
  // If the case already holds transferred values, saving now would take the run's state for the
  // regular power flow.
  if (!services_.HoldsTransferredValues()) services_.SavePowerFlowState();
  RefreshPowerFlowButtons();
  RefreshResultSummary(false);
  // The snapshot is laid over an initialised engine, so the engine is built first, and only when
  // there is a paused run to resume. If it cannot be built, the window opens as not initialised.
  if (services_.HasPausedSnapshot() && InitializeEngine()) {
    if (!services_.ApplySnapshot()) {
      // The engine stays initialised at the start time, as after Reset to Start.
      Log(kSnapshotDoesNotFit);
      SetRunControls(true, false, false, false);
      return;
    }
    status_ = std::string(tsrun::PausedAt) + PresentTimeText(-9);
    SetRunControls(false, false, false, true);
    // The power flow shows the resumed run, as after manual steps.
    if (services_.Options().TransferOnManualTimeStep) TransferToPowerFlow();
    return;
  }
  status_ = tsrun::NotInitialized;
}

// True lets the window close at once. During a run the answer is false even after the user agrees,
// because the engine is still on the call stack; RunEngine then finishes the close.
bool TTSRunController::CloseQuery() {
  if (services_.EngineState() != TxEngineRunning) {
    closed_ = true;
    return true;
  }
  const bool yes = ConfirmClose ? ConfirmClose(kCloseQuestion) : true;
  if (!yes) return false;
  // The loop below is still running: the abort is answered at its next progress call and
  // the close completes when RunEngine returns.
  SetRunControls(false, false, false, false);
  // Both flags follow SetRunControls, which would otherwise wipe the abort request.
  status_ = tsrun::AbortRequested;
  abortRequested_ = true;
  closePending_ = true;
  return false;
}

void TTSRunController::CloseRestoringPowerFlow() {
  services_.RestorePowerFlow();
  CloseQuery();
}

void TTSRunController::Shutdown() {
  // Freeing the engine inside its own RunToTime would destroy it while it is executing.
  if (loopDepth_ > 0) return;
  services_.FreeEngine(false);
  services_.RestorePowerFlow();
}

// ---- the run ----

void TTSRunController::Run() {
  if (!controls_.Run) return;
  StartRun(MinuteMicrosToSeconds(services_.Options().EndTime));
}

void TTSRunController::StartRun(double toSeconds) {
  // The transferred values are taken out before solving, so that the run starts from the regular
  // power flow and not from the end of an earlier run.
  services_.RestorePowerFlow();
  services_.SolvePowerFlow();
  if (!ValidateBeforeRun()) {
    RefuseRun("Transient Stability Cannot Start Because of Validation Errors");
    return;
  }
  Log("Transient Stability Started at " + Now());
  services_.ClearVerdict();
  ResetResultsForRun();
  services_.FreeEngine(false);
  // Also drops any pause or abort request left over from before, which would stop the new run at
  // its first progress call.
  SetRunControls(false, true, false, false);
  std::string error;
  if (!services_.NewEngine(false, *this, error)) {
    RefuseRun(error);
    SetRunControls(true, false, false, false);
    return;
  }
  RunEngine(true, toSeconds, false, 0);
}

// The one place where the engine is advanced. A first run starts from the beginning, otherwise the
// engine continues; steps above 0 marks a run by manual steps, and runUntil a run to a chosen
// time.
int TTSRunController::RunEngine(bool first, double toSeconds, bool runUntil, std::int32_t steps) {
  if (!services_.HasEngine()) return 0;
  int result = 0;
  {
    // The window's events run during the run: the case stays until it returns.
    const TKyCaseInUse inUse;
    ++loopDepth_;
    TTSRunProgress progress([this](const std::string& line) { Log(line); }, services_.PresentTimeSeconds(),
                            ProgressInterval, ProgressClock);
    // progress is a local object, so the pointer is put back before it goes out of scope. Saving
    // the outer one lets a nested run return to its caller's progress.
    TTSRunProgress* const outer = std::exchange(progress_, &progress);
    result = services_.RunToTime(first, toSeconds, steps);
    progress_ = outer;
    --loopDepth_;
  }
  // Taken before the branches below, since AbortRun frees the engine and its messages with it.
  for (const std::string& message : services_.TakeEngineMessages()) Log(message);
  const std::uint8_t state = services_.EngineState();
  // The engine pauses for a pause and an abort alike, and only the flag tells them apart. It must
  // be read before SetRunControls clears it. An abort that arrives after the engine has finished
  // is treated as a normal finish.
  if (state == TxEnginePaused && abortRequested_) {
    AbortRun();
    Log("Transient Stability Solution Aborted at " + Now());
  } else {
    if (state == TxEnginePaused) {
      status_ = std::string(tsrun::PausedAt) + PresentTimeText(-9);
      SetRunControls(false, false, false, true);
    } else {
      status_ = services_.StatusText();
      SetRunControls(true, false, false, false);
    }
    // Fetched after a pause as well, so the store and the last machine states match the time
    // shown.
    services_.FetchResults(false, store_);
    services_.StoreLastState();
    RefreshResultSummary(false);
    Log(std::string(state == TxEnginePaused ? "Transient Stability Solution was Paused at "
                                            : "Transient Stability Solution Finished at ") +
        Now());
    // Every run that has ended says whether its machines stayed in step.
    if (state != TxEnginePaused)
      if (const std::string verdict = services_.RecordVerdict(); !verdict.empty()) Log(verdict);
    if (RefreshValidation) RefreshValidation();
    const TTSOptionValues& o = services_.Options();
    if ((steps > 0 && o.TransferOnManualTimeStep) || (runUntil && o.TransferOnRunUntil)) TransferToPowerFlow();
  }
  // A close agreed to during the run is completed here, once the outermost run has returned;
  // before that Shutdown would do nothing.
  if (closePending_ && loopDepth_ == 0) {
    closePending_ = false;
    closed_ = true;
    Shutdown();
  }
  return result;
}

void TTSRunController::AbortRun() {
  // The text takes the present time while the engine is still there to give it.
  status_ = std::string(tsrun::AbortedAt) + PresentTimeText(-9);
  services_.FreeEngine(true);
  store_.FreeResults();
  SetRunControls(true, false, false, false);
  if (RefreshValidation) RefreshValidation();
  RefreshResultSummary(true);
}

// Replaces the engine with one that stands at the start time without running. On failure the
// reason is logged and the former engine is already gone.
bool TTSRunController::InitializeEngine() {
  std::string error;
  services_.FreeEngine(false);
  if (!services_.NewEngine(true, *this, error)) {
    Log(error);
    return false;
  }
  status_ = tsrun::Initialized;
  for (const std::string& message : services_.TakeEngineMessages()) Log(message);
  services_.FetchInitialStates();
  Log("Transient Stability State Initialized at " + Now());
  return true;
}

void TTSRunController::ResetResultsForRun() {
  store_.ClearResults();
  RefreshResultSummary(false);
}

void TTSRunController::RefreshResultSummary(bool aborted) {
  double seconds = 0.0;
  // An abort outranks any time in the store, and a store without a solve time leaves the text
  // blank.
  if (aborted) solutionTime_ = tsrun::SolutionAborted;
  else if (store_.SolveSeconds(seconds)) solutionTime_ = FormatRealWithDecimalsDot(8, 3, seconds);
  else solutionTime_.clear();
}

bool TTSRunController::ValidateBeforeRun() {
  const bool ok = services_.Validate();
  if (!ok && RefreshValidation) RefreshValidation();
  return ok;
}

// ---- progress ----

int TTSRunController::Progress() {
  const int answer = abortRequested_ || pauseRequested_ ? 1 : 0;
  status_ = std::string(tsrun::RunningTime) + PresentTimeText(-9);
  const TTSOptionValues& o = services_.Options();
  if (o.TimeStepUpdateTransferToPF) TransferToPowerFlow();
  // Results nobody watches are not fetched during the run, but the transfer above is made either
  // way.
  if (!Watched) return answer;
  // A full fetch brings the events too, so the events-only one is needed only without it.
  if (o.TimeStepUpdateResults) {
    services_.FetchResults(false, store_);
    services_.StoreLastState();
    RefreshResultSummary(false);
  } else if (o.TransferImmediatelyForEvents) {
    services_.FetchResults(true, store_);
  }
  return answer;
}

void TTSRunController::StepTaken(double simulatedSeconds, double untilSeconds) {
  // progress_ is set only while RunEngine is in its loop.
  if (progress_ != nullptr) progress_->Step(simulatedSeconds, untilSeconds);
}

void TTSRunController::ProcessPendingEvents() {
  if (PumpEvents) PumpEvents();
}

// ---- commands ----

void TTSRunController::PauseContinue() {
  if (!services_.HasEngine()) return;
  switch (services_.EngineState()) {
    case TxEngineRunning:
      // The controls go dark until the engine has really stopped, so the request cannot be
      // repeated.
      SetRunControls(false, false, false, false);
      pauseRequested_ = true;
      status_ = tsrun::PauseRequested;
      break;
    case TxEnginePaused:
      // A paused state can be seen while RunToTime has yet to return, and continuing then would
      // enter the engine twice.
      if (loopDepth_ > 0) return;
      RunEngine(false, MinuteMicrosToSeconds(services_.Options().EndTime), false, 0);
      break;
    default: break;
  }
}

void TTSRunController::Abort() {
  if (!services_.HasEngine()) return;
  if (services_.EngineState() == TxEngineRunning) {
    SetRunControls(false, false, false, false);
    status_ = tsrun::AbortRequested;
    abortRequested_ = true;
    return;
  }
  // With no loop to answer a flag, the engine can be freed directly.
  AbortRun();
}

void TTSRunController::DoNTimeSteps(std::int32_t steps) {
  if (loopDepth_ > 0) return;
  if (services_.EngineState() == TxEngineFinished) {
    if (ShowMessage) ShowMessage(tsrun::FinishedMustReset);
    return;
  }
  SetRunControls(false, false, true, false);
  services_.Options().ManualTimeSteps = steps;
  // An engine not past its initialised state has taken no steps, so this counts as a first run; a
  // paused one continues with its results kept.
  const bool first = !services_.HasEngine() || services_.EngineState() <= TxEngineInitialized;
  // An engine that is merely initialised is used as it stands, and only a missing one is built.
  if (first && !PrepareFirstRun(!services_.HasEngine())) return;
  Log("Transient Stability Started for " + std::to_string(steps) + " TimeStep(s) at " + Now());
  RunEngine(first, MinuteMicrosToSeconds(services_.Options().ManualRunUntilTime), false, steps);
}

// Clears the old results, validates, and builds an engine if asked, in that order, so an invalid
// case does not reach the engine. On failure it restores the idle controls itself and the caller
// just returns.
bool TTSRunController::PrepareFirstRun(bool newEngine) {
  ResetResultsForRun();
  std::string error;
  if (!ValidateBeforeRun()) {
    RefuseRun("Transient Stability Cannot Start Because of Validation Errors");
  } else if (newEngine && !services_.NewEngine(false, *this, error)) {
    RefuseRun(error);
  } else {
    return true;
  }
  SetRunControls(true, false, false, false);
  return false;
}

void TTSRunController::RunUntil(double seconds, const std::string& text) {
  if (loopDepth_ > 0) return;
  const bool finished = services_.EngineState() == TxEngineFinished;
  // Written as a negated comparison so that a time that is not a number is refused as well. A
  // finished run is let through, because an earlier time can be reached by starting again.
  if (!(seconds > services_.PresentTimeSeconds()) && !finished) {
    if (ShowMessage) ShowMessage(tsrun::RunUntilMustBeAfterPresent);
    return;
  }
  SetRunControls(false, false, true, false);
  services_.Options().ManualRunUntilTime = SecondsToMinuteMicros(seconds);
  bool first = !services_.HasEngine() || services_.EngineState() <= TxEngineInitialized;
  // With a run finished at 10 s, a target of 12 continues it, while 10 or 5 starts again from the
  // beginning with a new engine.
  if (finished) first = !(seconds > services_.FinishedTimeSeconds());
  if (first && !PrepareFirstRun(!services_.HasEngine() || finished)) return;
  Log("Transient Stability Started to Run Until " + text + " at " + Now());
  RunEngine(first, seconds, true, 0);
}

void TTSRunController::ResetToStart() {
  if (loopDepth_ > 0) return;
  // A failure has been logged by then, and the controls below follow whatever engine is left.
  InitializeEngine();
  SetRunControls(true, false, false, false);
}

bool TTSRunController::EnsureInitialized() {
  if (services_.EngineState() != 0) return true;
  if (loopDepth_ > 0) return false;
  ResetToStart();
  // Asked again because the initialisation may have failed.
  return services_.EngineState() != 0;
}

void TTSRunController::TransferToPowerFlow() {
  // A transfer that did not take place is not logged.
  if (!services_.TransferStateToPowerFlow()) return;
  Log("Transient Stability Results Transfered to Power Flow for Simulation time " + PresentTimeText(8));
  RefreshPowerFlowButtons();
}

void TTSRunController::RestorePowerFlow() {
  services_.RestorePowerFlow();
  Log("Power Flow Restored to Regular, Non-Transient Stability, Solution");
  RefreshPowerFlowButtons();
}

void TTSRunController::SaveSnapshot() {
  if (!controls_.SaveSnapshot || !SaveCaseWithSnapshot) return;
  TTSOptionValues& o = services_.Options();
  // Noted before the restore, so that the same state can be put back after the save.
  const bool transferred = services_.HoldsTransferredValues();
  const std::uint8_t storage = o.StorageOption;
  o.StorageOption = 3;
  // The case is saved with its regular power flow, and the run's values return to it afterwards.
  if (transferred) services_.RestorePowerFlow();
  SaveCaseWithSnapshot();
  if (transferred) services_.TransferStateToPowerFlow();
  o.StorageOption = storage;
}

void TTSRunController::RefreshPowerFlowButtons() {
  controls_.RestorePowerFlow = services_.CanRestorePowerFlow();
  const std::uint8_t state = services_.EngineState();
  controls_.TransferToPowerFlow = services_.HasEngine() && state != TxEngineCreated && state != TxEngineRunning &&
                                  services_.HasNewStateToTransfer();
}

// Derives every control from the phase given and the engine's present state, so it has to be
// called again after either changes. With all four phases false, the run commands are off while a
// request waits for its answer.
void TTSRunController::SetRunControls(bool idle, bool running, bool manual, bool paused) {
  const bool initialised = services_.HasEngine() && services_.EngineState() != TxEngineCreated;
  controls_.PauseContinue = running || paused;
  controls_.PauseShowsContinue = paused;
  controls_.Run = idle;
  controls_.Abort = running || paused || manual;
  controls_.RunUntil = controls_.DoNSteps = (idle || paused) && initialised;
  controls_.SaveSnapshot = paused && SaveCaseWithSnapshot != nullptr;
  // An engine that has taken no steps is already at the start, so there is nothing to reset.
  controls_.ResetToStart = (idle || paused) && (!services_.HasEngine() || !services_.HasNoSteps());
  controls_.TransferToPowerFlow = (idle || paused) && initialised && services_.EngineState() != TxEngineRunning &&
                                  services_.HasNewStateToTransfer();
  // Each change of phase discards open requests, which is why callers raise theirs after this
  // call.
  abortRequested_ = false;
  pauseRequested_ = false;
}

}  // namespace ky
