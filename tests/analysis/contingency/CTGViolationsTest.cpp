// The violations of contingency records with the violated elements: per-element lists and
// their results, monitoring exceptions, must-include violations, comparison pairing and the
// set's violation total.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "analysis/contingency/CTGActionCase.h"
#include "case/CTGSet.h"
#include "case/contingency/CTGMonitoringExceptions.h"
#include "case/contingency/CTGRecords.h"
#include "case/contingency/LimitViol.h"
#include "files/CaseCopy.h"
#include "foundation/KyStream.h"
#include "network/ContingencyObjectViolList.h"
#include "network/branches/TRLineFieldIds.h"
#include "network/buses/BusFieldTypes.h"
#include "network/groups/Area.h"
#include "network/groups/BusGroupFieldIds.h"
#include "network/interfaces/InterfaceFieldIds.h"
#include "objects/KyLabels.h"
#include "objects/ModeFlags.h"
#include "foundation/StringClass.h"
#include "objects/KyObjectText.h"
#include "options/EnvironmentOptions.h"
#include "support/TestCaptions.h"
#include "ui/LogSink.h"

namespace ky {
namespace ctg_violations_test {

class CTGViolationsTest : public ::testing::Test {
 protected:
  TCtgRec& Record(const std::string& name) {
    return *c_.ps.CTGSet().Add(std::make_unique<TCtgRec>(name, &c_.ps));
  }
  // The record takes over a chain of the given violations.
  struct TSpec {
    TKyObject* element;
    std::uint8_t kind;
    float value, limit;
    std::int8_t direction = 0;
  };
  void Take(TCtgRec& record, const std::vector<TSpec>& specs) {
    TLimitViolChain chain;
    for (const TSpec& s : specs)
      new TLimitViol(&c_.ps, s.element, nullptr, s.direction, s.kind, s.value, s.limit, chain.Tail());
    record.TakeViolations(c_.ps, chain);
    EXPECT_TRUE(chain.Empty());
  }
  int SumOfCounts() {
    int sum = 0;
    for (const auto& r : c_.ps.CTGSet().Records())
      sum += r->NBranchViol + r->NInterfaceViol + r->NVoltViol + r->NDisconnectedViol;
    return sum;
  }

  test::TProgramCaptions captions_;
  test::TCTGActionCase c_;
};

TEST_F(CTGViolationsTest, ElementListsAnswerWorstValuesNamesAndDirections) {
  TCtgRec& a = Record("Alpha");
  TCtgRec& b = Record("Beta");
  a.SetNumber(1);
  b.SetNumber(2);
  Take(a, {{c_.l56, lv_kind::BranchMVA, 120, 100, 1}, {c_.Bus(4), lv_kind::VoltLow, 0.90F, 0.95F}});
  Take(b, {{c_.l56, lv_kind::BranchMVA, 120, 100, -1}, {c_.Bus(4), lv_kind::VoltLow, 0.85F, 0.95F},
           {c_.Bus(4), lv_kind::DVDQ, 3, 1}});
  const TContingencyObjectViolList& branch = *c_.l56->ViolationList();
  ASSERT_EQ(branch.Count(), 2);
  EXPECT_EQ(branch.OverloadDirection(), "Both");
  std::string name;
  EXPECT_TRUE(branch.WorstContingencyName(lv_kind::BranchMVA, name));
  EXPECT_EQ(name, "Alpha");  // equal loadings: the first stays
  double value = 0;
  EXPECT_TRUE(branch.WorstValue(lv_kind::BranchMVA, value));
  EXPECT_DOUBLE_EQ(value, 120);
  EXPECT_EQ(branch.FindByContingency(&b)->Contingency, &b);
  EXPECT_NEAR(branch.AggregateBranchOverload(c_.ps), 40, 1e-4);
  const TContingencyObjectViolList& bus = c_.Bus(4)->GetViolationList();
  EXPECT_TRUE(bus.WorstValue(lv_kind::VoltLow, value));
  EXPECT_FLOAT_EQ(static_cast<float>(value), 0.85F);  // the lowest voltage
  EXPECT_TRUE(bus.WorstContingencyName(lv_kind::VoltLow, name));
  EXPECT_EQ(name, "Beta");
  EXPECT_FALSE(bus.ExtremeDifference(lv_kind::BranchMVAInactive, value, true, true));
  EXPECT_DOUBLE_EQ(value, -1);
  EXPECT_EQ(bus.ReportLine(), std::string("Four 4    ") + "    " + "0.8500" + "    " +
                                  "Beta                     " + " " + "0.0000" + "     " + "none");
  EXPECT_EQ(branch.ReportLine(), std::string("Five Six 1 ") + "     " + "120.000   " + " " + "Alpha");
  // A bus without violations.
  EXPECT_EQ(c_.Bus(5)->GetViolationList().ReportLine(), std::string("Five 5    ") + "    " + "0.0000" + "    " +
                                                             "none                     " + " " + "0.0000" +
                                                             "     " + "none");
  // Taking new violations takes the old ones out of the lists.
  Take(a, {});
  EXPECT_EQ(branch.Count(), 1);
  EXPECT_EQ(branch.OverloadDirection(), "To-To-From");
}

// Records let go one after another, in every order and with numbers out of the lists' order
// (renumbered after their entries went in): each takes exactly its own entries out.
TEST_F(CTGViolationsTest, ClearedRecordsLeaveExactlyTheOthersEntries) {
  struct TOrder {
    const char* name;
    std::vector<int> clear;    // positions of the records in the order they are cleared
    std::vector<int> numbers;  // the records' numbers when they are cleared
  };
  const std::vector<TOrder> orders = {
      {"first to last", {0, 1, 2, 3, 4}, {1, 2, 3, 4, 5}},
      {"last to first", {4, 3, 2, 1, 0}, {1, 2, 3, 4, 5}},
      {"middle out", {2, 0, 4, 1, 3}, {1, 2, 3, 4, 5}},
      {"renumbered", {0, 1, 2, 3, 4}, {5, 3, 1, 4, 2}},
      {"one number", {3, 1, 4, 0, 2}, {7, 7, 7, 7, 7}},
  };
  for (const TOrder& order : orders) {
    SCOPED_TRACE(order.name);
    c_.ps.CTGSet().Clear();
    std::vector<TCtgRec*> records;
    for (int k = 0; k < 5; ++k) {
      TCtgRec& r = Record("R" + std::to_string(k));
      r.SetNumber(k + 1);
      // Two violations of the branch each (the same kind twice), one of bus 4.
      Take(r, {{c_.l56, lv_kind::BranchMVA, 110.0F + static_cast<float>(k), 100, 1},
               {c_.l56, lv_kind::BranchMVA, 105, 100, -1},
               {c_.Bus(4), lv_kind::VoltLow, 0.9F, 0.95F}});
      records.push_back(&r);
    }
    for (std::size_t k = 0; k < records.size(); ++k) records[k]->SetNumber(order.numbers[k]);
    const TContingencyObjectViolList& branch = *c_.l56->ViolationList();
    const TContingencyObjectViolList& bus = c_.Bus(4)->GetViolationList();
    std::vector<TCtgRec*> left = records;
    for (const int at : order.clear) {
      TCtgRec* gone = records[static_cast<std::size_t>(at)];
      Take(*gone, {});
      std::erase(left, gone);
      ASSERT_EQ(branch.Count(), static_cast<int>(2 * left.size()));
      ASSERT_EQ(bus.Count(), static_cast<int>(left.size()));
      for (int k = 0; k < branch.Count(); ++k) {
        const TViolationCTG* entry = branch.Items(k);
        EXPECT_NE(std::find(left.begin(), left.end(), entry->Contingency), left.end());
        const std::vector<TLimitViol*>& own = entry->Contingency->ViolationIndex;
        EXPECT_NE(std::find(own.begin(), own.end(), entry->Violation), own.end());
      }
      for (int k = 0; k < bus.Count(); ++k)
        EXPECT_NE(std::find(left.begin(), left.end(), bus.Items(k)->Contingency), left.end());
    }
  }
}

TEST_F(CTGViolationsTest, StoredListsRelinkAndDropWhatIsGone) {
  TCtgRec& a = Record("A");
  TCtgRec& b = Record("B");
  a.SetNumber(1);
  b.SetNumber(2);
  Take(a, {{c_.l56, lv_kind::BranchAmp, 130, 100, 1}});
  Take(b, {{c_.Bus(4), lv_kind::VoltHigh, 1.1F, 1.05F}, {c_.l56, lv_kind::BranchMVA, 110, 100, 1}});
  TKyMemoryStream stream;
  c_.l56->GetViolationList().SaveToStream(stream, 230);
  stream.SetPosition(0);
  TContingencyObjectViolList back(c_.l56);
  std::string error;
  ASSERT_TRUE(back.LoadFromStream(stream, &error)) << error;
  ASSERT_EQ(back.Count(), 2);
  back.RelinkAfterLoad({&a, nullptr});  // the second contingency was deleted
  ASSERT_EQ(back.Count(), 1);
  EXPECT_EQ(back.Items(0)->Contingency, &a);
  EXPECT_EQ(back.Items(0)->Violation, a.ViolationChain.Head());
  // A damaged count is refused.
  TKyMemoryStream damaged(std::vector<std::uint8_t>{0, 0xFF, 0xFF, 0xFF, 0x7F});
  EXPECT_FALSE(back.LoadFromStream(damaged, &error));
}

TEST_F(CTGViolationsTest, ExceptionsMergeToggleFollowDeletionAndSkipDVDQ) {
  TCtgRec& a = Record("A");
  TCtgRec& b = Record("B");
  TCTGSpecialLimitMonitoringList& list = a.MonitoringExceptions();
  TCTGSpecialLimitMonitoring* e = list.SetException(&a, c_.l45, "", ctg_monitor::Include);
  a.ExceptionsChanged = false;
  EXPECT_EQ(list.SetException(&a, c_.l45, "", ctg_monitor::Include), e);
  EXPECT_FALSE(a.ExceptionsChanged);  // the same status again changes nothing
  EXPECT_EQ(list.SetException(&a, c_.l45, "", ctg_monitor::Exclude), e);
  EXPECT_TRUE(a.ExceptionsChanged);
  EXPECT_EQ(list.Count(), 1);
  std::string caption;
  const std::uint8_t first = e->Status;
  for (int k = 0; k < 3; ++k) e->ToggleStatus(false, false, "", caption);
  EXPECT_EQ(e->Status, first);
  // The same through the field protocol of grids and files.
  constexpr std::uint16_t kStatus = 2668, kUse = 2706, kID = 247;
  EXPECT_TRUE(e->PutData(kStatus, "exclude"));
  EXPECT_EQ(e->SGGetField(kStatus, 0, 0, 0), "Exclude");
  bool ask = true;
  std::u16string yes, no;
  for (int k = 0; k < 3; ++k) e->Toggle(kStatus, 0, false, false, ask, yes, no, "");
  EXPECT_EQ(e->SGGetField(kStatus, 0, 0, 0), "Exclude");
  EXPECT_EQ(WideToUTF8(yes), "Include");  // the caption an Exclude status offers
  EXPECT_EQ(e->SGGetField(kID, 0, 0, 0), c_.l45->GetIdentifierText());
  EXPECT_EQ(e->SGGetField(kUse, 0, 0, 0), "Use");
  e->PutStatusText(" include");
  a.UseMonitoringExceptions = 1;
  std::string reason;
  EXPECT_EQ(e->CheckStatusValidity(reason), -1);
  EXPECT_EQ(reason, "Contingency Record is set to Ignore Monitoring Exceptions");
  EXPECT_EQ(e->CheckValidity(0, kStatus, 0, reason), -1);
  EXPECT_EQ(e->CheckValidity(0, kUse, 0, reason), -1);
  EXPECT_EQ(reason, "This option is specified with the contingency record and is shown here for convience only.");

  // Violations take the exception's status; dV/dQ kinds stay Default.
  a.MonitoringExceptions().SetException(&a, c_.Bus(4), "", ctg_monitor::Exclude);
  Take(a, {{c_.Bus(4), lv_kind::VoltLow, 0.9F, 0.95F}, {c_.Bus(4), lv_kind::DVDQ, 3, 1}});
  EXPECT_EQ(a.ViolationChain.Head()->MonitorOverride, ctg_monitor::Exclude);
  EXPECT_EQ(a.ViolationChain.Head()->Next->MonitorOverride, ctg_monitor::Default);
  EXPECT_EQ(a.NVoltViol, 1);  // the excluded one is not counted

  // Deleting the branch removes its exceptions in both contingencies.
  b.MonitoringExceptions().SetException(&b, c_.l45, "", ctg_monitor::Include);
  Take(b, {{c_.l45, lv_kind::BranchMVA, 120, 100, 1}});
  c_.ps.SetNotify(true);
  const int total = c_.ps.CTGSet().GetViolationTotal();
  ASSERT_EQ(b.NBranchViol, 1);
  ASSERT_TRUE(c_.ps.DeleteBranch(c_.l45));
  EXPECT_EQ(a.MonitoringExceptions().FindException(c_.Bus(4))->Status, ctg_monitor::Exclude);
  EXPECT_EQ(a.MonitoringExceptions().Count(), 1);
  EXPECT_EQ(b.MonitoringExceptions().Count(), 0);
  // The deleted branch's violation goes with it: no record shows a violation of nothing, and
  // the counts, the set's total and the worst loading lose it.
  EXPECT_TRUE(b.ViolationChain.Empty());
  EXPECT_TRUE(b.ViolationIndex.empty());
  EXPECT_EQ(b.NBranchViol, 0);
  EXPECT_EQ(c_.ps.CTGSet().GetViolationTotal(), total - 1);
  EXPECT_EQ(b.MaxBranchLoading, -1);
  EXPECT_EQ(a.ViolationChain.Count(), 2);
  Take(b, {});
}

std::vector<std::uint32_t> gMainWindowMessages;
void RecordMainWindowMessage(std::uint32_t message, std::intptr_t, std::intptr_t) {
  gMainWindowMessages.push_back(message);
}

TEST_F(CTGViolationsTest, TheSetReappliesExceptionsAndRecountsEveryRecord) {
  TCtgRec& a = Record("A");
  TCtgRec& b = Record("B");
  Take(a, {{c_.l56, lv_kind::BranchMVA, 120, 100, 1}, {c_.Bus(4), lv_kind::VoltLow, 0.9F, 0.95F}});
  Take(b, {{c_.l56, lv_kind::BranchMVA, 110, 100, 1}});
  TCTGSet& set = c_.ps.CTGSet();
  const auto previous = SetMainWindowMessageHandler(&RecordMainWindowMessage);
  gMainWindowMessages.clear();

  // Each step changes A's exceptions or its violations behind the record's back, then the
  // set reapplies; B has no exceptions and keeps what it has.
  struct TStep {
    const char* what;
    std::uint8_t branchStatus;  // A's exception on the branch, Default = none set
    bool staleOverride;         // the bus violation's override left at Exclude
    std::uint8_t branchOverride, busOverride;
    int branch, voltage;
  };
  const TStep steps[] = {
      {"branch excluded", ctg_monitor::Exclude, false, ctg_monitor::Exclude, ctg_monitor::Default, 0, 1},
      {"branch included", ctg_monitor::Include, false, ctg_monitor::Include, ctg_monitor::Default, 1, 1},
      {"stale bus override", ctg_monitor::Include, true, ctg_monitor::Include, ctg_monitor::Default, 1, 1},
      {"exception back to default", ctg_monitor::Default, false, ctg_monitor::Default, ctg_monitor::Default, 1, 1},
  };
  for (const TStep& step : steps) {
    SCOPED_TRACE(step.what);
    a.MonitoringExceptions().SetException(&a, c_.l56, "", step.branchStatus);
    a.ExceptionsChanged = false;  // the set must not rely on the mark
    if (step.staleOverride) a.ViolationChain.Head()->Next->SetMonitorOverride(ctg_monitor::Exclude);
    const std::size_t sent = gMainWindowMessages.size();

    set.ApplySpecialMonitoring();
    EXPECT_EQ(a.ViolationChain.Head()->MonitorOverride, step.branchOverride);
    EXPECT_EQ(a.ViolationChain.Head()->Next->MonitorOverride, step.busOverride);
    EXPECT_EQ(gMainWindowMessages.size(), sent);

    if (step.staleOverride) a.ViolationChain.Head()->Next->SetMonitorOverride(ctg_monitor::Exclude);
    a.ExceptionsChanged = false;
    set.ReapplyMonitoringSettings();
    EXPECT_EQ(a.ViolationChain.Head()->MonitorOverride, step.branchOverride);
    EXPECT_EQ(a.ViolationChain.Head()->Next->MonitorOverride, step.busOverride);
    EXPECT_EQ(a.NBranchViol, step.branch);
    EXPECT_EQ(a.NVoltViol, step.voltage);
    EXPECT_EQ(b.NBranchViol, 1);
    EXPECT_EQ(b.ViolationChain.Head()->MonitorOverride, ctg_monitor::Default);
    EXPECT_EQ(set.GetViolationTotal(), SumOfCounts());
    EXPECT_EQ(gMainWindowMessages, (std::vector<std::uint32_t>(sent + 1, KyMsgRefreshAllDisplays)));
  }
  SetMainWindowMessageHandler(previous);
}

TEST_F(CTGViolationsTest, LabelledExceptionsSplitOffAndShowTheirLabels) {
  TCtgRec& a = Record("A");
  // Bus 4 and branch 5-6 carry labels in the fixture; branch 4-5 none.
  c_.ps.LabelManager()->AddLabel("Tie", c_.tie, true);
  TCTGSpecialLimitMonitoringList& list = a.MonitoringExceptions();
  TCTGSpecialLimitMonitoring* bus = list.SetException(&a, c_.Bus(4), "", ctg_monitor::Include);
  TCTGSpecialLimitMonitoring* branch = list.SetException(&a, c_.l45, "", ctg_monitor::Exclude);
  TCTGSpecialLimitMonitoring* named = list.SetException(&a, c_.l56, "", ctg_monitor::Default);
  TCTGSpecialLimitMonitoring* tie = list.SetException(&a, c_.tie, "", ctg_monitor::Exclude);
  TCTGSpecialLimitMonitoring* unlinked = list.SetException(&a, nullptr, "gone", ctg_monitor::Include);

  // The identifier for files: the label only while subdata keys are labels and there is one.
  constexpr std::uint16_t kID = 247;
  struct TRow {
    std::uint8_t keys;
    const TCTGSpecialLimitMonitoring* exception;
    std::string expected;
  };
  const std::vector<TRow> rows = {
      {0, bus, c_.Bus(4)->GetKeyText()},           {2, bus, c_.Bus(4)->GetLabelIdentifier()},
      {2, branch, c_.l45->GetKeyText()},           {1, tie, c_.tie->GetKeyText()},
      {2, tie, c_.tie->GetLabelIdentifier()},      {2, unlinked, "UNLINKED gone"},
  };
  for (const TRow& row : rows) {
    SetSubDataKeyIdentifier(row.keys);
    const std::string id = row.exception->SGGetField(kID, 1, 0, 0);
    SetSubDataKeyIdentifier(0);
    EXPECT_EQ(id, row.expected) << int(row.keys) << " " << row.expected;
  }
  EXPECT_NE(c_.Bus(4)->GetLabelIdentifier(), c_.Bus(4)->GetKeyText());

  // The labelled ones move to a new list, last first; the rest stay in order.
  std::unique_ptr<TCTGSpecialLimitMonitoringList> labelled =
      TCTGSpecialLimitMonitoringList::SplitOffLabelled(c_.ps, list);
  ASSERT_TRUE(labelled);
  ASSERT_EQ(labelled->Count(), 3);
  EXPECT_EQ(labelled->Items(0), tie);
  EXPECT_EQ(labelled->Items(1), named);
  EXPECT_EQ(labelled->Items(2), bus);
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list.Items(0), branch);
  EXPECT_EQ(list.Items(1), unlinked);
  EXPECT_EQ(TCTGSpecialLimitMonitoringList::SplitOffLabelled(c_.ps, list), nullptr);
}

TEST_F(CTGViolationsTest, MustIncludeComparisonAndTheSetsTotal) {
  TCtgRec& a = Record("A");
  TCtgRec& cmp = Record("Compared");
  Take(a, {{c_.l56, lv_kind::BranchMVA, 120, 100, 1}, {c_.l56, lv_kind::BranchMVA, 125, 100, -1},
           {c_.Bus(4), lv_kind::VoltLow, 0.9F, 0.95F}});
  Take(cmp, {{c_.l56, lv_kind::BranchMVA, 110, 100, 1}, {c_.Bus(5), lv_kind::VoltHigh, 1.1F, 1.05F}});
  EXPECT_EQ(c_.ps.CTGSet().GetViolationTotal(), SumOfCounts());
  Take(a, {{c_.l56, lv_kind::BranchMVA, 120, 100, 1}});
  EXPECT_EQ(c_.ps.CTGSet().GetViolationTotal(), SumOfCounts());

  // Must-include: a branch not violated is added once; one violated only gets the flag.
  const int before = a.NBranchViol;
  a.AddMustIncludeViolations(c_.ps, {{"a", c_.l45, lv_kind::BranchMVA, 1}, {"A", c_.l56, lv_kind::BranchMVA, 1},
                                     {"Other", c_.l12, lv_kind::BranchMVA, 1}});
  EXPECT_EQ(a.NBranchViol, before + 1);
  EXPECT_EQ(a.ViolationChain.Count(), 2);
  for (TLimitViol* v : a.ViolationChain.Items()) EXPECT_TRUE(v->IncludeAlways());

  // Pairing in list order; what the comparison has alone is new in it.
  Take(a, {{c_.l56, lv_kind::BranchMVA, 120, 100, 1}, {c_.l56, lv_kind::BranchMVA, 125, 100, -1}});
  Take(cmp, {{c_.l56, lv_kind::BranchMVA, 110, 100, 1}, {c_.Bus(5), lv_kind::VoltHigh, 1.1F, 1.05F}});
  a.CompareRecord = &cmp;
  a.MatchComparisonViolations();
  const std::vector<TLimitViol*> mine = a.ViolationChain.Items();
  const std::vector<TLimitViol*> theirs = cmp.ViolationChain.Items();
  EXPECT_EQ(mine[0]->ComparePartner, theirs[0]);
  EXPECT_EQ(theirs[0]->ComparePartner, mine[0]);
  EXPECT_EQ(mine[1]->ComparePartner, nullptr);
  EXPECT_EQ(a.NewInComparison, (std::vector<TLimitViol*>{theirs[1]}));
  EXPECT_TRUE(theirs[1]->FromCompareList());
  EXPECT_EQ(c_.l56->GetViolationList().CountNew(), 1);
}

// The comparison set: a frozen clone of the results, its records found again by name, its
// violations paired with the present ones; replacing it or deleting an element leaves no
// dangling link.
TEST_F(CTGViolationsTest, AClonedComparisonSetPairsByNameAndLetsGoCleanly) {
  TCTGSet& set = c_.ps.CTGSet();
  TCtgRec& a = Record("A");
  TCtgRec& b = Record("B");
  a.SetProcessed(true);
  a.SetSolved(true);
  Take(a, {{c_.l56, lv_kind::BranchMVA, 120, 100, 1}, {c_.Bus(4), lv_kind::VoltLow, 0.9F, 0.95F}});
  Take(b, {{c_.l45, lv_kind::BranchMVA, 130, 100, 1}});
  set.SetContinueRun(true);
  set.SetCurrentContingency(&b);
  const int listed = c_.l56->GetViolationList().Count();

  std::unique_ptr<TCTGSet> clone = set.CloneWithResults();
  EXPECT_EQ(set.GetCurrentContingency(), nullptr);
  ASSERT_EQ(clone->Count(), 2);
  EXPECT_EQ(&clone->Case(), &c_.ps);
  EXPECT_TRUE(clone->GetContinueRun());
  EXPECT_EQ(clone->GetViolationTotal(), set.GetViolationTotal());
  const TCtgRec& ca = *clone->Get(0);
  EXPECT_EQ(ca.GetName(), "A");
  EXPECT_TRUE(ca.GetProcessed() && ca.GetSolved());
  EXPECT_EQ(ca.NBranchViol, 1);
  EXPECT_EQ(ca.NVoltViol, 1);
  ASSERT_EQ(ca.ViolationChain.Count(), 2);
  EXPECT_NE(ca.ViolationChain.Head(), a.ViolationChain.Head());
  EXPECT_EQ(ca.ViolationChain.Head()->Element, c_.l56);
  EXPECT_EQ(ca.ViolationIndex.size(), 2U);
  // The frozen copies are not results of the elements.
  EXPECT_EQ(c_.l56->GetViolationList().Count(), listed);

  // The present results move on; a record the comparison lacks has no twin.
  Take(a, {{c_.l56, lv_kind::BranchMVA, 125, 100, 1}, {c_.Bus(5), lv_kind::VoltHigh, 1.1F, 1.05F}});
  TCtgRec& c = Record("C");
  c_.ps.SetComparisonCTGSet(std::move(clone));
  TCTGSet& compared = *c_.ps.GetComparisonCTGSet();
  set.LinkComparisonSet(compared);
  EXPECT_EQ(a.CompareRecord, compared.Get(0));
  EXPECT_EQ(b.CompareRecord, compared.Get(1));
  EXPECT_EQ(c.CompareRecord, nullptr);
  EXPECT_EQ(a.ViolationChain.Head()->ComparePartner, compared.Get(0)->ViolationChain.Head());
  EXPECT_EQ(a.NewInComparison.size(), 1U);  // the low voltage at bus 4

  // Deleting a violated element: its violations leave the frozen copy too, and the copy's
  // other violations stay out of the elements' lists.
  ASSERT_TRUE(c_.ps.DeleteBranch(c_.l45));
  EXPECT_TRUE(compared.Get(1)->ViolationChain.Empty());
  EXPECT_TRUE(b.ViolationChain.Empty());
  EXPECT_EQ(c_.l56->GetViolationList().Count(), listed);

  // Dropping the comparison set unlinks the present records first.
  c_.ps.SetComparisonCTGSet(nullptr);
  EXPECT_EQ(a.CompareRecord, nullptr);
  EXPECT_TRUE(a.NewInComparison.empty());
  for (TLimitViol* v = a.ViolationChain.Head(); v; v = v->Next) EXPECT_EQ(v->ComparePartner, nullptr);
}

TEST_F(CTGViolationsTest, ElementFieldsShowTheContingencyResults) {
  // Before any result: nothing to show.
  EXPECT_EQ(c_.l56->SGGetField(brf::LineMaxPercentContingency, 0, 0, 1), "");
  EXPECT_EQ(c_.l56->SGGetField(brf::LineMaxPercentContingencyName, 0, 0, 0), "");
  TCtgRec& a = Record("First");
  TCtgRec& b = Record("Second");
  Take(a, {{c_.l56, lv_kind::BranchMVA, 130, 100, 1}, {c_.Bus(4), lv_kind::VoltHigh, 1.08F, 1.05F}});
  Take(b, {{c_.l56, lv_kind::BranchMVA, 110, 100, -1}, {c_.Bus(4), lv_kind::VoltLow, 0.9F, 0.95F}});
  struct TRow {
    const TKyObject* object;
    std::uint16_t field;
    int location;
    const char* text;
  };
  const TRow rows[] = {
      {c_.l56, brf::CTGViol, 0, "2"},
      {c_.l56, brf::CTGViolDiff, 0, "2"},
      {c_.l56, brf::LineMaxPercentContingency, 0, "130.0"},
      {c_.l56, brf::LineMaxPercentContingencyName, 0, "First"},
      {c_.l56, brf::AggrPercentOverload, 0, "40.0"},
      {c_.l56, brf::CtgOverloadDir, 0, "Both"},
      {c_.Bus(4), busfield::BusMaxVoltageContingency, 0, "1.1"},
      {c_.Bus(4), busfield::BusMinVoltageContingency, 0, "0.9"},
      {c_.Bus(4), busfield::BusMaxVoltageContingencyName, 0, "First"},
      {c_.Bus(4), busfield::BusMinVoltageContingencyName, 0, "Second"},
      {c_.Bus(4), busfield::CTGViolDiff, 0, "2"},
  };
  for (const TRow& row : rows)
    EXPECT_EQ(TrimCopy(row.object->SGGetField(row.field, row.location, 0, 1)), row.text) << row.field;

  // The MVA aggregate is the limit set's rating times the aggregate percent; the branch's
  // area (both ends in it) adds the branch's aggregates in full.
  c_.l56->SetRatingMVA(1, 2.0);
  const double mva = 2.0 * 0.01 * GetDisplaySBase() * 40;
  // An interface likewise with its limit: 20 percent over a 1.5 per-unit limit.
  TCtgRec& c = Record("Third");
  Take(c, {{c_.tie, lv_kind::Interface, 120, 100}});
  c_.tie->SetLimit(1, 1.5);
  const TArea* area = c_.Bus(5)->GetArea();
  ASSERT_EQ(area, c_.Bus(6)->GetArea());
  struct TValue {
    const TKyObject* object;
    std::uint16_t field;
    double value;
  };
  for (const TValue& v : {TValue{c_.l56, brf::AggrMVAOverload, mva}, TValue{area, groupfield::fAggrPercentOverload, 40},
                          TValue{area, groupfield::fAggrMVAOverload, mva},
                          TValue{c_.tie, interfacefield::fAggrPercentOverload, 20},
                          TValue{c_.tie, interfacefield::fAggrMWOverload, 1.5 * 0.01 * GetDisplaySBase() * 20}}) {
    bool valid = false;
    EXPECT_NEAR(static_cast<double>(v.object->SGGetValue(v.field, 0, 0, valid)), v.value, 1e-3) << v.field;
    EXPECT_TRUE(valid) << v.field;
  }
}

TEST_F(CTGViolationsTest, RecordsKeepTheirViolationsAndExceptionsInTheCaseFile) {
  TCtgRec& a = Record("A");
  a.MonitoringExceptions().SetException(&a, c_.l56, "", ctg_monitor::Exclude);
  a.MonitoringExceptions().SetException(&a, c_.tie, "", ctg_monitor::Include);
  a.MonitoringExceptions().SetException(&a, nullptr, "gone", ctg_monitor::Include);  // not written
  Take(a, {{c_.l56, lv_kind::BranchAmp, 130, 100, -1}, {c_.Bus(4), lv_kind::Disconnected, 0, 0}});
  for (int version : {230, 163}) {
    TKyMemoryStream stream;
    std::string error;
    ASSERT_TRUE(a.SaveToStream(stream, version, &error)) << error;
    stream.SetPosition(0);
    auto back = std::make_unique<TCtgRec>("", &c_.ps);
    ASSERT_TRUE(back->LoadFromStream(stream, version, &error)) << error;
    EXPECT_EQ(stream.Remaining(), 0);
    ASSERT_EQ(back->ViolationChain.Count(), version == 163 ? 1 : 2);
    const TLimitViol& v = *back->ViolationChain.Head();
    EXPECT_EQ(v.Element, c_.l56);
    EXPECT_EQ(v.Kind, lv_kind::BranchAmp);
    EXPECT_EQ(v.Direction, -1);
    // The element's list holds the read record's violation too.
    EXPECT_NE(c_.l56->GetViolationList().FindByContingency(back.get()), nullptr);
    ASSERT_EQ(back->MonitoringExceptions().Count(), version > KyCtgRecExceptionsVersion ? 2 : 0);
    if (version > KyCtgRecExceptionsVersion) {
      EXPECT_EQ(back->MonitoringExceptions().FindException(c_.l56)->Status, ctg_monitor::Exclude);
      EXPECT_EQ(back->MonitoringExceptions().FindException(c_.tie)->Status, ctg_monitor::Include);
    }
  }
  EXPECT_EQ(c_.l56->GetViolationList().Count(), 1);  // the read records took theirs out again
}

TEST_F(CTGViolationsTest, ARecordSolvedOnAWorkersCopyKeepsItsViolationsOnTheMainCase) {
  TCtgRec& a = Record("A");
  a.MonitoringExceptions().SetException(&a, c_.Bus(4), "", ctg_monitor::Exclude);
  std::string error;
  std::unique_ptr<TOPFSystem> copy = CopyCaseThroughStream(c_.ps, &error);
  ASSERT_TRUE(copy) << error;
  TTRLine* copied = copy->FindBranch(5, 6, "1");
  ASSERT_NE(copied, nullptr);
  TLimitViolChain chain;
  new TLimitViol(copy.get(), copied, copy->GetBusByNumber(6), -1, lv_kind::BranchMVA, 120, 100, chain.Tail());
  new TLimitViol(copy.get(), copy->GetBusByNumber(4), copy->GetBusByNumber(4), 0, lv_kind::VoltLow, 0.9F, 0.95F,
                 chain.Tail());
  a.TakeViolations(*copy, chain);
  // The copy's elements hold the entries (the run merges them); the violations point here.
  EXPECT_EQ(copied->ViolationList()->Count(), 1);
  EXPECT_EQ(c_.l56->GetViolationList().Count(), 0);
  const std::vector<TLimitViol*> taken = a.ViolationChain.Items();
  ASSERT_EQ(taken.size(), 2U);
  EXPECT_EQ(taken[0]->Element, c_.l56);
  EXPECT_EQ(taken[0]->ViolBus, c_.Bus(6));
  EXPECT_EQ(taken[0]->System, &c_.ps);
  EXPECT_EQ(taken[1]->Element, c_.Bus(4));
  // The record's exception (on the main case's bus) excludes the bus violation.
  EXPECT_EQ(taken[1]->MonitorOverride, ctg_monitor::Exclude);
  EXPECT_EQ(a.NBranchViol, 1);
  EXPECT_EQ(a.NVoltViol, 0);
  c_.l56->GetViolationList().MergeFrom(*copied->ViolationList(), true);
  EXPECT_EQ(c_.l56->GetViolationList().Items(0)->Violation, taken[0]);
  // Taking new violations takes the merged entries out again.
  TLimitViolChain none;
  a.TakeViolations(c_.ps, none);
  EXPECT_EQ(c_.l56->GetViolationList().Count(), 0);
}

TEST_F(CTGViolationsTest, ACaseWithResultsCopiesThroughTheCaseFile) {
  TCtgRec& a = Record("A");
  Take(a, {{c_.l56, lv_kind::BranchMVA, 130, 100, 1}, {c_.Bus(4), lv_kind::VoltLow, 0.9F, 0.95F},
           {c_.tie, lv_kind::Interface, 120, 100}});
  std::string error;
  std::unique_ptr<TOPFSystem> copy = CopyCaseThroughStream(c_.ps, &error);
  ASSERT_TRUE(copy) << error;
  const TCtgRec* b = copy->CTGSet().FindByName("A");
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->ViolationChain.Count(), 3);
  EXPECT_EQ(copy->GetBusByNumber(4)->GetViolationList().Count(), 1);
  const TTRLine* l56 = copy->FindBranch(5, 6, "1");
  ASSERT_NE(l56, nullptr);
  ASSERT_EQ(l56->ViolationList()->Count(), 1);
  EXPECT_EQ(l56->ViolationList()->Items(0)->Contingency, b);
  EXPECT_EQ(copy->FindInterfaceByName("Tie 'A'")->GetViolationList().Count(), 1);
}

}  // namespace ctg_violations_test
}  // namespace ky

namespace ky {
namespace ctg_violations_test {

// The line that ends a run stays one line of the log, whole, whatever the names of the
// contingencies that failed: it names as many of them as the line holds with the worst one
// after them, and says how many more failed; every count in it is the run's.
TEST_F(CTGViolationsTest, TheRunsEndLineIsOneWholeLineOfTheLog) {
  TCTGSet& set = c_.ps.CTGSet();
  for (int n = 0; n < 14; ++n) {
    TCtgRec& r = Record("L_" + std::to_string(100000 + n) + "A_LONG_SUBSTATION_NAME-" + std::to_string(200000 + n) +
                        "ANOTHER_LONG_NAME_C1");
    r.SetProcessed(true);
    r.SetSolved(false);
    set.CountVisited();
    set.CountSolved();
    set.CountUnsolvable();
  }
  TCtgRec& worst = Record("L_000005BUS5-000006BUS6C1");
  Take(worst, {{c_.l56, lv_kind::BranchMVA, 120, 100, 1}});
  worst.SetProcessed(true);
  worst.SetSolved(true);
  worst.MaxBranchLoading = 1.2F;
  set.CountVisited();
  set.CountSolved();
  set.AddViolations(1);
  const std::string line = WideToUTF8(set.RunSummaryLine());
  EXPECT_LE(line.size(), static_cast<std::size_t>(KyLogLineLength)) << line;
  EXPECT_TRUE(line.starts_with("Contingency analysis: 1 solved, 14 failed, ")) << line;
  EXPECT_TRUE(line.ends_with("; worst: L_000005BUS5-000006BUS6C1 (1 violation, highest branch loading 120.0 %)")) << line;
  // The names it gives and the count of the rest add up to the failed.
  const std::size_t from = line.find("; failed: ") + 10;
  const std::string failed = line.substr(from, line.find("; worst: ") - from);
  const std::size_t more = failed.find(" and ");
  ASSERT_NE(more, std::string::npos) << line;
  const int named = static_cast<int>(std::count(failed.begin(), failed.begin() + static_cast<long>(more), ',')) + 1;
  EXPECT_EQ(named + std::stoi(failed.substr(more + 5)), 14) << line;
}

}  // namespace ctg_violations_test
}  // namespace ky
