// The BPA card governors: GG, GH, GW with its water column, GS with the TA, TB and TC steam
// turbines, GL with its TB turbine and the GA/TB family GJ, GK and GI.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "stability/engine/GovernorModels.h"
#include "stability/engine/PowerSystem.h"

namespace ky {

namespace {

// The error with the band taken off: value - band above it, value + band below minus it,
// else 0.
double GovernorsBPAShiftedDeadBand(double band, double value) {
  if (value > band) return value - band;
  if (value < -band) return value + band;
  return 0.0;
}

}  // namespace

// ---- GG ----

const TTxClassInfo& TTxBPAGGGovernor::Class() {
  static const TTxClassInfo info =
      TxGovernorClassInfo(3900, "BPA_GG", {"Pmech", "Lead-lag 1", "Integrator 3", "Integrator 4"}, {});
  return info;
}

bool TTxBPAGGGovernor::ReadRecord(TTxReader& reader, int version) {
  if (!ReadGovernorRecord(reader, version, 0, 8)) return false;
  Pmax = Next();
  R = Next();
  const float t1 = Next();
  const float t2 = Next();
  InvT3 = Reciprocal(Next());
  InvT4 = Reciprocal(Next());
  const float t5 = Next();
  const float f = Next();
  bool ok = false;
  LeadLag = TTxPolyIntegrationObject::CreateFirstOrder("Lead-lag", this, 1, 1, t2, 1, t1, ok);
  PMech = TTxPolyIntegrationObject::CreateFirstOrder("PMech", this, 1, 1, static_cast<double>(f) * t5, 1, t5, ok);
  return true;
}

bool TTxBPAGGGovernor::Initialize(TTxIntegrationObject* integrator, TTxMessages& messages, bool attachOnly) {
  if (!StartInitialize(integrator, messages, attachOnly)) return true;
  const double p0 = InitialMechanicalPower();
  PowerReference = p0;
  Kgg = R != 0.0F ? Pmax / R : 0.0;
  StartBlock(PMech, 0, p0, true);
  StartBlock(LeadLag, 1, 0.0, true);
  SetState(2, p0);
  SetState(3, p0);
  if (InvT3 == 0.0F) MarkAlgebraicState(2);
  if (InvT4 == 0.0F) MarkAlgebraicState(3);
  if (R == 0.0F) Refuse(messages, "with R = 0 have no finite speed gain");
  return true;
}

double TTxBPAGGGovernor::StateValue(int index, bool& valid) const {
  return StateOrBlockOutput(index, 0, PMech, valid);
}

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
  if (!IsAlgebraicState(2))
    PutDerivative(dx, 2, (std::min(PowerReference - LeadLag.BlockOutput(), static_cast<double>(Pmax)) - State(2)) * InvT3);
  if (!IsAlgebraicState(3)) PutDerivative(dx, 3, (State(2) - State(3)) * InvT4);
  return 0;
}

// ---- GH ----

const TTxClassInfo& TTxBPAGHGovernor::Class() {
  static const TTxClassInfo info = TxGovernorClassInfo(3910, "BPA_GH", {"Pmech", "P gate valve", "y3", "Feedback"}, {});
  return info;
}

bool TTxBPAGHGovernor::ReadRecord(TTxReader& reader, int version) {
  if (!ReadGovernorRecord(reader, version, 0, 10)) return false;
  Pmax = Next();
  R = Next();
  InvTg = Reciprocal(Next());
  InvTp = Reciprocal(Next());
  const float td = Next();
  const float tw2 = Next();
  bool ok = false;
  PMech = TTxPolyIntegrationObject::CreateFirstOrder("PMech", this, 1, 1, -2.0 * tw2, 1, tw2, ok);
  const float velClose = Next();
  const float velOpen = Next();
  const float dd = Next();
  Feedback = TTxPolyIntegrationObject::CreateFirstOrder("Feedback", this, 1, 0, static_cast<double>(td) * dd, 1, td, ok);
  const float epsilon = Next();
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
  MarkLimitedState(1);
  SetState(2, 0.0);
  MarkLimitedState(2);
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
  PutDerivative(dx, 1, State(2));
  double g = (PowerReference - State(1)) * R - SpeedDeviation() * Pmax - Feedback.BlockOutput();
  if (HalfBand > 0.0F) g = GovernorsBPAShiftedDeadBand(HalfBand, g);
  PutDerivative(dx, 2, (g * InvTg - State(2)) * InvTp);
  Feedback.WriteDerivatives(dx);
  return 0;
}

std::uint8_t TTxBPAGHGovernor::GovernorLimit(int index, TKyDVector& x) {
  if (index == first_ + 1) return ClampState(index, x, "PGV", 0.0, Pmax);
  if (index == first_ + 2) return ClampState(index, x, "Y3", LowerRate, UpperRate);
  return 0;
}

// ---- GW with TW ----

const TTxClassInfo& TTxBPAGWTWGovernor::Class() {
  static const TTxClassInfo info = TxGovernorClassInfo(3930, "BPA_GWTW", {"Pmech", "y0", "y1"}, {});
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
  static const TTxClassInfo info = TxGovernorClassInfo(3932, "BPA_GSTA", {"Pmech", "P gate valve", "Lead-lag"}, {});
  return info;
}

const TTxClassInfo& TTxBPAGSTBGovernor::Class() {
  static const TTxClassInfo info =
      TxGovernorClassInfo(3934, "BPA_GSTB", {"P gate valve", "Lead-lag", "y3", "y4", "y5"}, {});
  return info;
}

const TTxClassInfo& TTxBPAGSTCGovernor::Class() {
  static const TTxClassInfo info =
      TxGovernorClassInfo(3936, "BPA_GSTC", {"P gate valve", "Lead-lag", "y3", "y4", "y5", "y6"}, {});
  return info;
}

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
  for (int k = 10; k <= singles; ++k) Turbine.push_back(Next());
  // The time constants of the stages are kept as reciprocals.
  for (std::size_t k = 0; k < Turbine.size() && k < static_cast<std::size_t>(2 * Stages()); k += 2)
    Turbine[k] = Reciprocal(Turbine[k]);
  Kgs = R != 0.0F ? Pmax / R : 0.0;
  UpperRate = std::fabs(velClose) * Pmax;
  LowerRate = -std::fabs(velOpen) * Pmax;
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

double TTxBPAGSGovernor::StateValue(int index, bool& valid) const {
  return TTxGenericGovernorModel::StateValue(index, valid);
}

int TTxBPAGSGovernor::UpdateGovernor(TKyDVector& x, const TKyBVector&) {
  LeadLag.BlockInput = SpeedDeviation() * Kgs;
  for (int k = 1; k < Stages(); ++k) {
    const int s = FirstStageState() + k;
    if (IsAlgebraicState(s)) x.Put(first_ + s, x.Get(first_ + s - 1));
  }
  return 0;
}

int TTxBPAGSGovernor::GovernorDerivatives(TKyDVector& dx) {
  double e = PowerReference - State(ValveState()) - LeadLag.BlockOutput();
  if (HalfBand > 0.0F) e = GovernorsBPAShiftedDeadBand(HalfBand, e);
  PutDerivative(dx, ValveState(), LimitValue(RateText(), e * InvT3, LowerRate, UpperRate));
  LeadLag.WriteDerivatives(dx);
  double upstream = State(ValveState());
  for (int k = 0; k < Stages(); ++k) {
    const int s = FirstStageState() + k;
    if (!IsAlgebraicState(s)) PutDerivative(dx, s, (upstream - State(s)) * StageInverse(k));
    upstream = State(s);
  }
  return 0;
}

std::uint8_t TTxBPAGSGovernor::GovernorLimit(int index, TKyDVector& x) {
  if (index != first_ + ValveState()) return 0;
  return ClampState(index, x, Stages() == 1 ? "P" : "PGV", Pmin, Pmax);
}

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
  static const TTxClassInfo info =
      TxGovernorClassInfo(3940, "BPA_GLTB", {"y0", "y1", "P gate valve", "y2", "y3", "y4"}, {});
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
  VelClose = -std::fabs(Next());
  VelOpen = std::fabs(Next());
  Pmax = Next();
  Pmin = Next();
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
    if (Turbine[2 * k] == 0.0F) MarkAlgebraicState(3 + k);
  }
  NoteStartOutside(messages, "valve", p0, Pmin, Pmax);
  return true;
}

int TTxBPAGLTBGovernor::UpdateGovernor(TKyDVector& x, const TKyBVector&) {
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
  loop.Derivative = TTxPolyIntegrationObject::CreateFirstOrder(name, this, 1, 0, kd, 1, 0.02, ok);
}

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

double TTxBPAGATBGovernor::RunLoop(TPID& loop, double error) {
  loop.Derivative.BlockInput = error;
  return LimitValue("PID", State(loop.Integrator) + loop.Derivative.BlockOutput() + loop.Kp * error, loop.PidMin,
                    loop.PidMax);
}

double TTxBPAGATBGovernor::TurbinePower() const {
  const int v = ValveState();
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
  Servo(errors);
  return 0;
}

int TTxBPAGATBGovernor::GovernorDerivatives(TKyDVector& dx) {
  if (!IsAlgebraicState(0)) PutDerivative(dx, 0, (SpeedTarget() - State(0)) * InvTlag);
  std::vector<double> errors;
  const double servo = Servo(errors);
  for (std::size_t k = 0; k < Loops.size(); ++k) {
    PutDerivative(dx, Loops[k].Integrator, Loops[k].Ki * errors[k]);
    Loops[k].Derivative.WriteDerivatives(dx);
  }
  const int v = ValveState();
  const double rate = LimitValue("Velocity", servo, VelClose, VelOpen);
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
  static const TTxClassInfo info = TxGovernorClassInfo(
      3942, "BPA_GJGATB", {"y0", "y1", "y2", "y5", "y6", "PGV", "y7", "y8", "y9", "y10"}, {});
  return info;
}

bool TTxBPAGJGATBGovernor::ReadRecord(TTxReader& reader, int version) {
  if (!ReadGovernorRecord(reader, version, 1, 34)) return false;
  Mode = NextInteger();
  InvTlag = Reciprocal(Next());
  Eps = Next();
  K1 = Next();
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
  SetState(2, Mode == 1 ? p0 : (Mode == 3 ? (1.0 - K2) * p0 : 0.0));
  SetState(4, 0.0);
  StartValveAndTurbine(p0);
  return true;
}

double TTxBPAGJGATBGovernor::Servo(std::vector<double>& errors) {
  const double w = GovernorsBPAShiftedDeadBand(Eps / 2.0, State(0));
  const double demand = PowerReference - K1 * w;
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
  static const TTxClassInfo info = TxGovernorClassInfo(
      3944, "BPA_GKGATB", {"y0", "y1", "y2", "y5", "y6", "PGV", "y7", "y8", "y9", "y10"}, {});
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
  SetState(2, Mode == 2 || Mode == 3 ? p0 : 0.0);
  SetState(4, 0.0);
  StartValveAndTurbine(p0);
  return true;
}

double TTxBPAGKGATBGovernor::Servo(std::vector<double>& errors) {
  const double w = Select != 0 ? GovernorsBPAShiftedDeadBand(Eps / 2.0, State(0)) : State(0);
  // Modes 2 and 3: the initial power against the turbine's, with the speed's share; the loop's
  // integrator holds the initial power.
  const double e1 = Mode == 2 || Mode == 3 ? InitialMechanicalPower() - TurbinePower() - K1 * w : 0.0;
  const double pid1 = RunLoop(Loops[0], e1);
  double r2 = 0.0;
  if (Mode == 1 || Mode == 2) r2 = PowerReference - K1 * w;
  if (Mode == 3) r2 = pid1;
  const double e2 = r2 - State(ValveState() + 1);
  errors = {e1, e2};
  return RunLoop(Loops[1], e2);
}

// ---- GI ----

const TTxClassInfo& TTxBPAGIGATBGovernor::Class() {
  static const TTxClassInfo info = TxGovernorClassInfo(
      3946, "BPA_GIGATB", {"y0", "y1", "y2", "y3", "y4", "y5", "y6", "PGV", "y7", "y8", "y9", "y10"}, {});
  return info;
}

bool TTxBPAGIGATBGovernor::ReadRecord(TTxReader& reader, int version) {
  if (!ReadGovernorRecord(reader, version, 2, 42)) return false;
  LoadBreaker = NextInteger();
  PressBreaker = NextInteger();
  InvTlag = Reciprocal(Next());
  Eps = Next();
  K = Next();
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
  SetState(6, 0.0);
  StartValveAndTurbine(p0);
  return true;
}

double TTxBPAGIGATBGovernor::Servo(std::vector<double>& errors) {
  const double y0 = State(0);
  const double e1 = LoadBreaker == 2 ? PowerReference - GenElectricalPower() - y0 : 0.0;
  const double pid1 = RunLoop(Loops[0], e1);
  const double load = LoadBreaker == 2 ? pid1 : (LoadBreaker == 1 ? PowerReference - y0 : 0.0);
  const double e2 = PressBreaker == 2 ? load - TurbinePower() : 0.0;
  const double pid2 = RunLoop(Loops[1], e2);
  const double pressure = PressBreaker == 1 ? load : (PressBreaker == 2 ? pid2 : 0.0);
  const double e3 = LimitValue("PCV", pressure, ConMin, ConMax) - State(ValveState() + 1);
  errors = {e1, e2, e3};
  return RunLoop(Loops[2], e3);
}

}  // namespace ky
