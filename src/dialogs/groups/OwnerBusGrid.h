// The buses one owner owns, as the owner dialog lists them. Show Dialog makes the row's bus
// the case's current bus and opens its dialog (unless Shift was held at the click).
#pragma once

#include "dialogs/groups/OwnerObjectGrids.h"

namespace ky {

class TKyOwnerBusGrid : public TKyOwnerObjectGrid {
 public:
  TKyOwnerBusGrid(TPowerSystem* ps, TOwnerObject* owner, int helpContext = 0, int columnWidth = 75,
                  TKyStringGridCust* layout = nullptr);
  std::string PasteID() const override { return "Owner Bus Data"; }
  void SetDefaultData(TKyStringGridCust& layout) override;
  void DoShowDialog() override;
  // The row's bus; 0 outside the records.
  int BusIndexOfCell(int col, int row) const override;

 protected:
  std::vector<TKyObject*> Candidates() const override;
};

}  // namespace ky
