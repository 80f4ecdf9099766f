/*
 * Decides whether a device belongs in a substation's grids; without a substation, only shunt
 * objects whose bus exists and has no substation pass.
 */
#include "dialogs/groups/SubstationDeviceGrids.h"

#include "network/buses/Bus.h"
#include "network/buses/PSShuntObject.h"
#include "network/groups/Substation.h"

namespace ky {

bool KyDeviceAtSubstation(const TKyObject& device, const TSubstation* substation) {
  if (substation) return KyDeviceInGroup(device, substation);
  const auto* shunt = dynamic_cast<const TPSShuntObject*>(&device);
  return shunt && shunt->GetBus() && !shunt->GetBus()->GetSubstation();
}

}  // namespace ky
