// A cubic-cost generator and the IEEE 14-bus case for the economics tests.
#pragma once

#include <string>

#include "case/OPFSystem.h"
#include "formats/pti/PTIRawFormat.h"
#include "network/CaseBuilder.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "network/buses/GenBid.h"
#include "powerflow/PowerFlowServices.h"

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

// Replaces the unit's bid curve (the old points are freed).
inline void SetBidCurve(TGen& gen, TGenBid* head) {
  TGenBid::FreeGenBidList(gen.BidCurve());
  gen.BidCurve() = head;
}

// Reads the IEEE 14-bus case with the power flow's services and every unit on AGC; the error
// text when it cannot be read.
inline std::string ReadIEEE14OnAGC(TPowerSystem& ps) {
  InstallPowerFlowServices(ps);
  int warnings = 0;
  std::string error;
  if (!ReadPTIRawCaseFile(std::string(KY_TEST_DATA_DIR) + "/formats/raw/ieee14_v32_andes.raw", nullptr, 0, ps,
                          nullptr, warnings, error))
    return error.empty() ? "not read" : error;
  for (TGen* gen : ps.Gens())
    if (gen) gen->SetAGC(true);
  return {};
}

}  // namespace ky::test
