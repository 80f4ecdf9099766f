// The flat start from a constructed starting point: voltage magnitudes from the generators'
// setpoints and fixed values per voltage level, spread over near-zero-impedance branches;
// angles from one DC solve; a robust solution with softened branch resistances and every
// generator regulating its own terminal; then, with the real data back, a normal solution.
#pragma once

#include <functional>

namespace ky {

class TPowerSystem;

// Steps 1 to 5 alone: the magnitudes of the starting point, written on the buses. Buses whose
// generators regulate them take the setpoint; other buses with AVR-able online generators
// 1.06 (500 kV and above) or 1.0112; the remaining energised buses 1.08 or 1.0316. Each value
// spreads to the buses reached over branches with |R| and |X| below 0.001.
void ConstructFlatStartVoltages(TPowerSystem& ps);

// The whole flat start. ModeSwitch (may be empty) is told to go to Edit mode (true) before
// the real branch and generator data are restored and back to Run mode (false) after. The
// branch resistances and the generators' regulated buses and setpoints come back on every
// path, also when a solution fails or throws. Answers the solution status of the last
// solution.
int BPAFlatStart(TPowerSystem& ps, const std::function<void(bool toEdit)>& modeSwitch);

}  // namespace ky
