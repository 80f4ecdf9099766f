/*
 * Reads and writes the text form of auxiliary files. A line source delivers physical lines with
 * their numbers, ReadContinuationLine joins them into statements, and the functions for headers,
 * SUBDATA lines and values take those statements apart. Writing goes the other way through the
 * Format functions and the quoting helpers. Quotes, brackets and comments are judged by small
 * scanners that treat a doubled quote as leaving and re-entering the quote at once. Length limits
 * do not stop the reading: the text is cut and the source marked overlong, so a caller has to look
 * at the source as well as at the result.
 */
#include "files/AuxGrammar.h"

#include "foundation/Windows1252Text.h"

#include <algorithm>
#include <cctype>
#include <streambuf>

#include "foundation/FileStringList.h"
#include "foundation/Windows1252Text.h"

namespace ky {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

std::string_view TrimView(std::string_view s) {
  std::size_t b = 0;
  std::size_t e = s.size();
  while (b < e && IsBlank(s[b])) ++b;
  while (e > b && IsBlank(s[e - 1])) --e;
  return s.substr(b, e - b);
}

std::string_view TrimRightView(std::string_view s) {
  std::size_t e = s.size();
  while (e > 0 && IsBlank(s[e - 1])) --e;
  return s.substr(0, e);
}

std::string_view TrimLeftView(std::string_view s) {
  std::size_t b = 0;
  while (b < s.size() && IsBlank(s[b])) ++b;
  return s.substr(b);
}

char Upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

std::string UpperCopy(std::string_view s) {
  std::string r(s);
  for (char& c : r) c = Upper(c);
  return r;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (Upper(text[i]) != Upper(prefix[i])) return false;
  return true;
}

bool IsWordChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
}

// One pair of enclosing double quotes removed and doubled quotes made single.
std::string Unquote(std::string_view item) {
  // Needs two characters, so that a single quote mark is not taken for its own partner and stays
  // as it is.
  if (item.size() >= 2 && item.front() == AuxQuote && item.back() == AuxQuote) {
    std::string r;
    r.reserve(item.size() - 2);
    const std::string_view inner = item.substr(1, item.size() - 2);
    for (std::size_t k = 0; k < inner.size(); ++k) {
      r += inner[k];
      // Skips the second quote of a pair: "a""b" has the inner text a""b and becomes a"b. A single
      // quote inside is kept.
      if (inner[k] == AuxQuote && k + 1 < inner.size() && inner[k + 1] == AuxQuote) ++k;
    }
    return r;
  }
  return std::string(item);
}

// The scan of one physical line, starting in or outside a quote.
struct TLineScan {
  // Length of the line before a comment that stands outside quotes.
  std::size_t Length = 0;
  // True when the next line begins inside a quoted value.
  bool InQuoteAtEnd = false;
  int DepthChange = 0;
};

// The depth is that at the start of the line, so a closing bracket can match an opener on an
// earlier line, while a closer with nothing open is ignored. The line a) (b changes the depth by 0
// when it starts at 1, but by 1 when it starts at 0.
TLineScan ScanLine(std::string_view line, bool inQuote, int depth) {
  TLineScan scan;
  scan.Length = line.size();
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (c == AuxQuote) {
      inQuote = !inQuote;
      continue;
    }
    // Inside quotes neither brackets nor "//" have a meaning, so a value may hold a web path or a
    // lone bracket.
    if (inQuote) continue;
    if (c == '/' && i + 1 < line.size() && line[i + 1] == '/') {
      scan.Length = i;
      break;
    }
    if (c == '(' || c == '[') {
      ++depth;
      ++scan.DepthChange;
    } else if ((c == ')' || c == ']') && depth > 0) {
      --depth;
      --scan.DepthChange;
    }
  }
  scan.InQuoteAtEnd = inQuote;
  return scan;
}

// Whether a line segment (outside quotes, right-trimmed) ends with the lone continuation
// marker; when so the marker is removed.
bool TakeContinuationMarker(std::string& segment) {
  if (segment.empty() || segment.back() != AuxContinuationMarker.front()) return false;
  if (segment.size() >= 2) {
    // The marker counts only when it stands alone: after a blank or a comma, or as the whole
    // segment. Directly behind other text it belongs to that text and stays.
    const char before = segment[segment.size() - 2];
    if (!IsBlank(before) && before != ',') return false;
  }
  segment.pop_back();
  while (!segment.empty() && IsBlank(segment.back())) segment.pop_back();
  return true;
}

bool EndsWithStatementEnd(std::string_view statement) {
  // The statement's own ";" outside quotes and brackets at its end.
  bool inQuote = false;
  int depth = 0;
  bool lastIsEnd = false;
  for (char c : statement) {
    if (c == AuxQuote) {
      inQuote = !inQuote;
      lastIsEnd = false;
      continue;
    }
    if (inQuote) continue;
    if (c == '(' || c == '[') ++depth;
    else if ((c == ')' || c == ']') && depth > 0) --depth;
    if (IsBlank(c)) continue;
    // Set anew by every visible character outside quotes, so only the last one decides; blanks
    // after it change nothing. Foo(a;b); ends a statement, while Foo(a; does not, as its ";" lies
    // inside the bracket.
    lastIsEnd = (c == AuxStatementEnd && depth == 0);
  }
  return lastIsEnd && !inQuote;
}

void AppendBounded(TAuxLineSource& source, std::string& statement, std::string_view text) {
  if (statement.size() >= AuxMaxStatementLength) {
    // Adding nothing to a full statement loses no text and therefore does not mark the source.
    if (!text.empty()) source.SetOverlong();
    return;
  }
  const std::size_t room = AuxMaxStatementLength - statement.size();
  if (text.size() > room) {
    source.SetOverlong();
    // Keeps what still fits: with room for 3 characters, a text of 5 leaves its first 3.
    text = text.substr(0, room);
  }
  statement.append(text);
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Forms

char AuxFormDelimiter(int form) { return form == AuxFormAuxDef ? ' ' : ','; }

// ---------------------------------------------------------------------------------------
// Line sources

bool TAuxLineSource::ReadPhysicalLine(std::string& line) {
  // A line given back comes first. It was cleaned when it was first read, so it skips the steps
  // below, but it is counted again because UnreadLine took its number back.
  if (hasPending_) {
    hasPending_ = false;
    line = std::move(pending_);
    pending_.clear();
    ++lineNumber_;
    return true;
  }
  if (!ReadRawLine(line)) return false;
  // A byte-order mark before the first line is no text of it.
  if (++lineNumber_ == 1) DropByteOrderMark(line);
  // Sources split at the line feed only, so a line ending in CR LF still carries its CR here.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return true;
}

void TAuxLineSource::UnreadLine(std::string line) {
  pending_ = std::move(line);
  hasPending_ = true;
  if (lineNumber_ > 0) --lineNumber_;
}

bool TAuxFileLineSource::Open(const std::string& fileName, std::string& errorText) {
  // Binary mode leaves the line ends as they are in the file on every platform; ReadPhysicalLine
  // then removes the CR itself.
  file_.open(fileName, std::ios::in | std::ios::binary);
  if (!file_.is_open()) {
    errorText = "The file " + fileName + " could not be opened for reading.";
    return false;
  }
  SetSourceName(fileName);
  return true;
}

bool TAuxFileLineSource::ReadRawLine(std::string& line) {
  line.clear();
  std::streambuf* buffer = file_.rdbuf();
  if (!file_.is_open() || buffer == nullptr) return false;
  bool any = false;
  for (;;) {
    const int c = buffer->sbumpc();
    // A last line without a line feed still counts as a line, whereas an end directly after a line
    // feed adds none: the text a, line feed, b gives two lines, and an empty file gives none.
    if (c == std::char_traits<char>::eof()) return any;
    any = true;
    if (c == '\n') return true;
    // A line beyond the limit is read on to its end but no longer stored, which bounds the memory
    // and leaves the next read at the start of a true line. The number reported is one ahead of
    // LineNumber, which counts this line only after it is returned.
    if (line.size() < AuxMaxStatementLength)
      line.push_back(static_cast<char>(c));
    else
      SetOverlong(LineNumber() + 1);
  }
}

namespace {

// The next line of lines held in memory, cut at the longest statement (which marks the
// source overlong); false past the last.
bool NextHeldLine(TAuxLineSource& source, const std::vector<std::string>& lines,
                  std::size_t& position, std::string& line) {
  // The position is advanced in the caller's own member, so each source continues where its last
  // read stopped.
  if (position >= lines.size()) return false;
  line = lines[position++];
  if (line.size() > AuxMaxStatementLength) {
    line.resize(AuxMaxStatementLength);
    source.SetOverlong(source.LineNumber() + 1);
  }
  return true;
}

}  // namespace

bool TAuxListLineSource::ReadRawLine(std::string& line) {
  return NextHeldLine(*this, lines_, position_, line);
}

TAuxTextLineSource::TAuxTextLineSource(std::string_view text) {
  std::size_t start = 0;
  // A line feed at the very end opens no further line, but empty lines between others are kept: a,
  // two line feeds, b gives "a", "" and "b". This agrees with how the file source splits.
  while (start < text.size()) {
    const std::size_t nl = text.find('\n', start);
    if (nl == std::string_view::npos) {
      lines_.emplace_back(text.substr(start));
      break;
    }
    lines_.emplace_back(text.substr(start, nl - start));
    start = nl + 1;
  }
}

bool TAuxTextLineSource::ReadRawLine(std::string& line) {
  return NextHeldLine(*this, lines_, position_, line);
}

// ---------------------------------------------------------------------------------------
// Statements

bool ReadContinuationLine(TAuxLineSource& source, std::string& statement, TAuxStatementKind kind,
                          bool join) {
  // Gathers physical lines until the statement is complete and returns false only when the source
  // ends before any text was found. A Record ends with its line unless a quote is open or the
  // continuation marker follows; a Header also goes on while a bracket is open, and a Script until
  // its own ";". With join off, only an open quote carries a statement over a line end. If the
  // source ends first, the part gathered is returned as a statement.
  statement.clear();
  bool started = false;
  bool inQuote = false;
  int depth = 0;
  // The line on which the quote still open was opened.
  int quoteLine = 0;
  std::string line;
  while (source.ReadPhysicalLine(line)) {
    // Blank lines and comment lines are passed over even in the middle of a continued statement.
    // Inside an open quote they are text of the value and must not be dropped.
    if (!inQuote) {
      const std::string_view trimmed = TrimView(line);
      if (trimmed.empty() || trimmed.starts_with(AuxCommentMarker)) continue;
      // A closer alone on its line ends the script block even when the statement before it lacks
      // its ";". That statement is returned first, and the closer is given back so that the next
      // call returns it by itself.
      if (kind == TAuxStatementKind::Script && trimmed == AuxBlockCloser) {
        if (started) {
          source.UnreadLine(line);
          break;
        }
        statement.assign(trimmed);
        return true;
      }
    }
    const TLineScan scan = ScanLine(line, inQuote, depth);
    // The comment is cut off before the marker is looked for, so a line may carry a comment behind
    // its continuation marker.
    std::string_view part = std::string_view(line).substr(0, scan.Length);
    // Text inside a quote keeps its blanks; outside, the ends are trimmed.
    if (!inQuote) part = TrimLeftView(part);
    if (!scan.InQuoteAtEnd) part = TrimRightView(part);
    std::string segment(part);
    bool more = false;
    if (scan.InQuoteAtEnd) {
      more = true;
    } else if (join) {
      if (TakeContinuationMarker(segment)) more = true;
    }
    // Here inQuote still tells how this line began. A break inside a quote is part of the value
    // and is kept as a line feed; elsewhere one blank stands in for it, so that words of two lines
    // do not run together.
    if (started) AppendBounded(source, statement, inQuote ? "\n" : " ");
    AppendBounded(source, statement, segment);
    started = true;
    if (scan.InQuoteAtEnd && !inQuote) quoteLine = source.LineNumber();
    inQuote = scan.InQuoteAtEnd;
    depth = std::max(0, depth + scan.DepthChange);
    if (!more && join && !inQuote) {
      // DATA (Bus, [a, on one line leaves the depth at 2; b]) on the next brings it to 0, and the
      // header is returned as DATA (Bus, [a, b]).
      if (kind == TAuxStatementKind::Header && depth > 0) more = true;
      if (kind == TAuxStatementKind::Script && !EndsWithStatementEnd(statement)) more = true;
    }
    if (!more) break;
  }
  if (!started) return false;
  // Reached with a quote still open only when the source has run out; the text is returned
  // untrimmed and the source is told about the quote.
  if (inQuote) source.SetUnclosedQuoteLine(quoteLine);
  if (!inQuote) statement.assign(TrimView(statement));
  return true;
}

bool ReadContinuationLineFromList(std::size_t& position, const std::vector<std::string>& lines,
                                  std::string& statement, TAuxStatementKind kind) {
  // A temporary source starts at the given position, and its position is handed back, so repeated
  // calls walk through the list.
  TAuxListLineSource source(lines, position);
  const bool ok = ReadContinuationLine(source, statement, kind);
  position = source.Position();
  return ok;
}

bool ReadNextSubDataLine(TAuxLineSource& source, std::string& line) {
  return ReadContinuationLine(source, line, TAuxStatementKind::Record);
}

bool TAuxSubDataLineSource::ReadStatement(std::string& line) {
  if (!ReadNextSubDataLine(source_, line)) return false;
  // Counts the statements delivered, not the physical lines they were joined from.
  ++count_;
  return true;
}

std::string_view AuxStripComment(std::string_view text) {
  // The result is a view into the caller's text and lives no longer than that text. The scan
  // starts outside quotes, so the text must not begin in the middle of a quoted value.
  return text.substr(0, ScanLine(text, false, 0).Length);
}

bool AuxQuoteOpen(std::string_view text) { return ScanLine(text, false, 0).InQuoteAtEnd; }

// ---------------------------------------------------------------------------------------
// Sections

namespace {

// The keyword the statement starts with as a whole word: DATA or SCRIPT; 0 for neither.
std::uint8_t HeaderKeyword(std::string_view statement, std::size_t& after) {
  const std::string_view t = TrimLeftView(statement);
  const std::size_t lead = statement.size() - t.size();
  for (auto [word, kind] : {std::pair{AuxDataKeyword, AuxSectionData},
                            std::pair{AuxScriptKeyword, AuxSectionScript}}) {
    // The keyword has to end where a word ends: DATA( is a header, DATABASE is not.
    if (StartsWithNoCase(t, word) && (t.size() == word.size() || !IsWordChar(t[word.size()]))) {
      // Counted from the start of the statement, leading blanks included: in a statement of two
      // blanks and DATA, the position after the keyword is 6.
      after = lead + word.size();
      return kind;
    }
  }
  return 0;
}

// Splits at top-level commas and blanks (outside quotes and brackets); items trimmed, empty
// items dropped.
std::vector<std::string> SplitTopLevel(std::string_view text, std::size_t limit, bool& tooMany) {
  std::vector<std::string> items;
  tooMany = false;
  bool inQuote = false;
  int depth = 0;
  std::string current;
  auto flush = [&] {
    const std::string_view t = TrimView(current);
    if (!t.empty()) {
      // Items beyond the limit are dropped but reported through tooMany, so a caller can tell a
      // full list from one that was cut.
      if (items.size() >= limit)
        tooMany = true;
      else
        items.emplace_back(t);
    }
    current.clear();
  };
  for (char c : text) {
    if (c == AuxQuote) inQuote = !inQuote;
    if (!inQuote) {
      if (c == '(' || c == '[') ++depth;
      if ((c == ')' || c == ']') && depth > 0) --depth;
      // Commas and blanks separate alike and in any number, but a bracketed list stays whole: Bus,
      // [a, b] AUXDEF gives the three items Bus, [a, b] and AUXDEF.
      if (depth == 0 && (c == ',' || IsBlank(c))) {
        flush();
        continue;
      }
    }
    current += c;
  }
  flush();
  return items;
}

// The position of the bracket that closes the one at Open (quote-aware); npos when none.
std::size_t MatchingClose(std::string_view text, std::size_t open) {
  bool inQuote = false;
  int depth = 0;
  // Starts on the opening bracket itself, which raises the depth to 1. Both kinds of bracket share
  // one count: in (Bus, [a]) the depth goes 1, 2, 1, 0 and the result is position 9.
  for (std::size_t i = open; i < text.size(); ++i) {
    const char c = text[i];
    if (c == AuxQuote) {
      inQuote = !inQuote;
      continue;
    }
    if (inQuote) continue;
    if (c == '(' || c == '[') ++depth;
    if (c == ')' || c == ']') {
      if (--depth == 0) return i;
    }
  }
  return std::string_view::npos;
}

bool IsPlainWord(std::string_view text) {
  // An empty text is no plain word, so AuxQuoteNameIfNeeded writes it as a pair of quotes instead
  // of leaving nothing on the line.
  if (text.empty()) return false;
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return IsWordChar(c) || c == '-' || c == '.'; });
}

}  // namespace

bool IsAuxSectionHeader(std::string_view statement) {
  std::size_t after = 0;
  return HeaderKeyword(statement, after) != 0;
}

bool ParseAuxSectionHeader(std::string_view statement, TAuxSectionHeader& header,
                           std::string& errorText) {
  // Starts from a fresh header, so nothing of an earlier parse survives. After a false return the
  // members found before the error are already filled in and should not be used.
  header = TAuxSectionHeader{};
  std::size_t after = 0;
  const std::uint8_t kind = HeaderKeyword(statement, after);
  if (kind == 0) {
    errorText = "A section must begin with DATA or SCRIPT: " + std::string(statement);
    return false;
  }
  header.Kind = kind;
  std::string_view rest = TrimView(AuxStripComment(statement.substr(after)));
  // The block may be opened on the header's own line. With an odd number of quotes the last
  // character lies inside a quoted text and is no opener; the test below then refuses the header.
  if (!rest.empty() && rest.back() == AuxBlockOpener.front() && !AuxQuoteOpen(rest)) {
    header.BlockOpened = true;
    rest = TrimView(rest.substr(0, rest.size() - 1));
  }
  if (AuxQuoteOpen(rest)) {
    errorText = "A quote is not closed in the section header: " + std::string(statement);
    return false;
  }
  if (kind == AuxSectionScript) {
    bool tooMany = false;
    // A limit of 2 is enough to tell one name from several. A name containing blanks has to be
    // quoted to count as one item.
    const std::vector<std::string> items = SplitTopLevel(rest, 2, tooMany);
    if (items.size() > 1 || tooMany) {
      errorText = "A SCRIPT header holds at most a section name: " + std::string(statement);
      return false;
    }
    if (!items.empty()) header.Name = Unquote(items[0]);
    return true;
  }
  // DATA [name] (Type, [fields], options)
  std::size_t open = std::string_view::npos;
  {
    bool inQuote = false;
    for (std::size_t i = 0; i < rest.size(); ++i) {
      // The quotes are followed so that a bracket inside a quoted section name is not taken for
      // the start of the type and field list.
      if (rest[i] == AuxQuote) inQuote = !inQuote;
      if (!inQuote && rest[i] == '(') {
        open = i;
        break;
      }
    }
  }
  if (open == std::string_view::npos) {
    errorText = "A DATA header needs \"(\" with the object type and the field list: " +
                std::string(statement);
    return false;
  }
  const std::size_t close = MatchingClose(rest, open);
  if (close == std::string_view::npos) {
    errorText = "A bracket is not closed in the DATA header: " + std::string(statement);
    return false;
  }
  if (!TrimView(rest.substr(close + 1)).empty()) {
    errorText = "Unexpected text after the DATA header: " + std::string(statement);
    return false;
  }
  const std::string_view name = TrimView(rest.substr(0, open));
  if (!name.empty()) {
    bool tooMany = false;
    const std::vector<std::string> nameItems = SplitTopLevel(name, 2, tooMany);
    if (nameItems.size() != 1 || tooMany) {
      errorText = "A DATA header holds at most one section name: " + std::string(statement);
      return false;
    }
    header.Name = Unquote(nameItems[0]);
  }
  bool tooMany = false;
  // The brackets keep the field list together as the second item, whatever separators it holds.
  // Its size is tested before its ends, so a lone "[" cannot pass as both opener and closer.
  const std::vector<std::string> items =
      SplitTopLevel(rest.substr(open + 1, close - open - 1), 16, tooMany);
  if (items.size() < 2 || tooMany || items[1].size() < 2 || items[1].front() != '[' ||
      items[1].back() != ']') {
    errorText = "A DATA header needs an object type and a field list in \"[ ]\": " +
                std::string(statement);
    return false;
  }
  header.ObjectType = Unquote(items[0]);
  const std::string_view fieldText =
      std::string_view(items[1]).substr(1, items[1].size() - 2);
  // The list is split before the names lose their quotes, so a quoted name may contain commas or
  // blanks. The call also sets tooMany afresh.
  header.FieldNames = SplitTopLevel(fieldText, AuxMaxHeaderFields, tooMany);
  if (tooMany) {
    errorText = "A DATA header names more than " + std::to_string(AuxMaxHeaderFields) +
                " fields.";
    return false;
  }
  bool formGiven = false;
  // Options may come in any order, each as a word or, for the creation modes, as a digit. When two
  // of the same sort are given, the later one wins.
  for (std::size_t i = 2; i < items.size(); ++i) {
    const std::string word = UpperCopy(Unquote(items[i]));
    if (word == "AUXDEF" || word == "DEFAUX") {
      header.Form = AuxFormAuxDef;
      formGiven = true;
    } else if (word == "AUXCSV" || word == "CSVAUX") {
      header.Form = AuxFormAuxCsv;
      formGiven = true;
    } else if (word == AuxCreateKeyword || word == "1") {
      header.CreateMode = 1;
    } else if (word == AuxNoCreateKeyword || word == "0") {
      header.CreateMode = 0;
    } else if (word == AuxAskKeyword || word == "2") {
      header.CreateMode = 2;
    } else {
      errorText = "Unknown item \"" + items[i] + "\" in the DATA header: " + std::string(statement);
      return false;
    }
  }
  // Without a named form the separators decide: a comma outside quotes, as in [a, b], selects
  // AuxFormAuxCsv, while [a b] keeps the form a new header has.
  if (!formGiven) {
    bool inQuote = false;
    for (char c : fieldText) {
      if (c == AuxQuote) inQuote = !inQuote;
      if (!inQuote && c == ',') {
        header.Form = AuxFormAuxCsv;
        break;
      }
    }
  }
  for (std::string& f : header.FieldNames) f = Unquote(f);
  return true;
}

std::vector<std::string> FormatAuxDataHeader(std::string_view objectType,
                                             const std::vector<std::string>& fieldNames, int form,
                                             std::optional<std::uint8_t> createMode,
                                             std::string_view sectionName, int maxWidth) {
  std::vector<std::string> lines;
  std::string line = std::string(AuxDataKeyword) + " ";
  if (!sectionName.empty()) line += AuxQuoteNameIfNeeded(sectionName) + " ";
  line += "(" + AuxQuoteNameIfNeeded(objectType) + ", [";
  const std::string separator = form == AuxFormAuxDef ? " " : ", ";
  const std::string indent(8, ' ');
  for (std::size_t i = 0; i < fieldNames.size(); ++i) {
    const std::string& name = fieldNames[i];
    if (i > 0) {
      // A negative maxWidth turns the breaking off. A line with 8 visible characters or fewer is
      // not broken, however long the next name is: with a width of 20, an indented line holding
      // only BusNum still takes a name of 10 characters, since its 6 do not exceed 8. No
      // continuation marker is written, because the open bracket makes a Header read go on to the
      // next line.
      if (maxWidth >= 0 && static_cast<int>(line.size() + separator.size() + name.size()) > maxWidth &&
          TrimView(line).size() > indent.size()) {
        // The comma stays at the end of the broken line, so the separator is not lost along with
        // its blank.
        if (form != AuxFormAuxDef) line += ",";
        lines.push_back(line);
        line = indent;
      } else {
        line += separator;
      }
    }
    line += name;
  }
  line += "], ";
  line += form == AuxFormAuxDef ? "AUXDEF" : "AUXCSV";
  // Without a mode no option is written and the choice is left to whoever loads the file. A value
  // other than 0 and 2 is written as the create keyword.
  if (createMode) {
    line += ", ";
    line += *createMode == 0 ? AuxNoCreateKeyword
            : *createMode == 2 ? AuxAskKeyword
                               : AuxCreateKeyword;
  }
  line += ")";
  lines.push_back(line);
  return lines;
}

std::string FormatAuxScriptHeader(std::string_view sectionName) {
  std::string line(AuxScriptKeyword);
  if (!sectionName.empty()) {
    line.push_back(' ');
    line.append(AuxQuoteNameIfNeeded(sectionName));
  }
  return line;
}

bool IsAuxBlockOpenLine(std::string_view statement) {
  return TrimView(statement) == AuxBlockOpener;
}

bool IsAuxBlockCloseLine(std::string_view statement) {
  return TrimView(statement) == AuxBlockCloser;
}

bool ParseAuxSubDataOpenLine(std::string_view statement, std::string& className) {
  const std::string_view t = TrimView(statement);
  // The length is tested before the character behind the prefix is read. The blank required there
  // keeps a longer word that merely begins with the prefix from matching.
  if (!StartsWithNoCase(t, AuxSubDataOpenPrefix) || t.size() <= AuxSubDataOpenPrefix.size() ||
      !IsBlank(t[AuxSubDataOpenPrefix.size()]) || t.back() != '>')
    return false;
  className.assign(TrimView(t.substr(AuxSubDataOpenPrefix.size(),
                                     t.size() - AuxSubDataOpenPrefix.size() - 1)));
  // A line with nothing but blanks before the ">" names no class and is refused, though className
  // has been emptied by then.
  return !className.empty();
}

bool IsAuxSubDataCloseLine(std::string_view statement) {
  // Compares only the start of the line and ignores case, so text behind the closing tag does not
  // prevent the match.
  return StartsWithNoCase(TrimView(statement), AuxSubDataCloseLine);
}

std::string FormatAuxSubDataOpenLine(std::string_view className, int indent) {
  // A negative indent counts as 0; converted to an unsigned size it would ask for an enormous
  // string.
  return std::string(static_cast<std::size_t>(std::max(indent, 0)), ' ') +
         std::string(AuxSubDataOpenPrefix) + " " + std::string(className) + ">";
}

std::string FormatAuxSubDataCloseLine(int indent) {
  return std::string(static_cast<std::size_t>(std::max(indent, 0)), ' ') +
         std::string(AuxSubDataCloseLine);
}

bool IsAuxFileText(TAuxLineSource& source) {
  std::string line;
  // The first line that is neither blank nor a comment decides. The lines looked at are used up,
  // so a caller that goes on to parse needs a source at the start again.
  while (source.ReadPhysicalLine(line)) {
    const std::string_view t = TrimView(line);
    if (t.empty() || t.starts_with(AuxCommentMarker)) continue;
    return IsAuxSectionHeader(t);
  }
  return false;
}

// ---------------------------------------------------------------------------------------
// Values

std::string AuxQuoteValue(std::string_view text) {
  // The file is UTF-8: a byte of an 8-bit text (a name read from a Latin-1 file) is written as
  // its character, never raw.
  const std::string utf8 = Utf8WithStrayBytesFromWindows1252(text);
  std::string r;
  r.reserve(utf8.size() + 2);
  r += AuxQuote;
  for (char c : utf8) {
    r += c;
    // Doubles each quote inside the value, which Unquote turns back when reading: a"b is written
    // as "a""b".
    if (c == AuxQuote) r += AuxQuote;
  }
  r += AuxQuote;
  return r;
}

std::string AuxQuoteNameIfNeeded(std::string_view text) {
  return IsPlainWord(text) ? std::string(text) : AuxQuoteValue(text);
}

std::vector<std::string> AuxSplitValues(std::string_view statement, char delimiter,
                                        bool* truncated, int* stray, std::string* strayText) {
  std::vector<std::string> items;
  if (truncated) *truncated = false;
  if (stray) *stray = -1;
  // In the blank-delimited form a blank or tab outside quotes ends the item at once, so a gap
  // never arises and no stray is reported.
  const bool blankDelimited = delimiter == ' ';
  bool inQuote = false;
  bool quotedItem = false;
  // A blank outside quotes after the item's text began, and whether the item was taken for a
  // slip: a quoted part and other text with a blank between them ("Closed" 6, 6 "x", "a" "b")
  // is a delimiter left out. Text right beside a quote stays part of the value.
  bool begun = false;
  bool gap = false;
  bool strayItem = false;
  std::string current;
  auto flush = [&] {
    const std::string_view t = TrimView(current);
    // Only the first slip is reported, with the index its item would take in the list. For
    // "Closed" 6, 7 split at commas that is index 0 with the text "Closed" 6, and the item is
    // still added as one value.
    if (strayItem && stray && *stray < 0) {
      *stray = static_cast<int>(items.size());
      if (strayText) *strayText = std::string(t);
    }
    // A pair of quotes with nothing between them is a value in its own right and is kept as an
    // empty text.
    if (!t.empty() || quotedItem) {
      // Values beyond the limit are dropped and only flagged, so a caller that passes no truncated
      // pointer does not learn of it.
      if (items.size() >= AuxMaxRecordValues) {
        if (truncated) *truncated = true;
      } else {
        items.push_back(Unquote(t));
      }
    }
    current.clear();
    quotedItem = begun = gap = strayItem = false;
  };
  for (std::size_t i = 0; i < statement.size(); ++i) {
    const char c = statement[i];
    if (c == AuxQuote) {
      // Catches other text followed by a blank and an opening quote, as in 6 "x". The second quote
      // of a doubled pair also passes here, but no gap lies before it, so "a""b" is no slip.
      if (!inQuote && gap) strayItem = true;
      inQuote = !inQuote;
      quotedItem = true;
      begun = true;
      current += c;
      continue;
    }
    if (!inQuote) {
      if (c == '/' && i + 1 < statement.size() && statement[i + 1] == '/') break;
      if (c == delimiter || (blankDelimited && (c == '\t'))) {
        flush();
        continue;
      }
      if (c == ' ' || c == '\t') {
        if (begun) gap = true;
      } else {
        // Catches the opposite order, text after a closed quote and a blank. In New York nothing
        // is quoted, so the gap is forgotten and the blank stays in the value.
        if (gap && quotedItem) strayItem = true;
        begun = true;
        // Blanks inside plain text are part of it.
        if (!quotedItem) gap = false;
      }
    }
    current += c;
  }
  // The last item has no delimiter behind it, and a comment that ended the loop leaves its item
  // open too.
  flush();
  return items;
}

// ---------------------------------------------------------------------------------------
// Banners

std::string AuxDashLine() { return std::string(AuxCommentMarker) + std::string(80, '-'); }

std::vector<std::string> AuxBannerLines(std::string_view title) {
  // Each line begins with the comment marker, so ReadContinuationLine and IsAuxFileText pass over
  // a banner when the file is read back. The title should be a single line, because only its start
  // gets the marker.
  return {AuxDashLine(), std::string(AuxCommentMarker) + " " + std::string(title), AuxDashLine()};
}

}  // namespace ky
