// Line outage distribution factors on the DC power-flow matrix.
//
// For the outage of a closed branch k (mode 1) the factor of branch l is the change of l's
// from-end MW flow per unit of k's pre-outage from-end flow; for the closure of an open
// branch k (mode 0) it is the change of l's flow per unit of the flow k will carry. Both
// come from one solve: the bus angles of a unit injection at k's from bus and withdrawal at
// its to bus, and x, the flow k itself would carry for that pair.
//
// An outage that islands the system has x = 1 (closure: x = -1 for a branch that joins two
// islands); the denominator is then held at 1e-8 and the factor reported not ok, so values
// stay finite.
#pragma once

#include <vector>

#include "analysis/sensitivity/DCSensitivity.h"

namespace ky {

class TPowerSystem;
class TTRLine;

inline constexpr int KyLODFClosure = 0;
inline constexpr int KyLODFOutage = 1;

class TLODFCalculator {
 public:
  // Fills and factors the DC matrix (see TDCSensitivitySolver::Prepare).
  bool Prepare(TPowerSystem& ps, bool phaseShifters, bool generatorFreeze);

  // The angles for branch k; false when k is missing or its status does not fit the mode
  // (outage: closed, closure: open).
  bool ComputeOutageAngles(const TTRLine* k, int mode);
  // The factor of branch l for the present k (l = k: -1 for an outage, 1 / (1 + x) for a
  // closure). Ok false when the outage islands the system.
  double LODFValue(const TTRLine& l, bool& ok) const;
  // The same with l's terms taken before (Solver().FlowTermOf(l)).
  double LODFValue(const TTRLine& l, const TDCSensitivitySolver::TFlowTerm& term, bool& ok) const;
  const TDCSensitivitySolver& Solver() const { return solver_; }
  // The factor of k's own post-change flow: 1 / (1 - x) (outage), -1 / (x + 1) (closure).
  double OutageSelfFactor(bool& ok) const;
  // True when the outage of k splits the system (its own unit pair flows only through k), or
  // its closure joins two islands. Residual (when given): k's reactance less (outage) or plus
  // (closure) the unit pair's angle difference across k.
  bool OutageIslandsSystem(double* residual = nullptr) const;

  // The bus angle changes of the present solve (index = bus table slot).
  const std::vector<double>& Angles() const { return angles_; }
  double SelfSensitivity() const { return x_; }
  const TTRLine* Branch() const { return k_; }

 private:
  // The factor of l for its flow change F.
  double Factor(const TTRLine& l, double f, bool& ok) const;

  TDCSensitivitySolver solver_;
  TPowerSystem* ps_ = nullptr;
  const TTRLine* k_ = nullptr;
  int mode_ = KyLODFOutage;
  double x_ = 0;
  std::vector<double> angles_;
};

// The factors of every AC branch for the outage (closure) of k, stored as each branch's
// LineLODF (negated when asked), open branches 0; phase-shifter rows with method 2, the
// generator freeze of the LODF options. Answers the ok flag of the last factor computed
// (false when k is refused or its change islands part of the system). Computed (when
// given) tells whether the angles were solved at all.
bool CalculateLODF(TPowerSystem& ps, TTRLine& k, bool negate, int method, bool* computed = nullptr);

}  // namespace ky
