#include <algorithm>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/GarbledFields.h"
#include "formats/ieee/IEEECaseFixtures.h"
#include "formats/ieee/IEEECaseLines.h"

namespace ky {
namespace ieee_case_bad_input_test {

using test::TBranchLine;
using test::TBusLine;

// The first Count lines of the text.
std::string FirstLines(const std::string& text, int count) {
  // Stops early when the text has fewer lines. Each line taken gets a "\n", so the result ends
  // with a complete line, and a count of 0 gives an empty text.
  std::istringstream in(text);
  std::string result;
  std::string line;
  for (int i = 0; i < count && std::getline(in, line); ++i) result += line + "\n";
  return result;
}

class IEEECaseBadInputTest : public test::IEEECaseTest {
 protected:
  void SetUp() override {
    IEEECaseTest::SetUp();
    ieee14_ = test::FileText(test::CdfPath("ieee14cdf.txt"));
  }

  std::string ieee14_;
};

// Each file is refused with its file and line; a case it was appended to stays as it was.
TEST_F(IEEECaseBadInputTest, RefusedFilesNameTheirLine) {
  std::string junk = "TITLE\n";
  for (int i = 0; i < 250; ++i) junk += "SOME TEXT\n";
  TBusLine typeSeven;
  typeSeven.type = 7;
  TBranchLine typeNine;
  typeNine.type = 9;
  TBusLine repeated;
  repeated.number = 5;
  struct Case {
    std::string name;
    std::string text;
    bool free;
    std::string where;
  };
  const Case cases[] = {
      {"no END", junk, false,
       "line 201: Error in the case file: 200 lines outside the data sections"},
      {"cut in buses", FirstLines(ieee14_, 10), false,
       "line 10: the file ends inside the bus data that begins at line 2;"},
      {"cut in branches", FirstLines(ieee14_, 30), false,
       "line 30: the file ends inside the branch data that begins at line 18;"},
      {"number only", "T\nBUS DATA FOLLOWS\n  7  \n-999\nEND\n", true,
       "line 3: the record holds nothing but its number"},
      {"bus type", "T\nBUS DATA FOLLOWS\n" + typeSeven.Text() + "\n-999\nEND\n", false,
       "line 3: the bus type 7 is none of"},
      {"branch type",
       "T\nBUS DATA FOLLOWS\n-999\nBRANCH DATA FOLLOWS\n" + typeNine.Text() + "\n-999\nEND\n",
       false, "line 5: the branch type 9 is none of"},
      {"repeated bus",
       "T\nBUS DATA FOLLOWS\n" + repeated.Text() + "\n" + repeated.Text() + "\n-999\nEND\n", false,
       "line 4: bus 5 was given before, at line 3;"},
      {"empty", "", false, "line 1: the file holds no IEEE Common Format case data."},
      {"title only", "A TITLE\nA SECOND LINE\n", false,
       "line 2: the file holds no IEEE Common Format case data."},
  };
  // One case serves all rows, since a refused read must not change it; it needs no reload between
  // them.
  TOPFSystem open("Open");
  ReadPublished("ieee30cdf", open);
  const std::string before = test::DumpCase(open);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TIEEEReadOptions options;
    options.FreeFormat = c.free;
    options.FindExisting = true;
    TIEEEReadResult result;
    EXPECT_FALSE(ReadText(c.text, "bad.cf", open, result, options));
    // With start position 0, rfind can match only at the beginning, so this tests for a prefix and
    // lets the message go on after it.
    EXPECT_EQ(result.ErrorText.rfind("bad.cf, " + c.where, 0), 0u) << result.ErrorText;
    EXPECT_EQ(test::DumpCase(open), before);
  }
}

TEST_F(IEEECaseBadInputTest, AFileThatEndsAfterASectionReadsAsIfEndFollowed) {
  TOPFSystem ps("Open");
  TIEEEReadResult result;
  // The first 47 lines still hold the whole bus and branch data, so all 14 buses and 20 branches
  // must be there; only the closing line is absent, which costs one warning.
  ASSERT_TRUE(ReadText(FirstLines(ieee14_, 47), "noend.cf", ps, result)) << result.ErrorText;
  EXPECT_EQ(result.Warnings, 1);
  EXPECT_TRUE(log_.Has("noend.cf, line 47: the file ends without a line that starts with END"));
  EXPECT_EQ(ps.BusCount(), 14);
  EXPECT_EQ(ps.BranchCount(), 20);
}

// A section key that is no number ends the section with a warning.
TEST_F(IEEECaseBadInputTest, ASectionEndsAtAKeyThatIsNoNumber) {
  std::string text = ieee14_;
  text.replace(text.find("   5 Bus 5"), 4, "   x");
  TOPFSystem ps("Open");
  TIEEEReadResult result;
  ASSERT_TRUE(ReadText(text, "key.cf", ps, result)) << result.ErrorText;
  EXPECT_TRUE(log_.Has("key.cf, line 7: the section ends here, because \"x\" is not a number."));
  EXPECT_EQ(ps.BusCount(), 4);
  EXPECT_GT(result.Warnings, 1);  // the branches to the buses not read are left out
}

// A field that must hold a number and holds something else fails the read with the file, the
// line, the section and the field, in fixed columns and in the token form; the case that is
// open stays. A key that begins like a number but is none is such a field too.
TEST_F(IEEECaseBadInputTest, AFieldThatIsNoNumberFailsTheRead) {
  // Start picks the record by its first characters, From and To are the columns to overwrite,
  // counted from 1, and Where is the text expected in the error. A null Garbage takes the next of
  // the GarbledNumbers.
  const struct {
    const char* Start;
    int From;
    int To;
    const char* Garbage;
    const char* Where;
  } rows[] = {
      {"   2 Bus 2", 28, 33, nullptr, "bus data record, volts (columns 28-33)"},
      {"   3 Bus 3", 1, 5, "  3x ", "bus data record, number"},
      {"   1    5", 20, 29, nullptr, "branch data record, R (columns 20-29)"},
      {"   2    3", 51, 55, nullptr, "branch data record, rating 1 (columns 51-55)"},
      {" 1    2 Bus 2", 29, 35, nullptr, "interchange data record, tolerance MW (columns 29-35)"},
  };
  TOPFSystem open("Open");
  ReadPublished("ieee30cdf", open);
  const std::string before = test::DumpCase(open);
  int kind = 0;
  for (const auto& row : rows) {
    // The index advances only for rows without garbage of their own and wraps at the end of the
    // list. The key row brings "  3x ", because a key with no number at its start would end the
    // section instead of failing the read.
    const std::string garbage =
        row.Garbage ? row.Garbage : test::GarbledNumbers()[static_cast<std::size_t>(kind++) % test::GarbledNumbers().size()];
    // GarbleColumns sets this to the line it changed, which the error must then name.
    int line = 0;
    const std::string text = test::GarbleColumns(ieee14_, row.Start, row.From, row.To, garbage, line);
    SCOPED_TRACE(row.Where);
    TIEEEReadOptions options;
    options.FindExisting = true;
    TIEEEReadResult result;
    EXPECT_FALSE(ReadText(text, "bad.cf", open, result, options));
    test::ExpectNamesTheField(result.ErrorText, "bad.cf", line, row.Where, "");
    EXPECT_EQ(test::DumpCase(open), before);
  }
  // The token form.
  TOPFSystem ps("IEEE");
  ReadPublished("ieee14cdf", ps);
  // The R of the first branch (its seventh token) garbled.
  std::string tokens = test::FreeTokenText(ps);
  // The header with its line break is 20 characters long, so this is the first character of the
  // first branch record.
  const std::size_t first = tokens.find("BRANCH DATA FOLLOWS\n") + 20;
  std::size_t at = first;
  // Each round moves past one blank. After six rounds the position is at the start of the seventh
  // token, which holds only while FreeTokenText puts single blanks between tokens and R in seventh
  // place.
  for (int k = 0; k < 6; ++k) at = tokens.find(' ', at) + 1;
  tokens.replace(at, tokens.find(' ', at) - at, "0.0.1938");
  // Line breaks ahead of the record plus one give its line, counted from 1.
  const int line = 1 + static_cast<int>(std::count(tokens.begin(), tokens.begin() + static_cast<std::ptrdiff_t>(first), '\n'));
  TIEEEReadOptions options;
  options.FreeFormat = true;
  TIEEEReadResult result;
  TOPFSystem fresh("Fresh");
  EXPECT_FALSE(ReadText(tokens, "tokens.kyc", fresh, result, options));
  test::ExpectNamesTheField(result.ErrorText, "tokens.kyc", line, "branch data record, R", "");
}

// Tables of a small capacity: the file is refused at the record that does not fit.
TEST_F(IEEECaseBadInputTest, FullTablesRefuseTheFile) {
  struct Case {
    const char* name;
    int maxBuses;
    int maxGenerators;
    bool append;
    std::string where;
  };
  const Case cases[] = {
      {"buses", 10, 100, false, "line 13: the case cannot take this many buses (it holds at most 10)"},
      {"generators", 100, 3, false,
       "line 8: the case cannot take this many generators (it holds at most 3)"},
      {"appended buses", 20, 100, true,
       "line 23: the case cannot take this many buses (it holds at most 20)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The dump begins with the MVA base. An unusual base makes it visible when a refused file
    // leaves its own base behind.
    SetBase(80);
    TOPFSystem ps("Open");
    const std::string file = c.append ? "ieee30cdf" : "ieee14cdf";
    if (c.append) ReadPublished("ieee14cdf", ps);
    const std::string before = test::DumpCase(ps);
    TIEEEReadOptions options;
    options.FindExisting = c.append;
    options.MaxBuses = c.maxBuses;
    options.MaxGenerators = c.maxGenerators;
    TIEEEReadResult result;
    EXPECT_FALSE(ReadText(test::FileText(test::CdfPath(file + ".txt")), file, ps, result, options));
    EXPECT_EQ(result.ErrorText, file + ", " + c.where + "; the file is not read.");
    EXPECT_EQ(test::DumpCase(ps), before);
  }
}

// Damaged copies of the published files (fixed seed): each reads, or fails with an error
// that names the file and the line; appended to an open case, a failure leaves that case
// as it was.
class IEEECaseDamagedCopiesTest : public test::IEEECaseTest,
                                  public ::testing::WithParamInterface<std::string> {};

// Makes one to three random edits. The generator comes in by reference and moves on with each
// call, so successive copies differ and a given copy depends on all the calls before it.
std::string Damage(const std::string& text, std::mt19937& random) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  // Gives an index from 0 to n - 1. It must not be called with 0, as n - 1 would wrap round to the
  // largest value; the guards below and the "+ 1" arguments see to that.
  const auto pick = [&random](std::size_t n) {
    return std::uniform_int_distribution<std::size_t>(0, n - 1)(random);
  };
  const std::string junk = "0123456789-. +ABEZ,'\"\t";
  const int edits = 1 + static_cast<int>(pick(3));
  // Earlier edits may have dropped the last line, and then there is nothing left to pick from.
  for (int e = 0; e < edits && !lines.empty(); ++e) {
    std::string& line = lines[pick(lines.size())];
    switch (pick(6)) {
      case 0:  // a character replaced
        if (!line.empty()) line[pick(line.size())] = junk[pick(junk.size())];
        break;
      case 1:  // a line dropped
        // The line dropped is picked anew, so it need not be the one that line refers to. After
        // this or the insert the reference may be invalid, and it is not used again in this round.
        lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(pick(lines.size())));
        break;
      case 2:  // a line doubled
        // The copy goes ahead of a random line, often far from the original and perhaps in another
        // section.
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(pick(lines.size())), line);
        break;
      case 3:  // the file cut
        // Between one line and all of them remain, so a cut never empties the file.
        lines.resize(pick(lines.size()) + 1);
        break;
      case 4:  // a line cut
        // Keeps from none to all of the characters.
        line.resize(pick(line.size() + 1));
        break;
      default:  // characters inserted
        line.insert(pick(line.size() + 1), std::string(1 + pick(4), junk[pick(junk.size())]));
        break;
    }
  }
  std::string damaged;
  for (const std::string& line : lines) damaged += line + "\n";
  return damaged;
}

TEST_P(IEEECaseDamagedCopiesTest, ReadOrFailWithFileAndLine) {
  const std::string name = GetParam();
  const std::string text = test::FileText(test::CdfPath(name + ".txt"));
  SetBase(100);
  TOPFSystem base("Base");
  ReadPublished("ieee14cdf", base);
  const std::string before = test::DumpCase(base);
  // The fixed seed makes a run repeatable with one standard library. The distribution's results
  // are left to the library, so another one may produce other damage.
  std::mt19937 random(20240531);
  int failures = 0;
  for (int copy = 0; copy < 1000; ++copy) {
    SCOPED_TRACE(copy);
    const std::string damaged = Damage(text, random);
    TIEEEReadResult result;
    {
      TOPFSystem fresh("Fresh");
      if (!ReadText(damaged, name, fresh, result)) {
        EXPECT_EQ(result.ErrorText.rfind(name + ", line ", 0), 0u) << result.ErrorText;
      }
    }
    // The read into the fresh case may have changed the process-wide base, and before was dumped
    // with base 100.
    SetBase(100);
    TIEEEReadOptions options;
    options.FindExisting = true;
    TOPFSystem open("Open");
    // Loaded again for each copy, because a damaged file that still reads does change the open
    // case.
    ReadPublished("ieee14cdf", open);
    if (!ReadText(damaged, name, open, result, options)) {
      ++failures;
      EXPECT_EQ(result.ErrorText.rfind(name + ", line ", 0), 0u) << result.ErrorText;
      EXPECT_EQ(test::DumpCase(open), before);
    }
  }
  // Without at least one refused append, the comparison with before would never have run.
  EXPECT_GT(failures, 0);
}

INSTANTIATE_TEST_SUITE_P(Published, IEEECaseDamagedCopiesTest,
                         ::testing::ValuesIn(test::kPublishedCases),
                         [](const ::testing::TestParamInfo<std::string>& file) {
                           // The parameter becomes part of the test name, where GoogleTest allows
                           // only letters, digits and underscores.
                           return file.param;
                         });

}  // namespace ieee_case_bad_input_test
}  // namespace ky
