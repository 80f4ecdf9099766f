// The contingency run on the calling thread (see ContingencyRun.h).
#include "analysis/contingency/ContingencyRun.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "case/CTGSet.h"
#include "case/PowerSystem.h"
#include "case/SystemState.h"
#include "foundation/CaptionLookup.h"
#include "foundation/DateTime.h"
#include "foundation/StringClass.h"
#include "objects/KyObjectText.h"
#include "options/CTGOptions.h"
#include "options/SolutionOptions.h"
#include "ui/LogSink.h"
#include "ui/MessageSink.h"

namespace ky {

namespace {

constexpr std::string_view kSection = "CTGAna";
constexpr std::int32_t kLogRed = 255;
// The contingency tool's kind for script aborts.
constexpr int kContingencyTool = 3;

WideString Text(std::string_view key) { return GetLogText(kSection, key); }

// The run's lines go to the log only when the caller asked for them.
class TRunLog {
 public:
  explicit TRunLog(bool on) : on_(on) {}
  void Line(const WideString& text) const {
    if (on_) AddMessageToLog(text, false);
  }
  // "Contingency analysis <what> at <date and time>".
  void TimeLine(std::string_view whatKey) const {
    Line(Text("KYS_Log_ContingencyAnalysisat:1") + Text(whatKey) + Text("KYS_Log_ContingencyAnalysisat:2") +
         UTF8ToWide(NowAsText(true, true, false)));
  }
  // Key:1 + name + key:2.
  void Named(std::string_view key, const std::string& name) const {
    const std::string k(key);
    Line(Text(k + ":1") + UTF8ToWide(name) + Text(k + ":2"));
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

}  // namespace

void NumberContingencies(TPowerSystem& ps) {
  int number = 0;
  for (const auto& r : ps.CTGSet().Records()) r->SetNumber(++number);
}

bool CheckPostContingencyAuxFiles(TPowerSystem& ps) {
  const std::string general = TrimCopy(TCTGOptions::getCtgFileName(1));
  if (!general.empty() && !FileExists(general)) {
    AddColoredMessageToLog(Text("KYS_Log_PostContingencyAuxFileDoesNotExist:1") + u"\r\n    " +
                               UTF8ToWide(general) + u"\r\n" +
                               Text("KYS_Log_PostContingencyAuxFileDoesNotExist:2"),
                           kLogRed, false);
    return false;
  }
  bool allThere = true;
  for (TCtgRec* record : ps.CTGSet().GetContingencyList()) {
    const std::string own = TrimCopy(record->CtgFileName);
    if (own.empty() || FileExists(own)) continue;
    allThere = false;
    AddColoredMessageToLog(Text("KYS_Log_PostContingencyAuxFileForCTGDoesNotExist:1") + UTF8ToWide(own) +
                               Text("KYS_Log_PostContingencyAuxFileForCTGDoesNotExist:2") +
                               UTF8ToWide(record->GetName()) +
                               Text("KYS_Log_PostContingencyAuxFileForCTGDoesNotExist:3"),
                           kLogRed, false);
  }
  return allThere;
}

bool SolveSingleContingency(TPowerSystem& ps, TCtgRec& record, bool setAsReference, bool log) {
  if (!CheckPostContingencyAuxFiles(ps)) return false;
  TCTGSet& set = ps.CTGSet();
  const TRunLog runLog(log);
  if (!ps.GetCTGReferenceState()) ps.SetCTGReferenceState(true);
  ps.GetCTGReferenceState()->Restore(true, true, true);
  ps.RestoreContingencyTopology();
  const int method = TTesSolutionOptions::getSolutionMethod();
  if (!set.GetReferenceValuesStored()) {
    if (ps.ValidateIslandSlacks()) ps.DetermineIslands(true, true);
    const TKyContingencyEngine* engine = GetContingencyEngine();
    if (!engine || !engine->SolvePowerFlow || !engine->SolvePowerFlow(ps, method)) {
      runLog.Line(u"Unable to recover base case solution.  Task aborted.");
      set.SetRunState(KyCTGRunAborted);
      SendMainWindowMessage(KyMsgRefreshAllDisplays, 0, 0);
      return false;
    }
    ps.SetCTGReferenceState(true);
    set.PrepareReferenceValues();
  }
  runLog.Line(u"Running contingency " + UTF8ToWide(record.GetName()));
  TCTGSet::SolveContingency(record, ps, method, true);
  if (record.GetSolved()) {
    ps.UpdateLossFractions();
    if (setAsReference) ps.SetCTGReferenceState(false);
  } else if (setAsReference) {
    KyShowMessage(GetMsgText(kSection, "KYS_Msg_Thecontingencycannotbesetasthereferencecasebecause:1") + u"\r\n" +
                      GetMsgText(kSection, "KYS_Msg_Thecontingencycannotbesetasthereferencecasebecause:2"),
                  true);
  }
  runLog.Line(u"Contingency " + UTF8ToWide(record.GetName()) +
              (record.GetSolved() ? u" converged." : u" did not converge."));
  SendMainWindowMessage(KyMsgRefreshAllDisplays, 0, 0);
  return record.GetSolved();
}

bool RestoreCTGReferenceState(TPowerSystem& ps, std::string* errorText) {
  std::string error;
  const bool solved = ps.RestoreCTGReference(error);
  if (errorText) *errorText = error;
  return solved;
}

void RunContingencyAnalysis(TPowerSystem& ps, IKyCTGProgressSink* progress, bool log) {
  TCTGSet& set = ps.CTGSet();
  const TRunLog runLog(log);
  if (!CheckPostContingencyAuxFiles(ps)) {
    set.SetRunState(KyCTGRunAborted);
    return;
  }
  const bool resume = set.GetContinueRun();
  // Resuming needs a contingency to resume after; without one nothing happens.
  if (resume && !set.GetCurrentContingency()) return;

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
  if (!engine || !engine->SolvePowerFlow || !engine->SolvePowerFlow(ps, method)) {
    // No contingency is solved; whoever waits for the end is told.
    runLog.Line(UTF8ToWide(ps.GetModelName()) +
                Text("KYS_Log_ThebasecasedidnotConvergeContingencyanalysistermin"));
    set.SetRunState(KyCTGRunAborted);
    SendMainWindowMessage(KyMsgRefreshAllDisplays, 0, 0);
    Notify(progress, KyMsgCTGRunEnded);
    return;
  }
  ps.SetCTGReferenceState(true);
  if (!resume) {
    runLog.Line(UTF8ToWide(ps.GetModelName()) + Text("KYS_Log_Basecaseconverged"));
    set.PrepareReferenceValues();
    set.ClearAllResults();
  }
  Notify(progress, KyMsgCTGListRefresh);

  if (set.GetRunState() == KyCTGRunRunning) {
    // Where the run goes on: after the last processed contingency, or at the first.
    std::size_t start = 0;
    if (resume)
      for (std::size_t k = 0; k < set.Records().size(); ++k)
        if (set.Records()[k].get() == set.GetCurrentContingency()) start = k + 1;
    for (std::size_t k = start; k < set.Records().size(); ++k) {
      const std::uint8_t state = set.GetRunState();
      if (state == KyCTGRunAborted || state == KyCTGRunPauseRequested ||
          TPowerSystem::IsScriptAbortRequested(kContingencyTool))
        break;
      TCtgRec& record = *set.Records()[k];
      set.CountVisited();
      if (progress) progress->Idle();
      if (record.GetSkip()) continue;
      runLog.Line(Text("KYS_Log_Solvingcontingency") + UTF8ToWide(record.GetName()));
      set.SolveCounted(record, ps, method, 0);
      runLog.Named(record.GetSolved() ? "KYS_Log_Contingencysuccessfullysolved"
                                      : "KYS_Log_Contingencydidnotconverge",
                   record.GetName());
      Notify(progress, KyMsgCTGProgress);
    }
  }
  if (TPowerSystem::UseDCApprox())
    if (TSystemState* reference = ps.GetCTGReferenceState()) reference->Restore(false, false, true);

  const std::uint8_t state = set.GetRunState();
  const bool paused = state == KyCTGRunPauseRequested;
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
  SendMainWindowMessage(KyMsgRefreshAllDisplays, 0, 0);
  if (!paused) Notify(progress, KyMsgCTGRunEnded);
}

}  // namespace ky
