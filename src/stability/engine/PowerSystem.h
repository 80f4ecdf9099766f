// The engine's own model of the network for one run, built from the engine input stream:
// its islands, areas, zones and buses, the solution options, the angle reference, the
// values the stream carries for the models, and the power system's share of every step.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "stability/engine/Buses.h"
#include "stability/engine/Generators.h"
#include "stability/engine/SwitchedShunts.h"

namespace ky {

class TTxSolutionObject;
class TTxNetwork;
class TTxLoadObject;
class TTxACLineObject;
class TTxDCLineObject;
class TTxMTDCLineObject;
class TKyStream;

struct TTxPowerSystemSolutionOptions {
  float MinVoltSLoad = 0.7F;
  float MinVoltILoad = 0.5F;
  std::uint8_t NetworkMethod = 1;
  bool RefactorJacobian = false;
  // The Newton options default to the case side's values, so that a stream without their
  // tags still converges.
  float NewtonTolerance = 0.001F;
  float RefactorMismatch = 20.0F;
  std::int32_t MaxIterations = 25;
  std::int32_t RefactorAfterIterations = 3;
  std::uint8_t NetworkChangeLevel = 0;
  std::uint8_t VoltageExtrapolation = 0;
  float IntermediateToleranceFactor = 1.0F;
  float MaxIterationInterval = 0.0F;
};

// Section codes of the engine input stream.
enum : std::uint16_t {
  TxSectionIslands = 50,
  TxSectionAreas = 60,
  TxSectionZones = 70,
  TxSectionBuses = 100,
  TxSectionBusFrequency = 110,
  TxSectionGenerators = 200,
  TxSectionLoads = 250,
  TxSectionSwitchedShunts = 260,
  TxSectionACLines = 500,
  TxSectionDCLines = 600,
  TxSectionMTDCLines = 610,
};

class TTxPowerSystem {
 public:
  explicit TTxPowerSystem(TTxSolutionObject* solution);
  ~TTxPowerSystem();

  void ClearSystem();
  // Reads the system sections up to code 0. False when the stream is damaged or holds
  // records of a kind this engine cannot read (named in messages).
  bool ReadSections(TTxReader& reader, int version, bool factorizeNow, TTxMessages& messages);
  bool CompleteSetUp(bool factorizeNow);
  void SetFrequency(double hz);
  void SetAngleReference(std::int32_t busNumber, const std::string& id);

  // ---- look-ups ----
  int BusCount() const { return Buses.Count(); }
  TTxBusObject* BusByIndex(int i) const { return Buses.ByIndex(i); }
  TTxBusObject* BusByNumber(std::int32_t number) const { return Buses.FindBus(number); }
  TTxAreaObject* AreaByNumber(std::int32_t number) const { return Areas.FindByNumber(number); }
  TTxZoneObject* ZoneByNumber(std::int32_t number) const { return Zones.FindByNumber(number); }
  int DisabledBusCount() const;
  double CurrentBaseAmps(const TTxBusObject& bus) const;
  void BusVoltageTable(std::vector<double>& magnitudes, std::vector<double>& angles) const;
  void SetBusFault(std::int32_t busNumber, bool enabled, bool faultFlag, const TComplex& admittance);

  // ---- run time ----
  bool InitializeModels(TTxIntegrationObject& integrator, TTxMessages& messages);
  int SolveNetwork(const TTxTime& time, bool final);
  void SolveInitialNetwork(const TTxTime& time);
  bool FinishStep(const TTxTime& time, double stepSeconds, const TTxTime& minMaxStartTime, bool& minMaxStarted);
  // The reference's angle as it stands after the pending turn.
  double ReferenceAngle() const;
  // The turn that brings the reference back to its first angle: at the start (Initial) the
  // network and the machines turn at once; after a step the turn is only added to the
  // pending one, which TakePendingTurn applies when someone reads the angles held.
  void ReReferenceAngles(bool initial);
  void TakePendingTurn();
  // An angle held, as it stands after the pending turn.
  double ReferencedAngle(double angle) const { return angle - PendingTurn; }
  // A phasor's angle held (in (-pi, pi]), as it stands after the pending turn, in (-pi, pi].
  double ReferencedPhasorAngle(double angle) const;
  void MarkMatrixChanged() {
    MatrixChanged = true;
    ++MatrixChanges;
    ++DerivativeInputChanges;
  }

  // ---- Thevenin impedances and equivalents ----
  // The impedance the network shows at a bus (kinds 0 and 1: the admittance matrix, the
  // negative sequence taken as the positive; kind 2: the sequence matrix, 1e10 at a bus it
  // does not reach). False when the matrix is missing or a pivot had to be floored.
  bool DrivingPointImpedance(const TTxBusObject& bus, int kind, TComplex& z);
  // Refreshes and factorises the admittance matrix when needed; false on a floored pivot.
  bool EnsureFactorized();
  // The network seen from a generator, on its own base: the impedance behind its bus
  // without its own admittance, and the voltage behind that impedance. False (both 0) when
  // the generator has no bus or the matrix cannot be factorised.
  bool DeviceEquivalent(const TTxGenObject* gen, TComplex& impedance, TComplex& voltage);
  // The negative- (kind 2) or zero-sequence (kind 0) Thevenin impedance at a bus.
  bool SequenceTheveninImpedance(const TTxBusObject& bus, int kind, TComplex& z);
  // The admittance of an unbalanced fault through zf at a bus: kind 0 line to ground,
  // 1 line to line, 3 double line to ground. False for another kind or when a sequence
  // impedance cannot be found.
  bool UnbalancedFaultAdmittance(const TTxBusObject& bus, int kind, const TComplex& zf, TComplex& y);
  // When installed, answers SequenceTheveninImpedance in place of the matrices.
  std::function<bool(const TTxBusObject& bus, int kind, TComplex& z)> SequenceImpedance;

  TTxSolutionObject* Solution = nullptr;
  TTxGroupVector<TTxIslandObject> Islands;
  TTxGroupVector<TTxAreaObject> Areas;
  TTxGroupVector<TTxZoneObject> Zones;
  TTxBusVector Buses;
  TTxGenVector Generators;
  TTxPowerSystemSolutionOptions Options;
  TTxPSVoltageExtrapolationObject Extrapolation;
  // Loads, AC and DC lines and the network solution.
  std::unique_ptr<TTxNetwork> Network;
  // In the order of the stream; what events switch during the run.
  std::vector<std::unique_ptr<TTxSwitchedShuntObject>> SwitchedShunts;

  double Frequency = 60.0;
  double Omega0 = 2.0 * 3.14159265358979323846 * 60.0;
  double SBase = 100.0;
  std::uint8_t AngleReference = 0;
  // The generator whose terminal (reference 2) or internal (3) angle is the reference.
  TTxGenObject* ReferenceGenerator = nullptr;
  double InitialReferenceAngle = 0.0;
  double AngleShift = 0.0;
  // The turns the network and the machines took, the first one included (the angles held
  // less it are the angles without the run's turns).
  double TotalAngleShift = 0.0;
  // The turns of the steps since the network and the machines last turned: the angles held
  // stand this far ahead of the reference (ReferencedAngle takes it off).
  double PendingTurn = 0.0;
  // Counts what the models' derivatives follow besides their states: network solutions,
  // turns, switchings, events and the motors' trip checks (TTxIntegrationObject reads it).
  std::uint64_t DerivativeInputChanges = 0;
  bool ReferenceAtStart = false;
  bool MultiIsland = false;
  double MaxVoltage = 0.0;
  double CurrentSourceFactor = 1.0;
  bool SequenceNetwork = false;
  double StepSeconds = 0.0;
  double InvTwoPiStep = 0.0;
  double InvTwoPiStepFrequency = 0.0;
  std::int32_t JacobianFactorizations = 0;
  std::int32_t NewtonIterations1 = 0;
  std::int32_t NewtonIterations2 = 0;
  std::int32_t NetworkSolutions = 0;
  TTxTime LastIterationTime;
  float FrequencyFilterT = 0.04F;
  // The fast-valving trigger: 0 on the speed deviation (rad/s), 1 on the time; a stream
  // without the threshold takes the case option's default.
  std::uint8_t GovernorTriggerMode = 0;
  double GovernorTriggerThreshold = 0.1;
  std::uint8_t SwingEquation = 0;
  // The subtransient machines' stator speed voltage: their voltage behind X'' is the flux
  // times the per-unit speed (1 + dw). Off, it is the flux alone (speed voltages neglected):
  // the stream's option 4018 (1) turns it off, for a comparison with an engine of that
  // convention.
  bool StatorSpeedVoltage = true;
  double StoredValue7001 = 0.0;
  bool MatrixChanged = true;
  // Counts the marks, so that what depends on the network can tell that it changed.
  std::uint64_t MatrixChanges = 0;

  // ---- devices by position and key (null outside the range or when not found) ----
  // Gives every bus its loads and the lines that end there.
  void AttachBusDevices();
  int GeneratorCount() const;
  TTxGenObject* GeneratorByIndex(int i) const;
  int LoadCount() const;
  TTxLoadObject* LoadByIndex(int i) const;
  int ACLineCount() const;
  TTxACLineObject* ACLineByIndex(int i) const;
  int DCLineCount() const;
  int MTDCLineCount() const;
  TTxMTDCLineObject* MTDCLineByIndex(int i) const;
  TTxGenObject* FindGenerator(std::int32_t busNumber, const std::string& id) const;
  TTxLoadObject* FindLoad(std::int32_t busNumber, const std::string& id) const;
  TTxSwitchedShuntObject* FindSwitchedShunt(std::int32_t busNumber, const std::string& id) const;
  TTxACLineObject* FindACLine(std::int32_t from, std::int32_t to, const std::string& circuit) const;
  // By the first character of the trimmed id.
  TTxDCLineObject* FindDCLine(std::int32_t from, std::int32_t to, const std::string& id) const;
  // Inspection, for tests and diagnostics: the devices turned off.
  int DisabledGeneratorCount() const;
  int DisabledLoadCount() const;
  int DisabledACLineCount() const;

  // ---- saved engine states (keys that are not found are ignored) ----
  void SetGenEnabled(std::int32_t busNumber, const std::string& id, bool enabled);
  void SetLoadEnabled(std::int32_t busNumber, const std::string& id, bool enabled);
  void SetLineState(std::int32_t from, std::int32_t to, const std::string& circuit, std::int32_t value1,
                    std::int32_t value2, const TComplex& faultAdmittance, bool faultFlag, bool enabled);
  // uint16 flags (1 and 2 always, 4 once minima and maxima are recorded), then the buses'
  // voltage extremes and the generators' angle and speed extremes.
  void WriteStateRecord(TKyStream& stream) const;
  // The bus voltages, then the admittance matrix.
  void WriteBusAndNetworkState(TKyStream& stream, int version) const;

 private:
  bool ReadBusFrequencyModels(TTxReader& reader, int version, std::int32_t count, TTxMessages& messages);

  // The lines by their end buses, in the order of the network's lines, made at the first
  // look-up after the lines were read: the case's map looks up every branch.
  mutable std::unordered_map<std::uint64_t, std::vector<TTxACLineObject*>> linesByEnds_;
  mutable std::size_t linesIndexed_ = 0;
  mutable bool linesIndexValid_ = false;
};

}  // namespace ky
