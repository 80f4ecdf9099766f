// A cubic-cost generator for the economics tests.
#pragma once

#include <string>

#include "case/OPFSystem.h"
#include "network/CaseBuilder.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"

namespace ky::test {

// A unit on AGC at the bus (made when missing) with cost = fuel (1) x (b P + c P^2), P in MW.
inline TGen* AddCubicUnit(TPowerSystem& ps, int busNumber, float pmin, float pmax, float b, float c) {
  TBus* bus = ps.GetBusByNumber(busNumber) ? ps.GetBusByNumber(busNumber) : AddTestBus(ps, busNumber);
  TGen* gen = AddTestGen(ps, bus, std::to_string(bus->Generators().size() + 1), pmin);
  gen->SetMWMin(pmin);
  gen->SetMWMax(pmax);
  gen->SetAGC(true);
  gen->SetCostModel(KyGenCostCubic);
  gen->SetFuelCost(false, 1.0F);
  gen->SetIOCoefficient(1, b);
  gen->SetIOCoefficient(2, c);
  return gen;
}

}  // namespace ky::test
