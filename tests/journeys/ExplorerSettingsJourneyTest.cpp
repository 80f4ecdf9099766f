// The case explorer's panes across a restart: the Fields pane put at the right side and
// hidden there, the pane widths, all kept in the settings file through the options store; the
// next start opens the explorer so, and the button at the window's edge brings the pane back.
#include "journeys/JourneyTestCase.h"

#include <QApplication>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPixmap>
#include <QSplitter>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <filesystem>
#include <memory>
#include <string>

#include "app/forms/Ribbon.h"
#include "foundation/KyRegistry.h"
#include "grids/forms/ModelExplorerForm.h"
#include "objects/ExplorerHistory.h"
#include "support/SharedData.h"
#include "support/TestTempPath.h"

namespace ky {
namespace explorer_settings_journey {

namespace fs = std::filesystem;

class ExplorerSettingsJourney : public test::JourneyTestCase {
 protected:
  void TearDown() override {
    test::JourneyTestCase::TearDown();
    KyExplorerSettings() = TKyExplorerSettings();
  }
  // A program start over the settings file as it stands, with the case open.
  void Start(TKyRegistry& settings) {
    window_.reset();
    settings.Load();
    window_ = std::make_unique<TKyMainWindow>(*program_, nullptr, &settings);
    SetKyMessageSink(&sink_);
    window_->resize(1280, 800);
    window_->show();
    QApplication::processEvents();
    ASSERT_TRUE(OpenSharedCase("cases/raw/mp_case14_v33.raw"));
  }
  TfrmModelExplorerModel* OpenExplorer() {
    if (!Press("dxBarLargeButtonModelExplorer")) return nullptr;
    for (QWidget* widget : QApplication::allWidgets())
      if (auto* form = qobject_cast<TfrmModelExplorerModel*>(widget); form && form->isVisible()) return form;
    return nullptr;
  }
  static void Close(TfrmModelExplorerModel* explorer) {
    if (auto* frame = qobject_cast<QMdiSubWindow*>(explorer->parentWidget()))
      frame->close();
    else
      explorer->close();
    QApplication::processEvents();
  }
};

TEST_F(ExplorerSettingsJourney, TheHiddenFieldsPaneAndThePaneWidthsComeBackAfterARestart) {
  const std::string file = (ky::test::TestFolder() / "explorer_settings.conf").string();
  fs::remove(file);
  int exploreWidth = 0;
  {
    TKyRegistry settings(file);
    Start(settings);
    TfrmModelExplorerModel* explorer = OpenExplorer();
    ASSERT_NE(explorer, nullptr);
    // "Fields Pane Location" > "Right Side" from the bars' menu, then the pane's own hide button.
    std::unique_ptr<QMenu> menu(explorer->BuildBarsMenu(nullptr));
    QAction* right = nullptr;
    for (QAction* item : menu->actions())
      if (item->menu() && item->text() == "Fields Pane Location")
        for (QAction* choice : item->menu()->actions())
          if (choice->text() == "Right Side") right = choice;
    ASSERT_NE(right, nullptr);
    right->trigger();
    QApplication::processEvents();
    ASSERT_EQ(explorer->GetFieldsPaneLocation(), 1);
    QSplitter* splitter = explorer->Splitter();
    QList<int> sizes = splitter->sizes();
    sizes[0] += 30;
    sizes[1] -= 30;
    splitter->setSizes(sizes);
    emit splitter->splitterMoved(sizes[0], 1);
    qobject_cast<QToolButton*>(explorer->FieldsBox()->cornerWidget())->click();
    QApplication::processEvents();
    EXPECT_TRUE(explorer->PaneHidden(1));
    EXPECT_TRUE(explorer->PaneBackButton(1)->isVisible());
    Close(explorer);
    exploreWidth = KyExplorerSettings().WidthExplorePane;
    EXPECT_NE(exploreWidth, TKyExplorerSettings().WidthExplorePane);  // the drag moved it
    window_->SaveOptions();
    ASSERT_EQ(settings.Save(), "");
  }
  KyExplorerSettings() = TKyExplorerSettings();  // what the new start knows comes from the file
  TKyRegistry settings(file);
  Start(settings);
  TfrmModelExplorerModel* explorer = OpenExplorer();
  ASSERT_NE(explorer, nullptr);
  QApplication::processEvents();
  EXPECT_EQ(explorer->GetFieldsPaneLocation(), 1);
  EXPECT_TRUE(explorer->PaneHidden(1));
  EXPECT_FALSE(explorer->PaneHidden(0));
  EXPECT_EQ(explorer->Panes()->width(), exploreWidth);
  QToolButton* back = explorer->PaneBackButton(1);
  ASSERT_TRUE(back->isVisible());
  EXPECT_EQ(back->parentWidget()->objectName(), "RightPaneButtons");
  Snapshot("explorer_fields_pane_hidden");
  // The tab slides the pane out over the display; a click elsewhere in the window takes the
  // focus and the pane slides back to its tab.
  window_->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
  back->click();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !explorer->Sliding(); }, 2000));
  EXPECT_TRUE(explorer->PaneSlidOut(1));
  EXPECT_TRUE(explorer->PaneHidden(1));
  EXPECT_EQ(explorer->Splitter()->indexOf(explorer->FieldsBox()), -1);
  Snapshot("explorer_fields_pane_slid_out");
  {
    // On a larger screen and at a double pixel ratio.
    window_->resize(1920, 1080);
    Snapshot("explorer_fields_pane_slid_out_1920");
    QPixmap twice(explorer->size() * 2);
    twice.setDevicePixelRatio(2);
    twice.fill(Qt::white);
    explorer->render(&twice);
    EXPECT_TRUE(twice.save(QString::fromStdString((ky::test::TestFolder() / "explorer_fields_pane_slid_out@2x.png").string())));
    window_->resize(1280, 800);
    QApplication::processEvents();
  }
  QTest::mouseClick(explorer->Tree()->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
  QApplication::processEvents();
  EXPECT_FALSE(explorer->PaneSlidOut(1));
  EXPECT_TRUE(back->isVisible());
  // Out again, and its Auto Hide button docks it.
  back->click();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !explorer->Sliding(); }, 2000));
  explorer->AutoHideButton(1)->click();
  QApplication::processEvents();
  EXPECT_FALSE(explorer->PaneHidden(1));
  EXPECT_FALSE(back->isVisible());
  EXPECT_FALSE(KyExplorerSettings().HideFieldsPane);
  Snapshot("explorer_fields_pane_back");
  // A colour scheme chosen in the ribbon gives every explorer the style that goes with it.
  KyExplorerSettings().ExplorerStyle = 0;
  explorer->ApplyExplorerStyle();
  EXPECT_FALSE(explorer->Panes()->documentMode());
  QMenu* schemes = window_->Commands().Menu("dxBarListItemToolbarStyles");
  ASSERT_NE(schemes, nullptr);
  emit schemes->aboutToShow();
  ASSERT_GE(schemes->actions().size(), 2);
  schemes->actions().at(1)->trigger();
  QApplication::processEvents();
  EXPECT_EQ(KyExplorerSettings().ExplorerStyle, 4);
  EXPECT_TRUE(explorer->Panes()->documentMode());
  Close(explorer);
}

}  // namespace explorer_settings_journey
}  // namespace ky
