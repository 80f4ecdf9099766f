// A window closed, as its close button closes it, while a local menu, a modal dialog or a
// chooser it opened is still up: nothing of the window is used after it went, and it is gone
// once the menu or dialog ended. Rows for a grid window, the case explorer, a oneline and the
// contingency window, and for another case opened meanwhile. The faults these rows look for are reads of freed memory, which the
// AddressSanitizer run of the forms tests (make test-asan) reports.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QTimer>

#include <filesystem>
#include <functional>
#include <string>

#include "analysis/contingency/forms/CTGAnalysisForm.h"
#include "app/forms/CaseOnelineHost.h"
#include "app/forms/MainWindowTestCase.h"
#include "files/CaseFileDispatch.h"
#include "grids/forms/KyStringGridView.h"
#include "grids/forms/ModelExplorerForm.h"
#include "objects/ExplorerHistory.h"
#include "oneline/caseview/KyForm.h"
#include "oneline/forms/OnelineWidget.h"
#include "oneline/Painting.h"
#include "support/TestTempPath.h"
#include "support/TypeOfExtension.h"

namespace ky::close_while_nested_test {

// What is up over the window: a popup menu, else a modal dialog.
QWidget* NestedWidget() {
  if (QWidget* popup = QApplication::activePopupWidget()) return popup;
  return QApplication::activeModalWidget();
}

// The window's close button: the frame's in the main window's work area, else its own.
void CloseAsItsButtonDoes(QWidget* window) {
  if (!window) return;
  QWidget* frame = window;
  for (QWidget* w = window; w; w = w->parentWidget())
    if (auto* sub = qobject_cast<QMdiSubWindow*>(w)) frame = sub;
  frame->close();
}

TKyStringGridView* ShownGridView(QWidget* window) {
  for (TKyStringGridView* view : window->findChildren<TKyStringGridView*>())
    if (view->isVisible()) return view;
  return nullptr;
}

enum class TNested { Menu, Dialog, Chooser };

const char* NestedName(TNested nested) {
  switch (nested) {
    case TNested::Menu: return "local menu";
    case TNested::Dialog: return "modal dialog";
    default: return "chooser";
  }
}

class CloseWhileNestedTest : public test::MainWindowTestCase {
 protected:
  void SetUp() override {
    test::MainWindowTestCase::SetUp();
    KyExplorerSettings().RecentNumber = 10;
    CaseExplorerHistory().Clear();
    ASSERT_NO_FATAL_FAILURE(OpenCase("cases/raw/mp_case_ieee30_v33.raw", TypeOfExtension("x.raw")));
    window_->resize(1200, 800);
    window_->show();
    QApplication::processEvents();
  }
  void TearDown() override {
    test::MainWindowTestCase::TearDown();
    CaseExplorerHistory().Clear();
  }

  // Runs Open, which waits in the nested loop of a menu or dialog it brings up; once that is
  // up the window is closed, and at the next tick the menu or dialog is ended if it is still
  // there. Answers whether the nested loop came up at all.
  // WhenUp is what happens to the window then (its close button by default).
  bool CloseWhileUp(QWidget* window, const std::function<void()>& open,
                    const std::function<void(QWidget*)>& whenUp = CloseAsItsButtonDoes, bool waitForGone = true) {
    QPointer<QWidget> target(window);
    QWidget* before = NestedWidget();
    bool up = false;
    bool closed = false;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
      QWidget* nested = NestedWidget();
      if (!closed) {
        if (!nested || nested == before) return;
        up = true;
        closed = true;
        whenUp(target);
        return;
      }
      if (nested && nested != before) nested->close();
    });
    poll.start();
    open();
    poll.stop();
    // The window goes once the loop that waited for the menu or dialog has returned.
    QElapsedTimer waited;
    waited.start();
    while (waitForGone && target && waited.elapsed() < 2000) {
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      QApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return up;
  }

  // The grid rows: the view's local menu, its column options dialog and its Find chooser.
  static std::function<void()> OnGrid(TKyStringGridView* view, TNested nested) {
    return [view, nested] {
      QPointer<TKyStringGridView> guarded(view);
      if (!guarded) return;
      if (nested == TNested::Menu) {
        guarded->OpenLocalMenu(1, 1, guarded->viewport()->mapToGlobal(QPoint(30, 30)));
        return;
      }
      const char* key = nested == TNested::Dialog ? "KYS_PMI_DisplayColumnOptions" : "KYS_PMI_Find";
      TKyStringGrid& grid = guarded->Grid();
      grid.SetCurrentCell(1, 1);
      TKyMenuItem* item = grid.MenuItem(key);
      ASSERT_NE(item, nullptr) << key;
      ASSERT_TRUE(item->Command) << key;
      std::function<void()> command = item->Command;
      command();
    };
  }

  // A row of a window with grids: the shown grid's menu, dialog or chooser is up as the
  // window is closed.
  void CloseGridWindowWhileUp(QWidget* opened, TNested nested) {
    QPointer<QWidget> window(opened);
    ASSERT_TRUE(window);
    QApplication::processEvents();
    TKyStringGridView* view = ShownGridView(window);
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(CloseWhileUp(window, OnGrid(view, nested)));
    EXPECT_TRUE(window.isNull());
  }

  QWidget* OpenGridWindow() { return window_->OpenCaseInfoDisplay(2); }

  QWidget* OpenExplorer() {
    QAction* command = window_->Command("dxBarLargeButtonModelExplorer");
    if (!command) return nullptr;
    command->setEnabled(true);
    command->trigger();
    QApplication::processEvents();
    return CaseExplorerHistory().Explorers().empty()
               ? nullptr
               : dynamic_cast<QWidget*>(CaseExplorerHistory().Explorers().back());
  }

  TOnelineWidget* OpenOneline() {
    window_->Command("NewOneline1")->trigger();
    QApplication::processEvents();
    TKyCaseOnelineHost* host = CaseOnelineHostOf(*window_);
    if (!host || host->Onelines().empty()) return nullptr;
    QMdiSubWindow* frame = host->FrameOf(*host->Onelines().back());
    return frame ? frame->findChild<TOnelineWidget*>() : nullptr;
  }
};

TEST_F(CloseWhileNestedTest, GridWindowAndExplorer) {
  for (const bool explorer : {false, true})
    for (const TNested nested : {TNested::Menu, TNested::Dialog, TNested::Chooser}) {
      SCOPED_TRACE(std::string(explorer ? "explorer, " : "grid window, ") + NestedName(nested));
      CloseGridWindowWhileUp(explorer ? OpenExplorer() : OpenGridWindow(), nested);
    }
}

TEST_F(CloseWhileNestedTest, Oneline) {
  for (const TNested nested : {TNested::Menu, TNested::Dialog}) {
    SCOPED_TRACE(NestedName(nested));
    QPointer<TOnelineWidget> view = OpenOneline();
    ASSERT_TRUE(view);
    const std::string picture = (ky::test::TestFolder() / "close_while_nested.jpg").string();
    OnelineImageChoices().AlwaysUseJpegSettings = false;
    EXPECT_TRUE(CloseWhileUp(view, [view, nested, picture] {
      if (!view) return;
      if (nested == TNested::Menu) {
        view->PopupSelectionMenu(view->Window(), 20, 20);
      } else {
        std::string error;
        view->SaveAsJpegWithDialog(picture, error);
      }
    }));
    EXPECT_TRUE(view.isNull());
  }
}

TEST_F(CloseWhileNestedTest, ContingencyWindow) {
  for (const TNested nested : {TNested::Menu, TNested::Dialog}) {
    SCOPED_TRACE(NestedName(nested));
    window_->Command("ContingencyAnalysis")->trigger();
    QApplication::processEvents();
    CloseGridWindowWhileUp(window_->findChild<TfrmContingencyAnalysis*>(), nested);
  }
}

// Another case opened while a grid window's menu, dialog or chooser is up (a script or the
// automation interface can open one then): the case is held as by a run, since freeing its
// windows would pull the window from under the handler that waits (a dialog on its stack
// owned by the window was freed twice). Once the menu or dialog ended, the case opens and the
// window goes with the old one.
TEST_F(CloseWhileNestedTest, TheCaseStaysWhileAGridWindowWaitsInAMenuOrDialog) {
  const std::string nineBus = test::SharedDataFolder() + "/cases/raw/mp_case9_v33.raw";
  for (const TNested nested : {TNested::Menu, TNested::Dialog, TNested::Chooser}) {
    SCOPED_TRACE(NestedName(nested));
    QPointer<QWidget> window(OpenGridWindow());
    ASSERT_TRUE(window);
    QApplication::processEvents();
    TKyStringGridView* view = ShownGridView(window);
    ASSERT_NE(view, nullptr);
    const TPowerSystem* before = GetPowerSystem();
    bool opened = true;
    std::string error;
    EXPECT_TRUE(CloseWhileUp(
        window, OnGrid(view, nested),
        [&](QWidget*) { opened = program_->Session().OpenCaseFile(nineBus, TypeOfExtension(nineBus), true, error); },
        false));
    EXPECT_FALSE(opened);
    EXPECT_EQ(error, "A window of the case waits in a menu or dialog it opened; close that first.");
    EXPECT_EQ(GetPowerSystem(), before);
    ASSERT_TRUE(window);
    ASSERT_TRUE(program_->Session().OpenCaseFile(nineBus, TypeOfExtension(nineBus), true, error)) << error;
    EXPECT_NE(GetPowerSystem(), before);
    EXPECT_TRUE(window.isNull());
  }
}

}  // namespace ky::close_while_nested_test
