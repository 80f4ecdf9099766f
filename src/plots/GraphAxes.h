// The axes of graph windows without the window: their settings, tick labels, where the
// ticks fall, the band in which a click selects an axis, and what the axis dialogs read
// and write. The graph window draws from these; strip charts use the time form of the X
// axis, whose ticks fall on whole multiples of the interval and read as clock times.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ky {

inline constexpr std::uint8_t KyAxisLabelNumber = 0;
inline constexpr std::uint8_t KyAxisLabelClock = 1;

// Axis positions: X 3 on Y = 0, 4 on the top edge, anything else the bottom edge; Y 1 (and
// anything else) the left edge, 2 the right edge, 3 on X = 0.
inline constexpr std::uint8_t KyXAxisOnZero = 3;
inline constexpr std::uint8_t KyXAxisAtTop = 4;
inline constexpr std::uint8_t KyXAxisAtBottom = 5;
inline constexpr std::uint8_t KyYAxisAtLeft = 1;
inline constexpr std::uint8_t KyYAxisAtRight = 2;
inline constexpr std::uint8_t KyYAxisOnZero = 3;

struct TAxisSettings {
  int Intervals = 5;                 // 0: line and title only
  std::u16string Title;
  std::uint8_t Position = 0;
  std::uint8_t LabelFormat = KyAxisLabelNumber;
  std::uint8_t StripMode = 0;        // 1: ticks on whole multiples of the interval (X only)
  int TickLength = 4;                // half length in pixels
  int FontSize = 10;
  bool Bold = false;
};

// The label of a tick at Value on an axis from Lo to Hi: a clock time (seconds, twelve-hour
// clock without seconds) or the number with decimals chosen from the axis extent.
std::string FormatAxisTickLabel(std::uint8_t labelFormat, double hi, double lo, double value);

struct TAxisTick {
  int Pixel = 0;   // column of an X tick, row of a Y tick
  double Value = 0;
  std::string Label;
};

// The ticks of an X axis from XMin to XMax drawn over PlotWidth pixels from XOffset; none for
// 0 intervals. A strip axis puts its ticks on whole multiples of the interval.
std::vector<TAxisTick> XAxisTicks(const TAxisSettings& axis, double xMin, double xMax, int xOffset,
                                  int plotWidth);
// The ticks of a Y axis from Bottom to YMax drawn upwards over PlotHeight pixels from the
// row YOffset; none for 0 intervals.
std::vector<TAxisTick> YAxisTicks(const TAxisSettings& axis, double bottom, double yMax, int yOffset,
                                  int plotHeight);

// ---- The axis dialogs ----

// A number typed into an axis dialog (either decimal separator); nothing when it is none.
std::optional<double> ReadAxisNumber(std::string_view text);

// What the extents dialog shows and gives back.
struct TAxisDialogFields {
  std::string Min;       // width 8, 3 decimals
  std::string Max;
  std::string Intervals; // width 3
  double Margin = 0;
  bool MarginModified = false;
  int FontSize = 0;      // scaled
  bool Bold = false;
};

TAxisDialogFields FillAxisDialog(const TAxisSettings& axis, double minimum, double maximum, double margin,
                                 double scale);
// OK of the extents dialog: texts that are no number keep the old extents, an interval
// text that is no whole number above 0 keeps the count; the margin changes only when its
// edit was changed.
void ApplyAxisDialog(const TAxisDialogFields& fields, TAxisSettings& axis, double& minimum, double& maximum,
                     double& margin, double scale);

// The strip time axis dialog: the minutes shown, (XMin - XMax) / 60, width 6 without
// decimals, and the interval count.
struct TStripAxisDialogFields {
  std::string Minutes;
  std::string Intervals;
};
TStripAxisDialogFields FillStripAxisDialog(const TAxisSettings& axis, double xMin, double xMax);
// Minutes above 0 set XMax = XMin - minutes x 60; otherwise the span stays.
void ApplyStripAxisDialog(const TStripAxisDialogFields& fields, TAxisSettings& axis, double xMin, double& xMax);

// The nice maximum of a value with a requested 4 intervals: 1.2, 1.5, 2, 2.5, 3, 4, 5, 6,
// 8 or 10 times its power of ten, with the interval count that suits it; 0 with 4
// intervals for 0. The sign is kept.
double NiceMaximum(double value, int& intervals);

}  // namespace ky
