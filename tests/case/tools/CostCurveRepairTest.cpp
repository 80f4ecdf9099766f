// Cost-curve repair of AGC units and the merging of cross-compound units, with the
// program's list of cross-compound ID pairs and its stored text.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>

#include "case/OPFSystem.h"
#include "case/tools/CrossCompoundIDs.h"
#include "foundation/KyRegistry.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "support/TestCaptions.h"
#include "support/TestLogSinks.h"
#include "support/TestTempPath.h"
#include "ui/LogSink.h"

namespace ky {
namespace cost_curve_repair_test {

// Bus 1 "Plant" with units of the given IDs, 0 to 1 pu (100 MW), AGC on.
class CostCurveRepairTest : public ::testing::Test {
 protected:
  // The recording sink goes in only after the plant is built, so log_ holds just what units and
  // repairs write. The sink it replaces is kept for TearDown.
  void SetUp() override {
    AddPlant(ps_);
    previous_ = SetKyLogSink(&log_);
  }
  // Static and given the system, so that a test can build the same plant in a second system. The
  // area and the zone come first because the bus refers to both by number 1.
  static TBus* AddPlant(TPowerSystem& ps) {
    ps.AddArea(nullptr, 1, 0, 0, nullptr, 0, "A");
    ps.AddZone(nullptr, 1, false, "Z");
    ps.InsertBus(new TBus(&ps, "Plant", 1, 1, 1, KyBusTypeLoad, 1.0, 0.0, 138, 0, 0), true);
    return ps.GetBusByNumber(1);
  }
  // The sink is program-wide and log_ dies with the fixture, so the previous one must go back. The
  // pair list is program-wide too; a pair left in it would reach the next test.
  void TearDown() override {
    SetKyLogSink(previous_);
    CrossCompoundIDs().Clear();
  }
  // Output is in per unit on 100 MW, so the default 0.5 is 50 MW. The coefficients are c0 to c3 of
  // a cubic in MW, which is why the cost model is set to cubic along with them.
  TGen* AddUnit(const std::string& id, std::array<float, 4> io, float mw = 0.5F) {
    TBus* bus = ps_.GetBusByNumber(1);
    TGen* gen = BusAddGen(*bus, ps_.GetGen(ps_.InsertGen(new TGen(id, bus, 1, 0, 1, -1, 1, 1.0F, 0, mw))));
    gen->SetAGC(true);
    gen->SetCostModel(KyGenCostCubic);
    for (int k = 0; k < 4; ++k) gen->SetIOCoefficient(k, io[static_cast<std::size_t>(k)]);
    return gen;
  }
  static std::array<float, 4> Curve(const TGen& gen) {
    return {gen.GetIOCoefficient(0), gen.GetIOCoefficient(1), gen.GetIOCoefficient(2), gen.GetIOCoefficient(3)};
  }

  test::TProgramCaptions captions_;
  TOPFSystem ps_{"repair"};
  test::TRecordingLog log_;
  IKyLogSink* previous_ = nullptr;
};

TEST_F(CostCurveRepairTest, CurvesAreRepairedByTheirShapeAtTheLimits) {
  // A replaced curve has the incremental cost 1 + 0.002 P, which is positive and rises from 1 to
  // 1.2 over 0 to 100 MW.
  const std::array<float, 4> replacement{0, 1, 0.001F, 0};
  struct TRow {
    const char* Name;
    std::array<float, 4> Curve;
    bool Replaced;
    bool Logged;
  };
  // The shape is judged by the slope c1 + 2 c2 P + 3 c3 P² and the curvature 2 c2 + 6 c3 P at 0
  // and 100 MW. The third row's slope goes from -5 to -5 + 2 * 0.1 * 100 = 15. The fourth row's
  // slope stays positive, 50 to 30, but its curvature is -0.2 throughout. The sixth row's
  // curvature goes from -0.02 to -0.02 + 6 * 0.0002 * 100 = 0.1.
  const TRow rows[] = {
      {"non-negative coefficients: good, untouched", {5, 10, 0.01F, 0}, false, false},
      {"negative incremental cost at both limits", {0, -5, 0, 0}, true, true},
      {"incremental cost from negative to positive", {0, -5, 0.1F, 0}, true, false},
      {"concave at both limits", {0, 50, -0.1F, 0}, true, true},
      {"falling to negative and concave", {0, 5, -0.1F, 0}, true, true},
      {"concave becoming convex", {0, 10, -0.01F, 0.0002F}, true, false},
      {"rising and convex despite a negative constant term", {-5, 10, 0.01F, 0}, false, false},
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.Name);
    log_.lines.clear();
    // A fresh system for each row holds one unit, so the counts below speak of that unit alone.
    // The log is shared by the rows and is cleared instead.
    TOPFSystem ps("one");
    TBus* bus = AddPlant(ps);
    TGen* gen = BusAddGen(*bus, ps.GetGen(ps.InsertGen(new TGen("1", bus, 1, 0, 1, -1, 1, 1.0F, 0, 0.5F))));
    gen->SetAGC(true);
    gen->SetCostModel(KyGenCostCubic);
    for (int k = 0; k < 4; ++k) gen->SetIOCoefficient(k, row.Curve[static_cast<std::size_t>(k)]);
    int good = -1, second = -1, third = -1;
    ps.RepairCostCurves(good, second, third, false);
    EXPECT_EQ(Curve(*gen), row.Replaced ? replacement : row.Curve);
    // A unit counts as good unless its repair is logged. The two curves that change sign between
    // the limits are replaced without a message and still count as good.
    EXPECT_EQ(good, row.Logged ? 0 : 1);
    EXPECT_EQ(second + third, 0);
    EXPECT_EQ(log_.Count("Bad cost curve: gen 1 at bus Plant fixed."), row.Logged ? 1 : 0);
  }
}

// With the cross-compound flag a unit H is shifted by its partner L's MW maximum before the
// rules: its curve then describes the cost of H + L's output.
TEST_F(CostCurveRepairTest, CrossCompoundUnitsAreShiftedByTheirPartner) {
  TGen* h = AddUnit("H", {0, 10, 0.01F, 0});
  TGen* l = AddUnit("L", {0, 10, 0.01F, 0});
  // 50 MW instead of the 100 MW of H, so that the two shifts give different numbers.
  l->SetMWMax(0.5F);
  int good = 0, second = 0, third = 0;
  ps_.RepairCostCurves(good, second, third, true);
  EXPECT_EQ(good, 2);
  // cost(P + 50): c0 = 500 + 25, c1 = 10 + 2 * 0.01 * 50.
  EXPECT_NEAR(h->GetIOCoefficient(0), 525, 1e-3);
  // The shift by L's 50 MW also raises the constant term: 10 * 50 + 0.01 * 50² = 525.
  EXPECT_NEAR(h->GetIOCoefficient(1), 11, 1e-5);
  // L is shifted by H's 100 MW.
  EXPECT_NEAR(l->GetIOCoefficient(1), 12, 1e-5);
}

TEST_F(CostCurveRepairTest, ThePairListKeepsOrderedUniquePairsAndTravelsAsText) {
  TCrossCompoundIDList list;
  std::string text;
  // AddPair returns the pair's position in the list and puts the two IDs in alphabetical order, so
  // L and H become "H & L".
  EXPECT_EQ(list.AddPair("L", "H", text), 0);
  EXPECT_EQ(text, "H & L");
  // The same pair in the other order is a duplicate. A refused pair, this one or one with a blank
  // ID, returns -1 and leaves the text empty.
  EXPECT_EQ(list.AddPair("H", "L", text), -1);
  EXPECT_EQ(list.AddPair(" ", "L", text), -1);
  EXPECT_EQ(text, "");
  // The order holds within a pair only: A & B is appended after H & L, not sorted before it.
  EXPECT_EQ(list.AddPair("B", "A", text), 1);
  EXPECT_EQ(list.GetItem(2), nullptr);
  EXPECT_EQ(list.PairsStartingWith(" H ").size(), 1U);
  EXPECT_TRUE(list.PairsStartingWith("L").empty());
  // In the stored text "_" joins the IDs of a pair, "&" closes each pair and "@" ends the list.
  EXPECT_EQ(list.StoredText(), "H_L&A_B&@");
  const std::filesystem::path path = test::UniqueTempPath("cross.conf");
  TKyRegistry registry(path.string());
  ASSERT_TRUE(list.SaveToSettings(registry));
  TCrossCompoundIDList back;
  back.LoadFromSettings(registry);
  EXPECT_EQ(back.StoredText(), "H_L&A_B&@");
  EXPECT_TRUE(back.DeleteByText("A & B"));
  EXPECT_FALSE(back.DeleteByText("A & B"));
  EXPECT_EQ(back.FindByText("H & L")->Second(), 'L');
  std::filesystem::remove(path);
}

// With the pair H & L a unit H absorbs the unit L of its bus; L stays with nothing and
// without AGC. The pair does not merge an L into an H.
TEST_F(CostCurveRepairTest, CrossCompoundUnitsMergeIntoTheFirstOfThePair) {
  std::string text;
  // The merge reads the program's list, so the pair must be in it before the units are combined.
  CrossCompoundIDs().AddPair("H", "L", text);
  TGen* h = AddUnit("H", {0, 10, 0.01F, 0}, 0.4F);
  TGen* l = AddUnit("L", {0, 10, 0.01F, 0}, 0.3F);
  l->SetMWMin(0.1F);
  ps_.CombineCrossCompoundUnits();
  // Limits and output add up: maximum 1 + 1 = 2, minimum 0 + 0.1, output 0.4 + 0.3 = 0.7 per unit.
  EXPECT_FLOAT_EQ(h->GetMWMax(), 2.0F);
  EXPECT_FLOAT_EQ(h->GetMWMin(), 0.1F);
  EXPECT_NEAR(h->GetMW(true), 0.7, 1e-6);
  EXPECT_FLOAT_EQ(l->GetMWMax(), 0);
  EXPECT_FLOAT_EQ(l->GetMWMin(), 0);
  EXPECT_FLOAT_EQ(static_cast<float>(l->GetMW(true)), 0);
  EXPECT_FALSE(l->GetAGC());
  EXPECT_TRUE(h->GetAGC());
  EXPECT_EQ(log_.Count("Combining cross-compound units"), 1);
  EXPECT_EQ(log_.Count("Finished combining"), 1);

  // The pair is still in the list here, but the bus has no H, so the lone L keeps its maximum.
  TOPFSystem other("reverse");
  TBus* bus = AddPlant(other);
  TGen* lone = BusAddGen(*bus, other.GetGen(other.InsertGen(new TGen("L", bus, 1, 0, 1, -1, 1, 1.0F, 0, 0.3F))));
  other.CombineCrossCompoundUnits();
  EXPECT_FLOAT_EQ(lone->GetMWMax(), 1.0F);
}

}  // namespace cost_curve_repair_test
}  // namespace ky
