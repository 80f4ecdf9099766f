/*
 * Holds the load at a bus and the static models it is made of: it reads them from a record, fits
 * them to the load's starting power, and gives their power, current and current derivatives at a
 * bus voltage. A load owns up to three static models and two motors; reading fills those slots,
 * and a composite record is taken apart into ordinary models on the way. InitializeLoadModels then
 * shares P0 and Q0 among them, which must come before Initialize registers states with the
 * integrator. From then on the network sees the sums over the models, and a load out of service
 * adds nothing through its static models.
 */
#include "stability/engine/LoadModels.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "foundation/NumberFormat.h"
#include "foundation/NumericHelpers.h"
#include "stability/engine/Buses.h"
#include "stability/engine/MotorModels.h"
#include "stability/engine/PowerSystem.h"
#include "stability/engine/SizedRecords.h"

namespace ky {

namespace {

// Shared by the low-voltage curves and the conversions to degrees; the power curve and its
// derivative must use the same value, or the two would no longer belong together.
constexpr double kLoadModelsPi = 3.14159265358979323846;

// The derivatives of I = (P(m) - jQ(m))/conj(V), m = |V|, from P, Q and their derivatives
// with respect to m.
void AddCurveCurrentJacobian(const TComplex& v, double p, double dp, double q, double dq, TTxCurrentJacobian& j) {
  const double m2 = ComplexAbsSqr(v);
  // At zero voltage the current has no defined direction, so nothing is added instead of dividing
  // by zero.
  if (m2 <= 0.0) return;
  const double m = std::sqrt(m2);
  const double a = p / m2;
  const double b = q / m2;
  const double da = dp / m2 - 2.0 * p / (m2 * m);  // d a / d m
  const double db = dq / m2 - 2.0 * q / (m2 * m);
  const double ur = v.Re / m;
  const double ui = v.Im / m;
  j.IrVr += a + (v.Re * da + v.Im * db) * ur;
  j.IrVi += b + (v.Re * da + v.Im * db) * ui;
  j.IiVr += -b + (v.Im * da - v.Re * db) * ur;
  j.IiVi += a + (v.Im * da - v.Re * db) * ui;
}

// The current itself, in the same form as AddCurveCurrentJacobian differentiates it; a change of
// sign or scale in one needs the same change in the other. Like that one it accumulates, so the
// caller sets ir and ii to zero first.
void AddCurveCurrent(const TComplex& v, double p, double q, double& ir, double& ii) {
  const double m2 = ComplexAbsSqr(v);
  if (m2 <= 0.0) return;
  ir += (p * v.Re + q * v.Im) / m2;
  ii += (p * v.Im - q * v.Re) / m2;
}

// Reads the model's parameters, 4-byte reals, in the order given.
void ReadSingles(TTxReader& reader, std::initializer_list<float*> fields, const char* what) {
  for (float* f : fields) *f = reader.Single(what);
}

TTxClassInfo LoadInfo(std::int16_t id, const char* name, const char* family = "Load (static)") {
  return TTxClassInfo{id, name, family, 0, 0, {}, {}, {}};
}

}  // namespace

// The same derivatives for P = cP m^nP and Q = cQ m^nQ, added to j. Here d is (da/dm)/m, which
// takes in the division by m that AddCurveCurrentJacobian keeps in ur and ui. With nP = nQ = 2
// both d and e are 0 and only a and b remain: a constant admittance has the same derivative at any
// voltage.
void AddPowerLawCurrentJacobian(const TComplex& v, double cP, double nP, double cQ, double nQ, TTxCurrentJacobian& j) {
  const double m = ComplexAbs(v);
  if (m <= 0.0) return;
  const double a = cP * RealPower(m, nP - 2.0);
  const double b = cQ * RealPower(m, nQ - 2.0);
  const double d = cP * (nP - 2.0) * RealPower(m, nP - 4.0);
  const double e = cQ * (nQ - 2.0) * RealPower(m, nQ - 4.0);
  const double c = v.Re * d + v.Im * e;
  const double f = v.Im * d - v.Re * e;
  j.IrVr += a + v.Re * c;
  j.IrVi += b + v.Im * c;
  j.IiVr += -b + v.Re * f;
  j.IiVi += a + v.Im * f;
}

// ---- the base ----

TTxLoadModel::TTxLoadModel(TTxPowerSystem* powerSystem, TTxLoadObject* load)
    : TTxDynamicBusShuntObject(powerSystem, load), load_(load) {}

// The static local is built at the first call and lives to the end of the program, so the
// reference handed out stays valid. The other ClassInfo methods here work the same way.
const TTxClassInfo& TTxLoadModel::ClassInfo() const {
  static const TTxClassInfo info = LoadInfo(TxIdDynamicBusShunt, "TXGenericLoadModel");
  return info;
}

TTxGenericObject* TTxLoadModel::Owner() const { return load_; }

std::string TTxLoadModel::KeyText(int style, int width) const {
  return load_ != nullptr ? load_->ObjectText(style, width) : std::string();
}

// A model without its own fit cannot take a share: the false makes InitializeLoadModels note a
// start fault and fail the load's initialization.
bool TTxLoadModel::InitializeShare(double&, double&, double, double, double, double) { return false; }

// False tells the load that there is no current to add; the outputs are zeroed all the same, so a
// caller never reads what was there before.
bool TTxLoadModel::CurrentInjection(const TComplex&, double& ir, double& ii) const {
  ir = ii = 0.0;
  return false;
}

bool TTxLoadModel::CurrentJacobian(const TComplex&, TTxCurrentJacobian& j) const {
  j = {};
  return false;
}

// A model without a load or a bus sees no deviation, which makes each frequency factor 1 + K df
// equal to 1.
double TTxLoadModel::FrequencyDeviation() const {
  return load_ != nullptr && load_->Bus != nullptr ? load_->Bus->FrequencyDeviation() : 0.0;
}

// The voltages below which the constant-power (S) and constant-current (I) parts are reduced, from
// the system's options; the fixed values serve a model built without a power system.
double TTxLoadModel::MinVoltS() const { return PowerSystem() != nullptr ? PowerSystem()->Options.MinVoltSLoad : 0.7; }
double TTxLoadModel::MinVoltI() const { return PowerSystem() != nullptr ? PowerSystem()->Options.MinVoltILoad : 0.5; }

// ---- ZIP family ----

TTxZIPLoadModel::TTxZIPLoadModel(TTxPowerSystem* powerSystem, TTxLoadObject* load) : TTxLoadModel(powerSystem, load) {}

// For parts built in code, such as the remainder of a composite load. The six coefficients need
// only have the right proportions, since InitializeShare scales them to the power the model must
// draw.
TTxZIPLoadModel::TTxZIPLoadModel(TTxPowerSystem* powerSystem, TTxLoadObject* load, double pp, double qp, double pi,
                                 double qi, double pz, double qz)
    : TTxLoadModel(powerSystem, load) {
  Pp = static_cast<float>(pp);
  Qp = static_cast<float>(qp);
  Pi = static_cast<float>(pi);
  Qi = static_cast<float>(qi);
  Pz = static_cast<float>(pz);
  Qz = static_cast<float>(qz);
  SetEnabled(true);
  Flags |= 2;
}

const TTxClassInfo& TTxZIPLoadModel::ClassInfo() const {
  static const TTxClassInfo info = LoadInfo(5004, "ZIP");
  return info;
}

// The six coefficients are skipped when the derived class reads them itself: they would otherwise
// be taken from bytes that belong to the derived class's own order.
bool TTxZIPLoadModel::ReadRecord(TTxReader& reader, int version) {
  TTxDynamicBusShuntObject::ReadRecord(reader, version);
  if (!ReadsOwnParameters()) ReadSingles(reader, {&Pz, &Qz, &Pi, &Qi, &Pp, &Qp}, "a ZIP coefficient");
  return reader.Ok();
}

// The coefficient as it acts now: times the recovery multiplier, then times the frequency factor.
// With multiplier 1, c = 0.5, Kpf = 2 and a deviation of -0.01 it gives 0.5 * 0.98 = 0.49. The
// result is rounded to single precision, and power and current both pass through here, so they see
// the same rounded value.
double TTxZIPLoadModel::Effective(double c, bool active) const {
  const double k = active ? Kpf : Kqf;
  double value = (active ? PMultiplier() : QMultiplier()) * c;
  if (k != 0.0) value *= 1.0 + k * FrequencyDeviation();
  return static_cast<float>(value);
}

double TTxZIPLoadModel::PowerPartP() const { return Effective(Pp, true); }
double TTxZIPLoadModel::PowerPartQ() const { return Effective(Qp, false); }

// The impedance part goes with v squared, the current part with v, the power part stays constant;
// the last two are reduced below vi and vp so that the current does not grow without bound as v
// falls. Both reductions reach 1 with zero slope at their limit, so there is no step or kink
// there. With vp = 0.7 and v = 0.35 the cosine is 0 and half of p remains; with vi = 0.5 and v =
// 0.25 the current part is multiplied by sin(45 degrees), about 0.707.
double TTxZIPLoadModel::PartPower(double v, double z, double i, double p) const {
  const double vp = MinVoltS();
  const double vi = MinVoltI();
  const double ppart = v >= vp ? p : p * (1.0 - std::cos(kLoadModelsPi * v / vp)) / 2.0;
  const double ipart = v >= vi ? v * i : v * i * std::sin(kLoadModelsPi / 2.0 * v / vi);
  return v * v * z + ppart + ipart;
}

double TTxZIPLoadModel::ActivePower(double v) const {
  return PartPower(v, Effective(Pz, true), Effective(Pi, true), PowerPartP());
}

double TTxZIPLoadModel::ReactivePower(double v) const {
  return PartPower(v, Effective(Qz, false), Effective(Qi, false), PowerPartQ());
}

// Power is linear in the coefficients, so one factor for P and one for Q meet the share exactly,
// up to single-precision rounding, and keep the proportions. Pz = 50 and Pp = 50 at v0 = 1 give p0
// = 100; a share of 0.8 makes kp = 0.008 and both coefficients 0.4. Both powers are taken before
// any coefficient changes. Below the minimum voltages the reductions are already in p0, so the fit
// makes up for them.
bool TTxZIPLoadModel::InitializeShare(double& pDrawn, double& qDrawn, double, double pShare, double qShare, double v0) {
  if (v0 == 0.0) v0 = 1.0;
  const double p0 = ActivePower(v0);
  const double q0 = ReactivePower(v0);
  const double kp = p0 != 0.0 ? pShare / p0 : 1.0;
  const double kq = q0 != 0.0 ? qShare / q0 : 1.0;
  Pz = static_cast<float>(Pz * kp);
  Pi = static_cast<float>(Pi * kp);
  Pp = static_cast<float>(Pp * kp);
  Qz = static_cast<float>(Qz * kq);
  Qi = static_cast<float>(Qi * kq);
  Qp = static_cast<float>(Qp * kq);
  // The second part is included in the power of the classes that have one, so it must be scaled by
  // the same factors or the total would miss the share.
  if (FitsSecondPart()) {
    P2 = static_cast<float>(P2 * kp);
    Q2 = static_cast<float>(Q2 * kq);
  }
  pDrawn = pShare;
  qDrawn = qShare;
  return true;
}

// Y = (P - jQ)/v^2, worked out by part: constant power divides by v twice, constant current once,
// impedance not at all. Hence the minus on the Q side: a load that draws Q has a negative
// susceptance. At v = 0 the answer is zero.
TComplex TTxZIPLoadModel::EquivalentAdmittance(double v) const {
  if (v <= 0.0) return {};
  return {PowerPartP() / (v * v) + Effective(Pi, true) / v + Effective(Pz, true),
          -(PowerPartQ() / (v * v) + Effective(Qi, false) / v + Effective(Qz, false))};
}

// Injects the power and current parts alone; Pz and Qz are left out, and a load that has nothing
// else answers false. The power handed on for the current part is pi * m * s, since
// AddCurveCurrent divides by m squared again.
bool TTxZIPLoadModel::CurrentInjection(const TComplex& v, double& ir, double& ii) const {
  ir = ii = 0.0;
  const double m = ComplexAbs(v);
  const double pp = PowerPartP();
  const double qp = PowerPartQ();
  const double pi = Effective(Pi, true);
  const double qi = Effective(Qi, false);
  const bool power = pp != 0.0 || qp != 0.0;
  const bool current = pi != 0.0 || qi != 0.0;
  if (m <= 0.0) return false;
  if (power) {
    const double vp = MinVoltS();
    // The same reduction factors as in PartPower, for r and for s below. They are written out
    // again here and in CurrentJacobian, so a change to the curve must be made in all three
    // places.
    const double r = m >= vp ? 1.0 : (1.0 - std::cos(kLoadModelsPi * m / vp)) / 2.0;
    AddCurveCurrent(v, pp * r, qp * r, ir, ii);
  }
  if (current) {
    const double vi = MinVoltI();
    const double s = m >= vi ? 1.0 : std::sin(kLoadModelsPi / 2.0 * m / vi);
    AddCurveCurrent(v, pi * m * s, qi * m * s, ir, ii);
  }
  return power || current;
}

// The derivative of exactly what CurrentInjection adds, with the same parts, limits and answer.
// Multipliers and frequency deviation are held constant, as only the voltage is varied.
bool TTxZIPLoadModel::CurrentJacobian(const TComplex& v, TTxCurrentJacobian& j) const {
  j = {};
  const double m = ComplexAbs(v);
  const double pp = PowerPartP();
  const double qp = PowerPartQ();
  const double pi = Effective(Pi, true);
  const double qi = Effective(Qi, false);
  const bool power = pp != 0.0 || qp != 0.0;
  const bool current = pi != 0.0 || qi != 0.0;
  if (m <= 0.0) return false;
  if (power) {
    const double vp = MinVoltS();
    double r = 1.0;
    double dr = 0.0;
    // At and above the limit the factor is constant, so dr stays 0; the sine also reaches 0 at m =
    // vp, so the derivative does not jump there.
    if (m < vp) {
      r = (1.0 - std::cos(kLoadModelsPi * m / vp)) / 2.0;
      dr = kLoadModelsPi / vp * std::sin(kLoadModelsPi * m / vp) / 2.0;
    }
    AddCurveCurrentJacobian(v, pp * r, pp * dr, qp * r, qp * dr, j);
  }
  if (current) {
    const double vi = MinVoltI();
    double s = 1.0;
    double ds = 0.0;
    if (m < vi) {
      s = std::sin(kLoadModelsPi / 2.0 * m / vi);
      ds = kLoadModelsPi / (2.0 * vi) * std::cos(kLoadModelsPi / 2.0 * m / vi);
    }
    // The current part's power is pi * m * s with s depending on m, hence pi * (s + m * ds) by the
    // product rule; above vi this is simply pi.
    AddCurveCurrentJacobian(v, pi * m * s, pi * (s + m * ds), qi * m * s, qi * (s + m * ds), j);
  }
  return power || current;
}

// The share of constant power in the P coefficients, 0.2 for Pp = 20, Pi = 30, Pz = 50.
// InitializeLoadModels uses it to size motors that take only this fraction. Scaling by
// InitializeShare leaves it unchanged but for rounding; a sum of zero or less gives 0.
double TTxZIPLoadModel::ConstantPowerFraction() const {
  const double d = static_cast<double>(Pp) + Pi + Pz;
  return d > 0.0 ? Pp / d : 0.0;
}

// EXTL: a ZIP load whose P and Q parts follow two recovering multipliers.

const TTxClassInfo& TTxEXTLLoadModel::Class() {
  // The multipliers recover the initial P and Q (ComputeDerivatives), held within their limits.
  static constexpr const char* kDiagram = R"diagram(
in p0 0 0 "P0, initial P"
sum ep 1 0
int pm 2 0 num="Kp" den="P0 s" uses=Kp hi=Pmltmx lo=Pmltmn nw
fn zp 3 0 "P = PMult (Pz V^2 + Pi V + Pp)|the load's ZIP shares at V"
out p 4 0 "P drawn at the bus"
in v 2.1 0.8 "Bus voltage V"
in q0 0 1.6 "Q0, initial Q"
sum eq 1 1.6
int qm 2 1.6 num="Kq" den="Q0 s" uses=Kq hi=Qmltmx lo=Qmltmn nw
fn zq 3 1.6 "Q = QMult (Qz V^2 + Qi V + Qp)|the load's ZIP shares at V"
out q 4 1.6 "Q drawn at the bus"
chain p0 ep pm
wire pm zp "PMult"
chain zp p
wire v zp
wire zp ep -
chain q0 eq qm
wire qm zq "QMult"
chain zq q
wire v zq
wire zq eq -
)diagram";
  static const TTxClassInfo info{5150, "EXTL", "Load (static)", 2, 0,
                                 [](int i) { return i == 0 ? std::string("PMult") : i == 1 ? std::string("QMult") : std::string(); },
                                 {}, kDiagram};
  return info;
}

bool TTxEXTLLoadModel::ReadRecord(TTxReader& reader, int version) {
  TTxZIPLoadModel::ReadRecord(reader, version);
  ReadSingles(reader, {&KP, &PMultMax, &PMultMin, &KQ, &QMultMax, &QMultMin}, "an EXTL parameter");
  return reader.Ok();
}

// Before the states are registered the multiplier is 1, so the fit in InitializeShare works on the
// plain coefficients. Afterwards it is the live state, which Effective applies to all three P
// parts.
double TTxEXTLLoadModel::PMultiplier() const {
  return integrator_ != nullptr && first_ > 0 ? integrator_->GetState(first_) : 1.0;
}

double TTxEXTLLoadModel::QMultiplier() const {
  return integrator_ != nullptr && first_ > 0 ? integrator_->GetState(first_ + 1) : 1.0;
}

// Must come after InitializeShare, which rescales the coefficients: P0 and Q0 are the powers the
// multipliers steer back to, and taken earlier they would not match the fitted load. An
// attach-only call registers nothing and leaves the references alone.
bool TTxEXTLLoadModel::Initialize(TTxIntegrationObject* integrator, TTxMessages& messages, bool attachOnly) {
  const bool base = TTxDynamicModelObject::Initialize(integrator, messages, attachOnly);
  if (attachOnly || integrator == nullptr) return base;
  RegisterOwnStates();
  // Set before P0 and Q0 are worked out, because ActivePower and ReactivePower read these states
  // through the multipliers; any other value would end up in the references.
  integrator->SetState(first_, 1.0);
  integrator->SetState(first_ + 1, 1.0);
  const double v = load_ != nullptr ? load_->BusVoltageMagnitude() : 1.0;
  P0 = ActivePower(v);
  Q0 = ReactivePower(v);
  // A zero reference gets inverse 0, so its derivative is 0 and the multiplier stays put instead
  // of dividing by zero.
  InvP0 = P0 != 0.0 ? 1.0 / P0 : 0.0;
  InvQ0 = Q0 != 0.0 ? 1.0 / Q0 : 0.0;
  // Flags the two states as limited, so that the integrator knows to hold them; ApplyLimit
  // supplies the bounds.
  integrator->MarkLimited(first_);
  integrator->MarkLimited(first_ + 1);
  return base;
}

// The rate is KP times the relative shortfall of P. With KP = 0.5, P0 = 1 and a voltage drop that
// leaves P = 0.9 the multiplier rises by 0.05 per second until P is back or the limit holds it.
// Dividing by the signed P0 keeps the direction right for a negative load too: P0 = -1 and P =
// -0.9 also give a rise.
int TTxEXTLLoadModel::ComputeDerivatives(TKyDVector& dx) {
  if (integrator_ == nullptr || first_ <= 0) return 0;
  const double v = load_ != nullptr ? load_->BusVoltageMagnitude() : 1.0;
  dx.Put(first_, KP * (P0 - ActivePower(v)) * InvP0);
  dx.Put(first_ + 1, KQ * (Q0 - ReactivePower(v)) * InvQ0);
  return 0;
}

// The index is the integrator's global one, so it is compared with first_ and first_ + 1, not with
// 0 and 1. An index that is not this model's changes nothing and answers 0.
std::uint8_t TTxEXTLLoadModel::ApplyLimit(int index, TKyDVector& x) {
  std::uint8_t status = 0;
  if (index == first_)
    x.Put(index, LimitValueWithStatus(status, "Pmult", x.Get(index), PMultMin, PMultMax));
  else if (index == first_ + 1)
    x.Put(index, LimitValueWithStatus(status, "Qmult", x.Get(index), QMultMin, QMultMax));
  return status;
}

// WSCC: its own parameter order and a second constant-power part.

const TTxClassInfo& TTxGEWSCCLoadModel::ClassInfo() const {
  static const TTxClassInfo info = LoadInfo(5300, "WSCC");
  return info;
}

bool TTxGEWSCCLoadModel::ReadRecord(TTxReader& reader, int version) {
  TTxZIPLoadModel::ReadRecord(reader, version);
  ReadSingles(reader, {&Unused, &Pz, &Qz, &Pi, &Qi, &Pp, &Qp, &P2, &Q2, &Kpf, &Kqf}, "a WSCC parameter");
  // With a second part present the frequency coefficients move to it and the first part's are
  // cleared. Effective would otherwise apply Kpf and Kqf to the impedance and current parts as
  // well. So Kpf = 1.5 with P2 = 10 lets only P2 follow the frequency; with P2 = Q2 = 0 the same
  // 1.5 acts on Pz, Pi and Pp.
  if (P2 != 0.0F || Q2 != 0.0F) {
    Kpf2 = Kpf;
    Kqf2 = Kqf;
    Kpf = Kqf = 0.0F;
  } else {
    Kpf2 = Kqf2 = 0.0F;
  }
  return reader.Ok();
}

// Both power parts, each with its own frequency factor, under one multiplier. ActivePower, the
// admittance and the current all take the power part from this virtual method, so the second part
// reaches them without further code.
double TTxGEWSCCLoadModel::PowerPartP() const {
  const double df = FrequencyDeviation();
  return static_cast<float>(PMultiplier() * (Pp * (1.0 + Kpf * df) + P2 * (1.0 + Kpf2 * df)));
}

double TTxGEWSCCLoadModel::PowerPartQ() const {
  const double df = FrequencyDeviation();
  return static_cast<float>(QMultiplier() * (Qp * (1.0 + Kqf * df) + Q2 * (1.0 + Kqf2 * df)));
}

// The second part is constant power too and counts in both sums: Pp = 20, P2 = 10, Pi = 30, Pz =
// 40 gives 0.3.
double TTxGEWSCCLoadModel::ConstantPowerFraction() const {
  const double d = static_cast<double>(Pp) + P2 + Pi + Pz;
  return d > 0.0 ? (static_cast<double>(Pp) + P2) / d : 0.0;
}

const TTxClassInfo& TTxBPATypeLA::ClassInfo() const {
  static const TTxClassInfo info = LoadInfo(5400, "BPA_Type_LA");
  return info;
}

// The base reads the common fields first, then the four of the second part follow; the reader is
// sequential, so this order is fixed.
bool TTxBPATypeLA::ReadRecord(TTxReader& reader, int version) {
  TTxZIPLoadModel::ReadRecord(reader, version);
  ReadSingles(reader, {&P2, &Q2, &Kpf2, &Kqf2}, "a load's second part");
  return reader.Ok();
}

// Only the second part follows the frequency here, through Kpf2; Pp is taken without any frequency
// factor.
double TTxBPATypeLA::PowerPartP() const {
  return static_cast<float>(PMultiplier() * (Pp + P2 * (1.0 + Kpf2 * FrequencyDeviation())));
}

double TTxBPATypeLA::PowerPartQ() const {
  return static_cast<float>(QMultiplier() * (Qp + Q2 * (1.0 + Kqf2 * FrequencyDeviation())));
}

double TTxBPATypeLA::ConstantPowerFraction() const {
  const double d = static_cast<double>(Pp) + P2 + Pi + Pz;
  return d > 0.0 ? (static_cast<double>(Pp) + P2) / d : 0.0;
}

const TTxClassInfo& TTxBPATypeLB::ClassInfo() const {
  static const TTxClassInfo info = LoadInfo(5410, "BPA_Type_LB");
  return info;
}

// These two coefficients need no override of the power methods: Effective already applies them to
// the impedance, current and power parts alike.
bool TTxBPATypeLB::ReadRecord(TTxReader& reader, int version) {
  TTxZIPLoadModel::ReadRecord(reader, version);
  ReadSingles(reader, {&Kpf, &Kqf}, "a load frequency coefficient");
  return reader.Ok();
}

// ---- impedance ----

const TTxClassInfo& TTxImpedanceLoadModel::ClassInfo() const {
  static const TTxClassInfo info = LoadInfo(5002, "IMPEDANCE");
  return info;
}

// Turns the share into a constant admittance at the starting voltage: 0.81 drawn at v0 = 0.9 gives
// G = 0.81 / 0.81 = 1. For a load out of service or without voltage the share is taken as at 1 pu,
// which also avoids the division by zero.
bool TTxImpedanceLoadModel::InitializeShare(double& pDrawn, double& qDrawn, double, double pShare, double qShare,
                                            double v0) {
  if (load_ != nullptr && load_->GetEnabled() && v0 > 0.0) {
    G = pShare / (v0 * v0);
    B = qShare / (v0 * v0);
  } else {
    G = pShare;
    B = qShare;
  }
  pDrawn = pShare;
  qDrawn = qShare;
  return true;
}

// ---- power-law loads ----

TComplex TTxPowerLawLoadModel::EquivalentAdmittance(double v) const {
  if (v <= 0.0) return {};
  return {ActivePower(v) / (v * v), -ReactivePower(v) / (v * v)};
}

// The whole power is injected as current, whatever the exponents, so the answer is true even at
// zero voltage, where AddCurveCurrent adds nothing and the current stays 0.
bool TTxPowerLawLoadModel::CurrentInjection(const TComplex& v, double& ir, double& ii) const {
  ir = ii = 0.0;
  const double m = ComplexAbs(v);
  AddCurveCurrent(v, ActivePower(m), ReactivePower(m), ir, ii);
  return true;
}

const TTxClassInfo& TTxIEELLoadModel::ClassInfo() const {
  static const TTxClassInfo info = LoadInfo(5200, "IEELBL");
  return info;
}

// All of A is read before all of N. A[0] to A[2] with N[0] to N[2] are the terms of P, A[3] to
// A[5] with N[3] to N[5] those of Q; A[6] and A[7] are the frequency coefficients of P and Q.
bool TTxIEELLoadModel::ReadRecord(TTxReader& reader, int version) {
  TTxDynamicBusShuntObject::ReadRecord(reader, version);
  for (float& a : A) a = reader.Single("an IEELBL coefficient");
  for (float& n : N) n = reader.Single("an IEELBL exponent");
  return reader.Ok();
}

// A sum of up to three terms A v^N, then the frequency factor over the whole sum. A zero
// coefficient skips its term, so its exponent is never evaluated, whatever the record holds there.
double TTxIEELLoadModel::ActivePower(double v) const {
  double p = 0.0;
  for (int k = 0; k < 3; ++k)
    if (A[static_cast<std::size_t>(k)] != 0.0F) p += A[static_cast<std::size_t>(k)] * RealPower(v, N[static_cast<std::size_t>(k)]);
  if (A[6] != 0.0F) p *= 1.0 + A[6] * FrequencyDeviation();
  return p;
}

double TTxIEELLoadModel::ReactivePower(double v) const {
  double q = 0.0;
  for (int k = 3; k < 6; ++k)
    if (A[static_cast<std::size_t>(k)] != 0.0F) q += A[static_cast<std::size_t>(k)] * RealPower(v, N[static_cast<std::size_t>(k)]);
  if (A[7] != 0.0F) q *= 1.0 + A[7] * FrequencyDeviation();
  return q;
}

// Scales the three P terms by one factor and the three Q terms by another, which works because the
// sums are linear in them. A[6] and A[7] must stay as read: they are relative to the sum, and
// scaling them would change the response to frequency.
bool TTxIEELLoadModel::InitializeShare(double& pDrawn, double& qDrawn, double, double pShare, double qShare,
                                       double v0) {
  if (v0 == 0.0) v0 = 1.0;
  const double p0 = ActivePower(v0);
  const double q0 = ReactivePower(v0);
  const double kp = p0 != 0.0 ? pShare / p0 : 1.0;
  const double kq = q0 != 0.0 ? qShare / q0 : 1.0;
  for (int k = 0; k < 3; ++k) A[static_cast<std::size_t>(k)] = static_cast<float>(A[static_cast<std::size_t>(k)] * kp);
  for (int k = 3; k < 6; ++k) A[static_cast<std::size_t>(k)] = static_cast<float>(A[static_cast<std::size_t>(k)] * kq);
  pDrawn = pShare;
  qDrawn = qShare;
  return true;
}

bool TTxIEELLoadModel::CurrentJacobian(const TComplex& v, TTxCurrentJacobian& j) const {
  j = {};
  const double df = FrequencyDeviation();
  const double fp = A[6] != 0.0F ? 1.0 + A[6] * df : 1.0;
  const double fq = A[7] != 0.0F ? 1.0 + A[7] * df : 1.0;
  // The derivatives of a sum are the sum of the derivatives, so the terms are added one pair at a
  // time: term k of P goes with term k + 3 of Q, merely because the helper takes one of each. A
  // pair with both coefficients zero is skipped.
  for (std::size_t k = 0; k < 3; ++k) {
    const double cp = A[k] * fp;
    const double cq = A[k + 3] * fq;
    if (cp != 0.0 || cq != 0.0) AddPowerLawCurrentJacobian(v, cp, N[k], cq, N[k + 3], j);
  }
  return true;
}

double TTxIEELLoadModel::ConstantPowerFraction() const {
  const double d = static_cast<double>(A[3]) + A[4] + A[5];
  if (!(d > 0.0)) return 0.0;
  double c = 0.0;
  for (std::size_t k = 3; k < 6; ++k)
    if (N[k] == 0.0F) c += A[k];
  return c / d;
}

// ---- discharge lighting ----

TTXDLightLoadModel::TTXDLightLoadModel(TTxPowerSystem* powerSystem, TTxLoadObject* load, double np, double nq,
                                       double v1, double v0, double scale)
    : TTxPowerLawLoadModel(powerSystem, load) {
  Np = static_cast<float>(np);
  Nq = static_cast<float>(nq);
  V1 = static_cast<float>(v1);
  V0 = static_cast<float>(v0);
  Scale = scale;
  SetEnabled(true);
  Flags |= 2;
}

const TTxClassInfo& TTXDLightLoadModel::ClassInfo() const {
  static const TTxClassInfo info = LoadInfo(5260, "DLIGHT");
  return info;
}

bool TTXDLightLoadModel::ReadRecord(TTxReader& reader, int version) {
  TTxDynamicBusShuntObject::ReadRecord(reader, version);
  ReadSingles(reader, {&Np, &Nq, &V1, &V0}, "a DLIGHT parameter");
  Scale = 1.0;
  return reader.Ok();
}

double TTXDLightLoadModel::Curve(double v, double n, double k) const {
  if (v <= V0) return 0.0;
  if (v >= V1) return k * RealPower(v, n);
  return k * RealPower(V1, n) * (v - V0) / (static_cast<double>(V1) - V0);
}

// Sorts the whole curve into one kind by its exponent: 0 below 0.5, 1 up to 1.5, 2 above. Other
// kinds get 0, so the three together count the power once. Kind 1 is given per v and kind 2 per v
// squared, as coefficients of current and impedance: an exponent of 4.5 falls into kind 2 and
// yields p / (v * v).
double TTXDLightLoadModel::ByExponent(double v, double n, double k, int kind) const {
  const int own = n < 0.5 ? 0 : n <= 1.5 ? 1 : 2;
  if (own != kind) return 0.0;
  const double p = Curve(v, n, k);
  if (kind == 0) return p;
  if (!(v > 0.0)) return 0.0;
  return kind == 1 ? p / v : p / (v * v);
}

// Sets the factors to 1 first so that the powers below are those of the bare curve, then fits them
// to the share. A starting voltage at or below V0 makes the curve 0: that fits a zero share with
// factor 0, while any other share cannot be met and the answer is false.
bool TTXDLightLoadModel::InitializeShare(double& pDrawn, double& qDrawn, double, double pShare, double qShare,
                                         double v0) {
  Kp = Kq = 1.0;
  bool ok = true;
  const double p0 = ActivePower(v0);
  if (p0 != 0.0)
    Kp = pShare / p0;
  else if (pShare == 0.0)
    Kp = 0.0;
  else
    ok = false;
  if (ok) {
    const double q0 = ReactivePower(v0);
    if (q0 != 0.0)
      Kq = qShare / q0;
    else if (qShare != 0.0)
      ok = false;
    else
      Kq = 0.0;
  }
  // Applied after the fit, because the caller hands over the load's whole power and this model
  // takes only its part: a share of 1 with Scale = 0.2 reports 0.2 as drawn and leaves 0.8 to the
  // others.
  Kp *= Scale;
  Kq *= Scale;
  pDrawn = ActivePower(v0);
  qDrawn = ReactivePower(v0);
  return ok;
}

// Follows the three zones of Curve with the same tests, since a different choice at a boundary
// would give a derivative that does not belong to the power. An extinguished lamp returns true
// with zeros.
bool TTXDLightLoadModel::CurrentJacobian(const TComplex& v, TTxCurrentJacobian& j) const {
  j = {};
  const double m = ComplexAbs(v);
  if (m <= V0) return true;
  if (m >= V1) {
    AddPowerLawCurrentJacobian(v, Kp, Np, Kq, Nq, j);
    return true;
  }
  // On the straight line P = sp (m - V0), so sp is both the scale of the power and its derivative
  // with respect to m; the same holds for sq.
  const double span = static_cast<double>(V1) - V0;
  const double sp = Kp * RealPower(V1, Np) / span;
  const double sq = Kq * RealPower(V1, Nq) / span;
  AddCurveCurrentJacobian(v, sp * (m - V0), sp, sq * (m - V0), sq, j);
  return true;
}

const TTxClassInfo& TTxLDFRLoadModel::ClassInfo() const {
  static const TTxClassInfo info = LoadInfo(5250, "LDFRLoadModel");
  return info;
}

bool TTxLDFRLoadModel::ReadRecord(TTxReader& reader, int version) {
  TTxDynamicBusShuntObject::ReadRecord(reader, version);
  for (float& v : Values) v = reader.Single("an LDFR value");
  return reader.Ok();
}

// ---- the composite load ----

namespace {

// Reads a composite load record; the load builds its parts from it and discards it.
class TTxCLODLoadModel : public TTxLoadModel {
 public:
  using TTxLoadModel::TTxLoadModel;
  const TTxClassInfo& ClassInfo() const override {
    static const TTxClassInfo info = LoadInfo(TxIdCLODLoadModel, "CLOD", "Load (complex)");
    return info;
  }
  // Only fills Record, in the order the values are stored. ReadLoadRecord passes it to
  // BuildCompositeLoad and lets this object go, so it never takes a slot in the load.
  bool ReadRecord(TTxReader& reader, int version) override {
    TTxDynamicBusShuntObject::ReadRecord(reader, version);
    for (float* f : {&Record.LM, &Record.SM, &Record.TEX, &Record.DL, &Record.PL, &Record.KP, &Record.R, &Record.X})
      *f = reader.Single("a CLOD value");
    return reader.Ok();
  }
  TTxCLODRecord Record;
};

}  // namespace

// The record's values are percentages of the load. LM and SM become motors 1 and 2, DL becomes
// lighting, and what is left becomes one ZIP model. The slots are emptied first, so nothing from
// an earlier model survives beside the new parts.
void BuildCompositeLoad(TTxLoadObject& load, const TTxCLODRecord& r) {
  TTxPowerSystem* ps = load.PowerSystem();
  using TCircuit = TTxCIM5_SingleCage_LoadModel::TCircuit;
  load.SetMotor(1, nullptr);
  load.SetMotor(2, nullptr);
  if (r.LM > 0.0F)
    load.SetMotor(1, std::make_unique<TTxCIM5_SingleCage_LoadModel>(ps, &load, TCircuit{0.013, 0.067, 3.8, 0.009, 0.17, 1.5},
                                                                    r.LM / 100.0));
  if (r.SM > 0.0F)
    load.SetMotor(2, std::make_unique<TTxCIM5_SingleCage_LoadModel>(ps, &load, TCircuit{0.031, 0.1, 3.2, 0.018, 0.18, 0.7},
                                                                    r.SM / 100.0));
  for (int slot = 1; slot <= 3; ++slot) load.SetStaticModel(slot, nullptr);
  load.StaticCount = 1;
  if (r.DL > 0.0F) {
    load.SetStaticModel(1, std::make_unique<TTXDLightLoadModel>(ps, &load, 1.0, 4.5, 0.75, 0.65, r.DL / 100.0));
    // The ZIP model then goes to slot 2. It must be the last static model, because
    // InitializeLoadModels gives the last one whatever the others did not draw.
    load.StaticCount = 2;
  }
  const float b = r.LM + r.SM + r.DL;
  const float e = r.TEX + r.PL;
  const float rest = 100.0F - b;
  // Rounded to a whole number so that the comparisons with 0 and 1 are exact; any other value
  // takes the last branch.
  const double kp = std::nearbyint(static_cast<double>(r.KP));
  double w[6];  // Pp, Qp, Pi, Qi, Pz, Qz
  if (kp == 0.0) {
    w[0] = rest, w[1] = e, w[2] = 0, w[3] = 0, w[4] = 0, w[5] = 0;
    if (e == 0.0F) w[1] = rest;
  } else if (kp == 1.0) {
    // P of the remainder as constant current, Q as constant impedance, apart from e, which is
    // constant power. LM = 20, SM = 30, DL = 10, TEX = 2, PL = 8 give b = 60, rest = 40, e = 10,
    // hence Pp = Qp = 10, Pi = 30 and Qz = 30.
    w[0] = e, w[1] = e, w[2] = rest - e, w[3] = 0, w[4] = 0, w[5] = rest - e;
  } else {
    w[0] = e, w[1] = e, w[2] = 0, w[3] = 0, w[4] = rest - e, w[5] = rest - e;
  }
  load.SetStaticModel(load.StaticCount, std::make_unique<TTxZIPLoadModel>(ps, &load, w[0], w[1], w[2], w[3], w[4], w[5]));
}

// The numbers repeat those in the ClassInfo of the classes, so a new model needs its id in both
// places. An id not listed is passed on to the motor models.
std::unique_ptr<TTxLoadModel> MakeLoadModel(std::int16_t id, TTxPowerSystem* ps, TTxLoadObject* load) {
  switch (id) {
    case 5002: return std::make_unique<TTxImpedanceLoadModel>(ps, load);
    case 5004: return std::make_unique<TTxZIPLoadModel>(ps, load);
    case TxIdCLODLoadModel: return std::make_unique<TTxCLODLoadModel>(ps, load);
    case 5150: return std::make_unique<TTxEXTLLoadModel>(ps, load);
    case 5200: return std::make_unique<TTxIEELLoadModel>(ps, load);
    case 5250: return std::make_unique<TTxLDFRLoadModel>(ps, load);
    case 5260: return std::make_unique<TTXDLightLoadModel>(ps, load);
    case 5300: return std::make_unique<TTxGEWSCCLoadModel>(ps, load);
    case 5400: return std::make_unique<TTxBPATypeLA>(ps, load);
    case 5410: return std::make_unique<TTxBPATypeLB>(ps, load);
    default: return MakeMotorModel(id, ps, load);
  }
}

// ---- the load ----

TTxLoadObject::~TTxLoadObject() = default;

const TTxClassInfo& TTxLoadObject::ClassInfo() const {
  static const TTxClassInfo info{TxIdLoad, "TXLoadObject", "", 0, 0, {}, {}, {}};
  return info;
}

bool TTxLoadObject::ReadRecord(TTxReader& reader, int version) {
  TTxMessages ignored;
  return ReadLoadRecord(reader, version, ignored);
}

// Reads the load's own fields, then a list of models that ends with place 0. Everything from an
// earlier read is dropped before the list starts, and the bus is looked up once by number and may
// stay null. A read failure at any point gives up with false.
bool TTxLoadObject::ReadLoadRecord(TTxReader& reader, int version, TTxMessages& log) {
  TTxGenericObject::ReadRecord(reader, version);
  BusNumberRead = reader.I32("a load bus number");
  const std::string id = reader.Text16("a load id");
  Id = id.substr(0, 2);
  P0 = reader.Single("a load P0");
  Q0 = reader.Single("a load Q0");
  if (reader.Failed()) return false;
  Bus = PowerSystem() != nullptr ? PowerSystem()->BusByNumber(BusNumberRead) : nullptr;
  StaticCount = 1;
  for (auto& s : static_) s.reset();
  FrequencyModel.reset();
  for (auto& m : motors_) m.reset();
  for (;;) {
    const std::int16_t place = reader.I16("a load model place");
    if (reader.Failed()) return false;
    if (place == 0) break;
    // A negative place has no record behind it, so the next place is read directly.
    if (place < 0) continue;
    const std::int16_t id16 = reader.I16("a load model id");
    // The size field grew from two to four bytes at version 230; reading the wrong width would put
    // all later fields out of step.
    const std::int64_t size = version < 230 ? reader.I16("a load model size") : reader.I32("a load model size");
    // The owner fields follow the size, and how many there are depends on the owner kind. Their
    // length is measured here and passed along with the size, so that the model reader knows how
    // much has been consumed already.
    const std::int64_t ownerStart = reader.Position();
    const std::int16_t ownerKind = reader.I16("a load model owner kind");
    if (ownerKind > 0) reader.I32("a load model owner number");
    if (ownerKind == 1) reader.Text16("a load model owner id");
    std::unique_ptr<TTxLoadModel> model = ReadSizedModelRecord<TTxLoadModel>(
        reader, version, id16, size, "load model",
        [this](std::int16_t modelId) { return MakeLoadModel(modelId, PowerSystem(), this); }, log,
        reader.Position() - ownerStart);
    if (reader.Failed()) return false;
    // A record that yields no model is passed over, and the list goes on with the next place.
    if (model == nullptr) continue;
    if (model->ModelID() == TxIdCLODLoadModel) {
      // The cast relies on MakeLoadModel building a TTxCLODLoadModel for this id. The parts
      // replace the load's motors and static models at once, and the record's own model ends with
      // this pass of the loop.
      BuildCompositeLoad(*this, static_cast<TTxCLODLoadModel&>(*model).Record);
      continue;
    }
    // The type is checked before a model is placed: Motor casts the contents of motors_ without a
    // test, so nothing but an induction motor may enter there. A mismatch in place 1 or 2 is
    // logged and the model dropped.
    const bool motor = dynamic_cast<TTxGenericInductionMotorModel*>(model.get()) != nullptr;
    if (place == 2 && motor) {
      motors_[0] = std::move(model);
      motors_[1].reset();
    } else if (place == 1 && !motor) {
      static_[0] = std::move(model);
    } else if (place == 3) {
      FrequencyModel = std::move(model);
    } else if (place == 1 || place == 2) {
      log.push_back("Load at bus " + std::to_string(BusNumberRead) + ": " + (motor ? "motor" : "static") + " model " +
                    model->ModelName() + " cannot stand in a " + (motor ? "static" : "motor") + " place; left out");
    }
  }
  return reader.Ok();
}

// The network matrix is marked only on a real change, so the comparison must come before the base
// stores the new value; setting the same value again costs no new matrix.
void TTxLoadObject::SetEnabled(bool value) {
  if (value != GetEnabled() && PowerSystem() != nullptr) PowerSystem()->MarkMatrixChanged();
  TTxGenericObject::SetEnabled(value);
}

// Strips blanks on both sides of the id, so an Id of "1 " shows as #1. Without a bus the number
// from the record stands in for the bus text.
std::string TTxLoadObject::ObjectText(int style, int width) const {
  std::string id = Id;
  while (!id.empty() && id.back() == ' ') id.pop_back();
  while (!id.empty() && id.front() == ' ') id.erase(id.begin());
  return (Bus != nullptr ? Bus->ObjectText(style, width) : std::to_string(BusNumberRead)) + " #" + id;
}

// False when the load is already out, so a second trip has no effect. The motors are deactivated
// as well, because their currents are counted by their own state and not by the load's enabled
// flag.
bool TTxLoadObject::Trip() {
  if (!GetEnabled()) return false;
  SetEnabled(false);
  for (int slot = 1; slot <= 2; ++slot)
    if (TTxGenericInductionMotorModel* m = Motor(slot); m != nullptr && m->Connected && m->GetEnabled()) m->Deactivate();
  return true;
}

// Slots count from 1. The cast needs no check because ReadLoadRecord and SetMotor let only motors
// of this type in.
TTxGenericInductionMotorModel* TTxLoadObject::Motor(int slot) const {
  return slot >= 1 && slot <= 2 ? static_cast<TTxGenericInductionMotorModel*>(motors_[static_cast<std::size_t>(slot - 1)].get())
                                : nullptr;
}

void TTxLoadObject::SetMotor(int slot, std::unique_ptr<TTxGenericInductionMotorModel> motor) {
  if (slot >= 1 && slot <= 2) motors_[static_cast<std::size_t>(slot - 1)] = std::move(motor);
}

bool TTxLoadObject::MotorInUse(int slot) const {
  const TTxGenericInductionMotorModel* m = Motor(slot);
  return m != nullptr && m->InUse();
}

// A motor enters the network as a source current together with a stator admittance
// (AddMotorAdmittances). Both use the same MotorInUse test, so a motor contributes both or
// neither.
TComplex TTxLoadObject::MotorSourceCurrent() const {
  TComplex i;
  for (int slot = 1; slot <= 2; ++slot)
    if (MotorInUse(slot)) i = ComplexAdd(i, Motor(slot)->SourceCurrent());
  return i;
}

void TTxLoadObject::AddMotorAdmittances(TComplex& y) const {
  for (int slot = 1; slot <= 2; ++slot)
    if (MotorInUse(slot)) Motor(slot)->AddStatorAdmittance(y);
}

void TTxLoadObject::UpdateMotorCurrents() {
  if (Bus == nullptr) return;
  for (int slot = 1; slot <= 2; ++slot)
    if (MotorInUse(slot)) Motor(slot)->UpdateMotorCurrent(Bus->V);
}

// Unlike the neighbouring loops this asks each motor that exists, without the MotorInUse test. A
// load without a bus passes a voltage of 0.
void TTxLoadObject::CheckMotorTrips(const TTxTime& now) {
  const double v = BusVoltageMagnitude();
  for (int slot = 1; slot <= 2; ++slot)
    if (TTxGenericInductionMotorModel* m = Motor(slot)) m->CheckTrip(now, v);
}

void TTxLoadObject::ShiftAngle(const TComplex& rotation, double angle) {
  for (int slot = 1; slot <= 2; ++slot)
    if (MotorInUse(slot)) Motor(slot)->ShiftAngle(rotation, angle);
}

// Powers come out in MW and Mvar for index 1 and per unit otherwise: 0.5 with SBase = 100 reads
// 50. Angles are in degrees.
double TTxLoadObject::FieldValue(int fieldType, int index) const {
  const double mw = index == 1 && PowerSystem() != nullptr ? PowerSystem()->SBase : 1.0;
  const TComplex s{TotalP(), TotalQ()};
  const TComplex v = Bus != nullptr ? Bus->V : TComplex{};
  switch (fieldType) {
    case 2800: return ComplexAbs(s) * mw;
    case 2801:
    case 2802: {
      // Tested first because the current is conj(S / V), which has no value at zero voltage.
      if (!GetEnabled() || ComplexAbsSqr(v) == 0.0) return 0.0;
      const TComplex i = ComplexConj(ComplexDiv(s, v));
      return fieldType == 2801 ? ComplexAbs(i) : ComplexArg(i) * 180.0 / kLoadModelsPi;
    }
    case 2803: {
      // The motors' states and other outputs: motor 1's first, then motor 2's.
      const TTxGenericInductionMotorModel* m1 = Motor(1);
      const TTxGenericInductionMotorModel* m2 = Motor(2);
      // Shifts the index for the second motor: if motor 1 has 5 outputs, index 6 is the first of
      // motor 2. Without a motor 1 the shift is 0 and motor 2 starts at index 1.
      const int n1 = m1 != nullptr ? m1->NumberOfOutputs() : 0;
      if (m1 != nullptr && index >= 1 && index <= n1) return m1->FieldValue(TxFieldStateVariable, index);
      if (m2 != nullptr && index > n1) return m2->FieldValue(TxFieldStateVariable, index - n1);
      return 0.0;
    }
    case 2826: return s.Re * mw;
    case 2827: return s.Im * mw;
    case 2828: return ComplexAbs(v);
    case 2829: return ComplexArg(v) * 57.29577951308232;
    default: return TTxGenericObject::FieldValue(fieldType, index);
  }
}

TTxLoadModel* TTxLoadObject::StaticModel(int slot) const {
  return slot >= 1 && slot <= 3 ? static_[static_cast<std::size_t>(slot - 1)].get() : nullptr;
}

void TTxLoadObject::SetStaticModel(int slot, std::unique_ptr<TTxLoadModel> model) {
  if (slot >= 1 && slot <= 3) static_[static_cast<std::size_t>(slot - 1)] = std::move(model);
}

bool TTxLoadObject::HasEXTLModel() const { return dynamic_cast<TTxEXTLLoadModel*>(static_[0].get()) != nullptr; }

int TTxLoadObject::NumberOfModels() const {
  return StaticCount + (MotorInUse(1) ? 1 : 0) + (MotorInUse(2) ? 1 : 0);
}

// Numbers the static models first, then the motors in use without a gap. With one static model and
// only motor 2 running, index 2 is motor 2; with both running, index 2 is motor 1 and index 3
// motor 2. An empty static slot still takes its number and has an empty name.
std::string TTxLoadObject::ModelNameByIndex(int i) const {
  if (i < 1 || i > NumberOfModels()) return {};
  const TTxLoadModel* m = i <= StaticCount ? StaticModel(i)
                          : (i == StaticCount + 1 && MotorInUse(1)) ? Motor(1)
                                                                    : Motor(2);
  return m != nullptr ? m->ModelName() : std::string();
}

double TTxLoadObject::BusVoltageMagnitude() const { return Bus != nullptr ? ComplexAbs(Bus->V) : 0.0; }

// Of the static models only the one in slot 1 is initialized, and only if it has states. In the
// motor loop the call stands before the "&& ok", so that motor 2 is still initialized, and can
// report, after an earlier failure.
bool TTxLoadObject::Initialize(TTxIntegrationObject* integrator, TTxMessages& messages, bool) {
  bool ok = true;
  TTxLoadModel* m = StaticModel(1);
  if (m != nullptr && m->NumberOfStates() > 0) ok = m->Initialize(integrator, messages, false);
  for (int slot = 1; slot <= 2; ++slot)
    if (MotorInUse(slot)) ok = Motor(slot)->Initialize(integrator, messages, false) && ok;
  return ok;
}

// The motors take their shares first (the whole load, or with MOTORW its constant-power
// fraction, each motor its own fraction of it); a motor with no share or a failed fit is
// taken out of service and its share stays with the remainder.
bool TTxLoadObject::InitializeLoadModels(double v0, double tolerance) {
  const double sbase = PowerSystem() != nullptr ? PowerSystem()->SBase : 100.0;
  bool ok = true;
  // What is still to be shared out. The motors and the static models before the last subtract what
  // they really draw, which for a motor's Q may be more than its part: Q0 = 0.2 and a motor
  // drawing 0.3 leave -0.1 for the last static model.
  double p = P0;
  double q = Q0;
  const double cpf = StaticModel(1) != nullptr ? StaticModel(1)->ConstantPowerFraction() : 1.0;
  for (int slot = 1; slot <= 2; ++slot) {
    TTxGenericInductionMotorModel* motor = Motor(slot);
    if (motor == nullptr) continue;
    const double ps = motor->TakesConstantPowerShare() ? P0 * cpf : P0;
    const double qs = motor->TakesConstantPowerShare() ? Q0 * cpf : Q0;
    // A load without active power gives a motor nothing to fit. It is taken out without a fault,
    // and the result stays as it was.
    if (ps == 0.0) {
      motor->Connected = false;
      motor->SetEnabled(false);
      continue;
    }
    motor->SetEnabled(true);
    motor->SetRatedPower(ps * sbase);
    motor->SetSystemBase(true, sbase);
    double pm = 0.0;
    double qm = 0.0;
    if (!motor->InitializeShare(pm, qm, tolerance, ps, qs, v0)) {
      // A motor that cannot start leaves p and q untouched, so its share falls to the static
      // models; the noted fault and ok = false still report it.
      motor->SetEnabled(false);
      motor->NoteStartFault(motor->ModelName() + " cannot start in equilibrium: at no slip does its circuit draw its " +
                            "share of the load, " + FormatRealWithDecimalsDot(0, 3, ps * sbase) + " MW and " +
                            FormatRealWithDecimalsDot(0, 3, qs * sbase) + " Mvar, at " +
                            FormatRealWithDecimalsDot(0, 4, v0) + " pu");
      ok = false;
      continue;
    }
    p -= pm;
    q -= qm;
  }
  // All static models but the last get the load's full P0 and Q0 and take their own part of it, as
  // the lighting model does with Scale. With P0 = 1, motors drawing 0.5 and lighting 0.1, the last
  // model receives 0.4.
  for (int k = 1; k < StaticCount; ++k) {
    TTxLoadModel* m = StaticModel(k);
    if (m == nullptr) continue;
    double pk = 0.0;
    double qk = 0.0;
    m->SetSystemBase(true, sbase);
    if (!m->InitializeShare(pk, qk, tolerance, P0, Q0, v0)) {
      m->NoteStartFault(m->ModelName() + " cannot start in equilibrium: it cannot draw its share of the load's " +
                        "power flow at " + FormatRealWithDecimalsDot(0, 4, v0) + " pu");
      ok = false;
    }
    p -= pk;
    q -= qk;
  }
  TTxLoadModel* last = StaticModel(StaticCount);
  if (last != nullptr) {
    last->SetSystemBase(true, sbase);
    double pd = 0.0;
    double qd = 0.0;
    // The last model must draw exactly what remains, so that the parts add up to the load's
    // starting power.
    if (!last->InitializeShare(pd, qd, tolerance, p, q, v0)) {
      last->NoteStartFault(last->ModelName() + " cannot start in equilibrium: it cannot draw the rest of the load's " +
                           "power flow at " + FormatRealWithDecimalsDot(0, 4, v0) + " pu");
      ok = false;
    }
  }
  return ok;
}

template <class F>
double TTxLoadObject::SumStatic(F f) const {
  if (!GetEnabled()) return 0.0;
  double sum = 0.0;
  for (int k = 1; k <= StaticCount; ++k)
    if (const TTxLoadModel* m = StaticModel(k)) sum += f(*m);
  return sum;
}

TComplex TTxLoadObject::ConstantAdmittance() const {
  return {SumStatic([](const TTxLoadModel& m) { return m.ConstantAdmittance().Re; }),
          SumStatic([](const TTxLoadModel& m) { return m.ConstantAdmittance().Im; })};
}

TComplex TTxLoadObject::EquivalentAdmittance(double v) const {
  TComplex y;
  if (!GetEnabled()) return y;
  for (int k = 1; k <= StaticCount; ++k)
    if (const TTxLoadModel* m = StaticModel(k)) y = ComplexAdd(y, m->EquivalentAdmittance(v));
  return y;
}

// Sums the currents of the models that answer true and tells whether there was one. Each model
// writes into its own r and i, because a model zeroes its outputs and would wipe the running sum.
bool TTxLoadObject::CurrentInjection(const TComplex& v, double& ir, double& ii) const {
  ir = ii = 0.0;
  if (!GetEnabled()) return false;
  bool any = false;
  for (int k = 1; k <= StaticCount; ++k) {
    const TTxLoadModel* m = StaticModel(k);
    double r = 0.0;
    double i = 0.0;
    if (m != nullptr && m->CurrentInjection(v, r, i)) {
      ir += r;
      ii += i;
      any = true;
    }
  }
  return any;
}

// Asks about the models alone, not about the enabled flag: a load that is switched off still
// answers true if it could draw current once back in service.
bool TTxLoadObject::MayDrawCurrent() const {
  for (int k = 1; k <= StaticCount; ++k) {
    const TTxLoadModel* m = StaticModel(k);
    if (m != nullptr && m->DrawsCurrent()) return true;
  }
  return false;
}

// Mirrors CurrentInjection: the same models, the same enabled test, one part per model added up,
// since each model clears the j it is given.
bool TTxLoadObject::CurrentJacobian(const TComplex& v, TTxCurrentJacobian& j) const {
  j = {};
  if (!GetEnabled()) return false;
  bool any = false;
  for (int k = 1; k <= StaticCount; ++k) {
    const TTxLoadModel* m = StaticModel(k);
    TTxCurrentJacobian part;
    if (m != nullptr && m->CurrentJacobian(v, part)) {
      j.IrVr += part.IrVr;
      j.IrVi += part.IrVi;
      j.IiVr += part.IiVr;
      j.IiVi += part.IiVi;
      any = true;
    }
  }
  return any;
}

// Static models and motors are gated differently: SumStatic gives 0 for a disabled load, while
// each motor answers for itself through MotorInUse.
double TTxLoadObject::TotalP() const {
  const double v = BusVoltageMagnitude();
  double sum = SumStatic([v](const TTxLoadModel& m) { return m.ActivePower(v); });
  for (int slot = 1; slot <= 2; ++slot)
    if (MotorInUse(slot)) sum += Motor(slot)->ActivePower(v);
  return sum;
}

double TTxLoadObject::TotalQ() const {
  const double v = BusVoltageMagnitude();
  double sum = SumStatic([v](const TTxLoadModel& m) { return m.ReactivePower(v); });
  for (int slot = 1; slot <= 2; ++slot)
    if (MotorInUse(slot)) sum += Motor(slot)->ReactivePower(v);
  return sum;
}

// The static power split by kind, P and Q each. As the motors are missing here, these values fall
// short of TotalP and TotalQ while a motor runs.
double TTxLoadObject::ConstantPowerP(double v) const { return SumStatic([v](const TTxLoadModel& m) { return m.ConstantPowerP(v); }); }
double TTxLoadObject::ConstantPowerQ(double v) const { return SumStatic([v](const TTxLoadModel& m) { return m.ConstantPowerQ(v); }); }
double TTxLoadObject::ConstantCurrentP(double v) const { return SumStatic([v](const TTxLoadModel& m) { return m.ConstantCurrentP(v); }); }
double TTxLoadObject::ConstantCurrentQ(double v) const { return SumStatic([v](const TTxLoadModel& m) { return m.ConstantCurrentQ(v); }); }
double TTxLoadObject::ConstantImpedanceP(double v) const { return SumStatic([v](const TTxLoadModel& m) { return m.ConstantImpedanceP(v); }); }
double TTxLoadObject::ConstantImpedanceQ(double v) const { return SumStatic([v](const TTxLoadModel& m) { return m.ConstantImpedanceQ(v); }); }

// Orders by bus number, then by id as text, so on one bus "10" comes before "2 ". Blanks in the id
// count, unlike in ObjectText, and a load without a bus sorts as bus 0.
int CompareDevices(const TTxLoadObject& a, const TTxLoadObject& b) {
  const std::int32_t na = a.Bus != nullptr ? a.Bus->Number : 0;
  const std::int32_t nb = b.Bus != nullptr ? b.Bus->Number : 0;
  if (na != nb) return na < nb ? -1 : 1;
  const int c = a.Id.compare(b.Id);
  return c < 0 ? -1 : c > 0 ? 1 : 0;
}

}  // namespace ky
