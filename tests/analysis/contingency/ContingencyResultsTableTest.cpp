// The full AC N-1 of the 118-bus case against tables of its results: every closed branch's
// outage, with the branch ratings set to 1.3 times the base case's MVA flow (0.1 pu at least)
// and the voltage limits to 0.96 and 1.04 pu, solved on the calling thread and on two
// workers, once with every control off and once with the program's default solution
// options (reactive limits, taps, shunts and interchange enforced). Each row of a table
// gives the outage's branch, whether it solved, its branch and voltage violations, its worst
// branch loading (percent of the rating) and its lowest and highest voltage violation (pu);
// -1 where it has none. The tables hold the results of the established solution, so that a
// change of the solution's speed cannot change what a run reports. With the default options
// each outage also gives what a user gets by opening the branch on the solved base case and
// solving the power flow: the run's restore of the base case puts the units back at the
// reactive limits the base solution held.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/contingency/ContingencyRun.h"
#include "analysis/contingency/ContingencyTestCase.h"
#include "case/CTGSet.h"
#include "case/LimitSet.h"
#include "case/OPFSystem.h"
#include "case/contingency/CTGRecords.h"
#include "formats/pti/PTIRawFormat.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "options/SolutionOptions.h"
#include "support/TestCaptions.h"
#include "support/TestLogSinks.h"
#include "ui/LogSink.h"

namespace ky {
namespace contingency_results_table_test {

struct TRow {
  int From = 0;
  int To = 0;
  std::string Circuit;
  int Solved = 0;
  int BranchViolations = 0;
  int VoltageViolations = 0;
  double WorstLoading = -1;
  double MinVolt = -1;
  double MaxVolt = -1;
};

// Workers (1: the calling thread) and whether every control is off.
struct TRun {
  int Workers;
  bool ControlsOff;
};

std::vector<TRow> ReadTable(bool controlsOff) {
  std::ifstream in(std::string(KY_TEST_DATA_DIR) + "/analysis/contingency/" +
                   (controlsOff ? "mp_case118_n1.txt" : "mp_case118_n1_controls.txt"));
  std::vector<TRow> rows;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    TRow r;
    fields >> r.From >> r.To >> r.Circuit >> r.Solved >> r.BranchViolations >> r.VoltageViolations >> r.WorstLoading >>
        r.MinVolt >> r.MaxVolt;
    rows.push_back(r);
  }
  return rows;
}

// The case read and solved, each closed branch rated 1.3 times its flow; answers the closed
// branches in list order.
void ReadSolvedRatedCase(TPowerSystem& ps, std::vector<TTRLine*>& closed) {
  int warnings = 0;
  std::string error;
  ASSERT_TRUE(ReadPTIRawCaseFile(std::string(KY_TEST_DATA_DIR) + "/formats/raw/mp_case118_v33.raw", nullptr, 0, ps,
                                 nullptr, warnings, error))
      << error;
  ASSERT_TRUE(test::SolveCase(ps));
  for (TTRLine* b = ps.FirstBranch(); b; b = b->NextBranch())
    if (b->IsClosed()) {
      b->SetRatingMVA(1, std::max(0.1, 1.3 * b->GetMaxMVAFlow(false)));
      closed.push_back(b);
    }
}

class ContingencyResultsTableTest : public ::testing::TestWithParam<TRun> {
 protected:
  void SetUp() override {
    previousLog_ = SetKyLogSink(&log_);
    if (GetParam().ControlsOff) test::PlainOptions(scope_.Values());
    RegisterContingencyEngine();
    std::vector<TTRLine*> closed;
    ASSERT_NO_FATAL_FAILURE(ReadSolvedRatedCase(ps_, closed));
    if (!ps_.GetLimitSet(1)) ps_.AddDefaultLimitSet("Default");
    ps_.GetLimitSet(1)->SetPULimits(0.96F, 1.04F);
    ps_.GetLimitSet(1)->SetCtgPULimits(0.96F, 1.04F);
    // The file gives its buses limits of their own (0.94 and 1.06); the table monitors at the
    // group's.
    for (TBus* bus : ps_.Buses()) bus->SetUseOwnLimits(false);
    int n = 0;
    for (TTRLine* b : closed) {
      ps_.CTGSet().AddBranchOutage("Out" + std::to_string(++n), *b);
      outaged_.push_back(b);
    }
  }
  void TearDown() override { SetKyLogSink(previousLog_); }

  test::TProgramCaptions captions_;
  test::TCountingLog log_;
  IKyLogSink* previousLog_ = nullptr;
  TSolutionOptionsScope scope_;
  TOPFSystem ps_{"N-1"};
  std::vector<const TTRLine*> outaged_;
};

TEST_P(ContingencyResultsTableTest, EveryOutageGivesTheResultsOfTheTable) {
  TCTGSet& set = ps_.CTGSet();
  set.SetRunState(KyCTGRunRunning);
  if (GetParam().Workers == 1) {
    set.SetContinueRun(false);
    RunContingencyAnalysis(ps_, nullptr, false);
  } else {
    set.RunParallel(nullptr, GetParam().Workers, TTesSolutionOptions::getSolutionMethod());
  }
  for (const auto& r : set.Records()) r->RecomputeViolationSummaries();
  const std::vector<TRow> table = ReadTable(GetParam().ControlsOff);
  ASSERT_EQ(table.size(), set.Records().size());
  for (std::size_t k = 0; k < table.size(); ++k) {
    const TRow& expected = table[k];
    const TCtgRec& record = *set.Records()[k];
    const TTRLine& branch = *outaged_[k];
    const std::string what = std::to_string(expected.From) + "-" + std::to_string(expected.To);
    ASSERT_EQ(branch.GetFromBus()->GetBusNum(), expected.From) << what;
    ASSERT_EQ(branch.GetToBus()->GetBusNum(), expected.To) << what;
    EXPECT_EQ(record.GetSolved() ? 1 : 0, expected.Solved) << what;
    EXPECT_EQ(record.NBranchViol, expected.BranchViolations) << what;
    EXPECT_EQ(record.NVoltViol, expected.VoltageViolations) << what;
    EXPECT_NEAR(record.MaxBranchLoading * 100, expected.WorstLoading < 0 ? -100 : expected.WorstLoading, 0.011) << what;
    EXPECT_NEAR(record.MinVolt, expected.MinVolt, 1.1e-4) << what;
    EXPECT_NEAR(record.MaxVolt, expected.MaxVolt, 1.1e-4) << what;
  }
}

// The serial run with the default options against the same outages solved by hand.
class ContingencyByHandTest : public ContingencyResultsTableTest {};

TEST_P(ContingencyByHandTest, EachOutageGivesWhatTheSameOutageSolvedByHandGives) {
  TCTGSet& set = ps_.CTGSet();
  set.SetRunState(KyCTGRunRunning);
  set.SetContinueRun(false);
  RunContingencyAnalysis(ps_, nullptr, false);
  int compared = 0;
  for (std::size_t k = 0; k < outaged_.size(); ++k) {
    TCtgRec& record = *set.Records()[k];
    record.RecomputeViolationSummaries();
    // By hand: the case read afresh, solved, rated as the run's case, the branch opened, solved.
    TOPFSystem hand{"By hand"};
    std::vector<TTRLine*> closed;
    ASSERT_NO_FATAL_FAILURE(ReadSolvedRatedCase(hand, closed));
    ASSERT_EQ(closed.size(), outaged_.size());
    closed[k]->ChangeLineStatus(hand.GetYBus(), true, KyBranchStatusOpen, false);
    // An outage that leaves a bus on its own needs the run's island handling.
    if (!test::SolveCase(hand)) continue;
    double worst = -1;
    for (TTRLine* b : closed) {
      if (!b->IsClosed()) continue;
      const double percent = b->GetMaxMVAFlow(false) / b->GetRatingMVA(1) * 100;
      if (percent > 100) worst = std::max(worst, percent);
    }
    const std::string what = std::to_string(closed[k]->GetFromBus()->GetBusNum()) + "-" +
                             std::to_string(closed[k]->GetToBus()->GetBusNum());
    EXPECT_NEAR(record.MaxBranchLoading < 0 ? -1 : record.MaxBranchLoading * 100, worst, 0.011) << what;
    ++compared;
  }
  EXPECT_GE(compared, 175);
}

INSTANTIATE_TEST_SUITE_P(Runs, ContingencyResultsTableTest,
                         ::testing::Values(TRun{1, true}, TRun{2, true}, TRun{1, false}, TRun{2, false}),
                         [](const ::testing::TestParamInfo<TRun>& run) {
                           return std::string(run.param.Workers == 1 ? "Serial" : "TwoWorkers") +
                                  (run.param.ControlsOff ? "ControlsOff" : "DefaultControls");
                         });

INSTANTIATE_TEST_SUITE_P(DefaultControls, ContingencyByHandTest, ::testing::Values(TRun{1, false}));

}  // namespace contingency_results_table_test
}  // namespace ky
