// Transfer analysis by script on the IEEE 118-bus case: a script sets the direction and the
// ATC options as DATA, determines the transfer capability and writes the results and options;
// the capability matches a bisection of solved transfers, and the written limiters read into
// a fresh case equal. The commands that move the transfer or restore the case answer as
// they should before any transfer, and the scenario writers refuse undetermined results.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/sensitivity/PTDF.h"
#include "analysis/transfer/ATCAuxTypes.h"
#include "analysis/transfer/TransferAnalysis.h"
#include "analysis/transfer/TransferTestCases.h"
#include "case/PowerSystem.h"
#include "case/SystemState.h"
#include "files/AuxFileLoader.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "network/groups/InjectionGroup.h"
#include "objects/KyDataModelHolder.h"
#include "objects/ModeFlags.h"
#include "options/ATCOptions.h"
#include "options/SolutionOptions.h"
#include "powerflow/SolutionLoop.h"
#include "powerflow/SolvePowerFlow.h"
#include "support/ScriptTestServices.h"
#include "support/SharedData.h"
#include "support/TestCaptions.h"
#include "support/TestLogSinks.h"
#include "support/TestTempPath.h"

namespace ky {
namespace transfer_script_test {

namespace fs = std::filesystem;

// Drives transfer analysis through script text: Run writes each body to an aux file and loads it
// against the model in the full-case slot. Open puts the 118-bus case in that slot.
// PrepareTransfer then adds the two injection groups and leaves one branch as the binding limit,
// and Holds and Bisect look for that limit by repeated power flow solutions. The open case and the
// ATC options outlive a single Run, so a test can change the case in C++ between two scripts.
// PrepareTransfer needs a case from Open, and Bisect needs the seller_ and rated_ that
// PrepareTransfer sets.
std::string CaseFile() { return std::string(KY_SHARED_DATA_DIR) + "/cases/raw/ieee118_v33_gridpack.raw"; }

class TransferScriptTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    test::RegisterScriptServices();
    RegisterTransferAnalysisObjectTypes();
  }
  void SetUp() override {
    // A missing case file ends the set-up here and the test body is not run. TearDown still runs,
    // then with an empty folder_.
    ASSERT_TRUE(test::SharedDataFile(CaseFile()));
    test::ResetScriptCaseState();
    folder_ = test::UniqueTempPath("transferscript");
    fs::create_directories(folder_);
  }
  // The solution options of the runs, in the scope (opening a case gives them their defaults).
  void SetRunOptions() {
    auto& o = scope_.Values();
    o.ConvergenceTol = 0.0001L;
    o.IslandAGCTolerance = 0.0005F;
    o.UseAreaPartsMakeUpPower = 3;
    // The group does not exist yet when Open calls this; PrepareTransfer creates it later, so both
    // places must use the same name.
    o.InjGrpName = "BUYERS";
  }
  // The ATC options are set through static calls, so values given by one test's script would reach
  // the next test unless they are put back here.
  void TearDown() override {
    std::string message;
    TATCOptions::setATC_SolMethod(0, message);
    TATCOptions::setATCTransactor(0, "");
    TATCOptions::setATCTransactor(1, "");
    test::ResetScriptCaseState();
    // With an error code, a folder that cannot be removed does not throw out of the tear-down.
    std::error_code ec;
    fs::remove_all(folder_, ec);
  }
  std::string Path(const std::string& name) const { return (folder_ / name).string(); }

  // Loads the body as an aux file and returns whether that succeeded; error_ then holds the reason
  // of this run alone. The file is overwritten by each call.
  bool Run(const std::string& body) {
    const std::string file = Path("run.aux");
    // The stream is a temporary that closes at the end of this statement, so the text is on disk
    // before LoadAuxFile reads it.
    std::ofstream(file, std::ios::binary) << body;
    TPowerSystem scratch("scratch");
    // Looked up on each call because an OpenCase in an earlier run changes what the slot holds.
    // With the slot empty, the local scratch system serves until the return.
    TKyGenericDataModel* model = GetModelAt(KyFullCaseSlot);
    if (!model) model = &scratch;
    error_.clear();
    return LoadAuxFile(file, model, KyAuxFileKindAux, &log_, error_);
  }
  // Gives the system found in the slot after the load, or null when the script fails or the slot
  // holds another type. The run options come after the load, which would otherwise overwrite them.
  TPowerSystem* Open() {
    if (!Run("SCRIPT\n{\nOpenCase(\"" + CaseFile() + "\", PTI);\n}\n")) return nullptr;
    SetRunOptions();
    return dynamic_cast<TPowerSystem*>(GetModelAt(KyFullCaseSlot));
  }
  // Puts the generators of the listed buses into a new group, each with the factor 1, so they
  // share a transfer equally. The bus numbers must exist in the case.
  static TInjectionGroup* Group(TPowerSystem& ps, const std::string& name, const std::vector<int>& buses) {
    auto* g = ps.GetInjectionGroup(ps.AddInjectionGroup(std::make_unique<TInjectionGroup>(name, &ps)));
    for (int n : buses)
      for (TGen* gen : ps.GetBusByNumber(n)->Generators()) g->AddOrUpdatePoint(gen, KyPointGen, true, KyPFSpecified, 1);
    return g;
  }
  // Judges by the solution status left on the case; the changed flag is only there to satisfy the
  // call.
  static bool Solve(TPowerSystem& ps) {
    bool changed = false;
    SolvePowerFlow(KyMethodRectangularNR, ps, changed, false, KyCallerGeneral, false, true, -1);
    return ps.GetSolutionStatus() == KySolutionSolved;
  }
  static double FromMW(TTRLine* b) { return b->GetMWFlowAtBus(b->GetFromBus(), false); }

  // Two groups of units; every branch practically unlimited but the one that carries most
  // of the transfer, which reaches its rating after about 250 MW.
  void PrepareTransfer(TPowerSystem& ps) {
    seller_ = Group(ps, "SELLERS", {10, 12, 25, 26});
    TInjectionGroup* buyer = Group(ps, "BUYERS", {80, 87, 89, 100, 103});
    // The rating set at the end is built on the flow of this solution, so the case has to be
    // solved first.
    ASSERT_TRUE(Solve(ps));
    for (TTRLine* b = ps.FirstBranch(); b; b = b->NextBranch()) b->SetRatingMVA(1, 99.99);
    TTransactionDistributionFactor tdf(&ps);
    tdf.SetSeller(seller_);
    tdf.SetBuyer(buyer);
    ASSERT_EQ(CalculatePTDFForDirection(ps, tdf, KyLinearMethodDC).Status, KyPTDFComputed);
    // Keeps the closed branch with the largest factor by size, whatever its sign. The first closed
    // branch is taken unconditionally, and on a tie the earlier one stays.
    for (TTRLine* b = ps.FirstBranch(); b; b = b->NextBranch())
      if (b->IsClosed() && (!rated_ || std::fabs(b->GetPTDFFrom()) > std::fabs(rated_->GetPTDFFrom()))) rated_ = b;
    ASSERT_NE(rated_, nullptr);
    // Flows and ratings are in per unit here. With a flow of 0.80 and a factor of 0.40 the rating
    // becomes 0.80 + 2.5 * 0.40 = 1.80, reached after 2.5 per unit of transfer, which is 250 MW on
    // a 100 MVA base.
    rated_->SetRatingMVA(1, std::fabs(FromMW(rated_)) + 2.5 * std::fabs(rated_->GetPTDFFrom()));
  }
  // Whether the case solves with the rated branch within its rating at both ends after the
  // seller's units give MW more (the buyer group's units take it up through island AGC).
  bool Holds(TPowerSystem& ps, double mw) {
    // Captured before any unit is moved, so that each trial can be undone and the next one starts
    // from the same state.
    TSystemState start(ps, false);
    start.Capture(false, false);
    std::vector<TPSElement*> devices;
    std::vector<double> factors;
    // Only generator points are asked for, which is what makes the cast to TGen below valid.
    seller_->GetDevicesAndFactors(devices, factors, PointTypes({KyPointGen}));
    for (TPSElement* d : devices) {
      auto* g = static_cast<TGen*>(d);
      // An equal share for each unit, matching the equal factors given in Group. For 100 MW, four
      // units and a 100 MVA base, each gets 0.25 per unit more.
      g->SetMW(static_cast<float>(g->GetGenMW() + mw / GetSBase() / static_cast<double>(devices.size())));
    }
    const double limit = rated_->GetRatingMVA(1);
    // Solve comes first, so the flows are read only from a solved case. Losses make the two ends
    // differ, hence both are compared.
    const bool ok = Solve(ps) && std::fabs(rated_->GetMWFlowAtBus(rated_->GetFromBus(), false)) <= limit &&
                    std::fabs(rated_->GetMWFlowAtBus(rated_->GetToBus(), false)) <= limit;
    // The verdict is already in ok. Restoring, finding the islands again and solving bring the
    // case back for the next trial.
    start.RestoreForContingency();
    ps.DetermineIslands(true, true);
    Solve(ps);
    return ok;
  }
  // Doubles the upper end until it fails, then halves the bracket; good has held (0 is assumed to)
  // and bad has failed. For a limit of 240 MW, 200 holds and 400 fails, and nine halvings bring
  // the width under 0.5. The lower end is returned, so the answer errs on the low side.
  double Bisect(TPowerSystem& ps) {
    double good = 0;
    double bad = 50;
    while (Holds(ps, bad)) {
      good = bad;
      bad *= 2;
    }
    while (bad - good > 0.5) {
      const double mid = (good + bad) / 2;
      (Holds(ps, mid) ? good : bad) = mid;
    }
    return good;
  }

  transfer_test_cases::TSolutionOptionsRestore restore_;
  TSolutionOptionsScope scope_;
  test::TProgramCaptions captions_;
  test::TRecordingLog log_;
  std::string error_;
  fs::path folder_;
  TInjectionGroup* seller_ = nullptr;
  // Null until PrepareTransfer, whose search reads null as no branch chosen yet.
  TTRLine* rated_ = nullptr;
};

TEST_F(TransferScriptTest, ScriptedTransferCapabilityMatchesABisectionAndItsLimitersReadBackEqual) {
  TPowerSystem* ps = Open();
  ASSERT_NE(ps, nullptr) << error_;
  PrepareTransfer(*ps);
  const std::string results = Path("results.aux");
  // The DATA section stands ahead of the SCRIPT section so that the direction and the method are
  // set when ATCDetermine runs.
  ASSERT_TRUE(Run("DATA (ATC_Options, [ATCTransactor:0, ATCTransactor:1, ATC_SolMethod])\n{\n"
                  "\"InjectionGroup 'SELLERS'\", \"InjectionGroup 'BUYERS'\", 1\n}\n"
                  "SCRIPT\n{\nEnterMode(RUN);\nATCDetermine;\nATCWriteResultsAndOptions(\"" +
                  results + "\");\n}\n"))
      << error_;
  const TTransferLimiterList* list = ATCCaseState(*ps).Limiters.get();
  ASSERT_NE(list, nullptr);
  const TTransferLimiter* most = list->MostLimiting();
  ASSERT_NE(most, nullptr);
  EXPECT_EQ(most->GetElement(), rated_) << most->GetElementText();
  // The limiter holds per unit, while Bisect answers in MW.
  const double atc = most->GetTransLim() * GetSBase();
  EXPECT_NEAR(atc, Bisect(*ps), TATCOptions::getATC_TransferTol());

  // The limiters as written, then read into a fresh case of the same file.
  std::vector<std::string> written;
  // Kept as text before the case is opened again, so the comparison needs nothing from the first
  // case.
  for (int i = 0; i < list->Count(); ++i) written.push_back(TTransferLimiterList::LimiterLine(*list->Items(i), ',', 0));
  std::ifstream in(results);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_NE(text.str().find("THE FOLLOWING SECTIONS CONTAINS THE ATC RESULTS."), std::string::npos);
  TPowerSystem* fresh = Open();
  ASSERT_NE(fresh, nullptr) << error_;
  // With no ATC state in the fresh case, the limiters found below can only have come from the
  // file.
  ASSERT_EQ(FindATCCaseState(*fresh), nullptr);
  ASSERT_TRUE(Run("SCRIPT\n{\nLoadAux(\"" + results + "\", YES);\n}\n")) << error_;
  const TTransferLimiterList* read = ATCCaseState(*fresh).Limiters.get();
  ASSERT_NE(read, nullptr);
  std::vector<std::string> back;
  for (int i = 0; i < read->Count(); ++i) back.push_back(TTransferLimiterList::LimiterLine(*read->Items(i), ',', 0));
  // Compares the number of limiters, their order and their text in one step.
  EXPECT_EQ(back, written);
  // The direction and its groups came with the file.
  std::string reason;
  ASSERT_TRUE(ResolveATCDirection(*fresh, reason)) << reason;
  const auto* seller = dynamic_cast<const TInjectionGroup*>(ATCCaseState(*fresh).Direction.GetSeller());
  ASSERT_NE(seller, nullptr);
  EXPECT_EQ(seller->GetName(), "SELLERS");
}

TEST_F(TransferScriptTest, BeforeAnyTransferRestoringIsRefusedAndAZeroChangeOnlyLogs) {
  TPowerSystem* ps = Open();
  ASSERT_NE(ps, nullptr) << error_;
  EXPECT_FALSE(Run("SCRIPT\n{\nEnterMode(RUN);\nATCRestoreInitialState;\n}\n"));
  EXPECT_NE(error_.find(KyATCNoInitialStateText), std::string::npos) << error_;
  // Emptied so that the line looked for below must come from the next run.
  log_.Clear();
  ASSERT_TRUE(Run("SCRIPT\n{\nEnterMode(RUN);\nATCIncreaseTransferBy(0);\n}\n")) << error_;
  EXPECT_TRUE(std::any_of(log_.lines.begin(), log_.lines.end(), [](const std::string& l) {
    return l.find("Attempting to change the transfer by     0.00 MW.") != std::string::npos;
  })) << testing::PrintToString(log_.lines);
  // Scenario results that were never determined are refused, and no file is written.
  ASSERT_TRUE(Run("DATA (ATCGeneratorChange, [BusNum, GenID, ScenarioChange:0, ScenarioChange:1])\n{\n"
                  "10, \"1\", 300, 0\n}\n"))
      << error_;
  for (const std::string& command : {"ATCWriteToExcel(\"" + Path("r.xlsx") + "\");",
                                     "ATCWriteToText(\"" + Path("r.txt") + "\");"}) {
    EXPECT_FALSE(Run("SCRIPT\n{\nEnterMode(RUN);\n" + command + "\n}\n")) << command;
    EXPECT_NE(error_.find("Scenario results have not been determined yet."), std::string::npos) << error_;
  }
  EXPECT_FALSE(fs::exists(Path("r.xlsx")));
  // The text writer puts the interface scenario into the name, so r.txt would appear as r_I0.txt.
  EXPECT_FALSE(fs::exists(Path("r_I0.txt")));
  // The one generator row is still held after both refusals.
  EXPECT_EQ(ATCCaseState(*ps).Scenarios.Generators().Count(), 1);
}

// Scenarios by script: one scenario determined alone, then all; the results as a workbook
// and as text; the case moved to a scenario's limit and back to its initial state.
TEST_F(TransferScriptTest, ScenarioCommandsDetermineWriteAndMoveTheCase) {
  TPowerSystem* ps = Open();
  ASSERT_NE(ps, nullptr) << error_;
  PrepareTransfer(*ps);
  TGen* unit = ps->GetBusByNumber(10)->Generators().front();
  const double before = unit->GetGenMW() * GetSBase();
  // The row gets two values, the present output and 50 MW less, which makes two generator
  // scenarios; the middle index of the calls below picks between them.
  const std::string lower = std::to_string(before - 50);
  ASSERT_TRUE(Run("DATA (ATC_Options, [ATCTransactor:0, ATCTransactor:1, ATC_SolMethod])\n{\n"
                  "\"InjectionGroup 'SELLERS'\", \"InjectionGroup 'BUYERS'\", 0\n}\n"
                  "DATA (ATCGeneratorChange, [BusNum, GenID, ScenarioChange:0, ScenarioChange:1])\n{\n"
                  "10, \"1\", " + std::to_string(before) + ", " + lower + "\n}\n"
                  "SCRIPT\n{\nEnterMode(RUN);\nATCDetermineATCFor(0, 1, 0);\n}\n"))
      << error_;
  TATCScenarioList& list = ATCCaseState(*ps).Scenarios;
  ASSERT_EQ(list.Count(), 2);
  // A null limiter list marks a scenario not yet determined. Only (0, 1, 0) was asked for, and (0,
  // 0, 0) is not flagged as skipped, so the full ATCDetermine below fills it in.
  EXPECT_EQ(list.ScenarioAt(0, 0, 0)->GetLimiterList(), nullptr);
  ASSERT_NE(list.ScenarioAt(0, 1, 0)->GetLimiterList(), nullptr);
  EXPECT_FALSE(list.ScenarioAt(0, 0, 0)->GetSkip());
  const std::string book = Path("results.xlsx");
  const std::string text = Path("results.txt");
  ASSERT_TRUE(Run("SCRIPT\n{\nEnterMode(RUN);\nATCDetermine;\nATCWriteToExcel(\"" + book +
                  "\");\nATCWriteToText(\"" + text + "\", CSV);\n}\n"))
      << error_;
  EXPECT_NE(list.ScenarioAt(0, 0, 0)->GetLimiterList(), nullptr);
  EXPECT_GT(fs::file_size(book), 0U);
  std::ifstream in(Path("results_I0.txt"));
  std::string first;
  std::getline(in, first);
  EXPECT_EQ(first, "Interface Scenario I0");
  // Determining the scenarios must leave the unit at its starting output.
  EXPECT_NEAR(unit->GetGenMW() * GetSBase(), before, 1e-3);
  ASSERT_TRUE(Run("SCRIPT\n{\nEnterMode(RUN);\nATCTakeMeToScenario(0, 1, 0);\n}\n")) << error_;
  EXPECT_GT(std::fabs(unit->GetGenMW() * GetSBase() - before), 1);
  ASSERT_TRUE(Run("SCRIPT\n{\nEnterMode(RUN);\nATCRestoreInitialState;\n}\n")) << error_;
  EXPECT_NEAR(unit->GetGenMW() * GetSBase(), before, 1e-3);
  // The generator row has the indices 0 and 1 only, so 2 is refused.
  EXPECT_FALSE(Run("SCRIPT\n{\nEnterMode(RUN);\nATCTakeMeToScenario(0, 2, 0);\n}\n"));
}

}  // namespace transfer_script_test
}  // namespace ky
