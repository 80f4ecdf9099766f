/*
 * Models synchronous machines whose d- and q-axis network reactances may differ, as a constant
 * mean admittance plus a source current that carries the remainder. Reading a record stores the
 * parameters and builds the admittance; Initialize then registers the states, solves the operating
 * point and sets Pm0 and Efd0 so that the flux states start at rest. NortonSourceCurrent feeds the
 * network, UpdateCurrentFromVoltage turns a terminal voltage into Id and Iq, and
 * ComputeDerivatives relies on those currents being up to date. The level-based machines share one
 * set of equations, in which level_ picks the states and reactances.
 */
#include "stability/engine/SaliencyMachines.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "stability/engine/EngineHelpers.h"
#include "stability/engine/PowerSystem.h"

namespace ky {

namespace {

TTxClassInfo SaliencyClassInfo(std::int16_t id, const char* name, std::vector<std::string> states) {
  return TxMachineClassInfo(id, name, "Gen Synch. Machine", std::move(states));
}

// A time constant stored as its reciprocal (0 for 0).
double SaliencyReciprocal(double t) { return t != 0.0 ? 1.0 / t : 0.0; }

// x^p as the machine family takes it: 1 for p = 0, 0 for x = 0.
double SaliencyPower(double x, double p) {
  // Testing p first makes 0^0 equal 1, and the test on x keeps a negative exponent from giving
  // infinity at zero. The absolute value keeps a negative x with a fractional exponent from giving
  // NaN.
  if (p == 0.0) return 1.0;
  if (x == 0.0) return 0.0;
  return std::pow(std::fabs(x), p);
}

}  // namespace

// ---- the saliency base ----

const TTxClassInfo& TTxGenericSynchWithSaliencyModel::Class() {
  // The info is built on the first call and lives until the program ends, so the returned
  // reference stays valid.
  static const TTxClassInfo info = SaliencyClassInfo(1000, "TXGenericMachine", {});
  return info;
}

double TTxGenericSynchWithSaliencyModel::StepUpR() const { return gen_ != nullptr ? gen_->RT : 0.0; }
double TTxGenericSynchWithSaliencyModel::StepUpX() const { return gen_ != nullptr ? gen_->XT : 0.0; }

double TTxGenericSynchWithSaliencyModel::StateValue(int index, bool& valid) const {
  // A state has a value only after registration has given it a place, which first_ > 0 tests.
  // Otherwise the result is 0 with valid false.
  valid = index >= 0 && index < NumberOfStates() && first_ > 0;
  return valid ? State(index) : 0.0;
}

// Inverts the stator impedance with the step-up in series and splits it into a mean part (G, B)
// and half the difference of the axes (C). With no resistance, xa = 0.3, xb = 0.5 and xt = 0.1,
// det is 0.4 * 0.6 = 0.24, so B = -2.083 and C = -0.417: the axis susceptances 2.5 and 1.667 are
// their mean plus and minus 0.417. Run it again after a change to Ra, a reactance, RT or XT,
// because both current methods use its results.
void TTxGenericSynchWithSaliencyModel::UpdateNortonAdmittance() {
  const double rp = Ra + StepUpR();
  const double xt = StepUpX();
  const double xa = NetworkReactanceD();
  const double xb = NetworkReactanceQ();
  const double det = rp * rp + (xa + xt) * (xb + xt);
  // With R = 0, UpdateCurrentFromVoltage gives zero currents instead of dividing by zero.
  if (det == 0.0) {
    R = 0.0;
    return;
  }
  R = 1.0 / det;
  G = rp * R;
  B = (-xt - (xa + xb) / 2.0) * R;
  C = (xa - xb) / 2.0 * R;
}

// Solves the two stator equations a = rp Id - (Xq + xt) Iq and b = (Xd + xt) Id + rp Iq, with the
// network reactances of each axis, where a and b are the internal voltage less the terminal
// voltage. R is the reciprocal determinant, so UpdateNortonAdmittance must have run first.
// Dividing v by the tap refers it to the machine side of the step-up.
void TTxGenericSynchWithSaliencyModel::UpdateCurrentFromVoltage(const TComplex& v) {
  const double tap = gen_ != nullptr ? gen_->Tap : 1.0;
  double vd = 0.0;
  double vq = 0.0;
  TxToMachineFrame(ComplexScale(v, 1.0 / tap), RotorAngle(), vd, vq);
  const double rp = Ra + StepUpR();
  const double xt = StepUpX();
  const double a = InternalVoltageD() - vd;
  const double b = InternalVoltageQ() - vq;
  Id = (rp * a + (NetworkReactanceQ() + xt) * b) * R;
  Iq = (-(NetworkReactanceD() + xt) * a + rp * b) * R;
}

// Gives (G + jB) E in the machine frame, corrected by C so that this current less (G + jB) V
// equals the Id and Iq of UpdateCurrentFromVoltage. On the d axis, for example, the mean reactance
// in B and the half difference in C add up to xb + xt alone. The sign of C here and in
// UpdateNortonAdmittance must therefore change together. k takes the result to the system base and
// across the tap.
TComplex TTxGenericSynchWithSaliencyModel::NortonSourceCurrent(const TComplex& v) const {
  const double tap = gen_ != nullptr ? gen_->Tap : 1.0;
  const double k = gen_ != nullptr ? gen_->GenToSystemBase() / tap : 1.0;
  const double ed = InternalVoltageD();
  const double eq = InternalVoltageQ();
  double d = k * (ed * G - eq * B);
  double q = k * (ed * B + eq * G);
  // With equal reactances C is 0, so the terminal voltage is not needed.
  if (IsSalient()) {
    double vd = 0.0;
    double vq = 0.0;
    TxToMachineFrame(ComplexScale(v, 1.0 / tap), RotorAngle(), vd, vq);
    d -= k * C * (eq - vq);
    q -= k * C * (ed - vd);
  }
  return TxToNetworkFrame(d, q, RotorAngle());
}

void TTxGenericSynchWithSaliencyModel::InitialPoint(double& vd, double& vq, double& psiD) {
  double delta = 0.0;
  InitialOperatingPoint(Xq, delta, vd, vq);
  // These are the stator flux linkages at rated speed. The power formed from them is vd Id + vq Iq
  // plus the loss Ra (Id^2 + Iq^2), so Pm0 matches ElectricalPower at the start and the rotor does
  // not accelerate.
  psiD = vq + Ra * Iq;
  const double psiQ = -(vd + Ra * Id);
  if (gen_ != nullptr) gen_->Pm0 = psiD * Iq - psiQ * Id;
  SetState(0, delta);
  SetState(1, 0.0);
}

// ---- GENTRA ----

const TTxClassInfo& TTxGENTRAMachineModel::Class() {
  static const std::string diagram = std::string(R"diagram(
in efd 0 0 "EFD"
sum se 1 0
int tdo 2 0 T=Tdop
fn stator 3 0 "Norton equivalent with saliency|E'q behind Ra, X'd (d axis), Xq (q axis)" uses=Ra,Xdp,Xq
out net 4 0 "Current into the network"
fn fld 2 1 flip "Field current|E'q + S(E'q) + (Xd - X'd) Id|S: quadratic curve" uses=Xd,S(1.0),S(1.2)
chain efd se tdo
wire tdo stator "E'q"
wire tdo fld
wire fld se -
chain stator net
note Af "read with the machine, the engine uses none"
)diagram") + TxSwingDiagram(2.3, false, "Pe = Iq (E'q - X'd Id) + Xq Iq Id", "num=\"1\" den=\"2Hs\" uses=H", "D");
  static const TTxClassInfo info =
      WithBlockDiagram(SaliencyClassInfo(1060, "GENTRA", {"Angle", "Speed w", "Eqp"}), diagram);
  return info;
}

bool TTxGENTRAMachineModel::ReadRecord(TTxReader& reader, int version) {
  TTxGenericSynchMachineModel::ReadRecord(reader, version);
  Ra = reader.Single("Ra");
  InvTdop = SaliencyReciprocal(reader.Single("T'do"));
  H = reader.Single("H");
  D = reader.Single("D");
  Xd = reader.Single("Xd");
  Xq = reader.Single("Xq");
  Xdp = reader.Single("X'd");
  const double s10 = reader.Single("S(1.0)");
  const double s12 = reader.Single("S(1.2)");
  // Read only to move the reader past the field; the value is dropped.
  reader.Single("Af");
  InvTwoH = H != 0.0 ? 1.0 / (2.0 * H) : 0.0;
  // Needs Ra, Xq and Xdp, so it comes after the reads.
  UpdateNortonAdmittance();
  SetupMachineSaturation(s10, s12);
  if (PowerSystem() != nullptr) PowerSwingEquation = PowerSystem()->SwingEquation;
  return reader.Ok();
}

bool TTxGENTRAMachineModel::Initialize(TTxIntegrationObject* integrator, TTxMessages& messages, bool attachOnly) {
  TTxDynamicModelObject::Initialize(integrator, messages, attachOnly);
  if (attachOnly) return true;
  // The states need their places before InitialPoint and the later SetState write to them.
  RegisterOwnStates();
  double vd = 0.0;
  double vq = 0.0;
  double psiD = 0.0;
  InitialPoint(vd, vq, psiD);
  const double eqp0 = psiD + Xdp * Id;
  // The same sum as FieldCurrent, written out because state 2 is not set yet. It makes
  // EqpDerivative zero at the start.
  Efd0 = eqp0 + MachineSaturation(eqp0) + (Xd - Xdp) * Id;
  SetState(2, eqp0);
  return true;
}

double TTxGENTRAMachineModel::FieldCurrent() const {
  const double eqp = State(2);
  return eqp + MachineSaturation(eqp) + (Xd - Xdp) * Id;
}

int TTxGENTRAMachineModel::ComputeDerivatives(TKyDVector& dx) {
  PutDerivative(dx, 0, AngleDerivative());
  PutDerivative(dx, 1, RotorAcceleration());
  PutDerivative(dx, 2, EqpDerivative());
  return 0;
}

// ---- the BPA machines ----

TTxBPA_MMGMachineModel::TTxBPA_MMGMachineModel(TTxPowerSystem* powerSystem, TTxGenericObject* owner, int level)
    : TTxGenericSynchWithSaliencyModel(powerSystem, owner), level_(level) {}

const TTxClassInfo& TTxBPA_MMGMachineModel::Class() {
  // The common base has no states of its own to name; each level's class returns its own info.
  static const TTxClassInfo info = SaliencyClassInfo(1000, "TXGenericMachine", {});
  return info;
}

namespace {

// The BPA machines and GenTPF on their block diagrams: the field winding with the BPA
// saturation (none for GenTPF), the subtransient windings from MMG5 on, and the BPA swing
// equation, as ComputeDerivatives runs them.
const char* const kBPAInertia = "num=\"MBASE\" den=\"2 EMWS s\" uses=EMWS";

const char* const kBPAField = R"diagram(
in efd 0 0.6 "EFD"
sum se 1 0.6
int tdo 2 0.6 T=Tdop
in xd 0.4 0 "(Xd - X'd) Id" uses=Xd
wire xd se -
chain efd se tdo
)diagram";

const char* const kBPASaturation = R"diagram(
fn sat 2 1.6 flip "E'q (1 + (B / A) E'q^(N - 1))|(E'q when A = 0)" uses=A,B,N
wire tdo sat
wire sat se -
)diagram";

// MMG5, MMG6 and GenTPF: E''q follows E'q through T''do.
const char* const kSubtransientD = R"diagram(
in dxx 2 0 "-(X'd - X''d) Id" uses=Xdp
lag tdopp 3 0 T=Tdopp
sum sq 4 0.6
fn stator 5 0.6 "Norton equivalent with saliency|E''d, E''q behind Ra,|X''d (d axis), X''q (q axis)" uses=Ra,Xdpp,Xqpp
out net 6 0.6 "Current into the network"
chain dxx tdopp sq
wire tdo sq "E'q"
wire sq stator "E''q"
chain stator net
)diagram";

// MMG5 and GenTPF: E''d through T''qo.
const char* const kSubtransientQ = R"diagram(
in qx 2 2.4 "(Xq - X''q) Iq" uses=Xq
lag tqopp 3 2.4 T=Tqopp
chain qx tqopp
wire tqopp stator "E''d"
)diagram";

const char* const kSubtransientPe = "Pe = Iq (E''q - X''d Id) + Id (E''d + X''q Iq)";

const std::string& BPAMachineDiagram(int level) {
  static const std::string diagrams[5] = {
      std::string(R"diagram(
in eq 0 0 "E'q, constant from the power flow"
fn stator 1 0 "Norton equivalent with saliency|E'q behind Ra, X'd (d axis), Xq (q axis)" uses=Ra,Xdp,Xq
out net 2 0 "Current into the network"
chain eq stator net
note Xd "Direct axis synchronous reactance: sets the initial field voltage only"
)diagram") + TxSwingDiagram(1.5, true, "Pe = Iq (E'q - X'd Id) + Xq Iq Id", kBPAInertia, ""),
      std::string(kBPAField) + kBPASaturation + R"diagram(
fn stator 3 0.6 "Norton equivalent with saliency|E'q behind Ra, X'd (d axis), Xq (q axis)" uses=Ra,Xdp,Xq
out net 4 0.6 "Current into the network"
wire tdo stator "E'q"
chain stator net
)diagram" + TxSwingDiagram(2.9, true, "Pe = Iq (E'q - X'd Id) + Xq Iq Id", kBPAInertia, ""),
      std::string(kBPAField) + kBPASaturation + R"diagram(
in qx 1 2.4 "(Xq - X'q) Iq" uses=Xq
lag tqo 2 2.4 T=Tqop
fn stator 3 0.6 "Norton equivalent with saliency|E'd, E'q behind Ra,|X'd (d axis), X'q (q axis)" uses=Ra,Xdp,Xqp
out net 4 0.6 "Current into the network"
wire tdo stator "E'q"
chain qx tqo
wire tqo stator "E'd"
chain stator net
)diagram" + TxSwingDiagram(3.5, true, "Pe = Iq (E'q - X'd Id) + Id (E'd + X'q Iq)", kBPAInertia, ""),
      std::string(kBPAField) + kBPASaturation + kSubtransientD + kSubtransientQ + R"diagram(
note Xqp "Quadrature axis transient reactance: read with the machine, MMG5 uses none"
note Tqop "Quadrature axis transient time constant: read with the machine, MMG5 uses none"
)diagram" + TxSwingDiagram(3.5, true, kSubtransientPe, kBPAInertia, ""),
      std::string(kBPAField) + kBPASaturation + kSubtransientD + R"diagram(
in qx 1 2.4 "(Xq - X'q) Iq" uses=Xq
lag tqo 2 2.4 T=Tqop
sum sdd 3 2.4
in qxx 2.45 3 "(X'q - X''q) Iq" uses=Xqp
lag tqopp 4 2.4 T=Tqopp
chain qx tqo sdd tqopp
wire qxx sdd
wire tqopp stator "E''d"
)diagram" + TxSwingDiagram(3.9, true, kSubtransientPe, kBPAInertia, "")};
  // Level 2 is the first entry, so level 5 reads diagrams[3]. A level outside 2 to 6 takes the
  // nearest diagram instead of reading past the array.
  return diagrams[std::clamp(level, 2, 6) - 2];
}

const std::string& GenTPFDiagram() {
  static const std::string diagram = std::string(kBPAField) + kSubtransientD + kSubtransientQ + R"diagram(
wire tdo se - "E'q, no saturation"
note Xqp "Quadrature axis transient reactance: read with the machine, the engine uses none"
note Xl "Stator leakage reactance: read with the machine, the engine uses none"
note Tqop "Quadrature axis transient time constant: read with the machine, the engine uses none"
note S(1.0) "Saturation factor at 1.0 pu flux: read with the machine, the engine applies no saturation"
note S(1.2) "Saturation factor at 1.2 pu flux: read with the machine, the engine applies no saturation"
note RComp "Compensating resistance, pu: read with the machine, the engine applies none"
note XComp "Compensating reactance, pu: read with the machine, the engine applies none"
note Accel "Acceleration factor: read with the machine, the engine uses none"
)diagram" + TxSwingDiagram(3.5, true, kSubtransientPe, "num=\"1\" den=\"2Hs\" uses=H", "D");
  return diagram;
}

}  // namespace

// Defines Class() for one machine; the trailing arguments are its state names.
#define KY_TX_BPA_MMG_INFO(Name, Id, Text, Diagram, ...)                                               \
  const TTxClassInfo& Name::Class() {                                                                 \
    static const TTxClassInfo info = WithBlockDiagram(SaliencyClassInfo(Id, Text, {__VA_ARGS__}), Diagram); \
    return info;                                                                                      \
  }

// The names follow the state indices used in the equations, so their order must not change alone.
// E'd is state 3 in MMG4 but state 5 in MMG6, where 3 and 4 hold E''q and E''d as in MMG5.
KY_TX_BPA_MMG_INFO(TTxBPA_MMG2MachineModel, 1072, "BPA_MMG2", BPAMachineDiagram(2), "Angle", "Speed w")
KY_TX_BPA_MMG_INFO(TTxBPA_MMG3MachineModel, 1073, "BPA_MMG3", BPAMachineDiagram(3), "Angle", "Speed w", "Eqp")
KY_TX_BPA_MMG_INFO(TTxBPA_MMG4MachineModel, 1074, "BPA_MMG4", BPAMachineDiagram(4), "Angle", "Speed w", "Eqp", "Edp")
KY_TX_BPA_MMG_INFO(TTxBPA_MMG5MachineModel, 1075, "BPA_MMG5", BPAMachineDiagram(5), "Angle", "Speed w", "Eqp", "Eqpp", "Edpp")
KY_TX_BPA_MMG_INFO(TTxBPA_MMG6MachineModel, 1076, "BPA_MMG6", BPAMachineDiagram(6), "Angle", "Speed w", "Eqp", "Eqpp", "Edpp", "Edp")
KY_TX_BPA_MMG_INFO(TTxGenTPFMachineModel, 1025, "GenTPF", GenTPFDiagram(), "Angle", "Speed w", "Eqp", "Eqpp", "Edpp")

#undef KY_TX_BPA_MMG_INFO

bool TTxBPA_MMGMachineModel::ReadRecord(TTxReader& reader, int version) {
  TTxGenericSynchMachineModel::ReadRecord(reader, version);
  // Virtual, so the record layout can differ while the steps around it stay the same. The
  // admittance is built afterwards from the values it stores.
  ReadParameters(reader, version);
  UpdateNortonAdmittance();
  if (PowerSystem() != nullptr) PowerSwingEquation = PowerSystem()->SwingEquation;
  return reader.Ok();
}

void TTxBPA_MMGMachineModel::ReadParameters(TTxReader& reader, int) {
  Hmw = reader.Single("Hmw");
  Ra = reader.Single("Ra");
  Xd = reader.Single("Xd");
  Xq = reader.Single("Xq");
  Xdp = reader.Single("X'd");
  // The reads follow the field order of the record and cannot be regrouped. From level 5 the
  // q-axis and subtransient data come before N, A and B.
  if (level_ >= 5) {
    Xqp = reader.Single("X'q");
    Xdpp = reader.Single("X''d");
    Xqpp = reader.Single("X''q");
    InvTdop = SaliencyReciprocal(reader.Single("T'do"));
    InvTqop = SaliencyReciprocal(reader.Single("T'qo"));
    InvTdopp = SaliencyReciprocal(reader.Single("T''do"));
    InvTqopp = SaliencyReciprocal(reader.Single("T''qo"));
  } else if (level_ >= 3) {
    InvTdop = SaliencyReciprocal(reader.Single("T'do"));
  }
  if (level_ >= 3) {
    SatExpN = reader.Single("N");
    SatCoefA = reader.Single("A");
    SatCoefB = reader.Single("B");
  }
  // Level 4 has X'q and T'qo after the saturation fields, hence a branch of its own.
  if (level_ == 4) {
    Xqp = reader.Single("X'q");
    InvTqop = SaliencyReciprocal(reader.Single("T'qo"));
  }
}

double TTxBPA_MMGMachineModel::BpaSaturationFactor(double x) const {
  // Avoids dividing by zero and means no saturation. With A = 0.8, B = 0.2, N = 3 and x = 1.2, the
  // factor is 1 + 0.25 * 1.44 = 1.36.
  if (SatCoefA == 0.0) return 1.0;
  return 1.0 + SatCoefB / SatCoefA * SaliencyPower(x, SatExpN - 1.0);
}

double TTxBPA_MMGMachineModel::FieldCurrentOutput() const {
  // Level 2 has no state 2 to read.
  if (level_ == 2) return 0.0;
  const double eqp = State(2);
  return SatCoefB * SaliencyPower(eqp, SatExpN - 1.0) + SatCoefA * eqp;
}

// The d-axis voltage behind the network reactance: E'd at level 4, E''d from level 5, and 0 where
// the machine has no d-axis voltage state. Level 6 also has E'd, but it acts on the network only
// through E''d.
double TTxBPA_MMGMachineModel::InternalVoltageD() const {
  if (level_ == 4) return State(3);
  return level_ >= 5 ? State(4) : 0.0;
}

double TTxBPA_MMGMachineModel::InternalVoltageQ() const { return level_ >= 5 ? State(3) : TransientVoltageQ(); }

double TTxBPA_MMGMachineModel::RotorAcceleration() const {
  const double dw = RotorSpeedDeviation();
  return (MechanicalPowerInput() / (1.0 + dw) - ElectricalPower() - D * dw) * InvTwoH;
}

// From level 5 this is psiD Iq - psiQ Id with the subtransient fluxes, the form InitialPoint uses
// for Pm0. Using transient values here would start the machine out of balance.
double TTxBPA_MMGMachineModel::ElectricalPower() const {
  if (level_ < 5) return TTxGenericSynchWithSaliencyModel::ElectricalPower();
  const double edpp = State(4);
  const double eqpp = State(3);
  return Iq * (eqpp - Xdpp * Id) - Id * (-edpp - Xqpp * Iq);
}

// A T'do of zero is stored as InvTdop = 0, which holds E'q constant instead of making it follow
// its input at once.
double TTxBPA_MMGMachineModel::EqpDerivative() const {
  const double eqp = State(2);
  return (AppliedFieldVoltage() - eqp * BpaSaturationFactor(eqp) - (Xd - Xdp) * Id) * InvTdop;
}

// At level 6 E''d follows E'd, which has its own lag. At level 5 there is no E'd, so the whole
// drop from Xq to X''q drives E''d directly.
double TTxBPA_MMGMachineModel::EdppDerivative() const {
  if (level_ == 6) return (State(5) - State(4) + (Xqp - Xqpp) * Iq) * InvTqopp;
  return ((Xq - Xqpp) * Iq - State(4)) * InvTqopp;
}

bool TTxBPA_MMGMachineModel::Initialize(TTxIntegrationObject* integrator, TTxMessages& messages, bool attachOnly) {
  TTxDynamicModelObject::Initialize(integrator, messages, attachOnly);
  // An attach keeps the existing states and inertia; everything below is for a fresh start.
  if (attachOnly) return true;
  RegisterOwnStates();
  if (!HasOwnParameterBlock()) {
    // GenTPF carries H itself.
  } else {
    // The inertia is converted here and not while reading because it needs the generator's MBase.
    // Hmw = 400 on an MBase of 100 gives H = 4 and InvTwoH = 0.125. Without a positive MBase
    // InvTwoH is 0 and the speed stays constant.
    const double mbase = gen_ != nullptr ? static_cast<double>(gen_->MBase) : 0.0;
    H = mbase > 0.0 ? Hmw / mbase : 0.0;
    InvTwoH = H != 0.0 ? 1.0 / (2.0 * H) : 0.0;
  }
  double vd = 0.0;
  double vq = 0.0;
  double psiD = 0.0;
  InitialPoint(vd, vq, psiD);
  double eqp0 = psiD + Xdp * Id;
  if (level_ >= 5) {
    // Each value is the steady state of its equation in ComputeDerivatives. Because the rotor
    // angle is found with Xq, vd + Ra Id equals Xq Iq, so edpp0 is (Xq - X''q) Iq, where the level
    // 5 derivative is zero.
    const double edpp0 = vd + Ra * Id - Xqpp * Iq;
    const double eqpp0 = psiD + Xdpp * Id;
    eqp0 = eqpp0 + (Xdp - Xdpp) * Id;
    SetState(3, eqpp0);
    SetState(4, edpp0);
    // Solves the level 6 E''d equation for E'd at rest, which comes to (Xq - X'q) Iq.
    if (level_ == 6) SetState(5, edpp0 - (Xqp - Xqpp) * Iq);
  } else if (level_ == 4) {
    SetState(3, vd + Ra * Id - Xqp * Iq);
  }
  // Level 2 has only the angle and speed states, so its E'q is kept in a field.
  if (level_ == 2) Eqp0 = eqp0;
  else SetState(2, eqp0);
  // The field voltage at which EqpDerivative is zero.
  Efd0 = eqp0 * BpaSaturationFactor(eqp0) + (Xd - Xdp) * Id;
  return true;
}

int TTxBPA_MMGMachineModel::ComputeDerivatives(TKyDVector& dx) {
  PutDerivative(dx, 0, AngleDerivative());
  PutDerivative(dx, 1, RotorAcceleration());
  if (level_ == 2) return 0;
  // Kept because the E''q equation below uses it as well.
  const double deqp = EqpDerivative();
  PutDerivative(dx, 2, deqp);
  if (level_ == 4) PutDerivative(dx, 3, ((Xq - Xqp) * Iq - State(3)) * InvTqop);
  if (level_ >= 5) {
    // Adding the rate of E'q makes E''q move with E'q at once, so T''do delays only the part due
    // to Id. Even with InvTdopp = 0, E''q still follows E'q.
    PutDerivative(dx, 3, (State(2) - State(3) - (Xdp - Xdpp) * Id) * InvTdopp + deqp);
    PutDerivative(dx, 4, EdppDerivative());
  }
  if (level_ == 6) PutDerivative(dx, 5, ((Xq - Xqp) * Iq - State(5)) * InvTqop);
  return 0;
}

// ---- GenTPF ----

void TTxGenTPFMachineModel::ReadParameters(TTxReader& reader, int version) {
  // Newer records carry two more fields here; leaving them unread would shift every later value.
  if (version > 186) {
    reader.I32("the machine card factor");
    reader.Text16("the machine card code");
  }
  // Both saturation values are dropped. SatCoefA keeps its default 0, so BpaSaturationFactor
  // returns 1 and the shared equations run without saturation.
  reader.Single("S(1.0)");
  reader.Single("S(1.2)");
  Xd = reader.Single("Xd");
  Xdpp = reader.Single("X''d");
  Xq = reader.Single("Xq");
  InvTdop = SaliencyReciprocal(reader.Single("T'do"));
  InvTdopp = SaliencyReciprocal(reader.Single("T''do"));
  InvTqopp = SaliencyReciprocal(reader.Single("T''qo"));
  reader.Single("Xl");
  Xqp = reader.Single("X'q");
  InvTqop = SaliencyReciprocal(reader.Single("T'qo"));
  Xqpp = reader.Single("X''q");
  reader.Single("the acceleration factor");
}

// ---- the factory ----

std::unique_ptr<TTxDynamicGenObject> MakeSaliencyMachineModel(std::int16_t id, TTxPowerSystem* ps, TTxGenObject* gen) {
  // Each id must match the one in that class's Class(). Id 1000, shared by the base classes, has
  // no case and gives null like other unknown ids.
  switch (id) {
    case 1025: return std::make_unique<TTxGenTPFMachineModel>(ps, gen);
    case 1060: return std::make_unique<TTxGENTRAMachineModel>(ps, gen);
    case 1072: return std::make_unique<TTxBPA_MMG2MachineModel>(ps, gen);
    case 1073: return std::make_unique<TTxBPA_MMG3MachineModel>(ps, gen);
    case 1074: return std::make_unique<TTxBPA_MMG4MachineModel>(ps, gen);
    case 1075: return std::make_unique<TTxBPA_MMG5MachineModel>(ps, gen);
    case 1076: return std::make_unique<TTxBPA_MMG6MachineModel>(ps, gen);
    default: return nullptr;
  }
}

}  // namespace ky
