// The texts the splash window, the welcome page and the about box show: the version, the
// rights notice (its year ranges end with the year the program was built), the edition's
// usage notice and the names of its analysis packages.
#pragma once

#include <string>
#include <vector>

namespace ky {

inline constexpr const char* KyVersionText = "14";

// The year of a build date text ("December 18, 2026" gives 2026; 0 when it has none).
int BuildYearOf(const std::string& buildDateText);
// The two lines of the rights notice, with the year the program was built.
std::vector<std::string> RightsNotice(int buildYear);
// The two lines of the edition's usage notice.
std::vector<std::string> UsageNotice();
// The edition's analysis packages, one name a line.
std::vector<std::string> EditionPackageNames();

}  // namespace ky
