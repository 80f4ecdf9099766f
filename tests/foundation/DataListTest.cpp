#include "foundation/DataList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <random>
#include <string>
#include <vector>

using namespace ky;

namespace data_list_test {

// An item that logs its destruction.
struct Tracked {
  Tracked(int id, std::vector<int>* log) : Id(id), Log(log) {}
  ~Tracked() { Log->push_back(Id); }
  int Id;
  std::vector<int>* Log;
};

TDataList<Tracked> TrackedList(int n, std::vector<int>& log) {
  TDataList<Tracked> list;
  for (int i = 0; i < n; ++i) list.Add(std::make_unique<Tracked>(i, &log));
  return list;
}

std::vector<int32_t> Values(const TIntegerList& list) {
  std::vector<int32_t> out;
  for (int i = 0; i < list.Count(); ++i) out.push_back(list.GetValue(i));
  return out;
}

TIntegerList IntList(std::initializer_list<int32_t> values) {
  TIntegerList list;
  for (int32_t v : values) list.Add(v);
  return list;
}


TEST(DataListTest, OwnsItemsAndFreesThemOnEveryRemoval) {
  std::vector<int> log;
  {
    TDataList<Tracked> list = TrackedList(5, log);
    list.DeleteAndFree(1);
    EXPECT_EQ(log, (std::vector<int>{1}));
    Tracked* three = list.Items(2);
    EXPECT_EQ(list.RemoveAndFree(three), 2);
    EXPECT_EQ(log, (std::vector<int>{1, 3}));
    EXPECT_EQ(list.Count(), 3);
    list.DeleteAndFree(7);  // outside: nothing
    list.DeleteAndFree(-1);
    EXPECT_EQ(list.Count(), 3);
    std::unique_ptr<Tracked> taken = list.Extract(0);
    EXPECT_EQ(taken->Id, 0);
    EXPECT_EQ(log.size(), 2u);  // handed over, not freed
  }
  // The extracted item goes with its new owner; destruction frees the rest, last to first.
  EXPECT_EQ(log, (std::vector<int>{1, 3, 0, 4, 2}));
}

TEST(DataListTest, ClearAndFreeGoesLastToFirst) {
  std::vector<int> log;
  TDataList<Tracked> list = TrackedList(4, log);
  list.ClearAndFree();
  EXPECT_EQ(log, (std::vector<int>{3, 2, 1, 0}));
  EXPECT_EQ(list.Count(), 0);
}

// A list frees only what it owns: removing an item it does not hold reports -1 and
// leaves that item alone (freeing it would leave its real owner with a dangling item).
TEST(DataListTest, RemoveAndFreeOfForeignItemFreesNothing) {
  std::vector<int> log;
  TDataList<Tracked> list = TrackedList(2, log);
  Tracked outsider(99, &log);
  EXPECT_EQ(list.RemoveAndFree(&outsider), -1);
  EXPECT_EQ(list.RemoveAndFree(nullptr), -1);
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(list.Count(), 2);
}

TEST(DataListTest, IndexAccessOutsideTheListIsNullAndInsertChecksTheIndex) {
  TIntegerList list = IntList({10, 20});
  EXPECT_EQ(list.Items(-1), nullptr);
  EXPECT_EQ(list.Items(2), nullptr);
  EXPECT_EQ(list.GetValue(2), 0);
  EXPECT_FALSE(list.Insert(3, std::make_unique<TInteger>(1)));
  EXPECT_FALSE(list.Insert(-1, std::make_unique<TInteger>(1)));
  EXPECT_TRUE(list.Insert(2, std::make_unique<TInteger>(30)));
  EXPECT_TRUE(list.Insert(0, std::make_unique<TInteger>(5)));
  EXPECT_EQ(Values(list), (std::vector<int32_t>{5, 10, 20, 30}));
  EXPECT_EQ(list.First()->Value, 5);
  EXPECT_EQ(list.Last()->Value, 30);
}

// Every value present and every gap, in lists of every length 0..9 (odd and even lengths
// take different paths through the upper-middle probing).
TEST(DataListTest, SortedSearchesFindItemsAndInsertionPositions) {
  for (int n = 0; n <= 9; ++n) {
    TIntegerList list;
    for (int i = 0; i < n; ++i) list.Add(10 * i + 10);  // 10, 20, ...
    for (int probe = 5; probe <= 10 * n + 15; probe += 5) {
      const TInteger key(probe);
      const bool present = probe % 10 == 0 && probe >= 10 && probe <= 10 * n;
      const int expectedIndex = present ? probe / 10 - 1 : std::min(n, std::max(0, probe / 10));
      SCOPED_TRACE("n=" + std::to_string(n) + " probe=" + std::to_string(probe));
      EXPECT_EQ(list.IndexOfSorted(&key, CompareIntegers), present ? expectedIndex : -1);
      EXPECT_EQ(list.IndexOf(probe), present ? expectedIndex : -1);
      const TFindResult pos = list.FindPosition(&key, CompareIntegers);
      EXPECT_EQ(pos.Found, present);
      EXPECT_EQ(pos.Index, expectedIndex);
    }
  }
}

TEST(DataListTest, SortedSearchWithDuplicatesFindsAnEqualItem) {
  TIntegerList list = IntList({1, 3, 3, 3, 3, 7});
  const int i = list.IndexOf(3);
  ASSERT_GE(i, 1);
  EXPECT_EQ(list.GetValue(i), 3);
  const TInteger key(3);
  const TFindResult pos = list.FindPosition(&key, CompareIntegers);
  EXPECT_TRUE(pos.Found);
  EXPECT_EQ(list.GetValue(pos.Index), 3);
}

TEST(DataListTest, HeapSortOrdersLikeStdSort) {
  std::mt19937 rng(1234);
  for (int n : {0, 1, 2, 3, 4, 5, 8, 17, 64, 257}) {
    std::uniform_int_distribution<int> dist(-n, n);  // many duplicates
    TIntegerList list;
    std::vector<int32_t> expected;
    for (int i = 0; i < n; ++i) {
      const int v = dist(rng);
      list.Add(v);
      expected.push_back(v);
    }
    list.HeapSort(CompareIntegers);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Values(list), expected) << "n=" << n;
  }
}

TEST(DataListTest, HeapSortTakesAnyComparison) {
  TIntegerList list = IntList({3, 9, 1, 7});
  list.HeapSort([](const TInteger* a, const TInteger* b) { return CompareIntegers(b, a); });
  EXPECT_EQ(Values(list), (std::vector<int32_t>{9, 7, 3, 1}));
}

// A comparison by plain difference overflows for values far apart and puts them in the
// wrong order; the integer comparison gives the sign only.
TEST(DataListTest, IntegerComparisonDoesNotOverflow) {
  TIntegerList list = IntList({INT32_MAX, INT32_MIN, 0, -1, INT32_MAX - 1, INT32_MIN + 1});
  list.HeapSort(CompareIntegers);
  EXPECT_EQ(Values(list),
            (std::vector<int32_t>{INT32_MIN, INT32_MIN + 1, -1, 0, INT32_MAX - 1, INT32_MAX}));
  EXPECT_EQ(list.IndexOf(INT32_MIN), 0);
  EXPECT_EQ(list.IndexOf(INT32_MAX), 5);
}

TEST(IntegerListTest, AddSortedKeepsAscendingOrder) {
  TIntegerList list = IntList({1, 2});
  list.AddSorted(5);
  EXPECT_EQ(Values(list), (std::vector<int32_t>{1, 2, 5}));
  for (int32_t v : {0, 3, 2, 5, -4, 9}) list.AddSorted(v);
  EXPECT_EQ(Values(list), (std::vector<int32_t>{-4, 0, 1, 2, 2, 3, 5, 5, 9}));

  // A new duplicate goes before the equal items already there.
  TDataList<TInteger>& base = list;
  TInteger* firstTwo = base.Items(3);
  list.AddSorted(2);
  EXPECT_NE(list.Items(3), firstTwo);
  EXPECT_EQ(list.GetValue(3), 2);
  EXPECT_EQ(list.Items(4), firstTwo);
}

TEST(IntegerListTest, FirstFreeValue) {
  struct Case {
    std::vector<int32_t> values;
    int32_t expected;
  };
  const Case cases[] = {
      {{1, 2, 4}, 3},   {{}, 1},         {{2, 3}, 1},      {{3, 1, 2}, 4},
      {{1, 1, 2}, 3},   {{-5, 0, 1}, 2}, {{7}, 1},         {{1}, 2},
      {{INT32_MAX, INT32_MIN, 1, 2}, 3},
  };
  for (const Case& c : cases) {
    TIntegerList list;
    for (int32_t v : c.values) list.Add(v);
    EXPECT_EQ(list.FirstFreeValue(), c.expected) << ::testing::PrintToString(c.values);
    // The list is left sorted, so the binary search works afterwards.
    std::vector<int32_t> sorted = c.values;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(Values(list), sorted);
  }
}

TEST(ListOfListsTest, GetListAndAnyNonEmpty) {
  TKyListOfLists<TIntegerList> lists;
  EXPECT_FALSE(lists.AnyNonEmpty());
  lists.Add(std::make_unique<TIntegerList>(IntList({4})));
  lists.Add(std::make_unique<TIntegerList>());
  lists.Add(nullptr);  // a position without a sublist
  lists.Add(std::make_unique<TIntegerList>());
  EXPECT_TRUE(lists.AnyNonEmpty());
  EXPECT_EQ(lists.GetList(0)->GetValue(0), 4);
  EXPECT_EQ(lists.GetList(2), nullptr);
  EXPECT_EQ(lists.GetList(4), nullptr);
  EXPECT_EQ(lists.GetList(-1), nullptr);
  lists.GetList(0)->Clear();
  EXPECT_FALSE(lists.AnyNonEmpty());

  // Sublists of a standard container work the same.
  TKyListOfLists<std::vector<int>> plain;
  plain.Add(std::make_unique<std::vector<int>>());
  EXPECT_FALSE(plain.AnyNonEmpty());
  plain.GetList(0)->push_back(1);
  EXPECT_TRUE(plain.AnyNonEmpty());
}
}  // namespace data_list_test
