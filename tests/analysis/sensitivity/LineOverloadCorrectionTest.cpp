// The overload correction: the required change and the recommended pair size, the proposed
// generation moved by adding, re-sizing and deleting pairs, the substation pair of a
// geographic selection, and under the DC approximation the estimated new flow against the
// flow after applying the pairs and solving.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>
#include <utility>
#include <memory>
#include <vector>

#include "analysis/sensitivity/SensitivityTestCase.h"
#include "analysis/sensitivity/LineOverloadCorrection.h"
#include "case/ProposedGenChange.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "network/groups/Substation.h"
#include "options/EnvironmentOptions.h"
#include "powerflow/SolutionLoop.h"
#include "support/TestCaptions.h"

namespace ky {
namespace {

// Online units away from the slack producing at least Room per unit, their limits set to
// leave Room both ways.
std::vector<TGen*> MovableGens(TPowerSystem& ps, std::size_t count, double room) {
  std::vector<TGen*> list;
  for (TGen* g : sensitivity_test_case::OnlineGens(ps, ps.Gens().size())) {
    if (list.size() == count) break;
    if (g->GetMW(false) < room) continue;
    g->SetMWMax(static_cast<float>(g->GetMW(false) + room));
    g->SetMWMin(static_cast<float>(g->GetMW(false) - room));
    list.push_back(g);
  }
  return list;
}

TEST(LineOverloadCorrectionTest, RequiredChangeAndRecommendedSize) {
  test::TProgramCaptions captions;
  auto ps = sensitivity_test_case::ReadCase118();
  ASSERT_NE(ps, nullptr);
  SolveDCPowerFlow(*ps, false);
  TTRLine* branch = sensitivity_test_case::MeshBranch(*ps, 2);
  ASSERT_NE(branch, nullptr);
  const double base = GetDisplaySBase();
  const double mva = std::max(std::fabs(branch->GetMVAFlowAtBus(branch->GetFromBus(), false)),
                              std::fabs(branch->GetMVAFlowAtBus(branch->GetToBus(), false)));
  // Above and below the limit, at 98 percent.
  for (const double rating : {0.5 * mva, 2.0 * mva}) {
    branch->SetRatingMVA(branch->GetLimitRatingIndex(), rating);
    const TLineCorrectionFlow flow = GetLineCorrectionFlow(*branch);
    EXPECT_NEAR(flow.Limit, rating * base, 1e-3);
    EXPECT_NEAR(flow.MaxMVA, mva * base, 1e-3);
    EXPECT_EQ(flow.BelowLimit(), rating > mva);
    EXPECT_EQ(flow.Required(98) < 0, rating > mva);
    EXPECT_NEAR(flow.Required(98), (mva - 0.98 * rating) * base, 1e-3);
  }
  struct TCase {
    double correction, s1, s2, recommended;
  };
  for (const TCase& c : std::vector<TCase>{{10, 0.2, 0.3, 20}, {10, 0.1, -0.1, 0}, {10, -0.3, 0.1, 0}})
    EXPECT_DOUBLE_EQ(RecommendedGenChange(c.correction, c.s1, c.s2), c.recommended);
}

TEST(LineOverloadCorrectionTest, PairsMoveTheProposedGenerationAndDeletingThemReturnsItToZero) {
  test::TProgramCaptions captions;
  auto ps = sensitivity_test_case::ReadCase118();
  ASSERT_NE(ps, nullptr);
  const std::vector<TGen*> gens = MovableGens(*ps, 3, 0.5);
  ASSERT_EQ(gens.size(), 3U);
  const double base = GetDisplaySBase();
  const double before = GenActualPlusProposedMW(*gens[0]);
  TKyLineSenseChangeVector pairs(*ps);
  TKyLineSenseChange pair;
  pair.IncreaseElement = gens[0];
  pair.DecreaseElement = gens[1];
  pair.IncreaseSensitivity = 0.25;
  pair.DecreaseSensitivity = 0.15;
  pair.MWChange = 10;
  pairs.AddChange(pair);
  pairs.AddChange(pair);
  pair.DecreaseElement = gens[2];
  pair.MWChange = 5;
  pairs.AddChange(pair);
  TProposedGenChange* proposed = FindProposedGenChange(*ps);
  ASSERT_NE(proposed, nullptr);
  EXPECT_NEAR(proposed->Get(gens[0]) * base, 25, 1e-4);
  EXPECT_NEAR(proposed->Get(gens[1]) * base, -20, 1e-4);
  EXPECT_NEAR(proposed->Get(gens[2]) * base, -5, 1e-4);
  EXPECT_NEAR(GenActualPlusProposedMW(*gens[0]), before + 25, 1e-3);
  EXPECT_NEAR(pairs.TotalFlowDecrease(), 25 * 0.4, 1e-9);
  EXPECT_EQ(pairs.Describe(3), "Increase " + gens[0]->whoAmI(0, 0) + " and decrease " + gens[2]->whoAmI(0, 0) +
                                   " by 5.0 MW");
  // Re-sizing moves the proposal by the difference; the case's generation is untouched.
  pairs.ReplaceAmount(3, 8);
  EXPECT_NEAR(proposed->Get(gens[2]) * base, -8, 1e-4);
  EXPECT_NEAR(pairs.GetChange(3)->FlowDecrease, 8 * 0.4, 1e-9);
  EXPECT_NEAR(gens[0]->GetMW(false) * base, before, 1e-3);
  for (int i = pairs.Count(); i >= 1; --i) pairs.DeleteChange(i);
  EXPECT_EQ(pairs.Count(), 0);
  for (const float v : proposed->Values()) EXPECT_NEAR(v, 0.0F, 1e-6F);
  // A new window prepares the entries afresh; a stale proposal does not survive it.
  pairs.AddChange(pair);
  TKyLineSenseChangeVector again(*ps);
  EXPECT_EQ(FindProposedGenChange(*ps)->Get(gens[0]), 0.0);
}

// Each substation by its smallest generator-bus sensitivity: the smallest increases, the
// largest decreases; a substation without generation is passed over.
TEST(LineOverloadCorrectionTest, GeographicSelectionPairsBySmallestGeneratorBusSensitivity) {
  auto ps = sensitivity_test_case::ReadCase118();
  ASSERT_NE(ps, nullptr);
  std::vector<TBus*> genBuses;
  for (TGen* g : sensitivity_test_case::OnlineGens(*ps, ps->Gens().size()))
    if (std::find(genBuses.begin(), genBuses.end(), g->GetBus()) == genBuses.end()) genBuses.push_back(g->GetBus());
  ASSERT_GE(genBuses.size(), 5U);
  TBus* loadBus = nullptr;
  for (TBus* bus : ps->Buses())
    if (bus->Generators().empty()) loadBus = bus;
  ASSERT_NE(loadBus, nullptr);
  const auto station = [&](int number, std::vector<std::pair<TBus*, float>> buses) {
    TSubstation* sub = nullptr;
    for (auto& [bus, sens] : buses) {
      sub = ps->SetBusSubstationByNumber(bus, number, false, 0, "", "S" + std::to_string(number));
      bus->SetGenericSens(sens, 0);
    }
    return sub;
  };
  // Smallest -0.3 (its largest 0.2); smallest -0.05 though its largest is 0.9; 0.1 alone; no
  // generation at a bus of -0.9.
  TSubstation* a = station(1, {{genBuses[0], -0.3F}, {genBuses[1], 0.2F}});
  TSubstation* b = station(2, {{genBuses[2], -0.05F}, {genBuses[3], 0.9F}});
  TSubstation* c = station(3, {{genBuses[4], 0.1F}});
  TSubstation* none = station(4, {{loadBus, -0.9F}});
  ASSERT_TRUE(a && b && c && none);
  const struct {
    std::vector<TSubstation*> Selected;
    TSubstation* Increase;
    TSubstation* Decrease;
  } rows[] = {
      {{a, b, c, none}, a, c},
      {{b, a}, a, b},
      {{c}, c, c},
      {{none, nullptr}, nullptr, nullptr},
      {{}, nullptr, nullptr},
  };
  for (std::size_t i = 0; i < std::size(rows); ++i) {
    const TGDVSubstationPair pair = ChooseGDVSubstationPair(rows[i].Selected);
    EXPECT_EQ(pair.Increase, rows[i].Increase) << i;
    EXPECT_EQ(pair.Decrease, rows[i].Decrease) << i;
  }
}

TEST(LineOverloadCorrectionTest, EstimatedNewFlowIsTheFlowAfterApplyingUnderTheDCApproximation) {
  test::TProgramCaptions captions;
  auto ps = sensitivity_test_case::ReadCase118();
  ASSERT_NE(ps, nullptr);
  sensitivity_test_case::TDCApproximation dc(*ps);
  SolveDCPowerFlow(*ps, false);
  TTRLine* branch = sensitivity_test_case::MeshBranch(*ps, 4);
  ASSERT_NE(branch, nullptr);
  const std::vector<TGen*> gens = MovableGens(*ps, 40, 0.3);
  const TLineCorrectionFlow flow = GetLineCorrectionFlow(*branch);
  ASSERT_TRUE(ComputeLineCorrectionSensitivities(*ps, *branch, flow.MeasuringBus));
  // The best unit to raise and the best to lower.
  TGen* up = nullptr;
  TGen* down = nullptr;
  for (TGen* g : gens) {
    if (!up || GenBusSensitivity(*g) < GenBusSensitivity(*up)) up = g;
    if (!down || GenBusSensitivity(*g) > GenBusSensitivity(*down)) down = g;
  }
  ASSERT_TRUE(up && down && up != down);
  TKyLineSenseChangeVector pairs(*ps);
  TKyLineSenseChange pair;
  pair.IncreaseElement = up;
  pair.DecreaseElement = down;
  pair.IncreaseSensitivity = -GenBusSensitivity(*up);
  pair.DecreaseSensitivity = GenBusSensitivity(*down);
  ASSERT_GT(pair.IncreaseSensitivity + pair.DecreaseSensitivity, 0.0);
  // Small enough that the flow keeps its sign.
  pair.MWChange = std::min(0.2 * GetDisplaySBase(), 0.3 * flow.MaxMVA / (pair.IncreaseSensitivity + pair.DecreaseSensitivity));
  pairs.AddChange(pair);
  pairs.AddChange(pair);
  const double estimated = flow.MaxMVA - pairs.TotalFlowDecrease();
  EXPECT_LT(estimated, flow.MaxMVA);
  pairs.ApplyAll();
  EXPECT_EQ(pairs.Count(), 0);
  for (const float v : FindProposedGenChange(*ps)->Values()) EXPECT_EQ(v, 0.0F);
  SolveDCPowerFlow(*ps, false);
  const double after = std::fabs(branch->GetMVAFlowAtBus(flow.MeasuringBus, true)) * GetDisplaySBase();
  EXPECT_NEAR(after, estimated, 1e-3);
}

}  // namespace
}  // namespace ky
