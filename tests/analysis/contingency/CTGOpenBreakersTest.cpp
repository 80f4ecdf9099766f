// Actions that open the breakers around a device: the temporary breaker actions they expand
// into (shared breakers, criteria, ALWAYS), their removal on every path, and the log of what
// occurred with its text form read back.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "analysis/contingency/CTGActionCase.h"
#include "analysis/contingency/ContingencyRun.h"
#include "case/CTGSet.h"
#include "case/OPFSystem.h"
#include "case/contingency/CTGApply.h"
#include "network/CaseBuilder.h"
#include "objects/ModeFlags.h"
#include "network/buses/BusLoad.h"
#include "options/SolutionOptions.h"
#include "support/TestCaptions.h"
#include "support/TestLogSinks.h"

namespace ky {
namespace ctg_open_breakers_test {


// Bus 1 (a unit) - line - 2 - breaker - 3 - breaker - 5 - breaker - 6 - line - 1, loads at 3
// and 5; an open line 7-8.
class CTGOpenBreakersTest : public ::testing::Test {
 protected:
  CTGOpenBreakersTest() {
    for (int n : {1, 2, 3, 5, 6, 7, 8}) test::AddTestBus(ps_, n);
    test::AddTestGen(ps_, Bus(1), "1", 0.5F);
    Link(1, 2, false);
    b23_ = Link(2, 3, true);
    b35_ = Link(3, 5, true);
    b56_ = Link(5, 6, true);
    Link(6, 1, false);
    open78_ = Link(7, 8, false);
    open78_->SetStatus(0);
    for (int n : {3, 5})
      Bus(n)->AddLoad(new TBusLoad("1", 1, Bus(n), 1, 1, 0.1F, 0, 0, 0, 0, 0, 1.0F, 1.0F), false);
  }
  TBus* Bus(int n) const { return ps_.GetBusByNumber(n); }
  TTRLine* Link(int from, int to, bool breaker) {
    auto* b = new TTRLine(Bus(from), Bus(to), "1", 1, breaker ? KyBranchDeviceBreaker : KyBranchDeviceLine);
    b->SetX(0.1);
    ps_.InsertBranch(b);
    return b;
  }
  TCtgRec& Contingency(std::initializer_list<const char*> lines) { return test::AddParsedContingency(ps_, lines); }
  // The temporary actions on the branch, each as its status letter and the positions (from
  // 1) of the actions it stands for.
  static std::vector<std::string> OnBranch(const TCtgRec& record, const TTRLine* branch) {
    std::vector<std::string> out;
    for (const auto& a : record.Actions().All()) {
      if (a->TheObject != branch || !a->HasDerivedFrom()) continue;
      std::string text(1, "CANP"[a->ActionStatus]);
      for (const TCTGElement* source : a->DerivedFrom)
        for (int k = 0; k < record.Actions().Count(); ++k)
          if (record.Actions().Items(k) == source) text += std::to_string(k + 1);
      out.push_back(text + (a->ModelCriteria ? "*" : ""));
    }
    return out;
  }

  test::TProgramCaptions captions_;
  TOPFSystem ps_{"Breakers"};
  TTRLine *b23_, *b35_, *b56_, *open78_;
};

TEST_F(CTGOpenBreakersTest, ASharedBreakerStandsForBothActionsUnlessTheirCriteriaDiffer) {
  TCtgRec& record = Contingency({"LOAD 3 1 OPENCBS", "LOAD 5 1 OPENCBS"});
  EXPECT_TRUE(ExpandOpenBreakerActions(record));
  EXPECT_EQ(record.Actions().Items(0)->Expanded, ctg_isolation::Isolated);
  EXPECT_EQ(OnBranch(record, b23_), (std::vector<std::string>{"C1"}));
  EXPECT_EQ(OnBranch(record, b35_), (std::vector<std::string>{"C12"}));
  EXPECT_EQ(OnBranch(record, b56_), (std::vector<std::string>{"C2"}));
  RemoveTemporaryActions(record);
  ASSERT_EQ(record.Actions().Count(), 2);

  // Criteria A and B: one breaker action per criteria.
  record.Actions().Items(0)->SetModelCriteria(Bus(1));
  record.Actions().Items(1)->SetModelCriteria(Bus(2));
  ExpandOpenBreakerActions(record);
  std::vector<std::string> shared = OnBranch(record, b35_);
  std::sort(shared.begin(), shared.end());
  EXPECT_EQ(shared, (std::vector<std::string>{"C1*", "C2*"}));
  RemoveTemporaryActions(record);

  // ALWAYS dominates: one action, ALWAYS, without criteria.
  record.Actions().Items(1)->ActionStatus = ctg_status::Always;
  ExpandOpenBreakerActions(record);
  EXPECT_EQ(OnBranch(record, b35_), (std::vector<std::string>{"A12"}));
  EXPECT_EQ(OnBranch(record, b23_), (std::vector<std::string>{"C1*"}));
  RemoveTemporaryActions(record);
}

TEST_F(CTGOpenBreakersTest, WhatCannotBeIsolatedKeepsItsStateAndAddsNothing) {
  Bus(7)->AddLoad(new TBusLoad("1", 1, Bus(7), 1, 1, 0.1F, 0, 0, 0, 0, 0, 1.0F, 1.0F), false);
  TCtgRec& record = Contingency({"BRANCH 7 8 1 OPENCBS", "BUS 1 OPENCBS", "LOAD 7 1 OPENCBS"});
  test::TRecordingLog log;
  IKyLogSink* previous = SetKyLogSink(&log);
  EXPECT_FALSE(ExpandOpenBreakerActions(record));
  SetKyLogSink(previous);
  EXPECT_EQ(record.Actions().Items(0)->Expanded, ctg_isolation::NothingToIsolate);
  // A bus with online generation is not searched, and nothing is logged for it.
  EXPECT_EQ(record.Actions().Items(1)->Expanded, ctg_isolation::NoBreakerSet);
  EXPECT_EQ(record.Actions().Items(2)->Expanded, ctg_isolation::NoBreakerSet);
  ASSERT_EQ(log.lines.size(), 1U);
  EXPECT_EQ(log.lines[0].rfind("Could not find breakers that isolate ", 0), 0U);
  EXPECT_NE(log.lines[0].find(" : No part of the system can be isolated"), std::string::npos) << log.lines[0];
  EXPECT_EQ(record.Actions().Count(), 3);
}

TEST_F(CTGOpenBreakersTest, AfterARunTheContingencyHoldsExactlyItsOwnActions) {
  TCtgRec& record = Contingency({"LOAD 3 1 OPENCBS", "BRANCH 1 2 1 OPEN", "LOAD 5 1 OPENCBS"});
  std::vector<const TCTGElement*> before;
  for (const auto& a : record.Actions().All()) before.push_back(a.get());
  auto same = [&] {
    std::vector<const TCTGElement*> now;
    for (const auto& a : record.Actions().All()) now.push_back(a.get());
    return now == before;
  };
  {
    TOpenBreakerExpansion expansion(ps_, false);
    EXPECT_TRUE(expansion.Expanded());
    EXPECT_EQ(record.Actions().Count(), 6);
  }
  EXPECT_TRUE(same());
  // A run that throws (or is aborted) still gives the temporary actions back.
  try {
    TOpenBreakerExpansion expansion(ps_, false);
    EXPECT_GT(record.Actions().Count(), 3);
    throw std::runtime_error("aborted");
  } catch (const std::runtime_error&) {
  }
  EXPECT_TRUE(same());
  for (const TCTGElement* a : before) EXPECT_EQ(a->Expanded, 0);
  // A skipped contingency is left alone when asked.
  record.SetSkip(true);
  TOpenBreakerExpansion skipped(ps_, true);
  EXPECT_FALSE(skipped.Expanded());
  EXPECT_TRUE(same());
}

// A base case that does not solve: what the run held while it tried (the expanded breaker
// actions, the consolidated topology) is seen by the solve and given back at the end.
struct TFailingBase {
  static inline TCtgRec* record = nullptr;
  static inline int actionsSeen = 0;
  static inline int levelSeen = 0;
  static bool Solve(TPowerSystem& ps, int /*method*/) {
    actionsSeen = record->Actions().Count();
    levelSeen = ps.GetConsolidationLevel();
    return false;
  }
};

TEST_F(CTGOpenBreakersTest, ARunWhoseBaseCaseFailsGivesTheTemporaryActionsAndTheConsolidationBack) {
  TCtgRec& record = Contingency({"LOAD 3 1 OPENCBS"});
  TSolutionOptionsScope scope;
  scope.Values().SEOUseConsolidation = true;
  TFailingBase::record = &record;
  const TKyContingencyEngine failing{&TFailingBase::Solve, nullptr};
  const TKyContingencyEngine* previous = SetContingencyEngine(&failing);
  ps_.CTGSet().SetContinueRun(false);
  ps_.CTGSet().SetRunState(KyCTGRunRunning);
  const TCTGRunOutcome outcome = RunContingencyAnalysis(ps_, nullptr, false);
  SetContingencyEngine(previous);
  EXPECT_EQ(outcome, TCTGRunOutcome::BaseCaseFailed);
  EXPECT_EQ(ps_.CTGSet().GetRunState(), KyCTGRunAborted);
  EXPECT_GT(TFailingBase::actionsSeen, 1);
  EXPECT_EQ(TFailingBase::levelSeen, 4);
  EXPECT_EQ(record.Actions().Count(), 1);
  EXPECT_EQ(ps_.GetConsolidationLevel(), 0);
  EXPECT_EQ(ps_.GetConsolidationState(), 0);
  EXPECT_FALSE(record.GetProcessed());
}

TEST_F(CTGOpenBreakersTest, WhatOccurredTellsAppliedAndSkippedActionsAndReadsBack) {
  TCtgRec& record = Contingency({"LOAD 3 1 OPENCBS", "BRANCH 7 8 1 OPENCBS", "BRANCH 1 2 1 OPEN",
                                 "BRANCH 6 1 1 CLOSE"});
  // Criteria that are not met keep the third action out.
  static const TKyCTGCriteriaServices kNeverMet{nullptr, nullptr, [](const TKyObject*) { return false; }, nullptr};
  const TKyCTGCriteriaServices* previous = SetCTGCriteriaServices(&kNeverMet);
  record.Actions().Items(2)->SetModelCriteria(Bus(1));
  record.Actions().Items(3)->Comment = "a | b";
  TOpenBreakerExpansion expansion(ps_, false);
  ApplyContingencyActions(record, ps_, &ps_, -1, false, 0);
  EXPECT_TRUE(b23_->IsOpen());
  EXPECT_TRUE(b35_->IsOpen());
  TWhatOccurredDuringCTGRecList log(&record);
  BuildWhatOccurred(record, ps_, log);
  SetCTGCriteriaServices(previous);
  const std::vector<std::string> text = log.GetTextForm();
  ASSERT_EQ(text.size(), 8U);
  EXPECT_EQ(text[0], "Applied:");
  EXPECT_NE(text[1].find(" | #1 marked breakers isolated this device"), std::string::npos) << text[1];
  EXPECT_NE(text[2].find(" | was already closed"), std::string::npos) << text[2];
  EXPECT_NE(text[3].find(" | #1 Opened flow of"), std::string::npos) << text[3];
  EXPECT_EQ(text[5], "Skipped:");
  EXPECT_NE(text[6].find(" | Device is already isolated"), std::string::npos) << text[6];
  EXPECT_EQ(text[7].rfind("  OPEN Line B1_138.0 (1)", 0), 0U) << text[7];
  EXPECT_EQ(record.WhatOccurred, text);
  // The comment holding " | " shifts the pieces after it; the fields show the pieces.
  constexpr std::uint16_t kLabel = 204, kSkip = 205, kComment = 718, kOccurred = 3040;
  const TWhatOccurredDuringCTGRec& entry = *log.Entries[1];
  EXPECT_EQ(entry.SGGetField(kComment, 0, 0, 0), "a");
  EXPECT_EQ(entry.SGGetField(kOccurred, 1, 0, 0), "b");
  EXPECT_EQ(entry.SGGetField(kOccurred, 0, 0, 0), entry.Text);
  EXPECT_EQ(entry.SGGetField(kSkip, 0, 0, 0), "Applied");
  EXPECT_EQ(entry.SGGetField(kLabel, 0, 0, 0), record.GetName());
  // The text form read back gives the same entries and kinds.
  TWhatOccurredDuringCTGRecList back(&record);
  for (const std::string& line : text) back.AddLine(line);
  ASSERT_EQ(back.Entries.size(), log.Entries.size());
  for (std::size_t k = 0; k < back.Entries.size(); ++k) {
    EXPECT_EQ(back.Entries[k]->Text, log.Entries[k]->Text);
    EXPECT_EQ(back.Entries[k]->Skipped, log.Entries[k]->Skipped);
  }
  // No skipped action: no "Skipped:" section.
  TWhatOccurredDuringCTGRecList applied;
  applied.AddAppliedEntry("x");
  EXPECT_EQ(applied.GetTextForm(), (std::vector<std::string>{"Applied:", "  x"}));
}

TEST_F(CTGOpenBreakersTest, TheCaseListsAndDeletesTheLinesOfWhatOccurred) {
  TCtgRec& a = Contingency({"BRANCH 1 2 1 OPEN"});
  TCtgRec& b = Contingency({"BRANCH 6 1 1 OPEN"});
  a.WhatOccurred = {"Applied:", "  a1", "Skipped:", "  a2"};
  b.WhatOccurred = {"Applied:", "  b1"};
  TKyClassList classes;
  ps_.GetObjectClasses(classes);
  EXPECT_NE(std::find(classes.begin(), classes.end(), &TWhatOccurredDuringCTGRec::StaticClass()), classes.end());
  auto list = [&](std::uint8_t kind) {
    return *ps_.GetFilteredObjectList(TWhatOccurredDuringCTGRec::StaticClass(), kind, nullptr);
  };
  auto texts = [](const std::vector<TKyObject*>& objects) {
    std::vector<std::string> out;
    for (const TKyObject* o : objects) {
      const auto& e = dynamic_cast<const TWhatOccurredDuringCTGRec&>(*o);
      out.push_back(e.Owner->Contingency->GetName() + ":" + e.Text + (e.Skipped ? "-" : "+"));
    }
    return out;
  };
  const std::vector<TKyObject*> all = list(KyFilterKindAll);
  const std::string an = a.GetName(), bn = b.GetName();
  EXPECT_EQ(texts(all), (std::vector<std::string>{an + ":a1+", an + ":a2-", bn + ":b1+"}));
  EXPECT_EQ(list(KyFilterKindAll), all);  // the same objects while the lines stay the same
  all[2]->SetSelected(true);
  EXPECT_EQ(texts(list(KyFilterKindSelected)), (std::vector<std::string>{bn + ":b1+"}));

  // Deleting a line (in Edit and in Run mode) takes it out of its record's lines.
  for (bool run : {false, true}) {
    SetRunMode(run);
    const bool deleted = ps_.DeleteObject(list(KyFilterKindAll)[0]);
    SetRunMode(false);
    ASSERT_TRUE(deleted) << run;
  }
  EXPECT_TRUE(a.WhatOccurred.empty());
  EXPECT_EQ(b.WhatOccurred, (std::vector<std::string>{"Applied:", "  b1"}));
  EXPECT_EQ(texts(list(KyFilterKindAll)), (std::vector<std::string>{bn + ":b1+"}));
  // Lines written anew (a new application) are listed anew.
  a.WhatOccurred = {"Skipped:", "  a3"};
  EXPECT_EQ(texts(list(KyFilterKindAll)), (std::vector<std::string>{an + ":a3-", bn + ":b1+"}));
  // An entry of no record's log is not the case's to delete.
  TWhatOccurredDuringCTGRec stray("x", nullptr, false);
  EXPECT_FALSE(ps_.DeleteObject(&stray));
}

}  // namespace ctg_open_breakers_test
}  // namespace ky
