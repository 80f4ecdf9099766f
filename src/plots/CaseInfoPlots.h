// Case information plots: a sub-plot charts one field of every object of an object type
// that passes its filter, one point per object in sort order, with the object's place in
// that order ("Sort Number") or another of its fields on the horizontal axis. Series name
// only a field.
#pragma once

#include <string>
#include <vector>

#include "plots/PlotList.h"

namespace ky {

inline constexpr std::uint16_t kKyAdvancedSortField = 502;

class TKySGPlotFamily : public TKyPlotFamily {
 public:
  bool HasObjectFilter() const override { return true; }
  bool HasObjectSort() const override { return true; }
  bool HasObject() const override { return false; }
  bool AcceptsSeries(const TKyObject*, std::uint16_t, int) const override { return true; }
  // The type's pretty name, with the header of one field or "first,second" of two; "Initial
  // Plot" when that is empty.
  std::string DefaultPlotNameForObjectType(const TKyObjectClass* objectType,
                                           const std::vector<TKyFieldAddress>& fields,
                                           const TKyGenericDataModel* model) const override;
  // "Sort Number" for field 0, else the column header for the sub-plot's object type.
  std::string SeriesFieldCaption(const TKyPlotSeries& series) const override;
  // "Sort Number" without a field, "???" without an object type.
  std::string HorizontalFieldCaption(const TKySubPlot& subPlot) const override;
  std::string SortFieldCaption(const TKySubPlot& subPlot) const override;
  // The model's objects of the type that pass the filter, sorted by the sort field.
  void RebuildObjectList(TKySubPlot& subPlot) const override;
  // Per charted object i: (i + 1 or the horizontal field, the series' field); objects
  // without valid values are left out rather than plotted at 0.
  std::vector<TKyPlotDataPoint> SeriesPoints(const TKyPlotSeries& series,
                                         bool symbolSeries) const override;
  // The object type is set when the plot is made and objects are not chosen one by one;
  // the filter, the sort and horizontal fields and the advanced sort are chosen for the
  // sub-plot's object type (nothing without one).
  bool ChooseObjectFilter(TKySubPlot& subPlot) const override;
  bool ChooseSortField(TKySubPlot& subPlot) const override;
  bool ChooseHorizontalField(TKySubPlot& subPlot) const override;
  // A sort with at least one condition sorts by it (field 502); one without keeps the
  // sort field.
  bool DefineAdvancedSort(TKySubPlot& subPlot) const override;
};

const TKySGPlotFamily& KySGPlotFamily();

// The case information plot list of a data model.
class TKySGPlotList : public TKyPlotList {
 public:
  explicit TKySGPlotList(TKyGenericDataModel* dataModel) : TKyPlotList(dataModel, &KySGPlotFamily()) {}
};

// Stores the sort settings; the sub-plot takes the given copy of an advanced sort filter
// (none drops its own).
void KySetSubPlotSort(TKySubPlot& subPlot, TKyObject* sortObject, std::uint16_t sortField,
                      std::unique_ptr<TKyObject> advancedSortFilter, std::uint8_t sortOrder,
                      int sortLocation);

}  // namespace ky
