// The three-winding transformer dialogs' arithmetic: star windings, winding taps, the star
// shunt of a missing tertiary and the insert dialog's corrections.
#include <gtest/gtest.h>

#include "dialogs/branches/ThreeWindingEditors.h"

namespace ky {
namespace three_winding_editors_test {

// The zero and the unreadable "x" both become 0.0001, so no pair is left without a reactance.
TEST(ThreeWindingEditors, StarWindingsFromThePairsAndAZeroReactanceBecomesTheMinimum) {
  const T3WPairs pairs = Read3WPairs({{"0.1", "0.3", "0.2"}, {"0.3", "0", "x"}});
  EXPECT_DOUBLE_EQ(pairs.X[1], 0.0001);
  EXPECT_DOUBLE_EQ(pairs.X[2], 0.0001);
  // The third star reactance is (X23 + X31 - X12) / 2 = (0.0001 + 0.0001 - 0.3) / 2 = -0.1499.
  const T3WStarWindings star = StarWindings(pairs);
  EXPECT_NEAR(star.R[0], 0.0, 1e-12);
  EXPECT_NEAR(star.R[1], 0.1, 1e-12);
  EXPECT_NEAR(star.R[2], 0.2, 1e-12);
  EXPECT_NEAR(star.X[2], -0.1499, 1e-12);  // a negative star value is kept
}

// The tap is ratio × fixed tap × winding kV / bus kV, rounded to four decimals: 1.025 × 138 / 132
// = 1.07159... becomes 1.0716. A bus voltage of 0 must not be divided by, and the voltages then
// leave the tap at 1.0.
TEST(ThreeWindingEditors, WindingTapsOnTheSystemBase) {
  struct TCase {
    double ratio, fixed, windingKV, busKV, tap;
  } cases[] = {{1.05, 1.0, 345, 345, 1.05}, {1.0, 1.025, 138, 132, 1.0716}, {1.0, 1.0, 138, 0, 1.0}};
  for (const TCase& t : cases) EXPECT_DOUBLE_EQ(WindingTap(t.ratio, t.fixed, t.windingKV, t.busKV), t.tap);
}

// The admittance is (R - jX) / (R² + X²), here over 0.01² + 0.1² = 0.0101. With both at zero that
// divisor vanishes, so there is no value instead of an infinite one.
TEST(ThreeWindingEditors, TheTertiaryStarShuntIsTheWindingAdmittanceAndNoneWithoutImpedance) {
  const auto s = TertiaryStarShunt(0.01, 0.1);
  ASSERT_TRUE(s.has_value());
  EXPECT_NEAR(s->G, 0.01 / 0.0101, 1e-12);
  EXPECT_NEAR(s->B, -0.1 / 0.0101, 1e-12);
  EXPECT_FALSE(TertiaryStarShunt(0, 0).has_value());
}

// A maximum below its minimum is raised to it, so 1.1 against 1.2 gives 1.2 twice. Empty or
// unusable taps become 1.5 and 0.51, and an LTC range of 2.0 to 0.4 falls back to 1.1 and 0.9. The
// Mvar range is divided by the base of 100, so 50 becomes 0.5.
TEST(ThreeWindingEditors, InsertDialogCorrections) {
  struct TCase {
    const char* what;
    int index;
    const char *tapMax, *tapMin, *regMax, *regMin;
    double outTapMax, outTapMin, outRegMax, outRegMin;
    int type;
  } cases[] = {
      {"maximum below minimum", 0, "1.1", "1.2", "", "", 1.2, 1.2, 1.1, 0.9, 0},
      {"LTC range outside", 1, "", "", "2.0", "0.4", 1.5, 0.51, 1.1, 0.9, 2},
      {"Mvar range per unit", 2, "", "", "50", "-50", 1.5, 0.51, 0.5, -0.5, 3},
      {"phase defaults", 3, "-1", "0", "", "", 1.5, 0.51, 0.1, -0.1, 4},
  };
  for (const TCase& t : cases) {
    TInsert3WXFTexts texts;
    texts.ControlIndex = t.index;
    texts.TapMax = t.tapMax;
    texts.TapMin = t.tapMin;
    texts.RegMax = t.regMax;
    texts.RegMin = t.regMin;
    // Written and read back with the same base of 100, so the first limit returns as 10.
    texts.Limits = LimitTexts(TLimitArray{10, -1}, 100);
    const TInsert3WXFValues v = ReadInsert3WXFTexts(texts, 100);
    EXPECT_DOUBLE_EQ(v.TapMax, t.outTapMax) << t.what;
    EXPECT_DOUBLE_EQ(v.TapMin, t.outTapMin) << t.what;
    EXPECT_DOUBLE_EQ(v.RegMax, t.outRegMax) << t.what;
    EXPECT_DOUBLE_EQ(v.RegMin, t.outRegMin) << t.what;
    EXPECT_EQ(v.ControlType, t.type) << t.what;
    EXPECT_FLOAT_EQ(v.Limits[0], 10) << t.what;
    EXPECT_FLOAT_EQ(v.Limits[1], 0) << t.what;  // a negative limit becomes 0
  }
}

}  // namespace three_winding_editors_test
}  // namespace ky
