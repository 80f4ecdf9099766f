// A contingency's stored violations after the solution: refiltered against the present
// limits and monitoring, filtered by OTDF, summarised, their aggregate overloads, the group
// names of the record's elements and the record's toggles.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "analysis/contingency/CTGActionCase.h"
#include "analysis/contingency/CTGListCommands.h"
#include "case/CTGSet.h"
#include "case/LimitSet.h"
#include "case/contingency/CTGMonitoringExceptions.h"
#include "case/contingency/CTGRecords.h"
#include "options/CTGOptions.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/interfaces/Interface.h"
#include "objects/KyObjectText.h"
#include "support/TestCaptions.h"
#include "support/TestMessageSinks.h"
#include "ui/MessageSink.h"

namespace ky {
namespace ctg_record_filters_test {

class CTGRecordFiltersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!c_.ps.GetLimitSet(1)) c_.ps.AddDefaultLimitSet("Default");
    c_.l56->SetLimitGroup(1);
    c_.l56->SetRatingMVA(c_.ps.GetLimitSet(1)->GetLineRateSet(1), 1.0);  // 100 MVA
    record_ = c_.ps.CTGSet().Add(std::make_unique<TCtgRec>("R", &c_.ps));
  }
  // A monitored branch violation of the value (MVA) against 100 MVA.
  TLimitViol* BranchViolation(float mva) {
    auto* v = new TLimitViol(&c_.ps, c_.l56, c_.l56->GetFromBus(), 1, lv_kind::BranchMVA, mva, 100,
                             record_->ViolationChain.Tail());
    v->MonitorOverride = ctg_monitor::Include;
    return v;
  }
  // Counts the record as a solution does and adds it to the set's total.
  void Take() {
    record_->CountLimitViolations();
    record_->IndexViolations();
    record_->RegisterViolations();
    c_.ps.CTGSet().AddViolations(record_->NBranchViol + record_->NInterfaceViol + record_->NVoltViol);
  }
  int Total() { return c_.ps.CTGSet().GetViolationTotal(); }

  test::TProgramCaptions captions_;
  test::TCTGActionCase c_;
  TCtgRec* record_ = nullptr;
};

TEST_F(CTGRecordFiltersTest, RefilteringFollowsRatingsIncludeAlwaysAndMonitoring) {
  TLimitViol* v = BranchViolation(105);
  Take();
  const int total = Total();
  record_->RefilterViolations(c_.ps);
  EXPECT_EQ(v->Kind, lv_kind::BranchMVA);
  EXPECT_EQ(record_->NBranchViol, 1);
  EXPECT_NEAR(record_->MaxBranchLoading, 1.05, 1e-6);
  // A rating 10 % higher: within its limit, inactive, both counts one lower.
  c_.l56->SetRatingMVA(c_.ps.GetLimitSet(1)->GetLineRateSet(1), 1.1);
  record_->RefilterViolations(c_.ps);
  EXPECT_EQ(v->Kind, lv_kind::BranchMVAInactive);
  EXPECT_EQ(record_->NBranchViol, 0);
  EXPECT_EQ(Total(), total - 1);
  EXPECT_FLOAT_EQ(record_->MaxBranchLoading, -1);
  EXPECT_FLOAT_EQ(record_->MinVolt, -1);
  // Include-always stays counted, in its own count too.
  v->SetFlag(TLimitViol::kIncludeAlways, true);
  record_->RefilterViolations(c_.ps);
  EXPECT_EQ(v->Kind, lv_kind::BranchMVA);
  EXPECT_EQ(record_->NBranchViol, 1);
  EXPECT_EQ(record_->FurtherCounters[1], 1);
  EXPECT_EQ(Total(), total);
  EXPECT_FLOAT_EQ(v->Limit, 110);
  // Not monitored: inactive whatever its value.
  v->SetFlag(TLimitViol::kIncludeAlways, false);
  v->SetValue(200);
  v->MonitorOverride = ctg_monitor::Exclude;
  record_->RefilterViolations(c_.ps);
  EXPECT_EQ(v->Kind, lv_kind::BranchMVAInactive);
  EXPECT_EQ(Total(), total - 1);
  // Kinds beyond the table are left alone.
  v->Kind = 16;
  record_->RefilterViolations(c_.ps);
  EXPECT_EQ(v->Kind, 16);
}

TEST_F(CTGRecordFiltersTest, ALowVoltageAgainstABaseCaseValueOfZeroIsJudgedByItsChange) {
  // Voltage changes in percent of the base-case value: a value of 0 must not divide.
  std::string message;
  const int mode = TCTGOptions::getCTG_WhatToDoWithBC();
  TCTGOptions::setCTG_WhatToDoWithBC(1, message);  // base-case violations are reported
  TCTGOptions::setCTG_WhatToDoWithBCFlag(1, true);
  TCTGOptions::setCTG_WhatToDoWithBCFlag(3, true);
  TCTGOptions::setCTG_BCThreshold(1, 1, 0.5, message);
  auto* v = new TLimitViol(&c_.ps, c_.Bus(4), c_.Bus(4), 0, lv_kind::VoltLow, 0, 0.9F, record_->ViolationChain.Tail());
  v->MonitorOverride = ctg_monitor::Include;
  v->SetFlag(TLimitViol::kHasBaseCaseValue, true);
  v->BaseCaseValue = 0;
  record_->RefilterViolations(c_.ps);
  TCTGOptions::setCTG_WhatToDoWithBCFlag(1, false);
  TCTGOptions::setCTG_WhatToDoWithBCFlag(3, false);
  TCTGOptions::setCTG_BCThreshold(1, 1, 0, message);
  TCTGOptions::setCTG_WhatToDoWithBC(mode, message);
  // No change at all is below the never-less threshold: not reported.
  EXPECT_EQ(v->Kind, lv_kind::VoltLowInactive);
  EXPECT_EQ(record_->NVoltViol, 0);
}

TEST_F(CTGRecordFiltersTest, TheOTDFFilterTakesOnlyKnownFactorsBelowTheCutoff) {
  TLimitViol* negative = BranchViolation(120);
  TLimitViol* positive = BranchViolation(130);
  TLimitViol* unknown = BranchViolation(140);
  negative->SetFlag(TLimitViol::kHasPTDF, true);
  negative->OTDF = -0.1F;
  positive->SetFlag(TLimitViol::kHasPTDF, true);
  positive->OTDF = 0.2F;
  unknown->OTDF = -1;
  Take();
  const int total = Total();
  EXPECT_EQ(record_->FilterViolationsByOTDF(0), 1);
  EXPECT_EQ(negative->Kind, lv_kind::BranchMVAInactive);
  EXPECT_EQ(positive->Kind, lv_kind::BranchMVA);
  EXPECT_EQ(unknown->Kind, lv_kind::BranchMVA);
  EXPECT_EQ(record_->NBranchViol, 2);
  EXPECT_EQ(Total(), total - 1);
  EXPECT_NEAR(record_->MaxBranchLoading, 1.4, 1e-6);
}

TEST_F(CTGRecordFiltersTest, TheOTDFCommandAsksAgainAfterATextThatIsNoNumberAndCancelsOnItsCancelValue) {
  TLimitViol* small = BranchViolation(120);
  TLimitViol* large = BranchViolation(130);
  small->SetFlag(TLimitViol::kHasPTDF, true);
  small->OTDF = 5;
  large->SetFlag(TLimitViol::kHasPTDF, true);
  large->OTDF = 40;
  Take();
  test::TQueuedInputSink sink;
  IKyMessageSink* previous = SetKyMessageSink(&sink);
  sink.inputs = {"Enter a percentage"};
  EXPECT_EQ(FilterViolationsByOTDFAsked(c_.ps), -1);
  EXPECT_EQ(record_->NBranchViol, 2);
  sink.inputs = {"ten", " 10 "};
  EXPECT_EQ(FilterViolationsByOTDFAsked(c_.ps), 1);
  ASSERT_EQ(sink.boxes.size(), 1U);
  EXPECT_NE(WideToUTF8(sink.boxes[0].Text).find("not a number"), std::string::npos);
  EXPECT_EQ(small->Kind, lv_kind::BranchMVAInactive);
  EXPECT_EQ(large->Kind, lv_kind::BranchMVA);
  SetKyMessageSink(previous);
}

TEST_F(CTGRecordFiltersTest, AggregateOverloadsSumWhatLiesAboveTheLimitSetPercentages) {
  BranchViolation(110);
  c_.tie->SetLimit(c_.tie->GetLimitGroupRatingSet(), 1.0);
  new TLimitViol(&c_.ps, c_.tie, nullptr, 0, lv_kind::Interface, 105, 100, record_->ViolationChain.Tail());
  // Inactive and voltage violations add nothing.
  new TLimitViol(&c_.ps, c_.l56, c_.l56->GetFromBus(), 1, lv_kind::BranchMVAInactive, 150, 100,
                 record_->ViolationChain.Tail());
  new TLimitViol(&c_.ps, c_.Bus(4), c_.Bus(4), 0, lv_kind::VoltLow, 0.9F, 0.95F, record_->ViolationChain.Tail());
  EXPECT_NEAR(record_->AggrPercentOverload(), 15.0, 1e-4);
  EXPECT_NEAR(record_->AggrMVAOverload(), 10.0 + 5.0, 1e-4);
  record_->RecomputeViolationSummaries();
  EXPECT_NEAR(record_->MinVolt, 0.9, 1e-6);
  EXPECT_NEAR(record_->MaxInterfaceLoading, 1.05, 1e-6);
  // The record's first violation on the interface goes with it.
  EXPECT_TRUE(record_->RemoveViolationOfElement(c_.tie));
  EXPECT_FALSE(record_->RemoveViolationOfElement(c_.tie));
  EXPECT_EQ(record_->ViolationChain.Count(), 3);
}

TEST_F(CTGRecordFiltersTest, GroupNamesOfTheActionsElementsAreSortedAndDistinct) {
  // Buses 1 to 3 lie in area 1, 4 to 6 in area 2.
  TCtgRec& r = test::AddParsedContingency(c_.ps, {"BRANCH 5 6 1 OPEN", "GEN 1 1 OPEN", "LOAD 4 1 OPEN"});
  const std::string area1 = TrimCopy(c_.Bus(1)->SGGetField(34, 0, 0, 0));
  const std::string area2 = TrimCopy(c_.Bus(4)->SGGetField(34, 0, 0, 0));
  ASSERT_LT(area1, area2);
  EXPECT_EQ(r.ElementGroupNames(0, 34), area1 + ", " + area2);
  EXPECT_EQ(r.ElementGroupNames(1, 34), "1, 2");
  EXPECT_EQ(r.ElementGroupNames(0, 2), "");
}

TEST_F(CTGRecordFiltersTest, ToggleStepsMonitoringExceptionUseAndFlipsFlags) {
  bool ask = true;
  std::u16string yes, no;
  const std::uint8_t first = record_->UseMonitoringExceptions;
  for (int k = 0; k < 3; ++k) record_->Toggle(2706, 0, false, false, ask, yes, no, "");
  EXPECT_EQ(record_->UseMonitoringExceptions, first);
  record_->Toggle(3045, 0, false, false, ask, yes, no, "");
  EXPECT_TRUE(record_->IgnoreSolutionOptions);
  // A click asks the front end's file dialog: without one nothing is chosen and the file
  // stays; the forced toggle clears it.
  record_->CtgFileName = "post.aux";
  record_->Toggle(625, 0, false, false, ask, yes, no, "");
  EXPECT_EQ(record_->CtgFileName, "post.aux");
  record_->Toggle(625, 0, false, true, ask, yes, no, "");
  EXPECT_EQ(record_->CtgFileName, "");
}

}  // namespace ctg_record_filters_test
}  // namespace ky
