// Polylines: geometry along the line, vertex editing, the record with its vertex count
// limit, the SUBDATA vertex block, and drawing with flow symbols on the recording canvas.
#include <gtest/gtest.h>

#include <cmath>

#include "OnelineTestSupport.h"
#include "oneline/OnelineFileCodes.h"
#include "oneline/Painting.h"
#include "oneline/Polyline.h"
#include "support/TestCaptions.h"
#include "support/TestLogSinks.h"
#include "support/TestMessageSinks.h"
#include "foundation/KyStream.h"
#include "oneline/ScreenLayer.h"
#include "ui/LogSink.h"

namespace ky::polyline_test {

using namespace ky::oneline_test;

TLine* AddLine(TNWin& window, std::vector<TLinePoint> vertices) {
  auto* line = window.AddObject(std::make_unique<TLine>(&window, KyObjectModeIdle, 0, 1, 0));
  for (const TLinePoint& v : vertices) line->AddPoint(v.X, v.Y);
  return line;
}

TEST(PolylineTest, PointsAtFractionsOfTheLength) {
  auto window = NewWindow();
  TLine* line = AddLine(*window, {{0, 0}, {10, 0}});
  struct TCase {
    double Fraction, X, Y, Dx, Dy;
  };
  for (const TCase c : {TCase{0, 0, 0, 1, 0}, {0.25, 2.5, 0, 1, 0}, {1, 10, 0, -1, 0}}) {
    double x = 0, y = 0, dx = 0, dy = 0;
    line->GetPointAtFraction(c.Fraction, x, y, dx, dy);
    EXPECT_DOUBLE_EQ(x, c.X) << c.Fraction;
    EXPECT_DOUBLE_EQ(y, c.Y) << c.Fraction;
    EXPECT_DOUBLE_EQ(dx, c.Dx) << c.Fraction;
    EXPECT_DOUBLE_EQ(dy, c.Dy) << c.Fraction;
  }
  // One vertex: length 0, the vertex and (1, 0).
  TLine* dot = AddLine(*window, {{3, 4}});
  double x = 0, y = 0, dx = 0, dy = 0;
  dot->GetPointAtFraction(0.5, x, y, dx, dy);
  EXPECT_EQ(dot->GetLength(), 0);
  EXPECT_EQ(x, 3);
  EXPECT_EQ(dx, 1);
  // A filled triangle is closed for the nearest point; an open one is not.
  TLine* triangle = AddLine(*window, {{0, 0}, {10, 0}, {10, 10}});
  EXPECT_NEAR(triangle->GetNearestPoint(4, 6).Distance, 6, 1e-12);
  triangle->FillColor = 0xFF;
  EXPECT_NEAR(triangle->GetNearestPoint(4, 6).Distance, std::sqrt(2.0), 1e-12);
  EXPECT_EQ(triangle->GetNearestPoint(4, 6).Segment, 2);
}

TEST(PolylineTest, CtrlClickDeletesAndInsertsVerticesButKeepsTwo) {
  auto window = NewWindow();  // one unit a pixel, world y = 100 - pixel y
  TLine* line = AddLine(*window, {{10, 50}, {60, 50}});
  line->MouseDown(TKyMouseButton::Left, KyCtrlKey, 10, 50);  // on the first vertex
  EXPECT_EQ(line->VertexCount(), 2);
  line->MouseDown(TKyMouseButton::Left, KyCtrlKey, 30, 50);  // on the segment
  ASSERT_EQ(line->VertexCount(), 3);
  EXPECT_EQ(line->Vertices[1], (TLinePoint{30, 50}));
  line->MouseDown(TKyMouseButton::Left, KyCtrlKey, 30, 50);  // now on a vertex of three
  EXPECT_EQ(line->VertexCount(), 2);
  EXPECT_TRUE(window->Modified);

  // Dragging a vertex onto its neighbour leaves it where it was.
  TLine* drag = AddLine(*window, {{10, 20}, {40, 20}, {70, 20}});
  drag->MouseDown(TKyMouseButton::Left, 0, 40, 80);
  drag->FindVertexHandleAt(40, 80);
  bool redraw = false;
  drag->MouseDrag(0, 70, 80, redraw);
  EXPECT_EQ(drag->Vertices[1], (TLinePoint{40, 20}));
  drag->MouseDrag(0, 50, 70, redraw);
  EXPECT_EQ(drag->Vertices[1], (TLinePoint{50, 30}));
  EXPECT_TRUE(redraw);
}

TEST(PolylineTest, RecordsKeepTheirVerticesAndOldFormatsCutTheCount) {
  auto window = NewWindow();
  TLine* line = AddLine(*window, {{1.25, 2.5}, {3, 4}});
  line->SetFlowSymbols(KyFlowArrow, 5, 2, 0xFF);
  bool failed = true;
  auto read = ReadObject(*window, KyOnelineCodeLine, RecordBytes(*line, 92), &failed);
  ASSERT_FALSE(failed);
  auto* copy = dynamic_cast<TLine*>(read.get());
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->Vertices, line->Vertices);
  EXPECT_EQ(copy->FlowKind, KyFlowArrow);
  EXPECT_EQ(copy->Orientation, 6);

  TLine big(window.get(), KyObjectModeIdle, 0, 1, 0);
  big.Vertices.resize(40000, TLinePoint{1, 1});
  test::TRecordingLog log;
  IKyLogSink* saved = SetKyLogSink(&log);
  const std::vector<std::uint8_t> old = RecordBytes(big, 80);
  const std::vector<std::uint8_t> newer = RecordBytes(big, 81);
  SetKyLogSink(saved);
  ASSERT_EQ(log.lines.size(), 1u);  // the cut is told once
  EXPECT_TRUE(log.Has("40000"));
  auto cut = ReadObject(*window, KyOnelineCodeLine, old, &failed);
  ASSERT_FALSE(failed);
  EXPECT_EQ(dynamic_cast<TLine*>(cut.get())->VertexCount(), KyLineShortCountLimit);
  auto whole = ReadObject(*window, KyOnelineCodeLine, newer, &failed);
  ASSERT_FALSE(failed);
  EXPECT_EQ(dynamic_cast<TLine*>(whole.get())->VertexCount(), 40000);

  // A count beyond what the record holds fails.
  std::vector<std::uint8_t> damaged = RecordBytes(*line, 92);
  damaged.resize(damaged.size() - 8);
  ReadObject(*window, KyOnelineCodeLine, damaged, &failed);
  EXPECT_TRUE(failed);
}

TEST(PolylineTest, VertexBlocksReadAndRefuseWithTheirWarnings) {
  struct TCase {
    std::vector<std::string> Lines;
    bool Ok;
    std::size_t Vertices;
    const char* Warning;
  };
  const std::vector<TCase> cases = {
      {{"[1, 2], [3, 4]", "</SUBDATA>"}, true, 2, nullptr},
      {{"// Coordinates are x,y", "[1, 2],", "[3, 4]", "</subdata>"}, true, 2, nullptr},
      {{"[1, 2],, [3, 4]", "</SUBDATA>"}, false, 0, "invalid delimiter"},
      {{"[1, 2] , [3, 4]", "</SUBDATA>"}, false, 0, "invalid delimiter"},
      {{"[1, 2, 3]", "</SUBDATA>"}, false, 0, "exactly two"},
      {{"[1, [2]", "</SUBDATA>"}, false, 0, "inside an open"},
      {{"[a, 2]", "</SUBDATA>"}, false, 0, "invalid x"},
      {{"1 2 3", "</SUBDATA>"}, true, 1, "odd number"},
      {{"1", "</SUBDATA>"}, false, 0, "only one"},
      {{"1 2 x", "</SUBDATA>"}, false, 0, "non-numeric"},
      // Numbers that are no place on the diagram.
      {{"[nan, 2], [3, 4]", "</SUBDATA>"}, false, 0, "invalid x"},
      {{"[1, 2], [3, -inf]", "</SUBDATA>"}, false, 0, "invalid y"},
      {{"1 2 3 infinity", "</SUBDATA>"}, false, 0, "non-numeric"},
  };
  test::TProgramCaptions captions;
  auto window = NewWindow();
  for (const TCase& c : cases) {
    TLine line(window.get(), KyObjectModeIdle, 0, 1, 0);
    test::TRecordingLog log;
    EXPECT_EQ(line.ReadVertexBlock(c.Lines, ",", &log), c.Ok) << c.Lines[0];
    if (c.Ok) {
      EXPECT_EQ(line.Vertices.size(), c.Vertices) << c.Lines[0];
    }
    if (c.Warning == nullptr) {
      EXPECT_TRUE(log.lines.empty()) << c.Lines[0];
    } else {
      ASSERT_EQ(log.lines.size(), 1u) << c.Lines[0];
      EXPECT_TRUE(log.Has(c.Warning)) << log.lines[0];
    }
  }
  // Written blocks keep their lines within 80 characters and read back the very same points.
  TLine line(window.get(), KyObjectModeIdle, 0, 1, 0);
  for (int i = 0; i < 20; ++i) line.AddPoint(i * 1.5 + 1.0 / 3, -i * 0.25 - 1.0 / 7);
  std::vector<std::string> block;
  line.WriteVertexBlock(block, ',', 3);
  EXPECT_EQ(block.front(), "   <SUBDATA Line>");
  EXPECT_EQ(block[1], "   // Coordinates are x,y");
  for (const std::string& text : block) EXPECT_LE(text.size(), 80u) << text;
  TLine back(window.get(), KyObjectModeIdle, 0, 1, 0);
  ASSERT_TRUE(back.ReadVertexBlock(std::vector<std::string>(block.begin() + 1, block.end()), ",", nullptr));
  EXPECT_EQ(back.Vertices, line.Vertices);
}

// The centre and pointing sign of each arrow drawn along a horizontal line.
std::vector<std::pair<int, int>> Arrows(const TKyRecordingCanvas& canvas) {
  std::vector<std::pair<int, int>> arrows;
  for (const TKyCanvasCall& call : canvas.Calls) {
    if (call.What != TKyCanvasCall::Polygon) continue;
    const int centre = (call.Points[0].X + call.Points[1].X) / 2;  // tip and left corner
    arrows.push_back({centre, call.Points[0].X > centre ? 1 : -1});
  }
  return arrows;
}

TEST(PolylineTest, FlowSymbolsMeetInTheMiddleAndFixedCountsSpreadEvenly) {
  auto window = NewWindow();
  window->Mode = KyOnelineRunMode;
  TLine* line = AddLine(*window, {{0, 50}, {100, 50}});
  line->Mode = KyOnelineRunMode;
  line->SetFlowSymbols(KyFlowArrow, 10, 10, 0xFF);
  line->FlowEndSize = -10;
  line->MinimumSymbolPixels = 4;
  TKyRecordingCanvas canvas;
  line->Draw(canvas, false);
  ASSERT_EQ(canvas.Calls.front().What, TKyCanvasCall::Polyline);  // the plain path
  const std::vector<std::pair<int, int>> counter = Arrows(canvas);
  const std::vector<std::pair<int, int>> expected = {{1, 1},   {11, 1},  {21, 1},  {31, 1},  {41, 1},
                                                     {59, -1}, {69, -1}, {79, -1}, {89, -1}, {99, -1}};
  EXPECT_EQ(counter, expected);

  line->FixedCount = true;
  line->SymbolCount = 3;
  line->FlowEndSize = 10;
  canvas.Calls.clear();
  line->DrawFlowSymbols(canvas, line->FirstPhase);
  const std::vector<std::pair<int, int>> fixed = {{25, 1}, {50, 1}, {75, 1}};
  EXPECT_EQ(Arrows(canvas), fixed);

  // No sizes, no symbols.
  line->FlowStartSize = 0;
  line->FlowEndSize = 0;
  line->MinimumSymbolPixels = 0;
  canvas.Calls.clear();
  line->DrawFlowSymbols(canvas, line->FirstPhase);
  EXPECT_TRUE(canvas.Calls.empty());
}

TEST(PolylineTest, SplitLinesDrawTwoColoursAndOffViewVerticesAreDropped) {
  auto window = NewWindow();
  TLine* line = AddLine(*window, {{0, 10}, {-500, 20}, {-600, 30}, {-700, 35}, {50, 40}});
  line->Color = 0x0000FF;
  line->SecondColor = 0x00FF00;
  line->SplitVertex = 2;
  TKyRecordingCanvas canvas;
  line->Draw(canvas, false);  // Edit mode: the clipped path
  ASSERT_EQ(canvas.Calls.size(), 2u);
  EXPECT_EQ(canvas.Calls[0].Pen.Color, 0x00FF00);
  EXPECT_EQ(canvas.Calls[1].Pen.Color, 0x0000FF);
  // Vertex 2 and both its neighbours lie left of the view: dropped, the split follows.
  EXPECT_EQ(canvas.Calls[0].Points.size(), 4u);
  EXPECT_EQ(canvas.Calls[1].Points.size(), 2u);
}

TEST(PolylineTest, MarkerGeometryFindsTheCrossingNearestTheAskedEnd) {
  const TKyWorldRect rect{0, 0, 100, 100};
  EXPECT_TRUE(PointInRectangle(100, 0, rect));
  EXPECT_FALSE(PointInRectangle(100.001, 50, rect));
  struct TCase {
    TKyWorldSegment A, B;
    bool Crosses;
    double X, Y;
  };
  for (const TCase& c : {TCase{{{0, 0}, {10, 0}}, {{0, 1}, {10, 1}}, false, 0, 0},   // parallel
                        TCase{{{0, 0}, {10, 10}}, {{0, 10}, {10, 0}}, true, 5, 5},
                        TCase{{{0, 0}, {10, 0}}, {{10, -5}, {10, 5}}, true, 10, 0},  // at an end
                        TCase{{{0, 0}, {10, 0}}, {{11, -5}, {11, 5}}, false, 0, 0}}) {
    TKyWorldPoint p{-1, -1};
    EXPECT_EQ(SegmentIntersection(c.A, c.B, p), c.Crosses) << c.B.First.X;
    if (c.Crosses) {
      EXPECT_TRUE(p.X == c.X && p.Y == c.Y) << p.X << ", " << p.Y;
    }
  }
  const TKyWorldSegment through{{-10, 50}, {110, 50}};
  TKyWorldPoint p;
  ASSERT_TRUE(RectangleCrossing(rect, through, true, p));
  EXPECT_EQ(p.X, 0);
  ASSERT_TRUE(RectangleCrossing(rect, through, false, p));
  EXPECT_EQ(p.X, 100);
  EXPECT_FALSE(RectangleCrossing(rect, {{10, 10}, {90, 90}}, true, p));
}

TEST(PolylineTest, EndMarkersShowWhereTheLineLeavesTheView) {
  // One unit a pixel; markers of thickness 1 have a radius of 9.5 px, so the inner view runs
  // from 9.5 to 90.5 on both axes.
  auto window = NewWindow();
  TLine* inView = AddLine(*window, {{20, 50}, {80, 50}});
  TLine* across = AddLine(*window, {{-50, 50}, {50, 50}, {150, 30}});
  TLine* hook = AddLine(*window, {{-5, 50}, {12, 51}, {-5, 52}});
  for (TLine* line : {inView, across, hook}) line->CreateLinkSymbol();
  TKyRecordingCanvas canvas;
  for (TLine* line : {inView, across, hook}) line->Draw(canvas, false);

  EXPECT_FALSE(inView->LinkSymbol()->StartShown || inView->LinkSymbol()->EndShown);
  const TLineLinkSymbol& markers = *across->LinkSymbol();
  ASSERT_TRUE(markers.StartShown && markers.EndShown);
  EXPECT_NEAR(markers.StartPoint.X, 9.5, 1e-12);
  EXPECT_NEAR(markers.StartPoint.Y, 50, 1e-12);
  EXPECT_EQ(markers.StartAngle, 0);
  EXPECT_NEAR(markers.EndPoint.X, 90.5, 1e-12);
  EXPECT_NEAR(markers.EndPoint.Y, 50 - 20 * 40.5 / 100, 1e-12);
  EXPECT_NEAR(markers.EndAngle, std::atan2(-20.0, 100.0), 1e-12);
  // Both ends out on the same side, the crossings closer than two radii: the start only.
  EXPECT_TRUE(hook->LinkSymbol()->StartShown);
  EXPECT_FALSE(hook->LinkSymbol()->EndShown);
  EXPECT_EQ(window->LinkSymbols, (std::vector<TScreenObject*>{across, hook}));

  // A circle in the line's colour round the marker, then a triangle towards the hidden end.
  across->Color = 0x0000FF;
  canvas.Calls.clear();
  across->DrawLinkSymbol(canvas, false);
  ASSERT_EQ(canvas.Calls.size(), 4u);
  EXPECT_EQ(canvas.Calls[0].What, TKyCanvasCall::Ellipse);
  EXPECT_TRUE(canvas.Calls[0].Brush.Clear);
  EXPECT_EQ(canvas.Calls[0].Pen, (TKyPen{0x0000FF, 1, KyPenSolid, false}));
  EXPECT_EQ(canvas.Calls[0].Points, (std::vector<TIntPoint>{{0, 40}, {19, 60}}));
  EXPECT_EQ(canvas.Calls[1].What, TKyCanvasCall::Polygon);
  EXPECT_FALSE(canvas.Calls[1].Brush.Clear);
  // Start: the first corner points left, 0.7 r from the marker; the end's points right.
  EXPECT_EQ(canvas.Calls[1].Points, (std::vector<TIntPoint>{{3, 50}, {10, 57}, {10, 43}}));
  EXPECT_GT(canvas.Calls[3].Points[0].X, 90);

  struct THit {
    double X, Y;
    bool Hit, AtStart;
  };
  for (const THit h : {THit{9.5 + 9, 53, true, true}, {9.5 + 7, 57, false, false}, {90, 42, true, false},
                       {9.5, 58, true, true}}) {
    bool atStart = !h.AtStart;
    EXPECT_EQ(across->HitLinkSymbol(h.X, h.Y, atStart), h.Hit) << h.X << ", " << h.Y;
    if (h.Hit) {
      EXPECT_EQ(atStart, h.AtStart) << h.X << ", " << h.Y;
    }
  }
  // A click on a marker far from the line itself still hits the line.
  EXPECT_TRUE(across->ContainsPoint(9.5, 58));
  EXPECT_FALSE(across->ContainsPoint(40, 58));

  // Painted over everything, and not while printing, dragging or without a symbol; copies start bare.
  TKyRecordingCanvas painted;
  PaintOnelineWindow(*window, painted, {});
  ASSERT_GE(painted.Calls.size(), 2u);
  EXPECT_EQ(painted.Calls.back().What, TKyCanvasCall::Polygon);
  EXPECT_TRUE(window->LinkSymbols.empty());
  window->Printing = true;
  across->Draw(canvas, false);
  window->Printing = false;
  across->Mode = KyObjectModeDragging;
  across->Draw(canvas, false);
  EXPECT_TRUE(window->LinkSymbols.empty());
  auto copy = across->CreateCopy();
  EXPECT_EQ(dynamic_cast<TLine*>(copy.get())->LinkSymbol(), nullptr);

  // A click on the start marker brings the first vertex to the middle of the view.
  across->Mode = KyObjectModeIdle;
  window->MarkerGlideMs = 0;
  across->MouseDown(TKyMouseButton::Left, 0, 10, 50);
  EXPECT_NEAR(window->ViewCenterX(), -50, 1e-9);
  EXPECT_NEAR(window->ViewCenterY(), 50, 1e-9);
  EXPECT_EQ(across->Mode, KyObjectModeIdle);
}

}  // namespace ky::polyline_test

namespace ky::polyline_test {

// A measure line drawn to its end tells its length and stays on its layer; on a map it
// measures along the earth in kilometres and miles; the file keeps it a measure line.
TEST(PolylineTest, MeasureLinesTellTheirLengthAndAreKeptByTheFile) {
  test::TProgramCaptions captions;
  test::TQueuedAnswerSinkScope user;
  auto window = NewWindow();
  window->BeginVertexDrawing(std::make_unique<TMeasureLine>(window.get()));
  auto* line = dynamic_cast<TMeasureLine*>(window->ObjectBeingDrawn());
  ASSERT_NE(line, nullptr);
  line->AddPoint(0, 0);
  line->AddPoint(3, 4);
  line->AddPoint(3, 10.5);
  window->EndVertexDrawing(*line);
  ASSERT_EQ(window->Objects().Count(), 1);
  const TScreenLayer* layer = window->FindLayer(KyMeasurementLayerName, false);
  ASSERT_NE(layer, nullptr);
  EXPECT_TRUE(line->IsOnLayer(layer));
  EXPECT_FALSE(line->SupportsFormatKind(KyFormatLayer));
  ASSERT_EQ(user.sink.boxes.size(), 1U);
  EXPECT_EQ(user.sink.boxes[0].Text, u"Length of the measure line: \n11.5 units");

  // On a map (latitude and longitude as they stand): one degree of longitude at the
  // equator, 111.3 km and 69.16 miles to 4 digits.
  line->Vertices = {{0, 0}, {1, 0}};
  window->MapProjection = 1;
  EXPECT_NEAR(line->GetMeasuredLength(), 6378.137 * M_PI / 180, 1e-9);
  EXPECT_EQ(line->GetLengthText(), "Length of the measure line: \n111.3 km\n69.16 miles");
  window->MapProjection = 3;

  // The measure menu tells the same text; a plain line is not measured.
  user.sink.boxes.clear();
  window->Selection().SelectOnly(line);
  window->MeasureLength();
  ASSERT_EQ(user.sink.boxes.size(), 1U);
  EXPECT_EQ(user.sink.boxes[0].Text, u"Length of the measure line: \n1 units");
  TLine* plain = AddLine(*window, {{0, 0}, {5, 0}});
  window->Selection().SelectOnly(plain);
  window->MeasureLength();
  EXPECT_EQ(user.sink.boxes.size(), 1U);

  // Saved and opened again: still a measure line on the measurement layer, in its record's
  // colour and thickness.
  TKyMemoryStream stream;
  ASSERT_TRUE(window->SaveToFile("", KyOnelineCurrentFormatIndex, 1, &stream));
  auto reopened = NewWindow();
  stream.SetPosition(0);
  std::string error;
  ASSERT_TRUE(reopened->OpenFile("", &stream, &error)) << error;
  std::vector<TMeasureLine*> measured;
  reopened->Objects().ForEach([&](TScreenObject* o) {
    if (auto* m = dynamic_cast<TMeasureLine*>(o)) measured.push_back(m);
  });
  ASSERT_EQ(measured.size(), 1U);
  EXPECT_EQ(measured[0]->Vertices, line->Vertices);
  EXPECT_EQ(measured[0]->Color, 0x00FFFF);
  EXPECT_EQ(measured[0]->Thickness, 4);
  EXPECT_EQ(measured[0]->Mode, KyObjectModeIdle);
  const TScreenLayer* again = reopened->FindLayer(KyMeasurementLayerName, false);
  ASSERT_NE(again, nullptr);
  EXPECT_TRUE(measured[0]->IsOnLayer(again));
  EXPECT_EQ(reopened->Layers().Count(), window->Layers().Count());
}

}  // namespace ky::polyline_test
