// Flow arrows: direction, the angle off the vertical, the placement at either half plane,
// the texts and the click rectangle.
#include <gtest/gtest.h>

#include <numbers>
#include <optional>

#include "oneline/casepies/FlowArrow.h"

namespace ky {
namespace {

constexpr double Pi = std::numbers::pi;

TEST(FlowArrow, AnglesNextToTheVerticalMoveOffIt) {
  struct Case {
    double In, Out;
  };
  const Case cases[] = {{1.5708, 1.570779},  {Pi / 2, 1.570779}, {1.570779, 1.570779}, {1.570814, 1.570814},
                        {-1.5708, -1.570814}, {0.5, 0.5},        {-Pi, -Pi}};
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(FlowArrowDrawAngle(c.In), c.Out) << c.In;
}

TEST(FlowArrow, AutomaticAngleRunsFromTheNearBusToTheFarBus) {
  struct Case {
    bool StartsAtTo, NearIsFrom;
    double Angle;
  };
  // A segment from (0, 0) to (1, 1).
  const Case cases[] = {{false, true, Pi / 4}, {false, false, -3 * Pi / 4}, {true, true, -3 * Pi / 4}, {true, false, Pi / 4}};
  for (const Case& c : cases) {
    const std::optional<double> angle = FlowArrowSegmentAngle({0, 0}, {1, 1}, c.StartsAtTo, c.NearIsFrom);
    ASSERT_TRUE(angle.has_value());
    EXPECT_DOUBLE_EQ(*angle, c.Angle) << c.StartsAtTo << c.NearIsFrom;
  }
  EXPECT_FALSE(FlowArrowSegmentAngle({2, 3}, {2, 3}, false, true).has_value());
}

TEST(FlowArrow, PlacementAndDirectionInBothHalfPlanes) {
  const double size = 2;  // h = 1
  // At angle 0 the arrow runs from h to 3h right of its position, tip right for P >= 0.
  const TFlowArrowAxis right = MakeFlowArrowAxis({10, 5}, 0, size);
  TFlowArrowShape s = FlowArrowShape(right, 0.5);
  EXPECT_NEAR(s.Tip.X, 13, 1e-12);
  EXPECT_NEAR(s.Wing1.X, 11, 1e-12);
  EXPECT_NEAR(s.Notch.X, 11.5, 1e-12);
  s = FlowArrowShape(right, -0.5);  // turned round
  EXPECT_NEAR(s.Tip.X, 11, 1e-12);
  EXPECT_NEAR(s.Wing2.X, 13, 1e-12);
  // At angle pi it lies between 2h left of its position and the position, tip left.
  const TFlowArrowAxis left = MakeFlowArrowAxis({10, 5}, Pi, size);
  EXPECT_TRUE(left.Turned);
  EXPECT_GT(left.U.X, 0);
  s = FlowArrowShape(left, 0.5);
  EXPECT_NEAR(s.Tip.X, 8, 1e-12);
  EXPECT_NEAR(s.Wing1.X, 10, 1e-12);
  EXPECT_NEAR(s.Tip.Y, 5, 1e-12);
  EXPECT_NEAR(FlowArrowShape(left, -0.5).Tip.X, 10, 1e-12);
}

TEST(FlowArrow, TextsFollowTheArrowDirection) {
  TFlowArrowFlags flags;
  TFlowTextFormat format;
  format.Width = 0;
  // A negative flow: positive MW, Mvar sign flipped.
  std::vector<TFlowText> t = FlowArrowTexts(FlowArrowValues(true, false, -0.5, 0.2), flags, format);
  ASSERT_EQ(t.size(), 2u);
  EXPECT_EQ(t[0].Text, "50.00 MW");
  EXPECT_EQ(t[1].Text, "-20.00 Mvar");
  EXPECT_EQ(t[0].Line, 3);
  EXPECT_EQ(t[1].Line, 2);
  // Edit mode shows the sample flow.
  t = FlowArrowTexts(FlowArrowValues(true, true, -3, 1), flags, format);
  EXPECT_EQ(t[0].Text, "111.11 MW");
  EXPECT_EQ(t[1].Text, "0.00 Mvar");
  EXPECT_EQ(FlowArrowValues(false, true, 1, 1).MW, 0);
  // Lines below the axis, and the complex text.
  flags.TextAbove = false;
  flags.ShowMVA = true;
  t = FlowArrowTexts(FlowArrowValues(true, false, 0.3, -0.4), flags, format);
  ASSERT_EQ(t.size(), 3u);
  EXPECT_EQ(t[2].Text, "50.00 MVA");
  EXPECT_EQ(t[2].Line, -3);
  flags.ShowComplex = true;
  t = FlowArrowTexts(FlowArrowValues(true, false, 0.3, -0.4), flags, format);
  ASSERT_EQ(t.size(), 1u);
  EXPECT_EQ(t[0].Text, "30.00-j40.00 MVA");
  EXPECT_EQ(t[0].Line, -1);
  flags = {false, false, false, false, true, true};
  EXPECT_TRUE(FlowArrowTexts(FlowArrowValues(true, false, 1, 1), flags, format).empty());
}

TEST(FlowArrow, ClickRectangleAndRecordBits) {
  const TFlowArrowAxis axis = MakeFlowArrowAxis({0, 0}, 0, 2);
  TFlowArrowFlags flags{false, false, false, false, true, true};
  TWorldRect r = FlowArrowClickRect(axis, flags);
  EXPECT_NEAR(r.Left, 0, 1e-12);
  EXPECT_NEAR(r.Right, 3, 1e-12);
  EXPECT_NEAR(r.Bottom, -1, 1e-12);
  EXPECT_NEAR(r.Top, 1, 1e-12);
  flags.ShowMW = flags.ShowMvar = true;
  EXPECT_NEAR(FlowArrowClickRect(axis, flags).Top, 3, 1e-12);
  flags.TextAbove = false;
  EXPECT_NEAR(FlowArrowClickRect(axis, flags).Bottom, -3, 1e-12);
  TFlowArrowFlags back;
  flags.ShowComplex = true;
  flags.ShowMvar = false;
  back.UnpackBits(flags.PackedBits());
  EXPECT_EQ(back.ShowMvar, flags.ShowMvar);
  EXPECT_EQ(back.ShowComplex, true);
  EXPECT_EQ(back.AutoAngle, true);
  EXPECT_EQ(back.ShowMVA, false);
}

}  // namespace
}  // namespace ky
