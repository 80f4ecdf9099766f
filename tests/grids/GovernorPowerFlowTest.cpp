// The governor power flow rules: which controls AGC on or off and each item enable, the island
// AGC tolerance in the display power unit, and the item shown for an injection group the case
// does not hold.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "options/EnvironmentOptions.h"
#include "grids/GovernorPowerFlow.h"
#include "options/SolutionOptions.h"

namespace ky {
namespace {

// Compares three governor functions with tables of expected results. The control states and the
// shown item depend on their arguments alone, while the tolerance is read and written through the
// shared solution and environment options. The tolerance test therefore saves the solution values
// before changing them and puts them back at the end.
TEST(GovernorPowerFlowTest, ControlStatesFollowAGCAndTheItem) {
  struct TCase {
    bool AGC;
    int Item;
    bool MakeUp, Tolerance, Group;
  };
  const TCase cases[] = {
      {true, 0, false, false, false}, {true, 1, false, true, false}, {true, 2, true, true, false},
      {true, 3, false, true, true},   {false, 2, false, false, false}, {false, 3, false, false, false},
  };
  // Under AGC items 1 to 3 turn the tolerance on; item 2 adds the make-up grid and item 3 the
  // injection group.
  for (const TCase& c : cases) {
    const TGovernorControlStates s = GovernorControlStates(c.AGC, c.Item);
    EXPECT_EQ(s.MakeUpGrid, c.MakeUp) << c.AGC << " " << c.Item;
    EXPECT_EQ(s.Tolerance, c.Tolerance) << c.AGC << " " << c.Item;
    EXPECT_EQ(s.InjectionGroup, c.Group) << c.AGC << " " << c.Item;
  }
}

TEST(GovernorPowerFlowTest, ToleranceIsShownInTheDisplayPowerUnit) {
  const TTesSolutionDefaults saved = TTesSolutionOptions::Values();
  std::string message;
  ASSERT_TRUE(TTesSolutionOptions::setConvergenceTol(1, 0.05L, message)) << message;
  // The shown numbers rest on this base: 0.05 per unit times 100 is 5, or 5000 in the kilo unit.
  ASSERT_DOUBLE_EQ(TTesSolutionOptions::getSBase(), 100.0);
  for (const auto& [kilo, shown] : {std::pair{0, 5.0}, std::pair{1, 5000.0}}) {
    ASSERT_TRUE(TTesEnvironmentOptions::setKiloOrMega(kilo, message)) << message;
    EXPECT_NEAR(IslandAGCToleranceShown(), shown, shown * 1e-6) << kilo;
    // Doubling must store 0.1 per unit in either unit; the next call writes 0.05 back for the
    // following pass.
    ASSERT_TRUE(SetIslandAGCToleranceShown(2 * shown, message)) << message;
    EXPECT_NEAR(static_cast<double>(TTesSolutionOptions::getConvergenceTol(1)), 0.1, 1e-7) << kilo;
    ASSERT_TRUE(SetIslandAGCToleranceShown(shown, message)) << message;
  }
  TTesEnvironmentOptions::setKiloOrMega(0, message);
  SetSolutionOptionValues(saved);
}

TEST(GovernorPowerFlowTest, UnknownInjectionGroupShowsParticipationFactors) {
  const std::vector<std::string> groups{"North", "South"};
  EXPECT_EQ(GovernorShownItem(3, groups, "South"), 3);
  EXPECT_EQ(GovernorShownItem(3, groups, "East"), 1);
  EXPECT_EQ(GovernorShownItem(3, {}, ""), 1);
  EXPECT_EQ(GovernorShownItem(2, groups, "East"), 2);
}

}  // namespace
}  // namespace ky
