// Every action of every contingency of the case in one grid: the action's contingency, its
// element, filter and status. Show Dialog opens the contingency that holds the row's action,
// Insert a new contingency (both through the definition dialog of the contingency grids'
// hooks); Delete takes actions out of their contingencies.
#pragma once

#include <vector>

#include "analysis/contingency/CTGGrids.h"

namespace ky {

class TCTGElementStringGrid : public TKyCTGGridBase {
 public:
  explicit TCTGElementStringGrid(TPowerSystem* ps, TKyStringGridCust* layout = nullptr);
  std::string PasteID() const override { return "Contingency Elements"; }
  // CTGLabel (200), WhoAmI at location 1 (300), FilterName and ActionStatus.
  void SetDefaultData(TKyStringGridCust& layout) override;
  void RefreshData() override;
  void DoInsert() override;
  void DoShowDialog() override;
  bool DeleteRecord(TKyObject* record) override;
  // The element the row's action acts on; null for an action whose element is gone.
  TKyObject* GetSpecialKyObjectForPan(int row) const override;

 protected:
  std::vector<TKyObject*> SourceRecords() override;
};

}  // namespace ky
