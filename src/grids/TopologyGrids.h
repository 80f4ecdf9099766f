// The grids of the topology comparison window: per kind of element one grid of the present
// elements added since the base case (or in both cases) and one grid of the base-case records
// removed from the present case.
#pragma once

#include <string>
#include <vector>

#include "case/tools/TopologyCompare.h"
#include "grids/stringgrid/KyDataModelStringGrid.h"

namespace ky {

class TPowerSystem;

// The present elements of a kind that are added (New) or in both cases, shown as the kind's
// standard grid shows them.
class TTopologicalNewElementStringGrid : public TKyDataModelStringGrid {
 public:
  TTopologicalNewElementStringGrid(int kind, bool isNew, TPowerSystem* ps);
  int Kind() const { return kind_; }
  bool IsNew() const { return new_; }
  // Whether the element of the grid's kind is added (new flag set) or in both; records of
  // other classes pass.
  bool IncludeRecord(const TKyObject& record) const;
  // The standard identifier preceded by "New " or "Both ".
  std::string PasteID() const override;

 protected:
  std::vector<TKyObject*> SourceRecords() override;

 private:
  int kind_;
  bool new_;
};

// The base-case records of a kind whose link status is not 0, in the base case's order.
class TTopologicalRemovedElementStringGrid : public TKyDataModelStringGrid {
 public:
  TTopologicalRemovedElementStringGrid(int kind, TPowerSystem* ps);
  int Kind() const { return kind_; }
  // A new list of the removed records; their count is kept.
  std::vector<TKyObject*> ListRemovedRecords();
  int RemovedCount() const { return removedCount_; }
  // The link status first, then the kind's columns (those the records answer show values).
  void SetDefaultData(TKyStringGridCust& layout) override;
  void InitFilterCaptions() override;
  bool UsesDisplayFilter() const override { return false; }

 protected:
  std::vector<TKyObject*> SourceRecords() override { return ListRemovedRecords(); }

 private:
  int kind_;
  int removedCount_ = 0;
};

// The default column variable names of a kind's removed grid (":1" a location).
std::vector<std::string> TopologyRemovedColumns(int kind);

}  // namespace ky
