/*
 * Runs the narrow and wide string helpers over fixed inputs and compares each result with a
 * written-out expectation. Most tests hold a table of local structs and loop over it, so a new
 * case is usually one more row. Out parameters are often preset to a value the call must change,
 * which exposes a helper that returns without writing them. The tests share no variables. The two
 * places that touch anything outside their own locals are the comma format settings in the number
 * test and the temporary folder tree behind the path search tests.
 */
#include "foundation/StringClass.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "foundation/LocaleSettings.h"
#include "support/TestTempPath.h"

using namespace ky;

namespace string_class_test {

using Fields = std::vector<std::string>;
using WideFields = std::vector<WideString>;

// One row for ParseDelimited. The first five members are its inputs, Expected is the returned list
// and Found is the flag that tells whether the stop marker was met. An empty StopMarker means no
// marker, and a Quote of '\0' means no quoting.
struct ParseCase {
  const char* Text;
  const char* Delimiters;
  bool KeepRest;
  const char* StopMarker;
  char Quote;
  Fields Expected;
  bool Found;
};


// A blank delimiter and a non-blank one follow different rules. Blank runs collapse and vanish at
// both ends, while every comma separates two fields, so "a,b," ends with an empty field but "  a
// b  " gives just two. With both in the set, blanks beside a comma merge into it: "a  ,b" gives a
// and b. Two commas with a blank between them still enclose an empty field.
TEST(StringClassParse, ParseDelimitedTable) {
  const std::vector<ParseCase> cases = {
      // Blank runs and blanks around non-blank delimiters make no fields.
      {"a b  c", " ", false, "", '\0', {"a", "b", "c"}, false},
      {"  a   b  ", " ", false, "", '\0', {"a", "b"}, false},
      {"a , b", ", ", false, "", '\0', {"a", "b"}, false},
      {"a  ,b", ", ", false, "", '\0', {"a", "b"}, false},
      // Empty fields between non-blank delimiters.
      {"a,,b", ",", false, "", '\0', {"a", "", "b"}, false},
      {"a,,b", ", ", false, "", '\0', {"a", "", "b"}, false},
      {"a, ,b", ", ", false, "", '\0', {"a", "", "b"}, false},
      {"a,b,", ",", false, "", '\0', {"a", "b", ""}, false},
      {",", ",", false, "", '\0', {"", ""}, false},
      {"a , b", ",", false, "", '\0', {"a ", " b"}, false},  // fields are not trimmed
      // Quote pairs protect delimiters and stay in the field.
      {"x 'a b' y", " ", false, "", '\'', {"x", "'a b'", "y"}, false},
      {"x 'a b'", " ", false, "", '\'', {"x", "'a b'"}, false},
      {"'a,b',c", ",", false, "", '\'', {"'a,b'", "c"}, false},
      {"x 'a b", " ", false, "", '\'', {"x", "'a b"}, false},  // unclosed quote
      {"a b'", " ", false, "", '\'', {"a", "b'"}, false},  // stray quote at the end
      {"a '", " ", false, "", '\'', {"a", "'"}, false},
      {"x \"a b\" y", " ", false, "", '\'', {"x", "\"a", "b\"", "y"}, false},
      // Stop marker, with and without KeepRest.
      {"1 2 // note", " ", false, "//", '\0', {"1", "2"}, true},
      {"1 2 // note", " ", true, "//", '\0', {"1", "2", "// note"}, true},
      {"1 2// note", " ", false, "//", '\0', {"1", "2"}, true},
      {"a,b//c", ",", true, "//", '\0', {"a", "b", "//c"}, true},
      {"'a//b' c", " ", false, "//", '\'', {"'a//b'", "c"}, false},  // marker inside quotes
      {"// all comment", " ", true, "//", '\0', {"// all comment"}, true},
      {"1 2 3", " ", false, "//", '\0', {"1", "2", "3"}, false},
      // Tabs become blanks unless the tab is a delimiter.
      {"a\tb", ",", false, "", '\0', {"a b"}, false},
      {"a\tb", "\t", false, "", '\0', {"a", "b"}, false},
      {"a\t\tb", " ", false, "", '\0', {"a", "b"}, false},
      {"a\t\tb", "\t", false, "", '\0', {"a", "", "b"}, false},
      // A final '/' ends the last field unless a stop marker takes it.
      {"a b/", " ", false, "", '\0', {"a", "b/"}, false},
      {"a b/", " ", false, "//", '\0', {"a", "b/"}, false},
      {"a,'b/", ",", false, "", '\'', {"a", "'b/"}, false},
      {"/", ",", false, "", '\0', {"/"}, false},
      {"a b/", " ", false, "/", '\0', {"a", "b"}, true},
      {"a b /", " ", true, "/", '\0', {"a", "b", "/"}, true},
      // Nothing to split.
      {"", ",", false, "", '\0', {}, false},
      {"   ", " ", false, "", '\0', {}, false},
  };
  for (const auto& c : cases) {
    // The trace prints the options as well as the text because several rows share a text, such as
    // "a,,b", and differ only in delimiters, marker or KeepRest.
    SCOPED_TRACE(::testing::Message() << '"' << c.Text << "\" delimiters \"" << c.Delimiters
                                      << "\" stop \"" << c.StopMarker << "\" keep " << c.KeepRest);
    // Preset to the opposite of the expected value, so a call that never writes the flag fails in
    // every row.
    bool found = !c.Found;
    const Fields fields =
        StringClass::ParseDelimited(c.Text, c.Delimiters, found, c.KeepRest, c.StopMarker, c.Quote);
    EXPECT_EQ(fields, c.Expected);
    EXPECT_EQ(found, c.Found);
  }
}

// Each wrapper fixes some of the splitting options, so one distinctive input per wrapper is enough
// to show that its arguments reach the right place. The last two take the same text: without the
// rest the marker and what follows are dropped, with it they come back as one final field.
TEST(StringClassParse, WrappersPassTheirOptions) {
  EXPECT_EQ(StringClass::SplitAtChar("a;b;;c", ';'), (Fields{"a", "b", "", "c"}));
  EXPECT_EQ(StringClass::SplitAtChars("a;b,c", ";,"), (Fields{"a", "b", "c"}));
  EXPECT_EQ(StringClass::SplitQuoted("\"a b\" c", " ", '"'), (Fields{"\"a b\"", "c"}));
  EXPECT_EQ(StringClass::SplitQuotedStopAt("a b // c", " ", "//", '"'), (Fields{"a", "b"}));
  EXPECT_EQ(StringClass::SplitQuotedStopAtKeepRest("a b // c", " ", true, "//", '"'),
            (Fields{"a", "b", "// c"}));
}

// The first row is the one where wide and narrow results part: for "a, ,b" with ", " the wide
// splitter takes comma, blank, comma as one separator and returns two fields, where the narrow one
// returns three. Two commas with nothing between them still give an empty field in both. Code that
// moves from one splitter to the other can therefore see its field numbers shift.
TEST(StringClassParse, WideParseDelimitedDiffersOnlyForBlankRuns) {
  struct Case {
    const char16_t* Text;
    const char16_t* Delimiters;
    char16_t Quote;
    WideFields Expected;
  };
  const std::vector<Case> cases = {
      {u"a, ,b", u", ", u'\0', {u"a", u"b"}},  // the ANSI splitter keeps an empty field here
      {u"a,,b", u", ", u'\0', {u"a", u"", u"b"}},
      {u"a b  c", u" ", u'\0', {u"a", u"b", u"c"}},
      {u"a,b,", u",", u'\0', {u"a", u"b", u""}},
      {u"x '\u00e9 b' y", u" ", u'\'', {u"x", u"'\u00e9 b'", u"y"}},
      {u"a\tb", u",", u'\0', {u"a b"}},
      {u"a b/", u" ", u'\0', {u"a", u"b/"}},
  };
  for (const auto& c : cases) {
    // Converted to UTF-8 because a char16_t text does not print readably in a test message.
    SCOPED_TRACE(WideToUTF8(c.Text));
    EXPECT_EQ(WideStringClass::SplitQuoted(c.Text, c.Delimiters, c.Quote), c.Expected);
  }
  bool found = false;
  EXPECT_EQ(WideStringClass::ParseDelimited(u"1 2 // x", u" ", found, true, u"//", u'\0'),
            (WideFields{u"1", u"2", u"// x"}));
  EXPECT_TRUE(found);
  EXPECT_EQ(WideStringClass::SplitAtChars(u"a;b", u";"), (WideFields{u"a", u"b"}));
}

// The counts follow the narrow splitter: empty fields count, blank runs do not, and KeepRest adds
// one for the text from the marker on. StopAtTwo caps the answer, so "a b c d" reports 2 although
// it has four fields, and 2 then means "two or more". Quotes is a set of characters here, not a
// single one, so one text can mix both quote kinds.
TEST(StringClassParse, CountDelimitedTable) {
  struct Case {
    const char* Text;
    bool StopAtTwo;
    bool KeepRest;
    const char* StopMarker;
    const char* Quotes;
    const char* Delimiters;
    int Expected;
  };
  const std::vector<Case> cases = {
      {"a b  c", false, false, "", "", " ", 3},
      {"a,,b", false, false, "", "", ",", 3},
      {"a,b,", false, false, "", "", ",", 3},
      {"1 2 // note", false, false, "//", "", " ", 2},
      {"1 2 // note", false, true, "//", "", " ", 3},
      {"1 2// note", false, false, "//", "", " ", 2},
      {"a b c d", true, false, "", "", " ", 2},
      {"a", true, false, "", "", " ", 1},
      {"'a b' \"c d\" e", false, false, "", "'\"", " ", 3},
      {"a b/", false, false, "", "", " ", 2},
      {"a b'", false, false, "", "'", " ", 2},
      {"", false, false, "", "", ",", 0},
      {"   ", false, false, "", "", " ", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text);
    EXPECT_EQ(StringClass::CountDelimited(c.Text, c.StopAtTwo, c.KeepRest, c.StopMarker, c.Quotes,
                                          c.Delimiters),
              c.Expected);
  }
}

TEST(StringClassParse, ReDelimitAndPositions) {
  // Splits at blanks, drops the marker and what follows, then joins with the new delimiter. The
  // quoted field keeps its quotes and its inner blank.
  EXPECT_EQ(StringClass::ReDelimit("a b  'c d' // x", " ", false, "//", '\'', ","), "a,b,'c d'");
  EXPECT_EQ(StringClass::ReDelimit("", " ", false, "", '\0', ","), "");
  EXPECT_EQ(StringClass::ReDelimit("   ", " ", false, "", '\0', ","), "");

  // Positions are one-based start columns. 1, 3 and 6 cut "ABCDEFGH" into columns 1-2, 3-5 and
  // 6-8, the last field running to the end of the text.
  EXPECT_EQ(StringClass::SplitAtPositions("ABCDEFGH", {1, 3, 6}), (Fields{"AB", "CDE", "FGH"}));
  // A start column past the end still yields a field, an empty one, so the result has as many
  // fields as there are positions.
  EXPECT_EQ(StringClass::SplitAtPositions("ABC", {1, 3, 6}), (Fields{"AB", "C", ""}));
  EXPECT_TRUE(StringClass::SplitAtPositions("ABC", {}).empty());
}

TEST(StringClassParse, MoveAndTrimItems) {
  Fields target{"x"};
  Fields source{" a ", "b\t"};
  // Appends to what the target already holds, keeps the order and leaves the source empty. The
  // items are not trimmed on the way, which is why trimming is checked as a separate step.
  StringClass::MoveItems(target, source);
  EXPECT_EQ(target, (Fields{"x", " a ", "b\t"}));
  EXPECT_TRUE(source.empty());
  StringClass::TrimListItems(target);
  EXPECT_EQ(target, (Fields{"x", "a", "b"}));
}

// Removes one outer pair, and only if both ends carry the same quote character. A lone quote is
// too short to be a pair and stays, a mixed pair stays, and a second layer inside stays. Doubled
// quotes within the text are not reduced, in contrast to CleanQuotedItems.
TEST(StringClassQuotes, UnquoteText) {
  const std::vector<std::pair<const char*, const char*>> cases = {
      {"'abc'", "abc"}, {"\"abc\"", "abc"}, {"'", "'"},      {"''", ""},
      {"'a\"", "'a\""}, {"'it''s'", "it''s"}, {"abc", "abc"}, {"\"'x'\"", "'x'"},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(StringClass::UnquoteText(text), expected) << text;
  Fields list{"'a'", "b", "\"c\""};
  StringClass::ExtractQuotedItems(list);
  EXPECT_EQ(list, (Fields{"a", "b", "c"}));
}

TEST(StringClassQuotes, CleanQuotedItems) {
  Fields list{"  'a b'  ", "   ", "'it''s'", "x", "'", "''''"};
  // Works in place: items are trimmed, blank ones are removed, the outer pair is stripped and
  // doubled quotes inside become single. Six items go in and five come out, so indexes into the
  // list do not survive the call. For "''''" the outer pair goes first, leaving two quotes that
  // reduce to one.
  StringClass::CleanQuotedItems(list, '\'');
  EXPECT_EQ(list, (Fields{"a b", "it's", "x", "'", "'"}));
  EXPECT_EQ(RemoveDoubleQuoteChars("\"a\"b\"\""), "ab");
  EXPECT_EQ(RemoveDoubleQuoteChars("\"\"\""), "");
}

// EndPos is the one-based position of the last character of the end marker, which is also the
// zero-based index just after it. In "<A>xyz</A>tail" that is 3 + 3 + 4 = 10. A missing end marker
// is still a success: the result is the remaining text and EndPos stays untouched, so callers can
// tell the two apart. A missing start marker or a blank end marker fails.
TEST(StringClassMarkers, ExtractBetween) {
  struct Case {
    const char* Text;
    const char* Start;
    const char* End;
    bool Ok;
    const char* Result;
    int EndPos;  // -1: left as it was
  };
  const std::vector<Case> cases = {
      {"<A>xyz", "<A>", "</A>", true, "xyz", -1},
      {"<A>xyz</A>tail", "<A>", "</A>", true, "xyz", 10},
      {"<A>xyz</A>", "<A>", "</A>", true, "xyz", 10},
      {"x<A></A>", "<A>", "</A>", true, "", 8},
      {"xyz", "<A>", "</A>", false, "", -1},
      {"<A>xyz</A>", "<A>", "  ", false, "", -1},
      // The end marker is looked for after the start marker.
      {"</A><A>xyz</A>", "<A>", "</A>", true, "xyz", 14},
      {"say \"hi\" now", "\"", "\"", true, "hi", 8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text);
    // Holds old text so that the failing rows prove the result is cleared, not left alone. The -1
    // below does the reverse for the position, which must keep its value when no end marker was
    // found.
    std::string result = "old";
    int endPos = -1;
    EXPECT_EQ(StringClass::ExtractBetween(c.Text, c.Start, result, endPos, c.End), c.Ok);
    EXPECT_EQ(result, c.Result);
    EXPECT_EQ(endPos, c.EndPos);
  }
  WideString wide;
  int endPos = 0;
  EXPECT_TRUE(WideStringClass::ExtractBetween(u"[k]\u00e9[/k]", u"[k]", wide, endPos, u"[/k]"));
  EXPECT_EQ(wide, u"\u00e9");
}

TEST(StringClassMarkers, TagsAndSmallTextHelpers) {
  EXPECT_EQ(StringClass::TagName("KEY1", true), "<KEY1>");
  EXPECT_EQ(StringClass::TagName("KEY1", false), "</KEY1>");
  EXPECT_EQ(WideStringClass::TagName(u"K", false), u"</K>");
  // The tag is trimmed and put in upper case, while the enclosed text is kept as given.
  EXPECT_EQ(StringClass::TaggedText("v 1", " key1 "), "<KEY1>v 1</KEY1>");
  EXPECT_EQ(StringClass::TextBefore("  name = x", "="), "name");
  // Without the marker the whole text counts as being before it, trimmed as usual.
  EXPECT_EQ(StringClass::TextBefore(" abc ", "="), "abc");
  // The position is one-based, so 3 starts at c. A position past the end gives an empty text.
  EXPECT_EQ(StringClass::TailFrom("abcdef", 3), "cdef");
  EXPECT_EQ(StringClass::TailFrom("abc", 9), "");
  EXPECT_EQ(StringClass::ReplaceFirst("a-b-c", "-", "+"), "a+b-c");
  EXPECT_EQ(StringClass::ReplaceFirst("abc", "x", "+"), "abc");
  EXPECT_EQ(StringClass::DeleteFirst("a-b-c", "-"), "ab-c");
  EXPECT_TRUE(StringClass::IsBlankOrComment("  \t", "//"));
  EXPECT_TRUE(StringClass::IsBlankOrComment("  // x", "//"));
  EXPECT_FALSE(StringClass::IsBlankOrComment("x // y", "//"));
}

// The last separator divides name from value, so a name may contain the separator itself: "a=b=2"
// gives the name a=b and the value 2. Without any separator the trimmed text is still returned as
// the name with Ok false. A value that does not parse also clears Ok and leaves 0. The integer
// form rejects "1.5" instead of rounding it.
TEST(StringClassMarkers, SplitNameAndValue) {
  auto s = StringClass::SplitNameAndSingle(" Gen A = 1.5 ", '=');
  EXPECT_TRUE(s.Ok);
  EXPECT_FLOAT_EQ(s.Value, 1.5f);
  EXPECT_EQ(s.Name, "Gen A");
  s = StringClass::SplitNameAndSingle("a=b=2", '=');
  EXPECT_EQ(s.Name, "a=b");
  EXPECT_FLOAT_EQ(s.Value, 2.0f);
  s = StringClass::SplitNameAndSingle(" abc ", '=');
  EXPECT_FALSE(s.Ok);
  EXPECT_EQ(s.Name, "abc");
  s = StringClass::SplitNameAndSingle("x=abc", '=');
  EXPECT_FALSE(s.Ok);
  EXPECT_EQ(s.Value, 0.0f);
  auto i = StringClass::SplitNameAndInteger("Bus:12", ':');
  EXPECT_TRUE(i.Ok);
  EXPECT_EQ(i.Value, 12);
  EXPECT_EQ(i.Name, "Bus");
  EXPECT_FALSE(StringClass::SplitNameAndInteger("Bus:1.5", ':').Ok);
}

// Two families are compared: TryStrTo follows the current format settings, TryValTo always expects
// a dot. The first check needs a dot as decimal separator in the settings in force when the test
// starts. The numbers are exact in binary, so they can be compared for equality.
TEST(StringClassNumbers, LocaleAndDotConversions) {
  double d = 9;
  EXPECT_TRUE(StringClass::TryStrToDouble("1.5", d));
  EXPECT_EQ(d, 1.5);
  EXPECT_TRUE(StringClass::TryValToDouble(" -2.5e2 ", d));
  EXPECT_EQ(d, -250.0);
  EXPECT_FALSE(StringClass::TryValToDouble("1.5x", d));
  EXPECT_EQ(d, 0.0);
  // "inf", "nan" and "0x10" are forms the C function strtod accepts, so a plain call to it would
  // let them through. "1e999" is well formed but exceeds the range of double. The preset 7 shows
  // that each failure writes 0.
  for (const char* bad : {"", " ", "-", ".", "1e", "inf", "nan", "1,5", "1 5", "0x10", "1e999"}) {
    d = 7;
    EXPECT_FALSE(StringClass::TryValToDouble(bad, d)) << bad;
    EXPECT_EQ(d, 0.0) << bad;
  }
  float f = 0;
  EXPECT_TRUE(StringClass::TryValToSingle("+.5", f));
  EXPECT_EQ(f, 0.5f);
  EXPECT_FALSE(StringClass::TryValToSingle("1e40", f));  // outside single range

  TFormatSettings comma;
  comma.DecimalSeparator = ',';
  comma.ThousandSeparator = '.';
  // From here on the comma is the decimal separator for the TryStrTo calls. The object must stay a
  // named local: as an unnamed temporary it would be destroyed at the end of its statement, before
  // the checks below.
  TScopedFormatSettings scope(comma);
  EXPECT_TRUE(StringClass::TryStrToDouble("1,5", d));
  EXPECT_EQ(d, 1.5);
  EXPECT_FALSE(StringClass::TryStrToDouble("1.5", d));
  EXPECT_TRUE(StringClass::TryStrToSingle("-0,25", f));
  EXPECT_EQ(f, -0.25f);
  EXPECT_TRUE(StringClass::TryValToDouble("1.5", d));  // the dot form ignores the locale
  EXPECT_EQ(d, 1.5);
}

// Blanks around the number and one leading sign are accepted, blanks inside and decimals are not.
// The limits are tested on the edge: 2147483647 passes and 2147483648, one more, fails without
// wrapping. Failure writes 0 over the preset 99.
TEST(StringClassNumbers, TryValToInt) {
  struct Case {
    const char* Text;
    bool Ok;
    int32_t Value;
  };
  const std::vector<Case> cases = {
      {"12", true, 12},          {" -7 ", true, -7},
      {"+3", true, 3},           {"-2147483648", true, INT32_MIN},
      {"2147483647", true, INT32_MAX}, {"2147483648", false, 0},
      {"1 2", false, 0},         {"1.0", false, 0},
      {"", false, 0},            {"-", false, 0},
      {"12a", false, 0},
  };
  for (const auto& c : cases) {
    int32_t v = 99;
    EXPECT_EQ(StringClass::TryValToInt(c.Text, v), c.Ok) << c.Text;
    EXPECT_EQ(v, c.Value) << c.Text;
  }
}

TEST(StringClassNumbers, WideTryStrToIntStrict) {
  struct Case {
    const char16_t* Text;
    bool Ok;
    int32_t Value;
  };
  // In "1-2" the sign stands after a digit, so the whole text is refused; parsing does not stop at
  // the valid start.
  const std::vector<Case> cases = {
      {u" 12 ", true, 12}, {u"+5", true, 5},       {u"-5", true, -5},      {u"1-2", false, 0},
      {u"", false, 0},     {u"2147483648", false, 0}, {u"12a", false, 0}, {u"1 2", false, 0},
  };
  for (const auto& c : cases) {
    int32_t v = 99;
    EXPECT_EQ(WideStringClass::TryStrToIntStrict(c.Text, v), c.Ok) << WideToUTF8(c.Text);
    EXPECT_EQ(v, c.Value) << WideToUTF8(c.Text);
  }
}

TEST(StringClassNumbers, FormatRealAndTrimTrailingZeros) {
  EXPECT_EQ(StringClass::FormatReal(8, 2, false, 1.5f), "    1.50");
  // The value -1.25 is exact in binary and lies midway between -1.2 and -1.3, so this pins
  // rounding away from zero. The text is then padded on the left to the width: two blanks and four
  // characters make 6.
  EXPECT_EQ(StringClass::FormatReal(6, 1, true, -1.25f), "  -1.3");
  EXPECT_EQ(StringClass::TrimTrailingZeros("100"), "100");
  EXPECT_EQ(StringClass::TrimTrailingZeros("1.500"), "1.5");
  EXPECT_EQ(StringClass::TrimTrailingZeros("2.000"), "2");
  // Dropping the last zero here would turn the exponent 10 into 1 and change the value. Likewise
  // "100" keeps its zeros because it has no decimal point.
  EXPECT_EQ(StringClass::TrimTrailingZeros("1.0E+10"), "1.0E+10");  // exponent kept
}

// Counts through 1 to 9 and then A to Z; there is no zero, so Z rolls over to 1 and carries left.
// "AZ" becomes B1, and a carry into a blank makes it 1, so "Z" becomes 11. A carry out of the
// leftmost place is lost: "ZZ" also becomes 11, so IDs can repeat. Input is trimmed, put in upper
// case, cut to its first Width characters ("123" becomes 12, then 13) and right-aligned.
TEST(StringClassNumbers, IncrementID) {
  struct Case {
    const char* Text;
    int Width;
    const char* Expected;
  };
  const std::vector<Case> cases = {
      {"", 2, " 1"},  {"1", 2, " 2"},  {"9", 2, " A"},   {"Z", 2, "11"},  {"AZ", 2, "B1"},
      {"ZZ", 2, "11"}, {"a", 2, " B"}, {"A9", 2, "AA"},  {" 8 ", 2, " 9"}, {"123", 2, "13"},
      {"  ", 1, "1"},  {"z", 1, "1"},  {"!", 2, " 1"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(StringClass::IncrementID(c.Text, c.Width), c.Expected) << c.Text << "," << c.Width;
  // Preset to true so the next call has to clear it; a blank turns into 1 without a carry.
  bool carry = true;
  EXPECT_EQ(StringClass::NextIDChar(' ', carry), '1');
  EXPECT_FALSE(carry);
  EXPECT_EQ(StringClass::NextIDChar('Z', carry), '1');
  EXPECT_TRUE(carry);
}

TEST(StringClassNumbers, RandomTextAndRemoveBlanks) {
  const std::string r = StringClass::RandomText(40);
  EXPECT_EQ(r.size(), 40u);
  EXPECT_EQ(r.find_first_not_of("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"), std::string::npos);
  EXPECT_TRUE(StringClass::RandomText(0).empty());

  // The literal is split because a hex escape takes in all hex digits that follow, and c is one.
  // Here the two bytes C2 A0, the UTF-8 no-break space, must be removed together.
  EXPECT_EQ(StringClass::RemoveBlanks(" a b\xC2\xA0" "c "), "abc");
  EXPECT_EQ(StringClass::RemoveBlanks("a\xA0" "b"), "ab");  // 8-bit no-break space
  // A byte A0 inside another UTF-8 character is not a blank.
  EXPECT_EQ(StringClass::RemoveBlanks("\xC3\xA0 x"), "\xC3\xA0x");
}

TEST(StringClassNames, FileAndSheetNames) {
  EXPECT_FALSE(StringClass::IsPlainFileNameChar('.'));
  EXPECT_TRUE(StringClass::IsValidFileNameChar('.', true, false));
  EXPECT_FALSE(StringClass::IsValidFileNameChar(':', true, false));
  // The third argument admits path characters. The full path checked below passes with it and
  // fails without it.
  EXPECT_TRUE(StringClass::IsValidFileNameChar('\\', false, true));
  for (char c : std::string("\"*/<>?|")) EXPECT_FALSE(StringClass::IsValidFileNameChar(c, true, true)) << c;
  EXPECT_TRUE(StringClass::IsValidFileNameText("C:\\x\\y.kyb", true, true));
  EXPECT_FALSE(StringClass::IsValidFileNameText("C:\\x\\y.kyb", true, false));
  EXPECT_TRUE(StringClass::IsPlainFileName("Bus 12_A"));
  EXPECT_FALSE(StringClass::IsPlainFileName("a.b"));
  // Each unwanted character is replaced by one underscore, so different names can end up equal:
  // "a/b" and "a.b" would both become a_b.
  EXPECT_EQ(StringClass::ToFileNameText("a/b:c.d*e"), "a_b_c_d_e");

  // With false the name is only judged and stays as it is. With true it is repaired in place and
  // the call then reports success, so a true result does not mean that the name was left
  // unchanged.
  std::string sheet = "Bus[1]/x";
  EXPECT_FALSE(StringClass::CheckSheetName(sheet, false));
  EXPECT_EQ(sheet, "Bus[1]/x");
  EXPECT_TRUE(StringClass::CheckSheetName(sheet, true));
  EXPECT_EQ(sheet, "Bus_1__x");
  std::string good = "Buses";
  EXPECT_TRUE(StringClass::CheckSheetName(good, false));
  WideString wsheet = u"a?b*c\\d";
  EXPECT_TRUE(WideStringClass::CheckSheetName(wsheet, true));
  EXPECT_EQ(wsheet, u"a_b_c_d");
}

TEST(StringClassNames, ShellExecuteErrorText) {
  EXPECT_EQ(StringClass::ShellExecuteErrorText(0), "Windows is out of memory or resources.");
  EXPECT_EQ(StringClass::ShellExecuteErrorText(2), "The specified file was not found.");
  EXPECT_EQ(StringClass::ShellExecuteErrorText(31),
            "There is no application associated with the given filename extension.");
  // Code 4 has no text of its own and falls to the general message.
  EXPECT_EQ(StringClass::ShellExecuteErrorText(4), "An unknown error occurred.");
}

// Broken input never fails the call; it turns into question marks. A sequence that starts well but
// is cut short gives one mark for all its bytes, and the character that cut it is kept. Over-long
// forms, encoded surrogates, values above U+10FFFF and invalid lead bytes give one mark per byte.
// For the pair, U+1F600 less 0x10000 is 0xF600; its upper ten bits, 0x3D, give D83D and its lower
// ten, 0x200, give DE00.
TEST(StringClassUtf8, UTF8ToWideTable) {
  struct Case {
    std::string Text;
    WideString Expected;
  };
  const std::vector<Case> cases = {
      {"A", u"A"},
      {"\xC3\xA9", u"\u00e9"},
      {"\xE2\x82\xAC", u"\u20ac"},
      {"\xF0\x9F\x98\x80", u"\xD83D\xDE00"},  // written as a surrogate pair
      {"\xF4\x8F\xBF\xBF", u"\xDBFF\xDFFF"},  // U+10FFFF
      {"\xC3", u"?"},                         // cut by the end of the text
      {"\xC3" "A", u"?A"},                    // cut by a non-continuation byte
      {"\xE2\x82" "A", u"?A"},
      {"\xF0\x9F\x98", u"?"},
      {"\x80", u"?"},
      {"\xFF", u"?"},
      {"\xF8\x88\x80\x80\x80", u"?????"},
      {"\xC0\xAF", u"??"},          // over-long '/'
      {"\xE0\x80\xAF", u"???"},     // over-long '/'
      {"\xED\xA0\x80", u"???"},     // an encoded surrogate is not let through
      {"\xF4\x90\x80\x80", u"????"},  // above U+10FFFF
      {"", u""},
  };
  for (const auto& c : cases) EXPECT_EQ(UTF8ToWide(c.Text), c.Expected) << c.Text;
}

// A cut never ends inside a character; bytes that are not UTF-8 are cut where the limit falls.
TEST(StringClassUtf8, LeadingCharactersTable) {
  // MaxBytes counts bytes, not characters, so the result may be shorter than the limit even when
  // the text is longer.
  struct Case {
    std::string Text;
    std::size_t MaxBytes;
    std::string Expected;
  };
  const std::vector<Case> cases = {
      {"abc", 5, "abc"},
      {"abcdef", 3, "abc"},
      {"ab\xC3\xA9", 3, "ab"},               // the two-byte character would be split
      {"ab\xC3\xA9", 4, "ab\xC3\xA9"},
      {"a\xF0\x9F\x98\x80z", 4, "a"},      // four bytes, cut after the third of them
      {"a\xF0\x9F\x98\x80z", 5, "a\xF0\x9F\x98\x80"},
      {"\x80\x80\x80\x80\x80", 3, "\x80\x80\x80"},  // no lead byte: cut as it stands
      {"ab\xC1\x80", 3, "ab\xC1"},          // not a lead byte either
  };
  for (const auto& c : cases)
    EXPECT_EQ(LeadingCharacters(c.Text, c.MaxBytes), c.Expected) << c.Text << " " << c.MaxBytes;
}

// A surrogate without its partner becomes one question mark and the unit after it is read afresh,
// so a high surrogate followed by a valid pair loses only itself. The last row builds its texts by
// length because a literal would end at the zero character.
TEST(StringClassUtf8, WideToUTF8Table) {
  struct Case {
    WideString Text;
    std::string Expected;
  };
  const std::vector<Case> cases = {
      {u"A\u00e9\u20ac", "A\xC3\xA9\xE2\x82\xAC"},
      {u"\xD83D\xDE00", "\xF0\x9F\x98\x80"},
      {u"\xDE00", "?"},    // lone low surrogate
      {u"\xD83D", "?"},    // high surrogate at the end
      {u"\xD83D" u"b", "?b"},  // the unit after a lone high surrogate is kept
      {u"\xD83D\xD83D\xDE00", "?\xF0\x9F\x98\x80"},
      {WideString(1, u'\0'), std::string(1, '\0')},
  };
  for (const auto& c : cases) EXPECT_EQ(WideToUTF8(c.Text), c.Expected);
  // Holds characters of one, two, three and four bytes, so the round trip passes through every
  // UTF-8 length.
  const std::string mixed = "Bus \xC3\xA9t\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80 end";
  EXPECT_EQ(WideToUTF8(UTF8ToWide(mixed)), mixed);
}

TEST(StringClassWide, QuotesTabsAndPositions) {
  EXPECT_EQ(WideStringClass::StripQuotePair(u'[', u']', u"[abc]"), u"abc");
  EXPECT_EQ(WideStringClass::StripQuotePair(u'[', u']', u"[abc"), u"[abc");
  EXPECT_EQ(WideStringClass::StripQuotes(u'"', u"\"x\""), u"x");
  EXPECT_EQ(WideStringClass::StripQuotes(u'"', u"x"), u"x");

  WideFields list{u"old"};
  // The list is replaced, not extended, and padded with empty items up to the given minimum of 4.
  // The returned 3 is not the number of items in the list.
  EXPECT_EQ(WideSplitAtTabs(u"a\tbc", 4, list), 3);
  EXPECT_EQ(list, (WideFields{u"a", u"bc", u"", u""}));
  // A trailing tab adds no empty field, unlike a trailing comma in the delimiter splitters,
  // whereas a leading tab does add one.
  WideSplitAtTabs(u"a\t", 0, list);
  EXPECT_EQ(list, (WideFields{u"a"}));
  WideSplitAtTabs(u"\ta", 0, list);
  EXPECT_EQ(list, (WideFields{u"", u"a"}));
  EXPECT_EQ(WideSplitAtTabs(u"", 0, list), 0);
  EXPECT_TRUE(list.empty());

  // Positions are one-based for the start and the result, which leaves 0 free to mean not found.
  // The start itself is included in the search, and a start past the end simply finds nothing.
  EXPECT_EQ(WidePosFrom(u"b", u"abcb", 1), 2);
  EXPECT_EQ(WidePosFrom(u"b", u"abcb", 3), 4);
  EXPECT_EQ(WidePosFrom(u"b", u"abcb", 5), 0);
  EXPECT_EQ(WidePosFrom(u"x", u"abcb", 1), 0);
}


// Splits at CR LF and keeps empty pieces, since the wrap test has to see them. There is always at
// least one line, even for an empty text. For "a\r\nb" the first find gives 1, one character is
// taken and the next search starts at 3.
std::vector<WideString> Lines(const WideString& text) {
  std::vector<WideString> lines;
  size_t start = 0;
  for (;;) {
    const size_t p = text.find(u"\r\n", start);
    lines.push_back(text.substr(start, p == WideString::npos ? WideString::npos : p - start));
    if (p == WideString::npos) return lines;
    start = p + 2;
  }
}


// The texts are chosen to be awkward for a wrapper: words longer than the width, long blank runs,
// and blanks at either end. A loop that makes no progress on an unbreakable word would hang here.
// Joining the lines again must give the input exactly, so blanks at a break have to remain on one
// of the two lines.
TEST(StringClassWide, WrapTextBalancedEndsAndMakesNoEmptyLines) {
  const WideString longWord(120, u'x');
  const std::vector<WideString> texts = {
      u"The quick brown fox jumps over the lazy dog and keeps running through the field "
      u"until the evening comes and the sun goes down behind the hills far away.",
      u"short " + longWord + u" tail words here and there to fill a line or two more",
      longWord + u" " + longWord + u" " + longWord,
      u"a    b    c    d    e    f    g    h    i    j    k    l    m    n    o    p    q    r",
      u"word " + WideString(200, u' ') + u"end",
      u"trailing blanks                                                             ",
      u"   leading blanks and more words after them to make the line long enough to wrap",
  };
  for (const auto& text : texts) {
    SCOPED_TRACE(WideToUTF8(text));
    const WideString wrapped = WideStringClass::WrapTextBalanced(text, 40, 8);
    WideString joined;
    for (const auto& line : Lines(wrapped)) {
      EXPECT_NE(line.find_first_not_of(u' '), WideString::npos) << "empty line";
      joined += line;
    }
    EXPECT_EQ(joined, text);  // only line breaks were inserted
  }
  // A long text breaks into lines of about max(sqrt(length x ratio), MinWidth)
  // characters (the last line may hold one more).
  const WideString wrapped = WideStringClass::WrapTextBalanced(texts[0], 40, 8);
  const auto lines = Lines(wrapped);
  // The text has 152 characters, and the square root of 152 x 8 is about 34.9. The minimum width
  // of 40 therefore decides, and one extra character gives the limit of 41.
  EXPECT_GE(lines.size(), 3u);
  for (const auto& line : lines) EXPECT_LE(line.size(), 41u);
}

TEST(StringClassWide, WrapTextBalancedKeepsShortAndOneWordTexts) {
  EXPECT_EQ(WideStringClass::WrapTextBalanced(u"Overloaded", 40, 8), u"Overloaded");
  const WideString oneWord(200, u'y');
  EXPECT_EQ(WideStringClass::WrapTextBalanced(u"  " + oneWord + u"  ", 40, 8), u"  " + oneWord + u"  ");
  EXPECT_EQ(WideStringClass::WrapTextBalanced(u"two words", 40, 8), u"two words");
}

TEST(StringClassFiles, DecimalFormatAssign) {
  TDecimalFormat a(7, 4);
  TDecimalFormat b(1, 2);
  b.Assign(&a);
  EXPECT_EQ(b.Digits(), 7);
  EXPECT_EQ(b.Decimals(), 4);
  // A null source is accepted and changes nothing, so the values copied before are still there.
  b.Assign(nullptr);
  EXPECT_EQ(b.Digits(), 7);
  b.Set(9, 3);
  b.SetDecimals(5);
  EXPECT_EQ(b.Digits(), 9);
  EXPECT_EQ(b.Decimals(), 5);
}

// Gives each test its own folder tree on disk. The files differ in name, extension and folder so
// that the path returned by a search tells which step found it.
class SearchPathTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The random suffix keeps runs at the same time from sharing a folder.
    root_ = ky::test::TestFolder() /
            ("ky_searchpath_" + StringClass::RandomText(10));
    std::filesystem::create_directories(root_ / "a");
    std::filesystem::create_directories(root_ / "b");
    std::filesystem::create_directories(root_ / "c");
    // A folder with a file-like name, for the row which requires that a search skips directories.
    std::filesystem::create_directories(root_ / "a" / "dir.raw");
    Touch("a/case.KYB");
    Touch("b/case.raw");
    Touch("b/only.raw");
    Touch("c/case.raw");
  }
  void TearDown() override {
    // The error_code form of remove_all reports failure without throwing, so a file that cannot be
    // deleted does not fail the test.
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  // The folder must exist already, because ofstream does not create it. The temporary stream is
  // closed at the end of the statement, so the file is complete on return.
  void Touch(const std::string& rel) { std::ofstream(root_ / rel) << "x"; }
  WideString W(const std::string& rel) const { return UTF8ToWide((root_ / rel).string()); }
  WideString Root() const { return UTF8ToWide(root_.string()); }

  std::filesystem::path root_;
};

// Folders form the outer order and names the inner one: both candidates are tried in a folder
// before the next folder. That is why a/case.KYB wins over b/case.raw, although the latter has the
// requested name. The default extension may come with blanks, a dot or in lower case and still
// finds the upper-case file. The row with "case.kyb" needs a file system that distinguishes case,
// since a/case.KYB would match otherwise.
TEST_F(SearchPathTest, OwnFolderThenListedFoldersEachWithNameThenDefaultExtension) {
  TWideFileNameBrowsingPath path;
  path.Add(W("a"));         // without a trailing separator
  path.Add(W("b") + u"/");  // with one
  struct Case {
    WideString FileName;
    WideString Ext;
    WideString Expected;
  };
  const std::vector<Case> cases = {
      // The file's own folder comes first.
      {W("c/case.raw"), u"kyb", W("c/case.raw")},
      // A folder part with '\' separators is read on this platform too.
      {Root() + u"\\c\\case.raw", u"kyb", W("c/case.raw")},
      // A Windows folder that is not here: a/case.raw is missing, a/case.KYB is found
      // before b/case.raw.
      {u"C:\\old\\case.raw", u"kyb", W("a/case.KYB")},
      {u"C:\\old\\case.raw", u" .kyb ", W("a/case.KYB")},
      {u"X:case.raw", u"KYB", W("a/case.KYB")},
      // Without a default extension only the name is tried.
      {u"C:\\old\\case.raw", u"", W("b/case.raw")},
      {u"D:/x/only.raw", u"kyb", W("b/only.raw")},
      // A name without extension gets the default one.
      {u"C:\\old\\case", u"kyb", W("a/case.KYB")},
      // The same extension (in another case) gives no second candidate.
      {u"case.kyb", u"KYB", u""},
      // Directories are not files.
      {u"C:\\dir.raw", u"", u""},
      {u"C:\\old\\missing.raw", u"kyb", u""},
      {u"", u"kyb", u""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(WideToUTF8(c.FileName));
    EXPECT_EQ(path.SearchPathForFile(c.FileName, c.Ext), c.Expected);
  }
}

TEST(StringClassAscii, TrimCaseAndComparison) {
  // Control characters such as 0x01 are trimmed along with blanks, but the blank inside the text
  // stays.
  EXPECT_EQ(TrimBlankView(std::string_view(" \t\r\nab c\x01 ")), "ab c");
  EXPECT_EQ(TrimBlankView(std::u16string_view(u"\t ab \n")), u"ab");
  EXPECT_EQ(TrimBlankView(std::string_view("\xC2\xA0x")), "\xC2\xA0x");  // UTF-8 bytes stay
  EXPECT_TRUE(IsBlankOnlyText(std::string_view(" \t\r\n")));
  EXPECT_TRUE(IsBlankOnlyText(std::u16string_view()));
  EXPECT_FALSE(IsBlankOnlyText(std::string_view(" . ")));

  EXPECT_EQ(AsciiUpperText(std::string_view("abz-\xC3\xA9")), "ABZ-\xC3\xA9");
  EXPECT_EQ(AsciiUpperText(std::u16string_view(u"ab\u00e9")), u"AB\u00e9");
  // The characters [ and @ are the direct neighbours of Z and A in ASCII, so a range check that is
  // off by one would change them.
  EXPECT_EQ(AsciiLowerText("ABZ[@"), "abz[@");

  struct Case {
    const char* A;
    const char* B;
    int Expected;
  };
  const std::vector<Case> cases = {
      {"BusNum", "BUSNUM", 0}, {"abc", "ABD", -1}, {"ab", "AB_", -1},
      {"b", "A", 1},           {"", "", 0},        {"\xC3\xA9", "a", 1},  // bytes compare unsigned
      {"_", "a", 1},  // folded to upper case, so "_" (0x5F) comes after "A"
  };
  for (const auto& c : cases) {
    EXPECT_EQ(AsciiCompareText(c.A, c.B), c.Expected) << c.A << " / " << c.B;
    // Swapping the operands must flip the sign exactly, which holds callers to -1, 0 and 1 and
    // keeps the order usable for sorting.
    EXPECT_EQ(AsciiCompareText(c.B, c.A), -c.Expected) << c.B << " / " << c.A;
    EXPECT_EQ(AsciiSameText(c.A, c.B), c.Expected == 0) << c.A << " / " << c.B;
  }
}
}  // namespace string_class_test
