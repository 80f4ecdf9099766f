// The BPA card governors: GG, GH, GW with its water column, GS with the TA, TB and TC steam
// turbines, GL with its TB turbine and the GA/TB family GJ, GK and GI.
#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "stability/engine/GovernorModels.h"
#include "stability/engine/PowerSystem.h"

namespace ky {

namespace {

// The error with the band taken off: value - band above it, value + band below minus it,
// else 0.
double GovernorsBPAShiftedDeadBand(double band, double value) {
  // The shift keeps the result continuous at the band's edges: with band 2, a value of 5 gives 3,
  // -5 gives -3 and 1.5 gives 0. A band of 0 passes the value unchanged. The band must not be
  // negative, since band -1 would turn a value of 0 into 1.
  if (value > band) return value - band;
  if (value < -band) return value + band;
  return 0.0;
}

// ---- the block diagrams ----

// The steam turbine of the TB card, folded under the governor: the steam chest in column C of
// row ROW (fed by the model into ch), the reheater and the crossover to its left, whose
// outputs (named Y) weigh into PMECH below them. Ids ch, rh, co, pw, o.
std::string GovernorsBPATBTurbine(int c, int row, const char* y0, const char* y1, const char* y2) {
  // Gives a node's position as "column row", counted down from the given row. The turbine runs
  // leftwards from column c to c - 4, so c must be at least 4 to keep the output at column 0 or
  // right of it.
  const auto at = [row](int column, int down) { return std::to_string(column) + " " + std::to_string(row + down); };
  const std::string a(y0), b(y1), d(y2);
  return "lag ch " + at(c, 0) + " T=Tch flip\nlag rh " + at(c - 1, 0) + " T=Trh flip\nlag co " + at(c - 2, 0) +
         " T=Tco flip\nfn pw " + at(c - 3, 1) + " flip \"Fhp (" + a + " + Lambda|(" + a + " - " + b + ")) + Fip " + b +
         "|+ Flp " + d + "\" uses=Fhp,Fip,Flp,Lambda\nout o " + at(c - 4, 1) + " flip \"PMECH\"\nwire ch rh \"" + a +
         "\"\nwire rh co \"" + b + "\"\nwire co pw \"" + d + "\"\nwire rh pw\nwire ch pw\nwire pw o\n";
}

// The speed governor of the GS card: Pmax/R on the speed through the lead-lag against PREF
// and the valve, the dead band, the rate-limited servo and the valve position pgv (column 4 of
// row 1).
constexpr std::string_view kGovernorsBPAGSFront = R"diagram(
in dw 0 1 "Speed deviation"
leadlag ll 1 1 num="(Pmax / R)(1 + sT2)" den="1 + sT1" uses=R,T1,T2
in ref 1 0 "PREF"
sum s 1.5 1
fn db 2 1 "Dead band|Epsilon(e) Pmax / (2 R)" uses=Epsilon(e)
gain t3 3 1 inv=T3 uses="VE Lopen,VE Lclose" max="VE Lclose Pmax" min="-VE Lopen Pmax"
int pgv 4 1 num="1" den="s" hi=Pmax lo=Pmin nw
chain dw ll
wire ll s -
wire ref s +
chain s db t3 pgv
wire pgv s - "PGV"
)diagram";

// A PID loop of the GA card: the parameters KP, KD, KI, the integrator's limits INTG_MIN and
// INTG_MAX and the output's PID_MIN and PID_MAX, each with the loop's suffix.
std::string GovernorsBPAPID(const char* id, int c, int row, const char* n, const char* kp, const char* kd,
                            const char* ki, const char* suffix) {
  // The suffix picks the loop's limit names, so "1" yields INTG_MAX1 and PID_MAX1. The
  // integrator's limits stand in the block's text, while the output's limits are the hi and lo of
  // the block, matching the two separate clamps in GovernorLimit and RunLoop.
  const std::string p(kp), d(kd), i(ki), x(suffix);
  return "fn " + std::string(id) + " " + std::to_string(c) + " " + std::to_string(row) + " \"PID " + n + "|" + p +
         " + " + i + " / s|+ s " + d + " / (1 + 0.02 s)|integral within|INTG_MIN" + x + ", INTG_MAX" + x + "\" uses=" +
         p + "," + d + "," + i + ",INTG_MAX" + x + ",INTG_MIN" + x + " hi=PID_MAX" + x + " lo=PID_MIN" + x + "\n";
}

// The GA servo from column C of row 3 and the TB turbine under it: the rate (the servo PID's
// output within the velocity limits over Tc opening, To closing, wired into rate by the
// model), the valve position, its feedback through T2 into the servo's sum se, and the turbine.
std::string GovernorsBPAGATail(int c) {
  // The text refers to a node se that it does not define, so the caller's diagram must hold it.
  // With c = 2 the rate sits in column 2, the valve in 3, and the turbine starts in column 4 and
  // ends in column 0.
  const std::string a = std::to_string(c);
  return "fn rate " + a +
         " 3 \"v / Tc for v >= 0|v / To for v < 0|v: the input within|-VE Lclose .. VE Lopen\" "
         "uses=\"Tc,To,VE Lclose,VE Lopen\"\nint pgv " +
         std::to_string(c + 1) + " 3 num=\"1\" den=\"s\" hi=Pmax lo=Pmin nw\nlag fbk " + a + " 4 T=T2 flip\n" +
         GovernorsBPATBTurbine(c + 2, 5, "y8", "y9", "y10") + "chain rate pgv ch\nwire pgv fbk \"PGV\"\nwire fbk se - \"y7\"\n";
}

// The speed input of the GA card: the speed within its limits.
constexpr std::string_view kGovernorsBPAGASpeed = R"diagram(
in dw 0 1 "Speed deviation"
lim dwl 1 1 hi=DeltaW-max lo=DeltaW-min
chain dw dwl
)diagram";

}  // namespace

// ---- GG ----

const TTxClassInfo& TTxBPAGGGovernor::Class() {
  // Built once, on the first call. The order of the state names is the order of the state indices
  // used below: 0 is the PMech block, 1 the lead-lag, 2 and 3 the T3 and T4 lags. A state moved in
  // one place has to move in the other.
  static const TTxClassInfo info = WithBlockDiagram(
      TxGovernorClassInfo(3900, "BPA_GG", {"Pmech", "Lead-lag 1", "Integrator 3", "Integrator 4"}, {}), R"diagram(
in dw 0 1 "Speed deviation"
leadlag ll 1 1 num="(Pmax / R)(1 + sT2)" den="1 + sT1" uses=R,T1,T2
in ref 1 0 "PREF"
sum s 1.5 1
lim pl 2 1 hi=Pmax
lag t3 3 1 T=T3
lag t4 4 1 T=T4
leadlag tb 5 1 num="1 + sF T5" den="1 + sT5" uses=F,T5
out o 6 1 "PMECH"
chain dw ll
wire ll s -
wire ref s +
chain s pl t3 t4 tb o
)diagram");
  return info;
}

// The Next calls take the eight numbers in the order of the record: Pmax, R, T1, T2, T3, T4, T5,
// F. Swapping two of them gives wrong parameters without any error.
bool TTxBPAGGGovernor::ReadRecord(TTxReader& reader, int version) {
  if (!ReadGovernorRecord(reader, version, 0, 8)) return false;
  Pmax = Next();
  R = Next();
  // The values go through locals because C++ leaves the order in which function arguments are
  // evaluated open. Next calls placed straight into CreateFirstOrder could take T1 and T2 in
  // either order.
  const float t1 = Next();
  const float t2 = Next();
  InvT3 = Reciprocal(Next());
  InvT4 = Reciprocal(Next());
  const float t5 = Next();
  const float f = Next();
  bool ok = false;
  LeadLag = TTxPolyIntegrationObject::CreateFirstOrder("Lead-lag", this, 1, 1, t2, 1, t1, ok);
  // The turbine is (1 + s F T5) / (1 + s T5). With F = 0.3 and T5 = 10 a step in the valve gives
  // 30 percent of its power at once and the rest with a time constant of 10 s.
  PMech = TTxPolyIntegrationObject::CreateFirstOrder("PMech", this, 1, 1, static_cast<double>(f) * t5, 1, t5, ok);
  return true;
}

bool TTxBPAGGGovernor::Initialize(TTxIntegrationObject* integrator, TTxMessages& messages, bool attachOnly) {
  // When StartInitialize returns false the method ends with true and leaves the reference and the
  // states below untouched. The other Initialize methods here follow the same pattern.
  if (!StartInitialize(integrator, messages, attachOnly)) return true;
  const double p0 = InitialMechanicalPower();
  PowerReference = p0;
  // The gain turns a speed deviation into power: Pmax = 100 and R = 0.05 give 2000, so a deviation
  // of 0.01 asks for 20 less. R = 0 gives a gain of 0 here, which avoids the division, and is
  // refused at the end.
  Kgg = R != 0.0F ? Pmax / R : 0.0;
  // Start in equilibrium: no speed deviation, so the lead-lag puts out 0, and the two lags and the
  // turbine all hold the initial power. With the reference at the same power their derivatives
  // begin at 0 unless Pmax is below it.
  StartBlock(PMech, 0, p0, true);
  StartBlock(LeadLag, 1, 0.0, true);
  SetState(2, p0);
  SetState(3, p0);
  // A lag whose inverse time constant is 0 has no dynamics. Marked algebraic, it gets its value
  // from UpdateGovernor and is left out of GovernorDerivatives; both methods test the same mark.
  if (InvT3 == 0.0F) MarkAlgebraicState(2);
  if (InvT4 == 0.0F) MarkAlgebraicState(3);
  if (R == 0.0F) Refuse(messages, "with R = 0 have no finite speed gain");
  return true;
}

double TTxBPAGGGovernor::StateValue(int index, bool& valid) const {
  return StateOrBlockOutput(index, 0, PMech, valid);
}

// Works along the signal path, because each value may depend on the one before: the lead-lag's
// input, then state 2 from its output, then state 3 from state 2, and last the turbine's input
// from state 3. With T3 and T4 both zero a speed change thus reaches the turbine in one call.
int TTxBPAGGGovernor::UpdateGovernor(TKyDVector& x, const TKyBVector&) {
  LeadLag.BlockInput = SpeedDeviation() * Kgg;
  if (IsAlgebraicState(2)) x.Put(first_ + 2, LimitValue("PMax", PowerReference - LeadLag.BlockOutput(), -99999.0, Pmax));
  if (IsAlgebraicState(3)) x.Put(first_ + 3, x.Get(first_ + 2));
  PMech.BlockInput = x.Get(first_ + 3);
  return 0;
}

int TTxBPAGGGovernor::GovernorDerivatives(TKyDVector& dx) {
  PMech.WriteDerivatives(dx);
  LeadLag.WriteDerivatives(dx);
  // The limit sits on the lag's input, not on its state. With a reference of 80, a lead-lag output
  // of -40 and Pmax = 100 the lag heads for 100 instead of 120. The algebraic branch in
  // UpdateGovernor applies the same upper limit.
  if (!IsAlgebraicState(2))
    PutDerivative(dx, 2, (std::min(PowerReference - LeadLag.BlockOutput(), static_cast<double>(Pmax)) - State(2)) * InvT3);
  if (!IsAlgebraicState(3)) PutDerivative(dx, 3, (State(2) - State(3)) * InvT4);
  return 0;
}

// ---- GH ----

const TTxClassInfo& TTxBPAGHGovernor::Class() {
  static const TTxClassInfo info =
      WithBlockDiagram(TxGovernorClassInfo(3910, "BPA_GH", {"Pmech", "P gate valve", "y3", "Feedback"}, {}), R"diagram(
in ref 0 1 "PREF"
sum a 0.5 1
gain r 1 1 K=R
in dw 1 0 "Pmax (speed deviation)"
sum g 1.5 1
fn db 2 1 "Dead band|Pmax Epsilon(e) / 2" uses=Epsilon(e)
gain tg 3 1 inv=Tg
lag tp 4 1 T=Tp uses=Velopen,Velclose max="Velopen Pmax" min="-Velclose Pmax" nw
int pgv 5 1 num="1" den="s" hi=Pmax min=0 nw
leadlag wc 6 1 num="1 - 2s Tw/2" den="1 + s Tw/2" uses=Tw/2
out o 7 1 "PMECH"
washout fb 3 2 num="s Dd Td" den="1 + sTd" uses=Dd,Td flip
wire ref a +
chain a r g db tg tp pgv wc o
wire dw g -
wire pgv fb "PGV"
wire fb g -
wire pgv a -
)diagram");
  return info;
}

bool TTxBPAGHGovernor::ReadRecord(TTxReader& reader, int version) {
  if (!ReadGovernorRecord(reader, version, 0, 10)) return false;
  Pmax = Next();
  R = Next();
  InvTg = Reciprocal(Next());
  InvTp = Reciprocal(Next());
  // Td and Tw/2 are kept in locals because the blocks need them more than once, and the feedback
  // block has to wait for Dd, which comes three numbers later in the record.
  const float td = Next();
  const float tw2 = Next();
  bool ok = false;
  // The water column (1 - 2s Tw/2) / (1 + s Tw/2) first answers the wrong way: a valve step of +1
  // moves the power by -2 at once, before it settles at +1.
  PMech = TTxPolyIntegrationObject::CreateFirstOrder("PMech", this, 1, 1, -2.0 * tw2, 1, tw2, ok);
  const float velClose = Next();
  const float velOpen = Next();
  const float dd = Next();
  // The washout s Dd Td / (1 + s Td) has no constant term in its numerator. It answers a moving
  // valve with up to Dd times the movement and fades to 0 once the valve rests, so it does not
  // shift the steady state.
  Feedback = TTxPolyIntegrationObject::CreateFirstOrder("Feedback", this, 1, 0, static_cast<double>(td) * dd, 1, td, ok);
  const float epsilon = Next();
  // fabs makes the sign used in the record irrelevant: the opening rate ends up positive and the
  // closing rate negative, as ClampState needs them for state 2. Both scale with Pmax, so 0.1 on
  // 100 allows 10 per second.
  UpperRate = std::fabs(velOpen) * Pmax;
  LowerRate = -std::fabs(velClose) * Pmax;
  HalfBand = Pmax * epsilon / 2.0F;
  return true;
}

bool TTxBPAGHGovernor::Initialize(TTxIntegrationObject* integrator, TTxMessages& messages, bool attachOnly) {
  if (!StartInitialize(integrator, messages, attachOnly)) return true;
  const double p0 = InitialMechanicalPower();
  PowerReference = p0;
  StartBlock(PMech, 0, p0, true);
  SetState(1, p0);
  // States 1 and 2 are marked as limited and have a branch each in GovernorLimit. A further
  // limited state needs both the mark and the branch.
  MarkLimitedState(1);
  SetState(2, 0.0);
  MarkLimitedState(2);
  // A washout at rest puts out 0 for any constant input, so its output says nothing about its
  // input. The valve position is therefore given to the block before it starts at 0.
  Feedback.BlockInput = p0;
  StartBlock(Feedback, 3, 0.0, false);
  return true;
}

double TTxBPAGHGovernor::StateValue(int index, bool& valid) const { return StateOrBlockOutput(index, 0, PMech, valid); }

int TTxBPAGHGovernor::UpdateGovernor(TKyDVector& x, const TKyBVector&) {
  PMech.BlockInput = x.Get(first_ + 1);
  Feedback.BlockInput = x.Get(first_ + 1);
  return 0;
}

int TTxBPAGHGovernor::GovernorDerivatives(TKyDVector& dx) {
  PMech.WriteDerivatives(dx);
  // State 2 is the valve's speed, not a position: the valve integrates it, and its limits are the
  // rate limits.
  PutDerivative(dx, 1, State(2));
  // R weighs the valve's error against the speed. Leaving the dead band aside, the sum is 0 at
  // rest when the valve has moved by -dw Pmax / R: with R = 0.05, Pmax = 100 and a deviation of
  // 0.001 the valve settles 2 lower.
  double g = (PowerReference - State(1)) * R - SpeedDeviation() * Pmax - Feedback.BlockOutput();
  if (HalfBand > 0.0F) g = GovernorsBPAShiftedDeadBand(HalfBand, g);
  PutDerivative(dx, 2, (g * InvTg - State(2)) * InvTp);
  Feedback.WriteDerivatives(dx);
  return 0;
}

// The index counts over the whole system's state vector, so it is compared with first_ plus the
// local number. States without limits return 0.
std::uint8_t TTxBPAGHGovernor::GovernorLimit(int index, TKyDVector& x) {
  if (index == first_ + 1) return ClampState(index, x, "PGV", 0.0, Pmax);
  if (index == first_ + 2) return ClampState(index, x, "Y3", LowerRate, UpperRate);
  return 0;
}

// ---- GW with TW ----

const TTxClassInfo& TTxBPAGWTWGovernor::Class() {
  static const TTxClassInfo info =
      WithBlockDiagram(TxGovernorClassInfo(3930, "BPA_GWTW", {"Pmech", "y0", "y1"}, {}), R"diagram(
in dw 0 1 "Speed deviation"
leadlag c 1 1 num="(Pmax / R)(1 + sT2)" den="(1 + sT1)(1 + sT3)" uses=R,T1,T2,T3
in ref 1 0 "PREF"
sum s 1.5 1
lim pl 2 1 hi=Pmax lo=Pmin
leadlag wc 3 1 num="1 - 2s Tw/2" den="1 + s Tw/2" uses=Tw/2
out o 4 1 "PMECH"
chain dw c
wire c s -
wire ref s +
chain s pl wc o
)diagram");
  return info;
}

bool TTxBPAGWTWGovernor::ReadRecord(TTxReader& reader, int version) {
  if (!ReadGovernorRecord(reader, version, 0, 7)) return false;
  Pmax = Next();
  Pmin = Next();
  R = Next();
  const double t1 = Next();
  const double t2 = Next();
  const double t3 = Next();
  bool ok = false;
  // The denominator (1 + sT1)(1 + sT3) is passed multiplied out as 1, T1 + T3, T1 T3. T1 = 0.1 and
  // T3 = 0.5 give 1, 0.6 and 0.05. The block is of second order and fills states 1 and 2.
  Input = TTxPolyIntegrationObject::CreatePoly2("Input", this, 2, 1, t2, 0, 1, t1 + t3, t1 * t3, ok);
  const float tw2 = Next();
  PMech = TTxPolyIntegrationObject::CreateFirstOrder("PMech", this, 1, 1, -2.0 * tw2, 1, tw2, ok);
  Kgw = R != 0.0F ? Pmax / R : 0.0;
  return true;
}

bool TTxBPAGWTWGovernor::Initialize(TTxIntegrationObject* integrator, TTxMessages& messages, bool attachOnly) {
  if (!StartInitialize(integrator, messages, attachOnly)) return true;
  const double p0 = InitialMechanicalPower();
  PowerReference = p0;
  StartBlock(PMech, 0, p0, true);
  StartBlock(Input, 1, 0.0, true);
  // A zero R ends the start here, so the check of the starting power against the gate limits is
  // skipped for a governor that is refused anyway.
  if (R == 0.0F) {
    Refuse(messages, "with R = 0 have no finite speed gain");
    return true;
  }
  NoteStartOutside(messages, "gate", p0, Pmin, Pmax);
  return true;
}

double TTxBPAGWTWGovernor::StateValue(int index, bool& valid) const {
  return StateOrBlockOutput(index, 0, PMech, valid);
}

int TTxBPAGWTWGovernor::UpdateGovernor(TKyDVector&, const TKyBVector&) {
  Input.BlockInput = SpeedDeviation() * Kgw;
  // The gate has no state of its own: its limits act directly on the reference less the speed's
  // share. With a reference of 80, a settled input block at -20 and Pmax = 95 the water column
  // gets 95. The input block is fed first, since its output is read here.
  PMech.BlockInput = LimitValue("P", PowerReference - Input.BlockOutput(), Pmin, Pmax);
  return 0;
}

int TTxBPAGWTWGovernor::GovernorDerivatives(TKyDVector& dx) {
  PMech.WriteDerivatives(dx);
  Input.WriteDerivatives(dx);
  return 0;
}

// ---- GS with TA, TB and TC ----

const TTxClassInfo& TTxBPAGSTAGovernor::Class() {
  static const std::string diagram = std::string(kGovernorsBPAGSFront) + R"diagram(
lag ch 5 1 T=Tch
out o 6 1 "PMECH"
chain pgv ch o
note K1 "Read with the TA turbine, not used"
)diagram";
  // With this turbine the steam chest's lag is itself the mechanical power and stands first,
  // before the valve and the lead-lag. The TB and TC lists begin with the valve, which is why the
  // shared code asks ValveState, LeadLagState and FirstStageState for the positions.
  static const TTxClassInfo info = WithBlockDiagram(
      TxGovernorClassInfo(3932, "BPA_GSTA", {"Pmech", "P gate valve", "Lead-lag"}, {}), diagram);
  return info;
}

const TTxClassInfo& TTxBPAGSTBGovernor::Class() {
  static const std::string diagram =
      std::string(kGovernorsBPAGSFront) + GovernorsBPATBTurbine(5, 3, "y3", "y4", "y5") + "wire pgv ch\n";
  static const TTxClassInfo info = WithBlockDiagram(
      TxGovernorClassInfo(3934, "BPA_GSTB", {"P gate valve", "Lead-lag", "y3", "y4", "y5"}, {}), diagram);
  return info;
}

const TTxClassInfo& TTxBPAGSTCGovernor::Class() {
  static const std::string diagram = std::string(kGovernorsBPAGSFront) + R"diagram(
lag ch 5 3 T=Tch flip
lag r1 4 3 T=Trh1 flip
lag r2 3 3 T=Trh2 flip
lag co 2 3 T=Tco flip
fn pw 1 4 flip "Fvhp y3 + Fhp y4|+ Fip y5|+ Flp y6" uses=Fvhp,Fhp,Fip,Flp
out o 0 4 flip "PMECH"
wire pgv ch
wire ch r1 "y3"
wire r1 r2 "y4"
wire r2 co "y5"
wire co pw "y6"
wire r2 pw
wire r1 pw
wire ch pw
wire pw o
)diagram";
  static const TTxClassInfo info = WithBlockDiagram(
      TxGovernorClassInfo(3936, "BPA_GSTC", {"P gate valve", "Lead-lag", "y3", "y4", "y5", "y6"}, {}), diagram);
  return info;
}

// The common reader of the three GS cards. The first nine numbers belong to the governor and the
// rest, up to singles, to the turbine. TurbinePower reads up to Turbine[6] for TB and Turbine[7]
// for TC, so singles must be at least 16 and 17 there.
bool TTxBPAGSGovernor::ReadGS(TTxReader& reader, int version, int singles) {
  if (!ReadGovernorRecord(reader, version, 0, singles)) return false;
  Pmax = Next();
  Pmin = Next();
  R = Next();
  const float t1 = Next();
  const float t2 = Next();
  bool ok = false;
  LeadLag = TTxPolyIntegrationObject::CreateFirstOrder("Lead-lag", this, 1, 1, t2, 1, t1, ok);
  InvT3 = Reciprocal(Next());
  const float velOpen = Next();
  const float velClose = Next();
  const float epsilon = Next();
  Turbine.clear();
  // Time constants stand at the even places and power fractions at the odd ones, stage by stage,
  // and what follows the last stage stays as read. For TB, places 0, 2 and 4 become reciprocals,
  // while Lambda at place 6 lies beyond the loop's bound of 2 x 3.
  for (int k = 10; k <= singles; ++k) Turbine.push_back(Next());
  // The time constants of the stages are kept as reciprocals.
  for (std::size_t k = 0; k < Turbine.size() && k < static_cast<std::size_t>(2 * Stages()); k += 2)
    Turbine[k] = Reciprocal(Turbine[k]);
  Kgs = R != 0.0F ? Pmax / R : 0.0;
  UpperRate = std::fabs(velClose) * Pmax;
  LowerRate = -std::fabs(velOpen) * Pmax;
  // The band is given in speed but applied to a power error, so it is scaled by the gain, which
  // must be computed first. Epsilon = 0.002 and a gain of 2000 give a half band of 2.
  HalfBand = static_cast<float>(epsilon * Kgs / 2.0);
  return true;
}

bool TTxBPAGSGovernor::Initialize(TTxIntegrationObject* integrator, TTxMessages& messages, bool attachOnly) {
  if (!StartInitialize(integrator, messages, attachOnly)) return true;
  const double p0 = InitialMechanicalPower();
  PowerReference = p0;
  SetState(ValveState(), p0);
  MarkLimitedState(ValveState());
  StartBlock(LeadLag, LeadLagState(), 0.0, true);
  for (int k = 0; k < Stages(); ++k) {
    SetState(FirstStageState() + k, p0);
    // A zero steam-chest time constant freezes the first stage; a later stage without one
    // follows the stage before it.
    if (k > 0 && StageInverse(k) == 0.0F) MarkAlgebraicState(FirstStageState() + k);
  }
  if (R == 0.0F) {
    Refuse(messages, "with R = 0 have no finite speed gain");
    return true;
  }
  NoteStartOutside(messages, "valve", p0, Pmin, Pmax);
  return true;
}

// The lags of the valve and the stages are plain states whose value is the signal itself, so the
// base class answers for all indices.
double TTxBPAGSGovernor::StateValue(int index, bool& valid) const {
  return TTxGenericGovernorModel::StateValue(index, valid);
}

int TTxBPAGSGovernor::UpdateGovernor(TKyDVector& x, const TKyBVector&) {
  LeadLag.BlockInput = SpeedDeviation() * Kgs;
  // Starts at the second stage, as the first is not marked algebraic. The rising order lets a
  // value pass through several stages without time constant in one call.
  for (int k = 1; k < Stages(); ++k) {
    const int s = FirstStageState() + k;
    if (IsAlgebraicState(s)) x.Put(first_ + s, x.Get(first_ + s - 1));
  }
  return 0;
}

int TTxBPAGSGovernor::GovernorDerivatives(TKyDVector& dx) {
  // The valve position is fed back without lag, so at rest the valve stands at the reference less
  // the speed's share, to within half the dead band.
  double e = PowerReference - State(ValveState()) - LeadLag.BlockOutput();
  if (HalfBand > 0.0F) e = GovernorsBPAShiftedDeadBand(HalfBand, e);
  // The limits apply to the rate after the division by T3. An error of 3 with T3 = 0.1 asks for 30
  // per second and is cut to 10 if that is the upper rate.
  PutDerivative(dx, ValveState(), LimitValue(RateText(), e * InvT3, LowerRate, UpperRate));
  LeadLag.WriteDerivatives(dx);
  double upstream = State(ValveState());
  for (int k = 0; k < Stages(); ++k) {
    const int s = FirstStageState() + k;
    if (!IsAlgebraicState(s)) PutDerivative(dx, s, (upstream - State(s)) * StageInverse(k));
    // The stage's state is handed on even when it is algebraic, so the next stage works on the
    // value UpdateGovernor copied there.
    upstream = State(s);
  }
  return 0;
}

std::uint8_t TTxBPAGSGovernor::GovernorLimit(int index, TKyDVector& x) {
  if (index != first_ + ValveState()) return 0;
  return ClampState(index, x, Stages() == 1 ? "P" : "PGV", Pmin, Pmax);
}

// Lambda adds to the high-pressure part while the reheater lags behind the steam chest. With
// fractions 0.3, 0.4, 0.3, Lambda = 0.5 and stages at 100, 90, 90 the power is 0.3 x 105 + 36 + 27
// = 94.5. In steady state the Lambda term vanishes, and the stage power comes back unchanged if
// the fractions add up to 1.
double TTxBPAGSTBGovernor::TurbinePower() const {
  const double y3 = State(2), y4 = State(3), y5 = State(4);
  const double fhp = Turbine[1], fip = Turbine[3], flp = Turbine[5], lambda = Turbine[6];
  return fhp * (y3 + lambda * (y3 - y4)) + fip * y4 + flp * y5;
}

double TTxBPAGSTCGovernor::TurbinePower() const {
  return Turbine[1] * State(2) + Turbine[3] * State(3) + Turbine[5] * State(4) + Turbine[7] * State(5);
}

// ---- GL with TB ----

const TTxClassInfo& TTxBPAGLTBGovernor::Class() {
  static const std::string diagram = R"diagram(
in dw 0 1 "Speed deviation"
lag tr 1 1 K=K T=Tr
in ref 1 0 "PREF"
sum s 1.5 1
lag tb 2 1 T=Tb
sum sv 2.5 1
fn db 3 1 "Dead band|K Epsilon(e) / 2" uses=Epsilon(e)
fn rt 4 1 "v / Tc for v > 0|v / To for v < 0|v: the input within|-VE Lclose .. VE Lopen" uses="Tc,To,VE Lclose,VE Lopen"
int pgv 5 1 num="1" den="s" hi=Pmax lo=Pmin nw
chain dw tr
wire tr s -
wire ref s +
chain s tb
wire tb sv +
chain sv db rt pgv ch
wire pgv sv - "PGV"
note Pe "Unit rating, MW: read, not used"
)diagram" + GovernorsBPATBTurbine(6, 3, "y2", "y3", "y4");
  static const TTxClassInfo info = WithBlockDiagram(
      TxGovernorClassInfo(3940, "BPA_GLTB", {"y0", "y1", "P gate valve", "y2", "y3", "y4"}, {}), diagram);
  return info;
}

bool TTxBPAGLTBGovernor::ReadRecord(TTxReader& reader, int version) {
  if (!ReadGovernorRecord(reader, version, 0, 18)) return false;
  Next();  // Pe: the unit's rating, not used
  K = Next();
  const float epsilon = Next();
  InvTr = Reciprocal(Next());
  InvTb = Reciprocal(Next());
  InvTo = Reciprocal(Next());
  InvTc = Reciprocal(Next());
  // Stored with their signs, so that the pair can serve directly as lower and upper limit of the
  // servo's input. Unlike the rates of the GS card they are not scaled by Pmax.
  VelClose = -std::fabs(Next());
  VelOpen = std::fabs(Next());
  Pmax = Next();
  Pmin = Next();
  // Reads Tch, Fhp, Trh, Fip, Tco, Flp, Lambda. Places 0, 2 and 4 are turned into reciprocals;
  // place 6 is even too, but holds the factor Lambda, hence the test k < 6.
  for (int k = 0; k < 7; ++k) Turbine[k] = k % 2 == 0 && k < 6 ? Reciprocal(Next()) : Next();
  HalfBand = epsilon * K / 2.0F;
  return true;
}

bool TTxBPAGLTBGovernor::Initialize(TTxIntegrationObject* integrator, TTxMessages& messages, bool attachOnly) {
  if (!StartInitialize(integrator, messages, attachOnly)) return true;
  const double p0 = InitialMechanicalPower();
  PowerReference = p0;
  SetState(0, 0.0);
  if (InvTr == 0.0F) MarkAlgebraicState(0);
  SetState(1, p0);
  if (InvTb == 0.0F) MarkAlgebraicState(1);
  SetState(2, p0);
  MarkLimitedState(2);
  for (int k = 0; k < 3; ++k) {
    SetState(3 + k, p0);
    // Here the steam chest may be algebraic too: with Tch = 0 it follows the valve at once, unlike
    // the first stage of the GS turbines.
    if (Turbine[2 * k] == 0.0F) MarkAlgebraicState(3 + k);
  }
  NoteStartOutside(messages, "valve", p0, Pmin, Pmax);
  return true;
}

int TTxBPAGLTBGovernor::UpdateGovernor(TKyDVector& x, const TKyBVector&) {
  // The order follows the signal: the speed signal before the reference's lag that subtracts it,
  // then the stages from the valve onward. The valve, state 2, is a true integrator and is not set
  // here.
  if (IsAlgebraicState(0)) x.Put(first_, K * SpeedDeviation());
  if (IsAlgebraicState(1)) x.Put(first_ + 1, PowerReference - x.Get(first_));
  for (int k = 3; k <= 5; ++k)
    if (IsAlgebraicState(k)) x.Put(first_ + k, x.Get(first_ + k - 1));
  return 0;
}

int TTxBPAGLTBGovernor::GovernorDerivatives(TKyDVector& dx) {
  if (!IsAlgebraicState(0)) PutDerivative(dx, 0, (K * SpeedDeviation() - State(0)) * InvTr);
  if (!IsAlgebraicState(1)) PutDerivative(dx, 1, (PowerReference - State(0) - State(1)) * InvTb);
  double b = State(1) - State(2);
  if (HalfBand > 0.0F) b = GovernorsBPAShiftedDeadBand(HalfBand, b);
  // The limits cut the error before it is divided by the time constant, so the valve's largest
  // rate is VelOpen / Tc. An error of 0.5 with VelOpen = 0.1 and Tc = 0.2 moves the valve by 0.5
  // per second.
  const double v = LimitValue("Velocity", b, VelClose, VelOpen);
  PutDerivative(dx, 2, v > 0.0 ? v * InvTc : (v < 0.0 ? v * InvTo : 0.0));
  for (int k = 0; k < 3; ++k)
    if (!IsAlgebraicState(3 + k)) PutDerivative(dx, 3 + k, (State(2 + k) - State(3 + k)) * Turbine[2 * k]);
  return 0;
}

std::uint8_t TTxBPAGLTBGovernor::GovernorLimit(int index, TKyDVector& x) {
  return index == first_ + 2 ? ClampState(index, x, "PGV", Pmin, Pmax) : 0;
}

double TTxBPAGLTBGovernor::TurbinePower() const {
  const double y2 = State(3), y3 = State(4), y4 = State(5);
  return Turbine[1] * (y2 + Turbine[6] * (y2 - y3)) + Turbine[3] * y3 + Turbine[5] * y4;
}

// ---- The GA/TB family ----

void TTxBPAGATBGovernor::ReadLoop(TPID& loop, const char* name, int integrator, const char* text) {
  loop.Kp = Next();
  const double kd = Next();
  loop.Ki = Next();
  loop.IntMax = Next();
  loop.IntMin = Next();
  loop.PidMax = Next();
  loop.PidMin = Next();
  loop.Integrator = integrator;
  loop.Text = text;
  bool ok = false;
  // The derivative part is s Kd / (1 + 0.02 s): the small lag keeps a jump of the error finite, at
  // Kd / 0.02 or 50 Kd, and the part fades to 0 for a steady error.
  loop.Derivative = TTxPolyIntegrationObject::CreateFirstOrder(name, this, 1, 0, kd, 1, 0.02, ok);
}

// Only the GI card carries the two CON limits, placed before Tc. The last number is T2, the time
// constant of the valve's feedback, kept as InvStage[0] ahead of the three turbine stages that
// ReadTurbine fills in.
void TTxBPAGATBGovernor::ReadServo(bool withConLimits) {
  if (withConLimits) {
    ConMax = Next();
    ConMin = Next();
  }
  InvTc = Reciprocal(Next());
  InvTo = Reciprocal(Next());
  VelClose = -std::fabs(Next());
  VelOpen = std::fabs(Next());
  Pmax = Next();
  Pmin = Next();
  InvStage[0] = Reciprocal(Next());
}

void TTxBPAGATBGovernor::ReadTurbine() {
  InvStage[1] = Reciprocal(Next());
  Fhp = Next();
  InvStage[2] = Reciprocal(Next());
  Fip = Next();
  InvStage[3] = Reciprocal(Next());
  Flp = Next();
  Lambda = Next();
}

// Lays out five states from the valve on: the valve, its feedback, the steam chest, the reheater
// and the crossover. The starting values of the loops' integrators depend on the card's modes and
// are set by the callers.
void TTxBPAGATBGovernor::StartValveAndTurbine(double p0) {
  const int v = ValveState();
  SetState(v, p0);
  MarkLimitedState(v);
  for (int k = 0; k < 4; ++k) {
    SetState(v + 1 + k, p0);
    if (InvStage[k] == 0.0F) MarkAlgebraicState(v + 1 + k);
  }
  for (std::size_t k = 0; k < Loops.size(); ++k) {
    StartBlock(Loops[k].Derivative, Loops[k].Integrator - 1, 0.0, true);
    MarkLimitedState(Loops[k].Integrator);
  }
}

// Hands the error to the derivative block before reading its output, so the call also prepares
// that block's derivatives. With an integral of 50, Kp = 2 and a steady error of 3 the output is
// 56, cut to PidMax if that is lower. The integral has limits of its own in GovernorLimit.
double TTxBPAGATBGovernor::RunLoop(TPID& loop, double error) {
  loop.Derivative.BlockInput = error;
  return LimitValue("PID", State(loop.Integrator) + loop.Derivative.BlockOutput() + loop.Kp * error, loop.PidMin,
                    loop.PidMax);
}

double TTxBPAGATBGovernor::TurbinePower() const {
  const int v = ValveState();
  // The turbine starts two places after the valve, because the place between them is the servo's
  // feedback.
  const double y8 = State(v + 2), y9 = State(v + 3), y10 = State(v + 4);
  return Fhp * (y8 + Lambda * (y8 - y9)) + Fip * y9 + Flp * y10;
}

int TTxBPAGATBGovernor::UpdateGovernor(TKyDVector& x, const TKyBVector&) {
  if (IsAlgebraicState(0)) x.Put(first_, SpeedTarget());
  const int v = ValveState();
  // The feedback and the steam chest follow the valve, each later stage the one before.
  const int inputs[] = {v, v, v + 2, v + 3};
  for (int k = 0; k < 4; ++k)
    if (IsAlgebraicState(v + 1 + k)) x.Put(first_ + v + 1 + k, x.Get(first_ + inputs[k]));
  std::vector<double> errors;
  // The result and the errors are dropped. The call matters for the inputs it gives the loops'
  // derivative blocks, and it comes last so that the algebraic states are set first.
  Servo(errors);
  return 0;
}

int TTxBPAGATBGovernor::GovernorDerivatives(TKyDVector& dx) {
  if (!IsAlgebraicState(0)) PutDerivative(dx, 0, (SpeedTarget() - State(0)) * InvTlag);
  std::vector<double> errors;
  // Has to come before the loop below: it sets the derivative blocks' inputs and fills one error
  // per entry of Loops, in the same order. A card whose Servo returned fewer errors would be read
  // past the end.
  const double servo = Servo(errors);
  for (std::size_t k = 0; k < Loops.size(); ++k) {
    // The integral follows the error even while the loop's output is held at its limit; it stops
    // at its own limits.
    PutDerivative(dx, Loops[k].Integrator, Loops[k].Ki * errors[k]);
    Loops[k].Derivative.WriteDerivatives(dx);
  }
  const int v = ValveState();
  const double rate = LimitValue("Velocity", servo, VelClose, VelOpen);
  // The limited error keeps its sign, which selects the time constant: Tc when opening, To when
  // closing.
  PutDerivative(dx, v, rate * (rate >= 0.0 ? InvTc : InvTo));
  const int inputs[] = {v, v, v + 2, v + 3};
  for (int k = 0; k < 4; ++k)
    if (!IsAlgebraicState(v + 1 + k)) PutDerivative(dx, v + 1 + k, (State(inputs[k]) - State(v + 1 + k)) * InvStage[k]);
  return 0;
}

std::uint8_t TTxBPAGATBGovernor::GovernorLimit(int index, TKyDVector& x) {
  if (index == first_ + ValveState()) return ClampState(index, x, "PGV", Pmin, Pmax);
  for (const TPID& loop : Loops)
    if (index == first_ + loop.Integrator) return ClampState(index, x, loop.Text, loop.IntMin, loop.IntMax);
  return 0;
}

// ---- GJ ----

const TTxClassInfo& TTxBPAGJGATBGovernor::Class() {
  static const std::string diagram =
      std::string(kGovernorsBPAGASpeed) + R"diagram(
lag y0 2 1 T=T1
fn db 3 1 "K1 DB(y0)|dead band|Epsilon(e) / 2" uses=K1,Epsilon(e)
in ref 3 0 "PREF"
sum dm 3.5 1
sum e1 4.5 1
in pe 4 2 "P"
in dmi 5 0 "demand"
fn mode 6 1 "r2 by Control Mode|1: PID 1, P = PMECH|2: demand, e1 = 0|3: K2 demand + PID 1,|P = Pe" uses="Control Mode,K2"
out r2 7 1 "r2"
in r2i 0 3 "r2"
sum se 0.5 3
chain dwl y0 db
wire db dm -
wire ref dm +
wire dm e1 + "demand"
wire pe e1 -
chain e1 pid1
wire dmi mode
chain pid1 mode r2
wire r2i se +
chain se pid2 rate
)diagram" + GovernorsBPAPID("pid1", 5, 1, "1", "KP1", "KD1", "KI1", "1") +
      GovernorsBPAPID("pid2", 1, 3, "2", "KP2", "KD2", "KI2", "2") + GovernorsBPAGATail(2);
  static const TTxClassInfo info = WithBlockDiagram(
      TxGovernorClassInfo(3942, "BPA_GJGATB", {"y0", "y1", "y2", "y5", "y6", "PGV", "y7", "y8", "y9", "y10"}, {}),
      diagram);
  return info;
}

bool TTxBPAGJGATBGovernor::ReadRecord(TTxReader& reader, int version) {
  if (!ReadGovernorRecord(reader, version, 1, 34)) return false;
  Mode = NextInteger();
  InvTlag = Reciprocal(Next());
  Eps = Next();
  K1 = Next();
  // Resets both loops and fixes their number before ReadLoop fills them through references. The
  // valve and turbine helpers go by the size of this vector.
  Loops.assign(2, TPID());
  ReadLoop(Loops[0], "Derivative Y1", 2, "Y2");
  K2 = Next();
  DeltaMax = Next();
  DeltaMin = Next();
  ReadServo(false);
  ReadLoop(Loops[1], "Derivative Y5", 4, "Y6");
  ReadTurbine();
  return true;
}

bool TTxBPAGJGATBGovernor::Initialize(TTxIntegrationObject* integrator, TTxMessages& messages, bool attachOnly) {
  if (!StartInitialize(integrator, messages, attachOnly)) return true;
  const double p0 = InitialMechanicalPower();
  PowerReference = p0;
  SetState(0, 0.0);
  if (InvTlag == 0.0F) MarkAlgebraicState(0);
  // The servo's input r2 must equal the initial power at the start. Mode 1 takes it wholly from
  // the integral, mode 2 from the demand. Mode 3 adds both, so the integral holds the remainder:
  // with K2 = 0.4 and 100 it is 60 beside 40 from the demand.
  SetState(2, Mode == 1 ? p0 : (Mode == 3 ? (1.0 - K2) * p0 : 0.0));
  SetState(4, 0.0);
  StartValveAndTurbine(p0);
  return true;
}

double TTxBPAGJGATBGovernor::Servo(std::vector<double>& errors) {
  // The dead band acts on the lagged speed. With Eps = 0.002 a speed signal of 0.003 leaves 0.002,
  // which at K1 = 2000 lowers the demand by 4.
  const double w = GovernorsBPAShiftedDeadBand(Eps / 2.0, State(0));
  const double demand = PowerReference - K1 * w;
  // Mode 1 controls the turbine's power and mode 3 the electrical power. In mode 2 the error stays
  // 0, so the first loop's integral does not move.
  double e1 = 0.0;
  if (Mode == 1) e1 = demand - TurbinePower();
  if (Mode == 3) e1 = demand - GenElectricalPower();
  const double pid1 = RunLoop(Loops[0], e1);
  double r2 = 0.0;
  if (Mode == 1) r2 = pid1;
  if (Mode == 2) r2 = demand;
  if (Mode == 3) r2 = K2 * demand + pid1;
  const double e2 = r2 - State(ValveState() + 1);
  errors = {e1, e2};
  return RunLoop(Loops[1], e2);
}

// ---- GK ----

const TTxClassInfo& TTxBPAGKGATBGovernor::Class() {
  static const std::string diagram =
      std::string(kGovernorsBPAGASpeed) + R"diagram(
lag y0 2 1 T=Tw top="no lag for Control Select not 0"
fn db 3 1 "w = y0 for Control Select 0,|else DB(y0), the dead|band Epsilon(e) / 2" uses="Control Select,Epsilon(e)"
gain k1 4 1 K=K1
sum e1 4.5 1
in p0 4 0 "P0 (initial power)"
in pt 4 2 "PMECH"
in dmi 5 0 "PREF - K1 w"
fn mode 6 1 "r2 by Control Mode|1, 2: PREF - K1 w|3: PID 1|(e1 = 0 in mode 1)" uses="Control Mode"
out r2 7 1 "r2"
in r2i 0 3 "r2"
sum se 0.5 3
chain dwl y0 db k1
wire k1 e1 -
wire p0 e1 +
wire pt e1 -
chain e1 pid1
wire dmi mode
chain pid1 mode r2
wire r2i se +
chain se pid2 rate
note K2 "Read, not used"
)diagram" + GovernorsBPAPID("pid1", 5, 1, "1", "KP1", "KD1", "KI1", "1") +
      GovernorsBPAPID("pid2", 1, 3, "2", "KP2", "KD2", "KI2", "2") + GovernorsBPAGATail(2);
  static const TTxClassInfo info = WithBlockDiagram(
      TxGovernorClassInfo(3944, "BPA_GKGATB", {"y0", "y1", "y2", "y5", "y6", "PGV", "y7", "y8", "y9", "y10"}, {}),
      diagram);
  return info;
}

bool TTxBPAGKGATBGovernor::ReadRecord(TTxReader& reader, int version) {
  if (!ReadGovernorRecord(reader, version, 2, 34)) return false;
  Select = NextInteger();
  Mode = NextInteger();
  InvTlag = Reciprocal(Next());
  Eps = Next();
  K1 = Next();
  K2 = Next();  // read, not used
  Loops.assign(2, TPID());
  ReadLoop(Loops[0], "Derivative Y1", 2, "Y2");
  DeltaMax = Next();
  DeltaMin = Next();
  ReadServo(false);
  ReadLoop(Loops[1], "Derivative Y5", 4, "Y6");
  ReadTurbine();
  // With the dead band the speed enters without lag.
  if (Select != 0) InvTlag = 0.0F;
  return true;
}

bool TTxBPAGKGATBGovernor::Initialize(TTxIntegrationObject* integrator, TTxMessages& messages, bool attachOnly) {
  if (!StartInitialize(integrator, messages, attachOnly)) return true;
  const double p0 = InitialMechanicalPower();
  PowerReference = p0;
  SetState(0, 0.0);
  if (InvTlag == 0.0F) MarkAlgebraicState(0);
  // In modes 2 and 3 the integral starts at the initial power, so that in mode 3 the loop's
  // output, with an error of 0, already equals the valve's position.
  SetState(2, Mode == 2 || Mode == 3 ? p0 : 0.0);
  SetState(4, 0.0);
  StartValveAndTurbine(p0);
  return true;
}

double TTxBPAGKGATBGovernor::Servo(std::vector<double>& errors) {
  const double w = Select != 0 ? GovernorsBPAShiftedDeadBand(Eps / 2.0, State(0)) : State(0);
  // Modes 2 and 3: the load reference (the initial power until a set point moves it) against
  // the turbine's, with the speed's share; the loop's integrator holds that power.
  const double e1 = Mode == 2 || Mode == 3 ? PowerReference - TurbinePower() - K1 * w : 0.0;
  const double pid1 = RunLoop(Loops[0], e1);
  double r2 = 0.0;
  // Modes 1 and 2 drive the servo straight from the reference and the speed; in mode 3 the first
  // loop's output takes their place.
  if (Mode == 1 || Mode == 2) r2 = PowerReference - K1 * w;
  if (Mode == 3) r2 = pid1;
  const double e2 = r2 - State(ValveState() + 1);
  errors = {e1, e2};
  return RunLoop(Loops[1], e2);
}

// ---- GI ----

const TTxClassInfo& TTxBPAGIGATBGovernor::Class() {
  static const std::string diagram =
      std::string(kGovernorsBPAGASpeed) + R"diagram(
fn db 2 1 "K DB(w)|dead band|Epsilon(e) / 2" uses=K,Epsilon(e)
lag y0 3 1 T=T1
sum e1 3.5 1
in ref 3 0 "PREF"
in pe 3 2 "Pe"
in lrf 4 0 "PREF - y0"
fn lb 5 1 "load by LoadBreaker|2: PID 1|1: PREF - y0|else 0" uses=LoadBreaker
sum e2 5.5 1
in pt 5 2 "PMECH"
in ld 6 0 "load"
fn pb 7 1 "pressure by PressBreaker|2: PID 2|1: load|else 0" uses=PressBreaker
out pr 8 1 "pressure"
in pri 0 3 "pressure"
lim con 1 3 hi=CON_MAX lo=CON_MIN
sum se 1.5 3
chain dwl db y0
wire y0 e1 - "y0"
wire ref e1 +
wire pe e1 -
chain e1 pid1
wire lrf lb
chain pid1 lb
wire lb e2 +
wire pt e2 -
chain e2 pid2
wire ld pb
chain pid2 pb pr
chain pri con se pid3 rate
)diagram" + GovernorsBPAPID("pid1", 4, 1, "1", "KP1", "KD1", "KI1", "1") +
      GovernorsBPAPID("pid2", 6, 1, "2", "KP2", "KD2", "KI2", "2") +
      GovernorsBPAPID("pid3", 2, 3, "3", "Kp", "Kd", "Ki", "") + GovernorsBPAGATail(3);
  static const TTxClassInfo info = WithBlockDiagram(
      TxGovernorClassInfo(3946, "BPA_GIGATB",
                          {"y0", "y1", "y2", "y3", "y4", "y5", "y6", "PGV", "y7", "y8", "y9", "y10"}, {}),
      diagram);
  return info;
}

bool TTxBPAGIGATBGovernor::ReadRecord(TTxReader& reader, int version) {
  if (!ReadGovernorRecord(reader, version, 2, 42)) return false;
  LoadBreaker = NextInteger();
  PressBreaker = NextInteger();
  InvTlag = Reciprocal(Next());
  Eps = Next();
  K = Next();
  // Three loops here, with integrators at states 2, 4 and 6, each behind its derivative block.
  // They are filled in the order of the record, where the servo's numbers stand between the second
  // and third loop.
  Loops.assign(3, TPID());
  ReadLoop(Loops[0], "Derivative Y1", 2, "Y2");
  DeltaMax = Next();
  DeltaMin = Next();
  ReadLoop(Loops[1], "Derivative Y3", 4, "Y4");
  ReadServo(true);
  ReadLoop(Loops[2], "Derivative Y5", 6, "Y6");
  ReadTurbine();
  return true;
}

// Band and gain act before the lag here, so state 0 already is a power and Servo subtracts it
// without a further factor. GJ and GK apply both after the lag.
double TTxBPAGIGATBGovernor::SpeedTarget() { return K * GovernorsBPAShiftedDeadBand(Eps / 2.0, LimitedSpeed()); }

bool TTxBPAGIGATBGovernor::Initialize(TTxIntegrationObject* integrator, TTxMessages& messages, bool attachOnly) {
  if (!StartInitialize(integrator, messages, attachOnly)) return true;
  const double p0 = InitialMechanicalPower();
  // In equilibrium the valve loop's reference is the initial power: the loop taken in holds it
  // in its integrator, a bypassed load loop takes it as the reference.
  PowerReference = p0;
  SetState(0, 0.0);
  if (InvTlag == 0.0F) MarkAlgebraicState(0);
  SetState(2, LoadBreaker == 2 ? p0 : 0.0);
  SetState(4, PressBreaker == 2 ? p0 : 0.0);
  // The servo loop's integral starts at 0 because its output is the valve's speed, which must be 0
  // at rest. The integrals of the loops before it carry a power instead.
  SetState(6, 0.0);
  StartValveAndTurbine(p0);
  return true;
}

double TTxBPAGIGATBGovernor::Servo(std::vector<double>& errors) {
  const double y0 = State(0);
  // The load loop compares with the electrical power. When it is not selected its error is 0, so
  // its integral stays where it started; the pressure loop is treated alike.
  const double e1 = LoadBreaker == 2 ? PowerReference - GenElectricalPower() - y0 : 0.0;
  const double pid1 = RunLoop(Loops[0], e1);
  // The two breakers choose independently, and the load is worked out first because the pressure
  // stage takes it as its reference or passes it on. With LoadBreaker = 1 and PressBreaker = 2, a
  // reference of 100 and a speed signal of 4 ask the pressure loop for 96.
  const double load = LoadBreaker == 2 ? pid1 : (LoadBreaker == 1 ? PowerReference - y0 : 0.0);
  const double e2 = PressBreaker == 2 ? load - TurbinePower() : 0.0;
  const double pid2 = RunLoop(Loops[1], e2);
  const double pressure = PressBreaker == 1 ? load : (PressBreaker == 2 ? pid2 : 0.0);
  // The CON limits cut the servo's reference, not the valve. A start at 80 with ConMax = 75
  // therefore begins with an error of -5 and the valve closes.
  const double e3 = LimitValue("PCV", pressure, ConMin, ConMax) - State(ValveState() + 1);
  errors = {e1, e2, e3};
  return RunLoop(Loops[2], e3);
}

// ---- Load references of a set point: each card governor's reference is its power ----

double TTxBPAGGGovernor::ReferenceForSetpoint(double pm) const { return pm; }
// At rest the valve's speed and the washout are 0 and the water column has a gain of 1, so without
// a speed deviation the power equals the reference, apart from the dead band.
double TTxBPAGHGovernor::ReferenceForSetpoint(double pm) const { return pm; }
double TTxBPAGWTWGovernor::ReferenceForSetpoint(double pm) const { return pm; }
double TTxBPAGSGovernor::ReferenceForSetpoint(double pm) const { return pm; }
double TTxBPAGLTBGovernor::ReferenceForSetpoint(double pm) const { return pm; }
double TTxBPAGATBGovernor::ReferenceForSetpoint(double pm) const { return pm; }

}  // namespace ky
