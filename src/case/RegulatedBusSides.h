#pragma once

#include <cstdint>

namespace ky {

class TPowerSystem;

// Determines the side of each voltage-regulating transformer on which its regulated bus lies,
// as TPowerSystem::DetermineXFRegulatedBusSides does, for a file being written: the case is
// left with the zero-impedance bus groups and node ranks it had, so that it solves after the
// save as it solved before it (the groups decide which bus a unit regulating across a
// zero-impedance branch holds, and a case whose groups were never built has none).
void DetermineXFRegulatedBusSidesKeepingGroups(TPowerSystem& ps, bool onlyUndetermined, std::uint8_t method);

}  // namespace ky
