// The engine's loads and their static load models. A load holds the power-flow P0 + jQ0 of
// one bus device and draws it through up to three static models (ZIP and its family,
// impedance, exponential, discharge lighting), two motor places and a frequency model; it
// shares P0 and Q0 among its models at the power-flow voltage and then sums their
// admittances, currents and current derivatives for the network solution. The composite
// load record builds a mix of motors, discharge lighting and a ZIP load into its load.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "foundation/Complex.h"
#include "stability/engine/EngineObject.h"

namespace ky {

class TTxBusObject;
class TTxGenericInductionMotorModel;
class TTxLoadObject;
struct TTxTime;

// The four partial derivatives of a drawn current with respect to the bus voltage.
struct TTxCurrentJacobian {
  double IrVr = 0.0, IrVi = 0.0, IiVr = 0.0, IiVi = 0.0;
};

// The base of every load model. V is a bus voltage magnitude, quantities per unit on the
// system base.
class TTxLoadModel : public TTxDynamicBusShuntObject {
 public:
  TTxLoadModel(TTxPowerSystem* powerSystem, TTxLoadObject* load);

  const TTxClassInfo& ClassInfo() const override;
  TTxGenericObject* Owner() const override;
  std::string KeyText(int style, int width) const override;
  TTxLoadObject* Load() const { return load_; }

  // Fits the model to its share at the power-flow voltage V0; P and Q drawn out.
  virtual bool InitializeShare(double& pDrawn, double& qDrawn, double tolerance, double pShare, double qShare,
                               double v0);
  virtual void SetSystemBase(bool, double) {}
  // Motors: the rated power from the share (the load passes its P share times Sbase).
  virtual void SetRatedPower(double) {}
  virtual TComplex ConstantAdmittance() const { return {}; }
  virtual TComplex EquivalentAdmittance(double) const { return ConstantAdmittance(); }
  virtual double ActivePower(double) const { return 0.0; }
  virtual double ReactivePower(double) const { return 0.0; }
  // The current drawn by the parts outside the admittance matrix at the bus's present
  // voltage (Vr + jVi); false when the model has none.
  virtual bool CurrentInjection(const TComplex& v, double& ir, double& ii) const;
  virtual bool CurrentJacobian(const TComplex& v, TTxCurrentJacobian& j) const;
  // False for a model that never draws a current outside the matrix (neither of the two
  // above gives one), whatever its state: the network then leaves it out of the walk.
  virtual bool DrawsCurrent() const { return true; }
  virtual double ConstantPowerFraction() const { return 0.0; }
  virtual double ConstantPowerP(double) const { return 0.0; }
  virtual double ConstantPowerQ(double) const { return 0.0; }
  virtual double ConstantCurrentP(double) const { return 0.0; }
  virtual double ConstantCurrentQ(double) const { return 0.0; }
  virtual double ConstantImpedanceP(double) const { return 0.0; }
  virtual double ConstantImpedanceQ(double) const { return 0.0; }

  // The load's bus frequency deviation (0 without a measurement) and the thresholds.
  double FrequencyDeviation() const;
  double MinVoltS() const;
  double MinVoltI() const;

 protected:
  TTxLoadObject* load_;
};

// The exact partial derivatives of I = (P - jQ)/conj(V) with P = cP |V|^nP, Q = cQ |V|^nQ,
// added to j.
void AddPowerLawCurrentJacobian(const TComplex& v, double cP, double nP, double cQ, double nQ,
                                TTxCurrentJacobian& j);

class TTxZIPLoadModel : public TTxLoadModel {
 public:
  TTxZIPLoadModel(TTxPowerSystem* powerSystem, TTxLoadObject* load);
  // A ZIP model made from its coefficients, without a stream (the composite load).
  TTxZIPLoadModel(TTxPowerSystem* powerSystem, TTxLoadObject* load, double pp, double qp, double pi, double qi,
                  double pz, double qz);

  const TTxClassInfo& ClassInfo() const override;
  bool ReadRecord(TTxReader& reader, int version) override;
  bool InitializeShare(double& pDrawn, double& qDrawn, double tolerance, double pShare, double qShare,
                       double v0) override;
  TComplex ConstantAdmittance() const override { return {Pz, -Qz}; }
  TComplex EquivalentAdmittance(double v) const override;
  double ActivePower(double v) const override;
  double ReactivePower(double v) const override;
  bool CurrentInjection(const TComplex& v, double& ir, double& ii) const override;
  bool CurrentJacobian(const TComplex& v, TTxCurrentJacobian& j) const override;
  double ConstantPowerFraction() const override;
  double ConstantPowerP(double) const override { return PowerPartP(); }
  double ConstantPowerQ(double) const override { return PowerPartQ(); }
  double ConstantCurrentP(double) const override { return Effective(Pi, true); }
  double ConstantCurrentQ(double) const override { return Effective(Qi, false); }
  double ConstantImpedanceP(double) const override { return Effective(Pz, true); }
  double ConstantImpedanceQ(double) const override { return Effective(Qz, false); }

  virtual double PowerPartP() const;
  virtual double PowerPartQ() const;
  virtual double PMultiplier() const { return 1.0; }
  virtual double QMultiplier() const { return 1.0; }
  virtual bool ReadsOwnParameters() const { return false; }

  float Pp = 0.0F, Qp = 0.0F, Pi = 0.0F, Qi = 0.0F, Pz = 0.0F, Qz = 0.0F;
  float Kpf = 0.0F, Kqf = 0.0F;
  float Unused = 0.0F;
  // The second constant-power part (WSCC, BPA type LA).
  float P2 = 0.0F, Q2 = 0.0F, Kpf2 = 0.0F, Kqf2 = 0.0F;

 protected:
  // The effective value of a coefficient: multiplier and frequency bracket, as a single.
  double Effective(double c, bool active) const;
  // The scale of a second part in the fit.
  virtual bool FitsSecondPart() const { return false; }
  double PartPower(double v, double z, double i, double p) const;
};

class TTxEXTLLoadModel : public TTxZIPLoadModel {
 public:
  using TTxZIPLoadModel::TTxZIPLoadModel;
  static const TTxClassInfo& Class();
  const TTxClassInfo& ClassInfo() const override { return Class(); }
  bool ReadRecord(TTxReader& reader, int version) override;
  bool Initialize(TTxIntegrationObject* integrator, TTxMessages& messages, bool attachOnly) override;
  int ComputeDerivatives(TKyDVector& dx) override;
  std::uint8_t ApplyLimit(int index, TKyDVector& x) override;
  double PMultiplier() const override;
  double QMultiplier() const override;

  float KP = 0.0F, PMultMax = 0.0F, PMultMin = 0.0F, KQ = 0.0F, QMultMax = 0.0F, QMultMin = 0.0F;
  double P0 = 0.0, Q0 = 0.0, InvP0 = 0.0, InvQ0 = 0.0;
};

class TTxGEWSCCLoadModel : public TTxZIPLoadModel {
 public:
  using TTxZIPLoadModel::TTxZIPLoadModel;
  const TTxClassInfo& ClassInfo() const override;
  bool ReadRecord(TTxReader& reader, int version) override;
  bool ReadsOwnParameters() const override { return true; }
  double PowerPartP() const override;
  double PowerPartQ() const override;
  double ConstantPowerFraction() const override;

 protected:
  bool FitsSecondPart() const override { return true; }
};

class TTxBPATypeLA : public TTxZIPLoadModel {
 public:
  using TTxZIPLoadModel::TTxZIPLoadModel;
  const TTxClassInfo& ClassInfo() const override;
  bool ReadRecord(TTxReader& reader, int version) override;
  double PowerPartP() const override;
  double PowerPartQ() const override;
  double ConstantPowerFraction() const override;

 protected:
  bool FitsSecondPart() const override { return true; }
};

class TTxBPATypeLB : public TTxZIPLoadModel {
 public:
  using TTxZIPLoadModel::TTxZIPLoadModel;
  const TTxClassInfo& ClassInfo() const override;
  bool ReadRecord(TTxReader& reader, int version) override;
};

class TTxImpedanceLoadModel : public TTxLoadModel {
 public:
  using TTxLoadModel::TTxLoadModel;
  const TTxClassInfo& ClassInfo() const override;
  bool InitializeShare(double& pDrawn, double& qDrawn, double tolerance, double pShare, double qShare,
                       double v0) override;
  TComplex ConstantAdmittance() const override { return {G, -B}; }
  double ActivePower(double v) const override { return v * v * G; }
  double ReactivePower(double v) const override { return v * v * B; }
  double ConstantImpedanceP(double) const override { return G; }
  double ConstantImpedanceQ(double) const override { return B; }
  bool DrawsCurrent() const override { return false; }

  double G = 1.0, B = 1.0;
};

// The loads that draw their whole current outside the matrix at every voltage.
class TTxPowerLawLoadModel : public TTxLoadModel {
 public:
  using TTxLoadModel::TTxLoadModel;
  TComplex EquivalentAdmittance(double v) const override;
  bool CurrentInjection(const TComplex& v, double& ir, double& ii) const override;
};

class TTxIEELLoadModel : public TTxPowerLawLoadModel {
 public:
  using TTxPowerLawLoadModel::TTxPowerLawLoadModel;
  const TTxClassInfo& ClassInfo() const override;
  bool ReadRecord(TTxReader& reader, int version) override;
  bool InitializeShare(double& pDrawn, double& qDrawn, double tolerance, double pShare, double qShare,
                       double v0) override;
  double ActivePower(double v) const override;
  double ReactivePower(double v) const override;
  bool CurrentJacobian(const TComplex& v, TTxCurrentJacobian& j) const override;
  double ConstantPowerFraction() const override;
  double ConstantImpedanceP(double v) const override { return v > 0.0 ? ActivePower(v) / (v * v) : 0.0; }
  double ConstantImpedanceQ(double v) const override { return v > 0.0 ? ReactivePower(v) / (v * v) : 0.0; }

  std::array<float, 8> A{};  // a1..a8
  std::array<float, 6> N{};  // n1..n6
};

class TTXDLightLoadModel : public TTxPowerLawLoadModel {
 public:
  using TTxPowerLawLoadModel::TTxPowerLawLoadModel;
  TTXDLightLoadModel(TTxPowerSystem* powerSystem, TTxLoadObject* load, double np, double nq, double v1, double v0,
                     double scale);
  const TTxClassInfo& ClassInfo() const override;
  bool ReadRecord(TTxReader& reader, int version) override;
  bool InitializeShare(double& pDrawn, double& qDrawn, double tolerance, double pShare, double qShare,
                       double v0) override;
  double ActivePower(double v) const override { return Curve(v, Np, Kp); }
  double ReactivePower(double v) const override { return Curve(v, Nq, Kq); }
  bool CurrentJacobian(const TComplex& v, TTxCurrentJacobian& j) const override;
  double ConstantPowerP(double v) const override { return ByExponent(v, Np, Kp, 0); }
  double ConstantPowerQ(double v) const override { return ByExponent(v, Nq, Kq, 0); }
  double ConstantCurrentP(double v) const override { return ByExponent(v, Np, Kp, 1); }
  double ConstantCurrentQ(double v) const override { return ByExponent(v, Nq, Kq, 1); }
  double ConstantImpedanceP(double v) const override { return ByExponent(v, Np, Kp, 2); }
  double ConstantImpedanceQ(double v) const override { return ByExponent(v, Nq, Kq, 2); }

  float Np = 0.0F, Nq = 0.0F, V1 = 0.0F, V0 = 0.0F;
  double Scale = 1.0, Kp = 1.0, Kq = 1.0;

 private:
  double Curve(double v, double n, double k) const;
  double ByExponent(double v, double n, double k, int kind) const;
};

// Read and kept; it changes nothing in the load.
class TTxLDFRLoadModel : public TTxLoadModel {
 public:
  using TTxLoadModel::TTxLoadModel;
  const TTxClassInfo& ClassInfo() const override;
  bool ReadRecord(TTxReader& reader, int version) override;
  std::array<float, 4> Values{};
};

// The composite load record: its constructor fills the load's places.
struct TTxCLODRecord {
  float LM = 0, SM = 0, TEX = 0, DL = 0, PL = 0, KP = 0, R = 0, X = 0;
};
// Builds the parts of a composite load into the load. A KP = 0 mix without exciting current
// or constant power would have no reactive weight at all; its reactive remainder is then
// taken as constant power, like its active remainder.
void BuildCompositeLoad(TTxLoadObject& load, const TTxCLODRecord& record);

class TTxLoadObject : public TTxGenericObject {
 public:
  using TTxGenericObject::TTxGenericObject;
  ~TTxLoadObject() override;

  const TTxClassInfo& ClassInfo() const override;
  // The bus-device record, P0, Q0 and the model entries. The bus is resolved by number.
  bool ReadRecord(TTxReader& reader, int version) override;
  bool ReadLoadRecord(TTxReader& reader, int version, TTxMessages& log);
  void SetEnabled(bool value) override;
  std::string ObjectText(int style, int width) const override;
  bool Initialize(TTxIntegrationObject* integrator, TTxMessages& messages, bool attachOnly) override;
  // Out of service, and its connected motors deactivated.
  bool Trip();
  // The load's result fields 2800-2803 and 2826-2829; index 1 gives powers in MW.
  double FieldValue(int fieldType, int index) const override;
  // The motors' states (2803) are read after the turn.
  bool FieldReadsWithTurnPending(int fieldType) const override { return fieldType != 2803; }

  // Shares P0 and Q0 among the models at |V0|; false when a static fit failed.
  bool InitializeLoadModels(double v0, double tolerance);

  TComplex ConstantAdmittance() const;
  TComplex EquivalentAdmittance(double v) const;
  bool CurrentInjection(const TComplex& v, double& ir, double& ii) const;
  bool CurrentJacobian(const TComplex& v, TTxCurrentJacobian& j) const;
  // Whether one of its static models may draw a current outside the matrix.
  bool MayDrawCurrent() const;
  double TotalP() const;
  double TotalQ() const;
  double ConstantPowerP(double v) const;
  double ConstantPowerQ(double v) const;
  double ConstantCurrentP(double v) const;
  double ConstantCurrentQ(double v) const;
  double ConstantImpedanceP(double v) const;
  double ConstantImpedanceQ(double v) const;
  int NumberOfModels() const;
  std::string ModelNameByIndex(int i) const;
  bool HasEXTLModel() const;
  TTxLoadModel* StaticModel(int slot = 1) const;
  void SetStaticModel(int slot, std::unique_ptr<TTxLoadModel> model);
  double BusVoltageMagnitude() const;

  // ---- the motors (slot 1 or 2; only the composite load fills slot 2) ----
  TTxGenericInductionMotorModel* Motor(int slot) const;
  void SetMotor(int slot, std::unique_ptr<TTxGenericInductionMotorModel> motor);
  // Present, connected and in service, with the load in service.
  bool MotorInUse(int slot) const;
  // Whether either motor place holds a motor (in use or not).
  bool HasMotors() const { return motors_[0] != nullptr || motors_[1] != nullptr; }
  // Sum of Ys*E over the motors in use.
  TComplex MotorSourceCurrent() const;
  // Y += Ys of each motor in use.
  void AddMotorAdmittances(TComplex& y) const;
  // After a network solution: each motor in use takes its current at the bus's present V.
  void UpdateMotorCurrents();
  // After a step: the trip timers of every motor present.
  void CheckMotorTrips(const TTxTime& now);
  void ShiftAngle(const TComplex& rotation, double angle);

  TTxBusObject* Bus = nullptr;
  std::int32_t BusNumberRead = 0;
  std::string Id;
  std::int32_t Index = 0;
  float P0 = 0.0F, Q0 = 0.0F;
  int StaticCount = 1;
  std::unique_ptr<TTxLoadModel> FrequencyModel;

 private:
  template <class F>
  double SumStatic(F f) const;
  std::array<std::unique_ptr<TTxLoadModel>, 3> static_{};
  std::array<std::unique_ptr<TTxLoadModel>, 2> motors_{};
};

// -1, 0, 1 by bus number, then by id (length-prefixed bytes; a prefix first).
int CompareDevices(const TTxLoadObject& a, const TTxLoadObject& b);

// Makes a load model by its id (static models and motors); null for an id that is not a
// load model of this engine.
std::unique_ptr<TTxLoadModel> MakeLoadModel(std::int16_t id, TTxPowerSystem* powerSystem, TTxLoadObject* load);

}  // namespace ky
