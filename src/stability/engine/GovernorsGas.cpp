// The gas turbine and general governors: GAST, GGOV1 with GGOV2 and GGOV3, GAST2A and
// GASTWD, URGS3T and GAST_GE.
#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

#include "stability/engine/GovernorModels.h"
#include "stability/engine/PowerSystem.h"

namespace ky {

// ---- GAST ----

const TTxClassInfo& TTxGASTGovernor::Class() {
  static const TTxClassInfo info =
      WithBlockDiagram(TxGovernorClassInfo(3010, "GAST", {"Fuel Valve", "Fuel Flow", "Exhaust Temperature"}, {}),
                       R"diagram(
in ref 1 0 "PREF"
in dw 0 1 "Speed deviation"
gain r 1 1 inv=R
sum s 2 1
fn lvs 3 1 "Low value|select"
lag v 4 1 T=T1 hi=Vmax lo=Vmin nw
lag f 5 1 T=T2
sum p 6 1
out pm 7 1 "PMECH"
lag ex 5 2 T=T3 flip
fn tl 4 2 "Temperature limit|At + Kt (At - exhaust)" uses=At,Kt flip
gain d 5 3 K=Dturb
wire ref s +
chain dw r
wire r s -
chain s lvs v f
wire f p +
wire f ex
wire ex tl
wire tl lvs
wire dw d
wire d p -
wire p pm
)diagram");
  return info;
}

// R and the time constants are kept as reciprocals, so the derivatives multiply instead of
// dividing. The order of the reads is the order of the nine values in the record.
bool TTxGASTGovernor::ReadRecord(TTxReader& reader, int version) {
  if (!ReadGovernorRecord(reader, version, 0, 9)) return false;
  InvR = Reciprocal(Next());
  InvT1 = Reciprocal(Next());
  InvT2 = Reciprocal(Next());
  InvT3 = Reciprocal(Next());
  At = Next();
  Kt = Next();
  Vmax = Next();
  Vmin = Next();
  Dturb = Next();
  return true;
}

// The valve, the fuel flow and the exhaust lag have a steady gain of 1, so the three states and
// the reference share the initial power.
bool TTxGASTGovernor::Initialize(TTxIntegrationObject* integrator, TTxMessages& messages, bool attachOnly) {
  if (!StartInitialize(integrator, messages, attachOnly)) return true;
  PowerReference = InitialMechanicalPower();
  for (int k = 0; k < 3; ++k) SetState(k, PowerReference);
  MarkLimitedState(0);
  NoteStartOutside(messages, "fuel valve", PowerReference, Vmin, Vmax);
  return true;
}

// The power is the fuel flow state less the damping, not the valve position, which runs ahead of
// it by the lag T2.
double TTxGASTGovernor::TurbinePower() const { return State(1) - Dturb * SpeedDeviation(); }

int TTxGASTGovernor::GovernorDerivatives(TKyDVector& dx) {
  const double governor = PowerReference - SpeedDeviation() * InvR;
  const double temperature = At + Kt * (At - State(2));
  // The lower demand drives the valve. With At = 0.9, Kt = 2 and an exhaust state of 0.95 the
  // temperature limit is 0.9 - 0.1 = 0.8, which overrides a governor demand of 0.85.
  const double demand = std::min(temperature, governor);
  PutDerivative(dx, 0, (demand - State(0)) * InvT1);
  PutDerivative(dx, 1, (State(0) - State(1)) * InvT2);
  PutDerivative(dx, 2, (State(1) - State(2)) * InvT3);
  return 0;
}

std::uint8_t TTxGASTGovernor::GovernorLimit(int index, TKyDVector& x) {
  return index == first_ ? ClampState(index, x, "FuelValve", Vmin, Vmax) : 0;
}

// ---- GGOV1 ----

namespace {

// The GGOV methods address these states by plain numbers, for example 3 for the actuator and 6 for
// the load integral, so inserting or reordering a name means changing those numbers too.
const std::vector<std::string> kGGOV1States{"PElec Measured",
                                            "Governor Differential Control",
                                            "Governor Integral Control",
                                            "Turbine Actuator",
                                            "Turbine LL",
                                            "Turbine Load Limiter",
                                            "Turbine Load Integral Control",
                                            "Surpervisory Load Control",
                                            "Accel Control",
                                            "Temp Detection LL"};

// Builds (1 + s lead) / (1 + s lag). With a zero lag the lead is dropped as well, because a lone 1
// + s lead would have to differentiate its input; the block is then a plain gain of 1.
TTxPolyIntegrationObject LeadLagBlock(const char* name, const TTxIObject* owner, double lead, double lag) {
  bool ok = false;
  return TTxPolyIntegrationObject::CreateFirstOrder(name, owner, 1, 1, lag == 0.0 ? 0.0 : lead, 1, lag, ok);
}

// The block diagram of GGOV1, on which GGOV2 and GGOV3 build: the governor error and its PID,
// the low-value select of the PID, the acceleration limit and the load limit, the actuator, the
// fuel flow and the turbine; the signals that run back to the droop and the load reference are
// drawn as named connections. The speed signal's inputs and the wire from the turbine gain to
// the engine delay are the variant's own (speedText and fuelPath), as are its further lines.
std::string GeneralGovernorDiagram(const std::string& speedText, std::string_view fuelPath, std::string_view own) {
  return R"diagram(
in x7 0 0 "x7"
in ref 0 1 "PREF"
in spd 0 2 ")diagram" + speedText + R"diagram("
sum e1 1 1
sum e2 2 1
fn db 3 1 "Dead band|Db" uses=Db
lim el 4 1 hi=Maxerr lo=Minerr
fn pid 5 1 "PID|Kpgov + Kigov / s|+ s Kdgov / (1 + sTdgov)" uses=Kpgov,Kigov,Kdgov,Tdgov
in spda 4 0 ")diagram" + speedText + R"diagram("
fn acc 5 0 num="s" den="1 + sTa" uses=Ta bottom="Ta = 0: 1"
fn alim 6 0 "Last V + Ka (Aset - a) h|(h the time step)" uses=Ka,Aset
fn lvs 7 1 "Low value select|within Vmin, Vmax"
out vo 8 0 "V"
lag act 8 1 T=Tact hi=Vmax lo=Vmin nw
out x3 9 1 "x3"
in x0i 0 2.5 "x0"
in x3i 0 2.9 "x3"
in vi 0 3.3 "V"
fn rs 1 2.9 "R x the signal of Rselect|1: Pe measured (x0)|-1: valve stroke (x3)|-2: V; 0: none" uses=R,Rselect
fn wf 8 3.9 "Fuel flow|Flag 1: x speed" uses=Flag flip
sum wfs 7 3.9 flip
in wfnl 8 4.6 "Wfnl" uses=Wfnl flip
gain kt 6 3.9 K=Kturb flip
fn dl 4 3.9 num="e^(-sTeng)" uses=Teng flip
leadlag ll 3 3.9 TA=Tc TB=Tb flip bottom="Tb = 0: 1"
sum dms 2 3.9 flip
in dwd 4 4.6 "Speed deviation" flip
gain dm 3 4.6 K=Dm flip bottom="Dm > 0 only"
out pm 1 3.9 "PMECH (x Trate / MBASE)" flip
fn tin 1 5.4 "Fuel flow by the speed|Dm < 0: x speed^Dm|Dm = -2: / speed^2"
leadlag tll 2 5.4 TA=Tsa TB=Tsb
lag tfl 3 5.4 T=Tfload
sum ls 4 5.4
in ldr 3 6.1 "Ldref / Kturb + Wfnl" uses=Ldref
fn lpi 5 5.4 num="Kpload s + Kiload" den="s" uses=Kpload,Kiload top="at most 1, non-windup"
in pe 5 6.1 "Pe / Trate"
lag tpe 6 6.1 T=Tpelec
out x0 7 5.5 "x0"
sum ss 7 6.1
in pe0 6 6.8 "x0 at the start"
int sup 8 6.1 K=Kimw top="within +-1.1 R"
out x7o 9 6.1 "x7"
wire ref e1 +
wire x7 e1 +
wire spd e1 -
wire e1 e2
wire rs e2 -
chain e2 db el pid
wire x0i rs
wire x3i rs
wire vi rs
chain spda acc alim
wire alim lvs
wire pid lvs
wire lpi lvs
wire lvs act
wire lvs vo
wire act x3
wire act wf
wire wf wfs +
wire wfnl wfs -
wire wfs kt
)diagram" + std::string(fuelPath) + R"diagram(
wire dl ll
wire ll dms +
wire dwd dm
wire dm dms -
wire dms pm
wire wf tin
chain tin tll tfl
wire tfl ls -
wire ldr ls +
wire ls lpi
wire pe tpe
wire tpe ss -
wire tpe x0
wire pe0 ss +
chain ss sup x7o
note Ropen "Maximum valve opening rate: read with the model; the engine applies none"
note Rclose "Minimum valve closing rate: read with the model; the engine applies none"
note Rup "Maximum rate of load limit increase: read with the model; the engine applies none"
note Rdown "Maximum rate of load limit decrease: read with the model; the engine applies none"
note Trate "Turbine rating, MW (0: the machine's MVA base): the model works on it"
)diagram" + std::string(own);
}

}  // namespace

const TTxClassInfo& TTxGGOV1Governor::Class() {
  static const std::string diagram = GeneralGovernorDiagram("Speed deviation", "wire kt dl\n", "");
  static const TTxClassInfo info = WithBlockDiagram(TxGovernorClassInfo(3020, "GGOV1", kGGOV1States, {}), diagram);
  return info;
}

bool TTxGGOV1Governor::ReadRecord(TTxReader& reader, int version) {
  // The 33 singles are those read in this method. ExtraSingles has to equal the number that the
  // variant's ReadExtras takes.
  if (!ReadGovernorRecord(reader, version, 2, 33 + ExtraSingles())) return false;
  Rselect = NextInteger();
  Flag = NextInteger();
  R = Next();
  // The bound of the supervisory load control's state in both directions: R = 0.04 gives 0.044.
  R11 = static_cast<float>(1.1 * R);
  InvTpelec = Reciprocal(Next());
  Maxerr = Next();
  Minerr = Next();
  Kpgov = Next();
  Kigov = Next();
  const double kdgov = Next();
  const double tdgov = Next();
  bool ok = false;
  // The derivative part of the PID, s Kdgov / (1 + s Tdgov). A zero Tdgov removes the part, since
  // an unfiltered derivative cannot be represented by a state.
  Governor = TTxPolyIntegrationObject::CreateFirstOrder("Governor", this, tdgov == 0.0 ? 0.0 : kdgov, 0, 1, 1, tdgov, ok);
  Vmax = Next();
  Vmin = Next();
  InvTact = Reciprocal(Next());
  Kturb = Next();
  Wfnl = Next();
  const double tb = Next();
  const double tc = Next();
  // The record gives the lag Tb before the lead Tc, while the pair Tsa, Tsb further down comes
  // lead first.
  LeadLag = LeadLagBlock("Lead-lag", this, tc, tb);
  Delay = TTxDelayBlock(DelayMicros(Next()));
  InvTfload = Reciprocal(Next());
  const double kpload = Next();
  const double kiload = Next();
  // A proportional-integral block, (Kiload + s Kpload) / s. Its output takes part in the low-value
  // select as the load limit.
  LoadPI = TTxPolyIntegrationObject::CreateFirstOrder("Load PI", this, 1, kiload, kpload, 0, 1, ok);
  const float ldref = Next();
  // The load reference is turned into fuel units here, and Wfnl is added where it is used. With
  // Ldref = 1, Kturb = 1.5 and Wfnl = 0.2 the limit on the fuel signal is 0.667 + 0.2 = 0.867.
  LoadReference = Kturb != 0.0F ? static_cast<double>(static_cast<float>(ldref / Kturb)) : 0.0;
  Dm = Next();
  Ropen = Next();
  Rclose = Next();
  Kimw = Next();
  Aset = Next();
  Ka = Next();
  const double ta = Next();
  // With Ta above zero the block estimates the acceleration as s / (1 + sTa). Otherwise it is a
  // gain of 1 and the speed signal itself is compared with Aset.
  Acceleration = ta > 0.0 ? TTxPolyIntegrationObject::CreateFirstOrder("Acceleration", this, 1, 0, 1, 1, ta, ok)
                          : TTxPolyIntegrationObject::CreateFirstOrder("Acceleration", this, 1, 1, 0, 1, 0, ok);
  Trate = RatingOrMachineBase(Next());
  Db = Next();
  const double tsa = Next();
  const double tsb = Next();
  TemperatureLeadLag = LeadLagBlock("Lead-lag a", this, tsa, tsb);
  Rup = Next();
  Rdown = Next();
  // The variant's own values stand at the end of the record, so they are read after the common
  // ones.
  ReadExtras();
  return true;
}

// Works back from the power to the fuel, so that the integrators start with zero input unless a
// limit holds them. A refusal still returns true; StepCompleted and MoveSetpoint test refused_
// afterwards.
bool TTxGGOV1Governor::Initialize(TTxIntegrationObject* integrator, TTxMessages& messages, bool attachOnly) {
  if (!StartInitialize(integrator, messages, attachOnly)) return true;
  if (RefuseForZero(messages, Kturb, "Kturb", "have no initial valve stroke")) return true;
  const double mb = MachineBaseMVA();
  // The model works on the turbine's rating. With Trate = 80 on a machine base of 100 the ratio is
  // 0.8, and an initial power of 0.6 becomes 0.75.
  RatingRatio = mb != 0.0 ? Trate / mb : 1.0;
  const double pe = GenElectricalPower() / RatingRatio;
  SetState(0, pe);
  if (InvTpelec == 0.0F) MarkAlgebraicState(0);
  // The supervisory load control holds the measured power at this value, which MoveSetpoint
  // changes later.
  Pe0 = static_cast<float>(pe);
  const double pt = InitialMechanicalPower() / RatingRatio;
  StartBlock(LeadLag, 4, pt, true);
  StartDelay(Delay, pt);
  InitializeFuelSystem(pt);
  // Inverts the turbine gain and the no-load fuel: 0.75 / 1.5 + 0.2 = 0.7. The fuel is taken as
  // equal to the stroke, which with a nonzero Flag holds at rated speed.
  const double d = pt / Kturb + Wfnl;
  SetState(3, d);
  if (InvTact == 0.0F) MarkAlgebraicState(3);
  StartBlock(TemperatureLeadLag, 9, d, true);
  SetState(5, d);
  if (InvTfload == 0.0F) MarkAlgebraicState(5);
  if (LoadReference + Wfnl - d > 0.0) {
    // Resting at its upper limit of 1 with the margin the load reference leaves as its input
    // (held there while that margin is positive): its integral is where that limit holds it.
    LoadPI.BlockInput = LoadReference + Wfnl - d;
    StartBlock(LoadPI, 6, 1.0, false);
  } else {
    // A load limit below the initial fuel demand is raised to it.
    LoadReference = d - Wfnl;
    LoadPI.BlockInput = 0.0;
    // With zero input and an output equal to d the load limit starts level with the governor's own
    // demand, so the low-value select gives the same value either way.
    StartBlock(LoadPI, 6, d, false);
  }
  Acceleration.BlockInput = 0.0;
  StartBlock(Acceleration, 8, 0.0, false);
  // The reference cancels the droop signal chosen by Rselect, which is the measured power for 1
  // and the stroke or the governor output, both d, for a negative value. Without droop it stays
  // zero.
  PowerReference = 0.0;
  if (Rselect == 1) PowerReference = R * pe;
  if (Rselect < 0) PowerReference = R * d;
  SetState(7, 0.0);
  // The integral carries the whole stroke, since the proportional and derivative parts start from
  // a zero error.
  SetState(2, d);
  Governor.BlockInput = 0.0;
  StartBlock(Governor, 1, 0.0, false);
  // The acceleration limit counts from this value, so it has to hold the initial stroke before the
  // first evaluation.
  LastGovernorOutput = d;
  GovernorError = 0.0;
  // These three states are the ones GovernorLimit handles; the two lists have to agree.
  MarkLimitedState(3);
  MarkLimitedState(6);
  MarkLimitedState(7);
  NoteStartOutside(messages, "valve stroke", d, Vmin, Vmax);
  return true;
}

double TTxGGOV1Governor::FuelFlow() const { return Flag == 0 ? State(3) : SpeedPerUnit() * State(3); }

// A negative Dm makes the temperature signal depend on the speed, while a positive one acts as
// damping in TurbinePower.
double TTxGGOV1Governor::TemperatureInput() const {
  const double wf = FuelFlow();
  if (Dm >= 0.0F) return wf;
  const double w = SpeedPerUnit();
  // Dm is rounded for this test, so -1.8 also takes the square. At a speed of 1.02 a fuel flow of
  // 0.7 gives 0.7 / 1.0404 = 0.673.
  if (std::nearbyint(Dm) == -2.0) return wf / (w * w);
  return wf * std::pow(w, static_cast<double>(Dm));
}

// Takes the lowest of the PID sum, the load limit and the acceleration limit, and then applies the
// valve limits. GovernorError and the block inputs have to be set beforehand; the method does not
// compute them.
double TTxGGOV1Governor::GovernorOutputV() {
  double r = State(2) + Governor.BlockOutput() + Kpgov * GovernorError;
  const double load = LoadPI.BlockOutput();
  if (load < r) r = load;
  const double h = integrator_ != nullptr ? integrator_->StepSeconds() : 0.0;
  // The output may move from its value at the last completed step by h Ka (Aset - a). From 0.7,
  // with h = 0.005, Ka = 10, Aset = 0.01 and a = 0.02, it may reach at most 0.6995, so it is
  // driven down. Without an integrator h is zero and the last output is the ceiling.
  const double allowed = LastGovernorOutput + h * Ka * (Aset - Acceleration.BlockOutput());
  if (allowed < r) r = allowed;
  return LimitValue("V", r, Vmin, Vmax);
}

double TTxGGOV1Governor::GovernorErrorSignal() {
  double e = State(7) + PowerReference - GovernorSpeedSignal();
  if (Rselect == 1) e -= R * State(0);
  if (Rselect == -1) e -= R * State(3);
  // The output depends on the error and the error on the output. The call uses the GovernorError
  // of the previous evaluation, because the new one is stored after this method returns, and that
  // breaks the loop.
  if (Rselect == -2) e -= R * GovernorOutputV();
  // Beyond the dead band the error is shifted, not passed whole, so there is no jump at the edge:
  // with Db = 0.001 an error of 0.003 becomes 0.002 and one of 0.0005 becomes zero.
  if (Db != 0.0F) e = e > Db ? e - Db : (e < -Db ? e + Db : 0.0);
  return LimitValue("Err", e, Minerr, Maxerr);
}

// Sets the block inputs for the derivatives and rewrites the states that have no time constant.
// The steps depend on one another: the error needs the measured power, the governor output needs
// the error, and the fuel system needs the stroke.
int TTxGGOV1Governor::UpdateGovernor(TKyDVector& x, const TKyBVector&) {
  if (IsAlgebraicState(0)) x.Put(first_, GenElectricalPower() / RatingRatio);
  Acceleration.BlockInput = GovernorSpeedSignal();
  TemperatureLeadLag.BlockInput = TemperatureInput();
  LoadPI.BlockInput = LoadReference + Wfnl - State(5);
  GovernorError = GovernorErrorSignal();
  Governor.BlockInput = GovernorError;
  // Without an actuator lag the stroke is the governor output itself. It is written after the
  // error is known and before UpdateFuelSystem, whose fuel flow is taken from this state.
  if (IsAlgebraicState(3)) x.Put(first_ + 3, GovernorOutputV());
  UpdateFuelSystem();
  if (IsAlgebraicState(5)) x.Put(first_ + 5, TemperatureLeadLag.BlockOutput());
  // The engine delay lies between the fuel system and the turbine's lead-lag, so the lead-lag gets
  // the delayed value and not the present one.
  Delay.DelayInput = FuelSystemOutput();
  LeadLag.BlockInput = Delayed(Delay);
  return 0;
}

int TTxGGOV1Governor::GovernorDerivatives(TKyDVector& dx) {
  PutDerivative(dx, 0, (GenElectricalPower() / RatingRatio - State(0)) * InvTpelec);
  Governor.WriteDerivatives(dx);
  LeadLag.WriteDerivatives(dx);
  LoadPI.WriteDerivatives(dx);
  Acceleration.WriteDerivatives(dx);
  TemperatureLeadLag.WriteDerivatives(dx);
  // The integral part of the PID is an ordinary state, while the proportional part is added in
  // GovernorOutputV and the derivative part is a block.
  PutDerivative(dx, 2, Kigov * GovernorError);
  PutDerivative(dx, 3, (GovernorOutputV() - State(3)) * InvTact);
  PutDerivative(dx, 5, (TemperatureLeadLag.BlockOutput() - State(5)) * InvTfload);
  // Measured power above Pe0 lowers this state and with it the governor error. A zero Kimw leaves
  // the state at its starting value of zero.
  PutDerivative(dx, 7, (Pe0 - State(0)) * Kimw);
  return 0;
}

std::uint8_t TTxGGOV1Governor::GovernorLimit(int index, TKyDVector& x) {
  if (index == first_ + 3) return ClampState(index, x, "Actuator", Vmin, Vmax);
  // The upper limit of 1 is also where Initialize rests the load limit when the load reference
  // leaves a margin.
  if (index == first_ + 6) return LimitBlockOutput(LoadPI, x, 1.0, -9999.0);
  if (index == first_ + 7) return ClampState(index, x, "R11", -R11, R11);
  return 0;
}

void TTxGGOV1Governor::StepCompleted(const TTxTime& time, const TKyDVector&) {
  if (refused_ || integrator_ == nullptr) return;
  Delay.AddTimePoint(time, FuelSystemOutput());
  // The base of the acceleration limit moves here, once per completed step. If it moved during the
  // evaluations within a step, the allowance h Ka (Aset - a) would be granted several times over.
  LastGovernorOutput = GovernorOutputV();
}

double TTxGGOV1Governor::TurbinePower() const {
  // Damping applies for a positive Dm alone, since a negative one is an exponent in
  // TemperatureInput. The ratio brings the result back to the machine base: 0.75 * 0.8 = 0.6.
  return (LeadLag.BlockOutput() - (Dm > 0.0F ? Dm * SpeedDeviation() : 0.0)) * RatingRatio;
}

// ---- GGOV2 ----

const TTxClassInfo& TTxGGOV2Governor::Class() {
  static const std::string diagram = [] {
    std::string notes = "note Prate \"Rating of the power-limit table: read with the model; the engine applies none\"\n";
    for (int k = 1; k <= 10; ++k) {
      const std::string n = std::to_string(k);
      notes += "note Flim" + n + " \"Frequency of point " + n + " of the power-limit table: read, not applied\"\n";
      notes += "note Plim" + n + " \"Power limit at point " + n + " of the table: read, not applied\"\n";
    }
    return GeneralGovernorDiagram("Speed deviation", "wire kt dl\n", notes);
  }();
  static const TTxClassInfo info = WithBlockDiagram(TxGovernorClassInfo(3022, "GGOV2", kGGOV1States, {}), diagram);
  return info;
}

// Takes 21 values: the rating and ten pairs, frequency before power within a pair. The values are
// stored under the names the diagram's notes describe.
void TTxGGOV2Governor::ReadExtras() {
  Prate = Next();
  for (int k = 0; k < 10; ++k) {
    Flim[k] = Next();
    Plim[k] = Next();
  }
}

// ---- GGOV3 ----

const TTxClassInfo& TTxGGOV3Governor::Class() {
  static const TTxClassInfo info = [] {
    std::vector<std::string> states = kGGOV1States;
    // The additional state follows the ten shared ones, so the numbers used in the GGOV1 methods
    // still fit.
    states.emplace_back("Fuel System Lead Lag");
    static const std::string diagram = GeneralGovernorDiagram("Speed signal", R"diagram(
leadlag fl 5 3.9 TA=Tcd TB=Tbd flip bottom="Tbd = 0: 1"
chain kt fl dl
)diagram", R"diagram(
in raw 0 6.8 "Speed deviation"
fn shp 1 6.8 "Gain T Sffc between T Sffa|and T Sffb (T Sffa < 0 < T Sffb);|limits T Sdnlo, T Sdnhi" uses="T Sffa,T Sffb,T Sffc,T Sdnlo,T Sdnhi"
out sig 2 6.8 "Speed signal"
chain raw shp sig
note T" Sdnrate" "Read with the model; the engine applies none"
)diagram");
    return WithBlockDiagram(TxGovernorClassInfo(3024, "GGOV3", states, {}), diagram);
  }();
  return info;
}

void TTxGGOV3Governor::ReadExtras() {
  const double tfl = Next();
  const double tcd = Next();
  // The lag comes before the lead in the record, and LeadLagBlock wants the lead first. A zero lag
  // turns the block into a gain of 1.
  FuelLeadLag = LeadLagBlock("Fuel Lead-lag", this, tcd, tfl);
  DbLow = Next();
  DbHigh = Next();
  Kdb = Next();
  Dnrate = Next();
  Smax = Next();
  Smin = Next();
}

// Stands in for the plain speed deviation in both the governor error and the acceleration limit of
// GGOV1. Inside the band the slope is Kdb, outside it is 1.
double TTxGGOV3Governor::GovernorSpeedSignal() const {
  double s = SpeedDeviation();
  // The band has to enclose zero to take effect. With limits of -0.02 and 0.02 and Kdb = 0.5 a
  // deviation of 0.01 becomes 0.005 and one of 0.03 becomes 0.01 + 0.01 = 0.02; both branches meet
  // at the edge, so the signal has no step.
  if (DbLow < 0.0F && DbHigh > 0.0F && Kdb != 1.0F) {
    if (s < DbLow)
      s = DbLow * Kdb + (s - DbLow);
    else if (s < DbHigh)
      s = s * Kdb;
    else
      s = DbHigh * Kdb + (s - DbHigh);
  }
  if (s < Smin) return Smin;
  if (s > Smax) return Smax;
  return s;
}

// The block sits behind the turbine gain, so it starts from the turbine power and not from the
// stroke.
void TTxGGOV3Governor::InitializeFuelSystem(double power) { StartBlock(FuelLeadLag, kFuelState, power, true); }

// The no-load fuel is taken off before the gain. GGOV1's UpdateGovernor calls this once the stroke
// is up to date and takes the fuel system's output for the engine delay afterwards.
void TTxGGOV3Governor::UpdateFuelSystem() { FuelLeadLag.BlockInput = (FuelFlow() - Wfnl) * Kturb; }

int TTxGGOV3Governor::GovernorDerivatives(TKyDVector& dx) {
  TTxGGOV1Governor::GovernorDerivatives(dx);
  FuelLeadLag.WriteDerivatives(dx);
  return 0;
}

// ---- GAST2A and GASTWD ----

void TTxGasTurbineGovernor::ReadCommon(float etd) {
  // The caller reads Etd and hands it over; 26 more values follow here in record order. With the
  // four before them they make GAST2A's 31, and GASTWD adds Td at the end for 32.
  Exhaust = TTxDelayBlock(DelayMicros(etd));
  InvTcd = Reciprocal(Next());
  Trate = RatingOrMachineBase(Next());
  Transport = TTxDelayBlock(DelayMicros(Next()));
  Max = Next();
  Min = Next();
  Combustion = TTxDelayBlock(DelayMicros(Next()));
  K3 = Next();
  A = Next();
  InvB = Reciprocal(Next());
  C = Next();
  InvTauF = Reciprocal(Next());
  Kf = Next();
  const double k5 = Next();
  const double k4 = Next();
  const double t3 = Next();
  // The steady gain of the radiation shield, which Initialize uses to find the shield's output
  // directly.
  K45 = k4 + k5;
  bool ok = false;
  // Equals K4 + K5 / (1 + sT3): K4 passes at once and K5 follows with the lag. With K4 = 0.8 and
  // K5 = 0.2 a step appears as 0.8 first and settles at 1.
  RadiationShield =
      TTxPolyIntegrationObject::CreateFirstOrder("Radiation Shield", this, 1, k4 + k5, k4 * t3, 1, t3, ok);
  InvT4 = Reciprocal(Next());
  const double tauT = Next();
  const double t5 = Next();
  // A proportional-integral controller, (1 + sT5) / (s TauT), which moves as long as the exhaust
  // temperature differs from Tc.
  TemperatureControl = TTxPolyIntegrationObject::CreateFirstOrder("Temperature Control", this, 1, 1, t5, 0, tauT, ok);
  Af1 = Next();
  Bf1 = Next();
  Af2 = Next();
  Bf2 = Next();
  Cf2 = Next();
  Tr = Next();
  K6 = Next();
  Tc = Next();
}

// Solves the chain backwards from the power to the fuel flow, the valve demand and the speed
// control, and then forwards to the exhaust temperature.
bool TTxGasTurbineGovernor::Initialize(TTxIntegrationObject* integrator, TTxMessages& messages, bool attachOnly) {
  if (!StartInitialize(integrator, messages, attachOnly)) return true;
  // The divisors of the initial point.
  const std::initializer_list<std::pair<double, const char*>> divisors = {
      {A, "A"}, {Bf2, "Bf2"}, {K3, "K3"}, {Trate, "Trate"}};
  for (const auto& [value, name] : divisors)
    if (RefuseForZero(messages, value, name, "have no initial fuel flow")) return true;
  // Inverts TurbinePower at rated speed. With a power of 0.8, equal bases, Af2 = -0.3 and Bf2 =
  // 1.3 the fuel flow is 1.1 / 1.3 = 0.846.
  const double wf0 = (InitialMechanicalPower() * MachineBaseMVA() / Trate - Af2) / Bf2;
  SetState(6, wf0);
  if (InvTcd == 0.0F) MarkAlgebraicState(6);
  StartDelay(Combustion, wf0);
  StartDelay(Exhaust, wf0);
  SetState(2, wf0);
  SetState(1, wf0);
  // The valve positioner rests when A (v + K6 - Kf wf) equals C wf, and this is that equation
  // solved for v. It has to mirror the derivative of state 1.
  const double v0 = (C / A + Kf) * wf0 - K6;
  StartDelay(Transport, v0);
  // The variant starts its own controller at this output and derives the load reference from it.
  // False means that it refused the data, and the start ends there.
  if (!StartSpeedControl(v0 / K3, messages)) return true;
  const double f1 = Tr - (1.0 - wf0) * Af1;
  const double shield = K45 * f1;
  StartBlock(RadiationShield, 3, shield, true);
  SetState(4, shield);
  // At its upper limit with the temperature's margin below its reference as its input (held
  // there while the exhaust stays below it): its integral is where that limit holds it.
  TemperatureControl.BlockInput = Tc - shield;
  StartBlock(TemperatureControl, 5, Max, false);
  // Armed from the start, so the first arrival at the temperature reference restarts the
  // temperature controller.
  ResetArmed = true;
  MarkLimitedState(SpeedControlLimitState());
  MarkLimitedState(5);
  NoteStartOutside(messages, "fuel demand", v0 / K3, Min, Max);
  return true;
}

// States that belong to a block are reported as the block's output. For the speed control the
// range covers its whole order, which is two states for GASTWD's PID.
double TTxGasTurbineGovernor::StateValue(int index, bool& valid) const {
  if (index == 3) return StateOrBlockOutput(index, 3, RadiationShield, valid);
  if (index == 5) return StateOrBlockOutput(index, 5, TemperatureControl, valid);
  const TTxPolyIntegrationObject& speed = SpeedControl();
  const int k = speed.FirstBlockState - first_;
  if (first_ > 0 && index >= k && index < k + speed.BlockOrder) return StateOrBlockOutput(index, index, speed, valid);
  return TTxGovernorModel::StateValue(index, valid);
}

// The controller asking for less fuel wins; on a tie both values are the same.
double TTxGasTurbineGovernor::SelectedDemand() const {
  const double speed = SpeedControl().BlockOutput();
  const double temperature = TemperatureControl.BlockOutput();
  return speed < temperature ? speed : temperature;
}

double TTxGasTurbineGovernor::TurbinePower() const {
  const double f2 = Af2 + Bf2 * State(6) - Cf2 * SpeedDeviation();
  // The turbine function gives a torque on the turbine's rating. The speed turns it into power,
  // and Trate over the machine base brings it to the machine's per unit.
  return SpeedPerUnit() * f2 * Trate / MachineBaseMVA();
}

int TTxGasTurbineGovernor::UpdateGovernor(TKyDVector& x, const TKyBVector&) {
  // Both controllers get their inputs before FuelDemand is taken, so that the transport delay sees
  // the demand of this evaluation.
  UpdateSpeedControl(x);
  TemperatureControl.BlockInput = Tc - x.Get(first_ + 4);
  Transport.DelayInput = FuelDemand();
  Combustion.DelayInput = x.Get(first_ + 2);
  const double burnt = Delayed(Combustion);
  // The two delays are in series: the exhaust sees the fuel after Ecr and then Etd, while the
  // turbine sees it after Ecr alone.
  Exhaust.DelayInput = burnt;
  RadiationShield.BlockInput = Tr - Af1 * (1.0 - Delayed(Exhaust)) - Bf1 * SpeedDeviation();
  if (IsAlgebraicState(6)) x.Put(first_ + 6, burnt);
  return 0;
}

int TTxGasTurbineGovernor::GovernorDerivatives(TKyDVector& dx) {
  SpeedControl().WriteDerivatives(dx);
  RadiationShield.WriteDerivatives(dx);
  TemperatureControl.WriteDerivatives(dx);
  // The positioner A / (C + sB) written for its state: B dx/dt = A u - C x, where u is the delayed
  // demand plus K6 less the fuel feedback.
  PutDerivative(dx, 1, (A * (Delayed(Transport) + K6 - Kf * State(2)) - C * State(1)) * InvB);
  PutDerivative(dx, 2, (State(1) - State(2)) * InvTauF);
  PutDerivative(dx, 4, (RadiationShield.BlockOutput() - State(4)) * InvT4);
  PutDerivative(dx, 6, (Delayed(Combustion) - State(6)) * InvTcd);
  return 0;
}

std::uint8_t TTxGasTurbineGovernor::GovernorLimit(int index, TKyDVector& x) {
  if (index == first_ + SpeedControlLimitState()) return LimitBlockOutput(SpeedControl(), x, Max, Min);
  // The temperature control shares the upper limit Max with the speed control but not its lower
  // limit Min.
  if (index == first_ + 5) return LimitBlockOutput(TemperatureControl, x, Max, -9999.0);
  return 0;
}

void TTxGasTurbineGovernor::StepCompleted(const TTxTime& time, const TKyDVector&) {
  if (refused_ || integrator_ == nullptr) return;
  // The exhaust delay stores what leaves the combustion delay at this time, matching the series
  // connection in UpdateGovernor. It is read before the combustion history gets its new point.
  Exhaust.AddTimePoint(time, Combustion.DelayedValue(time, integrator_->StepMicros));
  Combustion.AddTimePoint(time, State(2));
  Transport.AddTimePoint(time, FuelDemand());
  // Each time the exhaust temperature reaches its reference from below, the temperature
  // controller starts from the speed controller's present output.
  if (State(4) < Tc) {
    ResetArmed = true;
  } else if (ResetArmed) {
    // Runs once per arrival and not again until the temperature has dropped below Tc. With Tc =
    // 950 a reading of 940 arms it, and 952 then restarts the controller with an input of -2.
    double u = Tc - State(4);
    TemperatureControl.BlockInput = u;
    // Starting at the speed controller's output keeps the selected demand from jumping at the
    // handover. From there the negative input draws the temperature controller's output down, and
    // it takes over the fuel.
    TemperatureControl.InitializeBlock(u, integrator_->StateVector(), false, SpeedControl().BlockOutput());
    ResetArmed = false;
  }
}

namespace {

// The block diagram of what GAST2A and GASTWD share, from the low-value select of the speed
// control (a block named sc, fed from the left) and the temperature control on: the fuel demand,
// the valve positioner and the fuel system, the combustion and exhaust delays, the turbine and
// the exhaust temperature through the radiation shield and the thermocouple.
constexpr std::string_view kGasTurbineDiagram = R"diagram(
fn lvs 3 1 "Low value|select"
fn fd 4 1 "x speed (pu)|x K3" uses=K3
fn dl 5 1 num="e^(-sT)" uses=T bottom="Transport"
in k6 5 0 "K6" uses=K6
sum u 6 1
fn vp 7 1 num="A" den="C + sB" uses=A,B,C bottom="Valve positioner"
lag fs 8 1 T=TauF bottom="Fuel system"
gain kf 7 2 K=Kf flip
fn ec 8 3 num="e^(-sEcr)" uses=Ecr flip bottom="Combustion"
lag tcd 7 3 T=Tcd flip bottom="Turbine dynamics"
in dwt 7 3.55 "Speed deviation" flip
fn tf 6 3 "Af2 + Bf2 x - Cf2 dw" uses=Af2,Bf2,Cf2 flip
fn sp 5 3 "x speed (pu)" flip
out pm 4 3 "PMECH (x Trate / MBASE)" flip
fn et 7 4 num="e^(-sEtd)" uses=Etd flip bottom="Exhaust"
in dwf 7 4.55 "Speed deviation" flip
fn f1 6 4 "Tr - Af1 (1 - x) - Bf1 dw" uses=Tr,Af1,Bf1 flip
fn rsh 5 4 num="K5 + K4 (1 + sT3)" den="1 + sT3" uses=K5,K4,T3 flip bottom="Radiation shield"
lag tcp 4 4 T=T4 flip bottom="Thermocouple"
sum st 3 4 flip
in tc 4 4.7 "Tc" flip
fn tcl 2 4 num="1 + sT5" den="sTauT" uses=T5,TauT flip top="at most Max limit, non-windup"
wire sc lvs
wire tcl lvs
chain lvs fd dl u vp fs
wire k6 u +
wire fs kf
wire kf u -
wire fs ec
wire ec tcd
wire tcd tf
wire dwt tf
chain tf sp pm
wire ec et
wire et f1
wire dwf f1
chain f1 rsh tcp
wire tcp st -
wire tc st +
wire st tcl
note Tc "Exhaust temperature reference: each time the exhaust reaches it from below, the temperature control restarts from the speed control's output"
note Trate "Turbine rating, MW (0: the machine's MVA base): the model works on it"
)diagram";

}  // namespace

// ---- GAST2A ----

const TTxClassInfo& TTxGAST2AGovernor::Class() {
  static const std::string diagram = R"diagram(
in ref 0 1 "PREF"
in dw 0 2 "Speed deviation"
sum s 1 1
fn sc 2 1 num="W (1 + sX)" den="Z + sY" uses="W (Governor Gain)",X,Y,Z hi="Max limit" lo="Min limit" nw
wire ref s +
wire dw s -
wire s sc
)diagram" + std::string(kGasTurbineDiagram);
  static const TTxClassInfo info =
      WithBlockDiagram(TxGovernorClassInfo(3012, "GAST2A",
                                           {"Speed Governor", "Valve Positioner", "Fuel System", "Radiation Shield",
                                            "Thermocouple", "Temp Control", "Turbine Dynamics"},
                                           {}),
                       diagram);
  return info;
}

bool TTxGAST2AGovernor::ReadRecord(TTxReader& reader, int version) {
  if (!ReadGovernorRecord(reader, version, 0, 31)) return false;
  W = Next();
  const double x = Next();
  const double y = Next();
  Z = Next();
  bool ok = false;
  Governor = TTxPolyIntegrationObject::CreateFirstOrder("Governor", this, W, 1, x, Z, y, ok);
  // The argument is evaluated before the call, so Etd is taken from the record ahead of the values
  // ReadCommon reads.
  ReadCommon(Next());
  return true;
}

bool TTxGAST2AGovernor::StartSpeedControl(double y, TTxMessages& messages) {
  // For a nonzero Z the steady input is y Z / W, which needs W: y = 0.8, Z = 1 and W = 25 give
  // 0.032. With Z = 0 the controller integrates and rests on zero input, so W is not tested.
  if (Z != 0.0F && RefuseForZero(messages, W, "W", "have no load reference")) return false;
  StartBlock(Governor, 0, y, true);
  // Speed deviation is taken as zero at the start, so the input that StartBlock leaves is the
  // reference itself.
  PowerReference = Governor.BlockInput;
  return true;
}

void TTxGAST2AGovernor::UpdateSpeedControl(TKyDVector&) { Governor.BlockInput = PowerReference - SpeedDeviation(); }

// ---- GASTWD ----

const TTxClassInfo& TTxGASTWDGovernor::Class() {
  static const std::string diagram = R"diagram(
in ref 0 1 "PREF"
in dw 0 0 "Speed deviation"
sum s 1 1
fn sc 2 1 num="Ki + sKp + s^2 Kd" den="s (1 + 0.01 s)" uses=Ki,Kp,Kd hi="Max limit" lo="Min limit" nw
in pe 3 2 "Pe x MBASE / Trate" flip
lag dr 2 2 K=Kdroop T=Td flip
wire ref s +
wire dw s -
wire pe dr
wire dr s -
wire s sc
)diagram" + std::string(kGasTurbineDiagram);
  static const TTxClassInfo info =
      WithBlockDiagram(TxGovernorClassInfo(3014, "GASTWD",
                                           {"Power Transducer", "Valve Positioner", "Fuel System", "Radiation Shield",
                                            "Thermocouple", "Temp Control", "Turbine Dynamics", "PID 1", "PID 2"},
                                           {}),
                       diagram);
  return info;
}

bool TTxGASTWDGovernor::ReadRecord(TTxReader& reader, int version) {
  if (!ReadGovernorRecord(reader, version, 0, 32)) return false;
  Kdroop = Next();
  const double kp = Next();
  const double ki = Next();
  const double kd = Next();
  bool ok = false;
  // (Ki + s Kp + s^2 Kd) / (s + 0.01 s^2). The fixed lag of 0.01 s makes the derivative part
  // realizable, and the constant keeps its single-precision value when widened to double.
  PID = TTxPolyIntegrationObject::CreatePoly2("PID", this, 2, ki, kp, kd, 0, 1, static_cast<double>(0.01F), ok);
  ReadCommon(Next());
  InvTd = Reciprocal(Next());
  return true;
}

// The electrical power moves from the machine base to the turbine's before the droop gain: 0.8 *
// 100 / 80 * 0.05 = 0.05.
double TTxGASTWDGovernor::DroopPower() const { return GenElectricalPower() * MachineBaseMVA() / Trate * Kdroop; }

bool TTxGASTWDGovernor::StartSpeedControl(double y, TTxMessages&) {
  SetState(0, DroopPower());
  PID.BlockInput = 0.0;
  StartBlock(PID, 7, y, true);
  // The reference offsets the droop signal at the start, so the PID sees just the input it rests
  // on. The droop state has to be set before this line.
  PowerReference = State(0) + PID.BlockInput;
  return true;
}

void TTxGASTWDGovernor::UpdateSpeedControl(TKyDVector& x) {
  PID.BlockInput = PowerReference - SpeedDeviation() - x.Get(first_);
}

int TTxGASTWDGovernor::GovernorDerivatives(TKyDVector& dx) {
  TTxGasTurbineGovernor::GovernorDerivatives(dx);
  PutDerivative(dx, 0, (DroopPower() - State(0)) * InvTd);
  return 0;
}

// ---- URGS3T and GAST_GE ----

namespace {

// The block diagram of URGS3T and GAST_GE, whose valve curve holds the points named.
std::string ValveLimitedGasTurbineDiagram(std::string_view curvePoints) {
  return R"diagram(
in ref 1 0 "PREF"
in dw 0 1 "Speed deviation"
gain r 1 1 inv=R
sum s 2 1
fn db 3 1 "Dead band|0 within +-db1" uses=db1
leadlag g 4 1 K=Ka TA=T4 TB=T5 bottom="T5 = 0: Ka; a Ka of 0 is 1"
fn lvs 5 1 "Low value|select"
sum d 6 1
fn rl 7 1 "Low value|select"
gain t1 8 1 inv=T1
int v 9 1 hi=Vmax lo=Vmin nw
fn rs 6 2 "Rate: Ltrat when x1 - x4 > Linc,|else Rmax; x4 = x1 / (1 + sTltr)" uses=Ltrat,Linc,Rmax,Tltr
fn sf 9 3 "x - Fidle" uses=Fidle flip
fn ll 8 3 num="1 + s A T2" den="1 + s B T2" uses=A,B,T2 flip bottom="B = 0: 1"
fn cv 7 3 "Valve curve|(Gv, Pgv)" uses=)diagram" +
         std::string(curvePoints) + R"diagram( flip
fn bl 6 3 "Backlash|db2" uses=db2 flip
sum p 5 3 flip
in dwd 6 4.65 "Speed deviation" flip
gain dt 5.5 4.65 K=Dturb flip
out pm 4 3 "PMECH (x MWCap / MBASE)" flip
lag t3 7 4 T=T3 flip
fn tl 6 4 "Temperature limit|Fidle + Lmax - Kt (x - Lmax)" uses=Lmax,Kt flip
wire ref s +
chain dw r
wire r s -
chain s db g lvs
wire tl lvs
wire lvs d +
wire v d -
wire d rl
wire rs rl
chain rl t1 v
wire v rs "x1"
wire v sf
chain sf ll cv bl
wire bl p +
wire dwd dt
wire dt p -
wire p pm
wire ll t3
wire t3 tl
note Err "Dead band error: read with the model; the engine applies none"
note MWCap "Turbine rating, MW (0: the machine's MVA base): the model works on it"
)diagram";
}

}  // namespace

const TTxClassInfo& TTxURGS3TGovernor::Class() {
  static const std::string diagram =
      ValveLimitedGasTurbineDiagram("Gv1,Pgv1,Gv2,Pgv2,Gv3,Pgv3,Gv4,Pgv4,Gv5,Pgv5");
  static const TTxClassInfo info = WithBlockDiagram(
      TxGovernorClassInfo(3800, "URGS3T", {"Input LL", "Integrator", "Governor LL", "Load Limit", "Temperature"},
                          {"Deadband1 Input", "Deadband1 Output", "Deadband2 Input", "Deadband2 Output", "Rlim"}),
      diagram);
  return info;
}

const TTxClassInfo& TTxGASTGEGovernor::Class() {
  static const std::string diagram =
      ValveLimitedGasTurbineDiagram("Gv1,Pgv1,Gv2,Pgv2,Gv3,Pgv3,Gv4,Pgv4,Gv5,Pgv5,Gv6,Pgv6");
  static const TTxClassInfo info = WithBlockDiagram(
      TxGovernorClassInfo(3801, "GAST_GE", {"Input LL", "Integrator", "Governor LL", "Load Limit", "Temperature"},
                          {"Deadband1 Input", "Deadband1 Output", "Deadband2 Input", "Deadband2 Output", "Rlim"}),
      diagram);
  return info;
}

// The first point creates the curve and later ones extend it. ReadRecord resets the curve
// beforehand, so reading a record again does not add to old points.
void TTxURGS3TGovernor::AddCurvePoint() {
  const double gv = Next();
  const double pgv = Next();
  if (Curve)
    Curve->AddPoint(gv, pgv);  // a point not to the right of the last one is dropped
  else
    Curve.emplace(gv, pgv);
}

bool TTxURGS3TGovernor::ReadRecord(TTxReader& reader, int version) {
  if (!ReadGovernorRecord(reader, version, 0, Singles())) return false;
  InvR = Reciprocal(Next());
  InvT1 = Reciprocal(Next());
  const double t2 = Next();
  InvT3 = Reciprocal(Next());
  Lmax = Next();
  Kt = Next();
  Vmax = Next();
  Vmin = Next();
  Dturb = Next();
  Fidle = Next();
  Rmax = Next();
  Linc = Next();
  InvTltr = Reciprocal(Next());
  Ltrat = Next();
  const double a = Next();
  const double b = Next();
  bool ok = false;
  // (1 + s A T2) / (1 + s B T2): the record gives the two factors, and T2 scales both. A zero B
  // drops the lead too, leaving a gain of 1.
  LeadLag = TTxPolyIntegrationObject::CreateFirstOrder("Lead-lag", this, 1, 1, b == 0.0 ? 0.0 : a * t2, 1, b * t2, ok);
  Db1 = Next();
  Err = Next();
  Db2 = Next();
  Curve.reset();
  for (int k = 0; k < 5; ++k) AddCurvePoint();
  ReadExtraCurvePoints();
  // A curve of nothing but (0, 0) maps every valve position to itself.
  if (Curve->IsEmptyOrZero()) Curve->Clear();
  double ka = Next();
  // A zero gain would leave the governor without any response and without a reference that could
  // hold the valve.
  if (ka == 0.0) ka = 1.0;
  const double t4 = Next();
  const double t5 = Next();
  Governor = TTxPolyIntegrationObject::CreateFirstOrder("Governor", this, ka, 1, t5 == 0.0 ? 0.0 : t4, 1, t5, ok);
  MWCap = RatingOrMachineBase(Next());
  return true;
}

// Goes back from the power through the valve curve to the valve, and from there to the reference.
bool TTxURGS3TGovernor::Initialize(TTxIntegrationObject* integrator, TTxMessages& messages, bool attachOnly) {
  if (!StartInitialize(integrator, messages, attachOnly)) return true;
  if (RefuseForZero(messages, MWCap, "MWCap", "have no initial valve position")) return true;
  const double p0 = InitialMechanicalPower() * MachineBaseMVA() / MWCap;
  // The backlash remembers its position, so a new one is made at each start, placed at the initial
  // power on the turbine's rating.
  Backlash = std::make_unique<TTxBackLash>(p0, Db2);
  const double g0 = Curve ? Curve->InverseAt(p0) : p0;
  StartBlock(LeadLag, 2, g0, true);
  SetState(3, g0);
  // The integrator is the valve itself, and the lead-lag is fed with the valve less Fidle. The
  // start therefore adds Fidle back: g0 = 0.6 and Fidle = 0.2 place the valve at 0.8.
  SetState(1, g0 + Fidle);
  SetState(4, g0 + Fidle);
  StartBlock(Governor, 0, g0 + Fidle, true);
  // The governor's steady input for that valve position is the reference at zero speed deviation:
  // 0.8 with a Ka of 10 gives 0.08.
  PowerReference = Governor.BlockInput;
  if (InvT3 == 0.0F) MarkAlgebraicState(3);
  if (InvTltr == 0.0F) MarkAlgebraicState(4);
  MarkLimitedState(1);
  NoteStartOutside(messages, "valve", g0 + Fidle, Vmin, Vmax);
  return true;
}

double TTxURGS3TGovernor::StateValue(int index, bool& valid) const {
  if (index == 0) return StateOrBlockOutput(index, 0, Governor, valid);
  return StateOrBlockOutput(index, 2, LeadLag, valid);
}

// State 4 is the valve seen through the lag Tltr. With Linc = 0.05 a valve at 0.80 over a lagged
// 0.70 has opened quickly and gets Ltrat; once the lagged value has caught up, Rmax applies again.
double TTxURGS3TGovernor::RateLimit() const { return State(1) - State(4) > Linc ? Ltrat : Rmax; }

double TTxURGS3TGovernor::OtherOutputValue(int index) const {
  switch (index) {
    case 1: return DeadBandInput();
    case 2: return GovernorInput();
    case 3: return CurveValue(LeadLag.BlockOutput());
    case 4: {
      const double p = CurveValue(LeadLag.BlockOutput());
      // The backlash exists from Initialize on; before that the value of the curve is given as it
      // is.
      return Backlash ? Backlash->ApplyBacklash(p) : p;
    }
    case 5: return RateLimit();
    default: return TTxGovernorModel::OtherOutputValue(index);
  }
}

double TTxURGS3TGovernor::TurbinePower() const {
  // Output 4, the value after curve and backlash, is also what drives the turbine, so renumbering
  // the outputs would change the power.
  return (OtherOutputValue(4) - Dturb * SpeedDeviation()) * MWCap / MachineBaseMVA();
}

int TTxURGS3TGovernor::UpdateGovernor(TKyDVector& x, const TKyBVector&) {
  Governor.BlockInput = GovernorInput();
  // The input is set before state 3 is refreshed below, because without the lag T3 that state
  // copies the lead-lag's output.
  LeadLag.BlockInput = x.Get(first_ + 1) - Fidle;
  if (IsAlgebraicState(3)) x.Put(first_ + 3, LeadLag.BlockOutput());
  if (IsAlgebraicState(4)) x.Put(first_ + 4, x.Get(first_ + 1));
  return 0;
}

int TTxURGS3TGovernor::GovernorDerivatives(TKyDVector& dx) {
  Governor.WriteDerivatives(dx);
  LeadLag.WriteDerivatives(dx);
  double demand = Governor.BlockOutput();
  // The temperature limit on the valve. With Fidle = 0.2, Lmax = 1, Kt = 3 and a temperature state
  // of 1.05 it is 1.2 - 0.15 = 1.05; a state below Lmax raises it above 1.2.
  const double limit = (Fidle + Lmax) - (State(3) - Lmax) * Kt;
  if (demand > limit) demand = limit;
  // The limit caps the valve error ahead of 1 / T1, not the speed itself. With T1 = 0.5, an error
  // of 0.3 and a limit of 0.1 the valve opens at 0.2 per second. A positive limit does not slow
  // closing, since a negative error is the smaller value.
  PutDerivative(dx, 1, InvT1 * std::min(demand - State(1), RateLimit()));
  PutDerivative(dx, 3, (LeadLag.BlockOutput() - State(3)) * InvT3);
  PutDerivative(dx, 4, (State(1) - State(4)) * InvTltr);
  return 0;
}

std::uint8_t TTxURGS3TGovernor::GovernorLimit(int index, TKyDVector& x) {
  return index == first_ + 1 ? ClampState(index, x, "V", Vmin, Vmax) : 0;
}

// ---- Load references of a set point ----

double TTxGASTGovernor::ReferenceForSetpoint(double pm) const { return pm; }

// Uses the same relations as Initialize, so moving to the initial power gives back the initial
// reference. RatingRatio is set there, which means the governor has to be started first.
double TTxGGOV1Governor::ReferenceForSetpoint(double pm) const {
  const double p = pm / RatingRatio;
  if (Rselect == 1) return R * p;
  if (Rselect < 0) return R * (p / Kturb + Wfnl);
  return std::nan("");
}

bool TTxGGOV1Governor::MoveSetpoint(double pm) {
  // A refused governor has nothing to move, and the request counts as done.
  if (refused_) return true;
  // Isochronous (Rselect 0): only the supervisory load controller, when there is one, holds
  // a power.
  if (Rselect == 0 && Kimw == 0.0F) return false;
  // With droop the reference has to move first; if that fails, Pe0 stays as it was.
  if (Rselect != 0 && !TTxGovernorModel::MoveSetpoint(pm)) return false;
  // The supervisory control's target moves along with the reference, or it would pull the power
  // back to the old value.
  Pe0 = static_cast<float>(pm / RatingRatio);
  return true;
}

// The first half of Initialize for any power. Continuing the fuel flow of 0.846 with A = C = 1, Kf
// = 0, K6 = 0.23 and K3 = 0.77, the output is 0.616 / 0.77, about 0.80.
double TTxGasTurbineGovernor::SpeedControlOutputFor(double pm) const {
  const double wf = (pm * MachineBaseMVA() / Trate - Af2) / Bf2;
  return ((C / A + Kf) * wf - K6) / K3;
}

double TTxGAST2AGovernor::ReferenceForSetpoint(double pm) const {
  return SteadyInputFor(Governor, SpeedControlOutputFor(pm));
}

double TTxGASTWDGovernor::ReferenceForSetpoint(double pm) const {
  // The droop signal at this power plus the PID's steady input, the same sum that
  // StartSpeedControl forms. It takes the electrical power as equal to pm.
  return Kdroop * pm * MachineBaseMVA() / Trate + SteadyInputFor(PID, SpeedControlOutputFor(pm));
}

// Repeats the path of Initialize: rating, inverse valve curve, Fidle and the governor's steady
// input. A change to one has to be made in the other.
double TTxURGS3TGovernor::ReferenceForSetpoint(double pm) const {
  const double p = pm * MachineBaseMVA() / MWCap;
  const double g = Curve ? Curve->InverseAt(p) : p;
  return SteadyInputFor(Governor, g + Fidle);
}

}  // namespace ky
