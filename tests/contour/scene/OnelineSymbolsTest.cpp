/*
 * The sizes, layers, detail levels and texts of 3D diagram symbols are checked here, mostly by
 * calling the functions that work them out and without drawing. Where the drawing itself matters,
 * as for the bus bar and the breaker, a TRecordingDevice collects primitives and list calls, and a
 * test clears them before each draw it examines. The scene also takes part in the clipping test,
 * where its planes are set first and then adjusted to an extent.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "contour/scene/OnelineSymbols.h"
#include "foundation/LocaleSettings.h"
#include "contour/scene/SceneTestSupport.h"

namespace ky::oneline_symbols_test {

using scene_test::TRecordingDevice;
using scene_test::TTestOneline;

TEST(OnelineSymbolsTest, StackLevelsBecomeLayers) {
  // The layer does not rise steadily with the level: -7 gives 8 while -2 gives 2. At the ends it
  // stays put, so -20 gives the same 2 as -12, and 5 the same 8 as 1.
  const std::pair<int, int> cases[] = {{-12, 2}, {-20, 2}, {-10, 6}, {-7, 8}, {-2, 2}, {-1, 4}, {0, 6}, {1, 8}, {5, 8}};
  for (const auto& [level, layer] : cases) EXPECT_EQ(StackLevelToLayer(level), layer) << level;
}

TEST(OnelineSymbolsTest, BusBarLiesAlongYFromFortyFiveDegrees) {
  TRecordingDevice device;
  TTestOneline scene(&device);
  // The bar is 4 long and 0.5 thick. Below 45 degrees its far corner is (4, 0.5); from exactly 45
  // on, length and thickness change places and the corner is (0.5, 4). The bar is never drawn at a
  // slant.
  struct TCase {
    double Rotation;
    double TopRightX, TopRightY;
  } cases[] = {{0, 4, 0.5}, {44.9, 4, 0.5}, {45, 0.5, 4}, {90, 0.5, 4}};
  for (const TCase& c : cases) {
    T3DBusObject bus(&scene, 6, nullptr, 0, 0, 0, 0, 0, c.Rotation, 4, 1);
    bus.Thickness = 0.5;
    device.Primitives.clear();
    bus.DrawBody();
    ASSERT_EQ(device.Primitives.size(), 1U);
    const auto& corner = device.Primitives[0].Vertices[2].World;
    EXPECT_DOUBLE_EQ(corner.X, c.TopRightX) << c.Rotation;
    EXPECT_DOUBLE_EQ(corner.Y, c.TopRightY) << c.Rotation;
  }
  // Code 3 runs the bar to the left of X, code 4 moves X back by the height.
  EXPECT_DOUBLE_EQ(BusBarOf(3, 10, 4, 1).Length, -4);
  EXPECT_DOUBLE_EQ(BusBarOf(4, 10, 4, 1).X, 9);
  // Code 0 takes its length from the last argument, 1, whereas code 3 takes the 4 and negates it.
  EXPECT_DOUBLE_EQ(BusBarOf(0, 10, 4, 1).Length, 1);
}

TEST(OnelineSymbolsTest, GeneratorAndDeviceSizesFollowTheOrientation) {
  // Radius and stem add up to the symbol's extent. Orientations 1 and 3 share out the 3, as 0.999
  // + 2.001. Orientations 0 and 2 take half of 3 as the radius and reach only 1 in total, so the
  // stem is 1 - 1.5 = -0.5; a negative stem is a valid result.
  struct TCase {
    int Orientation;
    double Radius, Stem, Rotation;
  } cases[] = {{1, 0.999, 2.001, 0}, {3, 0.999, 2.001, 0}, {0, 1.5, -0.5, 0}, {2, 1.5, -0.5, 180}};
  for (const TCase& c : cases) {
    const TGeneratorShape g = GeneratorShapeOf(c.Orientation, 3, 1);
    EXPECT_NEAR(g.Radius, c.Radius, 1e-12) << c.Orientation;
    EXPECT_NEAR(g.Stem, c.Stem, 1e-12) << c.Orientation;
    EXPECT_EQ(g.Rotation, c.Rotation) << c.Orientation;
  }
  const TDeviceBox load = LoadOrShuntBoxOf(1, 3, 1);
  EXPECT_EQ(load.Width, 3);
  EXPECT_EQ(load.Depth, 1);
  EXPECT_EQ(load.Rotation, 90);
  // Orientations 1 and 3 differ by half a turn, 90 against -90 degrees.
  EXPECT_EQ(LoadOrShuntBoxOf(3, 3, 1).Rotation, -90);
  // A generator without depth stays at level 0; one seen from below its stack top is at 3.
  EXPECT_EQ(GeneratorDetailLevel(1e9, 0, 0), 0);
  EXPECT_EQ(GeneratorDetailLevel(100, 4, 1), 3);
  EXPECT_EQ(GeneratorDetailLevel(5000, 0, 1), 1);
  EXPECT_DOUBLE_EQ(GeneratorTextSizeFactor(60), 1.4);
  EXPECT_DOUBLE_EQ(GeneratorTextSizeFactor(150), 4);
}

TEST(OnelineSymbolsTest, BreakerDrawsNothingFarAwayAndShowsItsState) {
  TRecordingDevice device;
  TTestOneline scene(&device);
  class TBreaker : public T3DCBObject {
   public:
    using T3DCBObject::T3DCBObject;
    // The state is overridden so that the test can switch the breaker without linking it to a
    // case.
    bool IsClosed() const override { return Closed; }
    bool Closed = true;
  } cb(&scene, 6, nullptr, 3, 4, 1, 1);
  for (int level : {0, 1}) {
    cb.DetailLevel = static_cast<std::uint8_t>(level);
    device.Primitives.clear();
    cb.DrawBody();
    EXPECT_TRUE(device.Primitives.empty()) << level;
  }
  cb.DetailLevel = 2;
  device.Primitives.clear();
  cb.DrawBody();
  ASSERT_EQ(device.Primitives.size(), 1U);
  // A closed breaker is a single red square.
  EXPECT_EQ(device.Primitives[0].Color.R, 255);
  EXPECT_EQ(device.Primitives[0].Color.G, 0);
  // Open: the square (its list called again) in the background colour, then a green rim.
  cb.Closed = false;
  device.Primitives.clear();
  device.Calls.clear();
  cb.DrawBody();
  EXPECT_EQ(device.Calls, (std::vector<std::string>{"call 1", "call 2"}));
  // The square's list was made by the closed draw, so calling it again records a call but no new
  // primitive; the rim is the only new one.
  ASSERT_EQ(device.Primitives.size(), 1U);
  EXPECT_EQ(device.Primitives[0].Kind, TScenePrimitive::LineLoop);
  EXPECT_EQ(device.Primitives[0].Color.G, 255);
  EXPECT_EQ(device.Primitives[0].Color.R, 0);
  // The level falls as the first argument grows: 5 * 6000 still gives level 2, at which the
  // breaker is drawn, while 5 * 11251 gives level 1, at which it is not.
  EXPECT_EQ(BreakerDetailLevel(5 * 11251, 0), 1);
  EXPECT_EQ(BreakerDetailLevel(5 * 6000, 0), 2);
  EXPECT_FALSE(BranchDrawsSymbols(1));
}

TEST(OnelineSymbolsTest, PiesShapesAndTexts) {
  // A value above 1 fills the disk and no more, so the sweep stops at 360 degrees, but the text
  // still tells the real 120%.
  const TPieSector full = PieSectorOf(1.2);
  EXPECT_DOUBLE_EQ(full.Sweep, 360);
  EXPECT_EQ(PiePercentText(1.2), u"120%");
  // A negative quarter: turned so that the quarter ends at +x, clockwise.
  const TPieSector quarter = PieSectorOf(-0.25);
  EXPECT_DOUBLE_EQ(quarter.Sweep, 90);
  EXPECT_DOUBLE_EQ(quarter.Turn, -90);
  // The sign affects only the turn: 0.25 starts without a turn, -0.25 is turned by -90 degrees,
  // and the percent text drops the minus.
  EXPECT_DOUBLE_EQ(PieSectorOf(0.25).Turn, 0);
  EXPECT_EQ(PiePercentText(-0.25), u"25%");
  EXPECT_EQ(PieDetailLevel(1, 0, 0), 0);
  EXPECT_EQ(PieDetailLevel(1e6, 1, 1), 4);

  // The radius is 0.15 times the shorter side: 0.15 * 4 = 0.6.
  EXPECT_DOUBLE_EQ(RoundedRectangleRadius(10, 4), 0.6);
  const auto outline = RoundedRectangleOutline(10, 4);
  EXPECT_DOUBLE_EQ(outline.front().X, outline.back().X);
  for (const TVec3& p : outline) {
    // The small tolerance allows for rounding in the corner arcs, which may land a hair outside
    // the 10 x 4 box.
    EXPECT_GE(p.X, -1e-12);
    EXPECT_LE(p.X, 10 + 1e-12);
    EXPECT_LE(p.Y, 4 + 1e-12);
  }
  // The band's height decides: at 0 the text is left out even though there is one, at 0.2 it is
  // shown.
  EXPECT_FALSE(SubstationBandShown(0, u"12 MW"));
  EXPECT_FALSE(SubstationGlyphsShown(0));
  EXPECT_TRUE(SubstationBandShown(0.2, u"12 MW"));
  EXPECT_EQ(FieldElementText(u"1.02", u""), u"1.02 ");
}

TEST(OnelineSymbolsTest, AFieldValueInTheGeneralNumberForm) {
  struct Case {
    int Precision, ExponentDigits;
    double Value;
    const char* Expected;
  };
  const double inf = std::numeric_limits<double>::infinity();
  // Precision counts significant digits. A value whose whole part needs more digits than that goes
  // to exponent form, so 259 at two digits is 2.6E2. Rounding comes first: 999.6 at three digits
  // becomes 1000, which needs four, hence 1E3. The exponent digits are a minimum width, so 3 gives
  // E002. Small values stay plain at 0.0001234 but not at 0.000001234, negative zero loses its
  // sign, and precision 0 still gives one digit.
  const Case cases[] = {
      {8, 2, 259.0, "259"},           {8, 2, 259.125, "259.125"},     {4, 2, 259.125, "259.1"},
      {3, 2, 259.6, "260"},           {2, 0, 259.0, "2.6E2"},         {2, 3, 259.0, "2.6E002"},
      {6, 0, -0.25, "-0.25"},         {6, 0, 0.0001234, "0.0001234"}, {6, 0, 0.000001234, "1.234E-6"},
      {6, 0, 0.0, "0"},               {6, 0, -0.0, "0"},              {3, 0, 999.6, "1E3"},
      {0, 0, 7.4, "7"},               {6, 0, -inf, "-INF"},           {6, 0, 1e20, "1E20"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Expected);
    EXPECT_EQ(FieldGeneralNumberText(c.Precision, c.ExponentDigits, c.Value), c.Expected);
  }
  TFormatSettings comma;
  comma.DecimalSeparator = ',';
  // The comma holds from here to the end of the scope, so the table above has to run before it.
  TScopedFormatSettings scoped(comma);
  EXPECT_EQ(FieldGeneralNumberText(8, 2, 259.125), "259,125");
  EXPECT_EQ(FieldGeneralNumberText(2, 0, 259.0), "2,6E2");
}

TEST(OnelineSymbolsTest, FlowArrowTurnsAgainstNegativeFlowAndWritesItsRows) {
  TFlowShow show;
  show.Real = show.Reactive = show.Apparent = true;
  const TFlowLayout l = FlowLayoutOf(-120.5, 30.25, M_PI / 6, 10, 20, 1, show, {});
  // The angle of 30 degrees gets another 180 because the real flow is negative, giving 210.
  EXPECT_DOUBLE_EQ(l.ArrowTurn, 210);
  EXPECT_DOUBLE_EQ(l.X0, 9);
  EXPECT_DOUBLE_EQ(l.Y0, 15);
  ASSERT_EQ(l.Rows.size(), 3U);
  EXPECT_EQ(l.Rows[0].Text, u"120.50 MW");
  // Since the arrow has been turned, both flows are written with their sign reversed: -120.5
  // becomes 120.50 and 30.25 becomes -30.25. The apparent power has no sign: the root of 120.5² +
  // 30.25² is 124.24.
  EXPECT_EQ(l.Rows[1].Text, u"-30.25 Mvar");
  EXPECT_EQ(l.Rows[2].Text, u"124.24 MVA");
  EXPECT_EQ(l.Rows[2].Row, 1);
  // The complex form takes precedence: the other three are still switched on, yet only one row is
  // written.
  show.Complex = true;
  const TFlowLayout c = FlowLayoutOf(-120.5, 30.25, 0, 10, 20, 1, show, {});
  ASSERT_EQ(c.Rows.size(), 1U);
  EXPECT_EQ(c.Rows[0].Text, u"120.50 +j-30.25 MVA");
  EXPECT_EQ(c.Rows[0].Row, 3);
}

TEST(OnelineSymbolsTest, BigDiagramsWidenTheClippingAndThePanStep) {
  TRecordingDevice device;
  TTestOneline scene(&device);
  scene.FarPlane = 10000;
  scene.NearPlane = 0.2F;
  ApplyObjectsExtent(scene, 0, 0, 40000, 10000);
  // The longer side, 40000, sets the limits: five times it is the far plane and a tenth of it the
  // largest drag step.
  EXPECT_FLOAT_EQ(scene.FarPlane, 200000);
  EXPECT_FLOAT_EQ(scene.NearPlane, 0.2F);
  EXPECT_FLOAT_EQ(scene.MaxDragStep, 4000);
  // A small diagram keeps the planes and brings the near plane in only when smaller.
  scene.FarPlane = 100;
  scene.NearPlane = 1;
  ApplyObjectsExtent(scene, 0, 0, 10, 50);
  // The longer side is now 50, so the far plane grows from 100 to 250. The near plane drops to
  // 0.05, a thousandth of that side, because this is less than the 1 it had; above, the 0.2 was
  // already smaller and stayed.
  EXPECT_FLOAT_EQ(scene.FarPlane, 250);
  EXPECT_FLOAT_EQ(scene.NearPlane, 0.05F);
  EXPECT_FLOAT_EQ(scene.MaxDragStep, 5);
  // The sizes are rounded to whole numbers first: 600 / 800 is exactly 0.75, while 599.6 / 800.4
  // would be about 0.749. With the flag set the factor is 1 whatever the size.
  EXPECT_DOUBLE_EQ(BuildAspectFactor(false, 800.4, 599.6), 0.75);
  EXPECT_DOUBLE_EQ(BuildAspectFactor(true, 800, 600), 1);
}

}  // namespace ky::oneline_symbols_test
