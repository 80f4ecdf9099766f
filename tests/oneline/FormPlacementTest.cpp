// Placement of diagram windows by percentages, the font scale and the Alt-key filter.
#include <gtest/gtest.h>

#include "oneline/FormPlacement.h"

namespace ky::form_placement_test {

// A 1000 x 800 monitor with a main window 1000 wide and 200 high at the top.
TOnelinePlacementContext Context(bool floating, bool mainForm) {
  TOnelinePlacementContext c;
  c.Floating = floating;
  c.HasMainForm = mainForm;
  c.MainForm = {0, 0, 1000, 200};
  c.Monitor = {0, 0, 1000, 800};
  c.MainClient = {0, 0, 990, 180};
  c.Desktop = {0, 0, 1920, 1080};
  return c;
}

TEST(FormPlacementTest, PercentagesPlaceTheWindowInItsReference) {
  struct TCase {
    bool Floating, MainForm;
    TOnelineBox Expected;  // for 10 % left, 25 % top, 50 % width and height
  };
  for (const TCase& c : {// Below the main window: 1000 x 600 from y 200.
                         TCase{true, true, {100, 350, 500, 300}},
                         // Without a main window: the desktop.
                         TCase{true, false, {192, 270, 960, 540}},
                         // Inside the main window's client area.
                         TCase{false, true, {99, 45, 495, 90}},
                         // Inside, without a main window: the window stays.
                         TCase{false, false, {7, 8, 9, 10}}}) {
    TOnelineFormPlacement placement(Context(c.Floating, c.MainForm));
    TOnelineBox box{7, 8, 9, 10};
    placement.SetPercentBounds(box, 50, 50, 10, 25);
    EXPECT_EQ(box, c.Expected) << c.Floating << c.MainForm;
    EXPECT_EQ(placement.LeftPercent, 10.0F);
  }
  TOnelineFormPlacement below(Context(true, true));
  EXPECT_FLOAT_EQ(below.HeightToPercent(300), 50);
  EXPECT_FLOAT_EQ(below.TopPixelsToPercent(350), 25);
  // A main window that fills its monitor leaves no height below it.
  TOnelinePlacementContext full = Context(true, true);
  full.MainForm.Height = 800;
  EXPECT_FLOAT_EQ(TOnelineFormPlacement(full).HeightToPercent(123), 100);
}

TEST(FormPlacementTest, FontScaleFollowsHeightOrWidth) {
  EXPECT_FLOAT_EQ(OnelineFontScale(false, 500, 490, 10, 40, 1000, 1020, 2.0), 0.5F);
  EXPECT_FLOAT_EQ(OnelineFontScale(true, 500, 490, 140, 40, 1000, 1020, 2.0), static_cast<float>(500 * 0.86 / 860 * 2));
}

TEST(FormPlacementTest, SuppressedAltNeverPassesAndItsReleaseClearsTheSuppression) {
  TOnelineAltKeyFilter filter;
  EXPECT_FALSE(filter.Filter(false));
  EXPECT_TRUE(filter.AltKeyDown);
  filter.SuppressAltKey = true;
  EXPECT_TRUE(filter.Filter(false));
  EXPECT_TRUE(filter.Filter(true));
  EXPECT_FALSE(filter.SuppressAltKey);
  EXPECT_FALSE(filter.AltKeyDown);
  EXPECT_FALSE(filter.Filter(false));
}

}  // namespace ky::form_placement_test
