// The machine models a generator can carry for an induction machine: CIMTR1 to CIMTR4,
// Motor1 and GEWRI, and GEWTG. They read their records and answer their names and states;
// their network presence is the Norton admittance of the stator. They have no
// initialisation, so no state is registered: the internal voltages read as 0 and the
// machine draws -(G + jB) V / tap. GEWTG presents nothing.
#pragma once

#include "stability/engine/Generators.h"

namespace ky {

class TTxGenericInductionMachineModel : public TTxGenericMachineModel {
 public:
  using TTxGenericMachineModel::TTxGenericMachineModel;
  static const TTxClassInfo& Class();
  const TTxClassInfo& ClassInfo() const override { return Class(); }
  bool ReadRecord(TTxReader& reader, int version) override;
  void UpdateNortonAdmittance() override;
  void UpdateCurrentFromVoltage(const TComplex& v) override;
  void ShiftAngle(const TComplex& rotation, double angle) override;
  int UpdateAlgebraicStates(TKyDVector& x, const TKyBVector& algebraic) override;
  int ComputeDerivatives(TKyDVector& dx) override;

  // Fits S(E) = B (E - A)^2 / E through (E1, S(E1)) and (E2, S(E2)).
  void FitSaturation(double e1, double s1, double e2, double s2);

  float T1 = 0.0F, T2 = 0.0F, H = 0.0F, X = 0.0F, Xa = 0.0F, Xb = 0.0F, XL = 0.0F, Rs = 0.0F;
  double InvTwoH = 0.0;
  std::uint8_t UseXa = 0;
  float SatA = 0.0F, SatB = 0.0F;
  float Tm = 0.0F;

 protected:
  // The record after the dynamic-generator part.
  virtual void ReadParameters(TTxReader& reader) = 0;
};

#define KY_TX_INDUCTION(Name)                                           \
  class Name : public TTxGenericInductionMachineModel {                 \
   public:                                                              \
    using TTxGenericInductionMachineModel::TTxGenericInductionMachineModel; \
    static const TTxClassInfo& Class();                                 \
    const TTxClassInfo& ClassInfo() const override { return Class(); }  \
                                                                        \
   protected:                                                           \
    void ReadParameters(TTxReader& reader) override;                    \
  };

KY_TX_INDUCTION(TTxCIMTR1Model)
KY_TX_INDUCTION(TTxCIMTR2Model)
KY_TX_INDUCTION(TTxCIMTR3Model)
KY_TX_INDUCTION(TTxCIMTR4Model)
KY_TX_INDUCTION(TTxMotor1Model)
KY_TX_INDUCTION(TTxGenWRIModel)

#undef KY_TX_INDUCTION

class TTxGenericAsynchronousMachineModel : public TTxGenericMachineModel {
 public:
  using TTxGenericMachineModel::TTxGenericMachineModel;
  static const TTxClassInfo& Class();
  const TTxClassInfo& ClassInfo() const override { return Class(); }
};

class TTxGeWTGModel : public TTxGenericAsynchronousMachineModel {
 public:
  using TTxGenericAsynchronousMachineModel::TTxGenericAsynchronousMachineModel;
  static const TTxClassInfo& Class();
  const TTxClassInfo& ClassInfo() const override { return Class(); }
  bool ReadRecord(TTxReader& reader, int version) override;
};

// The machine of an induction or wind machine id (1045-1048, 1050, 1090, 1091); null for
// another id.
std::unique_ptr<TTxDynamicGenObject> MakeInductionMachineModel(std::int16_t id, TTxPowerSystem* ps, TTxGenObject* gen);

}  // namespace ky
