// Steps of the training simulation over the 9-bus case with an injected executor, clock
// and random source.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "analysis/simulation/SimulationStep.h"
#include "NineBusCaseFixture.h"
#include "files/CaseFileDispatch.h"
#include "network/branches/TRLine.h"
#include "objects/KyDataModelHolder.h"
#include "options/SimulationOptions.h"
#include "options/ToolOptionRegistration.h"
#include "network/events/TimedEvent.h"
#include "support/TestTempPath.h"

namespace ky::simulation_step_test {

namespace fs = std::filesystem;

// One test runs three 60-second steps on the case's own event chain. In a step the clock hook sees
// the current time, due events go to the executor, recordings are written from the solved case,
// and the time then moves on by Dt. The executor lambda writes to the same state object that the
// step is using, as a simulation command would. The other test follows the home area option
// through a saved and reopened case file.
constexpr std::uint8_t Kind(std::string_view k) { return EventKindCode(k); }
constexpr std::uint8_t Act(std::string_view a) { return EventActionCode(a); }

class SimulationStepTest : public test::NineBusCaseTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(test::NineBusCaseTest::SetUp());
    if (HasFatalFailure()) return;
    folder_ = test::UniqueTempPath("training");
    fs::create_directories(folder_);
  }
  void TearDown() override {
    // The events sit in the chain of the case itself and may point at its branches, so they are
    // freed while ps_ still exists.
    FreeEventChain(ps_.EventChain());
    std::error_code ec;
    fs::remove_all(folder_, ec);
    test::NineBusCaseTest::TearDown();
  }
  fs::path folder_;
};

TEST_F(SimulationStepTest, AStepRunsDueEventsRecordsAfterTheSolutionAndAdvancesTheClock) {
  // A reference to the head pointer, not a copy: steps remove events, and a copied head could
  // point at a freed one.
  TEvent*& chain = ps_.EventChain();
  TTRLine* branch = ps_.FindBranch(5, 6, "1");
  ASSERT_NE(branch, nullptr);
  new TEvent(Kind("WRGEN"), 0, 2, 0, "1", nullptr, 0, Act("MW"), 0, 0, &chain, true);
  new TEvent(Kind("BRANCH"), 0, 5, 6, "1", branch, 60, Act("STATUS"), 0, 0, &chain, true);
  new TEvent(Kind("SIMULATION"), 0, 0, 0, "", nullptr, 60, Act("UNEXPECTEDEVENTS"), 4, 0, &chain, true);
  new TFormZoomPanEvent(Kind("WINDOW"), Act("PAN"), 60, "ONELINE", 0, 0, 0, 0, false, u"MAIN", &chain, true);

  TSimulationState state;
  state.EventsEnabled = true;
  state.Dt = 60;
  state.SimulationFile = folder_ / "training.pws";
  std::vector<long double> clock;
  std::vector<std::string> executed;
  TSimulationStepHooks hooks;
  hooks.UpdateClock = [&](const TSimulationState& s) { clock.push_back(s.Now); };
  // A fixed seed keeps random draws the same from run to run.
  hooks.Outages.Uniform = MakeUniformSource(1);
  // The second flag of the result tells whether the event is done: true takes it out of the chain,
  // false keeps it. Recordings return before the push_back, so they never appear in the executed
  // list.
  hooks.Executor = [&](TEvent& e) {
    // Kinds the executor does not handle, the recordings among them, stay for others.
    if (e.Kind >= Kind("WRAREA")) return TEventRunResult{true, false};
    executed.push_back(std::string(EventKindKeyword(e.Kind)) + " " + std::string(EventActionKeyword(e.Action)));
    if (e.Kind == Kind("BRANCH")) static_cast<TTRLine*>(e.Element)->SetOpen();
    if (e.Kind == Kind("SIMULATION")) state.UnexpectedFrequency = static_cast<int>(e.Value1);
    return TEventRunResult{true, e.Kind != Kind("WINDOW")};
  };
  // The steps run at 0, 60 and 120 s. The first has only the recording due, the second the three
  // events set for 60 s, and the third just the window event that stayed.
  for (int k = 0; k < 3; ++k) EXPECT_TRUE(RunSimulationStep(ps_, state, true, hooks).Solved);

  EXPECT_EQ(clock, (std::vector<long double>{0, 60, 120}));
  EXPECT_EQ(state.Now, 180);
  // The window event stays for the executor and runs again each step.
  EXPECT_EQ(executed, (std::vector<std::string>{"BRANCH STATUS", "SIMULATION UNEXPECTEDEVENTS", "WINDOW PAN",
                                                "WINDOW PAN"}));
  EXPECT_TRUE(branch->IsOpen());
  EXPECT_EQ(state.UnexpectedFrequency, 4);
  std::ifstream in(folder_ / "training.out");
  std::stringstream text;
  text << in.rdbuf();
  // One line after three steps: the recording left the chain once it was written.
  EXPECT_EQ(text.str(), "  0  00:00:00 GEN 2 1 MW  163.00\n");
  ASSERT_NE(chain, nullptr);
  EXPECT_EQ(chain->Kind, Kind("WINDOW"));
  EXPECT_EQ(chain->Next(), nullptr);
}

TEST_F(SimulationStepTest, TheHomeAreaNumberTravelsWithTheCaseFile) {
  RegisterToolOptionClasses();  // as at start-up: the case's options travel in its file
  ASSERT_TRUE(TTesSimulationOptions::setHomeAreaNum(1));
  EXPECT_EQ(NewSimulationState(ps_).HomeAreaIndex, 1);
  ASSERT_TRUE(TTesSimulationOptions::setHomeAreaNum(7));
  EXPECT_EQ(NewSimulationState(ps_).HomeAreaIndex, 0);  // no area 7: no random outages
  std::uint8_t type = 0;
  const std::string file = (folder_ / "training.kyb").string();
  ASSERT_TRUE(SaveCaseFile(type, file, ps_));
  // Changes the option after saving, so the 7 found after opening can only have come from the
  // file.
  ASSERT_TRUE(TTesSimulationOptions::setHomeAreaNum(1));
  TCaseOpenRequest request;
  request.FileName = file;
  TCaseOpenResult result;
  ASSERT_TRUE(OpenCaseDispatch(request, result)) << result.ErrorText;
  EXPECT_EQ(TTesSimulationOptions::getHomeAreaNum(), 7);
  FreeModelAt(KyFullCaseSlot);
  // The option is static and outlives this test, so it is not left at 7.
  TTesSimulationOptions::setHomeAreaNum(1);
}

}  // namespace ky::simulation_step_test
