#include "objects/ColorMapLookup.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace ky {

namespace {

constexpr double kLevelPercent[5] = {0, 25, 50, 75, 100};

int Round(double x) { return static_cast<int>(std::nearbyint(x)); }

double HueToChannel(double m1, double m2, double hue) {
  if (hue < 0) hue += 1;
  if (hue > 1) hue -= 1;
  if (hue * 6 < 1) return m1 + (m2 - m1) * hue * 6;
  if (hue * 2 < 1) return m2;
  if (hue * 3 < 2) return m1 + (m2 - m1) * (2.0 / 3 - hue) * 6;
  return m1;
}

}  // namespace

double ColorMapPercent(const TColorMap& map, double value, const TKyColorLevels& levels) {
  double upperPct = 200;
  double upperVal = 0;
  for (int k = 0; k < 5; ++k)
    if (map.GetUseLevel(k) && value <= levels[static_cast<std::size_t>(k)]) {
      upperPct = kLevelPercent[k];
      upperVal = levels[static_cast<std::size_t>(k)];
      break;
    }
  double lowerPct = -100;
  double lowerVal = 0;
  for (int k = 4; k >= 0; --k)
    if (map.GetUseLevel(k) && value > levels[static_cast<std::size_t>(k)]) {
      lowerPct = kLevelPercent[k];
      lowerVal = levels[static_cast<std::size_t>(k)];
      break;
    }
  if (upperPct > 100) return 101;
  if (lowerPct < 0) return -1;
  return upperPct + (value - upperVal) / (lowerVal - upperVal) * (lowerPct - upperPct);
}

TKyColor ColorMapColorAtPercent(const TColorMap& map, double percent, bool& belowRange, bool reverse) {
  if (reverse) percent = 100 - percent;
  belowRange = true;
  const std::vector<TColorPoint>& points = map.Points();
  if (points.empty()) return 0;
  std::size_t i = 0;
  while (i < points.size() && points[i].Percent > percent) ++i;
  const TColorPoint* upper = i > 0 ? &points[i - 1] : nullptr;
  const TColorPoint* lower = i < points.size() ? &points[i] : nullptr;
  int red = 0;
  int green = 0;
  int blue = 0;
  if (!map.GetUseDiscrete() && upper && lower) {
    const double span = lower->Percent - upper->Percent;
    const double t = span == 0 ? 0 : (percent - upper->Percent) / span;
    red = Round(upper->Red + t * (lower->Red - upper->Red));
    green = Round(upper->Green + t * (lower->Green - upper->Green));
    blue = Round(upper->Blue + t * (lower->Blue - upper->Blue));
    belowRange = false;
  } else if (lower) {
    red = lower->Red;
    green = lower->Green;
    blue = lower->Blue;
    belowRange = false;
  } else {
    red = upper->Red;
    green = upper->Green;
    blue = upper->Blue;
  }
  const auto byte = [](int c) { return static_cast<TKyColor>(std::clamp(c, 0, 255)); };
  TKyColor colour = byte(red) | (byte(green) << 8) | (byte(blue) << 16);
  if (map.GetBrightness() != 0) colour = AdjustColorLightness(colour, map.GetBrightness());
  return colour;
}

TKyColor ColorMapColor(const TColorMap& map, double value, const TKyColorLevels& levels) {
  bool below = false;
  if (map.GetUseDirectValues()) return ColorMapColorAtPercent(map, value, below, false);
  return ColorMapColorAtPercent(map, ColorMapPercent(map, value, levels), below, map.GetReverseColors());
}

double ColorMapAverageSpacing(const TColorMap& map) {
  const std::vector<TColorPoint>& points = map.Points();
  if (points.size() < 2) return 1;
  double sum = 0;
  for (std::size_t i = 0; i + 1 < points.size(); ++i) sum += points[i].Percent - points[i + 1].Percent;
  return sum == 0 ? 1 : sum / static_cast<double>(points.size() - 1);
}

int ColorMapBandAtValue(const TColorMap& map, double value, double& upper) {
  const std::vector<TColorPoint>& points = map.Points();
  for (std::size_t i = 1; i < points.size(); ++i)
    if (points[i].Percent < value && value <= points[i - 1].Percent) {
      upper = points[i - 1].Percent;
      return static_cast<int>(i);
    }
  if (!points.empty() && value > points.front().Percent) {
    upper = points.front().Percent + ColorMapAverageSpacing(map);
    return static_cast<int>(points.size());
  }
  return 0;
}

void SortColorMapPoints(TColorMap& map) {
  std::vector<TColorPoint> points = map.Points();
  std::stable_sort(points.begin(), points.end(),
                   [](const TColorPoint& a, const TColorPoint& b) { return a.Percent > b.Percent; });
  map.ClearPoints();
  for (const TColorPoint& p : points) map.AddPointRGB(p.Percent, p.Red, p.Green, p.Blue);
}

TKyColor AdjustColorLightness(TKyColor color, double amount) {
  const double r = std::min<int>(color & 0xFF, 255) / 255.0;
  const double g = std::min<int>((color >> 8) & 0xFF, 255) / 255.0;
  const double b = std::min<int>((color >> 16) & 0xFF, 255) / 255.0;
  const double high = std::max({r, g, b});
  const double low = std::min({r, g, b});
  double lightness = (high + low) / 2;
  double hue = 0;
  double saturation = 0;
  if (high != low) {
    const double d = high - low;
    saturation = lightness > 0.5 ? d / (2 - high - low) : d / (high + low);
    if (high == r) hue = (g - b) / d + (g < b ? 6 : 0);
    else if (high == g) hue = (b - r) / d + 2;
    else hue = (r - g) / d + 4;
    hue /= 6;
  }
  if (amount > 1) lightness = 1;
  else if (amount > 0) lightness += (1 - lightness) * amount;
  else if (amount > -1) lightness *= 1 + amount;
  else lightness = 0;
  double nr = lightness;
  double ng = lightness;
  double nb = lightness;
  if (saturation != 0) {
    const double m2 = lightness <= 0.5 ? lightness * (1 + saturation) : lightness + saturation - lightness * saturation;
    const double m1 = 2 * lightness - m2;
    nr = HueToChannel(m1, m2, hue + 1.0 / 3);
    ng = HueToChannel(m1, m2, hue);
    nb = HueToChannel(m1, m2, hue - 1.0 / 3);
  }
  const auto byte = [](double c) { return static_cast<TKyColor>(std::clamp(Round(c * 255), 0, 255)); };
  return byte(nr) | (byte(ng) << 8) | (byte(nb) << 16);
}

}  // namespace ky
