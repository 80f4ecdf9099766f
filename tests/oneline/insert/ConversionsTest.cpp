// Where a converted drawing's bus goes and how far a tap bus moves off the tapped line.
#include <gtest/gtest.h>

#include "oneline/insert/Conversions.h"

namespace ky {
namespace {

TEST(Conversions, ABackgroundLineBecomesABusInsetByOneThickness) {
  // Horizontal: a bus to the right whose left end is one thickness inside the line's.
  const TKyBusPlacement across = BusFromBackgroundLine(10, 50, 40, 50, 0.5);
  EXPECT_EQ(across.Orientation, 1);
  EXPECT_DOUBLE_EQ(across.X, 10.5);
  EXPECT_DOUBLE_EQ(across.Width, 29.5);
  // Nothing is left across a straight line: the bus takes a new bus's thickness there
  // (not the box less the thickness, which is negative), on the line.
  EXPECT_DOUBLE_EQ(across.Height, KyNewBusThickness);
  EXPECT_DOUBLE_EQ(across.Y, 49.75);
  EXPECT_TRUE(across.DefaultShape);
  // Vertical: a bus downwards from the top, in the middle of the box.
  const TKyBusPlacement down = BusFromBackgroundLine(20, 10, 20, 40, 1);
  EXPECT_EQ(down.Orientation, 4);
  EXPECT_DOUBLE_EQ(down.Y, 39);
  EXPECT_DOUBLE_EQ(down.X, 20.5);
  EXPECT_DOUBLE_EQ(down.Width, KyNewBusThickness);
  EXPECT_DOUBLE_EQ(down.Height, 29);
  // A substation takes the larger side as its width.
  const TKyBoxPlacement station = SubstationFromBackgroundLine(0, 0, 10, 30, 1);
  EXPECT_DOUBLE_EQ(station.Width, 29);
  EXPECT_DOUBLE_EQ(station.Height, 29);
  EXPECT_DOUBLE_EQ(station.X, 1);
  EXPECT_DOUBLE_EQ(station.Y, 29);
}

TEST(Conversions, ASquareOrTallerShapeGivesAVerticalBus) {
  const struct {
    double W, H;
    bool Ellipse;
    int Orientation;
    double X, Y;
    int Shape;
  } cases[] = {
      {10, 10, false, 4, 25, 40, 0},  // square: down from the middle of the top
      {10, 30, true, 4, 25, 40, 1},
      {30, 10, false, 1, 20, 35, 0},  // wider: right through the middle
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.W);
    const TKyBusPlacement p = BusFromShape(20, 40, c.W, c.H, c.Ellipse);
    EXPECT_EQ(p.Orientation, c.Orientation);
    EXPECT_DOUBLE_EQ(p.X, c.X);
    EXPECT_DOUBLE_EQ(p.Y, c.Y);
    EXPECT_EQ(p.ShapeType, c.Shape);
    EXPECT_FALSE(p.DefaultShape);
  }
}

TEST(Conversions, ATapBusMovesByHalfOfDByItsOrientation) {
  const struct {
    int Orientation;
    double DX, DY;
  } cases[] = {{1, -2, 0}, {2, 0, -2}, {3, 2, 0}, {4, 0, 2}, {0, -2, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Orientation);
    const TKyOffset shift = TapBusShift(c.Orientation, 4);
    EXPECT_DOUBLE_EQ(shift.DX, c.DX);
    EXPECT_DOUBLE_EQ(shift.DY, c.DY);
  }
}

}  // namespace
}  // namespace ky
