#include "network/SubDataNumberText.h"

#include <charconv>
#include <cmath>
#include <string>

#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"

namespace ky {

namespace {

bool ReadsBackTo(const std::string& text, float value, double scale) {
  double back = 0;
  if (!StringClass::TryValToDouble(TrimBlankView(text), back)) return false;
  return static_cast<float>(back / scale) == value;
}

std::string PadTo8(std::string text) {
  if (text.size() < 8) text.insert(0, 8 - text.size(), ' ');
  return text;
}

}  // namespace

std::string KySubDataNumberText(float value, double scale) {
  if (scale == 0 || !std::isfinite(scale)) scale = 1;
  const double shown = static_cast<double>(value) * scale;
  if (std::isfinite(shown)) {
    for (int decimals = 2; decimals <= 17; ++decimals) {
      const std::string text = FormatRealWithDecimalsDot(8, decimals, shown);
      if (ReadsBackTo(text, value, scale)) return text;
    }
  }
  // The shortest text that gives the product back exactly ('.' always with to_chars).
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, shown);
  return PadTo8(std::string(buffer, result.ptr));
}

}  // namespace ky
