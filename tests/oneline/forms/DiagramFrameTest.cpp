// Full screen of a case diagram window through its Qt frame (offscreen): a maximised window
// goes borderless over its work area and comes back maximised at its earlier normal place.
#include <gtest/gtest.h>

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>

#include "oneline/caseview/KyForm.h"
#include "oneline/forms/DiagramFrame.h"
#include "oneline/forms/OnelineWidget.h"

namespace ky {
namespace {

TEST(DiagramFrame, FullScreenFromMaximisedAndBackRestoresTheWindow) {
  QMdiArea area;
  area.resize(900, 700);
  area.show();
  TKyForm form({0, 100, 0, 100}, nullptr);
  auto* view = new QWidget;
  QMdiSubWindow* frame = area.addSubWindow(view);
  frame->setGeometry(40, 30, 320, 240);
  frame->show();
  frame->showMaximized();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));
  ASSERT_TRUE(frame->isMaximized());

  ToggleDiagramFullScreen(form, *view);
  EXPECT_TRUE(form.FullScreen);
  EXPECT_FALSE(frame->isMaximized());
  EXPECT_TRUE(frame->windowFlags().testFlag(Qt::FramelessWindowHint));
  EXPECT_EQ(frame->geometry(), area.viewport()->rect());
  ASSERT_NE(form.WindowLocation(), nullptr);
  EXPECT_EQ(form.WindowLocation()->GetWindowState(), KyWindowStateMaximised);

  EscapeDiagramFullScreen(form, *view);
  EXPECT_FALSE(form.FullScreen);
  EXPECT_FALSE(frame->windowFlags().testFlag(Qt::FramelessWindowHint));
  EXPECT_TRUE(frame->isMaximized());
  EXPECT_EQ(form.Frame, nullptr);  // the frame is handed over for the change only
  frame->showNormal();
  EXPECT_EQ(frame->geometry(), QRect(40, 30, 320, 240));
}

// Escape in a window that is not in full screen still brings the diagram in full screen to
// front; leaving the last full screen brings nothing.
TEST(DiagramFrame, EscapeBringsTheDiagramInFullScreenToFront) {
  TKyForm full({0, 100, 0, 100}, nullptr);  // outlive the views
  TKyForm normal({0, 100, 0, 100}, nullptr);
  QMdiArea area;
  area.resize(900, 700);
  area.show();
  auto* fullView = new TOnelineWidget(full);
  auto* normalView = new TOnelineWidget(normal);
  QMdiSubWindow* fullFrame = area.addSubWindow(fullView);
  QMdiSubWindow* normalFrame = area.addSubWindow(normalView);
  fullFrame->show();
  normalFrame->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));
  ToggleDiagramFullScreen(full, *fullView);
  ASSERT_TRUE(full.FullScreen);
  area.setActiveSubWindow(normalFrame);
  ASSERT_EQ(area.activeSubWindow(), normalFrame);

  EscapeDiagramFullScreen(normal, *normalView);
  EXPECT_FALSE(normal.FullScreen);
  EXPECT_TRUE(full.FullScreen);
  EXPECT_EQ(area.activeSubWindow(), fullFrame);

  EscapeDiagramFullScreen(full, *fullView);
  EXPECT_FALSE(full.FullScreen);
  EXPECT_EQ(RaiseFullScreenDiagram(*normalView), nullptr);
}

}  // namespace
}  // namespace ky
