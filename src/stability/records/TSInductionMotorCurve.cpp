/*
 * Solves an induction motor's equivalent circuit at a given slip, searches for the slip that draws
 * a target real power, and tabulates the motor from standstill to synchronous speed. Compute
 * stores the scaled circuit in members that EvaluateAtSlip reads, so it has to run before the slip
 * functions can answer for that motor. The search comes before the points are built because its
 * result anchors the mechanical load curve. The points then serve their values by field number.
 */
#include "stability/records/TSInductionMotorCurve.h"

#include <cmath>

#include "foundation/NumberFormat.h"

namespace ky {

namespace {

using TSMotorC = std::complex<double>;

// a b / (a + b); a zero sum (a resonance the data would divide by) gives 0.
TSMotorC TSMotorParallel(const TSMotorC& a, const TSMotorC& b) {
  const TSMotorC sum = a + b;
  return sum == TSMotorC() ? TSMotorC() : a * b / sum;
}

// x^e: 1 for e = 0, 0 for x = 0.
double TSMotorPower(double x, double e) {
  // The exponent is tested first, so 0^0 is 1 and a load term with exponent 0 stays constant down
  // to standstill.
  if (e == 0.0) return 1.0;
  if (x <= 0.0) return 0.0;
  return std::exp(e * std::log(x));
}

TKyFieldDef TSMotorPointRow(std::uint16_t fieldType) {
  TKyFieldDef d;
  d.FieldType = fieldType;
  d.ValueType = TKyFieldValueType::Real;
  d.AuthorityLevel = KyAuthorityNever;
  // The getter drops the valid flag, so a missing mechanical torque reads as 0 by this route,
  // while SGGetFieldText gives empty text for it.
  d.GetReal = [fieldType](const TKyObject& o, int) {
    bool valid = false;
    return static_cast<const TInductionMotorTorqueSpeedCurvePoint&>(o).FieldNumber(fieldType, valid);
  };
  return d;
}

}  // namespace

// ---- points ----

const TKyObjectClass& TInductionMotorTorqueSpeedCurvePoint::StaticClass() {
  static const TKyObjectClass cls(TKyObjectClassSpec{
      "TInductionMotorTorqueSpeedCurvePoint",
      nullptr,
      {TSMotorPointRow(tsfield::IndMotorCurveSlip), TSMotorPointRow(tsfield::IndMotorCurveSpeed),
       TSMotorPointRow(tsfield::IndMotorCurveElectTorque), TSMotorPointRow(tsfield::IndMotorCurveMechTorque),
       TSMotorPointRow(tsfield::IndMotorCurveP), TSMotorPointRow(tsfield::IndMotorCurveQ),
       TSMotorPointRow(tsfield::IndMotorCurveCurrentMag), TSMotorPointRow(tsfield::IndMotorCurvePowerFactor)},
      {},
      {}});
  return cls;
}

const TKyObjectClass& TInductionMotorTorqueSpeedCurvePoint::Class() const { return StaticClass(); }

double TInductionMotorTorqueSpeedCurvePoint::FieldNumber(std::uint16_t fieldType, bool& valid) const {
  valid = true;
  switch (fieldType) {
    case tsfield::IndMotorCurveSlip: return Slip;
    case tsfield::IndMotorCurveSpeed: return 1.0 - static_cast<double>(Slip);
    case tsfield::IndMotorCurveElectTorque: return ElectricalTorque;
    case tsfield::IndMotorCurveMechTorque:
      valid = HasMechanicalTorque;
      return HasMechanicalTorque ? MechanicalTorque : 0.0;
    case tsfield::IndMotorCurveP: return RealPower;
    case tsfield::IndMotorCurveQ: return ReactivePower;
    case tsfield::IndMotorCurveCurrentMag: return CurrentMagnitude;
    case tsfield::IndMotorCurvePowerFactor: return PowerFactor;
    default: break;
  }
  valid = false;
  return 0.0;
}

long double TInductionMotorTorqueSpeedCurvePoint::SGGetValue(std::uint16_t fieldType, int location, int mode,
                                                             bool& valid) const {
  if (fieldType >= tsfield::IndMotorCurveSlip && fieldType <= tsfield::IndMotorCurvePowerFactor)
    return FieldNumber(fieldType, valid);
  return TKyObject::SGGetValue(fieldType, location, mode, valid);
}

std::string TInductionMotorTorqueSpeedCurvePoint::SGGetFieldText(std::uint16_t fieldType, int location,
                                                                 std::uint8_t width, std::uint8_t decimals,
                                                                 int reserved) const {
  if (fieldType >= tsfield::IndMotorCurveSlip && fieldType <= tsfield::IndMotorCurvePowerFactor) {
    bool valid = false;
    const double value = FieldNumber(fieldType, valid);
    return valid ? FormatRealWithDecimals(width, decimals, value) : std::string();
  }
  return TKyObject::SGGetFieldText(fieldType, location, width, decimals, reserved);
}

// ---- the curve ----

TTSMotorCircuitState TInductionMotorTorqueSpeedCurve::EvaluateAtSlip(double s) const {
  const TSMotorC zs(ra_, xa_);
  const TSMotorC jxm(0.0, xm_);
  TSMotorC z;
  // At slip 0 the rotor resistances r/s grow without limit, so the rotor is an open branch and
  // just the stator and magnetizing reactance remain.
  if (s == 0.0) {
    z = zs + jxm;
  } else {
    // Type 2 has x1 in series with both rotor branches, so it is left out here and added after
    // they are combined.
    const TSMotorC z1 = type_ == 2 ? TSMotorC(r1_ / s, 0.0) : TSMotorC(r1_ / s, x1_);
    // Zero r2 and x2 mean there is no second branch; taken as an impedance in parallel, that zero
    // would short the rotor.
    TSMotorC zc = r2_ != 0.0 || x2_ != 0.0 ? TSMotorParallel(z1, TSMotorC(r2_ / s, x2_)) : z1;
    if (type_ == 2) zc += TSMotorC(0.0, x1_);
    z = zs + TSMotorParallel(zc, jxm);
  }
  TTSMotorCircuitState st;
  // A circuit of no impedance draws nothing rather than dividing by zero.
  st.Current = z == TSMotorC() ? TSMotorC() : TSMotorC(v_, 0.0) / z;
  st.P = v_ * st.Current.real();
  st.Q = -v_ * st.Current.imag();
  const double s2 = std::sqrt(st.P * st.P + st.Q * st.Q);
  st.PowerFactor = s2 > 0.0 ? st.P / s2 : 0.0;
  // Reactance behind which the internal voltage stands: xa plus xm in parallel with the rotor
  // reactances. With one rotor branch, xa 0.1, xm 3 and x1 0.15 give 0.1 + 0.45 / 3.15, about
  // 0.243. A zero divisor leaves xa alone.
  double xp = xa_;
  if (r2_ == 0.0 && x2_ == 0.0) {
    xp = xm_ + x1_ != 0.0 ? xa_ + xm_ * x1_ / (xm_ + x1_) : xa_;
  } else if (type_ == 1) {
    if (xm_ != 0.0 && x1_ != 0.0 && x2_ != 0.0) xp = xa_ + 1.0 / (1.0 / xm_ + 1.0 / x1_ + 1.0 / x2_);
  } else if (xm_ != 0.0 && x1_ != 0.0) {
    xp = xa_ + 1.0 / (1.0 / xm_ + 1.0 / x1_);
  }
  st.InternalVoltage = TSMotorC(v_, 0.0) - st.Current * TSMotorC(ra_, xp);
  // Real part of the internal voltage times the conjugate current, equal to P less ra times the
  // squared current. A reactance takes no real power, so xp shapes InternalVoltage but not the
  // torque.
  st.ElectricalTorque = st.InternalVoltage.real() * st.Current.real() + st.InternalVoltage.imag() * st.Current.imag();
  return st;
}

// Q and torque are cleared up front, but OperatingSlip is not: if bisection of the first bracket
// misses the tolerance, it keeps its earlier value.
TTSMotorOperatingStatus TInductionMotorTorqueSpeedCurve::FindOperatingSlip(double tol, double power) {
  OperatingQ = 0.0;
  OperatingTorque = 0.0;
  auto found = [&](double s) {
    OperatingSlip = s;
    const TTSMotorCircuitState st = EvaluateAtSlip(s);
    OperatingQ = st.Q;
    OperatingTorque = st.ElectricalTorque;
    return TTSMotorOperatingStatus::Found;
  };
  // Bisection on [lo, hi]; the last midpoint stays when 20 evaluations miss the tolerance.
  auto bisect = [&](double lo, double hi, bool keepMidpoint) {
    double mid = 0.5 * (lo + hi);
    // Assumes the power rises across the bracket, so too much power pulls hi down. Twenty halvings
    // shrink a bracket of 0.02 to about 2e-8.
    for (int k = 0; k < 20; ++k) {
      mid = 0.5 * (lo + hi);
      const double p = RealPowerAtSlip(mid);
      if (std::fabs(p - power) < tol) return found(mid);
      (p > power ? hi : lo) = mid;
    }
    if (keepMidpoint) OperatingSlip = mid;
    return TTSMotorOperatingStatus::PowerTooHigh;
  };
  const double p0 = RealPowerAtSlip(0.0);
  if (p0 > power) {
    OperatingSlip = 0.0;
    return TTSMotorOperatingStatus::PowerTooLow;
  }
  if (p0 == power) return found(0.0);
  double s = 0.02;
  double h = 0.02;
  double previous = p0;
  double current = RealPowerAtSlip(s);
  // Climbs in steps of 0.02, then 0.05 once the slip has reached 0.1, until the power passes the
  // target or stops rising, or the slip exceeds 1.
  while (current <= power && current > previous && s <= 1.0) {
    if (s >= 0.1) h = 0.05;
    s += h;
    previous = current;
    current = RealPowerAtSlip(s);
  }
  if (current > power) return bisect(0.0, s, false);
  if (s > 1.0) {
    OperatingSlip = 1.0;
    return TTSMotorOperatingStatus::PowerTooHigh;
  }
  // The power peaked below the target between samples: scan finely from slip 0.
  const double fine = h / 10.0;
  double lo = 0.0;
  double r = fine;
  // The fine step is a tenth of the last coarse one. lo trails r by one step, so once the target
  // is reached the two bracket it.
  while (r < s && RealPowerAtSlip(r) < power && RealPowerAtSlip(r) > RealPowerAtSlip(lo)) {
    lo = r;
    r += fine;
  }
  if (RealPowerAtSlip(r) < power) {
    OperatingSlip = r;
    return TTSMotorOperatingStatus::PowerTooHigh;
  }
  return bisect(lo, r, true);
}

void TInductionMotorTorqueSpeedCurve::Compute(const TTSInductionMotorCurveInput& input) {
  // Cleared before the early return, so pointers obtained from Point are dead after any call.
  points_.clear();
  const TTSInductionMotorData& m = input.Motor;
  // A scalar of 0 counts as 1. Dividing the impedances by 2 doubles current and power at the same
  // voltage, like two equal motors in parallel.
  const double scalar = m.LoadScalar == 0.0 ? 1.0 : m.LoadScalar;
  type_ = m.MotorType;
  v_ = input.Voltage;
  ra_ = m.Ra / scalar;
  xa_ = m.Xa / scalar;
  xm_ = m.Xm / scalar;
  r1_ = m.R1 / scalar;
  x1_ = m.X1 / scalar;
  r2_ = m.R2 / scalar;
  x2_ = m.X2 / scalar;
  mechA_ = m.A;
  mechB_ = m.B;
  mechD_ = m.D;
  mechE_ = m.E;
  if (input.Intervals <= 0 || input.Voltage <= 0.0) return;
  Status = FindOperatingSlip(kSearchTolerance, input.Power);
  const bool operating = Status == TTSMotorOperatingStatus::Found;
  double t0 = 0.0;
  double c0 = 0.0;
  if (operating) {
    t0 = EvaluateAtSlip(OperatingSlip).ElectricalTorque;
    const double w0 = 1.0 - OperatingSlip;
    // Makes the load polynomial equal 1 at the operating speed, so mechanical and electrical
    // torque meet there. With A 0.5, B 0.2, D 0 and speed 0.98, c0 is 1 - 0.4802 - 0.196 = 0.3238.
    c0 = 1.0 - mechA_ * w0 * w0 - mechB_ * w0 - mechD_ * TSMotorPower(w0, mechE_);
  }
  const int n = input.Intervals;
  points_.reserve(static_cast<std::size_t>(n) + 1);
  for (int k = 0; k <= n; ++k) {
    // Slip 1 down to 0 by 1/N, the last point exactly at 0.
    const double s = k == n ? 0.0 : 1.0 - static_cast<double>(k) / n;
    const TTSMotorCircuitState st = EvaluateAtSlip(s);
    const double w = 1.0 - s;
    auto point = std::make_unique<TInductionMotorTorqueSpeedCurvePoint>();
    point->Slip = static_cast<float>(s);
    point->ElectricalTorque = static_cast<float>(st.ElectricalTorque);
    point->HasMechanicalTorque = operating;
    point->MechanicalTorque =
        static_cast<float>(t0 * (mechA_ * w * w + mechB_ * w + c0 + mechD_ * TSMotorPower(w, mechE_)));
    point->RealPower = static_cast<float>(st.P);
    point->ReactivePower = static_cast<float>(st.Q);
    point->CurrentMagnitude = static_cast<float>(std::abs(st.Current));
    point->PowerFactor = static_cast<float>(st.PowerFactor);
    points_.push_back(std::move(point));
  }
}

TInductionMotorTorqueSpeedCurvePoint* TInductionMotorTorqueSpeedCurve::Point(int i) const {
  return i >= 1 && i <= Count() ? points_[static_cast<std::size_t>(i - 1)].get() : nullptr;
}

}  // namespace ky
