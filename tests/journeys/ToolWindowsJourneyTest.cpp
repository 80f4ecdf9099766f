// The program's tool windows in front of their owners: the block-diagram window of the
// generator dialog's Stability tab opens beside the dialog, clear of its buttons (Cancel,
// Print ...), whole on the screen and below the ribbon, and stays in front of the dialog when
// the main window is clicked (the window system raises the dialog the click is refused for);
// every tool window open then (the block diagram, a grid's colour key, the clock) is raised
// over its owner whenever the owner comes forward. On the screens the tests run on (1280x800,
// 1920x1080 and 1280x800 at a double pixel ratio).
#include "journeys/JourneyTestCase.h"

#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QMdiArea>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTreeWidget>
#include <QWindow>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "case/PowerSystem.h"
#include "dialogs/forms/ModalRunner.h"
#include "dialogs/generators/forms/GenDisplayOptions.h"
#include "grids/CaseElementGrids.h"
#include "grids/CaseGridPS.h"
#include "network/buses/Gen.h"
#include "stability/forms/TSBlockDiagram.h"
#include "stability/forms/TSGenModelPages.h"
#include "ui/forms/ToolWindowsInFront.h"

namespace ky {
namespace tool_windows_journey {

class ToolWindowsJourney : public test::JourneyTestCase {
 protected:
  void SetUp() override {
    JourneyTestCase::SetUp();
    window_->showMaximized();
    QApplication::processEvents();
  }
  // The generator's dialog as the program opens it, at its own size and place, with Inside
  // run on its Stability tab's machine page.
  int WorkGeneratorDialog(TPowerSystem& ps, TGen& gen, const std::function<void(TGenDisplayOptions&, TGenTSOptionsBasic&)>& inside) {
    int opened = 0;
    const TModalRunner former = SetModalRunner([&](QDialog& dialog) {
      auto* options = qobject_cast<TGenDisplayOptions*>(&dialog);
      if (options == nullptr) return static_cast<int>(QDialog::Rejected);
      auto* page = options->findChild<TGenTSOptionsBasic*>();
      EXPECT_NE(page, nullptr);
      if (page == nullptr) return static_cast<int>(QDialog::Rejected);
      ++opened;
      options->show();
      QApplication::processEvents();
      options->Pages()->setCurrentWidget(page);
      inside(*options, *page);
      options->hide();
      return static_cast<int>(QDialog::Rejected);
    });
    TKyCaseDialogRequest request;
    request.Dialog = std::string(case_dialog::GenOptions);
    request.Case = &ps;
    request.Record = &gen;
    KyCaseGridHooks().ShowDialog(request);
    SetModalRunner(former);
    return opened;
  }
  // The main window's ribbon on the screen.
  QRect RibbonOnScreen() const {
    const QWidget* area = window_->MdiArea();
    return QRect(window_->frameGeometry().topLeft(), QPoint(window_->frameGeometry().right(), area->mapToGlobal(QPoint(0, 0)).y() - 1));
  }
};

TEST_F(ToolWindowsJourney, TheBlockDiagramOpensClearOfItsDialogsButtonsAndStaysInFront) {
  TPowerSystem* ps = nullptr;
  ASSERT_NO_FATAL_FAILURE(ps = OpenKundurWithDynamics());
  ASSERT_NE(ps, nullptr);
  const std::filesystem::path folder = test::TestFolder() / "tool_windows";
  std::filesystem::create_directories(folder);
  std::filesystem::copy_file(std::filesystem::path(KY_BIN_DIR) / "Block Diagrams.pdf", folder / "Block Diagrams.pdf");
  const std::string formerFolder = TfrmTSBlockDiagram::SetDocumentFolder(folder.string());
  const QRect screen = window_->screen()->availableGeometry();
  const int opened = WorkGeneratorDialog(*ps, *ps->Gens().front(), [&](TGenDisplayOptions& options, TGenTSOptionsBasic& page) {
    page.Pages()->setCurrentIndex(0);
    page.ShowBlockDiagramClick();
    TfrmTSBlockDiagram* diagram = page.BlockDiagram();
    ASSERT_NE(diagram, nullptr);
    QApplication::processEvents();
    ASSERT_TRUE(diagram->isVisible());
    const QRect shown = diagram->frameGeometry();
    EXPECT_TRUE(screen.contains(shown)) << shown.x() << "," << shown.y() << " " << shown.width() << "x" << shown.height();
    EXPECT_FALSE(shown.intersects(RibbonOnScreen()));
    // Clear of every button of the dialog, its bottom row's and its pages' alike.
    for (QAbstractButton* button : options.findChildren<QAbstractButton*>()) {
      if (!button->isVisible() || !qobject_cast<QPushButton*>(button)) continue;
      const QRect at(button->mapToGlobal(QPoint(0, 0)), button->size());
      EXPECT_FALSE(shown.intersects(at)) << "over " << button->text().toStdString();
    }
    // The screen as a user sees it: the main window, the dialog, the diagram in front.
    QImage picture(screen.size(), QImage::Format_RGB32);
    picture.fill(Qt::darkGray);
    QPainter painter(&picture);
    for (QWidget* w : {static_cast<QWidget*>(window_.get()), static_cast<QWidget*>(&options), static_cast<QWidget*>(diagram)})
      painter.drawPixmap(w->geometry().topLeft() - screen.topLeft(), w->grab());
    painter.end();
    EXPECT_TRUE(picture.save(QString::fromStdString((test::TestFolder() / ("tool_windows_block_diagram_" + ScreenName() + ".png")).string())));

    // A click on the main window, which the dialog keeps for itself: the window system brings
    // the dialog forward, and the diagram comes in front of it again.
    const int raised = ToolWindowRaiseCount(*diagram);
    QTest::mouseClick(window_->MdiArea()->viewport(), Qt::LeftButton);
    options.raise();
    options.activateWindow();
    QApplication::processEvents();
    EXPECT_TRUE(RunUntil([&] { return ToolWindowRaiseCount(*diagram) > raised; }, 5));
    EXPECT_TRUE(diagram->isVisible());
    ASSERT_NE(diagram->windowHandle(), nullptr);
    EXPECT_EQ(diagram->windowHandle()->transientParent(), options.windowHandle());
    // Every tool window shown is one of an owner, raised when that owner comes forward.
    int tools = 0;
    for (QWidget* top : QApplication::topLevelWidgets()) {
      if (!top->isVisible() || top->windowType() != Qt::Tool || !top->parentWidget()) continue;
      ++tools;
      QWidget* owner = top->parentWidget()->window();
      const int before = ToolWindowRaiseCount(*top);
      window_->activateWindow();
      QApplication::processEvents();
      owner->raise();
      owner->activateWindow();
      QApplication::processEvents();
      EXPECT_TRUE(RunUntil([&] { return ToolWindowRaiseCount(*top) > before; }, 5)) << top->objectName().toStdString();
    }
    EXPECT_GE(tools, 1);
    page.ShowBlockDiagramClick();
  });
  TfrmTSBlockDiagram::SetDocumentFolder(formerFolder);
  EXPECT_EQ(opened, 1);
}

}  // namespace tool_windows_journey
}  // namespace ky
