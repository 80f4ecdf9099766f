/*
 * Measures text through an installable function and tests points against polygons by counting edge
 * crossings.
 */
#include "oneline/Canvas.h"

#include <atomic>

namespace ky {

namespace {
std::atomic<TKyTextMeasure> CanvasTextMeasure{nullptr};
}  // namespace

// The exchange is atomic, and the answer lets a caller put the earlier measure back.
TKyTextMeasure SetTextMeasure(TKyTextMeasure measure) { return CanvasTextMeasure.exchange(measure); }

TIntPoint MeasureTextExtent(const TKyFont& font, const std::string& text) {
  if (const TKyTextMeasure measure = CanvasTextMeasure.load()) return measure(font, text);
  TKyRecordingCanvas standIn;
  standIn.SetFont(font);
  return standIn.TextExtent(text);
}

bool PolygonContainsPoint(const std::vector<TIntPoint>& polygon, double x, double y) {
  bool inside = false;
  const std::size_t n = polygon.size();
  // For an empty polygon n - 1 wraps, but the loop never runs and j is not used.
  for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
    const double xi = polygon[i].X, yi = polygon[i].Y;
    const double xj = polygon[j].X, yj = polygon[j].Y;
    // The first test holds only when the edge's ends lie on different sides of y, so yj - yi is
    // never 0 in the division.
    if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) inside = !inside;
  }
  return inside;
}

bool TKyRegion::ContainsPoint(std::int32_t x, std::int32_t y) const {
  // Crossings of all polygons count together, so the parities of the polygons combine.
  bool inside = false;
  for (const auto& polygon : polygons_) inside = inside != PolygonContainsPoint(polygon, x + 0.5, y + 0.5);
  return inside;
}

// Tests pixel by pixel, so the cost grows with the area when nothing is hit.
bool TKyRegion::MeetsRect(const TIntRect& rect) const {
  for (std::int32_t y = rect.Top; y < rect.Bottom; ++y)
    for (std::int32_t x = rect.Left; x < rect.Right; ++x)
      if (ContainsPoint(x, y)) return true;
  return false;
}

}  // namespace ky
