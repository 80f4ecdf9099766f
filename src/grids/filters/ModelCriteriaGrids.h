// The grids of a case's model conditions and model filters: one row each with its live
// MeetsCriteria answer. Insert and Show Dialog open the criteria dialogs through hooks that
// the front end installs (without them nothing opens); Delete goes through the case, so
// model filters that listed a deleted model condition keep an unlinked entry of its name.
#pragma once

#include <functional>

#include "grids/stringgrid/KyDataModelStringGrid.h"

namespace ky {

class TModelCondition;
class TModelFilter;

struct TKyModelCriteriaGridHooks {
  // The model condition dialog, modal, with the condition loaded (null: none).
  std::function<void(TKyGenericDataModel* model, TModelCondition* condition)> EditModelCondition;
  // The model filter dialog, modal, with the filter loaded (null: none).
  std::function<void(TKyGenericDataModel* model, TModelFilter* filter)> EditModelFilter;
};
TKyModelCriteriaGridHooks& KyModelCriteriaGridHooks();

class TModelCriteriaGridBase : public TKyDataModelStringGrid {
 public:
  TModelCriteriaGridBase(const TKyObjectClass* recordClass, TKyGenericDataModel* model, int helpContext);
  void SetLocalMenuOptions() override;
  void DoShowDialog() override;
  void DoInsert() override;
  // The base's save with the class's SUBDATA block.
  void SaveAsAuxFile() override;

 protected:
  // Opens the grid's dialog with the record loaded when it is of the grid's class.
  virtual void OpenDialog(TKyObject* record) = 0;
  TKyClassList subData_;
};

class TModelConditionGrid : public TModelCriteriaGridBase {
 public:
  explicit TModelConditionGrid(TKyGenericDataModel* model);
  void SetDefaultData(TKyStringGridCust& layout) override;

 protected:
  void OpenDialog(TKyObject* record) override;
};

class TModelFilterGrid : public TModelCriteriaGridBase {
 public:
  explicit TModelFilterGrid(TKyGenericDataModel* model);
  void SetDefaultData(TKyStringGridCust& layout) override;

 protected:
  void OpenDialog(TKyObject* record) override;
};

}  // namespace ky
