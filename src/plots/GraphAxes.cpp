// The axes of graph windows without the window (see GraphAxes.h).
#include "plots/GraphAxes.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "foundation/DateTime.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"

namespace ky {

namespace {

// The divisor of the automatic decimals is kept as the axes have always used it.
constexpr double kLn10 = 2.3026;

// Under the default rounding mode ties go to the even number, so 2.5 gives 2 and 3.5 gives 4.
int Round(double value) { return static_cast<int>(std::nearbyint(value)); }

// Pads on the left to three characters, so 5 reads as two blanks and "5"; longer counts are not
// cut.
std::string IntervalsText(int intervals) {
  std::string text = std::to_string(intervals);
  if (text.size() < 3) text.insert(0, 3 - text.size(), ' ');
  return text;
}

// Blank text, text that is no whole number, zero and negatives leave the count as it was, so a
// dialog cannot turn the ticks off.
void ApplyIntervals(std::string_view text, int& intervals) {
  if (const auto n = WholeTextToInt(TrimBlankView(text)); n && *n > 0) intervals = *n;
}

}  // namespace

// The extent sets the decimals. For 0 to 200 both logarithms truncate to 2, so e is 4, g is 0 and
// the label has no decimals. For 0 to 100 the divisor, slightly above ln 10, gives 1.99999, which
// truncates to 1: e is 3, g is -1, and the label has width 4 with one decimal.
std::string FormatAxisTickLabel(std::uint8_t labelFormat, double hi, double lo, double value) {
  if (labelFormat == KyAxisLabelClock)
    return FormatSecondsAsTime(0, true, true, false, value).value_or(std::string());
  const double sum = std::fabs(hi) + std::fabs(lo);
  // A zero extent takes a fixed magnitude, because its logarithm is not finite.
  int e = sum <= 0 ? 2 : static_cast<int>(std::trunc(std::log(sum) / kLn10));
  e = e > 0 ? e + 2 : e - 2;
  const double range = std::fabs(hi - lo);
  const int g = range <= 0 ? -3 : static_cast<int>(std::trunc(std::log(range) / kLn10)) - 2;
  // Without decimals this is never negative: the range cannot exceed the sum, so a g of 0 or more
  // means e was at least 2 before its adjustment.
  int width = e;
  int decimals = 0;
  if (g < 0) {
    width = std::abs(e) + std::abs(g);
    decimals = std::abs(g);
  }
  std::string text = FormatRealWithDecimals(width, decimals, value);
  if (text.size() > 255) text.resize(255);
  return text;
}

std::vector<TAxisTick> XAxisTicks(const TAxisSettings& axis, double xMin, double xMax, int xOffset,
                                  int plotWidth) {
  std::vector<TAxisTick> ticks;
  if (axis.Intervals <= 0) return ticks;
  const int n = axis.Intervals;
  const double step = (xMax - xMin) / n;
  int start = xOffset;
  double first = xMin;
  int last = n;
  // Example with xMin 130, xMax -470, 5 intervals and 600 pixels: step is -120 and q about -1.083,
  // so the first tick has value 120 and lies 10 pixels in. The last tick is dropped because it
  // would fall at pixel 610. A zero step takes the plain path, which avoids dividing by it.
  if (axis.StripMode == 1 && step != 0) {
    const double q = xMin / step;
    start = Round(std::fabs(q - std::trunc(q)) * plotWidth / n) + xOffset;
    first = std::trunc(q) * step;
    last = n - 1;
  }
  for (int i = 0; i <= last; ++i) {
    TAxisTick tick;
    // Each position is rounded from the full width, so rounding errors do not add up along the
    // axis.
    tick.Pixel = start + Round(static_cast<double>(plotWidth) * i / n);
    tick.Value = first + i * step;
    tick.Label = FormatAxisTickLabel(axis.LabelFormat, xMax, xMin, tick.Value);
    ticks.push_back(std::move(tick));
  }
  return ticks;
}

std::vector<TAxisTick> YAxisTicks(const TAxisSettings& axis, double bottom, double yMax, int yOffset,
                                  int plotHeight) {
  std::vector<TAxisTick> ticks;
  if (axis.Intervals <= 0) return ticks;
  const int n = axis.Intervals;
  // Rounded once, so the rows are evenly spaced: 202 pixels in 5 intervals give steps of 40, with
  // the top tick 200 rows above yOffset.
  const int pixelStep = Round(static_cast<double>(plotHeight) / n);
  const double step = (yMax - bottom) / n;
  for (int i = 0; i <= n; ++i) {
    TAxisTick tick;
    tick.Pixel = yOffset - i * pixelStep;
    tick.Value = bottom + i * step;
    tick.Label = FormatAxisTickLabel(axis.LabelFormat, yMax, bottom, tick.Value);
    ticks.push_back(std::move(tick));
  }
  return ticks;
}

std::optional<double> ReadAxisNumber(std::string_view text) {
  std::string clean = TrimBlank(text);
  // A comma counts as the decimal separator only when the text has no point, so "2,5" reads as
  // 2.5.
  if (clean.find('.') == std::string::npos) std::replace(clean.begin(), clean.end(), ',', '.');
  const auto value = WholeTextToReal(clean);
  if (!value || !std::isfinite(*value)) return std::nullopt;
  return value;
}

TAxisDialogFields FillAxisDialog(const TAxisSettings& axis, double minimum, double maximum, double margin,
                                 double scale) {
  TAxisDialogFields fields;
  fields.Min = FormatRealWithDecimals(8, 3, minimum);
  fields.Max = FormatRealWithDecimals(8, 3, maximum);
  fields.Intervals = IntervalsText(axis.Intervals);
  fields.Margin = margin;
  fields.FontSize = Round(scale * axis.FontSize);
  fields.Bold = axis.Bold;
  return fields;
}

void ApplyAxisDialog(const TAxisDialogFields& fields, TAxisSettings& axis, double& minimum, double& maximum,
                     double& margin, double scale) {
  minimum = ReadAxisNumber(fields.Min).value_or(minimum);
  maximum = ReadAxisNumber(fields.Max).value_or(maximum);
  ApplyIntervals(fields.Intervals, axis.Intervals);
  // Undoes the scaling of FillAxisDialog; a scale of zero or less keeps the old size instead of
  // dividing by it.
  if (scale > 0) axis.FontSize = Round(fields.FontSize / scale);
  axis.Bold = fields.Bold;
  if (fields.MarginModified) margin = fields.Margin;
}

TStripAxisDialogFields FillStripAxisDialog(const TAxisSettings& axis, double xMin, double xMax) {
  return {FormatRealWithDecimals(6, 0, (xMin - xMax) / 60), IntervalsText(axis.Intervals)};
}

void ApplyStripAxisDialog(const TStripAxisDialogFields& fields, TAxisSettings& axis, double xMin, double& xMax) {
  // Unreadable text becomes 0, which fails the test below and so keeps the span.
  const double minutes = ReadAxisNumber(fields.Minutes).value_or(0);
  if (minutes > 0) xMax = xMin - minutes * 60;
  ApplyIntervals(fields.Intervals, axis.Intervals);
}

double NiceMaximum(double value, int& intervals) {
  // Set before the early return, so the caller gets a valid count for zero and non-finite values
  // too.
  intervals = 4;
  if (value == 0 || !std::isfinite(value)) return 0;
  static constexpr std::array<double, 9> kThresholds{0.07919, 0.1761, 0.3011, 0.397941, 0.4771,
                                                     0.602,   0.69897, 0.778, 0.9};
  static constexpr std::array<double, 10> kFactors{1.2, 1.5, 2, 2.5, 3, 4, 5, 6, 8, 10};
  // Shares its index with kFactors. For 230 the logarithm's fraction is about 0.362, which stops
  // at index 3: factor 2.5 gives 250 in 5 intervals of 50.
  static constexpr std::array<int, 10> kIntervals{6, 3, 4, 5, 6, 4, 5, 6, 4, 4};
  const double lg = std::log10(std::fabs(value));
  const double power = std::trunc(lg);
  const double fraction = lg - power;  // negative below 1: the smallest factor
  std::size_t k = 0;
  while (k < kThresholds.size() && fraction > kThresholds[k]) ++k;
  intervals = kIntervals[k];
  const double nice = kFactors[k] * std::pow(10.0, power);
  return value < 0 ? -nice : nice;
}

}  // namespace ky
