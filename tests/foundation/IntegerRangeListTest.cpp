/*
 * Checks a list of inclusive 32-bit integer ranges, fed either from text such as "1-5,7" or range
 * by range. Most tests run a table of cases, build a fresh list for each, apply one operation and
 * compare the outcome as printed text or as low/high pairs. The pair form is needed for negative
 * bounds, because the text form refuses a leading minus. Reading text also sets a Valid flag,
 * which is checked separately from the ranges since a refused text leaves those unchanged.
 */
#include "foundation/IntegerRangeList.h"

#include <gtest/gtest.h>

#include <climits>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

using namespace ky;

namespace integer_range_list_test {

using Pairs = std::vector<std::pair<int32_t, int32_t>>;

// Keeps the list's own item order, so comparing two results checks sorting as well as content.
Pairs RangesOf(const TIntegerRangeList& list) {
  Pairs out;
  for (int i = 0; i < list.Count(); ++i) out.emplace_back(list.Items(i)->Low, list.Items(i)->High);
  return out;
}

// Passing false for merging keeps the ranges exactly as given, so a test can start from unsorted,
// touching or overlapping input.
TIntegerRangeList FromRanges(const Pairs& ranges) {
  TIntegerRangeList list;
  for (const auto& [low, high] : ranges) list.AddRange(low, high, false);
  return list;
}


TEST(IntegerRangeListTest, ParseText) {
  struct Case {
    const char* text;
    // Turning this off skips only the joining; the ranges are still sorted, so "3,1-2" prints as
    // "1-2,3".
    bool merge;
    bool valid;
    const char* printed;  // ToText after reading
  };
  // A comma next to a dash gives way to it, so "1,-3" and "1-,3" both read as 1-3, yet "1,,2" is
  // refused. One trailing comma is accepted after a number, but not a comma alone. Empty text is a
  // valid empty list, while a single space is refused. The largest number accepted is 2147483647.
  const Case cases[] = {
      {"1-5,7", true, true, "1-5,7"},
      {"3,1-2", true, true, "1-3"},  // touching ranges merge
      {"3,1-2", false, true, "1-2,3"},
      {"1-5,3-9", true, true, "1-9"},
      {"1-5,3-9", false, true, "1-5,3-9"},
      {"1 , 4 - 6", true, true, "1,4-6"},
      {" 12 ", true, true, "12"},
      {"1,-3", true, true, "1-3"},
      {"1-,3", true, true, "1-3"},
      {"10,1-3,5-8,4", true, true, "1-8,10"},
      {"2,2,2", true, true, "2"},
      {"2,2,2", false, true, "2,2,2"},
      {"4-6,1-9", true, true, "1-9"},  // one range holding another
      {"1,", true, true, "1"},
      {"", true, true, ""},
      {"5-3", false, true, "5-3"},  // kept as written
      {"0-2147483647", true, true, "0-2147483647"},
      {"1-2000000000,7", true, true, "1-2000000000"},
      {"\t7\t", true, true, "7"},
      // Refused texts.
      {"1,,2", true, false, ""},
      {"a", true, false, ""},
      {"-3", true, false, ""},
      {"1--3", true, false, ""},
      {"1-2-3", true, false, ""},
      {"1-5,7-", true, false, ""},
      {"1 2", true, false, ""},
      {"+5", true, false, ""},
      {"1.5", true, false, ""},
      {"2147483648", true, false, ""},
      {"1-99999999999999999999", true, false, ""},
      {" ", true, false, ""},
      {",", true, false, ""},
      {"1,2,x", true, false, ""},
  };
  for (const Case& c : cases) {
    // Every case fails on the same source lines, so the trace names the text and merge setting at
    // fault.
    SCOPED_TRACE(std::string("text '") + c.text + "' merge " + (c.merge ? "on" : "off"));
    TIntegerRangeList list = TIntegerRangeList::CreateFromText(c.text, c.merge);
    EXPECT_EQ(list.Valid, c.valid);
    EXPECT_EQ(list.ToText(), c.printed);
  }
}

// The last text is out of order and prints as "1-8,10", so the second read starts from a different
// text and must still give equal ranges.
TEST(IntegerRangeListTest, PrintedTextReadsBackToTheSameList) {
  for (const char* text : {"1-5,7", "0,2,4-6,8-2147483647", "10,1-3,5-8,4"}) {
    TIntegerRangeList first = TIntegerRangeList::CreateFromText(text, true);
    TIntegerRangeList second = TIntegerRangeList::CreateFromText(first.ToText(), true);
    EXPECT_TRUE(second.Valid);
    EXPECT_EQ(RangesOf(second), RangesOf(first)) << text;
  }
}

// A text that does not read is refused as a whole: the ranges before the bad piece are
// not left behind, unsorted, in a list whose searches need the order.
TEST(IntegerRangeListTest, RefusedTextLeavesTheListAsItWas) {
  TIntegerRangeList list = TIntegerRangeList::CreateFromText("20-30", true);
  ASSERT_TRUE(list.Valid);
  // 9 and 1 read correctly before x fails, so this shows that pieces already read are dropped too.
  EXPECT_FALSE(list.ParseText("9,1,x", true));
  EXPECT_FALSE(list.Valid);
  EXPECT_EQ(list.ToText(), "20-30");
  EXPECT_EQ(list.IndexOfValue(25), 0);

  // 31 touches 30 and extends that range to 20-31, while 1-4 stays apart. Valid turns true again,
  // so it reflects the latest read and not an earlier failure.
  EXPECT_TRUE(list.ParseText("1-4,31", true));  // adds and merges with what is there
  EXPECT_TRUE(list.Valid);
  EXPECT_EQ(list.ToText(), "1-4,20-31");
}

TEST(IntegerRangeListTest, AddTextMergesIntoTheList) {
  TIntegerRangeList list = TIntegerRangeList::CreateFromText("1-3,10", true);
  EXPECT_TRUE(list.AddText("4,5,12,9", false));  // added ranges always merge
  // 4 and 5 extend 1-3 to 1-5, and 9 joins 10. 12 stays alone because 11 is missing.
  EXPECT_EQ(list.ToText(), "1-5,9-10,12");
  EXPECT_FALSE(list.AddText("7,oops", true));
  EXPECT_FALSE(list.Valid);
  EXPECT_EQ(list.ToText(), "1-5,9-10,12");
  // Adding nothing still counts as a successful read and clears the earlier failure.
  EXPECT_TRUE(list.AddText("", true));
  EXPECT_TRUE(list.Valid);
}

TEST(IntegerRangeListTest, AddRangeSortsAndMergesOnRequest) {
  TIntegerRangeList list;
  EXPECT_FALSE(list.Valid);
  list.AddRange(8, 9, false);
  list.AddRange(1, 2, false);
  // Without merging, AddRange does not sort either: ranges stay in the order they were added.
  EXPECT_EQ(list.ToText(), "8-9,1-2");
  list.AddRange(3, 7, true);
  EXPECT_EQ(list.ToText(), "1-9");
  // Touching at the top of the integer range does not overflow.
  list.AddRange(INT32_MAX, INT32_MAX, true);
  // 10 touches 9 and INT32_MAX - 1 touches INT32_MAX, so everything closes into one range. A touch
  // test that adds one to a high end of INT32_MAX would overflow.
  list.AddRange(10, INT32_MAX - 1, true);
  EXPECT_EQ(RangesOf(list), (Pairs{{1, INT32_MAX}}));
  // Ranges far apart sort by sign, not by an overflowing difference.
  TIntegerRangeList wide = FromRanges({{INT32_MAX, INT32_MAX}, {INT32_MIN, INT32_MIN}, {0, 0}});
  wide.Sort();
  EXPECT_EQ(RangesOf(wide), (Pairs{{INT32_MIN, INT32_MIN}, {0, 0}, {INT32_MAX, INT32_MAX}}));
}

TEST(IntegerRangeListTest, MergeExaminesEveryPairIncludingTheLast) {
  // 1-2 touches 3, 5-6 overlaps 6-8, and 10 touches 11-20. A loop ending one pair early would
  // leave 10 and 11-20 separate.
  TIntegerRangeList list = FromRanges({{1, 2}, {3, 3}, {5, 6}, {6, 8}, {10, 10}, {11, 20}});
  list.Merge();
  EXPECT_EQ(RangesOf(list), (Pairs{{1, 3}, {5, 8}, {10, 20}}));
}

// Both ends of the removed span are inclusive: taking 3-4 out of 1-10 leaves 1-2 and 5-10, so one
// range can become two.
TEST(IntegerRangeListTest, RemoveRange) {
  struct Case {
    Pairs before;
    int32_t low, high;
    Pairs after;
  };
  // Removing 2-8 from 1-3, 5, 7-9 and 20-25 trims the first range to 1, drops 5, trims 7-9 to 9
  // and leaves the last alone. In the cases at the integer limits no remainder exists beyond the
  // limit, so its bound must not be computed by stepping past it.
  const Case cases[] = {
      {{{1, 10}}, 3, 4, {{1, 2}, {5, 10}}},
      {{{1, 10}, {15, 30}}, 5, 20, {{1, 4}, {21, 30}}},
      {{{1, 10}, {15, 30}}, 11, 12, {{1, 10}, {15, 30}}},
      {{{1, 10}}, 1, 10, {}},
      {{{1, 10}}, 1, 4, {{5, 10}}},
      {{{1, 10}}, 7, 10, {{1, 6}}},
      {{{1, 10}}, 0, 3, {{4, 10}}},
      {{{1, 10}}, 8, 99, {{1, 7}}},
      {{{1, 3}, {5, 5}, {7, 9}, {20, 25}}, 2, 8, {{1, 1}, {9, 9}, {20, 25}}},
      {{{5, 5}}, 5, 5, {}},
      {{{1, 10}}, 6, 5, {{1, 10}}},  // empty span: nothing removed
      {{{7, 9}, {1, 4}, {3, 5}}, 0, 0, {{1, 5}, {7, 9}}},  // sorted and merged first
      {{{INT32_MIN, INT32_MAX}}, 0, 0, {{INT32_MIN, -1}, {1, INT32_MAX}}},
      {{{INT32_MIN, INT32_MAX}}, INT32_MIN, -1, {{0, INT32_MAX}}},
      {{{0, INT32_MAX}}, 5, INT32_MAX, {{0, 4}}},
  };
  for (const Case& c : cases) {
    TIntegerRangeList list = FromRanges(c.before);
    list.RemoveRange(c.low, c.high);
    EXPECT_EQ(RangesOf(list), c.after)
        << ::testing::PrintToString(c.before) << " minus " << c.low << "-" << c.high;
  }
}

TEST(IntegerRangeListTest, IndexOfValueAndFindValue) {
  const TIntegerRangeList list = TIntegerRangeList::CreateFromText("1-5,10-12,20", true);
  struct Case {
    int32_t value;
    bool found;
    int index;  // range holding the value, or the last range below it
  };
  const Case cases[] = {
      {0, false, -1}, {1, true, 0},   {3, true, 0},   {5, true, 0},   {6, false, 0},
      {9, false, 0},  {10, true, 1},  {12, true, 1},  {13, false, 1}, {20, true, 2},
      {21, false, 2}, {INT32_MIN, false, -1}, {INT32_MAX, false, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    // IndexOfValue gives -1 for every miss, whereas FindValue still reports the neighbour below:
    // for 6 they answer -1 and 0.
    EXPECT_EQ(list.IndexOfValue(c.value), c.found ? c.index : -1);
    const TFindResult r = list.FindValue(c.value);
    EXPECT_EQ(r.Found, c.found);
    EXPECT_EQ(r.Index, c.index);
  }
  const TIntegerRangeList empty;
  EXPECT_EQ(empty.IndexOfValue(1), -1);
  EXPECT_FALSE(empty.FindValue(1).Found);
  // An index of -1 means no range lies below the value, as also happens for 0 in the filled list.
  EXPECT_EQ(empty.FindValue(1).Index, -1);
}

TEST(IntegerRangeListTest, FirstLastAndValueCount) {
  const TIntegerRangeList list = TIntegerRangeList::CreateFromText("1-5,7", true);
  EXPECT_EQ(list.FirstValue(), 1);
  EXPECT_EQ(list.LastValue(), 7);
  // Both ends count: five values in 1-5 plus one for 7.
  EXPECT_EQ(list.ValueCount(), 6);
  const TIntegerRangeList empty;
  EXPECT_EQ(empty.FirstValue(), -1);
  EXPECT_EQ(empty.LastValue(), -1);
  EXPECT_EQ(empty.ValueCount(), 0);
  // Counts beyond 32 bits do not wrap around.
  EXPECT_EQ(TIntegerRangeList::CreateFromText("0-2147483647", true).ValueCount(), 2147483648LL);
  EXPECT_EQ(FromRanges({{INT32_MIN, INT32_MAX}}).ValueCount(), 4294967296LL);
  // Overlapping ranges that were not merged are counted separately, here 2000000001 twice.
  EXPECT_EQ(TIntegerRangeList::CreateFromText("0-2000000000,0-2000000000", false).ValueCount(),
            4000000002LL);
  // A range written larger number first holds no value.
  EXPECT_EQ(TIntegerRangeList::CreateFromText("5-3,8", false).ValueCount(), 1);
}

TEST(IntegerRangeListTest, AssignCopiesRangesButNotValid) {
  const TIntegerRangeList source = TIntegerRangeList::CreateFromText("2-4,9", true);
  // The refused text leaves Valid false, and the source's true must not replace it.
  TIntegerRangeList target = TIntegerRangeList::CreateFromText("x", true);
  // This range must vanish, which shows that Assign replaces the contents instead of adding to
  // them.
  target.AddRange(100, 200, false);
  target.Assign(source);
  EXPECT_EQ(target.ToText(), "2-4,9");
  EXPECT_FALSE(target.Valid);
  EXPECT_NE(target.Items(0), source.Items(0));  // copies, not shared items
  // Clearing the target before copying would empty the list when source and target are the same.
  target.Assign(target);
  EXPECT_EQ(target.ToText(), "2-4,9");
}

TEST(IntegerRangeListTest, WriteLinesWritesOneRangePerLine) {
  const TIntegerRangeList list = TIntegerRangeList::CreateFromText("7,1-5", true);
  std::ostringstream out;
  list.WriteLines(out);
  // The last line ends with a newline too.
  EXPECT_EQ(out.str(), "1-5\n7\n");
}

// Texts from users and files may be long or hostile: reading, merging and removing stay
// linear in the text, wide ranges stay one item, and merged duplicates do not pile up.
TEST(IntegerRangeListTest, LongAndHostileTextsStayCheap) {
  std::string ones;
  for (int i = 0; i < 400000; ++i) ones += "1,";
  TIntegerRangeList merged = TIntegerRangeList::CreateFromText(ones, true);
  EXPECT_TRUE(merged.Valid);
  EXPECT_EQ(merged.Count(), 1);

  TIntegerRangeList unmerged = TIntegerRangeList::CreateFromText(ones, false);
  EXPECT_EQ(unmerged.Count(), 400000);
  // All 400000 equal items collapse in one call.
  unmerged.Merge();
  EXPECT_EQ(unmerged.Count(), 1);

  std::string many;
  // Each range covers 3i and 3i + 1 and leaves 3i + 2 out, so no two touch and all 200000 survive
  // merging.
  for (int i = 0; i < 200000; ++i) many += std::to_string(3 * i) + "-" + std::to_string(3 * i + 1) + ",";
  TIntegerRangeList list;
  EXPECT_TRUE(list.AddText(many, false));
  EXPECT_EQ(list.Count(), 200000);
  // The span ends at 599997, the low end of the last range 599997-599998. Only 0 from the first
  // range and 599998 from the last remain.
  list.RemoveRange(1, 3 * 199999);
  EXPECT_EQ(list.ToText(), "0,599998");

  TIntegerRangeList huge = TIntegerRangeList::CreateFromText("1-2000000000,0-2147483647", true);
  EXPECT_EQ(huge.Count(), 1);
  EXPECT_EQ(huge.ValueCount(), 2147483648LL);

  // A bad piece at the very end of a long text is found and refuses the whole text.
  EXPECT_FALSE(TIntegerRangeList::CreateFromText(ones + "-", true).Valid);
}
}  // namespace integer_range_list_test
