// Filters on a large public case read from its RAW file: the bus counts of a few filters
// against counts made from the file itself, and a voltage filter after the power flow
// against the reference solution.
//
// The case comes through the RAW reader and is solved by the power flow solve driver, with
// the simplifications of the reference (controls off).
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>

#include "files/AuxFileLoader.h"
#include "files/CustomAuxFileData.h"
#include "grids/FilterTestSupport.h"
#include "grids/RawCaseSupport.h"

namespace ky {
namespace filter_raw_case_test {

using namespace filter_test_support;

std::string SharedCase(const std::string& name) {
  return std::string(KY_SHARED_DATA_DIR) + "/cases/raw/" + name;
}

using raw_case_support::ReadRawCase;
using raw_case_support::SolvePowerFlow;

// The filters counted, as an auxiliary file would bring them.
constexpr std::string_view kFilters = R"(
DATA (Filter, [ObjectType FilterName FilterLogic FilterPre])
{
"Bus" "Sub-transmission" "AND" "NO"
   <SUBDATA Condition>
   BusNomVolt between 100 200
   </SUBDATA>
"Bus" "West areas" "AND" "NO"
   <SUBDATA Condition>
   AreaNum inrange "1-3,7"
   </SUBDATA>
"Bus" "Big" "AND" "NO"
   <SUBDATA Condition>
   BusName startswith "BIG"
   </SUBDATA>
"Bus" "Neither" "NOR" "NO"
   <SUBDATA Condition>
   BusNomVolt > 200
   AreaNum = 1
   </SUBDATA>
"Gen" "On sub-transmission" "AND" "NO"
   <SUBDATA Condition>
   _UseAnotherFilter meets "<Bus>Sub-transmission"
   </SUBDATA>
"Bus" "High voltage" "AND" "NO"
   <SUBDATA Condition>
   BusPUVolt > 1.0341
   </SUBDATA>
}
)";

int Count(TPowerSystem& ps, const TKyObjectClass& cls, std::string_view filterName) {
  TFilter* filter = KyFilterList().FindByName(&cls, filterName);
  EXPECT_NE(filter, nullptr) << filterName;
  const auto list = ps.GetFilteredObjectList(cls, KyFilterKindFilter, filter);
  return list ? static_cast<int>(list->size()) : -1;
}

class FilterRawCaseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string fileName = SharedCase("mp_case_ACTIVSg2000_v33.raw");
    ASSERT_TRUE(test::SharedDataFile(fileName));
    std::string error;
    ASSERT_TRUE(ReadRawCase(fileName, ps_, error)) << error;
    TKyGenericDataModel* model = &ps_;
    ASSERT_TRUE(LoadAuxDataText(kFilters, model, error, nullptr)) << error;
  }

  TFilterEnvironment environment_;
  TOPFSystem ps_{"ACTIVSg2000"};
};

// Counts made from mp_case_ACTIVSg2000_v33.raw itself, each with its command (FILE the RAW
// file; bus records are lines 4 to 2003, generator records lines 3281 to 3824; the name is
// field 2 between single quotes, then BASKV, IDE, AREA):
//   1279 buses of 100 to 200 kV:
//     awk -F"'" 'NR>=4 && NR<=2003 {split($3,a,","); kv=a[2]+0; if (kv>=100 && kv<=200) n++} END{print n}' FILE
//   803 buses in areas 1-3 and 7:
//     awk -F"'" 'NR>=4 && NR<=2003 {split($3,a,","); ar=a[4]+0; if ((ar>=1&&ar<=3)||ar==7) n++} END{print n}' FILE
//   16 buses whose name starts with BIG:
//     awk -F"'" 'NR>=4 && NR<=2003 && $2 ~ /^BIG/ {n++} END{print n}' FILE
//   1642 buses neither above 200 kV nor in area 1:
//     awk -F"'" 'NR>=4 && NR<=2003 {split($3,a,","); kv=a[2]+0; ar=a[4]+0; if (!(kv>200) && !(ar==1)) n++} END{print n}' FILE
//   15 of the 544 generators on buses of 100 to 200 kV:
//     awk -F"'" 'NR>=4 && NR<=2003 {split($1,b,","); split($3,a,","); kv[b[1]+0]=a[2]+0} NR>=3281 && NR<=3824 {split($0,g,","); if (kv[g[1]+0]>=100 && kv[g[1]+0]<=200) n++} END{print n}' FILE
TEST_F(FilterRawCaseTest, BusCountsOfFiltersEqualCountsMadeFromTheFile) {
  EXPECT_EQ(Count(ps_, TBus::StaticClass(), "Sub-transmission"), 1279);
  EXPECT_EQ(Count(ps_, TBus::StaticClass(), "West areas"), 803);
  EXPECT_EQ(Count(ps_, TBus::StaticClass(), "Big"), 16);
  EXPECT_EQ(Count(ps_, TBus::StaticClass(), "Neither"), 1642);
  EXPECT_EQ(Count(ps_, TGen::StaticClass(), "On sub-transmission"), 15);
}

// The reference solution with reactive limits ignored has 179 buses above 1.0341 pu and
// none within 1e-4 of it:
//   python3 -c "import json; d=json.load(open('reference/mp_case_ACTIVSg2000_v33.json'));
//     v=[b['vm'] for b in d['runs']['qlim_off']['buses']];
//     print(sum(x>1.0341 for x in v), min(abs(x-1.0341) for x in v))"
// (with reactive limits enforced the reference has 180).
TEST_F(FilterRawCaseTest, VoltageFilterAfterThePowerFlowCountsAsTheReference) {
  std::string error;
  ASSERT_TRUE(SolvePowerFlow(ps_, error)) << error;
  EXPECT_EQ(Count(ps_, TBus::StaticClass(), "High voltage"), 179);
}

// Filters compare the voltages the case holds, read from mp_case118_v33.raw, with the number
// the user wrote: 4 buses stand at exactly 0.97 pu, 33 below and 81 above (VM is field 8 of
// the bus records, lines 4 to 121):
//   awk -F"'" 'NR>=4 && NR<=121 {split($3,a,","); vm=a[7]+0; lt+=vm<0.97; eq+=vm==0.97; gt+=vm>0.97}
//     END{print lt, eq, gt}' FILE
struct TBoundaryRow {
  const char* Condition;
  int Buses;
};

std::ostream& operator<<(std::ostream& os, const TBoundaryRow& row) { return os << row.Condition; }

class FilterBoundaryTest : public ::testing::TestWithParam<TBoundaryRow> {
 protected:
  TFilterEnvironment environment_;
};

TEST_P(FilterBoundaryTest, ComparesTheStoredVoltageWithTheWrittenNumber) {
  const std::string fileName = SharedCase("mp_case118_v33.raw");
  ASSERT_TRUE(test::SharedDataFile(fileName));
  TOPFSystem ps("case118");
  std::string error;
  ASSERT_TRUE(ReadRawCase(fileName, ps, error)) << error;
  const std::string aux = std::string("DATA (Filter, [ObjectType FilterName FilterLogic FilterPre])\n{\n") +
                          "\"Bus\" \"Boundary\" \"AND\" \"NO\"\n<SUBDATA Condition>\n" + GetParam().Condition +
                          "\n</SUBDATA>\n}\n";
  TKyGenericDataModel* model = &ps;
  ASSERT_TRUE(LoadAuxDataText(aux, model, error, nullptr)) << error;
  EXPECT_EQ(Count(ps, TBus::StaticClass(), "Boundary"), GetParam().Buses) << GetParam().Condition;
}

INSTANTIATE_TEST_SUITE_P(EveryOperatorAtTheBoundary, FilterBoundaryTest,
                         ::testing::Values(TBoundaryRow{"BusPUVolt < 0.97", 33}, TBoundaryRow{"BusPUVolt <= 0.97", 37},
                                           TBoundaryRow{"BusPUVolt = 0.97", 4}, TBoundaryRow{"BusPUVolt <> 0.97", 114},
                                           TBoundaryRow{"BusPUVolt >= 0.97", 85}, TBoundaryRow{"BusPUVolt > 0.97", 81},
                                           TBoundaryRow{"BusPUVolt between 0.97 0.97", 4},
                                           TBoundaryRow{"BusPUVolt notbetween 0.97 0.97", 114}));

}  // namespace filter_raw_case_test
}  // namespace ky
