// Bus mismatches and the Newton-Raphson Jacobians of the case, from its Y-bus and the
// present bus voltages.
//
// The mismatch of a bus is generation minus load minus the power the network takes at the
// bus (per unit on the system MVA base); a bus whose generators (or regulating switched
// shunt) hold a voltage has a voltage mismatch in its Q place instead. Mismatches go to
// the case's mismatch vector (TSolutionData::Mismatches) in single precision; every sum is
// taken in extended precision.
//
// The Jacobian fills write every block of the built structure (TBusJacobianMatrix),
// reaching the blocks through the Y-bus entries' links, without searching:
// - rectangular: the derivatives of the mismatches by the real and imaginary voltage
//   parts (the form the Newton-Raphson loop solves with);
// - polar: the derivatives of calculated power plus voltage-dependent load by angle and
//   magnitude;
// - a lossless decoupled polar form for the Jacobian export.
// Each leaves the Jacobian unfactored and marked changed.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

namespace ky {

class TPowerSystem;

// Solution method codes that choose the voltage mismatch: 0 (rectangular Newton-Raphson)
// the squared form setpoint^2 - |V|^2, any other the difference setpoint - |V|.
// The size of a mismatch for the largest-mismatch searches: a mismatch that is no finite
// number (a value no field should hold reached the solve) counts as infinite, so that the
// solution reads as diverged rather than as converged.
inline double MismatchMagnitude(double x) { return std::isfinite(x) ? std::fabs(x) : HUGE_VAL; }

inline constexpr int KyMethodRectangularNR = 0;
inline constexpr int KyMethodPolarNR = 1;

// The mismatches of bus positions First..Last; answers the square root of the sum of
// their squares. IncludeAll treats every bus, slack buses included, as a generator bus
// with its Q mismatch in Mvar. 0 (the range zeroed) without a Y-bus.
double CalculateBusMismatches(int method, int first, int last, bool includeAll, TPowerSystem& ps);
// Whether that walk computes anything: the case has a Y-bus of its size.
bool MismatchWalkComputes(const TPowerSystem& ps);
// Whether that walk keeps the buses of a superbus apart and adds the flows of the branches
// inside it to their mismatches (as TBus::UsesConsolidationTerms, for every bus of the case).
bool MismatchWalkAddsConsolidationTerms(const TPowerSystem& ps);

// Inside a solution loop: whether the case's mismatches as they stand are those a walk of the
// method over every bus would give now, when the loop has done nothing to the case since the
// last such walk (no step, generation update, control check or message pump): they are when no
// bus states were gathered since and the walk met no bus whose answer reads what the walk
// changes after it (line-drop units, a remote-regulation slave, a regulating continuous shunt).
bool MismatchesStandAsWalked(const TPowerSystem& ps, int method);
// Where the case's mismatches stand as a walk of the difference form walked them (as
// MismatchesStandAsWalked), without consolidation terms: stores what a walk of the squared
// form (KyMethodRectangularNR) over every bus would store now, to the bit, its largest
// mismatches and their buses included, and answers true; it then stands as that walk.
// Answers false, with nothing changed, elsewhere.
bool RestateWalkInRectangularForm(TPowerSystem& ps);

// Makes the bus mismatches vanish by changing the buses' fixed shunts (nothing under the DC
// approximation): at every energised bus with a voltage, a P mismatch above the convergence
// tolerance goes into the shunt conductance (G + P / |V|^2) and, at load buses (whose
// second mismatch is a Q mismatch, not a voltage one), a Q mismatch above it into the
// shunt susceptance (B - Q / |V|^2); slack buses are left as they are. The mismatches are
// computed before and after.
void ZeroOutMismatches(TPowerSystem& ps);

// Rectangular form. AfterMismatches: the solution loop calls it right after a mismatch walk
// over every bus, with nothing done to the case in between (no step, no generation update,
// no control check, no message pump); the fill then reads the bus voltages, types and the
// equation types the walk found instead of gathering and asking them again (where the walk
// was another, or the states were gathered again since, it gathers and asks as without).
void BuildJacobian(TPowerSystem& ps, bool afterMismatches = false);
// The equation types (TPowerFlowEquationType) that the last rectangular fill of the case on
// this thread gave the buses, by position (KyEquationTypeOutside for a bus that was not
// energised or was a slack, KyEquationTypeNotFilled where it passed another bus over),
// handed out once after each fill so that the step that follows it (the optimal
// multiplier) reads them without asking every bus again; null when taken already, or when
// the last fill was for another case. With Controlled it also hands out, by position, the
// position of the bus whose voltage each bus with a voltage equation holds (what
// TBus::GetControlledBus answers, the bus itself where that is none).
inline constexpr std::uint8_t KyEquationTypeNotFilled = 0xFF;
inline constexpr std::uint8_t KyEquationTypeOutside = 0xFE;
const std::vector<std::uint8_t>* TakeJacobianEquationTypes(const TPowerSystem& ps,
                                                           const std::vector<std::int32_t>** controlled = nullptr);
// Polar form, the terms G cos + B sin and -G sin + B cos of each off-diagonal value (single
// precision) taken at the present angles in the same pass over its row; with AllAsLoadBuses
// every bus has the rows of a load bus. AfterMismatches as for the rectangular form: the fill
// then takes the equation types the walk found instead of asking them again.
void BuildPolarJacobian(TPowerSystem& ps, bool allAsLoadBuses, bool afterMismatches = false);
// The lossless decoupled polar form of the Jacobian export over buses 1..N.
void BuildDecoupledExportJacobian(int n, TPowerSystem& ps);

}  // namespace ky
