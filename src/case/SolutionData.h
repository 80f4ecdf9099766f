// TSolutionData, the per-bus values of the power-flow solution that the case keeps: the
// bus mismatches (which the Newton-Raphson solves take as their right-hand side and turn
// into the step), a second right-hand side of the same form, the largest mismatches, the
// work space of the Jacobian fill, the two complex work vectors of the sensitivity solves
// and the targets collected for case validation. Everything is indexed by bus position
// (the slot in the case's bus table, 1-based; index 0 unused).
#pragma once

#include <array>
#include <complex>
#include <cstdint>
#include <vector>

namespace ky {

class TBus;
class TPowerSystem;

// The buses whose regulation bookkeeping (regulating buses, head, slave mark, shunt
// regulator) was written since the case last cleared it, each with its slot then; every
// other bus of the table holds none. Not Known after a write it missed: the next clearing
// then walks every bus.
struct TRegulatedBusRecord {
  struct TEntry {
    TBus* Bus = nullptr;
    int Slot = 0;
  };
  std::vector<TEntry> Buses;
  bool Known = false;
};
// Tells the case's record of a bus given regulation bookkeeping by code other than the
// regulation set-up (a restored slave mark), so that the next clearing clears it too.
void NoteRegulatedBus(const TPowerSystem& ownerCase, TBus* bus);
// The slots of the buses the case's record holds, in table order without repeats; false
// without a record that still fits the bus table (each entry's bus at its slot).
bool RecordedRegulatedPositions(const TPowerSystem& ps, std::vector<int>& positions);

// A (P, Q) pair in single precision, per unit on the system MVA base; for a voltage-
// controlled bus the second value holds the voltage mismatch.
using TBusPQ = std::array<float, 2>;

struct TSolutionData {
  std::vector<TBusPQ> Mismatches;
  std::vector<TBusPQ> SecondRhs;
  // Filled by the mismatch calculation: the largest absolute P and Q mismatches, their
  // bus positions, the larger of the two, and when they were computed (a date-time).
  double MaxPMismatch = 0;
  int MaxPMismatchBus = 0;
  double MaxQMismatch = 0;
  int MaxQMismatchBus = 0;
  double MaxMismatch = 0;
  // The largest voltage mismatch at the buses whose voltage is held.
  double MaxVMismatch = 0;
  double MismatchTime = 0;
  // The mismatches hold values of a calculation on the present structure.
  bool MismatchesValid = false;
  // The method of the last walk over every bus (CalculateBusMismatches, IncludeAll off) when
  // the solve that just returned reached its solution, ended on that walk and did nothing
  // after it that the walk reads: what is stored above is then what the same walk would give
  // again. -1 otherwise. Only what follows the solve at once may take it (the solution
  // summary, which clears it): writers of the case do not clear it, every walk and the start
  // of every solve do.
  int StandingWalkMethod = -1;
  // The last voltage-control loop: its inner iterations over all its passes and the passes
  // that iterated (a pass re-solves after the controls, reactive limits among them, moved).
  int LoopIterations = 0;
  int LoopPasses = 0;
  // The passes of the last solve over all its loops (its iterations are the solve's answer).
  int SolvePasses = 0;
  // The summary above, kept and put back around a calculation for a single bus.
  struct TMismatchSummary {
    double MaxP, MaxQ, Max, MaxV, Time;
    int MaxPBus, MaxQBus;
    bool Valid;
  };
  TMismatchSummary Summary() const {
    return {MaxPMismatch, MaxQMismatch, MaxMismatch, MaxVMismatch, MismatchTime, MaxPMismatchBus, MaxQMismatchBus,
            MismatchesValid};
  }
  void SetSummary(const TMismatchSummary& s) {
    MaxPMismatch = s.MaxP;
    MaxQMismatch = s.MaxQ;
    MaxMismatch = s.Max;
    MaxVMismatch = s.MaxV;
    MismatchTime = s.Time;
    MaxPMismatchBus = s.MaxPBus;
    MaxQMismatchBus = s.MaxQBus;
    MismatchesValid = s.Valid;
  }
  // The P mismatches of the DC solution.
  std::vector<double> DCMismatches;
  // The right-hand sides of the DC and fast decoupled solutions, which the solves turn into
  // their solutions: the P vector over the buses and then one row per angle-controlled
  // phase shifter (grown to that size on use), the Q vector over the buses.
  std::vector<double> DCPVector;
  std::vector<double> DCQVector;
  // The generator-reactance mode of the last fill of the first solution matrix.
  std::uint8_t BPGeneratorReactanceMode = 0;
  // Four doubles of work space per bus for the Jacobian fill.
  std::vector<std::array<double, 4>> JacobianWork;
  // The two complex work vectors of the sensitivity solves.
  std::vector<std::complex<double>> SensitivityA;
  std::vector<std::complex<double>> SensitivityB;
  // Case validation: per bus the two regulation marks (0 switched shunt, 1 generator) and
  // the voltage target.
  std::vector<std::array<std::uint8_t, 2>> RegulationMarks;
  std::vector<double> RegulationTargets;
  // Kept with the solution values so that a clearing of the regulation between two set-ups
  // of one solution touches only the buses the last set-up wrote (bookkeeping, not a value
  // of the case: written through a const case too).
  mutable TRegulatedBusRecord RegulatedBuses;

  // Every vector sized for BusCount buses (new entries zero). The vectors only some
  // calculations use (the DC and decoupled vectors, the Jacobian fill's work space, the
  // sensitivity vectors and the regulation marks) are made at their first use (InUse) and kept
  // at that size from then on.
  void Resize(int busCount) {
    const auto n = static_cast<std::size_t>(busCount < 0 ? 0 : busCount) + 1;
    Mismatches.resize(n);
    SecondRhs.resize(n);
    KeepSized(DCMismatches, n);
    if (!DCPVector.empty() && DCPVector.size() < n) DCPVector.resize(n);
    KeepSized(DCQVector, n);
    KeepSized(JacobianWork, n);
    KeepSized(SensitivityA, n);
    KeepSized(SensitivityB, n);
    KeepSized(RegulationMarks, n);
    KeepSized(RegulationTargets, n);
  }
  // One of the vectors made at their first use, at least at the buses' size (new entries
  // zero): what every reader and writer of it takes.
  template <class T>
  std::vector<T>& InUse(std::vector<T>& v) {
    if (v.size() < Mismatches.size()) v.resize(Mismatches.size());
    return v;
  }
  void Free() { *this = TSolutionData{}; }

 private:
  template <class T>
  static void KeepSized(std::vector<T>& v, std::size_t n) {
    if (!v.empty()) v.resize(n);
  }
};

}  // namespace ky
