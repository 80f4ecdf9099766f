/*
 * Computes how a branch flow, an interface flow or a bus voltage responds to injections at every
 * bus and to transformer phase and tap, and stores the answers on the buses and transformers.
 * CalculateSensitivities puts the quantity's gradient on the right-hand side, so a single solve
 * serves all buses; the transformer values are then derived from that same solution. The DC power
 * flow option selects a separate path with angles only. The self sensitivities and the top-ten
 * list work the other way round, with one solve per bus. SetSensitivitiesAtOutOfServiceToClosest
 * reads the stored bus values, so it belongs after a calculation.
 */
#include "analysis/sensitivity/FlowSensitivity.h"

#include <algorithm>
#include <cmath>

#include "analysis/sensitivity/ACSensitivity.h"
#include "analysis/sensitivity/ConsolidationScope.h"
#include "analysis/sensitivity/DCSensitivity.h"
#include "case/PowerSystem.h"
#include "case/YBus.h"
#include "network/branches/TRLine.h"
#include "network/branches/XFormer.h"
#include "network/buses/Bus.h"
#include "network/interfaces/Interface.h"
#include "network/interfaces/InterfaceElement.h"
#include "options/SolutionOptions.h"

namespace ky {

namespace {

std::size_t Slot(const TBus* bus) { return static_cast<std::size_t>(bus->GetTableIndex()); }
bool FlowSensitivityIsSlack(const TBus* bus) { return bus->GetBusTypeCode() == KyBusTypeSlack; }
bool IsPQ(const TBus* bus) { return HasQRow(bus); }

// Any kind other than Mvar or MVA is treated as MW.
int InterfaceQuantity(int flowKind) {
  return flowKind == KyFlowSenseMvar ? KyFlowMvar : flowKind == KyFlowSenseMVA ? KyFlowMVA : KyFlowMW;
}

// Radians per degree: a sensitivity per radian times this is one per degree, so 10 per radian
// becomes about 0.1745.
constexpr double kDegree = 3.14159265358979323846 / 180.0;

bool IsPhaseShifter(const TTRLine& b) { return b.GetXFType() == KyXFTypePhase; }
bool IsTapChanger(const TTRLine& b) { return b.GetXFType() == KyXFTypeLTC || b.GetXFType() == KyXFTypeMvar; }

// The quantity's change per radian of phase (Tap false) or per unit of tap of the closed
// transformer at the present voltages: the flow the change draws at each terminal is an
// injection of the opposite sign there, weighed by the sensitivities; the transformer's
// own flow also changes directly when it is the element.
double TransformerSensitivityAC(TTRLine& b, bool tap, const TPolarChanges& phi, const TKyObject* element,
                                bool fromTo, int flowKind) {
  const TTRLine::TFlowDerivatives d = b.GetFlowDerivatives(tap);
  double value = 0;
  // A slack or disconnected terminal adds nothing, since no solved sensitivity applies there. With
  // a real-power sensitivity of 0.5 and a flow derivative of 0.2, the terminal contributes -0.1.
  auto terminal = [&](const TBus* bus, double dp, double dq) {
    if (!bus || FlowSensitivityIsSlack(bus) || !bus->IsConnected()) return;
    const auto& p = phi[Slot(bus)];
    value -= p[0] * dp + (IsPQ(bus) ? p[1] * dq : 0.0);
  };
  terminal(b.GetFromBus(), d.PFrom, d.QFrom);
  terminal(b.GetToBus(), d.PTo, d.QTo);
  // The terminal terms cover only the network's reaction. When the transformer is itself the
  // measured element, its flow also moves with the voltages held still, and that direct part is
  // added here.
  if (element == &b) {
    const TBus* at = fromTo ? b.GetFromBus() : b.GetToBus();
    const double dp = fromTo ? d.PFrom : d.PTo;
    const double dq = fromTo ? d.QFrom : d.QTo;
    double p = 0;
    double q = 0;
    b.GetFlowAtBus(at, p, false, false, q);
    const double s = std::hypot(p, q);
    // For MVA this is the chain rule on sqrt(p² + q²): p = 3, q = 4, dp = 1 and dq = 0 give 3/5 =
    // 0.6. At zero flow the quotient has no value, so dp + dq is used instead.
    value += flowKind == KyFlowSenseMW ? dp : flowKind == KyFlowSenseMvar ? dq : (s > 0 ? (p * dp + q * dq) / s : dp + dq);
  }
  return value;
}

// Builds the gradient of the element's MW flow by the angles, solves the transposed system once
// and writes the result to all buses. The flow kind is not passed in, since DC knows real power
// only.
bool SolveDC(TPowerSystem& ps, TKyObject* element, bool fromTo, bool phaseShifters) {
  TDCSensitivitySolver solver;
  if (!solver.Prepare(ps, phaseShifters, false)) return false;
  std::vector<double> v(static_cast<std::size_t>(solver.Dim()) + 1, 0.0);
  // Rows outside the matrix are dropped, which also covers a row of 0; entries that meet in one
  // row add up.
  auto add = [&](int row, double value) {
    if (row >= 1 && row <= solver.Dim()) v[static_cast<std::size_t>(row)] += value;
  };
  if (auto* branch = dynamic_cast<TTRLine*>(element)) {
    const TBus* at = fromTo ? branch->GetFromBus() : branch->GetToBus();
    std::int32_t control = 0;
    std::array<double, 3> c{};
    // The coefficients are by the from slot and the to slot.
    branch->GetDCFlowSensitivity(at, control, 1.0, false, c);
    if (branch->GetFromBus() && branch->GetToBus()) {
      add(branch->GetFromBus()->GetTableIndex(), c[0]);
      add(branch->GetToBus()->GetTableIndex(), c[1]);
    }
    // The phase coefficient has a place only if the matrix was built with phase-shifter rows and
    // the branch reports that it is under control.
    if (const TXFormer* xf = branch->XFData(); xf && control != 0 && solver.PhaseShifterRows())
      add(xf->GetAngleRow(), c[2]);
  } else if (auto* iface = dynamic_cast<TInterface*>(element)) {
    std::vector<double> row;
    iface->AddBusSensitivities(true, true, row);
    // The interface's vector counts buses from 0 and the matrix rows from 1, hence the shift; the
    // bound keeps the entries out of the phase-shifter rows that follow the buses.
    for (std::size_t i = 0; i < row.size() && static_cast<int>(i) < ps.BusCount(); ++i)
      add(static_cast<int>(i) + 1, row[i]);
  }
  // A bus quantity has no DC right-hand side: every value stays 0.
  solver.SolveTransposed(v);
  for (int i = 1; i <= ps.BusCount(); ++i) {
    TBus* bus = ps.GetBus(i);
    // The second value is 0 throughout, as reactive power and voltage have no part in the DC
    // model.
    bus->SetGenericSens(FlowSensitivityIsSlack(bus) || !bus->IsConnected() ? 0.0F : static_cast<float>(v[Slot(bus)]), 0.0F);
  }
  // A phase shift moves 1/x of flow per radian out of the from bus into the to bus (and
  // takes it directly off the element's own flow).
  for (TTRLine* b = ps.FirstBranch(); b; b = b->NextBranch()) {
    TXFormer* xf = b->XFData();
    if (!xf) continue;
    // Both values are cleared before the checks below, so a transformer that is open or of another
    // type does not keep a result from an earlier element.
    xf->SetPSGenericSens(0);
    xf->SetLTCGenericSens(0);
    const double x = b->GetDCReactance();
    if (!IsPhaseShifter(*b) || !b->IsClosed() || !b->GetFromBus() || !b->GetToBus() || x == 0) continue;
    auto at = [&](const TBus* bus) { return FlowSensitivityIsSlack(bus) || !bus->IsConnected() ? 0.0 : v[Slot(bus)]; };
    // With x = 0.1 and sensitivities of 0.6 at the from bus and -0.2 at the to bus this gives 8
    // per radian. If the branch itself is measured at its from end, 10 is taken off, leaving -2
    // per radian or about -0.035 per degree.
    double value = (at(b->GetFromBus()) - at(b->GetToBus())) / x;
    if (element == b) value -= (fromTo ? 1.0 : -1.0) / x;
    xf->SetPSGenericSens(static_cast<float>(value * kDegree));
  }
  return true;
}

// The quantity's sensitivity to the slack bus's voltage set point: Direct, the quantity's own
// derivative by the slack's magnitude, less the sum over the slack's Y-bus neighbours of
// their sensitivities weighted by the neighbours' power change for that magnitude change.
double SlackVoltageSensitivity(TPowerSystem& ps, const TBus& slack, const TPolarChanges& phi, double direct) {
  const TYBus* y = ps.GetYBus();
  if (!y) return 0;
  double sum = 0;
  const int j = slack.GetTableIndex();
  for (const TYBusEntry* e : y->Entries(j)) {
    // The slack's diagonal entry is its own row, which the solve does not hold as an equation;
    // only the neighbours' balances matter.
    if (e->Column == j) continue;
    const TBus* m = ps.GetBus(e->Column);
    if (!m || !m->IsConnected()) continue;
    // The entry of row m at column j (the admittance seen from the neighbour).
    const TYBusEntry* back = e->MirrorLink ? y->Mirror(*e) : e;
    const double d = m->GetAngleRad() - slack.GetAngleRad();
    const double vm = m->GetVoltPU();
    const auto& p = phi[static_cast<std::size_t>(e->Column)];
    // These are the derivatives of the neighbour's P and Q by the slack's magnitude. At equal
    // angles with G = 0, B = 10 and vm = 1, P does not move and Q moves by -10, which the
    // subtraction at the end turns into +10 times the neighbour's reactive sensitivity.
    sum += p[0] * vm * (back->G * std::cos(d) + back->B * std::sin(d));
    if (IsPQ(m)) sum += p[1] * vm * (back->G * std::sin(d) - back->B * std::cos(d));
  }
  return direct - sum;
}

}  // namespace

// An element that is no branch, interface or bus is refused before anything is changed. The
// element is recorded before the solve, so the record also stands when the solve fails.
bool CalculateSensitivities(TPowerSystem& ps, TKyObject* element, bool fromTo, int flowKind,
                            bool phaseShifters) {
  auto* branch = dynamic_cast<TTRLine*>(element);
  auto* iface = dynamic_cast<TInterface*>(element);
  auto* busElement = dynamic_cast<TBus*>(element);
  if (!branch && !iface && !busElement) return false;
  // The case remembers the element of the calculation.
  TPowerSystem::TLastSensitivityElement last;
  last.FlowKind = flowKind;
  if (branch) {
    const std::int32_t from = branch->GetFromBus() ? branch->GetFromBus()->GetBusNum() : 0;
    const std::int32_t to = branch->GetToBus() ? branch->GetToBus()->GetBusNum() : 0;
    last.Kind = 0;
    // The measured end comes first, so the stored pair of bus numbers also carries the direction.
    last.First = fromTo ? from : to;
    last.Second = fromTo ? to : from;
  } else if (iface) {
    last.Kind = 1;
    for (std::size_t k = 0; k < ps.Interfaces().size(); ++k)
      if (ps.Interfaces()[k].get() == iface) last.First = static_cast<std::int32_t>(k);
  } else {
    last.Kind = 2;
    last.First = busElement->GetBusNum();
    last.FlowKind = 0;
  }
  ps.LastSensitivityElement() = last;
  // Held until the function returns. The copy to absorbed buses has to happen while the
  // consolidation is in force, because it goes through the list of removed buses.
  const TConsolidationScope consolidation(ps, 2);
  const auto copyAbsorbed = [&consolidation] {
    consolidation.CopyToAbsorbedBuses(
        [](TBus& bus, const TBus& primary) { bus.SetGenericSens(primary.GetGenericSensP(), primary.GetGenericSensQV()); });
  };
  EnsureIslands(ps);
  // This has to come before the solver below is prepared: in DC mode both calculations fill and
  // factor the same matrix of the case.
  if (busElement && !BusInjectionSensitivities(ps, *busElement)) return false;
  if (TTesSolutionOptions::getDCPFMode()) {
    const bool done = SolveDC(ps, element, fromTo, phaseShifters);
    if (done) copyAbsorbed();
    return done;
  }

  TACSensitivitySolver solver;
  if (!solver.Prepare(ps, true)) return false;
  std::vector<TBusPQ>& rhs = solver.Clear();
  // Flows stay per unit of flow per unit of injection. A bus voltage is divided by the base
  // instead: at a base of 100, a response of 0.05 per unit is stored as 0.0005.
  double scale = 1;
  // The quantity's own derivative by the magnitude of each slack bus (by table slot): the
  // slack's magnitude is no variable of the solve, its set point is.
  std::vector<double> slackDirect(static_cast<std::size_t>(ps.BusCount()) + 1, 0.0);
  if (branch) {
    const TBus* at = fromTo ? branch->GetFromBus() : branch->GetToBus();
    AddBranchFlowGradient(*branch, at, flowKind, 1.0, rhs);
    for (const TBus* terminal : {branch->GetFromBus(), branch->GetToBus()})
      if (terminal && FlowSensitivityIsSlack(terminal) && Slot(terminal) < slackDirect.size())
        slackDirect[Slot(terminal)] += BranchFlowDerivative(*branch, at, flowKind, terminal, true);
  } else if (iface) {
    std::vector<std::array<double, 2>> rows;
    iface->AddBusSensitivitiesComplex(InterfaceQuantity(flowKind), false, true, rows);
    // The interface rows count from 0 and the right-hand side from 1. A slack bus keeps only its
    // magnitude derivative, set aside for the set point calculation.
    for (std::size_t i = 0; i < rows.size() && i + 1 < rhs.size(); ++i) {
      const TBus* bus = ps.GetBus(static_cast<int>(i) + 1);
      if (!bus) continue;
      if (FlowSensitivityIsSlack(bus)) {
        slackDirect[i + 1] = rows[i][1];
        continue;
      }
      rhs[i + 1][0] = static_cast<float>(rows[i][0]);
      rhs[i + 1][1] = static_cast<float>(rows[i][1]);
    }
  } else {
    scale = 1.0 / GetSBase();
    // A regular bus is seeded with 1 at its own magnitude. A slack's voltage is its set point, so
    // its direct derivative is 1 and the right-hand side stays empty.
    if (busElement->IsConnected() && !FlowSensitivityIsSlack(busElement)) rhs[Slot(busElement)][1] = 1.0F;
    if (busElement->IsConnected() && FlowSensitivityIsSlack(busElement)) slackDirect[Slot(busElement)] = 1.0;
  }
  solver.Solve();
  const TPolarChanges phi = solver.Changes();
  for (int i = 1; i <= ps.BusCount(); ++i) {
    TBus* bus = ps.GetBus(i);
    const auto& p = phi[Slot(bus)];
    if (!bus->IsConnected()) {
      bus->SetGenericSens(0, 0);
    } else if (FlowSensitivityIsSlack(bus)) {
      bus->SetGenericSens(0, static_cast<float>(SlackVoltageSensitivity(ps, *bus, phi, slackDirect[Slot(bus)])));
    } else {
      // Only a bus with a Q row has its second value scaled by the base; for other buses it stays
      // as solved.
      bus->SetGenericSens(static_cast<float>(p[0] * scale), static_cast<float>(IsPQ(bus) ? p[1] * scale : p[1]));
    }
  }
  // Phase shifters per degree of phase (kept per unit of the MVA base, so that a bus's voltage
  // shows per degree once the field multiplies by the base), tap changers per unit of tap: the
  // flow's per-unit change, or the voltage's, per unit of turns ratio.
  for (TTRLine* b = ps.FirstBranch(); b; b = b->NextBranch()) {
    TXFormer* xf = b->XFData();
    if (!xf) continue;
    xf->SetPSGenericSens(0);
    xf->SetLTCGenericSens(0);
    if (!b->IsClosed() || !b->GetFromBus() || !b->GetToBus()) continue;
    if (IsPhaseShifter(*b))
      xf->SetPSGenericSens(static_cast<float>(
          TransformerSensitivityAC(*b, false, phi, element, fromTo, flowKind) * kDegree * scale));
    else if (IsTapChanger(*b))
      xf->SetLTCGenericSens(static_cast<float>(TransformerSensitivityAC(*b, true, phi, element, fromTo, flowKind)));
  }
  copyAbsorbed();
  return true;
}

// Finds how the angle of one bus responds to injections at all buses, from one solve seeded at
// that angle. Voltage sensitivity entry 5 takes the response to real power and entry 6 the
// response to reactive power, both divided by the base.
bool BusInjectionSensitivities(TPowerSystem& ps, const TBus& bus) {
  const double scale = 1.0 / GetSBase();
  if (TTesSolutionOptions::getDCPFMode()) {
    TDCSensitivitySolver solver;
    if (!solver.Prepare(ps, false, false)) return false;
    std::vector<double> v(static_cast<std::size_t>(solver.Dim()) + 1, 0.0);
    if (!FlowSensitivityIsSlack(&bus)) v[Slot(&bus)] = 1.0;
    solver.SolveTransposed(v);
    for (int i = 1; i <= ps.BusCount(); ++i) {
      TBus* b = ps.GetBus(i);
      b->SetVoltSens(6, 0);
      // The DC system is M x = -injection, so the transposed solution has to change sign to become
      // a response to a positive injection.
      b->SetVoltSens(5, FlowSensitivityIsSlack(b) ? 0.0F : static_cast<float>(scale * -v[Slot(b)]));
    }
    return true;
  }
  TACSensitivitySolver solver;
  if (!solver.Prepare(ps, true)) return false;
  std::vector<TBusPQ>& rhs = solver.Clear();
  if (!FlowSensitivityIsSlack(&bus) && bus.IsConnected()) rhs[Slot(&bus)][0] = 1.0F;
  solver.Solve();
  for (int i = 1; i <= ps.BusCount(); ++i) {
    TBus* b = ps.GetBus(i);
    // The reference from Clear is to the solver's own vector, which Solve overwrites, so it now
    // holds the solution and no longer the seed.
    const auto& p = rhs[Slot(b)];
    b->SetVoltSens(5, static_cast<float>(scale * p[0]));
    b->SetVoltSens(6, IsPQ(b) ? static_cast<float>(scale * p[1]) : 0.0F);
  }
  return true;
}

namespace {

// Self sensitivities by a forward solve per bus with a unit injection (Column 0 real, 1
// reactive) at the bus: the magnitude and angle responses at the bus itself.
bool SelfSensitivities(TPowerSystem& ps, const std::vector<TBus*>& buses, bool polar, int column,
                       int entry, int companion) {
  const double scale = 1.0 / GetSBase();
  const bool dc = TTesSolutionOptions::getDCPFMode();
  TACSensitivitySolver ac;
  TDCSensitivitySolver dcSolver;
  // Only the solver of the active mode is prepared; the other one stays unused.
  if (dc ? !dcSolver.Prepare(ps, false, false) : !ac.Prepare(ps, false)) return false;
  for (TBus* bus : buses) {
    if (!bus) continue;
    // A slack bus holds its voltage and angle, and a reactive injection means nothing at a bus
    // without a Q row, so such buses get zeros instead of a solve.
    const bool skipped = FlowSensitivityIsSlack(bus) || !bus->IsConnected() || (column == 1 && !IsPQ(bus));
    if (dc || skipped) {
      bus->SetVoltSens(entry, 0);
      bus->SetVoltSens(companion, 0);
      // In DC the magnitude entry stays 0 and only the angle response to real power exists. It is
      // written whether or not polar is set: 0.02 radians per unit at a base of 100 becomes
      // 0.0002.
      if (dc && column == 0 && !FlowSensitivityIsSlack(bus) && bus->IsConnected()) {
        std::vector<double> angles;
        dcSolver.SolvePair(bus, nullptr, angles);
        bus->SetVoltSens(companion, static_cast<float>(angles[Slot(bus)] * scale));
      }
      continue;
    }
    // The vector must be cleared for each bus, because the previous solution was left in it.
    std::vector<TBusPQ>& rhs = ac.Clear();
    rhs[Slot(bus)][static_cast<std::size_t>(column)] = 1.0F;
    ac.Solve();
    const auto& r = ac.Rhs()[Slot(bus)];
    bus->SetVoltSens(entry, static_cast<float>(r[1] * scale));
    bus->SetVoltSens(companion, polar ? static_cast<float>(r[0] * scale) : 0.0F);
  }
  return true;
}

}  // namespace

// Reactive injections: the magnitude response goes to entry 4 and the angle response to entry 10,
// the latter 0 unless polar is set. The copy covers all absorbed buses, not just those in the
// list.
bool CalculateVoltageSelfSensitivitiesQ(TPowerSystem& ps, const std::vector<TBus*>& buses, bool polar) {
  const TConsolidationScope consolidation(ps, 1);
  EnsureIslands(ps);
  if (!SelfSensitivities(ps, buses, polar, 1, 4, 10)) return false;
  consolidation.CopyToAbsorbedBuses([](TBus& bus, const TBus& primary) {
    bus.SetVoltSens(4, primary.GetVoltSens(4));
    bus.SetVoltSens(10, primary.GetVoltSens(10));
  });
  return true;
}

// The same for real injections, with the magnitude response in entry 3 and the angle response in
// entry 9.
bool CalculateVoltageSelfSensitivitiesP(TPowerSystem& ps, const std::vector<TBus*>& buses, bool polar) {
  const TConsolidationScope consolidation(ps, 1);
  EnsureIslands(ps);
  if (!SelfSensitivities(ps, buses, polar, 0, 3, 9)) return false;
  consolidation.CopyToAbsorbedBuses([](TBus& bus, const TBus& primary) {
    bus.SetVoltSens(3, primary.GetVoltSens(3));
    bus.SetVoltSens(9, primary.GetVoltSens(9));
  });
  return true;
}

// Ranks buses by how much a real injection at the bus raises its own voltage magnitude, and
// returns at most ten pairs of table slot and value, largest first. Values are per unit, not
// divided by the base, and compared with their sign, so a negative response ranks below a small
// positive one. A failed preparation gives an empty list.
std::vector<std::pair<int, double>> TopVoltageSensitiveBuses(TPowerSystem& ps) {
  std::vector<std::pair<int, double>> top;
  EnsureIslands(ps);
  TACSensitivitySolver solver;
  if (!solver.Prepare(ps, false)) return top;
  for (int i = 1; i <= ps.BusCount(); ++i) {
    const TBus* bus = ps.GetBus(i);
    if (!bus->IsConnected() || FlowSensitivityIsSlack(bus) || !IsPQ(bus)) continue;
    std::vector<TBusPQ>& rhs = solver.Clear();
    rhs[Slot(bus)][0] = 1.0F;
    solver.Solve();
    const double value = solver.Rhs()[Slot(bus)][1];
    // A new value goes below every entry it does not exceed (an equal value stays below).
    auto at = std::upper_bound(top.begin(), top.end(), value,
                               [](double v, const std::pair<int, double>& e) { return v > e.second; });
    // A position of 10 or more means that ten entries are already at least as large.
    if (at - top.begin() >= 10) continue;
    top.insert(at, {i, value});
    if (top.size() > 10) top.pop_back();
  }
  return top;
}

// For each disconnected bus a breadth-first search finds the nearest connected buses and takes the
// average of their values. Values are read from connected buses only, so those filled in here
// never feed another bus and the order of the buses does not matter.
void SetSensitivitiesAtOutOfServiceToClosest(TPowerSystem& ps) {
  const int n = ps.BusCount();
  std::vector<std::vector<int>> neighbours(static_cast<std::size_t>(n) + 1);
  // Branch status is not checked, so open branches count as links too; without them a switched-off
  // bus could often reach nothing.
  for (TTRLine* b = ps.FirstBranch(); b; b = b->NextBranch()) {
    if (!b->GetFromBus() || !b->GetToBus()) continue;
    const int i = b->GetFromBus()->GetTableIndex();
    const int j = b->GetToBus()->GetTableIndex();
    neighbours[static_cast<std::size_t>(i)].push_back(j);
    neighbours[static_cast<std::size_t>(j)].push_back(i);
  }
  std::vector<int> seen(static_cast<std::size_t>(n) + 1, 0);
  int mark = 0;
  for (int i = 1; i <= n; ++i) {
    TBus* bus = ps.GetBus(i);
    if (bus->IsConnected()) continue;
    // A fresh mark per search makes all older entries in seen count as unvisited, which saves
    // clearing the vector for every bus.
    ++mark;
    seen[static_cast<std::size_t>(i)] = mark;
    std::vector<int> level{i};
    while (!level.empty()) {
      std::vector<int> next;
      double p = 0;
      double q = 0;
      int found = 0;
      // The whole level is finished before the result is tested, so all connected buses at the
      // same distance count equally: values of 0.2 and 0.4 give 0.3. Parallel branches do not
      // count a bus twice, because it is marked on first sight.
      for (const int k : level)
        for (const int m : neighbours[static_cast<std::size_t>(k)]) {
          if (seen[static_cast<std::size_t>(m)] == mark) continue;
          seen[static_cast<std::size_t>(m)] = mark;
          next.push_back(m);
          const TBus* other = ps.GetBus(m);
          if (!other->IsConnected()) continue;
          p += other->GetGenericSensP();
          q += other->GetGenericSensQV();
          ++found;
        }
      if (found > 0) {
        bus->SetGenericSens(static_cast<float>(p / found), static_cast<float>(q / found));
        break;
      }
      // When a level finds no new buses the loop ends, and a bus with no path to a connected one
      // keeps the value it had.
      level.swap(next);
    }
  }
}

}  // namespace ky
