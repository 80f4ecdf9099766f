// Graph axes: automatic tick decimals, strip time ticks on whole multiples of the interval,
// axes without intervals, the axis dialogs and the nice maximum.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plots/GraphAxes.h"

namespace ky {
namespace {

// One axis extent, a value on it and the exact label expected, leading blanks included.
struct TDecimalRow {
  double lo;
  double hi;
  double value;
  const char* label;
};

// An extent of 100 still shows one decimal and 101 shows none; extents of 0.5 and 0.4 show two. An
// axis of zero extent gets three. The formatter takes the upper end before the lower one.
TEST(GraphAxesTest, TickDecimalsFollowTheAxisExtent) {
  for (const TDecimalRow& row : {TDecimalRow{0, 100, 50, "50.0"}, TDecimalRow{0, 101, 50, "  50"},
                                 TDecimalRow{0, 0.5, 0.25, "0.25"}, TDecimalRow{59.8, 60.2, 60, " 60.00"},
                                 TDecimalRow{0, 0, 0, "  0.000"}})
    EXPECT_EQ(FormatAxisTickLabel(KyAxisLabelNumber, row.hi, row.lo, row.value), row.label) << row.hi;
}

TEST(GraphAxesTest, AStripTimeAxisTicksOnWholeIntervalsAsClockTimes) {
  TAxisSettings axis;
  axis.Intervals = 2;
  axis.StripMode = 1;
  axis.LabelFormat = KyAxisLabelClock;
  const auto ticks = XAxisTicks(axis, 37000, 35200, 50, 400);
  // The axis runs backwards from 37000 to 35200 seconds. Two intervals over 1800 seconds make
  // steps of 900, whose multiples in range are 36900 and 36000; the next, 35100, lies outside.
  // 36900 seconds after midnight is 10:15.
  ASSERT_EQ(ticks.size(), 2U);
  EXPECT_DOUBLE_EQ(ticks[0].Value, 36900);
  EXPECT_DOUBLE_EQ(ticks[1].Value, 36000);
  EXPECT_EQ(ticks[0].Label, "10:15 AM");
  EXPECT_EQ(ticks[1].Label, "10:00 AM");
  // 37000 lies a ninth of an interval before 36900: the first tick is that far in.
  EXPECT_EQ(ticks[0].Pixel, 50 + 22);
  // 1800 seconds cover 400 pixels, so 100 seconds take 22 and a step of 900 takes 200.
  EXPECT_EQ(ticks[1].Pixel, 50 + 22 + 200);
  // An ordinary axis ticks from its minimum, both ends included.
  axis.StripMode = 0;
  axis.LabelFormat = KyAxisLabelNumber;
  const auto plain = XAxisTicks(axis, 0, 10, 0, 100);
  ASSERT_EQ(plain.size(), 3U);
  EXPECT_EQ(plain[2].Pixel, 100);
}

TEST(GraphAxesTest, ZeroIntervalsDrawNoTicks) {
  TAxisSettings axis;
  axis.Intervals = 0;
  EXPECT_TRUE(XAxisTicks(axis, 0, 10, 0, 100).empty());
  EXPECT_TRUE(YAxisTicks(axis, 0, 10, 100, 100).empty());
  // The zero stays in the settings: drawing must not replace it with a usable count.
  EXPECT_EQ(axis.Intervals, 0);
  axis.Intervals = 4;
  const auto y = YAxisTicks(axis, -20, 20, 300, 200);
  ASSERT_EQ(y.size(), 5U);
  // Pixels grow downwards, so the maximum lies at 300 - 200 = 100.
  EXPECT_EQ(y[4].Pixel, 100);
  EXPECT_DOUBLE_EQ(y[1].Value, -10);
}

TEST(GraphAxesTest, DialogTextsThatAreNoNumbersKeepTheOldValues) {
  TAxisSettings axis;
  axis.Intervals = 5;
  axis.FontSize = 10;
  double minimum = 1;
  double maximum = 9;
  double margin = 4;
  // The last argument scales the font between axis and dialog: 10 * 1.5 = 15 when filling, 18 /
  // 1.5 = 12 when applying.
  TAxisDialogFields fields = FillAxisDialog(axis, minimum, maximum, margin, 1.5);
  EXPECT_EQ(fields.Min, "   1.000");
  EXPECT_EQ(fields.Intervals, "  5");
  EXPECT_EQ(fields.FontSize, 15);
  fields.Min = "abc";
  // Blanks are ignored and a comma counts as the decimal sign, giving 12.5.
  fields.Max = " 12,5 ";
  fields.Intervals = "0";
  fields.Margin = 8;  // not marked as edited
  fields.FontSize = 18;
  ApplyAxisDialog(fields, axis, minimum, maximum, margin, 1.5);
  EXPECT_EQ(minimum, 1);
  EXPECT_EQ(maximum, 12.5);
  EXPECT_EQ(axis.Intervals, 5);
  EXPECT_EQ(margin, 4);
  EXPECT_EQ(axis.FontSize, 12);
  // The margin of 8 was already in the fields, but it is taken over just when this flag is set.
  fields.MarginModified = true;
  fields.Intervals = "3";
  ApplyAxisDialog(fields, axis, minimum, maximum, margin, 1.5);
  EXPECT_EQ(margin, 8);
  EXPECT_EQ(axis.Intervals, 3);

  double xMax = 35200;
  TStripAxisDialogFields strip = FillStripAxisDialog(axis, 37000, xMax);
  // (37000 - 35200) / 60 = 30 minutes. A length of 0 is refused and keeps the old end, while 60
  // moves it to 33400.
  EXPECT_EQ(strip.Minutes, "    30");
  strip.Minutes = "0";
  ApplyStripAxisDialog(strip, axis, 37000, xMax);
  EXPECT_EQ(xMax, 35200);
  strip.Minutes = "60";
  ApplyStripAxisDialog(strip, axis, 37000, xMax);
  EXPECT_EQ(xMax, 37000 - 3600);
}

TEST(GraphAxesTest, NiceMaximaAndTheirIntervals) {
  struct TRow {
    double value;
    double nice;
    int intervals;
  };
  // A value of 100 is raised to 120, while 950 goes to 1000 in steps of 250. Negative values grow
  // away from zero, and zero stays zero with 4 intervals.
  for (const TRow& row : {TRow{180, 200, 4}, TRow{100, 120, 6}, TRow{1100, 1200, 6}, TRow{-45, -50, 5},
                          TRow{0, 0, 4}, TRow{950, 1000, 4}}) {
    int intervals = 0;
    EXPECT_DOUBLE_EQ(NiceMaximum(row.value, intervals), row.nice) << row.value;
    EXPECT_EQ(intervals, row.intervals) << row.value;
  }
}

}  // namespace
}  // namespace ky
