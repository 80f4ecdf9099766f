#include "foundation/Windows1252Text.h"

#include <gtest/gtest.h>

namespace ky {
namespace windows1252_text_test {

TEST(Windows1252TextTest, ConvertsBothWays) {
  struct Case {
    std::string bytes;
    std::string utf8;
  };
  const Case cases[] = {
      {"Alpha 138", "Alpha 138"},
      {"\xC5lborg", "\xC3\x85lborg"},             // Å
      {"\x80", "\xE2\x82\xAC"},                   // euro sign
      {"O'Neil \x93q\x94", "O'Neil \xE2\x80\x9Cq\xE2\x80\x9D"},  // curly quotes
      {"\xFF", "\xC3\xBF"},                       // ÿ
      {"\x81", "\xC2\x81"},                       // undefined byte kept as its control
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Windows1252ToUtf8(c.bytes), c.utf8);
    bool lossless = false;
    EXPECT_EQ(Utf8ToWindows1252(c.utf8, &lossless), c.bytes);
    EXPECT_TRUE(lossless);
  }
}

TEST(Windows1252TextTest, UnmappableAndInvalidBecomeQuestionMarks) {
  bool lossless = true;
  // A CJK character, a lone continuation byte and a truncated sequence.
  EXPECT_EQ(Utf8ToWindows1252("a\xE4\xB8\xAD" "b\x80" "c\xC3", &lossless), "a?b?c?");
  EXPECT_FALSE(lossless);
}

}  // namespace windows1252_text_test
}  // namespace ky
