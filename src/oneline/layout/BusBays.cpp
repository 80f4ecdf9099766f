/*
 * Arranges branch ends and devices in evenly spaced bays along the two sides of a bus. A placement
 * drops empty bays, takes a snapshot of the bus geometry, finds the slot by angle, inserts the
 * bay, moves its neighbours to their new slots and then places the newcomer itself. Last, the bus
 * is lengthened if the fuller side no longer fits. Side A is the left or upper side and side B the
 * right or lower one, and bays run from the top down or from left to right.
 */
#include "oneline/layout/BusBays.h"

#include <cmath>
#include <exception>
#include <numbers>

namespace ky {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr std::int16_t kBusBaysRight = 1, kBusBaysUp = 2, kBusBaysLeft = 3, kBusBaysDown = 4;

// The owner's geometry as one placement sees it.
struct TBusFrame {
  explicit TBusFrame(const IKyBayBus& owner) : Shape(owner.GetBayShape()) {
    GetCentreOf(owner, Ox, Oy);
    Vertical = !Shape.Substation && (Shape.Orientation == kBusBaysUp || Shape.Orientation == kBusBaysDown);
    // An Up bus is anchored at its lower end and a Left bus at its right end, so the far end is
    // worked out here. An Up bus with Y = 100 and Height = 40 has its top at 140.
    Top = Shape.Orientation == kBusBaysUp ? Shape.Y + Shape.Height : Shape.Y;
    Left = Shape.Orientation == kBusBaysLeft ? Shape.X - Shape.Width : Shape.X;
  }
  // Where bay k (from 1) lies along the bus.
  double Along(std::size_t k, double spacing) const {
    const double i = static_cast<double>(k);
    // With a spacing of 10, a vertical bus with its top at 140 has bays at 135, 125 and so on,
    // half a spacing in from the end. A horizontal one with its left end at 0 has them at 2.5,
    // 12.5 and so on, a quarter in.
    return Vertical ? Top - spacing * (i - 0.5) : Left + spacing * (i - 0.75);
  }
  // The line of the bus on a side of a horizontal bus.
  double Level(bool sideB) const {
    if (!Shape.Substation) return Oy;
    return sideB ? Shape.Bottom : Shape.Top;
  }
  // Whether branch ends meet the owner's centre instead of its edge.
  bool EndsAtCentre() const { return Shape.Substation && Shape.Shape != 3; }

  TKyBayBusShape Shape;
  double Ox = 0, Oy = 0;
  bool Vertical = false;
  double Top = 0, Left = 0;
};

// The direction in which a branch bay leaves: towards its far symbol, straight up when
// that is the owner itself.
double BranchAngle(const TBusFrame& frame, const TBusBay& bay) {
  if (!bay.Far) return kPi / 2;
  double fx = 0, fy = 0;
  GetCentreOf(*bay.Far, fx, fy);
  const double dx = fx - frame.Ox, dy = fy - frame.Oy;
  if (dx == 0 && dy == 0) return kPi / 2;
  return std::atan2(dy, dx);
}

// The key a side sorts its bays by, and which way it runs.
struct TSideOrder {
  double DeviceAngle = 0;
  bool Descending = false;
  bool FullTurn = false;  // angles taken in [0, 2 pi)
  double Key(const TBusFrame& frame, const TBusBay& bay) const {
    if (!bay.Line) return DeviceAngle;
    return Normal(BranchAngle(frame, bay));
  }
  // Angles from atan2 jump from pi to -pi on the left of the bus. The full turn removes the jump
  // there: 225 degrees stays after 135 instead of turning into -135 and sorting first.
  double Normal(double a) const { return FullTurn && a < 0 ? a + 2 * kPi : a; }
};

// Each order follows the direction in which slots are counted, so branches leave without crossing.
// Above a horizontal bus the angles fall from left to right, below it they rise. A device counts
// as pointing straight out from its side.
TSideOrder OrderOf(bool vertical, bool sideB) {
  if (vertical) return sideB ? TSideOrder{0, true, false} : TSideOrder{kPi, false, true};
  return sideB ? TSideOrder{-kPi / 2, false, false} : TSideOrder{kPi / 2, true, false};
}

// Before the first bay at or past the angle in the side's order; at the end otherwise.
std::size_t InsertionIndex(const TKyBusBayVector& side, const TBusFrame& frame, const TSideOrder& order, double angle) {
  // With keys of 135, 90 and 45 degrees in descending order, a branch at 60 goes to index 2,
  // before the 45. An equal key also stops the search, so a new device lands ahead of the devices
  // already on that side.
  const double a = order.Normal(angle);
  for (std::size_t i = 0; i < side.size(); ++i) {
    if (!side[i]->Occupied()) continue;
    const double key = order.Key(frame, *side[i]);
    if (order.Descending ? key <= a : key >= a) return i;
  }
  return side.size();
}

// The outermost vertex of the line's end lies on the bus and the next one inwards is the stub. At
// the far end of a line with 5 vertices these are 4 and 3, so callers must first make sure there
// are at least 2.
int BusVertexIndex(const TBusBay& bay) { return bay.AtFromEnd ? 0 : bay.Line->VertexCount() - 1; }
int StubVertexIndex(const TBusBay& bay) { return bay.AtFromEnd ? 1 : bay.Line->VertexCount() - 2; }

// The bus and stub vertices of a branch end in bay k.
struct TEndPoints {
  double BusX, BusY, StubX, StubY;
};
TEndPoints EndPointsAt(const TBusFrame& frame, double along, double stub, bool sideB) {
  if (frame.Vertical) return {frame.Ox, along, frame.Ox + (sideB ? stub : -stub), along};
  const double v = frame.Level(sideB);
  // When ends meet at the centre, only the bus vertex goes there. The stub still stands at its own
  // slot off the edge, which keeps the branches apart.
  const double busX = frame.EndsAtCentre() ? frame.Ox : along;
  const double busY = frame.EndsAtCentre() ? frame.Oy : v;
  return {busX, busY, along, v + (sideB ? -stub : stub)};
}

// Moves every occupied bay of the side but Skip to its slot. With a stub length the
// branch ends are laid anew; without one they slide along the bus only.
void Respace(const TKyBusBayVector& side, const TBusBay* skip, const TBusFrame& frame, double spacing,
             const double* stub, bool sideB) {
  for (std::size_t k = 1; k <= side.size(); ++k) {
    TBusBay& bay = *side[k - 1];
    // The new bay is left to the caller: a branch just being placed does not have its bus and stub
    // vertices yet.
    if (&bay == skip) continue;
    const double along = frame.Along(k, spacing);
    if (bay.Line) {
      IKyBayBranch& line = *bay.Line;
      if (line.VertexCount() < 2) continue;
      const int busIndex = BusVertexIndex(bay), stubIndex = StubVertexIndex(bay);
      line.BeginVertexMove();
      if (stub) {
        const TEndPoints p = EndPointsAt(frame, along, *stub, sideB);
        line.SetVertex(busIndex, p.BusX, p.BusY);
        line.SetVertex(stubIndex, p.StubX, p.StubY);
      } else {
        // Only the coordinate along the bus changes here, so each vertex keeps its distance from
        // the bus.
        for (const int index : {busIndex, stubIndex}) {
          double x = 0, y = 0;
          line.GetVertex(index, x, y);
          if (frame.Vertical)
            line.SetVertex(index, x, along);
          else
            line.SetVertex(index, along, y);
        }
      }
      line.EndVertexMove();
      line.SetPokeRegion();
    } else if (bay.Device) {
      if (frame.Vertical)
        bay.Device->MoveBayTo(frame.Ox, along);
      else
        bay.Device->MoveBayTo(along, frame.Level(sideB));
    }
  }
}

// Grows the bus to hold the larger side; the top of an Up bus and the left end of a Left
// bus stay where they are.
void Lengthen(IKyBayBus& owner, const TBusFrame& frame, std::size_t count, double verticalSpacing,
              double horizontalSpacing) {
  TKyBayBusShape shape = frame.Shape;
  const double n = static_cast<double>(count);
  // The needed length leaves the same margin at both ends. For 4 bays at a spacing of 10, a
  // vertical bus needs 40 with the last bay 35 from the top, and a horizontal one needs 35 with
  // the last bay at 32.5. A bus that is long enough is never shortened.
  if (frame.Vertical) {
    const double needed = verticalSpacing * n;
    if (shape.Height >= needed) return;
    const double growth = needed - shape.Height;
    shape.Height = needed;
    // The anchor moves by the growth so that the end from which slots are counted stays put; bays
    // already placed by the frame would otherwise no longer match the bus.
    if (shape.Orientation == kBusBaysUp) shape.Y -= growth;
  } else {
    const double needed = horizontalSpacing * (n - 0.5);
    if (shape.Width >= needed) return;
    const double growth = needed - shape.Width;
    shape.Width = needed;
    if (shape.Orientation == kBusBaysLeft) shape.X += growth;
  }
  owner.SetBayShape(shape);
}

std::unique_ptr<TBusBay> CopyBay(const TBusBay& bay) { return std::make_unique<TBusBay>(bay); }

}  // namespace

void GetCentreOf(const IKyBaySymbol& symbol, double& x, double& y) { symbol.GetBayCentre(x, y); }

// Each bay is copied into an object of its own. SetEndBay and SetBay are not called, so the
// branches and devices are not told about the copies.
TBusBays::TBusBays(const TBusBays& source) : Owner(source.Owner) {
  SideA.reserve(source.SideA.capacity());
  SideB.reserve(source.SideB.capacity());
  for (const auto& bay : source.SideA) SideA.push_back(CopyBay(*bay));
  for (const auto& bay : source.SideB) SideB.push_back(CopyBay(*bay));
}

void TBusBays::RemoveEmptyBays() {
  // This destroys the empty bay objects and shifts the later ones, so it has to come before an
  // insertion index is worked out.
  for (TKyBusBayVector* side : {&SideA, &SideB})
    std::erase_if(*side, [](const std::unique_ptr<TBusBay>& bay) { return !bay->Occupied(); });
}

bool TBusBays::PlaceBranchEndOnBus(IKyBayBranch& branch, IKyBaySymbol* far, double stubLength,
                                   double verticalSpacing, double horizontalSpacing, bool atFromEnd) {
  if (!Owner || !far) return false;
  try {
    Busy = true;
    RemoveEmptyBays();
    const TBusFrame frame(*Owner);
    double fx = 0, fy = 0;
    GetCentreOf(*far, fx, fy);
    // A far symbol exactly level with the centre goes to side B of a vertical bus, but to side A
    // of a horizontal one.
    const bool sideB = frame.Vertical ? fx >= frame.Ox : fy < frame.Oy;
    TKyBusBayVector& side = sideB ? SideB : SideA;
    auto bay = std::make_unique<TBusBay>();
    bay->Far = far;
    bay->Owner = Owner;
    bay->Line = &branch;
    bay->AtFromEnd = atFromEnd;
    const TSideOrder order = OrderOf(frame.Vertical, sideB);
    const std::size_t index = InsertionIndex(side, frame, order, BranchAngle(frame, *bay));
    // The vector holds pointers to the bays, so this address stays valid when later insertions
    // shift or reallocate the side.
    TBusBay* placed = side.insert(side.begin() + static_cast<std::ptrdiff_t>(index), std::move(bay))->get();

    const double spacing = frame.Vertical ? verticalSpacing : horizontalSpacing;
    Respace(side, placed, frame, spacing, &stubLength, sideB);
    const TEndPoints p = EndPointsAt(frame, frame.Along(index + 1, spacing), stubLength, sideB);
    // The bus vertex must end up outermost, where BusVertexIndex looks for it: it is put first at
    // the from end, and added last, after the stub, at the other.
    if (atFromEnd) {
      branch.InsertVertex(0, p.BusX, p.BusY);
      branch.InsertVertex(1, p.StubX, p.StubY);
    } else {
      branch.AddVertex(p.StubX, p.StubY);
      branch.AddVertex(p.BusX, p.BusY);
    }
    branch.SetPokeRegion();
    branch.SetEndBay(atFromEnd, placed);

    // Branches that meet at the centre do not depend on the length of the edge, so such an owner
    // keeps its size.
    if (!frame.Vertical && frame.EndsAtCentre()) return true;
    Lengthen(*Owner, frame, std::max(SideA.size(), SideB.size()), verticalSpacing, horizontalSpacing);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

bool TBusBays::PlaceDeviceOnBusSideB(IKyBayDevice& device, double verticalSpacing, double horizontalSpacing) {
  return PlaceDevice(device, verticalSpacing, horizontalSpacing, true);
}

bool TBusBays::PlaceDeviceOnBusSideA(IKyBayDevice& device, double verticalSpacing, double horizontalSpacing) {
  return PlaceDevice(device, verticalSpacing, horizontalSpacing, false);
}

bool TBusBays::PlaceDevice(IKyBayDevice& device, double verticalSpacing, double horizontalSpacing, bool sideB) {
  if (!Owner) return false;
  try {
    Busy = true;
    RemoveEmptyBays();
    const TBusFrame frame(*Owner);
    if (frame.Vertical)
      device.SetBayOrientation(sideB ? kBusBaysRight : kBusBaysLeft);
    else
      device.SetBayOrientation(sideB ? kBusBaysDown : kBusBaysUp);
    TKyBusBayVector& side = sideB ? SideB : SideA;
    const TSideOrder order = OrderOf(frame.Vertical, sideB);
    const std::size_t index = InsertionIndex(side, frame, order, order.DeviceAngle);
    auto bay = std::make_unique<TBusBay>();
    bay->Owner = Owner;
    bay->Device = &device;
    TBusBay* placed = side.insert(side.begin() + static_cast<std::ptrdiff_t>(index), std::move(bay))->get();

    const double spacing = frame.Vertical ? verticalSpacing : horizontalSpacing;
    // There is no stub length to give for a device, so branches on this side only slide along the
    // bus.
    Respace(side, placed, frame, spacing, nullptr, sideB);
    // Slots are counted from 1 and the index from 0.
    const double along = frame.Along(index + 1, spacing);
    if (frame.Vertical)
      device.MoveBayTo(frame.Ox, along);
    else
      device.MoveBayTo(along, frame.Level(sideB));
    device.SetBay(placed);

    Lengthen(*Owner, frame, std::max(SideA.size(), SideB.size()), verticalSpacing, horizontalSpacing);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace ky
