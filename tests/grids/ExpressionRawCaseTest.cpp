// Custom expressions and calculated fields on the 2000-bus public case read from its RAW file:
// a kV expression against the buses' own kV after the power flow, and per-area load sums
// against sums made from the file's load records.
//
// The case comes through the RAW reader and is solved by the power flow solve driver. The
// same checks run on a small case built in the tests of CustomExpressionTest and
// BGCalculatedFieldTest.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <string>

#include "grids/expressions/BGCalculatedField.h"
#include "grids/ExpressionTestCase.h"
#include "grids/RawCaseSupport.h"
#include "network/groups/Area.h"

namespace ky {
namespace expression_raw_case_test {

using expression_test_case::ExpressionCaseTest;

const std::string kCase = std::string(KY_SHARED_DATA_DIR) + "/cases/raw/mp_case_ACTIVSg2000_v33.raw";

using raw_case_support::ReadRawCase;
using raw_case_support::SolvePowerFlow;

// The active power of the file's loads summed by the area of their buses.
std::map<int, double> LoadSumsByBusArea(const std::string& fileName) {
  std::ifstream in(fileName);
  std::string line;
  std::map<int, int> busArea;
  std::map<int, double> sums;
  for (int k = 0; k < 3 && std::getline(in, line); ++k) {
  }
  int section = 0;  // 0 buses, 1 loads
  while (std::getline(in, line) && section < 2) {
    if (TrimCopy(line).rfind("0 ", 0) == 0 || TrimCopy(line) == "0") {
      ++section;
      continue;
    }
    const std::vector<std::string> items = StringClass::SplitQuoted(line, ",", '\'');
    if (section == 0 && items.size() > 4) busArea[std::stoi(TrimCopy(items[0]))] = std::stoi(TrimCopy(items[4]));
    if (section == 1 && items.size() > 5) sums[busArea[std::stoi(TrimCopy(items[0]))]] += std::stod(TrimCopy(items[5]));
  }
  return sums;
}

class ExpressionRawCaseTest : public ExpressionCaseTest {
 protected:
  void ReadCase() {
    ps_ = std::make_unique<TOPFSystem>("ACTIVSg2000");
    std::string error;
    ASSERT_TRUE(ReadRawCase(kCase, *ps_, error)) << error;
  }
};

TEST_F(ExpressionRawCaseTest, AKilovoltExpressionEqualsTheBusesKilovolts) {
  ASSERT_NO_FATAL_FAILURE(ReadCase());
  std::string error;
  ASSERT_TRUE(SolvePowerFlow(*ps_, error)) << error;
  ASSERT_TRUE(Load("DATA (CustomExpression, [ObjectType CustomExpressionString VariableName VariableName:1])\n{\n"
                   "\"Bus:1\" \"x1 * x2\" \"BusPUVolt\" \"BusNomVolt\"\n}\n"));
  const auto buses = ps_->GetObjectList(TBus::StaticClass());
  ASSERT_EQ(buses->size(), 2000u);
  for (const TKyObject* bus : *buses) {
    bool valid = false;
    bool kvValid = false;
    const double value = static_cast<double>(bus->SGGetValue(KyFieldTypeCustomExpression, 0, 0, valid));
    const double kv = static_cast<double>(bus->SGGetValue(4, 0, 0, kvValid));
    ASSERT_TRUE(valid && kvValid);
    EXPECT_NEAR(value, kv, 1e-9 * std::fabs(kv)) << bus->GetIdentifierText();
  }
}

TEST_F(ExpressionRawCaseTest, AreaLoadSumsEqualTheLoadRecords) {
  ASSERT_NO_FATAL_FAILURE(ReadCase());
  ASSERT_TRUE(Load("DATA (BGCalculatedField, [WhoAmI ObjectType VariableName BGCalcFieldOperation FilterLogic "
                   "FilterPre FilterName])\n{\n\"Load\" \"Load\" \"LoadSMW\" \"Sum\" \"AND\" \"NO\" \"NO\"\n}\n"));
  const TBGCalculatedField& field = *KyProgramCalculatedFields()->FindByName("Load");
  const std::map<int, double> expected = LoadSumsByBusArea(kCase);
  ASSERT_FALSE(expected.empty());
  for (const auto& [area, sum] : expected) {
    double value = 0;
    ASSERT_TRUE(field.ValueOf(*ps_->GetAreaByNumber(area), value)) << area;
    EXPECT_NEAR(value, sum, 1e-6 * std::max(1.0, std::fabs(sum))) << area;
  }
}

}  // namespace expression_raw_case_test
}  // namespace ky
