/*
 * Shows the plot records of one level as grid rows and passes cell edits on to the open plot
 * windows. The generic grid picks its record class from the plot list's family at construction;
 * the level then decides both the default columns and how far an edit refreshes. Its two
 * subclasses choose whether a series row also names its owners, and the series grid supplies its
 * own rows from one axis group. The designer is reached through a single shared opener, which is
 * swapped and copied under a mutex.
 */
#include "plots/grids/PlotGrids.h"

#include <algorithm>
#include <mutex>

#include "grids/CaseGridLayouts.h"
#include "plots/PlotFields.h"

namespace ky {

using namespace plot_field;

namespace {

std::mutex gOpenerMutex;
TKyPlotDesignerOpener gOpener;

// Series leaves the switch and shares the final return, so a value outside the named levels also
// yields the series class.
const TKyObjectClass& RecordClassOf(TKyPlotLevel level) {
  switch (level) {
    case TKyPlotLevel::Plot: return TKyPlot::StaticClass();
    case TKyPlotLevel::SubPlot: return TKySubPlot::StaticClass();
    case TKyPlotLevel::AxisGroup: return TKyVertAxisGroup::StaticClass();
    case TKyPlotLevel::Series: break;
  }
  return TKyPlotSeries::StaticClass();
}

// The family's record type of the level (the case knows a family's plots under its names),
// else the framework's.
const TKyObjectClass& RecordClassOf(const TKyPlotList& list, TKyPlotLevel level) {
  // The level is used as an index here, so the order has to follow the numeric values of
  // TKyPlotLevel. A new or moved level would pick the wrong kind or read past the four entries.
  const TKyPlotRecordKind kinds[4] = {TKyPlotRecordKind::Plot, TKyPlotRecordKind::SubPlot,
                                      TKyPlotRecordKind::VertAxisGroup, TKyPlotRecordKind::Series};
  const TKyObjectClass* cls = list.Family().RecordClass(kinds[static_cast<int>(level)]);
  return cls != nullptr ? *cls : RecordClassOf(level);
}

// Widths are at least wide enough for a short value and header at our default font.
void Column(TKyStringGridCust& layout, std::uint16_t field, int location, int width, int decimals = 0) {
  // A requested 40 becomes 64 while 150 stays 150, so the small widths in the column lists below
  // come out equal.
  layout.AddColumn(field, location, false, std::max(width, 64), decimals, 8);
}

void AxisColumns(TKyStringGridCust& layout) {
  // Field and location together tell columns apart: the auto, value and round fields of the scale
  // come at location 0 and again at 1, the increment only at 0.
  for (auto [field, location, width, decimals] : std::initializer_list<std::tuple<std::uint16_t, int, int, int>>{
           {PLAxisVisible, 0, 40, 0}, {PLInverted, 0, 40, 0}, {PLLogarithmic, 0, 40, 0}, {PLScaleInc, 0, 60, 2},
           {PLScaleAuto, 0, 40, 0}, {PLScaleValue, 0, 60, 2}, {PLScaleRound, 0, 40, 0}, {PLScaleAuto, 1, 40, 0},
           {PLScaleValue, 1, 60, 2}, {PLScaleRound, 1, 40, 0}})
    Column(layout, field, location, width, decimals);
}

}  // namespace

TKyPlotDesignerOpener SetKyPlotDesignerOpener(TKyPlotDesignerOpener opener) {
  std::lock_guard lock(gOpenerMutex);
  // After the swap the parameter holds the previous opener, which the caller gets back and can
  // reinstall later.
  std::swap(gOpener, opener);
  return opener;
}

// The list may be null, which leaves the grid without a record class. It is kept as a plain
// pointer and not owned.
TKyGenericPlotRelatedGrid::TKyGenericPlotRelatedGrid(TKyStringGridCust* layout, TKyPlotList* list,
                                                     TKyGenericDataModel* model, TKyPlotLevel level)
    : TKyGenericDataModelStringGrid(80, layout, list ? &RecordClassOf(*list, level) : nullptr, nullptr, model),
      list_(list),
      level_(level) {}

void TKyGenericPlotRelatedGrid::RefreshDisplay() {
  TKyGenericDataModelStringGrid::RefreshDisplay();
  if (refreshed_) refreshed_();
}

void TKyGenericPlotRelatedGrid::SetLocalMenuOptions() { TKyGenericDataModelStringGrid::SetLocalMenuOptions(); }

void TKyGenericPlotRelatedGrid::DoShowDialog() {
  // The opener is copied under the lock and called after its release. Called under the lock, an
  // opener that installs another one would block on the same mutex.
  TKyPlotDesignerOpener opener;
  {
    std::lock_guard lock(gOpenerMutex);
    opener = gOpener;
  }
  if (!opener || !list_) return;
  // When the current row has no plot object the cast gives null, and the designer is still opened,
  // with nothing selected.
  opener(*list_, dynamic_cast<TKyPlotRelatedObject*>(GetRecord(CurrentRow())));
}

void TKyGenericPlotRelatedGrid::DoInsert() { DoShowDialog(); }

void TKyGenericPlotRelatedGrid::FieldChanged(int col, int row, TKyObject* record) {
  TKyGenericDataModelStringGrid::FieldChanged(col, row, record);
  auto* object = dynamic_cast<TKyPlotRelatedObject*>(record);
  // Other record types, objects the list does not own and lists without displays end here, with
  // only the base class handling done.
  if (!object || !list_ || !list_->Displays() || !list_->Owns(object)) return;
  const std::uint16_t field = FieldTypeOfColumn(col);
  // Editing SOX in a sub-plot row therefore re-lays out the whole plot, while PLColor in the same
  // row only refreshes that sub-plot's charts.
  const bool layoutChange = object->Level() == TKyPlotLevel::Plot ||
                            (object->Level() == TKyPlotLevel::SubPlot &&
                             (field == PLVisible || field == SOX || field == SOY));
  if (layoutChange)
    list_->Displays()->RefreshPlotLayout(object->GetPlot());
  else if (TKySubPlot* sub = object->GetSubPlot())
    list_->Displays()->RefreshSubPlotCharts(sub);
}

// Only the series level reads ownerColumns; the other levels add the same columns either way.
// Optional columns depend on what the plot family supports.
void TKyGenericPlotRelatedGrid::AddLevelColumns(TKyStringGridCust& layout, bool ownerColumns) {
  InitCustDefaults(layout);
  layout.AddColumn(0, 0, false, 0, 0, 0);  // the hidden row number
  // Without a list the default family decides which optional columns appear.
  const TKyPlotFamily& family = list_ ? list_->Family() : KyDefaultPlotFamily();
  switch (level_) {
    case TKyPlotLevel::Plot:
      Column(layout, PlotName, 0, 150);
      Column(layout, PlotSeriesCount, 0, 35);
      Column(layout, PLAutoShow, 0, 85);
      Column(layout, PLAutoTileSubPlots, 0, 120);
      return;
    case TKyPlotLevel::SubPlot:
      Column(layout, PlotName, 0, 150);
      Column(layout, SubPlotNum, 0, 40);
      Column(layout, PlotSeriesCount, 0, 35);
      if (family.HasObjectFilter()) {
        Column(layout, FilterName, 0, 40);
        Column(layout, plot_field::ObjectType, 0, 40);
      }
      // The sort uses location 1 of WhoAmI and VariableName, which keeps these columns apart from
      // the same fields at location 0 further down.
      if (family.HasObjectSort() && family.UsesSingleObjects()) Column(layout, WhoAmI, 1, 35);
      if (family.HasObjectSort()) {
        Column(layout, VariableName, 1, 35);
        Column(layout, ConditionType, 0, 35);
      }
      Column(layout, PLVisible, 0, 40);
      Column(layout, PLColor, 0, 40, 2);
      Column(layout, FileName, 0, 40, 2);
      Column(layout, SOX, 0, 40);
      Column(layout, SOX, 1, 40);
      Column(layout, SOY, 0, 40);
      Column(layout, SOY, 1, 40);
      if (family.UsesSingleObjects()) Column(layout, WhoAmI, 0, 35);
      Column(layout, VariableName, 0, 35);
      AxisColumns(layout);
      // A sub-plot has three captions, at locations 0 to 2; an axis group gets location 0 only.
      for (int location = 0; location <= 2; ++location) {
        Column(layout, PLCaptionVisible, location, 40);
        Column(layout, PLCaptionText, location, 50);
        Column(layout, SOFontSize, location, 50);
      }
      return;
    case TKyPlotLevel::AxisGroup:
      Column(layout, PlotName, 0, 150);
      Column(layout, SubPlotNum, 0, 40);
      Column(layout, AxisGroupNum, 0, 60);
      Column(layout, PlotSeriesCount, 0, 35);
      AxisColumns(layout);
      Column(layout, PLCaptionVisible, 0, 40);
      Column(layout, PLCaptionText, 0, 50);
      Column(layout, SOFontSize, 0, 50);
      return;
    case TKyPlotLevel::Series:
      if (ownerColumns) {
        Column(layout, PlotName, 0, 150);
        Column(layout, SubPlotNum, 0, 40);
        Column(layout, AxisGroupNum, 0, 60);
      }
      if (family.UsesSingleObjects()) Column(layout, WhoAmI, 0, ownerColumns ? 150 : 70);
      Column(layout, VariableName, 0, ownerColumns ? 100 : 90);
      // PLStyle asks for 35: with owner columns Column raises it to 64, without them it becomes 80
      // here.
      for (auto [field, width] : std::initializer_list<std::pair<std::uint16_t, int>>{
               {PLStyle, 35}, {PLVisible, 35}, {PLColor, 35}, {PLThickness, 50}, {SODashed, 60}, {PLStairs, 30},
               {PLSymbolEvery, 40}, {plot_field::SymbolType, 55}, {SOWidth, 35}, {SOHeight, 35}})
        // The designer's list is read without scrolling its headers: wide enough for them.
        Column(layout, field, 0, ownerColumns ? width : std::max(width, 80));
      return;
  }
}

void TKyPlotLevelGrid::SetDefaultData(TKyStringGridCust& layout) { AddLevelColumns(layout, true); }

TKySpecificPlotSeriesGrid::TKySpecificPlotSeriesGrid(TKyStringGridCust* layout, TKyPlotList* list,
                                                     TKyGenericDataModel* model)
    : TKyGenericPlotRelatedGrid(layout, list, model, TKyPlotLevel::Series) {}

void TKySpecificPlotSeriesGrid::SetSeriesList(TKyVertAxisGroup* group) {
  group_ = group;
  RefreshData();
}

// The records must be in place before the sort, and the sort done before the display is updated,
// or the grid would show old rows or unsorted ones.
void TKySpecificPlotSeriesGrid::RefreshData() {
  ClearInitialLoad();
  SetRecords(SourceRecords());
  ResortRecords();
  UpdateDisplay();
}

void TKySpecificPlotSeriesGrid::SetDefaultData(TKyStringGridCust& layout) { AddLevelColumns(layout, false); }

std::vector<TKyObject*> TKySpecificPlotSeriesGrid::SourceRecords() {
  std::vector<TKyObject*> out;
  // A group that left the list (it may be freed: compared, never touched) shows nothing.
  if (!PlotList() || !PlotList()->Holds(group_)) return out;
  // The rows are plain pointers to series the group holds, so the data has to be refreshed after
  // series are added to or removed from it.
  for (const auto& series : group_->Series()) out.push_back(series.get());
  return out;
}

}  // namespace ky
