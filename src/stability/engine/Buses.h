// The engine's network nodes and their groups: buses with their power-flow and present
// voltages, shunts, faults and voltage extremes; islands, areas and zones; the bus
// frequency measurement model; and the extrapolation of bus voltages from the last three
// solved time points.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "foundation/Complex.h"
#include "stability/engine/EngineObject.h"

namespace ky {

class TTxBusObject;
class TTxBusFreqMeasModel;
class TTxBusFreqMeasBatch;
class TTxLoadObject;
class TTxGenObject;
class TTxBranchObject;
struct TTxCurrentJacobian;
class TKyStream;

// One line ending at a bus: its kind (0 an AC line), the bus at the other end and the line.
struct TTxBusConnection {
  std::uint8_t Kind = 0;
  TTxBusObject* OtherBus = nullptr;
  TTxBranchObject* Branch = nullptr;
};

class TTxBusGroupObject : public TTxGenericObject {
 public:
  using TTxGenericObject::TTxGenericObject;
  bool ReadRecord(TTxReader& reader, int version) override;
  bool FieldAvailable(int fieldType, int index) const;
  double FieldValue(int fieldType, int index) const override;
  bool FieldReadsWithTurnPending(int) const override { return true; }
  void AddBus(TTxBusObject* bus) { buses_.push_back(bus); }
  int BusCount() const { return static_cast<int>(buses_.size()); }
  TTxBusObject* BusByIndex(int i) const;

  std::int32_t Index = 0;
  std::int32_t Number = 0;

 private:
  std::vector<TTxBusObject*> buses_;
};

class TTxIslandObject : public TTxBusGroupObject {
 public:
  using TTxBusGroupObject::TTxBusGroupObject;
  const TTxClassInfo& ClassInfo() const override;
  bool ReadRecord(TTxReader& reader, int version) override;

  std::int32_t SlackBusNumber = 0;
  float F0 = 60.0F;
  double AngularPeriodFactor = 0.0;  // 1 / (2 pi f0)
  bool HasInfiniteBus = false;
};

class TTxAreaObject : public TTxBusGroupObject {
 public:
  using TTxBusGroupObject::TTxBusGroupObject;
  const TTxClassInfo& ClassInfo() const override;
};

class TTxZoneObject : public TTxBusGroupObject {
 public:
  using TTxBusGroupObject::TTxBusGroupObject;
  const TTxClassInfo& ClassInfo() const override;
};

// A vector of numbered objects (groups, buses) sorted by number; owns them.
template <class T>
class TTxNumberedVector {
 public:
  int Count() const { return static_cast<int>(items_.size()); }
  T* ByIndex(int i) const { return i >= 1 && i <= Count() ? items_[static_cast<std::size_t>(i - 1)].get() : nullptr; }
  void Add(std::unique_ptr<T> item) { items_.push_back(std::move(item)); }
  void Clear() { items_.clear(); }
  bool IsSortedByNumber() const;
  void SortByNumber();
  void SetIndexes();
  // Binary search; null when absent or outside the first and last numbers.
  T* FindByNumber(std::int32_t number) const;
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }

 protected:
  std::vector<std::unique_ptr<T>> items_;
};

template <class T>
using TTxGroupVector = TTxNumberedVector<T>;

class TTxBusObject : public TTxGenericObject {
 public:
  using TTxGenericObject::TTxGenericObject;
  ~TTxBusObject() override;

  const TTxClassInfo& ClassInfo() const override;
  bool ReadRecord(TTxReader& reader, int version) override;
  void SetEnabled(bool value) override;
  bool EnabledChanged() const override { return TTxGenericObject::EnabledChanged() || FaultFlag; }
  std::string ObjectText(int style, int width) const override;
  bool FieldAvailable(int fieldType, int index) const;
  double FieldValue(int fieldType, int index) const override;
  bool FieldReadsWithTurnPending(int) const override { return true; }

  // The voltage and its magnitude (ComplexAbs's own formula, here without the call: every
  // network solution and every Newton update sets them all).
  void SetVoltage(const TComplex& v) {
    V = v;
    ++voltageWrites_;
    VMag = static_cast<float>(std::sqrt(v.Re * v.Re + v.Im * v.Im));
  }
  // The voltage alone, its magnitude left for a later SetVoltage.
  void PutVoltage(const TComplex& v) {
    V = v;
    ++voltageWrites_;
  }
  // How many times a bus voltage was written on this thread (SetVoltage, PutVoltage): a
  // pass that took what follows from the voltages may keep it while the count stands. V is
  // written through these alone.
  static std::uint64_t VoltageWriteCount() { return voltageWrites_; }
  // An infinite bus generates what its lines, loads and shunt take; another bus the sum of
  // its enabled generators' bus powers.
  double GenerationP() const;
  double GenerationQ() const;
  double LoadP() const;
  double LoadQ() const;
  double ShuntP() const { return (G + SwitchedShuntChange.Re) * VMag * VMag; }
  double ShuntQ() const { return -(B + SwitchedShuntChange.Im) * VMag * VMag; }
  // The power-flow voltage V0 in the frame the voltages are held in: turned by the turns
  // the reference took (at the start, when the reference's angle is put at 0).
  TComplex StartVoltage() const;
  // The angle of V (in (-pi, pi]) as held, ahead of the reference by the pending turn.
  double Angle() const;
  // Asks for the memory Angle reads and writes ahead of a walk's visit.
  void PrefetchAngle() const {
    __builtin_prefetch(&V);
    __builtin_prefetch(&angle_, 1);
  }
  // The angle of V after the pending turn, with the turns of the run added back.
  double AngleNoShift() const;
  // AngleNoShift of the angle held in the given system.
  static double UnshiftedAngle(const TTxPowerSystem& ps, double held);
  double FrequencyDeviation() const;
  double FrequencyDeviationHz() const;
  double NominalFrequency() const;
  double AngularPeriodFactor() const;
  void ShiftAngle(const TComplex& rotation, double angle);

  void ApplyBoltedFault() { AddFaultAdmittance(0.0, -1e8); }
  void ApplyFaultImpedance(double r, double x);
  void AddFaultAdmittance(double g, double b);
  // kind 0 line to ground, 1 line to line, 2 three phase, 3 double line to ground.
  void ApplyUnbalancedFault(int kind, bool& accepted, double r, double x);
  void ClearFault();
  void TrackVoltageExtremes(bool reset, const TTxTime& time);
  void WriteVoltage(TKyStream& stream) const;

  void SetFrequencyModel(std::unique_ptr<TTxBusFreqMeasModel> model);
  TTxBusFreqMeasModel* FrequencyModel() const { return freqModel_.get(); }

  // The generators and loads attached here, enabled or not, and the lines that end here
  // (the power system fills them when it completes its set-up).
  void ClearDevices();
  void AddGenerator(TTxGenObject* gen) { gens_.push_back(gen); }
  int GeneratorCount() const { return static_cast<int>(gens_.size()); }
  const std::vector<TTxGenObject*>& Generators() const { return gens_; }
  TTxGenObject* GeneratorByIndex(int i) const;
  int EnabledGeneratorCount() const;
  // The first generator whose id, trimmed and upper-cased, equals the first two characters
  // of the given id, trimmed and upper-cased.
  TTxGenObject* FindGenerator(const std::string& id) const;
  void AddLoad(TTxLoadObject* load) { loads_.push_back(load); }
  int LoadCount() const { return static_cast<int>(loads_.size()); }
  TTxLoadObject* LoadByIndex(int i) const;
  // The first load whose id, trimmed and upper-cased, equals the first two characters of
  // the given id, trimmed and upper-cased.
  TTxLoadObject* FindLoad(const std::string& id) const;
  // Ordered by the other bus's number, then by circuit; a new one goes in front of the
  // first it is not greater than.
  void AddConnection(std::uint8_t kind, TTxBusObject* otherBus, TTxBranchObject* branch);
  int ConnectionCount() const { return static_cast<int>(connections_.size()); }
  // Inspection, for tests and diagnostics: the connection at a 0-based index.
  const TTxBusConnection* ConnectionByIndex(int i) const;
  TTxBranchObject* FindBranch(std::int32_t otherBus, const std::string& circuit) const;
  // V conj(the current leaving the bus through its in-service AC lines).
  TComplex NetworkInjection() const;
  // ---- the bus's share of the network solution (its devices in service) ----
  // The generators' Norton source currents and the loads' motors'.
  TComplex SourceCurrent() const;
  // The same without the motors (for a bus whose loads have none: their objects are then
  // not visited).
  TComplex GeneratorSourceCurrent() const;
  bool HasMotorLoads() const;
  // The loads' constant admittance, or their equivalent admittance at |V0|.
  TComplex LoadConstantAdmittance() const;
  TComplex LoadEquivalentAdmittance() const;
  // The loads' current at the present voltage; false when none draws one.
  bool LoadCurrentInjection(double& ire, double& iim) const;
  // The partial derivatives of the current the bus's devices draw: the loads' less those of
  // the generators with voltage-dependent injection; false when none contributes.
  bool InjectionJacobian(TTxCurrentJacobian& j) const;
  void UpdateMachineCurrents();
  // UpdateMachineCurrents of the generators alone, and of the loads' motors alone.
  void UpdateGeneratorCurrents();
  void UpdateMotorCurrents();

  std::int32_t Number = 0;
  std::string Name;
  TTxIslandObject* Island = nullptr;
  std::int32_t Area = 0;
  std::int32_t Zone = 0;
  float NominalKV = 0.0F;
  float G = 0.0F;
  float B = 0.0F;
  TComplex V0;
  double V0Mag = 0.0;
  TComplex V;
  float VMag = 0.0F;

 private:
  // The angle of V, kept for the voltage it was taken of (the frequency measurement asks at
  // every derivative evaluation, the voltage changes only with a network solution), beside
  // V, which the same look reads. A voltage that turned a little from the one kept takes the
  // kept angle plus the turn, without an arctangent; every kAngleRefresh-th one takes its
  // angle afresh.
  mutable std::uint8_t anglesFollowed_ = 0;
  mutable TComplex angleOf_{std::numeric_limits<double>::quiet_NaN(), 0.0};
  mutable double angle_ = 0.0;

 public:
  bool FaultFlag = false;
  TComplex FaultAdmittance;
  // What the switched shunts opened and closed during the run add to G + jB.
  TComplex SwitchedShuntChange;
  bool InfiniteBus = false;
  std::int32_t Index = 0;
  bool ExtremesValid = false;
  float VMax = 0.0F;
  float VMin = 0.0F;
  TTxTime VMaxTime;
  TTxTime VMinTime;
  bool HasFirstPair = false;
  bool HasSecondPair = false;
  float FirstPair[2] = {0.0F, 0.0F};
  float SecondPair[2] = {0.0F, 0.0F};

 private:
  // The sum of the bus powers of the generators listed here, in list order.
  TComplex GeneratorsPower() const;

  static inline thread_local std::uint64_t voltageWrites_ = 0;
  std::unique_ptr<TTxBusFreqMeasModel> freqModel_;
  std::vector<TTxGenObject*> gens_;
  std::vector<TTxLoadObject*> loads_;
  std::vector<TTxBusConnection> connections_;
};

// An infinite bus: its voltage is held, not solved for (false for none).
inline bool IsFixedBus(const TTxBusObject* bus) { return bus != nullptr && bus->InfiniteBus; }

class TTxBusVector : public TTxNumberedVector<TTxBusObject> {
 public:
  TTxBusVector();
  ~TTxBusVector();
  TTxBusObject* FindBus(std::int32_t number) const { return FindByNumber(number); }
  void BindGroups(TTxGroupVector<TTxAreaObject>& areas, TTxGroupVector<TTxZoneObject>& zones);
  void ResetVoltages();
  bool InitializeFrequencyMeasurements(TTxIntegrationObject& integrator, TTxMessages& messages);
  void TrackAllVoltageExtremes(bool reset, const TTxTime& time);
  void WriteVoltages(TKyStream& stream) const;
  void WriteVoltageExtremes(TKyStream& stream) const;
  void SetVoltagesPolar(const std::vector<double>& magnitudes, const std::vector<double>& angles);

 private:
  // The frequency measurements evaluated as one loop (registered with the integrator).
  std::unique_ptr<TTxBusFreqMeasBatch> freqBatch_;
};

class TTxBusFreqMeasModel : public TTxDynamicModelObject {
 public:
  TTxBusFreqMeasModel(TTxPowerSystem* powerSystem, TTxGenericObject* owner);

  static const TTxClassInfo& Class();
  const TTxClassInfo& ClassInfo() const override { return Class(); }
  bool ReadRecord(TTxReader& reader, int version) override;
  TTxGenericObject* Owner() const override { return bus_; }
  bool Initialize(TTxIntegrationObject* integrator, TTxMessages& messages, bool attachOnly) override;
  int UpdateAlgebraicStates(TKyDVector& x, const TKyBVector& algebraic) override;
  int ComputeDerivatives(TKyDVector& dx) override;
  // Its input is its bus's angle, kept for the voltage it was taken of.
  bool EvaluatesWithoutMemory() const override { return true; }
  double StateValue(int index, bool& valid) const override;
  // The frequency deviation in per unit.
  double Output() const { return block_.BlockOutput(); }
  void AttachTo(TTxBusObject* bus) { bus_ = bus; }

  std::int32_t BusNumber = 0;

 private:
  friend class TTxBusFreqMeasBatch;
  TTxBusObject* bus_ = nullptr;
  TTxPolyIntegrationObject block_;
};

// Bus voltages at the last three solved time points (t1 newest), to predict the next.
class TTxPSVoltageExtrapolationObject {
 public:
  void Clear();
  void Store(const TTxTime& time, const TTxBusVector& buses);
  bool Extrapolate(const TTxTime& time, TTxBusVector& buses) const;
  // Inspection, for tests and diagnostics: how many time points are stored.
  int StoredCount() const;
  // Turns the stored angles with the system, so that the prediction is in its present frame.
  void ShiftAngle(double angle);

 private:
  struct TPoint {
    TTxTime Time;
    bool Stored = false;
    std::vector<TComplex> Values;  // per bus: (|V|, angle)
  };
  TPoint t1_, t2_, t3_;
};

}  // namespace ky
