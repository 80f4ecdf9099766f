// The DC LP OPF run: status texts, applying a solution, the outer loop and bus prices.

#include "analysis/opf/OPFSolve.h"
#include "analysis/opf/OPFContingency.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <unordered_map>
#include <vector>

#include "case/PowerSystem.h"
#include "network/branches/XFormer.h"
#include "case/OPFSolutionSummary.h"
#include "foundation/NumberFormat.h"
#include "case/SystemState.h"
#include "network/branches/TRLine.h"
#include "network/groups/Island.h"
#include "network/dc/DCLine.h"
#include "network/groups/StudyTrans.h"
#include "network/interfaces/Interface.h"
#include "network/interfaces/InterfaceElement.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/groups/Area.h"
#include "network/groups/SuperArea.h"
#include "foundation/CaptionLookup.h"
#include "foundation/StringClass.h"
#include "ui/LogSink.h"
#include "ui/ProgressLog.h"
#include "powerflow/PowerFlowServices.h"
#include "options/EnvironmentOptions.h"
#include "options/OPFOptions.h"
#include "options/SolutionOptions.h"
#include "powerflow/SolutionLoop.h"
#include "powerflow/SolvePowerFlow.h"

namespace ky {

namespace {

bool AtSlackBus(const TBus* bus) { return bus && bus->GetBusType() == KyBusTypeSlack; }

// Generator controls at slack buses take their generators' solved output.
void AlignSlackGenerators(TKyLPControlArray& controls) {
  for (int j = 1; j <= controls.Count(); ++j) {
    TKyLPControl* c = controls.Control(j);
    if (!c || c->Kind() != KyOPFControlGenMW) continue;
    const auto* gen = dynamic_cast<const TGen*>(c->Element());
    if (!gen || !AtSlackBus(gen->GetBus())) continue;
    const double output = gen->GetMW(false);
    if (c->Value() + c->BaseValue() == output) continue;
    c->SetValue(output - c->BaseValue());
    const double located = c->LocateBreakPoint(c->Value(), 0);
    c->Shift(-located);
    c->SetValue(0);
    c->SetBaseValue(c->BaseValue() + located);
  }
}

// A fast-start unit switched on or off by the OPF: text 1, the unit, text 2.
void LogFastStart(const TGen& gen, const std::string& key) {
  if (GetSolutionLogLevel() < 1) return;
  AddMessageToLog(GetLogText("LPPrimal", (key + ":1").c_str()) +
                      UTF8ToWide(std::string(TrimBlankView(gen.GetDescription(1, true)))) +
                      GetLogText("LPPrimal", (key + ":2").c_str()),
                  false);
}

}  // namespace

std::vector<std::u16string> KyOPFErrorAdvice(int code, const TPowerSystem* ps) {
  std::vector<std::u16string> lines;
  if (code != KyOPFStatusNoBalanceRows) return lines;
  // Areas on OPF control that built no row said why as the rows were built; without any, the
  // areas' AGC status (BGAGC) is what is missing.
  const bool anyOnOPF = ps && std::any_of(ps->Areas().begin(), ps->Areas().end(),
                                          [](const TArea* a) { return a && a->IsOnOPFControl(); });
  if (anyOnOPF) {
    lines.push_back(UTF8ToWide("Fatal error: no area or super area on OPF control has MW controls (the warnings "
                               "above say what their units lack)."));
    return lines;
  }
  for (const char* key : {"KYS_Log_FatalErrorNoAreasorSuperAreassetasOPFConstraints",
                          "KYS_Log_TocorrectontheOPFAreaRecordsorOPFSuperAreaRecordsd",
                          "KYS_Log_toggletheAGCStatusfieldtoOPFforsomeareassuperareas",
                          "KYS_LOG_ALSOCHECKGENERATORAGCANDCOSTMODEL"})
    lines.push_back(GetLogText("LPPrimal", key));
  lines.push_back(UTF8ToWide("In a script or file the area's field BGAGC takes \"OPF\"; its units then need AGC "
                             "(GenAGCAble YES) and a cost model the OPF takes (GenCostModel, with the OPF option "
                             "OPF_GenCostModel)."));
  return lines;
}

std::string KyOPFErrorText(int code) {
  switch (code) {
    case 1: return "LP Reached Maximum Number of Iterations";
    case 2: return "Case has no Constraints";
    case 3: return "LP Tableau Matrix is Singular";
    case 4:
      return "LP Variable Value(s) Detected Approaching +/- Infinity - Generally Associated With "
             "Basis Matrix Approaching Singularity \r\nStill Being Researched Internally for Exact "
             "Cause of Condition";
    case 10: return "No Gens Available to Enforce Area MW Constraint";
    case 11: return "No Gens Available to Enforce Super Area MW Constraint";
    case 12: return "No area/superarea constraints set";
    case 25:
      return "Phase shifting transformers oscillating on/off limits.  To solve this error put more "
             "phase shifters on direct OPF (as opposed to power flow) control";
    case 50: return "Case is Infeasible";
    case 80:
      return "Too many constraints (max = " + FormatRealWithDecimalsDot(5, 0, 50000) +
             " for the LP Tableau.  Please relax some limits.";
    case 98: return "Aborted by User";
    case 99: return "LP Solution Aborted by User";
    case 100: return "Power Flow Did Not Converge";
    case 101: return "Initial Power Flow Did Not Converge";
    case 111: return "DC Power Flow Did Not Converge: Unable to correctly enforce phase shifter limits";
    case 112: return "DC Power Flow Did Not Converge: Line angles differences > 360 degrees";
    case 500:
      return "At least one Post-Contingency Auxiliary File does not exist.  See log for details.";
    case KyOPFStatusPassLimit: return "AC Outer Loop Reached Maximum Number of Passes";
    default: return "Unknown Error";
  }
}

namespace {

// Moves the control's element by Change (the control's unit); false for a control that moves
// nothing in the case. Adds the move to the totals.
bool ApplyControlChange(TPowerSystem& ps, TKyLPControl& c, double change, TKyOPFChangeTotals& totals) {
  switch (c.Kind()) {
    case KyOPFControlGenMW: {
      auto* gen = dynamic_cast<TGen*>(c.Element());
      if (!gen) return false;
      // An offline fast-start unit the LP moves is switched on first; one the LP takes to
      // nothing is switched off when decommitment is allowed.
      if (!gen->IsOnline(false) && gen->GetOPFFastStart() && change != 0 &&
          TOPFOptions::getOPFGenAllowCommitment() && gen->ChangeStatus(1))
        LogFastStart(*gen, "KYS_Log_FastStartGeneratorTurnedOn");
      gen->SetMW(static_cast<float>(gen->GetMW(false) + change));
      if (gen->IsOnline(false) && gen->GetOPFFastStart() && std::abs(gen->GetMW(false)) < 2e-4 &&
          TOPFOptions::getOPFGenAllowDecommitment() && gen->ChangeStatus(0))
        LogFastStart(*gen, "KYS_Log_FastStartGeneratorTurnedOff");
      (AtSlackBus(gen->GetBus()) ? totals.SlackMW : totals.GenMW) += std::abs(change) * GetSBase();
      return true;
    }
    case KyOPFControlLoadMW: {
      auto* load = dynamic_cast<TBusLoad*>(c.Element());
      if (!load) return false;
      load->SetMW(false, (load->GetMW(false) + change) * GetDisplaySBase());
      (AtSlackBus(load->GetBus()) ? totals.SlackMW : totals.LoadMW) += std::abs(change) * GetSBase();
      return true;
    }
    case KyOPFControlPhaseShifter: {
      auto* branch = dynamic_cast<TTRLine*>(c.Element());
      if (!branch) return false;
      branch->ChangePhaseInYBus(ps.GetYBus(), branch->GetPhase() + change);
      totals.PhaseDegrees += std::abs(change);
      return true;
    }
    case KyOPFControlZonePurchase:
      KyOPFSetPurchaseAmount(c, KyOPFPurchaseAmount(c) + change);
      totals.Reserves += std::abs(change) * GetSBase();
      return true;
    case KyOPFControlGenRegUp:
    case KyOPFControlGenRegDown:
    case KyOPFControlGenSpin:
    case KyOPFControlGenSupp:
    case KyOPFControlLoadRegUp:
    case KyOPFControlLoadRegDown:
    case KyOPFControlLoadSpin:
    case KyOPFControlLoadSupp:
      KyOPFSetReserveAmount(c, KyOPFReserveAmount(c) + change);
      totals.Reserves += std::abs(change) * GetSBase();
      return true;
    case KyOPFControlAreaPurchase: {
      if (c.ElementCode() != KyOPFSubtypePlain) {
        KyOPFSetPurchaseAmount(c, KyOPFPurchaseAmount(c) + change);
        totals.Reserves += std::abs(change) * GetSBase();
        return true;
      }
      auto* transaction = dynamic_cast<TStudyTrans*>(c.Element());
      if (!transaction) return false;
      transaction->SetScheduledMW(transaction->GetStoredMW() + change);
      totals.Transactions += std::abs(change);
      return true;
    }
    case KyOPFControlDCLine: {
      auto* line = dynamic_cast<TDCLine*>(c.Element());
      if (!line) return false;
      const double base = DCLineControlBase(*line);
      line->SetSignedSetpoint(line->GetSignedSetpoint() + change * base);
      totals.DCLines += std::abs(change) * base;
      return true;
    }
    default: return false;
  }
}

// A reserve offer of a generator or load, or a reserve purchase of an area or zone.
bool IsReserveControl(const TKyLPControl& c) {
  return (c.Kind() >= KyOPFControlGenRegUp && c.Kind() <= KyOPFControlLoadSupp) ||
         c.Kind() == KyOPFControlZonePurchase ||
         (c.Kind() == KyOPFControlAreaPurchase && c.ElementCode() != KyOPFSubtypePlain);
}

// The control moves an element of the case when applied.
bool MovesElement(const TKyLPControl& c) {
  switch (c.Kind()) {
    case KyOPFControlGenMW:
    case KyOPFControlLoadMW:
    case KyOPFControlPhaseShifter:
    case KyOPFControlDCLine: return c.Element() != nullptr;
    case KyOPFControlAreaPurchase:
    case KyOPFControlZonePurchase:
    case KyOPFControlGenRegUp:
    case KyOPFControlGenRegDown:
    case KyOPFControlGenSpin:
    case KyOPFControlGenSupp:
    case KyOPFControlLoadRegUp:
    case KyOPFControlLoadRegDown:
    case KyOPFControlLoadSpin:
    case KyOPFControlLoadSupp: return c.Element() != nullptr;
    default: return false;
  }
}

// The largest MW a solution moves a generator or load.
double LargestMWMove(const TKyLPControlArray& controls) {
  double largest = 0;
  for (int j = 1; j <= controls.Count(); ++j) {
    const TKyLPControl* c = controls.Control(j);
    if (c && (c->Kind() == KyOPFControlGenMW || c->Kind() == KyOPFControlLoadMW))
      largest = std::max(largest, std::abs(c->Value()) * GetSBase());
  }
  return largest;
}

// Solves the AC power flow to a tolerance well below a placement's largest difference (the
// case as it was when it does not solve); true when it solved.
bool SolveBelowPlacements(TPowerSystem& ps) {
  TSystemState before(ps, true);
  before.Capture(false, false);
  bool solved = false;
  {
    TSolutionOptionsScope tight;
    tight.Values().ConvergenceTol = std::min<long double>(tight.Values().ConvergenceTol, 1e-6L);
    bool changed = false;
    SolvePowerFlow(TTesSolutionOptions::getSolutionMethod(), ps, changed, true, KyCallerGeneral, false, false, -1);
    solved = ps.GetSolutionStatus() == KySolutionSolved;
  }
  if (!solved) before.Restore(false, true, false);
  return solved;
}

}  // namespace

TKyOPFChangeTotals KyOPFApplySolution(TKyLPOPFTableau& tableau, bool dc, bool& failed,
                                      double stepLimitMW) {
  failed = false;
  TKyLPControlArray& controls = *tableau.GetControls();
  TPowerSystem& ps = *tableau.GetCase();
  // The fraction of the solution applied: the largest MW move stays within the step limit.
  double fraction = 1.0;
  if (stepLimitMW > 0) {
    const double largest = LargestMWMove(controls);
    if (largest > stepLimitMW) fraction = stepLimitMW / largest;
  }
  // With a step limit a power flow that fails takes the case back to where it was (the whole
  // operating state: outputs, set points, voltages, and whatever the failed power flow moved
  // besides, taps, shunts and generators at their Mvar limits) and the step is tried again
  // at half its length, five times at most.
  const bool retry = stepLimitMW > 0 && !dc;
  std::unique_ptr<TSystemState> before;
  std::vector<double> values;
  if (retry) {
    before = std::make_unique<TSystemState>(ps, true);
    before->Capture(false, false);
    for (int j = 1; j <= controls.Count(); ++j) {
      const TKyLPControl* c = controls.Control(j);
      values.push_back(c ? c->Value() : 0.0);
    }
  }
  for (int attempt = 0;; ++attempt) {
    TKyOPFChangeTotals totals;
    for (int j = 1; j <= controls.Count(); ++j) {
      TKyLPControl* c = controls.Control(j);
      if (!c) continue;
      const double change = c->Value() * fraction;
      if (!ApplyControlChange(ps, *c, change, totals)) continue;
      c->Shift(-change);
      c->SetValue(0);
      c->SetBaseValue(c->BaseValue() + change);
    }
    if (!totals.AnyMove()) {
      // In AC the power flow gives the slack the difference of the units and loads placed onto
      // a breakpoint. A step that moves nothing else solves it too, to a tolerance below the
      // placements (each lies within the usual one, their sum need not); should that fail,
      // the difference stays as it is.
      if (dc || !controls.HasPlacementMoves()) return totals;
      if (SolveBelowPlacements(ps)) controls.TakePlacementMoves();
      AlignSlackGenerators(controls);
      return totals;
    }
    bool changed = false;
    SolvePowerFlow(dc ? KyMethodDC : TTesSolutionOptions::getSolutionMethod(), ps, changed, true,
                   KyCallerGeneral, false, false, -1);
    failed = ps.GetSolutionStatus() != KySolutionSolved;
    if (!failed || !retry || attempt >= 5) {
      if (!failed) controls.TakePlacementMoves();
      AlignSlackGenerators(controls);
      return totals;
    }
    // Back to the operating point of the LP, and the controls to their solved values.
    before->Restore(false, true, false);
    for (int j = 1; j <= controls.Count(); ++j) {
      TKyLPControl* c = controls.Control(j);
      if (!c) continue;
      if (!MovesElement(*c)) continue;
      const double change = values[static_cast<std::size_t>(j - 1)] * fraction;
      // Reserve offers and purchases are no part of the operating state: taken back here.
      if (IsReserveControl(*c)) {
        TKyOPFChangeTotals ignored;
        ApplyControlChange(ps, *c, -change, ignored);
      }
      c->SetBaseValue(c->BaseValue() - change);
      c->Shift(change);
      c->SetValue(values[static_cast<std::size_t>(j - 1)]);
    }
    fraction /= 2;
    failed = false;
  }
}

void KyOPFBalanceAfterPlacement(TKyLPControlArray& controls) {
  // In AC the power flow of the next LP step takes the placements up (its slack takes the
  // losses too; see KyOPFApplySolution): giving the slack the placement's difference
  // beforehand only moves the LP's starting point (measured: the AC runs with marginal losses
  // end half a percent dearer).
  if (!TPowerSystem::UseDCApprox()) return;
  const auto moves = controls.TakePlacementMoves();
  if (moves.empty()) return;
  bool moved = false;
  for (const auto& [bus, change] : moves) {
    const TIsland* island = bus ? bus->GetIsland() : nullptr;
    TBus* slack = island ? island->SlackBus : nullptr;
    if (!slack) continue;
    TGen* gen = slack->GetRegulatingGen();
    if (!gen || !gen->IsOnline(false)) gen = slack->FirstOnlineGen(false);
    if (!gen) continue;
    gen->SetMW(static_cast<float>(gen->GetMW(false) - change));
    moved = true;
  }
  if (moved) AlignSlackGenerators(controls);
}

TKyOPFChangeTotals KyOPFApplySolutionDC(TKyLPOPFTableau& tableau, bool& failed) {
  return KyOPFApplySolution(tableau, true, failed);
}

void KyOPFLogControlChanges(const TKyOPFChangeTotals& totals) {
  if (GetSolutionLogLevel() < 1) return;
  const auto line = [](const char* key, double value) {
    AddMessageToLog(GetLogText("LPPrimal", key) + UTF8ToWide(FormatRealWithDecimalsDot(7, 1, value)), false);
  };
  line("KYS_Log_InnerLPLoopCompleteTotalGenMWChanges", totals.GenMW);
  if (totals.PhaseDegrees > 0) line("KYS_Log_TotalPhaseDegreeChanges", totals.PhaseDegrees);
  if (totals.Transactions > 0) line("KYS_Log_TotalTransactionMWChanges", totals.Transactions * GetSBase());
  if (totals.DCLines > 0) line("KYS_Log_TotalDCLineMWAmpChanges", totals.DCLines);
}

bool CountPhaseShifterLimitChange(TPowerSystem& ps, int maximum, bool log, int& status) {
  if (log)
    AddMessageToLog(GetLogText("LPPrimal", "KYS_Log_Oneormorephaseshiftingtransformerseitherreachedali"), false);
  TOPFSolutionSummary& summary = ps.OPFSummary();
  ++summary.PhaseShifterLimitChanges;
  if (summary.PhaseShifterLimitChanges <= maximum) return false;
  status = KyOPFStatusPhaseShifterOscillation;
  return true;
}

namespace {

// Which phase-shifter controls sit at one of their angle limits.
std::vector<bool> PhaseShiftersAtLimit(const TKyLPControlArray& controls) {
  std::vector<bool> at;
  for (int j = 1; j <= controls.Count(); ++j) {
    const TLPVariable* v = controls.Get(j);
    const auto* branch = v->Kind() == KyOPFControlPhaseShifter ? dynamic_cast<const TTRLine*>(v->Element()) : nullptr;
    const TXFormer* xf = branch ? branch->XFData() : nullptr;
    at.push_back(xf && (std::abs(branch->GetPhase() - xf->GetTapMin()) < 1e-4 ||
                        std::abs(branch->GetPhase() - xf->GetTapMax()) < 1e-4));
  }
  return at;
}

bool PhaseShifterLimitsChanged(const TKyLPControlArray& controls, const std::vector<bool>& before) {
  return PhaseShiftersAtLimit(controls) != before;
}

}  // namespace

namespace {

// The smallest step limit and the least move that counts as one (MW).
constexpr double kLeastStepMW = 1e-4;
// Limits below this are settled: a control bouncing within one does not hold the passes.
constexpr double kSettledStepMW = 0.05;

}  // namespace

void TKyOPFStepLimits::Impose(TKyLPControlArray& controls) {
  for (int j = 1; j <= controls.Count(); ++j) {
    TKyLPControl* c = controls.Control(j);
    if (!c || (c->Kind() != KyOPFControlGenMW && c->Kind() != KyOPFControlLoadMW)) continue;
    const TLimit& limit = limits_.try_emplace(c, TLimit{largest_}).first->second;
    c->LimitStep(limit.MW / GetSBase());
  }
}

void TKyOPFStepLimits::Release(TKyLPControlArray& controls) {
  anyAtLimit_ = false;
  for (int j = 1; j <= controls.Count(); ++j) {
    TKyLPControl* c = controls.Control(j);
    const auto found = c ? limits_.find(c) : limits_.end();
    if (found == limits_.end()) continue;
    TLimit& limit = found->second;
    const double move = c->Value() * GetSBase();
    const bool atLimit = c->AtStepLimit() && std::abs(move) > kLeastStepMW;
    if (atLimit && limit.MW >= kSettledStepMW) anyAtLimit_ = true;
    if (limit.LastMoveMW * move < 0 && std::abs(move) > kLeastStepMW)
      limit.MW = std::max(kLeastStepMW, limit.MW / 2);
    else if (atLimit)
      limit.MW = std::min(largest_, limit.MW * 2);
    if (std::abs(move) > kLeastStepMW) limit.LastMoveMW = move;
  }
  controls.RestoreAllStepLimits();
}

void TKyOPFStepLimits::Contract() {
  for (auto& [control, limit] : limits_) limit.MW = std::max(kLeastStepMW, limit.MW / 2);
}

int KyOPFRunInnerSteps(TKyLPOPFTableau& tableau, bool single, int& innerSteps, double* movedMW,
                       double stepLimitMW, TKyOPFStepLimits* limits) {
  TKyLPControlArray& controls = *tableau.GetControls();
  const bool dc = TPowerSystem::UseDCApprox();
  bool firstStep = true;
  TKyProgressLog progressLog(u"OPF steps", 0);
  for (;;) {
    progressLog.Step(innerSteps);
    if (IKyOPFProgress* progress = GetOPFProgress()) progress->Pump();
    if (KyOPFCancelRequested()) return KyOPFStatusAborted;
    if (int status = 0; AskAbortOPF(false, KyOPFStatusAborted, status)) return status;
    ++innerSteps;
    if (limits) limits->Impose(controls);
    const int lp = tableau.Solve(nullptr, false, firstStep, true);
    if (limits) limits->Release(controls);
    firstStep = false;
    if (lp != 0 && !(lp == 1 && TOPFOptions::getOPFValidSolutionOnMaxITR())) return lp;
    // The values the LP expects the rows to take: their slacks' solved values.
    std::vector<double> expected;
    for (int i = 1; i <= tableau.RowCount(); ++i)
      expected.push_back(controls.Get(tableau.GetRow(i)->SlackIndex())->Value());
    std::vector<bool> atLimit = PhaseShiftersAtLimit(controls);
    bool failed = false;
    const TKyOPFChangeTotals totals = KyOPFApplySolution(tableau, dc, failed, stepLimitMW);
    if (movedMW) *movedMW = totals.GenMW + totals.LoadMW;
    if (failed) return 100;
    KyOPFLogControlChanges(totals);
    // In DC a phase shifter that reached or left a limit counts towards the oscillation test.
    if (dc && PhaseShifterLimitsChanged(controls, atLimit)) {
      int status = 0;
      if (CountPhaseShifterLimitChange(*tableau.GetCase(), TOPFOptions::getOPFDCPhaseShifterMaxLimitChange(), true,
                                       status))
        return status;
    }
    // Nothing moved, or one step only: done. In AC the slack's share of the losses moves a
    // little after every step; steps below a tenth of a MW settle the dispatch.
    // Moves within rounding (a DC line's set point is single precision) are no moves.
    const bool othersMoved = totals.PhaseDegrees > 1e-5 || totals.Transactions > 1e-7 || totals.DCLines > 1e-4 ||
                             totals.Reserves > 1e-4;
    if ((totals.GenMW + totals.LoadMW <= (dc ? 0.0 : 0.1) && !othersMoved) || single) return 0;
    bool changed = false;
    bool rowAdded = false;
    // While small ACE violations are corrected no row comes in.
    const bool reported =
        tableau.CheckConstraints(true, !tableau.SmallACECorrectionRunning(), changed, rowAdded, dc, &expected);
    if (tableau.Status() != 0) return tableau.Status();
    // In DC the rows moved as the LP expected unless a row came in or a value changed.
    if (dc && !changed && !rowAdded) return 0;
    if (rowAdded) {
      tableau.InitialBasis();
      tableau.RebuildColumns();
    } else if (reported && !dc) {
      // A row at its penalty: the basic values at the rows' new values (the coefficients
      // are those of the factors).
      bool basisChanged = false;
      if (const int status = tableau.ComputeBasicValues(false, basisChanged); status != 0) {
        tableau.InitialBasis();
        tableau.RebuildColumns();
      }
    }
    if (innerSteps >= 1000) return 1;
  }
}

int KyOPFRefreshACPass(TKyLPOPFTableau& tableau, int stall, double& damping) {
  bool changed = false;
  bool rowAdded = false;
  if (stall < 4) tableau.CheckConstraints(true, true, changed, rowAdded, false, nullptr);
  if (tableau.Status() != 0) return tableau.Status();
  if (rowAdded) {
    tableau.InitialBasis();
    tableau.RebuildColumns();
  }
  if (stall <= 2) {
    if (!tableau.RefreshSensitivities(false, damping)) return 100;
    if (damping > 0.3) damping -= 0.1;
  }
  bool basisChanged = false;
  if (tableau.ComputeBasicValues(true, basisChanged) != 0) {
    tableau.InitialBasis();
    tableau.RebuildColumns();
    if (const int status = tableau.ComputeBasicValues(true, basisChanged); status != 0) return status;
  }
  return 0;
}

int KyOPFCorrectSmallACEViolations(TKyLPOPFTableau& tableau, int& innerSteps) {
  const bool dc = TPowerSystem::UseDCApprox();
  tableau.SetSmallACECorrectionRunning(true);
  for (int i = 1; i <= tableau.RowCount(); ++i)
    if (auto* row = dynamic_cast<TKyLPTabRow*>(tableau.GetRow(i))) row->SetACECorrectionMark(false);
  int status = 0;
  for (int pass = 1; pass <= 11; ++pass) {
    tableau.SetSmallACECorrectionRequested(false);
    bool changed = false;
    bool rowAdded = false;
    tableau.CheckConstraints(true, false, changed, rowAdded, dc, nullptr);
    if (!tableau.SmallACECorrectionRequested()) break;
    if (GetSolutionLogLevel() >= 1)
      AddMessageToLog(GetLogText("LPPrimal", "KYS_Log_CorrectingsmallunenforceableACEviolationIteration") +
                          UTF8ToWide(FormatRealWithDecimalsDot(4, 0, pass)),
                      false);
    bool basisChanged = false;
    tableau.ComputeBasicValues(false, basisChanged);
    status = KyOPFRunInnerSteps(tableau, true, innerSteps);
    if (status != 0) break;
  }
  tableau.SetSmallACECorrectionRunning(false);
  return status;
}

TKyOPFRun KyRunLPOPFDC(TPowerSystem& ps, bool single) {
  TKyOPFRun run;
  run.Controls = std::make_unique<TKyLPOPFControlArray>(100, &ps);
  run.Controls->Build(true);
  run.Tableau = std::make_unique<TKyLPOPFTableau>(TOPFOptions::getOPF_MaxLPIterations(),
                                                  run.Controls.get(), &ps);
  TKyLPOPFTableau& tableau = *run.Tableau;
  run.Status = tableau.Status();
  if (run.Status == 0) run.Status = KyOPFRunInnerSteps(tableau, single, run.InnerSteps);
  if (run.Status == 0) KyOPFMarkBindingBranches(tableau);
  run.BusLMP = KyOPFBusMarginalPricesDC(tableau);
  // Whatever ended the run, the units get their own cost curves back.
  run.Controls->RestoreAllGenBids();
  return run;
}

void KyOPFMarkBindingBranches(TKyLPOPFTableau& tableau) {
  for (int i = 1; i <= tableau.RowCount(); ++i) {
    const auto* row = dynamic_cast<const TKyLPTabRow*>(tableau.GetRow(i));
    const TKyLPConstraint* c = row ? row->OPFConstraint() : nullptr;
    if (c && c->Kind() == KyOPFRowInterface && row->IsBinding(false) && !row->SlackViolating())
      if (auto* face = dynamic_cast<TInterface*>(c->Element())) face->SetOPFFlag(KyInterfaceOPFBinding, true);
    if (!c || c->ContingencyViolation() || (c->Kind() != KyOPFRowBranchMVA && c->Kind() != KyOPFRowBranchMW)) continue;
    auto* branch = dynamic_cast<TTRLine*>(c->Element());
    if (branch && row->IsBinding(false) && !row->SlackViolating())
      branch->SetOPFFlags(static_cast<std::uint8_t>(branch->GetOPFFlags() | KyBranchOPFBinding));
  }
}

std::vector<double> KyOPFBusMarginalPricesDC(TKyLPOPFTableau& tableau) {
  return KyOPFBusMarginalPrices(tableau, true, nullptr);
}

std::vector<double> KyOPFBusMarginalPrices(TKyLPOPFTableau& tableau, bool dc, TKyOPFRowParts* parts) {
  TPowerSystem& ps = *tableau.GetCase();
  const std::size_t n = ps.Buses().size();
  std::vector<double> prices(n, 0.0);
  if (parts) {
    parts->Sensitivity.assign(static_cast<std::size_t>(tableau.RowCount()), std::vector<double>(n, 0.0));
    parts->Contribution = parts->Sensitivity;
  }
  std::vector<const TBus*> all(ps.Buses().begin(), ps.Buses().end());
  std::vector<double> byBus;
  std::unordered_map<const TBus*, double> acByBus;
  TKyFlowSensitivities flows;
  for (int i = 1; i <= tableau.RowCount(); ++i) {
    const auto* row = dynamic_cast<const TKyLPTabRow*>(tableau.GetRow(i));
    const TKyLPConstraint* c = row ? row->OPFConstraint() : nullptr;
    if (!c || !c->Element()) continue;
    // Post-contingency rows price the buses by the flow's sensitivities after the
    // contingency (in DC).
    if (c->ContingencyViolation() && !dc) continue;
    const double y = row->MarginalCost();
    // The sensitivity of each bus to the row (0 where the row does not reach it).
    std::function<double(std::size_t)> sensitivity;
    std::vector<double> contingent;
    // A balance row of an island reaches the group's buses there only.
    const auto* islandBus = dynamic_cast<const TBus*>(c->ReferenceElement());
    const TIsland* island = islandBus ? islandBus->GetIsland() : nullptr;
    const auto inIsland = [island](const TBus* bus) { return !island || bus->GetIsland() == island; };
    if (c->ContingencyViolation()) {
      const auto& v = *static_cast<const TKyOPFCTGViolation*>(c->ContingencyViolation());
      if (!KyOPFContingentBusSensitivitiesDC(ps, v, contingent)) continue;
      sensitivity = [&](std::size_t b) {
        const auto k = static_cast<std::size_t>(ps.Buses()[b]->GetTableIndex());
        return k < contingent.size() ? contingent[k] : 0.0;
      };
    } else if (c->Kind() == KyOPFRowArea) {
      const auto* area = dynamic_cast<const TArea*>(c->Element());
      sensitivity = [&, area](std::size_t b) {
        const TBus* bus = ps.Buses()[b];
        return bus->GetArea() == area && inIsland(bus) ? tableau.LossPenaltyFactor(bus) : 0.0;
      };
    } else if (c->Kind() == KyOPFRowSuperArea) {
      // Member areas with a balance row of their own are not self-controlled: no double count.
      const TKyObject* group = c->Element();
      sensitivity = [&, group](std::size_t b) {
        const TBus* bus = ps.Buses()[b];
        const TArea* area = bus->GetArea();
        return area && static_cast<const TKyObject*>(area->GetSuperArea()) == group && inIsland(bus)
                   ? tableau.LossPenaltyFactor(bus)
                   : 0.0;
      };
    } else if (c->Kind() == KyOPFRowBranchMVA || c->Kind() == KyOPFRowBranchMW || c->Kind() == KyOPFRowRegulation) {
      auto* branch = dynamic_cast<TTRLine*>(c->Element());
      const auto* reference = dynamic_cast<const TBus*>(c->ReferenceElement());
      if (!branch) continue;
      if (dc) {
        if (!KyOPFBranchSensitivitiesDC(ps, *branch, reference, byBus)) continue;
        sensitivity = [&](std::size_t b) {
          return byBus[static_cast<std::size_t>(ps.Buses()[b]->GetTableIndex())];
        };
      } else {
        if (!KyOPFBranchSensitivitiesAC(ps, *branch, reference, c->Kind() == KyOPFRowBranchMVA, all, acByBus))
          continue;
        sensitivity = [&](std::size_t b) { return acByBus[ps.Buses()[b]]; };
      }
    } else if (c->Kind() == KyOPFRowInterface) {
      if (!KyOPFFlowSensitivities(ps, c->Element(), nullptr, c->Kind(), dc, flows)) continue;
      sensitivity = [&](std::size_t b) {
        return flows.ByBus[static_cast<std::size_t>(ps.Buses()[b]->GetTableIndex())];
      };
    } else {
      continue;
    }
    for (std::size_t b = 0; b < n; ++b) {
      const double s = sensitivity(b);
      prices[b] += y * s;
      if (parts) {
        parts->Sensitivity[static_cast<std::size_t>(i - 1)][b] = s;
        parts->Contribution[static_cast<std::size_t>(i - 1)][b] = y * s;
      }
    }
  }
  return prices;
}

bool KyOPFFlowSensitivitiesQ(TPowerSystem& ps, const TKyLPConstraint& c, std::vector<double>& byBus) {
  byBus.assign(static_cast<std::size_t>(ps.BusCount()) + 1, 0.0);
  const auto add = [&](TKyObject* branch, const TBus* at, int type, double weight) {
    TKyFlowSensitivities s;
    if (!KyOPFFlowSensitivities(ps, branch, at, type, false, s)) return false;
    for (std::size_t k = 0; k < byBus.size() && k < s.ByBusQ.size(); ++k) byBus[k] += weight * s.ByBusQ[k];
    return true;
  };
  if (c.Kind() == KyOPFRowBranchMVA || c.Kind() == KyOPFRowBranchMW)
    return add(c.Element(), dynamic_cast<const TBus*>(c.ReferenceElement()), c.Kind(), 1.0);
  const auto* face = dynamic_cast<const TInterface*>(c.Element());
  if (c.Kind() != KyOPFRowInterface || !face) return false;
  const double direction = face->IsFromToDirection() ? 1.0 : -1.0;
  for (const auto& e : face->Elements()) {
    TTRLine* branch = e->GetElementType() == KyIntElemBranch ? e->GetBranch() : nullptr;
    if (!branch || !branch->IsClosed()) continue;
    const double w = direction * e->GetWeight() * (e->GetMeasureFarEnd() ? -1.0 : 1.0);
    if (!add(branch, e->GetMeasuringBus(), KyOPFRowBranchMW, w)) return false;
  }
  return true;
}

std::vector<double> KyOPFBusMvarPrices(TKyLPOPFTableau& tableau, bool dc, TKyOPFRowParts* parts) {
  TPowerSystem& ps = *tableau.GetCase();
  const std::size_t n = ps.Buses().size();
  std::vector<double> prices(n, 0.0);
  if (parts) parts->Contribution.assign(static_cast<std::size_t>(tableau.RowCount()), std::vector<double>(n, 0.0));
  // Reactive prices are an AC result, and only asked for.
  if (dc || !TOPFOptions::getOPFCalculateBusReactiveLMP()) return prices;
  std::vector<double> byBus;
  for (int i = 1; i <= tableau.RowCount(); ++i) {
    const auto* row = dynamic_cast<const TKyLPTabRow*>(tableau.GetRow(i));
    const TKyLPConstraint* c = row ? row->OPFConstraint() : nullptr;
    if (!c || !c->Element() || c->ContingencyViolation() || !KyOPFFlowSensitivitiesQ(ps, *c, byBus)) continue;
    const double y = row->MarginalCost();
    for (std::size_t b = 0; b < n; ++b) {
      const TBus* bus = ps.Buses()[b];
      if (!bus->IsConnected() || bus->GetBusType() != KyBusTypeLoad) continue;
      const double v = y * byBus[static_cast<std::size_t>(bus->GetTableIndex())];
      prices[b] += v;
      if (parts) parts->Contribution[static_cast<std::size_t>(i - 1)][b] = v;
    }
  }
  return prices;
}

}  // namespace ky
