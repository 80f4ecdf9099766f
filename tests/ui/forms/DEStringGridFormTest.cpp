#include "ui/forms/DEStringGrid.h"

#include <QAction>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

#include "options/CaseInfoOptions.h"

namespace ky {
namespace de_string_grid_form_test {

TEST(DEStringGridFormTest, KeysAndMenuEditTheRows) {
  TDEStringGrid grid;
  grid.SetColCount(2);
  grid.SetRowCount(3);
  grid.ChangeGrid([&](TDEGridData& d) { d.SetCell(0, 0, "X"); });
  grid.ChangeGrid([&](TDEGridData& d) { d.SetCell(0, 1, "1"); });
  grid.ChangeGrid([&](TDEGridData& d) { d.SetCell(0, 2, "2"); });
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

// The grid display options colour the cells and style the font; a dark background brings
// its light text along.
TEST(DEStringGridFormTest, CellsTakeTheGridDisplayOptions) {
  const std::int32_t background = TKyCaseInfoOptions::getCaseInfoBackgroundColor();
  const std::int32_t fontColour = TKyCaseInfoOptions::getFontColor();
  const std::uint8_t styles = TKyCaseInfoOptions::getFontStyles();
  std::string message;
  ASSERT_TRUE(TKyCaseInfoOptions::setCaseInfoBackgroundColor(0x000000, message));
  ASSERT_TRUE(TKyCaseInfoOptions::setFontColor(0xFFFFFF));
  ASSERT_TRUE(TKyCaseInfoOptions::setFontStyles(1));
  {
    TDEStringGrid grid;
    grid.SetColCount(2);
    grid.SetRowCount(3);
    grid.ChangeGrid([&](TDEGridData& d) { d.SetCell(0, 1, "12345"); });
    grid.SetRow(2);
    EXPECT_EQ(grid.Colors.Background, 0x000000u);
    EXPECT_EQ(grid.Colors.Text, 0xFFFFFFu);
    EXPECT_TRUE(grid.font().bold());
    grid.resize(200, 120);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    const QImage image = grid.viewport()->grab().toImage();
    const QRect cell = grid.visualRect(grid.model()->index(0, 0));
    int light = 0;
    for (int y = cell.top() + 2; y < cell.bottom() - 1; ++y)
      for (int x = cell.left() + 2; x < cell.right() - 1; ++x) light += image.pixelColor(x, y).lightness() > 200;
    EXPECT_EQ(image.pixelColor(cell.right() - 3, cell.top() + 3), QColor(Qt::black));
    EXPECT_GT(light, 5) << "light text on the dark cell";
  }
  // Another background and no style.
  ASSERT_TRUE(TKyCaseInfoOptions::setCaseInfoBackgroundColor(0xC0FFFF, message));
  ASSERT_TRUE(TKyCaseInfoOptions::setFontStyles(0));
  {
    TDEStringGrid grid;
    EXPECT_EQ(grid.Colors.Background, 0xC0FFFFu);
    EXPECT_FALSE(grid.font().bold());
  }
  TKyCaseInfoOptions::setCaseInfoBackgroundColor(background, message);
  TKyCaseInfoOptions::setFontColor(fontColour);
  TKyCaseInfoOptions::setFontStyles(styles);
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
