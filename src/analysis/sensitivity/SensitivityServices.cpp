#include "analysis/sensitivity/SensitivityServices.h"

#include <vector>

#include "analysis/sensitivity/FlowSensitivity.h"
#include "analysis/sensitivity/LODF.h"
#include "analysis/sensitivity/LossSensitivity.h"
#include "analysis/sensitivity/PTDF.h"
#include "case/CTGSet.h"
#include "case/PowerSystem.h"
#include "network/branches/TRLine.h"
#include "network/interfaces/Interface.h"
#include "powerflow/SolvePowerFlow.h"

namespace ky {

namespace {

// The contingency set's base-case dV/dQ: the buses' self sensitivities from the polar
// Jacobian at the present solution.
bool BaseCaseVoltageSensitivities(TPowerSystem& ps, const std::vector<TBus*>& buses) {
  return CalculateVoltageSelfSensitivitiesQ(ps, buses, true);
}

// The outage (or closure) factors the contingent elements of interfaces combine: on each
// listed branch the change of its from-to flow per unit of the switched branch's flow from
// its from bus (its to bus with Reverse).
// The DC matrix is factored on the first request of a series (FirstCall) and serves the
// rest of it.
bool InterfaceOutageFactors(const TOutageFactorRequest& request) {
  if (!request.Case || !request.Branch || !request.Monitored) return false;
  thread_local TLODFCalculator calc;
  thread_local const TPowerSystem* prepared = nullptr;
  thread_local bool preparedMode = false;
  if (request.FirstCall || prepared != request.Case || preparedMode != request.Mode) {
    prepared = nullptr;
    if (!calc.Prepare(*request.Case, request.Mode, false)) return false;
    prepared = request.Case;
    preparedMode = request.Mode;
  }
  if (!calc.ComputeOutageAngles(request.Branch, request.Opening ? KyLODFOutage : KyLODFClosure)) return false;
  const double sign = request.Reverse ? -1.0 : 1.0;
  bool ok = true;
  for (TTRLine* b : *request.Monitored)
    if (b) b->SetLODF(sign * calc.LODFValue(*b, ok));
  return true;
}

}  // namespace

bool RefreshContingentInterfaceFlows(TPowerSystem& ps) {
  bool any = false;
  bool firstCall = true;
  for (const auto& i : ps.Interfaces()) {
    if (i->CountContingencyElements(true) == 0) continue;
    any = true;
    if (!i->GetContingentFlowsComputed()) i->UpdateContingentFlows(firstCall);
  }
  return any;
}

void RegisterSensitivityServices() {
  SetOutageFactorFunction(&InterfaceOutageFactors);
  SetPenaltyFactorUpdater(&UpdatePenaltyFactors);
  SetCTGVoltageSensitivityFunction(&BaseCaseVoltageSensitivities);
  TPowerSystem::SetDefaultTransferPTDFFunction(&CalculateHubTransferPTDFs);
}

}  // namespace ky
