/*
 * Stores named point series, turns them into chart line descriptions, exports them as text, and
 * supplies the palette, axis label and tick calculations for the charts. Points enter a series
 * through AddPoint or Append. An info then makes one chart line per series, copies the points into
 * the lines by position, and asks its window to attach and show them. List, info and window point
 * at each other, so every teardown path clears the pointers before it deletes, which keeps a
 * destructor from calling back into something already going away.
 */
#include "foundation/SeriesPlotterInfo.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "foundation/BufferedMemoryStream.h"
#include "foundation/LocaleSettings.h"
#include "foundation/NumberFormat.h"

namespace ky {

// ---- TKyPlotSeries ----

TKyPlotSeries::TKyPlotSeries(std::string name, std::string xName, std::string yName,
                             int32_t maxPoints)
    : name_(std::move(name)),
      xName_(std::move(xName)),
      yName_(std::move(yName)),
      maxPoints_(maxPoints) {}

// The comparison is with the newest point only, and exact. Either flag alone can drop a point:
// with skipSameX, a point with the same X is dropped even when its Y differs. An empty series has
// no newest point, so its first point is always stored.
void TKyPlotSeries::AddPoint(bool skipSameX, bool skipSameY, float x, float y) {
  if (const TKyPlotPoint* last = LastPoint()) {
    if (skipSameX && last->X == x) return;
    if (skipSameY && last->Y == y) return;
  }
  Append(TKyPlotPoint{x, y});
}

// With a limit of 3, the first three points fill slots 0 to 2 and ringIndex_ stays -1. The fourth
// moves it to 0 and overwrites the oldest point, the fifth goes to slot 1, and the seventh is back
// at slot 0.
void TKyPlotSeries::Append(const TKyPlotPoint& point) {
  if (IsLimited() && Count() >= maxPoints_) {
    ringIndex_ = (ringIndex_ + 1) % maxPoints_;
    points_[static_cast<size_t>(ringIndex_)] = point;
    return;
  }
  points_.push_back(point);
}

int TKyPlotSeries::LastIndex() const { return ringIndex_ >= 0 ? ringIndex_ : Count() - 1; }

const TKyPlotPoint* TKyPlotSeries::LastPoint() const { return PointAt(LastIndex()); }

// The index is a slot, not an age: once the ring has wrapped, slot 0 need not hold the oldest
// point. The pointer is good only until the next point is added, since the vector may reallocate
// or the slot be overwritten.
const TKyPlotPoint* TKyPlotSeries::PointAt(int index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return &points_[static_cast<size_t>(index)];
}

// ---- TKySeriesPlotterInfo ----

TKySeriesPlotterInfo::TKySeriesPlotterInfo(std::string plotName, bool showBuildDate,
                                           int xVariableIndex,
                                           TKySeriesPlotterInfoList* ownerList,
                                           std::string yCaption, std::string xCaption)
    : xCaption_(std::move(xCaption)),
      yCaption_(std::move(yCaption)),
      plotName_(std::move(plotName)),
      showBuildDate_(showBuildDate),
      xVariableIndex_(xVariableIndex) {
  // Add sets ownerList_ through SetOwnerList. The list later calls delete on the info, so one
  // given a list must be created with new.
  if (ownerList) ownerList->Add(this);
}

TKySeriesPlotterInfo::~TKySeriesPlotterInfo() {
  // plotForm_ is cleared before the call, so whatever the window does while freeing itself finds
  // no window left on this info.
  if (IKyPlotWindow* window = plotForm_) {
    plotForm_ = nullptr;
    window->FreeWindowOfInfo();
  }
  if (ownerList_) ownerList_->Remove(this);
}

// The returned pointer stays valid while further series are added, because the vector holds
// pointers and not the series themselves. A null series is ignored.
TKyPlotSeries* TKySeriesPlotterInfo::AddSeries(std::unique_ptr<TKyPlotSeries> series) {
  if (!series) return nullptr;
  series_.push_back(std::move(series));
  return series_.back().get();
}

TKyPlotSeries* TKySeriesPlotterInfo::SeriesAt(int index) const {
  if (index < 0 || index >= SeriesCount()) return nullptr;
  return series_[static_cast<size_t>(index)].get();
}

std::unique_ptr<TKyPlotSeries> TKySeriesPlotterInfo::RemoveSeriesByName(const std::string& name) {
  auto it = std::find_if(series_.begin(), series_.end(),
                         [&](const auto& s) { return s->Name() == name; });
  if (it == series_.end()) return nullptr;
  std::unique_ptr<TKyPlotSeries> taken = std::move(*it);
  series_.erase(it);
  return taken;
}

void TKySeriesPlotterInfo::CreateChartSeries(const TKyPlotSeries& series) {
  TKyChartLine line;
  line.Kind = TKyChartLine::TKind::FastLine;
  line.Title = series.Name();
  // The size before the push is the new line's position, so the first line gets palette entry 0.
  // Plain lines count towards the position too.
  line.Color = SeriesPaletteColor(static_cast<int>(chartSeries_.size()));
  chartSeries_.push_back(std::move(line));
}

void TKySeriesPlotterInfo::CreateChartSeriesAll() {
  for (const auto& s : series_) CreateChartSeries(*s);
}

void TKySeriesPlotterInfo::CreateLineChartSeries(const TKyPlotSeries& series) {
  TKyChartLine line;
  line.Kind = TKyChartLine::TKind::Line;
  line.Title = series.Name();
  chartSeries_.push_back(std::move(line));
}

void TKySeriesPlotterInfo::AddChartPoint(TKyChartLine& line, float x, float y) {
  line.Points.push_back(TKyChartPoint{x, y, TKyColor{0}});
}

void TKySeriesPlotterInfo::AddChartPointSeriesColor(TKyChartLine& line, float x, float y) {
  line.Points.push_back(TKyChartPoint{x, y, std::nullopt});
}

// Series and lines are matched by position alone, so lines have to be created in the order of the
// series. Points are added to those a line already holds; nothing is cleared first.
void TKySeriesPlotterInfo::FillChartSeries(int mode) {
  if (mode != 0 && mode != 1) return;
  const size_t n = std::min(series_.size(), chartSeries_.size());
  for (size_t i = 0; i < n; ++i) {
    const TKyPlotSeries& s = *series_[i];
    TKyChartLine& line = chartSeries_[i];
    for (int k = 0; k < s.Count(); ++k) {
      const TKyPlotPoint* p = s.PointAt(k);
      if (mode == 0)
        AddChartPoint(line, p->X, p->Y);
      else
        AddChartPointSeriesColor(line, p->X, p->Y);
    }
  }
}

void TKySeriesPlotterInfo::ShowPlot(int mode, bool fill) {
  // Filling comes before attaching, so that the window receives lines with their points. It also
  // happens when there is no window.
  if (fill) FillChartSeries(mode);
  if (!plotForm_) return;
  plotForm_->AttachSeries();
  plotForm_->ShowPlotWindow();
}

bool TKySeriesPlotterInfo::SaveToTextFile(const std::string& fileName,
                                          std::string& errorText) const {
  errorText.clear();
  TBufferedTextOutput out;
  if (!out.Open(fileName)) {
    errorText = out.ErrorText();
    return false;
  }
  // Files always use '.', whatever the locale settings say.
  auto column = [](float v) { return FitTextToWidth(FormatRealWithDecimalsDot(9, 4, v), 30, true); };
  const std::string captions = FitTextToWidth(xCaption_, 30, true) + FitTextToWidth(yCaption_, 30, true);
  for (const auto& s : series_) {
    // A failed write only ends the loops; the error is reported through the result of Close below.
    if (out.Failed()) break;
    out.WriteLine(s->Name());
    out.WriteLine(captions);
    for (int k = 0; k < s->Count() && !out.Failed(); ++k) {
      const TKyPlotPoint* p = s->PointAt(k);
      out.WriteLine(column(p->X) + column(p->Y));
    }
    out.WriteLine("");
  }
  if (!out.Close()) {
    errorText = out.ErrorText();
    return false;
  }
  return true;
}

// ---- TKySeriesPlotterInfoList ----

TKySeriesPlotterInfoList::~TKySeriesPlotterInfoList() {
  while (!items_.empty()) {
    TKySeriesPlotterInfo* info = items_.back();
    items_.pop_back();
    // With the owner cleared, the info's destructor does not call Remove on this list while it is
    // being destroyed.
    info->SetOwnerList(nullptr);
    delete info;
  }
}

TKySeriesPlotterInfo* TKySeriesPlotterInfoList::Items(int index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return items_[static_cast<size_t>(index)];
}

void TKySeriesPlotterInfoList::Add(TKySeriesPlotterInfo* info) {
  // A second entry for the same info would make the list's destructor delete it twice.
  if (!info || std::find(items_.begin(), items_.end(), info) != items_.end()) return;
  // Leaving the former list first keeps a single owner.
  if (info->OwnerList() && info->OwnerList() != this) info->OwnerList()->Remove(info);
  items_.push_back(info);
  info->SetOwnerList(this);
}

bool TKySeriesPlotterInfoList::Remove(TKySeriesPlotterInfo* info) {
  auto it = std::find(items_.begin(), items_.end(), info);
  if (it == items_.end()) return false;
  items_.erase(it);
  info->SetOwnerList(nullptr);
  return true;
}

// ---- Free helpers ----

TKyColor SeriesPaletteColor(int n) {
  static constexpr std::array<std::array<std::uint8_t, 3>, 16> kPalette{{
      {0, 0, 255},     {255, 0, 0},     {0, 128, 0},     {0, 255, 255},
      {128, 128, 128}, {0, 255, 0},     {255, 0, 255},   {0, 0, 128},
      {128, 0, 0},     {128, 128, 0},   {0, 128, 128},   {128, 0, 128},
      {192, 192, 192}, {128, 128, 128}, {192, 192, 192}, {0, 0, 0},
  }};
  if (n < 0) n = 0;
  // Entry 15 (black) is used only for n = 15: 16 gives 16 % 15 = 1, red, and 30 gives 0, blue.
  const auto& e = kPalette[static_cast<size_t>(n < 16 ? n : n % 15)];
  // Red goes in the lowest byte, so {255, 0, 0} becomes 0x0000FF.
  return TKyColor{e[0]} | (TKyColor{e[1]} << 8) | (TKyColor{e[2]} << 16);
}

std::string FormatPlotAxisValue(double value) {
  const TFormatSettings& fs = LocaleFormatSettings();
  std::string s = FormatRealWithDecimals(0, 7, value);
  const size_t sep = s.find(fs.DecimalSeparator);
  // Exponent forms and texts such as NAN or INF have no plain digits to group and are returned as
  // they are.
  if (s.find('E') != std::string::npos || s.find('N') != std::string::npos) return s;
  std::string decimals;
  std::string integer = s;
  if (sep != std::string::npos) {
    integer = s.substr(0, sep);
    decimals = s.substr(sep + 1);
    while (!decimals.empty() && decimals.back() == '0') decimals.pop_back();
  }
  const bool negative = !integer.empty() && integer.front() == '-';
  std::string digits = negative ? integer.substr(1) : integer;
  digits = GroupDigits(digits, fs);
  // A tiny negative value that rounds to zero loses its sign here, giving "0" and not "-0".
  const bool zero = digits == "0" && decimals.empty();
  std::string result = (negative && !zero) ? "-" + digits : digits;
  if (!decimals.empty()) result += fs.DecimalSeparator + decimals;
  return result;
}

// The step is the smallest 1, 2 or 5 times a power of ten that is not below the rough step, so the
// range spans at most maxTicks - 1 steps. For 0 to 10 with maxTicks 5, rough is 2.5, the step 5
// and the ticks 0, 5, 10. For 0 to 70 with maxTicks 11, rough is 7, so the step moves up to 10.
std::vector<double> PlotAxisTicks(double min, double max, int maxTicks) {
  std::vector<double> ticks;
  if (!std::isfinite(min) || !std::isfinite(max)) return ticks;
  if (max < min) std::swap(min, max);
  maxTicks = std::max(maxTicks, 2);
  if (max == min) return {min};
  const double rough = (max - min) / (maxTicks - 1);
  // Step = F x 10^E with F 1, 2 or 5; ticks are whole multiples of it, computed so that
  // 0.1 steps give 0.3 and not 0.30000000000000004.
  int e = static_cast<int>(std::floor(std::log10(rough)));
  double f = 10;
  for (double c : {1.0, 2.0, 5.0}) {
    if (c * std::pow(10.0, e) >= rough) {
      f = c;
      break;
    }
  }
  if (f == 10) {
    f = 1;
    ++e;
  }
  // For negative exponents the code divides by a whole power of ten: 3 / 10 is the double nearest
  // 0.3, while 3 * 0.1 is not.
  const double scale = std::pow(10.0, std::abs(e));
  auto tickAt = [&](double k) { return e < 0 ? k * f / scale : k * f * scale; };
  const double step = tickAt(1);
  // The small tolerance keeps a tick at min when rounding puts min / step just above a whole
  // number; the test against max allows the same slack.
  double k = std::ceil(min / step - 1e-9);
  for (int i = 0; i < maxTicks; ++i, ++k) {
    const double t = tickAt(k);
    if (t > max + step * 1e-9) break;
    ticks.push_back(t == 0 ? 0.0 : t);  // no "-0"
  }
  return ticks;
}

// The info parameter may be the window's own member, so the pointer is copied before it is
// cleared.
void ReleaseWindowInfo(TKySeriesPlotterInfo*& info) {
  TKySeriesPlotterInfo* released = info;
  if (!released) return;
  info = nullptr;
  released->SetPlotForm(nullptr);
  if (TKySeriesPlotterInfoList* list = released->OwnerList()) list->Remove(released);
  delete released;
}

}  // namespace ky
