// The engine's governor models: the steam governors TGOV1, TGOV2, TGOV3 (fast valving),
// IEEEG1 and WSIEG1 (four turbine stages for one or two shafts), IEESGO and the
// cross-compound CRCMGV, the diesel governors DEGOV and DEGOV1, the sampled-data WESGOV, and
// TGOV5, SHAF25 and W2301, which the engine reads but does not simulate.
//
// Every governor hands its machine the mechanical power on the machine's MVA base (models
// with a turbine rating convert at their edges) and starts from the machine's initial
// mechanical power. A time constant or droop that the equations divide by is kept as its
// reciprocal (0 for 0), so that a zero time constant freezes its state unless the model
// makes the state algebraic. Limits on states are non-windup (the state is clamped after
// every stage, a value at a limit counts as at it); limits on signals clamp strictly where
// the signal is used.
//
// Where the data leave a model without a steady state the engine says so, once per kind of
// notice in a counted line: a governor the engine does not simulate, or a droop governor
// with R = 0 (which would need an infinite reference), keeps its generator at its initial
// mechanical power; a valve, power demand or actuator output that starts outside its limits
// (one exactly at a limit is not outside) is clamped at the first stage.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "foundation/SmallContainers.h"
#include "stability/engine/Blocks.h"
#include "stability/engine/Generators.h"

namespace ky {

// Adds a counted notice to the messages: the first governor of a kind adds the line, each
// further one raises its count ("<text>: generator <first>", then "<text>: <n> generators,
// the first <first>").
void AddCountedGovernorNotice(TTxMessages& messages, const std::string& text, const std::string& where);
// The class answers of a governor: its id, name, states (0-based) and other outputs (1-based).
TTxClassInfo TxGovernorClassInfo(std::int16_t id, const char* name, std::vector<std::string> states,
                                 std::vector<std::string> outputs);

// What every governor of this engine shares: reading its values, a refusal that holds the
// initial mechanical power, the set-up of its blocks and the notices of its start.
class TTxGovernorModel : public TTxGenericGovernorModel {
 public:
  using TTxGenericGovernorModel::TTxGenericGovernorModel;

  double MechanicalPower() const final;
  int UpdateAlgebraicStates(TKyDVector& x, const TKyBVector& unused) final;
  int ComputeDerivatives(TKyDVector& dx) final;
  std::uint8_t ApplyLimit(int index, TKyDVector& x) final;
  bool IsRefused() const { return refused_; }
  // The machine's initial mechanical power (machine base).
  double InitialMechanicalPower() const;

 protected:
  virtual double TurbinePower() const { return State(0); }
  virtual int UpdateGovernor(TKyDVector&, const TKyBVector&) { return 0; }
  virtual int GovernorDerivatives(TKyDVector&) { return 0; }
  virtual std::uint8_t GovernorLimit(int, TKyDVector&) { return 0; }

  // Reads the model's values after the common header: the integers, then the singles; up
  // to version 180 each non-empty part is preceded by its count, which must be the model's.
  bool ReadValues(TTxReader& reader, int version, int integers, int singles);
  // The common header, then the values.
  bool ReadGovernorRecord(TTxReader& reader, int version, int integers, int singles);
  // The base's part of Initialize; true (with the states registered) when the model is to
  // set its states, false when its caller only attaches it.
  bool StartInitialize(TTxIntegrationObject* integrator, TTxMessages& messages, bool attachOnly);
  // The next value read (0 past the end).
  float Next();
  std::int32_t NextInteger();
  // 1/x as a single, 0 for 0.
  static float Reciprocal(float x);
  // A first-order block of unit gain named name, to be built by the model's record.
  static TTxPolyIntegrationObject Block(const char* name);

  // Gives the block the integrator and its first state (0-based state k of the model),
  // finds its steady state for output y (the input solved when asked) and marks the states
  // it reserves above its degree algebraic.
  void StartBlock(TTxPolyIntegrationObject& block, int k, double y, bool solveInput);
  void MarkAlgebraicState(int k);
  // State k answered by the block's output (not a state then), the others as the base does.
  double StateOrBlockOutput(int index, int k, const TTxPolyIntegrationObject& block, bool& valid) const;
  void MarkLimitedState(int k);
  bool IsAlgebraicState(int k) const;
  // Refuses the model (its generator keeps its initial mechanical power) with a notice.
  void Refuse(TTxMessages& messages, const std::string& why);
  // A notice when value starts outside [low, high] (at a limit, within 1e-6, is inside).
  void NoteStartOutside(TTxMessages& messages, const char* what, double value, double low, double high);
  double NowSeconds() const { return integrator_ != nullptr ? integrator_->NowSeconds() : 0.0; }
  double SecondInitialPower() const;
  double SecondMachineBase() const;

  std::vector<std::int32_t> integers_;
  std::vector<float> values_;
  std::size_t next_ = 0;
  std::size_t nextInteger_ = 0;
  bool refused_ = false;
};

// The fast-valving intercept valve of TGOV2 and TGOV3: opening against the time since the
// trigger, which fires once per run on the engine's speed-based trigger.
class TTxInterceptValve {
 public:
  void Build(double ta, double tb, double tc);
  void Reset() { triggerSeconds_ = -1.0; }
  // Fires the trigger when the generator's fast-valving test holds.
  void Test(const TTxGenObject* gen, double now, double secondsSinceEvent);
  double Opening(double now) const;
  double TriggerSeconds() const { return triggerSeconds_; }

 private:
  std::optional<TKyPieceWiseLinearFunctionObject> curve_;
  double triggerSeconds_ = -1.0;
};

// ---- TGOV1 ----

class TTxTGov1Governor : public TTxGovernorModel {
 public:
  using TTxGovernorModel::TTxGovernorModel;
  static const TTxClassInfo& Class();
  const TTxClassInfo& ClassInfo() const override { return Class(); }
  bool ReadRecord(TTxReader& reader, int version) override;
  bool Initialize(TTxIntegrationObject* integrator, TTxMessages& messages, bool attachOnly) override;
  double StateValue(int index, bool& valid) const override;

  float InvR = 0, InvT1 = 0, Vmax = 0, Vmin = 0, T2 = 0, T3 = 0, Dt = 0, Trate = 0;
  TTxPolyIntegrationObject LeadLag = Block("Lead-lag");

 protected:
  double TurbinePower() const override;
  int UpdateGovernor(TKyDVector& x, const TKyBVector& unused) override;
  int GovernorDerivatives(TKyDVector& dx) override;
  std::uint8_t GovernorLimit(int index, TKyDVector& x) override;
};

// ---- TGOV2 and TGOV3 ----

class TTxTGov2Governor : public TTxGovernorModel {
 public:
  using TTxGovernorModel::TTxGovernorModel;
  static const TTxClassInfo& Class();
  const TTxClassInfo& ClassInfo() const override { return Class(); }
  bool ReadRecord(TTxReader& reader, int version) override;
  bool Initialize(TTxIntegrationObject* integrator, TTxMessages& messages, bool attachOnly) override;

  float InvR = 0, InvT1 = 0, Vmax = 0, Vmin = 0, K = 0, InvT3 = 0, Dt = 0, InvTt = 0;
  TTxInterceptValve Valve;

 protected:
  double TurbinePower() const override;
  int UpdateGovernor(TKyDVector& x, const TKyBVector& unused) override;
  int GovernorDerivatives(TKyDVector& dx) override;
  std::uint8_t GovernorLimit(int index, TKyDVector& x) override;
};

class TTxTGov3Governor : public TTxGovernorModel {
 public:
  using TTxGovernorModel::TTxGovernorModel;
  static const TTxClassInfo& Class();
  const TTxClassInfo& ClassInfo() const override { return Class(); }
  bool ReadRecord(TTxReader& reader, int version) override;
  bool Initialize(TTxIntegrationObject* integrator, TTxMessages& messages, bool attachOnly) override;
  double StateValue(int index, bool& valid) const override;

  float K = 0, T1 = 0, T2 = 0, InvT3 = 0, Uo = 0, Uc = 0, Pmax = 0, Pmin = 0, InvT4 = 0, K1 = 0, InvT5 = 0, K2 = 0,
        InvT6 = 0, K3 = 0, Prmax = 0, Trate = 0;
  TTxPolyIntegrationObject Governor = Block("Governor");
  TTxInterceptValve Valve;
  std::optional<TKyPieceWiseLinearFunctionObject> Flow;
  // The intercept-valve flow of the latest derivative pass.
  double F = 0.0;

 protected:
  double TurbinePower() const override;
  int UpdateGovernor(TKyDVector& x, const TKyBVector& unused) override;
  int GovernorDerivatives(TKyDVector& dx) override;
  std::uint8_t GovernorLimit(int index, TKyDVector& x) override;

 private:
  double FlowAt(double x) const { return Flow ? Flow->ValueAt(x) : x; }
};

// ---- IEEEG1 and WSIEG1 ----

// The four turbine stages of both models, each split between the governor's machine and a
// second machine.
class TTxStagedSteamGovernor : public TTxGovernorModel {
 public:
  using TTxGovernorModel::TTxGovernorModel;
  bool Initialize(TTxIntegrationObject* integrator, TTxMessages& messages, bool attachOnly) override;
  double StateValue(int index, bool& valid) const override;

  float K = 0, T1 = 0, T2 = 0, InvT3 = 0, Uo = 0, Uc = 0, Pmax = 0, Pmin = 0;
  // Stage k (0 to 3): its reciprocal time constant and its fractions on the two machines
  // (the second machine's rescaled at the start in double precision, so that it starts
  // exactly at its own power).
  float InvT[4] = {0, 0, 0, 0};
  double KHigh[4] = {0, 0, 0, 0};
  double KLow[4] = {0, 0, 0, 0};
  TTxPolyIntegrationObject Governor = Block("Governor");

 protected:
  // The states of the valve position, the governor block and the first stage.
  virtual int ValveState() const = 0;
  virtual int BlockState() const = 0;
  static constexpr int kFirstStage = 2;
  bool ReadCommon(TTxReader& reader, int version, int singles);
  // Rescales the second machine's fractions so that it starts at p0b, and marks the
  // algebraic stages and the limited valve.
  void FinishStart(double p0b, double flow, TTxMessages& messages);
  double StageSum(const double (&k)[4]) const;
  double SumHigh() const;
  double SumLow() const;
  int GovernorDerivatives(TKyDVector& dx) override;
  std::uint8_t GovernorLimit(int index, TKyDVector& x) override;
  // The valve's feedback and the first stage's input.
  virtual double ValveFeedback() const = 0;
  virtual double FirstStageInput() const = 0;
  void UpdateStages(TKyDVector& x, const TKyBVector& unused, double firstInput);

};

class TTxIEEEG1Governor : public TTxStagedSteamGovernor {
 public:
  using TTxStagedSteamGovernor::TTxStagedSteamGovernor;
  static const TTxClassInfo& Class();
  const TTxClassInfo& ClassInfo() const override { return Class(); }
  bool ReadRecord(TTxReader& reader, int version) override;
  bool InitializeSecondStage(TTxIntegrationObject* integrator, TTxMessages& messages, bool flag) override;
  double LinkedMechanicalPower() const override;

  float Trate = 0;
  bool RatingFromMachines = false;

 protected:
  int ValveState() const override { return 0; }
  int BlockState() const override { return 1; }
  double TurbinePower() const override;
  int UpdateGovernor(TKyDVector& x, const TKyBVector& unused) override;
  double ValveFeedback() const override;
  double FirstStageInput() const override;
};

class TTxWSIEG1Governor : public TTxStagedSteamGovernor {
 public:
  using TTxStagedSteamGovernor::TTxStagedSteamGovernor;
  static const TTxClassInfo& Class();
  const TTxClassInfo& ClassInfo() const override { return Class(); }
  bool ReadRecord(TTxReader& reader, int version) override;
  bool InitializeSecondStage(TTxIntegrationObject* integrator, TTxMessages& messages, bool flag) override;
  double LinkedMechanicalPower() const override;
  double OtherOutputValue(int index) const override;

  float Db1 = 0, Db2 = 0;
  std::int32_t Iblock = 0;
  std::optional<TKyPieceWiseLinearFunctionObject> Characteristic;
  mutable std::unique_ptr<TTxBackLash> Backlash;

 protected:
  int ValveState() const override { return 1; }
  int BlockState() const override { return 0; }
  double TurbinePower() const override;
  int UpdateGovernor(TKyDVector& x, const TKyBVector& unused) override;
  double ValveFeedback() const override { return g_; }
  double FirstStageInput() const override { return f_; }

 private:
  double Curve(double x) const { return Characteristic ? Characteristic->ValueAt(x) : x; }
  double g_ = 0.0, f_ = 0.0;
};

// ---- IEESGO ----

class TTxIEESGOGovernor : public TTxGovernorModel {
 public:
  using TTxGovernorModel::TTxGovernorModel;
  static const TTxClassInfo& Class();
  const TTxClassInfo& ClassInfo() const override { return Class(); }
  bool ReadRecord(TTxReader& reader, int version) override;
  bool Initialize(TTxIntegrationObject* integrator, TTxMessages& messages, bool attachOnly) override;

  float InvT4 = 0, InvT5 = 0, InvT6 = 0, K2 = 0, K3 = 0, Pmax = 0, Pmin = 0;
  TTxPolyIntegrationObject Governor = Block("Governor");

 protected:
  double TurbinePower() const override;
  int UpdateGovernor(TKyDVector& x, const TKyBVector& unused) override;
  int GovernorDerivatives(TKyDVector& dx) override;

 private:
  // The power demand, clamped strictly where it is used.
  double Demand();
};

// ---- CRCMGV ----

class TTxCRCMGVGovernor : public TTxGovernorModel {
 public:
  using TTxGovernorModel::TTxGovernorModel;
  static const TTxClassInfo& Class();
  const TTxClassInfo& ClassInfo() const override { return Class(); }
  bool ReadRecord(TTxReader& reader, int version) override;
  bool Initialize(TTxIntegrationObject* integrator, TTxMessages& messages, bool attachOnly) override;
  bool InitializeSecondStage(TTxIntegrationObject* integrator, TTxMessages& messages, bool flag) override;
  double LinkedMechanicalPower() const override;

  // Shaft 0 the high-pressure side, 1 the low-pressure side.
  struct TShaft {
    float Pmax = 0, InvR = 0, InvT1 = 0;
    double Reference = 0.0;
  };
  TShaft Shafts[2];
  TTxPolyIntegrationObject HP = Block("HP");
  TTxPolyIntegrationObject LP = Block("LP");

 protected:
  double TurbinePower() const override;
  int UpdateGovernor(TKyDVector& x, const TKyBVector& unused) override;
  int GovernorDerivatives(TKyDVector& dx) override;

};

// ---- DEGOV and DEGOV1 ----

class TTxDEGOVGovernor : public TTxGovernorModel {
 public:
  using TTxGovernorModel::TTxGovernorModel;
  static const TTxClassInfo& Class();
  const TTxClassInfo& ClassInfo() const override { return Class(); }
  bool ReadRecord(TTxReader& reader, int version) override;
  bool Initialize(TTxIntegrationObject* integrator, TTxMessages& messages, bool attachOnly) override;
  void StepCompleted(const TTxTime& time, const TKyDVector& x) override;

  float Tmax = 0, Tmin = 0;
  TTxPolyIntegrationObject ControlBox = Block("Control Box");
  TTxPolyIntegrationObject Actuator = Block("Actuator");
  mutable TTxDelayBlock Delay{0};

 protected:
  // DEGOV1 reads its droop flag first and its droop and filter last.
  virtual bool IsDroopModel() const { return false; }
  bool ReadDiesel(TTxReader& reader, int version, int integers, int singles);
  double TurbinePower() const override;
  int UpdateGovernor(TKyDVector& x, const TKyBVector& unused) override;
  int GovernorDerivatives(TKyDVector& dx) override;
  std::uint8_t GovernorLimit(int index, TKyDVector& x) override;
  // The control box's input (DEGOV: the speed deviation).
  virtual double ControlInput(TKyDVector&, const TKyBVector&) { return SpeedDeviation(); }
  static constexpr int kActuatorOutputState = 4;

};

class TTxDEGOV1Governor : public TTxDEGOVGovernor {
 public:
  using TTxDEGOVGovernor::TTxDEGOVGovernor;
  static const TTxClassInfo& Class();
  const TTxClassInfo& ClassInfo() const override { return Class(); }
  bool ReadRecord(TTxReader& reader, int version) override;
  bool Initialize(TTxIntegrationObject* integrator, TTxMessages& messages, bool attachOnly) override;

  std::int32_t DroopControl = 0;  // 0 throttle feedback, else electrical power feedback
  float Droop = 0, InvTe = 0;

 protected:
  bool IsDroopModel() const override { return true; }
  double ControlInput(TKyDVector& x, const TKyBVector& unused) override;
  int GovernorDerivatives(TKyDVector& dx) override;
  static constexpr int kDroopState = 5;
};

// ---- WESGOV ----

class TTxWESGovGovernor : public TTxGovernorModel {
 public:
  using TTxGovernorModel::TTxGovernorModel;
  static const TTxClassInfo& Class();
  const TTxClassInfo& ClassInfo() const override { return Class(); }
  bool ReadRecord(TTxReader& reader, int version) override;
  bool Initialize(TTxIntegrationObject* integrator, TTxMessages& messages, bool attachOnly) override;
  double StateValue(int index, bool& valid) const override;
  double OtherOutputValue(int index) const override;

  float Droop = 0, Kp = 0, InvTi = 0, InvTpe = 0;
  TTxPolyIntegrationObject ValveTurbine = Block("Value_Turbine");
  TTxSampleHold SpeedSampler{0.0};
  TTxSampleHold PowerSampler{0.0};

 protected:
  double TurbinePower() const override;
  int UpdateGovernor(TKyDVector& x, const TKyBVector& unused) override;
  int GovernorDerivatives(TKyDVector& dx) override;

 private:
  double error_ = 0.0;
};

// ---- Read, not simulated ----

// TGOV5, SHAF25 and W2301: their values are read and kept; the generator keeps its initial
// mechanical power, with a notice.
template <std::int16_t Id>
class TTxKeptGovernor : public TTxGovernorModel {
 public:
  using TTxGovernorModel::TTxGovernorModel;
  static const TTxClassInfo& Class();
  const TTxClassInfo& ClassInfo() const override { return Class(); }
  bool ReadRecord(TTxReader& reader, int version) override;
  bool Initialize(TTxIntegrationObject* integrator, TTxMessages& messages, bool attachOnly) override;
  const std::vector<float>& Values() const { return values_; }
  const std::vector<std::int32_t>& Integers() const { return integers_; }
};

using TTxTGov5Governor = TTxKeptGovernor<3110>;
using TTxShaf25Governor = TTxKeptGovernor<3190>;
using TTxW2301Governor = TTxKeptGovernor<3300>;

// Makes a governor by its model id; null for an id this engine does not have.
std::unique_ptr<TTxDynamicGenObject> MakeGovernorModel(std::int16_t id, TTxPowerSystem* powerSystem, TTxGenObject* gen);
// Every governor class with the case-side name of its engine class (the start-up
// registration of state counts and names).
const std::vector<std::pair<const char*, const TTxClassInfo*>>& TxGovernorModelClasses();

}  // namespace ky
