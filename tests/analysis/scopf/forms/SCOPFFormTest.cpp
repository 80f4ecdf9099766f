// The security-constrained OPF form on the offscreen platform: its options into the controls
// and back, the status line and run button of every run state, the candidate grid, and the
// abort asked through the message sink while a run's contingency step or passes run.
#include "analysis/scopf/forms/SCOPFForm.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <memory>
#include <optional>
#include <string>

#include "analysis/opf/OPFContingency.h"
#include "analysis/opf/OPFEntry.h"
#include "analysis/opf/OPFTestSupport.h"
#include "analysis/scopf/SCOPFGrids.h"
#include "analysis/scopf/forms/SCOPFDialogs.h"
#include "objects/KyObjectText.h"
#include "case/OPFSystem.h"
#include "network/CaseBuilder.h"
#include "network/branches/TRLine.h"
#include "objects/FileClass.h"
#include "options/ApplicationOptions.h"
#include "options/CTGOptions.h"
#include "options/OPFOptions.h"
#include "objects/BasicObj.h"
#include "case/contingency/CTGAction.h"
#include "network/records/BusDataKey.h"
#include "grids/BusDataKeyGrid.h"
#include "case/CTGSet.h"
#include "support/TestCaptions.h"
#include "support/TestLogSinks.h"
#include "support/TestMessageSinks.h"
#include "ui/LogSink.h"
#include "ui/MessageSink.h"
#include "ui/forms/CircularListBox.h"
#include "ui/forms/FormsTestSupport.h"
#include "support/TestTempPath.h"

namespace ky {
namespace scopf_form_test {

class SCOPFFormTest : public ky::testing::FormsTest {
 protected:
  void SetUp() override {
    FormsTest::SetUp();
    previousSink_ = SetKyMessageSink(&sink_);
    for (int n : {1, 2}) test::AddTestBus(ps_, n);
    line_ = test::AddTestLine(ps_, ps_.GetBusByNumber(1), ps_.GetBusByNumber(2), 0.1);
  }
  void TearDown() override {
    SetKyMessageSink(previousSink_);
    FormsTest::TearDown();
  }
  TKySCOPFRunRecord& Run() { return KyOPFCaseState(ps_).SCOPF; }

  test::TProgramCaptions captions_;
  test::TOPFOptionScope options_;
  test::TQueuedAnswerSink sink_;
  IKyMessageSink* previousSink_ = nullptr;
  TOPFSystem ps_{"SCOPF"};
  TTRLine* line_ = nullptr;
};

TEST_F(SCOPFFormTest, TheOptionsGoIntoTheControlsAndBack) {
  std::string m;
  TOPFOptions::setSCOPFBasecaseMethod(1, m);
  TOPFOptions::setSCOPFMaxOuterLoopItr(4, m);
  TOPFOptions::setSCOPFMaxElementCTGViol(7, m);
  TOPFOptions::setSCOPFRadialLoad(2, m);
  TOPFOptions::setSCOPFUseMustInclude(false);
  TOPFOptions::setOPFUseLastTableau(true);
  TSCOPFForm form(nullptr, ps_);
  EXPECT_EQ(form.windowTitle(), QString("Security Constrained Optimal Power Flow Form"));
  EXPECT_TRUE(form.BaseCaseMethod(1)->isChecked());
  EXPECT_EQ(form.MaxOuterLoops()->value(), 4);
  EXPECT_EQ(form.MaxPerElement()->value(), 7);
  EXPECT_EQ(form.RadialLoad()->currentIndex(), 2);
  EXPECT_FALSE(form.UseMustInclude()->isChecked());
  EXPECT_TRUE(form.UseLastTableau()->isChecked());
  EXPECT_TRUE(form.SetAsReference()->isChecked());
  // Every change is written at once; the edits cannot go below 1.
  form.BaseCaseMethod(0)->setChecked(true);
  form.MaxOuterLoops()->setValue(0);
  form.MaxPerElement()->setValue(2);
  form.RadialLoad()->setCurrentIndex(1);
  form.UseMustInclude()->setChecked(true);
  form.UseLastTableau()->setChecked(false);
  EXPECT_EQ(TOPFOptions::getSCOPFBasecaseMethod(), 0);
  EXPECT_EQ(TOPFOptions::getSCOPFMaxOuterLoopItr(), 1);
  EXPECT_EQ(TOPFOptions::getSCOPFMaxElementCTGViol(), 2);
  EXPECT_EQ(TOPFOptions::getSCOPFRadialLoad(), 1);
  EXPECT_TRUE(TOPFOptions::getSCOPFUseMustInclude());
  EXPECT_FALSE(TOPFOptions::getOPFUseLastTableau());
  // The stored outage factors: their option, and the button that clears them.
  const int store = TCTGOptions::getCTGStoreLODFS();
  form.StoreLODFs()->setCurrentIndex(2);
  EXPECT_EQ(TCTGOptions::getCTGStoreLODFS(), 2);
  std::string m2;
  TCTGOptions::setCTGStoreLODFS(store, m2);
  line_->StoredLODFs() = {0.5F, 0.25F};
  form.ClearLODFsButton()->click();
  EXPECT_TRUE(line_->StoredLODFs().empty());
  EXPECT_EQ(form.ActiveContingencies()->text(), QString("0"));
}

// The message list keeps 1500 lines; its font outlives the form and the next form takes it.
TEST_F(SCOPFFormTest, TheMessageListKeepsItsFont) {
  {
    TSCOPFForm form(nullptr, ps_);
    EXPECT_EQ(form.Messages()->Log().MaxLines(), 1500);
    EXPECT_EQ(form.ContingencyLog(), &form.Messages()->Log());
    form.Messages()->SetLogFont(11, "Monospace", 0x0000FF, true, false);
  }
  EXPECT_EQ(SCOPFMessageFont().Size, 11);
  TSCOPFForm next(nullptr, ps_);
  EXPECT_EQ(next.Messages()->GetLogFont().Name, "Monospace");
  EXPECT_TRUE(next.Messages()->GetLogFont().Bold);
  SCOPFMessageFont() = TLogFont{};
}

// The status line and the run button by the run's state.
TEST_F(SCOPFFormTest, TheStatusLineFollowsTheRunsState) {
  TSCOPFForm form(nullptr, ps_);
  struct TRow {
    std::uint8_t State;
    const char* Status;
    const char* Button;
  };
  const TRow rows[] = {{0, "SCOPF solution not initialized", "Run Full Security Constrained OPF"},
                       {1, "SCOPF initialized", "Run Full Security Constrained OPF"},
                       {2, "Processing contingency    0 of 0", "Abort SCOPF"},
                       {3, "Contingency analysis paused", "Run Full Security Constrained OPF"},
                       {4, "Contingency analysis finished", "Run Full Security Constrained OPF"},
                       {5, "SCOPF solution running", "Abort SCOPF"},
                       {6, "SCOPF solved correctly", "Run Full Security Constrained OPF"},
                       {7, "SCOPF aborted with error: Aborted by User", "Run Full Security Constrained OPF"},
                       {8, "Building the list of contingency violations", "Run Full Security Constrained OPF"}};
  KyOPFCaseState(ps_).Status = KyOPFStatusAbortedSCOPF;
  for (const TRow& row : rows) {
    SCOPED_TRACE(static_cast<int>(row.State));
    Run().State = row.State;
    form.Refresh();
    EXPECT_EQ(form.StatusLine()->text(), QString(row.Status));
    EXPECT_EQ(form.RunButton()->text(), QString(row.Button));
  }
  // A run that ends before its passes copies the status line to the message log.
  test::TRecordingLog log;
  IKyLogSink* previousLog = SetKyLogSink(&log);
  Run().State = 7;
  form.Notify(TKySCOPFEvent::EndedWithError);
  SetKyLogSink(previousLog);
  ASSERT_EQ(log.lines.size(), 1U);
  EXPECT_EQ(log.lines[0], "SCOPF aborted with error: Aborted by User");
  KyOPFCaseState(ps_).Status = 0;
  EXPECT_EQ(form.Summary(3)->text(), QString("Not started"));
  Run().StartTime = 46000.5;
  form.Refresh();
  EXPECT_EQ(form.Summary(4)->text(), QString("Not finished"));
  Run().State = 0;
}

// The candidates in the grid: per unit values shown in MW, the violation amount, the marks;
// the grid follows a rebuilt list. The local menu's show-dialog item opens the sensitivities,
// the contingency and object items need a record.
TEST_F(SCOPFFormTest, TheCandidatesFillTheGrid) {
  auto& candidates = Run().Candidates;
  for (const double value : {1.2, -0.8}) {
    auto v = std::make_unique<TKyOPFCTGViolation>();
    v->ContingencyName = value > 0 ? "Open A" : "Open B";
    v->Element = line_;
    v->Value = v->OriginalValue = value;
    v->Limit = 1.0;
    v->Signed = true;
    v->InTableau = value > 0;
    v->MarginalCost = 3.5;
    candidates.push_back(std::move(v));
  }
  TSCOPFForm form(nullptr, ps_);
  TKyLPOPFCTGViolGrid& grid = form.Candidates();
  grid.RefreshData();
  ASSERT_EQ(grid.RecordCount(), 2);
  EXPECT_EQ(grid.GetColHeader(1), u"Label");
  EXPECT_EQ(grid.ColWidth(1), 160);
  const auto cell = [&grid](int row, int col) { return TrimCopy(grid.CellText(row, col)); };
  EXPECT_EQ(cell(1, 1), "Open A");
  EXPECT_EQ(cell(1, 4), "120.00");
  EXPECT_EQ(cell(1, 7), "20.00");
  EXPECT_EQ(cell(1, 8), "YES");
  EXPECT_EQ(cell(2, 7), "0.00");
  // The shown marginal cost takes the sign of the value.
  EXPECT_EQ(cell(2, 9), "-3.50");
  EXPECT_EQ(form.Summary(0)->text(), QString("2"));
  // Its caption: the case's file name, a blank, the case's mode caption, the record type.
  ps_.SetCaseFileName("/cases/two.kyb");
  EXPECT_EQ(grid.Caption(), u"/cases/two.kyb  (Present Case) SCOPF Contingency Analysis Violations");
  EXPECT_EQ(grid.GetPrintTitle(), grid.Caption());
  // "Skip Violation?" toggles the candidate's own mark.
  grid.ToggleCell(11, 1);
  EXPECT_TRUE(candidates[0]->Skip);
  // A rebuilt list is read again at the next refresh.
  candidates.pop_back();
  Run().Candidates.TimeStamp = 46000.25;
  grid.RefreshData();
  EXPECT_EQ(grid.RecordCount(), 1);

  int shown = -1;
  grid.ShowSensitivities = [&shown](int index) { shown = index; };
  TTRLine* opened = nullptr;
  grid.ShowBranch = [&opened](TTRLine& branch) { opened = &branch; };
  grid.SetCurrentCell(1, 1);
  ASSERT_TRUE(grid.PrepareLocalMenu());
  EXPECT_EQ(grid.MenuItem("KYS_PMI_ShowDialog")->Caption, u"Show Control Sensitivities...");
  EXPECT_TRUE(grid.MenuItem("KYS_PMI_ShowViolatedObjectDialog")->Enabled);
  grid.MenuItem("KYS_PMI_ShowDialog")->Command();
  EXPECT_EQ(shown, 0);
  EXPECT_TRUE(grid.ShowViolatedObjectDialog());
  EXPECT_EQ(opened, line_);
  candidates.clear();
  grid.RefreshData();
  grid.SetCurrentCell(1, 1);
  grid.PrepareLocalMenu();
  EXPECT_FALSE(grid.MenuItem("KYS_PMI_ShowContingenyDefinitionDialog")->Enabled);
}

// While a run's passes run the run button asks whether to abort (Yes: the run is asked once),
// and the form does not close (Yes asks the run to stop too).
TEST_F(SCOPFFormTest, ARunningRunIsAbortedNotClosed) {
  TSCOPFForm form(nullptr, ps_);
  Run().State = 5;
  form.Refresh();
  sink_.answers = {KyResultNo, KyResultYes};
  EXPECT_FALSE(form.RunClick());
  EXPECT_FALSE(form.AbortRequested());
  EXPECT_FALSE(form.RunClick());
  EXPECT_TRUE(form.AbortRequested());
  EXPECT_FALSE(form.AbortRequested());
  ASSERT_EQ(sink_.boxes.size(), 2U);
  sink_.answers = {KyResultYes};
  QCloseEvent close;
  QCoreApplication::sendEvent(&form, &close);
  EXPECT_FALSE(close.isAccepted());
  EXPECT_TRUE(form.AbortRequested());
  // Nor while the contingency step runs; in the other states it closes.
  Run().State = 2;
  sink_.answers = {KyResultNo};
  QCloseEvent duringStep;
  QCoreApplication::sendEvent(&form, &duringStep);
  EXPECT_FALSE(duringStep.isAccepted());
  Run().State = 8;
  QCloseEvent building;
  QCoreApplication::sendEvent(&form, &building);
  EXPECT_TRUE(building.isAccepted());
  Run().State = 0;
}

// "Save As Aux" writes where the front end's dialog points (the name kept for the next time);
// cancelled, nothing is written.
TEST_F(SCOPFFormTest, SaveAsAuxWritesTheChosenFile) {
  struct TDialogs : IKyFileDialogs {
    std::optional<std::string> Answer;
    std::string Started;
    std::optional<std::string> BrowseForFile(bool, const std::string&, const std::string& fileName,
                                             const std::string&, const std::string&) override {
      Started = fileName;
      return Answer;
    }
  } dialogs;
  IKyFileDialogs* previous = SetKyFileDialogs(&dialogs);
  const std::filesystem::path file = ky::test::UniqueTempPath("scopf_form_test.aux");
  std::filesystem::remove(file);
  RegisterAllOptionClasses();
  TSCOPFForm form(nullptr, ps_);
  bool confirm = false;
  TSCOPFAuxChoices asked;
  form.ConfirmSettings = [&](const TSCOPFAuxOffer&, TSCOPFAuxChoices& choices) {
    choices.LimitMonitoring = false;
    asked = choices;
    return confirm;
  };
  EXPECT_FALSE(form.SaveAsAuxClick());
  EXPECT_FALSE(std::filesystem::exists(file));
  dialogs.Answer = file.string();
  // The settings dialog cancelled: nothing is written.
  EXPECT_FALSE(form.SaveAsAuxClick());
  EXPECT_FALSE(std::filesystem::exists(file));
  confirm = true;
  EXPECT_TRUE(form.SaveAsAuxClick());
  EXPECT_FALSE(asked.LimitMonitoring);
  EXPECT_TRUE(sink_.boxes.empty());
  EXPECT_TRUE(std::filesystem::exists(file));
  dialogs.Answer.reset();
  form.SaveAsAuxClick();
  EXPECT_EQ(dialogs.Started, file.string());
  // The chosen boxes decide what is written.
  {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str().find("Limit_Monitoring_Options"), std::string::npos);
    EXPECT_NE(text.str().find("OPF_Options"), std::string::npos);
  }
  // "Load Aux" of a file that cannot be read changes nothing and says why.
  const std::filesystem::path bad = ky::test::UniqueTempPath("scopf_form_test_bad.aux");
  std::ofstream(bad) << "DATA (Contingency, [CTGLabel])\n{\n";
  dialogs.Answer = bad.string();
  sink_.boxes.clear();
  EXPECT_FALSE(form.LoadAuxClick());
  EXPECT_EQ(sink_.boxes.size(), 1U);
  EXPECT_TRUE(!ps_.HasCTGSet() || ps_.CTGSet().Records().empty());
  std::filesystem::remove(bad);
  // The file it wrote loads back into the case (no power flow solved yet).
  dialogs.Answer = file.string();
  EXPECT_TRUE(form.LoadAuxClick());
  // Over contingencies of the case it asks first: No keeps them, Yes replaces them.
  ps_.CTGSet().AddBranchOutage("Kept", *line_);
  sink_.boxes.clear();
  sink_.answers = {KyResultNo};
  EXPECT_FALSE(form.LoadAuxClick());
  ASSERT_EQ(sink_.boxes.size(), 1U);
  EXPECT_NE(ps_.CTGSet().FindByName("Kept"), nullptr);
  sink_.answers = {KyResultYes};
  EXPECT_TRUE(form.LoadAuxClick());
  EXPECT_EQ(ps_.CTGSet().FindByName("Kept"), nullptr);
  SetKyFileDialogs(previous);
  std::filesystem::remove(file);
}

// The settings dialog: interface, injection group and unlinked-action boxes only when offered,
// the SCOPF options box fixed, the choices as the boxes stand; OK keeps the unlinked-action
// box as the program's setting.
TEST_F(SCOPFFormTest, TheSettingsDialogOffersWhatTheContingenciesName) {
  TSCOPFAuxOffer offer;
  offer.OfferInjectionGroups = true;
  offer.Choices.InjectionGroups = true;
  offer.Choices.Interfaces = true;
  offer.OfferUnlinkedActions = true;
  offer.Choices.BusKeysByName = true;
  const bool savedUnlinked = GetSaveUnlinkedActions();
  TfrmSCOPFSettingsConfirm dialog(nullptr, offer);
  using B = TfrmSCOPFSettingsConfirm;
  EXPECT_EQ(dialog.windowTitle(), QString("SCOPF Settings"));
  EXPECT_FALSE(dialog.Box(B::Interfaces)->isVisibleTo(&dialog));
  EXPECT_TRUE(dialog.Box(B::InjectionGroups)->isVisibleTo(&dialog));
  EXPECT_FALSE(dialog.Box(B::SCOPFOptions)->isEnabled());
  EXPECT_TRUE(dialog.Box(B::SCOPFOptions)->isChecked());
  EXPECT_TRUE(dialog.BusKeysByName()->isChecked());
  dialog.Box(B::ContingencyResults)->setChecked(false);
  dialog.Box(B::UnlinkedActions)->setChecked(!savedUnlinked);
  const TSCOPFAuxChoices c = dialog.Choices();
  EXPECT_FALSE(c.ContingencyResults);
  EXPECT_FALSE(c.Interfaces);  // not offered: not written
  EXPECT_TRUE(c.InjectionGroups);
  EXPECT_TRUE(c.BusKeysByName);
  const int savedKeys = KeyIdentifierChoice.load();
  dialog.accept();
  EXPECT_EQ(GetSaveUnlinkedActions(), !savedUnlinked);
  EXPECT_EQ(KeyIdentifierChoice.load(), KyKeyIdentifierSecondary);
  SetSaveUnlinkedActions(savedUnlinked);
  KeyIdentifierChoice.store(savedKeys);
}

// The sensitivity dialog lends its vectors to the case's bus keys while it is open and gives
// them back; it shows the candidate asked for and stays on the last one when moved past it.
TEST_F(SCOPFFormTest, TheSensitivityDialogStaysWithinTheList) {
  auto& candidates = Run().Candidates;
  for (const char* name : {"Open A", "Open B"}) {
    auto v = std::make_unique<TKyOPFCTGViolation>();
    v->ContingencyName = name;
    v->Element = line_;
    v->Value = v->OriginalValue = 1.25;
    v->Limit = 1.0;
    candidates.push_back(std::move(v));
  }
  TBusDataKeyList& keys = ps_.BusDataKeys();
  keys.FillFromCaseBuses(true);
  keys.Values(0) = {0.0, 7.0, 8.0};
  {
    TSCOPFCtgSenseDlg dialog(nullptr, ps_, 1);
    EXPECT_EQ(dialog.windowTitle(), QString("Contingency Constraint Control Sensitivity Dialog"));
    EXPECT_EQ(dialog.Index(), 1);
    EXPECT_EQ(dialog.Edit(2)->text(), QString("Open B"));
    EXPECT_EQ(dialog.Edit(6)->text(), QString("25.000"));
    EXPECT_NE(keys.Values(0), (std::vector<double>{0.0, 7.0, 8.0}));
    dialog.Step(1);
    EXPECT_EQ(dialog.Index(), 1);
    dialog.Step(-1);
    EXPECT_EQ(dialog.Edit(2)->text(), QString("Open A"));
    dialog.ShowViolation(-5);
    EXPECT_EQ(dialog.Index(), 0);
    EXPECT_EQ(dialog.BusGrid().RecordCount(), 2);
  }
  EXPECT_EQ(keys.Values(0), (std::vector<double>{0.0, 7.0, 8.0}));
  candidates.clear();
}

// The old page's commands: a pass over the present candidates needs a tableau (an error box
// says so); pause and the buttons follow the run's state.
TEST_F(SCOPFFormTest, TheOldPagesCommandsFollowTheState) {
  TSCOPFForm form(nullptr, ps_);
  EXPECT_FALSE(form.SolveWithExistingClick());
  ASSERT_EQ(sink_.boxes.size(), 1U);
  EXPECT_EQ(form.PauseButton()->text(), QString("Pause CA"));
  struct TRow {
    std::uint8_t State;
    bool RunContingencies, SolveExisting, Pause, Initialize;
  };
  for (const TRow& row : {TRow{0, false, false, false, true}, TRow{1, true, false, false, true},
                          TRow{2, false, false, true, false}, TRow{3, false, false, true, true},
                          TRow{4, true, true, false, true}, TRow{5, false, true, false, true},
                          TRow{6, true, true, false, true}, TRow{7, false, false, false, true},
                          TRow{8, false, false, true, false}}) {
    SCOPED_TRACE(static_cast<int>(row.State));
    Run().State = row.State;
    form.Refresh();
    EXPECT_EQ(form.RunContingenciesButton()->isEnabled(), row.RunContingencies);
    EXPECT_EQ(form.SolveWithExistingButton()->isEnabled(), row.SolveExisting);
    EXPECT_EQ(form.PauseButton()->isEnabled(), row.Pause);
    EXPECT_EQ(form.InitializeButton()->isEnabled(), row.Initialize);
  }
  Run().State = 3;
  form.Refresh();
  EXPECT_EQ(form.PauseButton()->text(), QString("Continue CA"));
  Run().State = 0;
  // The pages open on the options; the LP pages and the bus price pages show nothing
  // without a tableau.
  EXPECT_EQ(form.Pages()->currentIndex(), 0);
  form.Pages()->setCurrentIndex(2);
  EXPECT_EQ(form.Variables().RecordCount(), 0);
  form.Pages()->setCurrentIndex(1);
  form.ResultPages()->setCurrentIndex(1);
  EXPECT_EQ(form.BusPrices().RecordCount(), 0);
  EXPECT_EQ(form.BusPrices().RowColumnCount(), 0);
}

}  // namespace scopf_form_test
}  // namespace ky
