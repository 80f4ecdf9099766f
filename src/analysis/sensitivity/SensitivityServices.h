// What the sensitivity tools install into the layers below them at start-up.
#pragma once

namespace ky {

// Installs the loss penalty-factor update that the power flow runs before economic
// dispatch (powerflow/SolvePowerFlow.h, SetPenaltyFactorUpdater), the contingency set's
// base-case voltage sensitivities (case/CTGSet.h, SetCTGVoltageSensitivityFunction) and the
// hub-to-hub transfer factors of every case (TPowerSystem::SetDefaultTransferPTDFFunction).
void RegisterSensitivityServices();

}  // namespace ky
