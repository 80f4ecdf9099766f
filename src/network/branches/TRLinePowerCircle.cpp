// An AC branch seen as a pi circuit between two voltages: the power circles of its ends
// (the locus of the power at one end as the angle between the terminal voltages turns),
// and the exact distributed-parameter model of a plain line, used to split it into two
// sections and to trace the voltage along it.
#include <cmath>
#include <complex>

#include "case/PowerSystem.h"
#include "case/SolutionData.h"
#include "foundation/KyVector.h"
#include "network/branches/BranchLineShunts.h"
#include "network/buses/Bus.h"
#include "network/branches/TRLine.h"
#include "network/branches/XFormer.h"
#include "options/SolutionOptions.h"

namespace ky {

namespace {

using TTRLinePowerCircleComplex = std::complex<double>;

constexpr double kNoCharging = 1e-8;

// The operating point of one end where its circle (centre Pc, Qc, radius R) meets
// |S| = L. WantMax asks for the point of larger P.
void LimitPoint(double pc, double qc, double radius, double limit, bool wantMax, double& p,
                double& q) {
  const double k = limit * limit - radius * radius + pc * pc + qc * qc;
  // The line through both intersections: 2 Pc P + 2 Qc Q = K; on |S| = L this gives
  // a P^2 + b P + c = 0.
  const double a = pc * pc + qc * qc;
  const double b = -k * pc;
  const double c = k * k / 4.0 - qc * qc * limit * limit;
  const double disc = b * b - 4.0 * a * c;
  const double extreme = wantMax ? pc + radius : pc - radius;
  if (disc < 0 || limit * limit > qc * qc + extreme * extreme) {
    // The circles do not meet, or the limit encloses the end's extreme point.
    p = extreme;
    q = qc;
    return;
  }
  if (a == 0) {
    p = b != 0 ? -c / b : extreme;
  } else {
    const double root = std::sqrt(disc);
    p = wantMax ? (root - b) / (2.0 * a) : (-root - b) / (2.0 * a);
  }
  // The Mvar of the intersection point, on the line through both intersections.
  if (qc != 0) {
    q = (k - 2.0 * p * pc) / (2.0 * qc);
  } else {
    const double rest = limit * limit - p * p;
    q = rest > 0 ? std::sqrt(rest) : 0.0;
  }
}

double QOnCircle(double pc, double qc, double radius, double p) {
  const double d = radius * radius - (p - pc) * (p - pc);
  if (d <= 0) return qc;
  const double root = std::sqrt(d);
  const double q1 = qc + root;
  const double q2 = qc - root;
  return std::fabs(q1) < std::fabs(q2) ? q1 : q2;
}

TTRLinePowerCircleComplex BusVoltage(const TBus* bus) {
  return bus ? TTRLinePowerCircleComplex(bus->GetBusE(), bus->GetBusF()) : 0.0;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Power circles

TTRLine::TPowerCircle TTRLine::GetPowerCircle(bool fromEnd) const {
  TPowerCircle circle;
  const double v1 = fromBus_ ? fromBus_->GetVoltPU() : 0.0;
  const double v2 = toBus_ ? toBus_->GetVoltPU() : 0.0;
  double r = 0;
  double x = 0;
  GetEffectiveImpedance(r, x, 1.0, false, 0);
  const double m = r * r + x * x;
  const double g = m > 0 ? r / m : 0.0;
  const double b = m > 0 ? -x / m : 0.0;
  const double y = std::sqrt(g * g + b * b);
  const double t = tap_ != 0 ? tap_ : 1.0;
  // The shunts at each end as the closed pi model counts them: charging halves while the
  // branch is not bypassed, the magnetizing admittance at the from end.
  const double half = notBypassed_ ? 0.5 : 0.0;
  const double magG = xfData_ ? xfData_->GetMagnetizingG() : 0.0;
  const double magB = xfData_ ? xfData_->GetMagnetizingB() : 0.0;
  circle.Radius = v1 * v2 * y / t;
  if (fromEnd) {
    const double g1 = GetFromLineShuntG(*this) + half * g_ + magG;
    const double b1 = GetFromLineShuntB(*this) + half * b_ + magB;
    circle.P = v1 * v1 * (g / (t * t) + g1);
    circle.Q = -v1 * v1 * (b / (t * t) + b1);
  } else {
    const double g2 = GetToLineShuntG(*this) + half * g_;
    const double b2 = GetToLineShuntB(*this) + half * b_;
    circle.P = v2 * v2 * (g + g2);
    circle.Q = -v2 * v2 * (b + b2);
  }
  return circle;
}

void TTRLine::GetPowerCircleLimitPoints(bool inAmps, double& p1, double& q1, double& p2, double& q2,
                                        double limit, double direction) const {
  const TPowerCircle c1 = GetPowerCircle(true);
  const TPowerCircle c2 = GetPowerCircle(false);
  const double l1 = inAmps ? limit * (fromBus_ ? fromBus_->GetVoltPU() : 0.0) : limit;
  const double l2 = inAmps ? limit * (toBus_ ? toBus_->GetVoltPU() : 0.0) : limit;
  // A positive direction is power from the from end to the to end: the largest P at the
  // from end, the smallest at the to end.
  LimitPoint(c1.P, c1.Q, c1.Radius, l1, direction > 0, p1, q1);
  LimitPoint(c2.P, c2.Q, c2.Radius, l2, direction < 0, p2, q2);
}

void TTRLine::GetPowerCircleQForP(double& q1, double& q2, double p2, double p1) const {
  q1 = q2 = 0;
  if (!fromBus_ || !toBus_ || fromBus_->GetVoltPU() == 0 || toBus_->GetVoltPU() == 0) return;
  const TPowerCircle c1 = GetPowerCircle(true);
  const TPowerCircle c2 = GetPowerCircle(false);
  q1 = QOnCircle(c1.P, c1.Q, c1.Radius, p1);
  q2 = QOnCircle(c2.P, c2.Q, c2.Radius, p2);
}

// ---------------------------------------------------------------------------------------
// Long-line model

void TTRLine::ComputeLongLineConstants(double b, double g, double x, double r, TTRLinePowerCircleComplex& gammaL,
                                       TTRLinePowerCircleComplex& zc) {
  const TTRLinePowerCircleComplex z(r, x);
  const TTRLinePowerCircleComplex y(g, b);
  gammaL = std::acosh(1.0 + z * y / 2.0);
  const TTRLinePowerCircleComplex s = std::sinh(gammaL);
  zc = s != 0.0 ? z / s : z;
}

bool TTRLine::GetLongLineConstants(TTRLinePowerCircleComplex& gammaL, TTRLinePowerCircleComplex& zc) const {
  gammaL = zc = 0.0;
  const bool line = !seriesCap_ && !xfData_ && deviceType_ == KyBranchDeviceLine;
  if (!line || !IsEnergized()) return false;
  if (std::fabs(g_) < kNoCharging && std::fabs(b_) < kNoCharging) return false;
  double r = 0;
  double x = 0;
  GetEffectiveImpedance(r, x, 1.0, false, 0);
  ComputeLongLineConstants(b_, g_, x, r, gammaL, zc);
  return true;
}

namespace {

// The current entering the line itself at the from end: the from-end flow (which holds the
// from-end line shunts) less the line shunts' own current.
TTRLinePowerCircleComplex FromEndLineCurrent(TTRLine& line, TTRLinePowerCircleComplex v1) {
  if (std::abs(v1) == 0) return 0.0;
  double p = 0;
  double q = 0;
  line.ComputeFlowAtBus(line.GetFromBus(), p, false, q);
  const TTRLinePowerCircleComplex terminal = std::conj(TTRLinePowerCircleComplex(p, q) / v1);
  const TTRLinePowerCircleComplex shunt(GetFromLineShuntG(line), GetFromLineShuntB(line));
  return terminal - shunt * v1;
}

}  // namespace

void TTRLine::SplitLongLine(TTRLine& first, TTRLine& second, bool setMidVoltage, double percent) {
  const double f = percent / 100.0;
  double r = 0;
  double x = 0;
  GetEffectiveImpedance(r, x, 1.0, false, 0);
  if (std::fabs(g_) < kNoCharging && std::fabs(b_) < kNoCharging) {
    first.SetR(r * f);
    first.SetX(x * f);
    second.SetR(r * (1.0 - f));
    second.SetX(x * (1.0 - f));
    for (TTRLine* section : {&first, &second}) {
      section->SetG(0);
      section->SetB(0);
    }
    return;
  }
  TTRLinePowerCircleComplex gammaL;
  TTRLinePowerCircleComplex zc;
  ComputeLongLineConstants(b_, g_, x, r, gammaL, zc);
  const double fractions[2] = {f, 1.0 - f};
  TTRLine* sections[2] = {&first, &second};
  for (int k = 0; k < 2; ++k) {
    const TTRLinePowerCircleComplex gamma = gammaL * fractions[k];
    const TTRLinePowerCircleComplex z = zc * std::sinh(gamma);
    const TTRLinePowerCircleComplex y = 2.0 * std::tanh(gamma / 2.0) / zc;
    sections[k]->SetR(z.real());
    sections[k]->SetX(z.imag());
    sections[k]->SetG(g_ == 0 && std::fabs(y.real()) < 0.001 ? 0.0 : y.real());
    sections[k]->SetB(y.imag());
  }
  if (setMidVoltage && first.GetToBus()) {
    const TTRLinePowerCircleComplex v1 = BusVoltage(fromBus_);
    const TTRLinePowerCircleComplex i1 = FromEndLineCurrent(*this, v1);
    const TTRLinePowerCircleComplex v = std::cosh(gammaL * f) * v1 - zc * std::sinh(gammaL * f) * i1;
    first.GetToBus()->SetVoltRect(v.real(), v.imag());
  }
  first.SetStateFlag(KyBranchStateStatusSwitched, false);
  second.SetStateFlag(KyBranchStateStatusSwitched, false);
}

bool TTRLine::GetVoltageProfile(int count, TKySVector& positions, TKySVector& magnitudes) {
  const bool line = !seriesCap_ && !xfData_ && deviceType_ == KyBranchDeviceLine;
  if (!line || !IsEnergized() || count < 1) return false;
  TTRLinePowerCircleComplex gammaL;
  TTRLinePowerCircleComplex zc;
  const bool charging = GetLongLineConstants(gammaL, zc);
  double r = 0;
  double x = 0;
  GetEffectiveImpedance(r, x, 1.0, false, 0);
  const TTRLinePowerCircleComplex z(r, x);
  const TTRLinePowerCircleComplex v1 = BusVoltage(fromBus_);
  const TTRLinePowerCircleComplex i1 = FromEndLineCurrent(*this, v1);
  positions.Clear();
  magnitudes.Clear();
  positions.SetCount(count);
  magnitudes.SetCount(count);
  for (int i = 0; i < count; ++i) {
    const double d = count > 1 ? static_cast<double>(i) / (count - 1) : 0.0;
    const TTRLinePowerCircleComplex v =
        charging ? std::cosh(gammaL * d) * v1 - zc * std::sinh(gammaL * d) * i1 : v1 - z * i1 * d;
    positions.Put(i + 1, static_cast<float>(d));
    magnitudes.Put(i + 1, static_cast<float>(std::abs(v)));
  }
  return true;
}

bool TTRLine::TerminalBusesConverged() {
  TPowerSystem* ps = GetCase();
  if (!ps || !ps->IsYBusBuilt() || !ps->HasMismatchFunction() || TPowerSystem::UseDCApprox() || !fromBus_ ||
      !toBus_)
    return false;
  const int method = TTesSolutionOptions::getSolutionMethod();
  const auto tolerance = static_cast<double>(TTesSolutionOptions::getConvergenceTol(0));
  for (const TBus* bus : {fromBus_, toBus_}) {
    const int i = bus->GetTableIndex();
    if (ps->GetBus(i) != bus) return false;
    ps->CalculateBusMismatches(method, i, i, false);
    const TBusPQ& m = ps->Solution().Mismatches[static_cast<std::size_t>(i)];
    if (!(std::fabs(m[0]) < tolerance) || !(std::fabs(m[1]) < tolerance)) return false;
  }
  return true;
}

}  // namespace ky
