// The run routines and the scenario run on a small two-area ring: refusals with their texts
// and nothing changed, the single linear step without a solution or an initial state, a
// scenario that cannot be solved failing while the run goes on, questions before scenarios
// with results, an abort, and the case as it began after every run; scenario limiters read
// from an auxiliary file and the results written as text files.
#include <gtest/gtest.h>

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
#include "network/buses/BusLoad.h"
#include "network/groups/Area.h"
#include "network/groups/Zone.h"
#include "options/ATCOptions.h"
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
  outage->CtgFileName = (fs::temp_directory_path() / "no such folder" / "missing.aux").string();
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
