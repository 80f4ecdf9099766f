// Bus bays: ordering by the direction a branch leaves, re-spacing, stubs, growing buses
// (the top of an Up bus and the left end of a Left bus stay), devices between branches,
// substation boxes, dropped bays, copies and failures.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <stdexcept>
#include <utility>
#include <vector>

#include "oneline/layout/BusBays.h"

namespace ky::bays_test {

namespace {

constexpr double kDegree = std::numbers::pi / 180;

class TBus : public IKyBayBus {
 public:
  explicit TBus(TKyBayBusShape shape) : Shape(shape) {}
  void GetBayCentre(double& x, double& y) const override {
    x = Shape.X, y = Shape.Y;
    switch (Shape.Orientation) {
      case 1: x += Shape.Width / 2; break;
      case 2: y += Shape.Height / 2; break;
      case 3: x -= Shape.Width / 2; break;
      case 4: y -= Shape.Height / 2; break;
      default: y = (Shape.Top + Shape.Bottom) / 2, x += Shape.Width / 2; break;
    }
  }
  TKyBayBusShape GetBayShape() const override { return Shape; }
  void SetBayShape(const TKyBayBusShape& shape) override {
    Shape = shape;
    ++Resized;
  }
  TKyBayBusShape Shape;
  int Resized = 0;
};

struct TFar : IKyBaySymbol {
  TFar(double x, double y) : X(x), Y(y) {}
  void GetBayCentre(double& x, double& y) const override { x = X, y = Y; }
  double X, Y;
};

// A far symbol 10000 units from the point in the direction (degrees): far enough that a
// growing bus does not change the order.
TFar Towards(double x, double y, double degrees) {
  return {x + 10000 * std::cos(degrees * kDegree), y + 10000 * std::sin(degrees * kDegree)};
}

class TBranch : public IKyBayBranch {
 public:
  TBranch() : Vertices{{1000, 1000}, {2000, 2000}} {}
  int VertexCount() const override { return static_cast<int>(Vertices.size()); }
  void GetVertex(int i, double& x, double& y) const override {
    x = Vertices[static_cast<std::size_t>(i)].first, y = Vertices[static_cast<std::size_t>(i)].second;
  }
  void SetVertex(int i, double x, double y) override {
    EXPECT_TRUE(moving) << "a bay's vertices move between the begin and end notices";
    Vertices[static_cast<std::size_t>(i)] = {x, y};
  }
  void InsertVertex(int i, double x, double y) override { Vertices.insert(Vertices.begin() + i, {x, y}); }
  void AddVertex(double x, double y) override { Vertices.emplace_back(x, y); }
  void BeginVertexMove() override { moving = true; }
  void EndVertexMove() override {
    moving = false;
    ++Moves;
  }
  void SetEndBay(bool fromEnd, TBusBay* bay) override { (fromEnd ? FromBay : ToBay) = bay; }
  // The bus vertex and the stub vertex of an end.
  std::pair<double, double> Bus(bool from) const { return from ? Vertices.front() : Vertices.back(); }
  std::pair<double, double> Stub(bool from) const { return from ? Vertices[1] : Vertices[Vertices.size() - 2]; }
  std::vector<std::pair<double, double>> Vertices;
  TBusBay* FromBay = nullptr;
  TBusBay* ToBay = nullptr;
  int Moves = 0;

 private:
  bool moving = false;
};

class TDevice : public IKyBayDevice {
 public:
  void GetBayCentre(double& x, double& y) const override { x = X, y = Y; }
  void SetBayOrientation(std::int16_t code) override { Orientation = code; }
  void MoveBayTo(double x, double y) override { X = x, Y = y; }
  void SetBay(TBusBay* bay) override { Bay = bay; }
  double X = -1, Y = -1;
  std::int16_t Orientation = 5;
  TBusBay* Bay = nullptr;
};

TKyBayBusShape Bar(std::int16_t orientation, double x, double y, double length) {
  TKyBayBusShape shape;
  shape.Orientation = orientation;
  shape.X = x, shape.Y = y;
  const bool vertical = orientation == 2 || orientation == 4;
  shape.Width = vertical ? 1 : length;
  shape.Height = vertical ? length : 1;
  return shape;
}

}  // namespace

TEST(BusBaysTest, AVerticalBusOrdersItsRightSideByAngleAndGrowsKeepingItsTop) {
  // s = 20 along a vertical bus, stub 5; the bus starts 10 long with its top at Y 100.
  for (const std::int16_t orientation : {std::int16_t{4}, std::int16_t{2}}) {
    SCOPED_TRACE(orientation);
    TBus bus(orientation == 4 ? Bar(4, 0, 100, 10) : Bar(2, 0, 90, 10));
    TBusBays bays(&bus);
    TFar at60 = Towards(0, 95, 60), at0 = Towards(0, 95, 0), atMinus60 = Towards(0, 95, -60), at30 = Towards(0, 95, 30);
    TBranch b60, b0, bMinus60, b30;
    ASSERT_TRUE(bays.PlaceBranchEndOnBus(b60, &at60, 5, 20, 15, true));
    ASSERT_TRUE(bays.PlaceBranchEndOnBus(b0, &at0, 5, 20, 15, true));
    ASSERT_TRUE(bays.PlaceBranchEndOnBus(bMinus60, &atMinus60, 5, 20, 15, true));
    // The fourth leaves at 30 degrees from its to end and goes second.
    ASSERT_TRUE(bays.PlaceBranchEndOnBus(b30, &at30, 5, 20, 15, false));

    EXPECT_TRUE(bays.Busy);
    EXPECT_TRUE(bays.SideA.empty());
    ASSERT_EQ(bays.SideB.size(), 4u);
    const std::vector<IKyBayBranch*> order{&b60, &b30, &b0, &bMinus60};
    for (std::size_t k = 0; k < 4; ++k) EXPECT_EQ(bays.SideB[k]->Line, order[k]) << k;

    struct TEnd {
      const TBranch* Branch;
      bool From;
      double Y;
    };
    for (const TEnd e : {TEnd{&b60, true, 90}, TEnd{&b30, false, 70}, TEnd{&b0, true, 50}, TEnd{&bMinus60, true, 30}}) {
      EXPECT_EQ(e.Branch->Bus(e.From), std::make_pair(0.0, e.Y));
      EXPECT_EQ(e.Branch->Stub(e.From), std::make_pair(5.0, e.Y));
      EXPECT_EQ(e.Branch->Vertices.size(), 4u);
    }
    // The to end was appended stub first; its original vertices stay in front.
    EXPECT_EQ(b30.Vertices[0], std::make_pair(1000.0, 1000.0));
    EXPECT_EQ(b30.ToBay, bays.SideB[1].get());
    EXPECT_EQ(b60.FromBay, bays.SideB[0].get());
    EXPECT_EQ(bays.SideB[1]->Far, &at30);
    EXPECT_EQ(bays.SideB[1]->Owner, &bus);

    EXPECT_EQ(bus.Shape.Height, 80);
    const double top = orientation == 2 ? bus.Shape.Y + bus.Shape.Height : bus.Shape.Y;
    EXPECT_EQ(top, 100);
  }
}

TEST(BusBaysTest, AHorizontalBusStartsAQuarterSpacingInAndSlotsDevicesBetweenBranches) {
  // s = 20 along a horizontal bus, stub 5; the bus is 5 wide with its left end at X 0.
  for (const std::int16_t orientation : {std::int16_t{1}, std::int16_t{3}}) {
    SCOPED_TRACE(orientation);
    TBus bus(orientation == 1 ? Bar(1, 0, 0, 5) : Bar(3, 5, 0, 5));
    TBusBays bays(&bus);
    TFar upLeft = Towards(2.5, 0, 135), upRight = Towards(2.5, 0, 45), down = Towards(2.5, 0, -90);
    TBranch a, b, c;
    ASSERT_TRUE(bays.PlaceBranchEndOnBus(a, &upLeft, 5, 30, 20, true));
    EXPECT_EQ(a.Bus(true), std::make_pair(5.0, 0.0));  // a quarter spacing in
    EXPECT_EQ(a.Stub(true), std::make_pair(5.0, 5.0));  // side A: the stub points up
    EXPECT_EQ(bus.Shape.Width, 10);                     // s × (1 - 0.5)
    ASSERT_TRUE(bays.PlaceBranchEndOnBus(b, &upRight, 5, 30, 20, true));
    ASSERT_TRUE(bays.PlaceBranchEndOnBus(c, &down, 5, 30, 20, true));
    EXPECT_EQ(c.Stub(true), std::make_pair(5.0, -5.0));  // side B: the stub points down
    ASSERT_EQ(bays.SideB.size(), 1u);

    // A device on side A turns Up and goes after the branch leaving at 135 degrees; the
    // branch after it slides along the bus and keeps its stub.
    TDevice device;
    ASSERT_TRUE(bays.PlaceDeviceOnBusSideA(device, 30, 20));
    EXPECT_EQ(device.Orientation, 2);
    ASSERT_EQ(bays.SideA.size(), 3u);
    EXPECT_EQ(bays.SideA[0]->Line, &a);
    EXPECT_EQ(bays.SideA[1]->Device, &device);
    EXPECT_EQ(bays.SideA[2]->Line, &b);
    EXPECT_EQ(device.Bay, bays.SideA[1].get());
    EXPECT_EQ(device.X, 25);
    EXPECT_EQ(device.Y, 0);
    EXPECT_EQ(b.Bus(true), std::make_pair(45.0, 0.0));
    EXPECT_EQ(b.Stub(true), std::make_pair(45.0, 5.0));
    EXPECT_EQ(bus.Shape.Width, 50);  // s × (3 - 0.5)
    const double left = orientation == 3 ? bus.Shape.X - bus.Shape.Width : bus.Shape.X;
    EXPECT_EQ(left, 0);

    // A device on side B turns Down and goes after the branch below.
    TDevice below;
    ASSERT_TRUE(bays.PlaceDeviceOnBusSideB(below, 30, 20));
    EXPECT_EQ(below.Orientation, 4);
    EXPECT_EQ(bays.SideB[1]->Device, &below);
    EXPECT_EQ(below.X, 25);
  }
}

TEST(BusBaysTest, VerticalDevicesSubstationsDroppedBaysCopiesAndFailures) {
  // Devices on a vertical bus: side B turns them Right (angle 0), side A Left (angle pi).
  TBus bus(Bar(4, 0, 100, 10));
  TBusBays bays(&bus);
  TFar upRight = Towards(0, 95, 45), downRight = Towards(0, 95, -45), left = Towards(0, 70, 181);
  TBranch r1, r2, l1;
  TDevice right, leftDevice;
  ASSERT_TRUE(bays.PlaceBranchEndOnBus(r1, &upRight, 5, 20, 15, true));
  ASSERT_TRUE(bays.PlaceBranchEndOnBus(r2, &downRight, 5, 20, 15, true));
  ASSERT_TRUE(bays.PlaceDeviceOnBusSideB(right, 20, 15));
  ASSERT_TRUE(bays.PlaceBranchEndOnBus(l1, &left, 5, 20, 15, true));
  ASSERT_TRUE(bays.PlaceDeviceOnBusSideA(leftDevice, 20, 15));
  EXPECT_EQ(right.Orientation, 1);
  EXPECT_EQ(leftDevice.Orientation, 3);
  EXPECT_EQ(bays.SideB[1]->Device, &right);
  EXPECT_EQ(right.X, 0);
  EXPECT_EQ(right.Y, 70);
  EXPECT_EQ(r2.Bus(true), std::make_pair(0.0, 50.0));
  // Side A counts angles from 0 to 2 pi: the branch at -179 degrees sorts as 181, after
  // the device's pi, so the device takes the top slot and the branch slides down.
  EXPECT_EQ(bays.SideA[0]->Device, &leftDevice);
  EXPECT_EQ(leftDevice.Y, 90);
  EXPECT_EQ(l1.Bus(true), std::make_pair(0.0, 70.0));
  EXPECT_EQ(l1.Stub(true), std::make_pair(-5.0, 70.0));

  // A copy holds its own bays with the same references and is not busy.
  const TBusBays copy(bays);
  EXPECT_FALSE(copy.Busy);
  ASSERT_EQ(copy.SideB.size(), 3u);
  EXPECT_NE(copy.SideB[0].get(), bays.SideB[0].get());
  EXPECT_EQ(copy.SideB[0]->Line, &r1);

  // A bay whose object went is dropped at the next placement and the rest close up.
  bays.SideB[0]->ForgetPlaced();
  TBranch r3;
  TFar far = Towards(0, 95, -80);
  ASSERT_TRUE(bays.PlaceBranchEndOnBus(r3, &far, 5, 20, 15, true));
  ASSERT_EQ(bays.SideB.size(), 3u);
  EXPECT_EQ(right.Y, 90);
  EXPECT_EQ(r3.Bus(true), std::make_pair(0.0, 50.0));

  // A substation box whose shape is not 3: branch ends meet its centre, the stubs its
  // edges, and only devices lengthen it.
  TKyBayBusShape box;
  box.Orientation = 6, box.X = 0, box.Y = 20, box.Width = 4, box.Height = 20;
  box.Substation = true, box.Shape = 0, box.Top = 20, box.Bottom = 0;
  TBus station(box);
  TBusBays stationBays(&station);
  TFar above = Towards(2, 10, 90);
  TBranch s1;
  ASSERT_TRUE(stationBays.PlaceBranchEndOnBus(s1, &above, 5, 20, 10, true));
  EXPECT_EQ(s1.Bus(true), std::make_pair(2.0, 10.0));
  EXPECT_EQ(s1.Stub(true), std::make_pair(2.5, 25.0));
  EXPECT_EQ(station.Resized, 0);
  TDevice stationDevice;
  ASSERT_TRUE(stationBays.PlaceDeviceOnBusSideB(stationDevice, 20, 10));
  EXPECT_EQ(stationDevice.Y, 0);  // on the bottom edge
  EXPECT_EQ(station.Shape.Width, 5);

  // Failures answer false and raise nothing.
  struct TBroken : TBranch {
    void AddVertex(double, double) override { throw std::runtime_error("no room"); }
  } broken;
  EXPECT_FALSE(bays.PlaceBranchEndOnBus(broken, &far, 5, 20, 15, false));
  EXPECT_FALSE(bays.PlaceBranchEndOnBus(r3, nullptr, 5, 20, 15, true));
  TBusBays ownerless(nullptr);
  EXPECT_FALSE(ownerless.PlaceDeviceOnBusSideA(stationDevice, 20, 15));
}

}  // namespace ky::bays_test
