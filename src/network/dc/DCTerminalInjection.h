// What the DC elements at an AC bus take from it: the terminals of two-terminal DC lines
// (connection kind 1) and the multi-terminal DC converters (kind 5). The power flow adds
// these injections to a bus's mismatch and their derivatives to the bus's own diagonal
// Jacobian entries; the bus's required injection, its throughput and its branch-flow sum
// read the flows. Powers are per unit of the system MVA base, as taken from the bus (load
// convention: positive into the DC element).
#pragma once

#include <vector>

namespace ky {

class TBus;
class TPSElement;

// One DC element's power at the bus.
struct TDCTerminalFlow {
  TPSElement* Element = nullptr;
  double P = 0;
  double Q = 0;
};

// The present power of the DC elements at the bus with its derivatives against the bus's
// voltage magnitude (per unit of power per per-unit voltage).
struct TDCTerminalInjection {
  double P = 0;
  double Q = 0;
  double dPdV = 0;
  double dQdV = 0;
};

// The flow of every DC line terminal and converter at the bus for the value kind (0
// present, computed first; 1 base case; 2 present minus base case) and the DC flag.
std::vector<TDCTerminalFlow> GetDCTerminalFlows(const TBus& bus, int kind, bool dc);

// The sums of the present flows at the bus, computed at the bus's present voltage, and
// (without DCApprox) their derivatives against its voltage magnitude.
TDCTerminalInjection GetDCTerminalInjection(const TBus& bus, bool dcApprox);

}  // namespace ky
