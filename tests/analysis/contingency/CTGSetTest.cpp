// The contingency set on the IEEE 14-bus example: the parallel run gives the serial
// results, splits odd and even positions, stops after each worker's present contingency,
// ends a run whose base case fails with the end message; the set's file record, the
// overview bins and the options a run overrides.
#include <gtest/gtest.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <string>
#include <vector>

#include "analysis/contingency/ContingencyTestCase.h"
#include "analysis/sensitivity/SensitivityServices.h"
#include "case/CTGSet.h"
#include "case/contingency/CTGAction.h"
#include "case/LimitSet.h"
#include "case/OPFSystem.h"
#include "case/SystemState.h"
#include "grids/filters/Condition.h"
#include "grids/filters/Filter.h"
#include "grids/filters/FilterList.h"
#include "files/CaseCopy.h"
#include "network/records/ConnStatus.h"
#include "objects/FieldTypeTable.h"
#include "foundation/KyStream.h"
#include "foundation/TaggedRecordStream.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "network/ContingencyObjectViolList.h"
#include "network/groups/Area.h"
#include "options/CTGOptions.h"
#include "powerflow/SolvePowerFlow.h"
#include "support/TestLogSinks.h"
#include "ui/LogSink.h"

namespace ky {
namespace ctg_set_test {

// Records the messages of a run; may stop the run at the first progress message.
class TRecordingProgress : public IKyCTGProgressSink {
 public:
  explicit TRecordingProgress(TCTGSet* stopAtFirst = nullptr, TCTGSet* watched = nullptr)
      : stop_(stopAtFirst), set_(watched) {}
  void Notify(std::uint32_t message) override {
    messages.push_back(message);
    if (set_ && message == KyMsgCTGProgress) {
      activeDuringProgress = activeDuringProgress && set_->IsParallelRunActive();
      // The workers count a contingency as visited and solved together.
      const TCTGSet::TRunCounters counters = set_->ReadCounters();
      countersTogether = countersTogether && counters.Visited == counters.Solved && counters.Current;
    }
    if (stop_ && message == KyMsgCTGProgress) stop_->StopParallelRun();
  }
  int Count(std::uint32_t message) const {
    return static_cast<int>(std::count(messages.begin(), messages.end(), message));
  }
  std::vector<std::uint32_t> messages;
  bool activeDuringProgress = true;
  bool countersTogether = true;

 private:
  TCTGSet* stop_;
  TCTGSet* set_;
};

// The outcome of one contingency, compared between runs.
struct TOutcome {
  std::string name;
  bool solved = false;
  std::vector<std::pair<int, double>> violations;
  bool operator==(const TOutcome&) const = default;
};

// Every entry of the case's element violation lists, element by element in list order: the
// element, the contingency and the violation kind.
std::vector<std::string> ElementListEntries(TPowerSystem& ps) {
  std::vector<std::string> out;
  const auto take = [&out](const std::string& element, const TContingencyObjectViolList* list) {
    for (int k = 0; list && k < list->Count(); ++k)
      out.push_back(element + "|" + list->Items(k)->Contingency->GetName() + "|" +
                    std::to_string(list->Items(k)->Violation->Kind));
  };
  for (TBus* bus : ps.Buses()) take("bus " + std::to_string(bus->GetBusNum()), bus->ViolationList());
  for (TTRLine* b = ps.FirstBranch(); b; b = b->NextBranch())
    take("branch " + std::to_string(b->GetFromBus()->GetBusNum()) + "-" + std::to_string(b->GetToBus()->GetBusNum()) +
             " " + b->GetCircuit(),
         b->ViolationList());
  return out;
}

class CTGSetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::LoadSolvedTightIEEE14(scope_.Values(), ps_);
  }
  static void AddOutages(TPowerSystem& ps, int count) { test::AddLineOutages(ps, count); }
  static std::vector<TOutcome> Outcomes(const TCTGSet& set) {
    std::vector<TOutcome> out;
    for (const auto& r : set.Records()) {
      TOutcome o{r->GetName(), r->GetSolved(), {}};
      for (const TLimitViol* v = r->ViolationChain.Head(); v; v = v->Next) o.violations.emplace_back(v->Kind, v->Value);
      out.push_back(std::move(o));
    }
    return out;
  }
  static void Run(TCTGSet& set, int workers, IKyCTGProgressSink* progress = nullptr) {
    set.SetRunState(KyCTGRunRunning);
    set.RunParallel(progress, workers, KyMethodRectangularNR);
  }

  TSolutionOptionsScope scope_;
  TOPFSystem ps_{"IEEE 14"};
};

TEST_F(CTGSetTest, TwoWorkersGiveTheSerialResults) {
  AddOutages(ps_, 10);
  TCTGSet& set = ps_.CTGSet();
  std::vector<double> voltages;
  for (const TBus* bus : ps_.Buses()) voltages.push_back(bus->GetVoltPU());

  Run(set, 1);
  ASSERT_EQ(set.GetRunState(), KyCTGRunFinished);
  const std::vector<TOutcome> serial = Outcomes(set);
  const std::vector<std::string> serialEntries = ElementListEntries(ps_);
  const int unsolvable = set.GetUnsolvableCount();
  const int total = set.GetViolationTotal();
  EXPECT_EQ(set.GetVisitedCount(), 10);
  int violations = 0;
  for (const TOutcome& o : serial) violations += static_cast<int>(o.violations.size());
  EXPECT_GT(violations, 0);
  EXPECT_EQ(total, violations);

  TRecordingProgress progress(nullptr, &set);
  Run(set, 2, &progress);
  ASSERT_EQ(set.GetRunState(), KyCTGRunFinished);
  // Every progress message came while the run was marked active, and the mark is gone.
  EXPECT_TRUE(progress.activeDuringProgress);
  EXPECT_TRUE(progress.countersTogether);
  EXPECT_FALSE(set.IsParallelRunActive());
  const std::vector<TOutcome> parallel = Outcomes(set);
  ASSERT_EQ(parallel.size(), serial.size());
  for (std::size_t k = 0; k < serial.size(); ++k) {
    EXPECT_EQ(parallel[k].solved, serial[k].solved) << serial[k].name;
    ASSERT_EQ(parallel[k].violations.size(), serial[k].violations.size()) << serial[k].name;
    for (std::size_t v = 0; v < serial[k].violations.size(); ++v) {
      EXPECT_EQ(parallel[k].violations[v].first, serial[k].violations[v].first) << serial[k].name;
      EXPECT_NEAR(parallel[k].violations[v].second, serial[k].violations[v].second, 1e-9) << serial[k].name;
    }
  }
  // The elements' lists hold the same entries in contingency order.
  EXPECT_EQ(ElementListEntries(ps_), serialEntries);
  EXPECT_EQ(set.GetVisitedCount(), 10);
  EXPECT_EQ(set.GetSolvedCount(), 10);
  EXPECT_EQ(set.GetUnsolvableCount(), unsolvable);
  EXPECT_EQ(set.GetViolationTotal(), total);
  // The count of contingencies with violations kept with the counters is the records' own.
  EXPECT_EQ(set.ReadCounters().WithViolations, set.GetViolationTotals(true, true, true, true).Contingencies);
  EXPECT_GT(set.ReadCounters().WithViolations, 0);
  for (const auto& r : set.Records()) EXPECT_EQ(r->GetWorkerNumber(), r->GetNumber() % 2 == 1 ? 1 : 2);
  EXPECT_EQ(progress.Count(KyMsgCTGProgress), 10);
  EXPECT_EQ(progress.Count(KyMsgCTGRunEnded), 1);
  EXPECT_EQ(progress.messages.front(), KyMsgCTGListRefresh);
  EXPECT_EQ(progress.messages.back(), KyMsgCTGRunEnded);
  // The case is back at its reference state after the run.
  for (int i = 1; i <= ps_.BusCount(); ++i) EXPECT_EQ(ps_.GetBus(i)->GetVoltPU(), voltages[static_cast<std::size_t>(i - 1)]);
  for (TTRLine* b = ps_.FirstBranch(); b; b = b->NextBranch()) EXPECT_TRUE(b->IsClosed());
}

struct TSplitRow {
  const char* name;
  int count;
  std::vector<int> skipped;  // 1-based positions
  std::vector<std::string> first;
  std::vector<std::string> second;
  std::uint8_t state;
};

const TSplitRow kSplitRows[] = {
    {"ThreeContingencies", 3, {}, {"Out1", "Out3"}, {"Out2"}, KyCTGRunFinished},
    {"SkippedSecondLeavesWorkerTwoNothing", 3, {2}, {"Out1", "Out3"}, {}, KyCTGRunFinished},
    {"EmptySetFinishes", 0, {}, {}, {}, KyCTGRunFinished},
};

class Split : public CTGSetTest, public ::testing::WithParamInterface<TSplitRow> {};

TEST_P(Split, GivesOddPositionsToWorkerOneAndEvenToWorkerTwo) {
  const TSplitRow& row = GetParam();
  AddOutages(ps_, row.count);
  TCTGSet& set = ps_.CTGSet();
  for (int p : row.skipped) set.Get(p - 1)->SetSkip(true);
  Run(set, 2);
  EXPECT_EQ(set.GetRunState(), row.state);
  auto names = [](const std::vector<TCtgRec*>& list) {
    std::vector<std::string> out;
    for (const TCtgRec* r : list) out.push_back(r->GetName());
    return out;
  };
  EXPECT_EQ(names(set.WorkerList(1)), row.first);
  EXPECT_EQ(names(set.WorkerList(2)), row.second);
  for (int p : row.skipped) EXPECT_FALSE(set.Get(p - 1)->GetProcessed());
}

INSTANTIATE_TEST_SUITE_P(Rows, Split, ::testing::ValuesIn(kSplitRows),
                         [](const auto& row) { return std::string(row.param.name); });

// A solve engine whose contingency solves (those off the calling thread) wait until the
// run was asked to stop, so that each worker is inside its first contingency then.
struct TGate {
  static inline std::thread::id caller;
  static inline std::mutex lock;
  static inline std::condition_variable opened;
  static inline bool open = false;
  static inline const TKyContingencyEngine* engine = nullptr;
  static bool SolveContingency(TPowerSystem& ps, TCtgRec& record, ICTGLinearRun* linear, bool single, bool asReference) {
    if (std::this_thread::get_id() != caller) {
      std::unique_lock<std::mutex> guard(lock);
      opened.wait(guard, [] { return open; });
    }
    return engine->SolveContingency(ps, record, linear, single, asReference);
  }
  static void Open() {
    {
      std::lock_guard<std::mutex> guard(lock);
      open = true;
    }
    opened.notify_all();
  }
};

// Stops the run the first time the waiting thread is idle, then opens the gate.
class TStopWhenIdle : public TRecordingProgress {
 public:
  explicit TStopWhenIdle(TCTGSet& set) : set_(set) {}
  void Idle() override {
    if (stopped_) return;
    stopped_ = true;
    set_.StopParallelRun();
    TGate::Open();
  }

 private:
  TCTGSet& set_;
  bool stopped_ = false;
};

TEST_F(CTGSetTest, StopEndsAbortedAfterEachWorkersPresentContingency) {
  AddOutages(ps_, 10);
  TCTGSet& set = ps_.CTGSet();
  TGate::caller = std::this_thread::get_id();
  TGate::open = false;
  TGate::engine = GetContingencyEngine();
  TKyContingencyEngine gated = *TGate::engine;
  gated.SolveContingency = &TGate::SolveContingency;
  const TKyContingencyEngine* previous = SetContingencyEngine(&gated);
  TStopWhenIdle progress(set);
  Run(set, 2, &progress);
  SetContingencyEngine(previous);
  EXPECT_EQ(set.GetRunState(), KyCTGRunAborted);
  // Each worker finished the contingency it was in, and no other.
  EXPECT_EQ(set.GetVisitedCount(), 2);
  EXPECT_TRUE(set.Get(0)->GetProcessed());
  EXPECT_TRUE(set.Get(1)->GetProcessed());
  for (int k = 2; k < 10; ++k) EXPECT_FALSE(set.Get(k)->GetProcessed()) << k;
  EXPECT_EQ(progress.Count(KyMsgCTGProgress), 2);
  EXPECT_EQ(progress.Count(KyMsgCTGRunEnded), 1);
  // The elements' lists hold the entries of the two contingencies reached (the first
  // worker's waited beside their record) as a run of the whole list leaves them.
  const std::vector<std::string> stopped = ElementListEntries(ps_);
  Run(set, 1);
  std::vector<std::string> reached;
  for (const std::string& entry : ElementListEntries(ps_)) {
    const std::size_t from = entry.find('|') + 1;
    const std::string name = entry.substr(from, entry.rfind('|') - from);
    if (name == set.Get(0)->GetName() || name == set.Get(1)->GetName()) reached.push_back(entry);
  }
  EXPECT_EQ(stopped, reached);
}

// Whether each line outage (the k-th opening the case's k-th branch) meets its branch used as
// a filter of another type, as a branch-filtered contingency list asks.
std::vector<bool> OutagesMeetTheirBranches(const TCTGSet& set) {
  std::vector<bool> met;
  TTRLine* b = set.Case().FirstBranch();
  for (const auto& r : set.Records()) {
    met.push_back(b && r->MeetsFilter(b, false));
    if (b) b = b->NextBranch();
  }
  return met;
}

// Reads the list as its grid does the first time the waiting thread is idle with both
// workers parked, then lets them go on.
class TReadListWhenParked : public TRecordingProgress {
 public:
  explicit TReadListWhenParked(TCTGSet& set) : set_(set) {}
  void Idle() override {
    if (read) return;
    read = true;
    bothParked = test::TParkedWorkerSolves::WaitUntilParked(2);
    for (const auto& r : set_.Records())
      texts.push_back(r->SGGetField(Field("CTGProc"), 0, 0, 0) + "|" + r->SGGetField(Field("CTGViol"), 0, 0, 0) +
                      "|" + r->SGGetField(Field("CTGLabel"), 0, 0, 0));
    totals = set_.GetViolationTotals(true, true, true, true).Violations;
    elementEntries = ElementListEntries(set_.Case());
    outageFilterMet = OutagesMeetTheirBranches(set_);
    test::TParkedWorkerSolves::Open();
  }
  static std::uint16_t Field(const char* name) { return FindFieldTypeByVariableName(name).value_or(0); }
  bool read = false;
  bool bothParked = false;
  std::vector<std::string> texts;
  int totals = -1;
  std::vector<std::string> elementEntries{"not read"};
  std::vector<bool> outageFilterMet;

 private:
  TCTGSet& set_;
};

// While a worker is inside a record, the record reads as not processed on the waiting
// thread, whose list, totals and filters of another type see only finished records and
// whose elements' violation lists are not written; afterwards every record reads its
// results.
TEST_F(CTGSetTest, ARecordAWorkerIsInsideReadsUnprocessedUntilItIsDone) {
  AddOutages(ps_, 6);
  TCTGSet& set = ps_.CTGSet();
  TReadListWhenParked progress(set);
  {
    const test::TParkedWorkerSolves parked;
    Run(set, 2, &progress);
  }
  ASSERT_EQ(set.GetRunState(), KyCTGRunFinished);
  ASSERT_TRUE(progress.bothParked);
  ASSERT_EQ(progress.texts.size(), 6U);
  for (std::size_t k = 0; k < 6; ++k)
    EXPECT_EQ(progress.texts[k], "NO ||" + set.Get(static_cast<int>(k))->GetName()) << k;
  EXPECT_EQ(progress.totals, 0);
  // The first worker solves on the case itself; its entries wait until the run's end. A
  // filter of another type meets no record a worker holds (the second worker's point at its
  // copy's objects meanwhile).
  EXPECT_EQ(progress.elementEntries, std::vector<std::string>{});
  EXPECT_FALSE(ElementListEntries(ps_).empty());
  EXPECT_EQ(progress.outageFilterMet, std::vector<bool>(6, false));
  EXPECT_EQ(OutagesMeetTheirBranches(set), std::vector<bool>(6, true));
  int violations = 0;
  for (const auto& r : set.Records()) {
    EXPECT_EQ(r->SGGetField(TReadListWhenParked::Field("CTGProc"), 0, 0, 0), "YES") << r->GetName();
    violations += r->CountViolations(true, true, true, true);
  }
  EXPECT_GT(violations, 0);
  EXPECT_EQ(set.GetViolationTotals(true, true, true, true).Violations, violations);
}

// A base case that does not solve ends the run before any worker starts; the end message
// still comes (the form used to wait for it for ever).
TEST_F(CTGSetTest, UnsolvedBaseCaseAbortsAndStillSendsTheEndMessage) {
  AddOutages(ps_, 3);
  for (TGen* gen : ps_.GetBusByNumber(1)->Generators()) gen->SetStatus(0);
  TCTGSet& set = ps_.CTGSet();
  TRecordingProgress progress;
  Run(set, 2, &progress);
  EXPECT_EQ(set.GetRunState(), KyCTGRunAborted);
  EXPECT_EQ(set.GetVisitedCount(), 0);
  EXPECT_EQ(progress.messages, std::vector<std::uint32_t>{KyMsgCTGRunEnded});
}

// The post power flow actions travel in the set's record: a copy of the case (the second
// worker's) keeps them; a set without them writes nothing of them.
TEST_F(CTGSetTest, PostPowerFlowActionsGoWithACopyOfTheCase) {
  std::string error;
  std::unique_ptr<TOPFSystem> before = CopyCaseThroughStream(ps_, &error);
  ASSERT_TRUE(before) << error;
  EXPECT_EQ(before->CTGSet().PostPowerFlowActions().Actions().Count(), 0);
  std::string message;
  std::unique_ptr<TCTGElement> action;
  ASSERT_TRUE(ParseAction(TCTGElementClassKind::PostPowerFlow, ps_, "BRANCH 1 2 1 OPEN", false, message, action))
      << message;
  ps_.CTGSet().PostPowerFlowActions().Actions().Append(std::move(action));
  std::unique_ptr<TOPFSystem> copy = CopyCaseThroughStream(ps_, &error);
  ASSERT_TRUE(copy) << error;
  const TCTGElementList& copied = copy->CTGSet().PostPowerFlowActions().Actions();
  ASSERT_EQ(copied.Count(), 1);
  EXPECT_EQ(copied.Items(0)->TheObject, copy->FindBranch(1, 2, "1"));
  EXPECT_EQ(copy->CTGSet().Count(), 0);
}

// A contingency calling a block and the global actions is solved on the second worker's copy
// through the copy's own block and global actions, as on the case.
TEST_F(CTGSetTest, ASecondWorkerAppliesBlocksAndGlobalActionsOfItsCopy) {
  TCTGSet& set = ps_.CTGSet();
  auto parse = [this](const char* text) {
    std::string message;
    std::unique_ptr<TCTGElement> action;
    EXPECT_TRUE(ParseAction(TCTGElementClassKind::Contingency, ps_, text, false, message, action)) << message;
    return action;
  };
  auto block = std::make_unique<TCTGElementBlock>("Pair", &ps_);
  std::string message;
  std::unique_ptr<TCTGElement> inBlock;
  ASSERT_TRUE(ParseAction(TCTGElementClassKind::Block, ps_, "BRANCH 2 3 1 OPEN", false, message, inBlock)) << message;
  block->Actions().Append(std::move(inBlock));
  set.Blocks().AddBlock(std::move(block));
  std::unique_ptr<TCTGElement> global;
  ASSERT_TRUE(ParseAction(TCTGElementClassKind::Global, ps_, "BRANCH 4 5 1 OPEN", false, message, global)) << message;
  set.GlobalActions().Actions().Append(std::move(global));
  for (const char* name : {"First", "Second"}) {
    TCtgRec* record = set.Add(std::make_unique<TCtgRec>(name, &ps_));
    record->Actions().Append(parse("CTGELEMENTBLOCK PAIR"));
    record->Actions().Append(parse("BRANCH 1 5 1 OPEN"));
  }
  Run(set, 1);
  const std::vector<TOutcome> serial = Outcomes(set);
  ASSERT_TRUE(serial[0].solved);
  Run(set, 2);
  EXPECT_EQ(set.Get(1)->GetWorkerNumber(), 2);
  EXPECT_EQ(Outcomes(set), serial);
  // Both records name the case's objects again.
  EXPECT_EQ(set.Get(1)->Actions().Items(1)->TheObject, ps_.FindBranch(1, 5, "1"));
  EXPECT_EQ(set.Get(1)->Actions().Items(0)->TheObject, set.Blocks().FindBlockByName("Pair"));
}

TEST_F(CTGSetTest, ASavedSetReadsBackIdle) {
  AddOutages(ps_, 3);
  TCTGSet& set = ps_.CTGSet();
  set.Get(1)->SetSkip(true);
  set.SetOperationsFileName("ops.txt");
  Run(set, 1);
  ASSERT_TRUE(set.GetCurrentContingency());
  TKyMemoryStream stream;
  set.SaveToStream(stream, KyCaseFileVersion);
  stream.SetPosition(0);
  TOPFSystem other("Other");
  std::string error;
  ASSERT_TRUE(other.CTGSet().LoadFromStream(stream, KyCaseFileVersion, &error)) << error;
  EXPECT_EQ(stream.Remaining(), 0);
  const TCTGSet& read = other.CTGSet();
  EXPECT_EQ(read.GetRunState(), KyCTGRunIdle);
  EXPECT_EQ(read.GetCurrentContingency(), nullptr);
  EXPECT_EQ(read.GetOperationsFileName(), "ops.txt");
  ASSERT_EQ(read.Count(), 3);
  EXPECT_TRUE(read.Get(1)->GetSkip());
  EXPECT_EQ(read.Get(2)->Actions().Count(), 1);
  // The native case file keeps the set too, and the connection status records.
  ps_.ConnStatusList().Add(std::make_unique<TConnStatus>(&ps_, 8, 1, 2, "1"));
  std::unique_ptr<TOPFSystem> copy = CopyCaseThroughStream(ps_, &error);
  ASSERT_TRUE(copy) << error;
  EXPECT_EQ(copy->CTGSet().Count(), 3);
  // The copy's actions name the copy's branches.
  const auto* source = dynamic_cast<const TTRLine*>(set.Get(2)->Actions().Items(0)->TheObject);
  const auto* copied = dynamic_cast<const TTRLine*>(copy->CTGSet().Get(2)->Actions().Items(0)->TheObject);
  ASSERT_TRUE(source && copied);
  EXPECT_NE(source, copied);
  EXPECT_EQ(copied->GetFromBus()->GetBusNum(), source->GetFromBus()->GetBusNum());
  EXPECT_EQ(copied->GetToBus()->GetBusNum(), source->GetToBus()->GetBusNum());
  ASSERT_TRUE(copy->GetConnStatus(8));
  EXPECT_EQ(copy->GetConnStatus(8)->GetBranch(), copy->FirstBranch());
  EXPECT_EQ(copy->CTGSet().GetRunState(), KyCTGRunIdle);
  // Every shorter stream is refused with a reason, never read past its end.
  const std::int64_t size = stream.Size();
  for (std::int64_t cut = 0; cut < size; ++cut) {
    TKyMemoryStream part;
    stream.SetPosition(0);
    std::vector<char> bytes(static_cast<std::size_t>(cut));
    stream.ReadExact(bytes.data(), bytes.size());
    part.WriteExact(bytes.data(), bytes.size());
    part.SetPosition(0);
    TOPFSystem damaged("Damaged");
    std::string reason;
    EXPECT_FALSE(damaged.CTGSet().LoadFromStream(part, KyCaseFileVersion, &reason)) << cut;
    EXPECT_FALSE(reason.empty()) << cut;
  }
}

// The set's queries over a run's results, and its copy into another case.
TEST_F(CTGSetTest, QueriesCountTheRunsResultsACopyNamesItsOwnCaseAndClearingForgetsThem) {
  AddOutages(ps_, 4);
  TCTGSet& set = ps_.CTGSet();
  set.Get(1)->SetSkip(true);
  EXPECT_FALSE(set.HasResults());
  EXPECT_EQ(set.CountContingencies(false), 4);
  EXPECT_EQ(set.CountContingencies(true), 3);
  Run(set, 1);
  EXPECT_TRUE(set.HasResults());
  int branch = 0, withAny = 0;
  for (const auto& r : set.Records())
    if (!r->GetSkip()) {
      branch += r->NBranchViol;
      withAny += r->NBranchViol + r->NVoltViol > 0 ? 1 : 0;
    }
  ASSERT_GT(branch, 0);
  const TCTGSet::TViolationTotals totals = set.GetViolationTotals(true, false, false, true);
  EXPECT_EQ(totals.Violations, branch + set.Get(0)->NVoltViol + set.Get(2)->NVoltViol + set.Get(3)->NVoltViol);
  EXPECT_EQ(totals.Contingencies, withAny);
  EXPECT_EQ(set.GetViolationTotals(false, true, false, false).Violations, 0);
  // A selected subset is what a run takes.
  set.SetSelectedSubset({set.Get(3)});
  ASSERT_EQ(set.GetContingencyList().size(), 1U);
  EXPECT_EQ(set.GetContingencyList()[0], set.Get(3));

  TOPFSystem other("Other");
  test::LoadIEEE14(other);
  other.CTGSet().Assign(set);
  ASSERT_EQ(other.CTGSet().Count(), 4);
  EXPECT_TRUE(other.CTGSet().Get(1)->GetSkip());
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(other.CTGSet().Get(k)->GetName(), set.Get(k)->GetName());
    const auto* source = dynamic_cast<const TTRLine*>(set.Get(k)->Actions().Items(0)->TheObject);
    const auto* copied = dynamic_cast<const TTRLine*>(other.CTGSet().Get(k)->Actions().Items(0)->TheObject);
    ASSERT_TRUE(source && copied) << k;
    EXPECT_EQ(copied->GetFromBus(), other.GetBusByNumber(source->GetFromBus()->GetBusNum()));
    EXPECT_EQ(copied->GetToBus(), other.GetBusByNumber(source->GetToBus()->GetBusNum()));
  }
  // Clearing the set forgets the run: state, current contingency and counters.
  ASSERT_GT(set.GetVisitedCount(), 0);
  set.Clear();
  EXPECT_EQ(set.GetRunState(), KyCTGRunIdle);
  EXPECT_EQ(set.GetCurrentContingency(), nullptr);
  EXPECT_EQ(set.GetVisitedCount() + set.GetSolvedCount() + set.GetUnsolvableCount() + set.GetViolationTotal(), 0);
  EXPECT_TRUE(set.GetContingencyList().empty());
}

// Reference flows: the monitored end's MVA, the lower end when the limit set says so, and
// the current (MVA over the end's voltage) for limits in amps.
TEST_F(CTGSetTest, ReferenceFlowsFollowTheLimitSetsEndAndUnit) {
  TCTGSet& set = ps_.CTGSet();
  TLimitSet* limits = ps_.GetLimitSetByIndex(0);
  for (TTRLine* b = ps_.FirstBranch(); b; b = b->NextBranch()) b->SetLimitGroup(1);
  auto flows = [&](std::uint8_t end, std::uint8_t unit) {
    limits->SetEndMonitor(end);
    limits->SetAmpMVA(unit);
    set.PrepareReferenceValues();
    return set.ReferenceFlows();
  };
  const std::vector<float> higher = flows(0, KyLimitMVA);
  const std::vector<float> lower = flows(1, KyLimitMVA);
  const std::vector<float> amps = flows(0, KyLimitAmpMVA);
  ASSERT_EQ(higher.size(), static_cast<std::size_t>(ps_.BranchCount()));
  std::size_t k = 0;
  for (TTRLine* b = ps_.FirstBranch(); b; b = b->NextBranch(), ++k) {
    const double from = b->GetMVAFlowAtBus(b->GetFromBus(), false);
    const double to = b->GetMVAFlowAtBus(b->GetToBus(), false);
    EXPECT_FLOAT_EQ(higher[k], static_cast<float>(std::max(from, to))) << k;
    EXPECT_FLOAT_EQ(lower[k], static_cast<float>(std::min(from, to))) << k;
    const double current = std::max(from / b->GetFromBus()->GetVoltPU(), to / b->GetToBus()->GetVoltPU());
    EXPECT_NEAR(amps[k], current, 1e-5) << k;
  }
}

// The base case's dV/dQ is stored with the reference values only while the reporting option
// is on outside the real-time mode, and only through the sensitivity tools.
struct TVoltSensRow {
  const char* name;
  bool reporting;
  bool realTime;
  bool installed;
  const char* condition = nullptr;  // of the monitor filter, when one is named
};

const TVoltSensRow kVoltSensRows[] = {
    {"StoredForEveryBus", true, false, true},
    {"ReportingOffLeavesThem", false, false, true},
    {"RealTimeModeLeavesThem", true, true, true},
    {"WithoutTheSensitivityToolsNoneIsComputed", true, false, false},
    {"TheMonitorFilterChoosesTheBuses", true, false, true, "BusNum > 10"},
};

class BaseCaseVoltSens : public CTGSetTest, public ::testing::WithParamInterface<TVoltSensRow> {};

TEST_P(BaseCaseVoltSens, AreStoredAsTheBusesReferences) {
  const TVoltSensRow& row = GetParam();
  const TPenaltyFactorUpdater formerUpdater = SetPenaltyFactorUpdater(nullptr);
  RegisterSensitivityServices();
  const TCTGVoltageSensitivityFunction former = SetCTGVoltageSensitivityFunction(nullptr);
  if (row.installed) SetCTGVoltageSensitivityFunction(former);
  TCTGOptions::setCTG_BCVoltSensReporting(row.reporting);
  TCTGOptions::setRTCTGAnaMode(row.realTime);
  RegisterFilterServices();
  KyFilterList().Clear();
  if (row.condition) {
    TFilter* filter = KyFilterList().Add(std::make_unique<TFilter>(&TBus::StaticClass(), "Monitored"));
    ASSERT_TRUE(TCondition::CreateFromSubDataLine(*filter, filter->FreeConditionNumber(), "test", nullptr, ' ',
                                                  row.condition));
    TCTGOptions::setCTG_BCVoltSensMonitorFilter("Monitored");
  }
  for (TBus* bus : ps_.Buses()) bus->SetRefdVdQ(99);
  ps_.CTGSet().PrepareReferenceValues();
  TCTGOptions::setCTG_BCVoltSensReporting(false);
  TCTGOptions::setRTCTGAnaMode(false);
  TCTGOptions::setCTG_BCVoltSensMonitorFilter("");
  KyFilterList().Clear();
  SetCTGVoltageSensitivityFunction(former);
  SetPenaltyFactorUpdater(formerUpdater);

  const bool considered = row.reporting && !row.realTime;
  auto listed = [&](const TBus* bus) { return considered && (!row.condition || bus->GetBusNum() > 10); };
  std::size_t expected = 0;
  for (const TBus* bus : ps_.Buses()) expected += listed(bus) ? 1 : 0;
  EXPECT_EQ(ps_.CTGSet().VoltageSensitivityBuses().size(), expected);
  for (TBus* bus : ps_.Buses()) {
    if (!considered) {
      EXPECT_EQ(bus->GetRefdVdQ(), 99.0F);
      continue;
    }
    EXPECT_EQ(bus->GetRefdVdQ(), row.installed && listed(bus) ? bus->GetVoltSens(4) : 0.0F) << bus->GetBusNum();
  }
  // A load bus responds; the slack bus does not.
  if (considered && row.installed) {
    EXPECT_GT(ps_.GetBusByNumber(14)->GetRefdVdQ(), 0.0F);
    EXPECT_EQ(ps_.GetBusByNumber(1)->GetRefdVdQ(), 0.0F);
  }
}

INSTANTIATE_TEST_SUITE_P(Rows, BaseCaseVoltSens, ::testing::ValuesIn(kVoltSensRows),
                         [](const auto& row) { return std::string(row.param.name); });

// A set whose record carries a violation list (older files) reads past it to its
// contingencies; a list cut short or with a count beyond the file is refused.
TEST_F(CTGSetTest, AViolationListInTheRecordIsReadPast) {
  AddOutages(ps_, 2);
  TCTGSet& set = ps_.CTGSet();
  set.SetOperationsFileName("ops");
  TKyMemoryStream saved;
  set.SaveToStream(saved, KyCaseFileVersion);
  std::vector<char> bytes(static_cast<std::size_t>(saved.Size()));
  saved.SetPosition(0);
  saved.ReadExact(bytes.data(), bytes.size());
  // Flags, reserved byte, state, three times, two counts, the operations file, ten bytes.
  const std::size_t listAt = 3 + 24 + 8 + 2 + 3 + 10;
  bytes[0] = static_cast<char>(bytes[0] | 0x04);
  TKyMemoryStream list;
  list.WriteValue(std::int32_t{2});
  for (std::uint8_t presence : {std::uint8_t{0x05}, std::uint8_t{0}}) {
    list.WriteValue(presence);
    list.WriteValue(std::uint8_t{0});  // flags
    list.WriteValue(1.5F);              // value
    list.WriteValue(1.0F);              // limit
    list.WriteValue(std::int8_t{1});
    list.WriteValue(std::uint8_t{0});  // kind
    list.WriteValue(std::int32_t{1});
    list.WriteValue(std::int32_t{2});
    WriteString16("1", list);
    if (presence & 0x01) list.WriteValue(12.5F);
    if (presence & 0x04) list.WriteValue(0.8F);
  }
  std::vector<char> listBytes(static_cast<std::size_t>(list.Size()));
  list.SetPosition(0);
  list.ReadExact(listBytes.data(), listBytes.size());
  bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(listAt), listBytes.begin(), listBytes.end());
  auto read = [&bytes](std::size_t size, std::string& reason) {
    TKyMemoryStream stream;
    stream.WriteExact(bytes.data(), size);
    stream.SetPosition(0);
    TOPFSystem other("Other");
    const bool ok = other.CTGSet().LoadFromStream(stream, KyCaseFileVersion, &reason);
    return std::make_pair(ok, ok ? other.CTGSet().Count() : -1);
  };
  std::string reason;
  EXPECT_EQ(read(bytes.size(), reason), std::make_pair(true, 2)) << reason;
  for (std::size_t cut = listAt; cut < listAt + listBytes.size(); ++cut) {
    reason.clear();
    EXPECT_FALSE(read(cut, reason).first) << cut;
    EXPECT_FALSE(reason.empty()) << cut;
  }
  // A count the file cannot hold.
  bytes[listAt + 3] = 0x40;
  EXPECT_EQ(read(bytes.size(), reason).first, false);
  EXPECT_NE(reason.find("more violations"), std::string::npos) << reason;
}

struct TBinRow {
  const char* name;
  std::uint8_t kind;  // violation kind
  double value;
  int binKind;
  int bin;
};

const TBinRow kBinRows[] = {
    {"VoltageOfExactly0_9IsInBin1", 1, 0.9, 0, 1},
    {"VoltageJustBelow0_9IsInBin0", 1, 0.8999, 0, 0},
    {"BranchLoadingOfExactly95IsInBin1", 0, 95, 1, 1},
    {"BranchLoadingOf94IsInBin0", 0, 94, 1, 0},
    {"BranchLoadingBeyondTheEndIsInTheLastBin", 0, 400, 1, 12},
};

class Bins : public ::testing::TestWithParam<TBinRow> {};

TEST_P(Bins, CountEachViolationInOneBin) {
  const TBinRow& row = GetParam();
  TCtgRec ctg("C");
  ctg.SetViolations({TCtgViolation{row.kind, 1, 0, {}, row.value, 0}});
  TCTGVisualBins bins;
  int found = -1;
  for (int bin = 0; bin <= 12; ++bin)
    if (bins.CountInBin(row.binKind, bin, ctg) == 1) {
      EXPECT_EQ(found, -1) << "in two bins";
      found = bin;
    }
  EXPECT_EQ(found, row.bin);
  EXPECT_EQ(bins.CountInBin(row.binKind, -1, ctg), row.bin >= 0 && row.binKind != 0 ? 1 : (row.value < 0.95 ? 1 : 0));
}

// The overview fields of a record count its violations within the bins of the set that owns
// it: low and high voltages below the voltage end value, branch loadings from the first bin's
// start up; the interface field only tells an unsolved record.
TEST(CTGSetBinFieldsTest, TheOverviewFieldsCountTheViolationsInTheSetsBins) {
  TOPFSystem ps("Bins");
  TCtgRec* ctg = ps.CTGSet().Add(std::make_unique<TCtgRec>("C", &ps));
  ctg->SetViolations({TCtgViolation{1, 1, 0, {}, 0.91, 0.92}, TCtgViolation{1, 2, 0, {}, 0.96, 0.92},
                      TCtgViolation{2, 3, 0, {}, 1.12, 1.1}, TCtgViolation{0, 1, 2, "1", 120, 0},
                      TCtgViolation{0, 2, 3, "1", -130, 0}, TCtgViolation{0, 3, 4, "1", 80, 0},
                      TCtgViolation{3, 0, 0, {}, 110, 0}});
  auto text = [&](const char* name) {
    return ctg->SGGetField(FindFieldTypeByVariableName(name).value_or(0), 0, 0, 0);
  };
  struct TState {
    bool processed, solved;
    const char *volt, *branch, *interface;
  };
  for (const TState row : {TState{false, false, "", "", ""}, TState{true, false, "Unsolved", "Unsolved", "Unsolved"},
                           TState{true, true, "1", "2", ""}}) {
    ctg->Processed = row.processed;
    ctg->Solved = row.solved;
    EXPECT_EQ(text("CTGVoltBin"), row.volt) << row.processed << row.solved;
    EXPECT_EQ(text("CTGBranchBin"), row.branch) << row.processed << row.solved;
    EXPECT_EQ(text("CTGIntBin"), row.interface) << row.processed << row.solved;
  }
  // The bins are the set's own: moving the branch start past 120 leaves only the 130.
  ps.CTGSet().VisualBins().BranchStart = 125;
  EXPECT_EQ(text("CTGBranchBin"), "1");
}

// A filter by percent takes the branch and interface violations at or below it out of the
// counts and tells the main window to refresh.
TEST(CTGSetFilterTest, ViolationsAtOrBelowThePercentStopCounting) {
  static std::vector<std::uint32_t> sent;
  sent.clear();
  const TKyMainWindowMessageHandler previous =
      SetMainWindowMessageHandler([](std::uint32_t message, std::intptr_t, std::intptr_t) { sent.push_back(message); });
  TOPFSystem ps("Filter");
  TCtgRec* ctg = ps.CTGSet().Add(std::make_unique<TCtgRec>("C"));
  ctg->SetViolations({TCtgViolation{0, 1, 2, "1", 104, 0}, TCtgViolation{0, 1, 3, "1", 105, 0},
                      TCtgViolation{3, 0, 0, {}, 110, 0}, TCtgViolation{1, 4, 0, {}, 0.8, 0.9}});
  ps.CTGSet().FilterViolationsByPercent(105);
  SetMainWindowMessageHandler(previous);
  std::vector<bool> counted;
  for (const TCtgViolation& v : ctg->Violations()) counted.push_back(v.Counted);
  EXPECT_EQ(counted, (std::vector<bool>{false, false, true, true}));
  EXPECT_EQ(sent, std::vector<std::uint32_t>{KyMsgRefreshAllDisplays});
}

INSTANTIATE_TEST_SUITE_P(Rows, Bins, ::testing::ValuesIn(kBinRows),
                         [](const auto& row) { return std::string(row.param.name); });

// A generator below its minimum with AGC and MW limit enforcement gets AGC off and one red
// log line; the overridden options come back.
// (No options scope here: the override writes the options every thread reads.)
TEST(CTGSetOptionsTest, PreparingARunTurnsOffAGCOfAGeneratorOutsideItsLimits) {
  TOPFSystem ps("IEEE 14");
  test::LoadIEEE14(ps);
  test::TRecordingLog log;
  IKyLogSink* previous = SetKyLogSink(&log);
  TGen* gen = ps.GetGenByBusAndID(2, "1");
  gen->SetAGC(true);
  gen->SetEnforceMWLimits(true);
  ps.GetArea(1)->SetEnforceGenMWLimits(1);
  gen->SetMWMin(gen->GetGenMW() + 0.1F);
  const int islandAGC = TTesSolutionOptions::getUseAreaPartsMakeUpPower();
  TCTGSet& set = ps.CTGSet();
  set.ApplyContingencyOptions();
  SetKyLogSink(previous);
  EXPECT_FALSE(gen->GetAGC());
  ASSERT_EQ(log.lines.size(), 1U);
  EXPECT_NE(log.lines[0].find("Generator has been set to AGC = NO"), std::string::npos);
  EXPECT_TRUE(set.GetOptionsOverridden());
  EXPECT_EQ(TTesSolutionOptions::getUseAreaPartsMakeUpPower(), 2);  // "Area Part Factors"
  set.RestoreOverriddenOptions();
  EXPECT_EQ(TTesSolutionOptions::getUseAreaPartsMakeUpPower(), islandAGC);
  // A case that goes while its set overrides the options puts them back.
  {
    TOPFSystem other("Other");
    other.CTGSet().ApplyContingencyOptions();
    EXPECT_EQ(TTesSolutionOptions::getUseAreaPartsMakeUpPower(), 2);
  }
  EXPECT_EQ(TTesSolutionOptions::getUseAreaPartsMakeUpPower(), islandAGC);
}

}  // namespace ctg_set_test
}  // namespace ky
