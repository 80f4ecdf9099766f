// A small case for the time-step tests: buses 1 to 3 in area 1 and zone 1, a load and a
// switched shunt at bus 1, a generator at bus 2, branches 1-2 and 2-3 (circuit 1), the
// interface "IF1", and the case's time point list.
#pragma once

#include <array>
#include <memory>

#include "analysis/timestep/TimePointList.h"
#include "case/OPFSystem.h"
#include "network/CaseBuilder.h"
#include "network/buses/BusLoad.h"
#include "network/buses/SwitchedShunt.h"
#include "network/groups/Area.h"
#include "network/groups/Zone.h"
#include "network/interfaces/Interface.h"

namespace ky::test {

struct TTimeStepCase {
  TTimeStepCase() {
    for (int n = 1; n <= 3; ++n) buses[n - 1] = AddTestBus(ps, n);
    load = new TBusLoad("1", 1, buses[0], 1, 1, 0.5F, 0.1F, 0, 0, 0, 0, 1, 1);
    buses[0]->AddLoad(load, false);
    gen = AddTestGen(ps, buses[1], "1", 0.4F);
    gen->SetMWMax(2.0F);
    line12 = AddTestLine(ps, buses[0], buses[1], 0.1);
    line23 = AddTestLine(ps, buses[1], buses[2], 0.1);
    const std::array<float, 10> mvar{0.1F};
    const std::array<std::int16_t, 10> steps{1};
    shunt = new TSwitchedSHunt(buses[0], nullptr, 1, KySSModeDiscrete, 1, 1.06F, 1.04F, 0.0F,
                               mvar, steps, false, "1", KySSRegulatesVolt, 0, 0, 0);
    buses[0]->SwitchedShuntList().push_back(shunt);
    area = ps.GetAreaByNumber(1);
    zone = ps.GetZoneByNumber(1);
    iface = ps.AddInterface(std::make_unique<TInterface>(&ps, 1, "IF1"));
    list = &KyCaseTimePoints(ps);
  }

  TOPFSystem ps{"TimeStep"};
  TBus* buses[3] = {};
  TBusLoad* load = nullptr;
  TGen* gen = nullptr;
  TSwitchedSHunt* shunt = nullptr;
  TTRLine* line12 = nullptr;
  TTRLine* line23 = nullptr;
  TArea* area = nullptr;
  TZone* zone = nullptr;
  TInterface* iface = nullptr;
  TKyOPFTimePointList* list = nullptr;
};

}  // namespace ky::test
