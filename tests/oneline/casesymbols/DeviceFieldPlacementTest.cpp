// The twelve field slots around device symbols and their choice by position code and orientation.
#include <gtest/gtest.h>

#include "oneline/casesymbols/DeviceFieldPlacement.h"

namespace ky {
namespace {

TEST(DeviceFieldPlacement, SlotByPositionCodeAndOrientation) {
  // Rows: position codes 1-9; columns: Right, Up, Left, Down.
  const int table[9][4] = {{2, 10, 2, 10}, {3, 11, 3, 11}, {4, 2, 10, 7}, {5, 3, 11, 8}, {7, 4, 7, 4},
                           {8, 5, 8, 5},   {1, 12, 1, 12}, {6, 1, 12, 9}, {9, 6, 9, 6}};
  for (int code = 1; code <= 9; ++code)
    for (int orientation = 1; orientation <= 4; ++orientation)
      EXPECT_EQ(DeviceFieldSlot(code, orientation), table[code - 1][orientation - 1]) << code << " " << orientation;
  for (int orientation = 0; orientation <= 5; ++orientation) {
    EXPECT_EQ(DeviceFieldSlot(0, orientation), 1);
    EXPECT_EQ(DeviceFieldSlot(10, orientation), 1);
  }
  EXPECT_EQ(DeviceFieldSlot(3, 5), 1);
  EXPECT_EQ(DeviceFieldSlot(3, 0), 1);
}

TEST(DeviceFieldPlacement, SlotPointsAroundTheBox) {
  // A symbol at (10, 20), 2 wide and 4 high, box corner offset (-1, 4); row step 1 (column 3).
  const double r = 1;
  struct Case {
    int slot;
    double x, y;
  };
  const Case right[] = {{1, 9, 27.5}, {3, 9, 25.5}, {4, 11.5, 24}, {6, 11.5, 22}, {7, 9, 19.5},
                        {9, 9, 17.5}, {10, 5.5, 24}, {12, 5.5, 22}, {0, 9, 27.5}, {13, 9, 27.5}};
  for (const Case& c : right) {
    double x = 0, y = 0;
    DeviceFieldSlotPoint(c.slot, 2, 10, 20, 2, 4, -1, 4, r, x, y);
    EXPECT_DOUBLE_EQ(x, c.x) << c.slot;
    EXPECT_DOUBLE_EQ(y, c.y) << c.slot;
  }
  // Down and taller than the column: the side slots move down by height - 3 r; below stays
  // below the glyph's far end.
  double x = 0, y = 0;
  DeviceFieldSlotPoint(10, 4, 10, 20, 2, 5, -1, 0, r, x, y);
  EXPECT_DOUBLE_EQ(x, 5.5);
  EXPECT_DOUBLE_EQ(y, 18);
  DeviceFieldSlotPoint(7, 4, 10, 20, 2, 5, -1, 0, r, x, y);
  EXPECT_DOUBLE_EQ(y, 14.5);
  // Right and wider than the column: the above and below slots move right by width - 3 r.
  DeviceFieldSlotPoint(1, 1, 10, 20, 5, 2, 0, 1, r, x, y);
  EXPECT_DOUBLE_EQ(x, 12);
}

}  // namespace
}  // namespace ky
