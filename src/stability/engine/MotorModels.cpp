// The induction motor load models: records, base conversion, the fit to the load's share,
// initialisation, dynamics and the under-voltage trip.
#include "stability/engine/MotorModels.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <utility>

#include "stability/engine/Buses.h"
#include "stability/engine/EngineHelpers.h"
#include "stability/engine/Integrator.h"
#include "stability/engine/PowerSystem.h"
#include "stability/engine/SolutionObject.h"

namespace ky {

namespace {

using C = std::complex<double>;
constexpr double kTwoPi = 6.283185307179586476925286766559;

C ToC(const TComplex& z) { return {z.Re, z.Im}; }
TComplex ToT(const C& z) { return {z.real(), z.imag()}; }

// Parallel impedances; a zero one short-circuits.
C Parallel(const C& a, const C& b) {
  // A sum of exactly zero would divide zero by zero, so it is answered with a zero impedance.
  const C s = a + b;
  return s == C() ? C() : a * b / s;
}

// x^n as the engine takes it: 1 when n is 0, 0 when x is 0 or below.
double Power(double x, double n) {
  // The test on n comes first, so Power(0, 0) is 1. A negative base gives 0 because std::pow would
  // return NaN for a fractional exponent.
  if (n == 0.0) return 1.0;
  if (x <= 0.0) return 0.0;
  return std::pow(x, n);
}

// A zero time constant or inertia becomes a zero rate, which drops its term from the derivatives
// instead of making it infinite.
double Reciprocal(double x) { return x != 0.0 ? 1.0 / x : 0.0; }

// The order of the pointers is the order of the values in the record, so reordering a list at a
// call site silently shifts each later field.
void ReadAll(TTxReader& reader, std::initializer_list<float*> fields, const char* what) {
  for (float* f : fields) *f = reader.Single(what);
}

// The indices are the offsets from first_ that State and SetState take, so the two must stay in
// step. Three-state models use only 0 to 2.
std::string MotorStateName(int i) {
  switch (i) {
    case 0: return "Speed wr";
    case 1: return "Epr";
    case 2: return "Epi";
    case 3: return "Eppr";
    case 4: return "Eppi";
    default: return {};
  }
}

// Numbered from 1, matching the cases of OtherOutputValue.
std::string MotorOutputName(int i) {
  switch (i) {
    case 1: return "Slip";
    case 2: return "Mechanical Power";
    case 3: return "Mechanical Torque";
    case 4: return "Electrical Torque";
    case 5: return "Motor P";
    case 6: return "Motor Q";
    default: return {};
  }
}

TTxClassInfo MotorInfo(std::int16_t id, const char* name, int states) {
  return TTxClassInfo{id, name, "Load (Induction Motor)", states, 6, MotorStateName, MotorOutputName, {}};
}

// The CIM common block after the model header.
void ReadCIMCommon(TTxGenericInductionMotorModel& m, TTxReader& reader) {
  m.IT = reader.I32("a CIM cage type");
  ReadAll(reader,
          {&m.RsRead, &m.XsRead, &m.XmRead, &m.RrRead, &m.XrRead, &m.R2Read, &m.X2Read, &m.E1, &m.SE1, &m.E2, &m.SE2,
           &m.MVABaseRead, &m.Pmult, &m.HRead, &m.VT, &m.TTRead, &m.TB},
          "a CIM value");
  // Both R2 and X2 must be nonzero for a second cage; one of them alone still leaves a single
  // cage.
  m.SingleCage = m.R2Read == 0.0F || m.X2Read == 0.0F;
}

}  // namespace

// ---- class descriptions ----

const TTxClassInfo& TTxCIM5LoadModel::Class() {
  static const TTxClassInfo info = MotorInfo(5015, "CIM5LoadModel", 5);
  return info;
}
const TTxClassInfo& TTxCIM5_SingleCage_LoadModel::Class() {
  static const TTxClassInfo info = MotorInfo(5016, "CIM5_SingleCage", 3);
  return info;
}
const TTxClassInfo& TTxCIM6LoadModel::Class() {
  static const TTxClassInfo info = MotorInfo(5020, "CIM6LoadModel", 5);
  return info;
}
const TTxClassInfo& TTxCIMWLoadModel::Class() {
  static const TTxClassInfo info = MotorInfo(5025, "CIMWLoadModel", 5);
  return info;
}
const TTxClassInfo& TTxGEMotorWLoadModel::Class() {
  static const TTxClassInfo info = MotorInfo(5320, "MotorW", 5);
  return info;
}
const TTxClassInfo& TTxBPAInductionMotorModelI::Class() {
  static const TTxClassInfo info = MotorInfo(5420, "BPAInductionMotorI", 3);
  return info;
}
const TTxClassInfo& TTxBPAInductionMotorModelL::Class() {
  static const TTxClassInfo info = MotorInfo(5421, "BPAInductionMotorL", 3);
  return info;
}

// ---- records ----

bool TTxCIM5LoadModel::ReadRecord(TTxReader& reader, int version) {
  TTxDynamicBusShuntObject::ReadRecord(reader, version);
  ReadCIMCommon(*this, reader);
  ReadAll(reader, {&Dexp, &C0}, "a CIM5 value");  // D, then T (replaced at the fit)
  FitSaturation();
  return reader.Ok();
}

TTxCIM5_SingleCage_LoadModel::TTxCIM5_SingleCage_LoadModel(TTxPowerSystem* powerSystem, TTxLoadObject* load,
                                                           const TCircuit& c, double fraction)
    : TTxCIM5LoadModel(powerSystem, load) {
  // IT 1 keeps this motor out of the deep-bar branches that test for IT 2.
  IT = 1;
  RsRead = static_cast<float>(c.Ra);
  XsRead = static_cast<float>(c.Xa);
  XmRead = static_cast<float>(c.Xm);
  RrRead = static_cast<float>(c.R1);
  XrRead = static_cast<float>(c.X1);
  HRead = static_cast<float>(c.H);
  // With a multiplier of 1, SetRatedPower takes the plain share of the load's MW as the base when
  // none is given.
  Pmult = 1.0F;
  // Load torque is proportional to speed: at speed 0.98 the factor is 0.98.
  Dexp = 1.0F;
  Fraction = fraction;
  SingleCage = true;
  SetEnabled(true);
}

bool TTxCIM6LoadModel::ReadRecord(TTxReader& reader, int version) {
  TTxDynamicBusShuntObject::ReadRecord(reader, version);
  ReadCIMCommon(*this, reader);
  float t = 0.0F;
  // The last value is read into a local and dropped: the torque level T0 comes out of FitCircuit
  // instead.
  ReadAll(reader, {&A, &B, &Dexp, &E, &C0, &t}, "a CIM6 value");
  FitSaturation();
  return reader.Ok();
}

bool TTxCIMWLoadModel::ReadRecord(TTxReader& reader, int version) {
  TTxDynamicBusShuntObject::ReadRecord(reader, version);
  ReadCIMCommon(*this, reader);
  // The record supplies no constant torque term; FitCircuit computes C0 once the initial slip is
  // known.
  ReadAll(reader, {&A, &B, &Dexp, &E}, "a CIMW value");
  FitSaturation();
  return reader.Ok();
}

bool TTxGEMotorWLoadModel::ReadRecord(TTxReader& reader, int version) {
  TTxDynamicBusShuntObject::ReadRecord(reader, version);
  float fraction = 0.0F;
  float unused = 0.0F;
  // The repeated placeholder uses up positions the model does not need, so that the fields after
  // it are read from their own places.
  ReadAll(reader, {&fraction, &XRead, &XpRead, &RsRead, &Tp0Read, &HRead, &Dexp, &VT, &TTRead, &TB, &unused, &XppRead,
                   &Tpp0Read, &unused, &unused},
          "a MOTORW value");
  Fraction = fraction;
  IT = 1;
  // A second cage needs all three conditions: X'' differs from X', X'' is nonzero and T''0 is
  // nonzero.
  SingleCage = !(XppRead != XpRead && XppRead != 0.0F && Tpp0Read != 0.0F);
  return reader.Ok();
}

bool TTxBPAInductionMotorModelI::ReadRecord(TTxReader& reader, int version) {
  TTxDynamicBusShuntObject::ReadRecord(reader, version);
  float fraction = 0.0F;
  float unused = 0.0F;
  ReadAll(reader, {&KineticEnergy, &fraction, &MVABaseRead, &RsRead, &XsRead, &XmRead, &RrRead, &XrRead, &VT, &TTRead,
                   &A, &B, &unused},
          "a BPA motor value");
  Fraction = fraction;
  return reader.Ok();
}

bool TTxBPAInductionMotorModelL::ReadRecord(TTxReader& reader, int version) {
  TTxDynamicBusShuntObject::ReadRecord(reader, version);
  // The flag's value is dropped, but it must be read to reach the floats behind it.
  reader.I32("a BPA motor flag");
  float fraction = 0.0F;
  float unused = 0.0F;
  ReadAll(reader, {&KineticEnergy, &fraction, &MVARatio, &unused, &RsRead, &XsRead, &XmRead, &RrRead, &XrRead, &VT,
                   &TTRead, &A, &B, &InitialSlip, &unused},
          "a BPA motor value");
  // SetRatedPower divides by this ratio, so a blank one counts as 1.
  if (MVARatio == 0.0F) MVARatio = 1.0F;
  Fraction = fraction;
  return reader.Ok();
}

// An id outside this list gives a null pointer, which the caller has to check. Id 5016 is not
// here: that model is built from a circuit by its own constructor.
std::unique_ptr<TTxGenericInductionMotorModel> MakeMotorModel(std::int16_t id, TTxPowerSystem* ps, TTxLoadObject* load) {
  switch (id) {
    case 5015: return std::make_unique<TTxCIM5LoadModel>(ps, load);
    case 5020: return std::make_unique<TTxCIM6LoadModel>(ps, load);
    case 5025: return std::make_unique<TTxCIMWLoadModel>(ps, load);
    case 5320: return std::make_unique<TTxGEMotorWLoadModel>(ps, load);
    case 5420: return std::make_unique<TTxBPAInductionMotorModelI>(ps, load);
    case 5421: return std::make_unique<TTxBPAInductionMotorModelL>(ps, load);
    default: return nullptr;
  }
}

// ---- the base ----

TTxGenericInductionMotorModel::TTxGenericInductionMotorModel(TTxPowerSystem* powerSystem, TTxLoadObject* load,
                                                             TKind kind)
    : TTxLoadModel(powerSystem, load), kind_(kind) {}

// States exist only once an integrator is set and first_ is above 0; until then each one reads as
// 0 and SetState drops what it is given.
double TTxGenericInductionMotorModel::State(int k) const {
  return integrator_ != nullptr && first_ > 0 ? integrator_->GetState(first_ + k) : 0.0;
}

void TTxGenericInductionMotorModel::SetState(int k, double value) {
  if (integrator_ != nullptr && first_ > 0) integrator_->SetState(first_ + k, value);
}

bool TTxGenericInductionMotorModel::InUse() const {
  return Connected && GetEnabled() && load_ != nullptr && load_->GetEnabled();
}

// S(x) = B (x - A)^2 / x through the two points; no saturation when both are 0.
void TTxGenericInductionMotorModel::FitSaturation() {
  // Clearing both first means that each early return below leaves SatB at 0, which
  // MotorSaturationFactor takes as no saturation.
  SatA = SatB = 0.0;
  if (SE1 == 0.0F && SE2 == 0.0F) return;
  const double e1 = E1, s1 = SE1, e2 = E2, s2 = SE2;
  if (s1 > 0.0) {
    // Dividing the curve's equations at the two points removes B and leaves c2 A^2 + c1 A + c0 =
    // 0. With S(1.0) = 0.1 and S(1.2) = 0.3, f is 3.6, the coefficients are 2.6, -4.8 and 2.16, A
    // is about 0.777 and B about 2.01. The other root, about 1.07, would lie between the points,
    // where the curve's first point would be on the wrong side of the threshold.
    const double f = s2 * e2 / (s1 * e1);
    const double c2 = f - 1.0, c1 = 2.0 * e2 - 2.0 * f * e1, c0 = f * e1 * e1 - e2 * e2;
    if (c2 == 0.0) return;
    const double disc = c1 * c1 - 4.0 * c2 * c0;
    SatA = disc > 0.0 ? (-c1 - std::sqrt(disc)) / (2.0 * c2) : std::sqrt(4.0 * c2 * c0 - c1 * c1) / (2.0 * c2);
    SatB = e1 != SatA ? s1 * e1 / ((e1 - SatA) * (e1 - SatA)) : 0.0;
  } else if (e2 != e1) {
    // With no saturation at the first point, the curve starts there. For E1 = 1.0, E2 = 1.2 and
    // SE2 = 0.3, B is 0.36 / 0.04 = 9.
    SatA = e1;
    SatB = s2 * e2 / ((e2 - e1) * (e2 - e1));
  }
}

double TTxGenericInductionMotorModel::MotorSaturationFactor(double x) const {
  // The parabola would rise again below A, so it is cut to 0 there; the test on x also protects
  // the division.
  if (SatB == 0.0 || x <= SatA || x <= 0.0) return 0.0;
  return SatB * (x - SatA) * (x - SatA) / x;
}

// Fills in the motor's MVA base from the load's MW. It has to run before SetSystemBase, which
// takes MVABaseRead for all its scaling.
void TTxGenericInductionMotorModel::SetRatedPower(double mw) {
  switch (kind_) {
    case TKind::CIM5:
    case TKind::CIM6:
    case TKind::CIMW:
      // A base given in the record wins, and once filled in it is not changed by a second call.
      // For 100 MW, a fraction of 0.3 and a multiplier of 1.2 the base is 36 MVA.
      if (MVABaseRead == 0.0F) MVABaseRead = static_cast<float>(Pmult * mw * Fraction);
      break;
    case TKind::MotorW:
      if (MVABaseRead == 0.0F) MVABaseRead = static_cast<float>(mw * Fraction);
      break;
    case TKind::BPAL:
      // Unlike the kinds above, this base is computed afresh on each call: 100 MW, a fraction of
      // 0.3 and a ratio of 0.8 give 37.5 MVA.
      MVABaseRead = static_cast<float>(mw * Fraction / MVARatio);
      break;
    case TKind::BPAI:
      break;
  }
}

// Derives the working parameters on the system base. The scaled values start from the Read fields,
// so repeated calls do not compound the scaling. InitializeShare relies on the results, so this
// must come first.
void TTxGenericInductionMotorModel::SetSystemBase(bool recompute, double sbase) {
  usable_ = true;
  MVABase = MVABaseRead != 0.0F ? MVABaseRead : sbase;
  // Converts impedances from the motor's base to the system's: a 50 MVA motor on a 100 MVA system
  // has a = 2, and a reactance of 0.1 becomes 0.2. The inverse inertia scales by the same factor.
  const double a = MVABase != 0.0 ? sbase / MVABase : 1.0;
  double f = load_ != nullptr && load_->Bus != nullptr ? load_->Bus->NominalFrequency() : 0.0;
  if (f <= 0.0) f = PowerSystem() != nullptr ? PowerSystem()->Frequency : 60.0;
  OmegaB = kTwoPi * f;
  // The CIM family counts its trip delay in cycles.
  const bool cim = kind_ == TKind::CIM5 || kind_ == TKind::CIM6 || kind_ == TKind::CIMW;
  // Six cycles at 60 Hz become 0.1 s; for the other kinds the delay is already in seconds.
  TTSeconds = cim ? TTRead / f : TTRead;
  double invTwoH = 0.0;
  if (kind_ == TKind::BPAI) {
    const double h = MVABase != 0.0 ? KineticEnergy / MVABase : 0.0;
    invTwoH = Reciprocal(2.0 * h);
  } else if (kind_ == TKind::BPAL) {
    // Here the data value itself takes the place of 2H, so there is no factor of 2 and no division
    // by the MVA base.
    invTwoH = Reciprocal(KineticEnergy);
  } else {
    invTwoH = Reciprocal(2.0 * HRead);
  }
  InvTwoH = invTwoH * a;
  Rs = RsRead * a, Xs = XsRead * a, Xm = XmRead * a, Rr = RrRead * a, Xr = XrRead * a;
  R2 = R2Read * a, X2 = X2Read * a;
  Xpp = 0.0;
  InvTpp0 = 0.0;
  if (HasCircuitParameters()) {
    // X' is Xs plus Xm and Xr in parallel. With Xs = 0.1, Xm = 3, Xr = 0.1 and Rr = 0.02 at 60 Hz,
    // X' is about 0.197, X is 3.1 and T'0 about 0.41 s.
    Xp = Xm + Xr != 0.0 ? Xs + Xm * Xr / (Xm + Xr) : Xs;
    X = Xs + Xm;
    InvTp0 = Xm + Xr != 0.0 ? OmegaB * Rr / (Xm + Xr) : 0.0;
  } else {
    // MOTORW: the circuit from X, X' and T'0 (with X'' and T''0 for the second cage). A
    // machine whose reactances give no circuit (X' not above 0 or X not above X') is not
    // usable: its fit fails rather than dividing by zero.
    X = XRead * a;
    Xp = XpRead * a;
    InvTp0 = Reciprocal(Tp0Read);
    InvTpp0 = Reciprocal(Tpp0Read);
    // The data has no leakage reactance, so it is set at 0.8 of X'; the rest of the circuit
    // follows from that choice.
    Xs = 0.8 * Xp;
    Xm = X - Xs;
    // Written as negated comparisons, the first two tests also reject NaN.
    if (!(Xp > 0.0) || !(X > Xp) || InvTp0 == 0.0) {
      usable_ = false;
    } else {
      // Chosen so that Xm and Xr in parallel equal X' - Xs. For X = 3 and X' = 0.2, Xs is 0.16, Xm
      // is 2.84 and Xr is about 0.0406. Rr then inverts the T'0 formula of the circuit branch
      // above.
      Xr = 1.0 / (1.0 / (Xp - Xs) - 1.0 / Xm);
      Rr = (Xr + Xm) * InvTp0 / OmegaB;
    }
  }
  if (SingleCage) {
    InvTpp0 = 0.0;
  } else if (IT == 2 && HasCircuitParameters()) {
    // In the deep-bar circuit Xr is common to both rotor paths and X2 belongs to the second alone.
    // X' therefore sees Xr + X2 and X'' only Xr, replacing the X' and T'0 set above.
    // SteadyStateAtSlip uses the same arrangement, and the two must agree.
    Xp = Xs + 1.0 / (1.0 / Xm + 1.0 / (Xr + X2));
    Xpp = Xs + 1.0 / (1.0 / Xm + 1.0 / Xr);
    InvTpp0 = OmegaB * R2 / (X2 + Xm + Xr);
    InvTp0 = OmegaB * Rr / ((Xm + Xr) * X2 / (Xm + Xr + X2));
  } else if (HasCircuitParameters()) {
    // Here the cages are separate parallel branches, so X'' has Xm, Xr and X2 all in parallel.
    Xpp = Xs + 1.0 / (1.0 / Xm + 1.0 / Xr + 1.0 / X2);
    InvTpp0 = OmegaB * R2 / (X2 + Xm * Xr / (Xm + Xr));
  } else if (usable_) {
    Xpp = XppRead * a;
    // The leakage is split again, now from X'', because Xs has to stay below X''. Xm, Xr and Rr
    // all depend on Xs and must be recomputed with it.
    Xs = 0.8 * Xpp;
    Xm = X - Xs;
    Xr = 1.0 / (1.0 / (Xp - Xs) - 1.0 / Xm);
    Rr = (Xr + Xm) * InvTp0 / OmegaB;
    // Leaves X2 as the branch that brings the parallel value down to X'' - Xs. It is zero when X''
    // equals X', and then no second cage can be found.
    const double inv2 = 1.0 / (Xpp - Xs) - 1.0 / Xm - 1.0 / Xr;
    if (inv2 == 0.0) {
      usable_ = false;
    } else {
      X2 = 1.0 / inv2;
      R2 = (X2 + Xm * Xr / (Xm + Xr)) * InvTpp0 / OmegaB;
    }
  }
  // K1 and K2 are the weights of E' and the second rotor state in E'', and they add up to 1. With
  // Xs = 0.1, X' = 0.2 and X'' = 0.15 both are 0.5 and Kx is 5.
  K1 = Xp != Xs ? (Xpp - Xs) / (Xp - Xs) : 0.0;
  K2 = Xp != Xs ? (Xp - Xpp) / (Xp - Xs) : 0.0;
  Kx = Xp != Xs ? (Xp - Xpp) / ((Xp - Xs) * (Xp - Xs)) : 0.0;
  DX = X - Xp;
  DXp = Xp - Xs;
  // A second cage that gives no subtransient difference is run as a single cage.
  if (IsBPA() || K2 == 0.0) SingleCage = true;
  if (recompute) UpdateStatorAdmittance();
}

TComplex TTxGenericInductionMotorModel::StatorImpedance() const {
  return {Rs, IsDoubleCage() ? Xpp : Xp};
}

void TTxGenericInductionMotorModel::UpdateStatorAdmittance() {
  const TComplex z = StatorImpedance();
  // A zero impedance cannot be inverted, so Ys keeps its former value.
  if (z.Re == 0.0 && z.Im == 0.0) return;
  Ys = ComplexInvert(z);
}

// Adds the same Ys that UpdateMotorCurrent uses, so the network and the motor see one source
// behind one admittance.
void TTxGenericInductionMotorModel::AddStatorAdmittance(TComplex& y) const {
  if (Connected) y = ComplexAdd(y, Ys);
}

// Solves the equivalent circuit with the terminal voltage v on the real axis. The result serves
// both the slip search and the final fit.
TTxMotorSteadyState TTxGenericInductionMotorModel::SteadyStateAtSlip(double s, double v) const {
  C z;
  if (s == 0.0) {
    // At zero slip Rr/s is infinite, so the rotor branch is open and only the magnetising path is
    // left.
    z = C(Rs, Xs + Xm);
  } else {
    C zr = IT == 2 && IsDoubleCage() ? C(Rr / s, 0.0) : C(Rr / s, Xr);
    if (IsDoubleCage() && (R2 != 0.0 || X2 != 0.0)) zr = Parallel(zr, C(R2 / s, X2));
    // The deep bar's common reactance is in series with the paralleled pair, so it is added after
    // them.
    if (IT == 2 && IsDoubleCage()) zr += C(0.0, Xr);
    z = C(Rs, Xs) + Parallel(C(0.0, Xm), zr);
  }
  TTxMotorSteadyState st;
  const C i = z != C() ? C(v, 0.0) / z : C();
  st.I = ToT(i);
  st.P = v * i.real();
  // From S = V conj(I) with V real; a lagging current has a negative imaginary part and gives
  // positive Q.
  st.Q = -v * i.imag();
  const C e = C(v, 0.0) - ToC(StatorImpedance()) * i;
  st.InternalVoltage = ToT(e);
  // Re(E conj(I)) equals P less the stator loss Rs |I|^2, and is the form ElectricalTorque uses on
  // the running states.
  st.AirGapTorque = (e * std::conj(i)).real();
  return st;
}

// Steps the slip up from 0 until the power passes the target, then bisects. Code 0 is a solution,
// 1 means none was found, and 2 means the motor draws more than the target even at zero slip.
// FitCircuit accepts only 0.
TTxSlipSearch TTxGenericInductionMotorModel::SolveSlipForPower(double target, double tolerance, double v) const {
  TTxSlipSearch r;
  auto power = [&](double s) { return SteadyStateAtSlip(s, v).P; };
  auto finish = [&](double s) {
    const TTxMotorSteadyState st = SteadyStateAtSlip(s, v);
    r.Code = 0;
    r.Slip = s;
    r.Q = st.Q;
    r.AirGapTorque = st.AirGapTorque;
    return r;
  };
  auto bisect = [&](double lo, double hi) {
    // Twenty halvings shrink a bracket of 0.02 to about 2e-8. The search expects P to rise with
    // slip inside the bracket, and a final midpoint outside the tolerance still counts as a
    // failure.
    for (int k = 0; k < 20; ++k) {
      const double mid = 0.5 * (lo + hi);
      const double p = power(mid);
      if (std::fabs(p - target) < tolerance) return finish(mid);
      (p > target ? hi : lo) = mid;
    }
    r.Code = 1;
    r.Slip = 0.5 * (lo + hi);
    return r;
  };
  const double p0 = power(0.0);
  // With Rs = 0.01, Xs + Xm = 3.1 and v = 1 the motor draws about 0.00104 at zero slip, so a
  // target of 0.001 ends here with code 2.
  if (p0 >= target) {
    r = finish(0.0);
    r.Code = p0 > target ? 2 : 0;
    return r;
  }
  double s = 0.02;
  double step = 0.02;
  double previous = p0;
  double p = power(s);
  // Stops on passing the target, when P no longer rises, or beyond slip 1. Steps are 0.02 up to a
  // slip of about 0.1, then 0.05.
  while (p <= target && p > previous && s <= 1.0) {
    s += step;
    if (s >= 0.1) step = 0.05;
    previous = p;
    p = power(s);
  }
  if (p > target) return bisect(0.0, s);
  if (s > 1.0) {
    r.Code = 1;
    r.Slip = 1.0;
    return r;
  }
  // P stopped rising before the target: scan finely from slip 0.
  const double fine = step / 10.0;
  double last = 0.0;
  double lastP = p0;
  // The small allowance keeps accumulated rounding from dropping the last point.
  for (double x = fine; x <= s + 1e-12; x += fine) {
    const double px = power(x);
    if (px >= target) return bisect(last, x);
    // P has turned down while still under the target, so the peak is too low for this load.
    if (px <= lastP) {
      r.Code = 1;
      r.Slip = x;
      return r;
    }
    last = x;
    lastP = px;
  }
  r.Code = 1;
  r.Slip = s;
  return r;
}

// The load's torque relative to T0. The fits choose T0 or the constant term through this same
// function, so a change here moves the initial balance as well.
double TTxGenericInductionMotorModel::TorqueSpeedFactor(double w) const {
  switch (kind_) {
    case TKind::CIM5:
    case TKind::MotorW: return Power(w, Dexp);
    case TKind::CIM6:
    case TKind::CIMW: return A * w * w + B * w + C0 + (Dexp != 0.0F ? Dexp * Power(w, E) : 0.0);
    case TKind::BPAI:
    case TKind::BPAL: return A * w * w + B * w + TorqueC;
  }
  return 1.0;
}

double TTxGenericInductionMotorModel::MechanicalTorque() const { return T0 * TorqueSpeedFactor(Speed()); }

bool TTxGenericInductionMotorModel::FitCircuit(double p, double tolerance, double v, double& pDrawn, double& qDrawn) {
  if (!usable_) return false;
  const TTxSlipSearch r = SolveSlipForPower(p, tolerance, v);
  if (r.Code != 0) return false;
  // Kept for Initialize, which sets the starting speed to 1 - SlipFit.
  SlipFit = r.Slip;
  const double w0 = 1.0 - r.Slip;
  // CIMW's constant term makes its torque bracket 1 at the initial speed.
  if (kind_ == TKind::CIMW) C0 = static_cast<float>(1.0 - A * w0 * w0 - B * w0 - (Dexp != 0.0F ? Dexp * Power(w0, E) : 0.0));
  const double factor = TorqueSpeedFactor(w0);
  // T0 times the factor equals the air-gap torque, so acceleration is zero at the fitted speed.
  T0 = factor != 0.0 ? r.AirGapTorque / factor : 0.0;
  const TTxMotorSteadyState st = SteadyStateAtSlip(r.Slip, v);
  pDrawn = st.P;
  qDrawn = st.Q;
  return true;
}

// The BPA motors' closed form: x = Rr/s from the quadratic of the circuit's power at V.
bool TTxGenericInductionMotorModel::FitBPA(double p, double v, double& pDrawn, double& qDrawn) {
  // With x = Rr/s the power equation becomes m x^2 + r x + (p u/v2 - Rs f^2) = 0. For Rs = 0, Xs =
  // Xr = 0.1, Xm = 3, Rr = 0.02, p = 0.8 and v = 1: m = 7.688, r = -9, x is about 1.137, slip
  // about 0.0176 and q about 0.461.
  const double v2 = v * v;
  const double g = Xs + Xm, h = Rs * Rs + g * g;
  const double m = h * p / v2 - Rs;
  const double o = 2.0 * Rs * Xm * Xm;
  const double r = p * o / v2 - Xm * Xm;
  const double e = Xs * Xr + Xs * Xm + Xm * Xr, f = Xm + Xr;
  const double u = e * e + Rs * Rs * f * f;
  const double disc = r * r - 4.0 * m * (p * u / v2 - Rs * f * f);
  double x = 0.0;
  // For positive m the plus sign picks the larger x, hence the smaller slip of the two solutions.
  // If there is no real root, x stays 0 to signal failure.
  if (m != 0.0 && disc >= 0.0) x = (std::sqrt(disc) - r) / (2.0 * m);
  if (x == 0.0) {
    if (kind_ != TKind::BPAL) return false;
    // Motor L keeps the slip of its data and draws its share at unity power factor.
    SlipFit = InitialSlip;
    pDrawn = p;
    qDrawn = 0.0;
    TorqueC = 1.0 - A * (1.0 - SlipFit) * (1.0 - SlipFit) - B * (1.0 - SlipFit);
    return true;
  }
  const double slip = Rr / x;
  const double q = v2 * (g * x * x + e * f) / (u + h * x * x + o * x);
  const double w0 = 1.0 - slip;
  // Makes the torque bracket 1 at the initial speed, so that Initialize can use the electrical
  // torque directly as T0.
  TorqueC = 1.0 - A * w0 * w0 - B * w0;
  if (kind_ == TKind::BPAL) {
    const double pf = p / std::hypot(p, q);
    // Motor L also refuses a slip below 0.001, or one below 0.2 with a power factor under 0.5.
    // SlipFit is still untouched at this point.
    if (slip < 0.001 || (slip < 0.2 && pf < 0.5)) return false;
  }
  SlipFit = slip;
  pDrawn = p;
  qDrawn = q;
  return true;
}

// Fits the motor to its fraction of the load's P and reports what it draws. Q is a result of the
// circuit, so the reactive argument is ignored. On failure both outputs are 0 and the motor stays
// disconnected.
bool TTxGenericInductionMotorModel::InitializeShare(double& pDrawn, double& qDrawn, double tolerance, double pShare,
                                                    double, double v0) {
  pDrawn = qDrawn = 0.0;
  PFit = QFit = 0.0;
  Connected = false;
  if (v0 <= 0.0) return false;
  const double p = pShare * Fraction;
  double pd = 0.0;
  double qd = 0.0;
  const bool ok = IsBPA() ? FitBPA(p, v0, pd, qd) : FitCircuit(p, tolerance, v0, pd, qd);
  if (!ok) return false;
  Connected = true;
  PFit = pd;
  QFit = qd;
  // The current drawn at the bus's voltage, until the motor's states take over.
  const TComplex v = load_ != nullptr && load_->Bus != nullptr && ComplexAbsSqr(load_->Bus->V0) > 0.0 ? load_->Bus->V0
                                                                                                     : TComplex{v0, 0.0};
  I = ComplexConj(ComplexDiv(TComplex{pd, qd}, v));
  // Until its states exist the motor is the source behind Ys that draws this current.
  UpdateStatorAdmittance();
  // Chosen so that (V - EFit) Ys gives back I, which lets UpdateMotorCurrent work before there are
  // states.
  EFit = ComplexSub(v, ComplexMul(StatorImpedance(), I));
  pDrawn = pd;
  qDrawn = qd;
  return true;
}

TComplex TTxGenericInductionMotorModel::InternalVoltage() const {
  if (integrator_ == nullptr || first_ <= 0) return EFit;
  if (!IsDoubleCage()) return {State(1), State(2)};
  // Two cages act through E'', the weighted sum of both rotor state pairs; this must be paired
  // with the X'' that StatorImpedance returns.
  return {K1 * State(1) + K2 * State(3), K1 * State(2) + K2 * State(4)};
}

// Uses the stored I, so UpdateMotorCurrent has to run after a change of voltage or states for the
// torque to match them.
double TTxGenericInductionMotorModel::ElectricalTorque() const {
  const TComplex e = InternalVoltage();
  return e.Re * I.Re + e.Im * I.Im;
}

void TTxGenericInductionMotorModel::UpdateMotorCurrent(const TComplex& v) {
  I = ComplexMul(ComplexSub(v, InternalVoltage()), Ys);
}

double TTxGenericInductionMotorModel::ActivePower(double) const {
  if (!InUse() || load_->Bus == nullptr) return 0.0;
  return ComplexMul(load_->Bus->V, ComplexConj(I)).Re;
}

double TTxGenericInductionMotorModel::ReactivePower(double) const {
  if (!InUse() || load_->Bus == nullptr) return 0.0;
  return ComplexMul(load_->Bus->V, ComplexConj(I)).Im;
}

// E' from the two steady-state equations of the double cage's E' at the fitted slip.
void TTxGenericInductionMotorModel::InitializeDoubleCage(const TComplex& v, const TComplex& i0) {
  const C epp = ToC(v) - ToC(StatorImpedance()) * ToC(i0);
  const double ir = i0.Re, ii = i0.Im;
  // Saturation depends on E'', which the fitted voltage and current fix, so the equations below
  // stay linear in E'.
  const double sat = MotorSaturationFactor(std::abs(epp));
  const double tp0 = Reciprocal(InvTp0);
  // The second pair of states is replaced by (E'' - K1 E') / K2, hence the K1/K2 terms. K2 cannot
  // be 0 here, since SetSystemBase turns such a motor into a single cage.
  const double w = -1.0 - Kx * DX * (K1 / K2 + 1.0);
  const double d = SlipFit * OmegaB * tp0;
  const double r1 = sat * (-epp.imag()) + DX * ii - Kx * DX * (DXp * ii + epp.real() / K2);
  const double r2 = sat * epp.real() - DX * ir + Kx * DX * (DXp * ir - epp.imag() / K2);
  // [w d; -d w] [Er; Ei] = [r1; r2]
  const double det = w * w + d * d;
  const double er = det != 0.0 ? (w * r1 - d * r2) / det : 0.0;
  const double ei = det != 0.0 ? (d * r1 + w * r2) / det : 0.0;
  double x[4] = {er, ei, tp0, Reciprocal(InvTpp0)};
  if (IT == 2) RefineDeepBar(epp.real(), epp.imag(), ir, ii, x);
  SetState(1, x[0]);
  SetState(2, x[1]);
  // Solves K1 E' + K2 psi = E'' for the second pair, so that InternalVoltage returns E'' and the
  // motor draws exactly its fitted current.
  SetState(3, (epp.real() - K1 * x[0]) / K2);
  SetState(4, (epp.imag() - K1 * x[1]) / K2);
}

// The deep bar's circuit does not give time constants that hold both cages at rest: Newton
// steps on x = (E'r, E'i, T'0, T''0) bring the four derivatives (times their time constants,
// saturation left out) to zero, and the time constants found replace the circuit's.
void TTxGenericInductionMotorModel::RefineDeepBar(double eppr, double eppi, double ir, double ii, double (&x)[4]) {
  const double sw = SlipFit * OmegaB;
  const double g = Kx * DX;
  const double c = K1 / K2;
  for (int iteration = 0; iteration < 10; ++iteration) {
    // E'' is held fixed, so the second pair moves with each new E' and contributes the -K1/K2
    // slopes found in the Jacobian.
    const double psr = (eppr - K1 * x[0]) / K2, psi = (eppi - K1 * x[1]) / K2;
    double f[4] = {sw * x[2] * x[1] - x[0] - DX * ii - g * (x[0] - DXp * ii - psr),
                   -sw * x[2] * x[0] - x[1] + DX * ir - g * (x[1] + DXp * ir - psi),
                   sw * x[3] * psi + x[0] - psr - DXp * ii, -sw * x[3] * psr + x[1] - psi + DXp * ir};
    if (std::sqrt(f[0] * f[0] + f[1] * f[1] + f[2] * f[2] + f[3] * f[3]) <= 1e-4) break;
    double j[4][4] = {{-1.0 - g * (1.0 + c), sw * x[2], sw * x[1], 0.0},
                      {-sw * x[2], -1.0 - g * (1.0 + c), -sw * x[0], 0.0},
                      {1.0 + c, -sw * x[3] * c, 0.0, sw * psi},
                      {sw * x[3] * c, 1.0 + c, 0.0, -sw * psr}};
    // J dx = F by elimination with partial pivoting; a singular J ends the refinement.
    for (int col = 0; col < 4; ++col) {
      int pivot = col;
      for (int row = col + 1; row < 4; ++row)
        if (std::fabs(j[row][col]) > std::fabs(j[pivot][col])) pivot = row;
      // Leaves InvTp0 and InvTpp0 as they were, while x keeps the steps already taken.
      if (j[pivot][col] == 0.0) return;
      std::swap(j[pivot], j[col]);
      std::swap(f[pivot], f[col]);
      for (int row = col + 1; row < 4; ++row) {
        const double m = j[row][col] / j[col][col];
        for (int k = col; k < 4; ++k) j[row][k] -= m * j[col][k];
        f[row] -= m * f[col];
      }
    }
    for (int row = 3; row >= 0; --row) {
      double sum = f[row];
      for (int k = row + 1; k < 4; ++k) sum -= j[row][k] * f[k];
      // The right-hand side is overwritten by the solution, so after this loop f holds the step to
      // subtract from x.
      f[row] = sum / j[row][row];
    }
    for (int k = 0; k < 4; ++k) x[k] -= f[k];
  }
  InvTp0 = Reciprocal(x[2]);
  InvTpp0 = Reciprocal(x[3]);
}

bool TTxGenericInductionMotorModel::Initialize(TTxIntegrationObject* integrator, TTxMessages& messages, bool attachOnly) {
  const bool base = TTxDynamicModelObject::Initialize(integrator, messages, attachOnly);
  // When only attaching, the states already hold their values and must not be reset.
  if (attachOnly || integrator == nullptr) return base;
  // Must precede the SetState calls below, which are dropped while first_ is not set.
  RegisterOwnStates();
  // The power-flow voltage the share was fitted at.
  const TComplex v = load_ != nullptr && load_->Bus != nullptr ? load_->Bus->V0 : TComplex{1.0, 0.0};
  UpdateStatorAdmittance();
  const TComplex i0 = ComplexAbsSqr(v) > 0.0 ? ComplexConj(ComplexDiv(TComplex{PFit, QFit}, v)) : TComplex{};
  I = i0;
  const bool five = NumberOfStates() == 5;
  if (IsDoubleCage()) {
    InitializeDoubleCage(v, i0);
  } else {
    const TComplex e = ComplexSub(v, ComplexMul(StatorImpedance(), i0));
    SetState(1, e.Re);
    SetState(2, e.Im);
    if (five) {
      // A five-state model running as a single cage keeps its two spare slots at 0;
      // ComputeDerivatives gives them zero derivatives too.
      integrator->MarkAlgebraic(first_ + 3);
      integrator->MarkAlgebraic(first_ + 4);
      SetState(3, 0.0);
      SetState(4, 0.0);
    }
  }
  SetState(0, 1.0 - SlipFit);
  if (IsBPA()) T0 = ElectricalTorque();
  TimerRunning = false;
  TripScheduled = false;
  return base;
}

int TTxGenericInductionMotorModel::UpdateAlgebraicStates(TKyDVector&, const TKyBVector&) { return 0; }

int TTxGenericInductionMotorModel::ComputeDerivatives(TKyDVector& dx) {
  if (integrator_ == nullptr || first_ <= 0) return 0;
  const double speed = State(0);
  const double s = 1.0 - speed;
  const double epr = State(1), epi = State(2);
  const double ir = I.Re, ii = I.Im;
  // Electrical less mechanical torque: the motor speeds up when the electrical side is larger.
  dx.Put(first_, (ElectricalTorque() - MechanicalTorque()) * InvTwoH);
  if (!IsDoubleCage()) {
    dx.Put(first_ + 1, s * OmegaB * epi - (epr + (X - Xp) * ii) * InvTp0);
    dx.Put(first_ + 2, -s * OmegaB * epr - (epi - (X - Xp) * ir) * InvTp0);
    if (NumberOfStates() == 5) {
      dx.Put(first_ + 3, 0.0);
      dx.Put(first_ + 4, 0.0);
    }
    return 0;
  }
  const double psr = State(3), psi = State(4);
  const TComplex epp = InternalVoltage();
  const double ar = epr - psr - DXp * ii;
  const double ai = epi - psi + DXp * ir;
  const double sat = MotorSaturationFactor(ComplexAbs(epp));
  dx.Put(first_ + 1, s * OmegaB * epi - ((Kx * ar + ii) * DX + epr) * InvTp0 + epp.Im * InvTp0 * sat);
  dx.Put(first_ + 2, -s * OmegaB * epr - ((Kx * ai - ir) * DX + epi) * InvTp0 - epp.Re * InvTp0 * sat);
  dx.Put(first_ + 3, s * OmegaB * psi + ar * InvTpp0);
  dx.Put(first_ + 4, -s * OmegaB * psr + ai * InvTpp0);
  return 0;
}

double TTxGenericInductionMotorModel::OtherOutputValue(int index) const {
  switch (index) {
    case 1: return 1.0 - Speed();
    case 2: return MechanicalTorque() * Speed();
    case 3: return MechanicalTorque();
    case 4: return ElectricalTorque();
    case 5: return ActivePower(0.0);
    case 6: return ReactivePower(0.0);
    default: return 0.0;
  }
}

bool TTxGenericInductionMotorModel::Deactivate() {
  if (!TTxDynamicModelObject::Deactivate()) return false;
  // The current is cleared only when the base class reports success.
  I = {};
  return true;
}

void TTxGenericInductionMotorModel::ShiftAngle(const TComplex& rotation, double) {
  if (!InUse() || integrator_ == nullptr || first_ <= 0) return;
  auto turn = [&](int re, int im) {
    const TComplex z = ComplexMul(TComplex{State(re), State(im)}, rotation);
    SetState(re, z.Re);
    SetState(im, z.Im);
  };
  turn(1, 2);
  if (IsDoubleCage()) turn(3, 4);
  I = ComplexMul(I, rotation);
}

void TTxGenericInductionMotorModel::CheckTrip(const TTxTime& now, double v) {
  // A zero VT switches the protection off. Once a trip is scheduled, a later recovery of the
  // voltage no longer cancels it here.
  if (VT == 0.0F || !GetEnabled() || TripScheduled) return;
  if (v >= VT) {
    // Recovery clears the timer, so separate dips do not add up.
    TimerRunning = false;
    return;
  }
  const double t = TimeToSeconds(now);
  if (!TimerRunning) {
    TimerRunning = true;
    TimerStart = t;
  }
  // The 1e-9 s allowance stops rounding from putting the trip off to a later call. A zero delay
  // passes on the first call below VT.
  if (t - TimerStart + 1e-9 < TTSeconds) return;
  TTxPowerSystem* ps = PowerSystem();
  // Returns before the flag is set, so a later call can still schedule the trip.
  if (ps == nullptr || ps->Solution == nullptr) return;
  // One event per trip: the timer keeps running below VT, but the trip is scheduled once.
  TripScheduled = true;
  // TB is added after the timer has run out: a dip at 1.0 s with a delay of 0.1 s and TB = 0.05
  // trips at 1.15 s, if a check falls at 1.1 s.
  ps->Solution->InsertEventSorted(TTxEventObject::Create(7, t + TB, this, 11, true));
}

}  // namespace ky
