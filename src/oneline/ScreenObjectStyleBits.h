// The flag bytes and the file version of the style records, and the range check and field
// row of a 32-bit float setting, shared by the style classes of this library (not a public
// header).
#pragma once

#include <cmath>
#include <cstdint>

#include "objects/KyObject.h"

namespace ky::style_record {

// Case files from this version on store style records at the fallback format index.
inline constexpr int kFallbackFileVersion = 177;

// Bit 1..8 of a flag byte.
inline constexpr std::uint8_t Bit(bool on, int bit) { return on ? static_cast<std::uint8_t>(1u << (bit - 1)) : 0; }
inline constexpr bool HasBit(std::uint8_t flags, int bit) { return (flags & (1u << (bit - 1))) != 0; }

// A number that a 32-bit float holds: finite and within its range.
inline bool FitsSingle(double v) { return std::isfinite(v) && std::fabs(v) <= 3.4e38; }

// The number row of a 32-bit float member of style T: a value that a float cannot hold keeps
// the old one.
template <class T>
TKyFieldDef SingleRow(std::uint16_t fieldType, float T::*member) {
  TKyFieldDef d;
  d.FieldType = fieldType;
  d.ValueType = TKyFieldValueType::Real;
  d.GetReal = [member](const TKyObject& o, int) { return double{static_cast<const T&>(o).*member}; };
  d.SetReal = [member](TKyObject& o, int, double v) {
    if (FitsSingle(v)) static_cast<T&>(o).*member = static_cast<float>(v);
  };
  return d;
}

}  // namespace ky::style_record
