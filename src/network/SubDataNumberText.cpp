/*
 * Searches upward for the first precision whose text survives the round trip.
 */
#include "network/SubDataNumberText.h"

#include <cmath>
#include <string>

#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"

namespace ky {

std::string KySubDataNumberText(float value, double scale) {
  if (scale == 0 || !std::isfinite(scale)) scale = 1;
  const double shown = static_cast<double>(value) * scale;
  if (std::isfinite(shown)) {
    // For 0.125 at scale 1, two decimals lose the last digit, and three give the result.
    for (int decimals = 2; decimals <= 17; ++decimals) {
      const std::string text = FormatRealWithDecimalsDot(8, decimals, shown);
      if (TextReadsBackToScaledSingle(text, value, scale)) return text;
    }
  }
  return BlankPadLeft(FormatScaledSingleRoundTrip(value, scale), 8);
}

}  // namespace ky
