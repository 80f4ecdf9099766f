// Small displays built on the data-model grid: the object select grid (objects of one type
// picked by their Selected field), the grid of the saved grid layouts and the grid of the
// user-defined layouts.
#pragma once

#include "grids/stringgrid/KyDataModelStringGrid.h"
#include "objects/SGFieldList.h"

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

// The grid of one user-defined display: the objects of the layout's type (any object without
// a layout) in the layout the user made. A new layout takes every field the type offers for
// user-defined displays: its file-format fields, then the custom values and the memo that
// some object of the model holds; each at its location, without the availability check,
// with the field's decimals and digits (7 where it gives none). Show Dialog is hidden.
class TKyUserDefinedStringGrid : public TKyGenericDataModelStringGrid {
 public:
  TKyUserDefinedStringGrid(TKyStringGridCust* layout, TKyGenericDataModel* model, int columnWidth = 75);
  void SetDefaultData(TKyStringGridCust& layout) override;
  void SetLocalMenuOptions() override;
};

// The columns a new user-defined display of the type takes (see TKyUserDefinedStringGrid).
TSGFieldList KyUserDefinedDisplayFields(const TKyObjectClass& recordClass, TKyGenericDataModel* model);

// The user-defined layouts whose object type the model knows.
class TKyStringGridCustUserDefinedStringGrid : public TKyGenericDataModelStringGrid {
 public:
  explicit TKyStringGridCustUserDefinedStringGrid(TKyGenericDataModel* model);
  void SetDefaultData(TKyStringGridCust& layout) override;
  void SetLocalMenuOptions() override;
};

}  // namespace ky
