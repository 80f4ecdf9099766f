// The run control of the contingency analysis window (see CTGRunControl.h).
#include "analysis/contingency/CTGRunControl.h"

#include <map>
#include <thread>

#include "case/CTGSet.h"
#include "case/contingency/CTGRecords.h"
#include "foundation/CaptionLookup.h"
#include "foundation/DateTimeText.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"

namespace ky {

namespace {

constexpr std::string_view kCTGRunControlSection = "CtgAnFrm";

std::u16string U(const std::string& text) { return UTF8ToWide(text); }
std::u16string Num(int value) { return U(IntToStrWidth(value, -4)); }
// Looks up a text of this window in the log catalogue. Status and summary share the section, so
// the key alone is enough.
std::u16string CTGRunControlLog(std::string_view key) { return GetLogText(kCTGRunControlSection, key); }

}  // namespace

// The map is built on the first call and kept for the life of the program; its keys and texts view
// string literals, so they stay valid. An unknown key comes back as its own text, which makes a
// mistyped key visible on the form.
std::u16string CTGFormText(std::string_view key) {
  static const std::map<std::string_view, std::u16string_view> texts = {
      {"KYS_Cap_Load", u"Load..."},
      {"KYS_Cap_AutoInsert", u"Auto Insert..."},
      {"KYS_Cap_Other", u"Other"},
      {"KYS_Cap_Save", u"Save..."},
      {"KYS_Cap_Start", u"Start"},
      {"KYS_Cap_Pause", u"Pause"},
      {"KYS_Cap_Abort", u"Abort"},
      {"KYS_Cap_Continue", u"Continue"},
      {"KYS_Cap_StartRun", u"Start Run"},
      {"KYS_Cap_AbortRun", u"Stop Run"},
      {"KYS_Cap_Initialized", u"Initialized"},
      {"KYS_Cap_RunningCTGAnalysis", u"Run Contingency Analysis"},
      {"KYS_Cap_PausedOnContinency", u"Paused on contingency "},
      {"KYS_Cap_Paused", u"Paused"},
      {"KYS_Cap_FinishedWith", u"Finished with "},
      {"KYS_Cap_ViolationsAnd", u" contingencies with violations and "},
      {"KYS_Cap_UnsolveableContingencies", u" unsolvable contingencies. "},
      {"KYS_Cap_NoViolationsOrUnsolveable", u"no violations or unsolvable contingencies. "},
      {"KYS_Cap_InitialStateRestored", u"Initial state restored."},
      {"KYS_Cap_WillPauseAfterCtgFinished", u"The run pauses when the present contingency is finished."},
      {"KYS_Cap_RunningContingency", u"Running contingency "},
      {"KYS_Cap_Of", u" of "},
      {"KYS_Cap_ContinencyAnalysisFileDialog", u"Load Contingency File"},
  };
  const auto it = texts.find(key);
  return it == texts.end() ? U(std::string(key)) : std::u16string(it->second);
}

// Returns a reference to one value shared by the whole program, so the same call both reads and
// sets it. It starts as false.
bool& CTGRefreshDisplaysAfterEach() {
  static bool value = false;
  return value;
}

bool& CTGAllowParallelProcessing() {
  static bool value = false;
  return value;
}

// The user's permission is not enough; the machine must also report more than one hardware thread.
// The standard lets hardware_concurrency return 0 when the number is unknown, and that counts as
// not parallel.
bool IsCTGParallelRun() { return CTGAllowParallelProcessing() && std::thread::hardware_concurrency() > 1; }

// The number is capped at two: 16 hardware threads still give 2, while 1 or an unknown number
// gives 1. The permission switch is not consulted here.
int CTGParallelWorkers() { return std::thread::hardware_concurrency() > 1 ? 2 : 1; }

// Gathers what the controls need into one value, so ComputeCTGRunControls works without the set.
// Take a new snapshot for each refresh; an old one does not follow the run.
TCTGRunSnapshot ReadCTGRunSnapshot(const TCTGSet& set, bool parallel) {
  TCTGRunSnapshot s;
  s.State = set.GetRunState();
  s.Empty = !set.HasContingencies();
  s.Parallel = parallel;
  // The counters and the contingency in progress as one reading: workers change them
  // together under the set's lock.
  const TCTGSet::TRunCounters counters = set.ReadCounters();
  s.Processed = counters.Visited;
  s.ToProcess = set.GetToProcessCount();
  s.Unsolvable = counters.Unsolvable;
  // While workers run, the records are theirs: the count kept with the counters.
  s.WithViolations = parallel && s.State == KyCTGRunRunning
                         ? counters.WithViolations
                         : set.GetViolationTotals(true, true, true, true).Contingencies;
  // There may be no contingency in progress. The name is copied as text, so later status lines do
  // not need the record.
  if (counters.Current) {
    s.HasCurrent = true;
    s.CurrentName = counters.Current->GetName();
  }
  return s;
}

std::u16string CTGProgressText(int processed, int toProcess, const std::string* currentName) {
  std::u16string text = CTGFormText("KYS_Cap_RunningContingency") + U(IntToStrWidth(processed, 4)) +
                        CTGFormText("KYS_Cap_Of") + Num(toProcess);
  // The name in parentheses is optional: with L1 the text ends in "of 12  (L1)", and with a null
  // pointer it ends after the total.
  if (currentName) text += u"  (" + U(*currentName) + u")";
  return text;
}

// Works out captions and visibility from the snapshot and the page alone and changes nothing in
// the run. The page's defaults come first and the run state then overrides them, so the order of
// the two parts matters. The captions have to agree with what StartOrPauseCTGRun does in the same
// state.
TCTGRunControlsView ComputeCTGRunControls(const TCTGRunSnapshot& run, TCTGFormPage page) {
  TCTGRunControlsView v;
  const bool listPage = IsCTGListPage(page);
  const bool summary = page == TCTGFormPage::Summary;
  // The page's own buttons; the Summary page's follow the run below.
  if (listPage) {
    v.One = {true, true, CTGFormText("KYS_Cap_Load")};
    v.Two = {true, true, CTGFormText("KYS_Cap_AutoInsert")};
    v.OtherAndSaveVisible = true;
  } else if (summary) {
    v.One.Visible = v.Two.Visible = true;
  }
  const auto status = [&](std::uint8_t state) -> std::u16string {
    switch (state) {
      case KyCTGRunIdle: return CTGFormText("KYS_Cap_Initialized");
      case KyCTGRunRunning:
        return CTGProgressText(run.Processed, run.ToProcess, run.HasCurrent ? &run.CurrentName : nullptr);
      case KyCTGRunPauseRequested:
        // The name is used only if the snapshot has one; otherwise the plain Paused text avoids a
        // sentence that breaks off.
        return run.HasCurrent ? CTGFormText("KYS_Cap_PausedOnContinency") + U(run.CurrentName)
                              : CTGFormText("KYS_Cap_Paused");
      case KyCTGRunFinished: {
        std::u16string text = CTGFormText("KYS_Cap_FinishedWith");
        // The short sentence needs both counts at 0. With 3 and 1 the text reads "Finished with 3
        // contingencies with violations and 1 unsolvable contingencies. Initial state restored."
        if (run.WithViolations == 0 && run.Unsolvable == 0)
          text += CTGFormText("KYS_Cap_NoViolationsOrUnsolveable");
        else
          text += Num(run.WithViolations) + CTGFormText("KYS_Cap_ViolationsAnd") + Num(run.Unsolvable) +
                  CTGFormText("KYS_Cap_UnsolveableContingencies");
        return text + CTGFormText("KYS_Cap_InitialStateRestored");
      }
      case KyCTGRunAborted: return CTGRunControlLog("KYS_Log_Aborted");
      default: return {};
    }
  };
  // Without contingencies there is nothing to start, so the run controls are hidden and the state
  // is not examined further. Load and Auto Insert on the list pages keep their settings from
  // above, since they are the way to fill the list.
  if (run.Empty) {
    if (summary) v.One.Visible = v.Two.Visible = false;
    v.ControlRun.Visible = false;
    v.AbortPanelVisible = false;
    v.Status = status(run.State);
    v.GridRunCaption = CTGFormText("KYS_Cap_RunningCTGAnalysis");
    return v;
  }
  v.ControlRun.Visible = listPage;
  v.Status = status(run.State);
  switch (run.State) {
    case KyCTGRunRunning:
      if (summary) {
        // Pause is disabled for a parallel run, because StartOrPauseCTGRun stops the workers in
        // that case and does not enter the paused state. Abort stays available.
        v.One = {true, !run.Parallel, CTGFormText("KYS_Cap_Pause")};
        v.Two = {true, true, CTGFormText("KYS_Cap_Abort")};
      }
      v.ControlRun.Caption = CTGFormText("KYS_Cap_AbortRun");
      // In a serial run the panel offers abort separately on the list pages; a parallel run does
      // without it.
      v.AbortPanelVisible = listPage && !run.Parallel;
      v.GridRunCaption = CTGFormText("KYS_Cap_Pause");
      break;
    case KyCTGRunPauseRequested:
      if (summary) {
        v.One = {true, true, CTGFormText("KYS_Cap_Continue")};
        v.Two = {true, true, CTGFormText("KYS_Cap_Abort")};
      }
      v.ControlRun.Caption = CTGFormText("KYS_Cap_Continue");
      v.AbortPanelVisible = listPage;
      v.GridRunCaption = CTGFormText("KYS_Cap_Continue");
      break;
    // Idle, finished and aborted runs look the same: all can be started, and there is nothing to
    // abort.
    default:
      if (summary) {
        v.One = {true, true, CTGFormText("KYS_Cap_Start")};
        v.Two.Visible = false;
      }
      v.ControlRun.Caption = CTGFormText("KYS_Cap_StartRun");
      v.GridRunCaption = CTGFormText("KYS_Cap_RunningCTGAnalysis");
      break;
  }
  return v;
}

TCTGSummaryView ComputeCTGSummary(const TCTGSet& set, int total, int processed, int withViolations, int unsolvable,
                                  const std::u16string& previousEndTime) {
  TCTGSummaryView v;
  v.Total = Num(total);
  v.Processed = Num(processed);
  v.Unsolvable = Num(unsolvable);
  v.Violations = Num(withViolations);
  const double start = set.GetStartTime();
  const double end = set.GetEndTime();
  v.StartTime = start > 0 ? U(DateTimeCText(start)) : CTGRunControlLog("KYS_Log_NotStarted");
  // An end time at or before the start does not belong to a completed run, so no duration is
  // worked out from it and the run state supplies the text.
  if (end > start && start > 0) {
    v.EndTime = U(DateTimeCText(end));
    // Milliseconds to seconds: 12500 becomes 12.5, and with 50 contingencies in total the average
    // is 0.25. A total of 0 gives a blank and avoids the division.
    const double seconds = set.GetRunMilliseconds() / 1000.0;
    v.RunTime = U(FormatRealWithDecimals(8, 2, seconds)) + CTGRunControlLog("KYS_Log_Seconds");
    v.AverageTime = total > 0 ? U(FormatRealWithDecimals(8, 3, seconds / total)) + CTGRunControlLog("KYS_Log_Seconds") : u" ";
  } else {
    switch (set.GetRunState()) {
      case KyCTGRunRunning: v.EndTime = CTGRunControlLog("KYS_Log_Running"); break;
      case KyCTGRunPauseRequested: v.EndTime = CTGRunControlLog("KYS_Log_Aborted"); break;
      case KyCTGRunIdle: v.EndTime = CTGRunControlLog("KYS_Log_NotStarted"); break;
      // In the remaining states the text shown before is kept, which is why the caller has to pass
      // it in.
      default: v.EndTime = previousEndTime; break;
    }
  }
  return v;
}

std::u16string CTGStartFromScratchQuestion() {
  return GetMsgText(kCTGRunControlSection, "KYS_Msg_StartCtgAnalysisScratch:1") +
         GetMsgText(kCTGRunControlSection, "KYS_Msg_StartCtgAnalysisScratch:2");
}

// Updates the set and tells the caller what to do; it does not run contingencies itself. The
// caller must carry out the returned action, because a serial or parallel start has by then
// already set the state to running.
TCTGStartAction StartOrPauseCTGRun(TCTGSet& set, bool parallel, const std::function<bool()>& askFromScratch) {
  const std::uint8_t state = set.GetRunState();
  switch (state) {
    case KyCTGRunRunning:
      // Workers are told to stop and the run state is left as it is here. Only a serial run can be
      // asked to pause.
      if (parallel) {
        set.StopParallelRun();
        return TCTGStartAction::StopWorkers;
      }
      set.SetRunState(KyCTGRunPauseRequested);
      return TCTGStartAction::PauseSerial;
    case KyCTGRunPauseRequested:
      // A paused run is always continued serially.
      set.SetContinueRun(true);
      set.SetRunState(KyCTGRunRunning);
      return TCTGStartAction::RunSerial;
    case KyCTGRunIdle:
    case KyCTGRunFinished:
    case KyCTGRunAborted: {
      bool resume = false;
      // The question is put only when a serial run has a current contingency to go on from. Yes
      // means from scratch, hence the negation; without a callback the run starts from scratch.
      if (set.GetCurrentContingency() && !parallel) resume = askFromScratch ? !askFromScratch() : false;
      // Written in both cases, so that a continue flag left from an earlier run cannot carry over
      // into a fresh start.
      set.SetContinueRun(resume);
      set.SetRunState(KyCTGRunRunning);
      return parallel ? TCTGStartAction::RunParallel : TCTGStartAction::RunSerial;
    }
    default: return TCTGStartAction::None;
  }
}

void AbortCTGRun(TCTGSet& set, bool parallel) {
  // The state is set before the workers are told to stop, so it already reads aborted when they
  // receive the request.
  set.SetRunState(KyCTGRunAborted);
  if (parallel) set.StopParallelRun();
}

std::u16string CTGAnalysisFormCaption(std::string_view modelName) {
  // Compares the first four characters, with case. A shorter name is no problem, as substr from
  // position 0 returns what there is.
  return modelName.substr(0, 4) == "Cons" ? u"[Consolidated] Contingency Analysis" : u"Contingency Analysis";
}

// Only modes 2 and 3 raise the question, and only when a reference exists to ask about.
bool CTGReferenceDialogNeeded(int mode, bool hasReference) { return (mode == 2 || mode == 3) && hasReference; }

int CTGReferenceDialogItem(int mode) { return mode == 2 ? 0 : 1; }

// Reverses CTGReferenceDialogItem: mode 3 preselects item 1, and item 1 gives 2 + 1 = 3 again.
// With always set, 2 is taken off, so items 0 and 1 give modes 0 and 1, for which
// CTGReferenceDialogNeeded no longer asks.
int CTGReferenceModeAfterDialog(int item, bool always) { return 2 + item - (always ? 2 : 0); }

}  // namespace ky
