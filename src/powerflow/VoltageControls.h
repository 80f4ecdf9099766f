// The voltage controls the Newton-Raphson loop checks between iterations and the
// sensitivities it and the OPF read from the factored Jacobian of the case:
// - generators that reach or leave a reactive limit (with a voltage move that lets the next
//   iteration start near the new operating point) and continuous switched shunts;
// - switched shunts moved between outer passes by their voltage sensitivity;
// - the sensitivity of a bus's voltage to a P or Q injection elsewhere, the DC angle
//   sensitivity and the branch flow changes of a sensitivity vector;
// - the voltage estimate when a branch (or a series of branches) closes between two
//   energised parts of the network.
//
// Every solve here uses the case's Jacobian as it is factored; one that is not factored is
// filled (rectangular form) and factored at the present voltages first. Voltage changes
// follow the Newton-Raphson convention of the rectangular Jacobian: a right-hand side is an
// extra mismatch, and its solution is subtracted from the voltages.
#pragma once

#include <array>
#include <vector>

namespace ky {

class TBus;
class TPowerSystem;
class TTRLine;

// Generator reactive limits (unless DisableGenMVRCheck), then the continuous switched
// shunts of the inner loop; true when a control changed. Method is the solution method code
// (0 rectangular Newton-Raphson, 3 fast decoupled ...); with ProcessMessages the host's
// message pump runs before each shunt bus. Messages of the pass are batched (a display
// update every 20th line, one refresh at the end).
bool CheckVoltageControls(TPowerSystem& ps, int method, bool processMessages, float tolerance);

// Moves the voltages so that the reactive power the bus at Position must give changes by
// Requested (per unit) from Present: a solve with the factored Jacobian for a unit change of
// the bus's second equation, scaled to the request. With SkipCheck the unscaled move is
// kept. Otherwise a move whose result misses the request by more than 20 % is taken back
// (every voltage as it was) and false is answered.
bool ShiftGenVoltageForMvar(TPowerSystem& ps, int position, bool skipCheck, float requested, float present);

// The sensitivity of the voltage magnitude of the Observed bus to a unit P (Q) injection
// at the Injection bus (positions), from a sparse solve with the Jacobian: with the
// rectangular form (E dE + F dF) / |V| (twice E dE + F dF when Squared), with the polar
// form dV (2 |V| dV when Squared) and the angle change in Angle. 0 with the DC
// approximation (method 4).
float VoltageSensitivityToP(TPowerSystem& ps, int method, int injection, float& angle, bool squared,
                            int observed);
float VoltageSensitivityToQ(TPowerSystem& ps, int method, int injection, float& angle, bool squared,
                            int observed);

// The angle of the bus (position) for an injection of -1 there, from the factored DC B
// matrix.
float DCAngleSensitivity(TPowerSystem& ps, int position);

// Minus the change of the branch's from-end MW flow for the case's sensitivity vector A
// (real and imaginary voltage changes by bus position); 0 for a branch that is not
// energised.
double BranchFlowSensitivity(TPowerSystem& ps, TTRLine& branch);

// The change of the branch's MW flow at Terminal (its from bus when null) for a vector of
// (angle change in degrees, magnitude change) pairs by bus position. When the branch is the
// outaged branch, or Contained says that the caller's element holds it, the branch's own
// term at Terminal is taken out: mode 0 its angle term, 1 its magnitude term, 2 the
// projection of both on its present MW and Mvar at that end. 0 for a branch that is not
// energised.
double BranchFlowChange(TPowerSystem& ps, TTRLine& branch, const TTRLine* outaged,
                        const std::vector<std::array<double, 2>>& changes, int mode, bool contained,
                        const TBus* terminal);
// The same with the DC flow and a vector of DC angles (radians) by bus position.
double BranchFlowChangeDC(TPowerSystem& ps, TTRLine& branch, const TTRLine* outaged,
                          const std::vector<double>& angles, bool contained, const TBus* terminal);

// Switched shunts outside the inner loop whose regulated value lies outside their band (or
// that are marked for a move) move by their sensitivity, and the voltages follow through
// the factored Jacobian; true when one moved.
bool MoveSwitchedShuntsBySensitivity(TPowerSystem& ps);

// The voltages move so that the angle difference across a closing path (the closing branch,
// or none for a series of branches, from bus From to bus To, with the path's phase shift in
// degrees and its total reactance and resistance) matches what its impedance allows; a path
// of practically zero impedance gives its ends and their zero-impedance neighbours one
// voltage.
void EstimateClosingPathVoltages(TPowerSystem& ps, TTRLine* closing, TBus* from, double phase, double x,
                                 double r, TBus* to);

}  // namespace ky
