/*
 * Computes the closing of the boundary and the segment lines by crossing straight lines with each
 * other and with the four frame edges. Meet does the crossing for both; BoundaryVertices also asks
 * whether the crossing lies ahead of the ray, while LineAcrossFrame accepts both directions.
 * Positions are compared after rounding, so a crossing that misses an edge by a tiny arithmetic
 * error still counts as on it.
 */
#include "network/interfaces/forms/NomogramPlotGeometry.h"

#include <algorithm>
#include <cmath>

namespace ky {

namespace {

// Positions and directions are compared rounded to 5 decimals.
double Round5(double v) { return std::round(v * 1e5) / 1e5; }

TPlotPoint Minus(TPlotPoint a, TPlotPoint b) { return {a.X - b.X, a.Y - b.Y}; }

bool SamePoint(TPlotPoint a, TPlotPoint b) {
  return Round5(a.X) == Round5(b.X) && Round5(a.Y) == Round5(b.Y);
}

// The edges belong to the frame: with XMax 50, an X of 50.000001 rounds to 50 and is inside.
bool Inside(TPlotPoint p, const TPlotFrame& f) {
  const double x = Round5(p.X);
  const double y = Round5(p.Y);
  return x >= Round5(f.XMin) && x <= Round5(f.XMax) && y >= Round5(f.YMin) &&
         y <= Round5(f.YMax);
}

// A ray: its origin and direction.
struct TRay {
  TPlotPoint Origin;
  TPlotPoint Dir;
};

struct TMeeting {
  TPlotPoint Point;
  bool Ahead = false;  // at or ahead of the ray's origin
};

// Where the ray's straight line crosses the straight line through q with direction e;
// parallel lines never meet.
std::optional<TMeeting> Meet(const TRay& ray, TPlotPoint q, TPlotPoint e) {
  const TPlotPoint d = ray.Dir;
  const double cross = d.X * e.Y - d.Y * e.X;
  const double scale = std::hypot(d.X, d.Y) * std::hypot(e.X, e.Y);
  // Divided by scale, cross is the sine of the angle between the lines, so the limit for parallel
  // lines doesn't depend on their lengths. A scale of zero means that a direction is missing, as
  // with two equal breakpoints.
  if (scale == 0 || std::fabs(cross) <= 1e-12 * scale) return std::nullopt;
  const TPlotPoint w = Minus(q, ray.Origin);
  // From (0, 0) with direction (10, 0) to the line through (50, 50) with direction (0, -100),
  // cross is -1000 and the numerator -5000, so t is 5 and the point (50, 0).
  const double t = (w.X * e.Y - w.Y * e.X) / cross;
  TMeeting m;
  m.Point = {ray.Origin.X + t * d.X, ray.Origin.Y + t * d.Y};
  // Multiplied by the direction's length, t becomes a distance in display units, so the same
  // rounding applies to it.
  m.Ahead = Round5(t * std::hypot(d.X, d.Y)) >= 0;
  return m;
}

// Frame edge 1 right (top to bottom), 2 bottom (right to left), 3 left (bottom to top),
// 4 top (left to right).
TPlotPoint EdgeStart(const TPlotFrame& f, int edge) {
  switch (edge) {
    case 1: return {f.XMax, f.YMax};
    case 2: return {f.XMax, f.YMin};
    case 3: return {f.XMin, f.YMin};
    default: return {f.XMin, f.YMax};
  }
}

TPlotPoint EdgeEnd(const TPlotFrame& f, int edge) { return EdgeStart(f, edge % 4 + 1); }

TRay EdgeRay(const TPlotFrame& f, int edge, TPlotPoint from) {
  return {from, Minus(EdgeEnd(f, edge), EdgeStart(f, edge))};
}

}  // namespace

void WidenAxisRange(double v, double& min, double& max) {
  const long rounded = std::lround(v);
  // Without the step of 10 before the division, -57 would give -50 and stay outside the range.
  if (v < min) min = static_cast<double>(((rounded - 10) / 10) * 10);
  if (v > max) max = static_cast<double>(((rounded + 10) / 10) * 10);
}

// In the default frame, (0, 20), (20, 20), (20, 0) runs down to (20, -50), left to (-50, -50) and
// up to (-50, 20), where it meets the line through the first two points and closes.
std::vector<TPlotPoint> BoundaryVertices(const std::vector<TPlotPoint>& points,
                                         const TPlotFrame& frame) {
  std::vector<TPlotPoint> vertices = points;
  if (points.size() < 2 || points.front() == points.back()) return vertices;
  const std::size_t n = points.size();
  TRay ray{points[n - 1], Minus(points[n - 1], points[n - 2])};
  const TPlotPoint firstDir = Minus(points[1], points[0]);
  for (int step = 1; step <= 9; ++step) {
    // Closing is tried before the edge, so a ray that meets the first line inside the frame
    // doesn't run on to the edge.
    const std::optional<TMeeting> closing = Meet(ray, points[0], firstDir);
    if (closing && closing->Ahead && Inside(closing->Point, frame)) {
      vertices.push_back(closing->Point);
      break;
    }
    // The ninth step only tries to close from the point that the eighth may have added.
    if (step > 8) break;
    const int edge = step <= 4 ? step : step - 4;
    const TPlotPoint start = EdgeStart(frame, edge);
    const std::optional<TMeeting> m = Meet(ray, start, Minus(EdgeEnd(frame, edge), start));
    if (!m || !m->Ahead || !Inside(m->Point, frame)) continue;
    vertices.push_back(m->Point);
    if (SamePoint(m->Point, EdgeEnd(frame, edge))) {
      // At the edge's end corner, following the same edge would leave the frame, so the ray turns
      // into the next edge.
      const int next = edge % 4 + 1;
      ray = EdgeRay(frame, next, EdgeStart(frame, next));
    } else {
      ray = EdgeRay(frame, edge, m->Point);
    }
  }
  return vertices;
}

std::optional<std::pair<TPlotPoint, TPlotPoint>> LineAcrossFrame(TPlotPoint a, TPlotPoint b,
                                                                   const TPlotFrame& frame) {
  const TRay line{a, Minus(b, a)};
  std::vector<std::pair<double, TPlotPoint>> crossings;  // by the position along the line
  const double length2 = line.Dir.X * line.Dir.X + line.Dir.Y * line.Dir.Y;
  if (length2 == 0) return std::nullopt;
  for (int edge = 1; edge <= 4; ++edge) {
    const TPlotPoint start = EdgeStart(frame, edge);
    const std::optional<TMeeting> m = Meet(line, start, Minus(EdgeEnd(frame, edge), start));
    if (!m || !Inside(m->Point, frame)) continue;
    const TPlotPoint w = Minus(m->Point, a);
    // The position is 0 at a and 1 at b: for (0, 0) and (10, 0) in the default frame, the
    // crossings lie at -5 and 5.
    crossings.emplace_back((w.X * line.Dir.X + w.Y * line.Dir.Y) / length2, m->Point);
  }
  if (crossings.empty()) return std::nullopt;
  const auto [lo, hi] = std::minmax_element(
      crossings.begin(), crossings.end(),
      [](const auto& x, const auto& y) { return x.first < y.first; });
  if (SamePoint(lo->second, hi->second)) return std::nullopt;
  return std::make_pair(lo->second, hi->second);
}

}  // namespace ky
