// The main window's renumbering commands on the IEEE 30-bus case: the swap lists open as
// child windows on the full case only and fit their tiles, and the file renumberings open
// their dialog.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <cstdlib>

#include "app/forms/MainWindowTestCase.h"
#include "case/PowerSystem.h"
#include "dialogs/mslines/forms/RenumberDummyBusDialog.h"
#include "grids/forms/RenumberForms.h"
#include "objects/KyDataModelHolder.h"
#include "ui/forms/ContainerPlacement.h"

namespace ky {
namespace main_window_renumber_test {

class MainWindowRenumberTest : public test::MainWindowTestCase {
 protected:
  void SetUp() override {
    MainWindowTestCase::SetUp();
    ASSERT_NO_FATAL_FAILURE(OpenCase("cases/raw/mp_case_ieee30_v33.raw", 2));
  }
  void TearDown() override {
    KyDataModels().SetCurrentIndex(KyFullCaseSlot);
    MainWindowTestCase::TearDown();
  }
  template <class TForm>
  int ChildWindowsOf() const {
    int count = 0;
    for (QMdiSubWindow* frame : window_->MdiArea()->subWindowList())
      if (qobject_cast<TForm*>(frame->widget())) ++count;
    return count;
  }
};

TEST_F(MainWindowRenumberTest, TheSwapListsOpenAsChildWindowsOnTheFullCaseOnly) {
  // Each command opens a new window; none while the consolidated model is active.
  window_->Command("RenumberBuses1")->trigger();
  window_->Command("RenumberBuses1")->trigger();
  window_->Command("dxBarBtnRenumberAreasZonesSubs")->trigger();
  EXPECT_EQ(ChildWindowsOf<TBusNumberSwapListForm>(), 2);
  EXPECT_EQ(ChildWindowsOf<TfrmAreaZoneSubSwap>(), 1);
  EXPECT_EQ(KyRefreshMDIChildren(), static_cast<int>(window_->MdiArea()->subWindowList().size()));
  // Tiled, every window fits its tile: a bus list narrower than its controls scrolls them
  // sideways, and its grid starts below them.
  window_->resize(1280, 900);
  window_->show();
  window_->MdiArea()->tileSubWindows();
  QApplication::processEvents();
  const QRect area = window_->MdiArea()->viewport()->rect();
  for (QMdiSubWindow* frame : window_->MdiArea()->subWindowList()) {
    EXPECT_TRUE(area.contains(frame->geometry())) << frame->windowTitle().toStdString();
    auto* form = qobject_cast<TBusNumberSwapListForm*>(frame->widget());
    if (!form) continue;
    const QSize needed = form->ControlsBand()->widget()->minimumSizeHint();
    EXPECT_GE(form->GridTop(), std::max(155, needed.height()));
    EXPECT_EQ(form->ControlsBand()->horizontalScrollBar()->maximum() > 0, form->width() < needed.width());
  }
  if (const char* folder = std::getenv("KY_WINDOW_PICTURES"))
    window_->grab().save(QString::fromLatin1(folder) + "/main-window-renumbering.png");
  KyDataModels().SetCurrentIndex(KyConsolidatedCaseSlot);
  EXPECT_EQ(window_->ShowBusRenumbering(), nullptr);
  EXPECT_EQ(window_->ShowGroupRenumbering(), nullptr);
  EXPECT_EQ(ChildWindowsOf<TBusNumberSwapListForm>(), 2);
  EXPECT_EQ(ChildWindowsOf<TfrmAreaZoneSubSwap>(), 1);
}

TEST_F(MainWindowRenumberTest, TheFileRenumberingsOpenTheirDialogWithTheirCaption) {
  const std::pair<const char*, QString> rows[] = {
      {"dxBarButtonRenumberMSLineDummyBuses", "Renumber Multi-Section Line Dummy Buses"},
      {"dxBarButtonRenumber3WXFormerStarBuses", "Renumber Three-Winding Transformer Star Buses"}};
  for (const auto& [command, caption] : rows) {
    SCOPED_TRACE(command);
    QString shown;
    QTimer::singleShot(0, [&shown] {
      if (auto* dialog = dynamic_cast<TRenumberDummyBusDialog*>(QApplication::activeModalWidget())) {
        shown = dialog->windowTitle();
        // A file that is not there: reported, the status says it ran with errors.
        dialog->FileName()->setText("/nonexistent/renumbering.txt");
        dialog->RenumberClick();
        shown += " | " + dialog->Status()->text();
        dialog->reject();
      }
    });
    window_->Command(command)->trigger();
    EXPECT_EQ(shown, caption + " | Renumbering completed with errors.  See log for details.");
  }
}

}  // namespace main_window_renumber_test
}  // namespace ky
