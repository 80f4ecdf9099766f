#include "stability/records/TSModelSearch.h"

#include "stability/records/MachineModels.h"

namespace ky {

bool IsInfiniteTSMachine(const TTSGenericObject* machine) {
  if (machine == nullptr || &machine->Class() != &TGENCLSMachineModel::StaticClass()) return false;
  const auto& values = static_cast<const TGENCLSMachineModel*>(machine)->Values();
  return values.H == 0.0F && values.D == 0.0F;
}

}  // namespace ky
