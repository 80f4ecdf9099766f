#include "analysis/sensitivity/LinearScreening.h"

#include <algorithm>
#include <cmath>

#include "analysis/sensitivity/DCSensitivity.h"
#include "analysis/sensitivity/LODF.h"
#include "case/PowerSystem.h"
#include "case/contingency/CTGRecords.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "options/SolutionOptions.h"

namespace ky {

namespace {

// Solves the small dense system A y = b in place (partial pivoting); false when singular.
bool SolveDense(std::vector<std::vector<double>> a, std::vector<double>& b) {
  const std::size_t n = b.size();
  for (std::size_t c = 0; c < n; ++c) {
    std::size_t p = c;
    for (std::size_t r = c + 1; r < n; ++r)
      if (std::fabs(a[r][c]) > std::fabs(a[p][c])) p = r;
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
  for (std::size_t c = n; c-- > 0;) {
    for (std::size_t k = c + 1; k < n; ++k) b[c] -= a[c][k] * b[k];
    b[c] /= a[c][c];
  }
  return true;
}

}  // namespace

std::vector<double> CalculateMonitoredLODFs(const TLODFCalculator& calc, const std::vector<TLinearMonitor>& monitored) {
  std::vector<double> v;
  v.reserve(monitored.size());
  for (const TLinearMonitor& m : monitored) {
    bool ok = true;
    v.push_back(m.Branch ? calc.LODFValue(*m.Branch, ok) : 0.0);
  }
  return v;
}

bool TLinearScreening::Prepare(TPowerSystem& ps, bool phaseShifters) {
  ps_ = &ps;
  ready_ = calc_.Prepare(ps, phaseShifters, false) && solver_.Prepare(ps, phaseShifters, false);
  return ready_;
}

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

bool TLinearScreening::Screen(TCTGRecNaked& record, const std::vector<TLinearMonitor>& monitored, int rule,
                              bool dcFlows, ILinearViolationSink* sink, TLinearScreenOutcome& out) {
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
  auto baseFlow = [&](TTRLine& b) {
    return b.IsClosed() ? b.GetMWFlowAtBus(b.GetFromBus(), dcFlows) : b.GetMWFlowAtBusAnyStatus(b.GetFromBus(), dcFlows);
  };

  // Factor vectors of the switched branches over the monitored branches and over the switched
  // branches themselves.
  std::vector<TLinearMonitor> switchedEntries;
  for (TTRLine* b : switched) switchedEntries.push_back({b, 0, false});
  std::vector<std::vector<double>> onMonitored(n);
  std::vector<std::vector<double>> onSwitched(n);
  for (std::size_t i = 0; i < n; ++i) {
    if (!calc.ComputeOutageAngles(switched[i], switched[i]->IsClosed() ? KyLODFOutage : KyLODFClosure)) {
      out.FactorsOk = false;
      return false;
    }
    onMonitored[i] = CalculateMonitoredLODFs(calc, monitored);
    onSwitched[i] = CalculateMonitoredLODFs(calc, switchedEntries);
  }
  std::vector<double> y(n, 0.0);
  if (n > 0) {
    std::vector<std::vector<double>> m(n, std::vector<double>(n, 0.0));
    for (std::size_t i = 0; i < n; ++i) {
      y[i] = baseFlow(*switched[i]) + injectionFlow(*switched[i]);
      for (std::size_t j = 0; j < n; ++j) m[j][i] = j == i ? 1.0 : -onSwitched[i][j];
    }
    if (!SolveDense(m, y)) {
      out.FactorsOk = false;
      return false;
    }
  }

  const double sb = GetSBase();
  auto check = [&](TTRLine& branch, double flow, double limit, double base) {
    const TBus* end = flow >= 0 ? branch.GetFromBus() : branch.GetToBus();
    const double magnitude = std::fabs(flow);
    if (limit > 0) out.RankLoading += (magnitude / limit) * (magnitude / limit);
    out.RankReactance += magnitude * magnitude * branch.GetDCReactance();
    if (limit <= 0) return;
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
    if (!b || std::find(switched.begin(), switched.end(), b) != switched.end()) continue;
    if (!b->IsClosed()) continue;
    double flow = baseFlow(*b) + injectionFlow(*b);
    for (std::size_t i = 0; i < n; ++i) flow += y[i] * onMonitored[i][l];
    out.Flows[l] = flow;
    if (monitored[l].Monitor) check(*b, flow, monitored[l].Limit, baseFlow(*b));
  }
  out.SwitchedFlows.assign(n, 0.0);
  for (std::size_t i = 0; i < n; ++i) {
    if (switched[i]->IsClosed()) continue;
    const double flow = y[i] * onSwitched[i][i];
    out.SwitchedFlows[i] = flow;
    for (std::size_t l = 0; l < monitored.size(); ++l)
      if (monitored[l].Branch == switched[i]) {
        out.Flows[l] = flow;
        if (monitored[l].Monitor) check(*switched[i], flow, monitored[l].Limit, 0.0);
      }
  }
  if (auto* rec = dynamic_cast<TCtgRec*>(&record)) {
    rec->NBranchViol = out.BranchViolations;
    rec->RankValue0 = static_cast<float>(out.RankLoading);
    rec->RankValue1 = static_cast<float>(out.RankReactance);
  }
  return true;
}

}  // namespace ky
