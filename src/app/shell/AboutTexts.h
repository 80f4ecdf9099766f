// The texts the splash window, the welcome page and the about box show: the version, the
// rights notice (its year ranges end with the year the program was built), the edition's
// usage notice and its analysis packages: which the window offers, which stand in the legacy
// menus only and which the edition hides (reached from scripts and the automation interface).
// README.md ("This edition") says the same.
#pragma once

#include <string>
#include <vector>

namespace ky {

inline constexpr const char* KyVersionText = "14";
// The edition's name as the about box and the welcome page show it, and the splash window's.
inline constexpr const char* KyEditionTitle = "Korvantine Nim-X Ridorud";
inline constexpr const char* KySplashCaption = "Korvantine Nim";

// The year of a build date text ("December 18, 2026" gives 2026; 0 when it has none).
int BuildYearOf(const std::string& buildDateText);
// The two lines of the rights notice, with the year the program was built.
std::vector<std::string> RightsNotice(int buildYear);
// The two lines of the edition's usage notice.
std::vector<std::string> UsageNotice();
// Where the edition offers an analysis package.
enum class TKyPackageReach {
  Window,       // a command of the ribbon
  LegacyMenus,  // a command of the legacy menus only (the "Menus" tab)
  Scripts,      // no command: script words and the automation interface
};

struct TKyEditionPackage {
  const char* Name;
  TKyPackageReach Reach;
  // The commands that run it (hidden ones for the packages the edition hides).
  std::vector<const char*> Commands;
};

// The edition's analysis packages, the offered ones first.
const std::vector<TKyEditionPackage>& EditionPackages();
// The heading line of a reach ("In this window:" ...).
std::string PackageReachHeading(TKyPackageReach reach);
// The packages by reach as the welcome page and the about box list them: each reach's
// heading, then its packages indented, one a line.
std::vector<std::string> EditionPackageLines();

}  // namespace ky
