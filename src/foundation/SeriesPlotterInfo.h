// Named series of (X, Y) points for the quick x-y charts (the column plot of a data grid,
// the PV and QV curve results): the series store, the description of the chart lines made
// from it, and the text export. The window that shows a chart lives in the front end and
// is reached through IKyPlotWindow.
//
// Ownership: a TKySeriesPlotterInfoList owns its infos; an info owns its series and, when
// it has one, frees its window; a window that is closed first frees its info (and takes
// it out of its list), see TKyPlotForm.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/ColorHelpers.h"

namespace ky {

struct TKyPlotPoint {
  float X = 0;
  float Y = 0;
};

// A series of points, optionally limited to MaxPoints: once full, each new point replaces
// the oldest one (a ring whose newest entry is at RingIndex).
class TKyPlotSeries {
 public:
  // MaxPoints 0 or below: no limit.
  TKyPlotSeries(std::string name, std::string xName, std::string yName, int32_t maxPoints);

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& XName() const { return xName_; }
  const std::string& YName() const { return yName_; }
  int32_t MaxPoints() const { return maxPoints_; }
  // -1 until the limit is first reached.
  int32_t RingIndex() const { return ringIndex_; }
  bool IsLimited() const { return maxPoints_ > 0; }

  int Count() const { return static_cast<int>(points_.size()); }
  // Nothing happens with SkipSameX when the newest point has this X, or with SkipSameY
  // when it has this Y; otherwise the point is appended.
  void AddPoint(bool skipSameX, bool skipSameY, float x, float y);
  void Append(const TKyPlotPoint& point);
  // Index (from 0) of the newest point: RingIndex once the ring is in use, else the last
  // index (-1 for an empty series).
  int LastIndex() const;
  // The newest point; null for an empty series.
  const TKyPlotPoint* LastPoint() const;
  // Null outside 0 to Count - 1.
  const TKyPlotPoint* PointAt(int index) const;

 private:
  std::string name_;
  std::string xName_;
  std::string yName_;
  int32_t maxPoints_;
  int32_t ringIndex_ = -1;
  std::vector<TKyPlotPoint> points_;
};

// One point of a chart line; no colour means the line's own colour.
struct TKyChartPoint {
  float X = 0;
  float Y = 0;
  std::optional<TKyColor> Color;
};

// A chart line made from a series: drawn in the order of its points (never sorted by X);
// a single point is shown too.
struct TKyChartLine {
  enum class TKind { FastLine, Line };
  TKind Kind = TKind::FastLine;
  std::string Title;
  // A fast line takes the palette colour of its position; a plain line has none of its
  // own (the chart picks one).
  std::optional<TKyColor> Color;
  std::vector<TKyChartPoint> Points;
};

class TKySeriesPlotterInfo;
class TKySeriesPlotterInfoList;

// The window that shows an info, implemented by the front end.
class IKyPlotWindow {
 public:
  virtual ~IKyPlotWindow() = default;
  // Puts the info's chart lines on the chart.
  virtual void AttachSeries() = 0;
  // Shows the window and has the chart lay itself out again.
  virtual void ShowPlotWindow() = 0;
  // The info is being freed: the window forgets it and frees itself.
  virtual void FreeWindowOfInfo() = 0;
};

class TKySeriesPlotterInfo {
 public:
  // With an OwnerList, the info is added to it and the list owns it.
  TKySeriesPlotterInfo(std::string plotName, bool showBuildDate, int xVariableIndex,
                       TKySeriesPlotterInfoList* ownerList, std::string yCaption,
                       std::string xCaption);
  // Frees the window if there is one, leaves the owner list and frees the series.
  virtual ~TKySeriesPlotterInfo();
  TKySeriesPlotterInfo(const TKySeriesPlotterInfo&) = delete;
  TKySeriesPlotterInfo& operator=(const TKySeriesPlotterInfo&) = delete;

  const std::string& XCaption() const { return xCaption_; }
  void SetXCaption(std::string text) { xCaption_ = std::move(text); }
  const std::string& YCaption() const { return yCaption_; }
  void SetYCaption(std::string text) { yCaption_ = std::move(text); }
  const std::string& PlotName() const { return plotName_; }
  void SetPlotName(std::string text) { plotName_ = std::move(text); }
  bool ShowBuildDate() const { return showBuildDate_; }
  // The column chosen as X by the grid plot window (-1 when not used).
  int XVariableIndex() const { return xVariableIndex_; }
  void SetXVariableIndex(int index) { xVariableIndex_ = index; }

  TKySeriesPlotterInfoList* OwnerList() const { return ownerList_; }
  void SetOwnerList(TKySeriesPlotterInfoList* list) { ownerList_ = list; }
  IKyPlotWindow* PlotForm() const { return plotForm_; }
  void SetPlotForm(IKyPlotWindow* window) { plotForm_ = window; }

  // ---- Series ----
  TKyPlotSeries* AddSeries(std::unique_ptr<TKyPlotSeries> series);
  // Null outside 0 to SeriesCount - 1.
  TKyPlotSeries* SeriesAt(int index) const;
  int SeriesCount() const { return static_cast<int>(series_.size()); }
  // Takes the first series of this name (case-sensitive) out of the list and hands it to
  // the caller; null when there is none.
  std::unique_ptr<TKyPlotSeries> RemoveSeriesByName(const std::string& name);

  // ---- Chart lines ----
  const std::vector<TKyChartLine>& ChartSeries() const { return chartSeries_; }
  // Appends a fast line for the series, coloured SeriesPaletteColor of its position.
  void CreateChartSeries(const TKyPlotSeries& series);
  void CreateChartSeriesAll();
  // Appends a plain line for the series, with no colour of its own.
  void CreateLineChartSeries(const TKyPlotSeries& series);
  // Every point of series i is added to chart line i: Mode 0 in black, Mode 1 in the
  // line's own colour; other modes add nothing. Series without a chart line are skipped.
  void FillChartSeries(int mode);
  // With Fill, FillChartSeries(Mode); then the window attaches the lines and is shown.
  void ShowPlot(int mode, bool fill);

  // Writes every series as text: its name, the two captions in 30 columns each, one line
  // per point (X and Y with 4 decimals in 30 columns each, '.' as decimal separator, in
  // the order held), and an empty line. False with the error text when the file could
  // not be opened or written.
  bool SaveToTextFile(const std::string& fileName, std::string& errorText) const;

 protected:
  virtual void AddChartPoint(TKyChartLine& line, float x, float y);
  virtual void AddChartPointSeriesColor(TKyChartLine& line, float x, float y);

 private:
  std::string xCaption_;
  std::string yCaption_;
  std::string plotName_;
  std::vector<std::unique_ptr<TKyPlotSeries>> series_;
  std::vector<TKyChartLine> chartSeries_;
  TKySeriesPlotterInfoList* ownerList_ = nullptr;
  IKyPlotWindow* plotForm_ = nullptr;
  bool showBuildDate_ = false;
  int xVariableIndex_ = -1;
};

// A closing plot window's info goes with it: the pointer is cleared first (so that freeing
// the info does not free the window again), then the info leaves the window and its list and
// is freed. Nothing for a null pointer.
void ReleaseWindowInfo(TKySeriesPlotterInfo*& info);

// The infos of one grid or one result set; owns them.
class TKySeriesPlotterInfoList {
 public:
  TKySeriesPlotterInfoList() = default;
  // Frees the infos from the last to the first; none is left pointing at this list.
  ~TKySeriesPlotterInfoList();
  TKySeriesPlotterInfoList(const TKySeriesPlotterInfoList&) = delete;
  TKySeriesPlotterInfoList& operator=(const TKySeriesPlotterInfoList&) = delete;

  int Count() const { return static_cast<int>(items_.size()); }
  // Null outside 0 to Count - 1.
  TKySeriesPlotterInfo* Items(int index) const;
  // Takes ownership and sets the info's OwnerList.
  void Add(TKySeriesPlotterInfo* info);
  // Takes the info out (not freed; the caller owns it) and clears its OwnerList. False
  // when it is not in the list.
  bool Remove(TKySeriesPlotterInfo* info);

 private:
  std::vector<TKySeriesPlotterInfo*> items_;
};

// Colour of chart line N: entries 0 to 15 of a fixed palette, then entry N mod 15 (a
// negative N counts as 0).
TKyColor SeriesPaletteColor(int n);

// Axis value as "#,##0.#######": grouped integer part, up to 7 decimals without trailing
// zeros, in the program's locale settings.
std::string FormatPlotAxisValue(double value);
// Tick values for an axis from Min to Max: steps of 1, 2 or 5 times a power of ten, at
// most MaxTicks of them (at least 2), all within the range.
std::vector<double> PlotAxisTicks(double min, double max, int maxTicks);

}  // namespace ky
