// The bar gauges of case diagrams: the scale that turns a value into a height (the limits
// with a fifth of their span added above and below), the bus voltage gauge's limits, target,
// violation, labels and drawn size, and the branch gauge's limits and value for each style.
#pragma once

#include <cstdint>
#include <string>

#include "oneline/casepies/LinePieLoading.h"

namespace ky {

struct TGaugeScale {
  double Bottom = 0;
  double Top = 0;
  double Height() const { return Top - Bottom; }
};
TGaugeScale MakeGaugeScale(double low, double high);
// The filled part of the body for a value, 0..1; 0 when the scale has no height.
double GaugeFillFraction(const TGaugeScale& scale, double value);
// The world y of a value's mark below the gauge top (y grows upwards).
double GaugeMarkY(const TGaugeScale& scale, double gaugeTop, double drawnHeight, double value);
// A limit or value text: 2 decimals, right-aligned in at least 4 characters.
std::string GaugeNumberText(double value);

// ---- Bus voltage gauge ----
struct TBusGaugeState {
  bool Linked = false;
  bool UseDeviceLimits = true;
  double BusLowLimit = 0;
  double BusHighLimit = 0;
  // The rating indexes of the bus's low and high voltage limits (below 1: the limit group).
  int LowRatingIndex = 0;
  int HighRatingIndex = 0;
  double StoredLow = 0;
  double StoredHigh = 0;
  double StoredTarget = 0;
  double VoltagePU = 0;
};
double BusGaugeLowLimit(const TBusGaugeState& g);
double BusGaugeHighLimit(const TBusGaugeState& g);
// The stored target; with device limits, the middle of the limits when it lies outside.
double BusGaugeTarget(const TBusGaugeState& g);
bool BusGaugeViolated(const TBusGaugeState& g);
double BusGaugeFillFraction(const TBusGaugeState& g);
// "Lim Group" or "Lim A".."Lim H"; empty without device limits or a bus.
std::string BusGaugeLimitLabel(const TBusGaugeState& g, bool high);

struct TGaugeDrawnSize {
  double Height = 0;
  double Width = 0;
};
// A violated gauge never shrinks on screen below the height it had when it was created or
// read; it keeps the aspect of its last drawing (a quarter when there was none).
TGaugeDrawnSize BusGaugeDrawnSize(double scaledHeight, double scaledWidth, double zoom, double creationScreenSize,
                                  bool violated, const TGaugeDrawnSize& last);

// ---- Branch gauge ----
struct TLineGaugeState {
  const TBranchLoadingSnapshot* Branch = nullptr;
  std::uint8_t Style = KyPieStyleAmpMVA;  // the effective style
  bool UseDeviceLimits = true;
  // MW, Mvar or MVA for styles 0-2, percent for style 4, as they are for 3 and 5.
  double StoredLow = 0;
  double StoredHigh = 0;
  double DisplaySystemBase = 100;
  // The pie chart option to show the larger (or the monitored) end.
  bool ShowLimitingEnd = false;
  bool PercentDisplay = false;
  bool KiloUnits = false;
};
double LineGaugeDeviceLimit(const TLineGaugeState& g);
double LineGaugeLowLimit(const TLineGaugeState& g);
double LineGaugeHighLimit(const TLineGaugeState& g);
// The absolute value of the style's quantity (per unit, amps, the contingency fraction or
// the PTDF); 0 when unlinked.
double LineGaugeValue(const TLineGaugeState& g);
// The value as it is placed on the scale (the contingency fraction times the device limit).
double LineGaugeScaleValue(const TLineGaugeState& g);
double LineGaugeFillFraction(const TLineGaugeState& g);
// (value - low) / (high - low), unclamped; 0 for equal limits.
double LineGaugeRangeFraction(const TLineGaugeState& g);
bool LineGaugeViolated(const TLineGaugeState& g);
std::string LineGaugeUnitLabel(const TLineGaugeState& g);
std::string LineGaugeLimitLabel(const TLineGaugeState& g);
// The value text beside the gauge: the range percent in percent display, the contingency
// percent, amps or PTDF as they are, powers in display units.
std::string LineGaugeValueText(const TLineGaugeState& g);
// The low or high limit text, in the value's units; empty in percent display but for style 4.
std::string LineGaugeLimitText(const TLineGaugeState& g, bool high);
// "MVA", "MW", "Mvar", "Amp/MVA", "CTG", "PTDF", "Default".
std::string LineGaugeStyleName(std::uint8_t style);

}  // namespace ky
