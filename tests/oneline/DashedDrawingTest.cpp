// Dashed drawing with wide pens, the outline points of ellipses and arcs, and drawing only
// the visible part of a picture, checked on the recording canvas.
#include <gtest/gtest.h>

#include <cmath>

#include "OnelineTestSupport.h"
#include "oneline/DashedDrawing.h"

namespace ky::dashed_test {

using namespace ky::oneline_test;

std::vector<double> StrokeLengths(const TKyRecordingCanvas& canvas) {
  std::vector<double> lengths;
  for (const TKyCanvasCall& call : canvas.Calls)
    if (call.What == TKyCanvasCall::Polyline)
      lengths.push_back(std::hypot(call.Points[1].X - call.Points[0].X, call.Points[1].Y - call.Points[0].Y));
  return lengths;
}

TEST(DashedDrawingTest, WidePensDashInProportionAndCarryAcrossCorners) {
  TKyRecordingCanvas canvas;
  canvas.SetPen({0xFF, 3, KyPenDash, false});
  // 60 px, then a turn: the first dash is 51, the gap 21 leaves 12 px for the next segment.
  DrawDashedPolyline(canvas, {{0, 0}, {60, 0}, {60, 0}, {60, 200}});
  ASSERT_GE(canvas.Calls.size(), 3u);
  const std::vector<double> lengths = StrokeLengths(canvas);
  EXPECT_EQ(lengths[0], 51);
  // The second dash starts 12 px down the second segment.
  EXPECT_EQ(canvas.Calls[1].Points[0].X, 60);
  EXPECT_EQ(canvas.Calls[1].Points[0].Y, 12);
  EXPECT_EQ(lengths[1], 51);
  // Gaps between dashes on one segment are 21 px.
  EXPECT_EQ(canvas.Calls[2].Points[0].Y - canvas.Calls[1].Points[1].Y, 21);
  // Strokes are solid, of the pen's width and colour; the pen is given back.
  EXPECT_EQ(canvas.Calls[0].Pen, (TKyPen{0xFF, 3, KyPenSolid, false}));
  EXPECT_EQ(canvas.Pen().Style, KyPenDash);

  // A zero-length segment draws nothing and leaves the state.
  TKyRecordingCanvas empty;
  TKyDashState state{5, false, 1};
  DrawDashedSegment(empty, 4, 4, 4, 4, 7, {17}, state);
  EXPECT_TRUE(empty.Calls.empty());
  EXPECT_EQ(state.Carry, 5);
  EXPECT_FALSE(state.PenDown);
  EXPECT_EQ(state.PatternIndex, 1);
}

TEST(DashedDrawingTest, ShapesBuildTheirOutlines) {
  std::vector<TIntPoint> points;
  BuildEllipsePoints(points, nullptr, 0, 0, 8, 100);
  ASSERT_EQ(points.size(), 5u);  // k = 1
  EXPECT_EQ(points[0], (TIntPoint{8, 50}));
  EXPECT_EQ(points[1], (TIntPoint{4, 0}));
  EXPECT_EQ(points[2], (TIntPoint{0, 50}));
  EXPECT_EQ(points[3], (TIntPoint{4, 100}));
  EXPECT_EQ(points[4], points[0]);

  // A flat rectangle is one line; a filled dashed polygon is filled with a one-pixel pen first.
  TKyRecordingCanvas canvas;
  canvas.SetPen({0, 3, KyPenDash, false});
  canvas.SetBrush({0x00FF00, false});
  DrawDashedRectangle(canvas, 10, 5, 10, 105);
  ASSERT_EQ(canvas.Calls.size(), 2u);  // 51, a gap of 21, 28
  EXPECT_EQ(canvas.Calls[0].Points[0], (TIntPoint{10, 5}));
  canvas.Calls.clear();
  DrawDashedRectangle(canvas, 0, 0, 100, 50);
  ASSERT_FALSE(canvas.Calls.empty());
  EXPECT_EQ(canvas.Calls[0].What, TKyCanvasCall::Polygon);
  EXPECT_EQ(canvas.Calls[0].Pen, (TKyPen{0x00FF00, 1, KyPenSolid, false}));

  // The upper half of a circle: from the right end counter-clockwise to the left end.
  BuildArcPoints(points, 0, 0, 100, 100, 100, 50, 0, 50);
  ASSERT_GE(points.size(), 3u);
  EXPECT_EQ(points.front(), (TIntPoint{100, 50}));
  EXPECT_EQ(points.back(), (TIntPoint{0, 50}));
  for (const TIntPoint& p : points) EXPECT_LE(p.Y, 50);
  // From 7/4 pi to 1/4 pi the arc wraps through angle 0 (the right side).
  BuildArcPoints(points, 0, 0, 100, 100, 100, 100, 100, 0);
  for (const TIntPoint& p : points) EXPECT_GE(p.X, 50);

  points = {{10, 0}};
  RotatePoints(0, 0, 0, 1, points);  // a quarter turn counter-clockwise on the screen
  EXPECT_EQ(points[0], (TIntPoint{0, -10}));
}

TEST(DashedDrawingTest, OnlyTheVisiblePartOfAPictureIsCopied) {
  auto window = NewWindow();  // view 0..100 both ways, one unit a pixel
  TKyImage picture{200, 100, std::vector<std::int32_t>(200 * 100, 0)};
  TIntRect source;
  double l = 0, r = 0, b = 0, t = 0;
  // Placed at -25..75: a quarter lies left of the view, so columns 50..199 are copied.
  ASSERT_TRUE(GetVisibleImagePart(window.get(), 200, 100, -25, 75, 0, 100, source, l, r, b, t));
  EXPECT_EQ(source.Left, 50);
  EXPECT_EQ(source.Right, 199);
  EXPECT_EQ(source.Top, 0);
  EXPECT_EQ(source.Bottom, 99);
  EXPECT_DOUBLE_EQ(l, 0);
  EXPECT_DOUBLE_EQ(r, 75);
  // Wholly left of the view: nothing.
  EXPECT_FALSE(GetVisibleImagePart(window.get(), 200, 100, -300, -200, 0, 100, source, l, r, b, t));
  // Past the right edge the copied columns end at the view with whole columns.
  ASSERT_TRUE(GetVisibleImagePart(window.get(), 200, 100, 50, 150, 0, 100, source, l, r, b, t));
  EXPECT_EQ(source.Right, 100);
  EXPECT_DOUBLE_EQ(r, 50 + 100.0 * 101 / 200);

  TKyRecordingCanvas canvas;
  StretchDrawVisible(&canvas, window.get(), picture, -25, 75, 0, 100);
  ASSERT_EQ(canvas.Calls.size(), 1u);
  EXPECT_EQ(canvas.Calls[0].Source.Left, 50);
  EXPECT_EQ(canvas.Calls[0].Points[0], (TIntPoint{0, 0}));
  EXPECT_EQ(canvas.Calls[0].Points[1], (TIntPoint{75, 100}));

  TKyImage copy;
  picture.Pixels[5 * 200 + 60] = 0x123456;
  CopyBitmapRect(picture, &copy, {50, 0, 400, 99});  // clamped to the picture
  EXPECT_EQ(copy.Width, 150);
  EXPECT_EQ(copy.At(10, 5), 0x123456);
}

}  // namespace ky::dashed_test
