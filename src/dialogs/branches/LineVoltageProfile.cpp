/*
 * Builds plot series of voltage against percent of length for single lines and for multi-section
 * lines. A section with a computed profile is placed in its own stretch of 100 on the axis.
 * Sections without one are held back until the next known voltage, and then drawn as straight
 * dashed estimates. ProfileSeriesOf chooses the builder by object type and joins the results in
 * list order.
 */
#include "dialogs/branches/LineVoltageProfile.h"

#include <algorithm>

#include "foundation/KyVector.h"
#include "network/branches/MSLine.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"

namespace ky {

namespace {

constexpr int kPoints = 101;

// The profile of the branch from its from bus: positions 0 to 1 and magnitudes.
bool Profile(TTRLine& line, std::vector<std::pair<double, double>>& points) {
  TKySVector positions;
  TKySVector magnitudes;
  if (!line.GetVoltageProfile(kPoints, positions, magnitudes)) return false;
  points.clear();
  // These vectors are read from position 1, not 0.
  for (int i = 1; i <= kPoints; ++i) points.emplace_back(positions.Get(i), magnitudes.Get(i));
  return true;
}

}  // namespace

std::vector<TProfileSeries> LineProfileSeries(TTRLine& line) {
  TProfileSeries s;
  s.Title = line.GetDescription(2, false);
  if (!Profile(line, s.Points)) return {};
  for (auto& p : s.Points) p.first *= 100;
  return {s};
}

std::vector<TProfileSeries> MSLineProfileSeries(const TMSLine& line) {
  const int n = line.GetSectionCount();
  std::vector<TProfileSeries> series;
  std::vector<int> waiting;  // sections without profile since the last one with
  double lastVoltage = line.GetFromBus() ? line.GetFromBus()->GetVoltPU() : 0.0;
  auto drawWaiting = [&](double toVoltage) {
    // The rise is split evenly: two waiting sections between 1.00 and 1.04 get 0.02 each and run
    // 1.00 to 1.02 and 1.02 to 1.04.
    const double step = waiting.empty() ? 0.0 : (toVoltage - lastVoltage) / static_cast<double>(waiting.size());
    double v = lastVoltage;
    for (int k : waiting) {
      // Section k has its series at index k - 1; it was pushed before k began to wait.
      TProfileSeries& s = series[static_cast<std::size_t>(k - 1)];
      s.Dashed = true;
      s.Points = {{100.0 * (k - 1), v}, {100.0 * k, v + step}};
      v += step;
    }
    waiting.clear();
  };
  for (int k = 1; k <= n; ++k) {
    TTRLine* section = line.GetSection(k);
    series.push_back({section ? section->GetDescription(2, false) : std::string(), false, {}});
    std::vector<std::pair<double, double>> points;
    if (!section || !Profile(*section, points)) {
      waiting.push_back(k);
      // Waiting sections at the end of the line run to the to bus voltage, or stay flat when there
      // is no to bus.
      if (k == n) drawWaiting(line.GetToBus() ? line.GetToBus()->GetVoltPU() : lastVoltage);
      continue;
    }
    // A section that runs against the path is read from its to bus.
    if (section->GetFromBus() != line.GetSequenceBus(k - 1)) {
      // Both the order and the positions are turned round, so the points still ascend: 0.2 becomes
      // 0.8.
      std::reverse(points.begin(), points.end());
      for (auto& p : points) p.first = 1.0 - p.first;
    }
    // The waiting sections must be drawn before lastVoltage moves on to this section's far end,
    // since they start from its old value.
    drawWaiting(points.front().second);
    // Section 3 lies over 200 to 300, so its position 0.25 is plotted at 225.
    for (auto& p : points) p.first = 100.0 * (k - 1) + p.first * 100.0;
    lastVoltage = points.back().second;
    series.back().Points = std::move(points);
  }
  return series;
}

std::vector<TProfileSeries> ProfileSeriesOf(const std::vector<TKyObject*>& objects) {
  std::vector<TProfileSeries> all;
  for (TKyObject* object : objects) {
    std::vector<TProfileSeries> some;
    if (auto* line = dynamic_cast<TTRLine*>(object))
      some = LineProfileSeries(*line);
    else if (auto* ms = dynamic_cast<TMSLine*>(object))
      some = MSLineProfileSeries(*ms);
    all.insert(all.end(), some.begin(), some.end());
  }
  return all;
}

}  // namespace ky
