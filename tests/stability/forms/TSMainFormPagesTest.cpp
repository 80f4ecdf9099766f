// The pages of the transient-stability window on the offscreen platform, over the shared
// nine-bus pair: every option control writes its option and shows it again, the time step
// in its unit, the frequency, the step tree, the events list, the validation page and the
// input file.
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTreeWidget>

#include <filesystem>
#include <memory>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "foundation/KyStream.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "foundation/StringClass.h"
#include "network/buses/GenTSModels.h"
#include "options/SimulationOptions.h"
#include "options/SolutionOptions.h"
#include "stability/forms/TSEventGrid.h"
#include "stability/forms/TSMainForm.h"
#include "stability/forms/TSResultInputGrid.h"
#include "stability/plots/TSPlots.h"
#include "stability/records/TSEvents.h"
#include "stability/run/Case9RunFixture.h"
#include "support/TestLogSinks.h"
#include "support/TestMessageSinks.h"
#include "support/TestTempPath.h"

namespace ky {
namespace ts_main_form_pages_test {

namespace fs = std::filesystem;

// Works the pages of a TTSMainFrm through its child widgets and compares the outcome with the
// options, events, plots and files on the solution side. The tests build their form over
// Ps.TSSolution(), so the form and the test look at the same records. A control is looked up by
// object name, clicked or set, and the stored value is read on the following line, since the
// form's handlers run before the call returns. SetUp puts a recording log and a queue of
// message-box answers in place before a form exists, and TearDown takes them away before the base
// fixture goes.
class TSMainFormPagesTest : public test::Case9RunFixture {
 protected:
  // A fatal failure in the base SetUp ends this one too, and gtest then skips the test body. The
  // plot types are registered here so that the tests which make plots find them.
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(Case9RunFixture::SetUp());
    RegisterTSPlots();
    // SetKyLogSink hands back the sink it replaces. It is kept because log_ is a member of the
    // fixture and must be out of use again before the fixture object is destroyed.
    previousLog_ = SetKyLogSink(&log_);
    answers_ = std::make_unique<test::TQueuedAnswerSinkScope>();
  }
  void TearDown() override {
    // Undone in the reverse order of SetUp, so that the base fixture's own sinks are back in place
    // when its TearDown runs.
    answers_.reset();
    SetKyLogSink(previousLog_);
    Case9RunFixture::TearDown();
  }
  // findChild matches on type as well as name, so a control of the right name but another class
  // also comes back null. The check is an EXPECT because gtest's ASSERT macros cannot be used in a
  // function that returns a value.
  template <class W>
  static W* Find(TTSMainFrm& form, const char* name) {
    W* w = form.findChild<W*>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  // Gives a radio button of a group box by its position among the box's child objects, which is
  // not necessarily its position on the screen. QList::value returns null for an index past the
  // end, where operator[] would be out of range.
  static QRadioButton* Item(TTSMainFrm& form, const char* group, int index) {
    auto* box = Find<QGroupBox>(form, group);
    const QList<QRadioButton*> radios = box->findChildren<QRadioButton*>();
    EXPECT_LT(index, radios.size()) << group;
    return radios.value(index);
  }
  // Switches off the active machine model of each generator and passes over generators that have
  // none. The tests use it to make validation report an error, which then blocks the save as well.
  void DeactivateMachines() {
    for (TGen* g : Ps.Gens())
      if (TTSGenericObject* machine = g->TSModels().Machines.GetActiveModel()) machine->SetActive(false);
  }
  test::TRecordingLog log_;
  IKyLogSink* previousLog_ = nullptr;
  // Made after the fixture installs its own sink.
  std::unique_ptr<test::TQueuedAnswerSinkScope> answers_;
};

TEST_F(TSMainFormPagesTest, EveryOptionControlWritesItsOptionAndShowsItAgain) {
  TTSMainFrm form(Ps.TSSolution(), nullptr);
  // A reference to the live options: the lambdas and pointers in the tables below read it after
  // the control has been worked, so they see the new value and not a copy taken here.
  TTSOptionValues& o = Ps.TSSolution().Options();
  // Radio groups: the item clicked is the option stored.
  struct Radio {
    const char* group;
    int item;
    std::function<int()> option;
  };
  // None of the items is 0, so a group that merely stored a zero would fail. For the bus ID format
  // only the low seven bits are compared: a stored 0x87 would still count as item 7. The
  // infinite-bus row has to stay behind the angle reference row, because choosing infinite buses
  // disables the angle reference group and a click on a disabled button does nothing.
  const Radio radios[] = {
      {"radioTSStorage", 2, [&] { return int{o.StorageOption}; }},
      {"radioInputDisplayZPU", 1, [&] { return int{o.MVABaseForInputDisplay}; }},
      {"radioResultBusIDFormat", 7, [&] { return o.BusIDFormat & 0x7F; }},
      {"radioConfirm", 2, [&] { return int{o.SaveConfirmation}; }},
      {"radioUnsupportedModels", 1, [&] { return int{o.ValidationAllowUnSupportedModel}; }},
      {"radioMinMaxValues", 2, [&] { return int{o.SaveMinMaxValues}; }},
      {"radioAngleReferenceOption", 4, [&] { return int{o.AngleReferenceOption}; }},
      {"radioFastValving", 1, [&] { return int{o.FastValvingOption}; }},
      {"RadioDefaultLoadModel", 3, [&] { return int{o.DefaultLoadModel}; }},
      {"radioInfiniteBuses", 1, [&] { return int{o.InfiniteBusModeling}; }},
  };
  for (const Radio& r : radios) {
    // click() acts as a user does and emits clicked; setChecked would emit only toggled, and a
    // handler tied to the click would not run.
    Item(form, r.group, r.item)->click();
    EXPECT_EQ(r.option(), r.item) << r.group;
  }
  // Check boxes: toggled twice, the option follows.
  struct Check {
    const char* name;
    bool* option;
  };
  const Check checks[] = {{"checkResultsShowResultsPageWhenDone", &o.ShowResultPageWhenDone},
                          {"checkTimeStepUpdateResults", &o.TimeStepUpdateResults},
                          {"checkTransferResultsOnManualTimestep", &o.TransferOnManualTimeStep},
                          {"checkTransferResultsOnRunUntil", &o.TransferOnRunUntil},
                          {"checkTimeStepUpdateTransferToPF", &o.TimeStepUpdateTransferToPF},
                          {"checkTransferForEvents", &o.TransferImmediatelyForEvents},
                          {"checkRunRealTime", &o.RunInRealTime},
                          {"checkInitRefAngleAtZero", &o.InitRefAngleAtZero},
                          {"checkIgnoreSpeedInSwing", &o.IgnoreSpeedEffects},
                          {"checkIgnoreSpeedInStatorVoltage", &o.IgnoreStatorSpeedVoltage},
                          {"checkSaveForOpenDevices", &o.SaveResultsForOpenDevices},
                          {"checkUseVoltExtrapolate", &o.UseVoltageExtrapolation}};
  for (const Check& c : checks) {
    auto* box = Find<QCheckBox>(form, c.name);
    // The starting value is read and not assumed, so the row holds for either default. The second
    // click puts the option back to what it was.
    const bool before = *c.option;
    box->click();
    EXPECT_EQ(*c.option, !before) << c.name;
    box->click();
    EXPECT_EQ(*c.option, before) << c.name;
  }
  // Number edits: the value set is the option stored (times in time records).
  struct Number {
    const char* name;
    double value;
    std::function<double()> option;
  };
  // The lambdas turn the stored form back into the unit of the box. A time step of 0.004 s is
  // stored as 4000 and divided by 1e6; a tolerance of 0.05 is stored per unit, which on the 100
  // base is 0.0005, and multiplied by the base again.
  const Number numbers[] = {
      {"eStartTime", 0.5, [&] { return MinuteMicrosToSeconds(o.StartTime); }},
      {"eEndTime", 75.25, [&] { return MinuteMicrosToSeconds(o.EndTime); }},
      {"eTimeStep", 0.004, [&] { return o.TimeStep / 1e6; }},
      {"realRealTimeSlowDown", 2.5, [&] { return double{o.RealTimeSlowdown}; }},
      {"editSaveMinMaxValuesTime", 1.25, [&] { return MinuteMicrosToSeconds(o.SaveMinMaxValuesTime); }},
      {"editFastValvingParameter", 0.3, [&] { return o.FastValvingParameter; }},
      {"spinMaxAngleDifference", 360, [&] { return o.MaxAngleDifference; }},
      {"KyRealInnerLoopScalar", 0.5, [&] { return double{o.InnerLoopScalar}; }},
      {"spinKySolutionTolerance", 0.05, [&] { return o.ConvergenceTol * GetSBase(); }},
  };
  for (const Number& n : numbers) {
    // QDoubleSpinBox clamps a value to its range and rounds it to its decimals, so the comparison
    // also shows that the box admits the number as given.
    Find<QDoubleSpinBox>(form, n.name)->setValue(n.value);
    EXPECT_NEAR(n.option(), n.value, 1e-6) << n.name;
  }
  // The third element points into the options, so the comparison reads what the handler stored.
  // These are counts and are compared exactly.
  for (auto [name, value, option] : {std::tuple{"intUpdateDisplayNTimeStep", 7, &o.UpdateDisplayNTimeStep},
                                     std::tuple{"spinMaxItr", 40, &o.MaxItr},
                                     std::tuple{"intManualTimesteps", 12, &o.ManualTimeSteps}}) {
    Find<QSpinBox>(form, name)->setValue(value);
    EXPECT_EQ(*option, value) << name;
  }
  Find<QSpinBox>(form, "spinTimeStepsPerSave")->setValue(3);
  EXPECT_EQ(o.SaveResultsTimeStepsPerSave, 3);

  // A second window shows every value the first stored.
  TTSMainFrm shown(Ps.TSSolution(), nullptr);
  // The infinite-bus choice has disabled the angle reference group by now, but isChecked still
  // tells which of its buttons is set.
  for (const Radio& r : radios) EXPECT_TRUE(Item(shown, r.group, r.item)->isChecked()) << r.group;
  for (const Number& n : numbers) EXPECT_NEAR(Find<QDoubleSpinBox>(shown, n.name)->value(), n.value, 1e-6) << n.name;
  // The min/max group was left on item 2 above, the choice that shows this field. isHidden is
  // asked and not isVisible, since the children of a window that was never shown all count as not
  // visible.
  EXPECT_FALSE(Find<QDoubleSpinBox>(shown, "editSaveMinMaxValuesTime")->isHidden());
  EXPECT_EQ(Find<QLineEdit>(shown, "eSBase")->text(), QStringLiteral("100.00"));
}

TEST_F(TSMainFormPagesTest, TheTimeStepUnitAndTheDependentControls) {
  TTSOptionValues& o = Ps.TSSolution().Options();
  // Set before the form is built, so that its constructor finds a step of 20000 microseconds, 0.02
  // s, with seconds as the unit.
  o.TimeStep = 20000;
  o.UseCyclesForTimeStep = false;
  std::string message;
  // The conversion between seconds and cycles depends on the frequency, so it is fixed at 60 here;
  // the numbers below hold for no other value.
  ASSERT_TRUE(TTesSimulationOptions::setFreqModel(60, message));
  TTSMainFrm form(Ps.TSSolution(), nullptr);
  auto* step = Find<QDoubleSpinBox>(form, "eTimeStep");
  Item(form, "radioTimeStepUnits", 1)->click();
  // 0.02 s at 60 Hz is 0.02 * 60 = 1.2 cycles.
  EXPECT_EQ(step->text(), QStringLiteral("1.200"));
  // The stored integer changes its scale with the unit: thousandths of a cycle now, so 1.2 becomes
  // 1200, where it was microseconds before. TimeStep can therefore be read only together with
  // UseCyclesForTimeStep.
  EXPECT_EQ(o.TimeStep, 1200);
  EXPECT_EQ(Find<QLabel>(form, "labelTimeStep")->text(), QStringLiteral("Time Step (cycles)"));
  // The way back: 1200 thousandths are 1.2 cycles, 1.2 / 60 is 0.02 s, and the stored step is
  // exactly the 20000 it started from.
  Item(form, "radioTimeStepUnits", 0)->click();
  EXPECT_EQ(step->text(), QStringLiteral("0.020000"));
  EXPECT_EQ(o.TimeStep, 20000);
  EXPECT_EQ(Find<QDoubleSpinBox>(form, "spinNomFreq")->value(), 60.0);

  // Infinite slack buses disable the angle reference; min/max custom time only for Custom.
  Item(form, "radioInfiniteBuses", 1)->click();
  EXPECT_FALSE(Find<QGroupBox>(form, "radioAngleReferenceOption")->isEnabled());
  EXPECT_FALSE(Find<QComboBox>(form, "comboAngleRefGen")->isEnabled());
  Item(form, "radioInfiniteBuses", 0)->click();
  EXPECT_TRUE(Find<QComboBox>(form, "comboAngleRefGen")->isEnabled());
  Item(form, "radioMinMaxValues", 0)->click();
  EXPECT_TRUE(Find<QDoubleSpinBox>(form, "editSaveMinMaxValuesTime")->isHidden());
  // The angle reference generator chosen is stored by bus and ID.
  auto* gens = Find<QComboBox>(form, "comboAngleRefGen");
  // Fatal on a mismatch, because the lines below read and choose the entry at index 2.
  ASSERT_EQ(gens->count(), 3);
  // The list follows the order of Ps.Gens(), so the last generator is the last entry. Its text is
  // the bus number, the bus name in brackets and the ID without its padding.
  const TGen* last = Ps.Gens().back();
  EXPECT_EQ(gens->itemText(2).toStdString(), std::to_string(last->GetBus()->GetBusNum()) + " (" +
                                                 last->GetBus()->GetName() + ") #" + TrimCopy(last->GetID()));
  gens->setCurrentIndex(2);
  // Qt emits activated for a choice made by the user, not for setCurrentIndex, so the signal is
  // sent by hand after the index is in place.
  emit gens->activated(2);
  EXPECT_EQ(o.AngleRefGenNum, Ps.Gens().back()->GetBus()->GetBusNum());
}

// Takes the expected text from the options class's own field descriptions, so a reworded
// description needs no change here.
TEST_F(TSMainFormPagesTest, OptionControlsWithAFieldNameShowItsDescriptionAsHint) {
  TTSMainFrm form(Ps.TSSolution(), nullptr);
  const TKyObjectClass& options = Ps.TSSolution().Class();
  struct Row {
    const char* control;
    std::uint16_t field;
  };
  const Row rows[] = {{"eEndTime", tsofield::EndTime},
                      {"radioResultBusIDFormat", tsofield::BusIDFormat},
                      {"checkResultsShowResultsPageWhenDone", tsofield::ShowResultPageWhenDone},
                      {"spinMaxAngleDifference", tsofield::MaxAngleDifference},
                      {"intManualTimesteps", tsofield::ManualTimeSteps}};
  for (const Row& r : rows) {
    const std::u16string description = options.sgGetFieldDescription(r.field, 0);
    // An empty description would equal an empty tool tip and let the row pass without a hint, so
    // it ends the test instead.
    ASSERT_FALSE(description.empty()) << r.control;
    // Looked up as a plain QWidget because the rows mix spin boxes, a group box and a check box,
    // and the tool tip belongs to the base class.
    const QString hint = Find<QWidget>(form, r.control)->toolTip();
    // The hint is the description, wrapped: the same words in the same order.
    EXPECT_EQ(hint.simplified(), QString::fromStdU16String(description).simplified()) << r.control;
  }
  // Options kept only in the case file have no field name and no hint.
  EXPECT_TRUE(Find<QWidget>(form, "checkTransferForEvents")->toolTip().isEmpty());
  EXPECT_TRUE(Find<QWidget>(form, "checkIgnoreSpeedInSwing")->toolTip().isEmpty());
}

TEST_F(TSMainFormPagesTest, TheStepTreeShowsOnePageAtATime) {
  TTSMainFrm form(Ps.TSSolution(), nullptr);
  QTreeWidget* tree = form.StepTree();
  QStringList top;
  for (int i = 0; i < tree->topLevelItemCount(); ++i) top << tree->topLevelItem(i)->text(0);
  // The order is compared along with the captions; the Options step is taken by its index below.
  EXPECT_EQ(top, (QStringList{"Simulation Control", "Options", "Results to Save", "Plots", "Results",
                               "States/Manual Control", "SMIB Eigenvalues", "Validation"}));
  QTreeWidgetItem* options = tree->topLevelItem(1);
  ASSERT_EQ(options->childCount(), 2);
  EXPECT_EQ(options->child(0)->text(0), QStringLiteral("General"));
  EXPECT_EQ(options->child(1)->text(0), QStringLiteral("Power System Model"));
  // Choosing a child step has to switch two tab widgets: the main pages to Options and the tab
  // widget nested in that page to the child's own tab.
  tree->setCurrentItem(options->child(1));
  QTabWidget* pages = form.MainPages();
  EXPECT_EQ(pages->tabText(pages->currentIndex()), QStringLiteral("Options"));
  // The tabs of the other pages are hidden, which leaves the tree as the way to move between them.
  // A page change must hide the old tab as well as show the new one.
  for (int i = 0; i < pages->count(); ++i) EXPECT_EQ(pages->isTabVisible(i), i == pages->currentIndex()) << i;
  auto* nested = Find<QTabWidget>(form, "pageControlOptions");
  EXPECT_EQ(nested->tabText(nested->currentIndex()), QStringLiteral("Power System Model"));
  // The opposite direction: the step is picked in code from its page widget, and the main pages
  // follow as they do for a choice in the tree.
  form.SelectStep(form.Page("tabSheetValidation"));
  EXPECT_EQ(pages->tabText(pages->currentIndex()), QStringLiteral("Validation"));
}

TEST_F(TSMainFormPagesTest, TheEventsListAndTheValidationPage) {
  AddFaultAtBus8();
  TTSMainFrm form(Ps.TSSolution(), nullptr);
  // The fault helper leaves three events in the solution, and the grid has a record for each as
  // soon as the form is built.
  EXPECT_EQ(form.EventGrid().RecordCount(), 3);
  // "Clear All Events" answered No keeps them, Yes clears them.
  answers_->sink.answers = {KyResultNo};
  // The handler asks through the message sink, which takes the answer queued above, so no box
  // waits for a user.
  Find<QPushButton>(form, "btnClearEvents")->click();
  EXPECT_EQ(Ps.TSSolution().Events().Count(), 3);
  // Must hold before boxes[0] is read; it also shows that the question was asked once.
  ASSERT_EQ(answers_->sink.boxes.size(), 1U);
  EXPECT_EQ(WideToUTF8(answers_->sink.boxes[0].Text), "Are you sure you want to clear all events?");
  // Insert opens the event dialog on a new event (the hook answers it here).
  int asked = 0;
  // The hook is given a null event for an insert, which is how a new event is told from one being
  // edited. It adds nothing, so the count stays at three for the clear that follows.
  form.EditEvent = [&](TTSEventObject* event) {
    EXPECT_EQ(event, nullptr);
    ++asked;
  };
  Find<QPushButton>(form, "btnInsertEvent")->click();
  EXPECT_EQ(asked, 1);
  answers_->sink.answers = {KyResultYes};
  Find<QPushButton>(form, "btnClearEvents")->click();
  EXPECT_EQ(Ps.TSSolution().Events().Count(), 0);
  // The list and the grid are checked separately, because emptying the list does not by itself
  // show that the grid was refreshed.
  EXPECT_EQ(form.EventGrid().RecordCount(), 0);

  // Validation: before the first "Not Yet Run"; warnings without errors show the warnings and
  // do not select the Validation step.
  EXPECT_EQ(Find<QLineEdit>(form, "eValidationTime")->text(), QStringLiteral("Not Yet Run"));
  Find<QPushButton>(form, "btnValidation")->click();
  auto* validation = Find<QTabWidget>(form, "PageControlValidation");
  // Whether the case gives warnings is left open. The two checks apply just when there are
  // warnings and no errors; the time field is checked in any case.
  if (Ps.TSSolution().Errors().empty() && !Ps.TSSolution().Warnings().empty()) {
    // Index 1 is the warnings tab and index 0 the errors tab of the validation page.
    EXPECT_EQ(validation->currentIndex(), 1);
    EXPECT_EQ(form.MainPages()->tabText(form.MainPages()->currentIndex()), QStringLiteral("Simulation Control"));
  }
  EXPECT_NE(Find<QLineEdit>(form, "eValidationTime")->text(), QStringLiteral("Not Yet Run"));
  // Without an active machine there is an error: the Validation page is shown on its errors.
  DeactivateMachines();
  // The machines were changed behind the form's back, so validation has to run again before the
  // page can show the new errors.
  Find<QPushButton>(form, "btnValidation")->click();
  EXPECT_EQ(form.MainPages()->tabText(form.MainPages()->currentIndex()), QStringLiteral("Validation"));
  EXPECT_EQ(validation->currentIndex(), 0);
  EXPECT_EQ(Find<QLineEdit>(form, "eValidationError")->text().trimmed().toInt(),
            static_cast<int>(Ps.TSSolution().Errors().size()));
}

TEST_F(TSMainFormPagesTest, SaveInKYXFormatWritesTheInputStreamOrNothing) {
  AddFaultAtBus8();
  TTSMainFrm form(Ps.TSSolution(), nullptr);
  const fs::path folder = ky::test::TestFolder() / "ts_window_kyx";
  // A file left by an earlier run would satisfy the checks below, so the folder starts out empty.
  fs::remove_all(folder);
  fs::create_directories(folder);
  std::vector<TTSFileRequest> asked;
  // Stands in for the file dialog. The name it returns has no extension; the form adds it, which
  // is why the file is looked for as case9.kyx.
  form.ChooseFile = [&](const TTSFileRequest& request) {
    asked.push_back(request);
    return (folder / "case9").string();
  };
  Find<QPushButton>(form, "btnSaveKYX")->click();
  ASSERT_EQ(asked.size(), 1U);
  EXPECT_TRUE(asked[0].Save);
  EXPECT_EQ(asked[0].Title, "Transient Stability Save Dialog");
  // Opened as binary so that no line-end translation alters the bytes before they are compared.
  std::ifstream in(folder / "case9.kyx", std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  TKyMemoryStream stream;
  std::string error;
  // The expected bytes come from the same writer, run on the unchanged solution. The arguments 230
  // and false have to be the ones the form saves with, or the two streams differ.
  ASSERT_TRUE(Ps.TSSolution().WriteTxInputStream(stream, 230, false, error));
  // Compared inside EXPECT_TRUE, so a mismatch does not print both binary streams into the test
  // output.
  EXPECT_TRUE(bytes == std::string(reinterpret_cast<const char*>(stream.Bytes().data()), stream.Bytes().size()));

  // The first save's file must go, or its presence would hide whether the second save wrote
  // anything.
  fs::remove(folder / "case9.kyx");
  DeactivateMachines();
  // The file hook is still in place and would answer. It is the validation error that stops the
  // save and moves the window to the Validation page.
  Find<QPushButton>(form, "btnSaveKYX")->click();
  EXPECT_FALSE(fs::exists(folder / "case9.kyx"));
  EXPECT_EQ(form.MainPages()->tabText(form.MainPages()->currentIndex()), QStringLiteral("Validation"));
}

TEST_F(TSMainFormPagesTest, TheResultsToSaveGridsMakePlotsOfTheirSelection) {
  TTSMainFrm form(Ps.TSSolution(), nullptr);
  ASSERT_EQ(form.ResultGrids().size(), 7U);
  TKyTSResultInputGrid& gens = *form.ResultGrids()[0];
  gens.RefreshData();
  ASSERT_EQ(gens.RecordCount(), 3);
  EXPECT_EQ(gens.PasteID(), "Transient Stability Generator Results to Save");
  int speed = 0;
  int saveAll = 0;
  // The columns are found by field type, so the test does not depend on where they stand. Counting
  // starts at 1, which leaves 0 to mean not found.
  for (int c = 1; c < 30; ++c) {
    if (gens.FieldTypeOfColumn(c) == 2232) speed = c;
    if (gens.FieldTypeOfColumn(c) == KyFieldTypeTSSaveAll) saveAll = c;
  }
  ASSERT_GT(speed, 0);
  // The selections below take two neighbouring columns and need them to be two different result
  // fields.
  ASSERT_EQ(gens.FieldTypeOfColumn(speed + 1), 2234);
  struct Row {
    TKyGridRect selection;
    bool plain, byField, byObject;
  };
  // A selection is given as left, top, right, bottom. Grouping by field needs more than one field
  // and grouping by object more than one object: the first row has two of one and three of the
  // other, while the single cell allows just the plain plot. Save All and the key columns name no
  // result field, so nothing can be plotted from them.
  const Row rows[] = {{{speed, 1, speed + 1, 3}, true, true, true},
                      {{speed, 2, speed, 2}, true, false, false},
                      {{saveAll, 1, saveAll, 3}, false, false, false},
                      {{1, 1, 3, 3}, false, false, false}};  // key columns only
  for (const Row& r : rows) {
    gens.SetSelection(r.selection);
    const TTSMakePlotCommands commands = gens.MakePlotCommands();
    EXPECT_EQ(commands.Plain, r.plain) << r.selection.Left;
    EXPECT_EQ(commands.ByField, r.byField) << r.selection.Left;
    EXPECT_EQ(commands.ByObject, r.byObject) << r.selection.Left;
  }
  // Two fields of three units: by field two axis groups of three, by object three of two,
  // plain one of six; the same plot again is named with " 2".
  gens.SetSelection({speed, 1, speed + 1, 3});
  struct Made {
    int mode;
    std::vector<int> groups;
  };
  std::string firstName;
  // Mode 0 is the plain plot, 1 groups by field and 2 by object. The series add up to 2 * 3 = 6 in
  // each mode; only their division into axis groups differs.
  for (const Made& m : {Made{1, {3, 3}}, Made{2, {2, 2, 2}}, Made{0, {6}}}) {
    TKyPlot* plot = gens.MakePlot(m.mode);
    ASSERT_NE(plot, nullptr);
    ASSERT_EQ(plot->SubPlotCount(), 1);
    std::vector<int> groups;
    for (const auto& group : plot->SubPlots()[0]->AxisGroups()) groups.push_back(group->SeriesCount());
    EXPECT_EQ(groups, m.groups) << m.mode;
    // rfind with position 0 is a test for a prefix: the later names must begin with the first name
    // and a space, whatever number follows.
    if (firstName.empty()) firstName = plot->Name;
    else EXPECT_EQ(plot->Name.rfind(firstName + " ", 0), 0U) << plot->Name;
  }
  EXPECT_EQ(firstName.rfind("Gen_Gen W,", 0), 0U) << firstName;
  EXPECT_EQ(TSPlotList(Ps.TSSolution())->Count(), 3);
  gens.SetSelection({saveAll, 1, saveAll, 3});
  // With no result field in the selection there is nothing to plot, and the caller gets null
  // instead of an empty plot.
  EXPECT_EQ(gens.MakePlot(0), nullptr);

  // An AC line row shows both end buses: number and name at locations 0 and 1.
  TKyTSResultInputGrid& lines = *form.ResultGrids()[3];
  for (int c = 1; c <= 4; ++c) EXPECT_EQ(lines.FieldTypeOfColumn(c), c % 2 == 1 ? 1 : 2) << c;
}

TEST_F(TSMainFormPagesTest, ThePicturesOfThePages) {
  AddFaultAtBus8();
  TTSMainFrm form(Ps.TSSolution(), nullptr);
  form.show();
  const fs::path folder = ky::test::TestFolder() / "pictures";
  fs::create_directories(folder);
  const std::pair<const char*, const char*> steps[] = {
      {"tabSheetSimulationControl", "simulation"}, {"tabSheetGeneral", "general"},
      {"tabSheetPowerSystemModel", "power_system"}, {"tabSheetResultsToSave", "results_to_save"},
      {"tabSheetResults", "results"}, {"tabSheetPlotDesigner", "plot_designer"},
      {"tabSheetPlotDefinitionGrids", "plot_definition_grids"}, {"tabSheetPlotList", "plot_list"},
      {"tabSheetSolutionProcess", "solution_process"}, {"tabSheetYBus", "ybus"},
      {"tabSheetValidation", "validation"}};
  for (auto [page, name] : steps) {
    form.SelectStep(form.Page(page));
    // Lets the pending layout and resize events of the page change run before the window is drawn.
    QApplication::processEvents();
    for (qreal ratio : {1.0, 2.0}) {
      // The pixmap has size times ratio physical pixels, and the device pixel ratio keeps the
      // drawing in the window's own coordinates. At 2.0 a window of 1000 by 700 fills 2000 by 1400
      // pixels, with text drawn at the higher resolution and not enlarged.
      QPixmap picture(form.size() * ratio);
      picture.setDevicePixelRatio(ratio);
      form.render(&picture);
      const fs::path file = folder / ("ts_window_" + std::string(name) + "_" + std::to_string(int(ratio)) + "x.png");
      // The check covers the writing of the file; the pixels are not compared with anything. A
      // name reads like ts_window_ybus_2x.png.
      EXPECT_TRUE(picture.save(QString::fromStdString(file.string()), "PNG"));
    }
  }
}

}  // namespace ts_main_form_pages_test
}  // namespace ky
