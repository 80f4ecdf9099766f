#include "ui/WindowFit.h"

#include <gtest/gtest.h>

#include "ui/EditionCommands.h"

namespace ky {
namespace {

// A 1280x800 screen's work area below a 40-pixel panel.
constexpr TKyWindowBox kArea{0, 40, 1280, 760};

TEST(FitWindowBox, PutsEveryStoredPlaceBackInsideTheWorkAreaAboveTheLeastSize) {
  struct TCase {
    const char* Name;
    TKyWindowBox Stored;
    TKyWindowBox Fitted;
  };
  const TCase cases[] = {
      {"inside stays", {100, 100, 800, 500}, {100, 100, 800, 500}},
      {"right of the screen", {1537, 200, 700, 400}, {580, 200, 700, 400}},
      {"along the bottom edge", {50, 700, 900, 500}, {50, 300, 900, 500}},
      {"above and left", {-300, -50, 600, 300}, {0, 40, 600, 300}},
      {"a thumbnail grows", {400, 300, 156, 70}, {400, 300, KyLeastWindowWidth, KyLeastWindowHeight}},
      {"a title stub at the corner grows inward", {1200, 780, 160, 24}, {1280 - KyLeastWindowWidth, 800 - KyLeastWindowHeight,
                                                                          KyLeastWindowWidth, KyLeastWindowHeight}},
      {"larger than the screen", {-10, 0, 3000, 2000}, {0, 40, 1280, 760}},
  };
  for (const TCase& c : cases) EXPECT_EQ(FitWindowBox(c.Stored, kArea), c.Fitted) << c.Name;
  // An area smaller than the least size takes the whole area.
  EXPECT_EQ(FitWindowBox({5, 5, 50, 50}, {0, 0, 300, 200}), (TKyWindowBox{0, 0, 300, 200}));
}

TEST(EditionCommands, WithholdsTheSetUpsCommandsAndTheMenuItemsThatRunThem) {
  TKyEditionCommands commands;
  // Nothing set up: all is offered.
  EXPECT_TRUE(commands.Offers("mnuBusSplit"));
  EXPECT_TRUE(commands.OffersMenuItem("KYS_PMI_SplitBus"));
  commands.SetWithheld({"mnuBusSplit", "ShortCircuitAnalysis1"});
  EXPECT_FALSE(commands.Offers("MNUBUSSPLIT"));
  EXPECT_FALSE(commands.OffersMenuItem("KYS_PMI_SplitBus"));
  EXPECT_FALSE(commands.OffersMenuItem("KYS_PMI_Fault"));
  EXPECT_TRUE(commands.OffersMenuItem("KYS_PMI_MoveEquipment"));  // its command is not withheld
  EXPECT_TRUE(commands.OffersMenuItem("KYS_PMI_BusView"));        // no command of the ribbon
  commands.SetWithheld({});
  EXPECT_TRUE(commands.OffersMenuItem("KYS_PMI_SplitBus"));
}

}  // namespace
}  // namespace ky
