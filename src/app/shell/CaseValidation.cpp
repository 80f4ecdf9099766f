#include "app/shell/CaseValidation.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "case/PowerSystem.h"
#include "foundation/CaptionLookup.h"
#include "foundation/StringClass.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/buses/SwitchedShunt.h"
#include "ui/LogSink.h"

namespace ky {

namespace {

std::u16string Log(std::string_view key) { return GetLogText("KyMain", key); }

// The records that contradict each other: the bus table (slots, number order, owner case),
// the devices each bus lists, the ends of each branch. One pass over each table.
std::vector<std::string> StructuralErrors(const TPowerSystem& ps) {
  std::vector<std::string> errors;
  const std::vector<TBus*>& buses = ps.Buses();
  const auto held = [&](const TBus* bus) {
    if (!bus || bus->GetCase() != &ps) return false;
    const std::int32_t slot = bus->GetTableIndex();
    return slot >= 1 && static_cast<std::size_t>(slot) <= buses.size() && buses[static_cast<std::size_t>(slot) - 1] == bus;
  };
  for (std::size_t i = 0; i < buses.size(); ++i) {
    const TBus* bus = buses[i];
    const std::string name = "bus " + std::to_string(bus->GetBusNum());
    if (bus->GetTableIndex() != static_cast<std::int32_t>(i) + 1) errors.push_back(name + " has a wrong slot");
    if (i > 0 && buses[i - 1]->GetBusNum() >= bus->GetBusNum()) errors.push_back(name + " is out of order");
    if (bus->GetCase() != &ps) errors.push_back(name + " belongs to another case");
    for (const TGen* gen : bus->Generators())
      if (gen->GetBus() != bus) errors.push_back(name + " lists a generator of another bus");
    for (const TBusLoad* load : bus->Loads())
      if (load->GetBus() != bus) errors.push_back(name + " lists a load of another bus");
    for (const TSwitchedSHunt* shunt : bus->SwitchedShunts())
      if (shunt->GetBus() != bus) errors.push_back(name + " lists a switched shunt of another bus");
  }
  for (const TTRLine* branch = ps.FirstBranch(); branch; branch = branch->NextBranch())
    if (!held(branch->GetFromBus()) || !held(branch->GetToBus()))
      errors.push_back("branch " + std::to_string(branch->GetListNumber()) + " joins a bus the case does not hold");
  return errors;
}

}  // namespace

TKyCaseValidation ValidateCase(TPowerSystem& ps) {
  TKyCaseValidation counts;
  for (const std::string& problem : StructuralErrors(ps)) {
    AddMessageToLog(Log("KYS_Log_ValidationError") + UTF8ToWide(problem), true);
    ++counts.Errors;
  }
  for (TBus* bus : ps.Buses()) {
    if (!bus->IsConnected()) continue;
    const std::u16string number = UTF8ToWide(std::to_string(bus->GetBusNum()));
    if (bus->GetBusType() == KyBusTypeSlack && !bus->FirstOnlineGen(false)) {
      AddMessageToLog(Log("KYS_Log_ValidationSlackWithoutGen:1") + number + Log("KYS_Log_ValidationSlackWithoutGen:2"),
                      true);
      ++counts.Warnings;
    }
    if (std::fabs(bus->GetVoltPU()) < 0.01) {
      AddMessageToLog(Log("KYS_Log_ValidationZeroVoltage:1") + number + Log("KYS_Log_ValidationZeroVoltage:2"), true);
      ++counts.Warnings;
    }
  }
  return counts;
}

}  // namespace ky
