// The grid of a case window's pie chart and gauge styles: one row per style of the window's
// list that passes the grid's filter, edited in place outside Run mode; the style dialog
// opens on the current row's style; deleting rows keeps the default styles and hands the
// charts of the deleted ones to the first default style. Plain C++.
#pragma once

#include <string>
#include <vector>

#include "grids/stringgrid/KyDataModelStringGrid.h"

namespace ky {

class TKyFormGeneric;

class TKyPieChartGaugeStyleGrid : public TKyGenericDataModelStringGrid {
 public:
  // Model: the window's display data model, through which the rows are listed and pasted.
  TKyPieChartGaugeStyleGrid(TKyStringGridCust* layout, TKyFormGeneric* window, TKyGenericDataModel* model);

  TKyFormGeneric* Window() const { return window_; }

  // The data-model grid's items, Delete, Insert and Paste; the display auxiliary file
  // captions for the file items.
  void SetLocalMenuOptions() override;
  // The row header, the name, the default flag, then the size, colour, value and open-device
  // columns.
  void SetDefaultData(TKyStringGridCust& layout) override;
  std::string PasteID() const override { return "PieChart/Gauge Style"; }
  // Both open the style dialog (through the case pies' front end) on the current row's
  // style; after OK the grid shows the styles anew.
  void DoShowDialog() override;
  void DoInsert() override;
  // Cells are edited only outside Run mode.
  int CanEditCells() const override;
  // The default styles among the rows are kept: when every row is one the user is told and
  // nothing goes; when some are, the question names the number of the others. The charts of
  // each deleted style take the list's first default style.
  bool DeleteRecords(std::vector<TKyObject*>& records) override;

 private:
  void OpenStyleDialog();
  TKyFormGeneric* window_;
};

}  // namespace ky
