// The speed-sensitive STAB1 and the power-sensitive STAB2A, STAB3 and STAB4.
#include <cmath>

#include "stability/engine/StabilizerModels.h"

namespace ky {

namespace {

double Cube(double x) { return x * x * x; }

}  // namespace

// ---- STAB1 ----

const TTxClassInfo& TTxSTAB1Stabilizer::Class() {
  // The state names stand in index order: "Washout" names state 0, where Initialize starts that
  // block. The static is built on the first call and shared by all instances.
  static const TTxClassInfo info =
      WithBlockDiagram(TxStabilizerClassInfo(4050, "STAB1", {"Washout", "Lead-lag 1", "Lead-lag 2"}), R"diagram(
in dw 0 0 "Speed deviation"
washout w 1 0 num="s T (K/T)" den="1 + sT" uses=K/T,T
fn l1 2 0 num="1 + s T3 (T1/T3)" den="1 + sT3" uses=T1/T3,T3
fn l2 3 0 num="1 + s T4 (T2/T4)" den="1 + sT4" uses=T2/T4,T4
lim ls 4 0 hi=Hlim bottom="low limit -Hlim"
out vs 5 0 "VS"
chain dw w l1 l2 ls vs
)diagram");
  return info;
}

// Next() hands out the record's parameters one after another, so these assignments must keep the
// record's order; swapping two of them would swap two parameters without any error.
void TTxSTAB1Stabilizer::Build() {
  KOverT = Next();
  T = Next();
  T1OverT3 = Next();
  T3 = Next();
  T2OverT4 = Next();
  T4 = Next();
  Hlim = Next();
  // CreateFirstOrder takes a gain, then numerator and denominator, each from the constant term up.
  // With K/T = 5 and T = 10 the washout is 50 s/(1 + 10 s): a fast change passes with gain 5, a
  // steady input gives 0.
  bool ok = false;
  // (T K/T) s/(1 + T s): K s/(1 + T s); the leads are the lags times the given ratios.
  Washout = TTxPolyIntegrationObject::CreateFirstOrder("Washout", this, 1, 0, static_cast<double>(T) * KOverT, 1, T, ok);
  // With T1/T3 = 4 and T3 = 0.05 the lead is 0.2. A T3 of 0 makes the lead 0 too.
  LeadLag1 = TxStabilizerLeadLag("Lead-lag 1", this, static_cast<double>(T3) * T1OverT3, T3);
  LeadLag2 = TxStabilizerLeadLag("Lead-lag 2", this, static_cast<double>(T4) * T2OverT4, T4);
}

bool TTxSTAB1Stabilizer::Initialize(TTxIntegrationObject* integrator, TTxMessages& messages, bool attachOnly) {
  // A false from StartInitialize ends the start with the blocks untouched, yet the result is still
  // true.
  if (!StartInitialize(integrator, messages, attachOnly)) return true;
  StartBlock(Washout, 0, 0.0, 0.0);
  StartBlock(LeadLag1, 1, 0.0, 0.0);
  StartBlock(LeadLag2, 2, 0.0, 0.0);
  return true;
}

int TTxSTAB1Stabilizer::UpdateAlgebraicStates(TKyDVector&, const TKyBVector&) {
  // The order follows the signal path. Washout and lead-lags pass part of their input straight to
  // their output, so a block's input must be set before its output is read; otherwise the next
  // block would work on a stale value.
  Washout.BlockInput = StabilizerInputByKind(0);
  LeadLag1.BlockInput = Washout.BlockOutput();
  LeadLag2.BlockInput = LeadLag1.BlockOutput();
  return 0;
}

int TTxSTAB1Stabilizer::ComputeDerivatives(TKyDVector& dx) {
  BlockDerivatives(dx);
  return 0;
}

double TTxSTAB1Stabilizer::StabilizerSignal() const {
  if (!Started()) return 0.0;
  // Only the returned signal is limited; the input and states of the last lead-lag stay as they
  // are, so the signal leaves the limit as soon as the unlimited output does.
  return Limit("VsOut", Hlim, -Hlim, LeadLag2.BlockOutput());
}

// ---- STAB2A ----

const TTxClassInfo& TTxSTAB2AStabilizer::Class() {
  // Six names for three dynamic elements: the cubed input filter takes states 0 to 2, the T3 lag
  // state 3 and the squared output filter states 4 and 5. The indices used below rest on this
  // layout.
  static const TTxClassInfo info = WithBlockDiagram(
      TxStabilizerClassInfo(4055, "STAB2A",
                            {"InputState1", "InputState2", "InputState3", "T3", "OutputState1", "OutputState2"}),
      R"diagram(
in pt 0 0.5 "PT"
fn f 1 0.5 num="(s K2 T2)^3" den="(1 + sT2)^3" uses=K2,T2
lag t3 2 0 K=K3 T=T3
gain k4 2 1 K=K4
sum s 3 0.5
fn o 4 0.5 num="K5^2 s^2" den="(1 + sT5)^2" uses=K5,T5
lim ls 5 0.5 hi=Hlim bottom="low limit -Hlim"
out vs 6 0.5 "VS"
chain pt f t3
wire f k4
wire t3 s +
wire k4 s +
chain s o ls vs
)diagram");
  return info;
}

void TTxSTAB2AStabilizer::Build() {
  K2 = Next();
  T2 = Next();
  K3 = Next();
  InvT3 = Reciprocal(Next());
  K4 = Next();
  K5 = Next();
  T5 = Next();
  Hlim = Next();
  const double t2 = T2, t5 = T5;
  // (K2 T2)^3 s^3/(1 + T2 s)^3 and K5^2 s^2/(1 + T5 s)^2.
  const double n[4] = {0.0, 0.0, 0.0, Cube(static_cast<double>(K2) * t2)};
  // Both arrays are indexed by the power of s. K2 = 0.5 and T2 = 2 give a numerator of 1 s^3 over
  // 1 + 6 s + 12 s^2 + 8 s^3, so a fast change passes with 1/8, which is K2 cubed.
  const double d[4] = {1.0, 3.0 * t2, 3.0 * t2 * t2, Cube(t2)};
  bool ok = false;
  Input = TTxPolyIntegrationObject::CreatePoly3("Input", this, 3, n, d, ok);
  const double k5 = K5;
  Output = TTxPolyIntegrationObject::CreatePoly2("Output", this, 2, 0.0, 0.0, k5 * k5, 1.0, 2.0 * t5, t5 * t5, ok);
}

bool TTxSTAB2AStabilizer::Initialize(TTxIntegrationObject* integrator, TTxMessages& messages, bool attachOnly) {
  if (!StartInitialize(integrator, messages, attachOnly)) return true;
  // The input filter blocks the constant power: it keeps the power as its input and gives 0.
  StartBlock(Input, 0, gen_ != nullptr ? gen_->Pt : 0.0, 0.0);
  StartTransducer(3, 0.0, InvT3);
  StartBlock(Output, 4, 0.0, 0.0);
  return true;
}

int TTxSTAB2AStabilizer::UpdateAlgebraicStates(TKyDVector&, const TKyBVector&) {
  Input.BlockInput = gen_ != nullptr ? gen_->Pt : 0.0;
  const double y1 = Input.BlockOutput();
  // K3 scales the lag's input, so state 3 already contains it, while K4 bypasses the lag. With K3
  // = 2, K4 = 1 and y1 held at 0.1, state 3 settles at 0.2 and Output receives 0.3.
  UpdateTransducer(3, K3 * y1);
  Output.BlockInput = State(3) + K4 * y1;
  return 0;
}

int TTxSTAB2AStabilizer::ComputeDerivatives(TKyDVector& dx) {
  BlockDerivatives(dx);
  // The input has to be the same expression that UpdateAlgebraicStates passes for state 3, gain
  // included.
  TransducerDerivative(dx, 3, K3 * Input.BlockOutput(), InvT3);
  return 0;
}

double TTxSTAB2AStabilizer::StabilizerSignal() const {
  if (!Started()) return 0.0;
  return Limit("VsOut", Hlim, -Hlim, Output.BlockOutput());
}

// ---- STAB3 ----

const TTxClassInfo& TTxSTAB3Stabilizer::Class() {
  static const TTxClassInfo info =
      WithBlockDiagram(TxStabilizerClassInfo(4060, "STAB3", {"Int Tt", "Int Tx1", "Unlimited Signal"}), R"diagram(
in pt 0 0 "PT"
lag tt 1 0 T=Tt
in p0 1 0.8 "PT at the start"
sum s 2 0
lag tx 3 0 T=Tx1 bottom="Tx1 = 0: held at 0"
fn o 4 0 num="-s Kx" den="1 + sTx2" uses=Kx,Tx2
lim ls 5 0 hi=Vlim bottom="low limit -Vlim"
out vs 6 0 "VS"
chain pt tt
wire tt s +
wire p0 s -
chain s tx o ls vs
)diagram");
  return info;
}

void TTxSTAB3Stabilizer::Build() {
  InvTt = Reciprocal(Next());
  InvTx1 = Reciprocal(Next());
  Tx2 = Next();
  Kx = Next();
  Vlim = Next();
  bool ok = false;
  // The minus sign makes a rise in filtered power push the signal down; STAB4's washout takes Kx
  // with a plus.
  Output = TTxPolyIntegrationObject::CreateFirstOrder("Output", this, -static_cast<double>(Kx), 0, 1, 1, Tx2, ok);
}

bool TTxSTAB3Stabilizer::Initialize(TTxIntegrationObject* integrator, TTxMessages& messages, bool attachOnly) {
  if (!StartInitialize(integrator, messages, attachOnly)) return true;
  // The power at the start serves both as the reference and as the first lag's initial state, so
  // the deviation begins at exactly 0. Without a generator both are 0.
  ReferenceValue = gen_ != nullptr ? gen_->Pt : 0.0;
  StartTransducer(0, ReferenceValue, InvTt);
  SetState(1, 0.0);
  StartBlock(Output, 2, 0.0, 0.0);
  return true;
}

int TTxSTAB3Stabilizer::UpdateAlgebraicStates(TKyDVector&, const TKyBVector&) {
  UpdateTransducer(0, gen_ != nullptr ? gen_->Pt : 0.0);
  // State 1 gets no UpdateTransducer call, unlike state 0: it moves only through its derivative.
  Output.BlockInput = State(1);
  return 0;
}

int TTxSTAB3Stabilizer::ComputeDerivatives(TKyDVector& dx) {
  TransducerDerivative(dx, 0, gen_ != nullptr ? gen_->Pt : 0.0, InvTt);
  // Tx1 = 0 freezes the filtered deviation at its initial 0.
  TransducerDerivative(dx, 1, State(0) - ReferenceValue, InvTx1);
  BlockDerivatives(dx);
  return 0;
}

double TTxSTAB3Stabilizer::StabilizerSignal() const {
  if (!Started()) return 0.0;
  return Limit("VsOut", Vlim, -Vlim, Output.BlockOutput());
}

// ---- STAB4 ----

const TTxClassInfo& TTxSTAB4Stabilizer::Class() {
  static const TTxClassInfo info = WithBlockDiagram(
      TxStabilizerClassInfo(4065, "STAB4", {"Input", "Reset", "LL1", "LL2", "Td", "Unlimited Signal"}), R"diagram(
in pt 0 0 "PT"
lag tt 1 0 T=Tt
in p0 1 0.8 "PT at the start"
sum s 2 0
washout w 3 0 K=Kx T=Tx2
leadlag l1 4 0 TA=Ta TB=Tx1
leadlag l2 5 0 TA=Tb TB=Tc
lag td 6 0 T=Td
lag te 7 0 T=Te
lim ls 8 0 hi=L2 lo=L1
out vs 9 0 "VS"
chain pt tt
wire tt s +
wire p0 s -
chain s w l1 l2 td te ls vs
)diagram");
  return info;
}

void TTxSTAB4Stabilizer::Build() {
  Kx = Next();
  InvTt = Reciprocal(Next());
  Tx1 = Next();
  Tx2 = Next();
  Ta = Next();
  Tb = Next();
  Tc = Next();
  InvTd = Reciprocal(Next());
  InvTe = Reciprocal(Next());
  L1 = Next();
  L2 = Next();
  bool ok = false;
  Washout = TTxPolyIntegrationObject::CreateFirstOrder("Washout", this, Kx, 0, 1, 1, Tx2, ok);
  // Tx1 is the lag of the first lead-lag here, not a filter of its own as in STAB3.
  LeadLag1 = TxStabilizerLeadLag("Lead-lag 1", this, Ta, Tx1);
  LeadLag2 = TxStabilizerLeadLag("Lead-lag 2", this, Tb, Tc);
}

bool TTxSTAB4Stabilizer::Initialize(TTxIntegrationObject* integrator, TTxMessages& messages, bool attachOnly) {
  if (!StartInitialize(integrator, messages, attachOnly)) return true;
  ReferenceValue = gen_ != nullptr ? gen_->Pt : 0.0;
  StartTransducer(0, ReferenceValue, InvTt);
  StartBlock(Washout, 1, 0.0, 0.0);
  StartBlock(LeadLag1, 2, 0.0, 0.0);
  StartBlock(LeadLag2, 3, 0.0, 0.0);
  StartTransducer(4, 0.0, InvTd);
  StartTransducer(5, 0.0, InvTe);
  return true;
}

int TTxSTAB4Stabilizer::UpdateAlgebraicStates(TKyDVector&, const TKyBVector&) {
  UpdateTransducer(0, gen_ != nullptr ? gen_->Pt : 0.0);
  Washout.BlockInput = State(0) - ReferenceValue;
  LeadLag1.BlockInput = Washout.BlockOutput();
  LeadLag2.BlockInput = LeadLag1.BlockOutput();
  // State 4 is brought up to date before it feeds state 5; in the reverse order the last lag would
  // be handed the previous value.
  UpdateTransducer(4, LeadLag2.BlockOutput());
  UpdateTransducer(5, State(4));
  return 0;
}

int TTxSTAB4Stabilizer::ComputeDerivatives(TKyDVector& dx) {
  TransducerDerivative(dx, 0, gen_ != nullptr ? gen_->Pt : 0.0, InvTt);
  BlockDerivatives(dx);
  // The two output lags take the same inputs as in UpdateAlgebraicStates, so a change to the chain
  // has to be made in both methods.
  TransducerDerivative(dx, 4, LeadLag2.BlockOutput(), InvTd);
  TransducerDerivative(dx, 5, State(4), InvTe);
  return 0;
}

double TTxSTAB4Stabilizer::StabilizerSignal() const {
  if (!Started()) return 0.0;
  // L1 is the lower and L2 the upper limit, each read from the record, so the band need not be
  // symmetric as it is in the other three models.
  return Limit("VsOut", L2, L1, State(5));
}

}  // namespace ky
