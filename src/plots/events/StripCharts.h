// Strip charts without their windows: a chart follows one quantity of the case through
// simulated time. Each display update with the simulation clock scrolls the time window
// (XMin the newest time at the left, XMax = XMin - span at the right) and appends the
// quantity's present value; the window draws the lines. Five kinds chart one area of the
// case (by its slot), the frequency chart the whole system.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "plots/GraphAxes.h"

namespace ky {

class TPowerSystem;

enum class TStripChartKind : std::uint8_t { ACE, LoadGen, AvgCost, Loss, Frequency, HourlyCost };

// The axes and placement a window event gives a new chart.
struct TStripChartSetup {
  TStripChartKind Kind = TStripChartKind::ACE;
  std::u16string YTitle;
  std::u16string XTitle;
  int YIntervals = 4;
  int XIntervals = 2;
  double YMax = 0;
  double YMin = 0;
  double XMax = -1800;
  double XMin = 0;
  double BottomMargin = 3;
  double LeftMargin = 4;
  double TopPercent = 0;
  double LeftPercent = 0;
  double HeightPercent = 50;
  double WidthPercent = 50;
};

// The set-up of a kind for the area of the slot (0 none), the frequency in Hz for the
// frequency chart.
TStripChartSetup StripChartSetupFor(TStripChartKind kind, TPowerSystem& ps, int areaSlot, double frequency);

// The form caption of a chart kind.
std::u16string StripChartCaption(TStripChartKind kind);

using TStripPoint = std::pair<double, double>;  // time in seconds, value

class TStripChart {
 public:
  // Lines keep at most this many vertices; beyond it the oldest go (a day of updates every
  // second fits).
  static constexpr std::size_t kMaxVertices = 100000;

  // The frequency source answers the simulation's system frequency in Hz.
  TStripChart(TStripChartKind kind, TPowerSystem& ps, std::function<double()> frequency = {});

  TStripChartKind Kind() const { return kind_; }
  // The area slot charted (0 none).
  int AreaIndex = 0;
  double XMin = 0;
  double XMax = -1800;
  double YMin = 0;
  double YMax = 1;
  TAxisSettings XAxis;
  TAxisSettings YAxis;

  // A display update at the simulation time (seconds): scroll, then sample. During the
  // main window's refresh of all displays the loss chart takes no sample.
  void UpdateDisplay(double time, bool refreshingAll);
  // Empty lines and the time window starting at the time.
  void RestartAt(double time);
  void ResetLines();
  // Charts another area from now on; the samples taken stay. False (nothing changed) for a
  // slot that names no area.
  bool ChangeArea(int slot);
  void ApplySetup(const TStripChartSetup& setup);

  // The sampled line (load for the load and generation chart) and the generation line.
  const std::vector<TStripPoint>& DataLine() const { return data_; }
  const std::vector<TStripPoint>& GenerationLine() const { return generation_; }
  float LastSampleTime() const { return lastSampleTime_; }

  // Scrolls the window by Dx seconds.
  void Scroll(double dx);

 private:
  void Sample(double time, bool refreshingAll);
  static void Append(std::vector<TStripPoint>& line, double time, double value);

  TStripChartKind kind_;
  TPowerSystem& ps_;
  std::function<double()> frequency_;
  std::vector<TStripPoint> data_;
  std::vector<TStripPoint> generation_;
  float lastSampleTime_ = 0;
};

}  // namespace ky
