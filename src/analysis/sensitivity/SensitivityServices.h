// What the sensitivity tools install into the layers below them at start-up.
#pragma once

namespace ky {

class TPowerSystem;

// Installs the loss penalty-factor update that the power flow runs before economic
// dispatch (powerflow/SolvePowerFlow.h, SetPenaltyFactorUpdater), the contingency set's
// base-case voltage sensitivities (case/CTGSet.h, SetCTGVoltageSensitivityFunction) and the
// hub-to-hub transfer factors of every case (TPowerSystem::SetDefaultTransferPTDFFunction).
void RegisterSensitivityServices();

// Computes the flows of the contingent elements of every interface that has contingent
// elements in force and no flows computed since the case last changed (the outage factors
// come from the function RegisterSensitivityServices installs). True when an interface has
// contingent elements.
bool RefreshContingentInterfaceFlows(TPowerSystem& ps);

}  // namespace ky
