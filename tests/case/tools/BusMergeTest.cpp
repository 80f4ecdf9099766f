/*
 * Builds small cases in memory and checks merging a list of buses into one, together with the
 * number suggested for the merged bus. The fixture makes a four-bus case, and its merge helper
 * passes a request to MergeBusList and keeps the remaining bus and the message for the checks.
 * Successful merges are judged by the devices, branches and case invariants afterwards. Refused
 * ones are judged by their outcome and by counts that must not have moved.
 */
#include <gtest/gtest.h>

#include <numbers>
#include <string>
#include <vector>

#include "case/CaseInvariants.h"
#include "case/OPFSystem.h"
#include "case/tools/BusMerge.h"
#include "network/CaseBuilder.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "support/TestCaptions.h"

namespace ky {
namespace bus_merge_test {

// GetBusByNumber gives null for a number not in the case, so list only numbers that exist unless a
// null entry is wanted.
std::vector<TBus*> Listed(TPowerSystem& ps, std::initializer_list<int> numbers) {
  std::vector<TBus*> buses;
  for (int n : numbers) buses.push_back(ps.GetBusByNumber(n));
  return buses;
}

TEST(BusMergeTest, TheSuggestionIsTheFirstGapAboveTheSmallestListedNumber) {
  TOPFSystem ps("Merge");
  for (int n : {10, 11, 12, 13, 15}) test::AddTestBus(ps, n);
  // 11, 12 and 13 are taken above the smallest listed number 10, so 14 is the first gap; the
  // listed 11 and 15 count as taken too.
  EXPECT_EQ(SuggestMergedBusNumber(ps, Listed(ps, {10, 11, 15})), 14);
  EXPECT_EQ(SuggestMergedBusNumber(ps, Listed(ps, {15})), 16);
  // With nothing listed the gap at 14 is passed over and the number after the highest, 15, comes
  // back.
  EXPECT_EQ(SuggestMergedBusNumber(ps, {}), 16);
  TOPFSystem top("Top");
  for (int n : {99997, 99998, 99999}) test::AddTestBus(top, n);
  // 99999 is taken and no higher number is offered, so 0 means that there is no suggestion.
  EXPECT_EQ(SuggestMergedBusNumber(top, Listed(top, {99998})), 0);
}

// Buses 1, 2, 3 to merge, bus 4 beside them: lines 1-2, 2-3 and 3-4, a generator at 1 and
// at 3, a load at 2.
class MergeCase : public ::testing::Test {
 protected:
  MergeCase() : ps_("Merge") {
    test::AddTestBus(ps_, 1, test::TTestBus().AtVoltage(1.0, -2.0));
    test::AddTestBus(ps_, 2, test::TTestBus().AtVoltage(1.04, -4.0));
    test::AddTestBus(ps_, 3, test::TTestBus().OfType(KyBusTypeSlack));
    test::AddTestBus(ps_, 4);
    test::AddTestLine(ps_, Bus(1), Bus(2), 0.1);
    test::AddTestLine(ps_, Bus(2), Bus(3), 0.1);
    far_ = test::AddTestLine(ps_, Bus(3), Bus(4), 0.1);
    test::AddTestGen(ps_, Bus(1), "1", 0.5F);
    test::AddTestGen(ps_, Bus(3), "1", 0.5F);
    auto* load = new TBusLoad("1", 1, Bus(2), 1, 1, 0.3F, 0.1F, 0, 0, 0, 0, 1, 1);
    Bus(2)->LoadChain().push_back(load);
  }
  TBus* Bus(int n) { return ps_.GetBusByNumber(n); }
  TBusMergeOutcome Merge(TBusMergeRequest& request) {
    std::u16string message;
    const TBusMergeOutcome outcome = MergeBusList(ps_, request, remaining_, message);
    message_ = message;
    return outcome;
  }
  TOPFSystem ps_;
  TTRLine* far_ = nullptr;
  TBus* remaining_ = nullptr;
  std::u16string message_;
};

TEST_F(MergeCase, AListedNumberKeepsThatBusWithEveryDeviceAndTheBranchesBetweenGo) {
  TBusMergeRequest request{Listed(ps_, {1, 2, 3}), 2, "Kept", 230.0, 5, 6, 0};
  ASSERT_EQ(Merge(request), TBusMergeOutcome::Merged);
  ASSERT_EQ(remaining_, Bus(2));
  EXPECT_EQ(Bus(1), nullptr);
  EXPECT_EQ(Bus(3), nullptr);
  EXPECT_EQ(remaining_->GetName(), "Kept");
  EXPECT_EQ(remaining_->GetAreaNum(), 5);
  EXPECT_EQ(remaining_->GetZoneNum(), 6);
  EXPECT_FLOAT_EQ(remaining_->GetNomVolt(), 230.0F);
  // The slack type comes from bus 3, which is merged away, and not from the kept bus 2.
  EXPECT_EQ(remaining_->GetBusType(), KyBusTypeSlack);
  // Both generators have the ID "1", so this also shows that equal IDs do not cost a unit.
  EXPECT_EQ(remaining_->Generators().size(), 2U);
  EXPECT_EQ(remaining_->Loads().size(), 1U);
  // Only the branch to the bus outside the list is left, moved onto the kept bus.
  EXPECT_EQ(ps_.BranchCount(), 1);
  EXPECT_EQ(far_->GetFromBus(), remaining_);
  EXPECT_EQ(CheckCaseInvariants(ps_), std::vector<std::string>{});
}

TEST_F(MergeCase, ANewNumberMakesABusAtTheMeanVoltage) {
  TBusMergeRequest request{Listed(ps_, {1, 2}), 7, "", 138.0, 1, 1, 0};
  ASSERT_EQ(Merge(request), TBusMergeOutcome::Merged);
  ASSERT_EQ(remaining_, Bus(7));
  EXPECT_EQ(remaining_->GetName(), "7");
  // The means of buses 1 and 2: (1.00 + 1.04) / 2 = 1.02 per unit and (-2 - 4) / 2 = -3 degrees.
  EXPECT_NEAR(remaining_->GetVoltPU(), 1.02, 1e-6);
  EXPECT_NEAR(remaining_->GetAngleRad() * 180 / std::numbers::pi, -3.0, 1e-5);
  EXPECT_EQ(Bus(1), nullptr);
  EXPECT_EQ(Bus(2), nullptr);
  // The generator at bus 3 is not counted, because that bus is outside the list.
  EXPECT_EQ(remaining_->Generators().size(), 1U);
  EXPECT_EQ(remaining_->Loads().size(), 1U);
  // An empty list makes a lone bus at 1.0 per unit.
  TBusMergeRequest lone{{}, 9, "Lone", 69.0, 1, 1, 0};
  ASSERT_EQ(Merge(lone), TBusMergeOutcome::Merged);
  EXPECT_EQ(remaining_->GetBusNum(), 9);
  EXPECT_DOUBLE_EQ(remaining_->GetVoltPU(), 1.0);
  EXPECT_TRUE(remaining_->Connections().empty());
  EXPECT_EQ(CheckCaseInvariants(ps_), std::vector<std::string>{});
}

TEST_F(MergeCase, RefusedMergesLeaveTheCaseAlone) {
  test::TProgramCaptions captions;
  TOPFSystem other("Other");
  // Number 8 exists only in the other case, which must outlive the loop because the row holds a
  // pointer to its bus.
  TBus* stranger = test::AddTestBus(other, 8);
  struct TRow {
    const char* Name;
    std::vector<TBus*> Buses;
    int Number;
    double KV;
    TBusMergeOutcome Outcome;
    std::u16string Message;
  };
  const TRow rows[] = {
      {"NumberOfAnUnlistedBus", Listed(ps_, {1, 2}), 4, 138.0, TBusMergeOutcome::NumberTaken,
       u"Bus 4 already exists. Please input a valid bus number for the new bus."},
      {"ABusThatLeftTheCase", {Bus(1), stranger}, 20, 138.0, TBusMergeOutcome::MissingBus, u"Bus 8 does not exist."},
      {"NoNominalVoltage", Listed(ps_, {1, 2}), 20, 0.0, TBusMergeOutcome::BadVoltage, u""},
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.Name);
    TBusMergeRequest request{row.Buses, row.Number, "x", row.KV, 1, 1, 0};
    EXPECT_EQ(Merge(request), row.Outcome);
    EXPECT_EQ(message_, row.Message);
    EXPECT_EQ(remaining_, nullptr);
    EXPECT_EQ(ps_.BusCount(), 4);
    EXPECT_EQ(ps_.BranchCount(), 3);
  }
}

TEST(BusMergeTest, AFullBusTableStopsBeforeAnyDeviceMoves) {
  TOPFSystem ps("Full");
  for (int n = 1; n <= KyMaxBuses; ++n) test::AddTestBus(ps, n);
  test::AddTestGen(ps, ps.GetBusByNumber(1), "1", 0.5F);
  // The requested number belongs to no bus, so the merge needs one more bus while the table is
  // already at KyMaxBuses, even though two would go afterwards.
  TBusMergeRequest request{Listed(ps, {1, 2}), KyMaxBuses + 5, "x", 138.0, 1, 1, 0};
  TBus* remaining = nullptr;
  std::u16string message;
  EXPECT_EQ(MergeBusList(ps, request, remaining, message), TBusMergeOutcome::CaseFull);
  EXPECT_FALSE(message.empty());
  EXPECT_EQ(ps.BusCount(), KyMaxBuses);
  EXPECT_EQ(ps.GetBusByNumber(1)->Generators().size(), 1U);
  EXPECT_NE(ps.GetBusByNumber(2), nullptr);
}

}  // namespace bus_merge_test
}  // namespace ky
