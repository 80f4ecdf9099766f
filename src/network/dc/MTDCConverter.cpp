// The converter equations of a multi-terminal DC converter: current and power orders, the
// firing angle, the P and Q it draws from its AC bus and their derivatives against the AC
// voltage.
//
// The P and Q equations are written once over the number type (EvaluatePQ): double gives
// the stored values, TDCDual their exact derivatives.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "case/PowerSystem.h"
#include "network/buses/Bus.h"
#include "network/dc/DCDual.h"
#include "network/dc/MultiTerminalDC.h"
#include "options/SolutionOptions.h"

namespace ky {

namespace {

constexpr double kMTDCConverterK = 0.9549296585513720146;  // 3 / pi
constexpr double kMTDCConverterKv = 1.3504744742356595;    // 3 sqrt(2) / pi
constexpr double kMTDCConverterDegree = std::numbers::pi / 180.0;
constexpr double kMTDCConverterSqrt2 = std::numbers::sqrt2;

double MTDCConverterSBase() { return GetSBase(); }

}  // namespace

double TMTDCConverter::GetEffectiveTap() const {
  const double t = static_cast<double>(tap_) + fixedACTap_ - 1.0;
  return t == 0 ? 1.0 : t;
}

double TMTDCConverter::GetDCBaseVoltage() const {
  return static_cast<double>(ratio_) * baseAC_;
}

double TMTDCConverter::GetModeSwitchVoltage() const {
  const double own = modeSwitchVoltage_;
  return record_ ? std::max(record_->GetModeSwitchVoltage(), own) : own;
}

double TMTDCConverter::GetCurrentOrderAtVoltage() const {
  switch (GetRecordMode()) {
    case KyMTDCModePower: {
      const double vd = scheduledVoltage_;
      const double vsw = GetModeSwitchVoltage();
      const double divisor = vd >= vsw || vsw <= 0 ? vd : vsw;
      // A converter without a DC voltage orders no current.
      return divisor != 0 ? workingSetpoint_ / divisor : 0.0;
    }
    case KyMTDCModeCurrent:
      return workingSetpoint_ / 1000.0;
    default:
      return 0;
  }
}

double TMTDCConverter::GetCurrentOrder() const {
  if (!IsClosed()) return 0;
  double order = 0;
  switch (GetRecordMode()) {
    case KyMTDCModePower:
      order = scheduledVoltage_ != 0 ? std::fabs(workingSetpoint_) / scheduledVoltage_ : 0.0;
      break;
    case KyMTDCModeCurrent:
      order = std::fabs(workingSetpoint_) / 1000.0;
      break;
    default:
      return 0;
  }
  if (maxCurrent_ > 0) {
    const double max = maxCurrent_ / 1000.0;
    if (order > max - 0.0005 && order < max) return max;
  }
  return order;
}

double TMTDCConverter::GetPowerOrder(double vBase, double v) const {
  switch (GetRecordMode()) {
    case KyMTDCModePower: {
      const double p0 = workingSetpoint_ / MTDCConverterSBase();
      const double vs = GetModeSwitchVoltage() / vBase;
      return vs > 0 && v < vs ? p0 * v / vs : p0;
    }
    case KyMTDCModeCurrent:
      return v * workingSetpoint_ * (vBase / 1000.0) / MTDCConverterSBase();
    default:
      return 0;
  }
}

double TMTDCConverter::GetPowerOrderDerivative(double vBase, double v) const {
  switch (GetRecordMode()) {
    case KyMTDCModePower: {
      const double p0 = workingSetpoint_ / MTDCConverterSBase();
      const double vs = GetModeSwitchVoltage() / vBase;
      return vs > 0 && v < vs ? p0 / vs : 0.0;
    }
    case KyMTDCModeCurrent:
      return workingSetpoint_ * (vBase / 1000.0) / MTDCConverterSBase();
    default:
      return 0;
  }
}

bool TMTDCConverter::CanRun() const {
  return IsACBusEnergized() && IsClosed() && record_ && record_->IsActive();
}

namespace {

// The firing angle of the converter at tap T for the AC voltage Vac and DC voltage Vd.
template <class T>
bool FiringAngleAt(const TMTDCConverter& c, bool canRun, double tap, T vac, T vd, T& angle) {
  const double range = c.GetAngleMax() - c.GetAngleMin();
  if (!canRun) {
    const double degrees =
        range <= 0.01 ? c.GetAngleMin() : std::nearbyint(c.GetAngleMin() + range / 2);
    angle = T(degrees * kMTDCConverterDegree);
    return true;
  }
  if (range <= 0.01) {
    angle = T(c.GetAngleMin() * kMTDCConverterDegree);
    return true;
  }
  const double n = c.GetBridges();
  const double id = c.GetDCCurrent();
  const T denominator = T(kMTDCConverterKv) * vac * T(c.GetDCBaseVoltage() * n);
  if (denominator == T(0)) return false;
  const T cosine = T(tap) * (T(id * kMTDCConverterK * c.GetXc() * n) + vd +
                             T(c.GetSign() * 2 * c.GetRc() * id * n)) / denominator;
  if (!DCIsFinite(cosine)) return false;
  angle = DCAcos(DCAbs(DCClamp(cosine, -1.0, 1.0)));
  return true;
}

// P and Q at a firing angle for the DC voltage Vd (the DC current held): tan phi from the
// angle and the overlap, 0 below 1e-6 kA. False when the equations fail.
template <class T>
bool PQAtAngle(const TMTDCConverter& c, T angle, T vd, T& p, T& q) {
  const double n = c.GetBridges();
  const double id = c.GetDCCurrent();
  const double s = c.GetSign();
  T tanPhi = T(0);
  if (id >= 1e-6) {
    const T cosA = DCCos(angle);
    const T e = (vd / T(n) + T(kMTDCConverterK * c.GetXc() * id + s * 2 * c.GetRc() * id)) / (T(kMTDCConverterKv) * cosA);
    const T mu = DCAcos(DCAbs(cosA - T(kMTDCConverterSqrt2 * id * c.GetXc()) / e)) - angle;
    tanPhi = DCPowerFactorTangent(angle, mu);
  }
  p = T(s * id) * vd / T(MTDCConverterSBase());
  q = tanPhi * T(id) * vd / T(MTDCConverterSBase());
  return DCIsFinite(p) && DCIsFinite(q);
}

}  // namespace

bool TMTDCConverter::GetFiringAngle(double tap, double& angle) const {
  const double vac = acBus_ ? acBus_->GetVoltPU() : 0.0;
  return FiringAngleAt<double>(*this, CanRun(), tap, vac, scheduledVoltage_, angle);
}

bool TMTDCConverter::CalculatePQAtAngle(double angle, double& p, double& q) const {
  return PQAtAngle<double>(*this, angle, scheduledVoltage_, p, q);
}

template <class T>
bool TMTDCConverter::EvaluatePQ(T vac, bool followLimit, T& p, T& q, T& angle) const {
  p = T(0);
  q = T(0);
  angle = T(angle_);
  if (!IsClosed() || inactive_ || !record_ || !record_->IsActive()) return true;
  const double n = bridges_;
  const double id = idc_;
  const double t = GetEffectiveTap();
  T vd = T(scheduledVoltage_);
  // A converter that took over voltage control holds the DC voltage it can reach at its
  // minimum angle.
  if (followLimit && record_->GetVoltageControlMoved() && record_->GetControlBus(false) == acBus_)
    vd = T(n) * (T(std::cos(angleMin_ * kMTDCConverterDegree) * kMTDCConverterKv * GetDCBaseVoltage() / t) * vac -
                 T(kMTDCConverterK * xc_ * id + GetSign() * 2 * rc_ * id));
  // Under the DC approximation the stored angle stays and no Mvar flows.
  if (TPowerSystem::UseDCApprox()) {
    p = T(GetSign() * id) * vd / T(MTDCConverterSBase());
    return DCIsFinite(p);
  }
  if (!FiringAngleAt<T>(*this, CanRun(), t, vac, vd, angle)) return false;
  return PQAtAngle<T>(*this, angle, vd, p, q);
}

void TMTDCConverter::CalculatePQ() {
  const double vac = acBus_ ? acBus_->GetVoltPU() : 0.0;
  double p = 0;
  double q = 0;
  double angle = 0;
  if (!EvaluatePQ<double>(vac, false, p, q, angle)) {
    p_ = q_ = 0;
    return;
  }
  angle_ = angle;
  p_ = p;
  q_ = q;
}

void TMTDCConverter::GetPQ(double& p, double& q) {
  const TPowerSystem* owner = acBus_ ? acBus_->GetCase() : nullptr;
  if (!owner || !owner->GetShowsTransientStabilityValues()) CalculatePQ();
  p = p_;
  q = q_;
}

void TMTDCConverter::GetPQOfKind(int kind, double& p, double& q) const {
  if (kind < 0 || kind > 2) return;
  p = p_;
  q = q_;
}

void TMTDCConverter::ScalePQ(double newBase, double oldBase) {
  if (newBase == 0) return;
  p_ *= oldBase / newBase;
  q_ *= oldBase / newBase;
}

void TMTDCConverter::GetPQAtVoltage(double vac, double& p, double& q) const {
  double angle = 0;
  if (!EvaluatePQ<double>(vac, true, p, q, angle)) p = q = 0;
}

double TMTDCConverter::GetPDerivative() const {
  if (!acBus_ || !IsClosed() || inactive_ || !record_ || !record_->IsActive()) return 0;
  TDCDual p;
  TDCDual q;
  TDCDual angle;
  if (!EvaluatePQ<TDCDual>(TDCDual(acBus_->GetVoltPU(), 1), true, p, q, angle)) return 0;
  return p.D;
}

double TMTDCConverter::GetQDerivative() const {
  if (!acBus_ || !IsClosed() || inactive_ || !record_ || !record_->IsActive()) return 0;
  TDCDual p;
  TDCDual q;
  TDCDual angle;
  if (!EvaluatePQ<TDCDual>(TDCDual(acBus_->GetVoltPU(), 1), true, p, q, angle)) return 0;
  return q.D;
}

}  // namespace ky
