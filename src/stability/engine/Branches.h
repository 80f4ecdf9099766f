// The engine's network elements between buses: AC lines and transformers with their faults
// (also inside the branch), two-terminal DC lines with their operating point and the
// derivative blocks they add to the Newton Jacobian, the dynamic DC line models, and the
// converters of multi-terminal DC lines, which stand for constant admittances.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/Complex.h"
#include "stability/engine/EngineObject.h"
#include "stability/engine/NetworkMatrix.h"

namespace ky {

class TTxBusObject;
class TTxDCLineObject;

// The four admittance-matrix entries of a branch.
struct TTxBranchEntries {
  TComplex Yff, Yft, Ytf, Ytt;
};

// The entries of a branch open at one end (1 from, 2 to; 0 leaves them): the open end's
// node is eliminated, so the closed end sees the branch as one shunt, the series part in
// series with what stands at the open end (its charging half, shunt, magnetising part).
void TxOpenBranchEnd(TTxBranchEntries& e, std::uint8_t openEnd);

class TTxBranchObject : public TTxGenericObject {
 public:
  using TTxGenericObject::TTxGenericObject;
  const TTxClassInfo& ClassInfo() const override;
  bool ReadRecord(TTxReader& reader, int version) override;
  void SetEnabled(bool value) override;
  bool EnabledChanged() const override { return TTxGenericObject::EnabledChanged() || Faulted || OpenEnd != 0; }

  // Ignored while the branch is faulted; location is the fraction from the from bus.
  void ApplyFaultAdmittance(const TComplex& y, double location);
  void ApplySolidFault(double location) { ApplyFaultAdmittance({0.0, -1e8}, location); }
  void ApplyFaultImpedance(double r, double x, double location);
  void ApplyFaultAdmittanceGB(double g, double b, double location) { ApplyFaultAdmittance({g, b}, location); }
  // Kinds 0 line to ground, 1 line to line, 2 three phase, 3 double line to ground, 4 none;
  // refused inside the branch or when a sequence impedance cannot be found.
  bool ApplyUnbalancedFault(int kind, double r, double x, double location);
  void ClearFault();
  // Opens (Close false) or closes one end (1 from, 2 to) or both (0). A branch open at one
  // end stays in service, energised from the other end with its charging and shunts there;
  // opening its second end takes it out of service and clears its fault. Closing one end of a
  // branch out of service brings it back energised from that end. False when the branch was
  // already in that state (nothing changes).
  bool SwitchEnd(int end, bool close);

  TTxBusObject* FromBus = nullptr;
  TTxBusObject* ToBus = nullptr;
  std::int32_t FromNumber = 0;
  std::int32_t ToNumber = 0;
  std::string Circuit;
  bool Faulted = false;
  TComplex FaultY;
  double FaultLocation = 0.0;
  // The end that is open while the branch is in service: 0 none, 1 the from end, 2 the to end.
  std::uint8_t OpenEnd = 0;
  // Two values a saved engine state restores with the line; kept, not read.
  std::array<std::int32_t, 2> SavedValues{};
};

class TTxACLineObject : public TTxBranchObject {
 public:
  using TTxBranchObject::TTxBranchObject;
  const TTxClassInfo& ClassInfo() const override;
  bool ReadRecord(TTxReader& reader, int version) override;

  // The four entries; an entry that touches a bus of fixed voltage is left out unless
  // includeFixed. With clear the outputs are zeroed first, else the entries are added.
  void BranchAdmittances(TTxBranchEntries& e, bool includeFixed, bool clear) const;
  // S = V conj(I) at the from end (fromEnd) or the to end.
  TComplex BranchFlow(bool fromEnd) const;
  // 2845-2848 P, Q, |S| and current at the from end, 2849-2852 at the to end; index 1 in
  // MW, Mvar, MVA and amperes.
  double FieldValue(int fieldType, int index) const override;
  bool FieldReadsWithTurnPending(int) const override { return true; }

  float R = 0.0F, X = 0.0F, B = 0.0F, G = 0.0F;
  float Tap = 1.0F;
  float PhaseDegrees = 0.0F;
  bool Charging = true;
  bool HasShunts = false;
  float ShuntGf = 0.0F, ShuntBf = 0.0F, ShuntGt = 0.0F, ShuntBt = 0.0F;
  bool HasXF = false;
  float MagG = 0.0F, MagB = 0.0F;
  bool HasXF3 = false;
  // The line's four entries in the sequence network (to-to, to-from, from-to, from-from,
  // each G then B), when the stream gives them; a line without them is open there.
  bool HasSequence = false;
  std::array<float, 8> Sequence{};

  // The Newton Jacobian slots of the line's entries, set when the network is built.
  std::int32_t SlotFT = -1, SlotTF = -1;
};

class TTxDynamicDCLineModel : public TTxDynamicModelObject {
 public:
  TTxDynamicDCLineModel(TTxPowerSystem* powerSystem, TTxDCLineObject* line);
  const TTxClassInfo& ClassInfo() const override;
  bool ReadRecord(TTxReader& reader, int version) override;
  TTxGenericObject* Owner() const override;
  // The current order (kA) for the line's scheduled order; the generic model answers 0.
  virtual double DCOrder(bool, int, double) { return 0.0; }

 protected:
  TTxDCLineObject* line_;
};

// Measures the line's DC voltages and currents through lags and limits the current order
// at low inverter voltage.
class TTxDCLine_BPAD : public TTxDynamicDCLineModel {
 public:
  using TTxDynamicDCLineModel::TTxDynamicDCLineModel;
  static const TTxClassInfo& Class();
  const TTxClassInfo& ClassInfo() const override { return Class(); }
  bool ReadRecord(TTxReader& reader, int version) override;
  bool Initialize(TTxIntegrationObject* integrator, TTxMessages& messages, bool attachOnly) override;
  int UpdateAlgebraicStates(TKyDVector& x, const TKyBVector& algebraic) override;
  int ComputeDerivatives(TKyDVector& dx) override;
  double DCOrder(bool powerAtRectifier, int mode, double order) override;
  double LimitFactor() const;

  std::array<float, 4> KeptA{};
  float InvTIR = 0.0F, InvTII = 0.0F, InvTVR = 0.0F, InvTVI = 0.0F;
  std::array<float, 8> BlockValues{};
  float Imax = 1.0F;
  std::array<float, 5> KeptB{};
  std::array<float, 2> KeptInverse{};
  float Kv = 0.0F;
  float KeptC = 0.0F;
  double Vth = 0.0;

 private:
  double State(int i) const;
  std::array<double, 4> Targets() const;
};

class TTxDCLineObject : public TTxGenericObject {
 public:
  using TTxGenericObject::TTxGenericObject;
  ~TTxDCLineObject() override;
  const TTxClassInfo& ClassInfo() const override;
  bool ReadRecord(TTxReader& reader, int version) override;
  bool ReadLineRecord(TTxReader& reader, int version, TTxMessages& log);
  void SetEnabled(bool value) override;

  // The operating point at the present bus voltages for a mode and an order.
  void SolveDCLine(int mode, double order);
  // The order in force and its mode.
  double DCControlOrder(int& mode) const;
  void UpdateDCLine();
  // Pr, Qr, Pi, Qi (per unit, positive P into the rectifier).
  void DCTerminalPowers(double& pr, double& qr, double& pi, double& qi) const;
  // The currents the line injects into its two buses at their present voltages, and the
  // blocks d(drawn current)/dV: rectifier-rectifier, rectifier-inverter, inverter-rectifier,
  // inverter-inverter (forward differences of 0.001 per unit).
  void DCInjections(TComplex& ir, TComplex& ii, std::array<TTxBlock2, 4>* blocks);
  // The equivalent admittances of the stream's powers at the initial voltages.
  TComplex FixedAdmittance(bool rectifier) const;
  TTxDynamicDCLineModel* Model() const { return model_.get(); }
  // 2853-2856 the terminal powers (index 1 in MW and Mvar), 2857 Id, 2858 Vdr, 2859 Vdi,
  // 2860 alpha and 2861 gamma in degrees, 2862 the model's output.
  double FieldValue(int fieldType, int index) const override;
  // The model's output is read after the turn.
  bool FieldReadsWithTurnPending(int fieldType) const override { return fieldType != 2862; }

  TTxBusObject* RectifierBus = nullptr;
  TTxBusObject* InverterBus = nullptr;
  std::int32_t RectifierNumber = 0, InverterNumber = 0;
  std::uint8_t LineId = 0;
  double V0r = 0.0, V0i = 0.0;
  TComplex Sr, Si;
  TComplex StreamSr, StreamSi;
  bool FixedInjection = false;
  bool PowerAtRectifier = false;
  std::uint8_t Mode = 0;
  float Order = 0.0F;
  float Margin = 0.0F;
  float Rdc = 0.0F, Vsched = 0.0F, Rcomp = 0.0F;
  std::uint8_t KeptByte = 0;
  std::int16_t Nr = 1, Ni = 1;
  float Rcr = 0.0F, Rci = 0.0F, Xcr = 0.0F, Xci = 0.0F;
  float F1r = 1.0F, F1i = 1.0F, F2r = 1.0F, F2i = 1.0F;
  float TapR = 1.0F, TapI = 1.0F, TapAdjR = 1.0F, TapAdjI = 1.0F;
  std::array<float, 2> KeptFloats{};
  double Alpha = 0.0, Gamma = 0.0;
  std::array<float, 4> AngleLimits{};  // degrees: the second is alpha min, the fourth gamma min
  double Id = 0.0, Vdr = 0.0, Vdi = 0.0;
  int LimitState = 0;
  double CompoundedVoltage = 0.0;
  bool Blocked = false;
  // The Newton Jacobian slots of the two coupling blocks, set when the network is built.
  std::int32_t SlotRI = -1, SlotIR = -1;

 private:
  void ZeroSolution();
  std::unique_ptr<TTxDynamicDCLineModel> model_;
};

class TTxMTDCConverter : public TTxGenericObject {
 public:
  using TTxGenericObject::TTxGenericObject;
  const TTxClassInfo& ClassInfo() const override;
  bool ReadRecord(TTxReader& reader, int version) override;
  // conj(S)/|V0|^2; 0 when the bus is out of service or V0 is 0.
  TComplex ConverterAdmittance() const;
  void ConverterPowers(double& p, double& q) const;

  TTxBusObject* Bus = nullptr;
  std::int32_t BusNumber = 0;
  double V0 = 0.0;
  TComplex S;
};

class TTxMTDCLineObject : public TTxGenericObject {
 public:
  using TTxGenericObject::TTxGenericObject;
  const TTxClassInfo& ClassInfo() const override;
  bool ReadRecord(TTxReader& reader, int version) override;
  int ConverterCount() const { return static_cast<int>(converters_.size()); }
  TTxMTDCConverter* ConverterByIndex(int i) const;

  std::int16_t Number = 0;

 private:
  std::vector<std::unique_ptr<TTxMTDCConverter>> converters_;
};

}  // namespace ky
