/*
 * Copies curve cells to and from a table widget and greys the table when disabled. Cells are
 * addressed column first in TCurveCells but row first in the table, so the indexes swap in both
 * directions.
 */
#include "dialogs/generators/forms/CurveGridWidgets.h"

#include <QApplication>
#include <QPalette>
#include <QTableWidget>

namespace ky {

void ShowCurveCells(QTableWidget& table, const TCurveCells& cells) {
  table.setColumnCount(cells.Columns());
  table.setRowCount(cells.Rows());
  for (int r = 0; r < cells.Rows(); ++r)
    for (int c = 0; c < cells.Columns(); ++c) {
      QTableWidgetItem* item = table.item(r, c);
      // A table position has no item until one is set; existing items are reused, and the table
      // owns the new ones.
      if (!item) {
        item = new QTableWidgetItem;
        table.setItem(r, c, item);
      }
      item->setText(QString::fromStdString(cells.Cell(c, r)));
    }
}

TCurveCells CurveCellsOf(const QTableWidget& table) {
  TCurveCells cells(table.columnCount(), table.rowCount());
  for (int r = 0; r < table.rowCount(); ++r)
    for (int c = 0; c < table.columnCount(); ++c)
      if (const QTableWidgetItem* item = table.item(r, c)) cells.SetCell(c, r, item->text().toStdString());
  return cells;
}

void SetCurveGridEnabled(bool enabled, QTableWidget& table) {
  table.setEnabled(enabled);
  QPalette palette = table.palette();
  const QPalette standard = QApplication::palette();
  palette.setColor(QPalette::Base, standard.color(enabled ? QPalette::Base : QPalette::Button));
  table.setPalette(palette);
}

}  // namespace ky
