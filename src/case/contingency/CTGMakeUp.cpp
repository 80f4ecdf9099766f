// Make-up power of the linear contingency run: the injection changes that a contingency's
// actions booked to the areas are spread over the generators under automatic generation
// control into the bus injection changes of the linear solution (see CTGApply.h).
#include <cmath>
#include <unordered_map>

#include "case/PowerSystem.h"
#include "case/contingency/CTGApply.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "network/groups/Area.h"
#include "options/CTGOptions.h"
#include "options/SolutionOptions.h"

namespace ky {

namespace {

struct TSavedGen {
  TGen* Gen;
  bool AGC;
  float ParFac;
  float MW, MWMin, MWMax;
};

// The generator's participation in the direction (above 0 an increase): 0 at the limit it
// would move beyond while its limits apply.
double Available(const TGen& g, double direction) {
  if (g.MWLimitsEnforced()) {
    if (direction > 0 && g.GetGenMW() >= g.GetMWMax()) return 0;
    if (direction < 0 && g.GetGenMW() <= g.GetMWMin()) return 0;
  }
  return g.GetParFac(0);
}

bool Takes(const TGen& g) { return g.GetAGC() && g.IsOnline(false); }

}  // namespace

void DistributeContingencyMWChange(TPowerSystem& ps, const std::vector<TGen*>& offAGC, bool keepSetpoints,
                                   std::vector<double>& changes) {
  const bool enforce = TTesSolutionOptions::getEnforceGenMWLimits();
  const bool areaParts = TCTGOptions::getUseAreaPartsMakeUpPower() == 0;
  const bool saveSetpoints = enforce && !keepSetpoints;
  // 1. What is given back afterwards.
  std::vector<TSavedGen> saved;
  for (TGen* g : ps.Gens())
    if (g) saved.push_back({g, g->GetAGC(), g->GetParFac(0), g->GetGenMW(), g->GetMWMin(), g->GetMWMax()});
  // 2. Post-contingency overrides and maximum responses.
  for (TGen* g : ps.Gens()) {
    if (!g) continue;
    if (g->GetPostCTGPreventAGC() == 1) g->SetAGC(false);
    if (g->GetPostCTGPreventAGC() == 2) g->SetAGC(true);
    if (g->GetParFac(1) >= 0) g->SetParFac(0, g->GetParFac(1));
    const float r = g->GetCTGMakeUpGen();
    if (enforce && g->GetAGC() && g->GetStatus() && g->MWLimitsEnforced() && r >= 0) {
      const float p = g->GetGenMW();
      if (g->GetMWMax() > p + r) g->SetMWMax(p + r);
      if (g->GetMWMin() < p - r) g->SetMWMin(p - r);
    }
  }
  // 3. Generators taken off AGC.
  for (TGen* g : offAGC)
    if (g) g->SetAGC(false);
  // 4. The areas' generators and the total.
  std::unordered_map<const TBus*, std::size_t> position;
  for (std::size_t k = 0; k < ps.Buses().size(); ++k) position[ps.Buses()[k]] = k;
  std::vector<std::vector<TGen*>> areaGens(static_cast<std::size_t>(ps.AreaCount()));
  double total = 0;
  for (int k = 1; k <= ps.AreaCount(); ++k)
    if (TArea* area = ps.GetArea(k)) total += area->ContingencyMWChange;
  std::vector<TGen*> agcGens;
  for (TGen* g : ps.Gens()) {
    if (!g || !g->IsOnline(false) || !g->GetBus()) continue;
    for (int k = 1; k <= ps.AreaCount(); ++k)
      if (ps.GetArea(k) == g->GetBus()->GetArea()) areaGens[static_cast<std::size_t>(k - 1)].push_back(g);
    if (Takes(*g)) agcGens.push_back(g);
  }
  auto sumAvailable = [&](double direction) {
    double s = 0;
    for (TGen* g : agcGens) s += enforce ? Available(*g, direction) : g->GetParFac(0);
    return s;
  };
  double s = sumAvailable(-total);
  auto take = [&](TGen& g, double h, double& distributed) {
    if (g.MWLimitsEnforced()) {
      if (h < 0 && g.GetGenMW() - h > g.GetMWMax()) h = g.GetGenMW() - g.GetMWMax();
      if (h > 0 && g.GetGenMW() - h < g.GetMWMin()) h = g.GetGenMW() - g.GetMWMin();
    }
    if (enforce || keepSetpoints) g.SetMWSetpoint(static_cast<float>(g.GetGenMW() - h));
    if (g.GetBus()->GetBusType() != KyBusTypeSlack) changes[position[g.GetBus()]] -= h;
    distributed += h;
  };
  // 5./6. Rounds until the change is placed or nothing can take more.
  if (changes.size() < ps.Buses().size()) changes.resize(ps.Buses().size(), 0.0);
  // A bound on the rounds guards against a change that rounding keeps from settling.
  for (int round = 0; round < 1000 && std::fabs(total) > 0.0001 && (areaParts || s != 0); ++round) {
    double distributed = 0;
    if (areaParts) {
      // Every area weighs the same (areas keep no participation factor of their own).
      std::vector<double> available(areaGens.size(), 0.0);
      double weights = 0;
      for (std::size_t a = 0; a < areaGens.size(); ++a) {
        for (TGen* g : areaGens[a])
          if (Takes(*g)) available[a] += enforce ? Available(*g, -total) : g->GetParFac(0);
        if (available[a] != 0) weights += 1.0;
      }
      if (weights == 0) break;
      for (std::size_t a = 0; a < areaGens.size(); ++a) {
        if (available[a] == 0) continue;
        for (TGen* g : areaGens[a]) {
          if (!Takes(*g)) continue;
          const double p = enforce ? Available(*g, -total) : g->GetParFac(0);
          take(*g, p * (total / weights) / available[a], distributed);
        }
      }
    } else {
      for (TGen* g : agcGens) {
        const double p = enforce ? Available(*g, -total) : g->GetParFac(0);
        take(*g, total * p / s, distributed);
      }
    }
    if (!enforce) break;
    total -= distributed;
    if (!areaParts) s = sumAvailable(-total);
  }
  // 7. The areas' bookings are used; the generators get back what was changed.
  for (int k = 1; k <= ps.AreaCount(); ++k)
    if (TArea* area = ps.GetArea(k)) area->ContingencyMWChange = 0;
  for (const TSavedGen& g : saved) {
    g.Gen->SetAGC(g.AGC);
    g.Gen->SetParFac(0, g.ParFac);
    if (saveSetpoints) {
      g.Gen->SetMWSetpoint(g.MW);
      g.Gen->SetMWMin(g.MWMin);
      g.Gen->SetMWMax(g.MWMax);
    }
  }
}

}  // namespace ky
