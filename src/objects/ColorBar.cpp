/*
 * Works out the lines, marks and labels of a colour bar without painting them. One pass from top
 * to bottom adds the bar lines and, for a map of direct values, collects a tick where a band first
 * appears; a second step turns the ticks into marks and thins out the labels. The first point is
 * taken as the highest value and the last as the lowest, so the points must already be sorted by
 * descending percent.
 */
#include "objects/ColorBar.h"

#include <cmath>
#include <cstdio>

#include "foundation/NumberFormat.h"
#include "objects/ColorMapLookup.h"

namespace ky {

namespace {

int Round(double x) { return static_cast<int>(std::nearbyint(x)); }

// An 8-point font at 96 pixels an inch.
constexpr int kTextHeight = 11;
constexpr int kSteps = 160;

}  // namespace

std::string ColorBarLabelText(double value) {
  const std::string three = FormatRealWithDecimalsDot(3, 3, value);
  // 99.999 fits in six characters and keeps its three decimals, 123.456 becomes 123.5 and 12340
  // becomes 1.234E+04.
  if (three.size() <= 6) return three;
  if (std::fabs(value) >= 10000) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3E", value);
    return text;
  }
  return FormatRealWithDecimalsDot(0, 1, value);
}

TColorBarPicture ColorMapBarPicture(const TColorMap& map, int width, int height, int labelWidth) {
  TColorBarPicture picture;
  picture.TextHeight = kTextHeight;
  const std::vector<TColorPoint>& points = map.Points();
  const bool direct = map.GetUseDirectValues() && !points.empty();
  double top = 100, bottom = 0, spacing = 0;
  int margin = 0;
  int h = height;
  if (direct) {
    top = points.front().Percent;
    bottom = points.back().Percent;
    spacing = map.GetAverageSpacing();
    if (labelWidth > 0) {
      // Half a text height stays free above and below so that labels centred on the end lines fit.
      margin = kTextHeight / 2;
      h = height - 2 * margin;
    }
  }
  const double step = (top + spacing - bottom) / kSteps;
  const int penWidth = Round(h / static_cast<double>(kSteps) + 0.5);
  std::vector<bool> labelled(points.size() + 1, false);
  std::vector<std::pair<int, double>> ticks;
  double v = top + spacing;
  for (int k = 0; k <= kSteps; ++k) {
    // The reversal is done here, hence the false passed to the lookup below.
    const double p = map.GetReverseColors() ? 100 - v : v;
    bool below = false;
    const TKyColor colour = ColorMapColorAtPercent(map, p, below, false);
    const int at = Round((h - 1) / static_cast<double>(kSteps) * k);
    picture.Bar.push_back({0, width, at + margin, colour, penWidth});
    if (direct) {
      double upper = 0;
      const int band = map.GetBandAtValue(upper, v);
      const bool fresh = band > 0 && band <= static_cast<int>(points.size()) && !labelled[static_cast<std::size_t>(band)];
      if (fresh || k == kSteps) {
        ticks.emplace_back(at, k == kSteps ? bottom : upper);
        if (band > 0) labelled[static_cast<std::size_t>(band)] = true;
      }
    }
    v -= step;
  }
  const int third = Round(width / 3.0);
  if (direct) {
    int nextFree = 0;
    for (const auto& [t, w] : ticks) {
      picture.Marks.push_back({0, third, t + margin, 0, 1});
      if (labelWidth > 0 && t >= nextFree) {
        nextFree = t + kTextHeight;
        picture.LabelLines.push_back({0, labelWidth, t + margin, 0, 1});
        picture.Labels.push_back({0, t, ColorBarLabelText(w)});
      }
    }
  } else {
    static constexpr double kPlace[5] = {1, 0.75, 0.5, 0.25, 0};
    for (int level = 0; level < 5; ++level)
      if (map.GetUseLevel(level)) picture.Marks.push_back({0, third, Round((h - 1) * kPlace[level]), 0, 1});
  }
  return picture;
}

}  // namespace ky
