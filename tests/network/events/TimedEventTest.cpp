// Timed events in the case's chain, window placement in percent, the event keyword tables,
// the copy of timed value changes, ordered schedules and the admittance matrix base.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "case/OPFSystem.h"
#include "network/YBusMatrixPrimative.h"
#include "network/events/EventKeywords.h"
#include "network/events/TimedEvent.h"
#include "case/TimedChanges.h"
#include "network/events/OrderedSchedule.h"

namespace ky {
namespace timed_event_test {

std::vector<float> Values(TEvent* head) {
  std::vector<float> out;
  for (TEvent* e = head; e; e = e->Next()) out.push_back(e->Value1);
  return out;
}

TEvent* At(TEvent*& chain, long double time, float tag) {
  return new TEvent(1, 0, 0, 0, "1", nullptr, time, 1, tag, 0, &chain, true);
}

TEST(TimedEventTest, ChainIsOrderedByTimeWithEqualTimesInCreationOrder) {
  TOPFSystem ps("Events");
  TEvent*& chain = ps.EventChain();
  At(chain, 5, 1);
  At(chain, 3, 2);
  At(chain, 5, 3);
  EXPECT_EQ(Values(chain), (std::vector<float>{2, 1, 3}));
  At(chain, 1, 4);  // earlier than the head: the new head
  EXPECT_EQ(Values(chain), (std::vector<float>{4, 2, 1, 3}));
  // An event without a chain stays out of it.
  TEvent loose(1, 0, 0, 0, "ABC", nullptr, 0, 1, 9, 0, &chain, false);
  // Insert events keep the new element's values; the base gets the INSERT action.
  TInsertGenEvent gen(2, 7, "123", {1, 2, 3, 4, 5, 6, 7, 8, 9}, {1, 2}, nullptr, false);
  EXPECT_EQ(gen.Action, FindEventActionKeyword("INSERT"));
  EXPECT_EQ(gen.ID, "12");
  EXPECT_EQ(gen.Values[8], 9);
  EXPECT_EQ(loose.ID, "AB");
  EXPECT_EQ(Values(chain).size(), 4U);
}

// Freeing a chained event takes it out of the chain (it used to leave a dangling link).
TEST(TimedEventTest, FreeingAChainedEventUnlinksIt) {
  TOPFSystem ps("Events");
  TEvent*& chain = ps.EventChain();
  At(chain, 1, 1);
  TEvent* middle = At(chain, 2, 2);
  At(chain, 3, 3);
  delete middle;
  EXPECT_EQ(Values(chain), (std::vector<float>{1, 3}));
  delete chain;  // the head
  EXPECT_EQ(Values(chain), (std::vector<float>{3}));
}  // the case frees the rest

TEST(TimedEventTest, WindowPlacementIsKeptInPercent) {
  TFormEvent event(15, 0, 0, 0, {}, nullptr, 0, 0, 0, 0, nullptr, false);
  event.StorePlacement({100, 50, 400, 300}, 1000, 500);
  EXPECT_EQ(event.LeftPercent, 10);
  EXPECT_EQ(event.ApplyPlacement({}, 1000, 500).Left, 100);
  EXPECT_EQ(event.ApplyPlacement({}, 2000, 500).Left, 200);
  event.KeepPlacement = true;
  EXPECT_EQ(event.ApplyPlacement({7, 7, 7, 7}, 2000, 500).Left, 7);
}

struct TKeywordRow {
  const char* text;
  bool object;
  int position;
};

const TKeywordRow kKeywordRows[] = {
    {"BUS", true, 1},        {"bus", true, 0},          {"WRTRANSFORMER", true, 24},
    {"ACE", false, 1},       {"ZOOM", false, 85},       {"JOIN", false, 26},
    {"NOTFOUND", false, 0},  {"", true, 0},          {"", false, 0},
    {"RESTORE", false, 66},  {"SERIESCAP", false, 68},
};

class Keywords : public ::testing::TestWithParam<TKeywordRow> {};

TEST_P(Keywords, AreFoundByExactText) {
  const TKeywordRow& row = GetParam();
  EXPECT_EQ(row.object ? FindEventObjectKeyword(row.text) : FindEventActionKeyword(row.text), row.position);
}

INSTANTIATE_TEST_SUITE_P(Rows, Keywords, ::testing::ValuesIn(kKeywordRows));

TEST(TimedValueChangeTest, TheCaseCopiesItsChangesButNotItsEvents) {
  TOPFSystem source("Source");
  std::unique_ptr<TTimedValueChange> chain;
  for (int k = 3; k >= 1; --k) {
    auto c = std::make_unique<TTimedValueChange>();
    c->Index = k;
    c->Next = std::move(chain);
    chain = std::move(c);
  }
  source.SetTimedValueChanges(std::move(chain));
  new TEvent(1, 0, 0, 0, "1", nullptr, 1, 1, 0, 0, &source.EventChain(), true);
  TOPFSystem target("Target");
  source.CopyCaseTo(target, false, false, false);
  std::vector<int> targets;
  for (const TTimedValueChange* c = target.TimedValueChanges(); c; c = c->Next.get()) targets.push_back(c->Index);
  EXPECT_EQ(targets, (std::vector<int>{1, 2, 3}));
  EXPECT_NE(target.TimedValueChanges(), source.TimedValueChanges());
  EXPECT_EQ(target.EventChain(), nullptr);
}

TEST(OrderedScheduleTest, KeepsKeysAscendingAndEqualKeysInOrder) {
  TChgLL schedule;
  schedule.Add(1, 5);
  schedule.Add(2, 1);
  schedule.Add(3, 5);
  schedule.Add(4, 3);
  std::vector<float> values;
  for (const auto& e : schedule.Elements()) values.push_back(e.Value);
  EXPECT_EQ(values, (std::vector<float>{2, 4, 1, 3}));
  TChgLL copy;
  schedule.Flag = true;
  copy.Assign(schedule);
  ASSERT_EQ(copy.Elements().size(), 4U);
  EXPECT_TRUE(copy.Flag);
  EXPECT_EQ(copy.Elements()[1].Key, 3);
}

TEST(YBusMatrixPrimativeTest, RowsOutsideTheMatrixAreNone) {
  TYBusMatrixPrimative matrix(3);
  EXPECT_EQ(matrix.GetRow(0), nullptr);
  EXPECT_EQ(matrix.GetRow(4), nullptr);
  EXPECT_EQ(matrix.GetDiagonal(-1), nullptr);
  EXPECT_FALSE(matrix.IsBuilt());
}

}  // namespace timed_event_test
}  // namespace ky
