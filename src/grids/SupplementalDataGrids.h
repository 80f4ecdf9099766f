// The grids of a case's supplemental data records and of the program's supplemental
// classifications. Insert on the data grid opens the "Define Supplemental Data" dialog
// (through the hook the front end installs); afterwards every display and every oneline
// picks up the new records.
#pragma once

#include <functional>
#include <string>

#include "grids/stringgrid/KyDataModelStringGrid.h"

namespace ky {

// The dialog of a new supplemental data record for the model (modal).
std::function<void(TKyGenericDataModel*)>& KySupplementalDataDialogHook();

class TKySupplementalDataStringGrid : public TKyDataModelStringGrid {
 public:
  explicit TKySupplementalDataStringGrid(TKyGenericDataModel* model, int columnWidth = 75,
                                         TKyStringGridCust* layout = nullptr);
  std::string PasteID() const override { return "Supplemental Data"; }
  void SetDefaultData(TKyStringGridCust& layout) override;
  void SetLocalMenuOptions() override;
  void DoInsert() override;
};

class TKySupplementalClassificationStringGrid : public TKyDataModelStringGrid {
 public:
  explicit TKySupplementalClassificationStringGrid(TKyGenericDataModel* model, int columnWidth = 75,
                                                   TKyStringGridCust* layout = nullptr);
  std::string PasteID() const override { return "Supplemental Classification"; }
  void SetDefaultData(TKyStringGridCust& layout) override;
  void SetLocalMenuOptions() override;
};

}  // namespace ky
