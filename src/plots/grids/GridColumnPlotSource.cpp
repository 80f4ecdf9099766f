// A data grid seen by the column plots (see GridColumnPlotSource.h).
#include "plots/grids/GridColumnPlotSource.h"

#include <string_view>

#include "foundation/StringClass.h"
#include "grids/stringgrid/KyStringGrid.h"
#include "objects/FieldTypeTable.h"
#include "objects/KyObject.h"

namespace ky {

int TGridColumnPlotSource::ColumnCount() const { return grid_.ColCount(); }
int TGridColumnPlotSource::RowCount() const { return grid_.RowCount(); }
// Column 0 holds row numbers, not a field, so its kind is fixed at 0 without asking the grid.
int TGridColumnPlotSource::ColumnKind(int col) const { return col == 0 ? 0 : grid_.ColumnKind(col); }
std::uint16_t TGridColumnPlotSource::ColumnField(int col) const { return grid_.FieldTypeOfColumn(col); }

std::string TGridColumnPlotSource::ColumnHeader(int col) const {
  // The fixed first column numbers the rows.
  if (col == 0) return "None";
  return WideToUTF8(grid_.GetColHeader(col));
}

std::string TGridColumnPlotSource::ColumnFieldName(int col) const {
  const std::uint16_t field = grid_.FieldTypeOfColumn(col);
  // Field 0 means that the column has no field, hence an empty name and no lookup in the field
  // table.
  return field == 0 ? std::string() : std::string(KyFieldCapRec(field).VariableName);
}

bool TGridColumnPlotSource::ShowsFieldNames() const { return grid_.ColumnPlotFieldNames; }

int TGridColumnPlotSource::SelectionLeft() const { return grid_.Selection().Left; }
int TGridColumnPlotSource::SelectionRight() const { return grid_.Selection().Right; }
int TGridColumnPlotSource::CurrentColumn() const { return grid_.CurrentCol(); }

std::optional<double> TGridColumnPlotSource::CellValue(int col, int row) const {
  // The fixed column plots as the row index itself, so row 7 gives 7.0 and can serve as a plain
  // counting axis.
  if (col == 0) return row;
  // The type name is passed on only when the source was built for time points and the column is
  // the date field; other columns send an empty one.
  const std::uint16_t field = grid_.FieldTypeOfColumn(col);
  // The date column of a time-point grid reads date plus hour.
  const std::string_view typeName = dateTime_ && field == KyFieldDate ? "DateTime" : "";
  bool isRowNumber = false;
  bool valid = false;
  const double value =
      grid_.GetCellValueWithDateTime(isRowNumber, typeName, row, true, field, grid_.GetColumnLocation(col), &valid);
  // An empty result keeps a cell without a usable number distinct from a real 0, which callers
  // would otherwise plot as a point.
  if (!valid) return std::nullopt;
  return value;
}

}  // namespace ky
