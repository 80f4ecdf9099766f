// The transformer block of the native branch record before it held a control type: a reader
// takes the type from the block's limits.
#pragma once

#include <cmath>
#include <cstdint>

#include "network/branches/TRLine.h"

namespace ky {

// The native file version from which the transformer block holds the control type.
inline constexpr int KyBranchVersionControlType = 96;

// The control type an older block gives its transformer by its limits (the regulation limits
// of an Mvar transformer in MW and Mvar): a tap range above 1 a phase shifter, else a
// regulation limit outside 0 to 2 an Mvar transformer, else a regulation range of at most
// 1.001 an LTC, else a fixed transformer.
inline std::int16_t KyXFTypeOfOlderBlock(float tapMax, float tapMin, float regMax, float regMin) {
  if (std::fabs(tapMax - tapMin) > 1) return KyXFTypePhase;
  if (regMin < 0 || regMin > 2 || regMax < 0 || regMax > 2) return KyXFTypeMvar;
  return regMax - regMin <= 1.001 ? KyXFTypeLTC : KyXFTypeFixed;
}

}  // namespace ky
