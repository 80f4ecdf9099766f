// A pie chart and gauge style made from another keeps every gauge setting of its source.
#include <gtest/gtest.h>

#include "oneline/PieChartGaugeStyle.h"

namespace ky {
namespace {

TEST(PieStyleCopy, KeepsTheValueDisplaySettings) {
  TKyPieChartGaugeStyle source("Source", false);
  source.GaugeShowValue = 2;
  source.GaugeSuppressValue = true;
  source.GaugeShowValueType = true;
  source.GaugeFillOption = 1;
  const TKyPieChartGaugeStyle copy("Copy", &source);
  EXPECT_EQ(copy.GaugeShowValue, 2);
  EXPECT_TRUE(copy.GaugeSuppressValue);
  EXPECT_TRUE(copy.GaugeShowValueType);
  EXPECT_EQ(copy.GaugeFillOption, 1);
  const TKyPieChartGaugeStyle fresh("Fresh", nullptr);
  EXPECT_EQ(fresh.GaugeShowValue, 0);
  EXPECT_FALSE(fresh.GaugeShowValueType);
}

}  // namespace
}  // namespace ky
