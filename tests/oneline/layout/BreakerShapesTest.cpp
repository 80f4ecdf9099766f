// Breaker figures: every shape open and closed inside its box, the inset inner figure of
// two-coloured shapes, the blades that show the state, the earthing switch in each
// orientation (and with the centred orientation of a new breaker), pole top figures, and
// breaker symbols drawing through them in their state, blink and erase colours.
#include <gtest/gtest.h>

#include <vector>

#include "oneline/OnelineTestSupport.h"
#include "oneline/layout/BreakerShapes.h"
#include "oneline/symbols/SymbolTestSupport.h"

namespace ky::breaker_test {

using namespace ky::oneline_test;

namespace {

// A 20-pixel box centred on world (50, 50): pixels 40..60 each way (pixel y = 100 - y).
TKyBreakerFigure Figure(std::int16_t shape, bool closed, std::int16_t orientation = 1) {
  TKyBreakerFigure f;
  f.XMin = 40, f.YMin = 40, f.XMax = 60, f.YMax = 60;
  f.Shape = shape;
  f.Closed = closed;
  f.Orientation = orientation;
  f.DefaultShape = KyBreakerEarthingSwitch;
  f.Colors = {0x0000FF, 0x00FF00};
  f.Thickness = 3;
  f.OwnColor = 0x123456;
  f.Background = 0xFFFFFF;
  return f;
}

std::vector<TKyCanvasCall> Draw(const TNWin& window, const TKyBreakerFigure& figure) {
  TKyRecordingCanvas canvas;
  EXPECT_TRUE(DrawBreakerFigure(canvas, window, figure));
  return canvas.Calls;
}

std::vector<TKyCanvasCall> OfKind(const std::vector<TKyCanvasCall>& calls, TKyCanvasCall::Kind kind) {
  std::vector<TKyCanvasCall> out;
  for (const auto& c : calls)
    if (c.What == kind) out.push_back(c);
  return out;
}

using TPoints = std::vector<TIntPoint>;

}  // namespace

TEST(BreakerShapesTest, EveryShapeDrawsOpenAndClosedInsideItsBox) {
  auto window = NewWindow();
  const std::int16_t shapes[] = {0, 1, 2, 3, 4, 6, 7, 8, 10, 11};
  for (const std::int16_t shape : shapes) {
    for (const bool closed : {true, false}) {
      for (const std::int16_t orientation : {1, 2, 3, 4}) {
        SCOPED_TRACE(testing::Message() << "shape " << shape << " closed " << closed << " orientation " << orientation);
        TKyRecordingCanvas canvas;
        ASSERT_TRUE(DrawBreakerFigure(canvas, *window, Figure(shape, closed, orientation)));
        const auto& calls = canvas.Calls;
        ASSERT_FALSE(calls.empty());
        for (const auto& call : calls)
          for (std::size_t i = 0; i < std::min<std::size_t>(call.Points.size(), 2); ++i) {
            EXPECT_GE(call.Points[i].X, 40);
            EXPECT_LE(call.Points[i].X, 60);
            EXPECT_GE(call.Points[i].Y, 40);
            EXPECT_LE(call.Points[i].Y, 60);
          }
        // The canvas is left with a black one-pixel pen; the brush is the background, or
        // the symbol's colour after the shapes other than rectangle and ellipse.
        EXPECT_EQ(canvas.Pen(), (TKyPen{0, 1, KyPenSolid, false}));
        EXPECT_EQ(canvas.Brush().Color, shape <= 1 ? 0xFFFFFF : 0x123456);
      }
    }
  }
  // Code 3 takes the window's default: here the earthing switch.
  EXPECT_EQ(EffectiveBreakerShape(Figure(3, true)), KyBreakerEarthingSwitch);
  EXPECT_EQ(Draw(*window, Figure(3, true)).size(), Draw(*window, Figure(8, true)).size());
}

TEST(BreakerShapesTest, TwoColouredShapesInsetTheirInnerFigure) {
  auto window = NewWindow();
  struct TCase {
    std::int16_t Shape;
    TKyCanvasCall::Kind Kind;
    TPoints Outer, Inner;  // corners, or the first polygon points
  };
  // e = floor(20 × 0.2 × f) pixels: 4 for the rectangle, 3 for the ellipse (f 0.785),
  // 2 for the triangle (f 0.707).
  const TCase cases[] = {
      {0, TKyCanvasCall::Rectangle, {{40, 40}, {60, 60}}, {{44, 44}, {56, 56}}},
      {1, TKyCanvasCall::Ellipse, {{40, 40}, {60, 60}}, {{43, 43}, {57, 57}}},
      {2, TKyCanvasCall::Polygon, {{43, 40}, {43, 60}, {60, 50}}, {{45, 43}, {45, 57}, {57, 50}}},
      {6, TKyCanvasCall::Polygon, {{50, 40}, {60, 50}, {50, 60}, {40, 50}}, {{50, 43}, {57, 50}, {50, 57}, {43, 50}}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Shape);
    const auto calls = Draw(*window, Figure(c.Shape, true));
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].What, c.Kind);
    EXPECT_EQ(calls[0].Points, c.Outer);
    EXPECT_EQ(calls[0].Pen.Color, 0x0000FF);
    EXPECT_EQ(calls[0].Brush.Color, 0x0000FF);
    EXPECT_EQ(calls[1].Points, c.Inner);
    EXPECT_EQ(calls[1].Pen, (TKyPen{0x00FF00, 1, KyPenSolid, false}));
    EXPECT_EQ(calls[1].Brush.Color, 0x00FF00);
    // One colour: a single figure.
    TKyBreakerFigure single = Figure(c.Shape, true);
    single.Colors.Fill = single.Colors.Outline;
    EXPECT_EQ(Draw(*window, single).size(), 1u);
  }
  // A small inset still takes one pixel: a 4-pixel box insets by 1.
  TKyBreakerFigure small = Figure(0, true);
  small.XMin = small.YMin = 48, small.XMax = small.YMax = 52;
  EXPECT_EQ(Draw(*window, small)[1].Points, (TPoints{{49, 49}, {51, 51}}));

  // Rounded rectangles: corner round(H / 2) pixels, 2 below 3: the outline leaves its top
  // edge half a corner in from the left.
  for (const auto& [half, firstX] : std::vector<std::pair<double, int>>{{10, 45}, {2, 49}}) {
    TKyBreakerFigure r = Figure(4, true);
    r.XMin = r.YMin = 50 - half, r.XMax = r.YMax = 50 + half;
    r.Colors.Fill = r.Colors.Outline;
    const auto calls = Draw(*window, r);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].What, TKyCanvasCall::Polygon);
    EXPECT_EQ(calls[0].Points.front(), (TIntPoint{firstX, static_cast<std::int32_t>(50 - half)})) << half;
  }
}

TEST(BreakerShapesTest, SwitchFiguresShowTheirState) {
  auto window = NewWindow();
  // Switchgear over the box inset by 4: terminals (50, 56) and (50, 44) on screen, the open
  // blade to the top-right corner; the blade of the present state is solid, the other dotted
  // (by the device for a one-pixel pen).
  for (const bool closed : {true, false}) {
    TKyBreakerFigure thin = Figure(7, closed);
    thin.Thickness = 1;
    const auto calls = Draw(*window, thin);
    const auto lines = OfKind(calls, TKyCanvasCall::Polyline);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].Points, (TPoints{{50, 56}, {50, 44}}));
    EXPECT_EQ(lines[1].Points, (TPoints{{50, 56}, {56, 44}}));
    EXPECT_EQ(lines[0].Pen.Style, closed ? KyPenSolid : KyPenDot);
    EXPECT_EQ(lines[1].Pen.Style, closed ? KyPenDot : KyPenSolid);
    const auto circles = OfKind(calls, TKyCanvasCall::Ellipse);
    ASSERT_EQ(circles.size(), 2u);
    EXPECT_EQ(circles[1].Brush.Color, 0x00FF00);
  }
  // A wide dotted blade is drawn as solid dots along it with transparent gaps; the solid
  // blade and the first terminal circle take the thick pen, the second circle one pixel.
  {
    // A 100-pixel box insets by 20: the closed blade runs 60 pixels at x 50.
    TKyBreakerFigure wide = Figure(7, false);
    wide.XMin = wide.YMin = 0, wide.XMax = wide.YMax = 100;
    const auto calls = Draw(*window, wide);
    const auto lines = OfKind(calls, TKyCanvasCall::Polyline);
    ASSERT_EQ(lines.size(), 5u);  // dots of 6 with gaps of 12, then the open blade
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
      EXPECT_EQ(lines[i].Pen.Style, KyPenSolid);
      for (const TIntPoint& p : lines[i].Points) {
        EXPECT_EQ(p.X, 50);
        EXPECT_TRUE(p.Y >= 20 && p.Y <= 80) << p.Y;
      }
    }
    EXPECT_EQ(lines.back().Points, (TPoints{{50, 80}, {80, 20}}));
    EXPECT_EQ(lines.back().Pen, (TKyPen{0x0000FF, 3, KyPenSolid, false}));
    const auto circles = OfKind(calls, TKyCanvasCall::Ellipse);
    ASSERT_EQ(circles.size(), 2u);
    EXPECT_EQ(circles[0].Pen.Width, 3);
    EXPECT_EQ(circles[1].Pen.Width, 1);
  }

  // Earthing switch: stub, short line, three bars, then the blades from the stub's end;
  // the open blade swings to the left of the direction the symbol points in.
  struct TEarth {
    std::int16_t Orientation;
    TPoints Stub, ClosedBlade, OpenBlade;
  };
  for (const TEarth& c : {TEarth{1, {{42, 50}, {45, 50}}, {{45, 50}, {51, 50}}, {{45, 50}, {51, 47}}},
                          TEarth{3, {{58, 50}, {55, 50}}, {{55, 50}, {49, 50}}, {{55, 50}, {49, 53}}},
                          TEarth{2, {{50, 58}, {50, 55}}, {{50, 55}, {50, 49}}, {{50, 55}, {47, 49}}},
                          TEarth{4, {{50, 42}, {50, 45}}, {{50, 45}, {50, 51}}, {{50, 45}, {53, 51}}}}) {
    SCOPED_TRACE(c.Orientation);
    TKyBreakerFigure open = Figure(8, false, c.Orientation);
    open.Thickness = 1;
    const auto lines = OfKind(Draw(*window, open), TKyCanvasCall::Polyline);
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[0].Points, c.Stub);
    EXPECT_EQ(lines[5].Points, c.ClosedBlade);
    EXPECT_EQ(lines[6].Points, c.OpenBlade);
    EXPECT_EQ(lines[5].Pen.Style, KyPenDot);
    EXPECT_EQ(lines[6].Pen.Style, KyPenSolid);
  }
  // A new breaker is centred (orientation 5): its earthing switch draws Right instead of
  // failing, also through the default shape.
  const auto right = Draw(*window, Figure(8, true, 1));
  const auto centred = Draw(*window, Figure(3, true, 5));
  ASSERT_EQ(right.size(), centred.size());
  for (std::size_t i = 0; i < right.size(); ++i) EXPECT_EQ(right[i].Points, centred[i].Points) << i;

  // Pole top switch: a bow tie when closed, the two diagonals when open.
  const auto closedTop = Draw(*window, Figure(10, true));
  ASSERT_EQ(closedTop.size(), 1u);
  EXPECT_EQ(closedTop[0].Points, (TPoints{{40, 40}, {60, 60}, {60, 40}, {40, 60}}));
  EXPECT_EQ(OfKind(Draw(*window, Figure(10, false)), TKyCanvasCall::Polyline).size(), 2u);
  EXPECT_EQ(Draw(*window, Figure(10, true, 2))[0].Points, (TPoints{{40, 40}, {60, 40}, {40, 60}, {60, 60}}));

  // Auto pole top switch: a circle of radius 0.15 W touching the pointed-to end, a line to
  // its centre, and the pole top figure in the rest.
  const auto autoTop = Draw(*window, Figure(11, true));
  const auto circle = OfKind(autoTop, TKyCanvasCall::Ellipse);
  ASSERT_EQ(circle.size(), 1u);
  EXPECT_EQ(circle[0].Points, (TPoints{{54, 47}, {60, 53}}));
  EXPECT_EQ(OfKind(autoTop, TKyCanvasCall::Polyline)[0].Points, (TPoints{{51, 50}, {57, 50}}));
  EXPECT_EQ(OfKind(autoTop, TKyCanvasCall::Polygon)[0].Points, (TPoints{{40, 44}, {51, 56}, {51, 44}, {40, 56}}));
}

TEST(BreakerShapesTest, InstalledFiguresDrawBreakerSymbolsInTheirStateAndColours) {
  auto window = symbols_test::NewCaseWindow();
  window->DefaultBreakerShape = KyBreakerEarthingSwitch;
  window->BreakerOutlineColors = {0x10, 0x20, 0x30, 0x40};
  InstallBreakerFigures();
  struct TUninstall {
    ~TUninstall() { SetBreakerShapeDrawer(nullptr); }
  } uninstall;
  // A new breaker: centred (orientation 5), Use Default, unlinked (closed, normally open:
  // pair 3). It draws the window's earthing switch, Right.
  TCBGenericObject breaker(window.get(), 1, 50, 50, 20, 1, "1", 4, 12);
  const auto drawn = [&](bool erase) {
    TKyRecordingCanvas canvas;
    breaker.Draw(canvas, erase);
    return canvas.Calls;
  };
  auto lines = OfKind(drawn(false), TKyCanvasCall::Polyline);
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(lines[0].Pen.Color, 0x30);
  EXPECT_EQ(lines[5].Pen.Style, KyPenSolid);  // closed
  EXPECT_EQ(lines[6].Pen.Style, KyPenDot);
  EXPECT_EQ(lines[0].Points[0].Y, lines[0].Points[1].Y);  // the stub runs along X

  // Opened by its record: the open blade turns solid.
  symbols_test::TFakeRecord record;
  record.Texts = {{KyFieldOnline, "NO"}, {KyFieldNormLineStatus, "Closed"}};
  window->Records[&breaker] = &record;
  ASSERT_TRUE(breaker.LinkObject());
  lines = OfKind(drawn(false), TKyCanvasCall::Polyline);
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(lines[0].Pen.Color, 0x20);
  EXPECT_EQ(lines[5].Pen.Style, KyPenDot);
  EXPECT_EQ(lines[6].Pen.Style, KyPenSolid);

  // Blinking draws all in the blink colour, erasing all in the background.
  breaker.Blinking = true;
  breaker.BlinkColor = 0x0000AA;
  window->PaintingBlinkColors = true;
  for (const auto& call : drawn(false)) EXPECT_EQ(call.Pen.Color, 0x0000AA);
  breaker.Blinking = false;
  window->PaintingBlinkColors = false;
  for (const auto& call : drawn(true)) EXPECT_EQ(call.Pen.Color, window->BackgroundColor);

  // Two pixels wide or less: black whatever the status.
  TCBGenericObject small(window.get(), 1, 50, 50, 2, 1, "1", 4, 12);
  TKyRecordingCanvas smallCanvas;
  small.Draw(smallCanvas, false);
  ASSERT_FALSE(smallCanvas.Calls.empty());
  EXPECT_EQ(smallCanvas.Calls[0].Pen.Color, 0);

  // Narrower than one pixel: nothing at all.
  TKyBreakerFigure tiny = Figure(0, true);
  tiny.XMin = 50, tiny.XMax = 50.9;
  TKyRecordingCanvas canvas;
  EXPECT_FALSE(DrawBreakerFigure(canvas, *window, tiny));
  EXPECT_TRUE(canvas.Calls.empty());
}

}  // namespace ky::breaker_test
