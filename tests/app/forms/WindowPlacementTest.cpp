// The main window's child windows: grids and record windows open in the work area, keep the
// size and place they were closed at across a restart (the settings file), and stay in the
// Window > Open Windows list, also when a dialog opened them and has closed; the case
// information plots window is one of them.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/forms/MainWindowTestCase.h"
#include "foundation/KyRegistry.h"
#include "case/MainWindowRequests.h"
#include "case/PowerSystem.h"
#include "ui/FormDefaultStyles.h"
#include "support/TestTempPath.h"
#include "support/TypeOfExtension.h"

namespace ky::window_placement_test {

class WindowPlacementTest : public test::MainWindowTestCase {
 protected:
  void SetUp() override {
    test::MainWindowTestCase::SetUp();
    ResetFormSettings(false);
    file_ = (ky::test::TestFolder() / "window_placement.conf").string();
    std::filesystem::remove(file_);
  }
  void TearDown() override {
    test::MainWindowTestCase::TearDown();
    ResetFormSettings(false);
  }

  // A program start: a window over the settings file as it stands, and the case.
  void Start(TKyRegistry& settings) {
    window_.reset();
    settings.Load();
    window_ = std::make_unique<TKyMainWindow>(*program_, nullptr, &settings);
    SetKyMessageSink(&sink_);
    window_->resize(1200, 800);
    window_->show();
    ASSERT_NO_FATAL_FAILURE(OpenCase("cases/raw/mp_case_ieee30_v33.raw", TypeOfExtension("x.raw")));
    QApplication::processEvents();
  }

  static QMdiSubWindow* FrameOf(const QWidget* form) {
    return form ? qobject_cast<QMdiSubWindow*>(form->parentWidget()) : nullptr;
  }

  bool Listed(const QString& caption) const {
    const std::vector<QString> captions = window_->OpenWindowCaptionsNow();
    return std::find(captions.begin(), captions.end(), caption) != captions.end();
  }

  std::string file_;
};

TEST_F(WindowPlacementTest, ARecordWindowOpensInTheWorkAreaWhereItWasClosedBeforeARestart) {
  {
    TKyRegistry settings(file_);
    Start(settings);
    QPointer<QWidget> buses = window_->OpenCaseInfoDisplay(2);
    ASSERT_TRUE(buses);
    QMdiSubWindow* frame = FrameOf(buses);
    ASSERT_NE(frame, nullptr) << "not a child window of the work area";
    EXPECT_TRUE(Listed(buses->windowTitle()));
    frame->setGeometry(40, 30, 700, 400);
    frame->close();
    QApplication::processEvents();
    window_->SaveOptions();
    ASSERT_EQ(settings.Save(), "");
  }
  ResetFormSettings(false);  // what the new start knows comes from the file
  TKyRegistry settings(file_);
  Start(settings);
  QPointer<QWidget> buses = window_->OpenCaseInfoDisplay(2);
  ASSERT_TRUE(buses);
  QApplication::processEvents();
  QMdiSubWindow* frame = FrameOf(buses);
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->geometry(), QRect(40, 30, 700, 400));
  window_.reset();
}

TEST_F(WindowPlacementTest, WindowsOpenedFromADialogAndThePlotsWindowStayListed) {
  TKyRegistry settings(file_);
  Start(settings);
  // A dialog asks the main window for the generator records, as its commands do, and closes.
  {
    QDialog dialog(window_.get());
    dialog.show();
    SendMainWindowMessage(KyMsgOpenCaseInfoDisplay, 0, 12);
    QApplication::processEvents();
  }
  QApplication::processEvents();
  QWidget* gens = nullptr;
  for (QMdiSubWindow* frame : window_->findChildren<QMdiSubWindow*>())
    if (frame->widget() && frame->widget()->windowTitle() == QStringLiteral("Gen Records")) gens = frame->widget();
  ASSERT_NE(gens, nullptr);
  EXPECT_TRUE(Listed(gens->windowTitle()));

  // Case Information Plots, from the legacy Case Information menu.
  QAction* plots = nullptr;
  for (QWidget* widget : QApplication::allWidgets())
    if (auto* menu = qobject_cast<QMenu*>(widget))
      for (QAction* action : menu->actions())
      if (action->text() == QStringLiteral("Case Information &Plots...")) plots = action;
  ASSERT_NE(plots, nullptr);
  plots->trigger();
  QApplication::processEvents();
  QWidget* form = window_->findChild<QWidget*>(QStringLiteral("caseInformationPlots"));
  ASSERT_NE(form, nullptr);
  EXPECT_NE(FrameOf(form), nullptr) << "the plots window is not in the work area";
  EXPECT_TRUE(Listed(QStringLiteral("Case Information Plots")));
}

}  // namespace ky::window_placement_test
