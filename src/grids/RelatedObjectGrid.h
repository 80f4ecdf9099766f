// The grid of a diagram's display-option records of one class (colour maps, contour types,
// saved views, pie-chart styles and the like), as the display explorer lists them: every
// field the class offers by default, except the custom expression and the selection mark;
// records may be deleted, and there is no dialog, column options or panning to a symbol.
#pragma once

#include "grids/stringgrid/KyDataModelStringGrid.h"

namespace ky {

class TKyFormRelatedObjectGrid : public TKyGenericDataModelStringGrid {
 public:
  // Layout: the grid's own (null: the grid makes one); Model: the diagram's display model.
  TKyFormRelatedObjectGrid(const TKyObjectClass& recordClass, TKyGenericDataModel* model,
                           TKyStringGridCust* layout = nullptr, int defaultColumnWidth = 64);
  void SetDefaultData(TKyStringGridCust& layout) override;
  void SetLocalMenuOptions() override;
};

}  // namespace ky
