// The security-constrained OPF driver.

#include "analysis/scopf/SCOPF.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <sstream>
#include <cmath>
#include <string>
#include <vector>

#include "analysis/contingency/CTGAuxWriter.h"
#include "analysis/contingency/ContingencyRun.h"
#include "analysis/opf/OPFContingency.h"
#include "analysis/opf/OPFEntry.h"
#include "analysis/opf/OPFSolve.h"
#include "analysis/opf/OPFTableau.h"
#include "analysis/opf/lp/LPVariable.h"
#include "analysis/opf/lp/LPVariableKey.h"
#include "analysis/sensitivity/LODF.h"
#include "network/records/BusDataKey.h"
#include "case/CTGSet.h"
#include "case/OPFSolutionSummary.h"
#include "case/PowerSystem.h"
#include "case/contingency/CTGRecords.h"
#include "foundation/CaptionLookup.h"
#include "foundation/DateTime.h"
#include "foundation/NumberFormat.h"
#include "files/CustomAuxFileData.h"
#include "files/OptionsAux.h"
#include "foundation/SafeFileWrite.h"
#include "foundation/StringClass.h"
#include "network/branches/TRLine.h"
#include "network/buses/Gen.h"
#include "network/buses/BusLoad.h"
#include "objects/ScriptRunner.h"
#include "options/OPFOptions.h"
#include "options/SolutionOptions.h"
#include "network/buses/Bus.h"
#include "powerflow/PowerFlowServices.h"
#include "powerflow/SolutionLoop.h"
#include "powerflow/SolvePowerFlow.h"
#include "ui/LogSink.h"

namespace ky {
namespace {

using TClock = std::chrono::steady_clock;

void StartStopwatch(TKySCOPFRunRecord& run) {
  run.WatchStarted = TClock::now();
  run.WatchRunning = true;
}
void StopStopwatch(TKySCOPFRunRecord& run) {
  if (!run.WatchRunning) return;
  run.TotalSeconds += std::chrono::duration<double>(TClock::now() - run.WatchStarted).count();
  run.WatchRunning = false;
}

void Log(const std::u16string& text) { AddMessageToLog(text, false); }
std::u16string Text(const char* key) { return GetLogText("LPSCOPF", key); }
std::u16string Fixed(int width, int decimals, double value) {
  return UTF8ToWide(FormatRealWithDecimalsDot(width, decimals, value));
}

void Notify(IKySCOPFHost* host, TKySCOPFEvent event) {
  if (host) host->Notify(event);
}

bool ScriptAbortRequested() { return TPowerSystem::IsScriptAbortRequested(KyScriptActionOPF); }

// The MW of every unit and load: a pass that moves them calls for a new contingency step.
std::vector<double> Injections(TPowerSystem& ps) {
  std::vector<double> out;
  for (const TGen* gen : ps.Gens()) out.push_back(gen->IsOnline(false) ? gen->GetMW(false) : 0.0);
  for (const TBus* bus : ps.Buses()) out.push_back(bus->GetLoadMW(false));
  return out;
}
bool Moved(const std::vector<double>& before, const std::vector<double>& after) {
  if (before.size() != after.size()) return true;
  for (std::size_t k = 0; k < before.size(); ++k)
    if (std::abs(before[k] - after[k]) * GetSBase() > 1e-4) return true;
  return false;
}

// Every candidate's present value: its post-contingency flow estimated from the present flows
// (a branch's signed in DC, its magnitude in AC).
// The outage factors are prepared once for the whole list (the topology does not change
// between the candidates).
// In AC a candidate with stored sensitivities moves with the controls by them instead
// (KyOPFRefreshViolationsAC after each step).
void RefreshCandidates(TPowerSystem& ps, TKySCOPFRunRecord& run) {
  const bool dc = TPowerSystem::UseDCApprox();
  if (run.Candidates.empty()) return;
  TLODFCalculator own;
  TLODFCalculator* calc = nullptr;
  for (auto& v : run.Candidates) {
    if (!v->Element || !v->Contingency) continue;
    if (!dc && KyOPFHasStoredSensitivities(*v, run.ControlKeys.get())) continue;
    // One preparation of the outage factors serves the whole list (those the run keeps for a
    // candidate need none).
    if (!calc) {
      if (!own.Prepare(ps, false, false)) return;
      calc = &own;
    }
    double flow = 0;
    if (!KyOPFContingentFlow(ps, *v, dc, flow, calc)) continue;
    v->Value = v->Signed || dynamic_cast<const TTRLine*>(v->Element) == nullptr ? flow : std::abs(flow);
  }
}

// Takes the candidate into the tableau (the slack basis again, as for any new row).
bool AddCandidateRow(TKyOPFCaseState& state, IKySCOPFHost* host, TKyOPFCTGViolation& v) {
  TKySCOPFRunRecord& run = state.SCOPF;
  run.Candidates.Current = &v;
  if (!state.Tableau->AddContingencyRow(v, TPowerSystem::UseDCApprox())) {
    // Not chosen again in this tableau (it would be chosen as the worst for ever).
    if (state.Tableau->Status() == 0) v.NoRow = true;
    return false;
  }
  ++run.AddedThisPass;
  state.Tableau->InitialBasis();
  state.Tableau->RebuildColumns();
  Notify(host, TKySCOPFEvent::CandidateAdded);
  return true;
}

// The rows re-evaluated at the present AC operating point, with the limits it violates added
// (the slack basis when a row came in, else the basic values recomputed). Answers the status.
int ReEvaluateRowsAC(TKyLPOPFTableau& tableau) {
  bool changed = false;
  bool rowAdded = false;
  tableau.CheckConstraints(true, true, changed, rowAdded, false, nullptr);
  if (tableau.Status() != 0) return tableau.Status();
  bool basisChanged = false;
  if (rowAdded || tableau.ComputeBasicValues(true, basisChanged) != 0) {
    tableau.InitialBasis();
    tableau.RebuildColumns();
  }
  return 0;
}

// Where each control stands (its base value, by position): the difference over an LP step is
// what the step applied.
std::vector<double> ControlBases(const TKyLPControlArray& controls) {
  std::vector<double> out;
  for (int j = 1; j <= controls.Count(); ++j) {
    const TKyLPControl* c = controls.Control(j);
    out.push_back(c ? c->BaseValue() : 0.0);
  }
  return out;
}

// The candidates with stored sensitivities follow the controls' moves since Before (none when
// Before is empty: their rows only take their values).
void FollowControls(TKySCOPFRunRecord& run, TKyLPOPFTableau& tableau, const std::vector<double>& before) {
  if (!run.ControlKeys || TPowerSystem::UseDCApprox()) return;
  std::vector<double> applied = ControlBases(*tableau.GetControls());
  for (std::size_t j = 0; j < applied.size(); ++j) applied[j] = j < before.size() ? applied[j] - before[j] : 0.0;
  KyOPFRefreshViolationsAC(tableau, run.Candidates, *run.ControlKeys, applied);
}

// The keys of the present controls, on which the contingency run stores the candidates'
// sensitivities; the candidates kept from an earlier run take their values over to them.
void RebuildControlKeys(TPowerSystem& ps, TKyOPFCaseState& state) {
  TKySCOPFRunRecord& run = state.SCOPF;
  // Without controls nothing is stored: the keys the candidates hold values for stay.
  if (!state.Controls || state.Controls->Count() == 0) return;
  run.TakeControlKeys(std::make_unique<TKyLPVariableKeyList>(&ps, state.Controls.get()));
}

// How a contingency step ended the run: its base case unsolved, or aborted (by the user or a
// script); 0 when it did not.
int ContingencyStepFailure(TPowerSystem& ps, const TKySCOPFRunRecord& run) {
  if (run.ContingencyBaseFailed) return KySCOPFStatusFinalPowerFlowFailed;
  if (ps.CTGSet().GetRunState() == KyCTGRunAborted || ScriptAbortRequested()) return KyOPFStatusAbortedSCOPF;
  return 0;
}

// The abort test after an LP step: the host's request or Escape, confirmed through the
// message sink, gives status 98.
void AbortTest(TKyOPFCaseState& state, IKySCOPFHost* host) {
  int status = 0;
  const bool asked = host && host->AbortRequested();
  if (AskAbortOPF(asked, KyOPFStatusAbortedSCOPF, status)) state.Status = status;
}

}  // namespace

void InitializeSCOPF(TPowerSystem& ps, IKySCOPFHost* /*host*/, int baseCaseMethod, bool takeReference) {
  TKyOPFCaseState& state = KyOPFCaseState(ps);
  TKySCOPFRunRecord& run = state.SCOPF;
  run.TotalSeconds = 0;
  run.ContingencySeconds = 0;
  run.StartTime = NowAsDateTime();
  run.EndTime = 0;
  run.TotalLPIterations = 0;
  StartStopwatch(run);
  if (baseCaseMethod == 0) {
    InitializeLPOPF(ps, !TOPFOptions::getOPFUseLastTableau(), true);
  } else {
    SolveLPOPF(ps, KyOPFMethodPrimal, true, true);
    state.FastStartPending = true;
    state.Initialised = true;
  }
  if (takeReference && state.Status == 0) ps.SetCTGReferenceState(false);
  run.State = 1;
  StopStopwatch(run);
}

bool RunSCOPFContingencyStep(TPowerSystem& ps, IKySCOPFHost* host, bool useParallel, bool resume,
                             bool logContingencies) {
  TKyOPFCaseState& state = KyOPFCaseState(ps);
  TKySCOPFRunRecord& run = state.SCOPF;
  run.State = 2;
  TCTGSet& set = ps.CTGSet();
  const bool resuming = resume && set.GetRunState() == KyCTGRunPauseRequested;
  // A fresh run starts from the present state: it becomes the contingencies' reference.
  if (!resuming) ps.SetCTGReferenceState(false);
  set.SetContinueRun(resuming);
  set.SetRunState(KyCTGRunRunning);
  // The contingencies change the topology the sensitivities were taken on.
  KyOPFFreeSensitivityCaches(run.Sensitivities, true, true);
  RebuildControlKeys(ps, state);
  run.ContingencyStepRunning = true;
  Notify(host, TKySCOPFEvent::ContingencyStepStarting);
  const auto started = TClock::now();
  // After each contingency the host's pending request is read: a pause or an abort of the run.
  struct TRequestSink : IKyCTGProgressSink {
    IKySCOPFHost* Host;
    IKyCTGProgressSink* Inner;
    TCTGSet& Set;
    bool Parallel;
    TRequestSink(IKySCOPFHost* host, TCTGSet& set, bool parallel)
        : Host(host), Inner(host ? host->ContingencyProgress() : nullptr), Set(set), Parallel(parallel) {}
    void Notify(std::uint32_t message) override {
      if (Inner) Inner->Notify(message);
      if (message != KyMsgCTGProgress || !Host) return;
      const int request = Host->PendingContingencyRequest();
      if (request == KySCOPFRequestPause && !Parallel && Set.GetRunState() == KyCTGRunRunning)
        Set.SetRunState(KyCTGRunPauseRequested);
      if (request == KySCOPFRequestAbort) SCOPFAbortContingencies(Set.Case(), Parallel);
    }
    void Idle() override {
      if (Inner) Inner->Idle();
    }
  } progress(host, set, useParallel);
  run.ContingencyBaseFailed = false;
  // The run's lines go to the host's list while the step runs.
  struct TLogScope {
    IKyLogSink* Sink;
    IKyLogSink* Previous = nullptr;
    explicit TLogScope(IKyLogSink* sink) : Sink(sink) {
      if (Sink) Previous = SetThreadLogSink(Sink);
    }
    ~TLogScope() {
      if (Sink) SetThreadLogSink(Previous);
    }
    TLogScope(const TLogScope&) = delete;
    TLogScope& operator=(const TLogScope&) = delete;
  } logScope(host ? host->ContingencyLog() : nullptr);
  if (useParallel) {
    const int visitedBefore = set.GetVisitedCount();
    set.RunParallel(&progress, 2, TTesSolutionOptions::getSolutionMethod());
    // The parallel run ends aborted before it counts anything when its base case does not
    // solve: that is a failed power flow, not an abort.
    run.ContingencyBaseFailed = set.GetRunState() == KyCTGRunAborted && set.GetVisitedCount() == visitedBefore &&
                                ps.GetSolutionStatus() != KySolutionSolved;
  } else
    run.ContingencyBaseFailed =
        RunContingencyAnalysis(ps, &progress, logContingencies) == TCTGRunOutcome::BaseCaseFailed;
  if (host) {
    run.State = 8;
    Notify(host, TKySCOPFEvent::BuildingCandidates);
  }
  const bool added = KyOPFRebuildContingencyViolations(ps, run.Candidates, run.OuterLoop <= 1, run.ControlKeys.get());
  run.Candidates.ForgetCurrentUnlessHeld();
  // Candidates the last solution held binding are marked to enter first.
  for (auto& v : run.Candidates) {
    int direction = 0;
    v->MustInclude = state.MustInclude.IsMustInclude(v->ContingencyName, v->Element, direction);
  }
  run.Candidates.TimeStamp = NowAsDateTime();
  run.ContingencyStepRunning = false;
  switch (set.GetRunState()) {
    case KyCTGRunRunning: run.State = 2; break;
    case KyCTGRunPauseRequested: run.State = 3; break;
    case KyCTGRunAborted: run.State = 7; break;
    default: run.State = 4; break;
  }
  run.ContingencySeconds += std::chrono::duration<double>(TClock::now() - started).count();
  Notify(host, TKySCOPFEvent::ContingencyStepDone);
  return added;
}

void InitializeSCOPFTableau(TPowerSystem& ps, IKySCOPFHost* host, bool /*addViolatedBase*/) {
  TKyOPFCaseState& state = KyOPFCaseState(ps);
  TKySCOPFRunRecord& run = state.SCOPF;
  run.State = 5;
  Notify(host, TKySCOPFEvent::TableauInitialized);
  // The tableau's rows refer to the controls: it goes first; the controls come anew from the
  // case, with the commitment stage of fast-start units open.
  state.Tableau.reset();
  if (state.Controls) KyOPFRestoreGenBids(ps, *state.Controls);
  ClearOPFBindingFlags(ps, true, false);
  run.OuterLoop = 1;
  ps.OPFSummary().CostFunction[0] = KyOPFTotalAreaCost(ps);
  for (auto& v : run.Candidates) {
    v->RowNumber = 0;
    v->InTableau = false;
    v->Unenforceable = false;
    v->NoRow = false;
    v->StoredSenseRow = false;
  }
  KyOPFFreeSensitivityCaches(run.Sensitivities, true, true);
  KyOPFPrepareFastStart(ps);
  state.Controls = std::make_unique<TKyLPOPFControlArray>(100, &ps);
  state.Controls->SetFastStartStage(true);
  state.Controls->Build(true);
  // The tableau builds its balance rows and takes the violated limits of the base case.
  state.Tableau = std::make_unique<TKyLPOPFTableau>(TOPFOptions::getOPF_MaxLPIterations(), state.Controls.get(), &ps);
  state.Status = state.Tableau->Status();
  state.InnerSteps = 0;
  if (GetSolutionLogLevel() != 0) Log(Text("KYS_Log_SCOPFTableauInitializedStartingIterations"));
}

bool SolveSCOPFPass(TPowerSystem& ps, IKySCOPFHost* host, bool& checkRan) {
  TKyOPFCaseState& state = KyOPFCaseState(ps);
  TKySCOPFRunRecord& run = state.SCOPF;
  checkRan = false;
  ps.OPFSummary().PhaseShifterLimitChanges = 0;
  if (state.Status != 0 || !state.Tableau) {
    run.State = 7;
    return false;
  }
  TKyLPOPFTableau& tableau = *state.Tableau;
  const bool dc = TPowerSystem::UseDCApprox();
  // With the last tableau asked for, the candidates the last solution held binding come first.
  bool mustIncludeAdded = false;
  if (TOPFOptions::getOPFUseLastTableau() && run.OuterLoop == 1)
    for (auto& v : run.Candidates)
      if (v->MustInclude && AddCandidateRow(state, host, *v)) mustIncludeAdded = true;
  const auto pump = [] {
    if (IKyOPFProgress* progress = GetOPFProgress()) progress->Pump();
  };
  if (dc) {
    // The candidates' present values before the first step; every step refreshes them at its
    // end, and the next pick reads those.
    if (!mustIncludeAdded) RefreshCandidates(ps, run);
    for (;;) {
      pump();
      bool added = false;
      if (!mustIncludeAdded) {
        if (TKyOPFCTGViolation* worst = KyOPFPickWorstViolation(run.Candidates))
          added = AddCandidateRow(state, host, *worst);
      }
      mustIncludeAdded = false;
      const std::vector<double> before = Injections(ps);
      const int status = KyOPFRunInnerSteps(tableau, false, state.InnerSteps);
      if (status != 0) state.Status = status;
      if (Moved(before, Injections(ps))) checkRan = true;
      if (state.Status == 0) AbortTest(state, host);
      if (state.Status != 0 || ScriptAbortRequested()) break;
      // Done when no candidate is left beyond its limit and the last row changed nothing.
      RefreshCandidates(ps, run);
      if (!added && !KyOPFPickWorstViolation(run.Candidates)) break;
      if (state.InnerSteps >= 1000) {
        state.Status = 1;
        break;
      }
    }
    if (!TOPFOptions::getOPFIncludeUnenforceCost() && tableau.HasSmallACEBindingRow()) {
      const int status = KyOPFCorrectSmallACEViolations(tableau, state.InnerSteps);
      if (state.Status == 0) state.Status = status;
    }
    tableau.CalculateReducedCosts(true);
    // The included candidates' bus sensitivities, which price the buses.
    if (run.Sensitivities.Active) KyOPFCacheBusSensitivities(ps, run.Candidates, true, run.Sensitivities);
    KyOPFCalculateMarginalCosts(ps, false, false);
  } else {
    // AC: passes of inner steps (one LP step and an AC power flow each) while the generation
    // moves 5 MW or more or a candidate comes in; between passes the rows are re-evaluated
    // and their sensitivities refreshed, damped, until the cost stops improving.
    TKyOPFStallCounter stall;
    double damping = 0.8;
    for (int pass = 1; state.Status == 0; ++pass) {
      bool passCheck = false;
      pump();
      for (;;) {
        pump();
        bool added = false;
        RefreshCandidates(ps, run);
        if (TKyOPFCTGViolation* worst = KyOPFPickWorstViolation(run.Candidates))
          added = AddCandidateRow(state, host, *worst);
        double moved = 0;
        const std::vector<double> before = ControlBases(*tableau.GetControls());
        const int status = KyOPFRunInnerSteps(tableau, true, state.InnerSteps, &moved, 200.0);
        if (status != 0) state.Status = status;
        FollowControls(run, tableau, before);
        if (moved > 0.1) passCheck = true;
        // The rows at the new operating point before the next step (the contingency rows
        // estimated again from the AC flows).
        if (state.Status == 0 && moved > 0) state.Status = ReEvaluateRowsAC(tableau);
        if (state.Status == 0) AbortTest(state, host);
        if (state.Status != 0 || ScriptAbortRequested()) break;
        if (!(moved >= 5.0 || added)) break;
      }
      if (passCheck) checkRan = true;
      if (state.Status != 0 || ScriptAbortRequested()) break;
      const double cost = KyOPFTotalAreaCost(ps);
      stall.Record(cost);
      Log(Text("KYS_Log_Totalcost") + Fixed(11, 2, cost));
      if (!passCheck || stall.Stalled()) break;
      // Controls still moving when the passes run out: that is no solution.
      if (pass >= state.MaxACPasses) {
        state.Status = KyOPFStatusPassLimit;
        AddColoredMessageToLog(UTF8ToWide("SCOPF AC outer loop stopped at its limit of " + std::to_string(pass) +
                                    " passes while the controls still moved; the last total cost was " +
                                    FormatRealWithDecimalsDot(0, 2, cost)),
                               255, false);
        break;
      }
      state.Status = KyOPFRefreshACPass(tableau, stall.Count, damping);
    }
    if (state.Status == 0 && !TOPFOptions::getOPFIncludeUnenforceCost() && tableau.HasSmallACEBindingRow())
      state.Status = KyOPFCorrectSmallACEViolations(tableau, state.InnerSteps);
    if (state.Status == 0) {
      tableau.RefreshSensitivities(false, 1.0);
      tableau.CalculateReducedCosts(false);
      KyOPFCalculateMarginalCosts(ps, false, false);
    }
  }
  if (state.Status != 0) {
    run.State = 7;
    return true;
  }
  // The final power flow of the pass.
  bool changed = false;
  SolvePowerFlow(TTesSolutionOptions::getSolutionMethod(), ps, changed, false, KyCallerGeneral, false, false, -1);
  if (const int solution = ps.GetSolutionStatus(); solution != KySolutionSolved) {
    state.Status = KySCOPFFinalPowerFlowStatus(dc, solution);
    run.State = 7;
  }
  return true;
}

int KySCOPFFinalPowerFlowStatus(bool dc, int solutionStatus) {
  if (dc && solutionStatus == KySolutionDCPhaseShifters) return KySCOPFStatusFinalDCPowerFlowFailed;
  if (dc && solutionStatus == KySolutionDCAngles) return KySCOPFStatusFinalDCAnglesFailed;
  return KySCOPFStatusFinalPowerFlowFailed;
}

void FinishSCOPF(TPowerSystem& ps, bool setAsReference) {
  TKyOPFCaseState& state = KyOPFCaseState(ps);
  TKySCOPFRunRecord& run = state.SCOPF;
  TOPFSolutionSummary& summary = ps.OPFSummary();
  state.MustInclude.BuildFromViolations(run.Candidates, true);
  Log(u"");
  const std::u16string name = UTF8ToWide(ps.GetModelName());
  if (state.Status != 0) {
    summary.Status = "Error = " + KyOPFErrorText(state.Status);
    Log(name + Text("KYS_Log_SCOPFFinishedwith") + UTF8ToWide(summary.Status));
  } else {
    summary.Status = "Successful Solution";
    Log(name + Text("KYS_Log_SCOPFFinished"));
  }
  // The costs are those of the units' own curves.
  if (state.Controls) KyOPFRestoreGenBids(ps, *state.Controls);
  summary.CostFunction[1] = KyOPFTotalAreaCost(ps);
  int included = 0;
  for (const auto& v : run.Candidates)
    if (!v->Skip) ++included;
  Log(Text("KYS_Log_Totalcost") + Fixed(11, 2, summary.CostFunction[1]));
  Log(Text("KYS_Log_NumberofContingencyViolationsIncluded") + Fixed(4, 0, included));
  if (state.Tableau) {
    KyOPFReportSolution(ps, *state.Tableau);
    ps.SetLPTableauRowCount(state.Tableau->RowCount());
  }
  if (summary.CostFunction[2] > 0) Log(Text("KYS_Log_Slackcost") + Fixed(11, 2, summary.CostFunction[2]));
  summary.CostFunction[3] = summary.CostFunction[1] + summary.CostFunction[2];
  if (summary.Sums[1] > 0) Log(Text("KYS_Log_TotalLineMVAViolations") + Fixed(8, 2, summary.Sums[1]));
  if (summary.Sums[3] > 0) Log(Text("KYS_Log_TotalInterfaceMWViolations") + Fixed(8, 2, summary.Sums[3]));
  summary.Iterations = state.Tableau ? state.Tableau->IterationCount() : 0;
  state.Initialised = false;
  state.LastOPFValid = state.Status == 0;
  if (setAsReference) ps.SetCTGReferenceState(false);
  run.State = state.Status != 0 ? 7 : 6;
  KyNotifyOPFRunEnded(ps);
}

bool RunFullSCOPF(TPowerSystem& ps, IKySCOPFHost* host, int baseCaseMethod, bool useParallel,
                  bool setAsReference, bool addViolatedBase, bool logContingencies) {
  // One topology for the whole run: the base case, every contingency step and every pass see
  // the same buses and branches (the contingencies' breakers explicit). It is given back after
  // everything else, on every path.
  constexpr int kSCOPFConsolidationLevel = 6;
  const TCTGRunTopology topology(ps, kSCOPFConsolidationLevel);
  TKyOPFCaseState& state = KyOPFCaseState(ps);
  TKySCOPFRunRecord& run = state.SCOPF;
  bool result = true;
  run.OuterLoop = 1;
  // The sensitivities the rows share live for this run.
  KyOPFFreeSensitivityCaches(run.Sensitivities, true, true);
  run.Sensitivities.Active = true;
  run.Sensitivities.Hits = run.Sensitivities.Misses = 0;
  InitializeSCOPF(ps, host, baseCaseMethod, false);
  StartStopwatch(run);
  // Reserves are not part of the security-constrained OPF: the option goes off for the run and
  // is given back at its end, so a run never changes the user's OPF settings for good.
  const bool reservesWereIncluded = TOPFOptions::getOPFIncludeReserveRequirements();
  if (reservesWereIncluded) {
    TOPFOptions::setOPFIncludeReserveRequirements(false);
    if (GetSolutionLogLevel() != 0) Log(Text("KYS_Log_SCOPFCurrentlyDoesNotSupportReserves"));
    Log(Text("KYS_Log_SCOPFOptionChangedToNotIncludeOPFReserves"));
  }
  const auto fail = [&](int status) {
    if (status != 0) state.Status = status;
    run.State = 7;
    Notify(host, TKySCOPFEvent::EndedWithError);
    result = false;
  };
  if (state.Status != 0) {
    fail(0);
  } else {
    Notify(host, TKySCOPFEvent::FirstContingencyStep);
    if (!CheckPostContingencyAuxFiles(ps)) {
      fail(KySCOPFStatusContingenciesRefused);
    } else {
      RunSCOPFContingencyStep(ps, host, useParallel, false, logContingencies);
      // A base case the contingency run could not solve is no abort by the user.
      if (const int failed = ContingencyStepFailure(ps, run)) {
        fail(failed);
      } else {
        Notify(host, TKySCOPFEvent::ContingencyStepEnded);
        InitializeSCOPFTableau(ps, host, addViolatedBase);
        const int maxOuter = TOPFOptions::getSCOPFMaxOuterLoopItr();
        bool done = false;
        while (!done) {
          if (maxOuter < run.OuterLoop || state.Status != 0) break;
          run.AddedThisPass = 0;
          Notify(host, TKySCOPFEvent::PassStarting);
          bool checkRan = false;
          SolveSCOPFPass(ps, host, checkRan);
          Notify(host, TKySCOPFEvent::PassEnded);
          if (run.OuterLoop < maxOuter && state.Status == 0 && checkRan) {
            ++run.OuterLoop;
            Notify(host, TKySCOPFEvent::ContingencyStepStarting);
            done = !RunSCOPFContingencyStep(ps, host, useParallel, false, logContingencies);
            Notify(host, TKySCOPFEvent::ContingencyStepEnded);
            if (const int ended = ContingencyStepFailure(ps, run)) {
              state.Status = ended;
              done = true;
            } else if (!done && state.Tableau) {
              // Rows with stored sensitivities take their candidates' new values.
              FollowControls(run, *state.Tableau, {});
              bool basisChanged = false;
              if (state.Tableau->ComputeBasicValues(true, basisChanged) != 0) {
                state.Tableau->InitialBasis();
                state.Tableau->RebuildColumns();
              }
            }
          } else if (!state.FastStartPending) {
            done = true;
          } else {
            done = !KyOPFRoundFastStart(ps);
            if (!done && state.Tableau) {
              state.Tableau->InitialBasis();
              state.Tableau->RebuildColumns();
            }
          }
          Notify(host, TKySCOPFEvent::OuterLoopEnded);
          if (state.Tableau) run.TotalLPIterations += state.Tableau->IterationCount();
        }
        FinishSCOPF(ps, setAsReference);
      }
    }
  }
  result = result && state.Status == 0;
  KyOPFFreeSensitivityCaches(run.Sensitivities, true, true);
  run.Sensitivities.Active = false;
  StopStopwatch(run);
  run.EndTime = NowAsDateTime();
  state.FastStartPending = false;
  if (reservesWereIncluded) TOPFOptions::setOPFIncludeReserveRequirements(true);
  return result;
}

namespace {
std::atomic<bool> useParallelContingencies{false};
}  // namespace

bool GetUseParallelContingencies() { return useParallelContingencies.load(); }
void SetUseParallelContingencies(bool on) { useParallelContingencies.store(on); }

bool KySCOPFViolationSensitivities(TPowerSystem& ps, int index, std::vector<double>& controls,
                                   std::vector<double>& busP, std::vector<double>& busQ) {
  controls.clear();
  busP.clear();
  busQ.clear();
  TKyOPFCaseState& state = KyOPFCaseState(ps);
  auto& list = state.SCOPF.Candidates;
  if (list.empty() || !state.Tableau || !state.Controls) return false;
  index = std::clamp(index, 0, static_cast<int>(list.size()) - 1);
  const TKyOPFCTGViolation& v = *list[static_cast<std::size_t>(index)];
  TLPVariableKeyList* keys = state.Tableau->VariableKeyList();
  if (!keys) {
    state.Tableau->RebuildKeyList();
    keys = state.Tableau->VariableKeyList();
  }
  TBusDataKeyList& buses = ps.BusDataKeys();
  if (buses.Count() == 0) buses.FillFromCaseBuses(true);
  const int keyCount = keys ? keys->Count() : 0;
  if (!TPowerSystem::UseDCApprox()) {
    // AC: what the contingency run stored with the candidate (one value per key of the
    // controls it was stored on, listed here by the tableau's keys).
    controls = v.ControlSense;
    if (keys && KyOPFHasStoredSensitivities(v, state.SCOPF.ControlKeys.get()))
      controls = TKyLPVariableKeyList::Rekey(*state.SCOPF.ControlKeys, *keys, v.ControlSense);
    busP = v.BusSenseP;
    busQ = v.BusSenseQ;
    controls.resize(static_cast<std::size_t>(keyCount), 0.0);
    busP.resize(static_cast<std::size_t>(buses.Count()), 0.0);
    busQ.resize(static_cast<std::size_t>(buses.Count()), 0.0);
    return true;
  }
  double flow = 0;
  bool reversed = false;
  TKyLPOPFControlArray& array = *state.Controls;
  if (!KyOPFContingentRowDC(array, ps, v, flow, reversed)) return false;
  controls.assign(static_cast<std::size_t>(keyCount), 0.0);
  for (int k = 1; k <= keyCount; ++k) {
    const TLPVariable* matched = keys->Get(k)->Matched();
    if (matched && array.Get(matched->Index()) == matched)
      controls[static_cast<std::size_t>(k - 1)] = matched->RowCoefficient();
  }
  std::vector<double> byBus;
  if (!KyOPFContingentBusSensitivitiesDC(ps, v, byBus)) return false;
  busP.assign(static_cast<std::size_t>(buses.Count()), 0.0);
  for (int k = 0; k < buses.Count(); ++k) {
    const TBus* bus = buses.GetKey(k)->GetBus();
    const int at = bus ? bus->GetTableIndex() : -1;
    if (at >= 0 && at < static_cast<int>(byBus.size())) busP[static_cast<std::size_t>(k)] = byBus[static_cast<std::size_t>(at)];
  }
  return true;
}

void SCOPFDoInitialization(TPowerSystem& ps, IKySCOPFHost* host, int baseCaseMethod) {
  InitializeSCOPF(ps, host, baseCaseMethod, true);
  if (ps.HasCTGSet() && ps.CTGSet().GetRunState() == KyCTGRunFinished) ps.CTGSet().SetRunState(KyCTGRunIdle);
}

bool SCOPFRunContingencyStep(TPowerSystem& ps, IKySCOPFHost* host, bool useParallel) {
  KyOPFCaseState(ps).SCOPF.OuterLoop = 0;
  return RunSCOPFContingencyStep(ps, host, useParallel, false);
}

bool SCOPFSolveWithExistingViolations(TPowerSystem& ps, IKySCOPFHost* host, bool setAsReference,
                                      std::string& errorText) {
  TKyOPFCaseState& state = KyOPFCaseState(ps);
  if (!state.Tableau) {
    errorText = WideToUTF8(GetMsgText("SCOPFFrm", "KYS_Msg_MustRunSCOPFInitialization"));
    return false;
  }
  InitializeSCOPFTableau(ps, host, true);
  bool checkRan = false;
  state.SCOPF.AddedThisPass = 0;
  SolveSCOPFPass(ps, host, checkRan);
  FinishSCOPF(ps, setAsReference);
  if (state.Status != 0) errorText = KyOPFErrorText(state.Status);
  return state.Status == 0;
}

bool SCOPFPauseOrContinue(TPowerSystem& ps, IKySCOPFHost* host, bool useParallel) {
  if (!ps.HasCTGSet()) return false;
  TCTGSet& set = ps.CTGSet();
  if (set.GetRunState() == KyCTGRunRunning) {
    set.SetRunState(KyCTGRunPauseRequested);
    return true;
  }
  if (set.GetRunState() != KyCTGRunPauseRequested) return false;
  KyOPFCaseState(ps).SCOPF.OuterLoop = 0;
  Notify(host, TKySCOPFEvent::ContingencyStepStarting);
  RunSCOPFContingencyStep(ps, host, useParallel, true);
  Notify(host, TKySCOPFEvent::ContingencyStepEnded);
  return false;
}

void SCOPFAbortContingencies(TPowerSystem& ps, bool useParallel) {
  if (!ps.HasCTGSet()) return;
  TCTGSet& set = ps.CTGSet();
  if (set.GetRunState() != KyCTGRunRunning) return;
  if (useParallel) set.StopParallelRun();
  set.SetRunState(KyCTGRunAborted);
}

}  // namespace ky
