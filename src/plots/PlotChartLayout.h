// The chart layout that the plot windows draw but that depends only on the definitions:
// which symbol points each line series shows, and how the vertical axes of a chart stack on
// its left side.
#pragma once

#include <vector>

#include "plots/PlotModel.h"

namespace ky {

// Staggers the symbols of the sub-plot's line series that show one: the k such series, in
// tree order j = 0 .. k-1, get SymbolOffset round(j * m / k), m being their smallest
// SymbolEvery. Returns k.
int KyAssignSymbolOffsets(TKySubPlot& subPlot);

// Whether the symbol series of a line series shows the point of that index.
bool KyShowsSymbolPoint(const TKyPlotSeries& series, int index);

// At most this many vertical axes are stacked; later ones are hidden.
inline constexpr int kKyMaxStackedAxes = 6;

struct TKyAxisStack {
  // Left margin of the plot area in percent.
  double LeftMargin = 2;
  // Per custom axis: shown, and its position in percent of the plot area (0 when hidden).
  std::vector<bool> Shown;
  std::vector<double> Position;
};

// LeftUsed: the left axis is visible and an active series is drawn on it. CustomUsed: per
// custom axis, whether it is visible and an active series is drawn on it.
TKyAxisStack KyStackVerticalAxes(bool leftUsed, const std::vector<bool>& customUsed,
                                 double rightMargin = 2);

}  // namespace ky
