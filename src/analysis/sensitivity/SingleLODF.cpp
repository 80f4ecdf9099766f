/*
 * Turns one branch's outage or closure factors into the figures of that change. CalculateLODF must
 * run before the LODF angles of the end buses and the case's flow multiplier are read, because the
 * summary is built from them. The branch's present status decides between outage and closure.
 */
#include "analysis/sensitivity/SingleLODF.h"

#include <cmath>
#include <numbers>

#include "analysis/sensitivity/LODF.h"
#include "case/PowerSystem.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "options/SolutionOptions.h"

namespace ky {

namespace {

constexpr double kSingleLODFIslandGuard = 1e-7;
constexpr double kDegrees = 180.0 / std::numbers::pi;

}  // namespace

int FittingLODFAction(const TTRLine& branch, int asked, bool& changed) {
  const int fitting = branch.IsClosed() ? KyLODFActionOutage : KyLODFActionClosure;
  changed = fitting != asked;
  return fitting;
}

TSingleLODFSummary RunSingleLODF(TPowerSystem& ps, TTRLine& branch, bool toEnd, int method) {
  TSingleLODFSummary summary;
  summary.Closure = !branch.IsClosed();
  const double sBase = TTesSolutionOptions::getSBase();
  TBus* from = branch.GetFromBus();
  TBus* to = branch.GetToBus();
  const double across = from->GetAngleRad() - to->GetAngleRad();
  // The original figures are set before the factors are asked for, so they are filled in even when
  // the calculation is refused.
  summary.OriginalMW = std::fabs(sBase * branch.GetMWFlowAtBus(from, TPowerSystem::UseDCApprox()));
  summary.OriginalAngleDeg = std::fabs(across) * kDegrees;
  // Its answer only tells that some factor met the islanding guard; the residual below
  // says whether this change islands the system.
  bool computed = false;
  CalculateLODF(ps, branch, toEnd, method, &computed);
  if (!computed) return summary;
  const double pair = from->GetLODFAngle() - to->GetLODFAngle();
  const double x = branch.GetDCReactance();
  const double residual = summary.Closure ? x + pair : x - pair;
  summary.Calculated = true;
  if (std::fabs(residual) <= kSingleLODFIslandGuard) {
    summary.IslandsSystem = true;
    ps.SetLODFFlowMultiplier(0);
    return summary;
  }
  const double multiplier = ps.GetLODFFlowMultiplier();
  summary.NecessaryInjectionMW = std::fabs(sBase * multiplier);
  // For an outage with x = 0.1 and pair = 0.06 the residual is 0.04, so the factor is 0.06 x 0.1 /
  // 0.04 = 0.15 radians per unit of power, about 0.086 degrees per MW on a base of 100.
  summary.AngleFactorDegPerMW = pair * x / residual / sBase * kDegrees;
  summary.NewAngleDeg = std::fabs(across + pair * multiplier) * kDegrees;
  return summary;
}

}  // namespace ky
