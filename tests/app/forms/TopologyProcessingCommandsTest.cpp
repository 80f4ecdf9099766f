// The main window's topology processing commands: the dialog, its real-time requests, the
// status field, and the governor power flow window.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QPointer>
#include <QPushButton>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/forms/MainWindow.h"
#include "app/forms/Ribbon.h"
#include "app/forms/TopologyProcessingCommands.h"
#include "app/shell/AppStartup.h"
#include "app/shell/Program.h"
#include "case/PowerSystem.h"
#include "case/TopologyOptions.h"
#include "files/CaseFileDispatch.h"
#include "grids/forms/GovernorPowerFlowForm.h"
#include "grids/forms/TopologyProcessingDialog.h"
#include "support/ScriptTestServices.h"
#include "support/TestCaptions.h"
#include "support/TestMessageSinks.h"
#include "support/TestTempPath.h"

namespace ky {
namespace topology_processing_commands_test {

namespace fs = std::filesystem;

class TopologyProcessingCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RunProgramStartup();
    test::ResetScriptCaseState();
    TopologyProcessingOptions().Reset();
    folder_ = test::UniqueTempPath("topologycommands");
    fs::create_directories(folder_);
    fs::copy_file(fs::path(KY_RESOURCES_DIR) / "examples" / "ieee14.aux", folder_ / "ieee14.aux");
    program_ = std::make_unique<TKyProgram>();
    program_->Session().SetCurrentFolder(folder_.string());
    window_ = std::make_unique<TKyMainWindow>(*program_);
    window_->OpenCommandLineFile({"ieee14.aux"});
    ASSERT_NE(GetPowerSystem(), nullptr);
    GetPowerSystem()->SetModified(false);
  }
  void TearDown() override {
    window_.reset();
    program_.reset();
    test::ResetScriptCaseState();
    TopologyProcessingOptions().Reset();
    std::error_code ec;
    fs::remove_all(folder_, ec);
  }
  std::u16string Status() const { return window_->Commands().Model().Item("dxbeTpStatus")->Text; }

  test::TProgramCaptions captions_;
  fs::path folder_;
  std::unique_ptr<TKyProgram> program_;
  std::unique_ptr<TKyMainWindow> window_;
};

TEST_F(TopologyProcessingCommandsTest, TheDialogAsksTheMainWindowAndGoesWithTheCase) {
  window_->Command("mnuStudyMode")->trigger();
  QPointer<TfrmRTStudy> dialog = OpenTopologyProcessingDialog(window_.get());
  ASSERT_FALSE(dialog.isNull());
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_EQ(Status(), u"Not Retrieved");
  // One dialog at a time.
  window_->Command("mnuStudyMode")->trigger();
  EXPECT_EQ(window_->findChildren<TfrmRTStudy*>().size(), 1);

  // Populate through the dialog's request: the reference buttons and the status follow.
  EXPECT_FALSE(dialog->RestoreRefButton()->isEnabled());
  ASSERT_TRUE(dialog->Request);
  dialog->Request(KyTPRequestPopulate);
  EXPECT_EQ(GetPowerSystem()->GetRealTimeStep(), 3);
  EXPECT_NE(GetPowerSystem()->GetPrePopulationState(), nullptr);
  EXPECT_TRUE(dialog->RestoreRefButton()->isEnabled());
  EXPECT_EQ(Status(), u"Populated");
  dialog->ClearRefButton()->click();
  EXPECT_EQ(GetPowerSystem()->GetPrePopulationState(), nullptr);
  EXPECT_FALSE(dialog->ClearRefButton()->isEnabled());
  // The ribbon's rules show the step too.
  GetPowerSystem()->SetRealTimeStep(4);
  window_->UpdateRibbonState(0, true);
  EXPECT_EQ(Status(), u"Solved");
  GetPowerSystem()->SetRealTimeStep(3);
  // Opening a study mode starts nothing.
  dialog->OpenStudyModeButton()->click();
  EXPECT_EQ(GetPowerSystem()->GetRealTimeStep(), 3);

  // "Populate Now" of the ribbon does the same.
  GetPowerSystem()->SetRealTimeStep(0);
  window_->Command("dxbbtnPopulate")->trigger();
  EXPECT_EQ(GetPowerSystem()->GetRealTimeStep(), 3);

  // The governor power flow window exists once.
  window_->Command("mnuGovernorPowerFlow")->trigger();
  window_->Command("mnuGovernorPowerFlow")->trigger();
  EXPECT_EQ(window_->findChildren<TfrmGovernorPowerFlow*>().size(), 1);
  QPointer<TfrmGovernorPowerFlow> governor = window_->findChild<TfrmGovernorPowerFlow*>();

  EXPECT_TRUE(window_->CloseCaseCommand());
  QApplication::processEvents();
  EXPECT_TRUE(dialog.isNull());
  EXPECT_TRUE(governor.isNull());
}

// "Archive Now": populate, the full case under its real-time name and the consolidated case,
// each name confirmed by the user; the case keeps its name and modified flag.
TEST_F(TopologyProcessingCommandsTest, TheArchiveSequenceSavesUnderConfirmedNames) {
  TKyTPOptionValues values = TopologyProcessingOptions().Values();
  values.ArchiveSaveFullCase = true;
  values.ArchiveSaveConsCase = true;
  values.ArchiveFileNameFullCase = (folder_ / "net.kyb").string();
  values.ArchiveFileNameConsCase = (folder_ / "net.aux").string();
  values.ArchiveSaveConsType = 17;
  TopologyProcessingOptions().SetValues(values);
  // The writers' questions get their default answers.
  test::TQueuedAnswerSink answers;
  IKyMessageSink* previous = SetKyMessageSink(&answers);
  std::vector<std::string> asked;
  SetTopologySaveNameAsker(window_.get(), [&](std::string& name, std::uint8_t&) {
    asked.push_back(name);
    return true;
  });
  const std::string caseName = program_->Session().CaseFileName();
  window_->Command("dxBarBtnTPRun")->trigger();
  EXPECT_EQ(asked, (std::vector<std::string>{(folder_ / "net_RT_.kyb").string(),
                                             (folder_ / "net_Consolidated.aux").string()}));
  EXPECT_TRUE(fs::exists(folder_ / "net_RT_.kyb"));
  EXPECT_TRUE(fs::exists(folder_ / "net_Consolidated.aux"));
  EXPECT_EQ(GetPowerSystem()->GetRealTimeStep(), 6);
  EXPECT_EQ(Status(), u"Saved");
  EXPECT_FALSE(GetPowerSystem()->GetModified());
  EXPECT_EQ(program_->Session().CaseFileName(), caseName);
  // A declined name saves nothing and leaves the step.
  fs::remove(folder_ / "net_RT_.kyb");
  SetTopologySaveNameAsker(window_.get(), [](std::string&, std::uint8_t&) { return false; });
  RunTopologyProcessingAction(window_.get(), KyTPRequestFullCaseSave);
  EXPECT_FALSE(fs::exists(folder_ / "net_RT_.kyb"));
  EXPECT_EQ(GetPowerSystem()->GetRealTimeStep(), 6);
  // A confirmed full case alone: written, and the step says so.
  SetTopologySaveNameAsker(window_.get(), [](std::string&, std::uint8_t&) { return true; });
  RunTopologyProcessingAction(window_.get(), KyTPRequestFullCaseSave);
  EXPECT_TRUE(fs::exists(folder_ / "net_RT_.kyb"));
  EXPECT_EQ(GetPowerSystem()->GetRealTimeStep(), 5);
  EXPECT_EQ(Status(), u"Full Case Done");
  // An options name with nothing before its extension names no file: the consolidated case
  // is proposed under the case's own name.
  values.ArchiveFileNameConsCase = ".aux";
  TopologyProcessingOptions().SetValues(values);
  asked.clear();
  SetTopologySaveNameAsker(window_.get(), [&](std::string& name, std::uint8_t&) {
    asked.push_back(name);
    return false;
  });
  RunTopologyProcessingAction(window_.get(), KyTPRequestSaveConsolidatedCase);
  const fs::path own(caseName);
  EXPECT_EQ(asked, (std::vector<std::string>{(own.parent_path() / (own.stem().string() + "_Consolidated.aux")).string()}));
  SetKyMessageSink(previous);
}

}  // namespace topology_processing_commands_test
}  // namespace ky
