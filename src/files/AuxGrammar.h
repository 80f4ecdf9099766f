// The grammar of auxiliary files (.aux), shared by their reader and their writer. The
// user-facing description is docs/AUX_FORMAT.md; in short:
//
//   // a comment line (a line whose first non-blank characters are "//")
//   DATA [name] (ObjectType, [Field1, Field2, ...] [, AUXDEF|AUXCSV] [, CREATE|NOCREATE|ASK])
//   {
//   value value value              // one record per statement (AUXDEF: blank delimited)
//     <SUBDATA ClassName>
//     lines read by the record's object itself
//     </SUBDATA>
//   }
//   SCRIPT [name]
//   {
//   Command(argument, "argument text", [list, of, items]);
//   }
//
// Statements: a statement is one line, unless
//   - a double quote is open at the end of the line: the value goes on, and the line break is
//     part of it (a text holding a line break is written that way and read back unchanged);
//   - the line ends with the continuation marker, a lone "\" (outside quotes, after a blank or
//     a delimiter): the next line is joined with one blank;
//   - a section header has an open "(" or "[": the header goes on (long field lists wrap);
//   - a SCRIPT statement goes on until its ";".
// Blank lines and comment lines between statements are passed over; "//" outside quotes ends
// the statement's text. Text values are always written between double quotes with inner
// double quotes doubled, so no text can end a value, start a comment, close a block or open a
// SUBDATA block when read back.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "objects/FileTypeTable.h"
#include "objects/SubDataLineSource.h"

namespace ky {

// ---- Tokens ----

inline constexpr std::string_view AuxCommentMarker = "//";
inline constexpr std::string_view AuxDataKeyword = "DATA";
inline constexpr std::string_view AuxScriptKeyword = "SCRIPT";
inline constexpr std::string_view AuxBlockOpener = "{";
inline constexpr std::string_view AuxBlockCloser = "}";
inline constexpr std::string_view AuxContinuationMarker = "\\";
inline constexpr std::string_view AuxSubDataOpenPrefix = "<SUBDATA";
inline constexpr std::string_view AuxSubDataCloseLine = "</SUBDATA>";
inline constexpr char AuxQuote = '"';
inline constexpr char AuxStatementEnd = ';';
// Header items after the field list.
inline constexpr std::string_view AuxCreateKeyword = "CREATE";      // create without asking
inline constexpr std::string_view AuxNoCreateKeyword = "NOCREATE";  // never create
inline constexpr std::string_view AuxAskKeyword = "ASK";            // ask per record

// Bounds on what a file can make the reader hold.
inline constexpr std::size_t AuxMaxStatementLength = 8u * 1024u * 1024u;
inline constexpr std::size_t AuxMaxHeaderFields = 4096;
inline constexpr std::size_t AuxMaxRecordValues = 8192;
inline constexpr std::size_t AuxMaxScriptArguments = 4096;

// ---- Forms ----

// The save formats and their table (AuxFormAuxDef ... AuxFormatTable, AuxFormatFromName)
// are in objects/FileTypeTable.h, where the option classes reach them too.

// ' ' for AUXDEF, ',' for every other form.
char AuxFormDelimiter(int form);

// ---- Line sources ----

// Physical lines of an auxiliary file or text. A trailing CR of each line is dropped.
class TAuxLineSource {
 public:
  virtual ~TAuxLineSource() = default;
  // The next physical line (a line given back first); false at the end.
  bool ReadPhysicalLine(std::string& line);
  // Gives a line back: the next ReadPhysicalLine answers it again.
  void UnreadLine(std::string line);
  // The 1-based number of the line last read (0 before the first).
  int LineNumber() const { return lineNumber_; }
  // Set when a line or statement was cut at the bounds above; the reader reports it with the
  // line the cut was on (Line, else the line last read).
  bool Overlong() const { return overlong_; }
  void SetOverlong(int line = 0) {
    if (!overlong_) overlongLine_ = line > 0 ? line : lineNumber_;
    overlong_ = true;
  }
  int OverlongLine() const { return overlongLine_; }
  bool Pending() const { return hasPending_; }
  // The line of a double quote that the source ended inside of (no closing quote followed),
  // set by ReadContinuationLine; 0 when none.
  int UnclosedQuoteLine() const { return unclosedQuoteLine_; }
  void SetUnclosedQuoteLine(int line) { unclosedQuoteLine_ = line; }
  // The name errors give the source (the file's name); empty for a text.
  const std::string& SourceName() const { return sourceName_; }
  void SetSourceName(std::string name) { sourceName_ = std::move(name); }

 protected:
  virtual bool ReadRawLine(std::string& line) = 0;

 private:
  int lineNumber_ = 0;
  int unclosedQuoteLine_ = 0;
  int overlongLine_ = 0;
  std::string sourceName_;
  bool overlong_ = false;
  bool hasPending_ = false;
  std::string pending_;
};

// An open file. Lines longer than AuxMaxStatementLength are cut and mark the source overlong.
class TAuxFileLineSource : public TAuxLineSource {
 public:
  // Opens the file; false (with the error text) when it cannot be read.
  bool Open(const std::string& fileName, std::string& errorText);

 protected:
  bool ReadRawLine(std::string& line) override;

 private:
  std::ifstream file_;
};

// Lines held in memory (not owned), read from a position the caller keeps.
class TAuxListLineSource : public TAuxLineSource {
 public:
  explicit TAuxListLineSource(const std::vector<std::string>& lines, std::size_t position = 0)
      : lines_(lines), position_(position) {}
  // The index of the next line to read (a line given back counts as not read).
  std::size_t Position() const { return position_ - (Pending() ? 1 : 0); }

 protected:
  bool ReadRawLine(std::string& line) override;

 private:
  const std::vector<std::string>& lines_;
  std::size_t position_;
};

// A text split at its line breaks (owned).
class TAuxTextLineSource : public TAuxLineSource {
 public:
  explicit TAuxTextLineSource(std::string_view text);

 protected:
  bool ReadRawLine(std::string& line) override;

 private:
  std::vector<std::string> lines_;
  std::size_t position_ = 0;
};

// ---- Statements ----

// How a statement goes on past the end of its first line (see the file comment).
enum class TAuxStatementKind : std::uint8_t {
  // A DATA record or a SUBDATA line: open quotes and the continuation marker.
  Record,
  // A section header: as Record, and open "(" or "[".
  Header,
  // A SCRIPT statement: as Record, and until ";" outside quotes and brackets. A line that is
  // "}" alone ends the statement read so far (and is returned on its own when first).
  Script,
};

// The next statement of the source: blank and comment lines passed over, continuation joined.
// With Join false only open quotes join lines (the raw line otherwise). The statement is
// trimmed; false at the end of the source. A statement longer than AuxMaxStatementLength is
// cut and marks the source overlong.
bool ReadContinuationLine(TAuxLineSource& source, std::string& statement,
                          TAuxStatementKind kind = TAuxStatementKind::Record, bool join = true);
// The same over lines in memory; Position is the index of the next line and moves on.
bool ReadContinuationLineFromList(std::size_t& position, const std::vector<std::string>& lines,
                                  std::string& statement,
                                  TAuxStatementKind kind = TAuxStatementKind::Record);
// The next line of a SUBDATA block: neither blank nor a comment, trimmed (open quotes
// joined); false at the end.
bool ReadNextSubDataLine(TAuxLineSource& source, std::string& line);

// The SUBDATA line source that object readers take: statements of an auxiliary file source.
class TAuxSubDataLineSource : public TSubDataLineSource {
 public:
  explicit TAuxSubDataLineSource(TAuxLineSource& source) : source_(source) {}
  bool ReadStatement(std::string& line) override;
  // Lines handed out so far.
  int Count() const { return count_; }

 private:
  TAuxLineSource& source_;
  int count_ = 0;
};

// Text before a "//" that stands outside double quotes (the whole text when there is none).
std::string_view AuxStripComment(std::string_view text);
// Whether a double quote is open at the end of the text (quotes counted from the start).
bool AuxQuoteOpen(std::string_view text);

// ---- Sections ----

// Section kinds as numbers (also the bits of a kind mask: 3 is both).
inline constexpr std::uint8_t AuxSectionScript = 1;
inline constexpr std::uint8_t AuxSectionData = 2;

struct TAuxSectionHeader {
  std::uint8_t Kind = AuxSectionData;
  // The section's name; empty when it has none.
  std::string Name;
  // DATA only: the object type name and the field variable names as written.
  std::string ObjectType;
  std::vector<std::string> FieldNames;
  // The form named in the header or, without one, AUXCSV when the field list holds a comma.
  int Form = AuxFormAuxDef;
  // The creation option named in the header; none: the reader's default.
  std::optional<std::uint8_t> CreateMode;
  // The header line itself ended with "{".
  bool BlockOpened = false;
};

// Whether the statement begins with the keyword DATA or SCRIPT (any case) as a whole word.
bool IsAuxSectionHeader(std::string_view statement);
// Parses a DATA or SCRIPT header statement; false with an error text when it is malformed.
bool ParseAuxSectionHeader(std::string_view statement, TAuxSectionHeader& header,
                           std::string& errorText);
// The header lines of a DATA section: "DATA [name] (Type, [names...], FORM[, CREATE...])",
// the field list wrapped before MaxWidth (no wrapping for a negative width).
std::vector<std::string> FormatAuxDataHeader(std::string_view objectType,
                                             const std::vector<std::string>& fieldNames, int form,
                                             std::optional<std::uint8_t> createMode,
                                             std::string_view sectionName, int maxWidth = 100);
// "SCRIPT" or "SCRIPT name".
std::string FormatAuxScriptHeader(std::string_view sectionName);

// Trimmed lines: "{" alone, "}" alone.
bool IsAuxBlockOpenLine(std::string_view statement);
bool IsAuxBlockCloseLine(std::string_view statement);
// "<SUBDATA ClassName>" (any case, blanks allowed); the class name trimmed.
bool ParseAuxSubDataOpenLine(std::string_view statement, std::string& className);
// A line whose first ten characters, upper-cased, are "</SUBDATA>".
bool IsAuxSubDataCloseLine(std::string_view statement);
std::string FormatAuxSubDataOpenLine(std::string_view className, int indent);
std::string FormatAuxSubDataCloseLine(int indent);

// Whether a text is an auxiliary file: its first line that is neither blank nor a "//"
// comment begins with DATA or SCRIPT.
bool IsAuxFileText(TAuxLineSource& source);

// ---- Values ----

// The text between double quotes with inner double quotes doubled.
std::string AuxQuoteValue(std::string_view text);
// A name in a header or SCRIPT header: bare when it is a plain word, else quoted.
std::string AuxQuoteNameIfNeeded(std::string_view text);
// The values of a record: quote-aware split at the delimiter (blanks and tabs too for
// AUXDEF), "//" outside quotes ends the record, items trimmed, empty unquoted items dropped,
// enclosing quotes removed and doubled quotes made single. At most AuxMaxRecordValues items
// (Truncated set when more were cut). Stray, when given, takes the position of the first
// item that holds text outside its quotes ("Closed" 6, a delimiter left out), as it was
// written; -1 when there is none.
std::vector<std::string> AuxSplitValues(std::string_view statement, char delimiter,
                                        bool* truncated = nullptr, int* stray = nullptr,
                                        std::string* strayText = nullptr);

// ---- Banners ----

// "//" and 80 "-".
std::string AuxDashLine();
// The dash line, "// " + title, the dash line.
std::vector<std::string> AuxBannerLines(std::string_view title);

}  // namespace ky
