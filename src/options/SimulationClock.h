// The program-wide time of the time-step simulation, in seconds from the start of the
// simulation's start day. The time-step simulation moves it; writers that stamp a case
// with the simulated time (the RAW writer) read it.
#pragma once

namespace ky {

double GetSimulationClock();
void SetSimulationClock(double seconds);

}  // namespace ky
