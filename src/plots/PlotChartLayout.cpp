/*
 * Staggers the symbols of line series and stacks vertical axes in steps of 6 percent;
 * KyShowsSymbolPoint compares with the offsets that KyAssignSymbolOffsets stores, so these must be
 * assigned before points are tested.
 */
#include "plots/PlotChartLayout.h"

#include <algorithm>

namespace ky {

int KyAssignSymbolOffsets(TKySubPlot& subPlot) {
  std::vector<TKyPlotSeries*> stepped;
  int smallest = 0;
  for (const auto& group : subPlot.AxisGroups())
    for (const auto& series : group->Series())
      if (series->Style == 1 && series->SymbolEvery > 0) {
        stepped.push_back(series.get());
        smallest = stepped.size() == 1 ? series->SymbolEvery
                                       : std::min(smallest, series->SymbolEvery);
      }
  const int k = static_cast<int>(stepped.size());
  // Three series with a smallest step of 10 get offsets 0, 3 and 7.
  for (int j = 0; j < k; ++j)
    stepped[static_cast<std::size_t>(j)]->SymbolOffset =
        KyRoundHalfEven(static_cast<double>(j) * smallest / k);
  return k;
}

bool KyShowsSymbolPoint(const TKyPlotSeries& series, int index) {
  if (series.Style != 1 || series.SymbolEvery <= 0) return true;
  return index % series.SymbolEvery == series.SymbolOffset;
}

TKyAxisStack KyStackVerticalAxes(bool leftUsed, const std::vector<bool>& customUsed,
                                 double rightMargin) {
  TKyAxisStack stack;
  const int l = leftUsed ? 1 : 0;
  const int a = static_cast<int>(std::count(customUsed.begin(), customUsed.end(), true));
  stack.LeftMargin = a + l <= kKyMaxStackedAxes ? a * 6 + 2 : (kKyMaxStackedAxes - l) * 6 + 2;
  int j = l;
  for (bool used : customUsed) {
    const bool shown = used && j < kKyMaxStackedAxes;
    stack.Shown.push_back(shown);
    // Converts chart percent to plot-area percent: with the left axis and two custom axes the
    // margin is 14, so at a right margin of 2 the first custom axis lies at -600 / 84, about
    // -7.14.
    stack.Position.push_back(shown ? -600.0 * j / (100 - stack.LeftMargin - rightMargin) : 0);
    if (shown) ++j;
  }
  return stack;
}

}  // namespace ky
