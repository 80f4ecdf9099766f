// A data grid seen by the column plots: its columns, selection and cell values.
#pragma once

#include "plots/ColumnPlots.h"

namespace ky {

class TKyStringGrid;

class TGridColumnPlotSource : public TColumnPlotSource {
 public:
  // DateTime: the grid's rows are time points with a date and an hour column.
  explicit TGridColumnPlotSource(TKyStringGrid& grid, bool dateTime = false) : grid_(grid), dateTime_(dateTime) {}
  int ColumnCount() const override;
  int RowCount() const override;
  int ColumnKind(int col) const override;
  std::uint16_t ColumnField(int col) const override;
  std::string ColumnHeader(int col) const override;
  std::string ColumnFieldName(int col) const override;
  int SelectionLeft() const override;
  int SelectionRight() const override;
  int CurrentColumn() const override;
  std::optional<double> CellValue(int col, int row) const override;
  bool ShowsFieldNames() const override;
  TKyStringGrid& Grid() const { return grid_; }
  bool DateTime() const { return dateTime_; }

 private:
  TKyStringGrid& grid_;
  bool dateTime_;
};

}  // namespace ky
