// Repeated log lines of one kind collapse into one counted line per scope, and long runs log
// their progress at most once per interval.
#include "ui/CountedLog.h"
#include "ui/ProgressLog.h"
#include "ui/ProgressWindow.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "support/TestLogSinks.h"
#include "ui/LogSink.h"
#include "ui/MessageSink.h"

namespace ky {
namespace counted_log_test {

constexpr TKyCountedKind kAtMax{"AtMax", u"buses with generators at max vars"};
constexpr TKyCountedKind kTaps{"Taps", u"transformers whose taps moved"};

class CountedLogTest : public ::testing::Test {
 protected:
  void SetUp() override { previous_ = SetKyLogSink(&log_); }
  void TearDown() override { SetKyLogSink(previous_); }
  static void AtMax(int bus) {
    const std::string subject = "bus " + std::to_string(bus);
    AddCountedMessageToLog(kAtMax, UTF8ToWide(subject), UTF8ToWide("Gen(s) at " + subject + " at max vars"), 7);
  }
  test::TRecordingLog log_;
  IKyLogSink* previous_ = nullptr;
};

TEST_F(CountedLogTest, AScopeLogsOneLinePerKindInTheOrderTheKindsCameAndCountsEachSubjectOnce) {
  {
    const TKyCountedLogScope solve;
    for (int iteration = 0; iteration < 3; ++iteration)  // the same buses in every iteration
      for (int bus : {20, 170, 171, 236, 7003, 7055, 7062, 9002, 10, 11}) AtMax(bus);
    AddCountedMessageToLog(kTaps, u"T1", u"Transformer T1 tap ratio moved", 9);
    {
      const TKyCountedLogScope inner;  // a solve inside a run: the run's scope counts
      AtMax(12);
    }
    EXPECT_TRUE(log_.lines.empty());
  }
  ASSERT_EQ(log_.lines.size(), 2u);
  EXPECT_EQ(log_.lines[0],
            "11 buses with generators at max vars: bus 20, bus 170, bus 171, bus 236, bus 7003, bus 7055, bus 7062, "
            "bus 9002 and 3 more");
  EXPECT_EQ(log_.colors[0], 7);
  // A kind that came once keeps its own line.
  EXPECT_EQ(log_.lines[1], "Transformer T1 tap ratio moved");
  EXPECT_EQ(log_.colors[1], 9);
}

TEST_F(CountedLogTest, WithoutAScopeOrWithEveryLineAskedForEachLineIsWrittenAsItComes) {
  AtMax(1);
  {
    const TKyCountedLogScope detail(true);
    AtMax(2);
    AtMax(2);
    const TKyCountedLogScope inner;  // the outer scope's choice holds
    AtMax(3);
  }
  EXPECT_EQ(log_.lines, (std::vector<std::string>{"Gen(s) at bus 1 at max vars", "Gen(s) at bus 2 at max vars",
                                                   "Gen(s) at bus 2 at max vars", "Gen(s) at bus 3 at max vars"}));
  // The next scope counts again.
  log_.Clear();
  {
    const TKyCountedLogScope solve;
    AtMax(4);
    AtMax(5);
  }
  EXPECT_EQ(log_.lines, std::vector<std::string>{"2 buses with generators at max vars: bus 4, bus 5"});
}

TEST_F(CountedLogTest, CountedPointsWithoutSubjectsAndInTheLogsOwnColour) {
  constexpr TKyCountedKind kPoints{"Points", u"QV curve points computed"};
  {
    const TKyCountedLogScope curve;
    EXPECT_TRUE(CountedLogCollecting());
    for (int k = 0; k < 3; ++k) AddCountedMessageToLog(kPoints, u"", u"V = 1.0 Computing Q", KyCountedLogDefaultColor);
  }
  EXPECT_FALSE(CountedLogCollecting());
  EXPECT_EQ(log_.lines, std::vector<std::string>{"3 QV curve points computed"});
  EXPECT_EQ(log_.colors, std::vector<std::int32_t>{-1});  // a plain line, not a coloured one
}

TEST_F(CountedLogTest, EachThreadCountsItsOwnLines) {
  const TKyCountedLogScope main;
  std::thread worker([] { AtMax(1); });  // no scope on the worker: written at once
  worker.join();
  EXPECT_EQ(log_.lines, std::vector<std::string>{"Gen(s) at bus 1 at max vars"});
}

TEST(ProgressLogTest, ALineAtMostEveryIntervalWithTheTimeLeftAtThePaceSoFar) {
  test::TRecordingLog log;
  IKyLogSink* previous = SetKyLogSink(&log);
  using namespace std::chrono_literals;
  std::chrono::steady_clock::time_point now{};
  TKyProgressLog progress(u"Contingency analysis", 99, 5s, [&] { return now; });
  now += 4s;
  progress.Step(10);  // within the first interval: nothing
  now += 2s;
  progress.Step(12);
  now += 3s;
  progress.Step(18);  // 3 s after the last line: nothing
  now += 2s;
  progress.Step(22);
  SetKyLogSink(previous);
  EXPECT_EQ(log.lines, (std::vector<std::string>{"Contingency analysis: 12 of 99, 0:00:06 elapsed, 0:00:43 left",
                                                  "Contingency analysis: 22 of 99, 0:00:11 elapsed, 0:00:38 left"}));
}

// An operation's progress goes to a window when the front end shows them, else (a headless
// run, or an automation client served) to the log as timed lines, asking nothing.
TEST(ProgressLogTest, AProgressWithoutAWindowLogsItsCountUnderItsCaption) {
  test::TRecordingLog log;
  IKyLogSink* previous = SetKyLogSink(&log);
  using namespace std::chrono_literals;
  std::chrono::steady_clock::time_point now{};
  int windows = 0;
  const TKyProgressWindowHook before = SetKyProgressWindowHook({});
  {
    TKyProgress progress(u"Reading", u"Opening", 100, 5s, [&] { return now; });
    EXPECT_FALSE(progress.ShownInWindow());
    progress.SetMessage(u"Reading data");  // a window's text only
    now += 6s;
    progress.StepBy(10);
    TKyProgressShare share(&progress, 3);
    now += 6s;
    share.Done(3);
    now += 6s;
    progress.StepBy(5);  // held at the maximum
  }
  SetKyProgressWindowHook([&windows](const WideString&, const WideString&, int) -> std::unique_ptr<IKyProgressWindow> {
    ++windows;
    return nullptr;  // no window could be made: the log again
  });
  RemotixServerMode = true;
  {
    TKyProgress served(u"Served", u"", 4, 0s, [&] { return now; });
    served.StepBy(1);
  }
  RemotixServerMode = false;
  SetKyProgressWindowHook(before);
  SetKyLogSink(previous);
  EXPECT_EQ(windows, 0);
  EXPECT_EQ(log.lines, (std::vector<std::string>{"Reading: 10 of 100, 0:00:06 elapsed, 0:00:54 left",
                                                  "Reading: 100 of 100, 0:00:12 elapsed, 0:00:00 left",
                                                  "Reading: 100 of 100, 0:00:18 elapsed, 0:00:00 left",
                                                  "Served: 0 of 4, 0:00:00 elapsed",
                                                  "Served: 1 of 4, 0:00:00 elapsed, 0:00:00 left"}));
}

TEST(ProgressLogTest, LineTexts) {
  using namespace std::chrono_literals;
  struct Row {
    int Done, Total;
    std::chrono::steady_clock::duration Elapsed;
    const char* Text;
  };
  const Row rows[] = {
      {37, 0, 12s, "Run: 37 done, 0:00:12 elapsed"},             // a total not known
      {0, 10, 12s, "Run: 0 of 10, 0:00:12 elapsed"},             // no pace yet
      {1, 3, 3725s, "Run: 1 of 3, 1:02:05 elapsed, 2:04:10 left"},
      {3, 3, 60s, "Run: 3 of 3, 0:01:00 elapsed, 0:00:00 left"},
  };
  for (const Row& r : rows)
    EXPECT_EQ(WideToUTF8(TKyProgressLog::LineText(u"Run", r.Done, r.Total, r.Elapsed)), r.Text);
}

}  // namespace counted_log_test
}  // namespace ky
