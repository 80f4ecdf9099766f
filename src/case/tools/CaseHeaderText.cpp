#include "case/tools/CaseHeaderText.h"

#include <cstdio>
#include <ostream>

#include "case/PowerSystem.h"
#include "options/ApplicationClass.h"

namespace ky {

void WriteCaseHeader(const TPowerSystem& ps, std::ostream& out, std::time_t now) {
  static constexpr const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[64];
  std::snprintf(stamp, sizeof stamp, "%s %s %02d, %04d  %d:%02d", kDays[local.tm_wday % 7], kMonths[local.tm_mon % 12],
                local.tm_mday, local.tm_year + 1900, local.tm_hour, local.tm_min);
  out << KyProductTitle << "   " << stamp << "  Case: " << ps.GetCaseFileName() << '\n';
  for (const std::string& line : ps.Description()) out << line << '\n';
}

}  // namespace ky
