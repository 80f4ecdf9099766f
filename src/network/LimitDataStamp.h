// A count of the writes of what a contingency's violation scan keeps of the branches and
// buses in compact arrays for a run (a branch's ratings, limit group and reactance, a bus's
// limit group and own-limits flag), and of every creation or copy of a branch or bus: while
// it stands, the arrays made from the elements still hold. Counted over every case and
// thread.
#pragma once

#include <cstdint>

#include "foundation/WriteCount.h"

namespace ky {

inline TWriteCount gLimitDataWrites;

inline std::uint64_t LimitDataStamp() { return gLimitDataWrites.Stamp(); }
inline void NoteLimitDataWrite() { gLimitDataWrites.Note(); }

}  // namespace ky
