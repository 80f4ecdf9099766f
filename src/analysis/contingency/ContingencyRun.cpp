// The contingency run on the calling thread (see ContingencyRun.h).
#include "analysis/contingency/ContingencyRun.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "analysis/contingency/CTGApplyAndSolve.h"
#include "analysis/sensitivity/LinearContingency.h"
#include "analysis/sensitivity/LinearViolationChain.h"
#include "case/CTGSet.h"
#include "case/PowerSystem.h"
#include "case/SystemState.h"
#include "case/contingency/CTGApply.h"
#include "case/contingency/ContingencyRankIndices.h"
#include "foundation/CaptionLookup.h"
#include "foundation/DateTime.h"
#include "foundation/StringClass.h"
#include "network/branches/TRLine.h"
#include "objects/KyObjectText.h"
#include "options/CTGOptions.h"
#include "options/SolutionOptions.h"
#include "powerflow/AngleSmoothing.h"
#include "powerflow/PowerFlowServices.h"
#include "ui/CountedLog.h"
#include "ui/LogSink.h"
#include "ui/MessageSink.h"
#include "ui/ProgressLog.h"

namespace ky {

namespace {

constexpr std::string_view kContingencyRunSection = "CTGAna";
constexpr std::int32_t kLogRed = 255;
// The contingency tool's kind for script aborts.
constexpr int kContingencyTool = 3;

WideString ContingencyRunText(std::string_view key) { return GetLogText(kContingencyRunSection, key); }

// The run's lines go to the log only when the caller asked for them.
class TRunLog {
 public:
  explicit TRunLog(bool on) : on_(on) {}
  void Line(const WideString& text) const {
    if (on_) AddMessageToLog(text, false);
  }
  // "Contingency analysis <what> at <date and time>".
  void TimeLine(std::string_view whatKey) const {
    Line(ContingencyRunText("KYS_Log_ContingencyAnalysisat:1") + ContingencyRunText(whatKey) + ContingencyRunText("KYS_Log_ContingencyAnalysisat:2") +
         UTF8ToWide(NowAsText(true, true, false)));
  }
  // Key:1 + name + key:2.
  void Named(std::string_view key, const std::string& name) const {
    const std::string k(key);
    Line(ContingencyRunText(k + ":1") + UTF8ToWide(name) + ContingencyRunText(k + ":2"));
  }

 private:
  bool on_;
};

bool FileExists(const std::string& name) {
  std::error_code ignored;
  return std::filesystem::exists(std::filesystem::path(name), ignored);
}

void Notify(IKyCTGProgressSink* progress, std::uint32_t message) {
  if (progress) progress->Notify(message);
}

// The consolidation of a run's topology at the level: taken when the solution options ask for
// it and no equal or higher level is held; real-time contingency mode is switched off for a
// linear run first, so that the contingencies' breakers stay apart. The level taken, or 0.
int TakeRunConsolidation(TPowerSystem& ps, int level) {
  if (!TTesSolutionOptions::getSEOUseConsolidation() || ps.BeginTopologyConsolidation(level, false, false) == 0)
    return 0;
  SuspendRealTimeMode();
  return ps.BeginTopologyConsolidation(level, !TCTGOptions::getRTCTGAnaMode(), true);
}

void GiveBackRunConsolidation(TPowerSystem& ps, int level) {
  if (level != 0 && ps.EndTopologyConsolidation(level, true) != 0) ResumeRealTimeMode();
}

// The cases whose runs' topology a caller holds (TCTGRunTopology), once per holder.
std::mutex gHeldLock;
std::vector<const TPowerSystem*> gHeld;

// The topology a run (or a single solve) holds unless its caller holds one: the temporary
// actions of OPENCBS actions expanded while the topology is not consolidated (the reference
// statuses put back first), and the consolidation at the run's level taken when the solution
// options ask for it. Everything comes back when the scope ends, on every path.
class TRunTopology {
 public:
  // One: the contingency of a single solve (null: every contingency of the set).
  TRunTopology(TPowerSystem& ps, TCtgRec* one) : ps_(ps), one_(one) {
    if (TCTGRunTopology::HeldFor(ps)) return;
    if (ps.GetConsolidationState() == 0 && (one ? one->HasOpenCBSAction() : CTGsHaveOpenCBS(ps))) {
      if (TSystemState* reference = ps.GetCTGReferenceState()) reference->RestoreStatuses();
      if (one)
        expandedOne_ = ExpandOpenBreakerActions(*one);
      else
        expansion_ = std::make_unique<TOpenBreakerExpansion>(ps, true);
    }
    level_ = TakeRunConsolidation(ps, kRunLevel);
  }
  ~TRunTopology() {
    GiveBackRunConsolidation(ps_, level_);
    if (expandedOne_) RemoveTemporaryActions(*one_);
    expansion_.reset();
  }
  // Whether the scope's end changes the case (temporary actions removed, a consolidation
  // given back).
  bool EndChangesCase() const { return expandedOne_ || expansion_ || level_ != 0; }
  TRunTopology(const TRunTopology&) = delete;
  TRunTopology& operator=(const TRunTopology&) = delete;

 private:
  static constexpr int kRunLevel = 4;
  TPowerSystem& ps_;
  TCtgRec* one_;
  bool expandedOne_ = false;
  std::unique_ptr<TOpenBreakerExpansion> expansion_;
  int level_ = 0;
};

// The linear screening of one run. Under the DC approximation a branch that the case's
// security-constrained OPF lists for the contingency is reported near its limit too (the
// list as the linear violation chain reads it).
class TLinearRun final : public ICTGLinearRun {
 public:
  TLinearRun(TPowerSystem& ps, bool dc) : Screening(ps), DC(dc), listed_(ps) {
    Screening.ListedNearLimit = [this](const TCtgRec& record, const TKyObject& element) {
      const auto* branch = dynamic_cast<const TTRLine*>(&element);
      return branch && listed_.ListedNearLimit(record, *branch);
    };
  }
  TLinearContingencyScreening Screening;
  const bool DC;
  // Set at the start of the run: the screening fills and factors its matrix once.
  bool Refactor = true;

 private:
  TLinearViolationChain listed_;
};

int TotalViolationCount(const TCtgRec& r) {
  return r.NBranchViol + r.NInterfaceViol + r.NVoltViol + r.NDisconnectedViol;
}

}  // namespace

TCTGRunTopology::TCTGRunTopology(TPowerSystem& ps, int level) : ps_(ps) {
  if (ps.GetConsolidationState() == 0 && CTGsHaveOpenCBS(ps)) expansion_ = std::make_unique<TOpenBreakerExpansion>(ps, true);
  level_ = TakeRunConsolidation(ps, level);
  const std::lock_guard<std::mutex> lock(gHeldLock);
  gHeld.push_back(&ps);
}

TCTGRunTopology::~TCTGRunTopology() {
  {
    const std::lock_guard<std::mutex> lock(gHeldLock);
    if (const auto at = std::find(gHeld.begin(), gHeld.end(), &ps_); at != gHeld.end()) gHeld.erase(at);
  }
  GiveBackRunConsolidation(ps_, level_);
  expansion_.reset();
}

bool TCTGRunTopology::HeldFor(const TPowerSystem& ps) {
  const std::lock_guard<std::mutex> lock(gHeldLock);
  return std::find(gHeld.begin(), gHeld.end(), &ps) != gHeld.end();
}

std::unique_ptr<ICTGLinearRun> BeginLinearContingencyRun(TPowerSystem& ps, bool singleMode) {
  const bool dc = TPowerSystem::UseDCApprox();
  const int method = TCTGOptions::getCTG_CalculationMethod();
  if (!dc && method != 1 && method != 2) return nullptr;
  if (dc)
    PrepareDCFastMonitoring(ps, ps.CTGSet(), KyCTGKindContingency, singleMode);
  else
    BuildLODFMonitoredLines(ps, ps.CTGSet());
  return std::make_unique<TLinearRun>(ps, dc);
}

bool SolveContingencyOfRun(TPowerSystem& solveCase, TCtgRec& record, ICTGLinearRun* linear, bool singleMode,
                           bool setAsReference) {
  // What the record added to the set's total goes with its results.
  if (TCTGSet* set = record.Set()) set->AddViolations(-TotalViolationCount(record));
  TCtgRec* compared = record.CompareRecord;
  record.ClearResults();
  record.CompareRecord = compared;
  if (auto* run = dynamic_cast<TLinearRun*>(linear)) {
    // Estimated from the reference state without changing the case (a single DC solve
    // leaves the post-contingency angles).
    record.NIterations = 0;
    const bool screened = run->DC ? run->Screening.ScreenContingencyDC(record, run->Refactor, singleMode)
                                  : run->Screening.ScreenContingencyFast(record, run->Refactor);
    record.SetProcessed(true);
    record.SetSolved(screened);
    record.NoteIsolatedDevices(solveCase, true);
    if (screened) {
      record.MatchComparisonViolations();
      // Solved on its own under the DC approximation: the case shows the contingency (its
      // actions applied over the post-contingency angles), and what occurred is kept.
      if (singleMode && run->DC) {
        record.SetApplied(0);
        ApplyContingencyActions(record, solveCase, &solveCase, -1, false, TCTGOptions::getActionStatus());
        TWhatOccurredDuringCTGRecList occurred(&record);
        BuildWhatOccurred(record, solveCase, occurred);
      }
      if (singleMode && setAsReference) solveCase.SetCTGReferenceState(false);
    }
    return screened;
  }
  if (TSystemState* reference = solveCase.GetCTGReferenceState()) reference->RestoreForContingency();
  solveCase.RestoreContingencyTopology();
  // The solution's last walk keeps every branch's larger-end flow for the violation scan.
  const TLargerEndFlowsRequest keepFlows(solveCase);
  int iterations = 0;
  const bool solved = record.ApplyAndSolve(KyCTGKindContingency, &solveCase, false, true, iterations);
  record.NIterations = iterations;
  record.SetProcessed(true);
  record.SetSolved(solved);
  record.NoteIsolatedDevices(solveCase, false);
  if (!solved) return false;
  {
    // The violations and the rank indices read the same flows of the solved state.
    // (The violation list's walk of the branches adds the rank indices' terms.)
    const TBranchFlowReuseScope flows(solveCase);
    const TContingencyRankScope ranks(solveCase);
    TLimitViolChain chain;
    const TCTGViolationCollector collect = GetCTGViolationCollector();
    if (collect && collect(solveCase, chain))
      record.TakeViolations(solveCase, chain);
    else
      TCTGSet::CollectViolations(record, solveCase);
    if (ranks.Summed()) {
      record.RankValue0 = ranks.Sums().Index0;
      record.RankValue1 = ranks.Sums().Index1;
    } else {
      ComputeContingencyRankIndices(solveCase, record.RankValue0, record.RankValue1);
    }
  }
  record.MatchComparisonViolations();
  if (setAsReference) solveCase.SetCTGReferenceState(false);
  return true;
}

void NumberContingencies(TPowerSystem& ps) {
  int number = 0;
  for (const auto& r : ps.CTGSet().Records()) r->SetNumber(++number);
}

std::vector<WideString> MissingPostContingencyAuxFiles(TPowerSystem& ps, TCtgRec* only) {
  std::vector<WideString> missing;
  const std::string general = TrimCopy(TCTGOptions::getCtgFileName(1));
  if (!general.empty() && !FileExists(general)) {
    missing.push_back(ContingencyRunText("KYS_Log_PostContingencyAuxFileDoesNotExist:1") + u"\r\n    " + UTF8ToWide(general) +
                      u"\r\n" + ContingencyRunText("KYS_Log_PostContingencyAuxFileDoesNotExist:2"));
    return missing;
  }
  const std::vector<TCtgRec*> toRun = only ? std::vector<TCtgRec*>{only} : ps.CTGSet().GetContingencyList();
  for (TCtgRec* record : toRun) {
    const std::string own = TrimCopy(record->CtgFileName);
    if (own.empty() || FileExists(own)) continue;
    missing.push_back(ContingencyRunText("KYS_Log_PostContingencyAuxFileForCTGDoesNotExist:1") + UTF8ToWide(own) +
                      ContingencyRunText("KYS_Log_PostContingencyAuxFileForCTGDoesNotExist:2") + UTF8ToWide(record->GetName()) +
                      ContingencyRunText("KYS_Log_PostContingencyAuxFileForCTGDoesNotExist:3"));
  }
  return missing;
}

bool CheckPostContingencyAuxFiles(TPowerSystem& ps, TCtgRec* only) {
  const std::vector<WideString> missing = MissingPostContingencyAuxFiles(ps, only);
  for (const WideString& line : missing) AddColoredMessageToLog(line, kLogRed, false);
  return missing.empty();
}

WideString CTGRunFailureText(TPowerSystem& ps, TCTGRunOutcome outcome) {
  switch (outcome) {
    case TCTGRunOutcome::BaseCaseFailed:
      return UTF8ToWide(ps.GetModelName()) + ContingencyRunText("KYS_Log_ThebasecasedidnotConvergeContingencyanalysistermin");
    case TCTGRunOutcome::NotStarted: {
      WideString text;
      for (const WideString& line : MissingPostContingencyAuxFiles(ps)) text += (text.empty() ? u"" : u"\n") + line;
      return text;
    }
    case TCTGRunOutcome::Ran: break;
  }
  return {};
}

bool SolveSingleContingency(TPowerSystem& ps, TCtgRec& record, bool setAsReference, bool log,
                            bool leaveLossFractionsOwed, TSingleSolveStart* start) {
  TSingleSolveStart ignored = TSingleSolveStart::Started;
  TSingleSolveStart& started = start ? *start : ignored;
  // The files this contingency loads: the options' and its own.
  started = TSingleSolveStart::FileMissing;
  if (!CheckPostContingencyAuxFiles(ps, &record)) return false;
  started = TSingleSolveStart::Started;
  TCTGSet& set = ps.CTGSet();
  const TRunLog runLog(log);
  const TRunTopology topology(ps, &record);
  if (!ps.GetCTGReferenceState()) ps.SetCTGReferenceState(true);
  // The reference options first: they say whether the contingency is screened linearly.
  ps.GetCTGReferenceState()->RestoreOptions();
  const int method = TTesSolutionOptions::getSolutionMethod();
  const int calculation = TCTGOptions::getCTG_CalculationMethod();
  const bool linear = TPowerSystem::UseDCApprox() || calculation == 1 || calculation == 2;
  // A full solution from stored reference values puts the state back in the solve of the
  // contingency itself, as each contingency of a run does: what the contingency before it
  // changed, with no Jacobian filled and factored at the base (the solve's restore discards
  // its factors) and no loss fractions worked out (that restore writes them). Solving the
  // base case again, and a linear screening, which reads the reference state in the case,
  // take the whole restore here.
  if (linear || !set.GetReferenceValuesStored()) {
    ps.GetCTGReferenceState()->Restore(true, true, true);
    ps.RestoreContingencyTopology();
  }
  if (!set.GetReferenceValuesStored()) {
    if (ps.ValidateIslandSlacks()) ps.DetermineIslands(true, true);
    const TKyContingencyEngine* engine = GetContingencyEngine();
    if (!engine || !engine->SolvePowerFlow || !engine->SolvePowerFlow(ps, method)) {
      runLog.Line(u"Unable to recover base case solution.  Task aborted.");
      set.SetRunState(KyCTGRunAborted);
      SendMainWindowMessage(KyMsgRefreshAllDisplays, 0, 0);
      started = TSingleSolveStart::BaseCaseFailed;
      return false;
    }
    ps.SetCTGReferenceState(true);
    set.PrepareReferenceValues();
  }
  runLog.Line(u"Running contingency " + UTF8ToWide(record.GetName()));
  const TKyContingencyEngine* engine = GetContingencyEngine();
  if (engine && engine->SolveContingency) {
    const std::unique_ptr<ICTGLinearRun> linearRun = engine->BeginLinearRun ? engine->BeginLinearRun(ps, true) : nullptr;
    engine->SolveContingency(ps, record, linearRun.get(), true, false);
    if (linearRun && record.GetSolved() && TPowerSystem::UseDCApprox()) {
      for (const std::string& line : record.WhatOccurred) runLog.Line(u"  " + UTF8ToWide(line));
      runLog.Named("KYS_Log_Contingencysuccessfullysolvedusingthedcmethod", record.GetName());
    }
  } else {
    TCTGSet::SolveContingency(record, ps, method, true);
  }
  if (record.GetSolved()) {
    // The groups' loss fractions of the state left: owed to the caller's next step when it
    // asks (the next single solve's restore writes every one, nothing here changes the case
    // afterwards), else worked out now.
    const bool owe = leaveLossFractionsOwed && !setAsReference && !linear && !topology.EndChangesCase() &&
                     ps.GetCTGReferenceState()->RestoresEveryLossFraction();
    if (owe)
      ps.OweLossFractions();
    else
      ps.UpdateLossFractions();
    if (setAsReference) ps.SetCTGReferenceState(false);
  } else {
    // The restore wrote every loss fraction an earlier single solve left owed.
    ps.DropOwedLossFractions();
    if (setAsReference)
      KyShowMessage(GetMsgText(kContingencyRunSection, "KYS_Msg_Thecontingencycannotbesetasthereferencecasebecause:1") + u"\r\n" +
                        GetMsgText(kContingencyRunSection, "KYS_Msg_Thecontingencycannotbesetasthereferencecasebecause:2"),
                    true);
  }
  runLog.Line(u"Contingency " + UTF8ToWide(record.GetName()) +
              (record.GetSolved() ? u" converged." : u" did not converge."));
  SendMainWindowMessage(KyMsgRefreshAllDisplays, 0, 0);
  return record.GetSolved();
}

void ApplyContingencyWithoutSolving(TPowerSystem& ps, TCtgRec& record) {
  if (!ps.GetCTGReferenceState()) ps.SetCTGReferenceState(true);
  ps.GetCTGReferenceState()->Restore(true, false, true);
  record.SetApplied(0);
  ApplyContingencyActions(record, ps, &ps, -1, false, ctg_status::Check);
  if (ps.ValidateIslandSlacks()) ps.DetermineIslands(true, true);
  EstimateNewlyEnergizedBusVoltages(ps);
  SendMainWindowMessage(KyMsgRefreshAllDisplays, 0, 0);
}

bool RestoreCTGReferenceState(TPowerSystem& ps, std::string* errorText) {
  std::string error;
  const bool solved = ps.RestoreCTGReference(error);
  if (errorText) *errorText = error;
  return solved;
}

TCTGRunOutcome RunContingencyAnalysis(TPowerSystem& ps, IKyCTGProgressSink* progress, bool log) {
  TCTGSet& set = ps.CTGSet();
  const TRunLog runLog(log);
  if (!CheckPostContingencyAuxFiles(ps)) {
    set.SetRunState(KyCTGRunAborted);
    return TCTGRunOutcome::NotStarted;
  }
  const bool resume = set.GetContinueRun();
  // Resuming needs a contingency to resume after; without one nothing happens, and the run
  // is not left marked as running.
  if (resume && !set.GetCurrentContingency()) {
    const bool anyProcessed = std::any_of(set.Records().begin(), set.Records().end(),
                                          [](const auto& r) { return r->GetProcessed(); });
    set.SetRunState(anyProcessed ? KyCTGRunFinished : KyCTGRunIdle);
    return TCTGRunOutcome::Ran;
  }
  bool baseSolved = false;
  {
    const TRunTopology topology(ps, nullptr);
    NumberContingencies(ps);
    runLog.TimeLine(resume ? "KYS_Log_CTGAnalysisResuming" : "KYS_Log_CTGAnalysisStarting");
    int toRun = 0;
    for (const auto& r : set.Records())
      if (!r->GetSkip()) ++toRun;
    set.SetToProcessCount(toRun);
    set.StartRunClock();

    if (TSystemState* reference = ps.GetCTGReferenceState()) {
      reference->Restore(true, true, true);
      ps.RestoreContingencyTopology();
      if (ps.ValidateIslandSlacks()) ps.DetermineIslands(true, true);
    }
    const int method = TTesSolutionOptions::getSolutionMethod();
    const TKyContingencyEngine* engine = GetContingencyEngine();
    baseSolved = engine && engine->SolvePowerFlow && engine->SolvePowerFlow(ps, method);
    if (!baseSolved) {
      // No contingency is solved; the temporary actions and the consolidation go with the
      // scope, and whoever waits for the end is told.
      runLog.Line(UTF8ToWide(ps.GetModelName()) +
                  ContingencyRunText("KYS_Log_ThebasecasedidnotConvergeContingencyanalysistermin"));
      set.SetRunState(KyCTGRunAborted);
    } else {
      ps.SetCTGReferenceState(true);
      if (!resume) {
        runLog.Line(UTF8ToWide(ps.GetModelName()) + ContingencyRunText("KYS_Log_Basecaseconverged"));
        set.PrepareReferenceValues();
        set.ClearAllResults();
      } else {
        set.PrepareReferenceValues();
      }
      const std::unique_ptr<ICTGLinearRun> linear =
          engine->BeginLinearRun ? engine->BeginLinearRun(ps, false) : nullptr;
      Notify(progress, KyMsgCTGListRefresh);

      if (set.GetRunState() == KyCTGRunRunning) {
        // Where the run goes on: after the last processed contingency, or at the first.
        std::size_t start = 0;
        if (resume)
          for (std::size_t k = 0; k < set.Records().size(); ++k)
            if (set.Records()[k].get() == set.GetCurrentContingency()) start = k + 1;
        // "n of N, elapsed, left" every few seconds.
        TKyProgressLog progressLog(u"Contingency analysis", toRun);
        int solved = 0;
        for (std::size_t k = start; k < set.Records().size(); ++k) {
          const std::uint8_t state = set.GetRunState();
          if (state == KyCTGRunAborted || state == KyCTGRunPauseRequested ||
              TPowerSystem::IsScriptAbortRequested(kContingencyTool))
            break;
          TCtgRec& record = *set.Records()[k];
          set.CountVisited();
          if (progress) progress->Idle();
          if (record.GetSkip()) continue;
          runLog.Line(ContingencyRunText("KYS_Log_Solvingcontingency") + UTF8ToWide(record.GetName()));
          {
            // The control messages of the contingency's solutions: one counted line per kind.
            const TKyCountedLogScope counted(GetSolutionLogLevel() > 2);
            set.SolveCounted(record, ps, method, 0, linear.get());
          }
          runLog.Named(record.GetSolved() ? "KYS_Log_Contingencysuccessfullysolved"
                                          : (linear ? "KYS_Log_ContingencywasnotsolvedItcannotbelinearlymodeled"
                                                    : "KYS_Log_Contingencydidnotconverge"),
                       record.GetName());
          progressLog.Step(++solved);
          Notify(progress, KyMsgCTGProgress);
        }
      }
      if (TPowerSystem::UseDCApprox())
        if (TSystemState* reference = ps.GetCTGReferenceState()) reference->Restore(false, false, true);
    }

    const std::uint8_t state = set.GetRunState();
    const bool paused = state == KyCTGRunPauseRequested;
    // What the run found, in one line before its closing time line, also when the run's own
    // lines are not logged.
    if (baseSolved) AddMessageToLog(set.RunSummaryLine(), true);
    if (paused) {
      runLog.TimeLine("KYS_Log_CTGAnalysisPaused");
    } else if (state == KyCTGRunAborted) {
      runLog.TimeLine("KYS_Log_CTGAnalysisAborted");
    } else {
      set.SetRunState(KyCTGRunFinished);
      set.StopRunClock();
      runLog.TimeLine("KYS_Log_CTGAnalysisFinished");
    }
    // Every end but a pause puts the solved base case back.
    if (!paused)
      if (TSystemState* reference = ps.GetCTGReferenceState()) {
        reference->Restore(true, true, true);
        ps.RestoreContingencyTopology();
      }
  }
  SendMainWindowMessage(KyMsgRefreshAllDisplays, 0, 0);
  if (set.GetRunState() != KyCTGRunPauseRequested) Notify(progress, KyMsgCTGRunEnded);
  return baseSolved ? TCTGRunOutcome::Ran : TCTGRunOutcome::BaseCaseFailed;
}

}  // namespace ky
