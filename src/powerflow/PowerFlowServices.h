// The services the power flow gives the case and the analyses beside the solution itself.
//
// InstallPowerFlowServices plugs the power flow into a case (the case never depends on
// this library): the mismatch calculation that elements read, such as a branch asking
// whether its terminal buses are converged.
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

}  // namespace ky
