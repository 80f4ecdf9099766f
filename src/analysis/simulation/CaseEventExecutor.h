// The simulation's event executor over the case-event executor: the due events of a step go
// to ExecuteCaseEvent with the program's shell, kinds it does not handle stay in the chain,
// what an event changes in the run's own state is carried over, and a SIMULATION RESET that
// the walk stops at is freed here, since the walk no longer touches it.
#pragma once

#include "analysis/simulation/SimulationEvents.h"

namespace ky {

class ICaseEventShell;
class TPowerSystem;
struct TSimulationState;

// The executor for the case and shell (both outlive it). State: the run whose random outage
// frequency SIMULATION UNEXPECTEDEVENTS sets; null for events outside a run.
TEventExecutor MakeCaseEventExecutor(TPowerSystem& ownerCase, ICaseEventShell& shell, TSimulationState* state);

}  // namespace ky
