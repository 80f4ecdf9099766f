/*
 * Draws lines, polygons, rectangles, ellipses and arcs with a styled pen as runs of short solid
 * strokes, and holds helpers for turning points and for copying or drawing part of a picture.
 * Curved shapes are first flattened into integer point lists, and all shapes end in DashedPath,
 * which walks the segments with one running dash state so that the pattern continues round
 * corners. The pattern is read from the pen that is on the canvas, so the styled pen has to be set
 * before a drawing routine is called. That pen is back on the canvas when the routine returns.
 */
#include "oneline/DashedDrawing.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "foundation/NumericHelpers.h"
#include "oneline/OnelineWindow.h"

namespace ky {

namespace {

std::int32_t Round(double v) { return RoundHalfEvenToInt32(v); }

// A point straight below the centre, dx 0 and dy 5, gives -pi/2 from atan2 and so 3 pi/2 here.
double AngleOf(double dx, double dy) {
  // Counter-clockwise on the screen (pixel y grows downward), in [0, 2 pi).
  double a = std::atan2(-dy, dx);
  if (a < 0) a += 2 * std::numbers::pi;
  // Adding 2 pi to a tiny negative angle can round to exactly 2 pi; folding it back to 0 keeps the
  // upper bound exclusive for the comparisons in BuildArcPoints.
  if (a >= 2 * std::numbers::pi) a -= 2 * std::numbers::pi;
  return a;
}

// Strokes of a dashed path are drawn with a solid pen of the same width and colour.
class TSolidStrokes {
 public:
  // The styled pen is copied before the solid one is set, and the destructor puts the copy back on
  // every way out of the scope.
  explicit TSolidStrokes(TKyCanvas& canvas) : canvas_(canvas), saved_(canvas.Pen()) {
    TKyPen solid = saved_;
    solid.Style = KyPenSolid;
    canvas_.SetPen(solid);
  }
  ~TSolidStrokes() { canvas_.SetPen(saved_); }
  // A copy would restore the pen a second time, at some later moment, over whatever pen was set by
  // then.
  TSolidStrokes(const TSolidStrokes&) = delete;
  TSolidStrokes& operator=(const TSolidStrokes&) = delete;
  const TKyPen& Styled() const { return saved_; }

 private:
  TKyCanvas& canvas_;
  TKyPen saved_;
};

void DashedPath(TKyCanvas& canvas, const std::vector<TIntPoint>& points) {
  if (points.size() < 2) return;
  std::vector<double> pattern;
  double gap = 0;
  // This has to come before TSolidStrokes: once the solid pen is set, the style is lost and the
  // default pattern would be chosen for every pen.
  DashPatternOf(canvas.Pen().Style, canvas.Pen().Width, pattern, gap);
  TSolidStrokes strokes(canvas);
  TKyDashState state;
  TIntPoint last = points.front();
  for (std::size_t i = 1; i < points.size(); ++i) {
    // Neighbouring points of small curves can round to the same pixel. They add no length, so the
    // dash state passes over them unchanged.
    if (points[i] == last) continue;
    DrawDashedSegment(canvas, last.X, last.Y, points[i].X, points[i].Y, gap, pattern, state);
    last = points[i];
  }
}

// The ordered box of an ellipse with its half sizes and centre.
struct TEllipseBox {
  std::int32_t X1, Y1, X2, Y2;
  double Rx, Ry, Cx, Cy;
};

// Corners may come in any order. Half sizes and centre stay fractional: a box from 0 to 5 has half
// size 2.5 and centre 2.5.
TEllipseBox EllipseBox(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  const double rx = (x2 - x1) / 2.0;
  const double ry = (y2 - y1) / 2.0;
  return {x1, y1, x2, y2, rx, ry, x1 + rx, y1 + ry};
}

}  // namespace

void DashPatternOf(std::uint8_t style, std::int32_t width, std::vector<double>& dashes, double& gap) {
  // Widths of zero or less count as 1, so no dash or gap length becomes zero. A KyPenDashDot pen
  // of width 3 gives dashes of 24 and 6 with gaps of 21.
  const double w = std::max(1, width);
  switch (style) {
    case KyPenDot:
      dashes = {2 * w};
      gap = 4 * w;
      break;
    case KyPenDashDot:
      dashes = {8 * w, 2 * w};
      gap = 7 * w;
      break;
    case KyPenDashDotDot:
      dashes = {8 * w, 2 * w, 2 * w};
      gap = 7 * w;
      break;
    default:
      dashes = {17 * w};
      gap = 7 * w;
      break;
  }
}

bool NeedsDashedDrawing(const TKyPen& pen, bool printing) {
  if (pen.Style == KyPenSolid || pen.Style == KyPenClear) return false;
  return printing || pen.Width >= 2;
}

// Walks the segment piece by piece, dash and gap in turn, with d as the distance covered so far.
// With pattern {17}, gap 7 and length 30 from a fresh state it draws 0 to 17, skips to 24, draws
// 24 to 30 and leaves Carry at 11, so the next segment opens with the remaining 11 of that dash.
// Pattern and gap lengths must be positive, because d has to advance for the loop to end.
void DrawDashedSegment(TKyCanvas& canvas, double x1, double y1, double x2, double y2, double gap,
                       const std::vector<double>& pattern, TKyDashState& state) {
  const double length = std::hypot(x2 - x1, y2 - y1);
  // Also keeps the division by length and the modulo by the pattern size below from meeting a
  // zero.
  if (length == 0 || pattern.empty()) return;
  const double ux = (x2 - x1) / length;
  const double uy = (y2 - y1) / length;
  double d = 0;
  for (;;) {
    const double piece = state.Carry > 0 ? state.Carry
                         : state.PenDown ? pattern[static_cast<std::size_t>(state.PatternIndex) % pattern.size()]
                                         : gap;
    // A piece that ends exactly at the segment's end counts as finished; the loop then runs once
    // more and the following piece is carried over in full.
    const bool passes = d + piece > length;
    if (state.PenDown) {
      const double e = passes ? length : d + piece;
      // Only the drawn end points are rounded. The distances stay fractional, so rounding does not
      // build up along the path.
      canvas.Polyline({{Round(x1 + ux * d), Round(y1 + uy * d)}, {Round(x1 + ux * e), Round(y1 + uy * e)}});
      if (!passes)
        state.PatternIndex = (state.PatternIndex + 1) % static_cast<int>(pattern.size());
    }
    if (passes) {
      // The part of the piece that did not fit. PenDown and PatternIndex stay as they are, so the
      // next segment resumes the same dash or gap.
      state.Carry = piece - (length - d);
      return;
    }
    state.Carry = 0;
    state.PenDown = !state.PenDown;
    d += piece;
  }
}

void DrawDashedLine(TKyCanvas& canvas, std::int32_t x1, std::int32_t y1, std::int32_t x2,
                    std::int32_t y2) {
  DashedPath(canvas, {{x1, y1}, {x2, y2}});
}

void DrawDashedPolyline(TKyCanvas& canvas, const std::vector<TIntPoint>& points) {
  DashedPath(canvas, points);
}

// Fills first and lays the dashes on top. The outline is not closed here: the last point must
// repeat the first, or the closing edge gets no dashes.
void DrawDashedPolygon(TKyCanvas& canvas, const std::vector<TIntPoint>& points) {
  if (!canvas.Brush().Clear) {
    const TKyPen saved = canvas.Pen();
    // The fill gets a thin solid outline in the brush colour, and the styled pen must be back
    // before DashedPath reads its pattern.
    canvas.SetPen({canvas.Brush().Color, 1, KyPenSolid, false});
    canvas.Polygon(points);
    canvas.SetPen(saved);
  }
  DashedPath(canvas, points);
}

void DrawDashedRectangle(TKyCanvas& canvas, std::int32_t x1, std::int32_t y1, std::int32_t x2,
                         std::int32_t y2) {
  // A flat rectangle is drawn as one line. As a polygon the path would run there and back, and the
  // returning dashes could cover the gaps.
  if (x1 == x2) {
    DrawDashedLine(canvas, x2, y1, x2, y2);
  } else if (y1 == y2) {
    DrawDashedLine(canvas, x1, y1, x2, y1);
  } else {
    DrawDashedPolygon(canvas, {{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}, {x1, y1}});
  }
}

void BuildRoundRectPoints(std::vector<TIntPoint>& p, std::int32_t x1, std::int32_t y1, std::int32_t x2,
                          std::int32_t y2, std::int32_t rx, std::int32_t ry) {
  rx = std::abs(rx);
  ry = std::abs(ry);
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  const double halfW = (x2 - x1) / 2.0;
  const double halfH = (y2 - y1) / 2.0;
  const double hx = halfH >= ry ? std::min<double>(rx, halfW) : halfH;
  const double vy = ry;
  p.clear();
  // Eight ends of the straight sides, four corners of four points each, and the closing point.
  p.reserve(25);
  const double steps[] = {18, 36, 54, 72};
  // (cx, cy) is the outer corner of the box, and sx, sy point from it into the shape. The flag
  // tells whether the path arrives along a horizontal side, so that the points come in path order.
  // For the corner (100, 0) with both radii 10, the 18-degree step gives (93, 0), following the
  // side's end at (90, 0).
  auto corner = [&](double cx, double cy, double sx, double sy, bool fromHorizontal) {
    // A quarter ellipse around the corner (cx, cy) at 18-degree steps.
    for (double deg : steps) {
      const double t = deg * std::numbers::pi / 180;
      const double a = fromHorizontal ? std::sin(t) : std::cos(t);
      const double b = fromHorizontal ? std::cos(t) : std::sin(t);
      p.push_back({Round(cx + sx * hx * (1 - a)), Round(cy + sy * vy * (1 - b))});
    }
  };
  p.push_back({Round(x1 + hx), y1});
  p.push_back({Round(x2 - hx), y1});
  corner(x2, y1, -1, 1, true);
  p.push_back({x2, Round(y1 + vy)});
  p.push_back({x2, Round(y2 - vy)});
  corner(x2, y2, -1, -1, false);
  p.push_back({Round(x2 - hx), y2});
  p.push_back({Round(x1 + hx), y2});
  corner(x1, y2, 1, -1, true);
  p.push_back({x1, Round(y2 - vy)});
  p.push_back({x1, Round(y1 + vy)});
  corner(x1, y1, 1, 1, false);
  p.push_back(p.front());
}

void DrawDashedRoundRect(TKyCanvas& canvas, std::int32_t x1, std::int32_t y1, std::int32_t x2,
                         std::int32_t y2, std::int32_t rx, std::int32_t ry) {
  std::vector<TIntPoint> p;
  BuildRoundRectPoints(p, x1, y1, x2, y2, rx, ry);
  DrawDashedPolygon(canvas, p);
}

void BuildEllipsePoints(std::vector<TIntPoint>& points, std::vector<double>* angles,
                        std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
  points.clear();
  if (angles != nullptr) angles->clear();
  const TEllipseBox box = EllipseBox(x1, y1, x2, y2);
  x1 = box.X1;
  y1 = box.Y1;
  x2 = box.X2;
  y2 = box.Y2;
  const double rx = box.Rx, ry = box.Ry, cx = box.Cx, cy = box.Cy;
  // For a flat box the angles stay empty, which BuildArcPoints takes as the sign that there is no
  // curve.
  if (rx == 0) {
    points = {{Round(cx), y1}, {Round(cx), y2}};
    return;
  }
  if (ry == 0) {
    points = {{x1, Round(cy)}, {x2, Round(cy)}};
    return;
  }
  // Half sizes 40 and 25 give k = 5, so 21 points.
  const int k = std::clamp(Round(std::min(rx, ry) / 5), 1, 10);
  points.assign(static_cast<std::size_t>(4 * k + 1), {});
  std::vector<double> a(static_cast<std::size_t>(4 * k + 1), 0.0);
  const double half = std::numbers::pi / 2;
  auto put = [&](int i, TIntPoint pt, double angle) {
    points[static_cast<std::size_t>(i)] = pt;
    a[static_cast<std::size_t>(i)] = angle;
  };
  put(0, {x2, (y1 + y2) / 2}, 0);
  put(k, {Round(cx), y1}, half);
  put(2 * k, {x1, (y1 + y2) / 2}, 2 * half);
  put(3 * k, {Round(cx), y2}, 3 * half);
  put(4 * k, {x2, (y1 + y2) / 2}, 4 * half);
  // Half sizes are multiples of 0.5, so this tolerance admits only equal ones.
  const bool circle = std::abs(rx - ry) < 0.2;
  for (int i = 1; i < k; ++i) {
    const double f = static_cast<double>(i) / k;
    // For an ellipse the exponent crowds the points towards its sharper ends. With half sizes 40
    // and 20, k is 4 and the step i = 2 lies at 90 * 0.5^2 = 22.5 degrees instead of 45.
    const double t = circle ? f * half : half * std::pow(f, rx / ry);
    const double c = std::cos(t);
    const double s = std::sin(t);
    // The radius in the direction t, so t is the true angle seen from the centre and can be
    // compared with the results of AngleOf.
    const double r = circle ? rx : rx * ry / std::sqrt(ry * ry * c * c + rx * rx * s * s);
    // One quarter is computed and mirrored into the other three, with the indexes chosen so that
    // the angles rise along the list: for k = 4 and i = 1 the places are 1, 7, 9 and 15.
    put(i, {Round(cx + r * c), Round(cy - r * s)}, t);
    put(2 * k - i, {Round(cx - r * c), Round(cy - r * s)}, 2 * half - t);
    put(2 * k + i, {Round(cx - r * c), Round(cy + r * s)}, 2 * half + t);
    put(4 * k - i, {Round(cx + r * c), Round(cy + r * s)}, 4 * half - t);
  }
  if (angles != nullptr) *angles = std::move(a);
}

void BuildArcPoints(std::vector<TIntPoint>& points, std::int32_t x1, std::int32_t y1,
                    std::int32_t x2, std::int32_t y2, std::int32_t x3, std::int32_t y3,
                    std::int32_t x4, std::int32_t y4) {
  std::vector<TIntPoint> ring;
  std::vector<double> angles;
  BuildEllipsePoints(ring, &angles, x1, y1, x2, y2);
  points.clear();
  // A flat box has no angles to cut by, so its whole line is returned whatever the two directions
  // are.
  if (angles.empty()) {
    points = ring;
    return;
  }
  const TEllipseBox box = EllipseBox(x1, y1, x2, y2);
  const double rx = box.Rx, ry = box.Ry, cx = box.Cx, cy = box.Cy;
  // The arc's ends are computed at their own angles, so they need not coincide with a point of the
  // ring.
  auto onEllipse = [&](double angle) {
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    const double r = rx * ry / std::sqrt(ry * ry * c * c + rx * rx * s * s);
    return TIntPoint{Round(cx + r * c), Round(cy - r * s)};
  };
  const double start = AngleOf(x3 - cx, y3 - cy);
  const double end = AngleOf(x4 - cx, y4 - cy);
  points.push_back(onEllipse(start));
  const std::size_t n = ring.size() - 1;  // the last point repeats the first
  // The strict comparisons leave out ring points at the very start or end angle, which onEllipse
  // already supplies.
  if (start <= end) {
    for (std::size_t i = 0; i < n; ++i)
      if (angles[i] > start && angles[i] < end) points.push_back(ring[i]);
  } else {
    // The arc crosses angle 0 and is gathered in two runs: from 300 to 60 degrees, first the
    // points above 300, then those below 60.
    for (std::size_t i = 0; i < n; ++i)
      if (angles[i] > start) points.push_back(ring[i]);
    for (std::size_t i = 0; i < n; ++i)
      if (angles[i] < end) points.push_back(ring[i]);
  }
  points.push_back(onEllipse(end));
}

void DrawDashedEllipse(TKyCanvas& canvas, std::int32_t x1, std::int32_t y1, std::int32_t x2,
                       std::int32_t y2) {
  std::vector<TIntPoint> points;
  BuildEllipsePoints(points, nullptr, x1, y1, x2, y2);
  // Two points mean a flat box, which has nothing to fill; a real outline has at least five.
  if (points.size() == 2)
    DrawDashedPolyline(canvas, points);
  else
    DrawDashedPolygon(canvas, points);
}

void DrawDashedArc(TKyCanvas& canvas, std::int32_t x1, std::int32_t y1, std::int32_t x2,
                   std::int32_t y2, std::int32_t x3, std::int32_t y3, std::int32_t x4,
                   std::int32_t y4) {
  std::vector<TIntPoint> points;
  BuildArcPoints(points, x1, y1, x2, y2, x3, y3, x4, y4);
  DrawDashedPolyline(canvas, points);
}

void RotatePoints(std::int32_t cx, std::int32_t cy, double c, double s, std::vector<TIntPoint>& points) {
  for (TIntPoint& p : points) {
    const double dx = p.X - cx;
    const double dy = p.Y - cy;
    p = {cx + Round(c * dx - s * dy), cy - Round(s * dx + c * dy)};
  }
}

void CopyBitmapRect(TKyImage& source, TKyImage* destination, TIntRect rect) {
  rect.Left = std::max(rect.Left, 0);
  rect.Top = std::max(rect.Top, 0);
  rect.Right = std::min(rect.Right, source.Width - 1);
  rect.Bottom = std::min(rect.Bottom, source.Height - 1);
  // Edges are inclusive, so columns 5 to 9 are 5 wide.
  const std::int32_t w = rect.Right - rect.Left + 1;
  const std::int32_t h = rect.Bottom - rect.Top + 1;
  // Nothing of the rectangle lies in the source: the destination becomes an empty image, while
  // without one the source is left as it is.
  if (w <= 0 || h <= 0) {
    if (destination != nullptr) *destination = TKyImage{};
    return;
  }
  // The pixels are gathered in a buffer first, because the target area may overlap the area being
  // read.
  std::vector<std::int32_t> part(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
  for (std::int32_t y = 0; y < h; ++y)
    for (std::int32_t x = 0; x < w; ++x)
      part[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)] =
          source.At(rect.Left + x, rect.Top + y);
  if (destination != nullptr) {
    destination->Width = w;
    destination->Height = h;
    destination->Pixels = std::move(part);
    return;
  }
  // The source keeps its size, and its pixels outside the w by h corner are not changed.
  for (std::int32_t y = 0; y < h; ++y)
    for (std::int32_t x = 0; x < w; ++x)
      source.Pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(source.Width) +
                    static_cast<std::size_t>(x)] =
          part[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)];
}

bool GetVisibleImagePart(const TNWin* window, std::int32_t width, std::int32_t height, double left,
                         double right, double bottom, double top, TIntRect& source,
                         double& visibleLeft, double& visibleRight, double& visibleBottom,
                         double& visibleTop) {
  if (window == nullptr || width <= 0 || height <= 0) return false;
  const double xMin = window->XMin();
  const double xMax = window->XMax();
  const double yMax = window->YMax();
  const double yMin = window->GetViewYMin();
  if (left > xMax || right < xMin || bottom > yMax || top < yMin) return false;
  const double w = right - left;
  const double h = top - bottom;
  if (w <= 0 || h <= 0) return false;
  // Each source column c covers the world span left + W c / width .. left + W (c + 1) / width;
  // the visible rectangle is the union of the spans of the copied columns (and rows).
  if (left >= xMin) {
    source.Left = 0;
    visibleLeft = left;
  } else {
    // Truncation keeps a partly visible column whole. A picture of 100 columns from 0 to 50, seen
    // from xMin 10.3, gives column 20 and a visible left edge of 10.
    source.Left = static_cast<std::int32_t>(std::trunc((xMin - left) / w * width));
    visibleLeft = left + w * source.Left / width;
  }
  if (top <= yMax) {
    source.Top = 0;
    visibleTop = top;
  } else {
    // Rows count downward while world y grows upward, so the row is measured from the picture's
    // top.
    source.Top = static_cast<std::int32_t>(std::trunc((top - yMax) / h * height));
    visibleTop = top - h * source.Top / height;
  }
  if (right <= xMax) {
    source.Right = width - 1;
    visibleRight = right;
  } else {
    // The column containing xMax is kept whole too: in the same picture xMax 30.2 gives column 60,
    // whose far edge is 50 * 61 / 100 = 30.5. The minimum guards against rounding past the last
    // column.
    source.Right = std::min(width - 1, static_cast<std::int32_t>(std::trunc(width * (xMax - left) / w)));
    visibleRight = left + w * (source.Right + 1) / width;
  }
  if (bottom >= yMin) {
    source.Bottom = height - 1;
    visibleBottom = bottom;
  } else {
    source.Bottom = std::min(height - 1, static_cast<std::int32_t>(std::trunc(height * (top - yMin) / h)));
    visibleBottom = top - h * (source.Bottom + 1) / height;
  }
  return true;
}

void StretchDrawVisible(TKyCanvas* canvas, const TNWin* window, const TKyImage& picture,
                        double left, double right, double bottom, double top) {
  if (canvas == nullptr) return;
  TIntRect source;
  double vl = 0, vr = 0, vb = 0, vt = 0;
  if (!GetVisibleImagePart(window, picture.Width, picture.Height, left, right, bottom, top, source,
                           vl, vr, vb, vt))
    return;
  // The window cannot be null here, since GetVisibleImagePart returns false for that. Because vl
  // to vt bound whole source pixels, the picture keeps its scale when cut.
  const TIntRect dest{window->XToPixel(vl), window->YToPixel(vt), window->XToPixel(vr),
                      window->YToPixel(vb)};
  canvas->StretchDraw(dest, picture, source);
}

}  // namespace ky
