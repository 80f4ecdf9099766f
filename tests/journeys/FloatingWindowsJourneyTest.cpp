// A trainee who works with floating windows (Window > Floating Windows) and opens the training
// project again: the time-step window and the onelines of the case that goes are closed with
// it, whether they were opened before or while the windows floated, and what stays or opens
// afterwards shows the new case. Back inside the main window, the time-step window and the
// onelines are windows of its work area again.
#include "journeys/JourneyTestCase.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "analysis/timestep/TimePointList.h"
#include "analysis/timestep/forms/TimeStepForm.h"
#include "app/forms/CaseOnelineHost.h"
#include "app/shell/CaseOnelines.h"
#include "case/PowerSystem.h"
#include "foundation/CaptionLookup.h"
#include "foundation/StringClass.h"
#include "oneline/caseview/KyForm.h"
#include "support/TestSettingsFolder.h"
#include "support/TestTempPath.h"

namespace ky {
namespace floating_windows_journey {

namespace fs = std::filesystem;

// Answers as a message box does: the window's events (repaints, the run's timers) go on for
// a while before the answer comes.
class TWaitingAnswerSink : public test::TQueuedAnswerSink {
 public:
  int ShowMessageBox(const TKyMessageBoxRequest& request) override {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
    while (std::chrono::steady_clock::now() < end) QApplication::processEvents(QEventLoop::AllEvents, 20);
    return TQueuedAnswerSink::ShowMessageBox(request);
  }
};

class FloatingWindowsJourney : public test::JourneyTestCase {
 protected:
  void SetUp() override {
    test::UsePrivateSettingsFolder();
    JourneyTestCase::SetUp();
    folder_ = test::UniqueTempPath("floating_windows");
    fs::create_directories(folder_);
    fs::copy_file(fs::path(KY_RESOURCES_DIR) / "examples" / "training" / "ieee14_training.kyp", Project());
    ASSERT_FALSE(window_->FloatingWindows());
  }
  void TearDown() override {
    if (window_ && window_->FloatingWindows()) window_->SwitchFloatingWindows();
    JourneyTestCase::TearDown();
  }
  fs::path Project() const { return folder_ / "ieee14_training.kyp"; }
  ::testing::AssertionResult OpenProject() { return OpenProjectFile(Project()); }
  // Run mode (a project may have entered it already) and Study Mode.
  ::testing::AssertionResult StartStudy() {
    if (program_->Modes().Mode() != 1)
      if (::testing::AssertionResult pressed = Press("dxBarBtnRunMode"); !pressed) return pressed;
    return Press("dxBarBtnTakeNimPractice");
  }
  static std::vector<TTimeOPFForm*> TimeStepWindows() {
    std::vector<TTimeOPFForm*> forms;
    for (QWidget* widget : QApplication::allWidgets())
      if (auto* form = qobject_cast<TTimeOPFForm*>(widget)) forms.push_back(form);
    return forms;
  }
  // Every window on the screen painted now, as the screen asks it to be.
  static void PaintEveryWindow() {
    for (QWidget* top : QApplication::topLevelWidgets())
      if (top->isVisible()) top->grab();
    QApplication::processEvents();
  }
  // The onelines open all show the open case.
  static void ExpectOnelinesOfTheOpenCase() {
    ASSERT_FALSE(KyOnelineHost()->Forms().empty());
    for (TKyForm* form : KyOnelineHost()->Forms()) EXPECT_EQ(form->CaseModelReference(), GetPowerSystem());
  }
  void SnapshotOf(QWidget& widget, const std::string& name) {
    QApplication::processEvents();
    const fs::path pictures = ky::test::TestFolder();
    fs::create_directories(pictures);
    EXPECT_TRUE(widget.grab().save(QString::fromStdString((pictures / (name + ".png")).string()), "PNG"));
  }

  fs::path folder_;
};

// The time-step window of a running practice goes with its case when the project is opened
// again and the unsaved run is given up, while the message asks; the new practice has a
// window of the new case. Opened while the windows float, it is a window of its own below
// the ribbon strip.
TEST_F(FloatingWindowsJourney, TheTimeStepWindowGoesWithItsCaseWhileWindowsFloat) {
  for (const bool floatFirst : {true, false}) {
    SCOPED_TRACE(floatFirst ? "floating, then study" : "study, then floating");
    ASSERT_TRUE(OpenProject());
    if (floatFirst) {
      ASSERT_TRUE(Press("dxBarFloatingWindows"));
    }
    ASSERT_TRUE(StartStudy());
    if (!floatFirst) {
      ASSERT_TRUE(Press("dxBarFloatingWindows"));
    }
    ASSERT_EQ(TimeStepWindows().size(), 1U);
    QPointer<TTimeOPFForm> first = TimeStepWindows().front();
    EXPECT_TRUE(first->isWindow());
    EXPECT_TRUE(first->isVisible());
    EXPECT_GE(first->geometry().top(), window_->MdiArea()->mapToGlobal(QPoint()).y());
    if (floatFirst) SnapshotOf(*first, "floating_timestep_window");
    // The practice runs on: points are solved and the time data changes.
    ASSERT_TRUE(WaitFor([] { return GetPowerSystem()->TimePointList()->NextIndex >= 3; }));
    ASSERT_TRUE(GetPowerSystem()->TimePointList()->Modified());

    TWaitingAnswerSink waiting;
    waiting.answers = {KyResultOK};
    SetKyMessageSink(&waiting);
    const ::testing::AssertionResult opened = OpenProject();
    PaintEveryWindow();
    SetKyMessageSink(&sink_);
    ASSERT_TRUE(opened);
    ASSERT_EQ(waiting.boxes.size(), 1U);
    EXPECT_EQ(waiting.boxes[0].Text, GetMsgText("KyMain", "KYS_Msg_ChangesMadeTimeStepContinue"));
    EXPECT_TRUE(first.isNull());
    EXPECT_TRUE(TimeStepWindows().empty());
    ExpectOnelinesOfTheOpenCase();

    ASSERT_TRUE(StartStudy());
    ASSERT_EQ(TimeStepWindows().size(), 1U);
    TTimeOPFForm& second = *TimeStepWindows().front();
    EXPECT_EQ(&second.Case(), GetPowerSystem());
    EXPECT_TRUE(second.isVisible());
    ASSERT_TRUE(Press("dxbbtnPause"));
    PaintEveryWindow();
    ASSERT_TRUE(Press("dxBarFloatingWindows"));  // back inside the main window
    PaintEveryWindow();
  }
}

// The onelines floating as windows of their own go with their case when the project is
// opened again; the project's oneline opens anew, and back inside the main window it is a
// window of the work area showing the new case.
TEST_F(FloatingWindowsJourney, TheOnelinesGoWithTheirCaseWhileWindowsFloat) {
  ASSERT_TRUE(OpenProject());
  ASSERT_TRUE(Press("dxBarFloatingWindows"));
  ASSERT_EQ(KyOnelineHost()->Forms().size(), 1U);
  TKyCaseOnelineHost& host = *CaseOnelineHostOf(*window_);
  QPointer<QMdiSubWindow> first = host.FrameOf(*KyOnelineHost()->Forms().front());
  ASSERT_TRUE(first);
  EXPECT_TRUE(first->isWindow());

  ASSERT_TRUE(OpenProject());
  PaintEveryWindow();
  EXPECT_TRUE(first.isNull());
  ASSERT_EQ(KyOnelineHost()->Forms().size(), 1U);
  ExpectOnelinesOfTheOpenCase();
  QMdiSubWindow* frame = host.FrameOf(*KyOnelineHost()->Forms().front());
  ASSERT_NE(frame, nullptr);
  EXPECT_TRUE(frame->isWindow());
  EXPECT_TRUE(frame->isVisible());

  ASSERT_TRUE(Press("dxBarFloatingWindows"));
  PaintEveryWindow();
  EXPECT_EQ(frame->mdiArea(), window_->MdiArea());
  EXPECT_TRUE(frame->isVisible());
  ExpectOnelinesOfTheOpenCase();
  Snapshot("floating_onelines_back_in_the_area");
}

// Back inside the main window the time-step window is a window of the work area again, shown,
// whether it was opened there or while the windows floated.
TEST_F(FloatingWindowsJourney, TheTimeStepWindowComesBackIntoTheWorkArea) {
  ASSERT_TRUE(OpenProject());
  for (const bool floatFirst : {false, true}) {
    SCOPED_TRACE(floatFirst ? "opened while floating" : "opened in the work area");
    if (floatFirst) {
      ASSERT_TRUE(Press("dxBarFloatingWindows"));
    }
    // The practice starts the window; once it was closed, "Time Step Simulation..." opens it.
    ASSERT_TRUE(floatFirst ? Press("dxbbtnTimeForm") : StartStudy());
    ASSERT_EQ(TimeStepWindows().size(), 1U);
    TTimeOPFForm* form = TimeStepWindows().front();
    if (!floatFirst) {
      ASSERT_TRUE(Press("dxbbtnPause"));
      ASSERT_TRUE(Press("dxBarFloatingWindows"));
    }
    EXPECT_TRUE(form->isWindow());
    EXPECT_TRUE(form->isVisible());
    ASSERT_TRUE(Press("dxBarFloatingWindows"));
    ASSERT_EQ(TimeStepWindows().size(), 1U);
    EXPECT_EQ(TimeStepWindows().front(), form);
    auto* frame = qobject_cast<QMdiSubWindow*>(form->parentWidget());
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->mdiArea(), window_->MdiArea());
    EXPECT_TRUE(frame->isVisible());
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(QRect(QPoint(), window_->MdiArea()->viewport()->size()).intersects(frame->geometry()));
    Snapshot(floatFirst ? "floating_timestep_back_opened_floating" : "floating_timestep_back");
    delete form;  // the next round opens it while floating
  }
}

}  // namespace floating_windows_journey
}  // namespace ky
