// The LP OPF entry: case state, initialisation, outer loop, dual method and the solve entry.

#include "analysis/opf/OPFEntry.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>
#include <mutex>
#include <unordered_set>

#include "analysis/opf/OPFContingency.h"
#include "analysis/opf/OPFSolve.h"
#include "analysis/sensitivity/ConsolidationScope.h"
#include "case/OPFSolutionSummary.h"
#include "case/TopologyGroups.h"
#include "case/contingency/CTGRecords.h"
#include "foundation/CaptionLookup.h"
#include "foundation/CaptionPlaceholders.h"
#include "foundation/DateTime.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "network/branches/TRLine.h"
#include "network/branches/XFormer.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/groups/Area.h"
#include "network/groups/Island.h"
#include "network/groups/BusGroupReserves.h"
#include "network/groups/Zone.h"
#include "network/interfaces/Interface.h"
#include "network/groups/SuperArea.h"
#include "objects/GridLayoutContainer.h"
#include "objects/ScriptRunner.h"
#include "options/EnvironmentOptions.h"
#include "options/OPFOptions.h"
#include "options/SolutionOptions.h"
#include "powerflow/PowerFlowServices.h"
#include "powerflow/SolutionLoop.h"
#include "powerflow/SolvePowerFlow.h"
#include "ui/LogSink.h"
#include "ui/ProgressLog.h"

namespace ky {

namespace {

// The colour of log lines that report a failure.
constexpr std::int32_t kLogRed = 255;

// A unit more than this (per unit) beyond a MW limit is left outside it.
constexpr double kBeyondLimitTolerance = 1.0e-4;

// The most MW one control may move in one AC pass (its step limit starts there): the rows
// are linear at the operating point of the pass (flows, losses), so a long step may leave the
// region where they hold, and the power flow that follows may not solve.
constexpr double kACStepLimitMW = 200.0;

void Log(const std::u16string& text) { AddMessageToLog(text, false); }
std::u16string Primal(const std::string& key) { return GetLogText("LPPrimal", key.c_str()); }
std::u16string Dual(const char* key) { return GetLogText("LPDual", key); }
std::u16string Wide(const std::string& text) { return UTF8ToWide(text); }
std::u16string Fixed(int width, int decimals, double value) {
  return Wide(FormatRealWithDecimalsDot(width, decimals, value));
}

// The controls' units whose bid curves were set aside get them back, but only units the case
// still holds (a control may outlive a generator deleted since the build).
void RestoreLiveGenBids(TPowerSystem& ps, TKyLPControlArray& controls) {
  std::unordered_set<const TKyObject*> live(ps.Gens().begin(), ps.Gens().end());
  for (int j = 1; j <= controls.Count(); ++j) {
    TKyLPControl* c = controls.Control(j);
    if (c && c->Kind() == KyOPFControlGenMW && live.count(c->Element()) != 0)
      TKyLPControl::RestoreGenBids(*c);
  }
}

// Solves the power flow of the case in its own mode; true when it solved.
bool SolveCasePowerFlow(TPowerSystem& ps) {
  bool changed = false;
  SolvePowerFlow(TTesSolutionOptions::getSolutionMethod(), ps, changed, false, KyCallerGeneral,
                 false, false, -1);
  return ps.GetSolutionStatus() == KySolutionSolved;
}

// A monitored branch beyond its OPF limit: its flow and limit (per unit, MW or MVA as the OPF
// enforces it).
bool Overloaded(TPowerSystem& ps, TTRLine& branch, bool dc, double& flow, double& limit) {
  if (branch.GetLimitGroup() < 1 || branch.GetLimitSet().Disabled) return false;
  TBus* terminal = nullptr;
  bool violated = false;
  const bool mw = TOPFOptions::getOPFBranchUseMW() || branch.IsPhaseShifter();
  return KyOPFBranchFlowAndLimit(ps, branch, dc, mw, terminal, flow, limit, violated) && violated;
}


// The solution summary's results of a solved tableau: costs, binding and unenforceable
// branch rows, and the statistics of the bus marginal costs.
void ReportOPFSolution(TPowerSystem& ps, TKyLPOPFTableau& tableau) {
  TOPFSolutionSummary& s = ps.OPFSummary();
  s.ClearFinalValues();
  s.CostFunction[1] = KyOPFTotalAreaCost(ps);
  for (const TGen* gen : ps.Gens()) {
    const bool before = gen->GetOPFStateBit(KyGenOPFBitStatusBefore);
    const bool now = gen->GetOPFStateBit(KyGenOPFBitStatusAfter);
    if (now && !before) ++s.FastStartTurnedOn;
    if (before && !now) ++s.FastStartTurnedOff;
  }
  // The unenforceable marks are this run's.
  for (TTRLine* branch = ps.FirstBranch(); branch; branch = branch->NextBranch())
    branch->SetOPFFlags(
        static_cast<std::uint8_t>(branch->GetOPFFlags() & ~(KyBranchOPFUnenforceable | KyBranchOPFUnenforceableCtg)));
  for (const auto& face : ps.Interfaces())
    if (face) {
      face->SetOPFFlag(KyInterfaceOPFUnenforceable, false);
      face->SetOPFFlag(KyInterfaceOPFUnenforceableCtg, false);
    }
  for (TArea* area : ps.Areas()) area->SetOPFOption(TArea::OPFUnenforceable, 0);
  for (int k = 0; k < ps.SuperAreaCount(); ++k)
    if (TSuperArea* superArea = ps.GetSuperArea(k)) superArea->SetUnenforceable(false);
  tableau.MarkUnenforceableRows(false, true);
  double slackCost = 0;
  for (int i = 1; i <= tableau.RowCount(); ++i) {
    const auto* row = dynamic_cast<const TKyLPTabRow*>(tableau.GetRow(i));
    const TKyLPConstraint* c = row ? row->OPFConstraint() : nullptr;
    if (!c) continue;
    const bool branch = c->Kind() == KyOPFRowBranchMVA || c->Kind() == KyOPFRowBranchMW;
    if (!branch && c->Kind() != KyOPFRowInterface) continue;
    if (c->ContingencyViolation())
      static_cast<TKyOPFCTGViolation*>(const_cast<void*>(c->ContingencyViolation()))->Unenforceable =
          row->SlackViolating();
    if (row->SlackViolating()) {
      const double excess = std::abs(row->RightHandSide() * GetSBase());
      s.Sums[branch ? 1 : 3] += static_cast<float>(excess);
      slackCost += excess * std::abs(row->MarginalCost());
    }
    if (row->IsBinding(false)) ++s.BindingLines[branch ? 0 : 1];
  }
  s.CostFunction[2] = slackCost;
  // Units under OPF control left beyond their MW limits, and by how much.
  for (const TGen* gen : ps.Gens()) {
    if (!gen->GetOPFStateBit(KyGenOPFBitOPFControl) || !gen->IsOnline(false)) continue;
    const double mw = gen->GetMW(false);
    const double beyond = std::max(gen->GetMWMin() - mw, mw - gen->GetMWMax());
    if (beyond <= kBeyondLimitTolerance) continue;
    ++s.UnenforceableViol[4];
    s.Sums[5] += static_cast<float>(beyond * GetSBase());
  }
  // The highest marginal costs of the enforced branch and interface limits (those of
  // post-contingency rows stay with their candidates).
  if (!TOPFOptions::getOPF_DisLineEnforce())
    for (const TTRLine* line = ps.FirstBranch(); line; line = line->NextBranch())
      s.MarginalCosts[0] = std::max(s.MarginalCosts[0], std::abs(line->GetMVAMarginalCost()));
  if (!TOPFOptions::getOPF_DisIntEnforce())
    for (const auto& face : ps.Interfaces())
      if (face) s.MarginalCosts[1] = std::max(s.MarginalCosts[1], std::abs(face->GetStoredMarginalCost()));
  if (s.UnenforceableViol[0] + s.UnenforceableViol[1] + s.UnenforceableViol[2] + s.UnenforceableViol[3] > 0)
    Log(Primal("KYS_Log_TheLPOPFhasthefollowingunenforceableconstraints"));
  if (s.UnenforceableViol[0] > 0) {
    Log(Fixed(0, 0, s.UnenforceableViol[0]) + Primal("KYS_Log_UnenforceableLineMVAConstraints"));
    if (!TOPFOptions::getOPF_DisLineEnforce())
      for (TTRLine* line = ps.FirstBranch(); line; line = line->NextBranch())
        if ((line->GetOPFFlags() & KyBranchOPFUnenforceable) != 0)
          Log(Primal("KYS_Log_InsufficientcontrolstoenforcelineMVAconstraint:1") + UTF8ToWide(line->GetDescription(1, false)) +
              Primal("KYS_Log_InsufficientcontrolstoenforcelineMVAconstraint:2"));
  }
  if (s.UnenforceableViol[1] > 0) {
    Log(Fixed(0, 0, s.UnenforceableViol[1]) + Primal("KYS_Log_UnenforceableInterfaceMWConstraints"));
    if (!TOPFOptions::getOPF_DisIntEnforce())
      for (const auto& face : ps.Interfaces())
        if (face && (face->GetOPFFlags() & KyInterfaceOPFUnenforceable) != 0)
          Log(Primal("KYS_Log_InsufficientcontrolstoenforceinterfaceMWconstraint:1") + UTF8ToWide(face->GetName()) +
              Primal("KYS_Log_InsufficientcontrolstoenforceinterfaceMWconstraint:2"));
  }
  if (s.UnenforceableViol[2] > 0) {
    Log(Fixed(0, 0, s.UnenforceableViol[2]) + Primal("KYS_Log_UnenforceableAreaMWConstraints"));
    for (const TArea* area : ps.Areas())
      if (area->GetOPFOption(TArea::OPFUnenforceable) != 0)
        Log(Primal("KYS_Log_InsufficientControlsToEnforceArea") + UTF8ToWide(area->GetName()) + Primal("KYS_Log_MWConstraint"));
  }
  if (s.UnenforceableViol[3] > 0) {
    Log(Fixed(0, 0, s.UnenforceableViol[3]) + Primal("KYS_Log_UnenforceableSuperAreaMWConstraints"));
    for (int k = 0; k < ps.SuperAreaCount(); ++k)
      if (const TSuperArea* superArea = ps.GetSuperArea(k); superArea && superArea->GetUnenforceable())
        Log(Primal("KYS_Log_InsufficientControlsToEnforceSuperArea") + UTF8ToWide(superArea->GetName()) +
            Primal("KYS_Log_MWConstraint"));
  }
  std::vector<double> costs;
  for (const TBus* bus : ps.Buses())
    if (bus->HasMarginalCost()) costs.push_back(bus->GetMCMW());
  s.SetBusMCStatistics(costs);
}

}  // namespace

void KyOPFReportSolution(TPowerSystem& ps, TKyLPOPFTableau& tableau) { ReportOPFSolution(ps, tableau); }
void KyOPFRestoreGenBids(TPowerSystem& ps, TKyLPControlArray& controls) { RestoreLiveGenBids(ps, controls); }

TTRLine* FindWorstLimitViolation(TPowerSystem& ps, bool byExcess, double& excess) {
  const bool dc = TPowerSystem::UseDCApprox();
  TTRLine* worst = nullptr;
  double best = 0;
  excess = 0;
  for (TTRLine* branch = ps.FirstBranch(); branch; branch = branch->NextBranch()) {
    double flow = 0;
    double limit = 0;
    if (!Overloaded(ps, *branch, dc, flow, limit)) continue;
    const double measure = byExcess ? std::abs(flow) - limit : std::abs(flow) / limit;
    if (measure <= best) continue;
    best = measure;
    worst = branch;
    excess = std::abs(flow) - limit;
  }
  return worst;
}

TKyOPFCaseState& KyOPFCaseState(TPowerSystem& ps) {
  std::unique_ptr<IKyCaseOPFState>& slot = ps.OPFState();
  if (!slot) slot = std::make_unique<TKyOPFCaseState>();
  return static_cast<TKyOPFCaseState&>(*slot);
}

void TKyOPFCaseState::ObjectDeleted(const TKyObject* object) {
  if (!object) return;
  bool named = false;
  // Candidates of the security-constrained OPF that name the object (its element or its
  // contingency) go; the tableau with them when one of them has a row.
  auto& candidates = SCOPF.Candidates;
  for (auto it = candidates.begin(); it != candidates.end();) {
    TKyOPFCTGViolation* v = it->get();
    if (v->Element != object && static_cast<const TKyObject*>(v->Contingency) != object &&
        static_cast<const TKyObject*>(v->ReferenceBus) != object) {
      ++it;
      continue;
    }
    named = named || v->RowNumber != 0;
    // A deleted contingency leaves the must-include list too (known by its candidates' name:
    // the record is past its own destructor here).
    if (static_cast<const TKyObject*>(v->Contingency) == object && !v->ContingencyName.empty())
      MustInclude.RemoveContingency(v->ContingencyName, false);
    if (candidates.Current == v) candidates.Current = nullptr;
    it = candidates.erase(it);
  }
  if (Controls)
    for (int j = 1; j <= Controls->Count() && !named; ++j)
      if (const TLPVariable* v = Controls->Get(j))
        named = v->Element() == object || v->SubElement() == object;
  if (Tableau)
    for (int i = 1; i <= Tableau->RowCount() && !named; ++i)
      if (const TLPTabRow* row = Tableau->GetRow(i))
        if (const TLPConstraint* c = row->Constraint())
          named = c->Element() == object || c->ReferenceElement() == object;
  if (!named) return;
  // The tableau's rows refer to the controls: it goes first.
  Tableau.reset();
  if (Controls) {
    Controls->GetCase()->SetLPTableauRowCount(0);
    for (int j = 1; j <= Controls->Count(); ++j)
      if (TKyLPControl* c = Controls->Control(j); c && c->Element() != object)
        TKyLPControl::RestoreGenBids(*c);
    Controls.reset();
  }
  Initialised = false;
  LastOPFValid = false;
}

void TKyOPFCaseState::AddReferencedObjects(std::vector<const TKyObject*>& objects) const {
  if (Controls)
    for (int j = 1; j <= Controls->Count(); ++j)
      if (const TLPVariable* v = Controls->Get(j)) {
        objects.push_back(v->Element());
        objects.push_back(v->SubElement());
      }
  if (Tableau)
    for (int i = 1; i <= Tableau->RowCount(); ++i)
      if (const TLPTabRow* row = Tableau->GetRow(i))
        if (const TLPConstraint* c = row->Constraint()) {
          objects.push_back(c->Element());
          objects.push_back(c->ReferenceElement());
        }
}

double KyOPFTotalAreaCost(TPowerSystem& ps) {
  double total = 0;
  for (TGen* gen : ps.Gens()) {
    const TArea* area = gen->GetArea();
    if (gen->IsOnline(false) && area && area->HasOPFControllingGroup())
      total += gen->GetCost(false, false, gen->GetMW(false));
  }
  return total;
}

void ClearOPFBindingFlags(TPowerSystem& ps, bool all, bool clearMarginalCosts) {
  for (TTRLine* branch = ps.FirstBranch(); branch; branch = branch->NextBranch()) {
    if (clearMarginalCosts) branch->SetMVAMarginalCost(0);
    if (all || branch->GetMVAMarginalCost() == 0)
      branch->SetOPFFlags(static_cast<std::uint8_t>(branch->GetOPFFlags() & ~KyBranchOPFBinding));
    if (TXFormer* xf = branch->XFData()) {
      if (clearMarginalCosts) xf->SetRegMarginalCost(0);
      xf->SetOPFFlag(KyXFOPFBitBinding, false);
    }
  }
  // Interfaces the same way (the contingent binding mark stays).
  for (const auto& item : ps.Interfaces()) {
    if (!item) continue;
    if (clearMarginalCosts) item->SetStoredMarginalCost(0);
    if (all || item->GetStoredMarginalCost() == 0) item->SetOPFFlag(KyInterfaceOPFBinding, false);
  }
  if (!all) return;
  // The reserve marks of areas and zones and the units' reserve-limit marks.
  const auto clearReserves = [](TBusGroup& group) {
    for (int k = 0; k < 5; ++k) {
      group.ReserveConstraint().SetOPFUnenforceable(k, false);
      group.ReserveConstraint().SetOPFBinding(k, false);
    }
  };
  for (TArea* area : ps.Areas()) clearReserves(*area);
  for (TZone* zone : ps.Zones())
    if (zone) clearReserves(*zone);
  for (TGen* gen : ps.Gens()) {
    gen->SetReserveMaxMark(0);
    gen->SetReserveMinMark(0);
  }
  for (TBus* bus : ps.Buses())
    for (TBusLoad* load : bus->Loads()) {
      load->SetReserveMaxMark(0);
      load->SetReserveMinMark(0);
    }
}

namespace {

// The interfaces beyond their limits before the OPF: their count and the MW beyond.
void CountInitialInterfaceViolations(TPowerSystem& ps) {
  TOPFSolutionSummary& s = ps.OPFSummary();
  s.InitialViolations[1] = 0;
  s.Sums[2] = 0;
  if (TOPFOptions::getOPF_DisIntEnforce()) return;
  const bool dc = TPowerSystem::UseDCApprox();
  for (const auto& face : ps.Interfaces()) {
    if (!face || face->GetLimitGroup() < 1) continue;
    double flow = 0;
    double limit = 0;
    double lower = 0;
    bool exceeded = false;
    if (!KyOPFInterfaceFlowAndLimit(*face, dc, flow, limit, lower, exceeded) || !exceeded) continue;
    ++s.InitialViolations[1];
    s.Sums[2] += static_cast<float>(GetSBase() * std::abs(limit - std::abs(flow)));
  }
}

}  // namespace

void CountInitialViolations(TPowerSystem& ps) {
  CountInitialInterfaceViolations(ps);
  TOPFSolutionSummary& s = ps.OPFSummary();
  // The units that started beyond their limits, as building the controls found them.
  const TKyOPFCaseState& state = KyOPFCaseState(ps);
  s.InitialViolations[2] = state.Controls ? state.Controls->Summary().GensBeyondLimits : 0;
  s.Sums[4] = state.Controls ? static_cast<float>(state.Controls->Summary().MWBeyondLimits) : 0.0F;
  s.InitialViolations[0] = 0;
  s.Sums[0] = 0;
  if (TOPFOptions::getOPF_DisLineEnforce()) return;
  const bool dc = TPowerSystem::UseDCApprox();
  for (TTRLine* branch = ps.FirstBranch(); branch; branch = branch->NextBranch()) {
    double flow = 0;
    double limit = 0;
    if (!Overloaded(ps, *branch, dc, flow, limit)) continue;
    ++s.InitialViolations[0];
    s.Sums[0] += static_cast<float>(GetSBase() * (std::abs(flow) - limit));
  }
}


void KyOPFStoreMarginalCosts(TKyLPOPFTableau& tableau, const std::vector<double>& busPrices,
                             const std::vector<double>& mvarPrices) {
  TPowerSystem& ps = *tableau.GetCase();
  // The balance rows' prices by area and island (no island: all of the area's): an area's own
  // row, else its super area's; whether that balance includes marginal losses.
  struct TEnergy {
    double Price = 0;
    bool Losses = false;
  };
  std::map<std::pair<const TArea*, const TIsland*>, TEnergy> energy;
  // The reserve rows' prices by group and reserve.
  std::map<std::pair<const TBusGroup*, int>, double> reserves;
  const bool reservesOn = TOPFOptions::getOPFIncludeReserveRequirements();
  const auto clearRecord = [](TBusGroup& group) { group.ReserveConstraint().OPFRowPrices.fill(0.0F); };
  for (TArea* area : ps.Areas()) clearRecord(*area);
  for (TZone* zone : ps.Zones())
    if (zone) clearRecord(*zone);
  for (int i = 1; i <= tableau.RowCount(); ++i) {
    const auto* row = dynamic_cast<const TKyLPTabRow*>(tableau.GetRow(i));
    const TKyLPConstraint* c = row ? row->OPFConstraint() : nullptr;
    if (!c) continue;
    const double price = row->MarginalCost();
    const auto* islandBus = dynamic_cast<const TBus*>(c->ReferenceElement());
    const TIsland* island = islandBus ? islandBus->GetIsland() : nullptr;
    if (c->ContingencyViolation()) {
      // A post-contingency row prices its candidate (a branch's by minus the row's price).
      auto* v = static_cast<TKyOPFCTGViolation*>(const_cast<void*>(c->ContingencyViolation()));
      v->MarginalCost = c->Kind() == KyOPFRowInterface ? std::abs(price) : -price;
      continue;
    }
    if (c->Kind() == KyOPFRowSuperArea) {
      auto* sa = dynamic_cast<TSuperArea*>(c->Element());
      if (!sa) continue;
      sa->SetOPFLambda(static_cast<float>(price));
      for (TArea* area : ps.Areas())
        if (area && area->GetSuperArea() == sa) {
          area->SetOPFMWMarginalCost(static_cast<float>(price));
          energy[{area, island}] = {price, sa->UsesOPFMarginalLosses()};
        }
    } else if (c->Kind() == KyOPFRowArea) {
      auto* area = dynamic_cast<TArea*>(c->Element());
      if (!area) continue;
      area->SetOPFMWMarginalCost(static_cast<float>(price));
      energy[{area, island}] = {price, area->UsesOPFMarginalLosses()};
    } else if (c->Kind() == KyOPFRowBranchMVA || c->Kind() == KyOPFRowBranchMW) {
      if (auto* branch = dynamic_cast<TTRLine*>(c->Element())) branch->SetMVAMarginalCost(std::abs(price));
    } else if (c->Kind() == KyOPFRowInterface) {
      if (auto* face = dynamic_cast<TInterface*>(c->Element())) face->SetStoredMarginalCost(std::abs(price));
    } else if (reservesOn && c->Kind() >= KyOPFRowAreaOPR && c->Kind() <= KyOPFRowZoneSPN && !c->ContingencyViolation()) {
      auto* group = dynamic_cast<TBusGroup*>(c->Element());
      const int k = c->Kind() - (c->Kind() >= KyOPFRowZoneOPR ? KyOPFRowZoneOPR : KyOPFRowAreaOPR);
      if (!group) continue;
      group->ReserveConstraint().OPFRowPrices[static_cast<std::size_t>(k)] = static_cast<float>(price);
      reserves[{group, k}] = price;
    }
  }
  const bool reactive = !TPowerSystem::UseDCApprox() && TOPFOptions::getOPFCalculateBusReactiveLMP();
  for (std::size_t b = 0; b < ps.Buses().size(); ++b) {
    TBus* bus = ps.Buses()[b];
    const TArea* area = bus->GetArea();
    const bool valid = area && area->HasOPFControllingGroup() && b < busPrices.size();
    const double price = valid ? busPrices[b] : 0.0;
    auto e = energy.find({area, bus->GetIsland()});
    if (e == energy.end()) e = energy.find({area, nullptr});
    const double part = valid && e != energy.end() ? e->second.Price : 0.0;
    const double losses = part * (tableau.LossPenaltyFactor(bus) - 1);
    // The reactive share of the losses: what a Mvar injection saves at the slack.
    const bool mvarValid = valid && reactive;
    const double mvarLosses =
        mvarValid && e != energy.end() && e->second.Losses ? part * tableau.ReactiveLossFactor(bus) : 0.0;
    const double mvarCongestion = mvarValid && b < mvarPrices.size() ? mvarPrices[b] : 0.0;
    bus->SetMarginalCosts(price, mvarCongestion + mvarLosses, 0);
    bus->SetMarginalCostComponents(static_cast<float>(part), static_cast<float>(price - part - losses),
                                   static_cast<float>(losses), static_cast<float>(mvarCongestion),
                                   static_cast<float>(mvarLosses));
    bus->SetMarginalCostFlags(static_cast<std::uint8_t>((bus->GetMarginalCostFlags() & ~0x03) |
                                                        (valid ? 0x01 : 0x00) | (mvarValid ? 0x02 : 0x00)));
    for (int k = 0; k < 5; ++k) {
      double reservePrice = 0;
      for (const TBusGroup* group : {static_cast<const TBusGroup*>(area), static_cast<const TBusGroup*>(bus->GetZone())})
        if (const auto r = reserves.find({group, k}); group && r != reserves.end()) reservePrice = r->second;
      bus->SetReservePrice(k, static_cast<float>(reservePrice));
    }
  }
}

void KyOPFCopyPricesToConsolidatedBuses(TPowerSystem& ps) {
  if (!TTesSolutionOptions::getSEOUseConsolidation() || ps.GetConsolidationState() == 0) return;
  TSuperbusList& superbuses = ps.Superbuses();
  for (int g = 0; g < superbuses.Count(); ++g) {
    const TSuperbus* group = superbuses.Items(g);
    const TBus* primary = group ? group->GetPrimaryBus() : nullptr;
    if (!primary) continue;
    for (TBus* member : group->Buses()) {
      if (member == primary) continue;
      member->SetMarginalCosts(primary->GetMCMW(), primary->GetMCMvar(), primary->GetMCVolt());
      member->SetMarginalCostComponents(primary->GetMWMCEnergy(), primary->GetMWMCCongestion(),
                                        primary->GetMWMCLosses(), primary->GetMvarMCCongestion(),
                                        primary->GetMvarMCLosses());
      for (int kind = 0; kind < 5; ++kind) member->SetReservePrice(kind, primary->GetReservePrice(kind));
      member->SetMarginalCostFlags(primary->GetMarginalCostFlags());
      for (int kind = 0; kind <= 2; ++kind) member->SetMarginalValues(kind, {});
    }
  }
}

bool KyOPFCalculateMarginalCosts(TPowerSystem& ps, bool keepContributions, bool keepSensitivities) {
  // The rows were built on the consolidated case when the solution option asks for it.
  const TConsolidationScope consolidation(ps, 2);
  TKyOPFCaseState& state = KyOPFCaseState(ps);
  const bool kept = keepContributions || keepSensitivities;
  for (TBus* bus : ps.Buses())
    for (int kind = 0; kind <= 2; ++kind) bus->SetMarginalValues(kind, {});
  if (!state.Tableau) return false;
  TKyOPFRowParts parts;
  const bool dc = TPowerSystem::UseDCApprox();
  state.Tableau->RefreshLossFactors();
  state.BusLMP = KyOPFBusMarginalPrices(*state.Tableau, dc, kept ? &parts : nullptr);
  TKyOPFRowParts mvarParts;
  const std::vector<double> mvar = KyOPFBusMvarPrices(*state.Tableau, dc, keepContributions ? &mvarParts : nullptr);
  KyOPFStoreMarginalCosts(*state.Tableau, state.BusLMP, mvar);
  // Areas and super areas that chose a reference of their own split their buses' prices
  // against it (the others keep the parts the balance rows gave).
  const bool reactive = !dc && TOPFOptions::getOPFCalculateBusReactiveLMP();
  for (TArea* area : ps.Areas()) {
    std::uint8_t kind = 0;
    std::string text;
    if (area) area->GetMarginalCostReference(kind, text);
    if (kind != 0) area->ComputePriceComponents(dc, area->UsesOPFMarginalLosses(), reactive);
  }
  for (int i = 0; i < ps.SuperAreaCount(); ++i) {
    TSuperArea* superArea = ps.GetSuperArea(i);
    std::uint8_t kind = 0;
    std::string text;
    if (superArea) superArea->GetMarginalCostReference(kind, text);
    if (kind != 0) superArea->ComputePriceComponents(dc, superArea->UsesOPFMarginalLosses(), reactive);
  }
  KyOPFCopyPricesToConsolidatedBuses(ps);
  if (!kept) return true;
  const std::size_t rows = parts.Contribution.size();
  const bool factored = keepSensitivities && rows > 0 && state.Tableau->Refactor() == 0;
  for (std::size_t b = 0; b < ps.Buses().size(); ++b) {
    std::vector<float> contributions(keepContributions ? rows : 0, 0.0F);
    std::vector<float> sensitivities(keepSensitivities ? rows : 0, 0.0F);
    for (std::size_t i = 0; i < rows; ++i) {
      // Contributions of 1e-6 or less count in the totals but are not kept.
      const double v = parts.Contribution[i][b];
      if (keepContributions && std::abs(v) > 1e-6) contributions[i] = static_cast<float>(v);
      if (keepSensitivities) sensitivities[i] = static_cast<float>(parts.Sensitivity[i][b]);
    }
    // The row sensitivities in the basis' terms: B^-1 times them (kept as they are when the
    // basis does not factor).
    if (factored && rows > 0) {
      std::vector<double> x(rows, 0.0);
      for (std::size_t i = 0; i < rows; ++i) x[i] = sensitivities[i];
      if (state.Tableau->SolveWithBasis(x))
        for (std::size_t i = 0; i < rows; ++i) sensitivities[i] = static_cast<float>(x[i]);
    }
    ps.Buses()[b]->SetMarginalValues(0, std::move(contributions));
    if (keepContributions && !dc && TOPFOptions::getOPFCalculateBusReactiveLMP()) {
      std::vector<float> mvarContributions(rows, 0.0F);
      for (std::size_t i = 0; i < rows && i < mvarParts.Contribution.size(); ++i)
        if (std::abs(mvarParts.Contribution[i][b]) > 1e-6) mvarContributions[i] = static_cast<float>(mvarParts.Contribution[i][b]);
      ps.Buses()[b]->SetMarginalValues(1, std::move(mvarContributions));
    }
    ps.Buses()[b]->SetMarginalValues(2, std::move(sensitivities));
  }
  return true;
}

void BuildZeroImpedanceGroups(TPowerSystem& ps) {
  const auto head = [](const TBus* bus) { return bus->GetZBRHead() ? bus->GetZBRHead() : bus; };
  std::vector<const TBus*> before;
  before.reserve(ps.Buses().size());
  for (const TBus* bus : ps.Buses()) before.push_back(head(bus));
  ps.BuildZBRGroups();
  // The remote regulation rests on the groups: built again when they changed (as the power
  // flow does after a zero-impedance branch changed status).
  for (std::size_t b = 0; b < before.size(); ++b)
    if (head(ps.Buses()[b]) != before[b]) {
      ps.BuildRemoteRegulation(true, false);
      break;
    }
}

bool InitializeLPOPF(TPowerSystem& ps, bool clearBindingFlags, bool runPowerFlow) {
  const TConsolidationScope consolidation(ps, 4);
  TKyOPFCaseState& state = KyOPFCaseState(ps);
  TOPFSolutionSummary& summary = ps.OPFSummary();
  state.Status = 0;
  if (clearBindingFlags) ClearOPFBindingFlags(ps, true, false);
  // The tableau's rows refer to the controls: it goes first.
  state.Tableau.reset();
  ps.SetLPTableauRowCount(0);
  if (state.Controls) RestoreLiveGenBids(ps, *state.Controls);
  state.Controls.reset();
  BuildZeroImpedanceGroups(ps);
  bool solved = true;
  if (runPowerFlow) {
    // The initial power flow runs OPF areas as the initial rule says, without the branch
    // angle-difference check.
    const bool angleCheck = ps.GetAngleCheck();
    const int standAlone = TOPFOptions::getOPFAreaStandAlonePFControl();
    std::string message;
    ps.SetAngleCheck(false);
    TOPFOptions::setOPFAreaStandAlonePFControl(TOPFOptions::getOPFAreaInitPFControl(), message);
    solved = SolveCasePowerFlow(ps);
    TOPFOptions::setOPFAreaStandAlonePFControl(standAlone, message);
    ps.SetAngleCheck(angleCheck);
  }
  bool ready = false;
  if (!solved) {
    summary.Status = "Power Flow did not converge";
    state.Status = KyOPFStatusInitialPowerFlowFailed;
  } else {
    KyOPFPrepareFastStart(ps);
    state.Controls = std::make_unique<TKyLPOPFControlArray>(100, &ps);
    state.Controls->SetFastStartStage(true);
    state.Controls->Build(true);
    // The simplex keeps a trace of its steps when the option asks for one.
    state.Controls->SetTraceMode(static_cast<std::uint8_t>(TOPFOptions::getLPSolutionTrace()));
    state.Initialised = true;
    summary.Status = "LP OPF Initialized";
    ready = true;
  }
  state.TimeStamp = NowInSeconds();
  summary.SolutionDateTime = {0, 0};
  state.LastOPFValid = false;
  return ready;
}

void KyOPFPrepareFastStart(TPowerSystem& ps) {
  KyOPFCaseState(ps).FastStartPending = true;
  for (TGen* gen : ps.Gens()) {
    const bool online = gen->IsOnline(false);
    gen->SetOPFStateBit(KyGenOPFBitStatusBefore, online);
    gen->SetOPFStateBit(KyGenOPFBitStatusAfter, online);
    gen->SetOPFStateBit(KyGenOPFBitRounded, false);
  }
}

bool KyOPFRoundFastStart(TPowerSystem& ps) {
  TKyOPFCaseState& state = KyOPFCaseState(ps);
  state.FastStartPending = false;
  if (!state.Controls) return false;
  TKyLPOPFControlArray& controls = *state.Controls;
  controls.SetFastStartStage(false);
  TKyOPFCostSettings settings;
  settings.Objective = TOPFOptions::getOPF_ObjFunc();
  settings.PhaseCost = TOPFOptions::getOPF_PhaseShiftCost();
  settings.ChangeCost = TOPFOptions::getPhaseShifterControlParameter();
  bool rounded = false;
  for (int j = 1; j <= controls.Count(); ++j) {
    TKyLPControl* c = controls.Control(j);
    auto* gen = c && c->Kind() == KyOPFControlGenMW ? dynamic_cast<TGen*>(c->Element()) : nullptr;
    if (!gen) continue;
    if (gen->GetOPFFastStart() && gen->GetMWMin() > 0) {
      TKyLPControl::RestoreGenBids(*c);
      const double output = gen->GetMW(false) + c->Value();
      if (output > 0 && output < gen->GetMWMin()) {
        const double turnOn =
            TOPFOptions::getOPFGenFastStartTurnOnPercent() / 100.0 * gen->GetMWMin();
        gen->ChangeStatus(output >= turnOn ? 1 : 0);
        gen->SetOPFStateBit(KyGenOPFBitRounded, true);
        rounded = true;
      }
      TKyLPControl::BuildCostSegments(*c, ps, settings);
    }
    gen->SetOPFStateBit(KyGenOPFBitStatusAfter, gen->IsOnline(false));
  }
  KyOPFBalanceAfterPlacement(controls);
  return rounded;
}

int RunLPOPFOuterLoop(TPowerSystem& ps, bool single, bool /*hourglass*/) {
  TKyOPFCaseState& state = KyOPFCaseState(ps);
  TOPFSolutionSummary& summary = ps.OPFSummary();
  summary.PhaseShifterLimitChanges = 0;
  summary.CostFunction[0] = KyOPFTotalAreaCost(ps);
  if (!state.Controls) {
    state.Controls = std::make_unique<TKyLPOPFControlArray>(100, &ps);
    state.Controls->Build(true);
  }
  // A new tableau over the controls (its construction builds the rows).
  state.Tableau.reset();
  state.Tableau = std::make_unique<TKyLPOPFTableau>(TOPFOptions::getOPF_MaxLPIterations(),
                                                    state.Controls.get(), &ps);
  if (GetSolutionLogLevel() >= 1) Log(Primal("KYS_Log_LPOPFTableauInitializedStartingIterations"));
  state.Status = state.Tableau->Status();
  state.InnerSteps = 0;
  state.OuterPasses = 1;
  int iterations = 0;
  if (TPowerSystem::UseDCApprox()) {
    if (state.Status == 0) state.Status = KyOPFRunInnerSteps(*state.Tableau, single, state.InnerSteps);
    // A rounding of the fast-start units that changed one runs the steps once more.
    if (state.Status == 0 && !single && state.FastStartPending && KyOPFRoundFastStart(ps)) {
      state.Tableau->InitialBasis();
      state.Tableau->RebuildColumns();
      state.Status = KyOPFRunInnerSteps(*state.Tableau, single, state.InnerSteps);
    }
    iterations = state.Tableau->IterationCount();
  } else {
    // AC: every pass takes one LP step with an AC power flow, then re-evaluates the rows at
    // the new operating point, adds the limits it violates and gives the rows the fresh
    // sensitivities, until the LP moves the generation by less than a tenth of a MW with no
    // control held back by its step limit. Each pass's LP moves a unit or load no further
    // than its step limit (a trust region, at most kACStepLimitMW): the rest of a longer move
    // is made up by the passes that follow, and the limits shrink where the linear rows
    // overshoot (a move that turns back, a pass that made the dispatch dearer). A power flow
    // that fails is retried at half the step.
    TKyOPFStepLimits limits(kACStepLimitMW);
    // The rows of a pass are linear estimates whose own error is far above the LP's exact
    // tolerance: a pass's LP stops at the coarse steps of each control kind (passes to the
    // exact tolerance take half as many again and end on a dearer dispatch, mp_case300 by
    // 0.6 $/h).
    state.Controls->SetCoarseOptimality(true);
    // The passes end when the dispatch settles, at the latest at the pass limit: "n of the
    // limit, elapsed, left" every few seconds (the time left is an upper bound).
    TKyProgressLog progress(u"LP OPF outer loop passes", state.MaxACPasses);
    for (int pass = 1; state.Status == 0; ++pass) {
      progress.Step(pass - 1);
      double moved = 0;
      state.Status = KyOPFRunInnerSteps(*state.Tableau, true, state.InnerSteps, &moved,
                                        kACStepLimitMW * (1 + 1e-9), &limits);
      iterations += state.Tableau->IterationCount();
      const double previousCost = state.LastLPCost;
      state.LastLPCost = KyOPFTotalAreaCost(ps);
      if (pass > 1 && state.LastLPCost > previousCost) limits.Contract();
      // A pass's cost is priced on the LP's segments; the result's own cost line follows the run.
      Log(Primal("KYS_Log_LPCostFunction") + Fixed(11, 2, state.LastLPCost) + Primal("KYS_Log_LPCostOfPass:1") +
          Fixed(0, 0, pass) + Primal("KYS_Log_LPCostOfPass:2"));
      state.OuterPasses = pass;
      const bool settled = moved <= 0.1 && !limits.AnyAtLimit();
      bool done = state.Status != 0 || single || settled || pass >= state.MaxACPasses;
      // The passes have settled: a rounding of the fast-start units that changed one asks
      // for more.
      if (done && state.Status == 0 && !single && pass < state.MaxACPasses && state.FastStartPending &&
          KyOPFRoundFastStart(ps))
        done = false;
      // The limit came before the dispatch settled: that is no solution.
      if (done && state.Status == 0 && !single && !settled) {
        state.Status = KyOPFStatusPassLimit;
        AddColoredMessageToLog(Wide("LP OPF outer loop stopped at its limit of " + std::to_string(pass) +
                                    " passes before the dispatch settled; the last pass moved " +
                                    FormatRealWithDecimalsDot(0, 1, moved) + " MW"),
                               kLogRed, false);
      }
      if (done) break;
      if (KyOPFCancelRequested()) {
        state.Status = KyOPFStatusAborted;
        break;
      }
      double undamped = 1.0;
      state.Status = KyOPFRefreshACPass(*state.Tableau, 0, undamped);
    }
    state.Controls->SetCoarseOptimality(false);
  }
  TKyLPOPFTableau& tableau = *state.Tableau;
  // Areas left just outside their balance by less than their tolerance are corrected, unless
  // such small ACE counts as unenforceable.
  if ((state.Status == 0 || single) && !TOPFOptions::getOPFIncludeUnenforceCost() && tableau.HasSmallACEBindingRow()) {
    const int status = KyOPFCorrectSmallACEViolations(tableau, state.InnerSteps);
    if (state.Status == 0) state.Status = status;
  }
  // The prices come from rows at the final operating point.
  if (!TPowerSystem::UseDCApprox() && (state.Status == 0 || single)) tableau.RefreshSensitivities(false, 1.0);
  tableau.CalculateReducedCosts(false);
  state.FastStartPending = false;
  if (state.Status == 0 || single) KyOPFMarkBindingBranches(tableau);
  KyOPFCalculateMarginalCosts(ps, false, false);
  ps.SetLPTableauRowCount(tableau.RowCount());
  if (state.Status != 0) summary.Status = "Error = " + KyOPFErrorText(state.Status);
  ReportOPFSolution(ps, tableau);
  summary.CostFunction[3] = summary.CostFunction[1] + summary.CostFunction[2];
  summary.Iterations = iterations;
  return 1;
}

bool SolveDualLPOPF(TPowerSystem& ps, bool restoreOptimality) {
  TKyOPFCaseState& state = KyOPFCaseState(ps);
  double excess = 0;
  TTRLine* worst = FindWorstLimitViolation(ps, false, excess);
  Log(Wide(ps.GetModelName()) + Dual("KYS_Log_BeginningDualLPOPF"));
  // Applies the tableau's present solution (nothing without a tableau).
  auto apply = [&]() {
    if (!state.Tableau) return;
    bool failed = false;
    KyOPFApplySolution(*state.Tableau, TPowerSystem::UseDCApprox(), failed);
    if (failed) state.Status = KyOPFStatusPowerFlowFailed;
  };
  int step = 1;
  // A pass that leaves the worst overload where it was ends the passes: without a tableau,
  // or once its solution is applied, nothing would change any more.
  double before = worst ? excess : 0;
  for (;;) {
    if (state.Status == 0) {
      if (worst) {
        do {
          apply();
          worst = FindWorstLimitViolation(ps, false, excess);
          ++step;
        } while (state.Status == 0 && worst && step <= 5);
      } else {
        Log(Wide(ps.GetModelName()) + Dual("KYS_Log_NoViolationsDualLPOPFNotRun"));
      }
    }
    if (state.Status == 0 && restoreOptimality) {
      Log(Wide(ps.GetModelName()) + Dual("KYS_Log_BeginningPrimalLPtoRestoreOptimality"));
      if (state.Tableau)
        for (int i = 1; i <= state.Tableau->RowCount(); ++i) state.Tableau->GetRow(i)->SetRightHandSide(0);
      apply();
    }
    if (state.Status == 0 && !SolveCasePowerFlow(ps)) state.Status = KyOPFStatusPowerFlowFailed;
    worst = FindWorstLimitViolation(ps, false, excess);
    if (state.Status != 0 || !worst || !KyOPFDualPassesContinue(excess)) break;
    if (!(std::abs(excess) < std::abs(before) - 1e-9)) break;
    before = excess;
  }
  state.Tableau.reset();
  ps.SetLPTableauRowCount(0);
  return true;
}

bool SolveLPOPF(TPowerSystem& ps, int method, bool hourglass, bool refreshGrids) {
  const TConsolidationScope consolidation(ps, 5);
  TKyOPFCaseState& state = KyOPFCaseState(ps);
  TOPFSolutionSummary& summary = ps.OPFSummary();
  if (GetSolutionLogLevel() != 0) {
    if (method == KyOPFMethodPrimal) Log(Dual("KYS_Log_BeginningPrimalLPOPF"));
    if (method == KyOPFMethodPrimalSingleLoop) Log(Dual("KYS_Log_BeginningPrimalLPOPFSingleOuterLoop"));
  }
  ClearOPFBindingFlags(ps, !TOPFOptions::getOPFUseLastTableau(), false);
  bool ready = state.Initialised || InitializeLPOPF(ps, false, true);
  if (ready) {
    if (method == KyOPFMethodFromOptions) method = TOPFOptions::getOPF_SolutionType();
    summary.SolutionDateTime[0] = NowAsDateTime();
    const auto started = std::chrono::steady_clock::now();
    CountInitialViolations(ps);
    switch (method) {
      case KyOPFMethodDual: SolveDualLPOPF(ps, false); break;
      case KyOPFMethodPrimal: RunLPOPFOuterLoop(ps, false, hourglass); break;
      case KyOPFMethodDualPrimal: SolveDualLPOPF(ps, true); break;
      case KyOPFMethodPrimalSingleLoop: RunLPOPFOuterLoop(ps, true, hourglass); break;
      default:
        // No solution ran: that is no success.
        state.Status = KyOPFStatusUnknownMethod;
        Log(Primal("KYS_Log_UnknownLPOPFSolutionMethod") + Fixed(0, 0, method));
        break;
    }
    if (state.Controls) RestoreLiveGenBids(ps, *state.Controls);
    // The cost of the dispatch on the units' own curves (the LP priced segment chords).
    if (state.Tableau) {
      summary.CostFunction[1] = KyOPFTotalAreaCost(ps);
      summary.CostFunction[3] = summary.CostFunction[1] + summary.CostFunction[2];
    }
    state.Initialised = false;
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    summary.SolutionTime = seconds;
    summary.SolutionDateTime[1] = NowAsDateTime();
    Log(u"");
    const std::u16string name = Wide(ps.GetModelName());
    if (state.Status != 0) {
      const std::string key = "KYS_Log_LPOPFFinishedwithinSeconds";
      // A script statement names the error in its own error line, once.
      const bool inScript = GetScriptStatementPlace().Line > 0;
      Log(name + Primal(key + ":1") + Wide(inScript ? "an error" : "Error = " + KyOPFErrorText(state.Status)) +
          Primal(key + ":2") + Fixed(6, 2, seconds) + Primal(key + ":3"));
    } else {
      const int unenforceable = summary.UnenforceableViol[0] + summary.UnenforceableViol[1] +
                                summary.UnenforceableViol[2] + summary.UnenforceableViol[3];
      const std::string key = unenforceable <= 0
                                  ? "KYS_Log_LPOPFFinishedSuccessfullyinSeconds"
                                  : "KYS_Log_LPOPFFinishedwithunenforceableconstraintsinSeconds";
      // An AC run prices the losses only where an OPF area or super area asks for it: say so
      // when none did, as every bus price and the dispatch are then lossless.
      const bool lossesUnpriced = !TPowerSystem::UseDCApprox() && !KyOPFAnyBalanceUsesMarginalLosses(ps);
      Log(name + Primal(key + ":1") + Fixed(6, 2, seconds) + Primal(key + ":2") +
          (lossesUnpriced ? Primal("KYS_Log_LPOPFLossesNotPriced") : std::u16string()));
      Log(Primal("KYS_Log_OPFResultCost") + Fixed(11, 2, summary.CostFunction[1]));
      // What holds the dispatch where it is.
      const auto plural = [](int n, const char* one, const char* many) {
        return std::to_string(n) + " " + (n == 1 ? one : many);
      };
      Log(Wide("Binding constraints: " + plural(summary.BindingLines[0], "branch", "branches") + ", " +
               plural(summary.BindingLines[1], "interface", "interfaces")));
      if (summary.CostFunction[2] > 0) Log(Primal("KYS_Log_Slackcost") + Fixed(11, 2, summary.CostFunction[2]));
      if (summary.Sums[1] > 0)
        Log(Primal("KYS_Log_TotalLineMVAViolationsMVA") + Fixed(8, 2, summary.Sums[1]) + u" " +
            ApparentPowerUnitText());
      if (summary.Sums[3] > 0)
        Log(Primal("KYS_Log_TotalInterfaceMWViolationsMW") + Fixed(8, 2, summary.Sums[3]) + u" " +
            RealPowerUnitText());
    }
  }
  const bool ok = state.Status == 0;
  if (!ok) {
    state.LastOPFValid = false;
    summary.Status = "Error = " + KyOPFErrorText(state.Status);
    if (GetScriptStatementPlace().Line <= 0) Log(Primal("KYS_Log_LPOPFAbortedwith") + Wide(summary.Status));
  } else {
    state.LastOPFValid = true;
    summary.Status = method == KyOPFMethodPrimalSingleLoop ? "Single Outer Loop Successful" : "Successful Solution";
  }
  // The open OPF windows show the run; with RefreshGrids every open grid window too.
  KyNotifyOPFRunEnded(ps);
  if (refreshGrids)
    if (IKyDisplayNotices* notices = KyDisplayNotices()) notices->RefreshAllGridForms();
  return ok;
}

namespace {

struct TRunListeners {
  std::mutex Lock;
  int NextID = 1;
  std::vector<std::pair<int, TKyOPFRunListener>> Listeners;
};

TRunListeners& RunListeners() {
  static TRunListeners listeners;
  return listeners;
}

}  // namespace

int KyAddOPFRunListener(TKyOPFRunListener listener) {
  TRunListeners& all = RunListeners();
  const std::lock_guard lock(all.Lock);
  const int id = all.NextID++;
  all.Listeners.emplace_back(id, std::move(listener));
  return id;
}

void KyRemoveOPFRunListener(int id) {
  TRunListeners& all = RunListeners();
  const std::lock_guard lock(all.Lock);
  std::erase_if(all.Listeners, [id](const auto& entry) { return entry.first == id; });
}

void KyNotifyOPFRunEnded(TPowerSystem& ps) {
  std::vector<TKyOPFRunListener> listeners;
  {
    TRunListeners& all = RunListeners();
    const std::lock_guard lock(all.Lock);
    for (const auto& entry : all.Listeners) listeners.push_back(entry.second);
  }
  // Called outside the lock: a listener may add or remove listeners.
  for (const TKyOPFRunListener& listener : listeners) listener(ps);
}

}  // namespace ky
