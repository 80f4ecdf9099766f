// The PV curve calculator: transfers power from a source injection group to a sink
// injection group in nominal steps, solves the base case and every contingency scenario at
// each nominal level, cuts the step when a solution fails, and finds for each scenario the
// critical transfer beyond which it no longer solves (or its voltages become inadequate).
//
// Transfer quantities (steps, shifts) are singles in per unit of the system MVA base; they
// are multiplied by the base whenever they are shown, recorded or written.
//
// A run that ends without an error (the nose, a group's limit, the maximum shift, the
// limiting cases) leaves the case at its last solved nominal level; a run that fails or is
// stopped puts the case back as it was before the run. Either way the solution options go back
// as they were, the island-based AGC mode, its injection group, the tolerances and the area
// interchange check included; RestoreInitialState (and StartOver) take the case back to the
// start. A run can be stopped cooperatively: AbortRun (a Stop button) or a progress hook that
// answers false.
//
// The base case's nose is the last transfer at which its power flow solves: when its step
// fails at the minimum step, the sink takes more from the last solved level by steps halved
// below the minimum down to an eighth of it, the source's units making up the rest, and each
// that solves is a level of the curve. From the base case's first failed step on the run
// solves with an MVA tolerance of a thousandth of the minimum step.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "analysis/pv/PVActivityLog.h"
#include "analysis/pv/PVResults.h"
#include "analysis/pv/TrackedLimits.h"
#include "network/LimitTrack.h"

namespace ky {

struct TKyCountedKind;

class IKyLogSink;
class TBus;
class TCtgRec;
class TCtgRecAndCaseList;
class TKyObject;
class TGen;
class TInjectionGroup;
class TPowerSystem;
class TSystemState;

// The window through which a calculator shows its progress (the PV tool form implements it).
class TPVDisplay {
 public:
  virtual ~TPVDisplay() = default;
  virtual void ShowStatus(const std::string& text) = 0;
  virtual void ShowNominalShift(double mw) = 0;
  virtual void ShowStepSize(double mw) = 0;
  virtual void RefreshAllResults() = 0;
  // The option control of one solution-option field (the tightened tolerances).
  virtual void RefreshOptionControl(std::uint16_t field) = 0;
  virtual void RefreshPlot() = 0;
  virtual void RunFinished() = 0;
};

// What the run reports at each main-loop pass and before each scenario.
struct TPVProgress {
  float NominalShiftMW = 0;
  float StepMW = 0;
  std::string Scenario;  // empty at a main-loop pass
};
// Answers false to stop the run.
using TPVProgressHook = std::function<bool(const TPVProgress&)>;

struct TSlackGeneratorsInSink {
  TGen* Gen = nullptr;
  double MWAtStepStart = 0;
  bool Participates = false;
};

class TKyPVCurveCalculator {
 public:
  TKyPVCurveCalculator(std::string name, TPowerSystem* ps);
  virtual ~TKyPVCurveCalculator();
  TKyPVCurveCalculator(const TKyPVCurveCalculator&) = delete;
  TKyPVCurveCalculator& operator=(const TKyPVCurveCalculator&) = delete;

  const std::string& GetName() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  TPowerSystem* GetCase() const { return case_; }
  void SetSource(TInjectionGroup* group) { source_ = group; }
  void SetSink(TInjectionGroup* group) { sink_ = group; }
  TInjectionGroup* GetSource() const { return source_; }
  TInjectionGroup* GetSink() const { return sink_; }
  std::uint8_t GetStatus() const { return status_; }
  void SetStatus(std::uint8_t status) { status_ = status; }
  bool IsRunning() const { return running_; }
  float GetNominalShift() const { return nominalShift_; }
  float GetStepSize() const { return stepSize_; }
  TBus* ReferenceSlackBus() const { return referenceSlack_; }
  TKyPVResultListContainerSet* GetResults() const { return results_.get(); }
  // The study's results, made empty (with the monitored elements of the case's tracking
  // flags) when there are none: results read back from a file go there.
  TKyPVResultListContainerSet& EnsureResults();
  void SetProgressHook(TPVProgressHook hook) { progress_ = std::move(hook); }
  // Not owned; none runs without a window.
  void SetDisplay(TPVDisplay* display) { display_ = display; }
  TPVDisplay* GetDisplay() const { return display_; }
  // Status texts and run notes (the activity log); also sent to the given log sink, or to the
  // program's message log without one.
  void SetLog(IKyLogSink* log) { log_ = log; }
  const std::vector<std::string>& ActivityLog() const { return activity_; }
  // Forgets the run's lines and the unwritten buffer of the log file.
  void ClearActivityLog();
  // Writes what the log file has not received yet and closes it; the caller of Run calls it
  // after the run (the next run's first write starts a new file).
  void FlushActivityLog() { activityLog_.Flush(); }
  // The log file of the PV options ("<results file>_LOG.txt"; empty: none).
  static std::string GetActivityLogFileName() { return TPVActivityLog::FileNameFromOptions(); }
  // The file a viewer opens (a copy while a run writes the log; empty without a log file).
  std::string ActivityLogFileToView() { return activityLog_.FileToView(); }
  const TPVActivityLog& ActivityLogFile() const { return activityLog_; }

  // Writes the title line "RESULTS FOR PV STUDY "<NAME>"" and the report of the results
  // (comma-separated for a ".csv" file, fixed-width columns otherwise); false with the reason.
  bool WriteResultsFile(const std::string& fileName, std::string& errorText) const;

  // ---- Critical contingencies ----
  // Sets every contingency's critical flag from its scenario; the critical contingencies in
  // scenario order.
  std::vector<TCtgRec*> CriticalContingencies();
  // Writes the critical contingencies (with their actions) as an auxiliary file, replaced
  // whole or not at all; false with the reason (also when there are none).
  bool SaveCriticalContingencies(const std::string& fileName, std::string& errorText);

  // ---- Hand-off to the QV tool ----
  void SetQVOptionsFile(const std::string& name);
  // Only the critical scenarios go to the QV tool (else every scenario).
  void SetQVScenarioPolicy(bool justUnsolved) { qvJustUnsolved_ = justUnsolved; }
  bool QVJustUnsolved() const { return qvJustUnsolved_; }
  // The QV run's voltage limits relative to each bus's voltage (per unit; -1 when off).
  void SetQVAccelerator(bool on, float maxIncrease, float maxDecrease);
  bool QVAccelerator() const { return qvAccelerator_; }
  float QVMaxIncrease() const { return qvMaxIncrease_; }
  float QVMaxDecrease() const { return qvMaxDecrease_; }
  // The scenarios of the QV run: the critical ones (each with the case at its critical point
  // when its archive exists), or every scenario with the policy off; none when empty. The
  // QV options' contingency flag follows whether there are any; the case is put back.
  std::unique_ptr<TCtgRecAndCaseList> BuildQVScenarioList();
  // Loads the QV options file (its DATA sections only), builds the scenario list and hands
  // it to the QV tool (the launcher it installed). False with the reason when the case is
  // consolidated, no QV tool is installed, the options file cannot be read or the QV run
  // fails.
  bool LaunchQVAnalysis(std::string& errorText);
  // After a run that ended without an error: LaunchQVAnalysis when the PV options ask for it,
  // the case is not consolidated and the run was not stopped. True when nothing was to be
  // done or the QV run went through.
  bool AutoLaunchQV(std::string& errorText);
  // The last solved state of the last run at its nominal level (null before a run).
  TSystemState* LastSolvedState() const { return lastSolvedState_.get(); }
  // Every step that a transfer step was asked to apply (per unit), in order.
  const std::vector<float>& RequestedSteps() const { return requestedSteps_; }
  // Power-flow solutions that the last run made.
  int SolveCount() const { return solveCount_; }

  // ---- Run control ----
  int Run();
  // The last run ended at the base case's nose: its next step did not solve down to an
  // eighth of the minimum step, and the nose is the last solved point. The run's status is then 3 ("Base
  // case could not be solved"), which, so reached, ends the study as traced.
  bool ReachedNose() const { return reachedNose_; }
  // Whether a run that ended with the status failed (an error status other than the nose).
  bool RunFailed(int status) const;
  // The text a run's end is reported with: the status's, or for the nose "Nose point of
  // curve was reached"; for a run refused before it began because its source or sink names
  // no element to move power with, the text that names that group.
  std::string RunEndText(int status) const;
  void AbortRun();
  void EndRun();
  bool IsRunOver();
  int CountLimitingCases() const;
  void ResetStepSize();
  void ClearResults();
  // Back to the state captured at the start of the last run; nothing without one.
  void RestoreInitialState();
  // The last run's last solved state at its nominal level (the transfer it reached) restored
  // and solved, saying so in the activity log; false without a run or when it does not solve.
  bool RestoreLastSolvedState();
  // The present case becomes the state RestoreInitialState goes back to (until the next run
  // takes its own); said in the activity log.
  void SetCurrentAsInitial();
  void StartOver();

  // ---- Tracked limits ----
  // Which devices record their limit state along the run (the PV options' tracked limits).
  void PrepareTrackedLimits();
  // Records every tracked device's limit state at the transfer level (MW), unless a level
  // within the minimum step over the reduce factor was recorded already.
  void RecordTrackedLimits(float levelMW);
  void ClearTrackedLimits();

  // ---- Step control (per unit) ----
  bool StepAtMinimum(float step) const;
  bool StepBelowMinimum(float step) const;
  // The smallest step of the base case's nose search (per unit): an eighth of the minimum.
  float NoseResolution() const;
  float CutStep(float step) const;
  bool MaxShiftReached(float shift) const;
  // Rewrites the status where the stop rule asks (43, 10, 44); true to stop.
  bool ShouldStop(std::uint8_t& status);
  // The PDCI target of the COI/PDCI split (per unit).
  static float COIPDCITarget(float coiFlowPU, float percent, float maxMW, float base);

  // The case holds interfaces "COI" and "PDCI" and a multi-terminal DC line.
  bool HasCOIAndPDCI() const;
  // Moves the PDCI flow toward its share of the COI flow; true when it changed it.
  bool AdjustPDCIFlow();

  // The critical reason of a status for a container.
  std::uint8_t CriticalReasonFromStatus(const TKyPVResultListContainer& container, int status) const;

 protected:
  // One power-flow solution with the solution options' method; true when solved.
  virtual bool SolveCase(int callerKind);

 private:
  friend class TPVRunGuard;
  struct TTransferResult {
    std::uint8_t Status = 40;
    bool LimitMet = false;
  };
  void Note(const std::string& text);
  // A note about one scenario: the activity log takes every one; while the step's solutions
  // are counted (a step of thousands of scenarios), the message log takes one counted line
  // per kind of note.
  void NoteScenario(const TKyCountedKind& kind, const std::string& scenario, const std::string& text);
  // The run's line of the message log once it ended: the base case curve's points, its nose
  // (the last solved transfer) and what stopped the run; the scenarios and how many became
  // critical.
  void NoteRunSummary(std::uint8_t status);
  bool Report(const std::string& scenario);
  bool StopRequested() const;
  bool BaseToCompletion(int criticalCount) const;
  bool SolveWithCOISplit(TKyPVResultListContainer* container, int callerKind);
  std::uint8_t SolveBaseCase();
  std::uint8_t RestoreAndSolve(TSystemState* state, bool solve, bool restoreChecks);
  void CaptureState(std::unique_ptr<TSystemState>& state);
  bool StepUp(float& step, float& shift, std::uint8_t& status);
  TTransferResult ApplyTransferStep(float& step, float& shift, bool reverse);
  // Whether the solution after a transfer step carries it: the island's slack is back on its
  // schedule (the sink took the step) and the sink's import did not move against the
  // transfer (per unit: the sink's change at the step's start and the MW the source gave).
  // Otherwise the mismatch record names the slack and the MW that stayed with it.
  bool TransferInPlace(double sinkAtStart, double applied);
  double RampSource(double amount, bool& maxed);
  float SourceChange() const;
  float SinkChange() const;
  void BuildSlackGeneratorsInSink();
  void ApplyPVSolutionOptions();
  void SaveControlChecks();
  void RestoreControlChecks();
  float Tolerance() const;

  // Scenario processing.
  void PrepareResults();
  std::uint8_t ProcessScenarios();
  std::uint8_t RetryProblemScenarios();
  void FinishInadequateScenarios();
  void MarkBaseCaseCritical(std::uint8_t status);
  std::uint8_t IterateProblemScenarios(float previousShift, float step);
  TUnsolvableBaseCTGRLCList CollectReverseTransferScenarios();
  std::uint8_t ApplyReverseTransfer(const TUnsolvableBaseCTGRLCList& list);
  void RecordPoint(TKyPVResultListContainer& container, float shift);
  // Writes the case as the scenario's level state (at Shift) or its critical state, by the
  // archive options; nothing without an archive folder or while consolidation is on.
  void ArchiveState(TKyPVResultListContainer& container, bool critical, float shift);
  void WriteRunResultsFile();
  void MakeCritical(TKyPVResultListContainer& container, std::uint8_t status);

  std::string name_;
  TPowerSystem* case_;
  std::uint8_t status_;
  // Why the last run was refused before it began, when its status says less (RunEndText).
  std::string refusal_;
  TInjectionGroup* source_ = nullptr;
  TInjectionGroup* sink_ = nullptr;
  bool sourceHoldsSlack_ = false;
  bool sinkHoldsSlack_ = false;
  TBus* referenceSlack_ = nullptr;
  std::vector<TSlackGeneratorsInSink> slackGensInSink_;
  float stepSize_;
  float nominalShift_ = 0;
  float reverseShift_ = 0;
  std::uint8_t savedChecks_ = 0;
  bool stopWhenInadequate_ = false;
  bool running_ = false;
  bool reverseInProgress_ = false;
  bool interactiveStop_ = false;
  std::unique_ptr<TSystemState> initialState_;
  std::unique_ptr<TSystemState> lastSolvedState_;
  std::unique_ptr<TSystemState> levelState_;
  std::unique_ptr<TSystemState> previousState_;
  std::unique_ptr<TKyPVResultListContainerSet> results_;
  // The buses the run checks (made at each run's preparation, freed at its end).
  std::unique_ptr<TPVFastMonitoring> fastMonitoring_;
  std::vector<bool> markers_;
  std::vector<std::string> activity_;
  TPVActivityLog activityLog_;
  bool qvJustUnsolved_ = true;
  bool qvAccelerator_ = false;
  float qvMaxIncrease_ = -1;
  float qvMaxDecrease_ = -1;
  std::vector<float> requestedSteps_;
  IKyLogSink* log_ = nullptr;
  TPVProgressHook progress_;
  TPVDisplay* display_ = nullptr;
  int solveCount_ = 0;
  int consolidationLevel_ = 0;
  bool reachedNose_ = false;
  // The base case's nose is being searched below the minimum step.
  bool refiningNose_ = false;
  // A base case step failed: the run solves with the tolerance of the nose from then on.
  bool nearNose_ = false;
  void TightenToleranceNearNose();
  // Sets the MVA tolerance of the nose where it is looser; true when it changed it.
  bool ApplyNoseTolerances();
  void RefineNose(TKyPVResultListContainer& base);
  // The lowest voltage of the base case's last point and the nominal shift it was recorded at.
  const TBus* noseLowBus_ = nullptr;
  float noseLowVolt_ = 0;
  float noseLowShift_ = 0;
  // The largest mismatches of the last solution that failed (MW and Mvar, with their buses).
  struct TMismatchRecord {
    TBus* PBus = nullptr;
    TBus* QBus = nullptr;
    float MW = 0;
    float Mvar = 0;
  } failure_;
  void RememberFailure();
  TTrackedLimits tracks_{KyTrackKindPV};
  // What the run restores on its way out (taken at its start).
  struct TSaved;
  std::unique_ptr<TSaved> saved_;
};

}  // namespace ky
