// The plot definitions of one tool: find-or-create access by plot name and numbers (how
// auxiliary data and the designer address plot objects), deletion with the right display
// refresh, the designer's selection, and the binary block of the case file.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "objects/KyDataModelHooks.h"
#include "plots/PlotModel.h"

namespace ky {

class TKyStream;

// The open windows of a plot list (the charts layer installs one).
class IKyPlotDisplays {
 public:
  virtual ~IKyPlotDisplays() = default;
  virtual void ClosePlotDisplays(TKyPlot* plot) = 0;
  // Every plot's windows when Plot is null.
  virtual void RebuildPlotDisplays(TKyPlot* plot) = 0;
  virtual void RefreshSubPlotCharts(TKySubPlot* subPlot) = 0;
  // The charts of the plot (every plot for null) show exactly when their sub-plot is visible,
  // placed by the present tiling.
  virtual void RefreshPlotLayout(TKyPlot* /*plot*/) {}
};

// How the stream, files and grids write and find a sub-plot's filters (the filter layer
// installs one); without it no filter of the global filter list travels, no sort filter is
// read and a filter name clears nothing but names nothing either.
class IKyPlotFilterAccess {
 public:
  virtual ~IKyPlotFilterAccess() = default;
  // The filter's index in the global filter list, or -1 when it is not one of them.
  virtual int GlobalFilterIndex(const TKyObject* filter) const = 0;
  virtual TKyObject* GlobalFilterAt(int index) const = 0;
  // The filter that took the index in the global filter list a file brought along last.
  virtual TKyObject* LoadedFilterAt(int index) const = 0;
  // The filter a file or grid names for the object type (a filter name or an object
  // reference); null when the text names none.
  virtual TKyObject* FindFilter(const TKyObjectClass* objectType, std::string_view text,
                                TKyGenericDataModel* model) const = 0;
  // How the filter is named for the object type, read back by FindFilter.
  virtual std::string FilterText(const TKyObject& filter, const TKyObjectClass* objectType) const = 0;
  // The object type a sort filter tests (null when none), and its record in the stream.
  virtual const TKyObjectClass* FilterObjectType(const TKyObject* filter) const = 0;
  virtual bool WriteFilter(const TKyObject& filter, TKyStream& stream, int version) const = 0;
  virtual std::unique_ptr<TKyObject> ReadFilter(const TKyObjectClass* objectType,
                                                TKyStream& stream, int version,
                                                std::string& errorText) const = 0;
  // An advanced sort: its number of conditions, their text (one line each) and the order it
  // puts objects in (in place; objects that compare equal keep their order).
  virtual int SortConditionCount(const TKyObject& /*sortFilter*/) const { return 0; }
  virtual std::string SortConditionText(const TKyObject& /*sortFilter*/) const { return {}; }
  virtual void SortBy(const TKyObject& /*sortFilter*/, std::vector<TKyObject*>& /*objects*/) const {}
};

// The class of each level's records.
const TKyObjectClass& KyPlotRecordClass(TKyPlotRecordKind kind);

// Also the plot list a data model owns: auxiliary data reach it by plot name and numbers.
// One node of the designer's tree: its text, image (0 plot, 1 sub-plot, 2 axis group or a
// summary of many series, 3 series or a place to drop them), the object it stands for (none
// for a placeholder) and whether it is expanded.
struct TKyPlotTreeNode {
  std::string Text;
  int Image = 0;
  TKyPlotRelatedObject* Data = nullptr;
  bool Expanded = false;
  std::vector<TKyPlotTreeNode> Children;
};

// An axis group with more series than this shows one summary node.
inline constexpr int kKyMaxSeriesNodes = 100;

class TKyPlotList : public IKyPlotList {
 public:
  explicit TKyPlotList(TKyGenericDataModel* dataModel,
                       const TKyPlotFamily* family = nullptr);
  ~TKyPlotList() override;
  TKyPlotList(const TKyPlotList&) = delete;
  TKyPlotList& operator=(const TKyPlotList&) = delete;

  TKyGenericDataModel* DataModel() const { return dataModel_; }
  const TKyPlotFamily& Family() const { return *family_; }
  void SetDisplays(IKyPlotDisplays* displays) { displays_ = displays; }
  IKyPlotDisplays* Displays() const { return displays_; }
  void SetFilterAccess(const IKyPlotFilterAccess* access) { filters_ = access; }
  const IKyPlotFilterAccess* FilterAccess() const { return filters_; }

  const std::vector<std::unique_ptr<TKyPlot>>& Plots() const { return plots_; }
  int Count() const { return static_cast<int>(plots_.size()); }

  TKyPlot* NewPlot(std::string_view name);
  // NewPlot with sub-plot 1 and its axis group 1.
  TKyPlot* AddPlot(std::string_view name);
  TKyPlot* FindPlotByName(std::string_view name) const;
  // The family's default name for the objects' fields, followed by " 2", " 3" ... while a
  // plot of that name exists.
  std::string UniquePlotName(const std::vector<TKyObject*>& objects, const std::vector<std::uint16_t>& fields) const;
  // The same from the family's default name for a plot of the object type and fields.
  std::string UniquePlotNameForObjectType(const TKyObjectClass* objectType,
                                          const std::vector<TKyFieldAddress>& fields) const;
  std::string UniqueName(std::string_view base) const;

  // Find-or-create by name and number texts (null when a number text is not an integer).
  TKySubPlot* GetSubPlot(std::string_view plotName, std::string_view subPlotText);
  TKyVertAxisGroup* GetAxisGroup(std::string_view plotName, std::string_view subPlotText,
                                 std::string_view groupText);
  TKyPlotSeries* GetSeries(std::string_view plotName, std::string_view subPlotText, int location,
                           std::uint16_t fieldType, TKyObject* object,
                           std::string_view groupText);
  TKyPlotSeries* AddSeries(TKyVertAxisGroup* axisGroup, TKyObject* object, int location,
                           std::uint16_t fieldType);
  // The same addressing without creating anything.
  TKySubPlot* FindSubPlot(std::string_view plotName, std::string_view subPlotText) const;
  TKyVertAxisGroup* FindAxisGroup(std::string_view plotName, std::string_view subPlotText,
                                  std::string_view groupText) const;
  TKyPlotSeries* FindSeries(std::string_view plotName, std::string_view subPlotText,
                            int location, std::uint16_t fieldType, const TKyObject* object,
                            std::string_view groupText) const;

  // Every object of the sample's level, in tree order, without duplicates.
  void CollectObjectsOfKind(std::vector<TKyPlotRelatedObject*>& list,
                            const TKyPlotRelatedObject& sample) const;
  // Every series in tree order; with GroupIndexes, the running number (from 1) of the axis
  // group that holds each.
  void CollectAllSeries(std::vector<TKyPlotSeries*>& list,
                        std::vector<int>* groupIndexes = nullptr) const;

  // Takes an object of this list out of its owner and frees it; with Notify the displays
  // are told first. False, and nothing done, for an object of another list.
  bool DeletePlotObject(TKyPlotRelatedObject* object, bool notify);
  // Deletes every entry, the last first. Each sub-plot whose charts showed a deleted axis
  // group or series is refreshed once, and each plot that lost a sub-plot is rebuilt once.
  void DeletePlotObjects(const std::vector<TKyPlotRelatedObject*>& list);

  // The designer's tree: a placeholder for an empty list, else one root per plot, a node
  // per sub-plot and per axis group only where there is more than one.
  std::vector<TKyPlotTreeNode> FillTreeNodes() const;

  void SetSelectedObject(const TKyPlotRelatedObject* object);
  TKyPlotRelatedObject* GetSelectedObject() const;

  // The binary plot list block; reading appends. Version is the case file's version.
  bool SaveToStream(TKyStream& stream, int version, std::string* errorText = nullptr) const;
  bool LoadFromStream(TKyStream& stream, int version, std::string& errorText);
  // The sub-plots read since the last call whose filter the block names by its index in the
  // global filter list, with the indexes: a case file's own filters enter that list only
  // after the whole file was read, so its reader resolves them then (LoadedFilterAt).
  void NoteFilterIndex(TKySubPlot* subPlot, int index) { filterIndexes_.emplace_back(subPlot, index); }
  std::vector<std::pair<TKySubPlot*, int>> TakeFilterIndexes() { return std::move(filterIndexes_); }

  // ---- The data model's plot hooks ----
  TKyObject* FindPlot(std::string_view plot) const override;
  TKyObject* FindSubPlot(std::string_view plot, int subPlot) const override;
  TKyObject* FindAxisGroup(std::string_view plot, int subPlot, int group) const override;
  TKyObject* FindSeries(std::string_view plot, int subPlot, int group, std::uint16_t fieldType,
                        int location) const override;
  TKyObject* MakePlot(std::string_view plot) override;
  TKyObject* MakeSubPlot(std::string_view plot, int subPlot) override;
  TKyObject* MakeAxisGroup(std::string_view plot, int subPlot, int group) override;
  TKyObject* MakeSeries(std::string_view plot, int subPlot, int group, std::uint16_t fieldType,
                        int location) override;
  bool CanPlot(std::uint16_t fieldType, int location) const override;
  bool Remove(TKyObject* record) override;
  std::vector<TKyObject*> Records(TKyPlotRecordKind kind) const override;
  void RebuildPlotWindows() override;

  // Whether the object belongs to a plot of this list.
  bool Owns(TKyPlotRelatedObject* object) const;
  // Whether the pointer is an object of this list's tree; it is compared, never followed,
  // so it may be a pointer that was freed.
  bool Holds(const void* object) const;

 private:
  friend class TKyPlot;
  void Append(std::unique_ptr<TKyPlot> plot) { plots_.push_back(std::move(plot)); }
  void Unlink(TKyPlotRelatedObject* object, bool notify);

  TKyGenericDataModel* dataModel_;
  const TKyPlotFamily* family_;
  IKyPlotDisplays* displays_ = nullptr;
  const IKyPlotFilterAccess* filters_ = nullptr;
  std::vector<std::unique_ptr<TKyPlot>> plots_;
  std::vector<std::pair<TKySubPlot*, int>> filterIndexes_;
};

}  // namespace ky
