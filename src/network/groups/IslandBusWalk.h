// One walk of a case's bus table for every island of a list at once.
#pragma once

#include <cstddef>
#include <unordered_map>
#include <vector>

#include "case/PowerSystem.h"
#include "network/buses/Bus.h"
#include "network/buses/BusWalkHints.h"
#include "network/groups/Island.h"

namespace ky {

// Shows Each(bus, its place in the bus table, its island's place in the list from Head) every
// bus of the case's table whose island is one of the list's islands of that case, in table
// order: what each island's own walk of the table sees, for all of them in one walk. The
// memory hints ask for the units ahead, with Shunts the switched shunts too.
template <class F>
void ForEachBusOfListedIslands(const TIsland* head, const TPowerSystem& ps, bool shunts, F&& each) {
  std::unordered_map<const TIsland*, std::size_t> index;
  std::size_t count = 0;
  for (const TIsland* island = head; island; island = island->NextIsland, ++count)
    if (island->System == &ps) index.emplace(island, count);
  const TIsland* last = nullptr;
  std::size_t at = 0;
  bool found = false;
  const std::vector<TBus*>& buses = ps.Buses();
  for (std::size_t place = 0; place < buses.size(); ++place) {
    AskForUnitsAhead(buses, place, shunts);
    const TBus* bus = buses[place];
    if (!bus || !bus->GetIsland()) continue;
    if (bus->GetIsland() != last) {
      last = bus->GetIsland();
      const auto it = index.find(last);
      found = it != index.end();
      if (found) at = it->second;
    }
    if (found) each(*bus, place, at);
  }
}

}  // namespace ky
