/*
 * Computes the complex arithmetic that needs more than a one-line formula, plus the ordering and
 * peak search of the two vectors. The double functions return new values and build on one another:
 * roots go through magnitude and angle, and the hyperbolic tangent and the parallel formula end in
 * the common division. The single-precision functions that change a value write into their first
 * argument after computing in long double. Both vector sorts test the order first and then share
 * one heap sort.
 */
#include "foundation/Complex.h"

#include <cmath>

#include "foundation/NumericHelpers.h"

namespace ky {

// ---------------------------------------------------------------------------------------
// Double precision

TComplex ComplexFromPolar(double Magnitude, double Angle) {
  return {Magnitude * std::cos(Angle), Magnitude * std::sin(Angle)};
}

// Multiplies A by the conjugate of B and scales by 1 / |B|². For (1, 2) / (3, 4), r is 1/25 and
// the result is (11/25, 2/25) = (0.44, 0.08).
TComplex ComplexDiv(const TComplex& A, const TComplex& B) {
  const double r = 1.0 / (B.Re * B.Re + B.Im * B.Im);
  return {(A.Re * B.Re + A.Im * B.Im) * r, (A.Im * B.Re - A.Re * B.Im) * r};
}

TComplex ComplexInvert(const TComplex& Z) {
  const double d = Z.Re * Z.Re + Z.Im * Z.Im;
  return {Z.Re / d, -Z.Im / d};
}

double ComplexAbs(const TComplex& Z) { return std::sqrt(Z.Re * Z.Re + Z.Im * Z.Im); }

// ArcTan2YX takes the imaginary part first; swapping the arguments would mirror the angle.
double ComplexArg(const TComplex& Z) { return ArcTan2YX(Z.Im, Z.Re); }

// Takes the root of the magnitude and halves the angle. For (-4, 0) with angle pi this gives r = 2
// and half = pi/2, so the result is (0, 2) up to rounding.
TComplex ComplexSqrt(const TComplex& Z) {
  const double r = std::sqrt(ComplexAbs(Z));
  const double half = ComplexArg(Z) / 2.0;
  return {r * std::cos(half), r * std::sin(half)};
}

TComplex ComplexParallel(const TComplex& Z1, const TComplex& Z2) {
  return ComplexDiv(ComplexMul(Z1, Z2), ComplexAdd(Z1, Z2));
}

namespace {
void CoshSinh(double X, double& Cosh, double& Sinh) {
  const double e = std::exp(X);
  const double ei = std::exp(-X);
  Cosh = (e + ei) / 2.0;
  Sinh = (e - ei) / 2.0;
}
}  // namespace

// Uses cosh(x + jy) = cosh x cos y + j sinh x sin y, so one pair of exponentials serves both
// parts.
TComplex ComplexCoshD(const TComplex& Z) {
  double ch = 0.0;
  double sh = 0.0;
  CoshSinh(Z.Re, ch, sh);
  return {ch * std::cos(Z.Im), sh * std::sin(Z.Im)};
}

TComplex ComplexSinhD(const TComplex& Z) {
  double ch = 0.0;
  double sh = 0.0;
  CoshSinh(Z.Re, ch, sh);
  return {sh * std::cos(Z.Im), ch * std::sin(Z.Im)};
}

TComplex ComplexTanhD(const TComplex& Z) { return ComplexDiv(ComplexSinhD(Z), ComplexCoshD(Z)); }

// Evaluates ln(w) with w = Z + sqrt(Z² - 1): the real part is ln|w|, the imaginary part the angle
// of w. For Z = 2, w is about 3.732 and the result about (1.317, 0).
TComplex ComplexArcCosh(const TComplex& Z) {
  const TComplex w = ComplexAdd(Z, ComplexSqrt(ComplexSubParts(ComplexSquare(Z), 1.0, 0.0)));
  return {std::log(ComplexAbs(w)), ComplexArg(w)};
}

// ---------------------------------------------------------------------------------------
// Single precision

void ComplexAddPartsS(TComplexS& Z, float Re, float Im) {
  Z.Re = static_cast<float>(static_cast<long double>(Z.Re) + Re);
  Z.Im = static_cast<float>(static_cast<long double>(Z.Im) + Im);
}

void ComplexAddS(TComplexS& Z, const TComplexS& Other) { ComplexAddPartsS(Z, Other.Re, Other.Im); }

void ComplexNegS(TComplexS& Z) {
  Z.Re = -Z.Re;
  Z.Im = -Z.Im;
}

TComplexS ComplexScaleS(TComplexS& Z, float X) {
  Z.Re = static_cast<float>(static_cast<long double>(Z.Re) * X);
  Z.Im = static_cast<float>(static_cast<long double>(Z.Im) * X);
  return Z;
}

void ComplexMulS(TComplexS& Z, const TComplexS& A, const TComplexS& B) {
  // Copying all four parts before the first store lets Z be the same object as A or B; otherwise
  // the new Z.Re would leak into Z.Im.
  const long double ar = A.Re, ai = A.Im, br = B.Re, bi = B.Im;
  Z.Re = static_cast<float>(ar * br - ai * bi);
  Z.Im = static_cast<float>(ar * bi + ai * br);
}

void ComplexDivS(TComplexS& Z, const TComplexS& A, const TComplexS& B) {
  // The copies again allow Z to alias an operand.
  const long double ar = A.Re, ai = A.Im, br = B.Re, bi = B.Im;
  const long double r = 1.0L / (br * br + bi * bi);
  Z.Re = static_cast<float>((ar * br + ai * bi) * r);
  Z.Im = static_cast<float>((ai * br - ar * bi) * r);
}

void ComplexInvertS(TComplexS& Z) {
  const long double re = Z.Re, im = Z.Im;
  const long double d = re * re + im * im;
  Z.Re = static_cast<float>(re / d);
  Z.Im = static_cast<float>(-im / d);
}

void ComplexSqrtS(TComplexS& Z) {
  const long double re = Z.Re, im = Z.Im;
  const long double r = std::sqrt(std::sqrt(re * re + im * im));
  // The angle reads Z itself, so it has to be taken before Z.Re is overwritten.
  const long double half = ArcTan2YX(Z.Im, Z.Re) / 2.0L;
  Z.Re = static_cast<float>(r * std::cos(half));
  Z.Im = static_cast<float>(r * std::sin(half));
}

float ComplexAbsS(const TComplexS& Z) {
  const long double re = Z.Re, im = Z.Im;
  return static_cast<float>(std::sqrt(re * re + im * im));
}

// ---------------------------------------------------------------------------------------
// TKyDCVector

TKyDCVector TKyDCVector::CreateFilled(int N, bool AutoExtend) {
  TKyDCVector v(N > 0 ? N : 0);
  v.SetCount(N);  // the new block is zero-filled
  v.AutoExtend = AutoExtend;
  return v;
}

bool TKyDCVector::IsSortedByMagnitude(bool Ascending) const {
  for (int i = 1; i < FCount; ++i) {
    const double prev = ComplexAbs(FItems[i - 1]);
    const double cur = ComplexAbs(FItems[i]);
    // Strict comparisons let equal magnitudes stand side by side in either direction; an empty or
    // one-item vector counts as sorted.
    if (Ascending ? cur < prev : cur > prev) return false;
  }
  return true;
}

void TKyDCVector::SortByMagnitude(bool Ascending) {
  // A vector already in order returns untouched, so its ties keep their places.
  if (FCount < 2 || IsSortedByMagnitude(Ascending)) return;
  if (Ascending)
    detail::KyHeapSort(FItems - 1, FCount,
                       [](const TComplex& a, const TComplex& b) { return ComplexAbs(a) < ComplexAbs(b); });
  else
    detail::KyHeapSort(FItems - 1, FCount,
                       [](const TComplex& a, const TComplex& b) { return ComplexAbs(a) > ComplexAbs(b); });
}

double TKyDCVector::MaxAbsPart(int& Index) const {
  Index = 0;
  if (FCount == 0) return 0.0;
  // Starting below zero makes an all-zero vector report Index 1, keeping Index 0 for the empty
  // one.
  double best = -1.0;  // the first real part is always taken
  for (int i = 0; i < FCount; ++i) {
    const double re = std::fabs(FItems[i].Re);
    if (re > best) {
      best = re;
      Index = i + 1;
    }
    const double im = std::fabs(FItems[i].Im);
    if (im > best) {
      best = im;
      Index = i + 1;
    }
  }
  return best;
}

// ---------------------------------------------------------------------------------------
// TKyPointVector

int ComparePoints(const TKyVectorPoint& A, const TKyVectorPoint& B) {
  if (A.X > B.X) return 1;
  if (A.X < B.X) return -1;
  if (A.Y > B.Y) return 1;
  if (A.Y < B.Y) return -1;
  return 0;
}

bool TKyPointVector::IsSorted(bool Ascending) const {
  for (int i = 1; i < FCount; ++i) {
    const int c = ComparePoints(FItems[i - 1], FItems[i]);
    if (Ascending ? c > 0 : c < 0) return false;
  }
  return true;
}

void TKyPointVector::Sort(bool Ascending) {
  if (FCount < 2 || IsSorted(Ascending)) return;
  // The sign flips the comparison for descending order. The test below stays strict, so equal
  // points never sort before each other, as a heap sort's ordering requires.
  const int d = Ascending ? 1 : -1;
  detail::KyHeapSort(FItems - 1, FCount,
                     [d](const TKyVectorPoint& a, const TKyVectorPoint& b) { return d * ComparePoints(a, b) < 0; });
}

}  // namespace ky
