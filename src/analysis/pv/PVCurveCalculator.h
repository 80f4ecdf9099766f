// The PV curve calculator: transfers power from a source injection group to a sink
// injection group in nominal steps, solves the base case and every contingency scenario at
// each nominal level, cuts the step when a solution fails, and finds for each scenario the
// critical transfer beyond which it no longer solves (or its voltages become inadequate).
//
// Transfer quantities (steps, shifts) are singles in per unit of the system MVA base; they
// are multiplied by the base whenever they are shown, recorded or written.
//
// Every exit of Run (success, stop, error) puts the case and the solution options back as
// they were before the run, the island-based AGC mode, its injection group, the tolerances
// and the area interchange check included. A run can be stopped cooperatively: AbortRun (a
// Stop button) or a progress hook that answers false.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "analysis/pv/PVResults.h"

namespace ky {

class IKyLogSink;
class TBus;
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
  void SetProgressHook(TPVProgressHook hook) { progress_ = std::move(hook); }
  // Not owned; none runs without a window.
  void SetDisplay(TPVDisplay* display) { display_ = display; }
  TPVDisplay* GetDisplay() const { return display_; }
  // Status texts and run notes (the activity log); also sent to the log sink when given.
  void SetLog(IKyLogSink* log) { log_ = log; }
  const std::vector<std::string>& ActivityLog() const { return activity_; }
  void ClearActivityLog() { activity_.clear(); }
  // Every step that a transfer step was asked to apply (per unit), in order.
  const std::vector<float>& RequestedSteps() const { return requestedSteps_; }
  // Power-flow solutions that the last run made.
  int SolveCount() const { return solveCount_; }

  // ---- Run control ----
  int Run();
  void AbortRun();
  void EndRun();
  bool IsRunOver();
  int CountLimitingCases() const;
  void ResetStepSize();
  void ClearResults();
  // Back to the state captured at the start of the last run; nothing without one.
  void RestoreInitialState();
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
  bool Report(const std::string& scenario);
  bool StopRequested() const;
  bool BaseToCompletion(int criticalCount) const;
  bool SolveWithCOISplit(TKyPVResultListContainer* container, int callerKind);
  std::uint8_t SolveBaseCase();
  std::uint8_t RestoreAndSolve(TSystemState* state, bool solve, bool restoreChecks);
  void CaptureState(std::unique_ptr<TSystemState>& state);
  bool StepUp(float& step, float& shift, std::uint8_t& status);
  TTransferResult ApplyTransferStep(float& step, float& shift, bool reverse);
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
  void WriteResultsFile();
  void MakeCritical(TKyPVResultListContainer& container, std::uint8_t status);

  std::string name_;
  TPowerSystem* case_;
  std::uint8_t status_;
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
  std::vector<bool> markers_;
  std::vector<std::string> activity_;
  std::vector<float> requestedSteps_;
  IKyLogSink* log_ = nullptr;
  TPVProgressHook progress_;
  TPVDisplay* display_ = nullptr;
  int solveCount_ = 0;
  int consolidationLevel_ = 0;
  // The largest mismatches of the last solution that failed (MW and Mvar, with their buses).
  struct TMismatchRecord {
    TBus* PBus = nullptr;
    TBus* QBus = nullptr;
    float MW = 0;
    float Mvar = 0;
  } failure_;
  void RememberFailure();
  std::array<bool, 5> tracked_{};
  // What the run restores on its way out (taken at its start).
  struct TSaved;
  std::unique_ptr<TSaved> saved_;
};

}  // namespace ky
