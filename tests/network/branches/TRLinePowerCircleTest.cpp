// Power circles and the long-line model of a branch, checked against a pi circuit worked
// out here with complex numbers.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <complex>
#include <string>

#include "case/OPFSystem.h"
#include "foundation/KyVector.h"
#include "network/branches/BranchLineShunts.h"
#include "network/buses/Bus.h"
#include "network/CaseBuilder.h"
#include "network/branches/TRLine.h"

namespace ky {
namespace tr_line_power_circle_test {

using TComplex = std::complex<double>;
using TABCD = std::array<TComplex, 4>;

// Chain matrix of a pi section: series Z, total shunt Y split in halves.
TABCD PiChain(TComplex z, TComplex y) {
  // Entries are A, B, C and D in row order. A equals D because half of Y sits at each end, and AD
  // - BC works out to 1.
  const TComplex a = 1.0 + z * y / 2.0;
  return {a, z, y * (1.0 + z * y / 4.0), a};
}

// Product of two row-ordered 2 by 2 matrices. The order counts: the section nearer the sending end
// must be the left factor.
TABCD Times(const TABCD& m, const TABCD& n) {
  return {m[0] * n[0] + m[1] * n[2], m[0] * n[1] + m[1] * n[3], m[2] * n[0] + m[3] * n[2],
          m[2] * n[1] + m[3] * n[3]};
}

// The branches under test run from bus 1 to bus 2 unless told otherwise. Bus 3 serves as the new
// middle bus when a line is split.
class TRLinePowerCircleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int n : {1, 2, 3}) test::AddTestBus(ps_, n);
    Bus(1)->SetVoltPolar(1.02, 0.10);
    Bus(2)->SetVoltPolar(0.98, -0.05);
  }
  TBus* Bus(int n) const { return ps_.GetBusByNumber(n); }
  // Inserts the branch before its impedances are set. ps_ is given the pointer and the fixture
  // does not delete it.
  TTRLine* Branch(double r, double x, double b, int from = 1, int to = 2) {
    auto* line = new TTRLine(Bus(from), Bus(to), "1", 1, KyBranchDeviceLine);
    EXPECT_TRUE(ps_.InsertBranch(line));
    line->SetR(r);
    line->SetX(x);
    line->SetB(b);
    return line;
  }
  static TComplex V(const TBus* bus) { return {bus->GetBusE(), bus->GetBusF()}; }

  TOPFSystem ps_{"Circles"};
};

TEST_F(TRLinePowerCircleTest, EndPowersLieOnTheirCircles) {
  TTRLine* line = Branch(0.01, 0.1, 0.02);
  line->SetTap(1.05);
  // This helper takes B before G: here B is -0.04 and G 0.003, as y1 below spells out.
  SetLineShunt(*line, "1", true, 1, -0.04F, 0.003F);
  SetLineShunt(*line, "1", false, 1, 0.02F, 0.0F);
  const TComplex y = 1.0 / TComplex(line->GetR(), line->GetX());
  const double t = 1.05;
  const TComplex y1(0.003 + line->GetG() / 2, -0.04 + line->GetB() / 2);
  const TComplex y2(0.0 + line->GetG() / 2, 0.02 + line->GetB() / 2);
  // For fixed magnitudes an end's power moves on a circle as the angle varies: the self admittance
  // sets the centre and the mutual term the radius. Turning bus 2 alone must therefore keep both
  // ends on their circles.
  for (double angle : {-1.2, -0.4, 0.0, 0.3, 1.0, 2.5}) {
    Bus(2)->SetVoltPolar(0.98, angle);
    const TComplex v1 = V(Bus(1));
    const TComplex v2 = V(Bus(2));
    // The tap sits at the from end: it divides the series admittance by t squared in that end's
    // own term and by t in the mutual terms.
    const TComplex s1 = v1 * std::conj((y / (t * t) + y1) * v1 - y / t * v2);
    const TComplex s2 = v2 * std::conj((y + y2) * v2 - y / t * v1);
    const auto c1 = line->GetPowerCircle(true);
    const auto c2 = line->GetPowerCircle(false);
    EXPECT_NEAR(std::abs(s1 - TComplex(c1.P, c1.Q)), c1.Radius, 1e-5) << angle;
    EXPECT_NEAR(std::abs(s2 - TComplex(c2.P, c2.Q)), c2.Radius, 1e-5) << angle;
    // The branch's own flows agree.
    double p = 0, q = 0;
    line->ComputeFlowAtBus(Bus(1), p, false, q);
    EXPECT_NEAR(p, s1.real(), 1e-5);
    EXPECT_NEAR(q, s1.imag(), 1e-5);
  }
}

TEST_F(TRLinePowerCircleTest, LimitPointsMeetBothCircles) {
  TTRLine* line = Branch(0.01, 0.1, 0.02);
  const auto c1 = line->GetPowerCircle(true);
  const auto c2 = line->GetPowerCircle(false);
  const double limit = 3.0;
  double p1 = 0, q1 = 0, p2 = 0, q2 = 0;
  // The last argument picks the direction: 1 sends power in at the from end and out at the to end,
  // -1 the reverse.
  line->GetPowerCircleLimitPoints(false, p1, q1, p2, q2, limit, 1);
  // Both outputs, Q included, lie on the limit circle and on the end's circle.
  EXPECT_NEAR(std::hypot(p1, q1), limit, 1e-9);
  EXPECT_NEAR(std::hypot(p1 - c1.P, q1 - c1.Q), c1.Radius, 1e-9);
  EXPECT_NEAR(std::hypot(p2, q2), limit, 1e-9);
  EXPECT_NEAR(std::hypot(p2 - c2.P, q2 - c2.Q), c2.Radius, 1e-9);
  EXPECT_GT(p1, 0);
  EXPECT_LT(p2, 0);
  double n1 = 0, nq1 = 0, n2 = 0, nq2 = 0;
  line->GetPowerCircleLimitPoints(false, n1, nq1, n2, nq2, limit, -1);
  EXPECT_LT(n1, 0);
  EXPECT_GT(n2, 0);
  EXPECT_NEAR(std::hypot(n1 - c1.P, nq1 - c1.Q), c1.Radius, 1e-9);

  // A limit beyond the circle's reach gives the extreme point; circles that do not meet too.
  line->GetPowerCircleLimitPoints(false, p1, q1, p2, q2, 1000, 1);
  // The centre lies about 10.3 from the origin and the radius is about 9.9. A limit of 1000
  // encloses the whole circle and one of 1e-4 stays clear of it, so neither intersects.
  EXPECT_NEAR(p1, c1.P + c1.Radius, 1e-12);
  EXPECT_NEAR(q1, c1.Q, 1e-12);
  line->GetPowerCircleLimitPoints(false, p1, q1, p2, q2, 1e-4, 1);
  EXPECT_NEAR(p1, c1.P + c1.Radius, 1e-12);
  EXPECT_NEAR(p2, c2.P - c2.Radius, 1e-12);
}

TEST_F(TRLinePowerCircleTest, QForP) {
  TTRLine* line = Branch(0.01, 0.1, 0.02);
  const auto c1 = line->GetPowerCircle(true);
  const auto c2 = line->GetPowerCircle(false);
  double q1 = 0, q2 = 0;
  // The to end's P is passed before the from end's, so -0.5 belongs to c2 and 0.5 to c1.
  line->GetPowerCircleQForP(q1, q2, -0.5, 0.5);
  EXPECT_NEAR(std::hypot(0.5 - c1.P, q1 - c1.Q), c1.Radius, 1e-9);
  EXPECT_NEAR(std::hypot(-0.5 - c2.P, q2 - c2.Q), c2.Radius, 1e-9);
  // A given P cuts the circle at two Q values mirrored about the centre, so the other root is 2 *
  // c1.Q - q1.
  EXPECT_LT(std::fabs(q1), std::fabs(2 * c1.Q - q1));  // the smaller of the two
  line->GetPowerCircleQForP(q1, q2, 1e6, 1e6);         // outside both circles
  EXPECT_DOUBLE_EQ(q1, c1.Q);
  EXPECT_DOUBLE_EQ(q2, c2.Q);
  // With no voltage at one end both results are expected to be exactly 0.
  Bus(2)->SetVoltPolar(0, 0);
  line->GetPowerCircleQForP(q1, q2, 0.5, 0.5);
  EXPECT_EQ(q1, 0);
  EXPECT_EQ(q2, 0);
}

TEST_F(TRLinePowerCircleTest, SplitSectionsReproduceTheLine) {
  TTRLine* line = Branch(0.02, 0.3, 0.5);
  line->SetG(0.0001);
  SetLineShunt(*line, "1", true, 1, -0.1F, 0.0F);
  const TComplex z(line->GetR(), line->GetX());
  const TComplex yTotal(line->GetG(), line->GetB());
  for (double percent : {50.0, 30.0, 85.0}) {
    // The two sections are local objects that are never inserted into ps_; they only receive the
    // split values.
    TTRLine first(Bus(1), Bus(3), "1", 1, KyBranchDeviceLine);
    TTRLine second(Bus(3), Bus(2), "1", 1, KyBranchDeviceLine);
    // Set beforehand so that the check below shows the split clears it.
    first.SetStateFlag(KyBranchStateStatusSwitched, true);
    line->SplitLongLine(first, second, true, percent);
    // The line shunt is left out of this matrix: the sections must reproduce the line's own R, X,
    // G and B, not the shunt at its end.
    const TABCD whole = PiChain(z, yTotal);
    const TABCD parts =
        Times(PiChain({first.GetR(), first.GetX()}, {first.GetG(), first.GetB()}),
              PiChain({second.GetR(), second.GetX()}, {second.GetG(), second.GetB()}));
    for (int k = 0; k < 4; ++k)
      EXPECT_LT(std::abs(parts[k] - whole[k]), 1e-5 * (1 + std::abs(whole[k]))) << percent << k;
    EXPECT_FALSE(first.GetStateFlag(KyBranchStateStatusSwitched));
    // Kirchhoff at the new bus: what the first section delivers the second takes.
    const TComplex v1 = V(Bus(1)), v2 = V(Bus(2)), vm = V(Bus(3));
    const TComplex z1(first.GetR(), first.GetX()), z2(second.GetR(), second.GetX());
    const TComplex y1(first.GetG(), first.GetB()), y2(second.GetG(), second.GetB());
    const TComplex out1 = vm * y1 / 2.0 + (vm - v1) / z1;
    const TComplex out2 = vm * y2 / 2.0 + (vm - v2) / z2;
    EXPECT_LT(std::abs(out1 + out2), 1e-4) << percent;
  }
  TTRLine a(Bus(1), Bus(3), "1", 1, KyBranchDeviceLine);
  TTRLine b(Bus(3), Bus(2), "1", 1, KyBranchDeviceLine);
  // Without charging the split is plain proportion: half of 0.02 and 0.3 gives 0.01 and 0.15, and
  // B stays 0.
  TTRLine* plain = Branch(0.02, 0.3, 0, 1, 3);
  plain->SplitLongLine(a, b, false, 50);
  EXPECT_FLOAT_EQ(a.GetR(), 0.01F);
  EXPECT_FLOAT_EQ(b.GetX(), 0.15F);
  EXPECT_EQ(a.GetB(), 0);
}

TEST_F(TRLinePowerCircleTest, VoltageProfileRunsFromEndToEnd) {
  TTRLine* line = Branch(0.02, 0.3, 0.5);
  TKySVector positions;
  TKySVector magnitudes;
  ASSERT_TRUE(line->GetVoltageProfile(5, positions, magnitudes));
  ASSERT_EQ(magnitudes.Count(), 5);
  // The vectors count from 1, so point 3 of 5 lies halfway along the line.
  EXPECT_FLOAT_EQ(positions.Get(3), 0.5F);
  EXPECT_NEAR(magnitudes.Get(1), 1.02, 1e-6);
  EXPECT_NEAR(magnitudes.Get(5), 0.98, 1e-5);
  TKySVector p2, m2;
  // Zero shunt admittance makes the propagation constant zero and the characteristic impedance
  // unbounded, so this case has to avoid that division.
  ASSERT_TRUE(Branch(0.02, 0.3, 0)->GetVoltageProfile(2, p2, m2));  // no charging
  EXPECT_NEAR(m2.Get(2), 0.98, 1e-5);
  line->SetIsTransformer(true);
  // The long-line model does not apply to a transformer, so both questions are refused once the
  // flag is set.
  EXPECT_FALSE(line->GetVoltageProfile(5, positions, magnitudes));
  std::complex<double> gammaL, zc;
  EXPECT_FALSE(line->GetLongLineConstants(gammaL, zc));
}

}  // namespace tr_line_power_circle_test
}  // namespace ky
