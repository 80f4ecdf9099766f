// Branch chart keys: circuits from the dialog and from field writes, and the relink rule
// after a drop.
#include <gtest/gtest.h>

#include "oneline/casepies/BranchPieKeys.h"

namespace ky {
namespace {

TEST(BranchPieKeys, DialogAndFieldCircuitsBothFindTheBranch) {
  EXPECT_EQ(DialogCircuit("1"), " 1");
  EXPECT_EQ(DialogCircuit("abc"), "ab");
  EXPECT_EQ(PutDataCircuit(" 1 "), std::optional<std::string>("1"));
  EXPECT_EQ(PutDataCircuit("   "), std::nullopt);
  EXPECT_TRUE(CircuitsMatch(DialogCircuit("1"), "1 "));
  EXPECT_TRUE(CircuitsMatch(*PutDataCircuit("1"), "1 "));
  EXPECT_TRUE(CircuitsMatch("a", "A"));
  EXPECT_FALSE(CircuitsMatch("2", "1"));
}

TEST(BranchPieKeys, RelinkAfterADrop) {
  TBranchDropContext drop;
  drop.Linked = drop.BranchFound = drop.NearerBusFound = drop.NearBusKnown = true;
  drop.SameBranch = true;
  struct Case {
    double Position;
    bool NearerIsNear;
    bool Asks;
  };
  const Case cases[] = {{0.4, false, false}, {0.5, false, false}, {0.6, false, false},
                        {0.61, false, true}, {0.39, false, true}, {0.9, true, false}};
  for (const Case& c : cases) {
    drop.RelativePosition = c.Position;
    drop.NearerBusIsNearBus = c.NearerIsNear;
    EXPECT_EQ(ShouldAskBranchRelink(drop), c.Asks) << c.Position;
  }
  drop.RelativePosition = 0.5;
  drop.SameBranch = false;  // another branch always asks
  EXPECT_TRUE(ShouldAskBranchRelink(drop));
  drop.Linked = false;  // an unlinked chart is never relinked by a drop
  EXPECT_FALSE(ShouldAskBranchRelink(drop));
  drop.Linked = true;
  drop.BusViewOneline = true;
  EXPECT_FALSE(ShouldAskBranchRelink(drop));
}

}  // namespace
}  // namespace ky
