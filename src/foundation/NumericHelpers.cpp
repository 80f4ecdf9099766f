/*
 * Small numeric functions for angles, limits, rounding, complex values, bits and chart axes. They
 * keep no state: results come back as return values or through reference parameters. A few build
 * on each other, such as the angle functions on WithoutWholeTurns, BinomialTerm on RealPower and
 * NiceAxisRange on NiceStepAbove. Special arguments such as zero are mostly answered by an
 * explicit test before the formula that could not take them.
 */
#include "foundation/NumericHelpers.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <thread>

namespace ky {

namespace {
constexpr double kNumericHelpersPi = std::numbers::pi;
constexpr double kNumericHelpersTwoPi = 2.0 * std::numbers::pi;

// The fractional part of A / 2pi times 2pi, sign of A kept.
double WithoutWholeTurns(double A) {
  // trunc cuts toward zero, which keeps the sign: 7 is 1.114 turns and gives about 0.717, and -7
  // gives about -0.717.
  const double t = A / kNumericHelpersTwoPi;
  return (t - std::trunc(t)) * kNumericHelpersTwoPi;
}
}  // namespace

// ---- Angles and elementary functions ----

double ArcTan2YX(double Y, double X) {
  // The vertical axis is answered here to avoid dividing by zero. Y = 0 belongs to the upper half,
  // so the origin gives pi/2, where std::atan2 gives 0.
  if (X == 0.0) return Y >= 0.0 ? kNumericHelpersPi / 2.0 : -kNumericHelpersPi / 2.0;
  double a = std::atan(Y / X);
  if (X < 0.0) {
    // atan covers only the right half plane, so the left half is shifted by half a turn. (Y 1, X
    // -1) goes from -pi/4 to 3pi/4, and (Y -1, X -1) from pi/4 to -3pi/4; Y = 0 gives pi.
    if (a <= 0.0)
      a += kNumericHelpersPi;
    else
      a -= kNumericHelpersPi;
  }
  return a;
}

double WrapAngle(double A) {
  double a = WithoutWholeTurns(A);
  // After whole turns are gone the angle is less than one turn from zero, so one correction is
  // enough: 4 becomes about -2.283. Both pi and -pi stay as they are.
  if (a < -kNumericHelpersPi) a += kNumericHelpersTwoPi;
  if (a > kNumericHelpersPi) a -= kNumericHelpersTwoPi;
  return a;
}

double AngleModulo2Pi(double A) { return WithoutWholeTurns(A); }

double ArcCosOfAbs(double X) {
  if (X == 0.0) return kNumericHelpersPi / 2.0;
  // Squaring drops the sign, so 0.5 and -0.5 both give pi/3. Beyond 1 in magnitude the root is of
  // a negative number and the result is NaN.
  return std::atan(std::sqrt(1.0 / (X * X) - 1.0));
}

double ArcSinOf(double X) {
  // At 1 and -1 the root below is 0, so these ends are answered without the division.
  if (X == 1.0) return kNumericHelpersPi / 2.0;
  if (X == -1.0) return -kNumericHelpersPi / 2.0;
  return std::atan(X / std::sqrt(1.0 - X * X));
}

double TanOf(double A) { return std::sin(A) / std::cos(A); }

double Log10Of(double X) { return std::log(X) / std::log(10.0); }

double PowerOfTenReal(double X) { return std::exp(std::log(10.0) * X); }

double RealPower(double Base, double Exponent) {
  // Tested before the base, so 0 to the power 0 is 1. Base must not be negative, as its logarithm
  // is NaN.
  if (Exponent == 0.0) return 1.0;
  if (Base == 0.0) return 0.0;
  return std::exp(Exponent * std::log(Base));
}

int DecimalExponent(double X) {
  if (X == 0.0) return 1;
  // 250 gives 3 and 0.05 gives -1; an exact power of ten gives its own exponent, so 100 gives 2.
  return static_cast<int>(std::ceil(std::log10(std::fabs(X))));
}

double SignOf(double X) { return X == 0.0 ? 0.0 : X / std::fabs(X); }

double ReciprocalOrZero(double X) { return X == 0.0 ? 0.0 : 1.0 / X; }

// ---- Limits and comparisons ----

double ClampReal(double X, double Min, double Max) {
  if (X > Max) return Max;
  if (X < Min) return Min;
  return X;
}

double ClampWithFlag(int& Flag, double X, double Min, double Max) {
  // The limits themselves count as reached, unlike in ClampReal, where no flag depends on it. Flag
  // is 1 at the upper limit, 2 at the lower and 0 between; the upper wins if both are equal.
  if (X >= Max) {
    Flag = 1;
    return Max;
  }
  if (X <= Min) {
    Flag = 2;
    return Min;
  }
  Flag = 0;
  return X;
}

int ClampInt(int X, int Min, int Max) {
  if (X > Max) return Max;
  if (X < Min) return Min;
  return X;
}

double MinReal(double X, double Y) { return X < Y ? X : Y; }
double MaxReal(double X, double Y) { return X > Y ? X : Y; }
int MinInt(int X, int Y) { return X < Y ? X : Y; }

double DeadBand(double X, double Band) {
  // The band is subtracted, so the result starts from 0 at its edge without a jump: 3 with band 2
  // gives 1. ZeroInsideBand leaves 3 as it is.
  if (X > Band) return X - Band;
  if (X < -Band) return X + Band;
  return 0.0;
}

double ZeroInsideBand(double X, double Band) { return (X > Band || X < -Band) ? X : 0.0; }

double WrapToRange(double X, double Low, double High) {
  // Both ends count as inside, and an empty range returns X unchanged to avoid dividing by zero.
  if ((Low <= X && X <= High) || Low == High) return X;
  const double t = (X - Low) / (High - Low);
  double f = t - std::trunc(t);
  // trunc leaves a negative fraction below Low: in 0..360, -30 gives -0.083, then 0.917 and so
  // 330. 370 needs no shift and gives 10.
  if (f < 0.0) f += 1.0;
  return Low + (High - Low) * f;
}

int CompareWithTolerance(double A, double B, double Tol) {
  // A difference of just Tol counts as equal, up to the rounding of the sums.
  if (A - Tol > B) return 1;
  if (A + Tol < B) return -1;
  return 0;
}

double RoundHalfEven(double X) {
  const double low = std::floor(X);
  const double fraction = X - low;
  if (fraction < 0.5) return low;
  if (fraction > 0.5) return low + 1;
  // Only exact halves get here, and the even neighbour wins: 2.5 gives 2, 3.5 gives 4 and -2.5
  // gives -2. The result does not depend on the floating-point rounding mode.
  return std::fmod(low, 2.0) == 0.0 ? low : low + 1;
}

std::int32_t RoundHalfEvenToInt32(double X) {
  const double rounded = RoundHalfEven(X);
  // Written as a negated comparison so that NaN also ends here, before the cast that could not
  // represent it.
  if (!(rounded > static_cast<double>(INT32_MIN))) return INT32_MIN;
  if (rounded > static_cast<double>(INT32_MAX)) return INT32_MAX;
  return static_cast<std::int32_t>(rounded);
}

// ---- Small algebra ----

double Det2(double A11, double A12, double A21, double A22) { return A11 * A22 - A12 * A21; }

double Det3(double A11, double A12, double A13, double A21, double A22, double A23, double A31, double A32,
            double A33) {
  return A11 * (A22 * A33 - A23 * A32) - A12 * (A21 * A33 - A23 * A31) + A13 * (A21 * A32 - A22 * A31);
}

TQuadraticRoots QuadraticRoots(double A, double B, double C) {
  TQuadraticRoots r;
  if (A == 0.0) return r;  // not a quadratic: no roots made up
  r.Solved = true;
  const double d = B * B - 4.0 * A * C;
  if (d > 0.0) {
    r.IsComplex = false;
    r.R1 = (std::sqrt(d) - B) / (2.0 * A);
    r.R2 = (-B - std::sqrt(d)) / (2.0 * A);
  } else {
    // R1 holds the common real part and R2 the imaginary part, not a second root. For 1, 2, 5 the
    // discriminant is -16, giving -1 and 2, or -1 +/- 2j. A double root also comes this way, with
    // R2 zero.
    r.IsComplex = true;
    r.R1 = -B / (2.0 * A);
    r.R2 = std::sqrt(-d) / (2.0 * A);
  }
  return r;
}

void ComplexSinh(TComplexS& R, double X, double Y) {
  // Real and imaginary parts of sinh(X + jY), worked out as doubles and narrowed on storing.
  R.Re = static_cast<float>(std::sinh(X) * std::cos(Y));
  R.Im = static_cast<float>(std::cosh(X) * std::sin(Y));
}

void ComplexCosh(TComplexS& R, double X, double Y) {
  R.Re = static_cast<float>(std::cosh(X) * std::cos(Y));
  R.Im = static_cast<float>(std::sinh(X) * std::sin(Y));
}

void ComplexTanh(TComplexS& R, double X, double Y) {
  TComplexS s;
  TComplexS c;
  ComplexSinh(s, X, Y);
  ComplexCosh(c, X, Y);
  ComplexDivS(R, s, c);
}

TComplex MultiplyByConjugate(const TComplex& Z1, const TComplex& Z2) {
  // Z1 times the conjugate of Z2; with equal arguments this is the squared magnitude and a zero
  // imaginary part.
  return {Z1.Re * Z2.Re + Z1.Im * Z2.Im, Z1.Im * Z2.Re - Z1.Re * Z2.Im};
}

TComplex RotateByConjugate(const TComplex& Z, double S, double C) {
  // Multiplies by C - jS, which turns Z back by the angle whose sine is S and cosine C: j with S 1
  // and C 0 becomes 1.
  return {Z.Re * C + Z.Im * S, Z.Im * C - Z.Re * S};
}

int BinomialCoefficient(int N, int K) {
  if (K > N) return -1;
  if (K < 0) return 0;
  // The larger factors N-m+1..N divided step by step by 1, 2, ..., m (m the smaller of
  // K and N-K): every partial result is itself a binomial coefficient.
  const int m = std::min(K, N - K);
  float r = 1.0f;
  // C(5, 2) runs 1 * 4 / 1 = 4, then 4 * 5 / 2 = 10. The product comes before the division so that
  // the quotient is whole; a float holds whole numbers exactly up to 2^24.
  for (int i = 1; i <= m; ++i) r = r * static_cast<float>(N - m + i) / static_cast<float>(i);
  return static_cast<int>(std::lround(r));
}

double BinomialTerm(int N, int K, double X) {
  static constexpr int kTable[11][11] = {
      {1},
      {1, 1},
      {1, 2, 1},
      {1, 3, 3, 1},
      {1, 4, 6, 4, 1},
      {1, 5, 10, 10, 5, 1},
      {1, 6, 15, 20, 15, 6, 1},
      {1, 7, 21, 35, 35, 21, 7, 1},
      {1, 8, 28, 56, 70, 56, 28, 8, 1},
      {1, 9, 36, 84, 126, 126, 84, 36, 9, 1},
      {1, 10, 45, 120, 210, 252, 210, 120, 45, 10, 1},
  };
  // Checked before K, so an N outside the table gives 1 whatever K is.
  if (N < 1 || N > 10) return 1.0;
  if (K < 0 || K > N) return 0.0;  // C(N, K) is 0 there
  return kTable[N][K] * RealPower(X, K);
}

// ---- Booleans, bits and toggles ----

bool ApplyToggle(bool Current, bool ForceOn, bool ForceOff) {
  // Both requests together cancel out and keep the state; with neither, the state flips.
  if (ForceOn && ForceOff) return Current;
  if (ForceOn) return true;
  if (ForceOff) return false;
  return !Current;
}

bool ApplyToggleBool(int Current, bool ForceOn, bool ForceOff) {
  return ApplyToggle(Current != 0, ForceOn, ForceOff);
}

int CycleValue(int Current, int Count, int Requested) {
  // A Requested value outside 0..Count-1, such as -1, asks for the next one, with the last
  // wrapping to 0.
  if (Requested >= 0 && Requested < Count) return Requested;
  return Current + 1 == Count ? 0 : Current + 1;
}

int BoolToInt(bool B) { return B ? 1 : 0; }

bool RealToBoolean(double X) { return std::nearbyint(X) != 0.0; }

// Bits count from 1 at the low end. The range test comes first, so the shift is never done with an
// invalid count.
bool ByteBitIsSet(std::uint8_t B, int N) { return N >= 1 && N <= 8 && ((B >> (N - 1)) & 1u) != 0; }

void SetByteBit(std::uint8_t& B, int N, bool On) {
  if (N < 1 || N > 8) return;
  const auto mask = static_cast<std::uint8_t>(1u << (N - 1));
  B = On ? static_cast<std::uint8_t>(B | mask) : static_cast<std::uint8_t>(B & ~mask);
}

bool WordBitIsSet(std::uint16_t W, int N) { return N >= 1 && N <= 16 && ((W >> (N - 1)) & 1u) != 0; }

void SetWordBit(std::uint16_t& W, int N, bool On) {
  if (N < 1 || N > 16) return;
  const auto mask = static_cast<std::uint16_t>(1u << (N - 1));
  W = On ? static_cast<std::uint16_t>(W | mask) : static_cast<std::uint16_t>(W & ~mask);
}

int GetByteBitPair(std::uint8_t B, int N) {
  // Bit N weighs 1 and bit N + 1 weighs 2. For N = 8 the upper bit lies outside the byte and reads
  // as 0.
  return (ByteBitIsSet(B, N) ? 1 : 0) + (ByteBitIsSet(B, N + 1) ? 2 : 0);
}

void SetByteBitPair(std::uint8_t& B, int N, int V) {
  // V is meant to be 0..3: its low bit goes to N, and 2 or 3 sets N + 1.
  SetByteBit(B, N, (V & 1) != 0);
  SetByteBit(B, N + 1, V > 1);
}

// ---- Other ----

int ProcessorCount() {
  const unsigned n = std::thread::hardware_concurrency();
  // hardware_concurrency may return 0 when the count is unknown; callers get at least 1.
  return n == 0 ? 1 : static_cast<int>(n);
}

double NiceStepAbove(int N, int& Ticks, double V) {
  if (V == 0.0) {
    Ticks = N;
    return 0.0;
  }
  struct Row {
    double Below;
    double M;
    int Ticks;
  };
  // Below is about the decimal logarithm of M and rises from row to row, so the first match is the
  // smallest listed step above. V = 17 has f 0.23, which picks 2.0 and gives a step of 20 with 4
  // ticks.
  static constexpr Row kRows[] = {
      {0.07919, 1.2, 6}, {0.1761, 1.5, 3}, {0.3011, 2.0, 4}, {0.397941, 2.5, 5}, {0.4771, 3.0, 6},
      {0.602, 4.0, 4},   {0.69897, 5.0, 5}, {0.778, 6.0, 6}, {0.9, 8.0, 4},
  };
  const double lg = std::log10(std::fabs(V));
  const double e = std::trunc(lg);
  const double f = lg - e;
  double m = 10.0;
  int ticks = 4;
  for (const Row& row : kRows) {
    if (f < row.Below) {
      m = row.M;
      ticks = row.Ticks;
      break;
    }
  }
  // Integer division: N below 7 leaves the ticks as listed, and 7 to 13 doubles them.
  Ticks = ticks * (N / 7 + 1);
  const double step = m * std::pow(10.0, e);
  return V < 0.0 ? -step : step;
}

void NiceAxisRange(int N, float& AxisMin, float& AxisMax, float DataMin, float DataMax) {
  if (N < 1) N = 1;
  const bool swapped = DataMin > DataMax;
  if (swapped) std::swap(DataMin, DataMax);
  const double step = (static_cast<double>(DataMax) - DataMin) / N;
  double lo = 0.0;
  double hi = 0.0;
  // Negated so that NaN is caught along with equal ends; the data limits are then used as they
  // are.
  if (!(step > 0.0)) {
    lo = DataMin;
    hi = DataMax;
  } else {
    int ticks = 0;
    const double nice = NiceStepAbove(0, ticks, step);
    if (DataMin > 0.0f) {
      const double decade = std::pow(10.0, std::trunc(std::log10(step)));
      // Starts one raw step below the data, cut to the decade of the step. For 12..97 with N 5,
      // step is 17, nice 20 and decade 10, so lo is 0 and hi is 100.
      lo = std::trunc((DataMin - step) / decade) * decade;
    } else if (DataMin < 0.0f) {
      // Moves down to a multiple of nice strictly below the data: -30 with nice 20 gives -40.
      lo = -(std::trunc(std::fabs(DataMin / nice)) + 1.0) * nice;
    }
    hi = DataMax == 0.0f ? 0.0 : lo + N * nice;
  }
  // The data limits were swapped for the computation, so the results go back in the caller's
  // descending order.
  AxisMin = static_cast<float>(swapped ? hi : lo);
  AxisMax = static_cast<float>(swapped ? lo : hi);
}

}  // namespace ky
