// Small displays built on the data-model grid: the object select grid (objects of one type
// picked by their Selected field), the grid of the saved grid layouts and the grid of the
// user-defined layouts.
#pragma once

#include "grids/KyDataModelStringGrid.h"

namespace ky {

// The objects of one type with their Selected field and keys.
class TKyObjectSelectGrid : public TKyDataModelStringGrid {
 public:
  TKyObjectSelectGrid(const TKyObjectClass* recordClass, TKyGenericDataModel* model);
  // The row header, Selected, then the primary, secondary and extra key fields.
  void SetDefaultData(TKyStringGridCust& layout) override;
  // Shows Show Dialog and Delete no more; records may be deleted.
  void SetLocalMenuOptions() override;
};

// The registered grid layouts that have a name and are customised.
class TKyStringGridCustStringGrid : public TKyDataModelStringGrid {
 public:
  explicit TKyStringGridCustStringGrid(TKyGenericDataModel* model);
  void SetDefaultData(TKyStringGridCust& layout) override;
  void SetLocalMenuOptions() override;
  void InitFilterCaptions() override;
};

// The user-defined layouts whose object type the model knows.
class TKyStringGridCustUserDefinedStringGrid : public TKyGenericDataModelStringGrid {
 public:
  explicit TKyStringGridCustUserDefinedStringGrid(TKyGenericDataModel* model);
  void SetDefaultData(TKyStringGridCust& layout) override;
  void SetLocalMenuOptions() override;
};

}  // namespace ky
