// The PV curve tool window on the offscreen platform: the statuses of applying its entries,
// the load-composition rule, the questions before an output file is replaced or an archive
// folder made, a Stop click during a run, and the studies dialog.
#include "analysis/pv/forms/PVCurveForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSpinBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "analysis/pv/PVMonitoring.h"
#include "analysis/pv/PVObjectTypes.h"
#include "analysis/pv/PVStatus.h"
#include "analysis/pv/PVTestCases.h"
#include "analysis/pv/forms/PVQVFormsInstall.h"
#include "analysis/pv/forms/PVQVSmallDialogs.h"
#include "analysis/pv/forms/PVQVMonitoringForm.h"
#include "analysis/pv/forms/TrackLimitsPage.h"
#include "analysis/pv/forms/ToolSettingsWriter.h"
#include "analysis/transfer/forms/ATCExtraMonitorForm.h"
#include "grids/stringgrid/KyStringGridCust.h"
#include "network/LimitTrack.h"
#include "options/ApplicationOptions.h"
#include "objects/KyObjectText.h"
#include "case/CTGSet.h"
#include "case/contingency/CTGRecords.h"
#include "support/TestMessageSinks.h"
#include "ui/forms/FormsTestSupport.h"
#include "support/TestTempPath.h"

namespace ky {
namespace pv_curve_form_test {

using pv_test_cases::TTwoBus;

// Exercises the PV curve window and its dialogs without a user: tests set the widgets, call the
// same methods the buttons lead to or click them, and then read the shared PV options, the
// calculator and the status line. Questions go to a message sink that replies from a queue filled
// beforehand, and requests for other windows go to a recording handler. Runs and modal windows
// block the caller, so whatever must happen during them is put on a zero timer first. The window
// reads the stored options when it is constructed, so a test that depends on an option sets it
// before making the form.
class PVCurveFormTest : public ky::testing::FormsTest {
 protected:
  // The base class comes first, and the case is solved before a test can start a run. The options
  // at the end give each test the same valid starting entries, with output file, archive and QV
  // launch off, so that a refusal comes from what the test itself changes.
  void SetUp() override {
    FormsTest::SetUp();
    savedLog_ = SetKyLogSink(&quiet_);
    RegisterAllOptionClasses();
    RegisterContingencyEngine();
    // As the program's start-up does: the settings file holds the study's results.
    RegisterPVObjectTypes();
    pv_test_cases::PlainSolutionOptions();
    ASSERT_TRUE(pv_test_cases::Solve(c_.ps));
    SetKyMessageSink(&sink_);
    std::string m;
    TPVOptions::setPVCSource("SOURCE");
    TPVOptions::setPVCSink("SINK");
    TPVOptions::setPVCIniStep(0.1, m);
    TPVOptions::setPVCMinStep(0.01, m);
    TPVOptions::setPVCSaveToFile(false);
    TPVOptions::setPVCArchiveState(0);
    TPVOptions::setPVCAutoLaunchQV(false);
    TPVOptions::setPVCUseConstantPF(false);
  }
  void TearDown() override {
    SetKyLogSink(savedLog_);
    FormsTest::TearDown();
  }
  // The process id in the name keeps test processes running side by side off each other's files.
  // Nothing is created or removed here; a test that needs a clean start removes leftovers itself.
  std::filesystem::path Temp(const std::string& name) const {
    return ky::test::TestFolder() / ("ky_pv_form_" + std::to_string(::getpid()) + "_" + name);
  }

  test::TProgramCaptions captions_;
  test::TCountingLog quiet_;
  IKyLogSink* savedLog_ = nullptr;
  pv_test_cases::TOptionsGuard options_;
  test::TQueuedAnswerSink sink_;
  TTwoBus c_;
  // Declared after c_ because it holds a pointer to that case: it is constructed later and
  // destroyed earlier. It is not the study FindPVCalculator returns, which the studies dialog test
  // relies on.
  TKyPVCurveCalculator calc_{"study", &c_.ps};
};

TEST_F(PVCurveFormTest, ApplyingTheEntriesAnswersTheStatusOfTheFirstRefusal) {
  TfrmPVCurve form(nullptr, calc_);
  EXPECT_EQ(form.Source()->currentText(), QString("SOURCE"));
  // The untouched entries must pass first; otherwise the statuses in the table below could stem
  // from something other than the row's change.
  EXPECT_EQ(form.ApplyEntries(true, false), KyPVSuccess);
  EXPECT_EQ(calc_.GetSource(), c_.Source);
  EXPECT_TRUE(form.OptionsApplied());

  struct TRow {
    const char* What;
    std::function<void(TfrmPVCurve&)> Change;
    int Status;
  };
  // Each row spoils one thing and names the status expected for it. The rows for optional features
  // tick the feature's box before spoiling its entry.
  const TRow rows[] = {
      {"no sink", [](TfrmPVCurve& f) { f.Sink()->setCurrentIndex(-1); }, 14},
      {"source = sink", [](TfrmPVCurve& f) { f.Sink()->setCurrentIndex(f.Source()->currentIndex()); }, 15},
      {"initial step", [](TfrmPVCurve& f) { f.IniStep()->setText("ten"); }, 17},
      {"reduce factor 0", [](TfrmPVCurve& f) { f.ReduceFactor()->setText("0"); }, 18},
      {"minimum step", [](TfrmPVCurve& f) { f.MinStep()->setText(""); }, 19},
      {"cap not above 0",
       [](TfrmPVCurve& f) {
         f.Capped()->setChecked(true);
         f.MaxShift()->setText("-5");
       },
       20},
      {"blank output file",
       [](TfrmPVCurve& f) {
         f.SaveToFile()->setChecked(true);
         // Two spaces count as blank and give 22, while the next row's name, which has text but a
         // character that is refused, gives 21.
         f.OutFile()->setText("  ");
       },
       22},
      {"bad output file",
       [](TfrmPVCurve& f) {
         f.SaveToFile()->setChecked(true);
         f.OutFile()->setText("out?.csv");
       },
       21},
      {"blank archive folder",
       [](TfrmPVCurve& f) {
         f.Archive(1)->setChecked(true);
         f.StatesWhere()->setText(" ");
       },
       25},
      {"blank QV file",
       [](TfrmPVCurve& f) {
         f.AutoLaunchQV()->setChecked(true);
         f.QVOptionsFile()->setText("");
       },
       28},
      {"missing QV file",
       [](TfrmPVCurve& f) {
         f.AutoLaunchQV()->setChecked(true);
         // A name is given but there is no such file, which is told apart from the blank name
         // above: 29 and not 28.
         f.QVOptionsFile()->setText("/nonexistent/qv.aux");
       },
       29},
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.What);
    // A new window for each row, since the entry spoiled by an earlier row would otherwise be the
    // first refusal. It also means a refused value must not reach the stored options: a stored
    // reduce factor of 0 would make the next row answer 18 instead of 19.
    TfrmPVCurve fresh(nullptr, calc_);
    row.Change(fresh);
    EXPECT_EQ(fresh.ApplyEntries(true, false), row.Status) << PVCStatusText(row.Status);
  }
}

// What the window asks of the main window, as it asked it.
std::vector<std::tuple<std::uint32_t, std::intptr_t, std::intptr_t>> sentToMainWindow;
// A plain function has no fixture to write to, so the messages are collected in the vector at
// namespace scope, which the test empties before each click.
void RecordMainWindowMessage(std::uint32_t message, std::intptr_t wParam, std::intptr_t lParam) {
  sentToMainWindow.emplace_back(message, wParam, lParam);
}

// The buttons that belong to the main window's windows ask the main window for them: the
// injection groups display, the main options, the limit monitoring and the contingency
// analysis of the tool's case; the extra monitors open in a modal grid window of their own.
TEST_F(PVCurveFormTest, TheButtonsOfOtherWindowsAskTheMainWindowForThem) {
  TfrmPVCurve form(nullptr, calc_);
  form.SkipCtg()->setChecked(false);
  const TKyMainWindowMessageHandler previous = SetMainWindowMessageHandler(&RecordMainWindowMessage);
  // The limit monitoring and contingency messages carry the address of the case as their first
  // parameter, so the main window knows which case is meant; the other two send 0 there.
  const auto ps = reinterpret_cast<std::intptr_t>(&c_.ps);
  const struct {
    const char* Button;
    std::uint32_t Message;
    std::intptr_t WParam, LParam;
  } rows[] = {{"View / Define Groups", 1024 + 133, 0, 32},
              {"Base Case Solution Options ...", 1024 + 124, 0, 0},
              {"Limit Group Definitions ...", 1024 + 170, ps, 1},
              {"Manage contingency list ...", 1024 + 169, ps, 0}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.Button);
    sentToMainWindow.clear();
    QPushButton* button = nullptr;
    for (QPushButton* b : form.findChildren<QPushButton*>())
      if (b->text() == QString::fromLatin1(row.Button)) button = b;
    ASSERT_NE(button, nullptr);
    button->click();
    // Comparing the whole list also catches a button that sends its message twice or sends another
    // one along with it.
    EXPECT_EQ(sentToMainWindow, (std::vector<std::tuple<std::uint32_t, std::intptr_t, std::intptr_t>>{
                                    {row.Message, row.WParam, row.LParam}}));
  }
  SetMainWindowMessageHandler(previous);
  bool monitorsShown = false;
  // Queued before the click, because the click does not return until the modal window closes; the
  // timer fires inside that window's event loop. Whatever window is active gets closed, even one
  // of the wrong type, so a failure shows in the flag and does not hang the test.
  QTimer::singleShot(0, [&monitorsShown] {
    QWidget* modal = QApplication::activeModalWidget();
    monitorsShown = dynamic_cast<TKyATCExtraMonitorGridForm*>(modal) != nullptr;
    if (modal) modal->close();
  });
  for (QPushButton* b : form.findChildren<QPushButton*>())
    if (b->text() == QStringLiteral("Define ATC Extra Monitors")) b->click();
  EXPECT_TRUE(monitorsShown);
}

TEST_F(PVCurveFormTest, SourceEqualToSinkIsRefusedBeforeAnythingElseChanges) {
  // Here the clash comes from the stored options and is there when the window opens, unlike the
  // table row above, where it is chosen in the boxes.
  TPVOptions::setPVCSink("SOURCE");
  TfrmPVCurve form(nullptr, calc_);
  EXPECT_EQ(form.ApplyEntries(true, false), 15);
}

TEST_F(PVCurveFormTest, TheLoadCompositionKeepsItsSharesAtOne) {
  TfrmPVCurve form(nullptr, calc_);
  form.ZipSpecify()->setChecked(true);
  // Source P: S 0.7, then I typed as 0.5.
  form.Composition(0, 0)->setText("0.7");
  // Setting text from code does not count as typing in Qt, so the edit handler is called by hand.
  // Its arguments are the side (0 source, 1 sink), P or Q, and the share (0 S, 1 I, 2 Z).
  form.CompositionEdited(0, 0, 0);
  form.Composition(0, 1)->setText("0.5");
  form.CompositionEdited(0, 0, 1);
  // S 0.7 and I 0.5 would add up to 1.2. The share typed last stands, so S is cut to 0.5 and
  // nothing remains for Z.
  EXPECT_EQ(form.Composition(0, 0)->text().toDouble(), 0.5);
  EXPECT_EQ(form.Composition(0, 1)->text().toDouble(), 0.5);
  EXPECT_EQ(form.Composition(0, 2)->text().toDouble(), 0.0);
  // Sink Q: S 0.2 and I 0.3 leave Z 0.5.
  form.Composition(1, 3)->setText("0.2");
  form.Composition(1, 4)->setText("0.3");
  form.CompositionEdited(1, 1, 1);
  EXPECT_EQ(form.Composition(1, 5)->text().toDouble(), 0.5);
  // Z is the remainder of the other two, so it cannot be typed.
  EXPECT_TRUE(form.Composition(0, 2)->isReadOnly());
  ASSERT_EQ(form.ApplyEntries(true, false), KyPVSuccess);
  EXPECT_FLOAT_EQ(TPVOptions::getPVCSellerPartFact(1), 0.5F);
  EXPECT_FLOAT_EQ(TPVOptions::getPVCBuyerPartFact(5), 0.5F);
}

TEST_F(PVCurveFormTest, TheRatioChoiceKeepsTheStoredPowerFactor) {
  std::string m;
  TPVOptions::setPVCPowerFac(0.9, m);
  TfrmPVCurve form(nullptr, calc_);
  form.ConstantPF()->setChecked(true);
  // With the constant ratio chosen, this entry must be ignored and not refused: applying succeeds
  // and the stored 0.9 survives for a later return to the fixed power factor.
  form.PowerFactor()->setText("0.5");
  ASSERT_EQ(form.ApplyEntries(true, false), KyPVSuccess);
  EXPECT_FLOAT_EQ(TPVOptions::getPVCPowerFac(), 0.9F);
  EXPECT_TRUE(TPVOptions::getPVCUseConstantPF());
}

TEST_F(PVCurveFormTest, AnExistingOutputFileIsReplacedOnlyAfterAYes) {
  const std::filesystem::path file = Temp("out.csv");
  std::ofstream(file) << "kept";
  TfrmPVCurve form(nullptr, calc_);
  form.SaveToFile()->setChecked(true);
  form.OutFile()->setText(QString::fromStdString(file.string()));
  sink_.answers = {KyResultNo};
  // The second argument turns the overwrite question on. A No gives 23 and uses up the one queued
  // answer, so the count of boxes tells afterwards whether another question was asked.
  EXPECT_EQ(form.ApplyEntries(true, true), 23);
  ASSERT_EQ(sink_.boxes.size(), 1U);
  EXPECT_EQ(form.ApplyEntries(true, false), KyPVSuccess);  // no question without asking
  EXPECT_EQ(sink_.boxes.size(), 1U);
  sink_.answers = {KyResultYes};
  EXPECT_EQ(form.ApplyEntries(true, true), KyPVSuccess);
  EXPECT_EQ(TPVOptions::getPVCOutFile(), file.string());
  std::filesystem::remove(file);
}

TEST_F(PVCurveFormTest, AMissingArchiveFolderIsMadeWhenTheUserAgrees) {
  const std::filesystem::path folder = Temp("states") / "deeper";
  // Clears what an earlier run may have left. Both levels are then missing, so agreeing has to
  // create the parent as well as the folder.
  std::filesystem::remove_all(folder.parent_path());
  TfrmPVCurve form(nullptr, calc_);
  form.Archive(2)->setChecked(true);
  form.StatesWhere()->setText(QString::fromStdString(folder.string()));
  sink_.answers = {KyResultNo};
  // The folder question comes even with the second argument false, unlike the one about the output
  // file; a No gives the same status, 23.
  EXPECT_EQ(form.ApplyEntries(true, false), 23);
  EXPECT_FALSE(std::filesystem::exists(folder));
  sink_.answers = {KyResultYes};
  EXPECT_EQ(form.ApplyEntries(true, false), KyPVSuccess);
  EXPECT_TRUE(std::filesystem::is_directory(folder));
  // The stored folder ends in a slash although the entry had none.
  EXPECT_EQ(TPVOptions::getPVCStoreStatesWhere(), folder.string() + "/");
  std::filesystem::remove_all(folder.parent_path());
}

TEST_F(PVCurveFormTest, CriticalScenariosAreBoundByTheContingenciesNotSkipped) {
  TCTGSet& set = c_.ps.CTGSet();
  TTRLine* line = c_.ps.FirstBranch();
  ASSERT_NE(line, nullptr);
  for (const char* name : {"A", "B", "C", "D"}) set.AddBranchOutage(name, *line);
  // With one of four contingencies skipped, three remain, and the base case makes 3 + 1 = 4. When
  // contingencies are skipped altogether, the base case alone is left, hence 1.
  set.Get(1)->SetSkip(true);
  TfrmPVCurve form(nullptr, calc_);
  EXPECT_EQ(form.MaxCriticalScenarios(), 4);
  form.SkipCtg()->setChecked(true);
  EXPECT_EQ(form.MaxCriticalScenarios(), 1);
}

TEST_F(PVCurveFormTest, StopDuringARunEndsItAtTheNextStepAndPauseIsHidden) {
  TfrmPVCurve form(nullptr, calc_);
  EXPECT_TRUE(form.PauseButton()->isHidden());
  // The first time the run lets events through, Stop is clicked.
  QTimer::singleShot(0, form.StopButton(), [&form] {
    EXPECT_TRUE(form.Calculator().IsRunning());
    EXPECT_TRUE(form.StopButton()->isEnabled());
    form.StopButton()->click();
  });
  // The click returns when the run is over, so the timer above can fire only if the run itself
  // processes events. Without that, Stop would come too late and the status would not be
  // KyPVAborted.
  form.RunButton()->click();
  EXPECT_EQ(calc_.GetStatus(), KyPVAborted);
  EXPECT_FALSE(calc_.IsRunning());
  // The run may have asked for its first step before it saw the stop, but must not ask for a
  // second.
  EXPECT_LE(calc_.RequestedSteps().size(), 1U);
  EXPECT_EQ(form.StatusLine()->text().toStdString(), PVCStatusText(KyPVAborted));
  EXPECT_TRUE(form.RunButton()->isEnabled());
}

TEST_F(PVCurveFormTest, ClosingDuringARunStopsTheRunAndKeepsTheWindow) {
  TfrmPVCurve form(nullptr, calc_);
  // The window must be shown, or isVisible would be false whatever close did.
  form.show();
  ASSERT_EQ(form.ApplyEntries(true, false), KyPVSuccess);  // no Save options question
  // A close request during the run is turned into a stop and the window stays. The second close,
  // with no run going on, really closes it.
  QTimer::singleShot(0, &form, [&form] { form.close(); });
  form.RunButton()->click();
  EXPECT_EQ(calc_.GetStatus(), KyPVAborted);
  EXPECT_TRUE(form.isVisible());
  form.close();
  EXPECT_FALSE(form.isVisible());
}

TEST_F(PVCurveFormTest, ARunShowsItsLimitingCasesAndTheReportOpens) {
  TfrmPVCurve form(nullptr, calc_);
  form.RunButton()->click();
  // The two-bus base case ends at its nose, which the status line names.
  EXPECT_EQ(calc_.GetStatus(), KyPVBaseNotSolved);
  EXPECT_TRUE(calc_.ReachedNose());
  // The calculator keeps the status KyPVBaseNotSolved, and the window uses ReachedNose to show the
  // nose text instead, so that a curve traced to its end does not read as a failure.
  EXPECT_EQ(form.StatusLine()->text().toStdString(), PVCStatusText(KyPVNoseReached));
  ASSERT_TRUE(calc_.GetResults() && calc_.GetResults()->BaseCase()->IsCritical());
  EXPECT_EQ(form.LimitingCases()->text(), QString("Found 1 limiting case."));
  const std::string cwd = std::filesystem::current_path().string();
  const std::filesystem::path folder = ky::test::UniqueTempPath("pv_results");
  std::filesystem::create_directories(folder);
  // The report gets a bare file name and lands in the current folder, so the test moves to a
  // folder of its own. The file is removed by that same relative name, which has to happen before
  // the old folder is restored.
  std::filesystem::current_path(folder);
  const std::string file = form.ViewDetailedResults();
  EXPECT_EQ(file, "study_PVRESULTS.TXT");
  std::ifstream in(file);
  std::string title;
  std::getline(in, title);
  EXPECT_EQ(title, "RESULTS FOR PV STUDY \"STUDY\"\r");
  std::filesystem::remove(file);
  std::filesystem::current_path(cwd);
}

TEST_F(PVCurveFormTest, TrackedGeneratorsShowTheirStateAtEveryLevel) {
  TfrmPVCurve form(nullptr, calc_);
  // Ticked before the run, because the states are gathered level by level while it goes on.
  form.Monitoring()->TrackBox(0)->setChecked(true);
  form.RunButton()->click();
  TKyTrackLimitsGrid& gens = *form.TrackLimits()->Grid(KyTrackGridGens);
  ASSERT_EQ(gens.RecordCount(), 1);
  const int levels = static_cast<int>(PVRunParameters().size());
  // With a single level, the column check below could not show that each level gets its own
  // column.
  ASSERT_GT(levels, 1);
  // Three fixed columns and then one for each transfer level; counted from 0, column 3 is the
  // first level.
  EXPECT_EQ(gens.Layout()->ColumnCount(), 3 + levels);
  EXPECT_EQ(TrimCopy(gens.GetCellText(1, 3)), "Within Range");
  // The slack unit never reaches a var limit here: it goes when only changes are shown.
  form.TrackLimits()->OnlyChanging()->setChecked(true);
  EXPECT_EQ(gens.RecordCount(), 0);
  EXPECT_EQ(form.TrackLimits()->Grid(KyTrackGridLines)->RecordCount(), 0);
}

// A user who answers the overwrite, append or cancel question with Cancel.
class TCancellingSink : public test::TQueuedAnswerSink {
 public:
  // Answers with the third choice, which is Cancel, and counts the calls so that a test can tell a
  // cancelled save from one that failed without asking. Other questions still go to the queue of
  // the base class.
  std::optional<int> ThreeOptionDlg(const TKyThreeOptionRequest&) override {
    ++asked;
    return 2;
  }
  int asked = 0;
};

TEST_F(PVCurveFormTest, TheSettingsGoToAnAuxiliaryFileAndComeBack) {
  TfrmPVCurve form(nullptr, calc_);
  form.RunButton()->click();
  // Typed but not applied, so saving has to take the entries from the window itself: the 7 must
  // come back from the file further down.
  form.IniStep()->setText("7");
  const std::filesystem::path file = Temp("settings.aux");
  // A leftover file would bring up the replace question on the first save, which is meant to go
  // through without one.
  std::filesystem::remove(file);
  TToolSettingsChoices choices;
  choices.Contingencies = false;
  choices.SolutionOptions = false;
  ASSERT_TRUE(form.SaveSettingsTo(file.string(), choices)) << form.StatusLine()->text().toStdString();
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_NE(text.str().find("PVCurve_Options"), std::string::npos);
  EXPECT_NE(text.str().find("KyPVResultListContainer"), std::string::npos);
  EXPECT_EQ(text.str().find("Tes_Solution_Options"), std::string::npos);

  // An existing file is not replaced when the user cancels.
  TCancellingSink cancel;
  SetKyMessageSink(&cancel);
  EXPECT_FALSE(form.SaveSettingsTo(file.string(), choices));
  EXPECT_EQ(cancel.asked, 1);
  std::ifstream again(file);
  std::stringstream kept;
  kept << again.rdbuf();
  EXPECT_EQ(kept.str(), text.str());
  // The cancelling sink is local to this test, so the fixture's sink goes back in before it is
  // destroyed.
  SetKyMessageSink(&sink_);

  std::string m;
  // Moves the stored step away from the saved one, so that the 7 found after loading can only have
  // come from the file.
  TPVOptions::setPVCIniStep(0.5, m);
  ASSERT_TRUE(form.LoadSettingsFrom(file.string())) << form.StatusLine()->text().toStdString();
  // The window shows the step in MW and the option holds it per unit of the system base; on a base
  // of 100, for example, 7 would be stored as 0.07.
  EXPECT_FLOAT_EQ(TPVOptions::getPVCIniStep() * GetSBase(), 7.0F);
  EXPECT_EQ(form.IniStep()->text().toDouble(), 7.0);
  EXPECT_FALSE(form.LoadSettingsFrom(Temp("missing.aux").string()));
  std::filesystem::remove(file);
}

TEST_F(PVCurveFormTest, TheStudiesDialogMakesTheStudyUnderTheNameGiven) {
  DestroyPVStudyAndTool();
  std::string opened;
  // The dialog creates no study itself: it trims and checks the name and hands it to this
  // callback, which makes the calculator.
  TfrmPVStudies dialog(nullptr, true, c_.ps, [&](TPowerSystem& ps, const std::string& name) {
    opened = name;
    EnsurePVCalculator(ps, name);
  });
  EXPECT_EQ(dialog.NameEdit()->text(), QString("PVSTUDY"));
  dialog.NameEdit()->setText("   ");
  dialog.show();
  EXPECT_FALSE(dialog.CreateStudy());
  EXPECT_TRUE(dialog.isVisible());
  ASSERT_FALSE(sink_.boxes.empty());
  EXPECT_EQ(sink_.boxes.back().Text, u"You must specify a name for the PV curve study.");
  dialog.NameEdit()->setText(" EAST ");
  EXPECT_TRUE(dialog.CreateStudy());
  EXPECT_EQ(opened, "EAST");
  ASSERT_NE(FindPVCalculator(c_.ps), nullptr);
  EXPECT_EQ(FindPVCalculator(c_.ps)->GetName(), "EAST");
  // No callback is needed, as this dialog is used just to list and destroy the study.
  TfrmPVStudies again(nullptr, false, c_.ps, nullptr);
  ASSERT_EQ(again.Studies()->count(), 1);
  again.Destroy();
  EXPECT_EQ(FindPVCalculator(c_.ps), nullptr);

  // Through the program's function: the tool window of the named study.
  TfrmPVCurve* tool = ShowPVCurveTool(c_.ps, "WEST");
  ASSERT_NE(tool, nullptr);
  EXPECT_EQ(tool->Calculator().GetName(), "WEST");
  // Asking for another name while the tool is open renames its study and returns the same window;
  // a second window is not made.
  EXPECT_EQ(ShowPVCurveTool(c_.ps, "NORTH"), tool);  // the open study takes the new name
  EXPECT_EQ(FindPVCalculator(c_.ps)->GetName(), "NORTH");
  // The tool and its study work on the fixture's case, so they must go before the test ends.
  DestroyPVStudyAndTool();
  EXPECT_EQ(PVCurveToolWindow(), nullptr);
}

TEST_F(PVCurveFormTest, TheQVSettingsDialogNamesItsTool) {
  TfrmQVCurveToolSettingsConfirm qv(nullptr);
  qv.ApplyToolName();
  EXPECT_TRUE(qv.windowTitle().startsWith("QV Curve Tool"));
  EXPECT_EQ(qv.SaveOptions()->text(), QString("Save QV Curve Tool Options"));
  // The trailing spaces belong to the caption and are compared too.
  EXPECT_EQ(qv.SaveSolutionOptions()->text(), QString("Save General Power Flow Solution Options   "));
  TfrmPVCurveToolSettingsConfirm pv(nullptr);
  pv.ApplyToolName();
  EXPECT_EQ(pv.windowTitle(), QString("PV Curve Tool Settings"));
  EXPECT_TRUE(pv.SaveResults()->isChecked());
  EXPECT_FALSE(pv.SaveInterfaces()->isChecked());
  EXPECT_EQ(pv.KeyStyle(), 0);
}

TEST_F(PVCurveFormTest, TwoCalculateClicksGiveTwentyLines) {
  TfrmTestVStab dialog(nullptr, c_.ps);
  dialog.CalculateButton()->click();
  dialog.CalculateButton()->click();
  // Each click appends ten lines and keeps the earlier ones, so the second result starts at item
  // 10; its first line equals item 0 because calculating does not change the outcome of the next
  // calculation.
  ASSERT_EQ(dialog.Lines()->count(), 20);
  // Bus 2 (slot 2) is the only candidate; the other places are empty.
  EXPECT_TRUE(dialog.Lines()->item(0)->text().startsWith("   2 "));
  EXPECT_EQ(dialog.Lines()->item(1)->text(), QString("   0  0.0000"));
  EXPECT_EQ(dialog.Lines()->item(10)->text(), dialog.Lines()->item(0)->text());
}

}  // namespace pv_curve_form_test
}  // namespace ky
