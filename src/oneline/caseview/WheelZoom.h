// Zooming a oneline with the mouse wheel: one notch zooms in (wheel up) or out about the
// view centre, a quarter with Ctrl held and a tenth without, and then, when the cursor is in
// the client area, pans so that the world point under it stays put.
#pragma once

namespace ky {

class TNWin;

struct TKyWheelNotch {
  bool Up = true;
  bool Ctrl = false;
  // The cursor in client pixels.
  int X = 0;
  int Y = 0;
};

// The factor one notch multiplies the visible extent by: 0.75 or 0.9 up, their inverses down.
double WheelExtentFactor(bool up, bool ctrl);
// One notch on the window (its client size as ClientWidth and ClientHeight give it); false,
// doing nothing, while the mouse-wheel zoom option is off.
bool ApplyWheelZoom(TNWin& window, const TKyWheelNotch& notch);

}  // namespace ky
