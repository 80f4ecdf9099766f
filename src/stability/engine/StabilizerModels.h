// The engine's stabilizer models: the IEEE single-input stabilizer IEEEST, the dual-input
// IEE2ST and ST2CUT, the dual-input stabilizers with a ramp-tracking filter PSS2A, PSS2B and
// PSSSB, the speed- and power-sensitive STAB1 to STAB4, WSCCST, the static var compensator
// stabilizer STBSVC, and PTIST1 and PTIST3, which the engine reads but does not simulate
// (their signal is 0).
//
// Every stabilizer reads its parameters (4-byte integers, then 4-byte singles) after the
// generator-attached model header, builds its transfer-function blocks when it is read,
// starts with its output at 0 and its blocks at steady state for the initial value of its
// input signal (the blocks before the washout carry that value, the washout gives 0 and
// every block after it starts at 0), and hands the exciter its signal on demand: the
// generator's StabilizerSignal asks the model, which computes the signal from the present
// states and the block inputs its latest UpdateAlgebraicStates stored (an exciter that the
// engine updates before the stabilizer therefore sees the block inputs of the previous
// stage), and a stabilizer that has not been initialised gives 0.
//
// A time constant that the equations divide by is kept as its reciprocal (0 for 0); a state
// of a transducer whose time constant is 0 is algebraic and takes its input's value at every
// update. Output and input limits clamp the signal where it is used (a value exactly at a
// limit is not clamped) and are reported under their texts ("VsOut", "Input1", "Input2")
// when the engine asks for limit reports; the voltage cut-offs are not reported.
//
// StateValue: the last state that a block reserves (the one named after the block's output,
// "Filter Out", "Unlimited Signal", "LL1", "RampFilter10" ...) reports the block's output;
// the block's other states and every state outside a block report the integrator's value.
//
// The remote buses of the records are resolved at initialisation and kept, but every input
// signal is measured at the machine and its terminal bus.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "stability/engine/Blocks.h"
#include "stability/engine/Generators.h"

namespace ky {

class TTxACLineObject;

// What every stabilizer of this engine shares: its values, its blocks and their states, the
// input signals and the limits.
class TTxStabilizerModel : public TTxGenericStabilizerModel {
 public:
  using TTxGenericStabilizerModel::TTxGenericStabilizerModel;

  bool ReadRecord(TTxReader& reader, int version) final;
  double StateValue(int index, bool& valid) const override;

  // The input signal of a code: 1 speed deviation, 2 bus frequency deviation, 3 electrical
  // power minus its initial value, 4 accelerating power (machine base), 5 terminal voltage
  // minus the model's reference; 6, 0 and every other code 0.
  double InputSignalByCode(int code) const { return StabilizerInputByCode(code); }
  // The voltage the cut-offs compare: the compensated voltage with a compensator, else the
  // sensed voltage of an exciter that gives the field voltage, else the terminal voltage.
  double SensedVoltage() const;
  // The remote buses resolved at initialisation (null for a bus the engine lacks).
  const std::vector<TTxBusObject*>& RemoteBuses() const { return remoteBuses_; }

 protected:
  // The record's integers and singles, and the blocks built from them.
  virtual int IntegerCount() const = 0;
  virtual int SingleCount() const = 0;
  virtual void Build() {}

  // The next value read (0 past the end).
  float Next();
  std::int32_t NextInteger();
  static float Reciprocal(float x) { return x != 0.0F ? static_cast<float>(1.0 / x) : 0.0F; }

  // The base's part of Initialize: true (with the states registered) when the model is to set
  // its states, false when its caller only attaches it.
  bool StartInitialize(TTxIntegrationObject* integrator, TTxMessages& messages, bool attachOnly);
  // Resolves the remote bus numbers (0: the terminal bus) and keeps them.
  void ResolveRemoteBuses(std::initializer_list<std::int32_t> numbers);
  // Gives the block the integrator and its first state (0-based state k of the model), sets
  // its steady state for output y with the input it carries solved from its gain (kept when
  // its numerator has no constant term), and marks the states it reserves above its degree
  // algebraic. The block's last state then reports its output.
  void StartBlock(TTxPolyIntegrationObject& block, int k, double input, double y);
  // Writes the block rule's derivatives of every started block.
  void BlockDerivatives(TKyDVector& dx) const;
  // State k as a transducer: algebraic when the reciprocal of its time constant is 0.
  void StartTransducer(int k, double value, double inverseT);
  // The transducer's value written into an algebraic state (every update), or its derivative.
  void UpdateTransducer(int k, double input);
  void TransducerDerivative(TKyDVector& dx, int k, double input, double inverseT) const;
  bool IsAlgebraicState(int k) const;
  // The signal clamped to [min, max] with a report under the text.
  double Limit(const char* text, double max, double min, double value) const;
  bool Started() const { return integrator_ != nullptr && first_ > 0; }

  std::vector<std::int32_t> integers_;
  std::vector<float> values_;

 private:
  std::size_t next_ = 0;
  std::size_t nextInteger_ = 0;
  // The blocks started at initialisation with the model state of their output.
  std::vector<std::pair<const TTxPolyIntegrationObject*, int>> outputs_;
  std::vector<TTxBusObject*> remoteBuses_;
};

// A unit block (the placeholder before a model's record builds its own).
TTxPolyIntegrationObject TxStabilizerBlock(const char* name);
// (1 + lead s)/(1 + lag s); with a zero lag the lead is taken as 0 as well (a unity stage).
TTxPolyIntegrationObject TxStabilizerLeadLag(const char* name, const TTxIObject* owner, double lead, double lag);
// The class answers of a stabilizer: its id, name and states (0-based).
TTxClassInfo TxStabilizerClassInfo(std::int16_t id, const char* name, std::vector<std::string> states);

// The class answers and the passes that a stabilizer model overrides.
#define KY_TX_STABILIZER_MODEL(Base)                                                                   \
  using Base::Base;                                                                                  \
  static const TTxClassInfo& Class();                                                                \
  const TTxClassInfo& ClassInfo() const override { return Class(); }                                 \
  bool Initialize(TTxIntegrationObject* integrator, TTxMessages& messages, bool attachOnly) override; \
  int UpdateAlgebraicStates(TKyDVector& x, const TKyBVector& algebraic) override;                    \
  int ComputeDerivatives(TKyDVector& dx) override;                                                   \
  double StabilizerSignal() const override;

// The record a model reads (its integers and singles) and the blocks it builds from it.
#define KY_TX_STABILIZER_RECORD(Integers, Singles)        \
 protected:                                              \
  int IntegerCount() const override { return Integers; } \
  int SingleCount() const override { return Singles; }   \
  void Build() override;

// ---- IEEEST ----

class TTxIEEESTStabilizer : public TTxStabilizerModel {
 public:
  KY_TX_STABILIZER_MODEL(TTxStabilizerModel)

  std::int32_t Ics = 0, Ib = 0;
  float A[6] = {0, 0, 0, 0, 0, 0};
  float T[6] = {0, 0, 0, 0, 0, 0};
  float Ks = 0, Lsmax = 0, Lsmin = 0, Vcu = 0, Vcl = 0, Tdelay = 0;
  TTxPolyIntegrationObject Filter = TxStabilizerBlock("Filter");
  TTxPolyIntegrationObject LeadLag1 = TxStabilizerBlock("Lead-lag T1/T2");
  TTxPolyIntegrationObject LeadLag2 = TxStabilizerBlock("Lead-lag T3/T4");
  TTxPolyIntegrationObject Washout = TxStabilizerBlock("Washout");

  KY_TX_STABILIZER_RECORD(2, 18)
};

// ---- IEE2ST and ST2CUT: two transducers, a washout, three lead-lags ----

class TTxDualTransducerStabilizer : public TTxStabilizerModel {
 public:
  using TTxStabilizerModel::TTxStabilizerModel;
  bool Initialize(TTxIntegrationObject* integrator, TTxMessages& messages, bool attachOnly) override;
  int UpdateAlgebraicStates(TKyDVector& x, const TKyBVector& algebraic) override;
  int ComputeDerivatives(TKyDVector& dx) override;
  // The signal limited to [Lsmin, Lsmax]; the model's cut-off follows.
  double LimitedSignal() const;

  std::int32_t Ics1 = 0, Ib1 = 0, Ics2 = 0, Ib2 = 0;
  float K1 = 0, K2 = 0, InvT1 = 0, InvT2 = 0;
  float T[10] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0};  // T1 .. T10 as read
  float Lsmax = 0, Lsmin = 0, Vcu = 0, Vcl = 0;
  TTxPolyIntegrationObject Washout = TxStabilizerBlock("Washout");
  TTxPolyIntegrationObject LeadLag1 = TxStabilizerBlock("Lead-lag 1");
  TTxPolyIntegrationObject LeadLag2 = TxStabilizerBlock("Lead-lag 2");
  TTxPolyIntegrationObject LeadLag3 = TxStabilizerBlock("Lead-lag 3");

 protected:
  int IntegerCount() const override { return 4; }
  int SingleCount() const override { return 16; }
  void BuildBlocks(const char* first, const char* second, const char* third);
  double Signal1() const { return K1 * InputSignalByCode(Ics1); }
  double Signal2() const { return K2 * InputSignalByCode(Ics2); }
};

class TTxIEE2STStabilizer : public TTxDualTransducerStabilizer {
 public:
  using TTxDualTransducerStabilizer::TTxDualTransducerStabilizer;
  static const TTxClassInfo& Class();
  const TTxClassInfo& ClassInfo() const override { return Class(); }
  double StabilizerSignal() const override;

 protected:
  void Build() override { BuildBlocks("Lead-lag T5/T6", "Lead-lag T7/T8", "Lead-lag T9/T10"); }
};

class TTxST2CUTStabilizer : public TTxDualTransducerStabilizer {
 public:
  using TTxDualTransducerStabilizer::TTxDualTransducerStabilizer;
  static const TTxClassInfo& Class();
  const TTxClassInfo& ClassInfo() const override { return Class(); }
  bool Initialize(TTxIntegrationObject* integrator, TTxMessages& messages, bool attachOnly) override;
  double StabilizerSignal() const override;

  // The terminal voltage at the start, which the cut-off thresholds are deviations from.
  double Vt0 = 0.0;

 protected:
  void Build() override { BuildBlocks("Lead-lag 1", "Lead-lag 2", "Lead-lag 3"); }
};

// ---- The dual-input stabilizers with a ramp-tracking filter ----

// Two input paths (two washouts and a transducer each), the ramp-tracking filter, two
// lead-lags and the output limit; the models add a transform of each input and the stages
// after the second lead-lag.
class TTxPSS2AB_Dummy_Stabilizer : public TTxStabilizerModel {
 public:
  using TTxStabilizerModel::TTxStabilizerModel;
  bool Initialize(TTxIntegrationObject* integrator, TTxMessages& messages, bool attachOnly) override;
  int UpdateAlgebraicStates(TKyDVector& x, const TKyBVector& algebraic) override;
  int ComputeDerivatives(TKyDVector& dx) override;
  double StabilizerSignal() const override;

  virtual double LimitInput1(double value) const { return value; }
  virtual double LimitInput2(double value) const { return value; }
  virtual void UpdateOutputStages() {}

  std::int32_t Ics1 = 0, Ib1 = 0, Ics2 = 0, Ib2 = 0, M = 0, N = 0;
  float InvT6 = 0, InvT7 = 0;
  float Ks1 = 0, Ks2 = 0, Ks3 = 0, Ks4 = 0;
  float Vstmax = 0, Vstmin = 0;
  TTxPolyIntegrationObject Washout1 = TxStabilizerBlock("Washout 1");
  TTxPolyIntegrationObject Washout2 = TxStabilizerBlock("Washout 2");
  TTxPolyIntegrationObject Washout3 = TxStabilizerBlock("Washout 3");
  TTxPolyIntegrationObject Washout4 = TxStabilizerBlock("Washout 4");
  TTxPolyIntegrationObject RampTrack = TxStabilizerBlock("Ramp track");
  TTxPolyIntegrationObject LeadLag1 = TxStabilizerBlock("Lead-lag 1");
  TTxPolyIntegrationObject LeadLag2 = TxStabilizerBlock("Lead-lag 2");

 protected:
  // Builds the seven blocks from the values: washouts Tw1 .. Tw4, the ramp-tracking filter
  // (T8, T9), the two lead-lags (T1 .. T4).
  void BuildBase(float tw1, float tw2, float tw3, float tw4, float t8, float t9, float t1, float t2, float t3,
                 float t4, const char* rampName);
  // The input codes, remote buses and ramp-tracking orders that open every record.
  void ReadIntegers();
  // Parameters 1 to 21 of PSS2A and PSS2B.
  void ReadPSS2Record();
  double Signal1() const { return LimitInput1(InputSignalByCode(Ics1)); }
  double Signal2() const { return LimitInput2(InputSignalByCode(Ics2)); }
};

class TTxPSS2AStabilizer : public TTxPSS2AB_Dummy_Stabilizer {
 public:
  using TTxPSS2AB_Dummy_Stabilizer::TTxPSS2AB_Dummy_Stabilizer;
  static const TTxClassInfo& Class();
  const TTxClassInfo& ClassInfo() const override { return Class(); }
  bool Initialize(TTxIntegrationObject* integrator, TTxMessages& messages, bool attachOnly) override;
  double StabilizerSignal() const override;
  void UpdateOutputStages() override { LeadLagAB.BlockInput = LeadLag2.BlockOutput(); }

  float A = 0, Ta = 0, Tb = 0;
  TTxPolyIntegrationObject LeadLagAB = TxStabilizerBlock("Lead-lag Ta/Tb");

  KY_TX_STABILIZER_RECORD(6, 21)
  // Vstmax, Vstmin, A, Ta, Tb and Ks4, and the block of A, Ta and Tb.
  void ReadOutputStage();
};

class TTxPSS2BStabilizer : public TTxPSS2AStabilizer {
 public:
  using TTxPSS2AStabilizer::TTxPSS2AStabilizer;
  static const TTxClassInfo& Class();
  const TTxClassInfo& ClassInfo() const override { return Class(); }
  bool Initialize(TTxIntegrationObject* integrator, TTxMessages& messages, bool attachOnly) override;
  double LimitInput1(double value) const override { return Limit("Input1", Vsi1max, Vsi1min, value); }
  double LimitInput2(double value) const override { return Limit("Input2", Vsi2max, Vsi2min, value); }
  void UpdateOutputStages() override;

  float Vsi1max = 0, Vsi1min = 0, Vsi2max = 0, Vsi2min = 0;
  TTxPolyIntegrationObject LeadLag3 = TxStabilizerBlock("Lead-lag 3");

 protected:
  int SingleCount() const override { return 27; }
  void Build() override;
};

class TTxPSSSBStabilizer : public TTxPSS2AB_Dummy_Stabilizer {
 public:
  KY_TX_STABILIZER_MODEL(TTxPSS2AB_Dummy_Stabilizer)
  // The boost level: Vk with the switch closed, else 0.
  double Boost() const { return Sw != 0.0F ? Vk : 0.0; }

  float Sw = 0, InvTd1 = 0, Td2 = 0, Vtl = 0, Vk = 0, Vcutoff = 0;
  TTxPolyIntegrationObject BoostWashout = TxStabilizerBlock("TEBWo");

  KY_TX_STABILIZER_RECORD(6, 24)
};

// ---- STAB1 to STAB4 ----

class TTxSTAB1Stabilizer : public TTxStabilizerModel {
 public:
  KY_TX_STABILIZER_MODEL(TTxStabilizerModel)

  float KOverT = 0, T = 0, T1OverT3 = 0, T3 = 0, T2OverT4 = 0, T4 = 0, Hlim = 0;
  TTxPolyIntegrationObject Washout = TxStabilizerBlock("Washout");
  TTxPolyIntegrationObject LeadLag1 = TxStabilizerBlock("Lead-lag 1");
  TTxPolyIntegrationObject LeadLag2 = TxStabilizerBlock("Lead-lag 2");

  KY_TX_STABILIZER_RECORD(0, 7)
};

class TTxSTAB2AStabilizer : public TTxStabilizerModel {
 public:
  KY_TX_STABILIZER_MODEL(TTxStabilizerModel)

  float K2 = 0, T2 = 0, K3 = 0, InvT3 = 0, K4 = 0, K5 = 0, T5 = 0, Hlim = 0;
  TTxPolyIntegrationObject Input = TxStabilizerBlock("Input");
  TTxPolyIntegrationObject Output = TxStabilizerBlock("Output");

  KY_TX_STABILIZER_RECORD(0, 8)
};

class TTxSTAB3Stabilizer : public TTxStabilizerModel {
 public:
  KY_TX_STABILIZER_MODEL(TTxStabilizerModel)

  float InvTt = 0, InvTx1 = 0, Tx2 = 0, Kx = 0, Vlim = 0;
  TTxPolyIntegrationObject Output = TxStabilizerBlock("Output");

  KY_TX_STABILIZER_RECORD(0, 5)
};

class TTxSTAB4Stabilizer : public TTxStabilizerModel {
 public:
  KY_TX_STABILIZER_MODEL(TTxStabilizerModel)

  float Kx = 0, InvTt = 0, Tx1 = 0, Tx2 = 0, Ta = 0, Tb = 0, Tc = 0, InvTd = 0, InvTe = 0, L1 = 0, L2 = 0;
  TTxPolyIntegrationObject Washout = TxStabilizerBlock("Washout");
  TTxPolyIntegrationObject LeadLag1 = TxStabilizerBlock("Lead-lag 1");
  TTxPolyIntegrationObject LeadLag2 = TxStabilizerBlock("Lead-lag 2");

  KY_TX_STABILIZER_RECORD(0, 11)
};

// ---- WSCCST ----

class TTxWSCCSTStabilizer : public TTxStabilizerModel {
 public:
  KY_TX_STABILIZER_MODEL(TTxStabilizerModel)
  // The terminal voltage's deviation from its initial value.
  double VoltageDeviation() const;

  std::int32_t Ics = 0;
  float Kqv = 0, InvTqv = 0, Kqs = 0, InvTqs = 0, Vsmax = 0, Vcutoff = 0, Vslow = 0;
  // The frequency-boost and trigger parameters, read and without effect.
  std::vector<float> Boost;
  TTxPolyIntegrationObject Washout = TxStabilizerBlock("Washout Q");
  TTxPolyIntegrationObject LeadLag1 = TxStabilizerBlock("Lead-lag 1");
  TTxPolyIntegrationObject LeadLag2 = TxStabilizerBlock("Lead-lag 2");
  TTxPolyIntegrationObject LeadLag3 = TxStabilizerBlock("Lead-lag 3");

  KY_TX_STABILIZER_RECORD(1, 28)
};

// ---- STBSVC ----

class TTxSTBSVCStabilizer : public TTxStabilizerModel {
 public:
  KY_TX_STABILIZER_MODEL(TTxStabilizerModel)
  // The two measured signals (0 for an element the engine lacks).
  double Signal1() const;
  double Signal2() const;

  std::int32_t Ics1 = 0, Ics2 = 0, Ir1 = 0, It1 = 0, Ir2 = 0, Ib = 0;
  float Ks1 = 0, InvTs7 = 0, Ks3 = 0, Vscs = 0, Ks2 = 0, InvTs10 = 0;
  TTxPolyIntegrationObject LeadLag1 = TxStabilizerBlock("Lead-lag Ts8/Ts9");
  TTxPolyIntegrationObject LeadLag2 = TxStabilizerBlock("Lead-lag Ts11/Ts12");
  TTxPolyIntegrationObject Washout = TxStabilizerBlock("Washout");

  KY_TX_STABILIZER_RECORD(6, 12)

 private:
  // The elements the signals are measured at, resolved at initialisation.
  TTxGenObject* signalGen_ = nullptr;
  TTxACLineObject* signalLine_ = nullptr;
  TTxBusObject* signalBus1_ = nullptr;
  TTxBusObject* signalBus2_ = nullptr;
};

// ---- PTIST1 and PTIST3: records consumed, no dynamics, signal 0 ----

template <std::int16_t Id>
class TTxDigitalStabilizer : public TTxStabilizerModel {
 public:
  using TTxStabilizerModel::TTxStabilizerModel;
  static const TTxClassInfo& Class();
  const TTxClassInfo& ClassInfo() const override { return Class(); }

 protected:
  int IntegerCount() const override { return Id == 4080 ? 0 : 4; }
  int SingleCount() const override { return Id == 4080 ? 12 : 31; }
};

using TTxPTIST1Stabilizer = TTxDigitalStabilizer<4080>;
using TTxPTIST3Stabilizer = TTxDigitalStabilizer<4090>;

// ---- The BPA card stabilizers (StabilizersBPA.cpp) ----

// SP and its three input variants: a main-signal and a voltage transducer, a washout, three
// lead-lags, an asymmetric output limit and a voltage cut-off. The variants differ only in
// their main signal.
class TTxBPASPStabilizer : public TTxStabilizerModel {
 public:
  KY_TX_STABILIZER_MODEL(TTxStabilizerModel)
  bool IsBPAStabilizer() const override { return true; }
  // The main signal before its gain: SP accelerating power, SS speed deviation, SF bus
  // frequency deviation, SG the fall of electrical power from its initial value.
  virtual double MainSignal() const { return StabilizerInputByKind(3); }
  double VoltageChange() const;

  float Kqv = 0, InvTqv = 0, Kqs = 0, InvTqs = 0, Vsmax = 0, Vcutoff = 0, Lower = 0;
  TTxPolyIntegrationObject Washout = TxStabilizerBlock("Washout");
  TTxPolyIntegrationObject LeadLag1 = TxStabilizerBlock("Lead-lag 1");
  TTxPolyIntegrationObject LeadLag2 = TxStabilizerBlock("Lead-lag 2");
  TTxPolyIntegrationObject LeadLag3 = TxStabilizerBlock("Lead-lag 3");

  KY_TX_STABILIZER_RECORD(0, 14)
};

// The three variants of the SP card by their main signal.
template <std::int16_t Id, std::uint8_t Kind, int Sign>
class TTxBPASPVariant : public TTxBPASPStabilizer {
 public:
  using TTxBPASPStabilizer::TTxBPASPStabilizer;
  static const TTxClassInfo& Class();
  const TTxClassInfo& ClassInfo() const override { return Class(); }
  double MainSignal() const override { return Sign * StabilizerInputByKind(Kind); }
};

using TTxBPASSStabilizer = TTxBPASPVariant<4310, 0, 1>;
using TTxBPASFStabilizer = TTxBPASPVariant<4320, 1, 1>;
using TTxBPASGStabilizer = TTxBPASPVariant<4330, 2, -1>;

// SH and SH+: an output stage of three cascaded integrators whose states and error are
// weighed; SH drives it from the fall of electrical power through one washout, SH+ from
// mechanical power, electrical power and speed through two.
class TTxBPASHStabilizer : public TTxStabilizerModel {
 public:
  KY_TX_STABILIZER_MODEL(TTxStabilizerModel)
  bool IsBPAStabilizer() const override { return true; }

  float InvT[3] = {0, 0, 0};
  float K[4] = {0, 0, 0, 0};  // K0 .. K3
  float Gain = 0, Vsmax = 0, Vsmin = 0;
  TTxPolyIntegrationObject Input = TxStabilizerBlock("Input");

 protected:
  // The signal into the integrator chain, whose first state is Chain.
  virtual double ChainInput() const { return Input.BlockOutput(); }
  virtual int Chain() const { return 1; }
  double ChainError() const;
  void ChainDerivatives(TKyDVector& dx) const;
  void ReadChain();
  KY_TX_STABILIZER_RECORD(0, 12)
};

class TTxBPASHPlusStabilizer : public TTxBPASHStabilizer {
 public:
  using TTxBPASHStabilizer::TTxBPASHStabilizer;
  static const TTxClassInfo& Class();
  const TTxClassInfo& ClassInfo() const override { return Class(); }
  bool Initialize(TTxIntegrationObject* integrator, TTxMessages& messages, bool attachOnly) override;
  int UpdateAlgebraicStates(TKyDVector& x, const TKyBVector& algebraic) override;
  int ComputeDerivatives(TKyDVector& dx) override;

  float Kpm = 0, InvTpm = 0, Kpe = 0, InvTpe = 0, Kw = 0, InvTw = 0, Kd = 0;
  TTxPolyIntegrationObject Y3 = TxStabilizerBlock("Y3");
  TTxPolyIntegrationObject Y4 = TxStabilizerBlock("Y4");

 protected:
  double ChainInput() const override { return Y4.BlockOutput(); }
  int Chain() const override { return 5; }
  double MechanicalSignal() const;
  double ElectricalSignal() const;
  double SpeedSignal() const;
  int SingleCount() const override { return 19; }
  void Build() override;
};

// SI: a speed and an electrical-power path summed into a lead-lag and a fourth-order filter,
// the power path taken off again and three lead-lags; INP 1 keeps the speed path only, INP 2
// the power path only.
class TTxBPASIStabilizer : public TTxStabilizerModel {
 public:
  KY_TX_STABILIZER_MODEL(TTxStabilizerModel)
  bool IsBPAStabilizer() const override { return true; }
  double SpeedSignal() const;
  double PowerSignal() const;

  std::int32_t Inp = 0;
  float InvTrw = 0, Kr = 0, InvTrp = 0, Tw = 0, InvTw1 = 0, Ks = 0, Vsmax = 0, Vsmin = 0;
  TTxPolyIntegrationObject WashoutY1 = TxStabilizerBlock("Washout Y1");
  TTxPolyIntegrationObject WashoutY2 = TxStabilizerBlock("Washout Y2");
  TTxPolyIntegrationObject WashoutY5 = TxStabilizerBlock("Washout Y5");
  TTxPolyIntegrationObject LeadLag910 = TxStabilizerBlock("Lead-lag T9/T10");
  TTxPolyIntegrationObject Filter = TxStabilizerBlock("Filter");
  TTxPolyIntegrationObject LeadLag12 = TxStabilizerBlock("Lead-lag T1/T2");
  TTxPolyIntegrationObject LeadLag1314 = TxStabilizerBlock("Lead-lag T13/T14");
  TTxPolyIntegrationObject LeadLag34 = TxStabilizerBlock("Lead-lag T3/T4");

  KY_TX_STABILIZER_RECORD(1, 22)
};

#undef KY_TX_STABILIZER_MODEL
#undef KY_TX_STABILIZER_RECORD

// ---- Factory and classes ----

// Makes the stabilizer of a model id (4000 the family base); null for an id this engine does
// not simulate.
std::unique_ptr<TTxDynamicGenObject> MakeStabilizerModel(std::int16_t id, TTxPowerSystem* ps, TTxGenObject* gen);
// The stabilizer classes under the names of the case-side records' engine classes.
const std::vector<std::pair<const char*, const TTxClassInfo*>>& TxStabilizerModelClasses();

}  // namespace ky
