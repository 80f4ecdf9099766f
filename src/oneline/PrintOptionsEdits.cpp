/*
 * Turns the text of print settings into numbers and back, and maps pixels to grid cells.
 * StorePrintMargins alone changes the options; the other functions compute from their arguments.
 */
#include "oneline/PrintOptionsEdits.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "foundation/FieldNumbers.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "oneline/WindowRecords.h"

namespace ky {

std::string PrintMarginText(float value) {
  const std::string text = FormatRealWithDecimalsDot(3, 2, value);
  return std::string(TrimBlankView(text));
}

std::optional<float> PrintMarginFromText(std::string_view text) {
  if (IsBlankFieldText(text)) return 0.0F;
  if (const std::optional<double> value = StrictRealText(text)) return static_cast<float>(*value);
  return std::nullopt;
}

bool StorePrintMargins(TPrintOptions& options, std::string_view horizontal, std::string_view vertical,
                       int units) {
  bool ok = true;
  if (const std::optional<float> x = PrintMarginFromText(horizontal)) {
    options.MarginX = *x;
    if (const std::optional<float> y = PrintMarginFromText(vertical))
      options.MarginY = *y;
    else
      ok = false;
  } else {
    ok = false;
  }
  // Units and inches are updated even after a refused entry, so the inches match whatever margins
  // are stored: with units 1, a margin of 5.08 gives 2 inches.
  options.MarginUnits = units == 1 ? 1 : 0;
  const float scale = units == 1 ? 2.54F : 1.0F;
  options.MarginXInches = options.MarginX / scale;
  options.MarginYInches = options.MarginY / scale;
  return ok;
}

int PrintDpiFromText(std::string_view text, int lastValid) {
  text = TrimBlankView(text);
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Characters left after the digits and numbers too large for int also fall back, so "300x"
  // returns lastValid.
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || value <= 0) return lastValid;
  return value;
}

int PrintGridEdge(int i, int gridSize, int length) {
  if (gridSize <= 0) return 0;
  // Neighbouring cells share one rounded edge, so no gap opens: 100 pixels in 3 cells give 0, 33,
  // 67 and 100.
  return static_cast<int>(std::lround(static_cast<double>(i) * length / gridSize));
}

int PrintGridCell(int position, int gridSize, int length) {
  if (gridSize <= 0 || length <= 0) return 0;
  const int cell = static_cast<int>(std::floor(static_cast<double>(gridSize) * position / length));
  // The far border would land one cell too far: position 100 of 100 with 3 cells gives 3, limited
  // to 2.
  return std::clamp(cell, 0, gridSize - 1);
}

std::string PrintRegionCaption(int column, int row) {
  return std::string(1, static_cast<char>('A' + column)) + "-" + std::to_string(row + 1);
}

}  // namespace ky
