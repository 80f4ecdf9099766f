// The meshed benchmark case of N buses on the network of MeshGrid.h: bus 1 the slack, every
// seventh bus a generator bus holding its voltage, the others loads; lines with resistance,
// reactance and charging, at scattered voltages. The same seed gives the same case.
#pragma once

#include <memory>
#include <random>
#include <string>

#include "case/OPFSystem.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "support/MeshGrid.h"

namespace ky::bench {

inline std::unique_ptr<TOPFSystem> MakeMeshCase(int nodes) {
  auto ps = std::make_unique<TOPFSystem>("Mesh");
  const bench::TGrid grid = bench::MakeGrid(nodes);
  std::mt19937 rng(4242);
  std::uniform_real_distribution<double> u(0.0, 1.0);
  for (int k = 1; k <= nodes; ++k) {
    const std::int16_t type = k == 1 ? KyBusTypeSlack : (k % 7 == 0 ? KyBusTypeGenerator : KyBusTypeLoad);
    std::string name = std::to_string(k);
    name.insert(name.begin(), 'N');
    auto* bus = new TBus(ps.get(), name, k, 1, 1, type, 0.95 + 0.1 * u(rng),
                         -30 + 30 * u(rng), 138.0F, 0, 0);
    TBus* inserted = ps->GetBus(ps->InsertBus(bus, true));
    if (type != KyBusTypeLoad) {
      auto* gen = new TGen("1", inserted, nullptr, 1, 0, 5, -2, 2, 1.02F, 0, 1);
      BusAddGen(*inserted, ps->GetGen(ps->InsertGen(gen)));
    } else {
      inserted->LoadChain().push_back(new TBusLoad("1", 1, inserted, 1, 1, 0.3F, 0.1F, 0, 0, 0, 0, 1, 1));
    }
  }
  int circuit = 0;
  for (const auto& [a, b] : grid.Branches) {
    auto* line = new TTRLine(ps->GetBusByNumber(a), ps->GetBusByNumber(b), std::to_string(++circuit % 99), 1,
                             KyBranchDeviceLine);
    line->SetR(0.005 + 0.01 * u(rng));
    line->SetX(0.05 + 0.1 * u(rng));
    line->SetB(0.02 * u(rng));
    ps->InsertBranch(line);
  }
  ps->AddSlackBus(ps->GetBus(1));
  return ps;
}

}  // namespace ky::bench
