// The engine input stream (a table of fixtures, each checking where the reader stops and
// what it kept) and the run loop driven through a host with a fake clock.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "foundation/KyStream.h"
#include "stability/engine/SolutionObject.h"
#include "stability/engine/TxStreamBuilder.h"

namespace ky {
namespace {

using test::TTxStreamBuilder;

// Bytes after the trailer: the reader must stop before them.
constexpr std::uint8_t kAfter[] = {0xAB, 0xCD, 0xEF};

// Islands 1-2, area 5, zone 7, buses 10 (area 5), 20 (area 9, absent), 30; given unsorted.
TTxStreamBuilder& SmallSystem(TTxStreamBuilder& b, bool withFrequency = true) {
  // Island 2 is written before island 1 and bus 30 before bus 10, so a reader that kept stream
  // order would fail the index checks. Island 1 alone names a slack bus, 10.
  b.Section(50, 2).Island(2).Island(1, 10);
  b.Section(60, 1).Group(5);
  b.Section(70, 1).Group(7);
  b.Section(100, 3);
  b.Bus(30, "THIRTY", 2, 5, 7, 230.0F, 1.0, 0.0);
  b.Bus(10, "TEN", 1, 5, 7, 138.0F, 1.02, 0.05, 6);
  // Bus 20 points at area 9 while the only area written is 5, so it belongs to no area but still
  // counts in island 1 and zone 7. That leaves 2 buses in area 5 and 3 in zone 7.
  b.Bus(20, "TWENTY", 1, 9, 7, 13.8F, 0.98, -0.1);
  // This one measurement on bus 10 is the source of the single integrator state that the run test
  // counts.
  if (withFrequency) b.Section(110, 1).FreqModel(10);
  return b.EndSections();
}

// Builds a complete stream around SmallSystem. The extra options are written after RunOptions and
// before the end of the options, so a test can replace a default: tag 3000 with 16700 takes the
// place of the 10000 microsecond step. The version goes to both the header and the events, because
// the event layout depends on it.
std::vector<std::uint8_t> Stream(int version, const std::function<void(TTxStreamBuilder&)>& options,
                                 const std::vector<TTxStreamBuilder::TEvent>& events = {}) {
  TTxStreamBuilder b;
  b.Header(version).RunOptions(10000, 0, 1);
  if (options) options(b);
  b.EndOptions();
  SmallSystem(b);
  b.Events(events, version).EndTrailer();
  return b.Bytes;
}

struct TRead {
  bool ok = false;
  std::int64_t position = 0;
  // Length of the stream proper, without the kAfter bytes; a successful read must leave its
  // position exactly here.
  std::int64_t trailerEnd = 0;
};

// Reads the bytes into the engine from a memory stream. With appendAfter the kAfter bytes follow
// the trailer, so reading too far shows up in the position instead of being hidden by the end of
// the stream.
TRead ReadInto(TTxSolutionObject& engine, const std::vector<std::uint8_t>& bytes, bool appendAfter = true) {
  TKyMemoryStream s;
  s.Write(bytes.data(), bytes.size());
  if (appendAfter) s.Write(kAfter, sizeof kAfter);
  // Writing leaves the position at the end, so the stream is rewound before the reader gets it.
  s.SetPosition(0);
  // Starts at -1 so that the check for 0 below proves the reader set it, on refused streams as
  // well as on good ones.
  int status = -1;
  TRead r;
  r.ok = engine.ReadTxInputStream(s, status);
  EXPECT_EQ(status, 0);
  r.position = s.Position();
  r.trailerEnd = static_cast<std::int64_t>(bytes.size());
  return r;
}

// Each fixture is read into an engine of its own. Those expected to read also check the stop
// position and their own results; those expected to fail must leave the engine empty, whatever was
// read before the failure.
TEST(TxStreamTest, IntakeFixtures) {
  struct TFixture {
    const char* name;
    std::vector<std::uint8_t> bytes;
    bool ok;
    std::function<void(TTxSolutionObject&)> check;
  };
  TTxStreamBuilder wrongMagic;
  wrongMagic.Header(230);
  // Changes only the last of the four magic bytes (0x3E 0x5F 0x61 0x63), so a comparison that
  // stopped after three would let the stream through.
  wrongMagic.Bytes[3] = 0x62;
  const std::vector<TFixture> fixtures = {
      {"a 4-byte stream", {0x3E, 0x5F, 0x61, 0x63}, false, nullptr},
      {"a wrong magic", wrongMagic.Bytes, false, nullptr},
      {"tags 2500, 999, 7005 and an unknown tag of every thousand",
       Stream(230,
              [](TTxStreamBuilder& b) {
                b.U16(2500).I16(-1);
                b.U16(999);
                b.U16(7005).Single(0.25F);
                // An unknown tag can be skipped only by the width of the value its thousand
                // implies: a single after 1999, 16 bits after 2999, 32 bits after 3999 and so on.
                // One wrong width would shift every tag after it.
                b.U16(1999).Single(1).U16(2999).I16(1).U16(3999).I32(1).U16(4999).Byte(1).U16(5999).Byte(1);
                b.U16(6999).Text16("abc").U16(7999).Double(1).U16(8999).U16(1).U16(9999).Time(1);
                // Tags past 9999 carry no value, like 999 above, so the next tag follows directly.
                b.U16(10000).U16(65535);
                // Known tags after all the unknown ones: their values arrive only if each skip
                // consumed exactly its bytes.
                b.U16(7006).Single(0.5F).U16(3002).I32(17).U16(8000).U16(4);
              }),
       true,
       [](TTxSolutionObject& e) {
         EXPECT_EQ(e.PowerSystemOf().Options.NewtonTolerance, 0.25F);
         EXPECT_EQ(e.PowerSystemOf().Options.RefactorMismatch, 0.5F);
         EXPECT_EQ(e.MessageInterval, 17);
         EXPECT_EQ(e.ResultsEveryNSteps, 4);
         EXPECT_EQ(e.StepSize, 10000);
         EXPECT_EQ(e.EndTime.Minutes, 1);
         EXPECT_EQ(e.Integrator().DivergenceLimit, 1e8);
       }},
      {"a Newton iteration limit beyond 1000 is capped and logged",
       Stream(230, [](TTxStreamBuilder& b) { b.U16(3004).I32(2000000000); }), true,
       [](TTxSolutionObject& e) {
         EXPECT_EQ(e.PowerSystemOf().Options.MaxIterations, 1000);
         // An ASSERT, because indexing an empty message list on the next line would be undefined;
         // it leaves just this lambda, and the fixtures after it still run.
         ASSERT_FALSE(e.Messages().empty());
         EXPECT_NE(e.Messages()[0].find("2000000000 is outside 0 to 1000; 1000 is used"), std::string::npos);
       }},
      {"a negative Newton iteration limit", Stream(230, [](TTxStreamBuilder& b) { b.U16(3004).I32(-5); }), true,
       [](TTxSolutionObject& e) {
         // A value below the range goes to the nearer limit, 0, and the message quotes the number
         // as it was given.
         EXPECT_EQ(e.PowerSystemOf().Options.MaxIterations, 0);
         ASSERT_FALSE(e.Messages().empty());
         EXPECT_NE(e.Messages()[0].find("-5 is outside"), std::string::npos);
       }},
      {"unsorted islands and buses are sorted and bound", Stream(230, nullptr), true,
       [](TTxSolutionObject& e) {
         TTxPowerSystem& ps = e.PowerSystemOf();
         ASSERT_EQ(ps.BusCount(), 3);
         // Indices start at 1 after sorting: buses 10, 20 and 30 are at 1, 2 and 3.
         EXPECT_EQ(ps.BusByIndex(1)->Number, 10);
         EXPECT_EQ(ps.BusByIndex(3)->Number, 30);
         EXPECT_EQ(ps.Islands.ByIndex(1)->Number, 1);
         EXPECT_EQ(ps.Islands.ByIndex(1)->SlackBusNumber, 10);
         EXPECT_EQ(ps.Islands.ByIndex(1)->BusCount(), 2);
         EXPECT_EQ(ps.BusByNumber(30)->Island, ps.Islands.ByIndex(2));
         // The bus holds the index of its area, not the number: area 5 is the first one, hence 1,
         // and 0 stands for no area.
         EXPECT_EQ(ps.BusByNumber(10)->Area, 1);
         EXPECT_EQ(ps.BusByNumber(20)->Area, 0) << "area 9 does not exist";
         EXPECT_EQ(ps.BusByNumber(20)->Zone, 1);
         EXPECT_EQ(ps.AreaByNumber(5)->BusCount(), 2);
         EXPECT_EQ(ps.ZoneByNumber(7)->BusCount(), 3);
         EXPECT_EQ(ps.BusByNumber(10)->Name, "TEN");
         EXPECT_EQ(ps.BusByNumber(10)->SecondPair[1], 0.4F);
         EXPECT_DOUBLE_EQ(ps.BusByNumber(10)->V0.Im, 0.05);
         EXPECT_NE(ps.BusByNumber(10)->FrequencyModel(), nullptr);
         EXPECT_EQ(ps.BusByNumber(20)->FrequencyModel(), nullptr);
         EXPECT_TRUE(e.HasEventSection());
       }},
      {"version 180 events: no flags, no fault code", Stream(180, nullptr, {{100000, 10, 1}, {200000, 10, 4}}), true,
       [](TTxSolutionObject& e) {
         ASSERT_EQ(e.Events().size(), 2u);
         EXPECT_EQ(e.Events()[1].Time.Micros, 200000);
         EXPECT_EQ(e.Events()[0].EventObject, e.PowerSystemOf().BusByNumber(10));
       }},
      {"version 181 events", Stream(181, nullptr, {{100000, 10, 1}}), true,
       [](TTxSolutionObject& e) { EXPECT_EQ(e.Events().size(), 1u); }},
      {"version 229 events drop the disabled ones",
       Stream(229, nullptr, {{100000, 10, 1, false}, {150000, 99, 1}}), true,
       [](TTxSolutionObject& e) {
         // The event on bus 10 is disabled and goes; the one on bus 99 is enabled and stays, with
         // a null object, so code that uses EventObject has to expect null.
         ASSERT_EQ(e.Events().size(), 1u);
         EXPECT_EQ(e.Events()[0].EventObject, nullptr) << "bus 99 is not in the engine";
       }},
      {"version 230 events", Stream(230, nullptr, {{100000, 10, 2}}), true,
       [](TTxSolutionObject& e) { EXPECT_EQ(e.Events()[0].EventAction, 2); }},
      {"a generator section cannot be read yet",
       [] {
         TTxStreamBuilder b;
         // A count of 1 is what makes the section fail; the same section code with a count of 0
         // reads in the next fixture.
         b.Header(230).RunOptions(10000, 0, 1).EndOptions().Section(200, 1).I16(1);
         return b.Bytes;
       }(),
       false, nullptr},
      {"empty device sections and an unknown section code read",
       [] {
         TTxStreamBuilder b;
         b.Header(230).RunOptions(10000, 0, 1).EndOptions();
         // Section 777 announces 5 records but none follow, so the reader must go on to the next
         // section code without trying to consume them.
         b.Section(200, 0).Section(250, 0).Section(500, 0).Section(777, 5).EndSections();
         // The zero after 2229 ends the list of field types and is not kept as one of them.
         b.U16(1202).I32(1).U16(0).I32(10).U16(2229).U16(0).U16(0);
         b.U16(4444).EndTrailer();
         return b.Bytes;
       }(),
       true,
       [](TTxSolutionObject& e) {
         ASSERT_EQ(e.ResultSelections().size(), 1u);
         EXPECT_EQ(e.ResultSelections()[0].FieldTypes, std::vector<std::uint16_t>{2229});
         EXPECT_FALSE(e.HasEventSection());
       }},
      {"frequency measurements of an unknown bus and of a bus without an island are consumed and logged",
       [] {
         TTxStreamBuilder b;
         b.Header(230).RunOptions(10000, 0, 1).EndOptions();
         b.Section(50, 1).Island(1);
         // Bus 2 names island 3, but only island 1 is written, so its island stays null.
         b.Section(100, 2).Bus(1, "A", 1, 0, 0, 20.0F, 1.0, 0.0).Bus(2, "B", 3, 0, 0, 20.0F, 1.0, 0.0);
         // The one usable record, for bus 1, comes last: it binds only if the two before it were
         // consumed at full length. Both rejected records share one message, which gives their
         // count.
         b.Section(110, 3).FreqModel(77).FreqModel(2).FreqModel(1).EndSections().EndTrailer();
         return b.Bytes;
       }(),
       true,
       [](TTxSolutionObject& e) {
         EXPECT_NE(e.PowerSystemOf().BusByNumber(1)->FrequencyModel(), nullptr);
         EXPECT_EQ(e.PowerSystemOf().BusByNumber(2)->FrequencyModel(), nullptr);
         EXPECT_EQ(e.PowerSystemOf().BusByNumber(2)->Island, nullptr);
         ASSERT_EQ(e.Messages().size(), 1u);
         EXPECT_NE(e.Messages()[0].find("2 bus frequency"), std::string::npos);
       }},
      {"a hostile bus count", [] {
         TTxStreamBuilder b;
         // Announces 1073741824 buses with no record behind the count; the read must fail with a
         // message and leave no bus in the engine.
         b.Header(230).RunOptions(10000, 0, 1).EndOptions().Section(100, 1 << 30);
         return b.Bytes;
       }(),
       false, nullptr},
      {"a zero system frequency", [] {
         TTxStreamBuilder b;
         b.Header(230).U16(1000).Single(0.0F).EndOptions().EndSections().EndTrailer();
         return b.Bytes;
       }(),
       false, nullptr},
  };
  for (const TFixture& f : fixtures) {
    TTxSolutionObject engine(nullptr);
    // The 4-byte fixture gets no extra bytes, since they would make it a longer stream than the
    // one it describes.
    const TRead r = ReadInto(engine, f.bytes, f.bytes.size() > 4);
    EXPECT_EQ(r.ok, f.ok) << f.name;
    if (f.ok) {
      EXPECT_EQ(r.position, r.trailerEnd) << f.name << ": the reader stops after the trailer";
      if (f.check) f.check(engine);
    } else {
      // Holds for failures late in the stream too: sections read before the damage must not remain
      // in the engine.
      EXPECT_EQ(engine.PowerSystemOf().BusCount(), 0) << f.name << ": a refused stream leaves an empty engine";
      EXPECT_EQ(engine.EngineState, TxEngineCreated);
      // Separates streams that end at or fail the magic from those damaged later. The first kind
      // may consume at most the 4 magic bytes; the second must leave a message. The size is tested
      // first, so byte 3 is read only when it exists.
      if (f.bytes.size() <= 4 || f.bytes[3] != 0x63) {
        EXPECT_LE(r.position, 4) << f.name << ": nothing read after the magic";
      } else {
        EXPECT_FALSE(engine.Messages().empty()) << f.name << ": the damage is named";
      }
    }
  }
}

// Tries every proper prefix, from 0 bytes to one byte short of the whole. No bytes are appended,
// because kAfter could otherwise stand in for the part cut off.
TEST(TxStreamTest, EveryCutOfAStreamFailsCleanly) {
  const std::vector<std::uint8_t> whole = Stream(230, nullptr, {{100000, 10, 1}});
  for (std::size_t n = 0; n < whole.size(); ++n) {
    TTxSolutionObject engine(nullptr);
    const std::vector<std::uint8_t> cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(n));
    EXPECT_FALSE(ReadInto(engine, cut, false).ok) << "cut at " << n;
    EXPECT_EQ(engine.PowerSystemOf().BusCount(), 0);
  }
}

// A host with a fake clock: sleeping advances it; progress answers from a script.
class TFakeHost : public TTxEngineHost {
 public:
  int Progress() override {
    ++progressCalls;
    // Records the step count at each call, so a test can check when progress was reported as well
    // as how often. The engine pointer must be set before a run starts.
    progressSteps.push_back(engine->StepsTaken);
    return answer ? answer(progressCalls) : 0;
  }
  void Finished() override { ++finishedCalls; }
  void ProcessPendingEvents() override { ++pumps; }
  std::uint32_t TickMillis() override { return static_cast<std::uint32_t>(millis); }
  // Days from the same millisecond counter as TickMillis (86400000 ms make a day), so the two
  // clocks cannot disagree.
  double NowDays() override { return millis / 86400000.0; }
  void SleepMillis(int ms) override {
    // The only place where the fake time moves; computing takes no time on this clock, so elapsed
    // time equals time slept.
    millis += ms;
    slept += ms;
  }

  TTxSolutionObject* engine = nullptr;
  // The argument is the call number, counted from 1. When left empty, Progress returns 0 and the
  // run goes on.
  std::function<int(int)> answer;
  int progressCalls = 0;
  std::vector<int> progressSteps;
  int finishedCalls = 0;
  int pumps = 0;
  double millis = 1000.0;
  int slept = 0;
};

// The host is declared before the engine, which keeps its address, so it is built first and
// destroyed last. Host and engine point at each other, so a copied or moved TRun would refer to
// the old object.
struct TRun {
  TFakeHost host;
  TTxSolutionObject engine{&host};
  explicit TRun(const std::vector<std::uint8_t>& bytes) {
    host.engine = &engine;
    EXPECT_TRUE(ReadInto(engine, bytes).ok);
  }
};

TEST(TxRunTest, ProgressPausesContinuesAndFinishesOnce) {
  TRun run(Stream(230, [](TTxStreamBuilder& b) {
    // Ends the run at 10 s, which is 1000 steps of 10000 microseconds; with progress every 100
    // steps that makes ten calls, one per simulated second.
    b.U16(9001).Time(10000000);
    b.U16(3002).I32(100);
  }));
  // The third call comes at step 300, hence the pause at 3 s.
  run.host.answer = [](int call) { return call == 3 ? 1 : 0; };
  EXPECT_EQ(run.engine.RunToTime(false, run.engine.EndTime, 0), 0);
  EXPECT_EQ(run.engine.EngineState, TxEnginePaused);
  EXPECT_EQ(run.engine.CurrentTime.Micros, 3000000);
  EXPECT_EQ(run.host.finishedCalls, 0);

  // Continues from 3 s with the step count kept, so progress resumes at 400 and the two runs
  // together give one unbroken series.
  EXPECT_EQ(run.engine.RunToTime(false, run.engine.EndTime, 0), 0);
  EXPECT_EQ(run.engine.EngineState, TxEngineFinished);
  EXPECT_EQ(run.engine.CurrentTime.Micros, 10000000);
  EXPECT_EQ(run.host.finishedCalls, 1);
  EXPECT_EQ(run.host.progressSteps, (std::vector<int>{100, 200, 300, 400, 500, 600, 700, 800, 900, 1000}));
  // Pending events are pumped once per step, not once per progress call.
  EXPECT_EQ(run.host.pumps, 1000);
  EXPECT_EQ(run.engine.Integrator().StateCount(), 1) << "the frequency measurement's state";

  // Starting again would rewind the time and keep the states: refused.
  EXPECT_EQ(run.engine.RunToTime(true, run.engine.EndTime, 0), TxErrorEngineUsed);
  EXPECT_EQ(run.engine.LastErrorCode(), TxErrorEngineUsed);
  EXPECT_EQ(run.host.finishedCalls, 1);
}

TEST(TxRunTest, AStopAnswerOtherThanOneStopsToo) {
  // Progress is first asked after 5 steps; the run stops there, far before its end at one minute.
  TRun run(Stream(230, [](TTxStreamBuilder& b) { b.U16(3002).I32(5); }));
  run.host.answer = [](int) { return 7; };
  run.engine.RunToTime(false, run.engine.EndTime, 0);
  EXPECT_EQ(run.engine.EngineState, TxEnginePaused);
  EXPECT_EQ(run.engine.StepsTaken, 5);
}

TEST(TxRunTest, RealTimePacingWaitsOnTheHostClock) {
  TRun run(Stream(230, [](TTxStreamBuilder& b) {
    b.U16(4015).Byte(1);
    b.U16(1007).Single(2.0F);
  }));
  // The last argument limits the number of steps, 5 here; the other calls pass 0 and run to their
  // target or to a pause.
  run.engine.RunToTime(false, run.engine.EndTime, 5);
  EXPECT_EQ(run.engine.StepsTaken, 5);
  // The first step runs at once; each later one waits 10 ms x 2 of the fake clock.
  EXPECT_NEAR(run.host.slept, 80, 5);
  // Four waits of 20 ms give 0.08 s: the run time is taken from the host's clock, not from the
  // real one.
  EXPECT_NEAR(run.engine.RunSeconds, 0.08, 0.006);
}

TEST(TxRunTest, DriverEdgeCases) {
  struct TRow {
    const char* name;
    std::function<void()> check;
  };
  const TRow rows[] = {
      {"Step in cycles: 500 thousandths of a cycle at 60 Hz",
       [] {
         TRun run(Stream(230, [](TTxStreamBuilder& b) {
           b.U16(3000).I32(500);
           b.U16(4006).Byte(1);
         }));
         run.engine.RunToTime(false, run.engine.EndTime, 3);
         // The start point and three steps. The ASSERT keeps the indexing below within the list.
         ASSERT_EQ(run.engine.TimePoints().size(), 4u);
         EXPECT_EQ(run.engine.TimePoints()[1].Micros, 8333);
         // Half a cycle at 60 Hz is 8333.33 microseconds. Each point is rounded from its multiple
         // of the exact step, so rounding errors do not add up: adding 8333 each time would give
         // 16666 and 24999.
         EXPECT_EQ(run.engine.TimePoints()[2].Micros, 16667);
         EXPECT_EQ(run.engine.TimePoints()[3].Micros, 25000);
         EXPECT_EQ(run.engine.StepsTaken, 3);
         EXPECT_EQ(run.engine.EngineState, TxEnginePaused);
       }},
      {"An event at 0.1 s with a 0.0167 s step: the step from 0.0835 s is cut at the event",
       [] {
         TRun run(Stream(230, [](TTxStreamBuilder& b) { b.U16(3000).I32(16700); }, {{100000, 10, 1}}));
         run.engine.RunToTime(false, run.engine.EndTime, 5);
         // Five steps of 16700 microseconds; the next full step would end at 100200, past the
         // event at 100000.
         EXPECT_EQ(run.engine.CurrentTime.Micros, 83500);
         int applied = 0;
         int subSteps = 0;
         EXPECT_EQ(run.engine.AdvanceStep(run.engine.EndTime, applied, subSteps), 0);
         // One call covers both parts: 16500 microseconds up to the event, then, once it is
         // applied, the remaining 200. The step ends on its original grid point, 6 x 16700 =
         // 100200, and StepMicros keeps the length of the last part.
         EXPECT_EQ(subSteps, 2);
         EXPECT_EQ(applied, 1);
         EXPECT_EQ(run.engine.Integrator().StepMicros, 200);
         EXPECT_EQ(run.engine.CurrentTime.Micros, 100200);
         EXPECT_TRUE(run.engine.PowerSystemOf().BusByNumber(10)->FaultFlag);
         EXPECT_EQ(run.engine.AppliedEventCount(), 1);
         EXPECT_EQ(run.engine.MinMaxStartTime.Micros, 100001) << "extremes start after the last event";
       }},
      {"Results every 5 steps: the start point and steps 5, 10",
       [] {
         TRun run(Stream(230, [](TTxStreamBuilder& b) { b.U16(8000).U16(5); }));
         run.engine.RunToTime(false, run.engine.EndTime, 12);
         // The run stops at step 12, which is no multiple of 5 and adds no point of its own.
         EXPECT_EQ(run.engine.TimePoints().size(), 3u);
       }},
      {"A target already reached is error 1; a prepared engine runs from its start",
       [] {
         TRun run(Stream(230, nullptr));
         int applied = 0;
         int subSteps = 0;
         // The default time is 0, where the engine already stands, so there is nothing to advance.
         // The failed call does not prevent preparing and running the engine afterwards.
         EXPECT_EQ(run.engine.AdvanceStep(TTxTime{}, applied, subSteps), 1);
         EXPECT_TRUE(run.engine.PrepareEngine());
         EXPECT_EQ(run.engine.EngineState, TxEngineInitialized);
         EXPECT_EQ(run.engine.RunToTime(false, TTxTime{20000, 0}, 0), 0);
         EXPECT_EQ(run.engine.StepsTaken, 2);
       }},
      {"The frequency measurement reads 0 in a system that does not move",
       [] {
         TRun run(Stream(230, nullptr));
         // Runs 50 steps without events, so the bus voltages stay constant and the measurement has
         // no change to respond to.
         run.engine.RunToTime(false, TTxTime{500000, 0}, 0);
         EXPECT_NEAR(run.engine.PowerSystemOf().BusByNumber(10)->FieldValue(1178, 0), 0.0, 1e-12);
       }},
  };
  for (const TRow& r : rows) {
    // The trace names the row in failures raised inside its lambda. A failed ASSERT returns from
    // that lambda only, so the remaining rows still run.
    SCOPED_TRACE(r.name);
    r.check();
  }
}

}  // namespace
}  // namespace ky
