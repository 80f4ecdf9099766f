#include "objects/CompactDataLists.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

#include "objects/KyObject.h"

namespace ky {
namespace compact_data_lists_test {

// An object that sorts by its key.
class TKeyed : public TKyObject {
 public:
  explicit TKeyed(int key) : key_(key) {}
  int CompareTo(const TKyObject& other) const override {
    const int k = static_cast<const TKeyed&>(other).key_;
    return key_ < k ? -1 : (key_ > k ? 1 : 0);
  }
  int Key() const { return key_; }

 private:
  int key_;
};

class CompactDataListTest : public ::testing::Test {
 protected:
  TKeyed* Obj(int key) {
    while (static_cast<int>(objects.size()) <= key)
      objects.push_back(std::make_unique<TKeyed>(static_cast<int>(objects.size())));
    return objects[static_cast<std::size_t>(key)].get();
  }
  static std::vector<int> Keys(const TKyCompactDataList& list) {
    std::vector<int> keys;
    for (int i = 0; i < list.Count(); ++i) keys.push_back(static_cast<TKeyed*>(list.ObjectAt(i))->Key());
    return keys;
  }
  static float ValueOf(const TKyCompactDataList& list, TKyObject* object) {
    bool found = false;
    bool has2 = false;
    float v2 = 0;
    return list.GetValue(object, found, v2, has2);
  }
  std::vector<std::unique_ptr<TKeyed>> objects;
};

TEST_F(CompactDataListTest, OrderedAddsKeepKeyOrderAndReplace) {
  TKyCompactDataList list;
  list.AddSingle(Obj(3), true, 30);
  list.AddSingle(Obj(1), true, 10);
  list.AddSingle(Obj(2), true, 20);
  EXPECT_EQ(Keys(list), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(list.AddSingle(Obj(2), true, 22), 1);
  EXPECT_EQ(list.Count(), 3);
  EXPECT_FLOAT_EQ(ValueOf(list, Obj(2)), 22);

  // One unordered add: linear search from then on; Sort restores the order.
  list.AddSingle(Obj(0), false, 5);
  EXPECT_FALSE(list.Sorted());
  int index = -1;
  EXPECT_NE(list.Find(Obj(0), index), nullptr);
  EXPECT_EQ(index, 3);
  EXPECT_FALSE(list.CheckSorted());
  list.Sort();
  EXPECT_TRUE(list.Sorted());
  EXPECT_EQ(Keys(list), (std::vector<int>{0, 1, 2, 3}));
  EXPECT_TRUE(list.RemoveObject(Obj(1)));
  EXPECT_FALSE(list.RemoveObject(Obj(1)));
  EXPECT_EQ(list.Find(nullptr, index), nullptr);
  EXPECT_EQ(index, 0);
}

TEST_F(CompactDataListTest, SumsAccumulateOrReplace) {
  TKyCompactDataList list;
  list.AddOrSumSingle(Obj(1), true, true, 2);
  list.AddOrSumSingle(Obj(1), true, true, 3);
  EXPECT_FLOAT_EQ(ValueOf(list, Obj(1)), 5);
  list.AddOrSumSingle(Obj(1), true, false, 3);
  EXPECT_FLOAT_EQ(ValueOf(list, Obj(1)), 3);

  list.AddOrSumTwoSingles(Obj(4), true, true, 1, 2);
  list.AddOrSumTwoSingles(Obj(4), true, false, 1, 2);
  list.AddOrSumTwoSingles(Obj(0), true, true, 7, 8);
  EXPECT_EQ(Keys(list), (std::vector<int>{0, 1, 4}));
  bool found = false;
  bool has2 = false;
  float v2 = 0;
  EXPECT_FLOAT_EQ(list.GetValue(Obj(4), found, v2, has2), 4);
  EXPECT_TRUE(has2);
  EXPECT_FLOAT_EQ(v2, 1);
  list.AddInteger(Obj(2), 6, true);
  EXPECT_DOUBLE_EQ(list.SumValues(), 8 + 3 + 4 + 6);
  EXPECT_DOUBLE_EQ(list.SumSecondValues(), 7 + 1);
  EXPECT_FLOAT_EQ(list.GetValue(Obj(9), found, v2, has2), 0);
  EXPECT_FALSE(found);

  // A two-value sum for an object with a record of another kind replaces that record.
  EXPECT_EQ(list.AddOrSumTwoSingles(Obj(2), true, true, 5, 9), 2);
  EXPECT_EQ(Keys(list), (std::vector<int>{0, 1, 2, 4}));
  EXPECT_FLOAT_EQ(list.GetValue(Obj(2), found, v2, has2), 9);
  EXPECT_TRUE(has2);
  EXPECT_FLOAT_EQ(v2, 5);
  EXPECT_DOUBLE_EQ(list.SumValues(), 8 + 3 + 4 + 9);
}

TEST_F(CompactDataListTest, SecondObjectsTextsAndIndexBounds) {
  TKyCompactDataList list;
  list.AddWithSecondObject(Obj(1), Obj(7), true, 0, false, 1);
  list.AddSingleWithText(Obj(2), "Peak", true, 1);
  list.AddSingleWithText(Obj(3), "PEAK", true, 1);
  EXPECT_EQ(list.SecondObjectAt(0), Obj(7));
  EXPECT_EQ(list.SecondObjectAt(1), nullptr);
  EXPECT_EQ(list.SecondObjectAt(3), nullptr);
  EXPECT_EQ(list.ObjectAt(-1), nullptr);
  EXPECT_EQ(list.CountText("peak"), 2);
}

// Blend of {x: 10} and {x: 20, y: 4} with A = 0.25 and B = 0.75.
TEST_F(CompactDataListTest, BlendWeighsBothTimePoints) {
  TKyCompactDataList first;
  TKyCompactDataList second;
  first.AddSingle(Obj(5), true, 10);
  second.AddSingle(Obj(5), true, 20);
  second.AddSingle(Obj(6), true, 4);
  second.AddSingle(Obj(1), true, 8);
  first.AddInteger(Obj(8), 3, true);
  second.AddInteger(Obj(8), 4, true);
  first.AddTwoSingles(Obj(9), true, 100, 1);
  second.AddTwoSingles(Obj(9), true, 200, 2);
  const std::unique_ptr<TKyCompactDataList> blend = first.Blend(second, 0.25, 0.75);
  EXPECT_EQ(Keys(*blend), (std::vector<int>{1, 5, 6, 8, 9}));
  EXPECT_FLOAT_EQ(ValueOf(*blend, Obj(5)), 12.5F);
  EXPECT_FLOAT_EQ(ValueOf(*blend, Obj(6)), 1.0F);
  EXPECT_FLOAT_EQ(ValueOf(*blend, Obj(1)), 2.0F);
  // 3 x 0.75 + 4 x 0.25 = 3.25, rounded.
  EXPECT_FLOAT_EQ(ValueOf(*blend, Obj(8)), 3.0F);
  bool found = false;
  bool has2 = false;
  float v2 = 0;
  EXPECT_FLOAT_EQ(blend->GetValue(Obj(9), found, v2, has2), 1.25F);
  EXPECT_FLOAT_EQ(v2, 125.0F);
}

TEST_F(CompactDataListTest, CollectedChainIsTheUnionInKeyOrder) {
  TKyCompactDataList first;
  TKyCompactDataList second;
  for (int k : {2, 5, 9}) first.AddSingle(Obj(k), true, 1);
  for (int k : {1, 5, 7}) second.AddWithSecondObject(Obj(k), Obj(20), true, 0, false, 1);
  TKyCompactDataChain chain;
  first.CollectObjects(chain);
  second.CollectObjects(chain);
  const std::unique_ptr<TKyCompactDataList> merged = TKyCompactDataList::CreateFromChain(chain);
  EXPECT_EQ(chain, nullptr);
  EXPECT_EQ(Keys(*merged), (std::vector<int>{1, 2, 5, 7, 9}));
  EXPECT_EQ(merged->SecondObjectAt(0), Obj(20));
  EXPECT_EQ(merged->SecondObjectAt(1), nullptr);
  // Object 5 came from the first list: no second object.
  EXPECT_EQ(merged->SecondObjectAt(2), nullptr);
}

// The bisection finds what a linear search finds, and an absent object's index is where it
// belongs, on random sorted lists of every small length.
TEST_F(CompactDataListTest, FindAgreesWithLinearSearch) {
  std::mt19937 random(40);
  for (int trial = 0; trial < 300; ++trial) {
    const int size = trial % 23;
    std::vector<int> keys;
    for (int i = 0; i < 60; ++i) keys.push_back(i);
    std::shuffle(keys.begin(), keys.end(), random);
    keys.resize(static_cast<std::size_t>(size));
    TKyCompactDataList list;
    for (int k : keys) list.AddSingle(Obj(k), true, static_cast<float>(k));
    std::sort(keys.begin(), keys.end());
    ASSERT_EQ(Keys(list), keys);
    for (int probe = 0; probe < 60; ++probe) {
      int index = -1;
      const TKyCompactDataListObject* found = list.Find(Obj(probe), index);
      const auto at = std::lower_bound(keys.begin(), keys.end(), probe);
      const int expected = static_cast<int>(at - keys.begin());
      const bool present = at != keys.end() && *at == probe;
      ASSERT_EQ(found != nullptr, present) << "size " << size << " probe " << probe;
      ASSERT_EQ(index, keys.empty() ? 0 : expected) << "size " << size << " probe " << probe;
      if (present) {
        ASSERT_EQ(found->Object, Obj(probe));
      }
    }
  }
}

}  // namespace compact_data_lists_test
}  // namespace ky
