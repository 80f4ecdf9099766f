// The choices for a second window of a oneline file that is already open: the size of the
// copy (percent of the existing oneline), its alignment, whether it is placed inside the
// existing oneline and whether it then has no border. One set for the whole program,
// remembered between uses.
#pragma once

#include <cstdint>

namespace ky {

struct TDuplicateOneLineOptions {
  std::int32_t Size = 25;
  bool PlaceWithinExisting = true;
  // 0 Center, 1 Upper left, 2 Upper right, 3 Lower left, 4 Lower right, 5 Automatic.
  std::uint8_t Alignment = 2;
  bool Borderless = false;
};
TDuplicateOneLineOptions& DuplicateOneLineOptions();

// The copy's placement in percent: width and height the size, left and top by the alignment
// (Automatic keeps the stored ones) within an existing window of the width and height
// percentages.
struct TDuplicatePlacement {
  int Left = 0;
  int Top = 0;
  int Width = 0;
  int Height = 0;
};
TDuplicatePlacement ComputeDuplicatePlacement(const TDuplicateOneLineOptions& options, int storedLeft, int storedTop,
                                              double existingHeightPercent, double existingWidthPercent);

}  // namespace ky
