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

#include <string>

namespace ky {

class IKyCTGProgressSink;
class TCtgRec;
class TPowerSystem;

// Runs the contingencies; Log writes the run's lines to the message log.
void RunContingencyAnalysis(TPowerSystem& ps, IKyCTGProgressSink* progress, bool log);

// Solves one contingency from the reference state (made from the solved base case when
// there is none or its values are not stored) and leaves the case in the contingency's
// state. SetAsReference makes a solved contingency's state the new reference state; an
// unsolved one is refused with a message. True when the contingency solved.
bool SolveSingleContingency(TPowerSystem& ps, TCtgRec& record, bool setAsReference, bool log);

// Puts the reference state back (when there is one) and solves the case; the main window
// is told to refresh its displays. False with "The reference case did not converge." when
// the solution fails (TPowerSystem::RestoreCTGReference).
bool RestoreCTGReferenceState(TPowerSystem& ps, std::string* errorText);

// True when the post-contingency auxiliary file of the options and the files of every
// contingency to run exist; each one missing is logged in red.
bool CheckPostContingencyAuxFiles(TPowerSystem& ps);

// Gives every contingency its 1-based position in the set.
void NumberContingencies(TPowerSystem& ps);

}  // namespace ky
