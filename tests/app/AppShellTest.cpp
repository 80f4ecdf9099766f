// The program's shell without widgets: the mode switches, the recent-case list, the archive
// of earlier case files, opening, saving and auto-saving the case.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "app/shell/AppStartup.h"
#include "app/shell/CaseHistory.h"
#include "app/shell/Program.h"
#include "app/shell/WindowPlacement.h"
#include "case/BusJacobianMatrix.h"
#include "case/PowerSystem.h"
#include "case/SystemState.h"
#include "case/basecase/BaseCase.h"
#include "case/YBus.h"
#include "files/CaseFileDispatch.h"
#include "files/NativeCaseFile.h"
#include "foundation/CaptionLookup.h"
#include "foundation/KyRegistry.h"
#include "foundation/StringClass.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/branches/TRLine.h"
#include "network/buses/Gen.h"
#include "network/groups/Area.h"
#include "network/groups/Island.h"
#include "network/groups/Zone.h"
#include "objects/KyDataModelHolder.h"
#include "objects/ModeFlags.h"
#include "powerflow/SolvePowerFlow.h"
#include "options/EnvironmentOptions.h"
#include "script/ScriptCommands.h"
#include "support/ScriptTestServices.h"
#include "support/TestCaptions.h"
#include "support/TestLogSinks.h"
#include "support/TestMessageSinks.h"
#include "support/TestTempPath.h"

namespace ky {
namespace app_shell_test {

namespace fs = std::filesystem;

void WriteText(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

std::string Msg(std::string_view key) { return WideToUTF8(GetMsgText("KyMain", key)); }

// The program's shell on a temporary folder, with a user who answers from a queue.
class ShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RunProgramStartup();
    folder_ = test::UniqueTempPath("shell");
    fs::create_directories(folder_);
    program_ = std::make_unique<TKyProgram>(&registry_);
    program_->Session().SetCurrentFolder(folder_.string());
    previousSink_ = SetKyMessageSink(&sink_);
    test::ResetScriptCaseState();
  }
  void TearDown() override {
    SetKyMessageSink(previousSink_);
    program_.reset();
    test::ResetScriptCaseState();
    TTesEnvironmentOptions::setSEOArchiveKYBFileChecked(false);
    std::error_code ec;
    fs::remove_all(folder_, ec);
  }
  // The IEEE 14-bus example as the program's case.
  void OpenExample() {
    fs::copy_file(fs::path(KY_RESOURCES_DIR) / "examples" / "ieee14.aux", folder_ / "ieee14.aux",
                  fs::copy_options::overwrite_existing);
    std::string error;
    ASSERT_TRUE(program_->Session().OpenCaseFile("ieee14.aux", 17, true, error)) << error;
  }
  TKyCaseSession& Session() { return program_->Session(); }

  test::TProgramCaptions captions_;
  TKyRegistry registry_;  // memory only
  fs::path folder_;
  std::unique_ptr<TKyProgram> program_;
  test::TQueuedAnswerSink sink_;
  IKyMessageSink* previousSink_ = nullptr;
};

// ---- Modes ----

TEST_F(ShellTest, TheModeSwitchesFollowTheirTable) {
  struct Row {
    const char* What;
    int StartMode;
    bool SwitchedBefore;
    int Command;
    bool WithCase;
    int Errors;
    bool CtgRunning, TimeStepRunning;
    int ExpectedMode;
    int ExpectedValidations;
    const char* ExpectedBoxKey;  // null: no box
  };
  const Row rows[] = {
      {"first switch runs in full", 1, false, 1, true, 0, false, false, 1, 1, nullptr},
      {"Run again after start-up does nothing", 1, true, 1, true, 0, false, false, 1, 0, nullptr},
      {"Edit to Run with a valid case", 0, true, 1, true, 0, false, false, 1, 1, nullptr},
      {"Edit to Run with errors stays", 0, true, 1, true, 2, false, false, 0, 1, "KYS_Msg_CaseHasValidationErrorsThatMust"},
      {"Edit to Run without a case", 0, true, 1, false, 0, false, false, 1, 0, nullptr},
      {"Run to Edit during a contingency run stays", 1, true, 0, true, 0, true, false, 1, 0,
       "KYS_Msg_ChosenSwitchToEditModeCTG:1"},
      {"Run to Edit during a time-step run stays", 1, true, 0, true, 0, false, true, 1, 0,
       "KYS_Msg_ChosenSwitchToEditModeTSS:1"},
      {"Run to Edit otherwise", 1, true, 0, true, 0, false, false, 0, 0, nullptr},
      {"Real-Time only raises its flag", 0, true, 2, true, 0, false, false, 0, 0, nullptr},
  };
  OpenExample();
  TPowerSystem* theCase = GetPowerSystem();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.What);
    int validations = 0;
    TKyAppModes::THooks hooks;
    hooks.CurrentCase = [&] { return row.WithCase ? theCase : nullptr; };
    hooks.Validate = [&](TPowerSystem&) {
      ++validations;
      return TKyCaseValidation{row.Errors, 1};
    };
    hooks.ContingencyRunning = [&] { return row.CtgRunning; };
    hooks.TimeStepRunning = [&] { return row.TimeStepRunning; };
    TKyAppModes modes(hooks);
    SetRunMode(row.StartMode == 1);
    if (row.SwitchedBefore) {
      // A first switch to the start mode, without a case.
      TKyAppModes::THooks none = hooks;
      none.CurrentCase = [] { return nullptr; };
      modes.SetHooks(none);
      modes.EnterMode(row.StartMode);
      modes.SetHooks(hooks);
    }
    sink_.boxes.clear();
    modes.EnterMode(row.Command);
    EXPECT_EQ(modes.Mode(), row.ExpectedMode);
    EXPECT_EQ(validations, row.ExpectedValidations);
    EXPECT_EQ(modes.RealTimeRequested(), row.Command == 2);
    if (row.ExpectedBoxKey) {
      ASSERT_EQ(sink_.boxes.size(), 1u);
      EXPECT_EQ(WideToUTF8(sink_.boxes[0].Text).rfind(Msg(row.ExpectedBoxKey), 0), 0u);
    } else {
      EXPECT_TRUE(sink_.boxes.empty());
    }
  }
}

TEST_F(ShellTest, TheEnterModeStatementSwitchesThroughTheProgramAndIsRefusedLikeTheButtons) {
  OpenExample();
  bool ctgRunning = true;
  TKyAppModes::THooks hooks;
  hooks.ContingencyRunning = [&] { return ctgRunning; };
  program_->Modes().SetHooks(hooks);
  program_->Modes().Start();
  ASSERT_EQ(program_->Modes().Mode(), 1);
  std::string error;
  EXPECT_FALSE(RunTypedScriptCommands("EnterMode(EDIT);", nullptr, error));
  EXPECT_EQ(program_->Modes().Mode(), 1);
  ctgRunning = false;
  EXPECT_TRUE(RunTypedScriptCommands("EnterMode(EDIT);", nullptr, error)) << error;
  EXPECT_EQ(program_->Modes().Mode(), 0);
  EXPECT_EQ(GetAppSubMode(), 0);
  EXPECT_TRUE(RunTypedScriptCommands("EnterMode(RUN, CONTINGENCY);", nullptr, error)) << error;
  EXPECT_EQ(program_->Modes().Mode(), 1);
  EXPECT_EQ(GetAppSubMode(), *KyFindAppSubMode("CONTINGENCY"));
}

// Entering Run mode builds what the solution needs and keeps a snapshot of the state it
// entered with; the diagrams are told the mode code both ways.
TEST_F(ShellTest, EnteringRunModeBuildsTheSolutionStructuresAndASnapshotOfTheEnteringState) {
  OpenExample();
  TPowerSystem& ps = *GetPowerSystem();
  std::vector<int> codes;
  TKyAppModes::THooks hooks;
  hooks.DiagramModeChanged = [&](int code) { codes.push_back(code); };
  program_->Modes().SetHooks(hooks);
  ASSERT_TRUE(program_->Modes().EnterEditMode());  // the open of an auxiliary file was in Edit mode
  ps.FreeSolutionStructures(true, true);
  ps.SetLastSolutionState(std::make_shared<TSystemState>(ps, false));
  TBus* bus = ps.Buses().back();
  const double entered = bus->GetVoltPU();

  ASSERT_TRUE(program_->Modes().EnterRunMode());
  ASSERT_TRUE(ps.IsYBusBuilt());
  EXPECT_TRUE(ps.GetYBus()->GetNetworkChanged());
  EXPECT_TRUE(ps.Jacobian().StructureBuilt());
  EXPECT_EQ(ps.GetLastSolutionState(), nullptr);
  // The OPF's snapshot is made on its first ask, not captured, and kept until the next entry.
  EXPECT_FALSE(ps.HasOPFSnapshot());
  TSystemState* opfSnapshot = ps.OPFSnapshot();
  ASSERT_NE(opfSnapshot, nullptr);
  EXPECT_FALSE(opfSnapshot->IsCaptured());
  EXPECT_EQ(ps.OPFSnapshot(), opfSnapshot);
  ASSERT_NE(ps.GetRunModeState(), nullptr);
  EXPECT_TRUE(ps.GetRunModeState()->IsCaptured());
  bus->SetVoltPolar(entered + 0.05, bus->GetAngleRad());
  ps.GetRunModeState()->Restore(false, false, false);
  EXPECT_DOUBLE_EQ(bus->GetVoltPU(), entered);
  EXPECT_EQ(program_->Modes().DiagramMode(), KyDiagramModeRun);
  // What Run mode built serves the solution.
  SolvePowerFlow(ps);
  EXPECT_EQ(ps.GetSolutionStatus(), 0);

  ASSERT_TRUE(program_->Modes().EnterEditMode());
  EXPECT_EQ(program_->Modes().DiagramMode(), KyDiagramModeEdit);
  EXPECT_EQ(codes, (std::vector<int>{KyDiagramModeRun, KyDiagramModeEdit}));
  // A stored base case not shown is compared again on its next use.
  TPSBaseCase* baseCase = SetPresentAsBaseCase(ps);
  baseCase->SetNeedsRelink(false);
  ASSERT_TRUE(program_->Modes().EnterRunMode());
  EXPECT_TRUE(baseCase->NeedsRelink());
  EXPECT_FALSE(ps.HasOPFSnapshot());
  ASSERT_NE(ps.OPFSnapshot(), nullptr);
  ClearBaseCase(&ps, false);
  ASSERT_TRUE(program_->Modes().EnterEditMode());
  // A snapshot names elements: deleting one drops it with the others.
  ps.FreeStateSnapshots();
  EXPECT_EQ(ps.GetRunModeState(), nullptr);
  EXPECT_FALSE(ps.HasOPFSnapshot());
  EXPECT_EQ(ps.OPFSnapshot(), nullptr);
}

// Entering Run mode leaves every bus in the area its number names and the tie lines a fresh
// link of the whole case would give, whether the number was written before the switch (the
// case check links it) or by a window while the switch runs, marking the links stale.
TEST_F(ShellTest, EnteringRunModeLinksTheAreasAsTheBusesNameThem) {
  OpenExample();
  TPowerSystem& ps = *GetPowerSystem();
  using TTies = std::vector<std::tuple<int, const TPSElement*, int, int>>;
  const auto ties = [&ps] {
    TTies all;
    for (const TArea* area : ps.Areas())
      for (const auto& tie : area->TieLines())
        all.emplace_back(area->GetNumber(), tie->GetObject(), tie->GetKind(), tie->GetStoredSign());
    for (const TZone* zone : ps.Zones())
      for (const auto& tie : zone->TieLines())
        all.emplace_back(-zone->GetNumber(), tie->GetObject(), tie->GetKind(), tie->GetStoredSign());
    return all;
  };
  struct Row {
    const char* What;
    int Area;
    bool ByTheWindow;
  };
  const Row rows[] = {
      {"written before the switch", 71, false},
      {"written by a window during the switch", 72, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.What);
    ASSERT_TRUE(program_->Modes().EnterEditMode());
    TBus* bus = ps.Buses().back();
    TKyAppModes::THooks hooks;
    if (row.ByTheWindow)
      hooks.DiagramModeChanged = [&](int code) {
        if (code != KyDiagramModeRun) return;
        bus->SetAreaNum(row.Area);
        ps.InvalidateGroupTieLists();
      };
    else
      bus->SetAreaNum(row.Area);
    program_->Modes().SetHooks(hooks);
    ASSERT_TRUE(program_->Modes().EnterRunMode());
    ASSERT_NE(bus->GetArea(), nullptr);
    EXPECT_EQ(bus->GetArea()->GetNumber(), row.Area);
    const TTies entered = ties();
    EXPECT_FALSE(entered.empty());
    ps.RelinkAreasAndZones(true, true, true);
    EXPECT_EQ(entered, ties());
    program_->Modes().SetHooks({});
  }
}

// Entering Run mode gives the islands, bus types, start voltages and snapshot of the switch
// that forms the islands again after the case check (with a new slack allowed), whether
// nothing changed since the check, an island was cut off before the switch, a window cuts one
// off during it, joins a dead one again or makes a bus of a dead one a slack bus.
TEST_F(ShellTest, EnteringRunModeGivesTheIslandsOfFormingThemAgain) {
  // Buses 6, 11, 12 and 13 (a unit and loads) and the three branches that join them to the
  // rest.
  const auto setBranches = [](TPowerSystem& ps, std::uint8_t status) {
    for (const auto& [from, to] : {std::pair{5, 6}, std::pair{10, 11}, std::pair{13, 14}}) {
      TTRLine* branch = ps.FindBranch(from, to, "1");
      ASSERT_NE(branch, nullptr) << from << "-" << to;
      branch->SetStatus(status);
    }
  };
  using TBusStates = std::vector<std::tuple<int, std::int16_t, bool, int, double, double>>;
  const auto busStates = [](const TPowerSystem& ps) {
    TBusStates all;
    for (const TBus* bus : ps.Buses()) {
      const TIsland* island = bus->GetIsland();
      all.emplace_back(bus->GetBusNum(), bus->GetBusType(), bus->IsConnected(),
                       island && island->SlackBus ? island->SlackBus->GetBusNum() : 0, bus->GetVoltPU(),
                       bus->GetAngleRad());
    }
    return all;
  };
  struct Row {
    const char* What;
    int Before;  // -1 nothing, else the three branches' status before the switch
    int ByTheWindow;  // -1 nothing, else their status set by a window during it
    bool CutOffEnergised;
    int SlackByTheWindow = 0;  // a bus the window makes a slack bus during the switch
  };
  const Row rows[] = {
      {"nothing changed since the check", -1, -1, true},
      {"an island cut off before the switch", 0, -1, false},
      {"an island cut off by a window during the switch", -1, 0, true},
      {"a dead island joined again by a window during the switch", 0, 1, true},
      {"a bus of a dead island made a slack bus by a window during the switch", 0, -1, true, 6},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.What);
    // The switch, and then the same steps with the islands always formed again.
    std::vector<TBusStates> states;
    for (const bool formAgain : {false, true}) {
      OpenExample();
      TPowerSystem& ps = *GetPowerSystem();
      ASSERT_TRUE(program_->Modes().EnterEditMode());
      ps.FreeSolutionStructures(true, true);
      if (row.Before >= 0) setBranches(ps, static_cast<std::uint8_t>(row.Before));
      const auto window = [&] {
        if (row.ByTheWindow >= 0) setBranches(ps, static_cast<std::uint8_t>(row.ByTheWindow));
        if (row.SlackByTheWindow > 0) ps.GetBusByNumber(row.SlackByTheWindow)->SetBusType(KyBusTypeSlack);
      };
      if (formAgain) {
        ASSERT_EQ(ValidateCase(ps).Errors, 0);
        window();
        PrepareCaseForRunMode(ps, false, false);
      } else {
        TKyAppModes::THooks hooks;
        hooks.DiagramModeChanged = [&](int code) {
          if (code == KyDiagramModeRun) window();
        };
        program_->Modes().SetHooks(hooks);
        ASSERT_TRUE(program_->Modes().EnterRunMode());
        program_->Modes().SetHooks({});
      }
      ASSERT_TRUE(ps.IsYBusBuilt());
      EXPECT_EQ(ps.GetBusByNumber(12)->IsConnected(), row.CutOffEnergised);
      states.push_back(busStates(ps));
      // What the snapshot gives back.
      for (TBus* bus : ps.Buses()) bus->SetVoltPolar(0.5, 0.25);
      ps.GetRunModeState()->Restore(false, false, false);
      states.push_back(busStates(ps));
    }
    EXPECT_EQ(states[0], states[2]);
    EXPECT_EQ(states[1], states[3]);
  }
}

// The case check logs each finding; warnings let the case into Run mode, errors keep it out.
TEST_F(ShellTest, TheCaseCheckLogsItsFindingsAndOnlyErrorsRefuseRunMode) {
  OpenExample();
  TPowerSystem& ps = *GetPowerSystem();
  test::TRecordingLog log;
  IKyLogSink* previousLog = SetKyLogSink(&log);
  EXPECT_EQ(ValidateCase(ps).Errors, 0);
  EXPECT_EQ(ValidateCase(ps).Warnings, 0);

  // Run mode is framed by the check's two log lines: the case file and the time, then the
  // counts.
  ASSERT_TRUE(program_->Modes().EnterEditMode());
  log.Clear();
  EXPECT_TRUE(program_->Modes().EnterRunMode());
  EXPECT_TRUE(log.Has("Validation of case " + ps.GetCaseFileName() + " started at "));
  EXPECT_TRUE(log.Has("Validation of case " + ps.GetCaseFileName() + " completed: errors   0, warnings   0, at "));

  // A slack bus without a generator is an error: Run mode is refused and the count logged.
  TBus* bare = nullptr;
  for (TBus* bus : ps.Buses())
    if (bus->Generators().empty()) bare = bus;
  ASSERT_NE(bare, nullptr);
  const std::int16_t bareType = bare->GetBusType();
  ASSERT_TRUE(program_->Modes().EnterEditMode());
  bare->SetBusType(KyBusTypeSlack);
  sink_.boxes.clear();
  log.Clear();
  EXPECT_FALSE(program_->Modes().EnterRunMode());
  EXPECT_EQ(program_->Modes().Mode(), 0);
  EXPECT_TRUE(log.Has("does not have an attached generator"));
  EXPECT_TRUE(log.Has(" started at "));
  EXPECT_FALSE(log.Has(" completed: "));  // the findings are the log's, without counts
  bare->SetBusType(bareType);

  // A bus in a wrong slot contradicts the case's tables: an error, and Run mode is refused.
  TBus* first = ps.Buses().front();
  ASSERT_TRUE(program_->Modes().EnterEditMode());
  first->SetTableIndex(99);
  sink_.boxes.clear();
  log.Clear();
  EXPECT_FALSE(program_->Modes().EnterRunMode());
  first->SetTableIndex(1);
  EXPECT_EQ(program_->Modes().Mode(), 0);
  EXPECT_TRUE(log.Has("Validation error: bus " + std::to_string(first->GetBusNum()) + " has a wrong slot"));
  ASSERT_EQ(sink_.boxes.size(), 1u);
  EXPECT_EQ(WideToUTF8(sink_.boxes[0].Text), Msg("KYS_Msg_CaseHasValidationErrorsThatMust"));
  SetKyLogSink(previousLog);
}

// Each contradiction of the tables is an error naming its bus; a sound case logs none.
TEST_F(ShellTest, TheCaseCheckNamesTheBusOfEachContradictionOfTheTables) {
  OpenExample();
  TPowerSystem& ps = *GetPowerSystem();
  ASSERT_GE(ps.Buses().size(), 3u);
  TBus* first = ps.Buses()[0];
  TBus* second = ps.Buses()[1];
  TBus* withDevice = nullptr;
  for (TBus* bus : ps.Buses())
    if (!withDevice && !bus->Generators().empty() && !bus->Loads().empty()) withDevice = bus;
  ASSERT_NE(withDevice, nullptr);
  TBus* other = withDevice == first ? second : first;
  TGen* gen = withDevice->Generators().front();
  TBusLoad* load = withDevice->Loads().front();
  const std::int32_t number = second->GetBusNum();
  struct TRow {
    const char* Name;
    std::function<void()> Break, Mend;
    const TBus* Named;
    std::string Text;
  };
  const std::vector<TRow> rows = {
      {"sound", [] {}, [] {}, nullptr, ""},
      {"wrong slot", [&] { first->SetTableIndex(7); }, [&] { first->SetTableIndex(1); }, first, " has a wrong slot"},
      {"out of order", [&] { second->SetBusNum(first->GetBusNum()); }, [&] { second->SetBusNum(number); }, second,
       " is out of order"},
      {"generator of another bus", [&] { gen->SetBus(other); }, [&] { gen->SetBus(withDevice); }, withDevice,
       " lists a generator of another bus"},
      {"load of another bus", [&] { load->SetBus(other); }, [&] { load->SetBus(withDevice); }, withDevice,
       " lists a load of another bus"},
  };
  test::TRecordingLog log;
  IKyLogSink* previousLog = SetKyLogSink(&log);
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.Name);
    // The bus number is read while the fault stands (the out-of-order row changes it).
    row.Break();
    const std::string expected =
        row.Named ? "Validation error: bus " + std::to_string(row.Named->GetBusNum()) + row.Text : "";
    log.Clear();
    const TKyCaseValidation counts = ValidateCase(ps);
    row.Mend();
    // (A bus out of its slot also leaves its branches joining a bus the case does not hold.)
    if (row.Named) {
      EXPECT_GE(counts.Errors, 1);
      EXPECT_TRUE(log.Has(expected));
    } else {
      EXPECT_EQ(counts.Errors, 0);
      EXPECT_FALSE(log.Has("Validation error: "));
    }
  }
  SetKyLogSink(previousLog);
}

// ---- The recent-case list ----

TEST(CaseHistoryTest, EntriesAreCappedMovedToTheHeadAndStoredWithoutPadding) {
  TKyCaseHistory history;
  history.SetMaxFiles(50);
  for (int i = 1; i <= 50; ++i) history.Add("/cases/c" + std::to_string(i) + ".kyb", 0);
  history.Add("/cases/new.raw", 2);
  ASSERT_EQ(history.Entries().size(), 50u);
  EXPECT_EQ(history.Entries().front().FileName, "/cases/new.raw");
  EXPECT_EQ(history.Entries().back().FileName, "/cases/c2.kyb");  // c1 dropped
  history.Add("/CASES/C10.KYB", 44);                                // listed: moves, keeps the count
  EXPECT_EQ(history.Entries().size(), 50u);
  EXPECT_EQ(history.Entries().front().FileName, "/CASES/C10.KYB");
  EXPECT_EQ(history.Entries().front().Kind, 0);  // a version of the native case is kept as 0
  EXPECT_EQ(std::count_if(history.Entries().begin(), history.Entries().end(),
                          [](const auto& e) { return AsciiSameText(e.FileName, "/cases/c10.kyb"); }),
            1);

  TKyRegistry store;
  history.Save(store);
  const std::string key = TKyRegistry::JoinKey(KyRegistryRootKey, "History");
  EXPECT_EQ(store.ReadString(key, "HF1", ""), "/CASES/C10.KYB");
  EXPECT_EQ(store.ReadInteger(key, "HCT2", -1), 2);
  EXPECT_EQ(store.GetDataType(key, "HF01"), TKyRegDataType::None);
  EXPECT_EQ(store.ReadInteger(key, "HISTORYFILES", 0), 50);
  store.DeleteValue(key, "HCT2");
  store.WriteInteger(key, "MAXHISTORYFILES", 3);
  TKyCaseHistory back;
  back.Load(store);
  ASSERT_EQ(back.Entries().size(), 3u);  // capped by the stored option
  EXPECT_EQ(back.Entries()[1].FileName, "/cases/new.raw");
  EXPECT_EQ(back.Entries()[1].Kind, 0);  // a missing type reads as 0
}

// ---- The archive ----

TEST_F(ShellTest, TheArchiveKeepsTheNewestEarlierFilesUnderRisingNumbers) {
  struct Row {
    const char* What;
    std::vector<std::string> Present;
    int Max;
    std::vector<std::pair<std::string, std::string>> Expected;  // file, its former name
  };
  const Row rows[] = {
      {"two archives shift up", {"case.KYB_1", "case.KYB_2"}, 3,
       {{"case.KYB_1", "case.kyb"}, {"case.KYB_2", "case.KYB_1"}, {"case.KYB_3", "case.KYB_2"}}},
      {"numbers sort by value: 10 goes first", {"case.KYB_1", "case.KYB_2", "case.KYB_10"}, 3,
       {{"case.KYB_1", "case.kyb"}, {"case.KYB_2", "case.KYB_1"}, {"case.KYB_3", "case.KYB_2"}}},
      {"a gap closes up", {"case.KYB_2", "case.KYB_5"}, 5,
       {{"case.KYB_1", "case.kyb"}, {"case.KYB_2", "case.KYB_2"}, {"case.KYB_3", "case.KYB_5"}}},
      {"a maximum below 1 keeps one", {"case.KYB_1", "case.KYB_2"}, 0, {{"case.KYB_1", "case.kyb"}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.What);
    const fs::path dir = folder_ / "archive";
    fs::remove_all(dir);
    fs::create_directories(dir);
    WriteText(dir / "case.kyb", "case.kyb");
    for (const std::string& name : row.Present) WriteText(dir / name, name);
    EXPECT_TRUE(ArchiveCaseFile((dir / "case.kyb").string(), "_", row.Max, nullptr));
    std::set<std::string> found;
    for (const auto& entry : fs::directory_iterator(dir)) found.insert(entry.path().filename().string());
    std::set<std::string> expected;
    for (const auto& [name, former] : row.Expected) {
      expected.insert(name);
      EXPECT_EQ(test::ReadFileText(dir / name), former) << name;
    }
    EXPECT_EQ(found, expected);
  }
}

TEST_F(ShellTest, ASaveArchivesOnlyNativeFilesAndOnlyAfterTheNewFileIsWritten) {
  OpenExample();
  std::string error;
  ASSERT_TRUE(Session().SaveCaseAs("case.kyb", 0, error)) << error;
  TTesEnvironmentOptions::setSEOArchiveKYBFileChecked(true);
  TTesEnvironmentOptions::setSEOMaxArchiveFileNum(3);
  const std::string first = test::ReadFileText(folder_ / "case.kyb");
  // A write that fails leaves the case file and the archive as they were.
  fs::create_directories(folder_ / "case.kyb.saving");
  EXPECT_FALSE(Session().SaveCurrentCase("", error));
  EXPECT_FALSE(fs::exists(folder_ / "case.KYB_1"));
  EXPECT_EQ(test::ReadFileText(folder_ / "case.kyb"), first);
  fs::remove_all(folder_ / "case.kyb.saving");
  // A good one keeps the file it replaced as number 1.
  GetPowerSystem()->Description() = {"second version"};
  ASSERT_TRUE(Session().SaveCurrentCase("", error)) << error;
  EXPECT_EQ(test::ReadFileText(folder_ / "case.KYB_1"), first);
  std::vector<std::string> lines;
  ASSERT_TRUE(ReadCaseDescription((folder_ / "case.kyb").string(), lines));
  EXPECT_EQ(lines, std::vector<std::string>{"second version"});
  // A RAW save touches no archive.
  ASSERT_TRUE(Session().SaveCaseAs("case.raw", 2 + 46, error)) << error;
  EXPECT_TRUE(fs::exists(folder_ / "case.raw"));
  EXPECT_FALSE(fs::exists(folder_ / "case.KYB_2"));
  EXPECT_EQ(Session().History().Entries().front().Kind, 2);  // a RAW save is listed as RAW
}

// ---- Opening ----

// The main window's placement: a pair of edges counts only when both are stored, and a
// store that does not say otherwise maximises the window.
TEST(WindowPlacementTest, PairsAreTakenWholeAndTheWindowIsMaximisedUnlessStoredOtherwise) {
  TKyRegistry registry;
  TKyWindowPlacement none = ReadWindowPlacement(registry);
  EXPECT_FALSE(none.HasLeftRight);
  EXPECT_FALSE(none.HasTopBottom);
  EXPECT_TRUE(none.Maximized);
  EXPECT_FALSE(registry.KeyExists(WindowPlacementKey()));  // reading creates nothing

  registry.WriteInteger(WindowPlacementKey(), "WindowNormalLeft", 10);
  registry.WriteInteger(WindowPlacementKey(), "WindowNormalTop", 20);
  registry.WriteInteger(WindowPlacementKey(), "WindowNormalBottom", 420);
  const TKyWindowPlacement half = ReadWindowPlacement(registry);
  EXPECT_FALSE(half.HasLeftRight);
  EXPECT_TRUE(half.HasTopBottom);
  EXPECT_EQ(half.Top, 20);
  EXPECT_EQ(half.Bottom, 420);
  EXPECT_TRUE(half.Maximized);

  WriteWindowPlacement(registry, 5, 6, 805, 606, false);
  const TKyWindowPlacement back = ReadWindowPlacement(registry);
  EXPECT_TRUE(back.HasLeftRight && back.HasTopBottom);
  EXPECT_EQ(back.Left, 5);
  EXPECT_EQ(back.Top, 6);
  EXPECT_EQ(back.Right, 805);
  EXPECT_EQ(back.Bottom, 606);
  EXPECT_FALSE(back.Maximized);
}

TEST(CaseReadTextTest, EveryReadResultCodeHasItsText) {
  test::TProgramCaptions captions;
  const std::pair<int, std::u16string> rows[] = {
      {1, GetMsgText("KyMain", "KYS_Msg_ExceedMaxNumberBuses") + u"100000"},
      {2, GetLogText("KyMain", "KYS_Log_ReadNewerCaseVersion")},
      {40, GetLogText("KyMain", "KYS_Log_ReadKYOCase")},
      {41, GetLogText("KyMain", "KYS_Log_ReadKYBCase")},
      {42, GetLogText("KyMain", "KYS_Log_PasswordDoesNotMatch")},
      {43, GetLogText("KyMain", "KYS_Log_DateCaseNotValid")},
      {50, GetLogText("KyMain", "KYS_Log_ReadKYBWAVCase")},
      {51, GetLogText("KyMain", "KYS_Log_ReadKYBCase")},
      {3, GetLogText("KyMain", "KYS_Log_ErrorWithCaseFile")},
      {77, GetLogText("KyMain", "KYS_Log_ErrorWithCaseFile")},
  };
  for (const auto& [code, text] : rows) {
    EXPECT_FALSE(text.empty()) << code;
    EXPECT_EQ(CaseReadResultText(code), text) << code;
  }
}

TEST_F(ShellTest, AFailedOpenKeepsThePresentCase) {
  OpenExample();
  TPowerSystem* before = GetPowerSystem();
  const std::string name = Session().CaseFileName();
  WriteText(folder_ / "broken.kyb", "not a case");
  std::string error;
  EXPECT_FALSE(Session().OpenCaseFile("broken.kyb", 0, false, error));
  EXPECT_EQ(GetPowerSystem(), before);
  EXPECT_EQ(Session().CaseFileName(), name);
  // The reader's reason, then what became of the case, once.
  EXPECT_EQ(error, "The case file could not be read: The file is not a native case file. The present case is kept.");
  ASSERT_EQ(sink_.boxes.size(), 1u);  // shown, as the open was not unattended
  // The automation's open takes native and RAW cases only.
  WriteText(folder_ / "case.epc", "");
  // Its failure gives the message and the reason.
  for (const char* file : {"case.epc", "missing.kyb"}) {
    const std::string answer = Session().OpenCaseForAutomation(file);
    EXPECT_EQ(answer.rfind(Msg("KYS_Msg_ErrorsHaveOccurredCaseNotLoaded"), 0), 0U) << answer;
    EXPECT_NE(answer.find(file), std::string::npos) << answer;
  }
  EXPECT_EQ(GetPowerSystem(), before);
}

TEST_F(ShellTest, AModifiedCaseIsOfferedForSavingBeforeItGoes) {
  OpenExample();
  std::string error;
  ASSERT_TRUE(Session().SaveCaseAs("asked.kyb", 0, error)) << error;
  Session().SetInteractive(true);
  GetPowerSystem()->SetModified(true);
  TPowerSystem* before = GetPowerSystem();
  sink_.answers = {KyResultCancel};
  EXPECT_FALSE(Session().NewCase());
  EXPECT_EQ(GetPowerSystem(), before);
  fs::remove(folder_ / "asked.kyb");
  sink_.answers = {KyResultYes};
  EXPECT_TRUE(Session().CloseCase());
  EXPECT_TRUE(fs::exists(folder_ / "asked.kyb"));  // saved first
  EXPECT_EQ(GetPowerSystem(), nullptr);
  EXPECT_EQ(sink_.boxes.size(), 2u);
  // Without a user nothing is asked.
  OpenExample();
  GetPowerSystem()->SetModified(true);
  Session().SetInteractive(false);
  EXPECT_TRUE(Session().CloseCase());
  EXPECT_EQ(sink_.boxes.size(), 2u);
}

// ---- Saving ----

TEST_F(ShellTest, ACancelledOrRefusedSaveAsLeavesTheCaseAsItWas) {
  OpenExample();
  std::string error;
  ASSERT_TRUE(Session().SaveCaseAs("base.kyb", 0, error)) << error;
  WriteText(folder_ / "taken.kyb", "keep me");
  using Result = TKyCaseSession::TSaveAsResult;
  struct Row {
    const char* typed;  // nullptr: the user cancels
    Result result;
    const char* caseName;
  };
  const Row rows[] = {
      {nullptr, Result::Cancelled, "base.kyb"},
      {"taken.kyb", Result::Refused, "base.kyb"},
      {"taken", Result::Refused, "base.kyb"},  // the type's extension makes it an existing file
      {"fresh", Result::Saved, "fresh.kyb"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.typed ? row.typed : "(cancelled)");
    std::string proposed;
    const auto dialog = [&](std::string& fileName, std::uint8_t& fileType) {
      proposed = fileName;
      if (!row.typed) return false;
      fileName = (folder_ / row.typed).string();
      fileType = 0;
      return true;
    };
    const std::string before = Session().CaseFileName();
    EXPECT_EQ(Session().AskSaveCaseAs(dialog, error), row.result);
    EXPECT_EQ(proposed, ProposedSaveAsName(before));
    EXPECT_EQ(fs::path(Session().CaseFileName()).filename().string(), row.caseName);
  }
  EXPECT_EQ(test::ReadFileText(folder_ / "taken.kyb"), "keep me");
  ASSERT_EQ(sink_.boxes.size(), 2u);  // each refusal told the user
  EXPECT_NE(WideToUTF8(sink_.boxes[0].Text).find(Msg("KYS_Msg_FileAlreadyExists:1")), std::string::npos);
  EXPECT_TRUE(fs::exists(folder_ / "fresh.kyb"));
}

TEST_F(ShellTest, TheAutoSaveWritesANativeCaseInEditModeOnly) {
  OpenExample();
  std::string error;
  ASSERT_TRUE(Session().SaveCaseAs("study.raw", 48, error)) << error;
  GetPowerSystem()->SetModified(true);
  program_->Modes().EnterRunMode();
  EXPECT_FALSE(Session().AutoSave());
  EXPECT_FALSE(fs::exists(folder_ / "autosave.kyb"));
  program_->Modes().EnterEditMode();
  EXPECT_TRUE(Session().AutoSave());
  std::vector<std::string> lines;
  EXPECT_TRUE(ReadCaseDescription((folder_ / "autosave.kyb").string(), lines));  // a native case
  EXPECT_EQ(Session().CaseFileName(), (folder_ / "study.raw").string());
  EXPECT_EQ(Session().SaveFileType(), 48);
  EXPECT_TRUE(GetPowerSystem()->GetModified());  // the user's file is still unsaved
  // A save of the user's file clears the flag; a failed one keeps it.
  fs::create_directories(folder_ / "blocked.kyb");
  EXPECT_FALSE(Session().SaveCaseAs("blocked.kyb", 0, error));
  EXPECT_TRUE(GetPowerSystem()->GetModified());
  EXPECT_TRUE(Session().SaveCurrentCase("", error)) << error;
  EXPECT_FALSE(GetPowerSystem()->GetModified());
}

TEST(SaveTypeTest, TheSaveAsNameIsACopyAndTakesTheChosenTypesExtension) {
  EXPECT_EQ(ProposedSaveAsName("/a/name.kyb"), "/a/name_copy.kyb");
  EXPECT_EQ(ProposedSaveAsName(""), "newcase");
  const std::tuple<const char*, int, const char*> rows[] = {
      {"/a/case.kyb", 0, "/a/case.kyb"},     // the type's own extension
      {"/a/case.raw", 0, "/a/case.kyb"},     // another case type's extension is replaced
      {"/a/case", 48, "/a/case.raw"},        // none gets the type's
      {"/a/case.bak", 0, "/a/case.bak"},     // no case type's: kept as typed
      {"/a/case.KYB", 0, "/a/case.KYB"},     // letter case does not matter
  };
  for (const auto& [typed, type, expected] : rows)
    EXPECT_EQ(SaveNameByExtensionRule(typed, static_cast<std::uint8_t>(type)), expected) << typed;
}

TEST(SaveTypeTest, KeywordsAndTheNamesTheyWrite) {
  EXPECT_EQ(SaveTypeOfKeyword(" \"pti32\" "), 48);
  EXPECT_EQ(SaveTypeOfKeyword("KYB14"), 44);
  EXPECT_FALSE(SaveTypeOfKeyword("PTI99"));
  EXPECT_EQ(SaveFileNameForType("/a/case.kyb", 48), "/a/case.raw");
  EXPECT_EQ(SaveFileNameForType("/a/case.raw", 0), "/a/case.kyb");
  EXPECT_EQ(SaveFileNameForType("/a/case", 9), "/a/case.cf");
  EXPECT_EQ(SaveFileNameForType("/a/case.kyb", 17), "/a/case.aux");
}

TEST(StartupTest, ASecondStartRegistersNothingTwiceAndDivisionsByZeroGiveInfinities) {
  RunProgramStartup();
  EXPECT_GT(RunProgramStartup(), 0);
  volatile double zero = 0.0;
  EXPECT_TRUE(std::isinf(1.0 / zero));
}

}  // namespace app_shell_test
}  // namespace ky
