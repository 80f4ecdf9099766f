// A test program whose tests fail, leak, overflow, read freed memory, abort, hang or depend on
// an earlier test when the environment variable KY_PROBE names them: each way a test can fail
// under the sanitizers, for the check that the runner of test groups names every failing test
// (CheckGroupRunner.cmake).
#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

namespace ky {
namespace group_runner_probe {

bool Asked(const char* what) {
  const char* probe = std::getenv("KY_PROBE");
  return probe != nullptr && std::string(probe) == what;
}

int gEarlierTests = 0;

TEST(Probe, Passes) {
  ++gEarlierTests;
  EXPECT_EQ(2 + 2, 4);
}

TEST(Probe, FailsWhenAsked) { EXPECT_FALSE(Asked("fail")) << "the probe failed as asked"; }

TEST(Probe, LeaksWhenAsked) {
  if (Asked("leak")) {
    int* volatile lost = new int[16];
    lost[0] = 1;
    lost = nullptr;
  }
}

TEST(Probe, OverflowsWhenAsked) {
  if (Asked("overflow")) {
    volatile int most = INT_MAX;
    most = most + std::atoi("1");
  }
}

TEST(Probe, ReadsFreedMemoryWhenAsked) {
  if (Asked("freed")) {
    int* freed = new int(3);
    delete freed;
    volatile int value = *freed;
    (void)value;
  }
}

// Says what it is about before it aborts: the runner's output must keep the words.
TEST(Probe, AbortsWhenAsked) {
  if (Asked("abort")) {
    std::printf("probe: about to abort\n");
    std::abort();
  }
}

// Runs past any bound a runner gives it.
TEST(Probe, HangsWhenAsked) {
  if (Asked("hang")) {
    std::this_thread::sleep_for(std::chrono::seconds(60));
  }
}

// Fails after the first test of the suite ran in the same process, never on its own.
TEST(Probe, FailsAfterAnEarlierTestWhenAsked) {
  if (Asked("together")) {
    EXPECT_EQ(gEarlierTests, 0);
  }
}

TEST(Probe, Skips) { GTEST_SKIP() << "skipped on purpose"; }

}  // namespace group_runner_probe
}  // namespace ky
