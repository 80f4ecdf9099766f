#include "support/TestTempPath.h"
#include "foundation/FileStringList.h"

#include "foundation/LocaleSettings.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace ky;

namespace file_string_list_test {

class TempFile {
 public:
  explicit TempFile(const std::string& bytes, const std::string& name = "ky_fsl_test.txt")
      : path_(ky::test::UniqueTempPath(name).string()) {
    std::ofstream out(path_, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  ~TempFile() { std::remove(path_.c_str()); }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

std::vector<std::string> Lines(const TFileStringList& list) {
  std::vector<std::string> out;
  for (int i = 0; i < list.Count(); ++i) out.emplace_back(list.Strings(i));
  return out;
}

TFileStringList ListOf(const std::vector<std::string>& lines) {
  TFileStringList list;
  for (const auto& l : lines) EXPECT_TRUE(list.Add(l));
  return list;
}

// All fields of one line with TFileStringList.ReadTokenEx.
std::vector<std::string> MemoryTokens(const std::string& line, bool keepBlanks, bool slash) {
  TFileStringList list = ListOf({line});
  std::vector<std::string> out;
  while (!list.AtLineEnd()) out.push_back(list.ReadTokenEx(keepBlanks, slash));
  return out;
}

// All fields of one line with ReadTokenFromTextEx, up to its Eol.
std::vector<std::string> TextTokens(const std::string& line, bool keepBlanks, bool slash) {
  TTextFileReader f;
  f.OpenText(line + "\r\nNEXT");
  std::vector<std::string> out;
  bool eol = false;
  do {
    std::string t = ReadTokenFromTextEx(f, eol, keepBlanks, slash);
    if (eol && t.empty()) break;
    out.push_back(t);
  } while (!eol);
  f.ReadLn();
  EXPECT_EQ(ReadTokenFromText(f, eol), "NEXT");  // nothing of the line was left behind
  return out;
}

using Tokens = std::vector<std::string>;


// ---------------------------------------------------------------------------------
// Field rules, shared by both readers
// ---------------------------------------------------------------------------------

TEST(FileStringListTokens, FieldRulesOfBothReaders) {
  struct Case {
    const char* line;
    bool keepBlanks;
    bool slashInToken;
    Tokens memory;  // TFileStringList.ReadTokenEx
    Tokens text;    // ReadTokenFromTextEx
  };
  const Case cases[] = {
      // '/' kept in the token with SlashInToken, a separator without it
      {"1,'BUS ONE',  138.0/", false, true, {"1", "BUS ONE", "138.0/"}, {"1", "BUS ONE", "138.0/"}},
      {"1,'BUS ONE',  138.0/", false, false, {"1", "BUS ONE", "138.0"}, {"1", "BUS ONE", "138.0"}},
      {"1 2/ comment", false, false, {"1", "2", "comment"}, {"1", "2", "comment"}},
      // empty fields between two separators
      {"a,,b", false, true, {"a", "", "b"}, {"a", "", "b"}},
      {"a,\t,b", false, true, {"a", "", "", "b"}, {"a", "", "b"}},
      // blanks and tabs: the in-memory reader skips blanks only, so a leading tab is
      // an empty field; the text reader skips both
      {"  a  b", false, true, {"a", "b"}, {"a", "b"}},
      {" a ,b", false, true, {"a", "", "b"}, {"a", "", "b"}},
      {"\tx", false, true, {"", "x"}, {"x"}},
      {"a\tb", false, true, {"a", "b"}, {"a", "b"}},
      // quoted names with ' and ": quotes left out, separators inside kept
      {"\"A, B\",5", false, true, {"A, B", "5"}, {"A, B", "5"}},
      {"'x \"y\"' 5", false, true, {"x \"y\"", "5"}, {"x \"y\"", "5"}},
      {"'' 5", false, true, {"", "5"}, {"", "5"}},
      // one character after the closing quote is taken as the separator
      {"'AB'X,5", false, true, {"AB", "", "5"}, {"AB", "", "5"}},
      {"'AB'   5", false, true, {"AB", "5"}, {"AB", "5"}},
      {"'AB' ,5", false, true, {"AB", "", "5"}, {"AB", "", "5"}},
      // a quote inside an unquoted field is an ordinary character
      {"O'Hare 1", false, true, {"O'Hare", "1"}, {"O'Hare", "1"}},
      // a quote that never closes runs to the line end
      {"7 'OPEN NAME", false, true, {"7", "OPEN NAME"}, {"7", "OPEN NAME"}},
      // KeepBlanks: blanks stay inside fields
      {"BUS ONE ,2/x", true, false, {"BUS ONE ", "2", "x"}, {"BUS ONE ", "2", "x"}},
      {"", false, true, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(MemoryTokens(c.line, c.keepBlanks, c.slashInToken), c.memory);
    EXPECT_EQ(TextTokens(c.line, c.keepBlanks, c.slashInToken), c.text);
  }
}

TEST(FileStringListTokens, DefaultsOfTheShortForms) {
  // ReadToken keeps '/', ReadTokenFromText does not; the Upper forms upper-case.
  TFileStringList list = ListOf({"abc/1 def"});
  EXPECT_EQ(list.ReadUpperToken(), "ABC/1");
  EXPECT_EQ(list.ReadToken(), "def");

  TTextFileReader f;
  f.OpenText("abc/1 def");
  bool eol = false;
  EXPECT_EQ(ReadUpperTokenFromText(f, eol), "ABC");
  EXPECT_EQ(ReadTokenFromText(f, eol), "1");
  EXPECT_EQ(ReadTokenFromText(f, eol), "def");
  EXPECT_TRUE(eol);

  f.OpenText("  bus one , x");
  EXPECT_EQ(ReadTokenFromTextBlanks(f, true, true, eol), "BUSONE");
  f.OpenText("  bus one , x");
  EXPECT_EQ(ReadTokenFromTextBlanks(f, false, false, eol), "bus one ");
  EXPECT_EQ(ReadTokenFromTextBlanks(f, false, false, eol), "x");
  EXPECT_TRUE(eol);
}

// ---------------------------------------------------------------------------------
// Numbers
// ---------------------------------------------------------------------------------

TEST(FileStringListNumbers, RealsUseTheDotWhateverTheLocaleAndFallBackToTheDefault) {
  TFormatSettings comma;
  comma.DecimalSeparator = ',';
  comma.ThousandSeparator = '.';
  const TScopedFormatSettings scoped(comma);

  struct Case {
    const char* field;
    double expected;
  };
  const double def = -99;
  const Case cases[] = {
      {"5.", 5},          {"12.", 12},      {"138.0", 138},  {"-2.25", -2.25},
      {"1.5e3", 1500},    {"1.5E-2", 0.015}, {"7", 7},       {"''", def},
      {"abc", def},       {"1.2.3", def},   {"12x", def},    {"NAN", def},
      {"inf", def},       {"1e999", def},   {"'2.5'", 2.5},  {"/", def},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    const std::string line = std::string(c.field) + " 42";
    TFileStringList list = ListOf({line});
    EXPECT_EQ(list.ReadReal(def), c.expected);
    EXPECT_EQ(list.ReadReal(), 42);  // the next field is read where it stands
    TTextFileReader f;
    f.OpenText(line);
    EXPECT_EQ(ReadRealFromText(f, def), c.expected);
    EXPECT_EQ(ReadRealFromText(f, def), 42);
  }
  // An empty field and the line end give the default as well.
  TFileStringList list = ListOf({",3"});
  EXPECT_EQ(list.ReadReal(def), def);
  EXPECT_EQ(list.ReadReal(def), 3);
  EXPECT_EQ(list.ReadReal(def), def);
  EXPECT_EQ(list.ReadReal(), 0);
}

TEST(FileStringListNumbers, IntegersAndTheirDefault) {
  struct Case {
    const char* field;
    std::int32_t expected;
  };
  const std::int32_t def = -1;
  const Case cases[] = {
      {"42", 42},          {"-7", -7},          {"0", 0},         {"4.5", def},
      {"12abc", def},      {"abc", def},        {"99999999999", def}, {"2147483647", 2147483647},
      {"'17'", 17},        {",", def},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    const std::string line = std::string(c.field) + " 8";
    TFileStringList list = ListOf({line});
    EXPECT_EQ(list.ReadInt(def), c.expected);
    EXPECT_EQ(list.ReadInt(), 8);
    TTextFileReader f;
    f.OpenText(line);
    EXPECT_EQ(ReadIntFromText(f, def), c.expected);
    EXPECT_EQ(ReadIntFromText(f, def), 8);
  }
  TFileStringList empty;
  EXPECT_EQ(empty.ReadInt(5), 5);
  EXPECT_EQ(empty.ReadInt(), 0);
}

// ---------------------------------------------------------------------------------
// Two-character identifiers
// ---------------------------------------------------------------------------------

TEST(FileStringListTwoCharID, PlainIdentifiersOfBothReaders) {
  struct Case {
    const char* line;
    bool rightAlign;
    const char* id;
    const char* next;  // the field after the identifier
  };
  const Case cases[] = {
      {"1,5", true, " 1", "5"},
      {"1,5", false, "1", "5"},
      {"  1 5", true, " 1", "5"},
      {",5", true, "DF", "5"},     // left empty: the default
      {" , 5", true, "DF", "5"},
      {"AB 5", true, "AB", "5"},
      {"AB,5", true, "AB", "5"},   // the comma after two characters ends the field
      {"1\t5", true, " 1", "5"},   // a tab ends the field like a blank
      {"ABC 5", false, "AB", "C"}, // at most two characters
      {"'1' 5", false, "'1", " 5"}, // quotes are not special here
      {"", true, "", ""},          // the line has ended: an empty field
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    TFileStringList list = ListOf({c.line});
    EXPECT_EQ(list.ReadTwoCharID("DF", c.rightAlign), c.id);
    EXPECT_EQ(list.ReadToken(), c.next);

    TTextFileReader f;
    f.OpenText(c.line);
    bool eol = false;
    EXPECT_EQ(ReadTwoCharIDFromText(f, eol, "DF", c.rightAlign), c.id);
    EXPECT_EQ(ReadTokenFromTextEx(f, eol, false, true), c.next);
  }
}

TEST(FileStringListTwoCharID, QuotedIdentifiersFromText) {
  struct Case {
    const char* line;
    bool rightAlign;
    const char* id;
    const char* next;
    bool eolAfterId;
  };
  const Case cases[] = {
      {"'1 ',5", false, "1 ", "5", false},
      {"'1 ',5", true, " 1", "5", false},
      {"' 1',5", false, " 1", "5", false},
      {"'1',5", true, " 1", "5", false},
      {"'ABCD' 5", false, "AB", "5", false},  // the first two characters of the name
      {"1 5", false, "1 ", "5", false},       // the character after the first is taken
      {"1 5", true, " 1", "5", false},
      {"1  5", true, " 1", "5", false},
      {"1,5", true, " 1", "5", false},        // but a comma is the separator, not the ID
      {"1,5", false, "1", "5", false},
      {"AB,5", false, "AB", "5", false},
      {",5", true, "DF", "5", false},
      {"1", true, " 1", "", true},
      {"'1", true, " 1", "", true},           // the file ends inside the quotes
      {"'1 '", false, "1 ", "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    TTextFileReader f;
    f.OpenText(c.line);
    bool eol = false;
    EXPECT_EQ(ReadTwoCharIDQuotedFromText(f, eol, "DF", c.rightAlign), c.id);
    EXPECT_EQ(eol, c.eolAfterId);
    EXPECT_EQ(ReadTokenFromText(f, eol), c.next);
    EXPECT_TRUE(f.Eoln());
  }
}

// ---------------------------------------------------------------------------------
// Quoted texts, section marks, keywords
// ---------------------------------------------------------------------------------

TEST(FileStringListQuoted, QuotedTextWithSkippedCountOfBothReaders) {
  struct Case {
    std::string line;
    std::string text;
    bool atEol;
    int skipped;
    std::string rest;  // what is left of the line
  };
  const std::string longLead(300, 'x');
  const Case cases[] = {
      {"NAME 'BUS 1' 5", "BUS 1", false, 5, "5"},
      {"\"BUS 2\",6", "BUS 2", false, 0, "6"},
      {"'BUS 3'", "BUS 3", true, 0, ""},
      {"'OPEN", "OPEN", true, 0, ""},
      {"no quote", "", true, 8, ""},
      {longLead + "'N'", "N", true, 255, ""},  // the count saturates instead of wrapping
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line.substr(0, 20));
    TFileStringList list = ListOf({c.line});
    const auto r = list.ReadQuoted();
    EXPECT_EQ(r.Text, c.text);
    EXPECT_EQ(r.AtEol, c.atEol);
    EXPECT_EQ(r.Skipped, c.skipped);
    EXPECT_EQ(list.ReadRestOfLine(), c.rest);

    TTextFileReader f;
    f.OpenText(c.line);
    bool eol = false;
    std::uint8_t skipped = 0;
    EXPECT_EQ(ReadQuotedFromText(f, eol, skipped), c.text);
    EXPECT_EQ(eol, c.atEol);
    EXPECT_EQ(skipped, c.skipped);
    EXPECT_EQ(f.ReadLine(), c.rest);
  }
}

TEST(FileStringListText, IntTokensOfEventFiles) {
  TTextFileReader f;
  f.OpenText("  12\t-5 abc <SECTION>\n'quoted text' 9\n'open");
  auto r = ReadIntTokenFromText(f, -1);
  EXPECT_TRUE(r.Result);
  EXPECT_EQ(r.Value, 12);
  EXPECT_FALSE(r.NotNumeric);
  r = ReadIntTokenFromText(f, -1);
  EXPECT_EQ(r.Value, -5);
  EXPECT_TRUE(r.NotNumeric);  // does not begin with a digit
  r = ReadIntTokenFromText(f, -1);
  EXPECT_TRUE(r.Result);
  EXPECT_EQ(r.Value, -1);
  EXPECT_EQ(r.Token, "abc");
  EXPECT_TRUE(r.NotNumeric);
  r = ReadIntTokenFromText(f, -1);
  EXPECT_FALSE(r.Result);
  EXPECT_TRUE(r.SectionMark);
  EXPECT_EQ(f.ReadLine(), "SECTION>");  // nothing after the mark is consumed
  r = ReadIntTokenFromText(f, -1);
  EXPECT_FALSE(r.Result);
  EXPECT_FALSE(r.SectionMark);
  EXPECT_EQ(r.Token, "quoted text");
  r = ReadIntTokenFromText(f, -1);
  EXPECT_TRUE(r.Result);
  EXPECT_EQ(r.Value, 9);
  EXPECT_TRUE(r.Eol);
  r = ReadIntTokenFromText(f, -1);
  EXPECT_TRUE(r.Result);
  EXPECT_TRUE(r.Eol);
  EXPECT_TRUE(r.Token.empty());
  f.ReadLn();
  r = ReadIntTokenFromText(f, -1);  // the file ends inside the quotes
  EXPECT_FALSE(r.Result);
  EXPECT_TRUE(r.Eol);
  EXPECT_EQ(r.Token, "open");
  EXPECT_TRUE(f.Eof());
}

TEST(FileStringListText, KeywordBeforeEqualsAndBooleanLines) {
  TTextFileReader f;
  f.OpenText(" Max Iter = 25\nnoequals\r\n1 ignored\n0\r7");
  bool eol = false;
  EXPECT_EQ(ReadKeywordBeforeEquals(f, eol), "MAXITER");
  EXPECT_FALSE(eol);
  EXPECT_EQ(ReadIntFromText(f, 0), 25);
  f.ReadLn();
  EXPECT_EQ(ReadKeywordBeforeEquals(f, eol), "NOEQUALS");
  EXPECT_TRUE(eol);
  f.ReadLn();
  EXPECT_TRUE(ReadBooleanLine(f));
  EXPECT_FALSE(ReadBooleanLine(f));
  EXPECT_TRUE(ReadBooleanLine(f));  // last line without a line end
  EXPECT_TRUE(f.Eof());
  EXPECT_FALSE(ReadBooleanLine(f));  // nothing left: the default 0
}

// ---------------------------------------------------------------------------------
// Line ends, files, cursor
// ---------------------------------------------------------------------------------

TEST(FileStringListFiles, LineEndsOfEveryKindReadTheSame) {
  struct Style {
    const char* name;
    const char* eol;
  };
  const Style styles[] = {{"CRLF", "\r\n"}, {"LF", "\n"}, {"CR", "\r"}};
  for (const Style& s : styles) {
    for (const bool finalEol : {true, false}) {
      SCOPED_TRACE(std::string(s.name) + (finalEol ? " with" : " without") + " final line end");
      const std::string e = s.eol;
      const std::string bytes = "1,'BUS ONE',138.0" + e + e + "2 'LAST" + (finalEol ? e : "");
      const TempFile file(bytes);

      TFileStringList list;
      ASSERT_TRUE(list.LoadFromFile(file.Path()));
      EXPECT_EQ(Lines(list), (Tokens{"1,'BUS ONE',138.0", "", "2 'LAST"}));
      EXPECT_EQ(list.FileName(), file.Path());
      // The same text held in memory (behind a byte-order mark) gives the same lines.
      TFileStringList fromText;
      ASSERT_TRUE(fromText.LoadFromText("\xEF\xBB\xBF" + bytes, "memory"));
      EXPECT_EQ(Lines(fromText), Lines(list));
      EXPECT_EQ(fromText.FileName(), "memory");

      TTextFileReader f;
      ASSERT_TRUE(f.Open(file.Path()));
      std::vector<Tokens> read;
      while (!f.Eof()) {
        Tokens line;
        bool eol = false;
        do {
          std::string t = ReadTokenFromText(f, eol);
          if (eol && t.empty()) break;
          line.push_back(t);
        } while (!eol);
        read.push_back(line);
        f.ReadLn();
      }
      EXPECT_EQ(read, (std::vector<Tokens>{{"1", "BUS ONE", "138.0"}, {}, {"2", "LAST"}}));
      EXPECT_EQ(f.LineNumber(), finalEol ? 4 : 3);
      EXPECT_FALSE(f.Failed());
    }
  }
}

// Every way a text file is read reads past a UTF-8 byte-order mark at its start, and a file
// that only begins like one keeps its bytes.
TEST(FileStringListFiles, EveryLineReaderReadsPastAByteOrderMark) {
  const struct {
    const char* Name;
    std::string (*FirstLine)(const std::string& path, const std::string& bytes);
  } readers[] = {
      {"LoadFromFile",
       [](const std::string& path, const std::string&) {
         TFileStringList list;
         return list.LoadFromFile(path) ? std::string(list.Strings(0)) : std::string("<refused>");
       }},
      {"CreateFromTextFile",
       [](const std::string& path, const std::string&) {
         TFileStringList list;
         return list.CreateFromTextFile(path) ? std::string(list.Strings(0)) : std::string("<refused>");
       }},
      {"LoadFromText",
       [](const std::string&, const std::string& bytes) {
         TFileStringList list;
         return list.LoadFromText(bytes, "memory") ? std::string(list.Strings(0)) : std::string("<refused>");
       }},
      {"TTextFileReader::Open",
       [](const std::string& path, const std::string&) {
         TTextFileReader f;
         return f.Open(path) ? f.ReadLine() : std::string("<refused>");
       }},
      {"TTextFileReader::OpenText",
       [](const std::string&, const std::string& bytes) {
         TTextFileReader f;
         f.OpenText(bytes);
         return f.ReadLine();
       }},
      {"SkipByteOrderMark",
       [](const std::string& path, const std::string&) {
         std::ifstream in(path, std::ios::binary);
         SkipByteOrderMark(in);
         std::string line;
         std::getline(in, line);
         return line;
       }},
      {"WithoutByteOrderMark",
       [](const std::string&, const std::string& bytes) {
         const std::string_view text = WithoutByteOrderMark(bytes);
         return std::string(text.substr(0, text.find('\n')));
       }},
      {"DropByteOrderMark",
       [](const std::string&, const std::string& bytes) {
         std::string text = bytes;
         DropByteOrderMark(text);
         return text.substr(0, text.find('\n'));
       }},
  };
  const std::string lines = "DATA (Bus, [BusNum])\n{\n1\n}\n";
  for (const auto& reader : readers) {
    SCOPED_TRACE(reader.Name);
    const std::string marked = "\xEF\xBB\xBF" + lines;
    EXPECT_EQ(reader.FirstLine(TempFile(marked).Path(), marked), "DATA (Bus, [BusNum])");
    EXPECT_EQ(reader.FirstLine(TempFile(lines).Path(), lines), "DATA (Bus, [BusNum])");
    // Two bytes of the mark are no mark: the text keeps them.
    const std::string cut = "\xEF\xBB" + lines;
    EXPECT_EQ(reader.FirstLine(TempFile(cut).Path(), cut).substr(0, 2), "\xEF\xBB");
  }
}

TEST(FileStringListFiles, CreateFromTextFileDropsControlOnlyLines) {
  const TempFile file(
      "\xEF\xBB\xBF"
      "first\r\n\x0C\r\n\r\na\x01\tb\x7F\xC3\xA9\n\x1A");
  TFileStringList list;
  ASSERT_TRUE(list.CreateFromTextFile(file.Path()));
  // the byte-order mark goes, the form-feed line and the ^Z line go, the empty line
  // stays, control characters other than tab go, bytes 127 and above stay
  EXPECT_EQ(Lines(list), (Tokens{"first", "", "a\tb\x7F\xC3\xA9"}));

  ASSERT_TRUE(list.LoadFromFile(file.Path()));
  EXPECT_EQ(Lines(list), (Tokens{"first", "\x0C", "", "a\x01\tb\x7F\xC3\xA9", "\x1A"}));
}

// A file whose head is no text (a sparse file of 1 GiB, all NULs) or not of the reader's
// format is refused from its first 64 KiB, at once, before the rest is read.
TEST(FileStringListFiles, AFileWhoseHeadIsNoTextOrNotOfTheFormatIsRefusedAtOnce) {
  const std::string path = ky::test::UniqueTempPath("sparse.raw").string();
  {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(::ftruncate(fileno(f), std::int64_t{1} << 30), 0);
    std::fclose(f);
  }
  const auto start = std::chrono::steady_clock::now();
  TFileStringList list;
  std::string error;
  EXPECT_FALSE(list.LoadFromFile(path, &error));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
  EXPECT_EQ(error, path + ": the file is not a text file");
  EXPECT_EQ(list.Count(), 0);
  std::remove(path.c_str());

  const TempFile text("not a header\n0, 100.0\n");
  const TFileStringList::THeadCheck check = [](const std::vector<std::string_view>& lines, std::string& reason) {
    if (!lines.empty() && lines[0].substr(0, 1) == "0") return true;
    reason = "no header";
    return false;
  };
  EXPECT_FALSE(list.LoadFromFile(text.Path(), &error, check));
  EXPECT_EQ(error, "no header");
  const std::string good = "0, 100.0\nnext\n";
  EXPECT_TRUE(list.LoadFileOrText("in memory", &good, error, check)) << error;
  EXPECT_EQ(list.Count(), 2);
}

TEST(FileStringListFiles, MissingFilesAreReported) {
  const std::string path =
      ky::test::UniqueTempPath("ky_fsl_missing_file.txt").string();
  TFileStringList list = ListOf({"old"});
  std::string error;
  EXPECT_FALSE(list.CreateFromTextFile(path, &error));
  EXPECT_NE(error.find("ky_fsl_missing_file.txt"), std::string::npos);
  EXPECT_EQ(list.Count(), 0);
  EXPECT_TRUE(list.Eof());
  error.clear();
  EXPECT_FALSE(list.LoadFromFile(path, &error));
  EXPECT_FALSE(error.empty());

  TTextFileReader f;
  error.clear();
  EXPECT_FALSE(f.Open(path, &error));
  EXPECT_NE(error.find("ky_fsl_missing_file.txt"), std::string::npos);
  EXPECT_TRUE(f.Eof());
  bool eol = false;
  EXPECT_EQ(ReadTokenFromText(f, eol), "");
  EXPECT_TRUE(eol);
  EXPECT_EQ(ReadIntFromText(f, 3), 3);
}

// The lines a character at a time, as the rules say: CR LF, LF or CR end a line; with the
// filter only tab and codes of 32 and above stay, and a line left empty by it goes (an empty
// line stays).
Tokens ReferenceLines(const std::string& bytes, bool filter) {
  Tokens lines;
  std::string line;
  std::size_t raw = 0;
  auto end = [&] {
    if (!filter || raw == 0 || !line.empty()) lines.push_back(line);
    line.clear();
    raw = 0;
  };
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const char c = bytes[i];
    if (c == '\r' || c == '\n') {
      end();
      if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
      continue;
    }
    ++raw;
    if (!filter || c == '\t' || static_cast<unsigned char>(c) >= 32) line.push_back(c);
  }
  if (raw > 0) end();
  return lines;
}

// Long runs, control characters, tabs and every line end, across the 64 KiB blocks a file is
// read in: both readers give the lines of the character-at-a-time rules.
TEST(FileStringListFiles, EveryMixOfLineEndsAndControlsSplitsAsACharacterAtATime) {
  const std::string fragments[] = {"\r\n", "\n", "\r", "\t", std::string(1, '\0'), "\x01\x1F", "\x7F\xC3\xA9",
                                "word", std::string(300, 'y'), "\r\r\n\n", " "};
  for (const unsigned seed : {1u, 7u, 42u}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::string bytes = "first";
    unsigned state = seed;
    while (bytes.size() < 200000) {
      state = state * 1103515245u + 12345u;
      bytes += fragments[(state >> 16) % std::size(fragments)];
    }
    for (const bool filter : {false, true}) {
      SCOPED_TRACE(filter ? "filtered" : "as is");
      const TempFile file(bytes);
      TFileStringList list;
      ASSERT_TRUE(filter ? list.CreateFromTextFile(file.Path()) : list.LoadFromFile(file.Path()));
      EXPECT_EQ(Lines(list), ReferenceLines(bytes, filter));
    }
    TFileStringList fromText;
    ASSERT_TRUE(fromText.LoadFromText(bytes, "memory"));
    EXPECT_EQ(Lines(fromText), ReferenceLines(bytes, false));
  }
}

TEST(FileStringListFiles, LineEndSplitAcrossTheReadBuffer) {
  // CR of a CR LF as the last byte of the first 64 KiB block and LF as the first of the
  // next: one line end, not two.
  std::string first(65535 - 2, 'x');
  first = "1 " + first.substr(0, first.size());
  const std::string bytes = first + "\r\n2\r\n";
  ASSERT_EQ(bytes[65535], '\r');
  const TempFile file(bytes);
  TTextFileReader f;
  ASSERT_TRUE(f.Open(file.Path()));
  EXPECT_EQ(ReadIntFromText(f, 0), 1);
  f.ReadLn();
  EXPECT_EQ(ReadIntFromText(f, 0), 2);
  f.ReadLn();
  EXPECT_TRUE(f.Eof());
  EXPECT_EQ(f.LineNumber(), 3);
}

TEST(FileStringListFiles, AbsurdlyLongFieldsAreCutAndReadPast) {
  std::string bytes(3'000'000, 'x');
  bytes += " 5\r\n'" + std::string(2'000'000, 'q') + "\r\nKEY" + std::string(1'000'000, 'y') + "=7";
  const TempFile file(bytes);
  TTextFileReader f;
  ASSERT_TRUE(f.Open(file.Path()));
  bool eol = false;
  EXPECT_EQ(ReadTokenFromText(f, eol).size(), MaxTextFileTokenLength);
  EXPECT_EQ(ReadIntFromText(f, 0), 5);
  f.ReadLn();
  EXPECT_EQ(ReadTokenFromText(f, eol).size(), MaxTextFileTokenLength);  // quote never closes
  EXPECT_TRUE(eol);
  f.ReadLn();
  EXPECT_EQ(ReadKeywordBeforeEquals(f, eol).size(), MaxTextFileTokenLength);
  EXPECT_EQ(ReadIntFromText(f, 0), 7);
  EXPECT_EQ(f.ReadLine(3).size(), 0u);
  EXPECT_TRUE(f.Eof());
}

TEST(FileStringListFiles, LargeFilesReadCompletelyByBothReaders) {
  constexpr int kLines = 300000;
  std::string bytes;
  bytes.reserve(kLines * 40);
  for (int i = 1; i <= kLines; ++i)
    bytes += std::to_string(i) + ",'BUS " + std::to_string(i) + "',138.0,1,'1 '\r\n";
  const TempFile file(bytes);

  TFileStringList list;
  ASSERT_TRUE(list.CreateFromTextFile(file.Path()));
  ASSERT_EQ(list.Count(), kLines);
  std::int64_t sum = 0;
  double kv = 0;
  while (!list.Eof()) {
    sum += list.ReadInt();
    list.ReadToken();
    kv += list.ReadReal();
    list.NextLine();
  }
  EXPECT_EQ(sum, std::int64_t{kLines} * (kLines + 1) / 2);
  EXPECT_EQ(kv, 138.0 * kLines);

  TTextFileReader f;
  ASSERT_TRUE(f.Open(file.Path()));
  sum = 0;
  int ids = 0;
  bool eol = false;
  while (!f.Eof()) {
    sum += ReadIntFromText(f, 0);
    ReadTokenFromText(f, eol);
    ReadRealFromText(f, 0);
    ReadIntFromText(f, 0);
    ids += ReadTwoCharIDQuotedFromText(f, eol, "", true) == " 1";
    f.ReadLn();
  }
  EXPECT_EQ(sum, std::int64_t{kLines} * (kLines + 1) / 2);
  EXPECT_EQ(ids, kLines);
}

TEST(FileStringListCursor, MovesStayInsideTheListAndRemeasureTheLine) {
  TFileStringList list = ListOf({"abcdef", "x"});
  list.ReadRestOfLine();
  EXPECT_EQ(list.Line(), 1);
  EXPECT_EQ(list.NextChar(), 'x');
  EXPECT_TRUE(list.AtLineEnd());
  EXPECT_EQ(list.NextChar(), '\0');  // past the end: nothing, no read outside the line
  list.Rewind();
  EXPECT_FALSE(list.AtLineEnd());  // the length of line 1 is measured again
  EXPECT_EQ(list.LineLength(), 6);
  list.GoToLine(2);
  EXPECT_EQ(list.LineLength(), 1);
  EXPECT_EQ(list.LineNumber(), 2);
  list.GoToLine(99);  // clamped to the last line
  EXPECT_EQ(list.Line(), 1);
  list.GoToLine(0);  // and to the first
  EXPECT_EQ(list.Line(), 0);
  EXPECT_EQ(list.LineLength(), 6);
  list.GoToLine(2);
  list.NextLine();
  list.NextLine();
  EXPECT_TRUE(list.Eof());
  EXPECT_EQ(list.Line(), 2);  // never beyond the end
  EXPECT_TRUE(list.AtLineEnd());
  EXPECT_EQ(list.ReadRestOfLine(), "");
  EXPECT_EQ(list.ReadToken(), "");
  EXPECT_EQ(list.ReadTwoCharID("1", true), "");

  TFileStringList empty;
  empty.GoToLine(5);  // an empty list has no last line
  EXPECT_EQ(empty.Line(), 0);
  EXPECT_TRUE(empty.Eof());
  EXPECT_TRUE(empty.AtLineEnd());
  EXPECT_EQ(empty.NextChar(), '\0');
}

TEST(FileStringListCursor, ReadRestOfLineFromTheColumn) {
  TFileStringList list = ListOf({"10 rest of it", "next"});
  EXPECT_EQ(list.ReadInt(), 10);
  EXPECT_EQ(list.ReadRestOfLine(), "rest of it");
  EXPECT_EQ(list.ReadRestOfLine(), "next");
  EXPECT_TRUE(list.Eof());
}

TEST(FileStringListCursor, NextDataLineSkipsBlankAndCommentLines) {
  struct Case {
    Tokens lines;
    const char* prefix;
    Tokens expected;  // the results of successive calls until the file ends
  };
  const Case cases[] = {
      {{"// comment", "", "  10 20", "\t// again", "30"}, "//", {"  10 20", "30"}},
      {{"// only", "  ", "//"}, "//", {""}},
      {{"0 / data", "/ comment"}, "/", {"0 / data", ""}},
      {{"@ a", "@b", "c"}, "@", {"c"}},
      {{"", "x"}, "", {"x"}},  // an empty prefix marks no comment lines
      {{"\x0C", "x"}, "//", {"x"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines.front());
    TFileStringList list = ListOf(c.lines);
    Tokens got;
    do got.push_back(list.ReadNextDataLine(c.prefix));
    while (!list.Eof());
    EXPECT_EQ(got, c.expected);
  }
  TFileStringList list = ListOf({"// c", "1", "2"});
  EXPECT_EQ(list.ReadNextDataLine("//"), "1");
  EXPECT_EQ(list.Line(), 2);  // on the line after the data line
}

TEST(FileStringListCursor, NextDataLineQuotedConvertsNearQuotePairs) {
  const std::string twenty(20, 'n');
  struct Case {
    std::string line;
    bool convert;
    std::string expected;
  };
  const Case cases[] = {
      {"1 \"ABC\" 2", true, "1 'ABC' 2"},
      {"1 \"ABC\" 2", false, "1 \"ABC\" 2"},
      {"\"" + twenty + "\"", true, "\"" + twenty + "\""},
      {"\"123456789012\" \"A\"", true, "'123456789012' 'A'"},  // 13 apart: still a pair
      {"\"1234567890123\"", true, "\"1234567890123\""},        // 14 apart: left alone
      {"\"" + twenty + "\"AB\"", true, "\"" + twenty + "'AB'"}, // search goes on from there
      {"\"open", true, "\"open"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    TFileStringList list = ListOf({"//", c.line});
    EXPECT_EQ(list.ReadNextDataLineQuoted("//", c.convert), c.expected);
  }
}
}  // namespace file_string_list_test
