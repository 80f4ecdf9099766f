// A count of the writes of the buses' chains of generators and switched shunts (and of the
// other device lists a bus marks its case's group links stale for): while it stands, which
// buses of a table hold a generator or a switched shunt is what it was when the count was
// read. Counted over every case and thread.
#pragma once

#include <cstdint>

#include "foundation/WriteCount.h"

namespace ky {

inline TWriteCount gBusDeviceListWrites;

inline std::uint64_t BusDeviceListStamp() { return gBusDeviceListWrites.Stamp(); }
inline void NoteBusDeviceListWrite() { gBusDeviceListWrites.Note(); }

}  // namespace ky
