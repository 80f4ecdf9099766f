#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "analysis/networktools/RadialLines.h"
#include "case/OPFSystem.h"
#include "network/CaseBuilder.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "network/groups/Island.h"
#include "support/TestLogSinks.h"
#include "ui/LogSink.h"

namespace ky {
namespace radial_lines_test {

struct TLine {
  int From;
  int To;
  bool Closed = true;
};

// A radial branch found: its ends and the islanded bus numbers (sorted).
struct TFound {
  int From;
  int To;
  std::vector<int> Islanded;
  friend bool operator==(const TFound&, const TFound&) = default;
};

std::ostream& operator<<(std::ostream& out, const TFound& f) {
  out << f.From << "-" << f.To << " {";
  for (int n : f.Islanded) out << " " << n;
  return out << " }";
}

class RadialLinesTest : public ::testing::Test {
 protected:
  void SetUp() override { previousLog_ = SetKyLogSink(&log_); }
  void TearDown() override { SetKyLogSink(previousLog_); }
  TBus* Bus(int n) { return ps_.GetBusByNumber(n); }
  void Build(int buses, const std::vector<TLine>& lines, int slack) {
    for (int n = 1; n <= buses; ++n) test::AddTestBus(ps_, n);
    int circuit = 0;
    for (const TLine& l : lines) {
      auto* line = new TTRLine(Bus(l.From), Bus(l.To), std::to_string(++circuit), l.Closed ? 1 : 0, KyBranchDeviceLine);
      line->SetX(0.1);
      ASSERT_TRUE(ps_.InsertBranch(line));
    }
    test::AddTestGen(ps_, Bus(slack), "1", 0.5F);
    Bus(slack)->SetBusType(KyBusTypeSlack);
    ps_.AddSlackBus(Bus(slack));
    ps_.DetermineIslands(true, true);
  }
  std::vector<TFound> Found(const TRadialLineList& list) {
    std::vector<TFound> found;
    for (int i = 0; i < list.Count(); ++i) {
      TFound f{list.At(i)->Branch()->GetFromBus()->GetBusNum(), list.At(i)->Branch()->GetToBus()->GetBusNum(), {}};
      for (const TBus* bus : list.At(i)->IslandedBuses()) f.Islanded.push_back(bus->GetBusNum());
      std::sort(f.Islanded.begin(), f.Islanded.end());
      found.push_back(f);
    }
    return found;
  }
  std::vector<TTRLine*> AllLines() { return GetRadialLinesToProcess(ps_, TRadialLineChoice::All); }

  TOPFSystem ps_{"Radial"};
  test::TRecordingLog log_;
  IKyLogSink* previousLog_ = nullptr;
};

struct TRadialCase {
  const char* Name;
  int Buses;
  std::vector<TLine> Lines;
  int Slack;
  std::vector<TFound> Expected;
};

class RadialCaseTest : public RadialLinesTest, public ::testing::WithParamInterface<TRadialCase> {};

TEST_P(RadialCaseTest, ListsTheBranchesThatCreateIslands) {
  const TRadialCase& c = GetParam();
  Build(c.Buses, c.Lines, c.Slack);
  TRadialLineList list;
  FindRadialLines(ps_, AllLines(), list);
  EXPECT_EQ(Found(list), c.Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RadialCaseTest,
    ::testing::Values(
        // A bus with one connection is found without a search; its island is that bus.
        // Buses 5 and 6 lie in no energised island: their branch is not tested.
        TRadialCase{"SingleConnection", 6, {{1, 2}, {2, 3}, {3, 1}, {3, 4}, {5, 6}}, 1, {{3, 4, {4}}}},
        // Bus 4's second connection is open: only the side search, which walks closed
        // branches, finds it; the open branch itself is never listed.
        TRadialCase{"SecondConnectionOpen", 4, {{1, 2}, {2, 3}, {3, 1}, {3, 4}, {4, 1, false}}, 1, {{3, 4, {4}}}},
        // Parallel branches are never radial.
        TRadialCase{"ParallelBranches", 3, {{1, 2}, {1, 2}, {2, 3}}, 1, {{2, 3, {3}}}},
        // Two buses, one branch: the slack bus is reported.
        TRadialCase{"TwoBusIsland", 2, {{1, 2}}, 1, {{1, 2, {1}}}},
        // Equal sides: the side holding the slack bus.
        TRadialCase{"EqualSides", 4, {{1, 2}, {2, 3}, {3, 4}}, 3, {{1, 2, {1}}, {2, 3, {3, 4}}, {3, 4, {4}}}},
        // A meshed case with a radial spur of two buses off a ring.
        TRadialCase{"Spur", 6, {{1, 2}, {2, 3}, {3, 4}, {4, 1}, {4, 5}, {5, 6}}, 2, {{4, 5, {5, 6}}, {5, 6, {6}}}}),
    [](const ::testing::TestParamInfo<TRadialCase>& p) { return std::string(p.param.Name); });

TEST_F(RadialLinesTest, AbortKeepsTheRecordsFoundSoFarAndTheRunBreathesTenTimes) {
  // A chain of 101 buses: every one of its 100 branches is radial.
  std::vector<TLine> lines;
  for (int n = 1; n <= 100; ++n) lines.push_back({n, n + 1});
  Build(101, lines, 1);
  int breaths = 0, lastMaximum = -1;
  TRadialLineHost host;
  host.Breathe = [&] { ++breaths; };
  host.Progress = [&](int, int maximum) { lastMaximum = maximum; };
  TRadialLineList all;
  EXPECT_EQ(FindRadialLines(ps_, AllLines(), all, host), 100);
  EXPECT_EQ(all.Count(), 100);
  EXPECT_EQ(breaths, 10);
  EXPECT_EQ(lastMaximum, 99);
  // The window's Abort clears the run flag at the third breath.
  int asked = 0;
  breaths = 0;
  bool running = true;
  host.Running = [&] {
    ++asked;
    return running;
  };
  host.Breathe = [&] {
    if (++breaths == 3) running = false;
  };
  TRadialLineList stopped;
  FindRadialLines(ps_, AllLines(), stopped, host);
  EXPECT_EQ(stopped.Count(), 30);
  EXPECT_EQ(Found(stopped).back(), (TFound{30, 31, Found(all)[29].Islanded}));
  EXPECT_EQ(stopped.Find(all.At(0)->Branch()), stopped.At(0));
}

TEST_F(RadialLinesTest, AHundredThousandBusChainIsSearchedWithoutRecursion) {
  constexpr int n = 100000;
  std::vector<TLine> lines;
  for (int k = 1; k < n; ++k) lines.push_back({k, k + 1});
  Build(n, lines, 1);
  const std::vector<TTRLine*> chain = AllLines();
  ASSERT_EQ(static_cast<int>(chain.size()), n - 1);
  // A branch in the middle: both sides run about 50000 rounds deep; then the branch next to
  // the slack bus and the last one.
  TRadialLineList list;
  FindRadialLines(ps_, {chain[n / 2], chain[0], chain[n - 2]}, list);
  ASSERT_EQ(list.Count(), 3);
  EXPECT_EQ(list.At(0)->IslandedBuses().size(), static_cast<std::size_t>(n / 2 - 1));
  EXPECT_EQ(list.At(0)->IslandedBuses().front()->GetBusNum(), n / 2 + 2);
  EXPECT_EQ(Found(list)[1], (TFound{1, 2, {1}}));
  EXPECT_EQ(Found(list)[2], (TFound{n - 1, n, {n}}));
}

}  // namespace radial_lines_test
}  // namespace ky
