// The induction motors a load holds beside its static models: the CIM family (CIM5, its
// single-cage form that the composite load builds, CIM6, CIMW), MOTORW and the two BPA
// motors. A motor takes part of the load's power-flow P, finds its slip from its equivalent
// circuit and is then integrated like a machine: rotor speed and the internal voltages (in
// the network frame) are states, the network sees the stator admittance Ys in its matrix
// and the injection Ys*E, and an under-voltage timer may trip the motor.
//
// Per-unit values are on the motor's MVA base as read and on the system base after
// SetSystemBase, which always starts again from the values read (so a second set-up does not
// rescale twice).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "foundation/Complex.h"
#include "stability/engine/LoadModels.h"

namespace ky {

struct TTxTime;

// The equivalent circuit's steady state at one slip, with the bus voltage on the real axis.
struct TTxMotorSteadyState {
  double P = 0.0, Q = 0.0;
  TComplex I;
  TComplex InternalVoltage;
  double AirGapTorque = 0.0;
};

// The result of the slip search: 0 success, 1 failure, 2 no-load power above the target.
struct TTxSlipSearch {
  int Code = 1;
  double Slip = 0.0;
  double Q = 0.0;
  double AirGapTorque = 0.0;
};

class TTxGenericInductionMotorModel : public TTxLoadModel {
 public:
  enum class TKind : std::uint8_t { CIM5, CIM6, CIMW, MotorW, BPAI, BPAL };

  TTxGenericInductionMotorModel(TTxPowerSystem* powerSystem, TTxLoadObject* load, TKind kind);

  TKind Kind() const { return kind_; }
  bool IsBPA() const { return kind_ == TKind::BPAI || kind_ == TKind::BPAL; }
  bool HasCircuitParameters() const { return kind_ != TKind::MotorW; }
  bool TakesConstantPowerShare() const { return kind_ == TKind::MotorW; }
  bool IsDoubleCage() const { return !SingleCage; }

  // ---- load-model operations ----
  void SetRatedPower(double mw) override;
  void SetSystemBase(bool recompute, double sbase) override;
  bool InitializeShare(double& pDrawn, double& qDrawn, double tolerance, double pShare, double qShare,
                       double v0) override;
  double ActivePower(double) const override;
  double ReactivePower(double) const override;
  double ConstantPowerP(double v) const override { return ActivePower(v); }
  double ConstantPowerQ(double v) const override { return ReactivePower(v); }
  bool Initialize(TTxIntegrationObject* integrator, TTxMessages& messages, bool attachOnly) override;
  int UpdateAlgebraicStates(TKyDVector& x, const TKyBVector& algebraic) override;
  int ComputeDerivatives(TKyDVector& dx) override;
  double OtherOutputValue(int index) const override;
  bool Deactivate() override;
  void ShiftAngle(const TComplex& rotation, double angle) override;
  // The under-voltage timer after a step: below VT for TT seconds schedules the motor's trip
  // TB later (one event; the timer stops while V is at or above VT; VT = 0 never trips).
  void CheckTrip(const TTxTime& now, double v);

  // ---- the motor ----
  TComplex StatorImpedance() const;
  void UpdateStatorAdmittance();
  // Y += Ys while connected.
  void AddStatorAdmittance(TComplex& y) const;
  TComplex InternalVoltage() const;
  TComplex SourceCurrent() const { return ComplexMul(InternalVoltage(), Ys); }
  double ElectricalTorque() const;
  double MechanicalTorque() const;
  double TorqueSpeedFactor(double speed) const;
  double Speed() const { return State(0); }
  void UpdateMotorCurrent(const TComplex& v);
  TTxMotorSteadyState SteadyStateAtSlip(double slip, double v) const;
  TTxSlipSearch SolveSlipForPower(double target, double tolerance, double v) const;
  double MotorSaturationFactor(double x) const;
  bool InUse() const;

  // Read values (motor base).
  std::int32_t IT = 1;
  float RsRead = 0, XsRead = 0, XmRead = 0, RrRead = 0, XrRead = 0, R2Read = 0, X2Read = 0;
  float E1 = 0, SE1 = 0, E2 = 0, SE2 = 0;
  float MVABaseRead = 0, Pmult = 1, HRead = 0, VT = 0, TTRead = 0, TB = 0;
  float XRead = 0, XpRead = 0, XppRead = 0, Tp0Read = 0, Tpp0Read = 0;  // MotorW
  float KineticEnergy = 0, MVARatio = 1, InitialSlip = 0;              // BPA
  float Dexp = 0, A = 0, B = 0, E = 0, C0 = 0;                         // torque polynomial
  double Fraction = 1.0;
  bool SingleCage = true;

  // Working values (system base after SetSystemBase).
  bool Connected = false;
  double MVABase = 0.0;
  double Rs = 0, Xs = 0, Xm = 0, Rr = 0, Xr = 0, R2 = 0, X2 = 0;
  double Xp = 0, X = 0, Xpp = 0, InvTp0 = 0, InvTpp0 = 0, InvTwoH = 0, OmegaB = 0;
  double TTSeconds = 0;
  double SatA = 0, SatB = 0;
  double K1 = 0, K2 = 0, Kx = 0, DX = 0, DXp = 0;
  double T0 = 0, TorqueC = 0;
  double PFit = 0, QFit = 0, SlipFit = 0;
  TComplex Ys;
  TComplex I;
  TComplex EFit;  // the internal voltage at the fit
  bool TimerRunning = false;
  double TimerStart = 0.0;
  bool TripScheduled = false;

 protected:
  // Fits the saturation curve through (E1, SE1) and (E2, SE2).
  void FitSaturation();
  double State(int k) const;
  void SetState(int k, double value);

 private:
  bool FitCircuit(double p, double tolerance, double v, double& pDrawn, double& qDrawn);
  bool FitBPA(double p, double v, double& pDrawn, double& qDrawn);
  void InitializeDoubleCage(const TComplex& v, const TComplex& i0);
  void RefineDeepBar(double eppr, double eppi, double ir, double ii, double (&x)[4]);
  bool usable_ = true;
  TKind kind_;
};

// The CIM family: the common block (IT, Ra, Xa, Xm, R1, X1, R2, X2, E1, S(E1), E2, S(E2), MVA
// base, Pmult, H, VT, TT in cycles, TB) and the torque values of each model.
class TTxCIM5LoadModel : public TTxGenericInductionMotorModel {
 public:
  TTxCIM5LoadModel(TTxPowerSystem* powerSystem, TTxLoadObject* load) : TTxGenericInductionMotorModel(powerSystem, load, TKind::CIM5) {}
  static const TTxClassInfo& Class();
  const TTxClassInfo& ClassInfo() const override { return Class(); }
  bool ReadRecord(TTxReader& reader, int version) override;
};

// The single-cage CIM5 that the composite load builds from its constants (no stream).
class TTxCIM5_SingleCage_LoadModel : public TTxCIM5LoadModel {
 public:
  struct TCircuit {
    double Ra, Xa, Xm, R1, X1, H;
  };
  TTxCIM5_SingleCage_LoadModel(TTxPowerSystem* powerSystem, TTxLoadObject* load, const TCircuit& circuit,
                               double fraction);
  static const TTxClassInfo& Class();
  const TTxClassInfo& ClassInfo() const override { return Class(); }
};

class TTxCIM6LoadModel : public TTxGenericInductionMotorModel {
 public:
  TTxCIM6LoadModel(TTxPowerSystem* powerSystem, TTxLoadObject* load) : TTxGenericInductionMotorModel(powerSystem, load, TKind::CIM6) {}
  static const TTxClassInfo& Class();
  const TTxClassInfo& ClassInfo() const override { return Class(); }
  bool ReadRecord(TTxReader& reader, int version) override;
};

class TTxCIMWLoadModel : public TTxGenericInductionMotorModel {
 public:
  TTxCIMWLoadModel(TTxPowerSystem* powerSystem, TTxLoadObject* load) : TTxGenericInductionMotorModel(powerSystem, load, TKind::CIMW) {}
  static const TTxClassInfo& Class();
  const TTxClassInfo& ClassInfo() const override { return Class(); }
  bool ReadRecord(TTxReader& reader, int version) override;
};

// MOTORW: given by X, X' and T'0 (and X'', T''0 for its second cage); it takes only the
// constant-power fraction of its load.
class TTxGEMotorWLoadModel : public TTxGenericInductionMotorModel {
 public:
  TTxGEMotorWLoadModel(TTxPowerSystem* powerSystem, TTxLoadObject* load) : TTxGenericInductionMotorModel(powerSystem, load, TKind::MotorW) {}
  static const TTxClassInfo& Class();
  const TTxClassInfo& ClassInfo() const override { return Class(); }
  bool ReadRecord(TTxReader& reader, int version) override;
};

class TTxBPAInductionMotorModelI : public TTxGenericInductionMotorModel {
 public:
  TTxBPAInductionMotorModelI(TTxPowerSystem* powerSystem, TTxLoadObject* load) : TTxGenericInductionMotorModel(powerSystem, load, TKind::BPAI) {}
  static const TTxClassInfo& Class();
  const TTxClassInfo& ClassInfo() const override { return Class(); }
  bool ReadRecord(TTxReader& reader, int version) override;
};

class TTxBPAInductionMotorModelL : public TTxGenericInductionMotorModel {
 public:
  TTxBPAInductionMotorModelL(TTxPowerSystem* powerSystem, TTxLoadObject* load) : TTxGenericInductionMotorModel(powerSystem, load, TKind::BPAL) {}
  static const TTxClassInfo& Class();
  const TTxClassInfo& ClassInfo() const override { return Class(); }
  bool ReadRecord(TTxReader& reader, int version) override;
};

// Makes a motor by its id; null for an id that is not a motor.
std::unique_ptr<TTxGenericInductionMotorModel> MakeMotorModel(std::int16_t id, TTxPowerSystem* powerSystem,
                                                              TTxLoadObject* load);

}  // namespace ky
