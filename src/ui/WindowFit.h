// Where a window may be put back or arranged: inside the work area it is shown in (the
// screen's available area for a window of its own, the client area for a window of the
// main window), and no smaller than a least size that keeps its title, its buttons and some
// of its contents usable.
#pragma once

namespace ky {

struct TKyWindowBox {
  int Left = 0, Top = 0, Width = 0, Height = 0;
  bool operator==(const TKyWindowBox&) const = default;
};

inline constexpr int KyLeastWindowWidth = 360;
inline constexpr int KyLeastWindowHeight = 240;

// The box grown to the least size (or the whole area, when that is smaller), shrunk to the
// area's size, and moved by as little as it takes to lie inside the area.
TKyWindowBox FitWindowBox(const TKyWindowBox& box, const TKyWindowBox& area, int leastWidth = KyLeastWindowWidth,
                          int leastHeight = KyLeastWindowHeight);

}  // namespace ky
