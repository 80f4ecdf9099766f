/*
 * Turns a value into a colour in two steps: the used levels around the value give a percentage,
 * and the map's points around that percentage give the colour. Maps with direct values skip the
 * first step and compare the value with the points' percents themselves. The way back, from
 * percentage to value, uses the same pairs of levels. The functions keep no state and expect the
 * levels to rise with their index and the points to run from the highest percent down, so a map
 * must be sorted before it is asked.
 */
#include "objects/ColorMapLookup.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace ky {

namespace {

constexpr double kLevelPercent[5] = {0, 25, 50, 75, 100};

// Rounds to the nearest integer, halves to the even neighbour.
int ColorMapLookupRound(double x) { return static_cast<int>(std::nearbyint(x)); }

double Level(const TKyColorLevels& levels, int k) { return levels[static_cast<std::size_t>(k)]; }

// The value of the highest (lowest) used level: maximum, else break high ... (minimum, else
// break low ...).
double HighestUsed(const TColorMap& map, const TKyColorLevels& levels) {
  // Level 0 is not tested because it is also the fallback: a map without any used level gets the
  // minimum here, and the maximum from LowestUsed.
  for (int k = 4; k > 0; --k)
    if (map.GetUseLevel(k)) return Level(levels, k);
  return Level(levels, 0);
}

double LowestUsed(const TColorMap& map, const TKyColorLevels& levels) {
  for (int k = 0; k < 4; ++k)
    if (map.GetUseLevel(k)) return Level(levels, k);
  return Level(levels, 4);
}

}  // namespace

double ColorMapPercent(const TColorMap& map, double value, const TKyColorLevels& levels) {
  // 200 and -100 lie outside the scale and mean that no used level was found on that side.
  double upperPct = 200;
  double upperVal = 0;
  // With rising levels the first hit is the nearest one above. For used levels 0.9, 1.0 and 1.1 at
  // 0, 50 and 100 %, the value 1.05 finds 1.1 here and 1.0 below, which gives 100 + 0.5 * (50 -
  // 100) = 75.
  for (int k = 0; k < 5; ++k)
    if (map.GetUseLevel(k) && value <= Level(levels, k)) {
      upperPct = kLevelPercent[k];
      upperVal = Level(levels, k);
      break;
    }
  double lowerPct = -100;
  double lowerVal = 0;
  for (int k = 4; k >= 0; --k)
    if (map.GetUseLevel(k) && value > Level(levels, k)) {
      lowerPct = kLevelPercent[k];
      lowerVal = Level(levels, k);
      break;
    }
  // Tested first, so a map without used levels gives 101. So does a NaN value, which fails every
  // comparison above.
  if (upperPct > 100) return 101;
  if (lowerPct < 0) return -1;
  // Both anchors are used levels with lowerVal < value <= upperVal, so the span is not 0.
  return upperPct + (value - upperVal) / (lowerVal - upperVal) * (lowerPct - upperPct);
}

TKyColor ColorMapColorAtPercent(const TColorMap& map, double percent, bool& belowRange, bool reverse) {
  // Reversing also swaps the two out-of-range answers: -1 becomes 101 and 101 becomes -1.
  if (reverse) percent = 100 - percent;
  // Set before the early return, so an empty map reports below range as well.
  belowRange = true;
  const std::vector<TColorPoint>& points = map.Points();
  if (points.empty()) return 0;
  // Stops at the first point not above the percent. Where two points share 75, a percent of
  // exactly 75 ends on the first of them, and anything just below starts from the second.
  std::size_t i = 0;
  while (i < points.size() && points[i].Percent > percent) ++i;
  const TColorPoint* upper = i > 0 ? &points[i - 1] : nullptr;
  const TColorPoint* lower = i < points.size() ? &points[i] : nullptr;
  int red = 0;
  int green = 0;
  int blue = 0;
  if (!map.GetUseDiscrete() && upper && lower) {
    // Upper lies above the percent and Lower at or below it: their percents differ.
    const double t = (percent - upper->Percent) / (static_cast<double>(lower->Percent) - upper->Percent);
    red = ColorMapLookupRound(upper->Red + t * (lower->Red - upper->Red));
    green = ColorMapLookupRound(upper->Green + t * (lower->Green - upper->Green));
    blue = ColorMapLookupRound(upper->Blue + t * (lower->Blue - upper->Blue));
    belowRange = false;
  } else if (lower) {
    // Reached in discrete maps, and in the others when the percent lies above the highest point.
    red = lower->Red;
    green = lower->Green;
    blue = lower->Blue;
    belowRange = false;
  } else {
    // Upper cannot be null here: the list is not empty, so having no lower point means that the
    // loop passed at least one. The lowest point's colour is returned while belowRange stays true.
    red = upper->Red;
    green = upper->Green;
    blue = upper->Blue;
  }
  if (map.GetBrightness() != 0) AdjustLightness(red, green, blue, map.GetBrightness());
  // Red sits in the lowest byte: 255, 128, 0 becomes 255 + 256 * 128 = 33023.
  return static_cast<TKyColor>(red + 256 * green + 65536 * blue);
}

// With direct values the reverse flag is ignored, since 100 minus a plain value has no meaning.
TKyColor ColorMapColor(const TColorMap& map, double value, const TKyColorLevels& levels) {
  bool below = false;
  // Percentages and values are held as Single, as the maps store them.
  if (map.GetUseDirectValues()) return ColorMapColorAtPercent(map, static_cast<float>(value), below, false);
  return ColorMapColorAtPercent(map, static_cast<float>(ColorMapPercent(map, value, levels)), below,
                                map.GetReverseColors());
}

double ColorMapValueAtPercent(const TColorMap& map, double percent, const TKyColorLevels& levels) {
  double upperPct = 200;
  double upperVal = 0;
  for (int k = 0; k < 5; ++k)
    if (map.GetUseLevel(k) && percent <= kLevelPercent[k]) {
      upperPct = kLevelPercent[k];
      upperVal = Level(levels, k);
      break;
    }
  double lowerPct = -100;
  double lowerVal = 0;
  for (int k = 4; k >= 0; --k)
    if (map.GetUseLevel(k) && percent > kLevelPercent[k]) {
      lowerPct = kLevelPercent[k];
      lowerVal = Level(levels, k);
      break;
    }
  // A percentage beyond the used levels is held at the outermost used level, not extrapolated.
  if (upperPct > 100) return HighestUsed(map, levels);
  if (lowerPct < 0) return LowestUsed(map, levels);
  return upperVal + (percent - upperPct) / (lowerPct - upperPct) * (lowerVal - upperVal);
}

double ColorMapAverageSpacing(const TColorMap& map) {
  const std::vector<TColorPoint>& points = map.Points();
  // The result is never 0, so it can serve as a step width: too few points, or points all at one
  // percent, give 1. Ten points from 90 down to 0 give 90 / 9 = 10.
  if (points.size() < 2) return 1;
  double sum = 0;
  for (std::size_t i = 0; i + 1 < points.size(); ++i)
    sum += static_cast<double>(points[i].Percent) - points[i + 1].Percent;
  return sum == 0 ? 1 : sum / static_cast<double>(points.size() - 1);
}

// Band i reaches from just above point i up to and including point i - 1. Values above the top
// point get the band numbered by the point count, with an upper edge one average spacing higher:
// for points 90, 80 ... 0 the value 85 gives band 1 with upper 90, and 95 gives band 10 with upper
// 100. At or below the lowest point the result is 0 and upper is left untouched.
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

void SortColorMapPoints(TColorMap& map) { map.SortPoints(); }

}  // namespace ky
