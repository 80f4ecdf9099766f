// The operating point of a two-terminal DC line, its terminal powers, the tap and angle
// adjustment of the Newton power flow and the derivatives the power flow takes.
//
// The equations are written once (TDCLineEquations) over the number type: double gives the
// values the line stores, TDCDual gives their exact derivatives against a terminal voltage
// through the same limits and branches.
#include <cmath>
#include <numbers>

#include "case/PowerSystem.h"
#include "foundation/CaptionLookup.h"
#include "network/buses/Bus.h"
#include "network/dc/DCDual.h"
#include "network/dc/DCLine.h"
#include "network/groups/Area.h"
#include "options/OPFOptions.h"
#include "options/SolutionOptions.h"
#include "ui/LogSink.h"

namespace ky {

namespace {

constexpr double kDCLineOperatingPointPi = std::numbers::pi;
constexpr double kDegree = kDCLineOperatingPointPi / 180.0;
constexpr double kSqrt2 = std::numbers::sqrt2;
constexpr std::string_view kUnit = "DCGlobals";

// Terminal flows are divided by this base, so flows_ holds per-unit values: 2 kA at 500 kV is 1000
// MW, or 10 on a base of 100.
double DCLineOperatingPointSBase() { return GetSBase(); }

}  // namespace

// One object serves one evaluation. The constructor copies the line's data, then OperatingPoint
// fills Idc, Vdcr and Vdci, and only then do the angle and flow methods have something to work on.
// A caller that already has the operating point may set those three fields itself and skip
// OperatingPoint.
template <class T>
struct TDCLineEquations {
  // Only the two voltages arrive as T. The line's own data stay plain double and so count as
  // constants when T carries a derivative.
  TDCLineEquations(const TDCLine& line, T vr, T vi, bool dcApprox)
      : L(line), Vr(vr), Vi(vi), A(dcApprox) {
    const TDCLine::TEnd& r = line.ends_[KyDCRectifier];
    const TDCLine::TEnd& i = line.ends_[KyDCInverter];
    R = line.GetResistance();
    Rc = line.GetEffectiveCompoundingResistance();
    Rp = line.GetRemainingResistance();
    Vs = line.GetScheduledVoltage();
    M = line.GetMargin();
    Nr = r.Bridges;
    Ni = i.Bridges;
    Rcr = r.Rc;
    Rci = i.Rc;
    Xcr = r.Xc;
    Xci = i.Xc;
    Er = r.BaseAC;
    Ei = i.BaseAC;
    Tr = r.Ratio;
    Ti = i.Ratio;
    Trmin = line.GetTapMin(KyDCRectifier);
    Timin = line.GetTapMin(KyDCInverter);
    // The minimum angles are kept in degrees on the line and used in radians here: 15 becomes
    // about 0.2618.
    Amin = r.AngleMin * kDegree;
    Gmin = i.AngleMin * kDegree;
  }

  // ---- Capabilities ----

  T Imax() const {
    return (T(KyDCConverterK) * Vr * T(Tr * Er * std::cos(Amin) / Trmin) - T(Vs / Nr)) /
           T(KyDCConverterK3 * Xcr + 2 * Rcr + Rp / Nr);
  }
  // The highest rectifier DC voltage at this current. It uses the minimum tap, not the present
  // one, so the limit does not shift while AdjustTap moves the tap.
  T Vrmax(T current) const {
    return T(Nr) * (T(KyDCConverterK) * Vr * T(Tr * Er * std::cos(Amin) / Trmin) -
                    T(KyDCConverterK3 * Xcr) * current - T(2 * Rcr) * current);
  }
  // The inverter's counterpart of Vrmax. The resistive term is added here and subtracted there;
  // GammaAt and FlowsAtAngles keep the same sign rule, and all of them must agree.
  T Vimax(T current) const {
    return T(Ni) * (T(KyDCConverterK) * Vi * T(Ti * Ei * std::cos(Gmin) / Timin) -
                    T(KyDCConverterK3 * Xci) * current + T(2 * Rci) * current);
  }

  // Solves the power order at voltage V with the resistances (a, b). A re-solve (Keep)
  // whose order has no solution at V (the square root of a negative number) keeps the
  // operating point it started from.
  void SolveOrder(T v, double a, double b, bool keep = false) {
    // Saved so that a failed re-solve can put back all three values together.
    const T idc = Idc;
    const T vdcr = Vdcr;
    const T vdci = Vdci;
    // The approximation ignores every voltage drop, so both ends sit at v.
    if (A) {
      Idc = T(P) / v;
      Vdcr = v;
      Vdci = v;
      return;
    }
    // a is the resistance from the point held at v to the inverter, b the one to the rectifier. An
    // order at the rectifier means P = (v + b * I) * I, one at the inverter P = (v - a * I) * I,
    // and the low-current root is taken. With v = 500, b = 10 and P = 1000 the current is (538.516
    // - 500) / 20 = 1.926 kA, Vdcr is 519.26 and their product is 1000 again. A zero resistance
    // would divide by zero, so it takes the plain quotient.
    if (AtRectifier)
      Idc = b != 0 ? (DCSqrt(v * v + T(4 * b * P)) - v) / T(2 * b) : T(P) / v;
    else
      Idc = a != 0 ? (DCSqrt(v * v - T(4 * a * P)) - v) / T(-2 * a) : T(P) / v;
    Vdci = v - T(a) * Idc;
    Vdcr = v + T(b) * Idc;
    // Without keep the NaN stays in Idc, and OperatingPoint tests for it.
    if (keep && DCIsNaN(Idc)) {
      Idc = idc;
      Vdcr = vdcr;
      Vdci = vdci;
    }
  }

  // Limit is below Value by more than rounding: at the current capability the rectifier's
  // voltage limit equals the compounded schedule exactly, and the last bits of the two
  // computations must not decide whether the limit applies.
  static bool Below(T limit, T value) {
    // The tolerance is relative: at 500 kV a limit must lie more than 5e-7 kV lower to count. A
    // NaN on either side makes the comparison false, so no limit is applied then.
    return DCValue(value) - DCValue(limit) > 1e-9 * std::fabs(DCValue(value));
  }

  // The order is solved at the schedule first, then cut back by the current capability, the
  // rectifier's voltage limit and the inverter's voltage limit, in that sequence. Each check works
  // on the current and voltages the one before it left.
  void OperatingPoint() {
    Limit = KyDCLineLimitNone;
    if (L.GetMode() == KyDCLineModeBlocked) {
      Blocked = true;
      Compounded = T(0);
      return;
    }
    if (L.GetMode() == KyDCLineModePower) {
      // The sign of the setpoint names the end where the power is held, and the magnitude is the
      // order itself.
      P = L.GetSetpointMag();
      AtRectifier = L.GetSignedSetpoint() >= 0;
      SolveOrder(T(Vs), Rc, Rp);
      if (!A) {
        const T imax = Imax();
        // An order at the inverter can be too large for any current, which shows as NaN. It is
        // handled like an order above the capability.
        if (DCIsNaN(Idc) || imax < Idc) {
          Idc = imax;
          Vdci = T(Vs) - T(Rc) * Idc;
          Vdcr = T(R) * Idc + Vdci;
          const T ordered = AtRectifier ? Vdcr : Vdci;
          // The margin is the share of the order that may be given up. With an order of 1000 and a
          // margin of 0.1, a capability worth 950 is accepted as it is, while one worth 850 makes
          // 900 the new order. If 900 has no solution, the point at the capability current stays.
          if (T((1 - M) * P) > Idc * ordered) {
            P = (1 - M) * P;
            SolveOrder(T(Vs), Rc, Rp, true);
          }
        }
        if (Below(Vrmax(Idc), Vdcr)) {
          // The limit depends on the current and the current on the voltage, so each pass takes
          // the limit at the latest current. Three passes are made with no convergence test. The
          // voltage is now held at the rectifier, so the whole resistance lies towards the
          // inverter.
          for (int n = 0; n < 3; ++n) SolveOrder(Vrmax(Idc), R, 0, true);
          Limit = KyDCLineLimitRectifier;
        }
        if (Below(Vimax(Idc), Vdci)) {
          // Here the voltage is held at the inverter, so the whole resistance lies towards the
          // rectifier. If both limits act, the inverter's is the one reported.
          for (int n = 0; n < 3; ++n) SolveOrder(Vimax(Idc), 0, R, true);
          Limit = KyDCLineLimitInverter;
        }
      }
    } else if (L.GetMode() == KyDCLineModeCurrent) {
      // Brings the order to kA, which with kV gives MW: 2000 becomes 2.0.
      const double order = L.GetSetpointMag() / 1000.0;
      Idc = T(order);
      if (A) {
        Vdci = T(Vs);
        Vdcr = T(Vs);
      } else {
        Vdci = T(Vs) - T(Rc) * Idc;
        Vdcr = T(R) * Idc + Vdci;
        const T imax = Imax();
        if (imax < Idc) {
          const double floor = (1 - M) * order;
          // The current falls to the capability but not below the order less the margin. With an
          // order of 2.0 and a margin of 0.1, a capability of 1.9 gives 1.9 and one of 1.7 gives
          // 1.8.
          Idc = imax > T(floor) ? imax : T(floor);
          Vdci = T(Vs) - T(Rc) * Idc;
          Vdcr = T(R) * Idc + Vdci;
        }
        if (Below(Vrmax(Idc), Vdcr)) {
          // In current mode a voltage limit moves the voltages and leaves the current alone, so
          // one step is enough and no repeated solve is needed.
          Vdcr = Vrmax(Idc);
          Vdci = Vdcr - T(R) * Idc;
          Limit = KyDCLineLimitRectifier;
        }
        if (Below(Vimax(Idc), Vdci)) {
          Vdci = Vimax(Idc);
          Vdcr = T(R) * Idc + Vdci;
          Limit = KyDCLineLimitInverter;
        }
      }
    }
    // Outside the approximation this equals the scheduled voltage until a voltage limit acts, and
    // then it shows how far the line has fallen below it.
    Compounded = T(Rc) * Idc + Vdci;
  }

  // ---- Angles ----

  T AlphaAt(double tap) const {
    // The converter voltage equation solved for the cosine of the angle. The cosine grows with the
    // tap, so a higher tap gives a smaller angle. A cosine above 1, meaning the voltage cannot be
    // reached at this tap, is clamped and gives an angle of 0.
    const T q = (Idc * T(KyDCConverterK3 * Xcr * Nr) + Vdcr + Idc * T(2 * Rcr * Nr)) * T(tap) /
                (T(KyDCConverterK) * Vr * T(Tr * Er * Nr));
    return DCAcos(DCAbs(DCClamp(q, -1.0, 1.0)));
  }
  T GammaAt(double tap) const {
    const T q = (Idc * T(KyDCConverterK3 * Xci * Ni) + Vdci - Idc * T(2 * Rci * Ni)) * T(tap) /
                (T(KyDCConverterK) * Vi * T(Ti * Ei * Ni));
    return DCAcos(DCAbs(DCClamp(q, -1.0, 1.0)));
  }

  // ---- Terminal powers (without the DC approximation) ----

  // The four flows from the operating point and the given angles; false when the
  // equations fail (a division by zero, an arc cosine out of range).
  bool FlowsAtAngles(T alpha, T gamma, std::array<T, 4>& flows) const {
    // The AC voltage behind the converter is worked back from the DC voltage, the current and the
    // angle, then gives the overlap angle u, and both angles give the ratio of Mvar to MW.
    const T cosA = DCCos(alpha);
    const T ecr = (Vdcr / T(Nr) + T(KyDCConverterK3 * Xcr) * Idc + T(2 * Rcr) * Idc) /
                  (T(KyDCConverterK) * cosA);
    const T u = DCAcos(DCAbs(cosA - T(kSqrt2 * Xcr) * Idc / ecr)) - alpha;
    const T pr = Idc * Vdcr / T(S);
    flows[KyDCFlowMWRectifier] = pr;
    flows[KyDCFlowMvarRectifier] = pr * DCPowerFactorTangent(alpha, u);
    const T cosG = DCCos(gamma);
    const T eci = (Vdci / T(Ni) + T(KyDCConverterK3 * Xci) * Idc - T(2 * Rci) * Idc) /
                  (T(KyDCConverterK) * cosG);
    const T ui = DCAcos(DCAbs(cosG - T(kSqrt2 * Xci) * Idc / eci)) - gamma;
    const T pi = -Vdci * Idc / T(S);
    flows[KyDCFlowMWInverter] = pi;
    // Inverter MW is negative, so the minus sign turns it back to the positive DC power before the
    // factor is applied.
    flows[KyDCFlowMvarInverter] = -pi * DCPowerFactorTangent(gamma, ui);
    for (const T& f : flows)
      if (!DCIsFinite(f)) return false;
    // After a false return the array may be partly filled with unusable values, so callers drop it
    // whole.
    return true;
  }

  // The flows at the present taps, with the angles found.
  bool Flows(std::array<T, 4>& flows, T& alpha, T& gamma) const {
    alpha = AlphaAt(L.GetTap(KyDCRectifier));
    gamma = GammaAt(L.GetTap(KyDCInverter));
    return FlowsAtAngles(alpha, gamma, flows);
  }

  // Held by reference: the line must outlive this object, and Flows reads the line's present taps
  // through it.
  const TDCLine& L;
  T Vr;
  T Vi;
  bool A;
  double S = DCLineOperatingPointSBase();
  // Total, compounding and remaining line resistance, scheduled voltage, and the margin as a
  // fraction of the order.
  double R = 0, Rc = 0, Rp = 0, Vs = 0, M = 0;
  double Nr = 0, Ni = 0, Rcr = 0, Rci = 0, Xcr = 0, Xci = 0, Er = 0, Ei = 0, Tr = 0, Ti = 0;
  double Trmin = 0, Timin = 0, Amin = 0, Gmin = 0;

  // The order being solved (power mode).
  double P = 0;
  // True when P is the power at the rectifier's DC voltage, false when it is the power at the
  // inverter's.
  bool AtRectifier = true;

  // Results.
  T Idc = T(0);
  T Vdcr = T(0);
  T Vdci = T(0);
  T Compounded = T(0);
  std::uint8_t Limit = KyDCLineLimitNone;
  bool Blocked = false;
};

// ---------------------------------------------------------------------------------------
// Operating point and terminal powers

void TDCLine::ComputeOperatingPoint(bool dcApprox) {
  // The stored limit state is lost here, so a caller that wants to notice a change must save it
  // first, as AdjustControls does.
  limitState_ = KyDCLineLimitNone;
  if (!IsInService()) {
    idc_ = vdcr_ = vdci_ = compoundedVoltage_ = 0;
    return;
  }
  // Both terminals are used without a null test from here on, so a line in service must have both.
  TDCLineEquations<double> eq(*this, rectifier_->GetVoltPU(), inverter_->GetVoltPU(), dcApprox);
  eq.OperatingPoint();
  // A blocked line is also opened, which changes the line's status. Callers that go on afterwards
  // must ask IsInService again.
  if (eq.Blocked) SetOpen();
  idc_ = eq.Idc;
  vdcr_ = eq.Vdcr;
  vdci_ = eq.Vdci;
  limitState_ = eq.Limit;
  compoundedVoltage_ = eq.Compounded;
}

void TDCLine::ComputeTerminalPowers(bool dcApprox) {
  ComputeOperatingPoint(dcApprox);
  // Cleared first, so each early return leaves zero flows. The angles are not cleared: after a
  // failure they keep their last good values.
  flows_.fill(0);
  if (!IsInService() || mode_ == KyDCLineModeBlocked) return;
  if (dcApprox) {
    // The approximation has no losses, so the two ends are equal and opposite and both Mvar flows
    // stay 0.
    flows_[KyDCFlowMWRectifier] = idc_ * scheduledVoltage_ / DCLineOperatingPointSBase();
    flows_[KyDCFlowMWInverter] = -flows_[KyDCFlowMWRectifier];
    return;
  }
  TDCLineEquations<double> eq(*this, rectifier_->GetVoltPU(), inverter_->GetVoltPU(), false);
  eq.OperatingPoint();
  std::array<double, 4> flows{};
  double alpha = 0;
  double gamma = 0;
  if (!eq.Flows(flows, alpha, gamma)) return;
  flows_ = flows;
  alpha_ = alpha;
  gamma_ = gamma;
}

void TDCLine::GetTerminalPQ(const TBus* bus, bool dcApprox, double& mw, double& mvar) {
  mw = 0;
  mvar = 0;
  if (!IsInService() || mode_ == KyDCLineModeBlocked) return;
  const TPowerSystem* owner = OwnerCase();
  // This getter normally recomputes and overwrites the stored flows. While the case shows
  // transient stability values it returns the stored ones untouched.
  if (!owner || !owner->GetShowsTransientStabilityValues()) ComputeTerminalPowers(dcApprox);
  if (bus && bus == rectifier_) {
    mw = flows_[KyDCFlowMWRectifier];
    mvar = flows_[KyDCFlowMvarRectifier];
  } else if (bus && bus == inverter_) {
    mw = flows_[KyDCFlowMWInverter];
    mvar = flows_[KyDCFlowMvarInverter];
  }
}

void TDCLine::GetTerminalFlowOf(int kind, const TBus* bus, bool dcApprox, double& mw,
                                double& mvar) {
  // Kind 1 is the base case flow, kind 2 the change from it, and any other kind the present flow.
  // Without a stored base case, kinds 1 and 2 give the present flow too.
  if (!baseCase_ || (kind != 1 && kind != 2)) {
    GetTerminalPQ(bus, dcApprox, mw, mvar);
    return;
  }
  double baseMW = 0;
  double baseMvar = 0;
  if (bus && bus == rectifier_) {
    baseMW = baseCase_->Flows[KyDCFlowMWRectifier];
    baseMvar = baseCase_->Flows[KyDCFlowMvarRectifier];
  } else if (bus && bus == inverter_) {
    baseMW = baseCase_->Flows[KyDCFlowMWInverter];
    baseMvar = baseCase_->Flows[KyDCFlowMvarInverter];
  }
  if (kind == 1) {
    mw = baseMW;
    mvar = baseMvar;
    return;
  }
  GetTerminalPQ(bus, dcApprox, mw, mvar);
  // A present flow of 5.2 against a base of 5.0 reports 0.2.
  mw -= baseMW;
  mvar -= baseMvar;
}

double TDCLine::GetTerminalMWOf(int kind, const TBus* bus, bool dcApprox) {
  double mw = 0;
  double mvar = 0;
  GetTerminalFlowOf(kind, bus, dcApprox, mw, mvar);
  return mw;
}

double TDCLine::GetTerminalMvarOf(int kind, const TBus* bus, bool dcApprox) {
  double mw = 0;
  double mvar = 0;
  GetTerminalFlowOf(kind, bus, dcApprox, mw, mvar);
  return mvar;
}

// ---------------------------------------------------------------------------------------
// Angles at a tap

double TDCLine::GetFiringAngleAtTap(double tap) const {
  // Tries a tap without setting it, in radians. It relies on the stored current and voltages, so
  // ComputeOperatingPoint must have run for the present bus voltages.
  if (!rectifier_ || !inverter_) return 0;
  TDCLineEquations<double> eq(*this, rectifier_->GetVoltPU(), inverter_->GetVoltPU(), false);
  eq.Idc = idc_;
  eq.Vdcr = vdcr_;
  eq.Vdci = vdci_;
  return eq.AlphaAt(tap);
}

double TDCLine::GetExtinctionAngleAtTap(double tap) const {
  if (!rectifier_ || !inverter_) return 0;
  TDCLineEquations<double> eq(*this, rectifier_->GetVoltPU(), inverter_->GetVoltPU(), false);
  eq.Idc = idc_;
  eq.Vdcr = vdcr_;
  eq.Vdci = vdci_;
  return eq.GammaAt(tap);
}

double TDCLine::GetFiringAngleTapSensitivity(double tap) const {
  if (tap == 0) return 0;
  // The angle is acos(q1 * tap), so its slope is -q1 / sqrt(1 - (q1 * tap)^2). At tap 1 with a
  // cosine of 0.96 this is -0.96 / 0.28 = -3.43 radians per unit of tap. At an angle of 0 the
  // slope has no finite value, and 0 is returned.
  const double q = std::cos(GetFiringAngleAtTap(tap));  // |q| after the clamp
  const double q1 = q / tap;
  const double s = 1 - (q1 * tap) * (q1 * tap);
  return s > 0 ? -q1 / std::sqrt(s) : 0;
}

// ---------------------------------------------------------------------------------------
// Tap and angle adjustment

void TDCLine::LogLimitState() const {
  std::string_view key;
  switch (limitState_) {
    case KyDCLineLimitRectifier: key = "KYS_Log_DCLineRectifierhashitalimitNotabletomeetcontrolset"; break;
    case KyDCLineLimitInverter: key = "KYS_Log_DCLineInverterhashitalimitNotabletomeetcontrolsetp"; break;
    default: key = "KYS_Log_DCLineisnolongeratalimitControlrestored"; break;
  }
  const std::string k(key);
  // The message has two parts in the caption table, and the line's description goes between them.
  AddMessageToLog(GetLogText(kUnit, k + ":1") + UTF8ToWide(GetDescription(2, false)) +
                      GetLogText(kUnit, k + ":2"),
                  false);
}

// One adjustment pass of the power flow. False means the flows moved and were stored; true means
// the line has settled, is out of service or has no valid flows.
bool TDCLine::AdjustControls() {
  if (!IsInService()) {
    ComputeTerminalPowers(false);
    return true;
  }
  const std::uint8_t before = limitState_;
  ComputeOperatingPoint(false);
  if (limitState_ != before) LogLimitState();
  // Asked a second time because ComputeOperatingPoint opens a blocked line.
  if (!IsInService()) {
    flows_.fill(0);
    return true;
  }

  // Rectifier tap: alpha kept within a band above its minimum (at most one fifth of its
  // range, in radians).
  const TEnd& r = ends_[KyDCRectifier];
  double band = 0;
  if (r.Step != 0) {
    // The band is as wide as the angle change of one tap step, since a narrower one could fall
    // between two taps. The cap divides by 900, which is 180 times 5: a range of 15 to 20 degrees
    // allows at most 1 degree.
    band = std::fabs(GetFiringAngleTapSensitivity(GetTap(KyDCRectifier)) * r.Step);
    band = std::min(band, (r.AngleMax - r.AngleMin) * kDCLineOperatingPointPi / 900.0);
  }
  alpha_ = AdjustTap(KyDCRectifier, band);
  // Inverter tap: gamma kept at its minimum.
  gamma_ = AdjustTap(KyDCInverter, 0);

  // New flows from the operating point and the angles just set.
  TDCLineEquations<double> eq(*this, rectifier_->GetVoltPU(), inverter_->GetVoltPU(), false);
  // The operating point is reused, not solved again: it depends on the minimum taps only, so the
  // tap moves above did not change it.
  eq.Idc = idc_;
  eq.Vdcr = vdcr_;
  eq.Vdci = vdci_;
  std::array<double, 4> flows{};
  if (!eq.FlowsAtAngles(alpha_, gamma_, flows)) {
    flows_.fill(0);
    return true;
  }
  double change = 0;
  for (std::size_t k = 0; k < flows.size(); ++k) change += std::fabs(flows[k] - flows_[k]);
  // The changes of all four flows are summed in per unit. Below the threshold the old flows stay,
  // so slow drift keeps adding up against the last stored values until it counts.
  if (change < 0.01) return true;
  flows_ = flows;
  return false;
}

// Sets the tap of one end and returns the resulting angle in radians. It needs the operating point
// stored beforehand.
double TDCLine::AdjustTap(int end, double band) {
  const TEnd& e = ends_[static_cast<std::size_t>(end)];
  const double minAngle = e.AngleMin * kDegree;
  auto angleAt = [&](double tap) {
    return end == KyDCRectifier ? GetFiringAngleAtTap(tap) : GetExtinctionAngleAtTap(tap);
  };
  if (e.Step == 0) {
    // A continuous tap holds the minimum angle exactly, whatever its limits.
    const double vac = GetTerminal(end)->GetVoltPU();
    const double vd = end == KyDCRectifier ? vdcr_ : vdci_;
    const double s = end == KyDCRectifier ? 1.0 : -1.0;
    const double n = e.Bridges;
    // AlphaAt or GammaAt solved for the tap with the angle at its minimum; s carries the sign of
    // the resistive term, plus at the rectifier and minus at the inverter.
    SetTap(end, KyDCConverterK * vac * e.Ratio * e.BaseAC * std::cos(minAngle) * n /
                    (idc_ * KyDCConverterK3 * e.Xc * n + vd + s * 2 * idc_ * e.Rc * n));
    return minAngle;
  }
  const double step = e.Step;
  const double tmin = GetTapMin(end);
  const double tmax = GetTapMax(end);
  // An angle above the minimum but within the band leaves the tap alone.
  double t = GetTap(end);
  // A lower tap raises the angle: the tap moves until the angle lies just above the band.
  if (angleAt(t) <= minAngle) {
    while (t > tmin && angleAt(t) < minAngle + band) t -= step;
    // The last step may pass the limit, and the tap then rests on the limit itself even if that is
    // not a whole step.
    if (t < tmin) t = tmin;
  } else if (angleAt(t) > minAngle + band) {
    while (t < tmax && angleAt(t) > minAngle + band) t += step;
    // The loop stops one step too far, so the tap goes back. With a minimum of 15 degrees, a band
    // of 1 and angles of 17.1, 16.4 and 15.8 at successive taps, it stops at 15.8 and returns to
    // 16.4. If the angle is still too large, the tap has run out of range.
    if (angleAt(t) < minAngle + band)
      t -= step;
    else
      t = tmax;
  }
  SetTap(end, t);
  return angleAt(t);
}

// ---------------------------------------------------------------------------------------
// Derivatives for the power flow

TDCTerminalDerivatives TDCLine::GetTerminalDerivatives(const TBus* bus) const {
  // Each early return hands back this default result. The method leaves the line's stored
  // operating point and flows as they are.
  TDCTerminalDerivatives result;
  if (!bus || !IsInService() || mode_ == KyDCLineModeBlocked) return result;
  const bool atRectifier = bus == rectifier_;
  if (!atRectifier && bus != inverter_) return result;
  const double vr = rectifier_->GetVoltPU();
  const double vi = inverter_->GetVoltPU();
  if (bus->GetVoltPU() <= 0) return result;
  const std::size_t p = atRectifier ? KyDCFlowMWRectifier : KyDCFlowMWInverter;
  const std::size_t q = atRectifier ? KyDCFlowMvarRectifier : KyDCFlowMvarInverter;
  // One evaluation per terminal voltage, the other held.
  for (int seed = KyDCRectifier; seed <= KyDCInverter; ++seed) {
    // A seed of 1 marks the voltage being differentiated. The limits are worked out again inside,
    // so the derivative belongs to the branch that is really active, with the taps held.
    TDCLineEquations<TDCDual> eq(*this, TDCDual(vr, seed == KyDCRectifier ? 1 : 0),
                                 TDCDual(vi, seed == KyDCInverter ? 1 : 0), false);
    eq.OperatingPoint();
    std::array<TDCDual, 4> flows{};
    TDCDual alpha;
    TDCDual gamma;
    // A failed evaluation leaves this pair of derivatives at its default.
    if (eq.Blocked || !eq.Flows(flows, alpha, gamma)) continue;
    // Own means the seeded voltage is that of the requested bus: for the inverter bus, the
    // rectifier's seed fills the far pair.
    const bool own = (seed == KyDCRectifier) == atRectifier;
    (own ? result.dPdVOwn : result.dPdVFar) = flows[p].D;
    (own ? result.dQdVOwn : result.dQdVFar) = flows[q].D;
  }
  return result;
}

// ---------------------------------------------------------------------------------------
// OPF

bool TDCLine::IsAvailableForOPF() const {
  if (!IsInService() || mode_ == KyDCLineModeBlocked || !lpControl_) return false;
  // The rectifier's area alone decides, also for a line that ends in another area.
  const TArea* area = rectifier_->GetArea();
  if (!area || area->GetOPFDCLineMW() == 0) return false;
  if (TOPFOptions::getOPF_DisDCLineMW()) return false;
  // Equal limits leave the OPF nothing to move.
  return maxSetpoint_ > minSetpoint_;
}

double TDCLine::GetSetpointSensitivity(const TBus* bus, bool dcApprox) {
  if (!bus || !IsInService() || mode_ == KyDCLineModeBlocked) return 0;
  const bool atRectifier = bus == rectifier_;
  if (!atRectifier && bus != inverter_) return 0;
  // The marginal formulas below divide by the stored voltages, so these are refreshed first.
  ComputeOperatingPoint(dcApprox);
  const bool marginal = !dcApprox && includeMarginalLosses_;
  if (marginal && mode_ == KyDCLineModePower) {
    // The loss is r * P^2 / V^2, and its slope at a fixed voltage is 2 * r * P / V^2. With the
    // order at the rectifier, r = 10, P = 1000 and V = 500 this is 0.08, so the inverter receives
    // 0.92 of each added unit.
    const double ps = GetSignedSetpoint();
    const double r = GetResistance();
    if (setpointAtRectifier_) return atRectifier ? -1.0 : 1.0 - 2 * r * ps / (vdcr_ * vdcr_);
    return atRectifier ? 1.0 + 2 * r * ps / (vdci_ * vdci_) : 1.0;
  }
  // In current mode each end is weighted by its own DC voltage over the compounded one: 510
  // against 500 gives -1.02 at the rectifier.
  if (marginal && mode_ == KyDCLineModeCurrent)
    return atRectifier ? -vdcr_ / compoundedVoltage_ : vdci_ / compoundedVoltage_;
  return atRectifier ? -1.0 : 1.0;
}

}  // namespace ky
