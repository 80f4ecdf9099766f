// Sensitivities of one quantity to the injections at every bus, by one adjoint solve: the
// MW, Mvar or MVA flow of a branch measured at one end, the flow of an interface, or the
// voltage magnitude of a bus; the self sensitivities of bus voltages to their own
// injections; and the filling of de-energised buses from their nearest energised buses.
//
// Results on each bus: GenericSensP (to real injection) and GenericSensQV (to reactive
// injection, or to the voltage set point at a voltage-controlled bus). A bus quantity is
// per unit of voltage per MW (divided by the MVA base); a flow is per unit of flow per
// unit of injection. The lossless DC model is used under the solution's DC approximation,
// else the polar Jacobian at the present state.
#pragma once

#include <utility>
#include <vector>

namespace ky {

class TPowerSystem;
class TKyObject;
class TBus;

inline constexpr int KyFlowSenseMW = 0;
inline constexpr int KyFlowSenseMvar = 1;
inline constexpr int KyFlowSenseMVA = 2;

// Element: a branch (measured at its from end when FromTo, else at its to end), an
// interface or a bus. PhaseShifters: the DC matrix with the phase shifters' angle rows.
// False when the element is of another kind or no matrix could be made.
bool CalculateSensitivities(TPowerSystem& ps, TKyObject* element, bool fromTo, int flowKind,
                            bool phaseShifters);

// The angle of Bus per injection at every bus (bus sensitivity entries 5 and 6).
bool BusInjectionSensitivities(TPowerSystem& ps, const TBus& bus);

// The self sensitivities dV/dQ (entry 4, companion angle entry 10) and dV/dP (entry 3,
// companion 9) of the buses of the list, per MW. Polar: the companion value is the angle's.
bool CalculateVoltageSelfSensitivitiesQ(TPowerSystem& ps, const std::vector<TBus*>& buses, bool polar);
bool CalculateVoltageSelfSensitivitiesP(TPowerSystem& ps, const std::vector<TBus*>& buses, bool polar);

// The ten load buses (neither slack nor voltage controlled) whose voltage is most sensitive
// to a real injection of their own, largest first (bus table slot, dV/dP per unit); fewer
// when the case has fewer such buses. Empty when no matrix could be made.
std::vector<std::pair<int, double>> TopVoltageSensitiveBuses(TPowerSystem& ps);

// Every de-energised bus takes the average GenericSensP and GenericSensQV of the energised
// buses nearest to it over branch connections (open or closed); one with none reachable
// keeps its values.
void SetSensitivitiesAtOutOfServiceToClosest(TPowerSystem& ps);

}  // namespace ky
