#include <gtest/gtest.h>

#include "plots/PlotChartLayout.h"
#include "plots/PlotList.h"

namespace ky {
namespace {

TEST(PlotChartLayout, SymbolSeriesAreStaggeredByTheSmallestSpacing) {
  TKyPlotList list(nullptr);
  TKySubPlot* sub = list.AddPlot("P")->SubPlots()[0].get();
  TKyVertAxisGroup* group = sub->AxisGroups()[0].get();
  TKyPlotSeries* every4 = group->AddSeries(nullptr, 1, nullptr, 0);
  TKyPlotSeries* points = group->AddSeries(nullptr, 2, nullptr, 0);
  TKyPlotSeries* every6 = sub->AddAxisGroup()->AddSeries(nullptr, 3, nullptr, 0);
  every4->SymbolEvery = 4;
  every6->SymbolEvery = 6;
  points->Style = 0;
  points->SymbolEvery = 2;  // a points series takes every point anyway
  EXPECT_EQ(KyAssignSymbolOffsets(*sub), 2);
  EXPECT_EQ(every4->SymbolOffset, 0);
  EXPECT_EQ(every6->SymbolOffset, 2);  // round(1 * 4 / 2)

  // Symbol every 3 with offset 1 takes the points 1, 4, 7.
  every4->SymbolEvery = 3;
  every4->SymbolOffset = 1;
  std::vector<int> shown;
  for (int i = 0; i < 9; ++i)
    if (KyShowsSymbolPoint(*every4, i)) shown.push_back(i);
  EXPECT_EQ(shown, (std::vector<int>{1, 4, 7}));
  EXPECT_TRUE(KyShowsSymbolPoint(*points, 5));
}

TEST(PlotChartLayout, VerticalAxesStackOnTheLeftUpToSix) {
  // Three groups: the left axis and two custom ones; a fourth custom axis left unused.
  TKyAxisStack three = KyStackVerticalAxes(true, {true, true, false});
  EXPECT_EQ(three.LeftMargin, 14);
  EXPECT_EQ(three.Shown, (std::vector<bool>{true, true, false}));
  EXPECT_DOUBLE_EQ(three.Position[0], -600.0 / 84);
  EXPECT_DOUBLE_EQ(three.Position[1], -1200.0 / 84);
  EXPECT_EQ(three.Position[2], 0);

  // Seven groups: the left axis and five custom ones; the sixth custom axis is hidden.
  TKyAxisStack seven = KyStackVerticalAxes(true, std::vector<bool>(6, true));
  EXPECT_EQ(seven.LeftMargin, 32);
  EXPECT_EQ(seven.Shown, (std::vector<bool>{true, true, true, true, true, false}));
  EXPECT_EQ(seven.Position[5], 0);

  // Without the left axis six custom axes fit and the margin grows to 38.
  TKyAxisStack noLeft = KyStackVerticalAxes(false, std::vector<bool>(7, true));
  EXPECT_EQ(noLeft.LeftMargin, 38);
  EXPECT_EQ(std::count(noLeft.Shown.begin(), noLeft.Shown.end(), true), 6);
  EXPECT_EQ(noLeft.Position[0], 0);  // the first stacked axis sits on the edge
}

}  // namespace
}  // namespace ky
