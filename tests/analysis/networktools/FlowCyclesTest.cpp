#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "analysis/networktools/FlowCycles.h"
#include "case/OPFSystem.h"
#include "network/CaseBuilder.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "options/EnvironmentOptions.h"

namespace ky {
namespace flow_cycles_test {

class FlowCyclesTest : public ::testing::Test {
 protected:
  TBus* Bus(int n) { return ps_.GetBusByNumber(n); }
  TBus* AddBus(int n, double degrees = 0.0) { return test::AddTestBus(ps_, n, test::TTestBus().AtVoltage(1.0, degrees)); }
  TTRLine* Branch(int from, int to, const char* circuit, double r, double x, double tap = 1.0, double phase = 0.0,
                  std::uint8_t device = KyBranchDeviceTransformer) {
    auto* b = new TTRLine(Bus(from), Bus(to), circuit, 1, device);
    b->SetR(r);
    b->SetX(x);
    b->SetTap(tap);
    b->SetPhase(phase);
    EXPECT_TRUE(ps_.InsertBranch(b));
    return b;
  }
  TStronglyConnectedComponentList Find(std::uint8_t type, int maxCycles = 20, double threshold = 1e-4) {
    TStronglyConnectedComponentList list;
    end_ = FindFlowCycles(ps_, maxCycles, type, list, threshold);
    return list;
  }
  TOPFSystem ps_{"Cycles"};
  TFlowCycleSearchEnd end_ = TFlowCycleSearchEnd::Complete;
};

TEST_F(FlowCyclesTest, ParallelTransformersWithOppositeMvarFlowsFormOneTwoBranchCycle) {
  AddBus(9);
  AddBus(10);
  TTRLine* up = Branch(9, 10, "1", 0, 0.1, 1.05);    // Mvar runs 10 -> 9
  TTRLine* down = Branch(9, 10, "2", 0, 0.1, 0.95);  // Mvar runs 9 -> 10
  TStronglyConnectedComponentList list = Find(KyCycleMvar);
  ASSERT_EQ(list.size(), 1u);
  const TStronglyConnectedComponent& c = *list[0];
  EXPECT_EQ(c.Number(), 1);
  EXPECT_EQ(c.Buses().size(), 2u);
  // The second start bus finds only used first branches: one cycle.
  ASSERT_EQ(c.Cycles().Count(), 1);
  const TFlowCycle& cycle = *c.Cycles().At(0);
  ASSERT_EQ(cycle.Branches().size(), 2u);
  // The branch list runs against the search: each record's downstream bus is the next
  // record's upstream bus, the last one's the first record's upstream bus.
  const auto& b = cycle.Branches();
  EXPECT_EQ(b[0]->UpstreamBus(), b[1]->DownstreamBus());
  EXPECT_EQ(b[1]->UpstreamBus(), b[0]->DownstreamBus());
  for (const auto& record : b) {
    if (record->Branch() == up) {
      EXPECT_EQ(record->Direction(), -1);
      EXPECT_EQ(record->DownstreamBus(), Bus(9));
    } else {
      EXPECT_EQ(record->Branch(), down);
      EXPECT_EQ(record->Direction(), 1);
      EXPECT_EQ(record->SGGetField(KyFieldCycleBranchDirection, 0, 0, 0), "From-To");
    }
  }
  // Bus numbers sort as text.
  EXPECT_EQ(cycle.SGGetField(2, 0, 0, 0), "10, 9");
  EXPECT_EQ(cycle.SGGetField(KyFieldCycleCount, 0, 0, 0), "2");
  EXPECT_EQ(cycle.SGGetField(63, 0, 0, 0), "9");
  EXPECT_EQ(cycle.SGGetField(64, 0, 0, 0), "10");
  EXPECT_EQ(cycle.SGGetField(KyFieldCycleNumber, 0, 0, 0), "1");
  // A cycle branch answers the other fields through its branch, under the branch's name.
  EXPECT_EQ(b[0]->SGGetField(118, 0, 0, 0), b[0]->Branch()->GetCircuit());
  int highest = 0;
  const std::u16string caption = TFlowCycleBranch::StaticClass().SGGetFieldAvail(118, 0, highest, nullptr);
  EXPECT_EQ(caption.rfind(TTRLine::StaticClass().objectNamePretty() + u"\\", 0), 0u);
  EXPECT_FALSE(b[0]->PutData(118, "7"));
  // Filters on buses and branches: through the downstream buses and the branches.
  AddBus(11);
  EXPECT_TRUE(cycle.MeetsFilter(Bus(9), false));
  EXPECT_FALSE(cycle.MeetsFilter(Bus(11), false));
  EXPECT_TRUE(cycle.MeetsFilter(up, false));
  std::vector<TKyObject*> linked;
  EXPECT_EQ(cycle.GetLinkedObjectsOfClass(TTRLine::StaticClass(), nullptr, linked), 2);
  // The MW view of the same case has no flow at all.
  EXPECT_TRUE(Find(KyCycleMW).empty());
}

// Cases that give no component at all.
struct TNoCycleCase {
  const char* Name;
  int Kind;  // 0 flat ring, 1 line charging, 2 open partner
};

class NoCycleTest : public FlowCyclesTest, public ::testing::WithParamInterface<TNoCycleCase> {
 public:
  void BuildFlatRing() {
    for (int n = 1; n <= 3; ++n) AddBus(n);
    Branch(1, 2, "1", 0.01, 0.1, 1.0, 0.0, KyBranchDeviceLine);
    Branch(2, 3, "1", 0.01, 0.1, 1.0, 0.0, KyBranchDeviceLine);
    Branch(3, 1, "1", 0.01, 0.1, 1.0, 0.0, KyBranchDeviceLine);
  }
  void BuildCharging() {
    AddBus(1);
    AddBus(2);
    for (const char* ckt : {"1", "2"}) Branch(1, 2, ckt, 0.01, 0.1, 1.0, 0.0, KyBranchDeviceLine)->SetB(0.2);
  }
  void BuildOpenTransformer() {
    AddBus(1);
    AddBus(2);
    Branch(1, 2, "1", 0, 0.1, 1.05);
    Branch(1, 2, "2", 0, 0.1, 0.95)->SetOpen();
  }
};

TEST_P(NoCycleTest, GivesNoComponent) {
  switch (GetParam().Kind) {
    case 0: BuildFlatRing(); break;
    case 1: BuildCharging(); break;
    default: BuildOpenTransformer(); break;
  }
  EXPECT_TRUE(Find(KyCycleMvar).empty());
  EXPECT_TRUE(Find(KyCycleMW).empty());
  EXPECT_EQ(end_, TFlowCycleSearchEnd::Complete);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NoCycleTest,
    ::testing::Values(
        // An unsolved case: flat voltages, no flow anywhere.
        TNoCycleCase{"UnsolvedCase", 0},
        // Line charging leaves both ends: no edge either way.
        TNoCycleCase{"LineCharging", 1},
        // The circulating partner is open: no flow on it, so no cycle.
        TNoCycleCase{"OpenBranch", 2}),
    [](const ::testing::TestParamInfo<TNoCycleCase>& p) { return std::string(p.param.Name); });

// Two equal transformers carry Mvar 2 -> 1 and a stronger one 1 -> 2: two cycles of equal
// strength through the strong one.
struct TMaxCyclesCase {
  int MaxCycles;
  int Components;
  int Cycles;
  TFlowCycleSearchEnd End;
};

class MaxCyclesTest : public FlowCyclesTest, public ::testing::WithParamInterface<TMaxCyclesCase> {};

TEST_P(MaxCyclesTest, KeepsAtMostTheMaximumAndDropsAnEquallyWeakCycle) {
  const TMaxCyclesCase c = GetParam();
  AddBus(1);
  AddBus(2);
  TTRLine* first = Branch(1, 2, "1", 0, 0.1, 1.05);
  Branch(1, 2, "2", 0, 0.1, 1.05);
  Branch(1, 2, "3", 0, 0.1, 0.9);
  TStronglyConnectedComponentList list = Find(KyCycleMvar, c.MaxCycles);
  EXPECT_EQ(end_, c.End);
  ASSERT_EQ(static_cast<int>(list.size()), c.Components);
  if (list.empty()) return;
  ASSERT_EQ(list[0]->Cycles().Count(), c.Cycles);
  EXPECT_NEAR(list[0]->Cycles().At(0)->MinFlow(), list[0]->Cycles().At(c.Cycles - 1)->MinFlow(), 1e-12);
  if (c.Cycles == 1) {
    // The first cycle found (through circuit 2, taken first as the last of two equals)
    // stays; the equally weak one through circuit 1 is dropped.
    for (const auto& record : list[0]->Cycles().At(0)->Branches()) EXPECT_NE(record->Branch(), first);
  }
}

INSTANTIATE_TEST_SUITE_P(Limits, MaxCyclesTest,
                         ::testing::Values(TMaxCyclesCase{0, 0, 0, TFlowCycleSearchEnd::NothingToKeep},
                                           TMaxCyclesCase{1, 1, 1, TFlowCycleSearchEnd::Complete},
                                           TMaxCyclesCase{2, 1, 2, TFlowCycleSearchEnd::Complete},
                                           TMaxCyclesCase{20, 1, 2, TFlowCycleSearchEnd::Complete}),
                         [](const ::testing::TestParamInfo<TMaxCyclesCase>& p) {
                           return "Max" + std::to_string(p.param.MaxCycles);
                         });

// A MW cycle through a line with resistance and a phase shifter: its statistics and the loss
// that the circulating flow causes, computed here from the terminal flows.
TEST_F(FlowCyclesTest, CycleStatisticsAndLossOfAHandCase) {
  AddBus(1);
  AddBus(2, -3.0);
  TTRLine* line = Branch(1, 2, "1", 0.02, 0.1, 1.0, 0.0, KyBranchDeviceLine);
  TTRLine* shifter = Branch(2, 1, "1", 0.01, 0.05, 1.0, -10.0);
  ASSERT_GT(line->GetMWFlowAtBus(Bus(1), false), 0);
  ASSERT_GT(shifter->GetMWFlowAtBus(Bus(2), false), 0) << "the shifter must carry MW from 2 back to 1";
  TStronglyConnectedComponentList list = Find(KyCycleMW);
  ASSERT_EQ(list.size(), 1u);
  ASSERT_EQ(list[0]->Cycles().Count(), 1);
  const TFlowCycle& cycle = *list[0]->Cycles().At(0);

  // Flows and weights by hand.
  struct TEnd {
    double pf, pt, qf, qt, r, x;
  };
  std::vector<TEnd> ends;
  for (TTRLine* b : {line, shifter}) {
    TEnd e{b->GetMWFlowAtBus(b->GetFromBus(), false), b->GetMWFlowAtBus(b->GetToBus(), false),
           b->GetMvarFlowAtBus(b->GetFromBus(), false), b->GetMvarFlowAtBus(b->GetToBus(), false), 0, 0};
    b->GetEffectiveImpedance(e.r, e.x, 1.0, false, 0);
    ends.push_back(e);
  }
  double sumF = 0, sumFR = 0, sumR = 0, sumFX = 0, sumX = 0, mn = 1e9, mx = -1e9;
  for (const TEnd& e : ends) {
    const double f = std::min(std::abs(e.pf), std::abs(e.pt));
    sumF += f;
    sumFR += f * e.r;
    sumR += e.r;
    sumFX += f * e.x;
    sumX += e.x;
    mn = std::min(mn, f);
    mx = std::max(mx, f);
  }
  const double rAvg = sumFR / sumR, xAvg = sumFX / sumX;
  EXPECT_NEAR(cycle.Statistics().Min, mn, 1e-12);
  EXPECT_NEAR(cycle.Statistics().Max, mx, 1e-12);
  EXPECT_NEAR(cycle.Statistics().Average, sumF / 2, 1e-12);
  EXPECT_NEAR(cycle.Statistics().RWeighted, rAvg, 1e-12);
  EXPECT_NEAR(cycle.Statistics().XWeighted, xAvg, 1e-12);
  double lossMW = 0, lossMvar = 0;
  for (const TEnd& e : ends) {
    const double c = std::min(std::abs(e.pf), std::abs(e.pt)), d = std::min(std::abs(e.qf), std::abs(e.qt));
    const double s2 = c * c + d * d;
    lossMW += (e.pf + e.pt) * (1 - ((c - rAvg) * (c - rAvg) + d * d) / s2);
    lossMvar += (e.qf + e.qt) * (1 - ((c - xAvg) * (c - xAvg) + d * d) / s2);
  }
  EXPECT_NEAR(cycle.SumCycleLoss(true), lossMW, 1e-12);
  EXPECT_NEAR(cycle.SumCycleLoss(false), lossMvar, 1e-12);
  EXPECT_NE(lossMW, 0.0);
  // The grid shows it in the display unit.
  const std::string text = cycle.SGGetField(KyFieldCycleBranchLossMW, 0, 12, 6);
  EXPECT_NEAR(std::stod(text), lossMW * GetDisplaySBase(), 1e-5);
  // Records are read-only.
  TFlowCycle& writable = *list[0]->Cycles().At(0);
  EXPECT_FALSE(writable.PutData(KyFieldCycleNumber, "7"));
  EXPECT_EQ(writable.SGGetField(KyFieldCycleNumber, 0, 0, 0), "1");
}

TEST_F(FlowCyclesTest, ACycleWithoutBranchesShowsItsEmptyValues) {
  TFlowCycle cycle(nullptr, KyCycleMW);
  cycle.ComputeStatistics();
  EXPECT_EQ(cycle.SGGetField(63, 0, 0, 0), "9999999");
  EXPECT_EQ(cycle.SGGetField(64, 0, 0, 0), "-9999999");
  EXPECT_NEAR(std::stod(cycle.SGGetField(124, 0, 0, 1)), 1e8, 1e-3);
  EXPECT_NEAR(std::stod(cycle.SGGetField(124, 1, 0, 1)), -1.0, 1e-9);
  for (int loc = 0; loc <= 4; ++loc) EXPECT_EQ(std::stod(cycle.SGGetField(KyFieldCycleFlow, loc, 0, 2)), 0.0);
}

// A long ring of phase shifters circulating MW: the component search and the cycle search
// run without recursion, and the step limit or an abort ends the search keeping what it has.
TEST_F(FlowCyclesTest, LongRingsAndStoppedSearches) {
  constexpr int n = 20000;
  for (int k = 1; k <= n; ++k) AddBus(k, -0.001 * k);
  for (int k = 1; k < n; ++k) Branch(k, k + 1, "1", 0, 0.1, 1.0, 0.0, KyBranchDeviceLine);
  Branch(n, 1, "1", 0, 0.1, 1.0, -30.0);
  TStronglyConnectedComponentList list = Find(KyCycleMW, 20, 1e-6);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(static_cast<int>(list[0]->Buses().size()), n);
  ASSERT_EQ(list[0]->Cycles().Count(), 1);
  EXPECT_EQ(static_cast<int>(list[0]->Cycles().At(0)->Branches().size()), n);

  TFlowCycleSearchControl limited;
  limited.MaxSteps = 100;
  EXPECT_EQ(FindFlowCycles(ps_, 20, KyCycleMW, list, 1e-6, limited), TFlowCycleSearchEnd::StepLimit);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0]->Cycles().Count(), 0);
  TFlowCycleSearchControl aborted;
  aborted.Aborted = [] { return true; };
  EXPECT_EQ(FindFlowCycles(ps_, 20, KyCycleMW, list, 1e-6, aborted), TFlowCycleSearchEnd::Aborted);
}

}  // namespace flow_cycles_test
}  // namespace ky
