// The must-include list of the security-constrained OPF, its candidates (fields, binary form,
// violation amount) and the prices of buses consolidation took out.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "analysis/opf/OPFContingency.h"
#include "analysis/opf/OPFEntry.h"
#include "analysis/opf/OPFMustInclude.h"
#include "case/CTGSet.h"
#include "case/OPFSystem.h"
#include "options/OPFOptions.h"
#include "options/SolutionOptions.h"
#include "case/TopologyGroups.h"
#include "case/contingency/CTGViolationServices.h"
#include "case/contingency/CTGRecords.h"
#include "case/contingency/LimitViol.h"
#include "foundation/KyStream.h"
#include "network/CaseBuilder.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/interfaces/Interface.h"

namespace ky {
namespace opf_must_include_test {

// Buses 1, 2, 3 with the lines 1-2, 2-3 and the interface "North" over 1-2.
class OPFMustIncludeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int n = 1; n <= 3; ++n) test::AddTestBus(ps_, n, test::TTestBus().InArea(1));
    first_ = test::AddTestLine(ps_, ps_.GetBusByNumber(1), ps_.GetBusByNumber(2), 0.01, 0.1, 0);
    second_ = test::AddTestLine(ps_, ps_.GetBusByNumber(2), ps_.GetBusByNumber(3), 0.01, 0.1, 0);
    north_ = ps_.AddInterface(std::make_unique<TInterface>(&ps_, 1, "North"));
  }

  // A candidate of the contingency on the element, in the tableau unless told otherwise.
  std::unique_ptr<TKyOPFCTGViolation> Candidate(const std::string& name, TKyObject* element, double value,
                                                double price, bool in = true) {
    auto v = std::make_unique<TKyOPFCTGViolation>();
    v->ContingencyName = name;
    v->Element = element;
    v->Category = element == north_ ? 4 : 0;
    v->Value = value;
    v->Limit = 1;
    v->MarginalCost = price;
    v->InTableau = in;
    return v;
  }

  TOPFSystem ps_{"MustInclude"};
  TTRLine* first_ = nullptr;
  TTRLine* second_ = nullptr;
  TInterface* north_ = nullptr;
};

TEST_F(OPFMustIncludeTest, BindingCandidatesAreFoundByContingencyAndElement) {
  std::vector<std::unique_ptr<TKyOPFCTGViolation>> list;
  list.push_back(Candidate("Loss A", first_, -1.1, 3));
  list.push_back(Candidate("Loss A", north_, 1.2, 0));
  list.push_back(Candidate("Loss B", second_, 1.3, 2));
  list.push_back(Candidate("Loss B", first_, 1.4, 5, false));  // not in the tableau
  TSCOPFMustIncludeList must;
  must.BuildFromViolations(list, false);
  EXPECT_EQ(must.Count(), 3);
  int direction = 0;
  EXPECT_TRUE(must.IsMustInclude("Loss A", first_, direction));
  EXPECT_EQ(direction, -1);
  // Stored with its buses the other way round, a branch still matches.
  TSCOPFMustInclude& swapped = const_cast<TSCOPFMustInclude&>(must.Entry(0));
  std::swap(swapped.Key1, swapped.Key2);
  must.RemoveContingency("none", false);  // forgets the index of the last question
  EXPECT_TRUE(must.IsMustInclude("Loss A", first_, direction));
  EXPECT_TRUE(must.IsMustInclude("Loss A", north_, direction));
  EXPECT_FALSE(must.IsMustInclude("Loss A", second_, direction));
  EXPECT_FALSE(must.IsMustInclude("Loss B", first_, direction));
  EXPECT_TRUE(must.IsMustInclude("Loss B", second_, direction));
  EXPECT_EQ(direction, 1);
  EXPECT_EQ(must.Entry(2).FindElement(ps_), second_);
  // The contingency analysis reads the list through the case's OPF state.
  KyOPFCaseState(ps_).MustInclude.BuildFromViolations(list, false);
  const std::vector<TCTGMustInclude> entries = CTGOPFModel(ps_)->MustIncludeEntries(ps_);
  ASSERT_EQ(entries.size(), 3U);
  EXPECT_EQ(entries[0].Element, first_);
  EXPECT_EQ(entries[0].Direction, -1);
  EXPECT_EQ(entries[1].Element, north_);
  EXPECT_EQ(entries[1].Kind, 4);
  EXPECT_EQ(entries[2].ContingencyName, "Loss B");
  // Only priced ones: the interface's price is 0.
  must.BuildFromViolations(list, true);
  EXPECT_EQ(must.Count(), 2);
  EXPECT_FALSE(must.IsMustInclude("Loss A", north_, direction));

  // After a contingency goes, the question asked before rebuilds its index and still finds
  // that contingency's remaining entries.
  must.BuildFromViolations(list, false);
  EXPECT_TRUE(must.IsMustInclude("Loss A", north_, direction));
  must.RemoveContingency("Loss B", false);
  EXPECT_EQ(must.Count(), 2);
  EXPECT_TRUE(must.IsMustInclude("Loss A", north_, direction));
  EXPECT_FALSE(must.IsMustInclude("Loss B", second_, direction));
  must.RemoveContingency("", true);
  EXPECT_EQ(must.Count(), 0);
  EXPECT_FALSE(must.IsMustInclude("Loss A", north_, direction));
}

TEST_F(OPFMustIncludeTest, TheBinaryFormComesBackAndDamagedDataIsRefused) {
  std::vector<std::unique_ptr<TKyOPFCTGViolation>> list;
  list.push_back(Candidate("Loss A", first_, -1.1, 3));
  list.push_back(Candidate("Loss A", north_, 1.2, 1));
  TSCOPFMustIncludeList must;
  must.BuildFromViolations(list, false);
  int direction = 0;
  must.IsMustInclude("Loss A", first_, direction);
  TKyMemoryStream stream;
  ASSERT_TRUE(must.SaveToStream(stream));
  const std::vector<std::uint8_t> bytes(stream.Memory(), stream.Memory() + stream.Size());

  TSCOPFMustIncludeList back;
  TKyMemoryStream in(bytes);
  std::string error;
  ASSERT_TRUE(back.LoadFromStream(in, &error)) << error;
  ASSERT_EQ(back.Count(), 2);
  EXPECT_EQ(back.Entry(0).ContingencyName, "Loss A");
  EXPECT_EQ(back.Entry(0).KeyText, "1");
  EXPECT_EQ(back.Entry(0).Direction, -1);
  EXPECT_EQ(back.Entry(1).Category, 4);
  EXPECT_TRUE(back.IsMustInclude("Loss A", north_, direction));

  // Cut short, and a count far beyond the data.
  for (const std::size_t size : {bytes.size() - 3, std::size_t{6}}) {
    TKyMemoryStream cut(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size)));
    EXPECT_FALSE(back.LoadFromStream(cut, &error)) << size;
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(back.Count(), 0);
  }
  std::vector<std::uint8_t> huge = bytes;
  const std::int32_t count = 0x7fffffff;
  std::memcpy(huge.data(), &count, sizeof count);
  TKyMemoryStream damaged(huge);
  EXPECT_FALSE(back.LoadFromStream(damaged, &error));
}

// The amount beyond the limit: a signed candidate's magnitude counts.
TEST_F(OPFMustIncludeTest, TheViolationAmountOfSignedAndUnsignedCandidates) {
  const struct {
    bool Signed;
    double Value;
    double Amount;
  } rows[] = {{true, -1.2, 0.2}, {true, 1.2, 0.2}, {false, 1.2, 0.2}, {false, -1.2, 0.0}, {true, -0.8, 0.0}};
  for (const auto& row : rows) {
    TKyOPFCTGViolation v;
    v.Signed = row.Signed;
    v.Value = row.Value;
    v.Limit = 1.0;
    EXPECT_NEAR(KyOPFViolationAmount(v), row.Amount, 1e-12) << row.Signed << " " << row.Value;
  }
}

// An element's worst list keeps at most its maximum of candidates furthest beyond their
// limits: a newcomer below the least is given back, otherwise it takes the least one's place
// (at an equal percent too) and that one is given back.
TEST_F(OPFMustIncludeTest, AnElementsWorstListKeepsTheCandidatesFurthestBeyond) {
  std::vector<std::unique_ptr<TKyOPFCTGViolation>> made;
  for (const double value : {1.05, 1.20, 1.10, 1.00, 1.10, 1.30})
    made.push_back(Candidate("C" + std::to_string(made.size()), first_, value, 0, false));
  const struct {
    int Offered;
    int Returned;  // -1 none
  } rows[] = {{0, -1}, {1, -1}, {2, 0}, {3, 3}, {4, 2}, {5, 4}};
  TSCOPFObjectViolList list(first_);
  for (const auto& row : rows) {
    TKyOPFCTGViolation* back = list.Offer(2, made[static_cast<std::size_t>(row.Offered)].get());
    EXPECT_EQ(back, row.Returned < 0 ? nullptr : made[static_cast<std::size_t>(row.Returned)].get())
        << "offering " << row.Offered;
  }
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list.Entry(0), made[5].get());
  EXPECT_EQ(list.Entry(1), made[1].get());
  list.Reset();
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.Offer(1, made[0].get()), nullptr);
}

// Refreshing takes each candidate's values from its contingency's present violation of its
// element (vectors stay); one its contingency no longer violates keeps its value with limit
// index 1; every candidate is offered again (the worst lists emptied first).
TEST_F(OPFMustIncludeTest, RefreshingTakesTheContingenciesPresentViolations) {
  TCtgRec* a = ps_.CTGSet().AddBranchOutage("A", *second_);
  TCtgRec* b = ps_.CTGSet().AddBranchOutage("B", *second_);
  new TLimitViol(&ps_, first_, first_->GetFromBus(), 1, 0, 130.0F, 100.0F, a->ViolationChain.Tail());
  a->ViolationIndex = a->ViolationChain.Items();
  std::vector<std::unique_ptr<TKyOPFCTGViolation>> list;
  list.push_back(Candidate("A", first_, 1.1, 0, false));
  list.push_back(Candidate("B", first_, 1.2, 0, false));
  list[0]->Contingency = a;
  list[0]->ControlSense = {0.5};
  list[1]->Contingency = b;
  list[1]->LimitIndex = 2;
  TSCOPFObjectViolLists lists;
  lists.Of(first_).Offer(5, list[1].get());
  KyOPFRefreshViolations(list, 1, lists);
  EXPECT_NEAR(list[0]->Value, 1.3, 1e-6);
  EXPECT_NEAR(list[0]->Limit, 1.0, 1e-6);
  EXPECT_EQ(list[0]->ControlSense, std::vector<double>{0.5});
  EXPECT_NEAR(list[1]->Value, 1.2, 1e-12);
  EXPECT_EQ(list[1]->LimitIndex, 1);
  ASSERT_EQ(lists.Of(first_).Count(), 1);
  EXPECT_EQ(lists.Of(first_).Entry(0), list[0].get());
  EXPECT_EQ(lists.Of(first_).FindByContingency(a), list[0].get());
  EXPECT_EQ(lists.Of(first_).FindByContingency(b), nullptr);
  // A signed candidate (a branch in DC) takes the flow's direction: negative towards the from
  // end (so the must-include list keeps the direction after a last contingency step).
  TCtgRec* c = ps_.CTGSet().AddBranchOutage("C", *second_);
  new TLimitViol(&ps_, first_, first_->GetToBus(), -1, 0, 125.0F, 100.0F, c->ViolationChain.Tail());
  c->ViolationIndex = c->ViolationChain.Items();
  list.push_back(Candidate("C", first_, 1.1, 0, false));
  list.back()->Contingency = c;
  list.back()->Signed = true;
  KyOPFRefreshViolations(list, 3, lists);
  EXPECT_NEAR(list.back()->Value, -1.25, 1e-6);
}

// A candidate kept for its row outside its element's worst list is still its contingency's
// candidate: a later rebuild makes no second one for it (at a tie that second one would push
// out another contingency's candidate).
TEST_F(OPFMustIncludeTest, ARebuildAddsNoSecondCandidateForOneKeptByItsRow) {
  std::string m;
  const int saved = TOPFOptions::getSCOPFMaxElementCTGViol();
  TOPFOptions::setSCOPFMaxElementCTGViol(2, m);
  const auto violate = [&](const std::string& name, float percent) {
    TCtgRec* record = ps_.CTGSet().AddBranchOutage(name, *second_);
    new TLimitViol(&ps_, first_, first_->GetFromBus(), 1, 0, percent, 100.0F, record->ViolationChain.Tail());
    record->ViolationIndex = record->ViolationChain.Items();
  };
  violate("X", 120);
  violate("Y", 130);
  std::vector<std::unique_ptr<TKyOPFCTGViolation>> list;
  ASSERT_TRUE(KyOPFRebuildContingencyViolations(ps_, list, true));
  ASSERT_EQ(list.size(), 2U);
  list[0]->RowNumber = 5;  // X
  violate("Z", 120);
  EXPECT_TRUE(KyOPFRebuildContingencyViolations(ps_, list, false));
  EXPECT_FALSE(KyOPFRebuildContingencyViolations(ps_, list, false));
  std::vector<std::string> names;
  for (const auto& v : list) names.push_back(v->ContingencyName);
  EXPECT_EQ(names, (std::vector<std::string>{"X", "Y", "Z"}));
  TOPFOptions::setSCOPFMaxElementCTGViol(saved, m);
}

// A candidate as the file object "KyLPOPFCTGViol": its keys, values in MW (per unit times the
// scale), the amount beyond the limit, the price signed by the value, and the fields written
// back (numbers divided by the scale; an unreadable number keeps the value).
TEST_F(OPFMustIncludeTest, ACandidateAnswersItsFields) {
  auto v = Candidate("Loss A", first_, -1.2, 4, true);
  v->OriginalValue = -1.3;
  v->Signed = true;
  v->Scale = 100;
  EXPECT_EQ(v->objectName(), "KyLPOPFCTGViol");
  EXPECT_EQ(v->Class().GetPrimaryKeyFields().size(), 3U);
  struct TRow {
    std::uint16_t Field;
    const char* Text;
  };
  const TRow rows[] = {{204, "Loss A"},  {250, "-130.00"}, {764, "-120.00"}, {765, "20.00"},
                       {1029, "100.00"}, {768, "-4.00"},   {767, "YES"},     {763, "NO "},
                       {1131, "NO "},    {1076, "-130.00"}};
  for (const TRow& row : rows) EXPECT_EQ(v->SGGetField(row.Field, 0, 0, 2), row.Text) << row.Field;
  EXPECT_EQ(v->SGGetField(247, 0, 0, 0), first_->GetDescription(1, false));
  EXPECT_TRUE(v->PutDataText(764, "-90", "", 0));
  EXPECT_NEAR(v->Value, -0.9, 1e-12);
  EXPECT_TRUE(v->PutDataText(764, "many", "", 0));
  EXPECT_NEAR(v->Value, -0.9, 1e-12);
  EXPECT_TRUE(v->PutDataText(768, "6", "", 0));
  EXPECT_NEAR(v->MarginalCost, -6, 1e-12);
  EXPECT_TRUE(v->PutDataText(763, "YES", "", 0));
  EXPECT_TRUE(v->Skip);
  EXPECT_EQ(v->EnterAuthorityLevel(763, 0), KyAuthorityEditable);
  EXPECT_EQ(v->EnterAuthorityLevel(764, 0), KyAuthorityKeyField);
  // The amount over the limit follows from the value and the limit; the scaled limit is the
  // candidate's own, read as its values are.
  EXPECT_EQ(v->EnterAuthorityLevel(765, 0), KyAuthorityNever);
  EXPECT_EQ(v->EnterAuthorityLevel(1029, 0), KyAuthorityKeyField);
  EXPECT_TRUE(v->PutDataText(1029, "80", "", 0));
  EXPECT_EQ(v->SGGetField(1029, 0, 0, 1), "80.0");
}

// The binary form of the candidates: the fields back (values in single precision), the
// element found again by its key, the contingency relinked by its stored place; the first
// bytes as the form lays them out; truncations and counts beyond the data refused.
TEST_F(OPFMustIncludeTest, CandidatesTravelInTheirBinaryForm) {
  std::vector<std::unique_ptr<TKyOPFCTGViolation>> list;
  list.push_back(Candidate("Loss A", first_, -1.25, 3));
  list.back()->Signed = true;
  list.back()->OriginalValue = -1.5;
  list.back()->RowNumber = 4;
  list.back()->MustInclude = true;
  list.push_back(Candidate("", north_, 1.125, 0, false));
  list.back()->Skip = true;
  TKyMemoryStream stream;
  ASSERT_TRUE(KyOPFSaveContingencyViolations(list, stream));
  const std::vector<std::uint8_t> bytes(stream.Memory(), stream.Memory() + stream.Size());
  // Count 1... 2, flags 1 (contingency, signed, included), flags 2 (single precision, must
  // include; no contingency record, so no number), then the name's length and text.
  const std::vector<std::uint8_t> head = {2, 0, 0, 0, 0x0B, 0x06, 6, 0, 'L', 'o', 's', 's', ' ', 'A'};
  ASSERT_GE(bytes.size(), head.size());
  EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(head.size())), head);

  TKyMemoryStream in(bytes);
  std::vector<std::unique_ptr<TKyOPFCTGViolation>> back;
  std::string error;
  ASSERT_TRUE(KyOPFLoadContingencyViolations(ps_, in, back, &error)) << error;
  ASSERT_EQ(back.size(), 2U);
  EXPECT_EQ(back[0]->ContingencyName, "Loss A");
  EXPECT_EQ(back[0]->Element, first_);
  EXPECT_DOUBLE_EQ(back[0]->Value, -1.25);
  EXPECT_DOUBLE_EQ(back[0]->OriginalValue, -1.5);
  EXPECT_DOUBLE_EQ(back[0]->MarginalCost, 3);
  EXPECT_TRUE(back[0]->Signed && back[0]->InTableau && back[0]->MustInclude);
  EXPECT_EQ(back[0]->RowNumber, 4);
  EXPECT_EQ(back[1]->Element, north_);
  EXPECT_EQ(back[1]->Category, 4);
  EXPECT_TRUE(back[1]->Skip);
  EXPECT_FALSE(back[1]->InTableau);
  // A stored place relinks to the set's record there.
  TCtgRec* record = ps_.CTGSet().AddBranchOutage("Loss A", *first_);
  back[0]->ContingencyNumber = 2;
  KyOPFRelinkContingencies(back, {nullptr, record});
  EXPECT_EQ(back[0]->Contingency, record);
  EXPECT_EQ(back[1]->Contingency, nullptr);

  for (std::size_t size : {std::size_t{3}, std::size_t{10}, bytes.size() - 1}) {
    TKyMemoryStream cut(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size)));
    EXPECT_FALSE(KyOPFLoadContingencyViolations(ps_, cut, back, &error)) << size;
    EXPECT_TRUE(back.empty());
  }
  std::vector<std::uint8_t> huge = bytes;
  huge[3] = 0x7F;
  TKyMemoryStream damaged(huge);
  EXPECT_FALSE(KyOPFLoadContingencyViolations(ps_, damaged, back, &error));
  EXPECT_NE(error.find("out of range"), std::string::npos);
}

// In a consolidated case the buses consolidation took out take their representative's
// prices: nodes 1 and 2 joined by a closed breaker, line 2-3.
TEST(OPFConsolidatedPricesTest, MembersCopyTheirRepresentativesPrices) {
  TSolutionOptionsScope scope;
  scope.Values().SEOUseConsolidation = true;
  TOPFSystem ps("Consolidated");
  for (int n = 1; n <= 3; ++n) test::AddTestBus(ps, n, test::TTestBus().InArea(1));
  ASSERT_TRUE(ps.InsertBranch(new TTRLine(ps.GetBusByNumber(1), ps.GetBusByNumber(2), "1", 1, KyBranchDeviceBreaker)));
  test::AddTestLine(ps, ps.GetBusByNumber(2), ps.GetBusByNumber(3), 0.01, 0.1, 0);
  ps.RebuildBranchList(false);
  TBus* two = ps.GetBusByNumber(2);
  ps.Consolidate(false);
  ASSERT_EQ(ps.GetConsolidationState(), 1);
  ASSERT_EQ(ps.RemovedBuses().size(), 1U);
  TBus* member = ps.RemovedBuses().front();
  const TSuperbus* group = ps.Superbuses().GroupOf(member);
  ASSERT_NE(group, nullptr);
  TBus* primary = group->GetPrimaryBus();
  ASSERT_NE(primary, member);
  primary->SetMarginalCosts(31.5, 2.25, 0);
  primary->SetMarginalCostComponents(30, 1.5, 0.25, 2, 0.25);
  primary->SetReservePrice(3, 7.5F);
  primary->SetMarginalCostFlags(0x03);
  member->SetMarginalValues(0, {1.0F, 2.0F});
  KyOPFCopyPricesToConsolidatedBuses(ps);
  EXPECT_DOUBLE_EQ(member->GetMCMW(), 31.5);
  EXPECT_DOUBLE_EQ(member->GetMCMvar(), 2.25);
  EXPECT_FLOAT_EQ(member->GetMWMCCongestion(), 1.5F);
  EXPECT_FLOAT_EQ(member->GetMvarMCCongestion(), 2.0F);
  EXPECT_FLOAT_EQ(member->GetReservePrice(3), 7.5F);
  EXPECT_EQ(member->GetMarginalCostFlags(), 0x03);
  EXPECT_TRUE(member->HasMarginalCost());
  // Without the option nothing is copied.
  scope.Values().SEOUseConsolidation = false;
  primary->SetMarginalCosts(40, 0, 0);
  KyOPFCopyPricesToConsolidatedBuses(ps);
  EXPECT_DOUBLE_EQ(member->GetMCMW(), 31.5);
  ps.Expand(true);
  EXPECT_EQ(ps.GetBusByNumber(2), two);
}

}  // namespace opf_must_include_test
}  // namespace ky
