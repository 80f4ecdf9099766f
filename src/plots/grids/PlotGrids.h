// The grids of plot definitions: rows are a plot list's plots, sub-plots, axis groups or
// series, edited through their fields; an edit re-lays out the plot's windows (plot rows,
// and a sub-plot's visibility and place) or refreshes the charts of the row's sub-plot.
#pragma once

#include <functional>
#include <vector>

#include "grids/stringgrid/KyDataModelStringGrid.h"
#include "plots/PlotList.h"

namespace ky {

// Opens the plot designer on the list with the object selected and its structure locked
// (the front end installs it; without one Show Dialog and Insert do nothing).
using TKyPlotDesignerOpener = std::function<void(TKyPlotList& list, TKyPlotRelatedObject* selected)>;
TKyPlotDesignerOpener SetKyPlotDesignerOpener(TKyPlotDesignerOpener opener);

class TKyGenericPlotRelatedGrid : public TKyGenericDataModelStringGrid {
 public:
  TKyGenericPlotRelatedGrid(TKyStringGridCust* layout, TKyPlotList* list, TKyGenericDataModel* model,
                            TKyPlotLevel level);
  TKyPlotList* PlotList() const { return list_; }
  TKyPlotLevel Level() const { return level_; }
  // Called after every Refresh Display.
  void SetRefreshCallback(std::function<void()> callback) { refreshed_ = std::move(callback); }

  void RefreshDisplay() override;
  void SetLocalMenuOptions() override;
  // Both open the structure-locked designer on the current row's record.
  void DoShowDialog() override;
  void DoInsert() override;
  void FieldChanged(int col, int row, TKyObject* record) override;

 protected:
  // The level's columns; the axis groups' and series' without the owner columns when asked.
  void AddLevelColumns(TKyStringGridCust& layout, bool ownerColumns);

 private:
  TKyPlotList* list_;
  TKyPlotLevel level_;
  std::function<void()> refreshed_;
};

class TKyPlotLevelGrid : public TKyGenericPlotRelatedGrid {
 public:
  using TKyGenericPlotRelatedGrid::TKyGenericPlotRelatedGrid;
  void SetDefaultData(TKyStringGridCust& layout) override;
};

// The series of one axis group (the designer's series list).
class TKySpecificPlotSeriesGrid : public TKyGenericPlotRelatedGrid {
 public:
  TKySpecificPlotSeriesGrid(TKyStringGridCust* layout, TKyPlotList* list, TKyGenericDataModel* model);
  // The rows are rebuilt at once; null shows nothing.
  void SetSeriesList(TKyVertAxisGroup* group);
  void SetDefaultData(TKyStringGridCust& layout) override;
  // The rows come from the axis group, with or without a data model.
  void RefreshData() override;

 protected:
  std::vector<TKyObject*> SourceRecords() override;

 private:
  TKyVertAxisGroup* group_ = nullptr;
};

}  // namespace ky
