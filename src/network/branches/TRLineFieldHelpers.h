// Small helpers of the branch's field code: reading numbers written to fields and telling
// whether a written number is the value already shown (and so changes nothing).
#pragma once

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"
#include "objects/KyObjectText.h"

namespace ky::brf {

// The number a field text holds; none when the text is no number.
inline std::optional<double> ParseNumber(std::string_view text) {
  bool ok = false;
  const double value = DotOrLocaleStrToRealCheck(TrimCopy(text), ok, 0.0);
  if (!ok || !std::isfinite(value)) return std::nullopt;
  return value;
}

// The whole number a field text holds (a real is rounded); none when it is no number or
// beyond 32 bits.
inline std::optional<std::int32_t> ParseInteger(std::string_view text) {
  const std::optional<double> value = ParseNumber(text);
  if (!value) return std::nullopt;
  const double r = std::round(*value);
  if (r < -2147483648.0 || r > 2147483647.0) return std::nullopt;
  return static_cast<std::int32_t>(r);
}

// Digits after the decimal separator of a number text; -1 with an exponent (compare
// exactly then).
inline int DecimalsOfText(std::string_view text) {
  const std::string t = TrimCopy(text);
  if (t.find_first_of("eE") != std::string::npos) return -1;
  std::size_t sep = t.find('.');
  if (sep == std::string::npos) sep = t.find(',');
  if (sep == std::string::npos) return 0;
  int n = 0;
  for (std::size_t i = sep + 1; i < t.size() && t[i] >= '0' && t[i] <= '9'; ++i) ++n;
  return n;
}

// True when the written number is the present value: equal, or, for a text with five or
// more decimals (the precision the program writes values to files and grids with), equal at
// the text's precision. A value shown and written back is then the value it shows, while
// a person's entry with fewer decimals always counts as written.
inline bool SameAsShown(std::string_view text, double written, double present) {
  if (written == present) return true;
  const int decimals = DecimalsOfText(text);
  if (decimals < 5 || decimals > 15) return false;
  // Zero shows as an empty text whatever its sign.
  auto shown = [decimals](double v) -> std::string {
    std::string s = TrimCopy(FormatRealWithDecimalsDot(0, decimals, v));
    const bool zero = s.find_first_not_of("-0.") == std::string::npos;
    return zero ? std::string() : s;
  };
  return shown(written) == shown(present);
}

// The written real, or none when the text is no number (Parsed false) or is the value
// shown.
inline std::optional<double> Changed(const std::string& text, double shown, bool& parsed) {
  const std::optional<double> v = ParseNumber(text);
  parsed = v.has_value();
  if (!v || SameAsShown(text, *v, shown)) return std::nullopt;
  return v;
}

}  // namespace ky::brf
