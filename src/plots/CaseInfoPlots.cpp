/*
 * Builds the captions, object order and points of case information plots for a sub-plot's object
 * type. A chooser stores a filter or field address in the sub-plot. RebuildObjectList then refills
 * and sorts its Objects from the data model, and SeriesPoints turns that list into points. Neither
 * the choosers nor KySetSubPlotSort refresh the list, so RebuildObjectList must run after them
 * before points are taken. The family works on the sub-plot it is given, and plots share one
 * instance.
 */
#include "plots/CaseInfoPlots.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "foundation/StringClass.h"
#include "objects/KyGenericDataModel.h"
#include "plots/PlotChoosers.h"

namespace ky {

namespace {

// Field type 0 means the object's place in the list, so there is no column header to ask the
// object type for.
constexpr const char* kSortNumber = "Sort Number";

std::string ColumnHeader(const TKyObjectClass* objectType, std::uint16_t fieldType, int location,
                         const TKyGenericDataModel* model) {
  if (!objectType) return "???";
  return WideToUTF8(objectType->SGGetColHeader(fieldType, location, model));
}

// Null as soon as one link from sub-plot to plot to plot list is missing; callers pass that null
// on as "no model".
const TKyGenericDataModel* ModelOf(const TKySubPlot& subPlot) {
  const TKyPlot* plot = subPlot.Plot();
  return plot && plot->PlotList() ? plot->PlotList()->DataModel() : nullptr;
}

// None for an invalid or non-finite value. The finite test is made on the double, the precision
// the sort and the points work with.
std::optional<double> ValueOf(const TKyObject& object, std::uint16_t fieldType, int location) {
  bool valid = false;
  const long double value = object.SGGetValue(fieldType, location, 0, valid);
  if (!valid || !std::isfinite(static_cast<double>(value))) return std::nullopt;
  return static_cast<double>(value);
}

}  // namespace

// Two fields give for example "Type A,B"; with three or more fields the name is the type's alone.
std::string TKySGPlotFamily::DefaultPlotNameForObjectType(const TKyObjectClass* objectType,
                                                          const std::vector<TKyFieldAddress>& fields,
                                                          const TKyGenericDataModel* model) const {
  std::string name;
  if (objectType) {
    name = WideToUTF8(objectType->objectNamePretty());
    if (fields.size() == 1) {
      name += " " + ColumnHeader(objectType, fields[0].FieldType, fields[0].Location, model);
    } else if (fields.size() == 2) {
      name += " " + ColumnHeader(objectType, fields[0].FieldType, fields[0].Location, model) + "," +
              ColumnHeader(objectType, fields[1].FieldType, fields[1].Location, model);
    }
  }
  return name.empty() ? DefaultPlotName() : name;
}

// Field 0 is tested before the axis group, so a series not yet attached to a sub-plot still gets
// its caption. The header is asked with the series' own data model, not the plot list's.
std::string TKySGPlotFamily::SeriesFieldCaption(const TKyPlotSeries& series) const {
  if (series.FieldType == 0) return kSortNumber;
  const TKyVertAxisGroup* group = series.AxisGroup();
  const TKySubPlot* subPlot = group ? group->SubPlot() : nullptr;
  return ColumnHeader(subPlot ? subPlot->ObjectType : nullptr, series.FieldType, series.Location,
                      series.DataModel);
}

std::string TKySGPlotFamily::HorizontalFieldCaption(const TKySubPlot& subPlot) const {
  if (!subPlot.ObjectType) return "???";
  if (subPlot.HorizontalField == 0) return kSortNumber;
  return ColumnHeader(subPlot.ObjectType, subPlot.HorizontalField, subPlot.HorizontalLocation,
                      ModelOf(subPlot));
}

std::string TKySGPlotFamily::SortFieldCaption(const TKySubPlot& subPlot) const {
  if (!subPlot.ObjectType) return "???";
  if (subPlot.SortField == 0) return kSortNumber;
  return ColumnHeader(subPlot.ObjectType, subPlot.SortField, subPlot.SortLocation, ModelOf(subPlot));
}

// Without an object type or model the old list stays. Otherwise it is replaced, and an empty
// answer from the model empties it.
void TKySGPlotFamily::RebuildObjectList(TKySubPlot& subPlot) const {
  TKyPlot* plot = subPlot.Plot();
  TKyGenericDataModel* model = plot && plot->PlotList() ? plot->PlotList()->DataModel() : nullptr;
  if (!subPlot.ObjectType || !model) return;
  std::optional<std::vector<TKyObject*>> list =
      model->GetFilteredObjectList(*subPlot.ObjectType, KyFilterKindFilter, subPlot.ObjectFilter);
  subPlot.Objects = list ? std::move(*list) : std::vector<TKyObject*>();
  // Sorting by sort number is the model's own order; SortOrder has no effect on it.
  if (subPlot.SortField == 0) return;
  // The advanced sort reorders Objects in place through the filter access. Without that access or
  // a sort filter the model's order stays, and SortOrder is not looked at.
  if (subPlot.SortField == kKyAdvancedSortField) {
    const IKyPlotFilterAccess* filters = plot->PlotList()->FilterAccess();
    if (filters && subPlot.SortFilter) filters->SortBy(*subPlot.SortFilter, subPlot.Objects);
    return;
  }
  // Keys are read once per object, so the comparison does not fetch values again and again.
  struct TKeyed {
    TKyObject* Object;
    std::optional<double> Key;
  };
  std::vector<TKeyed> keyed;
  keyed.reserve(subPlot.Objects.size());
  // SortOrder 0 is ascending, 1 descending, 2 ascending by size, 3 descending by size. For -5 and
  // 3 that gives -5,3; 3,-5; 3,-5; and -5,3.
  const bool absolute = subPlot.SortOrder >= 2;
  const bool descending = subPlot.SortOrder % 2 == 1;
  for (TKyObject* object : subPlot.Objects) {
    std::optional<double> key = object ? ValueOf(*object, subPlot.SortField, subPlot.SortLocation) : std::nullopt;
    if (key && absolute) *key = std::fabs(*key);
    keyed.push_back({object, key});
  }
  // Objects without a value go last, in the model's order.
  std::stable_sort(keyed.begin(), keyed.end(), [descending](const TKeyed& a, const TKeyed& b) {
    // Two objects without a key compare as equal, which the sort needs for a consistent order; a
    // NaN would break it too, but ValueOf has already turned it into no key.
    if (!a.Key || !b.Key) return a.Key.has_value() && !b.Key.has_value();
    return descending ? *a.Key > *b.Key : *a.Key < *b.Key;
  });
  for (std::size_t i = 0; i < keyed.size(); ++i) subPlot.Objects[i] = keyed[i].Object;
}

std::vector<TKyPlotDataPoint> TKySGPlotFamily::SeriesPoints(const TKyPlotSeries& series,
                                                        bool symbolSeries) const {
  std::vector<TKyPlotDataPoint> points;
  const TKyVertAxisGroup* group = series.AxisGroup();
  const TKySubPlot* subPlot = group ? group->SubPlot() : nullptr;
  if (!subPlot) return points;
  // Only a symbol series of style 1 is thinned out, and SymbolEvery > 0 also guards the remainder
  // below against division by zero. Every 3 with offset 1 keeps indexes 1, 4 and 7, the sort
  // numbers 2, 5 and 8.
  const bool stepped = symbolSeries && series.Style == 1 && series.SymbolEvery > 0;
  for (std::size_t i = 0; i < subPlot->Objects.size(); ++i) {
    if (stepped && static_cast<int>(i % static_cast<std::size_t>(series.SymbolEvery)) != series.SymbolOffset)
      continue;
    const TKyObject* object = subPlot->Objects[i];
    if (!object) continue;
    // The number comes from the place in the list, so left-out objects leave gaps: if the second
    // of three is missing, x runs 1, 3.
    double x = static_cast<double>(i + 1);
    if (subPlot->HorizontalField != 0) {
      const std::optional<double> value = ValueOf(*object, subPlot->HorizontalField, subPlot->HorizontalLocation);
      if (!value) continue;
      x = *value;
    }
    std::optional<double> y;
    if (series.FieldType == 0)
      y = static_cast<double>(i + 1);
    else
      y = ValueOf(*object, series.FieldType, series.Location);
    if (!y) continue;
    // Charts hold single precision.
    points.push_back({static_cast<float>(x), static_cast<float>(*y)});
  }
  return points;
}

// False means nothing was chosen and the filter is unchanged. A choice that holds null is still a
// choice and is stored as null.
bool TKySGPlotFamily::ChooseObjectFilter(TKySubPlot& subPlot) const {
  IKyPlotChoosers* choosers = KyPlotChoosers();
  if (!choosers || !subPlot.ObjectType) return false;
  TKyPlot* plot = subPlot.Plot();
  const std::optional<TKyObject*> chosen = choosers->ChooseFilter(
      *subPlot.ObjectType, subPlot.ObjectFilter, plot && plot->PlotList() ? plot->PlotList()->DataModel() : nullptr);
  if (!chosen) return false;
  subPlot.ObjectFilter = *chosen;
  return true;
}

namespace {

// Field type and location are written together and only after a choice, so a cancel cannot leave a
// mixed address.
bool ChooseField(TKySubPlot& subPlot, std::uint16_t& fieldType, std::int32_t& location) {
  IKyPlotChoosers* choosers = KyPlotChoosers();
  if (!choosers || !subPlot.ObjectType) return false;
  TKyPlot* plot = subPlot.Plot();
  const std::optional<TKyFieldAddress> chosen = choosers->ChooseField(
      *subPlot.ObjectType, plot && plot->PlotList() ? plot->PlotList()->DataModel() : nullptr);
  if (!chosen) return false;
  fieldType = chosen->FieldType;
  location = chosen->Location;
  return true;
}

}  // namespace

// SortOrder and SortFilter stay as they are; a kept sort filter has no effect while SortField is
// not 502.
bool TKySGPlotFamily::ChooseSortField(TKySubPlot& subPlot) const {
  return ChooseField(subPlot, subPlot.SortField, subPlot.SortLocation);
}

bool TKySGPlotFamily::ChooseHorizontalField(TKySubPlot& subPlot) const {
  return ChooseField(subPlot, subPlot.HorizontalField, subPlot.HorizontalLocation);
}

bool TKySGPlotFamily::DefineAdvancedSort(TKySubPlot& subPlot) const {
  IKyPlotChoosers* choosers = KyPlotChoosers();
  TKyPlot* plot = subPlot.Plot();
  TKyPlotList* list = plot ? plot->PlotList() : nullptr;
  if (!choosers || !subPlot.ObjectType || !list) return false;
  // The dialog gets a plain pointer to the present sort filter; the sub-plot owns it until the new
  // one replaces it below.
  std::optional<std::unique_ptr<TKyObject>> defined =
      choosers->DefineAdvancedSort(*subPlot.ObjectType, subPlot.SortFilter.get(), list->DataModel());
  // Cancelled, or the sort removed in the dialog: the sub-plot stays as it was.
  if (!defined || !*defined) return false;
  subPlot.SortFilter = std::move(*defined);
  const IKyPlotFilterAccess* filters = list->FilterAccess();
  if (filters && filters->SortConditionCount(*subPlot.SortFilter) > 0) {
    subPlot.SortField = kKyAdvancedSortField;
    subPlot.SortLocation = 0;
  }
  return true;
}

// Created on first use and alive until the program ends, so plot lists can keep its address.
const TKySGPlotFamily& KySGPlotFamily() {
  static const TKySGPlotFamily family;
  return family;
}

void KySetSubPlotSort(TKySubPlot& subPlot, TKyObject* sortObject, std::uint16_t sortField,
                      std::unique_ptr<TKyObject> advancedSortFilter, std::uint8_t sortOrder,
                      int sortLocation) {
  subPlot.SortObject = sortObject;
  subPlot.SortField = sortField;
  subPlot.SortOrder = sortOrder;
  subPlot.SortLocation = sortLocation;
  subPlot.SortFilter = std::move(advancedSortFilter);
}

}  // namespace ky
