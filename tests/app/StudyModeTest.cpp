// Study and test mode without widgets: the commands against a stand-in time-step form, and the
// rule that leads a trainee from practice to one test per opened case.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/shell/RibbonModel.h"
#include "app/shell/StudyMode.h"

namespace ky {
namespace study_mode_test {

using TCalls = std::vector<std::string>;

// Actions append to the shared log, while the setters for step and scale and the minimized flag
// stay silent. A test can therefore compare the whole sequence of actions in one go. Running and
// TimedRunInProgress stay false here; tests that need a run in progress set it in the ribbon
// snapshot instead.
class TStandInForm : public IKyTimeStepForm {
 public:
  // The log is held by reference, so it must outlive the form. THost declares calls before form,
  // so the form is destroyed first.
  explicit TStandInForm(TCalls& calls) : calls_(calls) {}
  void SetRunControlMode(std::uint8_t mode) override {
    Mode = mode;
    calls_.push_back("mode " + std::to_string(mode));
  }
  // A form whose Mode was not set holds -1, which this cast turns into 255.
  std::uint8_t RunControlMode() const override { return static_cast<std::uint8_t>(Mode); }
  bool Running() const override { return false; }
  bool TimedRunInProgress() const override { return false; }
  bool IsMinimized() const override { return Minimized; }
  void ShowNormal() override {
    Minimized = false;
    calls_.push_back("normal");
  }
  void ShowForm(bool front) override { calls_.push_back(front ? "show front" : "show"); }
  void DoRunClick() override { calls_.push_back("run"); }
  void DoInitRunClick() override { calls_.push_back("reset"); }
  void DoSinglePointClick() override { calls_.push_back("point"); }
  int StepControlIndex() const override { return Step; }
  void SetStepControlIndex(int index) override { Step = index; }
  // The entry carries the index held at the click, so "step 1" also shows that the index was set
  // before the click was sent.
  void StepControlClick() override { calls_.push_back("step " + std::to_string(Step)); }
  int Scale() const override { return ScaleValue; }
  void SetScale(int scale) override { ScaleValue = scale; }
  void ScaleChange() override { calls_.push_back("scale " + std::to_string(ScaleValue)); }

  int Mode = -1;
  bool Minimized = false;
  int Step = 0;
  int ScaleValue = 0;

 private:
  TCalls& calls_;
};

// Owns the form and shares one log with it, so host calls and form calls appear in the order they
// happened. The form is null until a command creates it or a test calls OpenForm.
class THost : public IKyTrainingHost {
 public:
  IKyTimeStepForm* OpenTimeStepForm() override { return form.get(); }
  IKyTimeStepForm* CreateTimeStepForm(std::uint8_t mode) override {
    // Logged before the canCreate check, so even a refused attempt leaves an entry, and an empty
    // log proves that no creation was tried.
    calls.push_back("create " + std::to_string(mode));
    if (!canCreate) return nullptr;
    form = std::make_unique<TStandInForm>(calls);
    // Writes the field directly, so a created form logs "create 10" without a "mode 10" after it.
    form->Mode = mode;
    return form.get();
  }
  int TimePointCount() const override { return points; }
  // Hands out a pointer into the host, so what a command writes through it shows up in next. With
  // no points the result is null, which commands have to allow for.
  std::int32_t* NextTimePointIndex() override { return points > 0 ? &next : nullptr; }
  void ActivateNextChild() override { calls.push_back("next child"); }
  void RefreshRibbon(int section) override { calls.push_back("refresh " + std::to_string(section)); }
  void UpdateFloatingHeightLimit() override { calls.push_back("height"); }
  TKyRibbonModel& Ribbon() override { return model; }

  // Puts a form in place without a log entry and leaves the training state of the commands
  // untouched.
  void OpenForm() { form = std::make_unique<TStandInForm>(calls); }

  TCalls calls;
  std::unique_ptr<TStandInForm> form;
  bool canCreate = true;
  int points = 24;
  std::int32_t next = 5;
  TKyRibbonModel model;
};

bool Enabled(const TKyRibbonModel& model, const char* name) {
  const TKyRibbonModel::TItemState* item = model.Item(name);
  // A missing item fails the test here but does not stop it, so the return below must still guard
  // against null.
  EXPECT_NE(item, nullptr) << name;
  return item && item->Enabled;
}

// Study, test, abort: which of the three commands the model shows enabled.
std::string TrainingButtons(const TKyRibbonModel& model) {
  // The letters keep fixed places: "ST-" means study and test are enabled and abort is not.
  return std::string(Enabled(model, "dxBarBtnTakeNimPractice") ? "S" : "-") +
         (Enabled(model, "dxBarBtnTakeNimTest") ? "T" : "-") + (Enabled(model, "dxBarBtnAbortNimTest") ? "A" : "-");
}

TEST(StudyModeTest, WithoutATimeStepFormTheRunCommandsDoNothing) {
  TKyTrainingCommands commands;
  THost host;
  host.canCreate = false;
  commands.DoRunClick(host);
  commands.SolveNextClick(host);
  commands.ResetClick(host);
  commands.PauseClick(host);
  commands.SolvePreviousClick(host);
  commands.TimedClick(host);
  commands.TimeScaleChange(host, 60);
  EXPECT_TRUE(host.calls.empty());
  EXPECT_EQ(host.next, 5);
  // Abort Test only refreshes the study and test commands and disables itself.
  host.model.Enable("dxBarBtnAbortNimTest", true);
  commands.AbortTestClick(host);
  EXPECT_EQ(host.calls, (TCalls{"refresh 10"}));
  EXPECT_FALSE(Enabled(host.model, "dxBarBtnAbortNimTest"));
}

TEST(StudyModeTest, WithAFormButNoTimePointsOnlyTimedSteppingAndTheScaleAct) {
  TKyTrainingCommands commands;
  THost host;
  host.points = 0;
  host.OpenForm();
  commands.DoRunClick(host);
  commands.SolveNextClick(host);
  commands.ResetClick(host);
  commands.PauseClick(host);
  commands.SolvePreviousClick(host);
  EXPECT_TRUE(host.calls.empty());
  // The step index starts at 0, so two clicks switch it to 1 and back to 0.
  commands.TimedClick(host);
  commands.TimedClick(host);
  commands.TimeScaleChange(host, 5000);  // the spin edit's range is 1 to 3600
  EXPECT_EQ(host.calls, (TCalls{"step 1", "step 0", "scale 3600"}));
}

TEST(StudyModeTest, SolvePreviousSolvesThePointBeforeTheLastOneAndNeverBeforeTheFirst) {
  const struct {
    std::int32_t next, solved;
  } cases[] = {{1, 1}, {2, 1}, {3, 1}, {5, 3}, {24, 22}};
  for (const auto& c : cases) {
    TKyTrainingCommands commands;
    THost host;
    host.OpenForm();
    host.next = c.next;
    commands.SolvePreviousClick(host);
    EXPECT_EQ(host.next, c.solved) << c.next;
    EXPECT_EQ(host.calls, (TCalls{"point"})) << c.next;
  }
}

TEST(StudyModeTest, StudyModeMakesTheFormInPracticeAndStartsTheRun) {
  TKyTrainingCommands commands;
  THost host;
  commands.StudyModeClick(host);
  EXPECT_EQ(host.calls, (TCalls{"create 10", "show", "next child", "run", "refresh 8"}));
  EXPECT_EQ(commands.TrainingState(), 1);
  EXPECT_EQ(commands.TimeStepStartMode(), KyTimeStepModeStudy);
  // The host only logs a refresh, so these button states were written to the model by the click
  // itself.
  EXPECT_EQ(TrainingButtons(host.model), "--A");
}

TEST(StudyModeTest, TakeTestOnAnOpenPracticeFormSwitchesToTestResetsAndRuns) {
  TKyTrainingCommands commands;
  THost host;
  commands.StudyModeClick(host);
  host.calls.clear();
  commands.TakeTestClick(host);
  // The practice form is reused, hence "mode 0" and no "create". The reset has to come before the
  // run.
  EXPECT_EQ(host.calls, (TCalls{"mode 0", "show", "next child", "reset", "run", "refresh 8"}));
  EXPECT_EQ(host.form->Mode, KyTimeStepModeTest);
  EXPECT_EQ(commands.TrainingState(), 2);
  EXPECT_EQ(commands.TimeStepStartMode(), KyTimeStepModeTest);
  EXPECT_EQ(TrainingButtons(host.model), "--A");
  // A test's form that went comes back free by "Time Step Simulation...", as the open one
  // is freed: no test runs in it, and its run is to be scored.
  host.form.reset();
  host.calls.clear();
  commands.TimeFormClick(host);
  EXPECT_EQ(host.calls, (TCalls{"create 100", "show front", "refresh 8", "height"}));
  EXPECT_EQ(commands.TimeStepStartMode(), KyTimeStepModeTest);
  // Opening a case makes the test possible again.
  commands.CaseOpened();
  EXPECT_EQ(commands.TrainingState(), 0);
  EXPECT_EQ(commands.TimeStepStartMode(), KyTimeStepModeStudy);
}

TEST(StudyModeTest, TimeStepSimulationOnAnOpenFormReopensItUnlocked) {
  TKyTrainingCommands commands;
  THost host;
  host.OpenForm();
  host.form->Mode = KyTimeStepModeTest;
  // Only a minimized form gets the "normal" entry, which must come before the form is shown.
  host.form->Minimized = true;
  commands.TimeFormClick(host);
  EXPECT_EQ(host.form->Mode, KyTimeStepModeFull);
  EXPECT_EQ(host.calls, (TCalls{"mode 100", "normal", "show front", "refresh 8", "height"}));
  // Abort Test with the form open resets the run.
  host.calls.clear();
  commands.AbortTestClick(host);
  // With a form open there is no "refresh 10", unlike the abort without a form.
  EXPECT_EQ(host.calls, (TCalls{"reset"}));
}

// The course of training on the full refresh: practise any number of times, take the test
// once per opened case, abort only a timed run; nothing outside Run mode or without points.
TEST(StudyModeTest, TheFullRefreshLeadsFromPracticeToOneTest) {
  TKyTrainingCommands commands;
  THost host;
  TKyRibbonSnapshot s;
  s.CaseOpen = true;
  s.Mode = 1;
  s.TimePointCount = 3;
  // Captures by reference, so later changes to the snapshot and to the training state held in
  // commands count in the next call. Section 0 is the full refresh.
  const auto rule = [&](int section) {
    commands.RibbonRule(host.model, s, section);
    return TrainingButtons(host.model);
  };
  EXPECT_EQ(rule(0), "ST-");
  commands.StudyModeClick(host);
  EXPECT_EQ(rule(0), "S--");
  s.TimedRunInProgress = true;
  // A timed run outranks the training state: study is withdrawn and only abort remains.
  EXPECT_EQ(rule(0), "--A");
  s.TimedRunInProgress = false;
  commands.TakeTestClick(host);
  EXPECT_EQ(rule(0), "---");
  EXPECT_EQ(rule(10), "ST-");  // the study and test section alone offers both
  commands.CaseOpened();
  EXPECT_EQ(rule(0), "ST-");
  s.Mode = 0;
  EXPECT_EQ(rule(0), "---");
  EXPECT_EQ(rule(10), "---");
  s.Mode = 1;
  s.TimePointCount = 0;
  EXPECT_EQ(rule(0), "---");
}

TEST(StudyModeTest, TheTimeStepSectionLocksTheRunControlsInATest) {
  TKyTrainingCommands commands;
  THost host;
  TKyRibbonSnapshot s;
  s.CaseOpen = true;
  s.Mode = 1;
  s.TimePointCount = 3;
  // No form: the run items are hidden, and the form command waits for practice or a test.
  commands.RibbonRule(host.model, s, 8);
  EXPECT_EQ(host.model.Item("dxbbtnDoRun")->Visible, 0);
  EXPECT_EQ(host.model.Item("dxbseScale")->Visible, 0);
  EXPECT_FALSE(Enabled(host.model, "dxbbtnTimeForm"));
  // The run controls need a mode other than 0 and no run in progress. Pause needs a run in a mode
  // other than 0, so a running test, {0, true}, offers neither.
  const struct {
    int mode;
    bool running;
    bool controls, pause;
  } cases[] = {{10, false, true, false}, {0, false, false, false}, {100, true, false, true}, {0, true, false, false}};
  // Moves the training state on from 0, which is what enables the form command checked after the
  // loop. The rule learns of the open form from the snapshot.
  commands.StudyModeClick(host);
  s.TimeStepFormOpen = true;
  s.TimeScale = 60;
  s.TimedStepping = true;
  for (const auto& c : cases) {
    s.RunControlMode = c.mode;
    s.TimePointsRunning = c.running;
    // The model keeps its state between passes, so abort is switched on each time; finding it
    // disabled then proves that the rule did it.
    host.model.Enable("dxBarBtnAbortNimTest", true);
    commands.RibbonRule(host.model, s, 8);
    for (const char* name : {"dxbbtnReset", "dxbbtnDoRun", "dxbbtnSolveNext", "dxbbtnTimed", "dxbseScale"})
      EXPECT_EQ(Enabled(host.model, name), c.controls) << name << " mode " << c.mode << " running " << c.running;
    EXPECT_EQ(Enabled(host.model, "dxbbtnPause"), c.pause) << c.mode << " " << c.running;
    // Abort follows the running flag alone, whatever the mode.
    EXPECT_EQ(Enabled(host.model, "dxBarBtnAbortNimTest"), c.running) << c.mode << " " << c.running;
  }
  EXPECT_TRUE(Enabled(host.model, "dxbbtnTimeForm"));
  // Visible is a number here, not a flag: 2 with the form open, against 0 without one.
  EXPECT_EQ(host.model.Item("dxbbtnDoRun")->Visible, 2);
  EXPECT_EQ(host.model.Item("dxbseScale")->Text, u"60");
  EXPECT_TRUE(host.model.Item("dxbbtnTimed")->Down);
}

}  // namespace study_mode_test
}  // namespace ky
