/*
 * Fills a grid with the buses of one owner and opens the dialog of the current one. Candidates
 * reads the buses from the inherited owner_, and the dialog and bus look-ups go back from a row to
 * its record.
 */
#include "dialogs/groups/OwnerBusGrid.h"

#include "grids/CaseGridLayouts.h"
#include "grids/stringgrid/KyStringGridCust.h"
#include "network/buses/Bus.h"
#include "network/groups/OwnerObject.h"

namespace ky {

TKyOwnerBusGrid::TKyOwnerBusGrid(TPowerSystem* ps, TOwnerObject* owner, int helpContext, int columnWidth,
                                 TKyStringGridCust* layout)
    : TKyOwnerObjectGrid(ps, owner, &TBus::StaticClass(), helpContext, columnWidth, layout) {}

// The owner's list counts from 1, so the loop runs up to and including BusCount. Without an owner
// the list is empty and the grid has no rows.
std::vector<TKyObject*> TKyOwnerBusGrid::Candidates() const {
  std::vector<TKyObject*> list;
  if (owner_)
    for (int i = 1; i <= owner_->BusCount(); ++i) list.push_back(owner_->GetBus(i));
  return list;
}

void TKyOwnerBusGrid::SetDefaultData(TKyStringGridCust& layout) {
  InitCustDefaults(layout);
  const int d = KyDefaultWidth;
  KyAddDefaultColumns(layout,
                      {{"BusNum"},
                       {"BusName"},
                       {"AreaName"},
                       {"OwnerNum"},
                       {"OwnerName", 0, 130, 0},
                       {"BusPUVolt", 0, d, 5},
                       {"BusKVVolt"},
                       {"BusAngle", 0, d, 3},
                       {"BusLoadMW"},
                       {"BusLoadMVR", 0, d, 2, 8, true},
                       {"BusGenMW"},
                       {"BusGenMVR", 0, d, 2, 8, true},
                       {"BusSS", 0, d, 2, 8, true},
                       {"BusG"},
                       {"BusB", 0, d, 2, 8, true}},
                      defaultColumnWidth_, true);
}

void TKyOwnerBusGrid::DoShowDialog() { ShowDialogOfBus(dynamic_cast<TBus*>(GetRecord(CurrentRow()))); }

// The column plays no part, because a row stands for one bus whichever cell is asked about.
int TKyOwnerBusGrid::BusIndexOfCell(int /*col*/, int row) const {
  return IndexOfBus(dynamic_cast<const TBus*>(GetRecord(row)));
}

}  // namespace ky
