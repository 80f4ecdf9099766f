/*
 * Checks the data-entry grid's row editing, its limits and its cell colours on plain values. Row 0
 * is the heading and data rows start at 1, so a grid of n data rows has n + 1 rows. Keys go
 * through DEGridHandleKey, which changes the grid in place; the other tests call the grid's own
 * methods or DEGridCellPaint. Each test builds its own grid, so no state passes between them.
 */
#include "ui/DataEntryGrid.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ky {
namespace data_entry_grid_test {

// A two-column grid whose data rows hold "1", "2" ... in column 0 and "y1", "y2" ... in
// column 1; Col() is set to 1 so that moves of the current column show.
TDEGridData MakeGrid(int dataRows, int currentRow) {
  TDEGridData g;
  // Sizes come before texts, because a cell written outside the grid is dropped.
  g.SetColCount(2);
  g.SetRowCount(dataRows + 1);
  g.SetCell(0, 0, "X");
  g.SetCell(1, 0, "Y");
  for (int r = 1; r <= dataRows; ++r) {
    g.SetCell(0, r, std::to_string(r));
    std::string y = "y";
    y += std::to_string(r);
    g.SetCell(1, r, y);
  }
  // Row 0 is accepted too; the heading cases of the key test start there.
  g.SetRow(currentRow);
  g.SetCol(1);
  return g;
}

// Column 0 of the data rows ("" for an empty row).
std::vector<std::string> Column0(const TDEGridData& g) {
  std::vector<std::string> v;
  for (int r = 1; r < g.RowCount(); ++r) v.push_back(g.Cell(0, r));
  return v;
}

// The start is dataRows and currentRow with column 1 current; rows, row and col are what the key
// must leave.
struct KeyCase {
  const char* name;
  int dataRows, currentRow;
  TDEGridKey key;
  std::vector<std::string> rows;
  int row, col;
};

TEST(DataEntryGridTest, KeysInsertDeleteAndAppendRows) {
  using K = TDEGridKey;
  // A new row becomes the current one: inserting after row 2 ends on row 3. Deleting steps up one
  // row but stays off the heading, so row 2 of 3 ends on row 1 and row 1 stays at 1. Appending
  // with Enter is the one case that returns to column 0.
  const KeyCase cases[] = {
      {"insert after row 2 of 4", 4, 2, K::Insert, {"1", "2", "", "3", "4"}, 3, 1},
      {"insert after the last row", 2, 2, K::Insert, {"1", "2", ""}, 3, 1},
      {"insert on the heading", 2, 0, K::Insert, {"1", "2"}, 0, 1},
      {"delete row 1 of 3", 3, 1, K::Delete, {"2", "3"}, 1, 1},
      {"delete row 2 of 3", 3, 2, K::Delete, {"1", "3"}, 1, 1},
      {"delete row 3 of 3", 3, 3, K::Delete, {"1", "2"}, 2, 1},
      {"delete the only data row", 1, 1, K::Delete, {"1"}, 1, 1},
      {"delete on the heading", 3, 0, K::Delete, {"1", "2", "3"}, 0, 1},
      {"enter moves down", 3, 1, K::Enter, {"1", "2", "3"}, 2, 1},
      {"enter on the last row appends", 3, 3, K::Enter, {"1", "2", "3", ""}, 4, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TDEGridData g = MakeGrid(c.dataRows, c.currentRow);
    DEGridHandleKey(g, c.key);
    EXPECT_EQ(Column0(g), c.rows);
    EXPECT_EQ(g.Row(), c.row);
    EXPECT_EQ(g.Col(), c.col);
    EXPECT_EQ(g.Cell(0, 0), "X");  // the heading never moves
  }
}

TEST(DataEntryGridTest, InsertedRowIsEmptyInEveryColumnAndRowsMoveWhole) {
  TDEGridData g = MakeGrid(3, 1);
  g.InsertPoint();
  EXPECT_EQ(g.Cell(0, 2), "");
  EXPECT_EQ(g.Cell(1, 2), "");
  EXPECT_EQ(g.Cell(1, 3), "y2");
  // The insert made the new row 2 current. Without this step the empty row would be deleted
  // instead of the "1" row.
  g.SetRow(1);
  g.DeletePoint();
  EXPECT_EQ(g.Cell(0, 1), "");
  EXPECT_EQ(g.Cell(1, 2), "y2");
}

TEST(DataEntryGridTest, MenuOnlyOnDataCellsAndDeleteNeedsTwoDataRows) {
  TDEGridData g = MakeGrid(1, 1);
  // Three columns with one fixed leave columns 1 and 2 as data cells.
  g.SetColCount(3);
  g.SetFixedCols(1);
  EXPECT_FALSE(g.DeleteItemEnabled());
  // The current row is the last one, so this appends row 2 and there is now a row to spare.
  g.NextRowOrAppend();
  EXPECT_TRUE(g.DeleteItemEnabled());
  EXPECT_TRUE(g.IsMenuCell(1, 1));
  EXPECT_TRUE(g.IsMenuCell(2, 2));
  EXPECT_FALSE(g.IsMenuCell(1, 0));   // heading
  EXPECT_FALSE(g.IsMenuCell(0, 1));   // fixed column
  EXPECT_FALSE(g.IsMenuCell(1, 3));   // below the last row
  EXPECT_FALSE(g.IsMenuCell(3, 1));   // right of the last column
  EXPECT_FALSE(g.IsMenuCell(-1, -1)); // outside
}

TEST(DataEntryGridTest, SizesAndCurrentCellStayInsideTheGrid) {
  TDEGridData g;
  g.SetRowCount(0);
  EXPECT_EQ(g.RowCount(), 2);  // heading and one data row
  g.SetColCount(0);
  EXPECT_EQ(g.ColCount(), 1);
  // 9 lies beyond both sizes, so each index is held at the last valid one: row 1 and column 0.
  g.SetRow(9);
  g.SetCol(9);
  EXPECT_EQ(g.Row(), 1);
  EXPECT_EQ(g.Col(), 0);
  g.SetCell(5, 5, "lost");
  EXPECT_EQ(g.Cell(5, 5), "");
}

struct PaintCase {
  const char* name;
  bool enabled, fixed, selected, current;
  TKyColor text, brush;
  bool frame;
};

TEST(DataEntryGridTest, CellColoursFollowStateAndSelection) {
  TDEGridColors c;
  c.Text = 0x000010;
  c.DisabledText = 0x000020;
  c.Background = 0x00FFFF;
  c.Fixed = 0x000030;
  c.DisabledFixed = 0x000040;
  // An inverted colour is the plain one with its bits flipped within 0xFFFFFF: text 0x000010 gives
  // 0xFFFFEF and background 0x00FFFF gives 0xFF0000.
  const PaintCase cases[] = {
      {"normal", true, false, false, false, 0x000010, 0x00FFFF, false},
      {"selected inverted", true, false, true, false, 0xFFFFEF, 0xFF0000, false},
      {"focused is framed, not inverted", true, false, true, true, 0x000010, 0x00FFFF, true},
      {"fixed", true, true, false, false, 0x000010, 0x000030, false},
      {"disabled fixed", false, true, false, false, 0x000020, 0x000040, false},
      {"disabled ignores selection", false, false, true, true, 0x000020, 0x00FFFF, false},
  };
  for (const auto& p : cases) {
    SCOPED_TRACE(p.name);
    const TDEGridCellPaint paint = DEGridCellPaint(c, p.enabled, p.fixed, p.selected, p.current);
    EXPECT_EQ(paint.TextColor, p.text);
    EXPECT_EQ(paint.BrushColor, p.brush);
    EXPECT_EQ(paint.FocusFrame, p.frame);
  }
}

}  // namespace data_entry_grid_test
}  // namespace ky
