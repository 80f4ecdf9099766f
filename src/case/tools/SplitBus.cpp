/*
 * Proposes a number for a bus split off an existing one, and creates that bus with an optional
 * tie. CreateSplitBus checks any number itself, so a proposal need not be used.
 */
#include "case/tools/SplitBus.h"

#include <numbers>

#include "case/PowerSystem.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"

namespace ky {

int ProposeSplitBusNumber(const TPowerSystem& ps, const TBus* existing) {
  const int count = ps.BusCount();
  // The last slot is taken as the highest number, which relies on the bus table being in ascending
  // number order.
  const int highest = count > 0 ? ps.GetBus(count)->GetBusNum() : 0;
  long long proposal = static_cast<long long>(highest) + 1;
  if (existing && existing->GetTableIndex() >= 1 && existing->GetTableIndex() <= count) {
    // Walks up while numbers stay consecutive; slot 1 has no predecessor to compare. For bus 11
    // among 10, 11, 12 and 20 it stops at 20 and proposes 13.
    int i = existing->GetTableIndex();
    while (i <= count && (i == 1 || ps.GetBus(i)->GetBusNum() == ps.GetBus(i - 1)->GetBusNum() + 1)) ++i;
    if (i <= count) proposal = static_cast<long long>(ps.GetBus(i - 1)->GetBusNum()) + 1;
  }
  return proposal > 999999 ? 0 : static_cast<int>(proposal);
}

bool CreateSplitBus(TPowerSystem& ps, TBus* existing, int number, std::string name, bool insertTie,
                    bool normallyOpen, TSplitBusResult& result, std::string& error) {
  result = {};
  if (!existing) {
    error = "You must identify the bus to split.";
    return false;
  }
  if (number < 1) {
    error = "The new bus number must be 1 or more.";
    return false;
  }
  if (ps.GetBusByNumber(number)) {
    error = "Bus number " + std::to_string(number) + " already exists. Please enter a different number.";
    return false;
  }
  if (ps.BusCount() >= KySplitBusMaxBuses) {
    error = "Maximum Number of Buses Reached for this Version";
    return false;
  }
  if (name.empty()) name = std::to_string(number);
  auto* bus = new TBus(&ps, name, number, existing->GetAreaNum(), existing->GetZoneNum(), existing->GetBusType(),
                       existing->GetVoltPU(), existing->GetAngleRad() * 180.0 / std::numbers::pi,
                       existing->GetNomVolt(), 0.0F, 0.0F);
  const int slot = ps.InsertBus(bus, true);
  if (slot <= 0) {
    error = "Maximum Number of Buses Reached for this Version";
    return false;
  }
  // The bus is fetched from the slot InsertBus returned, which is its place in the table.
  result.NewBus = ps.GetBus(slot);
  if (insertTie) {
    auto* tie = new TTRLine(existing, result.NewBus, "1", normallyOpen ? 0 : 1, KyBranchDeviceLine);
    // If the tie is not inserted, the split still succeeds and BusTie stays null, so callers must
    // check it.
    if (ps.InsertBranch(tie)) {
      tie->SetElectricalData(TBranchRatings{}, normallyOpen ? 0 : 1, 0.0, 0.0001, 0.0, 1.0, 0.0);
      result.BusTie = tie;
    }
  }
  ps.SetTopologyChanged(true);
  ps.SetModified(true);
  return true;
}

}  // namespace ky
