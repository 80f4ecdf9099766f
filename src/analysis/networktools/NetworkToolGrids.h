// The grids of the network tools: flow cycles with their branches and buses, the branches
// that create islands with their islanded buses, and the buses of path distances and of a
// shortest path. Each lists the records its window binds to it (the window owns them); none
// inserts or deletes records.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "analysis/networktools/FlowCycles.h"
#include "analysis/networktools/RadialLines.h"
#include "grids/CaseElementGrids.h"

namespace ky {

class TBus;

// One default column: field, location, width (0: the grid's standard width), decimals and
// digits.
struct TKyToolGridColumn {
  std::uint16_t Field;
  int Location;
  int Width;
  int Decimals;
  int Digits;
};

// A case grid whose records come from a source the window sets; the records pass the grid's
// filters unless Unfiltered. With a LayoutID the grid shows the program's saved layout of that
// grid type (its own layout when the program has none, as in tests without the start-up).
class TKyToolRecordStringGrid : public TKyStringGridPS {
 public:
  using TSource = std::function<std::vector<TKyObject*>()>;
  TKyToolRecordStringGrid(TPowerSystem* ps, const TKyObjectClass& recordClass, std::vector<TKyToolGridColumn> columns,
                          bool unfiltered = false, int layoutID = 0);
  // Binds the grid to a new source (none: no records) and marks its records changed.
  void SetSource(TSource source);
  bool IsBound() const { return static_cast<bool>(source_); }
  void SetDefaultData(TKyStringGridCust& layout) override;
  // Insert, Insert Before, Delete and Delete All are not offered.
  void SetLocalMenuOptions() override;
  bool UsesDisplayFilter() const override { return !unfiltered_; }

 protected:
  std::vector<TKyObject*> SourceRecords() override;

 private:
  std::vector<TKyToolGridColumn> columns_;
  TSource source_;
  bool unfiltered_;
};

// The default columns of the tools' bus grids.
std::vector<TKyToolGridColumn> KyToolBusColumns();

// ---- Flow cycles ----

// The cycles of every component, in component and then cycle-list order.
class TKyVarLoopCycleSummaryStringGrid : public TKyToolRecordStringGrid {
 public:
  TKyVarLoopCycleSummaryStringGrid(TPowerSystem* ps, const TStronglyConnectedComponentList& components);
  // The cycle shown in a row; null outside the records.
  TFlowCycle* CycleAt(int row) const;
};

// The branch records of the bound cycle, in list order.
class TKyVarLoopLineDetailStringGrid : public TKyToolRecordStringGrid {
 public:
  explicit TKyVarLoopLineDetailStringGrid(TPowerSystem* ps);
  void Bind(const TFlowCycle* cycle);
  // The bus a column names for bus actions: location 1 the upstream bus, else downstream.
  TBus* ColumnBus(int row, int col) const;
  // The branch's own dialog.
  void DoShowDialog() override;
};

// The downstream bus of each branch record of the bound cycle.
class TKyVarLoopBusDetailStringGrid : public TKyToolRecordStringGrid {
 public:
  explicit TKyVarLoopBusDetailStringGrid(TPowerSystem* ps);
  void Bind(const TFlowCycle* cycle);
};

// The closed AC branches with both terminals in one component.
class TKyAnyVarLoopLineStringGrid : public TKyToolRecordStringGrid {
 public:
  TKyAnyVarLoopLineStringGrid(TPowerSystem* ps, const TStronglyConnectedComponentList& components);
};

// The buses of every component.
class TKyAnyVarLoopBusStringGrid : public TKyToolRecordStringGrid {
 public:
  TKyAnyVarLoopBusStringGrid(TPowerSystem* ps, const TStronglyConnectedComponentList& components);
};

// ---- Branches that create islands ----

// The branches of the bound records; fields 12, 14 and 176 show the islanded load,
// generation and bus count of the row's record. Saved layout "RadialLineLineGrid" (256); the
// bus grid's is "RadialLineBusGrid" (257). Both turn the layout's area/zone filter off.
class TRadialLineStringGrid : public TKyToolRecordStringGrid {
 public:
  explicit TRadialLineStringGrid(TPowerSystem* ps);
  // Binds the records (null: none); HideSingleBus hides records of one islanded bus.
  void Bind(const TRadialLineList* list);
  bool HideSingleBus = false;
  TRadialLineObject* RecordOfRow(int row) const;
  std::string GetCellText(int row, int col) const override;

 private:
  const TRadialLineList* list_ = nullptr;
};

// The bound islanded buses.
class TRadialBusStringGrid : public TKyToolRecordStringGrid {
 public:
  explicit TRadialBusStringGrid(TPowerSystem* ps);
  void Bind(const std::vector<TBus*>* buses);
};

// ---- Path distances ----

// Every bus of the case.
class TKyNodeDistanceBusStringGrid : public TKyToolRecordStringGrid {
 public:
  explicit TKyNodeDistanceBusStringGrid(TPowerSystem* ps);
  // Appends a column of the field (width 80, 6 decimals, 8 digits) when the layout has none.
  void EnsureColumn(std::uint16_t field, int location);
};

// The buses of the bound path, in path order, without filter.
class TKyNodeDistanceAlongPathStringGrid : public TKyToolRecordStringGrid {
 public:
  explicit TKyNodeDistanceAlongPathStringGrid(TPowerSystem* ps);
  // Binds the path (null: none) and rebuilds the records at once.
  void Bind(const std::vector<TBus*>* path);
};

}  // namespace ky
