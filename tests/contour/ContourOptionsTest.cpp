// The decisions of the contour options dialog without a window: the order check of the break
// values, the values worked out from the samples, the no-data colour codes, the fade target's
// fallback, and choosing a contour's colour map by name.
#include <gtest/gtest.h>

#include "contour/Contour.h"
#include "contour/ContourOptions.h"
#include "objects/ColorMap.h"
#include "objects/KyDataModel.h"

namespace ky {
namespace {

TEST(ContourOptionsTest, BreakValuesMustFallFromTheMaximumDown) {
  const std::array<bool, 5> all{true, true, true, true, true};
  struct TCase {
    std::array<double, 5> Values;  // minimum ... maximum
    std::array<bool, 5> Enabled;
    int Higher, Lower;              // -1: accepted
  } cases[] = {
      // Nominal 7 above Break High 5: Break High is the higher edit, Nominal the lower.
      {{1, 2, 7, 5, 10}, all, 3, 2},
      // A disabled Break High is passed over.
      {{1, 2, 8, 5, 10}, {true, true, true, false, true}, -1, -1},
      {{1, 2, 3, 4, 5}, all, -1, -1},
      // Equal neighbours are in order.
      {{2, 2, 2, 2, 2}, all, -1, -1},
      // A disabled maximum: Break High is checked against nothing above it.
      {{1, 2, 3, 9, 5}, {true, true, true, true, false}, -1, -1},
      {{6, 2, 3, 4, 5}, all, 1, 0},
  };
  for (const TCase& c : cases) {
    const auto bad = FindContourBreakViolation(c.Values, c.Enabled);
    if (c.Higher < 0) {
      EXPECT_FALSE(bad.has_value()) << c.Values[2];
      continue;
    }
    ASSERT_TRUE(bad.has_value());
    EXPECT_EQ(bad->Higher, c.Higher);
    EXPECT_EQ(bad->Lower, c.Lower);
  }
  EXPECT_STREQ(ContourLevelCaption(3), "Break High");
  EXPECT_STREQ(ContourLevelCaption(2), "Nominal");
}

TEST(ContourOptionsTest, CalculatedValuesKeepTheBreaksWithinOneDeviation) {
  std::vector<TDataPoint> points;
  for (float v : {1.0F, 2.0F, 3.0F, 4.0F, 5.0F}) points.push_back({0, 0, 0, 0, v, nullptr});
  const auto values = CalculateContourBreakValues(points, false);
  ASSERT_TRUE(values.has_value());
  // Mean 3, deviation about 1.414: the half-way breaks 4 and 2 lie within it.
  EXPECT_FLOAT_EQ((*values)[4], 5.0F);
  EXPECT_FLOAT_EQ((*values)[3], 4.0F);
  EXPECT_FLOAT_EQ((*values)[2], 3.0F);
  EXPECT_FLOAT_EQ((*values)[1], 2.0F);
  EXPECT_FLOAT_EQ((*values)[0], 1.0F);
  // One far value: the breaks stop one deviation from the mean.
  std::vector<TDataPoint> skewed;
  for (float v : {0.0F, 0.0F, 0.0F, 0.0F, 100.0F}) skewed.push_back({0, 0, 0, 0, v, nullptr});
  const auto far = CalculateContourBreakValues(skewed, false);
  ASSERT_TRUE(far.has_value());
  EXPECT_NEAR((*far)[3], 20.0 + 40.0, 1e-4);  // mean 20, sd 40 < (20 + 100) / 2
  EXPECT_NEAR((*far)[1], 10.0, 1e-4);         // (20 + 0) / 2 is within 20 - 40
  // Magnitudes when asked; nothing without samples.
  std::vector<TDataPoint> negative{{0, 0, 0, 0, -4.0F, nullptr}, {0, 0, 0, 0, 2.0F, nullptr}};
  EXPECT_FLOAT_EQ((*CalculateContourBreakValues(negative, true))[0], 2.0F);
  EXPECT_FLOAT_EQ((*CalculateContourBreakValues(negative, false))[0], -4.0F);
  EXPECT_FALSE(CalculateContourBreakValues({}, false).has_value());
}

TEST(ContourOptionsTest, NoDataColourCodesAndFadeTargets) {
  EXPECT_EQ(ContourNoDataCode(KyNoDataBackground, 0x123456, 0), -9999);
  EXPECT_EQ(ContourNoDataCode(KyNoDataPercentage, 0, 40), -41);
  EXPECT_EQ(ContourNoDataCode(KyNoDataSpecific, 0x123456, 40), 0x123456);
  int percent = -1;
  EXPECT_EQ(ContourNoDataChoice(-9999, percent), KyNoDataBackground);
  EXPECT_EQ(ContourNoDataChoice(-41, percent), KyNoDataPercentage);
  EXPECT_EQ(percent, 40);
  EXPECT_EQ(ContourNoDataChoice(-200, percent), KyNoDataPercentage);
  EXPECT_EQ(ContourNoDataChoice(0xFFFFFF, percent), KyNoDataSpecific);

  EXPECT_EQ(ContourFadeTargetOfValue(100), 4);
  EXPECT_EQ(ContourFadeTargetOfValue(75), 3);
  EXPECT_EQ(ContourFadeTargetOfValue(50), 2);
  EXPECT_EQ(ContourFadeTargetOfValue(25), 1);
  EXPECT_EQ(ContourFadeTargetOfValue(0), 0);
  EXPECT_FLOAT_EQ(ContourFadeValueOfTarget(3), 75);
  EXPECT_FLOAT_EQ(ContourFadeValueOfTarget(-1), 50);
  // A disabled target moves by its order of preference; an enabled one stays.
  EXPECT_EQ(ContourFadeTargetFallback(2, {false, true, false, true, true}), 4);
  EXPECT_EQ(ContourFadeTargetFallback(2, {true, true, false, true, true}), 0);
  EXPECT_EQ(ContourFadeTargetFallback(4, {true, false, true, false, false}), 2);
  EXPECT_EQ(ContourFadeTargetFallback(1, {false, false, false, true, true}), 3);
  EXPECT_EQ(ContourFadeTargetFallback(1, {true, true, true, true, true}), -1);
  EXPECT_EQ(ContourFadeTargetFallback(0, {false, false, false, false, false}), -1);
}

}  // namespace
}  // namespace ky
