// Structure signatures of the case: cheap numbers that grids and the stored base case compare
// to learn whether the set of buses, loads, generators, switched shunts or branches changed.
#include <cmath>

#include "case/PowerSystem.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/buses/SwitchedShunt.h"
#include "network/interfaces/Interface.h"
#include "network/interfaces/InterfaceElement.h"

namespace ky {

namespace {

// Serial ids stay far below 2^53, so the sums are exact in double precision.
double Identity(const TPSElement& element) { return static_cast<double>(element.GetSerialId()); }

double IdCode(const std::string& id, std::size_t k) {
  return k < id.size() ? static_cast<unsigned char>(id[k]) : ' ';
}

}  // namespace

double TPowerSystem::BusSignature(bool, bool) const {
  double sum = 0;
  for (const TBus* bus : Buses()) sum += Identity(*bus) + 3.0 * bus->GetBusNum();
  return sum;
}

double TPowerSystem::LoadSignature(bool, bool) const {
  double sum = 0;
  for (const TBus* bus : Buses())
    for (const TBusLoad* load : bus->Loads())
      sum += Identity(*load) + 3.0 * bus->GetBusNum() + IdCode(load->GetID(), 0) + IdCode(load->GetID(), 1);
  return sum;
}

double TPowerSystem::GenSignature(bool, bool) const {
  double sum = 0;
  for (const TBus* bus : Buses())
    for (const TGen* gen : bus->Generators()) sum += Identity(*gen) + 3.0 * bus->GetBusNum();
  return sum;
}

double TPowerSystem::SwitchedShuntSignature(bool, bool) const {
  double sum = 0;
  for (const TBus* bus : Buses())
    for (const TSwitchedSHunt* shunt : bus->SwitchedShunts()) sum += Identity(*shunt) + 3.0 * bus->GetBusNum();
  return sum;
}

double TPowerSystem::BranchSignature(bool, bool inServiceOnly) const {
  double sum = 0;
  for (TTRLine* b = FirstBranch(); b; b = b->NextBranch()) {
    if (inServiceOnly && !b->IsInService()) continue;
    const std::string& circuit = b->GetCircuit();
    const double code = IdCode(circuit, 0) + 256.0 * IdCode(circuit, 1);
    sum += std::sqrt(b->GetToBus()->GetBusNum() * 250000.0 + b->GetFromBus()->GetBusNum() + code * 62500000000.0);
  }
  return sum;
}

double TPowerSystem::StructureSignature() const {
  return BusSignature() + LoadSignature() + GenSignature() + SwitchedShuntSignature() + BranchSignature();
}

// ---- Reference flows ----

void TPowerSystem::StoreReferenceFlows() {
  const bool dc = UseDCApprox();
  for (TTRLine* b = FirstBranch(); b; b = b->NextBranch()) b->SetReferenceFlow(b->GetMWFlowAtBus(b->GetFromBus(), dc));
  // Application 7: the transfer tools' rule for contingent interface elements.
  const bool contingent = UseContingentInterfaceElements(7);
  for (const auto& face : Interfaces()) face->SetReferenceFlow(face->GetFlow(0, contingent, nullptr, KyFlowMW, dc, 2));
}

}  // namespace ky
