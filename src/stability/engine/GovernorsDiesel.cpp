// The diesel governors DEGOV (isochronous) and DEGOV1 (with droop), whose actuator is
// limited as a whole and whose engine delays its output, and the sampled-data WESGOV.
#include <cmath>
#include <limits>

#include "stability/engine/GovernorModels.h"
#include "stability/engine/PowerSystem.h"

namespace ky {

namespace {

// Initialize starts the control box at state 0 and the actuator at state 2, so the order of these
// names has to match those positions. DEGOV1 copies the list and builds on it.
const std::vector<std::string> kDieselStates{"Control box 1", "Control box 2", "Actuator 1", "Actuator 2",
                                             "Actuator 3"};

}  // namespace

// ---- DEGOV ----

const TTxClassInfo& TTxDEGOVGovernor::Class() {
  static const TTxClassInfo info = WithBlockDiagram(TxGovernorClassInfo(3004, "DEGOV", kDieselStates, {}), R"diagram(
in dw 0 0 "Speed deviation"
fn cb 1 0 num="-(1 + sT3)" den="1 + sT1 + s^2 T1 T2" uses=T3,T1,T2 top="Control box"
fn act 2 0 num="K (1 + sT4)" den="s (1 + sT5)(1 + sT6)" uses=K,T4,T5,T6 hi=Tmax lo=Tmin nw bottom="Actuator"
fn dl 3 0 num="e^(-sTd)" uses=Td bottom="Engine delay"
in w 3 1 "1 + speed deviation"
mul m 4 0
out pm 5 0 "PMECH"
chain dw cb act dl m pm
wire w m
)diagram");
  return info;
}

bool TTxDEGOVGovernor::ReadRecord(TTxReader& reader, int version) { return ReadDiesel(reader, version, 0, 10); }

// DEGOV and DEGOV1 share this reader. The caller passes the counts of its own record, while the
// ten values taken here, T1 to Tmin, come first in both.
bool TTxDEGOVGovernor::ReadDiesel(TTxReader& reader, int version, int integers, int singles) {
  if (!ReadGovernorRecord(reader, version, integers, singles)) return false;
  // DEGOV's control box inverts the speed deviation; DEGOV1's sees its error as it is.
  const double sign = IsDroopModel() ? 1.0 : -1.0;
  const double t1 = Next();
  const double t2 = Next();
  const double t3 = Next();
  bool ok = false;
  // Coefficients rise in powers of s, numerator first. With T1 = 0.2 and T2 = 0.1 the denominator
  // is 1 + 0.2 s + 0.02 s^2, and the sign multiplies both numerator terms.
  ControlBox = TTxPolyIntegrationObject::CreatePoly2("Control Box", this, 2, sign, sign * t3, 0, 1, t1, t1 * t2, ok);
  const double k = Next();
  const double t4 = Next();
  const double t5 = Next();
  const double t6 = Next();
  // The zero constant term of the denominator is the free s of the transfer function. It makes the
  // actuator an integrator that holds any output while its input is zero; the other terms are (1 +
  // sT5)(1 + sT6) multiplied out.
  Actuator = TTxPolyIntegrationObject::CreatePoly3("Actuator", this, 3, {k, k * t4, 0, 0}, {0, 1, t5 + t6, t5 * t6}, ok);
  Delay = TTxDelayBlock(DelayMicros(Next()));
  Tmax = Next();
  Tmin = Next();
  return true;
}

bool TTxDEGOVGovernor::Initialize(TTxIntegrationObject* integrator, TTxMessages& messages, bool attachOnly) {
  if (!StartInitialize(integrator, messages, attachOnly)) return true;
  const double pm0 = InitialMechanicalPower();
  // The start runs backwards from the power. The actuator and the delay take the initial
  // mechanical power, and the control box starts at zero because an integrating actuator rests
  // only on zero input.
  StartBlock(Actuator, 2, pm0, true);
  StartDelay(Delay, pm0);
  StartBlock(ControlBox, 0, 0.0, true);
  MarkLimitedState(kActuatorOutputState);
  NoteStartOutside(messages, "actuator output", pm0, Tmin, Tmax);
  return true;
}

// The delayed actuator output acts as a torque, so the power follows the speed: 0.8 at a speed
// deviation of -0.01 gives 0.99 * 0.8 = 0.792.
double TTxDEGOVGovernor::TurbinePower() const {
  return (1.0 + SpeedDeviation()) * Delayed(Delay);
}

// The order follows the signal. With zero time constants a block passes its input straight to its
// output, so an input has to be set before the next block reads that output. ControlInput is the
// step in which DEGOV1 brings in its reference and droop.
int TTxDEGOVGovernor::UpdateGovernor(TKyDVector& x, const TKyBVector& unused) {
  ControlBox.BlockInput = ControlInput(x, unused);
  Actuator.BlockInput = ControlBox.BlockOutput();
  Delay.DelayInput = Actuator.BlockOutput();
  return 0;
}

int TTxDEGOVGovernor::GovernorDerivatives(TKyDVector& dx) {
  ControlBox.WriteDerivatives(dx);
  Actuator.WriteDerivatives(dx);
  return 0;
}

// Initialize marks this same state as limited, so the two have to change together. Other states
// report no limit.
std::uint8_t TTxDEGOVGovernor::GovernorLimit(int index, TKyDVector& x) {
  // The actuator's limit holds the whole block.
  return index == first_ + kActuatorOutputState ? LimitBlockOutput(Actuator, x, Tmax, Tmin) : 0;
}

void TTxDEGOVGovernor::StepCompleted(const TTxTime& time, const TKyDVector&) {
  // The delay's history gets its points here, once per completed step, while UpdateGovernor sets
  // just the present input. A refused governor adds no points.
  if (!refused_) Delay.AddTimePoint(time, Actuator.BlockOutput());
}

// ---- DEGOV1 ----

const TTxClassInfo& TTxDEGOV1Governor::Class() {
  static const TTxClassInfo info = [] {
    std::vector<std::string> states = kDieselStates;
    // The droop state goes after the five shared ones, which keeps the state positions used by the
    // inherited DEGOV code valid.
    states.emplace_back("Droop Input");
    return WithBlockDiagram(TxGovernorClassInfo(3005, "DEGOV1", states, {}), R"diagram(
in ref 0 0 "PREF"
in dw 0 1 "Speed deviation"
sum s 1 1
fn cb 2 1 num="1 + sT3" den="1 + sT1 + s^2 T1 T2" uses=T3,T1,T2 top="Control box"
fn act 3 1 num="K (1 + sT4)" den="s (1 + sT5)(1 + sT6)" uses=K,T4,T5,T6 hi=Tmax lo=Tmin nw bottom="Actuator"
fn dl 4 1 num="e^(-sTd)" uses=Td bottom="Engine delay"
in w 4 0 "1 + speed deviation"
mul m 5 1
out pm 6 1 "PMECH"
fn sel 3 2.6 "Droop Control|0: actuator output|else: Pe through Te" uses="Droop Control" flip
in pe 5 3 "Pe" flip
lag te 4 3 T=Te flip
gain dr 2 2.6 K=Droop flip
wire ref s +
wire dw s -
chain s cb act dl m pm
wire w m
wire act sel
chain pe te sel dr
wire dr s -
)diagram");
  }();
  return info;
}

bool TTxDEGOV1Governor::ReadRecord(TTxReader& reader, int version) {
  // Of the twelve singles ReadDiesel takes ten, so Droop and Te have to be read after it and in
  // this order.
  if (!ReadDiesel(reader, version, 1, 12)) return false;
  DroopControl = NextInteger();
  Droop = Next();
  InvTe = Reciprocal(Next());
  return true;
}

// The base start leaves the control box at zero, so the reference has to cancel the droop term
// exactly. With an initial power of 0.8 and a Droop of 0.05 it is 0.04, and the error starts at
// zero.
bool TTxDEGOV1Governor::Initialize(TTxIntegrationObject* integrator, TTxMessages& messages, bool attachOnly) {
  TTxDEGOVGovernor::Initialize(integrator, messages, attachOnly);
  if (attachOnly) return true;
  if (DroopControl != 0) {
    const double pe0 = GenElectricalPower();
    PowerReference = pe0 * Droop;
    SetState(kDroopState, pe0);
    // An InvTe of zero means no lag: the state then follows the electrical power directly in
    // ControlInput instead of being integrated.
    if (InvTe == 0.0F) MarkAlgebraicState(kDroopState);
  } else {
    PowerReference = Droop * InitialMechanicalPower();
    SetState(kDroopState, InitialMechanicalPower());
    // Droop on the actuator output has no lag of its own, so here the state is algebraic whatever
    // Te is.
    MarkAlgebraicState(kDroopState);
  }
  return true;
}

double TTxDEGOV1Governor::ControlInput(TKyDVector& x, const TKyBVector&) {
  // An algebraic droop state has to be refreshed before the error below reads it from x.
  if (IsAlgebraicState(kDroopState))
    x.Put(first_ + kDroopState, DroopControl != 0 ? GenElectricalPower() : Actuator.BlockOutput());
  return PowerReference - SpeedDeviation() - x.Get(first_ + kDroopState) * Droop;
}

int TTxDEGOV1Governor::GovernorDerivatives(TKyDVector& dx) {
  TTxDEGOVGovernor::GovernorDerivatives(dx);
  PutDerivative(dx, kDroopState, (GenElectricalPower() - State(kDroopState)) * InvTe);
  return 0;
}

// ---- WESGOV ----

const TTxClassInfo& TTxWESGovGovernor::Class() {
  static const TTxClassInfo info = WithBlockDiagram(
      TxGovernorClassInfo(3200, "WESGOV", {"PEMeas", "Control", "Valve", "PMech"},
                          {"Sampled PElec measured", "Sampled Delta W (pu)"}),
      R"diagram(
in pe 0 0 "Pe"
lag tpe 1 0 T=Tpe
fn sp 2 0 "Sample and hold|every Delta TP" uses="Delta TP"
gain dr 3 0 K=Droop
in ref 3 1 "PREF"
in dw 0 2 "Speed deviation"
fn sc 2 2 "Sample and hold|every Delta TC" uses="Delta TC"
sum e 4 1
gain kp 5 1 K=Kp
int i 5 2 T=Ti
sum pi 6 1
fn vt 7 1 num="1" den="(1 + sT1)(1 + sT2)" uses=T1,T2 bottom="Valve and turbine"
out pm 8 1 "PMECH"
chain pe tpe sp dr
wire dr e -
wire ref e +
chain dw sc
wire sc e -
chain e kp pi vt pm
wire e i
wire i pi +
note Alim "Valve limit: read with the model; the engine applies none"
)diagram");
  return info;
}

bool TTxWESGovGovernor::ReadRecord(TTxReader& reader, int version) {
  if (!ReadGovernorRecord(reader, version, 0, 9)) return false;
  SpeedSampler = TTxSampleHold(Next());
  PowerSampler = TTxSampleHold(Next());
  Droop = Next();
  Kp = Next();
  InvTi = Reciprocal(Next());
  const double t1 = Next();
  const double t2 = Next();
  bool ok = false;
  // The denominator is (1 + sT1)(1 + sT2) multiplied out: T1 = 0.1 and T2 = 0.5 give 1 + 0.6 s +
  // 0.05 s^2.
  ValveTurbine = TTxPolyIntegrationObject::CreatePoly2("Value_Turbine", this, 2, 1, 0, 0, 1, t1 + t2, t1 * t2, ok);
  Next();  // Alim, read and not used
  // Tpe follows Alim in the record, so the unused value above still has to be taken.
  InvTpe = Reciprocal(Next());
  return true;
}

// The held power is pe0 and the held speed deviation zero, so the error starts at zero. The
// integral alone then carries pm0, which the valve and turbine pass on with a steady gain of 1.
bool TTxWESGovGovernor::Initialize(TTxIntegrationObject* integrator, TTxMessages& messages, bool attachOnly) {
  if (!StartInitialize(integrator, messages, attachOnly)) return true;
  const double pe0 = GenElectricalPower();
  const double pm0 = InitialMechanicalPower();
  PowerReference = pe0 * Droop;
  SetState(0, pe0);
  if (InvTpe == 0.0F) MarkAlgebraicState(0);
  const TTxTime now = integrator_ != nullptr ? integrator_->NowTime : TTxTime{};
  PowerSampler.StartSampling(now, pe0);
  SpeedSampler.StartSampling(now, 0.0);
  SetState(1, pm0);
  StartBlock(ValveTurbine, 2, pm0, true);
  error_ = 0.0;
  return true;
}

double TTxWESGovGovernor::StateValue(int index, bool& valid) const {
  // PMech is reported as the output of the valve and turbine block, which owns states 2 and 3.
  return StateOrBlockOutput(index, 3, ValveTurbine, valid);
}

double TTxWESGovGovernor::OtherOutputValue(int index) const {
  switch (index) {
    case 1: return PowerSampler.HeldValue();
    case 2: return SpeedSampler.HeldValue();
    default: return TTxGovernorModel::OtherOutputValue(index);
  }
}

double TTxWESGovGovernor::TurbinePower() const { return ValveTurbine.BlockOutput(); }

// The samplers are offered a value at each evaluation, and the error is built from what they hold,
// not from the present signals. The error is kept in error_ for GovernorDerivatives, which
// therefore relies on this method having run first.
int TTxWESGovGovernor::UpdateGovernor(TKyDVector& x, const TKyBVector&) {
  if (IsAlgebraicState(0)) x.Put(first_, GenElectricalPower());
  const TTxTime now = integrator_->NowTime;
  PowerSampler.Sample(now, x.Get(first_));
  SpeedSampler.Sample(now, SpeedDeviation());
  error_ = PowerReference - Droop * PowerSampler.HeldValue() - SpeedSampler.HeldValue();
  ValveTurbine.BlockInput = Kp * error_ + x.Get(first_ + 1);
  return 0;
}

int TTxWESGovGovernor::GovernorDerivatives(TKyDVector& dx) {
  PutDerivative(dx, 0, (GenElectricalPower() - State(0)) * InvTpe);
  PutDerivative(dx, 1, error_ * InvTi);
  ValveTurbine.WriteDerivatives(dx);
  return 0;
}

// ---- Load references of a set point: the droop on the throttle or the electrical power; an
// isochronous DEGOV (and a DEGOV1 without droop) has none ----

double TTxDEGOV1Governor::ReferenceForSetpoint(double pm) const {
  // At rated speed the error is zero when the reference equals Droop times the power, as in
  // Initialize. NaN tells the caller that no reference belongs to a power.
  return Droop != 0.0F ? Droop * pm : std::nan("");
}

double TTxWESGovGovernor::ReferenceForSetpoint(double pm) const {
  return Droop != 0.0F ? Droop * pm : std::nan("");
}

}  // namespace ky
