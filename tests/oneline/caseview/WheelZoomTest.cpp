// The mouse-wheel zoom of a case oneline: the factor of each notch, the point under the
// cursor kept, the view centre kept for a cursor outside, and nothing with the option off.
#include <gtest/gtest.h>

#include <cmath>

#include "oneline/caseview/WheelZoom.h"
#include "oneline/caseview/CaseViewTestSupport.h"
#include "options/EnvironmentOptions.h"

namespace ky::caseview_test {
namespace {

class WheelZoomTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = TTesEnvironmentOptions::getOOMouseWheelZoom();
    TTesEnvironmentOptions::setOOMouseWheelZoom(true);
    form_.ClientWidth = 800;
    form_.ClientHeight = 600;
    form_.UpdateDrawingArea();
  }
  void TearDown() override { TTesEnvironmentOptions::setOOMouseWheelZoom(previous_); }
  double Width() const { return form_.XMax() - form_.XMin(); }

  std::unique_ptr<TOPFSystem> case_ = SmallCase();
  TKyForm form_{{0, 100, 0, 100}, case_.get()};
  bool previous_ = true;
};

TEST_F(WheelZoomTest, ANotchScalesTheExtentAndKeepsThePointUnderTheCursor) {
  struct Row {
    bool Up, Ctrl;
    int X, Y;  // in the client area
    double Factor;
  };
  const Row rows[] = {{true, true, 100, 450, 0.75},      {true, false, 700, 50, 0.9},
                      {false, true, 400, 300, 1 / 0.75}, {false, false, 0, 600, 1 / 0.9}};
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.X) + "," + std::to_string(row.Y));
    form_.FastPanDouble = true;  // a wheel pan is never doubled
    const double width = Width();
    const double x = form_.PixelToX(row.X), y = form_.PixelToY(row.Y);
    ASSERT_TRUE(ApplyWheelZoom(form_, {row.Up, row.Ctrl, row.X, row.Y}));
    EXPECT_NEAR(Width() / width, row.Factor, 1e-12);
    EXPECT_NEAR(form_.PixelToX(row.X), x, 1e-9);
    EXPECT_NEAR(form_.PixelToY(row.Y), y, 1e-9);
  }
}

TEST_F(WheelZoomTest, OutsideTheClientTheCentreStaysAndWithTheOptionOffNothingMoves) {
  form_.FastPanDouble = true;
  const double cx = form_.ViewCenterX(), cy = form_.ViewCenterY(), width = Width();
  ASSERT_TRUE(ApplyWheelZoom(form_, {true, true, 801, 300}));
  EXPECT_NEAR(form_.ViewCenterX(), cx, 1e-12);
  EXPECT_NEAR(form_.ViewCenterY(), cy, 1e-12);
  EXPECT_NEAR(Width(), width * 0.75, 1e-12);
  EXPECT_TRUE(form_.FastPanDouble);
  TTesEnvironmentOptions::setOOMouseWheelZoom(false);
  const double zoom = form_.Zoom;
  EXPECT_FALSE(ApplyWheelZoom(form_, {true, true, 400, 300}));
  EXPECT_EQ(form_.Zoom, zoom);
}

}  // namespace
}  // namespace ky::caseview_test
