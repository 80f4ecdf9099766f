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
#include "case/TopologyOptions.h"
#include "files/CaseFileDispatch.h"
#include "foundation/CaptionLookup.h"
#include "objects/KyDataModelHolder.h"
#include "script/ScriptAction.h"
#include "support/TestCaptions.h"
#include "support/TestLogSinks.h"

namespace ky {
namespace topology_commands_test {

class TFakeHost : public IKyTopologyHost {
 public:
  bool DialogOpen() const override { return open; }
  bool DialogMinimised() const override { return minimised; }
  void SetDialogMinimised(bool value) override {
    minimised = value;
    calls.push_back(value ? "minimise" : "restore");
  }
  void CreateDialog() override {
    open = true;
    calls.push_back("create");
  }
  void ShowDialog() override { calls.push_back("show"); }
  void Populate() override { calls.push_back("populate"); }
  void SingleSolution() override { calls.push_back("solve"); }
  void SaveModelArchive() override {
    calls.push_back("archive " + std::to_string(TopologyProcessingOptions().Values().AskConsolidatedFileName));
  }
  void RestoreReferenceState() override { calls.push_back("restore reference"); }
  void DiscardReferenceState() override { calls.push_back("discard reference"); }
  void ActiveModelChanged() override { calls.push_back("model " + std::to_string(KyDataModels().GetCurrentIndex())); }

  bool open = false;
  bool minimised = false;
  std::vector<std::string> calls;
};

class TopologyCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RunProgramStartup();
    previousLog_ = SetKyLogSink(&log_);
    TopologyProcessingOptions().Reset();
  }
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
  EXPECT_EQ(host_.calls, (std::vector<std::string>{"create", "show", "minimise", "show", "restore", "show"}));
  EXPECT_EQ(StatusText(), *TopologyStatusCaption(KyRTNotRetrieved));
  EXPECT_TRUE(ribbon_.Item("dxBarBtnTPRun")->Enabled);
}

TEST_F(TopologyCommandsTest, TheActiveModelSwitchesOnlyToAModelThatIsThere) {
  StartNewEmptyCase();
  commands_.ToggleActiveModel();  // no bus/branch model yet
  EXPECT_EQ(KyDataModels().GetCurrentIndex(), 0);
  SetModelAt(std::make_unique<TOPFSystem>("BusBranch"), KyConsolidatedCaseSlot);
  commands_.ToggleActiveModel();
  EXPECT_EQ(KyDataModels().GetCurrentIndex(), 1);
  commands_.ToggleActiveModel();
  EXPECT_EQ(KyDataModels().GetCurrentIndex(), 0);
  // "TP Act On" on the active model changes nothing but the status field.
  host_.calls.clear();
  ribbon_.SetText("dxbeTpStatus", u"stale");
  commands_.ActOn(0);
  EXPECT_TRUE(host_.calls.empty());
  EXPECT_EQ(StatusText(), *TopologyStatusCaption(KyRTNotRetrieved));
  commands_.ActOn(1);
  EXPECT_EQ(host_.calls, std::vector<std::string>{"model 1"});
}

TEST_F(TopologyCommandsTest, TheStepsRunByTheOptionsAndLeaveTheirStatus) {
  StartNewEmptyCase();
  struct Row {
    int Step;
    bool Populate, RunPF, SaveFull, SaveCons;
    std::vector<std::string> Calls;
    int Status;
  };
  const Row rows[] = {
      {KyTPStepSequence, false, false, false, false, {}, KyRTNotRetrieved},  // all clear: nothing
      {KyTPStepSequence, true, true, false, true, {"populate", "solve", "archive 0"}, KyRTSaved},
      {KyTPStepSequence, true, false, false, false, {"populate"}, KyRTPopulated},
      {KyTPStepSolve, false, false, false, false, {"solve"}, KyRTSolved},
      {KyTPStepSaveConsolidated, false, false, false, false, {"archive 1"}, KyRTSaved},
      {KyTPStepRestoreReference, false, false, false, false, {"restore reference"}, KyRTSaved},
      {KyTPStepDiscardReference, false, false, false, false, {"discard reference"}, KyRTSaved},
      {KyTPStepOpenStudy, false, false, false, false, {}, KyRTSaved},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Step * 100 + row.Populate * 8 + row.RunPF * 4 + row.SaveCons);
    TKyTPOptionValues values = TopologyProcessingOptions().Values();
    values.ArchivePopulate = row.Populate;
    values.ArchiveRunPF = row.RunPF;
    values.ArchiveSaveFullCase = row.SaveFull;
    values.ArchiveSaveConsCase = row.SaveCons;
    TopologyProcessingOptions().SetValues(values);
    host_.calls.clear();
    commands_.RunStep(row.Step);
    EXPECT_EQ(host_.calls, row.Calls);
    EXPECT_EQ(commands_.RealTimeStatus(), row.Status);
  }
  // The full-case stage saves nothing: it says so and the status stays.
  commands_.SetRealTimeStatus(KyRTSolved);
  commands_.RunStep(KyTPStepSaveFullCase);
  EXPECT_EQ(commands_.RealTimeStatus(), KyRTSolved);
  EXPECT_TRUE(log_.Has(WideToUTF8(GetLogText("MainForm", "KYS_Log_FullCaseNotSaved:1"))));
  EXPECT_EQ(StatusText(), *TopologyStatusCaption(KyRTSolved));
  // A new case starts not retrieved; without a case the field is empty.
  StartNewEmptyCase();
  EXPECT_EQ(commands_.RealTimeStatus(), KyRTNotRetrieved);
  FreeModelAt(KyFullCaseSlot);
  commands_.RefreshTopologyStatus();
  EXPECT_EQ(StatusText(), u"");
}

}  // namespace topology_commands_test
}  // namespace ky
