/*
 * Turns the points of one series into display text. One function computes the numbers as labelled
 * lines, a second puts a title above those lines and indents them, and a third appends the clicked
 * point to a statistics text it is handed. No state is kept between calls, so the information text
 * shows whatever statistics its caller passes in.
 */
#include "plots/PlotStatistics.h"

#include <algorithm>
#include <cmath>
#include <map>

#include <cstdio>

namespace ky {

namespace {

constexpr const char* kBreak = "\r\n";

std::string Number(double value) {
  // Infinities and NaN show as a dash; the undefined correlation relies on this.
  if (!std::isfinite(value)) return "-";
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.6g", value);
  return buffer;
}

}  // namespace

std::vector<std::string> KySeriesStatistics(const std::vector<TKyPlotDataPoint>& points) {
  const std::size_t n = points.size();
  std::vector<std::string> lines{"Count: " + std::to_string(n)};
  // An empty series gives only "Count: 0"; the divisions by n and sorted.front() below need at
  // least one point.
  if (n == 0) return lines;
  std::vector<double> y;
  y.reserve(n);
  double sumX = 0, sumY = 0, sumXX = 0, sumYY = 0, sumXY = 0;
  for (const TKyPlotDataPoint& p : points) {
    y.push_back(p.Y);
    sumX += p.X;
    sumY += p.Y;
    sumXX += p.X * p.X;
    sumYY += p.Y * p.Y;
    sumXY += p.X * p.Y;
  }
  std::vector<double> sorted = y;
  std::sort(sorted.begin(), sorted.end());
  const double mean = sumY / double(n);
  // For 1, 3, 5, 7 the middle pair is sorted[1] and sorted[2], giving (3 + 5) / 2 = 4.
  const double median = n % 2 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
  // The most frequent value; the smallest of equally frequent ones.
  double mode = sorted.front();
  std::size_t best = 0;
  for (std::size_t i = 0; i < n;) {
    std::size_t j = i;
    while (j < n && sorted[j] == sorted[i]) ++j;
    // The strict comparison keeps the earlier run on a tie: 1, 2, 2, 5, 5 gives 2.
    if (j - i > best) {
      best = j - i;
      mode = sorted[i];
    }
    i = j;
  }
  double variance = 0;
  for (double v : y) variance += (v - mean) * (v - mean);
  // Divides by n, not n - 1, to match the covariance and varX below.
  variance /= double(n);
  const double covariance = sumXY / double(n) - (sumX / double(n)) * mean;
  const double varX = sumXX / double(n) - (sumX / double(n)) * (sumX / double(n));
  // With all X or all Y equal the divisor would be zero, so the result is NaN.
  const double correlation = varX > 0 && variance > 0 ? covariance / std::sqrt(varX * variance)
                                                      : std::nan("");
  lines.push_back("Maximum: " + Number(sorted.back()));
  lines.push_back("Minimum: " + Number(sorted.front()));
  lines.push_back("Range: " + Number(sorted.back() - sorted.front()));
  lines.push_back("Average: " + Number(mean));
  lines.push_back("Median: " + Number(median));
  lines.push_back("Mode: " + Number(mode));
  lines.push_back("Standard Deviation: " + Number(std::sqrt(variance)));
  lines.push_back("Variance: " + Number(variance));
  lines.push_back("Root Mean Square: " + Number(std::sqrt(sumYY / double(n))));
  lines.push_back("Correlation: " + Number(correlation));
  return lines;
}

std::string KySeriesStatisticsText(std::string_view title, const std::vector<TKyPlotDataPoint>& points) {
  std::string text(title);
  // This break and the one before the first line leave one blank line under the title.
  text += kBreak;
  for (const std::string& line : KySeriesStatistics(points)) {
    text += kBreak;
    text += "    " + line;
  }
  return text;
}

std::string KySeriesInformationText(std::string_view statistics, std::string_view xText,
                                    std::string_view xName, std::string_view yText,
                                    std::string_view yName) {
  std::string text(statistics);
  text += std::string(kBreak) + kBreak + "Point Clicked";
  text += std::string(kBreak) + "    " + std::string(xText) + " = " + std::string(xName);
  text += std::string(kBreak) + "    " + std::string(yText) + " = " + std::string(yName);
  return text;
}

}  // namespace ky
