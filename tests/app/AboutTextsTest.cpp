// The texts of the splash window, the welcome page and the about box.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "app/shell/AboutTexts.h"
#include "app/shell/RibbonModel.h"
#include "app/shell/RibbonState.h"

namespace ky {
namespace about_texts_test {

TEST(AboutTextsTest, TheBuildYearIsTheLastYearOfTheDateText) {
  const struct {
    const char* text;
    int year;
  } cases[] = {{"December 18, 2026", 2026}, {"2019-03-01 built 2024", 2024}, {"no year", 0}, {"12345", 0}, {"", 0}};
  for (const auto& c : cases) EXPECT_EQ(BuildYearOf(c.text), c.year) << c.text;
  for (const std::string& line : RightsNotice(2031)) EXPECT_NE(line.find("-2031"), std::string::npos) << line;
}

// Whether a command can be clicked in the edition's window: visible, in a shown group of a
// shown tab (the legacy menus' tab only when asked), in the application menu, or in a
// visible submenu that can be.
bool Reachable(const TKyRibbonModel& model, const std::string& name, bool legacyMenus, int depth = 0) {
  const TKyRibbonModel::TItemState* state = model.Item(name);
  const TKyCommandData* command = model.Data().FindCommand(name);
  if (!state || !command || state->Visible != 2 || depth > 8) return false;
  for (const std::string& place : command->Places) {
    if (place == "dxBarApplicationMenu1") return true;
    if (model.Data().FindGroup(place)) {
      if (!model.BarVisible(place)) continue;
      for (const TKyRibbonTabData& tab : model.Data().Tabs()) {
        const bool shown = tab.Name == "dxRibTabLegacyMenus" ? legacyMenus : model.TabVisible(tab.Name);
        for (const std::string& group : tab.Groups)
          if (shown && group == place) return true;
      }
    } else if (Reachable(model, place, legacyMenus, depth + 1)) {
      return true;
    }
  }
  return false;
}

TEST(AboutTextsTest, ThePackagesStandWhereTheWelcomePageSaysTheEditionOffersThem) {
  TKyRibbonModel model;
  SetUpRibbon(model, TKyRibbonSnapshot{}, TKyRibbonHooks{});
  for (const TKyEditionPackage& package : EditionPackages()) {
    ASSERT_FALSE(package.Commands.empty()) << package.Name;
    for (const char* name : package.Commands) {
      ASSERT_TRUE(model.Data().FindCommand(name)) << name;
      const bool window = Reachable(model, name, false);
      const bool legacy = Reachable(model, name, true);
      switch (package.Reach) {
        case TKyPackageReach::Window: EXPECT_TRUE(window) << package.Name << ": " << name; break;
        case TKyPackageReach::LegacyMenus:
          EXPECT_FALSE(window) << package.Name << ": " << name;
          EXPECT_TRUE(legacy) << package.Name << ": " << name;
          break;
        default: EXPECT_FALSE(legacy) << package.Name << ": " << name; break;
      }
    }
  }
  // Every package is listed once, under its reach's heading.
  const std::vector<std::string> lines = EditionPackageLines();
  std::set<std::string> listed;
  for (const std::string& line : lines)
    if (line.rfind("    ", 0) == 0) {
      EXPECT_TRUE(listed.insert(line.substr(4)).second) << line;
    }
  EXPECT_EQ(listed.size(), EditionPackages().size());
  EXPECT_EQ(lines.front(), PackageReachHeading(TKyPackageReach::Window));
}

}  // namespace about_texts_test
}  // namespace ky
