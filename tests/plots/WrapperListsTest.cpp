// Lists of numbers held as objects: sparse growth, empty slots, look-ups and text.
#include <gtest/gtest.h>

#include "plots/WrapperLists.h"

namespace ky::wrapped {
namespace {

TEST(WrapperListsTest, SettingBeyondTheEndLeavesEmptySlotsThatReadAsZero) {
  TSingleList list("Voltages");
  ASSERT_TRUE(list.SetValue(5, 2.5));
  ASSERT_EQ(list.Count(), 6);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(list.GetItem(i), nullptr);
  EXPECT_DOUBLE_EQ(list.GetValue(5), 2.5);
  double value = 7;
  EXPECT_DOUBLE_EQ(list.GetValue(3), 0);
  // The variable starts at 7, so the 0 checked next proves that a failed read still overwrites it.
  EXPECT_FALSE(list.TryGetValue(3, value));
  EXPECT_EQ(value, 0);
  EXPECT_FALSE(list.TryGetValue(6, value));
  EXPECT_FALSE(list.DeleteItem(6));  // reported, not raised
  list.SetValue(5, 0.1);
  EXPECT_DOUBLE_EQ(list.GetValue(5), static_cast<double>(0.1F));  // kept in single precision
}

TEST(WrapperListsTest, IntegerDefaultsDependOnWhetherTheSlotExists) {
  TIntegerList list;
  for (int v : {4, 5, 6}) list.AddValue(v);
  // Index 10 is past the three items, so the result is 0 and the given default 7 is ignored; the
  // default applies to a slot that exists but is empty.
  EXPECT_EQ(list.GetIntegerDef(10, 7), 0);
  // The argument is the highest index that must exist, not a count: 11 gives 12 slots.
  list.EnsureCount(11);
  ASSERT_EQ(list.Count(), 12);
  EXPECT_EQ(list.GetIntegerDef(10, 7), 7);
  EXPECT_EQ(list.GetIntegerDef(1, 7), 5);
  EXPECT_EQ(list.GetIntegerDef(-1, 7), 0);
  list.SetValue(2, 2.6);
  // 2.6 is rounded, not cut off, to an integer.
  EXPECT_EQ(list.GetItem(2)->AsText(), "3");
}

TEST(WrapperListsTest, LookUpsAndText) {
  TSingleList list;
  list.AddValue(0.5);
  list.EnsureCount(1);  // an empty slot is passed over
  list.AddValue(1.00005);
  list.AddValue(3);
  // 1.00005 is 0.00005 away from 1 and matches, while 1.0002 below is too far, so the tolerance
  // lies between the two.
  EXPECT_EQ(IndexOfValue(list, 1), 2);
  TSingleList far;
  far.AddValue(1.0002);
  EXPECT_EQ(IndexOfValue(far, 1), -1);
  double found = 0;
  EXPECT_EQ(FindFirstNotLess(list, 2, found), 3);
  EXPECT_DOUBLE_EQ(found, 3);
  EXPECT_EQ(FindFirstNotLess(list, 4, found), -1);
  EXPECT_DOUBLE_EQ(LastValueOr(TSingleList(), -1), -1);
  EXPECT_DOUBLE_EQ(LastValueOr(list, -1), 3);

  TSingleList two;
  AddValuesFromStrings(two, {"1", "x", " 2.5 ", ""});
  const std::string text = ValuesAsText(two, 8, 3);
  EXPECT_EQ(text, "   1.000    2.500 ");
  // Each value takes 8 characters and a space after it: 2 * 9 = 18.
  EXPECT_EQ(text.size(), 18U);
  // The value comes first and the index second.
  ASSERT_TRUE(two.InsertValue(9, 0));
  EXPECT_EQ(two.GetItem(0)->AsText(), "   9.000");
  EXPECT_FALSE(two.InsertValue(9, 4));
}

}  // namespace
}  // namespace ky::wrapped
