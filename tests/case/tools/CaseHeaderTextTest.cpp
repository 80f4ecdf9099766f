// The header lines of saved text lists: title, English date and time, the case file, and the
// description lines (none without a description).
#include <gtest/gtest.h>

#include <sstream>

#include "case/OPFSystem.h"
#include "case/tools/CaseHeaderText.h"

namespace ky {
namespace {

TEST(CaseHeaderText, TitleDateCaseFileAndTheDescriptionLines) {
  TOPFSystem ps("Header");
  ps.SetCaseFileName("/cases/north.pwb");
  std::tm when{};
  when.tm_year = 2026 - 1900;
  when.tm_mon = 1;
  when.tm_mday = 3;
  when.tm_hour = 7;
  when.tm_min = 5;
  when.tm_isdst = -1;
  const std::time_t now = std::mktime(&when);
  std::ostringstream bare;
  WriteCaseHeader(ps, bare, now);
  EXPECT_EQ(bare.str(), "Korvanto   Tue Feb 03, 2026  7:05  Case: /cases/north.pwb\n");
  ps.Description() = {"Summer peak", "  second line"};
  std::ostringstream described;
  WriteCaseHeader(ps, described, now);
  EXPECT_EQ(described.str(), bare.str() + "Summer peak\n  second line\n");
}

}  // namespace
}  // namespace ky
