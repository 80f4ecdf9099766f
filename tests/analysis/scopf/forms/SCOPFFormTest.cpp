// The security-constrained OPF form on the offscreen platform: its options into the controls
// and back, the status line and run button of every run state, the candidate grid, and the
// abort asked through the message sink while a run's contingency step or passes run.
#include "analysis/scopf/forms/SCOPFForm.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "analysis/opf/OPFContingency.h"
#include "analysis/opf/OPFEntry.h"
#include "analysis/opf/OPFTestSupport.h"
#include "case/OPFSystem.h"
#include "network/CaseBuilder.h"
#include "network/branches/TRLine.h"
#include "objects/FileClass.h"
#include "options/ApplicationOptions.h"
#include "options/OPFOptions.h"
#include "support/TestCaptions.h"
#include "support/TestMessageSinks.h"
#include "ui/MessageSink.h"
#include "ui/forms/FormsTestSupport.h"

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
  KyOPFCaseState(ps_).Status = 0;
  EXPECT_EQ(form.Summary(3)->text(), QString("Not started"));
  Run().StartTime = 46000.5;
  form.Refresh();
  EXPECT_EQ(form.Summary(4)->text(), QString("Not finished"));
  Run().State = 0;
}

// The candidates in the grid: per unit values shown in MW, the violation amount, the marks.
TEST_F(SCOPFFormTest, TheCandidatesFillTheGrid) {
  auto& candidates = Run().Candidates;
  for (const double value : {1.2, -0.8}) {
    auto v = std::make_unique<TKyOPFCTGViolation>();
    v->ContingencyName = value > 0 ? "Open A" : "Open B";
    v->Element = line_;
    v->Value = value;
    v->Limit = 1.0;
    v->Signed = true;
    v->InTableau = value > 0;
    v->MarginalCost = 3.5;
    candidates.push_back(std::move(v));
  }
  TSCOPFForm form(nullptr, ps_);
  QTableWidget* grid = form.Candidates();
  ASSERT_EQ(grid->rowCount(), 2);
  EXPECT_EQ(grid->horizontalHeaderItem(0)->text(), QString("Label"));
  EXPECT_EQ(grid->item(0, 0)->text(), QString("Open A"));
  EXPECT_EQ(grid->item(0, 3)->text(), QString("120.00"));
  EXPECT_EQ(grid->item(0, 6)->text(), QString("20.00"));
  EXPECT_EQ(grid->item(0, 7)->text(), QString("YES"));
  EXPECT_EQ(grid->item(1, 6)->text(), QString("0.00"));
  // The shown marginal cost takes the sign of the value.
  EXPECT_EQ(grid->item(1, 8)->text(), QString("-3.50"));
  EXPECT_EQ(form.Summary(0)->text(), QString("2"));
  candidates.clear();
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
  const std::filesystem::path file = std::filesystem::temp_directory_path() / "scopf_form_test.aux";
  std::filesystem::remove(file);
  RegisterAllOptionClasses();
  TSCOPFForm form(nullptr, ps_);
  EXPECT_FALSE(form.SaveAsAuxClick());
  EXPECT_FALSE(std::filesystem::exists(file));
  dialogs.Answer = file.string();
  EXPECT_TRUE(form.SaveAsAuxClick());
  EXPECT_TRUE(sink_.boxes.empty());
  EXPECT_TRUE(std::filesystem::exists(file));
  dialogs.Answer.reset();
  form.SaveAsAuxClick();
  EXPECT_EQ(dialogs.Started, file.string());
  SetKyFileDialogs(previous);
  std::filesystem::remove(file);
}

}  // namespace scopf_form_test
}  // namespace ky
