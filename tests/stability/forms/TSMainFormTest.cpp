// The transient-stability window on the offscreen platform, over the shared nine-bus pair
// with a bolted fault at bus 8: the buttons and texts through a run's states, a Pause
// clicked while the loop runs, and a close asked during a run.
#include "stability/forms/TSMainForm.h"

#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>

#include <cstdlib>

#include <gtest/gtest.h>

#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "stability/records/TSModelLists.h"
#include "stability/records/TSResults.h"
#include "stability/run/Case9RunFixture.h"
#include "support/TestLogSinks.h"
#include "support/TestMessageSinks.h"

namespace ky {
namespace ts_main_form_test {

class TSMainFormTest : public test::Case9RunFixture {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(Case9RunFixture::SetUp());
    AddFaultAtBus8();
    Ps.TSSolution().Options().EndTime = SecondsToMinuteMicros(2.0);
    previousLog_ = SetKyLogSink(&runLog_);
  }
  void TearDown() override {
    SetKyLogSink(previousLog_);
    Case9RunFixture::TearDown();
  }

  static QPushButton* Button(TTSMainFrm& form, const char* name) {
    QPushButton* b = form.findChild<QPushButton*>(QString::fromLatin1(name));
    EXPECT_NE(b, nullptr) << name;
    return b;
  }
  static std::string Edit(TTSMainFrm& form, const char* name) {
    return form.findChild<QLineEdit*>(QString::fromLatin1(name))->text().toStdString();
  }
  // The buttons enabled, in the order Run, Pause/Continue, Abort, Do N, Run Until, Reset.
  static std::string Enabled(TTSMainFrm& form) {
    std::string s;
    for (const char* name : {"btnTSRun", "btnTSPauseContinue", "btnTSAbort", "btnDoNTimeSteps", "btnRunUntilTime",
                             "btnResetToStart"})
      s += Button(form, name)->isEnabled() ? '1' : '0';
    return s;
  }

  test::TRecordingLog runLog_;
  IKyLogSink* previousLog_ = nullptr;
};

TEST_F(TSMainFormTest, TheButtonsAndTextsFollowTheRunThroughItsStates) {
  TTSMainFrm form(Ps.TSSolution(), nullptr);
  EXPECT_EQ(form.windowTitle().toStdString(), "Transient Stability Analysis");
  EXPECT_FALSE(Button(form, "btnSaveSnapshot")->isVisibleTo(&form));
  struct TRow {
    std::function<void()> Click;
    std::string Status;  // its beginning
    std::string Enabled;
    const char* PauseCaption;
    const char* Log;  // a line that begins so
  };
  auto click = [&form](const char* name) { return [&form, name] { Button(form, name)->click(); }; };
  const TRow rows[] = {
      {[] {}, "Not Initialized", "100001", "Pause", nullptr},
      // The step commands need an initialised engine.
      {click("btnResetToStart"), "Initialized", "100110", "Pause", "Transient Stability State Initialized at "},
      {[&] {
         form.findChild<QSpinBox*>(QStringLiteral("intManualTimesteps"))->setValue(5);
         click("btnDoNTimeSteps")();
       },
       "Paused at 0.020    ", "011111", "Continue", "Transient Stability Started for 5 TimeStep(s) at "},
      {click("btnTSPauseContinue"), "Finished at 2.000", "100111", "Pause", "Transient Stability Solution Finished at "},
      // After the end, Run Until starts again from the start time.
      {[&] {
         form.findChild<QDoubleSpinBox*>(QStringLiteral("eRunUntilTime"))->setValue(1.0);
         click("btnRunUntilTime")();
       },
       "Paused at 1.000    ", "011111", "Continue", "Transient Stability Started to Run Until 1.000 at "},
      // Abort while paused is immediate and frees the results.
      {click("btnTSAbort"), "Aborted at 1.000", "100001", "Pause", nullptr},
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.Status);
    runLog_.Clear();
    row.Click();
    EXPECT_EQ(Edit(form, "eSimulationStatus").rfind(row.Status, 0), 0U) << Edit(form, "eSimulationStatus");
    EXPECT_EQ(Enabled(form), row.Enabled);
    EXPECT_EQ(Button(form, "btnTSPauseContinue")->text().toStdString(), row.PauseCaption);
    if (row.Log != nullptr) {
      EXPECT_TRUE(runLog_.Has(row.Log)) << row.Log;
    }
  }
  EXPECT_EQ(Edit(form, "eSolutionTimeToSolve"), "Solution aborted");
  EXPECT_EQ(Ps.TSSolution().Results(), nullptr);
  // The summary keeps no result values of the aborted run.
  for (const char* name : {"eSolutionStartTime", "eMaxAngleDiff", "eMaxAngleDiffTime", "eNRTotal", "eNRFactor", "eNRForBack"})
    EXPECT_EQ(Edit(form, name), "") << name;
}

// The window's run starts from the case's power flow: one that does not converge (every
// load a hundred times larger) refuses the run with the validation's error.
TEST_F(TSMainFormTest, ARunStartsFromTheSolvedPowerFlowAndNotFromAnUnsolvedOne) {
  for (TBus* bus : Ps.Buses())
    for (TBusLoad* load : bus->Loads()) load->SetOwnMWScale(load->GetOwnMWScale() * 100.0F);
  TTSMainFrm form(Ps.TSSolution(), nullptr);
  Button(form, "btnTSRun")->click();
  EXPECT_TRUE(runLog_.Has("Transient Stability Cannot Start Because of Validation Errors"));
  ASSERT_FALSE(Ps.TSSolution().Errors().empty());
  EXPECT_EQ(Ps.TSSolution().Errors().front()->GetMessage(),
            "Initial power flow did not converge -- see Message Log for details.");
  EXPECT_EQ(Edit(form, "eSimulationStatus").rfind("Not Initialized", 0), 0U) << Edit(form, "eSimulationStatus");
}

// Pause clicked while the loop runs (the click arrives through the events the loop lets
// run) stops the run at the next progress call, every 10 steps of 4 ms.
TEST_F(TSMainFormTest, PauseClickedDuringTheRunStopsAtTheNextProgressCall) {
  Ps.TSSolution().Options().UpdateDisplayNTimeStep = 10;
  int saves = 0;
  TTSMainFrm form(Ps.TSSolution(), [&saves] { ++saves; });
  std::string statusDuringRun;
  QTimer::singleShot(0, &form, [&] {
    Button(form, "btnTSPauseContinue")->click();
    statusDuringRun = Edit(form, "eSimulationStatus");
  });
  Button(form, "btnTSRun")->click();
  EXPECT_EQ(statusDuringRun, "Pause Reqested");
  EXPECT_EQ(Edit(form, "eSimulationStatus"), "Paused at 0.040    ");
  EXPECT_EQ(Button(form, "btnTSPauseContinue")->text().toStdString(), "Continue");
  EXPECT_TRUE(runLog_.Has("Transient Stability Solution was Paused at "));
  QPushButton* snapshot = Button(form, "btnSaveSnapshot");
  ASSERT_TRUE(snapshot->isVisibleTo(&form));
  ASSERT_TRUE(snapshot->isEnabled());
  snapshot->click();
  EXPECT_EQ(saves, 1);
  if (const char* folder = std::getenv("KY_FORM_IMAGES")) {
    form.resize(form.sizeHint().width(), 600);
    form.grab().save(QString::fromUtf8(folder) + "/TSMainForm.png");
  }
}

// A close asked during a run: Yes aborts the run and closes the window once the loop has
// returned (the engine lives on below the question); Cancel leaves the run going.
TEST_F(TSMainFormTest, ACloseDuringARunWaitsForTheLoopOrLeavesTheRunGoing) {
  struct TRow {
    int Answer;
    bool Closes;
    const char* Status;
  };
  for (const TRow& row : {TRow{KyResultYes, true, "Aborted at "}, TRow{KyResultCancel, false, "Finished at 2.000"}}) {
    SCOPED_TRACE(row.Answer);
    test::TQueuedAnswerSinkScope answers;
    answers.sink.answers.push_back(row.Answer);
    TTSMainFrm form(Ps.TSSolution(), nullptr);
    form.show();
    bool openDuringLoop = false, engineDuringLoop = false;
    QTimer::singleShot(0, &form, [&] {
      form.close();
      openDuringLoop = form.isVisible();
      engineDuringLoop = form.Setup().Engine() != nullptr;
    });
    Button(form, "btnTSRun")->click();
    ASSERT_EQ(answers.sink.boxes.size(), 1U);
    EXPECT_TRUE(openDuringLoop);
    EXPECT_TRUE(engineDuringLoop);
    EXPECT_EQ(form.isVisible(), !row.Closes);
    EXPECT_EQ(form.Setup().Engine() == nullptr, row.Closes);
    EXPECT_EQ(Edit(form, "eSimulationStatus").rfind(row.Status, 0), 0U) << Edit(form, "eSimulationStatus");
  }
}

}  // namespace ts_main_form_test
}  // namespace ky
