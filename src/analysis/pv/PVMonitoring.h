// The PV and QV tracking of buses: moving every bus's tracking flags onto the primary bus
// of its superbus, and the program's one PV curve calculator that scripts drive.
#pragma once

#include <string>

namespace ky {

class IKyLogSink;
class TKyPVCurveCalculator;
class TPowerSystem;

// Leaves the voltage, angle, dV/dQ, VP sensitivity, shunt and load tracking of every
// superbus on its primary bus alone (the union of its members' flags). Refused on a
// consolidated case: the answer is then the refusal text (also logged); empty on success.
std::string TrackSingleBusPerSuperBus(TPowerSystem& ps, IKyLogSink* log);

// The program's PV calculator for the case (made, or made again for another case).
TKyPVCurveCalculator& EnsurePVCalculator(TPowerSystem& ps, const std::string& name);
// Null when there is none or it belongs to another case.
TKyPVCurveCalculator* FindPVCalculator(const TPowerSystem& ps);
void DestroyPVCalculator();

}  // namespace ky
