/*
 * Computes how losses respond to injections at each bus and passes the result on to generators as
 * penalty-factor input. CalculateLossSensitivities prepares one AC sensitivity solver, then for
 * each reference (island, area, super area or the selected areas) fills a right-hand side, solves
 * it and writes the values to the buses. UpdatePenaltyFactors runs that calculation unless the
 * values are user specified, and copies bus values to generators under economic dispatch.
 */
#include "analysis/sensitivity/LossSensitivity.h"

#include <algorithm>
#include <functional>

#include "analysis/sensitivity/ACSensitivity.h"
#include "analysis/sensitivity/ConsolidationScope.h"
#include "analysis/sensitivity/DCSensitivity.h"
#include "case/BusJacobianMatrix.h"
#include "case/PowerSystem.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "network/groups/Area.h"
#include "network/groups/Island.h"
#include "network/groups/SuperArea.h"
#include "options/SolutionOptions.h"

namespace ky {

namespace {

bool LossSensitivityIsSlack(const TBus* bus) { return bus->GetBusTypeCode() == KyBusTypeSlack; }
bool LossSensitivityIsPQ(const TBus* bus) { return HasQRow(bus); }

using TBusTest = std::function<bool(const TBus&)>;

// Adds Sign times the derivatives of the branch's MW flow at At by the polar variables of
// the terminal Var (angle into P, magnitude into Q) unless Var is a slack bus.
void AddFlowTerm(TTRLine& branch, const TBus* at, const TBus* var, double sign, std::vector<TBusPQ>& rhs) {
  // A slack bus has fixed angle and magnitude, so there is no variable to differentiate by; this
  // also makes a branch between two slack buses contribute nothing.
  if (LossSensitivityIsSlack(var)) return;
  double dq = 0;
  double dpAngle = 0;
  double dpMagnitude = 0;
  branch.GetFlowVoltageSensitivity(at, var, false, dq, dpAngle, false, TTRLine::KyFlowSensAngle);
  branch.GetFlowVoltageSensitivity(at, var, false, dq, dpMagnitude, false, TTRLine::KyFlowSensMagnitude);
  // The terms are added, not assigned, because several branches can meet at the same bus; slot 0
  // is the angle term and slot 1 the magnitude term.
  auto& pair = rhs[static_cast<std::size_t>(var->GetTableIndex())];
  pair[0] = static_cast<float>(pair[0] + sign * dpAngle);
  pair[1] = static_cast<float>(pair[1] + sign * dpMagnitude);
}

// The right-hand side of the losses of a reference and its solve: minus the derivatives of
// the power its slack buses send out, plus the derivatives of the exports over the tie lines
// of its areas. The solution is 1 less the loss sensitivity at every bus.
void SolveLossReference(TPowerSystem& ps, TACSensitivitySolver& solver, const TBusTest& slackInReference,
                        const std::function<bool(const TArea*)>& areaInReference, bool withTies) {
  // The solve replaces this same vector with the solution, so each reference has to start from a
  // cleared one and its result must be written out before the next begins.
  std::vector<TBusPQ>& rhs = solver.Clear();
  for (TTRLine* b = ps.FirstBranch(); b; b = b->NextBranch()) {
    if (!b->IsClosed()) continue;
    TBus* from = b->GetFromBus();
    TBus* to = b->GetToBus();
    if (!from || !to || !from->IsConnected() || !to->IsConnected()) continue;
    // Either terminal may be the slack bus; the derivative is taken by the opposite terminal's
    // variables.
    for (TBus* slack : {from, to}) {
      if (!LossSensitivityIsSlack(slack) || !slackInReference(*slack)) continue;
      AddFlowTerm(*b, slack, b->GetOtherBus(slack), -1.0, rhs);
    }
    if (!withTies) continue;
    const bool fromIn = areaInReference(from->GetArea());
    const bool toIn = areaInReference(to->GetArea());
    // Only a branch with exactly one terminal inside is a tie line; with both in or both out there
    // is no export.
    if (fromIn == toIn) continue;
    // The export at the terminal inside.
    TBus* t = fromIn ? from : to;
    // The export is measured at the inside terminal, so the losses of the tie line itself fall
    // outside the reference.
    TBus* o = b->GetOtherBus(t);
    AddFlowTerm(*b, t, t, 1.0, rhs);
    AddFlowTerm(*b, t, o, 1.0, rhs);
  }
  solver.Solve();
}

// Writes the values of the buses that pass the test from the solution; SlackMinus: a slack
// bus takes -phiP instead of 0.
void WriteLosses(TPowerSystem& ps, const std::vector<TBusPQ>& phi, const TBusTest& inReference,
                 bool slackMinus, const std::function<double(const TBus&)>& realOf = nullptr) {
  for (int i = 1; i <= ps.BusCount(); ++i) {
    TBus* bus = ps.GetBus(i);
    if (!bus->IsConnected() || !inReference(*bus)) continue;
    const auto& p = phi[static_cast<std::size_t>(i)];
    // A solution of 0.97 at an ordinary bus means a loss sensitivity of 0.03.
    double mw = LossSensitivityIsSlack(bus) ? (slackMinus ? -p[0] : 0.0) : 1.0 - p[0];
    if (realOf) mw = realOf(*bus);
    bus->SetLossSens(static_cast<float>(mw), LossSensitivityIsPQ(bus) ? -p[1] : 0.0F);
  }
}

}  // namespace

// User-specified values are left untouched. On a failed preparation the function returns false
// with the previous bus values still in place.
bool CalculateLossSensitivities(TPowerSystem& ps, int function, bool rebuild, bool opfAreasOnly) {
  if (function == KyLossSenseUserSpecified) return true;
  const TConsolidationScope consolidation(ps, 1);
  // Buses merged away by the consolidation take the values of their primary bus, so this has to
  // run after the primaries are written, on each path that writes values.
  const auto copyAbsorbed = [&consolidation] {
    consolidation.CopyToAbsorbedBuses(
        [](TBus& bus, const TBus& primary) { bus.SetLossSens(primary.GetLossSensMW(), primary.GetLossSensMvar()); });
  };
  if (function == KyLossSenseNone) {
    for (int i = 1; i <= ps.BusCount(); ++i) ps.GetBus(i)->SetLossSens(0, 0);
    copyAbsorbed();
    return true;
  }
  (void)rebuild;
  TACSensitivitySolver solver;
  if (!solver.Prepare(ps, true)) return false;
  // WriteLosses skips disconnected buses, so without this they would keep values from an earlier
  // calculation.
  for (int i = 1; i <= ps.BusCount(); ++i)
    if (!ps.GetBus(i)->IsConnected()) ps.GetBus(i)->SetLossSens(0, 0);
  const auto noArea = [](const TArea*) { return false; };
  switch (function) {
    case KyLossSenseIsland: {
      std::vector<const TIsland*> islands;
      // Collects each island once, and only if it has a connected bus; each then gets its own
      // solve without tie-line terms, since the island as a whole is the reference.
      for (int i = 1; i <= ps.BusCount(); ++i) {
        const TIsland* island = ps.GetBus(i)->GetIsland();
        if (island && ps.GetBus(i)->IsConnected() &&
            std::find(islands.begin(), islands.end(), island) == islands.end())
          islands.push_back(island);
      }
      for (const TIsland* island : islands) {
        const auto inIsland = [island](const TBus& b) { return b.GetIsland() == island; };
        SolveLossReference(ps, solver, inIsland, noArea, false);
        WriteLosses(ps, solver.Rhs(), inIsland, false);
      }
      break;
    }
    case KyLossSenseArea:
    case KyLossSenseSuperAreaArea: {
      // Super areas go first and areas second. Without opfAreasOnly only areas outside a super
      // area follow, so nothing overlaps; with it, an area that qualifies itself overwrites what
      // its super area wrote.
      if (function == KyLossSenseSuperAreaArea) {
        for (int k = 0; k < ps.SuperAreaCount(); ++k) {
          TSuperArea* sa = ps.GetSuperArea(k);
          if (!sa || (opfAreasOnly && !sa->UsesOPFMarginalLosses())) continue;
          const auto inSuper = [sa](const TArea* a) { return a && a->GetSuperArea() == sa; };
          const auto busIn = [&inSuper](const TBus& b) { return inSuper(b.GetArea()); };
          SolveLossReference(ps, solver, busIn, inSuper, true);
          WriteLosses(ps, solver.Rhs(), busIn, true);
        }
      }
      for (TArea* area : ps.Areas()) {
        bool processed = function == KyLossSenseArea;
        if (!processed)
          processed = opfAreasOnly ? area->IsOnOPFControl() && area->UsesOPFMarginalLosses()
                                   : area->GetSuperArea() == nullptr;
        if (!processed) continue;
        const auto inArea = [area](const TArea* a) { return a == area; };
        const auto busIn = [area](const TBus& b) { return b.GetArea() == area; };
        SolveLossReference(ps, solver, busIn, inArea, true);
        WriteLosses(ps, solver.Rhs(), busIn, true);
      }
      break;
    }
    case KyLossSenseSelectedAreas: {
      bool any = false;
      for (const TArea* area : ps.Areas()) any = any || area->GetSelected();
      const auto selected = [](const TArea* a) { return a && a->GetSelected(); };
      const auto busIn = [&selected](const TBus& b) { return selected(b.GetArea()); };
      SolveLossReference(ps, solver, busIn, selected, true);
      const std::vector<TBusPQ>& phi = solver.Rhs();
      // One solve serves the whole case, and buses outside the selection are written too: 0.95
      // inside gives 0.05, while 0.02 outside gives -0.02. Slack buses get 0, and so does each
      // connected bus when no area is selected.
      WriteLosses(ps, phi, [](const TBus&) { return true; }, false, [&](const TBus& b) {
        if (!any || LossSensitivityIsSlack(&b)) return 0.0;
        const double p = phi[static_cast<std::size_t>(b.GetTableIndex())][0];
        return selected(b.GetArea()) ? 1.0 - p : -p;
      });
      break;
    }
    default:
      break;
  }
  copyAbsorbed();
  return true;
}

// Returns whether any area uses penalty factors. When none does, the generators keep their present
// values.
bool UpdatePenaltyFactors(TPowerSystem& ps) {
  const auto onED = [](const TArea* area) {
    if (!area) return false;
    // A super area whose control status is not 0 overrides the status of its member areas.
    if (const TSuperArea* sa = area->GetSuperArea(); sa && sa->GetAGCStatus() != 0)
      return sa->GetAGCStatus() == KyAGCED;
    return area->GetAGCStatus() == KyAGCED;
  };
  bool result = false;
  for (const TArea* area : ps.Areas()) {
    const TSuperArea* sa = area->GetSuperArea();
    // The choice of whose loss option counts follows the same precedence: the super area's while
    // it is controlling, otherwise the area's own.
    const bool uses = sa && sa->GetAGCStatus() != 0 ? sa->GetEDIncludeLossPF() && onED(area)
                                                    : onED(area) && area->GetEDUsePenaltyFactors();
    result = result || uses;
  }
  if (!result) return false;
  if (!TTesSolutionOptions::getIncludePenaltyFactors()) {
    for (TGen* gen : ps.Gens()) gen->SetLossSensitivity(0);
    return result;
  }
  const bool userSpecified = TTesSolutionOptions::getLossSenseFunc() == KyLossSenseUserSpecified;
  if (!userSpecified) CalculateLossSensitivities(ps, KyLossSenseSuperAreaArea, true, false);
  const bool built = ps.Jacobian().StructureBuilt();
  for (TGen* gen : ps.Gens()) {
    const TBus* bus = gen->GetBus();
    // Generators that take no part get 0 instead of a stale value; the slack bus is among them.
    if (!built || !bus || LossSensitivityIsSlack(bus) || !onED(gen->GetArea())) {
      gen->SetLossSensitivity(0);
      continue;
    }
    const float present = gen->GetLossSensitivity();
    const float value = bus->GetLossSensMW();
    // Averaging with the present value damps the change between successive updates: 0.04 now and
    // 0.06 computed give 0.05. A present value of 0 counts as no earlier result, and
    // user-specified values are taken as they are.
    gen->SetLossSensitivity(!userSpecified && present != 0 ? (present + value) * 0.5F : value);
  }
  return result;
}

}  // namespace ky
