// The 10-byte extended real of binary files: a 64-bit mantissa with an explicit integer bit,
// a 15-bit exponent biased by 16383 and a sign bit, little-endian. The conversion is
// written out bit by bit, so it does not depend on how the compiler stores a long double.
#pragma once

#include <array>
#include <cstdint>

namespace ky {

using TKyExtendedBytes = std::array<std::uint8_t, 10>;

// The bytes of a value. Zero keeps its sign; infinities and NaN get the all-ones exponent;
// a value below the format's smallest normal number is written as a denormal (or zero).
TKyExtendedBytes LongDoubleToExtendedBytes(long double value);
// The value of the bytes (a value beyond the range of long double gives an infinity).
long double ExtendedBytesToLongDouble(const TKyExtendedBytes& bytes);

}  // namespace ky
