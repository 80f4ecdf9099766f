// A count of the writes of the island each bus is set in (every caller of TBus::SetIsland notes
// one): while it stands, and no bus's status or the bus table changed either, every bus is in
// the island it was in when the count was read. Counted over every case and thread.
#pragma once

#include <cstdint>

#include "foundation/WriteCount.h"

namespace ky {

inline TWriteCount gBusIslandWrites;

inline std::uint64_t BusIslandStamp() { return gBusIslandWrites.Stamp(); }
inline void NoteBusIslandWrite() { gBusIslandWrites.Note(); }

}  // namespace ky
