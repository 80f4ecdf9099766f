// The grids of the advanced filters and of their conditions: one row per filter of the
// program's filter list, and one row per condition of every filter. Both list only the
// filters whose object type the grid's data model knows; cells are the objects' fields, so
// editing goes through their field protocol and edit levels. Deleting a row removes the
// filter (or condition) through the filter list, which tells every holder first.
//
// Insert and Show Dialog open the filter dialog through hooks that the front end installs;
// without them nothing opens.
#pragma once

#include <functional>
#include <vector>

#include "grids/stringgrid/KyDataModelStringGrid.h"

namespace ky {

class TFilter;

struct TKyFilterGridHooks {
  // "Choose an Object Type" over the model; null when cancelled.
  std::function<const TKyObjectClass*(TKyGenericDataModel* model)> ChooseObjectType;
  // The filter dialog, modal, over the program's filter list for the class with the filter
  // loaded (null: an empty filter).
  std::function<void(TKyGenericDataModel* model, const TKyObjectClass& cls, TFilter* filter)> EditFilter;
  // A record grid's Advanced Filter (sort false) or Advanced Sort (true): the filter dialog
  // over the grid's class, its answer set as the grid's row filter or advanced sort.
  std::function<void(TKyStringGrid& grid, bool sort)> EditGridFilter;
  // A matrix grid's Advanced Column Filter (sort false) or Advanced Column Sort (true): the
  // dialog over the class of the matrix columns, its answer set as the grid's column filter
  // or column sort.
  std::function<void(TKyStringGrid& grid, bool sort)> EditGridColumnFilter;
};
TKyFilterGridHooks& KyFilterGridHooks();

// The rows both grids share: the filters of the program's list (or their conditions) whose
// object type names a class of the model.
class TKyFilterGridBase : public TKyDataModelStringGrid {
 public:
  TKyFilterGridBase(const TKyObjectClass* recordClass, TKyGenericDataModel* model);
  void SetLocalMenuOptions() override;
  bool DeleteRecord(TKyObject* record) override;
  void DoShowDialog() override;

 protected:
  std::vector<TKyObject*> SourceRecords() override;
  // The filter and class of the focused row; false when there is none.
  bool FocusedFilter(TFilter*& filter, const TKyObjectClass*& cls);
  void OpenDialog(const TKyObjectClass& cls, TFilter* filter);
};

class TKyFilterListGrid : public TKyFilterGridBase {
 public:
  explicit TKyFilterListGrid(TKyGenericDataModel* model);
  void SetDefaultData(TKyStringGridCust& layout) override;
  void SetLocalMenuOptions() override;
  // The object type is asked for, then the dialog opens with an empty filter.
  void DoInsert() override;
};

class TKyFilterConditionListGrid : public TKyFilterGridBase {
 public:
  explicit TKyFilterConditionListGrid(TKyGenericDataModel* model);
  void SetDefaultData(TKyStringGridCust& layout) override;
  // The dialog for the focused row's filter; with no row the object type is asked for.
  void DoInsert() override;
};

}  // namespace ky
