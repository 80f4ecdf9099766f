/*
 * Turns the choice made on the fault form into a plan, and a solved fault current into display
 * text, without solving or showing anything itself. PlanFault tests the choice in a fixed order
 * and returns at the first test that settles it, so an early refusal or terminal fallback hides
 * the later ones. FaultCurrentTexts reads its values from the solver after a calculation.
 */
#include "analysis/fault/FaultFormRules.h"

#include <cmath>

#include "analysis/fault/FaultSolver.h"
#include "case/PowerSystem.h"
#include "foundation/NumberFormat.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "options/SolutionOptions.h"
#include "ui/MessageSink.h"

namespace ky {

namespace {

TFaultFormPlan Refuse(const char* key, int dialogType) {
  TFaultFormPlan plan;
  plan.Step = TFaultFormStep::Refuse;
  plan.MessageKey = key;
  plan.DialogType = dialogType;
  return plan;
}

TFaultFormPlan Calculate(TKyObject* object, int location) {
  TFaultFormPlan plan;
  plan.Step = TFaultFormStep::Calculate;
  plan.Object = object;
  plan.Location = location;
  return plan;
}

}  // namespace

TFaultFormPlan PlanFault(const TPowerSystemSC& solver, const TPowerSystem& ps, const TFaultFormChoice& choice) {
  if (!choice.InLine) {
    if (!choice.Bus) return Refuse("KYS_Msg_FaultBusNotFound", KyDlgError);
    if (!choice.Bus->IsConnected()) return Refuse("KYS_Msg_FaultBusOutOfService", KyDlgError);
    if (choice.Bus->GetBusNum() == solver.FaultPointBusNumber())
      return Refuse("KYS_Msg_SelectedBusDummy", KyDlgInformation);
    return Calculate(choice.Bus, 0);
  }
  TTRLine* branch = choice.Branch;
  if (!branch) return Refuse("KYS_Msg_FaultLineNotFound", KyDlgError);
  // A NearBus other than the to bus, null included, counts as the from bus.
  TBus* nearBus = choice.NearBus == branch->GetToBus() ? branch->GetToBus() : branch->GetFromBus();
  TBus* farBus = nearBus == branch->GetFromBus() ? branch->GetToBus() : branch->GetFromBus();
  const int percent = choice.Percent < 0 ? 0 : (choice.Percent > 100 ? 100 : choice.Percent);
  // An in-line fault needs one more bus, so a full case moves it to the closer terminal: 50
  // percent goes to the near bus, 51 to the far one.
  if (ps.BusCount() >= KyMaxBuses) {
    TFaultFormPlan plan;
    plan.Step = TFaultFormStep::FaultTerminal;
    plan.MessageKey = "KYS_Msg_FaultModeledAtATerminal";
    plan.DialogType = KyDlgInformation;
    plan.Terminal = percent > 50 ? farBus : nearBus;
    return plan;
  }
  if (percent == 0 || percent == 100) {
    TFaultFormPlan plan = Calculate(percent == 0 ? nearBus : farBus, 0);
    return plan;
  }
  const int point = solver.FaultPointBusNumber();
  if (point > 0 && (farBus->GetBusNum() == point || nearBus->GetBusNum() == point))
    return Refuse("KYS_Msg_TheBusIsADummyBus", KyDlgInformation);
  // InsertFaultPoint opens the branch it splits, so the solver's own faulted branch must pass
  // although it is open.
  if (!branch->IsClosed() && branch != solver.FaultedBranch())
    return Refuse("KYS_Msg_FaultLineOutOfService", KyDlgError);
  if (branch->IsTransformer()) {
    TFaultFormPlan plan;
    plan.Step = TFaultFormStep::AskTransformerTerminal;
    plan.MessageKey = "KYS_Msg_FaultLineXfrmr";
    plan.DialogType = KyDlgError;
    return plan;
  }
  // Location counts from the from bus: 30 percent measured from the to bus becomes 70.
  return Calculate(branch, nearBus == branch->GetFromBus() ? percent : 100 - percent);
}

TFaultCurrentTexts FaultCurrentTexts(const TPowerSystemSC& solver, bool amps) {
  const std::complex<double> i(solver.GetFaultCurrent());
  const float kv = solver.FaultedBusNominalKV();
  if (i == std::complex<double>(0) || (amps && kv < 0)) return {"0.000", "0.00"};
  const std::string angle = FormatRealWithDecimals(0, 2, std::atan2(i.imag(), i.real()) * 180.0 / 3.1415926535897932385);
  // Amperes only at a known kV of the faulted bus.
  if (amps && kv <= 0) return {"", angle};
  double magnitude = std::abs(i);
  // Per unit times the base current: with a base of 100 MVA at 138 kV one per unit is about 418.4
  // A, so 5 per unit shows about 2092 A.
  if (amps) magnitude *= 1000.0 * GetSBase() / (kv * std::sqrt(3.0));
  return {FormatRealWithDecimals(0, 3, magnitude), angle};
}

}  // namespace ky
