/*
 * Works out how injections at the buses, balanced at a reference, move the flow of one flowgate or
 * of a whole list. A single calculation resolves the reference into weighted shares, solves once
 * for phi, forms R from the shares and then writes R - phi to a vector or to the buses and areas.
 * The multiple calculation runs that same path in its vector form for each flowgate, sharing one
 * set of solvers, and adds the results up with a direction sign and a relief weight. Both work on
 * a consolidated case and copy bus results to the absorbed buses at the end.
 */
#include "analysis/sensitivity/TLR.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "analysis/sensitivity/ACSensitivity.h"
#include "analysis/sensitivity/ConsolidationScope.h"
#include "analysis/sensitivity/DCSensitivity.h"
#include "analysis/sensitivity/PTDF.h"
#include "analysis/sensitivity/SensitivityServices.h"
#include "analysis/sensitivity/TransferSide.h"
#include "case/Direction.h"
#include "case/LODFChoice.h"
#include "case/PowerSystem.h"
#include "foundation/CaptionLookup.h"
#include "foundation/StringClass.h"
#include "network/ContingencyObjectViolList.h"
#include "network/branches/TRLine.h"
#include "network/branches/XFormer.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "network/groups/Area.h"
#include "network/groups/InjectionGroup.h"
#include "network/groups/PartPoint.h"
#include "network/groups/Island.h"
#include "network/interfaces/Interface.h"
#include "network/interfaces/InterfaceElement.h"
#include "options/EnvironmentOptions.h"
#include "options/SensitivityOptions.h"
#include "options/SolutionOptions.h"
#include "ui/LogSink.h"
#include "ui/MessageSink.h"

namespace ky {

namespace {

// The slack bus of the energised island with the most buses (the first on a tie).
TBus* LargestIslandSlack(TPowerSystem& ps) {
  const TIsland* best = nullptr;
  for (const TIsland* island = ps.FirstIsland(); island; island = island->NextIsland)
    if (island->Energized && (!best || island->BusCount > best->BusCount)) best = island;
  return best ? ps.FindIslandSlackBus(best) : nullptr;
}

// The flowgate's MW flow sensitivity to the injection at every bus (by table slot), the
// slack taking the balance; false when no matrix could be made.
// The matrices one calculation solves with; a set of flowgates prepares them once (the
// state does not change between the flowgates).
struct TTLRSolvers {
  TACSensitivitySolver AC;
  TDCSensitivitySolver DC;
  // One flag serves both solvers, so an object must stay with one linear method: after an AC run
  // has set it, a DC call would skip Prepare and solve with a matrix that was never built.
  bool Ready = false;
};

bool FlowgateSensitivity(TPowerSystem& ps, TKyObject* flowgate, bool fromTo, int method,
                         std::vector<double>& phi, TTLRSolvers& solvers) {
  const int n = ps.BusCount();
  // Slots run from 1 to n like the bus table, and slot 0 is unused. Whatever is not filled in
  // below stays zero.
  phi.assign(static_cast<std::size_t>(n) + 1, 0.0);
  auto* branch = dynamic_cast<TTRLine*>(flowgate);
  auto* iface = dynamic_cast<TInterface*>(flowgate);
  if (method == KyLinearMethodAC) {
    TACSensitivitySolver& solver = solvers.AC;
    if (!solvers.Ready && !solver.Prepare(ps, true)) return false;
    solvers.Ready = true;
    // The solver is reused from flowgate to flowgate, so the right-hand side has to be cleared of
    // the previous one before new terms go in.
    std::vector<TBusPQ>& rhs = solver.Clear();
    if (branch) {
      // The direction changes the sign alone; the flow is taken at the from bus in both cases.
      AddBranchFlowGradient(*branch, branch->GetFromBus(), 0, fromTo ? 1.0 : -1.0, rhs);
    } else if (iface) {
      std::vector<std::array<double, 2>> rows;
      iface->AddBusSensitivitiesComplex(KyFlowMW, false, true, rows);
      for (std::size_t i = 0; i < rows.size() && i + 1 < rhs.size(); ++i) {
        const TBus* bus = ps.GetBus(static_cast<int>(i) + 1);
        // The rows count from 0 and the right-hand side from 1, hence the shift by one. Slack rows
        // stay zero because the slack takes the balance.
        if (!bus || IsSlackBus(bus)) continue;
        rhs[i + 1][0] = static_cast<float>(rows[i][0]);
        rhs[i + 1][1] = static_cast<float>(rows[i][1]);
      }
    }
    solver.Solve();
    for (int i = 1; i <= n; ++i) phi[static_cast<std::size_t>(i)] = solver.Rhs()[static_cast<std::size_t>(i)][0];
    return true;
  }
  TDCSensitivitySolver& solver = solvers.DC;
  if (!solvers.Ready && !solver.Prepare(ps, method == KyLinearMethodDCPhaseShifters, false)) return false;
  solvers.Ready = true;
  // Sized by the solver's dimension, not by the bus count; slots 1 to n are the ones read back as
  // bus values.
  std::vector<double> v(static_cast<std::size_t>(solver.Dim()) + 1, 0.0);
  if (branch) {
    // A transformer under automatic control puts nothing on the right-hand side when the matrix
    // has phase shifter rows. Its phi is then zero at every bus, and so are its TLR values. An
    // open branch or one with zero reactance is treated the same way, which also avoids dividing
    // by zero.
    const bool heldPhaseShifter = solver.PhaseShifterRows() && branch->XFData() &&
                                  branch->GetAutoControlIndex() != 0;
    const TBus* from = branch->GetFromBus();
    const TBus* to = branch->GetToBus();
    const double x = branch->GetDCReactance();
    if (branch->IsClosed() && !heldPhaseShifter && from && to && x != 0) {
      const double s = fromTo ? -1.0 : 1.0;
      // With x = 0.1 and the from-to direction, the from slot gets -10 and the to slot +10; the
      // other direction swaps the signs. An end at a slack bus gets no term.
      if (!IsSlackBus(from)) v[static_cast<std::size_t>(from->GetTableIndex())] += s / x;
      if (!IsSlackBus(to)) v[static_cast<std::size_t>(to->GetTableIndex())] -= s / x;
    }
  } else if (iface) {
    std::vector<double> row;
    iface->AddBusSensitivities(true, true, row);
    for (std::size_t i = 0; i < row.size() && static_cast<int>(i) < n; ++i) v[i + 1] += row[i];
  }
  // The vector is solved in place: it goes in as the flowgate's gradient and comes out as the
  // sensitivity to the injection at each bus. Slack slots are then left out of the copy, so their
  // phi stays 0.
  solver.SolveTransposed(v);
  for (int i = 1; i <= n; ++i)
    if (!IsSlackBus(ps.GetBus(i))) phi[static_cast<std::size_t>(i)] = v[static_cast<std::size_t>(i)];
  return true;
}

void Store(float& slot, double value, bool append) {
  if (!append || value > slot) slot = static_cast<float>(value);
}

bool CalculateTLRWith(TPowerSystem& ps, bool negate, TKyObject* reference, std::vector<double>* vector,
                      bool vectorOnly, std::string& error, bool fromTo, TKyObject* flowgate, int method,
                      TTLRSolvers& solvers);

// The case remembers the flowgate (a branch that consolidation took out is not remembered)
// and the reference's description.
void RememberFlowgate(TPowerSystem& ps, const TKyObject* flowgate, bool fromTo, const std::string& reference) {
  TPowerSystem::TLastTLRFlowgate last;
  last.Reference = reference;
  if (const auto* b = dynamic_cast<const TTRLine*>(flowgate)) {
    // Returning here skips the assignment at the end, so the flowgate remembered earlier stays in
    // place.
    if (TTesSolutionOptions::getSEOUseConsolidation())
      for (int list = 1; list <= 2; ++list)
        for (const TTRLine* r = ps.FirstRemovedBranch(list); r; r = r->NextBranch())
          if (r == b) return;
    const std::int32_t from = b->GetFromBus() ? b->GetFromBus()->GetBusNum() : 0;
    const std::int32_t to = b->GetToBus() ? b->GetToBus()->GetBusNum() : 0;
    // The direction is not kept as a flag but as the order of the two bus numbers, so a to-from
    // request stores the to bus first. A missing bus is stored as 0.
    last.FromBus = fromTo ? from : to;
    last.ToBus = fromTo ? to : from;
    last.Circuit = b->GetCircuit();
  } else if (const auto* i = dynamic_cast<const TInterface*>(flowgate)) {
    last.InterfaceName = i->GetName();
  }
  ps.LastTLRFlowgate() = last;
}

// The weight of the generator's output in the interface: its generator elements and the
// injection-group elements that hold it (for an injection-group reference only the
// elements of that group).
double InterfaceWeightOf(const TInterface& iface, const TGen& gen, const TTransferSide& side) {
  // Null unless the reference is an injection group. In that case generator elements are skipped
  // and no other group's elements count.
  const auto* referenceGroup = dynamic_cast<const TInjectionGroup*>(side.Object);
  double weight = 0;
  for (const auto& e : iface.Elements()) {
    if (e->GetElementType() == KyIntElemGen && !referenceGroup) {
      if (e->GetGen() == &gen) weight += e->GetWeight();
    } else if (e->GetElementType() == KyIntElemInjGroup) {
      const TInjectionGroup* group = e->GetInjectionGroup();
      if (!group || (referenceGroup && group != referenceGroup)) continue;
      const std::vector<TPSElement*> gens = group->GetDevices(PointTypes({KyPointGen}));
      // An element adds its whole weight once when its group holds the generator, and a generator
      // found through several elements collects the weight of each.
      if (std::find(gens.begin(), gens.end(), &gen) != gens.end()) weight += e->GetWeight();
    }
  }
  return weight;
}

}  // namespace

bool CalculateTLR(TPowerSystem& ps, bool negate, TKyObject* reference, std::vector<double>* vector,
                  bool vectorOnly, std::string& error, bool fromTo, TKyObject* flowgate, int method) {
  // Each call starts with empty solvers, so the matrix is built from the state of the case at that
  // moment.
  TTLRSolvers solvers;
  return CalculateTLRWith(ps, negate, reference, vector, vectorOnly, error, fromTo, flowgate, method, solvers);
}

namespace {

bool CalculateTLRWith(TPowerSystem& ps, bool negate, TKyObject* reference, std::vector<double>* vector,
                      bool vectorOnly, std::string& error, bool fromTo, TKyObject* flowgate, int method,
                      TTLRSolvers& solvers) {
  error.clear();
  // Declared before the consolidation scope so that the flowgate branch is already marked to be
  // kept when buses are merged. For an interface the cast gives null. Both objects must live until
  // the results are written, because the table slots used below belong to the consolidated case.
  const TKeepBranchesOutOfConsolidation kept(ps, 2, {dynamic_cast<TTRLine*>(flowgate)});
  const TConsolidationScope consolidation(ps, 2);
  EnsureIslands(ps);
  const bool onlyAGC = TTLROptions::getTLROnlyAGCGens();
  TTransferSide side;
  side.Object = reference;
  DescribeTransferSide(ps, side, "Slack", onlyAGC);
  // Done before the checks below, so a calculation that is refused still changes the remembered
  // flowgate.
  RememberFlowgate(ps, flowgate, fromTo, side.Name);
  TBus* island = side.Reference;
  // DescribeTransferSide returns early for a slack reference without setting a reference bus, so
  // it is chosen here.
  if (side.Kind == KyTransferKindSlack) island = LargestIslandSlack(ps);
  if (!island) {
    error = side.Name + " spans multiple islands, therefore this calculation is not allowed.";
    return false;
  }
  // The slack and a single bus can take up any power, so they need no participation. An injection
  // group needs at least one share, and the remaining kinds need a nonzero total as well.
  const bool usable = side.Kind == KyTransferKindSlack || side.Kind == KyTransferKindBus ||
                      (side.Kind == KyTransferKindInjectionGroup ? side.HasParticipation
                                                                 : std::fabs(side.Total) > 0 && side.HasParticipation);
  if (!usable) {
    error = side.Name + " has no agc generators with nonzero participation factors";
    return false;
  }
  std::vector<double> phi;
  if (!FlowgateSensitivity(ps, flowgate, fromTo, method, phi, solvers)) {
    error = "The sensitivity matrix of the case cannot be factored.";
    return false;
  }
  // Negated before R is formed, so R and the bus terms change sign together.
  if (negate)
    for (double& p : phi) p = -p;
  auto at = [&phi](const TBus* bus) {
    return bus && !IsSlackBus(bus) ? phi[static_cast<std::size_t>(bus->GetTableIndex())] : 0.0;
  };
  double r = 0;
  // R is the share-weighted phi of the reference. Shares of 0.75 and 0.25 at buses with phi 0.4
  // and 0.8 give R = 0.3 + 0.2 = 0.5, and a bus with phi 0.2 then gets a TLR of 0.3. A slack
  // reference has no shares, so R is 0 and the TLR is -phi.
  for (const TTransferShare& s : side.Shares) r += s.Share * at(s.Bus);
  // An interface that counts generators' output (or an injection group's) changes by their
  // own MW when the reference's units move.
  if (auto* iface = dynamic_cast<TInterface*>(flowgate)) {
    // This term does not come from phi, so the interface direction and the negation have to be
    // applied to it separately. Shares without a generator, such as loads, and units at a slack
    // bus add nothing.
    const double sign = (iface->IsFromToDirection() ? 1.0 : -1.0) * (negate ? -1.0 : 1.0);
    for (const TTransferShare& s : side.Shares)
      if (s.Gen && !IsSlackBus(s.Bus)) r += s.Share * sign * InterfaceWeightOf(*iface, *s.Gen, side);
  }

  const int n = ps.BusCount();
  auto busValue = [&](const TBus* bus) { return r - at(bus); };
  // This path leaves the stored sensitivities of buses and areas untouched, which lets the
  // multiple calculation call it repeatedly. Entries outside the reference's island stay 0.
  if (vectorOnly) {
    if (vector) {
      vector->assign(static_cast<std::size_t>(n), 0.0);
      for (int i = 1; i <= n; ++i) {
        const TBus* bus = ps.GetBus(i);
        if (bus->GetIsland() == island->GetIsland()) (*vector)[static_cast<std::size_t>(i - 1)] = busValue(bus);
      }
    }
    return true;
  }
  const bool append = TTLROptions::getTLRCalcOptions() == 1;
  for (int i = 1; i <= n; ++i) {
    TBus* bus = ps.GetBus(i);
    // Buses outside the reference's island go through Store with 0, so without append their old
    // values are wiped.
    const double value = bus->IsConnected() && bus->GetIsland() == island->GetIsland() ? busValue(bus) : 0.0;
    float slot = bus->GetGenericSensP();
    Store(slot, value, append);
    // The QV part is read back and written again unchanged, because this calculation sets the P
    // part alone.
    bus->SetGenericSens(slot, bus->GetGenericSensQV());
  }
  // Every area in the flowgate's island with participating units: R less the units'
  // participation-weighted sensitivities (one pass over the buses and the units).
  struct TAreaSum {
    double Total = 0;
    double Weighted = 0;
    const TBus* Slack = nullptr;
    bool Spans = false;
  };
  std::unordered_map<const TArea*, TAreaSum> sums;
  for (int i = 1; i <= n; ++i) {
    const TBus* bus = ps.GetBus(i);
    if (!bus->IsConnected() || !bus->GetIsland()) continue;
    TAreaSum& a = sums[bus->GetArea()];
    const TBus* slack = ps.FindIslandSlackBus(bus->GetIsland());
    // An area with connected buses under two different slack buses is marked as spanning and gets
    // 0, since one reference cannot balance all of it.
    if (a.Slack && a.Slack != slack) a.Spans = true;
    a.Slack = slack;
  }
  for (const TGen* gen : ps.Gens()) {
    const double f = gen->AGCParticipation(onlyAGC);
    // Units with a zero or negative participation are left out of both sums, so the division below
    // has a positive total whenever a unit was counted.
    if (f <= 0) continue;
    TAreaSum& a = sums[gen->GetArea()];
    a.Total += f;
    a.Weighted += f * at(gen->GetBus());
  }
  for (TArea* area : ps.Areas()) {
    const auto it = sums.find(area);
    double value = 0;
    // Units with factors 30 and 10 at buses with phi 0.2 and 0.6 give (6 + 6) / 40 = 0.3, so with
    // R = 0.5 the area gets 0.2. An area that fails one of these tests is stored as 0.
    if (it != sums.end() && !it->second.Spans && it->second.Slack == island && it->second.Total > 0)
      value = r - it->second.Weighted / it->second.Total;
    float slot = area->GetGenericSensP();
    Store(slot, value, append);
    area->SetGenericSensP(slot);
  }
  // Absorbed buses took no part in the loops above, so they take the P value of the bus they were
  // merged into and keep their own QV value.
  consolidation.CopyToAbsorbedBuses(
      [](TBus& bus, const TBus& primary) { bus.SetGenericSens(primary.GetGenericSensP(), bus.GetGenericSensQV()); });
  return true;
}

}  // namespace

namespace {

// The loading of an interface above its limit set's percentage (percent; 0 without a limit).
double InterfaceOverloadPercent(TInterface& iface, double& limit) {
  // The limit is handed back even when the result is 0. An interface at 112 percent in a group set
  // to 100 gives 12; below the group's percentage the result is negative, which callers treat as
  // no overload.
  const int set = iface.GetLimitGroupRatingSet();
  limit = iface.GetLimit(set);
  if (limit <= 0 || iface.GetLimitGroup() <= 0) return 0;
  return iface.GetPercent(0, set, false, KyFlowMW) - iface.GetLimitGroupPercent();
}

}  // namespace

std::vector<TKyObject*> CollectTLRFlowgates(TPowerSystem& ps, int scope, int selection) {
  std::vector<TKyObject*> list;
  if (scope != KyTLRScopeInterfaces) {
    for (TTRLine* b = ps.FirstBranch(); b; b = b->NextBranch()) {
      bool take = false;
      if (selection == KyTLRSelected) take = b->GetSelected();
      else if (selection == KyTLROverload) take = b->IsClosed() && b->GetMaxPercentLoading(0, false) > 100.0;
      else take = b->ViolationList() && b->ViolationList()->Count() > 0 && b->ViolationList()->AggregateBranchOverload(ps) > 0;
      if (take) list.push_back(b);
    }
  }
  if (scope != KyTLRScopeBranches)
    for (const auto& iface : ps.Interfaces()) {
      bool take = false;
      double limit = 0;
      if (selection == KyTLRSelected) take = iface->GetSelected();
      else if (selection == KyTLROverload) take = InterfaceOverloadPercent(*iface, limit) > 0;
      else take = iface->ViolationList() && iface->ViolationList()->Count() > 0 &&
                  iface->ViolationList()->AggregateInterfaceOverload(ps) > 0;
      if (take) list.push_back(iface.get());
    }
  return list;
}

bool CalculateMultipleTLR(TPowerSystem& ps, bool quiet, int scope, std::string& error,
                          TKyObject* reference, bool negate, int selection, int method,
                          const std::function<void(int done, int total)>& progress) {
  error.clear();
  const std::vector<TKyObject*> flowgates = CollectTLRFlowgates(ps, scope, selection);
  std::vector<TTRLine*> branches;
  for (TKyObject* f : flowgates)
    if (auto* b = dynamic_cast<TTRLine*>(f)) branches.push_back(b);
  // All flowgate branches are kept out at once, because the whole list is worked out on this one
  // consolidated case. CalculateTLRWith opens its own scope inside this one for each flowgate.
  const TKeepBranchesOutOfConsolidation kept(ps, 3, branches);
  const TConsolidationScope consolidation(ps, 3);
  if (flowgates.empty()) {
    if (!quiet)
      KyMessageDlg(GetMsgText("Sensitiv", "KYS_Msg_TherearenoElementstoRelieve"), KyDlgConfirmation, KyBtnOK,
                   0, KyResultOK, false);
    return false;
  }
  // A quiet run goes ahead without asking, whatever the size.
  if (static_cast<int>(flowgates.size()) > KyTLRLargeMatrix && !quiet) {
    const WideString text = GetMsgText("Sensitiv", "KYS_Msg_YouareabouttobuildalargeTLRmatrixThismaytakesevera:1") +
                            GetMsgText("Sensitiv", "KYS_Msg_YouareabouttobuildalargeTLRmatrixThismaytakesevera:2");
    if (KyMessageDlg(text, KyDlgConfirmation, KyBtnYes | KyBtnNo, 0, KyResultNo, false) != KyResultYes)
      return false;
  }
  if (RefreshContingentInterfaceFlows(ps))
    AddMessageToLog(GetLogText("Sensitiv", "KYS_Log_UpdatingContingentInterfaceFlows"), false);
  const int n = ps.BusCount();
  std::vector<double> etlr(static_cast<std::size_t>(n), 0.0);
  std::vector<double> wtlr(static_cast<std::size_t>(n), 0.0);
  // Cleared first, because each flowgate appends one value per bus and an entry's position in the
  // vector is what ties it to its flowgate.
  for (int i = 1; i <= n; ++i) ps.GetBus(i)->MultipleTLR().clear();
  double sumH = 0;
  int done = 0;
  int failures = 0;
  std::vector<double> values;
  TTLRSolvers solvers;
  for (TKyObject* flowgate : flowgates) {
    double g = 0;
    double h = 0;
    std::string text;
    // The direction is always from-to here; the sign g set below turns the values to the direction
    // that matters.
    const bool ok = CalculateTLRWith(ps, negate, reference, &values, true, text, true, flowgate, method, solvers);
    if (!ok) {
      if (!quiet) KyMessageDlg(UTF8ToWide(text), KyDlgError, KyBtnOK, 0, KyResultOK, false);
      if (error.empty()) error = text;
      // A refused flowgate still gets a column of zeros, so later columns keep their places. It is
      // taken out of the count, and the first refusal text is the one returned.
      values.assign(static_cast<std::size_t>(n), 0.0);
      ++failures;
    } else if (auto* b = dynamic_cast<TTRLine*>(flowgate)) {
      const double from = b->GetMWFlowAtBus(b->GetFromBus(), false);
      const double to = b->GetMWFlowAtBus(b->GetToBus(), false);
      // With the flow running from the to end, a bus value of 0.3 counts as -0.3, so a positive
      // sum means more loading in the direction of the present flow.
      g = from >= 0 ? 1.0 : -1.0;
      if (selection == KyTLRSelected) {
        h = std::max(std::fabs(from), std::fabs(to));
      } else if (selection == KyTLRCtgOverload) {
        const TContingencyObjectViolList* list = b->ViolationList();
        const std::string direction = list ? list->OverloadDirection() : std::string();
        // Any other text, or no violation list, gives 0, and the flowgate then adds nothing to
        // either bus sum.
        g = direction == "From-To-To" ? 1.0 : direction == "To-To-From" ? -1.0 : 0.0;
        h = list ? list->AggregateOverloadPower(ps) : 0.0;
      } else {
        const double rating = b->GetRatingInDisplayUnits(0, 0) / GetDisplaySBase();
        // The weight is the part of the flow above the rating: a rating of 200 on a base of 100,
        // loaded to 110 percent, gives 2 x 10 / 100 = 0.2.
        h = rating * (b->GetMaxPercentLoading(0, false) - 100.0) / 100.0;
      }
    } else if (auto* iface = dynamic_cast<TInterface*>(flowgate); iface && selection == KyTLROverload) {
      double limit = 0;
      const double over = InterfaceOverloadPercent(*iface, limit);
      g = 1;
      h = limit * over / 100.0;
    } else if (iface && selection == KyTLRCtgOverload) {
      g = 1;
      h = iface->ViolationList() ? iface->ViolationList()->AggregateOverloadPower(ps) : 0.0;
    } else if (iface) {
      const int set = iface->GetLimitGroupRatingSet();
      const double percent = iface->GetPercent(0, set, false, KyFlowMW);
      const double limit = iface->GetLimit(set);
      if (percent > 0 && limit > 0) {
        g = 1;
        h = limit * percent / 100.0;
      } else {
        // Without a positive loading and limit there is no direction or weight to use, so g and h
        // stay 0 and the interface leaves the count, though its bus values are still kept.
        ++failures;
      }
    }
    sumH += h;
    for (int i = 1; i <= n; ++i) {
      const double s = values[static_cast<std::size_t>(i - 1)];
      ps.GetBus(i)->MultipleTLR().push_back(static_cast<float>(s));
      etlr[static_cast<std::size_t>(i - 1)] += g * s;
      wtlr[static_cast<std::size_t>(i - 1)] += g * s * h;
    }
    ++done;
    if (progress && !quiet) progress(done, static_cast<int>(flowgates.size()));
  }
  const double count = static_cast<double>(flowgates.size()) - failures;
  for (int i = 1; i <= n; ++i) {
    // Scaling by the count makes WTLR equal to ETLR when all weights are the same. For two
    // flowgates with signed values 0.5 and 0.1 and weights 0.2 and 0.6, ETLR is 0.6 and WTLR is 2
    // x 0.16 / 0.8 = 0.4. With no weight at all WTLR is 0.
    const double w = sumH > 0 ? count * wtlr[static_cast<std::size_t>(i - 1)] / sumH : 0.0;
    ps.GetBus(i)->SetTLR(static_cast<float>(etlr[static_cast<std::size_t>(i - 1)]), static_cast<float>(w));
  }
  consolidation.CopyToAbsorbedBuses([](TBus& bus, TBus& primary) {
    bus.MultipleTLR() = primary.MultipleTLR();
    bus.SetTLR(primary.GetETLR(), primary.GetWTLR());
  });
  // The flowgate list of the case: the result windows head their element columns with it.
  std::vector<std::string> names;
  names.reserve(flowgates.size());
  for (const TKyObject* f : flowgates) names.push_back(f->GetDescription(2, true));
  SetCaseTLRFlowgates(ps, std::move(names));
  // Refused flowgates do not make the result false; a caller learns of them from the error text.
  return true;
}

}  // namespace ky
