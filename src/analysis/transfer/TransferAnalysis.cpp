// The case's transfer analysis state and the run routines (see TransferAnalysis.h).
#include "analysis/transfer/TransferAnalysis.h"

#include <cmath>
#include <exception>
#include <mutex>
#include <unordered_map>

#include "analysis/atc/ATCDriver.h"
#include "analysis/atc/ATCFlowEstimator.h"
#include "analysis/atc/LinearATC.h"
#include "analysis/contingency/ContingencyRun.h"
#include "case/CaseDestroyedHooks.h"
#include "case/PowerSystem.h"
#include "case/SystemState.h"
#include "case/contingency/CTGApply.h"
#include "foundation/CaptionLookup.h"
#include "foundation/CaptionPlaceholders.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "network/groups/Area.h"
#include "network/groups/SuperArea.h"
#include "options/ATCOptions.h"
#include "options/EnvironmentOptions.h"
#include "options/SolutionOptions.h"
#include "ui/LogSink.h"

namespace ky {

namespace {

// The states are held by pointer, so the references given out by ATCCaseState stay valid when the
// map grows or other cases are removed.
struct TStates {
  std::mutex Lock;
  std::unordered_map<const TPowerSystem*, std::unique_ptr<TATCCaseState>> Items;
};

// A local static is built on first use, so the table is ready even for a caller that runs during
// static initialisation.
TStates& States() {
  static TStates states;
  return states;
}

std::string TransferAnalysisT(const char* key) { return WideToUTF8(GetLogText("TransferAnalysis", key)); }

void TransferAnalysisLog(IKyLogSink* log, const std::string& line) {
  if (log) log->AddLine(UTF8ToWide(line), false);
}

// The case's breaker topology consolidated (and, when asked, OPENCBS actions expanded) for a
// scope; both undone on every way out.
class TRunTopologyScope {
 public:
  // Members are built in declaration order and destroyed in reverse: the breaker actions are
  // expanded before the topology is consolidated, and the consolidation is undone first. Swapping
  // the two members would change both orders.
  TRunTopologyScope(TPowerSystem& ps, int level, bool expandOpenBreakers)
      : expansion_(expandOpenBreakers ? std::make_unique<TOpenBreakerExpansion>(ps, false) : nullptr),
        consolidation_(ps, level) {}

 private:
  std::unique_ptr<TOpenBreakerExpansion> expansion_;
  TATCConsolidationScope consolidation_;
};

// An end of a transfer as messages name it: its identifier, or "the slack".
std::string SideText(const TKyObject* end) { return end ? end->GetIdentifierText() : std::string("the slack"); }

// Sets the message and gives false, so that a caller can refuse in a single return statement.
bool Fail(std::string& errorText, std::string text) {
  errorText = std::move(text);
  return false;
}

bool IsAreaOrSuperArea(int kind) { return kind == KyTransferKindArea || kind == KyTransferKindSuperArea; }

bool IslandBasedAGC() { return TTesSolutionOptions::getUseAreaPartsMakeUpPower() != 0; }

bool RegisterHook() {
  AddCaseDestroyedHook(&ATCCaseStateCaseDestroyed);
  return true;
}

// Steps 6 and 7 of a run: one direction, or every scenario.
bool RunDirection(TPowerSystem& ps, TATCCaseState& state, const TATCAnalysisRequest& request, double& atc,
                  std::string& errorText) {
  TATCScenarioList& scenarios = state.Scenarios;
  // RunAll takes the limiter list by reference because it hands the list to the scenarios that
  // finish. This path leaves atc untouched, so RunATCAnalysis reports 0 MW for a run of several
  // scenarios.
  if (request.MultipleScenarios) {
    TATCRunRequest r;
    r.ReportBaseCase = request.ReportBaseCase;
    r.IncludeContingencies = request.IncludeContingencies;
    r.SolutionMethod = request.SolutionMethod;
    r.Log = request.Log;
    r.Confirm = request.ShowMessages;
    r.ForcePreContingencyRamping = request.ForcePreContingencyRamping;
    return scenarios.RunAll(state.Direction, state.Limiters, r);
  }
  if (request.SolutionMethod == 0) {
    ps.StoreReferenceFlows();
  } else {
    // A later iterated run first goes back to the stored state, so it does not start from the case
    // as the previous transfer left it. StoreInitialState captures only when nothing is stored
    // yet, so the state kept is the solved one of the first run.
    if (scenarios.GetInitialState()) scenarios.RestoreAll();
    SolveForTransferScenario(ps);
    scenarios.StoreInitialState(false);
    ZeroATCLoadVoltageThresholds();
    TTesSolutionOptions::setAllowMultIslands(false);
  }
  // The list can be empty here after its ownership passed to a scenario.
  if (!state.Limiters) state.Limiters = TTransferLimiterList::FromOptions(&ps);
  // The limits are read again on every run, since a list kept from an earlier run still carries
  // the option values of that time.
  state.Limiters->SetLimits(TATCOptions::getATC_LimitersSaved(), TATCOptions::getATC_MaxLimCtg(),
                            TATCOptions::getATC_MaxLimElements(), TATCOptions::getATC_MaxMWLimit());
  if (request.SolutionMethod == 0) {
    const bool ok = RunLinearATC(ps, state.Direction, *state.Limiters, request.ReportBaseCase,
                                 request.IncludeContingencies, request.Log, request.ShowMessages, &errorText);
    // Read even when the run failed, so limits found before the failure still give a figure.
    // Without a limiter atc stays as passed in. The limit is per unit: 2.5 on a base of 100 MVA is
    // 250 MW.
    if (const TTransferLimiter* most = state.Limiters->MostLimiting()) atc = most->GetTransLim() * GetSBase();
    return ok;
  }
  TIteratedATCRequest r;
  r.ReportBaseCase = request.ReportBaseCase;
  r.IncludeContingencies = request.IncludeContingencies;
  r.FullAC = request.SolutionMethod == 2;
  // Ramping is passed on only for method 2, the full AC solution. With method 1 the request's flag
  // has no effect.
  r.ForcePreContingencyRamping = request.SolutionMethod == 2 && request.ForcePreContingencyRamping;
  r.Log = request.Log;
  r.InitialState = scenarios.GetInitialState();
  r.ShowMessages = request.ShowMessages;
  return DetermineIteratedATC(ps, state.Direction, *state.Limiters, r, atc);
}

}  // namespace

TATCCaseState::TATCCaseState(TPowerSystem* ps)
    : Direction(ps), Limiters(TTransferLimiterList::FromOptions(ps)), Scenarios(ps) {}

TATCCaseState& ATCCaseState(TPowerSystem& ps) {
  // Registers the hook once, before the first state is stored, so no state can outlive its case
  // unnoticed.
  static const bool hooked = RegisterHook();
  (void)hooked;
  TStates& s = States();
  std::lock_guard<std::mutex> guard(s.Lock);
  std::unique_ptr<TATCCaseState>& state = s.Items[&ps];
  // The state is built while the lock is held, and the mutex is not recursive. Nothing that its
  // constructor runs may therefore call ATCCaseState or FindATCCaseState.
  if (!state) state = std::make_unique<TATCCaseState>(&ps);
  return *state;
}

// Looks without creating: null means that no transfer analysis state was made for the case so far.
TATCCaseState* FindATCCaseState(const TPowerSystem& ps) {
  TStates& s = States();
  std::lock_guard<std::mutex> guard(s.Lock);
  const auto it = s.Items.find(&ps);
  return it == s.Items.end() ? nullptr : it->second.get();
}

void ATCCaseStateCaseDestroyed(const TPowerSystem* ps) {
  // Declared outside the locked block so that the state is destroyed after the lock is released.
  // Its destructor can then reach these functions without blocking on the mutex.
  std::unique_ptr<TATCCaseState> gone;
  {
    TStates& s = States();
    std::lock_guard<std::mutex> guard(s.Lock);
    const auto it = s.Items.find(ps);
    if (it == s.Items.end()) return;
    gone = std::move(it->second);
    s.Items.erase(it);
  }
}

bool ResolveATCDirection(TPowerSystem& ps, std::string& errorText) {
  TATCCaseState& state = ATCCaseState(ps);
  // Side 0 is the seller and side 1 the buyer. Both are found before either is set, so a failure
  // leaves the previous direction whole.
  TKyObject* ends[2] = {nullptr, nullptr};
  for (int side = 0; side < 2; ++side) {
    const std::string text = TrimBlank(TATCOptions::getATCTransactor(side));
    // A blank text or "slack" in any letter case leaves the end null, which stands for the slack.
    if (text.empty() || AsciiUpperText(text) == "SLACK") continue;
    TKyObject* object = ps.FindObjectByLabelText(text);
    if (!object) object = ps.FindObjectByIdentifier(text);
    // An object that is found but cannot serve as a transfer end, its kind being the slack, is
    // refused just like a missing one.
    if (!object || TransferEndKind(object) == KyTransferKindSlack) {
      errorText = std::string(side == 0 ? "The seller" : "The buyer") + " \"" + text + "\" is not in the case.";
      return false;
    }
    ends[side] = object;
  }
  // A transfer from an element to itself moves nothing: every limiter's factor would be 0.
  // (Both ends left to the slack is the direction before one is chosen.)
  if (ends[0] != nullptr && ends[0] == ends[1])
    return Fail(errorText, "The seller and the buyer are the same (" + SideText(ends[0]) +
                               "): a transfer needs two different ends.");
  state.Direction.SetSeller(ends[0]);
  state.Direction.SetBuyer(ends[1]);
  return true;
}

std::string ATCUnknownErrorText() {
  return "An unknown error has occurred during the ATC Analysis.Please try and save the results you have thus far by "
         "clicking on Save Settings.THE CASE IS IN AN UNSTABLE STATE. ONLY SAVE THE RESULTS. DO NOT SAVE THE CASE."
         "After saving the results, close the ATC dialog and exit Korvanto.Finally, reopen Korvanto and your case "
         "and reload the ATC settings.";
}

bool RunATCAnalysis(TPowerSystem& ps, const TATCAnalysisRequest& request, std::string& errorText, double* atcMW) {
  // Zeroed first, so that every early return leaves 0 and not the caller's old value.
  if (atcMW) *atcMW = 0;
  // Checked before anything in the case is touched; only full AC runs with contingencies need
  // these files.
  if (request.IncludeContingencies && request.SolutionMethod == 2 && !CheckPostContingencyAuxFiles(ps)) {
    errorText = KyATCMissingPostContingencyFileText;
    return false;
  }
  TATCCaseState& state = ATCCaseState(ps);
  errorText.clear();
  bool result = true;
  try {
    // Lives inside the try block, so unwinding undoes the topology before the handler below runs.
    // The restoring solution there works on the case's own breakers.
    const TRunTopologyScope topology(ps, 4, true);
    GetATCExtraMonitors().FreeAllPoints();
    const bool iterated = request.SolutionMethod == 1 || request.SolutionMethod == 2;
    if (iterated) {
      if (!CheckIteratedATCDirection(ps, state.Direction, request.Log, request.ShowMessages)) {
        errorText = KyATCNotIterableText;
        return false;
      }
      // Refused only when both ends are areas or super areas; an area selling to the slack passes
      // this test.
      if (IsAreaOrSuperArea(state.Direction.GetBuyerKind()) && IsAreaOrSuperArea(state.Direction.GetSellerKind()) &&
          IslandBasedAGC()) {
        errorText = KyATCAreaAGCText;
        return false;
      }
      // Set after the refusals, so a direction that is turned down leaves the option alone.
      TTesSolutionOptions::setChkAreaInt(true);
    }
    double atc = 0;
    result = RunDirection(ps, state, request, atc, errorText);
    if (atcMW) *atcMW = atc;
    // A run that failed says so in words also where the step that failed gave none.
    if (!result && errorText.empty())
      errorText = "The transfer capability of the direction from " + SideText(state.Direction.GetSeller()) + " to " +
                  SideText(state.Direction.GetBuyer()) + " could not be determined; the log holds its steps.";
  } catch (const std::exception&) {
    // The case goes back to the state stored before the first transfer, when there is one,
    // so that it is not left half changed.
    errorText = ATCUnknownErrorText();
    // A second failure while restoring is swallowed, so the caller still gets the text of the
    // first one and false. Without a stored state the case stays as the exception left it.
    try {
      if (state.Scenarios.GetInitialState()) {
        state.Scenarios.RestoreAll();
        SolveForTransferScenario(ps);
      }
    } catch (const std::exception&) {
    }
    return false;
  }
  return result;
}

bool RestoreATCInitialState(TPowerSystem& ps, IKyLogSink* log, std::string& errorText) {
  TATCCaseState& state = ATCCaseState(ps);
  const TRunTopologyScope topology(ps, 3, true);
  if (!state.Scenarios.GetInitialState()) {
    errorText = KyATCNoInitialStateText;
    return false;
  }
  TransferAnalysisLog(log, TransferAnalysisT("KYS_Log_BeginningtorestoreInitialState"));
  // The change lists put their elements back before the initial state is restored, and the
  // solution comes last because it has to work on the restored values.
  state.Scenarios.RestoreAll();
  SolveForTransferScenario(ps);
  TransferAnalysisLog(log, TransferAnalysisT("KYS_Log_FinishedrestoringInitialState"));
  TransferAnalysisLog(log, "");
  errorText.clear();
  return true;
}

bool ChangeATCTransferBy(TPowerSystem& ps, IKyLogSink* log, double& achievedMW, double mw, std::string& errorText) {
  TATCCaseState& state = ATCCaseState(ps);
  const TRunTopologyScope topology(ps, 3, false);
  errorText.clear();
  achievedMW = 0;
  // Stored before the transfer moves, and also when mw is 0, so RestoreATCInitialState has a state
  // to go back to. An earlier stored state is kept, which lets several changes in a row be undone
  // together.
  if (!state.Scenarios.GetInitialState()) state.Scenarios.StoreInitialState(false);
  ZeroATCLoadVoltageThresholds();
  TransferAnalysisLog(log, TransferAnalysisT("KYS_Log_Attemptingtochangetransferby") + FormatRealWithDecimalsDot(8, 2, mw) + " " +
               WideToUTF8(RealPowerUnitText()) + ".");
  // Written as a negation so that a value that is not a number also ends here, as a success with 0
  // MW achieved. A negative amount goes on.
  if (!(std::fabs(mw) > 0)) return true;
  const std::string indent = ATCLogIndent(0);
  const auto logLine = [log, &indent](const std::string& line) { TransferAnalysisLog(log, indent + line); };
  TKyObject* buyer = ATCEffectiveSide(state.Direction.GetBuyer(), logLine);
  TKyObject* seller = ATCEffectiveSide(state.Direction.GetSeller(), logLine);
  // The test looks at the ends that ATCEffectiveSide gives, not at those set in the direction,
  // since these are the ones whose transfer is changed.
  if (dynamic_cast<TArea*>(buyer) && dynamic_cast<TArea*>(seller) && IslandBasedAGC()) {
    TransferAnalysisLog(log, indent + TransferAnalysisT("KYS_Log_AGCControlMethodMustBeArea"));
    errorText = KyATCAreaAGCText;
    return false;
  }
  bool success = false;
  // The amount and the success come back separately, so achievedMW can hold a value although the
  // function answers false.
  achievedMW = IncreaseATCTransferBy(ps, buyer, seller, mw, success, log);
  if (!success && errorText.empty()) errorText = "The transfer could not be changed by the amount asked.";
  return success;
}

}  // namespace ky
