// The equipment mover's grid of transfer records: the devices and branch ends of the origin
// bus with "Move Object?" and "Move %", in the list's order until sorted by a column. Its
// local menu pastes marks (a spreadsheet's copy of the grid: each line names its device by
// its description) and copies and sends as every grid does; it has no dialog to show.
#pragma once

#include <string>
#include <vector>

#include "grids/CaseGridPS.h"

namespace ky {

class TKyEquipmentTransferList;

class TKyEquipmentTransferGrid : public TKyStringGridPS {
 public:
  // The list is not owned; null: no records.
  TKyEquipmentTransferGrid(TPowerSystem* ps, TKyEquipmentTransferList* list);

  // Shows another list (null: none) and repaints.
  void SetList(TKyEquipmentTransferList* list);
  TKyEquipmentTransferList* List() const { return list_; }

  // "Equipment Transfer Records".
  std::string PasteID() const override;
  // The title follows the case: its name, its mode and the paste identifier.
  void RefreshData() override;
  std::u16string Title() const { return title_; }
  void SetDefaultData(TKyStringGridCust& layout) override;
  // Paste shown, Show Dialog hidden.
  void SetLocalMenuOptions() override;
  void DoShowDialog() override {}
  // A pasted line names its record by the description column; records are never made.
  TKyObject* PasteGetObject(const std::vector<std::string>* values, int& keyKind, std::string& reason, bool& created,
                            bool& found) override;

 protected:
  std::vector<TKyObject*> SourceRecords() override;

 private:
  TKyEquipmentTransferList* list_;
  std::u16string title_;
};

}  // namespace ky
