// Overheating and random outages of branches on the 9-bus case.
#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <map>

#include "analysis/simulation/LineOutages.h"
#include "NineBusCaseFixture.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/groups/Area.h"

namespace ky::line_outages_test {

// A uniform source that hands out the given draws, then 0.5 for ever.
TUniformSource Draws(std::deque<double> draws) {
  // The queue is shared, so copies of the returned source go on through one sequence and do not
  // each start again.
  auto queue = std::make_shared<std::deque<double>>(std::move(draws));
  return [queue] {
    if (queue->empty()) return 0.5;
    const double r = queue->front();
    queue->pop_front();
    return r;
  };
}

struct TDrawRow {
  double r;
  int melt;
  int outage;
};

TEST(OutageDrawTest, EveryDrawPicksARowInProportionToItsProbability) {
  // The overheating rows add up to 0.93: a draw is taken relative to that sum, so the top of
  // the range lands on the last row instead of on no row.
  const TDrawRow rows[] = {{0.0, 0, 0},  {0.0537, 0, 0}, {0.0539, 1, 0}, {0.5, 2, 0},
                           {0.78, 2, 0}, {0.81, 3, 1},   {0.87, 3, 2},   {0.9999999, 3, 6}};
  for (const TDrawRow& row : rows) {
    // Scaled by the sum 0.93, the draw 0.0537 becomes 0.04994 and 0.0539 becomes 0.05013. The
    // first row ends between the two.
    EXPECT_EQ(MeltRowOfDraw(row.r), row.melt) << row.r;
    EXPECT_EQ(OutageRowOfDraw(row.r), row.outage) << row.r;
  }
  // Starting at -1 shows that both outputs are really written.
  double cost = -1, duration = -1;
  std::string text;
  DrawMeltOutcome(cost, duration, text, Draws({0.95}));
  EXPECT_EQ(text, "You could fry eggs on that line.");
  EXPECT_EQ(cost, 10000);
  EXPECT_EQ(duration, 1200);
  DrawOutageCause(duration, text, Draws({0.0}));
  EXPECT_EQ(text, "A lightning strike takes out line. ");
  EXPECT_EQ(duration, 30);
}

TEST(OutageDrawTest, ASeededSourceRepeatsItselfAndStaysBelowOne) {
  const TUniformSource a = MakeUniformSource(7);
  const TUniformSource b = MakeUniformSource(7);
  for (int k = 0; k < 1000; ++k) {
    const double r = a();
    EXPECT_EQ(r, b());
    // The bound of 1 is strict.
    EXPECT_TRUE(r >= 0 && r < 1);
  }
}

class LineOutagesTest : public test::NineBusCaseTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(test::NineBusCaseTest::SetUp());
    if (HasFatalFailure()) return;
    // Keeps the branches in the order of the case, which the tests rely on when they pick one by
    // index.
    for (TTRLine* b = ps_.FirstBranch(); b; b = b->NextBranch()) branches_.push_back(b);
    ASSERT_EQ(branches_.size(), 9u);
    hooks_.Beep = [this] { ++beeps_; };
    // A branch without an entry in loading_ is at 50 percent, so only those a test lists can
    // overheat.
    hooks_.Loading = [this](TTRLine& b) { return loading_.count(&b) ? loading_[&b] : 50.0; };
    // Starts each test with no message boxes, as the tests count them and read them by position.
    messages_.boxes.clear();
  }
  std::string BoxText(std::size_t k) const { return WideToUTF8(messages_.boxes.at(k).Text); }
  std::string BoxCaption(std::size_t k) const { return WideToUTF8(messages_.boxes.at(k).Caption); }

  std::vector<TTRLine*> branches_;
  std::map<const TTRLine*, double> loading_;
  TSimulationHooks hooks_;
  int beeps_ = 0;
};

struct THeatRow {
  double percent;
  int stepsBeforeTrip;  // -1: never within 200 steps of 60 s
};

TEST_F(LineOutagesTest, TheOverheatIntegralTripsPastSixHundredSecondsOfFullOverload) {
  // Each step adds the overload share times 60 s, and a trip needs more than 600. At 110 percent
  // that is 6 a step: 600 after 100 steps, 606 at step 101. At 200 percent it is 60 a step, so
  // step 11 trips. At 100.1 percent 200 steps reach only about 12.
  const THeatRow rows[] = {{100, -1}, {90, -1}, {110, 101}, {200, 11}, {100.1, -1}};
  for (const THeatRow& row : rows) {
    TTRLine& b = *branches_[0];
    // The rows share one branch, so the heat of the row before is cleared.
    b.SetOverheatIntegral(0);
    int tripped = -1;
    for (int step = 1; step <= 200 && tripped < 0; ++step)
      if (UpdateOverheat(b, row.percent, 60)) tripped = step;
    EXPECT_EQ(tripped, row.stepsBeforeTrip) << row.percent;
  }
  // 100.1 % heats slowly; one step at 100 % forgets it; dt = 0 adds nothing.
  TTRLine& b = *branches_[0];
  EXPECT_GT(b.GetOverheatIntegral(), 11.9);
  // The load is above 100 percent, so the heat is kept, but a step of no length adds none.
  UpdateOverheat(b, 150, 0);
  EXPECT_GT(b.GetOverheatIntegral(), 11.9);
  UpdateOverheat(b, 100, 60);
  EXPECT_EQ(b.GetOverheatIntegral(), 0);
}

TEST_F(LineOutagesTest, TwoBranchesTrippingInOneStepShowTheirOwnCostsAndBothReachTheHomeArea) {
  loading_[branches_[1]] = 200;
  loading_[branches_[4]] = 200;
  hooks_.Uniform = Draws({0.0, 0.1});  // rows 1 and 2: 50000 and 250000
  long double now = 0;
  TOverheatStep step;
  // The eleventh step runs at now = 600, and that is the start of the outage in the return time
  // checked below.
  for (int k = 0; k < 11; ++k, now += 60) {
    step = CheckLineOverheats(ps_, 60, now, hooks_);
    if (k < 10) {
      EXPECT_EQ(step.Tripped, 0);
    }
  }
  EXPECT_EQ(step.Tripped, 2);
  EXPECT_TRUE(step.TopologyChanged);
  // The sum of both branches, 50000 + 250000, while each message box shows only its own cost.
  EXPECT_EQ(step.Cost, 300000);
  EXPECT_EQ(beeps_, 2);
  EXPECT_TRUE(branches_[1]->IsOpen());
  EXPECT_TRUE(branches_[4]->IsOpen());
  ASSERT_EQ(messages_.boxes.size(), 2u);
  EXPECT_EQ(BoxText(0), "Line sags into distribution line  -  large explosion!   Cost:      50000");
  EXPECT_EQ(BoxCaption(0), "Line     4-    5 Overheats");
  EXPECT_EQ(BoxText(1), "I'm glad my house isn't under that line.  Cost:     250000");
  // The outage lasts 172800 s, which is 48 hours, counted from the trip at 600 s.
  EXPECT_DOUBLE_EQ(branches_[1]->GetReturnTime(), 600 + 172800);

  ASSERT_TRUE(ChargeHomeArea(ps_, 1, step.Cost));
  EXPECT_EQ(ps_.Areas()[0]->GetSimulationCost(), 300000);
  // With no area 2 in the case, nothing is charged and the call says so.
  EXPECT_FALSE(ChargeHomeArea(ps_, 2, step.Cost));

  // The heat stays with an open branch, which does not trip again; the notice that its
  // outage time has passed comes once.
  messages_.boxes.clear();
  // One second past the return time.
  const long double later = 600 + 172800 + 1;
  EXPECT_EQ(CheckLineOverheats(ps_, 60, later, hooks_).Notices, 2);
  EXPECT_EQ(CheckLineOverheats(ps_, 60, later + 60, hooks_).Notices, 0);
  ASSERT_EQ(messages_.boxes.size(), 2u);
  EXPECT_EQ(BoxText(0), "You may now return line     4-    5 to service.");
  EXPECT_EQ(BoxCaption(0), "End of Line Outage");
}

TEST_F(LineOutagesTest, RandomOutagesNeedAFrequencyATimeStepAndAHomeArea) {
  EXPECT_EQ(RandomOutageProbability(0, 100), 0);
  EXPECT_EQ(RandomOutageProbability(60, 0), 0);
  EXPECT_DOUBLE_EQ(RandomOutageProbability(3600, 1), 0.015);
  // A draw of 0 is below any positive probability, so the three calls that trip nothing are
  // stopped by their arguments: no frequency, no time step, and a home area the case does not
  // have.
  hooks_.Uniform = [] { return 0.0; };  // every draw trips
  EXPECT_EQ(CheckRandomLineOutages(ps_, 60, 0, 1, 0, hooks_).Tripped, nullptr);
  EXPECT_EQ(CheckRandomLineOutages(ps_, 0, 0, 1, 100, hooks_).Tripped, nullptr);
  EXPECT_EQ(CheckRandomLineOutages(ps_, 60, 0, 2, 100, hooks_).Tripped, nullptr);
  const TOutageStep step = CheckRandomLineOutages(ps_, 60, 0, 1, 100, hooks_);
  ASSERT_NE(step.Tripped, nullptr);
  EXPECT_TRUE(step.Tripped->IsOpen());
  // The outage began at 0 and the first cause lasts 30 s.
  EXPECT_EQ(step.Tripped->GetReturnTime(), 30);
  ASSERT_EQ(messages_.boxes.size(), 1u);
  EXPECT_EQ(BoxText(0), "A lightning strike takes out line. ");
  EXPECT_EQ(BoxCaption(0), "Line     1-    4 Has Experienced an Unexpected Outage");
  int open = 0;
  for (const TTRLine* b : branches_) open += b->IsOpen() ? 1 : 0;
  // Every draw would trip a branch, yet one step takes out only one.
  EXPECT_EQ(open, 1);
}

TEST_F(LineOutagesTest, SeededOutagesComeAtTheirRateAndSpreadEvenlyOverTheBranches) {
  // A fixed seed makes the counts the same on each run, so the limits below cannot fail by chance.
  hooks_.Uniform = MakeUniformSource(20261219);
  const double p = RandomOutageProbability(60, 100);
  const int steps = 10000;
  std::map<const TTRLine*, int> trips;
  int total = 0;
  for (int k = 0; k < steps; ++k) {
    const TOutageStep step = CheckRandomLineOutages(ps_, 60, k * 60.0L, 1, 100, hooks_);
    if (!step.Tripped) continue;
    ++total;
    ++trips[step.Tripped];
    // The branch goes back into service with its return time cleared. Otherwise the closed
    // branches would run out and the rate would fall.
    step.Tripped->SetClosed();
    step.Tripped->SetReturnTime(-1);
  }
  const double expected = steps * p;
  // The total is binomial, so its standard deviation is sqrt(n p (1 - p)); four of them are
  // allowed.
  EXPECT_LT(std::abs(total - expected), 4 * std::sqrt(steps * p * (1 - p))) << total;
  const double perBranch = static_cast<double>(total) / 9;
  // The share of one branch is measured against the trips that really came, with the square root
  // of the mean as its deviation. A branch that never tripped reads as 0 from the map.
  for (const TTRLine* b : branches_) EXPECT_LT(std::abs(trips[b] - perBranch), 4 * std::sqrt(perBranch));
}

}  // namespace ky::line_outages_test
