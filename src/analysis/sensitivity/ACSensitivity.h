// The AC sensitivity solves on the polar Newton Jacobian of the case at its present state.
//
// The polar Jacobian holds the derivatives of the power the network takes at each bus (plus
// the voltage-dependent load) by the bus angles and magnitudes, with a unit row for each
// slack bus and a voltage row for each voltage-controlled bus. A forward solve turns bus
// injection changes (P, Q in per unit) into angle and magnitude changes; a solve with the
// factors of the transpose turns the gradient of a quantity by the angles and magnitudes into
// the quantity's sensitivity to the injections at every bus (P part) and to the reactive
// injection or the voltage set point (Q part), the slack taking up the balance.
#pragma once

#include <array>
#include <vector>

#include "case/SolutionData.h"
#include "powerflow/BlockFactor.h"

namespace ky {

class TPowerSystem;
class TTRLine;
class TBus;

// Angle and magnitude changes by bus table slot (slot 0 unused).
using TPolarChanges = std::vector<std::array<double, 2>>;

class TACSensitivitySolver {
 public:
  TACSensitivitySolver() = default;
  TACSensitivitySolver(const TACSensitivitySolver&) = delete;
  TACSensitivitySolver& operator=(const TACSensitivitySolver&) = delete;
  // The case's Jacobian is left marked unfactored: its factors here are the polar (and
  // perhaps transposed) ones, which the voltage controls and the OPF must not take for
  // theirs.
  ~TACSensitivitySolver();

  // Builds the polar Jacobian at the present voltages and factors it; with Transposed the
  // factors become those of the transpose. False without buses or a Jacobian structure.
  bool Prepare(TPowerSystem& ps, bool transposed);
  bool Transposed() const { return transposed_; }

  // The right-hand side by bus table slot (P, Q), cleared to zero.
  std::vector<TBusPQ>& Clear();
  std::vector<TBusPQ>& Rhs() { return pairs_; }
  // Solves in place; the pairs then hold the solution.
  void Solve();
  // The solution as angle and magnitude changes in double precision.
  TPolarChanges Changes() const;

 private:
  TPowerSystem* ps_ = nullptr;
  bool transposed_ = false;
  std::vector<TBusPQ> pairs_;
};

// True when the bus's second equation is its reactive balance (a load bus, or a generator
// bus whose units do not hold its voltage now); else its voltage is held.
bool HasQRow(const TBus* bus);

// The derivative of the branch's flow measured at At (kind 0 MW, 1 Mvar, 2 MVA) by the angle
// or the magnitude of the terminal Var (0 while the branch is not closed).
double BranchFlowDerivative(TTRLine& branch, const TBus* at, int kind, const TBus* var, bool magnitude);

// Adds Scale times the derivatives of the branch's flow measured at At (kind 0 MW, 1 Mvar,
// 2 MVA) to the right-hand side of a transposed solve: at each terminal but a slack bus the
// angle derivative into the P part and the magnitude derivative into the Q part (for a
// voltage-controlled terminal the solution's Q part is then the sensitivity to its set point,
// the flow's own dependence on the terminal's voltage included).
void AddBranchFlowGradient(TTRLine& branch, const TBus* at, int kind, double scale,
                           std::vector<TBusPQ>& rhs);

// The change of the branch's MW and Mvar flow at At for the polar changes (0 while the
// branch is not closed).
void BranchFlowChange(TTRLine& branch, const TBus* at, const TPolarChanges& dx, double& dp, double& dq);

// The change of the MW (Real) or Mvar leaving the bus into its closed AC branches.
double LeavingChangeAC(TPowerSystem& ps, const TBus& bus, const TPolarChanges& dx, bool real);

}  // namespace ky
