// What a run tells the window of the QV tool: the run state, the status texts, the question
// when the base case does not solve, the option check, the automatic plots, the refreshes and
// the question before an existing results file is replaced.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "analysis/qv/QVTestCases.h"
#include "support/TestTempPath.h"

namespace ky {
namespace qv_display_test {

// Takes the place of the tool's window: each call from a run is written down, and each question is
// answered at once from a field the test sets beforehand. A test can so follow the order of events
// and steer a run without any user.
class TRecordingDisplay : public TQVDisplay {
 public:
  void ShowStatus(const std::string& text) override { Statuses.push_back(text); }
  void RunStateChanged(bool running) override { States.push_back(running); }
  bool AskContinueUnsolved(const std::string& question) override {
    Questions.push_back(question);
    return ContinueAnswer;
  }
  // An empty OptionsError means that the options are accepted; any other text is handed back as
  // the reason for refusing.
  bool ValidateAndStoreOptions(std::string& errorText) override {
    errorText = OptionsError;
    return OptionsError.empty();
  }
  void ShowError(const std::string& text) override { Errors.push_back(text); }
  void RefreshResults() override { ++Refreshes; }
  void PlotCurve(const TQVResultListContainer& curve, std::uint16_t field, int location) override {
    // Just the point count of a curve is kept, one entry per plot, while the field and the
    // location hold those of the latest plot.
    PlottedPoints.push_back(curve.PointCount());
    PlottedField = field;
    PlottedLocation = location;
  }
  bool ConfirmReplaceFile(const std::string& fileName) override {
    Replaced.push_back(fileName);
    return ReplaceAnswer;
  }

  std::vector<std::string> Statuses, Questions, Errors, Replaced;
  std::vector<bool> States;
  std::vector<int> PlottedPoints;
  std::uint16_t PlottedField = 0;
  int PlottedLocation = -1;
  int Refreshes = 0;
  // By default a base case that does not solve ends the run and an existing file may be replaced;
  // tests set the opposite where they need it.
  bool ContinueAnswer = false;
  bool ReplaceAnswer = true;
  std::string OptionsError;
};

class QVDisplay : public ::testing::Test {
 protected:
  void SetUp() override {
    // The previous log sink is returned by the call and kept, so that TearDown can put it back
    // before quiet_ is destroyed.
    savedLog_ = SetKyLogSink(&quiet_);
    RegisterContingencyEngine();
    std::string m;
    TTesSolutionOptions::setConvergenceTol(0, 1e-9L, m);
    // The lower end of the voltage range decides how far a curve goes, so the point counts
    // expected below depend on it.
    TQVOptions::setqvMinVolt(0.95, m);
    // Saving and plotting start switched off, and a test turns on just what it checks.
    TQVOptions::setqvSave(false);
    TQVOptions::setqvPlot(false);
    // The runs start from a solved case. If this fails, the test body is not run at all.
    ASSERT_TRUE(qv_test_cases::Solve(c_.ps));
    c_.Bus2->SetSelected(true);
  }
  void TearDown() override {
    // Removing a folder that was never created is no error, so tests that write no files need no
    // special handling.
    std::filesystem::remove_all(dir_);
    SetKyLogSink(savedLog_);
  }
  test::TProgramCaptions captions_;
  test::TCountingLog quiet_;
  IKyLogSink* savedLog_ = nullptr;
  qv_test_cases::TOptionsGuard options_;
  qv_test_cases::TTwoBus c_;
  TRecordingDisplay display_;
  std::filesystem::path dir_ = test::UniqueTempPath("qvdisplay");
};

TEST_F(QVDisplay, ARunReportsItsStateStatusRefreshesAndAutomaticPlots) {
  TQVOptions::setqvPlot(true);
  TQVOptions::setQVPlotQAsQSync(2);
  ASSERT_EQ(RunQVAnalysis(c_.ps, &display_, false), "");
  // One start and one end are reported, in that order; a run that left the window in its running
  // state would lack the second entry.
  EXPECT_EQ(display_.States, (std::vector<bool>{true, false}));
  EXPECT_TRUE(display_.Questions.empty());
  EXPECT_GE(display_.Refreshes, 1);
  // The base case is always plotted, with the quantity the options name (Q_tot + Q_res).
  EXPECT_EQ(display_.PlottedPoints, (std::vector<int>{3 + 10 + 5}));
  // The value 2 set for the plotted quantity leads to this field.
  EXPECT_EQ(display_.PlottedField, 1145);
  EXPECT_EQ(display_.PlottedLocation, 1);
  // Other status texts may occur, so only those that start with a voltage and name the bus being
  // computed are counted.
  const auto computing = std::count_if(display_.Statuses.begin(), display_.Statuses.end(), [](const std::string& s) {
    return s.rfind("V = ", 0) == 0 && s.find("Computing Q for bus ") != std::string::npos;
  });
  // The curve has 18 points, but 15 of these texts appear, which equals the 10 + 5 in the sum
  // above; the other 3 points are not announced this way.
  EXPECT_EQ(computing, 15);
}

TEST_F(QVDisplay, TheOptionCheckAndTheUnsolvedBaseCaseQuestionCanStopTheRun) {
  display_.OptionsError = "The maximum voltage must be greater than the minimum voltage.";
  EXPECT_EQ(RunQVAnalysis(c_.ps, &display_, false), display_.OptionsError);
  ASSERT_EQ(display_.Errors.size(), 1U);
  EXPECT_EQ(display_.Errors[0].rfind(display_.OptionsError, 0), 0U);
  // The refusal comes before any computing, so the bus has no result.
  EXPECT_EQ(FindQVResult(*c_.Bus2, nullptr), nullptr);

  // A base case that does not solve: the window is asked, No ends the run.
  display_.OptionsError.clear();
  // The added load makes the base case unsolvable. ContinueAnswer is still false, so the question
  // is answered with No.
  c_.AddLoadAndStrongLine(50.0F, 0.1);
  EXPECT_EQ(RunQVAnalysis(c_.ps, &display_, false), "The pre-contingency base case could not be solved.");
  EXPECT_EQ(display_.Questions.size(), 1U);
  // The list covers both runs: neither got far enough to report that it was running, so there is
  // no end to report either.
  EXPECT_TRUE(display_.States.empty());
}

TEST_F(QVDisplay, AnExistingResultsFileIsReplacedOnlyWhenTheWindowAgrees) {
  std::filesystem::create_directories(dir_);
  const std::filesystem::path results = dir_ / "kept.txt";
  { std::ofstream(results) << "earlier results\n"; }
  std::string m;
  TQVOptions::setqvSave(true);
  ASSERT_TRUE(TQVOptions::setQVOutputFileName(results.string(), m));
  display_.ReplaceAnswer = false;
  // Keeping the old file is not a failure; the run still returns an empty text.
  ASSERT_EQ(RunQVAnalysis(c_.ps, &display_, false), "");
  EXPECT_EQ(display_.Replaced, (std::vector<std::string>{results.string()}));
  std::ifstream in(results);
  std::string first;
  std::getline(in, first);
  EXPECT_EQ(first, "earlier results");
  // The individual file is written all the same.
  EXPECT_TRUE(std::filesystem::exists(dir_ / "kept_QV_INDIVIDUAL_FILES_OUTPUT_DIR"));

  display_.ReplaceAnswer = true;
  ASSERT_EQ(RunQVAnalysis(c_.ps, &display_, false), "");
  // A new stream reads from the start of the file as it is after the second run.
  std::ifstream again(results);
  std::getline(again, first);
  // The first line is now the heading of the new results, so the old text was replaced and not
  // added to.
  EXPECT_EQ(first.rfind("QV analysis launched at ", 0), 0U);
}

}  // namespace qv_display_test
}  // namespace ky
