// What the case knows of its fault (short-circuit) solver. The solver itself is built by
// analysis/fault above the case; the case owns the one solver it has (made on first use,
// freed with the case) through this interface, so that elements can ask it for their fault
// results and tell it when they go.
//
// Results are complex per-unit values on the system MVA base; an element without a result
// answers false.
#pragma once

#include <complex>
#include <vector>

namespace ky {

class TBus;
class TBusLoad;
class TGen;
class TKyObject;
class TSwitchedSHunt;
class TTRLine;
class TYBus;

class IKyFaultSolver {
 public:
  virtual ~IKyFaultSolver() = default;

  // A fault was solved and its results are still there.
  virtual bool FaultResultsValid() const = 0;
  // Fault currents are shown in amps rather than per unit.
  virtual bool FaultCurrentsInAmps() const = 0;

  // Phase (A, B, C: 1-3) or sequence (positive, negative, zero: 1-3) voltage of a bus.
  virtual bool BusFaultVoltage(const TBus& bus, bool phase, int index, std::complex<double>& v) const = 0;
  // Phase or sequence current of a generator, out of the machine into its bus.
  virtual bool GenFaultCurrent(const TGen& gen, bool phase, int index, std::complex<double>& i) const = 0;
  // Phase or sequence current of a branch into it: 1-3 at the from end, 4-6 at the to end.
  virtual bool BranchFaultCurrent(const TTRLine& branch, bool phase, int index,
                                  std::complex<double>& i) const = 0;
  // Phase current (1-3) into the loads or switched shunts of a bus, or into one of them.
  virtual bool LoadFaultCurrent(const TBus& bus, const TBusLoad* load, int phase, std::complex<double>& i) const = 0;
  virtual bool ShuntFaultCurrent(const TBus& bus, const TSwitchedSHunt* shunt, int phase,
                                 std::complex<double>& i) const = 0;
  // The positive (0), negative (1) or zero (2) sequence admittance matrix of the last
  // calculation; null when there is none.
  virtual const TYBus* SequenceMatrixOf(int sequence) const = 0;
  // The fault current of the last fault (per unit) and the faulted bus (null when none).
  virtual std::complex<double> TotalFaultCurrent() const = 0;
  virtual const TBus* FaultedBusOfResults() const = 0;
  // The number of the temporary bus a fault along a line is solved at (0: none).
  virtual int FaultPointBusNumber() const { return 0; }

  // Takes the results of the last fault away, with a temporary fault bus (before a save, so
  // that no file keeps the temporary bus).
  virtual void ClearFaultResults() = 0;
  // The branch is about to be freed (the case then deletes the couplings that name it).
  virtual void BranchDeleted(const TTRLine& branch) = 0;
  // A bus or generator is about to be freed: its sequence data and results go with it.
  virtual void ElementDeleted(const TKyObject& /*element*/) {}
  // Appends every case object the solver's records name (for the invariant checks).
  virtual void AddReferencedObjects(std::vector<const TKyObject*>& /*objects*/) const {}
  // The system MVA base changes from Old to New (values per unit of the base follow).
  virtual void ChangeSystemBase(double newBase, double oldBase) = 0;
};

// The fault settings the case keeps for its solver (stored with the native case file).
struct TFaultCaseSettings {
  int FaultType = 0;       // 0 single line-to-ground, 1 line-to-line, 2 three-phase, 3 double line-to-ground
  int PreFaultProfile = 0;
  float FaultR = 0;
  float FaultX = 0;
  float IECVoltage = 1.0F;
  float IECPowerFactorAngle = 0;  // radians
  // The way onelines show fault results: 0 normal, 1 all phases, 2-4 phase A, B, C.
  int DisplayMode = 0;
};

}  // namespace ky
