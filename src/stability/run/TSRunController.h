// The run controller of the transient-stability window: how a run is prepared, handed to
// the engine and ended, the progress answer, the manual stepping commands, the moves of the
// engine's state into and out of the power flow, and what survives a pause or an abort.
//
// Everything runs on one thread. The engine's time loop runs inside a command and lets
// pending events run after every step (ProcessPendingEvents), so the commands run
// re-entrantly while a run is active; the controls' enabled flags keep a second run from
// starting, and Pause and Abort only set a request that the next progress answer carries.
// A close asked during a run is only marked: the run is aborted at the next progress answer
// and the close completes when the loop has returned.
//
// The controller reaches the case and the engine only through TTSRunServices and the
// results through TTSRunResultStore, so that tests drive it with a scripted engine.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "stability/engine/SolutionObject.h"
#include "stability/run/TSRunProgress.h"

namespace ky {

class TKyStream;
struct TTSOptionValues;

// What the controller needs of the results store.
class TTSRunResultStore {
 public:
  virtual ~TTSRunResultStore() = default;
  virtual bool HasStore() const = 0;
  // The next results need a new store (none yet, or it cannot take more).
  virtual bool NeedsNewStore() const = 0;
  // Reads a results stream of the engine: into a new store with NewStore, else appended.
  virtual bool ReadResults(TKyStream& stream, bool newStore, std::string& errorText) = 0;
  // Empties the store (a new run).
  virtual void ClearResults() = 0;
  // Releases the store (an abort).
  virtual void FreeResults() = 0;
  // The engine's solve time of the results held, in seconds; false while none are held.
  virtual bool SolveSeconds(double& seconds) const = 0;
};

// What the controller needs of the case and of the engine.
class TTSRunServices {
 public:
  virtual ~TTSRunServices() = default;
  virtual TTSOptionValues& Options() = 0;
  // Solves the power flow once, so that a run starts from a solved case.
  virtual void SolvePowerFlow() = 0;
  // The checks before a run, without auto-correction and without forced logging.
  virtual bool Validate() = 0;
  // Writes the engine input stream (InitialiseOnly: for an initialisation), makes a new
  // engine with Host as its host, lets it read the stream and links the case to it; with
  // InitialiseOnly the engine is also prepared at the start time (state 1). False with the
  // reason, and no engine, when it fails.
  virtual bool NewEngine(bool initialiseOnly, TTxEngineHost& host, std::string& errorText) = 0;
  virtual bool HasEngine() const = 0;
  // 0 without an engine.
  virtual std::uint8_t EngineState() const = 0;
  virtual double PresentTimeSeconds() const = 0;
  virtual bool HasNoSteps() const = 0;
  // The engine's loop: from the start time when First or not paused, to ToSeconds or for
  // Steps steps when Steps is positive. The engine's result code.
  virtual int RunToTime(bool first, double toSeconds, std::int32_t steps) = 0;
  // The status text of the engine, width -9 and 3 decimals.
  virtual std::string StatusText() const = 0;
  // The engine's buffered results (or only its events) into the store, moved once.
  virtual bool FetchResults(bool eventsOnly, TTSRunResultStore& store) = 0;
  // The engine's present state into the case's state records.
  virtual bool FetchInitialStates() = 0;
  // Releases the engine; with ResetMap the map's lists are emptied too.
  virtual void FreeEngine(bool resetMap) = 0;
  virtual bool SavePowerFlowState() = 0;
  virtual bool RestorePowerFlow() = 0;
  virtual bool CanRestorePowerFlow() const = 0;
  virtual bool HoldsTransferredValues() const = 0;
  virtual bool TransferStateToPowerFlow() = 0;
  virtual bool HasNewStateToTransfer() const = 0;
  virtual bool HasPausedSnapshot() const = 0;
  // Applies the case's paused snapshot to the engine (and empties the snapshot).
  virtual bool ApplySnapshot() = 0;
  // The present time kept with the options when the engine finished.
  virtual double FinishedTimeSeconds() const { return PresentTimeSeconds(); }
  // What the engine said (models it skipped, refused or started off their steady state)
  // since the last call; none here.
  virtual std::vector<std::string> TakeEngineMessages() { return {}; }
  // The verdict of a run that has ended, kept with the case; the line the log gets (none
  // here).
  virtual std::string RecordVerdict() { return {}; }
  // Forgets the verdict and the last state of the last run (a new run starts).
  virtual void ClearVerdict() {}
  // Keeps the engine's present machine states with the case, for the result fields to read
  // once the run has stopped (nothing here).
  virtual void StoreLastState() {}
};

// The enabled state of the window's run controls.
struct TTSRunControls {
  bool PauseContinue = false;
  bool PauseShowsContinue = false;
  bool Run = false;
  bool Abort = false;
  bool RunUntil = false;
  bool DoNSteps = false;
  bool SaveSnapshot = false;
  bool ResetToStart = false;
  bool TransferToPowerFlow = false;
  bool RestorePowerFlow = false;
};

// The status texts of the window.
namespace tsrun {
inline constexpr const char* NotInitialized = "Not Initialized";
inline constexpr const char* Initialized = "Initialized";
inline constexpr const char* RunningTime = "Running, time = ";
inline constexpr const char* PauseRequested = "Pause Reqested";
inline constexpr const char* AbortRequested = "Abort Reqested";
inline constexpr const char* PausedAt = "Paused at ";
inline constexpr const char* AbortedAt = "Aborted at ";
inline constexpr const char* Pause = "Pause";
inline constexpr const char* Continue = "Continue";
inline constexpr const char* SolutionAborted = "Solution aborted";
inline constexpr const char* RunUntilMustBeAfterPresent = "The run until time must be after the present time.";
inline constexpr const char* FinishedMustReset = "Simultion finished.  It must first be reset to the start time";
}  // namespace tsrun

class TTSRunController : public TTxEngineHost {
 public:
  TTSRunController(TTSRunServices& services, TTSRunResultStore& store);
  ~TTSRunController() override;

  // ---- What the window shows and the hooks it installs ----
  // The message log (one line per call).
  std::function<void(const std::string&)> LogLine;
  // A message the user acknowledges (never waits in automation).
  std::function<void(const std::string&)> ShowMessage;
  // A run that cannot start, with the line the log got (after validation, so that the
  // window can add the validation's errors).
  std::function<void(const std::string&)> ShowRunRefusal;
  // Lets the application handle pending input while the engine's loop runs.
  std::function<void()> PumpEvents;
  // "Now" in the log lines.
  std::function<std::string()> NowText;
  // The save command of the owner, called to save the case with the paused engine; the
  // snapshot command is offered only when one is given.
  std::function<void()> SaveCaseWithSnapshot;
  // Asked when a close comes during a run: true (Yes) aborts the run and closes.
  std::function<bool(const std::string&)> ConfirmClose;
  // The page or validation display refreshed after validation or a run.
  std::function<void()> RefreshValidation;
  // Someone watches the run as it goes (the window): at each progress answer the results are
  // fetched as the options say (all of them, or the events). A run nobody watches (a script,
  // the automation interface) fetches them once, when its loop returns.
  bool Watched = false;
  // The wall clock and the interval of the run's progress lines in the log (tests set them).
  TKyProgressPace::TClock ProgressClock;
  std::chrono::steady_clock::duration ProgressInterval = TKyProgressLog::DefaultInterval;

  const std::string& Status() const { return status_; }
  const std::string& SolutionTimeText() const { return solutionTime_; }
  const TTSRunControls& Controls() const { return controls_; }
  bool AbortRequested() const { return abortRequested_; }
  bool PauseRequested() const { return pauseRequested_; }
  // The window asked to close and may go (false while a close waits for the loop).
  bool Closed() const { return closed_; }
  bool ClosePending() const { return closePending_; }
  // Depth of the engine's loops now running (0 when none).
  int LoopDepth() const { return loopDepth_; }

  // ---- Creation ----
  // The controls idle, the power flow saved, a paused snapshot applied to a new engine (and
  // its state transferred to the power flow when manual steps transfer); a snapshot that
  // does not fit the engine is logged and the engine left initialised at the start time.
  void Open();

  // ---- Commands ----
  void Run();
  void PauseContinue();
  void Abort();
  void DoNTimeSteps(std::int32_t steps);
  // RunUntil at Seconds; Text is the edit's text for the log.
  void RunUntil(double seconds, const std::string& text);
  void ResetToStart();
  // The pages of the engine's present states: an engine not initialised yet is initialised
  // at the start time (controls idle). True when an engine holds a state.
  bool EnsureInitialized();
  void TransferToPowerFlow();
  void RestorePowerFlow();
  void SaveSnapshot();
  // The close button: the power flow restored, then closed.
  void CloseRestoringPowerFlow();
  // A close of the window: during a run, asked, and on Yes deferred until the loop ends.
  // True when the window may close now.
  bool CloseQuery();
  // Releases the engine (the results stay) and restores the power flow.
  void Shutdown();

  // ---- TTxEngineHost ----
  int Progress() override;
  void StepTaken(double simulatedSeconds, double untilSeconds) override;
  void ProcessPendingEvents() override;

 private:
  void StartRun(double toSeconds);
  // The start of a manual run from the start time: results reset, validation, and with
  // NewEngine a new engine; false (controls idle) when it cannot start.
  bool PrepareFirstRun(bool newEngine);
  int RunEngine(bool first, double toSeconds, bool runUntil, std::int32_t steps);
  void AbortRun();
  bool InitializeEngine();
  void ResetResultsForRun();
  // "Time to Solve (Seconds)": the solve time of the results held, or the abort text.
  void RefreshResultSummary(bool aborted);
  bool ValidateBeforeRun();
  // Logs why a run cannot start and hands the line to ShowRunRefusal.
  void RefuseRun(const std::string& line) const;
  void SetRunControls(bool idle, bool running, bool manual, bool paused);
  void RefreshPowerFlowButtons();
  void Log(const std::string& text) const;
  std::string Now() const;
  std::string PresentTimeText(int width) const;

  TTSRunServices& services_;
  TTSRunResultStore& store_;
  TTSRunControls controls_;
  std::string status_;
  std::string solutionTime_;
  bool abortRequested_ = false;
  bool pauseRequested_ = false;
  bool closePending_ = false;
  bool closed_ = false;
  int loopDepth_ = 0;
  // The progress lines of the engine's loop now running (none outside it).
  TTSRunProgress* progress_ = nullptr;
};

}  // namespace ky
