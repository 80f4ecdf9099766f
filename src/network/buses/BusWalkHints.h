// Memory hints for a walk over the bus table in order: the walk would otherwise wait on each
// bus's lists and then on each of their units and shunts, one bus after another. Hints only:
// nothing is read or changed that the walk does not read itself. (Inlined where they are
// called: a function of prefetches alone has no effect the compiler keeps.)
#pragma once

#include <cstddef>
#include <vector>

#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "network/buses/SwitchedShunt.h"

namespace ky {

// Asks for the unit list, and with shunts the switched-shunt list, of the bus
// kPrefetchAhead places on.
[[gnu::always_inline]] inline void AskForUnitListsAhead(const std::vector<TBus*>& buses, std::size_t place,
                                                        bool shunts) {
  if (place + TBus::kPrefetchAhead >= buses.size()) return;
  const TBus* further = buses[place + TBus::kPrefetchAhead];
  if (!further) return;
  __builtin_prefetch(&further->Generators());
  if (shunts) __builtin_prefetch(&further->SwitchedShunts());
}

// The lists as above, then what the walk reads of the units (and with shunts of the switched
// shunts) of the bus half as far on, whose lists were asked for before.
[[gnu::always_inline]] inline void AskForUnitsAhead(const std::vector<TBus*>& buses, std::size_t place, bool shunts) {
  AskForUnitListsAhead(buses, place, shunts);
  if (place + TBus::kPrefetchAhead / 2 >= buses.size()) return;
  const TBus* nearer = buses[place + TBus::kPrefetchAhead / 2];
  if (!nearer) return;
  for (const TGen* gen : nearer->Generators()) gen->PrefetchOnlineState();
  if (shunts)
    for (const TSwitchedSHunt* shunt : nearer->SwitchedShunts()) shunt->PrefetchState();
}

}  // namespace ky
