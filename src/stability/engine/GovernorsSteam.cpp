// The steam governors: TGOV1, TGOV2 and TGOV3 (with the fast-valving intercept valve),
// IEEEG1 and WSIEG1 (four stages over one or two shafts), IEESGO and CRCMGV.
#include <cmath>
#include <string>
#include <string_view>

#include "stability/engine/GovernorModels.h"
#include "stability/engine/PowerSystem.h"

namespace ky {

// ---- TGOV1 ----

const TTxClassInfo& TTxTGov1Governor::Class() {
  // The state names are listed by state index: 0 is the lead-lag's state and 1 the valve, the same
  // indices that Initialize, GovernorDerivatives and GovernorLimit use. Reordering the names would
  // mislabel the states without changing the results.
  static const TTxClassInfo info = WithBlockDiagram(TxGovernorClassInfo(3080, "TGOV1", {"Turbine Power", "Valve Position"}, {}), R"diagram(
in ref 0 0 "PREF"
in dw 0 1 "Speed deviation"
sum s 1 0
gain r 2 0 inv=R
lag v 3 0 T=T1 hi=Vmax lo=Vmin nw
leadlag ll 4 0 TA=T2 TB=T3
gain dt 4 1 K=Dt
sum p 5 0
out pm 6 0 "PMECH"
wire ref s +
wire dw s -
chain s r v ll
wire ll p +
wire dw dt
wire dt p -
wire p pm
note Trate "Turbine rating, MW (0: the machine's MVA base); PMECH is scaled from it to the machine base"
)diagram");
  return info;
}

// Each Next() takes the following value of the record, so the order of these statements is the
// record layout. The 8 passed to ReadGovernorRecord is the number of values taken below, and the
// two must change together.
bool TTxTGov1Governor::ReadRecord(TTxReader& reader, int version) {
  if (!ReadGovernorRecord(reader, version, 0, 8)) return false;
  InvR = Reciprocal(Next());
  InvT1 = Reciprocal(Next());
  Vmax = Next();
  Vmin = Next();
  T2 = Next();
  T3 = Next();
  Dt = Next();
  Trate = Next();
  // The replacement is made here so that later calls of RatingScale work from the rating that is
  // in force, not from the zero in the record.
  if (Trate == 0.0F) Trate = static_cast<float>(MachineBaseMVA());
  bool ok = false;
  LeadLag = TTxPolyIntegrationObject::CreateFirstOrder("Lead-lag", this, 1, 1, T2, 1, T3, ok);
  return true;
}

// Works back from the machine's starting power to states whose derivatives are zero at zero speed
// deviation. When StartInitialize returns false nothing below is set, and the call still reports
// true.
bool TTxTGov1Governor::Initialize(TTxIntegrationObject* integrator, TTxMessages& messages, bool attachOnly) {
  if (!StartInitialize(integrator, messages, attachOnly)) return true;
  ratingScale_ = RatingScale(Trate, MachineBaseMVA());
  ratingScaleKnown_ = true;
  // The states live on the turbine's base while the machine's power is on its own, hence the
  // division. With a scale of 0.8 and a starting power of 0.6, p0 is 0.75, and TurbinePower
  // multiplies it back to 0.6.
  const double p0 = InitialMechanicalPower() / ratingScale_;
  StartBlock(LeadLag, 0, p0, true);
  SetState(1, p0);
  MarkLimitedState(1);
  // A zero InvR stands for R = 0. The test must come before the division below, which would
  // otherwise give an infinite or undefined reference.
  if (InvR == 0.0F) {
    Refuse(messages, "with R = 0 have no finite load reference");
    return true;
  }
  // The valve settles where PowerReference * InvR equals its position. With R = 0.05, InvR is 20,
  // so p0 = 0.8 needs a reference of 0.04.
  PowerReference = p0 / InvR;
  NoteStartOutside(messages, "valve", p0, Vmin, Vmax);
  return true;
}

double TTxTGov1Governor::StateValue(int index, bool& valid) const {
  return StateOrBlockOutput(index, 0, LeadLag, valid);
}

// The damping term is subtracted inside the brackets, so it too is on the turbine's base before
// scaling. Until Initialize has stored the scale, it is worked out afresh for each call.
double TTxTGov1Governor::TurbinePower() const {
  return (LeadLag.BlockOutput() - Dt * SpeedDeviation()) *
         (ratingScaleKnown_ ? ratingScale_ : RatingScale(Trate, MachineBaseMVA()));
}

// Hands the valve position to the lead-lag. The input is taken from the vector x passed in, and
// GovernorDerivatives relies on it being set when it asks the block for its derivatives.
int TTxTGov1Governor::UpdateGovernor(TKyDVector& x, const TKyBVector&) {
  LeadLag.BlockInput = x.Get(first_ + 1);
  return 0;
}

int TTxTGov1Governor::GovernorDerivatives(TKyDVector& dx) {
  LeadLag.WriteDerivatives(dx);
  // State 1 is the valve lag: its target is the reference less the speed deviation, times 1/R, and
  // the gap to it is closed at the rate 1/T1. The limits are not applied here but in
  // GovernorLimit.
  PutDerivative(dx, 1, ((PowerReference - SpeedDeviation()) * InvR - State(1)) * InvT1);
  return 0;
}

// The index is a position in the whole state vector, so first_ is added to the governor's own
// state number before comparing. Clamping the state itself keeps the valve from winding up beyond
// Vmin and Vmax.
std::uint8_t TTxTGov1Governor::GovernorLimit(int index, TKyDVector& x) {
  return index == first_ + 1 ? ClampState(index, x, "V", Vmin, Vmax) : 0;
}

// ---- TGOV2 ----

const TTxClassInfo& TTxTGov2Governor::Class() {
  static const TTxClassInfo info = WithBlockDiagram(
      TxGovernorClassInfo(3090, "TGOV2", {"Throttle", "Reheat Pressure", "Reheat Power", "Intercept Valve"}, {}),
      R"diagram(
in dw 0 0 "Speed deviation"
in ref 0 1 "PREF"
sum s 1 1
gain r 2 1 inv=R
lag v 3 1 T=T1 hi=Vmax lo=Vmin nw
gain hp 5 1 K=K
gain lpk 4 2 num="1 - K"
lag rp 5 2 T=T3
mul m 6 2
in tv 4 3 "Time from trigger"
fn iv 5 3 "Intercept valve: 1 at the|trigger, 0 from Ta to Tb,|1 again at Tc" uses=Ta,Tb,Tc
lag rh 7 2 T=Tt
gain dt 7 0 K=Dt
sum p 8 1
out pm 9 1 "PMECH"
wire ref s +
wire dw s -
chain s r v hp
wire hp p +
wire v lpk "Throttle"
chain lpk rp m rh
wire tv iv
wire iv m
wire rh p + "Reheat power"
wire dw dt
wire dt p +
wire p pm
)diagram");
  return info;
}

bool TTxTGov2Governor::ReadRecord(TTxReader& reader, int version) {
  if (!ReadGovernorRecord(reader, version, 0, 11)) return false;
  InvR = Reciprocal(Next());
  InvT1 = Reciprocal(Next());
  Vmax = Next();
  Vmin = Next();
  K = Next();
  InvT3 = Reciprocal(Next());
  Dt = Next();
  InvTt = Reciprocal(Next());
  // Ta and Tb go into locals first because C++ leaves the order in which arguments are evaluated
  // open. With a single Next() inside the Build call, the three times cannot be swapped.
  const double ta = Next();
  const double tb = Next();
  Valve.Build(ta, tb, Next());
  return true;
}

// Splits the starting power between the direct path and the reheat path. With K = 0.3 and p0 =
// 0.8, state 0 is 0.8 and states 1 and 2 are 0.56, so TurbinePower gives 0.24 + 0.56 = 0.8. No
// rating scale enters, so the states are on the machine's own base.
bool TTxTGov2Governor::Initialize(TTxIntegrationObject* integrator, TTxMessages& messages, bool attachOnly) {
  if (!StartInitialize(integrator, messages, attachOnly)) return true;
  const double p0 = InitialMechanicalPower();
  SetState(0, p0);
  SetState(1, p0 * (1.0 - K));
  SetState(2, p0 * (1.0 - K));
  SetState(3, 1.0);
  // The valve opening is a function of time, not the result of an integration: UpdateGovernor
  // writes it and its derivative is held at zero. The start value of 1 leaves the full reheat
  // flow.
  MarkAlgebraicState(3);
  MarkLimitedState(0);
  Valve.Reset();
  if (InvR == 0.0F) {
    Refuse(messages, "with R = 0 have no finite load reference");
    return true;
  }
  PowerReference = p0 / InvR;
  NoteStartOutside(messages, "throttle", p0, Vmin, Vmax);
  return true;
}

double TTxTGov2Governor::TurbinePower() const { return K * State(0) + State(2) + Dt * SpeedDeviation(); }

int TTxTGov2Governor::UpdateGovernor(TKyDVector& x, const TKyBVector&) {
  // The opening is stored as a state so that GovernorDerivatives reads it in the same way as the
  // other states.
  x.Put(first_ + 3, Valve.Opening(NowSeconds()));
  return 0;
}

int TTxTGov2Governor::GovernorDerivatives(TKyDVector& dx) {
  // Gives the valve the present time and the time since the event, along with the machine, before
  // the derivatives are formed. The opening used below is still the one that UpdateGovernor stored
  // in state 3.
  Valve.Test(gen_, NowSeconds(), SecondsSinceEventTime(integrator_->NowTime));
  const double dw = SpeedDeviation();
  const double x0 = State(0), x1 = State(1), x2 = State(2), x3 = State(3);
  PutDerivative(dx, 0, ((PowerReference - dw) * InvR - x0) * InvT1);
  PutDerivative(dx, 1, (x0 * (1.0 - K) - x1) * InvT3);
  // The opening multiplies the reheat pressure on its way to the power. With the valve shut, x3 is
  // 0 and state 2 decays with the time constant Tt, while the pressure in state 1 goes on
  // following the throttle.
  PutDerivative(dx, 2, (x3 * x1 - x2) * InvTt);
  PutDerivative(dx, 3, 0.0);
  return 0;
}

std::uint8_t TTxTGov2Governor::GovernorLimit(int index, TKyDVector& x) {
  return index == first_ ? ClampState(index, x, "V", Vmin, Vmax) : 0;
}

// ---- TGOV3 ----

const TTxClassInfo& TTxTGov3Governor::Class() {
  static const TTxClassInfo info = WithBlockDiagram(
      TxGovernorClassInfo(3100, "TGOV3", {"LL", "StateT3", "StateT4", "StateT5", "StateT6", "Intercept Valve"}, {}),
      R"diagram(
in dw 0 0 "Speed deviation"
leadlag g 1 0 K=K TA=T2 TB=T1 bottom="T1 = 0: K"
in ref 0 1 "PREF"
sum s 2 1
gain t3 3 1 inv=T3
lim rl 4 1 hi=Uo lo=Uc
int i 5 1
lim pl 6 1 hi=Pmax lo=Pmin
lag t4 1 3 T=T4
sum s2 2 3
int t5 3 3 T=T5 hi=Prmax nw
mul m 4 3
in tv 2 4.7 "Time from trigger"
fn iv 3 4.7 "Intercept valve: 1 at the|trigger, 0 from Ta to Tb,|1 again at Tc" uses=Ta,Tb,Tc
fn fl 5 3 "Flow (Gv, Pgv)" uses=Gv1,Pgv1,Gv2,Pgv2,Gv3,Pgv3,Gv4,Pgv4,Gv5,Pgv5,Gv6,Pgv6
lag t6 6 3 T=T6
gain k1 7 2 K=K1
gain k2 7 4 K=K2
gain k3 7 3 K=K3
sum p 8 3
out pm 9 3 "PMECH"
chain dw g
wire g s -
wire ref s +
chain s t3 rl i pl
wire pl s -
wire pl t4 "P"
chain t4 s2 t5 m fl t6 k3
wire fl s2 -
wire tv iv
wire iv m
wire t4 k1
wire fl k2 "F"
wire k1 p +
wire k3 p +
wire k2 p +
wire p pm
note Trate "Turbine rating, MW (0: the machine's MVA base); PMECH is scaled from it to the machine base"
)diagram");
  return info;
}

bool TTxTGov3Governor::ReadRecord(TTxReader& reader, int version) {
  if (!ReadGovernorRecord(reader, version, 0, 31)) return false;
  K = Next();
  T1 = Next();
  T2 = Next();
  // With T1 = 0 there is no lag to go with the lead, and 1 + sT2 alone would be a pure derivative.
  // Dropping T2 as well leaves the plain gain K.
  if (T1 == 0.0F) T2 = 0.0F;
  bool ok = false;
  Governor = TTxPolyIntegrationObject::CreateFirstOrder("Governor", this, K, 1, T2, 1, T1, ok);
  InvT3 = Reciprocal(Next());
  Uo = Next();
  Uc = Next();
  Pmax = Next();
  Pmin = Next();
  InvT4 = Reciprocal(Next());
  K1 = Next();
  InvT5 = Reciprocal(Next());
  K2 = Next();
  InvT6 = Reciprocal(Next());
  K3 = Next();
  const double ta = Next();
  const double tb = Next();
  Valve.Build(ta, tb, Next());
  Prmax = Next();
  // Clearing the table first means that reading a record again starts a new curve and does not add
  // six points to the old one.
  Flow.reset();
  for (int k = 0; k < 6; ++k) {
    // Gate and flow are read in two separate statements so that the pair keeps its order. The
    // first pair creates the curve and the other five extend it.
    const double gv = Next();
    const double pgv = Next();
    if (Flow)
      Flow->AddPoint(gv, pgv);
    else
      Flow.emplace(gv, pgv);
  }
  Trate = Next();
  if (Trate == 0.0F) Trate = static_cast<float>(MachineBaseMVA());
  return true;
}

// In the steady state the limited position, the flow and the turbine lags all carry the same value
// f, and the output is f times K1 + K2 + K3. The start therefore finds f from the power and
// derives the remaining states from it.
bool TTxTGov3Governor::Initialize(TTxIntegrationObject* integrator, TTxMessages& messages, bool attachOnly) {
  if (!StartInitialize(integrator, messages, attachOnly)) return true;
  const double p0 = InitialMechanicalPower() / RatingScale(Trate, MachineBaseMVA());
  const double s = static_cast<double>(K1) + K2 + K3;
  // With K1 = 0.2, K2 = 0.3, K3 = 0.3 and p0 = 0.6, the sum is 0.8 and f is 0.75. A sum that is
  // not positive cannot be divided by, so p0 is then taken as it is.
  const double f = s > 0.0 ? p0 / s : p0;
  PowerReference = f;
  StartBlock(Governor, 0, 0.0, true);
  SetState(1, f);
  SetState(2, f);
  // A zero time constant gives a zero inverse, which would freeze the state. Marking it algebraic
  // makes UpdateGovernor copy the lag's input into it instead; state 4 is treated alike for T6.
  if (InvT4 == 0.0F) MarkAlgebraicState(2);
  // State 3 is the pressure ahead of the flow curve, so it has to be the value whose flow is f.
  // The curve is therefore read backwards here, with the intercept valve fully open.
  SetState(3, Flow ? Flow->InverseAt(f) : f);
  SetState(4, f);
  if (InvT6 == 0.0F) MarkAlgebraicState(4);
  SetState(5, 1.0);
  MarkAlgebraicState(5);
  MarkLimitedState(3);
  Valve.Reset();
  // F is held as a member because TurbinePower reads it between derivative evaluations. It is
  // computed after states 3 and 5 are set, since it depends on both.
  F = FlowAt(State(5) * State(3));
  NoteStartOutside(messages, "valve", f, Pmin, Pmax);
  return true;
}

double TTxTGov3Governor::StateValue(int index, bool& valid) const {
  return StateOrBlockOutput(index, 0, Governor, valid);
}

double TTxTGov3Governor::TurbinePower() const {
  return (K1 * State(2) + K2 * F + K3 * State(4)) * RatingScale(Trate, MachineBaseMVA());
}

int TTxTGov3Governor::UpdateGovernor(TKyDVector& x, const TKyBVector&) {
  Governor.BlockInput = SpeedDeviation();
  Valve.Test(gen_, NowSeconds(), SecondsSinceEventTime(integrator_->NowTime));
  // With T4 = 0 state 2 takes the position after the Pmin and Pmax limits, the same value that the
  // lag would otherwise approach.
  if (IsAlgebraicState(2)) x.Put(first_ + 2, LimitValue("P", x.Get(first_ + 1), Pmin, Pmax));
  if (IsAlgebraicState(4)) x.Put(first_ + 4, F);
  x.Put(first_ + 5, Valve.Opening(NowSeconds()));
  return 0;
}

int TTxTGov3Governor::GovernorDerivatives(TKyDVector& dx) {
  // The flow is refreshed first because the derivatives of states 3 and 4 below both use it, and
  // TurbinePower picks it up afterwards.
  F = FlowAt(State(5) * State(3));
  Governor.WriteDerivatives(dx);
  const double y = Governor.BlockOutput();
  // The limits act on the integrator's output and not on state 1 itself, which GovernorLimit
  // leaves alone. The feedback uses the limited value, so an error can remain while the state lies
  // outside the limits.
  const double p = LimitValue("P", State(1), Pmin, Pmax);
  // Uc and Uo bound the speed of the valve, not its position. With T3 = 0.1 an error of 0.05 asks
  // for a rate of 0.5; an Uo of 0.3 cuts it to 0.3.
  PutDerivative(dx, 1, LimitValue("Turbine", (PowerReference - y - p) * InvT3, Uc, Uo));
  PutDerivative(dx, 2, (LimitValue("P", State(1), Pmin, Pmax) - State(2)) * InvT4);
  // The reheater integrates the difference between steam entering and leaving. When the intercept
  // valve cuts F below state 2 the pressure climbs, until GovernorLimit stops it at Prmax.
  PutDerivative(dx, 3, (State(2) - F) * InvT5);
  PutDerivative(dx, 4, (F - State(4)) * InvT6);
  PutDerivative(dx, 5, 0.0);
  return 0;
}

std::uint8_t TTxTGov3Governor::GovernorLimit(int index, TKyDVector& x) {
  // Prmax is the working limit; the very low floor is there because ClampState needs a lower bound
  // too.
  return index == first_ + 3 ? ClampState(index, x, "Pr", -1000000.0, Prmax) : 0;
}

// ---- IEEEG1 and WSIEG1 ----

namespace {

// The block diagram of the four turbine stages (fed into l4) and of the two machines' shares of
// their power, which IEEEG1 and WSIEG1 have alike.
constexpr std::string_view kFourStageTurbine = R"diagram(
lag l4 5 3 T=T4 flip
lag l5 4 3 T=T5 flip
lag l6 3 3 T=T6 flip
lag l7 2 3 T=T7 flip
fn hp 1 2.4 "K1 x1 + K3 x2|+ K5 x3 + K7 x4" uses=K1,K3,K5,K7 flip
fn lp 1 3.6 "K2 x1 + K4 x2|+ K6 x3 + K8 x4" uses=K2,K4,K6,K8 flip
out pmh 0 2.4 "PMECH" flip
out pml 0 3.6 "PMECH of the second machine" flip
wire l4 l5 "x1"
wire l5 l6 "x2"
wire l6 l7 "x3"
wire l4 hp
wire l5 hp
wire l6 hp
wire l7 hp "x4"
wire l7 lp
wire l6 lp
wire l5 lp
wire l4 lp
wire hp pmh
wire lp pml
)diagram";

}  // namespace

bool TTxStagedSteamGovernor::Initialize(TTxIntegrationObject* integrator, TTxMessages& messages, bool attachOnly) {
  // The states are set at the second stage, when the second machine's power is known.
  StartInitialize(integrator, messages, attachOnly);
  // The result of StartInitialize is not passed on. InitializeSecondStage finds out for itself
  // whether there is something to start, by testing integrator_ and first_.
  return true;
}

double TTxStagedSteamGovernor::StateValue(int index, bool& valid) const {
  return StateOrBlockOutput(index, BlockState(), Governor, valid);
}

// Takes the first 20 values of the record: eight for the governor and three for each of the four
// stages. The singles count covers the whole record, and the derived class reads the rest after
// this returns: 16 more of 36 for IEEEG1, 14 more of 34 for WSIEG1.
bool TTxStagedSteamGovernor::ReadCommon(TTxReader& reader, int version, int singles) {
  if (!ReadGovernorRecord(reader, version, 0, singles)) return false;
  K = Next();
  T1 = Next();
  T2 = Next();
  bool ok = false;
  Governor = TTxPolyIntegrationObject::CreateFirstOrder("Governor", this, K, 1, T2, 1, T1, ok);
  InvT3 = Reciprocal(Next());
  Uo = Next();
  Uc = Next();
  Pmax = Next();
  Pmin = Next();
  // The record gives each stage's values together: its time constant, its share for the first
  // machine, then its share for the second.
  for (int k = 0; k < 4; ++k) {
    InvT[k] = Reciprocal(Next());
    KHigh[k] = Next();
    KLow[k] = Next();
  }
  return true;
}

// Weights the four stage states with one machine's shares. TurbinePower passes KHigh and
// LinkedMechanicalPower passes KLow, so both machines draw on the same steam path.
double TTxStagedSteamGovernor::StageSum(const double (&k)[4]) const {
  double sum = 0.0;
  for (int i = 0; i < 4; ++i) sum += k[i] * State(kFirstStage + i);
  return sum;
}

double TTxStagedSteamGovernor::SumHigh() const { return KHigh[0] + KHigh[1] + KHigh[2] + KHigh[3]; }

double TTxStagedSteamGovernor::SumLow() const { return KLow[0] + KLow[1] + KLow[2] + KLow[3]; }

// Call this once the stage, valve and limit values are set, since the closing check reads the
// valve state together with Pmin and Pmax.
void TTxStagedSteamGovernor::FinishStart(double p0b, double flow, TTxMessages& messages) {
  const double low = SumLow();
  // The flow was chosen to fit the first machine, so the second machine's shares are scaled to
  // give its own starting power. With shares summing to 0.4, a flow of 0.8 and p0b = 0.24, the
  // factor is 0.24 / 0.32 = 0.75; the shares then sum to 0.3, and 0.3 * 0.8 = 0.24. Their sum is
  // taken before the loop because the loop changes them. A zero p0b leaves the shares as read.
  if (SecondGenerator != nullptr && p0b != 0.0 && low > 0.0 && flow != 0.0)
    for (double& k : KLow) k *= p0b / (low * flow);
  for (int k = 0; k < 4; ++k)
    if (InvT[k] == 0.0F) MarkAlgebraicState(kFirstStage + k);
  MarkLimitedState(ValveState());
  NoteStartOutside(messages, "valve", State(ValveState()), Pmin, Pmax);
}

void TTxStagedSteamGovernor::UpdateStages(TKyDVector& x, const TKyBVector&, double firstInput) {
  // Going from the first stage to the last matters: a stage with no lag reads the value just
  // written for the stage before it. If the first two stages both have T = 0, the valve's value
  // passes through both in one call.
  for (int k = 0; k < 4; ++k)
    if (IsAlgebraicState(kFirstStage + k))
      x.Put(first_ + kFirstStage + k, k == 0 ? firstInput : x.Get(first_ + kFirstStage + k - 1));
}

int TTxStagedSteamGovernor::GovernorDerivatives(TKyDVector& dx) {
  const double y = Governor.BlockOutput();
  // The error is formed from the reference, the valve feedback and the lead-lag output, and the
  // resulting rate is held between Uc and Uo. ValveState() and ValveFeedback() let the governors
  // sharing this code place and measure the valve differently.
  PutDerivative(dx, ValveState(), LimitValue("Turbine", (PowerReference - ValveFeedback() - y) * InvT3, Uc, Uo));
  Governor.WriteDerivatives(dx);
  for (int k = 0; k < 4; ++k) {
    // Each later stage is driven by the state of the stage before it. A stage with T = 0 has a
    // zero InvT, so its derivative is zero and UpdateStages alone sets its value.
    const double input = k == 0 ? FirstStageInput() : State(kFirstStage + k - 1);
    PutDerivative(dx, kFirstStage + k, (input - State(kFirstStage + k)) * InvT[k]);
  }
  return 0;
}

std::uint8_t TTxStagedSteamGovernor::GovernorLimit(int index, TKyDVector& x) {
  return index == first_ + ValveState() ? ClampState(index, x, "P", Pmin, Pmax) : 0;
}

const TTxClassInfo& TTxIEEEG1Governor::Class() {
  // The shared turbine text is appended to this one and is fed through l4. The names used here
  // must not clash with those it defines: l4 to l7, hp, lp, pmh and pml.
  static const std::string diagram = std::string(R"diagram(
in dw 0 0 "Speed deviation"
leadlag g 1 0 K=K TA=T2 TB=T1
in ref 0 1 "PREF"
sum s 2 1
gain t3 3 1 inv=T3
lim rl 4 1 hi=Uo lo=Uc
int v 5 1 hi=Pmax lo=Pmin nw
wire dw g
wire g s -
wire ref s +
chain s t3 rl v
wire v s -
wire v l4 "Valve"
note db1 "Intentional dead band, pu: read with the model; the engine applies none"
note Eps "Dead band error: read with the model; the engine applies none"
note db2 "Unintentional dead band, MW: read with the model; the engine applies none"
note Gv1 "Gain table point 1, gate: read with the model; the engine applies none"
note Pgv1 "Gain table point 1, power: read with the model; the engine applies none"
note Gv2 "Gain table point 2, gate: read with the model; the engine applies none"
note Pgv2 "Gain table point 2, power: read with the model; the engine applies none"
note Gv3 "Gain table point 3, gate: read with the model; the engine applies none"
note Pgv3 "Gain table point 3, power: read with the model; the engine applies none"
note Gv4 "Gain table point 4, gate: read with the model; the engine applies none"
note Pgv4 "Gain table point 4, power: read with the model; the engine applies none"
note Gv5 "Gain table point 5, gate: read with the model; the engine applies none"
note Pgv5 "Gain table point 5, power: read with the model; the engine applies none"
note Gv6 "Gain table point 6, gate: read with the model; the engine applies none"
note Pgv6 "Gain table point 6, power: read with the model; the engine applies none"
note Trate "Turbine rating, MW (0: the two machines' MVA bases together); each PMECH is scaled from it to its machine's base"
)diagram") + std::string(kFourStageTurbine);
  static const TTxClassInfo info = WithBlockDiagram(
      TxGovernorClassInfo(3050, "IEEEG1",
                          {"Governor Output", "Lead-lag", "Turbine Bowl", "Reheater", "Crossover", "Double Reheat"}, {}),
      diagram);
  return info;
}

bool TTxIEEEG1Governor::ReadRecord(TTxReader& reader, int version) {
  if (!ReadCommon(reader, version, 36)) return false;
  // The dead bands and the gain table are read and not used.
  for (int k = 0; k < 3 + 12; ++k) Next();
  Trate = Next();
  // Whether the record held a zero must be remembered before Trate is overwritten. The second
  // machine's base is added in InitializeSecondStage; until then the first machine's base stands
  // in.
  RatingFromMachines = Trate == 0.0F;
  if (RatingFromMachines) Trate = static_cast<float>(MachineBaseMVA());
  return true;
}

// Sets all six states from one value, since at rest the valve and the four stages carry the same
// flow. Both powers are first brought to the turbine's base, each from its own machine's base.
bool TTxIEEEG1Governor::InitializeSecondStage(TTxIntegrationObject*, TTxMessages& messages, bool) {
  if (integrator_ == nullptr || first_ == 0) return true;
  // Without a rating the unit is rated at its machines' bases together.
  if (RatingFromMachines) Trate = static_cast<float>(MachineBaseMVA() + SecondMachineBase());
  const double p0 = InitialMechanicalPower() / RatingScale(Trate, MachineBaseMVA());
  const double p0b = SecondGenerator != nullptr ? SecondInitialPower() / RatingScale(Trate, SecondMachineBase()) : 0.0;
  const double high = SumHigh();
  const double low = SumLow();
  // The first machine's shares decide the flow: p0 = 0.42 with shares summing to 0.7 gives 0.6. If
  // they sum to zero the second machine's shares decide, and with neither the unit starts at zero.
  PowerReference = high > 0.0 ? p0 / high : (low > 0.0 ? p0b / low : 0.0);
  for (int k = 0; k < 6; ++k) SetState(k, PowerReference);
  // The loop above also wrote to state 1, which belongs to the lead-lag. StartBlock has to follow
  // it, so that the block starts with zero output.
  StartBlock(Governor, 1, 0.0, true);
  FinishStart(p0b, PowerReference, messages);
  return true;
}

double TTxIEEEG1Governor::TurbinePower() const { return StageSum(KHigh) * RatingScale(Trate, MachineBaseMVA()); }

double TTxIEEEG1Governor::LinkedMechanicalPower() const {
  const double low = StageSum(KLow);
  // The stage sum is on the turbine's base and is converted to the second machine's base. Without
  // a second machine there is no base to convert to, and the sum is returned unscaled.
  return SecondGenerator != nullptr ? low * RatingScale(Trate, SecondMachineBase()) : low;
}

int TTxIEEEG1Governor::UpdateGovernor(TKyDVector& x, const TKyBVector& unused) {
  Governor.BlockInput = SpeedDeviation();
  UpdateStages(x, unused, x.Get(first_));
  return 0;
}

// The valve state itself closes the loop and also feeds the first stage, so here the feedback and
// the steam flow are the same number.
double TTxIEEEG1Governor::ValveFeedback() const { return State(0); }
double TTxIEEEG1Governor::FirstStageInput() const { return State(0); }

const TTxClassInfo& TTxWSIEG1Governor::Class() {
  static const std::string diagram = std::string(R"diagram(
in dw 0 0 "Speed deviation"
fn db 1 0 "Dead band: 0|within +-db1" uses=db1
leadlag g 2 0 K=K TA=T2 TB=T1
in ref 0 1 "PREF"
sum s 3 1
gain t3 4 1 inv=T3
lim rl 5 1 hi=Uo lo=Uc
int v 6 1 hi=Pmax lo=Pmin nw
fn bl 7 1 "Backlash|db2" uses=db2
fn cv 6 3 "Valve curve|(Gv, Pgv)" uses=Gv1,Pgv1,Gv2,Pgv2,Gv3,Pgv3,Gv4,Pgv4,Gv5,Pgv5 flip
chain dw db g
wire g s -
wire ref s +
chain s t3 rl v bl
wire bl s -
wire bl cv
wire cv l4
note Err "Dead band error: read with the model; the engine applies none"
note Iblock "Valve limits set at the start: 1 or 3, a Pmin of 0 becomes the initial valve position; 2 or 3, a Pmax of 0"
)diagram") + std::string(kFourStageTurbine);
  // The second list names the extra outputs, whose order must match cases 1 to 6 of
  // OtherOutputValue.
  static const TTxClassInfo info = WithBlockDiagram(
      TxGovernorClassInfo(3700, "WSIEG1", {"Lead-lag", "Governor Output", "Turbine 1", "Turbine 2", "Turbine 3", "Turbine 4"},
                          {"Deadband1 Input", "Deadband1 Output", "Ppmax", "Ppmin", "Deadband2 Input", "Deadband2 Output"}),
      diagram);
  return info;
}

bool TTxWSIEG1Governor::ReadRecord(TTxReader& reader, int version) {
  if (!ReadCommon(reader, version, 34)) return false;
  Db1 = Next();
  Next();  // the error, read and not used
  Db2 = Next();
  Characteristic.reset();
  for (int k = 0; k < 5; ++k) {
    const double gv = Next();
    const double pgv = Next();
    if (Characteristic)
      Characteristic->AddPoint(gv, pgv);
    else
      Characteristic.emplace(gv, pgv);
  }
  // A characteristic of no point but (0, 0) passes the valve position unchanged.
  if (Characteristic->IsEmptyOrZero()) Characteristic->Clear();
  // The record value is rounded, not truncated, so a value stored as slightly less than 3 still
  // selects 3.
  Iblock = static_cast<std::int32_t>(std::lround(Next()));
  return true;
}

// Separates the steam flow e, which the four stages carry, from the valve position that produces
// it. There is no rating in this model, so the powers are used on their own bases.
bool TTxWSIEG1Governor::InitializeSecondStage(TTxIntegrationObject*, TTxMessages& messages, bool) {
  if (integrator_ == nullptr || first_ == 0) return true;
  const double p0 = InitialMechanicalPower();
  const double p0b = SecondInitialPower();
  const double high = SumHigh();
  const double low = SumLow();
  const double e = high > 0.0 ? p0 / high : (low > 0.0 ? p0b / low : 0.0);
  for (int k = 0; k < 4; ++k) SetState(kFirstStage + k, e);
  // The valve position is the curve read backwards. If the curve gives 0.6 at a gate of 0.5, a
  // flow of 0.6 needs a reference and valve state of 0.5.
  PowerReference = Characteristic ? Characteristic->InverseAt(e) : e;
  // The backlash is created at the starting valve position, so a restart does not carry over play
  // from an earlier run.
  Backlash = std::make_unique<TTxBackLash>(PowerReference, Db2);
  SetState(1, PowerReference);
  // A limit of exactly zero is replaced by the starting position, and any other value is kept.
  // This happens before FinishStart, so its check of the valve sees the limits in force.
  if (Iblock == 1 || Iblock == 3)
    if (Pmin == 0.0F) Pmin = static_cast<float>(PowerReference);
  if (Iblock == 2 || Iblock == 3)
    if (Pmax == 0.0F) Pmax = static_cast<float>(PowerReference);
  g_ = PowerReference;
  f_ = Curve(g_);
  StartBlock(Governor, 0, 0.0, true);
  FinishStart(p0b, e, messages);
  return true;
}

double TTxWSIEG1Governor::TurbinePower() const { return StageSum(KHigh); }

double TTxWSIEG1Governor::LinkedMechanicalPower() const { return StageSum(KLow); }

int TTxWSIEG1Governor::UpdateGovernor(TKyDVector& x, const TKyBVector& unused) {
  // The dead band comes before the lead-lag, so deviations within Db1 give the block no input.
  Governor.BlockInput = DeadBand(Db1, SpeedDeviation());
  const double xv = x.Get(first_ + 1);
  // g_ and f_ are kept as members so that one pass through the backlash and the curve serves the
  // later calculations. The order follows the signal: valve, backlash, curve, first stage.
  g_ = Backlash ? Backlash->ApplyBacklash(xv) : xv;
  f_ = Curve(g_);
  UpdateStages(x, unused, f_);
  return 0;
}

// Indices start at 1. The limits returned are those after Iblock has acted, so they may differ
// from the record's.
double TTxWSIEG1Governor::OtherOutputValue(int index) const {
  const double xv = State(1);
  switch (index) {
    case 1: return SpeedDeviation();
    case 2: return DeadBand(Db1, SpeedDeviation());
    case 3: return Pmax;
    case 4: return Pmin;
    case 5: return xv;
    case 6: return Backlash ? Backlash->ApplyBacklash(xv) : xv;
    default: return TTxGovernorModel::OtherOutputValue(index);
  }
}

// ---- IEESGO ----

const TTxClassInfo& TTxIEESGOGovernor::Class() {
  static const TTxClassInfo info = WithBlockDiagram(
      TxGovernorClassInfo(3070, "IEESGO",
                          {"First Integrator", "Second Integrator", "Turbine T4", "Turbine T5", "Turbine T6"}, {}),
      R"diagram(
in dw 0 0 "Speed deviation"
fn g 1 0 num="K1 (1 + sT2)" den="(1 + sT1)(1 + sT3)" uses=K1,T2,T1,T3
in ref 0 1 "PREF"
sum s 2 1
lim p 3 1 hi=Pmax lo=Pmin
lag l4 4 1 T=T4
gain k2 5 1 K=K2
lag l5 6 1 T=T5
gain k3 7 1 K=K3
lag l6 8 1 T=T6
gain f2 5 3 num="1 - K2"
gain f3 7 2 num="1 - K3"
sum pm 9 2
out o 10 2 "PMECH"
wire dw g
wire g s -
wire ref s +
chain s p l4 k2 l5 k3 l6
wire l4 f2
wire l5 f3
wire l6 pm +
wire f3 pm +
wire f2 pm +
wire pm o
)diagram");
  return info;
}

bool TTxIEESGOGovernor::ReadRecord(TTxReader& reader, int version) {
  if (!ReadGovernorRecord(reader, version, 0, 11)) return false;
  const double t1 = Next();
  const double t2 = Next();
  const double t3 = Next();
  InvT4 = Reciprocal(Next());
  InvT5 = Reciprocal(Next());
  InvT6 = Reciprocal(Next());
  const double k1 = Next();
  K2 = Next();
  K3 = Next();
  Pmax = Next();
  Pmin = Next();
  bool ok = false;
  // T1, T2, T3 and K1 are held in locals because the gain comes after six time constants in the
  // record, and the block needs all four at once. It is K1 (1 + sT2) over (1 + sT1)(1 + sT3), and
  // takes states 0 and 1.
  Governor = TTxPolyIntegrationObject::CreateProduct("Governor", this, 2, k1, t2, 0, 0, t1, t3, 0, 0, ok);
  return true;
}

// Each lag starts at its own steady input, so states 2 to 4 are P, K2 P and K2 K3 P. With P = 1,
// K2 = 0.7 and K3 = 0.6 the output is 0.3 + 0.28 + 0.42 = 1, which is why the reference equals the
// power.
bool TTxIEESGOGovernor::Initialize(TTxIntegrationObject* integrator, TTxMessages& messages, bool attachOnly) {
  if (!StartInitialize(integrator, messages, attachOnly)) return true;
  PowerReference = InitialMechanicalPower();
  StartBlock(Governor, 0, 0.0, true);
  SetState(2, PowerReference);
  SetState(3, PowerReference * K2);
  SetState(4, PowerReference * K2 * K3);
  if (InvT4 == 0.0F) MarkAlgebraicState(2);
  if (InvT5 == 0.0F) MarkAlgebraicState(3);
  if (InvT6 == 0.0F) MarkAlgebraicState(4);
  NoteStartOutside(messages, "power demand", PowerReference, Pmin, Pmax);
  return true;
}

// Turns the reference and the governor output into the limited power demand. No turbine state is
// fed back, so the limits act on a signal and no state needs clamping.
double TTxIEESGOGovernor::Demand() { return LimitValue("P", PowerReference - Governor.BlockOutput(), Pmin, Pmax); }

double TTxIEESGOGovernor::TurbinePower() const {
  return State(2) * (1.0 - K2) + State(3) * (1.0 - K3) + State(4);
}

int TTxIEESGOGovernor::UpdateGovernor(TKyDVector& x, const TKyBVector&) {
  Governor.BlockInput = SpeedDeviation();
  // The three lines must stay in this order: each lag without a time constant reads from x what
  // the line before it may just have written.
  if (IsAlgebraicState(2)) x.Put(first_ + 2, Demand());
  if (IsAlgebraicState(3)) x.Put(first_ + 3, x.Get(first_ + 2) * K2);
  if (IsAlgebraicState(4)) x.Put(first_ + 4, x.Get(first_ + 3) * K3);
  return 0;
}

int TTxIEESGOGovernor::GovernorDerivatives(TKyDVector& dx) {
  Governor.WriteDerivatives(dx);
  const double p = Demand();
  PutDerivative(dx, 2, (p - State(2)) * InvT4);
  PutDerivative(dx, 3, (State(2) * K2 - State(3)) * InvT5);
  PutDerivative(dx, 4, (State(3) * K3 - State(4)) * InvT6);
  return 0;
}

// ---- CRCMGV ----

const TTxClassInfo& TTxCRCMGVGovernor::Class() {
  static const TTxClassInfo info = WithBlockDiagram(
      TxGovernorClassInfo(3002, "CRCMGV",
                          {"HPInput", "HPState1", "HPState2", "HPState3", "LPInput", "LPState1", "LPState2", "LPState3"},
                          {}),
      R"diagram(
in dw 0 2 "Speed deviation"
in rh 1 0 "Load reference HP"
lag dh 1 1 num="1 / R(HP)" den="1 + sT1(HP)" uses=R(HP),T1(HP)
sum sh 2 1
lim lh 3 1 hi=Pmax(HP) bottom="low limit 0"
fn th 4 1 num="1 + sF(HP) T5(HP)" den="(1 + sT3(HP))(1 + sT4(HP))(1 + sT5(HP))" uses=F(HP),T5(HP),T3(HP),T4(HP)
out ph 5 1 "PMECH"
in rl 1 4 "Load reference LP"
lag dl 1 3 num="1 / R(LP)" den="1 + sT1(LP)" uses=R(LP),T1(LP)
sum sl 2 3
lim ll 3 3 hi=Pmax(LP) bottom="low limit 0"
fn tl 4 3 num="1 + sF(LP) T5(LP)" den="(1 + sT3(LP))(1 + sT4(LP))(1 + sT5(LP))" uses=F(LP),T5(LP),T3(LP),T4(LP)
out pl 5 3 "PMECH of the second machine"
wire dw dh
wire dw dl
wire rh sh +
wire dh sh -
chain sh lh th ph
wire rl sl +
wire dl sl -
chain sl ll tl pl
note Dh(HP) "Damping of the high-pressure shaft: read with the model; the engine applies none"
note Dh(LP) "Damping of the low-pressure shaft: read with the model; the engine applies none"
)diagram");
  return info;
}

bool TTxCRCMGVGovernor::ReadRecord(TTxReader& reader, int version) {
  if (!ReadGovernorRecord(reader, version, 0, 16)) return false;
  // The record holds two sets of eight values, the high-pressure shaft first and then the
  // low-pressure shaft.
  for (int side = 0; side < 2; ++side) {
    TShaft& shaft = Shafts[side];
    shaft.Pmax = Next();
    shaft.InvR = Reciprocal(Next());
    shaft.InvT1 = Reciprocal(Next());
    const double t3 = Next();
    const double t4 = Next();
    const double t5 = Next();
    // f is the part of the power that skips the T5 lag. Adding f and (1 - f) / (1 + sT5) gives (1
    // + s f T5) / (1 + sT5), hence f * t5 in the numerator; f = 0.3 and T5 = 8 give 2.4.
    const double f = Next();
    Next();  // Dh, read and not used
    bool ok = false;
    (side == 0 ? HP : LP) = TTxPolyIntegrationObject::CreateProduct(side == 0 ? "HP" : "LP", this, 3, 1, f * t5, 0,
                                                                    0, t3, t4, t5, 0, ok);
  }
  return true;
}

// Starts the high-pressure side: state 0 is its droop lag and states 1 to 3 its turbine block.
// States 4 to 7 repeat the pattern for the low-pressure side, whose block is started in the second
// stage.
bool TTxCRCMGVGovernor::Initialize(TTxIntegrationObject* integrator, TTxMessages& messages, bool attachOnly) {
  if (!StartInitialize(integrator, messages, attachOnly)) return true;
  Shafts[0].Reference = InitialMechanicalPower();
  Shafts[1].Reference = SecondInitialPower();
  SetState(0, 0.0);
  StartBlock(HP, 1, Shafts[0].Reference, true);
  // Reference first holds the wanted output power. StartBlock works back to the input that
  // sustains it, and that input becomes the reference, as the droop starts at zero.
  Shafts[0].Reference = HP.BlockInput;
  PowerReference = Shafts[0].Reference;
  SetState(4, 0.0);
  NoteStartOutside(messages, "high-pressure power", Shafts[0].Reference, 0.0, Shafts[0].Pmax);
  return true;
}

// Takes the second machine's power again at this stage and starts the LP block from it. The limit
// check is made only when there is a second machine.
bool TTxCRCMGVGovernor::InitializeSecondStage(TTxIntegrationObject*, TTxMessages& messages, bool) {
  if (integrator_ == nullptr || first_ == 0) return true;
  Shafts[1].Reference = SecondInitialPower();
  SetState(4, 0.0);
  StartBlock(LP, 5, Shafts[1].Reference, true);
  Shafts[1].Reference = LP.BlockInput;
  if (SecondGenerator != nullptr)
    NoteStartOutside(messages, "low-pressure power", Shafts[1].Reference, 0.0, Shafts[1].Pmax);
  return true;
}

double TTxCRCMGVGovernor::TurbinePower() const { return HP.BlockOutput(); }

double TTxCRCMGVGovernor::LinkedMechanicalPower() const { return LP.BlockOutput(); }

int TTxCRCMGVGovernor::UpdateGovernor(TKyDVector& x, const TKyBVector&) {
  // The droop is taken off the reference and the result is held between zero and Pmax before it
  // enters the block. The limits act on the input, so the block's states are never clamped.
  HP.BlockInput = LimitValue("PHP", Shafts[0].Reference - x.Get(first_), 0.0, Shafts[0].Pmax);
  LP.BlockInput = LimitValue("PLP", Shafts[1].Reference - x.Get(first_ + 4), 0.0, Shafts[1].Pmax);
  return 0;
}

int TTxCRCMGVGovernor::GovernorDerivatives(TKyDVector& dx) {
  // Both droops measure the governor's own machine.
  const double dw = SpeedDeviation();
  // State 0 is the droop in power, settling at the speed deviation times 1/R. A deviation of 0.01
  // with R = 0.05 takes 0.2 off the reference.
  PutDerivative(dx, 0, (dw * Shafts[0].InvR - State(0)) * Shafts[0].InvT1);
  HP.WriteDerivatives(dx);
  PutDerivative(dx, 4, (dw * Shafts[1].InvR - State(4)) * Shafts[1].InvT1);
  LP.WriteDerivatives(dx);
  return 0;
}

// ---- Load references of a set point ----

double TTxTGov1Governor::ReferenceForSetpoint(double pm) const {
  // Repeats the arithmetic of Initialize for a new power, so the two must be changed together. NaN
  // reports that R = 0 allows no reference.
  return InvR != 0.0F ? pm / RatingScale(Trate, MachineBaseMVA()) / InvR : std::nan("");
}

double TTxTGov2Governor::ReferenceForSetpoint(double pm) const { return InvR != 0.0F ? pm / InvR : std::nan(""); }

// Uses the same division by K1 + K2 + K3 as Initialize, with the same fallback when that sum is
// not positive.
double TTxTGov3Governor::ReferenceForSetpoint(double pm) const {
  const double p = pm / RatingScale(Trate, MachineBaseMVA());
  const double s = static_cast<double>(K1) + K2 + K3;
  return s > 0.0 ? p / s : p;
}

double TTxIEEEG1Governor::ReferenceForSetpoint(double pm) const {
  // A unit whose turbine drives only the second shaft has no share of its own to set.
  const double high = SumHigh();
  return high > 0.0 ? pm / RatingScale(Trate, MachineBaseMVA()) / high : std::nan("");
}

double TTxWSIEG1Governor::ReferenceForSetpoint(double pm) const {
  const double high = SumHigh();
  // Written as a negated comparison so that a sum that is NaN is caught along with zero and
  // negative ones.
  if (!(high > 0.0)) return std::nan("");
  const double e = pm / high;
  return Characteristic ? Characteristic->InverseAt(e) : e;
}

// The turbine's shares add up to one for any K2 and K3, so in the steady state, within the limits,
// the reference is the power itself.
double TTxIEESGOGovernor::ReferenceForSetpoint(double pm) const { return pm; }

// Moves the high-pressure reference alone; the low-pressure one keeps its value. A refused
// governor is left untouched and reported as handled.
bool TTxCRCMGVGovernor::MoveSetpoint(double pm) {
  if (refused_) return true;
  // The high-pressure block passes its input in its steady state: the reference is its power.
  const double reference = ProportionalReference(pm);
  // The check comes before either assignment, so a failed request leaves the old reference in
  // place.
  if (!std::isfinite(reference)) return false;
  Shafts[0].Reference = reference;
  // UpdateGovernor works from the shaft's own Reference, so PowerReference is a copy and both must
  // be set together.
  PowerReference = reference;
  return true;
}

}  // namespace ky
