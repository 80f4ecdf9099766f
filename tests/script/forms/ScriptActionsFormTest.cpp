// The script command window on the offscreen platform.
#include "script/forms/ScriptActionsForm.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

#include "files/AuxFileLoader.h"
#include "foundation/KyRegistry.h"
#include "objects/KyDataModelHolder.h"
#include "objects/ModeFlags.h"
#include "support/TestLogSinks.h"
#include "ui/LogSink.h"
#include "ui/forms/FormsTestSupport.h"

namespace ky {
namespace script_actions_form_test {

// Each test starts in edit state with its own recording log sink, and whatever it leaves in global
// state is undone in TearDown.
class ScriptActionsFormTest : public ky::testing::FormsTest {
 protected:
  void SetUp() override {
    FormsTest::SetUp();
    RegisterAuxFileServices();
    RegisterScriptCommands();
    // The call returns the sink it replaces, kept so that TearDown can put it back before log_ is
    // destroyed with the fixture.
    previous_ = SetKyLogSink(&log_);
    // The refusal of SolvePowerFlow below depends on run mode being off.
    SetRunMode(false);
    SetAppSubMode(0);
  }
  void TearDown() override {
    SetKyLogSink(previous_);
    // The case that NewCase creates lives in a global slot and outlasts the form, so it would
    // otherwise reach the next test.
    FreeModelAt(KyFullCaseSlot);
    FormsTest::TearDown();
  }
  test::TRecordingLog log_;
  IKyLogSink* previous_ = nullptr;
};

TEST_F(ScriptActionsFormTest, TypedCommandsRunOnANewCaseAndGoFirstInTheRecentOnes) {
  const std::string key(KyScriptsRegistryKey);
  // Written before the form loads its list, which then opens with this single command.
  KyRegistry().WriteString(key, "SC1", "LogAdd(\"older\");");
  KyRegistry().WriteInteger(key, "SCRIPTCOMMANDS", 1);
  TfrmScriptActions form(nullptr);
  EXPECT_EQ(form.windowTitle(), QStringLiteral("Script Command Execution Dialog"));
  form.SetRegistryKey(key);
  ASSERT_EQ(form.cbCommand()->count(), 1);

  form.cbCommand()->setEditText(QStringLiteral("NewCase; LogAdd(\"typed\");"));
  form.btnExecute()->click();
  EXPECT_EQ(form.lblResult()->text(), QStringLiteral("Done."));
  EXPECT_TRUE(log_.Has("typed"));
  EXPECT_NE(GetModelAt(KyFullCaseSlot), nullptr);
  // One stored command plus the typed one gives 2, with "older" pushed to index 1.
  ASSERT_EQ(form.cbCommand()->count(), 2);
  EXPECT_EQ(form.cbCommand()->itemText(0), QStringLiteral("NewCase; LogAdd(\"typed\");"));

  // A refused statement shows its reason and stays out of the recent commands, which a new
  // window reads back from the settings.
  form.cbCommand()->setEditText(QStringLiteral("SolvePowerFlow;"));
  form.btnExecute()->click();
  EXPECT_NE(form.lblResult()->text().indexOf(QStringLiteral("Mode must be RUN")), -1)
      << form.lblResult()->text().toStdString();
  TfrmScriptActions again(nullptr);
  again.SetRegistryKey(key);
  // Still 2, not 3. The first form is alive here, so the typed command was saved without waiting
  // for its destruction.
  ASSERT_EQ(again.cbCommand()->count(), 2);
  EXPECT_EQ(again.cbCommand()->itemText(1), QStringLiteral("LogAdd(\"older\");"));
}

}  // namespace script_actions_form_test
}  // namespace ky
