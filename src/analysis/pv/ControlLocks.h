// The voltage controls a PV or QV scenario may hold fixed while its contingency is solved:
// switched shunts (bit 1), LTC transformers (bit 2) and phase shifters (bit 4), the bits of
// the PV options' lock controls. A locked control is the solution option's check of that
// control turned off; a mask of the checks that are off puts them back.
#pragma once

#include <cstdint>

namespace ky {

inline constexpr std::uint8_t KyLockSwitchedShunts = 1;
inline constexpr std::uint8_t KyLockLTCs = 2;
inline constexpr std::uint8_t KyLockPhaseShifters = 4;

// The bits of the three checks that are off now.
std::uint8_t ControlChecksOffMask();
// Each of the three checks on exactly when its bit is clear.
void SetControlChecksOffMask(std::uint8_t mask);
// The checks of the mask's bits off; the others stay as they are.
void LockControls(std::uint8_t mask);

}  // namespace ky
