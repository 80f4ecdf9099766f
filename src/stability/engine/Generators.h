// The engine's generators and the models attached to them: the generator record with its
// step-up transformer and its model places, the base of every generator model, the machine
// bases (Norton equivalent, swing equation, saturation), the classical, salient-pole and
// round-rotor machines, and the governor and stabilizer bases the later models build on.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "foundation/Complex.h"
#include "stability/engine/Buses.h"
#include "stability/engine/EngineHelpers.h"
#include "stability/engine/EngineObject.h"

namespace ky {

class TTxGenObject;
class TTxGenericGovernorModel;
class TTxGenericStabilizerModel;
class TTxGenericCompensatorModel;
class TTxGenericExciterModel;

// Machine-frame components of a network phasor (d lags q by 90 degrees) and back.
void TxToMachineFrame(const TComplex& z, double delta, double& d, double& q);
TComplex TxToNetworkFrame(double d, double q, double delta);
// The Norton source of a machine behind its subtransient fluxes psi''d and psi''q (network
// frame, system base): u the rotation of its rotor, k its base ratio over the step-up tap times
// its speed factor, g + jb its Norton admittance.
inline TComplex TxSubtransientSource(const TComplex& u, double k, double pd, double pq, double g, double b) {
  return MachineAxesToNetwork(u, k * (-pq * g - pd * b), k * (pd * g - pq * b));
}
// That machine's current (machine frame, its own base) at the bus voltage v behind the tap.
inline void TxSubtransientCurrent(const TComplex& u, const TComplex& v, double tap, double pd, double pq, double speed,
                                  double g, double b, double& id, double& iq) {
  double vd = 0.0;
  double vq = 0.0;
  NetworkToMachineAxes(u, ComplexScale(v, 1.0 / tap), vd, vq);
  const double a = -pq * speed - vd;
  const double c = pd * speed - vq;
  id = g * a - b * c;
  iq = b * a + g * c;
}

// The class answers of a generator model: id, name, family and its states' names.
TTxClassInfo TxMachineClassInfo(std::int16_t id, const char* name, const char* family,
                                std::vector<std::string> states);

// The rotor of a synchronous machine on its block diagram (BlockDiagram.h), from `row` down:
// PMECH and Pe (labelled `pe`) to the speed deviation and the angle, as RotorAcceleration and
// AngleDerivative run it. `inertia` holds the keys of the 1/2Hs block; `damping` names the
// damping parameter (empty: the model has none). The BPA form is (Pm/(1 + dw) - Pe - D dw)/2H;
// the other ((Pm - D dw)/(1 + dw) - Pe)/2H, or (Pm - D dw - Pe)/2H in the power swing equation.
std::string TxSwingDiagram(double row, bool bpa, const std::string& pe, const std::string& inertia,
                           const std::string& damping);

class TTxDynamicGenObject : public TTxDynamicBusShuntObject {
 public:
  TTxDynamicGenObject(TTxPowerSystem* powerSystem, TTxGenericObject* owner);
  TTxGenericObject* Owner() const override;
  std::string KeyText(int style, int width) const override;
  void BindSecondDevice(std::int32_t busNumber, const std::string& id) override;

  TTxGenObject* Generator() const { return gen_; }
  TTxBusObject* OwnerBus() const;
  TTxGenObject* SecondGenerator = nullptr;
  TTxBusObject* SecondBus = nullptr;

 protected:
  // The integrator's value of the model's state k (0-based); 0 before registration.
  double State(int k) const {
    return integrator_ != nullptr && first_ > 0 && first_ + k <= last_ ? integrator_->GetState(first_ + k) : 0.0;
  }
  // Both store in place when the vector holds the index by position (the usual case, inline:
  // every model calls them at each evaluation), else as the vector's Put does.
  void SetState(int k, double value) {
    if (integrator_ == nullptr || first_ <= 0 || first_ + k > last_) return;
    if (!StoreInPlace(integrator_->States, first_ + k, value)) SetStateChecked(k, value);
  }
  void PutDerivative(TKyDVector& dx, int k, double value) const {
    if (first_ <= 0 || first_ + k > last_) return;
    if (!StoreInPlace(dx, first_ + k, value)) PutDerivativeChecked(dx, k, value);
  }
  // The model's states in the integrator's vector, state 0 first, when all count of them are
  // registered there; null otherwise (State then answers 0 for the missing ones).
  const double* StateBlock(int count) const {
    if (integrator_ == nullptr || first_ <= 0 || first_ + count - 1 > last_ ||
        integrator_->States.Count() < first_ + count - 1)
      return nullptr;
    return integrator_->States.Data() + (first_ - 1);
  }
  // Where the model's derivatives go in dx, derivative 0 first, when dx takes all count of
  // them by position; null otherwise (PutDerivative then stores what dx takes).
  double* DerivativeBlock(TKyDVector& dx, int count) const {
    if (dx.Sorted || first_ <= 0 || first_ + count - 1 > last_ || dx.Count() < first_ + count - 1) return nullptr;
    return dx.Data() + (first_ - 1);
  }

  TTxGenObject* gen_ = nullptr;

 private:
  static bool StoreInPlace(TKyDVector& v, int i, double value) {
    if (v.Sorted || i < 1 || i > v.Count()) return false;
    v.Data()[i - 1] = value;
    return true;
  }
  void SetStateChecked(int k, double value);
  void PutDerivativeChecked(TKyDVector& dx, int k, double value) const;
};

class TTxGenericMachineModel : public TTxDynamicGenObject {
 public:
  using TTxDynamicGenObject::TTxDynamicGenObject;
  static const TTxClassInfo& Class();
  const TTxClassInfo& ClassInfo() const override { return Class(); }

  virtual void UpdateNortonAdmittance();
  virtual void UpdateCurrentFromVoltage(const TComplex&) {}
  virtual bool IsVoltageDependentSource() const { return false; }
  virtual TComplex NortonSourceCurrent(const TComplex&) const { return {}; }
  virtual TComplex TerminalCurrent() const { return {}; }
  TComplex TerminalCurrentOnSystemBase() const;
  virtual double ElectricalPower() const { return 0.0; }
  virtual double MechanicalPowerInput() const;
  virtual double RotorAngle() const { return 0.0; }
  virtual double RotorSpeedDeviation() const { return 0.0; }
  virtual double RotorAcceleration() const { return 0.0; }
  virtual void SetRotorAngle(double) {}
  virtual double InternalVoltageD() const { return 0.0; }
  virtual double InternalVoltageQ() const { return 0.0; }
  void ShiftAngle(const TComplex&, double angle) override { SetRotorAngle(RotorAngle() + angle); }
  // Before every network solution: a machine whose admittance moved puts the change into
  // its bus's diagonal entry and sets changed; the base has none.
  virtual void CheckAdmittanceChange(bool&, TComplex&) {}
  // Whether CheckAdmittanceChange can report a change (the network asks only those); a
  // class that never does says so.
  virtual bool ChecksAdmittance() const { return true; }

  TComplex NortonAdmittance() const { return {G, B}; }
  TComplex NortonAdmittanceOnSystemBase() const;
  double CurrentD() const { return Id; }
  double CurrentQ() const { return Iq; }

  double G = 0.0, B = 0.0;
  double Id = 0.0, Iq = 0.0;
};

class TTxGenericSynchMachineModel : public TTxGenericMachineModel {
 public:
  using TTxGenericMachineModel::TTxGenericMachineModel;
  static const TTxClassInfo& Class();
  const TTxClassInfo& ClassInfo() const override { return Class(); }
  bool ReadRecord(TTxReader& reader, int version) override;
  double FieldValue(int fieldType, int index) const override;

  void UpdateNortonAdmittance() override;
  // The synchronous machines have no algebraic states to update (a type that takes some
  // answers true again).
  bool UpdatesAlgebraicStates() const override { return false; }
  // A synchronous machine's Norton admittance moves only with UpdateNortonAdmittance.
  void CheckAdmittanceChange(bool&, TComplex&) final {}
  bool ChecksAdmittance() const final { return false; }
  void UpdateCurrentFromVoltage(const TComplex& v) override;
  TComplex NortonSourceCurrent(const TComplex& v) const override;
  TComplex TerminalCurrent() const final;
  double ElectricalPower() const override { return Id * InternalVoltageD() + Iq * InternalVoltageQ(); }
  double RotorAngle() const final { return State(0); }
  double RotorSpeedDeviation() const final { return State(1); }
  double RotorAcceleration() const override;
  void SetRotorAngle(double angle) final { SetState(0, angle); }

  virtual void SetTransientReactance(double x) { Xdp = x; }
  virtual bool HasOwnParameterBlock() const { return false; }
  virtual double FieldCurrentOutput() const { return 0.0; }
  virtual double FieldCurrent() const { return 0.0; }
  virtual bool IsExponentialSaturation() const { return false; }

  double AppliedFieldVoltage() const;
  double InitialFieldVoltage() const { return Efd0; }
  double AngleDerivative() const;
  // cos + j sin of the rotor angle delta, kept for the angle it was taken of.
  const TComplex& RotationAt(double delta) const {
    if (std::memcmp(&rotationOf_, &delta, sizeof delta) != 0) {
      rotation_ = TComplex{std::cos(delta), std::sin(delta)};
      rotationOf_ = delta;
    }
    return rotation_;
  }
  // How many times a synchronous machine's admittance or constants were set on this thread:
  // what was gathered from the machines is gathered again when it moved.
  static std::uint64_t ConstantsSetCount() { return constantsSet_; }
  void SetupMachineSaturation(double s10, double s12);
  double MachineSaturation(double x) const;
  double MachineQuadraticSaturation(double x) const;
  double MachineExponentialSaturation(double x) const;
  // The machine-side current and the rotor angle from the power flow with the internal
  // reactance x (steps 2-4 of every initialisation), and the terminal voltage behind the
  // step-up in the machine frame.
  void InitialOperatingPoint(double x, double& delta, double& vd, double& vq);
  // G and B of the network reactance x in series with Ra and the step-up.
  void SetNortonAdmittanceOfReactance(double x);

  float S10 = 0.0F, S12 = 0.0F;
  float SatA = 0.0F, SatB = 0.0F;
  double H = 0.0, D = 0.0, InvTwoH = 0.0;
  double Rcomp = 0.0, Xcomp = 0.0;
  double Ra = 0.0, Xdp = 0.0;
  double Efd0 = 0.0;
  std::uint8_t PowerSwingEquation = 0;

 protected:
  // A machine refused at initialisation (a parameter that would divide by zero) keeps its
  // initial states: its derivatives are zero.
  bool refused_ = false;
  bool Refuse(TTxMessages& messages, const std::string& what);
  // cos + j sin of the rotor angle, kept for the angle it was taken of: the network solution
  // and the derivatives turn between the axes several times at one angle.
  const TComplex& RotorRotation() const;
  // The subtransient fluxes of the salient-pole and round-rotor machines at the states they
  // were taken at (E'q, psi'd and the q-axis states; the network's source, the machine's
  // current and the derivatives all ask for them several times at one state), their
  // saturation once asked, and the field current at the d-axis current it was taken at. A
  // new saturation curve or new parameters forget them.
  struct TTxSubtransientFluxes {
    double Of[4] = {0.0, 0.0, 0.0, 0.0};
    double D = 0.0, Q = 0.0;
    bool Known = false;
    bool SaturationKnown = false;
    bool FieldCurrentKnown = false;
    double Psi = 0.0, Saturation = 0.0;
    double FieldCurrentOf = 0.0, FieldCurrent = 0.0;
  };
  mutable TTxSubtransientFluxes fluxes_;
  void ForgetFluxes() const { fluxes_.Known = false; }

  static void NoteConstantsSet() { ++constantsSet_; }

 private:
  static inline thread_local std::uint64_t constantsSet_ = 0;
  mutable double rotationOf_ = std::numeric_limits<double>::quiet_NaN();
  mutable TComplex rotation_;
};

class TTxGENCLSMachineModel : public TTxGenericSynchMachineModel {
 public:
  TTxGENCLSMachineModel(TTxPowerSystem* powerSystem, TTxGenericObject* owner);
  static const TTxClassInfo& Class();
  const TTxClassInfo& ClassInfo() const override { return Class(); }
  bool ReadRecord(TTxReader& reader, int version) override;
  bool Initialize(TTxIntegrationObject* integrator, TTxMessages& messages, bool attachOnly) override;
  int ComputeDerivatives(TKyDVector& dx) override;
  double InternalVoltageQ() const override { return Efd0; }
  void SetTransientReactance(double x) override;
  double StateValue(int index, bool& valid) const override;

  std::int32_t MCardFactor = 0;
  std::string MCardCode;
};

class TTxGENSALMachineModel : public TTxGENCLSMachineModel {
 public:
  using TTxGENCLSMachineModel::TTxGENCLSMachineModel;
  static const TTxClassInfo& Class();
  const TTxClassInfo& ClassInfo() const override { return Class(); }
  bool ReadRecord(TTxReader& reader, int version) override;
  bool Initialize(TTxIntegrationObject* integrator, TTxMessages& messages, bool attachOnly) override;
  int ComputeDerivatives(TKyDVector& dx) override;
  void UpdateNortonAdmittance() override;
  void UpdateCurrentFromVoltage(const TComplex& v) override;
  TComplex NortonSourceCurrent(const TComplex& v) const override;
  double ElectricalPower() const override;
  double InternalVoltageD() const override { return -Fluxes().Q * SpeedFactor(); }
  double InternalVoltageQ() const override { return Fluxes().D * SpeedFactor(); }
  // 1 + dw, or 1 with the power system's stator speed voltage off.
  double SpeedFactor() const;
  // The generator's base over the system's, over the step-up tap: the source's scale.
  double SourceRatio() const;
  double FieldCurrent() const override;
  double FieldCurrentOutput() const override { return FieldCurrent(); }

  virtual double SubtransientReactanceQ() const { return Xdpp; }
  virtual void InitializeInternalFluxes(double vd, double vq, double& psiD, double& psiQ, double& psiDpp);
  virtual double EqpDerivative() const { return (AppliedFieldVoltage() - FieldCurrent()) / Tdop; }
  virtual double PsiDpDerivative() const { return (State(2) - State(3) - (Xdp - Xl) * Id) / Tdopp; }
  virtual double PsiQpp() const { return State(4); }
  virtual double PsiQppDerivative() const;
  virtual double PsiDpp() const;

  double Xd = 0.0, Xdpp = 0.0, Xq = 0.0, Tdop = 0.0, Tdopp = 0.0, Tqopp = 0.0, Xl = 0.0;
  double Eqp0 = 0.0, PsiDp0 = 0.0, PsiQpp0 = 0.0;

  // The fluxes at the machine's states x (state 0 first; null: not registered), kept for the
  // states they were taken at: psi''d from E'q and psi'd, psi''q the state (or, for the round
  // rotor, from psi'q and E'd).
  TTxSubtransientFluxes& FluxesAt(const double* x) const {
    if (x != nullptr && fluxes_.Known && std::memcmp(x + 2, fluxes_.Of, 3 * sizeof(double)) == 0 &&
        (!roundRotor_ || std::memcmp(x + 5, fluxes_.Of + 3, sizeof(double)) == 0))
      return fluxes_;
    return TakeFluxes(x);
  }
  // The states the machine takes (5, the round rotor 6) and its registered block of them.
  int FluxStateCount() const { return roundRotor_ ? 6 : 5; }
  const double* RegisteredStates() const { return StateBlock(FluxStateCount()); }

 protected:
  TTxSubtransientFluxes& Fluxes() const { return FluxesAt(RegisteredStates()); }
  // Takes them anew unless they hold for the states (null: states not registered).
  TTxSubtransientFluxes& TakeFluxes(const double* states) const;
  // psi''q from the four states the fluxes are taken at.
  virtual double QuadratureFlux(const double* of) const;
  // The saturation factor of the fluxes, taken once for them.
  double FluxSaturation(TTxSubtransientFluxes& f) const;
  // The constants of the parameters: (X'd - X''d) / (X'd - Xl)^2 of the field current (0 for
  // X'd = Xl), the factors of E'q and psi'd in psi''d, and the reciprocals of the time
  // constants (0 for a time constant of 0, which the checks refuse). Taken when the record is
  // read and at initialisation.
  virtual void PrepareConstants();
  double fieldK_ = 0.0;
  double fluxOfEqp_ = 0.0, fluxOfPsiDp_ = 0.0;
  double invTdop_ = 0.0, invTdopp_ = 0.0, invTqopp_ = 0.0;
  // Set by the round-rotor machines: psi''q follows from two states.
  bool roundRotor_ = false;
  // The checks every machine of the line needs before it divides; false with a message.
  virtual bool CheckParameters(TTxMessages& messages);
  // psi'' and the saturation factor S(psi'') (0 when psi'' is 0): the fitted curve gives the
  // record's S(1.0) and S(1.2) at 1.0 and 1.2 pu, and psi''d S(psi''), psi''q S(psi'') are the
  // saturation's parts on the two axes.
  double SaturationFactor(double& psi) const;
  // The q reactance the initial rotor angle is found with: Xq, or with q-axis saturation the
  // saturated one at the power flow's |psi''| (GENSAE, GENROU, GENROE).
  virtual double InitialReactanceQ();
  double SaturatedReactanceQ();
  // The field current with the saturation of psi'' (GENSAE, GENROU, GENROE).
  double SaturatedFieldCurrent() const;
  double SaturatedFieldCurrentOf(TTxSubtransientFluxes& f) const;
};

class TTxGENSAEMachineModel : public TTxGENSALMachineModel {
 public:
  using TTxGENSALMachineModel::TTxGENSALMachineModel;
  static const TTxClassInfo& Class();
  const TTxClassInfo& ClassInfo() const override { return Class(); }
  bool IsExponentialSaturation() const override { return true; }
  void InitializeInternalFluxes(double vd, double vq, double& psiD, double& psiQ, double& psiDpp) override;
  double FieldCurrent() const override;
  double PsiQppDerivative() const override;
  double InitialReactanceQ() override { return SaturatedReactanceQ(); }

 protected:
  bool CheckParameters(TTxMessages& messages) override;
};

class TTxGENROUMachineModel : public TTxGENSALMachineModel {
 public:
  TTxGENROUMachineModel(TTxPowerSystem* powerSystem, TTxGenericObject* owner);
  static const TTxClassInfo& Class();
  const TTxClassInfo& ClassInfo() const override { return Class(); }
  bool ReadRecord(TTxReader& reader, int version) override;
  bool Initialize(TTxIntegrationObject* integrator, TTxMessages& messages, bool attachOnly) override;
  int ComputeDerivatives(TKyDVector& dx) override;
  // Its fluxes and saturation are kept for the states and currents they were taken at.
  bool EvaluatesWithoutMemory() const override { return true; }
  bool IsExponentialSaturation() const override { return false; }
  void InitializeInternalFluxes(double vd, double vq, double& psiD, double& psiQ, double& psiDpp) override;
  double PsiQpp() const override;
  double FieldCurrent() const override;
  double InitialReactanceQ() override { return SaturatedReactanceQ(); }

  double Xqp = 0.0, Tqop = 0.0;
  double Edp0 = 0.0, PsiQp0 = 0.0;
  // The singles a record of a type that runs on this model carries after its own, read and not
  // taken.
  int TrailingValues = 0;

 protected:
  bool CheckParameters(TTxMessages& messages) override;
  double QuadratureFlux(const double* of) const override;
  // Besides the salient-pole machine's: the factors of E'd and psi'q in psi''q, 1 / T'qo,
  // (Xq - Xl) / (Xd - Xl) of the q-axis saturation and (X'q - X''q) / (X'q - Xl)^2.
  void PrepareConstants() override;
  double fluxOfEdp_ = 0.0, fluxOfPsiQp_ = 0.0;
  double invTqop_ = 0.0, saturationQ_ = 0.0, innerK_ = 0.0;
};

class TTxGENROEMachineModel : public TTxGENROUMachineModel {
 public:
  using TTxGENROUMachineModel::TTxGENROUMachineModel;
  static const TTxClassInfo& Class();
  const TTxClassInfo& ClassInfo() const override { return Class(); }
  bool IsExponentialSaturation() const override { return true; }
};

// The base of every governor: the mechanical power it delivers to its generator and, for a
// cross-compound unit, to the generator of its second shaft.
class TTxGenericGovernorModel : public TTxDynamicGenObject {
 public:
  using TTxDynamicGenObject::TTxDynamicGenObject;
  static const TTxClassInfo& Class();
  const TTxClassInfo& ClassInfo() const override { return Class(); }
  void SetSecondDevice(std::int32_t busNumber, const std::string& id) override;
  std::int32_t SecondBusNumber() const override { return secondBus_; }
  std::string SecondDeviceId() const override { return secondId_; }

  virtual bool HasTurbineStages() const { return false; }
  virtual double MechanicalPower() const { return GovernorOutput(); }
  virtual double GovernorOutput() const { return State(0); }
  virtual double AuxiliaryOutput() const { return 0.0; }
  virtual double LinkedMechanicalPower() const { return 0.0; }

  // Moves the load reference so that the governor's steady state at nominal speed gives the
  // power pm (machine base; the electrical power for a governor whose droop acts on it);
  // false when the model has no reference that does (an isochronous governor, say).
  virtual bool MoveSetpoint(double) { return false; }

  double GenElectricalPower() const;
  double SpeedDeviation() const;
  double SpeedPerUnit() const;
  double MachineBaseMVA() const;
  double NominalFrequency() const;
  static double ZeroSignal() { return 0.0; }

  double PowerReference = 0.0;
  // The reference and the machine's mechanical power when the run started (machine base),
  // noted by the generator once every governor has started.
  double InitialReference = 0.0;
  double InitialSetpoint = 0.0;
};

// The base of every power system stabilizer: the signal the exciter receives.
class TTxGenericStabilizerModel : public TTxDynamicGenObject {
 public:
  using TTxDynamicGenObject::TTxDynamicGenObject;
  static const TTxClassInfo& Class();
  const TTxClassInfo& ClassInfo() const override { return Class(); }
  double FieldValue(int fieldType, int index) const override;

  virtual double StabilizerSignal() const { return 0.0; }
  virtual bool IsBPAStabilizer() const { return false; }
  // Kinds 0 speed, 1 bus frequency, 2 electrical power change, 3 accelerating power, 4
  // terminal voltage against the reference value; the published codes 1-5 map on them.
  double StabilizerInputByKind(std::uint8_t kind) const;
  double StabilizerInputByCode(int code) const;

  double ReferenceValue = 0.0;
};

// The model places of a generator.
enum class TTxGenModelPlace : std::uint8_t {
  Machine,
  Exciter,
  Governor,
  Stabilizer,
  Compensator,
  UnderExcitationLimiter,
  OverExcitationLimiter,
  TurbineLoadController,
};

// A dense state matrix with its column labels.
struct TTxStateMatrix {
  std::string Name;
  int Size = 0;
  std::vector<double> Values;  // row-major
  std::vector<std::string> Labels;
  double At(int row, int column) const { return Values[static_cast<std::size_t>(row * Size + column)]; }
};

class TTxGenObject : public TTxGenericObject {
 public:
  using TTxGenericObject::TTxGenericObject;
  ~TTxGenObject() override;
  static const TTxClassInfo& Class();
  const TTxClassInfo& ClassInfo() const override { return Class(); }
  // The record and its models; records of model families this engine does not simulate are
  // skipped by their sizes and counted in skipped (one count per place).
  bool ReadGenRecord(TTxReader& reader, int version, TTxMessages& log, std::array<int, 8>& skipped);
  std::string ObjectText(int style, int width) const override;
  bool Initialize(TTxIntegrationObject* integrator, TTxMessages& messages, bool attachOnly) override;
  bool InitializeSecondStage(TTxIntegrationObject* integrator, TTxMessages& messages, bool flag) override;
  int FirstStateIndex() const override;
  int LastStateIndex() const override;
  bool Trip();
  void BindReferences();
  void ApplyFieldChange(int fieldType, std::int32_t index, bool relative, double value) override;
  // The unit's power set point: its mechanical power's in MW (the governor's, or the constant
  // one without a governor) or, without a machine, its scheduled apparent power in MVA.
  double SetpointMW() const;
  // Sets it to value, or to value percent of the present one: the governor's load reference
  // moves so that its steady state gives it, a machine without a governor takes it as its
  // mechanical power, a unit without a machine as its scheduled apparent power (at its power
  // factor). False with the reason when the unit has nothing that follows it.
  bool ChangeSetpoint(bool percent, double value, std::string& why);
  // Back to the set point of the run's start.
  void ResetSetpoint();
  bool FieldAvailable(int fieldType, int index) const;
  double FieldValue(int fieldType, int index) const override;
  bool FieldReadsWithTurnPending(int fieldType) const override;

  TTxGenericMachineModel* Machine() const { return machine_.get(); }
  TTxGenericSynchMachineModel* SynchMachine() const;

  // Inputs imposed on the machine from outside its models, as functions of the simulated
  // time in seconds: when set, the field voltage (machine field base) and the mechanical
  // power (machine base) follow them instead of the exciter, the governor or the initial
  // values. A comparison against recorded trajectories imposes the recorded controls.
  std::function<double(double)> ImposedFieldVoltage;
  std::function<double(double)> ImposedMechanicalPower;
  TTxDynamicGenObject* Exciter() const { return others_[0].get(); }
  // The exciter when it is an exciter model (null otherwise).
  TTxGenericExciterModel* ExciterModel() const;
  TTxGenericGovernorModel* Governor() const;
  TTxGenericStabilizerModel* Stabilizer() const;
  TTxGenericCompensatorModel* Compensator() const;
  TTxDynamicGenObject* Model(TTxGenModelPlace place) const;
  void SetModel(TTxGenModelPlace place, std::unique_ptr<TTxDynamicModelObject> model);
  // How many times a machine was set on this thread: lists of generators by their machines
  // are made again when it moved.
  static std::uint64_t MachineSetCount() { return machinesSet_; }
  TTxGenericGovernorModel* PartnerGovernor = nullptr;

  // ---- the models by kind for the state displays: 1 machine, 2 exciter, 3 governor,
  // 4 stabilizer; states and outputs 1-based. Another kind has no states, outputs or names.
  std::string ModelNameOfKind(std::uint8_t kind) const;
  int NumberOfStatesOfKind(std::uint8_t kind) const;
  std::string StateNameOfKind(std::uint8_t kind, int i) const;
  double StateValueOfKind(std::uint8_t kind, int i) const;
  int NumberOfOtherOutputsOfKind(std::uint8_t kind) const;
  std::string OtherOutputNameOfKind(std::uint8_t kind, int i) const;
  double OtherOutputValueOfKind(std::uint8_t kind, int i) const;
  double StateDerivativeOfKind(std::uint8_t kind, int i, bool& algebraic) const;
  // "Ignored" for an algebraic state; empty without a model of the kind.
  std::string StateDerivativeTextOfKind(std::uint8_t kind, int i, int decimals, int width) const;

  // ---- network interface ----
  TComplex ScheduledCurrent() const;
  TComplex DeviceCurrent() const;
  void AddNetworkAdmittance(TComplex& y, bool includeVoltageDependent) const;
  TComplex NetworkAdmittance() const;
  TComplex SourceCurrent() const;
  void UpdateMachineCurrent();
  // The machine's admittance check, while the generator is in service.
  void CheckAdmittanceChange(bool& changed, TComplex& entry) const;
  bool IsVoltageDependentInjection() const { return ConstantInjection && VoltageDependentInjection; }
  // In service without a machine, with a voltage-dependent injection: the Newton method
  // takes its current and the current's derivatives at the bus.
  bool DrawsInjectionCurrent() const { return GetEnabled() && machine_ == nullptr && IsVoltageDependentInjection(); }
  double InjectedActivePower(double v) const;
  double InjectedReactivePower(double v) const;
  bool InjectionCurrent(double& ire, double& iim) const;
  // dRe I/dRe V, dRe I/dIm V, dIm I/dIm V, dIm I/dRe V.
  bool InjectionJacobian(double& rr, double& ri, double& ii, double& ir) const;

  // The linearisation of the generator's models against an infinite bus of voltage vInf
  // behind zth (generator base): central differences of 1e-4 on each state. The caller
  // saves the integrator's start states first; everything is restored afterwards.
  TTxStateMatrix ComputeStateMatrix(TTxIntegrationObject& integrator, const TComplex& zth, TTxMessages* messages,
                                    TKyDVector& d1, TKyDVector& d2, const TComplex& vInf);

  // ---- terminal conditions and extremes ----
  void InitializeTerminalConditions(const TComplex& v0);
  void UpdateTerminalConditions(const TComplex& v);
  // The terminal conditions behind the step-up at the bus voltage v, with i the unit's current
  // on its own base on the machine side of the tap.
  void TakeTerminalConditions(const TComplex& v, const TComplex& i) {
    TComplex e = v;
    if ((GetEnabled() && Tap != 1.0F) || RT != 0.0F || XT != 0.0F) {
      if (Tap != 1.0F) e = ComplexScale(e, 1.0 / Tap);
      e = ComplexAdd(e, ComplexMul(TComplex{RT, XT}, i));
    }
    EtMag = std::sqrt(ComplexAbsSqr(e));
    etPhasor_ = e;
    etAngleKnown_ = false;
    const TComplex s = ComplexMul(e, ComplexConj(i));
    Pt = s.Re;
    Qt = s.Im;
  }
  void TrackExtremes(bool reset, const TTxTime& time);
  // Turns the angles of the models of an enabled generator with its bus (a re-reference);
  // a tripped generator's angle at its trip turns with them.
  void ShiftAngle(const TComplex& rotation, double angle);

  // ---- accessors ----
  double SystemToGenBase() const;
  double GenToSystemBase() const;
  // A synchronous machine's angle and speed are its first two states, asked without a
  // virtual call.
  double RotorAngle() const {
    if (synchMachine_ != nullptr) return synchMachine_->RotorAngle();
    return machine_ ? machine_->RotorAngle() : 0.0;
  }
  // The rotor angle as it stands after the pending turn, and with the run's turns added back.
  double ReferencedRotorAngle() const;
  double RotorAngleNoShift() const;
  double SpeedDeviation() const {
    if (synchMachine_ != nullptr) return synchMachine_->RotorSpeedDeviation();
    return machine_ ? machine_->RotorSpeedDeviation() : 0.0;
  }
  double SpeedPerUnit() const { return 1.0 + SpeedDeviation(); }
  double SpeedDeviationRadPerSecond() const;
  // A unit out of service (tripped) gives and takes no power.
  double ElectricalPower() const { return machine_ && GetEnabled() ? machine_->ElectricalPower() : 0.0; }
  double ElectricalPowerOnSystemBase() const { return ElectricalPower() * GenToSystemBase(); }
  double MechanicalPower() const { return machine_ && GetEnabled() ? machine_->MechanicalPowerInput() : 0.0; }
  double MechanicalPowerOnSystemBase() const { return MechanicalPower() * GenToSystemBase(); }
  double AcceleratingPower() const;
  double MechanicalPowerMinusTerminalPower() const { return MechanicalPower() - Pt; }
  // What the generator puts into its bus (system base).
  TComplex BusPower() const;
  double BusActivePower() const;
  double BusReactivePower() const;
  double TerminalVoltage() const { return EtMag; }
  TComplex TerminalVoltagePhasor() const { return ComplexFromPolar(EtMag, EtAngle()); }
  // The terminal voltage's angle, taken from the phasor when first asked after a solution.
  double EtAngle() const {
    if (!etAngleKnown_) {
      etAngle_ = ComplexArg(etPhasor_);
      etAngleKnown_ = true;
    }
    return etAngle_;
  }
  TComplex TerminalCurrentPhasor() const;
  // The compensated voltage when the generator has a compensator, otherwise the exciter's
  // voltage input, otherwise the terminal voltage magnitude: what the exciter regulates on
  // and what the stabilizer and static var compensator models that regulate on the
  // compensated voltage read. The stabilizers' general voltage input signal is the terminal
  // voltage magnitude, not this.
  double RegulatedVoltage() const;
  double TerminalVoltageD() const;
  double TerminalVoltageQ() const;
  double FieldVoltage() const;
  double InitialFieldVoltage() const;
  double FieldCurrent() const;
  double StabilizerSignal() const;
  double BusFrequencyDeviation() const;
  bool GovernorTriggerReached(double secondsSinceEvent) const;

  TTxBusObject* Bus = nullptr;
  // The id of a machine record this engine does not simulate (skipped when read; 0: none):
  // the unit then injects its scheduled power.
  std::int16_t SkippedMachineId = 0;
  std::int32_t BusNumberRead = 0;
  std::string Id;
  std::int32_t Index = 0;
  float MBase = 0.0F;
  float P0 = 0.0F, Q0 = 0.0F;
  // The terminal power at the start on the machine's base, in full: a stabilizer's power
  // deviation starts at exactly 0 (a single's rounding, or the step-up's losses, would start
  // its power path off balance).
  double P0OnGenBase = 0.0;
  // The scheduled output at the run's start (set-point events move P0 and Q0).
  float StartP0 = 0.0F, StartQ0 = 0.0F;
  // Kept in double precision so that a machine starts exactly in equilibrium.
  double Pm0 = 0.0;
  // The mechanical power set point (machine base): Pm0 until a set-point event moves it; a
  // machine without a simulated governor runs at it.
  double MechanicalSetpoint = 0.0;
  bool ConstantInjection = false;
  bool VoltageDependentInjection = false;
  bool InfiniteBusFlag = false;
  // Turned with the system after the trip, so that the average reference keeps its angle;
  // in double precision, as the turns add up over the run.
  double PreTripRotorAngle = 0.0;
  float RT = 0.0F, XT = 0.0F;
  float Tap = 1.0F, InvTap = 1.0F;
  double EtMag = 0.0, Pt = 0.0, Qt = 0.0;
  bool ExtremesValid = false;
  float MaxAngle = 0.0F, MinAngle = 0.0F;
  // The rotor angle the generator started from (radians), the extremes' reference.
  float StartAngle = 0.0F;
  TTxTime MaxAngleTime, MinAngleTime;
  float MaxSpeed = 0.0F, MinSpeed = 0.0F;
  TTxTime MaxSpeedTime, MinSpeedTime;
  bool HasAdmittance = false;
  float GAdd = 0.0F, BAdd = 0.0F;

 private:
  double InjectedPower(double scheduled, double v) const;
  TTxDynamicGenObject* ModelOfKind(std::uint8_t kind) const;

  static inline thread_local std::uint64_t machinesSet_ = 0;
  std::unique_ptr<TTxGenericMachineModel> machine_;
  std::array<std::unique_ptr<TTxDynamicGenObject>, 7> others_{};  // exciter onwards
  // The models by their kind, found once when a model is set: the models ask for each other
  // at every derivative evaluation.
  TTxGenericSynchMachineModel* synchMachine_ = nullptr;
  TTxGenericExciterModel* exciter_ = nullptr;
  TTxGenericGovernorModel* governor_ = nullptr;
  TTxGenericStabilizerModel* stabilizer_ = nullptr;
  TTxGenericCompensatorModel* compensator_ = nullptr;
  // The terminal voltage phasor of the latest solution and its angle once asked for.
  TComplex etPhasor_;
  mutable double etAngle_ = 0.0;
  mutable bool etAngleKnown_ = true;
};

// The power system's generators, sorted by bus number then id.
class TTxGenVector {
 public:
  int Count() const { return static_cast<int>(items_.size()); }
  TTxGenObject* ByIndex(int i) const { return i >= 1 && i <= Count() ? items_[static_cast<std::size_t>(i - 1)].get() : nullptr; }
  void Clear() { items_.clear(); }
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }
  // Reads count records; generators whose bus is not found are refused and counted.
  bool ReadSection(TTxReader& reader, int version, std::int32_t count, TTxPowerSystem* ps, TTxMessages& log);
  TTxGenObject* Find(std::int32_t bus, const std::string& id) const;
  void AttachToBuses(bool markInfiniteBuses);
  void BindReferences();
  bool InitializeGenerators(TTxIntegrationObject& integrator, TTxMessages& messages);
  void InitializeAllTerminalConditions();
  void UpdateAllTerminalConditions();
  void TrackAllExtremes(bool reset, const TTxTime& time);
  void MarkAllEventTimes(const TTxTime& time);
  void SetVoltageDependentInjection(bool flag);
  double AverageRotorAngle(bool weighted) const;
  void RotorAngleRange(double& maximum, double& minimum) const;
  // int32 count, then per generator its flag, a reserved single, the angle and speed
  // extremes as singles and their four times.
  void WriteExtremes(TKyStream& stream) const;

 private:
  std::vector<std::unique_ptr<TTxGenObject>> items_;
};

// Makes a generator model by its id; null for an id this engine does not simulate.
std::unique_ptr<TTxDynamicGenObject> MakeGenModel(std::int16_t id, TTxPowerSystem* powerSystem, TTxGenObject* gen);

}  // namespace ky
