// The services the power flow gives the case and the analyses beside the solution itself.
//
// InstallPowerFlowServices plugs the power flow into a case (the case never depends on
// this library): the mismatch calculation that elements read, such as a branch asking
// whether its terminal buses are converged.
//
// The installation also gives the case the DC B matrix fill, the voltage sensitivity that
// buses read (the sensitivity of a bus's voltage magnitude to a reactive injection, from the
// present Jacobian) and the tap sensitivity of transformers.
//
// PrepareSensitivityMatrix readies a factored matrix for the sensitivity solves of PTDF,
// LODF, TLR, contingency screening and the OPF:
// - DC: the solution matrices (built when missing or when their size no longer fits the
//   case), the DC B matrix's values (through the builder the DC solution installs), its
//   ordering and its factorisation, each only when missing;
// - AC: the Jacobian structure when missing; with Rebuild (or when the values are not for
//   the present voltages) its rectangular values, then its factorisation and the
//   transposition of the factors for the transposed solves, each only when missing.
#pragma once

#include <cstdint>

namespace ky {

class TPowerSystem;
struct TBlockWorkspace;

void InstallPowerFlowServices(TPowerSystem& ps);

// Fills the values of the case's first solution matrix for the DC solution.
using TDCMatrixBuilder = void (*)(TPowerSystem& ps);
// Installs the builder (null removes it); answers the one installed before.
TDCMatrixBuilder SetDCMatrixBuilder(TDCMatrixBuilder builder);

// False when the matrix could not be made ready (no buses; DC without a builder). AcReady
// is set in the AC case.
bool PrepareSensitivityMatrix(TPowerSystem& ps, bool dc, bool& acReady, bool rebuild,
                              TBlockWorkspace& work);

// The host's message pump: the controls of long solutions let pending window messages run
// through it (the application installs it; core code never calls a window itself). Null
// removes it; answers the one installed before.
using TMessagePump = void (*)();
TMessagePump SetPowerFlowMessagePump(TMessagePump pump);
// Runs the installed pump (nothing without one).
void RunPowerFlowMessagePump();
// True on the thread that installed the pump (the host's message loop): only there may a
// solution let window messages run or ask the host whether the user aborts.
bool OnPowerFlowHostThread();

// Aborting a solution: any thread may ask; the solution in progress (or the next one) ends
// with status 10 and clears the request. The host's abort check (the main window looks
// whether the Abort button is pressed) is asked through the main-window message
// KyMsgPowerFlowAbortPoll, only on the host thread; a worker never waits for the host.
inline constexpr std::uint32_t KyMsgPowerFlowAbortPoll = 1024 + 107;
void RequestPowerFlowAbort();
bool PowerFlowAbortRequested();
// Answers the request and clears it.
bool TakePowerFlowAbort();
// On the host thread: sends KyMsgPowerFlowAbortPoll to the main window.
void PollPowerFlowAbort();
// Marks the calling thread as the one whose main window answers the abort poll (also without
// a message pump); false removes the mark.
void SetPowerFlowAbortPollThread(bool thisThread);

// The solution's log level: status lines at 0 and above, control messages above 0,
// per-iteration lines above 1. 1 at start-up.
int GetSolutionLogLevel();
void SetSolutionLogLevel(int level);

}  // namespace ky
