// Power transfer distribution factors of one transfer direction on the DC power-flow matrix.
//
// The seller and buyer are those of a TTransactionDistributionFactor: an area, a zone, a
// super area, an injection group, a bus or the slack (none). The result is written on the
// elements: each closed branch's from-end and to-end PTDF (the to end the negative of the
// from end), each phase shifter's angle change per unit of transfer, each generator's share
// of the transfer (seller positive, buyer negative, the slack unit the net change at its
// bus).
//
// Linear methods: 0 linearized AC (the polar Jacobian at the present state; when neither
// side holds the island's slack bus the buyer absorbs the transfer's losses), 1 lossless DC,
// 2 lossless DC where the phase shifters under automatic control hold their flows (through
// their angle rows).
#pragma once

#include <string>
#include <vector>

namespace ky {

class TPowerSystem;
class TBusHub;
class TTransactionDistributionFactor;
class TBus;

inline constexpr int KyPTDFComputed = 0;
inline constexpr int KyPTDFNoParticipation = 1;
inline constexpr int KyPTDFNotSameIsland = 2;
inline constexpr int KyPTDFSameObject = 3;

inline constexpr int KyLinearMethodAC = 0;
inline constexpr int KyLinearMethodDC = 1;
inline constexpr int KyLinearMethodDCPhaseShifters = 2;

struct TPTDFOutcome {
  int Status = KyPTDFComputed;
  std::string ErrorText;
  // The share of the transfer that becomes losses (0 for the lossless methods).
  double TransferLossFraction = 0;
  // The change of the slack unit's output per unit of transfer.
  double SlackChange = 0;
  // The from-end factors in double precision, in branch order (the branches keep them in
  // single precision).
  std::vector<double> FromEnd;
};

// The linear method of the ATC options (ATC_LinCalcMethod).
int PTDFLinearMethod();

// Computes the factors of the direction with the method. A refusal (statuses 1 to 3) sets
// the text, logs it and changes no element value. With InterfaceParts each interface with
// contingent elements gets the factor of those elements (from the branches' factors and
// the outage factors of its switched branches); every other interface 0.
TPTDFOutcome CalculatePTDFForDirection(TPowerSystem& ps, const TTransactionDistributionFactor& direction,
                                       int method, bool interfaceParts = true);
// The same with the method of the options; answers the status.
int CalculatePTDF(TPowerSystem& ps, const TTransactionDistributionFactor& direction);

// The factors of a transfer from the Source hub to the Sink hub with the method of the
// options, left on the branches (the case's hub-to-hub transfer calculation, which the
// transmission corridors trace). 0 when computed, else the refusal's status with its text.
int CalculateHubTransferPTDFs(TPowerSystem& ps, const TBusHub& source, const TBusHub& sink, std::string& errorText);

// Runs the calculation for every included direction of the case, marks the computed ones
// processed and keeps each interface's PTDF per direction; answers the number of directions whose calculation was
// refused (their texts are collected in Errors).
int CalculatePTDFForDirections(TPowerSystem& ps, int method, std::string& errors);

}  // namespace ky
