/*
 * Small calculations for dialogs: a wrapping progress position, a tidied start folder and a padded
 * pixel size, each depending only on its arguments.
 */
#include "ui/DialogHelpers.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "foundation/NumberFormat.h"

namespace ky {

std::int32_t ProgressStepPosition(std::int32_t position, std::int32_t amount,
                                  std::int32_t minimum, std::int32_t maximum) {
  if (maximum < minimum) std::swap(minimum, maximum);
  // The sum is formed in 64 bits so that large 32-bit values cannot overflow.
  std::int64_t next = position;
  // A step past the end restarts from the minimum and still advances: in 0 to 100, position 95
  // plus 10 gives 10.
  if (next + amount > maximum) next = minimum;
  next += amount;
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(next, minimum, maximum));
}

std::string BrowseStartFolder(const std::string& initialFolder) {
  std::string folder = initialFolder;
  // A lone separator is kept by the length test, and only one trailing separator is removed.
  if (folder.size() > 1 && (folder.back() == '\\' || folder.back() == '/')) {
    const std::string rest = folder.substr(0, folder.size() - 1);
    // "C:\" and "/" name a root: it keeps its separator.
    const bool driveRoot = rest.size() == 2 && rest[1] == ':';
    if (!driveRoot) folder = rest;
  }
  return folder;
}

std::string JpegPixelSizeText(double scalar, std::int32_t base) {
  if (base <= 0) return std::string();
  // Halves go to the even neighbour, as the platform's rounding does.
  const double value = std::nearbyint(scalar * base);
  if (!std::isfinite(value)) return std::string();
  // Limiting comes before the cast because converting an out-of-range double to an integer is
  // undefined.
  const double limited = std::clamp<double>(value, std::numeric_limits<std::int32_t>::min(),
                                            std::numeric_limits<std::int32_t>::max());
  return LongIntToStrWidth(static_cast<std::int32_t>(limited), 5);
}

}  // namespace ky
