// The OPF solution summary: its fields, the clearing of the end values, the bus marginal
// cost statistics, and its place among the case's records; the OPF variable records.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "case/OPFSolutionSummary.h"
#include "case/OPFSystem.h"
#include "case/OPFVariable.h"
#include "foundation/DateTime.h"

namespace ky {
namespace opf_solution_summary_test {

TEST(OPFSolutionSummaryTest, ANeverFilledSummaryShowsZerosAndNoStatus) {
  TOPFSystem ps("Summary");
  const TOPFSolutionSummary& summary = ps.OPFSummary();
  // Because the keys come from FileFields, a field added there falls under this check without
  // further work. Type 1327 is text and must be empty. The numeric fields go through std::stod,
  // which throws when the text holds no number, so an empty numeric field fails as well.
  for (const auto& [type, location] : TOPFSolutionSummary::FileFields()) {
    const std::string text = summary.SGGetField(type, location, 0, 2);
    if (type == 1325) continue;  // the date-times of day zero
    if (type == 1327)
      EXPECT_EQ(text, "") << type;
    else
      EXPECT_EQ(std::stod(text), 0.0) << type << ":" << location;
  }
  // Pins the length of the list, so adding or dropping a field has to be matched here.
  EXPECT_EQ(TOPFSolutionSummary::FileFields().size(), 36U);
  EXPECT_EQ(summary.SGGetField(1331, 9, 0, 0), "");  // no such location
}

// The expected values follow the order of BusMC: maximum, minimum, mean, standard deviation.
struct TStatisticsRow {
  const char* name;
  std::vector<double> costs;
  std::array<float, 4> expected;
};

// The last row settles the divisor. The mean of 10, 20, 30 and 40 is 25, the squared deviations
// add up to 500, and the root of 500 / 4 is 11.18034; dividing by 3 would give 12.91. The empty
// row requires zeros where a plain mean would divide by zero.
const TStatisticsRow kStatisticsRows[] = {
    {"NoBus", {}, {0, 0, 0, 0}},
    {"OneBusHasNoSpread", {25}, {25, 25, 25, 0}},
    {"PopulationDeviation", {10, 20, 30, 40}, {40, 10, 25, 11.180340F}},
};

class Statistics : public ::testing::TestWithParam<TStatisticsRow> {};

TEST_P(Statistics, OfTheIncludedBuses) {
  TOPFSystem ps("Summary");
  TOPFSolutionSummary& summary = ps.OPFSummary();
  summary.SetBusMCStatistics(GetParam().costs);
  EXPECT_EQ(summary.NumberOfBuses, static_cast<int>(GetParam().costs.size()));
  for (int k = 0; k < 4; ++k) EXPECT_FLOAT_EQ(summary.BusMC[static_cast<std::size_t>(k)], GetParam().expected[static_cast<std::size_t>(k)]) << k;
}

// The row name becomes part of the test name, so it has to be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Rows, Statistics, ::testing::ValuesIn(kStatisticsRows),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(OPFSolutionSummaryTest, ClearingTheEndValuesKeepsTheStartValues) {
  TOPFSystem ps("Summary");
  TOPFSolutionSummary& s = ps.OPFSummary();
  s.Status = "LP OPF Initialized";
  s.Iterations = 7;
  // The arrays get nonzero values throughout, so a slot that reads zero afterwards was cleared by
  // ClearFinalValues.
  s.CostFunction = {1, 2, 3, 5};
  s.InitialViolations = {1, 2, 3, 4};
  s.BindingLines = {1, 1, 1};
  s.Sums = {1, 2, 3, 4, 5, 6};
  s.BusMC = {1, 1, 1, 1};
  s.ClearFinalValues();
  EXPECT_EQ(s.Status, "LP OPF Initialized");
  EXPECT_EQ(s.Iterations, 7);
  // Slot 0 holds the start cost and survives; the three slots after it are cleared.
  EXPECT_EQ(s.CostFunction, (std::array<double, 4>{1, 0, 0, 0}));
  EXPECT_EQ(s.InitialViolations, (std::array<std::int32_t, 4>{1, 2, 3, 4}));
  EXPECT_EQ(s.BindingLines, (std::array<std::int32_t, 3>{}));
  // Start and end values alternate in this array: slots 0, 2 and 4 stay, slots 1, 3 and 5 become
  // 0.
  EXPECT_EQ(s.Sums, (std::array<float, 6>{1, 0, 3, 0, 5, 0}));
  EXPECT_EQ(s.BusMC, (std::array<float, 4>{}));
}

TEST(OPFSolutionSummaryTest, DateTimesShowMillisecondsAndTheCaseListsOneSummary) {
  TOPFSystem ps("Summary");
  TOPFSolutionSummary& s = ps.OPFSummary();
  // A date-time counts days, with the time of day as a fraction: 13:04:05.25 is 47045.25 seconds,
  // divided by the 86400 of a day.
  s.SolutionDateTime[1] = *TryEncodeDate(2024, 3, 7) + (13 * 3600 + 4 * 60 + 5.25) / 86400.0;
  EXPECT_EQ(s.SGGetField(1325, 1, 0, 0), "03/07/2024, 13:04:05.250");
  const auto list = ps.GetFilteredObjectList(TOPFSolutionSummary::StaticClass(), 0, nullptr);
  ASSERT_TRUE(list);
  ASSERT_EQ(list->size(), 1U);
  // The list holds the address of the case's own summary, not a copy.
  EXPECT_EQ(list->front(), &s);
  EXPECT_EQ(TOPFSolutionSummary::StaticClass().objectName(), "OPFSolutionSummary");
}

// Variables number themselves within their list, show their kind by name, and the case
// lists them list after list.
TEST(OPFVariableTest, ListsNumberTheirVariablesAndTheCaseListsThemInOrder) {
  TOPFSystem ps("Variables");
  TOPFVariable* first = ps.OPFVariables(0).Add(&ps, 3, 12, 1.25F);
  TOPFVariable* second = ps.OPFVariables(0).Add(&ps, 23, 4, -0.5F);
  TOPFVariable* other = ps.OPFVariables(2).Add(&ps, 0, 1, 0);
  // Kind 24 has no name; its kind field must come out empty.
  TOPFVariable* unknown = ps.OPFVariables(2).Add(&ps, 24, 2, 0);
  EXPECT_EQ(ps.FirstOPFVariable(0), first);
  EXPECT_EQ(TOPFSystem::NextOPFVariable(first), second);
  EXPECT_EQ(TOPFSystem::NextOPFVariable(second), nullptr);
  EXPECT_EQ(ps.FirstOPFVariable(1), nullptr);
  EXPECT_EQ(ps.FirstOPFVariable(3), nullptr);
  // Positions start at 1 in each list, so this variable is 1 although two were added to list 0
  // before it.
  EXPECT_EQ(other->Position, 1);
  EXPECT_EQ(second->SGGetField(212, 0, 0, 0), "2");
  EXPECT_EQ(first->SGGetField(213, 0, 0, 0), "LinMVAH");
  EXPECT_EQ(second->SGGetField(213, 0, 0, 0), "Interface");
  EXPECT_EQ(unknown->SGGetField(213, 0, 0, 0), "");
  EXPECT_EQ(first->SGGetField(214, 0, 0, 0), "12");
  EXPECT_EQ(first->SGGetField(215, 0, 0, 3), "1.250");
  for (std::string_view name : KyOPFVariableKindNames) EXPECT_LE(name.size(), 10U) << name;
  const std::optional<std::vector<TKyObject*>> listed =
      ps.GetFilteredObjectList(TOPFVariable::StaticClass(), KyFilterKindAll, nullptr);
  ASSERT_TRUE(listed);
  EXPECT_EQ(*listed, (std::vector<TKyObject*>{first, second, other, unknown}));
}

}  // namespace opf_solution_summary_test
}  // namespace ky
