// The iterated linear method between the two areas of an eight-bus ring, with scripted
// linear steps (the limit of one line at Factor x (100 MW - level)) and a scripted solver:
// convergence within the transfer tolerance, the damping of an overshoot, the iteration
// cap, a ramp that cannot solve and a reserve shortage.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "analysis/atc/ATCTestCases.h"
#include "analysis/atc/LinearATC.h"
#include "network/groups/StudyTrans.h"
#include "options/ATCOptions.h"
#include "options/SolutionOptions.h"

namespace ky {
namespace iterated_linear_test {

// Records the transfer in the case at every solve; fails from call FailFrom on.
class TRecordingSolver : public IATCSolver {
 public:
  explicit TRecordingSolver(TArea* seller, TArea* buyer) : seller_(seller), buyer_(buyer) {}
  bool Solve(TPowerSystem&, bool) override {
    const TStudyTrans* t = seller_->FindStudyTransactionByKey(buyer_, KyATCTransactionName);
    levels.push_back(t ? t->GetStoredMW() * GetSBase() : 0.0);
    return static_cast<int>(levels.size()) < failFrom;
  }
  std::vector<double> levels;
  int failFrom = 1000000;

 private:
  TArea* seller_;
  TArea* buyer_;
};

class IteratedLinearTest : public ::testing::Test {
 protected:
  void SetUp() override {
    atc_test_cases::AddRingCase(ps_, 8);
    test::AddRegulatingGen(ps_, ps_.GetBusByNumber(6), nullptr, 1.0F, 0.5F);
    for (TGen* g : ps_.Gens()) {
      g->SetAGC(true);
      g->SetParFac(0, 1.0F);
    }
    Area(1)->SetEnforceGenMWLimits(0);
    Area(2)->SetEnforceGenMWLimits(0);
    solver_ = std::make_unique<TRecordingSolver>(Area(1), Area(2));
    run_ = std::make_unique<TATCRun>(ps_, Area(1), Area(2), solver_.get(), nullptr);
    PrepareATCTransaction(*run_);
    run_->LinearStep = [this](TATCRun& run, TTransferLimiterList& list, bool, bool, bool) {
      list.Clear();
      TTransferLimiterValues v;
      v.TransLim = script_.empty() ? factor_ * (100.0 - run.AccumulatedMW) / GetSBase()
                                   : script_[std::min(pass_++, script_.size() - 1)] / GetSBase();
      list.Add(ps_.FirstBranch(), nullptr, v);
      return true;
    };
  }
  void TearDown() override {
    std::string message;
    TATCOptions::setMaxItr(10, message);
  }
  TArea* Area(int n) { return ps_.GetAreaByNumber(n); }
  // The transfer levels the solves saw (the amounts are kept in single precision).
  void ExpectLevels(const std::vector<double>& expected) {
    ASSERT_EQ(solver_->levels.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(solver_->levels[i], expected[i], 1e-4) << i;
  }
  TIteratedStepsResult Iterate(bool abortOnReserve = false) {
    level_ = 0;
    return IterateLinearATCSteps(*run_, list_, false, abortOnReserve, level_, false, true);
  }

  TSolutionOptionsScope scope_;
  TOPFSystem ps_{"Iterated"};
  std::unique_ptr<TRecordingSolver> solver_;
  std::unique_ptr<TATCRun> run_;
  TTransferLimiterList list_{&ps_, 20, 5, 5, 99999};
  double factor_ = 1.5;
  // Relative limits by pass, when given.
  std::vector<double> script_;
  std::size_t pass_ = 0;
  double level_ = 0;
};

TEST_F(IteratedLinearTest, EndsWithinTheTransferToleranceOfTheLimit) {
  // Steps of 1.5 times the distance: 150, -75, 37.5, -18.75, 9.375 (below the 10 MW
  // tolerance, still ramped).
  const TIteratedStepsResult r = Iterate();
  EXPECT_FALSE(r.MaximumReached);
  EXPECT_TRUE(r.LastRampSolved);
  EXPECT_NEAR(level_, 103.125, 1e-6);
  EXPECT_LE(std::fabs(level_ - 100), TATCOptions::getATC_TransferTol());
  ExpectLevels({150, 75, 112.5, 93.75, 103.125});
  // The limiter of the last step holds the level reached.
  ASSERT_EQ(list_.Count(), 1);
  EXPECT_NEAR(list_.Items(0)->GetTransLim() * GetSBase(), 103.125, 1e-4);
}

TEST_F(IteratedLinearTest, AnOvershootIsDampedToSeventyPercentOfTheBracket) {
  // 300 MW, back by 40 (the upper bracket is now 300), then 100 more would pass it: 0.7 x
  // (300 - 260) = 28.
  script_ = {300, -40, 100, 0};
  Iterate();
  ExpectLevels({300, 260, 288});
  EXPECT_NEAR(level_, 288, 1e-6);
}

TEST_F(IteratedLinearTest, TheIterationCapGivesTheOscillatingMarker) {
  std::string message;
  ASSERT_TRUE(TATCOptions::setMaxItr(1, message));
  const TIteratedStepsResult r = Iterate();
  EXPECT_TRUE(r.MaximumReached);
  EXPECT_EQ(solver_->levels.size(), 1U);
  ASSERT_GE(list_.IndexOf(&ATCOscillatingMarker(), nullptr), 0);
}

TEST_F(IteratedLinearTest, ARampThatCannotSolveGivesTheDivergenceMarkerAndFiveBuses) {
  solver_->failFrom = 1;
  const TIteratedStepsResult r = Iterate();
  EXPECT_FALSE(r.LastRampSolved);
  EXPECT_EQ(level_, 0);
  const int divergence = list_.IndexOf(&ATCPowerFlowMarker(), nullptr);
  ASSERT_GE(divergence, 0);
  int buses = 0;
  for (int i = 0; i < list_.Count(); ++i)
    if (list_.Items(i)->GetKind() == TTransferLimiterKind::Bus) ++buses;
  EXPECT_EQ(buses, 5);
}

TEST_F(IteratedLinearTest, AReserveShortageCutsTheStepAndAbortsWhenAsked) {
  Area(1)->SetEnforceGenMWLimits(1);
  Area(2)->SetEnforceGenMWLimits(1);
  factor_ = 3;
  // The buyer's unit at bus 6 can fall by 50 MW only.
  TIteratedStepsResult r = Iterate();
  EXPECT_TRUE(r.ReserveLimited);
  EXPECT_NEAR(level_, 50, 1e-6);
  const int reserve = list_.IndexOf(Area(2), nullptr);
  ASSERT_GE(reserve, 0);
  EXPECT_NEAR(list_.Items(reserve)->GetTransLim() * GetSBase(), 50, 1e-4);
  EXPECT_TRUE(run_->Running());

  run_->AccumulatedMW = 0;
  PrepareATCTransaction(*run_);
  Area(1)->AddStudyTransaction(Area(2), KyATCTransactionName, 0.0, false);
  r = Iterate(true);
  EXPECT_TRUE(r.ReserveLimited);
  EXPECT_EQ(run_->GetState(), KyATCCalcAbortRequested);
}

}  // namespace iterated_linear_test
}  // namespace ky
