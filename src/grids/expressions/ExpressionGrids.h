// The grids of custom expressions, model expressions and bus group calculated fields: one row
// per record, their default columns, and Insert / Show Dialog opening the record's dialog
// through hooks that the front end installs (without them nothing opens). The calculated
// field grid saves each field's filter conditions with it in auxiliary files.
#pragma once

#include <functional>

#include "grids/stringgrid/KyDataModelStringGrid.h"

namespace ky {

class TBGCalculatedField;
class TCustomExpression;
class TCustomExpressionObject;

struct TKyExpressionGridHooks {
  // The custom expression dialog for the class, showing the expression; the grid can take a
  // column of an expression through its add-column operation.
  std::function<void(TKyGenericDataModel* model, const TKyObjectClass& cls, TCustomExpression* expression,
                     TKyStringGrid* grid)>
      EditCustomExpression;
  // The model expression dialog showing the expression (null: an empty working copy).
  std::function<void(TKyGenericDataModel* model, TCustomExpressionObject* expression)> EditModelExpression;
  // The calculated field dialog showing the field (null: none).
  std::function<void(TKyGenericDataModel* model, TBGCalculatedField* field)> EditCalculatedField;
};
TKyExpressionGridHooks& KyExpressionGridHooks();

class TCustomExpressionGrid : public TKyDataModelStringGrid {
 public:
  explicit TCustomExpressionGrid(TKyGenericDataModel* model);
  void SetDefaultData(TKyStringGridCust& layout) override;
  void SetLocalMenuOptions() override;
  void DoShowDialog() override;
};

class TCustomExpressionObjectGrid : public TKyDataModelStringGrid {
 public:
  explicit TCustomExpressionObjectGrid(TKyGenericDataModel* model);
  void SetDefaultData(TKyStringGridCust& layout) override;
  void SetLocalMenuOptions() override;
  void DoShowDialog() override;
  void DoInsert() override;
};

class TBGCalculatedFieldGrid : public TKyDataModelStringGrid {
 public:
  explicit TBGCalculatedFieldGrid(TKyGenericDataModel* model);
  void SetDefaultData(TKyStringGridCust& layout) override;
  void SetLocalMenuOptions() override;
  void DoShowDialog() override;
  void DoInsert() override;
  // The base's save with each field's filter conditions.
  void SaveAsAuxFile() override;

 private:
  TKyClassList subData_;
};

}  // namespace ky
