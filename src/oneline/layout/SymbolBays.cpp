/*
 * Lets the bay placement work on real diagram objects by wrapping each in a small adapter and
 * handing the adapter to TBusBays. A placement call looks up or creates the adapters for its
 * objects, keyed by the object's address, and passes on the result of the bay placement. The bays
 * then hold raw pointers to those adapters, so an adapter must stay in its map as long as a bay
 * refers to it, and Forget has to run before a placed or far object is destroyed. Objects anchored
 * along a branch line are measured before its vertices move and put back afterwards.
 */
#include "oneline/layout/SymbolBays.h"

#include <algorithm>

#include "oneline/GraphicObject.h"
#include "oneline/Polyline.h"
#include "oneline/symbols/BranchSymbols.h"
#include "oneline/symbols/BusSymbol.h"
#include "oneline/symbols/DeviceSymbols.h"

namespace ky {

// A bus bar, or a substation box (Shape 0 and above) whose bays lie along its top and bottom.
class TKyBusSymbolBays::TBusAdapter : public IKyBayBus {
 public:
  // A negative shape marks a plain bus bar; zero and above marks a box, and that sign alone
  // selects the branch in GetBayShape and SetBayShape.
  TBusAdapter(TGraphicObject& owner, std::int16_t substationShape) : owner_(owner), shape_(substationShape) {}
  void GetBayCentre(double& x, double& y) const override {
    x = owner_.GetCenterX();
    y = owner_.GetCenterY();
  }
  TKyBayBusShape GetBayShape() const override {
    TKyBayBusShape shape;
    shape.Orientation = owner_.Orientation;
    shape.X = owner_.X;
    shape.Y = owner_.Y;
    shape.Width = owner_.GetScaledWidth();
    shape.Height = owner_.GetScaledHeight();
    // For a box, X becomes the left edge of the region instead of the owner's anchor. The min and
    // max make the edges right whichever way round the region is stored; Top takes the larger
    // value because y grows upwards here.
    if (shape_ >= 0) {
      shape.Orientation = 6;
      shape.Substation = true;
      shape.Shape = shape_;
      shape.X = std::min(owner_.XMIN, owner_.XMAX);
      shape.Top = std::max(owner_.YMIN, owner_.YMAX);
      shape.Bottom = std::min(owner_.YMIN, owner_.YMAX);
    }
    return shape;
  }
  void SetBayShape(const TKyBayBusShape& shape) override {
    // A box keeps its place and grows to the right.
    if (shape_ < 0) {
      owner_.X = shape.X;
      owner_.Y = shape.Y;
      owner_.SetScaledHeight(shape.Height);
    }
    owner_.SetScaledWidth(shape.Width);
    // The region is refreshed last, once position and extents have their new values.
    owner_.SetPokeRegion();
  }

 private:
  TGraphicObject& owner_;
  std::int16_t shape_;
};

class TKyBusSymbolBays::TSymbolAdapter : public IKyBaySymbol {
 public:
  explicit TSymbolAdapter(const TPokeObject& symbol) : symbol_(symbol) {}
  void GetBayCentre(double& x, double& y) const override {
    x = symbol_.GetCenterX();
    y = symbol_.GetCenterY();
  }

 private:
  const TPokeObject& symbol_;
};

class TKyBusSymbolBays::TDeviceAdapter : public IKyBayDevice {
 public:
  explicit TDeviceAdapter(TSwitchedBusObject& device) : device_(device) {}
  void GetBayCentre(double& x, double& y) const override {
    x = device_.GetCenterX();
    y = device_.GetCenterY();
  }
  void SetBayOrientation(std::int16_t code) override { device_.SetOrientation(code); }
  void MoveBayTo(double x, double y) override {
    device_.X = x;
    device_.Y = y;
    device_.SetPokeRegion();
  }
  void SetBay(TBusBay* bay) override { device_.Bay = bay; }

 private:
  TSwitchedBusObject& device_;
};

// Must run while the line still has its old vertices. Anchored objects that are not TPokeObjects
// are left out, and the rest are kept as plain pointers, so they must outlive the matching
// Restore.
void TKyAnchoredLinePlaces::Capture(const TScreenObject& symbol, const TLine& line) {
  places_.clear();
  vertexCount_ = line.Vertices.size();
  for (TScreenObject* anchored : symbol.GetAnchoredList())
    if (auto* poke = dynamic_cast<TPokeObject*>(anchored)) {
      const TLine::TNearest nearest = line.GetNearestPoint(poke->GetCenterX(), poke->GetCenterY());
      places_.push_back({poke, nearest.Segment, nearest.SegmentFraction, nearest.LineFraction});
    }
}

void TKyAnchoredLinePlaces::Restore(const TLine& line) const {
  for (const TPlace& place : places_) {
    double x = 0, y = 0, dx = 0, dy = 0;
    const auto segment = static_cast<std::size_t>(place.Segment);
    // The segment is used only if it exists and the vertex count is unchanged, since an inserted
    // vertex would shift the segment numbers. With fraction 0.25 on a segment that moved to
    // (0,4)-(20,4), the target is (5,4).
    if (line.Vertices.size() == vertexCount_ && place.Segment >= 0 && segment + 1 < vertexCount_) {
      const TLinePoint& a = line.Vertices[segment];
      const TLinePoint& b = line.Vertices[segment + 1];
      x = a.X + (b.X - a.X) * place.SegmentFraction;
      y = a.Y + (b.Y - a.Y) * place.SegmentFraction;
    } else {
      line.GetPointAtFraction(place.LineFraction, x, y, dx, dy);
    }
    // The anchor is shifted by the distance the centre has to travel, because the two may differ:
    // with X at 12, the centre at 15 and a target of 20, X becomes 17.
    place.Object->X += x - place.Object->GetCenterX();
    place.Object->Y += y - place.Object->GetCenterY();
    place.Object->AnchorPositionStale = true;
    place.Object->SetPokeRegion();
  }
}

std::vector<TPokeObject*> TKyAnchoredLinePlaces::Objects() const {
  std::vector<TPokeObject*> objects;
  for (const TPlace& place : places_) objects.push_back(place.Object);
  return objects;
}

class TKyBusSymbolBays::TLineAdapter : public IKyBayBranch {
 public:
  TLineAdapter(TLine& line, TBranchObject* branch) : line_(line), branch_(branch) {}
  int VertexCount() const override { return line_.VertexCount(); }
  void GetVertex(int index, double& x, double& y) const override { line_.GetVertex(index, x, y); }
  void SetVertex(int index, double x, double y) override {
    // Overwrites an existing vertex without a range check, so the index must be below the vertex
    // count; InsertVertex and AddVertex are the ways to lengthen the line.
    line_.Vertices[static_cast<std::size_t>(index)] = {x, y};
  }
  void InsertVertex(int index, double x, double y) override { line_.InsertPoint(index, x, y); }
  void AddVertex(double x, double y) override { line_.AddPoint(x, y); }
  void BeginVertexMove() override {
    // A line placed without a branch symbol has no anchored objects to look after, so both ends of
    // the move do nothing.
    if (branch_) places_.Capture(*branch_, line_);
  }
  void EndVertexMove() override {
    if (branch_) places_.Restore(line_);
  }
  void SetPokeRegion() override { line_.SetPokeRegion(); }
  void SetEndBay(bool fromEnd, TBusBay* bay) override {
    if (branch_) (fromEnd ? branch_->FromBay : branch_->ToBay) = bay;
  }

 private:
  TLine& line_;
  TBranchObject* branch_;
  TKyAnchoredLinePlaces places_;
};

TKyBusSymbolBays::TKyBusSymbolBays(TBusGenericObject& bus)
    : bus_(std::make_unique<TBusAdapter>(bus, std::int16_t{-1})), bays_(bus_.get()) {}

// A negative shape code is raised to 0, so that a substation is never mistaken for a plain bus
// bar.
TKyBusSymbolBays::TKyBusSymbolBays(TGraphicObject& substation, std::int16_t shape)
    : bus_(std::make_unique<TBusAdapter>(substation, std::max<std::int16_t>(shape, 0))), bays_(bus_.get()) {}

TKyBusSymbolBays::~TKyBusSymbolBays() = default;

bool TKyBusSymbolBays::PlaceBranchEnd(TLine& line, TBranchObject* branch, const TPokeObject& far,
                                      double stubLength, double verticalSpacing, double horizontalSpacing,
                                      bool atFromEnd) {
  // Both ends of a line, and repeated placements, share one adapter, which lets Forget recognise
  // bays by comparing pointers. The branch given when a line is first placed stays with its
  // adapter until the line is forgotten.
  auto& symbol = symbols_[&far];
  if (!symbol) symbol = std::make_unique<TSymbolAdapter>(far);
  auto& adapter = lines_[&line];
  if (!adapter) adapter = std::make_unique<TLineAdapter>(line, branch);
  return bays_.PlaceBranchEndOnBus(*adapter, symbol.get(), stubLength, verticalSpacing, horizontalSpacing, atFromEnd);
}

bool TKyBusSymbolBays::PlaceDevice(TSwitchedBusObject& device, double verticalSpacing, double horizontalSpacing) {
  auto& adapter = devices_[&device];
  if (!adapter) adapter = std::make_unique<TDeviceAdapter>(device);
  // The side is read from the device's present orientation before the placement turns it: 2 (Up)
  // and 3 (Left) go to side A, everything else to side B.
  const bool sideA = device.Orientation == 2 || device.Orientation == 3;
  return sideA ? bays_.PlaceDeviceOnBusSideA(*adapter, verticalSpacing, horizontalSpacing)
               : bays_.PlaceDeviceOnBusSideB(*adapter, verticalSpacing, horizontalSpacing);
}

// One object can be a far symbol and a placed device at once, so all three maps are searched.
// Lines are keyed by the polyline, not by the branch symbol that shows it.
void TKyBusSymbolBays::Forget(const TScreenObject& object) {
  const auto symbol = symbols_.find(&object);
  const auto device = devices_.find(&object);
  const auto line = lines_.find(&object);
  for (TKyBusBayVector* side : {&bays_.SideA, &bays_.SideB}) {
    for (auto& bay : *side) {
      if ((line != lines_.end() && bay->Line == line->second.get()) ||
          (device != devices_.end() && bay->Device == device->second.get()))
        bay->ForgetPlaced();
      // Only the far end is gone here, so the bay keeps its line and its slot.
      if (symbol != symbols_.end() && bay->Far == symbol->second.get()) bay->Far = nullptr;
    }
  }
  // The adapters are erased only after the loop has cleared the bay pointers to them; the other
  // order would leave bays pointing at freed memory.
  if (symbol != symbols_.end()) symbols_.erase(symbol);
  if (device != devices_.end()) devices_.erase(device);
  if (line != lines_.end()) lines_.erase(line);
}

}  // namespace ky
