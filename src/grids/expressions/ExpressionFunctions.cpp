// The functions the program adds to the expression layer: aggregates over any number of
// arguments, base-2 and base-10 powers and logarithms, inverse and hyperbolic
// trigonometric functions and the short names of a few common ones. The callbacks test no
// argument: a domain error gives what the mathematics library gives (NaN, an infinity).
#include <algorithm>
#include <cmath>
#include <mutex>
#include <random>

#include "grids/expressions/ExpressionParser.h"

namespace ky {

namespace {

struct RandomSource {
  std::mutex Mutex;
  std::mt19937_64 Engine{std::random_device{}()};
};

RandomSource& Random() {
  static RandomSource* source = new RandomSource;
  return *source;
}

// Uniform in [0, 1).
double NextUniform() {
  RandomSource& r = Random();
  std::lock_guard lock(r.Mutex);
  return std::generate_canonical<double, 53>(r.Engine);
}

TKyExpressionFunction Fixed(std::string name, int count, double (*f)(const double*)) {
  TKyExpressionFunction fn;
  fn.Name = std::move(name);
  fn.MinArguments = count;
  fn.MaxArguments = count;
  fn.Callback = [f](const double* a, int) { return f(a); };
  return fn;
}

TKyExpressionFunction Variadic(std::string name, double (*f)(const double*, int)) {
  TKyExpressionFunction fn;
  fn.Name = std::move(name);
  fn.MinArguments = 0;
  fn.MaxArguments = -1;
  fn.Callback = f;
  return fn;
}

double Average(const double* a, int n) {
  if (n == 0) return 0;
  double sum = 0;
  for (int i = 0; i < n; ++i) sum += a[i];
  return sum / n;
}

// The running value gives way unless it is less than or equal to the argument, so a NaN
// argument takes its place.
double Minimum(const double* a, int n) {
  if (n == 0) return 0;
  double value = a[0];
  for (int i = 1; i < n; ++i)
    if (!(value <= a[i])) value = a[i];
  return value;
}

// A NaN argument never takes the place of the running value.
double Maximum(const double* a, int n) {
  if (n == 0) return 0;
  double value = a[0];
  for (int i = 1; i < n; ++i)
    if (value < a[i]) value = a[i];
  return value;
}

double Sign(const double* a) { return a[0] > 0 ? 1.0 : (a[0] < 0 ? -1.0 : 0.0); }

// A number from 0 up to (not including) the argument.
double RandomBelow(const double* a) { return NextUniform() * a[0]; }

// A whole number from the smaller to the larger argument.
double RandomBetween(const double* a) {
  double low = a[0];
  double high = a[1];
  if (high < low) std::swap(low, high);
  const double value = low + std::floor(NextUniform() * (high - low + 1));
  return std::min(value, high);
}

}  // namespace

void SeedExpressionRandom(std::uint64_t seed) {
  RandomSource& r = Random();
  std::lock_guard lock(r.Mutex);
  r.Engine.seed(seed);
}

void RegisterParserFunctions() {
  static std::once_flag once;
  std::call_once(once, [] {
    KyDefineExpressionFunction(Variadic("average", Average));
    KyDefineExpressionFunction(Variadic("min", Minimum));
    KyDefineExpressionFunction(Variadic("max", Maximum));
    KyDefineExpressionFunction(Fixed("Sign", 1, Sign));
    KyDefineExpressionFunction(Fixed("Sqrt", 1, [](const double* a) { return std::sqrt(a[0]); }));

    TKyExpressionFunction below = Fixed("Rnd", 1, RandomBelow);
    below.MinArguments = 0;
    below.Defaults = {1.0};
    below.Pure = false;
    KyDefineExpressionFunction(std::move(below));
    TKyExpressionFunction between = Fixed("Rnd", 2, RandomBetween);
    between.IntegerArguments = true;
    between.Pure = false;
    KyDefineExpressionFunction(std::move(between));

    KyDefineExpressionFunction(Fixed("Ln", 1, [](const double* a) { return std::log(a[0]); }));
    KyDefineExpressionFunction(Fixed("Exp2", 1, [](const double* a) { return std::exp2(a[0]); }));
    KyDefineExpressionFunction(Fixed("Log2", 1, [](const double* a) { return std::log2(a[0]); }));
    KyDefineExpressionFunction(
        Fixed("Exp10", 1, [](const double* a) { return std::pow(10.0, a[0]); }));
    KyDefineExpressionFunction(
        Fixed("Log10", 1, [](const double* a) { return std::log10(a[0]); }));
    KyDefineExpressionFunction(Fixed("ASin", 1, [](const double* a) { return std::asin(a[0]); }));
    KyDefineExpressionFunction(Fixed("ACos", 1, [](const double* a) { return std::acos(a[0]); }));
    KyDefineExpressionFunction(Fixed("ATn", 1, [](const double* a) { return std::atan(a[0]); }));
    KyDefineExpressionFunction(
        Fixed("Sec", 1, [](const double* a) { return 1.0 / std::cos(a[0]); }));
    KyDefineExpressionFunction(
        Fixed("Csc", 1, [](const double* a) { return 1.0 / std::sin(a[0]); }));
    KyDefineExpressionFunction(
        Fixed("Cot", 1, [](const double* a) { return 1.0 / std::tan(a[0]); }));
    KyDefineExpressionFunction(Fixed("SinH", 1, [](const double* a) { return std::sinh(a[0]); }));
    KyDefineExpressionFunction(Fixed("CosH", 1, [](const double* a) { return std::cosh(a[0]); }));
    KyDefineExpressionFunction(Fixed("TanH", 1, [](const double* a) { return std::tanh(a[0]); }));
    KyDefineExpressionFunction(
        Fixed("CotH", 1, [](const double* a) { return 1.0 / std::tanh(a[0]); }));
    KyDefineExpressionFunction(
        Fixed("SecH", 1, [](const double* a) { return 1.0 / std::cosh(a[0]); }));
    KyDefineExpressionFunction(
        Fixed("CscH", 1, [](const double* a) { return 1.0 / std::sinh(a[0]); }));
    KyDefineExpressionFunction(
        Fixed("ASinH", 1, [](const double* a) { return std::asinh(a[0]); }));
    KyDefineExpressionFunction(
        Fixed("ACosH", 1, [](const double* a) { return std::acosh(a[0]); }));
    KyDefineExpressionFunction(
        Fixed("ATanH", 1, [](const double* a) { return std::atanh(a[0]); }));
    KyDefineExpressionFunction(Fixed("ACotH", 1, [](const double* a) {
      return 0.5 * std::log((a[0] + 1.0) / (a[0] - 1.0));
    }));
    KyDefineExpressionFunction(Fixed("ASecH", 1, [](const double* a) {
      return std::log((1.0 + std::sqrt(1.0 - a[0] * a[0])) / a[0]);
    }));
    KyDefineExpressionFunction(Fixed("ACscH", 1, [](const double* a) {
      return std::log(1.0 / a[0] + std::sqrt(1.0 / (a[0] * a[0]) + 1.0));
    }));
  });
}

}  // namespace ky
