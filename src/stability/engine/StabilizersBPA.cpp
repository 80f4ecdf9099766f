// The BPA card stabilizers: SP with its variants SS, SF and SG, SH and SH+, and SI.
#include <cmath>
#include <string>
#include <string_view>

#include "stability/engine/PowerSystem.h"
#include "stability/engine/StabilizerModels.h"

namespace ky {

namespace {

// ---- the block diagrams ----

// SP and its variants: the main SIGNAL and the voltage change through their transducers, the
// washout, three lead-lags, the asymmetric output limit and the voltage cut-off.
std::string StabilizersBPASPDiagram(std::string_view signal) {
  // The view becomes a std::string first because a literal and a string_view cannot be joined with
  // +. The raw string then carries on from the newline that ends the quoted label, so its first
  // statement starts a line of its own.
  return "in sig 0 0 \"" + std::string(signal) + "\"\n" + R"diagram(lag qs 1 0 K=Kqs T=Tqs
in dv 0 1 "VT - VT0"
lag qv 1 1 num="-Kqv" den="1 + sTqv" uses=Kqv,Tqv
sum s 1.5 0
washout w 2 0 T=Tq
leadlag l1 3 0 TA=Tpq1 TB=Tq1
leadlag l2 4 0 TA=Tpq2 TB=Tq2
leadlag l3 5 0 TA=Tpq3 TB=Tq3
lim vl 6 0 hi=Vsmax uses=Vslow min=-Vslow bottom="-Vsmax for Vslow <= 0"
fn cut 7 0 "Cut-off: 0 while|abs(VT - VT0) > Vcutoff|(for Vcutoff > 0)" uses=Vcutoff
out vs 8 0 "VS"
chain sig qs s
wire qv s -
chain dv qv
chain s w l1 l2 l3 vl cut vs
)diagram";
}

// The output stage of SH and SH+ from column C: the chain's input (wired into s3 by the model)
// less the outputs y of the three integrators 1/(s T1), 1/(s T2), 1/(s T3), and the weighed sum
// of the error and the integrators times K, limited, into VS. Y names the integrators.
std::string StabilizersBPAChainDiagram(int c, const char* y1, const char* y2, const char* y3) {
  // Turns a column into text without trailing zeros. For c = 2 the offset -0.5 gives "1.500000"
  // and then "1.5", while the offset 0 gives "2.000000", then "2." and at last "2". The decimal
  // point stops the erase, so a whole number such as 10 keeps its own zero.
  const auto col = [c](double offset) {
    std::string t = std::to_string(c + offset);
    t.erase(t.find_last_not_of('0') + 1);
    if (t.back() == '.') t.pop_back();
    return t;
  };
  const std::string a(y1), b(y2), d(y3);
  // The block names s1 to s3, i1 to i3, wk, vl and vs are fixed here, so the text a model puts in
  // front has to use other names and end its own chain in s3. Only the signal labels y1, y2 and y3
  // vary between the models.
  return "sum s3 " + col(-0.5) + " 1\nsum s2 " + col(0) + " 1\nsum s1 " + col(1) + " 1\nint i1 " + col(2) +
         " 1 T=T1\nint i2 " + col(3) + " 1 T=T2\nint i3 " + col(4) + " 1 T=T3\nfn wk " + col(5) +
         " 0 \"K (K0 e + K1 " + a + "|+ K2 " + b + " + K3 " + d + ")\" uses=K0,K1,K2,K3,K\nlim vl " + col(6) +
         " 0 hi=Vsmax lo=Vsmin\nout vs " + col(7) + " 0 \"VS\"\nchain s3 s2 s1 i1\nwire i1 i2 \"" + a +
         "\"\nwire i2 i3 \"" + b + "\"\nwire i1 s1 -\nwire i2 s2 -\nwire i3 s3 - \"" + d +
         "\"\nwire s1 wk \"e\"\nwire i1 wk\nwire i2 wk\nwire i3 wk\nchain wk vl vs\n";
}

}  // namespace

// ---- SP, SS, SF, SG ----

const TTxClassInfo& TTxBPASPStabilizer::Class() {
  // Both statics are built on the first call and then kept for the life of the program. The text
  // comes first because the class info is built from it.
  static const std::string diagram = StabilizersBPASPDiagram("Pm - Pe (accelerating power)");
  static const TTxClassInfo info = WithBlockDiagram(
      TxStabilizerClassInfo(4300, "BPA_SP", {"Kqs", "Kqv", "TQ", "TQ1", "TQ2", "TQ3"}), diagram);
  return info;
}

// One body serves the three variants: (Id - 4310) / 10 turns 4310, 4320 and 4330 into 0, 1 and 2,
// the index into both arrays. A further variant needs an Id that continues in steps of ten and an
// entry in each array.
template <std::int16_t Id, std::uint8_t Kind, int Sign>
const TTxClassInfo& TTxBPASPVariant<Id, Kind, Sign>::Class() {
  static const char* const names[] = {"BPA_SS", "BPA_SF", "BPA_SG"};
  static const char* const signals[] = {"Speed deviation", "Bus frequency deviation", "P0 - Pe (fall of power)"};
  static const std::string diagram = StabilizersBPASPDiagram(signals[(Id - 4310) / 10]);
  static const TTxClassInfo info = WithBlockDiagram(
      TxStabilizerClassInfo(Id, names[(Id - 4310) / 10], {"Kqs", "Kqv", "TQ", "TQ1", "TQ2", "TQ3"}), diagram);
  return info;
}

// Class() is defined in this source file and not in a header, so other source files can link only
// to the variants instantiated here.
template class TTxBPASPVariant<4310, 0, 1>;
template class TTxBPASPVariant<4320, 1, 1>;
template class TTxBPASPVariant<4330, 2, -1>;

// The parameters come one by one from Next(), so the order of the calls is the order of the
// record. The voltage pair is read before the main signal's pair, although the main signal owns
// state 0 and the voltage state 1.
void TTxBPASPStabilizer::Build() {
  Kqv = Next();
  // Time constants of the transducers are kept as reciprocals, the form that StartTransducer and
  // TransducerDerivative take.
  InvTqv = Reciprocal(Next());
  Kqs = Next();
  InvTqs = Reciprocal(Next());
  const double tq = Next();
  bool ok = false;
  // The numbers after the owner are the gain, the numerator's constant and s terms, then the
  // denominator's constant and s terms. Here they give s TQ / (1 + s TQ), which passes changes and
  // lets a steady input fade to 0.
  Washout = TTxPolyIntegrationObject::CreateFirstOrder("Washout", this, 1, 0, tq, 1, tq, ok);
  TTxPolyIntegrationObject* leadLags[] = {&LeadLag1, &LeadLag2, &LeadLag3};
  const char* const names[] = {"Lead-lag 1", "Lead-lag 2", "Lead-lag 3"};
  for (int k = 0; k < 3; ++k) {
    // The record gives the lag before the lead, whereas TxStabilizerLeadLag takes the lead first,
    // so the two are read into named values and handed over in the other order.
    const double lag = Next();
    const double lead = Next();
    *leadLags[k] = TxStabilizerLeadLag(names[k], this, lead, lag);
  }
  Vsmax = Next();
  Vcutoff = Next();
  const float vslow = Next();
  // A positive value is a magnitude and is negated: 0.1 gives a lower limit of -0.1. With 0 or
  // less the limit mirrors the upper one, so Vsmax = 0.05 gives -0.05. Vsmax must therefore be
  // read before this line.
  Lower = vslow > 0.0F ? -vslow : -Vsmax;
}

// Deviation from the voltage stored by Initialize, so it means something only after the reference
// is set. Without a generator it is 0, which also keeps the cut-off from acting.
double TTxBPASPStabilizer::VoltageChange() const {
  return gen_ != nullptr ? gen_->TerminalVoltage() - ReferenceValue : 0.0;
}

// Sets the voltage reference first and then starts each block at rest, in the order of the state
// names in Class(): the transducers at 0 and 1, the washout at 2 and the lead-lags at 3 to 5.
bool TTxBPASPStabilizer::Initialize(TTxIntegrationObject* integrator, TTxMessages& messages, bool attachOnly) {
  if (!StartInitialize(integrator, messages, attachOnly)) return true;
  ReferenceValue = gen_ != nullptr ? gen_->TerminalVoltage() : 0.0;
  // The blocks before the washout carry the initial input: the accelerating power seen
  // against the terminal power is the stator's losses at rest, not 0.
  const double main = MainSignal() * Kqs;
  StartTransducer(0, main, InvTqs);
  StartTransducer(1, 0.0, InvTqv);
  // The washout starts with the input it will get from the first update, main - 0, and with output
  // 0. A start with input 0 would make a nonzero main signal look like a step and send a false
  // pulse through the lead-lags.
  StartBlock(Washout, 2, main, 0.0);
  StartBlock(LeadLag1, 3, 0.0, 0.0);
  StartBlock(LeadLag2, 4, 0.0, 0.0);
  StartBlock(LeadLag3, 5, 0.0, 0.0);
  return true;
}

// Works from the inputs to the output, because each block's input is the output of the one before
// and that output can depend directly on its own input. Setting them in another order would use
// values left from the previous pass.
int TTxBPASPStabilizer::UpdateAlgebraicStates(TKyDVector&, const TKyBVector&) {
  UpdateTransducer(0, MainSignal() * Kqs);
  // The minus here and the subtraction in the washout's input cancel, so a voltage rise adds to
  // the sum. With Kqv = 2 and a change of -0.01 the transducer is fed 0.02, and once settled it
  // lowers the washout's input by 0.02.
  UpdateTransducer(1, -VoltageChange() * Kqv);
  Washout.BlockInput = State(0) - State(1);
  LeadLag1.BlockInput = Washout.BlockOutput();
  LeadLag2.BlockInput = LeadLag1.BlockOutput();
  LeadLag3.BlockInput = LeadLag2.BlockOutput();
  return 0;
}

// The transducers get the same input expressions as in UpdateAlgebraicStates; a change to one has
// to be made in both, or the state would be driven towards a different value.
int TTxBPASPStabilizer::ComputeDerivatives(TKyDVector& dx) {
  TransducerDerivative(dx, 0, MainSignal() * Kqs, InvTqs);
  TransducerDerivative(dx, 1, -VoltageChange() * Kqv, InvTqv);
  BlockDerivatives(dx);
  return 0;
}

// The limit is evaluated before the cut-off test, so Limit also runs while the output is held at
// 0. The cut-off depends on the size of the voltage change and not on its direction; a change
// exactly equal to Vcutoff still passes.
double TTxBPASPStabilizer::StabilizerSignal() const {
  if (!Started()) return 0.0;
  const double v = Limit("VsOut", Vsmax, Lower, LeadLag3.BlockOutput());
  if (Vcutoff > 0.0F && std::fabs(VoltageChange()) > Vcutoff) return 0.0;
  return v;
}

// ---- SH and SH+ ----

const TTxClassInfo& TTxBPASHStabilizer::Class() {
  // The shared output stage is placed from column 2, after the one washout. Its labels y1 to y3
  // follow the state names below, where y0 is the washout's state.
  static const std::string diagram = R"diagram(
in pe 0 1 "P0 - Pe"
washout wi 1 1 num="s Kp" den="1 + sTd" uses=Kp,Td bottom="Td = 0: 0"
chain pe wi s3
)diagram" + StabilizersBPAChainDiagram(2, "y1", "y2", "y3");
  static const TTxClassInfo info =
      WithBlockDiagram(TxStabilizerClassInfo(4340, "BPA_SH", {"y0", "y1", "y2", "y3"}), diagram);
  return info;
}

// Same output stage as SH, moved to column 4 to leave room for the three lags, the lead-lag and
// the washout. These take y0 to y4, so the integrators are labelled y5 to y7.
const TTxClassInfo& TTxBPASHPlusStabilizer::Class() {
  static const std::string diagram = R"diagram(
in pm 0 0 "PMECH"
lag tpm 1 0 K=Kpm T=Tpm
in pe 0 1 "Pe"
lag tpe 1 1 K=Kpe T=Tpe
in w 0 2 "Speed deviation"
lag tw 1 2 K=Kw T=Tw
sum u 1.5 1
leadlag y3 2 1 num="Kd:1 + sTd1" den="1 + sTd1" uses=Kd:1,Td1
washout y4 3 1 T=Td2
chain pm tpm
chain pe tpe
chain w tw
wire tpm u +
wire tpe u -
wire tw u +
chain u y3 y4 s3
)diagram" + StabilizersBPAChainDiagram(4, "y5", "y6", "y7");
  static const TTxClassInfo info = WithBlockDiagram(
      TxStabilizerClassInfo(4350, "BPA_SHPLUS", {"y0", "y1", "y2", "y3", "y4", "y5", "y6", "y7"}), diagram);
  return info;
}

// Reads the parameters common to SH and SH+ in record order: the integrators' time constants as
// reciprocals, the weights, the overall gain and the limits. Each Build calls it at the point
// where its record holds this group.
void TTxBPASHStabilizer::ReadChain() {
  for (float& inv : InvT) inv = Reciprocal(Next());
  for (float& k : K) k = Next();
  Gain = Next();
  Vsmax = Next();
  Vsmin = Next();
}

// The washout's time constant stands before the chain's group in the record and its gain after it,
// so the block can be created only when both have been read.
void TTxBPASHStabilizer::Build() {
  const double td = Next();
  ReadChain();
  const double kpRead = Next();
  // Without a lag the washout has no gain.
  const double kp = td != 0.0 ? kpRead : 0.0;
  bool ok = false;
  // Builds s Kp / (1 + s Td). With Td = 0 the gain passed is 0, so the numerator vanishes and the
  // block gives 0 instead of a pure derivative.
  Input = TTxPolyIntegrationObject::CreateFirstOrder("Input", this, 1, 0, kp, 1, td, ok);
}

// The error e is the chain's input less all three integrator outputs. An input of 1 with states
// 0.2, 0.3 and 0.1 gives 0.4.
double TTxBPASHStabilizer::ChainError() const {
  const int c = Chain();
  return ChainInput() - State(c) - State(c + 1) - State(c + 2);
}

// The first integrator is driven by the error and the other two by the state before them. At rest
// the first two are therefore 0 and the third equals the chain's input, which makes the error 0.
// Chain() gives the index of the first of the three consecutive states, which lets both models use
// this code.
void TTxBPASHStabilizer::ChainDerivatives(TKyDVector& dx) const {
  const int c = Chain();
  PutDerivative(dx, c, ChainError() * InvT[0]);
  PutDerivative(dx, c + 1, State(c) * InvT[1]);
  PutDerivative(dx, c + 2, State(c + 1) * InvT[2]);
}

// The four states are the washout's and the three integrators'. All start at 0, since the input is
// a deviation of power and the washout gives 0 at rest.
bool TTxBPASHStabilizer::Initialize(TTxIntegrationObject* integrator, TTxMessages& messages, bool attachOnly) {
  if (!StartInitialize(integrator, messages, attachOnly)) return true;
  for (int k = 0; k < 4; ++k) SetState(k, 0.0);
  StartBlock(Input, 0, 0.0, 0.0);
  return true;
}

// Only the washout has an input to refresh; the integrators take theirs straight from the states
// in ChainDerivatives. The minus turns the power deviation Pe - P0 into the P0 - Pe of the
// diagram.
int TTxBPASHStabilizer::UpdateAlgebraicStates(TKyDVector&, const TKyBVector&) {
  Input.BlockInput = -StabilizerInputByKind(2);
  return 0;
}

int TTxBPASHStabilizer::ComputeDerivatives(TKyDVector& dx) {
  BlockDerivatives(dx);
  ChainDerivatives(dx);
  return 0;
}

// Weighs the error and the three integrator states, then applies the gain before the limit, so
// Vsmax and Vsmin bound the final output. Weights 1, 0, 0, 2 with an error of 0.01, a third state
// of 0.02 and a gain of 2 give 2 (0.01 + 0.04) = 0.1 before limiting.
double TTxBPASHStabilizer::StabilizerSignal() const {
  if (!Started()) return 0.0;
  const int c = Chain();
  const double sum = K[0] * ChainError() + K[1] * State(c) + K[2] * State(c + 1) + K[3] * State(c + 2);
  return Limit("VsOut", Vsmax, Vsmin, Gain * sum);
}

// Here the chain's group leads the record, ahead of the parameters of the three input lags and the
// two blocks after them.
void TTxBPASHPlusStabilizer::Build() {
  ReadChain();
  Kpm = Next();
  InvTpm = Reciprocal(Next());
  Kpe = Next();
  InvTpe = Reciprocal(Next());
  Kw = Next();
  InvTw = Reciprocal(Next());
  const double td1 = Next();
  const double td2 = Next();
  Kd = Next();
  const double kd = Kd;
  bool ok = false;
  // Builds (Kd + s Td1) / (1 + s Td1): a steady input is multiplied by Kd, while a fast change
  // passes with gain 1. Initialize relies on the steady gain Kd.
  Y3 = TTxPolyIntegrationObject::CreateFirstOrder("Y3", this, 1, kd, td1, 1, td1, ok);
  Y4 = TTxPolyIntegrationObject::CreateFirstOrder("Y4", this, 1, 0, td2, 1, td2, ok);
}

// The gains are already inside these three signals, so the transducers are plain lags. Both update
// and derivative call these methods, which keeps the two in step.
double TTxBPASHPlusStabilizer::MechanicalSignal() const { return gen_ != nullptr ? Kpm * gen_->MechanicalPower() : 0.0; }
double TTxBPASHPlusStabilizer::ElectricalSignal() const { return gen_ != nullptr ? Kpe * gen_->Pt : 0.0; }
double TTxBPASHPlusStabilizer::SpeedSignal() const { return Kw * StabilizerInputByKind(0); }

// States 0 to 2 belong to the input lags, 3 and 4 to the two blocks and 5 to 7 to the integrators.
// The powers start from the generator's initial mechanical power, and the speed deviation from 0.
bool TTxBPASHPlusStabilizer::Initialize(TTxIntegrationObject* integrator, TTxMessages& messages, bool attachOnly) {
  if (!StartInitialize(integrator, messages, attachOnly)) return true;
  const double pm0 = gen_ != nullptr ? gen_->Pm0 : 0.0;
  StartTransducer(0, Kpm * pm0, InvTpm);
  StartTransducer(1, Kpe * pm0, InvTpe);
  StartTransducer(2, 0.0, InvTw);
  // The sum of the started lags, as UpdateAlgebraicStates forms it. With Kpm = 1, Kpe = 0.5 and
  // pm0 = 0.8 it is 0.4; Kd = 2 then gives 0.8 at the output of Y3. Y4 takes this as its input and
  // starts with output 0, so the chain begins with nothing to integrate.
  const double u0 = (Kpm - Kpe) * pm0;
  StartBlock(Y3, 3, u0, Kd * u0);
  StartBlock(Y4, 4, Kd * u0, 0.0);
  for (int k = 5; k < 8; ++k) SetState(k, 0.0);
  return true;
}

// The lags come first because Y3 is fed from their states, and Y3 comes before Y4 because its
// output is the input of Y4.
int TTxBPASHPlusStabilizer::UpdateAlgebraicStates(TKyDVector&, const TKyBVector&) {
  UpdateTransducer(0, MechanicalSignal());
  UpdateTransducer(1, ElectricalSignal());
  UpdateTransducer(2, SpeedSignal());
  Y3.BlockInput = State(0) - State(1) + State(2);
  Y4.BlockInput = Y3.BlockOutput();
  return 0;
}

int TTxBPASHPlusStabilizer::ComputeDerivatives(TKyDVector& dx) {
  TransducerDerivative(dx, 0, MechanicalSignal(), InvTpm);
  TransducerDerivative(dx, 1, ElectricalSignal(), InvTpe);
  TransducerDerivative(dx, 2, SpeedSignal(), InvTw);
  BlockDerivatives(dx);
  ChainDerivatives(dx);
  return 0;
}

// ---- SI ----

const TTxClassInfo& TTxBPASIStabilizer::Class() {
  static const std::string diagram = R"diagram(
in w 0 0 "Speed deviation"
lag trw 1 0 T=Trw
washout y1 2 0 num="sT5" den="1 + sT6" uses=T5,T6 bottom="T6 = 0: 0"
washout y2 3 0 T=T7
in p 0 2 "Pe - P0"
lag trp 1 2 K=Kr T=Trp
lag tw1 2 2 K=Tw T=Tw1
washout y5 3 2 T=Tw2
gain ks 4 3 K=Ks
sum a 4.5 1
leadlag l9 5 1 TA=T9 TB=T10
lag f 6 1 num="1" den="(1 + sT12)^4" uses=T12
sum b 6.5 1
leadlag l1 6 4 num="Kp (1 + sT1)" den="1 + sT2" uses=Kp,T1,T2 flip
leadlag l13 5 4 TA=T13 TB=T14 flip
leadlag l3 4 4 TA=T3 TB=T4 flip
lim vl 3 4 hi=Vsmax lo=Vsmin flip
out vs 2 4 "VS" flip
chain w trw y1 y2
wire y2 a +
chain p trp tw1 y5
wire y5 b -
wire y5 ks
wire ks a +
chain a l9 f b l1 l13 l3 vl vs
note INP "Input selection: 1 keeps the speed path only (Kr, Trp, Tw, Tw1, Tw2 and Ks taken as 0), 2 the power path only (Trw, T5, T6 and T7 taken as 0)"
)diagram";
  static const TTxClassInfo info = WithBlockDiagram(
      TxStabilizerClassInfo(4360, "BPA_SI", {"y0", "y1", "y2", "y3", "y4", "y5", "y6", "y7", "y8", "y9", "y10", "y11",
                                             "y12", "y13"}),
      diagram);
  return info;
}

// The whole record is read before any of it is changed, so the selection by Inp cannot shift the
// fields. The time constants that may be cleared are kept as plain locals for that reason.
void TTxBPASIStabilizer::Build() {
  Inp = NextInteger();
  InvTrw = Reciprocal(Next());
  double t5 = Next();
  double t6 = Next();
  double t7 = Next();
  Kr = Next();
  InvTrp = Reciprocal(Next());
  Tw = Next();
  InvTw1 = Reciprocal(Next());
  double tw2 = Next();
  Ks = Next();
  const double t9 = Next();
  const double t10 = Next();
  const double t12 = Next();
  const double kp = Next();
  const double t1 = Next();
  const double t2 = Next();
  const double t13 = Next();
  const double t14 = Next();
  const double t3 = Next();
  const double t4 = Next();
  Vsmax = Next();
  Vsmin = Next();
  // Clearing a path's parameters removes its dynamics; a reciprocal of 0 here stands for a time
  // constant of 0. SpeedSignal and PowerSignal also return 0 for the path not selected, and any
  // other value of Inp leaves both paths working.
  if (Inp == 2) {
    InvTrw = 0.0F;
    t5 = t6 = t7 = 0.0;
  } else if (Inp == 1) {
    Kr = InvTrp = Tw = InvTw1 = Ks = 0.0F;
    tw2 = 0.0;
  }
  // With T6 = 0 the first washout would be a pure derivative, s T5. Dropping T5 makes its output
  // 0, and the second washout in series then gets nothing either.
  if (t6 == 0.0) t5 = 0.0;
  bool ok = false;
  WashoutY1 = TTxPolyIntegrationObject::CreateFirstOrder("Washout Y1", this, 1, 0, t5, 1, t6, ok);
  WashoutY2 = TTxPolyIntegrationObject::CreateFirstOrder("Washout Y2", this, 1, 0, t7, 1, t7, ok);
  WashoutY5 = TTxPolyIntegrationObject::CreateFirstOrder("Washout Y5", this, 1, 0, tw2, 1, tw2, ok);
  LeadLag910 = TxStabilizerLeadLag("Lead-lag T9/T10", this, t9, t10);
  // Four equal lags in one block, 1 / (1 + s T12)^4. It takes four consecutive states, which is
  // why Initialize puts it at 7 and the next block at 11.
  Filter = TTxPolyIntegrationObject::CreateProduct("Filter", this, 4, 1, 0, 0, 0, t12, t12, t12, t12, ok);
  // The gain Kp sits in this block. With T2 = 0 the lead T1 is dropped as well, so the block is
  // the plain gain Kp and stays proper.
  LeadLag12 = TTxPolyIntegrationObject::CreateFirstOrder("Lead-lag T1/T2", this, kp, 1, t2 != 0.0 ? t1 : 0.0, 1, t2, ok);
  LeadLag1314 = TxStabilizerLeadLag("Lead-lag T13/T14", this, t13, t14);
  LeadLag34 = TxStabilizerLeadLag("Lead-lag T3/T4", this, t3, t4);
}

double TTxBPASIStabilizer::SpeedSignal() const { return Inp == 2 ? 0.0 : StabilizerInputByKind(0); }
double TTxBPASIStabilizer::PowerSignal() const { return Inp == 1 ? 0.0 : Kr * StabilizerInputByKind(2); }

// Both inputs are deviations, so the whole model starts at 0. The indexes follow the order of y0
// to y13 in Class(), with 7 to 10 held by the filter.
bool TTxBPASIStabilizer::Initialize(TTxIntegrationObject* integrator, TTxMessages& messages, bool attachOnly) {
  if (!StartInitialize(integrator, messages, attachOnly)) return true;
  for (int k = 0; k < 14; ++k) SetState(k, 0.0);
  StartTransducer(0, 0.0, InvTrw);
  StartBlock(WashoutY1, 1, 0.0, 0.0);
  StartBlock(WashoutY2, 2, 0.0, 0.0);
  StartTransducer(3, 0.0, InvTrp);
  StartTransducer(4, 0.0, InvTw1);
  StartBlock(WashoutY5, 5, 0.0, 0.0);
  StartBlock(LeadLag910, 6, 0.0, 0.0);
  StartBlock(Filter, 7, 0.0, 0.0);
  StartBlock(LeadLag12, 11, 0.0, 0.0);
  StartBlock(LeadLag1314, 12, 0.0, 0.0);
  StartBlock(LeadLag34, 13, 0.0, 0.0);
  return true;
}

// Follows the two paths down to their meeting points. The second power lag must come after the
// first because it is fed from state 3, and both washout paths must be done before the first sum.
int TTxBPASIStabilizer::UpdateAlgebraicStates(TKyDVector&, const TKyBVector&) {
  UpdateTransducer(0, SpeedSignal());
  WashoutY1.BlockInput = State(0);
  WashoutY2.BlockInput = WashoutY1.BlockOutput();
  UpdateTransducer(3, PowerSignal());
  UpdateTransducer(4, Tw * State(3));
  WashoutY5.BlockInput = State(4);
  // The power washout's output is used twice: times Ks it is added here to the speed path, and
  // after the filter it is subtracted unscaled. With 0.02 from the speed path, 0.01 from the power
  // path and Ks = 3 the lead-lag gets 0.05; if the lead-lag and filter have settled with unit
  // gain, the next block gets 0.05 - 0.01 = 0.04.
  LeadLag910.BlockInput = WashoutY2.BlockOutput() + Ks * WashoutY5.BlockOutput();
  Filter.BlockInput = LeadLag910.BlockOutput();
  LeadLag12.BlockInput = Filter.BlockOutput() - WashoutY5.BlockOutput();
  LeadLag1314.BlockInput = LeadLag12.BlockOutput();
  LeadLag34.BlockInput = LeadLag1314.BlockOutput();
  return 0;
}

// State 4 is driven by Tw times state 3, just as in the update, so the two power lags act in
// series.
int TTxBPASIStabilizer::ComputeDerivatives(TKyDVector& dx) {
  TransducerDerivative(dx, 0, SpeedSignal(), InvTrw);
  TransducerDerivative(dx, 3, PowerSignal(), InvTrp);
  TransducerDerivative(dx, 4, Tw * State(3), InvTw1);
  BlockDerivatives(dx);
  return 0;
}

double TTxBPASIStabilizer::StabilizerSignal() const {
  if (!Started()) return 0.0;
  return Limit("VsOut", Vsmax, Vsmin, LeadLag34.BlockOutput());
}

}  // namespace ky
