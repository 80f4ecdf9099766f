// The QV script commands on the two-bus case, the curves they write read back through an
// ordinary auxiliary file load (the case's "QVCurve" records), and the selection reduced to
// one bus per superbus (refused while the case is consolidated).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "analysis/qv/QVObjectTypes.h"
#include "analysis/qv/QVResultFiles.h"
#include "analysis/qv/QVTestCases.h"
#include "case/CTGSet.h"
#include "files/AuxNumberWords.h"
#include "case/contingency/CTGRecords.h"
#include "files/AuxFileLoader.h"
#include "files/CustomAuxFileData.h"
#include "foundation/StringClass.h"
#include "network/branches/TRLine.h"
#include "objects/KyObjectText.h"
#include "objects/ModeFlags.h"
#include "objects/ScriptRunner.h"
#include "objects/ScriptStatement.h"
#include "script/ScriptCommands.h"
#include "support/FileSizeCap.h"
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
    RegisterQVObjectTypes();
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

// A results file that cannot be written whole (the disk full) fails the run with the file's
// name, and the file that was there stays as it was.
TEST_F(QVScript, ARunWhoseResultsCannotBeWrittenFailsAndKeepsTheOldFile) {
  const std::string results = (dir_ / "out.txt").string();
  std::ofstream(results, std::ios::binary) << "old contents";
  {
    const test::TFileSizeCap cap(1024);
    const std::string error = RunScript(c_.ps, "QVRun(\"" + results + "\", NO);");
    EXPECT_NE(error.find(results), std::string::npos) << error;
  }
  EXPECT_EQ(FileText(results), "old contents");
}

// The two-bus case with a strong second line, its outage and a run of both scenarios saved
// to a results file (the curves' points then live in their individual files).
class QVCurveObjects : public QVScript {
 protected:
  static void SetUpTestSuite() {
    QVScript::SetUpTestSuite();
    RegisterAuxFileServices();
    RegisterQVObjectTypes();
  }
  void SetUp() override {
    QVScript::SetUp();
    TQVOptions::setqvDoCTGs(true);
    c_.AddLoadAndStrongLine(0.2F, 0.1);
    ASSERT_TRUE(qv_test_cases::Solve(c_.ps));
    outage_ = c_.ps.CTGSet().Add(std::make_unique<TCtgRec>("StrongOut", &c_.ps));
    outage_->AddBranchAction(*c_.StrongLine, true);
    ASSERT_EQ(RunScript(c_.ps, "QVRun(\"" + (dir_ / "out.txt").string() + "\", NO);"), "");
  }
  std::string WriteAux(const std::string& name) {
    const std::string aux = (dir_ / name).string();
    EXPECT_EQ(RunScript(c_.ps, "QVWriteResultsAndOptions(\"" + aux + "\");"), "");
    return aux;
  }
  bool Load(const std::string& file, IKyLogSink* log) {
    TKyGenericDataModel* model = &c_.ps;
    std::string error;
    const bool ok = LoadAuxFile(file, model, KyAuxFileKindAux, log, error);
    EXPECT_EQ(error, "");
    return ok;
  }

  TCtgRec* outage_ = nullptr;
};

TEST_F(QVCurveObjects, AWrittenFileLoadsBackThroughTheAuxiliaryLoader) {
  ASSERT_NE(FindQVResult(*c_.Bus2, outage_), nullptr);
  ASSERT_NE(FindQVResult(*c_.Bus2, nullptr), nullptr);
  const std::string key = "\"" + FindQVResult(*c_.Bus2, outage_)->GetCaseName() + "\"";
  const std::string first = WriteAux("first.aux");
  const std::string written = FileText(first);
  const auto curves = [](const std::string& text) { return text.substr(std::min(text.find("DATA (QVCurve,"), text.size())); };
  ASSERT_NE(curves(written), "");
  ASSERT_NE(written.find("<SUBDATA QVPoints>"), std::string::npos);

  std::string m;
  TQVOptions::setqvMinVolt(0.5, m);
  ClearQVResults(c_.ps);
  ASSERT_FALSE(HasQVResults(c_.ps));
  test::TRecordingLog log;
  ASSERT_TRUE(Load(first, &log));
  for (const std::string& line : log.lines)
    EXPECT_EQ(line.find("Could not"), std::string::npos) << line;
  // The options and both curves are back; written again they give the same curves.
  EXPECT_FLOAT_EQ(static_cast<float>(TQVOptions::getqvMinVolt()), 0.9F);
  const TQVResultListContainer* base = FindQVResult(*c_.Bus2, nullptr);
  const TQVResultListContainer* outage = FindQVResult(*c_.Bus2, outage_);
  ASSERT_NE(base, nullptr);
  ASSERT_NE(outage, nullptr);
  EXPECT_EQ(base->PointCount(), 24);  // 10 up, 3 at the base, 11 down to 0.9
  EXPECT_EQ(outage->PointCount(), 24);
  EXPECT_FALSE(outage->Diverged());
  EXPECT_EQ(curves(FileText(WriteAux("second.aux"))), curves(written));

  // A diverged curve reads back diverged; a curve of an unknown case is refused, the rest read.
  ClearQVResults(c_.ps);
  AddQVResult(*c_.Bus2, outage_)->SetDiverged(true);
  std::string text = FileText(WriteAux("diverged.aux"));
  ASSERT_NE(text.find("\"DIVERGED\""), std::string::npos) << text;
  ClearQVResults(c_.ps);
  ASSERT_TRUE(Load((dir_ / "diverged.aux").string(), &quiet_));
  ASSERT_NE(FindQVResult(*c_.Bus2, outage_), nullptr);
  EXPECT_TRUE(FindQVResult(*c_.Bus2, outage_)->Diverged());
  EXPECT_EQ(FindQVResult(*c_.Bus2, outage_)->FieldText(qvfield::Qmin, 0, 9, 2), "DIVERGED");
  // Every value field a diverged curve writes the word into takes it back, the reserve too.
  for (std::uint16_t field : {qvfield::Qmin, qvfield::QRes})
    EXPECT_TRUE(IsAuxNumberFieldWord(TQVCurveRecord::StaticClass(), field, "DIVERGED")) << field;

  text = written;
  for (std::size_t at = text.find(key); at != std::string::npos; at = text.find(key)) text.replace(at, key.size(), "\"NOSUCH\"");
  std::ofstream(dir_ / "unknown.aux", std::ios::binary) << text;
  ClearQVResults(c_.ps);
  // A curve of a case that does not exist is refused, and the load fails naming it.
  test::TRecordingLog refused;
  {
    TKyGenericDataModel* model = &c_.ps;
    std::string error;
    EXPECT_FALSE(LoadAuxFile((dir_ / "unknown.aux").string(), model, KyAuxFileKindAux, &refused, error));
    EXPECT_NE(error.find("NOSUCH"), std::string::npos) << error;
  }
  EXPECT_NE(FindQVResult(*c_.Bus2, nullptr), nullptr);
  EXPECT_EQ(FindQVResult(*c_.Bus2, outage_), nullptr);
  bool logged = false;
  for (const std::string& line : refused.lines) logged = logged || line.find("NOSUCH") != std::string::npos;
  EXPECT_TRUE(logged);
}

TEST_F(QVCurveObjects, TheCaseListsItsCurvesAsRecords) {
  const TKyObjectClass* cls = c_.ps.FindObjectClass("QVCurve", false);
  ASSERT_EQ(cls, &TQVCurveRecord::StaticClass());
  const std::optional<std::vector<TKyObject*>> records = c_.ps.GetObjectList(*cls);
  ASSERT_TRUE(records.has_value());
  ASSERT_EQ(records->size(), 2U);
  const TKyObject& outage = *(*records)[1];
  EXPECT_EQ(outage.SGGetField(qvfield::CaseName, 0, 0, 0), "STRONGOUT");
  EXPECT_EQ(TrimCopy(outage.SGGetField(qvfield::BusNum, 0, 0, 0)), "2");
  EXPECT_EQ(outage.GetDataModel(), &c_.ps);
  EXPECT_EQ(outage.EnterAuthorityLevel(qvfield::Qmin, 0), KyAuthorityKeyField);
  const TQVResultListContainer* curve = FindQVResult(*c_.Bus2, outage_);
  bool valid = false;
  EXPECT_FLOAT_EQ(static_cast<float>(outage.SGGetValue(qvfield::Qmin, 0, 0, valid)), curve->Vitals()->Qmin);
  EXPECT_TRUE(valid);
  EXPECT_EQ(outage.whoAmI(0, 0), curve->whoAmI());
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
