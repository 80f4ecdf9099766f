// The run's watch over synchronism: after every step, the largest rotor-angle difference
// between two machines in service of one island, an infinite bus counting as a machine that
// holds its angle. Machines of different islands have no common frame, so they are never
// compared; a generator without a machine model has no rotor and is left out. Machines that
// fall or race together keep their angles close: the frequency of each island (its machines'
// mean speed) is watched too.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/Complex.h"
#include "stability/engine/Buses.h"
#include "stability/engine/Generators.h"
#include "stability/engine/PowerSystem.h"
#include "stability/engine/SolutionObject.h"

namespace ky {

namespace {

constexpr double kDegreesPerRadian = 57.29577951308232;

using TIslandSpread = TTxIslandSpread;

void Take(std::vector<TIslandSpread>& islands, const TTxIslandObject* island, double angle, const TTxGenObject* gen,
          const TTxBusObject* bus) {
  if (!std::isfinite(angle)) return;
  for (TIslandSpread& s : islands) {
    if (s.Island != island) continue;
    if (angle > s.High) {
      s.High = angle;
      s.LeadingGen = gen;
      s.LeadingBus = bus;
    }
    if (angle < s.Low) {
      s.Low = angle;
      s.LaggingGen = gen;
      s.LaggingBus = bus;
    }
    return;
  }
  islands.push_back({island, gen, bus, gen, bus, angle, angle});
}

// A unit's share of its island's frequency: its machine's speed weighted by its base (1
// without one). A unit without a machine or bus, or at an infinite bus, which holds its
// island's frequency, has none.
void TakeFrequency(std::vector<TTxIslandFrequency>& islands, const TTxGenObject& gen) {
  if (gen.Machine() == nullptr || gen.Bus == nullptr || gen.Bus->InfiniteBus) return;
  const double dw = gen.SpeedDeviation();
  if (!std::isfinite(dw)) return;
  const double weight = gen.MBase > 0.0F ? static_cast<double>(gen.MBase) : 1.0;
  TTxIslandFrequency* at = nullptr;
  for (TTxIslandFrequency& island : islands)
    if (island.Island == gen.Bus->Island) at = &island;
  if (at == nullptr) at = &islands.emplace_back(TTxIslandFrequency{gen.Bus->Island});
  at->Weight += weight;
  at->Sum += weight * dw;
  if (weight > at->Largest) {
    at->Largest = weight;
    at->Named = &gen;
  }
}

// The machine's bus number and ID, or the infinite bus's number.
void Name(const TTxGenObject* gen, const TTxBusObject* bus, std::int32_t& number, std::string& id, bool& infinite) {
  infinite = gen == nullptr;
  number = gen != nullptr ? gen->BusNumberRead : bus->Number;
  id = gen != nullptr ? gen->Id : std::string();
}

}  // namespace

void TTxSolutionObject::TrackFrequency(const TTxTime& time) {
  TTxSynchronismWatch& watch = Synchronism;
  for (const TTxIslandFrequency& island : islandFrequencies_) {
    if (island.Island != nullptr && island.Island->HasInfiniteBus) continue;
    const double deviation = island.Sum / island.Weight;
    if (std::fabs(deviation) > std::fabs(watch.MaxFrequencyDeviation)) {
      watch.MaxFrequencyDeviation = deviation;
      watch.MaxFrequencyTime = time;
    }
    if (watch.FrequencyLost || !(std::fabs(deviation) > watch.FrequencyLimitShare)) continue;
    watch.FrequencyLost = true;
    watch.FrequencyLostTime = time;
    watch.FrequencyLostDeviation = deviation;
    watch.FrequencyBus = island.Named->BusNumberRead;
    watch.FrequencyId = island.Named->Id;
  }
}

double TTxSolutionObject::TrackSynchronism(const TTxTime& time) {
  const TTxPowerSystem& ps = *powerSystem_;
  TTxSynchronismWatch& watch = Synchronism;
  watch.LimitDegrees = ps.StoredValue7001;
  if (!infiniteBusesListed_) {
    infiniteBuses_.clear();
    for (int i = 1; i <= ps.Buses.Count(); ++i)
      if (const TTxBusObject* bus = ps.Buses.ByIndex(i); bus != nullptr && bus->InfiniteBus) infiniteBuses_.push_back(bus);
    infiniteBusesListed_ = true;
  }
  // The spread over every generator in service, islands or not (one without a machine at 0),
  // with the infinite buses' angles.
  bool anyGen = false;
  double high = 0.0;
  double low = 0.0;
  std::vector<TTxIslandSpread>& islands = islandSpreads_;
  islands.clear();
  islandFrequencies_.clear();
  // One visit of each unit takes its angle and its island's share of the frequency.
  for (int i = 1; i <= ps.GeneratorCount(); ++i) {
    const TTxGenObject* gen = ps.GeneratorByIndex(i);
    if (gen == nullptr || !gen->GetEnabled()) continue;
    TakeFrequency(islandFrequencies_, *gen);
    // A machine's angle as it stands after the pending turn (one without a machine holds 0).
    const double angle = gen->Machine() != nullptr ? ps.ReferencedAngle(gen->RotorAngle()) : gen->RotorAngle();
    if (!anyGen || angle > high) high = angle;
    if (!anyGen || angle < low) low = angle;
    anyGen = true;
    if (gen->Machine() == nullptr || gen->Bus == nullptr) continue;
    Take(islands, gen->Bus->Island, angle, gen, nullptr);
  }
  // An infinite bus holds its angle: a machine that slips against it loses synchronism too.
  bool anyBus = false;
  double busHigh = 0.0;
  double busLow = 0.0;
  for (const TTxBusObject* bus : infiniteBuses_) {
    const double angle = ComplexArg(bus->V0);
    if (!anyBus || angle < busLow) busLow = angle;
    if (!anyBus || angle > busHigh) busHigh = angle;
    anyBus = true;
    Take(islands, bus->Island, angle, nullptr, bus);
  }
  if (anyBus) {
    if (busLow < low) low = busLow;
    if (busHigh > high) high = busHigh;
  }
  TrackFrequency(time);
  const double spread = high - low;
  const TIslandSpread* widest = nullptr;
  for (const TIslandSpread& s : islands)
    if (widest == nullptr || s.High - s.Low > widest->High - widest->Low) widest = &s;
  if (widest == nullptr) return spread;
  const double degrees = (widest->High - widest->Low) * kDegreesPerRadian;
  if (degrees > watch.MaxDegrees) {
    watch.MaxDegrees = degrees;
    watch.MaxTime = time;
  }
  if (watch.Lost || !(watch.LimitDegrees > 0.0) || !(degrees > watch.LimitDegrees)) return spread;
  watch.Lost = true;
  watch.LostTime = time;
  watch.LostDegrees = degrees;
  Name(widest->LeadingGen, widest->LeadingBus, watch.LeadingBus, watch.LeadingId, watch.LeadingIsInfiniteBus);
  Name(widest->LaggingGen, widest->LaggingBus, watch.LaggingBus, watch.LaggingId, watch.LaggingIsInfiniteBus);
  return spread;
}

}  // namespace ky
