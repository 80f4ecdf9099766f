/*
 * Converts a long double to the ten bytes of an extended real and back. Both directions work on
 * the same three parts (sign, 15-bit exponent, 64-bit mantissa) and move bytes by shifts, so the
 * machine's own byte order plays no part. Writing chooses the parts by the kind of value and packs
 * them at the end; reading unpacks them first and then chooses by the exponent.
 */
#include "foundation/ExtendedReal.h"

#include <cmath>
#include <limits>

namespace ky {

namespace {

constexpr int kBias = 16383;
constexpr int kMaxExponent = 0x7FFF;

}  // namespace

TKyExtendedBytes LongDoubleToExtendedBytes(long double value) {
  TKyExtendedBytes bytes{};
  std::uint64_t mantissa = 0;
  int exponent = 0;
  const bool negative = std::signbit(value);
  if (std::isnan(value)) {
    exponent = kMaxExponent;
    mantissa = 0xC000000000000000ULL;
  } else if (std::isinf(value)) {
    exponent = kMaxExponent;
    mantissa = 0x8000000000000000ULL;
  } else if (value != 0) {
    int e = 0;
    // |value| = f x 2^e with f in [0.5, 1): the integer bit is the top bit of f x 2^64.
    const long double f = std::frexp(std::fabs(value), &e);
    // For 1.0 frexp gives f = 0.5 and e = 1, so biased is 16383 and the mantissa becomes 2^63, the
    // integer bit alone.
    int biased = e - 1 + kBias;
    int shift = 64;
    if (biased <= 0) {
      // Denormal: the exponent field is 0 and stands for 2^(1 - 16383).
      shift += biased - 1;
      biased = 0;
    }
    if (biased >= kMaxExponent) {
      exponent = kMaxExponent;
      mantissa = 0x8000000000000000ULL;
    } else {
      exponent = biased;
      // f is below 1, so f x 2^64 fits 64 bits; the cast drops what a denormal's smaller shift
      // leaves below the point.
      mantissa = shift > 0 ? static_cast<std::uint64_t>(std::ldexp(f, shift)) : 0;
    }
  }
  for (int i = 0; i < 8; ++i) bytes[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(mantissa >> (8 * i));
  const unsigned top = static_cast<unsigned>(exponent) | (negative ? 0x8000U : 0U);
  bytes[8] = static_cast<std::uint8_t>(top & 0xFFU);
  bytes[9] = static_cast<std::uint8_t>(top >> 8);
  return bytes;
}

long double ExtendedBytesToLongDouble(const TKyExtendedBytes& bytes) {
  std::uint64_t mantissa = 0;
  for (int i = 7; i >= 0; --i) mantissa = (mantissa << 8) | bytes[static_cast<std::size_t>(i)];
  const unsigned top = static_cast<unsigned>(bytes[8]) | (static_cast<unsigned>(bytes[9]) << 8);
  const bool negative = (top & 0x8000U) != 0;
  const int exponent = static_cast<int>(top & 0x7FFFU);
  long double value = 0;
  if (exponent == kMaxExponent) {
    // The integer bit is masked out because infinity carries it too; a NaN shows in the 63 bits
    // below it.
    const bool fraction = (mantissa & 0x7FFFFFFFFFFFFFFFULL) != 0;
    value = fraction ? std::numeric_limits<long double>::quiet_NaN()
                     : std::numeric_limits<long double>::infinity();
  } else if (mantissa != 0) {
    // The mantissa is an integer with the binary point after its top bit.
    const int scale = (exponent == 0 ? 1 : exponent) - kBias - 63;
    value = std::ldexp(static_cast<long double>(mantissa), scale);
  }
  // Negation rather than a test for zero: a zero mantissa with the sign bit set comes back as
  // -0.0.
  return negative ? -value : value;
}

}  // namespace ky
