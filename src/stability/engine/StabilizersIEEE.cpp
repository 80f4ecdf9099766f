// The IEEE stabilizer IEEEST, the dual-input IEE2ST and ST2CUT, WSCCST and the static var
// compensator stabilizer STBSVC.
#include <cmath>

#include "foundation/NumberFormat.h"
#include "stability/engine/Branches.h"
#include "stability/engine/PowerSystem.h"
#include "stability/engine/StabilizerModels.h"

namespace ky {

namespace {

// Vcu and Vcl of IEEEST and IEE2ST: 0 and the thresholds at or beyond 999 are no cut-off; a
// voltage exactly at a threshold is not cut.
bool CutOff(double v, float vcu, float vcl) {
  // The two sides are tested separately, so one may be switched off while the other works. With
  // Vcu = 1.2 and Vcl = 0 a voltage of 1.25 is cut, and no low voltage is.
  if (vcu != 0.0F && vcu < 999.0F && v > vcu) return true;
  return vcl != 0.0F && vcl > -999.0F && v < vcl;
}

// K T s/(1 + T' s); an improper form (T' = 0) gives 0.
TTxPolyIntegrationObject WashoutBlock(const char* name, const TTxIObject* owner, double k, double t, double tLag) {
  // The numerator's s term and the lag are separate arguments because some records give them
  // different values, unlike the common T s / (1 + T s).
  bool ok = false;
  return TTxPolyIntegrationObject::CreateFirstOrder(name, owner, k, 0, t, 1, tLag, ok);
}

// K/(1 + T s).
TTxPolyIntegrationObject LagBlock(const char* name, const TTxIObject* owner, double k, double t) {
  bool ok = false;
  return TTxPolyIntegrationObject::CreateFirstOrder(name, owner, k, 1, 0, 1, t, ok);
}

}  // namespace

// ---- IEEEST ----

const TTxClassInfo& TTxIEEESTStabilizer::Class() {
  static const TTxClassInfo info = WithBlockDiagram(
      TxStabilizerClassInfo(4010, "IEEEST",
                            {"Filter 1", "Filter 2", "Filter 3", "Filter Out", "LL1", "LL2", "Unlimited Signal"}),
      R"diagram(
in sig 0 0 "Signal of code Ics at bus IB" uses=Ics,IB
fn flt 1 0 num="1 + sA5 + s^2 A6" den="(1 + sA1 + s^2 A2)(1 + sA3 + s^2 A4)" uses=A1,A2,A3,A4,A5,A6
leadlag l1 2 0 TA=T1 TB=T2
leadlag l2 3 0 TA=T3 TB=T4
washout w 4 0 num="s Ks T5" den="1 + sT6" uses=Ks,T5,T6 bottom="T5 = 0: Ks / (1 + sT6)"
lim ls 5 0 hi=Lsmax lo=Lsmin
fn cut 6 0 "Cut-off: 0 while|VCT > Vcu or VCT < Vcl" uses=Vcu,Vcl
out vs 7 0 "VS"
chain sig flt l1 l2 w ls cut vs
note Tdelay "Delay of the cut-off, s: read with the model; the cut-off acts at once"
)diagram");
  return info;
}

// Reads the record in order and builds the four blocks in series. The lead-lags take T[0] to T[3]
// as lead and lag pairs, and the washout takes T[4] and T[5].
void TTxIEEESTStabilizer::Build() {
  Ics = NextInteger();
  Ib = NextInteger();
  for (float& a : A) a = Next();
  for (float& t : T) t = Next();
  Ks = Next();
  Lsmax = Next();
  Lsmin = Next();
  Vcu = Next();
  Vcl = Next();
  Tdelay = Next();
  const double a1 = A[0], a2 = A[1], a3 = A[2], a4 = A[3], a5 = A[4], a6 = A[5];
  // (1 + A5 s + A6 s^2)/((1 + A1 s + A2 s^2)(1 + A3 s + A4 s^2)), the denominator expanded.
  const double n[5] = {1.0, a5, a6, 0.0, 0.0};
  // Coefficients stand in rising powers of s. For A1 = 0.1, A2 = 0.02, A3 = 0.3 and A4 = 0.04 they
  // are 1, 0.4, 0.02 + 0.04 + 0.03 = 0.09, 0.004 + 0.006 = 0.01 and 0.0008.
  const double d[5] = {1.0, a1 + a3, a2 + a4 + a1 * a3, a1 * a4 + a2 * a3, a2 * a4};
  bool ok = false;
  Filter = TTxPolyIntegrationObject::CreatePoly4("Filter", this, 4, n, d, ok);
  LeadLag1 = TxStabilizerLeadLag("Lead-lag T1/T2", this, T[0], T[1]);
  LeadLag2 = TxStabilizerLeadLag("Lead-lag T3/T4", this, T[2], T[3]);
  // T5 = 0 selects a lag with gain Ks. The washout form would have a numerator of 0 and so no
  // output.
  Washout = T[4] == 0.0F ? LagBlock("Washout", this, Ks, T[5]) : WashoutBlock("Washout", this, Ks, T[4], T[5]);
}

// The filter and the lead-lags have a steady gain of 1, so the initial signal u0 is both input and
// output of each. The filter holds states 0 to 3, which puts the lead-lags at 4 and 5 and the
// washout at 6.
bool TTxIEEESTStabilizer::Initialize(TTxIntegrationObject* integrator, TTxMessages& messages, bool attachOnly) {
  if (!StartInitialize(integrator, messages, attachOnly)) return true;
  // The bus has to be resolved before the next line reads the signal from it.
  ResolveRemoteBuses({Ib});
  const double u0 = InputSignalByCode(Ics);
  StartBlock(Filter, 0, u0, u0);
  StartBlock(LeadLag1, 4, u0, u0);
  StartBlock(LeadLag2, 5, u0, u0);
  // The washout keeps the input the lead-lags carry and gives 0 (its lag form solves its
  // input to 0 and drifts once the lead-lags' output reaches it).
  StartBlock(Washout, 6, u0, 0.0);
  return true;
}

// The four blocks are in series, and each is given its input before its output is read for the
// next one.
int TTxIEEESTStabilizer::UpdateAlgebraicStates(TKyDVector&, const TKyBVector&) {
  Filter.BlockInput = InputSignalByCode(Ics);
  LeadLag1.BlockInput = Filter.BlockOutput();
  LeadLag2.BlockInput = LeadLag1.BlockOutput();
  Washout.BlockInput = LeadLag2.BlockOutput();
  return 0;
}

int TTxIEEESTStabilizer::ComputeDerivatives(TKyDVector& dx) {
  BlockDerivatives(dx);
  return 0;
}

// The cut-off looks at the sensed voltage itself, not at its deviation from the start. The limit
// is evaluated even when the result is then replaced by 0.
double TTxIEEESTStabilizer::StabilizerSignal() const {
  if (!Started()) return 0.0;
  const double v = Limit("VsOut", Lsmax, Lsmin, Washout.BlockOutput());
  return CutOff(SensedVoltage(), Vcu, Vcl) ? 0.0 : v;
}

// ---- IEE2ST and ST2CUT ----

void TTxDualTransducerStabilizer::BuildBlocks(const char* first, const char* second, const char* third) {
  Ics1 = NextInteger();
  Ib1 = NextInteger();
  Ics2 = NextInteger();
  Ib2 = NextInteger();
  K1 = Next();
  K2 = Next();
  for (float& t : T) t = Next();
  InvT1 = Reciprocal(T[0]);
  InvT2 = Reciprocal(T[1]);
  Lsmax = Next();
  Lsmin = Next();
  Vcu = Next();
  Vcl = Next();
  // A zero numerator constant turns the block into a lag of gain 1, in the same way as in IEEEST
  // but without a gain of its own.
  Washout = T[2] == 0.0F ? LagBlock("Washout", this, 1, T[3]) : WashoutBlock("Washout", this, 1, T[2], T[3]);
  LeadLag1 = TxStabilizerLeadLag(first, this, T[4], T[5]);
  LeadLag2 = TxStabilizerLeadLag(second, this, T[6], T[7]);
  LeadLag3 = TxStabilizerLeadLag(third, this, T[8], T[9]);
}

// Each transducer starts at its present signal, and the washout takes their sum as input with
// output 0. This is the input the first update forms from states 0 and 1, so the lead-lags behind
// it can start at 0.
bool TTxDualTransducerStabilizer::Initialize(TTxIntegrationObject* integrator, TTxMessages& messages,
                                             bool attachOnly) {
  if (!StartInitialize(integrator, messages, attachOnly)) return true;
  ResolveRemoteBuses({Ib1, Ib2});
  const double s1 = Signal1();
  const double s2 = Signal2();
  StartTransducer(0, s1, InvT1);
  StartTransducer(1, s2, InvT2);
  StartBlock(Washout, 2, s1 + s2, 0.0);
  StartBlock(LeadLag1, 3, 0.0, 0.0);
  StartBlock(LeadLag2, 4, 0.0, 0.0);
  StartBlock(LeadLag3, 5, 0.0, 0.0);
  return true;
}

// The transducers are refreshed first because the washout is fed from the sum of their states; the
// rest follows in series.
int TTxDualTransducerStabilizer::UpdateAlgebraicStates(TKyDVector&, const TKyBVector&) {
  UpdateTransducer(0, Signal1());
  UpdateTransducer(1, Signal2());
  Washout.BlockInput = State(0) + State(1);
  LeadLag1.BlockInput = Washout.BlockOutput();
  LeadLag2.BlockInput = LeadLag1.BlockOutput();
  LeadLag3.BlockInput = LeadLag2.BlockOutput();
  return 0;
}

// Signal1 and Signal2 are also what the update passes to the transducers, so the states move
// towards the same values in both.
int TTxDualTransducerStabilizer::ComputeDerivatives(TKyDVector& dx) {
  TransducerDerivative(dx, 0, Signal1(), InvT1);
  TransducerDerivative(dx, 1, Signal2(), InvT2);
  BlockDerivatives(dx);
  return 0;
}

// Leaves the cut-off to the derived models, which differ in it: IEE2ST compares the voltage itself
// with its thresholds, and ST2CUT the change since the start.
double TTxDualTransducerStabilizer::LimitedSignal() const {
  return Limit("VsOut", Lsmax, Lsmin, LeadLag3.BlockOutput());
}

const TTxClassInfo& TTxIEE2STStabilizer::Class() {
  static const TTxClassInfo info = TxStabilizerClassInfo(
      4020, "IEE2ST", {"Transducer1", "Transducer2", "Washout", "LL1", "LL2", "Unlimited Signal"});
  return info;
}

double TTxIEE2STStabilizer::StabilizerSignal() const {
  if (!Started()) return 0.0;
  const double v = LimitedSignal();
  return CutOff(SensedVoltage(), Vcu, Vcl) ? 0.0 : v;
}

const TTxClassInfo& TTxST2CUTStabilizer::Class() {
  static const TTxClassInfo info = TxStabilizerClassInfo(
      4100, "ST2CUT", {"Transducer1", "Transducer2", "Washout", "LL1", "LL2", "Unlimited Signal"});
  return info;
}

bool TTxST2CUTStabilizer::Initialize(TTxIntegrationObject* integrator, TTxMessages& messages, bool attachOnly) {
  Vt0 = gen_ != nullptr ? gen_->TerminalVoltage() : 0.0;
  return TTxDualTransducerStabilizer::Initialize(integrator, messages, attachOnly);
}

double TTxST2CUTStabilizer::StabilizerSignal() const {
  if (!Started()) return 0.0;
  const double v = LimitedSignal();
  // Deviations from the initial terminal voltage; 0 is no cut-off on that side.
  const double vt = gen_ != nullptr ? gen_->TerminalVoltage() : 0.0;
  // With Vt0 = 1.02 and Vcu = 0.05 the output is cut above 1.07. Vcl is added too, so a threshold
  // below the initial voltage needs a negative value: -0.05 cuts below 0.97.
  if (Vcu != 0.0F && vt > Vt0 + Vcu) return 0.0;
  if (Vcl != 0.0F && vt < Vt0 + Vcl) return 0.0;
  return v;
}

// ---- WSCCST ----

const TTxClassInfo& TTxWSCCSTStabilizer::Class() {
  static const TTxClassInfo info =
      TxStabilizerClassInfo(4070, "WSCCST", {"Transducer1", "Transducer2", "WashoutTq", "LL1", "LL2", "LL3"});
  return info;
}

// The voltage pair comes before the signal's pair, which matches their states 0 and 1. For each
// lead-lag the record gives the lag first, so the values are swapped when the blocks are built
// below.
void TTxWSCCSTStabilizer::Build() {
  Ics = NextInteger();
  Kqv = Next();
  InvTqv = Reciprocal(Next());
  Kqs = Next();
  InvTqs = Reciprocal(Next());
  const float tq = Next();
  const float tq1 = Next(), tpq1 = Next(), tq2 = Next(), tpq2 = Next(), tq3 = Next(), tpq3 = Next();
  Vsmax = Next();
  Vcutoff = Next();
  Vslow = Next();
  Boost.clear();
  for (int k = 0; k < 14; ++k) Boost.push_back(Next());
  // The same constant in both places gives s TQ / (1 + s TQ), so a steady sum of the two inputs
  // fades out.
  Washout = WashoutBlock("Washout Q", this, 1, tq, tq);
  LeadLag1 = TxStabilizerLeadLag("Lead-lag 1", this, tpq1, tq1);
  LeadLag2 = TxStabilizerLeadLag("Lead-lag 2", this, tpq2, tq2);
  LeadLag3 = TxStabilizerLeadLag("Lead-lag 3", this, tpq3, tq3);
}

double TTxWSCCSTStabilizer::VoltageDeviation() const {
  return gen_ != nullptr ? gen_->TerminalVoltage() - ReferenceValue : 0.0;
}

bool TTxWSCCSTStabilizer::Initialize(TTxIntegrationObject* integrator, TTxMessages& messages, bool attachOnly) {
  if (!StartInitialize(integrator, messages, attachOnly)) return true;
  // The reference is the initial terminal voltage, so that input code 5 gives its deviation.
  ReferenceValue = gen_ != nullptr ? gen_->TerminalVoltage() : 0.0;
  StartTransducer(0, 0.0, InvTqv);
  StartTransducer(1, 0.0, InvTqs);
  StartBlock(Washout, 2, 0.0, 0.0);
  StartBlock(LeadLag1, 3, 0.0, 0.0);
  StartBlock(LeadLag2, 4, 0.0, 0.0);
  StartBlock(LeadLag3, 5, 0.0, 0.0);
  return true;
}

// Both gains are applied ahead of the transducers, whose states are then simply added. The blocks
// after them are taken in order, each from the output just refreshed.
int TTxWSCCSTStabilizer::UpdateAlgebraicStates(TKyDVector&, const TKyBVector&) {
  UpdateTransducer(0, Kqv * VoltageDeviation());
  UpdateTransducer(1, Kqs * InputSignalByCode(Ics));
  Washout.BlockInput = State(0) + State(1);
  LeadLag1.BlockInput = Washout.BlockOutput();
  LeadLag2.BlockInput = LeadLag1.BlockOutput();
  LeadLag3.BlockInput = LeadLag2.BlockOutput();
  return 0;
}

int TTxWSCCSTStabilizer::ComputeDerivatives(TKyDVector& dx) {
  TransducerDerivative(dx, 0, Kqv * VoltageDeviation(), InvTqv);
  TransducerDerivative(dx, 1, Kqs * InputSignalByCode(Ics), InvTqs);
  BlockDerivatives(dx);
  return 0;
}

double TTxWSCCSTStabilizer::StabilizerSignal() const {
  if (!Started()) return 0.0;
  // A Vsmax of 0 or less means no practical upper limit, so a very large number takes its place.
  const double upper = Vsmax > 0.0F ? Vsmax : 1000000.0;
  // Accepts the lower limit with either sign: 0.05 and -0.05 both give -0.05. A value of 0 stays 0
  // and allows no negative output.
  const double lower = Vslow > 0.0F ? -Vslow : Vslow;
  const double v = Limit("VsOut", upper, lower, LeadLag3.BlockOutput());
  // The deviation is taken without its sign, so a rise and a fall of the voltage both cut the
  // output. With Vcutoff at 0 or below the test is skipped.
  if (Vcutoff > 0.0F && std::fabs(VoltageDeviation()) > Vcutoff) return 0.0;
  return v;
}

// ---- STBSVC ----

const TTxClassInfo& TTxSTBSVCStabilizer::Class() {
  static const TTxClassInfo info =
      TxStabilizerClassInfo(4110, "STBSVC", {"Transducer1", "LL1", "Transducer2", "LL2", "Washout"});
  return info;
}

void TTxSTBSVCStabilizer::Build() {
  Ics1 = NextInteger();
  Ics2 = NextInteger();
  Ir1 = NextInteger();
  It1 = NextInteger();
  Ir2 = NextInteger();
  Ib = NextInteger();
  Ks1 = Next();
  InvTs7 = Reciprocal(Next());
  // Ts13 and Ts14 are the washout's constants but come before the second path's fields, so they
  // are held until that block is built at the end.
  const float ts8 = Next(), ts9 = Next(), ts13 = Next(), ts14 = Next();
  Ks3 = Next();
  Vscs = Next();
  Ks2 = Next();
  InvTs10 = Reciprocal(Next());
  const float ts11 = Next(), ts12 = Next();
  LeadLag1 = TxStabilizerLeadLag("Lead-lag Ts8/Ts9", this, ts8, ts9);
  LeadLag2 = TxStabilizerLeadLag("Lead-lag Ts11/Ts12", this, ts11, ts12);
  Washout = WashoutBlock("Washout", this, 1, ts13, ts14);
}

// The codes are the model's own and do not go through InputSignalByCode. An element that was not
// found, or an unknown code, gives 0, so that path adds nothing.
double TTxSTBSVCStabilizer::Signal1() const {
  switch (Ics1) {
    case 1: return signalGen_ != nullptr ? signalGen_->AcceleratingPower() : 0.0;
    case 2: return signalLine_ != nullptr ? signalLine_->BranchFlow(true).Re : 0.0;
    case 3: return signalBus1_ != nullptr ? signalBus1_->FrequencyDeviation() : 0.0;
    default: return 0.0;
  }
}

double TTxSTBSVCStabilizer::Signal2() const {
  // Without a generator the whole second path is 0, even for code 1, which reads only a bus
  // voltage.
  if (gen_ == nullptr) return 0.0;
  switch (Ics2) {
    case 1: return signalBus2_ != nullptr ? ComplexAbs(signalBus2_->V) : 0.0;
    case 2: return gen_->Qt;
    case 3: return ComplexAbs(gen_->TerminalCurrentPhasor());
    default: return 0.0;
  }
}

// The elements must be looked up before Signal1 and Signal2 are evaluated, because those read the
// pointers set here. Both paths then start in steady state at their present signals, and only the
// washout's output starts at 0.
bool TTxSTBSVCStabilizer::Initialize(TTxIntegrationObject* integrator, TTxMessages& messages, bool attachOnly) {
  if (!StartInitialize(integrator, messages, attachOnly)) return true;
  // The signals' elements: a generator or branch ID is given as a number, its text that
  // number right-aligned in two characters.
  const TTxPowerSystem* ps = PowerSystem();
  const std::string id = IntToStrWidth(Ir2, 2);
  // A bus number of 0 selects the stabilizer's own generator, and likewise its own bus below. The
  // line lookup has no such default. Without a power system, what is not the stabilizer's own
  // stays null, and its signal reads as 0.
  signalGen_ = Ir1 == 0 ? gen_ : (ps != nullptr ? ps->FindGenerator(Ir1, id) : nullptr);
  signalLine_ = ps != nullptr ? ps->FindACLine(Ir1, It1, id) : nullptr;
  signalBus1_ = Ir1 == 0 ? OwnerBus() : (ps != nullptr ? ps->BusByNumber(Ir1) : nullptr);
  signalBus2_ = Ib == 0 ? OwnerBus() : (ps != nullptr ? ps->BusByNumber(Ib) : nullptr);
  const double q1 = Ks1 * Signal1();
  const double q2 = Ks2 * Signal2();
  StartTransducer(0, q1, InvTs7);
  StartBlock(LeadLag1, 1, q1, q1);
  StartTransducer(2, q2, InvTs10);
  StartBlock(LeadLag2, 3, q2, q2);
  // The lead-lags pass a steady signal unchanged, so their outputs sum to q1 + q2. Starting the
  // washout at this input keeps the output at 0 until one of the signals moves.
  StartBlock(Washout, 4, q1 + q2, 0.0);
  return true;
}

// The two paths are independent up to the washout, so both transducers can be refreshed before
// either lead-lag reads its state. The sum has to wait for both lead-lags.
int TTxSTBSVCStabilizer::UpdateAlgebraicStates(TKyDVector&, const TKyBVector&) {
  UpdateTransducer(0, Ks1 * Signal1());
  UpdateTransducer(2, Ks2 * Signal2());
  LeadLag1.BlockInput = State(0);
  LeadLag2.BlockInput = State(2);
  Washout.BlockInput = LeadLag1.BlockOutput() + LeadLag2.BlockOutput();
  return 0;
}

// The gains are applied to the signals here as in the update, so states 0 and 2 hold scaled
// values.
int TTxSTBSVCStabilizer::ComputeDerivatives(TKyDVector& dx) {
  TransducerDerivative(dx, 0, Ks1 * Signal1(), InvTs7);
  TransducerDerivative(dx, 2, Ks2 * Signal2(), InvTs10);
  BlockDerivatives(dx);
  return 0;
}

// Ks3 is applied after the washout and before a limit that is symmetric about 0. With Ks3 = 10, a
// washout output of 0.01 and Vscs = 0.05 the product 0.1 is limited to 0.05.
double TTxSTBSVCStabilizer::StabilizerSignal() const {
  if (!Started()) return 0.0;
  return Limit("VsOut", Vscs, -Vscs, Ks3 * Washout.BlockOutput());
}

}  // namespace ky
