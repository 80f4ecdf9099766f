// The case's contingency set: the contingency records in their user order, the state and
// counters of a contingency run, the solution options a run overrides, the reference
// values results are compared against, the bins of the results overview and the run on
// one or two worker threads.
//
// The set owns the contingency records (case/contingency/CTGRecords.h), the named blocks of
// actions and the global actions.
//
// The parallel run: worker 1 solves on the case itself, worker 2 (when asked for) on a
// private copy of the whole case made through the native case format, with each record
// relinked to the copy's objects (and blocks) while it is solved; worker 1 takes the
// unskipped contingencies at odd positions, worker 2 those at even ones. Both solve through
// the engine's per-contingency solve. Counters both workers change move together under one
// lock. Workers never call the host: their progress and their log lines go into a queue that
// the calling (main) thread serves while it waits, handing each message to the run's progress
// sink and each line to the message log; the main thread also takes each ended worker out of
// the running list (and only then frees it). While the workers run nothing else may change
// the case, and each record of a worker's list is held for that worker until it finished
// the record (TCtgRec::HoldForWorker): until then other threads see it as not yet solved.
//
// The power flow and the case copy come from the libraries above the case, which install
// them with SetContingencyEngine (the contingency analysis library does).
#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "case/contingency/CTGRecords.h"
#include "foundation/StringClass.h"

namespace ky {

class TBus;
class TKyStream;
class TLODFMonitoredLineObject;
class TPowerSystem;
class TSystemState;
class TTRLine;

// Progress messages of a contingency run (WM_USER + n).
inline constexpr std::uint32_t KyMsgCTGProgress = 1024 + 163;
inline constexpr std::uint32_t KyMsgCTGRunEnded = 1024 + 164;
inline constexpr std::uint32_t KyMsgCTGListRefresh = 1024 + 167;

// The flag of the set's file record that says the post power flow actions follow the
// records (files without it leave the case's actions as they are).
inline constexpr std::uint8_t KyCTGSetPostActionsFlag = 0x20;

// Run states.
inline constexpr std::uint8_t KyCTGRunIdle = 0;
inline constexpr std::uint8_t KyCTGRunRunning = 1;
inline constexpr std::uint8_t KyCTGRunPauseRequested = 2;
inline constexpr std::uint8_t KyCTGRunFinished = 3;
inline constexpr std::uint8_t KyCTGRunAborted = 4;
// The kind of analysis whose script aborts stop a contingency run (the script runner's
// contingency kind).
inline constexpr int KyCTGScriptAbortKind = 3;

// The bins of the results overview: voltages (kind 0) from 0.9 to 0.95 pu by 0.005,
// branches (1) and interfaces (2) from 90 to 150 percent by 5.
class TCTGVisualBins {
 public:
  struct TRange {
    double Lower = 0;
    double Upper = 0;
  };
  TRange GetBinRange(int kind, int index) const;
  // Violations of the contingency in the bin; index -1 counts every bin.
  int CountInBin(int kind, int index, const TCtgRec& ctg) const;

  float VoltStart = 0.9F, VoltEnd = 0.95F, VoltStep = 0.005F;
  float BranchStart = 90, BranchEnd = 150, BranchStep = 5;
  float InterfaceStart = 90, InterfaceEnd = 150, InterfaceStep = 5;
};

// The linear screening of one run (the monitoring set up once, the factorisation kept):
// the engine makes it and screens every record of the run with it.
class ICTGLinearRun {
 public:
  virtual ~ICTGLinearRun() = default;
};

// What the libraries above the case give the contingency run.
struct TKyContingencyEngine {
  // Solves the case's power flow with the method (the solution options' tolerance); true
  // when it solved.
  bool (*SolvePowerFlow)(TPowerSystem& ps, int method) = nullptr;
  // A private copy of the whole case; null with the reason when it cannot be made.
  std::unique_ptr<TPowerSystem> (*CopyCase)(TPowerSystem& source, std::string* errorText) = nullptr;
  // Applies an action container to the case and solves it (TCTGRecNaked::ApplyAndSolve):
  // the caller kind, the flag handed to every solution; the last solution's iterations.
  bool (*ApplyAndSolve)(TCTGRecNaked& container, int kind, TPowerSystem& ps, bool passFlag,
                        int& iterations) = nullptr;
  // The linear screening of a run on the case, when the contingency options ask for a
  // linear calculation or the DC approximation is on; null otherwise. SingleMode: for one
  // contingency solved on its own.
  std::unique_ptr<ICTGLinearRun> (*BeginLinearRun)(TPowerSystem& ps, bool singleMode) = nullptr;
  // Solves one contingency of a run (contingency analysis) on SolveCase, the case itself or
  // a worker's private copy to which the record's actions are linked: from SolveCase's
  // reference state, through the linear screening when one is given, else applying the
  // record's actions and solving; the record takes the violations the solution left.
  // SetAsReference: a solved contingency's state becomes SolveCase's reference state.
  // True when it solved.
  bool (*SolveContingency)(TPowerSystem& solveCase, TCtgRec& record, ICTGLinearRun* linear, bool singleMode,
                           bool setAsReference) = nullptr;
};
// Installs the engine (null removes it); answers the one installed before.
const TKyContingencyEngine* SetContingencyEngine(const TKyContingencyEngine* engine);
const TKyContingencyEngine* GetContingencyEngine();

// Builds the case's limit violation list of the solved contingency (application 4) and hands
// its records over in Chain; false when it cannot. Installed by the owner of that list; a
// contingency solved with every action on its own case then takes these records
// (TCtgRec::TakeViolations) instead of the branch and bus scan of CollectViolations.
using TCTGViolationCollector = bool (*)(TPowerSystem& ps, TLimitViolChain& chain);
// Installs the collector (null removes it); answers the one installed before.
TCTGViolationCollector SetCTGViolationCollector(TCTGViolationCollector collector);
TCTGViolationCollector GetCTGViolationCollector();
// Computes the dV/dQ of the buses at the present solution into item 4 of each bus's voltage
// sensitivities; false when it could not. The sensitivity tools install it; without it the
// base case's voltage sensitivities are not stored.
using TCTGVoltageSensitivityFunction = bool (*)(TPowerSystem& ps, const std::vector<TBus*>& buses);
TCTGVoltageSensitivityFunction SetCTGVoltageSensitivityFunction(TCTGVoltageSensitivityFunction function);
TCTGVoltageSensitivityFunction GetCTGVoltageSensitivityFunction();

// Where a run's progress goes. Every call comes on the thread that runs RunParallel.
class IKyCTGProgressSink {
 public:
  virtual ~IKyCTGProgressSink() = default;
  // One of the KyMsgCTG... messages.
  virtual void Notify(std::uint32_t message) = 0;
  // Called while the run waits for its workers: pending window messages may run here.
  virtual void Idle() {}
};

class TCTGSolveThread;
struct TTesSolutionDefaults;

class TCTGSet {
 public:
  explicit TCTGSet(TPowerSystem& ownerCase);
  ~TCTGSet();
  TCTGSet(const TCTGSet&) = delete;
  TCTGSet& operator=(const TCTGSet&) = delete;

  TPowerSystem& Case() const { return case_; }

  // ---- Records ----
  int Count() const { return static_cast<int>(records_.size()); }
  TCtgRec* Get(int index) const;
  const std::vector<std::unique_ptr<TCtgRec>>& Records() const { return records_; }
  TCtgRec* Add(std::unique_ptr<TCtgRec> record);
  // Inserts the record after After (at the head when none).
  TCtgRec* InsertAfter(std::unique_ptr<TCtgRec> record, const TCtgRec* after);
  // Takes the record out of the set (and of the selected subset); null when it is not one
  // of the set's. The caller frees it.
  std::unique_ptr<TCtgRec> Remove(const TCtgRec* record);
  // For tests: a new record of the name that opens the branch.
  TCtgRec* AddBranchOutage(std::string_view name, TTRLine& branch);
  TCTGElementBlockList& Blocks() { return blocks_; }
  const TCTGElementBlockList& Blocks() const { return blocks_; }
  TCTGRecNaked& GlobalActions() { return *globalActions_; }
  // The actions the power flow applies after each converged solution.
  TPostPowerFlowSolutionActions& PostPowerFlowActions() { return *postPowerFlowActions_; }
  TCTGFullSaveObject& FullSave() { return *fullSave_; }
  // An object of the case goes away: the actions on it become unlinked.
  void ObjectDeleted(const TKyObject* object);
  // The system MVA base changes: every absolute MW amount keeps its MW.
  void RescaleMW(double oldBase, double newBase);
  // Unlinked actions try to link again (to NewObject only, when given).
  void RelinkUnlinkedActions(TKyObject* newObject);
  // Every action of the global actions, the blocks and the records whose amount names an
  // object by the old name names it by the new one.
  void RenameReferences(std::string_view oldName, std::string_view newName);
  // The first record of the trimmed name, any case; null when none.
  TCtgRec* FindByName(std::string_view name) const;
  // What FindByName compares: the name trimmed, in capitals. Two records of one key are
  // found by the same name.
  static std::string NameKey(std::string_view name);
  void Clear();
  // Copies the option-override state and appends a copy of every record of Source, its
  // actions naming the objects of this set's case of the same keys.
  void Assign(const TCTGSet& source);
  // A new set of the same case holding a copy of every record with its results (flags,
  // counts, violations), in the same order, and the run's times, counters and continue
  // flag. The copies' violations are not entered in the elements' lists. This set's
  // current contingency is cleared. The case keeps such a clone as its comparison set.
  std::unique_ptr<TCTGSet> CloneWithResults();
  // Each record is compared with the first record of Other of its name (none when Other
  // has none): the violations' pairings are made afresh.
  void LinkComparisonSet(TCTGSet& other);
  // Every record forgets the record it was compared with and the violations' pairings.
  void UnlinkComparisonSet();
  int CountContingencies(bool unskippedOnly) const;
  bool HasContingencies() const { return !records_.empty(); }
  // A run has state or a record was processed.
  bool HasResults() const;
  struct TViolationTotals {
    int Violations = 0;    // the chosen counts summed over the unskipped records
    int Contingencies = 0; // unskipped records with at least one of them
  };
  TViolationTotals GetViolationTotals(bool branch, bool interface, bool other, bool bus) const;
  // The records the next run processes in place of the whole set (empty: the whole set).
  void SetSelectedSubset(std::vector<TCtgRec*> records) { selected_ = std::move(records); }
  const std::vector<TCtgRec*>& SelectedSubset() const { return selected_; }
  // The selected subset when one is set, else the unskipped contingencies in set order.
  std::vector<TCtgRec*> GetContingencyList() const;
  // The unskipped contingencies at odd (first, third ...) or even positions of the set.
  std::vector<TCtgRec*> GetAlternateList(bool odd) const;

  // ---- Run state and counters ----
  std::uint8_t GetRunState() const { return runState_.load(); }
  void SetRunState(std::uint8_t state) { runState_.store(state); }
  bool GetContinueRun() const { return continueRun_; }
  void SetContinueRun(bool value) { continueRun_ = value; }
  int GetVisitedCount() const { return visited_.load(); }
  int GetSolvedCount() const { return solved_.load(); }
  int GetUnsolvableCount() const { return unsolvable_.load(); }
  int GetViolationTotal() const { return violationTotal_.load(); }
  int GetToProcessCount() const { return toProcess_; }
  void SetToProcessCount(int count) { toProcess_ = count; }
  // The contingency last solved; null when none.
  TCtgRec* GetCurrentContingency() const { return current_.load(); }
  void SetCurrentContingency(TCtgRec* record) { current_.store(record); }
  double GetStartTime() const { return startTime_; }
  double GetEndTime() const { return endTime_; }
  // Milliseconds the last run took.
  double GetRunMilliseconds() const { return runMilliseconds_; }
  // A run begins: the start time is now and the stopwatch starts from zero.
  void StartRunClock();
  // The run ended: the end time is now and the stopwatch stops.
  void StopRunClock();
  const std::string& GetOperationsFileName() const { return operationsFileName_; }
  void SetOperationsFileName(std::string_view name) { operationsFileName_ = std::string(name); }
  TCTGVisualBins& VisualBins() { return bins_; }

  // ---- Options a run overrides ----
  bool GetOptionsOverridden() const { return optionsOverridden_; }
  // Sets island-based AGC and the island AGC tolerance from the contingency options, and
  // turns AGC off (with a red log line) for each online generator that enforces its MW
  // limits while it runs outside them.
  void ApplyContingencyOptions();
  void RestoreOverriddenOptions();

  // ---- Reference values ----
  bool GetReferenceValuesStored() const { return referenceValuesStored_; }
  void SetReferenceValuesStored(bool value) { referenceValuesStored_ = value; }
  // Each bus's voltage, each branch's monitored flow (MVA) and each interface's flow (MW)
  // at the present solution; with base-case voltage sensitivity reporting on (AC, not the
  // real-time mode) also the dV/dQ of the buses the monitor filter passes (all buses
  // without that filter) as their base-case dV/dQ.
  void PrepareReferenceValues();
  // The buses whose base-case dV/dQ the last preparation stored.
  const std::vector<TBus*>& VoltageSensitivityBuses() const { return voltSensBuses_; }
  // By bus table slot - 1 (the buses consolidation took out behind), and by branch list
  // position (the two lists of branches consolidation took out behind).
  const std::vector<float>& ReferenceVoltages() const { return refVoltages_; }
  const std::vector<float>& ReferenceFlows() const { return refFlows_; }
  // By interface list position, MW.
  const std::vector<float>& ReferenceInterfaceFlows() const { return refInterfaceFlows_; }
  // Forgets every record's results and the run's counters.
  void ClearAllResults();
  // Every record's branch and interface violations whose loading does not exceed Percent
  // stop counting; the main window is told to refresh its displays.
  void FilterViolationsByPercent(double percent);
  // Every record's monitoring exceptions are applied afresh to its violations.
  void ApplySpecialMonitoring();
  // As ApplySpecialMonitoring, then every record recounts its violations (the set's total
  // follows); the main window is told to refresh its displays.
  void ReapplyMonitoringSettings();

  // ---- Stored line outage distribution factors ----
  bool GetLODFStored() const { return lodfStored_; }
  double GetMonitoredLineSignature() const { return monitoredSignature_; }
  double GetCaseSignature() const { return caseSignature_; }
  void SetLODFStored(double monitoredSignature, double caseSignature) {
    lodfStored_ = true;
    monitoredSignature_ = monitoredSignature;
    caseSignature_ = caseSignature;
  }
  // Frees every branch's stored factors and clears the mark and both signatures.
  void ClearStoredLODFs();
  // The branches a linearized run gives outage factors for, with their roles (monitored,
  // element of a monitored interface, switched by a contingency).
  std::vector<std::unique_ptr<TLODFMonitoredLineObject>>& LODFMonitoredLines() { return lodfMonitoredLines_; }

  // ---- Solving one contingency ----
  // Solves the record on the case OnCase (the case itself or a private copy) from that
  // case's contingency reference state: applies its actions, solves with the method and
  // records whether it solved and the violations the solution left.
  // The branch loadings and bus voltages of the solved contingency over their limits, kept
  // with the record and counted.
  // Units on AGC that enforce their MW limits but run outside them leave AGC, each with a
  // red log line.
  static void TurnOffAGCOutsideLimits(TPowerSystem& ps);
  static void CollectViolations(TCtgRec& record, TPowerSystem& onCase);
  // OnCallingThread: not on a worker; the record's own case is then solved with every
  // action through the engine's ApplyAndSolve.
  // With the engine's SolveContingency installed, that one solves (Linear: the run's linear
  // screening, or none).
  static void SolveContingency(TCtgRec& record, TPowerSystem& onCase, int method, bool onCallingThread = false,
                               ICTGLinearRun* linear = nullptr);
  // Solves the record on OnCase as SolveContingency does and counts it: solved (handed to
  // the solution), unsolvable when it did not solve, its violations; it becomes the current
  // contingency and keeps the worker's number (0 for a run on the calling thread).
  // The counts change under the set's counter lock (CountVisited: the record is also
  // counted as visited).
  void SolveCounted(TCtgRec& record, TPowerSystem& onCase, int method, int workerNumber,
                    ICTGLinearRun* linear = nullptr, bool countVisited = false);

  // The line that ends every run in the log: how many contingencies solved, failed and
  // have violations (with their count), and the worst one (the most violations, then the
  // highest branch loading) with its highest loading and lowest voltage:
  //   "Contingency analysis: 3205 solved, 1 failed, 12 with violations (30 violations);
  //    worst: L_5-6C1 (4 violations, highest branch loading 131.2 %, lowest voltage 0.912 pu)"
  WideString RunSummaryLine() const;

  // ---- The parallel run ----
  // Solves the base case, then the contingencies on WorkerRequest (1 or 2) workers; see
  // CTGSet.cpp. Returns when every worker ended. The run state must be 1 (running) when
  // it is called for a new run. False when the base case did not solve (nothing ran).
  bool RunParallel(IKyCTGProgressSink* progress, int workerRequest, int solutionMethod);
  // True while workers run: nothing but the workers may change the case or the records
  // then (the progress sink's handlers read the counters only).
  bool IsParallelRunActive() const { return parallelRunActive_.load(); }
  // Asks every running worker to stop after its present contingency (any thread).
  void StopParallelRun();
  bool StopAllRequested() const { return stopAll_.load(); }
  // The running script was asked to abort its contingency run (an automation client's
  // Cancel among them): every worker stops after its present contingency (any thread).
  static bool AbortRequested();
  // On the calling thread of RunParallel: the worker ended.
  void WorkerTerminated(TCTGSolveThread* worker);
  // The workers given to the last run (their lists).
  const std::vector<TCtgRec*>& WorkerList(int worker) const { return workerLists_[worker == 2 ? 1 : 0]; }

  // ---- Native case file record ----
  void SaveToStream(TKyStream& stream, int version) const;
  // Appends the read records and blocks; the global actions are replaced. Run state 0 and no current contingency
  // afterwards. False with the reason for a damaged record.
  bool LoadFromStream(TKyStream& stream, int version, std::string* errorText);

  // Counted by a worker (any thread).
  void CountVisited() { ++visited_; }
  void CountSolved() { ++solved_; }
  void CountUnsolvable() { ++unsolvable_; }
  void AddViolations(int count) { violationTotal_ += count; }
  // The counters and the last contingency as one reading (any thread): a worker changes
  // them together under the set's counter lock.
  // WithViolations: the contingencies whose results hold violations (of every kind), kept by
  // the solves so that a reading during a parallel run need not look at records a worker may
  // be writing.
  struct TRunCounters {
    int Visited = 0, Solved = 0, Unsolvable = 0, Violations = 0, WithViolations = 0;
    TCtgRec* Current = nullptr;
  };
  TRunCounters ReadCounters() const;
  // A worker's message for the waiting thread; Log: the lines it logged since its last
  // message, which the waiting thread writes to the log in their order.
  struct TLogLine {
    enum class TKind : std::uint8_t { Line, Colored, Raise, Lower, Append, Refresh };
    TKind Kind = TKind::Line;
    WideString Text;
    std::int32_t Font = 0, Background = -1;
    bool Update = false;
  };
  void PostFromWorker(std::uint32_t message, TCTGSolveThread* ended, std::vector<TLogLine> log = {});
  // The reference values of Other's case (a copy of this set's case: the same tables in the
  // same order) become this set's.
  void AdoptReferenceValues(const TCTGSet& other);

 private:
  void WaitForWorkers(IKyCTGProgressSink* progress);

  TPowerSystem& case_;
  std::unique_ptr<TCTGRecNaked> globalActions_;
  std::unique_ptr<TPostPowerFlowSolutionActions> postPowerFlowActions_;
  TCTGElementBlockList blocks_;
  std::unique_ptr<TCTGFullSaveObject> fullSave_;
  std::vector<std::unique_ptr<TCtgRec>> records_;
  std::vector<TCtgRec*> selected_;
  std::atomic<std::uint8_t> runState_{KyCTGRunIdle};
  bool continueRun_ = false;
  std::atomic<int> visited_{0};
  std::atomic<int> solved_{0};
  std::atomic<int> unsolvable_{0};
  std::atomic<int> violationTotal_{0};
  std::atomic<int> withViolations_{0};
  std::atomic<TCtgRec*> current_{nullptr};
  int toProcess_ = 0;
  double startTime_ = 0;
  double endTime_ = 0;
  double furtherTime_ = 0;
  double runMilliseconds_ = 0;
  std::chrono::steady_clock::time_point clockStart_{};
  std::string operationsFileName_;
  TCTGVisualBins bins_;
  bool optionsOverridden_ = false;
  int savedIslandAGC_ = 0;
  float savedIslandAGCTolerance_ = 0.1F;
  bool referenceValuesStored_ = false;
  bool lodfStored_ = false;
  double monitoredSignature_ = 0;
  double caseSignature_ = 0;
  std::vector<std::unique_ptr<TLODFMonitoredLineObject>> lodfMonitoredLines_;
  std::vector<float> refVoltages_;
  std::vector<float> refFlows_;
  std::vector<float> refInterfaceFlows_;
  std::vector<TBus*> voltSensBuses_;
  std::array<std::vector<TCtgRec*>, 2> workerLists_;
  std::unique_ptr<TPowerSystem> privateCopy_;
  std::atomic<bool> stopAll_{false};
  std::atomic<bool> parallelRunActive_{false};
  // The running workers; ended workers wait in the queue until the waiting thread frees
  // them.
  std::vector<std::unique_ptr<TCTGSolveThread>> running_;
  mutable std::mutex countersLock_;
  struct TPosted {
    std::uint32_t Message = 0;
    TCTGSolveThread* Ended = nullptr;
    std::vector<TLogLine> Log;
  };
  std::mutex queueLock_;
  std::condition_variable queueSignal_;
  std::deque<TPosted> queue_;
};

// A worker of the parallel run: solves its list of contingencies on its case.
class TCTGSolveThread {
 public:
  TCTGSolveThread(TCTGSet& set, TPowerSystem& onCase, std::vector<TCtgRec*> list, int number,
                  int method);
  ~TCTGSolveThread();
  TCTGSolveThread(const TCTGSolveThread&) = delete;
  TCTGSolveThread& operator=(const TCTGSolveThread&) = delete;

  // Starts the thread (once).
  void Start();
  void Join();
  void RequestStop() { stop_.store(true); }
  bool StopRequested() const { return stop_.load(); }
  int Number() const { return number_; }

 private:
  void Run();

  TCTGSet& set_;
  TPowerSystem& case_;
  std::vector<TCtgRec*> list_;
  int number_;
  int method_;
  // The solution options in force where the run began; the worker solves with them.
  std::unique_ptr<TTesSolutionDefaults> options_;
  // The linear screening of the run (worker 1 only; null for a full run).
  ICTGLinearRun* linear_ = nullptr;

 public:
  void SetLinearRun(ICTGLinearRun* linear) { linear_ = linear; }

 private:
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

}  // namespace ky
