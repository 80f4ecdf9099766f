// The contingency run on the calling thread, on the IEEE 14-bus example: it gives the
// results of a one-worker run, pauses and resumes where it stopped, and ends every other
// way (aborted, skipped list, failed base case, missing post-contingency file, resume with
// nothing to resume after) with the state, counts and messages the form relies on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "analysis/contingency/CTGApplyAndSolve.h"
#include "analysis/contingency/ContingencyRun.h"
#include "analysis/contingency/ContingencyTestCase.h"
#include "analysis/sensitivity/LinearContingency.h"
#include "case/BusJacobianMatrix.h"
#include "case/LimitSet.h"
#include "case/CTGSet.h"
#include "case/OPFSystem.h"
#include "case/SystemState.h"
#include "case/YBus.h"
#include "case/contingency/LimitViol.h"
#include "network/branches/TRLine.h"
#include "network/branches/TRLineFieldIds.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "network/groups/Area.h"
#include "network/groups/Island.h"
#include "options/CTGOptions.h"
#include "support/TestCaptions.h"
#include "support/TestLogSinks.h"
#include "support/TestMessageSinks.h"
#include "ui/MessageSink.h"
#include "ui/LogSink.h"

namespace ky {
namespace contingency_run_test {

// Keeps the messages; at the Nth progress message sets the run state (a pause or an abort
// asked for by the form).
class TSteeringProgress : public IKyCTGProgressSink {
 public:
  TSteeringProgress(TCTGSet& set, int atProgress, std::uint8_t state)
      : set_(set), at_(atProgress), state_(state) {}
  void Notify(std::uint32_t message) override {
    messages.push_back(message);
    if (message == KyMsgCTGProgress && ++progress_ == at_) set_.SetRunState(state_);
  }
  int Count(std::uint32_t message) const {
    return static_cast<int>(std::count(messages.begin(), messages.end(), message));
  }
  std::vector<std::uint32_t> messages;

 private:
  TCTGSet& set_;
  int at_;
  std::uint8_t state_;
  int progress_ = 0;
};

class ContingencyRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::LoadSolvedTightIEEE14(scope_.Values(), ps_);
    test::AddLineOutages(ps_, 10);
    previousLog_ = SetKyLogSink(&log_);
  }
  void TearDown() override {
    SetKyLogSink(previousLog_);
    TCTGOptions::setCtgFileName(1, "");
    std::string message;
    TCTGOptions::setCTG_CalculationMethod(0, message);
  }
  void Run(IKyCTGProgressSink* progress, bool resume = false) {
    set().SetContinueRun(resume);
    set().SetRunState(KyCTGRunRunning);
    RunContingencyAnalysis(ps_, progress, true);
  }
  TCTGSet& set() { return ps_.CTGSet(); }
  std::vector<std::string> ResultsText() {
    std::vector<std::string> out;
    for (const auto& r : set().Records()) {
      std::string line = r->GetName() + (r->GetSolved() ? " solved" : " unsolved");
      for (const TLimitViol* v = r->ViolationChain.Head(); v; v = v->Next)
        line += " " + std::to_string(v->Kind) + ":" + std::to_string(v->Value);
      out.push_back(line);
    }
    return out;
  }
  std::vector<double> Voltages() {
    std::vector<double> out;
    for (const TBus* bus : ps_.Buses()) out.push_back(bus->GetVoltPU());
    return out;
  }

  test::TProgramCaptions captions_;
  TSolutionOptionsScope scope_;
  TOPFSystem ps_{"IEEE 14"};
  test::TRecordingLog log_;
  IKyLogSink* previousLog_ = nullptr;
};

TEST_F(ContingencyRunTest, GivesTheResultsOfAOneWorkerRunAndPutsTheBaseCaseBack) {
  set().SetRunState(KyCTGRunRunning);
  set().RunParallel(nullptr, 1, TTesSolutionOptions::getSolutionMethod());
  const std::vector<std::string> oneWorker = ResultsText();
  const int unsolvable = set().GetUnsolvableCount();
  const int total = set().GetViolationTotal();
  ASSERT_GT(total, 0);
  const std::vector<double> before = Voltages();
  // The worker's solves logged on the calling thread, in their order.
  std::vector<std::string> frames;
  for (const std::string& line : log_.lines)
    if (line.rfind("**** Solving contingency ", 0) == 0) frames.push_back(line);
  ASSERT_EQ(frames.size(), 10U);
  for (std::size_t k = 0; k < frames.size(); ++k)
    EXPECT_EQ(frames[k], "**** Solving contingency Out" + std::to_string(k + 1) + " ****");
  log_.Clear();

  TSteeringProgress progress(set(), 0, 0);
  Run(&progress);
  EXPECT_EQ(set().GetRunState(), KyCTGRunFinished);
  EXPECT_EQ(ResultsText(), oneWorker);
  EXPECT_EQ(set().GetVisitedCount(), 10);
  EXPECT_EQ(set().GetSolvedCount(), 10);
  EXPECT_EQ(set().GetUnsolvableCount(), unsolvable);
  EXPECT_EQ(set().GetViolationTotal(), total);
  EXPECT_EQ(set().GetToProcessCount(), 10);
  EXPECT_EQ(set().GetCurrentContingency(), set().Get(9));
  for (const auto& r : set().Records()) EXPECT_EQ(r->GetWorkerNumber(), 0);
  EXPECT_EQ(progress.messages.front(), KyMsgCTGListRefresh);
  EXPECT_EQ(progress.Count(KyMsgCTGProgress), 10);
  EXPECT_EQ(progress.messages.back(), KyMsgCTGRunEnded);
  EXPECT_EQ(Voltages(), before);
  for (TTRLine* b = ps_.FirstBranch(); b; b = b->NextBranch()) EXPECT_TRUE(b->IsClosed());
  // The two time lines and a line per contingency.
  ASSERT_FALSE(log_.lines.empty());
  EXPECT_EQ(log_.lines.front().rfind("Contingency analysis starting at ", 0), 0U) << log_.lines.front();
  EXPECT_EQ(log_.lines.back().rfind("Contingency analysis finished at ", 0), 0U) << log_.lines.back();
  EXPECT_TRUE(log_.Has("IEEE 14: base case converged."));
  // The run names each contingency and its solve frames it.
  EXPECT_EQ(log_.Count("Solving contingency Out"), 20);
  EXPECT_TRUE(log_.Has("Contingency Out1 successfully solved."));
}

// Every branch outage of a run is solved from the base case on the base case's Jacobian
// structure: after each solve the Y-bus differs from the base case's only in the rows of the
// outaged branch's two buses, and the Jacobian keeps the ordering and the blocks of the base
// case's structure, laid out once.
class TStructureWatch : public IKyCTGProgressSink {
 public:
  struct TEntry {
    int Row, Column;
    double G, B;
    bool SameValues(const TEntry& o) const { return G == o.G && B == o.B; }
  };
  explicit TStructureWatch(TPowerSystem& ps) : ps_(ps) {}
  void Notify(std::uint32_t message) override {
    if (message != KyMsgCTGProgress) return;
    const TBusJacobianMatrix& jac = ps_.Jacobian();
    builds.push_back(jac.GetBuildCount());
    orders.push_back(jac.Order());
    blocks.push_back(jac.BlockCount());
    std::vector<TEntry> entries;
    for (int i = 1; i <= ps_.BusCount(); ++i)
      for (const TYBusEntry* e : ps_.GetYBus()->Entries(i)) entries.push_back({i, e->Column, e->G, e->B});
    yBus.push_back(entries);
  }
  std::vector<std::int64_t> builds;
  std::vector<std::vector<std::int32_t>> orders;
  std::vector<std::int64_t> blocks;
  std::vector<std::vector<TEntry>> yBus;

 private:
  TPowerSystem& ps_;
};

TEST_F(ContingencyRunTest, EachOutageIsSolvedOnTheBaseCasesJacobianStructure) {
  TStructureWatch base(ps_);
  base.Notify(KyMsgCTGProgress);
  ASSERT_GT(base.builds[0], 0);
  TStructureWatch watch(ps_);
  Run(&watch);
  ASSERT_EQ(set().GetSolvedCount(), 10);
  ASSERT_EQ(set().GetUnsolvableCount(), 0);
  ASSERT_EQ(watch.builds.size(), 10U);
  int k = 0;
  for (TTRLine* b = ps_.FirstBranch(); b && k < 10; b = b->NextBranch(), ++k) {
    const std::string what = "Out" + std::to_string(k + 1);
    EXPECT_EQ(watch.builds[k], base.builds[0]) << what;
    EXPECT_EQ(watch.orders[k], base.orders[0]) << what;
    EXPECT_EQ(watch.blocks[k], base.blocks[0]) << what;
    const int from = b->GetFromBus()->GetTableIndex();
    const int to = b->GetToBus()->GetTableIndex();
    ASSERT_EQ(watch.yBus[k].size(), base.yBus[0].size()) << what;
    int changedInOwnRows = 0;
    for (std::size_t e = 0; e < base.yBus[0].size(); ++e) {
      const TStructureWatch::TEntry& was = base.yBus[0][e];
      const TStructureWatch::TEntry& now = watch.yBus[k][e];
      EXPECT_TRUE(now.Row == was.Row && now.Column == was.Column) << what;
      if (was.Row == from || was.Row == to)
        changedInOwnRows += !now.SameValues(was);
      else
        EXPECT_TRUE(now.SameValues(was)) << what << " row " << was.Row << " column " << was.Column;
    }
    EXPECT_GE(changedInOwnRows, 4) << what;  // both diagonals and both couplings
  }
}

// With a linear calculation method the run screens every contingency with one screening
// (its monitoring set up once) and solves nothing: the records hold what a screening of each
// on its own gives, the case stays as it was.
TEST_F(ContingencyRunTest, ALinearRunScreensEachContingencyWithoutSolvingIt) {
  std::string message;
  TCTGOptions::setCTG_CalculationMethod(1, message);
  const std::vector<double> before = Voltages();
  TSteeringProgress progress(set(), 0, 0);
  Run(&progress);
  const std::vector<std::string> run = ResultsText();
  const int total = set().GetViolationTotal();
  EXPECT_EQ(set().GetRunState(), KyCTGRunFinished);
  EXPECT_EQ(set().GetSolvedCount(), 10);
  EXPECT_EQ(Voltages(), before);
  EXPECT_EQ(log_.Count("**** Solving contingency"), 0);  // no power flow of a contingency
  EXPECT_GT(total, 0);
  int counted = 0;
  for (const auto& r : set().Records()) {
    EXPECT_EQ(r->NIterations, 0);
    counted += r->NBranchViol + r->NInterfaceViol + r->NVoltViol + r->NDisconnectedViol;
  }
  EXPECT_EQ(counted, total);
  // Each contingency screened on its own.
  BuildLODFMonitoredLines(ps_, set());
  for (const auto& r : set().Records()) {
    TLinearContingencyScreening own(ps_);
    bool refactor = true;
    own.ScreenContingencyFast(*r, refactor);
  }
  EXPECT_EQ(ResultsText(), run);
  // Asked for two workers, the linear run screens on the first alone, with the same results.
  set().SetRunState(KyCTGRunRunning);
  set().RunParallel(nullptr, 2, TTesSolutionOptions::getSolutionMethod());
  EXPECT_EQ(set().GetRunState(), KyCTGRunFinished);
  EXPECT_TRUE(set().WorkerList(2).empty());
  EXPECT_EQ(ResultsText(), run);
  EXPECT_EQ(set().GetViolationTotal(), total);
  TCTGOptions::setCTG_CalculationMethod(0, message);
}

// Without a progress sink and without a log (as scripts run it) the run writes none of its
// own lines.
TEST_F(ContingencyRunTest, WithoutALogTheRunWritesNoneOfItsLines) {
  set().SetContinueRun(false);
  set().SetRunState(KyCTGRunRunning);
  EXPECT_EQ(RunContingencyAnalysis(ps_, nullptr, false), TCTGRunOutcome::Ran);
  EXPECT_EQ(set().GetRunState(), KyCTGRunFinished);
  EXPECT_FALSE(log_.Has("Contingency analysis "));
  EXPECT_FALSE(log_.Has("base case converged"));
  EXPECT_FALSE(log_.Has("successfully solved"));
}

TEST_F(ContingencyRunTest, APauseKeepsTheContingencyStateAndTheResumeGoesOnAfterIt) {
  TSteeringProgress pausing(set(), 3, KyCTGRunPauseRequested);
  Run(&pausing);
  EXPECT_EQ(set().GetRunState(), KyCTGRunPauseRequested);
  EXPECT_EQ(set().GetCurrentContingency(), set().Get(2));
  EXPECT_EQ(set().GetVisitedCount(), 3);
  EXPECT_EQ(pausing.Count(KyMsgCTGRunEnded), 0);
  EXPECT_FALSE(set().Get(3)->GetProcessed());
  // The case stays as the third contingency left it: its branch open.
  const auto* third = dynamic_cast<const TTRLine*>(set().Get(2)->Actions().Items(0)->TheObject);
  ASSERT_TRUE(third);
  EXPECT_FALSE(third->IsClosed());
  EXPECT_TRUE(log_.lines.back().rfind("Contingency analysis paused at ", 0) == 0) << log_.lines.back();
  const std::vector<std::string> paused = ResultsText();
  const std::vector<std::string> firstThree(paused.begin(), paused.begin() + 3);

  log_.Clear();
  TSteeringProgress resumed(set(), 0, 0);
  Run(&resumed, true);
  EXPECT_EQ(set().GetRunState(), KyCTGRunFinished);
  EXPECT_EQ(resumed.Count(KyMsgCTGProgress), 7);
  EXPECT_EQ(set().GetVisitedCount(), 10);
  EXPECT_EQ(set().GetSolvedCount(), 10);
  for (const auto& r : set().Records()) EXPECT_TRUE(r->GetProcessed()) << r->GetName();
  const std::vector<std::string> all = ResultsText();
  EXPECT_EQ(std::vector<std::string>(all.begin(), all.begin() + 3), firstThree);
  EXPECT_EQ(log_.lines.front().rfind("Contingency analysis resuming at ", 0), 0U);
  EXPECT_FALSE(log_.Has("base case converged"));
  EXPECT_TRUE(third->IsClosed());
  EXPECT_EQ(resumed.Count(KyMsgCTGRunEnded), 1);
}

// How a run ends in the other cases.
struct TEndRow {
  const char* name;
  std::function<void(TPowerSystem&)> prepare;
  bool resume;
  std::uint8_t state;
  int visited;
  int solved;
  int endMessages;
  const char* logText;
};

const TEndRow kEndRows[] = {
    {"AbortAtTheFirstContingency", [](TPowerSystem&) {}, false, KyCTGRunAborted, 1, 1, 1,
     "Contingency analysis aborted at "},
    {"AllSkippedVisitsEveryOneAndSolvesNone",
     [](TPowerSystem& ps) {
       for (const auto& r : ps.CTGSet().Records()) r->SetSkip(true);
     },
     false, KyCTGRunFinished, 10, 0, 1, "Contingency analysis finished at "},
    {"UnsolvedBaseCaseAbortsAndStillEnds",
     [](TPowerSystem& ps) {
       for (TGen* gen : ps.GetBusByNumber(1)->Generators()) gen->SetStatus(0);
     },
     false, KyCTGRunAborted, 0, 0, 1, "IEEE 14: the base case did not converge."},
    {"MissingPostContingencyFileDoesNotStart",
     [](TPowerSystem&) { TCTGOptions::setCtgFileName(1, "no/such/post-contingency.aux"); }, false,
     KyCTGRunAborted, 0, 0, 0, "no/such/post-contingency.aux"},
    {"MissingFileOfAContingencyDoesNotStart",
     [](TPowerSystem& ps) { ps.CTGSet().Get(4)->CtgFileName = "no/such/own.aux"; }, false, KyCTGRunAborted,
     0, 0, 0, "\"no/such/own.aux\" of contingency \"Out5\" does not exist."},
    // Not left running: nothing was ever processed.
    {"ResumeWithNothingToResumeAfterDoesNothing", [](TPowerSystem&) {}, true, KyCTGRunIdle, 0, 0, 0,
     nullptr},
};

class Ends : public ContingencyRunTest, public ::testing::WithParamInterface<TEndRow> {};

TEST_P(Ends, WithTheirStateCountsAndMessages) {
  const TEndRow& row = GetParam();
  row.prepare(ps_);
  const std::vector<double> before = Voltages();
  TSteeringProgress progress(set(), 1, KyCTGRunAborted);
  Run(&progress, row.resume);
  EXPECT_EQ(set().GetRunState(), row.state);
  EXPECT_EQ(set().GetVisitedCount(), row.visited);
  EXPECT_EQ(set().GetSolvedCount(), row.solved);
  EXPECT_EQ(progress.Count(KyMsgCTGRunEnded), row.endMessages);
  if (row.logText) {
    EXPECT_TRUE(log_.Has(row.logText)) << (log_.lines.empty() ? "" : log_.lines.back());
  } else {
    EXPECT_TRUE(log_.lines.empty());
  }
  // An abort puts the base case back; a run that never started leaves it alone.
  if (row.visited > 0 || row.endMessages == 0) {
    EXPECT_EQ(Voltages(), before);
  }
}

INSTANTIATE_TEST_SUITE_P(Rows, Ends, ::testing::ValuesIn(kEndRows),
                         [](const auto& row) { return std::string(row.param.name); });

// A power flow that solves the first call (the base case) and fails every later one.
struct TFailAfterBase {
  static inline int calls = 0;
  static bool Solve(TPowerSystem& ps, int /*method*/) { return calls++ == 0 && test::SolveCase(ps); }
};

// One contingency on its own: the case keeps its state; asked for, that state becomes the
// reference, unless the contingency did not solve (then a message says why).
TEST_F(ContingencyRunTest, ASingleContingencyLeavesItsStateAndMayBecomeTheReference) {
  TCtgRec& third = *set().Get(2);
  const auto* branch = dynamic_cast<const TTRLine*>(third.Actions().Items(0)->TheObject);
  ASSERT_TRUE(branch);
  ASSERT_EQ(ps_.GetCTGReferenceState(), nullptr);
  EXPECT_TRUE(SolveSingleContingency(ps_, third, false, true));
  EXPECT_TRUE(third.GetSolved() && third.GetProcessed());
  EXPECT_FALSE(branch->IsClosed());
  EXPECT_TRUE(log_.Has("Contingency Out3 converged."));
  ASSERT_TRUE(ps_.GetCTGReferenceState());
  ps_.GetCTGReferenceState()->Restore(true, false, false);
  EXPECT_TRUE(branch->IsClosed());

  EXPECT_TRUE(SolveSingleContingency(ps_, third, true, false));
  ps_.GetCTGReferenceState()->Restore(true, false, false);
  EXPECT_FALSE(branch->IsClosed());  // the contingency's state is the reference now

  // A fourth contingency that does not solve is refused as the reference (the new
  // reference's base values are stored first: the base case solves).
  test::TQueuedAnswerSink messages;
  IKyMessageSink* previous = SetKyMessageSink(&messages);
  TFailAfterBase::calls = 0;
  const TKyContingencyEngine failing{&TFailAfterBase::Solve, nullptr};
  const TKyContingencyEngine* engine = SetContingencyEngine(&failing);
  TCtgRec& fourth = *set().Get(3);
  EXPECT_FALSE(SolveSingleContingency(ps_, fourth, true, false));
  SetContingencyEngine(engine);
  SetKyMessageSink(previous);
  EXPECT_FALSE(fourth.GetSolved());
  ASSERT_EQ(messages.boxes.size(), 1U);
  EXPECT_NE(WideToUTF8(messages.boxes[0].Text).find("cannot be set as the reference case"), std::string::npos);
  ps_.GetCTGReferenceState()->Restore(true, false, false);
  EXPECT_FALSE(branch->IsClosed());  // the reference stayed
  const auto* fourthBranch = dynamic_cast<const TTRLine*>(fourth.Actions().Items(0)->TheObject);
  EXPECT_TRUE(fourthBranch->IsClosed());
}

// The areas' and the energised islands' loss fractions the case holds.
std::vector<double> LossFractions(const TPowerSystem& ps) {
  std::vector<double> out;
  for (const TArea* area : ps.Areas()) out.push_back(area->GetLossRatio());
  for (const TIsland* island = ps.FirstIsland(); island; island = island->NextIsland)
    if (island->Energized) out.push_back(island->LossFraction);
  return out;
}

// The loss fractions a single solve leaves are those of the state it leaves: worked out at
// once for the list's Solve, and owed until settled where the caller asks to owe them, the
// next single solve's restore writing them all meanwhile.
TEST_F(ContingencyRunTest, ASingleSolveLeavesTheLossFractionsOfItsStateOrOwesThem) {
  ps_.SetCTGReferenceState(true);
  ps_.CTGSet().PrepareReferenceValues();
  const std::vector<double> reference = LossFractions(ps_);
  ASSERT_TRUE(SolveSingleContingency(ps_, *set().Get(2), false, false));
  const std::vector<double> solved = LossFractions(ps_);
  EXPECT_NE(solved, reference);
  ps_.UpdateLossFractions();
  EXPECT_EQ(LossFractions(ps_), solved);
  // Owed: the reference's until settled, then the state's.
  ASSERT_TRUE(SolveSingleContingency(ps_, *set().Get(3), false, false, true));
  EXPECT_EQ(LossFractions(ps_), reference);
  ps_.SettleOwedWork();
  const std::vector<double> settled = LossFractions(ps_);
  ps_.UpdateLossFractions();
  EXPECT_EQ(LossFractions(ps_), settled);
  EXPECT_NE(settled, reference);
  // Owed, then made void by the next solve's restore: that solve's own are left.
  ASSERT_TRUE(SolveSingleContingency(ps_, *set().Get(3), false, false, true));
  ASSERT_TRUE(SolveSingleContingency(ps_, *set().Get(2), false, false));
  EXPECT_EQ(LossFractions(ps_), solved);
  ps_.SettleOwedWork();
  EXPECT_EQ(LossFractions(ps_), solved);
}

// A contingency solved on its own looks for the post-contingency files it would load, the
// options' and its own: another contingency's missing file does not stop it.
TEST_F(ContingencyRunTest, ASingleSolveLooksForTheFilesItLoadsAlone) {
  set().Get(4)->CtgFileName = "no/such/own.aux";
  EXPECT_TRUE(SolveSingleContingency(ps_, *set().Get(2), false, false));
  EXPECT_FALSE(log_.Has("does not exist"));
  EXPECT_FALSE(SolveSingleContingency(ps_, *set().Get(4), false, false));
  EXPECT_TRUE(log_.Has("\"no/such/own.aux\" of contingency \"Out5\" does not exist."));
  set().Get(4)->CtgFileName.clear();
  TCTGOptions::setCtgFileName(1, "no/such/post-contingency.aux");
  log_.Clear();
  EXPECT_FALSE(SolveSingleContingency(ps_, *set().Get(2), false, false));
  EXPECT_TRUE(log_.Has("no/such/post-contingency.aux"));
}

// Under the DC approximation a contingency solved on its own is screened, and the case then
// shows it: its branch open, the post-contingency angles, what occurred in the log.
TEST_F(ContingencyRunTest, ASingleDCSolveLeavesTheCaseInTheContingencysState) {
  scope_.Values().DCPFMode = true;
  TCtgRec& third = *set().Get(2);
  const auto* branch = dynamic_cast<const TTRLine*>(third.Actions().Items(0)->TheObject);
  ASSERT_TRUE(branch);
  ASSERT_TRUE(SolveSingleContingency(ps_, third, false, true));
  EXPECT_FALSE(branch->IsClosed());
  EXPECT_TRUE(log_.Has("Contingency Out3 successfully solved using the DC method."));
  EXPECT_FALSE(third.WhatOccurred.empty());
  EXPECT_EQ(third.NIterations, 0);
  // The reference puts the branch back.
  ps_.GetCTGReferenceState()->Restore(true, false, false);
  EXPECT_TRUE(branch->IsClosed());
}

TEST_F(ContingencyRunTest, RestoringTheReferenceSolvesItOrSaysItDidNotConverge) {
  // Without a reference state the present case is solved.
  std::string error = "old";
  EXPECT_TRUE(RestoreCTGReferenceState(ps_, &error));
  EXPECT_TRUE(error.empty());
  const std::vector<double> before = Voltages();
  ps_.SetCTGReferenceState(true);
  TCtgRec& third = *set().Get(2);
  ASSERT_TRUE(SolveSingleContingency(ps_, third, false, false));
  ASSERT_NE(Voltages(), before);
  error.clear();
  EXPECT_TRUE(RestoreCTGReferenceState(ps_, &error)) << error;
  for (std::size_t k = 0; k < before.size(); ++k) EXPECT_NEAR(Voltages()[k], before[k], 1e-9) << k;
  // A reference whose solution fails.
  TFailAfterBase::calls = 1;
  const TKyContingencyEngine failing{&TFailAfterBase::Solve, nullptr};
  const TKyContingencyEngine* engine = SetContingencyEngine(&failing);
  EXPECT_FALSE(RestoreCTGReferenceState(ps_, &error));
  SetContingencyEngine(engine);
  EXPECT_EQ(error, "The reference case did not converge.");
}

// A contingency's scan reads the branches' and buses' limit data from arrays the thread keeps
// between solves: each field they hold, changed between two solves of one contingency, shows
// in the second solve's violations and rank indices, which equal those a scan of the
// elements themselves gives of the same solved state.
TEST_F(ContingencyRunTest, TheViolationScanSeesEachLimitFieldChangedBetweenSolves) {
  TCtgRec& record = *set().Get(4);
  TLimitSet* limits = ps_.GetLimitSetByIndex(0);
  ASSERT_NE(limits, nullptr);
  limits->SetLinePercent(1.0F);
  for (TBus* bus : ps_.Buses()) bus->SetLimitGroup(1);
  for (TTRLine* b = ps_.FirstBranch(); b; b = b->NextBranch()) b->SetLimitGroup(1);
  // Two closed branches away from the outage, far under their ratings, and a load bus.
  const auto* outaged = dynamic_cast<const TTRLine*>(record.Actions().Items(0)->TheObject);
  std::vector<TTRLine*> others;
  for (TTRLine* b = ps_.FirstBranch(); b; b = b->NextBranch())
    if (b != outaged && b->IsClosed() && b->GetMaxMVAFlow(false) < 0.3) others.push_back(b);
  ASSERT_GE(others.size(), 2U);
  TBus* bus = nullptr;
  for (TBus* b : ps_.Buses())
    if (!bus && b->GetBusTypeCode() == 0) bus = b;
  ASSERT_NE(bus, nullptr);
  const int rating = limits->GetLineRateSet(1);
  const int otherRating = rating == 1 ? 2 : 1;
  // (element, kind, value, limit) of each violation, and the rank indices.
  using TSignature = std::pair<std::vector<std::tuple<const TKyObject*, int, float, float>>, std::pair<float, float>>;
  auto signature = [](const TLimitViol* first, float rank0, float rank1) {
    TSignature out;
    for (const TLimitViol* v = first; v; v = v->Next) out.first.emplace_back(v->Element, v->Kind, v->Value, v->Limit);
    out.second = {rank0, rank1};
    return out;
  };
  auto solve = [&] {
    EXPECT_TRUE(SolveSingleContingency(ps_, record, false, false));
    const TSignature solved = signature(record.ViolationChain.Head(), record.RankValue0, record.RankValue1);
    // The elements' own scan of the state the solve left.
    const TBranchFlowReuseScope flows(ps_);
    TLimitViolChain chain;
    TPowerSystem::CollectContingencyViolations(ps_, chain);
    float rank0 = 0, rank1 = 0;
    ComputeContingencyRankIndices(ps_, rank0, rank1);
    EXPECT_EQ(solved, signature(chain.Head(), rank0, rank1));
    return solved;
  };
  // A grid's or a diagram's toggle of a branch field.
  auto toggle = [](TTRLine& branch, std::uint16_t field) {
    bool ask = false;
    std::u16string yes;
    std::u16string no;
    EXPECT_TRUE(branch.Toggle(field, 0, false, false, ask, yes, no, std::string()));
  };
  struct TRow {
    const char* Name;
    std::function<void()> Change;
  };
  const TRow rows[] = {
      {"a branch's rating", [&] { others[0]->SetRatingMVA(rating, 0.01); }},
      {"a branch's ratings at once",
       [&] {
         TBranchRatings ratings = others[1]->GetRatings();
         ratings[static_cast<std::size_t>(rating - 1)] = 0.01F;
         others[1]->SetRatings(ratings);
       }},
      {"a branch's limit group", [&] { others[0]->SetLimitGroup(-1); }},
      {"a branch's reactance", [&] { others[1]->SetX(others[1]->GetX() * 3); }},
      {"the limit set's rating index",
       [&] {
         others[0]->SetLimitGroup(1);
         others[0]->SetRatingMVA(otherRating, 5);
         limits->SetLineRateSet(1, otherRating);
       }},
      {"a bus's own limits",
       [&] {
         bus->SetUseOwnVoltLimits(true);
         bus->SetOwnVoltLimitLow(limits->GetCtgBusLowRateSet(), static_cast<float>(bus->GetVoltPU() + 0.5));
       }},
      {"a bus's limit group", [&] { bus->SetLimitGroup(-1); }},
      {"a branch's monitoring toggled", [&] { toggle(*others[0], brf::LineMonEle); }},
  };
  TSignature before = solve();
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.Name);
    row.Change();
    const TSignature after = solve();
    EXPECT_NE(after, before);
    before = after;
  }
}

}  // namespace contingency_run_test
}  // namespace ky
