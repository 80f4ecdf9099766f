#include "oneline/Canvas.h"

namespace ky {

bool TKyRegion::ContainsPoint(std::int32_t x, std::int32_t y) const {
  const double px = x + 0.5;
  const double py = y + 0.5;
  bool inside = false;
  for (const auto& polygon : polygons_) {
    const std::size_t n = polygon.size();
    for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
      const double xi = polygon[i].X, yi = polygon[i].Y;
      const double xj = polygon[j].X, yj = polygon[j].Y;
      if ((yi > py) != (yj > py) && px < (xj - xi) * (py - yi) / (yj - yi) + xi) inside = !inside;
    }
  }
  return inside;
}

bool TKyRegion::MeetsRect(const TIntRect& rect) const {
  for (std::int32_t y = rect.Top; y < rect.Bottom; ++y)
    for (std::int32_t x = rect.Left; x < rect.Right; ++x)
      if (ContainsPoint(x, y)) return true;
  return false;
}

}  // namespace ky
