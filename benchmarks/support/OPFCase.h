// What the benchmarks of the LP OPF and of the time-step simulation do to a public case: a
// log that keeps nothing, every unit a seeded quadratic cost with OPF control of its MW, and
// every area under one super area on OPF control.
#pragma once

#include <random>

#include "case/PowerSystem.h"
#include "network/buses/Gen.h"
#include "network/groups/Area.h"
#include "network/groups/SuperArea.h"
#include "options/OPFOptions.h"
#include "ui/LogSink.h"

namespace ky::bench {

class TQuietLog : public IKyLogSink {
 public:
  void AddLine(const WideString&, bool) override {}
  void AddLineEx(const WideString&, std::int32_t, std::int32_t, bool) override {}
  void RaiseNestingLevel() override {}
  void LowerNestingLevel() override {}
  void AppendToLastLine(const WideString&, bool) override {}
  void Refresh() override {}
};

// Every unit in table order: a cubic cost curve with c0 0-500, c1 10-40, c2 0.002-0.05 drawn
// from the seed, fuel cost 1, OPF control of its MW; the OPF takes 10 MW segments of them.
inline void SeedQuadraticCosts(TPowerSystem& ps, unsigned seed) {
  std::string m;
  TOPFOptions::setOPF_GenCostModel(2, m);
  TOPFOptions::setOPF_MWPerSegment(10, m);
  std::mt19937 rng(seed);
  auto uniform = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng); };
  for (TGen* g : ps.Gens()) {
    g->SetCostModel(KyGenCostCubic);
    g->SetFuelCost(false, 1);
    g->SetIOCoefficient(0, static_cast<float>(uniform(0, 500)));
    g->SetIOCoefficient(1, static_cast<float>(uniform(10, 40)));
    g->SetIOCoefficient(2, static_cast<float>(uniform(0.002, 0.05)));
    g->SetIOCoefficient(3, 0);
    g->SetLPMW(2);
  }
}

// One super area "Whole case" on OPF control holding every area.
inline void PutAreasUnderOneOPFSuperArea(TPowerSystem& ps, bool marginalLosses) {
  TSuperArea* whole = ps.AddSuperArea(new TSuperArea(KyAGCOPF, &ps, "Whole case"));
  whole->SetOPFMarginalLosses(marginalLosses);
  for (TArea* area : ps.Areas())
    if (area) area->SetSuperAreaByName("Whole case", false);
}

}  // namespace ky::bench
