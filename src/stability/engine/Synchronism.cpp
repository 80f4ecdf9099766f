// The run's watch over synchronism: after every step, the largest rotor-angle difference
// between two machines in service of one island. Machines of different islands have no
// common frame, so they are never compared; a generator without a machine model has no
// rotor and is left out.
#include <cmath>
#include <vector>

#include "stability/engine/Buses.h"
#include "stability/engine/Generators.h"
#include "stability/engine/PowerSystem.h"
#include "stability/engine/SolutionObject.h"

namespace ky {

namespace {

constexpr double kDegreesPerRadian = 57.29577951308232;

struct TIslandSpread {
  const TTxIslandObject* Island = nullptr;
  const TTxGenObject* Leading = nullptr;
  const TTxGenObject* Lagging = nullptr;
  double High = 0.0;
  double Low = 0.0;
};

}  // namespace

void TTxSolutionObject::TrackSynchronism(const TTxTime& time) {
  const TTxPowerSystem& ps = *powerSystem_;
  TTxSynchronismWatch& watch = Synchronism;
  watch.LimitDegrees = ps.StoredValue7001;
  std::vector<TIslandSpread> islands;
  for (int i = 1; i <= ps.GeneratorCount(); ++i) {
    const TTxGenObject* gen = ps.GeneratorByIndex(i);
    if (gen == nullptr || !gen->GetEnabled() || gen->Machine() == nullptr || gen->Bus == nullptr) continue;
    const double angle = gen->RotorAngle();
    if (!std::isfinite(angle)) continue;
    const TTxIslandObject* island = gen->Bus->Island;
    TIslandSpread* spread = nullptr;
    for (TIslandSpread& s : islands)
      if (s.Island == island) spread = &s;
    if (spread == nullptr) {
      islands.push_back({island, gen, gen, angle, angle});
      continue;
    }
    if (angle > spread->High) {
      spread->High = angle;
      spread->Leading = gen;
    }
    if (angle < spread->Low) {
      spread->Low = angle;
      spread->Lagging = gen;
    }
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
  watch.LeadingBus = widest->Leading->BusNumberRead;
  watch.LeadingId = widest->Leading->Id;
  watch.LaggingBus = widest->Lagging->BusNumberRead;
  watch.LaggingId = widest->Lagging->Id;
}

}  // namespace ky
