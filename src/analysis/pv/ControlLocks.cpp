// The controls a scenario locks (see ControlLocks.h).
#include "analysis/pv/ControlLocks.h"

#include "options/SolutionOptions.h"

namespace ky {

using O = TTesSolutionOptions;

// A set bit means the check is off: with shunts off, taps on and phase shifters off the mask is 1
// | 4 = 5.
std::uint8_t ControlChecksOffMask() {
  return static_cast<std::uint8_t>((O::getChkShunts() ? 0 : KyLockSwitchedShunts) | (O::getChkTaps() ? 0 : KyLockLTCs) |
                                   (O::getChkPhaseShifters() ? 0 : KyLockPhaseShifters));
}

void SetControlChecksOffMask(std::uint8_t mask) {
  O::setChkShunts((mask & KyLockSwitchedShunts) == 0);
  O::setChkTaps((mask & KyLockLTCs) == 0);
  O::setChkPhaseShifters((mask & KyLockPhaseShifters) == 0);
}

// The mask is OR-ed onto the bits already off, so a lock cannot turn a check back on: 1 off and
// mask 2 give 3.
void LockControls(std::uint8_t mask) { SetControlChecksOffMask(static_cast<std::uint8_t>(ControlChecksOffMask() | mask)); }

}  // namespace ky
