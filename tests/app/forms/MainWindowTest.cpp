// The main window: the front end's hooks it installs, its case commands, and the question
// before a modified case goes.
#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QMenuBar>

#include <filesystem>
#include <fstream>

#include "app/forms/MainWindow.h"
#include "app/shell/AppStartup.h"
#include "app/shell/Program.h"
#include "case/PowerSystem.h"
#include "files/CaseFileDispatch.h"
#include "ui/LogSink.h"
#include "ui/MessageSink.h"
#include "ui/forms/CircularListBox.h"
#include "ui/forms/CircularListForm.h"
#include "support/ScriptTestServices.h"
#include "support/TestCaptions.h"
#include "support/TestMessageSinks.h"
#include "support/TestTempPath.h"

namespace ky {
namespace main_window_test {

namespace fs = std::filesystem;

class MainWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RunProgramStartup();
    test::ResetScriptCaseState();
    folder_ = test::UniqueTempPath("mainwindow");
    fs::create_directories(folder_);
    fs::copy_file(fs::path(KY_RESOURCES_DIR) / "examples" / "ieee14.aux", folder_ / "ieee14.aux");
    program_ = std::make_unique<TKyProgram>();
    program_->Session().SetCurrentFolder(folder_.string());
    window_ = std::make_unique<TKyMainWindow>(*program_);
  }
  void TearDown() override {
    window_.reset();
    program_.reset();
    test::ResetScriptCaseState();
    std::error_code ec;
    fs::remove_all(folder_, ec);
  }
  test::TProgramCaptions captions_;
  fs::path folder_;
  std::unique_ptr<TKyProgram> program_;
  std::unique_ptr<TKyMainWindow> window_;
};

TEST_F(MainWindowTest, InstallsTheFrontEndAndCollectsTheLog) {
  EXPECT_NE(GetKyMessageSink(), nullptr);
  EXPECT_EQ(GetKyLogSink(), &window_->LogWindow()->LogBox()->Log());
  EXPECT_TRUE(program_->Session().Interactive());
  QStringList menus;
  for (QAction* action : window_->menuBar()->actions()) menus << action->text();
  EXPECT_EQ(menus, (QStringList{"&File", "&Case", "&Mode", "&Tools", "&Window"}));
  // The network tools are in their menu.
  EXPECT_GE(window_->menuBar()->actions()[3]->menu()->actions().size(), 6);
  window_->OpenCommandLineFile({"ieee14.aux"});
  ASSERT_NE(GetPowerSystem(), nullptr);
  EXPECT_GT(window_->LogWindow()->LogBox()->Log().Count(), 0);
  EXPECT_TRUE(window_->windowTitle().endsWith("Nim 14"));
}

TEST_F(MainWindowTest, AModifiedCaseIsOfferedForSavingBeforeTheProgramEnds) {
  window_->OpenCommandLineFile({"ieee14.aux"});
  ASSERT_NE(GetPowerSystem(), nullptr);
  test::TQueuedAnswerSink sink;
  IKyMessageSink* previous = SetKyMessageSink(&sink);
  GetPowerSystem()->SetModified(true);
  sink.answers = {KyResultCancel};
  QCloseEvent refused;
  QApplication::sendEvent(window_.get(), &refused);
  EXPECT_FALSE(refused.isAccepted());
  EXPECT_NE(GetPowerSystem(), nullptr);
  sink.answers = {KyResultNo};
  QCloseEvent accepted;
  QApplication::sendEvent(window_.get(), &accepted);
  EXPECT_TRUE(accepted.isAccepted());
  EXPECT_EQ(sink.boxes.size(), 2u);
  // An unchanged case goes without a question.
  GetPowerSystem()->SetModified(false);
  EXPECT_TRUE(window_->NewCaseCommand());
  EXPECT_EQ(sink.boxes.size(), 2u);
  SetKyMessageSink(previous);
}

TEST_F(MainWindowTest, AFailedOpenKeepsTheCaseAndTheRecentListNamesTheFiles) {
  window_->OpenCommandLineFile({"ieee14.aux"});
  TPowerSystem* before = GetPowerSystem();
  before->SetModified(false);
  std::ofstream(folder_ / "broken.kyb") << "no case";
  test::TQueuedAnswerSink sink;
  IKyMessageSink* previous = SetKyMessageSink(&sink);
  EXPECT_FALSE(window_->OpenCaseCommand((folder_ / "broken.kyb").string(), 0));
  EXPECT_EQ(GetPowerSystem(), before);
  EXPECT_EQ(sink.boxes.size(), 1u);  // the read failure is shown
  SetKyMessageSink(previous);
  ASSERT_EQ(program_->Session().History().Entries().size(), 1u);
  emit window_->RecentMenu()->aboutToShow();
  ASSERT_EQ(window_->RecentMenu()->actions().size(), 1);
  EXPECT_EQ(window_->RecentMenu()->actions()[0]->text().toStdString(), (folder_ / "broken.kyb").string());
}

}  // namespace main_window_test
}  // namespace ky
