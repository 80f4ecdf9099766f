// A value with its first derivative with respect to one chosen input (forward-mode
// differentiation). The converter equations of DC lines and multi-terminal DC converters are
// written once as templates over the number type: evaluated with double they give the
// operating point and the terminal powers, evaluated with TDCDual seeded on a bus voltage
// they give the exact derivatives the power flow puts into its Jacobian, through the same
// branches and limits.
#pragma once

#include <cmath>

namespace ky {

struct TDCDual {
  double V = 0;  // value
  double D = 0;  // derivative

  constexpr TDCDual() = default;
  constexpr TDCDual(double value) : V(value) {}  // NOLINT: constants mix freely
  constexpr TDCDual(double value, double derivative) : V(value), D(derivative) {}
};

inline TDCDual operator+(TDCDual a, TDCDual b) { return {a.V + b.V, a.D + b.D}; }
inline TDCDual operator-(TDCDual a, TDCDual b) { return {a.V - b.V, a.D - b.D}; }
inline TDCDual operator-(TDCDual a) { return {-a.V, -a.D}; }
inline TDCDual operator*(TDCDual a, TDCDual b) { return {a.V * b.V, a.D * b.V + a.V * b.D}; }
inline TDCDual operator/(TDCDual a, TDCDual b) {
  return {a.V / b.V, (a.D * b.V - a.V * b.D) / (b.V * b.V)};
}
inline TDCDual& operator+=(TDCDual& a, TDCDual b) { return a = a + b; }
inline TDCDual& operator-=(TDCDual& a, TDCDual b) { return a = a - b; }
// Comparisons look at the values only: both number types take the same branches.
inline bool operator<(TDCDual a, TDCDual b) { return a.V < b.V; }
inline bool operator>(TDCDual a, TDCDual b) { return a.V > b.V; }
inline bool operator<=(TDCDual a, TDCDual b) { return a.V <= b.V; }
inline bool operator>=(TDCDual a, TDCDual b) { return a.V >= b.V; }
inline bool operator==(TDCDual a, TDCDual b) { return a.V == b.V; }
inline bool operator!=(TDCDual a, TDCDual b) { return a.V != b.V; }

// The functions the equations use, for both number types.
inline double DCValue(double x) { return x; }
inline double DCValue(TDCDual x) { return x.V; }
inline double DCSqrt(double x) { return std::sqrt(x); }
// A constant argument has a constant result, also where the slope is infinite.
inline TDCDual DCSqrt(TDCDual x) {
  const double s = std::sqrt(x.V);
  return {s, x.D == 0 ? 0.0 : x.D / (2 * s)};
}
inline double DCCos(double x) { return std::cos(x); }
inline TDCDual DCCos(TDCDual x) { return {std::cos(x.V), -std::sin(x.V) * x.D}; }
inline double DCSin(double x) { return std::sin(x); }
inline TDCDual DCSin(TDCDual x) { return {std::sin(x.V), std::cos(x.V) * x.D}; }
inline double DCAbs(double x) { return std::fabs(x); }
inline TDCDual DCAbs(TDCDual x) { return x.V < 0 ? -x : x; }
inline double DCAcos(double x) { return std::acos(x); }
inline TDCDual DCAcos(TDCDual x) {
  return {std::acos(x.V), x.D == 0 ? 0.0 : -x.D / std::sqrt(1 - x.V * x.V)};
}
inline bool DCIsNaN(double x) { return std::isnan(x); }
inline bool DCIsNaN(TDCDual x) { return std::isnan(x.V); }
// The value and the derivative are both finite numbers.
inline bool DCIsFinite(double x) { return std::isfinite(x); }
inline bool DCIsFinite(TDCDual x) { return std::isfinite(x.V) && std::isfinite(x.D); }
// The value limited to Low..High; a limit that applies is a constant.
template <class T>
T DCClamp(T x, double low, double high) {
  if (x < T(low)) return T(low);
  if (x > T(high)) return T(high);
  return x;
}

// The tangent of the power-factor angle of a line-commutated converter with firing (or
// extinction) angle Alpha and overlap angle U:
//   (sin 2a + 2u - sin 2(a + u)) / (cos 2a - cos 2(a + u)).
// Both parts are divided by h = 2u and written with the functions sin h / h,
// (1 - cos h) / h and (h - sin h) / h, which have exact series near 0: the value stays
// exact for a small overlap and tends to tan a (no overlap) instead of 0 / 0 when U is 0.
template <class T>
T DCPowerFactorTangent(T alpha, T u) {
  const T a = alpha + alpha;
  const T h = u + u;
  const T h2 = h * h;
  // sin h / h, (1 - cos h) / h and (h - sin h) / h, by their series near 0.
  T s1, s2, s3;
  if (DCAbs(h) < T(1e-2)) {
    s1 = T(1) - h2 / T(6) * (T(1) - h2 / T(20) * (T(1) - h2 / T(42) * (T(1) - h2 / T(72))));
    s2 = h / T(2) * (T(1) - h2 / T(12) * (T(1) - h2 / T(30) * (T(1) - h2 / T(56))));
    s3 = h2 / T(6) * (T(1) - h2 / T(20) * (T(1) - h2 / T(42) * (T(1) - h2 / T(72))));
  } else {
    const T sh = DCSin(h);
    const T half = DCSin(h / T(2));
    s1 = sh / h;
    s2 = T(2) * half * half / h;
    s3 = (h - sh) / h;
  }
  const T halfA = DCSin(alpha);  // sin(a / 2) with a = 2 alpha
  const T numerator = s3 + T(2) * halfA * halfA * s1 + DCSin(a) * s2;
  const T denominator = DCCos(a) * s2 + DCSin(a) * s1;
  if (numerator == T(0) && denominator == T(0)) return T(0);
  return numerator / denominator;
}

}  // namespace ky
