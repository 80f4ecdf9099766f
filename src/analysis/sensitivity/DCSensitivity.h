// The DC sensitivity solves shared by the transfer and outage distribution factors.
//
// The case's first solution matrix is filled with the DC susceptances (with one angle row per
// phase-shifting transformer when asked, and with the generator reactances in place of the
// slack rows when the generators are frozen) and factored. A solve takes a vector of bus
// injection changes in per unit (index = bus table slot, 1..n) and answers the bus angle
// changes in radians followed by the angle changes of the phase shifters' rows.
//
// The values are refilled and refactored on every preparation: the fill is linear in the
// branches and the factorisation of a 2000-bus case takes well under a millisecond, so no
// signature of the phase shifters' control states is trusted to tell that an old
// factorisation still fits.
#pragma once

#include <cstddef>
#include <vector>

namespace ky {

class TPowerSystem;
class TTRLine;
class TBus;
class TSparMat;

// Finds the islands and their slack buses when an energised bus has no island yet (the
// power flow determines them on every solution; a case read and never solved has none).
void EnsureIslands(TPowerSystem& ps);

class TDCSensitivitySolver {
 public:
  // PhaseShifters: one angle row per controlling phase shifter (their automatic control as
  // the solution options allow it). GeneratorFreeze: the online generators hold the angles
  // instead of the slack buses. False (and nothing to solve with) without buses.
  bool Prepare(TPowerSystem& ps, bool phaseShifters, bool generatorFreeze);

  // Solves M x = -injection (injection: per unit into each bus, index = table slot). The
  // result holds the angle changes (index = matrix row).
  void SolveInjection(const std::vector<double>& injection, std::vector<double>& angles);
  // The angles of a unit injection at Inject and withdrawal at Withdraw (either may be
  // null).
  void SolvePair(const TBus* inject, const TBus* withdraw, std::vector<double>& angles);

  // Solves M^T y = V in place (V by matrix row, index 0 unused). With V the negative
  // gradient of a quantity by the angles, Y is the quantity's sensitivity to the injection
  // at each bus.
  void SolveTransposed(std::vector<double>& v);

  // The from-end MW change (per unit) of the branch for the angle changes, with the change
  // of its phase-shifter row when it has one in this matrix (to end: the negative).
  double FlowChange(const TTRLine& branch, const std::vector<double>& angles) const;
  // The same whatever the branch's status (the flow an open branch would carry).
  double FlowChangeAnyStatus(const TTRLine& branch, const std::vector<double>& angles) const;
  // What FlowChangeAnyStatus reads of a branch, taken once for a run that asks for the same
  // branches after every solve (valid while this matrix and the branches stay as they are):
  // the angle positions of its ends and of its phase-shifter row, and its DC susceptance.
  struct TFlowTerm {
    std::size_t From = 0;
    std::size_t To = 0;
    std::size_t Phase = kNoPhaseRow;
    double Susceptance = 0;
    bool Active = false;
  };
  static constexpr std::size_t kNoPhaseRow = static_cast<std::size_t>(-1);
  TFlowTerm FlowTermOf(const TTRLine& branch) const;
  // FlowChangeAnyStatus of the term's branch.
  static double FlowChangeAnyStatus(const TFlowTerm& term, const std::vector<double>& angles) {
    if (!term.Active) return 0;
    const std::size_t n = angles.size();
    const double phase = term.Phase < n ? angles[term.Phase] : 0.0;
    const double from = term.From < n ? angles[term.From] : 0.0;
    const double to = term.To < n ? angles[term.To] : 0.0;
    return (from - to - phase) * term.Susceptance;
  }
  // The change of the power leaving the bus through its closed AC branches.
  double LeavingChange(const TBus& bus, const std::vector<double>& angles) const;
  // The angle-row change of a phase shifter (0 without a row in this matrix).
  double PhaseChange(const TTRLine& branch, const std::vector<double>& angles) const;

  int Dim() const { return dim_; }
  bool PhaseShifterRows() const { return phaseShifters_; }

 private:
  TPowerSystem* ps_ = nullptr;
  TSparMat* m_ = nullptr;
  int dim_ = 0;
  bool phaseShifters_ = false;
  bool generatorFreeze_ = false;
};

}  // namespace ky
