// Bays over the diagram's own symbols: a vertical bus symbol takes branch polylines in
// order of direction, devices by the side they face, grows keeping its top, and drops the
// bays of symbols that went.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "oneline/Polyline.h"
#include "oneline/layout/SymbolBays.h"
#include "oneline/symbols/BranchSymbols.h"
#include "oneline/symbols/BusSymbol.h"
#include "oneline/symbols/DeviceSymbols.h"
#include "oneline/symbols/SymbolTestSupport.h"

namespace ky::symbol_bays_test {

namespace {

// A bus symbol 10000 units from (0, 95) in the direction (degrees).
std::unique_ptr<TBusGenericObject> FarBus(TNWin* window, double degrees) {
  const double a = degrees * std::numbers::pi / 180;
  return std::make_unique<TBusGenericObject>(window, 1, 7, 10000 * std::cos(a) - 1, 95 + 10000 * std::sin(a), 2, 2,
                                             1, 1, 0);
}

std::unique_ptr<TLine> Line(TNWin* window) {
  auto line = std::make_unique<TLine>(window, 1, 0, 1, 0);
  line->AddPoint(500, 500);
  line->AddPoint(600, 600);
  return line;
}

}  // namespace

TEST(SymbolBaysTest, ABusSymbolPlacesBranchPolylinesAndDevicesInItsBays) {
  auto window = symbols_test::NewCaseWindow();
  // A Down bus from (0, 100), 10 long; spacing 20 along it, stubs of 5.
  TBusGenericObject bus(window.get(), 1, 1, 0, 100, 10, 2, 1, 4, 0);
  TKyBusSymbolBays bays(bus);
  auto up = FarBus(window.get(), 60), down = FarBus(window.get(), -60), further = FarBus(window.get(), -80);
  auto first = Line(window.get()), second = Line(window.get()), third = Line(window.get());
  TBranchObject branch(window.get(), 1, 0, 0, 2, 2, 1, 5, "1", 4, 12);

  ASSERT_TRUE(bays.PlaceBranchEnd(*first, &branch, *up, 5, 20, 15, true));
  ASSERT_TRUE(bays.PlaceBranchEnd(*second, nullptr, *down, 5, 20, 15, false));
  EXPECT_EQ(first->Vertices[0], (TLinePoint{0, 90}));
  EXPECT_EQ(first->Vertices[1], (TLinePoint{5, 90}));
  EXPECT_EQ(second->Vertices[3], (TLinePoint{0, 70}));
  EXPECT_EQ(second->Vertices[2], (TLinePoint{5, 70}));
  EXPECT_EQ(branch.FromBay, bays.Bays().SideB[0].get());
  EXPECT_DOUBLE_EQ(bus.GetScaledHeight(), 40);
  EXPECT_DOUBLE_EQ(bus.Y, 100);

  // A load facing Right goes to the right side between the branches and slides the lower
  // one down; one facing Left goes to the left side.
  TLoadGenericObject right(window.get(), 1, 1, 0, 0, 4, 4, 1, 1);
  TLoadGenericObject left(window.get(), 1, 1, 0, 0, 4, 4, 1, 3);
  ASSERT_TRUE(bays.PlaceDevice(right, 20, 15));
  ASSERT_TRUE(bays.PlaceDevice(left, 20, 15));
  EXPECT_EQ(right.Bay, bays.Bays().SideB[1].get());
  EXPECT_DOUBLE_EQ(right.X, 0);
  EXPECT_DOUBLE_EQ(right.Y, 70);
  EXPECT_EQ(right.Orientation, 1);
  EXPECT_EQ(second->Vertices[3], (TLinePoint{0, 50}));
  EXPECT_EQ(left.Bay, bays.Bays().SideA[0].get());
  EXPECT_DOUBLE_EQ(left.Y, 90);
  EXPECT_DOUBLE_EQ(bus.GetScaledHeight(), 60);

  // The right load goes away: the next placement closes up the right side.
  bays.Forget(right);
  ASSERT_TRUE(bays.PlaceBranchEnd(*third, nullptr, *further, 5, 20, 15, true));
  ASSERT_EQ(bays.Bays().SideB.size(), 3u);
  EXPECT_EQ(second->Vertices[3], (TLinePoint{0, 70}));
  EXPECT_EQ(third->Vertices[0], (TLinePoint{0, 50}));
}

}  // namespace ky::symbol_bays_test
