// The paint pass of a diagram window: which objects are drawn, in which order and onto which
// canvas. Stack levels run from Base to Top with the grid drawn over the Base objects;
// within a level objects are drawn in list order, except those with a paint pass (1-6),
// which wait in their bucket until the level's list is done. Every drawn object gets the
// next draw sequence number, which hit testing uses to find the object drawn last.
//
// Also here: the grid, the window text box, the frame statistics that animations read and
// the size factor of large picture exports. The widget only supplies the canvas.
#pragma once

#include <cstdint>
#include <vector>

namespace ky {

class TNWin;
class TKyCanvas;

struct TOnelinePaintRequest {
  // Draw only the objects highlighted by the window's highlight condition (the overlay).
  bool OnlyHighlighted = false;
  // Passed to the window's overlay drawing (1 for exports).
  int Overlay = 0;
  bool DrawHandles = true;
  // Paint the whole view (else the window's paint rectangle stays as set).
  bool FullExtent = true;
};

// One paint pass; answers the number of objects drawn.
int PaintOnelineWindow(TNWin& window, TKyCanvas& canvas, const TOnelinePaintRequest& request);

// The world positions of the grid lines drawn now (vertical: X positions, else Y); empty
// when the grid is off, the window is in Run mode or the grid's step count is 0 or less.
std::vector<double> OnelineGridLines(const TNWin& window, bool vertical);
void DrawOnelineGrid(TNWin& window, TKyCanvas& canvas);

// The window text in a white framed box at the bottom-left corner (nothing for no text).
void DrawOnelineWindowText(const TNWin& window, TKyCanvas& canvas);

// Frame statistics: record a full repaint at the millisecond time; pauses of more than a
// second between repaints are closed up so that they do not count.
void RecordOnelineFrameTime(TNWin& window, std::int32_t nowMs);
double OnelineFrameStepFactor(const TNWin& window);
double OnelineFramesPerSecond(const TNWin& window);
void ClearOnelineFrameTimes(TNWin& window);

// The size factor of an export at most 2500 pixels on the geometric-mean side and at most
// twice the window's.
double OnelineLargeExportSizeFactor(int scaledClientWidth, int scaledClientHeight);

}  // namespace ky
