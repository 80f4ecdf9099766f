/*
 * Exercises TLookupTable from its lookup rule to its sub-data, stream and clipboard forms. The
 * tests fill a table by hand or through OneDimensional, send it out or reshape it, then judge the
 * result by Lookup, GetValue and the row and column counts. Rows and columns count from 1, and a
 * one-dimensional table reports column count 0 while its values sit in column 1. Several tests
 * read into a table that already has contents, so they also show that a new read replaces the old
 * shape.
 */
#include <gtest/gtest.h>

#include "foundation/KyStream.h"
#include "grids/expressions/LookupTable.h"
#include "objects/SubDataLineSource.h"

namespace ky {
namespace lookup_table_test {

// A one-dimensional table of the keys and values.
struct OneDimensional : TLookupTable {
  // The row count comes from the keys, and values are read at the same indexes without a check, so
  // both vectors must have equal length.
  OneDimensional(std::vector<float> keys, std::vector<float> values) { Fill(*this, keys, values); }
  static void Fill(TLookupTable& t, const std::vector<float>& keys, const std::vector<float>& values) {
  t.SetRowCount(static_cast<int>(keys.size()));
  for (int r = 1; r <= t.RowCount(); ++r) {
    t.SetX1(r, keys[static_cast<size_t>(r - 1)]);
    t.SetValue(r, 1, values[static_cast<size_t>(r - 1)]);
  }
  }
};

TEST(LookupTableTest, LookupHoldsEachValueFromItsKeyOn) {
  // 2.5 lies between keys 2 and 3 and gets 20. Inputs outside the keys take the nearest end: 0.5
  // gets 10 and 100 gets 30.
  const OneDimensional t({1, 2, 3}, {10, 20, 30});
  const std::pair<float, float> cases[] = {{2.5f, 20}, {3, 30}, {100, 30}, {0.5f, 10}, {1, 10}};
  for (const auto& [x, expected] : cases) EXPECT_EQ(t.Lookup(x, 0), expected) << x;
  // Descending keys: the scan stops at the first key above the input.
  const OneDimensional down({3, 2, 1}, {30, 20, 10});
  // Key 3 is already above 2.5, so row 1 answers. No key is above 5, so the scan runs through to
  // the last row and gives 10.
  EXPECT_EQ(down.Lookup(2.5f, 0), 30);
  EXPECT_EQ(down.Lookup(5, 0), 10);
}

TEST(LookupTableTest, TwoDimensionalLookupPicksRowAndColumn) {
  TLookupTable t;
  t.SetColumnCount(2);
  t.SetRowCount(2);
  t.SetX1(1, 0);
  t.SetX1(2, 10);
  t.SetX2(1, 0);
  t.SetX2(2, 5);
  t.SetValue(1, 1, 1);
  t.SetValue(1, 2, 2);
  t.SetValue(2, 1, 3);
  t.SetValue(2, 2, 4);
  // Both directions follow the one-dimensional rule: 4.9 is below key 5 and stays in column 1,
  // while exactly 5 moves to column 2. Inputs of -1 fall back to the first row and column.
  EXPECT_EQ(t.Lookup(-1, -1), 1);
  EXPECT_EQ(t.Lookup(0, 6), 2);
  EXPECT_EQ(t.Lookup(11, 4.9f), 3);
  EXPECT_EQ(t.Lookup(10, 5), 4);
}

TEST(LookupTableTest, ShapeOperationsKeepTheInvariants) {
  OneDimensional t({1, 2}, {10, 20});
  t.InsertColumn(1);  // only in a two-dimensional table
  EXPECT_EQ(t.ColumnCount(), 0);
  // The new row is filled with zeros and pushes the old first row to row 2. Starting v at -1 shows
  // that the 0 was really written.
  t.InsertRow(1);
  float v = -1;
  ASSERT_TRUE(t.GetValue(1, 1, v));
  EXPECT_EQ(v, 0);
  ASSERT_TRUE(t.GetValue(2, 1, v));
  EXPECT_EQ(v, 10);
  t.InsertRow(99);  // appended
  EXPECT_EQ(t.RowCount(), 4);
  // Three deletions bring four rows down to one; the last two must leave that row in place.
  for (int i = 0; i < 5; ++i) t.DeleteRow(1);
  EXPECT_EQ(t.RowCount(), 1);  // never fewer than one row
  t.SetColumnCount(3);
  EXPECT_TRUE(t.IsTwoDimensional());
  t.DeleteColumn(2);
  EXPECT_EQ(t.ColumnCount(), 2);
  // Column count 0 makes the table one-dimensional again, so column 2 can't be read and a column
  // key is refused.
  t.SetColumnCount(0);
  EXPECT_FALSE(t.IsTwoDimensional());
  EXPECT_FALSE(t.GetValue(1, 2, v));
  EXPECT_FALSE(t.SetX2(1, 3));
  // An oversized request is cut to the limit instead of being ignored.
  t.SetRowCount(1000000000);
  EXPECT_EQ(t.RowCount(), KyMaxLookupRows);
}

// Gives the tests a named vector of strings; auto with bare braces would deduce an
// initializer_list.
std::vector<std::string> Lines(std::initializer_list<std::string> lines) { return lines; }

TEST(LookupTableTest, SubDataReadsOneAndTwoDimensionalBlocks) {
  TLookupTable t;
  auto one = Lines({"x1 value", "1 10", "// a comment", "2 20", "3", "</SUBDATA>"});
  TSubDataLineList source1(one);
  EXPECT_TRUE(t.ReadTableLines(source1, ' '));
  EXPECT_FALSE(t.IsTwoDimensional());
  EXPECT_EQ(t.RowCount(), 3);
  EXPECT_EQ(t.Lookup(2.5f, 0), 20);
  EXPECT_EQ(t.Lookup(3, 0), 0);  // missing value reads 0

  // The x1x2 heading announces column keys, here 0 and 5. The 99 has no column to go to and is
  // dropped.
  auto two = Lines({"X1X2, 0, 5", "1, 10, 11", "2, 20, 21, 99", "</SUBDATA>"});
  TSubDataLineList source2(two);
  EXPECT_TRUE(t.ReadTableLines(source2, ','));
  ASSERT_TRUE(t.IsTwoDimensional());
  EXPECT_EQ(t.ColumnCount(), 2);
  float key = -1;
  EXPECT_TRUE(t.GetX2(2, key));
  EXPECT_EQ(key, 5);
  EXPECT_EQ(t.Lookup(2, 7), 21);

  auto empty = Lines({"</SUBDATA>"});
  TSubDataLineList source3(empty);
  EXPECT_TRUE(t.ReadTableLines(source3, ' '));
  EXPECT_EQ(t.RowCount(), 1);
  EXPECT_FALSE(t.IsTwoDimensional());

  // The lines run out before the closing tag, which makes the read fail.
  auto unclosed = Lines({"x1 value", "1 10"});
  TSubDataLineList source4(unclosed);
  EXPECT_FALSE(t.ReadTableLines(source4, ' '));
}

TEST(LookupTableTest, SubDataWritesWhatItReads) {
  TLookupTable t;
  t.SetColumnCount(2);
  t.SetRowCount(2);
  t.SetX1(2, 1.5f);
  t.SetX2(2, 5);
  t.SetValue(2, 2, -3.25f);
  // The second argument is the indent, so the lines start with two blanks here and with none when
  // it is 0.
  const auto lines = t.WriteTableLines(',', 2);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "  x1x2 , 0.000000, 5.000000");
  EXPECT_EQ(lines[2], "  1.500000, 0.000000, -3.250000");
  // The writer leaves out the closing tag that the reader needs.
  auto withEnd = lines;
  withEnd.push_back("</SUBDATA>");
  TLookupTable back;
  TSubDataLineList source(withEnd);
  ASSERT_TRUE(back.ReadTableLines(source, ','));
  EXPECT_EQ(back.WriteTableLines(',', 2), lines);
  EXPECT_EQ(OneDimensional({1}, {2}).WriteTableLines(' ', 0).front(), "x1     value");
}

TEST(LookupTableTest, StreamKeepsTenRowsBeforeTheVersionAndAllFromIt) {
  TLookupTable t;
  t.SetColumnCount(2);
  t.SetRowCount(12);
  for (int r = 1; r <= 12; ++r) {
    t.SetX1(r, static_cast<float>(r));
    t.SetValue(r, 2, static_cast<float>(r * 10));
  }
  for (const int version : {KyVersionLookupTableAllRows - 1, KyVersionLookupTableAllRows}) {
    TKyMemoryStream stream;
    t.SaveToStream(stream, version);
    stream.SetPosition(0);
    TLookupTable back;
    std::string error;
    ASSERT_TRUE(back.LoadFromStream(stream, &error)) << error;
    EXPECT_EQ(back.RowCount(), version < KyVersionLookupTableAllRows ? 10 : 12);
    EXPECT_EQ(back.ColumnCount(), 2);
    // Both column keys are still 0, so input 1 runs on to column 2, where row 10 holds 10 * 10.
    EXPECT_EQ(back.Lookup(10, 1), 100);
    EXPECT_EQ(stream.Remaining(), 0);
  }
  // Byte layout of a one-row, one-dimensional table: count, key, column count 0, value.
  TKyMemoryStream bytes;
  OneDimensional({2}, {7}).SaveToStream(bytes, 200);
  const std::vector<std::uint8_t> expected = {1, 0, 0, 0, 0, 0, 0, 0x40, 0, 0, 0, 0, 0, 0, 0xE0, 0x40};
  EXPECT_EQ(bytes.Bytes(), expected);
}

TEST(LookupTableTest, DamagedAndHostileStreamsAreRefused) {
  const std::vector<std::vector<std::uint8_t>> damaged = {
      {0xFF, 0xFF, 0xFF, 0x7F},                      // two thousand million rows
      {0xFF, 0xFF, 0xFF, 0xFF},                      // negative count
      {2, 0, 0, 0, 0, 0, 0x80, 0x3F},                // ends inside the keys
      {1, 0, 0, 0, 0, 0, 0x80, 0x3F, 9, 0, 0, 0},    // column count without the values
  };
  for (const auto& record : damaged) {
    TKyMemoryStream stream(record);
    TLookupTable t;
    // Starting with five rows shows that a refused load drops the old shape and leaves a single
    // row.
    t.SetRowCount(5);
    std::string error;
    EXPECT_FALSE(t.LoadFromStream(stream, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(t.RowCount(), 1);
  }
}

TEST(LookupTableTest, PasteBuildsTheTableFromTabSeparatedText) {
  OneDimensional t({1, 2}, {10, 20});
  const std::string copied = t.ToClipboardText();
  EXPECT_EQ(copied.substr(0, copied.find('\r')), "x1\tValue");
  TLookupTable back;
  ASSERT_TRUE(back.PasteText(copied));
  EXPECT_EQ(back.RowCount(), 2);
  EXPECT_EQ(back.Lookup(2, 0), 20);

  ASSERT_TRUE(back.PasteText("x1\\x2\t0\t5\n1\t10\t11\n2\t20\tbad\n"));
  EXPECT_EQ(back.ColumnCount(), 2);
  EXPECT_EQ(back.Lookup(2, 5), 0);  // not a number: stays 0
  EXPECT_EQ(back.Lookup(1, 5), 11);

  // A single cell on the first line: one-dimensional from the following lines.
  ASSERT_TRUE(back.PasteText("anything\n4\t40\n"));
  EXPECT_FALSE(back.IsTwoDimensional());
  EXPECT_EQ(back.Lookup(5, 0), 40);

  EXPECT_FALSE(TLookupTable::TextHasTable(""));
  std::string huge;
  // One line serves as the heading, so this is one data row over the limit.
  for (int i = 0; i < KyMaxLookupRows + 2; ++i) huge += "1\t2\n";
  EXPECT_FALSE(back.PasteText(huge));
  EXPECT_EQ(back.Lookup(5, 0), 40);  // unchanged
  EXPECT_FALSE(back.PasteText("x\t" + std::string(2000, '\t') + "\n1\t2\n"));
}

}  // namespace lookup_table_test
}  // namespace ky
