/*
 * Turns limits and measured values into scale positions, fill fractions, violation flags and texts
 * for a bus voltage gauge and a branch gauge. The functions work on the state struct passed in and
 * keep nothing between calls. Limits feed MakeGaugeScale, and GaugeFillFraction places the value
 * on that scale. For branches, StoredToScale first brings stored limits into the unit of
 * LineGaugeScaleValue, so that limits and value can be compared, and ScaleToDisplay turns both
 * back into display units for the texts.
 */
#include "oneline/casepies/GaugeScale.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace ky {

TGaugeScale MakeGaugeScale(double low, double high) {
  // Limits 0.95 and 1.05 have a span of 0.10 and give a scale from 0.93 to 1.07. A value on the
  // low limit thus fills 1/7 of the body and one on the high limit 6/7.
  const double span = high - low;
  return {low - 0.2 * span, high + 0.2 * span};
}

double GaugeFillFraction(const TGaugeScale& scale, double value) {
  // Equal limits give no height; 0/0 below would be NaN, which clamp passes through.
  if (scale.Height() == 0) return 0;
  return std::clamp((value - scale.Bottom) / scale.Height(), 0.0, 1.0);
}

double GaugeMarkY(const TGaugeScale& scale, double gaugeTop, double drawnHeight, double value) {
  if (scale.Height() == 0) return gaugeTop - drawnHeight;
  // Not clamped, so a value off the scale gets a mark beyond the body. With top 100, drawn height
  // 50 and a value a quarter up the scale, y is 100 - 0.75 * 50 = 62.5.
  return gaugeTop - (1.0 - (value - scale.Bottom) / scale.Height()) * drawnHeight;
}

std::string GaugeNumberText(double value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%4.2f", value);
  return buffer;
}

double BusGaugeLowLimit(const TBusGaugeState& g) {
  // The bus limits need both the switch and a link; an unlinked gauge falls back to its stored
  // limits.
  return g.UseDeviceLimits && g.Linked ? g.BusLowLimit : g.StoredLow;
}

double BusGaugeHighLimit(const TBusGaugeState& g) {
  return g.UseDeviceLimits && g.Linked ? g.BusHighLimit : g.StoredHigh;
}

double BusGaugeTarget(const TBusGaugeState& g) {
  if (!g.UseDeviceLimits) return g.StoredTarget;
  const double low = BusGaugeLowLimit(g), high = BusGaugeHighLimit(g);
  // The negated comparison also catches a NaN target, which then becomes the middle. With limits
  // 0.9 and 1.1, a target of 1.2 is replaced by 1.0.
  if (g.StoredTarget > high || !(g.StoredTarget >= low)) return (low + high) / 2.0;
  return g.StoredTarget;
}

bool BusGaugeViolated(const TBusGaugeState& g) {
  if (!g.Linked) return false;
  // A voltage exactly on a limit is not a violation.
  return g.VoltagePU < BusGaugeLowLimit(g) || g.VoltagePU > BusGaugeHighLimit(g);
}

double BusGaugeFillFraction(const TBusGaugeState& g) {
  if (!g.Linked) return 0;
  return GaugeFillFraction(MakeGaugeScale(BusGaugeLowLimit(g), BusGaugeHighLimit(g)), g.VoltagePU);
}

std::string BusGaugeLimitLabel(const TBusGaugeState& g, bool high) {
  if (!g.UseDeviceLimits || !g.Linked) return {};
  const int index = high ? g.HighRatingIndex : g.LowRatingIndex;
  if (index < 1) return "Lim Group";
  // 64 is the code before 'A', so index 3 gives "Lim C"; indexes above 26 stay at 'Z'.
  return std::string("Lim ") + static_cast<char>(64 + std::min(index, 26));
}

TGaugeDrawnSize BusGaugeDrawnSize(double scaledHeight, double scaledWidth, double zoom, double creationScreenSize,
                                  bool violated, const TGaugeDrawnSize& last) {
  // The zoom test also protects the division below. A violated gauge of height 10 at zoom 0.5
  // covers 5 on screen; with a creation size of 20 it is drawn 40 high, and 10 wide when there was
  // no last drawing.
  if (scaledHeight * zoom >= creationScreenSize || !violated || zoom <= 0) return {scaledHeight, scaledWidth};
  const double aspect = last.Height == 0 ? 0.25 : last.Width / last.Height;
  const double height = creationScreenSize / zoom;
  return {height, height * aspect};
}

// The unit follows the style: amps for an amp-limited line in style 3, a plain 1 for PTDF,
// otherwise the per-unit rating, which CTG uses too.
double LineGaugeDeviceLimit(const TLineGaugeState& g) {
  if (g.Branch == nullptr) return 0;
  if (g.Style == KyPieStyleAmpMVA && UsesAmpLimit(*g.Branch)) return AmpRating(*g.Branch, g.Branch->LimitMVA);
  if (g.Style == KyPieStylePTDF) return 1;
  return g.Branch->LimitMVA;
}

namespace {

double StoredToScale(const TLineGaugeState& g, double stored) {
  switch (g.Style) {
    case KyPieStyleAmpMVA:
    case KyPieStylePTDF:
      return stored;
    case KyPieStyleCTG:
      // A stored 80 percent of a device limit of 2 becomes 1.6.
      return LineGaugeDeviceLimit(g) * stored * 0.01;
    default:
      // A stored 150 on a display base of 100 becomes 1.5 per unit.
      return g.DisplaySystemBase != 0 ? stored / g.DisplaySystemBase : 0;
  }
}

}  // namespace

double LineGaugeLowLimit(const TLineGaugeState& g) {
  return g.UseDeviceLimits ? 0 : StoredToScale(g, g.StoredLow);
}

double LineGaugeHighLimit(const TLineGaugeState& g) {
  return g.UseDeviceLimits ? LineGaugeDeviceLimit(g) : StoredToScale(g, g.StoredHigh);
}

double LineGaugeValue(const TLineGaugeState& g) {
  const TBranchLoadingSnapshot* b = g.Branch;
  if (b == nullptr) return 0;
  if (g.Style == KyPieStyleCTG) return std::fabs(b->MaxPercentContingency / 100.0);
  if (g.Style == KyPieStylePTDF) return std::fabs(b->NearIsFrom ? b->FromPTDF : b->ToPTDF);
  // Must follow the CTG and PTDF tests, whose styles are also above 3; what remains here, such as
  // 255, has no quantity.
  if (g.Style > KyPieStyleAmpMVA) return 0;
  return std::fabs(BranchFlowQuantity(*b, g.ShowLimitingEnd, g.Style, false));
}

double LineGaugeScaleValue(const TLineGaugeState& g) {
  const double v = LineGaugeValue(g);
  // A contingency loading of 0.9 on a device limit of 2 sits at 1.8, the unit its limits have.
  return g.Style == KyPieStyleCTG ? v * LineGaugeDeviceLimit(g) : v;
}

double LineGaugeFillFraction(const TLineGaugeState& g) {
  return GaugeFillFraction(MakeGaugeScale(LineGaugeLowLimit(g), LineGaugeHighLimit(g)), LineGaugeScaleValue(g));
}

double LineGaugeRangeFraction(const TLineGaugeState& g) {
  const double low = LineGaugeLowLimit(g), high = LineGaugeHighLimit(g);
  if (high == low) return 0;
  return (LineGaugeScaleValue(g) - low) / (high - low);
}

bool LineGaugeViolated(const TLineGaugeState& g) {
  const double v = LineGaugeScaleValue(g);
  return v > LineGaugeHighLimit(g) || v < LineGaugeLowLimit(g);
}

std::string LineGaugeUnitLabel(const TLineGaugeState& g) {
  std::string unit;
  switch (g.Style) {
    case KyPieStyleCTG:
      // Returns at once because the text already has its percent sign; the last line would add a
      // second one in percent display.
      return "% CTG";
    case KyPieStylePTDF:
      unit = "PTDF";
      break;
    default:
      unit = BranchPieUnitText(g.Branch, g.Style, g.KiloUnits);
  }
  return g.PercentDisplay ? "% " + unit : unit;
}

std::string LineGaugeLimitLabel(const TLineGaugeState& g) {
  if (!g.UseDeviceLimits || g.Branch == nullptr || g.Style == KyPieStylePTDF) return {};
  return std::string("Lim ") + static_cast<char>(64 + std::clamp(g.Branch->RatingIndex, 1, 8));
}

namespace {

// A value on the gauge's scale in the units its texts show.
double ScaleToDisplay(const TLineGaugeState& g, double value) {
  switch (g.Style) {
    case KyPieStyleCTG: {
      const double limit = LineGaugeDeviceLimit(g);
      return limit != 0 ? value / limit * 100.0 : 0;
    }
    case KyPieStyleAmpMVA:
    case KyPieStylePTDF:
      return value;
    default:
      return value * g.DisplaySystemBase;
  }
}

}  // namespace

std::string LineGaugeValueText(const TLineGaugeState& g) {
  // CTG is left out because ScaleToDisplay already gives it as a percentage. The range is not
  // clamped: 2.5 between limits 0 and 2 reads "125.00".
  if (g.PercentDisplay && g.Style != KyPieStyleCTG) return GaugeNumberText(LineGaugeRangeFraction(g) * 100.0);
  return GaugeNumberText(ScaleToDisplay(g, LineGaugeScaleValue(g)));
}

std::string LineGaugeLimitText(const TLineGaugeState& g, bool high) {
  if (g.PercentDisplay && g.Style != KyPieStyleCTG) return {};
  return GaugeNumberText(ScaleToDisplay(g, high ? LineGaugeHighLimit(g) : LineGaugeLowLimit(g)));
}

std::string LineGaugeStyleName(std::uint8_t style) {
  return style == KyPieStyleMvar ? "Mvar" : PieStyleName(style);
}

}  // namespace ky
