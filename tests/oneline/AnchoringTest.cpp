// Sizes with zoom, moves that carry anchored objects, and objects that keep their place
// along a polyline while it is reshaped, gains or loses vertices.
#include <gtest/gtest.h>

#include <cmath>

#include "OnelineTestSupport.h"

namespace ky::anchoring_test {

using namespace ky::oneline_test;

TEST(AnchoringTest, SizesFollowTheZoomOnlyInsideTheObjectsZoomRange) {
  auto window = NewWindow();
  TPokeObject* box = AddBox(*window, 0, 0, 1, 1);
  const struct {
    double Min, Max, WindowZoom, Factor;
  } cases[] = {{0.5, 2, 4, 0.5}, {0.5, -1, 4, 1}, {0.5, 2, 0.25, 2}, {0.5, 2, 1, 1}, {-1, -1, 0.01, 1}};
  for (const auto& c : cases) {
    box->MinZoom = c.Min;
    box->MaxZoom = c.Max;
    window->Zoom = c.WindowZoom;
    EXPECT_DOUBLE_EQ(box->GetSizeFactor(), c.Factor) << c.Min << "-" << c.Max << " at " << c.WindowZoom;
  }
  box->FixedZoom = true;
  box->FixedZoomValue = 2;
  window->Zoom = 8;
  EXPECT_DOUBLE_EQ(box->GetSizeFactor(), 0.25);
}

TEST(AnchoringTest, OnlyARealMoveOfTheFirstAnchorCarriesTheFollowers) {
  auto window = NewWindow();
  TPokeObject* anchor = AddBox(*window, 0, 0, 10, 10);
  TPokeObject* second = AddBox(*window, 50, 50, 60, 60);
  TPokeObject* label = AddBox(*window, 20, 20, 22, 22);
  label->AttachToAnchor(anchor, true);
  label->AttachToSecondAnchor(second);
  anchor->MoveTo(false, false, anchor->X, anchor->Y);
  EXPECT_EQ(label->X, 20);
  anchor->MoveTo(false, false, anchor->X + 5, anchor->Y - 1);
  EXPECT_EQ(label->X, 25);
  EXPECT_EQ(label->XMIN, 25);
  EXPECT_EQ(label->Y, 21);
  second->MoveTo(false, false, 0, 0);
  EXPECT_EQ(label->X, 25);
  // Two objects anchored to each other come to rest.
  anchor->AttachToAnchor(label, true);
  label->MoveTo(false, false, 30, 30);
  EXPECT_EQ(label->X, 30);
}

// A field centred on the middle of the line from (0, 0) to (100, 0), placed on it.
struct TLineFixture {
  explicit TLineFixture(TNWin& window) {
    Line = window.AddObject(std::make_unique<TTestPolyline>(&window, std::vector<std::array<double, 2>>{{0, 0}, {100, 0}}));
    Field = window.AddObject(std::make_unique<TTestLineField>(&window, 50, 0));
    Field->AttachToAnchor(Line, true);
    Field->RecomputeLinePosition();
  }
  double CentreX() const { return Field->GetCenterX(); }
  double CentreY() const { return Field->GetCenterY(); }
  TTestPolyline* Line;
  TTestLineField* Field;
};

TEST(AnchoringTest, AFieldKeepsItsPlaceAlongItsLine) {
  auto window = NewWindow();
  TLineFixture f(*window);
  EXPECT_EQ(f.Field->Position.Segment, 0);
  EXPECT_EQ(f.Field->Position.VertexCount, 2);
  EXPECT_DOUBLE_EQ(static_cast<double>(f.Field->Position.T), 0.5);
  // One end moves: the field stays in the middle.
  f.Line->MoveVertex(1, 200, 0);
  EXPECT_DOUBLE_EQ(f.CentreX(), 100);
  EXPECT_DOUBLE_EQ(f.CentreY(), 0);
  // A vertex inserted before the middle: the field is on the second new segment, at the
  // same length along the line.
  f.Line->InsertVertex(1, 40, 0);
  EXPECT_EQ(f.Field->Position.Segment, 1);
  EXPECT_EQ(f.Field->Position.VertexCount, 3);
  EXPECT_DOUBLE_EQ(static_cast<double>(f.Field->Position.T), 0.375);
  EXPECT_DOUBLE_EQ(f.CentreX(), 100);
  // The line bends at the new vertex: the field follows its segment.
  f.Line->MoveVertex(1, 40, 30);
  const double x = f.CentreX();
  const double y = f.CentreY();
  EXPECT_NEAR(std::hypot(x - 40, y - 30), 0.375 * std::hypot(160, 30), 1e-9);
  // Deleting the inserted vertex gives the single segment back, at the same length.
  f.Line->MoveVertex(1, 40, 0);
  f.Line->DeleteVertex(1);
  EXPECT_EQ(f.Field->Position.Segment, 0);
  EXPECT_DOUBLE_EQ(static_cast<double>(f.Field->Position.T), 0.5);
  EXPECT_DOUBLE_EQ(f.CentreX(), 100);
}

TEST(AnchoringTest, ALineWithoutVerticesDetachesAndDegenerateLinesKeepTheField) {
  auto window = NewWindow();
  {
    TLineFixture f(*window);
    f.Line->DeleteVertex(1);
    // One vertex is no segment: the field stays where it is.
    EXPECT_DOUBLE_EQ(f.CentreX(), 50);
    EXPECT_TRUE(f.Field->IsAnchored());
    f.Line->DeleteVertex(0);
    EXPECT_FALSE(f.Field->IsAnchored());
    EXPECT_EQ(f.Field->GetAnchorObject(), nullptr);
    EXPECT_EQ(f.Line->CountAnchored(), 0);
    EXPECT_DOUBLE_EQ(f.CentreX(), 50);
  }
  {
    // Coincident vertices next to the field's segment: deleting one divides by no length.
    TLineFixture f(*window);
    f.Line->InsertVertex(2, 100, 0);
    f.Line->DeleteVertex(0);
    EXPECT_TRUE(std::isfinite(static_cast<double>(f.Field->Position.T)));
    EXPECT_TRUE(std::isfinite(f.CentreX()));
    EXPECT_TRUE(std::isfinite(f.CentreY()));
  }
}

}  // namespace ky::anchoring_test
