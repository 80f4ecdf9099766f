// Bus bays: when branches and devices are put onto a diagram automatically, each end that
// lands on a bus (or on a substation drawn as a box) gets a slot along one side of it,
// ordered by the direction in which the branch leaves, spaced evenly, with a short stub at
// right angles to the bus. Inserting a bay re-spaces its side and lengthens the bus when
// the bays no longer fit.
//
// Sides: for a vertical bus (Up or Down) side A is the left and side B the right; for any
// other orientation side A is the top and side B the bottom. The placement sees the
// symbols only through the small interfaces below, so the symbol classes take part by
// answering them.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace ky {

class TBusBay;

// A symbol a bay refers to: the placement needs only the centre of its region.
class IKyBaySymbol {
 public:
  virtual ~IKyBaySymbol() = default;
  virtual void GetBayCentre(double& x, double& y) const = 0;
};

// The position, extents and kind of the symbol that holds the bays.
struct TKyBayBusShape {
  std::int16_t Orientation = 1;  // 1 Right, 2 Up, 3 Left, 4 Down, 6 a substation box
  double X = 0, Y = 0;           // the anchor
  double Width = 0, Height = 0;  // along a horizontal bus the width, along a vertical one the height
  bool Substation = false;
  std::int16_t Shape = 0;        // a substation's shape code (3: its bays meet its edges)
  double Top = 0, Bottom = 0;    // a substation's top and bottom edges
};

class IKyBayBus : public IKyBaySymbol {
 public:
  virtual TKyBayBusShape GetBayShape() const = 0;
  // Takes a grown length and moved anchor and updates the region.
  virtual void SetBayShape(const TKyBayBusShape& shape) = 0;
};

class IKyBayDevice : public IKyBaySymbol {
 public:
  virtual void SetBayOrientation(std::int16_t code) = 0;
  // Moves the device's anchor and updates its region.
  virtual void MoveBayTo(double x, double y) = 0;
  virtual void SetBay(TBusBay* bay) = 0;
};

// The polyline of a branch symbol whose ends sit in bays.
class IKyBayBranch {
 public:
  virtual ~IKyBayBranch() = default;
  virtual int VertexCount() const = 0;
  virtual void GetVertex(int index, double& x, double& y) const = 0;
  virtual void SetVertex(int index, double x, double y) = 0;
  virtual void InsertVertex(int index, double x, double y) = 0;
  virtual void AddVertex(double x, double y) = 0;
  // Around moving vertices of an existing bay: objects placed along the line keep their
  // places, and objects anchored to it follow.
  virtual void BeginVertexMove() {}
  virtual void EndVertexMove() {}
  virtual void SetPokeRegion() {}
  // The branch symbol records the bay of its from end or its to end.
  virtual void SetEndBay(bool fromEnd, TBusBay* bay) = 0;
};

// One slot. A branch bay's two vertices are the first two of its line (from end) or the
// last two (to end): the vertex on the bus, then the end of the stub. Nothing is owned.
class TBusBay {
 public:
  IKyBaySymbol* Far = nullptr;  // the symbol at the branch's other end; none for a device
  IKyBayBus* Owner = nullptr;
  IKyBayBranch* Line = nullptr;
  IKyBayDevice* Device = nullptr;
  bool AtFromEnd = false;
  bool Occupied() const { return Line || Device; }
  // The placed object has gone: the bay is dropped at the next placement.
  void ForgetPlaced() {
    Line = nullptr;
    Device = nullptr;
  }
};

using TKyBusBayVector = std::vector<std::unique_ptr<TBusBay>>;

class TBusBays {
 public:
  explicit TBusBays(IKyBayBus* owner) : Owner(owner) {}
  // Copies both sides bay by bay; the copy is not busy.
  TBusBays(const TBusBays& source);
  TBusBays& operator=(const TBusBays&) = delete;

  // Drops every bay whose placed object has gone, on both sides.
  void RemoveEmptyBays();

  // Places one end of a branch on the owner: a bay on the side of the far symbol, in
  // order of the direction to it, and a stub of StubLength at right angles to the bus.
  // False when something failed (nothing is raised).
  bool PlaceBranchEndOnBus(IKyBayBranch& branch, IKyBaySymbol* far, double stubLength,
                           double verticalSpacing, double horizontalSpacing, bool atFromEnd);
  // Places a device on side B (turned Right on a vertical bus, Down on a horizontal one) or
  // side A (turned Left or Up).
  bool PlaceDeviceOnBusSideB(IKyBayDevice& device, double verticalSpacing, double horizontalSpacing);
  bool PlaceDeviceOnBusSideA(IKyBayDevice& device, double verticalSpacing, double horizontalSpacing);

  TKyBusBayVector SideA;
  TKyBusBayVector SideB;
  IKyBayBus* Owner = nullptr;
  // Set by every placement.
  bool Busy = false;

 private:
  bool PlaceDevice(IKyBayDevice& device, double verticalSpacing, double horizontalSpacing, bool sideB);
};

// The centre of a symbol's region.
void GetCentreOf(const IKyBaySymbol& symbol, double& x, double& y);

}  // namespace ky
