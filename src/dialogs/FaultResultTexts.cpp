/*
 * Formats the three phase values of the last fault calculation by asking FaultFieldValue twice per
 * phase, first for the magnitude and then for the angle.
 */
#include "dialogs/FaultResultTexts.h"

#include "case/FaultSolverHook.h"
#include "case/PowerSystem.h"
#include "dialogs/ObjectDialogKit.h"
#include "network/FaultFieldValues.h"

namespace ky {

TPhaseCurrentTexts PhaseCurrentTexts(const TPowerSystem& ps, double nominalKV, const TPhaseValueOf& get,
                                     bool isCurrent) {
  TPhaseCurrentTexts t;
  t.Shown = FaultResultsAvailable(&ps);
  // Without results the solver is not touched and the texts stay empty.
  if (!t.Shown) return t;
  const bool amps = isCurrent && ps.GetFaultSolver()->FaultCurrentsInAmps();
  for (int phase = 1; phase <= 3; ++phase) {
    // Fixes the phase, since FaultFieldValue takes a getter without one; phase 1 lands in slot 0.
    auto one = [&get, phase](const IKyFaultSolver& solver, std::complex<double>& i) { return get(solver, phase, i); };
    double magnitude = 0, angle = 0;
    FaultFieldValue(&ps, false, isCurrent, nominalKV, one, magnitude);
    FaultFieldValue(&ps, true, isCurrent, nominalKV, one, angle);
    t.Magnitude[static_cast<std::size_t>(phase - 1)] = EntryText(8, amps ? 2 : 4, magnitude);
    t.Angle[static_cast<std::size_t>(phase - 1)] = EntryText(8, 2, angle);
  }
  return t;
}

}  // namespace ky
