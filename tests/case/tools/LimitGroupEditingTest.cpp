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
  // Flows are compared as numbers; as text "100" would come before "50". In the second case the
  // costs in flow order are 10, 25, 20, so the fall shows only after sorting. The cost 5 beside a
  // blank flow is not judged, because that row is cut.
  const std::vector<TCase> cases = {
      {"sorted and accepted", {{"50", "10"}, {"100", "20"}, {"80", "15"}}, true, {"50", "80", "100"}},
      {"falling cost once sorted", {{"50", "10"}, {"100", "20"}, {"80", "25"}}, false, {"50", "80", "100"}},
      {"equal costs", {{"50", "10"}, {"80", "10"}, {"100", "10"}}, true, {"50", "80", "100"}},
      {"blank flows go last and are cut", {{"90", "30"}, {" ", "5"}, {"60", "20"}}, true, {"60", "90"}},
      {"a blank row inside goes last", {{"50", "10"}, {"", ""}, {"100", "30"}}, true, {"50", "100"}},
      {"falling cost in order", {{"50", "20"}, {"60", "10"}}, false, {"50", "60"}},
  };
  for (const TCase& t : cases) {
    // The check sorts and cuts the rows it is given, so it works on a copy. This happens even when
    // it refuses the grid, as the failing cases show.
    TRows rows = t.rows;
    EXPECT_EQ(CheckLimitCostGrid(rows), t.passes) << t.what;
    EXPECT_EQ(Flows(rows), t.flowsAfter) << t.what;
  }
}

TEST(LimitGroupEditingTest, ReadingSkipsFallingRowsAndFillingShowsTheCurve) {
  // Each row is held against the last one kept. 40 is below the flow 50, the cost 5 is below 10,
  // and "x", "y" reads as 0 and 0, so these three drop out and 50 and 100 remain. Reading does not
  // sort, unlike the check.
  const TLimitCostList curve = ReadLimitCostGrid({{"50", "10"}, {"40", "12"}, {"80", "5"}, {"x", "y"}, {"100", "20"}});
  EXPECT_EQ(Points(curve), (std::vector<std::pair<double, double>>{{50, 10}, {100, 20}}));
  EXPECT_EQ(Points(ReadLimitCostGrid({{"abc", "7"}, {"10", "7"}})),
            (std::vector<std::pair<double, double>>{{0, 7}, {10, 7}}))
      << "a cell that is no number counts as 0";

  // Cells are right-aligned to eight characters, the flow with one decimal and the cost with two.
  const TRows shown = FillLimitCostGrid(curve);
  ASSERT_EQ(shown.size(), 2U);
  EXPECT_EQ(shown[1].Flow, "   100.0");
  EXPECT_EQ(shown[1].Cost, "   20.00");
  // An empty curve still shows one row to start from, 100 % at a cost of 1000.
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
  // Outer blanks and letter case are ignored in the comparison, so " SUMMER " collides with
  // "Summer", and a name of blanks alone counts as empty.
  for (const TCase& t : std::vector<TCase>{{"  ", TLimitGroupNameVerdict::Empty},
                                           {"winter", TLimitGroupNameVerdict::Duplicate},
                                           {" SUMMER ", TLimitGroupNameVerdict::Duplicate},
                                           {"Spring", TLimitGroupNameVerdict::Accepted}})
    EXPECT_EQ(CheckLimitGroupName(ps, t.name), t.verdict) << t.name;
}

// Adding groups in the dialog: Cancel takes back a group added and never stored, but not
// one that was stored when another group was shown.
TEST(LimitGroupEditingTest, CancelRemovesOnlyAGroupAddedAndNeverStored) {
  TOPFSystem ps("Groups");
  TLimitSet* summer = ps.AddDefaultLimitSet("Summer");
  // A value set by hand, so that the copy into the new group can be checked below.
  summer->SetLinePercent(0.8F);
  // The counts are compared with this one, so the test does not depend on how many groups a new
  // system has.
  const int count = ps.LimitSetCount();
  {
    TLimitGroupEditSession session(ps, summer);
    // A refused name adds no group, so the count stays the same after both attempts.
    EXPECT_EQ(session.Add(" "), TLimitGroupNameVerdict::Empty);
    EXPECT_EQ(session.Add("SUMMER"), TLimitGroupNameVerdict::Duplicate);
    EXPECT_EQ(ps.LimitSetCount(), count);
    ASSERT_EQ(session.Add("Autumn"), TLimitGroupNameVerdict::Accepted);
    EXPECT_EQ(ps.LimitSetCount(), count + 1);
    EXPECT_EQ(session.Current()->GetName(), "Autumn");
    EXPECT_FLOAT_EQ(session.Current()->GetLinePercent(), 0.8F) << "the new group starts from the shown one";
    session.Cancel();
    EXPECT_EQ(ps.LimitSetCount(), count);
    EXPECT_EQ(ps.FindLimitSetByName("Autumn"), nullptr);
  }
  {
    TLimitGroupEditSession session(ps, summer);
    // The name is free again because the first session's Cancel removed the group.
    ASSERT_EQ(session.Add("Autumn"), TLimitGroupNameVerdict::Accepted);
    // Switching to another group stores the one shown until now, so Autumn no longer counts as new
    // and survives the Cancel below. The group is found whatever the letter case.
    ASSERT_TRUE(session.SwitchTo("summer"));
    EXPECT_EQ(session.Current(), summer);
    EXPECT_FALSE(session.SwitchTo("Nowhere"));
    session.Cancel();
    EXPECT_NE(ps.FindLimitSetByName("Autumn"), nullptr);
  }
  // A rename to another group's name in other letters is refused; a new name is taken.
  TLimitGroupEditSession session(ps, summer);
  // Autumn still exists from the session before, which is what makes this name a duplicate. The
  // refused rename leaves the old name in place.
  EXPECT_EQ(session.Rename("aUTUMN"), TLimitGroupNameVerdict::Duplicate);
  EXPECT_EQ(summer->GetName(), "Summer");
  // The rename changes the group itself, so the pointer held since the start shows the new name.
  EXPECT_EQ(session.Rename("Harvest"), TLimitGroupNameVerdict::Accepted);
  EXPECT_EQ(summer->GetName(), "Harvest");
}

}  // namespace limit_group_editing_test
}  // namespace ky
