// The transfer analysis window on the offscreen platform: the seller and buyer kinds under
// the iterated methods, Abort only where a run can be aborted, Save and Load Settings,
// closing refused during a run, the results grid's axis orders and Shift marks, pasted
// scenario columns, and the scenario names and injection group dialogs.
#include "analysis/transfer/forms/TransferAnalysisForm.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QTimer>
#include <QTest>

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "analysis/atc/ATCFlowEstimator.h"
#include "analysis/transfer/ATCExtraMonitorRecords.h"
#include "analysis/transfer/ATCScenarioChangeGrids.h"
#include "analysis/transfer/ATCScenarios.h"
#include "analysis/transfer/forms/ATCExtraMonitorForm.h"
#include "case/forms/ChooseKyObject.h"
#include "foundation/KyEvent.h"
#include "foundation/StringClass.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "objects/FieldTypeTable.h"
#include "grids/forms/KyStringGridView.h"
#include "analysis/transfer/TransferAnalysis.h"
#include "analysis/transfer/TransferTestCases.h"
#include "analysis/transfer/forms/CorridorAnalysisForm.h"
#include "dialogs/groups/BusHubGrids.h"
#include "analysis/transfer/forms/TransferLimitersForm.h"
#include "network/groups/BusHub.h"
#include "network/groups/TransmissionCorridor.h"
#include "network/groups/Zone.h"
#include "network/interfaces/Interface.h"
#include "network/interfaces/Nomogram.h"
#include "files/AuxFileLoader.h"
#include "objects/BasicObj.h"
#include "options/ATCOptions.h"
#include "options/ApplicationOptions.h"
#include "options/SolutionOptions.h"
#include "powerflow/PowerFlowServices.h"
#include "support/TestCaptions.h"
#include "support/TestMessageSinks.h"
#include "ui/forms/FormsTestSupport.h"
#include "support/TestTempPath.h"

namespace ky {
namespace transfer_analysis_form_test {

// Fixture for the window tests. Each test starts from a freshly solved-size ring case in ps_, with
// message boxes going to sink_ and the solution method at 0. The method, the scenario counts and
// the G names are set through calls that take no case, so they outlive a test. That is why they
// are put back in both SetUp and TearDown.
class TransferAnalysisFormTest : public ky::testing::FormsTest {
 protected:
  void SetUp() override {
    FormsTest::SetUp();
    RegisterAllOptionClasses();
    RegisterAuxFileServices();
    InstallPowerFlowServices(ps_);
    // The counts belong to no case, so counts raised by an earlier test would still hold here.
    // They go back before a test builds its form, because grids and count boxes follow them.
    ResetATCScenarioCounts();
    gen4_ = transfer_test_cases::AddTwoAreaRing(ps_);
    // Boxes raised by a form land in sink_.boxes, where tests check their number and text, and
    // answers come from sink_.answers.
    SetKyMessageSink(&sink_);
    std::string message;
    TATCOptions::setATC_SolMethod(0, message);
  }
  void TearDown() override {
    std::string message;
    TATCOptions::setATC_SolMethod(0, message);
    // Three indexes cover the names test, which works with a G count of 3.
    for (int i = 0; i < 3; ++i) TATCOptions::SetScenarioName(TATCScenarioTable::G, i, "");
    ResetATCScenarioCounts();
    FormsTest::TearDown();
  }
  // Images are written only when KY_FORM_IMAGES names a folder. Otherwise this does nothing, and
  // the result of the save is not checked, so no test depends on it.
  static void Save(QWidget& w, const char* name) {
    if (const char* folder = std::getenv("KY_FORM_IMAGES")) w.grab().save(QString::fromUtf8(folder) + "/" + name);
  }

  // Declared first, so it reads the options before SetUp builds the case and, as members are
  // destroyed in reverse order, puts them back after the case and the sink are gone.
  transfer_test_cases::TSolutionOptionsRestore restore_;
  test::TProgramCaptions captions_;
  TOPFSystem ps_{"ring"};
  TGen* gen4_ = nullptr;
  test::TQueuedAnswerSink sink_;
};

TEST_F(TransferAnalysisFormTest, IteratedMethodsLimitTheKindsAndMatchTheOtherSide) {
  TfrmTransferAnalysis form(ps_);
  // Method 0 allows single buses as a side, and the list then holds the six buses of the ring.
  form.SetSideKind(1, KyATCSideBus);
  EXPECT_EQ(form.SideList(1)->count(), 6);
  // Side 1 is still on buses here, a kind the iterated method does not offer, so the switch
  // happens with a choice that has become invalid.
  form.SetSolutionMethod(1);
  EXPECT_FALSE(form.SideKindEnabled(0, KyATCSideZone));
  EXPECT_FALSE(form.SideKindEnabled(1, KyATCSideBus));
  EXPECT_TRUE(form.SideKindEnabled(1, KyATCSideInjectionGroup));
  // The kinds are matched across the sides: a super area on side 0 goes with an area on side 1,
  // while an injection group on side 0 needs an injection group on side 1.
  form.SetSideKind(0, KyATCSideSuperArea);
  EXPECT_EQ(form.SideKind(1), KyATCSideArea);
  form.SetSideKind(0, KyATCSideInjectionGroup);
  EXPECT_EQ(form.SideKind(1), KyATCSideInjectionGroup);
  // Going back to method 0 must enable the kinds again, not just stop disabling further ones.
  form.SetSolutionMethod(0);
  EXPECT_TRUE(form.SideKindEnabled(1, KyATCSideBus));
  form.show();
  Save(form, "TransferAnalysisOptions.png");
}

TEST_F(TransferAnalysisFormTest, AbortOnlyForRunsThatCanBeAbortedAndNoClosingDuringARun) {
  TfrmTransferAnalysis form(ps_);
  form.show();
  // SetRunningState only puts the form into its running state; no analysis is started. With method
  // 0 and no scenarios the run is a single linear step, so Abort stays disabled.
  form.SetRunningState(true);
  EXPECT_FALSE(form.AbortButton()->isEnabled());
  // close() returns false when the form refuses. The refusal must also tell the user why, hence
  // exactly one box.
  EXPECT_FALSE(form.close());
  ASSERT_EQ(sink_.boxes.size(), 1U);
  EXPECT_NE(WideToUTF8(sink_.boxes[0].Text).find("Before closing the dialog"), std::string::npos);
  // The running state is ended before each change of method or scenario setting, so Abort is
  // judged afresh when the next run begins.
  form.SetRunningState(false);
  form.SetSolutionMethod(1);
  form.SetRunningState(true);
  EXPECT_TRUE(form.AbortButton()->isEnabled());
  form.SetRunningState(false);
  form.SetSolutionMethod(0);
  // Method 0 again, but now with several scenarios. Either an iterated method or multiple
  // scenarios is enough to enable Abort.
  form.SetMultipleScenarios(true);
  form.SetRunningState(true);
  EXPECT_TRUE(form.AbortButton()->isEnabled());
  form.SetRunningState(false);
  // The same form that refused before now closes, so the refusal hangs on the running state alone.
  EXPECT_TRUE(form.close());
}

TEST_F(TransferAnalysisFormTest, SavedSettingsLoadBackAndTheKeyStyleIsPutBack) {
  const std::filesystem::path file = ky::test::UniqueTempPath("ky_transfer_form_settings.aux");
  {
    TfrmTransferAnalysis form(ps_);
    form.SetSolutionMethod(1);
    // Grid 2 holds generator changes. The row names the unit by bus 4 and identifier 1, followed
    // by the values 50 and 60 for scenarios G0 and G1. The return value is the number of rows
    // taken, and the two values bring the G count to 2.
    ASSERT_EQ(form.PasteChanges(2, "4\t1\t50\t60\n"), 1);
    // The key style is process-wide. It is set to primary while the save asks for secondary, so a
    // save that failed to put the style back would show up below.
    KeyIdentifierChoice.store(KyKeyIdentifierPrimary);
    TATCSettingsChoice choice;
    choice.MultipleScenarios = true;
    ASSERT_TRUE(form.SaveSettingsTo(file.string(), choice, KyKeyIdentifierSecondary))
        << (sink_.boxes.empty() ? std::string() : WideToUTF8(sink_.boxes.back().Text));
    EXPECT_EQ(KeyIdentifierChoice.load(), KyKeyIdentifierPrimary);
  }
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_NE(text.str().find("ATCGeneratorChange"), std::string::npos);
  // Another case of the same network, with other options, takes the settings back.
  TOPFSystem other("other");
  InstallPowerFlowServices(other);
  transfer_test_cases::AddTwoAreaRing(other);
  std::string message;
  // The process-wide method and counts are cleared before the second form is built. The method 1
  // and the count of 2 found after loading can then come only from the file.
  TATCOptions::setATC_SolMethod(0, message);
  ResetATCScenarioCounts();
  TfrmTransferAnalysis form(other);
  ASSERT_TRUE(form.LoadSettingsFrom(file.string()));
  EXPECT_EQ(form.SolutionMethod(), 1);
  EXPECT_TRUE(form.MultipleScenarios());
  ASSERT_EQ(form.ChangeGrid(2)->RecordCount(), 1);
  // The second argument is the zero-based scenario index, so this is the G1 column, which held 60
  // when pasted.
  const int second = form.ChangeGrid(2)->FindColumn(KyFieldScenarioChange, 1);
  EXPECT_EQ(TrimBlank(form.ChangeGrid(2)->GetCellText(1, second)), "60.00");
  // The file must also raise the scenario count, from the reset state to the two values of its
  // generator record.
  EXPECT_EQ(form.CountBox(TATCScenarioKind::G)->value(), 2);
  std::filesystem::remove(file);
}

TEST_F(TransferAnalysisFormTest, ResultsCellsFollowTheAxisOrderAndShiftMarksARectangle) {
  TfrmTransferAnalysis form(ps_);
  ASSERT_TRUE(SetATCScenarioCount(TATCScenarioKind::RL, 3));
  ASSERT_TRUE(SetATCScenarioCount(TATCScenarioKind::G, 3));
  ASSERT_TRUE(SetATCScenarioCount(TATCScenarioKind::I, 2));
  form.AxisOrderBox()->setCurrentIndex(3);  // G, RL, I
  ASSERT_EQ(form.ResultTabs()->count(), 2);
  form.ResultTabs()->setCurrentIndex(1);
  // Index 0 in the grid is the heading, so cell indexes are one above scenario indexes: 2 gives G
  // 1 and 3 gives RL 2. The open tab, index 1, gives I 1.
  const TATCScenario* s = form.ScenarioAtCell(2, 3);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->RL(), 2);
  EXPECT_EQ(s->G(), 1);
  EXPECT_EQ(s->I(), 1);
  // A heading cell has no scenario, and callers must expect null for it.
  EXPECT_EQ(form.ScenarioAtCell(0, 3), nullptr);
  // No run has taken place, so the cell shows the text of the initial state.
  EXPECT_EQ(form.ResultsGrid()->item(3, 2)->text(), QStringLiteral("Init"));
  // The first press sets the corner of the selection, and the press with Shift extends it to (3,
  // 2): three by two cells, six marks.
  form.PressCell(1, 1, true, Qt::NoModifier);
  form.PressCell(3, 2, true, Qt::ShiftModifier);
  EXPECT_EQ(form.Marks().Count(), 6);
  // A right click on a marked cell keeps the marks; on an unmarked one it starts again.
  form.PressCell(2, 2, false, Qt::NoModifier);
  EXPECT_EQ(form.Marks().Count(), 6);
  // (1, 3) lies outside the rectangle from (1, 1) to (3, 2), so the six marks are dropped and only
  // this cell is marked.
  form.PressCell(1, 3, false, Qt::NoModifier);
  EXPECT_EQ(form.Marks().Count(), 1);
  form.SetMultipleScenarios(true);
  form.show();
  form.Pages()->setCurrentIndex(3);
  Save(form, "TransferAnalysisResults.png");
}

TEST_F(TransferAnalysisFormTest, PastedScenarioColumnsRaiseTheCountOfTheirKind) {
  TfrmTransferAnalysis form(ps_);
  TATCScenarioList& list = ATCCaseState(ps_).Scenarios;
  // A change of the same kind in another grid, made before the count grows, shows that existing
  // records are extended too.
  list.Zones().AddChange(ps_.GetZoneByNumber(2));
  ASSERT_TRUE(SetATCScenarioCount(TATCScenarioKind::RL, 3));
  // Three key values (buses 1 and 2, circuit 1) are followed by five scenario values. Five is
  // above the present count of 3, so the count is raised without a question.
  EXPECT_EQ(form.PasteChanges(0, "1\t2\t1\t10\t20\t30\t40\t50\n"), 1);
  EXPECT_EQ(ATCScenarioCount(TATCScenarioKind::RL), 5);
  // Line and zone changes share the RL scenarios, so the zone record grows to five values although
  // nothing was pasted into its grid.
  EXPECT_EQ(list.Zones().Items(0)->ValueCount(), 5);
  // The row column, the five key columns and five scenario columns.
  EXPECT_EQ(form.ChangeGrid(0)->ColCount(), 11);
  // Column 0 is the row column, 1 to 5 are keys and 6 to 10 are scenarios, so column 10 holds the
  // fifth value, 50.
  EXPECT_EQ(TrimBlank(form.ChangeGrid(0)->GetCellText(1, 10)), "50.00");
  // Fewer columns ask once; No keeps the count for the rest of the paste.
  sink_.answers = {KyResultNo};
  // Both rows bring two values for five scenarios. One queued answer serves both, and the single
  // box counted next also proves that the earlier, wider paste asked nothing.
  EXPECT_EQ(form.PasteChanges(0, "2\t3\t1\t5\t6\n3\t4\t1\t7\t8\n"), 2);
  EXPECT_EQ(sink_.boxes.size(), 1U);
  EXPECT_EQ(ATCScenarioCount(TATCScenarioKind::RL), 5);
  form.show();
  form.Pages()->setCurrentIndex(1);
  Save(form, "TransferAnalysisScenarios.png");
}

// The extra monitor window: empty it says so; Insert opens the dialog, whose OK with a branch
// chosen in the case's chooser adds its flow monitor and whose OK with nothing chosen changes
// nothing.
TEST_F(TransferAnalysisFormTest, ExtraMonitorsAreDefinedThroughTheirWindowAndDialog) {
  TKyATCExtraMonitorGridForm window(nullptr, ps_);
  window.show();
  EXPECT_EQ(window.windowTitle(), QStringLiteral("ATC Extra Monitors"));
  // The window shows the list returned by GetATCExtraMonitors(), which takes no case. The test
  // relies on that list being empty at the start and clears it at the end.
  EXPECT_EQ(window.MonitorGrid().RecordCount(), 0);
  EXPECT_EQ(window.MonitorGrid().EmptyText1 + " " + window.MonitorGrid().EmptyText2, "None Defined");
  // The dialog opened by Insert: line flows, the second branch, OK.
  const auto answerDialog = [this](bool choose) {
    // DoInsert runs the dialog modally and returns only once it is closed, so the answer is queued
    // beforehand. The zero timer fires when the dialog's event loop starts.
    QTimer::singleShot(0, [this, choose] {
      auto* dialog = dynamic_cast<TfrmATCExtraMonitor*>(QApplication::activeModalWidget());
      // A failed ASSERT in here leaves only this lambda, not the test.
      ASSERT_NE(dialog, nullptr);
      EXPECT_EQ(dialog->windowTitle(), QStringLiteral("ATC Extra Monitor"));
      // Nothing chosen: interfaces, of which the case has none.
      dialog->SetMonitorType(choose ? TfrmATCExtraMonitor::LineFlow : TfrmATCExtraMonitor::InterfaceFlow);
      // The chooser's object class must follow the monitor type. The cast gives both branches of
      // the conditional a common pointer type.
      EXPECT_EQ(dialog->Chooser()->ObjectClass(),
                choose ? static_cast<const TKyObjectClass*>(&TTRLine::StaticClass()) : &TInterface::StaticClass());
      EXPECT_TRUE(dialog->Chooser()->Embedded());
      if (choose) dialog->Choose(ps_.FindBranch(2, 3, "1"));
      dialog->show();
      Save(*dialog, "ATCExtraMonitorDialog.png");
      dialog->accept();
    });
  };
  // The answer has to be armed before DoInsert, which would otherwise wait for a user. This round
  // accepts with nothing chosen, so the list stays empty.
  answerDialog(false);
  window.MonitorGrid().DoInsert();
  EXPECT_EQ(GetATCExtraMonitors().Count(), 0);
  answerDialog(true);
  window.MonitorGrid().DoInsert();
  ASSERT_EQ(GetATCExtraMonitors().Count(), 1);
  // The monitor refers to the case's own branch object, not to a copy, so pointers can be
  // compared.
  EXPECT_EQ(GetATCExtraMonitors().Items(0)->GetElement(), ps_.FindBranch(2, 3, "1"));
  EXPECT_EQ(window.MonitorGrid().RecordCount(), 1);
  // A branch monitor opens the dialog on line flows with its branch chosen.
  TfrmATCExtraMonitor edit(&window, ps_, ps_.FindBranch(2, 3, "1"));
  EXPECT_EQ(edit.MonitorType(), TfrmATCExtraMonitor::LineFlow);
  EXPECT_EQ(edit.Chosen(), ps_.FindBranch(2, 3, "1"));
  // The chosen branch cannot serve as an interface, so changing the type must drop it and leave no
  // choice.
  edit.SetMonitorType(TfrmATCExtraMonitor::InterfaceFlow);
  EXPECT_EQ(edit.Chosen(), nullptr);
  Save(window, "ATCExtraMonitors.png");
  // The monitor list and the chooser hook do not belong to ps_, so without these two calls they
  // would carry over into later tests.
  GetATCExtraMonitors().Clear();
  SetATCExtraMonitorChooser(nullptr);
}

// A case of the same name that replaces the dialog's case becomes the dialog's case, its
// chooser listing the new case's objects; a case of another name closes it as cancelled.
TEST_F(TransferAnalysisFormTest, TheExtraMonitorDialogFollowsACaseThatReplacesItsOwn) {
  // Shares the name of ps_, which is what makes it a successor. Both replacement cases are
  // declared before the dialog and so outlive it.
  TOPFSystem same{"ring"};
  transfer_test_cases::AddTwoAreaRing(same);
  TOPFSystem other{"another"};
  TfrmATCExtraMonitor dialog(nullptr, ps_, ps_.FindBranch(2, 3, "1"));
  dialog.show();
  ASSERT_EQ(dialog.Chosen(), ps_.FindBranch(2, 3, "1"));
  dialog.DataModelReplaced(&same, true);
  EXPECT_EQ(&dialog.Case(), &same);
  EXPECT_TRUE(dialog.isVisible());
  // The list must not be empty, or the loop below would pass without checking anything.
  ASSERT_GT(dialog.Chooser()->GetFirstListStrings().Count(), 0);
  for (int row = 0; row < dialog.Chooser()->GetFirstListStrings().Count(); ++row) {
    // An object left over from the old case would be a pointer into a case that is being replaced,
    // so each row's owner is compared, not just its text.
    const TKyObject* listed = dialog.Chooser()->GetFirstListStrings().Object(row);
    EXPECT_TRUE(listed && listed->GetDataModel() == static_cast<IKyObjectDataModel*>(&same)) << row;
  }
  // The branch is looked up in the new case. The same numbers in ps_ name a different object.
  dialog.Choose(same.FindBranch(2, 3, "1"));
  EXPECT_EQ(dialog.Chosen(), same.FindBranch(2, 3, "1"));
  // The other name makes the dialog give up: it ends as rejected, hides, and forgets its choice,
  // so the caller gets no object of a case that has gone.
  dialog.DataModelReplaced(&other, true);
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(dialog.Chosen(), nullptr);
}

TEST_F(TransferAnalysisFormTest, ScenarioNamesAndTheIslandAGCTolerance) {
  ATCCaseState(ps_);
  ASSERT_TRUE(SetATCScenarioCount(TATCScenarioKind::G, 3));
  {
    TfrmScenarioNames names(nullptr, TATCScenarioKind::G);
    ASSERT_EQ(names.Names()->rowCount(), 3);
    // Three situations in one pass: the default name typed as it is, a real name, and an empty
    // cell. Only the real name is to be stored, so the others keep following their default.
    names.Names()->item(0, 1)->setText(QStringLiteral("G0"));
    names.Names()->item(1, 1)->setText(QStringLiteral("Base"));
    names.Names()->item(2, 1)->setText(QString());
    // Edits in the table reach the options only through StoreNames.
    names.StoreNames();
    names.show();
    Save(names, "TransferAnalysisScenarioNames.png");
  }
  EXPECT_TRUE(TATCOptions::StoredScenarioName(TATCScenarioTable::G, 0).empty());
  EXPECT_EQ(TATCOptions::StoredScenarioName(TATCScenarioTable::G, 1), "Base");
  EXPECT_TRUE(TATCOptions::StoredScenarioName(TATCScenarioTable::G, 2).empty());
  TfrmScenarioNames again(nullptr, TATCScenarioKind::G);
  // With no stored name the table shows the default, the kind's letter followed by the index.
  EXPECT_EQ(again.Names()->item(2, 1)->text(), QStringLiteral("G2"));

  TfrmInjectionGroupOpt options(nullptr);
  // A tolerance of 0 is not kept: the option ends up at 0.01. The box shows 100 times the option's
  // value, so the second dialog reads 1.0.
  options.Tolerance()->setValue(0);
  options.StoreOptions();
  EXPECT_NEAR(static_cast<double>(TTesSolutionOptions::getConvergenceTol(1)), 0.01, 1e-9);
  TfrmInjectionGroupOpt shown(nullptr);
  EXPECT_NEAR(shown.Tolerance()->value(), 1.0, 1e-9);
  shown.show();
  Save(shown, "TransferAnalysisInjectionGroupOptions.png");
}

// The limiters of a run on the tabs of their kinds, and of every scenario with its indexes.
TEST_F(TransferAnalysisFormTest, RunResultsFillTheLimiterTabsByKind) {
  TfrmTransferAnalysis form(ps_);
  TfrmTransferLimiters& single = *form.SingleResults();
  // Before a run there is no limiter list. The text for this differs from the one for a list that
  // has no limiter of a tab's kind, which is checked further down.
  EXPECT_EQ(single.Grid(0)->RecordCount(), 0);
  EXPECT_EQ(single.Grid(0)->EmptyText1 + " " + single.Grid(0)->EmptyText2, "Not Determined");
  form.SetSideKind(0, KyATCSideArea);
  form.SetSideKind(1, KyATCSideArea);
  // The list is zero-based, so index 1 is the second of the ring's two areas.
  form.SideList(1)->setCurrentIndex(1);
  form.StartAnalysis();
  // Any box here means that the run was refused or failed, and its text becomes the test's
  // message. The text is read only on failure, when there is a first box.
  ASSERT_TRUE(sink_.boxes.empty()) << WideToUTF8(sink_.boxes.front().Text);
  const TTransferLimiterList& list = *ATCCaseState(ps_).Limiters;
  ASSERT_FALSE(list.Empty());
  EXPECT_EQ(single.Grid(0)->RecordCount(), list.Count());
  int branches = 0;
  // Each comparison adds 0 or 1, giving the number of branch limiters. Tab 0 lists every limiter,
  // tab 1 only these.
  for (int i = 0; i < list.Count(); ++i) branches += list.Items(i)->GetKind() == TTransferLimiterKind::Branch;
  EXPECT_EQ(single.Grid(1)->RecordCount(), branches);
  // The branch tab shows the branch's buses from the element's own fields.
  ASSERT_GT(branches, 0);
  // The arguments are tab and row, and data rows start at 1 because row 0 is the heading.
  const TTransferLimiter* first = single.LimiterAt(1, 1);
  ASSERT_NE(first, nullptr);
  const auto* branch = dynamic_cast<const TTRLine*>(first->GetElement());
  ASSERT_NE(branch, nullptr);
  // Location 0 of the bus number field is the branch's from end, which is why the cell is compared
  // with GetFromBus().
  const int fromColumn = single.Grid(1)->FindColumn(*FindFieldTypeByVariableName("BusNum"), 0);
  EXPECT_EQ(TrimBlank(single.Grid(1)->GetCellText(1, fromColumn)), std::to_string(branch->GetFromBus()->GetBusNum()));
  EXPECT_EQ(single.Grid(2)->RecordCount(), 0);
  EXPECT_EQ(single.Grid(2)->EmptyText1 + " " + single.Grid(2)->EmptyText2, "None Defined");
  form.Pages()->setCurrentIndex(4);
  form.show();
  Save(form, "TransferAnalysisResult.png");
  // Two scenarios (zone 2's load 50 and 40 MW): the combined view lists both scenarios'
  // limiters with their indexes.
  ASSERT_EQ(form.PasteChanges(3, "2\t50\t40\n"), 1);
  // No SetMultipleScenarios call comes before this; the pasted change is enough for the run to go
  // through the scenarios.
  form.StartAnalysis();
  TfrmTransferLimiters& combined = *form.CombinedResults();
  const TATCScenarioList& scenarios = ATCCaseState(ps_).Scenarios;
  ASSERT_EQ(scenarios.Count(), 2);
  ASSERT_NE(scenarios.Items(1)->GetLimiterList(), nullptr);
  TKyTransferLimiterStringGrid& all = *combined.Grid(0);
  EXPECT_EQ(all.RecordCount(),
            scenarios.Items(0)->GetLimiterList()->Count() + scenarios.Items(1)->GetLimiterList()->Count());
  // The last row is read below as belonging to scenario 1, which holds only if that scenario has
  // limiters.
  ASSERT_FALSE(scenarios.Items(1)->GetLimiterList()->Empty());
  EXPECT_EQ(all.FieldTypeOfColumn(1), KyFieldATCLineZoneChanges);
  // Rows follow the order of the scenarios, so the last one carries RL index 1.
  EXPECT_EQ(TrimBlank(all.GetCellText(all.RecordCount(), 1)), "1");
  form.Pages()->setCurrentIndex(5);
  Save(form, "TransferAnalysisCombinedResults.png");
}

// A load or paste of case data (a change event) refreshes the limiter tabs.
TEST_F(TransferAnalysisFormTest, ACaseDataChangeRefreshesTheLimiterTabs) {
  TATCCaseState& state = ATCCaseState(ps_);
  state.Limiters = TTransferLimiterList::FromOptions(&ps_);
  state.Limiters->SetAcceptAll(true);
  TfrmTransferLimiters window(ps_, false);
  // The window receives a plain pointer while the case state keeps ownership, so the window has to
  // let go before the list is destroyed.
  window.SetLimiterList(state.Limiters.get(), false);
  EXPECT_EQ(window.Grid(0)->RecordCount(), 0);
  ASSERT_NE(state.Limiters->AddByText("BRANCH 1 2 1", "", false, TTransferLimiterValues{1, 0, 0.5, 0, 1, 1}), nullptr);
  // Adding to the list does not notify the window. The row count stays at 0 until the event, which
  // shows that the event causes the refresh.
  EXPECT_EQ(window.Grid(0)->RecordCount(), 0);
  auto event = std::make_shared<TKyPSChangeEvent>(TKyPSChangeEvent::kCaseDataChanged);
  ASSERT_TRUE(event->Fire());
  // The grid is polled while events are processed, for up to 30000 ms, since the refresh need not
  // be finished when Fire returns.
  ASSERT_TRUE(QTest::qWaitFor([&] { return window.Grid(0)->RecordCount() == 1; }, 30000)) << window.Grid(0)->RecordCount();
  EXPECT_EQ(window.Grid(1)->RecordCount(), 1);
  // The order matters: the window drops its pointer first, then the list is freed.
  window.SetLimiterList(nullptr, false);
  state.Limiters.reset();
}

// A nomogram's segment interfaces are interfaces too: the interface tab leaves their
// limiters out, and the nomogram tab lists only them.
TEST_F(TransferAnalysisFormTest, NomogramLimitersHaveTheirOwnTab) {
  ps_.AddInterface(std::make_unique<TInterface>(&ps_, 1, "Tie"));
  TNomogram* nomogram = ps_.AddNomogram(std::make_unique<TNomogram>("Gate", &ps_));
  // Three points make two segments, (0, 100) to (50, 80) and (50, 80) to (100, 0), which become
  // the interfaces Gate_1 and Gate_2.
  for (const auto& [x, y] : {std::pair{0.0, 100.0}, {50.0, 80.0}, {100.0, 0.0}}) nomogram->AddBreakPoint(x, y);
  // The segment interfaces must exist before the limiters are added, because AddByText finds its
  // elements by name.
  nomogram->BuildSegmentInterfaces();
  TATCCaseState& state = ATCCaseState(ps_);
  state.Limiters = TTransferLimiterList::FromOptions(&ps_);
  state.Limiters->SetAcceptAll(true);
  const TTransferLimiterValues values{1, 0, 0.5, 0, 1, 1};
  // One plain interface, two nomogram segments and one branch: tab 0 shows all 4, tab 1 the
  // branch, tab 2 the interface and tab 3 the two segments.
  for (const char* element : {"INTERFACE Tie", "NOMOGRAM Gate_1", "NOMOGRAM Gate_2", "BRANCH 1 2 1"})
    ASSERT_NE(state.Limiters->AddByText(element, "", false, values), nullptr) << element;
  TfrmTransferLimiters window(ps_, false);
  window.SetLimiterList(state.Limiters.get(), false);
  EXPECT_EQ(window.Grid(0)->RecordCount(), 4);
  EXPECT_EQ(window.Grid(1)->RecordCount(), 1);
  ASSERT_EQ(window.Grid(2)->RecordCount(), 1);
  // Counting alone would not show which interface was listed, so the kind is checked too: it must
  // be Tie, not a segment.
  EXPECT_EQ(window.LimiterAt(2, 1)->GetKind(), TTransferLimiterKind::Interface);
  ASSERT_EQ(window.Grid(3)->RecordCount(), 2);
  for (int row = 1; row <= 2; ++row)
    EXPECT_EQ(window.LimiterAt(3, row)->GetKind(), TTransferLimiterKind::NomogramInterface) << row;
  window.SetLimiterList(nullptr, false);
  state.Limiters.reset();
}

// Hidden parts leave no gap: two hidden boxes make the dialog two box spacings shorter.
TEST_F(TransferAnalysisFormTest, TheSettingsDialogShortensForHiddenPartsAndGivesTheChoice) {
  // The reference dialog with all its parts. Both dialogs are shown before they are measured,
  // since the height is settled by the layout.
  TfrmATCSettingsConfirm all(nullptr);
  all.show();
  const int full = all.height();
  TfrmATCSettingsConfirm fewer(nullptr);
  // The last argument is false for the two boxes to be hidden and true for Results, which stays.
  fewer.SetBox(TfrmATCSettingsConfirm::Interfaces, true, false);
  fewer.SetBox(TfrmATCSettingsConfirm::InjectionGroups, true, false);
  fewer.SetBox(TfrmATCSettingsConfirm::Results, true, true);
  fewer.SetKeyStyle(KyKeyIdentifierLabel);
  fewer.show();
  // The spacing is measured between two boxes of the full dialog, so the check does not depend on
  // the font or style in use.
  const int spacing = all.Box(TfrmATCSettingsConfirm::Interfaces)->y() - all.Box(TfrmATCSettingsConfirm::Results)->y();
  EXPECT_EQ(full - fewer.height(), 2 * spacing);
  const TATCSettingsChoice c = fewer.Choice();
  EXPECT_TRUE(c.Results);
  // A hidden part must come out as not chosen, so that nothing is saved which the user could not
  // see.
  EXPECT_FALSE(c.InterfaceDefinitions);
  EXPECT_FALSE(c.InjectionGroupDefinitions);
  // The analysis settings themselves are not optional: their box is ticked and cannot be changed.
  EXPECT_TRUE(fewer.Box(TfrmATCSettingsConfirm::ATCSettings)->isChecked());
  EXPECT_FALSE(fewer.Box(TfrmATCSettingsConfirm::ATCSettings)->isEnabled());
  EXPECT_EQ(fewer.KeyStyle(), KyKeyIdentifierLabel);
  Save(fewer, "TransferAnalysisSettingsDialog.png");
}

TEST_F(TransferAnalysisFormTest, TheCorridorWindowRefusesAHubPairThatIsNone) {
  // Hub 1 gets bus 1 and hub 2 gets bus 4, one in each area. Both combo boxes need these hubs
  // before the form is built.
  for (int n : {1, 2}) {
    TBusHub* hub = ps_.BusHubs().FindOrAdd(n, "Hub" + std::to_string(n), false);
    hub->AddMember(ps_.GetBusByNumber(n == 1 ? 1 : 4));
  }
  {
    TTCAForm form(ps_, nullptr);
    ASSERT_EQ(form.FromHub()->count(), 2);
    // A new case's thresholds show as they are (and so go back unchanged).
    EXPECT_DOUBLE_EQ(form.MinFlowThru()->value(), 0.05);
    // The same hub is chosen at both ends, which is no valid pair. The form says so in its result
    // text and makes no corridor.
    form.FromHub()->setCurrentIndex(1);
    form.ToHub()->setCurrentIndex(1);
    form.DoHubCalculations();
    EXPECT_EQ(form.Result()->text(), QStringLiteral("Invalid hubs"));
    EXPECT_EQ(form.Corridors().RecordCount(), 0);
    // The corridor grid lists every corridor of the case.
    auto corridor = std::make_unique<TTransmissionCorridor>(&ps_, ps_.BusHubs().FindByNumber(1),
                                                            ps_.BusHubs().FindByNumber(2));
    ASSERT_TRUE(ps_.Corridors().AddIfNew(corridor));
    // The corridor was added directly to the case while the form was open, so the grid has to be
    // told to read the list again.
    form.RefreshCorridors();
    EXPECT_EQ(form.Corridors().RecordCount(), 1);
    EXPECT_EQ(form.Corridors().PasteID(), "Transmission Corridor Data");
    EXPECT_FALSE(form.AutoInsert()->isEnabled());
    // A value other than the initial 0.05, so that the next form can be seen to take it from the
    // case and not from a default.
    form.MinFlowThru()->setValue(12.5);
    form.show();
    Save(form, "CorridorAnalysis.png");
    form.close();
  }
  // The settings stay with the case for the next opening.
  TTCAForm again(ps_, nullptr);
  // This form is new, so hub index 1 and 12.5 can come only from what the closed form left with
  // the case.
  EXPECT_EQ(again.FromHub()->currentIndex(), 1);
  EXPECT_DOUBLE_EQ(again.MinFlowThru()->value(), 12.5);
}

}  // namespace transfer_analysis_form_test
}  // namespace ky
