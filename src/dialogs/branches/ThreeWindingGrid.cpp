/*
 * Lists the windings of whichever transformer the callback answers at that moment, so the grid
 * holds no transformer pointer that could go stale. A reload asks the callback again, and edits go
 * through the base grid first.
 */
#include "dialogs/branches/ThreeWindingGrid.h"

#include "grids/stringgrid/KyGridFrontEnd.h"

#include <utility>

#include "grids/stringgrid/GridContainers.h"
#include "network/branches/TRLine.h"
#include "network/branches/TRLineFieldIds.h"
#include "network/branches/ThreeWindingXFormer.h"

namespace ky {

T3WXFStringGrid::T3WXFStringGrid(TPowerSystem* ps, std::function<T3WXFormer*()> shown, TKyStringGridCust* layout)
    : TKyXFStringGrid(ps, false, false, layout), shown_(std::move(shown)) {}

void T3WXFStringGrid::Reload() { RefreshDisplay(); }

void T3WXFStringGrid::CellEdited(int col, int row) {
  const std::uint16_t field = FieldTypeOfColumn(col);
  if (field != brf::OwnerNum && field != brf::OwnPercent) {
    TKyXFStringGrid::CellEdited(col, row);
    return;
  }
  // Lives until the method returns, so it spans both the edit and the notification of the other
  // forms.
  const TKyGridBusy busy;
  TKyXFStringGrid::CellEdited(col, row);
  NotifyAllForms();
}

std::vector<TKyObject*> T3WXFStringGrid::SourceRecords() {
  std::vector<TKyObject*> records;
  if (const T3WXFormer* xf = shown_ ? shown_() : nullptr)
    for (int index = 0; index < 3; ++index)
      if (TTRLine* winding = xf->GetWinding(index)) records.push_back(winding);
  return records;
}

}  // namespace ky
