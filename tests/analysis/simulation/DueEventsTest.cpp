// The run of due events and the one-line event texts.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "analysis/simulation/SimulationEvents.h"
#include "network/events/TimedEvent.h"
#include "support/TestLogSinks.h"
#include "ui/LogSink.h"

namespace ky::due_events_test {

// Covers two things without a power system case: running a chain of timed events, and turning one
// event into a line of text. The fixture owns the chain head. Add links events into it, Run walks
// it with an executor that notes each tag, and Left reads what is still waiting, so a test
// compares what ran with what stayed. The SendEventToMainForm test hands over single events that
// belong to no chain. The text tests build such loose events too and compare the result of
// FormatEventText character by character.
constexpr std::uint8_t Kind(std::string_view k) { return EventKindCode(k); }
constexpr std::uint8_t Act(std::string_view a) { return EventActionCode(a); }

// An event of the chain whose value 1 tells it apart.
TEvent* Add(TEvent*& chain, std::string_view kind, std::string_view action, long double time, float tag) {
  // The chain pointer and the final true link the event into the chain in time order, and from
  // then on the chain owns it. The returned pointer is good only until the event is removed or the
  // chain is freed.
  return new TEvent(Kind(kind), 0, 0, 0, "", nullptr, time, Act(action), tag, 0, &chain, true);
}

class DueEventsTest : public ::testing::Test {
 protected:
  void SetUp() override { previous_ = SetKyLogSink(&log_); }
  void TearDown() override {
    // Events a test leaves waiting are freed here, while log_ is still the active sink; only then
    // does the earlier sink come back.
    FreeEventChain(chain_);
    SetKyLogSink(previous_);
  }
  // Runs the chain, noting the tags in the order they ran; events tagged Keep stay.
  TDueEventRun Run(bool all, long double now, float keep = -1) {
    // The second argument switches events on, and the closing nullptr means that no case goes with
    // the run.
    return RunDueEvents(chain_, true, all, now, [&](TEvent& e) {
      ran_.push_back(e.Value1);
      if (e.Kind == Kind("SIMULATION") && e.Action == Act("RESET")) FreeEventChain(chain_);
      // The second field tells the run whether the event is finished. An event tagged keep answers
      // false and stays in the chain; the default of -1 matches no tag used in these tests.
      return TEventRunResult{true, e.Value1 != keep};
    }, nullptr);
  }
  // Lists the tags in chain order, so it shows the time order as well as which events remain.
  std::vector<float> Left() const {
    std::vector<float> tags;
    for (const TEvent* e = chain_; e; e = e->Next()) tags.push_back(e->Value1);
    return tags;
  }
  TEvent* chain_ = nullptr;
  std::vector<float> ran_;
  test::TRecordingLog log_;
  IKyLogSink* previous_ = nullptr;
};

TEST_F(DueEventsTest, DueEventsRunInTimeOrderAndEqualTimesInTheOrderAdded) {
  Add(chain_, "SOLVE", "NEWTON", 10, 1);
  Add(chain_, "BUS", "STATUS", 5, 2);
  Add(chain_, "BUS", "STATUS", 5, 3);
  Add(chain_, "BUS", "STATUS", 20, 4);
  Add(chain_, "WINDOW", "PAN", 5, 5);
  // With now at 10, the three events at 5 s run as 2, 3, 5 in the order they were added, then the
  // one at exactly 10 s, since a time equal to now counts as due. The event at 20 s waits.
  const TDueEventRun run = Run(false, 10, 5);
  EXPECT_EQ(ran_, (std::vector<float>{2, 3, 5, 1}));
  // Tags 2, 3 and 1 are finished and removed; tag 5 ran but asked to stay.
  EXPECT_EQ(run.Removed, 3);
  // The unfinished event stays for the next step, the future one waits.
  EXPECT_EQ(Left(), (std::vector<float>{5, 4}));
  // A normal run writes nothing to the log sink; a run with all set does, as a later test shows.
  EXPECT_TRUE(log_.lines.empty());
}

TEST_F(DueEventsTest, AResetStopsTheWalk) {
  Add(chain_, "BUS", "STATUS", 1, 1);
  Add(chain_, "SIMULATION", "RESET", 2, 2);
  Add(chain_, "BUS", "STATUS", 3, 3);
  // At 5 s all three events are due, so tag 3 is missing from the list because of the reset at 2 s
  // and not because of its time.
  const TDueEventRun run = Run(false, 5);
  EXPECT_TRUE(run.StoppedByReset);
  EXPECT_EQ(ran_, (std::vector<float>{1, 2}));
}

TEST_F(DueEventsTest, AllRunsFutureEventsAndLogsEachOne) {
  Add(chain_, "SOLVE", "NEWTON", 1e6L, 1);
  Add(chain_, "SIMULATION", "UNEXPECTEDEVENTS", 7200, 3);
  // With all set, now = 0 holds nothing back. The order is still by time: 7200 s comes before
  // 1,000,000 s although it was added second.
  Run(true, 0);
  EXPECT_EQ(ran_, (std::vector<float>{3, 1}));
  // One line for each event, without a time in front.
  EXPECT_EQ(log_.lines, (std::vector<std::string>{"SIMULATION UNEXPECTEDEVENTS  3", "SOLVE NEWTON"}));
  EXPECT_EQ(chain_, nullptr);
}

TEST_F(DueEventsTest, DueTimesAreComparedInFullPrecisionAndDisabledEventsWait) {
  // 2^24 + 1 s is 2^24 s in single precision.
  Add(chain_, "SOLVE", "NEWTON", 16777217.0L, 1);
  // The event lies one second after now. Rounded to single precision both times would be 16777216,
  // and the event would run too early.
  Run(false, 16777216.0L);
  EXPECT_TRUE(ran_.empty());
  // The disabled flag wins over all = true and over a now far past the event, which is still in
  // the chain for the run below.
  EXPECT_EQ(RunDueEvents(chain_, false, true, 1e9L, [](TEvent&) { return TEventRunResult{}; }, nullptr).Executed, 0);
  Run(false, 16777217.0L);
  EXPECT_EQ(ran_, (std::vector<float>{1}));
}

TEST(SendEventTest, AHandedOverEventRunsOnceRefreshesAndIsFreed) {
  int runs = 0, refreshes = 0;
  // Success follows value 1, and the second field is false as for an unfinished event. There is no
  // chain for a handed over event to stay in, so it is still run only once.
  const TEventExecutor executor = [&](TEvent& e) {
    ++runs;
    return TEventRunResult{e.Value1 > 0, false};
  };
  auto event = std::make_unique<TEvent>(Kind("BUS"), 0, 5, 0, "", nullptr, 0, Act("STATUS"), 1, 0, nullptr, false);
  EXPECT_TRUE(SendEventToMainForm(std::move(event), executor, [&] { ++refreshes; }));
  // Value 1 is 0, so the executor runs and reports failure, and the call passes that on. The empty
  // refresh callback is allowed.
  EXPECT_FALSE(SendEventToMainForm(
      std::make_unique<TEvent>(Kind("BUS"), 0, 5, 0, "", nullptr, 0, Act("STATUS"), 0, 0, nullptr, false), executor, {}));
  // Without an executor the event cannot run and the call returns false, which is why runs stops
  // at 2.
  EXPECT_FALSE(SendEventToMainForm(
      std::make_unique<TEvent>(Kind("BUS"), 0, 5, 0, "", nullptr, 0, Act("STATUS"), 1, 0, nullptr, false), {}, {}));
  EXPECT_EQ(runs, 2);
  EXPECT_EQ(refreshes, 1);
}

// ---- Texts ----

struct TTextRow {
  const char* kind;
  const char* action;
  std::int32_t key1, key2;
  const char* id;
  float v1, v2;
  bool ok;
  const char* expected;
};

// The texts are exact down to padding and trailing spaces. An area number is right aligned, so 1
// gives "AREA   1" and 12 gives "AREA  12", while a generator's bus number is not padded. Branch
// rows carry no element and print "Line object not found", except INSERT and DELETE, which name
// the buses from the keys. An empty text means that the pair has none.
const TTextRow kTextRows[] = {
    {"BUS", "MW", 5, 0, "", 12.5F, 0, true, "BUS      5 MW    12.50"},
    {"BUS", "STATUS", 5, 0, "", 1, 0, true, "BUS      5 STATUS 1"},
    {"BUS", "VOLTPU", 5, 0, "", 1.02F, 0, true, "BUS      5 VOLTPU 1.0200"},
    {"BUS", "VOLTKV", 5, 0, "", 138, 0, true, "BUS      5 VOLTKV   138.00"},
    {"BUS", "INSERT", 5, 0, "", 0, 0, true, "BUS      5 INSERT numbered 5 successfully inserted"},
    {"BUS", "INSERT", 5, 0, "", 0, 0, false,
     "BUS      5 INSERT numbered 5 not inserted [it already exists or there is no room]"},
    {"BUS", "DELETE", 5, 0, "", 0, 0, true, "BUS      5 DELETE numbered 5 and all attached devices deleted"},
    {"BUS", "DELETE", 5, 0, "", 0, 0, false, "BUS      5 DELETE numbered 5 not deleted because it does not exist"},
    {"LOAD", "DELETE", 5, 0, "", 0, 0, true, "LOAD      5 DELETE "},
    {"LOAD", "MWBASE", 5, 0, "", -3.25F, 0, true, "LOAD      5 MWBASE    -3.25"},
    {"CAP", "MVRBASE", 5, 0, "", 30, 0, true, "CAP      5 MVRBASE    30.00"},
    {"GEN", "AGC", 3, 0, "1", 1, 0, true, "GEN 3 1 AGC 1"},
    {"GEN", "MW", 3, 0, "1", 163, 0, true, "GEN 3 1 MW  163.00"},
    {"GEN", "INSERT", 3, 0, "1 ", 0, 0, true, "GEN 3 1  INSERT at bus 3 ID 1 successfully inserted"},
    {"GEN", "INSERT", 3, 0, "1", 0, 0, false,
     "GEN 3 1 INSERT at bus 3 ID 1 not inserted because either it already exists or the bus does not exist"},
    {"GEN", "DELETE", 3, 0, "1", 0, 0, true, "GEN 3 1 DELETE at bus 3 ID 1  deleted"},
    {"GEN", "DELETE", 3, 0, "1", 0, 0, false, "GEN 3 1 DELETE at bus 3 ID 1  not deleted because it does not exist"},
    {"GEN", "JOIN", 3, 7, "1", 0, 0, true, "GEN 3 1 JOIN with 7  successful "},
    {"GEN", "MOVE", 3, 7, "1", 0, 0, false, "GEN 3 1 MOVE to 7  not successful"},
    {"GEN", "MWLIMITS", 3, 0, "1", 10, 250, true, "GEN 3 1 MWLIMITS    10.0   250.0"},
    {"GEN", "MWDELTA", 3, 0, "1", -5, 0, true, "GEN 3 1 MWDELTA   -5.00"},
    {"GEN", "SETVOLT", 3, 0, "1", 1.05F, 0, true, "GEN 3 1 SETVOLT  1.0500"},
    {"BRANCH", "MW", 1, 4, "1", 55.5F, 0, true, "BRANCH Line object not found    55.5"},
    {"BRANCH", "IMPEDANCE", 1, 4, "1", 0.01F, 0.085F, true, "BRANCH Line object not found  0.01000   0.08500"},
    {"BRANCH", "RATIO", 1, 4, "1", 1.025F, 0, true, "BRANCH Line object not found 1.02500"},
    {"BRANCH", "SUSCEPTANCE", 1, 4, "1", 0.176F, 0, true, "BRANCH Line object not found   0.1760"},
    {"BRANCH", "INSERT", 1, 4, "1 ", 0, 0, false,
     "BRANCH from bus 1 to bus 4 ID 1 not inserted because either it already exists or the buses do not exist"},
    {"TRANSFORMER", "DELETE", 1, 4, "1", 0, 0, true, "TRANSFORMER from bus 1 to bus 4 ID 1  deleted"},
    {"TRANSFORMER", "DELETE", 1, 4, "1", 0, 0, false,
     "TRANSFORMER from bus 1 to bus 4 ID 1  not deleted because it does not exist"},
    {"AREA", "ACE", 1, 0, "", 12.5F, 0, true, "AREA   1 ACE   12.5"},
    {"AREA", "AGC", 1, 0, "", 1, 0, true, "AREA   1 AGC1"},
    {"AREA", "GEN", 12, 0, "", 315, 20.5F, true, "AREA  12 GEN   315.0     20.5"},
    {"AREA", "LOSSES", 1, 0, "", 1.5F, 0.25F, true, "AREA   1 LOSSES    1.500000     0.250000"},
    {"SIMULATION", "UNEXPECTEDEVENTS", 0, 0, "", 3, 0, true, "SIMULATION UNEXPECTEDEVENTS  3"},
    {"SIMULATION", "ANNOTATE", 0, 0, "", 0, 0, true, "SIMULATION ANNOTATE "},
    {"SIMULATION", "ONELINEDETAIL", 0, 0, "", 0, 0, true, "SIMULATION ONELINEDETAIL  2"},
    {"SIMULATION", "ANNOTATEEND", 0, 0, "", 0, 0, true, ""},
    {"SOLVE", "NEWTON", 0, 0, "", 0, 0, true, "SOLVE NEWTON"},
    {"PTDF", "AREA", 1, 2, "", 0, 0, true, ""},
    {"NOTFOUND", "NOTFOUND", 0, 0, "", 0, 0, true, ""},
};

class EventTexts : public ::testing::TestWithParam<TTextRow> {};

TEST_P(EventTexts, MatchTheirGoldenText) {
  const TTextRow& row = GetParam();
  TEvent event(Kind(row.kind), 0, row.key1, row.key2, row.id, nullptr, 0, Act(row.action), row.v1, row.v2,
               nullptr, false);
  TEventTextOptions options;
  // Only the ONELINEDETAIL row shows this number; its own value 1 is 0, so the 2 comes from the
  // options.
  options.OnelineDetail = 2;
  EXPECT_EQ(FormatEventText(event, row.ok, nullptr, true, options), row.expected);
}

INSTANTIATE_TEST_SUITE_P(Rows, EventTexts, ::testing::ValuesIn(kTextRows));

TEST(EventTextTest, KindsWithoutATextGiveNone) {
  for (std::string_view kind : {"SWITCHEDSHUNT", "TRANSACTION", "DYNAMICS", "POUT", "PTDF", "WRAREA", "WRBRANCH",
                                "WRBUS", "WRCAP", "WRSWITCHEDSHUNT", "WRCASE", "WRGEN", "WRLOAD", "WRTRANSFORMER"}) {
    // MW has a text for buses and generators, so an empty result here comes from the kind and not
    // from the action.
    TEvent event(Kind(kind), 0, 1, 0, "", nullptr, 0, Act("MW"), 1, 0, nullptr, false);
    EXPECT_EQ(FormatEventText(event, true, nullptr, true, {}), "") << kind;
  }
}

TEST(EventTextTest, CostModelsAndWindowsCarryTheirExtraValues) {
  // The constructor takes two values; the third and fourth are set afterwards.
  TEvent4 cost(Kind("GEN"), 0, 3, 0, "1", nullptr, 0, Act("COSTMODEL1"), 1.5F, 2.25F, nullptr, false);
  cost.Value3 = 0.125F;
  cost.Value4 = 0.01F;
  EXPECT_EQ(FormatEventText(cost, true, nullptr, true, {}), "GEN 3 1 COSTMODEL1     1.5    2.25  0.1250 0.01000");

  TFormZoomPanEvent move(Kind("WINDOW"), Act("MOVE"), 0, "ONELINE", 10, 20, 50, 40, false, u"MAIN.PWB",
                         nullptr, false);
  EXPECT_EQ(FormatEventText(move, true, nullptr, true, {}), "WINDOW ONELINE MAIN.PWB MOVE   10.0   20.0");
  // The same event is reused with another action: MOVE prints the position 10, 20, OPEN all four
  // numbers and RESIZE only 50, 40.
  move.Action = Act("OPEN");
  EXPECT_EQ(FormatEventText(move, true, nullptr, true, {}), "WINDOW ONELINE MAIN.PWB OPEN   10.0   20.0   50.0  40.0");
  move.Action = Act("RESIZE");
  EXPECT_EQ(FormatEventText(move, true, nullptr, true, {}), "WINDOW ONELINE MAIN.PWB RESIZE   50.0   40.0");
}

TEST(EventTextTest, TheTimePrefixShowsTenthsOfSecondsOnlyForSlowRuns) {
  // 3725.25 s is 1 h, 2 min and 5.25 s. A speed-up of 60 shows 01:02:05, a speed-up of 2 shows
  // 01:02:05.3. The false passed to FormatEventText asks for the time prefix.
  TEvent event(Kind("GEN"), 0, 3, 0, "1", nullptr, 3725.25L, Act("AGC"), 1, 0, nullptr, false);
  TEventTextOptions options;
  options.TimeSpeedUp = 60;
  EXPECT_EQ(FormatEventText(event, true, nullptr, false, options), "  0  01:02:05 GEN 3 1 AGC 1");
  options.TimeSpeedUp = 2;
  EXPECT_EQ(FormatEventText(event, true, nullptr, false, options), "  0  01:02:05.3 GEN 3 1 AGC 1");
}

}  // namespace ky::due_events_test
