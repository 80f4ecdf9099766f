/*
 * Fills the case's own first solution matrix with DC susceptances, factors it, and turns injection
 * changes into angle changes and those into branch flow changes. Prepare must succeed first,
 * because the solves and flow readings depend on the matrix pointer, dimension and phase-shifter
 * flag it stores. The matrix belongs to the case, so anything else that refills it makes the
 * factors held here stale. Vectors passed in and out count from 1 by matrix row with index 0
 * unused, while the dense vector used inside a solve counts from 0.
 */
#include "analysis/sensitivity/DCSensitivity.h"

#include "case/PowerSystem.h"
#include "case/SolutionData.h"
#include "case/YBus.h"
#include "foundation/KyVector.h"
#include "foundation/SparMat.h"
#include "network/branches/TRLine.h"
#include "network/branches/XFormer.h"
#include "network/buses/Bus.h"
#include "options/SolutionOptions.h"
#include "powerflow/DCMatrices.h"

namespace ky {

namespace {

std::size_t DCSensitivitySlot(int i) { return static_cast<std::size_t>(i); }

// Rows start at 1, so 0 stands for "no row" and the range checks in SolvePair drop a null bus.
int RowOf(const TBus* bus) { return bus ? bus->GetTableIndex() : 0; }

}  // namespace

// The scan stops at the first connected bus without an island; when there is none, the existing
// islands and slack choices stay untouched.
void EnsureIslands(TPowerSystem& ps) {
  bool needed = false;
  for (int i = 1; !needed && i <= ps.BusCount(); ++i) {
    const TBus* bus = ps.GetBus(i);
    needed = bus->IsConnected() && !bus->GetIsland();
  }
  if (needed) ps.DetermineIslands(true, false);
}

// The members are reset before anything can fail and m_ is set only at the end. After a failed
// Prepare the dimension is 0, and solves return zeros instead of using an older matrix.
bool TDCSensitivitySolver::Prepare(TPowerSystem& ps, bool phaseShifters, bool generatorFreeze) {
  ps_ = &ps;
  m_ = nullptr;
  dim_ = 0;
  phaseShifters_ = phaseShifters;
  generatorFreeze_ = generatorFreeze;
  if (ps.BusCount() == 0) return false;
  EnsureIslands(ps);
  if (!ps.GetYBus() || ps.GetYBus()->Size() != ps.BusCount()) ps.BuildYBus(false);
  // The size the matrix must have (the case's own size check counts the phase shifters'
  // rows also when the matrix is built without them).
  const int dim = ps.BusCount() + (phaseShifters ? ps.CountPhaseShifterRows() : 0);
  if (!ps.GetBPMatrix() || ps.GetBPMatrix()->Dim() != dim || ps.GetPhaseShifterAngleRows() != phaseShifters)
    ps.BuildSolutionMatrices(true, false, phaseShifters);
  TSparMat* m = ps.GetBPMatrix();
  if (!m) return false;
  BuildDCBMatrix(ps, 1, phaseShifters && TTesSolutionOptions::getChkPhaseShifters(),
                 generatorFreeze ? 1 : 0);
  if (!m->Order()) m->ComputeOrdering();
  // A negative result under the existing ordering gets one more attempt with a fresh ordering; a
  // second failure leaves the solver without a matrix.
  if (m->Factorize() < 0) {
    m->ComputeOrdering();
    if (m->Factorize() < 0) return false;
  }
  // The next DC or decoupled solution fills the matrix for itself again.
  m->Built = false;
  m_ = m;
  dim_ = m->Dim();
  return true;
}

// An injection vector shorter than the matrix leaves the remaining rows at 0, phase-shifter rows
// included, and an empty one gives all-zero angles.
void TDCSensitivitySolver::SolveInjection(const std::vector<double>& injection,
                                          std::vector<double>& angles) {
  angles.assign(DCSensitivitySlot(dim_) + 1, 0.0);
  if (!m_) return;
  TKyDVector x = TKyDVector::CreateFilled(dim_);
  double* v = x.Data();
  const int n = std::min<int>(dim_, static_cast<int>(injection.size()) - 1);
  for (int i = 1; i <= n; ++i) v[i - 1] = -injection[DCSensitivitySlot(i)];
  m_->ForwardSubstitute(x);
  m_->BackwardSubstitute(x);
  for (int i = 1; i <= dim_; ++i) angles[DCSensitivitySlot(i)] = v[i - 1];
}

void TDCSensitivitySolver::SolveTransposed(std::vector<double>& v) {
  v.resize(DCSensitivitySlot(dim_) + 1, 0.0);
  if (!m_) return;
  TKyDVector x = TKyDVector::CreateFilled(dim_);
  double* d = x.Data();
  for (int i = 1; i <= dim_; ++i) d[i - 1] = v[DCSensitivitySlot(i)];
  // The matrix is shared with the case, so it is turned only for the two substitutions. The second
  // call turns it back, and only when the first one really flipped it.
  const bool flipped = m_->Transpose(true);
  m_->ForwardSubstitute(x);
  m_->BackwardSubstitute(x);
  if (flipped) m_->Transpose(true);
  for (int i = 1; i <= dim_; ++i) v[DCSensitivitySlot(i)] = d[i - 1];
}

// With injection at row 3 and withdrawal at row 7, the right-hand side holds -1 at row 3 and +1 at
// row 7. The same bus at both ends cancels to 0.
void TDCSensitivitySolver::SolvePair(const TBus* inject, const TBus* withdraw,
                                     std::vector<double>& angles) {
  std::vector<double> injection(static_cast<std::size_t>(dim_) + 1, 0.0);
  // A slack row holds its angle: nothing is injected there unless the generators hold the
  // angles instead.
  auto row = [&](const TBus* bus) {
    if (!bus || (!generatorFreeze_ && bus->GetBusTypeCode() == KyBusTypeSlack)) return 0;
    return RowOf(bus);
  };
  const int from = row(inject);
  const int to = row(withdraw);
  if (from >= 1 && from <= dim_) injection[DCSensitivitySlot(from)] += 1.0;
  if (to >= 1 && to <= dim_) injection[DCSensitivitySlot(to)] -= 1.0;
  angles.assign(DCSensitivitySlot(dim_) + 1, 0.0);
  if (!m_) return;
  // The forward substitution of a right-hand side with two entries runs only along their
  // factorisation path (every other row's result is 0); the backward one is full.
  TKyDVector x = TKyDVector::CreateFilled(dim_);
  double* v = x.Data();
  for (int i = 1; i <= dim_; ++i) v[i - 1] = -injection[DCSensitivitySlot(i)];
  m_->AddToPath(from, true);
  m_->AddToPath(to, false);
  m_->PathForwardSubstitute(x, false);
  m_->ClearPath();
  m_->BackwardSubstitute(x);
  for (int i = 1; i <= dim_; ++i) angles[DCSensitivitySlot(i)] = v[i - 1];
}

double TDCSensitivitySolver::PhaseChange(const TTRLine& branch,
                                         const std::vector<double>& angles) const {
  if (!phaseShifters_ || branch.GetXFType() != KyXFTypePhase) return 0;
  const TXFormer* xf = branch.XFData();
  if (!xf) return 0;
  const int row = xf->GetAngleRow();
  return row > 0 && row <= dim_ ? angles[DCSensitivitySlot(row)] : 0.0;
}

double TDCSensitivitySolver::FlowChange(const TTRLine& branch,
                                        const std::vector<double>& angles) const {
  TTRLine& b = const_cast<TTRLine&>(branch);
  if (!b.IsClosed() || !b.GetFromBus() || !b.GetToBus()) return 0;
  return b.GetDCAngleFlowChange(1, true, PhaseChange(branch, angles), angles, b.GetFromBus());
}

double TDCSensitivitySolver::FlowChangeAnyStatus(const TTRLine& branch,
                                                 const std::vector<double>& angles) const {
  TTRLine& b = const_cast<TTRLine&>(branch);
  if (!b.GetFromBus() || !b.GetToBus()) return 0;
  return b.GetDCAngleFlowChange(1, true, PhaseChange(branch, angles), angles, b.GetFromBus());
}

// A term stays inactive, and so reads as no flow, when an end is missing or the reactance is 0.
// Without an angle row, Phase keeps kNoPhaseRow, which lies beyond every angle vector and
// therefore counts as a zero phase change.
TDCSensitivitySolver::TFlowTerm TDCSensitivitySolver::FlowTermOf(const TTRLine& branch) const {
  TFlowTerm term;
  const TBus* from = branch.GetFromBus();
  const TBus* other = from ? branch.GetOtherBus(from) : nullptr;
  if (!from || !branch.GetToBus() || !other || branch.GetX() == 0) return term;
  term.From = static_cast<std::size_t>(from->GetTableIndex());
  term.To = static_cast<std::size_t>(other->GetTableIndex());
  if (phaseShifters_ && branch.GetXFType() == KyXFTypePhase && branch.XFData()) {
    const int row = branch.XFData()->GetAngleRow();
    if (row > 0 && row <= dim_) term.Phase = DCSensitivitySlot(row);
  }
  term.Susceptance = branch.GetDCSusceptance(1);
  term.Active = true;
  return term;
}

// FlowChange is measured at the from end, so a branch that ends at this bus counts negatively:
// changes of 0.3 on a branch starting here and 0.1 on one ending here give 0.2. Every call walks
// all branches of the case.
double TDCSensitivitySolver::LeavingChange(const TBus& bus, const std::vector<double>& angles) const {
  double sum = 0;
  if (!ps_) return 0;
  for (TTRLine* b = ps_->FirstBranch(); b; b = b->NextBranch()) {
    if (b->GetFromBus() == &bus) sum += FlowChange(*b, angles);
    else if (b->GetToBus() == &bus) sum -= FlowChange(*b, angles);
  }
  return sum;
}

}  // namespace ky
