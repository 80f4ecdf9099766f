#include "oneline/caseview/WheelZoom.h"

#include <utility>

#include "oneline/OnelineWindow.h"
#include "options/EnvironmentOptions.h"

namespace ky {

double WheelExtentFactor(bool up, bool ctrl) {
  const double step = ctrl ? 0.25 : 0.1;
  return up ? 1 - step : 1 / (1 - step);
}

bool ApplyWheelZoom(TNWin& window, const TKyWheelNotch& notch) {
  if (!TTesEnvironmentOptions::getOOMouseWheelZoom()) return false;
  const bool inside =
      notch.X >= 0 && notch.X <= window.ClientWidth && notch.Y >= 0 && notch.Y <= window.ClientHeight;
  const double anchorX = inside ? window.PixelToX(notch.X) : 0;
  const double anchorY = inside ? window.PixelToY(notch.Y) : 0;
  // Objects that stay on the screen move along; without an anchor the view repaints at once.
  window.ZoomBy(!inside, true, WheelExtentFactor(notch.Up, notch.Ctrl), true);
  if (inside) {
    // The pan is exact world units: fast panning's doubling does not apply.
    const bool fast = std::exchange(window.FastPanDouble, false);
    window.PanBy(false, true, anchorX - window.PixelToX(notch.X), anchorY - window.PixelToY(notch.Y));
    window.FastPanDouble = fast;
  }
  return true;
}

}  // namespace ky
