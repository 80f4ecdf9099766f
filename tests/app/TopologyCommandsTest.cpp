// The main window's topology processing commands: the dialog command, the switch between the
// case and its bus/branch model, the dialog's steps by the options, and the status field.
#include "app/shell/TopologyCommands.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/shell/AppStartup.h"
#include "app/shell/RibbonModel.h"
#include "case/OPFSystem.h"
#include "case/PowerSystem.h"
#include "case/TopologyOptions.h"
#include "files/CaseFileDispatch.h"
#include "foundation/CaptionLookup.h"
#include "objects/KyDataModelHolder.h"
#include "script/ScriptAction.h"
#include "support/TestCaptions.h"
#include "support/TestLogSinks.h"

namespace ky {
namespace topology_commands_test {

// Stands in for the window side of the commands: each action appends a short word to calls, so a
// test can compare both which actions ran and their order. The two dialog questions are not
// recorded; they only report the flags that steer the next command.
class TFakeHost : public IKyTopologyHost {
 public:
  bool DialogOpen() const override { return open; }
  bool DialogMinimised() const override { return minimised; }
  void SetDialogMinimised(bool value) override {
    minimised = value;
    calls.push_back(value ? "minimise" : "restore");
  }
  // Sets open as a real dialog would, so the next dialog command finds one and goes on to minimise
  // it instead of creating a second.
  void CreateDialog() override {
    open = true;
    calls.push_back("create");
  }
  void ShowDialog() override { calls.push_back("show"); }
  void Populate() override { calls.push_back("populate"); }
  void SingleSolution() override { calls.push_back("solve"); }
  // The call is recorded before the answer is given, so a declined save still shows in calls and
  // only the status tells the two outcomes apart.
  bool SaveFullCase() override {
    calls.push_back("save full");
    return saves;
  }
  bool SaveConsolidatedCase() override {
    calls.push_back("save consolidated");
    return saves;
  }
  void RestoreReferenceState() override { calls.push_back("restore reference"); }
  void ClearReferenceState() override { calls.push_back("clear reference"); }
  // Reads the index at the moment of the call, so the expected "model 1" also proves that the
  // switch was made before the host was told.
  void ActiveModelChanged() override { calls.push_back("model " + std::to_string(KyDataModels().GetCurrentIndex())); }

  bool open = false;
  bool minimised = false;
  bool saves = true;  // the user confirms the names and the files are written
  std::vector<std::string> calls;
};

// commands_ is bound to host_ and ribbon_, so it must stay declared after them: members are built
// in declaration order and destroyed in reverse.
class TopologyCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RunProgramStartup();
    previousLog_ = SetKyLogSink(&log_);
    TopologyProcessingOptions().Reset();
  }
  // The models, options and log sink outlive a test. The index goes back to 0 before the models
  // are freed, and the former sink returns before log_ is destroyed. A slot may already be empty
  // here, as the bus/branch one is after the first test.
  void TearDown() override {
    KyDataModels().SetCurrentIndex(0);
    FreeModelAt(KyConsolidatedCaseSlot);
    FreeModelAt(KyFullCaseSlot);
    TopologyProcessingOptions().Reset();
    SetKyLogSink(previousLog_);
  }
  std::u16string StatusText() const { return ribbon_.Item("dxbeTpStatus")->Text; }

  test::TProgramCaptions captions_;
  test::TRecordingLog log_;
  IKyLogSink* previousLog_ = nullptr;
  TKyRibbonModel ribbon_;
  TFakeHost host_;
  TKyTopologyCommands commands_{host_, ribbon_};
};

TEST_F(TopologyCommandsTest, TheDialogCommandOpensThenMinimisesAndRestores) {
  StartNewEmptyCase();
  commands_.TopologyProcessingCommand();
  commands_.TopologyProcessingCommand();
  commands_.TopologyProcessingCommand();
  // Closed gives create and show; open gives minimise and show; minimised gives restore and show.
  EXPECT_EQ(host_.calls, (std::vector<std::string>{"create", "show", "minimise", "show", "restore", "show"}));
  EXPECT_EQ(StatusText(), *TopologyStatusCaption(KyRTNotRetrieved));
  EXPECT_TRUE(ribbon_.Item("dxBarBtnTPRun")->Enabled);
}

TEST_F(TopologyCommandsTest, TheActiveModelSwitchesOnlyToAModelThatIsThere) {
  StartNewEmptyCase();
  commands_.ToggleActiveModel();  // no bus/branch model yet
  EXPECT_EQ(KyDataModels().GetCurrentIndex(), 0);
  // The slot takes ownership of the model; TearDown frees it.
  SetModelAt(std::make_unique<TOPFSystem>("BusBranch"), KyConsolidatedCaseSlot);
  commands_.ToggleActiveModel();
  EXPECT_EQ(KyDataModels().GetCurrentIndex(), 1);
  commands_.ToggleActiveModel();
  EXPECT_EQ(KyDataModels().GetCurrentIndex(), 0);
  // "TP Act On" on the active model changes nothing but the status field.
  host_.calls.clear();
  // A text no status would give, so the check below shows that the field is rewritten even when
  // the model stays the same.
  ribbon_.SetText("dxbeTpStatus", u"stale");
  commands_.ActOn(0);
  EXPECT_TRUE(host_.calls.empty());
  EXPECT_EQ(StatusText(), *TopologyStatusCaption(KyRTNotRetrieved));
  commands_.ActOn(1);
  EXPECT_EQ(host_.calls, std::vector<std::string>{"model 1"});
}

// The status lives on the case: each step that succeeds leaves its status there, and a save
// that the user declines (or that fails) leaves the status as it was.
TEST_F(TopologyCommandsTest, TheStepsRunByTheOptionsAndLeaveTheirStatusOnTheCase) {
  StartNewEmptyCase();
  struct Row {
    int Step;
    bool Populate, RunPF, SaveFull, SaveCons, Saves;
    std::vector<std::string> Calls;
    int Status;
  };
  // The rows run in order on one case, so each starts from the status the previous one left.
  // Declined saves in the fifth row leave KyRTSolved, which the sixth row, declined too, still
  // expects. That fifth row also shows that a declined full save does not stop the consolidated
  // one.
  const Row rows[] = {
      {KyTPRequestArchiveSequence, false, false, false, false, true, {}, KyRTNotRetrieved},  // all clear: nothing
      {KyTPRequestArchiveSequence, true, true, false, true, true, {"populate", "solve", "save consolidated"}, KyRTSaved},
      {KyTPRequestArchiveSequence, true, false, false, false, true, {"populate"}, KyRTPopulated},
      {KyTPRequestArchiveSequence, false, true, true, false, true, {"solve", "save full"}, KyRTFullCaseDone},
      {KyTPRequestArchiveSequence, false, true, true, true, false, {"solve", "save full", "save consolidated"},
       KyRTSolved},
      {KyTPRequestFullCaseSave, false, false, false, false, false, {"save full"}, KyRTSolved},
      {KyTPRequestFullCaseSave, false, false, false, false, true, {"save full"}, KyRTFullCaseDone},
      {KyTPRequestSolve, false, false, false, false, true, {"solve"}, KyRTSolved},
      {KyTPRequestSaveConsolidatedCase, false, false, false, false, false, {"save consolidated"}, KyRTSolved},
      {KyTPRequestSaveConsolidatedCase, false, false, false, false, true, {"save consolidated"}, KyRTSaved},
      {KyTPRequestRestoreReference, false, false, false, false, true, {"restore reference"}, KyRTSaved},
      {KyTPRequestClearReference, false, false, false, false, true, {"clear reference"}, KyRTSaved},
      {KyTPRequestOpenStudyMode, false, false, false, false, true, {}, KyRTSaved},
  };
  // The first row runs no step yet expects a caption, so the field is filled beforehand.
  commands_.RefreshTopologyStatus();
  for (const Row& row : rows) {
    // The five flags add up to at most 31, so they cannot run into the step's hundreds: the second
    // row gives its step times 100 plus 16 + 8 + 2 + 1 = 27.
    SCOPED_TRACE(row.Step * 100 + row.Populate * 16 + row.RunPF * 8 + row.SaveFull * 4 + row.SaveCons * 2 + row.Saves);
    // Starting from the current values leaves the options not named here as they were.
    TKyTPOptionValues values = TopologyProcessingOptions().Values();
    values.ArchivePopulate = row.Populate;
    values.ArchiveRunPF = row.RunPF;
    values.ArchiveSaveFullCase = row.SaveFull;
    values.ArchiveSaveConsCase = row.SaveCons;
    TopologyProcessingOptions().SetValues(values);
    host_.saves = row.Saves;
    host_.calls.clear();
    commands_.RunStep(row.Step);
    EXPECT_EQ(host_.calls, row.Calls);
    EXPECT_EQ(GetPowerSystem()->GetRealTimeStep(), row.Status);
    EXPECT_EQ(StatusText(), *TopologyStatusCaption(row.Status));
  }
  // A new case starts not retrieved; without a case the steps do nothing and the field is empty.
  StartNewEmptyCase();
  EXPECT_EQ(GetPowerSystem()->GetRealTimeStep(), KyRTNotRetrieved);
  // With the case gone there is nowhere to keep a status, so the step must return before it
  // reaches the host.
  FreeModelAt(KyFullCaseSlot);
  host_.calls.clear();
  commands_.RunStep(KyTPRequestPopulate);
  EXPECT_TRUE(host_.calls.empty());
  commands_.RefreshTopologyStatus();
  EXPECT_EQ(StatusText(), u"");
}

}  // namespace topology_commands_test
}  // namespace ky
