// Snapshots of a paused run on the shared nine-bus pair: what the engine writes, a resumed
// run that ends where the uninterrupted run ends, delay-block contents, and damaged
// streams that leave the snapshot cleared.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "files/NativeCaseFile.h"
#include "foundation/Complex.h"
#include "foundation/KyStream.h"
#include "network/buses/Bus.h"
#include "network/buses/SwitchedShunt.h"
#include "stability/engine/Blocks.h"
#include "stability/run/Case9RunFixture.h"
#include "stability/run/TSRunCaseServices.h"
#include "stability/run/TSSnapShotEngine.h"

namespace ky {
namespace ts_snapshot_test {

// Where the state vector's count lies: after the layout, the two times, the run state, the
// state change time, the step, the step mode, the three counters and the angle shift.
constexpr std::size_t kStatesAt = 52;

class TNoStore : public TTSRunResultStore {
 public:
  bool HasStore() const override { return false; }
  bool NeedsNewStore() const override { return true; }
  bool ReadResults(TKyStream&, bool, std::string&) override { return true; }
  void ClearResults() override {}
  void FreeResults() override {}
  bool SolveSeconds(double&) const override { return false; }
};

class Case9Snapshot : public test::Case9RunFixture {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(test::Case9RunFixture::SetUp());
    AddEvents();
    Ps.TSSolution().Options().EndTime = SecondsToMinuteMicros(2.0);
  }
  virtual void AddEvents() { AddFaultAtBus8(); }

  // A controller over the case; with a snapshot it resumes the paused run it holds.
  struct TSession {
    TTSRunSetup Setup;
    TTSRunCaseServices Services;
    TNoStore Store;
    TTSRunController Controller;
    TSession(TTSSolution& solution, TTSSnapShot* snapshot)
        : Setup(solution), Services(Setup, snapshot), Controller(Services, Store) {
      Controller.Open();
    }
    std::vector<double> States() {
      std::vector<double> out;
      TTxIntegrationObject& integrator = Setup.Engine()->Integrator();
      for (int i = 1; i <= integrator.StateCount(); ++i) out.push_back(integrator.GetState(i));
      return out;
    }
    // The states followed by the bus voltage magnitudes and angles.
    std::vector<double> StatesAndVoltages() {
      std::vector<double> out = States(), magnitudes, angles;
      Setup.Engine()->PowerSystemOf().BusVoltageTable(magnitudes, angles);
      out.insert(out.end(), magnitudes.begin(), magnitudes.end());
      out.insert(out.end(), angles.begin(), angles.end());
      return out;
    }
  };

  // Drives a fresh session, writes the engine's snapshot stream and reads it back.
  void ReadSnapshotAfter(const std::function<void(TTSRunController&)>& drive, std::uint8_t state,
                         TKyMemoryStream& stream, TTSSnapShot& snapshot) {
    {
      TSession s(Ps.TSSolution(), nullptr);
      drive(s.Controller);
      ASSERT_EQ(s.Setup.EngineState(), state);
      ASSERT_TRUE(WriteTSSnapShotFromEngine(stream, 230, *s.Setup.Engine()));
      s.Controller.RestorePowerFlow();
    }
    std::string error;
    stream.SetPosition(0);
    ASSERT_TRUE(snapshot.ReadFromStream(stream, 230, error)) << error;
  }

  // The states and bus voltages at the end of a run from the start.
  std::vector<double> UninterruptedEnd() {
    TSession s(Ps.TSSolution(), nullptr);
    s.Controller.Run();
    EXPECT_EQ(s.Setup.EngineState(), TxEngineFinished);
    return s.StatesAndVoltages();
  }
  // Continues a resumed session to its end, which matches the uninterrupted run's end.
  static void ExpectContinuedEnd(TSession& resumed, const std::vector<double>& uninterrupted) {
    resumed.Controller.PauseContinue();
    ASSERT_EQ(resumed.Setup.EngineState(), TxEngineFinished);
    const std::vector<double> continued = resumed.StatesAndVoltages();
    ASSERT_EQ(continued.size(), uninterrupted.size());
    for (std::size_t i = 0; i < continued.size(); ++i) EXPECT_NEAR(continued[i], uninterrupted[i], 1e-6) << i;
  }
};

TEST_F(Case9Snapshot, APausedRunSavedAndResumedEndsWhereTheUninterruptedRunEnds) {
  const std::vector<double> uninterrupted = UninterruptedEnd();
  TKyMemoryStream stream;
  TTSSnapShot snapshot;
  ReadSnapshotAfter([](TTSRunController& c) { c.RunUntil(1.0, "1.0"); }, TxEnginePaused, stream, snapshot);
  EXPECT_EQ(stream.Position(), stream.Size());
  EXPECT_TRUE(snapshot.HoldsPausedRun());
  EXPECT_EQ(snapshot.PresentTime.Micros, 1000000);
  EXPECT_EQ(snapshot.StepCount, 250);
  EXPECT_EQ(snapshot.AppliedEventCount, 3);
  EXPECT_EQ(snapshot.BusVoltageMagnitudes.size(), 9U);
  // The fault is cleared by then; only the opened line differs from the start.
  EXPECT_TRUE(snapshot.Buses.empty());
  ASSERT_EQ(snapshot.ACLines.size(), 1U);
  EXPECT_FALSE(snapshot.ACLines[0].Enabled);
  EXPECT_EQ(snapshot.ACLines[0].From * snapshot.ACLines[0].To, 72);
  // Written back from what it holds, the snapshot gives the engine's bytes again.
  TKyMemoryStream again;
  ASSERT_TRUE(snapshot.WriteToStream(again, 230));
  EXPECT_EQ(again.Size(), stream.Size());
  EXPECT_EQ(std::memcmp(again.Memory(), stream.Memory(), static_cast<std::size_t>(stream.Size())), 0);

  TSession resumed(Ps.TSSolution(), &snapshot);
  EXPECT_EQ(resumed.Controller.Status(), "Paused at 1.000    ");
  EXPECT_TRUE(resumed.Controller.Controls().PauseShowsContinue);
  // Applying consumes the snapshot.
  EXPECT_FALSE(snapshot.HoldsPausedRun());
  ExpectContinuedEnd(resumed, uninterrupted);
}

// Generator 3 tripped at 0.1 s and nothing else: only the generator's status in the
// snapshot tells the resumed engine's network that the machine is gone.
class Case9GeneratorTripSnapshot : public Case9Snapshot {
 protected:
  void AddEvents() override { AddEvent(Ps.GetGenByBusAndID(3, "1"), "OPEN", 0.1); }
};

TEST_F(Case9GeneratorTripSnapshot, TheResumedRunSolvesTheNetworkWithoutTheTrippedGenerator) {
  const std::vector<double> uninterrupted = UninterruptedEnd();
  TKyMemoryStream stream;
  TTSSnapShot snapshot;
  ReadSnapshotAfter([](TTSRunController& c) { c.RunUntil(0.5, "0.5"); }, TxEnginePaused, stream, snapshot);
  ASSERT_EQ(snapshot.Generators.size(), 1U);
  EXPECT_FALSE(snapshot.Generators[0].Enabled);
  EXPECT_TRUE(snapshot.Buses.empty());
  EXPECT_TRUE(snapshot.ACLines.empty());
  TSession resumed(Ps.TSSolution(), &snapshot);
  ExpectContinuedEnd(resumed, uninterrupted);
}

// A fixed shunt at bus 5 closed at 0.1 s and nothing else: the snapshot holds the applied
// events' count, from which the resumed engine closes the shunt again.
class Case9SwitchedShuntSnapshot : public Case9Snapshot {
 protected:
  void AddEvents() override {
    TBus* bus = Ps.GetBusByNumber(5);
    const std::array<float, 10> mvar{};
    const std::array<std::int16_t, 10> steps{};
    auto* shunt = new TSwitchedSHunt(bus, bus, 0, KySSModeFixed, 0, 1.1F, 0.9F, 0.5F, mvar, steps, false, "7",
                                     KySSRegulatesVolt, 0.0F, 0.0F, 0.0F);
    TSwitchedShuntList(*bus).AddShunt(shunt);
    AddEvent(shunt, "CLOSE", 0.1);
  }
};

TEST_F(Case9SwitchedShuntSnapshot, TheResumedRunKeepsTheShuntTheEventsClosed) {
  const std::vector<double> uninterrupted = UninterruptedEnd();
  TKyMemoryStream stream;
  TTSSnapShot snapshot;
  ReadSnapshotAfter([](TTSRunController& c) { c.RunUntil(0.5, "0.5"); }, TxEnginePaused, stream, snapshot);
  EXPECT_EQ(snapshot.AppliedEventCount, 1);
  TSession resumed(Ps.TSSolution(), &snapshot);
  ExpectContinuedEnd(resumed, uninterrupted);
}

// The whole case in the native file and back into a fresh case.
std::vector<std::uint8_t> SaveCase(TPowerSystem& ps) {
  TKyMemoryStream stream;
  std::string error;
  EXPECT_TRUE(WriteBinaryCase(stream, ps, KyCaseFileVersion, TNativeCaseForm::Standard, error)) << error;
  return stream.Bytes();
}

void OpenCase(const std::vector<std::uint8_t>& bytes, TPowerSystem& ps) {
  TKyMemoryStream stream(bytes);
  TNativeCaseReadOptions options;
  options.ApplySettings = false;
  TNativeCaseReadResult result;
  ASSERT_TRUE(ReadBinaryCase(stream, ps, options, result)) << result.ErrorText;
}

// A run paused at 1 s and the case saved: through the snapshot command (the storage option
// is 3 for the save and comes back), with option 3 of its own, with the option off, and with
// option 3 after the engine was released; and a finished run saved with option 3. The case
// opened again resumes the paused run only when the save had option 3 and an engine, and the
// run resumed from it ends where the uninterrupted run ends. The snapshot command saves the
// regular power flow although the run until transferred the engine's state; a save of its
// own is made without that transfer, since the engine resumed is initialised from the case's
// power flow.
TEST_F(Case9Snapshot, ACaseSavedWithItsPausedRunResumesItWhenOpenedAgain) {
  const std::vector<double> uninterrupted = UninterruptedEnd();
  enum class TSave { SnapshotCommand, OptionThree, OptionOff, AfterRelease, Finished };
  struct TRow {
    TSave Save;
    bool Resumes;
  };
  for (const TRow& row : {TRow{TSave::SnapshotCommand, true}, TRow{TSave::OptionThree, true},
                          TRow{TSave::OptionOff, false}, TRow{TSave::AfterRelease, false},
                          TRow{TSave::Finished, false}}) {
    SCOPED_TRACE(static_cast<int>(row.Save));
    TTSOptionValues& options = Ps.TSSolution().Options();
    options.StorageOption = row.Save == TSave::SnapshotCommand || row.Save == TSave::OptionOff ? 0 : 3;
    options.TransferOnRunUntil = row.Save == TSave::SnapshotCommand;
    std::vector<std::uint8_t> saved;
    {
      TSession s(Ps.TSSolution(), nullptr);
      s.Controller.SaveCaseWithSnapshot = [&] { saved = SaveCase(Ps); };
      if (row.Save == TSave::Finished) {
        s.Controller.Run();
        ASSERT_EQ(s.Setup.EngineState(), TxEngineFinished);
      } else {
        s.Controller.RunUntil(1.0, "1.0");
        ASSERT_EQ(s.Setup.EngineState(), TxEnginePaused);
      }
      if (row.Save == TSave::SnapshotCommand) {
        ASSERT_TRUE(s.Controller.Controls().SaveSnapshot);
        s.Controller.SaveSnapshot();
        EXPECT_EQ(options.StorageOption, 0);
      } else {
        if (row.Save == TSave::AfterRelease) s.Controller.Shutdown();
        EXPECT_EQ(Ps.TSSolution().HasEngine(), row.Save != TSave::AfterRelease);
        saved = SaveCase(Ps);
      }
      s.Controller.RestorePowerFlow();
    }
    EXPECT_FALSE(Ps.TSSolution().HasEngine());
    TOPFSystem reopened{"Reopened"};
    OpenCase(saved, reopened);
    ASSERT_EQ(reopened.TSSolution().SnapShot().HoldsPausedRun(), row.Resumes);
    TSession resumed(reopened.TSSolution(), nullptr);
    if (!row.Resumes) {
      EXPECT_EQ(resumed.Controller.Status(), "Not Initialized");
      continue;
    }
    EXPECT_EQ(resumed.Controller.Status(), "Paused at 1.000    ");
    EXPECT_FALSE(reopened.TSSolution().SnapShot().HoldsPausedRun());
    // The power flow shows the resumed run.
    EXPECT_TRUE(resumed.Setup.HoldsTransferredValues());
    ExpectContinuedEnd(resumed, uninterrupted);
  }
}

// A case opened with a paused run and saved again before the run is resumed keeps the run.
TEST_F(Case9Snapshot, ACaseSavedAgainBeforeItsPausedRunResumesKeepsTheRun) {
  const std::vector<double> uninterrupted = UninterruptedEnd();
  Ps.TSSolution().Options().StorageOption = 3;
  Ps.TSSolution().Options().TransferOnRunUntil = false;
  std::vector<std::uint8_t> saved;
  {
    TSession s(Ps.TSSolution(), nullptr);
    s.Controller.RunUntil(1.0, "1.0");
    saved = SaveCase(Ps);
    s.Controller.RestorePowerFlow();
  }
  TOPFSystem reopened{"Reopened"};
  OpenCase(saved, reopened);
  ASSERT_TRUE(reopened.TSSolution().SnapShot().HoldsPausedRun());
  TOPFSystem again{"Again"};
  OpenCase(SaveCase(reopened), again);
  ASSERT_TRUE(again.TSSolution().SnapShot().HoldsPausedRun());
  TSession resumed(again.TSSolution(), nullptr);
  EXPECT_EQ(resumed.Controller.Status(), "Paused at 1.000    ");
  ExpectContinuedEnd(resumed, uninterrupted);
}

// Under the default reference (the average rotor angle) the run turns the whole system
// every step; the bus frequency measurements follow the angles without those turns. A run
// paused at 1 s, saved with the case, opened again and continued keeps the turns it made:
// every bus's frequency and angle (turned and not) at every 20 ms to the end are those of
// the run that was never paused.
TEST_F(Case9Snapshot, AResumedRunKeepsTheAngleShiftItsBusFrequenciesFollow) {
  TTSOptionValues& options = Ps.TSSolution().Options();
  options.StorageOption = 3;
  options.TransferOnRunUntil = false;
  ASSERT_EQ(options.AngleReferenceOption, 0);
  // The engine's buses measure their frequency in their island.
  Ps.DetermineIslands(true, false);
  // Per point, per bus: frequency deviation, angle, angle without the turns.
  const auto trajectory = [](TSession& s) {
    std::vector<double> out;
    for (int k = 0; k <= 50; ++k) {
      if (k > 0) s.Controller.RunUntil(1.0 + 0.02 * k, "t");
      for (const auto& bus : s.Setup.Engine()->PowerSystemOf().Buses) {
        out.push_back(bus->FrequencyDeviation());
        out.push_back(ComplexArg(bus->V));
        out.push_back(bus->AngleNoShift());
      }
    }
    EXPECT_EQ(s.Setup.EngineState(), TxEngineFinished);
    return out;
  };
  std::vector<double> uninterrupted;
  std::vector<std::uint8_t> saved;
  double shiftAtPause = 0;
  {
    TSession s(Ps.TSSolution(), nullptr);
    s.Controller.RunUntil(1.0, "1.0");
    ASSERT_EQ(s.Setup.EngineState(), TxEnginePaused);
    shiftAtPause = s.Setup.Engine()->PowerSystemOf().TotalAngleShift;
    saved = SaveCase(Ps);
    uninterrupted = trajectory(s);
    s.Controller.RestorePowerFlow();
  }
  // The measurements are there, and the shift is large enough to show: lost, it makes a jump
  // of about shift / (2 pi 60 T) in frequency.
  EXPECT_GT(std::fabs(uninterrupted[0]), 1e-3);
  EXPECT_GT(std::fabs(shiftAtPause), 1e-3);
  TOPFSystem reopened{"Reopened"};
  OpenCase(saved, reopened);
  reopened.DetermineIslands(true, false);
  ASSERT_TRUE(reopened.TSSolution().SnapShot().HoldsPausedRun());
  EXPECT_EQ(reopened.TSSolution().SnapShot().TotalAngleShift, shiftAtPause);
  TSession resumed(reopened.TSSolution(), nullptr);
  ASSERT_EQ(resumed.Controller.Status(), "Paused at 1.000    ");
  EXPECT_EQ(resumed.Setup.Engine()->PowerSystemOf().TotalAngleShift, shiftAtPause);
  const std::vector<double> continued = trajectory(resumed);
  ASSERT_EQ(continued.size(), uninterrupted.size());
  double worst = 0;
  for (std::size_t i = 0; i < continued.size(); ++i)
    worst = std::max(worst, std::fabs(continued[i] - uninterrupted[i]));
  EXPECT_LE(worst, 1e-12);
  resumed.Controller.RestorePowerFlow();
}

// Branch 8-9 opened at 0.05 s and bus 8 faulted at 0.1 s, paused at 0.15 s: the stream
// holds one bus record (section 1000) and one AC line record (section 1300) and no other
// section; unchanged elements are not written. Applied to a fresh engine, an applied-event
// count of 0 leaves the engine's count as it is, and the snapshot is left empty; applied
// twice, the second time changes nothing.
class Case9OpenedAndFaultedSnapshot : public Case9Snapshot {
 protected:
  void AddEvents() override {
    TTRLine* line = Branch(8, 9) != nullptr ? Branch(8, 9) : Branch(9, 8);
    ASSERT_NE(line, nullptr);
    AddEvent(line, "OPEN BOTH", 0.05);
    AddEvent(Ps.GetBusByNumber(8), "FAULT 3PB SOLID", 0.1);
  }
};

TEST_F(Case9OpenedAndFaultedSnapshot, OnlyTheChangedElementsAreWrittenAndApplyingEmptiesTheSnapshot) {
  TKyMemoryStream stream;
  TTSSnapShot snapshot;
  ReadSnapshotAfter([](TTSRunController& c) { c.RunUntil(0.15, "0.15"); }, TxEnginePaused, stream, snapshot);
  ASSERT_EQ(snapshot.Buses.size(), 1U);
  EXPECT_EQ(snapshot.Buses[0].Number, 8);
  EXPECT_TRUE(snapshot.Buses[0].Faulted);
  ASSERT_EQ(snapshot.ACLines.size(), 1U);
  EXPECT_FALSE(snapshot.ACLines[0].Enabled);
  EXPECT_TRUE(snapshot.Loads.empty() && snapshot.Generators.empty());
  // The sections after the header and the three vectors, as tag and count.
  const std::vector<std::uint8_t> bytes = stream.Bytes();
  auto at = [&bytes](std::size_t offset, auto value) {
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
  };
  std::size_t pos = kStatesAt;
  for (int v = 0; v < 3; ++v) pos += 4 + 8 * static_cast<std::size_t>(at(pos, std::int32_t{}));
  std::vector<std::pair<std::uint16_t, std::int32_t>> sections;
  for (std::uint16_t tag = at(pos, std::uint16_t{}); tag != 0; tag = at(pos, std::uint16_t{})) {
    const std::int32_t count = at(pos + 2, std::int32_t{});
    sections.emplace_back(tag, count);
    pos += 6;
    if (tag == 1000) pos += static_cast<std::size_t>(count) * 22;
    if (tag == 1300) pos += 4 + 4 + 2 + static_cast<std::size_t>(at(pos + 8, std::int16_t{})) + 1 + 1 + 16 + 8;
    if (tag != 1000 && tag != 1300) break;
  }
  EXPECT_EQ(pos + 2, bytes.size());
  EXPECT_EQ(sections, (std::vector<std::pair<std::uint16_t, std::int32_t>>{{1000, 1}, {1300, 1}}));

  TSession fresh(Ps.TSSolution(), nullptr);
  fresh.Controller.ResetToStart();
  TTxSolutionObject& engine = *fresh.Setup.Engine();
  engine.SetAppliedEventCount(1);
  snapshot.AppliedEventCount = 0;
  ASSERT_TRUE(ApplyTSSnapShotToEngine(snapshot, &engine));
  EXPECT_EQ(engine.AppliedEventCount(), 1);
  EXPECT_EQ(snapshot.RunState, 1);
  EXPECT_TRUE(snapshot.States.empty() && snapshot.BusVoltageMagnitudes.empty() && snapshot.Buses.empty() &&
              snapshot.ACLines.empty() && snapshot.DelayBlocks.empty());
  // Applied again, the emptied snapshot changes nothing.
  const double present = engine.CurrentTimeSeconds();
  EXPECT_FALSE(ApplyTSSnapShotToEngine(snapshot, &engine));
  EXPECT_EQ(engine.CurrentTimeSeconds(), present);
  EXPECT_EQ(engine.AppliedEventCount(), 1);
}

// A paused snapshot whose counts of states or buses are not the engine's (saved before the
// models or buses changed, or damaged) is refused whole: the engine stays initialised at the
// start time, the snapshot kept, and the refusal is logged.
TEST_F(Case9Snapshot, ASnapshotThatDoesNotFitTheEngineLeavesItAtTheStart) {
  TKyMemoryStream stream;
  TTSSnapShot saved;
  ReadSnapshotAfter([](TTSRunController& c) { c.RunUntil(1.0, "1.0"); }, TxEnginePaused, stream, saved);
  const std::function<void(TTSSnapShot&)> damages[] = {
      [](TTSSnapShot& s) { s.States.pop_back(); },
      [](TTSSnapShot& s) {
        s.States.push_back(0);
        ++s.StateCount;
      },
      [](TTSSnapShot& s) { --s.StateCount; },
      [](TTSSnapShot& s) { s.BusVoltageMagnitudes.pop_back(); },
      [](TTSSnapShot& s) {
        s.BusVoltageMagnitudes.push_back(1);
        s.BusVoltageAngles.push_back(0);
      },
  };
  int row = 0;
  for (const auto& damage : damages) {
    SCOPED_TRACE(row++);
    TTSSnapShot snapshot = saved;
    damage(snapshot);
    TTSRunSetup setup(Ps.TSSolution());
    TTSRunCaseServices services(setup, &snapshot);
    TNoStore store;
    TTSRunController controller(services, store);
    std::vector<std::string> log;
    controller.LogLine = [&log](const std::string& line) { log.push_back(line); };
    controller.Open();
    ASSERT_NE(setup.Engine(), nullptr);
    EXPECT_EQ(setup.EngineState(), TxEngineInitialized);
    EXPECT_EQ(setup.Engine()->CurrentTimeSeconds(), 0.0);
    EXPECT_EQ(controller.Status(), "Initialized");
    EXPECT_TRUE(controller.Controls().Run && controller.Controls().RunUntil);
    EXPECT_TRUE(snapshot.HoldsPausedRun());
    ASSERT_FALSE(log.empty());
    EXPECT_NE(log.back().find("does not fit"), std::string::npos) << log.back();
    controller.RestorePowerFlow();
  }
}

// The section read again while a run's services hold the case's snapshot: the snapshot is
// read into the one they hold.
TEST_F(Case9Snapshot, TheSectionReadAgainFillsTheSnapshotTheServicesHold) {
  Ps.TSSolution().Options().StorageOption = 3;
  TKyMemoryStream section;
  std::string error;
  {
    TSession s(Ps.TSSolution(), nullptr);
    s.Controller.RunUntil(1.0, "1.0");
    ASSERT_TRUE(Ps.TSSolution().WriteTSOptions(section, 230, error)) << error;
    s.Controller.RestorePowerFlow();
  }
  TTSRunSetup setup(Ps.TSSolution());
  TTSRunCaseServices services(setup);
  ASSERT_FALSE(services.HasPausedSnapshot());
  const TTSSnapShot* held = &Ps.TSSolution().SnapShot();
  section.SetPosition(0);
  ASSERT_TRUE(Ps.TSSolution().ReadTSOptions(section, 230, error)) << error;
  EXPECT_EQ(&Ps.TSSolution().SnapShot(), held);
  EXPECT_TRUE(services.HasPausedSnapshot());
}

TEST_F(Case9Snapshot, ASnapshotOfAFinishedRunOpensNotInitialized) {
  TKyMemoryStream stream;
  TTSSnapShot snapshot;
  ReadSnapshotAfter([](TTSRunController& c) { c.Run(); }, TxEngineFinished, stream, snapshot);
  EXPECT_EQ(snapshot.RunState, TxEngineFinished);
  TSession reopened(Ps.TSSolution(), &snapshot);
  EXPECT_EQ(reopened.Controller.Status(), "Not Initialized");
  EXPECT_EQ(reopened.Setup.Engine(), nullptr);
}

TEST_F(Case9Snapshot, DelayBlocksKeepTheirPointsAndHeldValue) {
  TSession s(Ps.TSSolution(), nullptr);
  s.Controller.ResetToStart();
  TTxSolutionObject& engine = *s.Setup.Engine();
  TTxDelayBlock first(20000), second(20000);
  first.DelayInput = 0.5;
  first.AddTimePoint(TimeFromSeconds(0.1), 1.5);
  first.AddTimePoint(TimeFromSeconds(0.2), 2.5);
  engine.Integrator().DelayBlocks = {&first, &second};
  TKyMemoryStream stream;
  ASSERT_TRUE(WriteTSSnapShotFromEngine(stream, 230, engine));
  TTSSnapShot snapshot;
  std::string error;
  stream.SetPosition(0);
  ASSERT_TRUE(snapshot.ReadFromStream(stream, 230, error)) << error;
  ASSERT_EQ(snapshot.DelayBlocks.size(), 2U);
  EXPECT_EQ(snapshot.DelayBlocks[1].BlockIndex, 2);
  // A point earlier than the block's last point is not appended.
  snapshot.DelayBlocks[0].Points.push_back({9.0, SecondsToMinuteMicros(0.15)});
  TTxDelayBlock target(20000);
  target.AddTimePoint(TimeFromSeconds(5), 7);
  engine.Integrator().DelayBlocks = {&target};
  ASSERT_TRUE(ApplyTSSnapShotToEngine(snapshot, &engine));
  engine.Integrator().DelayBlocks.clear();
  EXPECT_EQ(target.DelayInput, 0.5);
  ASSERT_EQ(target.PointCount(), 2);
  EXPECT_EQ(target.Points()[1].Value, 2.5);
  EXPECT_EQ(snapshot.RunState, 1);
}

// The first layout (word 0) has no angle shift and reads with 0; a layout this program
// does not know and a shift that is not a number are refused.
TEST_F(Case9Snapshot, SnapshotLayoutsAndTheAngleShift) {
  TSession s(Ps.TSSolution(), nullptr);
  s.Controller.RunUntil(0.5, "0.5");
  TKyMemoryStream stream;
  ASSERT_TRUE(WriteTSSnapShotFromEngine(stream, 230, *s.Setup.Engine()));
  const std::vector<std::uint8_t> bytes = stream.Bytes();
  double written = 0;
  std::memcpy(&written, bytes.data() + kStatesAt - 8, 8);
  ASSERT_EQ(written, s.Setup.Engine()->PowerSystemOf().TotalAngleShift);
  ASSERT_NE(written, 0.0);
  struct TRow {
    const char* What;
    std::uint16_t Layout;
    bool WithShift;
    double Shift;
    const char* Refusal;  // null: read
  };
  const double nan = std::nan("");
  for (const TRow& row : {TRow{"first layout", 0, false, 0, nullptr}, TRow{"with the shift", 1, true, 0.25, nullptr},
                          TRow{"newer layout", 2, true, 0.25, "layout 2,"},
                          TRow{"shift not a number", 1, true, nan, "angle shift"},
                          TRow{"infinite shift", 1, true, HUGE_VAL, "angle shift"}}) {
    SCOPED_TRACE(row.What);
    std::vector<std::uint8_t> b = bytes;
    std::memcpy(b.data(), &row.Layout, 2);
    if (row.WithShift)
      std::memcpy(b.data() + kStatesAt - 8, &row.Shift, 8);
    else
      b.erase(b.begin() + kStatesAt - 8, b.begin() + kStatesAt);
    TKyMemoryStream part(b);
    TTSSnapShot snapshot;
    std::string error;
    const bool read = snapshot.ReadFromStream(part, 230, error);
    EXPECT_EQ(read, row.Refusal == nullptr) << error;
    if (row.Refusal != nullptr) {
      EXPECT_NE(error.find(row.Refusal), std::string::npos) << error;
      EXPECT_EQ(snapshot.RunState, 1);
      continue;
    }
    EXPECT_EQ(part.Position(), part.Size());
    EXPECT_EQ(snapshot.TotalAngleShift, row.Shift);
    EXPECT_EQ(snapshot.StepCount, 125);
    EXPECT_EQ(snapshot.States.size(), static_cast<std::size_t>(s.Setup.Engine()->Integrator().StateCount()));
  }
}

TEST_F(Case9Snapshot, DamagedStreamsLeaveTheSnapshotCleared) {
  TSession s(Ps.TSSolution(), nullptr);
  s.Controller.RunUntil(0.5, "0.5");
  TKyMemoryStream stream;
  ASSERT_TRUE(WriteTSSnapShotFromEngine(stream, 230, *s.Setup.Engine()));
  std::vector<char> bytes(static_cast<std::size_t>(stream.Size()));
  stream.SetPosition(0);
  stream.Read(bytes.data(), bytes.size());
  // Every cut short stream is refused.
  for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
    TKyMemoryStream part;
    part.Write(bytes.data(), cut);
    part.SetPosition(0);
    TTSSnapShot snapshot;
    snapshot.RunState = 3;
    std::string error;
    ASSERT_FALSE(snapshot.ReadFromStream(part, 230, error)) << cut;
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(snapshot.RunState, 1);
    EXPECT_TRUE(snapshot.States.empty());
  }
  // A count of states beyond the bytes left or below 0, and an unknown section.
  struct TRow {
    std::size_t Offset;
    std::int32_t Value;
  };
  for (const TRow& r : {TRow{kStatesAt, 0x7fffffff}, TRow{kStatesAt, -1}}) {
    std::vector<char> damaged = bytes;
    std::memcpy(damaged.data() + r.Offset, &r.Value, 4);
    TKyMemoryStream part;
    part.Write(damaged.data(), damaged.size());
    part.SetPosition(0);
    TTSSnapShot snapshot;
    std::string error;
    EXPECT_FALSE(snapshot.ReadFromStream(part, 230, error)) << r.Value;
    EXPECT_NE(error.find("count"), std::string::npos) << error;
  }
  std::vector<char> unknown = bytes;
  const std::uint16_t tag = 1400;
  std::memcpy(unknown.data() + unknown.size() - 2, &tag, 2);
  TKyMemoryStream part;
  part.Write(unknown.data(), unknown.size());
  part.SetPosition(0);
  TTSSnapShot snapshot;
  std::string error;
  EXPECT_FALSE(snapshot.ReadFromStream(part, 230, error));
  EXPECT_NE(error.find("1400"), std::string::npos) << error;
}

}  // namespace ts_snapshot_test
}  // namespace ky
