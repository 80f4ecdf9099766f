// What the Display/Column Options window does to a grid's layout, without widgets: the list
// of shown columns (the row-number column is not listed), removing, adding and moving
// entries, the width, digits and decimals of the selected entries, frozen columns, zoom,
// Save (apply to the grid), Cancel (the layout as it was when the window opened) and Save
// Custom Settings (the layout as an auxiliary file).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "grids/stringgrid/KyStringGridCust.h"

namespace ky {

class TKyStringGrid;

class TKyGridOptionsEditor {
 public:
  // Remembers the layout, the frozen columns and the modified flag for Cancel.
  explicit TKyGridOptionsEditor(TKyStringGrid& grid);
  ~TKyGridOptionsEditor();
  TKyGridOptionsEditor(const TKyGridOptionsEditor&) = delete;
  TKyGridOptionsEditor& operator=(const TKyGridOptionsEditor&) = delete;

  struct TEntry {
    std::u16string Text;
    // A column whose field the record class does not offer: it cannot be removed.
    bool Special = false;
  };
  // One entry per layout column after the row-number column.
  std::vector<TEntry> Entries() const;
  // The layout index of list entry 0.
  int Offset() const;

  // Removes the selected entries that are not special (last first); the message names the
  // special ones (empty when there were none). Applies the layout when any was removed.
  std::u16string RemoveEntries(std::vector<int> selected);
  // Inserts the fields at list position Index, each at that index (the last ends first).
  // Answers the number inserted.
  int AddFields(const std::vector<std::pair<std::uint16_t, int>>& fields, int index, int width, int decimals,
                int digits);
  // Moves the block First..Last (list positions) to Index (a position outside the block and
  // not right after it); answers the block's new first position, or -1 when nothing moved.
  int MoveBlock(int first, int last, int index);
  // The selected block one up or down (false when it is not one block or at the end).
  bool MoveUp(std::vector<int>& selected);
  bool MoveDown(std::vector<int>& selected);
  // The first selected position and the end of the block from it; false when other entries
  // after it are selected too or nothing is selected.
  static bool GetSelectionBlock(const std::vector<int>& selected, int& first, int& last);

  // Width, digits or decimals of every selected entry.
  void SetColumnWidths(const std::vector<int>& selected, int width);
  void SetColumnDigits(const std::vector<int>& selected, int digits);
  void SetColumnDecimals(const std::vector<int>& selected, int decimals);
  void SetFrozenColumns(int count);
  // The zoom box: "150" or "150%" zooms to 1.5; false (the zoom kept and the error shown)
  // for a text that is no number.
  bool ApplyZoomText(const std::string& text);

  // Applies the layout to the grid and redisplays.
  void Save();
  // The layout, frozen columns and modified flag as they were when the editor opened.
  void Cancel();
  // Writes the grid's layout to an auxiliary file; false with the reason.
  bool SaveCustomSettings(const std::string& fileName, std::string& error) const;

  TKyStringGrid& Grid() const { return grid_; }

 private:
  TKyStringGrid& grid_;
  std::unique_ptr<TKyStringGridCust> saved_;
  int savedFrozen_ = 0;
  bool savedCustomized_ = false;
};

}  // namespace ky
