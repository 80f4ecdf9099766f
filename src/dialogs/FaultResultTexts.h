// The phase values of the last fault calculation as the run-mode object dialogs show them.
#pragma once

#include <array>
#include <complex>
#include <functional>
#include <string>

namespace ky {

class IKyFaultSolver;
class TPowerSystem;

// Phases A, B and C of a device's current (or, with IsCurrent false, of a bus's voltage) in the
// last fault calculation, shown only while the case holds fault results: current magnitudes in
// amps when the fault options ask for them (0 at a bus of no nominal kV; 2 decimals), else per
// unit (4 decimals); angles in degrees, as the fields give them. Get answers phase 1 to 3.
struct TPhaseCurrentTexts {
  bool Shown = false;
  std::array<std::string, 3> Magnitude, Angle;
};
using TPhaseValueOf = std::function<bool(const IKyFaultSolver&, int, std::complex<double>&)>;
TPhaseCurrentTexts PhaseCurrentTexts(const TPowerSystem& ps, double nominalKV, const TPhaseValueOf& get,
                                     bool isCurrent = true);

}  // namespace ky
