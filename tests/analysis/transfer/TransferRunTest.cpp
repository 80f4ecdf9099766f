// The run routines and the scenario run on a small two-area ring: refusals with their texts
// and nothing changed, the single linear step without a solution or an initial state, a
// scenario that cannot be solved failing while the run goes on, questions before scenarios
// with results, an abort, and the case as it began after every run; scenario limiters read
// from an auxiliary file and the results written as text files.
#include <gtest/gtest.h>
#include <zip.h>

#include <map>
#include <regex>

#include <filesystem>
#include <stdexcept>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/transfer/TransferTestCases.h"
#include "analysis/transfer/ATCAuxTypes.h"
#include "analysis/transfer/ATCScenarios.h"
#include "analysis/transfer/TransferAnalysis.h"
#include "case/CTGSet.h"
#include "case/OPFSystem.h"
#include "case/contingency/CTGRecords.h"
#include "files/AuxFileLoader.h"
#include "files/CustomAuxFileData.h"
#include "foundation/StringClass.h"
#include "objects/FieldTypeTable.h"
#include "network/buses/BusLoad.h"
#include "network/groups/Area.h"
#include "network/groups/Zone.h"
#include "options/ATCOptions.h"
#include "options/ApplicationOptions.h"
#include "options/SolutionOptions.h"
#include "powerflow/PowerFlowServices.h"
#include "powerflow/SolutionLoop.h"
#include "powerflow/SolvePowerFlow.h"
#include "support/TestCaptions.h"
#include "support/TestMessageSinks.h"
#include "ui/LogSink.h"
#include "support/TestTempPath.h"

namespace ky {
namespace transfer_run_test {

namespace fs = std::filesystem;

// One member of a ZIP archive as text; empty when the archive or the member is missing.
std::string ArchiveMember(const std::string& archive, const std::string& member) {
  int error = 0;
  zip_t* z = zip_open(archive.c_str(), ZIP_RDONLY, &error);
  if (!z) return {};
  std::string text;
  zip_stat_t st;
  zip_file_t* f = zip_stat(z, member.c_str(), 0, &st) == 0 ? zip_fopen(z, member.c_str(), 0) : nullptr;
  if (f) {
    text.resize(static_cast<std::size_t>(st.size));
    const zip_int64_t read = zip_fread(f, text.data(), st.size);
    text.resize(read > 0 ? static_cast<std::size_t>(read) : 0);
    zip_fclose(f);
  }
  zip_discard(z);
  return text;
}

// The texts of a written workbook's sheets by cell reference ("A2"), shared strings resolved.
struct TWorkbook {
  std::vector<std::string> SheetNames;
  std::vector<std::map<std::string, std::string>> Sheets;
};

std::string XmlText(std::string text) {
  for (const auto& [entity, c] : std::initializer_list<std::pair<std::string, std::string>>{
           {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&amp;", "&"}})
    for (std::size_t at = text.find(entity); at != std::string::npos; at = text.find(entity, at + 1))
      text.replace(at, entity.size(), c);
  return text;
}

TWorkbook ReadWorkbook(const std::string& path) {
  TWorkbook book;
  const std::string workbook = ArchiveMember(path, "xl/workbook.xml");
  const std::regex sheet("<sheet name=\"([^\"]*)\"");
  for (auto it = std::sregex_iterator(workbook.begin(), workbook.end(), sheet); it != std::sregex_iterator(); ++it)
    book.SheetNames.push_back(XmlText((*it)[1]));
  std::vector<std::string> shared;
  const std::string strings = ArchiveMember(path, "xl/sharedStrings.xml");
  const std::regex si("<si><t[^>]*>([^<]*)</t></si>");
  for (auto it = std::sregex_iterator(strings.begin(), strings.end(), si); it != std::sregex_iterator(); ++it)
    shared.push_back(XmlText((*it)[1]));
  const std::regex cell("<c r=\"([A-Z]+[0-9]+)\"([^>]*)>(?:<f>[^<]*</f>)?<v>([^<]*)</v></c>");
  for (std::size_t i = 1; i <= book.SheetNames.size(); ++i) {
    const std::string xml = ArchiveMember(path, "xl/worksheets/sheet" + std::to_string(i) + ".xml");
    std::map<std::string, std::string> cells;
    for (auto it = std::sregex_iterator(xml.begin(), xml.end(), cell); it != std::sregex_iterator(); ++it) {
      const std::string value = (*it)[3];
      const bool isShared = std::string((*it)[2]).find("t=\"s\"") != std::string::npos;
      const std::size_t index = isShared ? std::stoul(value) : 0;
      cells[(*it)[1]] = isShared ? (index < shared.size() ? shared[index] : std::string("?")) : value;
    }
    book.Sheets.push_back(std::move(cells));
  }
  return book;
}

// The two-area ring of TransferTestCases.h, area 1 selling to area 2.
class TransferRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterAuxFileServices();
    RegisterTransferAnalysisObjectTypes();
    InstallPowerFlowServices(ps_);
    ResetATCScenarioCounts();
    gen4_ = transfer_test_cases::AddTwoAreaRing(ps_);
    scope_.Values().ChkAreaInt = false;
    ASSERT_TRUE(SolveForTransferScenario(ps_));
    TATCCaseState& state = ATCCaseState(ps_);
    state.Direction.SetSeller(ps_.GetAreaByNumber(1));
    state.Direction.SetBuyer(ps_.GetAreaByNumber(2));
  }
  void TearDown() override {
    std::string message;
    TATCOptions::setATC_MaxMWLimit(99999, message);
    SetKyMessageSink(nullptr);
    ResetATCScenarioCounts();
    TATCOptions::setATCTransactor(0, "");
    TATCOptions::setATCTransactor(1, "");
  }
  // Every bus voltage and unit output, to see that a run left the case as it found it.
  std::vector<double> Snapshot() const {
    std::vector<double> out;
    for (TBus* b : ps_.Buses()) {
      out.push_back(b->GetVoltPU());
      out.push_back(b->GetAngleRad());
    }
    for (TGen* g : ps_.Gens()) out.push_back(g->GetGenMW());
    return out;
  }
  static void ExpectNear(const std::vector<double>& a, const std::vector<double>& b) {
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) EXPECT_NEAR(a[i], b[i], 1e-6) << i;
  }
  // RL 1 asks 100000 MW of zone 2 (no solution), G 1 moves the unit at bus 4 to 60 MW.
  void TwoByTwoScenarios() {
    TATCScenarioList& list = ATCCaseState(ps_).Scenarios;
    TATCScenarioChange* zone = list.Zones().AddChange(ps_.GetZoneByNumber(2));
    ASSERT_TRUE(zone->PutData(KyFieldScenarioChange, "100000", 1));
    TATCScenarioChange* gen = list.Generators().AddChange(gen4_);
    ASSERT_TRUE(gen->PutData(KyFieldScenarioChange, "60", 1));
  }

  transfer_test_cases::TSolutionOptionsRestore restore_;
  TSolutionOptionsScope scope_;
  TOPFSystem ps_{"ring"};
  TGen* gen4_ = nullptr;
};

TEST_F(TransferRunTest, RefusalsCarryTheirTextsAndChangeNothing) {
  const std::vector<double> before = Snapshot();
  TATCScenarioList& scenarios = ATCCaseState(ps_).Scenarios;
  // A missing post-contingency file under the full AC method.
  TCtgRec* outage = ps_.CTGSet().AddBranchOutage("OUT", *ps_.FirstBranch());
  outage->CtgFileName = (ky::test::TestFolder() / "no such folder" / "missing.aux").string();
  TATCAnalysisRequest r;
  r.SolutionMethod = 2;
  r.IncludeContingencies = true;
  std::string error;
  EXPECT_FALSE(RunATCAnalysis(ps_, r, error));
  EXPECT_EQ(error, KyATCMissingPostContingencyFileText);
  outage->CtgFileName.clear();
  // Area to area under island-based AGC with an iterated method.
  scope_.Values().UseAreaPartsMakeUpPower = 1;
  r.SolutionMethod = 1;
  r.IncludeContingencies = false;
  EXPECT_FALSE(RunATCAnalysis(ps_, r, error));
  EXPECT_EQ(error, KyATCAreaAGCText);

  EXPECT_FALSE(TTesSolutionOptions::getChkAreaInt());
  EXPECT_EQ(scenarios.GetInitialState(), nullptr);
  ExpectNear(Snapshot(), before);
  // The single linear step keeps the case as it is: no solution first, no initial state.
  scope_.Values().UseAreaPartsMakeUpPower = 0;
  gen4_->SetMW(0.6F);
  const std::vector<double> unsolved = Snapshot();
  r.SolutionMethod = 0;
  // The list's cap is in MW: limiters up to 5000 MW are kept.
  std::string message;
  ASSERT_TRUE(TATCOptions::setATC_MaxMWLimit(5000, message));
  EXPECT_TRUE(RunATCAnalysis(ps_, r, error)) << error;
  EXPECT_EQ(scenarios.GetInitialState(), nullptr);
  ExpectNear(Snapshot(), unsolved);
  ASSERT_FALSE(ATCCaseState(ps_).Limiters->Empty());
  EXPECT_GT(ATCCaseState(ps_).Limiters->MostLimitingTransLim() * GetSBase(), 50);
}

TEST_F(TransferRunTest, AScenarioThatCannotBeSolvedFailsAndTheRunGoesOnAndRestoresTheCase) {
  TwoByTwoScenarios();
  const std::vector<double> before = Snapshot();
  TATCAnalysisRequest r;
  r.MultipleScenarios = true;
  std::string error;
  EXPECT_TRUE(RunATCAnalysis(ps_, r, error)) << error;
  TATCScenarioList& list = ATCCaseState(ps_).Scenarios;
  ASSERT_EQ(list.Count(), 4);
  EXPECT_EQ(list.ScenarioAt(0, 0, 0)->GetState(), KyATCScenarioCalculated);
  EXPECT_EQ(list.ScenarioAt(1, 0, 0)->GetState(), KyATCScenarioFailed);
  EXPECT_EQ(list.ScenarioAt(0, 1, 0)->GetState(), KyATCScenarioCalculated);
  EXPECT_EQ(list.ScenarioAt(1, 1, 0)->GetState(), KyATCScenarioFailed);
  EXPECT_NE(list.ScenarioAt(0, 1, 0)->GetLimiterList(), nullptr);
  EXPECT_EQ(list.GetRunState(), KyATCRunFinished);
  ExpectNear(Snapshot(), before);
  EXPECT_TRUE(list.ResultsComplete(false));
}

// Scenarios with results: without confirmation all run again and nothing is asked; with it,
// No to All keeps every result; an abort asked for during the run stops it and restores.
TEST_F(TransferRunTest, RunsAskBeforeScenariosWithResultsAndAnAbortRestoresTheCase) {
  TATCScenarioList& list = ATCCaseState(ps_).Scenarios;
  list.Generators().AddChange(gen4_)->PutData(KyFieldScenarioChange, "60", 1);
  TATCAnalysisRequest r;
  r.MultipleScenarios = true;
  std::string error;
  ASSERT_TRUE(RunATCAnalysis(ps_, r, error)) << error;
  ASSERT_EQ(list.Count(), 2);
  test::TQueuedAnswerSink sink;
  SetKyMessageSink(&sink);
  const TTransferLimiterList* first = list.Items(0)->GetLimiterList();
  ASSERT_TRUE(RunATCAnalysis(ps_, r, error));
  EXPECT_TRUE(sink.boxes.empty());
  EXPECT_NE(list.Items(0)->GetLimiterList(), first);
  first = list.Items(0)->GetLimiterList();
  r.ShowMessages = true;
  sink.answers = {KyResultNoToAll};
  ASSERT_TRUE(RunATCAnalysis(ps_, r, error));
  EXPECT_EQ(sink.boxes.size(), 1U);
  EXPECT_EQ(list.Items(0)->GetLimiterList(), first);

  const std::vector<double> before = Snapshot();
  class TAbortingSink : public test::TBoxOnlySink {
   public:
    explicit TAbortingSink(TATCScenarioList& l) : list_(l) {}
    int ShowMessageBox(const TKyMessageBoxRequest&) override {
      list_.RequestAbort();
      return KyResultYes;
    }

   private:
    TATCScenarioList& list_;
  } aborting(list);
  SetKyMessageSink(&aborting);
  EXPECT_FALSE(RunATCAnalysis(ps_, r, error));
  EXPECT_EQ(list.GetRunState(), KyATCRunAbortRequested);
  EXPECT_EQ(list.Items(0)->GetState(), KyATCScenarioFailed);
  ExpectNear(Snapshot(), before);
}

// A failure raised in the middle of a scenario (here by the log, after the scenario's changes
// were applied) gives the long error text, and the case goes back to its initial state.
TEST_F(TransferRunTest, AFailureRaisedDuringARunRestoresTheInitialState) {
  class TThrowingLog final : public IKyLogSink {
   public:
    void AddLine(const WideString& text, bool) override {
      if (WideToUTF8(text).find("Successfully implemented") != std::string::npos) throw std::runtime_error("log");
    }
    void AddLineEx(const WideString& text, std::int32_t, std::int32_t, bool update) override { AddLine(text, update); }
    void RaiseNestingLevel() override {}
    void LowerNestingLevel() override {}
    void AppendToLastLine(const WideString&, bool) override {}
    void Refresh() override {}
  } log;
  const test::TProgramCaptions captions;
  TATCScenarioList& list = ATCCaseState(ps_).Scenarios;
  list.Generators().AddChange(gen4_)->PutData(KyFieldScenarioChange, "60", 0);
  const std::vector<double> before = Snapshot();
  TATCAnalysisRequest r;
  r.MultipleScenarios = true;
  r.Log = &log;
  std::string error;
  EXPECT_FALSE(RunATCAnalysis(ps_, r, error));
  EXPECT_EQ(error, ATCUnknownErrorText());
  ExpectNear(Snapshot(), before);
}

TEST_F(TransferRunTest, AScenarioLimiterBlockMakesItsMissingContingencyAndRaisesTheCounts) {
  const std::string text =
      "DATA (ATCScenario, [ATCLineZoneChanges, ATCGenChanges, ATCInterfaceChanges])\n{\n"
      "0, 2, 0\n"
      "   <SUBDATA TransferLimiter>\n"
      "   \"BRANCH 1 2 1\", \"my outage\", 120.5, 0.25, 0.5, 90, 30, 121, \"\", Y, 100\n"
      "   \"BRANCH 1 2\"\n"
      "   </SUBDATA>\n}\n";
  TKyGenericDataModel* model = &ps_;
  std::string error;
  ASSERT_TRUE(LoadAuxDataText(text, model, error, nullptr)) << error;
  EXPECT_EQ(ATCScenarioCount(TATCScenarioKind::G), 3);
  TATCScenario* s = ATCCaseState(ps_).Scenarios.ScenarioAt(0, 2, 0);
  ASSERT_NE(s, nullptr);
  ASSERT_NE(s->GetLimiterList(), nullptr);
  ASSERT_EQ(s->GetLimiterList()->Count(), 1);
  EXPECT_EQ(s->GetState(), KyATCScenarioCalculated);
  const TCtgRec* made = ps_.CTGSet().FindByName("MY OUTAGE");
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(s->GetLimiterList()->Items(0)->GetContingency(), made);
  EXPECT_NEAR(s->GetLimiterList()->Items(0)->GetTransLim() * GetSBase(), 120.5, 1e-3);
}

// A limiter record whose scenario columns are filled belongs to that scenario (made with its
// list when missing); one with them blank is the present analysis's; a scenario index that is
// no number is refused.
TEST_F(TransferRunTest, ALimiterRecordWithScenarioIndexesGoesToThatScenariosList) {
  const std::string text =
      "DATA (TransferLimiter, [LimViolID, CTGLabel, ATCLineZoneChanges, ATCGenChanges, ATCInterfaceChanges, "
      "CTGViolMaxLine])\n{\n"
      "\"BRANCH 1 2 1\", \"\", 0, 1, \"\", 120\n"
      "\"BRANCH 2 3 1\", \"\", \"\", \"\", \"\", 80\n"
      "\"BRANCH 3 4 1\", \"\", x, 0, 0, 60\n}\n";
  TKyGenericDataModel* model = &ps_;
  std::string error;
  LoadAuxDataText(text, model, error, nullptr);
  EXPECT_EQ(ATCScenarioCount(TATCScenarioKind::G), 2);
  TATCScenario* s = ATCCaseState(ps_).Scenarios.ScenarioAt(0, 1, 0);
  ASSERT_NE(s, nullptr);
  ASSERT_NE(s->GetLimiterList(), nullptr);
  ASSERT_EQ(s->GetLimiterList()->Count(), 1);
  EXPECT_EQ(s->GetLimiterList()->Items(0)->GetElementText(), "BRANCH 1 2 1");
  EXPECT_EQ(s->GetState(), KyATCScenarioCalculated);
  const TATCCaseState& state = ATCCaseState(ps_);
  ASSERT_NE(state.Limiters, nullptr);
  ASSERT_EQ(state.Limiters->Count(), 1);
  EXPECT_EQ(state.Limiters->Items(0)->GetElementText(), "BRANCH 2 3 1");
  EXPECT_EQ(ATCCaseState(ps_).Scenarios.ScenarioAt(0, 0, 0)->GetLimiterList(), nullptr);
}

// The workbook holds a sheet per I scenario, named after it with the characters a sheet name
// may not hold replaced and cut to 31 characters; each RL block heads its columns and lists a
// row per G scenario with the most limiting limiter or the note that there is none.
TEST_F(TransferRunTest, TheWorkbookHoldsASheetPerInterfaceScenarioWithItsBlocks) {
  const fs::path folder = test::UniqueTempPath("transferbook");
  fs::create_directories(folder);
  const std::string longName = "Interfaces at their winter ratings, all of them";
  ASSERT_TRUE(TATCOptions::SetScenarioName(TATCScenarioTable::I, 0, "N*S/E?W[1]\\x"));
  ASSERT_TRUE(TATCOptions::SetScenarioName(TATCScenarioTable::I, 1, longName));
  ASSERT_TRUE(SetATCScenarioCount(TATCScenarioKind::I, 2));
  TATCScenarioList& list = ATCCaseState(ps_).Scenarios;
  list.Generators().AddChange(gen4_)->PutData(KyFieldScenarioChange, "60", 1);
  list.Rebuild();
  TATCScenario* first = list.ScenarioAt(0, 0, 0);
  TATCScenario* second = list.ScenarioAt(0, 1, 1);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  first->GetOrCreateLimiterList().SetAcceptAll(true);
  first->GetLimiterList()->AddByText("BRANCH 1 2 1", "", false, TTransferLimiterValues{1.2, 0, 0.5, 0, 1, 1});
  first->GetLimiterList()->AddByText("BRANCH 2 3 1", "", false, TTransferLimiterValues{0.8, 0, 0.5, 0, 1, 1});
  second->GetOrCreateLimiterList().SetAcceptAll(true);
  second->GetLimiterList()->AddByText("BRANCH 3 4 1", "", false, TTransferLimiterValues{2.5, 0, 0.5, 0, 1, 1});
  const std::string path = (folder / "results.xlsx").string();
  std::string error;
  ASSERT_TRUE(list.WriteResultsToExcel(path, {"LimitingElement", "TransLim"}, "", error)) << error;

  const TWorkbook book = ReadWorkbook(path);
  ASSERT_EQ(book.SheetNames.size(), 2U);
  EXPECT_EQ(book.SheetNames[0], "N_S_E_W_1__x");
  EXPECT_EQ(book.SheetNames[1], longName.substr(0, 31));
  const std::string noLimiters = "No transfer Limiters determined for this Scenario yet.";
  const std::string most1 = first->GetLimiterList()->MostLimiting()->GetElementDescription();
  const std::string most2 = second->GetLimiterList()->MostLimiting()->GetElementDescription();
  // Row 1 stays empty; the RL block's head, then G0 and G1.
  const std::map<std::string, std::string> expected1{{"A2", "RL0"}, {"B2", "Limiting Element"},
                                                     {"C2", "Transfer Limit"}, {"A3", "G0"},
                                                     {"B3", most1}, {"C3", "80.00"},
                                                     {"A4", "G1"}, {"B4", noLimiters}};
  const std::map<std::string, std::string> expected2{{"A2", "RL0"}, {"B2", "Limiting Element"},
                                                     {"C2", "Transfer Limit"}, {"A3", "G0"},
                                                     {"B3", noLimiters}, {"A4", "G1"},
                                                     {"B4", most2}, {"C4", "250.00"}};
  for (const auto& [sheet, expected] : {std::pair{0, &expected1}, std::pair{1, &expected2}}) {
    std::map<std::string, std::string> cells = book.Sheets[static_cast<std::size_t>(sheet)];
    for (auto& [ref, text] : cells) text = TrimBlank(text);
    EXPECT_EQ(cells, *expected) << "sheet " << sheet;
  }
  TATCOptions::SetScenarioName(TATCScenarioTable::I, 0, "");
  TATCOptions::SetScenarioName(TATCScenarioTable::I, 1, "");
  std::error_code ec;
  fs::remove_all(folder, ec);
}

// The direction's limiters carry their contingency's skip flag and their element's monitor
// flag; reading the records back sets both on the contingency and the element.
TEST_F(TransferRunTest, LimiterRecordsCarryTheContingencySkipAndTheElementMonitorFlags) {
  RegisterAllOptionClasses();
  TATCCaseState& state = ATCCaseState(ps_);
  state.Limiters = TTransferLimiterList::FromOptions(&ps_);
  state.Limiters->SetAcceptAll(true);
  TTransferLimiter* outage = state.Limiters->AddByText("BRANCH 1 2 1", "line 3-4", true, {1.0, 0, 0.5, 0.4, 1, 1});
  TTransferLimiter* base = state.Limiters->AddByText("BRANCH 2 3 1", "", false, {1.5, 0, 0.5, 0, 1, 1});
  ASSERT_NE(outage, nullptr);
  ASSERT_NE(base, nullptr);
  outage->GetContingency()->SetSkip(true);
  const std::uint16_t lineMon = *FindFieldTypeByVariableName("LineMonEle");
  TKyObject* branch12 = outage->GetElement();
  ASSERT_TRUE(branch12->PutData(lineMon, "YES"));

  TATCSettingsChoice choice;
  choice.SolutionOptions = false;
  std::ostringstream out;
  std::string error;
  ASSERT_TRUE(WriteATCSettingsFile(ps_, out, choice, error)) << error;
  const std::string text = out.str();
  const std::size_t data = text.find("DATA (TransferLimiter, [");
  ASSERT_NE(data, std::string::npos) << text;
  const std::string header = text.substr(data, text.find(']', data) - data);
  EXPECT_NE(header.find("ATCIterativelyFound CTGSkip LineMonEle LimViolLimit:1"), std::string::npos) << header;
  // The base case has no skip flag.
  const std::string block = text.substr(data);
  EXPECT_NE(block.find("\"LINE 3-4\""), std::string::npos);
  EXPECT_NE(block.find("YES"), std::string::npos) << block;

  // The file read back with both flags off turns them off on the contingency and the branch.
  std::string changed = text;
  for (std::size_t at = changed.find("YES", data); at != std::string::npos; at = changed.find("YES", at))
    changed.replace(at, 3, "NO ");
  TKyGenericDataModel* model = &ps_;
  ASSERT_TRUE(LoadAuxDataText(changed, model, error, nullptr)) << error;
  EXPECT_FALSE(outage->GetContingency()->GetSkip());
  EXPECT_EQ(TrimBlank(branch12->SGGetField(lineMon, 0, 3, 0)), "NO");
}

// One text file per I scenario, named after it with path characters made safe.
TEST_F(TransferRunTest, TextResultsGoToAFilePerInterfaceScenarioWithASafeName) {
  const fs::path folder = test::UniqueTempPath("transfertext");
  fs::create_directories(folder);
  ASSERT_TRUE(TATCOptions::SetScenarioName(TATCScenarioTable::I, 0, "North/South"));
  TATCScenarioList& list = ATCCaseState(ps_).Scenarios;
  list.Generators().AddChange(gen4_)->PutData(KyFieldScenarioChange, "60", 1);
  list.Rebuild();
  list.Items(0)->GetOrCreateLimiterList().SetAcceptAll(true);
  list.Items(0)->GetLimiterList()->AddByText("BRANCH 1 2 1", "", false, TTransferLimiterValues{1.2, 0, 0.5, 0, 1, 1});
  std::string error;
  ASSERT_TRUE(list.WriteResultsToText((folder / "out.txt").string(), {"LimitingElement", "TransLim"}, ',', false, error))
      << error;
  std::ifstream in(folder / "out_North_South.txt");
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(),
            "Interface Scenario North/South\n"
            "RL0,Limiting Element,Transfer Limit\n"
            "G0," + list.Items(0)->GetLimiterList()->Items(0)->GetElementDescription() + ",120.00\n"
            "G1,No transfer Limiters determined for this Scenario yet.\n\n");
  TATCOptions::SetScenarioName(TATCScenarioTable::I, 0, "");
  std::error_code ec;
  fs::remove_all(folder, ec);
}

}  // namespace transfer_run_test
}  // namespace ky
