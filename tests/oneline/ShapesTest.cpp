// Background shapes: hit tests of filled and unfilled rectangles, ellipses and arcs, their
// drawing calls, and arcs (which the diagram file cannot hold) reported when saving.
#include <gtest/gtest.h>

#include <numbers>

#include "OnelineTestSupport.h"
#include "oneline/OnelineFileCodes.h"
#include "oneline/Shapes.h"
#include "support/TestCaptions.h"
#include "support/TestLogSinks.h"
#include "ui/LogSink.h"

namespace ky::shapes_test {

using namespace ky::oneline_test;
constexpr float kPi = std::numbers::pi_v<float>;

TEST(ShapesTest, OutlinesAreHitOnlyNearTheirDrawnParts) {
  auto window = NewWindow();  // one unit a pixel; the pick tolerance is 4 pixels
  TRectangleObject rect(window.get(), KyObjectModeIdle, 50, 50, 40, 40, 1, 5);
  EXPECT_FALSE(rect.ContainsPoint(50, 50));
  EXPECT_TRUE(rect.ContainsPoint(31, 50));
  EXPECT_TRUE(rect.ContainsPoint(50, 68));
  rect.FillColor = 0xFF;
  EXPECT_TRUE(rect.ContainsPoint(50, 50));

  TEllipseObject ellipse(window.get(), KyObjectModeIdle, 50, 50, 40, 40, 1, 5);
  EXPECT_FALSE(ellipse.ContainsPoint(50, 50));
  EXPECT_TRUE(ellipse.ContainsPoint(50, 70));
  // A band wider than the smaller radius: hit anywhere inside.
  TEllipseObject thin(window.get(), KyObjectModeIdle, 50, 50, 40, 4, 1, 5);
  EXPECT_TRUE(thin.ContainsPoint(50, 50));

  struct TCase {
    float Start, End;
    double X, Y;
    bool Hit;
  };
  for (const TCase c : {TCase{kPi / 4, 3 * kPi / 4, 50, 70, true}, {kPi / 4, 3 * kPi / 4, 50, 30, false},
                        // From 7/4 pi to 1/4 pi the arc wraps through 0: its drawn part is
                        // the right side, never the left.
                        {7 * kPi / 4, kPi / 4, 70, 50, true}, {7 * kPi / 4, kPi / 4, 30, 50, false}}) {
    TArcObject arc(window.get(), KyObjectModeIdle, 50, 50, 40, 40, 1, 5, c.Start, c.End);
    EXPECT_EQ(arc.ContainsPoint(c.X, c.Y), c.Hit) << c.Start << " " << c.X << "," << c.Y;
  }
}

TEST(ShapesTest, ShapesDrawInTheirPixelBoxAndArcsAreReportedWhenSaving) {
  test::TProgramCaptions captions;
  auto window = NewWindow();
  auto* rect = window->AddObject(std::make_unique<TRectangleObject>(window.get(), KyObjectModeIdle, 50, 50, 20, 40, 1, 5));
  auto* arc = window->AddObject(
      std::make_unique<TArcObject>(window.get(), KyObjectModeIdle, 50, 50, 40, 40, 1, 5, 0.0f, kPi));
  arc->FillColor = 0x00FF00;
  TKyRecordingCanvas canvas;
  rect->Draw(canvas, false);
  arc->Draw(canvas, false);
  ASSERT_EQ(canvas.Calls.size(), 3u);
  EXPECT_EQ(canvas.Calls[0].What, TKyCanvasCall::Rectangle);
  EXPECT_EQ(canvas.Calls[0].Points[0], (TIntPoint{30, 40}));
  EXPECT_EQ(canvas.Calls[0].Points[1], (TIntPoint{70, 60}));
  EXPECT_EQ(canvas.Calls[0].Brush.Clear, true);
  // The arc's sector is filled with a pen in the fill colour, then the arc is drawn.
  EXPECT_EQ(canvas.Calls[1].What, TKyCanvasCall::Pie);
  EXPECT_EQ(canvas.Calls[1].Pen.Color, 0x00FF00);
  EXPECT_EQ(canvas.Calls[2].What, TKyCanvasCall::Arc);
  EXPECT_EQ(canvas.Calls[2].Points[2], (TIntPoint{90, 50}));  // start at angle 0, radius 40
  EXPECT_EQ(canvas.Calls[2].Points[3], (TIntPoint{10, 50}));

  test::TRecordingLog log;
  IKyLogSink* saved = SetKyLogSink(&log);
  TKyMemoryStream stream;
  window->SaveToFile("", KyOnelineCurrentFormatIndex, 0, &stream, nullptr);
  SetKyLogSink(saved);
  EXPECT_EQ(log.Count("arc(s)"), 1);
  EXPECT_TRUE(log.Has(" 1 "));
}

}  // namespace ky::shapes_test
