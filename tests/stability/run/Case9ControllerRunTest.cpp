// The shared nine-bus pair run headless through the run controller with a real engine: a
// bolted fault at bus 8 at 0.1 s cleared at 0.18 s by opening branch 8-9, run for 5 s, the
// present state transferred into the case and the case restored bit for bit; runs repeat
// bit for bit, and a run paused at 1 s and continued ends where the uninterrupted run ends
// with the same stored points; the log shows a long run's progress.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "foundation/KyStream.h"
#include "foundation/NumberFormat.h"
#include "network/TSResultInput.h"
#include "network/branches/TRLine.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/dc/DCLine.h"
#include "network/dc/DCTestCase.h"
#include "network/dc/MultiTerminalDC.h"
#include "options/SolutionOptions.h"
#include "stability/engine/Branches.h"
#include "stability/run/Case9RunFixture.h"
#include "stability/run/TSRunCaseServices.h"
#include "stability/run/TSRunResults.h"

namespace ky {
namespace case9_controller_run_test {

// The stored time points of a run, compared bit for bit.
struct TStoredPoints {
  std::vector<std::int32_t> Times;
  std::vector<float> Values;
  explicit TStoredPoints(const TTSResults* results) {
    if (results == nullptr) return;
    for (const TTSTimePointResult& p : results->TimePoints()) {
      Times.push_back(p.Time.Minutes);
      Times.push_back(p.Time.Micros);
      Values.insert(Values.end(), p.Values.begin(), p.Values.end());
    }
  }
  bool operator==(const TStoredPoints& o) const {
    return Times == o.Times && Values.size() == o.Values.size() &&
           std::memcmp(Values.data(), o.Values.data(), Values.size() * sizeof(float)) == 0;
  }
};

// What a run leaves: the engine's states and bus voltages at its end.
struct TRunEnd {
  std::vector<double> States;
  std::vector<double> Voltages;
  double Time = 0;
};

// Every bus voltage and generator output and every status of the case.
struct TCaseValues {
  std::vector<double> Values;
  explicit TCaseValues(TPowerSystem& ps) {
    for (const TBus* b : ps.Buses()) {
      Values.push_back(b->GetVoltPU());
      Values.push_back(b->GetAngleRad());
      Values.push_back(b->GetBusE());
      Values.push_back(b->GetBusF());
      for (const TBusLoad* l : b->Loads()) Values.push_back(l->GetStatus() ? 1 : 0);
    }
    for (const TGen* g : ps.Gens()) {
      Values.push_back(g->GetGenMW());
      Values.push_back(g->GetMvar());
      Values.push_back(g->GetStatus() ? 1 : 0);
      Values.push_back(g->GetAGC() ? 1 : 0);
    }
    for (const TTRLine* b = ps.FirstBranch(); b != nullptr; b = b->NextBranch()) Values.push_back(b->GetStatus());
    for (const TDCLine* line : ps.DCLines()) {
      Values.push_back(line->GetStatusByte());
      for (double f : line->GetFlows()) Values.push_back(f);
      Values.push_back(line->GetAlpha());
      Values.push_back(line->GetGamma());
    }
    for (int k = 0; k < ps.MTDCCount(); ++k)
      for (const auto& c : ps.MTDCRecords().GetItem(k)->Converters()) {
        Values.push_back(c->GetP());
        Values.push_back(c->GetQ());
      }
    Values.push_back(TTesSolutionOptions::getMinVoltSLoad());
    Values.push_back(TTesSolutionOptions::getMinVoltILoad());
  }
  bool operator==(const TCaseValues& o) const {
    return Values.size() == o.Values.size() &&
           std::memcmp(Values.data(), o.Values.data(), Values.size() * sizeof(double)) == 0;
  }
};

class Case9ControllerRun : public test::Case9RunFixture {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(test::Case9RunFixture::SetUp());
    AddFaultAtBus8();
    Ps.TSSolution().Options().EndTime = SecondsToMinuteMicros(5.0);
  }

  struct TSession {
    TTSRunSetup Setup;
    TTSRunCaseServices Services;
    TTSRunResults Store;
    TTSRunController Controller;
    std::vector<std::string> Log;
    explicit TSession(TTSSolution& solution)
        : Setup(solution), Services(Setup), Store(solution), Controller(Services, Store) {
      Controller.LogLine = [this](const std::string& line) { Log.push_back(line); };
      Controller.NowText = [] { return std::string("NOW"); };
      Controller.Open();
    }
    TRunEnd End() {
      TRunEnd end;
      TTxSolutionObject* engine = Setup.Engine();
      EXPECT_NE(engine, nullptr);
      if (engine == nullptr) return end;
      TTxIntegrationObject& integrator = engine->Integrator();
      for (int i = 1; i <= integrator.StateCount(); ++i) end.States.push_back(integrator.GetState(i));
      TTxPowerSystem& ps = engine->PowerSystemOf();
      for (int i = 1; i <= ps.BusCount(); ++i) {
        end.Voltages.push_back(ps.BusByIndex(i)->V.Re);
        end.Voltages.push_back(ps.BusByIndex(i)->V.Im);
      }
      end.Time = engine->CurrentTimeSeconds();
      return end;
    }
  };

  static bool BitEqual(const std::vector<double>& a, const std::vector<double>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
  }
};

TEST_F(Case9ControllerRun, RunTransferAndRestoreLeaveTheCaseAsItWas) {
  const TCaseValues before(Ps);
  TSession s(Ps.TSSolution());
  // Nothing to transfer before a run.
  EXPECT_FALSE(s.Setup.TransferToPowerFlow(true));
  EXPECT_FALSE(s.Setup.HoldsTransferredValues());
  ASSERT_TRUE(s.Setup.Validate(false, false)) << s.Log.size();
  s.Controller.Run();
  ASSERT_EQ(s.Setup.EngineState(), TxEngineFinished) << (s.Log.empty() ? "" : s.Log.back());
  EXPECT_DOUBLE_EQ(s.Setup.GetPresentTimeSeconds(), 5.0);
  EXPECT_EQ(s.Controller.Status(), "Finished at 5.000    ");
  // One row per stored point (every step and the start, and at each of the fault's two events
  // the state just after it) and one column per selected field.
  const TTSResults* results = s.Store.Results();
  ASSERT_NE(results, nullptr);
  EXPECT_EQ(results->TimePointCount(), 5 * 250 + 1 + 2);
  int selected = 0;
  for (const TTxResultSelection& sel : s.Setup.Engine()->ResultSelections())
    selected += static_cast<int>(sel.FieldTypes.size());
  EXPECT_EQ(results->ColumnCount(), selected);
  for (const TTSTimePointResult& p : results->TimePoints())
    EXPECT_EQ(static_cast<int>(p.Values.size()), selected);
  EXPECT_DOUBLE_EQ(results->TimePoints().back().TimeSeconds(), 5.0);
  // The window shows the solve time the engine measured and sent with the results.
  EXPECT_EQ(s.Controller.SolutionTimeText(), FormatRealWithDecimalsDot(8, 3, results->Header().SolveSeconds));
  s.Controller.TransferToPowerFlow();
  EXPECT_EQ(s.Log.back(), "Transient Stability Results Transfered to Power Flow for Simulation time    5.000");
  EXPECT_FALSE(s.Setup.HasNewResultsSinceTransfer());
  EXPECT_FALSE(s.Controller.Controls().TransferToPowerFlow);
  const TCaseValues transferred(Ps);
  EXPECT_FALSE(transferred == before);
  TTRLine* line = Branch(8, 9) != nullptr ? Branch(8, 9) : Branch(9, 8);
  EXPECT_FALSE(line->GetStatus());
  EXPECT_EQ(TTesSolutionOptions::getMinVoltSLoad(), 0.0F);
  EXPECT_TRUE(s.Controller.Controls().RestorePowerFlow);
  s.Controller.RestorePowerFlow();
  EXPECT_EQ(s.Log.back(), "Power Flow Restored to Regular, Non-Transient Stability, Solution");
  // Every bus voltage, generator output and status, and the load voltage thresholds the
  // transfer set to 0, are back bit for bit.
  EXPECT_TRUE(TCaseValues(Ps) == before);
  EXPECT_TRUE(line->GetStatus());
}

TEST_F(Case9ControllerRun, RunsRepeatBitForBitAndAPausedRunContinuesToTheSameEnd) {
  TSession first(Ps.TSSolution());
  first.Controller.Run();
  ASSERT_EQ(first.Setup.EngineState(), TxEngineFinished);
  const TRunEnd uninterrupted = first.End();
  const TStoredPoints stored(first.Store.Results());
  ASSERT_FALSE(stored.Times.empty());
  // Run again: a new engine from the start gives the same store.
  first.Controller.Run();
  EXPECT_TRUE(BitEqual(first.End().States, uninterrupted.States));
  EXPECT_TRUE(TStoredPoints(first.Store.Results()) == stored);
  // Reset and run again.
  first.Controller.ResetToStart();
  EXPECT_EQ(first.Setup.EngineState(), TxEngineInitialized);
  first.Controller.Run();
  EXPECT_TRUE(BitEqual(first.End().States, uninterrupted.States));
  EXPECT_TRUE(TStoredPoints(first.Store.Results()) == stored);

  // Paused at 1 s, then continued.
  first.Controller.RunUntil(1.0, "1.0");
  ASSERT_EQ(first.Setup.EngineState(), TxEnginePaused);
  EXPECT_DOUBLE_EQ(first.Setup.GetPresentTimeSeconds(), 1.0);
  EXPECT_EQ(first.Controller.Status(), "Paused at 1.000    ");
  first.Controller.RestorePowerFlow();
  first.Controller.PauseContinue();
  ASSERT_EQ(first.Setup.EngineState(), TxEngineFinished);
  const TRunEnd continued = first.End();
  EXPECT_EQ(continued.Time, uninterrupted.Time);
  EXPECT_TRUE(BitEqual(continued.States, uninterrupted.States));
  EXPECT_TRUE(BitEqual(continued.Voltages, uninterrupted.Voltages));
  EXPECT_TRUE(TStoredPoints(first.Store.Results()) == stored);
}

// A run right after the validation that checked its start takes the engine the check built
// and initialised, and ends within 1e-9 of a run whose engine is built anew; a validation the
// case moved away from since (here its end time) leaves its engine, and the run reads the case
// as it now stands.
TEST_F(Case9ControllerRun, ARunTakesTheEngineItsValidationBuiltOnlyWhileTheCaseIsUnchanged) {
  const auto runToEnd = [](TSession& s, double endSeconds) {
    TTxEngineHost host;
    std::string error;
    EXPECT_TRUE(s.Services.NewEngine(false, host, error)) << error;
    TTxSolutionObject* engine = s.Setup.Engine();
    EXPECT_NE(engine, nullptr);
    if (engine == nullptr) return std::pair<std::uint8_t, TRunEnd>{};
    const std::uint8_t state = engine->EngineState;
    EXPECT_DOUBLE_EQ(TimeToSeconds(engine->EndTime), endSeconds);
    EXPECT_EQ(engine->RunToTime(true, engine->EndTime, 0), 0);
    return std::pair<std::uint8_t, TRunEnd>{state, s.End()};
  };
  TSession fresh(Ps.TSSolution());
  const auto [freshState, freshEnd] = runToEnd(fresh, 5.0);
  EXPECT_EQ(freshState, TxEngineCreated);
  ASSERT_FALSE(freshEnd.States.empty());

  TSession checked(Ps.TSSolution());
  ASSERT_TRUE(checked.Setup.Validate(false, false));
  const auto [checkedState, checkedEnd] = runToEnd(checked, 5.0);
  EXPECT_EQ(checkedState, TxEngineInitialized);
  ASSERT_EQ(checkedEnd.States.size(), freshEnd.States.size());
  for (std::size_t i = 0; i < freshEnd.States.size(); ++i)
    EXPECT_NEAR(checkedEnd.States[i], freshEnd.States[i], 1e-9) << "state " << i + 1;
  ASSERT_EQ(checkedEnd.Voltages.size(), freshEnd.Voltages.size());
  for (std::size_t i = 0; i < freshEnd.Voltages.size(); ++i)
    EXPECT_NEAR(checkedEnd.Voltages[i], freshEnd.Voltages[i], 1e-9) << "voltage part " << i + 1;

  TSession moved(Ps.TSSolution());
  ASSERT_TRUE(moved.Setup.Validate(false, false));
  Ps.TSSolution().Options().EndTime = SecondsToMinuteMicros(4.0);
  const auto [movedState, movedEnd] = runToEnd(moved, 4.0);
  EXPECT_EQ(movedState, TxEngineCreated);
  EXPECT_DOUBLE_EQ(movedEnd.Time, 4.0);
}

// A run nobody watches fetches its results once, at its end; one that is watched fetches
// them at every progress answer (every step here): both store the same points, events and
// extremes, and their engines end in the same state.
TEST_F(Case9ControllerRun, AWatchedRunAndOneNobodyWatchesStoreTheSameResults) {
  Ps.TSSolution().Options().UpdateDisplayNTimeStep = 1;
  Ps.TSSolution().Options().TimeStepUpdateResults = false;
  Ps.TSSolution().Options().TransferImmediatelyForEvents = true;
  struct TStored {
    TStoredPoints Points{nullptr};
    std::vector<std::string> Events;
    std::vector<std::uint8_t> Extremes;
    TRunEnd End;
  };
  const auto run = [this](bool watched) {
    TStored stored;
    TSession s(Ps.TSSolution());
    s.Controller.Watched = watched;
    s.Controller.Run();
    EXPECT_EQ(s.Setup.EngineState(), TxEngineFinished);
    const TTSResults* results = s.Store.Results();
    EXPECT_NE(results, nullptr);
    if (results == nullptr) return stored;
    stored.Points = TStoredPoints(results);
    for (int e = 1; e <= results->EventCount(); ++e) stored.Events.push_back(TTSResults::EventText(*results->Event(e)));
    stored.Extremes = results->MapSystemBlock();
    stored.End = s.End();
    return stored;
  };
  const TStored watched = run(true);
  const TStored unwatched = run(false);
  EXPECT_EQ(watched.Events.size(), 3U);  // the fault, its clearing and the opening
  EXPECT_TRUE(watched.Points == unwatched.Points);
  EXPECT_EQ(watched.Events, unwatched.Events);
  EXPECT_FALSE(watched.Extremes.empty());
  EXPECT_EQ(watched.Extremes, unwatched.Extremes);
  EXPECT_TRUE(BitEqual(watched.End.States, unwatched.End.States));
  EXPECT_TRUE(BitEqual(watched.End.Voltages, unwatched.End.Voltages));
}

// The log shows a long run's progress: one line once the interval has passed, then one per
// interval, with the time left at the pace so far; a run that ends within the first
// interval logs none, and a continued run counts its pace from where it was paused. The
// clock moves 10 ms each time it is read (once per step of 4 ms).
TEST_F(Case9ControllerRun, ALongRunLogsItsProgressEveryIntervalAndAShortOneNone) {
  using namespace std::chrono_literals;
  TSession s(Ps.TSSolution());
  std::chrono::steady_clock::time_point now{};
  s.Controller.ProgressClock = [&now] { return now += 10ms; };
  s.Controller.ProgressInterval = 5s;
  const auto progressLines = [&s] {
    std::vector<std::string> lines;
    for (const std::string& line : s.Log)
      if (line.rfind("Transient Stability: simulated", 0) == 0) lines.push_back(line);
    s.Log.clear();
    return lines;
  };
  s.Controller.Run();
  ASSERT_EQ(s.Setup.EngineState(), TxEngineFinished);
  EXPECT_EQ(progressLines(), (std::vector<std::string>{
                                 "Transient Stability: simulated 2.0 of 5 s, 0:00:05 elapsed, 0:00:07 left",
                                 "Transient Stability: simulated 4.0 of 5 s, 0:00:10 elapsed, 0:00:02 left"}));
  s.Controller.ResetToStart();
  s.Controller.RunUntil(1.0, "1.0");  // 250 steps: 2.5 s
  ASSERT_EQ(s.Setup.EngineState(), TxEnginePaused);
  EXPECT_EQ(progressLines(), std::vector<std::string>{});
  s.Controller.PauseContinue();
  ASSERT_EQ(s.Setup.EngineState(), TxEngineFinished);
  EXPECT_EQ(progressLines(), (std::vector<std::string>{
                                 "Transient Stability: simulated 3.0 of 5 s, 0:00:05 elapsed, 0:00:05 left",
                                 "Transient Stability: simulated 5.0 of 5 s, 0:00:10 elapsed, 0:00:00 left"}));
}

// A DC line and a two-converter multi-terminal DC record from bus 5 to bus 6 (without models
// the engine holds their powers as admittances at the case's voltages); the DC line opened at
// 0.3 s. Transferred at the start time, each terminal's and converter's powers follow the
// square of its bus voltage's change and the line's angles stay; after the opening the line
// is open and carries nothing; Restore puts both back bit for bit, and Unlink leaves no
// link to the engine.
TEST_F(Case9ControllerRun, DCLinesAndConvertersTakeTheEnginesPowersAndComeBackWithTheRestore) {
  TBus* bus5 = Ps.GetBusByNumber(5);
  TBus* bus6 = Ps.GetBusByNumber(6);
  TDCLine* line = test::AddTestDCLine(Ps, bus5, bus6);
  const TDCLineFlows flows{0.5, 0.2, -0.48, 0.15};
  line->SetFlows(flows);
  line->SetAlpha(0.3);
  line->SetGamma(0.4);
  AddEvent(line, "OPEN", 0.3);
  TMultiTerminalDC* record = test::AddRecord(Ps, KyMTDCModePower, 5);
  test::AddDCBus(*record, 1, bus5);
  test::AddDCBus(*record, 2, bus6);
  TMTDCConverter* rectifier = test::AddConverter(*record, test::ConverterData(bus5, KyMTDCRectifier, 30));
  TMTDCConverter* inverter = test::AddConverter(*record, test::ConverterData(bus6, KyMTDCInverter, 29));
  rectifier->SetPQ(0.3, 0.1);
  inverter->SetPQ(-0.29, 0.08);
  const TCaseValues before(Ps);
  const double v5 = bus5->GetVoltPU(), v6 = bus6->GetVoltPU();
  TSession s(Ps.TSSolution());
  s.Controller.ResetToStart();
  ASSERT_EQ(s.Setup.EngineState(), TxEngineInitialized);
  ASSERT_TRUE(s.Setup.TransferToPowerFlow(true));
  const double r5 = std::pow(bus5->GetVoltPU() / v5, 2), r6 = std::pow(bus6->GetVoltPU() / v6, 2);
  ASSERT_NE(r5, r6);
  const TDCLineFlows expected{flows[0] * r5, flows[1] * r5, flows[2] * r6, flows[3] * r6};
  for (std::size_t k = 0; k < flows.size(); ++k) EXPECT_NEAR(line->GetFlows()[k], expected[k], 1e-6) << k;
  EXPECT_EQ(line->GetAlpha(), 0.3);
  EXPECT_EQ(line->GetGamma(), 0.4);
  EXPECT_NEAR(rectifier->GetP(), 0.3 * r5, 1e-6);
  EXPECT_NEAR(rectifier->GetQ(), 0.1 * r5, 1e-6);
  EXPECT_NEAR(inverter->GetP(), -0.29 * r6, 1e-6);
  EXPECT_NEAR(inverter->GetQ(), 0.08 * r6, 1e-6);
  EXPECT_TRUE(line->IsInService());
  s.Controller.RunUntil(0.5, "0.5");
  ASSERT_EQ(s.Setup.EngineState(), TxEnginePaused);
  ASSERT_TRUE(s.Setup.HoldsTransferredValues());
  EXPECT_FALSE(line->IsInService());
  for (double f : line->GetFlows()) EXPECT_EQ(f, 0.0);
  s.Controller.RestorePowerFlow();
  EXPECT_TRUE(TCaseValues(Ps) == before);
  EXPECT_TRUE(line->IsInService());

  TTSMapPowerSystem& map = s.Setup.Map();
  ASSERT_EQ(map.MTDCRecords.size(), 1U);
  ASSERT_EQ(map.MTDCConverterRecords.size(), 2U);
  for (const TKyObject* e : std::initializer_list<const TKyObject*>{line, record, rectifier, inverter})
    EXPECT_NE(map.EngineObjectOf(e), nullptr);
  map.Unlink();
  for (const TKyObject* e : std::initializer_list<const TKyObject*>{line, record, rectifier, inverter})
    EXPECT_EQ(map.EngineObjectOf(e), nullptr);
  for (const auto& pair : map.DCLineRecords) EXPECT_EQ(pair->EngineObject, nullptr);
  for (const auto& pair : map.MTDCRecords) EXPECT_EQ(pair->EngineObject, nullptr);
  for (const auto& pair : map.MTDCConverterRecords) EXPECT_EQ(pair->EngineObject, nullptr);
}

// DC lines and multi-terminal records added out of the engine's order (the engine sorts DC
// lines by their buses and records by number): each finds its own twin, and the transfer
// gives each terminal and converter the engine's power at its own bus.
TEST_F(Case9ControllerRun, DCLinesAndRecordsOutOfTheEnginesOrderTakeTheirOwnTwinsPowers) {
  TBus* bus5 = Ps.GetBusByNumber(5);
  TBus* bus6 = Ps.GetBusByNumber(6);
  struct TLine {
    TBus* Rectifier;
    TBus* Inverter;
    TDCLineFlows Flows;
    TDCLine* Line = nullptr;
  };
  TLine lines[] = {{bus6, bus5, {0.4, 0.1, -0.38, 0.12}}, {bus5, bus6, {0.7, 0.3, -0.66, 0.25}}};
  for (TLine& l : lines) {
    l.Line = test::AddTestDCLine(Ps, l.Rectifier, l.Inverter);
    l.Line->SetFlows(l.Flows);
  }
  struct TConverter {
    TBus* Bus;
    double P, Q;
    TMTDCConverter* Converter = nullptr;
  };
  struct TRecord {
    int Number;
    std::vector<TConverter> Converters;
    bool InService = true;
    TMultiTerminalDC* Record = nullptr;
  };
  // A record out of service carries nothing after the transfer.
  TRecord records[] = {{7, {{bus6, 0.2, 0.05}, {bus5, -0.19, 0.04}}},
                       {5, {{bus5, 0.3, 0.1}, {bus6, -0.29, 0.08}}},
                       {9, {{bus5, 0.25, 0.07}, {bus6, -0.24, 0.06}}, false}};
  for (TRecord& r : records) {
    r.Record = test::AddRecord(Ps, KyMTDCModePower, 5, r.Number);
    r.Record->SetStatusValue(r.InService ? 1 : 0);
    test::AddDCBus(*r.Record, 1, r.Converters[0].Bus);
    test::AddDCBus(*r.Record, 2, r.Converters[1].Bus);
    for (TConverter& c : r.Converters) {
      c.Converter = test::AddConverter(
          *r.Record, test::ConverterData(c.Bus, c.P > 0 ? KyMTDCRectifier : KyMTDCInverter, c.P > 0 ? 30 : 29));
      c.Converter->SetPQ(c.P, c.Q);
    }
  }
  const double v5 = bus5->GetVoltPU(), v6 = bus6->GetVoltPU();
  TSession s(Ps.TSSolution());
  s.Controller.ResetToStart();
  ASSERT_EQ(s.Setup.EngineState(), TxEngineInitialized);
  ASSERT_TRUE(s.Setup.TransferToPowerFlow(true));
  auto ratio = [&](const TBus* bus) { return std::pow(bus->GetVoltPU() / (bus == bus5 ? v5 : v6), 2); };
  ASSERT_NE(ratio(bus5), ratio(bus6));
  TTSMapPowerSystem& map = s.Setup.Map();
  for (const TLine& l : lines) {
    SCOPED_TRACE(l.Rectifier->GetBusNum());
    const auto* twin = static_cast<const TTxDCLineObject*>(map.EngineObjectOf(l.Line));
    ASSERT_NE(twin, nullptr);
    EXPECT_EQ(twin->RectifierNumber, l.Rectifier->GetBusNum());
    EXPECT_EQ(twin->InverterNumber, l.Inverter->GetBusNum());
    for (std::size_t k = 0; k < l.Flows.size(); ++k)
      EXPECT_NEAR(l.Line->GetFlows()[k], l.Flows[k] * ratio(k < 2 ? l.Rectifier : l.Inverter), 1e-6) << k;
  }
  for (const TRecord& r : records) {
    SCOPED_TRACE(r.Number);
    const auto* twin = static_cast<const TTxMTDCLineObject*>(map.EngineObjectOf(r.Record));
    if (r.InService) {
      ASSERT_NE(twin, nullptr);
      EXPECT_EQ(twin->Number, r.Number);
    }
    for (const TConverter& c : r.Converters) {
      EXPECT_NEAR(c.Converter->GetP(), r.InService ? c.P * ratio(c.Bus) : 0.0, 1e-6);
      EXPECT_NEAR(c.Converter->GetQ(), r.InService ? c.Q * ratio(c.Bus) : 0.0, 1e-6);
    }
  }
}

// Elements deleted while a paused run holds its map of the case (a load, a generator, a
// branch, a bus with what hangs on it, a multi-terminal record with its converters): no
// link, map record, result column, result event or validation row points at them, the map's
// records keep their places (the summaries go by place), and the power flow saved before
// the run, which named them, goes; a transfer after the deletion saves the case's values
// of then, and the restore brings those back (the generators' outputs are compared).
TEST_F(Case9ControllerRun, ElementsDeletedWhileAMapExistsLeaveNothingPointingAtThem) {
  TBus* bus5 = Ps.GetBusByNumber(5);
  TBus* bus6 = Ps.GetBusByNumber(6);
  TMultiTerminalDC* record = test::AddRecord(Ps, KyMTDCModePower, 5);
  test::AddDCBus(*record, 1, bus5);
  test::AddDCBus(*record, 2, bus6);
  test::AddConverter(*record, test::ConverterData(bus5, KyMTDCRectifier, 30))->SetPQ(0.3, 0.1);
  test::AddConverter(*record, test::ConverterData(bus6, KyMTDCInverter, 29))->SetPQ(-0.29, 0.08);
  // Results stored for the generator and the bus that go.
  Ps.GetGenByBusAndID(3, "1")->SetResultSavingFlag(KyFieldTypeTSSaveAll, true);
  Ps.GetBusByNumber(9)->SetResultSavingFlag(KyFieldTypeTSSaveAll, true);
  TSession s(Ps.TSSolution());
  ASSERT_TRUE(s.Setup.Validate(false, false));
  s.Controller.RunUntil(0.5, "0.5");
  ASSERT_EQ(s.Setup.EngineState(), TxEnginePaused);
  TTSMapPowerSystem& map = s.Setup.Map();
  const TTSResults* results = s.Store.Results();
  ASSERT_NE(results, nullptr);
  ASSERT_NE(map.EngineObjectOf(record), nullptr);
  const auto placesInMap = [&map] {
    return std::vector<std::size_t>{map.BusRecords.size(),    map.GenRecords.size(),    map.LoadRecords.size(),
                                    map.BranchRecords.size(), map.DCLineRecords.size(), map.MTDCRecords.size(),
                                    map.MTDCConverterRecords.size()};
  };
  const std::vector<std::size_t> places = placesInMap();

  struct TRow {
    const char* What;
    std::function<TKyObject*()> Element;
  };
  const TRow rows[] = {
      {"a load", [&] { return static_cast<TKyObject*>(Ps.GetBusByNumber(5)->Loads().front()); }},
      // Unit 2: the validation's row on its exciter record goes with it.
      {"a generator", [&] { return static_cast<TKyObject*>(Ps.GetGenByBusAndID(2, "1")); }},
      {"a branch", [&] { return static_cast<TKyObject*>(Branch(4, 5) != nullptr ? Branch(4, 5) : Branch(5, 4)); }},
      {"a bus with its load and branches", [&] { return static_cast<TKyObject*>(Ps.GetBusByNumber(9)); }},
      {"a multi-terminal record with its converters", [&] { return static_cast<TKyObject*>(record); }},
  };
  int columnsLetGo = 0;
  double until = 0.5;
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.What);
    TKyObject* element = row.Element();
    ASSERT_NE(element, nullptr);
    ASSERT_TRUE(s.Setup.TransferToPowerFlow(true));
    ASSERT_TRUE(s.Setup.HoldsTransferredValues());
    // What goes with the element.
    std::set<const TKyObject*> gone{element};
    if (auto* bus = dynamic_cast<TBus*>(element)) {
      for (TBusLoad* l : bus->Loads()) gone.insert(l);
      for (TTRLine* b = Ps.FirstBranch(); b != nullptr; b = b->NextBranch())
        if (b->GetFromBus() == bus || b->GetToBus() == bus) gone.insert(b);
    }
    if (record == element) {
      for (const auto& c : record->Converters()) gone.insert(c.get());
      record = nullptr;
    }
    for (int c = 1; c <= results->ColumnCount(); ++c) columnsLetGo += gone.count(results->ColumnElement(c)) > 0 ? 1 : 0;
    ASSERT_TRUE(Ps.DeleteObject(element));

    const std::vector<const TKyObject*> elements = CaseElements(Ps);
    const std::set<const TKyObject*> live(elements.begin(), elements.end());
    for (const TKyObject* e : gone) {
      EXPECT_EQ(live.count(e), 0U);
      EXPECT_EQ(map.EngineObjectOf(e), nullptr);
    }
    const auto expectLiveOrNone = [&live](const TKyObject* e) { EXPECT_TRUE(e == nullptr || live.count(e) == 1); };
    const auto expectRecords = [&](const auto& records) {
      for (const auto& r : records) {
        expectLiveOrNone(r->CaseElement);
        // A record without its element answers no case field.
        if (r->CaseElement == nullptr) {
          EXPECT_EQ(r->SGGetField(KyFieldGenMW, 0, 8, 3), "");
        }
      }
    };
    expectRecords(map.BusRecords);
    expectRecords(map.GenRecords);
    expectRecords(map.LoadRecords);
    expectRecords(map.BranchRecords);
    expectRecords(map.MTDCRecords);
    expectRecords(map.MTDCConverterRecords);
    EXPECT_EQ(placesInMap(), places);
    for (int c = 1; c <= results->ColumnCount(); ++c) expectLiveOrNone(results->ColumnElement(c));
    for (int e = 1; e <= results->EventCount(); ++e) expectLiveOrNone(results->Event(e)->Element);
    // Validation rows name elements or the model records of live elements.
    const auto ownerOf = [](const TKyObject* e) {
      const auto* model = dynamic_cast<const TTSGenericObject*>(e);
      return model != nullptr ? model->GetOwner() : e;
    };
    for (auto* validation : {&Ps.TSSolution().Errors(), &Ps.TSSolution().Warnings(), &Ps.TSSolution().Others()})
      for (const auto& r : *validation) expectLiveOrNone(ownerOf(r->GetObject()));
    // The saved power flow named the element: it went, and the case's values are its own.
    EXPECT_FALSE(s.Setup.HoldsTransferredValues());
    EXPECT_FALSE(s.Setup.HasSavedStateForRun());

    // The run goes on; a transfer saves the values of now first, and the restore brings back
    // the generators' outputs of now.
    const auto outputs = [this] {
      std::vector<double> out;
      for (const TGen* g : Ps.Gens()) out.insert(out.end(), {g->GetGenMW(), g->GetMvar()});
      return out;
    };
    const std::vector<double> now = outputs();
    until += 0.1;
    s.Controller.RunUntil(until, "t");
    ASSERT_EQ(s.Setup.EngineState(), TxEnginePaused);
    ASSERT_TRUE(s.Setup.TransferToPowerFlow(true));
    EXPECT_NE(outputs(), now);
    ASSERT_TRUE(s.Setup.RestoreStateAfterRun());
    EXPECT_EQ(outputs(), now);
    EXPECT_FALSE(s.Setup.HoldsTransferredValues());
  }
  // The columns of the generator and of the bus.
  EXPECT_GT(columnsLetGo, 1);
}

// An element the saved power flow never named (a load added during the paused run) goes
// without dropping it: the restore still brings the case back to its values before the run.
TEST_F(Case9ControllerRun, ADeletionTheSavedPowerFlowNeverNamedKeepsIt) {
  TSession s(Ps.TSSolution());
  ASSERT_TRUE(s.Setup.Validate(false, false));
  s.Controller.RunUntil(0.5, "0.5");
  ASSERT_EQ(s.Setup.EngineState(), TxEnginePaused);
  ASSERT_TRUE(s.Setup.TransferToPowerFlow(true));
  ASSERT_TRUE(s.Setup.HasSavedStateForRun());
  TBus* bus = Ps.GetBusByNumber(7);
  TBusLoad* added = bus->AddLoad(new TBusLoad(bus->GetUniqueLoadID("9"), 1, bus, bus->GetAreaNum(), bus->GetZoneNum(),
                                              0.05F, 0.01F, 0, 0, 0, 0, 1.0F, 1.0F),
                                 false);
  ASSERT_NE(added, nullptr);
  ASSERT_TRUE(Ps.DeleteObject(added));
  EXPECT_TRUE(s.Setup.HasSavedStateForRun());
  EXPECT_TRUE(s.Setup.HoldsTransferredValues());
  // A load it named drops it.
  ASSERT_TRUE(Ps.DeleteObject(Ps.GetBusByNumber(5)->Loads().front()));
  EXPECT_FALSE(s.Setup.HasSavedStateForRun());
}

// A multi-terminal record frees its DC buses, converters and DC links without a word about
// each: the validation rows that name the record or any of its parts let go with it.
TEST_F(Case9ControllerRun, ValidationRowsNamingAMultiTerminalRecordOrItsPartsLetGoWithIt) {
  TMultiTerminalDC* record = test::AddRecord(Ps, KyMTDCModePower, 5);
  test::AddDCBus(*record, 1, Ps.GetBusByNumber(5));
  test::AddDCBus(*record, 2, Ps.GetBusByNumber(6));
  test::AddConverter(*record, test::ConverterData(Ps.GetBusByNumber(5), KyMTDCRectifier, 30));
  test::AddConverter(*record, test::ConverterData(Ps.GetBusByNumber(6), KyMTDCInverter, 29));
  test::AddDCLink(*record, 1, 2, 5);
  std::vector<TKyObject*> named{record};
  for (const auto& b : record->Buses()) named.push_back(b.get());
  for (const auto& c : record->Converters()) named.push_back(c.get());
  for (const auto& l : record->Lines()) named.push_back(l.get());
  ASSERT_EQ(named.size(), 6U);
  TKyTSValidationObjectVector& rows = Ps.TSSolution().Warnings();
  for (TKyObject* element : named) AddValidationRow(rows, element, "names a part");
  ASSERT_TRUE(Ps.DeleteObject(record));
  ASSERT_EQ(rows.size(), named.size());
  for (const auto& row : rows) EXPECT_EQ(row->GetObject(), nullptr);
}

}  // namespace case9_controller_run_test
}  // namespace ky
