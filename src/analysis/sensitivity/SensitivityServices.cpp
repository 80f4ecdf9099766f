#include "analysis/sensitivity/SensitivityServices.h"

#include <vector>

#include "analysis/sensitivity/FlowSensitivity.h"
#include "analysis/sensitivity/LossSensitivity.h"
#include "analysis/sensitivity/PTDF.h"
#include "case/CTGSet.h"
#include "case/PowerSystem.h"
#include "powerflow/SolvePowerFlow.h"

namespace ky {

namespace {

// The contingency set's base-case dV/dQ: the buses' self sensitivities from the polar
// Jacobian at the present solution.
bool BaseCaseVoltageSensitivities(TPowerSystem& ps, const std::vector<TBus*>& buses) {
  return CalculateVoltageSelfSensitivitiesQ(ps, buses, true);
}

}  // namespace

void RegisterSensitivityServices() {
  SetPenaltyFactorUpdater(&UpdatePenaltyFactors);
  SetCTGVoltageSensitivityFunction(&BaseCaseVoltageSensitivities);
  TPowerSystem::SetDefaultTransferPTDFFunction(&CalculateHubTransferPTDFs);
}

}  // namespace ky
