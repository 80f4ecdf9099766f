// The rules of the data-entry grid (TDEStringGrid) in which dialogs let the user type a
// table of points: one point per row below a fixed heading row (row 0). The grid keeps the
// texts only; the owning dialog reads and checks them.
//
// Rows and columns are numbered from 0 as in the grid: row 0 is the heading, data rows
// are 1 to RowCount - 1; columns below FixedCols are fixed.
#pragma once

#include <string>
#include <vector>

#include "foundation/ColorHelpers.h"

namespace ky {

class TDEGridData {
 public:
  // Two columns, the heading row and one data row, no fixed column.
  TDEGridData();

  int ColCount() const { return colCount_; }
  // At least one column.
  void SetColCount(int count);
  int RowCount() const { return static_cast<int>(cells_.size()); }
  // At least the heading row and one data row.
  void SetRowCount(int count);
  int FixedCols() const { return fixedCols_; }
  // 0 to ColCount - 1.
  void SetFixedCols(int count);

  // Empty outside the grid; writes outside the grid are ignored.
  const std::string& Cell(int col, int row) const;
  void SetCell(int col, int row, const std::string& text);

  // The current cell. Setting it limits it to the grid.
  int Row() const { return row_; }
  void SetRow(int row);
  int Col() const { return col_; }
  void SetCol(int col);

  // An empty row after the current one becomes current (nothing when the heading is
  // current).
  void InsertPoint();
  // The current row goes (nothing when the heading is current or only one data row is
  // left); the row above becomes current unless row 1 was deleted.
  void DeletePoint();
  // Enter: the next row in the same column, or an empty row appended after the last one
  // with its first column current.
  void NextRowOrAppend();

  // The context menu's delete item is enabled only with more than one data row.
  bool DeleteItemEnabled() const { return RowCount() > 2; }
  // A right click opens the menu only on a data cell that is not fixed.
  bool IsMenuCell(int col, int row) const;

 private:
  int colCount_ = 2;
  int fixedCols_ = 0;
  int row_ = 1;
  int col_ = 0;
  std::vector<std::vector<std::string>> cells_;  // by row, then column
};

// Keys the grid acts on before the platform handles them.
enum class TDEGridKey { Enter, Insert, Delete };
// Enter runs NextRowOrAppend, Insert InsertPoint, Delete DeletePoint.
void DEGridHandleKey(TDEGridData& grid, TDEGridKey key);

// Colours of the grid's own cell drawing.
struct TDEGridColors {
  TKyColor Text = 0x000000;          // cell text of an enabled grid
  TKyColor DisabledText = 0x808080;  // cell text of a disabled grid
  TKyColor Background = 0xFFFFFF;    // normal cells
  TKyColor Fixed = 0xF0F0F0;         // fixed cells of an enabled grid
  TKyColor DisabledFixed = 0xDBCDBF; // fixed cells of a disabled grid
};

// How one cell is drawn.
struct TDEGridCellPaint {
  TKyColor TextColor = 0;
  TKyColor BrushColor = 0;
  bool Inverted = false;  // a selected cell other than the focused one
  bool FocusFrame = false;
};

// Selection and focus count only while the grid is enabled. A selected cell that is not
// the focused one is drawn inverted (brush: inverse of the background; text: inverse of
// the text colour); the focused cell gets a frame in the text colour.
TDEGridCellPaint DEGridCellPaint(const TDEGridColors& colors, bool enabled, bool fixed,
                                 bool inSelection, bool isCurrent);

}  // namespace ky
