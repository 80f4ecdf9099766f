// Switched shunt events of a run on the shared nine-bus pair, against the same step made on
// the bus itself: a shunt closed (or opened) changes its bus's admittance by the shunt's
// G + jB, exactly what a bus fault with that admittance adds, and taking it out again is
// what clearing that fault does. The two runs store the same points bit for bit, and the
// step changes the run.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "network/TSResultInput.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "network/buses/SwitchedShunt.h"
#include "powerflow/SolutionLoop.h"
#include "powerflow/SolvePowerFlow.h"
#include "stability/run/Case9RunFixture.h"
#include "stability/run/TSRunCaseServices.h"
#include "stability/run/TSRunResults.h"

namespace ky {
namespace switched_shunt_event_test {

// The shunt's admittance on the system base: exact in single precision, so that the bus
// event can give the same value.
constexpr float kG = 0.0625F;
constexpr float kB = 0.5F;

struct TRun {
  std::vector<std::int32_t> Times;
  std::vector<float> Values;
  std::vector<double> States;
  std::vector<std::string> Messages;
  std::vector<TTSTimePointResultEvent> Events;
};

class SwitchedShuntEvents : public test::Case9RunFixture {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(test::Case9RunFixture::SetUp());
    Ps.TSSolution().Options().EndTime = SecondsToMinuteMicros(1.5);
    // Every quantity of every bus and generator is stored, whichever element the events name.
    for (TBus* bus : Ps.Buses()) bus->SetResultSavingFlag(KyFieldTypeTSSaveAll, true);
    for (TGen* gen : Ps.Gens()) gen->SetResultSavingFlag(KyFieldTypeTSSaveAll, true);
  }

  // A fixed shunt at bus 5 with the admittance above, closed or open.
  TSwitchedSHunt* AddShunt(bool closed) {
    TBus* bus = Ps.GetBusByNumber(5);
    const std::array<float, 10> mvar{};
    const std::array<std::int16_t, 10> steps{};
    auto* shunt = new TSwitchedSHunt(bus, bus, closed ? 1 : 0, KySSModeFixed, 0, 1.1F, 0.9F, kB, mvar, steps, false,
                                     "7", KySSRegulatesVolt, kG, 0.0F, 0.0F);
    TSwitchedShuntList(*bus).AddShunt(shunt);
    if (closed) {
      bool changed = false;
      SolvePowerFlow(KyMethodRectangularNR, Ps, changed, false, KyCallerGeneral, false, false, -1);
      EXPECT_EQ(Ps.GetSolutionStatus(), KySolutionSolved);
    }
    return shunt;
  }

  TRun RunCase() {
    TRun run;
    TTSRunSetup setup(Ps.TSSolution());
    TTSRunCaseServices services(setup);
    TTSRunResults store(Ps.TSSolution());
    TTSRunController controller(services, store);
    controller.Open();
    controller.Run();
    EXPECT_EQ(setup.EngineState(), TxEngineFinished);
    TTxSolutionObject* engine = setup.Engine();
    if (engine == nullptr) return run;
    for (int i = 1; i <= engine->Integrator().StateCount(); ++i) run.States.push_back(engine->Integrator().GetState(i));
    run.Messages = engine->Messages();
    if (const TTSResults* results = store.Results()) {
      for (const TTSTimePointResult& p : results->TimePoints()) {
        run.Times.push_back(p.Time.Micros);
        run.Values.insert(run.Values.end(), p.Values.begin(), p.Values.end());
      }
      for (int i = 1; i <= results->EventCount(); ++i) run.Events.push_back(*results->Event(i));
    }
    controller.RestorePowerFlow();
    return run;
  }

  void ClearEvents() { Ps.TSSolution().Events().Clear(); }

  static bool SamePoints(const TRun& a, const TRun& b) {
    return a.Times == b.Times && a.Values.size() == b.Values.size() &&
           std::memcmp(a.Values.data(), b.Values.data(), a.Values.size() * sizeof(float)) == 0 &&
           a.States == b.States;
  }
};

struct TSwitchRow {
  const char* What;
  bool ClosedAtStart;
  const char* ShuntEvent;
  const char* ShuntEventBack;
  float Sign;  // of the admittance the bus event adds
};

class SwitchingAShunt : public SwitchedShuntEvents, public ::testing::WithParamInterface<TSwitchRow> {};

TEST_P(SwitchingAShunt, IsTheSameStepAsThatAdmittanceAtItsBus) {
  const TSwitchRow& row = GetParam();
  TSwitchedSHunt* shunt = AddShunt(row.ClosedAtStart);
  const TRun still = RunCase();

  // Switched at 0.1 s and back at 0.6 s.
  AddEvent(shunt, row.ShuntEvent, 0.1);
  AddEvent(shunt, row.ShuntEventBack, 0.6);
  const TRun switched = RunCase();
  ClearEvents();
  const std::string admittance =
      "FAULT 3PB ADMITTANCE " + std::to_string(row.Sign * kG) + " " + std::to_string(row.Sign * kB);
  AddEvent(Ps.GetBusByNumber(5), admittance.c_str(), 0.1);
  AddEvent(Ps.GetBusByNumber(5), "CLEARFAULT", 0.6);
  const TRun onTheBus = RunCase();

  ASSERT_FALSE(switched.Values.empty());
  EXPECT_TRUE(SamePoints(switched, onTheBus));
  EXPECT_FALSE(SamePoints(switched, still));
  // Both switchings come back as the shunt's events; none is left out as naming nothing.
  ASSERT_EQ(switched.Events.size(), 2U);
  for (std::size_t k = 0; k < 2; ++k) {
    EXPECT_EQ(switched.Events[k].ElementKind, 4);
    EXPECT_EQ(switched.Events[k].Element, shunt);
    EXPECT_EQ(switched.Events[k].Action, k == 0 ? (row.ClosedAtStart ? 5 : 6) : (row.ClosedAtStart ? 6 : 5));
  }
  for (const std::string& m : switched.Messages) EXPECT_EQ(m.find("does not hold"), std::string::npos) << m;
}

INSTANTIATE_TEST_SUITE_P(Rows, SwitchingAShunt,
                         ::testing::Values(TSwitchRow{"OpenShuntClosed", false, "CLOSE", "OPEN", 1.0F},
                                           TSwitchRow{"ClosedShuntOpened", true, "OPEN", "CLOSE", -1.0F}),
                         [](const auto& row) { return std::string(row.param.What); });

}  // namespace switched_shunt_event_test
}  // namespace ky
