// Dashed drawing with wide pens, point rotation and drawing the visible part of a large
// picture. The device dashes only one-pixel pens and its dashes do not grow with the pen;
// these routines draw dashed shapes as solid strokes whose dash and gap lengths follow the
// pen width, the pattern running on across corners. Coordinates are canvas pixels.
#pragma once

#include <cstdint>
#include <vector>

#include "oneline/Canvas.h"

namespace ky {

class TNWin;

// The running state of a dashed path.
struct TKyDashState {
  double Carry = 0;
  bool PenDown = true;
  int PatternIndex = 0;
};

// Dash lengths (cycled) and gap length of a pen style at a pen width.
void DashPatternOf(std::uint8_t style, std::int32_t width, std::vector<double>& dashes, double& gap);

// True when a shape with this pen goes through the dashed routines instead of the device:
// a styled pen (not solid or clear) that is wide, or any styled pen while printing.
bool NeedsDashedDrawing(const TKyPen& pen, bool printing);

void DrawDashedSegment(TKyCanvas& canvas, double x1, double y1, double x2, double y2, double gap,
                       const std::vector<double>& pattern, TKyDashState& state);
void DrawDashedLine(TKyCanvas& canvas, std::int32_t x1, std::int32_t y1, std::int32_t x2,
                    std::int32_t y2);
void DrawDashedPolyline(TKyCanvas& canvas, const std::vector<TIntPoint>& points);
void DrawDashedPolygon(TKyCanvas& canvas, const std::vector<TIntPoint>& points);
void DrawDashedRectangle(TKyCanvas& canvas, std::int32_t x1, std::int32_t y1, std::int32_t x2,
                         std::int32_t y2);
void DrawDashedRoundRect(TKyCanvas& canvas, std::int32_t x1, std::int32_t y1, std::int32_t x2,
                         std::int32_t y2, std::int32_t rx, std::int32_t ry);
void DrawDashedEllipse(TKyCanvas& canvas, std::int32_t x1, std::int32_t y1, std::int32_t x2,
                       std::int32_t y2);
void DrawDashedArc(TKyCanvas& canvas, std::int32_t x1, std::int32_t y1, std::int32_t x2,
                   std::int32_t y2, std::int32_t x3, std::int32_t y3, std::int32_t x4,
                   std::int32_t y4);

// The closed outline of the rectangle with quarter-ellipse corners of radii rx and ry.
void BuildRoundRectPoints(std::vector<TIntPoint>& points, std::int32_t x1, std::int32_t y1,
                          std::int32_t x2, std::int32_t y2, std::int32_t rx, std::int32_t ry);
// The closed outline of the ellipse in the box: 4k + 1 points from the rightmost point
// counter-clockwise on the screen, k = round(min half size / 5) held to 1..10, and the
// angle of each point; a flat box gives its two-point line.
void BuildEllipsePoints(std::vector<TIntPoint>& points, std::vector<double>* angles,
                        std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2);
// The arc of that ellipse from the direction of (x3, y3) counter-clockwise to that of (x4, y4).
void BuildArcPoints(std::vector<TIntPoint>& points, std::int32_t x1, std::int32_t y1,
                    std::int32_t x2, std::int32_t y2, std::int32_t x3, std::int32_t y3,
                    std::int32_t x4, std::int32_t y4);

// Turns the points about (cx, cy); c and s are the cosine and sine of the angle
// (counter-clockwise on the screen).
void RotatePoints(std::int32_t cx, std::int32_t cy, double c, double s, std::vector<TIntPoint>& points);

// The rectangle (inclusive edges, clamped to the source) copied into Destination, or onto
// the source's own top-left corner without one.
void CopyBitmapRect(TKyImage& source, TKyImage* destination, TIntRect rect);

// The part of a picture of the pixel size placed at the world rectangle that the window
// shows: the source rectangle (inclusive edges) and the world rectangle it covers. False
// when nothing of it is in view.
bool GetVisibleImagePart(const TNWin* window, std::int32_t width, std::int32_t height, double left,
                         double right, double bottom, double top, TIntRect& source,
                         double& visibleLeft, double& visibleRight, double& visibleBottom,
                         double& visibleTop);
// Draws only the visible part of the picture.
void StretchDrawVisible(TKyCanvas* canvas, const TNWin* window, const TKyImage& picture,
                        double left, double right, double bottom, double top);

}  // namespace ky
