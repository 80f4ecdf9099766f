// The editable grid in which dialogs let the user type a table of points: one point per
// row below a heading row. Row 0 of the grid (TDEGridData) is shown as the column header;
// data row r is view row r - 1. Insert adds an empty row after the current one, Delete
// removes the current row (one data row always stays), Enter moves down or appends a row,
// and a right click on a data cell opens a menu with the same two commands.
#pragma once

#include <QTableView>

#include <functional>
#include <string>

#include "ui/DataEntryGrid.h"

class QMenu;
class QAction;

namespace ky {

class TDEGridItemModel;

class TDEStringGrid : public QTableView {
  Q_OBJECT

 public:
  explicit TDEStringGrid(QWidget* parent = nullptr);
  ~TDEStringGrid() override;

  const TDEGridData& Grid() const { return grid_; }

  int ColCount() const { return grid_.ColCount(); }
  void SetColCount(int count);
  // Rows including the heading row.
  int RowCount() const { return grid_.RowCount(); }
  void SetRowCount(int count);
  int FixedCols() const { return grid_.FixedCols(); }
  void SetFixedCols(int count);
  std::string Cells(int col, int row) const { return grid_.Cell(col, row); }
  // Runs `change` on the grid's data, then shows the grid again.
  void ChangeGrid(const std::function<void(TDEGridData&)>& change);
  int Row() const { return grid_.Row(); }
  void SetRow(int row);
  int Col() const { return grid_.Col(); }
  void SetCol(int col);

  // Colours of the cells (the grid display options may replace the palette's).
  TDEGridColors Colors;

  QMenu* ContextMenu() const { return menu_; }
  QAction* InsertItem() const { return insertItem_; }
  QAction* DeleteItem() const { return deleteItem_; }

  virtual void InsertPoint();
  virtual void DeletePoint();
  virtual void NextRowOrAppend();
  // Before the menu opens: the delete item follows the row count. True: show the menu.
  virtual bool PrepareMenu(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, int x, int y);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
  // The grid's current cell follows the view's.
  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
  // True while the grid itself moves the view's current cell.
  bool Syncing() const { return syncing_; }

  // The grid after a change of rows or columns: the view shows it again with the current
  // cell selected.
  void GridChanged();

 private:
  void ShowCurrent();

  TDEGridData grid_;
  TDEGridItemModel* model_;
  QMenu* menu_;
  QAction* insertItem_;
  QAction* deleteItem_;
  bool syncing_ = false;
  bool movingCurrent_ = false;
};

}  // namespace ky
