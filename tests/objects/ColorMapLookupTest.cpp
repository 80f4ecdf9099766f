// Colour map look-ups: percentages between the used levels, interpolation between points,
// discrete bands and the lightness change.
#include <gtest/gtest.h>

#include "objects/ColorMapLookup.h"

namespace ky {
namespace color_map_lookup_test {

constexpr TKyColor Rgb(int r, int g, int b) {
  return static_cast<TKyColor>(r) | (static_cast<TKyColor>(g) << 8) | (static_cast<TKyColor>(b) << 16);
}

// "Blue=low, Red=High" uses the minimum, nominal and maximum: 0.9, 1.0 and 1.1 here.
TEST(ColorMapLookup, ValuesBecomePercentsBetweenTheUsedLevelsAndColoursBetweenPoints) {
  TColorMap map;
  map.LoadPreDefined(0);
  const TKyColorLevels levels{0.9, 0.95, 1.0, 1.05, 1.1};
  struct TCase {
    double value;
    double percent;
    TKyColor colour;
  };
  const TCase cases[] = {
      {1.1, 100, Rgb(255, 0, 0)},         // the highest used level
      {2.0, 101, Rgb(255, 0, 0)},         // above every level: the top point
      {1.0, 50, Rgb(127, 255, 127)},      // a point itself
      {0.95, 25, Rgb(0, 255, 255)},       // break low is not used: between minimum and nominal
      {1.025, 62.5, Rgb(191, 255, 64)},   // half way between yellow and light green (63.5 to even)
      {0.9, -1, Rgb(0, 0, 255)},          // at the lowest used level: below every point
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_NEAR(ColorMapPercent(map, c.value, levels), c.percent, 1e-9);
    EXPECT_EQ(ColorMapColor(map, c.value, levels), c.colour);
  }
  bool below = false;
  ColorMapColorAtPercent(map, -1, below, false);
  EXPECT_TRUE(below);
  ColorMapColorAtPercent(map, 30, below, false);
  EXPECT_FALSE(below);
  // Reversed: 100 - percent.
  EXPECT_EQ(ColorMapColorAtPercent(map, 100, below, true), Rgb(0, 0, 255));
  TColorMap empty;
  empty.ClearPoints();
  EXPECT_EQ(ColorMapColor(empty, 1.0, levels), 0u);
}

TEST(ColorMapLookup, DiscreteMapsTakeThePointBelowAndPointsAreSortedDescending) {
  TColorMap discrete;
  discrete.LoadPreDefined(PreDefinedColorMapIndex("Discrete 10 color"));
  ASSERT_TRUE(discrete.GetUseDiscrete());
  ASSERT_GE(discrete.Points().size(), 2u);
  const TColorPoint& second = discrete.Points()[1];
  bool below = false;
  // Just above a point and just below the one over it: that point's colour, no blend.
  EXPECT_EQ(ColorMapColorAtPercent(discrete, second.Percent + 0.01, below, false),
            static_cast<TKyColor>(second.Color()));
  TColorMap shuffled;
  shuffled.ClearPoints();
  shuffled.AddPointRGB(0, 0, 0, 255);
  shuffled.AddPointRGB(100, 255, 0, 0);
  shuffled.AddPointRGB(50, 0, 255, 0);
  SortColorMapPoints(shuffled);
  ASSERT_EQ(shuffled.Points().size(), 3u);
  EXPECT_FLOAT_EQ(shuffled.Points()[0].Percent, 100);
  EXPECT_FLOAT_EQ(shuffled.Points()[1].Percent, 50);
  EXPECT_FLOAT_EQ(shuffled.Points()[2].Percent, 0);
}

TEST(ColorMapLookup, LightnessMovesTowardWhiteOrBlack) {
  const TKyColor red = Rgb(255, 0, 0);
  EXPECT_EQ(AdjustColorLightness(red, 0), red);
  EXPECT_EQ(AdjustColorLightness(red, 1), Rgb(255, 255, 255));
  EXPECT_EQ(AdjustColorLightness(red, 2), Rgb(255, 255, 255));
  EXPECT_EQ(AdjustColorLightness(red, -1), Rgb(0, 0, 0));
  EXPECT_EQ(AdjustColorLightness(red, -0.5), Rgb(128, 0, 0));
  EXPECT_EQ(AdjustColorLightness(red, 0.5), Rgb(255, 128, 128));
}

}  // namespace color_map_lookup_test
}  // namespace ky
