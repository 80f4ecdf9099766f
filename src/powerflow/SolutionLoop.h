// The solution loop of every AC power flow and the DC power flow.
//
// RunVoltageControlLoop iterates one method (rectangular or polar Newton-Raphson, Gauss-
// Seidel, fast decoupled) until the mismatches are within the tolerance; between two inner
// loops (the outer, voltage-control loop) the discrete controls act: generator reactive
// limits, switched shunts, transformer taps and phase shifters, DC line modes. It leaves its
// outcome in the case's solution status (TSolutionData::Status). SolveDCPowerFlow is the
// linear DC solution with its phase-shifter passes.
//
// Log texts are looked up under the caption section "SolvePwr"; the status texts are
// literal.
#pragma once

#include <string>

namespace ky {

class TPowerSystem;
struct TSolutionData;

// Solution status codes (the case's TSolutionData::Status).
inline constexpr int KySolutionSolved = 0;
inline constexpr int KySolutionNegativeVoltage = 1;
inline constexpr int KySolutionIterationLimit = 3;
inline constexpr int KySolutionNoProgress = 4;
inline constexpr int KySolutionSingleIteration = 5;
inline constexpr int KySolutionOuterLimit = 6;
inline constexpr int KySolutionDiverged = 7;
inline constexpr int KySolutionInterrupted = 10;
inline constexpr int KySolutionNoSlackGen = 20;
inline constexpr int KySolutionDCPhaseShifters = 101;
inline constexpr int KySolutionDCAngles = 102;

// Method codes.
inline constexpr int KyMethodGaussSeidel = 2;
inline constexpr int KyMethodFastDecoupled = 3;
inline constexpr int KyMethodDC = 4;

// Caller kinds of the solve driver.
inline constexpr int KyCallerGeneral = 1;
inline constexpr int KyCallerOPF = 2;
inline constexpr int KyCallerContingency = 4;
inline constexpr int KyCallerPV = 5;
inline constexpr int KyCallerQV = 6;
inline constexpr int KyCallerTransfer = 7;
inline constexpr int KyCallerForwarded = 26;

// Solves with the method; the outcome is the case's status. FullStepIterations is -1
// (optimal multiplier from the first iteration) or the number of first iterations that take
// full Newton steps. Changed is set when any iteration ran.
void RunVoltageControlLoop(int method, TPowerSystem& ps, bool& changed, int fullStepIterations, bool singleStep,
                           int callerKind);

// 0, 101 (phase shifters still moving after ten passes) or 102 (an energised branch with an
// angle difference above 2 pi).
int SolveDCPowerFlow(TPowerSystem& ps, bool flatVoltages);

// The largest mismatch at most Tolerance and, before any iteration (Iterations 0), the
// largest voltage mismatch at voltage-controlled buses at most 0.0005.
bool IsSolutionConverged(const TSolutionData& summary, int iterations, double tolerance);

// The status after an iteration (the status unchanged when it is already non-zero); logs
// the status text (with a beep) when it is not 0.
int DetermineSolutionStatus(int busCount, int status, int iterations, int outerCount, TPowerSystem& ps,
                            long double stepMultiplier, int method, bool singleStep);

// Every DC line and multi-terminal DC record adjusts its controls (Initialise: the records
// only prepare); true when all are settled. Logs one line when one is not.
bool CheckDCLineFlows(TPowerSystem& ps, bool initialise);

// The literal text of codes 1, 3, 4, 5, 6, 10 and 20; empty otherwise. The texts of a failed
// loop name the method that ran it (Newton's "NR PowerFlow", Gauss-Seidel, fast decoupled).
std::string GetSolutionStatusText(int code, int method = 0);
// The method of the last solution loop that ended with a non-zero status on this thread.
int LastSolutionMethod();

// The optimal multiplier of a rectangular Newton-Raphson step from the mismatches saved
// before the step (TSolutionData::SecondRhs) and the correction (TSolutionData::Mismatches).
long double CalculateOptimalMultiplier(TPowerSystem& ps);

// The step multiplier below which a rectangular Newton-Raphson iteration makes no progress.
inline constexpr long double KyNoProgressMultiplier = 1e-6L;

}  // namespace ky
