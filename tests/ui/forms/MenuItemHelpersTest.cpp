// The menu-item builders and the placing of a dialog over a control.
#include <QAction>
#include <QMenu>
#include <QWidget>

#include <gtest/gtest.h>

#include "ui/forms/CenterFormOnControl.h"
#include "ui/forms/MenuItemHelpers.h"

namespace ky {
namespace menu_item_helpers_test {

QStringList Texts(const QMenu& menu) {
  QStringList list;
  for (const QAction* a : menu.actions()) list << a->text();
  return list;
}

TEST(MenuItemHelpersTest, ItemsGoWhereTheBuildersPutThemAndRunTheirHandlers) {
  QMenu menu;
  QAction* item = nullptr;
  int clicked = 0;
  KyAddMenuItem(menu, item, "First", [&clicked] { ++clicked; });
  KyAddMenuItem(menu, item, "Last", nullptr);
  KyInsertMenuItem(1, menu, item, nullptr, "Middle");
  KyInsertMenuItem(99, menu, item, nullptr, "Appended");
  EXPECT_EQ(Texts(menu), (QStringList{"First", "Middle", "Last", "Appended"}));
  menu.actions().front()->trigger();
  EXPECT_EQ(clicked, 1);
  // Under the top-level item at an index: a submenu is made on first use.
  KyAddSubMenuItem(1, menu, item, [&clicked] { clicked += 10; }, "Sub B");
  KyInsertSubMenuItem(1, 0, menu, nullptr, "Sub A", item);
  ASSERT_NE(menu.actions()[1]->menu(), nullptr);
  EXPECT_EQ(Texts(*menu.actions()[1]->menu()), (QStringList{"Sub A", "Sub B"}));
  menu.actions()[1]->menu()->actions()[1]->trigger();
  EXPECT_EQ(clicked, 11);
  KyAddSubMenuItem(7, menu, item, nullptr, "Nowhere");
  EXPECT_EQ(item, nullptr);
}

TEST(MenuItemHelpersTest, ADialogIsCentredOverItsControl) {
  QWidget window;
  window.setGeometry(100, 100, 400, 300);
  QWidget control(&window);
  control.setGeometry(50, 40, 201, 101);
  QWidget dialog;
  dialog.resize(100, 50);
  KyCenterFormOnControl(&control, &dialog);
  const QPoint origin = control.mapToGlobal(QPoint(0, 0));
  EXPECT_EQ(dialog.pos(), QPoint(origin.x() + (201 - 100) / 2, origin.y() + (101 - 50) / 2));
  const QPoint before = dialog.pos();
  KyCenterFormOnControl(nullptr, &dialog);
  EXPECT_EQ(dialog.pos(), before);
}

}  // namespace menu_item_helpers_test
}  // namespace ky
