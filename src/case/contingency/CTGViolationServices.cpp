/*
 * Keeps one process-wide sensitivity callback in an atomic pointer, so it can be swapped and
 * called from different threads, and finds the OPF model by a dynamic cast that gives null when
 * the case's OPF state is absent or of another type.
 */
#include "case/contingency/CTGViolationServices.h"

#include <atomic>

#include "case/PowerSystem.h"

namespace ky {

namespace {

std::atomic<TViolationSensitivityFunction> sensitivityFunction{nullptr};

}  // namespace

IKyCTGOPFModel* CTGOPFModel(TPowerSystem& ps) { return dynamic_cast<IKyCTGOPFModel*>(ps.OPFState().get()); }

TViolationSensitivityFunction SetViolationSensitivityFunction(TViolationSensitivityFunction function) {
  return sensitivityFunction.exchange(function);
}

bool CalculateViolationSensitivity(TPowerSystem& ps, TCtgRec* contingency, const TKyObject* element,
                                   double& ptdf, double& otdf) {
  ptdf = otdf = 0;
  // Read once, so the null test and the call use the same pointer even if another thread swaps it
  // in between.
  const TViolationSensitivityFunction function = sensitivityFunction.load();
  if (!function) return false;
  function(ps, contingency, element, ptdf, otdf);
  return true;
}

}  // namespace ky
