// The slots of a case's buses that hold a generator or a switched shunt, in table order: the
// only buses at which the walks around a solution that look at units and shunts (the kinds
// of the buses, the remote-regulation blocks, the units without an Mvar range, the shunts'
// checks) can find anything. A bus outside the list has empty chains of both.
#pragma once

#include <vector>

namespace ky {

class TPowerSystem;

// Kept per thread for the case it was last made for, and made again from the bus table when
// the table or a bus's chains of generators or shunts were written since (BusDeviceListStamp).
// Valid until the next call on the thread.
const std::vector<int>& SlotsOfBusesWithUnitsOrShunts(const TPowerSystem& ps);

}  // namespace ky
