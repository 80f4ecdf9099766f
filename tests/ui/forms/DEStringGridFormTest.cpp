#include "ui/forms/DEStringGrid.h"

#include <QAction>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

namespace ky {
namespace de_string_grid_form_test {

TEST(DEStringGridFormTest, KeysAndMenuEditTheRows) {
  TDEStringGrid grid;
  grid.SetColCount(2);
  grid.SetRowCount(3);
  grid.SetCells(0, 0, "X");
  grid.SetCells(0, 1, "1");
  grid.SetCells(0, 2, "2");
  grid.SetRow(2);
  grid.SetCol(1);
  grid.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));

  QTest::keyClick(&grid, Qt::Key_Return);  // last row: append, first column
  EXPECT_EQ(grid.RowCount(), 4);
  EXPECT_EQ(grid.Row(), 3);
  EXPECT_EQ(grid.currentIndex().row(), 2);
  EXPECT_EQ(grid.currentIndex().column(), 0);
  EXPECT_EQ(grid.model()->headerData(0, Qt::Horizontal).toString(), QString("X"));

  QTest::keyClick(&grid, Qt::Key_Delete);
  QTest::keyClick(&grid, Qt::Key_Delete);
  QTest::keyClick(&grid, Qt::Key_Delete);  // the last data row stays
  EXPECT_EQ(grid.RowCount(), 2);
  EXPECT_EQ(grid.Cells(0, 1), "1");

  // A right click on a data cell opens the menu with Delete greyed.
  const QRect cell = grid.visualRect(grid.model()->index(0, 1));
  QTest::mouseClick(grid.viewport(), Qt::RightButton, {}, cell.center());
  EXPECT_TRUE(grid.ContextMenu()->isVisible());
  EXPECT_FALSE(grid.DeleteItem()->isEnabled());
  grid.ContextMenu()->hide();
  grid.InsertItem()->trigger();
  EXPECT_EQ(grid.RowCount(), 3);
  EXPECT_EQ(grid.Row(), 2);

  // Below the last row: no menu.
  QTest::mouseClick(grid.viewport(), Qt::RightButton, {}, QPoint(cell.center().x(), cell.bottom() + 60));
  EXPECT_FALSE(grid.ContextMenu()->isVisible());
}

TEST(DEStringGridFormTest, LeavingAnEditedCellForAnotherRowIsNoEnter) {
  TDEStringGrid grid;
  grid.SetRowCount(3);
  grid.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
  grid.SetRow(2);  // the last row: Enter would append one
  grid.edit(grid.currentIndex());
  ASSERT_NE(grid.findChild<QLineEdit*>(), nullptr);
  grid.findChild<QLineEdit*>()->setText("7");
  grid.setCurrentIndex(grid.model()->index(0, 1));
  EXPECT_EQ(grid.Cells(0, 2), "7");
  EXPECT_EQ(grid.RowCount(), 3);
  EXPECT_EQ(grid.Row(), 1);
  EXPECT_EQ(grid.Col(), 1);
}

}  // namespace de_string_grid_form_test
}  // namespace ky
