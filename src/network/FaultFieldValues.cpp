/*
 * Turns a complex fault result into one field value, an angle in degrees or a magnitude, after
 * checking that the case's solver holds valid results.
 */
#include "network/FaultFieldValues.h"

#include <cmath>

#include "case/PowerSystem.h"
#include "options/SolutionOptions.h"

namespace ky {

const IKyFaultSolver* FaultResultsOf(const TPowerSystem* ps) {
  const IKyFaultSolver* solver = ps ? ps->GetFaultSolver() : nullptr;
  return solver && solver->FaultResultsValid() ? solver : nullptr;
}

bool FaultFieldValue(const TPowerSystem* ps, bool angle, bool isCurrent, double nominalKV,
                     const std::function<bool(const IKyFaultSolver&, std::complex<double>&)>& get,
                     double& value) {
  value = 0;
  const IKyFaultSolver* solver = FaultResultsOf(ps);
  std::complex<double> z;
  if (!solver || !get(*solver, z)) return false;
  if (angle) {
    // Near zero the angle would be numerical noise, so 0 is given.
    const bool small = std::fabs(z.real()) < 0.001 && std::fabs(z.imag()) < 0.001;
    value = small ? 0.0 : std::atan2(z.imag(), z.real()) * 180.0 / 3.1415926535897932385;
    return true;
  }
  value = std::abs(z);
  if (isCurrent && solver->FaultCurrentsInAmps()) {
    // Amperes only at a known kV: none without one.
    if (!(nominalKV > 0)) {
      value = 0;
      return false;
    }
    // On a 100 MVA base at 138 kV one per unit is about 418.4 A, so 2 per unit gives about 836.7.
    value *= 1000.0 * GetSBase() / (nominalKV * std::sqrt(3.0));
  }
  return true;
}

}  // namespace ky
