// The hydro governors: HYGOV, HYGOV2, HYG3, HYGOV4, PIDGOV, WPIDHY, IEEEG2, IEEEG3 and the
// WECC hydro governors WSHYDD (G2WSCC) and WSHYGP (GPWSCC).
//
// Where the data give no steady state the model says so and holds its generator at the
// initial mechanical power: a zero turbine gain At or A23, a head H0 or Hdam that is not
// positive, a gate curve that gives no opening at the starting gate (the head divides by
// it) and a WSHYGP without proportional and integral gain. A gate curve that gives no power
// (the four-point curves of PIDGOV and WPIDHY all 0) starts off balance, with a notice.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <string_view>

#include "foundation/NumberFormat.h"
#include "stability/engine/GovernorModels.h"
#include "stability/engine/PowerSystem.h"

namespace ky {

// ---- Shared ----

void TTxHydroGovernor::AddCurvePoint(double gate, double value) {
  // Curve is empty until the first point arrives: that call builds the curve from its point, later
  // calls append. The caller has to reset Curve before a new record, or the new points would join
  // the old ones.
  if (Curve)
    Curve->AddPoint(gate, value);  // a point not to the right of the last one is dropped
  else
    Curve.emplace(gate, value);
}

// Reads gate and value from the record's cursor, in that order. The two reads are statements of
// their own because C++ leaves open the order in which the arguments of a call are evaluated,
// which could swap gate and value.
void TTxHydroGovernor::ReadCurvePairs(int pairs) {
  Curve.reset();
  for (int k = 0; k < pairs; ++k) {
    const double gate = Next();
    const double value = Next();
    AddCurvePoint(gate, value);
  }
  FinishCurve();
}

// Has to run after the last point, as it judges the whole curve; an empty Curve is the state in
// which the gate counts as its own opening.
void TTxHydroGovernor::FinishCurve() {
  // A curve of nothing but (0, 0) maps every gate to itself.
  if (Curve && Curve->IsEmptyOrZero()) Curve.reset();
}

// Takes six values in the order G0, G1, P1, G2, P2, P3; the 0 at G0 and the full gate of 1 are not
// in the record. As AddCurvePoint drops points that do not move to the right, G0 = 0, G1 = 0.5, P1
// = 0.6 with G2 = P2 = 0 leaves (0, 0), (0.5, 0.6) and (1, P3).
void TTxHydroGovernor::ReadFourPointCurve() {
  // (G0, 0), (G1, P1), (G2, P2) and the full gate (1, P3).
  const double g0 = Next();
  const double g1 = Next();
  const double p1 = Next();
  const double g2 = Next();
  const double p2 = Next();
  const double p3 = Next();
  Curve.reset();
  AddCurvePoint(g0, 0.0);
  AddCurvePoint(g1, p1);
  AddCurvePoint(g2, p2);
  AddCurvePoint(1.0, p3);
  FinishCurve();
}

// Head from the flow q at the gate g, the square of flow over opening. With an opening of 0.5 a
// flow of 0.5 gives a head of 1 and a flow of 0.6 gives 1.44. A closed gate or a curve value of 0
// returns 0, which keeps the division finite.
double TTxHydroGovernor::Head(double q, double g) const {
  if (g == 0.0) return 0.0;
  const double opening = CurveValue(g);
  if (opening == 0.0) return 0.0;
  const double ratio = q / opening;
  return ratio * ratio;
}

// True when the start needs an opening but the curve gives 0 at the gate found for it, where Head
// would return 0 instead of the head at the dam. A start that needs no opening passes. The callers
// ask before they set a state and leave Initialize on true.
bool TTxHydroGovernor::RefuseClosedCurve(TTxMessages& messages, double g0, double opening) {
  if (opening == 0.0 || CurveValue(g0) != 0.0) return false;
  Refuse(messages, "whose gate curve gives no opening at the starting gate have no head");
  return true;
}

// Read-only limiter for reported values and power. Without an integrator, or while the integrator
// ignores limits, the raw value comes back, so what is shown agrees with a run without limits. A
// value that is not a number fails both comparisons and passes through.
double TTxHydroGovernor::Clamped(double value, double low, double high) const {
  if (integrator_ == nullptr || integrator_->IgnoreLimits) return value;
  return value < low ? low : (value > high ? high : value);
}

namespace {

// The block-diagram notes of parameters that the model reads and does not apply, one a line.
std::string UnappliedParameterNotes(std::initializer_list<std::string_view> names) {
  // Each note ends with its own line break, so the result can be appended to a diagram that ends
  // with one. The view is copied into a string because a string literal and a view cannot be
  // joined with +.
  std::string notes;
  for (std::string_view name : names) notes += "note " + std::string(name) + " \"Read with the model; the engine applies none\"\n";
  return notes;
}

// The water column and the turbine of HYG3 and HYGOV4, from row `row` down: the head from the
// flow through the gate curve's opening, the flow from the head at the dam (headName), and the
// power, damped by the gate after its backlash.
std::string GateCurveTurbineDiagram(double row, const char* curve, const char* headName) {
  // Gives the row `below` rows further down as text. The six digits of %g hide the tail of the
  // binary sum: 5.6 + 0.8 is written 6.4, and 3 + 0.5 is written 3.5.
  const auto at = [row](double below) {
    char text[16];
    std::snprintf(text, sizeof text, "%g", row + below);
    return std::string(text);
  };
  // headName serves twice, as the label drawn and as the parameter the node uses, so it has to be
  // spelled as in the model's record. The copy into a string lets the literals below be joined to
  // it with +.
  const std::string head(headName);
  // The wires find their nodes by name, and this text is appended to the caller's own part of the
  // diagram. The names here (gi, qi, hd, sh, tw and so on) therefore have to differ from those in
  // the parts of HYG3 and HYGOV4.
  return "in gi 0 " + at(0) + " \"Gate g\"\n" +
         "in qi 0 " + at(0.5) + " \"q\"\n" +
         "fn hd 1 " + at(0) + " \"H = (q / G(g))^2|G: the curve (Gv, Pgv)\" uses=" + curve + "\n" +
         "in hh 1 " + at(-0.6) + " \"" + head + "\" uses=" + head + "\n" +
         "sum sh 2 " + at(0) + "\n" +
         "int tw 3 " + at(0) + " T=Tw\n" +
         "out qo 4 " + at(0) + " \"q\"\n" +
         "fn pw 4 " + at(0.8) + " \"At H (q - Qnl)\" uses=At,Qnl\n" +
         "in bd 3 " + at(1.4) + " \"Backlash b\"\n" +
         "in dwd 3 " + at(1.8) + " \"Speed deviation\"\n" +
         "fn dt 4 " + at(1.6) + " \"Dturb b dw\" uses=Dturb\n" +
         "sum p 5 " + at(0.8) + "\n" +
         "out pm 6 " + at(0.8) + " \"PMECH (x Trate / MBASE)\"\n" +
         R"diagram(wire gi hd
wire qi hd
wire hd sh -
wire hh sh +
chain sh tw qo
wire tw pw
wire hd pw
wire pw p +
wire bd dt
wire dwd dt
wire dt p -
wire p pm
)diagram";
}

// Notes a gate curve that gives no power at the start: the model cannot hold its power.
void NoteCurveWithoutPower(TTxGovernorModel& model, TTxMessages& messages, double p0, double atStart) {
  // p0 is the power wanted and atStart what the curve gives at the gate found for it. The
  // tolerance of 1e-9 absorbs the rounding of going through the inverse curve and back. With p0 =
  // 0.8 and a curve of zeros, atStart is 0, the gap is 0.8 and the notice is written.
  if (p0 == 0.0 || std::fabs(atStart - p0) <= 1e-9) return;
  model.NoteStartFault(model.ModelName() + " cannot start in equilibrium: its gate curve gives " +
                       FormatRealWithDecimalsDot(0, 4, atStart) + " pu of power at the starting gate, not the initial " +
                       FormatRealWithDecimalsDot(0, 4, p0) + " pu");
  // Two reports are made: the one above belongs to this model and carries its numbers, this one
  // has a text without numbers so that governors of the same model can be counted under it, with
  // the key naming the machine.
  AddCountedGovernorNotice(messages,
                           model.ModelName() +
                               " governors whose gate curve cannot give the initial power start off balance",
                           model.KeyText(0, 0));
}

}  // namespace

// ---- HYGOV ----

const TTxClassInfo& TTxHYGOVGovernor::Class() {
  // Both statics are built once, on the first call, and diagram has to come first because info is
  // made from it.
  static const std::string diagram = R"diagram(
in dw 0 0 "Speed deviation"
in ref 0 1 "PREF"
sum s 1 1
lag tf 2 1 T=Tf
fn dg 3 1 num="1 + sTr" den="s Rtemp Tr" uses=Tr,Rtemp hi=Gmax lo=Gmin nw bottom="Desired gate"
lag tg 4 1 T=Tg
out go 5 1 "Gate g"
gain rp 2 2 K=Rperm flip
in gi 0 3 "Gate g"
in qi 0 3.5 "q"
fn hd 1 3 "H = (q / g)^2"
in one 1 2.4 "1"
sum sh 2 3
int tw 3 3 T=Tw
out qo 4 3 "q"
fn pw 4 3.8 "At H (q - Qnl)" uses=At,Qnl
in gd 3 4.4 "Gate g"
in dwd 3 4.8 "Speed deviation"
fn dt 4 4.6 "Dturb g dw" uses=Dturb
sum p 5 3.8
out pm 6 3.8 "PMECH (x Trate / MBASE)"
wire ref s +
wire dw s -
chain s tf dg tg go
wire dg rp
wire rp s -
wire gi hd
wire qi hd
wire hd sh -
wire one sh +
chain sh tw qo
wire tw pw
wire hd pw
wire pw p +
wire gd dt
wire dwd dt
wire dt p -
wire p pm
note Trate "Turbine rating, MW (0: the machine's MVA base): the model works on it"
)diagram" + UnappliedParameterNotes({"Velm", "Ttur", "Tn", "Tnp", "db1", "Eps", "db2", "Gv0", "Pgv0", "Gv1", "Pgv1",
                                         "Gv2", "Pgv2", "Gv3", "Pgv3", "Gv4", "Pgv4", "Gv5", "Pgv5", "Hdam", "Bgv0",
                                         "Bgv1", "Bgv2", "Bgv3", "Bgv4", "Bgv5", "Bmax", "Tblade"});
  // The position of a name in this list is the state's index in the code below: 0 the filter, 1
  // the desired gate, 2 the gate, 3 the flow. Changing the order here means changing the indexes
  // in Initialize, the derivatives and the limits.
  static const TTxClassInfo info = WithBlockDiagram(
      TxGovernorClassInfo(3040, "HYGOV", {"Filter Output", "Desired Gate", "Gate", "Turbine Flow"}, {}), diagram);
  return info;
}

// Values are taken in the order of the record, so a read moved or left out shifts those after it.
// Twelve are read, 27 skipped and one read at the end, which makes the 40 asked for.
bool TTxHYGOVGovernor::ReadRecord(TTxReader& reader, int version) {
  if (!ReadGovernorRecord(reader, version, 0, 40)) return false;
  Rperm = Next();
  const double rtemp = Next();
  const double tr = Next();
  bool ok = false;
  // The arguments after the owner are the gain, the numerator's constant and s terms, then the
  // denominator's. This gives (1 + s tr) / (s rtemp tr): with rtemp = 0.5 and tr = 5 it is a
  // proportional gain of 2 and an integral gain of 0.4 per second.
  DesiredGate = TTxPolyIntegrationObject::CreateFirstOrder("Desired Gate", this, 1, 1, tr, 0, rtemp * tr, ok);
  InvTf = Reciprocal(Next());
  InvTg = Reciprocal(Next());
  Velm = Next();
  Gmax = Next();
  Gmin = Next();
  InvTw = Reciprocal(Next());
  At = Next();
  Dturb = Next();
  Qnl = Next();
  // Moves the cursor over 27 values in one step; Trate is read from wherever it stops, so the sum
  // has to match the record.
  next_ += 6 + 12 + 9;  // trip flag, lead-lag, dead bands, the curve, the head and the blades
  Trate = RatingOrMachineBase(Next());
  return true;
}

// Solves the steady state backwards from the power. At rest the head is 1, so flow and gate are
// equal and one number, q0, starts the desired gate, the gate and the flow. With 0.8 pu of power,
// Trate equal to the machine's base, At = 1.25 and Qnl = 0.08, q0 = 0.8 / 1.25 + 0.08 = 0.72. A
// refusal also returns true.
bool TTxHYGOVGovernor::Initialize(TTxIntegrationObject* integrator, TTxMessages& messages, bool attachOnly) {
  if (!StartInitialize(integrator, messages, attachOnly)) return true;
  // Has to come before the next line, which divides by At.
  if (RefuseForZero(messages, At, "At", "have no initial flow")) return true;
  const double q0 = InitialMechanicalPower() * MachineBaseMVA() / Trate / At + Qnl;
  // Cancels the droop term of the filter's derivative, so that the governor stands still at zero
  // speed deviation: with Rperm = 0.05 and q0 = 0.72 the reference is 0.036.
  PowerReference = Rperm * q0;
  SetState(0, 0.0);
  StartBlock(DesiredGate, 1, q0, true);
  SetState(2, q0);
  SetState(3, q0);
  // Goes with GovernorLimit, which answers for this same state; the two have to name the same
  // index.
  MarkLimitedState(1);
  NoteStartOutside(messages, "desired gate", q0, Gmin, Gmax);
  return true;
}

double TTxHYGOVGovernor::StateValue(int index, bool& valid) const {
  return StateOrBlockOutput(index, 1, DesiredGate, valid);
}

// Power on the turbine's rating, (q - Qnl) H At less the gate-weighted speed damping, then scaled
// to the machine's base. For the start worked out in Initialize the head is 1 and (0.72 - 0.08) *
// 1.25 gives back 0.8.
double TTxHYGOVGovernor::TurbinePower() const {
  const double g = State(2);
  const double q = State(3);
  return ((q - Qnl) * Head(q, g) * At - g * Dturb * SpeedDeviation()) * Trate / MachineBaseMVA();
}

// Hands the filter's state to the PI block. The block passes part of its input straight to its
// output, so this has to run before GovernorDerivatives asks for that output.
int TTxHYGOVGovernor::UpdateGovernor(TKyDVector& x, const TKyBVector&) {
  DesiredGate.BlockInput = x.Get(first_);
  return 0;
}

// The permanent droop is fed back from the desired gate c, not from the gate itself, so the gate
// servo's lag stays outside the droop loop.
int TTxHYGOVGovernor::GovernorDerivatives(TKyDVector& dx) {
  const double c = DesiredGate.BlockOutput();
  PutDerivative(dx, 0, (PowerReference - (SpeedDeviation() + Rperm * c) - State(0)) * InvTf);
  DesiredGate.WriteDerivatives(dx);
  PutDerivative(dx, 2, (c - State(2)) * InvTg);
  // The water column: the flow grows while the head across the turbine is below 1 and falls while
  // it is above. At a gate of 0.5 and a flow of 0.6 the head is 1.44 and the flow falls at 0.44 /
  // Tw.
  PutDerivative(dx, 3, (1.0 - Head(State(3), State(2))) * InvTw);
  return 0;
}

// index counts in the whole system's state vector, hence the comparison with first_ + 1. The limit
// applies to the block's output, not to its raw state, so the block goes along. The high limit
// comes first here, while ClampState in the other models takes the low one first.
std::uint8_t TTxHYGOVGovernor::GovernorLimit(int index, TKyDVector& x) {
  return index == first_ + 1 ? LimitBlockOutput(DesiredGate, x, Gmax, Gmin) : 0;
}

// ---- HYGOV2 ----

const TTxClassInfo& TTxHYGOV2Governor::Class() {
  // The six names follow the state indexes: filter 0, governor 1, governor speed 2, droop 3, gate
  // 4, penstock 5. The gate is the one plain state; the others belong to blocks.
  static const TTxClassInfo info = WithBlockDiagram(
      TxGovernorClassInfo(3041, "HYGOV2", {"Filter Output", "Governor", "Governor Speed", "Droop", "Gate", "Penstock"},
                          {}),
      R"diagram(
in dw 0 0 "Speed deviation"
fn flt 1 0 num="Ki + sKp" den="s" uses=Ki,Kp
in ref 0 1 "PREF"
sum s 2 1
fn gov 3 1 num="Ka (1 + sT1)" den="sT3" uses=Ka,T1,T3
leadlag gs 4 1 TA=T2 TB=T4
lim vl 5 1 hi="Vg Max" bottom="low limit -Vg Max"
int gi 6 1
lim gl 7 1 hi=Gmax lo=Gmin
fn pen 8 1 num="Pmax (1 - sT5)" den="1 + sT6" uses=Pmax,T5,T6 bottom="a Pmax of 0 is 1"
out pm 9 1 "PMECH"
sum sf 3 2 flip
fn dr 4 2 num="s Rtemp Tr" den="1 + sTr" uses=Rtemp,Tr flip
gain r 4 2.7 K=R flip
wire dw flt
wire flt s -
wire ref s +
chain s gov gs vl gi gl pen pm
wire gl dr
wire gl r
wire dr sf +
wire r sf +
wire sf s -
)diagram");
  return info;
}

// Reads the 16 values and builds each block as soon as its constants are known. The record gives
// Kp before Ki and Tr before Rtemp, whereas the blocks take them in another order.
bool TTxHYGOV2Governor::ReadRecord(TTxReader& reader, int version) {
  if (!ReadGovernorRecord(reader, version, 0, 16)) return false;
  bool ok = false;
  const double kp = Next();
  const double ki = Next();
  // (ki + s kp) / s, a proportional and an integral path acting on the speed deviation.
  Filter = TTxPolyIntegrationObject::CreateFirstOrder("Filter", this, 1, ki, kp, 0, 1, ok);
  const double ka = Next();
  const double t1 = Next();
  const double t2 = Next();
  const double t3 = Next();
  const double t4 = Next();
  Governor = TTxPolyIntegrationObject::CreateFirstOrder("Governor", this, ka, 1, t1, 0, t3, ok);
  GovernorSpeed = TTxPolyIntegrationObject::CreateFirstOrder("Governor Speed", this, 1, 1, t2, 1, t4, ok);
  const double t5 = Next();
  const double t6 = Next();
  // (1 - s T5) / (1 + s T6): the negative term makes the power dip before it follows the gate.
  // With T5 = 1 and T6 = 0.5 a gate step of 0.1 first moves the output by -0.2 and then settles at
  // 0.1.
  Penstock = TTxPolyIntegrationObject::CreateFirstOrder("Penstock", this, 1, 1, -t5, 1, t6, ok);
  const double tr = Next();
  const double rtemp = Next();
  // rtemp s tr / (1 + s tr) passes changes of the gate and fades to 0 at a steady gate, which is
  // why the steady droop rests on R alone.
  Droop = TTxPolyIntegrationObject::CreateFirstOrder("Droop", this, rtemp, 0, tr, 1, tr, ok);
  R = Next();
  VgMax = Next();
  Gmax = Next();
  Gmin = Next();
  Pmax = Next();
  // Initialize and ReferenceForSetpoint divide by Pmax, so a 0 in the record is replaced here
  // before either can run.
  if (Pmax == 0.0F) Pmax = 1.0F;
  return true;
}

// Works back from the power to the gate and then to the reference. The penstock has a steady gain
// of 1, so 0.6 pu of power with Pmax = 0.8 needs a gate of 0.75. With R = 0.04 the reference
// becomes 0.03, which leaves the governor's input at 0.
bool TTxHYGOV2Governor::Initialize(TTxIntegrationObject* integrator, TTxMessages& messages, bool attachOnly) {
  if (!StartInitialize(integrator, messages, attachOnly)) return true;
  StartBlock(Penstock, 5, InitialMechanicalPower() / Pmax, true);
  // StartBlock with true settles the input that belongs to the given output, so BlockInput may be
  // read only after that call.
  const double g0 = Penstock.BlockInput;
  StartBlock(Filter, 0, 0.0, true);
  // With false the block keeps the input it is given, so the input has to be set before the call.
  // The washout then starts with an output of 0 at the steady gate g0.
  Droop.BlockInput = g0;
  StartBlock(Droop, 3, 0.0, false);
  PowerReference = R * g0;
  SetState(4, g0);
  StartBlock(GovernorSpeed, 2, 0.0, true);
  StartBlock(Governor, 1, 0.0, true);
  NoteStartOutside(messages, "gate", g0, Gmin, Gmax);
  return true;
}

// States that belong to a block are reported through it; index 4, the gate, is a plain state and
// goes to the base class.
double TTxHYGOV2Governor::StateValue(int index, bool& valid) const {
  switch (index) {
    case 0: return BlockValue(Filter, valid);
    case 1: return BlockValue(Governor, valid);
    case 2: return BlockValue(GovernorSpeed, valid);
    case 3: return BlockValue(Droop, valid);
    case 5: return BlockValue(Penstock, valid);
    default: return TTxHydroGovernor::StateValue(index, valid);
  }
}

double TTxHYGOV2Governor::TurbinePower() const { return Pmax * Penstock.BlockOutput(); }

// Feeds the blocks along the signal path, because an output taken before its input is set would
// belong to the previous step. The filter and the droop come before the governor, and the governor
// before its speed block.
int TTxHYGOV2Governor::UpdateGovernor(TKyDVector& x, const TKyBVector&) {
  Filter.BlockInput = SpeedDeviation();
  // The gate limit acts on the value passed on, not on state 4 itself, as the separate limiter
  // after the integrator in the diagram shows. The droop, the permanent feedback and the penstock
  // all get this limited value.
  const double gv = LimitValue("Gate", x.Get(first_ + 4), Gmin, Gmax);
  Droop.BlockInput = gv;
  Governor.BlockInput = PowerReference - Filter.BlockOutput() - Droop.BlockOutput() - R * gv;
  GovernorSpeed.BlockInput = Governor.BlockOutput();
  Penstock.BlockInput = gv;
  return 0;
}

// The blocks write the derivatives of their own states. The gate integrates the speed order held
// within VgMax both ways: an order of 0.3 with VgMax = 0.2 moves the gate at 0.2 per second.
int TTxHYGOV2Governor::GovernorDerivatives(TKyDVector& dx) {
  for (const TTxPolyIntegrationObject* b : {&Filter, &Governor, &GovernorSpeed, &Droop, &Penstock})
    b->WriteDerivatives(dx);
  PutDerivative(dx, 4, LimitValue("Velocity", GovernorSpeed.BlockOutput(), -VgMax, VgMax));
  return 0;
}

// ---- HYG3 ----

const TTxClassInfo& TTxHYG3Governor::Class() {
  // The regulator's rows end at 4.9, so the turbine part is placed from row 5.6 down; rows added
  // above have to move that number as well.
  static const std::string diagram = R"diagram(
in dw 0 0 "Speed deviation"
fn db 1 0 "Dead band|0 within +-db1" uses=db1
out d 2 0 "d"
in pe 3 0 "Pe x MBASE / Trate"
lag tt 4 0 T=Tt
gain re 5 0 K=Relec
in ur 4 0.65 "u"
gain rg 5 0.65 K=Rgate
sum fs 6 0
out f 7 0 "f"
in di 0 1.8 "d"
in fi 0 2.2 "f"
fn a 1 2 "Cflag > 0: PREF - d - f|else: d" uses=Cflag
lag td 2 2 T=Td
fn d1 3 1.4 num="s K1" den="1 + sTf" uses=K1,Tf
fn d2 3 2.6 "Cflag > 0: K2|else: s^2 K2 / (1 + sTf)^2" uses=K2
in fi2 4 3.6 "f"
fn ie 5 3.3 "Cflag > 0: x0|else: PREF - x0|- D1 - D2 - f"
int ki 6 3.3 K=Ki
fn uo 7 2 "Cflag > 0: x2 + D1 + D2|else: x2"
out u 8 2 "u"
in us 0 4.3 "u"
sum sv 1 4.3
lag kg 2 4.3 K=Kg T=Tp hi=Velopen lo=Velclose nw
int gt 3 4.3 hi=Pmax lo=Pmin nw
fn bl 4 4.3 "Backlash|db2" uses=db2
out bo 5 4.3 "Backlash b"
out go 4 4.9 "Gate g"
chain dw db d
chain pe tt re
wire re fs +
chain ur rg
wire rg fs +
wire fs f
wire di a
wire fi a
chain a td
wire td d1 "x0"
wire td d2
wire td ie
wire d1 uo
wire d2 uo
wire d1 ie
wire d2 ie
wire fi2 ie
wire ie ki
wire ki uo "x2"
wire uo u
wire us sv +
chain sv kg gt bl bo
wire bl sv -
wire gt go
note Trate "Turbine rating, MW (0: the machine's MVA base): the model works on it"
)diagram" + GateCurveTurbineDiagram(5.6, "Gv1,Pgv1,Gv2,Pgv2,Gv3,Pgv3,Gv4,Pgv4,Gv5,Pgv5,Gv6,Pgv6", "H0") +
                                    UnappliedParameterNotes({"Eps"});
  // Nine states for eight signals: the second derivative is of second order and takes the last
  // two, 7 and 8.
  static const TTxClassInfo info = WithBlockDiagram(
      TxGovernorClassInfo(3042, "HYG3", {"Td", "K1", "Ki", "Valve", "Gate", "Tw", "PelecSensed", "K2 first", "K2 second"},
                          {}),
      diagram);
  return info;
}

// Twelve values, then eleven more, six curve pairs and the rating make the 36 of the record. Tf is
// kept as a local, since it is used just to build the two derivative blocks.
bool TTxHYG3Governor::ReadRecord(TTxReader& reader, int version) {
  if (!ReadGovernorRecord(reader, version, 0, 36)) return false;
  Pmax = Next();
  Pmin = Next();
  Cflag = Next();
  Rgate = Next();
  Relec = Next();
  InvTd = Reciprocal(Next());
  const double tf = Next();
  InvTp = Reciprocal(Next());
  Velop = Next();
  Velcl = Next();
  const double k1 = Next();
  K2 = Next();
  bool ok = false;
  Derivative1 = TTxPolyIntegrationObject::CreateFirstOrder("Derivative 1", this, k1, 0, 1, 1, tf, ok);
  // The arguments after the order are the coefficients of 1, s and s squared, first of the
  // numerator, then of the denominator: K2 s^2 over 1 + 2 tf s + tf^2 s^2, which is (1 + s tf)^2.
  Derivative2 = TTxPolyIntegrationObject::CreatePoly2("Derivative 2", this, 2, 0, 0, K2, 1, 2 * tf, tf * tf, ok);
  Ki = Next();
  Kg = Next();
  InvTt = Reciprocal(Next());
  Db1 = Next();
  // The value is not used, but the read has to stay: it moves the cursor on to Db2.
  Next();  // Eps
  Db2 = Next();
  InvTw = Reciprocal(Next());
  At = Next();
  Dturb = Next();
  Qnl = Next();
  H0 = Next();
  ReadCurvePairs(6);
  Trate = RatingOrMachineBase(Next());
  return true;
}

// The gate order u in the model's two forms. With Cflag above 0 it is the sum of a proportional,
// an integral and a derivative part. Otherwise it is the integrator alone, because the derivatives
// then enter the integrator's input in GovernorDerivatives.
double TTxHYG3Governor::RegulatorOutput() const {
  return Cflag > 0.0F ? K2 * State(0) + State(2) + Derivative1.BlockOutput() : State(2);
}

// At rest the head equals H0, so the flow follows from the power and the curve's opening is the
// flow over the root of H0. With p = 0.726, H0 = 1.21, At = 1 and Qnl = 0.06 the flow is 0.6 +
// 0.06 = 0.66 and the opening 0.66 / 1.1 = 0.6; the inverse curve then gives the gate.
bool TTxHYG3Governor::Initialize(TTxIntegrationObject* integrator, TTxMessages& messages, bool attachOnly) {
  if (!StartInitialize(integrator, messages, attachOnly)) return true;
  if (RefuseForZero(messages, At, "At", "have no initial flow")) return true;
  // Written as a negation so that a value that is not a number is refused too. The square root and
  // the divisions below need a positive H0.
  if (!(H0 > 0.0F)) {
    Refuse(messages, "with H0 not above 0 have no initial flow");
    return true;
  }
  const double p = InitialMechanicalPower() * MachineBaseMVA() / Trate;
  const double e = SensedPower();
  const double q0 = p / (static_cast<double>(H0) * At) + Qnl;
  const double opening = q0 / std::sqrt(static_cast<double>(H0));
  const double g0 = CurveInverse(opening);
  if (RefuseClosedCurve(messages, g0, opening)) return true;
  // Without an integral gain the proportional path has to hold the gate, which takes a standing
  // error: a gate of 0.6 with K2 = 3 needs x0 = 0.2. In the other cases the error at rest is 0.
  const double x0 = Cflag > 0.0F && Ki == 0.0F && K2 != 0.0F ? g0 / K2 : 0.0;
  SetState(0, x0);
  // Balances both forms of the regulator: the gate and power feedbacks are cancelled and x0 is
  // left over as the error the regulator needs.
  PowerReference = g0 * Rgate + e * Relec + x0;
  // Built anew at each start around g0, so that the play keeps no position from an earlier run.
  Backlash = std::make_unique<TTxBackLash>(g0, Db2);
  // The derivative sees the standing x0 as its input; as x0 does not change, its output starts at
  // 0.
  Derivative1.BlockInput = x0;
  StartBlock(Derivative1, 1, 0.0, false);
  // With an integral gain the integrator carries the gate; without one it starts at 0, since its
  // derivative is then 0 and it could not move.
  SetState(2, Ki != 0.0F ? g0 : 0.0);
  SetState(3, 0.0);
  SetState(4, g0);
  SetState(5, q0);
  SetState(6, e);
  Derivative2.BlockInput = 0.0;
  StartBlock(Derivative2, 7, 0.0, false);
  // A reciprocal of 0 stands for a missing lag. The derivative, multiplied by it, would freeze the
  // state, so the state is marked here and UpdateGovernor assigns its value directly.
  if (InvTd == 0.0F) MarkAlgebraicState(0);
  if (InvTp == 0.0F) MarkAlgebraicState(3);
  if (InvTt == 0.0F) MarkAlgebraicState(6);
  // The velocity (3) and the gate (4) are the two states that GovernorLimit answers for; the lists
  // have to agree.
  MarkLimitedState(3);
  MarkLimitedState(4);
  NoteStartOutside(messages, "gate", g0, Pmin, Pmax);
  return true;
}

// The indexes 7 and 8 both report the second derivative block, which owns the two states.
double TTxHYG3Governor::StateValue(int index, bool& valid) const {
  if (index == 1) return BlockValue(Derivative1, valid);
  if (index == 7 || index == 8) return BlockValue(Derivative2, valid);
  return TTxHydroGovernor::StateValue(index, valid);
}

// The head is taken at the gate g before its backlash, while the speed damping uses the gate after
// it, as the diagram draws them.
double TTxHYG3Governor::TurbinePower() const {
  const double g = State(4);
  const double q = State(5);
  return ((q - Qnl) * Head(q, g) * At - BacklashOutput(g) * Dturb * SpeedDeviation()) * Trate / MachineBaseMVA();
}

// Values are assigned to states without a lag first, because the derivative blocks take their
// input from x. RegulatorOutput comes last, as it needs the input of the first derivative.
int TTxHYG3Governor::UpdateGovernor(TKyDVector& x, const TKyBVector&) {
  const double d = DeadBand(Db1, SpeedDeviation());
  if (IsAlgebraicState(0)) x.Put(first_, d);
  if (IsAlgebraicState(6)) x.Put(first_ + 6, SensedPower());
  Derivative1.BlockInput = x.Get(first_);
  // With Cflag above 0, K2 acts as the proportional gain, so the second derivative gets 0 and
  // stays quiet.
  Derivative2.BlockInput = Cflag > 0.0F ? 0.0 : x.Get(first_);
  if (IsAlgebraicState(3)) x.Put(first_ + 3, RegulatorOutput() - BacklashOutput(x.Get(first_ + 4)));
  return 0;
}

// Relies on the block inputs that UpdateGovernor has set. With Cflag above 0 the first state lags
// the full error, feedbacks included; otherwise it lags the speed deviation alone and the
// feedbacks enter at the integrator.
int TTxHYG3Governor::GovernorDerivatives(TKyDVector& dx) {
  const double d = DeadBand(Db1, SpeedDeviation());
  const double u = RegulatorOutput();
  const double pe = State(6);
  const double x0 = State(0);
  const double g = State(4);
  const double a = Cflag > 0.0F ? PowerReference - d - Relec * pe - Rgate * u : d;
  PutDerivative(dx, 0, (a - x0) * InvTd);
  Derivative1.WriteDerivatives(dx);
  Derivative2.WriteDerivatives(dx);
  PutDerivative(dx, 2,
                Cflag > 0.0F ? Ki * x0
                             : Ki * (PowerReference - (x0 + Derivative1.BlockOutput() + Derivative2.BlockOutput()) -
                                     Relec * pe - Rgate * u));
  // The valve: the order less the gate after its backlash, amplified by Kg and lagged by Tp, is
  // the velocity at which the next line moves the gate.
  PutDerivative(dx, 3, (Kg * (u - BacklashOutput(g)) - State(3)) * InvTp);
  PutDerivative(dx, 4, State(3));
  // The flow stands still when the head at the turbine equals H0, the balance that Initialize
  // starts from.
  PutDerivative(dx, 5, (H0 - Head(State(5), g)) * InvTw);
  PutDerivative(dx, 6, (SensedPower() - pe) * InvTt);
  return 0;
}

// Velcl is the lower bound of the velocity, so it has to be given as a negative number for the
// gate to close.
std::uint8_t TTxHYG3Governor::GovernorLimit(int index, TKyDVector& x) {
  if (index == first_ + 3) return ClampState(index, x, "Velocity", Velcl, Velop);
  if (index == first_ + 4) return ClampState(index, x, "Gate", Pmin, Pmax);
  return 0;
}

// ---- HYGOV4 ----

const TTxClassInfo& TTxHYGOV4Governor::Class() {
  static const std::string diagram = R"diagram(
in dw 0 0 "Speed deviation"
fn db 1 0 "Dead band|0 within +-db1" uses=db1
in ref 0 1 "PREF"
sum s 2 1
lag tp 3 1 T=Tp
gain tg 4 1 inv=Tg
lim rl 5 1 hi=Uo lo=Uc
int ig 6 1 hi=Pmax lo=Pmin nw
out go 7 0.3 "Gate g"
fn bl 7 1 "Backlash|db2" uses=db2
out bo 8 1 "Backlash b"
sum sf 3 2 flip
fn rt 4 2 num="s Rtemp Tr" den="1 + sTr" uses=Rtemp,Tr flip
gain rp 4 2.7 K=Rperm flip
chain dw db
wire db s -
wire ref s +
chain s tp tg rl ig bl bo
wire ig go
wire bl rt
wire bl rp
wire rt sf +
wire rp sf +
wire sf s -
note Hdam "Head at the dam, its second value: above 0, it replaces the first"
note Trate "Turbine rating, MW (0: the machine's MVA base): the model works on it"
)diagram" + GateCurveTurbineDiagram(3, "Gv0,Pgv0,Gv1,Pgv1,Gv2,Pgv2,Gv3,Pgv3,Gv4,Pgv4,Gv5,Pgv5", "Hdam") +
                                    UnappliedParameterNotes({"Eps", "Bgv0", "Bgv1", "Bgv2", "Bgv3", "Bgv4", "Bgv5", "Bmax", "Tblade"});
  // The names give the indexes used below: 0 the velocity, 1 the gate, 2 the transient droop's
  // block, 3 the flow.
  static const TTxClassInfo info =
      WithBlockDiagram(TxGovernorClassInfo(3044, "HYGOV4", {"Velocity", "Gate", "Rtemp", "Tw"}, {}), diagram);
  return info;
}

// Seventeen values, six curve pairs, a second head, eight skipped values and the rating make the
// 39 of the record.
bool TTxHYGOV4Governor::ReadRecord(TTxReader& reader, int version) {
  if (!ReadGovernorRecord(reader, version, 0, 39)) return false;
  InvTg = Reciprocal(Next());
  InvTp = Reciprocal(Next());
  Uo = Next();
  Uc = Next();
  Pmax = Next();
  Pmin = Next();
  Rperm = Next();
  const double rtemp = Next();
  const double tr = Next();
  bool ok = false;
  // rtemp s tr / (1 + s tr): it answers to a moving gate and dies away at rest, so it takes no
  // part in the steady reference.
  RTemp = TTxPolyIntegrationObject::CreateFirstOrder("R temp", this, rtemp, 0, tr, 1, tr, ok);
  InvTw = Reciprocal(Next());
  At = Next();
  Dturb = Next();
  Hdam = Next();
  Qnl = Next();
  Db1 = Next();
  Next();  // Eps
  Db2 = Next();
  ReadCurvePairs(6);
  const float hdam = Next();
  // The second head counts when it is above 0; a record with 1.05 and then 0 keeps 1.05.
  if (hdam > 0.0F) Hdam = hdam;
  // Brings the cursor to Trate, the last value; the curve reader and this step have to match the
  // record together.
  next_ += 8;  // the blade values
  Trate = RatingOrMachineBase(Next());
  return true;
}

// The steady state is found as in HYG3, with Hdam as the head. The velocity starts at 0 and the
// transient droop gives nothing at a steady gate, so the reference is the permanent droop alone: a
// gate of 0.6 with Rperm = 0.05 gives 0.03.
bool TTxHYGOV4Governor::Initialize(TTxIntegrationObject* integrator, TTxMessages& messages, bool attachOnly) {
  if (!StartInitialize(integrator, messages, attachOnly)) return true;
  if (RefuseForZero(messages, At, "At", "have no initial flow")) return true;
  if (!(Hdam > 0.0F)) {
    Refuse(messages, "with Hdam not above 0 have no initial flow");
    return true;
  }
  const double q0 = InitialMechanicalPower() * MachineBaseMVA() / Trate / (static_cast<double>(Hdam) * At) + Qnl;
  const double opening = q0 / std::sqrt(static_cast<double>(Hdam));
  const double g0 = CurveInverse(opening);
  if (RefuseClosedCurve(messages, g0, opening)) return true;
  SetState(0, 0.0);
  SetState(1, g0);
  // Set before the call below, which keeps this input and starts the output at 0.
  RTemp.BlockInput = g0;
  StartBlock(RTemp, 2, 0.0, false);
  SetState(3, q0);
  PowerReference = g0 * Rperm;
  Backlash = std::make_unique<TTxBackLash>(g0, Db2);
  if (InvTp == 0.0F) MarkAlgebraicState(0);
  MarkLimitedState(1);
  NoteStartOutside(messages, "gate", g0, Pmin, Pmax);
  // The gate's velocity is held within [Uc, Uo]: a closing limit above 0 (or an opening limit
  // below it) keeps the gate moving.
  if (Uc > 0.0F || Uo < 0.0F)
    NoteStartFault(ModelName() + " cannot start in equilibrium: its gate's velocity is held within Uc = " +
                   FormatRealWithDecimalsDot(0, 4, Uc) + " to Uo = " + FormatRealWithDecimalsDot(0, 4, Uo) +
                   " pu/s, which leaves out 0");
  return true;
}

double TTxHYGOV4Governor::StateValue(int index, bool& valid) const {
  return StateOrBlockOutput(index, 2, RTemp, valid);
}

// The servo's error, shared by the derivative and by the case without Tp. Both droops work on the
// gate after its backlash, so a gate moving within the play changes no feedback. RTemp needs its
// input from UpdateGovernor first.
double TTxHYGOV4Governor::Error() const {
  return PowerReference - DeadBand(Db1, SpeedDeviation()) - (BacklashOutput(State(1)) * Rperm + RTemp.BlockOutput());
}

double TTxHYGOV4Governor::TurbinePower() const {
  const double g = State(1);
  const double q = State(3);
  return ((q - Qnl) * Head(q, g) * At - BacklashOutput(g) * Dturb * SpeedDeviation()) * Trate / MachineBaseMVA();
}

// The droop block's input comes before Error, which reads that block's output.
int TTxHYGOV4Governor::UpdateGovernor(TKyDVector& x, const TKyBVector&) {
  RTemp.BlockInput = BacklashOutput(x.Get(first_ + 1));
  if (IsAlgebraicState(0)) x.Put(first_, Error());
  return 0;
}

int TTxHYGOV4Governor::GovernorDerivatives(TKyDVector& dx) {
  PutDerivative(dx, 0, (Error() - State(0)) * InvTp);
  // The velocity limit acts on the way into the gate: a state of 0.1 with Tg = 0.5 asks for 0.2
  // per second, and Uo = 0.16 lets through 0.16. The state itself is not cut back.
  PutDerivative(dx, 1, LimitValue("Gate", State(0) * InvTg, Uc, Uo));
  RTemp.WriteDerivatives(dx);
  PutDerivative(dx, 3, (Hdam - Head(State(3), State(1))) * InvTw);
  return 0;
}

std::uint8_t TTxHYGOV4Governor::GovernorLimit(int index, TKyDVector& x) {
  return index == first_ + 1 ? ClampState(index, x, "P", Pmin, Pmax) : 0;
}

// ---- PIDGOV ----

const TTxClassInfo& TTxPIDGOVGovernor::Class() {
  // The seven states in the order of their indexes: 0 the water column, 1 the lagged droop signal,
  // 2 the PI, 3 its lag, 4 the derivative, 5 the second lag, 6 the gate.
  static const TTxClassInfo info = WithBlockDiagram(
      TxGovernorClassInfo(3047, "PIDGOV",
                          {"Mechanical Ouput", "Measured Delta P", "PI", "Reg1", "Derivative", "Reg2", "Gate"}, {}),
      R"diagram(
in ref 0 1 "PREF"
in pe 0 1.8 "Pe x MBASE / Trate"
in gf 0 2.3 "Gate g"
fn fs 1 2 "Feedback signal|0: Pe; else: gate" uses="Feedback signal"
sum s0 2 1
lag rg 3 1 K=Rperm T=Treg
in dw 3 0 "Speed deviation"
sum s1 4 1
fn pi 5 1 num="Ki + sKp" den="s" uses=Ki,Kp
fn d 5 2 num="s Kd" den="1 + sTa" uses=Kd
lag a1 6 1 T=Ta
sum s2 7 1
fn a2 8 1 num="1" den="1 + sTa"
in gs 8 1.7 "Gate g"
sum s3 9 1
gain tb 9 3 inv=Tb flip
lim vl 8 3 hi=Velmax lo=Velmin flip
int ig 7 3 hi=Gmax lo=Gmin nw flip
out go 6 2.4 "Gate g" flip
fn cv 6 3 "Gate curve: (G0, 0), (G1, P1),|(G2, P2), (1, P3)" uses=G0,G1,P1,G2,P2,P3 flip
fn wt 5 3 num="1 - s Atw Tw" den="1 + s Atw Tw / 2" uses=Atw,Tw flip
sum p 4 3 flip
in dwd 6 3.7 "Speed deviation" flip
gain dt 5 3.7 K=Dturb flip
out pm 3 3 "PMECH (x Trate / MBASE)" flip
wire pe fs
wire gf fs
wire ref s0 +
wire fs s0 -
chain s0 rg
wire rg s1 +
wire dw s1 -
chain s1 pi a1
wire s1 d
wire a1 s2 +
wire d s2 +
chain s2 a2
wire a2 s3 +
wire gs s3 -
chain s3 tb vl ig cv wt
wire ig go
wire wt p +
wire dwd dt
wire dt p -
wire p pm
note Trate "Turbine rating, MW (0: the machine's MVA base): the model works on it"
)diagram");
  return info;
}

// The one model here whose record asks for an integer as well: the feedback choice, ahead of the
// 21 values.
bool TTxPIDGOVGovernor::ReadRecord(TTxReader& reader, int version) {
  if (!ReadGovernorRecord(reader, version, 1, 21)) return false;
  Feedback = NextInteger();
  Rperm = Next();
  InvTreg = Reciprocal(Next());
  const double kp = Next();
  const double ki = Next();
  const double kd = Next();
  const double ta = Next();
  // Ta is kept as a number for the derivative block and as a reciprocal for the two plain lags,
  // states 3 and 5, that share it.
  InvTa = Reciprocal(static_cast<float>(ta));
  bool ok = false;
  PI = TTxPolyIntegrationObject::CreateFirstOrder("PI", this, 1, ki, kp, 0, 1, ok);
  Derivative = TTxPolyIntegrationObject::CreateFirstOrder("Derivative", this, kd, 0, 1, 1, ta, ok);
  InvTb = Reciprocal(Next());
  Dturb = Next();
  ReadFourPointCurve();
  Gmax = Next();
  Gmin = Next();
  const double atw = Next();
  const double tw = Next();
  // (1 - s Atw Tw) / (1 + s Atw Tw / 2). Its direct gain is -2 whatever the constants, so a sudden
  // rise of 0.1 in the curve's value first takes 0.2 off the power.
  Water = TTxPolyIntegrationObject::CreateFirstOrder("Water", this, 1, 1, -atw * tw, 1, atw * tw / 2, ok);
  Velmax = Next();
  Velmin = Next();
  Trate = RatingOrMachineBase(Next());
  return true;
}

// The feedback is the gate when the choice is not 0, otherwise the electrical power brought from
// the machine's base to the turbine's rating. The reference therefore has a different meaning in
// each case, and Initialize makes the same choice.
double TTxPIDGOVGovernor::Droop() const {
  const double fb = Feedback != 0 ? State(6) : GenElectricalPower() * MachineBaseMVA() / Trate;
  return (PowerReference - fb) * Rperm;
}

// Goes against the signal path: power, gate, the two lags, the PI's input and last the reference.
// At rest the water column passes its input unchanged, so p0 is also the value the curve has to
// give.
bool TTxPIDGOVGovernor::Initialize(TTxIntegrationObject* integrator, TTxMessages& messages, bool attachOnly) {
  if (!StartInitialize(integrator, messages, attachOnly)) return true;
  const double p0 = InitialMechanicalPower() * MachineBaseMVA() / Trate;
  StartBlock(Water, 0, p0, true);
  const double g0 = CurveInverse(p0);
  NoteCurveWithoutPower(*this, messages, p0, CurveValue(g0));
  SetState(6, g0);
  SetState(5, g0);
  SetState(3, g0);
  StartBlock(PI, 2, g0, true);
  // The input the PI needs to hold g0, settled by its start. With an integral gain it is 0; with
  // Kp = 2 and Ki = 0 a gate of 0.6 needs 0.3.
  const double u0 = PI.BlockInput;
  Derivative.BlockInput = u0;
  StartBlock(Derivative, 4, 0.0, false);
  SetState(1, u0);
  // Undoes the gain in Droop, which multiplies by Rperm: an input of 0.3 with Rperm = 0.05 adds 6
  // to the reference. An Rperm of 0 adds nothing, which avoids the division; the next line adds
  // the feedback.
  PowerReference = Rperm > 0.0F ? u0 / Rperm : 0.0;
  PowerReference += Feedback != 0 ? g0 : GenElectricalPower() * MachineBaseMVA() / Trate;
  if (InvTreg == 0.0F) MarkAlgebraicState(1);
  MarkLimitedState(6);
  NoteStartOutside(messages, "gate", g0, Gmin, Gmax);
  return true;
}

double TTxPIDGOVGovernor::StateValue(int index, bool& valid) const {
  if (index == 0) return BlockValue(Water, valid);
  if (index == 2) return BlockValue(PI, valid);
  if (index == 4) return BlockValue(Derivative, valid);
  return TTxHydroGovernor::StateValue(index, valid);
}

double TTxPIDGOVGovernor::TurbinePower() const {
  return (Water.BlockOutput() - SpeedDeviation() * Dturb) * Trate / MachineBaseMVA();
}

// State 1 has to be assigned before the PI reads it. The derivative gets the same error as the PI,
// and the water column gets the power from the curve, not the gate.
int TTxPIDGOVGovernor::UpdateGovernor(TKyDVector& x, const TKyBVector&) {
  if (IsAlgebraicState(1)) x.Put(first_ + 1, Droop());
  PI.BlockInput = x.Get(first_ + 1) - SpeedDeviation();
  Derivative.BlockInput = PI.BlockInput;
  Water.BlockInput = CurveValue(x.Get(first_ + 6));
  return 0;
}

int TTxPIDGOVGovernor::GovernorDerivatives(TKyDVector& dx) {
  Water.WriteDerivatives(dx);
  PI.WriteDerivatives(dx);
  Derivative.WriteDerivatives(dx);
  PutDerivative(dx, 1, (Droop() - State(1)) * InvTreg);
  PutDerivative(dx, 3, (PI.BlockOutput() - State(3)) * InvTa);
  // The derivative joins after the first lag, so it passes through one lag less than the PI part.
  PutDerivative(dx, 5, (State(3) + Derivative.BlockOutput() - State(5)) * InvTa);
  // The servo's speed is limited before it is integrated: an order 0.1 above the gate with Tb =
  // 0.2 asks for 0.5 per second, and Velmax = 0.16 holds it to that.
  PutDerivative(dx, 6, LimitValue("Velocity", (State(5) - State(6)) * InvTb, Velmin, Velmax));
  return 0;
}

std::uint8_t TTxPIDGOVGovernor::GovernorLimit(int index, TKyDVector& x) {
  return index == first_ + 6 ? ClampState(index, x, "Gate", Gmin, Gmax) : 0;
}

// ---- WPIDHY ----

const TTxClassInfo& TTxWPIDHYGovernor::Class() {
  // The PID is of third order and owns the states 2, 3 and 4; the water column is 0, the lagged
  // power error 1, the velocity 5 and the gate 6.
  static const TTxClassInfo info = WithBlockDiagram(
      TxGovernorClassInfo(3049, "WPIDHY",
                          {"Mechanical Ouput", "Measured Delta P", "PID1", "PID2", "PID3", "Velocity", "Gate"}, {}),
      R"diagram(
in ref 0 1 "PREF"
in pe 0 2 "Pe"
sum s0 1 1
lag rg 2 1 K=Reg T=Treg
in dw 2 0 "Speed deviation"
sum s1 3 1
fn pid 4 1 num="Ki + sKp + s^2 Kd" den="s (1 + sTa)^2" uses=Ki,Kp,Kd,Ta
fn vel 5 1 num="s" den="1 + sTb" uses=Tb
lim vl 6 1 hi=Velmax lo=Velmin
int ig 7 1
lim gl 8 1 hi=Gmax lo=Gmin
fn cv 8 3 "Gate curve: (G0, 0), (G1, P1),|(G2, P2), (1, P3)" uses=G0,G1,P1,G2,P2,P3 flip
fn wt 7 3 num="1 - sTw" den="1 + sTw / 2" uses=Tw flip
lim pl 6 3 hi=Pmax lo=Pmin flip
sum p 5 3 flip
in dwd 7 3.7 "Speed deviation" flip
gain dd 6 3.7 K=D flip
out pm 4 3 "PMECH" flip
wire ref s0 +
wire pe s0 -
chain s0 rg
wire rg s1 +
wire dw s1 -
chain s1 pid vel vl ig gl cv wt pl
wire pl p +
wire dwd dd
wire dd p -
wire p pm
)diagram");
  return info;
}

// Here the time constant Treg comes before its gain Reg, and the curve stands last. The blocks are
// built at the end, once their constants are read.
bool TTxWPIDHYGovernor::ReadRecord(TTxReader& reader, int version) {
  if (!ReadGovernorRecord(reader, version, 0, 21)) return false;
  InvTreg = Reciprocal(Next());
  Reg = Next();
  const double kp = Next();
  const double ki = Next();
  const double kd = Next();
  const double ta = Next();
  const double tb = Next();
  Velmax = Next();
  Velmin = Next();
  Gmax = Next();
  Gmin = Next();
  const double tw = Next();
  Pmax = Next();
  Pmin = Next();
  D = Next();
  ReadFourPointCurve();
  bool ok = false;
  // s / (1 + s tb) turns the PID's position order into a velocity, which the gate integrates
  // again.
  Velocity = TTxPolyIntegrationObject::CreateFirstOrder("Velocity", this, 1, 0, 1, 1, tb, ok);
  Water = TTxPolyIntegrationObject::CreateFirstOrder("Water", this, 1, 1, -tw, 1, tw / 2, ok);
  // The lists hold the coefficients of 1, s, s^2 and s^3. The denominator s + 2 ta s^2 + ta^2 s^3
  // is s (1 + s ta)^2, and the missing constant term makes it integrate.
  PID = TTxPolyIntegrationObject::CreatePoly3("PID", this, 3, {ki, kp, kd, 0}, {0, 1, 2 * ta, ta * ta}, ok);
  return true;
}

// The reference is the electrical power itself, so the power error starts at 0. The gate state
// alone carries the starting position, found from the power through the inverse curve.
bool TTxWPIDHYGovernor::Initialize(TTxIntegrationObject* integrator, TTxMessages& messages, bool attachOnly) {
  if (!StartInitialize(integrator, messages, attachOnly)) return true;
  PowerReference = GenElectricalPower();
  SetState(1, 0.0);
  const double p0 = InitialMechanicalPower();
  StartBlock(Water, 0, p0, true);
  const double g0 = CurveInverse(p0);
  NoteCurveWithoutPower(*this, messages, p0, CurveValue(g0));
  SetState(6, g0);
  Velocity.BlockInput = 0.0;
  StartBlock(Velocity, 5, 0.0, false);
  PID.BlockInput = 0.0;
  // The PID may start at 0 whatever the gate: its output passes through the velocity block, where
  // just its changes count.
  StartBlock(PID, 2, 0.0, false);
  if (InvTreg == 0.0F) MarkAlgebraicState(1);
  NoteStartOutside(messages, "gate", g0, Gmin, Gmax);
  NoteStartOutside(messages, "power", p0, Pmin, Pmax);
  return true;
}

// The water column and the gate are reported after their limits, as the power equation and the
// curve see them, so they can differ from the integrated states.
double TTxWPIDHYGovernor::StateValue(int index, bool& valid) const {
  switch (index) {
    case 0: valid = false; return Clamped(Water.BlockOutput(), Pmin, Pmax);
    case 2:
    case 3:
    case 4: return BlockValue(PID, valid);
    case 5: return BlockValue(Velocity, valid);
    case 6: valid = false; return Clamped(State(6), Gmin, Gmax);
    default: return TTxHydroGovernor::StateValue(index, valid);
  }
}

double TTxWPIDHYGovernor::TurbinePower() const {
  return Clamped(Water.BlockOutput(), Pmin, Pmax) - SpeedDeviation() * D;
}

// Follows the signal path: the power error, the PID, then the velocity block that reads the PID's
// output.
int TTxWPIDHYGovernor::UpdateGovernor(TKyDVector& x, const TKyBVector&) {
  if (IsAlgebraicState(1)) x.Put(first_ + 1, (PowerReference - GenElectricalPower()) * Reg);
  PID.BlockInput = x.Get(first_ + 1) - SpeedDeviation();
  Velocity.BlockInput = PID.BlockOutput();
  // The gate limit is applied where the curve reads the gate; state 6 keeps its own value, as the
  // limiter drawn after the integrator shows.
  Water.BlockInput = CurveValue(LimitValue("Gate", x.Get(first_ + 6), Gmin, Gmax));
  return 0;
}

int TTxWPIDHYGovernor::GovernorDerivatives(TKyDVector& dx) {
  Water.WriteDerivatives(dx);
  PID.WriteDerivatives(dx);
  Velocity.WriteDerivatives(dx);
  PutDerivative(dx, 1, ((PowerReference - GenElectricalPower()) * Reg - State(1)) * InvTreg);
  PutDerivative(dx, 6, LimitValue("Velocity", Velocity.BlockOutput(), Velmin, Velmax));
  return 0;
}

// ---- IEEEG2 ----

const TTxClassInfo& TTxIEEEG2Governor::Class() {
  // State 0 is the water column and 1 and 2 belong to the second-order governor; the model has no
  // plain states of its own.
  static const TTxClassInfo info =
      WithBlockDiagram(TxGovernorClassInfo(3055, "IEEEG2", {"Pmech", "First Integrator", "Second Integrator"}, {}),
                       R"diagram(
in dw 0 0 "Speed deviation"
fn g 1 0 num="K (1 + sT2)" den="(1 + sT1)(1 + sT3)" uses=K,T2,T1,T3
in ref 0 1 "PREF"
sum s 2 1
lim l 3 1 hi=Pmax lo=Pmin
fn t 4 1 num="1 - sT4" den="1 + sT4 / 2" uses=T4 bottom="Water column"
out pm 5 1 "PMECH"
wire dw g
wire g s -
wire ref s +
chain s l t pm
)diagram");
  return info;
}

bool TTxIEEEG2Governor::ReadRecord(TTxReader& reader, int version) {
  if (!ReadGovernorRecord(reader, version, 0, 7)) return false;
  const double k = Next();
  const double t1 = Next();
  const double t2 = Next();
  const double t3 = Next();
  bool ok = false;
  // Builds k (1 + s t2) / ((1 + s t1)(1 + s t3)); the zeros leave the further factors out. The
  // record gives T1, T2, T3, while the numerator's T2 comes first here.
  Governor = TTxPolyIntegrationObject::CreateProduct("Governor", this, 2, k, t2, 0, 0, t1, t3, 0, 0, ok);
  Pmax = Next();
  Pmin = Next();
  const double t4 = Next();
  Turbine = TTxPolyIntegrationObject::CreateFirstOrder("Turbine", this, 1, 1, -t4, 1, t4 / 2, ok);
  return true;
}

// With no speed deviation the governor gives 0, so the reference is simply the starting power, and
// the water column passes it on unchanged.
bool TTxIEEEG2Governor::Initialize(TTxIntegrationObject* integrator, TTxMessages& messages, bool attachOnly) {
  if (!StartInitialize(integrator, messages, attachOnly)) return true;
  PowerReference = InitialMechanicalPower();
  StartBlock(Turbine, 0, PowerReference, true);
  StartBlock(Governor, 1, 0.0, true);
  NoteStartOutside(messages, "power", PowerReference, Pmin, Pmax);
  return true;
}

double TTxIEEEG2Governor::StateValue(int index, bool& valid) const {
  if (index == 0) return BlockValue(Turbine, valid);
  if (index == 1 || index == 2) return BlockValue(Governor, valid);
  return TTxHydroGovernor::StateValue(index, valid);
}

// The governor's input is set before its output is read. The limit acts on reference less
// governor, ahead of the water column: 0.8 less 0.05 passes as 0.75, and with Pmax = 0.7 it would
// be 0.7. The power itself can pass the limit briefly while the column swings.
int TTxIEEEG2Governor::UpdateGovernor(TKyDVector&, const TKyBVector&) {
  Governor.BlockInput = SpeedDeviation();
  Turbine.BlockInput = LimitValue("P", PowerReference - Governor.BlockOutput(), Pmin, Pmax);
  return 0;
}

int TTxIEEEG2Governor::GovernorDerivatives(TKyDVector& dx) {
  Governor.WriteDerivatives(dx);
  Turbine.WriteDerivatives(dx);
  return 0;
}

// ---- IEEEG3 ----

const TTxClassInfo& TTxIEEEG3Governor::Class() {
  // The names set the indexes: 0 the turbine block, 1 the servomotor's velocity, 2 the gate, 3 the
  // transient droop.
  static const TTxClassInfo info = WithBlockDiagram(
      TxGovernorClassInfo(3060, "IEEEG3", {"Pmech", "Servomotor position", "Gate position", "Transient droop"}, {}),
      R"diagram(
in dw 0 0 "Speed deviation"
in ref 0 1 "PREF"
sum s 1 1
gain tg 2 1 inv=Tg
lag sv 3 1 T=Tp hi=Uo lo=Uc nw
int gi 4 1 hi=Pmax lo=Pmin nw
fn tb 5 1 num="A23 (1 + s (A11 A23 - A13 A21) Tw)" den="1 + s A11 Tw" uses=A23,A11,A13,A21,Tw
out pm 6 1 "PMECH"
sum sf 2 2 flip
gain rp 3 2 K=Rperm flip
fn td 3 2.7 num="s Rtemp Tr" den="1 + sTr" uses=Rtemp,Tr flip
wire ref s +
wire dw s -
chain s tg sv gi tb pm
wire gi rp "Gate"
wire gi td
wire rp sf +
wire td sf +
wire sf s -
)diagram");
  return info;
}

// A23 is read last and has to be known before the turbine block is built from it.
bool TTxIEEEG3Governor::ReadRecord(TTxReader& reader, int version) {
  if (!ReadGovernorRecord(reader, version, 0, 14)) return false;
  Tg = Next();
  const float tp = Next();
  // Without both time constants the raw Tp stands as the coefficient (the record's checks
  // require both positive).
  C = Tg != 0.0F && tp != 0.0F ? static_cast<float>(1.0 / (static_cast<double>(Tg) * tp)) : tp;
  Uo = Next();
  Uc = Next();
  Pmax = Next();
  Pmin = Next();
  Rperm = Next();
  const double rtemp = Next();
  const double tr = Next();
  const double tw = Next();
  const double a11 = Next();
  const double a13 = Next();
  const double a21 = Next();
  A23 = Next();
  bool ok = false;
  // The numerator is A23 + s (a11 A23 - a13 a21) Tw and the denominator 1 + s a11 Tw. With a11 =
  // 0.5, a13 = 1, a21 = 1.5 and A23 = 1 the bracket is 0.5 - 1.5 = -1, which gives (1 - s Tw) / (1
  // + 0.5 s Tw).
  Turbine = TTxPolyIntegrationObject::CreateFirstOrder("Turbine", this, 1, A23, (a11 * A23 - a13 * a21) * tw, 1,
                                                       a11 * tw, ok);
  TransientDroop = TTxPolyIntegrationObject::CreateFirstOrder("Transient Droop", this, rtemp, 0, tr, 1, tr, ok);
  return true;
}

// The turbine's steady gain is A23, so the gate is the power over A23: 0.8 with A23 = 1.25 gives
// 0.64. The refusal has to come before the block looks for that input.
bool TTxIEEEG3Governor::Initialize(TTxIntegrationObject* integrator, TTxMessages& messages, bool attachOnly) {
  if (!StartInitialize(integrator, messages, attachOnly)) return true;
  if (RefuseForZero(messages, A23, "A23", "have no initial gate")) return true;
  StartBlock(Turbine, 0, InitialMechanicalPower(), true);
  const double g0 = Turbine.BlockInput;
  SetState(1, 0.0);
  SetState(2, g0);
  // Balances the permanent droop at g0; the transient droop starts with an output of 0 and needs
  // no share.
  PowerReference = g0 * Rperm;
  TransientDroop.BlockInput = g0;
  StartBlock(TransientDroop, 3, 0.0, false);
  MarkLimitedState(1);
  MarkLimitedState(2);
  NoteStartOutside(messages, "gate", g0, Pmin, Pmax);
  return true;
}

// The turbine and the transient droop both follow the gate state straight from x.
int TTxIEEEG3Governor::UpdateGovernor(TKyDVector& x, const TKyBVector&) {
  TransientDroop.BlockInput = x.Get(first_ + 2);
  Turbine.BlockInput = x.Get(first_ + 2);
  return 0;
}

int TTxIEEEG3Governor::GovernorDerivatives(TKyDVector& dx) {
  const double e = PowerReference - SpeedDeviation() - Rperm * State(2) - TransientDroop.BlockOutput();
  Turbine.WriteDerivatives(dx);
  TransientDroop.WriteDerivatives(dx);
  // With C = 1 / (Tg Tp) this equals (e / Tg - velocity) / Tp. For Tg = 0.2 and Tp = 0.05, C is
  // 100, and an error of 0.01 drives the velocity towards 0.05.
  PutDerivative(dx, 1, (e - Tg * State(1)) * C);
  PutDerivative(dx, 2, State(1));
  return 0;
}

// The velocity is held within Uc and Uo and the gate within Pmin and Pmax, the two states that
// Initialize marks as limited.
std::uint8_t TTxIEEEG3Governor::GovernorLimit(int index, TKyDVector& x) {
  if (index == first_ + 1) return ClampState(index, x, "Turbine", Uc, Uo);
  if (index == first_ + 2) return ClampState(index, x, "P", Pmin, Pmax);
  return 0;
}

// ---- WSHYDD and G2WSCC ----

// The places of the values in a WECC hydro record (1-based), the first curve value and the
// number of pairs; a negative place marks a value the model does not have.
struct TTxWeccHydroLayout {
  // The tables below fill these fields by position, 23 numbers each, so a field added or moved
  // here has to change in all four tables at once.
  int Db1, Td, K1, Tf, K2, Ki, Kd, Kp, R, Tt, Kg, Tp, Velop, Velcl, Pmax, Pmin, Db2, CurveAt, Pairs, Aturb, Bturb,
      Tturb, Rating;
};

namespace {

// The order matters: the first name answers to index 1 in WeccHydroOutput and the last to index 6.
const std::vector<std::string>& WeccHydroOutputs() {
  static const std::vector<std::string> outputs = {"Deadband1 Input",  "Deadband1 Output", "Ppmax",
                                                   "Ppmin",            "Deadband2 Input",  "Deadband2 Output"};
  return outputs;
}

// WSHYDD 30 values, G2WSCC 32, WSHYGP 30, GPWSCC 32.
constexpr TTxWeccHydroLayout kWshyddLayout{1, 3, 4, 5, 6, 7, -1, -1, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 5, 27, 28, 29, 30};
// Here the limits open the record and the first dead band stands at 17. The curve takes six pairs
// from place 20 to 31, which puts the rating at 32. Place 18 has no field and is not read.
constexpr TTxWeccHydroLayout kG2wsccLayout{17, 4, 9, 5, 10, 11, -1, -1, 3, 16, 12, 6, 7, 8, 1, 2, 19, 20, 6, 14, 15, 13, 32};
// The PID form: K1 and K2 are marked as missing, and Kd and Kp have places instead.
constexpr TTxWeccHydroLayout kWshygpLayout{1, 3, -1, 5, -1, 4, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 5, 27, 28, 29, 30};
constexpr TTxWeccHydroLayout kGpwsccLayout{17, 4, -1, 5, -1, 11, 9, 10, 3, 16, 12, 6, 7, 8, 1, 2, 19, 20, 6, 14, 15, 13, 32};

// The outputs that the WECC hydro governors share. The caller passes its own gate g, because the
// gate has a different state index in each family. For an index outside 1 to 6, found is false and
// the caller turns to the base class.
double WeccHydroOutput(const TTxHydroGovernor& model, const TTxWeccHydroValues& v, double g, int index, bool& found) {
  found = true;
  switch (index) {
    case 1: return model.SpeedDeviation();
    case 2: return TTxHydroGovernor::DeadBandValue(v.Db1, model.SpeedDeviation());
    case 3: return v.Pmax;
    case 4: return v.Pmin;
    case 5: return g;
    case 6: return model.BacklashOutput(g);
    default: found = false; return 0.0;
  }
}

}  // namespace

// Reads the values of a WECC hydro record by its layout: the dead bands, the regulator, the
// valve limits (a positive closing velocity negated), the curve and the turbine.
bool TTxHydroGovernor::ReadWeccHydro(TTxReader& reader, int version, const TTxWeccHydroLayout& layout, int singles,
                                     TTxWeccHydroValues& v) {
  if (!ReadGovernorRecord(reader, version, 0, singles)) return false;
  // Turns a place counted from 1 into a value. A place below 1 or past the end gives 0, so a value
  // the model does not have, such as K1 in WSHYGP, comes out as a gain of 0.
  const auto at = [this](int place) {
    return place >= 1 && place <= static_cast<int>(values_.size()) ? values_[static_cast<std::size_t>(place - 1)]
                                                                    : 0.0F;
  };
  v.Db1 = at(layout.Db1);
  v.InvTd = Reciprocal(at(layout.Td));
  v.K1 = at(layout.K1);
  v.Tf = at(layout.Tf);
  v.K2 = at(layout.K2);
  v.Ki = at(layout.Ki);
  v.Kd = at(layout.Kd);
  v.Kp = at(layout.Kp);
  v.R = at(layout.R);
  v.InvTt = Reciprocal(at(layout.Tt));
  v.Kg = at(layout.Kg);
  v.InvTp = Reciprocal(at(layout.Tp));
  v.Velop = at(layout.Velop);
  v.Velcl = at(layout.Velcl);
  // The closing velocity is the lower bound in ClampState, so a record that gives 0.2 has to
  // become -0.2; one that is already negative stays.
  if (v.Velcl > 0.0F) v.Velcl = -v.Velcl;
  v.Pmax = at(layout.Pmax);
  v.Pmin = at(layout.Pmin);
  v.Db2 = at(layout.Db2);
  Curve.reset();
  // Pair k stands at CurveAt + 2k: with a curve from 17 the third pair (k = 2) is read from the
  // places 21 and 22.
  for (int k = 0; k < layout.Pairs; ++k) AddCurvePoint(at(layout.CurveAt + 2 * k), at(layout.CurveAt + 2 * k + 1));
  FinishCurve();
  v.Aturb = at(layout.Aturb);
  v.Bturb = at(layout.Bturb);
  v.Tturb = at(layout.Tturb);
  v.Rating = RatingOrMachineBase(at(layout.Rating));
  return true;
}

// Builds the lead-lag with the ratio of the rating to the machine's base as its gain, so power
// leaves the block on the machine's base: a rating of 120 on 100 MVA gives 1.2. A base of 0 takes
// a gain of 1 and avoids the division. The values have to be read before this call.
TTxPolyIntegrationObject TTxHydroGovernor::WeccTurbine(const TTxWeccHydroValues& v) const {
  bool ok = false;
  const double mva = MachineBaseMVA();
  return TTxPolyIntegrationObject::CreateFirstOrder("Turbine", this, mva != 0.0 ? v.Rating / mva : 1.0, 1,
                                                    v.Aturb * v.Tturb, 1, v.Bturb * v.Tturb, ok);
}

namespace {

// The diagrams of the WECC hydro governors, by the names of the record's error, its curve
// points and its rating.
std::string WeccHydroNames(std::string diagram, const char* error, int pairs, const char* rating) {
  // Lists the curve's parameters as Gv1,Pgv1,Gv2,Pgv2 and so on, without a comma in front of the
  // first.
  std::string curve;
  for (int k = 1; k <= pairs; ++k)
    curve += (k > 1 ? ",Gv" : "Gv") + std::to_string(k) + ",Pgv" + std::to_string(k);
  // Replaces each occurrence of a mark. The search goes on after the inserted text, so a
  // replacement that held the mark itself could not loop. The diagram is the function's own copy,
  // so the shared text stays as it is.
  const auto put = [&diagram](const std::string& mark, const std::string& text) {
    for (std::size_t at = diagram.find(mark); at != std::string::npos; at = diagram.find(mark, at + text.size()))
      diagram.replace(at, mark.size(), text);
  };
  put("@CURVE", curve);
  put("@RATING", rating);
  return diagram + "note " + error + " \"Read with the model; the engine applies none\"\n";
}

// The gate, the backlash, the gate curve and the turbine of the WECC hydro governors: the
// order u into vs.
constexpr std::string_view kWeccHydroGateAndTurbine = R"diagram(
sum sv 6 1
lag kg 7 1 K=Kg T=Tp hi=Velopen lo=Velclose nw bottom="Velclose taken as negative"
int gt 8 1 hi=Pmax lo=Pmin nw
fn bl 9 1 "Backlash|db2" uses=db2
fn cv 9 2.4 "Gate curve|(Gv, Pgv)" uses=@CURVE flip
fn tb 8 2.4 num="1 + s Aturb Tturb" den="1 + s Bturb Tturb" uses=Aturb,Bturb,Tturb flip
fn sc 7 2.4 "x @RATING / MBASE" uses=@RATING flip
out pm 6 2.4 "PMECH" flip
in pe 8 3.4 "Pe" flip
lag tt 7 3.4 T=Tt flip
wire sv kg
chain kg gt bl cv tb sc pm
wire bl sv -
wire pe tt
wire tt sel
wire sel r
)diagram";

// The regulator of WSHYDD and G2WSCC: the filtered speed, its two derivatives and the integral
// of the error.
constexpr std::string_view kWshyddRegulator = R"diagram(
in dw 0 0 "Speed deviation"
fn db 1 0 "Dead band|0 within +-db1" uses=db1
lag td 2 0 T=Td bottom="Td = 0: none"
fn d1 3 0 num="s K1" den="1 + sTf" uses=K1,Tf
fn d2 3 0.8 num="s^2 K2" den="(1 + sTf)^2" uses=K2
in ref 3 1.6 "PREF"
sum s 4 1
int ki 5 1 K=Ki
fn sel 6 3.4 "Tt > 0: Pe lagged|Tt = 0: the order u" flip
gain r 5 3.4 K=R flip
chain dw db td
wire td d1
wire td d2
wire ref s +
wire td s -
wire d1 s -
wire d2 s -
wire r s -
wire s ki
wire ki sv + "u"
wire ki sel
)diagram";

}  // namespace

const TTxClassInfo& TTxWSHYDDGovernor::Class() {
  // The two parts need each other: the gate part wires to sel and r, which the regulator declares,
  // and the regulator wires to sv, which the gate part declares.
  static const std::string diagram =
      WeccHydroNames(std::string(kWshyddRegulator) + std::string(kWeccHydroGateAndTurbine), "Err", 5, "Trate");
  static const TTxClassInfo info = WithBlockDiagram(
      TxGovernorClassInfo(3805, "WSHYDD",
                          {"Pmech", "Td", "K1", "K2 first", "K2 second", "Integrator", "PelecSensed", "Valve", "Gate"},
                          WeccHydroOutputs()),
      diagram);
  return info;
}

// The same states in the same order as WSHYDD, which the shared indexes rely on; the record
// differs in its error's name, six curve pairs and the name of the rating.
const TTxClassInfo& TTxG2WSCCGovernor::Class() {
  static const std::string diagram =
      WeccHydroNames(std::string(kWshyddRegulator) + std::string(kWeccHydroGateAndTurbine), "Eps", 6, "MWCap");
  static const TTxClassInfo info = WithBlockDiagram(
      TxGovernorClassInfo(3032, "G2WSCC",
                          {"Pmech", "Td", "K1", "K2 first", "K2 second", "Integrator", "PelecSensed", "Valve", "Gate"},
                          WeccHydroOutputs()),
      diagram);
  return info;
}

bool TTxWSHYDDGovernor::ReadValuesOfRecord(TTxReader& reader, int version) {
  return ReadWeccHydro(reader, version, kWshyddLayout, 30, V);
}

// The layout and the length are what set this record apart; ReadRecord builds the blocks from V
// without knowing which layout filled it.
bool TTxG2WSCCGovernor::ReadValuesOfRecord(TTxReader& reader, int version) {
  return ReadWeccHydro(reader, version, kG2wsccLayout, 32, V);
}

bool TTxWSHYDDGovernor::ReadRecord(TTxReader& reader, int version) {
  if (!ReadValuesOfRecord(reader, version)) return false;
  bool ok = false;
  Derivative = TTxPolyIntegrationObject::CreateFirstOrder("Derivative", this, V.K1, 0, 1, 1, V.Tf, ok);
  // K2 s^2 / (1 + s Tf)^2. Tf is widened before it is multiplied, so the square is formed in
  // double precision.
  DoubleDerivative = TTxPolyIntegrationObject::CreatePoly2("Double Derivative", this, 2, 0, 0, V.K2, 1, 2.0 * V.Tf,
                                                           static_cast<double>(V.Tf) * V.Tf, ok);
  Turbine = WeccTurbine(V);
  return true;
}

bool TTxWSHYDDGovernor::Initialize(TTxIntegrationObject* integrator, TTxMessages& messages, bool attachOnly) {
  if (!StartInitialize(integrator, messages, attachOnly)) return true;
  StartBlock(Turbine, 0, InitialMechanicalPower(), true);
  const double g0 = CurveInverse(Turbine.BlockInput);
  SetState(8, g0);
  Backlash = std::make_unique<TTxBackLash>(g0, V.Db2);
  SetState(7, 0.0);
  SetState(6, GenElectricalPower());
  SetState(5, g0);
  SetState(1, 0.0);
  // The reference has to cancel the feedback that GovernorDerivatives uses: the electrical power
  // when there is a Tt, otherwise the gate order, which starts at g0.
  PowerReference = V.InvTt != 0.0F ? V.R * GenElectricalPower() : V.R * g0;
  Derivative.BlockInput = 0.0;
  StartBlock(Derivative, 2, 0.0, false);
  DoubleDerivative.BlockInput = 0.0;
  StartBlock(DoubleDerivative, 3, 0.0, false);
  // A missing lag has a reciprocal of 0, which would hold its state still for good; the three
  // marked states get their values from UpdateGovernor instead.
  if (V.InvTd == 0.0F) MarkAlgebraicState(1);
  if (V.InvTt == 0.0F) MarkAlgebraicState(6);
  if (V.InvTp == 0.0F) MarkAlgebraicState(7);
  MarkLimitedState(7);
  MarkLimitedState(8);
  NoteStartOutside(messages, "gate", g0, V.Pmin, V.Pmax);
  return true;
}

double TTxWSHYDDGovernor::StateValue(int index, bool& valid) const {
  if (index == 0) return BlockValue(Turbine, valid);
  if (index == 2) return BlockValue(Derivative, valid);
  if (index == 3 || index == 4) return BlockValue(DoubleDerivative, valid);
  return TTxHydroGovernor::StateValue(index, valid);
}

double TTxWSHYDDGovernor::OtherOutputValue(int index) const {
  bool found = false;
  const double value = WeccHydroOutput(*this, V, State(8), index, found);
  return found ? value : TTxHydroGovernor::OtherOutputValue(index);
}

// The filtered speed is settled before the two derivatives take it as input. The curve reads the
// gate after its backlash, so a movement within the play does not reach the turbine.
int TTxWSHYDDGovernor::UpdateGovernor(TKyDVector& x, const TKyBVector&) {
  if (IsAlgebraicState(1)) x.Put(first_ + 1, DeadBand(V.Db1, SpeedDeviation()));
  if (IsAlgebraicState(6)) x.Put(first_ + 6, GenElectricalPower());
  Derivative.BlockInput = x.Get(first_ + 1);
  DoubleDerivative.BlockInput = x.Get(first_ + 1);
  const double bl = BacklashOutput(x.Get(first_ + 8));
  if (IsAlgebraicState(7)) x.Put(first_ + 7, x.Get(first_ + 5) - bl);
  Turbine.BlockInput = CurveValue(bl);
  return 0;
}

int TTxWSHYDDGovernor::GovernorDerivatives(TKyDVector& dx) {
  Turbine.WriteDerivatives(dx);
  Derivative.WriteDerivatives(dx);
  DoubleDerivative.WriteDerivatives(dx);
  const double x1 = State(1);
  // The droop signal: the lagged electrical power if the record has a Tt, otherwise the
  // integrator's own order. Initialize and ReferenceForSetpoint make the same choice and have to
  // be changed with it.
  const double fb = V.InvTt != 0.0F ? State(6) : State(5);
  PutDerivative(dx, 1, (DeadBand(V.Db1, SpeedDeviation()) - x1) * V.InvTd);
  // The integrator alone forms the order; the speed and its two derivatives enter through its
  // input, so a step in speed turns the order's slope and does not make it jump.
  PutDerivative(dx, 5,
                V.Ki * (PowerReference - (x1 + Derivative.BlockOutput() + DoubleDerivative.BlockOutput()) - V.R * fb));
  PutDerivative(dx, 6, (GenElectricalPower() - State(6)) * V.InvTt);
  // Order less gate after backlash, times Kg, lagged by Tp, gives the velocity that the next line
  // integrates into the gate.
  PutDerivative(dx, 7, (V.Kg * (State(5) - BacklashOutput(State(8))) - State(7)) * V.InvTp);
  PutDerivative(dx, 8, State(7));
  return 0;
}

// The valve's velocity and the gate, the same two states that Initialize marks as limited.
std::uint8_t TTxWSHYDDGovernor::GovernorLimit(int index, TKyDVector& x) {
  if (index == first_ + 7) return ClampState(index, x, "Valve", V.Velcl, V.Velop);
  if (index == first_ + 8) return ClampState(index, x, "P", V.Pmin, V.Pmax);
  return 0;
}

// ---- WSHYGP and GPWSCC ----

namespace {

// The regulator of WSHYGP and GPWSCC: the filtered error through a PID.
constexpr std::string_view kWshygpRegulator = R"diagram(
in dw 0 0 "Speed deviation"
fn db 1 0 "Dead band|0 within +-db1" uses=db1
in ref 1 1 "PREF"
sum s 2 1
lag td 3 1 T=Td bottom="Td = 0: none"
gain kp 4 0.2 K=Kp
int ki 4 1 K=Ki
fn kd 4 1.8 num="s Kd" den="1 + sTf" uses=Kd,Tf bottom="Tf = 0: 0.02 s"
sum su 5 1
fn sel 6 3.4 "Tt > 0: Pe lagged|Tt = 0: the order u" flip
gain r 5 3.4 K=R flip
wire dw db
wire db s -
wire ref s +
wire r s -
wire s td
wire td kp
wire td ki
wire td kd
wire kp su +
wire ki su +
wire kd su +
wire su sv + "u"
wire su sel
)diagram";

}  // namespace

const TTxClassInfo& TTxWSHYGPGovernor::Class() {
  static const std::string diagram =
      WeccHydroNames(std::string(kWshygpRegulator) + std::string(kWeccHydroGateAndTurbine), "Err", 5, "Trate");
  // Seven states here against nine for WSHYDD: the gate is 6 and the valve 5, so indexes cannot be
  // carried over between the two families.
  static const TTxClassInfo info = WithBlockDiagram(
      TxGovernorClassInfo(3810, "WSHYGP", {"Pmech", "Td", "Integrator", "Derivative", "PelecSensed", "Valve", "Gate"},
                          WeccHydroOutputs()),
      diagram);
  return info;
}

const TTxClassInfo& TTxGPWSCCGovernor::Class() {
  static const std::string diagram =
      WeccHydroNames(std::string(kWshygpRegulator) + std::string(kWeccHydroGateAndTurbine), "Eps", 6, "MWCap");
  static const TTxClassInfo info = WithBlockDiagram(
      TxGovernorClassInfo(3030, "GPWSCC", {"Pmech", "Td", "Integrator", "Derivative", "PelecSensed", "Valve", "Gate"},
                          WeccHydroOutputs()),
      diagram);
  return info;
}

bool TTxWSHYGPGovernor::ReadValuesOfRecord(TTxReader& reader, int version) {
  return ReadWeccHydro(reader, version, kWshygpLayout, 30, V);
}

bool TTxGPWSCCGovernor::ReadValuesOfRecord(TTxReader& reader, int version) {
  return ReadWeccHydro(reader, version, kGpwsccLayout, 32, V);
}

// Tf has to be settled before the derivative block is built from it.
bool TTxWSHYGPGovernor::ReadRecord(TTxReader& reader, int version) {
  if (!ReadValuesOfRecord(reader, version)) return false;
  // A derivative gain without a filter takes the filter of 0.02 s.
  if (V.Tf == 0.0F && V.Kd != 0.0F) V.Tf = 0.02F;
  bool ok = false;
  Derivative = TTxPolyIntegrationObject::CreateFirstOrder("Derivative", this, V.Kd, 0, 1, 1, V.Tf, ok);
  Turbine = WeccTurbine(V);
  return true;
}

// The gate order u of the PID: proportional and derivative parts of the filtered error in state 1,
// plus the integrator in state 2. The derivative's part needs its input from UpdateGovernor.
double TTxWSHYGPGovernor::RegulatorOutput() const { return V.Kp * State(1) + State(2) + Derivative.BlockOutput(); }

// The error before its filter. The order u comes in as an argument and counts just when there is
// no Tt; with one, the lagged electrical power in state 4 is the feedback.
double TTxWSHYGPGovernor::Error(double u) const {
  return PowerReference - DeadBand(V.Db1, SpeedDeviation()) - V.R * (V.InvTt != 0.0F ? State(4) : u);
}

bool TTxWSHYGPGovernor::Initialize(TTxIntegrationObject* integrator, TTxMessages& messages, bool attachOnly) {
  if (!StartInitialize(integrator, messages, attachOnly)) return true;
  // Ends the start before x1 below, which divides by Kp when Ki is 0.
  if (V.Ki == 0.0F && V.Kp == 0.0F) {
    Refuse(messages, "with Kp = Ki = 0 have no regulator to hold the gate");
    return true;
  }
  StartBlock(Turbine, 0, InitialMechanicalPower(), true);
  const double g0 = CurveInverse(Turbine.BlockInput);
  SetState(6, g0);
  Backlash = std::make_unique<TTxBackLash>(g0, V.Db2);
  SetState(5, 0.0);
  SetState(4, GenElectricalPower());
  const double feedback = V.InvTt != 0.0F ? GenElectricalPower() : g0;
  // With an integral gain the integrator holds the gate; a proportional regulator holds it
  // with its filtered error, which the reference then carries.
  const double x1 = V.Ki != 0.0F ? 0.0 : g0 / V.Kp;
  SetState(1, x1);
  SetState(2, V.Ki != 0.0F ? g0 : 0.0);
  Derivative.BlockInput = x1;
  StartBlock(Derivative, 3, 0.0, false);
  // Makes Error return x1 at zero speed deviation: x1 = 0.2, R = 0.05 and a feedback of 0.6 give a
  // reference of 0.23.
  PowerReference = x1 + V.R * feedback;
  if (V.InvTd == 0.0F) MarkAlgebraicState(1);
  if (V.InvTt == 0.0F) MarkAlgebraicState(4);
  if (V.InvTp == 0.0F) MarkAlgebraicState(5);
  MarkLimitedState(5);
  MarkLimitedState(6);
  NoteStartOutside(messages, "gate", g0, V.Pmin, V.Pmax);
  return true;
}

double TTxWSHYGPGovernor::StateValue(int index, bool& valid) const {
  if (index == 0) return BlockValue(Turbine, valid);
  if (index == 3) return BlockValue(Derivative, valid);
  return TTxHydroGovernor::StateValue(index, valid);
}

double TTxWSHYGPGovernor::OtherOutputValue(int index) const {
  bool found = false;
  const double value = WeccHydroOutput(*this, V, State(6), index, found);
  return found ? value : TTxHydroGovernor::OtherOutputValue(index);
}

// State 1 gets its value before the derivative block reads it, and the derivative's input is set
// before RegulatorOutput is used for the valve.
int TTxWSHYGPGovernor::UpdateGovernor(TKyDVector& x, const TKyBVector&) {
  if (IsAlgebraicState(4)) x.Put(first_ + 4, GenElectricalPower());
  if (IsAlgebraicState(1)) x.Put(first_ + 1, Error(RegulatorOutput()));
  Derivative.BlockInput = x.Get(first_ + 1);
  const double bl = BacklashOutput(x.Get(first_ + 6));
  if (IsAlgebraicState(5)) x.Put(first_ + 5, LimitValue("Valve", RegulatorOutput() - bl, V.Velcl, V.Velop));
  Turbine.BlockInput = CurveValue(bl);
  return 0;
}

// u is formed once and used for both the droop and the valve, so the two see the same order within
// a step.
int TTxWSHYGPGovernor::GovernorDerivatives(TKyDVector& dx) {
  Turbine.WriteDerivatives(dx);
  Derivative.WriteDerivatives(dx);
  const double u = RegulatorOutput();
  PutDerivative(dx, 1, (Error(u) - State(1)) * V.InvTd);
  PutDerivative(dx, 2, V.Ki * State(1));
  PutDerivative(dx, 4, (GenElectricalPower() - State(4)) * V.InvTt);
  PutDerivative(dx, 5, (V.Kg * (u - BacklashOutput(State(6))) - State(5)) * V.InvTp);
  PutDerivative(dx, 6, State(5));
  return 0;
}

// Both limits hold the state itself, so the gate stops at Pmin or Pmax and leaves it as soon as
// the velocity turns.
std::uint8_t TTxWSHYGPGovernor::GovernorLimit(int index, TKyDVector& x) {
  if (index == first_ + 5) return ClampState(index, x, "Valve", V.Velcl, V.Velop);
  if (index == first_ + 6) return ClampState(index, x, "Gate", V.Pmin, V.Pmax);
  return 0;
}

// ---- Load references of a set point, as each start finds its reference from the power ----

double TTxHYGOVGovernor::ReferenceForSetpoint(double pm) const {
  // The formula of Initialize for another power, without touching a state: 0.8 pu with At = 1.25,
  // Qnl = 0.08 and Rperm = 0.05 gives 0.036. Where the model has no steady flow the answer is not
  // a number, which the caller has to test for.
  return At != 0.0F ? Rperm * (pm * MachineBaseMVA() / Trate / At + Qnl) : std::nan("");
}

// Asks for the penstock's steady input without starting the block, so a running simulation keeps
// its states.
double TTxHYGOV2Governor::ReferenceForSetpoint(double pm) const { return R * SteadyInputFor(Penstock, pm / Pmax); }

// Repeats the steps of Initialize, with the set point standing in for the sensed electrical power.
// The choice of x0 has to stay the same as there, or the reference would jump from the one found
// at the start.
double TTxHYG3Governor::ReferenceForSetpoint(double pm) const {
  if (At == 0.0F || !(H0 > 0.0F)) return std::nan("");
  const double p = pm * MachineBaseMVA() / Trate;
  const double q = p / (static_cast<double>(H0) * At) + Qnl;
  const double g = CurveInverse(q / std::sqrt(static_cast<double>(H0)));
  const double x0 = Cflag > 0.0F && Ki == 0.0F && K2 != 0.0F ? g / K2 : 0.0;
  return g * Rgate + p * Relec + x0;
}

// The same path from power to flow, opening and gate as in Initialize; the permanent droop then
// turns the gate into the reference.
double TTxHYGOV4Governor::ReferenceForSetpoint(double pm) const {
  if (At == 0.0F || !(Hdam > 0.0F)) return std::nan("");
  const double q = pm * MachineBaseMVA() / Trate / (static_cast<double>(Hdam) * At) + Qnl;
  return CurveInverse(q / std::sqrt(static_cast<double>(Hdam))) * Rperm;
}

// Here too the feedback is the gate or, for a choice of 0, the power on the turbine's rating, with
// the set point in place of the electrical power.
double TTxPIDGOVGovernor::ReferenceForSetpoint(double pm) const {
  const double p = pm * MachineBaseMVA() / Trate;
  const double g = CurveInverse(p);
  const double u = SteadyInputFor(PI, g);
  return (Rperm > 0.0F ? u / Rperm : 0.0) + (Feedback != 0 ? g : p);
}

// The PID integrates, so it rests at a power error of 0: the reference is the power itself.
double TTxWPIDHYGovernor::ReferenceForSetpoint(double pm) const { return pm; }

double TTxIEEEG2Governor::ReferenceForSetpoint(double pm) const { return pm; }

// The steady gate for the power times the permanent droop; without A23 no gate gives the power,
// and the answer is not a number.
double TTxIEEEG3Governor::ReferenceForSetpoint(double pm) const {
  return A23 != 0.0F ? SteadyInputFor(Turbine, pm) * Rperm : std::nan("");
}

// With a Tt the droop works on power, so the curve plays no part and the reference is R times the
// set point; otherwise it is R times the gate found through the turbine and the curve.
double TTxWSHYDDGovernor::ReferenceForSetpoint(double pm) const {
  const double g = CurveInverse(SteadyInputFor(Turbine, pm));
  return V.InvTt != 0.0F ? V.R * pm : V.R * g;
}

// Takes the same x1 as the start: 0 with an integral gain, otherwise the standing error that holds
// the gate.
double TTxWSHYGPGovernor::ReferenceForSetpoint(double pm) const {
  const double g = CurveInverse(SteadyInputFor(Turbine, pm));
  const double x1 = V.Ki != 0.0F ? 0.0 : g / V.Kp;
  return x1 + V.R * (V.InvTt != 0.0F ? pm : g);
}

}  // namespace ky
