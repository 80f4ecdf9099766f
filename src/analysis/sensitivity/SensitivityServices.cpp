#include "analysis/sensitivity/SensitivityServices.h"

#include "analysis/sensitivity/LossSensitivity.h"
#include "powerflow/SolvePowerFlow.h"

namespace ky {

void RegisterSensitivityServices() { SetPenaltyFactorUpdater(&UpdatePenaltyFactors); }

}  // namespace ky
