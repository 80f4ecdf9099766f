// The simulation's event executor over the case-event executor (see CaseEventExecutor.h).
#include "analysis/simulation/CaseEventExecutor.h"

#include "analysis/simulation/SimulationStep.h"
#include "network/events/TimedEvent.h"
#include "plots/events/CaseEventShell.h"
#include "plots/events/CaseEvents.h"

namespace ky {

TEventExecutor MakeCaseEventExecutor(TPowerSystem& ps, ICaseEventShell& shell, TSimulationState* state) {
  return [&ps, &shell, state](TEvent& event) {
    const bool simulation = event.Kind == EventKindCode("SIMULATION");
    const bool reset = simulation && event.Action == EventActionCode("RESET");
    const bool frequency = simulation && event.Action == EventActionCode("UNEXPECTEDEVENTS");
    const bool chained = event.IsChained();
    bool finished = true;
    TEventRunResult result;
    result.Success = ExecuteCaseEvent(event, ps, shell, finished);
    result.Remove = finished;
    if (frequency && result.Success && state) state->UnexpectedFrequency = shell.Simulation().UnexpectedEvents;
    // The walk stops at a reset without freeing it; an event handed over outside a chain
    // belongs to its sender.
    if (reset && chained && finished) delete &event;  // unlinks itself when still chained
    return result;
  };
}

}  // namespace ky
