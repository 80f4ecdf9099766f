#include "foundation/TextToNumber.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "foundation/LocaleSettings.h"

using namespace ky;

namespace text_to_number_test {

TFormatSettings CommaLocale() {
  TFormatSettings s;
  s.DecimalSeparator = ',';
  s.ThousandSeparator = '.';
  return s;
}

struct RealCase {
  const char* Text;
  double Expected;  // the default is -99
};

void CheckReals(const std::vector<RealCase>& cases) {
  for (const auto& c : cases) {
    bool ok = false;
    const double v = ShortStrToRealCheck(c.Text, ok, -99);
    EXPECT_DOUBLE_EQ(v, c.Expected) << '"' << c.Text << '"';
    EXPECT_EQ(ok, c.Expected != -99) << '"' << c.Text << '"';
    EXPECT_DOUBLE_EQ(ShortStrToRealDef(c.Text, -99), c.Expected) << '"' << c.Text << '"';
  }
}


TEST(TextToNumber, RealsWithThousandSeparatorsDotLocale) {
  CheckReals({
      {"1,234.5", 1234.5},
      {"12,34.5", -99},  // separator in the wrong place
      {"1,234,567", 1234567},
      {"1,234,567.25", 1234567.25},
      {"-1,234", -1234},
      {"-123,456", -123456},  // a leading sign ends the groups
      {"+123,456.5", 123456.5},
      {"123,456", 123456},
      {"1234,567", -99},
      {"1,23", -99},
      {" \t42\r\n", 42},
      {"1.5e3", 1500},
      {"abc", -99},
      {"", -99},
      {"1.2.3", -99},
  });
}

TEST(TextToNumber, RealsUnderCommaDecimalLocale) {
  TScopedFormatSettings comma(CommaLocale());
  CheckReals({
      {"1.234,5", 1234.5},
      {"1,5", 1.5},
      {"1.5", -99},  // a lone '.' is a misplaced thousand separator here
      {"12.34,5", -99},
      {"-123.456", -123456},
      {"1.234.567", 1234567},
      {"1234", 1234},
  });
  EXPECT_DOUBLE_EQ(ShortStrToRealImplied("1,5", 3), 1.5);
  EXPECT_DOUBLE_EQ(ShortStrToRealImplied("12345", 3), 12.345);
}

TEST(TextToNumber, RemoveThousandSeparators) {
  const std::vector<std::pair<const char*, const char*>> cases = {
      {"1,234.5", "1234.5"}, {"12,34.5", "12,34.5"}, {"1234", "1234"},
      {"1,234,567", "1234567"}, {"-1,234", "-1234"}, {"a,bcd", "abcd"},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(RemoveThousandSeparators(text), expected) << text;
}

TEST(TextToNumber, Integers) {
  EXPECT_EQ(ShortStrToIntDef("12", 0), 12);
  EXPECT_EQ(ShortStrToIntDef(" -7 ", 0), -7);
  EXPECT_EQ(ShortStrToIntDef("1,234", 0), 1234);
  EXPECT_EQ(ShortStrToIntDef("1.5", 9), 9);
  EXPECT_EQ(ShortStrToIntDef("", 9), 9);
  EXPECT_EQ(ShortStrToIntDef("99999999999", 9), 9);
  EXPECT_EQ(ShortStrToLongIntDef("42", 0), 42);
  EXPECT_EQ(ShortStrToWordDef("65535", 1), 65535);
  EXPECT_EQ(ShortStrToWordDef("x", 1), 1);
  EXPECT_EQ(ShortStrToByteDef("300", 7), 7);
  EXPECT_EQ(ShortStrToByteDef("-1", 7), 7);
  EXPECT_EQ(ShortStrToByteDef("255", 7), 255);
  EXPECT_EQ(ShortStrToByteDef("0", 7), 0);
}

TEST(TextToNumber, ImpliedDecimals) {
  EXPECT_DOUBLE_EQ(ShortStrToRealImplied("12345", 3), 12.345);
  EXPECT_DOUBLE_EQ(ShortStrToRealImplied("1.5", 3), 1.5);
  EXPECT_DOUBLE_EQ(ShortStrToRealImplied("12345", 0), 12345);
  EXPECT_DOUBLE_EQ(ShortStrToRealImplied("-5", 1), -0.5);
  EXPECT_DOUBLE_EQ(ShortStrToRealImplied("x", 2), 0);
}

TEST(TextToNumber, ParseComplexText) {
  struct Case {
    const char* Text;
    double Re;
    double Im;
    double Magnitude;
  };
  const std::vector<Case> cases = {
      {"3 - j4", 3, -4, 5},  {"-3 + j4", -3, 4, 5}, {"3 + j4", 3, 4, 5},
      {"-3 - j4", -3, -4, 5}, {"3+j4", 3, 4, 5},    {"3 - J4", 3, -4, 5},
      {"+3 - j4", 3, -4, 5}, {"0.6 + j0.8", 0.6, 0.8, 1},
  };
  for (const auto& c : cases) {
    double re = 0;
    double im = 0;
    EXPECT_DOUBLE_EQ(ParseComplexText(c.Text, re, im), c.Magnitude) << c.Text;
    EXPECT_DOUBLE_EQ(re, c.Re) << c.Text;
    EXPECT_DOUBLE_EQ(im, c.Im) << c.Text;
  }
  double re = 1;
  double im = 9;
  EXPECT_DOUBLE_EQ(ParseComplexText("5", re, im), 5);  // no 'j': Re only
  EXPECT_DOUBLE_EQ(re, 5);
  EXPECT_DOUBLE_EQ(im, 9);
}

TEST(TextToNumber, TextToBoolean) {
  for (const char* t : {"yes", "YES", "closed", "True", "1", " t", "\tY\r\n", "Yellow"})
    EXPECT_TRUE(TextToBoolean(t)) << t;
  for (const char* t : {"No", "", "  ", "0", "false", "open", "NO "}) EXPECT_FALSE(TextToBoolean(t)) << t;
}

TEST(TextToNumber, ScanningHelpers) {
  EXPECT_EQ(ExtractNumberText("abc -  12.5kV", false), "-12.5");
  EXPECT_EQ(ExtractNumberText("abc -  12.5kV", true), "-12");
  EXPECT_EQ(ExtractNumberText("no digits", false), "");
  EXPECT_EQ(ExtractNumberText("v1.2.3", false), "1.2.3");
  EXPECT_EQ(ExtractNumberText("Bus 12 and 34", true), "12");

  EXPECT_EQ(RemoveBlanks(" a b\xC2\xA0" "c "), "abc");
  EXPECT_EQ(RemoveBlanks("\xC3\xA0 x"), "\xC3\xA0x");

  EXPECT_TRUE(StartsWithText("  Hello world", "hello"));
  EXPECT_FALSE(StartsWithText("He", "hello"));
  EXPECT_TRUE(StartsWithText("x", ""));

  EXPECT_EQ(TextBeforeChar("name=value", '='), "name");
  EXPECT_EQ(TextBeforeChar("name", '='), "name");
  EXPECT_EQ(WideTextBeforeChar(u"\u00e9=1", u'='), u"\u00e9");
  EXPECT_EQ(ToIdentifierText("Bus 1-A\xC3\xA9"), "Bus_1_A__");
}

TEST(TextToNumber, LineBreaksRoundTrip) {
  const std::vector<std::pair<const char*, const char*>> encode = {
      {"a\r\nb", "a<>b"}, {"a\nb", "a<>b"}, {"a\rb", "a<>b"}, {"a\r\n\r\nb", "a<><>b"},
      {"a\n\rb", "a<><>b"}, {"plain", "plain"},
  };
  for (const auto& [text, expected] : encode) EXPECT_EQ(EncodeLineBreaks(text), expected);
  EXPECT_EQ(DecodeLineBreaks("a<>b"), "a\r\nb");
  EXPECT_EQ(DecodeLineBreaks("x<y>"), "x<y>");
  EXPECT_EQ(DecodeLineBreaks(EncodeLineBreaks("one\r\ntwo")), "one\r\ntwo");
}

TEST(TextToNumber, NextDelimitedToken) {
  std::string text = "a, 'b' ,,c";
  bool atEnd = false;
  std::vector<std::string> tokens;
  for (int guard = 0; !atEnd && guard < 10; ++guard) tokens.push_back(NextDelimitedToken(',', text, true, atEnd, true));
  EXPECT_EQ(tokens, (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_TRUE(text.empty());

  text = "x;y";
  EXPECT_EQ(NextDelimitedToken(';', text, false, atEnd, false), "x");
  EXPECT_FALSE(atEnd);
  EXPECT_EQ(text, "x;y");  // not consumed

  text = "";
  EXPECT_EQ(NextDelimitedToken(';', text, true, atEnd, false), "");
  EXPECT_TRUE(atEnd);

  // Only delimiters left: the end is reached, so a loop until AtEnd stops.
  text = ",,,";
  EXPECT_EQ(NextDelimitedToken(',', text, true, atEnd, false), "");
  EXPECT_TRUE(atEnd);
  EXPECT_TRUE(text.empty());
  text = "a,,";
  tokens.clear();
  atEnd = false;
  for (int guard = 0; !atEnd && guard < 10; ++guard) tokens.push_back(NextDelimitedToken(',', text, true, atEnd, false));
  EXPECT_EQ(tokens, (std::vector<std::string>{"a", ""}));
}

TEST(TextToNumber, SplitAtTabs) {
  std::vector<std::string> list{"old"};
  EXPECT_EQ(SplitAtTabs("a\tbc", 4, list), 3);
  EXPECT_EQ(list, (std::vector<std::string>{"a", "bc", "", ""}));
  SplitAtTabs("a\t", 0, list);
  EXPECT_EQ(list, (std::vector<std::string>{"a"}));
  EXPECT_EQ(SplitAtTabs("", 2, list), 0);
  EXPECT_EQ(list, (std::vector<std::string>{"", ""}));
  SplitAtTabs("\t\tx", 0, list);
  EXPECT_EQ(list, (std::vector<std::string>{"", "", "x"}));
}

TEST(TextToNumber, WildcardMatch) {
  struct Case {
    const char* Text;
    const char* Mask;
    bool Expected;
  };
  const std::vector<Case> cases = {
      {"ABCDEF", "A*F", true},    {"ABCDEF", "A?C*", true},  {"ABCDEF", "*CD*", true},
      {"ABCDEF", "?BCDEF", true}, {"ABCDEF", "A*C", false},  {"ABCDEF", "abc*", false},
      {"", "ABC", false},         {"", "", false},           {"", "*", true},
      {"ABCDEF", "A**F", true},   {"ABCDEF", "*B*D*F", true}, {"ABCDEF", "*D*C*", false},
      {"AF", "A*F", true},        {"A", "A*A", false},       {"ABCDEF", "ABCDEF", true},
      {"ABCDEF", "ABCDE", false}, {"ABCDEF", "*?F", true},   {"ABAB", "*AB", true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(WildcardMatch(c.Text, c.Mask, '?', '*'), c.Expected) << c.Text << " ~ " << c.Mask;
}

TEST(TextToNumber, DotFirstThenLocaleSeparators) {
  TScopedFormatSettings comma(CommaLocale());
  struct Case {
    const char* Text;
    bool Ok;
    double Expected;
  };
  const std::vector<Case> cases = {
      {" 1.5 ", true, 1.5},      // '.' read first, whatever the locale
      {"1,5", true, 1.5},        // then the locale's separator
      {"1.234,5", true, 1234.5},  // with its thousand separators
      {"2e3", true, 2000},       {"", false, -7},  {"abc", false, -7},
  };
  for (const auto& c : cases) {
    bool ok = !c.Ok;
    EXPECT_DOUBLE_EQ(DotOrLocaleStrToRealCheck(c.Text, ok, -7), c.Expected) << c.Text;
    EXPECT_EQ(ok, c.Ok) << c.Text;
    EXPECT_DOUBLE_EQ(DotOrLocaleStrToRealDef(c.Text, -7), c.Expected) << c.Text;
  }
}

TEST(TextToNumber, WholeTextNumbers) {
  EXPECT_EQ(WholeTextToInt("+42"), 42);
  EXPECT_EQ(WholeTextToInt("-42"), -42);
  EXPECT_EQ(WholeTextToInt("2147483647"), 2147483647);
  for (const char* bad : {"", "+", " 1", "1 ", "1.0", "2147483648", "0x1", "12a"})
    EXPECT_FALSE(WholeTextToInt(bad).has_value()) << bad;
  EXPECT_EQ(WholeTextToInt64("9000000000"), 9000000000LL);
  EXPECT_FALSE(WholeTextToInt64("9e9").has_value());
  EXPECT_EQ(WholeTextToReal("+2.5e1"), 25.0);
  EXPECT_FALSE(WholeTextToReal("2,5").has_value());
}
}  // namespace text_to_number_test
