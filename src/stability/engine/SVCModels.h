// The static var compensators of the engine: a generator whose machine is a variable shunt
// susceptance B at its bus, regulated from a measured voltage. CSVGN1 (one second-order
// regulator and a thyristor lag), CSVGN3 (with a voltage override), CSVGN4 (with a remote
// regulated bus), CSVGN5 (filter, two lead-lag stages, thyristor lag, switched control past
// the error thresholds), CSVGN6 (with limits on its stages) and BPASVC.
//
// B is on the SVC's MVA base behind its step-up tap: the matrix holds B Mbase/Sbase/tap^2,
// changes are added on the same scale, and the terminal current is -(G + jB) V/tap.
#pragma once

#include <cstdint>
#include <memory>

#include "stability/engine/Blocks.h"
#include "stability/engine/Generators.h"

namespace ky {

// A unity gain with Order state places.
TTxPolyIntegrationObject TxSVCUnityBlock(const char* name, int order);

class TTxGenericSVCModel : public TTxGenericMachineModel {
 public:
  using TTxGenericMachineModel::TTxGenericMachineModel;

  // B = Q/Vt^2 from the power flow (Q on the SVC's base), G = 0.
  void UpdateNortonAdmittance() override;
  void CheckAdmittanceChange(bool& changed, TComplex& entry) override;
  TComplex TerminalCurrent() const override;

  // The susceptance the SVC presents (on its base).
  virtual double SvcSusceptance() const { return 0.0; }
  virtual double SvcVoltageError() const;
  double RegulatedVoltage() const;
  double SvcAuxiliarySignal() const { return 0.0; }
  double InitialSusceptance() const;

  double VoltageReference = 0.0;
  std::int32_t RegulatedBusNumber = 0;
  TTxBusObject* RegulatedBus = nullptr;

 protected:
  double SvcState(int k) const;
  void SetSvcState(int k, double value);
  // Attaches a block at state k and sets it to the steady state of output y; the input.
  double SetUpBlock(TTxPolyIntegrationObject& block, int k, double y);
  // The non-windup limit of a block output at state k between lo and hi.
  std::uint8_t NonWindupLimit(TTxPolyIntegrationObject& block, int k, TKyDVector& x, double lo, double hi);
  double MBaseRatio() const;
};

// CSVGN1, CSVGN3, CSVGN4.
class TTxCSVGN1SVC : public TTxGenericSVCModel {
 public:
  using TTxGenericSVCModel::TTxGenericSVCModel;
  static const TTxClassInfo& Class();
  const TTxClassInfo& ClassInfo() const override { return Class(); }
  bool ReadRecord(TTxReader& reader, int version) override;
  bool Initialize(TTxIntegrationObject* integrator, TTxMessages& messages, bool attachOnly) override;
  int UpdateAlgebraicStates(TKyDVector& x, const TKyBVector& algebraic) override;
  int ComputeDerivatives(TKyDVector& dx) override;
  std::uint8_t ApplyLimit(int index, TKyDVector& x) override;
  double StateValue(int index, bool& valid) const override;
  double SvcSusceptance() const override;
  virtual bool HasRemoteRegulatedBus() const { return false; }
  virtual bool HasOverride() const { return false; }

  float K = 0, T1 = 0, T2 = 0, T3 = 0, T4 = 0, InvT5 = 0, Rmin = 0, Vmax = 0, Vmin = 0, CBase = 0, Vov = 0;
  TTxPolyIntegrationObject Regulator = TxSVCUnityBlock("Regulator", 2);
};

class TTxCSVGN3SVC : public TTxCSVGN1SVC {
 public:
  using TTxCSVGN1SVC::TTxCSVGN1SVC;
  static const TTxClassInfo& Class();
  const TTxClassInfo& ClassInfo() const override { return Class(); }
  bool HasOverride() const override { return true; }
};

class TTxCSVGN4SVC : public TTxCSVGN3SVC {
 public:
  using TTxCSVGN3SVC::TTxCSVGN3SVC;
  static const TTxClassInfo& Class();
  const TTxClassInfo& ClassInfo() const override { return Class(); }
  bool HasRemoteRegulatedBus() const override { return true; }
};

// CSVGN5, CSVGN6, BPASVC.
class TTxCSVGN5SVC : public TTxGenericSVCModel {
 public:
  using TTxGenericSVCModel::TTxGenericSVCModel;
  static const TTxClassInfo& Class();
  const TTxClassInfo& ClassInfo() const override { return Class(); }
  bool ReadRecord(TTxReader& reader, int version) override;
  bool Initialize(TTxIntegrationObject* integrator, TTxMessages& messages, bool attachOnly) override;
  int UpdateAlgebraicStates(TKyDVector& x, const TKyBVector& algebraic) override;
  int ComputeDerivatives(TKyDVector& dx) override;
  std::uint8_t ApplyLimit(int index, TKyDVector& x) override;
  double StateValue(int index, bool& valid) const override;
  double OtherOutputValue(int index) const override;
  double SvcSusceptance() const override { return SvcState(3) + Bsh; }
  double SvcVoltageError() const override;
  // The regulator's output ahead of the thyristor lag.
  double Bpr() const;
  double Gain() const { return Ksvs; }
  virtual bool IsBPA() const { return false; }
  virtual bool LimitsStages() const { return false; }

  float InvTs1 = 0, Vemax = 0, Ts2 = 0, Ts3 = 0, Ts4 = 0, Ts5 = 0, Ksvs = 0, Ksd = 0, Bmax = 0, Bpmax = 0, Bpmin = 0,
        Bmin = 0, InvTs6 = 0, Dv = 0;
  float L2min = 0, L1max = 0, L1min = 0, Bsh = 0;
  float A1 = 0, A2 = 0, A3 = 0, A4 = 0;  // BPASVC's first stage
  double Vhigh = 0.0, Vlow = 0.0;
  TTxPolyIntegrationObject Stage1 = TxSVCUnityBlock("Regulator Stage1", 1);
  TTxPolyIntegrationObject Stage2 = TxSVCUnityBlock("Regulator Stage2", 1);

 protected:
  void MakeStages();
  void ReadTail(TTxReader& reader);
};

class TTxCSVGN6SVC : public TTxCSVGN5SVC {
 public:
  using TTxCSVGN5SVC::TTxCSVGN5SVC;
  static const TTxClassInfo& Class();
  const TTxClassInfo& ClassInfo() const override { return Class(); }
  bool ReadRecord(TTxReader& reader, int version) override;
  bool LimitsStages() const override { return true; }
};

class TTxBPASVC : public TTxCSVGN5SVC {
 public:
  using TTxCSVGN5SVC::TTxCSVGN5SVC;
  static const TTxClassInfo& Class();
  const TTxClassInfo& ClassInfo() const override { return Class(); }
  bool ReadRecord(TTxReader& reader, int version) override;
  bool IsBPA() const override { return true; }
};

// Makes an SVC by its id (1310 .. 1340); null otherwise.
std::unique_ptr<TTxGenericMachineModel> MakeSVCModel(std::int16_t id, TTxPowerSystem* powerSystem, TTxGenObject* gen);

}  // namespace ky
