// A count of the writes of what the power flow's compact copy of a case's loads reads of the
// objects (TSolveKernel): a load's parts, own scales, status, terminal bus and own area and
// zone, and a bus's status, area, zone and chain of loads. While it stands, a copy made from
// the objects still holds them (the copy compares the bus table, the options and the areas'
// and zones' scales it read itself). Counted over every case and thread.
#pragma once

#include <atomic>
#include <cstdint>

namespace ky {

inline std::atomic<std::uint64_t> gLoadGatherWrites{0};

inline std::uint64_t LoadGatherStamp() { return gLoadGatherWrites.load(std::memory_order_acquire); }
inline void NoteLoadGatherWrite() { gLoadGatherWrites.fetch_add(1, std::memory_order_acq_rel); }

}  // namespace ky
