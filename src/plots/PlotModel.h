// Plot definitions: a plot holds numbered sub-plots (one chart each), a sub-plot holds
// numbered vertical axis groups (one vertical axis each) and an axis group holds series
// (one line each). Every level stores its own look, so a definition can be saved, edited
// field by field and turned into charts at any time. Where the data comes from is decided
// by the plot family (TKyPlotFamily) that the plot list was made with.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "objects/KyDataModelHooks.h"
#include "objects/KyObject.h"
#include "objects/SGFieldList.h"

namespace ky {

class TKyGenericDataModel;
class TKyPlotList;
class TKyPlot;
class TKySubPlot;
class TKyVertAxisGroup;
// The series of plot definitions live in a namespace of their own inside ky: the point
// series of the foundations' plotter (SeriesPlotterInfo.h) bears the same name, and the two
// classes must not share linker symbols in a program that links both.
inline namespace plot_definitions {
class TKyPlotSeries;
}

enum class TKyPlotLevel : std::uint8_t { Plot, SubPlot, AxisGroup, Series };

// One point of a chart series.
struct TKyPlotDataPoint {
  double X = 0;
  double Y = 0;
  bool operator==(const TKyPlotDataPoint&) const = default;
};

// A caption of a chart or an axis.
struct TKyPlotHeader {
  bool Visible = true;
  std::string Text;
  std::int32_t FontSize = 12;
  bool operator==(const TKyPlotHeader&) const = default;
};

// One chart axis.
struct TKyAxis {
  bool Visible = true;
  bool Inverted = false;
  bool Logarithmic = false;
  float Increment = 0;
  bool AutoMinimum = true;
  float Minimum = 0;
  bool MinimumRound = false;
  bool AutoMaximum = true;
  float Maximum = 0;
  bool MaximumRound = false;
  TKyPlotHeader Caption;
  bool operator==(const TKyAxis&) const = default;
};

// What a family of plots decides: whether series name objects, whether sub-plots chart the
// objects of a type through a filter and in a sort order, and its default names.
class TKyPlotFamily {
 public:
  virtual ~TKyPlotFamily() = default;
  virtual bool HasAutoShow() const { return false; }
  virtual bool HasObjectFilter() const { return false; }
  virtual bool HasObjectSort() const { return false; }
  virtual bool UsesSingleObjects() const { return false; }
  virtual bool HasObject() const { return true; }
  // The name a new plot gets before it is made unique.
  virtual std::string DefaultPlotName() const { return "Initial Plot"; }
  // The name a new plot of the objects' fields gets before it is made unique.
  virtual std::string DefaultPlotName(const std::vector<TKyObject*>& /*objects*/,
                                      const std::vector<std::uint16_t>& /*fields*/) const {
    return DefaultPlotName();
  }
  // The name a new plot of an object type and its fields gets before it is made unique.
  virtual std::string DefaultPlotNameForObjectType(const TKyObjectClass* /*objectType*/,
                                                   const std::vector<TKyFieldAddress>& /*fields*/,
                                                   const TKyGenericDataModel* /*model*/) const {
    return DefaultPlotName();
  }
  // Whether a series of the object and field may be added.
  virtual bool AcceptsSeries(const TKyObject* object, std::uint16_t fieldType,
                             int location) const;
  // The caption of a series' field: its variable name, with the location when not 0.
  virtual std::string SeriesFieldCaption(const TKyPlotSeries& series) const;
  // The texts of a sub-plot's horizontal and sort fields.
  virtual std::string HorizontalFieldCaption(const TKySubPlot& subPlot) const;
  virtual std::string SortFieldCaption(const TKySubPlot& subPlot) const;
  // Brings the objects a sub-plot charts up to date (nothing where sub-plots chart none).
  virtual void RebuildObjectList(TKySubPlot& /*subPlot*/) const {}
  // The points of a series. For the symbol series of a line series only the points whose
  // index modulo SymbolEvery is the series' SymbolOffset.
  virtual std::vector<TKyPlotDataPoint> SeriesPoints(const TKyPlotSeries& /*series*/,
                                                 bool /*symbolSeries*/) const {
    return {};
  }
  // The choosers of a sub-plot's settings (the designer's buttons, the grids' toggles),
  // through the installed dialogs: whether the sub-plot changed. A cancelled dialog changes
  // nothing; a family that does not choose a setting answers false.
  virtual bool ChooseObjectType(TKySubPlot& /*subPlot*/) const { return false; }
  virtual bool ChooseObjectFilter(TKySubPlot& /*subPlot*/) const { return false; }
  virtual bool ChooseSortObject(TKySubPlot& /*subPlot*/) const { return false; }
  virtual bool ChooseSortField(TKySubPlot& /*subPlot*/) const { return false; }
  virtual bool DefineAdvancedSort(TKySubPlot& /*subPlot*/) const { return false; }
  virtual bool ChooseHorizontalObject(TKySubPlot& /*subPlot*/) const { return false; }
  virtual bool ChooseHorizontalField(TKySubPlot& /*subPlot*/) const { return false; }
  // The object types of the family's plots, sub-plots, axis groups and series in files and
  // grids (null: the plain ones).
  virtual const TKyObjectClass* RecordClass(TKyPlotRecordKind /*kind*/) const { return nullptr; }
  // Bytes the binary block writes as 0 after each series record and skips when read.
  virtual int SeriesRecordTailBytes() const { return 0; }
};

// The whoAmI style that leaves out the owners' path.
inline constexpr int kKyPlotWhoAmIShort = 1;

// The family of plain definitions: series name objects, nothing else is gated on.
const TKyPlotFamily& KyDefaultPlotFamily();

// The default series colours (0x00BBGGRR): blue, red, green, grey, navy, maroon, purple,
// teal, black, aqua, fuchsia, lime, silver.
inline constexpr std::int32_t kKyPlotPalette[13] = {
    0xFF0000, 0x0000FF, 0x008000, 0x808080, 0x800000, 0x000080, 0x800080,
    0x808000, 0x000000, 0xFFFF00, 0xFF00FF, 0x00FF00, 0xC0C0C0};

// Objects made with an owner are taken by it: make them with new or through the owner's
// Add operations, never on the stack.
class TKyPlotRelatedObject : public TKyObject {
 public:
  bool Moved = false;
  bool Expanded = false;
  bool Focused = false;

  virtual TKyPlotLevel Level() const = 0;
  virtual void SetExpanded(bool value) { Expanded = value; }
  virtual TKyPlotRelatedObject* GetParentObject() const = 0;
  virtual TKyPlot* GetPlot() = 0;
  virtual TKySubPlot* GetSubPlot() = 0;
  virtual TKyVertAxisGroup* GetVertAxisGroup() = 0;
  virtual TKyPlotSeries* GetPlotSeries() = 0;
  // The children in list order (empty for a series).
  virtual std::vector<TKyPlotRelatedObject*> Children() const { return {}; }
  const TKyPlotFamily& Family();

  // The object that takes a dragged object of the kind: none for a plot, else the plot,
  // sub-plot or axis group that this object stands for.
  TKyPlotRelatedObject* DropTargetFor(TKyPlotLevel kind);
  // False only when both objects belong to sub-plots that chart different object types.
  bool CanReceiveFrom(TKyPlotRelatedObject& other);
  // Moves the objects of the list (children of another owner) into this object's child list,
  // resolves clashes of numbers and duplicate series, and has the open windows rebuilt.
  // Whether anything moved.
  bool MoveChildrenHere(const std::vector<TKyPlotRelatedObject*>& list);

 protected:
  // Child-list operations of the owners, used by moves and deletion.
  friend class TKyPlotList;
  virtual bool HasChildList() const { return false; }
  virtual std::unique_ptr<TKyPlotRelatedObject> TakeChild(TKyPlotRelatedObject*) {
    return nullptr;
  }
  virtual void AppendChild(std::unique_ptr<TKyPlotRelatedObject>) {}
  virtual void ResolveMovedChildren() {}
  virtual void SetParentObject(TKyPlotRelatedObject*) {}
};

inline namespace plot_definitions {

class TKyPlotSeries : public TKyPlotRelatedObject {
 public:
  TKyPlotSeries(TKyObject* object, TKyVertAxisGroup* axisGroup, TKyGenericDataModel* dataModel,
                int location, std::uint16_t fieldType);
  // The field protocol's descriptor ("PlotSeries").
  static const TKyObjectClass& StaticClass();
  // The family's object type, else StaticClass.
  const TKyObjectClass& Class() const override;
  int CheckValidity(int mode, std::uint16_t fieldType, int location, std::string& reason) const override;
  // The enumerated settings step through their cycles.
  bool Toggle(std::uint16_t fieldType, int location, bool forceOn, bool forceOff, bool& multiValued,
              std::u16string& nextCaption, std::u16string& otherCaption, const std::string& text) override;
  bool GetFieldFlag(std::uint16_t fieldType, int location) const override;
  // The field caption and the object; unless short, then each owner's pretty name and its
  // own text ("Axis Group : 2"), all joined by a blank, a backslash and a blank.
  std::string whoAmI(int style, int width) const override;

  TKyObject* Object = nullptr;
  std::uint16_t FieldType = 0;
  std::int32_t Location = 0;
  TKyGenericDataModel* DataModel = nullptr;
  std::uint8_t Style = 1;       // 1 line, 0 points only
  bool Visible = true;
  std::int32_t Color = 0;
  std::uint8_t DashStyle = 0;   // solid, dash, dot, dash dot, dash dot dot
  std::int32_t Thickness = 1;
  std::uint8_t Stairs = 0;      // none, stairs, inverted stairs
  std::int32_t SymbolEvery = 0;
  std::uint8_t SymbolType = 7;
  std::int32_t SymbolWidth = 5;
  std::int32_t SymbolHeight = 5;
  std::int32_t SymbolOffset = 0;  // set when the chart is built; not stored

  TKyVertAxisGroup* AxisGroup() const { return axisGroup_; }
  TKyPlotLevel Level() const override { return TKyPlotLevel::Series; }
  TKyPlotRelatedObject* GetParentObject() const override;
  TKyPlot* GetPlot() override;
  TKySubPlot* GetSubPlot() override;
  TKyVertAxisGroup* GetVertAxisGroup() override { return axisGroup_; }
  TKyPlotSeries* GetPlotSeries() override { return this; }

  // The field's variable name, with a colon and the location when it is not 0.
  virtual std::string FieldCaption() const;
  // The field caption, then the separator and the object's identifier when there is one.
  std::string GetCaption(std::string_view separator) const;
  // The series' identity inside a chart: the caption with ", ", and the axis group number
  // when it is not 1.
  std::string GetChartTitle() const;
  // Same object (or a family without objects), field and location.
  bool SameSeriesAs(const TKyObject* object, std::uint16_t fieldType, int location) const;

 protected:
  void SetParentObject(TKyPlotRelatedObject* owner) override;

 private:
  TKyVertAxisGroup* axisGroup_;
};

}  // namespace plot_definitions

class TKyVertAxisGroup : public TKyPlotRelatedObject {
 public:
  TKyVertAxisGroup(int number, TKySubPlot* subPlot);
  static const TKyObjectClass& StaticClass();  // "PlotVertAxisGroup"
  // The family's object type, else StaticClass.
  const TKyObjectClass& Class() const override;
  int CheckValidity(int mode, std::uint16_t fieldType, int location, std::string& reason) const override;
  std::string whoAmI(int style, int width) const override;

  std::int32_t Number;
  TKyAxis Axis;

  TKySubPlot* SubPlot() const { return subPlot_; }
  const std::vector<std::unique_ptr<TKyPlotSeries>>& Series() const { return series_; }
  int SeriesCount() const { return static_cast<int>(series_.size()); }

  TKyPlotLevel Level() const override { return TKyPlotLevel::AxisGroup; }
  TKyPlotRelatedObject* GetParentObject() const override;
  TKyPlot* GetPlot() override;
  TKySubPlot* GetSubPlot() override { return subPlot_; }
  TKyVertAxisGroup* GetVertAxisGroup() override { return this; }
  TKyPlotSeries* GetPlotSeries() override;
  std::vector<TKyPlotRelatedObject*> Children() const override;

  // A new series coloured with the sub-plot's next free palette colour.
  TKyPlotSeries* AddSeries(TKyObject* object, std::uint16_t fieldType,
                           TKyGenericDataModel* dataModel, int location);
  TKyPlotSeries* FindSeries(const TKyObject* object, std::uint16_t fieldType, int location) const;
  TKyPlotSeries* OtherSeries(const TKyPlotSeries* series) const;
  // This group when every series shows the field (an empty group qualifies), else the
  // sub-plot's answer.
  TKyVertAxisGroup* FindAxisGroupWithField(std::uint16_t fieldType, int location);
  TKyVertAxisGroup* FindAxisGroupWithObject(const TKyObject* object);
  bool ShowsOnlyField(std::uint16_t fieldType, int location) const;
  bool ShowsOnlyObject(const TKyObject* object) const;
  // Frees a series of this group; false when it is not one.
  bool DeleteSeries(TKyPlotSeries* series);

 protected:
  friend class plot_definitions::TKyPlotSeries;
  bool HasChildList() const override { return true; }
  std::unique_ptr<TKyPlotRelatedObject> TakeChild(TKyPlotRelatedObject* child) override;
  void AppendChild(std::unique_ptr<TKyPlotRelatedObject> child) override;
  void ResolveMovedChildren() override;
  void SetParentObject(TKyPlotRelatedObject* owner) override;

 private:
  TKySubPlot* subPlot_;
  std::vector<std::unique_ptr<TKyPlotSeries>> series_;
};

class TKySubPlot : public TKyPlotRelatedObject {
 public:
  TKySubPlot(int number, TKyPlot* plot);
  static const TKyObjectClass& StaticClass();  // "SubPlot"
  // The family's object type, else StaticClass.
  const TKyObjectClass& Class() const override;
  int EnterAuthorityLevel(std::uint16_t fieldType, int location) const override;
  int CheckValidity(int mode, std::uint16_t fieldType, int location, std::string& reason) const override;
  // Whether the family opens the field (object filter, sort, single objects).
  bool FieldGateOpen(std::uint16_t fieldType, int location) const;
  // Dialog fields open their chooser (unless both forces are set, a probe); the others as
  // on every level.
  bool Toggle(std::uint16_t fieldType, int location, bool forceOn, bool forceOff, bool& multiValued,
              std::u16string& nextCaption, std::u16string& otherCaption, const std::string& text) override;
  bool GetFieldFlag(std::uint16_t fieldType, int location) const override;
  // The options file, the field and filter names (and the horizontal object where the family
  // charts single objects) may be emptied.
  bool AcceptsBlankEntry(std::uint16_t fieldType, int location) const override;
  std::string whoAmI(int style, int width) const override;
  // The family's choosers (see TKyPlotFamily): whether the sub-plot changed.
  bool ChooseObjectType();
  bool ChooseObjectFilter();
  bool ChooseSortObject();
  bool ChooseSortField();
  bool DefineAdvancedSort();
  bool ChooseHorizontalObject();
  bool ChooseHorizontalField();
  // The open dialog for a chart options file; the file chosen becomes AdvancedOptionsFile.
  bool BrowseAdvancedOptionsFile();

  std::int32_t Number;
  TKyPlotHeader Title;
  TKyPlotHeader Footer;
  std::int32_t BackgroundColor = 0xFFFFFF;
  std::string AdvancedOptionsFile;
  TKyAxis HorizontalAxis;
  const TKyObjectClass* ObjectType = nullptr;
  TKyObject* ObjectFilter = nullptr;  // a filter or another criteria object
  std::vector<TKyObject*> Objects;    // rebuilt before the chart is built
  TKyObject* SortObject = nullptr;
  std::uint16_t SortField = 0;        // 0 none; kKyAdvancedSortField sorts by SortFilter
  std::int32_t SortLocation = 0;
  std::uint8_t SortOrder = 0;         // low-high, high-low, low-high abs, high-low abs
  std::unique_ptr<TKyObject> SortFilter;
  TKyObject* HorizontalObject = nullptr;
  std::uint16_t HorizontalField = 0;
  std::int32_t HorizontalLocation = 0;

  TKyPlot* Plot() const { return plot_; }
  const std::vector<std::unique_ptr<TKyVertAxisGroup>>& AxisGroups() const { return groups_; }
  int AxisGroupCount() const { return static_cast<int>(groups_.size()); }
  int SeriesCount() const;
  bool Visible() const { return visible_; }
  void SetVisible(bool value);
  // The chart's rectangle in percent of the host; reading it tiles first when needed.
  float GetLeft();
  float GetRight();
  float GetTop();
  float GetBottom();
  void SetLeft(float value) { left_ = value; }
  void SetRight(float value) { right_ = value; }
  void SetTop(float value) { top_ = value; }
  void SetBottom(float value) { bottom_ = value; }
  // Without tiling (the stream).
  void SetRectangle(float left, float right, float top, float bottom);
  float StoredLeft() const { return left_; }
  float StoredRight() const { return right_; }
  float StoredTop() const { return top_; }
  float StoredBottom() const { return bottom_; }

  TKyPlotLevel Level() const override { return TKyPlotLevel::SubPlot; }
  void SetExpanded(bool value) override;
  TKyPlotRelatedObject* GetParentObject() const override;
  TKyPlot* GetPlot() override { return plot_; }
  TKySubPlot* GetSubPlot() override { return this; }
  TKyVertAxisGroup* GetVertAxisGroup() override;
  TKyPlotSeries* GetPlotSeries() override;
  std::vector<TKyPlotRelatedObject*> Children() const override;

  TKyVertAxisGroup* FindAxisGroup(int number) const;
  TKyVertAxisGroup* AddAxisGroupNumbered(int number);
  TKyVertAxisGroup* AddAxisGroup();
  TKyVertAxisGroup* OtherAxisGroup(const TKyVertAxisGroup* group) const;
  void SetObjectType(const TKyObjectClass* objectType, TKyObject* filter);
  void ClearHorizontalField();
  void ClearSort();
  // The family's horizontal field text, then the separator and the horizontal object's
  // identifier when the family uses single objects and one is set.
  std::string GetHorizontalCaption(std::string_view separator) const;
  // The family brings Objects up to date (before every chart build).
  void RebuildObjectList();
  TKyVertAxisGroup* FindAxisGroupWithField(std::uint16_t fieldType, int location) const;
  TKyVertAxisGroup* FindAxisGroupWithObject(const TKyObject* object) const;
  std::int32_t NextSeriesColor() const;
  // Sorts the axis groups by number when they are out of order.
  void KeepSorted();
  bool DeleteAxisGroup(TKyVertAxisGroup* group);

 protected:
  friend class TKyVertAxisGroup;
  bool HasChildList() const override { return true; }
  std::unique_ptr<TKyPlotRelatedObject> TakeChild(TKyPlotRelatedObject* child) override;
  void AppendChild(std::unique_ptr<TKyPlotRelatedObject> child) override;
  void ResolveMovedChildren() override;
  void SetParentObject(TKyPlotRelatedObject* owner) override;
  void InsertSorted(std::unique_ptr<TKyVertAxisGroup> group);
  std::string SGGetFieldText(std::uint16_t fieldType, int location, std::uint8_t width,
                             std::uint8_t decimals, int reserved) const override;
  bool PutDataText(std::uint16_t fieldType, const std::string& value, const std::string& extraText,
                   int location) override;

 private:
  TKyPlot* plot_;
  std::vector<std::unique_ptr<TKyVertAxisGroup>> groups_;
  bool visible_ = true;
  float left_ = 0;
  float right_ = 100;
  float top_ = 0;
  float bottom_ = 100;
};

class TKyPlot : public TKyPlotRelatedObject {
 public:
  // Appends itself to the list when one is given.
  TKyPlot(std::string name, TKyPlotList* plotList, const TKyPlotFamily* family = nullptr);
  static const TKyObjectClass& StaticClass();  // "Plot"
  // The family's object type, else StaticClass.
  const TKyObjectClass& Class() const override;
  int CheckValidity(int mode, std::uint16_t fieldType, int location, std::string& reason) const override;
  bool Toggle(std::uint16_t fieldType, int location, bool forceOn, bool forceOff, bool& multiValued,
              std::u16string& nextCaption, std::u16string& otherCaption, const std::string& text) override;
  std::string whoAmI(int style, int width) const override;

  std::uint8_t AutoShow = 0;  // at completion, when the run starts, on request
  std::uint8_t TileMode = 0;  // right then down, down then right, none
  bool LayoutChanged = true;
  std::string Name;

  TKyPlotList* PlotList() const { return plotList_; }
  const TKyPlotFamily& PlotFamily() const { return *family_; }
  const std::vector<std::unique_ptr<TKySubPlot>>& SubPlots() const { return subPlots_; }
  int SubPlotCount() const { return static_cast<int>(subPlots_.size()); }

  TKyPlotLevel Level() const override { return TKyPlotLevel::Plot; }
  void SetExpanded(bool value) override;
  TKyPlotRelatedObject* GetParentObject() const override { return nullptr; }
  TKyPlot* GetPlot() override { return this; }
  TKySubPlot* GetSubPlot() override;
  TKyVertAxisGroup* GetVertAxisGroup() override;
  TKyPlotSeries* GetPlotSeries() override;
  std::vector<TKyPlotRelatedObject*> Children() const override;

  TKySubPlot* FindSubPlot(int number) const;
  TKySubPlot* AddSubPlotNumbered(int number);
  // A sub-plot with the lowest free number and its first axis group.
  TKySubPlot* AddSubPlot();
  TKySubPlot* OtherSubPlot(const TKySubPlot* subPlot) const;
  int SeriesCount() const;
  TKySubPlot* SubPlotWithMostSeries() const;
  void SetTileMode(std::uint8_t mode);
  // Lays the visible sub-plots out by the tile mode when the layout changed.
  void TileSubPlots();
  void KeepSorted();
  bool DeleteSubPlot(TKySubPlot* subPlot);

 protected:
  friend class TKySubPlot;
  bool HasChildList() const override { return true; }
  std::unique_ptr<TKyPlotRelatedObject> TakeChild(TKyPlotRelatedObject* child) override;
  void AppendChild(std::unique_ptr<TKyPlotRelatedObject> child) override;
  void ResolveMovedChildren() override;
  void InsertSorted(std::unique_ptr<TKySubPlot> subPlot);

 private:
  TKyPlotList* plotList_;
  const TKyPlotFamily* family_;
  std::vector<std::unique_ptr<TKySubPlot>> subPlots_;
};

// The lowest number from 1 that no item of the list carries.
template <class Item>
int KyLowestFreeNumber(const std::vector<std::unique_ptr<Item>>& items) {
  for (int n = 1;; ++n) {
    bool used = false;
    for (const auto& item : items)
      if (item->Number == n) {
        used = true;
        break;
      }
    if (!used) return n;
  }
}

// Rounds to the nearest whole number, a half going to the even neighbour.
int KyRoundHalfEven(double value);

}  // namespace ky
