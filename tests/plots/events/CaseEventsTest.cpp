// Timed case events carried out on the nine-bus public case: each kind's actions, the mode
// requirements, the change time, the event log, and the events that delete elements or
// clear the event list while they run.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "case/OPFSystem.h"
#include "case/SystemState.h"
#include "case/YBus.h"
#include "plots/NineBusCase.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/events/TimedEvent.h"
#include "network/groups/Area.h"
#include "plots/events/CaseEventShell.h"
#include "plots/events/CaseEvents.h"
#include "powerflow/SolutionLoop.h"
#include "powerflow/SolvePowerFlow.h"
#include "support/TestMessageSinks.h"
#include "ui/LogSink.h"

namespace ky {
namespace case_events_test {

// Records what the executor asks of the program.
class TRecordingShell : public ICaseEventShell {
 public:
  bool InRunMode() const override { return runMode; }
  void SwitchToEditMode() override {
    ++editSwitches;
    // Leaving run mode here lets the executor find edit mode when it looks again after the switch.
    runMode = false;
  }
  // The request is counted but runMode stays as it was, so an event that needs run mode finds that
  // the switch did not happen and is refused.
  void SwitchToRunMode() override { ++runSwitches; }
  void ResetSimulation() override { ++resets; }
  bool EventLoggingOn() const override { return true; }
  // The action and the result are copied out, so the log stays readable after an event has been
  // deleted.
  void LogEvent(const TEvent& event, bool success) override { logged.push_back({event.Action, success}); }
  // Reports each window action as finished and successful, so a test sees what was handed over
  // without a window.
  bool DoWindowAction(TFormEvent& event, TPowerSystem&, bool& finished) override {
    windowActions.push_back(event.Action);
    finished = true;
    return true;
  }

  bool runMode = false;
  int editSwitches = 0;
  int runSwitches = 0;
  int resets = 0;
  std::vector<std::pair<int, bool>> logged;
  std::vector<int> windowActions;
};

// GoogleTest builds a new fixture for each test, so a test starts with a newly read case and empty
// records. A fatal failure in SetUp keeps the test body from running on a case that was not read.
class CaseEventsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(test::ReadNineBusCase(ps_));
  }

  // An event of the kind word and action keyword on bus Key1 (ID "1") with two values.
  TEvent Event(std::string_view kind, std::string_view action, int key1 = 0, float v1 = 0, float v2 = 0,
               int key2 = 0) {
    // The null chain and the false leave the event outside the case's event list, so it can live
    // on the stack. No element is set either: the executor has to find it from the keys, or from
    // Index where a test fills that in.
    return TEvent(CaseEventKind(kind), 0, key1, key2, "1", nullptr, 0, CaseEventAction(action), v1, v2, nullptr,
                  false);
  }

  // The outcome comes in two parts: the return value gives success, and finished_ tells whether
  // the event was dealt with. A kind that is not handled returns true with finished_ false, so
  // success alone does not prove that anything was done.
  bool Run(TEvent& event) { return ExecuteCaseEvent(event, ps_, shell_, finished_); }

  TOPFSystem ps_{"Nine"};
  TRecordingShell shell_;
  bool finished_ = false;
};

TEST_F(CaseEventsTest, AFaultOnAndOffLeavesTheSusceptanceAndFlatStarts) {
  // A susceptance that 1000 per unit taken off and put back in single precision would not
  // give back (0.1 - 1000 is no float).
  TBus* bus = ps_.GetBusByNumber(5);
  bus->SetShuntBValue(0.1F);
  bus->SetVoltPolar(0.97, 0.1);
  // The total is the baseline for the whole test. A fault takes 1000 per unit from it but is held
  // apart from the fixed shunt value, which is why both can be compared exactly after the fault is
  // removed.
  const double total = bus->GetTotalShuntB();
  TEvent on = Event("BUS", "FAULTON", 5);
  ASSERT_TRUE(Run(on));
  EXPECT_EQ(bus->GetShuntB(), 0.1F);
  EXPECT_EQ(bus->GetTotalShuntB(), total - 1000);
  // The fixed shunt's own value stays; at the voltage the bus carries the fault too.
  EXPECT_EQ(bus->GetShuntPower(2, true), 0.1F);
  // The reactive power of a susceptance goes with the square of the voltage, so 0.97 per unit
  // scales the total by 0.9409.
  EXPECT_DOUBLE_EQ(bus->GetShuntPower(2, false), (total - 1000) * 0.97 * 0.97);
  EXPECT_DOUBLE_EQ(bus->GetVoltPU(), 0.97);  // no flat start yet
  TEvent off = Event("BUS", "FAULTOFF", 5);
  ASSERT_TRUE(Run(off));
  EXPECT_EQ(bus->GetShuntB(), 0.1F);
  EXPECT_EQ(bus->GetTotalShuntB(), total);
  // Taking the fault off has put the voltage back to 1.0, so the square drops out and the power
  // equals the susceptance exactly.
  EXPECT_EQ(bus->GetShuntPower(2, false), total);
  EXPECT_DOUBLE_EQ(bus->GetVoltPU(), 1.0);
  EXPECT_DOUBLE_EQ(bus->GetAngleRad(), 0.0);
}

TEST_F(CaseEventsTest, AFaultReachesTheNetworkOfASolvedCase) {
  // The Y-bus of the first solution is kept: the fault must follow into it.
  auto solve = [&] {
    TEvent event = Event("SOLVE", "NEWTON");
    return Run(event);
  };
  ASSERT_TRUE(solve());
  const TBus* bus = ps_.GetBusByNumber(5);
  // The entry is looked up on each call, not held as a pointer, so a reading comes from the matrix
  // the case has at that moment.
  auto diagonalB = [&] { return ps_.GetYBus()->DiagonalOf(bus)->B; };
  ASSERT_NE(ps_.GetYBus()->DiagonalOf(bus), nullptr);
  const double before = diagonalB();
  TEvent on = Event("BUS", "FAULTON", 5);
  ASSERT_TRUE(Run(on));
  EXPECT_NEAR(diagonalB(), before - 1000, 1e-9);
  // The result is not checked, because a solution with a bolted fault may fail to converge; the
  // collapsed voltage is the evidence that the fault reached the network.
  solve();
  EXPECT_LT(bus->GetVoltPU(), 0.05);
  TEvent off = Event("BUS", "FAULTOFF", 5);
  ASSERT_TRUE(Run(off));
  EXPECT_NEAR(diagonalB(), before, 1e-9);
  ASSERT_TRUE(solve());
  EXPECT_GT(bus->GetVoltPU(), 0.9);
}

// Events that change the network of a solved case: the next solution, on the Y-bus the case
// kept, finds what a solution on a Y-bus built afresh finds.
TEST_F(CaseEventsTest, NetworkChangesReachTheYBusOfASolvedCase) {
  using TMake = std::function<std::unique_ptr<TEvent>(TPowerSystem&)>;
  // Returns a recipe instead of an event, since each row runs from three starting states and needs
  // a new event for each. The arguments are captured by value because the recipe is called after
  // this function has returned; the captured string views stay valid as they refer to literals.
  auto event = [](std::string_view kind, std::string_view action, int key1, float v1, float v2 = 0, int key2 = 0) {
    return TMake([=](TPowerSystem&) {
      return std::make_unique<TEvent>(CaseEventKind(kind), 0, key1, key2, "1", nullptr, 0, CaseEventAction(action), v1,
                                      v2, nullptr, false);
    });
  };
  struct TRow {
    const char* name;
    TMake make;
  };
  const TRow rows[] = {
      {"impedance", event("BRANCH", "IMPEDANCE", 4, 0.05F, 0.5F, 5)},
      {"susceptance", event("BRANCH", "SUSCEPTANCE", 4, 2.0F, 0, 5)},
      {"opening", event("BRANCH", "OPEN", 4, 0, 0, 5)},
      {"opening the to end", event("BRANCH", "OPEN", 4, 2, 0, 5)},
      {"closing", TMake([&](TPowerSystem& ps) {
         // The branch is closed in the case as read, so it is opened first, in the kept matrix
         // too; otherwise the event would have nothing to change.
         ps.FindBranch(4, 5, "1")->ChangeLineStatus(ps.GetYBus(), true, KyBranchStatusOpen, false);
         return event("BRANCH", "CLOSE", 4, 0, 0, 5)(ps);
       })},
      {"phase", event("BRANCH", "PHASE", 4, 10, 0, 5)},
      {"ratio", event("BRANCH", "RATIO", 4, 1.05F, 0, 5)},
      {"fault", event("BUS", "FAULTON", 5, 0)},
      {"capacitor", TMake([](TPowerSystem& ps) {
         auto cap = std::make_unique<TEvent>(CaseEventKind("CAP"), 0, 0, 0, "1", nullptr, 0, CaseEventAction("MVRBASE"),
                                             60.0F, 0.0F, nullptr, false);
         // A CAP event finds its bus by table position and not by bus number, so the position is
         // looked up in the case the event will run on. Its 60 Mvar are 0.6 per unit on the 100
         // MVA base.
         cap->Index = ps.GetBusByNumber(7)->GetTableIndex();
         return cap;
       })},
      {"join", TMake([](TPowerSystem&) {
         // Circuit 2 is not in the case as read; the loop below inserts it before the first
         // solution.
         return std::make_unique<TJoinLineEvent>(0, 9, 4, "1", 9, 4, "2", nullptr, false);
       })},
  };
  // Every entry of the kept matrix as a build of the changed case has it.
  auto expectAsBuilt = [](const TPowerSystem& ps, const char* when) {
    SCOPED_TRACE(when);
    const TYBus* y = ps.GetYBus();
    ASSERT_NE(y, nullptr);
    // The reference matrix belongs to this check and is built from the case's present data, so it
    // holds no trace of the updates made to the kept one.
    const std::unique_ptr<TYBus> built = TYBus::BuildFromCase(ps, false);
    ASSERT_EQ(y->Size(), built->Size());
    // Rows are numbered from 1 up to and including Size.
    for (int i = 1; i <= y->Size(); ++i) {
      for (const TYBusEntry* e : built->Entries(i)) {
        const TYBusEntry* k = y->FindEntry(i, e->Column);
        ASSERT_NE(k, nullptr) << i << ", " << e->Column;
        // The tolerance grows with the entry: about 1e-9 near zero and about 1e-6 for the 1000 per
        // unit of a fault.
        EXPECT_NEAR(k->G, e->G, 1e-9 * (1 + std::fabs(e->G))) << i << ", " << e->Column;
        EXPECT_NEAR(k->B, e->B, 1e-9 * (1 + std::fabs(e->B))) << i << ", " << e->Column;
      }
      // (Pairs the kept matrix holds for open branches stay empty.)
      for (const TYBusEntry* k : y->Entries(i))
        if (!built->FindEntry(i, k->Column)) {
          // The comparison is with exact zero, so a remainder left by adding and subtracting a
          // branch in floating point would fail.
          EXPECT_EQ(std::abs(std::complex<double>(k->G, k->B)), 0) << i << ", " << k->Column;
        }
    }
  };
  // Each change on the case as solved, with a fault on at bus 6, and after contingencies were
  // applied and restored (the first restore refills the whole matrix, the second its rows).
  enum TBefore { kSolved, kFaultOn, kContingencies };
  // Indexed by TBefore, so the names must stay in the order of the enumerators.
  const char* const beforeNames[] = {"", ", fault on", ", restored"};
  for (const TRow& row : rows)
    for (const TBefore before : {kSolved, kFaultOn, kContingencies}) {
      SCOPED_TRACE(std::string(row.name) + beforeNames[before]);
      // A case of its own for each of the 10 rows times 3 starting states, so no change carries
      // over into the next combination. The fixture's ps_ stays out of this test, hence the local
      // run and solve.
      TOPFSystem ps("Nine");
      ASSERT_TRUE(test::ReadNineBusCase(ps));
      auto run = [&](TEvent& e) { return ExecuteCaseEvent(e, ps, shell_, finished_); };
      auto solve = [&] {
        TEvent e = Event("SOLVE", "NEWTON");
        return run(e);
      };
      // A second branch beside the one from bus 9 to bus 4 for the join.
      TInsertLineEvent parallel(0, 9, 4, "2", {0.02F, 0.2F, 0.1F, 250, 200, 150, 0, 0}, nullptr, false);
      ASSERT_TRUE(run(parallel));
      // Solving after the insertion gives the kept matrix both parallel branches; a join has to
      // update entries for the two of them.
      ASSERT_TRUE(solve());
      ASSERT_NE(ps.GetYBus(), nullptr);
      TEvent faultOn = Event("BUS", "FAULTON", 6);
      TEvent faultOff = Event("BUS", "FAULTOFF", 6);
      if (before == kFaultOn) {
        ASSERT_TRUE(run(faultOn));
      }
      if (before == kContingencies) {
        TSystemState state(ps, false);
        // The state must be captured before a branch is opened, since this is what each restore
        // goes back to.
        state.Capture(false, false);
        for (const auto& [from, to] : {std::pair{7, 8}, std::pair{4, 5}}) {
          ps.FindBranch(from, to, "1")->ChangeLineStatus(ps.GetYBus(), true, KyBranchStatusOpen, false);
          state.RestoreForContingency();
          ASSERT_FALSE(ps.FindBranch(from, to, "1")->IsOpen());
        }
      }
      std::unique_ptr<TEvent> change = row.make(ps);
      ASSERT_TRUE(run(*change));
      expectAsBuilt(ps, "after the change");
      if (before == kFaultOn) {
        // The fault is removed after the change, which shows that the change neither lost the
        // fault's share of the diagonal nor counted it twice.
        ASSERT_TRUE(run(faultOff));
        expectAsBuilt(ps, "after the fault");
      }
      // Success is not required, because the fault row still has its fault on here. What counts is
      // that the two solutions end at the same voltages.
      solve();
      std::vector<double> kept;
      for (const TBus* bus : ps.Buses()) kept.push_back(bus->GetVoltPU());
      // Drops the kept matrix, so the next solution has to build one from the case.
      ps.FreeYBusLists(true);
      solve();
      for (std::size_t k = 0; k < kept.size(); ++k) EXPECT_NEAR(kept[k], ps.Buses()[k]->GetVoltPU(), 1e-6) << k;
    }
}

// Opening or closing a branch on a solved case: a status already so is done; a branch the kept
// Y-bus has no entries for keeps its status, shows the error and fails.
TEST_F(CaseEventsTest, ABranchStatusTheYBusCannotTakeFails) {
  TEvent solve = Event("SOLVE", "NEWTON");
  ASSERT_TRUE(Run(solve));
  ASSERT_NE(ps_.GetYBus(), nullptr);
  // No branch joins buses 5 and 7, so the kept matrix has no pair for this one.
  TTRLine loose(ps_.GetBusByNumber(5), ps_.GetBusByNumber(7), "1", KyBranchStatusOpen, 0);
  struct TRow {
    const char* name;
    TTRLine* branch;
    const char* action;
    bool success;
    bool closedAfter;
    std::size_t boxes;
  };
  TTRLine* inCase = ps_.FindBranch(4, 5, "1");
  // The rows build on each other: the branch is closed at first, the second row opens it and the
  // third finds it already open. Reordering them changes what they test.
  const TRow rows[] = {
      {"closing a closed branch", inCase, "CLOSE", true, true, 0},
      {"opening it", inCase, "OPEN", true, false, 0},
      {"opening it again", inCase, "OPEN", true, false, 0},
      {"closing a branch outside the matrix", &loose, "CLOSE", false, false, 1},
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.name);
    // Catches the message boxes. It is created anew for each row, so the count of boxes starts at
    // zero.
    test::TQueuedAnswerSinkScope user;
    TEvent event = Event("BRANCH", row.action);
    // The element is given directly because the loose branch does not belong to the case and could
    // not be found by bus numbers.
    event.Element = row.branch;
    EXPECT_EQ(Run(event), row.success);
    EXPECT_EQ(row.branch->IsClosed(), row.closedAfter);
    EXPECT_EQ(user.sink.boxes.size(), row.boxes);
    ASSERT_FALSE(shell_.logged.empty());
    EXPECT_EQ(shell_.logged.back().second, row.success);
  }
}

TEST_F(CaseEventsTest, InsertingAnExistingBusFailsAndANewOneGoesInOrder) {
  auto insert = [&](int number, std::string_view name) {
    TInsertBusEvent event(0, number, name, {138, 1.01F, 5}, {1, 1}, nullptr, false);
    return Run(event);
  };
  // The number is taken, so the event is refused before it touches the case: the old name, the
  // count and the modified flag stay as they were.
  EXPECT_FALSE(insert(5, "NEW"));
  EXPECT_EQ(ps_.BusCount(), 9);
  EXPECT_EQ(ps_.GetBusByNumber(5)->GetName(), "BUS 5");
  EXPECT_FALSE(ps_.GetModified());
  // A name of blanks is replaced by the bus number, here \"10\".
  ASSERT_TRUE(insert(10, "  "));
  EXPECT_EQ(ps_.BusCount(), 10);
  // GetBus takes a position counted from 1, not a bus number. The two agree here because the new
  // bus has the highest number and so comes last of the ten.
  const TBus* bus = ps_.GetBus(10);
  EXPECT_EQ(bus->GetBusNum(), 10);
  EXPECT_EQ(bus->GetName(), "10");
  EXPECT_FLOAT_EQ(bus->GetNomVolt(), 138);
  EXPECT_TRUE(ps_.GetModified());
}

TEST_F(CaseEventsTest, MovingAGeneratorOntoATakenIDDeletesTheUnitThere) {
  TMoveBusObjectEvent move(CaseEventKind("GEN"), 0, 2, 3, "1", nullptr, 0, CaseEventAction("MOVE"), 0, 0, nullptr,
                           false);
  // The unit from bus 2 replaces the one with the same ID on bus 3, so three units become two. The
  // 1.63 per unit checked below is the moved unit's output, 163 MW on the 100 MVA base.
  ASSERT_TRUE(Run(move));
  EXPECT_EQ(ps_.GenCount(), 2);
  EXPECT_TRUE(ps_.GetBusByNumber(2)->Generators().empty());
  const TGen* moved = ps_.GetGenByBusAndID(3, "1");
  ASSERT_NE(moved, nullptr);
  EXPECT_FLOAT_EQ(moved->GetGenMW(), 1.63F);
  EXPECT_EQ(move.Element, nullptr);
  // Joining adds the unit into the one there.
  TMoveBusObjectEvent join(CaseEventKind("GEN"), 0, 3, 1, "1", nullptr, 0, CaseEventAction("JOIN"), 0, 0, nullptr,
                           false);
  ASSERT_TRUE(Run(join));
  EXPECT_EQ(ps_.GenCount(), 1);
  // The two outputs add up on bus 1: 1.63 + 0.723 = 2.353 per unit.
  EXPECT_NEAR(ps_.GetGenByBusAndID(1, "1")->GetGenMW(), 1.63 + 0.723, 1e-5);
}

TEST_F(CaseEventsTest, JoiningTwoEqualBranchesHalvesTheImpedanceOnTheSecond) {
  TTRLine* first = ps_.FindBranch(9, 4, "1");
  ASSERT_NE(first, nullptr);
  // Gives the first branch the same series values as the one inserted below, so the parallel
  // result is half of each: 0.01 becomes 0.005 and 0.1 becomes 0.05. Shunt values add instead,
  // 0.002 + 0.002 = 0.004.
  first->SetR(0.01);
  first->SetX(0.1);
  first->SetG(0.002);
  TInsertLineEvent insert(0, 9, 4, "2", {0.01F, 0.1F, 0.176F, 250, 200, 150, 0, 0}, nullptr, false);
  ASSERT_TRUE(Run(insert));
  TTRLine* second = ps_.FindBranch(9, 4, "2");
  ASSERT_NE(second, nullptr);
  second->SetG(0.002);
  // The second set of keys names the branch that receives the combined data and stays in service.
  TJoinLineEvent join(0, 9, 4, "1", 9, 4, "2", nullptr, false);
  ASSERT_TRUE(Run(join));
  EXPECT_NEAR(second->GetR(), 0.005, 1e-7);
  EXPECT_NEAR(second->GetX(), 0.05, 1e-7);
  EXPECT_NEAR(second->GetB(), 0.352, 1e-6);
  EXPECT_NEAR(second->GetG(), 0.004, 1e-7);
  EXPECT_NEAR(second->GetRatingMVA(1), 5.0, 1e-6);  // 250 + 250 MVA on 100
  EXPECT_NEAR(second->GetRatingMVA(3), 4.0, 1e-6);  // 250 + 150
  EXPECT_NEAR(first->GetX(), 0.1, 1e-7);            // the first keeps its data, out of service
  EXPECT_EQ(first->GetStatusByte(), KyBranchStatusOpen);
  // Both branches must exist.
  TJoinLineEvent missing(0, 9, 4, "1", 9, 4, "7", nullptr, false);
  EXPECT_FALSE(Run(missing));
}

// The joined branch stands for both: the solved case is the one solved with both in service.
TEST_F(CaseEventsTest, AJoinedCaseSolvesAsTheTwoParallelBranchesDid) {
  TInsertLineEvent insert(0, 9, 4, "2", {0.02F, 0.12F, 0.1F, 250, 200, 150, 0, 0}, nullptr, false);
  ASSERT_TRUE(Run(insert));
  SolvePowerFlow(ps_);
  ASSERT_EQ(ps_.GetSolutionStatus(), KySolutionSolved);
  std::vector<std::complex<double>> before;
  // Magnitude and angle are joined into one complex number, so the later comparison covers both
  // without trouble from angles that wrap around.
  for (const TBus* bus : ps_.Buses()) before.push_back(std::polar(bus->GetVoltPU(), bus->GetAngleRad()));
  TJoinLineEvent join(0, 9, 4, "1", 9, 4, "2", nullptr, false);
  ASSERT_TRUE(Run(join));
  SolvePowerFlow(ps_);
  ASSERT_EQ(ps_.GetSolutionStatus(), KySolutionSolved);
  std::size_t k = 0;
  for (const TBus* bus : ps_.Buses()) {
    EXPECT_NEAR(std::abs(std::polar(bus->GetVoltPU(), bus->GetAngleRad()) - before[k]), 0.0, 1e-5)
        << bus->GetBusNum();
    // Pairing by position works because a join changes branches and leaves the order of the buses
    // alone.
    ++k;
  }
}

// One event and the value to look at afterwards. Since read is a plain function pointer, the
// lambdas in the table cannot capture anything and must fetch what they need from the case they
// are given. For a refused event, expected is a value that must not have changed.
struct TActionRow {
  const char* kind;
  const char* action;
  int key1;
  float v1;
  float v2;
  bool success;
  double (*read)(TPowerSystem&);
  double expected;
};

const TActionRow kActionRows[] = {
    {"GEN", "MW", 2, 50, 0, true, [](TPowerSystem& ps) { return double(ps.GetGenByBusAndID(2, "1")->GetGenMW()); }, 0.5},
    {"GEN", "MWLIMITS", 2, 20, 250, true, [](TPowerSystem& ps) { return double(ps.GetGenByBusAndID(2, "1")->GetMWMax()); }, 2.5},
    {"GEN", "MVRMAX", 2, 80, 0, true, [](TPowerSystem& ps) { return double(ps.GetGenByBusAndID(2, "1")->GetMvarMax()); }, 0.8},
    {"GEN", "SETVOLT", 2, 1.03F, 0, true, [](TPowerSystem& ps) { return double(ps.GetGenByBusAndID(2, "1")->GetVoltSetpoint()); }, 1.03},
    {"GEN", "SETVOLT", 2, 0, 0, true, [](TPowerSystem& ps) { return double(ps.GetGenByBusAndID(2, "1")->GetVoltSetpoint()); }, 1.025},
    {"GEN", "MW", 4, 50, 0, false, [](TPowerSystem& ps) { return double(ps.GenCount()); }, 3},
    {"GEN", "OPEN", 3, 0, 0, true, [](TPowerSystem& ps) { return double(ps.GetGenByBusAndID(3, "1")->GetGenStatus()); }, 0},
    {"BRANCH", "OPEN", 4, 0, 0, true, [](TPowerSystem& ps) { return double(ps.FindBranch(4, 5, "1")->GetStatusByte()); }, 0},
    {"BRANCH", "RATING", 4, 300, 2, true, [](TPowerSystem& ps) { return ps.FindBranch(4, 5, "1")->GetRatingMVA(2); }, 3},
    {"BRANCH", "OPFENFORCE", 4, 0.4F, 0, true, [](TPowerSystem& ps) { return double(ps.FindBranch(4, 5, "1")->GetLimitGroup()); }, -1},
    {"BRANCH", "OPFENFORCE", 4, 1, 0, true, [](TPowerSystem& ps) { return double(ps.FindBranch(4, 5, "1")->GetLimitGroup()); }, 1},
    {"BRANCH", "IMPEDANCE", 4, 0.02F, 0.2F, true, [](TPowerSystem& ps) { return ps.FindBranch(4, 5, "1")->GetX(); }, 0.2},
    {"SOLVE", "NEWTON", 0, 0, 0, true, [](TPowerSystem& ps) { return double(ps.GetSolutionStatus()); }, KySolutionSolved},
    {"SOLVE", "FDPF", 0, 0, 0, true, [](TPowerSystem& ps) { return double(ps.GetSolutionStatus()); }, KySolutionSolved},
    {"BUS", "DELETE", 42, 0, 0, false, [](TPowerSystem& ps) { return double(ps.BusCount()); }, 9},
    {"BUS", "AREA", 5, 7, 0, false, [](TPowerSystem& ps) { return double(ps.GetBusByNumber(5)->GetAreaNum()); }, 1},
};

class CaseEventActions : public CaseEventsTest, public ::testing::WithParamInterface<TActionRow> {};

TEST_P(CaseEventActions, ChangeTheCaseInPerUnitOfTheSystemBase) {
  const TActionRow& row = GetParam();
  // Branch events name the branch from bus 4 to bus 5.
  TEvent event = Event(row.kind, row.action, row.key1, row.v1, row.v2, std::string_view(row.kind) == "BRANCH" ? 5 : 0);
  EXPECT_EQ(Run(event), row.success);
  // A refused event is finished as well, and it is logged once with a false result.
  EXPECT_TRUE(finished_);
  EXPECT_NEAR(row.read(ps_), row.expected, 1e-6);
  ASSERT_EQ(shell_.logged.size(), 1U);
  EXPECT_EQ(shell_.logged[0].second, row.success);
}

INSTANTIATE_TEST_SUITE_P(Rows, CaseEventActions, ::testing::ValuesIn(kActionRows));

TEST_F(CaseEventsTest, OnlyCaseChangesRecordTheChangeTime) {
  // Area 2 has to exist before the last event, because moving a bus to an unknown area is refused.
  TArea* area = ps_.AddArea(nullptr, 2, 0, 0, nullptr, 0, "Two");
  ASSERT_NE(area, nullptr);
  // Starting from 0 makes a recorded time visible as any other value.
  ps_.SetLastModifiedTime(0);
  TEvent beep = Event("SIMULATION", "BEEP");
  ASSERT_TRUE(Run(beep));
  TFormZoomPanEvent window(CaseEventKind("WINDOW"), CaseEventAction("ZOOM"), 0, "ONELINE", 0, 0, 0, 0, false, u"x",
                           nullptr, false);
  ASSERT_TRUE(Run(window));
  EXPECT_EQ(ps_.GetLastModifiedTime(), 0);
  TEvent move = Event("BUS", "AREA", 5, 2);
  ASSERT_TRUE(Run(move));
  EXPECT_EQ(ps_.GetBusByNumber(5)->GetArea(), area);
  EXPECT_NE(ps_.GetLastModifiedTime(), 0);
}

TEST_F(CaseEventsTest, WindowActionsOtherThanOpenGoToTheShell) {
  for (const char* action : {"XAXISSCALE", "ZOOM", "CLOSE"}) {
    TFormZoomPanEvent event(CaseEventKind("WINDOW"), CaseEventAction(action), 0, "SYSFREQ", 0, 0, 0, 0, false, u"",
                            nullptr, false);
    EXPECT_TRUE(Run(event));
  }
  // These are the codes of the three keywords, in the order in which the loop ran them.
  EXPECT_EQ(shell_.windowActions, (std::vector<int>{83, 85, 14}));
}

TEST_F(CaseEventsTest, ModeRequirementsSwitchOrRefuse) {
  struct TRow {
    std::uint8_t requirement;
    bool runMode;
    bool success;
    int editSwitches;
    int runSwitches;
  };
  // In order: refused in run mode, accepted in edit mode, accepted after one switch to edit mode,
  // refused after a request for run mode that the recording shell does not carry out, and refused
  // outside run mode without a request.
  for (const TRow& row : {TRow{KyEventModeDropInRun, true, false, 0, 0}, TRow{KyEventModeDropInRun, false, true, 0, 0},
                          TRow{KyEventModeRunFirst, true, true, 1, 0}, TRow{KyEventModeEnterRun, false, false, 0, 1},
                          TRow{KyEventModeDropOutsideRun, false, false, 0, 0}}) {
    shell_ = TRecordingShell();
    shell_.runMode = row.runMode;
    TEvent event = Event("GEN", "MW", 2, 60);
    event.ModeRequirement = row.requirement;
    EXPECT_EQ(Run(event), row.success) << int(row.requirement);
    EXPECT_TRUE(finished_);
    EXPECT_EQ(shell_.editSwitches, row.editSwitches);
    EXPECT_EQ(shell_.runSwitches, row.runSwitches);
    EXPECT_EQ(ps_.GetGenByBusAndID(2, "1")->GetGenMW(), row.success ? 0.6F : 1.63F);
    // The rows share one case, so the output is put back for the next row's check of an unchanged
    // 1.63.
    ps_.GetGenByBusAndID(2, "1")->SetMW(1.63F);
  }
}

TEST_F(CaseEventsTest, AKindNotHandledStaysUnfinishedAndUnlogged) {
  TEvent event = Event("PTDF", "AREA", 1, 10);
  // The true result here means no failure; the caller has to look at finished_ to learn that
  // nothing was carried out.
  EXPECT_TRUE(Run(event));
  EXPECT_FALSE(finished_);
  EXPECT_TRUE(shell_.logged.empty());
}

TEST_F(CaseEventsTest, DeletingTheEventsOwnElementKeepsTheEvent) {
  // The case frees the events that name a deleted element; the running one lets go first.
  TGen* gen = ps_.GetGenByBusAndID(3, "1");
  // Events in the list are created with new because the case deletes them itself when their
  // element goes. Both name the same unit, but the running one must outlive its own action so that
  // it can still be logged.
  auto* event = new TEvent(CaseEventKind("GEN"), 0, 3, 0, "1", gen, 1, CaseEventAction("DELETE"), 0, 0,
                           &ps_.EventChain(), true);
  auto* other = new TEvent(CaseEventKind("GEN"), 0, 3, 0, "1", gen, 2, CaseEventAction("MW"), 0, 0,
                           &ps_.EventChain(), true);
  // Keeps the compiler from warning about an unused variable. The pointer must not be used after
  // the run, which deletes this event.
  static_cast<void>(other);
  ASSERT_TRUE(Run(*event));
  EXPECT_EQ(ps_.GenCount(), 2);
  EXPECT_EQ(ps_.EventChain(), event);  // the other event named the unit and went with it
  EXPECT_EQ(event->Next(), nullptr);
  // The running event is left for its caller to delete, and deleting it also takes it out of the
  // list, as the next check shows.
  delete event;
  EXPECT_EQ(ps_.EventChain(), nullptr);
}

TEST_F(CaseEventsTest, AResetClearsTheListButNotTheRunningEvent) {
  // One event is placed before the reset and one after it, so clearing has to work on both sides
  // of the running event.
  new TEvent(CaseEventKind("GEN"), 0, 2, 0, "1", nullptr, 1, CaseEventAction("MW"), 10, 0, &ps_.EventChain(), true);
  auto* reset = new TEvent(CaseEventKind("SIMULATION"), 0, 0, 0, "", nullptr, 2, CaseEventAction("RESET"), 0, 0,
                           &ps_.EventChain(), true);
  new TEvent(CaseEventKind("GEN"), 0, 2, 0, "1", nullptr, 3, CaseEventAction("MW"), 20, 0, &ps_.EventChain(), true);
  ASSERT_TRUE(Run(*reset));
  EXPECT_TRUE(finished_);
  EXPECT_EQ(ps_.EventChain(), nullptr);
  // The reset takes itself out of the list instead of being deleted with the others, so the test
  // owns it and deletes it at the end.
  EXPECT_FALSE(reset->IsChained());
  EXPECT_EQ(shell_.resets, 1);
  ASSERT_EQ(shell_.logged.size(), 1U);  // the event is still readable after the reset
  EXPECT_EQ(shell_.logged[0].first, CaseEventAction("RESET"));
  delete reset;
}

// A reset drops the run's events, the FAULTOFF among them: the fault it left on comes off (the
// kept Y-bus too), is logged and the case flat-starts.
TEST_F(CaseEventsTest, AResetTakesOffTheFaultsTheRunLeftOn) {
  TEvent solve = Event("SOLVE", "NEWTON");
  ASSERT_TRUE(Run(solve));
  TBus* bus = ps_.GetBusByNumber(6);
  const double total = bus->GetTotalShuntB();
  const double diagonal = ps_.GetYBus()->DiagonalOf(bus)->B;
  TEvent on = Event("BUS", "FAULTON", 6);
  ASSERT_TRUE(Run(on));
  // This event waits in the list and does not run; the reset deletes it, so the fault has to be
  // removed in another way.
  new TEvent(CaseEventKind("BUS"), 0, 6, 0, "", nullptr, 9, CaseEventAction("FAULTOFF"), 0, 0, &ps_.EventChain(),
             true);
  Run(solve);  // (a bolted fault need not converge)
  ASSERT_LT(bus->GetVoltPU(), 0.5);
  // Collects log lines as UTF-8. The extended form passes its text on to AddLine, so both ways of
  // logging end up in the same list.
  struct TLog : IKyLogSink {
    void AddLine(const WideString& text, bool) override { lines.push_back(WideToUTF8(text)); }
    void AddLineEx(const WideString& text, std::int32_t, std::int32_t, bool) override { AddLine(text, false); }
    void RaiseNestingLevel() override {}
    void LowerNestingLevel() override {}
    void AppendToLastLine(const WideString&, bool) override {}
    std::vector<std::string> lines;
  } log;
  // The sink is global and log is a local variable, so the earlier sink is put back before the
  // first ASSERT that follows, which could leave the function early.
  IKyLogSink* before = SetKyLogSink(&log);
  TEvent reset = Event("SIMULATION", "RESET");
  EXPECT_TRUE(Run(reset));
  SetKyLogSink(before);
  EXPECT_EQ(ps_.EventChain(), nullptr);
  EXPECT_EQ(bus->GetFaultB(), 0);
  EXPECT_EQ(bus->GetTotalShuntB(), total);
  EXPECT_NEAR(ps_.GetYBus()->DiagonalOf(bus)->B, diagonal, 1e-9);
  EXPECT_DOUBLE_EQ(bus->GetVoltPU(), 1.0);
  ASSERT_EQ(log.lines.size(), 1U);
  EXPECT_NE(log.lines[0].find("bus 6"), std::string::npos) << log.lines[0];
  // Nothing is left to take off the next time.
  EXPECT_EQ(ClearAppliedFaults(ps_), 0);
}

TEST_F(CaseEventsTest, SimulationTimesOutsideAWeekAreLeftAsTheyWere) {
  struct TRow {
    float start;
    float end;
    bool success;
    double startAfter;
    double endAfter;
  };
  // The rows share one set of simulation settings, and start and end are judged separately. The
  // second row's -1 leaves the start at 10 but its end of 7200 is taken; the third row's end of
  // 604800, exactly 7 * 86400 seconds, is already outside and leaves 7200. An ignored time does
  // not make the event fail.
  for (const TRow& row : {TRow{10, 3600, true, 10, 3600}, TRow{-1, 7200, true, 10, 7200},
                          TRow{20, 604800, true, 20, 7200}}) {
    TEvent4 event(CaseEventKind("DYNAMICS"), 0, 0, 0, "", nullptr, 0, CaseEventAction("TIME"), row.start, row.end,
                  nullptr, false);
    event.Value3 = 5;
    EXPECT_EQ(Run(event), row.success) << row.start << " " << row.end;
    EXPECT_EQ(shell_.Simulation().StartTime, row.startAfter);
    EXPECT_EQ(shell_.Simulation().EndTime, row.endAfter);
    EXPECT_EQ(shell_.Simulation().StepIncrement, 5);
  }
}

TEST_F(CaseEventsTest, AreaAGCTurnsItsUnitsOnAndRecordsTheStatus) {
  // The units and the area are switched off first, so the checks below can pass only through the
  // event.
  for (TGen* gen : ps_.Gens()) gen->SetAGC(false);
  ps_.GetArea(1)->SetAGCStatus(KyAGCOff);
  TEvent on = Event("AREA", "AGC", 0, 1);
  // The area is given through Index, while the event's value 1 asks for AGC to be on.
  on.Index = 1;
  ASSERT_TRUE(Run(on));
  for (const TGen* gen : ps_.Gens()) EXPECT_TRUE(gen->GetAGC());
  EXPECT_EQ(ps_.GetArea(1)->GetAGCStatus(), KyAGCED);
  // The status is also kept in the simulation settings, where area 1 is the first entry, at
  // position 0.
  ASSERT_EQ(shell_.Simulation().AreaAGCStatus.size(), 1U);
  EXPECT_EQ(shell_.Simulation().AreaAGCStatus[0], KyAGCED);
  TEvent missing = Event("AREA", "AGC", 0, 1);
  missing.Index = 5;
  EXPECT_FALSE(Run(missing));
}

}  // namespace case_events_test
}  // namespace ky

namespace ky {
namespace case_events_test {

TEST_F(CaseEventsTest, InsertedGeneratorsAndLoadChangesArePerUnit) {
  auto insert = [&](int bus, std::string_view id) {
    TInsertGenEvent event(0, bus, id, {50, 100, 0, 0, 1.02F, 50, -50, 10, 100}, {0, 1}, nullptr, false);
    return Run(event);
  };
  EXPECT_FALSE(insert(2, "1"));  // the bus has a unit of that ID
  // There is no bus 42, so the unit has nowhere to go and the count stays at three.
  EXPECT_FALSE(insert(42, "1"));
  EXPECT_EQ(ps_.GenCount(), 3);
  ASSERT_TRUE(insert(4, "1"));
  EXPECT_EQ(ps_.GenCount(), 4);
  const TGen* gen = ps_.GetGenByBusAndID(4, "1");
  ASSERT_NE(gen, nullptr);
  EXPECT_FLOAT_EQ(gen->GetGenMW(), 0.5F);
  EXPECT_FLOAT_EQ(gen->GetMvarMax(), 0.5F);
  EXPECT_FLOAT_EQ(gen->GetVoltSetpoint(), 1.02F);
  // Bus 4 had no unit before; inserting one also makes it a generator bus.
  EXPECT_EQ(ps_.GetBusByNumber(4)->GetBusType(), KyBusTypeGenerator);

  TBus* bus = ps_.GetBusByNumber(5);
  TEvent load = Event("LOAD", "MW", 0, 45);
  // Load events find their bus by table position, as the CAP events do, so the keys stay 0.
  load.Index = bus->GetTableIndex();
  ASSERT_TRUE(Run(load));
  EXPECT_FLOAT_EQ(bus->Loads().front()->GetPart(0), 0.45F);
  TEvent open = Event("LOAD", "OPEN");
  open.Index = bus->GetTableIndex();
  ASSERT_TRUE(Run(open));
  EXPECT_EQ(bus->Loads().front()->GetLoadStatus(), 0);
  // A load scaled by zero cannot be given a scaled value: refused, nothing stored.
  bus->Loads().front()->SetOwnMWScale(0);
  TEvent unscaled = Event("LOAD", "MW", 0, 60);
  unscaled.Index = bus->GetTableIndex();
  EXPECT_FALSE(Run(unscaled));
  EXPECT_FLOAT_EQ(bus->Loads().front()->GetPart(0), 0.45F);
  TEvent none = Event("LOAD", "MW", 0, 45);
  none.Index = ps_.GetBusByNumber(1)->GetTableIndex();  // a bus without loads
  EXPECT_FALSE(Run(none));
}

}  // namespace case_events_test
}  // namespace ky

namespace ky {
namespace case_events_test {

TEST_F(CaseEventsTest, ShuntAndTransformerEvents) {
  TBus* bus = ps_.GetBusByNumber(7);
  // A conductance is set beforehand to show that the event replaces the susceptance alone: 25 Mvar
  // become 0.25 per unit and 0.01 stays.
  bus->SetShuntGValue(0.01F);
  TEvent cap = Event("CAP", "MVRBASE", 0, 25);
  cap.Index = bus->GetTableIndex();
  ASSERT_TRUE(Run(cap));
  EXPECT_FLOAT_EQ(bus->GetShuntB(), 0.25F);
  EXPECT_FLOAT_EQ(bus->GetShuntG(), 0.01F);

  TTRLine* branch = ps_.FindBranch(4, 5, "1");
  TEvent notTransformer = Event("TRANSFORMER", "RATIOLIMITS", 4, 0.9F, 1.1F, 5);
  EXPECT_FALSE(Run(notTransformer));
  // A ratio other than 1 turns the line into a transformer; before this, the same kind of event
  // was refused.
  branch->SetTap(1.02);
  ASSERT_TRUE(branch->IsTransformer());
  branch->SetXFType(2);
  TEvent limits = Event("TRANSFORMER", "RATIOLIMITS", 4, 0.95F, 1.05F, 5);
  ASSERT_TRUE(Run(limits));
  EXPECT_FLOAT_EQ(branch->XFData()->GetTapMax(), 1.05F);
  // A ratio-controlling transformer keeps its ratio within its limits.
  TEvent ratio = Event("BRANCH", "RATIO", 4, 1.2F, 0, 5);
  ASSERT_TRUE(Run(ratio));
  // The requested 1.2 lies above the maximum of 1.05 set by the limits event, so the ratio stops
  // at 1.05. The limits must therefore be set before the ratio.
  EXPECT_NEAR(branch->GetTap(), 1.05, 1e-6);
  TEvent automatic = Event("TRANSFORMER", "ARR", 4, 1, 0, 5);
  ASSERT_TRUE(Run(automatic));
  EXPECT_EQ(branch->XFData()->GetAutoControl(), 1);
}

}  // namespace case_events_test
}  // namespace ky
