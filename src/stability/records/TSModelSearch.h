// Searches over a case's transient-stability model records that both the engine input
// stream and the checks before a run make: a generator's infinite machine, the slack buses
// held as infinite buses, the generators run as negative loads and the first active load
// model of a load.
#pragma once

#include "case/PowerSystem.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/groups/Area.h"
#include "network/groups/OwnerObject.h"
#include "network/groups/Zone.h"
#include "stability/records/LoadModels.h"

namespace ky {

class TGen;
class TTSGenericObject;
struct TTSOptionValues;

// A classical machine with H = 0 and D = 0: the generator holds its bus as an infinite bus.
bool IsInfiniteTSMachine(const TTSGenericObject* machine);
// A slack bus while the options model slack buses as infinite buses (false for none).
bool IsInfiniteTSBus(const TBus* bus, const TTSOptionValues& options);
// An in-service generator without an active machine model that is not at an infinite bus:
// the engine runs it as a negative load.
bool IsTSNegativeLoadGen(const TGen& gen, const TTSOptionValues& options);

// The first active record a search of one list finds, over the load's lists in their
// order: its own, its bus's, its owner's, its zone's, its area's, the case's.
template <class Search>
TTSLoadModelObject* FindTSLoadModel(const TPowerSystem& ps, const TBusLoad& load, Search search) {
  const TBus* bus = load.GetBus();
  const TTSLoadModelLists* lists[] = {
      load.GetTSLoadModels(),
      bus != nullptr ? bus->GetTSLoadModels() : nullptr,
      load.GetOwner() != nullptr ? load.GetOwner()->GetTSLoadModels() : nullptr,
      bus != nullptr && bus->GetZone() != nullptr ? bus->GetZone()->GetTSLoadModels() : nullptr,
      bus != nullptr && bus->GetArea() != nullptr ? bus->GetArea()->GetTSLoadModels() : nullptr,
      ps.GetSystemTSLoadModels()};
  for (const TTSLoadModelLists* l : lists)
    if (l != nullptr)
      if (TTSLoadModelObject* found = search(l->Characteristics)) return found;
  return nullptr;
}

}  // namespace ky
