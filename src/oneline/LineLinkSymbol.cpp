#include "oneline/LineLinkSymbol.h"

#include <cmath>
#include <vector>

#include "oneline/Canvas.h"
#include "oneline/OnelineWindow.h"
#include "oneline/Polyline.h"

namespace ky {

bool PointInRectangle(double x, double y, const TKyWorldRect& rect) {
  return x >= rect.Left && x <= rect.Right && y >= rect.Bottom && y <= rect.Top;
}

bool SegmentIntersection(const TKyWorldSegment& a, const TKyWorldSegment& b, TKyWorldPoint& point) {
  const double ax = a.Second.X - a.First.X, ay = a.Second.Y - a.First.Y;
  const double bx = b.Second.X - b.First.X, by = b.Second.Y - b.First.Y;
  const double det = ax * by - ay * bx;
  if (det == 0) return false;
  const double cx = b.First.X - a.First.X, cy = b.First.Y - a.First.Y;
  const double s = (cx * by - cy * bx) / det;
  const double t = (cx * ay - cy * ax) / det;
  if (s < 0 || s > 1 || t < 0 || t > 1) return false;
  point = {a.First.X + s * ax, a.First.Y + s * ay};
  return true;
}

bool RectangleCrossing(const TKyWorldRect& rect, const TKyWorldSegment& segment, bool fromStart,
                       TKyWorldPoint& point) {
  const TKyWorldPoint corners[4] = {
      {rect.Left, rect.Bottom}, {rect.Right, rect.Bottom}, {rect.Right, rect.Top}, {rect.Left, rect.Top}};
  const TKyWorldPoint& from = fromStart ? segment.First : segment.Second;
  bool found = false;
  double best = 0;
  for (int i = 0; i < 4; ++i) {
    TKyWorldPoint crossing;
    if (!SegmentIntersection(segment, {corners[i], corners[(i + 1) % 4]}, crossing)) continue;
    const double d = std::hypot(crossing.X - from.X, crossing.Y - from.Y);
    if (!found || d < best) {
      best = d;
      point = crossing;
      found = true;
    }
  }
  return found;
}

double TLineLinkSymbol::RadiusPixels() const {
  const TNWin* window = line_->Window;
  return line_->GetDisplayThickness() / 2.0 + (window ? window->GetLinkSymbolSize() : 0);
}

void TLineLinkSymbol::HideMarker(bool atStart) {
  if (atStart) {
    StartShown = false;
    StartPoint = {};
    StartAngle = 0;
  } else {
    EndShown = false;
    EndPoint = {};
    EndAngle = 0;
  }
}

void TLineLinkSymbol::UpdateMarker(bool atStart, const TKyWorldRect& view, const TKyWorldSegment& segment) {
  TKyWorldPoint crossing;
  if (!RectangleCrossing(view, segment, atStart, crossing)) {
    HideMarker(atStart);
    return;
  }
  const double angle = std::atan2(segment.Second.Y - segment.First.Y, segment.Second.X - segment.First.X);
  if (atStart) {
    StartShown = true;
    StartPoint = crossing;
    StartAngle = angle;
    return;
  }
  // An end marker that would overlap the start marker is left out.
  const double apart =
      StartShown ? std::hypot(crossing.X - StartPoint.X, crossing.Y - StartPoint.Y) : 1e10;
  const double unitsPerPixel = line_->Window ? line_->Window->XUnitsPerPixel() : 0;
  if (!(apart > 2 * RadiusPixels() * unitsPerPixel)) {
    HideMarker(false);
    return;
  }
  EndShown = true;
  EndPoint = crossing;
  EndAngle = angle;
}

void TLineLinkSymbol::DrawMarker(TKyCanvas& canvas, const TKyWorldPoint& at, double angle, bool start) const {
  const TNWin& window = *line_->Window;
  const double r = RadiusPixels();
  const double ux = window.XUnitsPerPixel();
  const double uy = window.YUnitsPerPixel();
  const std::int32_t colour = line_->GetDisplayColor();
  canvas.SetBrush({colour, true});
  canvas.SetPen({colour, 1, KyPenSolid, false});
  canvas.Ellipse(window.WorldToPixelRect(at.X - r * ux, at.Y - r * uy, at.X + r * ux, at.Y + r * uy));
  canvas.SetBrush({colour, false});
  // Quarter turns taken exactly, so that the triangle stays symmetric about its axis.
  const double c = std::cos(angle), s = std::sin(angle);
  const double backward[3][2] = {{-c, -s}, {s, -c}, {-s, c}};  // a + pi, a + 3pi/2, a + pi/2
  const double forward[3][2] = {{c, s}, {-s, c}, {s, -c}};      // a, a + pi/2, a - pi/2
  std::vector<TIntPoint> corners;
  for (const auto& d : start ? backward : forward)
    corners.push_back({window.XToPixel(at.X + 0.7 * r * ux * d[0]), window.YToPixel(at.Y + 0.7 * r * uy * d[1])});
  canvas.Polygon(corners);
}

void TLineLinkSymbol::Draw(TKyCanvas& canvas) const {
  if (!line_->Window) return;
  if (StartShown) DrawMarker(canvas, StartPoint, StartAngle, true);
  if (EndShown) DrawMarker(canvas, EndPoint, EndAngle, false);
}

bool TLineLinkSymbol::HitMarker(double x, double y, bool& atStart) const {
  if (!line_->Window) return false;
  const double reach = RadiusPixels() * line_->Window->XUnitsPerPixel();
  const auto on = [&](const TKyWorldPoint& p) {
    return std::abs(x - p.X) < reach && std::abs(y - p.Y) < reach && std::hypot(x - p.X, y - p.Y) <= reach;
  };
  if (StartShown && on(StartPoint)) {
    atStart = true;
    return true;
  }
  if (EndShown && on(EndPoint)) {
    atStart = false;
    return true;
  }
  return false;
}

}  // namespace ky
