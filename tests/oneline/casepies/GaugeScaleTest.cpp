// Bar gauges: the scale rule, the bus voltage gauge's limits, target, labels and drawn size,
// and the branch gauge's limits and values per style.
#include <gtest/gtest.h>

#include "oneline/casepies/GaugeScale.h"

#include <cmath>

namespace ky {
namespace {

// Checks the gauge arithmetic on plain state structs, with no window or case. BusGauge and Branch
// build a linked bus state and a branch snapshot, and each test then changes single fields and
// asks again for limits, fill, violation or texts. Those results are worked out from the current
// fields at each call, so the order of the assignments between the expectations matters. Branch
// flows and limits are per unit, 1.0 showing as 100, while the stored limits of a line gauge are
// in display units.
TBusGaugeState BusGauge(double low, double high, double voltage) {
  TBusGaugeState g;
  g.Linked = true;
  g.BusLowLimit = low;
  g.BusHighLimit = high;
  g.VoltagePU = voltage;
  return g;
}

TEST(BusVoltageGauge, ScaleFillAndViolation) {
  // The scale extends past both limits by a fifth of their span: 0.10 * 0.2 = 0.02, hence 0.93 to
  // 1.07.
  const TGaugeScale scale = MakeGaugeScale(0.95, 1.05);
  EXPECT_NEAR(scale.Bottom, 0.93, 1e-12);
  EXPECT_NEAR(scale.Top, 1.07, 1e-12);
  // (1.00 - 0.93) / 0.14 = 0.5. Voltages beyond the scale are clamped, so 0.90 gives exactly 0 and
  // 1.2 exactly 1.
  EXPECT_NEAR(BusGaugeFillFraction(BusGauge(0.95, 1.05, 1.00)), 0.5, 1e-12);
  EXPECT_FALSE(BusGaugeViolated(BusGauge(0.95, 1.05, 1.00)));
  EXPECT_EQ(BusGaugeFillFraction(BusGauge(0.95, 1.05, 0.90)), 0);
  EXPECT_TRUE(BusGaugeViolated(BusGauge(0.95, 1.05, 0.90)));
  EXPECT_EQ(BusGaugeFillFraction(BusGauge(0.95, 1.05, 1.2)), 1);
  // The marks: the low limit a sixth of a 1.4-span body above its bottom.
  EXPECT_NEAR(GaugeMarkY(scale, 10, 7, 0.95), 10 - 7 + 1, 1e-9);
  // Unlinked: the stored limits, no fill, never violated.
  TBusGaugeState unlinked = BusGauge(0.95, 1.05, 0.5);
  unlinked.Linked = false;
  unlinked.StoredLow = 0.9;
  unlinked.StoredHigh = 1.1;
  EXPECT_EQ(BusGaugeLowLimit(unlinked), 0.9);
  EXPECT_EQ(BusGaugeFillFraction(unlinked), 0);
  EXPECT_FALSE(BusGaugeViolated(unlinked));
  // Equal limits give a scale without height; the fraction is then 0 rather than a division by
  // zero.
  EXPECT_EQ(GaugeFillFraction(MakeGaugeScale(1, 1), 1), 0);
  EXPECT_EQ(GaugeNumberText(1.0), "1.00");
}

TEST(BusVoltageGauge, TargetOutsideDeviceLimitsIsTheMiddle) {
  TBusGaugeState g = BusGauge(0.9, 1.1, 1.0);
  g.StoredTarget = 1.2;
  // 1.2 lies above the high limit, so the middle of 0.9 and 1.1 is used.
  EXPECT_NEAR(BusGaugeTarget(g), 1.0, 1e-12);
  g.StoredTarget = 0.9;  // at the low limit stays
  EXPECT_EQ(BusGaugeTarget(g), 0.9);
  g.StoredTarget = 1.2;
  // Without device limits the stored target is taken as it is, even outside the bus limits.
  g.UseDeviceLimits = false;
  EXPECT_EQ(BusGaugeTarget(g), 1.2);
}

TEST(BusVoltageGauge, LimitLabels) {
  TBusGaugeState g = BusGauge(0.9, 1.1, 1.0);
  g.HighRatingIndex = 2;
  g.LowRatingIndex = 4;
  // The index picks the letter, 2 giving B and 4 giving D; index 0 has no letter and reads
  // "Group".
  EXPECT_EQ(BusGaugeLimitLabel(g, true), "Lim B");
  EXPECT_EQ(BusGaugeLimitLabel(g, false), "Lim D");
  g.LowRatingIndex = 0;
  EXPECT_EQ(BusGaugeLimitLabel(g, false), "Lim Group");
  g.UseDeviceLimits = false;
  EXPECT_EQ(BusGaugeLimitLabel(g, true), "");
}

TEST(BusVoltageGauge, ViolatedGaugeKeepsItsScreenHeightWhenZoomedOut) {
  const TGaugeDrawnSize last{8, 2};
  // Created at zoom 1 with height 10; now shown at zoom 0.5.
  const TGaugeDrawnSize violated = BusGaugeDrawnSize(10, 2.5, 0.5, 10, true, last);
  // Height 20 at zoom 0.5 is 10 on screen, the height at creation.
  EXPECT_DOUBLE_EQ(violated.Height * 0.5, 10);
  EXPECT_DOUBLE_EQ(violated.Width, 20 * 0.25);
  // With no last drawn size the proportion comes from the gauge's own 2.5 / 10, so a zero last
  // height does no harm.
  EXPECT_DOUBLE_EQ(BusGaugeDrawnSize(10, 2.5, 0.5, 10, true, {}).Width, 5);
  const TGaugeDrawnSize normal = BusGaugeDrawnSize(10, 2.5, 0.5, 10, false, last);
  EXPECT_DOUBLE_EQ(normal.Height, 10);
  // Zoomed in, the gauge is not shrunk to hold its screen height: it keeps 10, not 5.
  EXPECT_DOUBLE_EQ(BusGaugeDrawnSize(10, 2.5, 2, 10, true, last).Height, 10);
}

// The near values fill the from end. Tests override the limit of 1.0 where they need another;
// rating index 2 is what gives "Lim B".
TBranchLoadingSnapshot Branch(double nearMW, double nearMvar, double farMW, double farMvar) {
  TBranchLoadingSnapshot b;
  b.FromNominalKV = 138;
  b.ToNominalKV = 138;
  b.FromMW = nearMW;
  b.FromMvar = nearMvar;
  b.ToMW = farMW;
  b.ToMvar = farMvar;
  b.LimitMVA = 1.0;
  b.HasLimitGroup = true;
  b.RatingIndex = 2;
  return b;
}

TEST(LineGauge, StoredLimitsInDisplayUnitsScaleTheValue) {
  const TBranchLoadingSnapshot b = Branch(0.6, 0.8, -0.6, -0.78);
  TLineGaugeState g;
  g.Branch = &b;
  g.Style = KyPieStyleMVA;
  g.UseDeviceLimits = false;
  g.StoredLow = 0;
  g.StoredHigh = 100;
  EXPECT_NEAR(LineGaugeHighLimit(g), 1.0, 1e-12);
  // The flow is hypot(0.6, 0.8) = 1.0 on a scale from -0.2 to 1.2. It equals the high limit, which
  // does not yet count as a violation.
  EXPECT_NEAR(LineGaugeFillFraction(g), (1.0 + 0.2) / 1.4, 1e-12);
  EXPECT_FALSE(LineGaugeViolated(g));
  EXPECT_EQ(LineGaugeLimitLabel(g), "");
  g.UseDeviceLimits = true;
  EXPECT_EQ(LineGaugeLimitLabel(g), "Lim B");
  EXPECT_EQ(LineGaugeUnitLabel(g), "MVA");
  g.PercentDisplay = true;
  EXPECT_EQ(LineGaugeUnitLabel(g), "% MVA");
  g.Style = KyPieStyleCTG;
  EXPECT_EQ(LineGaugeUnitLabel(g), "% CTG");
  g.Style = KyPieStyleAmpMVA;
  g.PercentDisplay = false;
  EXPECT_EQ(LineGaugeUnitLabel(g), "Amps");
  // A gauge without a branch must answer 0 for value and limit instead of reading through the null
  // pointer.
  g.Branch = nullptr;
  EXPECT_EQ(LineGaugeValue(g), 0);
  EXPECT_EQ(LineGaugeHighLimit(g), 0);
}

TEST(LineGauge, ContingencyLoadingSitsAtItsFraction) {
  TBranchLoadingSnapshot b = Branch(0, 0, 0, 0);
  b.LimitMVA = 2.0;
  b.MaxPercentContingency = 95;
  TLineGaugeState g;
  // The state points at b, so the change to b further down reaches the gauge without another
  // assignment.
  g.Branch = &b;
  g.Style = KyPieStyleCTG;
  g.UseDeviceLimits = false;
  g.StoredLow = 0;
  g.StoredHigh = 100;
  EXPECT_NEAR(LineGaugeRangeFraction(g), 0.95, 1e-12);
  // The 95 percent is turned back into a flow on the limit: 0.95 * 2.0 = 1.9.
  EXPECT_NEAR(LineGaugeScaleValue(g), 1.9, 1e-12);
  b.MaxPercentContingency = 120;
  EXPECT_TRUE(LineGaugeViolated(g));
}

TEST(LineGauge, LimitingEndOptionAndStyleThreeOnPowerLimits) {
  TBranchLoadingSnapshot b = Branch(0.50, 0.1, -0.48, -0.05);
  b.LimitingEnd = KyLimitingEndLower;
  TLineGaugeState g;
  g.Branch = &b;
  g.Style = KyPieStyleMW;
  EXPECT_NEAR(LineGaugeValue(g), 0.50, 1e-12);
  g.ShowLimitingEnd = true;
  // The lower end carries -0.48, and the gauge shows its magnitude.
  EXPECT_NEAR(LineGaugeValue(g), 0.48, 1e-12);
  // A transformer in style 3: the gauge keeps the near end where a pie follows the group.
  b.Transformer = true;
  g.Style = KyPieStyleAmpMVA;
  EXPECT_NEAR(LineGaugeValue(g), std::hypot(0.5, 0.1), 1e-12);
  EXPECT_NEAR(BranchFlowQuantity(b, true, KyPieStyleAmpMVA), std::hypot(0.48, 0.05), 1e-12);
}

TEST(LineGauge, TextsInDisplayUnitsOrPercent) {
  TBranchLoadingSnapshot b = Branch(0.6, 0.8, -0.6, -0.78);
  b.LimitMVA = 2.0;
  b.MaxPercentContingency = 95;
  TLineGaugeState g;
  g.Branch = &b;
  g.Style = KyPieStyleMVA;
  EXPECT_EQ(LineGaugeValueText(g), "100.00");
  EXPECT_EQ(LineGaugeLimitText(g, true), "200.00");
  EXPECT_EQ(LineGaugeLimitText(g, false), "0.00");
  g.PercentDisplay = true;
  // A flow of 1.0 on a limit of 2.0 is 50 percent. The limit text is empty in this mode, except
  // for the contingency style below.
  EXPECT_EQ(LineGaugeValueText(g), "50.00");
  EXPECT_EQ(LineGaugeLimitText(g, true), "");
  g.Style = KyPieStyleCTG;  // contingency percent either way
  EXPECT_EQ(LineGaugeValueText(g), "95.00");
  EXPECT_EQ(LineGaugeLimitText(g, true), "100.00");
  g.PercentDisplay = false;
  g.Style = KyPieStylePTDF;
  b.FromPTDF = 0.25;
  // PTDF is shown as the plain fraction when percent display is off, not multiplied by 100.
  EXPECT_EQ(LineGaugeValueText(g), "0.25");
  EXPECT_EQ(LineGaugeLimitText(g, true), "1.00");
}

TEST(LineGauge, StyleNamesCycle) {
  std::string cycle;
  std::uint8_t s = KyPieStyleMVA;
  for (int i = 0; i < 7; ++i) {
    cycle += LineGaugeStyleName(s) + " ";
    s = NextPieStyle(s);
  }
  // Each name is followed by a space, the last one included, so the expected text ends in one.
  EXPECT_EQ(cycle, "MVA MW Mvar Amp/MVA CTG PTDF Default ");
}

}  // namespace
}  // namespace ky
