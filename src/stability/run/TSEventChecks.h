// The checks of a run's events before it starts: every enabled event, taken in its time order
// over the state the events before it leave, must be one the run can carry out. An event that
// cannot happen is an error: its element is missing, it falls before the start time or at or
// after the end time (the run ends before it), its element is out of service for its action
// (a fault on an open branch, an opening of what is open, a set-point of a tripped unit), it
// has nothing to clear, or the engine has no way to do it (bringing a unit, load or DC line
// back during a run, one phase opened). An event the engine gives a meaning that differs from
// what it says (a second fault on a branch already faulted is ignored; a second fault on a bus
// adds to the first) passes with one counted warning per kind.
//
// Each kind of element keeps its own state in the walk; switched shunts are not checked here.
#pragma once

#include "stability/records/TSModelLists.h"

namespace ky {

class TTSSolution;

// Adds the errors and the counted warnings of the solution's events (options' start and end
// times) to the vectors.
void CheckTSEventsBeforeRun(const TTSSolution& solution, TKyTSValidationObjectVector& errors,
                            TKyTSValidationObjectVector& warnings);

}  // namespace ky
