// The main window's project and topology processing commands on the IEEE 30-bus case: Save
// As Project through its dialog and Open Project back (with its auto-start), the topology
// processing dialog command and the switch between the case and its bus/branch model.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

#include <filesystem>

#include "app/forms/MainWindow.h"
#include "app/forms/ProjectDialog.h"
#include "app/shell/AppModes.h"
#include "app/shell/AppStartup.h"
#include "app/shell/Program.h"
#include "app/shell/ProjectFile.h"
#include "app/shell/SolveStep.h"
#include "app/shell/TopologyCommands.h"
#include "case/OPFSystem.h"
#include "files/CaseFileDispatch.h"
#include "grids/forms/TopologyProcessingDialog.h"
#include "objects/KyDataModelHolder.h"
#include "options/EnvironmentOptions.h"
#include "support/ScriptTestServices.h"
#include "support/TestCaptions.h"
#include "support/TestMessageSinks.h"
#include "support/TestTempPath.h"
#include "ui/MessageSink.h"

namespace ky {
namespace main_window_projects_test {

namespace fs = std::filesystem;

// Runs the main window's project and topology commands against a real program session, with
// message boxes answered by a queued sink instead of a user. Each test gets its own temporary
// folder, program and window. Tests that need a case call OpenCase first, then trigger window
// commands by name and read the results back from the session, the solver or the data model
// holder. The message sink, the script case state and the auto-start option outlive a test, so
// TearDown resets them.
class MainWindowProjectsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RunProgramStartup();
    test::ResetScriptCaseState();
    folder_ = test::UniqueTempPath("projects");
    fs::create_directories(folder_);
    previousSink_ = SetKyMessageSink(&sink_);
    program_ = std::make_unique<TKyProgram>();
    program_->Session().SetCurrentFolder(folder_.string());
    window_ = std::make_unique<TKyMainWindow>(*program_);
    // Set again so that the test's sink is in force whatever the constructors above installed. The
    // result is dropped on purpose: previousSink_ must keep the sink from before the test.
    SetKyMessageSink(&sink_);
  }
  void TearDown() override {
    // The window was built on a reference to the program, so it goes first.
    window_.reset();
    program_.reset();
    // sink_ is a member of the fixture, so the global pointer to it must be replaced before the
    // fixture is destroyed.
    SetKyMessageSink(previousSink_);
    test::ResetScriptCaseState();
    TTesEnvironmentOptions::setAutoStart(false);
    std::error_code ec;
    // The error_code overload does not throw, so a folder that cannot be removed does not fail the
    // test.
    fs::remove_all(folder_, ec);
  }
  // The 30-bus case saved as a native case in the test's folder and opened from there.
  void OpenCase() {
    const std::string file = test::SharedDataFolder() + "/cases/raw/mp_case_ieee30_v33.raw";
    // A failed ASSERT here only leaves OpenCase, which is why the tests wrap the call in
    // ASSERT_NO_FATAL_FAILURE.
    ASSERT_TRUE(test::SharedDataFile(file));
    std::string error;
    ASSERT_TRUE(program_->Session().OpenCaseFile(file, 2, true, error)) << error;
    ASSERT_TRUE(program_->Session().SaveCaseAs("ieee30.kyb", 0, error)) << error;
    window_->RefreshAllDisplays();
  }
  TfrmRTStudy* TopologyDialog() const {
    for (QWidget* window : window_->CaseToolWindows())
      if (auto* dialog = qobject_cast<TfrmRTStudy*>(window)) return dialog;
    return nullptr;
  }
  QAction* Command(std::string_view name) const { return window_->Command(name); }

  test::TProgramCaptions captions_;
  test::TQueuedAnswerSink sink_;
  IKyMessageSink* previousSink_ = nullptr;
  fs::path folder_;
  std::unique_ptr<TKyProgram> program_;
  std::unique_ptr<TKyMainWindow> window_;
};

TEST_F(MainWindowProjectsTest, TheProjectDialogCollectsTheProjectsFiles) {
  TfrmCreateProject dialog(nullptr, "/data/grid.kyb");
  EXPECT_EQ(dialog.windowTitle(), QString("Create a Project"));
  EXPECT_EQ(dialog.txtSaveProjectAs()->text(), QString("/data/grid.kyp"));
  EXPECT_TRUE(dialog.btnOK()->isEnabled());
  dialog.txtSaveProjectAs()->setText("  ");
  EXPECT_FALSE(dialog.btnOK()->isEnabled());  // a project needs a name
  dialog.txtSaveProjectAs()->setText("/data/plant");
  QStringList chosen{"/data/a.aux", "/data/b.aux"};
  // Stands in for the file picker. It captures chosen by reference, so assigning a new list below
  // changes what the next Add click returns.
  dialog.ChooseFiles = [&](const QString&, const QString&, bool several) {
    EXPECT_TRUE(several);
    return chosen;
  };
  dialog.AddButton(0)->click();
  dialog.AddButton(0)->click();  // a file is listed once
  chosen = {"/data/notes.txt"};
  dialog.AddButton(1)->click();
  // The list holds a.aux and b.aux, so removing row 0 leaves b.aux alone. Had the second click
  // added duplicates, b, a, b would remain and the check on AuxFiles would fail.
  dialog.lisAuxFiles()->item(0)->setSelected(true);
  dialog.RemoveButton(0)->click();
  dialog.txtUseScript()->setText("events.scp ");
  dialog.chkAutoStart()->setChecked(true);
  const TKyProjectSaveRequest request = dialog.Request();
  // The name was typed without an extension, so the request adds .kyp; the script name likewise
  // loses its trailing space.
  EXPECT_EQ(request.ProjectFile, "/data/plant.kyp");
  EXPECT_EQ(request.EventScript, "events.scp");
  EXPECT_TRUE(request.TemplateFile.empty());
  EXPECT_EQ(request.AuxFiles, std::vector<std::string>{"/data/b.aux"});
  EXPECT_EQ(request.FurtherFiles, std::vector<std::string>{"/data/notes.txt"});
  EXPECT_TRUE(request.AutoStart);
  if (const char* folder = std::getenv("KY_FORM_IMAGES")) {
    dialog.show();
    QApplication::processEvents();
    dialog.grab().save(QString::fromUtf8(folder) + "/CreateProject.png");
  }
}

TEST_F(MainWindowProjectsTest, ASavedProjectOpensAgainAndStartsWhenItAsks) {
  ASSERT_NO_FATAL_FAILURE(OpenCase());
  fs::create_directories(folder_ / "out");
  const std::string project = (folder_ / "out" / "ieee30.kyp").string();
  // The dialog, once it shows, is given the name and the auto-start and accepted.
  QTimer::singleShot(0, [&] {
    for (QWidget* top : QApplication::topLevelWidgets())
      if (auto* dialog = qobject_cast<TfrmCreateProject*>(top)) {
        dialog->txtSaveProjectAs()->setText(QString::fromStdString(project));
        dialog->chkAutoStart()->setChecked(true);
        dialog->btnOK()->click();
      }
  });
  // The timer must be queued before this call: it fires in the event loop that runs while the
  // dialog is open, and the project has to exist once trigger returns.
  Command("mnuMakeArchive")->trigger();
  ASSERT_TRUE(fs::exists(project));
  // Opened from another folder, the project's case opens there and Solve and Animate runs.
  fs::create_directories(folder_ / "copy");
  // Only the .kyp is copied, so the case path expected below has to come from opening the project.
  fs::copy_file(project, folder_ / "copy" / "ieee30.kyp");
  ASSERT_TRUE(window_->OpenProjectCommand((folder_ / "copy" / "ieee30.kyp").string()));
  EXPECT_EQ(program_->Session().CaseFileName(), (folder_ / "copy" / "ieee30.kyb").string());
  EXPECT_EQ(program_->Modes().Mode(), 1);
  // No run command was triggered; the auto-start ticked at saving is what starts the solver.
  EXPECT_TRUE(window_->Solver().Running());
  Command("Pause1")->trigger();
  EXPECT_FALSE(window_->Solver().Running());
}

TEST_F(MainWindowProjectsTest, TheTopologyCommandsToggleTheDialogAndTheModel) {
  ASSERT_NO_FATAL_FAILURE(OpenCase());
  Command("mnuStudyMode")->trigger();
  TfrmRTStudy* dialog = TopologyDialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_FALSE(dialog->isMinimized());
  EXPECT_EQ(window_->RibbonModel().Item("dxbeTpStatus")->Text, *TopologyStatusCaption(KyRTNotRetrieved));
  // The first trigger opened the dialog, the second minimizes it and the third restores it.
  Command("mnuStudyMode")->trigger();
  EXPECT_TRUE(dialog->isMinimized());
  Command("mnuStudyMode")->trigger();
  EXPECT_FALSE(dialog->isMinimized());
  EXPECT_EQ(TopologyDialog(), dialog);  // still the one dialog
  if (const char* folder = std::getenv("KY_FORM_IMAGES")) dialog->grab().save(QString::fromUtf8(folder) + "/TopologyDialog.png");

  // A model is put straight into the consolidated slot, so the switch can be tested without
  // running topology processing.
  SetModelAt(std::make_unique<TOPFSystem>("BusBranch"), KyConsolidatedCaseSlot);
  EXPECT_FALSE(Command("dxbbtnActOn")->isEnabled());  // a Run mode command
  program_->Modes().EnterRunMode();
  window_->RefreshAllDisplays();
  // A disabled QAction ignores trigger, so Run mode has to be entered first or the index would
  // stay at 0.
  Command("dxbbtnActOn")->trigger();
  EXPECT_EQ(KyDataModels().GetCurrentIndex(), 1);
  Command("dxbbtnActOn")->trigger();
  EXPECT_EQ(KyDataModels().GetCurrentIndex(), 0);
  // Freed only once the index is back at 0, so the current model is not the one removed; the
  // holder is shared and would carry it into later tests.
  FreeModelAt(KyConsolidatedCaseSlot);
}

}  // namespace main_window_projects_test
}  // namespace ky
