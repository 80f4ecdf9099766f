// How a colour map turns a number into a colour. Five level values are passed in this order:
// minimum, break low, nominal, break high, maximum (0, 25, 50, 75 and 100 %). A value becomes
// a percentage between the levels the map uses and the percentage is looked up among the
// map's points (kept in descending percent order); a map of direct values looks the value
// itself up.
#pragma once

#include <array>

#include "foundation/ColorHelpers.h"
#include "objects/ColorMap.h"

namespace ky {

using TKyColorLevels = std::array<double, 5>;

// The percentage of a value between the used levels: 101 above every used level, -1 at or
// below the lowest one, else interpolated between the two used levels around it.
double ColorMapPercent(const TColorMap& map, double value, const TKyColorLevels& levels);
// The colour at a percentage (100 - percentage with reversed colours): interpolated between
// the two points around it, or (discrete) the point at or below it; BelowRange when the
// percentage lies below every point. The map's brightness is applied last. Colour 0 for a
// map without points.
TKyColor ColorMapColorAtPercent(const TColorMap& map, double percent, bool& belowRange, bool reverse);
// The main look-up.
TKyColor ColorMapColor(const TColorMap& map, double value, const TKyColorLevels& levels);
// The mean gap between neighbouring points' percentages; 1 with fewer than two points or a
// sum of 0.
double ColorMapAverageSpacing(const TColorMap& map);
// The band a value lies in: i (1 .. count - 1) when Percent(i) < v <= Percent(i - 1), Upper
// then Percent(i - 1); count when v lies above the first point, Upper then Percent(0) plus
// the average spacing; 0 at or below the lowest point (Upper unchanged).
int ColorMapBandAtValue(const TColorMap& map, double value, double& upper);
// Orders the points by descending percentage (equal ones keep their order).
void SortColorMapPoints(TColorMap& map);
// The lightness of red, green and blue moved toward white (0 < Amount <= 1) or black
// (-1 < Amount <= 0); 1 and above gives white, -1 and below black.
TKyColor AdjustColorLightness(TKyColor color, double amount);

}  // namespace ky
