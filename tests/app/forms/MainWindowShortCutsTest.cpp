// The user's keyboard shortcuts in the main window (offscreen): the key hook runs bindings
// except plain F1 and never under a modal dialog; WM_USER+125 runs a key.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <algorithm>

#include "app/forms/MainWindow.h"
#include "app/shell/AppStartup.h"
#include "app/shell/Program.h"
#include "app/shell/ShortCuts.h"
#include "options/EnvironmentOptions.h"
#include "support/ScriptTestServices.h"
#include "support/SharedData.h"
#include "support/TestCaptions.h"
#include "support/TestMessageSinks.h"

namespace ky {
namespace main_window_shortcuts_test {

TEST(MainWindowShortCutsTest, FunctionKeysRunTheirBindingsButPlainF1AndKeysUnderAModalDialogDoNot) {
  RunProgramStartup();
  test::ResetScriptCaseState();
  test::TProgramCaptions captions;
  test::TQueuedAnswerSink sink;
  IKyMessageSink* previous = SetKyMessageSink(&sink);
  KyShortCuts().Clear();
  for (const std::uint16_t key : {std::uint16_t(KyKeyF1), std::uint16_t(KyShortCutCtrl | KyKeyF1)}) {
    TKyShortCut& item = KyShortCuts().Set(key);
    item.ActionType = "SCRIPTEXEC";
    item.Arguments = {"/nonexistent/folder/gone.aux"};
  }
  {
    TKyProgram program;
    TKyMainWindow window(program);
    SetKyMessageSink(&sink);
    window.SetHelpPageShower([](const std::string&) { return true; });
    const std::string file = test::SharedDataFolder() + "/cases/raw/mp_case_ieee30_v33.raw";
    ASSERT_TRUE(test::SharedDataFile(file));
    std::string error;
    ASSERT_TRUE(program.Session().OpenCaseFile(file, 2, true, error)) << error;
    window.show();
    auto* edit = new QLineEdit(&window);
    edit->show();
    edit->setFocus();
    QApplication::processEvents();
    // Each run of a binding tells that its file is missing.
    const auto runs = [&sink] {
      return std::count_if(sink.boxes.begin(), sink.boxes.end(),
                           [](const auto& box) { return box.Text.find(u"gone.aux") != std::u16string::npos; });
    };
    QTest::keyClick(edit, Qt::Key_F1);  // help (here its missing file), not the binding of F1
    EXPECT_EQ(runs(), 0);
    QTest::keyClick(edit, Qt::Key_F1, Qt::ControlModifier);
    EXPECT_EQ(runs(), 1);
    QDialog modal(&window);
    modal.setModal(true);
    modal.show();
    QApplication::processEvents();
    QTest::keyClick(&modal, Qt::Key_F1, Qt::ControlModifier);
    EXPECT_EQ(runs(), 1);
    modal.hide();
    EXPECT_TRUE(window.RunShortCut(KyShortCutCtrl | KyKeyF1));
    EXPECT_FALSE(window.RunShortCut(KyShortCutAlt | KyKeyF1));
    EXPECT_EQ(runs(), 2);
    // The environment options' rotation fields drive the window's rotation.
    TTesEnvironmentOptions options;
    EXPECT_TRUE(options.PutData(2259, "7"));
    EXPECT_TRUE(options.PutData(2260, "YES"));
    EXPECT_EQ(window.RotationTimer()->interval(), 7000);
    EXPECT_TRUE(window.RotationTimer()->isActive());
    QTest::keyClick(edit, Qt::Key_Escape);  // Esc stops it
    EXPECT_FALSE(window.RotationTimer()->isActive());
  }
  KyShortCuts().Clear();
  SetKyMessageSink(previous);
  test::ResetScriptCaseState();
}

}  // namespace main_window_shortcuts_test
}  // namespace ky
