// Three bus hubs and the three corridors between them on the shared 240-bus case, for the
// bus hub and corridor dialog tests: hub 10 "North" of the first three buses with a load and
// one with a generator, 20 "South" of the first two loaded buses from slot 121 of the table,
// 30 "East" of the first loaded bus from slot 201; corridors 10 to 20, 10 to 30 and 20 to 30,
// each calculated (the sensitivities' transfer factors are installed).
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "analysis/sensitivity/SensitivityServices.h"
#include "case/PowerSystem.h"
#include "network/buses/Bus.h"
#include "network/groups/BusHub.h"
#include "network/groups/TransmissionCorridor.h"

namespace ky::test {

inline void AddWecc240Hubs(TPowerSystem& ps) {
  RegisterSensitivityServices();
  const std::vector<TBus*>& buses = ps.Buses();
  ASSERT_GT(buses.size(), 200U);
  const auto add = [&](int number, const std::string& name, const std::vector<TBus*>& members) {
    TBusHub* hub = ps.BusHubs().FindOrAdd(number, name, false);
    hub->SetPTDFType(KyHubEqual);
    for (TBus* bus : members) hub->AddMember(bus);
  };
  const auto pick = [&](std::size_t from, std::size_t count, bool generator) {
    std::vector<TBus*> out;
    for (std::size_t i = from; i < buses.size() && out.size() < count; ++i)
      if (generator ? !buses[i]->Generators().empty() : !buses[i]->Loads().empty()) out.push_back(buses[i]);
    return out;
  };
  std::vector<TBus*> north = pick(0, 3, false);
  north.push_back(pick(0, 1, true).front());
  add(10, "North", north);
  add(20, "South", pick(120, 2, false));
  add(30, "East", pick(200, 1, false));
  for (const auto& [source, sink] : std::vector<std::pair<int, int>>{{10, 20}, {10, 30}, {20, 30}}) {
    auto corridor = std::make_unique<TTransmissionCorridor>(&ps, ps.BusHubs().FindByNumber(source),
                                                            ps.BusHubs().FindByNumber(sink));
    std::string error;
    ASSERT_TRUE(corridor->Calculate(error, false, 0.0, 0.0)) << error;
    ASSERT_TRUE(ps.Corridors().AddIfNew(corridor));
  }
  ps.SetModified(false);
}

}  // namespace ky::test
