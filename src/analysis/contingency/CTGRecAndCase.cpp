// The scenarios of the PV and QV tools (see CTGRecAndCase.h).
#include "analysis/contingency/CTGRecAndCase.h"

#include "analysis/contingency/CTGApplyAndSolve.h"

#include "case/CTGSet.h"
#include "case/PowerSystem.h"
#include "case/SystemState.h"
#include "case/contingency/CTGRecords.h"
#include "options/SolutionOptions.h"
#include "powerflow/SolvePowerFlow.h"

namespace ky {

// Solves a case either as it stands or with a contingency applied, optionally after writing a
// saved state back. The contingency pointer selects the path: null means a plain power flow,
// otherwise the record applies and solves itself. The pair owns its snapshot but only points to
// the contingency, which must outlive it.
TCtgRecAndCase::TCtgRecAndCase(TCtgRec* contingency, std::uint8_t option, std::unique_ptr<TSystemState> state)
    : contingency_(contingency), option_(option), state_(std::move(state)) {}

TCtgRecAndCase::~TCtgRecAndCase() = default;

std::string TCtgRecAndCase::whoAmI(int /*style*/, int /*width*/) const {
  return contingency_ ? contingency_->GetName() : std::string("BASE CASE");
}

void TCtgRecAndCase::RestoreState() {
  if (state_) state_->Restore(true, true, true);
}

bool TCtgRecAndCase::SolveFromPresentState(TPowerSystem& ps, int kind) {
  if (contingency_) {
    int iterations = 0;
    return contingency_->ApplyAndSolve(kind, &ps, false, true, iterations);
  }
  bool changed = false;
  SolvePowerFlow(TTesSolutionOptions::getSolutionMethod(), ps, changed, false, kind, false, false, -1);
  // Success is read from the case's solution status, where 0 means solved.
  return ps.GetSolutionStatus() == 0;
}

bool TCtgRecAndCase::RestoreAndSolve(TPowerSystem& ps, int kind) {
  RestoreState();
  // The islands are determined again before solving, but only when the slack check answers true.
  if (ps.ValidateIslandSlacks()) ps.DetermineIslands(true, true);
  bool changed = false;
  SolvePowerFlow(TTesSolutionOptions::getSolutionMethod(), ps, changed, false, kind, false, false, -1);
  // The contingency is applied only on top of a solved restored case.
  if (ps.GetSolutionStatus() != 0) return false;
  return SolveFromPresentState(ps, kind);
}

void TCtgRecAndCase::ApplySolutionOptions(TSolutionOptionsScope& scope) const {
  if (contingency_) ApplyCTGSolutionOptions(*contingency_, scope);
}

TCtgRecAndCase& TCtgRecAndCaseList::Add(std::unique_ptr<TCtgRecAndCase> pair) {
  items_.push_back(std::move(pair));
  return *items_.back();
}

}  // namespace ky
