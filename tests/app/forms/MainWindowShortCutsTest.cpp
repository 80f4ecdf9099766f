// The user's keyboard shortcuts in the main window (offscreen): the key hook runs bindings
// except plain F1 and never under a modal dialog; WM_USER+125 runs a key.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QCheckBox>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "app/forms/MainWindow.h"
#include "app/forms/ShortCutDialog.h"
#include "app/shell/AppStartup.h"
#include "app/shell/Program.h"
#include "app/shell/CaseOnelines.h"
#include "app/shell/ShortCuts.h"
#include "case/PowerSystem.h"
#include "foundation/StringClass.h"
#include "oneline/OnelineWindow.h"
#include "oneline/forms/OnelineWidget.h"
#include "oneline/symbols/KyFormGeneric.h"
#include "support/TestTempPath.h"
#include "options/EnvironmentOptions.h"
#include "support/ScriptTestServices.h"
#include "support/SharedData.h"
#include "support/TestCaptions.h"
#include "support/TestMessageSinks.h"

namespace ky {
namespace main_window_shortcuts_test {

// The program started, its captions, a user who answers every box, an empty table.
class MainWindowShortCutsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RunProgramStartup();
    test::ResetScriptCaseState();
    previous = SetKyMessageSink(&sink);
    KyShortCuts().Clear();
  }
  void TearDown() override {
    KyShortCuts().Clear();
    SetKyMessageSink(previous);
    test::ResetScriptCaseState();
  }
  test::TProgramCaptions captions;
  test::TQueuedAnswerSink sink;
  IKyMessageSink* previous = nullptr;
};

TEST_F(MainWindowShortCutsTest, FunctionKeysRunTheirBindingsButPlainF1AndKeysUnderAModalDialogDoNot) {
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
    const auto runs = [this] {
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
}

// Diagram shortcuts on the IEEE 30-bus case with a diagram file saved beside it: CLOSE opens
// the file, then closes its window; BRINGTOFRONT adopts the window the user opened otherwise.
TEST_F(MainWindowShortCutsTest, DiagramShortCutsOpenAdoptAndCloseWindowsOfTheArea) {
  const std::filesystem::path folder = test::UniqueTempPath("diagram-shortcuts");
  std::filesystem::create_directories(folder);
  const std::string diagramFile = (folder / "North.kyd").string();
  {
    TNWin saved({0, 100, 0, 100}, nullptr);
    std::string error;
    ASSERT_TRUE(saved.SaveToFile(diagramFile, KyCurrentOnelineFormatIndex, 0, nullptr, &error)) << error;
  }
  {
    TKyProgram program;
    TKyMainWindow window(program);
    SetKyMessageSink(&sink);
    const std::string file = test::SharedDataFolder() + "/cases/raw/mp_case_ieee30_v33.raw";
    ASSERT_TRUE(test::SharedDataFile(file));
    std::string error;
    ASSERT_TRUE(program.Session().OpenCaseFile(file, 2, true, error)) << error;
    window.resize(900, 700);
    window.show();
    QMdiArea& area = *window.MdiArea();
    const auto diagrams = [&area] {
      const QList<QMdiSubWindow*> frames = area.subWindowList();
      return std::count_if(frames.begin(), frames.end(),
                           [](QMdiSubWindow* frame) { return qobject_cast<TOnelineWidget*>(frame->widget()) != nullptr; });
    };
    TKyShortCut& toggle = KyShortCuts().Set(KyKeyF1 + 4);
    toggle.ActionType = "ONELINEVIEW";
    toggle.Arguments = {diagramFile, "", "CLOSE", "50", "50", "0", "0", "NEW"};
    EXPECT_TRUE(window.RunShortCut(KyKeyF1 + 4));
    ASSERT_EQ(diagrams(), 1);
    QMdiSubWindow* opened = area.subWindowList().front();
    EXPECT_EQ(opened->windowTitle(), "North.kyd (F5)");
    EXPECT_EQ(opened->width(), area.viewport()->width() / 2);
    EXPECT_EQ(window.ActiveOneline(), &qobject_cast<TOnelineWidget*>(opened->widget())->Window());
    EXPECT_TRUE(window.RunShortCut(KyKeyF1 + 4));
    EXPECT_FALSE(opened->isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(diagrams(), 0);
    // The key pressed on the diagram itself closes it.
    EXPECT_TRUE(window.RunShortCut(KyKeyF1 + 4));
    ASSERT_EQ(diagrams(), 1);
    QWidget* view = area.subWindowList().front()->widget();
    view->setFocus();
    QTest::keyClick(view, Qt::Key_F5);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(diagrams(), 0);
    EXPECT_TRUE(sink.boxes.empty());

    // FULL opens the diagram in full-screen mode; a shortcut of another placement takes every
    // diagram out of it.
    TKyShortCut& full = KyShortCuts().Set(KyKeyF1 + 6);
    full.ActionType = "ONELINEVIEW";
    full.Arguments = {diagramFile, "", "BRINGTOFRONT", "0", "0", "0", "0", "FULL"};
    EXPECT_TRUE(window.RunShortCut(KyKeyF1 + 6));
    ASSERT_EQ(diagrams(), 1);
    auto* generic = dynamic_cast<TKyFormGeneric*>(&qobject_cast<TOnelineWidget*>(area.subWindowList().front()->widget())->Window());
    ASSERT_NE(generic, nullptr);
    EXPECT_TRUE(generic->FullScreen);
    full.Arguments[7] = "NEW";
    EXPECT_TRUE(window.RunShortCut(KyKeyF1 + 6));
    EXPECT_FALSE(generic->FullScreen);
    full.Arguments[2] = "CLOSE";
    EXPECT_TRUE(window.RunShortCut(KyKeyF1 + 6));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(diagrams(), 0);

    // A window of the file without a shortcut (named in other letters) is adopted.
    TNWin own({0, 100, 0, 100}, program.Session().Case());
    ASSERT_TRUE(own.OpenFile(diagramFile, nullptr, &error)) << error;
    own.FileName = UTF8ToWide((folder / "NORTH.KYD").string());
    QMdiSubWindow* frame = area.addSubWindow(new TOnelineWidget(own));
    frame->show();
    TKyShortCut& front = KyShortCuts().Set(KyShortCutCtrl | (KyKeyF1 + 5));
    front.ActionType = "ONELINEVIEW";
    front.Arguments = {diagramFile, "", "BRINGTOFRONT"};
    EXPECT_TRUE(window.RunShortCut(KyShortCutCtrl | (KyKeyF1 + 5)));
    EXPECT_EQ(diagrams(), 1);
    EXPECT_EQ(frame->windowTitle(), "NORTH.KYD (Ctrl+F6)");
    EXPECT_EQ(area.activeSubWindow(), frame);
    delete frame;
  }
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
}

// The settings form: F1 cannot be chosen, an edited row is saved as the editors say, leaving
// an edited row asks, Delete and Clear All empty the table.
TEST_F(MainWindowShortCutsTest, TheSettingsFormEditsTheTable) {
  TfrmKyShortCuts form(nullptr);
  form.show();
  ASSERT_EQ(form.Keys()->count(), 48);
  EXPECT_EQ(form.SelectedKey(), KyKeyF1 + 2);  // F3 when nothing was chosen
  form.Keys()->setCurrentRow(0);
  EXPECT_EQ(form.SelectedKey(), KyKeyF1 + 1);  // F1 stays the help key
  EXPECT_FALSE(form.SaveButton()->isEnabled());
  form.OnelineFile()->setText("/cases/north.kyd");
  EXPECT_TRUE(form.SaveButton()->isEnabled());
  form.SaveSelected();
  const TKyShortCut* saved = KyShortCuts().Find(KyKeyF1 + 1);
  ASSERT_NE(saved, nullptr);
  EXPECT_EQ(saved->Arguments,
            (std::vector<std::string>{"/cases/north.kyd", "", "CLOSE", "80", "80", "10", "10", "NEW", "NO"}));
  EXPECT_TRUE(form.Keys()->item(1)->text().startsWith("F2 Oneline : north.kyd"));
  if (const char* out = std::getenv("KY_WINDOW_PICTURES")) form.grab().save(QString(out) + "/shortcuts.png");

  // An edited row left for another asks; Yes stores it.
  form.Pages()->setCurrentIndex(1);
  form.AuxFile()->setText("/scripts/run.aux");
  sink.answers = {KyResultYes};
  form.SelectKey(KyShortCutShift | (KyKeyF1 + 4));
  ASSERT_EQ(sink.boxes.size(), 1U);
  ASSERT_NE(KyShortCuts().Find(KyKeyF1 + 1), nullptr);
  EXPECT_EQ(KyShortCuts().Find(KyKeyF1 + 1)->ActionType, "SCRIPTEXEC");
  EXPECT_EQ(form.SelectedKey(), KyShortCutShift | (KyKeyF1 + 4));

  form.SelectKey(KyKeyF1 + 1);
  EXPECT_TRUE(form.DeleteButton()->isEnabled());
  form.DeleteSelected();
  EXPECT_EQ(KyShortCuts().Find(KyKeyF1 + 1), nullptr);
  KyShortCuts().Set(KyKeyF1 + 6).ActionType = "SCRIPTEXEC";
  sink.answers = {KyResultNo};
  form.ClearAll();
  EXPECT_EQ(KyShortCuts().Items().size(), 1U);
  sink.answers = {KyResultYes};
  form.ClearAll();
  EXPECT_TRUE(KyShortCuts().Items().empty());
  // The rotation box drives the table's rotation.
  form.RotationDelay()->setValue(12);
  form.Rotate()->setChecked(true);
  form.RotationDelay()->setValue(15);
  EXPECT_TRUE(KyShortCuts().RotationEnabled());
  EXPECT_EQ(KyShortCuts().RotationDelaySeconds(), 15);
  form.Rotate()->setChecked(false);
}

}  // namespace main_window_shortcuts_test
}  // namespace ky
