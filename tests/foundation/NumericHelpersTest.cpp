/*
 * Pins the numeric helpers' results where a convention has to be chosen: zero arguments, range
 * ends, empty ranges and bit numbers that do not exist. Small tables of local Case structs drive
 * the checks that share one shape, and single expectations cover the rest. Results that can carry
 * rounding are mostly compared with a tolerance. Where a helper reports through a reference
 * parameter, the variable is preset so that a call that leaves it untouched shows up. The tests
 * share no state and can run in any order.
 */
#include "foundation/NumericHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace ky;

namespace numeric_helpers_test {
constexpr double kPi = std::numbers::pi;

TEST(NumericHelpers, AnglesAndElementaryFunctions) {
  struct Case {
    double Y, X, Angle;
  };
  // The origin is a convention of its own: (0, 0) must give pi/2, where std::atan2 gives 0. The
  // diagonal rows catch a lost quadrant: Y = 1, X = -1 is 3*pi/4, while a plain arctangent of Y/X
  // would give -pi/4.
  for (const Case& c : {Case{0, 1, 0}, Case{1, 0, kPi / 2}, Case{-1, 0, -kPi / 2}, Case{0, 0, kPi / 2},
                        Case{0, -1, kPi}, Case{1, -1, 3 * kPi / 4}, Case{-1, -1, -3 * kPi / 4},
                        Case{-1, 1, -kPi / 4}})
    EXPECT_NEAR(ArcTan2YX(c.Y, c.X), c.Angle, 1e-15) << c.Y << "," << c.X;

  EXPECT_NEAR(WrapAngle(3 * kPi / 2), -kPi / 2, 1e-12);
  EXPECT_NEAR(WrapAngle(-3 * kPi / 2), kPi / 2, 1e-12);
  // An odd multiple of pi lies on the border of the wrapped range and must come out as +pi, not
  // -pi.
  EXPECT_NEAR(WrapAngle(5 * kPi), kPi, 1e-12);
  // One whole turn is taken off and the sign stays: -5*pi/2 becomes -pi/2, not 3*pi/2.
  EXPECT_NEAR(AngleModulo2Pi(-5 * kPi / 2), -kPi / 2, 1e-12);
  EXPECT_NEAR(ArcCosOfAbs(0), kPi / 2, 1e-15);
  // The sign is dropped first, so -0.5 gives pi/3 rather than 2*pi/3.
  EXPECT_NEAR(ArcCosOfAbs(-0.5), std::acos(0.5), 1e-12);
  EXPECT_NEAR(ArcSinOf(1), kPi / 2, 0);
  EXPECT_NEAR(ArcSinOf(-1), -kPi / 2, 0);
  EXPECT_NEAR(ArcSinOf(0.5), kPi / 6, 1e-12);
  EXPECT_NEAR(TanOf(kPi / 4), 1, 1e-12);
  EXPECT_NEAR(Log10Of(1000), 3, 1e-12);
  EXPECT_NEAR(PowerOfTenReal(-2), 0.01, 1e-15);
  // A power computed through a logarithm has no finite value for base 0, so both zero-base results
  // are pinned exactly.
  EXPECT_EQ(RealPower(0, 0), 1);
  EXPECT_EQ(RealPower(0, 2), 0);
  EXPECT_NEAR(RealPower(2, 10), 1024, 1e-9);
  // The result is floor(log10(|x|)) + 1: 150 gives 2 + 1 = 3 and -0.05 gives -2 + 1 = -1. Zero has
  // no logarithm and is fixed at 1.
  EXPECT_EQ(DecimalExponent(0), 1);
  EXPECT_EQ(DecimalExponent(150), 3);
  EXPECT_EQ(DecimalExponent(-0.05), -1);
  EXPECT_EQ(SignOf(-3), -1);
  EXPECT_EQ(SignOf(0), 0);
  EXPECT_EQ(SignOf(2.5), 1);
  EXPECT_EQ(ReciprocalOrZero(0), 0);
  EXPECT_EQ(ReciprocalOrZero(4), 0.25);
}

TEST(NumericHelpers, LimitsAndBands) {
  struct Case {
    double X;
    double Result;
    int Flag;
  };
  // Flag 1 means at or above the upper limit, 2 at or below the lower one, 0 strictly between. A
  // value equal to a limit is flagged although it comes back unchanged.
  for (const Case& c : {Case{5, 5, 1}, Case{7, 5, 1}, Case{0, 0, 2}, Case{-1, 0, 2}, Case{2.5, 2.5, 0}}) {
    int flag = -1;
    EXPECT_EQ(ClampWithFlag(flag, c.X, 0, 5), c.Result) << c.X;
    EXPECT_EQ(flag, c.Flag) << c.X;
  }
  EXPECT_EQ(ClampReal(7, 0, 5), 5);
  EXPECT_EQ(ClampReal(-7, 0, 5), 0);
  EXPECT_EQ(ClampInt(3, 0, 5), 3);
  EXPECT_EQ(ClampInt(9, 0, 5), 5);
  EXPECT_EQ(MinReal(1, 2), 1);
  EXPECT_EQ(MaxReal(1, 2), 2);
  EXPECT_EQ(MinInt(-1, 2), -1);
  // DeadBand takes the band's width off what passes (3 becomes 2), while ZeroInsideBand lets the
  // value through whole. For the latter the edge itself counts as inside, so -1 with band 1 gives
  // 0.
  EXPECT_EQ(DeadBand(3, 1), 2);
  EXPECT_EQ(DeadBand(-3, 1), -2);
  EXPECT_EQ(DeadBand(0.5, 1), 0);
  EXPECT_EQ(ZeroInsideBand(3, 1), 3);
  EXPECT_EQ(ZeroInsideBand(-1, 1), 0);
  EXPECT_NEAR(WrapToRange(370, 0, 360), 10, 1e-9);
  EXPECT_NEAR(WrapToRange(-10, 0, 360), 350, 1e-9);
  // The upper end stays as it is instead of folding to 0. A range of zero width, as in the next
  // check, has no period to fold by and returns the value unchanged.
  EXPECT_EQ(WrapToRange(360, 0, 360), 360);
  EXPECT_EQ(WrapToRange(50, 5, 5), 50);
  EXPECT_EQ(CompareWithTolerance(1.05, 1, 0.1), 0);
  EXPECT_EQ(CompareWithTolerance(1.2, 1, 0.1), 1);
  EXPECT_EQ(CompareWithTolerance(0.8, 1, 0.1), -1);
}

TEST(NumericHelpers, SmallAlgebra) {
  EXPECT_EQ(Det2(1, 2, 3, 4), -2);
  EXPECT_EQ(Det3(2, 0, 1, 1, 3, 2, 1, 1, 1), 2 * (3 - 2) - 0 + 1 * (1 - 3));

  struct Case {
    double A, B, C;
    double R1, R2;
    bool IsComplex;
  };
  // Real roots come larger first. For a complex pair R1 is the real part and R2 the imaginary
  // part: x^2 + 2x + 5 has roots -1 +/- 2j. A double root is reported as complex with R2 = 0.
  for (const Case& c : {Case{1, -3, 2, 2, 1, false}, Case{1, 2, 5, -1, 2, true}, Case{1, 2, 1, -1, 0, true}}) {
    const TQuadraticRoots r = QuadraticRoots(c.A, c.B, c.C);
    EXPECT_TRUE(r.Solved);
    EXPECT_EQ(r.IsComplex, c.IsComplex) << c.B;
    EXPECT_DOUBLE_EQ(r.R1, c.R1) << c.B;
    EXPECT_DOUBLE_EQ(r.R2, c.R2) << c.B;
  }
  // Not a quadratic: reported, not answered with roots made of a division by zero.
  const TQuadraticRoots none = QuadraticRoots(0, 2, 4);
  EXPECT_FALSE(none.Solved);
  EXPECT_TRUE(std::isfinite(none.R1) && std::isfinite(none.R2));

  TComplexS s;
  ComplexSinh(s, 0.5, 0.25);
  EXPECT_FLOAT_EQ(s.Re, static_cast<float>(std::sinh(0.5) * std::cos(0.25)));
  EXPECT_FLOAT_EQ(s.Im, static_cast<float>(std::cosh(0.5) * std::sin(0.25)));
  TComplexS c;
  ComplexCosh(c, 0.5, 0.25);
  EXPECT_FLOAT_EQ(c.Re, static_cast<float>(std::cosh(0.5) * std::cos(0.25)));
  TComplexS t;
  // With a zero real part, tanh(jb) equals j*tan(b), which gives a simple reference value.
  ComplexTanh(t, 0.0, 0.25);
  EXPECT_NEAR(t.Im, std::tan(0.25), 1e-6);
  EXPECT_NEAR(t.Re, 0, 1e-7);

  const TComplex power = MultiplyByConjugate({1, 2}, {3, 4});  // (1+2j)(3-4j) = 11 + 2j
  EXPECT_EQ(power.Re, 11);
  EXPECT_EQ(power.Im, 2);
  const double a = 0.3;
  const TComplex z = ComplexFromPolar(2, 1.0);
  // The sine is passed before the cosine. Multiplying by the conjugate subtracts the angle, so 1.0
  // becomes 0.7 and the magnitude stays 2.
  const TComplex back = RotateByConjugate(z, std::sin(a), std::cos(a));
  EXPECT_NEAR(ComplexArg(back), 1.0 - a, 1e-12);
  EXPECT_NEAR(ComplexAbs(back), 2, 1e-12);

  EXPECT_EQ(BinomialCoefficient(10, 5), 252);
  EXPECT_EQ(BinomialCoefficient(20, 3), 1140);
  EXPECT_EQ(BinomialCoefficient(5, 0), 1);
  EXPECT_EQ(BinomialCoefficient(3, 4), -1);
  EXPECT_EQ(BinomialTerm(10, 5, 1), 252);
  EXPECT_EQ(BinomialTerm(11, 3, 2), 1);
  EXPECT_EQ(BinomialTerm(0, 0, 2), 1);
  // The term is C(n, k) * x^k: here 4 * 0.5 = 2, and below C(10, 8) * 2^8 = 45 * 256.
  EXPECT_NEAR(BinomialTerm(4, 1, 0.5), 2, 1e-12);
  EXPECT_NEAR(BinomialTerm(10, 8, 2), 45 * 256, 1e-9);

  double x = 1;
  double y = 2;
  SwapValues(x, y);
  EXPECT_EQ(x, 2);
  struct Rec {
    int A, B, C;
  } r1{1, 2, 3}, r2{4, 5, 6};
  SwapValues(r1, r2);
  EXPECT_EQ(r1.C, 6);
  EXPECT_EQ(r2.A, 1);
}

TEST(NumericHelpers, TogglesAndBits) {
  struct Case {
    bool Current, On, Off, Result;
  };
  // When On and Off differ, On decides the result. When both are false the current state flips,
  // and when both are true it is kept.
  for (const Case& c : {Case{true, false, false, false}, Case{false, false, false, true},
                        Case{false, true, true, false}, Case{true, true, true, true},
                        Case{false, true, false, true}, Case{true, false, true, false}})
    EXPECT_EQ(ApplyToggle(c.Current, c.On, c.Off), c.Result);
  EXPECT_FALSE(ApplyToggleBool(5, false, false));
  EXPECT_TRUE(ApplyToggleBool(0, false, false));

  // A third argument within 0..2 is taken as the new value. Both -1 and 3 lie outside, so the
  // current value steps on by one modulo 3: 2 goes to 0, and 0 goes to 1.
  EXPECT_EQ(CycleValue(2, 3, -1), 0);
  EXPECT_EQ(CycleValue(0, 3, 2), 2);
  EXPECT_EQ(CycleValue(0, 3, 3), 1);
  EXPECT_EQ(BoolToInt(true), 1);
  EXPECT_TRUE(RealToBoolean(0.7));
  EXPECT_FALSE(RealToBoolean(0.4));
  EXPECT_TRUE(RealToBoolean(-1.2));

  std::uint8_t b = 0;
  // Bits are numbered from 1 at the least significant end, so bits 1 and 8 make 0x01 + 0x80 =
  // 0x81.
  SetByteBit(b, 1, true);
  SetByteBit(b, 8, true);
  EXPECT_EQ(b, 0x81);
  EXPECT_TRUE(ByteBitIsSet(b, 8));
  EXPECT_FALSE(ByteBitIsSet(b, 2));
  EXPECT_FALSE(ByteBitIsSet(b, 9));  // outside 1..8
  SetByteBit(b, 1, false);
  // There is no bit 0, so this call must change nothing; only the clearing of bit 1 turns 0x81
  // into 0x80.
  SetByteBit(b, 0, true);
  EXPECT_EQ(b, 0x80);

  std::uint16_t w = 0;
  SetWordBit(w, 9, true);
  SetWordBit(w, 16, true);
  EXPECT_EQ(w, 0x8100);
  EXPECT_TRUE(WordBitIsSet(w, 9));
  EXPECT_FALSE(WordBitIsSet(w, 8));

  std::uint8_t pair = 0x04;  // bit 3 set
  SetByteBitPair(pair, 3, 2);
  EXPECT_EQ(pair, 0x08);  // bit 3 cleared, bit 4 set
  EXPECT_EQ(GetByteBitPair(pair, 3), 2);
  SetByteBitPair(pair, 3, 3);
  EXPECT_EQ(GetByteBitPair(pair, 3), 3);
  // Writing 1 has to clear the upper bit of the pair as well as keep the lower one: 0x0C becomes
  // 0x04.
  SetByteBitPair(pair, 3, 1);
  EXPECT_EQ(pair, 0x04);
}

TEST(NumericHelpers, NiceSteps) {
  struct Case {
    double V;
    double Step;
    int Ticks;
  };
  // The step keeps the sign of the value, as -7 giving -8 shows. An exact 10 moves up to 12, while
  // 250 is already a nice step and stays.
  for (const Case& c : {Case{0.013, 0.12, 6}, Case{16, 20, 4}, Case{-7, -8, 4}, Case{3, 4, 4}, Case{1, 1.2, 6},
                        Case{9.5, 10, 4}, Case{250, 250, 5}, Case{280, 300, 6}, Case{10, 12, 6}}) {
    int ticks = 0;
    EXPECT_NEAR(NiceStepAbove(0, ticks, c.V), c.Step, 1e-12) << c.V;
    EXPECT_EQ(ticks, c.Ticks) << c.V;
  }
  int ticks = 0;
  // A zero value has no step; the tick count then falls back to the first argument.
  EXPECT_EQ(NiceStepAbove(9, ticks, 0), 0);
  EXPECT_EQ(ticks, 9);
  // Step 20 comes with 4 ticks, and 14 requested ticks hold three whole groups of 4, hence 12.
  NiceStepAbove(14, ticks, 16);
  EXPECT_EQ(ticks, 4 * 3);

  float lo = -1;
  float hi = -1;
  NiceAxisRange(5, lo, hi, 0, 47);
  EXPECT_EQ(lo, 0);
  EXPECT_EQ(hi, 50);
  NiceAxisRange(5, lo, hi, 47, 0);  // reversed data gives the reversed axis
  EXPECT_EQ(lo, 50);
  EXPECT_EQ(hi, 0);
  NiceAxisRange(4, lo, hi, -13, 27);  // raw step 10, nice step 12
  EXPECT_EQ(lo, -24);
  EXPECT_EQ(hi, 24);
  // Equal ends with zero divisions must leave both ends at the value.
  NiceAxisRange(0, lo, hi, 3, 3);
  EXPECT_EQ(lo, 3);
  EXPECT_EQ(hi, 3);
  EXPECT_GE(ProcessorCount(), 1);
}
}  // namespace numeric_helpers_test
