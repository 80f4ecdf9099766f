// The main window's study and test commands (offscreen, IEEE 30-bus case with time points),
// its welcome page and its about box.
#include <gtest/gtest.h>

#include <cstdlib>

#include <QAction>
#include <QApplication>
#include <QPointer>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include <memory>

#include "analysis/timestep/TimePointList.h"
#include "app/forms/MainWindow.h"
#include "app/forms/Ribbon.h"
#include "app/forms/ShellWindows.h"
#include "app/shell/AboutTexts.h"
#include "app/shell/AppStartup.h"
#include "app/shell/Program.h"
#include "case/PowerSystem.h"
#include "foundation/SystemHelpers.h"
#include "support/ScriptTestServices.h"
#include "support/SharedData.h"
#include "support/TestCaptions.h"
#include "support/TestMessageSinks.h"

namespace ky {
namespace main_window_training_test {

// A time-step form that counts what the commands ask of it.
class TStandInForm : public IKyTimeStepForm {
 public:
  // The factory callback in the first test writes Mode directly, so this setter matters for mode
  // changes the window makes on a form that is already there.
  void SetRunControlMode(std::uint8_t mode) override { Mode = mode; }
  std::uint8_t RunControlMode() const override { return Mode; }
  // The state queries give fixed answers: the form is idle, in no timed run and not minimized.
  // DoRunClick counts a call but leaves Running() false, so a second command meets the same idle
  // form.
  bool Running() const override { return false; }
  bool TimedRunInProgress() const override { return false; }
  bool IsMinimized() const override { return false; }
  void ShowNormal() override {}
  void ShowForm(bool) override { ++Shows; }
  void DoRunClick() override { ++Runs; }
  void DoInitRunClick() override { ++Resets; }
  void DoSinglePointClick() override { ++Points; }
  int StepControlIndex() const override { return 0; }
  void SetStepControlIndex(int) override {}
  void StepControlClick() override {}
  int Scale() const override { return ScaleValue; }
  void SetScale(int scale) override { ScaleValue = scale; }
  void ScaleChange() override {}
  // Starts at 255, the top of the type's range, until a mode is written.
  std::uint8_t Mode = 255;
  int Shows = 0, Runs = 0, Resets = 0, Points = 0, ScaleValue = 1;
};

// Each test gets a program, window and sink of its own. It opens cases through the window's own
// command, so the training state follows the opening as it does for a user.
class MainWindowTrainingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RunProgramStartup();
    test::ResetScriptCaseState();
    previousSink_ = SetKyMessageSink(&sink_);
    program_ = std::make_unique<TKyProgram>();
    window_ = std::make_unique<TKyMainWindow>(*program_);
    // Installed a second time because the window puts its own sink in while it is built; otherwise
    // its boxes would bypass sink_. The return value is dropped so that previousSink_ keeps the
    // sink from before the fixture.
    SetKyMessageSink(&sink_);
  }
  void TearDown() override {
    // The window was built on a reference to *program_, so it goes first. The sink is put back
    // before sink_ itself ends with the fixture, which would leave the global pointer dangling.
    window_.reset();
    program_.reset();
    SetKyMessageSink(previousSink_);
    test::ResetScriptCaseState();
  }
  // The case in Run mode with three time points.
  void OpenWithTimePoints() {
    const std::string file = test::SharedDataFolder() + "/cases/raw/mp_case_ieee30_v33.raw";
    ASSERT_TRUE(test::SharedDataFile(file));
    ASSERT_TRUE(window_->OpenCaseCommand(file, 2));
    TPowerSystem* ps = program_->Session().Case();
    ASSERT_NE(ps, nullptr);
    // Every call hands the case a new list. A raw pointer taken from TimePointList() earlier must
    // not be used after a second call.
    ps->SetTimePointList(std::make_shared<TKyOPFTimePointList>(ps));
    bool added = false;
    for (const double hour : {0.0, 1.0, 2.0}) ps->TimePointList()->AddTimePoint(hour, added);
    // A fatal check in here returns from this helper alone, so callers wrap the call in
    // ASSERT_NO_FATAL_FAILURE to stop the test as well.
    ASSERT_EQ(ps->TimePointList()->Count(), 3);
    ASSERT_TRUE(program_->Modes().EnterRunMode());
    window_->UpdateRibbonState(0, true);
  }
  // Triggering a disabled QAction does nothing and reports nothing, so a press without effect can
  // also mean the command was off. The name must be one the window knows, as the result is used
  // unchecked.
  void Press(std::string_view name) { window_->Command(name)->trigger(); }
  bool Enabled(std::string_view name) { return window_->RibbonModel().Item(name)->Enabled; }

  test::TProgramCaptions captions_;
  test::TQueuedAnswerSink sink_;
  IKyMessageSink* previousSink_ = nullptr;
  std::unique_ptr<TKyProgram> program_;
  std::unique_ptr<TKyMainWindow> window_;
};

TEST_F(MainWindowTrainingTest, WithoutATimeStepFormTheRunCommandsDoNothingAndAFormIsDrivenOnceThere) {
  EXPECT_FALSE(Enabled("dxBarBtnTakeNimTest"));  // no case
  ASSERT_NO_FATAL_FAILURE(OpenWithTimePoints());
  TKyOPFTimePointList* points = program_->Session().Case()->TimePointList();
  // With three points the indices run from 0 to 2, so 3 stands past the last one. A command that
  // stepped or reset the list would show as a changed number below.
  points->NextIndex = 3;
  for (const char* name : {"dxbbtnDoRun", "dxbbtnSolveNext", "dxbbtnReset", "dxbbtnPause", "dxBarSolvePrevious", "dxbbtnTimed"})
    Press(name);
  window_->Commands().ChangeValue("dxbseScale", -1, "60");
  EXPECT_EQ(points->NextIndex, 3);
  EXPECT_TRUE(sink_.boxes.empty());
  // Practice, then the test is no longer offered until a case is opened again.
  std::unique_ptr<TStandInForm> form;
  // The test owns the form and the window gets raw pointers: the first callback hands out the
  // present form or null, the second makes one in the mode asked for. Resetting the unique_ptr is
  // therefore enough to make the form vanish for the window.
  window_->SetTimeStepForms({[&form]() -> IKyTimeStepForm* { return form.get(); },
                             [&form](std::uint8_t mode) -> IKyTimeStepForm* {
                               form = std::make_unique<TStandInForm>();
                               form->Mode = mode;
                               return form.get();
                             }});
  ASSERT_TRUE(Enabled("dxBarBtnTakeNimPractice"));
  ASSERT_TRUE(Enabled("dxBarBtnTakeNimTest"));
  Press("dxBarBtnTakeNimPractice");
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->Mode, KyTimeStepModeStudy);
  EXPECT_EQ(form->Runs, 1);
  EXPECT_EQ(window_->Training().TrainingState(), 1);
  // Enabled() reads flags stored in the ribbon model, so they are refreshed before the new
  // training state is checked.
  window_->UpdateRibbonState(0, true);
  EXPECT_TRUE(Enabled("dxBarBtnTakeNimPractice"));
  EXPECT_FALSE(Enabled("dxBarBtnTakeNimTest"));
  EXPECT_EQ(window_->RibbonModel().Item("dxbbtnDoRun")->Visible, 2);  // the form is open
  Press("dxBarSolvePrevious");
  EXPECT_EQ(points->NextIndex, 1);
  EXPECT_EQ(form->Points, 1);
  window_->Commands().ChangeValue("dxbseScale", -1, "120");
  EXPECT_EQ(form->ScaleValue, 120);
  // Reopening the case starts the training afresh.
  form.reset();
  ASSERT_NO_FATAL_FAILURE(OpenWithTimePoints());
  EXPECT_EQ(window_->Training().TrainingState(), 0);
  EXPECT_TRUE(Enabled("dxBarBtnTakeNimTest"));
}

TEST_F(MainWindowTrainingTest, TheWelcomePageComesWithoutACaseAndAboutLeavesNoneWhileACaseIsOpen) {
  // The about box closes with OK; its packages memo hands the focus on to OK.
  const auto closeAbout = [] {
    // Queued before About is pressed, because the box is modal and holds up the press until it
    // closes. The zero timer fires inside the box's own event loop; each call closes one box, so
    // every press needs a new one.
    QTimer::singleShot(0, [] {
      auto* box = qobject_cast<TKyAboutBox*>(QApplication::activeModalWidget());
      ASSERT_NE(box, nullptr);
      EXPECT_NE(box->findChild<QWidget*>("BuildDate"), nullptr);
      if (const char* folder = std::getenv("KY_FORM_IMAGES")) box->grab().save(QString::fromUtf8(folder) + "/AboutBox.png");
      box->OKButton()->click();
    });
  };
  window_->show();
  QApplication::processEvents();
  // A QPointer turns null when its widget is destroyed, which is how the check after About tells a
  // rebuilt page from the old one kept.
  QPointer<QWidget> first = window_->WelcomePage();
  ASSERT_NE(first, nullptr);
  if (const char* folder = std::getenv("KY_FORM_IMAGES")) window_->grab().save(QString::fromUtf8(folder) + "/WelcomePage.png");
  auto* memo = first->findChild<QPlainTextEdit*>("memoNim");
  ASSERT_NE(memo, nullptr);
  EXPECT_TRUE(memo->toPlainText().startsWith("Choose File / Open Case to open an existing case."));
  const int year = BuildYearOf(GetBuildDateText());
  // The memo check below looks for digits anywhere in the text, so a year read as 0 would match
  // inside 2020. The lower bound rules that out.
  EXPECT_GT(year, 2000);
  EXPECT_TRUE(first->findChild<QPlainTextEdit*>("memoCRNim")->toPlainText().contains(QString::number(year)));
  // About made the page afresh.
  closeAbout();
  Press("About3");
  EXPECT_TRUE(first.isNull());
  ASSERT_NE(window_->WelcomePage(), nullptr);
  // With a case open, no page is left behind.
  const std::string file = test::SharedDataFolder() + "/cases/raw/mp_case_ieee30_v33.raw";
  ASSERT_TRUE(test::SharedDataFile(file));
  ASSERT_TRUE(window_->OpenCaseCommand(file, 2));
  EXPECT_EQ(window_->WelcomePage(), nullptr);
  // The window is the parent and owns this plain widget. It stands in for a leftover page, which
  // About has to clear rather than replace while a case is open.
  window_->SetWelcomePage(new QWidget(window_.get()));  // one left from before
  closeAbout();
  Press("About3");
  EXPECT_EQ(window_->WelcomePage(), nullptr);
}

}  // namespace main_window_training_test
}  // namespace ky
