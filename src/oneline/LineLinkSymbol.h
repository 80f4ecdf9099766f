// TLineLinkSymbol: the off-view end markers of a polyline. When an end of the line lies
// outside the visible part of the window, a small circle on the view's edge with a filled
// triangle pointing towards the hidden end shows where the line leaves the view. The line
// owns one, places its markers while drawing, draws them and asks them about clicks.
#pragma once

#include "oneline/HitState.h"

namespace ky {

class TKyCanvas;
class TLine;

struct TKyWorldPoint {
  double X = 0;
  double Y = 0;
};

struct TKyWorldSegment {
  TKyWorldPoint First;
  TKyWorldPoint Second;
};

// A world rectangle; Bottom is below Top (world y grows upward).
struct TKyWorldRect {
  double Left = 0;
  double Bottom = 0;
  double Right = 0;
  double Top = 0;
};

// All four edges belong to the rectangle.
bool PointInRectangle(double x, double y, const TKyWorldRect& rect);
// False for parallel segments and when the crossing lies outside either segment.
bool SegmentIntersection(const TKyWorldSegment& a, const TKyWorldSegment& b, TKyWorldPoint& point);
// The crossing of the segment with the rectangle's sides nearest the segment's first point
// (FromStart) or its second point; false when it crosses no side.
bool RectangleCrossing(const TKyWorldRect& rect, const TKyWorldSegment& segment, bool fromStart,
                       TKyWorldPoint& point);

class TLineLinkSymbol {
 public:
  explicit TLineLinkSymbol(const TLine& line) : line_(&line) {}

  // The marker radius in pixels: half the line's display thickness plus the window's marker size.
  double RadiusPixels() const;
  // Places the start or end marker on the segment's crossing with the rectangle, or hides it.
  void UpdateMarker(bool atStart, const TKyWorldRect& view, const TKyWorldSegment& segment);
  void HideMarker(bool atStart);
  void Draw(TKyCanvas& canvas) const;
  // Whether the world point lies on a shown marker; the start marker answers first.
  bool HitMarker(double x, double y, bool& atStart) const;

  // (Hit tests read them: see HitState.h.)
  THitField<bool> StartShown = false;
  THitField<bool> EndShown = false;
  TKyWorldPoint StartPoint;
  double StartAngle = 0;
  TKyWorldPoint EndPoint;
  double EndAngle = 0;

 private:
  void DrawMarker(TKyCanvas& canvas, const TKyWorldPoint& at, double angle, bool start) const;
  const TLine* line_;
};

}  // namespace ky
