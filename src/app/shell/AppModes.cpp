#include "app/shell/AppModes.h"

#include <string>

#include "case/CTGSet.h"
#include "case/BusJacobianMatrix.h"
#include "case/IslandSlackChoice.h"
#include "case/basecase/BaseCase.h"
#include "case/PowerSystem.h"
#include "case/SystemState.h"
#include "case/YBus.h"
#include "files/CaseFileDispatch.h"
#include "foundation/CaptionLookup.h"
#include "foundation/StringClass.h"
#include "objects/ModeFlags.h"
#include "options/SolutionOptions.h"
#include "powerflow/SolutionLoop.h"
#include "powerflow/SolvePowerFlow.h"
#include "ui/LogSink.h"
#include "ui/MessageSink.h"

namespace ky {

namespace {

constexpr std::string_view kUnit = "KyMain";

std::u16string Msg(std::string_view key) { return GetMsgText(kUnit, key); }

}  // namespace

TKyAppModes::TKyAppModes() : TKyAppModes(THooks{}) {}

TKyAppModes::TKyAppModes(THooks hooks) : hooks_(std::move(hooks)) {}

TPowerSystem* TKyAppModes::Case() const { return hooks_.CurrentCase ? hooks_.CurrentCase() : GetPowerSystem(); }

int TKyAppModes::Mode() const { return IsRunMode() ? 1 : 0; }

bool TKyAppModes::EnterEditMode() {
  if (modeSwitched_ && Mode() == 0) return true;
  modeSwitched_ = true;
  TPowerSystem* ps = Case();
  const bool ctgRunning = hooks_.ContingencyRunning
                              ? hooks_.ContingencyRunning()
                              : (ps && ps->HasCTGSet() && ps->CTGSet().GetRunState() == KyCTGRunRunning);
  if (ctgRunning) {
    KyMessageDlg(Msg("KYS_Msg_ChosenSwitchToEditModeCTG:1") + u"\n" + Msg("KYS_Msg_ChosenSwitchToEditModeCTG:2") +
                     u"\n" + Msg("KYS_Msg_ChosenSwitchToEditModeCTG:3"),
                 KyDlgCustom, KyBtnOK, 0, KyResultOK, true);
    return false;
  }
  if (hooks_.TimeStepRunning && hooks_.TimeStepRunning()) {
    KyMessageDlg(Msg("KYS_Msg_ChosenSwitchToEditModeTSS:1") + u"\n" + Msg("KYS_Msg_ChosenSwitchToEditModeTSS:2"),
                 KyDlgCustom, KyBtnOK, 0, KyResultOK, true);
    return false;
  }
  if (ps) {
    if (IKyFaultSolver* solver = ps->GetFaultSolver(); solver && solver->FaultResultsValid())
      solver->ClearFaultResults();
  }
  SetRunMode(false);
  SetAppSubMode(0);
  SetDiagramMode(KyDiagramModeEdit);
  // The present case is shown again (not the base case or the differences).
  if (ps && ps->GetModelMode() != KyModelModePresent) ps->SetModelMode(KyModelModePresent, true);
  if (hooks_.ModeChanged) hooks_.ModeChanged(0);
  return true;
}

bool TKyAppModes::EnterRunMode() {
  if (modeSwitched_ && Mode() == 1) return true;
  modeSwitched_ = true;
  if (TPowerSystem* ps = Case()) {
    const TKyCaseValidation counts = ValidateCaseEnteringRunMode(*ps, hooks_.Validate);
    if (counts.Errors > 0) {
      KyMessageDlg(Msg("KYS_Msg_CaseHasValidationErrorsThatMust"), KyDlgCustom, KyBtnOK, 0, KyResultOK, true);
      if (hooks_.ModeChanged) hooks_.ModeChanged(Mode());
      return Mode() == 1;
    }
    SetRunMode(true);
    SetAppSubMode(1);
    SetDiagramMode(KyDiagramModeRun);
    // The validation has just linked the areas and zones of every bus and device, and
    // formed the islands; the links are made again only when something since has marked
    // them stale, the islands only when they could have changed.
    PrepareCaseForRunMode(*ps, ps->GroupTieListsValid(), true);
    ps->MarkCaseModified();
  } else {
    SetRunMode(true);
    SetAppSubMode(1);
    SetDiagramMode(KyDiagramModeRun);
  }
  if (hooks_.ModeChanged) hooks_.ModeChanged(1);
  return true;
}

void TKyAppModes::SetDiagramMode(int code) {
  diagramMode_ = code;
  if (hooks_.DiagramModeChanged) hooks_.DiagramModeChanged(code);
}

void PrepareCaseForRunMode(TPowerSystem& ps, bool groupsLinked, bool islandsFormed) {
  if (!groupsLinked) ps.RelinkAreasAndZones(true, true, true);
  // Whether the island check has found the islands standing, with nothing done to the case
  // since that it could see.
  bool islandsChecked = false;
  if (!ps.IsYBusBuilt()) {
    // Islands formed again with a new slack allowed are the ones just formed unless some
    // island could take a new slack or the case changed since in a way the island check sees.
    islandsChecked = islandsFormed && IslandsStandWithANewSlackAllowed(ps);
    ps.BuildYBus(!islandsChecked);
  }
  // The network counts as changed: the next solution refactors its matrices.
  if (TYBus* yBus = ps.GetYBus()) yBus->SetNetworkChanged(true);
  EstimateNewBusVoltages(ps);
  auto runState = std::make_shared<TSystemState>(ps, false);
  runState->Capture(false, false);
  ps.SetRunModeState(std::move(runState));
  ps.FreeLastSolutionState();
  // The snapshot for the optimal power flow is made when it is first asked for.
  ps.FreeOPFSnapshot();
  const bool dc = TTesSolutionOptions::getSolutionMethod() == KyMethodDC;
  // The zero-impedance groups decide which units share the regulation of one bus, and so the
  // couplings of the Jacobian's structure: built here (as the first solution would build
  // them), that solution finds them standing and the structure made for them.
  if (!dc && !ps.ZBRStatusUnchanged()) ps.BuildRemoteRegulation(true, true);
  if (ps.Jacobian().StructureBuilt()) {
    // A Jacobian built on another structure is cleared; the next solution builds it again.
    if (!dc && ps.CountStructureMismatches(true, false) != 0) {
      ps.Jacobian().Clear(false);
      ps.ClearYBusJacobianLinks();
    }
  } else {
    ps.BuildJacobianStructure();
  }
  // What follows the check above leaves the islands, bus types, units and branches alone, so
  // the check would find the same again.
  if (!islandsChecked && ps.ValidateIslandSlacks()) ps.DetermineIslands(true, true);
  // A stored base case is compared again now when it is shown, else on its next use.
  BaseCaseModeEntered(ps, true);
}

void TKyAppModes::RequestRealTime() { realTimeRequested_ = true; }

bool TKyAppModes::EnterMode(int mode) {
  switch (mode) {
    case 0: return EnterEditMode();
    case 1: return EnterRunMode();
    case 2: RequestRealTime(); return true;
    default: return false;
  }
}

void TKyAppModes::Start() {
  SetRunMode(true);
  SetAppSubMode(1);
  EnterRunMode();
}

bool TKyAppModes::HandleMessage(std::uint32_t message) {
  if (message == KyMsgEnterEditMode) {
    EnterEditMode();
    return true;
  }
  if (message == KyMsgEnterRunMode) {
    EnterRunMode();
    return true;
  }
  return false;
}

}  // namespace ky
