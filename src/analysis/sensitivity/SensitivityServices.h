// What the sensitivity tools install into the layers below them at start-up.
#pragma once

namespace ky {

// Installs the loss penalty-factor update that the power flow runs before economic
// dispatch (powerflow/SolvePowerFlow.h, SetPenaltyFactorUpdater) and the contingency set's
// base-case voltage sensitivities (case/CTGSet.h, SetCTGVoltageSensitivityFunction).
void RegisterSensitivityServices();

}  // namespace ky
