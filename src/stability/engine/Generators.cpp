/*
 * Reads generators and their models from a record stream, starts the machines in equilibrium from
 * the power flow, computes their state derivatives and ties them to the network as Norton
 * equivalents. The reader fills a generator's places with models from the factory; binding of
 * references, terminal conditions and initialisation follow in that order of need. During the run
 * the bus voltage gives the machine current, the current gives the terminal conditions, and both
 * feed the derivatives. Models share the generator's Pm0, Pt, Tap, RT and XT, and the integrator's
 * state vector. Machine quantities are per unit on the generator's own base unless converted.
 */
#include "stability/engine/Generators.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "foundation/KyStream.h"
#include "foundation/NumberFormat.h"
#include "foundation/NumericHelpers.h"
#include "foundation/StringClass.h"
#include "stability/engine/EngineHelpers.h"
#include "stability/engine/ExciterModels.h"
#include "stability/engine/GenOtherModels.h"
#include "stability/engine/GovernorModels.h"
#include "stability/engine/InductionMachines.h"
#include "stability/engine/PowerSystem.h"
#include "stability/engine/SaliencyMachines.h"
#include "stability/engine/SVCModels.h"
#include "stability/engine/StabilizerModels.h"

namespace ky {

namespace {

constexpr double kGeneratorsPi = 3.14159265358979323846;
constexpr double kGeneratorsDegrees = 57.29577951308232;

// Without a power system the base is taken as 100 MVA, so conversions still give a finite factor.
double Sbase(const TTxPowerSystem* ps) { return ps != nullptr ? ps->SBase : 100.0; }

// The position in these lists is the state's index in SetState, State and PutDerivative. Index 4
// differs between the two larger lists: it is PsiQpp for the salient machines and PsiQp for the
// round-rotor ones, which carry Edp as a sixth state.
const std::vector<std::string> kClassicalStates{"Angle", "Speed w"};
const std::vector<std::string> kSalientStates{"Angle", "Speed w", "Eqp", "PsiDp", "PsiQpp"};
const std::vector<std::string> kRoundStates{"Angle", "Speed w", "Eqp", "PsiDp", "PsiQp", "Edp"};

const char* PlaceName(int place) {
  // The order is that of PlaceOfFamily, because ReadSection names the counters of skipped records
  // by the same index.
  static const char* const names[] = {"machine",
                                      "exciter",
                                      "governor",
                                      "stabilizer",
                                      "compensator",
                                      "under-excitation limiter",
                                      "over-excitation limiter",
                                      "turbine load controller"};
  return place >= 0 && place < 8 ? names[place] : "model";
}

}  // namespace

TTxClassInfo TxMachineClassInfo(std::int16_t id, const char* name, const char* family,
                                std::vector<std::string> states) {
  TTxClassInfo info;
  info.ModelID = id;
  info.ModelName = name;
  info.FamilyName = family;
  info.NumberOfStates = static_cast<int>(states.size());
  // The list is captured by value, so the names live as long as the class information does. An
  // index outside the list gives an empty name.
  info.StateName = [states](int i) {
    return i >= 0 && i < static_cast<int>(states.size()) ? states[static_cast<std::size_t>(i)] : std::string();
  };
  return info;
}

// Writes the swing equation's blocks at the given row, to be appended to a machine's own diagram.
// The bpa form subtracts the damping after the division by 1 + dw, at acc; the other form
// subtracts it before, at pmd, as RotorAcceleration does. An empty damping text leaves out the
// gain and its two wires.
std::string TxSwingDiagram(double row, bool bpa, const std::string& pe, const std::string& inertia,
                           const std::string& damping) {
  const auto at = [row](double offset) { return std::to_string(row + offset); };
  std::string t;
  if (bpa) {
    t += "in pm 0 " + at(0) + " \"PMECH\"\n";
    t += "fn div 1 " + at(0) + " \"Pm / (1 + dw)\"\n";
    t += "sum acc 2 " + at(0) + "\n";
    t += "in pe 1.3 " + at(-0.55) + " \"" + pe + "\"\n";
    t += "chain pm div acc\n";
  } else {
    t += "in pm 0 " + at(0) + " \"PMECH\"\n";
    t += "sum pmd 1 " + at(0) + "\n";
    t += "fn div 2 " + at(0) + " \"/ (1 + dw)\" top=\"1 in the power swing equation\"\n";
    t += "sum acc 3 " + at(0) + "\n";
    t += "in pe 2.3 " + at(-0.55) + " \"" + pe + "\"\n";
    t += "chain pm pmd div acc\n";
  }
  // The column of the first integrator, one past the summing block acc: acc is in column 2 in the
  // bpa form and in column 3 in the other, which has the extra block pmd.
  const int c = bpa ? 3 : 4;
  t += "int h " + std::to_string(c) + " " + at(0) + " " + inertia + "\n";
  t += "int w " + std::to_string(c + 1) + " " + at(0) + " num=\"w0\" den=\"s\"\n";
  t += "out speed " + std::to_string(c + 2) + " " + at(-0.5) + " \"Speed deviation dw\"\n";
  t += "out ang " + std::to_string(c + 2) + " " + at(0) + " \"Angle\"\n";
  t += "wire pe acc -\nchain acc h w ang\nwire h speed\nwire h div \"dw\"\n";
  if (!damping.empty()) {
    t += "gain d " + std::to_string(bpa ? c : c - 1) + " " + at(0.9) + " K=" + damping + " flip\n";
    t += "wire h d\nwire d " + std::string(bpa ? "acc" : "pmd") + " -\n";
  }
  return t;
}

// Takes the cosine and sine of delta anew at each call, for callers that hold an angle and no
// stored rotation. The machine models use RotorRotation in their repeated steps instead.
void TxToMachineFrame(const TComplex& z, double delta, double& d, double& q) {
  NetworkToMachineAxes(TComplex{std::cos(delta), std::sin(delta)}, z, d, q);
}

TComplex TxToNetworkFrame(double d, double q, double delta) {
  return MachineAxesToNetwork(TComplex{std::cos(delta), std::sin(delta)}, d, q);
}

// ---- TTxDynamicGenObject ----

TTxDynamicGenObject::TTxDynamicGenObject(TTxPowerSystem* powerSystem, TTxGenericObject* owner)
    : TTxDynamicBusShuntObject(powerSystem, owner), gen_(dynamic_cast<TTxGenObject*>(owner)) {}

TTxGenericObject* TTxDynamicGenObject::Owner() const { return gen_; }

std::string TTxDynamicGenObject::KeyText(int style, int width) const {
  return gen_ != nullptr ? gen_->ObjectText(style, width) : std::string();
}

TTxBusObject* TTxDynamicGenObject::OwnerBus() const { return gen_ != nullptr ? gen_->Bus : nullptr; }

// Looks up the second generator by bus number and id. The id is trimmed first, then put in
// capitals and cut to two characters, so " g1x" finds "G1". SecondBus stays set when the bus
// exists but no generator on it matches; an empty id asks for the bus alone.
void TTxDynamicGenObject::BindSecondDevice(std::int32_t busNumber, const std::string& id) {
  SecondGenerator = nullptr;
  SecondBus = PowerSystem() != nullptr ? PowerSystem()->BusByNumber(busNumber) : nullptr;
  const std::string wanted = AsciiUpperText(Trimmed(id)).substr(0, 2);
  if (SecondBus == nullptr || wanted.empty()) return;
  for (const auto& g : PowerSystem()->Generators)
    if (g->Bus == SecondBus && AsciiUpperText(Trimmed(g->Id)) == wanted) {
      SecondGenerator = g.get();
      return;
    }
}

// A model counts its states from 0, while the integrator's vector holds those of the whole system;
// first_ is where this model's block begins. With first_ = 12, state 2 is entry 14.
void TTxDynamicGenObject::SetStateChecked(int k, double value) { integrator_->SetState(first_ + k, value); }

void TTxDynamicGenObject::PutDerivativeChecked(TKyDVector& dx, int k, double value) const { dx.Put(first_ + k, value); }

// ---- machine base ----

const TTxClassInfo& TTxGenericMachineModel::Class() {
  static const TTxClassInfo info = TxMachineClassInfo(1000, "TXGenericMachine", "Gen Machine", {});
  return info;
}

// The base has no impedance to invert, so it just clears the machine current.
void TTxGenericMachineModel::UpdateNortonAdmittance() { Id = Iq = 0.0; }

// Converts from machine base to system base and across the step-up, where an admittance changes
// with the square of the tap. With MBase = 200, a system base of 100 and a tap of 1.05 the factor
// is 2 / 1.1025 = 1.814.
TComplex TTxGenericMachineModel::NortonAdmittanceOnSystemBase() const {
  if (gen_ == nullptr) return NortonAdmittance();
  const double tap = gen_->Tap;
  return ComplexScale(NortonAdmittance(), gen_->GenToSystemBase() / (tap * tap));
}

// The current on the network side of the step-up: it changes with the tap itself, not with its
// square. FieldValue multiplies by Tap again when it needs the machine-side current on the system
// base.
TComplex TTxGenericMachineModel::TerminalCurrentOnSystemBase() const {
  TComplex i = TerminalCurrent();
  if (gen_ == nullptr) return i;
  if (gen_->InvTap != 1.0F) i = ComplexScale(i, 1.0 / gen_->Tap);
  return ComplexScale(i, gen_->GenToSystemBase());
}

// The sources are tried in a fixed order: an imposed function of time, the unit's own governor,
// the governor of another unit that is bound to this one, and last the constant set point. A
// governor thus makes MechanicalSetpoint ineffective here, which is why ChangeSetpoint also moves
// the governor's reference.
double TTxGenericMachineModel::MechanicalPowerInput() const {
  if (gen_ == nullptr) return 0.0;
  if (gen_->ImposedMechanicalPower) return gen_->ImposedMechanicalPower(integrator_ != nullptr ? integrator_->NowSeconds() : 0.0);
  if (const TTxGenericGovernorModel* g = gen_->Governor()) return g->MechanicalPower();
  if (gen_->PartnerGovernor != nullptr) return gen_->PartnerGovernor->LinkedMechanicalPower();
  return gen_->MechanicalSetpoint;
}

// ---- synchronous base ----

const TTxClassInfo& TTxGenericSynchMachineModel::Class() {
  static const TTxClassInfo info = TxMachineClassInfo(1000, "TXGenericMachine", "Gen Synch. Machine", {});
  return info;
}

// The reads follow the order of the record, so none can be moved or dropped, not even the reserved
// integer whose value is unused. A model with its own parameter block gets just the header read
// here.
bool TTxGenericSynchMachineModel::ReadRecord(TTxReader& reader, int version) {
  TTxDynamicBusShuntObject::ReadRecord(reader, version);
  if (!HasOwnParameterBlock()) {
    reader.I32("the machine's reserved integer");
    H = reader.Single("H");
    D = reader.Single("D");
    Rcomp = reader.Single("Rcomp");
    Xcomp = reader.Single("Xcomp");
    Xdp = reader.Single("X'd");
    Ra = reader.Single("Ra");
    // Kept as a factor so the derivative needs no division: H = 4 gives 0.125. H = 0 gives 0, and
    // the rotor acceleration is then zero at every power.
    InvTwoH = H != 0.0 ? 1.0 / (2.0 * H) : 0.0;
  }
  return reader.Ok();
}

double TTxGenericSynchMachineModel::FieldValue(int fieldType, int index) const {
  if (fieldType == 2656) return RotorAcceleration();
  return TTxGenericMachineModel::FieldValue(fieldType, index);
}

void TTxGenericSynchMachineModel::UpdateNortonAdmittance() { SetNortonAdmittanceOfReactance(Xdp); }

// Inverts the series impedance of machine and step-up, z = (Ra + RT) + j(x + XT), into G + jB.
// With no resistance and a total reactance of 0.25 this gives G = 0 and B = -4. It has to run
// again whenever Ra, RT, XT or the reactance changes, as ComputeStateMatrix does around its own
// change of RT and XT.
void TTxGenericSynchMachineModel::SetNortonAdmittanceOfReactance(double x) {
  const double rt = gen_ != nullptr ? gen_->RT : 0.0;
  const double xt = gen_ != nullptr ? gen_->XT : 0.0;
  NoteConstantsSet();
  const TComplex z{Ra + rt, x + xt};
  const double m = ComplexAbsSqr(z);
  // A zero impedance has no inverse; G and B then keep the values they had.
  if (m != 0.0) {
    G = z.Re / m;
    B = -z.Im / m;
  }
}

// Solves I = (G + jB)(E - V) in the rotor's axes, with the bus voltage first brought to the
// machine side of the tap. With G = 0, B = -4 and an internal voltage 0.1 above the terminal's in
// q and equal to it in d, Id = 0.4 and Iq = 0.
void TTxGenericSynchMachineModel::UpdateCurrentFromVoltage(const TComplex& v) {
  const double tap = gen_ != nullptr ? gen_->Tap : 1.0;
  double vd = 0.0;
  double vq = 0.0;
  NetworkToMachineAxes(RotorRotation(), ComplexScale(v, 1.0 / tap), vd, vq);
  const double a = InternalVoltageD() - vd;
  const double b = InternalVoltageQ() - vq;
  Id = G * a - B * b;
  Iq = B * a + G * b;
}

TComplex TTxGenericSynchMachineModel::NortonSourceCurrent(const TComplex&) const {
  // The ratio holds the tap once, while NortonAdmittanceOnSystemBase divides by its square: the
  // internal voltage already lies on the machine side, so one division for the current is enough.
  // Using the square here too would shift the network solution away from the machine's own
  // current.
  const double ratio = gen_ != nullptr ? gen_->GenToSystemBase() / gen_->Tap : 1.0;
  // The source drives the internal voltage the machine's own current is computed from
  // (UpdateCurrentFromVoltage): a speed factor here that the internal voltage lacks would
  // let the network see another machine than the swing equation does.
  const double k = ratio;
  const double ed = InternalVoltageD();
  const double eq = InternalVoltageQ();
  return MachineAxesToNetwork(RotorRotation(), k * (G * ed - B * eq), k * (B * ed + G * eq));
}

TComplex TTxGenericSynchMachineModel::TerminalCurrent() const { return MachineAxesToNetwork(RotorRotation(), Id, Iq); }

const TComplex& TTxGenericSynchMachineModel::RotorRotation() const { return RotationAt(RotorAngle()); }

// The two forms differ in whether the mechanical side is divided by the speed. With pm = 0.9, D =
// 2, dw = 0.01, pe = 0.8 and H = 4, a nonzero PowerSwingEquation gives (0.88 - 0.8)·0.125 = 0.01;
// zero gives (0.88 / 1.01 - 0.8)·0.125 = 0.0089. The round-rotor ComputeDerivatives writes the
// same formula out, so a change here has to be made there as well.
double TTxGenericSynchMachineModel::RotorAcceleration() const {
  const double dw = RotorSpeedDeviation();
  const double pm = MechanicalPowerInput();
  const double pe = ElectricalPower();
  if (PowerSwingEquation != 0) return (pm - D * dw - pe) * InvTwoH;
  return ((pm - D * dw) / (1.0 + dw) - pe) * InvTwoH;
}

double TTxGenericSynchMachineModel::AppliedFieldVoltage() const {
  // An imposed field voltage goes before the exciter. Its function is asked for the integrator's
  // present time, or for time 0 when no integrator is attached.
  if (gen_ != nullptr && gen_->ImposedFieldVoltage)
    return gen_->ImposedFieldVoltage(integrator_ != nullptr ? integrator_->NowSeconds() : 0.0);
  // A model that gives no field voltage of its own (none, a generic record, one refused at
  // initialisation) leaves the machine at its initial field voltage.
  TTxGenericExciterModel* exciter = gen_ != nullptr ? gen_->ExciterModel() : nullptr;
  if (exciter != nullptr && exciter->IsActive() && exciter->HasIntegrator() && exciter->GivesFieldVoltage())
    return exciter->FieldVoltage();
  return Efd0;
}

// Turns the per-unit speed deviation into rad/s. Without a power system the nominal frequency is
// taken as 60 Hz, so dw = 0.01 gives about 3.77 rad/s.
double TTxGenericSynchMachineModel::AngleDerivative() const {
  const double omega0 = PowerSystem() != nullptr ? PowerSystem()->Omega0 : 2.0 * kGeneratorsPi * 60.0;
  return RotorSpeedDeviation() * omega0;
}

// Fits the saturation curve through its values s10 at flux 1.0 and s12 at flux 1.2. The cached
// fluxes are dropped first, because a saturation computed with the former curve may be stored with
// them.
void TTxGenericSynchMachineModel::SetupMachineSaturation(double s10, double s12) {
  ForgetFluxes();
  S10 = static_cast<float>(s10);
  S12 = static_cast<float>(s12);
  if (IsExponentialSaturation()) {
    // The exponential curve is s10·x^SatA, so SatA = ln(s12 / s10) / ln 1.2. With s10 = 0.1 and
    // s12 = 0.3 it is about 6.03. Values that have no such exponent give SatA = 0, which makes the
    // saturation the constant S10.
    SatA = s10 != 0.0 && s12 > 0.0 && s10 > 0.0 ? static_cast<float>(std::log(s12 / s10) / std::log(1.2)) : 0.0F;
    SatB = 0.0F;
    return;
  }
  if (s10 > 0.0) {
    // The quadratic curve is S(x) = B(x - A)² / x. Dividing its two conditions removes B and
    // leaves e = (1.2 - A)² / (1 - A)², which expands to c2·A² + c1·A + c0 = 0. With s10 = 0.1 and
    // s12 = 0.3: e = 3.6, c2 = 2.6, c1 = -4.8, c0 = 2.16, A = 0.777, and B = 0.1 / 0.223² = 2.01.
    const double e = 1.2 * s12 / s10;
    const double c2 = e - 1.0;
    const double c1 = 2.4 - 2.0 * e;
    const double c0 = e - 1.44;
    const double disc = c1 * c1 - 4.0 * c2 * c0;
    double a = 0.0;
    // At e = 1 the equation loses its square term and is solved as a linear one, which avoids a
    // division by zero.
    if (c2 == 0.0)
      a = c1 != 0.0 ? -c0 / c1 : 0.0;
    else if (disc > 0.0)
      a = (-c1 - std::sqrt(disc)) / (2.0 * c2);
    else
      a = -c1 / (2.0 * c2);
    SatA = static_cast<float>(a);
    SatB = static_cast<float>(s10 / ((1.0 - a) * (1.0 - a)));
  } else {
    // Without saturation at 1.0 the curve begins there. The factor 30 makes it meet the second
    // point: 30·s12·0.2² / 1.2 = s12.
    SatA = 1.0F;
    SatB = static_cast<float>(30.0 * s12);
  }
}

// Zero up to the threshold SatA, then growing with the square of the distance from it. With A =
// 0.777 and B = 2.01 a flux of 1.1 gives about 0.19. The test for x == 0 keeps the division
// defined when the threshold is negative.
double TTxGenericSynchMachineModel::MachineQuadraticSaturation(double x) const {
  if (x <= SatA || x == 0.0) return 0.0;
  return SatB * (x - SatA) * (x - SatA) / x;
}

// Computes S10·|x|^SatA through the logarithm, hence the absolute value and the separate case for
// x = 0, where the logarithm does not exist.
double TTxGenericSynchMachineModel::MachineExponentialSaturation(double x) const {
  if (S10 == 0.0F) return 0.0;
  double p = 1.0;
  if (SatA != 0.0F) p = x != 0.0 ? std::exp(SatA * std::log(std::fabs(x))) : 0.0;
  return S10 * p;
}

double TTxGenericSynchMachineModel::MachineSaturation(double x) const {
  return IsExponentialSaturation() ? MachineExponentialSaturation(x) : MachineQuadraticSaturation(x);
}

// Finds the rotor angle, the axis currents and the terminal voltage in the rotor's axes from the
// power flow. The angle is that of the voltage behind Ra + jx and the step-up, so x decides which
// internal voltage is meant. With V0 = 1, P0 = 0.8, Q0 = 0, x = 0.5 and neither tap nor base
// change, E = 1 + j0.4 and delta = 0.381 rad. It also overwrites Id and Iq, which the callers then
// use.
void TTxGenericSynchMachineModel::InitialOperatingPoint(double x, double& delta, double& vd, double& vq) {
  TTxGenObject* g = gen_;
  const TComplex v = g != nullptr && g->Bus != nullptr ? g->Bus->V0 : TComplex{1.0, 0.0};
  const double tap = g != nullptr ? g->Tap : 1.0;
  const double rt = g != nullptr ? g->RT : 0.0;
  const double xt = g != nullptr ? g->XT : 0.0;
  const TComplex s0 = g != nullptr ? TComplex{g->P0, g->Q0} : TComplex{};
  const double ratio = g != nullptr ? g->SystemToGenBase() : 1.0;
  // The current is the conjugate of S / V. A bus at zero voltage would have no defined current, so
  // it gets zero.
  TComplex im = ComplexIsZero(v) ? TComplex{} : ComplexConj(ComplexDiv(s0, v));
  im = ComplexScale(im, ratio * tap);
  const TComplex vm = ComplexScale(v, 1.0 / tap);
  const TComplex e = ComplexAdd(vm, ComplexMul(TComplex{Ra + rt, x + xt}, im));
  delta = ComplexArg(e);
  TxToMachineFrame(im, delta, Id, Iq);
  TxToMachineFrame(vm, delta, vd, vq);
  if (rt != 0.0 || xt != 0.0) {
    vd += rt * Id - xt * Iq;
    vq += rt * Iq + xt * Id;
  }
}

// Records why the machine cannot start and marks it refused, after which ComputeDerivatives gives
// zero derivatives and the states stay where they are. It returns false so that a check can report
// and leave in one statement.
bool TTxGenericSynchMachineModel::Refuse(TTxMessages& messages, const std::string& what) {
  refused_ = true;
  NoteStartFault(ModelName() + " cannot start in equilibrium: " + what);
  messages.push_back(ModelName() + " of generator " + KeyText(0, 0) + ": " + what +
                     "; the machine keeps its initial state");
  return false;
}

// ---- GENCLS ----

TTxGENCLSMachineModel::TTxGENCLSMachineModel(TTxPowerSystem* powerSystem, TTxGenericObject* owner)
    : TTxGenericSynchMachineModel(powerSystem, owner) {}

const TTxClassInfo& TTxGENCLSMachineModel::Class() {
  static const std::string diagram = std::string(R"diagram(
in eq 0 0 "E'q, constant from the power flow"
fn stator 1 0 "Norton equivalent|E'q behind Ra + jX'd" uses=Ra,Xdp
out net 2 0 "Current into the network"
chain eq stator net
note Rcomp "Compensating resistance, pu: read with the machine, the engine applies none"
note Xcomp "Compensating reactance, pu: read with the machine, the engine applies none"
)diagram") + TxSwingDiagram(1.5, false, "Pe = E'q Iq", "num=\"1\" den=\"2Hs\" uses=H", "D");
  static const TTxClassInfo info =
      WithBlockDiagram(TxMachineClassInfo(1005, "TXGENCLS", "Gen Synch. Machine", kClassicalStates), diagram);
  return info;
}

bool TTxGENCLSMachineModel::ReadRecord(TTxReader& reader, int version) {
  TTxGenericSynchMachineModel::ReadRecord(reader, version);
  // Records of version 186 and below end before these two values; reading them there would take
  // bytes of the next record.
  if (version > 186) {
    MCardFactor = reader.I32("the machine card factor");
    MCardCode = reader.Text16("the machine card code");
  }
  // Needs Ra and the reactance just read. Models that extend this record with a subtransient
  // reactance call the update again after their own reads.
  UpdateNortonAdmittance();
  if (PowerSystem() != nullptr) PowerSwingEquation = PowerSystem()->SwingEquation;
  return reader.Ok();
}

// Keeps the Norton admittance in step with the reactance; changing Xdp alone would leave G and B
// at their former values.
void TTxGENCLSMachineModel::SetTransientReactance(double x) {
  Xdp = x;
  UpdateNortonAdmittance();
}

double TTxGENCLSMachineModel::StateValue(int index, bool& valid) const {
  // first_ is positive once the states have a block in the integrator's vector. Before that no
  // index is valid and the value is 0.
  valid = index >= 0 && index < NumberOfStates() && first_ > 0;
  return valid ? State(index) : 0.0;
}

bool TTxGENCLSMachineModel::Initialize(TTxIntegrationObject* integrator, TTxMessages& messages, bool attachOnly) {
  TTxDynamicModelObject::Initialize(integrator, messages, attachOnly);
  // Attaching ends before states are registered or set. GENSAL passes true for this reason and
  // then registers its own, larger set.
  if (attachOnly) return true;
  RegisterOwnStates();
  double delta = 0.0;
  double vd = 0.0;
  double vq = 0.0;
  InitialOperatingPoint(Xdp, delta, vd, vq);
  // InitialOperatingPoint has set Id and Iq, so it must run first. Efd0 is the q component behind
  // Ra + jX'd. Pm0 is the terminal power plus the loss in Ra, which equals the electrical power
  // and makes the first acceleration zero. With V = 1, I = 0.8, X'd = 0.5 and Ra = 0, Efd0 = 1.077
  // and Pm0 = 0.8.
  Efd0 = vq + Ra * Iq + Xdp * Id;
  if (gen_ != nullptr) gen_->Pm0 = (vq + Ra * Iq) * Iq + (vd + Ra * Id) * Id;
  SetState(0, delta);
  SetState(1, 0.0);
  return true;
}

int TTxGENCLSMachineModel::ComputeDerivatives(TKyDVector& dx) {
  if (refused_) {
    ZeroDerivativeRange(dx);
    return 0;
  }
  PutDerivative(dx, 0, AngleDerivative());
  PutDerivative(dx, 1, RotorAcceleration());
  return 0;
}

namespace {

// The notes of the compensating impedance that the GENSAL line's records carry.
const char* const kCompensationNotes = R"diagram(
note RComp "Compensating resistance, pu: read with the machine, the engine applies none"
note XComp "Compensating reactance, pu: read with the machine, the engine applies none"
)diagram";

// The field and the d-axis damper of the GENSAL line on its block diagram: EFD through T'do
// to E'q, psi'd through T''do, the field current fed back (`field` the part before the
// armature reaction), the subtransient fluxes (`flux`, at its column and row) and the Norton
// equivalent they drive. The model adds its saturation (block sat into lad) and its q axis.
// `xpp` is the record's name of X''d, which the engine takes for X''q too; `notes` the
// statements on the parameters no block holds.
std::string SalientFieldDiagram(const std::string& field, const std::string& flux, int column, double row,
                                const std::string& xpp = "Xdpp=Xqpp", const std::string& notes = kCompensationNotes) {
  const std::string c = std::to_string(column);
  const std::string r = std::to_string(row);
  return R"diagram(
in efd 0 0 "EFD"
sum sd 1 0
int tdo 2 0 T=Tdop
sum sd2 3 0
lag tdopp 4 0 T=Tdopp
in dx 2.45 0.55 "(X'd - Xl) Id" uses=Xdp
fn lad 2 1 flip "LadIfd = )diagram" + field + R"diagram( + (Xd - X'd)|x (Id + K (E'q - psi'd - (X'd - Xl) Id))|K = (X'd - X''d) / (X'd - Xl)^2" uses=Xd
fn flux )diagram" + c + " " + r + " \"" + flux + "\" uses=" + xpp + R"diagram(,Xl
fn stator )diagram" + std::to_string(column + 1) + " " + r + R"diagram( "Norton equivalent|psi'' (1 + dw)|behind Ra + jX''d" uses=Ra
out net )diagram" + std::to_string(column + 2) + " " + r + R"diagram( "Current into the network"
chain efd sd tdo sd2 tdopp
wire dx sd2 -
wire tdopp lad
wire lad sd -
wire tdopp flux "psi'd"
chain flux stator net
)diagram" + notes;
}

const char* const kSalientFlux = "psi''d = (E'q (X''d - Xl)|+ psi'd (X'd - X''d)) / (X'd - Xl)";

}  // namespace

// ---- GENSAL ----

const TTxClassInfo& TTxGENSALMachineModel::Class() {
  static const std::string diagram = SalientFieldDiagram("E'q (1 + Se)", kSalientFlux, 5, 0.5) + R"diagram(
fn sat 3 1.75 "Se = S(E'q)|quadratic curve" uses=S(1.0),S(1.2)
in qx 3 2.5 "-(Xq - X''q) Iq" uses=Xq
lag tqopp 4 2.5 T=Tqopp
wire tdo sat "E'q"
wire sat lad "Se"
chain qx tqopp
wire tqopp flux "psi''q"
)diagram" + TxSwingDiagram(3.9, false, "Pe = psi''d Iq - psi''q Id", "num=\"1\" den=\"2Hs\" uses=H", "D");
  static const TTxClassInfo info =
      WithBlockDiagram(TxMachineClassInfo(1010, "GENSAL", "Gen Synch. Machine", kSalientStates), diagram);
  return info;
}

// The reads follow the order of the record. The saturation fit, the constants and the admittance
// come after them because they use S(1.0), S(1.2), X''d and Xl together; the admittance set by the
// base's read was that of X'd.
bool TTxGENSALMachineModel::ReadRecord(TTxReader& reader, int version) {
  TTxGENCLSMachineModel::ReadRecord(reader, version);
  const double s10 = reader.Single("S(1.0)");
  const double s12 = reader.Single("S(1.2)");
  Xd = reader.Single("Xd");
  Xdpp = reader.Single("X''d");
  Xq = reader.Single("Xq");
  Tdop = reader.Single("T'do");
  Tdopp = reader.Single("T''do");
  Tqopp = reader.Single("T''qo");
  Xl = reader.Single("Xl");
  SetupMachineSaturation(s10, s12);
  PrepareConstants();
  UpdateNortonAdmittance();
  return reader.Ok();
}

// Precomputes the factors of the flux equations. With X'd = 0.3, X''d = 0.2 and Xl = 0.1: fieldK_
// = 0.1 / 0.04 = 2.5 and both flux weights are 0.5; the two weights add up to 1. It has to run
// after any change of these parameters, and it drops the cached fluxes, which were computed with
// the former weights.
void TTxGENSALMachineModel::PrepareConstants() {
  const double x = Xdp - Xl;
  fieldK_ = x != 0.0 ? (Xdp - Xdpp) / (x * x) : 0.0;
  fluxOfEqp_ = x != 0.0 ? (Xdpp - Xl) / x : 1.0;
  fluxOfPsiDp_ = x != 0.0 ? (Xdp - Xdpp) / x : 0.0;
  invTdop_ = ReciprocalOrZero(Tdop);
  invTdopp_ = ReciprocalOrZero(Tdopp);
  invTqopp_ = ReciprocalOrZero(Tqopp);
  NoteConstantsSet();
  ForgetFluxes();
}

// In the salient machines the third flux state is already the subtransient q-axis flux. The
// round-rotor model overrides the step, since it holds two other states there.
double TTxGENSALMachineModel::QuadratureFlux(const double* of) const { return of[2]; }

// Gives the subtransient fluxes for the passed states, or for the integrator's present ones when
// the pointer is null. The result is cached in the model under the four state values it came from,
// so that the source current, the machine current, the power and the derivatives of one step share
// one computation.
TTxGenericSynchMachineModel::TTxSubtransientFluxes& TTxGENSALMachineModel::TakeFluxes(const double* states) const {
  double of[4];
  if (states != nullptr) {
    of[0] = states[2];
    of[1] = states[3];
    of[2] = states[4];
    // A salient machine has five states; the sixth entry would belong to the next model, so 0
    // stands in its place.
    of[3] = roundRotor_ ? states[5] : 0.0;
  } else {
    of[0] = State(2);
    of[1] = State(3);
    of[2] = State(4);
    of[3] = roundRotor_ ? State(5) : 0.0;
  }
  TTxSubtransientFluxes& f = fluxes_;
  // The comparison is of the bits: the smallest change of a state leads to a new computation, with
  // no tolerance that could carry a former flux into the next step.
  if (f.Known && std::memcmp(of, f.Of, sizeof of) == 0) return f;
  f.D = Xdp - Xl == 0.0 ? of[0] : of[0] * fluxOfEqp_ + of[1] * fluxOfPsiDp_;
  f.Q = QuadratureFlux(of);
  // The saturation and the field current depend on the fluxes and are computed when first asked
  // for, so both marks have to be cleared together with a new flux.
  f.SaturationKnown = false;
  f.FieldCurrentKnown = false;
  std::memcpy(f.Of, of, sizeof of);
  f.Known = true;
  return f;
}

// Computes the flux magnitude and its saturation at the first request for these fluxes and stores
// both. f.Psi is valid just after this has run.
double TTxGENSALMachineModel::FluxSaturation(TTxSubtransientFluxes& f) const {
  if (!f.SaturationKnown) {
    f.Psi = std::sqrt(f.D * f.D + f.Q * f.Q);
    f.Saturation = f.Psi != 0.0 ? MachineSaturation(f.Psi) : 0.0;
    f.SaturationKnown = true;
  }
  return f.Saturation;
}

// The fluxes kept by these models act behind the subtransient reactance, so the network has to see
// X''d here and not the X'd of the classical machine.
void TTxGENSALMachineModel::UpdateNortonAdmittance() { SetNortonAdmittanceOfReactance(Xdpp); }

bool TTxGENSALMachineModel::CheckParameters(TTxMessages& messages) {
  // Written as a negated comparison so that a value that is not a number is refused as well as
  // zero and negative ones. The checks stop at the first failure, so one reason is reported. The
  // last of them protects the divisions by X'd - Xl.
  if (!(Tdop > 0.0)) return Refuse(messages, "T'do is not positive");
  if (!(Tdopp > 0.0)) return Refuse(messages, "T''do is not positive");
  if (!(Tqopp > 0.0)) return Refuse(messages, "T''qo is not positive");
  if (Xdp - Xl == 0.0) return Refuse(messages, "X'd equals Xl");
  return true;
}

bool TTxGENSALMachineModel::Initialize(TTxIntegrationObject* integrator, TTxMessages& messages, bool attachOnly) {
  // Passing true attaches the integrator without letting the classical machine register its two
  // states or set them; the set for this model is registered below.
  TTxGENCLSMachineModel::Initialize(integrator, messages, true);
  PrepareConstants();
  if (attachOnly) return true;
  RegisterOwnStates();
  const bool ok = CheckParameters(messages);
  double delta = 0.0;
  double vd = 0.0;
  double vq = 0.0;
  // The angle is that of the voltage behind the q-axis reactance, which places the q axis. A
  // refused machine takes the plain Xq, because InitialReactanceQ may rely on parameters that have
  // just failed the checks.
  InitialOperatingPoint(ok ? InitialReactanceQ() : Xq, delta, vd, vq);
  SetState(0, delta);
  SetState(1, 0.0);
  if (!ok) {
    // No flux of a refused machine is computed: the network sees its power-flow voltage.
    Efd0 = 0.0;
    if (gen_ != nullptr) gen_->Pm0 = gen_->P0 * gen_->SystemToGenBase();
    return false;
  }
  double psiD = 0.0;
  double psiQ = 0.0;
  double psiDpp = 0.0;
  InitializeInternalFluxes(vd, vq, psiD, psiQ, psiDpp);
  // The mechanical power is set equal to the electrical power from the stator fluxes, so the rotor
  // starts without acceleration.
  if (gen_ != nullptr) gen_->Pm0 = psiD * Iq - psiQ * Id;
  SetState(2, Eqp0);
  SetState(3, PsiDp0);
  // The round-rotor model replaces this entry after the call, because its state 4 is a different
  // flux.
  SetState(4, PsiQpp0);
  return true;
}

// Solves the flux equations backwards from zero derivatives. With vq = 0.9, Ra = 0, Id = 0.5, Xd =
// 1.8, X'd = 0.3, X''d = 0.2 and Xl = 0.1, psiD = 0.9, psiDpp = 1.0, PsiDp0 = 0.95 and Eqp0 =
// 1.05; without saturation Efd0 = 1.05 + 1.5·0.5 = 1.8, which is psiD + Xd·Id as it should be in
// steady state.
void TTxGENSALMachineModel::InitializeInternalFluxes(double vd, double vq, double& psiD, double& psiQ,
                                                     double& psiDpp) {
  psiD = vq + Ra * Iq;
  psiQ = -Xq * Iq;
  PsiQpp0 = (Xdpp - Xq) * Iq;
  psiDpp = psiD + Xdpp * Id;
  PsiDp0 = psiDpp - (Xdpp - Xl) * Id;
  Eqp0 = PsiDp0 + (Xdp - Xl) * Id;
  Efd0 = Eqp0 + Eqp0 * MachineSaturation(Eqp0) + (Xd - Xdp) * Id;
  (void)vd;
}

// This model saturates the d axis alone, so the q axis starts on the unsaturated Xq.
double TTxGENSALMachineModel::InitialReactanceQ() { return Xq; }

// Gives the q-axis reactance that already includes saturation, so that the rotor angle found with
// it is an equilibrium. It calls InitialOperatingPoint for a provisional angle, which overwrites
// Id and Iq; the caller has to run that method again with the result, as Initialize does.
double TTxGENSALMachineModel::SaturatedReactanceQ() {
  // |psi''| is the magnitude of the voltage behind the subtransient reactance: the rotor angle
  // that the q axis needs does not change it.
  double delta = 0.0;
  double vd = 0.0;
  double vq = 0.0;
  InitialOperatingPoint(Xdpp, delta, vd, vq);
  const double psiD = vq + Ra * Iq + Xdpp * Id;
  const double psiQ = -(vd + Ra * Id) + Xdpp * Iq;
  const double se = MachineSaturation(std::sqrt(psiD * psiD + psiQ * psiQ));
  const double xqpp = SubtransientReactanceQ();
  // In equilibrium psi''q (1 + Se (Xq - Xl)/(Xd - Xl)) = -(Xq - X''q) Iq: the saturated q axis
  // acts as X''q + (Xq - X''q) / (1 + Se (Xq - Xl)/(Xd - Xl)).
  return xqpp + (Xq - xqpp) / (1.0 + se * (Xq - Xl) / (Xd - Xl));
}

int TTxGENSALMachineModel::ComputeDerivatives(TKyDVector& dx) {
  if (refused_) {
    ZeroDerivativeRange(dx);
    return 0;
  }
  PutDerivative(dx, 0, AngleDerivative());
  PutDerivative(dx, 1, RotorAcceleration());
  PutDerivative(dx, 2, EqpDerivative());
  PutDerivative(dx, 3, PsiDpDerivative());
  PutDerivative(dx, 4, PsiQppDerivative());
  return 0;
}

double TTxGENSALMachineModel::PsiQppDerivative() const {
  // Zero at the start, where PsiQpp0 = -(Xq - X''q)·Iq. The division needs the positive T''qo that
  // CheckParameters demands.
  return (-PsiQpp() - (Xq - SubtransientReactanceQ()) * Iq) / Tqopp;
}

double TTxGENSALMachineModel::PsiDpp() const { return Fluxes().D; }

double TTxGENSALMachineModel::SaturationFactor(double& psi) const {
  TTxSubtransientFluxes& f = Fluxes();
  // The order matters: FluxSaturation is what fills f.Psi, so the magnitude can be read just
  // afterwards.
  const double s = FluxSaturation(f);
  psi = f.Psi;
  return s;
}

// The factor 1 + dw applies to the internal voltage unless the power system turns the stator's
// speed voltage off; without a power system it applies. At dw = 0.01 the voltage is 1.01 times the
// flux.
double TTxGENSALMachineModel::SpeedFactor() const {
  const TTxPowerSystem* ps = PowerSystem();
  return ps != nullptr && !ps->StatorSpeedVoltage ? 1.0 : 1.0 + State(1);
}

double TTxGENSALMachineModel::SourceRatio() const {
  return gen_ != nullptr ? gen_->GenToSystemBase() / gen_->Tap : 1.0;
}

TComplex TTxGENSALMachineModel::NortonSourceCurrent(const TComplex&) const {
  const TTxSubtransientFluxes& f = Fluxes();
  // The speed factor used here must be the one UpdateCurrentFromVoltage uses. If they differed,
  // the network would be solved with another internal voltage than the one the machine current
  // comes from.
  return TxSubtransientSource(RotorRotation(), SourceRatio() * SpeedFactor(), f.D, f.Q, G, B);
}

void TTxGENSALMachineModel::UpdateCurrentFromVoltage(const TComplex& v) {
  const double tap = gen_ != nullptr ? gen_->Tap : 1.0;
  const TTxSubtransientFluxes& f = Fluxes();
  TxSubtransientCurrent(RotorRotation(), v, tap, f.D, f.Q, SpeedFactor(), G, B, Id, Iq);
}

// Uses the subtransient fluxes in place of the stator fluxes. Both give the same power when X''q
// equals X''d, because the terms X''d·Id·Iq then cancel. No speed factor enters.
double TTxGENSALMachineModel::ElectricalPower() const {
  const TTxSubtransientFluxes& f = Fluxes();
  return f.D * Iq - f.Q * Id;
}

// What the field voltage has to balance, as dE'q/dt is their difference over T'do. Here saturation
// acts on E'q alone. The term with k is zero in steady state, because there E'q - psi'd = (X'd -
// Xl)·Id.
double TTxGENSALMachineModel::FieldCurrent() const {
  const double x = Xdp - Xl;
  const double k = fieldK_;
  const double eqp = State(2);
  return eqp + eqp * MachineSaturation(eqp) + (Xd - Xdp) * (Id + k * (eqp - State(3) - x * Id));
}

// ---- GENSAE ----

const TTxClassInfo& TTxGENSAEMachineModel::Class() {
  static const std::string diagram = SalientFieldDiagram("E'q + Se psi''d", kSalientFlux, 5, 0.5) + R"diagram(
fn sat 4 1.75 flip "Se = S(psi''), exponential curve|psi'' = sqrt(psi''d^2 + psi''q^2)" uses=S(1.0),S(1.2)
in qx 1 2.75 "-(Xq - X''q) Iq" uses=Xq
sum qs 2 2.75
lag tqopp 4 2.75 T=Tqopp
wire flux sat
wire sat lad "Se"
wire sat qs - "Se psi''q (Xq - Xl) / (Xd - Xl)"
chain qx qs tqopp
wire tqopp flux "psi''q"
)diagram" + TxSwingDiagram(4.1, false, "Pe = psi''d Iq - psi''q Id", "num=\"1\" den=\"2Hs\" uses=H", "D");
  static const TTxClassInfo info =
      WithBlockDiagram(TxMachineClassInfo(1014, "GENSAE", "Gen Synch. Machine", kSalientStates), diagram);
  return info;
}

bool TTxGENSAEMachineModel::CheckParameters(TTxMessages& messages) {
  if (!TTxGENSALMachineModel::CheckParameters(messages)) return false;
  // This model also saturates the q axis, with a share (Xq - Xl) / (Xd - Xl), so Xd has to differ
  // from Xl. The check comes after the base's, whose failure has already been reported.
  if (Xd - Xl == 0.0) return Refuse(messages, "Xd equals Xl");
  return true;
}

namespace {

// The fluxes shared by GENSAE and GENROU, at a rotor angle that already holds the q-axis
// saturation (SaturatedReactanceQ): the saturation of both axes is in the initial state and
// no offset is kept. psi''q is returned.
double SaturatedFluxes(TTxGENSALMachineModel& m, double vd, double vq, double& psiD, double& psiQ, double& psiDpp) {
  // The stator fluxes come from the terminal voltage and the drop in Ra, and X''d times the
  // current leads on to the subtransient ones. The q-axis flux has the opposite sign to vd.
  psiQ = -(vd + m.Ra * m.Id);
  psiD = vq + m.Ra * m.Iq;
  const double psiQpp = psiQ + m.Xdpp * m.Iq;
  psiDpp = psiD + m.Xdpp * m.Id;
  m.PsiDp0 = psiDpp - (m.Xdpp - m.Xl) * m.Id;
  m.Eqp0 = m.PsiDp0 + (m.Xdp - m.Xl) * m.Id;
  const double psi = std::sqrt(psiQpp * psiQpp + psiDpp * psiDpp);
  const double s = psi != 0.0 ? m.MachineSaturation(psi) : 0.0;
  // The field voltage that makes dE'q/dt zero: the same sum as SaturatedFieldCurrentOf, without
  // its damper term, which vanishes in equilibrium.
  m.Efd0 = s * psiDpp + (m.Xd - m.Xdp) * m.Id + m.Eqp0;
  return psiQpp;
}

}  // namespace

void TTxGENSAEMachineModel::InitializeInternalFluxes(double vd, double vq, double& psiD, double& psiQ,
                                                     double& psiDpp) {
  PsiQpp0 = SaturatedFluxes(*this, vd, vq, psiD, psiQ, psiDpp);
}

double TTxGENSAEMachineModel::PsiQppDerivative() const {
  double psi = 0.0;
  const double s = SaturationFactor(psi);
  const double q = PsiQpp();
  // The saturation term carries the d-axis curve over to the q axis by the ratio (Xq - Xl) / (Xd -
  // Xl). Setting this to zero gives the relation behind SaturatedReactanceQ, so both have to keep
  // the same ratio for a start in equilibrium.
  return (-q * s * (Xq - Xl) / (Xd - Xl) - q - (Xq - SubtransientReactanceQ()) * Iq) / Tqopp;
}

double TTxGENSAEMachineModel::FieldCurrent() const { return SaturatedFieldCurrent(); }

double TTxGENSALMachineModel::SaturatedFieldCurrent() const { return SaturatedFieldCurrentOf(Fluxes()); }

double TTxGENSALMachineModel::SaturatedFieldCurrentOf(TTxSubtransientFluxes& f) const {
  // The field current depends on Id besides the states, and Id changes with the bus voltage while
  // the states stand still. The stored value is therefore reused just when Id has the same bits
  // too.
  if (f.FieldCurrentKnown && std::memcmp(&f.FieldCurrentOf, &Id, sizeof Id) == 0) return f.FieldCurrent;
  const double x = Xdp - Xl;
  const double k = fieldK_;
  // The entries of Of keep the order in which TakeFluxes stores the states: 0 is E'q and 1 is
  // psi'd.
  const double eqp = f.Of[0];
  const double sd = f.D * FluxSaturation(f);
  f.FieldCurrent = eqp + sd + (Xd - Xdp) * (Id + k * (eqp - f.Of[1] - x * Id));
  f.FieldCurrentOf = Id;
  f.FieldCurrentKnown = true;
  return f.FieldCurrent;
}

// ---- GENROU ----

namespace {

// GENROU and GENROE: the field, the damper windings of both axes and the saturation of the
// subtransient flux (its curve named), as ComputeDerivatives runs them. The further types on
// GENROU's model give their name of X''d and the notes of what they carry besides.
std::string RoundRotorDiagram(const std::string& curve, const std::string& xpp = "Xdpp=Xqpp",
                              const std::string& notes = kCompensationNotes) {
  return SalientFieldDiagram("E'q + Se psi''d",
                             "psi''d = (E'q (X''d - Xl)|+ psi'd (X'd - X''d)) / (X'd - Xl)|psi''q = -(E'd (X''q - Xl)|+ "
                             "psi'q (X'q - X''q)) / (X'q - Xl)",
                             6, 1.5, xpp, notes) +
         R"diagram(
fn sat 5 2.25 flip "Se = S(psi''), )diagram" + curve + R"diagram( curve|psi'' = sqrt(psi''d^2 + psi''q^2)" uses=S(1.0),S(1.2)
in iq 0 3.25 "Iq"
fn qx 1 3.25 "(Xq - X'q) (Iq - (X'q - X''q) / (X'q - Xl)^2|x (Iq (X'q - Xl) + E'd - psi'q))" uses=Xq
sum sq1 2 3.25
lag tqo 3 3.25 T=Tqop
sum sq2 4 3.25
in iqx 3.45 3.8 "(X'q - Xl) Iq" uses=Xqp
lag tqopp 5 3.25 T=Tqopp
wire flux sat
wire sat lad "Se"
wire sat sq1 "Se psi''q (Xq - Xl) / (Xd - Xl)"
chain iq qx sq1 tqo sq2 tqopp
wire iqx sq2
wire tqopp flux "psi'q"
)diagram" + TxSwingDiagram(4.7, false, "Pe = psi''d Iq - psi''q Id", "num=\"1\" den=\"2Hs\" uses=H", "D");
}

}  // namespace

const TTxClassInfo& TTxGENROUMachineModel::Class() {
  static const std::string diagram = RoundRotorDiagram("quadratic");
  // GENCC, GENDCO and GENSDO run on this model: GENCC names X''d Xdpp and keeps an X''q, an
  // acceleration factor and participation factors the model does not take; GENDCO and GENSDO
  // carry no compensating impedance and one time constant more.
  static const std::string gencc = RoundRotorDiagram("quadratic", "Xdpp", std::string(kCompensationNotes) + R"diagram(
note Xqpp "Quadrature axis subtransient reactance: read with the machine, the engine takes X''q = X''d"
note Accel "Acceleration factor: read with the machine, the engine uses none"
note Pfac "Real power participation factor: read with the machine, the engine uses none"
note Qfac "Reactive power participation factor: read with the machine, the engine uses none"
)diagram");
  static const std::string gendco = RoundRotorDiagram("quadratic", "Xdpp=Xqpp", R"diagram(
note Ta "read with the machine, the engine uses none"
)diagram");
  static const std::string gensdo = RoundRotorDiagram("quadratic", "Xdpp=Xqpp", R"diagram(
note Tdc "read with the machine, the engine uses none"
)diagram");
  static const TTxClassInfo info = WithTypeBlockDiagram(
      WithTypeBlockDiagram(
          WithTypeBlockDiagram(
              WithBlockDiagram(TxMachineClassInfo(1015, "GENROU", "Gen Synch. Machine", kRoundStates), diagram),
              "GENCC", gencc),
          "GENDCO", gendco),
      "GENSDO", gensdo);
  return info;
}

TTxGENROUMachineModel::TTxGENROUMachineModel(TTxPowerSystem* powerSystem, TTxGenericObject* owner)
    : TTxGENSALMachineModel(powerSystem, owner) {
  // Lets TakeFluxes read the sixth state, which the salient machines do not have.
  roundRotor_ = true;
}

bool TTxGENROUMachineModel::ReadRecord(TTxReader& reader, int version) {
  TTxGENSALMachineModel::ReadRecord(reader, version);
  Xqp = reader.Single("X'q");
  Tqop = reader.Single("T'qo");
  // Reads the extra values and drops them, so that the bytes taken match the stored record size.
  // ReadGenRecord throws away a model whose count differs, so TrailingValues has to be set before
  // the read.
  for (int k = 0; k < TrailingValues; ++k) reader.Single("a value the round-rotor model does not take");
  // The base's read prepared the constants before X'q and T'qo were known, so the q-axis factors
  // have to be computed again.
  PrepareConstants();
  return reader.Ok();
}

bool TTxGENROUMachineModel::CheckParameters(TTxMessages& messages) {
  // The base's checks come first; the ones added cover the divisors of the q axis, X'q - Xl and Xd
  // - Xl, and the second q-axis time constant.
  if (!TTxGENSALMachineModel::CheckParameters(messages)) return false;
  if (!(Tqop > 0.0)) return Refuse(messages, "T'qo is not positive");
  if (Xd - Xl == 0.0) return Refuse(messages, "Xd equals Xl");
  if (Xqp - Xl == 0.0) return Refuse(messages, "X'q equals Xl");
  return true;
}

bool TTxGENROUMachineModel::Initialize(TTxIntegrationObject* integrator, TTxMessages& messages, bool attachOnly) {
  const bool ok = TTxGENSALMachineModel::Initialize(integrator, messages, attachOnly);
  if (attachOnly || !ok) return ok;
  // The base has put PsiQpp0 into state 4, which in this model is psi'q. Without this replacement
  // the q axis would start out of equilibrium. An attach or a refused machine returns before it,
  // with no fluxes set.
  SetState(4, PsiQp0);
  SetState(5, Edp0);
  return true;
}

void TTxGENROUMachineModel::InitializeInternalFluxes(double vd, double vq, double& psiD, double& psiQ,
                                                     double& psiDpp) {
  PsiQpp0 = SaturatedFluxes(*this, vd, vq, psiD, psiQ, psiDpp);
  const double psi = std::sqrt(PsiQpp0 * PsiQpp0 + psiDpp * psiDpp);
  const double s = psi != 0.0 ? MachineSaturation(psi) : 0.0;
  // Both values follow from zero derivatives of the q-axis states. With Iq = 0.8, Xq = 1.7, X'q =
  // 0.5, Xl = 0.1 and no saturation, Edp0 = 0.96 and PsiQp0 = 0.32 + 0.96 = 1.28. For X''q = 0.2,
  // QuadratureFlux turns them into -(0.24 + 0.96) = -1.2, which is -(Xq - X''q)·Iq.
  Edp0 = PsiQpp0 * s * (Xq - Xl) / (Xd - Xl) + (Xq - Xqp) * Iq;
  PsiQp0 = (Xqp - Xl) * Iq + Edp0;
}

// Adds the q-axis factors to those of the d axis. saturationQ_ is the share of the d-axis
// saturation that the q axis takes. Equal reactances give zero factors here instead of a division
// by zero; CheckParameters then refuses the machine at its start.
void TTxGENROUMachineModel::PrepareConstants() {
  TTxGENSALMachineModel::PrepareConstants();
  const double x = Xqp - Xl;
  const double xqpp = SubtransientReactanceQ();
  fluxOfEdp_ = x != 0.0 ? (xqpp - Xl) / x : 0.0;
  fluxOfPsiQp_ = x != 0.0 ? (Xqp - xqpp) / x : 0.0;
  invTqop_ = ReciprocalOrZero(Tqop);
  saturationQ_ = Xd - Xl != 0.0 ? (Xq - Xl) / (Xd - Xl) : 0.0;
  innerK_ = x != 0.0 ? (Xqp - xqpp) / (x * x) : 0.0;
}

double TTxGENROUMachineModel::QuadratureFlux(const double* of) const {
  if (Xqp - Xl == 0.0) return 0.0;
  // Entry 3 is E'd and entry 2 is psi'q. Both enter with a minus sign, so positive states give a
  // negative psi''q.
  return -of[3] * fluxOfEdp_ - of[2] * fluxOfPsiQp_;
}

double TTxGENROUMachineModel::PsiQpp() const { return Fluxes().Q; }

double TTxGENROUMachineModel::FieldCurrent() const { return SaturatedFieldCurrent(); }

int TTxGENROUMachineModel::ComputeDerivatives(TKyDVector& dx) {
  if (refused_) {
    ZeroDerivativeRange(dx);
    return 0;
  }
  // Every term from the fluxes taken once at these states; the mechanical power before the
  // field voltage, as the governor and the exciter may note a limit each.
  TTxSubtransientFluxes& f = Fluxes();
  const double x = Xqp - Xl;
  const double eqp = f.Of[0];
  const double psidp = f.Of[1];
  const double psiqp = f.Of[2];
  const double edp = f.Of[3];
  const double s = FluxSaturation(f);
  // The imbalance of the q-axis damper: it drives dpsi'q/dt directly and dE'd/dt through innerK_,
  // and is zero at the start.
  const double inner = Iq * x + edp - psiqp;
  const double dw = State(1);
  const TTxPowerSystem* ps = PowerSystem();
  const double omega0 = ps != nullptr ? ps->Omega0 : 2.0 * kGeneratorsPi * 60.0;
  const double pm = MechanicalPowerInput();
  const double pe = f.D * Iq - f.Q * Id;
  const double acceleration =
      PowerSwingEquation != 0 ? (pm - D * dw - pe) * InvTwoH : ((pm - D * dw) / (1.0 + dw) - pe) * InvTwoH;
  const double efd = AppliedFieldVoltage();
  // The order is that of kRoundStates: angle, speed, E'q, psi'd, psi'q, E'd. The block copy below
  // relies on it, so a swapped entry would integrate one state with the slope of another.
  const double values[6] = {dw * omega0,
                            acceleration,
                            (efd - SaturatedFieldCurrentOf(f)) * invTdop_,
                            (eqp - psidp - (Xdp - Xl) * Id) * invTdopp_,
                            inner * invTqopp_,
                            (f.Q * s * saturationQ_ - edp + (Iq - inner * innerK_) * (Xq - Xqp)) * invTqop_};
  // When the vector offers the six entries as one block they are written in a single copy; on null
  // they go one at a time through PutDerivative.
  if (double* d = DerivativeBlock(dx, 6)) {
    std::memcpy(d, values, sizeof values);
  } else {
    for (int k = 0; k < 6; ++k) PutDerivative(dx, k, values[k]);
  }
  return 0;
}

// ---- GENROE ----

const TTxClassInfo& TTxGENROEMachineModel::Class() {
  static const std::string diagram = RoundRotorDiagram("exponential");
  static const TTxClassInfo info =
      WithBlockDiagram(TxMachineClassInfo(1020, "GENROE", "Gen Synch. Machine", kRoundStates), diagram);
  return info;
}

// ---- governor and stabilizer bases ----

const TTxClassInfo& TTxGenericGovernorModel::Class() {
  static const TTxClassInfo info = TxMachineClassInfo(3000, "TXGenericGovernor", "Gen Governor", {});
  return info;
}

// Keeps the bus number and id alone. The generator they name may not have been read yet, so it is
// looked up later, in BindReferences.
void TTxGenericGovernorModel::SetSecondDevice(std::int32_t busNumber, const std::string& id) {
  secondBus_ = busNumber;
  secondId_ = id;
}

double TTxGenericGovernorModel::GenElectricalPower() const { return gen_ != nullptr ? gen_->Pt : 0.0; }
double TTxGenericGovernorModel::SpeedDeviation() const { return gen_ != nullptr ? gen_->SpeedDeviation() : 0.0; }
// A unit without a machine has no rotor speed and counts as running at nominal speed.
double TTxGenericGovernorModel::SpeedPerUnit() const {
  return gen_ != nullptr && gen_->Machine() != nullptr ? 1.0 + SpeedDeviation() : 1.0;
}
double TTxGenericGovernorModel::MachineBaseMVA() const { return gen_ != nullptr ? gen_->MBase : 0.0; }
double TTxGenericGovernorModel::NominalFrequency() const {
  const TTxBusObject* bus = OwnerBus();
  return bus != nullptr ? bus->NominalFrequency() : 0.0;
}

const TTxClassInfo& TTxGenericStabilizerModel::Class() {
  static const TTxClassInfo info = TxMachineClassInfo(4000, "TXGenericStabilzer", "Gen Stabilizer", {});
  return info;
}

double TTxGenericStabilizerModel::FieldValue(int fieldType, int index) const {
  if (fieldType == 2557) return StabilizerSignal();
  return TTxDynamicGenObject::FieldValue(fieldType, index);
}

double TTxGenericStabilizerModel::StabilizerInputByKind(std::uint8_t kind) const {
  // Without a generator the signal is 0. Kind 2 is measured against P0OnGenBase, the terminal
  // power at the start, and so begins at zero.
  if (gen_ == nullptr) return 0.0;
  switch (kind) {
    case 0: return gen_->SpeedDeviation();
    case 1: return gen_->BusFrequencyDeviation();
    case 2: return gen_->Pt - gen_->P0OnGenBase;
    case 3: return gen_->MechanicalPowerMinusTerminalPower();
    case 4: return gen_->TerminalVoltage() - ReferenceValue;
    default: return 0.0;
  }
}

double TTxGenericStabilizerModel::StabilizerInputByCode(int code) const {
  // Codes count from 1 and kinds from 0: code 3 is kind 2, the change of terminal power. Code 0
  // and codes above 5 give no signal.
  return code >= 1 && code <= 5 ? StabilizerInputByKind(static_cast<std::uint8_t>(code - 1)) : 0.0;
}

// ---- the factory of generator models ----

std::unique_ptr<TTxDynamicGenObject> MakeGenModel(std::int16_t id, TTxPowerSystem* ps, TTxGenObject* gen) {
  // The factories are asked in turn, and a null answer passes the id on to the next step. Whatever
  // no family claims ends in MakeGenOtherModel, so null comes back when that one does not know the
  // id either.
  if (TxModelFamilyOfId(id) == TTxModelFamily::Stabilizer) return MakeStabilizerModel(id, ps, gen);
  if (auto machine = MakeSaliencyMachineModel(id, ps, gen)) return machine;
  if (auto machine = MakeInductionMachineModel(id, ps, gen)) return machine;
  switch (id) {
    case 1000: return std::make_unique<TTxGenericSynchMachineModel>(ps, gen);
    case 1005: return std::make_unique<TTxGENCLSMachineModel>(ps, gen);
    case 1010: return std::make_unique<TTxGENSALMachineModel>(ps, gen);
    case 1014: return std::make_unique<TTxGENSAEMachineModel>(ps, gen);
    case 1015: return std::make_unique<TTxGENROUMachineModel>(ps, gen);
    case 1020: return std::make_unique<TTxGENROEMachineModel>(ps, gen);
    // The types that run on the round-rotor model with values of their own after its record:
    // GENCC (X''q, the acceleration factor and two participation factors), GENDCO (Ta) and
    // GENSDO (Tdc).
    case 1030:
    case 1035:
    case 1040: {
      auto machine = std::make_unique<TTxGENROUMachineModel>(ps, gen);
      // Has to be set before the record is read, as ReadRecord uses it to take the values that
      // follow the common part.
      machine->TrailingValues = id == 1030 ? 4 : 1;
      return machine;
    }
    case 4000: return std::make_unique<TTxGenericStabilizerModel>(ps, gen);
    default: break;
  }
  if (TxModelFamilyOfId(id) == TTxModelFamily::StaticVarCompensator) return MakeSVCModel(id, ps, gen);
  if (TxModelFamilyOfId(id) == TTxModelFamily::Exciter) return MakeExciterModel(id, ps, gen);
  if (TxModelFamilyOfId(id) == TTxModelFamily::Governor) return MakeGovernorModel(id, ps, gen);
  return MakeGenOtherModel(id, ps, gen);
}

// ---- TTxGenObject ----

TTxGenObject::~TTxGenObject() = default;

const TTxClassInfo& TTxGenObject::Class() {
  static const TTxClassInfo info = TxMachineClassInfo(300, "TXGenericGen", "", {});
  return info;
}

namespace {

// The place a model of the family takes on a generator (0 machine, 1 exciter, 2 governor,
// 3 stabilizer, 4 compensator, 5 under- and 6 over-excitation limiter, 7 turbine load
// controller); -1 for a family no generator place takes.
int PlaceOfFamily(TTxModelFamily family) {
  switch (family) {
    case TTxModelFamily::Machine: return 0;
    // A static var compensator occupies the machine's place, so the network code reaches it
    // through machine_ like a rotating machine.
    case TTxModelFamily::StaticVarCompensator: return 0;
    case TTxModelFamily::Exciter: return 1;
    case TTxModelFamily::Governor: return 2;
    case TTxModelFamily::Stabilizer: return 3;
    case TTxModelFamily::Compensator: return 4;
    case TTxModelFamily::UnderExcitationLimiter: return 5;
    case TTxModelFamily::OverExcitationLimiter: return 6;
    case TTxModelFamily::TurbineLoadController: return 7;
    default: return -1;
  }
}

// The place of a further model (past the stabilizer's) by its id; -1 when it has none.
int FurtherPlace(std::int16_t id) {
  const int place = PlaceOfFamily(TxModelFamilyOfId(id));
  // Entries of the counted list may fill the places from 4 on. An exciter id found there, for
  // example, gets -1, fits no place and is skipped.
  return place >= 4 ? place : -1;
}

// Whether a model of this id may take this place: only models of the place's family do.
bool FitsPlace(int place, std::int16_t id) {
  return place >= 0 && place < 8 && PlaceOfFamily(TxModelFamilyOfId(id)) == place;
}

}  // namespace

// Reads the fixed part, then the models that the flag bits announce. It returns false when the
// stream can no longer be followed; a model that is not simulated or does not match its size is
// skipped and the generator is kept. The fixed part has to come first, because the models use RT,
// XT, Tap and MBase.
bool TTxGenObject::ReadGenRecord(TTxReader& reader, int version, TTxMessages& log, std::array<int, 8>& skipped) {
  TTxGenericObject::ReadRecord(reader, version);
  BusNumberRead = reader.I32("the generator's bus number");
  Id = reader.Text16("the generator's id").substr(0, 2);
  P0 = reader.Single("the generator's P0");
  Q0 = reader.Single("the generator's Q0");
  MBase = reader.Single("the generator's MVA base");
  RT = reader.Single("the step-up resistance");
  XT = reader.Single("the step-up reactance");
  Tap = reader.Single("the step-up tap");
  // Zero, negative and not-a-number taps become 1, so that the reciprocal below and the later
  // divisions by the tap stay defined.
  if (!(Tap > 0.0F)) Tap = 1.0F;
  InvTap = 1.0F / Tap;
  const std::uint16_t flags = reader.U16("the generator's model flags");
  if (reader.Failed()) return false;
  // The bits 1, 2, 4 and 8 announce machine, exciter, governor and stabilizer, and 32 a counted
  // list of further models. Flags of 39 = 32 + 4 + 2 + 1 thus mean machine, exciter, governor and
  // the list.
  ConstantInjection = (flags & 16) != 0;
  InfiniteBusFlag = (flags & 64) != 0;
  HasAdmittance = (flags & 128) != 0;
  if (HasAdmittance) {
    GAdd = reader.Single("the generator's G");
    BAdd = reader.Single("the generator's B");
  }
  // Reads one model record: id, size, content. A negative place means that the id decides the
  // place.
  auto readModel = [&](int place) -> bool {
    const std::int16_t id = reader.I16("a model id");
    // The size field is 16 bits wide before version 230 and 32 bits from then on.
    const std::int64_t size = version < 230 ? reader.I16("a model record size") : reader.I32("a model record size");
    if (reader.Failed()) return false;
    // Checked before the size is used to move the reader, since skipping or resetting by a wrong
    // size would leave the data.
    if (size < 0 || size > reader.Left()) {
      reader.Fail("the size of model record " + std::to_string(id) + " (" + std::to_string(size) + ") is out of range");
      return false;
    }
    int at = place;
    if (at < 0) at = FurtherPlace(id);
    const std::int64_t start = reader.Position();
    std::unique_ptr<TTxDynamicGenObject> model =
        FitsPlace(at, id) ? MakeGenModel(id, PowerSystem(), this) : nullptr;
    if (model == nullptr) {
      // Without a size there is no way to find the end of an unknown record, so reading has to
      // stop here.
      if (size == 0) {
        reader.Fail("model id " + std::to_string(id) + " of a generator is not simulated and carries no size");
        return false;
      }
      reader.Skip(size, "a generator model record");
      // A record that has no place is counted under index 4, as the counters have no entry for it.
      ++skipped[static_cast<std::size_t>(at >= 0 ? at : 4)];
      if (at == 0) SkippedMachineId = id;
      return reader.Ok();
    }
    model->ReadRecord(reader, version);
    const std::int64_t used = reader.Failed() ? -1 : reader.Position() - start;
    // A size of 0 means that none was stored, so there is nothing to compare with. On a mismatch
    // the values just read cannot be relied on: the model is dropped, and the reader goes to start
    // + size, where the next record begins.
    if (size != 0 && used != size) {
      log.push_back("Stability model " + model->ModelName() + " (id " + std::to_string(id) + ") of generator " +
                    ObjectText(0, 0) + " read " +
                    (used < 0 ? "only in part (" + reader.FailureText() + ")" : std::to_string(used) + " bytes") +
                    " of a record of " +
                    std::to_string(size) + " bytes; the record is skipped");
      if (at == 0) SkippedMachineId = id;
      reader.ResetTo(start + size);
      return reader.Ok();
    }
    if (reader.Failed()) return false;
    SetModel(static_cast<TTxGenModelPlace>(at), std::move(model));
    return true;
  };
  if ((flags & 1) != 0 && !readModel(0)) return false;
  if ((flags & 2) != 0 && !readModel(1)) return false;
  if ((flags & 4) != 0 && !readModel(2)) return false;
  if ((flags & 8) != 0 && !readModel(3)) return false;
  if ((flags & 32) != 0) {
    const std::int16_t n = reader.I16("the count of further generator models");
    if (n < 0) reader.Fail("a negative count of further generator models");
    if (!reader.CountFits(n, 6, "further generator models")) return false;
    for (std::int16_t i = 0; i < n; ++i)
      if (!readModel(-1)) return false;
  }
  if (machine_ != nullptr) machine_->UpdateNortonAdmittance();
  return reader.Ok();
}

// Takes over the model and refreshes the typed pointers. The cast comes before the release: if the
// model is not a generator model, the argument still owns it and destroys it on return, and the
// place is left empty, except the machine's, which then keeps its former model.
void TTxGenObject::SetModel(TTxGenModelPlace place, std::unique_ptr<TTxDynamicModelObject> model) {
  std::unique_ptr<TTxDynamicGenObject> typed(dynamic_cast<TTxDynamicGenObject*>(model.get()));
  if (typed != nullptr) (void)model.release();
  if (place == TTxGenModelPlace::Machine) {
    ++machinesSet_;
    auto* m = dynamic_cast<TTxGenericMachineModel*>(typed.get());
    if (m != nullptr) {
      (void)typed.release();
      // The new machine replaces the old one, and synchMachine_ follows at once because it points
      // into the same object. It is null for a machine that is not synchronous.
      machine_.reset(m);
      synchMachine_ = dynamic_cast<TTxGenericSynchMachineModel*>(m);
    }
    return;
  }
  others_[static_cast<std::size_t>(place) - 1] = std::move(typed);
  // These are plain pointers into others_, which owns the models. They are taken anew after the
  // assignment, as the former model at the place has been destroyed by it. The index is the place
  // less one, since the machine is kept apart.
  exciter_ = dynamic_cast<TTxGenericExciterModel*>(others_[0].get());
  governor_ = dynamic_cast<TTxGenericGovernorModel*>(others_[1].get());
  stabilizer_ = dynamic_cast<TTxGenericStabilizerModel*>(others_[2].get());
  compensator_ = dynamic_cast<TTxGenericCompensatorModel*>(others_[3].get());
}

TTxDynamicGenObject* TTxGenObject::Model(TTxGenModelPlace place) const {
  if (place == TTxGenModelPlace::Machine) return machine_.get();
  return others_[static_cast<std::size_t>(place) - 1].get();
}

TTxGenericSynchMachineModel* TTxGenObject::SynchMachine() const { return synchMachine_; }
TTxGenericGovernorModel* TTxGenObject::Governor() const { return governor_; }
TTxGenericStabilizerModel* TTxGenObject::Stabilizer() const { return stabilizer_; }
TTxGenericCompensatorModel* TTxGenObject::Compensator() const { return compensator_; }
TTxGenericExciterModel* TTxGenObject::ExciterModel() const { return exciter_; }

// A compensator decides the regulated voltage when there is one; otherwise the exciter's own input
// counts, and without an exciter the terminal voltage.
double TTxGenObject::RegulatedVoltage() const {
  if (const TTxGenericCompensatorModel* c = Compensator()) return c->CompensatedVoltage(TerminalVoltagePhasor());
  if (TTxGenericExciterModel* e = ExciterModel()) return e->TerminalVoltageInput();
  return TerminalVoltage();
}

TTxDynamicGenObject* TTxGenObject::ModelOfKind(std::uint8_t kind) const {
  // Kinds run from 1 to 4 for machine, exciter, governor and stabilizer, one above the place
  // numbers.
  return kind >= 1 && kind <= 4 ? Model(static_cast<TTxGenModelPlace>(kind - 1)) : nullptr;
}

std::string TTxGenObject::ModelNameOfKind(std::uint8_t kind) const {
  if (kind < 1 || kind > 4) return {};
  const TTxDynamicGenObject* m = ModelOfKind(kind);
  return m != nullptr ? m->ModelName() : "No Active Model";
}

int TTxGenObject::NumberOfStatesOfKind(std::uint8_t kind) const {
  const TTxDynamicGenObject* m = ModelOfKind(kind);
  return m != nullptr ? m->NumberOfStates() : 0;
}

std::string TTxGenObject::StateNameOfKind(std::uint8_t kind, int i) const {
  const TTxDynamicGenObject* m = ModelOfKind(kind);
  return m != nullptr ? m->ClassInfo().StateNameAt(i - 1) : std::string();
}

double TTxGenObject::StateValueOfKind(std::uint8_t kind, int i) const {
  // States count from 1 here and from 0 in the models. A missing model has 0 states, so this test
  // also keeps the call below from using a null pointer.
  if (i < 1 || i > NumberOfStatesOfKind(kind)) return 0.0;
  bool valid = false;
  return ModelOfKind(kind)->StateValue(i - 1, valid);
}

int TTxGenObject::NumberOfOtherOutputsOfKind(std::uint8_t kind) const {
  const TTxDynamicGenObject* m = ModelOfKind(kind);
  return m != nullptr ? m->ClassInfo().NumberOfOtherOutputs : 0;
}

std::string TTxGenObject::OtherOutputNameOfKind(std::uint8_t kind, int i) const {
  const TTxDynamicGenObject* m = ModelOfKind(kind);
  return m != nullptr ? m->ClassInfo().OtherOutputNameAt(i) : std::string();
}

double TTxGenObject::OtherOutputValueOfKind(std::uint8_t kind, int i) const {
  const TTxDynamicGenObject* m = ModelOfKind(kind);
  return m != nullptr ? m->OtherOutputValue(i) : 0.0;
}

// The flag is cleared first, so an index out of range reports 0 and not algebraic.
double TTxGenObject::StateDerivativeOfKind(std::uint8_t kind, int i, bool& algebraic) const {
  algebraic = false;
  if (i < 1 || i > NumberOfStatesOfKind(kind)) return 0.0;
  return ModelOfKind(kind)->StateDerivative(i - 1, algebraic);
}

std::string TTxGenObject::StateDerivativeTextOfKind(std::uint8_t kind, int i, int decimals, int width) const {
  if (ModelOfKind(kind) == nullptr) return {};
  bool algebraic = false;
  const double d = StateDerivativeOfKind(kind, i, algebraic);
  return algebraic ? "Ignored" : FormatRealWithDecimals(width, decimals, d);
}

std::string TTxGenObject::ObjectText(int style, int width) const {
  return (Bus != nullptr ? Bus->ObjectText(style, width) : std::to_string(BusNumberRead)) + " #" + Trimmed(Id);
}

// Factor from the system base to the generator's: with MBase = 200 and a system base of 100 it is
// 0.5, and GenToSystemBase gives 2. An MBase of 0 gives 1 here, which avoids the division, but 0
// in the other direction.
double TTxGenObject::SystemToGenBase() const { return MBase != 0.0F ? Sbase(PowerSystem()) / MBase : 1.0; }
double TTxGenObject::GenToSystemBase() const { return MBase / Sbase(PowerSystem()); }

// Starts the machine before its controllers, because the machine determines Pm0 and the initial
// field voltage that they have to match. Without a machine Pm0 is the scheduled power.
bool TTxGenObject::Initialize(TTxIntegrationObject* integrator, TTxMessages& messages, bool) {
  bool ok = true;
  if (machine_ != nullptr) {
    ok = machine_->Initialize(integrator, messages, false);
  } else {
    Pm0 = P0 * SystemToGenBase();
  }
  // The terminal power at the start (behind the step-up), which a stabilizer's power deviation
  // is measured against.
  P0OnGenBase = Pt;
  MechanicalSetpoint = Pm0;
  StartP0 = P0;
  StartQ0 = Q0;
  // Exciter, governor and stabilizer are started, in this order; the further models hold
  // parameters and have no start. The call stands before "&& ok" so that a failure of one does not
  // keep the next from being initialised.
  for (std::size_t k = 0; k < 3; ++k)
    if (others_[k] != nullptr) ok = others_[k]->Initialize(integrator, messages, false) && ok;
  StartAngle = static_cast<float>(RotorAngle());
  return ok;
}

bool TTxGenObject::InitializeSecondStage(TTxIntegrationObject* integrator, TTxMessages& messages, bool flag) {
  if (TTxGenericGovernorModel* g = Governor()) {
    g->InitializeSecondStage(integrator, messages, flag);
    // Taken after the governor's second stage, which may still set the reference. ResetSetpoint
    // returns to these two values.
    g->InitialReference = g->PowerReference;
    g->InitialSetpoint = Pm0;
  }
  return true;
}

// The lowest index among the models that have states; 0 stands for none, so a model without a
// block must not win the comparison.
int TTxGenObject::FirstStateIndex() const {
  int first = 0;
  const std::array<const TTxDynamicGenObject*, 4> models{machine_.get(), others_[0].get(), others_[1].get(),
                                                          others_[2].get()};
  for (const TTxDynamicGenObject* m : models)
    if (m != nullptr && m->FirstStateIndex() > 0 && (first == 0 || m->FirstStateIndex() < first))
      first = m->FirstStateIndex();
  return first;
}

int TTxGenObject::LastStateIndex() const {
  int last = 0;
  const std::array<const TTxDynamicGenObject*, 4> models{machine_.get(), others_[0].get(), others_[1].get(),
                                                          others_[2].get()};
  for (const TTxDynamicGenObject* m : models)
    if (m != nullptr) last = std::max(last, m->LastStateIndex());
  return last;
}

// Takes the unit out of service once; a second call returns false and changes nothing. The rotor
// angle is saved before the machine is deactivated, since averages go on using it. The matrix is
// marked because the unit's admittance leaves it.
bool TTxGenObject::Trip() {
  if (!GetEnabled()) return false;
  SetEnabled(false);
  PreTripRotorAngle = RotorAngle();
  if (machine_ != nullptr) machine_->Deactivate();
  for (auto& m : others_)
    if (m != nullptr) m->Deactivate();
  if (PowerSystem() != nullptr) PowerSystem()->MarkMatrixChanged();
  return true;
}

void TTxGenObject::BindReferences() {
  for (std::size_t k = 0; k < 3; ++k) {
    TTxDynamicGenObject* m = others_[k].get();
    // A bus number of 0 means that the model names no second device.
    if (m == nullptr || m->SecondBusNumber() == 0) continue;
    m->BindSecondDevice(m->SecondBusNumber(), m->SecondDeviceId());
  }
  if (TTxGenericGovernorModel* g = Governor())
    if (g->SecondGenerator != nullptr) g->SecondGenerator->PartnerGovernor = g;
}

void TTxGenObject::ApplyFieldChange(int fieldType, std::int32_t, bool relative, double value) {
  if (fieldType != 2763) return;
  std::string why;
  ChangeSetpoint(relative, value, why);
}

double TTxGenObject::SetpointMW() const {
  // A unit without a machine has its apparent power as set point: P0 = 0.8 and Q0 = 0.6 on a 100
  // MVA base give 100 MW.
  if (machine_ == nullptr) return std::hypot(static_cast<double>(P0), static_cast<double>(Q0)) * Sbase(PowerSystem());
  return MechanicalSetpoint * (MBase != 0.0F ? MBase : Sbase(PowerSystem()));
}

// Moves the set point to a value in MW or to a percentage of the present one: 90 percent of 200 MW
// is 180 MW, and a second such change starts from 180. On refusal it returns false with the reason
// in why and leaves the set point as it was.
bool TTxGenObject::ChangeSetpoint(bool percent, double value, std::string& why) {
  const double mw = percent ? value * SetpointMW() / 100.0 : value;
  if (!std::isfinite(mw)) {
    why = "the set point " + std::to_string(mw) + " MW is no number";
    return false;
  }
  if (machine_ == nullptr) {
    // A unit without a machine puts its scheduled output into the network: its set point is
    // that apparent power, taken at the same power factor.
    const double s = mw / Sbase(PowerSystem());
    // Both parts are scaled by the same factor. From P0 = 0.8, Q0 = 0.6 a set point of 50 MW on a
    // 100 MVA base gives s = 0.5, m = 1 and the new values 0.4 and 0.3. With both at zero there is
    // no power factor to keep, and the whole amount becomes active power.
    const double m = std::hypot(static_cast<double>(P0), static_cast<double>(Q0));
    if (m != 0.0) {
      P0 = static_cast<float>(P0 * s / m);
      Q0 = static_cast<float>(Q0 * s / m);
    } else {
      P0 = static_cast<float>(s);
    }
    // An injection that does not follow the voltage-dependent rule sits in the network matrix as
    // an admittance, so the matrix has to be rebuilt. A voltage-dependent one enters as a current
    // and needs no rebuild.
    if (!VoltageDependentInjection && PowerSystem() != nullptr) PowerSystem()->MarkMatrixChanged();
    return true;
  }
  const double pm = mw / (MBase != 0.0F ? MBase : Sbase(PowerSystem()));
  if (TTxGenericGovernorModel* g = Governor()) {
    // The governor is asked before MechanicalSetpoint is stored, so a refusal leaves the two
    // consistent.
    if (!g->MoveSetpoint(pm)) {
      why = "its governor " + g->ModelName() + " has no load reference that a set point moves";
      return false;
    }
  } else if (PartnerGovernor != nullptr) {
    why = "its mechanical power comes from the governor " + PartnerGovernor->ModelName() +
          " of another unit's shaft, whose set point is that unit's";
    return false;
  }
  MechanicalSetpoint = pm;
  return true;
}

void TTxGenObject::ResetSetpoint() {
  // The matrix is marked just when the schedule has really changed, which saves a rebuild for
  // units that were never moved.
  if (P0 != StartP0 || Q0 != StartQ0) {
    P0 = StartP0;
    Q0 = StartQ0;
    if (!VoltageDependentInjection && PowerSystem() != nullptr) PowerSystem()->MarkMatrixChanged();
  }
  MechanicalSetpoint = Pm0;
  // When the governor has no set point that can be moved, its reference is written back directly
  // to the value saved at the start.
  if (TTxGenericGovernorModel* g = Governor(); g != nullptr && !g->MoveSetpoint(g->InitialSetpoint))
    g->PowerReference = g->InitialReference;
}

// ---- network interface ----

namespace {

// Lets a constant-current injection fade to zero with the voltage below vi. With vi = 0.5 the
// factor is 0.707 at v = 0.25 and reaches 1 at v = 0.5, so there is no jump at the limit. A vi of
// zero or less turns the fading off.
double ReductionFactor(double v, double vi) { return v < vi && vi > 0.0 ? std::sin(kGeneratorsPi * v / (2.0 * vi)) : 1.0; }

}  // namespace

TComplex TTxGenObject::ScheduledCurrent() const {
  const TComplex v0 = Bus != nullptr ? Bus->V0 : TComplex{};
  return ComplexIsZero(v0) ? TComplex{} : ComplexConj(ComplexDiv(TComplex{P0, Q0}, v0));
}

// The unit's current at its bus, on the generator's base. A machine's current is divided by the
// tap; the other branches start from powers on the system base and convert at the end.
TComplex TTxGenObject::DeviceCurrent() const {
  if (!GetEnabled() || Bus == nullptr) return {};
  if (synchMachine_ != nullptr) return ComplexScale(synchMachine_->TerminalCurrent(), InvTap);
  if (machine_ != nullptr) return ComplexScale(machine_->TerminalCurrent(), InvTap);
  const TComplex v = Bus->V;
  const double v0 = Bus->V0Mag;
  if (ConstantInjection && VoltageDependentInjection) {
    double ire = 0.0;
    double iim = 0.0;
    InjectionCurrent(ire, iim);
    return ComplexScale(TComplex{ire, iim}, SystemToGenBase());
  }
  if (ComplexIsZero(v)) return {};
  if (ConstantInjection) {
    // Scaling the scheduled power by (v / v0)² makes the injection a constant admittance. At v =
    // 0.9 and v0 = 1 the power is 0.81 and the current 0.9 of the scheduled one.
    const double m = v0 > 0.0 ? ComplexAbsSqr(v) / (v0 * v0) : 0.0;
    return ComplexScale(ComplexConj(ComplexDiv(ComplexScale(TComplex{P0, Q0}, m), v)), SystemToGenBase());
  }
  return ComplexScale(ComplexConj(ComplexDiv(TComplex{BusActivePower(), BusReactivePower()}, v)), SystemToGenBase());
}

void TTxGenObject::AddNetworkAdmittance(TComplex& y, bool includeVoltageDependent) const {
  if (!GetEnabled()) return;
  if (machine_ != nullptr) {
    y = ComplexAdd(y, machine_->NortonAdmittanceOnSystemBase());
    return;
  }
  // The injected current is (P0 - jQ0)·V / V0². As an admittance on the other side of the network
  // equation it changes sign, so P0 = 0.5, Q0 = 0.2 at V0 = 1 adds -0.5 + j0.2. A
  // voltage-dependent injection is left out unless the caller asks for it.
  if (ConstantInjection && (!VoltageDependentInjection || includeVoltageDependent) && Bus != nullptr &&
      Bus->V0Mag > 0.0)
    y = ComplexAdd(y, ComplexScale(TComplex{-P0, Q0}, 1.0 / (Bus->V0Mag * Bus->V0Mag)));
}

TComplex TTxGenObject::NetworkAdmittance() const {
  return GetEnabled() && machine_ != nullptr ? machine_->NortonAdmittanceOnSystemBase() : TComplex{};
}

TComplex TTxGenObject::SourceCurrent() const {
  return GetEnabled() && machine_ != nullptr && Bus != nullptr ? machine_->NortonSourceCurrent(Bus->V) : TComplex{};
}

void TTxGenObject::CheckAdmittanceChange(bool& changed, TComplex& entry) const {
  if (GetEnabled() && machine_ != nullptr) machine_->CheckAdmittanceChange(changed, entry);
}

void TTxGenObject::UpdateMachineCurrent() {
  if (GetEnabled() && machine_ != nullptr && Bus != nullptr) machine_->UpdateCurrentFromVoltage(Bus->V);
}

// Scales a scheduled power to the present voltage. For 0.8 scheduled at v0 = 1 and v = 0.9, the
// voltage-dependent form gives a constant current and 0.72, the other a constant admittance and
// 0.648.
double TTxGenObject::InjectedPower(double scheduled, double v) const {
  const double v0 = Bus != nullptr ? Bus->V0Mag : 0.0;
  if (IsVoltageDependentInjection()) {
    // Without a power system the fading starts at 0.5. AddNetworkAdmittance and the current and
    // derivative functions below follow the same two rules, so the forms have to be changed
    // together.
    const double vi = PowerSystem() != nullptr ? PowerSystem()->Options.MinVoltILoad : 0.5;
    return scheduled * v / (v0 > 0.0 ? v0 : 1.0) * ReductionFactor(v, vi);
  }
  return v0 > 0.0 ? scheduled * v * v / (v0 * v0) : 0.0;
}

double TTxGenObject::InjectedActivePower(double v) const { return InjectedPower(P0, v); }
double TTxGenObject::InjectedReactivePower(double v) const { return InjectedPower(Q0, v); }

// False means that there is nothing to inject, with no schedule or no bus. True with a zero
// current means that the unit injects but the voltage is gone, where the angle of the current
// would be undefined.
bool TTxGenObject::InjectionCurrent(double& ire, double& iim) const {
  ire = iim = 0.0;
  if ((P0 == 0.0F && Q0 == 0.0F) || Bus == nullptr) return false;
  const double v0 = Bus->V0Mag;
  const double v = ComplexAbs(Bus->V);
  if (!(v0 > 0.0) || v == 0.0) return true;
  const double vi = PowerSystem() != nullptr ? PowerSystem()->Options.MinVoltILoad : 0.5;
  // The conjugate of the scheduled power over v0, turned to the angle of the present voltage.
  // Dividing by v and multiplying by Bus->V leaves the direction alone, so the magnitude is |S0| /
  // v0 times the reduction factor.
  const TComplex c = ComplexScale(TComplex{P0, -Q0}, ReductionFactor(v, vi) / (v0 * v));
  const TComplex i = ComplexMul(c, Bus->V);
  ire = i.Re;
  iim = i.Im;
  return true;
}

// Derivatives of the current from InjectionCurrent by the parts of the bus voltage. The first
// letter is the part of the current, the second that of the voltage, so ri is the real current by
// the imaginary voltage. The arguments come in the order rr, ri, ii, ir. False leaves all four at
// zero.
bool TTxGenObject::InjectionJacobian(double& rr, double& ri, double& ii, double& ir) const {
  rr = ri = ii = ir = 0.0;
  if ((P0 == 0.0F && Q0 == 0.0F) || Bus == nullptr) return false;
  const double v = ComplexAbs(Bus->V);
  const double v0 = Bus->V0Mag;
  if (v == 0.0 || !(v0 > 0.0)) return false;
  const double vi = PowerSystem() != nullptr ? PowerSystem()->Options.MinVoltILoad : 0.5;
  // I = c * f(v) * V with c = (P0 - jQ0)/|V0| and f(v) = R(v)/v.
  const TComplex c{P0 / v0, -Q0 / v0};
  const double r = ReductionFactor(v, vi);
  // Above vi the reduction factor is constantly 1 and has no slope; f is then 1 / v and df = -1 /
  // v².
  const double dr = v < vi && vi > 0.0 ? kGeneratorsPi / (2.0 * vi) * std::cos(kGeneratorsPi * v / (2.0 * vi)) : 0.0;
  const double f = r / v;
  const double df = (dr * v - r) / (v * v);
  const TComplex V = Bus->V;
  // d(f V)/dVr = f + V df Vr/v; d(f V)/dVi = j f + V df Vi/v.
  const TComplex dVr = ComplexAdd(TComplex{f, 0.0}, ComplexScale(V, df * V.Re / v));
  const TComplex dVi = ComplexAdd(TComplex{0.0, f}, ComplexScale(V, df * V.Im / v));
  const TComplex a = ComplexMul(c, dVr);
  const TComplex b = ComplexMul(c, dVi);
  rr = a.Re;
  ir = a.Im;
  ri = b.Re;
  ii = b.Im;
  return true;
}

// ---- state matrix ----

TTxStateMatrix TTxGenObject::ComputeStateMatrix(TTxIntegrationObject& integrator, const TComplex& zth,
                                                TTxMessages* messages, TKyDVector& d1, TKyDVector& d2,
                                                const TComplex& vInf) {
  // Builds the matrix of state derivatives by states with central differences, for this unit alone
  // against a fixed voltage vInf behind zth. Everything changed on the way is saved here and put
  // back at the end. It relies on the integrator's StartStates holding the operating point,
  // because the states are restored from there.
  const float rt = RT;
  const float xt = XT;
  const TComplex v = Bus != nullptr ? Bus->V : TComplex{};
  const double etMag = EtMag, etAngle = EtAngle(), pt = Pt, qt = Qt;
  // The models' inputs move here and come back only in part: no pass made before holds after.
  if (PowerSystem() != nullptr) ++PowerSystem()->DerivativeInputChanges;
  if (Bus != nullptr) Bus->PutVoltage(vInf);
  const double tap2 = static_cast<double>(Tap) * Tap;
  // The network impedance is added to the step-up's, divided by the squared tap to refer it to the
  // machine side. The Norton admittance has to be rebuilt afterwards because it contains RT and
  // XT.
  RT = static_cast<float>(RT + zth.Re / tap2);
  XT = static_cast<float>(XT + zth.Im / tap2);
  if (machine_ != nullptr) machine_->UpdateNortonAdmittance();
  // Columns over the machine, exciter, governor and stabilizer.
  const std::array<TTxDynamicGenObject*, 4> models{machine_.get(), others_[0].get(), others_[1].get(),
                                                   others_[2].get()};
  static const char* const kinds[] = {"Machine ", "Exciter ", "Governor ", "Stabilizer "};
  std::vector<int> states;
  std::vector<std::string> labels;
  for (std::size_t k = 0; k < models.size(); ++k) {
    TTxDynamicGenObject* m = models[k];
    if (m == nullptr || m->FirstStateIndex() <= 0) continue;
    for (int i = m->FirstStateIndex(); i <= m->LastStateIndex(); ++i) {
      // The position in this list is the row and column of the matrix, while the value is the
      // index in the integrator's vector. Both lists grow together, so a label belongs to its row.
      states.push_back(i);
      labels.push_back(kinds[k] + m->ClassInfo().StateNameAt(i - m->FirstStateIndex()) +
                       (integrator.IsAlgebraic(i) ? " (Ignored)" : ""));
    }
  }
  TTxStateMatrix a;
  a.Name = "AMatrix";
  a.Size = static_cast<int>(states.size());
  a.Values.assign(states.size() * states.size(), 0.0);
  a.Labels = labels;
  integrator.IgnoreLimits = true;
  // One evaluation at the present states. The current and the terminal conditions come first, as
  // the models take their inputs from them; the algebraic states follow, and the derivatives last.
  // The stabilizer updates ahead of the exciter.
  auto evaluate = [&](TKyDVector& d) {
    UpdateMachineCurrent();
    UpdateTerminalConditions(vInf);
    for (TTxDynamicGenObject* m : {models[3], models[1], models[2], models[0]})
      if (m != nullptr) m->UpdateAlgebraicStates(integrator.States, integrator.AlgebraicFlags);
    for (TTxDynamicGenObject* m : {models[1], models[0], models[2], models[3]})
      if (m != nullptr) {
        m->ComputeDerivatives(d);
        m->ZeroFlaggedDerivativeRange(d, &integrator.AlgebraicFlags);
      }
  };
  // Undoes what evaluate may have changed in the state vector, so that the next evaluation differs
  // from the operating point in one state alone.
  auto restore = [&] {
    for (TTxDynamicGenObject* m : models)
      if (m != nullptr && m->FirstStateIndex() > 0) m->CopyStates(integrator.StartStates, integrator.States);
  };
  for (std::size_t c = 0; c < states.size(); ++c) {
    if (messages != nullptr) messages->push_back(labels[c]);
    const int s = states[c];
    // The column of an algebraic state stays at the zeros it was filled with.
    if (integrator.IsAlgebraic(s)) continue;
    const double x = integrator.GetState(s);
    integrator.SetState(s, x - 1e-4);
    evaluate(d2);
    restore();
    integrator.SetState(s, x + 1e-4);
    evaluate(d1);
    integrator.SetState(s, x);
    restore();
    // Runs the models once more at the unchanged point, so their stored inputs and outputs do not
    // keep values from the moved state. The derivatives go to K1 and are not used in the matrix.
    evaluate(integrator.K1);
    for (std::size_t r = 0; r < states.size(); ++r)
      a.Values[r * states.size() + c] = (d1.Get(states[r]) - d2.Get(states[r])) / 0.0002;
  }
  integrator.IgnoreLimits = false;
  // The impedances and the voltage have to be back before the last two calls, which compute the
  // admittance from the former and the current from the latter.
  RT = rt;
  XT = xt;
  if (Bus != nullptr) Bus->PutVoltage(v);
  EtMag = etMag;
  etAngle_ = etAngle;
  etAngleKnown_ = true;
  Pt = pt;
  Qt = qt;
  if (machine_ != nullptr) machine_->UpdateNortonAdmittance();
  UpdateMachineCurrent();
  return a;
}

// ---- terminal conditions, extremes ----

void TTxGenObject::InitializeTerminalConditions(const TComplex& v0) {
  // Carries the scheduled power from the bus to the machine side of the step-up. With P0 = 1 and
  // Q0 = 0 at V0 = 1, equal bases, a tap of 1 and XT = 0.1, the current is 1 and et = 1 + j0.1, so
  // Pt stays 1 and Qt becomes 0.1. With neither tap nor impedance the bus values are kept.
  Pt = P0 * SystemToGenBase();
  Qt = Q0 * SystemToGenBase();
  TComplex et = v0;
  if ((GetEnabled() && Tap != 1.0F) || RT != 0.0F || XT != 0.0F) {
    const TComplex vg = ComplexScale(v0, 1.0 / Tap);
    const TComplex i = ComplexIsZero(vg) ? TComplex{} : ComplexConj(ComplexDiv(TComplex{Pt, Qt}, vg));
    et = ComplexAdd(vg, ComplexMul(TComplex{RT, XT}, i));
    const TComplex s = ComplexMul(et, ComplexConj(i));
    Pt = s.Re;
    Qt = s.Im;
  }
  EtMag = ComplexAbs(et);
  etAngle_ = ComplexArg(et);
  etAngleKnown_ = true;
}

void TTxGenObject::UpdateTerminalConditions(const TComplex& v) {
  // DeviceCurrent is divided by the tap; multiplying by it gives the current on the machine side.
  TakeTerminalConditions(v, ComplexScale(DeviceCurrent(), Tap));
}

void TTxGenObject::TrackExtremes(bool reset, const TTxTime& time) {
  const auto angle = static_cast<float>(ReferencedRotorAngle());
  const auto speed = static_cast<float>(SpeedDeviation());
  // The first call of a run has to reset, so that the extremes start from actual values and not
  // from their initial ones. Afterwards a value can pass one limit at a time, as the minimum is
  // not above the maximum.
  if (reset) {
    MaxAngle = MinAngle = angle;
    MaxSpeed = MinSpeed = speed;
    MaxAngleTime = MinAngleTime = MaxSpeedTime = MinSpeedTime = time;
  } else {
    if (angle > MaxAngle) {
      MaxAngle = angle;
      MaxAngleTime = time;
    } else if (angle < MinAngle) {
      MinAngle = angle;
      MinAngleTime = time;
    }
    if (speed > MaxSpeed) {
      MaxSpeed = speed;
      MaxSpeedTime = time;
    } else if (speed < MinSpeed) {
      MinSpeed = speed;
      MinSpeedTime = time;
    }
  }
  ExtremesValid = true;
}

void TTxGenObject::ShiftAngle(const TComplex& rotation, double angle) {
  if (!GetEnabled()) {
    // A tripped unit has no running states to turn, but its saved angle has to follow the others
    // into the new frame, or AverageRotorAngle would mix two frames.
    PreTripRotorAngle += angle;
    return;
  }
  if (machine_ != nullptr) machine_->ShiftAngle(rotation, angle);
  for (auto& m : others_)
    if (m != nullptr) m->ShiftAngle(rotation, angle);
}

// ---- accessors ----

double TTxGenObject::ReferencedRotorAngle() const {
  return machine_ != nullptr && PowerSystem() != nullptr ? PowerSystem()->ReferencedAngle(RotorAngle()) : RotorAngle();
}

double TTxGenObject::RotorAngleNoShift() const {
  // Adds back the turns that have been taken out of the angles so far, which gives a continuous
  // angle. A unit without a machine reports 0.
  return machine_ != nullptr ? RotorAngle() + (PowerSystem() != nullptr ? PowerSystem()->TotalAngleShift : 0.0) : 0.0;
}

bool TTxGenObject::FieldReadsWithTurnPending(int fieldType) const {
  // The models' own states and outputs are read after the turn.
  switch (fieldType) {
    case 2251:
    case 2252:
    case 2253:
    case 2254:
    case 2557:
    case 2656: return false;
    default: return true;
  }
}

double TTxGenObject::SpeedDeviationRadPerSecond() const {
  return SpeedDeviation() * (PowerSystem() != nullptr ? PowerSystem()->Omega0 : 2.0 * kGeneratorsPi * 60.0);
}

double TTxGenObject::AcceleratingPower() const {
  // Electrical power is taken at the present speed, hence the factor 1 + dw; both terms are on the
  // system base.
  return MechanicalPowerOnSystemBase() - (1.0 + SpeedDeviation()) * ElectricalPowerOnSystemBase();
}

TComplex TTxGenObject::BusPower() const {
  if (!GetEnabled() || Bus == nullptr) return {};
  if (machine_ != nullptr) return ComplexMul(Bus->V, ComplexConj(machine_->TerminalCurrentOnSystemBase()));
  const double v = ComplexAbs(Bus->V);
  if (ConstantInjection) return {InjectedActivePower(v), InjectedReactivePower(v)};
  // A share of what an infinite bus generates; elsewhere the bus's generation is the sum of
  // its generators' powers, so such a generator (neither machine nor injection) gives none.
  if (!Bus->InfiniteBus) return {};
  // The bus's generation is shared equally: with three enabled generators each reports a third.
  // The count is tested so that an empty bus does not divide by zero.
  const int n = Bus->EnabledGeneratorCount();
  return n > 0 ? TComplex{Bus->GenerationP() / n, Bus->GenerationQ() / n} : TComplex{};
}

double TTxGenObject::BusActivePower() const { return BusPower().Re; }
double TTxGenObject::BusReactivePower() const { return BusPower().Im; }

TComplex TTxGenObject::TerminalCurrentPhasor() const {
  if (!GetEnabled()) return {};
  return machine_ != nullptr ? machine_->TerminalCurrent() : ComplexScale(DeviceCurrent(), Tap);
}

double TTxGenObject::TerminalVoltageD() const {
  double d = 0.0;
  double q = 0.0;
  TxToMachineFrame(TerminalVoltagePhasor(), RotorAngle(), d, q);
  return d;
}

double TTxGenObject::TerminalVoltageQ() const {
  double d = 0.0;
  double q = 0.0;
  TxToMachineFrame(TerminalVoltagePhasor(), RotorAngle(), d, q);
  return q;
}

double TTxGenObject::FieldVoltage() const {
  const TTxGenericSynchMachineModel* m = SynchMachine();
  // Without a synchronous machine there is no field, and the terminal voltage magnitude is
  // reported in its place. InitialFieldVoltage follows the same rule.
  return m != nullptr ? m->AppliedFieldVoltage() : EtMag;
}

double TTxGenObject::InitialFieldVoltage() const {
  const TTxGenericSynchMachineModel* m = SynchMachine();
  return m != nullptr ? m->InitialFieldVoltage() : EtMag;
}

double TTxGenObject::FieldCurrent() const {
  const TTxGenericSynchMachineModel* m = SynchMachine();
  return m != nullptr ? m->FieldCurrentOutput() : 0.0;
}

double TTxGenObject::StabilizerSignal() const {
  const TTxGenericStabilizerModel* s = Stabilizer();
  return s != nullptr && s->HasIntegrator() ? s->StabilizerSignal() : 0.0;
}

double TTxGenObject::BusFrequencyDeviation() const { return Bus != nullptr ? Bus->FrequencyDeviation() : 0.0; }

bool TTxGenObject::GovernorTriggerReached(double seconds) const {
  const TTxPowerSystem* ps = PowerSystem();
  if (ps == nullptr) return false;
  // Mode 0 compares the speed deviation in rad/s with the threshold, mode 1 the time in seconds. A
  // negative time does not trigger, even with a negative threshold.
  switch (ps->GovernorTriggerMode) {
    case 0: return SpeedDeviationRadPerSecond() >= ps->GovernorTriggerThreshold;
    case 1: return seconds >= 0.0 && seconds >= ps->GovernorTriggerThreshold;
    default: return false;
  }
}

// The list has to match the cases of FieldValue below; a field added to one of them belongs in the
// other as well.
bool TTxGenObject::FieldAvailable(int fieldType, int) const {
  switch (fieldType) {
    case 7:
    case 2184: case 2185: case 2186: case 2187:
    case 2225: case 2226: case 2227: case 2228: case 2229: case 2230:
    case 2251: case 2252: case 2253: case 2254:
    case 2544: case 2557:
    case 2580: case 2581: case 2582: case 2583: case 2584:
    case 2656: case 2657:
    case 2761: case 2762: case 2763:
    case 2832:
      return true;
    default:
      return false;
  }
}

// The meaning of index depends on the field. For powers 1 asks for MW, so 0.8 on a 100 MVA base
// becomes 80; for angles 0 asks for degrees; for the axis currents a value other than 0 asks for
// the system base.
double TTxGenObject::FieldValue(int fieldType, int index) const {
  const double sb = Sbase(PowerSystem());
  auto mw = [&](double v) { return index == 1 ? v * sb : v; };
  auto deg = [&](double v) { return index == 0 ? v * kGeneratorsDegrees : v; };
  auto dq = [&](const TComplex& z, bool d) {
    double vd = 0.0;
    double vq = 0.0;
    TxToMachineFrame(z, RotorAngle(), vd, vq);
    return d ? vd : vq;
  };
  auto current = [&](bool network) {
    if (!network) return TerminalCurrentPhasor();
    // TerminalCurrentOnSystemBase has been divided by the tap. Multiplying by it leaves the
    // machine-side current, changed in its base alone.
    return machine_ != nullptr ? ComplexScale(machine_->TerminalCurrentOnSystemBase(), Tap)
                               : ComplexScale(DeviceCurrent(), GenToSystemBase() * Tap);
  };
  auto stateOf = [&](const TTxDynamicGenObject* m) { return m != nullptr ? m->FieldValue(2507, index) : 0.0; };
  // A unit out of service (tripped during the run) has no quantities of its own left: its
  // stored values are 0 from then on; its bus's stay.
  if (!GetEnabled() && fieldType != 7 && fieldType != 2229 && fieldType != 2230) return 0.0;
  switch (fieldType) {
    case 7:
    case 2229:
    case 2230: return Bus != nullptr ? Bus->FieldValue(fieldType, index) : 0.0;
    case 2184: return deg(ReferencedRotorAngle());
    case 2185: return SpeedDeviationRadPerSecond();
    case 2186: return (1.0 + SpeedDeviation()) * ElectricalPowerOnSystemBase();
    case 2187: return mw(MechanicalPowerOnSystemBase());
    case 2225: return mw(Pt * GenToSystemBase());
    case 2226: return mw(Qt * GenToSystemBase());
    case 2227: return TerminalVoltage();
    case 2228: return FieldVoltage();
    case 2251: return stateOf(machine_.get());
    case 2252: return stateOf(others_[0].get());
    case 2253: return stateOf(others_[1].get());
    case 2254: return stateOf(others_[2].get());
    case 2544: return FieldCurrent();
    case 2557: return others_[2] != nullptr ? others_[2]->FieldValue(2557, index) : 0.0;
    case 2580: return TerminalVoltageD();
    case 2581: return TerminalVoltageQ();
    case 2582: return dq(current(index != 0), true);
    case 2583: return dq(current(index != 0), false);
    case 2584: return mw(std::hypot(Pt, Qt) * GenToSystemBase());
    case 2656: return machine_ != nullptr ? machine_->FieldValue(2656, 0) : 0.0;
    case 2657: return mw(AcceleratingPower());
    case 2761: return mw(BusActivePower());
    case 2762: return mw(BusReactivePower());
    case 2763: return mw(std::hypot(BusActivePower(), BusReactivePower()));
    case 2832: return deg(RotorAngleNoShift());
    default: return TTxGenericObject::FieldValue(fieldType, index);
  }
}

// ---- TTxGenVector ----

bool TTxGenVector::ReadSection(TTxReader& reader, int version, std::int32_t count, TTxPowerSystem* ps,
                               TTxMessages& log) {
  // Reads the generators, binds each to its bus, reports what was skipped and puts them in order.
  // It returns false as soon as one record cannot be followed, since the start of the next is then
  // unknown.
  if (!reader.CountFits(count, 32, "generators")) return false;
  std::array<int, 8> skipped{};
  int refused = 0;
  for (std::int32_t i = 0; i < count; ++i) {
    auto gen = std::make_unique<TTxGenObject>(ps, nullptr);
    if (!gen->ReadGenRecord(reader, version, log, skipped)) return false;
    gen->Bus = ps->BusByNumber(gen->BusNumberRead);
    if (gen->Bus == nullptr) {
      // Decided after the whole record has been read, so the reader already stands at the next
      // generator when this one is dropped.
      ++refused;
      continue;
    }
    // A static var compensator's susceptance follows from its bus's power-flow voltage.
    if (gen->Machine() != nullptr) gen->Machine()->UpdateNortonAdmittance();
    items_.push_back(std::move(gen));
  }
  for (std::size_t p = 0; p < skipped.size(); ++p)
    if (skipped[p] > 0)
      log.push_back(std::to_string(skipped[p]) + " generator " + PlaceName(static_cast<int>(p)) +
                    " record(s) of models this engine does not simulate were skipped" +
                    (p == 0 ? "; those generators inject their scheduled power"
                            : "; their machines hold their initial field voltage and mechanical power"));
  if (refused > 0) log.push_back(std::to_string(refused) + " generator(s) name a bus that does not exist; left out");
  // Sorts by bus number, then by id as text, so "10" comes before "2". Equal keys keep their order
  // in the data. Both buses exist here, because generators without one were left out above.
  std::stable_sort(items_.begin(), items_.end(), [](const auto& a, const auto& b) {
    if (a->Bus->Number != b->Bus->Number) return a->Bus->Number < b->Bus->Number;
    return a->Id < b->Id;
  });
  for (std::size_t i = 0; i < items_.size(); ++i) {
    // The index counts from 1 and is given after sorting, so it follows the final order.
    items_[i]->Index = static_cast<std::int32_t>(i + 1);
    // A generator whose machine record was skipped runs on its scheduled power.
    if (items_[i]->Machine() == nullptr && items_[i]->GetEnabled() && !items_[i]->InfiniteBusFlag)
      items_[i]->ConstantInjection = true;
  }
  return reader.Ok();
}

TTxGenObject* TTxGenVector::Find(std::int32_t bus, const std::string& id) const {
  // The id is trimmed and cut to two characters, but its case counts, unlike in BindSecondDevice.
  const std::string wanted = Trimmed(id).substr(0, 2);
  for (const auto& g : items_)
    if (g->Bus != nullptr && g->Bus->Number == bus && Trimmed(g->Id) == wanted) return g.get();
  return nullptr;
}

void TTxGenVector::AttachToBuses(bool markInfiniteBuses) {
  if (!markInfiniteBuses) return;
  for (const auto& g : items_)
    if (g->InfiniteBusFlag && g->Bus != nullptr) g->Bus->InfiniteBus = true;
}

void TTxGenVector::BindReferences() {
  for (const auto& g : items_) g->BindReferences();
}

bool TTxGenVector::InitializeGenerators(TTxIntegrationObject& integrator, TTxMessages& messages) {
  bool ok = true;
  for (const auto& g : items_)
    if (g->GetEnabled()) ok = g->Initialize(&integrator, messages, false) && ok;
  // A second pass, after every enabled generator has finished its first stage, so a governor may
  // rely on values of another unit here.
  for (const auto& g : items_)
    if (g->GetEnabled()) g->InitializeSecondStage(&integrator, messages, false);
  return ok;
}

// Has to run before InitializeGenerators, which takes Pt as the reference of the power deviation.
// It uses the power-flow voltage V0; UpdateAllTerminalConditions uses the present one.
void TTxGenVector::InitializeAllTerminalConditions() {
  for (const auto& g : items_) g->InitializeTerminalConditions(g->Bus != nullptr ? g->Bus->V0 : TComplex{});
}

void TTxGenVector::UpdateAllTerminalConditions() {
  for (const auto& g : items_) g->UpdateTerminalConditions(g->Bus != nullptr ? g->Bus->V : TComplex{});
}

void TTxGenVector::TrackAllExtremes(bool reset, const TTxTime& time) {
  for (const auto& g : items_) g->TrackExtremes(reset, time);
}

void TTxGenVector::MarkAllEventTimes(const TTxTime& time) {
  for (const auto& g : items_) {
    if (!g->GetEnabled()) continue;
    if (g->Machine() != nullptr) g->Machine()->MarkEventTime(time);
    for (auto place : {TTxGenModelPlace::Exciter, TTxGenModelPlace::Governor, TTxGenModelPlace::Stabilizer})
      if (TTxDynamicGenObject* m = g->Model(place)) m->MarkEventTime(time);
  }
}

void TTxGenVector::SetVoltageDependentInjection(bool flag) {
  for (const auto& g : items_) g->VoltageDependentInjection = flag;
}

// With weights the mean follows MBase: 200 MVA at 0.5 rad and 100 MVA at 0.2 rad give 0.4. Tripped
// machines go on counting with their angle at the trip, so the mean does not jump when one leaves.
// Units without a machine are left out, and without any weight the result is 0.
double TTxGenVector::AverageRotorAngle(bool weighted) const {
  double sum = 0.0;
  double weights = 0.0;
  for (const auto& g : items_) {
    if (g->Machine() == nullptr) continue;
    const double w = weighted ? g->MBase : 1.0;
    sum += w * (g->GetEnabled() ? g->RotorAngle() : g->PreTripRotorAngle);
    weights += w;
  }
  return weights != 0.0 ? sum / weights : 0.0;
}

void TTxGenVector::RotorAngleRange(double& maximum, double& minimum) const {
  bool any = false;
  maximum = minimum = 0.0;
  for (const auto& g : items_) {
    if (!g->GetEnabled()) continue;
    const double a = g->RotorAngle();
    // The first enabled unit sets both limits, whatever its angle. Starting from 0 instead would
    // report a range reaching to 0 when the angles lie on one side of it. With no enabled unit
    // both stay 0.
    if (!any || a > maximum) maximum = a;
    if (!any || a < minimum) minimum = a;
    any = true;
  }
}

// The order of the writes is the format: the count, then for each generator a validity byte, the
// start angle, the minimum and maximum of angle and speed, and the four times in the same order,
// with Micros before Minutes. A reader has to follow it exactly. The byte is 0 for a unit that
// TrackExtremes has not visited.
void TTxGenVector::WriteExtremes(TKyStream& stream) const {
  stream.WriteValue(static_cast<std::int32_t>(items_.size()));
  for (const auto& g : items_) {
    stream.WriteValue(static_cast<std::uint8_t>(g->ExtremesValid ? 1 : 0));
    stream.WriteValue(g->StartAngle);
    stream.WriteValue(g->MinAngle);
    stream.WriteValue(g->MaxAngle);
    stream.WriteValue(g->MinSpeed);
    stream.WriteValue(g->MaxSpeed);
    for (const TTxTime* t : {&g->MinAngleTime, &g->MaxAngleTime, &g->MinSpeedTime, &g->MaxSpeedTime}) {
      stream.WriteValue(t->Micros);
      stream.WriteValue(t->Minutes);
    }
  }
}

}  // namespace ky
