// Strip charts without their windows (see StripCharts.h).
#include "plots/events/StripCharts.h"

#include "case/PowerSystem.h"
#include "foundation/LocaleSettings.h"
#include "foundation/StringClass.h"
#include "network/groups/Area.h"
#include "options/SolutionOptions.h"

namespace ky {

namespace {

// A base of zero or less falls back to 100, so scaled samples keep a usable factor and the AvgCost
// division never meets a zero base.
double StripChartsSBase() {
  const double base = GetSBase();
  return base > 0 ? base : 100;
}

// Slots below 1 never reach GetArea. The result can be null, and callers must test it.
TArea* AreaOf(TPowerSystem& ps, int slot) { return slot >= 1 ? ps.GetArea(slot) : nullptr; }

}  // namespace

std::u16string StripChartCaption(TStripChartKind kind) {
  switch (kind) {
    case TStripChartKind::ACE: return u"ACE (Area Control Error)";
    case TStripChartKind::LoadGen: return u"Load and Generation";
    case TStripChartKind::AvgCost: return u"Average Cost per MWH";
    case TStripChartKind::Loss: return u"Losses (MW)";
    case TStripChartKind::Frequency: return u"System Frequency";
    case TStripChartKind::HourlyCost: return u"Hourly Cost ($$$ / Hr)";
  }
  return {};
}

// Fields not assigned here keep the defaults of TStripChartSetup. Without an area the totals count
// as 0, so the chart still gets usable axes.
TStripChartSetup StripChartSetupFor(TStripChartKind kind, TPowerSystem& ps, int areaSlot, double frequency) {
  TStripChartSetup s;
  s.Kind = kind;
  s.XTitle = u"Time";
  TArea* area = AreaOf(ps, areaSlot);
  const std::u16string currency = UTF8ToWide(LocaleFormatSettings().CurrencyString);
  auto place = [&s](double top, double left) {
    s.TopPercent = top;
    s.LeftPercent = left;
  };
  switch (kind) {
    case TStripChartKind::ACE:
      s.YTitle = u"Area Control Error (MW)";
      // The range is symmetric because the control error can take either sign.
      s.YMax = 20;
      s.YMin = -20;
      place(10, 10);
      break;
    case TStripChartKind::HourlyCost:
      s.YTitle = currency + u" / Hr";
      s.YMax = NiceMaximum(area ? area->GetTotalHourlyCost() : 0, s.YIntervals);
      s.LeftMargin = 4.5;
      place(20, 20);
      break;
    case TStripChartKind::AvgCost:
      s.YTitle = currency + u" / MWh";
      s.YMax = 30;
      s.YMin = 10;
      place(20, 20);
      break;
    case TStripChartKind::LoadGen: {
      s.YTitle = u"MW (Load = blue)";
      const double load = 120 * (area ? area->GetTotalLoad(1, true) : 0);
      // A load total of 2.5 makes load 300, which goes to NiceMaximum. A zero total or a missing
      // area takes the fixed top of 100 with four intervals instead.
      s.YMax = load > 0 ? NiceMaximum(load, s.YIntervals) : 100;
      if (!(load > 0)) s.YIntervals = 4;
      s.XMax = -3600;
      place(30, 30);
      break;
    }
    case TStripChartKind::Loss: {
      s.YTitle = u"Area Losses (MW)";
      const double losses = 120 * (area ? area->GetLosses(1, TPowerSystem::UseDCApprox()) : 0);
      // The axis top never starts from less than 4: a loss total of 0.03 gives 3.6 and so 4, while
      // 0.05 gives 6 and goes to NiceMaximum.
      s.YMax = losses > 4 ? NiceMaximum(losses, s.YIntervals) : 4;
      if (!(losses > 4)) s.YIntervals = 4;
      s.XMax = -3600;
      place(30, 30);
      break;
    }
    case TStripChartKind::Frequency:
      s.YTitle = u"Frequency (HZ)";
      // The band follows the given frequency, so 60 gives an axis from 59.8 to 60.2.
      s.YMax = frequency + 0.2;
      s.YMin = frequency - 0.2;
      place(50, 50);
      break;
  }
  return s;
}

// The chart keeps a reference to the case, which must outlive it. An empty frequency source is
// allowed; Sample then records 0.
TStripChart::TStripChart(TStripChartKind kind, TPowerSystem& ps, std::function<double()> frequency)
    : kind_(kind), ps_(ps), frequency_(std::move(frequency)) {
  XAxis.StripMode = 1;
  XAxis.LabelFormat = KyAxisLabelClock;
  XAxis.Intervals = 2;
  XAxis.Title = u"Time";
  YAxis.Intervals = 4;
}

// Takes over only ranges, intervals and titles; margins and placement are left to the window. The
// chart's own kind stays, so a setup of another kind would relabel the axes while Sample went on
// charting the old quantity.
void TStripChart::ApplySetup(const TStripChartSetup& setup) {
  XMin = setup.XMin;
  XMax = setup.XMax;
  YMin = setup.YMin;
  YMax = setup.YMax;
  XAxis.Intervals = setup.XIntervals;
  XAxis.Title = setup.XTitle;
  YAxis.Intervals = setup.YIntervals;
  YAxis.Title = setup.YTitle;
}

void TStripChart::Scroll(double dx) {
  XMin += dx;
  XMax += dx;
}

void TStripChart::UpdateDisplay(double time, bool refreshingAll) {
  // With no samples yet, the window jumps so that XMin equals the time: from 0 and -1800, time
  // 3600 gives 3600 and 1800. Later updates move it by the time since the last one, which keeps an
  // offset left by a separate Scroll call.
  Scroll(data_.empty() ? time - XMin : time - lastSampleTime_);
  Sample(time, refreshingAll);
  // Stored even when Sample added nothing, so the next scroll covers only the time since this
  // update.
  lastSampleTime_ = static_cast<float>(time);
}

// The span is kept. Since the lines are now empty, the next UpdateDisplay aligns the window to its
// own time and ignores the old last sample time.
void TStripChart::RestartAt(double time) {
  ResetLines();
  Scroll(time - XMin);
}

void TStripChart::ResetLines() {
  data_.clear();
  generation_.clear();
}

bool TStripChart::ChangeArea(int slot) {
  if (!AreaOf(ps_, slot)) return false;
  AreaIndex = slot;
  return true;
}

void TStripChart::Append(std::vector<TStripPoint>& line, double time, double value) {
  // Makes room for one more vertex before adding it: a full line of 100000 drops its oldest one
  // and ends at 100000 again.
  if (line.size() >= kMaxVertices) line.erase(line.begin(), line.begin() + static_cast<std::ptrdiff_t>(line.size() - kMaxVertices + 1));
  line.emplace_back(time, value);
}

void TStripChart::Sample(double time, bool refreshingAll) {
  // Handled before the area lookup, because this kind samples without any area being set.
  if (kind_ == TStripChartKind::Frequency) {
    Append(data_, time, frequency_ ? frequency_() : 0);
    return;
  }
  TArea* area = AreaOf(ps_, AreaIndex);
  if (!area) return;
  const bool dc = TPowerSystem::UseDCApprox();
  switch (kind_) {
    case TStripChartKind::ACE:
      Append(data_, time, static_cast<float>(StripChartsSBase() * area->GetTieFlowACE(nullptr, dc)));
      break;
    case TStripChartKind::LoadGen:
      // Both lines get a vertex at the same time and are cleared together, so equal indexes belong
      // to the same moment.
      Append(data_, time, StripChartsSBase() * area->GetTotalLoad(1, true));
      Append(generation_, time, StripChartsSBase() * area->GetTotalGen(1, true));
      break;
    case TStripChartKind::AvgCost: {
      const double load = area->GetTotalLoad(1, true);
      // A cost of 5000 with base 100 and load 2.5 gives 5000 / 250 = 20. Zero load records 0
      // instead of dividing by zero.
      Append(data_, time, load != 0 ? area->GetTotalHourlyCost() / (StripChartsSBase() * load) : 0);
      break;
    }
    case TStripChartKind::Loss:
      if (!refreshingAll) Append(data_, time, StripChartsSBase() * area->GetLosses(1, dc));
      break;
    case TStripChartKind::HourlyCost:
      Append(data_, time, static_cast<float>(area->GetTotalHourlyCost()));
      break;
    // Already returned above; the case only completes the switch.
    case TStripChartKind::Frequency: break;
  }
}

}  // namespace ky
