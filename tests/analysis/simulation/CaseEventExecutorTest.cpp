// Steps of the training simulation over the 9-bus case with the program's case-event
// executor: due events in order, kinds it does not handle kept, the random outage frequency
// carried into the run, and a reset that clears the chain and is freed exactly once.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "analysis/simulation/CaseEventExecutor.h"
#include "analysis/simulation/SimulationStep.h"
#include "NineBusCaseFixture.h"
#include "network/branches/TRLine.h"
#include "network/buses/Gen.h"
#include "network/events/TimedEvent.h"
#include "plots/events/CaseEventShell.h"

namespace ky::case_event_executor_test {

constexpr std::uint8_t Kind(std::string_view k) { return EventKindCode(k); }
constexpr std::uint8_t Act(std::string_view a) { return EventActionCode(a); }

// Writes the kind and action of every event the executor logs.
class TLogShell : public ICaseEventShell {
 public:
  bool EventLoggingOn() const override { return true; }
  void LogEvent(const TEvent& e, bool success) override {
    logged.push_back(std::string(EventKindKeyword(e.Kind)) + " " + std::string(EventActionKeyword(e.Action)) +
                     (success ? "" : " failed"));
  }
  void ResetSimulation() override { ++resets; }
  std::vector<std::string> logged;
  int resets = 0;
};

// An event that counts its frees.
class TCountedEvent : public TEvent {
 public:
  TCountedEvent(std::uint8_t kind, std::uint8_t action, long double time, int& freed, TEvent** chain)
      : TEvent(kind, 0, 0, 0, "", nullptr, time, action, 0, 0, chain, chain != nullptr), freed_(freed) {}
  ~TCountedEvent() override { ++freed_; }

 private:
  int& freed_;
};

class CaseEventExecutorTest : public test::NineBusCaseTest {
 protected:
  void TearDown() override {
    FreeEventChain(ps_.EventChain());
    test::NineBusCaseTest::TearDown();
  }
  TEvent* Add(std::string_view kind, std::string_view action, long double time, int bus = 0, float value = 0,
              int toBus = 0) {
    return new TEvent(Kind(kind), 0, bus, toBus, "1", nullptr, time, Act(action), value, 0, &ps_.EventChain(), true);
  }
  float GenMW(int bus) { return static_cast<float>(ps_.GetGenByBusAndID(bus, "1")->GetGenMW()); }
  TLogShell shell_;
};

TEST_F(CaseEventExecutorTest, StepsRunDueEventsThroughTheCaseExecutorUntilAResetClearsTheChain) {
  int resetFreed = 0;
  Add("GEN", "MW", 0, 2, 50);
  Add("SIMULATION", "UNEXPECTEDEVENTS", 0, 0, 4);
  TEvent* kept = Add("POUT", "MW", 0);  // no handler: stays in the chain
  Add("GEN", "MW", 0, 3, 40);
  new TCountedEvent(Kind("SIMULATION"), Act("RESET"), 60, resetFreed, &ps_.EventChain());
  Add("BRANCH", "STATUS", 60, 4, 0, 5);  // behind the reset: never runs
  Add("GEN", "MW", 120, 2, 80);

  TSimulationState state;
  state.EventsEnabled = true;
  state.Dt = 60;
  TSimulationStepHooks hooks;
  hooks.Outages.Uniform = MakeUniformSource(7);
  hooks.Executor = MakeCaseEventExecutor(ps_, shell_, &state);

  const TSimulationStepResult first = RunSimulationStep(ps_, state, true, hooks);
  EXPECT_EQ(first.Events.Executed, 4);
  EXPECT_EQ(first.Events.Removed, 3);
  EXPECT_EQ(shell_.logged, (std::vector<std::string>{"GEN MW", "SIMULATION UNEXPECTEDEVENTS", "GEN MW"}));
  EXPECT_EQ(state.UnexpectedFrequency, 4);
  EXPECT_FLOAT_EQ(GenMW(2), 0.5);
  EXPECT_FLOAT_EQ(GenMW(3), 0.4);
  EXPECT_EQ(ps_.EventChain(), kept);

  const TSimulationStepResult second = RunSimulationStep(ps_, state, true, hooks);
  EXPECT_TRUE(second.Events.StoppedByReset);
  EXPECT_EQ(second.Events.Executed, 2);  // the kept event again, then the reset
  EXPECT_EQ(shell_.resets, 1);
  EXPECT_EQ(resetFreed, 1);
  EXPECT_EQ(ps_.EventChain(), nullptr);
  EXPECT_EQ(shell_.logged.back(), "SIMULATION RESET");

  RunSimulationStep(ps_, state, true, hooks);
  EXPECT_EQ(state.Now, 180);
  EXPECT_FLOAT_EQ(GenMW(2), 0.5);  // the later event went with the reset
  const TTRLine* branch = ps_.FindBranch(4, 5, "1");
  ASSERT_NE(branch, nullptr);
  EXPECT_FALSE(branch->IsOpen());
}

TEST_F(CaseEventExecutorTest, AResetHandedOverOutsideAChainStaysWithItsSender) {
  int freed = 0;
  const TEventExecutor executor = MakeCaseEventExecutor(ps_, shell_, nullptr);
  Add("GEN", "MW", 5, 2, 50);
  EXPECT_TRUE(SendEventToMainForm(std::make_unique<TCountedEvent>(Kind("SIMULATION"), Act("RESET"), 0, freed, nullptr),
                                  executor, {}));
  EXPECT_EQ(freed, 1);
  EXPECT_EQ(ps_.EventChain(), nullptr);
  // Without a run the frequency only reaches the shell's settings.
  auto frequency = std::make_unique<TEvent>(Kind("SIMULATION"), 0, 0, 0, "", nullptr, 0, Act("UNEXPECTEDEVENTS"), 3,
                                            0, nullptr, false);
  EXPECT_TRUE(SendEventToMainForm(std::move(frequency), executor, {}));
  EXPECT_EQ(shell_.Simulation().UnexpectedEvents, 3);
}

}  // namespace ky::case_event_executor_test
