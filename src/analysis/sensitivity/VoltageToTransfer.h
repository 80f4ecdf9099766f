// The change of every bus's voltage magnitude and angle per unit of a real-power (or
// reactive-power) transfer from a seller to a buyer (an area, zone, super area, injection
// group, bus or the slack), by the scheme of the transfer distribution factors with bus
// voltages as results. With the regulation off, the voltage regulation of the participating
// generators is turned off and the case solved first, so that their buses' voltages may
// move; the case is put back and solved again afterwards on every path.
//
// Results in the bus sensitivity vector, per unit of transfer divided by the MVA base:
// real mode entries 1 (magnitude) and 7 (angle), reactive mode entries 2 and 8.
#pragma once

namespace ky {

class TPowerSystem;
class TKyObject;

inline constexpr int KyVoltTransferComputed = 0;
inline constexpr int KyVoltTransferNoParticipation = 1;
inline constexpr int KyVoltTransferNotSameIsland = 2;
inline constexpr int KyVoltTransferSameObject = 3;
inline constexpr int KyVoltTransferSolveFailed = 4;

// PVIncluded: an AC share sits at a voltage-controlled bus with the regulation on (the
// magnitudes there are held, so the results do not show that bus's response).
int VoltageToTransferSensitivity(TPowerSystem& ps, TKyObject* seller, TKyObject* buyer, bool realPower,
                                 bool quiet, bool regulationOff, bool& pvIncluded);

}  // namespace ky
