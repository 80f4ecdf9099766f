// The QV script commands on the two-bus case, and the selection reduced to one bus per
// superbus (refused while the case is consolidated).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "analysis/qv/QVResultFiles.h"
#include "analysis/qv/QVTestCases.h"
#include "files/CustomAuxFileData.h"
#include "network/branches/TRLine.h"
#include "objects/ModeFlags.h"
#include "objects/ScriptRunner.h"
#include "objects/ScriptStatement.h"
#include "script/ScriptCommands.h"
#include "support/TestTempPath.h"

namespace ky {
namespace qv_script_test {

std::string RunScript(TPowerSystem& ps, const std::string& statements) {
  TScriptStatementList list;
  std::string error;
  if (!ParseScriptStatements(statements, list, error)) return error;
  TKyGenericDataModel* model = &ps;
  if (!RunScriptStatements(model, list, nullptr, error)) return error.empty() ? "failed" : error;
  return {};
}

std::string FileText(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class QVScript : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    RegisterAllOptionClasses();
    RegisterScriptCommands();
  }
  void SetUp() override {
    savedLog_ = SetKyLogSink(&quiet_);
    RegisterContingencyEngine();
    std::string m;
    TTesSolutionOptions::setConvergenceTol(0, 1e-9L, m);
    TQVOptions::setqvMinVolt(0.9, m);
    SetRunMode(true);
    SetAppSubMode(4);
    ASSERT_TRUE(qv_test_cases::Solve(c_.ps));
    c_.Bus2->SetSelected(true);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override {
    SetRunMode(false);
    SetAppSubMode(0);
    SetKyLogSink(savedLog_);
    std::filesystem::remove_all(dir_);
  }
  test::TProgramCaptions captions_;
  test::TCountingLog quiet_;
  IKyLogSink* savedLog_ = nullptr;
  qv_test_cases::TOptionsGuard options_;
  qv_test_cases::TTwoBus c_;
  std::filesystem::path dir_ = test::UniqueTempPath("qvscript");
};

TEST_F(QVScript, RunSavesTheCurvesAndWriteGivesOptionsAndCurvesThatReadBack) {
  const std::string results = (dir_ / "out.txt").string();
  ASSERT_EQ(RunScript(c_.ps, "QVRun(\"" + results + "\", NO);"), "");
  EXPECT_TRUE(TQVOptions::getqvSave());
  EXPECT_NE(FileText(results).find("V(PU), Q_sync(MVR)"), std::string::npos);
  const TQVResultListContainer* curve = FindQVResult(*c_.Bus2, nullptr);
  ASSERT_NE(curve, nullptr);
  EXPECT_EQ(curve->PointCount(), 0);  // kept in its individual file

  const std::string aux = (dir_ / "qv.aux").string();
  ASSERT_EQ(RunScript(c_.ps, "QVWriteResultsAndOptions(\"" + aux + "\");"), "");
  const std::string text = FileText(aux);
  EXPECT_NE(text.find("QVCurve_Options"), std::string::npos);
  EXPECT_LT(text.find("QVCurve_Options"), text.find("DATA (QVCurve, [BusNum,CaseName"));
  EXPECT_NE(text.find("<SUBDATA QVPoints>"), std::string::npos);

  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  c_.Bus2->FreeQVResults();
  EXPECT_EQ(ReadQVCurvesAux(lines, c_.ps, nullptr), 1);
  const TQVResultListContainer* back = FindQVResult(*c_.Bus2, nullptr);
  ASSERT_NE(back, nullptr);
  // 10 up, 3 at the base, 10 down to 0.9.
  EXPECT_EQ(back->PointCount(), 23);

  // Without a file name nothing is saved.
  ASSERT_EQ(RunScript(c_.ps, "QVRun;"), "");
  EXPECT_FALSE(TQVOptions::getqvSave());
}

// Buses 1, 2 and 3 joined by closed breakers (one superbus, primary bus 1); bus 4 behind a
// line.
class SuperbusSelection : public ::testing::Test {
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
    ASSERT_TRUE(ps_.InsertBranch(b));
  }
  std::string Selected() {
    std::string s;
    for (int n = 1; n <= 4; ++n) s += ps_.GetBusByNumber(n)->GetSelected() ? "Y" : "N";
    return s;
  }
  test::TProgramCaptions captions_;
  TOPFSystem ps_{"Superbus"};
};

TEST_F(SuperbusSelection, OnePrimaryBusPerSuperbusStaysSelected) {
  ps_.GetBusByNumber(2)->SetSelected(true);
  ps_.GetBusByNumber(3)->SetSelected(true);
  ps_.GetBusByNumber(4)->SetSelected(true);
  EXPECT_EQ(SelectSingleBusPerSuperBus(ps_, nullptr), "");
  EXPECT_EQ(Selected(), "YNNY");
}

TEST_F(SuperbusSelection, AConsolidatedCaseIsRefused) {
  ps_.GetBusByNumber(2)->SetSelected(true);
  ps_.Consolidate(false);
  ASSERT_NE(ps_.GetConsolidationState(), 0);
  test::TRecordingLog log;
  EXPECT_EQ(SelectSingleBusPerSuperBus(ps_, &log),
            "The case must not be consolidated while the QV curve bus selection is modified.");
  EXPECT_EQ(log.lines.size(), 1U);
  ps_.Expand(true);
  EXPECT_EQ(Selected(), "NYNN");
}

}  // namespace qv_script_test
}  // namespace ky
