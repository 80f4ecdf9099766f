// Case grids: record grids bound to a case as their data model, and the element grids of
// generators and AC branches that the analysis grids build on. A case grid lists the case's
// objects of its record class through the case's filtered lists; subclasses narrow the rows,
// set their default columns and adjust the local menu.
#pragma once

#include <initializer_list>
#include <string_view>
#include <vector>

#include "grids/KyDataModelStringGrid.h"

namespace ky {

class TPowerSystem;

// Appends a column of the field with the variable name (an empty key column for ""); false
// when no field has that name.
bool KyAddLayoutColumn(TKyStringGridCust& layout, std::string_view variable, int location, int width,
                       int decimals, int digits = 8);

class TKyStringGridPS : public TKyDataModelStringGrid {
 public:
  // Layout as TKyStringGrid (null: the grid makes its own).
  TKyStringGridPS(int defaultColumnWidth, TKyStringGridCust* layout, const TKyObjectClass* recordClass,
                  TPowerSystem* ps);
  TPowerSystem* GetPowerSystem() const { return ps_; }
  // Shows or hides the local-menu items of the keys.
  void ShowLocalMenuItems(std::initializer_list<std::string_view> keys, bool visible);
  // The records of the selected rows in row order; none when the selection starts at the
  // header row or ends beyond the last row.
  std::vector<TKyObject*> SelectedRecordsWithinRows() const;

 private:
  TPowerSystem* ps_;
};

// The case's generators.
class TKyGenStringGrid : public TKyStringGridPS {
 public:
  explicit TKyGenStringGrid(TPowerSystem* ps, int defaultColumnWidth = 75, TKyStringGridCust* layout = nullptr);
};

// The case's AC branches (lines and transformers).
class TKyLineStringGrid : public TKyStringGridPS {
 public:
  explicit TKyLineStringGrid(TPowerSystem* ps, int defaultColumnWidth = 75, TKyStringGridCust* layout = nullptr);
};

}  // namespace ky
