/*
 * Estimates branch and interface flows after a contingency by superposition and compares them with
 * their limits. TLinearScreening::Prepare factors the DC matrix; Screen then turns a record into
 * switched branches and injection changes, solves a small dense system for the switched branches'
 * combined effect and adds that effect to the base flows. Results land in the outcome structure,
 * violations also go to the optional sink, and a TCtgRec receives its counts and rank values.
 * CombinedOutageWeights solves the transposed system, giving weights per outage instead of flows,
 * and drops dependent outages first.
 */
#include "analysis/sensitivity/LinearScreening.h"

#include <algorithm>
#include <cmath>

#include "analysis/sensitivity/DCSensitivity.h"
#include "analysis/sensitivity/LODF.h"
#include "case/PowerSystem.h"
#include "case/contingency/CTGRecords.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/interfaces/Interface.h"
#include "options/SolutionOptions.h"

namespace ky {

// Gaussian elimination followed by back substitution. The matrix is taken by value, so the
// caller's copy survives, while b is overwritten: with the solution on true, with partly reduced
// values on false. With a = {{0, 2}, {4, 1}} and b = {6, 9} the rows swap, then b[1] = 6 / 2 = 3
// and b[0] = (9 - 3) / 4 = 1.5.
bool SolveSmallDense(std::vector<std::vector<double>> a, std::vector<double>& b) {
  const std::size_t n = b.size();
  for (std::size_t c = 0; c < n; ++c) {
    std::size_t p = c;
    for (std::size_t r = c + 1; r < n; ++r)
      if (std::fabs(a[r][c]) > std::fabs(a[p][c])) p = r;
    // Only a pivot of exactly zero counts as singular here; the tolerance test is in
    // IndependentOutages. An empty system never gets this far and succeeds.
    if (a[p][c] == 0) return false;
    std::swap(a[p], a[c]);
    std::swap(b[p], b[c]);
    for (std::size_t r = c + 1; r < n; ++r) {
      const double f = a[r][c] / a[c][c];
      if (f == 0) continue;
      for (std::size_t k = c; k < n; ++k) a[r][k] -= f * a[c][k];
      b[r] -= f * b[c];
    }
  }
  // The index is unsigned, so the test decrements after comparing; the body still runs for row 0
  // and the loop then stops.
  for (std::size_t c = n; c-- > 0;) {
    for (std::size_t k = c + 1; k < n; ++k) b[c] -= a[c][k] * b[k];
    b[c] /= a[c][c];
  }
  return true;
}

namespace {

// True when the system (I - M)^T over the outages Kept has no pivot below the tolerance (the
// factors are of order one; a dependent outage leaves a pivot at round-off size).
bool IndependentOutages(const std::vector<std::vector<double>>& onSwitched, const std::vector<std::size_t>& kept) {
  const std::size_t n = kept.size();
  std::vector<std::vector<double>> a(n, std::vector<double>(n, 0.0));
  for (std::size_t r = 0; r < n; ++r)
    for (std::size_t c = 0; c < n; ++c) a[r][c] = r == c ? 1.0 : -onSwitched[kept[r]][kept[c]];
  for (std::size_t c = 0; c < n; ++c) {
    std::size_t p = c;
    for (std::size_t r = c + 1; r < n; ++r)
      if (std::fabs(a[r][c]) > std::fabs(a[p][c])) p = r;
    // Two outages with a factor of 1 on each other give {{1, -1}, {-1, 1}}; eliminating the first
    // column leaves a second pivot of 1 - 1 = 0, so the pair is dependent.
    if (std::fabs(a[p][c]) < 1e-8) return false;
    std::swap(a[p], a[c]);
    for (std::size_t r = c + 1; r < n; ++r) {
      const double f = a[r][c] / a[c][c];
      for (std::size_t k = c; k < n; ++k) a[r][k] -= f * a[c][k];
    }
  }
  return true;
}

}  // namespace

// Works greedily in list order, so of a dependent group the earliest outages keep their weights.
// With factors of 0.5 on each other and entry weights {0.3, 0.3}, both outages stay and each gets
// 0.6, since 0.6 - 0.5 * 0.6 = 0.3.
void CombinedOutageWeights(const std::vector<std::vector<double>>& onSwitched, std::vector<double>& weights,
                           std::vector<bool>* dependent) {
  const std::size_t n = weights.size();
  std::vector<std::size_t> kept;
  if (dependent) dependent->assign(n, false);
  for (std::size_t i = 0; i < n; ++i) {
    kept.push_back(i);
    if (IndependentOutages(onSwitched, kept)) continue;
    // The rejected outage must leave the list again, or each later candidate would be tested
    // against a set that is already dependent.
    kept.pop_back();
    if (dependent) (*dependent)[i] = true;
  }
  // (I - M)^T z = l over the kept outages: row r is outage kept[r].
  const std::size_t m = kept.size();
  std::vector<std::vector<double>> a(m, std::vector<double>(m, 0.0));
  std::vector<double> z(m, 0.0);
  for (std::size_t r = 0; r < m; ++r) {
    z[r] = weights[kept[r]];
    for (std::size_t c = 0; c < m; ++c) a[r][c] = r == c ? 1.0 : -onSwitched[kept[r]][kept[c]];
  }
  if (m > 0 && !SolveSmallDense(a, z)) z.assign(m, 0.0);
  // The entry weights are cleared before the solution is scattered back, which is what leaves a
  // dropped outage at 0.
  weights.assign(n, 0.0);
  for (std::size_t r = 0; r < m; ++r) weights[kept[r]] = z[r];
}

// Reads the angles left by the latest ComputeOutageAngles call. An entry without a branch still
// gets a 0, so positions in the result match positions in the monitored list.
std::vector<double> CalculateMonitoredLODFs(const TLODFCalculator& calc, const std::vector<TLinearMonitor>& monitored) {
  std::vector<double> v;
  v.reserve(monitored.size());
  for (const TLinearMonitor& m : monitored) {
    bool ok = true;
    v.push_back(m.Branch ? calc.LODFValue(*m.Branch, ok) : 0.0);
  }
  return v;
}

// The case is kept by pointer and must outlive the screenings. A failed preparation is remembered
// in ready_, and Screen then refuses to run.
bool TLinearScreening::Prepare(TPowerSystem& ps, bool phaseShifters) {
  ps_ = &ps;
  ready_ = calc_.Prepare(ps, phaseShifters, false) && solver_.Prepare(ps, phaseShifters, false);
  return ready_;
}

// Factors the matrix anew on each call and passes no interfaces; for a series of records, one
// TLinearScreening prepared once avoids the repeated work.
bool ScreenContingencyLinear(TPowerSystem& ps, TCTGRecNaked& record, const std::vector<TLinearMonitor>& monitored,
                             int rule, bool phaseShifters, bool dcFlows, ILinearViolationSink* sink,
                             TLinearScreenOutcome& out) {
  TLinearScreening screening;
  if (!screening.Prepare(ps, phaseShifters)) {
    out = TLinearScreenOutcome();
    out.FactorsOk = false;
    return false;
  }
  return screening.Screen(record, monitored, rule, dcFlows, sink, out);
}

// Returns true when the flows were computed, whether or not anything violates. The false returns
// come before any check, so the sink has then received nothing.
bool TLinearScreening::Screen(TCTGRecNaked& record, const std::vector<TLinearMonitor>& monitored, int rule,
                              bool dcFlows, ILinearViolationSink* sink, TLinearScreenOutcome& out,
                              const std::vector<TLinearInterfaceMonitor>& interfaces) {
  out = TLinearScreenOutcome();
  if (!ready_ || !ps_) {
    out.FactorsOk = false;
    return false;
  }
  TPowerSystem& ps = *ps_;
  TLODFCalculator& calc = calc_;
  TDCSensitivitySolver& solver = solver_;
  BuildLinearActions(ps, record, out.Actions);
  const std::vector<TTRLine*>& switched = out.Actions.SwitchedBranches;
  const std::size_t n = switched.size();

  // The injection changes' flows: one DC solve.
  std::vector<double> angles;
  solver.SolveInjection(out.Actions.InjectionChange, angles);
  auto injectionFlow = [&](const TTRLine& b) { return out.Actions.HasEffect ? solver.FlowChangeAnyStatus(b, angles) : 0.0; };
  // A branch that is open now is asked for the flow it would carry if closed, because that flow
  // drives its closure in the system for y.
  auto baseFlow = [&](TTRLine& b) {
    return b.IsClosed() ? b.GetMWFlowAtBus(b.GetFromBus(), dcFlows) : b.GetMWFlowAtBusAnyStatus(b.GetFromBus(), dcFlows);
  };

  // Factor vectors of the switched branches over the monitored branches and over the switched
  // branches themselves.
  std::vector<TLinearMonitor> switchedEntries;
  for (TTRLine* b : switched) switchedEntries.push_back({b, 0, false});
  // The branch elements of the checked interfaces (non-contingent elements only).
  std::vector<TLinearMonitor> elementEntries;
  // Remembers which interfaces passed the filter, so that the last loop visits the same ones in
  // the same order and its running index still matches elementEntries.
  std::vector<bool> interfaceChecked(interfaces.size(), false);
  for (std::size_t f = 0; f < interfaces.size(); ++f) {
    TInterface* iface = interfaces[f].Interface;
    if (!iface || !interfaces[f].Monitor || interfaces[f].Limit <= 0 || iface->CountContingencyElements(false) > 0)
      continue;
    // The list has to be built before its count and branches are read below, and its weights in
    // the interface loop.
    iface->BuildMonitoredBranchList(false);
    interfaceChecked[f] = true;
    for (int e = 0; e < iface->NonContingentMonitoredCount(); ++e)
      elementEntries.push_back({iface->MonitoredBranches()[static_cast<std::size_t>(e)], 0, false});
  }
  std::vector<std::vector<double>> onElements(n);
  std::vector<std::vector<double>> onMonitored(n);
  std::vector<std::vector<double>> onSwitched(n);
  for (std::size_t i = 0; i < n; ++i) {
    // The calculator holds one branch's angles at a time, so the three factor vectors must be read
    // before the next pass replaces them.
    if (!calc.ComputeOutageAngles(switched[i], switched[i]->IsClosed() ? KyLODFOutage : KyLODFClosure)) {
      out.FactorsOk = false;
      return false;
    }
    onMonitored[i] = CalculateMonitoredLODFs(calc, monitored);
    onSwitched[i] = CalculateMonitoredLODFs(calc, switchedEntries);
    onElements[i] = CalculateMonitoredLODFs(calc, elementEntries);
  }
  std::vector<double> y(n, 0.0);
  if (n > 0) {
    std::vector<std::vector<double>> m(n, std::vector<double>(n, 0.0));
    for (std::size_t i = 0; i < n; ++i) {
      y[i] = baseFlow(*switched[i]) + injectionFlow(*switched[i]);
      // Row i of the factors goes into column i. With factors 0.5 of the second branch for the
      // first and 0.2 the other way, and flows F = {1.0, 0.4}, the system is y0 - 0.2 y1 = 1.0 and
      // y1 - 0.5 y0 = 0.4, giving y = {1.2, 1.0}.
      for (std::size_t j = 0; j < n; ++j) m[j][i] = j == i ? 1.0 : -onSwitched[i][j];
    }
    if (!SolveSmallDense(m, y)) {
      out.FactorsOk = false;
      return false;
    }
  }

  const double sb = GetSBase();
  // Flows and limits are per unit here and become MW only for the sink. The rank sums grow before
  // the violation test, so monitored branches within their limits count too; one without a limit
  // adds only to the reactance sum.
  auto check = [&](TTRLine& branch, double flow, double limit, double base) {
    const TBus* end = flow >= 0 ? branch.GetFromBus() : branch.GetToBus();
    const double magnitude = std::fabs(flow);
    if (limit > 0) out.RankLoading += (magnitude / limit) * (magnitude / limit);
    out.RankReactance += magnitude * magnitude * branch.GetDCReactance();
    if (limit <= 0) return;
    // At a limit of 1.0, a flow of exactly 1.0 violates under the DC rule but not under the fast
    // rule.
    const bool violating = rule == KyLinearRuleDC ? magnitude >= limit : magnitude > limit;
    const bool report = rule == KyLinearRuleDC && !violating && sink && magnitude <= 1.0002 * limit &&
                        sink->ListedNearLimit(record, branch);
    if (!violating && !report) return;
    if (violating) ++out.BranchViolations;
    if (sink) sink->BranchViolation(record, branch, magnitude * sb, limit * sb, end, base * sb, violating);
  };
  out.Flows.assign(monitored.size(), 0.0);
  for (std::size_t l = 0; l < monitored.size(); ++l) {
    TTRLine* b = monitored[l].Branch;
    // Switched branches are left to the next loop; one being opened keeps the 0 assigned above, as
    // does a branch that is open and stays open.
    if (!b || std::find(switched.begin(), switched.end(), b) != switched.end()) continue;
    if (!b->IsClosed()) continue;
    double flow = baseFlow(*b) + injectionFlow(*b);
    // With y = {1.2, 1.0}, factors 0.25 and 0.1 and a flow of 0.3 before switching, the result is
    // 0.3 + 0.3 + 0.1 = 0.7.
    for (std::size_t i = 0; i < n; ++i) flow += y[i] * onMonitored[i][l];
    out.Flows[l] = flow;
    if (monitored[l].Monitor) check(*b, flow, monitored[l].Limit, baseFlow(*b));
  }
  out.SwitchedFlows.assign(n, 0.0);
  for (std::size_t i = 0; i < n; ++i) {
    // The status is still the one before the contingency, so closed here means being opened, with
    // no flow afterwards.
    if (switched[i]->IsClosed()) continue;
    const double flow = y[i] * onSwitched[i][i];
    out.SwitchedFlows[i] = flow;
    for (std::size_t l = 0; l < monitored.size(); ++l)
      if (monitored[l].Branch == switched[i]) {
        out.Flows[l] = flow;
        if (monitored[l].Monitor) check(*switched[i], flow, monitored[l].Limit, 0.0);
      }
  }
  // Interfaces: the weighted post-contingency flows of their branch elements (an opened
  // element carries nothing; a closing one its flow after closing).
  out.InterfaceFlows.assign(interfaces.size(), 0.0);
  std::size_t next = 0;
  for (std::size_t f = 0; f < interfaces.size(); ++f) {
    if (!interfaceChecked[f]) continue;
    TInterface& iface = *interfaces[f].Interface;
    double flow = 0;
    double base = 0;
    // The index advances for open elements as well, because each element took a slot in
    // elementEntries whatever its status.
    for (int e = 0; e < iface.NonContingentMonitoredCount(); ++e, ++next) {
      TTRLine* b = iface.MonitoredBranches()[static_cast<std::size_t>(e)];
      const double w = iface.MonitoredWeights()[static_cast<std::size_t>(e)];
      const auto sw = std::find(switched.begin(), switched.end(), b);
      // An element being opened needs no case of its own: its flow plus the other switched
      // branches' terms equals its y, which a factor of -1 for its own outage cancels.
      if (b->IsClosed()) {
        base += w * baseFlow(*b);
        double value = baseFlow(*b) + injectionFlow(*b);
        for (std::size_t i = 0; i < n; ++i) value += y[i] * onElements[i][next];
        flow += w * value;
      } else if (sw != switched.end()) {
        const auto i = static_cast<std::size_t>(sw - switched.begin());
        flow += w * y[i] * onElements[i][next];
      }
    }
    out.InterfaceFlows[f] = flow;
    const double limit = interfaces[f].Limit;
    // The flow keeps its sign, so an interface is limited in its positive direction only; -1.2
    // against a limit of 1.0 passes.
    const bool violating = rule == KyLinearRuleDC ? flow >= limit : flow > limit;
    if (!violating) continue;
    ++out.InterfaceViolations;
    if (sink) sink->InterfaceViolation(record, iface, flow * sb, limit * sb, base * sb, true);
  }
  // Only a TCtgRec has these fields; for other records the numbers stay in the outcome.
  if (auto* rec = dynamic_cast<TCtgRec*>(&record)) {
    rec->NInterfaceViol = out.InterfaceViolations;
    rec->NBranchViol = out.BranchViolations;
    rec->RankValue0 = static_cast<float>(out.RankLoading);
    rec->RankValue1 = static_cast<float>(out.RankReactance);
  }
  return true;
}

}  // namespace ky
