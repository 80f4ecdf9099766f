// The paint pass: stack levels with the grid over the Base level, deferred buckets after the
// plain objects of their level, draw sequence numbers, what Run mode leaves out, the grid's
// line period, the window text box and the frame statistics.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "OnelineTestSupport.h"
#include "oneline/Canvas.h"
#include "oneline/Painting.h"
#include "oneline/WindowRecords.h"

namespace ky::painting_test {

using namespace ky::oneline_test;

// A box that draws itself as a rectangle whose pen colour is its tag.
class TTaggedBox : public TPokeObject {
 public:
  TTaggedBox(TNWin* window, int tag, double x) : TPokeObject(window, KyObjectModeIdle, 0, x, 10), Tag(tag) {
    XMIN = x;
    XMAX = x + 10;
    YMIN = 0;
    YMAX = 10;
  }
  void Draw(TKyCanvas& canvas, bool /*erase*/) override {
    canvas.SetPen(TKyPen{Tag, 1, KyPenSolid, false});
    canvas.Rectangle(TIntRect{0, 0, 1, 1});
  }
  bool HasValidLink() const override { return Linked; }
  int Tag;
  bool Linked = true;
};

TTaggedBox* AddTagged(TNWin& window, int tag, int level = KyStackLevelMiddle, int pass = 0) {
  auto* box = window.AddObject(std::make_unique<TTaggedBox>(&window, tag, 0));
  box->StackLevel = static_cast<std::int16_t>(level);
  box->PaintPass = static_cast<std::uint8_t>(pass);
  return box;
}

// The order of the drawing calls as tags; grid lines show as -1 (once per run of lines).
std::vector<int> DrawOrder(const TKyRecordingCanvas& canvas) {
  std::vector<int> order;
  for (const TKyCanvasCall& call : canvas.Calls) {
    const int tag = call.What == TKyCanvasCall::Polyline ? -1 : call.Pen.Color;
    if (order.empty() || order.back() != tag || tag != -1) order.push_back(tag);
  }
  return order;
}

class TRunModeWindow : public TNWin {
 public:
  TRunModeWindow() : TNWin({0, 100, 0, 100}, nullptr) {}
  bool DrawUnlinkedInRunMode() const override { return DrawUnlinked; }
  bool DrawUnlinked = false;
};

TEST(PaintingTest, StackLevelsPutTheGridOverBaseObjectsAndBucketsFollowPlainObjects) {
  auto window = NewWindow();
  window->ShowGrid = true;
  window->GridX = window->GridY = 10;
  window->UseStackLevels = true;
  AddTagged(*window, 1, KyStackLevelTop);
  AddTagged(*window, 2, KyStackLevelMiddle, 4);
  AddTagged(*window, 3, KyStackLevelMiddle, 3);
  AddTagged(*window, 4, KyStackLevelMiddle);
  AddTagged(*window, 5, KyStackLevelBackground);
  AddTagged(*window, 6, KyStackLevelBase);
  TTaggedBox* hidden = AddTagged(*window, 7, KyStackLevelMiddle);
  hidden->DrawEnabled = false;
  hidden->DrawSequence = 99;

  TKyRecordingCanvas canvas;
  EXPECT_EQ(PaintOnelineWindow(*window, canvas, {}), 6);
  // Base, the grid, Background, the plain Middle object, bucket 3, bucket 4, Top.
  EXPECT_EQ(DrawOrder(canvas), (std::vector<int>{6, -1, 5, 4, 3, 2, 1}));
  // The last drawn has the highest number; an object not drawn keeps 0.
  int highest = 0;
  TScreenObject* last = nullptr;
  window->Objects().ForEach([&](TScreenObject* o) {
    if (o->DrawSequence > highest) {
      highest = o->DrawSequence;
      last = o;
    }
  });
  EXPECT_EQ(static_cast<TTaggedBox*>(last)->Tag, 1);
  EXPECT_EQ(hidden->DrawSequence, 0);

  // Without stack levels the grid comes first and the list order holds (buckets still last).
  window->UseStackLevels = false;
  TKyRecordingCanvas flat;
  PaintOnelineWindow(*window, flat, {});
  EXPECT_EQ(DrawOrder(flat), (std::vector<int>{-1, 1, 4, 5, 6, 3, 2}));
}

TEST(PaintingTest, RunModeLeavesUnlinkedObjectsOutUnlessTheWindowDrawsThem) {
  RegisterOnelineObjectClasses();
  TRunModeWindow window;
  window.SetDrawWidth(100);
  window.SetDrawHeight(100);
  AddTagged(window, 1);
  AddTagged(window, 2)->Linked = false;
  window.ShowGrid = true;
  window.SetMode(KyOnelineRunMode);
  TKyRecordingCanvas canvas;
  PaintOnelineWindow(window, canvas, {});
  // No grid in Run mode either.
  EXPECT_EQ(DrawOrder(canvas), std::vector<int>{1});
  window.DrawUnlinked = true;
  TKyRecordingCanvas all;
  PaintOnelineWindow(window, all, {});
  EXPECT_EQ(DrawOrder(all), (std::vector<int>{1, 2}));
}

TEST(PaintingTest, GridLinePeriodFollowsTheScale) {
  auto window = NewWindow();  // one unit a pixel, view 0..100
  window->ShowGrid = true;
  struct TCase {
    float Step;
    std::int16_t Every;
    std::vector<double> First;  // the first lines
    std::size_t Count;
  };
  for (const TCase& c : {// One unit is less than three pixels: every third line.
                         TCase{1, 1, {2, 5, 8}, 33},
                         // Ten units with a major line every 2nd step.
                         TCase{10, 2, {10, 30, 50}, 5},
                         TCase{10, 0, {}, 0}}) {
    window->GridX = c.Step;
    window->GridEveryX = c.Every;
    const std::vector<double> lines = OnelineGridLines(*window, true);
    ASSERT_EQ(lines.size(), c.Count) << c.Step << " " << c.Every;
    for (std::size_t i = 0; i < c.First.size(); ++i) EXPECT_DOUBLE_EQ(lines[i], c.First[i]);
  }
}

TEST(PaintingTest, WindowTextBoxSitsAtTheBottomLeftAndEmptyTextDrawsNothing) {
  auto window = NewWindow();
  window->ClientHeight = 200;
  TKyRecordingCanvas none;
  DrawOnelineWindowText(*window, none);
  EXPECT_TRUE(none.Calls.empty());
  window->WindowText = "Area 1";
  TKyRecordingCanvas canvas;
  canvas.SetFont(TKyFont{"Arial", 10, 0, 0, 0});
  DrawOnelineWindowText(*window, canvas);
  ASSERT_EQ(canvas.Calls.size(), 2u);
  // Six characters of 5 pixels, 10 high.
  EXPECT_EQ(canvas.Calls[0].Points, (std::vector<TIntPoint>{{0, 188}, {34, 202}}));
  EXPECT_EQ(canvas.Calls[1].Points, (std::vector<TIntPoint>{{2, 188}}));
}

TEST(PaintingTest, FrameStatisticsCloseUpPausesAndBoundSlowFrames) {
  auto window = NewWindow();
  // Steady frames 100 ms apart.
  for (int t = 1000; t <= 1500; t += 100) RecordOnelineFrameTime(*window, t);
  EXPECT_NEAR(window->SecondsPerFrame, 0.1, 1e-9);
  EXPECT_NEAR(OnelineFramesPerSecond(*window), 10, 1e-6);
  // A pause of five seconds: the first frame after it is slow...
  RecordOnelineFrameTime(*window, 6500);
  EXPECT_EQ(window->SecondsPerFrame, 4.0);
  EXPECT_EQ(OnelineFrameStepFactor(*window), 1.0);
  // ...the next one no longer counts the pause.
  RecordOnelineFrameTime(*window, 6600);
  EXPECT_LT(window->SecondsPerFrame, 0.25);
  EXPECT_NEAR(OnelineLargeExportSizeFactor(400, 300), 2.0, 1e-12);
  EXPECT_NEAR(OnelineLargeExportSizeFactor(2000, 2000), 1.25, 1e-12);
}

TEST(PaintingTest, TheOverviewInsetStandsAtItsCornerAndPaintsTheViewZoomedOutWithoutChangingIt) {
  auto window = NewWindow();
  window->ClientWidth = window->ClientHeight = 100;
  window->UpdateDrawingArea();
  TThumbNailView& view = window->ThumbnailView();
  view.Show = true;
  using TRect = std::array<int, 4>;
  auto values = [](const TIntRect& r) { return TRect{r.Left, r.Top, r.Right, r.Bottom}; };
  struct TCase {
    std::uint8_t Location;
    float Size;
    TRect Expected;
  };
  const TCase cases[] = {
      {0, 0.25F, {0, 0, 25, 25}},   {1, 0.25F, {75, 0, 100, 25}},   {2, 0.25F, {0, 75, 25, 100}},
      {3, 0.25F, {37, 75, 62, 100}}, {4, 0.25F, {75, 75, 100, 100}}, {9, 0.25F, {75, 0, 100, 25}},
      {1, 3.0F, {0, 0, 100, 100}},   {1, 0.0F, {0, 0, 0, 0}},
  };
  for (const TCase& c : cases) {
    view.Location = c.Location;
    view.Size = c.Size;
    EXPECT_EQ(values(OnelineOverviewRect(*window)), c.Expected) << int(c.Location) << " " << c.Size;
  }

  // At a quarter of the window, twice the extent, centred on the cursor point (80, 80): the
  // world -20..180 in 25 pixels; the main view 0..100 is framed at pixels 2.5..15 (rounded
  // half to even), 10..22.5.
  view.Location = 1;
  view.Size = 0.25F;
  view.ZoomOut = 2;
  view.FollowMouse = true;
  window->LastPointX = window->LastPointY = 80;
  window->ShowGrid = true;
  TTaggedBox* kept = AddTagged(*window, 5);
  kept->StayOnScreen = true;
  const std::array<double, 5> before{window->XMin(), window->XMax(), window->YMin(), window->YMax(), window->Zoom};
  TKyRecordingCanvas canvas;
  EXPECT_EQ(values(PaintOnelineOverview(*window, canvas)), (TRect{75, 0, 100, 25}));
  EXPECT_EQ((TRect{view.Left, view.Top, view.Right, view.Bottom}), (TRect{75, 0, 100, 25}));
  EXPECT_EQ(DrawOrder(canvas), (std::vector<int>{5, 0}));  // no grid; the frame in black last
  ASSERT_FALSE(canvas.Calls.empty());
  EXPECT_EQ(canvas.Calls.back().Pen.Width, 2);
  EXPECT_EQ(canvas.Calls.back().Points, (std::vector<TIntPoint>{{2, 10}, {15, 22}}));
  EXPECT_EQ((std::array<double, 5>{window->XMin(), window->XMax(), window->YMin(), window->YMax(), window->Zoom}),
            before);
  EXPECT_EQ((std::array<double, 2>{kept->X, kept->Y}), (std::array<double, 2>{0, 10}));
  EXPECT_EQ(window->SizeFactor, 1.0F);
  EXPECT_EQ(window->DrawWidth(), 100);
  EXPECT_TRUE(window->ShowGrid);
  EXPECT_EQ(window->PaintState, 1);
  EXPECT_FALSE(window->DrawingThumbnail);
}

TEST(PaintingTest, PictureNamesTakeTheChosenTypeExtensionOnlyWhenTheyHaveNone) {
  struct TCase {
    const char* Chosen;
    int Filter;
    const char* Written;
  };
  const TCase cases[] = {
      {"/data/view", 1, "/data/view.bmp"},          {"/data/view", 2, "/data/view.pdf"},
      {"/data/view", 3, "/data/view.jpg"},          {"/data/view.png", 3, "/data/view.png"},
      {"/data/case.d/view", 3, "/data/case.d/view.jpg"},
      {"/data/view", 4, "/data/view.png"},          {"/data/view", 0, "/data/view"},
  };
  for (const TCase& c : cases) EXPECT_EQ(OnelineImageFileName(c.Chosen, c.Filter), c.Written) << c.Chosen;
}

}  // namespace ky::painting_test
