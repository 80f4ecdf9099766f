// Market power analysis: the sensitivity columns against DC power flows, the decomposition
// and groups on small matrices, and the line marks in the native case file.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "analysis/economics/EconomicsServices.h"
#include "analysis/economics/MarketPower.h"
#include "case/OPFSystem.h"
#include "files/NativeCaseFile.h"
#include "formats/pti/PTIRawFormat.h"
#include "foundation/FullMatrix.h"
#include "foundation/KyStream.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/Gen.h"
#include "options/SolutionOptions.h"
#include "powerflow/PowerFlowServices.h"
#include "powerflow/SolutionLoop.h"

namespace ky {
namespace market_power_test {

std::unique_ptr<TPowerSystem> ReadCase118() {
  auto ps = std::make_unique<TOPFSystem>("mp118");
  InstallPowerFlowServices(*ps);
  int warnings = 0;
  std::string error;
  if (!ReadPTIRawCaseFile(std::string(KY_TEST_DATA_DIR) + "/formats/raw/mp_case118_v33.raw", nullptr, 0,
                          *ps, nullptr, warnings, error))
    return nullptr;
  for (TGen* gen : ps->Gens()) gen->SetAGC(true);
  return ps;
}

std::vector<double> DCFlows(TPowerSystem& ps) {
  TSolutionOptionsScope scope;
  scope.Values().ChkPhaseShifters = false;
  SolveDCPowerFlow(ps, false);
  std::vector<double> flows;
  for (TTRLine* b = ps.FirstBranch(); b; b = b->NextBranch())
    flows.push_back(b->IsClosed() ? b->GetMWFlowAtBus(b->GetFromBus(), true) : 0.0);
  return flows;
}

int BranchIndex(TPowerSystem& ps, const TTRLine* line) {
  int i = 0;
  for (TTRLine* b = ps.FirstBranch(); b; b = b->NextBranch(), ++i)
    if (b == line) return i;
  return -1;
}

TEST(MarketPowerTest, EverySensitivityColumnEqualsADCPowerFlowDifference) {
  std::unique_ptr<TPowerSystem> ps = ReadCase118();
  ASSERT_NE(ps, nullptr);
  std::vector<TTRLine*> marked;
  int n = 0;
  for (TTRLine* b = ps->FirstBranch(); b; b = b->NextBranch(), ++n)
    if (b->IsClosed() && (n == 7 || n == 40 || n == 95)) {
      b->SetMarketPowerSelected(true);
      marked.push_back(b);
    }
  ASSERT_EQ(marked.size(), 3U);
  TKyMarketPowerAnalysisObject& mpa = KyCaseMarketPower(*ps);
  mpa.SetValues();
  ASSERT_EQ(mpa.ColumnCount(), 4);
  int checked = 0;
  for (const TKyMPAObject& r : mpa.Records()) {
    TGen* gen = r.Gen;
    if (!gen->IsOnline(false) || checked >= 6) continue;
    // One per unit more at the unit's bus; the slack takes it.
    gen->SetMW(static_cast<float>(std::round(gen->GetMW(true) * 1024.0) / 1024.0));
    const std::vector<double> base = DCFlows(*ps);
    gen->SetMW(static_cast<float>(gen->GetMW(true) + 1.0));
    const std::vector<double> moved = DCFlows(*ps);
    gen->SetMW(static_cast<float>(gen->GetMW(true) - 1.0));
    for (std::size_t c = 0; c < marked.size(); ++c) {
      const int i = BranchIndex(*ps, marked[c]);
      EXPECT_NEAR(mpa.GeneratorValue(gen, static_cast<int>(c) + 1),
                  moved[static_cast<std::size_t>(i)] - base[static_cast<std::size_t>(i)], 1e-6)
          << "bus " << gen->GetBus()->GetBusNum() << " line " << c + 1;
    }
    EXPECT_DOUBLE_EQ(mpa.GeneratorValue(gen, 4), 1.0);  // the balance column
    EXPECT_DOUBLE_EQ(mpa.GeneratorValue(gen, 5), 0.0);
    // The generator field reads the same values.
    bool valid = false;
    EXPECT_DOUBLE_EQ(static_cast<double>(gen->SGGetValue(2906, 1, 0, valid)), mpa.GeneratorValue(gen, 1));
    ++checked;
  }
  EXPECT_EQ(checked, 6);
}

// Four units on one line and the balance: the pattern of unit 1 against units 2 and 3.
TKyFullMatrix FourUnits() {
  TKyFullMatrix m("MPMatrix", 4, 2, false);
  const double rows[4][2] = {{0.5, 1}, {-0.3, 1}, {0, 1}, {0.2, 1}};
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 2; ++j) m.SetValueGrow(i + 1, j + 1, rows[i][j]);
  return m;
}

TEST(MarketPowerTest, IsolationIsTheLeastSquaresPatternComputedByHand) {
  const TKyFullMatrix m = FourUnits();
  // Normal equations [[0.34, 0.2], [0.2, 3]] x = [50, 100]: x = (132.653, 24.490); y = M x
  // divided by its largest entry 90.816.
  double score = 0;
  std::vector<double> y = KyMarketPowerIsolate(m, 1, {2, 3}, score);
  const std::vector<double> expected = {1.0, -0.168539, 0.269663, 0.561798};
  for (std::size_t i = 0; i < 4; ++i) EXPECT_NEAR(y[i], expected[i], 1e-6) << i;
  EXPECT_NEAR(score, 0.438202, 1e-6);
  // Unit 4 isolates better ([[0.13, -0.1], [-0.1, 3]] x = [20, 100]): the chosen pattern.
  y = KyMarketPowerIsolate(m, 4, {2, 3}, score);
  EXPECT_NEAR(score, 0.42, 1e-6);
  // A negative largest entry leaves the pattern as it is.
  TKyFullMatrix neg("MPMatrix", 2, 1, false);
  neg.SetValueGrow(1, 1, 1);
  neg.SetValueGrow(2, 1, -3);
  y = KyMarketPowerIsolate(neg, 1, {}, score);
  EXPECT_NEAR(y[0], 100, 1e-9);
  EXPECT_NEAR(y[1], -300, 1e-9);
}

TEST(MarketPowerTest, UnitsWithOneSignPatternShareOneColumn) {
  // Unit 5 sits at unit 1's bus: the same row, one set, so three patterns in all.
  TKyFullMatrix m = FourUnits();
  m.SetValueGrow(5, 1, 0.5);
  m.SetValueGrow(5, 2, 1);
  const std::unique_ptr<TKyFullMatrix> r = KyMarketPowerDecompose(m);
  ASSERT_EQ(r->RowCount(), 5);
  EXPECT_EQ(r->ColCount(), 3);  // widened beyond the two input columns
  for (int j = 1; j <= 3; ++j) EXPECT_DOUBLE_EQ(r->GetValue(1, j), r->GetValue(5, j)) << j;
  // No rows: a copy with nothing replaced.
  const TKyFullMatrix none("MPMatrix", 0, 2, false);
  EXPECT_EQ(KyMarketPowerDecompose(none)->RowCount(), 0);
}

TEST(MarketPowerTest, GroupsTakeValuesAboveTheThresholdAndMisfitResultsAreRefused) {
  std::unique_ptr<TPowerSystem> ps = ReadCase118();
  ASSERT_NE(ps, nullptr);
  TKyMarketPowerAnalysisObject& mpa = KyCaseMarketPower(*ps);
  mpa.SetValues();  // no marks: the balance column alone
  ASSERT_EQ(mpa.ColumnCount(), 1);
  int rows = 0;
  for (const TKyMPAObject& r : mpa.Records()) rows += r.Included ? 1 : 0;
  ASSERT_GE(rows, 3);
  TKyFullMatrix result("resultMatrix", rows, 1, false);
  result.SetValueGrow(1, 1, 0.2);        // exactly the threshold: out
  result.SetValueGrow(2, 1, -0.2000001);  // beyond it by magnitude: in
  result.SetValueGrow(3, 1, 0.9);
  EXPECT_FALSE(mpa.StoreResults(nullptr));
  TKyFullMatrix shortResult("resultMatrix", rows - 1, 1, false);
  EXPECT_FALSE(mpa.StoreResults(&shortResult));
  ASSERT_TRUE(mpa.StoreResults(&result));
  ASSERT_EQ(mpa.Groups().size(), 1U);
  EXPECT_EQ(mpa.Groups()[0].Gens.size(), 2U);
  EXPECT_DOUBLE_EQ(mpa.Groups()[0].Values[1], 0.9);
}

TEST(MarketPowerTest, LineMarksTravelInTheCaseFileAndStayOnTheirBranches) {
  RegisterEconomicsServices();
  std::unique_ptr<TPowerSystem> ps = ReadCase118();
  ASSERT_NE(ps, nullptr);
  TTRLine* a = ps->FindBranch(5, 6, "1");
  TTRLine* b = ps->FindBranch(69, 75, "1");
  ASSERT_TRUE(a && b);
  ASSERT_EQ(a->SGGetField(2938, 0, 0, 0, 0), "NO ");
  EXPECT_EQ(a->PutData(2938, "YES", "", 0), true);
  b->SetMarketPowerSelected(true);
  // A new branch ahead of the marked ones in the chain shifts every position.
  auto* extra = new TTRLine(ps->GetBusByNumber(1), ps->GetBusByNumber(2), "9", 1, KyBranchDeviceLine);
  extra->SetX(0.1);
  ASSERT_TRUE(ps->InsertBranch(extra));
  KyCaseMarketPower(*ps).Initialize();
  for (int version : {221, 230}) {
    TKyMemoryStream stream;
    std::string error;
    ASSERT_TRUE(WriteBinaryCase(stream, *ps, version, TNativeCaseForm::Standard, error)) << error;
    TOPFSystem copy("copy");
    stream.SetPosition(0);
    TNativeCaseReadOptions options;
    options.ApplySettings = false;
    TNativeCaseReadResult result;
    ASSERT_TRUE(ReadBinaryCase(stream, copy, options, result)) << result.ErrorText;
    int marks = 0;
    for (TTRLine* l = copy.FirstBranch(); l; l = l->NextBranch()) marks += l->GetMarketPowerSelected() ? 1 : 0;
    EXPECT_EQ(marks, 2) << version;
    EXPECT_TRUE(copy.FindBranch(5, 6, "1")->GetMarketPowerSelected());
    EXPECT_TRUE(copy.FindBranch(69, 75, "1")->GetMarketPowerSelected());
    EXPECT_EQ(copy.FindBranch(69, 75, "1")->SGGetField(2938, 0, 0, 0, 0), "YES");
    ASSERT_NE(copy.GetMarketPower(), nullptr);
  }
  // A damaged count is refused, not trusted.
  const auto& blocks = NativeCaseBlocks();
  const auto it = std::find_if(blocks.begin(), blocks.end(),
                               [](const TNativeCaseBlock& k) { return k.Id == native_case_block::MarketPowerMarks; });
  ASSERT_NE(it, blocks.end());
  TKyMemoryStream bad;
  bad.WriteValue(static_cast<std::int16_t>(0));
  bad.WriteValue(static_cast<std::int32_t>(1000000));
  bad.WriteValue(static_cast<std::uint8_t>(1));
  bad.SetPosition(0);
  TOPFSystem copy("copy");
  TNativeCaseReadContext r(bad, copy, 230, nullptr);
  EXPECT_FALSE(it->Read(r));
}

}  // namespace market_power_test
}  // namespace ky
