/*
 * Holds the program-wide duplicate options and turns them into a placement in whole percent, where
 * width and height both equal the chosen size and the alignment sets left and top.
 */
#include "oneline/caseview/DuplicateOneline.h"

#include <cmath>

namespace ky {

TDuplicateOneLineOptions& DuplicateOneLineOptions() {
  static TDuplicateOneLineOptions options;
  return options;
}

TDuplicatePlacement ComputeDuplicatePlacement(const TDuplicateOneLineOptions& options, int storedLeft, int storedTop,
                                              double existingHeightPercent, double existingWidthPercent) {
  const int s = options.Size;
  const int w = static_cast<int>(std::lround(existingWidthPercent));
  const int h = static_cast<int>(std::lround(existingHeightPercent));
  TDuplicatePlacement p;
  p.Width = s;
  p.Height = s;
  switch (options.Alignment) {
    case 0: p.Left = p.Top = 50 - s / 2; break;
    case 1: break;
    // Right edges meet: size 25 in a window 80 wide gives left 55.
    case 2: p.Left = w - s; break;
    case 3: p.Top = h - s; break;
    case 4: p.Left = w - s; p.Top = h - s; break;
    default: p.Left = storedLeft; p.Top = storedTop; break;
  }
  return p;
}

}  // namespace ky
