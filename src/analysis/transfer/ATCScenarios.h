// The scenarios of multiple-scenario transfer analysis: one for every combination of an RL,
// a G and an I scenario index, each keeping the transfer limiters of its last run. The
// scenario list rebuilds that grid when the counts change, stores the case's initial state,
// and runs the transfer capability once per scenario: apply the scenario's changes, solve,
// determine the limit, keep the limiters, restore.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "analysis/atc/TransferLimiter.h"
#include "analysis/transfer/ATCScenarioChanges.h"
#include "objects/KyObject.h"

namespace ky {

class IKyLogSink;
class TPowerSystem;
class TSystemState;
class TTransactionDistributionFactor;
class TATCScenarioList;

// Field type ids of the scenario records.
inline constexpr std::uint16_t KyFieldATCLineZoneChanges = 720;
inline constexpr std::uint16_t KyFieldATCGenChanges = 721;
inline constexpr std::uint16_t KyFieldATCInterfaceChanges = 722;
inline constexpr std::uint16_t KyFieldATCLineZoneChangesName = 2797;
inline constexpr std::uint16_t KyFieldATCGenChangesName = 2798;
inline constexpr std::uint16_t KyFieldATCInterfaceChangesName = 2799;

// Scenario states.
inline constexpr int KyATCScenarioNotCalculated = 0;
inline constexpr int KyATCScenarioCalculating = 1;
inline constexpr int KyATCScenarioCalculated = 3;
inline constexpr int KyATCScenarioFailed = 4;

// Run states of the list.
inline constexpr int KyATCRunIdle = 0;
inline constexpr int KyATCRunRunning = 1;
inline constexpr int KyATCRunFinished = 3;
inline constexpr int KyATCRunAbortRequested = 4;

class TATCScenario : public TKyObject {
 public:
  TATCScenario(TPowerSystem* ps, int rl, int g, int i) : case_(ps), rl_(rl), g_(g), i_(i) {}
  static const TKyObjectClass& StaticClass();
  const TKyObjectClass& Class() const override { return StaticClass(); }
  IKyObjectDataModel* GetDataModel() const override;

  int RL() const { return rl_; }
  int G() const { return g_; }
  int I() const { return i_; }
  int GetState() const { return state_; }
  void SetState(int state) { state_ = state; }
  bool GetSkip() const { return skip_; }
  void SetSkip(bool value) { skip_ = value; }

  TTransferLimiterList* GetLimiterList() const { return limiters_.get(); }
  // Made when absent with 20 limiters, 5 per contingency, 5 per element, 99999 MW.
  TTransferLimiterList& GetOrCreateLimiterList();
  void SetLimiterList(std::unique_ptr<TTransferLimiterList> list) { limiters_ = std::move(list); }
  void FreeLimiterList() { limiters_.reset(); }

  // "RL name, G name, I name".
  std::string GetName() const;
  // The most limiting transfer limit (MW) formatted, with its colour; empty and -1 without
  // limiters.
  std::string GetResultText(int width, int decimals, std::int32_t& color) const;

  long double SGGetValue(std::uint16_t fieldType, int location, int mode, bool& valid) const override;
  int EnterAuthorityLevel(std::uint16_t fieldType, int location) const override;
  std::string whoAmI(int, int) const override { return GetName(); }

 protected:
  std::string SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width, std::uint8_t decimals,
                             int reserved) const override;
  bool PutDataText(std::uint16_t fieldType, const std::string& value, const std::string& extraText,
                   int location) override;

 private:
  TPowerSystem* case_;
  std::unique_ptr<TTransferLimiterList> limiters_;
  bool skip_ = false;
  int state_ = KyATCScenarioNotCalculated;
  int rl_;
  int g_;
  int i_;
};

struct TATCRunRequest {
  bool ReportBaseCase = true;
  bool IncludeContingencies = false;
  int SolutionMethod = 0;
  IKyLogSink* Log = nullptr;
  bool Confirm = false;
  bool ForcePreContingencyRamping = false;
};

// The case's breaker topology consolidated at a level for a scope (when the case takes it).
class TATCConsolidationScope {
 public:
  TATCConsolidationScope(TPowerSystem& ps, int level);
  ~TATCConsolidationScope();
  TATCConsolidationScope(const TATCConsolidationScope&) = delete;
  TATCConsolidationScope& operator=(const TATCConsolidationScope&) = delete;

 private:
  TPowerSystem& ps_;
  int held_;
};

// The transfer runs ignore the reduction of constant-power and constant-current loads at
// low voltage: both thresholds of the solution options become 0.
void ZeroATCLoadVoltageThresholds();

// One per case (TransferAnalysis.h).
class TATCScenarioList {
 public:
  explicit TATCScenarioList(TPowerSystem* ps);
  ~TATCScenarioList();
  TATCScenarioList(const TATCScenarioList&) = delete;
  TATCScenarioList& operator=(const TATCScenarioList&) = delete;

  TPowerSystem* GetCase() const { return case_; }
  int Count() const { return static_cast<int>(items_.size()); }
  TATCScenario* Items(int index) const { return items_[static_cast<std::size_t>(index)].get(); }
  int IndexOf(const TATCScenario* scenario) const;
  // None when an index is not below the rebuilt counts.
  TATCScenario* ScenarioAt(int rl, int g, int i) const;
  int RLCount() const { return rlCount_; }
  int GCount() const { return gCount_; }
  int ICount() const { return iCount_; }
  int SpareCount() const { return static_cast<int>(spares_.size()); }

  TATCScenarioChangeList& Lines() { return lines_; }
  TATCScenarioChangeList& LinesB() { return linesB_; }
  TATCScenarioChangeList& Generators() { return generators_; }
  TATCScenarioChangeList& Zones() { return zones_; }
  TATCScenarioChangeList& Interfaces() { return interfaces_; }
  // The five lists in the order they are applied.
  std::vector<TATCScenarioChangeList*> ChangeLists();
  bool HasChanges() const;

  // Builds the grid of the present counts (kept scenarios, spares with the same indexes, new
  // ones) and saves every change's present value; nothing when the counts are unchanged.
  void Rebuild();
  bool IsBuilt() const { return built_; }

  TSystemState* GetInitialState() const { return initial_.get(); }
  // Without a stored state: captures the case and stores the branch and interface flows as
  // the initial flows. With Ask and a stored state the user decides whether it is kept.
  void StoreInitialState(bool ask);
  void RestoreInitialState();
  // Every change list puts its elements back (when built), then the initial state.
  void RestoreAll();
  // Applies the scenario's changes list by list and solves; false when a list or the solution
  // failed.
  bool ApplyScenarioByIndex(int index);
  // Runs every scenario (asking before one that has results when Confirm is set); Current is
  // the case's limiter list, handed to each scenario that finishes.
  bool RunAll(const TTransactionDistributionFactor& direction, std::unique_ptr<TTransferLimiterList>& current,
              const TATCRunRequest& request);
  // Restores the initial state and moves the case to the scenario; false when it could not.
  bool TakeMeToScenario(TATCScenario& scenario, IKyLogSink* log);

  int GetRunState() const { return runState_; }
  // The abort of the transfer analysis form: the run, the scenario and the change lists.
  void RequestAbort();
  int GetCurrent() const { return current_; }
  int GetDone() const { return done_; }

  // Whether the list holds a scenario for every combination of the present counts;
  // otherwise the message is shown (when asked) and given in Message.
  bool ResultsComplete(bool show, std::string* message = nullptr) const;
  void TrimAllValues();

  // One sheet per I scenario (named after it, 31 characters at most, * / ? [ \ ] as _), a
  // block per RL scenario, a row per G scenario of the most limiting limiter's fields.
  bool WriteResultsToExcel(const std::string& fileName, const std::vector<std::string>& fields,
                           const std::string& fallbackSheetName, std::string& errorText) const;
  // One file per I scenario: the name without its extension, "_", the I scenario name (path
  // characters replaced) and the extension.
  bool WriteResultsToText(const std::string& fileName, const std::vector<std::string>& fields, char delimiter,
                          bool append, std::string& errorText) const;

 private:
  bool ConfirmRecalculate(const TATCScenario& scenario, bool several, bool& recalculateAll, bool& skipAll) const;
  void Calculate(TATCScenario& scenario, const TTransactionDistributionFactor& direction,
                 std::unique_ptr<TTransferLimiterList>& current, const TATCRunRequest& request);

  TPowerSystem* case_;
  std::vector<std::unique_ptr<TATCScenario>> items_;
  std::vector<std::unique_ptr<TATCScenario>> spares_;
  int rlCount_ = 0;
  int gCount_ = 0;
  int iCount_ = 0;
  bool built_ = false;
  int runState_ = KyATCRunIdle;
  int current_ = -1;
  int done_ = -1;
  TATCScenarioChangeList lines_;
  TATCScenarioChangeList linesB_;
  TATCScenarioChangeList generators_;
  TATCScenarioChangeList zones_;
  TATCScenarioChangeList interfaces_;
  std::unique_ptr<TSystemState> initial_;
};

// The limiter fields the spreadsheet and the text files show (their column headers and a
// limiter's texts): LimitingElement, LimitingCTG, TransLim, PTDF, OTDF, LimitUsed,
// PreTransEst, TransLimLastIter, InitValue, IterativelyFound, Rating. An unknown name gives
// an empty header.
std::string ATCLimiterFieldHeader(const std::string& field);
std::string ATCLimiterFieldText(const TTransferLimiter& limiter, const std::string& field);
std::vector<std::string> ATCDefaultResultFields();
// A scenario name made safe as part of a file name or a sheet name: the characters of
// paths and sheet references (/ \ : * ? " < > | [ ]) and control characters as "_".
std::string ATCSafeNamePart(const std::string& name);

}  // namespace ky
