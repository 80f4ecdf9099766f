// The bays of a bus symbol over the diagram's own objects: the bus symbol, device symbols,
// the polylines of branch symbols and the symbols at the branches' far ends take part
// through adapters that this object keeps as long as the bays live. Automatic building
// keeps one for every bus with bays switched on and tells it of symbols that go away.
#pragma once

#include <map>
#include <memory>

#include "oneline/layout/BusBays.h"

namespace ky {

class TBranchObject;
class TBusGenericObject;
class TLine;
class TPokeObject;
class TScreenObject;
class TSwitchedBusObject;

class TKyBusSymbolBays {
 public:
  explicit TKyBusSymbolBays(TBusGenericObject& bus);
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
