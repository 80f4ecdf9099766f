// The geometry of the nomogram plot in display units: the axis ranges, the limiting
// boundary closed through the frame of the plot, and segment lines across the plot.
#pragma once

#include <optional>
#include <utility>
#include <vector>

namespace ky {

struct TPlotPoint {
  double X = 0;
  double Y = 0;
  bool operator==(const TPlotPoint&) const = default;
};

// The visible area of the plot.
struct TPlotFrame {
  double XMin = -50;
  double XMax = 50;
  double YMin = -50;
  double YMax = 50;
};

// Widens [min, max] to hold v: a value below the minimum makes it
// ((round(v) - 10) div 10) * 10, one above the maximum makes the maximum
// ((round(v) + 10) div 10) * 10, div truncating toward zero (-57 gives -60, 50.2 gives 60).
void WidenAxisRange(double v, double& min, double& max);

// The vertices of the limiting boundary: the breakpoints in order and, when the first and
// last differ, the points that close the figure through the frame. The ray of the last
// segment runs on until it meets the line through the first two breakpoints inside the
// frame (closed) or, trying the frame edges in the order right, bottom, left, top, right,
// bottom, left, top, one edge a step, the edge it meets; from there it follows that edge
// clockwise towards the edge's end corner. Nine steps at most.
std::vector<TPlotPoint> BoundaryVertices(const std::vector<TPlotPoint>& points,
                                         const TPlotFrame& frame);

// The stretch of the straight line through a and b that crosses the frame, from the
// crossing behind a to the one ahead of b; none when the line misses the frame or only
// touches a corner.
std::optional<std::pair<TPlotPoint, TPlotPoint>> LineAcrossFrame(TPlotPoint a, TPlotPoint b,
                                                                   const TPlotFrame& frame);

}  // namespace ky
