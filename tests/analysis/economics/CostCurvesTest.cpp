// The curves and tables behind the cost curve windows and cost model grids.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/economics/CostCurves.h"
#include "analysis/economics/EconomicsExplorer.h"
#include "analysis/economics/EconomicsTestCase.h"
#include "case/OPFSystem.h"
#include "network/CaseBuilder.h"
#include "network/buses/Gen.h"
#include "network/buses/GenBid.h"
#include "network/buses/GenVarLim.h"
#include "network/groups/Area.h"
#include "options/SolutionOptions.h"

namespace ky {
namespace cost_curves_test {

// Checks the numbers and texts behind the cost curves on small cases built in memory, with no
// windows. Units come from the shared cubic helper, whose fuel cost of 1 makes the cost b P + c
// P^2 with P in MW, so expected values can be worked out by hand. Limits are entered per unit
// while curves come back in MW and Mvar, a factor of 100 in these cases. The tests go from
// single-unit curves to the area composite, the cost model lists and the approximation report.
TGen* CubicUnit(TOPFSystem& ps, int busNumber, float pmin, float pmax, float b, float c) {
  return test::AddCubicUnit(ps, busNumber, pmin, pmax, b, c);
}

// Binary mode keeps the carriage returns, which the clipboard comparison needs. A file that cannot
// be opened gives an empty string rather than an error, so a missing file shows up as a text
// mismatch.
std::string ReadFile(const std::string& name) {
  std::ifstream in(std::string(KY_TEST_DATA_DIR) + "/economics/" + name, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(CostCurvesTest, GeneratorCurvesByKind) {
  TOPFSystem ps{"Curves"};
  TGen* gen = CubicUnit(ps, 1, 0.0F, 1.0F, 20, 0.05F);
  // Samples of every kind; heat rate only above 0.05 per unit.
  struct TRow {
    int Kind;
    std::size_t Points;
    double FirstX;
  };
  // The range 0 to 100 MW in steps of 1 MW gives 101 samples. Heat rate leaves out 0 to 5 MW,
  // because 5 MW is exactly 0.05 per unit and the bound is exclusive, so 6 to 100 leaves 95.
  for (const TRow& r : {TRow{KyCurveInputOutput, 101, 0}, TRow{KyCurveFuelCost, 101, 0},
                        TRow{KyCurveIncrementalCost, 101, 0}, TRow{KyCurveHeatRate, 95, 6},
                        TRow{KyCurveFrequency, 101, 0}}) {
    SCOPED_TRACE(r.Kind);
    const TKyGenCurves c = KyGenCostCurves(*gen, r.Kind, false);
    ASSERT_EQ(c.First.size(), r.Points);
    EXPECT_NEAR(c.First.front().X, r.FirstX, 1e-9);
    EXPECT_NEAR(c.First.back().X, 100, 1e-9);
  }
  const TKyGenCurves inc = KyGenCostCurves(*gen, KyCurveIncrementalCost, false);
  // Sample 50 lies at 50 MW, where the derivative b + 2 c P is 20 + 5 = 25.
  EXPECT_NEAR(inc.First[50].Y, 20 + 2 * 0.05 * 50, 1e-6);
  const TKyAxisRange y = KyGenCurveYAxis(*gen, KyCurveFuelCost, false);
  EXPECT_EQ(y.Min, 0);
  EXPECT_GE(y.Max, gen->GetCost(true, true, 1.0));
  // An axis whose upper end would be 0 gets 100.
  gen->SetMWMax(0);
  EXPECT_EQ(KyGenCurveXAxis(*gen).Max, 100);
}

TEST(CostCurvesTest, ReactiveCapabilityByWindControlMode) {
  TOPFSystem ps{"Reactive"};
  TGen* gen = CubicUnit(ps, 1, 0.2F, 1.0F, 20, 0.05F);
  gen->SetMvarMin(-0.3F);
  gen->SetMvarMax(0.5F);
  // Mvar per MW at power factor 0.9, about 0.484. At the 20 MW minimum the boundary rows therefore
  // start near 9.69 Mvar.
  const double t = std::tan(std::acos(0.9));
  struct TRow {
    int Mode;
    double PF;
    bool Curve;
    std::size_t First;
    std::size_t Second;
    double FirstY;   // the first line's first Mvar (MW units)
    double SecondY;  // the second line's first Mvar
  };
  // Where First or Second is 0 that line must be empty, and the Y beside it is only a filler that
  // is not compared.
  const TRow rows[] = {
      {0, 1, false, 4, 0, -30, 0},         // the box of the limits
      {3, 1, false, 2, 0, -30, 0},         // only the lower edge
      {0, 1, true, 3, 3, 40, -20},         // the curve's maxima and minima
      {3, 1, true, 0, 3, 0, -20},          // only the minima
      {1, 0.9, false, 2, 2, t * 20, -t * 20},  // boundary power factor and its mirror
      {2, 0.9, false, 0, 2, 0, t * 20},    // constant power factor, positive Pmin
      {2, -0.9, false, 0, 2, 0, -t * 20},  // leading: signs reversed
  };
  for (const TRow& r : rows) {
    SCOPED_TRACE(::testing::Message() << "mode " << r.Mode << " pf " << r.PF << " curve " << r.Curve);
    gen->SetWindControlMode(static_cast<std::uint8_t>(r.Mode));
    gen->SetWindPowerFactor(r.PF);
    // The unit is shared by all rows, so the curve state carries over: the fourth row reuses the
    // points added for the third, and the fifth has to clear them. Without the null check the
    // points would be added twice. The arguments are minimum Mvar, maximum Mvar and MW, so the
    // first point gives the 40 and -20 expected at 0 MW.
    if (r.Curve && !gen->GetCapabilityCurve()) {
      gen->AddCapabilityPoint(-0.2F, 0.4F, 0.0F);
      gen->AddCapabilityPoint(-0.25F, 0.45F, 0.5F);
      gen->AddCapabilityPoint(-0.1F, 0.3F, 1.0F);
    }
    if (!r.Curve && gen->GetCapabilityCurve()) gen->ClearCapabilityCurve();
    const TKyGenCurves c = KyGenCostCurves(*gen, KyCurveReactive, false);
    ASSERT_EQ(c.First.size(), r.First);
    ASSERT_EQ(c.Second.size(), r.Second);
    if (r.First) {
      EXPECT_NEAR(c.First.front().Y, r.FirstY, 1e-4);
    }
    if (r.Second) {
      EXPECT_NEAR(c.Second.front().Y, r.SecondY, 1e-4);
    }
  }
}

TEST(CostCurvesTest, CompositeCurveSamplesAndClipboardText) {
  TOPFSystem ps{"Composite"};
  CubicUnit(ps, 1, 0.1F, 1.0F, 20, 0.05F);
  CubicUnit(ps, 2, 0.2F, 2.0F, 25, 0.02F);
  TArea* area = ps.GetAreaByNumber(1);
  const TKyCompositeCurve curve = KyCompositeCostCurve(area, nullptr);
  ASSERT_EQ(curve.Curve.size(), 201U);
  // The minimums add up to 10 + 20 = 30 MW and the maximums to 100 + 200 = 300 MW. The samples
  // stay just inside, from 30.03 to 299.7 MW.
  EXPECT_NEAR(curve.Curve.front().X, 1.001 * 30, 1e-6);
  EXPECT_NEAR(curve.Curve.back().X, 0.999 * 300, 1e-6);
  // Each price is the equal incremental cost of the two units at that total (within the
  // search tolerance), where both units are inside their limits.
  for (const TKyCurvePoint& p : curve.Curve) {
    const double lambda = p.Y;
    // Inverts the incremental costs 20 + 0.1 P and 25 + 0.04 P. At a price of 27 the units give 70
    // and 50 MW, so that sample should lie near 120 MW. The clamp keeps a unit at its limit while
    // the other one moves: at 25.4 the second would give 10 MW and is held at 20.
    const double p1 = std::clamp((lambda - 20) / 0.1, 10.0, 100.0);
    const double p2 = std::clamp((lambda - 25) / 0.04, 20.0, 200.0);
    EXPECT_NEAR(p1 + p2, p.X, 0.5) << p.X;
  }
  EXPECT_GE(curve.XAxis.Max, 0.999 * 300);
  EXPECT_EQ(KyCompositeCurveClipboardText(curve.Curve), ReadFile("composite_curve.txt"));
  // MW takes 8 characters with one decimal and the price 10 with five, separated by a tab. 12.25
  // is exact in binary, so the expected 12.3 pins ties to rounding up, where rounding half to even
  // would give 12.2.
  EXPECT_EQ(KyCompositeCurveClipboardText({{12.25, 3.5}}), "    12.3\t   3.50000\r\n");

  // Online units whose minimum and maximum totals are equal: 201 samples at one MW value.
  TOPFSystem flat{"Flat"};
  CubicUnit(flat, 1, 0.0F, 0.0F, 20, 0.05F);
  const TKyCompositeCurve one = KyCompositeCostCurve(flat.GetAreaByNumber(1), nullptr);
  ASSERT_EQ(one.Curve.size(), 201U);
  for (const TKyCurvePoint& p : one.Curve) EXPECT_EQ(p.X, one.Curve.front().X);
}

TEST(CostCurvesTest, AreaGeneratorLinesAndCostModelGrids) {
  TOPFSystem ps{"Grids"};
  TGen* cubic = CubicUnit(ps, 1, 0.1F, 1.0F, 20, 0.05F);
  TGen* linear = CubicUnit(ps, 2, 0.1F, 1.0F, 20, 0.05F);
  linear->SetCostModel(KyGenCostPiecewiseLinear);
  // The last constructor argument is the next point, so the chain reads 10 MW at 15, then 50 MW at
  // 25.
  test::SetBidCurve(*linear, new TGenBid(linear, 0.1F, 15, new TGenBid(linear, 0.5F, 25, nullptr)));
  TGen* none = CubicUnit(ps, 3, 0.1F, 1.0F, 20, 0.05F);
  none->SetCostModel(KyGenCostNone);
  none->SetStatus(0);
  EXPECT_EQ(KyGensWithCostModel(ps, 0), std::vector<TGen*>{cubic});
  EXPECT_EQ(KyGensWithCostModel(ps, 1), std::vector<TGen*>{linear});
  // Model -1 takes units of every cost model, and the offline one is listed too.
  EXPECT_EQ(KyGensWithCostModel(ps, -1), (std::vector<TGen*>{cubic, linear, none}));
  EXPECT_EQ(KyCostGridColumns(0).size(), 25U);
  // These counts leave out the key column that the grid puts in front, which is why the grid tests
  // expect 26 and 57 for the same two models.
  EXPECT_EQ(KyCostGridColumns(1).size(), 16U + 40U);
  EXPECT_EQ(std::string(KyCostGridColumns(-1)[9].Field), "GenCostModel");
  // The explorer counts the cubic and linear units; the all-models entry shows no count.
  const std::vector<TKyExplorerEntry>& entries = KyEconomicsExplorerEntries();
  ASSERT_EQ(entries.size(), 17U);
  EXPECT_EQ(entries[0].Id, 14);
  EXPECT_EQ(entries[0].Count(ps), 1);
  EXPECT_EQ(entries[1].Count(ps), 1);
  EXPECT_FALSE(entries[2].Count);
  EXPECT_EQ(entries.back().Id, 121);
  // Offline units get no line.
  const std::vector<TKyCurveLine> lines = KyGeneratorIncrementalCurves({cubic, linear, none}, false);
  // The result stays parallel to the input: the offline unit keeps its place with an empty line,
  // so an index still identifies its generator.
  EXPECT_EQ(lines[0].size(), 201U);
  EXPECT_EQ(lines[1].size(), 201U);
  EXPECT_TRUE(lines[2].empty());
  // Clearing keeps one point at (0, 0).
  KyClearLinearCostCurve(*linear);
  ASSERT_EQ(TGenBid::ChainCount(linear->GetBidCurve()), 1);
  EXPECT_EQ(linear->GetBidCurve()->GetMW(), 0.0F);
  EXPECT_EQ(linear->GetBidCurve()->GetStoredPrice(), 0.0F);
}

TEST(CostCurvesTest, ApproximationReportTexts) {
  struct TRow {
    TKyApproximationCounts Counts;
    const char* Text;
  };
  // The counts are curves left alone, curves modified and curves that failed, and the analyzed
  // total is their sum, 2 + 1 + 3 = 6 in the last row. A zero count drops its line, and a count of
  // one switches to the singular, including the sentence about AGC.
  const TRow rows[] = {
      {{0, 0, 0}, "Approximation of non-convex cost curves:\r\n   No curves were analyzed.\r\n"},
      {{0, 0, 1},
       "Approximation of non-convex cost curves:\r\n   1 curve was analyzed.\r\n"
       "   1 curve could not be corrected.\r\n      It has been set off AGC.\r\n"},
      {{1, 0, 0},
       "Approximation of non-convex cost curves:\r\n   1 curve was analyzed.\r\n"
       "   1 curve required no modification.\r\n"},
      {{2, 1, 3},
       "Approximation of non-convex cost curves:\r\n   6 curves were analyzed.\r\n"
       "   2 curves required no modification.\r\n   1 curve was successfully modified.\r\n"
       "   3 curves could not be corrected.\r\n      These have been set off AGC.\r\n"},
  };
  for (const TRow& r : rows) EXPECT_EQ(KyApproximationReport(r.Counts), r.Text);
}

}  // namespace cost_curves_test
}  // namespace ky
