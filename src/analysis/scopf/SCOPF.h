// The security-constrained OPF: the LP OPF of the case, a contingency analysis of its
// solution, the post-contingency violations as candidate rows, passes of the LP OPF that take
// the worst candidates in one at a time, and more contingency steps while the controls keep
// moving, up to a number of outer loops.
//
// The driver sits above both the OPF and the contingency analysis (the OPF does not link the
// contingency library); what a run keeps with the case is the OPF state's run record
// (TKySCOPFRunRecord, analysis/opf/OPFEntry.h).
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

namespace ky {

class IKyCTGProgressSink;
class IKyLogSink;
class TPowerSystem;

// What the driver tells its host (a progress window) on the way.
enum class TKySCOPFEvent : std::uint8_t {
  FirstContingencyStep,    // before the first contingency step
  ContingencyStepStarting, // before each contingency step
  ContingencyStepEnded,    // after each contingency step
  PassStarting,            // before each pass
  PassEnded,               // after each pass
  OuterLoopEnded,          // at the end of each outer loop
  EndedWithError,          // the run ended with an error before the passes
  ContingencyStepDone,     // at the end of the contingency step's own work
  CandidateAdded,          // a candidate's row entered the tableau
  TableauInitialized,      // the tableau was initialised
  BuildingCandidates,      // the candidates are being built after a contingency run
};

// The host of a run: told of its progress, asked after each LP step whether the user wants
// to stop (then the abort is confirmed through the message sink), and the sink of the
// contingency runs' progress. Without a host nothing is told or asked.
class IKySCOPFHost {
 public:
  virtual ~IKySCOPFHost() = default;
  virtual void Notify(TKySCOPFEvent) {}
  virtual bool AbortRequested() { return false; }
  virtual IKyCTGProgressSink* ContingencyProgress() { return nullptr; }
  // Asked after each contingency of a contingency step: 0 nothing, KySCOPFRequestPause or
  // KySCOPFRequestAbort (the host forgets the request once it answered it).
  virtual int PendingContingencyRequest() { return 0; }
  // Where the contingency steps' log lines go (null: the message log).
  virtual IKyLogSink* ContingencyLog() { return nullptr; }
};

inline constexpr int KySCOPFRequestPause = 2;
inline constexpr int KySCOPFRequestAbort = 4;

// The OPF status codes of the driver (texts: KyOPFErrorText).
inline constexpr int KySCOPFStatusFinalPowerFlowFailed = 100;
inline constexpr int KySCOPFStatusFinalDCPowerFlowFailed = 111;  // phase shifter limits
inline constexpr int KySCOPFStatusFinalDCAnglesFailed = 112;      // angles beyond 360 degrees
inline constexpr int KySCOPFStatusContingenciesRefused = 500;
// The status of a final power flow that failed with a solution status: in DC the phase
// shifter and angle failures keep their own codes, every other failure is 100.
int KySCOPFFinalPowerFlowStatus(bool dc, int solutionStatus);

// The whole run: the base case (method 0 by the power flow, 1 by the LP OPF), the first
// contingency step, the tableau, then passes and contingency steps for at most the option
// SCOPFMaxOuterLoopItr outer loops, and the finish. SetAsReference makes the solution the
// contingency reference; AddViolatedBase takes the base case's violated limits into the
// tableau at once; LogContingencies writes the contingency runs' lines to the message log.
// True when it ended without an OPF error (the case's OPF status).
bool RunFullSCOPF(TPowerSystem& ps, IKySCOPFHost* host, int baseCaseMethod, bool useParallel,
                  bool setAsReference, bool addViolatedBase, bool logContingencies = true);

// Resets the run record and solves the base case; TakeReference makes it the contingency
// reference.
void InitializeSCOPF(TPowerSystem& ps, IKySCOPFHost* host, int baseCaseMethod, bool takeReference);

// Runs the contingencies from the present state (it becomes their reference state; a paused
// run resumes when asked) and rebuilds the candidates from their violations (emptied first in
// the first outer loop). True when a new candidate came.
bool RunSCOPFContingencyStep(TPowerSystem& ps, IKySCOPFHost* host, bool useParallel, bool resume,
                             bool logContingencies = true);

// The tableau of the passes built from the present case: controls anew, binding marks
// cleared, balance rows and the violated base-case limits, the slack basis; every candidate
// loses its row. (The tableau's build always checks the base case; AddViolatedBase is kept
// for the callers that ask for it.)
void InitializeSCOPFTableau(TPowerSystem& ps, IKySCOPFHost* host, bool addViolatedBase);

// One pass: the worst candidates enter the tableau one at a time, each followed by the inner
// LP steps, until none is left beyond its limit and the rows hold; then the marginal costs
// and a final power flow. CheckRan tells that controls moved (a new contingency step is due).
// False only when an OPF error was set on entry.
bool SolveSCOPFPass(TPowerSystem& ps, IKySCOPFHost* host, bool& checkRan);

// The must-include list from the priced candidates, the summary and its log lines, the units'
// own bid curves back, the solution made the contingency reference when asked.
void FinishSCOPF(TPowerSystem& ps, bool setAsReference);

// Whether contingency steps run on the parallel contingency set (the program's setting; off
// at start).
bool GetUseParallelContingencies();
void SetUseParallelContingencies(bool on);

// The sensitivities of the candidate at Index of the run's list (clamped to the list): one per
// key of the tableau's variable key list (the change of its post-contingency value per unit of
// that control) and one per bus data key of the case (per unit of injection at the bus, P and
// Q). In DC they are computed now; in AC the candidate's stored vectors are copied (Q stays
// empty in DC). False without a candidate or tableau, or when it cannot be estimated.
bool KySCOPFViolationSensitivities(TPowerSystem& ps, int index, std::vector<double>& controls,
                                   std::vector<double>& busP, std::vector<double>& busQ);

// The commands of the form's old page, also reachable without it:
// - initialisation by the base-case method with the reference state taken; a finished
//   contingency run becomes idle;
void SCOPFDoInitialization(TPowerSystem& ps, IKySCOPFHost* host, int baseCaseMethod);
// - a contingency step from the first contingency (outer loop 0); true when a candidate came;
bool SCOPFRunContingencyStep(TPowerSystem& ps, IKySCOPFHost* host, bool useParallel);
// - one pass over the candidates there are: the tableau initialised (base-case limits added),
//   one pass, the finish. Refused (false, the reason) without a tableau;
bool SCOPFSolveWithExistingViolations(TPowerSystem& ps, IKySCOPFHost* host, bool setAsReference,
                                      std::string& errorText);
// - "Pause CA": a running contingency run is asked to pause (true); a paused one resumes where
//   it stopped (outer loop 0) and is then done (false); otherwise nothing happens (false);
bool SCOPFPauseOrContinue(TPowerSystem& ps, IKySCOPFHost* host, bool useParallel);
// - "Abort CA": a running contingency run is asked to stop (its workers too).
void SCOPFAbortContingencies(TPowerSystem& ps, bool useParallel);

}  // namespace ky
