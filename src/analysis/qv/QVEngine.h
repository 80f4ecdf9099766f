// The QV curve engine: for each test bus of the case and each scenario (the base case and,
// with the QV options' contingency switch, every contingency record not skipped) it places a
// fictitious synchronous condenser at the bus, moves the condenser's voltage set point in
// steps from the solved voltage up to the maximum and then from the solved voltage down to
// the minimum, solves a power flow at every step and records the condenser's output, the
// bus's total reactive injection and the reactive reserves of the bus's own devices.
//
// Curves are kept on the buses (QVResults.h) and mirrored in one set of the PV result
// framework for the data plots and the extra-monitoring file. Every way out of a run (normal
// end, Stop, a scenario whose working case cannot be restored, an exception) puts back the
// case (no condenser, bus types, voltage control), the solution options with the tolerance,
// ShowBlackouts and the user's bus selection.
//
// A run lets the caller's progress hook run between steps; the hook (or StopQVRun) stops the
// run at its next test. Runs are single-threaded; one runs at a time in the process.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ky {

class IKyLogSink;
class TBus;
class TCtgRec;
class TKyQVResultListContainerSet;
class TPowerSystem;
class TQVResultListContainer;
class TSystemState;

// What a run reports wherever it lets pending work run.
struct TQVProgress {
  std::string Text;
  TBus* Bus = nullptr;
  TCtgRec* Contingency = nullptr;
  float Target = 0;  // the condenser's set point (per unit), 0 outside the passes
};
// Answers false to stop the run at its next test.
using TQVProgressHook = std::function<bool(const TQVProgress&)>;

// The window of the QV tool (null for scripts).
class TQVDisplay {
 public:
  virtual ~TQVDisplay() = default;
  virtual void ShowStatus(const std::string& text) = 0;
  // The Run button shows Stop and Close is disabled while running.
  virtual void RunStateChanged(bool running) = 0;
  // The Yes/No question when the pre-contingency case does not solve; Yes goes on.
  virtual bool AskContinueUnsolved(const std::string& question) = 0;
  // The form's options checked and stored; false with the reason.
  virtual bool ValidateAndStoreOptions(std::string& errorText) = 0;
  virtual void ShowError(const std::string& text) = 0;
  // The results grid and the data plot.
  virtual void RefreshResults() = 0;
  // An automatic plot of a finished curve (the QV options' Draw Curves).
  virtual void PlotCurve(const TQVResultListContainer& curve, std::uint16_t field, int location) = 0;
  // Asked once per run before an existing results file is replaced; false keeps the file and
  // the run writes no results file (the individual files are still written).
  virtual bool ConfirmReplaceFile(const std::string& /*fileName*/) { return true; }
};

struct TQVRunSettings {
  bool UseInitialVAsVMax = false;
  // Per-bus limits around each bus's voltage (offsets in per unit; -1: the QV options').
  bool ApplyRelativeLimits = false;
  float RelMaxOffset = -1;
  float RelMinOffset = -1;
  // The plotted quantity: (15,0) Q_sync, (1145,0) Q_tot, (1145,1) Q_tot + Q_res, (2962,0)
  // Q_sync + Q_res.
  std::uint16_t PlotField = 15;
  int PlotLocation = 0;
  // The base case did not solve and the caller chose to go on: only the first scenario runs,
  // from the reference state without a new solution.
  bool ContinueUnsolved = false;
};

// One scenario: the base case (no contingency) or a contingency record, with the controls'
// lock mask (ControlLocks.h bits: the controls held fixed while the contingency and its
// curves are solved; ignored for the base case) and, optionally, a stored state of its own
// (restored before the contingency is applied and the case solved).
struct TQVScenario {
  TCtgRec* Contingency = nullptr;
  int LockMask = 0;
  std::shared_ptr<TSystemState> State;
};

// The entry of a run (the QV form's Run button, the QVRun script command). While a run is
// going on this is a stop request. Answers the error text; empty when the run was made.
std::string RunQVAnalysis(TPowerSystem& ps, TQVDisplay* display, bool continueIfBaseUnsolved);

// The run proper over the scenarios from the solved reference state; false when the base
// case cannot be restored or a scenario's working case could not be restored.
bool RunQVScenarios(TPowerSystem& ps, TQVDisplay* display, const TQVRunSettings& settings,
                    const std::vector<TQVScenario>& scenarios, TSystemState& referenceState, std::string& errorText);

// The base case, then (with qvDoCTGs) every contingency record of the case not skipped.
std::vector<TQVScenario> BuildQVScenarioList(TPowerSystem& ps);

// ---- Run control ----
bool IsQVRunning();
// The run ends at its next test.
void StopQVRun();
void SetQVProgressHook(TQVProgressHook hook);
// Power-flow solutions the last run made.
int QVSolveCount();

// The run's curves in the PV result framework (null before the first run); freed at the
// start of the next run.
TKyQVResultListContainerSet* QVResultSet();
void FreeQVResultSet();

// ---- Files ----
// The results file: QVOutputFileName, or when empty qvOutputDir + qvFilePrefix + "qvOutput"
// + qvFileExt.
std::string QVResultsFileName();
// Beside the results file: its name without extension + "_ExtraMonitoring" + its extension
// ("ExtraMonitoring.csv" without a results file name).
std::string QVExtraMonitoringFileName();
// The folder of the individual curve files (with a trailing separator).
std::string QVIndividualFilesDir();
// Creates the folder when missing; false with "Cannot create the temporary output file
// directory "..."." otherwise.
bool EnsureQVIndividualFilesDir(std::string& errorText, std::string& dir);

// Leaves exactly one selected bus per superbus that had a selected member (its primary bus).
// Refused on a consolidated case: the answer is the refusal (also logged); empty on success.
std::string SelectSingleBusPerSuperBus(TPowerSystem& ps, IKyLogSink* log);

}  // namespace ky
