#include "ui/WindowFit.h"

#include <algorithm>

namespace ky {

namespace {

// One axis: the length between the least and the room, the start inside the room.
void FitAxis(int& start, int& length, int roomStart, int room, int least) {
  room = std::max(room, 0);
  length = std::clamp(length, std::min(least, room), room);
  start = std::clamp(start, roomStart, roomStart + room - length);
}

}  // namespace

TKyWindowBox FitWindowBox(const TKyWindowBox& box, const TKyWindowBox& area, int leastWidth, int leastHeight) {
  TKyWindowBox fitted = box;
  FitAxis(fitted.Left, fitted.Width, area.Left, area.Width, leastWidth);
  FitAxis(fitted.Top, fitted.Height, area.Top, area.Height, leastHeight);
  return fitted;
}

}  // namespace ky
