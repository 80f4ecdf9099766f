// The grid of the custom field descriptions: per object type and kind, the number of custom
// fields and their captions. Insert and Show Dialog open the description dialog (through
// the hook the front end installs); deleting built-in descriptions first warns that they
// come back.
#pragma once

#include <functional>
#include <string>

#include "grids/stringgrid/KyDataModelStringGrid.h"

namespace ky {

class TCustomFieldTypeDescription;

// The description dialog: a new description (null) or the one given, for the model; true
// when it saved.
std::function<bool(TKyGenericDataModel*, TCustomFieldTypeDescription*)>& KyCustomFieldDescriptionDialogHook();

class TCustomFieldTypeDescriptionStringGrid : public TKyDataModelStringGrid {
 public:
  explicit TCustomFieldTypeDescriptionStringGrid(TKyGenericDataModel* model, int columnWidth = 100,
                                                 TKyStringGridCust* layout = nullptr);
  void SetDefaultData(TKyStringGridCust& layout) override;
  void SetLocalMenuOptions() override;
  void DoInsert() override;
  void DoShowDialog() override;
  // Warns when a built-in description is among the ones to go; the deletion goes on.
  bool DeleteRecords(std::vector<TKyObject*>& records) override;
};

}  // namespace ky
