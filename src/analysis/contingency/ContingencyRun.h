// The contingency run on the calling thread: the whole list of the case's contingency set,
// with pause, abort and resume through the set's run state, the base case made the
// reference state at every start, and the case put back at the end.
//
// The caller sets the set's run state to 1 (running) and its continue flag before the run;
// whoever drives the run (a form through the progress sink, a script) pauses it by setting
// state 2 and aborts it by setting state 4, both read before each contingency. A paused run
// leaves the case in the state of its last contingency; every other end restores the
// reference state.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/StringClass.h"

namespace ky {

class ICTGLinearRun;
class IKyCTGProgressSink;
class TCtgRec;
class TOpenBreakerExpansion;
class TPowerSystem;

// How a run went (whatever the user or a script asked of it on the way).
enum class TCTGRunOutcome : std::uint8_t {
  Ran,             // the base case solved and the loop ran (or there was nothing to resume)
  NotStarted,      // a post-contingency auxiliary file is missing: run state 4
  BaseCaseFailed,  // the base case did not solve: run state 4, no contingency solved
};

// The topology of contingency runs held by their caller for as long as it lives: the
// temporary breaker actions of the OPENCBS actions of every contingency not skipped, expanded
// while the case is not consolidated, then, when the solution options ask for it, the
// consolidation at Level with the contingencies' breakers kept apart unless real-time
// contingency mode processes them (that mode is switched off for the time when the runs are
// linear, see SuspendRealTimeMode). A caller that solves the case and runs contingencies
// several times on one topology (the security-constrained OPF, level 6) holds one around it
// all: while it is held, the runs and single solves on the case take no topology of their own
// (without it each would expand and consolidate for itself and undo it at its end). Everything
// comes back when the scope ends, on every path.
class TCTGRunTopology {
 public:
  TCTGRunTopology(TPowerSystem& ps, int level);
  ~TCTGRunTopology();
  TCTGRunTopology(const TCTGRunTopology&) = delete;
  TCTGRunTopology& operator=(const TCTGRunTopology&) = delete;
  // True while a caller holds the topology of the case's runs.
  static bool HeldFor(const TPowerSystem& ps);

 private:
  TPowerSystem& ps_;
  std::unique_ptr<TOpenBreakerExpansion> expansion_;
  int level_ = 0;
};

// Runs the contingencies; Log writes the run's lines to the message log. A resume with
// nothing to resume after changes nothing and leaves the run finished (idle when no
// contingency was ever processed).
TCTGRunOutcome RunContingencyAnalysis(TPowerSystem& ps, IKyCTGProgressSink* progress, bool log);

// The linear screening of a run on the case (the monitoring set up for it), when the
// contingency options' calculation method is linear or the DC approximation is on; null
// otherwise. The engine's BeginLinearRun.
std::unique_ptr<ICTGLinearRun> BeginLinearContingencyRun(TPowerSystem& ps, bool singleMode);

// The per-contingency solve of a run (the engine's SolveContingency, see case/CTGSet.h):
// with a linear screening the record is estimated from the reference state without changing
// the case; otherwise SolveCase goes back to its reference state, the record's actions are
// applied and solved, and the record takes the violation list of the solved case (the
// installed collector) and its ranking indices. True when it solved.
bool SolveContingencyOfRun(TPowerSystem& solveCase, TCtgRec& record, ICTGLinearRun* linear, bool singleMode,
                           bool setAsReference);

// Solves one contingency from the reference state (made from the solved base case when
// there is none or its values are not stored) and leaves the case in the contingency's
// state, as a run solves each of its contingencies (SolveContingencyOfRun). SetAsReference
// makes a solved contingency's state the new reference state; an unsolved one is refused with
// a message. The groups' loss fractions of the state left are worked out, or, with
// LeaveLossFractionsOwed where the next single solve would write them all before anything
// reads them, left owed (TPowerSystem::OweLossFractions: a script's run settles them before
// any other statement). True when the contingency solved.
// Start, when given, says whether the contingency's solve was reached, or why not.
enum class TSingleSolveStart { Started, FileMissing, BaseCaseFailed };
bool SolveSingleContingency(TPowerSystem& ps, TCtgRec& record, bool setAsReference, bool log,
                            bool leaveLossFractionsOwed = false, TSingleSolveStart* start = nullptr);

// Applies every action of the contingency to the reference state without solving (a reference
// state is taken first when the case has none): the statuses come back without rebuilding,
// the actions are applied under the CHECK criteria pass, the island slacks are checked again
// and the newly energised buses get estimated voltages. The case is left applied, unsolved.
void ApplyContingencyWithoutSolving(TPowerSystem& ps, TCtgRec& record);

// Puts the reference state back (when there is one) and solves the case; the main window
// is told to refresh its displays. False with "The reference case did not converge." when
// the solution fails (TPowerSystem::RestoreCTGReference).
bool RestoreCTGReferenceState(TPowerSystem& ps, std::string* errorText);

// True when the post-contingency auxiliary file of the options and the files of every
// contingency to run (Only alone when given) exist; each one missing is logged in red.
bool CheckPostContingencyAuxFiles(TPowerSystem& ps, TCtgRec* only = nullptr);
// The texts CheckPostContingencyAuxFiles logs, one for each file missing.
std::vector<WideString> MissingPostContingencyAuxFiles(TPowerSystem& ps, TCtgRec* only = nullptr);

// Why a run that did not run ended, in the words of its log line (empty when it ran), for
// the window that started it.
WideString CTGRunFailureText(TPowerSystem& ps, TCTGRunOutcome outcome);

// Gives every contingency its 1-based position in the set.
void NumberContingencies(TPowerSystem& ps);

}  // namespace ky
