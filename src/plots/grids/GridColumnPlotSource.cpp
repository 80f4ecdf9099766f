// A data grid seen by the column plots (see GridColumnPlotSource.h).
#include "plots/grids/GridColumnPlotSource.h"

#include <cmath>

#include "foundation/StringClass.h"
#include "grids/stringgrid/KyStringGrid.h"
#include "objects/FieldTypeTable.h"
#include "objects/KyObject.h"

namespace ky {

int TGridColumnPlotSource::ColumnCount() const { return grid_.ColCount(); }
int TGridColumnPlotSource::RowCount() const { return grid_.RowCount(); }
int TGridColumnPlotSource::ColumnKind(int col) const { return col == 0 ? 0 : grid_.ColumnKind(col); }
std::uint16_t TGridColumnPlotSource::ColumnField(int col) const { return grid_.FieldTypeOfColumn(col); }

std::string TGridColumnPlotSource::ColumnHeader(int col) const {
  // The fixed first column numbers the rows.
  if (col == 0) return "None";
  return WideToUTF8(grid_.GetColHeader(col));
}

std::string TGridColumnPlotSource::ColumnFieldName(int col) const {
  const std::uint16_t field = grid_.FieldTypeOfColumn(col);
  return field == 0 ? std::string() : std::string(KyFieldCapRec(field).VariableName);
}

bool TGridColumnPlotSource::ShowsFieldNames() const { return grid_.ColumnPlotFieldNames; }

int TGridColumnPlotSource::SelectionLeft() const { return grid_.Selection().Left; }
int TGridColumnPlotSource::SelectionRight() const { return grid_.Selection().Right; }
int TGridColumnPlotSource::CurrentColumn() const { return grid_.CurrentCol(); }

std::optional<double> TGridColumnPlotSource::CellValue(int col, int row) const {
  if (col == 0) return row;
  const TKyObject* record = grid_.GetRecord(row);
  if (!record) return std::nullopt;
  const std::uint16_t field = grid_.FieldTypeOfColumn(col);
  bool valid = false;
  double value = static_cast<double>(record->SGGetValue(field, grid_.GetColumnLocation(col), 0, valid));
  if (!valid || !std::isfinite(value)) return std::nullopt;
  if (dateTime_ && field == KyFieldDate) {
    bool hourValid = false;
    const double hour = static_cast<double>(record->SGGetValue(KyFieldHour, 0, 0, hourValid));
    // The Hour field holds the time of day as a fraction of a day.
    if (hourValid) value += hour;
  }
  return value;
}

}  // namespace ky
