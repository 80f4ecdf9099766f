// The PV script commands on the two-bus case, and the bus tracking moved onto the primary
// bus of each superbus (refused while the case is consolidated).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "analysis/pv/PVCurveCalculator.h"
#include "analysis/pv/PVMonitoring.h"
#include "analysis/pv/PVTestCases.h"
#include "files/CustomAuxFileData.h"
#include "network/branches/TRLine.h"
#include "objects/ModeFlags.h"
#include "objects/ScriptRunner.h"
#include "objects/ScriptStatement.h"
#include "script/ScriptCommands.h"
#include "support/FileSizeCap.h"
#include "support/TestTempPath.h"

namespace ky {
namespace pv_script_test {

// Drives the PV script commands end to end: script text is parsed, run against a two-bus case and
// judged by the text that comes back, which is empty on success, the parser's or runner's message
// on failure, and "failed" when the runner gives no message. The PV tests start from a solved case
// and look at the calculator the commands leave behind, found through the case and not passed
// between tests. The superbus tests call the tracking function directly on a four-bus case and
// read two flag fields of each bus.
std::string RunScript(TPowerSystem& ps, const std::string& statements) {
  TScriptStatementList list;
  std::string error;
  if (!ParseScriptStatements(statements, list, error)) return error;
  TKyGenericDataModel* model = &ps;
  if (!RunScriptStatements(model, list, nullptr, error)) return error.empty() ? "failed" : error;
  return {};
}

class PVScript : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    RegisterAllOptionClasses();
    RegisterScriptCommands();
  }
  // The curve starts from a solved case, so a failed solution ends here: a fatal failure in SetUp
  // skips the test body, while TearDown still runs and puts the modes and the log sink back.
  void SetUp() override {
    savedLog_ = SetKyLogSink(&quiet_);
    RegisterContingencyEngine();
    pv_test_cases::PlainSolutionOptions();
    SetRunMode(true);
    SetAppSubMode(4);
    ASSERT_TRUE(pv_test_cases::Solve(c_.ps));
  }
  // The calculator goes first, because it works on c_.ps, which dies with the fixture right after
  // this. The log sink must be put back since quiet_ dies then too.
  void TearDown() override {
    DestroyPVCalculator();
    SetRunMode(false);
    SetAppSubMode(0);
    SetKyLogSink(savedLog_);
  }
  test::TProgramCaptions captions_;
  test::TCountingLog quiet_;
  IKyLogSink* savedLog_ = nullptr;
  // Takes its copy of the options when the fixture is constructed, before SetUp and the test
  // change them, and puts them back after c_ is gone.
  pv_test_cases::TOptionsGuard options_;
  pv_test_cases::TTwoBus c_;
};

TEST_F(PVScript, CreateRunWriteClearAndDestroy) {
  std::string m;
  TPVOptions::setPVCCapped(true);
  // The load starts at 0.1 pu, so a shift of 0.35 brings it to 0.45, well below the 1 pu at which
  // the inner root in TTwoBus::Voltage reaches zero. The run therefore ends at the cap and not at
  // the nose.
  TPVOptions::setPVCMaxShift(0, 0.35, m);
  EXPECT_EQ(RunScript(c_.ps, "PVCreate(\"study\", \"SOURCE\", \"NOSUCH\");"),
            "Error in script action execution: injection group \"NOSUCH\" could not be found.");
  EXPECT_EQ(RunScript(c_.ps, "PVCreate(\"study\", \"SOURCE\", \"SINK\");"), "");
  // This pointer stays good through PVRun and PVClear, which keep the calculator, but not past
  // PVDestroy; from there on the case is asked again.
  TKyPVCurveCalculator* calc = FindPVCalculator(c_.ps);
  ASSERT_NE(calc, nullptr);
  EXPECT_EQ(calc->GetSink(), c_.Sink);
  EXPECT_EQ(RunScript(c_.ps, "PVRun;"), "");
  EXPECT_EQ(calc->GetStatus(), 10);
  ASSERT_EQ(calc->GetResults()->BaseCase()->PointCount(), 2);

  const std::string file = test::UniqueTempPath("pv_results.aux").string();
  EXPECT_EQ(RunScript(c_.ps, "PVWriteResultsAndOptions(\"" + file + "\");"), "");
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_NE(text.str().find("DATA (KyPVResultListContainer, [PVContingency"), std::string::npos);
  // A missing options section fails here too, because find then returns npos, the largest value,
  // which is not less than the position of the results.
  EXPECT_LT(text.str().find("PVCurve_Options"), text.str().find("KyPVResultListContainer"));
  EXPECT_NE(text.str().find("<SUBDATA KyPVResultObject>"), std::string::npos);

  EXPECT_EQ(RunScript(c_.ps, "PVClear;"), "");
  EXPECT_EQ(calc->GetResults()->Count(), 0);
  EXPECT_EQ(RunScript(c_.ps, "PVStartOver; PVDestroy;"), "");
  EXPECT_EQ(FindPVCalculator(c_.ps), nullptr);
  std::filesystem::remove(file);
  EXPECT_EQ(RunScript(c_.ps, "PVWriteResultsAndOptions(\"" + file + "\");"),
            "Error in script action execution: there are no PV results to write.");
}

// A write that fails midway (the disk full) fails the statement with the file's name and
// leaves the file that was there as it was.
TEST_F(PVScript, AWriteThatFailsKeepsTheOldFile) {
  std::string m;
  TPVOptions::setPVCCapped(true);
  TPVOptions::setPVCMaxShift(0, 0.35, m);
  ASSERT_EQ(RunScript(c_.ps, "PVCreate(\"study\", \"SOURCE\", \"SINK\"); PVRun;"), "");
  const std::string file = test::UniqueTempPath("pv_full.aux").string();
  // The temporary stream closes at the end of this statement, so the old contents are on disk
  // before the command runs.
  std::ofstream(file, std::ios::binary) << "old contents";
  {
    // The cap is confined to this block, so it covers the write under test and nothing after it.
    const test::TFileSizeCap cap(1024);
    const std::string error = RunScript(c_.ps, "PVWriteResultsAndOptions(\"" + file + "\");");
    EXPECT_NE(error.find(file), std::string::npos) << error;
  }
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(), "old contents");
  std::filesystem::remove(file);
}

TEST_F(PVScript, PVRunWritesItsResultsFileAndItsWholeActivityLog) {
  // A folder of its own, because the run writes two files: out.txt and, with a name derived from
  // it, out_LOG.txt.
  const std::filesystem::path dir = test::UniqueTempPath("pv_script_files");
  std::filesystem::create_directories(dir);
  std::string m;
  TPVOptions::setPVCCapped(true);
  TPVOptions::setPVCMaxShift(0, 0.35, m);
  TPVOptions::setPVCSaveToFile(true);
  ASSERT_TRUE(TPVOptions::setPVCOutFile((dir / "out.txt").string(), m)) << m;
  EXPECT_EQ(RunScript(c_.ps, "PVCreate(\"North\", \"SOURCE\", \"SINK\"); PVRun;"), "");
  std::ifstream results(dir / "out.txt");
  std::string title;
  std::getline(results, title);
  // The report puts the study name in capitals, so North becomes NORTH. Its lines end in CR LF and
  // getline drops just the line feed, which leaves the carriage return in the title.
  EXPECT_EQ(title, "RESULTS FOR PV STUDY \"NORTH\"\r");
  // The command flushes the log: every line of the run is in the file, which is closed.
  std::ifstream log(dir / "out_LOG.txt");
  int lines = 0;
  for (std::string line; std::getline(log, line);) ++lines;
  const TKyPVCurveCalculator* calc = FindPVCalculator(c_.ps);
  ASSERT_NE(calc, nullptr);
  EXPECT_EQ(lines, static_cast<int>(calc->ActivityLog().size()));
  EXPECT_FALSE(calc->ActivityLogFile().IsOpen());
  std::filesystem::remove_all(dir);
}

TEST_F(PVScript, ARunToItsNoseSucceedsAndARunThatFailsReportsItsStatus) {
  // The two-bus curve ends at its nose: the study is traced, and the next statement runs.
  EXPECT_EQ(RunScript(c_.ps, "PVRun(\"SOURCE\", \"SINK\"); PVClear;"), "");
  const TKyPVCurveCalculator* calc = FindPVCalculator(c_.ps);
  ASSERT_NE(calc, nullptr);
  // PVClear has already run, so these checks also show that clearing the results keeps the nose
  // flag, the status and the activity log.
  EXPECT_TRUE(calc->ReachedNose());
  EXPECT_EQ(calc->GetStatus(), KyPVBaseNotSolved);
  EXPECT_EQ(calc->ActivityLog().back(), "Nose point of curve was reached");
  EXPECT_EQ(RunScript(c_.ps, "PVRun(\"SOURCE\", \"SOURCE\");"),
            "Error in script action execution: The source and sink must be different.");
  // The refused run must reset the flag, or the nose of the run before would be taken for its own.
  EXPECT_FALSE(calc->ReachedNose());
}

// Buses 1, 2 and 3 joined by closed breakers (one superbus, primary bus 1); bus 4 behind a
// line.
class SuperbusTracking : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int n = 1; n <= 4; ++n) test::AddTestBus(ps_, n, test::TTestBus().OfType(n == 1 ? KyBusTypeSlack : KyBusTypeLoad));
    Branch(1, 2, KyBranchDeviceBreaker);
    Branch(2, 3, KyBranchDeviceBreaker);
    Branch(3, 4, KyBranchDeviceLine);
  }
  void Branch(int from, int to, std::uint8_t type) {
    auto* b = new TTRLine(ps_.GetBusByNumber(from), ps_.GetBusByNumber(to), "1", 1, type);
    b->SetX(0.1);
    // A fatal assertion in a helper leaves just the helper; SetUp would go on with the next
    // branch.
    ASSERT_TRUE(ps_.InsertBranch(b));
  }
  // Joins the first letters of fields 331 and 332: a bus with YES in the first and not in the
  // second gives "YN".
  std::string Flags(int bus) {
    TBus* b = ps_.GetBusByNumber(bus);
    return b->SGGetField(331, 0, 0, 0).substr(0, 1) + b->SGGetField(332, 0, 0, 0).substr(0, 1);
  }
  test::TProgramCaptions captions_;
  TOPFSystem ps_{"Superbus"};
};

// Bus 2 brings the first flag and bus 3 the second, so bus 1 ends with both, "YY", and its members
// with none. Bus 4 is a superbus by itself and keeps what it had.
TEST_F(SuperbusTracking, OnlyThePrimaryBusKeepsTheFlagsOfItsMembers) {
  ps_.GetBusByNumber(2)->PutData(331, "YES");
  ps_.GetBusByNumber(3)->PutData(332, "YES");
  ps_.GetBusByNumber(4)->PutData(331, "YES");
  EXPECT_EQ(TrackSingleBusPerSuperBus(ps_, nullptr), "");
  EXPECT_EQ(Flags(1), "YY");
  EXPECT_EQ(Flags(2), "NN");
  EXPECT_EQ(Flags(3), "NN");
  EXPECT_EQ(Flags(4), "YN");
}

TEST_F(SuperbusTracking, AConsolidatedCaseIsRefused) {
  ps_.GetBusByNumber(2)->PutData(331, "YES");
  ps_.Consolidate(false);
  ASSERT_NE(ps_.GetConsolidationState(), 0);
  test::TRecordingLog log;
  EXPECT_EQ(TrackSingleBusPerSuperBus(ps_, &log), "The case must not be consolidated while the bus tracking is modified.");
  EXPECT_EQ(log.lines.size(), 1U);
  // The case is expanded again so that bus 2 can be read as itself; its flag shows that the
  // refusal changed nothing.
  ps_.Expand(true);
  EXPECT_EQ(Flags(2), "YN");
}

}  // namespace pv_script_test
}  // namespace ky
