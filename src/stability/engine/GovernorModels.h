// The engine's governor models: the steam governors TGOV1, TGOV2, TGOV3 (fast valving),
// IEEEG1 and WSIEG1 (four turbine stages for one or two shafts), IEESGO and the
// cross-compound CRCMGV, the diesel governors DEGOV and DEGOV1, the sampled-data WESGOV, the
// gas turbine governors GAST, GAST2A, GASTWD, URGS3T and GAST_GE, the general governors
// GGOV1, GGOV2 and GGOV3, the wind turbine's WNDTRB, the hydro governors HYGOV, HYGOV2, HYG3,
// HYGOV4, PIDGOV, WPIDHY, IEEEG2 and IEEEG3 with the WECC WSHYDD and WSHYGP (and their WSCC
// forms G2WSCC and GPWSCC), and TGOV5, SHAF25, W2301, WNDTGE, HYST1, WEHGOV and IEEEG3_GE,
// which the engine reads but does not simulate.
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
// notice in a counted line: a governor the engine does not simulate, a droop governor with
// R = 0 (which would need an infinite reference), or a gas turbine or general governor whose
// initial point divides by a zero parameter (named in the notice) keeps its generator at its
// initial mechanical power; a valve, power demand or actuator output that starts outside its
// limits (one exactly at a limit is not outside) is clamped at the first stage.
#pragma once

#include <cmath>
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
  // The load reference takes ReferenceForSetpoint's value (a governor not simulated takes
  // any set point: its generator runs at it).
  bool MoveSetpoint(double pm) override;
  int UpdateAlgebraicStates(TKyDVector& x, const TKyBVector& unused) final;
  int ComputeDerivatives(TKyDVector& dx) final;
  std::uint8_t ApplyLimit(int index, TKyDVector& x) final;
  bool IsRefused() const { return refused_; }
  // The machine's initial mechanical power (machine base).
  double InitialMechanicalPower() const;

 protected:
  virtual double TurbinePower() const { return State(0); }
  // The load reference whose steady state at nominal speed gives the power pm (machine
  // base), as the model's start computes it from the initial power; NaN where the model has
  // none.
  virtual double ReferenceForSetpoint(double) const { return std::nan(""); }
  // The reference of a model whose steady state is proportional to it: the initial one
  // scaled by pm over the initial power.
  double ProportionalReference(double pm) const;
  // The block's input in its steady state at output y, as its start finds it (0 where the
  // block integrates or gives no such input).
  static double SteadyInputFor(const TTxPolyIntegrationObject& block, double y) {
    return block.Num(0) != 0.0 ? y * block.Den(0) / block.Num(0) : 0.0;
  }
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
  // Clamps the state at the global index to [low, high] (at a limit counts as at it) with
  // a report named text; the status.
  std::uint8_t ClampState(int index, TKyDVector& x, const char* text, double low, double high);
  // The non-windup limit of a block's output (its last state limited): within 1e-9 of a
  // limit the output is held there, by putting the block's states back to the steady state
  // of that output, until the block's input turns back inside; a report names the block.
  std::uint8_t LimitBlockOutput(TTxPolyIntegrationObject& block, TKyDVector& x, double high, double low);
  // Value when it lies outside [-band, band], else 0.
  static double DeadBand(double band, double value) { return value > band || value < -band ? value : 0.0; }
  // The turbine rating over the machine base (1 without either).
  static double RatingScale(double rating, double machineBase) {
    return rating != 0.0 && machineBase != 0.0 ? rating / machineBase : 1.0;
  }
  // A delay of the seconds in whole microseconds (half to even; none for 0 or less).
  static std::int32_t DelayMicros(double seconds);
  // A delay's value now (its present input without an integrator).
  double Delayed(TTxDelayBlock& delay) const;
  // Starts a delay's history at the value.
  void StartDelay(TTxDelayBlock& delay, double value);
  // Refuses the model (its generator keeps its initial mechanical power) with a notice.
  void Refuse(TTxMessages& messages, const std::string& why);
  // Refuses it when the parameter whose value the initial point divides by is 0 ("<model>
  // governors with <name> = 0 <what>"); true when refused.
  bool RefuseForZero(TTxMessages& messages, double value, const char* name, const char* what);
  // A turbine rating, the machine base for 0.
  float RatingOrMachineBase(float rating) const {
    return rating != 0.0F ? rating : static_cast<float>(MachineBaseMVA());
  }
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

// A model's load reference for a set point (ReferenceForSetpoint).
#define KY_TX_GOVERNOR_SETPOINT double ReferenceForSetpoint(double pm) const override;

// The class answers of a governor model class derived from Base (as the stabilizers' are).
#define KY_TX_GOVERNOR_CLASS(Base)                                                                   \
  using Base::Base;                                                                                  \
  static const TTxClassInfo& Class();                                                                \
  const TTxClassInfo& ClassInfo() const override { return Class(); }
// The same with the record reading and the start that the model defines.
#define KY_TX_GOVERNOR_KIND(Base)                                                                    \
  KY_TX_GOVERNOR_CLASS(Base)                                                                         \
  bool ReadRecord(TTxReader& reader, int version) override;                                          \
  bool Initialize(TTxIntegrationObject* integrator, TTxMessages& messages, bool attachOnly) override;
// The stages of the governor's run that the model defines: its power, its algebraic states and
// its derivatives, and with STAGES also its limits.
#define KY_TX_GOVERNOR_RUN                                                                           \
  double TurbinePower() const override;                                                              \
  int UpdateGovernor(TKyDVector& x, const TKyBVector& unused) override;                              \
  int GovernorDerivatives(TKyDVector& dx) override;
#define KY_TX_GOVERNOR_STAGES                                                                        \
  KY_TX_GOVERNOR_RUN                                                                                 \
  std::uint8_t GovernorLimit(int index, TKyDVector& x) override;

// ---- TGOV1 ----

class TTxTGov1Governor final : public TTxGovernorModel {
 public:
  KY_TX_GOVERNOR_KIND(TTxGovernorModel)
  KY_TX_GOVERNOR_SETPOINT
  double StateValue(int index, bool& valid) const override;
  // Its lead-lag's input follows from the valve state alone.
  bool EvaluatesWithoutMemory() const override { return true; }

  float InvR = 0, InvT1 = 0, Vmax = 0, Vmin = 0, T2 = 0, T3 = 0, Dt = 0, Trate = 0;
  TTxPolyIntegrationObject LeadLag = Block("Lead-lag");

 protected:
  KY_TX_GOVERNOR_STAGES

 private:
  // The turbine rating over the machine base, taken once at initialisation (the power is
  // asked for at every evaluation of the machine); before it, taken when asked.
  double ratingScale_ = 1.0;
  bool ratingScaleKnown_ = false;
};

// ---- TGOV2 and TGOV3 ----

class TTxTGov2Governor : public TTxGovernorModel {
 public:
  KY_TX_GOVERNOR_KIND(TTxGovernorModel)
  KY_TX_GOVERNOR_SETPOINT

  float InvR = 0, InvT1 = 0, Vmax = 0, Vmin = 0, K = 0, InvT3 = 0, Dt = 0, InvTt = 0;
  TTxInterceptValve Valve;

 protected:
  KY_TX_GOVERNOR_STAGES
};

class TTxTGov3Governor : public TTxGovernorModel {
 public:
  KY_TX_GOVERNOR_KIND(TTxGovernorModel)
  KY_TX_GOVERNOR_SETPOINT
  double StateValue(int index, bool& valid) const override;

  float K = 0, T1 = 0, T2 = 0, InvT3 = 0, Uo = 0, Uc = 0, Pmax = 0, Pmin = 0, InvT4 = 0, K1 = 0, InvT5 = 0, K2 = 0,
        InvT6 = 0, K3 = 0, Prmax = 0, Trate = 0;
  TTxPolyIntegrationObject Governor = Block("Governor");
  TTxInterceptValve Valve;
  std::optional<TKyPieceWiseLinearFunctionObject> Flow;
  // The intercept-valve flow of the latest derivative pass.
  double F = 0.0;

 protected:
  KY_TX_GOVERNOR_STAGES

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
  KY_TX_GOVERNOR_CLASS(TTxStagedSteamGovernor)
  KY_TX_GOVERNOR_SETPOINT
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
  KY_TX_GOVERNOR_CLASS(TTxStagedSteamGovernor)
  KY_TX_GOVERNOR_SETPOINT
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
  KY_TX_GOVERNOR_KIND(TTxGovernorModel)
  KY_TX_GOVERNOR_SETPOINT

  float InvT4 = 0, InvT5 = 0, InvT6 = 0, K2 = 0, K3 = 0, Pmax = 0, Pmin = 0;
  TTxPolyIntegrationObject Governor = Block("Governor");

 protected:
  KY_TX_GOVERNOR_RUN

 private:
  // The power demand, clamped strictly where it is used.
  double Demand();
};

// ---- CRCMGV ----

class TTxCRCMGVGovernor : public TTxGovernorModel {
 public:
  KY_TX_GOVERNOR_KIND(TTxGovernorModel)
  bool InitializeSecondStage(TTxIntegrationObject* integrator, TTxMessages& messages, bool flag) override;
  double LinkedMechanicalPower() const override;
  // The high-pressure shaft's reference is the load reference.
  bool MoveSetpoint(double pm) override;

  // Shaft 0 the high-pressure side, 1 the low-pressure side.
  struct TShaft {
    float Pmax = 0, InvR = 0, InvT1 = 0;
    double Reference = 0.0;
  };
  TShaft Shafts[2];
  TTxPolyIntegrationObject HP = Block("HP");
  TTxPolyIntegrationObject LP = Block("LP");

 protected:
  KY_TX_GOVERNOR_RUN

};

// ---- DEGOV and DEGOV1 ----

class TTxDEGOVGovernor : public TTxGovernorModel {
 public:
  KY_TX_GOVERNOR_KIND(TTxGovernorModel)
  void StepCompleted(const TTxTime& time, const TKyDVector& x) override;
  bool CompletesSteps() const override { return true; }

  float Tmax = 0, Tmin = 0;
  TTxPolyIntegrationObject ControlBox = Block("Control Box");
  TTxPolyIntegrationObject Actuator = Block("Actuator");
  mutable TTxDelayBlock Delay{0};

 protected:
  // DEGOV1 reads its droop flag first and its droop and filter last.
  virtual bool IsDroopModel() const { return false; }
  bool ReadDiesel(TTxReader& reader, int version, int integers, int singles);
  KY_TX_GOVERNOR_STAGES
  // The control box's input (DEGOV: the speed deviation).
  virtual double ControlInput(TKyDVector&, const TKyBVector&) { return SpeedDeviation(); }
  static constexpr int kActuatorOutputState = 4;

};

class TTxDEGOV1Governor : public TTxDEGOVGovernor {
 public:
  KY_TX_GOVERNOR_KIND(TTxDEGOVGovernor)
  KY_TX_GOVERNOR_SETPOINT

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
  KY_TX_GOVERNOR_KIND(TTxGovernorModel)
  KY_TX_GOVERNOR_SETPOINT
  double StateValue(int index, bool& valid) const override;
  double OtherOutputValue(int index) const override;

  float Droop = 0, Kp = 0, InvTi = 0, InvTpe = 0;
  TTxPolyIntegrationObject ValveTurbine = Block("Value_Turbine");
  TTxSampleHold SpeedSampler{0.0};
  TTxSampleHold PowerSampler{0.0};

 protected:
  KY_TX_GOVERNOR_RUN

 private:
  double error_ = 0.0;
};

// ---- Gas turbines: GAST ----

class TTxGASTGovernor : public TTxGovernorModel {
 public:
  KY_TX_GOVERNOR_KIND(TTxGovernorModel)
  KY_TX_GOVERNOR_SETPOINT

  float InvR = 0, InvT1 = 0, InvT2 = 0, InvT3 = 0, At = 0, Kt = 0, Vmax = 0, Vmin = 0, Dturb = 0;

 protected:
  double TurbinePower() const override;
  int GovernorDerivatives(TKyDVector& dx) override;
  std::uint8_t GovernorLimit(int index, TKyDVector& x) override;
};

// ---- GGOV1, GGOV2 and GGOV3 ----

// The general governor: a PID on the speed error with a selectable droop, a load limiter,
// an acceleration limiter and a supervisory load controller meet in a low-value select;
// the valve, the fuel flow, a transport delay and the turbine's lead-lag follow. It works on
// its turbine rating. GGOV3 replaces the fuel system and the speed signal through the hooks.
class TTxGGOV1Governor : public TTxGovernorModel {
 public:
  KY_TX_GOVERNOR_KIND(TTxGovernorModel)
  KY_TX_GOVERNOR_SETPOINT
  // The supervisory load controller's set point Pe0 moves with the load reference.
  bool MoveSetpoint(double pm) override;
  void StepCompleted(const TTxTime& time, const TKyDVector& x) override;
  bool CompletesSteps() const override { return true; }

  std::int32_t Rselect = 0, Flag = 0;
  float R = 0, R11 = 0, InvTpelec = 0, Maxerr = 0, Minerr = 0, Kpgov = 0, Kigov = 0, Vmax = 0, Vmin = 0, InvTact = 0,
        Kturb = 0, Wfnl = 0, InvTfload = 0, Dm = 0, Ropen = 0, Rclose = 0, Kimw = 0, Aset = 0,
        Ka = 0, Trate = 0, Db = 0, Rup = 0, Rdown = 0, Pe0 = 0;
  // Ldref / Kturb, raised at the start to a demand below it.
  double LoadReference = 0.0;
  double RatingRatio = 1.0, LastGovernorOutput = 0.0, GovernorError = 0.0;
  TTxPolyIntegrationObject Governor = Block("Governor");
  TTxPolyIntegrationObject LeadLag = Block("Lead-lag");
  TTxPolyIntegrationObject LoadPI = Block("Load PI");
  TTxPolyIntegrationObject Acceleration = Block("Acceleration");
  TTxPolyIntegrationObject TemperatureLeadLag = Block("Lead-lag a");
  TTxDelayBlock Delay{0};

  // The governor output V of the low-value select, clamped to [Vmin, Vmax].
  double GovernorOutputV();
  // The speed signal of the governor error and the acceleration limiter.
  virtual double GovernorSpeedSignal() const { return SpeedDeviation(); }

 protected:
  // The singles after GGOV1's, and reading them.
  virtual int ExtraSingles() const { return 0; }
  virtual void ReadExtras() {}
  virtual void InitializeFuelSystem(double) {}
  virtual void UpdateFuelSystem() {}
  virtual double FuelSystemOutput() const { return (FuelFlow() - Wfnl) * Kturb; }
  double FuelFlow() const;
  KY_TX_GOVERNOR_STAGES

 private:
  double TemperatureInput() const;
  double GovernorErrorSignal();
};

class TTxGGOV2Governor : public TTxGGOV1Governor {
 public:
  KY_TX_GOVERNOR_CLASS(TTxGGOV1Governor)

  // The frequency-dependent power limit: read and kept.
  float Prate = 0;
  float Flim[10] = {}, Plim[10] = {};

 protected:
  int ExtraSingles() const override { return 21; }
  void ReadExtras() override;
};

class TTxGGOV3Governor : public TTxGGOV1Governor {
 public:
  KY_TX_GOVERNOR_CLASS(TTxGGOV1Governor)
  double GovernorSpeedSignal() const override;

  float DbLow = 0, DbHigh = 0, Kdb = 0, Dnrate = 0, Smax = 0, Smin = 0;
  TTxPolyIntegrationObject FuelLeadLag = Block("Fuel Lead-lag");

 protected:
  int ExtraSingles() const override { return 8; }
  void ReadExtras() override;
  void InitializeFuelSystem(double power) override;
  void UpdateFuelSystem() override;
  double FuelSystemOutput() const override { return FuelLeadLag.BlockOutput(); }
  int GovernorDerivatives(TKyDVector& dx) override;
  static constexpr int kFuelState = 10;
};

// ---- GAST2A and GASTWD ----

// The detailed gas turbine: a speed controller and a temperature controller meet in a
// low-value select; the demand passes a transport delay, the valve positioner and the fuel
// system; the fuel flow, delayed by the combustion, drives the turbine dynamics (torque)
// and, delayed further by the exhaust, the exhaust temperature through the radiation shield
// and the thermocouple. The temperature controller takes over from the speed controller's
// output without a jump each time the exhaust temperature reaches its reference.
class TTxGasTurbineGovernor : public TTxGovernorModel {
 public:
  using TTxGovernorModel::TTxGovernorModel;
  bool Initialize(TTxIntegrationObject* integrator, TTxMessages& messages, bool attachOnly) override;
  // The speed controller's output in the steady state of the power pm (machine base).
  double SpeedControlOutputFor(double pm) const;
  void StepCompleted(const TTxTime& time, const TKyDVector& x) override;
  bool CompletesSteps() const override { return true; }
  double StateValue(int index, bool& valid) const override;

  float InvTcd = 0, Trate = 0, Max = 0, Min = 0, K3 = 0, A = 0, InvB = 0, C = 0, InvTauF = 0, Kf = 0, InvT4 = 0,
        Af1 = 0, Bf1 = 0, Af2 = 0, Bf2 = 0, Cf2 = 0, Tr = 0, K6 = 0, Tc = 0;
  // The radiation shield's gain, K4 + K5.
  double K45 = 0.0;
  TTxPolyIntegrationObject RadiationShield = Block("Radiation Shield");
  TTxPolyIntegrationObject TemperatureControl = Block("Temperature Control");
  TTxDelayBlock Transport{0}, Combustion{0}, Exhaust{0};
  bool ResetArmed = false;

 protected:
  // The speed controller, the state through which its output is limited and the state
  // index of its first state.
  virtual TTxPolyIntegrationObject& SpeedControl() = 0;
  const TTxPolyIntegrationObject& SpeedControl() const { return const_cast<TTxGasTurbineGovernor*>(this)->SpeedControl(); }
  virtual int SpeedControlLimitState() const = 0;
  // Sets the speed controller's input (and states) for its output y at the start; false
  // (refused) when the record leaves it without one.
  virtual bool StartSpeedControl(double y, TTxMessages& messages) = 0;
  virtual void UpdateSpeedControl(TKyDVector& x) = 0;
  // Reads parameters 5 to 31 (Etd to Tc).
  void ReadCommon(float etd);
  double SelectedDemand() const;
  double FuelDemand() const { return SpeedPerUnit() * SelectedDemand() * K3; }
  KY_TX_GOVERNOR_STAGES
};

class TTxGAST2AGovernor : public TTxGasTurbineGovernor {
 public:
  KY_TX_GOVERNOR_CLASS(TTxGasTurbineGovernor)
  KY_TX_GOVERNOR_SETPOINT
  bool ReadRecord(TTxReader& reader, int version) override;

  float W = 0, Z = 0;
  TTxPolyIntegrationObject Governor = Block("Governor");

 protected:
  TTxPolyIntegrationObject& SpeedControl() override { return Governor; }
  int SpeedControlLimitState() const override { return 0; }
  bool StartSpeedControl(double y, TTxMessages& messages) override;
  void UpdateSpeedControl(TKyDVector& x) override;
};

class TTxGASTWDGovernor : public TTxGasTurbineGovernor {
 public:
  KY_TX_GOVERNOR_CLASS(TTxGasTurbineGovernor)
  KY_TX_GOVERNOR_SETPOINT
  bool ReadRecord(TTxReader& reader, int version) override;

  float Kdroop = 0, InvTd = 0;
  TTxPolyIntegrationObject PID = Block("PID");

 protected:
  TTxPolyIntegrationObject& SpeedControl() override { return PID; }
  int SpeedControlLimitState() const override { return 8; }
  bool StartSpeedControl(double y, TTxMessages& messages) override;
  void UpdateSpeedControl(TKyDVector& x) override;
  int GovernorDerivatives(TKyDVector& dx) override;

 private:
  double DroopPower() const;
};

// ---- URGS3T and GAST_GE ----

// A gas turbine with an input lead-lag behind a speed dead band, a rate-limited valve
// integrator under a load limit, a temperature-dependent rate, a valve-to-power curve and a
// backlash on the power; it works on its rating MWCap. GAST_GE reads a sixth curve point.
class TTxURGS3TGovernor : public TTxGovernorModel {
 public:
  KY_TX_GOVERNOR_KIND(TTxGovernorModel)
  KY_TX_GOVERNOR_SETPOINT
  double StateValue(int index, bool& valid) const override;
  double OtherOutputValue(int index) const override;

  float InvR = 0, InvT1 = 0, InvT3 = 0, Lmax = 0, Kt = 0, Vmax = 0, Vmin = 0, Dturb = 0, Fidle = 0, Rmax = 0, Linc = 0,
        InvTltr = 0, Ltrat = 0, Db1 = 0, Err = 0, Db2 = 0, MWCap = 0;
  TTxPolyIntegrationObject Governor = Block("Governor");
  TTxPolyIntegrationObject LeadLag = Block("Lead-lag");
  std::optional<TKyPieceWiseLinearFunctionObject> Curve;
  mutable std::unique_ptr<TTxBackLash> Backlash;

  // The valve's present rate limit.
  double RateLimit() const;

 protected:
  // After the fifth curve point (GAST_GE: a sixth).
  virtual void ReadExtraCurvePoints() {}
  void AddCurvePoint();
  virtual int Singles() const { return 33; }
  double CurveValue(double x) const { return Curve ? Curve->ValueAt(x) : x; }
  double GovernorInput() const { return DeadBand(Db1, DeadBandInput()); }
  double DeadBandInput() const { return PowerReference - SpeedDeviation() * InvR; }
  KY_TX_GOVERNOR_STAGES
};

class TTxGASTGEGovernor : public TTxURGS3TGovernor {
 public:
  KY_TX_GOVERNOR_CLASS(TTxURGS3TGovernor)

 protected:
  void ReadExtraCurvePoints() override { AddCurvePoint(); }
  int Singles() const override { return 35; }
};

// ---- Hydro governors ----

// What the hydro governors share: a gate curve (gate to flow or power) whose pairs are
// kept only while their gate rises, emptied when nothing but (0, 0) is left; a backlash on
// the gate; and the head of the nonlinear penstock, 0 at a closed gate.
struct TTxWeccHydroValues;
struct TTxWeccHydroLayout;

class TTxHydroGovernor : public TTxGovernorModel {
 public:
  using TTxGovernorModel::TTxGovernorModel;
  static double DeadBandValue(double band, double value) { return DeadBand(band, value); }

  std::optional<TKyPieceWiseLinearFunctionObject> Curve;
  mutable std::unique_ptr<TTxBackLash> Backlash;

  double CurveValue(double x) const { return Curve ? Curve->ValueAt(x) : x; }
  double CurveInverse(double y) const { return Curve ? Curve->InverseAt(y) : y; }
  // The backlash output for the present gate (the gate itself before the start).
  double BacklashOutput(double g) const { return Backlash ? Backlash->ApplyBacklash(g) : g; }

 protected:
  // Offers the next pair (gate, then flow or power) to the curve.
  void AddCurvePoint(double gate, double value);
  void ReadCurvePairs(int pairs);
  // The gate-to-power curve of PIDGOV and WPIDHY from its six values.
  void ReadFourPointCurve();
  void FinishCurve();
  // (q / G(g))^2, 0 at a closed gate or where the curve gives no opening.
  double Head(double q, double g) const;
  // Refuses a start whose gate, found from the curve for a wanted opening, gives none (the
  // head would divide by 0); true when refused.
  bool RefuseClosedCurve(TTxMessages& messages, double g0, double opening);
  // A state answered by a block's output (not a state then).
  static double BlockValue(const TTxPolyIntegrationObject& block, bool& valid) {
    valid = false;
    return block.BlockOutput();
  }
  // value clamped to [low, high] unless the integrator's limits are off (no report).
  double Clamped(double value, double low, double high) const;
  // Reads a WECC hydro record of the layout into the values and the curve.
  bool ReadWeccHydro(TTxReader& reader, int version, const TTxWeccHydroLayout& layout, int singles,
                     TTxWeccHydroValues& v);
  // The first-order turbine of the WECC hydro governors, scaled from the rating to the machine.
  TTxPolyIntegrationObject WeccTurbine(const TTxWeccHydroValues& v) const;
};

// HYGOV: a filter, the PI "Desired Gate" held within its limits as a block output, the gate
// servo and the nonlinear penstock; it works on its rating Trate.
class TTxHYGOVGovernor : public TTxHydroGovernor {
 public:
  KY_TX_GOVERNOR_KIND(TTxHydroGovernor)
  KY_TX_GOVERNOR_SETPOINT
  double StateValue(int index, bool& valid) const override;

  float Rperm = 0, InvTf = 0, InvTg = 0, Velm = 0, Gmax = 0, Gmin = 0, InvTw = 0, At = 0, Dturb = 0, Qnl = 0,
        Trate = 0;
  TTxPolyIntegrationObject DesiredGate = Block("Desired Gate");

 protected:
  KY_TX_GOVERNOR_STAGES
};

// HYGOV2: linear blocks on the machine base; windup limits on the gate and its velocity.
class TTxHYGOV2Governor : public TTxHydroGovernor {
 public:
  KY_TX_GOVERNOR_KIND(TTxHydroGovernor)
  KY_TX_GOVERNOR_SETPOINT
  double StateValue(int index, bool& valid) const override;

  float R = 0, VgMax = 0, Gmax = 0, Gmin = 0, Pmax = 0;
  TTxPolyIntegrationObject Filter = Block("Filter");
  TTxPolyIntegrationObject Governor = Block("Governor");
  TTxPolyIntegrationObject GovernorSpeed = Block("Governor Speed");
  TTxPolyIntegrationObject Droop = Block("Droop");
  TTxPolyIntegrationObject Penstock = Block("Penstock");

 protected:
  KY_TX_GOVERNOR_RUN
};

// HYG3: a PID (Cflag > 0) or double-derivative regulator, the valve servo and the gate
// (state limits), a backlash, the gate curve and the nonlinear penstock at head H0.
class TTxHYG3Governor : public TTxHydroGovernor {
 public:
  KY_TX_GOVERNOR_KIND(TTxHydroGovernor)
  KY_TX_GOVERNOR_SETPOINT
  double StateValue(int index, bool& valid) const override;

  float Pmax = 0, Pmin = 0, Cflag = 0, Rgate = 0, Relec = 0, InvTd = 0, InvTp = 0, Velop = 0, Velcl = 0, K2 = 0,
        Ki = 0, Kg = 0, InvTt = 0, Db1 = 0, Db2 = 0, InvTw = 0, At = 0, Dturb = 0, Qnl = 0, H0 = 0, Trate = 0;
  TTxPolyIntegrationObject Derivative1 = Block("Derivative 1");
  TTxPolyIntegrationObject Derivative2 = Block("Derivative 2");

  // The regulator output at the present states.
  double RegulatorOutput() const;

 protected:
  KY_TX_GOVERNOR_STAGES

 private:
  double SensedPower() const { return GenElectricalPower() * MachineBaseMVA() / Trate; }
};

// HYGOV4: a pilot valve, the gate with a velocity limit by value and a position limit on
// the state, permanent and transient droop on the backlash gate, the nonlinear penstock.
class TTxHYGOV4Governor : public TTxHydroGovernor {
 public:
  KY_TX_GOVERNOR_KIND(TTxHydroGovernor)
  KY_TX_GOVERNOR_SETPOINT
  double StateValue(int index, bool& valid) const override;

  float InvTg = 0, InvTp = 0, Uo = 0, Uc = 0, Pmax = 0, Pmin = 0, Rperm = 0, InvTw = 0, At = 0, Dturb = 0, Hdam = 0,
        Qnl = 0, Db1 = 0, Db2 = 0, Trate = 0;
  TTxPolyIntegrationObject RTemp = Block("R temp");

 protected:
  KY_TX_GOVERNOR_STAGES

 private:
  double Error() const;
};

// PIDGOV: droop from the gate or the electrical power, PI and derivative paths with two
// lags, the gate servo, a four-point gate-to-power curve and a linear water hammer.
class TTxPIDGOVGovernor : public TTxHydroGovernor {
 public:
  KY_TX_GOVERNOR_KIND(TTxHydroGovernor)
  KY_TX_GOVERNOR_SETPOINT
  double StateValue(int index, bool& valid) const override;

  std::int32_t Feedback = 0;
  float Rperm = 0, InvTreg = 0, InvTa = 0, InvTb = 0, Dturb = 0, Gmax = 0, Gmin = 0, Velmax = 0, Velmin = 0,
        Trate = 0;
  TTxPolyIntegrationObject PI = Block("PI");
  TTxPolyIntegrationObject Derivative = Block("Derivative");
  TTxPolyIntegrationObject Water = Block("Water");

 protected:
  KY_TX_GOVERNOR_STAGES

 private:
  double Droop() const;
};

// WPIDHY: electrical-power droop, a PID with a double lag, a gate integrating a washout of
// it, a four-point curve, a linear water hammer and a power limit; all windup limits.
class TTxWPIDHYGovernor : public TTxHydroGovernor {
 public:
  KY_TX_GOVERNOR_KIND(TTxHydroGovernor)
  KY_TX_GOVERNOR_SETPOINT
  double StateValue(int index, bool& valid) const override;

  float InvTreg = 0, Reg = 0, Velmax = 0, Velmin = 0, Gmax = 0, Gmin = 0, Pmax = 0, Pmin = 0, D = 0;
  TTxPolyIntegrationObject Velocity = Block("Velocity");
  TTxPolyIntegrationObject Water = Block("Water");
  TTxPolyIntegrationObject PID = Block("PID");

 protected:
  KY_TX_GOVERNOR_RUN
};

// IEEEG2: a second-order governor, a windup power limit and a linear water hammer.
class TTxIEEEG2Governor : public TTxHydroGovernor {
 public:
  KY_TX_GOVERNOR_KIND(TTxHydroGovernor)
  KY_TX_GOVERNOR_SETPOINT
  double StateValue(int index, bool& valid) const override;

  float Pmax = 0, Pmin = 0;
  TTxPolyIntegrationObject Governor = Block("Governor");
  TTxPolyIntegrationObject Turbine = Block("Turbine");

 protected:
  double TurbinePower() const override { return Turbine.BlockOutput(); }
  int UpdateGovernor(TKyDVector& x, const TKyBVector& unused) override;
  int GovernorDerivatives(TKyDVector& dx) override;
};

// IEEEG3: pilot valve and servomotor (state limits on velocity and gate), permanent and
// transient droop, the linearised turbine of A11, A13, A21 and A23.
class TTxIEEEG3Governor : public TTxHydroGovernor {
 public:
  KY_TX_GOVERNOR_KIND(TTxHydroGovernor)
  KY_TX_GOVERNOR_SETPOINT

  float Tg = 0, C = 0, Uo = 0, Uc = 0, Pmax = 0, Pmin = 0, Rperm = 0, A23 = 0;
  TTxPolyIntegrationObject Turbine = Block("Turbine");
  TTxPolyIntegrationObject TransientDroop = Block("Transient Droop");

 protected:
  double TurbinePower() const override { return Turbine.BlockOutput(); }
  int UpdateGovernor(TKyDVector& x, const TKyBVector& unused) override;
  int GovernorDerivatives(TKyDVector& dx) override;
  std::uint8_t GovernorLimit(int index, TKyDVector& x) override;
};

// The values of the WECC hydro governors and the places they take in each record.
struct TTxWeccHydroValues {
  float Db1 = 0, InvTd = 0, Tf = 0, K1 = 0, K2 = 0, Kd = 0, Kp = 0, Ki = 0, R = 0, InvTt = 0, Kg = 0, InvTp = 0,
        Velop = 0, Velcl = 0, Pmax = 0, Pmin = 0, Db2 = 0, Aturb = 0, Bturb = 0, Tturb = 0, Rating = 0;
};

// WSHYDD (and G2WSCC, its record in another order with a sixth curve point): derivative and
// double-derivative terms on the filtered speed, an integrator with droop on the sensed
// power or on itself, the valve servo and gate (state limits), backlash, curve and turbine.
class TTxWSHYDDGovernor : public TTxHydroGovernor {
 public:
  KY_TX_GOVERNOR_KIND(TTxHydroGovernor)
  KY_TX_GOVERNOR_SETPOINT
  double StateValue(int index, bool& valid) const override;
  double OtherOutputValue(int index) const override;

  TTxWeccHydroValues V;
  TTxPolyIntegrationObject Derivative = Block("Derivative");
  TTxPolyIntegrationObject DoubleDerivative = Block("Double Derivative");
  TTxPolyIntegrationObject Turbine = Block("Turbine");

 protected:
  // Reads the record into V and the curve; G2WSCC reads its own order.
  virtual bool ReadValuesOfRecord(TTxReader& reader, int version);
  double TurbinePower() const override { return Turbine.BlockOutput(); }
  int UpdateGovernor(TKyDVector& x, const TKyBVector& unused) override;
  int GovernorDerivatives(TKyDVector& dx) override;
  std::uint8_t GovernorLimit(int index, TKyDVector& x) override;
};

class TTxG2WSCCGovernor : public TTxWSHYDDGovernor {
 public:
  KY_TX_GOVERNOR_CLASS(TTxWSHYDDGovernor)

 protected:
  bool ReadValuesOfRecord(TTxReader& reader, int version) override;
};

// WSHYGP (and GPWSCC): a PID regulator with droop on the sensed power or on its output, the
// valve servo and gate, backlash, curve and turbine.
class TTxWSHYGPGovernor : public TTxHydroGovernor {
 public:
  KY_TX_GOVERNOR_KIND(TTxHydroGovernor)
  KY_TX_GOVERNOR_SETPOINT
  double StateValue(int index, bool& valid) const override;
  double OtherOutputValue(int index) const override;

  TTxWeccHydroValues V;
  TTxPolyIntegrationObject Derivative = Block("Derivative");
  TTxPolyIntegrationObject Turbine = Block("Turbine");

  // The regulator output at the present states.
  double RegulatorOutput() const;

 protected:
  virtual bool ReadValuesOfRecord(TTxReader& reader, int version);
  double TurbinePower() const override { return Turbine.BlockOutput(); }
  int UpdateGovernor(TKyDVector& x, const TKyBVector& unused) override;
  int GovernorDerivatives(TKyDVector& dx) override;
  std::uint8_t GovernorLimit(int index, TKyDVector& x) override;

 private:
  double Error(double u) const;
};

class TTxGPWSCCGovernor : public TTxWSHYGPGovernor {
 public:
  KY_TX_GOVERNOR_CLASS(TTxWSHYGPGovernor)

 protected:
  bool ReadValuesOfRecord(TTxReader& reader, int version) override;
};

// ---- Wind turbines ----

// WNDTRB: a blade-pitch controller driven by the wind input (0 in this engine, so at rest
// from its start), a rate-limited blade angle within 0 to 90 degrees and a pitch factor
// that scales the rated wind power.
class TTxWndtrbGovernor : public TTxGovernorModel {
 public:
  KY_TX_GOVERNOR_KIND(TTxGovernorModel)
  double StateValue(int index, bool& valid) const override;

  float InvTa = 0, BPRmx = 0, Pwo = 0, Trate = 0;
  // Pwo raised at the start to the initial power on the turbine's rating.
  double RatedPower = 0.0;
  TTxPolyIntegrationObject BladeAngle = Block("Blade Angle");

 protected:
  KY_TX_GOVERNOR_STAGES
};

// ---- Read, not simulated ----

// TGOV5, SHAF25, W2301, WNDTGE and the hydro HYST1, WEHGOV and IEEEG3_GE: their values are
// read and kept; the generator keeps its initial mechanical power, with a notice.
template <std::int16_t Id>
class TTxKeptGovernor : public TTxGovernorModel {
 public:
  KY_TX_GOVERNOR_KIND(TTxGovernorModel)
  const std::vector<float>& Values() const { return values_; }
  const std::vector<std::int32_t>& Integers() const { return integers_; }
};

using TTxTGov5Governor = TTxKeptGovernor<3110>;
using TTxShaf25Governor = TTxKeptGovernor<3190>;
using TTxW2301Governor = TTxKeptGovernor<3300>;
using TTxWndtgeGovernor = TTxKeptGovernor<3610>;
using TTxHYST1Governor = TTxKeptGovernor<3046>;
using TTxWEHGOVGovernor = TTxKeptGovernor<3048>;
using TTxIEEEG3_GE_Governor = TTxKeptGovernor<3061>;

// ---- The BPA card governors (GovernorsBPA.cpp) ----
//
// Each starts at its generator's initial mechanical power with its controller states at 0.
// The speed gain of GG, GW and GS is Pmax / R (the droop on the turbine's rating, as GH weighs
// its speed error by Pmax); R = 0 gives no finite gain and the model is refused with a notice.

// GG: the general governor, a lead-lag of the speed, a servo and a valve bowl lag (each
// bypassed for a zero time constant) and the turbine block (1 + F T5 s)/(1 + T5 s).
class TTxBPAGGGovernor : public TTxGovernorModel {
 public:
  KY_TX_GOVERNOR_KIND(TTxGovernorModel)
  KY_TX_GOVERNOR_SETPOINT
  double StateValue(int index, bool& valid) const override;

  float Pmax = 0, R = 0, InvT3 = 0, InvT4 = 0;
  double Kgg = 0;
  TTxPolyIntegrationObject LeadLag = Block("Lead-lag");
  TTxPolyIntegrationObject PMech = Block("PMech");

 protected:
  double TurbinePower() const override { return PMech.BlockOutput(); }
  int UpdateGovernor(TKyDVector& x, const TKyBVector& unused) override;
  int GovernorDerivatives(TKyDVector& dx) override;
};

// GH: the hydro governor with pilot valve, rate- and position-limited gate, transient droop
// and the water column.
class TTxBPAGHGovernor : public TTxGovernorModel {
 public:
  KY_TX_GOVERNOR_KIND(TTxGovernorModel)
  KY_TX_GOVERNOR_SETPOINT
  double StateValue(int index, bool& valid) const override;

  float Pmax = 0, R = 0, InvTg = 0, InvTp = 0, UpperRate = 0, LowerRate = 0, HalfBand = 0;
  TTxPolyIntegrationObject PMech = Block("PMech");
  TTxPolyIntegrationObject Feedback = Block("Feedback");

 protected:
  double TurbinePower() const override { return PMech.BlockOutput(); }
  int UpdateGovernor(TKyDVector& x, const TKyBVector& unused) override;
  int GovernorDerivatives(TKyDVector& dx) override;
  std::uint8_t GovernorLimit(int index, TKyDVector& x) override;
};

// GW with its TW card: a speed controller of one lead and two lags, the gate reference
// limited to [Pmin, Pmax] and the water column.
class TTxBPAGWTWGovernor : public TTxGovernorModel {
 public:
  KY_TX_GOVERNOR_KIND(TTxGovernorModel)
  KY_TX_GOVERNOR_SETPOINT
  double StateValue(int index, bool& valid) const override;

  float Pmax = 0, Pmin = 0, R = 0;
  double Kgw = 0;
  TTxPolyIntegrationObject Input = Block("Input");
  TTxPolyIntegrationObject PMech = Block("PMech");

 protected:
  double TurbinePower() const override { return PMech.BlockOutput(); }
  int UpdateGovernor(TKyDVector& x, const TKyBVector& unused) override;
  int GovernorDerivatives(TKyDVector& dx) override;
};

// GS with its TA, TB or TC steam turbine: the speed lead-lag, a rate-limited servo with a
// dead band and the valve position limited to [Pmin, Pmax]; parameter 7 bounds the closing
// rate and parameter 8 the opening rate.
class TTxBPAGSGovernor : public TTxGovernorModel {
 public:
  using TTxGovernorModel::TTxGovernorModel;
  KY_TX_GOVERNOR_SETPOINT
  bool Initialize(TTxIntegrationObject* integrator, TTxMessages& messages, bool attachOnly) override;
  double StateValue(int index, bool& valid) const override;
  bool HasTurbineStages() const override { return Stages() > 1; }

  float Pmax = 0, Pmin = 0, R = 0, InvT3 = 0, UpperRate = 0, LowerRate = 0, HalfBand = 0;
  double Kgs = 0;
  // The turbine's values after the governor's nine (reciprocals for the time constants).
  std::vector<float> Turbine;
  TTxPolyIntegrationObject LeadLag = Block("Lead-lag");

 protected:
  // The turbine stages (1 for TA, 3 for TB, 4 for TC) and the states of the valve, the
  // lead-lag and the first stage.
  virtual int Stages() const = 0;
  virtual int ValveState() const = 0;
  int LeadLagState() const { return ValveState() + 1; }
  int FirstStageState() const { return Stages() == 1 ? 0 : 2; }
  // The reciprocal time constant of stage k (0-based).
  virtual float StageInverse(int k) const = 0;
  bool ReadGS(TTxReader& reader, int version, int singles);
  int UpdateGovernor(TKyDVector& x, const TKyBVector& unused) override;
  int GovernorDerivatives(TKyDVector& dx) override;
  std::uint8_t GovernorLimit(int index, TKyDVector& x) override;
  const char* RateText() const { return Stages() == 1 ? "Pgate" : "Pdot"; }
};

class TTxBPAGSTAGovernor : public TTxBPAGSGovernor {
 public:
  KY_TX_GOVERNOR_CLASS(TTxBPAGSGovernor)
  bool ReadRecord(TTxReader& reader, int version) override { return ReadGS(reader, version, 11); }

 protected:
  int Stages() const override { return 1; }
  int ValveState() const override { return 1; }
  float StageInverse(int) const override { return Turbine[0]; }
};

class TTxBPAGSTBGovernor : public TTxBPAGSGovernor {
 public:
  KY_TX_GOVERNOR_CLASS(TTxBPAGSGovernor)
  bool ReadRecord(TTxReader& reader, int version) override { return ReadGS(reader, version, 16); }

 protected:
  int Stages() const override { return 3; }
  int ValveState() const override { return 0; }
  float StageInverse(int k) const override { return Turbine[k == 0 ? 0 : (k == 1 ? 2 : 4)]; }
  double TurbinePower() const override;
};

class TTxBPAGSTCGovernor : public TTxBPAGSGovernor {
 public:
  KY_TX_GOVERNOR_CLASS(TTxBPAGSGovernor)
  bool ReadRecord(TTxReader& reader, int version) override { return ReadGS(reader, version, 17); }

 protected:
  int Stages() const override { return 4; }
  int ValveState() const override { return 0; }
  float StageInverse(int k) const override { return Turbine[k == 0 ? 0 : (k == 1 ? 2 : (k == 2 ? 4 : 6))]; }
  double TurbinePower() const override;
};

// GL with its TB turbine: a lagged speed signal and load reference, a velocity-limited servo
// (opening on Tc, closing on To) and the valve limited to [Pmin, Pmax].
class TTxBPAGLTBGovernor : public TTxGovernorModel {
 public:
  KY_TX_GOVERNOR_KIND(TTxGovernorModel)
  KY_TX_GOVERNOR_SETPOINT
  bool HasTurbineStages() const override { return true; }

  float K = 0, HalfBand = 0, InvTr = 0, InvTb = 0, InvTo = 0, InvTc = 0, VelClose = 0, VelOpen = 0, Pmax = 0,
        Pmin = 0;
  // Tch, Fhp, Trh, Fip, Tco, Flp, Lambda (reciprocals for the time constants).
  float Turbine[7] = {0, 0, 0, 0, 0, 0, 0};

 protected:
  KY_TX_GOVERNOR_STAGES
};

// The GA/TB family (GJ, GK, GI): cascaded PID loops whose last drives the GA servo
// (velocity-limited, opening on Tc, closing on To), the valve feedback lag T2 and the TB
// turbine. A PID loop: an integrator limited to [INTG_MIN, INTG_MAX], a derivative
// KD s/(1 + 0.02 s) and the proportional part, its output limited to [PID_MIN, PID_MAX].
class TTxBPAGATBGovernor : public TTxGovernorModel {
 public:
  using TTxGovernorModel::TTxGovernorModel;
  KY_TX_GOVERNOR_SETPOINT
  bool HasTurbineStages() const override { return true; }

  struct TPID {
    float Kp = 0, Ki = 0, IntMax = 0, IntMin = 0, PidMax = 0, PidMin = 0;
    int Integrator = 0;  // the model state of the integrator
    const char* Text = "";
    TTxPolyIntegrationObject Derivative = Block("Derivative");
  };
  std::vector<TPID> Loops;
  float Eps = 0, K1 = 0, K2 = 0, DeltaMax = 0, DeltaMin = 0, InvTc = 0, InvTo = 0, VelClose = 0, VelOpen = 0, Pmax = 0,
        Pmin = 0, ConMax = 0, ConMin = 0, InvTlag = 0;
  // T2 (valve feedback), Tch, Trh, Tco as reciprocals; Fhp, Fip, Flp, Lambda.
  float InvStage[4] = {0, 0, 0, 0};
  float Fhp = 0, Fip = 0, Flp = 0, Lambda = 0;

 protected:
  // The valve's state (the feedback and the turbine stages follow it): 5 in GJ and GK.
  virtual int ValveState() const { return 5; }
  // The loop errors and the servo input at the present states; the derivative blocks' inputs
  // are set on the way.
  virtual double Servo(std::vector<double>& errors) = 0;
  // The speed limited to [DeltaW-min, DeltaW-max].
  double LimitedSpeed() { return LimitValue("Speed", SpeedDeviation(), DeltaMin, DeltaMax); }
  // The loop's output for the error (its derivative block's input set to it).
  double RunLoop(TPID& loop, double error);
  // Reads a PID's seven values (KD builds its derivative block, whose state is the one before
  // the integrator's).
  void ReadLoop(TPID& loop, const char* name, int integrator, const char* text);
  // Tc, To, VELclose, VELopen, Pmax, Pmin, T2 (after CON_MAX and CON_MIN when asked).
  void ReadServo(bool withConLimits);
  // Tch, Fhp, Trh, Fip, Tco, Flp, Lambda.
  void ReadTurbine();
  // The states from the valve on at the initial power; the PID states at the values given.
  void StartValveAndTurbine(double p0);
  KY_TX_GOVERNOR_STAGES
  // The target of the speed state y0 (which lags on InvTlag): the limited speed in GJ and GK.
  virtual double SpeedTarget() { return LimitedSpeed(); }
};

class TTxBPAGJGATBGovernor : public TTxBPAGATBGovernor {
 public:
  KY_TX_GOVERNOR_KIND(TTxBPAGATBGovernor)
  std::int32_t Mode = 0;

 protected:
  double Servo(std::vector<double>& errors) override;
};

// GK: ContorlSelect not 0 takes the limited speed through a dead band without lag, 0 through
// the lag Tw without dead band. Mode 3 drives the power loop with mode 2's error, its
// integrator starting at the initial power, and takes its output as the valve reference.
class TTxBPAGKGATBGovernor : public TTxBPAGATBGovernor {
 public:
  KY_TX_GOVERNOR_KIND(TTxBPAGATBGovernor)
  std::int32_t Select = 0, Mode = 0;

 protected:
  double Servo(std::vector<double>& errors) override;
};

// GI: a load loop on electrical power and a pressure loop on mechanical power, each taken in
// (2), bypassed (1) or out by its breaker, before the valve loop. Its reference and the
// integrators of the loops taken in start where the model is in equilibrium at the initial
// mechanical power.
class TTxBPAGIGATBGovernor : public TTxBPAGATBGovernor {
 public:
  KY_TX_GOVERNOR_KIND(TTxBPAGATBGovernor)
  std::int32_t LoadBreaker = 0, PressBreaker = 0;
  float K = 0;

 protected:
  int ValveState() const override { return 7; }
  double Servo(std::vector<double>& errors) override;
  double SpeedTarget() override;
};

// Makes a governor by its model id; null for an id this engine does not have.
std::unique_ptr<TTxDynamicGenObject> MakeGovernorModel(std::int16_t id, TTxPowerSystem* powerSystem, TTxGenObject* gen);
// Every governor class with the case-side name of its engine class (the start-up
// registration of state counts and names).
const std::vector<std::pair<const char*, const TTxClassInfo*>>& TxGovernorModelClasses();

}  // namespace ky
