// Equipment transfer over the case's elements: what a bus lists, and how its devices and
// branch ends move to the destination bus.
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "case/PowerSystem.h"
#include "network/branches/TRLine.h"
#include "network/branches/ThreeWindingXFormer.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/BusShuntWrapper.h"
#include "network/buses/Gen.h"
#include "network/buses/SwitchedShunt.h"
#include "objects/EquipmentTransfer.h"
#include "objects/KyObjectText.h"

namespace ky {

void TBus::TransferEquipment(int /*mode*/, TKyEquipmentTransferList& transferList) {
  // The wrapper is made for this call only, so release() gives up its ownership here and the list
  // receives the bare pointer.
  if (std::unique_ptr<TBusShuntWrapper> own = TBusShuntWrapper::ForBus(this))
    transferList.AddTemporaryDevice(own.release(), 0, true);
  for (TSwitchedSHunt* shunt : switchedShunts_) transferList.AddDevice(shunt, 0);
  for (TBusLoad* load : loads_) transferList.AddDevice(load, 0);
  for (TGen* gen : generators_) transferList.AddDevice(gen, 0);
  // The terminal index is stored with the element because a branch can be listed from either of
  // its buses, and the index tells which end is to move.
  for (const TConnection& connection : connections_)
    if (connection.Element)
      transferList.AddDevice(connection.Element, connection.Element->GetTerminalIndex(this));
}

// Exactly 100 percent moves this unit itself; another value goes to the case as a share, narrowed
// to float. The case is found through the present bus, so a unit without a bus, or a destination
// that is not a bus, leaves everything unchanged.
void TGen::MoveToBus(TKyObject* /*origin*/, TKyObject* destination, int option, double percent) {
  auto* target = dynamic_cast<TBus*>(destination);
  TPowerSystem* ps = GetBus() ? GetBus()->GetCase() : nullptr;
  if (!ps || !target) return;
  if (percent == 100)
    ps->MoveGenerator(target, this, option != 0);
  else
    ps->MoveGeneratorPercent(target, this, static_cast<float>(percent), option != 0);
}

void TBusLoad::MoveToBus(TKyObject* /*origin*/, TKyObject* destination, int option,
                         double percent) {
  auto* target = dynamic_cast<TBus*>(destination);
  TPowerSystem* ps = GetBus() ? GetBus()->GetCase() : nullptr;
  if (!ps || !target) return;
  if (percent == 100)
    ps->MoveLoad(target, this, option != 0);
  else
    ps->MoveLoadPercent(target, this, static_cast<float>(percent), option != 0);
}

// A switched shunt moves whole: the percentage is ignored.
void TSwitchedSHunt::MoveToBus(TKyObject* /*origin*/, TKyObject* destination, int option,
                               double /*percent*/) {
  auto* target = dynamic_cast<TBus*>(destination);
  TPowerSystem* ps = GetBus() ? GetBus()->GetCase() : nullptr;
  if (ps && target) ps->MoveSwitchedShunt(target, this, option != 0);
}

int TTRLine::GetTerminalIndex(const TKyObject* bus) const {
  // The null test matters: without it a null bus would match an end that has no bus and be
  // answered as a terminal.
  if (bus && bus == fromBus_) return 0;
  if (bus && bus == toBus_) return 1;
  return -1;
}

// Answers 4 when the destination already is the branch's other end, since the move would put both
// ends on one bus, and 0 otherwise, also when either object is not a bus.
int TTRLine::CheckTransfer(TKyObject* origin, TKyObject* destination) const {
  const auto* from = dynamic_cast<const TBus*>(origin);
  const auto* to = dynamic_cast<const TBus*>(destination);
  if (!from || !to) return 0;
  const TBus* other = GetTerminalIndex(from) == 0 ? toBus_ : fromBus_;
  if (to == other) return 4;
  // A winding also conflicts when another winding of the same transformer has the destination as
  // its from bus.
  if (GetThreeWindingXF())
    for (int i = 0; i < 3; ++i) {
      const TTRLine* winding = GetThreeWindingXF()->GetWinding(i);
      if (winding && winding != this && winding->GetFromBus() == to) return 4;
    }
  return 0;
}

void TTRLine::MoveToBus(TKyObject* origin, TKyObject* destination, int /*option*/,
                        double /*percent*/) {
  auto* target = dynamic_cast<TBus*>(destination);
  TPowerSystem* ps = fromBus_ ? fromBus_->GetCase() : nullptr;
  if (!ps || !target) return;
  // Only the end at the origin changes: for a branch from bus 10 to bus 20, origin 20 and
  // destination 30 give 10 and 30.
  TBus* newFrom = GetTerminalIndex(origin) > 0 ? fromBus_ : target;
  TBus* newTo = GetTerminalIndex(origin) > 0 ? target : toBus_;
  std::string circuit = GetCircuit();
  if (!GetThreeWindingXF()) {
    // A parallel branch with the same circuit ID between the new ends would make the two
    // indistinguishable by buses and circuit, so this one then takes a unique ID. The branch
    // itself is left out of the comparison, and windings of a three-winding transformer keep their
    // ID.
    const std::string key = UpperTrim(GetCircuit());
    for (const TConnection& connection : newFrom->Connections()) {
      const TTRLine* branch = connection.GetBranch();
      if (branch && branch != this && connection.FarBus == newTo &&
          UpperTrim(branch->GetCircuit()) == key) {
        circuit = UniqueCircuitID(newFrom, newTo);
        break;
      }
    }
  }
  ps->MoveBranchEnds(this, newFrom, newTo, circuit);
}

bool TTRLine::IsLowImpedance(bool strict, double threshold) const {
  // Both magnitudes must be strictly below the threshold; the negated form also turns away NaN.
  if (!(std::fabs(r_) < threshold && std::fabs(x_) < threshold)) return false;
  // Strict also demands a plain connection: no charging, no line shunts, no phase shift and a tap
  // of exactly 1.
  return !strict || (b_ == 0 && lineShunts_.empty() && phase_ == 0 && tap_ == 1);
}

// A missing end gives 0, which then marks an unknown voltage and not a measured one.
double TTRLine::GetMinTerminalVpu() const {
  if (!fromBus_ || !toBus_) return 0;
  return std::min(fromBus_->GetVoltPU(), toBus_->GetVoltPU());
}

double TTRLine::GetMaxTerminalVpu() const {
  if (!fromBus_ || !toBus_) return 0;
  return std::max(fromBus_->GetVoltPU(), toBus_->GetVoltPU());
}

}  // namespace ky
