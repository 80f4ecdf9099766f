// The view of a diagram window: scales without a drawing area, zooms that undo each other,
// key repeats that double the zoom step, flights, fitting and the vertical stretch.
#include <gtest/gtest.h>

#include "OnelineTestSupport.h"
#include "oneline/Polyline.h"

namespace ky::view_test {

using namespace ky::oneline_test;

TEST(OnelineViewTest, WithoutADrawingWidthEveryXIsAtTheOffset) {
  auto window = NewWindow();
  window->SetXPixelOffset(17);
  window->SetDrawWidth(0);
  EXPECT_EQ(window->XUnitsPerPixel(), 0);
  EXPECT_EQ(window->XPixelsPerUnit(), 0);
  for (double x : {-1e6, 0.0, 42.5, 1e9}) EXPECT_EQ(window->XToPixel(x), 17) << x;
  EXPECT_EQ(window->XLengthToPixels(10), 0);
}

TEST(OnelineViewTest, ZoomingByAHalfAndByTwoRestoresTheView) {
  auto window = NewWindow();
  window->SetXMin(-30);
  window->SetXMax(70);
  window->SetYMax(55);
  const double xMin = window->XMin(), xMax = window->XMax(), yMax = window->YMax();
  const double bottom = window->GetViewYMin();
  window->ZoomBy(false, false, 0.5, false);
  EXPECT_EQ(window->Zoom, 2.0);
  EXPECT_DOUBLE_EQ(window->XMax() - window->XMin(), 50);
  EXPECT_DOUBLE_EQ(window->ViewCenterX(), 20);
  window->ZoomBy(false, false, 2, false);
  EXPECT_EQ(window->Zoom, 1.0);
  EXPECT_DOUBLE_EQ(window->XMin(), xMin);
  EXPECT_DOUBLE_EQ(window->XMax(), xMax);
  EXPECT_DOUBLE_EQ(window->YMax(), yMax);
  EXPECT_DOUBLE_EQ(window->GetViewYMin(), bottom);
}

TEST(OnelineViewTest, AZoomKeyRepeatedWithinAFractionOfASecondStepsTwiceAsFar) {
  auto window = NewWindow();
  double now = 100;
  window->SetClock([&now] { return now; });
  auto zoomIn = [&] { window->KeyStep([&] { window->ZoomStep(1, false); }); };
  // The first key and a key after 0.2 s step by 0.97; one within 0.15 s by 0.94.
  const struct {
    double After;
    double Step;
  } keys[] = {{0, 0.97}, {0.1, 0.94}, {0.2, 0.97}, {0.14, 0.94}, {0.5, 0.97}};
  for (const auto& k : keys) {
    now += k.After;
    const double before = window->Zoom;
    zoomIn();
    EXPECT_DOUBLE_EQ(window->Zoom, before / k.Step) << "after " << k.After;
    EXPECT_FALSE(window->FastPanDouble);
  }
  // Zooming out undoes a step of the same size.
  const double before = window->Zoom;
  window->ZoomStep(0, true);
  EXPECT_DOUBLE_EQ(window->Zoom, before * 0.85);
}

TEST(OnelineViewTest, AFlightEndsOnItsTargetAndAFlightToTheCentreDoesNothing) {
  auto window = NewWindow();
  TCountingObserver observer;
  window->AddObserver(&observer);
  double now = 0;
  window->SetClock([&now] { return now += 0.01; });
  window->FlyTo(500, false, 50, 50, 50, 50, 0);
  EXPECT_EQ(observer.repaints, 0);
  EXPECT_EQ(window->XMin(), 0);
  EXPECT_EQ(window->Zoom, 1.0);
  // A long flight zooms out on the way and ends at the old zoom, centred on the target.
  window->FlyTo(500, false, 50, 50, 5050, -1950, 0);
  EXPECT_GT(observer.repaints, 2);
  EXPECT_DOUBLE_EQ(window->Zoom, 1.0);
  EXPECT_NEAR(window->ViewCenterX(), 5050, 1e-6);
  EXPECT_NEAR(window->ViewCenterY(), -1950, 1e-6);
  window->RemoveObserver(&observer);
}

TEST(OnelineViewTest, FittingCentresTheVisibleBoxesAndSkipsAnEmptyWindow) {
  auto window = NewWindow();
  window->ZoomToFit();
  EXPECT_EQ(window->XMin(), 0);
  EXPECT_EQ(window->Zoom, 1.0);
  AddBox(*window, 200, 100, 240, 120);
  TPokeObject* hidden = AddBox(*window, -500, -500, -400, -400);
  hidden->SetLayer(0, window->FindLayer("Hidden", true));
  window->FindLayer("Hidden", false)->Shown = false;
  window->ZoomToFit();
  // The visible box fills the drawing to within a pixel, its four edges on it: the bottom
  // and right edges on the last row and column, not one past them.
  const int w = window->DrawWidth(), h = window->DrawHeight();
  EXPECT_NEAR(window->ViewCenterX(), 220, 40.0 / w);
  EXPECT_NEAR(window->ViewCenterY(), 110, 40.0 / w);
  EXPECT_NEAR(window->XMax() - window->XMin(), 40, 2 * 40.0 / w);
  const int left = window->XToPixel(200), right = window->XToPixel(240);
  const int top = window->YToPixel(120), bottom = window->YToPixel(100);
  EXPECT_GE(left, 0);
  EXPECT_LE(right, w - 1);
  EXPECT_GE(top, 0);
  EXPECT_LE(bottom, h - 1);
  EXPECT_TRUE((left == 0 && right == w - 1) || (top == 0 && bottom == h - 1))
      << left << " " << right << " " << top << " " << bottom;
}

TEST(OnelineViewTest, AStretchAppliedAndRemovedGivesBackEveryY) {
  auto window = NewWindow();
  const double ys[] = {0.1, -7.3, 12345.678, 1e-3, 33.3};
  std::vector<TPokeObject*> boxes;
  for (double y : ys) boxes.push_back(AddBox(*window, 0, y - 1, 1, y));
  const double yMax = window->YMax();
  window->ApplyYStretch(true, 0.75);
  EXPECT_TRUE(window->VerticalStretchApplied);
  EXPECT_DOUBLE_EQ(boxes[2]->Y, 12345.678 * 0.75);
  window->RemoveYStretch();
  EXPECT_FALSE(window->VerticalStretchApplied);
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    EXPECT_DOUBLE_EQ(boxes[i]->Y, ys[i]);
    EXPECT_DOUBLE_EQ(boxes[i]->YMAX, ys[i]);
  }
  EXPECT_DOUBLE_EQ(window->YMax(), yMax);
}

// Removing the stretch gives a polyline back its vertices and a graphic object its height.
TEST(OnelineViewTest, AStretchAppliedAndRemovedGivesBackEveryVertexAndHeight) {
  auto window = NewWindow();
  auto* line = window->AddObject(std::make_unique<TLine>(window.get(), KyObjectModeIdle, 0, 1, 0));
  const std::vector<TLinePoint> vertices{{0, 0.1}, {5, -7.3}, {9, 12345.678}};
  for (const TLinePoint& v : vertices) line->AddPoint(v.X, v.Y);
  line->SetScaledHeight(8);
  line->SetPokeRegion();
  const double yMax = line->YMAX;
  window->ApplyYStretch(false, 0.75);
  EXPECT_DOUBLE_EQ(line->Vertices[2].Y, 12345.678 * 0.75);
  window->RemoveYStretch();
  for (std::size_t i = 0; i < vertices.size(); ++i) EXPECT_DOUBLE_EQ(line->Vertices[i].Y, vertices[i].Y) << i;
  EXPECT_DOUBLE_EQ(line->GetScaledHeight(), 8);
  EXPECT_DOUBLE_EQ(line->YMAX, yMax);
}

TEST(OnelineViewTest, ShiftingTheWorldKeepsThePictureAndFocusFitsTheNeighbours) {
  auto window = NewWindow();
  TPokeObject* box = AddBox(*window, 10, 10, 20, 20);
  const int px = window->XToPixel(box->X);
  const int py = window->YToPixel(box->Y);
  window->ShiftWorld(1000, -500);
  EXPECT_EQ(box->X, 1010);
  EXPECT_EQ(window->XToPixel(box->X), px);
  EXPECT_EQ(window->YToPixel(box->Y), py);
  // Twenty-one neighbours at distances 1..21: the 20th nearest is at 20, so the zoom is 5.
  auto lonely = NewWindow();
  TPokeObject* centre = AddBox(*lonely, 0, 0, 0, 0);
  for (int d = 21; d >= 1; --d) AddBox(*lonely, d, 0, d, 0);
  lonely->FocusObject(centre, true);
  EXPECT_DOUBLE_EQ(lonely->Zoom, 5);
  EXPECT_DOUBLE_EQ(lonely->ViewCenterX(), 0);
}

TEST(OnelineViewTest, TheDrawingAreaFollowsTheClientAndTheMargins) {
  auto window = NewWindow();
  window->ClientWidth = 800;
  window->ClientHeight = 600;
  window->FontHeight = -20;
  window->SetLeftMarginFactor(2);
  window->SetBottomMarginFactor(1);
  EXPECT_EQ(window->DrawWidth(), 800 - 60);
  EXPECT_EQ(window->DrawHeight(), 600 - 30);
  EXPECT_EQ(window->XPixelOffset, 40);
  EXPECT_EQ(window->YPixelOffset, 580);
  window->PixelSizeFrozen = true;
  window->ClientWidth = 100;
  window->UpdateDrawingArea();
  EXPECT_EQ(window->DrawWidth(), 740);
}

}  // namespace ky::view_test
