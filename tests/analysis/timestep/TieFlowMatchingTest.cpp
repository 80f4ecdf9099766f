// Tie-flow matching on the two-area Kundur case: one target on the first inter-area tie
// (7-8), a control generator in each area (2 and 4); the AC flow after the two passes meets
// the target; the penalty's breakpoints, a weight of 0, a tie measured at its to-bus, and no
// controls at all. Also the mismatch cost's segments and the row's editable desired flow.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <vector>
#include <string>

#include "analysis/timestep/TieFlowMatching.h"
#include "analysis/timestep/TimePointList.h"
#include "analysis/timestep/TimePointSolve.h"
#include "case/OPFSystem.h"
#include "formats/pti/PTIRawFormat.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "options/SolutionOptions.h"
#include "powerflow/PowerFlowServices.h"
#include "powerflow/SolvePowerFlow.h"
#include "support/TestLogSinks.h"

namespace ky {
namespace tie_flow_matching_test {

std::string KundurFile() { return std::string(KY_SHARED_DATA_DIR) + "/cases/raw/kundur_v32_andes.raw"; }

class TieFlowMatchingTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(test::SharedDataFile(KundurFile()));
    scope_.Values().DCPFMode = false;
    scope_.Values().ChkAreaInt = false;
    Fresh();
  }
  // The case read afresh and solved, with one point that matches its tie flows.
  void Fresh() {
    list_ = nullptr;
    holder_ = std::make_unique<TOPFSystem>("Kundur");
    TOPFSystem& ps = *holder_;
    int warnings = 0;
    std::string error;
    test::TRecordingLog log;
    ASSERT_TRUE(ReadPTIRawCaseFile(KundurFile(), nullptr, 0, ps, &log, warnings, error)) << error;
    InstallPowerFlowServices(ps);
    SolvePowerFlow(ps);
    ASSERT_EQ(ps.GetSolutionStatus(), 0);
    list_ = &KyCaseTimePoints(ps);
    bool added = false;
    point_ = list_->AddTimePoint(46000, added);
    point_->TieFlowMode = 1;
    tie_ = ps.FindBranch(7, 8, "1");
    ASSERT_NE(tie_, nullptr);
    gen2_ = ps.GetGenByBusAndID(2, "1");
    gen4_ = ps.GetGenByBusAndID(4, "1");
  }
  TBus* Bus(int n) { return holder_->GetBusByNumber(n); }
  double FlowAt(int bus) { return tie_->GetMWFlowAtBus(Bus(bus), false) * GetSBase(); }
  // Asks for Change MW more from 7 to 8, measured at Bus; answers the target (MW at Bus).
  double Target(int bus, double change) {
    const double target = FlowAt(bus) + (bus == 7 ? change : -change);
    point_->TieFlows.AddWithSecondObject(tie_, Bus(bus), true, 0, true, static_cast<float>(target / GetSBase()));
    return target;
  }
  void AddControls() {
    list_->FlowControls().AddGenControl(*gen2_);
    list_->FlowControls().AddGenControl(*gen4_);
  }

  TSolutionOptionsScope scope_;
  std::unique_ptr<TOPFSystem> holder_;
  TKyOPFTimePointList* list_ = nullptr;
  TKyOPFTimePoint* point_ = nullptr;
  TTRLine* tie_ = nullptr;
  TGen* gen2_ = nullptr;
  TGen* gen4_ = nullptr;
};

// Fifty MW more on the tie: with a plain absolute penalty and with three breakpoints of 10
// MW, measured at either end, the AC flow after the two passes meets the target within 1 MW.
TEST_F(TieFlowMatchingTest, TheACTieFlowMeetsTheTarget) {
  struct TRow {
    int Breakpoints;
    int MeasuredAt;
  };
  for (const TRow row : {TRow{0, 7}, TRow{3, 7}, TRow{0, 8}}) {
    SCOPED_TRACE(testing::Message() << row.Breakpoints << " breakpoints, measured at " << row.MeasuredAt);
    Fresh();
    list_->TieBreakPointCount = row.Breakpoints;
    list_->TieMWPerBreakPoint = 0.1F;
    list_->StoreTieGenMW = true;
    AddControls();
    const double before4 = gen4_->GetMW(false);
    const double target = Target(row.MeasuredAt, 50);
    std::string message;
    ASSERT_TRUE(SolvePoint(*point_, message)) << message;
    EXPECT_EQ(message, "");
    EXPECT_EQ(point_->SolvedState, 2);
    EXPECT_TRUE(point_->Processed);
    EXPECT_NEAR(FlowAt(row.MeasuredAt), target, 1.0);
    EXPECT_GT(point_->LPIterations, 0);
    // Area 2's unit gives way (its injection lowers the flow from 7 to 8).
    EXPECT_LT(gen4_->GetMW(false), before4 - 0.5);
    // The point keeps the measured flow and the units it moved.
    const auto* entry = static_cast<const TKyTwoSingleObjectSecondKyObject*>(point_->TieFlows.Item(0));
    EXPECT_NEAR(entry->Value2 * GetSBase(), FlowAt(row.MeasuredAt), 1e-3);
    EXPECT_NEAR(point_->TotalFlowError * GetSBase(), std::abs(target - FlowAt(row.MeasuredAt)), 1e-3);
    EXPECT_EQ(point_->StoredGenMW.Count(), 2);
    // A tie without an entry in the weight list weighs 1.
    const auto* tableRow = dynamic_cast<TKyLPSETabRow*>(list_->FlowTableau().GetRow(1));
    ASSERT_NE(tableRow, nullptr);
    EXPECT_EQ(tableRow->Weight, 1);
  }
}

// A weight of 0 frees the tie: nothing moves; a tie without a weight has weight 1.
TEST_F(TieFlowMatchingTest, WeightZeroFreesTheTie) {
  AddControls();
  list_->TieFlowElements.AddSingle(tie_, true, 0);
  const double before2 = gen2_->GetMW(false);
  const double before4 = gen4_->GetMW(false);
  const double target = Target(7, 50);
  std::string message;
  ASSERT_TRUE(SolvePoint(*point_, message)) << message;
  EXPECT_NEAR(gen2_->GetMW(false), before2, 1e-6);
  EXPECT_NEAR(gen4_->GetMW(false), before4, 1e-6);
  EXPECT_NEAR(FlowAt(7), target - 50, 0.5);
  const auto* row = dynamic_cast<TKyLPSETabRow*>(list_->FlowTableau().GetRow(1));
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->Weight, 0);
}

// Without controls the point fails with code 4's text and keeps its stored lists.
TEST_F(TieFlowMatchingTest, NoControlsIsCodeFour) {
  point_->StoredGenMW.AddSingle(gen2_, true, 1.5F);
  Target(7, 50);
  EXPECT_EQ(MatchTieFlows(*point_), KyFlowMatchNoControls);
  std::string message;
  EXPECT_FALSE(SolvePoint(*point_, message));
  EXPECT_EQ(message, "You Must First Define Tie Flow Controls");
  EXPECT_EQ(point_->SolvedState, 1);
  EXPECT_FALSE(point_->Processed);
  ASSERT_EQ(point_->StoredGenMW.Count(), 1);
  EXPECT_EQ(static_cast<const TKyOneSingleObject*>(point_->StoredGenMW.Item(0))->Value, 1.5F);
}

// The rows answer the grid: raising "Desired MW" by 10 MW raises the error by 10 MW, and a
// weight typed in goes into the weight list.
TEST_F(TieFlowMatchingTest, EditingARowMovesItsError) {
  AddControls();
  Target(7, 50);
  ASSERT_EQ(MatchTieFlows(*point_), KyFlowMatchOK);
  auto* row = dynamic_cast<TKyLPSETabRow*>(list_->FlowTableau().GetRow(1));
  ASSERT_NE(row, nullptr);
  bool valid = false;
  const double error = static_cast<double>(row->SGGetValue(258, 0, 0, valid));
  const double desired = row->DesiredMW * GetSBase();
  ASSERT_TRUE(row->PutData(772, std::to_string(desired + 10)));
  EXPECT_NEAR(static_cast<double>(row->SGGetValue(258, 0, 0, valid)), error + 10, 1e-3);
  EXPECT_NEAR(static_cast<double>(row->SGGetValue(773, 0, 0, valid)), FlowAt(7), 1e-6);
  ASSERT_TRUE(row->PutData(880, "2.5"));
  bool found = false, hasSecond = false;
  float second = 0;
  EXPECT_EQ(list_->TieFlowElements.GetValue(tie_, found, second, hasSecond), 2.5F);
  EXPECT_TRUE(found);
}

// The mismatch's convex cost: Count segments of Width each side, slopes rising by Penalty x
// Share, Penalty beyond; with Count 0 the plain absolute value.
TEST(TieFlowMismatchCostTest, SegmentsRiseToThePenalty) {
  struct TRow {
    int Count;
    std::vector<double> Slopes, Ends;
  };
  const TRow rows[] = {
      {0, {-30, 30}, {-KyLPInfinity, 0, KyLPInfinity}},
      {2, {-30, -20, -10, 10, 20, 30}, {-KyLPInfinity, -2, -1, 0, 1, 2, KyLPInfinity}},
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.Count);
    TLPVariable v(nullptr, KyLPKindSlack, 29, nullptr, 1, 0);
    SetMismatchCost(v, 30, 1.0 / 3, 1, row.Count);
    ASSERT_EQ(v.SegmentCount(), static_cast<int>(row.Slopes.size()));
    for (int k = 0; k < v.SegmentCount(); ++k) {
      EXPECT_NEAR(v.SegmentCost(k), row.Slopes[static_cast<std::size_t>(k)], 1e-12);
      EXPECT_EQ(v.GetSegment(k)->Minimum(), row.Ends[static_cast<std::size_t>(k)]);
      EXPECT_EQ(v.GetSegment(k)->Maximum(), row.Ends[static_cast<std::size_t>(k) + 1]);
    }
  }
}

}  // namespace tie_flow_matching_test
}  // namespace ky
