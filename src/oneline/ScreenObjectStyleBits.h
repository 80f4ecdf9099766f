// The flag bytes and the file version of the style records, shared by the style classes
// of this library (not a public header).
#pragma once

#include <cstdint>

namespace ky::style_record {

// Case files from this version on store style records at the fallback format index.
inline constexpr int kFallbackFileVersion = 177;

// Bit 1..8 of a flag byte.
inline constexpr std::uint8_t Bit(bool on, int bit) { return on ? static_cast<std::uint8_t>(1u << (bit - 1)) : 0; }
inline constexpr bool HasBit(std::uint8_t flags, int bit) { return (flags & (1u << (bit - 1))) != 0; }

}  // namespace ky::style_record
