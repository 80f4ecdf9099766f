/*
 * Checks distances and shortest paths through a small network, measured by reactance or by number
 * of nodes. A request object takes a start place, a choice of lines and a measure, and then either
 * answers distances bus by bus, writes them into a bus field, or returns the path to an end place.
 * The fixture builds the same seven buses for each test, with an open line, a negative reactance
 * and an isolated bus, so that the routes differ with the lines allowed. Start and end may be a
 * single bus or a group of buses.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "case/OPFSystem.h"
#include "case/PathDistances.h"
#include "network/CaseBuilder.h"
#include "network/branches/TRLine.h"
#include "network/buses/Bus.h"
#include "network/buses/BusFieldTypes.h"
#include "network/groups/Substation.h"

#include "support/EdgeCases.h"

namespace ky {
namespace path_distances_test {

// Buses 1 and 2 form substation 9; 1-2 (x 0.1), 2-3 (0.2), 3-4 open (0.1), 1-5 (0.4),
// 5-4 (0.1) and a series capacitor 4-6 (x -0.05, so no positive weight); bus 7 stands alone.
class PathDistancesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int n = 1; n <= 7; ++n) test::AddTestBus(ps_, n);
    // The call returns the substation, which the tests then use as a start place made of two
    // buses.
    substation_ = ps_.SetBusSubstationByNumber(Bus(1), 9, false, 0, "", "");
    ps_.SetBusSubstationByNumber(Bus(2), 9, false, 0, "", "");
    Line(1, 2, 0.1);
    Line(2, 3, 0.2);
    Line(3, 4, 0.1)->SetOpen();
    Line(1, 5, 0.4);
    Line(5, 4, 0.1);
    Line(4, 6, -0.05);
  }
  TBus* Bus(int n) { return ps_.GetBusByNumber(n); }
  // Buses have to exist before this is called, since both ends are looked up by number. The
  // resistance is zero, so the reactance alone sets the length. A failed insertion is reported
  // with EXPECT because ASSERT cannot be used in a function that returns a value.
  TTRLine* Line(int from, int to, double x) {
    auto* line = new TTRLine(Bus(from), Bus(to), "1", 1, KyBranchDeviceLine);
    line->SetR(0);
    line->SetX(x);
    EXPECT_TRUE(ps_.InsertBranch(line));
    return line;
  }
  TOPFSystem ps_{"Paths"};
  TSubstation* substation_ = nullptr;
 public:
  // These checks are public because their addresses are taken outside the class, in the table of
  // edge cases below.
  void ShortestPathRunsFromTheEndBackToTheStart();
  void AFilterNameThatResolvesToNothingFails();
};

// Distances by reactance from substation 9 over the lines to process.
struct TLinesCase {
  const char* Lines;
  double To4;
};

class LinesToProcessTest : public PathDistancesTest, public ::testing::WithParamInterface<TLinesCase> {};

TEST_P(LinesToProcessTest, DistancesFromAGroupStartOverTheProcessedLines) {
  const TLinesCase c = GetParam();
  TDetermineBaseClass request;
  request.StartPlace = substation_;
  request.LinesToProcess = c.Lines;
  std::string error;
  ASSERT_TRUE(request.ComputePathDistances(ps_, error));
  // Both buses of the substation start at zero, so bus 3 is 0.2 away from bus 2, not 0.3 from bus
  // 1.
  EXPECT_EQ(request.DistanceOf(Bus(1)), 0.0);
  EXPECT_EQ(request.DistanceOf(Bus(2)), 0.0);
  EXPECT_NEAR(request.DistanceOf(Bus(3)), 0.2, 1e-6);
  EXPECT_NEAR(request.DistanceOf(Bus(4)), c.To4, 1e-6);
  // The capacitor's weight is a tenth of the smallest positive one (0.1).
  EXPECT_NEAR(request.DistanceOf(Bus(6)), c.To4 + 0.01, 1e-6);
  // A bus that no allowed line reaches reports -1.
  EXPECT_EQ(request.DistanceOf(Bus(7)), -1.0);
}

INSTANTIATE_TEST_SUITE_P(Lines, LinesToProcessTest,
                         ::testing::Values(TLinesCase{"CLOSED", 0.5}, TLinesCase{"all", 0.3}),
                         [](const ::testing::TestParamInfo<TLinesCase>& p) { return std::string(p.param.Lines); });

void PathDistancesTest::ShortestPathRunsFromTheEndBackToTheStart() {
  TDetermineShortestPath request;
  request.StartPlace = substation_;
  request.EndPlace = Bus(6);
  request.LinesToProcess = "ALL";
  std::string error;
  const auto path = request.FindShortestPath(ps_, error);
  ASSERT_TRUE(path);
  std::vector<int> numbers;
  for (const TBus* bus : *path) numbers.push_back(bus->GetBusNum());
  // The path ends at bus 2, the nearer bus of the start substation; bus 1 does not appear.
  EXPECT_EQ(numbers, (std::vector<int>{6, 4, 3, 2}));
  // No bus of the end place is reached: the path is that bus alone.
  request.EndPlace = Bus(7);
  const auto alone = request.FindShortestPath(ps_, error);
  ASSERT_TRUE(alone);
  ASSERT_EQ(alone->size(), 1U);
  EXPECT_EQ(alone->front(), Bus(7));
}

void PathDistancesTest::AFilterNameThatResolvesToNothingFails() {
  TDetermineBaseClass request;
  request.StartPlace = Bus(1);
  request.LinesToProcess = "My Lines";
  std::string error;
  EXPECT_FALSE(request.ComputePathDistances(ps_, error));
  EXPECT_EQ(error, "Filtername \"My Lines\" could not be found for objecttype \"Branch\".");
  // The failure is passed on before any bus is written, so the priority keeps its 0.
  EXPECT_FALSE(request.PopulateDistanceField(ps_, busfield::Priority, 0, error));
  EXPECT_EQ(Bus(3)->GetPriority(), 0);
}

class PathDistancesEdgeCases : public PathDistancesTest, public ::testing::WithParamInterface<test::TEdgeCase<PathDistancesTest>> {};

TEST_P(PathDistancesEdgeCases, Holds) { (this->*GetParam().Check)(); }

INSTANTIATE_TEST_SUITE_P(EdgeCases, PathDistancesEdgeCases,
                         ::testing::Values(
                                           test::TEdgeCase<PathDistancesTest>{"ShortestPathRunsFromTheEndBackToTheStart", &PathDistancesTest::ShortestPathRunsFromTheEndBackToTheStart},
                                           test::TEdgeCase<PathDistancesTest>{"AFilterNameThatResolvesToNothingFails", &PathDistancesTest::AFilterNameThatResolvesToNothingFails}),
                         test::EdgeCaseName<test::TEdgeCase<PathDistancesTest>>);

TEST_F(PathDistancesTest, PopulatedFieldsRoundForIntegersAndMarkUnreachedBuses) {
  TDetermineBaseClass request;
  request.StartPlace = Bus(1);
  request.DistanceMeasure = KyDistanceByNodes;
  std::string error;
  ASSERT_TRUE(request.PopulateDistanceField(ps_, busfield::Priority, 0, error));
  EXPECT_EQ(Bus(1)->GetPriority(), 0);
  EXPECT_EQ(Bus(4)->GetPriority(), 2);  // 1 - 5 - 4
  // In a bus field an unreached bus is marked with 10000, unlike the -1 of DistanceOf.
  EXPECT_EQ(Bus(7)->GetPriority(), 10000);
  request.DistanceMeasure = KyDistanceByX;
  ASSERT_TRUE(request.PopulateDistanceField(ps_, busfield::BusNomVolt, 0, error));
  // That route is 0.1 + 0.2 + 0.1 = 0.4, shorter than the 0.5 over bus 5, although it has more
  // nodes.
  EXPECT_NEAR(Bus(4)->GetNomVolt(), 0.4F, 1e-6);  // 1 - 2 - 3 - 4 over all lines
  EXPECT_EQ(Bus(7)->GetNomVolt(), 10000.0F);
}

}  // namespace path_distances_test
}  // namespace ky
