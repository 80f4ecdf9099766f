// The BPA card stabilizers: SP with its variants SS, SF and SG, SH and SH+, and SI.
#include <cmath>

#include "stability/engine/PowerSystem.h"
#include "stability/engine/StabilizerModels.h"

namespace ky {

// ---- SP, SS, SF, SG ----

const TTxClassInfo& TTxBPASPStabilizer::Class() {
  static const TTxClassInfo info = TxStabilizerClassInfo(4300, "BPA_SP", {"Kqs", "Kqv", "TQ", "TQ1", "TQ2", "TQ3"});
  return info;
}

template <std::int16_t Id, std::uint8_t Kind, int Sign>
const TTxClassInfo& TTxBPASPVariant<Id, Kind, Sign>::Class() {
  static const char* const names[] = {"BPA_SS", "BPA_SF", "BPA_SG"};
  static const TTxClassInfo info =
      TxStabilizerClassInfo(Id, names[(Id - 4310) / 10], {"Kqs", "Kqv", "TQ", "TQ1", "TQ2", "TQ3"});
  return info;
}

template class TTxBPASPVariant<4310, 0, 1>;
template class TTxBPASPVariant<4320, 1, 1>;
template class TTxBPASPVariant<4330, 2, -1>;

void TTxBPASPStabilizer::Build() {
  Kqv = Next();
  InvTqv = Reciprocal(Next());
  Kqs = Next();
  InvTqs = Reciprocal(Next());
  const double tq = Next();
  bool ok = false;
  Washout = TTxPolyIntegrationObject::CreateFirstOrder("Washout", this, 1, 0, tq, 1, tq, ok);
  TTxPolyIntegrationObject* leadLags[] = {&LeadLag1, &LeadLag2, &LeadLag3};
  const char* const names[] = {"Lead-lag 1", "Lead-lag 2", "Lead-lag 3"};
  for (int k = 0; k < 3; ++k) {
    const double lag = Next();
    const double lead = Next();
    *leadLags[k] = TxStabilizerLeadLag(names[k], this, lead, lag);
  }
  Vsmax = Next();
  Vcutoff = Next();
  const float vslow = Next();
  Lower = vslow > 0.0F ? -vslow : -Vsmax;
}

double TTxBPASPStabilizer::VoltageChange() const {
  return gen_ != nullptr ? gen_->TerminalVoltage() - ReferenceValue : 0.0;
}

bool TTxBPASPStabilizer::Initialize(TTxIntegrationObject* integrator, TTxMessages& messages, bool attachOnly) {
  if (!StartInitialize(integrator, messages, attachOnly)) return true;
  ReferenceValue = gen_ != nullptr ? gen_->TerminalVoltage() : 0.0;
  StartTransducer(0, 0.0, InvTqs);
  StartTransducer(1, 0.0, InvTqv);
  StartBlock(Washout, 2, 0.0, 0.0);
  StartBlock(LeadLag1, 3, 0.0, 0.0);
  StartBlock(LeadLag2, 4, 0.0, 0.0);
  StartBlock(LeadLag3, 5, 0.0, 0.0);
  return true;
}

int TTxBPASPStabilizer::UpdateAlgebraicStates(TKyDVector&, const TKyBVector&) {
  UpdateTransducer(0, MainSignal() * Kqs);
  UpdateTransducer(1, -VoltageChange() * Kqv);
  Washout.BlockInput = State(0) - State(1);
  LeadLag1.BlockInput = Washout.BlockOutput();
  LeadLag2.BlockInput = LeadLag1.BlockOutput();
  LeadLag3.BlockInput = LeadLag2.BlockOutput();
  return 0;
}

int TTxBPASPStabilizer::ComputeDerivatives(TKyDVector& dx) {
  TransducerDerivative(dx, 0, MainSignal() * Kqs, InvTqs);
  TransducerDerivative(dx, 1, -VoltageChange() * Kqv, InvTqv);
  BlockDerivatives(dx);
  return 0;
}

double TTxBPASPStabilizer::StabilizerSignal() const {
  if (!Started()) return 0.0;
  const double v = Limit("VsOut", Vsmax, Lower, LeadLag3.BlockOutput());
  if (Vcutoff > 0.0F && std::fabs(VoltageChange()) > Vcutoff) return 0.0;
  return v;
}

// ---- SH and SH+ ----

const TTxClassInfo& TTxBPASHStabilizer::Class() {
  static const TTxClassInfo info = TxStabilizerClassInfo(4340, "BPA_SH", {"y0", "y1", "y2", "y3"});
  return info;
}

const TTxClassInfo& TTxBPASHPlusStabilizer::Class() {
  static const TTxClassInfo info =
      TxStabilizerClassInfo(4350, "BPA_SHPLUS", {"y0", "y1", "y2", "y3", "y4", "y5", "y6", "y7"});
  return info;
}

void TTxBPASHStabilizer::ReadChain() {
  for (float& inv : InvT) inv = Reciprocal(Next());
  for (float& k : K) k = Next();
  Gain = Next();
  Vsmax = Next();
  Vsmin = Next();
}

void TTxBPASHStabilizer::Build() {
  const double td = Next();
  ReadChain();
  const double kpRead = Next();
  // Without a lag the washout has no gain.
  const double kp = td != 0.0 ? kpRead : 0.0;
  bool ok = false;
  Input = TTxPolyIntegrationObject::CreateFirstOrder("Input", this, 1, 0, kp, 1, td, ok);
}

double TTxBPASHStabilizer::ChainError() const {
  const int c = Chain();
  return ChainInput() - State(c) - State(c + 1) - State(c + 2);
}

void TTxBPASHStabilizer::ChainDerivatives(TKyDVector& dx) const {
  const int c = Chain();
  PutDerivative(dx, c, ChainError() * InvT[0]);
  PutDerivative(dx, c + 1, State(c) * InvT[1]);
  PutDerivative(dx, c + 2, State(c + 1) * InvT[2]);
}

bool TTxBPASHStabilizer::Initialize(TTxIntegrationObject* integrator, TTxMessages& messages, bool attachOnly) {
  if (!StartInitialize(integrator, messages, attachOnly)) return true;
  for (int k = 0; k < 4; ++k) SetState(k, 0.0);
  StartBlock(Input, 0, 0.0, 0.0);
  return true;
}

int TTxBPASHStabilizer::UpdateAlgebraicStates(TKyDVector&, const TKyBVector&) {
  Input.BlockInput = -StabilizerInputByKind(2);
  return 0;
}

int TTxBPASHStabilizer::ComputeDerivatives(TKyDVector& dx) {
  BlockDerivatives(dx);
  ChainDerivatives(dx);
  return 0;
}

double TTxBPASHStabilizer::StabilizerSignal() const {
  if (!Started()) return 0.0;
  const int c = Chain();
  const double sum = K[0] * ChainError() + K[1] * State(c) + K[2] * State(c + 1) + K[3] * State(c + 2);
  return Limit("VsOut", Vsmax, Vsmin, Gain * sum);
}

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
  Y3 = TTxPolyIntegrationObject::CreateFirstOrder("Y3", this, 1, kd, td1, 1, td1, ok);
  Y4 = TTxPolyIntegrationObject::CreateFirstOrder("Y4", this, 1, 0, td2, 1, td2, ok);
}

double TTxBPASHPlusStabilizer::MechanicalSignal() const { return gen_ != nullptr ? Kpm * gen_->MechanicalPower() : 0.0; }
double TTxBPASHPlusStabilizer::ElectricalSignal() const { return gen_ != nullptr ? Kpe * gen_->Pt : 0.0; }
double TTxBPASHPlusStabilizer::SpeedSignal() const { return Kw * StabilizerInputByKind(0); }

bool TTxBPASHPlusStabilizer::Initialize(TTxIntegrationObject* integrator, TTxMessages& messages, bool attachOnly) {
  if (!StartInitialize(integrator, messages, attachOnly)) return true;
  const double pm0 = gen_ != nullptr ? gen_->Pm0 : 0.0;
  StartTransducer(0, Kpm * pm0, InvTpm);
  StartTransducer(1, Kpe * pm0, InvTpe);
  StartTransducer(2, 0.0, InvTw);
  const double u0 = (Kpm - Kpe) * pm0;
  StartBlock(Y3, 3, u0, Kd * u0);
  StartBlock(Y4, 4, Kd * u0, 0.0);
  for (int k = 5; k < 8; ++k) SetState(k, 0.0);
  return true;
}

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
  static const TTxClassInfo info =
      TxStabilizerClassInfo(4360, "BPA_SI", {"y0", "y1", "y2", "y3", "y4", "y5", "y6", "y7", "y8", "y9", "y10", "y11",
                                             "y12", "y13"});
  return info;
}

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
  if (Inp == 2) {
    InvTrw = 0.0F;
    t5 = t6 = t7 = 0.0;
  } else if (Inp == 1) {
    Kr = InvTrp = Tw = InvTw1 = Ks = 0.0F;
    tw2 = 0.0;
  }
  if (t6 == 0.0) t5 = 0.0;
  bool ok = false;
  WashoutY1 = TTxPolyIntegrationObject::CreateFirstOrder("Washout Y1", this, 1, 0, t5, 1, t6, ok);
  WashoutY2 = TTxPolyIntegrationObject::CreateFirstOrder("Washout Y2", this, 1, 0, t7, 1, t7, ok);
  WashoutY5 = TTxPolyIntegrationObject::CreateFirstOrder("Washout Y5", this, 1, 0, tw2, 1, tw2, ok);
  LeadLag910 = TxStabilizerLeadLag("Lead-lag T9/T10", this, t9, t10);
  Filter = TTxPolyIntegrationObject::CreateProduct("Filter", this, 4, 1, 0, 0, 0, t12, t12, t12, t12, ok);
  LeadLag12 = TTxPolyIntegrationObject::CreateFirstOrder("Lead-lag T1/T2", this, kp, 1, t2 != 0.0 ? t1 : 0.0, 1, t2, ok);
  LeadLag1314 = TxStabilizerLeadLag("Lead-lag T13/T14", this, t13, t14);
  LeadLag34 = TxStabilizerLeadLag("Lead-lag T3/T4", this, t3, t4);
}

double TTxBPASIStabilizer::SpeedSignal() const { return Inp == 2 ? 0.0 : StabilizerInputByKind(0); }
double TTxBPASIStabilizer::PowerSignal() const { return Inp == 1 ? 0.0 : Kr * StabilizerInputByKind(2); }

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

int TTxBPASIStabilizer::UpdateAlgebraicStates(TKyDVector&, const TKyBVector&) {
  UpdateTransducer(0, SpeedSignal());
  WashoutY1.BlockInput = State(0);
  WashoutY2.BlockInput = WashoutY1.BlockOutput();
  UpdateTransducer(3, PowerSignal());
  UpdateTransducer(4, Tw * State(3));
  WashoutY5.BlockInput = State(4);
  LeadLag910.BlockInput = WashoutY2.BlockOutput() + Ks * WashoutY5.BlockOutput();
  Filter.BlockInput = LeadLag910.BlockOutput();
  LeadLag12.BlockInput = Filter.BlockOutput() - WashoutY5.BlockOutput();
  LeadLag1314.BlockInput = LeadLag12.BlockOutput();
  LeadLag34.BlockInput = LeadLag1314.BlockOutput();
  return 0;
}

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
