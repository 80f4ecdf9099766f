// Where the main window was when the program last ended: its normal (restored) rectangle
// and whether it was maximised, kept in the settings store beside the toolbar settings.
#pragma once

#include <string>

namespace ky {

class TKyRegistry;

struct TKyWindowPlacement {
  // Each pair is taken only when both of its values are stored.
  bool HasLeftRight = false;
  bool HasTopBottom = false;
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;
  // A store without the value maximises the window.
  bool Maximized = true;
};

// The key of the toolbar settings and the window placement.
std::string WindowPlacementKey();

// The stored placement; a missing key or value leaves that part unset (nothing is created).
TKyWindowPlacement ReadWindowPlacement(const TKyRegistry& registry);
// Writes the normal rectangle and the maximised state.
void WriteWindowPlacement(TKyRegistry& registry, int left, int top, int right, int bottom, bool maximized);

}  // namespace ky
