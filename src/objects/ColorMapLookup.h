// How a colour map turns a number into a colour: the look-ups every kind of map shares (the
// members of TColorMap answer through these). Levels are passed in the order minimum, break low,
// nominal, break high, maximum (0, 25, 50, 75 and 100 %). They run for every cell of a contour
// raster and every coloured diagram object: they walk the points from the top and allocate
// nothing.
#pragma once

#include "foundation/ColorHelpers.h"
#include "objects/ColorMap.h"

namespace ky {

// The percentage of a value between the used levels: 101 above every used level, -1 at or
// below the lowest one, else interpolated between the two used levels around it.
double ColorMapPercent(const TColorMap& map, double value, const TKyColorLevels& levels);
// The colour at a percentage (100 - percentage when Reverse): interpolated between the two
// points around it, or (discrete) the point at or below it; BelowRange when the percentage lies
// below every point. The map's brightness is applied last. Colour 0 for a map without points.
TKyColor ColorMapColorAtPercent(const TColorMap& map, double percent, bool& belowRange, bool reverse);
// The main look-up.
TKyColor ColorMapColor(const TColorMap& map, double value, const TKyColorLevels& levels);
// The value at a percentage: the inverse of ColorMapPercent.
double ColorMapValueAtPercent(const TColorMap& map, double percent, const TKyColorLevels& levels);
double ColorMapAverageSpacing(const TColorMap& map);
int ColorMapBandAtValue(const TColorMap& map, double value, double& upper);
// Orders the points by descending percentage (equal ones keep their order).
void SortColorMapPoints(TColorMap& map);

}  // namespace ky
