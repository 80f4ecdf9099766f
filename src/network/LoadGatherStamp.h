// A count of the writes of what the power flow's compact copy of a case's loads reads of the
// objects (TSolveKernel): a load's parts, own scales, status, terminal bus and own area and
// zone, and a bus's status, area, zone and chain of loads. While it stands, a copy made from
// the objects still holds them (the copy compares the bus table, the options and the areas'
// and zones' scales it read itself). Counted over every case and thread.
#pragma once

#include <cstdint>

#include "foundation/WriteCount.h"

namespace ky {

inline TWriteCount gLoadGatherWrites;

inline std::uint64_t LoadGatherStamp() { return gLoadGatherWrites.Stamp(); }
inline void NoteLoadGatherWrite() { gLoadGatherWrites.Note(); }

}  // namespace ky
