// Linear contingency screening: a contingency's post-contingency branch flows estimated
// from the base-case flows, the flow changes of its injection changes and the outage (or
// closure) distribution factors of the branches it switches, without a power flow.
//
// With n switched branches, y solves M y = F (M(j, i) = -factor of j for the change of i,
// 1 on the diagonal; F(i) the flow branch i carries, or would carry when it is closed, after
// the injection changes); a monitored branch then carries its base flow plus its
// injection-change flow plus the sum of y(i) times its factor for branch i, and a closed
// switched branch y(i) times its own factor.
//
// Violations go to a sink that the contingency run connects to its violation records (it
// also settles the base-case rule); the two limit rules: the DC rule (violating when flow
// >= limit; an element the sink lists is reported also when flow <= 1.0002 x limit) and the
// fast rule (violating when flow > limit, no near-limit report).
#pragma once

#include <vector>

#include "analysis/sensitivity/DCSensitivity.h"
#include "analysis/sensitivity/LODF.h"
#include "analysis/sensitivity/LinearActions.h"

namespace ky {

class TPowerSystem;
class TCTGRecNaked;
class TTRLine;
class TBus;
class TInterface;

inline constexpr int KyLinearRuleDC = 0;
inline constexpr int KyLinearRuleFast = 1;

struct TLinearMonitor {
  TTRLine* Branch = nullptr;
  // Per unit; 0: not checked.
  double Limit = 0;
  bool Monitor = true;
};

struct TLinearInterfaceMonitor {
  TInterface* Interface = nullptr;
  // Per unit; interfaces with a limit of 0 (or with contingent elements) are not checked.
  double Limit = 0;
  bool Monitor = true;
};

// What the contingency run provides for the violations of one contingency.
class ILinearViolationSink {
 public:
  virtual ~ILinearViolationSink() = default;
  // An element the optimal power flow lists as a contingent constraint of the record: with
  // the DC rule it is reported near its limit too.
  virtual bool ListedNearLimit(const TCTGRecNaked&, const TTRLine&) { return false; }
  // One branch above its limit (or reported near it): flow and limit in MW (flow as a
  // magnitude), the end it is measured at, the base-case flow in MW; Violating false for a
  // near-limit report only.
  virtual void BranchViolation(TCTGRecNaked& record, TTRLine& branch, double flowMW, double limitMW,
                               const TBus* end, double baseMW, bool violating) = 0;
  // One interface above its limit (or reported near it): signed flow, limit and the
  // base-case flow in MW.
  virtual void InterfaceViolation(TCTGRecNaked&, TInterface&, double /*flowMW*/, double /*limitMW*/,
                                  double /*baseMW*/, bool /*violating*/) {}
};

struct TLinearScreenOutcome {
  TLinearContingency Actions;
  // Post-contingency from-end flow (per unit) of every monitored entry, in list order.
  std::vector<double> Flows;
  // Post-contingency from-end flow of every switched branch (0 for an opened one).
  std::vector<double> SwitchedFlows;
  // Post-contingency flow (per unit, signed) of every interface entry, in list order.
  std::vector<double> InterfaceFlows;
  int BranchViolations = 0;
  int InterfaceViolations = 0;
  // Sum of squared loading ratios, sum of flow squared times reactance (checked elements).
  double RankLoading = 0;
  double RankReactance = 0;
  // False when a factor could not be computed: no flows were checked.
  bool FactorsOk = true;
};

// Solves the small dense system A y = b in place (partial pivoting); false when singular. The
// screenings solve M y = F with it (M has one row per switched branch).
bool SolveSmallDense(std::vector<std::vector<double>> a, std::vector<double>& b);

// The weights of the switched branches' present flows in a quantity's flow after they all open
// together: w = l (I - M)^-1, where OnSwitched[i][j] is the factor of switched branch j for
// the outage of i (M(j, i) off the diagonal) and Weights holds on entry l(i), the quantity's
// factor for the outage of i. Solved with partial pivoting; an outage that depends on the
// ones before it (a series element of one already open: I - M singular but consistent)
// changes nothing and gets weight 0. Dependent: its flags (may be null).
void CombinedOutageWeights(const std::vector<std::vector<double>>& onSwitched, std::vector<double>& weights,
                           std::vector<bool>* dependent = nullptr);

// The factors of the monitored branches for the branch whose angles the calculator holds.
std::vector<double> CalculateMonitoredLODFs(const TLODFCalculator& calc, const std::vector<TLinearMonitor>& monitored);

// A run of screenings on one case: the DC matrix is filled and factored once by Prepare and
// serves every contingency (nothing else may refill the case's DC matrix in between).
class TLinearScreening {
 public:
  bool Prepare(TPowerSystem& ps, bool phaseShifters);
  // Screens the record. DCFlows: the base flows are the case's DC flows (else its AC flows).
  bool Screen(TCTGRecNaked& record, const std::vector<TLinearMonitor>& monitored, int rule, bool dcFlows,
              ILinearViolationSink* sink, TLinearScreenOutcome& out,
              const std::vector<TLinearInterfaceMonitor>& interfaces = {});

 private:
  TPowerSystem* ps_ = nullptr;
  TLODFCalculator calc_;
  TDCSensitivitySolver solver_;
  bool ready_ = false;
};

// One screening with its own preparation.
bool ScreenContingencyLinear(TPowerSystem& ps, TCTGRecNaked& record, const std::vector<TLinearMonitor>& monitored,
                             int rule, bool phaseShifters, bool dcFlows, ILinearViolationSink* sink,
                             TLinearScreenOutcome& out);

}  // namespace ky
