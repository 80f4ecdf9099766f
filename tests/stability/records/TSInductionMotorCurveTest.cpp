// The induction motor's torque-speed curve: the default table, torque and power against the
// equivalent circuit evaluated here, the operating point against the engine's own slip
// search for the same motor, and the edge cases of the mechanical load and the search.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <string>

#include "foundation/NumberFormat.h"
#include "stability/engine/MotorModels.h"
#include "stability/records/TSInductionMotorCurve.h"

namespace ky {
namespace {

using C = std::complex<double>;

// Both types share these values, so only the way the two rotor cages are joined differs between
// them. A = 1.0 makes the load depend on speed; the blocks that need a plain load set it back to
// 0.
TTSInductionMotorData DoubleCage(int type) {
  TTSInductionMotorData m;
  m.MotorType = type;
  m.LoadScalar = 1.0;
  m.Ra = 0.01;
  m.Xa = 0.1;
  m.Xm = 3.0;
  m.R1 = 0.02;
  m.X1 = 0.12;
  m.R2 = 0.05;
  m.X2 = 0.08;
  m.A = 1.0;
  return m;
}

// The defaults give a power that this motor can reach at full voltage, so a test that names
// neither gets a found operating point.
TTSInductionMotorCurveInput Input(const TTSInductionMotorData& motor, double v = 1.0, double p = 0.8) {
  TTSInductionMotorCurveInput in;
  in.Motor = motor;
  in.Voltage = v;
  in.Power = p;
  return in;
}

// The circuit written out: stator, then the magnetising branch across the rotor's cages.
void Circuit(const TTSInductionMotorData& m, double v, double s, double& p, double& te) {
  const C zs(m.Ra, m.Xa);
  C rotor;
  // Type 1 puts two complete cages in parallel. Otherwise X1 is in series with both, and R1 / s
  // lies across the branch of R2 and X2.
  if (m.MotorType == 1) {
    const C cage1(m.R1 / s, m.X1);
    const C cage2(m.R2 / s, m.X2);
    rotor = 1.0 / (1.0 / cage1 + 1.0 / cage2);
  } else {
    rotor = 1.0 / (s / m.R1 + 1.0 / C(m.R2 / s, m.X2)) + C(0.0, m.X1);
  }
  const C z = zs + 1.0 / (1.0 / C(0.0, m.Xm) + 1.0 / rotor);
  const C i = v / z;
  p = v * i.real();
  // The reactance behind which e is taken, with the rotor resistances left out. For type 1 it is
  // 0.1 + 1 / (1/3 + 1/0.12 + 1/0.08), about 0.147. For type 2, R1's branch has no reactance and
  // so bypasses X2, giving about 0.215.
  const double xp =
      m.MotorType == 1 ? m.Xa + 1.0 / (1.0 / m.Xm + 1.0 / m.X1 + 1.0 / m.X2) : m.Xa + 1.0 / (1.0 / m.Xm + 1.0 / m.X1);
  const C e = v - i * C(m.Ra, xp);
  // This is the real part of e times the conjugate of i, which equals p - Ra * |i|^2. The drop
  // across xp is at right angles to the current and adds nothing.
  te = e.real() * i.real() + e.imag() * i.imag();
}

TEST(TSInductionMotorCurveTest, TheDefaultTableRunsFromStandstillToSynchronousSpeed) {
  TInductionMotorTorqueSpeedCurve curve;
  TTSInductionMotorCurveInput in = Input(DoubleCage(1), 1.0, 1.0);
  curve.Compute(in);
  ASSERT_EQ(curve.Count(), 101);
  EXPECT_EQ(curve.Point(1)->SGGetField(tsfield::IndMotorCurveSlip, 0, 6, 3), FormatRealWithDecimals(6, 3, 1.0));
  EXPECT_EQ(curve.Point(1)->SGGetField(tsfield::IndMotorCurveSpeed, 0, 6, 3), FormatRealWithDecimals(6, 3, 0.0));
  // The end of the table must be exactly zero slip, not a rounding remainder from repeated steps.
  EXPECT_EQ(curve.Point(101)->Slip, 0.0F);
  EXPECT_EQ(curve.Point(101)->SGGetField(tsfield::IndMotorCurveSpeed, 0, 6, 3), FormatRealWithDecimals(6, 3, 1.0));
  EXPECT_NEAR(curve.Point(51)->Slip, 0.5F, 1e-6);
  // Points are numbered from 1, and an index outside the table gives null.
  EXPECT_EQ(curve.Point(0), nullptr);
  EXPECT_EQ(curve.Point(102), nullptr);
}

TEST(TSInductionMotorCurveTest, TorqueAndPowerFollowTheEquivalentCircuit) {
  for (int type : {1, 2}) {
    const TTSInductionMotorData motor = DoubleCage(type);
    TInductionMotorTorqueSpeedCurve curve;
    curve.Compute(Input(motor, 0.95));
    ASSERT_EQ(curve.Count(), 101);
    // Point k has slip 1 - (k - 1) / 100, so these are 1, 0.9, 0.5, 0.1 and 0.01. Point 101 is
    // left out because Circuit cannot take slip 0.
    for (int k : {1, 11, 51, 91, 100}) {
      const TInductionMotorTorqueSpeedCurvePoint& point = *curve.Point(k);
      double p = 0.0;
      double te = 0.0;
      Circuit(motor, 0.95, point.Slip, p, te);
      // The absolute 1e-6 keeps the allowance from vanishing where the value is close to zero.
      EXPECT_NEAR(point.RealPower, p, 1e-5 * std::fabs(p) + 1e-6) << type << " at slip " << point.Slip;
      EXPECT_NEAR(point.ElectricalTorque, te, 1e-5 * std::fabs(te) + 1e-6) << type << " at slip " << point.Slip;
    }
  }
}

// The engine's motor with the same circuit finds its slip by its own search.
TEST(TSInductionMotorCurveTest, TheOperatingPointIsTheEnginesInitialSlip) {
  for (double power : {0.3, 0.8}) {
    const TTSInductionMotorData motor = DoubleCage(1);
    TInductionMotorTorqueSpeedCurve curve;
    curve.Compute(Input(motor, 1.0, power));
    ASSERT_EQ(curve.Status, TTSMotorOperatingStatus::Found) << power;
    TTxGenericInductionMotorModel engine(nullptr, nullptr, TTxGenericInductionMotorModel::TKind::CIM6);
    // These settings select the circuit that MotorType 1 stands for; R1 and X1 go into Rr and Xr.
    engine.SingleCage = false;
    engine.IT = 1;
    engine.Rs = motor.Ra;
    engine.Xs = motor.Xa;
    engine.Xm = motor.Xm;
    engine.Rr = motor.R1;
    engine.Xr = motor.X1;
    engine.R2 = motor.R2;
    engine.X2 = motor.X2;
    const TTxSlipSearch search = engine.SolveSlipForPower(power, TInductionMotorTorqueSpeedCurve::kSearchTolerance, 1.0);
    ASSERT_EQ(search.Code, 0) << power;
    // Both slips draw the power within the tolerance.
    EXPECT_NEAR(curve.RealPowerAtSlip(search.Slip), curve.RealPowerAtSlip(curve.OperatingSlip),
                2.0 * TInductionMotorTorqueSpeedCurve::kSearchTolerance)
        << power;
    // Each search may stop on either side of the power, so the slips need not be identical and
    // their powers may differ by two tolerances.
    EXPECT_NEAR(curve.OperatingSlip, search.Slip, 1e-3) << power;
    EXPECT_NEAR(curve.OperatingQ, search.Q, 1e-3) << power;
  }
}

TEST(TSInductionMotorCurveTest, MechanicalLoadAndSearchEdges) {
  const TTSInductionMotorData base = DoubleCage(1);
  {
    SCOPED_TRACE("no speed terms: the mechanical torque is T0 at every speed");
    TTSInductionMotorData m = base;
    m.A = 0.0;
    TInductionMotorTorqueSpeedCurve curve;
    curve.Compute(Input(m));
    for (int k = 1; k <= curve.Count(); ++k)
      EXPECT_FLOAT_EQ(curve.Point(k)->MechanicalTorque, static_cast<float>(curve.OperatingTorque)) << k;
  }
  {
    SCOPED_TRACE("E = 0: the D term is constant, and Tmech at the operating speed is T0");
    TTSInductionMotorData m = base;
    m.A = 0.0;
    m.D = 0.7;
    m.E = 0.0;
    TInductionMotorTorqueSpeedCurve curve;
    curve.Compute(Input(m));
    // At standstill this needs 0 to the power 0 to count as 1. The D term is then 0.7 at both
    // speeds.
    EXPECT_FLOAT_EQ(curve.Point(1)->MechanicalTorque, curve.Point(60)->MechanicalTorque);
    m.E = 2.0;
    curve.Compute(Input(m));
    const double w0 = 1.0 - curve.OperatingSlip;
    // The constant term makes the load factor 1 at w0. If w0 were 0.98, c0 would be 1 - 0.7 *
    // 0.9604 = 0.328, giving 0.328 of T0 at standstill and 1.028 at synchronous speed.
    const double c0 = 1.0 - 0.7 * w0 * w0;
    EXPECT_NEAR(curve.Point(1)->MechanicalTorque, curve.OperatingTorque * c0, 1e-5);  // w = 0
    EXPECT_NEAR(curve.Point(101)->MechanicalTorque, curve.OperatingTorque * (c0 + 0.7), 1e-5);  // w = 1
  }
  {
    SCOPED_TRACE("a voltage of 0 empties the table and keeps the operating point");
    TInductionMotorTorqueSpeedCurve curve;
    curve.Compute(Input(base));
    const double slip = curve.OperatingSlip;
    curve.Compute(Input(base, 0.0));
    EXPECT_EQ(curve.Count(), 0);
    EXPECT_EQ(curve.OperatingSlip, slip);
    // Found can therefore accompany an empty table, so check Count before reading points.
    EXPECT_EQ(curve.Status, TTSMotorOperatingStatus::Found);
  }
  {
    SCOPED_TRACE("a single cage: both motor types give the same curve and point");
    TTSInductionMotorData one = base;
    // Zeros here mean that the second cage is absent, not that it shorts the first. Both layouts
    // then reduce to R1 / s in series with X1.
    one.R2 = one.X2 = 0.0;
    TTSInductionMotorData two = one;
    two.MotorType = 2;
    TInductionMotorTorqueSpeedCurve a;
    TInductionMotorTorqueSpeedCurve b;
    a.Compute(Input(one));
    b.Compute(Input(two));
    EXPECT_EQ(a.OperatingSlip, b.OperatingSlip);
    for (int k = 1; k <= a.Count(); ++k) {
      EXPECT_FLOAT_EQ(a.Point(k)->ElectricalTorque, b.Point(k)->ElectricalTorque) << k;
      EXPECT_FLOAT_EQ(a.Point(k)->ReactivePower, b.Point(k)->ReactivePower) << k;
    }
  }
  {
    SCOPED_TRACE("the zero-slip power: slip 0, found, Q and torque at slip 0");
    TInductionMotorTorqueSpeedCurve curve;
    // This first run only loads the motor and voltage that RealPowerAtSlip works with.
    curve.Compute(Input(base, 1.0, 0.0));
    // At slip 0 the rotor is open and only Ra, Xa and Xm carry current: 0.01 / (0.01^2 + 3.1^2),
    // about 0.00104.
    const double p0 = curve.RealPowerAtSlip(0.0);
    curve.Compute(Input(base, 1.0, p0));
    EXPECT_EQ(curve.Status, TTSMotorOperatingStatus::Found);
    EXPECT_EQ(curve.OperatingSlip, 0.0);
    EXPECT_EQ(curve.OperatingQ, curve.EvaluateAtSlip(0.0).Q);
    EXPECT_EQ(curve.OperatingTorque, curve.EvaluateAtSlip(0.0).ElectricalTorque);
  }
  {
    SCOPED_TRACE("powers out of reach: too low, too high, and no mechanical torque shown");
    TInductionMotorTorqueSpeedCurve curve;
    curve.Compute(Input(base, 1.0, -1.0));
    EXPECT_EQ(curve.Status, TTSMotorOperatingStatus::PowerTooLow);
    // With at least Xa = 0.1 in series, the circuit can draw no more than 1 / (2 * 0.1) = 5 at
    // voltage 1.
    curve.Compute(Input(base, 1.0, 50.0));
    EXPECT_EQ(curve.Status, TTSMotorOperatingStatus::PowerTooHigh);
    ASSERT_EQ(curve.Count(), 101);
    // Mechanical torque is scaled by the operating torque, so without an operating point its text
    // is blank, while the electrical columns are still filled.
    EXPECT_EQ(curve.Point(5)->SGGetField(tsfield::IndMotorCurveMechTorque, 0, 7, 4), "");
    EXPECT_NE(curve.Point(5)->SGGetField(tsfield::IndMotorCurveElectTorque, 0, 7, 4), "");
  }
  {
    SCOPED_TRACE("a circuit of no impedance draws nothing");
    TTSInductionMotorData zero;
    TInductionMotorTorqueSpeedCurve curve;
    curve.Compute(Input(zero));
    ASSERT_EQ(curve.Count(), 101);
    EXPECT_EQ(curve.Point(101)->RealPower, 0.0F);
    // Dividing the voltage by zero impedance would give an infinite current, so the curve has to
    // handle this case separately.
    EXPECT_TRUE(std::isfinite(curve.Point(50)->CurrentMagnitude));
  }
}

}  // namespace
}  // namespace ky
