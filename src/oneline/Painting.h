// The paint pass of a diagram window: which objects are drawn, in which order and onto which
// canvas. Stack levels run from Base to Top with the grid drawn over the Base objects;
// within a level objects are drawn in list order, except those with a paint pass (1-6),
// which wait in their bucket until the level's list is done. Every drawn object gets the
// next draw sequence number, which hit testing uses to find the object drawn last.
//
// Also here: the grid, the window text box, the overview inset, the program's picture
// choices, the frame statistics that animations read and the size factor of large picture
// exports. The widget only supplies the canvas.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/Geometry.h"

namespace ky {

class TNWin;
class TKyCanvas;
class TScreenLList;

struct TOnelinePaintRequest {
  // Draw only the objects highlighted by the window's highlight condition (the overlay).
  bool OnlyHighlighted = false;
  // Passed to the window's overlay drawing (1 for exports).
  int Overlay = 0;
  bool DrawHandles = true;
  // Paint the whole view (else the window's paint rectangle stays as set).
  bool FullExtent = true;
  // Draw only the objects of this list (a group object's members with it), without the grid.
  const TScreenLList* OnlyObjects = nullptr;
};

// One paint pass; answers the number of objects drawn.
int PaintOnelineWindow(TNWin& window, TKyCanvas& canvas, const TOnelinePaintRequest& request);

// The world positions of the grid lines drawn now (vertical: X positions, else Y); empty
// when the grid is off, the window is in Run mode or the grid's step count is 0 or less.
std::vector<double> OnelineGridLines(const TNWin& window, bool vertical);
void DrawOnelineGrid(TNWin& window, TKyCanvas& canvas);

// The window text in a white framed box at the bottom-left corner (nothing for no text).
void DrawOnelineWindowText(const TNWin& window, TKyCanvas& canvas);

// The program's choices for pictures of diagram views, kept for the rest of the process: the
// file type chosen last (1 bitmap, 2 PDF picture, 3 JPEG, 4 PNG) and the JPEG settings
// (resolution factor, quality 0-100) with whether they are used without asking.
struct TOnelineImageChoices {
  int LastFilter = 1;
  double JpegFactor = 1.0;
  int JpegQuality = 80;
  bool AlwaysUseJpegSettings = false;
};
TOnelineImageChoices& OnelineImageChoices();
// The picture file for a name chosen with a file type: the type's extension (".bmp", ".pdf",
// ".jpg", ".png") added when the name has none. An unknown type adds nothing.
std::string OnelineImageFileName(const std::string& chosen, int filter);

// The overview inset's place on the client area: the scaled client size times the inset's
// size (a fraction, at most 1; none for a size that is not above 0), at its corner (0 top-
// left, 1 top-right, 2 bottom-left, 3 bottom-centre, 4 bottom-right); right and bottom
// outside. Empty when the inset is not shown.
TIntRect OnelineOverviewRect(TNWin& window);
// The inset's background: the window's colour, or its own.
std::int32_t OnelineOverviewBackground(TNWin& window);
// Paints the overview inset onto a canvas of the inset's size: the view at the inset's size,
// zoomed out by its divisor (and centred on the cursor point when it follows the mouse),
// without the grid and with PaintState 0, the main view's rectangle framed in black (pen 2).
// The window's view (extent, zoom, size factor, grid, paint state) is put back exactly; no
// object moves. The inset rectangle is stored in the inset's bounds and answered.
TIntRect PaintOnelineOverview(TNWin& window, TKyCanvas& canvas);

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
