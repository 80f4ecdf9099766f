// The contingency violation matrices built from the results of the open contingency list.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "analysis/contingency/CTGActionCase.h"
#include "analysis/contingency/CTGViolationMatrices.h"
#include "case/CTGSet.h"
#include "case/contingency/CTGRecords.h"
#include "case/contingency/LimitViol.h"
#include "network/interfaces/Interface.h"
#include "support/TestCaptions.h"

namespace ky {
namespace ctg_violation_matrices_test {

using TRows = std::vector<TCTGViolationMatrices::TElementRow>;
constexpr double kNone = KyViolationMatrixNoValue;

// Cells agree to float precision (the violations keep floats); empty cells exactly.
void ExpectCells(const std::vector<double>& actual, const std::vector<double>& expected, const char* what) {
  ASSERT_EQ(actual.size(), expected.size()) << what;
  for (std::size_t i = 0; i < actual.size(); ++i) {
    if (expected[i] == kNone)
      EXPECT_EQ(actual[i], kNone) << what << " cell " << i;
    else
      EXPECT_NEAR(actual[i], expected[i], 1e-5 * std::fabs(expected[i])) << what << " cell " << i;
  }
}

class CTGViolationMatricesTest : public ::testing::Test {
 protected:
  struct TSpec {
    TKyObject* element;
    std::uint8_t kind;
    float value, limit;
  };
  TCtgRec& Record(const std::string& name, const std::vector<TSpec>& specs) {
    TCtgRec& r = *c_.ps.CTGSet().Add(std::make_unique<TCtgRec>(name, &c_.ps));
    TLimitViolChain chain;
    for (const TSpec& s : specs)
      new TLimitViol(&c_.ps, s.element, nullptr, 1, s.kind, s.value, s.limit, chain.Tail());
    r.TakeViolations(c_.ps, chain);
    return r;
  }
  // Branch l56 over its MVA and its amps limit (MVA first), bus 4 low, the interface over
  // its limit in the reverse direction; a contingency with only a high voltage at bus 5;
  // a skipped one on l56; one with only an inactive violation.
  void Results() {
    Record("Both", {{c_.l56, lv_kind::BranchMVA, 120, 100},
                    {c_.l56, lv_kind::BranchAmp, 300, 200},
                    {c_.Bus(4), lv_kind::VoltLow, 0.9F, 0.95F},
                    {c_.tie, lv_kind::Interface, -150, 100}});
    Record("Volts", {{c_.Bus(5), lv_kind::VoltHigh, 1.1F, 1.05F}});
    Record("Skipped", {{c_.l56, lv_kind::BranchMVA, 140, 100}}).SetSkip(true);
    Record("Quiet", {{c_.l56, lv_kind::BranchMVAInactive, 130, 100}});
  }
  std::string Name(const TKyObject* o) const { return o->GetDescription(2, false); }

  test::TProgramCaptions captions_;
  test::TCTGActionCase c_;
  TCTGViolationMatrices m_;
};

TEST_F(CTGViolationMatricesTest, ContingenciesAndElementsBecomeRowsAndColumns) {
  Results();
  m_.Process(c_.ps, {});
  // Rows of the contingency table: contingencies with a counted violation of a kind asked for.
  ASSERT_EQ(m_.ContingencyRows.size(), 2U);
  EXPECT_EQ(m_.ContingencyRows[0].Name, "Both");
  EXPECT_EQ(m_.ContingencyRows[1].Name, "Volts");
  EXPECT_EQ(m_.BranchContingencyNames, (std::vector<std::string>{"Both"}));
  EXPECT_EQ(m_.BusContingencyNames, (std::vector<std::string>{"Both", "Volts"}));
  EXPECT_EQ(m_.InterfaceContingencyNames, (std::vector<std::string>{"Both"}));
  EXPECT_EQ(m_.BranchNames, (std::vector<std::string>{Name(c_.l56)}));
  EXPECT_EQ(m_.BusNames, (std::vector<std::string>{Name(c_.Bus(4)), Name(c_.Bus(5))}));
  EXPECT_EQ(m_.InterfaceNames, (std::vector<std::string>{c_.tie->GetName()}));

  // The first active violation on the element; percentages (absolute for the interface),
  // per-unit voltages for buses; -1 where the contingency has none.
  const auto& both = m_.ContingencyRows[0];
  ExpectCells(both.BranchValues, {120}, "branch percent, MVA before amps");
  ExpectCells(both.BusValues, {0.9, kNone}, "bus voltages");
  ExpectCells(both.InterfaceValues, {150}, "interface percent");
  const auto& volts = m_.ContingencyRows[1];
  ExpectCells(volts.BranchValues, {kNone}, "no branch violation");
  ExpectCells(volts.BusValues, {kNone, 1.1}, "high voltage");

  ASSERT_EQ(m_.BranchRows.size(), 1U);
  ExpectCells(m_.BranchRows[0].Values, {120}, "skipped and inactive ones stay out");
  ASSERT_EQ(m_.BusRows.size(), 2U);
  ExpectCells(m_.BusRows[0].Values, {0.9, kNone}, "bus 4");
  ExpectCells(m_.BusRows[1].Values, {kNone, 1.1}, "bus 5");

  // Actual flows: display values with their sign; buses keep their voltages.
  m_.Process(c_.ps, {false, true, true, true});
  ExpectCells(m_.ContingencyRows[0].BranchValues, {120}, "branch flow");
  ExpectCells(m_.ContingencyRows[0].InterfaceValues, {-150}, "interface flow");
  ExpectCells(m_.ContingencyRows[0].BusValues, {0.9, kNone}, "bus voltages");
}

TEST_F(CTGViolationMatricesTest, TheProcessBoxesChooseWhatIsBuilt) {
  Results();
  // Only buses: the voltage-only contingency is a row, no branch or interface columns.
  m_.Process(c_.ps, {true, false, true, false});
  ASSERT_EQ(m_.ContingencyRows.size(), 2U);
  EXPECT_TRUE(m_.BranchContingencyNames.empty() && m_.BranchNames.empty() && m_.BranchRows.empty());
  EXPECT_TRUE(m_.InterfaceNames.empty() && m_.InterfaceRows.empty());
  EXPECT_TRUE(m_.ContingencyRows[0].BranchValues.empty());
  EXPECT_EQ(m_.BusRows.size(), 2U);

  // Only branches: the voltage-only contingency is neither a row nor a column.
  m_.Process(c_.ps, {true, true, false, false});
  ASSERT_EQ(m_.ContingencyRows.size(), 1U);
  EXPECT_EQ(m_.ContingencyRows[0].Name, "Both");

  // Nothing asked for: everything empty, also after an earlier processing.
  m_.Process(c_.ps, {true, false, false, false});
  EXPECT_TRUE(m_.ContingencyRows.empty() && m_.BranchRows.empty() && m_.BusRows.empty() && m_.InterfaceRows.empty());
  EXPECT_TRUE(m_.BusContingencyNames.empty() && m_.BusNames.empty());

  // A selected subset holding the skipped contingency brings it back.
  TCtgRec* skipped = c_.ps.CTGSet().Get(2);
  c_.ps.CTGSet().SetSelectedSubset({skipped});
  m_.Process(c_.ps, {});
  EXPECT_EQ(m_.BranchContingencyNames, (std::vector<std::string>{"Skipped"}));
  ASSERT_EQ(m_.BranchRows.size(), 1U);
  ExpectCells(m_.BranchRows[0].Values, {140}, "selected");
}

TEST_F(CTGViolationMatricesTest, EmptyCellsShowNothing) {
  EXPECT_EQ(ViolationMatrixCellText(kNone, 2, 8), "");
  EXPECT_EQ(ViolationMatrixCellText(120.456, 2, 8), "  120.46");
  EXPECT_EQ(ViolationMatrixCellText(0.9, 4, 8), "  0.9000");
}

}  // namespace ctg_violation_matrices_test
}  // namespace ky
