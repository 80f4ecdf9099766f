// The values of the fault result fields of buses, devices and branches, read from the
// case's fault solver (case/FaultSolverHook.h): a magnitude, in amps when the fault
// options ask for them, or an angle in degrees.
#pragma once

#include <complex>
#include <functional>

namespace ky {

class IKyFaultSolver;
class TPowerSystem;

// The case's solver when it holds valid results; null otherwise.
const IKyFaultSolver* FaultResultsOf(const TPowerSystem* ps);
// The case has a fault solver and that solver holds valid results.
inline bool FaultResultsAvailable(const TPowerSystem* ps) { return FaultResultsOf(ps) != nullptr; }
// Value of a result: Get fills Z and answers whether there is one. A current in amps is
// the per-unit value times 1000 times the current of the system MVA base at the nominal kV;
// a current asked in amps at an unknown kV (NominalKV not above 0) has no value.
bool FaultFieldValue(const TPowerSystem* ps, bool angle, bool isCurrent, double nominalKV,
                     const std::function<bool(const IKyFaultSolver&, std::complex<double>&)>& get,
                     double& value);

}  // namespace ky
