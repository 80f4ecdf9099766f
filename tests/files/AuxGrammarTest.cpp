/*
 * Checks the text layer of auxiliary files without a case. Physical lines are joined into
 * statements, and these are then split into values or parsed as section headers, SUBDATA lines or
 * script statements. The statement kind passed to the reader decides when a statement goes on to
 * the next line, so the same text can break up differently. A line source moves forward with each
 * read and remembers whether something was cut. Formatted headers and quoted values are also read
 * back, which ties the writing rules to the parsing rules.
 */
#include "files/AuxGrammar.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files/CustomAuxFileData.h"

namespace ky {
namespace aux_grammar_test {

// Reads the text to its end and returns its statements in order. One kind applies to the whole
// text, so a "{" after a header comes back as a statement of its own.
std::vector<std::string> Statements(const std::string& text,
                                    TAuxStatementKind kind = TAuxStatementKind::Record) {
  TAuxTextLineSource source(text);
  std::vector<std::string> out;
  std::string s;
  while (ReadContinuationLine(source, s, kind)) out.push_back(s);
  return out;
}

// Comment lines and blank lines yield no statement, and outer blanks and a carriage return are
// trimmed: "  1 2 3  " gives "1 2 3" and "4\r\n" gives "4".
TEST(AuxGrammar, StatementsSkipCommentsAndJoinContinuations) {
  struct Case {
    const char* text;
    TAuxStatementKind kind;
    std::vector<std::string> expected;
  } cases[] = {
      {"// c\n\n  1 2 3  \n// d\n4\r\n", TAuxStatementKind::Record, {"1 2 3", "4"}},
      // The lone marker joins with one blank; a backslash inside a word does not.
      {"1 2 \\\n 3\nC:\\dir\\\nx", TAuxStatementKind::Record, {"1 2 3", "C:\\dir\\", "x"}},
      // An open quote carries the line break into the value, blanks and "//" included.
      {"1 \"a\n  // b }\n<SUBDATA X>\" 2\n3", TAuxStatementKind::Record,
       {"1 \"a\n  // b }\n<SUBDATA X>\" 2", "3"}},
      // A header goes on while "(" or "[" is open; comments inside are dropped.
      {"DATA (Bus, [BusNum, // first\n   BusName],\n AUXCSV)\n{", TAuxStatementKind::Header,
       {"DATA (Bus, [BusNum, BusName], AUXCSV)", "{"}},
      // A script statement goes on until ";"; "}" alone ends what was read so far.
      {"A(1,\n 2);B;\nC(\n}\n", TAuxStatementKind::Script, {"A(1, 2);B;", "C(", "}"}},
      // Quotes close in the value: a comment after it is dropped.
      {"\"x//y\" 1 // note", TAuxStatementKind::Record, {"\"x//y\" 1"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Statements(c.text, c.kind), c.expected) << c.text;
}

TEST(AuxGrammar, ListReaderKeepsThePosition) {
  const std::vector<std::string> lines{"// x", "1 \\", "2", "", "3"};
  // The index of the next unread line, owned by the caller and advanced by each read.
  std::size_t position = 0;
  std::string s;
  ASSERT_TRUE(ReadContinuationLineFromList(position, lines, s));
  EXPECT_EQ(s, "1 2");
  EXPECT_EQ(position, 3u);
  ASSERT_TRUE(ReadContinuationLineFromList(position, lines, s));
  EXPECT_EQ(s, "3");
  EXPECT_FALSE(ReadContinuationLineFromList(position, lines, s));
}

// With a blank as delimiter, runs of blanks and tabs separate once and an empty value has to be
// written as "". With a comma, two commas in a row give an empty value, and blanks around a value
// are dropped.
TEST(AuxGrammar, ValuesSplitByForm) {
  struct Case {
    const char* text;
    char delimiter;
    std::vector<std::string> expected;
  } cases[] = {
      {"1  \"North 1\"\t2.5 \"\"", ' ', {"1", "North 1", "2.5", ""}},
      {"1, \"a, b\" ,2.5,,\"say \"\"hi\"\"\"", ',', {"1", "a, b", "2.5", "say \"hi\""}},
      {"1 \"a // b\" // comment \"x\"", ' ', {"1", "a // b"}},
      {"\"line\nbreak\" 2", ' ', {"line\nbreak", "2"}},
  };
  for (const Case& c : cases) EXPECT_EQ(AuxSplitValues(c.text, c.delimiter), c.expected) << c.text;
}

TEST(AuxGrammar, QuotingRoundTripsEveryText) {
  // Each text holds something the reader would otherwise act on: quotes, delimiters, a comment
  // mark, a closing brace, a line break, a section header, nothing at all or outer blanks.
  const std::vector<std::string> texts{"plain", "a \"q\", b // c } <SUBDATA X>\nDATA (Bus, [BusNum])",
                                       "", "\"\"", "  padded  "};
  for (const std::string& text : texts) {
    for (char d : {' ', ','}) {
      // A leading 7 makes the quoted text the second value, so an empty text must still count as a
      // value to reach two.
      std::string line = "7";
      line.push_back(d);
      line.append(AuxQuoteValue(text));
      // The "}" on the next line shows whether the quoted value ended where it should: a quote
      // left open would swallow it.
      TAuxTextLineSource source(line + "\n}\n");
      std::string statement;
      ASSERT_TRUE(ReadContinuationLine(source, statement));
      const std::vector<std::string> values = AuxSplitValues(statement, d);
      ASSERT_EQ(values.size(), 2u) << line;
      EXPECT_EQ(values[1], text);
      // The closer after the record is still its own statement.
      ASSERT_TRUE(ReadContinuationLine(source, statement));
      EXPECT_TRUE(IsAuxBlockCloseLine(statement));
    }
  }
}

// Without a form keyword, the separators inside the field list decide the form: [BusNum, BusName]
// is AUXCSV and [BusNum LoadID] is AUXDEF, even with a comma after the type.
TEST(AuxGrammar, DataHeadersParseAndFormat) {
  struct Case {
    const char* text;
    bool ok;
    const char* name;
    const char* type;
    std::vector<std::string> fields;
    int form;
    int create;  // -1: none
    bool opened;
  } cases[] = {
      {"DATA (Bus, [BusNum, BusName])", true, "", "Bus", {"BusNum", "BusName"}, AuxFormAuxCsv, -1, false},
      {"data Mine (Gen [BusNum GenID GenMW:0:8:3]) {", true, "Mine", "Gen",
       {"BusNum", "GenID", "GenMW:0:8:3"}, AuxFormAuxDef, -1, true},
      {"DATA (Load, [BusNum], AUXCSV, NOCREATE)", true, "", "Load", {"BusNum"}, AuxFormAuxCsv, 0, false},
      {"DATA \"my sec\" (Load, [BusNum LoadID], ASK)", true, "my sec", "Load", {"BusNum", "LoadID"},
       AuxFormAuxDef, 2, false},
      {"DATA (Bus)", false, "", "", {}, 0, -1, false},
      {"DATA (Bus, [BusNum]", false, "", "", {}, 0, -1, false},
      {"DATA (Bus, [BusNum], SOMETIMES)", false, "", "", {}, 0, -1, false},
      {"DATA (Bus, [BusNum]) trailing", false, "", "", {}, 0, -1, false},
      {"DATABASE (Bus, [BusNum])", false, "", "", {}, 0, -1, false},
  };
  for (const Case& c : cases) {
    // A fresh header for each case, so no field can carry over from the one before.
    TAuxSectionHeader h;
    std::string error;
    ASSERT_EQ(ParseAuxSectionHeader(c.text, h, error), c.ok) << c.text << " " << error;
    // For a refused header only the error text is checked; the remaining columns of those rows are
    // fillers.
    if (!c.ok) {
      EXPECT_FALSE(error.empty());
      continue;
    }
    EXPECT_EQ(h.Kind, AuxSectionData);
    EXPECT_EQ(h.Name, c.name);
    EXPECT_EQ(h.ObjectType, c.type);
    EXPECT_EQ(h.FieldNames, c.fields);
    EXPECT_EQ(h.Form, c.form) << c.text;
    // Folds the optional into the table's number: NOCREATE gives 0, ASK gives 2 and an absent
    // keyword gives -1.
    EXPECT_EQ(h.CreateMode ? int(*h.CreateMode) : -1, c.create);
    EXPECT_EQ(h.BlockOpened, c.opened);
  }
  // What the writer formats (wrapped or not) parses back to the same header.
  std::vector<std::string> many;
  // Field0 to Field39 come to 270 characters before separators, too many for one line at the 60
  // passed below, so the header has to wrap.
  for (int i = 0; i < 40; ++i) many.push_back("Field" + std::to_string(i));
  for (int form : {AuxFormAuxDef, AuxFormAuxCsv}) {
    const std::vector<std::string> lines =
        FormatAuxDataHeader("Gen", many, form, std::uint8_t{2}, "Sec 1", 60);
    ASSERT_GT(lines.size(), 1u);
    std::string text;
    for (const std::string& l : lines) text += l + "\n";
    // The open parenthesis and bracket are what join the wrapped lines back into one statement.
    const std::vector<std::string> st = Statements(text, TAuxStatementKind::Header);
    ASSERT_EQ(st.size(), 1u);
    TAuxSectionHeader h;
    std::string error;
    ASSERT_TRUE(ParseAuxSectionHeader(st[0], h, error)) << error;
    EXPECT_EQ(h.FieldNames, many);
    EXPECT_EQ(h.Form, form);
    EXPECT_EQ(h.Name, "Sec 1");
    // An optional without a value compares unequal to 2, so this also proves that the mode was
    // written.
    EXPECT_EQ(h.CreateMode, std::uint8_t{2});
  }
}

TEST(AuxGrammar, ScriptHeadersSubDataLinesAndFormats) {
  TAuxSectionHeader h;
  std::string error;
  ASSERT_TRUE(ParseAuxSectionHeader("SCRIPT Run1 {", h, error));
  EXPECT_EQ(h.Kind, AuxSectionScript);
  EXPECT_EQ(h.Name, "Run1");
  EXPECT_TRUE(h.BlockOpened);
  // An unquoted name is a single word; a second word makes the header invalid.
  EXPECT_FALSE(ParseAuxSectionHeader("SCRIPT a b", h, error));

  std::string name;
  EXPECT_TRUE(ParseAuxSubDataOpenLine("   <subdata  BidCurve >", name));
  EXPECT_EQ(name, "BidCurve");
  // A line that starts with a quote is a value, even if the quoted text looks like a SUBDATA tag.
  EXPECT_FALSE(ParseAuxSubDataOpenLine("\"<SUBDATA X>\"", name));
  EXPECT_TRUE(IsAuxSubDataCloseLine("  </subdata>"));
  EXPECT_EQ(FormatAuxSubDataOpenLine("BidCurve", 3), "   <SUBDATA BidCurve>");

  EXPECT_EQ(AuxFormatFromName(" csvaux "), AuxFormAuxCsv);
  EXPECT_EQ(AuxFormatFromName("DEFAUX"), AuxFormAuxDef);
  EXPECT_EQ(AuxFormatFromName("csvnoheader"), AuxFormCsvNoHeader);
  // An unknown name is not an error: it falls back to AUXDEF.
  EXPECT_EQ(AuxFormatFromName("whatever"), AuxFormAuxDef);
  // The table is addressed by position, so reordering its entries changes what these two lines
  // check.
  EXPECT_TRUE(AuxFormatTable()[1].GridSave);
  EXPECT_FALSE(AuxFormatTable()[2].GridSave);

  const std::vector<std::string> banner = AuxBannerLines("TITLE");
  ASSERT_EQ(banner.size(), 3u);
  EXPECT_EQ(banner[0], "//" + std::string(80, '-'));
  EXPECT_EQ(banner[1], "// TITLE");

  // Comments and blank lines are passed over, and the first real statement decides whether the
  // text is auxiliary data.
  TAuxTextLineSource aux("// c\n\nSCRIPT\n");
  EXPECT_TRUE(IsAuxFileText(aux));
  TAuxTextLineSource old("<HEADER>\n");
  EXPECT_FALSE(IsAuxFileText(old));
}

TEST(AuxGrammar, ScriptStatementsParse) {
  TScriptStatementList list;
  std::string error;
  ASSERT_TRUE(ParseScriptStatements(
      "SolvePowerFlow;\n// note; not a statement\n"
      "SetData(Bus, [BusNum, BusName], [1, \"a; b\"]);  Log(\"say \"\"x\"\"\", , 3);\n"
      "Empty();",
      list, error))
      << error;
  // The semicolons in the comment and in the quoted "a; b" end no statement, which leaves four.
  ASSERT_EQ(list.Count(), 4);
  EXPECT_EQ(list.Get(0)->CommandWord, "SolvePowerFlow");
  EXPECT_TRUE(list.Get(0)->Arguments.empty());
  // A bracketed list stays one argument, with its inner commas and quotes kept as written.
  EXPECT_EQ(list.Get(1)->Arguments,
            (std::vector<std::string>{"Bus", "[BusNum, BusName]", "[1, \"a; b\"]"}));
  EXPECT_EQ(list.Get(1)->LineNumber, 3);
  // A quoted argument loses its outer quotes and its doubled quotes become single, while the gap
  // between two commas is kept as an empty argument. Text, checked next, keeps the source form
  // without the semicolon.
  EXPECT_EQ(list.Get(2)->Arguments, (std::vector<std::string>{"say \"x\"", "", "3"}));
  EXPECT_EQ(list.Get(2)->Text, "Log(\"say \"\"x\"\"\", , 3)");
  EXPECT_TRUE(list.Get(3)->Arguments.empty());

  // In order: an unclosed parenthesis, an unclosed quote, a name starting with a digit, two bare
  // words, text after the arguments, no final semicolon and one parenthesis too many.
  for (const char* bad : {"A(1;", "A(\"x);", "1A;", "A B;", "A(1) x;", "A(1)", "A(1));"}) {
    TScriptStatementList l;
    EXPECT_FALSE(ParseScriptStatements(bad, l, error)) << bad;
    EXPECT_FALSE(error.empty()) << bad;
  }
}

TEST(AuxGrammar, HostileLengthsAreBounded) {
  // One line far over the bound: cut, marked, and nothing beyond the bound kept.
  std::string huge(AuxMaxStatementLength + 1000, 'x');
  TAuxTextLineSource source(huge + "\n1\n");
  std::string s;
  // An overlong line is still returned as a statement; the flag on the source is the sign that it
  // was cut.
  ASSERT_TRUE(ReadContinuationLine(source, s));
  EXPECT_TRUE(source.Overlong());
  EXPECT_LE(s.size(), AuxMaxStatementLength);
  // An open quote to the end of the text cannot grow past the bound either.
  std::string open = "\"";
  // Three halves of the bound make one and a half times the limit, and the quote is never closed,
  // so joining would run on to the end of the text.
  for (int i = 0; i < 3; ++i) open += std::string(AuxMaxStatementLength / 2, 'y') + "\n";
  TAuxTextLineSource quoted(open);
  ASSERT_TRUE(ReadContinuationLine(quoted, s));
  EXPECT_TRUE(quoted.Overlong());
  EXPECT_LE(s.size(), AuxMaxStatementLength);
  // Values and header fields are counted.
  std::string many;
  for (std::size_t i = 0; i < AuxMaxRecordValues + 5; ++i) many += "1 ";
  bool truncated = false;
  // Extra values are dropped and reported through the flag: five more than the limit still gives
  // exactly the limit.
  EXPECT_EQ(AuxSplitValues(many, ' ', &truncated).size(), AuxMaxRecordValues);
  EXPECT_TRUE(truncated);
  std::string header = "DATA (Bus, [";
  // One field above the limit is enough, and here the whole header is refused rather than
  // shortened.
  for (std::size_t i = 0; i < AuxMaxHeaderFields + 1; ++i) header += "BusNum ";
  header += "])";
  TAuxSectionHeader h;
  std::string error;
  EXPECT_FALSE(ParseAuxSectionHeader(header, h, error));
}

}  // namespace aux_grammar_test
}  // namespace ky
