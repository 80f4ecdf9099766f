// The shortest path between two buses as the bus grid of the path window lists it: the buses
// of a path with the fewest branches, optionally over closed branches only.
#pragma once

#include <functional>
#include <vector>

#include "grids/CaseElementGrids.h"

namespace ky {

// The deepest search: an end bus farther away counts as not connected.
inline constexpr int KyShortestPathMaxLevels = 100;

// The buses from Start to End (both included) of a path with the fewest branches; empty when
// none is found within MaxLevels levels. The search goes level by level over the buses in
// table order and each bus's connections in connection order (only closed ones with
// ClosedOnly); the way back from End takes at each bus the first connection, in connection
// order, to a bus one level nearer the start.
std::vector<TBus*> KyShortestBusPath(const TPowerSystem& ps, TBus* start, TBus* end, bool closedOnly,
                                     int maxLevels = KyShortestPathMaxLevels);

// A bus grid whose records are the path from its start bus to its end bus, in path order.
class TKyBusShortPathStringGrid : public TKyBusStringGrid {
 public:
  TKyBusShortPathStringGrid(TPowerSystem* ps, TKyStringGridCust* layout, int defaultColumnWidth = 85,
                            void* onelineForm = nullptr);

  void SetStartBus(TBus* bus) { start_ = bus; }
  void SetEndBus(TBus* bus) { end_ = bus; }
  TBus* StartBus() const { return start_; }
  TBus* EndBus() const { return end_; }
  // The closed-only option of the window the grid sits in; none: false.
  std::function<bool()> ClosedOnlyOption;

  std::string PasteID() const override { return "Shortest Path Between Buses"; }
  bool UsesDisplayFilter() const override { return false; }
  // The path (or nothing, with "No path" "between buses" in the empty grid); no sorting.
  void RefreshData() override;
  void SetLocalMenuOptions() override;

 private:
  TBus* start_ = nullptr;
  TBus* end_ = nullptr;
};

}  // namespace ky
