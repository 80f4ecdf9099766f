// The engine's network: its loads, AC lines, DC lines and multi-terminal DC lines, the
// admittance matrix they build with the buses, and the solution of the bus voltages at every
// stage, directly (Y V = I with the complex sparse LU) or by Newton's method on current
// mismatches in rectangular coordinates (the 2 x 2 block Jacobian), with the rules that
// decide when the Jacobian is filled and factorised again.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/Complex.h"
#include "stability/engine/Branches.h"
#include "stability/engine/LoadModels.h"
#include "stability/engine/NetworkMatrix.h"

namespace ky {

class TTxPowerSystem;
class TTxBusObject;
class TTxGenObject;
class TTxGENSALMachineModel;
class TKyStream;

class TTxNetwork {
 public:
  explicit TTxNetwork(TTxPowerSystem& powerSystem) : ps_(powerSystem) {}

  void Clear();
  // Reads the records of a load, AC line, DC line or MTDC section. Records whose buses are
  // not found are refused and counted in one log line per section.
  bool ReadSection(std::uint16_t code, std::int32_t count, TTxReader& reader, int version);
  // After the buses took their power-flow voltages: attaches the loads, fits their models,
  // solves the DC lines and lays out the matrices.
  void CompleteSetUp(bool factorizeNow);
  // Where the network logs (its own Messages until the power system names another).
  void SetLog(TTxMessages* log) { log_ = log != nullptr ? log : &Messages; }
  TTxMessages Messages;
  bool InitializeLoads(TTxIntegrationObject& integrator, TTxMessages& messages);
  bool InitializeDCModels(TTxIntegrationObject& integrator, TTxMessages& messages);

  // 0 solved, 1 excessive voltage, 2 not converged.
  int Solve(const TTxTime& time, bool final);
  // The admittance values: for the direct method the loads at their equivalent admittance
  // and every DC line as a fixed admittance, for Newton only the constant parts.
  void RefreshValues(bool direct);
  // Solves Y V = I once and gives the buses their voltages; false when a pivot was floored.
  bool DirectSolve();
  // The current mismatch of every bus (injection - Y V) at the present voltages; returns its
  // largest real or imaginary component.
  double ComputeMismatch(std::vector<TComplex>& mismatch);
  // Every bus at its power-flow voltage and every device's current and terminal conditions
  // taken there, without a solution: the point the models were initialised at.
  void HoldStartVoltages();

  // ---- look-ups ----
  TTxLoadObject* FindLoad(std::int32_t bus, const std::string& id) const;
  TTxACLineObject* FindLine(std::int32_t from, std::int32_t to, const std::string& circuit) const;
  TTxDCLineObject* FindDCLine(std::int32_t rectifier, std::int32_t inverter, std::uint8_t id) const;

  std::vector<std::unique_ptr<TTxLoadObject>> Loads;
  std::vector<std::unique_ptr<TTxACLineObject>> Lines;
  std::vector<std::unique_ptr<TTxDCLineObject>> DCLines;
  std::vector<std::unique_ptr<TTxMTDCLineObject>> MTDCLines;

  // Counts of the work done, for the tests and the benchmark.
  std::int32_t MatrixBuilds = 0;
  std::int32_t MatrixRefreshes = 0;
  std::int32_t MatrixFactorizations = 0;
  std::int32_t DirectSolves = 0;
  std::int32_t JacobianBuilds = 0;
  std::int32_t FailedLoadFits = 0;
  // How many times the machines' table was gathered from the units.
  std::int32_t MachineTableBuilds = 0;
  // The buses whose pivots the last factorisation of the admittance matrix floored.
  std::vector<std::int32_t> FlooredBuses;
  const TTxComplexLU& AdmittanceFactors() const { return y_; }
  const TTxBlockLU& JacobianFactors() const { return jac_; }

  // Builds the pattern and the orderings; the network's elements are final then.
  void BuildMatrix();
  void FillJacobian();
  // The admittance matrix: int32 dimension, a flags byte (bit 1 built, bit 2 factorised),
  // then per row its entries (int32 column from 1, real and imaginary double) and an int32 0.
  void WriteMatrix(TKyStream& stream) const;
  // Factorises the admittance values in place; false (and logged) when a pivot was floored.
  bool FactorAdmittance();

  // ---- the sequence network and Thevenin impedances ----
  // Fills the sequence matrix from the buses', generators' and lines' sequence data and
  // factorises it; a bus out of service, of fixed voltage or without any sequence entry is
  // isolated. Filled again after any change of the network.
  void FillSequenceValues();
  bool HasSequenceMatrix() const { return sequenceBuilt_; }
  // By bus position (0-based); empty without the sequence matrix.
  const std::vector<bool>& SequenceIsolated() const { return sequenceIsolated_; }
  bool EnsureFactorized();
  // Kinds 0 and 1 of the admittance matrix, kind 2 of the sequence matrix.
  bool DrivingPointImpedance(std::int32_t row, int kind, TComplex& z);
  std::int32_t SequenceFills = 0;

 private:
  // The machines' admittance checks; a change reported makes both factorisations again.
  void CheckAdmittanceChanges();
  void ComputeInjections(std::vector<TComplex>& v, bool direct);
  // The voltages of the buses the network solves for, zero elsewhere, and which those are;
  // true when any of them differs from what was gathered before.
  bool GatherSolvedVoltages();
  // Bus i's (0-based) entry of those; true when it changed.
  bool StoreSolvedVoltage(std::size_t i, const TTxBusObject& bus);
  // The kept voltages are every bus's as it stands.
  void NoteVoltagesGathered();
  // Every bus's magnitude was made from its voltage as it stands.
  void NoteBusOutputsSet();
  // The mismatch at the solved voltages as gathered; changed says whether they moved since
  // the row products were last formed.
  double MismatchAtSolvedVoltages(std::vector<TComplex>& mismatch, bool changed);
  // The products Y V of every row at the solved voltages into rowProducts_.
  void FormRowProducts();
  int NewtonSolve(const TTxTime& time, bool final);
  void UpdateBusOutputs();
  // After a solution: the bus outputs, the devices' currents and the generators' terminal
  // conditions at the buses' voltages.
  void TakeSolvedVoltages();
  // Whether every bus took its latest voltage through SetVoltage within this solution.
  bool busOutputsSet_ = false;
  void Report(const std::string& text);
  std::int32_t CsrPosition(std::int32_t row, std::int32_t column) const;

  TTxPowerSystem& ps_;
  TTxMessages* log_ = &Messages;
  bool built_ = false;
  bool valuesDirect_ = false;
  // The assembled admittance matrix by rows (diagonal first), with its slots in the factors.
  std::vector<std::int32_t> csrStart_, csrColumn_, csrSlot_;
  std::vector<TComplex> csrValue_;
  struct TLineSlots {
    std::int32_t FF = -1, FT = -1, TF = -1, TT = -1;
  };
  std::vector<TLineSlots> lineSlots_;
  // The lines with exactly one end of fixed voltage (the buses' kinds are set before the
  // matrix is built and do not change in a run).
  std::vector<const TTxACLineObject*> fixedEndLines_;
  // The buses with generators or loads: whether their sources are independent of the
  // voltage, whether a generator without a machine may draw an injection current there,
  // whether a load may draw a current outside the matrix (the models are final once the
  // matrix is built), whether all of that leaves only the fixed sources and whether a load
  // there has motors; and by bus the source currents and the whole injection of the latest
  // mismatch that took them.
  struct TDeviceBus {
    TTxBusObject* Bus = nullptr;
    std::size_t Row = 0;
    bool FixedSources = false;
    bool GeneratorsMayInject = false;
    bool LoadsMayDraw = false;
    bool FixedInjection = false;
    bool MotorLoads = false;
  };
  std::vector<TDeviceBus> deviceBuses_;
  // The generators listed on the device buses (those whose bus lists them) and those
  // without a bus.
  int deviceBusGenerators_ = 0;
  std::vector<TTxGenObject*> busLessGenerators_;
  // The subtransient machines (the salient-pole and round-rotor models) of the device buses,
  // gathered from their units into one array, bus by bus, that the source currents and the
  // terminal conditions walk at every solution: the machine (whose fluxes, rotation and
  // current stay its own), its unit (whose terminal conditions are written), its bus, where
  // its states start in the integrator's vector, its admittance, source ratio and tap. A bus
  // is in the table when every generator it lists (if any) stands at it and it has no motor loads; the
  // others go through their units, as do the units of a bus in the table that are out of
  // service, have another machine or none, or whose states are not registered (no machine).
  // Gathered again when a unit or model is switched, a machine is set, a machine's
  // admittance or constants are set, or the matrix is built again.
  struct TMachineSlot {
    TTxGENSALMachineModel* Machine = nullptr;
    TTxGenObject* Gen = nullptr;
    const TTxBusObject* Bus = nullptr;
    std::size_t State = 0;
    double G = 0.0, B = 0.0, Ratio = 0.0, Tap = 1.0;
    float TapF = 1.0F, InvTap = 1.0F;
  };
  std::vector<TMachineSlot> machineSlots_;
  // By device bus: its first slot (one more entry closes the last bus's range), and whether
  // the bus is in the table.
  std::vector<std::int32_t> slotStart_;
  std::vector<std::uint8_t> busTabled_;
  // Gathered with the table, by device bus: whether the bus is energised (in service and not
  // of fixed voltage), and the generators listed there in service without a machine, in list
  // order (one more entry of injectorStart_ closes the last bus's range): those alone may
  // draw an injection current.
  std::vector<std::uint8_t> busEnergised_;
  std::vector<std::int32_t> injectorStart_;
  std::vector<const TTxGenObject*> injectors_;
  const TTxIntegrationObject* slotIntegrator_ = nullptr;
  int slotStatesNeeded_ = 0;
  bool slotsKnown_ = false;
  std::array<std::uint64_t, 4> slotsAt_{};
  void RefreshMachineTable();
  // The states the table's machines read, or null without any.
  const double* TableStates() const;
  std::vector<TComplex> busSources_;
  std::vector<TComplex> busInjections_;
  bool reuseSources_ = false;
  std::vector<std::array<std::int32_t, 4>> dcSlots_;  // rr, ri, ir, ii Jacobian slots
  TTxComplexLU y_;
  TTxBlockLU jac_;
  std::vector<TComplex> work_, solvedV_;
  std::vector<std::uint8_t> solvedBus_;  // in service and not of fixed voltage, at the latest product
  // The generators whose machines check their admittance before a solution, listed at the
  // machine set count and generator count they were listed at.
  std::vector<const TTxGenObject*> admittanceCheckers_;
  bool admittanceCheckersKnown_ = false;
  std::uint64_t admittanceCheckersAt_ = 0;
  int admittanceCheckersOf_ = 0;
  // The voltage writes and switches counted when solvedV_ last took every bus.
  bool gathered_ = false;
  bool outputsKnown_ = false;
  std::uint64_t outputsWrites_ = 0;
  std::uint64_t gatheredWrites_ = 0;
  std::uint64_t gatheredSwitches_ = 0;
  // The products Y V by row at the solved voltages, kept for the next mismatch while neither
  // the voltages nor the admittance values move (the first check of a stage finds the
  // voltages the last one converged to); formed at the values of change count valuesChanges_.
  std::vector<TComplex> rowProducts_;
  bool rowProductsKept_ = false;
  std::uint64_t rowProductsChanges_ = 0;
  std::uint64_t valuesChanges_ = 0;
  // Whether an enabled generator's machine has a source current that depends on the
  // terminal voltage; the direct method then solves again until the voltages settle.
  bool HasVoltageDependentSource() const;
  static constexpr int kVoltageDependentPasses = 20;
  static constexpr double kVoltageDependentTolerance = 1e-12;
  std::vector<TComplex> voltagesBefore_;
  TTxComplexLU sequence_;
  std::vector<TComplex> sequenceValue_;
  std::vector<bool> sequenceIsolated_;
  bool sequenceBuilt_ = false;
  bool sequenceFactorOk_ = false;
  std::uint64_t sequenceChanges_ = 0;  // the network's change count it was filled at
  std::vector<TComplex> pathWork_;
};

}  // namespace ky
