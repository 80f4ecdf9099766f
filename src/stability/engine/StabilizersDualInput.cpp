// The dual-input stabilizers with a ramp-tracking filter: the common base, PSS2A, PSS2B and
// PSSSB.
#include <cmath>
#include <string>
#include <string_view>

#include "stability/engine/StabilizerModels.h"

namespace ky {

namespace {

// T s/(1 + T s), or a unity stage for T = 0 when the washout may be bypassed.
TTxPolyIntegrationObject InputWashout(const char* name, const TTxIObject* owner, double t, bool bypassed) {
  // The ok flag has to be supplied to the factory, but its value is not passed on to the caller.
  bool ok = false;
  // Numerator and denominator are both 1, so the signal passes unchanged. Where a bypass is not
  // allowed, T = 0 goes to the general form below, whose numerator is then 0.
  if (bypassed && t == 0.0) return TTxPolyIntegrationObject::CreateFirstOrder(name, owner, 1, 1, 0, 1, 0, ok);
  return TTxPolyIntegrationObject::CreateFirstOrder(name, owner, 1, 0, t, 1, t, ok);
}

// The order is the state layout that the start calls rely on: 0 to 7 for the washouts, transducers
// and lead-lags, and 8 to 17 for the ramp filter's ten reserved states. A model's own states
// therefore begin at 18.
std::vector<std::string> PSS2States() {
  std::vector<std::string> states = {"WOTW1", "WOTW2", "Transducer1", "WOTW3", "WOTW4", "Transducer2", "LL1", "LL2"};
  for (int k = 1; k <= 10; ++k) states.push_back("RampFilter" + std::to_string(k));
  return states;
}

// Takes the list by value and appends, so the added names land after the shared ones. For PSS2B
// "LLGEOnly" becomes state 18 and "LL3" state 19, the indexes used in its start calls.
std::vector<std::string> With(std::vector<std::string> states, std::initializer_list<const char*> more) {
  for (const char* name : more) states.emplace_back(name);
  return states;
}

// The two input paths, the ramp-tracking filter and the two lead-lags that the three models
// share: the inputs feed w1 and w3 and the second lead-lag ll2 feeds the model's output stages.
constexpr std::string_view kPSS2BaseDiagram = R"diagram(
washout w1 2 0 T=Tw1
washout w2 3 0 T=Tw2 bottom="Tw2 = 0: 1"
lag t6 4 0 T=T6
washout w3 2 1.4 T=Tw3
washout w4 3 1.4 T=Tw4 bottom="Tw4 = 0: 1"
gain ks2 4 1.4 K=Ks2
lag t7 5 1.4 T=T7
gain ks3 6 1.4 K=Ks3
sum sr 7 0
fn rt 8 0 num="(1 + sT8)^N" den="(1 + sT9)^(M N)" uses=T8,T9,M,N
gain ks4 8 2.2 K=Ks4
sum sk 9 0
gain ks1 10 0 K=Ks1
leadlag ll1 10 3.4 TA=T1 TB=T2 flip
leadlag ll2 9 3.4 TA=T3 TB=T4 flip
chain w1 w2 t6
chain w3 w4 ks2 t7 ks3
wire t6 sr +
wire ks3 sr +
chain sr rt
wire rt sk +
wire t7 ks4
wire ks4 sk -
chain sk ks1 ll1 ll2
)diagram";

// A model's diagram: the base with its inputs and output stages.
std::string PSS2Diagram(std::string_view inputsAndOutput) { return std::string(kPSS2BaseDiagram) + std::string(inputsAndOutput); }

}  // namespace

// ---- The base ----

void TTxPSS2AB_Dummy_Stabilizer::BuildBase(float tw1, float tw2, float tw3, float tw4, float t8, float t9, float t1,
                                           float t2, float t3, float t4, const char* rampName) {
  // The first washout of each path has to be there, while the second may be left out with a time
  // constant of 0 and then passes its input on.
  Washout1 = InputWashout("Washout 1", this, tw1, false);
  Washout2 = InputWashout("Washout 2", this, tw2, true);
  Washout3 = InputWashout("Washout 3", this, tw3, false);
  Washout4 = InputWashout("Washout 4", this, tw4, true);
  bool ok = false;
  // Ten states are reserved; orders above 10 are refused by the record's validation (the
  // filter is then a unity stage here).
  RampTrack = TTxPolyIntegrationObject::CreateBinomial(rampName, this, 10, t8, t9, M, N, ok);
  LeadLag1 = TxStabilizerLeadLag("Lead-lag 1", this, t1, t2);
  LeadLag2 = TxStabilizerLeadLag("Lead-lag 2", this, t3, t4);
}

// Must run before BuildBase, which sizes the ramp filter from M and N. Both record layouts begin
// with these six integers.
void TTxPSS2AB_Dummy_Stabilizer::ReadIntegers() {
  Ics1 = NextInteger();
  Ib1 = NextInteger();
  Ics2 = NextInteger();
  Ib2 = NextInteger();
  M = NextInteger();
  N = NextInteger();
}

// Reads the part of the record that PSS2A and PSS2B share, up to the second lead-lag, and builds
// the base from it. Ks4 and the output limits are not in this part; ReadOutputStage reads them
// later.
void TTxPSS2AB_Dummy_Stabilizer::ReadPSS2Record() {
  ReadIntegers();
  // Declarators in one declaration are evaluated from left to right, so the fields are taken in
  // record order. Calls to Next() written directly as function arguments would have no such
  // guaranteed order.
  const float tw1 = Next(), tw2 = Next();
  InvT6 = Reciprocal(Next());
  const float tw3 = Next(), tw4 = Next();
  InvT7 = Reciprocal(Next());
  Ks2 = Next();
  Ks3 = Next();
  const float t8 = Next(), t9 = Next();
  Ks1 = Next();
  const float t1 = Next(), t2 = Next(), t3 = Next(), t4 = Next();
  BuildBase(tw1, tw2, tw3, tw4, t8, t9, t1, t2, t3, t4, "Ramp track");
}

bool TTxPSS2AB_Dummy_Stabilizer::Initialize(TTxIntegrationObject* integrator, TTxMessages& messages,
                                            bool attachOnly) {
  if (!StartInitialize(integrator, messages, attachOnly)) return true;
  // The remote buses have to be found before Signal1 and Signal2 are evaluated in the start calls
  // below.
  ResolveRemoteBuses({Ib1, Ib2});
  // The first washout of each path takes the present signal as its input and gives 0. All that
  // follows can then start at 0, whatever the steady level of the two signals.
  StartBlock(Washout1, 0, Signal1(), 0.0);
  StartBlock(Washout2, 1, 0.0, 0.0);
  StartTransducer(2, 0.0, InvT6);
  StartBlock(Washout3, 3, Signal2(), 0.0);
  StartBlock(Washout4, 4, 0.0, 0.0);
  StartTransducer(5, 0.0, InvT7);
  StartBlock(LeadLag1, 6, 0.0, 0.0);
  StartBlock(LeadLag2, 7, 0.0, 0.0);
  // The filter's ten states run from 8 to 17 even if its order M N is lower, so the first free
  // index for a model does not depend on the record.
  StartBlock(RampTrack, 8, 0.0, 0.0);
  return true;
}

// Runs each path down to its transducer, then the ramp filter and the two lead-lags, so that each
// input is formed from outputs already refreshed. The model's own stages come last because they
// hang on the second lead-lag.
int TTxPSS2AB_Dummy_Stabilizer::UpdateAlgebraicStates(TKyDVector&, const TKyBVector&) {
  Washout1.BlockInput = Signal1();
  Washout2.BlockInput = Washout1.BlockOutput();
  UpdateTransducer(2, Washout2.BlockOutput());
  Washout3.BlockInput = Signal2();
  Washout4.BlockInput = Washout3.BlockOutput();
  UpdateTransducer(5, Ks2 * Washout4.BlockOutput());
  // The second path is added before the ramp filter and taken off after it. With states 0.3 and
  // 0.2, Ks3 = Ks4 = 1 and the filter settled at unit gain, 0.5 goes in and 0.5 - 0.2 = 0.3 is
  // left, which Ks1 = 10 turns into 3.
  RampTrack.BlockInput = State(2) + Ks3 * State(5);
  LeadLag1.BlockInput = Ks1 * (RampTrack.BlockOutput() - Ks4 * State(5));
  LeadLag2.BlockInput = LeadLag1.BlockOutput();
  // The hook for stages after the second lead-lag. It has to be called here, after that block's
  // input is set, or the stages would read its earlier output.
  UpdateOutputStages();
  return 0;
}

int TTxPSS2AB_Dummy_Stabilizer::ComputeDerivatives(TKyDVector& dx) {
  // The blocks of the base and of the model's output stages.
  BlockDerivatives(dx);
  // The inputs match those given to UpdateTransducer, with Ks2 applied ahead of the lag; the two
  // places have to change together.
  TransducerDerivative(dx, 2, Washout2.BlockOutput(), InvT6);
  TransducerDerivative(dx, 5, Ks2 * Washout4.BlockOutput(), InvT7);
  return 0;
}

// Limits the second lead-lag's output. PSSSB uses this as the first part of its signal, whereas
// PSS2A replaces it to read its additional block.
double TTxPSS2AB_Dummy_Stabilizer::StabilizerSignal() const {
  if (!Started()) return 0.0;
  return Limit("VsOut", Vstmax, Vstmin, LeadLag2.BlockOutput());
}

// ---- PSS2A ----

const TTxClassInfo& TTxPSS2AStabilizer::Class() {
  static const std::string diagram = PSS2Diagram(R"diagram(
in s1 0 0 "Signal of code Ics1 at bus Rembus1" uses=Ics1,Rembus1
in s2 0 1.4 "Signal of code Ics2 at bus Rembus2" uses=Ics2,Rembus2
fn ab 8 3.4 num="A + sTa" den="1 + sTb" uses=A,Ta,Tb bottom="all 0: 1" flip
lim ls 7 3.4 hi=Vstmax lo=Vstmin flip
out vs 6 3.4 "VS" flip
wire s1 w1
wire s2 w3
chain ll2 ab ls vs
)diagram");
  static const TTxClassInfo info =
      WithBlockDiagram(TxStabilizerClassInfo(4030, "PSS2A", With(PSS2States(), {"LLGEOnly"})), diagram);
  return info;
}

// Shared with PSS2B, where these fields come after the third lead-lag and the input limits. It
// also reads Ks4, which belongs to the base's sum after the ramp filter.
void TTxPSS2AStabilizer::ReadOutputStage() {
  Vstmax = Next();
  Vstmin = Next();
  A = Next();
  Ta = Next();
  Tb = Next();
  Ks4 = Next();
  // Three zeros mean that the stage is absent, so the constant term becomes 1 and the signal
  // passes. If just one of them is set, A is used as given: A = 0, Ta = 0 and Tb = 0.5 give an
  // output of 0. The field A itself keeps the value read.
  const double a = A == 0.0F && Ta == 0.0F && Tb == 0.0F ? 1.0 : A;
  bool ok = false;
  LeadLagAB = TTxPolyIntegrationObject::CreateFirstOrder("Lead-lag Ta/Tb", this, 1, a, Ta, 1, Tb, ok);
}

void TTxPSS2AStabilizer::Build() {
  ReadPSS2Record();
  ReadOutputStage();
}

// The base returns true whether or not it started its blocks, so the test for the additional block
// is made on attachOnly. Index 18 is the first after the ramp filter.
bool TTxPSS2AStabilizer::Initialize(TTxIntegrationObject* integrator, TTxMessages& messages, bool attachOnly) {
  TTxPSS2AB_Dummy_Stabilizer::Initialize(integrator, messages, attachOnly);
  if (!attachOnly) StartBlock(LeadLagAB, 18, 0.0, 0.0);
  return true;
}

double TTxPSS2AStabilizer::StabilizerSignal() const {
  if (!Started()) return 0.0;
  return Limit("VsOut", Vstmax, Vstmin, LeadLagAB.BlockOutput());
}

// ---- PSS2B ----

const TTxClassInfo& TTxPSS2BStabilizer::Class() {
  static const std::string diagram = PSS2Diagram(R"diagram(
in s1 0 0 "Signal of code Ics1 at bus Rembus1" uses=Ics1,Rembus1
lim v1 1 0 hi=Vsi1max lo=Vsi1min
in s2 0 1.4 "Signal of code Ics2 at bus Rembus2" uses=Ics2,Rembus2
lim v2 1 1.4 hi=Vsi2max lo=Vsi2min
leadlag ll3 8 3.4 TA=T10 TB=T11 flip
fn ab 7 3.4 num="A + sTa" den="1 + sTb" uses=A,Ta,Tb bottom="all 0: 1" flip
lim ls 6 3.4 hi=Vstmax lo=Vstmin flip
out vs 5 3.4 "VS" flip
chain s1 v1 w1
chain s2 v2 w3
chain ll2 ll3 ab ls vs
)diagram");
  static const TTxClassInfo info =
      WithBlockDiagram(TxStabilizerClassInfo(4031, "PSS2B", With(PSS2States(), {"LLGEOnly", "LL3"})), diagram);
  return info;
}

// The third lead-lag's constants and the input limits lie between the shared part and the output
// stage in the record, so ReadOutputStage can be called only after them. The block itself can be
// built last, as its constants are held in locals.
void TTxPSS2BStabilizer::Build() {
  ReadPSS2Record();
  const float t10 = Next(), t11 = Next();
  Vsi1max = Next();
  Vsi1min = Next();
  Vsi2max = Next();
  Vsi2min = Next();
  ReadOutputStage();
  LeadLag3 = TxStabilizerLeadLag("Lead-lag 3", this, t10, t11);
}

bool TTxPSS2BStabilizer::Initialize(TTxIntegrationObject* integrator, TTxMessages& messages, bool attachOnly) {
  TTxPSS2AStabilizer::Initialize(integrator, messages, attachOnly);
  if (!attachOnly) StartBlock(LeadLag3, 19, 0.0, 0.0);
  return true;
}

// Puts the third lead-lag between the base's second one and the block with A, Ta and Tb. Its input
// is set first because the next line uses its output.
void TTxPSS2BStabilizer::UpdateOutputStages() {
  LeadLag3.BlockInput = LeadLag2.BlockOutput();
  LeadLagAB.BlockInput = LeadLag3.BlockOutput();
}

// ---- PSSSB ----

const TTxClassInfo& TTxPSSSBStabilizer::Class() {
  static const std::string diagram = PSS2Diagram(R"diagram(
in s1 0 0 "Signal of code Ics1 at bus Rembus1" uses=Ics1,Rembus1
in s2 0 1.4 "Signal of code Ics2 at bus Rembus2" uses=Ics2,Rembus2
lim ls 8 3.4 hi=Vstmax lo=Vstmin flip
sum sb 7 3.4 flip
fn cut 6 3.4 "Cut-off: 0 while|abs(VT - VT0) > Vcutoff" uses=Vcutoff bottom="Vcutoff <= 0: none" flip
out vs 5 3.4 "VS" flip
in bk 11 4.6 "Sw1 closed: Vk, else 0" uses=Sw1,Vk flip
lag td1 10 4.6 T=Td1 flip
washout td2 9 4.6 T=Td2 flip
lim vt 8 4.6 hi=Vtl bottom="Vtl = 0: none" flip
wire s1 w1
wire s2 w3
chain ll2 ls
wire ls sb +
chain bk td1 td2 vt
wire vt sb +
chain sb cut vs
)diagram");
  static const TTxClassInfo info =
      WithBlockDiagram(TxStabilizerClassInfo(4040, "PSSSB", With(PSS2States(), {"TransducerTEB", "WOTEB"})), diagram);
  return info;
}

// This record groups its fields differently, with the four washout constants together and Ks4
// before the ramp filter's constants, so ReadPSS2Record does not fit. The base is built when all
// fields have been read.
void TTxPSSSBStabilizer::Build() {
  ReadIntegers();
  const float tw1 = Next(), tw2 = Next(), tw3 = Next(), tw4 = Next();
  InvT6 = Reciprocal(Next());
  InvT7 = Reciprocal(Next());
  Ks2 = Next();
  Ks3 = Next();
  Ks4 = Next();
  const float t8 = Next(), t9 = Next();
  Ks1 = Next();
  const float t1 = Next(), t2 = Next(), t3 = Next(), t4 = Next();
  Vstmax = Next();
  Vstmin = Next();
  Sw = Next();
  InvTd1 = Reciprocal(Next());
  Td2 = Next();
  Vtl = Next();
  Vk = Next();
  Vcutoff = Next();
  BuildBase(tw1, tw2, tw3, tw4, t8, t9, t1, t2, t3, t4, "Ramp Track");
  bool ok = false;
  BoostWashout = TTxPolyIntegrationObject::CreateFirstOrder("TEBWo", this, 1, 0, Td2, 1, Td2, ok);
}

bool TTxPSSSBStabilizer::Initialize(TTxIntegrationObject* integrator, TTxMessages& messages, bool attachOnly) {
  // The reference (the initial terminal voltage) is set before the input paths start, so that
  // input code 5 starts them at the voltage's deviation, as every later evaluation gives it.
  if (!attachOnly) ReferenceValue = gen_ != nullptr ? gen_->TerminalVoltage() : 0.0;
  TTxPSS2AB_Dummy_Stabilizer::Initialize(integrator, messages, attachOnly);
  if (attachOnly) return true;
  // The boost path takes the two indexes after the base's states: 18 for its lag and 19 for its
  // washout.
  StartTransducer(18, Boost(), InvTd1);
  StartBlock(BoostWashout, 19, 0.0, 0.0);
  return true;
}

// The boost path is separate from the two input paths until the final sum, so it can be updated
// after the base. Its lag is refreshed before its state is passed to the washout.
int TTxPSSSBStabilizer::UpdateAlgebraicStates(TKyDVector& x, const TKyBVector& algebraic) {
  const int result = TTxPSS2AB_Dummy_Stabilizer::UpdateAlgebraicStates(x, algebraic);
  UpdateTransducer(18, Boost());
  BoostWashout.BlockInput = State(18);
  return result;
}

int TTxPSSSBStabilizer::ComputeDerivatives(TKyDVector& dx) {
  const int result = TTxPSS2AB_Dummy_Stabilizer::ComputeDerivatives(dx);
  TransducerDerivative(dx, 18, Boost(), InvTd1);
  return result;
}

double TTxPSSSBStabilizer::StabilizerSignal() const {
  if (!Started()) return 0.0;
  const double v = TTxPSS2AB_Dummy_Stabilizer::StabilizerSignal();
  double boost = BoostWashout.BlockOutput();
  // Only the upper side is limited, and Vtl = 0 means no limit. With Vtl = 0.05 a boost of 0.2
  // becomes 0.05, while a negative boost is left as it is.
  if (Vtl != 0.0F && boost > Vtl) boost = Vtl;
  const double vt = gen_ != nullptr ? gen_->TerminalVoltage() : 0.0;
  if (Vcutoff > 0.0F && std::fabs(vt - ReferenceValue) > Vcutoff) return 0.0;
  // The boost is added after the base's limit, so the total may exceed Vstmax: 0.1 at the limit
  // plus a boost of 0.05 gives 0.15. The cut-off above removes both parts.
  return v + boost;
}

}  // namespace ky
