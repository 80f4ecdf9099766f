// The synchronous machines whose Norton equivalent keeps the saliency of their network
// reactances: GENTRA, the BPA machines MMG2 to MMG6 and GenTPF. Their admittance is built
// from the mean of the two axis reactances and their source current carries a correction
// that depends on the terminal voltage (C times the voltage behind the reactances), so the
// network solution evaluates it again with every voltage estimate. The step-up's RT and XT
// are part of the equivalent of every class, as they are part of the initialisation.
#pragma once

#include "stability/engine/Generators.h"

namespace ky {

class TTxGenericSynchWithSaliencyModel : public TTxGenericSynchMachineModel {
 public:
  using TTxGenericSynchMachineModel::TTxGenericSynchMachineModel;
  static const TTxClassInfo& Class();
  const TTxClassInfo& ClassInfo() const override { return Class(); }

  bool HasOwnParameterBlock() const override { return true; }
  bool IsVoltageDependentSource() const override { return true; }
  void UpdateNortonAdmittance() override;
  void UpdateCurrentFromVoltage(const TComplex& v) override;
  TComplex NortonSourceCurrent(const TComplex& v) const override;
  double ElectricalPower() const override { return Iq * (TransientVoltageQ() - Xdp * Id) - Id * FluxQ(); }
  double InternalVoltageD() const override { return 0.0; }
  double InternalVoltageQ() const override { return TransientVoltageQ(); }
  double StateValue(int index, bool& valid) const override;

  // Whether the two network reactances differ.
  virtual bool IsSalient() const { return NetworkReactanceD() != NetworkReactanceQ(); }
  virtual double QuadratureReactance() const { return Xq; }
  virtual double FluxQ() const { return -Xq * Iq; }
  virtual double TransientVoltageQ() const { return State(2); }
  // The d- and q-axis reactances of the network equivalent.
  virtual double NetworkReactanceD() const { return Xdp; }
  virtual double NetworkReactanceQ() const { return QuadratureReactance(); }

  double Xd = 0.0, Xq = 0.0;
  // The saliency coefficient and the reciprocal determinant of the Norton impedance.
  double C = 0.0, R = 0.0;

 protected:
  double StepUpR() const;
  double StepUpX() const;
  // Steps 2-3 of every initialisation: the rotor angle with Xq, the currents, the terminal
  // voltage behind the step-up in the machine frame and psiD; Pm0 goes into the generator;
  // the angle and speed states are set.
  void InitialPoint(double& vd, double& vq, double& psiD);
};

class TTxGENTRAMachineModel : public TTxGenericSynchWithSaliencyModel {
 public:
  using TTxGenericSynchWithSaliencyModel::TTxGenericSynchWithSaliencyModel;
  static const TTxClassInfo& Class();
  const TTxClassInfo& ClassInfo() const override { return Class(); }
  bool ReadRecord(TTxReader& reader, int version) override;
  bool Initialize(TTxIntegrationObject* integrator, TTxMessages& messages, bool attachOnly) override;
  int ComputeDerivatives(TKyDVector& dx) override;
  double FieldCurrent() const override;
  double FieldCurrentOutput() const override { return Xd != 0.0 ? FieldCurrent() / Xd : 0.0; }
  virtual double EqpDerivative() const { return (AppliedFieldVoltage() - FieldCurrent()) * InvTdop; }

  double InvTdop = 0.0;
};

// The BPA machines: the level (2 to 6) decides the record, the states and the equations.
class TTxBPA_MMGMachineModel : public TTxGenericSynchWithSaliencyModel {
 public:
  TTxBPA_MMGMachineModel(TTxPowerSystem* powerSystem, TTxGenericObject* owner, int level);
  static const TTxClassInfo& Class();
  const TTxClassInfo& ClassInfo() const override { return Class(); }
  bool ReadRecord(TTxReader& reader, int version) override;
  bool Initialize(TTxIntegrationObject* integrator, TTxMessages& messages, bool attachOnly) override;
  int ComputeDerivatives(TKyDVector& dx) override;
  double RotorAcceleration() const override;
  // MMG5 and MMG6: the power of the subtransient voltages and the current the network
  // sees, as GenTPF; the lower levels the base's.
  double ElectricalPower() const override;
  double FieldCurrentOutput() const override;
  double InternalVoltageD() const override;
  double InternalVoltageQ() const override;
  double QuadratureReactance() const override { return level_ == 4 ? Xqp : Xq; }
  double FluxQ() const override { return level_ == 4 ? -State(3) - Xqp * Iq : -Xq * Iq; }
  double TransientVoltageQ() const override { return level_ == 2 ? Eqp0 : State(2); }
  double NetworkReactanceD() const override { return level_ >= 5 ? Xdpp : Xdp; }
  double NetworkReactanceQ() const override { return level_ >= 5 ? Xqpp : QuadratureReactance(); }
  // 1 when A is 0, else 1 + (B/A) x^(N-1).
  double BpaSaturationFactor(double x) const;
  virtual double EdppDerivative() const;

  int Level() const { return level_; }
  double Hmw = 0.0;
  double SatCoefA = 0.0, SatCoefB = 0.0, SatExpN = 0.0;
  double Xqp = 0.0, Xdpp = 0.0, Xqpp = 0.0;
  double InvTdop = 0.0, InvTqop = 0.0, InvTdopp = 0.0, InvTqopp = 0.0;
  // E'q of MMG2, constant from initialisation.
  double Eqp0 = 0.0;

 protected:
  // The record after the dynamic-generator part (GenTPF reads its own).
  virtual void ReadParameters(TTxReader& reader, int version);
  double EqpDerivative() const;
  int level_;
};

#define KY_TX_BPA_MMG(Name, Level)                                                                 \
  class Name : public TTxBPA_MMGMachineModel {                                                     \
   public:                                                                                         \
    Name(TTxPowerSystem* powerSystem, TTxGenericObject* owner)                                     \
        : TTxBPA_MMGMachineModel(powerSystem, owner, Level) {}                                     \
    static const TTxClassInfo& Class();                                                            \
    const TTxClassInfo& ClassInfo() const override { return Class(); }                             \
  };

KY_TX_BPA_MMG(TTxBPA_MMG2MachineModel, 2)
KY_TX_BPA_MMG(TTxBPA_MMG3MachineModel, 3)
KY_TX_BPA_MMG(TTxBPA_MMG4MachineModel, 4)
KY_TX_BPA_MMG(TTxBPA_MMG5MachineModel, 5)
KY_TX_BPA_MMG(TTxBPA_MMG6MachineModel, 6)

#undef KY_TX_BPA_MMG

// GenTPF reads the record the case writes for it: the machine block of the round-rotor line
// (with the M card values), then X''q and the acceleration factor. It runs the equations of
// MMG5 without saturation, with X''q as its own q-axis subtransient reactance; T'qo, X'q
// and Xl are read and not used.
class TTxGenTPFMachineModel : public TTxBPA_MMGMachineModel {
 public:
  TTxGenTPFMachineModel(TTxPowerSystem* powerSystem, TTxGenericObject* owner)
      : TTxBPA_MMGMachineModel(powerSystem, owner, 5) {}
  static const TTxClassInfo& Class();
  const TTxClassInfo& ClassInfo() const override { return Class(); }
  bool HasOwnParameterBlock() const override { return false; }

 protected:
  void ReadParameters(TTxReader& reader, int version) override;
};

// The machine of a saliency-family id (1025, 1060, 1072-1076); null for another id.
std::unique_ptr<TTxDynamicGenObject> MakeSaliencyMachineModel(std::int16_t id, TTxPowerSystem* ps, TTxGenObject* gen);

}  // namespace ky
