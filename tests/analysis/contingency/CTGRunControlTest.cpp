// The run control of the contingency analysis window: the controls for each run state and
// page, Start/Pause and Abort on the set's state, the summary and the reference-case choice.
#include "analysis/contingency/CTGRunControl.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "analysis/contingency/CTGGrids.h"
#include "case/CTGSet.h"
#include "grids/CaseGridLayouts.h"
#include "case/contingency/CTGRecords.h"
#include "case/PowerSystem.h"
#include "foundation/StringClass.h"
#include "support/TestCaptions.h"

namespace ky {
namespace ctg_run_control_test {

// Converts to UTF-8 so that captions compare with plain literals and read clearly in failure
// messages.
std::string T(const std::u16string& text) { return WideToUTF8(text); }
// Expected captions are looked up by key instead of being spelled out, so the tests check which
// caption is chosen, not its wording. The tests that call this create a TProgramCaptions first.
std::string F(const char* key) { return T(CTGFormText(key)); }

// A plain value stands for the run, so the controls can be computed for any state without a
// contingency set. The counts, 7 of 20 with 3 and 1, reappear in the expected status lines.
TCTGRunSnapshot Snapshot(std::uint8_t state, bool parallel, bool current = true) {
  TCTGRunSnapshot run;
  run.State = state;
  run.Empty = false;
  run.Parallel = parallel;
  run.Processed = 7;
  run.ToProcess = 20;
  run.WithViolations = 3;
  run.Unsolvable = 1;
  run.HasCurrent = current;
  run.CurrentName = "Out7";
  return run;
}

TEST(CTGRunControlTest, EveryStateGivesItsControlsOnTheSummaryAndListPages) {
  test::TProgramCaptions captions;
  // One expected row per state and mode. The caption fields hold keys for F, not the shown text.
  struct TRow {
    std::uint8_t State;
    bool Parallel;
    const char* One;  // Summary btnOne caption
    bool OneEnabled;
    bool TwoVisible;  // Summary btnTwo (Abort)
    const char* ControlRun;
    bool AbortPanel;  // on the list pages
    const char* GridRun;
  };
  // State 1 appears twice because only there does the mode matter: a parallel run disables Pause
  // on the summary page and hides the abort panel, while the Abort button stays. States 0, 3 and 4
  // expect the same controls, since each of them offers a new start.
  const TRow rows[] = {
      {0, false, "KYS_Cap_Start", true, false, "KYS_Cap_StartRun", false, "KYS_Cap_RunningCTGAnalysis"},
      {1, false, "KYS_Cap_Pause", true, true, "KYS_Cap_AbortRun", true, "KYS_Cap_Pause"},
      {1, true, "KYS_Cap_Pause", false, true, "KYS_Cap_AbortRun", false, "KYS_Cap_Pause"},
      {2, false, "KYS_Cap_Continue", true, true, "KYS_Cap_Continue", true, "KYS_Cap_Continue"},
      {3, false, "KYS_Cap_Start", true, false, "KYS_Cap_StartRun", false, "KYS_Cap_RunningCTGAnalysis"},
      {4, true, "KYS_Cap_Start", true, false, "KYS_Cap_StartRun", false, "KYS_Cap_RunningCTGAnalysis"},
  };
  for (const TRow& row : rows) {
    // Names the row in a failure message. The cast is needed because a std::uint8_t would be
    // printed as a character.
    SCOPED_TRACE(testing::Message() << "state " << int(row.State) << (row.Parallel ? " parallel" : " serial"));
    const TCTGRunControlsView summary = ComputeCTGRunControls(Snapshot(row.State, row.Parallel), TCTGFormPage::Summary);
    EXPECT_TRUE(summary.One.Visible);
    EXPECT_EQ(T(summary.One.Caption), F(row.One));
    EXPECT_EQ(summary.One.Enabled, row.OneEnabled);
    EXPECT_EQ(summary.Two.Visible, row.TwoVisible);
    if (row.TwoVisible) {
      EXPECT_EQ(T(summary.Two.Caption), F("KYS_Cap_Abort"));
    }
    EXPECT_FALSE(summary.ControlRun.Visible);
    EXPECT_FALSE(summary.OtherAndSaveVisible);
    EXPECT_FALSE(summary.AbortPanelVisible);

    // The list page reuses buttons One and Two for Load and Auto Insert, so the run itself is
    // steered by ControlRun there.
    const TCTGRunControlsView list = ComputeCTGRunControls(Snapshot(row.State, row.Parallel), TCTGFormPage::Contingencies);
    EXPECT_EQ(T(list.One.Caption), F("KYS_Cap_Load"));
    EXPECT_EQ(T(list.Two.Caption), F("KYS_Cap_AutoInsert"));
    EXPECT_TRUE(list.ControlRun.Visible);
    EXPECT_TRUE(list.OtherAndSaveVisible);
    EXPECT_EQ(T(list.ControlRun.Caption), F(row.ControlRun));
    EXPECT_EQ(list.AbortPanelVisible, row.AbortPanel);
    EXPECT_EQ(T(list.GridRunCaption), F(row.GridRun));
    // The status text depends on the run alone, not on the page.
    EXPECT_EQ(list.Status, summary.Status);

    const TCTGRunControlsView options = ComputeCTGRunControls(Snapshot(row.State, row.Parallel), TCTGFormPage::Options);
    EXPECT_FALSE(options.One.Visible || options.Two.Visible || options.ControlRun.Visible || options.OtherAndSaveVisible);
  }
}

TEST(CTGRunControlTest, StatusLineFollowsTheRun) {
  test::TProgramCaptions captions;
  const auto status = [](std::uint8_t state, bool current = true) {
    return T(ComputeCTGRunControls(Snapshot(state, false, current), TCTGFormPage::Contingencies).Status);
  };
  EXPECT_EQ(status(0), F("KYS_Cap_Initialized"));
  // The processed count is padded to four places, so 7 becomes three blanks and a 7, while the
  // total of 20 is not padded. The name in brackets appears only when there is a current
  // contingency.
  EXPECT_EQ(status(1), F("KYS_Cap_RunningContingency") + "   7" + F("KYS_Cap_Of") + "20  (Out7)");
  EXPECT_EQ(status(1, false), F("KYS_Cap_RunningContingency") + "   7" + F("KYS_Cap_Of") + "20");
  // A pause names the contingency it stopped on; without a current one a different caption is
  // used, not the same one with an empty name.
  EXPECT_EQ(status(2), F("KYS_Cap_PausedOnContinency") + "Out7");
  EXPECT_EQ(status(2, false), F("KYS_Cap_Paused"));
  EXPECT_EQ(status(3), F("KYS_Cap_FinishedWith") + "3" + F("KYS_Cap_ViolationsAnd") + "1" +
                           F("KYS_Cap_UnsolveableContingencies") + F("KYS_Cap_InitialStateRestored"));
  // With both counts at zero, one caption replaces the two counts and their texts.
  TCTGRunSnapshot clean = Snapshot(3, false);
  clean.WithViolations = clean.Unsolvable = 0;
  EXPECT_EQ(T(ComputeCTGRunControls(clean, TCTGFormPage::Summary).Status),
            F("KYS_Cap_FinishedWith") + F("KYS_Cap_NoViolationsOrUnsolveable") + F("KYS_Cap_InitialStateRestored"));
  EXPECT_EQ(status(4), "Aborted");
  // Numbers above four digits are not cut.
  EXPECT_EQ(T(CTGProgressText(12345, 20000, nullptr)), F("KYS_Cap_RunningContingency") + "12345" + F("KYS_Cap_Of") + "20000");
}

TEST(CTGRunControlTest, AnEmptyListHidesTheRunAndSummaryButtons) {
  TCTGRunSnapshot run = Snapshot(0, false);
  // Only this flag differs from the idle row of the table above, where the same buttons are
  // visible.
  run.Empty = true;
  const TCTGRunControlsView summary = ComputeCTGRunControls(run, TCTGFormPage::Summary);
  EXPECT_FALSE(summary.One.Visible);
  EXPECT_FALSE(summary.Two.Visible);
  const TCTGRunControlsView list = ComputeCTGRunControls(run, TCTGFormPage::Contingencies);
  EXPECT_FALSE(list.ControlRun.Visible);
  EXPECT_FALSE(list.AbortPanelVisible);
  EXPECT_TRUE(list.One.Visible);  // Load and Auto Insert stay
}

class CTGRunStateTest : public ::testing::Test {
 protected:
  TPowerSystem ps_{"Run state"};
};

// The first three calls form a chain: each starts from the state the one before left in the set,
// so their order matters.
TEST_F(CTGRunStateTest, StartOrPauseChangesTheStateAsTheRunTableSays) {
  TCTGSet& set = ps_.CTGSet();
  int asked = 0;
  // Builds the question callback and counts how often it is used. The answer is copied into the
  // inner lambda because that lambda outlives this call.
  const auto answer = [&asked](bool yes) {
    return [&asked, yes] {
      ++asked;
      return yes;
    };
  };
  // Running serially: pause after the contingency in progress.
  set.SetRunState(KyCTGRunRunning);
  EXPECT_EQ(StartOrPauseCTGRun(set, false, answer(true)), TCTGStartAction::PauseSerial);
  EXPECT_EQ(set.GetRunState(), KyCTGRunPauseRequested);
  // Paused: continue serially, even when parallel processing is on.
  EXPECT_EQ(StartOrPauseCTGRun(set, true, answer(true)), TCTGStartAction::RunSerial);
  EXPECT_EQ(set.GetRunState(), KyCTGRunRunning);
  // Continuing sets this flag, which tells the run to go on instead of starting over.
  EXPECT_TRUE(set.GetContinueRun());
  // Running in parallel: the workers are asked to stop, the state is the run's to set.
  EXPECT_EQ(StartOrPauseCTGRun(set, true, answer(true)), TCTGStartAction::StopWorkers);
  EXPECT_EQ(set.GetRunState(), KyCTGRunRunning);
  EXPECT_TRUE(set.StopAllRequested());
  // Neither pausing, continuing nor stopping the workers may ask the user anything.
  EXPECT_EQ(asked, 0);

  // A run that never named a contingency starts from scratch without asking.
  for (std::uint8_t state : {KyCTGRunIdle, KyCTGRunFinished, KyCTGRunAborted}) {
    set.SetRunState(state);
    // Set to true beforehand so that the false below proves the call cleared it. The callback
    // would answer no, which means continue, so asking by mistake would show here too.
    set.SetContinueRun(true);
    EXPECT_EQ(StartOrPauseCTGRun(set, false, answer(false)), TCTGStartAction::RunSerial);
    EXPECT_FALSE(set.GetContinueRun());
    EXPECT_EQ(set.GetRunState(), KyCTGRunRunning);
  }
  EXPECT_EQ(asked, 0);
  // A value outside the known states must lead to no action and stay as it is.
  set.SetRunState(5);
  EXPECT_EQ(StartOrPauseCTGRun(set, false, answer(true)), TCTGStartAction::None);
  EXPECT_EQ(set.GetRunState(), 5);
}

TEST_F(CTGRunStateTest, OnlyASerialRestartAsksWhetherToStartFromScratch) {
  TCTGSet& set = ps_.CTGSet();
  TCtgRec* record = set.Add(std::make_unique<TCtgRec>("Out1"));
  // The question is asked only when the set has a current contingency; without one there is
  // nothing to continue from.
  set.SetCurrentContingency(record);
  int asked = 0;
  struct TCase {
    bool Parallel;
    bool Yes;
    int Asked;
    bool Continue;
    TCTGStartAction Action;
  };
  // Yes means start from scratch and so clears the continue flag; no keeps it. A parallel run
  // starts over without asking, although its callback would have said no.
  const TCase cases[] = {{false, true, 1, false, TCTGStartAction::RunSerial},
                         {false, false, 1, true, TCTGStartAction::RunSerial},
                         {true, false, 0, false, TCTGStartAction::RunParallel}};
  for (const TCase& c : cases) {
    asked = 0;
    // Every call leaves the set running, so the state is put back for each case; otherwise the
    // next call would be taken as a pause or a stop.
    set.SetRunState(KyCTGRunAborted);
    const TCTGStartAction action = StartOrPauseCTGRun(set, c.Parallel, [&] {
      ++asked;
      return c.Yes;
    });
    EXPECT_EQ(action, c.Action);
    EXPECT_EQ(asked, c.Asked);
    EXPECT_EQ(set.GetContinueRun(), c.Continue);
    EXPECT_EQ(set.GetRunState(), KyCTGRunRunning);
  }
  // The last case left the set running, which is the state this abort starts from.
  AbortCTGRun(set, false);
  EXPECT_EQ(set.GetRunState(), KyCTGRunAborted);
}

// The grids ask every cell whether it toggles while they paint; a contingency being asked
// must keep its values (a painted list used to mark every contingency skipped, so that a
// run started with the list on screen solved none).
TEST_F(CTGRunStateTest, AskingWhetherACellTogglesChangesNoContingencyField) {
  TCtgRec* record = ps_.CTGSet().Add(std::make_unique<TCtgRec>("Out1", &ps_));
  // These two fields get values other than their defaults, so that a reset would be noticed as
  // well as a set.
  record->CtgFileName = "post.aux";
  record->UseMonitoringExceptions = 1;
  TKyCTGStringGrid grid(&ps_);
  grid.AfterConstruction();
  KyAddDefaultColumns(*grid.Layout(),
                      {{"CTGSkip"}, {"CtgFileName"}, {"CTGIgnoreSolutionOptions"}, {"CTGUseMonExcept"}, {"QVAutoplot"}},
                      80);
  grid.RefreshDisplay();
  // Fatal, because without exactly one record row 1 below would not be the contingency under test.
  ASSERT_EQ(grid.RecordCount(), 1);
  // The answers are dropped on purpose: only what asking does to the record matters, and every
  // column is asked.
  for (int col = 0; col < grid.ColCount(); ++col) grid.IsToggleCell(col, 1, false);
  EXPECT_FALSE(record->GetSkip());
  EXPECT_EQ(record->CtgFileName, "post.aux");
  EXPECT_FALSE(record->IgnoreSolutionOptions);
  EXPECT_EQ(record->UseMonitoringExceptions, 1);
  EXPECT_FALSE(record->QVAutoplot);
}

TEST_F(CTGRunStateTest, SummaryShowsTimesOnlyForAnEndedRun) {
  test::TProgramCaptions captions;
  TCTGSet& set = ps_.CTGSet();
  TCTGSummaryView v = ComputeCTGSummary(set, 0, 0, 0, 0);
  EXPECT_EQ(T(v.Total), "0");
  EXPECT_EQ(T(v.StartTime), "Not started");
  EXPECT_EQ(T(v.EndTime), "Not started");
  EXPECT_TRUE(v.RunTime.empty());

  // The clock starts before the state changes, so the views below are those of a run that has
  // begun but has no end time.
  set.StartRunClock();
  set.SetRunState(KyCTGRunRunning);
  v = ComputeCTGSummary(set, 4, 1, 0, 0);
  EXPECT_EQ(T(v.EndTime), "Running");
  EXPECT_TRUE(v.RunTime.empty() && v.AverageTime.empty());
  set.SetRunState(KyCTGRunPauseRequested);
  // A requested pause already reads as an ended run in this field.
  EXPECT_EQ(T(ComputeCTGSummary(set, 4, 1, 0, 0).EndTime), "Aborted");
  set.SetRunState(KyCTGRunAborted);
  // For an aborted run the end text passed in is kept, so a later refresh does not replace it.
  EXPECT_EQ(T(ComputeCTGSummary(set, 4, 1, 0, 0, u"kept").EndTime), "kept");

  // Puts a measurable time between starting and stopping the clock.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  set.StopRunClock();
  set.SetRunState(KyCTGRunFinished);
  v = ComputeCTGSummary(set, 4, 4, 2, 1);
  EXPECT_EQ(T(v.Processed), "4");
  EXPECT_EQ(T(v.Violations), "2");
  EXPECT_EQ(T(v.Unsolvable), "1");
  EXPECT_FALSE(v.EndTime.empty());
  // The time itself varies, so only its form is checked: eight characters of number plus the eight
  // of " seconds", 16 in all.
  EXPECT_EQ(T(v.RunTime).size(), 8 + std::string(" seconds").size());
  EXPECT_NE(T(v.RunTime).find(" seconds"), std::string::npos);
  EXPECT_EQ(T(v.AverageTime).size(), 8 + std::string(" seconds").size());
  // With nothing processed there is no average to divide out, and a single blank is shown instead.
  EXPECT_EQ(T(ComputeCTGSummary(set, 0, 0, 0, 0).AverageTime), " ");
}

TEST(CTGRunControlTest, ReferenceCaseModesAndTheCaption) {
  // The dialog only for the asking modes, and only when a reference exists.
  EXPECT_FALSE(CTGReferenceDialogNeeded(3, false));
  EXPECT_FALSE(CTGReferenceDialogNeeded(2, false));
  EXPECT_TRUE(CTGReferenceDialogNeeded(2, true));
  EXPECT_TRUE(CTGReferenceDialogNeeded(3, true));
  // Modes 0 and 1 never ask, even with a reference present. They are modes 2 and 3 less 2.
  EXPECT_FALSE(CTGReferenceDialogNeeded(0, true));
  EXPECT_FALSE(CTGReferenceDialogNeeded(1, true));
  // The item selected at first is the mode less 2, the inverse of the mapping after the dialog.
  EXPECT_EQ(CTGReferenceDialogItem(2), 0);
  EXPECT_EQ(CTGReferenceDialogItem(3), 1);
  // OK: 2 + item, minus 2 when always.
  EXPECT_EQ(CTGReferenceModeAfterDialog(0, false), 2);
  EXPECT_EQ(CTGReferenceModeAfterDialog(1, false), 3);
  // Traced for "always": 2 + 0 - 2 gives mode 0, and 2 + 1 - 2 gives mode 1, so the chosen item
  // survives and only the asking stops.
  EXPECT_EQ(CTGReferenceModeAfterDialog(0, true), 0);
  EXPECT_EQ(CTGReferenceModeAfterDialog(1, true), 1);
  // The even modes, which belong to dialog item 0, set the reference on opening; the odd ones do
  // not, whether or not they ask.
  EXPECT_TRUE(CTGSetsReferenceOnOpen(0) && CTGSetsReferenceOnOpen(2));
  EXPECT_FALSE(CTGSetsReferenceOnOpen(1) || CTGSetsReferenceOnOpen(3));

  EXPECT_EQ(T(CTGAnalysisFormCaption("Consolidated case")), "[Consolidated] Contingency Analysis");
  // "Con" is too short to count as a consolidated case, so the caption gets no prefix.
  EXPECT_EQ(T(CTGAnalysisFormCaption("Con")), "Contingency Analysis");
  EXPECT_EQ(T(CTGAnalysisFormCaption("IEEE 14")), "Contingency Analysis");
}

}  // namespace ctg_run_control_test
}  // namespace ky
