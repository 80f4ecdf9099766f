// The run control of the contingency analysis window, without the window: what its buttons,
// status line and summary show for the state of the case's contingency set, what Start/Pause
// and Abort do to that state, and the reference-case choice made when the window opens.
// The window only shows what these compute and starts the run they ask for.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace ky {

class TCTGSet;
class TCtgRec;
class TPowerSystem;

// The window's own texts (KYS_Cap_ keys) in English; the key itself for an unknown key.
std::u16string CTGFormText(std::string_view key);

// The window's main pages.
enum class TCTGFormPage : std::uint8_t { Contingencies, Elements, Options, Summary };
inline bool IsCTGListPage(TCTGFormPage page) {
  return page == TCTGFormPage::Contingencies || page == TCTGFormPage::Elements;
}

// Program-wide run settings: whether every display is refreshed after each contingency
// (off at start-up) and whether parallel processing is allowed (off at every start, never
// stored).
bool& CTGRefreshDisplaysAfterEach();
bool& CTGAllowParallelProcessing();
// Parallel processing is allowed and the machine has more than one processor.
bool IsCTGParallelRun();
// The workers a parallel run asks for (1 or 2).
int CTGParallelWorkers();

// One reading of the set taken on the main thread.
struct TCTGRunSnapshot {
  std::uint8_t State = 0;
  bool Empty = true;
  bool Parallel = false;
  int Processed = 0;
  int ToProcess = 0;
  int WithViolations = 0;
  int Unsolvable = 0;
  bool HasCurrent = false;
  std::string CurrentName;
};
TCTGRunSnapshot ReadCTGRunSnapshot(const TCTGSet& set, bool parallel);

struct TCTGButtonView {
  bool Visible = false;
  bool Enabled = true;
  std::u16string Caption;
};

// What the run controls show on a page.
struct TCTGRunControlsView {
  std::u16string Status;
  TCTGButtonView One;         // the page's first button
  TCTGButtonView Two;         // the page's second button
  TCTGButtonView ControlRun;  // "Start Run" / "Abort Run" / "Continue" on the list pages
  bool OtherAndSaveVisible = false;
  bool AbortPanelVisible = false;
  std::u16string GridRunCaption;  // the run command of the contingency grid's menu
};
TCTGRunControlsView ComputeCTGRunControls(const TCTGRunSnapshot& run, TCTGFormPage page);

// "Running contingency" + processed (right-aligned in 4) + " of " + to process, then
// "  (name)" while a contingency is being processed.
std::u16string CTGProgressText(int processed, int toProcess, const std::string* currentName);

// The Summary page's values.
struct TCTGSummaryView {
  std::u16string Total, Processed, Unsolvable, Violations;
  std::u16string StartTime, EndTime, RunTime, AverageTime;
};
// EndTimeNow: the end-time text when the run has no end time yet (kept from the previous
// view in states other than 0, 1 and 2).
TCTGSummaryView ComputeCTGSummary(const TCTGSet& set, int total, int processed, int withViolations, int unsolvable,
                                  const std::u16string& previousEndTime = {});

// What StartOrPauseRun leads to.
enum class TCTGStartAction : std::uint8_t {
  None,           // state 5 and above
  PauseSerial,    // state 2 now: the serial run stops after the contingency in progress
  StopWorkers,    // the parallel workers were asked to stop
  RunSerial,      // state 1: the serial run (continuing when the set's continue flag is set)
  RunParallel,    // state 1: the parallel run
};
// Changes the set's state and continue flag as Start/Pause does. AskFromScratch is asked
// (Yes: true) only when a serial run stopped part-way.
TCTGStartAction StartOrPauseCTGRun(TCTGSet& set, bool parallel, const std::function<bool()>& askFromScratch);
// The question AskFromScratch puts.
std::u16string CTGStartFromScratchQuestion();
// Abort: state 4; the workers of a parallel run are asked to stop.
void AbortCTGRun(TCTGSet& set, bool parallel);

// ---- Opening the window ----

// "[Consolidated] Contingency Analysis" for a case whose model name begins with "Cons",
// else "Contingency Analysis".
std::u16string CTGAnalysisFormCaption(std::string_view modelName);
// Reference-case modes: 0 always set the reference to the present case, 1 always keep it,
// 2 ask (last answer: set), 3 ask (last answer: keep). The dialog is shown for 2 and 3 only
// when the case already holds a reference state.
bool CTGReferenceDialogNeeded(int mode, bool hasReference);
// The item the dialog preselects: 0 set, 1 keep.
int CTGReferenceDialogItem(int mode);
// The mode after OK with the chosen item; Always makes it 0 or 1 (the dialog is not shown
// again).
int CTGReferenceModeAfterDialog(int item, bool always);
// Whether the present case becomes the reference when the window opens.
inline bool CTGSetsReferenceOnOpen(int mode) { return mode == 0 || mode == 2; }

}  // namespace ky
