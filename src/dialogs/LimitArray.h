// The eight limits A to H as a limit grid shows and reads them, without Qt.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace ky {

using TLimitArray = std::array<float, 8>;
using TLimitTexts = std::array<std::string, 8>;

// The label of row Row (0 = limit A): the caption "Limit" with the letter, then " (suffix)"
// when a suffix is given, with the power-unit placeholders expanded ("sss" reads "MVA").
std::u16string LimitRowLabel(int row, std::string_view unitSuffix);

// The texts of the eight limits shown with the scale: (10, 3) of limit × scale.
TLimitTexts LimitTexts(const TLimitArray& limits, double scale);

// The limits read back from the texts: each rounded to a single and divided by the scale;
// a text that is no number (an empty one too) reads 0 and the error text becomes
// "Invalid <label> specified: <text>" of that row (the last such row). Empty error: all
// eight read.
struct TLimitReading {
  TLimitArray Limits{};
  std::u16string Error;
};
TLimitReading ReadLimitTexts(const TLimitTexts& texts, double scale, std::string_view unitSuffix);

}  // namespace ky
