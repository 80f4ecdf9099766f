// Whether an engine's models start in equilibrium: after their initialisation from the power
// flow, with the network held at the power flow's voltages (the point they start from), each
// model that noted why it cannot start so (a limit its initial state lies outside, a parameter
// that makes the start impossible), and each model one of whose states its own equations
// move at the start: a derivative above the tolerance (in the state's unit per second), or an
// algebraic state that its first evaluation changes by more than it. A state held at a limit
// that its derivative pushes against stays.
#pragma once

#include <string>
#include <vector>

namespace ky {

class TTxDynamicModelObject;
class TTxSolutionObject;

class TTxGenObject;

struct TTxStartFault {
  // The model, or for a unit whose machine record the engine does not simulate, the unit.
  const TTxDynamicModelObject* Model = nullptr;
  const TTxGenObject* Unit = nullptr;
  // The reason, naming the model and the value: "TGOV1 cannot start in equilibrium: ..." (for a
  // unit, what follows its machine record's type: "cannot start: ...").
  std::string Text;
};

inline constexpr double TxStartDerivativeTolerance = 1e-8;

// The faults of an engine whose models are initialised and that has not stepped, one per
// model, in the order of the models; the engine's states are left as the evaluation leaves
// them (an engine checked so is for checking, not for a run).
std::vector<TTxStartFault> TxStartFaults(TTxSolutionObject& engine, double tolerance = TxStartDerivativeTolerance);

}  // namespace ky
