/*
 * Turns one DC solve per switched branch into flow-change factors for the other branches. Prepare
 * factors the matrix, ComputeOutageAngles then solves a unit injection pair across the branch and
 * keeps the angles and the branch's own share, and the factor methods only read that state, so the
 * calls must come in this order. CalculateLODF runs the chain for one branch and leaves the
 * factors on the branches, the angles on the buses and a multiplier on the case.
 */
#include "analysis/sensitivity/LODF.h"

#include <cmath>

#include "analysis/sensitivity/ConsolidationScope.h"
#include "analysis/sensitivity/PTDF.h"
#include "case/LODFChoice.h"
#include "case/PowerSystem.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "options/SensitivityOptions.h"

namespace ky {

namespace {

constexpr double kIslandGuard = 1e-7;
// Stands in for x at islanding, so the denominator becomes 1 - 0.99999999 = 1e-8 instead of zero;
// for an outage, a flow change of 0.5 in Factor then gives about 5e7.
constexpr double kHeld = 0.99999999;

}  // namespace

bool TLODFCalculator::Prepare(TPowerSystem& ps, bool phaseShifters, bool generatorFreeze) {
  ps_ = &ps;
  k_ = nullptr;
  return solver_.Prepare(ps, phaseShifters, generatorFreeze);
}

bool TLODFCalculator::ComputeOutageAngles(const TTRLine* k, int mode) {
  // Cleared before the checks, so a refused branch leaves no stale solve behind: LODFValue then
  // answers 0 with ok true.
  k_ = nullptr;
  x_ = 0;
  if (!k || !ps_ || solver_.Dim() == 0) return false;
  if (mode == KyLODFOutage ? !k->IsClosed() : k->IsClosed()) return false;
  mode_ = mode;
  solver_.SolvePair(k->GetFromBus(), k->GetToBus(), angles_);
  k_ = k;
  x_ = solver_.FlowChangeAnyStatus(*k, angles_);
  return true;
}

double TLODFCalculator::LODFValue(const TTRLine& l, bool& ok) const {
  ok = true;
  return k_ ? Factor(l, solver_.FlowChangeAnyStatus(l, angles_), ok) : 0.0;
}

double TLODFCalculator::LODFValue(const TTRLine& l, const TDCSensitivitySolver::TFlowTerm& term, bool& ok) const {
  ok = true;
  return k_ ? Factor(l, TDCSensitivitySolver::FlowChangeAnyStatus(term, angles_), ok) : 0.0;
}

double TLODFCalculator::Factor(const TTRLine& l, double f, bool& ok) const {
  double x = x_;
  if (mode_ == KyLODFOutage) {
    if (&l == k_) return -1.0;
    if (std::fabs(1.0 - x) < kIslandGuard) {
      ok = false;
      x = kHeld;
    }
    // With x = 0.6 and f = 0.2 the factor is 0.2 / 0.4 = 0.5.
    return f / (1.0 - x);
  }
  if (std::fabs(x + 1.0) < kIslandGuard) {
    ok = false;
    x = -kHeld;
  }
  if (&l == k_) return 1.0 / (x + 1.0);
  return -f / (x + 1.0);
}

double TLODFCalculator::OutageSelfFactor(bool& ok) const {
  ok = true;
  double x = x_;
  if (mode_ == KyLODFOutage) {
    if (std::fabs(1.0 - x) < kIslandGuard) {
      ok = false;
      x = kHeld;
    }
    return 1.0 / (1.0 - x);
  }
  if (std::fabs(x + 1.0) < kIslandGuard) {
    ok = false;
    x = -kHeld;
  }
  return -1.0 / (x + 1.0);
}

bool TLODFCalculator::OutageIslandsSystem(double* residual) const {
  if (residual) *residual = 0;
  if (!k_) return false;
  const double pair = angles_[static_cast<std::size_t>(k_->GetFromBus()->GetTableIndex())] -
                      angles_[static_cast<std::size_t>(k_->GetToBus()->GetTableIndex())];
  const double r = mode_ == KyLODFOutage ? k_->GetDCReactance() - pair : k_->GetDCReactance() + pair;
  if (residual) *residual = r;
  return std::fabs(r) <= kIslandGuard;
}

bool CalculateLODF(TPowerSystem& ps, TTRLine& k, bool negate, int method, bool* computed) {
  if (computed) *computed = false;
  const TConsolidationScope consolidation(ps, 1);
  TLODFCalculator calc;
  const int mode = k.IsClosed() ? KyLODFOutage : KyLODFClosure;
  if (!calc.Prepare(ps, method == KyLinearMethodDCPhaseShifters, TLODFOptions::getLODFGenFreeze()))
    return false;
  if (!calc.ComputeOutageAngles(&k, mode)) return false;
  if (computed) *computed = true;
  SetCaseLODFChoice(ps, &k, negate);
  // Each bus keeps its angle for the unit pair; the case keeps the multiplier that turns
  // them into the bus angle changes of this outage (or closure).
  const std::vector<double>& angles = calc.Angles();
  for (int i = 1; i <= ps.BusCount(); ++i) ps.GetBus(i)->SetLODFAngle(angles[static_cast<std::size_t>(i)]);
  const double across = k.GetFromBus()->GetAngleRad() - k.GetToBus()->GetAngleRad();
  double residual = 0;
  const bool islands = calc.OutageIslandsSystem(&residual);
  // An islanding change has a residual near zero, so the division is avoided and the multiplier is
  // 0. Otherwise, for an outage with 0.06 rad across k and a residual of 0.04, it is 1.5; a
  // closure takes the opposite sign.
  ps.SetLODFFlowMultiplier(islands ? 0.0 : (mode == KyLODFOutage ? across : -across) / residual);
  bool ok = true;
  for (TTRLine* l = ps.FirstBranch(); l; l = l->NextBranch()) {
    double v = 0;
    if (l->IsClosed() || l == &k) {
      bool one = true;
      v = calc.LODFValue(*l, one);
      // One factor that is not ok makes the whole answer false, yet the remaining branches are
      // still filled.
      ok = ok && one;
    }
    l->SetLODF(negate ? -v : v);
  }
  return ok;
}

}  // namespace ky
