// The activity log and results file of a PV run, the study registry and the hand-off of the
// critical scenarios to the QV tool.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "analysis/contingency/CTGRecAndCase.h"
#include "analysis/pv/PVActivityLog.h"
#include "analysis/pv/PVCurveCalculator.h"
#include "analysis/pv/PVMonitoring.h"
#include "analysis/pv/PVQVHandOff.h"
#include "analysis/pv/PVStatus.h"
#include "analysis/pv/PVTestCases.h"
#include "case/CTGSet.h"
#include "case/contingency/CTGAction.h"
#include "case/contingency/CTGRecords.h"
#include "analysis/pv/PVResultFiles.h"
#include "files/AuxFileLoader.h"
#include "grids/filters/Condition.h"
#include "grids/filters/Filter.h"
#include "grids/filters/FilterList.h"
#include "grids/stringgrid/SpreadsheetSend.h"
#include "network/branches/TRLine.h"
#include "network/buses/BusLoad.h"
#include "options/CTGOptions.h"
#include "options/QVOptions.h"
#include "script/ScriptCommands.h"
#include "support/TestTempPath.h"

namespace ky {
namespace pv_log_hand_off_test {

std::vector<std::string> FileLines(const std::filesystem::path& file) {
  std::vector<std::string> lines;
  std::ifstream in(file, std::ios::binary);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

TEST(PVActivityLogFile, TwentyFiveLinesAreWrittenAtTheEleventhAndTwentySecondAndAtTheEnd) {
  const std::filesystem::path dir = test::UniqueTempPath("pv_log");
  const std::filesystem::path file = dir / "deeper" / "run_LOG.txt";
  TPVActivityLog log;
  log.SetFileName(file.string());
  // Lines on disk after each line logged (the folder is made at the first write).
  std::vector<std::size_t> onDisk;
  for (int i = 1; i <= 25; ++i) {
    log.Add("line " + std::to_string(i));
    onDisk.push_back(std::filesystem::exists(file) ? FileLines(file).size() : 0);
  }
  for (int i = 1; i <= 25; ++i) {
    const std::size_t expected = i < 11 ? 0 : i < 22 ? 11 : 22;
    EXPECT_EQ(onDisk[static_cast<std::size_t>(i - 1)], expected) << "after line " << i;
  }
  EXPECT_TRUE(log.IsOpen());
  // While the run writes, a viewer gets a copy.
  EXPECT_EQ(std::filesystem::path(log.FileToView()).extension(), ".TMP");
  log.Flush();
  EXPECT_FALSE(log.IsOpen());
  const std::vector<std::string> lines = FileLines(file);
  ASSERT_EQ(lines.size(), 25U);
  EXPECT_EQ(lines.front(), "line 1");
  EXPECT_EQ(lines.back(), "line 25");
  EXPECT_EQ(log.FileToView(), file.string());
  // The next run starts a new file.
  log.Add("next run");
  log.Flush();
  EXPECT_EQ(FileLines(file), std::vector<std::string>{"next run"});
  std::filesystem::remove_all(dir);
}

TEST(PVActivityLogFile, AFolderThatCannotBeMadeDropsTheLines) {
  const std::filesystem::path dir = test::UniqueTempPath("pv_log_blocked");
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "plain").put('x');
  TPVActivityLog log;
  log.SetFileName((dir / "plain" / "sub" / "x_LOG.txt").string());
  for (int i = 0; i < 12; ++i) log.Add("line");
  EXPECT_TRUE(log.Buffer().size() < 11U);
  log.Flush();
  EXPECT_FALSE(log.IsOpen());
  EXPECT_TRUE(log.Buffer().empty());
  std::filesystem::remove_all(dir);
}

// The two-bus case with a second line and the contingency that opens it.
class PVStudy : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    RegisterAllOptionClasses();
    RegisterScriptCommands();
    RegisterAuxFileServices();
  }
  void SetUp() override {
    savedLog_ = SetKyLogSink(&quiet_);
    RegisterContingencyEngine();
    pv_test_cases::PlainSolutionOptions();
    std::string m;
    ctgMakeUp_ = TCTGOptions::getUseAreaPartsMakeUpPower();
    TCTGOptions::setUseAreaPartsMakeUpPower(2, m);
    qvDoCTGs_ = TQVOptions::getqvDoCTGs();
    auto* second = new TTRLine(c_.ps.GetBusByNumber(1), c_.Bus2, "2", 1, KyBranchDeviceLine);
    second->SetX(0.5);
    ASSERT_TRUE(c_.ps.InsertBranch(second));
    c_.ps.DetermineIslands(true, true);
    Outage = c_.ps.CTGSet().Add(std::make_unique<TCtgRec>("Open line 2", &c_.ps));
    Outage->AddBranchAction(*second, true);
    ASSERT_TRUE(pv_test_cases::Solve(c_.ps));
    dir_ = test::UniqueTempPath("pv_study");
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override {
    std::string m;
    TCTGOptions::setUseAreaPartsMakeUpPower(ctgMakeUp_, m);
    TQVOptions::setqvDoCTGs(qvDoCTGs_);
    SetPVQVLauncher({});
    DestroyPVCalculator();
    SetKyLogSink(savedLog_);
    std::filesystem::remove_all(dir_);
  }
  std::unique_ptr<TKyPVCurveCalculator> Calculator(const std::string& name = "study") {
    auto calc = std::make_unique<TKyPVCurveCalculator>(name, &c_.ps);
    calc->SetSource(c_.Source);
    calc->SetSink(c_.Sink);
    return calc;
  }
  // A run that ends at a capped 20 MW: nothing becomes critical.
  void CapAt20MW() {
    std::string m;
    TPVOptions::setPVCCapped(true);
    ASSERT_TRUE(TPVOptions::setPVCMaxShift(0, 0.2, m)) << m;
  }

  test::TProgramCaptions captions_;
  test::TCountingLog quiet_;
  IKyLogSink* savedLog_ = nullptr;
  pv_test_cases::TOptionsGuard options_;
  pv_test_cases::TTwoBus c_;
  TCtgRec* Outage = nullptr;
  int ctgMakeUp_ = 0;
  bool qvDoCTGs_ = false;
  std::filesystem::path dir_;
};

// The results file by its extension, with the activity log beside it.
struct TResultsRow {
  const char* Extension;
  bool CommaSeparated;
};

class PVResultsFile : public PVStudy, public ::testing::WithParamInterface<TResultsRow> {};

TEST_P(PVResultsFile, TheRunWritesItsResultsAndItsLogBesideThem) {
  std::string m;
  TPVOptions::setPVCSaveToFile(true);
  const std::filesystem::path out = dir_ / (std::string("pv") + GetParam().Extension);
  ASSERT_TRUE(TPVOptions::setPVCOutFile(out.string(), m)) << m;
  EXPECT_EQ(TKyPVCurveCalculator::GetActivityLogFileName(), (dir_ / "pv_LOG.txt").string());
  auto calc = Calculator("Study 1");
  calc->Run();
  calc->FlushActivityLog();
  const std::vector<std::string> results = FileLines(out);
  ASSERT_GE(results.size(), 3U);
  EXPECT_EQ(results[0], "RESULTS FOR PV STUDY \"STUDY 1\"");
  EXPECT_EQ(results[1], "**Scenario** \"base case\"");
  EXPECT_EQ(results[2].rfind("\"Nominal\",", 0) == 0, GetParam().CommaSeparated) << results[2];
  // The log holds every line of the run, the last one the final status.
  const std::vector<std::string> log = FileLines(dir_ / "pv_LOG.txt");
  EXPECT_EQ(log, calc->ActivityLog());
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.front().rfind("PV analysis launched at ", 0), 0U);
  EXPECT_EQ(log.back(), PVCStatusText(calc->GetStatus()));
  EXPECT_FALSE(calc->ActivityLogFile().IsOpen());
}

INSTANTIATE_TEST_SUITE_P(Table, PVResultsFile,
                         ::testing::Values(TResultsRow{".csv", true}, TResultsRow{".CSV", true},
                                           TResultsRow{".txt", false}),
                         [](const ::testing::TestParamInfo<TResultsRow>& row) {
                           return std::string(row.param.Extension + 1) + std::to_string(row.index);
                         });

TEST_F(PVStudy, WithoutSavingToAFileThereIsNoLogFileAndNoResultsFile) {
  TPVOptions::setPVCSaveToFile(false);
  std::string m;
  ASSERT_TRUE(TPVOptions::setPVCOutFile((dir_ / "pv.csv").string(), m)) << m;
  EXPECT_EQ(TKyPVCurveCalculator::GetActivityLogFileName(), "");
  // Without a log of its own the run's lines go to the program's message log.
  test::TRecordingLog messages;
  SetKyLogSink(&messages);
  auto calc = Calculator();
  calc->Run();
  calc->FlushActivityLog();
  SetKyLogSink(&quiet_);
  EXPECT_TRUE(std::filesystem::is_empty(dir_));
  ASSERT_FALSE(calc->ActivityLog().empty());
  // Each scenario's note is counted there: one line for the step's scenarios, written when
  // the step is done.
  std::vector<std::string> logged;
  for (const std::string& line : messages.lines)
    if (std::find(calc->ActivityLog().begin(), calc->ActivityLog().end(), line) != calc->ActivityLog().end())
      logged.push_back(line);
  std::vector<std::string> notCounted;
  for (const std::string& line : calc->ActivityLog())
    if (line.find("Processing scenario") == std::string::npos) notCounted.push_back(line);
  std::sort(logged.begin(), logged.end());
  std::sort(notCounted.begin(), notCounted.end());
  EXPECT_EQ(logged, notCounted);
  EXPECT_TRUE(messages.Has("PV scenarios processed: BASE CASE"));
}

TEST_F(PVStudy, ARunOnAConsolidatedCaseTracksMergedBusesAndLeavesTheCaseUnconsolidated) {
  // Bus 3 hangs on bus 2 through a closed breaker: consolidation merges it into bus 2.
  TBus* bus3 = test::AddTestBus(c_.ps, 3);
  auto* breaker = new TTRLine(c_.Bus2, bus3, "1", 1, KyBranchDeviceBreaker);
  ASSERT_TRUE(c_.ps.InsertBranch(breaker));
  bus3->PutData(331, "YES");
  c_.ps.RelinkAreasAndZones(true, true, true);
  c_.ps.RebuildGroupBusLists();
  c_.ps.DetermineIslands(true, true);
  TTesSolutionOptions::setSEOUseConsolidation(true);
  ASSERT_TRUE(pv_test_cases::Solve(c_.ps));
  TPVOptions::setPVCSkipCtg(true);
  CapAt20MW();
  const std::string before = pv_test_cases::CaseDump(c_.ps);
  auto calc = Calculator();
  bool consolidated = false;
  calc->SetProgressHook([&](const TPVProgress&) {
    consolidated = consolidated || c_.ps.GetConsolidationState() != 0;
    return true;
  });
  const double start = c_.Load->GetMW(false);
  EXPECT_EQ(calc->Run(), KyPVMaxShiftReached);
  EXPECT_TRUE(consolidated);
  EXPECT_EQ(c_.ps.GetConsolidationState(), 0);
  EXPECT_TRUE(c_.ps.RemovedBuses().empty());
  // The case stays at the 20 MW the run reached, its initial state comes back on request.
  EXPECT_NEAR(c_.Load->GetMW(false), start + 0.2, 1e-6);
  calc->RestoreInitialState();
  EXPECT_EQ(pv_test_cases::CaseDump(c_.ps), before);
  ASSERT_GT(calc->GetResults()->BaseCase()->PointCount(), 1);
  // A tracked bus that the run's consolidation merges into bus 2 keeps its quantity, sampled
  // through bus 2.
  const TKyPVResultListContainer* base = calc->GetResults()->BaseCase();
  const TKyPVResultObject* v3 = base->FindResultObject(bus3, 3, 0);
  ASSERT_NE(v3, nullptr);
  EXPECT_EQ(v3->Values(), base->FindResultObject(c_.Bus2, 3, 0)->Values());
}

TEST_F(PVStudy, OpenBreakerExpansionAndTheSlackErrorListLastForTheRunOnly) {
  // A load at bus 3 behind a breaker from bus 2; the contingency opens the breakers around it.
  TBus* bus3 = test::AddTestBus(c_.ps, 3);
  auto* breaker = new TTRLine(c_.Bus2, bus3, "1", 1, KyBranchDeviceBreaker);
  breaker->SetX(0.01);
  ASSERT_TRUE(c_.ps.InsertBranch(breaker));
  bus3->AddLoad(new TBusLoad("1", 1, bus3, 1, 1, 0.05F, 0, 0, 0, 0, 0, 1.0F, 1.0F), false);
  c_.ps.RelinkAreasAndZones(true, true, true);
  c_.ps.RebuildGroupBusLists();
  c_.ps.DetermineIslands(true, true);
  ASSERT_TRUE(pv_test_cases::Solve(c_.ps));
  TCtgRec& isolate = *c_.ps.CTGSet().Add(std::make_unique<TCtgRec>("Isolate load 3", &c_.ps));
  std::string message;
  std::unique_ptr<TCTGElement> action;
  ASSERT_TRUE(ParseAction(TCTGElementClassKind::Contingency, c_.ps, "LOAD 3 1 OPENCBS", false, message, action))
      << message;
  isolate.Actions().Append(std::move(action));
  CapAt20MW();
  auto calc = Calculator();
  int mostActions = 0;
  bool slackErrorList = false;
  calc->SetProgressHook([&](const TPVProgress&) {
    mostActions = std::max(mostActions, isolate.Actions().Count());
    slackErrorList = slackErrorList || c_.ps.SlackErrors() != nullptr;
    return true;
  });
  EXPECT_EQ(calc->Run(), KyPVMaxShiftReached);
  // The run kept a list of slack errors and freed it at its end.
  EXPECT_TRUE(slackErrorList);
  EXPECT_EQ(c_.ps.SlackErrors(), nullptr);
  // During the run the breaker that isolates the load was a temporary action; afterwards the
  // contingency holds its own action alone.
  EXPECT_GT(mostActions, 1);
  EXPECT_EQ(isolate.Actions().Count(), 1);
  const TKyPVResultListContainer* scenario = calc->GetResults()->FindScenario(&isolate);
  ASSERT_NE(scenario, nullptr);
  EXPECT_FALSE(scenario->IsCritical());
  EXPECT_GT(scenario->PointCount(), 1);
}

TEST_F(PVStudy, TheStudyRegistryHonoursTheNameAndDestroyFreesTheStudy) {
  EXPECT_STREQ(TKyPVCurveCalculatorList::DefaultStudyName(), "PVSTUDY");
  TKyPVCurveCalculator& first = EnsurePVCalculator(c_.ps, "  North  ");
  EXPECT_EQ(first.GetName(), "North");
  // A blank name keeps the study's; another name renames the one study.
  EXPECT_EQ(&EnsurePVCalculator(c_.ps, " "), &first);
  EXPECT_EQ(first.GetName(), "North");
  EXPECT_EQ(&EnsurePVCalculator(c_.ps, "South"), &first);
  EXPECT_EQ(PVStudyName(), "South");
  first.SetSource(c_.Source);
  first.SetSink(c_.Sink);
  first.Run();
  ASSERT_NE(first.GetResults(), nullptr);
  DestroyPVCalculator();
  EXPECT_EQ(FindPVCalculator(c_.ps), nullptr);
  EXPECT_EQ(PVStudyName(), "");
  TKyPVCurveCalculator& fresh = EnsurePVCalculator(c_.ps, "");
  EXPECT_EQ(fresh.GetResults(), nullptr);
  EXPECT_EQ(fresh.GetSource(), nullptr);

  TKyPVCurveCalculatorList list;
  list.Add(Calculator("A"));
  list.Add(Calculator("B"));
  EXPECT_EQ(list.Find("b"), list.Items(1));
  EXPECT_EQ(list.Items(2), nullptr);
  EXPECT_EQ(list.Items(-1), nullptr);
  EXPECT_FALSE(list.Destroy(2));
  EXPECT_TRUE(list.Destroy(0));
  EXPECT_EQ(list.Count(), 1);
  EXPECT_EQ(list.Find("A"), nullptr);
}

// What a launcher received.
struct TLaunched {
  int Calls = 0;
  int Scenarios = -1;  // -1: no list
  std::vector<std::string> Names;
  std::vector<int> Masks;
  std::vector<bool> States;
  bool Relative = false;
  float Up = 0, Down = 0;
  bool HasReference = false;
};

TPVQVLauncher Recorder(TLaunched& out) {
  return [&out](TPVQVHandOff& h, std::string&) {
    ++out.Calls;
    out.Scenarios = h.Scenarios ? h.Scenarios->Count() : -1;
    out.Names.clear();
    out.Masks.clear();
    out.States.clear();
    for (int i = 0; h.Scenarios && i < h.Scenarios->Count(); ++i) {
      const TCtgRecAndCase* s = h.Scenarios->Items(i);
      out.Names.push_back(s->GetContingency() ? s->GetContingency()->GetName() : "BASE CASE");
      out.Masks.push_back(s->GetOption());
      out.States.push_back(s->GetState() != nullptr);
    }
    out.Relative = h.ApplyRelativeLimits;
    out.Up = h.RelMaxOffset;
    out.Down = h.RelMinOffset;
    out.HasReference = h.ReferenceState != nullptr;
    return true;
  };
}

TEST_F(PVStudy, TheHandOffWithJustTheUnsolvedScenariosAndNoneCriticalIsEmpty) {
  CapAt20MW();
  auto calc = Calculator();
  EXPECT_EQ(calc->Run(), KyPVMaxShiftReached);
  TLaunched launched;
  SetPVQVLauncher(Recorder(launched));
  TQVOptions::setqvDoCTGs(true);
  calc->SetQVScenarioPolicy(true);
  std::string error;
  ASSERT_TRUE(calc->LaunchQVAnalysis(error)) << error;
  EXPECT_EQ(launched.Calls, 1);
  EXPECT_EQ(launched.Scenarios, -1);
  EXPECT_FALSE(TQVOptions::getqvDoCTGs());
  EXPECT_TRUE(launched.HasReference);
  // With every scenario: the base case (no locks) and the contingency (the PV locks).
  std::string m;
  ASSERT_TRUE(TPVOptions::setPVCLockControls(5, m)) << m;
  calc->SetQVScenarioPolicy(false);
  calc->SetQVAccelerator(true, 0.1F, 0.2F);
  ASSERT_TRUE(calc->LaunchQVAnalysis(error)) << error;
  EXPECT_EQ(launched.Names, (std::vector<std::string>{"BASE CASE", "Open line 2"}));
  EXPECT_EQ(launched.Masks, (std::vector<int>{0, 5}));
  EXPECT_EQ(launched.States, (std::vector<bool>{false, false}));
  EXPECT_TRUE(TQVOptions::getqvDoCTGs());
  EXPECT_TRUE(launched.Relative);
  EXPECT_FLOAT_EQ(launched.Up, 0.1F);
  EXPECT_FLOAT_EQ(launched.Down, 0.2F);
  // The accelerator off gives -1 for both offsets.
  calc->SetQVAccelerator(false, 0.1F, 0.2F);
  ASSERT_TRUE(calc->LaunchQVAnalysis(error)) << error;
  EXPECT_FALSE(launched.Relative);
  EXPECT_FLOAT_EQ(launched.Up, -1.0F);
}

TEST_F(PVStudy, CriticalScenariosTakeTheirArchivedStateAndTheCaseIsPutBack) {
  std::string m;
  TPVOptions::setPVCNumLimitCases(1);
  TPVOptions::setPVCArchiveState(1);
  TPVOptions::setPVCArchiveStateFormat(0);
  ASSERT_TRUE(TPVOptions::setPVCStoreStatesWhere(dir_.string(), m)) << m;
  auto calc = Calculator();
  EXPECT_EQ(calc->Run(), KyPVNoMoreLimitingCases);
  const TKyPVResultListContainer* outage = calc->GetResults()->Container(1);
  ASSERT_TRUE(outage->IsCritical());
  ASSERT_FALSE(outage->CriticalStateFile().empty());
  const std::string before = pv_test_cases::CaseDump(c_.ps);
  std::unique_ptr<TCtgRecAndCaseList> list = calc->BuildQVScenarioList();
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->Count(), 1);
  EXPECT_EQ(list->Items(0)->GetContingency(), Outage);
  ASSERT_NE(list->Items(0)->GetState(), nullptr);
  EXPECT_EQ(pv_test_cases::CaseDump(c_.ps), before);
  // The archived state is the case at the outage's critical transfer: 10 MW of load and
  // about 90 MW moved onto it (per unit).
  list->Items(0)->RestoreState();
  EXPECT_GT(c_.Load->GetMW(false), 0.9F);
  // A missing archive leaves the entry without a state.
  std::filesystem::remove(outage->CriticalStateFile());
  list = calc->BuildQVScenarioList();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->Items(0)->GetState(), nullptr);
}

TEST_F(PVStudy, TheCriticalContingenciesAreSavedAsContingencyRecords) {
  const std::filesystem::path file = dir_ / "critical.aux";
  std::string error;
  // Nothing critical: no file.
  CapAt20MW();
  auto calc = Calculator();
  calc->Run();
  EXPECT_TRUE(calc->CriticalContingencies().empty());
  EXPECT_FALSE(calc->SaveCriticalContingencies(file.string(), error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(std::filesystem::exists(file));
  // The outage critical: its record with its action, and its critical flag set.
  TPVOptions::setPVCCapped(false);
  TPVOptions::setPVCNumLimitCases(1);
  calc->StartOver();
  EXPECT_EQ(calc->Run(), KyPVNoMoreLimitingCases);
  Outage->PVCritical = false;
  EXPECT_EQ(calc->CriticalContingencies(), std::vector<TCtgRec*>{Outage});
  EXPECT_TRUE(Outage->PVCritical);
  ASSERT_TRUE(calc->SaveCriticalContingencies(file.string(), error)) << error;
  std::ifstream in(file);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("Contingency"), std::string::npos) << text;
  EXPECT_NE(text.find("Open line 2"), std::string::npos) << text;
  EXPECT_NE(text.find("<SUBDATA CTGElement>"), std::string::npos) << text;
  EXPECT_EQ(text.find("LimitViol"), std::string::npos) << text;
}

TEST_F(PVStudy, TheQVOptionsFileIsReadForItsDataOnly) {
  CapAt20MW();
  auto calc = Calculator();
  calc->Run();
  const std::filesystem::path file = dir_ / "qv options.aux";
  std::ofstream(file) << "DATA (Bus, [BusNum, BusName])\n{\n2, \"FromData\"\n}\n"
                         "SCRIPT\n{\nSetData(Bus, [BusNum, BusName], [1, \"FromScript\"]);\n}\n";
  std::string m;
  ASSERT_TRUE(TPVOptions::setPVCQVOptionsFile(file.string(), m)) << m;
  TLaunched launched;
  std::string error;
  // No QV tool installed: refused.
  EXPECT_FALSE(calc->LaunchQVAnalysis(error));
  EXPECT_FALSE(error.empty());
  SetPVQVLauncher(Recorder(launched));
  ASSERT_TRUE(calc->LaunchQVAnalysis(error)) << error;
  EXPECT_EQ(c_.Bus2->GetName(), "FromData");
  EXPECT_NE(c_.ps.GetBusByNumber(1)->GetName(), "FromScript");
  // The same file loaded whole would run its script: the test above means something.
  TKyGenericDataModel* model = &c_.ps;
  ASSERT_TRUE(LoadAuxFileSection(file.string(), model, error, {}, 3, nullptr, nullptr, true)) << error;
  EXPECT_EQ(c_.ps.GetBusByNumber(1)->GetName(), "FromScript");
  // A missing options file is an error, and the QV tool is not started.
  ASSERT_TRUE(TPVOptions::setPVCQVOptionsFile((dir_ / "missing.aux").string(), m)) << m;
  const int calls = launched.Calls;
  EXPECT_FALSE(calc->LaunchQVAnalysis(error));
  EXPECT_EQ(launched.Calls, calls);
}

TEST_F(PVStudy, AutoLaunchFollowsTheOptionsAndSkipsStoppedRuns) {
  CapAt20MW();
  auto calc = Calculator();
  calc->Run();
  TLaunched launched;
  SetPVQVLauncher(Recorder(launched));
  std::string error;
  TPVOptions::setPVCAutoLaunchQV(false);
  EXPECT_TRUE(calc->AutoLaunchQV(error));
  EXPECT_EQ(launched.Calls, 0);
  TPVOptions::setPVCAutoLaunchQV(true);
  EXPECT_TRUE(calc->AutoLaunchQV(error)) << error;
  EXPECT_EQ(launched.Calls, 1);
  calc->SetStatus(KyPVAborted);
  EXPECT_TRUE(calc->AutoLaunchQV(error));
  EXPECT_EQ(launched.Calls, 1);
}

TEST_F(PVStudy, OnlyTheDevicesThatPassTheirKindsFilterTrackTheirLimits) {
  TTRLine* first = c_.ps.FirstBranch();
  TTRLine* second = first->NextBranch();
  ASSERT_NE(second, nullptr);
  TFilter* filter = KyFilterList().Add(std::make_unique<TFilter>(&TTRLine::StaticClass(), "Circuit 2"));
  filter->AddCondition(std::make_unique<TCondition>(filter, 1, KyOpEqual, 118, 0, 0.0F, 0.0F, 0, 0, "2", "", 0));
  ASSERT_FALSE(filter->MeetsCriteria(*first, true));
  ASSERT_TRUE(filter->MeetsCriteria(*second, true));
  CapAt20MW();
  TPVOptions::setPVCSkipCtg(true);
  TPVOptions::setPVTrackLimitsFlag(6, true);
  // Row: the filter name of the lines; whether the first and the second line record.
  struct TRow {
    const char* Filter;
    bool First, Second;
  };
  for (const TRow& row : {TRow{"circuit 2", false, true}, TRow{"", true, true}, TRow{"No Such", true, true}}) {
    TPVOptions::setPVTrackLimitsFilter(7, row.Filter);
    auto calc = Calculator();
    EXPECT_EQ(calc->Run(), KyPVMaxShiftReached) << row.Filter;
    EXPECT_EQ(!first->SGGetField(1625, 1, 0, 0).empty(), row.First) << row.Filter;
    EXPECT_EQ(!second->SGGetField(1625, 1, 0, 0).empty(), row.Second) << row.Filter;
    calc->ClearResults();
  }
  TPVOptions::setPVTrackLimitsFilter(7, "");
  KyFilterList().Clear();
}

TEST_F(PVStudy, TheLastSolvedStateAndACurrentStateMadeInitialComeBackOnRequest) {
  CapAt20MW();
  TPVOptions::setPVCSkipCtg(true);
  auto calc = Calculator();
  const double start = c_.Load->GetMW(false);
  // Nothing to go back to before a run.
  EXPECT_FALSE(calc->RestoreLastSolvedState());
  EXPECT_EQ(calc->Run(), KyPVMaxShiftReached);
  // The run leaves the case at the 20 MW it reached, its last solved state; the initial state
  // and the last solved state come back on request.
  EXPECT_NEAR(c_.Load->GetMW(false), start + 0.2, 1e-6);
  calc->RestoreInitialState();
  EXPECT_NEAR(c_.Load->GetMW(false), start, 1e-9);
  EXPECT_TRUE(calc->RestoreLastSolvedState());
  EXPECT_NEAR(c_.Load->GetMW(false), start + 0.2, 1e-6);
  EXPECT_EQ(calc->ActivityLog().back(), "The last solved reference state was restored and solved.");
  // That state made initial: restoring the initial state goes back to it, not to the run's start.
  calc->SetCurrentAsInitial();
  EXPECT_EQ(calc->ActivityLog().back(), "Set current state to be the Initial State");
  c_.Load->SetMW(true, start);
  calc->RestoreInitialState();
  EXPECT_NEAR(c_.Load->GetMW(false), start + 0.2, 1e-6);
}

TEST_F(PVStudy, AScenarioGoesToASpreadsheetAsOneSheet) {
  CapAt20MW();
  auto calc = Calculator();
  calc->Run();
  const TKyPVResultListContainer* base = calc->GetResults()->BaseCase();
  ASSERT_GT(base->PointCount(), 1);
  TKySpreadsheetSession& session = KySpreadsheetSession();
  session.Clear();
  session.SetFolder(dir_.string());
  std::string error;
  ASSERT_TRUE(SendPVScenarioToSpreadsheet(*base, error)) << error;
  ASSERT_EQ(session.Books().size(), 1U);
  const TKySpreadsheetBook& book = session.Books()[0];
  ASSERT_EQ(book.Sheets.size(), 1U);
  EXPECT_EQ(book.Sheets[0].Name, "base case");
  EXPECT_EQ(book.Sheets[0].Cells, PVSpreadsheetRows(*base));
  std::ifstream file(book.Path, std::ios::binary);
  char magic[2] = {};
  file.read(magic, 2);
  EXPECT_EQ(std::string(magic, 2), "PK");
  session.Clear();
  session.SetFolder({});
}

}  // namespace pv_log_hand_off_test
}  // namespace ky
