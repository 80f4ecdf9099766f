// Transfer capability to a buyer made of loads, by script on the IEEE 14-bus case with every
// branch rated 60 MVA: the unit at bus 2 sells to the load at bus 14. A buyer of loads takes
// the transfer by raising them, so no reserve limits it: the linear ATC is the transfer at
// which the first branch reaches its rating, each branch's limit checked against DC transfer
// distribution factors computed apart from the program. ATC_IgnoreBaseLimitations decides
// whether the base case's own limits (here every branch) limit the transfer at all. A
// transfer moved to the buyer by ATCIncreaseTransferBy is not cut to nothing either.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "analysis/transfer/ATCAuxTypes.h"
#include "analysis/transfer/TransferAnalysis.h"
#include "analysis/transfer/TransferTestCases.h"
#include "case/PowerSystem.h"
#include "files/AuxFileLoader.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/BusLoad.h"
#include "network/buses/Gen.h"
#include "network/groups/InjectionGroup.h"
#include "objects/KyDataModelHolder.h"
#include "options/ATCOptions.h"
#include "options/SolutionOptions.h"
#include "support/IndependentDCFactors.h"
#include "support/ScriptTestServices.h"
#include "support/SharedData.h"
#include "support/TestCaptions.h"
#include "support/TestLogSinks.h"
#include "support/TestTempPath.h"

namespace ky {
namespace load_buyer_atc_script_test {

namespace fs = std::filesystem;

std::string CaseFile() { return std::string(KY_SHARED_DATA_DIR) + "/cases/raw/mp_case14_v33.raw"; }

constexpr double kRating = 0.6;  // 60 MVA on the 100 MVA base

const char* const kGroups = R"(DATA (InjectionGroup, [InjGrpName], AUXDEF, CREATE)
{
"SELL"
   <SUBDATA PartPoint>
   "GEN" 2 "1" 1 "SPECIFIED" "NO"
   </SUBDATA>
"BUY"
   <SUBDATA PartPoint>
   "LOAD" 14 "1" 1 "SPECIFIED" "NO"
   </SUBDATA>
}
DATA (ATC_Options, [ATCTransactor:0, ATCTransactor:1])
{
"InjectionGroup 'SELL'", "InjectionGroup 'BUY'"
}
)";

class LoadBuyerATCScriptTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    test::RegisterScriptServices();
    RegisterTransferAnalysisObjectTypes();
  }
  void SetUp() override {
    ASSERT_TRUE(test::SharedDataFile(CaseFile()));
    test::ResetScriptCaseState();
    folder_ = test::UniqueTempPath("loadbuyeratc");
    fs::create_directories(folder_);
    ASSERT_TRUE(Run("SCRIPT\n{\nOpenCase(\"" + CaseFile() + "\", PTI);\n}\n" + kGroups)) << error_;
    ps_ = dynamic_cast<TPowerSystem*>(GetModelAt(KyFullCaseSlot));
    ASSERT_NE(ps_, nullptr);
    for (TTRLine* b = ps_->FirstBranch(); b; b = b->NextBranch()) b->SetRatingMVA(1, kRating);
  }
  void TearDown() override {
    std::string message;
    TATCOptions::setATC_SolMethod(0, message);
    TATCOptions::setATC_IgnoreBaseLimitations(true);
    TATCOptions::setATCTransactor(0, "");
    TATCOptions::setATCTransactor(1, "");
    test::ResetScriptCaseState();
    std::error_code ec;
    fs::remove_all(folder_, ec);
  }
  bool Run(const std::string& body) {
    const std::string file = (folder_ / "run.aux").string();
    std::ofstream(file, std::ios::binary) << body;
    TPowerSystem scratch("scratch");
    TKyGenericDataModel* model = GetModelAt(KyFullCaseSlot);
    if (!model) model = &scratch;
    error_.clear();
    return LoadAuxFile(file, model, KyAuxFileKindAux, &log_, error_);
  }

  transfer_test_cases::TSolutionOptionsRestore restore_;
  test::TProgramCaptions captions_;
  test::TRecordingLog log_;
  std::string error_;
  fs::path folder_;
  TPowerSystem* ps_ = nullptr;
};

// The transfer (per unit) at which the branch reaches its rating at the nearer end, from its
// present flows and a DC factor P at its from end (-P at its to end).
double IndependentBranchLimit(TTRLine& b, double p) {
  const double from = b.GetMWFlowAtBus(b.GetFromBus(), false);
  const double to = b.GetMWFlowAtBus(b.GetToBus(), false);
  auto reach = [](double limit, double flow, double factor) { return (std::copysign(limit, factor) - flow) / factor; };
  return std::min(reach(kRating, from, p), reach(kRating, to, -p));
}

struct TReportRow {
  const char* Name;
  const char* Report;
  bool BaseCaseLimits;
};

void PrintTo(const TReportRow& row, std::ostream* out) { *out << row.Name; }

class LoadBuyerReport : public LoadBuyerATCScriptTest, public ::testing::WithParamInterface<TReportRow> {};

TEST_P(LoadBuyerReport, TheLinearATCIsTheFirstBranchLimitOfIndependentFactors) {
  const TReportRow& row = GetParam();
  ASSERT_TRUE(Run(std::string("DATA (ATC_Options, [ATC_SolMethod, ATC_IgnoreBaseLimitations])\n{\n0, ") + row.Report +
                  "\n}\nSCRIPT\n{\nEnterMode(RUN);\nSolvePowerFlow;\nATCDetermine;\n}\n"))
      << error_;
  const TTransferLimiterList* list = ATCCaseState(*ps_).Limiters.get();
  ASSERT_NE(list, nullptr);
  if (!row.BaseCaseLimits) {
    // Without contingencies nothing is left to limit the transfer.
    EXPECT_EQ(list->Count(), 0);
    return;
  }
  const std::vector<double> ptdf = test::IndependentDCPTDF(
      *ps_, {{ps_->GetBusByNumber(2), 1.0}, {ps_->GetBusByNumber(14), -1.0}}, test::TDCTapModel::LeftOut);
  std::vector<TTRLine*> branches;
  for (TTRLine* b = ps_->FirstBranch(); b; b = b->NextBranch()) branches.push_back(b);
  double first = std::numeric_limits<double>::infinity();
  const TTRLine* firstBranch = nullptr;
  for (std::size_t k = 0; k < branches.size(); ++k) {
    if (!(std::fabs(ptdf[k]) > TATCOptions::getATC_IgnorePTDFBelow(1))) continue;
    const double limit = IndependentBranchLimit(*branches[k], ptdf[k]);
    if (limit < first) {
      first = limit;
      firstBranch = branches[k];
    }
  }
  ASSERT_NE(firstBranch, nullptr);
  ASSERT_GT(list->Count(), 0);
  for (int i = 0; i < list->Count(); ++i) {
    const TTransferLimiter* l = list->Items(i);
    auto* branch = dynamic_cast<TTRLine*>(l->GetElement());
    // The buyer's loads take any transfer: every limiter is a branch.
    ASSERT_NE(branch, nullptr) << TTransferLimiterList::LimiterLine(*l, ',', 0);
    const auto k = static_cast<std::size_t>(std::find(branches.begin(), branches.end(), branch) - branches.begin());
    EXPECT_NEAR(l->GetTransLim(), IndependentBranchLimit(*branch, ptdf[k]), 1e-4)
        << TTransferLimiterList::LimiterLine(*l, ',', 0);
  }
  EXPECT_EQ(list->MostLimiting()->GetElement(), firstBranch);
  EXPECT_NEAR(list->MostLimitingTransLim(), first, 1e-4);
}

const TReportRow kReportRows[] = {
    {"BaseCaseLimitsReported", "YES", true},
    {"BaseCaseLimitsIgnored", "NO", false},
};

INSTANTIATE_TEST_SUITE_P(Options, LoadBuyerReport, ::testing::ValuesIn(kReportRows),
                         [](const ::testing::TestParamInfo<TReportRow>& row) { return std::string(row.param.Name); });

TEST_F(LoadBuyerATCScriptTest, AnIncreaseToTheBuyerIsRampedInFull) {
  TGen* seller = ps_->GetBusByNumber(2)->Generators().front();
  TBusLoad* buyer = ps_->GetBusByNumber(14)->LoadChain().front();
  ASSERT_TRUE(Run("SCRIPT\n{\nEnterMode(RUN);\nSolvePowerFlow;\n}\n")) << error_;
  const double seller0 = seller->GetGenMW();
  const double buyer0 = buyer->GetMW(false);
  ASSERT_TRUE(Run("SCRIPT\n{\nATCIncreaseTransferBy(20);\n}\n")) << error_;
  EXPECT_NEAR((seller->GetGenMW() - seller0) * GetSBase(), 20.0, 0.01);
  // The load takes the 20 MW, give or take the change of the losses (which the buyer makes
  // up under its island's AGC).
  EXPECT_NEAR((buyer->GetMW(false) - buyer0) * GetSBase(), 20.0, 2.0);
}

}  // namespace load_buyer_atc_script_test
}  // namespace ky
