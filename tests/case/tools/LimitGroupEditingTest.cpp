// The rules of editing limit groups by hand: the cost grid's check and reading, and the
// names typed for new or renamed groups.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "case/LimitSet.h"
#include "case/OPFSystem.h"
#include "case/tools/LimitGroupEditing.h"

namespace ky {
namespace limit_group_editing_test {

using TRows = std::vector<TLimitCostGridRow>;

std::vector<std::pair<double, double>> Points(const TLimitCostList& curve) {
  std::vector<std::pair<double, double>> points;
  for (const auto& p : curve) points.emplace_back(p->GetPercent(), p->GetCost());
  return points;
}

std::vector<std::string> Flows(const TRows& rows) {
  std::vector<std::string> flows;
  for (const auto& r : rows) flows.push_back(r.Flow);
  return flows;
}

TEST(LimitGroupEditingTest, TheCostGridIsSortedByFlowAndNeedsRisingCosts) {
  struct TCase {
    const char* what;
    TRows rows;
    bool passes;
    std::vector<std::string> flowsAfter;
  };
  const std::vector<TCase> cases = {
      {"sorted and accepted", {{"50", "10"}, {"100", "20"}, {"80", "15"}}, true, {"50", "80", "100"}},
      {"falling cost once sorted", {{"50", "10"}, {"100", "20"}, {"80", "25"}}, false, {"50", "80", "100"}},
      {"equal costs", {{"50", "10"}, {"80", "10"}, {"100", "10"}}, true, {"50", "80", "100"}},
      {"blank flows go last and are cut", {{"90", "30"}, {" ", "5"}, {"60", "20"}}, true, {"60", "90"}},
      {"a blank row inside goes last", {{"50", "10"}, {"", ""}, {"100", "30"}}, true, {"50", "100"}},
      {"falling cost in order", {{"50", "20"}, {"60", "10"}}, false, {"50", "60"}},
  };
  for (const TCase& t : cases) {
    TRows rows = t.rows;
    EXPECT_EQ(CheckLimitCostGrid(rows), t.passes) << t.what;
    EXPECT_EQ(Flows(rows), t.flowsAfter) << t.what;
  }
}

TEST(LimitGroupEditingTest, ReadingSkipsFallingRowsAndFillingShowsTheCurve) {
  const TLimitCostList curve = ReadLimitCostGrid({{"50", "10"}, {"40", "12"}, {"80", "5"}, {"x", "y"}, {"100", "20"}});
  EXPECT_EQ(Points(curve), (std::vector<std::pair<double, double>>{{50, 10}, {100, 20}}));
  EXPECT_EQ(Points(ReadLimitCostGrid({{"abc", "7"}, {"10", "7"}})),
            (std::vector<std::pair<double, double>>{{0, 7}, {10, 7}}))
      << "a cell that is no number counts as 0";

  const TRows shown = FillLimitCostGrid(curve);
  ASSERT_EQ(shown.size(), 2U);
  EXPECT_EQ(shown[1].Flow, "   100.0");
  EXPECT_EQ(shown[1].Cost, "   20.00");
  const TRows empty = FillLimitCostGrid({});
  ASSERT_EQ(empty.size(), 1U);
  EXPECT_EQ(empty[0].Flow, "   100.0");
  EXPECT_EQ(empty[0].Cost, "  1000.0");
  // What is shown reads back to the same curve.
  EXPECT_EQ(Points(ReadLimitCostGrid(shown)), Points(curve));
}

TEST(LimitGroupEditingTest, NewNamesMustDifferFromEveryGroupBeyondLetterCase) {
  TOPFSystem ps("Groups");
  ps.AddDefaultLimitSet("Summer");
  ps.AddDefaultLimitSet("Winter");
  struct TCase {
    const char* name;
    TLimitGroupNameVerdict verdict;
  };
  for (const TCase& t : std::vector<TCase>{{"  ", TLimitGroupNameVerdict::Empty},
                                           {"winter", TLimitGroupNameVerdict::Duplicate},
                                           {" SUMMER ", TLimitGroupNameVerdict::Duplicate},
                                           {"Spring", TLimitGroupNameVerdict::Accepted}})
    EXPECT_EQ(CheckLimitGroupName(ps, t.name), t.verdict) << t.name;
}

}  // namespace limit_group_editing_test
}  // namespace ky
