#include "case/BusesWithDevices.h"

#include <algorithm>
#include <cstdint>

#include "case/PowerSystem.h"
#include "network/BusDeviceListStamp.h"
#include "network/buses/Bus.h"

namespace ky {

namespace {

// The list as made for a case: the device-list write count read before the walk and the bus
// table walked. While both stand (the table compared whole, a cheap read of one array beside
// a walk of every bus object), the list is the one a new walk makes.
struct TBusesWithDevicesMemo {
  const TPowerSystem* Case = nullptr;
  std::uint64_t Stamp = 0;
  std::vector<TBus*> Buses;
  std::vector<int> Slots;
};
thread_local TBusesWithDevicesMemo gBusesWithDevices;

}  // namespace

const std::vector<int>& SlotsOfBusesWithUnitsOrShunts(const TPowerSystem& ps) {
  TBusesWithDevicesMemo& memo = gBusesWithDevices;
  const std::vector<TBus*>& buses = ps.Buses();
  const std::uint64_t stamp = BusDeviceListStamp();
  if (memo.Case == &ps && memo.Stamp == stamp && memo.Buses == buses) return memo.Slots;
  memo.Case = &ps;
  memo.Stamp = stamp;
  memo.Buses = buses;
  memo.Slots.clear();
  for (std::size_t i = 0; i < buses.size(); ++i)
    if (!buses[i]->Generators().empty() || !buses[i]->SwitchedShunts().empty())
      memo.Slots.push_back(static_cast<int>(i) + 1);
  return memo.Slots;
}

}  // namespace ky
