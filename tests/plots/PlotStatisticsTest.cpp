#include <gtest/gtest.h>

#include "plots/PlotStatistics.h"

namespace ky {
namespace {

TEST(PlotStatistics, LinesOfASeriesAndOfTheClickedPoint) {
  // y = 2x + 1 at x = 1..4, with 5 twice at the end: a known mode, median and correlation.
  const std::vector<TKyPlotDataPoint> points = {{1, 3}, {2, 5}, {3, 7}, {4, 9}, {5, 5}};
  const std::vector<std::string> lines = KySeriesStatistics(points);
  const std::vector<std::string> expected = {
      "Count: 5",   "Maximum: 9",  "Minimum: 3", "Range: 6", "Average: 5.8", "Median: 5", "Mode: 5",
      "Standard Deviation: 2.03961", "Variance: 4.16", "Root Mean Square: 6.14817", "Correlation: 0.5547"};
  EXPECT_EQ(lines, expected);
  EXPECT_EQ(KySeriesStatistics({}), std::vector<std::string>{"Count: 0"});
  // A flat series has no correlation rather than a division by zero.
  EXPECT_EQ(KySeriesStatistics({{1, 2}, {2, 2}}).back(), "Correlation: -");

  const std::string text = KySeriesStatisticsText("Volts", {{1, 2}});
  EXPECT_EQ(text.substr(0, 21), "Volts\r\n\r\n    Count: 1");
  EXPECT_EQ(KySeriesInformationText("S", "1.5", "Time", "2", "Volts"),
            "S\r\n\r\nPoint Clicked\r\n    1.5 = Time\r\n    2 = Volts");
}

}  // namespace
}  // namespace ky
