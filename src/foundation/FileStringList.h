// Token readers shared by the readers of the foreign and older text formats (PTI, GE,
// BPA, IEEE, contingency and event files). One line is cut into fields separated by
// blanks, tabs or commas; names stand in single or double quotes; two-character
// identifiers may be left empty; comment lines are skipped.
//
// The same rules are offered twice: over a text file read character by character
// (TTextFileReader and the free functions whose names end in FromText) and over a whole
// file held in memory with a line and column cursor (TFileStringList).
//
// Line ends may be CR LF, LF or CR, mixed in one file. A last line without a line end
// reads like any other. Nothing here throws: a file that cannot be read is reported by
// a false result and an error text.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace ky {

// Longest token the text-file readers keep; the rest of a longer field is read past
// and dropped, so a damaged file cannot make a token grow without end.
inline constexpr std::size_t MaxTextFileTokenLength = 65536;

// The three bytes of a UTF-8 byte-order mark. Editors of some systems write it at the start
// of a text file: every reader of a text file reads past it (it is no part of the first
// line), the line readers here and the readers of whole texts through these.
inline constexpr std::string_view KyUtf8ByteOrderMark{"\xEF\xBB\xBF", 3};
// The text without the mark at its start.
std::string_view WithoutByteOrderMark(std::string_view text);
// Drops the mark from the start of the text.
void DropByteOrderMark(std::string& text);
// Reads past the mark at the start of the stream when it is there, and nothing else.
void SkipByteOrderMark(std::istream& in);

// ---------------------------------------------------------------------------------
// TFileStringList: the lines of one text file and a cursor over them.
// ---------------------------------------------------------------------------------
class TFileStringList {
 public:
  // Largest file and number of lines that are loaded; larger files are refused.
  static constexpr std::int64_t MaxFileSize = std::int64_t{1} << 30;
  static constexpr std::int32_t MaxLineCount = std::int32_t{1} << 25;

  TFileStringList() = default;

  // What a reader checks of the first lines of its file before the rest is read (at most the
  // lines of the first 64 KiB): false with the reason refuses the file at once.
  using THeadCheck = std::function<bool(const std::vector<std::string_view>& lines, std::string& reason)>;

  // Loads every line of the file as it is (line ends CR LF, LF or CR; a leading UTF-8
  // byte-order mark is dropped). Replaces the contents, keeps FileName and rewinds.
  // False with an error text when the file cannot be read or is too large, when its head is
  // no text (many control bytes: a binary or sparse file) or when Check refuses its head;
  // those are told from the first 64 KiB alone, before the file is read.
  bool LoadFromFile(const std::string& fileName, std::string* errorText = nullptr, const THeadCheck& check = {});
  // Loads the file line by line: an empty line is kept; from any other line only tab,
  // LF, CR and characters of code 32 and above are kept, and a line from which nothing
  // is left is dropped. Replaces the contents, keeps FileName and rewinds.
  bool CreateFromTextFile(const std::string& fileName, std::string* errorText = nullptr);
  // Takes the lines of a text held in memory by the rules of LoadFromFile; FileName names
  // it in messages. False when the text is too large.
  bool LoadFromText(std::string_view text, const std::string& fileName);
  // The lines of a case file: of the text when one is given (FileName names it), else of
  // the file. False with an error text naming the file when neither gives a line.
  bool LoadFileOrText(const std::string& fileName, const std::string* text, std::string& errorText,
                      const THeadCheck& check = {});

  // ---- The list ----
  std::int32_t Count() const { return static_cast<std::int32_t>(starts_.size()); }
  // Line I (0-based); empty outside the list. Valid until the list changes.
  std::string_view Strings(std::int32_t i) const;
  // Appends a line (false when the list is full).
  bool Add(std::string_view text);
  // Empties the list and rewinds.
  void Clear();
  const std::string& FileName() const { return fileName_; }

  // ---- The cursor ----
  // 0-based index of the current line; Count() means the end of the file.
  std::int32_t Line() const { return line_; }
  // Characters of the current line already consumed.
  std::int32_t Col() const { return col_; }

  bool Eof() const { return line_ >= Count(); }
  bool AtLineEnd() { return col_ >= LineLength(); }
  // Length of the current line (0 at the end of the file).
  std::int32_t LineLength();
  std::int32_t LineNumber() const { return line_ + 1; }
  // Goes to the 1-based line N (clamped to the list), column 0.
  void GoToLine(std::int32_t n);
  void Rewind();
  void NextLine();
  // Consumes one character of the current line and returns it ('\0' past the end).
  char NextChar();
  // The rest of the current line; then goes to the next line.
  std::string ReadRestOfLine();
  // The first following line that is neither blank nor begins with Prefix (after
  // leading blanks and control characters), untrimmed; empty when none is left. The
  // cursor stands on the line after it. An empty Prefix marks no line as a comment.
  std::string ReadNextDataLine(std::string_view prefix);
  // ReadNextDataLine; with ConvertQuotes each pair of '"' fewer than 14 positions apart
  // becomes a pair of '\''.
  std::string ReadNextDataLineQuoted(std::string_view prefix, bool convertQuotes);

  // ---- Tokens of the current line ----
  // The next field. Leading blanks are skipped unless KeepBlanks; a field in ' or " runs
  // to the same quote (or the line end), and one character after a closing quote is
  // consumed; otherwise the field ends at the line end, a comma, a tab, a blank unless
  // KeepBlanks or a '/' unless SlashInToken, and that separator is consumed.
  std::string ReadTokenEx(bool keepBlanks, bool slashInToken);
  std::string ReadToken() { return ReadTokenEx(false, true); }
  std::string ReadUpperToken();
  // The next field as an integer; Default when it is empty or not an integer.
  std::int32_t ReadInt(std::int32_t def = 0);
  // The next field as a real with '.' as decimal separator ("5." reads as 5); Default
  // when it is empty or not a number.
  double ReadReal(double def = 0);

  struct TQuotedResult {
    std::string Text;
    bool AtEol = false;       // the line ended before a closing quote (or has ended)
    std::uint8_t Skipped = 0; // characters before the opening quote (at most 255)
  };
  // Skips to the first ' or " of the current line and reads up to the same quote.
  TQuotedResult ReadQuoted();
  // A device identifier of at most two characters; Default when the field is empty
  // (a comma at once). With RightAlign "1" and "1 " become " 1".
  std::string ReadTwoCharID(std::string_view def, bool rightAlign);

 private:
  void SetLine(std::int32_t line);
  bool AddLineUnchecked(std::string_view text);

  std::string text_;                 // all lines, one after the other
  std::vector<std::uint32_t> starts_; // start of each line in text_
  std::string fileName_;
  std::int32_t line_ = 0;
  std::int32_t col_ = 0;
  std::int32_t lineLengthCache_ = -1;
};

// ---------------------------------------------------------------------------------
// TTextFileReader: a buffered text file read character by character.
// ---------------------------------------------------------------------------------
// The reader never steps over a line end by itself: the readers below stop there and
// report it through their Eol flag, and ReadLn goes on to the next line. A read error
// ends the file early and is kept in ErrorText().
class TTextFileReader {
 public:
  TTextFileReader() = default;
  ~TTextFileReader();
  TTextFileReader(const TTextFileReader&) = delete;
  TTextFileReader& operator=(const TTextFileReader&) = delete;

  // Opens the file for reading; false with an error text when it cannot be opened.
  bool Open(const std::string& fileName, std::string* errorText = nullptr);
  void Close();
  bool IsOpen() const { return open_; }
  const std::string& FileName() const { return fileName_; }
  bool Failed() const { return !errorText_.empty(); }
  const std::string& ErrorText() const { return errorText_; }

  // For tests: reads from a text held in memory instead of a file.
  void OpenText(std::string text);

  // No character left.
  bool Eof() { return Peek() < 0; }
  // At a line end or at the end of the file.
  bool Eoln() {
    const int c = Peek();
    return c < 0 || c == '\r' || c == '\n';
  }
  // Skips blanks and tabs, then Eoln.
  bool SeekEoln();
  // Consumes the next character of the line; '\0' (nothing consumed) at a line end.
  char ReadChar() {
    const int c = PeekLineChar();
    if (c < 0) return '\0';
    ++pos_;
    return static_cast<char>(c);
  }
  // The next character of the line without consuming it; -1 at a line end.
  int PeekLineChar() {
    const int c = Peek();
    return (c == '\r' || c == '\n') ? -1 : c;
  }
  // Skips the rest of the line and its line end (CR LF, LF or CR).
  void ReadLn();
  // The rest of the line (at most MaxLength characters kept), then ReadLn.
  std::string ReadLine(std::size_t maxLength = MaxTextFileTokenLength);
  // 1-based number of the line being read.
  std::int64_t LineNumber() const { return lineNumber_; }

 private:
  int Peek() {
    if (pos_ < end_) return static_cast<unsigned char>(buffer_[pos_]);
    return Fill() ? static_cast<unsigned char>(buffer_[pos_]) : -1;
  }
  // Refills the buffer from the file; false at the end of the file or on an error.
  bool Fill();

  std::FILE* file_ = nullptr;
  bool open_ = false;
  std::string fileName_;
  std::string errorText_;
  std::vector<char> buffer_;
  std::size_t pos_ = 0;
  std::size_t end_ = 0;
  bool atEnd_ = false;
  std::int64_t lineNumber_ = 1;
};

// ---- Readers over a text file ----
// Each one first skips blanks and tabs; when the line has ended it sets Eol and reads
// nothing. Eol is also set when a field runs into the line end.

// The next field: a quoted field runs to the same quote (or the line end) and one
// character after the closing quote is consumed; otherwise the field ends at a comma, a
// tab, a blank unless KeepBlanks, a '/' unless SlashInToken, or the line end.
std::string ReadTokenFromTextEx(TTextFileReader& file, bool& eol, bool keepBlanks,
                                bool slashInToken);
std::string ReadTokenFromText(TTextFileReader& file, bool& eol);
std::string ReadUpperTokenFromText(TTextFileReader& file, bool& eol);
// A field that may hold blanks; NoBlanks removes them, Upper upper-cases.
std::string ReadTokenFromTextBlanks(TTextFileReader& file, bool upper, bool noBlanks,
                                    bool& eol);
// The next field as an integer; Default when it does not convert or the file fails.
std::int32_t ReadIntFromText(TTextFileReader& file, std::int32_t def);
// The next field as a real with '.' as separator ("5." reads as 5); Default otherwise.
double ReadRealFromText(TTextFileReader& file, double def);

// Result of ReadIntTokenFromText, a reader of the older event and curve files.
struct TIntTokenResult {
  bool Result = true;       // True for a plain field or a line end, False for '<' or a quote
  std::int32_t Value = 0;   // the field as an integer, Default when it does not convert
  bool SectionMark = false; // a '<' opened a bracketed section keyword
  bool NotNumeric = false;  // the field does not begin with a digit
  bool Eol = false;
  std::string Token;        // the field, or the quoted text
};
TIntTokenResult ReadIntTokenFromText(TTextFileReader& file, std::int32_t def);

// Skips to the first ' or " of the line and reads up to the same quote; Skipped counts
// the characters before the opening quote (at most 255).
std::string ReadQuotedFromText(TTextFileReader& file, bool& eol, std::uint8_t& skipped);
// A device identifier of at most two characters; Default for an empty field.
std::string ReadTwoCharIDFromText(TTextFileReader& file, bool& eol, std::string_view def,
                                  bool rightAlign);
// The same, where a field in ' quotes keeps its first two characters and an unquoted
// field takes its first character and the one after it.
std::string ReadTwoCharIDQuotedFromText(TTextFileReader& file, bool& eol, std::string_view def,
                                        bool rightAlign);
// The upper-cased text before '=' without blanks; the '=' is consumed.
std::string ReadKeywordBeforeEquals(TTextFileReader& file, bool& eol);
// An integer, then the rest of the line is skipped; True when the integer is not 0.
bool ReadBooleanLine(TTextFileReader& file);

}  // namespace ky
