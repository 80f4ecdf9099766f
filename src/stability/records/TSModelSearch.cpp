/*
 * Classifies generators and buses for a stability run, with null pointers answered before they are
 * used; the negative-load test builds on the infinite-bus test.
 */
#include "stability/records/TSModelSearch.h"

#include "network/buses/Gen.h"
#include "network/buses/GenTSModels.h"
#include "stability/records/MachineModels.h"
#include "stability/records/TSSolution.h"

namespace ky {

bool IsInfiniteTSMachine(const TTSGenericObject* machine) {
  // Comparing the class descriptor by address admits exactly this class, which the cast below
  // relies on; null or another class gives false.
  if (machine == nullptr || &machine->Class() != &TGENCLSMachineModel::StaticClass()) return false;
  const auto& values = static_cast<const TGENCLSMachineModel*>(machine)->Values();
  return values.H == 0.0F && values.D == 0.0F;
}

bool IsInfiniteTSBus(const TBus* bus, const TTSOptionValues& options) {
  return bus != nullptr && bus->GetBusType() == KyBusTypeSlack && options.InfiniteBusModeling == 1;
}

bool IsTSNegativeLoadGen(const TGen& gen, const TTSOptionValues& options) {
  const TGenTSModelLists* lists = gen.GetTSModels();
  return gen.GetStatus() && (lists == nullptr || lists->Machines.GetActiveModel() == nullptr) &&
         !IsInfiniteTSBus(gen.GetBus(), options);
}

}  // namespace ky
