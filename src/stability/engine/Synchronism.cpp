// The run's watch over synchronism: after every step, the largest rotor-angle difference
// between two machines in service of one island, an infinite bus counting as a machine that
// holds its angle. Machines of different islands have no common frame, so they are never
// compared; a generator without a machine model has no rotor and is left out.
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

// A machine or an infinite bus by its bus number and ID (an infinite bus has none).
struct TRotor {
  std::int32_t Bus = 0;
  std::string Id;
  bool InfiniteBus = false;
};

struct TIslandSpread {
  const TTxIslandObject* Island = nullptr;
  TRotor Leading;
  TRotor Lagging;
  double High = 0.0;
  double Low = 0.0;
};

void Take(std::vector<TIslandSpread>& islands, const TTxIslandObject* island, double angle, const TRotor& rotor) {
  if (!std::isfinite(angle)) return;
  for (TIslandSpread& s : islands) {
    if (s.Island != island) continue;
    if (angle > s.High) {
      s.High = angle;
      s.Leading = rotor;
    }
    if (angle < s.Low) {
      s.Low = angle;
      s.Lagging = rotor;
    }
    return;
  }
  islands.push_back({island, rotor, rotor, angle, angle});
}

}  // namespace

void TTxSolutionObject::TrackSynchronism(const TTxTime& time) {
  const TTxPowerSystem& ps = *powerSystem_;
  TTxSynchronismWatch& watch = Synchronism;
  watch.LimitDegrees = ps.StoredValue7001;
  std::vector<TIslandSpread> islands;
  for (int i = 1; i <= ps.GeneratorCount(); ++i) {
    const TTxGenObject* gen = ps.GeneratorByIndex(i);
    if (gen == nullptr || !gen->GetEnabled() || gen->Machine() == nullptr || gen->Bus == nullptr) continue;
    Take(islands, gen->Bus->Island, gen->RotorAngle(), {gen->BusNumberRead, gen->Id, false});
  }
  // An infinite bus holds its angle: a machine that slips against it loses synchronism too.
  for (int i = 1; i <= ps.Buses.Count(); ++i) {
    const TTxBusObject* bus = ps.Buses.ByIndex(i);
    if (bus != nullptr && bus->InfiniteBus) Take(islands, bus->Island, ComplexArg(bus->V0), {bus->Number, "", true});
  }
  const TIslandSpread* widest = nullptr;
  for (const TIslandSpread& s : islands)
    if (widest == nullptr || s.High - s.Low > widest->High - widest->Low) widest = &s;
  if (widest == nullptr) return;
  const double degrees = (widest->High - widest->Low) * kDegreesPerRadian;
  if (degrees > watch.MaxDegrees) {
    watch.MaxDegrees = degrees;
    watch.MaxTime = time;
  }
  if (watch.Lost || !(watch.LimitDegrees > 0.0) || !(degrees > watch.LimitDegrees)) return;
  watch.Lost = true;
  watch.LostTime = time;
  watch.LostDegrees = degrees;
  watch.LeadingBus = widest->Leading.Bus;
  watch.LeadingId = widest->Leading.Id;
  watch.LeadingIsInfiniteBus = widest->Leading.InfiniteBus;
  watch.LaggingBus = widest->Lagging.Bus;
  watch.LaggingId = widest->Lagging.Id;
  watch.LaggingIsInfiniteBus = widest->Lagging.InfiniteBus;
}

}  // namespace ky
