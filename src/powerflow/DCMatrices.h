// The values of the two real solution matrices of the case and their right-hand sides: the
// DC power flow and the fast decoupled power flow solve with them, and the linear
// sensitivities and the OPF reuse them.
//
// The first matrix (TPowerSystem::GetBPMatrix) is the B matrix of the DC solution and the
// B' matrix of the decoupled one, with one more row per angle-controlled phase shifter when
// the case asks for those rows; the second (GetBPPMatrix) is B''. Their structure comes
// from the case's solution set-up (BuildSolutionMatrices); the fills here walk the Y-bus
// rows and the branch list once and write through the element links.
//
// Sign convention: the matrices hold negated susceptances (-sum b on the diagonal, +b off
// it, 1.0 on a fixed row), and the right-hand side r is built so that M theta = -r for the
// bus angles theta in radians (a slack row holds -theta). A DC solve negates r before the
// substitutions and gets the angles; phase-shifter rows give the angle changes of the
// controlling phase shifters.
//
// Right-hand sides live in the case's solution values: DCPVector (buses, then the phase-
// shifter rows) and DCQVector (buses).
#pragma once

namespace ky {

class TPowerSystem;

// Forms of BuildDCInjectionVector.
inline constexpr int KyDCMismatchForm = 0;
inline constexpr int KyDCSolveForm = 1;

// Fills the first solution matrix (made by the set-up first when missing or no longer
// fitting the case). Mode is handed to the branch susceptance (1: 1 / DC reactance);
// Control to the transformers' automatic-control check; GeneratorReactances (0 except for
// one sensitivity tool) adds every online generator's source and step-up reactance to its
// bus's diagonal instead of fixing the slack rows.
void BuildDCBMatrix(TPowerSystem& ps, int mode, bool control, int generatorReactances);
// The fill the DC solution installs into the case (mode 1, control on, no reactances).
void FillDCBMatrix(TPowerSystem& ps);

// DCPVector zero over the buses and the phase-shifter rows.
void ClearDCInjectionVector(TPowerSystem& ps);
// The P right-hand side of bus positions First..Last (and the phase-shifter rows): the
// solve form for the DC solution, the mismatch form for the DC mismatches.
void BuildDCInjectionVector(int first, int last, TPowerSystem& ps, int form);
// The DC mismatches of First..Last (injection less the DC flows out of the bus) into
// DCPVector and the case's DC mismatch values, with the largest and its bus.
void CalculateDCPMismatches(int first, int last, TPowerSystem& ps);
// The decoupled mismatches -dP/|V| into DCPVector and -dQ/|V| (or the voltage error of a
// voltage-controlled bus) into DCQVector, with the largest of each and its bus. The Q
// calculation first carries out the switched-shunt moves asked for.
void CalculateFDPFPMismatches(int first, int last, TPowerSystem& ps);
void CalculateFDPFQMismatches(int first, int last, TPowerSystem& ps);

// Fills the second solution matrix (B''); callers pass mode 0.
void BuildBPPMatrix(TPowerSystem& ps, int mode);

// After a decoupled solve of the phase-shifter rows: moves every controlling phase shifter
// by its solved angle change, onto its limits at most, and backs a phase shifter held at a
// limit off to the middle of its range when its flow lies on the wrong side of its target.
// With Log the moves onto and off limits are logged. True when none was moved to or held at
// a limit.
bool BackOffPhaseShiftersFDPF(TPowerSystem& ps, bool log);

// Moves the voltage magnitudes by a B'' estimate: by Amount (per unit Q over V) of a
// reactive injection at bus position I, or, in neighbour mode (Flag xor the matrix already
// filled), by the change that brings bus I Amount closer while its neighbours follow.
void EstimateVoltageChangeFromBPP(TPowerSystem& ps, int i, bool flag, double amount);

}  // namespace ky
