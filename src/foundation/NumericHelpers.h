// Free functions for the arithmetic that the power-system code repeats everywhere:
// angles, safe reciprocals, limits with the limit that applied, dead bands, small
// determinants and quadratic roots, complex products of the machine models, binomial
// terms, bit flags packed into bytes and words (numbered from 1, the lowest bit), the
// toggle rule of Boolean fields and nice axis scales. No state, no errors of their own.
// Angles are in radians.
#pragma once

#include <cstdint>
#include <type_traits>

#include "foundation/Complex.h"

namespace ky {

// ---- Angles and elementary functions ----

// Angle of the point (X, Y) in -pi..pi; X = 0 gives pi/2 for Y >= 0, else -pi/2.
double ArcTan2YX(double Y, double X);
// A without whole turns, brought into -pi..pi.
double WrapAngle(double A);
// A without whole turns (sign of A kept).
double AngleModulo2Pi(double A);
// arccos(abs(X)) for abs(X) <= 1; X = 0 gives pi/2.
double ArcCosOfAbs(double X);
// arcsin(X) for abs(X) <= 1.
double ArcSinOf(double X);
double TanOf(double A);
double Log10Of(double X);
double PowerOfTenReal(double X);
// 1 when Exponent = 0, 0 when Base = 0, else Base^Exponent (Base > 0).
double RealPower(double Base, double Exponent);
// 1 for X = 0, else Ceil(log10(abs(X))).
int DecimalExponent(double X);
// -1, 0 or 1.
double SignOf(double X);
// 1 / X, 0 for X = 0.
double ReciprocalOrZero(double X);

// ---- Limits and comparisons ----

double ClampReal(double X, double Min, double Max);
// Flag 0 and X inside (Min, Max); Flag 1 and Max at or above Max; Flag 2 and Min at or
// below Min.
double ClampWithFlag(int& Flag, double X, double Min, double Max);
int ClampInt(int X, int Min, int Max);
double MinReal(double X, double Y);
double MaxReal(double X, double Y);
int MinInt(int X, int Y);
// X - Band above Band, X + Band below -Band, else 0.
double DeadBand(double X, double Band);
// X outside -Band..Band, else 0.
double ZeroInsideBand(double X, double Band);
// X brought into Low..High by whole periods (X itself when inside or Low = High).
double WrapToRange(double X, double Low, double High);
// 1 when A - Tol > B, -1 when A + Tol < B, else 0.
int CompareWithTolerance(double A, double B, double Tol);
// X rounded to the nearest whole number, halves to the even neighbour (2.5 gives 2,
// -0.5 gives -0), whatever the floating-point rounding mode.
double RoundHalfEven(double X);
// RoundHalfEven as a 32-bit integer, clamped to its range (NaN gives the lowest value).
std::int32_t RoundHalfEvenToInt32(double X);

// ---- Small algebra ----

double Det2(double A11, double A12, double A21, double A22);
double Det3(double A11, double A12, double A13, double A21, double A22, double A23, double A31, double A32,
            double A33);

struct TQuadraticRoots {
  // False when A = 0 (not a quadratic); the roots are then 0.
  bool Solved = false;
  // False: two real roots R1 and R2. True: the pair R1 +- j R2 (a double root comes as a
  // pair with R2 = 0).
  bool IsComplex = false;
  double R1 = 0.0;
  double R2 = 0.0;
};
// Roots of A x^2 + B x + C = 0.
TQuadraticRoots QuadraticRoots(double A, double B, double C);

// sinh, cosh and tanh of X + jY, stored in R.
void ComplexSinh(TComplexS& R, double X, double Y);
void ComplexCosh(TComplexS& R, double X, double Y);
void ComplexTanh(TComplexS& R, double X, double Y);
// Z1 times the conjugate of Z2 (a power S = V conj(I)).
TComplex MultiplyByConjugate(const TComplex& Z1, const TComplex& Z2);
// Z times (C - jS): with S and C the sine and cosine of an angle, Z turned back by it.
TComplex RotateByConjugate(const TComplex& Z, double S, double C);
// C(N, K); -1 when K > N.
int BinomialCoefficient(int N, int K);
// C(N, K) X^K for N in 1..10; 1 otherwise.
double BinomialTerm(int N, int K, double X);

template <class T>
void SwapValues(T& A, T& B) noexcept {
  static_assert(std::is_trivially_copyable_v<T>);
  const T t = A;
  A = B;
  B = t;
}

// ---- Booleans, bits and toggles ----

// Both forces: Current; only ForceOn: true; only ForceOff: false; neither: not Current.
bool ApplyToggle(bool Current, bool ForceOn, bool ForceOff);
bool ApplyToggleBool(int Current, bool ForceOn, bool ForceOff);
// Requested when 0 <= Requested < Count, else the value after Current (0 after the last).
int CycleValue(int Current, int Count, int Requested);
int BoolToInt(bool B);
bool RealToBoolean(double X);
bool ByteBitIsSet(std::uint8_t B, int N);
void SetByteBit(std::uint8_t& B, int N, bool On);
bool WordBitIsSet(std::uint16_t W, int N);
void SetWordBit(std::uint16_t& W, int N, bool On);
// Bit N as 1 plus bit N + 1 as 2.
int GetByteBitPair(std::uint8_t B, int N);
void SetByteBitPair(std::uint8_t& B, int N, int V);

// ---- Other ----

// The number of processors the system reports (at least 1).
int ProcessorCount();
// A nice step of the size of V (1.2, 1.5, 2, 2.5, 3, 4, 5, 6, 8 or 10 times a power of
// ten, the sign of V kept) and its tick count times N div 7 + 1; 0 with Ticks = N for 0.
double NiceStepAbove(int N, int& Ticks, double V);
// An axis from AxisMin to AxisMax in N nice steps that holds DataMin..DataMax.
void NiceAxisRange(int N, float& AxisMin, float& AxisMax, float DataMin, float DataMax);

}  // namespace ky
