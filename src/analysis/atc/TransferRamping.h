// Moving MW from the seller to the buyer of a transfer study: one transfer step put into
// the case, the ramp of a transfer in solved power-flow steps (halving a step that does not
// solve), the cut of a transfer to the generation reserves of its sides, and the state a
// transfer run carries (its ends, snapshot, calculation state and log).
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ky {

class IKyLogSink;
class TBus;
class TKyObject;
class TPowerSystem;
class TSystemState;
class TTransferLimiterList;
class TTransactionDistributionFactor;
class TCtgRec;
class TATCSpecialBaseDispatch;

// Calculation states: every loop of a transfer run stops once the state is not running.
inline constexpr std::uint8_t KyATCCalcRunning = 1;
inline constexpr std::uint8_t KyATCCalcFinished = 3;
inline constexpr std::uint8_t KyATCCalcAbortRequested = 4;

// How a transfer run solves the case; the contingency solution of a later step can put
// its own solver in its place.
class IATCSolver {
 public:
  virtual ~IATCSolver() = default;
  // Solves the case (with the generation-change estimate when asked); true when solved.
  virtual bool Solve(TPowerSystem& ps, bool estimate) = 0;
};

// The power flow of the solution options, caller kind 7, contingent interface flows
// updated.
class TPowerFlowATCSolver : public IATCSolver {
 public:
  bool Solve(TPowerSystem& ps, bool estimate) override;
};

// The state of one transfer run: its effective seller and buyer (two areas or two
// injection groups), the snapshot of the last solved state of the ramp, the transfer
// applied through the run so far and the calculation state, which another thread may set
// to abort.
class TATCRun {
 public:
  TATCRun(TPowerSystem& ps, TKyObject* seller, TKyObject* buyer, IATCSolver* solver, IKyLogSink* log);
  ~TATCRun();
  TATCRun(const TATCRun&) = delete;
  TATCRun& operator=(const TATCRun&) = delete;

  TPowerSystem& Case() const { return case_; }
  TKyObject* Seller() const { return seller_; }
  TKyObject* Buyer() const { return buyer_; }
  void SetSides(TKyObject* seller, TKyObject* buyer) {
    seller_ = seller;
    buyer_ = buyer;
  }
  bool TwoAreas() const;
  bool TwoInjectionGroups() const;
  IATCSolver& Solver() const { return *solver_; }
  bool Solve(bool estimate) { return solver_->Solve(case_, estimate); }

  std::uint8_t GetState() const { return state_.load(); }
  void SetState(std::uint8_t state) { state_.store(state); }
  bool Running() const { return state_.load() == KyATCCalcRunning; }

  // The snapshot of the last solved state (made on first capture). A restore keeps the
  // references of the base dispatch in the case.
  void CaptureSnapshot();
  void RestoreSnapshot();

  // The fixed base dispatch of the run: from its start every transfer step begins at the
  // sides' reference dispatch (the present one when it starts) plus the transfer
  // accumulated so far. While it is in force the case's solutions keep the start values it
  // put in place (TPowerSystem::GetATCSpecialBaseDispatchActive).
  void StartBaseDispatch();
  void EndBaseDispatch();
  // A solve of a state that is not a transfer step (a restored snapshot, a contingency's
  // state): the base dispatch's flag is off for it, so the solution stores its start values
  // afresh, and the references in force are written back into the case after it.
  bool SolveOutsideBaseDispatch(bool estimate);
  TATCSpecialBaseDispatch* Dispatch() const { return dispatch_.get(); }
  TSystemState* Snapshot() const { return snapshot_.get(); }

  // MW applied through this run; the amount of the temporary transaction at the start (per
  // unit, two areas).
  double AccumulatedMW = 0;
  double InitialTransaction = 0;

  // The direction whose distribution factors the linear steps compute (its own seller and
  // buyer, which may differ from the effective ones: a super area for its first area).
  const TTransactionDistributionFactor* Direction = nullptr;
  // While one limiter is refined: only its element and its contingency are monitored.
  const TKyObject* OnlyElement = nullptr;
  const TCtgRec* OnlyContingency = nullptr;

  // The linear step of the iterated method (the direction's factors and limiters at the
  // present level); DetermineLinearATC when not set.
  std::function<bool(TATCRun& run, TTransferLimiterList& list, bool takeExtraMonitorBase, bool reportBaseCase,
                     bool includeContingencies)>
      LinearStep;

  // Why the run's factors or steps could not be found, when they could not (the reason of a
  // failure that no window shows).
  std::string FailureText;

  // Log lines begin with Indent blanks.
  int Indent = 0;
  IKyLogSink* GetLog() const { return log_; }
  void LogLine(const std::string& text) const;
  // A log text of the transfer tools.
  static std::string Text(const char* key);

 private:
  TPowerSystem& case_;
  TKyObject* seller_;
  TKyObject* buyer_;
  IATCSolver* solver_;
  IKyLogSink* log_;
  std::atomic<std::uint8_t> state_{KyATCCalcRunning};
  std::unique_ptr<TSystemState> snapshot_;
  std::unique_ptr<TATCSpecialBaseDispatch> dispatch_;
};

// Starts the run's base dispatch for a scope and ends it on every way out.
class TBaseDispatchScope {
 public:
  explicit TBaseDispatchScope(TATCRun& run) : run_(run) { run_.StartBaseDispatch(); }
  ~TBaseDispatchScope() { run_.EndBaseDispatch(); }
  TBaseDispatchScope(const TBaseDispatchScope&) = delete;
  TBaseDispatchScope& operator=(const TBaseDispatchScope&) = delete;

 private:
  TATCRun& run_;
};

// The base dispatch's flag off for a scope (a contingency's solution): its solutions store
// their start values afresh.
class TBaseDispatchSuspended {
 public:
  explicit TBaseDispatchSuspended(TATCRun& run);
  ~TBaseDispatchSuspended();
  TBaseDispatchSuspended(const TBaseDispatchSuspended&) = delete;
  TBaseDispatchSuspended& operator=(const TBaseDispatchSuspended&) = delete;

 private:
  TPowerSystem& case_;
  bool active_;
};

// The name of the study transaction between two areas that carries their transfer.
inline constexpr const char* KyATCTransactionName = "TEMP_ATC_TRANSACTION";

// Two areas: enables (at 0 MW) or makes the seller's temporary transaction to the buyer,
// and keeps an enabled one with its amount as the run's initial transaction.
void PrepareATCTransaction(TATCRun& run);

// The smallest step a ramp halves to (MW): 10 x ConvergenceTol x SBase, for two areas at
// least half the smaller area AGC tolerance in MW; never below 0.1 MW.
double MinimumRampStep(const TATCRun& run);

// Puts a further transfer of Amount (per unit) into the case; answers the MW applied. With
// the run's base dispatch the sides go back to their reference dispatch first and the
// accumulated transfer plus Amount is applied from there.
double ApplyTransferStep(TATCRun& run, double amount);

// Ramps Remaining MW in steps of Step MW (callers pass the same amount twice); a step that
// does not solve is halved (the rest then goes in the halved steps) down to the minimum
// step, below which the last solved state is restored and Success is false. Answers the MW
// applied by the steps that solved. Total only feeds the log lines. After a failure the
// buses' self sensitivities of the restored state go into Values (when given).
double RampATCTransfer(TATCRun& run, double remaining, double step, bool& success, double& total,
                       double& minimumStep, const std::vector<TBus*>* buses, std::vector<float>* values);

// Whether Desired MW fits the generation reserves of both sides; otherwise Allowed is cut
// to them (0 when a side has no AGC generator) with the Excess, and a limiter for the
// limiting side goes into the list (when given, accepting it whatever its rules) at the
// allowed level (plus Start with AddStart).
bool CheckATCReserveLimits(TATCRun& run, double& allowed, double& excess, double desired, TTransferLimiterList* list,
                           double start, bool addStart);

// Raises the transfer from the seller to the buyer (two areas or two injection groups) by
// Amount MW on its own, outside a transfer run: tolerances fitted (a lowered convergence
// tolerance stays), the amount cut to the reserves, then ramped. Answers the MW applied.
double IncreaseATCTransferBy(TPowerSystem& ps, TKyObject* buyer, TKyObject* seller, double amount, bool& success,
                             IKyLogSink* log, IATCSolver* solver = nullptr);

// The buses the limit monitoring watches, and each bus's self sensitivity into Values.
std::vector<TBus*> MonitoredBusList(TPowerSystem& ps);
void RecordBusSensitivities(const TPowerSystem& ps, const std::vector<TBus*>& buses, std::vector<float>& values);

}  // namespace ky
