// The list of the program's open forms: shown windows of their own, not pop-ups, then the
// forms in a work area's frames, front first; closed ones and hidden ones are not open.
#include "ui/forms/OpenForms.h"

#include <QApplication>
#include <QDialog>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace ky::open_forms_test {

bool Holds(const std::vector<QWidget*>& forms, const QWidget* widget) {
  return std::find(forms.begin(), forms.end(), widget) != forms.end();
}

TEST(OpenFormsTest, ShownWindowsThenTheWorkAreasFormsFrontFirst) {
  EXPECT_TRUE(KyListAllForms().empty()) << "none open yet";
  QMainWindow main;
  auto* area = new QMdiArea(&main);
  main.setCentralWidget(area);
  auto* back = new QWidget;
  auto* front = new QWidget;
  area->addSubWindow(back)->show();
  area->addSubWindow(front)->show();
  area->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(front->parentWidget()));
  main.show();
  QDialog dialog;
  dialog.show();
  QDialog hidden;  // made but never shown
  QMenu menu;
  menu.addAction("Item");
  menu.popup(QPoint(10, 10));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
  QApplication::processEvents();

  const std::vector<QWidget*> forms = KyListAllForms();
  EXPECT_TRUE(Holds(forms, &main));
  EXPECT_TRUE(Holds(forms, &dialog));
  EXPECT_FALSE(Holds(forms, &hidden));
  EXPECT_FALSE(Holds(forms, &menu)) << "a pop-up is no form";
  ASSERT_TRUE(Holds(forms, back) && Holds(forms, front));
  EXPECT_LT(std::find(forms.begin(), forms.end(), front), std::find(forms.begin(), forms.end(), back))
      << "the front frame's form first";
  EXPECT_LT(std::find(forms.begin(), forms.end(), &main), std::find(forms.begin(), forms.end(), front))
      << "the windows of their own first";
  menu.close();
  dialog.close();
  QApplication::processEvents();
  EXPECT_FALSE(Holds(KyListAllForms(), &dialog)) << "a closed form is not open";
}

}  // namespace ky::open_forms_test
