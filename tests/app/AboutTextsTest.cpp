// The texts of the splash window, the welcome page and the about box.
#include <gtest/gtest.h>

#include <string>

#include "app/shell/AboutTexts.h"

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

}  // namespace about_texts_test
}  // namespace ky
