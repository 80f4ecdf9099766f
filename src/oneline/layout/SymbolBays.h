// The bays of a bus symbol over the diagram's own objects: the bus symbol, device symbols,
// the polylines of branch symbols and the symbols at the branches' far ends take part
// through adapters that this object keeps as long as the bays live. Automatic building
// keeps one for every bus with bays switched on and tells it of symbols that go away.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "oneline/layout/BusBays.h"

namespace ky {

class TBranchObject;
class TBusGenericObject;
class TGraphicObject;
class TLine;
class TPokeObject;
class TScreenObject;
class TSwitchedBusObject;

// The objects anchored to a branch symbol (pies, breakers, flow objects) and their places
// along its line, to put them back at the same places once the line's vertices moved: on the
// same segment at the same fraction while the line keeps its vertex count, else at the same
// fraction of its length.
class TKyAnchoredLinePlaces {
 public:
  void Capture(const TScreenObject& symbol, const TLine& line);
  void Restore(const TLine& line) const;
  // The objects captured.
  std::vector<TPokeObject*> Objects() const;

 private:
  struct TPlace {
    TPokeObject* Object = nullptr;
    int Segment = -1;
    double SegmentFraction = 0;
    double LineFraction = 0;
  };
  std::vector<TPlace> places_;
  std::size_t vertexCount_ = 0;
};

class TKyBusSymbolBays {
 public:
  explicit TKyBusSymbolBays(TBusGenericObject& bus);
  // The bays of a substation drawn as a box of the shape (3: its bays meet its edges, else
  // branch ends run to its centre).
  TKyBusSymbolBays(TGraphicObject& substation, std::int16_t shape);
  ~TKyBusSymbolBays();
  TKyBusSymbolBays(const TKyBusSymbolBays&) = delete;
  TKyBusSymbolBays& operator=(const TKyBusSymbolBays&) = delete;

  // One end of a branch symbol's polyline onto the bus; Branch (when given) records the bay
  // of that end.
  bool PlaceBranchEnd(TLine& line, TBranchObject* branch, const TPokeObject& far, double stubLength,
                      double verticalSpacing, double horizontalSpacing, bool atFromEnd);
  // A device onto side A when it faces Up or Left, else onto side B.
  bool PlaceDevice(TSwitchedBusObject& device, double verticalSpacing, double horizontalSpacing);
  // The object is going away: its bays are dropped at the next placement, and branches that
  // lead to it count as leaving upwards.
  void Forget(const TScreenObject& object);

  TBusBays& Bays() { return bays_; }

 private:
  class TBusAdapter;
  class TSymbolAdapter;
  class TDeviceAdapter;
  class TLineAdapter;
  std::unique_ptr<TBusAdapter> bus_;
  TBusBays bays_;
  std::map<const TScreenObject*, std::unique_ptr<TSymbolAdapter>> symbols_;
  std::map<const TScreenObject*, std::unique_ptr<TDeviceAdapter>> devices_;
  std::map<const TScreenObject*, std::unique_ptr<TLineAdapter>> lines_;
};

}  // namespace ky
