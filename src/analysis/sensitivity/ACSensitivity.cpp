/*
 * Factors the polar Jacobian of a case once, so that many right-hand sides can be solved with it,
 * and supplies the branch flow derivatives that fill those sides or interpret their solutions.
 * Prepare must succeed first; a caller then clears the pairs, adds injections or a flow gradient,
 * solves in place and reads the changes. The factors live in the case's own Jacobian, not in the
 * solver, so nothing else may rebuild or refactor it between Prepare and the last Solve.
 */
#include "analysis/sensitivity/ACSensitivity.h"

#include "analysis/sensitivity/DCSensitivity.h"
#include "case/BusJacobianMatrix.h"
#include "case/PowerSystem.h"
#include "case/YBus.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "powerflow/BusMismatches.h"
#include "powerflow/SolutionSupport.h"

namespace ky {

TACSensitivitySolver::~TACSensitivitySolver() {
  // Prepare stores the case before its first check, so the state is reset even after a failed
  // Prepare. The case must outlive the solver.
  if (ps_) ps_->Jacobian().SetState(false, false, ps_->Jacobian().GetStateByte());
}

bool TACSensitivitySolver::Prepare(TPowerSystem& ps, bool transposed) {
  ps_ = &ps;
  transposed_ = transposed;
  if (ps.BusCount() == 0) return false;
  EnsureIslands(ps);
  if (!ps.GetYBus() || ps.GetYBus()->Size() != ps.BusCount()) ps.BuildYBus(false);
  TBusJacobianMatrix& jac = ps.Jacobian();
  if (!jac.StructureBuilt() && !ps.BuildJacobianStructure()) return false;
  // New values are never transposed.
  jac.SetState(false, false, jac.GetStateByte());
  BuildPolarJacobian(ps, false);
  if (!BlockLUFactor(jac, SolutionWorkspace())) return false;
  // The factors are transposed, not the matrix, so this has to follow the factorisation.
  if (transposed) jac.Transpose(true);
  // Slot 0 stays unused and a table index addresses its pair directly: 3 buses give 4 pairs.
  pairs_.assign(static_cast<std::size_t>(ps.BusCount()) + 1, TBusPQ{0, 0});
  return true;
}

std::vector<TBusPQ>& TACSensitivitySolver::Clear() {
  std::fill(pairs_.begin(), pairs_.end(), TBusPQ{0, 0});
  return pairs_;
}

void TACSensitivitySolver::Solve() {
  if (!ps_) return;
  TBusJacobianMatrix& jac = ps_->Jacobian();
  BlockForward(jac, pairs_);
  BlockBackward(jac, pairs_);
}

TPolarChanges TACSensitivitySolver::Changes() const {
  TPolarChanges dx(pairs_.size());
  for (std::size_t i = 0; i < pairs_.size(); ++i) dx[i] = {pairs_[i][0], pairs_[i][1]};
  return dx;
}

bool HasQRow(const TBus* bus) {
  return bus && bus->GetPowerFlowEquationType() == TPowerFlowEquationType::pfetQ;
}

double BranchFlowDerivative(TTRLine& branch, const TBus* at, int kind, const TBus* var, bool magnitude) {
  if (!branch.GetFromBus() || !branch.GetToBus() || !branch.IsClosed()) return 0;
  const int variable = magnitude ? TTRLine::KyFlowSensMagnitude : TTRLine::KyFlowSensAngle;
  if (kind == 2) return branch.GetMVAFlowSensitivity(at, var, false, false, variable);
  double dp = 0;
  double dq = 0;
  // One call yields both derivatives; note that dq comes before dp in the argument list.
  branch.GetFlowVoltageSensitivity(at, var, false, dq, dp, false, variable);
  return kind == 0 ? dp : dq;
}

void AddBranchFlowGradient(TTRLine& branch, const TBus* at, int kind, double scale,
                           std::vector<TBusPQ>& rhs) {
  const TBus* from = branch.GetFromBus();
  const TBus* to = branch.GetToBus();
  if (!from || !to || !branch.IsClosed()) return;
  // The terms are added, so the gradients of several branches can share one solve; a solution left
  // in the vector must be cleared first.
  for (const TBus* var : {from, to}) {
    const auto i = static_cast<std::size_t>(var->GetTableIndex());
    if (i == 0 || i >= rhs.size() || var->GetBusTypeCode() == KyBusTypeSlack) continue;
    rhs[i][0] = static_cast<float>(rhs[i][0] + scale * BranchFlowDerivative(branch, at, kind, var, false));
    // Every bus but the slack has its magnitude among the variables, the voltage-controlled
    // ones too (their second row holds the magnitude at its set point): the flow's own
    // dependence on it is part of the gradient.
    rhs[i][1] = static_cast<float>(rhs[i][1] + scale * BranchFlowDerivative(branch, at, kind, var, true));
  }
}

void BranchFlowChange(TTRLine& branch, const TBus* at, const TPolarChanges& dx, double& dp, double& dq) {
  dp = 0;
  dq = 0;
  if (!branch.IsClosed() || !branch.GetFromBus() || !branch.GetToBus()) return;
  branch.GetFlowSensitivityFromVectorAlt(true, at, dx, dp, dq);
}

double LeavingChangeAC(TPowerSystem& ps, const TBus& bus, const TPolarChanges& dx, bool real) {
  double sum = 0;
  for (TTRLine* b = ps.FirstBranch(); b; b = b->NextBranch()) {
    // Either end may match, and the flow is taken at this bus: two parallel branches changing by
    // 0.1 and 0.2 sum to 0.3.
    if (b->GetFromBus() != &bus && b->GetToBus() != &bus) continue;
    double dp = 0;
    double dq = 0;
    BranchFlowChange(*b, &bus, dx, dp, dq);
    sum += real ? dp : dq;
  }
  return sum;
}

}  // namespace ky
