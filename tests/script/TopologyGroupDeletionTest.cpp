// Deleting branches from a case whose topology groups a flat start formed: the subnets and
// superbuses let go of every branch that went, and every field and branch list of theirs
// reads as in a case built without those branches.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "files/AuxFileLoader.h"
#include "support/ScriptTestServices.h"
#include "support/TestLogSinks.h"
#include "support/TopologyGroupCase.h"

namespace ky {
namespace topology_group_deletion_test {

struct TDeletionCase {
  const char* Name;
  // Statements run after the flat start; they delete what Without names.
  const char* Statements;
  std::set<std::string> Without;
};

void PrintTo(const TDeletionCase& c, std::ostream* os) { *os << c.Name; }

// Each deletion keeps the grouping of what stays (the branches that go are an area tie, a
// line or a breaker beside another), so the groups held read as those formed anew.
const TDeletionCase kDeletionCases[] = {
    {"OneBranch",
     "SetData(Branch, [BusNum BusNum:1 LineCircuit Selected], [2 3 \"2\" YES]);\n"
     "Delete(Branch, SELECTED);",
     {"2-3-2"}},
    {"SeveralBranchesOfAFilter",
     "SetData(Branch, [BusNum BusNum:1 LineCircuit Selected], [2 3 \"2\" YES]);\n"
     "SetData(Branch, [BusNum BusNum:1 LineCircuit Selected], [3 5 \"1\" YES]);\n"
     "SetData(Branch, [BusNum BusNum:1 LineCircuit Selected], [5 6 \"1\" YES]);\n"
     "Delete(Branch, SELECTED);",
     {"2-3-2", "3-5-1", "5-6-1"}},
    {"ABusWithItsBranches",
     "SetData(Bus, [BusNum Selected], [7 YES]);\nDelete(Bus, SELECTED);",
     {"7"}},
    {"TheBusesOfAnAreaWithTheirBranches",
     "SetData(Area, [AreaNum Selected], [2 YES]);\nDeleteIncludingContents(Area, SELECTED);",
     {"6", "7"}},
};

class TopologyGroupDeletionTest : public ::testing::TestWithParam<TDeletionCase> {
 protected:
  static void SetUpTestSuite() { test::RegisterScriptServices(); }
  void TearDown() override { test::ResetScriptCaseState(); }

  void Run(TPowerSystem& ps, const std::string& statements) {
    TKyGenericDataModel* model = &ps;
    std::string error;
    ASSERT_TRUE(RunScriptText(model, &log_, statements, error)) << error << "\n" << statements;
  }

  test::TRecordingLog log_;
};

TEST_P(TopologyGroupDeletionTest, TheGroupsReadAsACaseBuiltWithoutWhatWent) {
  const TDeletionCase& c = GetParam();
  const auto ps = test::OneAndManyBusCase(false, 2);
  const auto without = test::OneAndManyBusCase(false, 2, c.Without);
  const std::string flatStart = "EnterMode(RUN);\nResetToFlatStart;\nEnterMode(EDIT);";
  Run(*ps, flatStart);
  Run(*without, flatStart);
  const test::TCaseImage expected = test::GroupsAsHeld(*without);
  ASSERT_GT(ps->Subnets().Count(), 0);
  ASSERT_NE(test::GroupsAsHeld(*ps), expected);
  Run(*ps, c.Statements);
  EXPECT_EQ(test::GroupsAsHeld(*ps), expected);
  // The groups formed again from what is left read the same.
  EXPECT_EQ(test::GroupsOf(*ps), expected);
}

INSTANTIATE_TEST_SUITE_P(Deletions, TopologyGroupDeletionTest, ::testing::ValuesIn(kDeletionCases),
                         [](const auto& row) { return std::string(row.param.Name); });

}  // namespace topology_group_deletion_test
}  // namespace ky
