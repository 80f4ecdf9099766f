/*
 * Cuts text files into lines and lines into fields, in two parallel ways. The in-memory list sends
 * its input through one line splitter, which fills a single text buffer and a table of line
 * starts; the cursor methods then take fields from the current line by moving a column. The
 * streaming reader keeps one refillable buffer, and the free functions peek at and consume its
 * characters up to a line end, where the caller has to go on with ReadLn. Both ways share the
 * helpers for numbers, quotes and identifiers, but differ in how they treat leading tabs and '/'.
 */
#include "foundation/FileStringList.h"

#include "foundation/StringClass.h"
#include "foundation/TextToNumber.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <istream>
#include <limits>
#include <new>
#include <system_error>

namespace ky {

namespace {

// The head of a file that is looked at before the rest is read (and the size of every
// chunk read).
constexpr std::size_t kLoadHeadSize = 65536;
constexpr std::size_t kReaderBufferSize = 65536;

// Takes an int so that the -1 of PeekLineChar at a line end can be passed in; it matches neither
// quote.
bool IsQuote(int c) { return c == '\'' || c == '"'; }

// Characters over the limit are dropped while the caller goes on consuming, so the cursor still
// ends up behind the whole field.
void AppendBounded(std::string& token, char c) {
  if (token.size() < MaxTextFileTokenLength) token.push_back(c);
}

// Identifiers such as "1" and "1 " are stored as a blank followed by the character.
std::string RightAligned(std::string id) {
  // "1" and "1 " both become " 1"; "12" and an empty identifier pass unchanged. The size is tested
  // first, so id[0] and id[1] are read only when they exist.
  if (id.size() == 1 || (id.size() == 2 && id[1] == ' ')) return std::string(1, ' ') + id[0];
  return id;
}

// A '/' does not separate here, so it can be part of an identifier, although it may end a token.
bool IsIdSeparator(int c) { return c == ' ' || c == ',' || c == '\t'; }

// Integer of a field, with the field's surrounding blanks ignored.
bool TokenToInt(std::string_view token, std::int32_t& value) {
  // Converted into a local first: on failure the caller's value, usually preset to its default,
  // stays as it was.
  std::int32_t v = 0;
  if (!StringClass::TryValToInt(TrimBlankView(token), v)) return false;
  value = v;
  return true;
}

// Real of a field with '.' as separator; "12." reads as 12. Only finite values count.
bool TokenToReal(std::string token, double& value) {
  const std::string_view trimmed = TrimBlankView(token);
  if (trimmed.empty()) return false;
  std::string text(trimmed);
  // The blanks are gone by now, so "12. " arrives as "12." and becomes "12.0". The test for an
  // empty field above must come first, since back() needs a character.
  if (text.back() == '.') text.push_back('0');
  double v = 0;
  if (!StringClass::TryValToDouble(text, v) || !std::isfinite(v)) return false;
  value = v;
  return true;
}

void SetFileError(std::string* errorText, const std::string& fileName, const std::string& what) {
  if (errorText) *errorText = fileName + ": " + what;
}

}  // namespace

// =================================================================================
// TFileStringList
// =================================================================================

std::string_view TFileStringList::Strings(std::int32_t i) const {
  // The cursor methods rely on this: at the end of the file line_ equals Count(), and the line
  // there reads as empty.
  if (i < 0 || i >= Count()) return {};
  const std::size_t b = starts_[static_cast<std::size_t>(i)];
  const std::size_t e =
      (i + 1 < Count()) ? starts_[static_cast<std::size_t>(i) + 1] : text_.size();
  return std::string_view(text_).substr(b, e - b);
}

bool TFileStringList::AddLineUnchecked(std::string_view text) {
  if (Count() >= MaxLineCount ||
      text_.size() + text.size() > static_cast<std::size_t>(MaxFileSize))
    return false;
  // The start has to be taken before the append. It fits 32 bits because the check above keeps
  // text_ within MaxFileSize, 2^30.
  starts_.push_back(static_cast<std::uint32_t>(text_.size()));
  text_.append(text);
  return true;
}

bool TFileStringList::Add(std::string_view text) {
  try {
    const bool ok = AddLineUnchecked(text);
    // With the cursor at the end of the list the cached length may be 0; the added line then
    // becomes the current line, so the length must be taken anew.
    lineLengthCache_ = -1;
    return ok;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

// Leaves fileName_ alone, so a list whose load failed can still tell which file it was. clear()
// alone would keep the capacity, hence the requests to shrink.
void TFileStringList::Clear() {
  text_.clear();
  text_.shrink_to_fit();
  starts_.clear();
  starts_.shrink_to_fit();
  Rewind();
}

namespace {

// Splits a file into lines at CR LF, LF or CR. With Filter, the rules of
// CreateFromTextFile apply: an empty line is kept, other lines keep only tab and
// characters of code 32 and above and are dropped when nothing is left.
class TLineLoader {
 public:
  // Writes straight into the caller's buffers, which must be empty at the start because lineStart_
  // begins at 0. After a false result they hold part of the input, and the caller has to clear
  // them.
  TLineLoader(std::string& text, std::vector<std::uint32_t>& starts, bool filter)
      : text_(text), starts_(starts), filter_(filter) {}

  // False when the list would grow beyond its limits. A line's characters are taken a run
  // at a time, up to the next line end.
  bool Feed(const char* data, std::size_t n) {
    std::size_t i = 0;
    while (i < n) {
      const char c = data[i];
      if (c == '\n' || c == '\r') {
        ++i;
        // The flag outlives the call, so a CR that ends one chunk and an LF that begins the next
        // still count as one line end. LF followed by CR counts as two.
        if (c == '\n' && afterCr_) {
          afterCr_ = false;
          continue;
        }
        afterCr_ = c == '\r';
        if (!EndLine()) return false;
        continue;
      }
      afterCr_ = false;
      std::size_t end = i + 1;
      while (end < n && data[end] != '\n' && data[end] != '\r') ++end;
      Take(data + i, end - i);
      i = end;
    }
    // Catches a long line whose end has not come yet, which EndLine has had no chance to measure.
    return text_.size() <= static_cast<std::size_t>(TFileStringList::MaxFileSize);
  }

  // Ends a last line that has no line end.
  bool Finish() { return rawLength_ > 0 ? EndLine() : true; }

 private:
  // The cast matters where char is signed: bytes of 128 and above, as in UTF-8 text, would be
  // negative there and be dropped.
  static bool Kept(char c) { return c == '\t' || static_cast<unsigned char>(c) >= 32; }

  // A run of a line's characters, without line ends; with Filter only the kept ones.
  void Take(const char* run, std::size_t n) {
    // Counts the dropped characters too; EndLine needs this to tell an empty line from one that
    // the filter emptied.
    rawLength_ += n;
    if (!filter_) {
      text_.append(run, n);
      return;
    }
    std::size_t k = 0;
    while (k < n) {
      const std::size_t from = k;
      while (k < n && Kept(run[k])) ++k;
      text_.append(run + from, k - from);
      while (k < n && !Kept(run[k])) ++k;
    }
  }

  bool EndLine() {
    const std::size_t kept = text_.size() - lineStart_;
    // With the filter, "" has raw length 0 and is kept, "\x01\x02" has raw length 2 with nothing
    // kept and is dropped, and "a\x01" stays as "a". Without the filter each line is added.
    const bool add = !filter_ || rawLength_ == 0 || kept > 0;
    if (add) {
      if (starts_.size() >= static_cast<std::size_t>(TFileStringList::MaxLineCount) ||
          text_.size() > static_cast<std::size_t>(TFileStringList::MaxFileSize))
        return false;
      starts_.push_back(static_cast<std::uint32_t>(lineStart_));
    }
    lineStart_ = text_.size();
    rawLength_ = 0;
    return true;
  }

  std::string& text_;
  std::vector<std::uint32_t>& starts_;
  bool filter_;
  // Where the line being built starts in text_; it is entered in starts_ only when the line ends.
  std::size_t lineStart_ = 0;
  std::size_t rawLength_ = 0;
  bool afterCr_ = false;
};

// The head of a file is no text when more than one byte in eight is a control character
// other than white space (a NUL inside a number is garbage a reader names; a file of NULs,
// such as a sparse one, or a binary file is no case file of a text format at all).
bool LooksLikeText(std::string_view head) {
  std::size_t control = 0;
  for (const char c : head) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 32 && c != '\t' && c != '\n' && c != '\r' && c != '\f' && c != '\v' && c != '\x1A') ++control;
  }
  // Multiplied rather than divided, so nothing is rounded: among 8 bytes one control character
  // passes (8 <= 8) and two do not (16 > 8). An empty head passes as text.
  return control * 8 <= head.size();
}

// The whole lines of the head (a last line cut by the head's end left out).
std::vector<std::string_view> HeadLines(std::string_view head, bool complete) {
  // The returned views point into the head, so they are valid only as long as its buffer is left
  // unchanged.
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < head.size(); ++i) {
    if (head[i] != '\n' && head[i] != '\r') continue;
    lines.push_back(head.substr(start, i - start));
    if (head[i] == '\r' && i + 1 < head.size() && head[i + 1] == '\n') ++i;
    start = i + 1;
  }
  // A rest without a line end is a whole line only when the head is the entire input; otherwise it
  // may be cut in the middle.
  if (complete && start < head.size()) lines.push_back(head.substr(start));
  return lines;
}

bool CheckHead(const std::string& fileName, std::string_view head, bool complete,
               const TFileStringList::THeadCheck& check, std::string* errorText) {
  if (!LooksLikeText(head)) {
    SetFileError(errorText, fileName, "the file is not a text file");
    return false;
  }
  std::string reason;
  // Without a check function the text test alone decides, and the lines are not even split. A
  // reason is handed on as the check worded it, without the file name that SetFileError puts in
  // front.
  if (!check || check(HeadLines(head, complete), reason)) return true;
  if (errorText) *errorText = reason;
  return false;
}

bool LoadLines(const std::string& fileName, bool filter, std::string& text,
               std::vector<std::uint32_t>& starts, std::string* errorText,
               const TFileStringList::THeadCheck& check = {}) {
  // A size that cannot be told is no error here: ec only switches off the early refusal and the
  // reserve, and the loader's own limits still hold while reading.
  std::error_code ec;
  const auto size = std::filesystem::file_size(fileName, ec);
  if (!ec && size > static_cast<std::uintmax_t>(TFileStringList::MaxFileSize)) {
    SetFileError(errorText, fileName, "file too large to read");
    return false;
  }
  // Binary mode, so that CR LF pairs arrive unchanged on platforms that translate them in text
  // mode.
  std::FILE* f = std::fopen(fileName.c_str(), "rb");
  if (!f) {
    SetFileError(errorText, fileName, std::strerror(errno));
    return false;
  }
  bool ok = true;
  try {
    // The head first: a file that is no text, or not of the reader's format, is refused
    // before anything else of it is read or held.
    std::vector<char> chunk(kLoadHeadSize);
    std::size_t n = std::fread(chunk.data(), 1, chunk.size(), f);
    // A short read marks the head as the complete file. A file of exactly 65536 bytes counts as
    // incomplete, so its last line is not shown to the check when it has no line end.
    if (!CheckHead(fileName, std::string_view(chunk.data(), n), n < chunk.size(), check, errorText)) {
      std::fclose(f);
      return false;
    }
    // Reserved only after the head has passed, so a refused file costs one chunk of memory. On an
    // error file_size returns the largest uintmax_t, which must not reach reserve.
    if (!ec) text.reserve(static_cast<std::size_t>(size));
    TLineLoader loader(text, starts, filter);
    for (bool firstChunk = true;; firstChunk = false) {
      // The first round works on the head that is already in the chunk; reading again there would
      // lose those 65536 bytes.
      if (!firstChunk) n = std::fread(chunk.data(), 1, chunk.size(), f);
      // A UTF-8 byte-order mark at the start of the file is not part of the first line.
      const std::size_t skip =
          (firstChunk && std::string_view(chunk.data(), n).starts_with(KyUtf8ByteOrderMark)) ? 3 : 0;
      if (n > skip && !loader.Feed(chunk.data() + skip, n - skip)) {
        SetFileError(errorText, fileName, "file too large to read");
        ok = false;
        break;
      }
      // A full chunk says nothing about the end. A file of exactly 65536 bytes gets a second round
      // that reads 0 bytes, skips Feed and comes here to finish its last line.
      if (n < chunk.size()) {
        if (std::ferror(f)) {
          SetFileError(errorText, fileName, "read error");
          ok = false;
        } else if (!loader.Finish()) {
          SetFileError(errorText, fileName, "file too large to read");
          ok = false;
        }
        break;
      }
    }
  } catch (const std::bad_alloc&) {
    SetFileError(errorText, fileName, "not enough memory to read the file");
    ok = false;
  }
  std::fclose(f);
  return ok;
}

}  // namespace

bool TFileStringList::LoadFromFile(const std::string& fileName, std::string* errorText, const THeadCheck& check) {
  Clear();
  fileName_ = fileName;
  if (!LoadLines(fileName, false, text_, starts_, errorText, check)) {
    // Drops the lines taken before the failure, so that a false result leaves an empty list rather
    // than half a file.
    Clear();
    return false;
  }
  return true;
}

bool TFileStringList::CreateFromTextFile(const std::string& fileName, std::string* errorText) {
  Clear();
  fileName_ = fileName;
  if (!LoadLines(fileName, true, text_, starts_, errorText)) {
    Clear();
    return false;
  }
  return true;
}

// The text must not be a view of this list's own lines, since Clear empties the buffer before it
// is read. The head is not checked here; LoadFileOrText does that for a text.
bool TFileStringList::LoadFromText(std::string_view text, const std::string& fileName) {
  Clear();
  fileName_ = fileName;
  text = WithoutByteOrderMark(text);
  TLineLoader loader(text_, starts_, false);
  if (!loader.Feed(text.data(), text.size()) || !loader.Finish()) {
    Clear();
    return false;
  }
  return true;
}

bool TFileStringList::LoadFileOrText(const std::string& fileName, const std::string* text, std::string& errorText,
                                     const THeadCheck& check) {
  if (text) {
    const std::string_view head = std::string_view(*text).substr(0, kLoadHeadSize);
    // A refusal at this point comes before any Clear, so the list still holds its former lines.
    if (!CheckHead(fileName, head, head.size() == text->size(), check, &errorText)) return false;
  }
  if (text ? LoadFromText(*text, fileName) : LoadFromFile(fileName, &errorText, check)) return true;
  if (errorText.empty()) errorText = fileName + ", line 1: the file holds no data";
  return false;
}

// Each change of line_ goes through here, because the column and the cached length belong to the
// old line. The range is not checked; the callers keep it within 0 to Count().
void TFileStringList::SetLine(std::int32_t line) {
  line_ = line;
  col_ = 0;
  lineLengthCache_ = -1;
}

std::int32_t TFileStringList::LineLength() {
  // -1 stands for "not measured yet", as 0 is a valid length.
  if (lineLengthCache_ < 0) lineLengthCache_ = static_cast<std::int32_t>(Strings(line_).size());
  return lineLengthCache_;
}

void TFileStringList::GoToLine(std::int32_t n) {
  std::int32_t target = n - 1;
  if (target > Count() - 1) target = Count() - 1;
  // Clamped from below last: in an empty list the step before gives -1, which becomes 0, and that
  // is also the end of the file. With 10 lines, N = 99 leads to index 9 and N = 0 to index 0.
  if (target < 0) target = 0;
  SetLine(target);
}

void TFileStringList::Rewind() { SetLine(0); }

void TFileStringList::NextLine() { SetLine(line_ < Count() ? line_ + 1 : Count()); }

// LoadFromFile keeps NUL characters, so a '\0' may also come from the line itself; AtLineEnd tells
// the two apart.
char TFileStringList::NextChar() {
  const std::string_view ln = Strings(line_);
  if (static_cast<std::size_t>(col_) >= ln.size()) return '\0';
  return ln[static_cast<std::size_t>(col_++)];
}

std::string TFileStringList::ReadRestOfLine() {
  const std::string_view ln = Strings(line_);
  std::string rest;
  if (static_cast<std::size_t>(col_) < ln.size()) rest.assign(ln.substr(static_cast<std::size_t>(col_)));
  NextLine();
  return rest;
}

std::string TFileStringList::ReadNextDataLine(std::string_view prefix) {
  const auto isComment = [prefix](std::string_view t) {
    return t.empty() || (!prefix.empty() && t.substr(0, prefix.size()) == prefix);
  };
  // Starts with what is left of the current line. From column 0 that is the whole line, and after
  // a few fields their remainder is returned if it holds data.
  std::string text = ReadRestOfLine();
  while (!Eof() && isComment(TrimBlankView(text))) text = ReadRestOfLine();
  // The loop also stops when the last line has just been taken, whatever it holds, so it is tested
  // once more. An empty result therefore means that no data is left.
  if (isComment(TrimBlankView(text))) text.clear();
  return text;
}

std::string TFileStringList::ReadNextDataLineQuoted(std::string_view prefix, bool convertQuotes) {
  std::string text = ReadNextDataLine(prefix);
  if (!convertQuotes) return text;
  std::size_t first = text.find('"');
  while (first != std::string::npos) {
    const std::size_t second = text.find('"', first + 1);
    if (second == std::string::npos) break;
    // Counts from quote to quote, so at most 12 characters lie between a converted pair: quotes at
    // 0 and 13 are changed, quotes at 0 and 14 are not.
    if (second - first < 14) {
      text[first] = '\'';
      text[second] = '\'';
      first = text.find('"', second + 1);
    } else {
      first = second;  // too far apart: the second quote may open a pair of its own
    }
  }
  return text;
}

std::string TFileStringList::ReadTokenEx(bool keepBlanks, bool slashInToken) {
  const std::string_view ln = Strings(line_);
  const std::size_t len = ln.size();
  std::size_t p = static_cast<std::size_t>(col_);
  // Only blanks are skipped. A tab at the cursor ends the field at once, so two tabs in a row
  // enclose an empty field, as "1,,2" gives "1", "" and "2".
  if (!keepBlanks)
    while (p < len && ln[p] == ' ') ++p;
  std::string token;
  if (p >= len) {
    col_ = static_cast<std::int32_t>(p);
    return token;
  }
  const char first = ln[p];
  if (IsQuote(first)) {
    // Searches for the same kind of quote, so the other kind can stand inside the name. Separators
    // between the quotes are plain characters.
    const std::size_t close = ln.find(first, p + 1);
    if (close == std::string_view::npos) {
      token.assign(ln.substr(p + 1));
      p = len;
    } else {
      token.assign(ln.substr(p + 1, close - p - 1));
      p = close + 1;
      if (p < len) ++p;  // the field separator after the closing quote
    }
  } else {
    std::size_t e = p;
    for (; e < len; ++e) {
      const char c = ln[e];
      if (c == ',' || c == '\t' || (c == ' ' && !keepBlanks) || (c == '/' && !slashInToken)) break;
    }
    token.assign(ln.substr(p, e - p));
    p = e < len ? e + 1 : len;
  }
  col_ = static_cast<std::int32_t>(p);
  return token;
}

std::string TFileStringList::ReadUpperToken() { return AsciiUpperText(ReadToken()); }

// A field that does not convert is consumed all the same, so the following fields keep their
// places.
std::int32_t TFileStringList::ReadInt(std::int32_t def) {
  std::int32_t value = def;
  return TokenToInt(ReadUpperToken(), value) ? value : def;
}

double TFileStringList::ReadReal(double def) {
  double value = def;
  return TokenToReal(ReadUpperToken(), value) ? value : def;
}

TFileStringList::TQuotedResult TFileStringList::ReadQuoted() {
  TQuotedResult r;
  const std::string_view ln = Strings(line_);
  const std::size_t len = ln.size();
  std::size_t p = static_cast<std::size_t>(col_);
  while (p < len && !IsQuote(ln[p])) {
    ++p;
    // Stops at 255, as the 8-bit counter would wrap to 0 on the next step.
    if (r.Skipped < 255) ++r.Skipped;
  }
  if (p >= len) {
    r.AtEol = true;
    col_ = static_cast<std::int32_t>(p);
    return r;
  }
  const std::size_t close = ln.find(ln[p], p + 1);
  if (close == std::string_view::npos) {
    r.Text.assign(ln.substr(p + 1));
    r.AtEol = true;
    p = len;
  } else {
    r.Text.assign(ln.substr(p + 1, close - p - 1));
    p = close + 1;
    // The one character behind the closing quote is consumed without looking at it. For "'A'," the
    // column then stands at the line end although AtEol is false; for "'A'" it is true.
    if (p < len)
      ++p;
    else
      r.AtEol = true;
  }
  col_ = static_cast<std::int32_t>(p);
  return r;
}

std::string TFileStringList::ReadTwoCharID(std::string_view def, bool rightAlign) {
  const std::string_view ln = Strings(line_);
  const std::size_t len = ln.size();
  std::size_t p = static_cast<std::size_t>(col_);
  while (p < len && (ln[p] == ' ' || ln[p] == '\t')) ++p;
  std::string id;
  // A line that has ended gives an empty identifier, not Default; Default is for a comma found at
  // once.
  if (p >= len) {
    col_ = static_cast<std::int32_t>(p);
    return id;
  }
  if (ln[p] == ',') {
    col_ = static_cast<std::int32_t>(p + 1);
    return std::string(def);
  }
  // Tells whether a separator was already consumed. "1,5" stops at the comma; "12,5" fills both
  // places first and the comma is taken below; "123" leaves the '3' for the next field.
  bool stopped = false;
  while (id.size() < 2 && p < len) {
    const char c = ln[p++];
    if (IsIdSeparator(c)) {
      stopped = true;
      break;
    }
    id.push_back(c);
  }
  // A separator right after two characters belongs to this field, not to the next.
  if (!stopped && p < len && IsIdSeparator(ln[p])) ++p;
  col_ = static_cast<std::int32_t>(p);
  return rightAlign ? RightAligned(std::move(id)) : id;
}

std::string_view WithoutByteOrderMark(std::string_view text) {
  if (text.starts_with(KyUtf8ByteOrderMark)) text.remove_prefix(KyUtf8ByteOrderMark.size());
  return text;
}

void DropByteOrderMark(std::string& text) {
  if (std::string_view(text).starts_with(KyUtf8ByteOrderMark)) text.erase(0, KyUtf8ByteOrderMark.size());
}

void SkipByteOrderMark(std::istream& in) {
  if (!in) return;
  const std::istream::pos_type start = in.tellg();
  char head[3] = {};
  // A stream with fewer than three bytes fails here and sets its end and fail bits; they have to
  // be cleared before it can seek back or be read.
  if (in.read(head, 3) && std::string_view(head, 3) == KyUtf8ByteOrderMark) return;
  // Not the mark: back to where the stream stood (a stream that cannot seek is read as it is).
  in.clear();
  if (start != std::istream::pos_type(-1)) in.seekg(start);
}

// =================================================================================
// TTextFileReader
// =================================================================================

TTextFileReader::~TTextFileReader() { Close(); }

bool TTextFileReader::Open(const std::string& fileName, std::string* errorText) {
  Close();
  std::FILE* f = std::fopen(fileName.c_str(), "rb");
  if (!f) {
    SetFileError(errorText, fileName, std::strerror(errno));
    return false;
  }
  try {
    buffer_.assign(kReaderBufferSize, '\0');
  } catch (const std::bad_alloc&) {
    std::fclose(f);
    SetFileError(errorText, fileName, "not enough memory");
    return false;
  }
  // A byte-order mark at the start is no character of the text.
  char head[3] = {};
  // The first three bytes were consumed by the comparison, so the file goes back to its start
  // unless they were the mark. This also serves files shorter than three bytes.
  if (std::fread(head, 1, 3, f) != 3 || std::string_view(head, 3) != KyUtf8ByteOrderMark) std::rewind(f);
  // Set only when nothing can fail any more; until then each error path closes the local handle,
  // and the reader stays closed.
  file_ = f;
  open_ = true;
  fileName_ = fileName;
  return true;
}

void TTextFileReader::OpenText(std::string text) {
  Close();
  DropByteOrderMark(text);
  buffer_.assign(text.begin(), text.end());
  end_ = buffer_.size();
  atEnd_ = true;  // nothing to refill from
  open_ = true;
}

// Also resets ErrorText and the line number, so a caller has to look at Failed() before closing.
void TTextFileReader::Close() {
  if (file_) std::fclose(file_);
  file_ = nullptr;
  open_ = false;
  fileName_.clear();
  errorText_.clear();
  buffer_.clear();
  pos_ = 0;
  end_ = 0;
  atEnd_ = false;
  lineNumber_ = 1;
}

// Overwrites the buffer from its start, so it may be called only when pos_ has reached end_, as
// Peek and ReadLn do.
bool TTextFileReader::Fill() {
  if (atEnd_ || !file_) return false;
  const std::size_t n = std::fread(buffer_.data(), 1, buffer_.size(), file_);
  // pos_ and end_ stay equal here, which makes Peek return -1, and atEnd_ keeps later calls from
  // reading the file again.
  if (n == 0) {
    atEnd_ = true;
    if (std::ferror(file_)) errorText_ = fileName_ + ": read error";
    return false;
  }
  pos_ = 0;
  end_ = n;
  return true;
}

bool TTextFileReader::SeekEoln() {
  for (;;) {
    const int c = Peek();
    if (c != ' ' && c != '\t') return c < 0 || c == '\r' || c == '\n';
    ++pos_;
  }
}

void TTextFileReader::ReadLn() {
  for (;;) {
    // Scan the buffered bytes for the line end without stepping char by char.
    if (pos_ >= end_ && !Fill()) return;
    const char* b = buffer_.data() + pos_;
    const std::size_t n = end_ - pos_;
    std::size_t i = 0;
    while (i < n && b[i] != '\n' && b[i] != '\r') ++i;
    // When the scan reached the end of the buffer without a line end, pos_ is now end_ and the
    // next round refills. At the end of the file the method returns without counting a line.
    pos_ += i;
    if (i < n) break;
  }
  const int c = Peek();
  ++pos_;
  // This Peek may refill the buffer, so a CR LF pair split between two fills is still one line
  // end. The CR must have been stepped over before.
  if (c == '\r' && Peek() == '\n') ++pos_;
  ++lineNumber_;
}

// Gives an empty string both for an empty line and at the end of the file; Eof() tells them apart
// beforehand.
std::string TTextFileReader::ReadLine(std::size_t maxLength) {
  std::string line;
  for (int c = PeekLineChar(); c >= 0; c = PeekLineChar()) {
    if (line.size() < maxLength) line.push_back(static_cast<char>(c));
    ++pos_;
  }
  ReadLn();
  return line;
}

// =================================================================================
// Readers over a text file
// =================================================================================

namespace {

// Reads a quoted field whose opening quote was consumed: up to the same quote or the
// line end (Eol); after the closing quote one more character is consumed unless the
// line ends there. Only the first Keep characters are kept.
std::string ReadQuotedRest(TTextFileReader& file, char quote, bool& eol,
                           std::size_t keep = MaxTextFileTokenLength) {
  std::string text;
  for (;;) {
    // Peeks before reading, because ReadChar returns '\0' at a line end and a NUL in the file
    // would look the same.
    const int c = file.PeekLineChar();
    if (c < 0) {
      // eol is only ever set to true here; the false comes from the caller's SeekEoln.
      eol = true;
      return text;
    }
    file.ReadChar();
    if (c == quote) break;
    if (text.size() < keep) text.push_back(static_cast<char>(c));
  }
  if (file.PeekLineChar() < 0)
    eol = true;
  else
    file.ReadChar();
  return text;
}

}  // namespace

std::string ReadTokenFromTextEx(TTextFileReader& file, bool& eol, bool keepBlanks,
                                bool slashInToken) {
  std::string token;
  // Skips leading tabs as well as blanks, even with KeepBlanks, so unlike in ReadTokenEx a tab at
  // the cursor gives no empty field.
  eol = file.SeekEoln();
  if (eol) return token;
  const int first = file.PeekLineChar();
  if (IsQuote(first)) {
    file.ReadChar();
    return ReadQuotedRest(file, static_cast<char>(first), eol);
  }
  for (;;) {
    const int c = file.PeekLineChar();
    if (c < 0) {
      eol = true;
      break;
    }
    file.ReadChar();
    // The separator is consumed but eol stays false, even if the line ends behind it: after "12,"
    // the next call returns an empty token with eol set.
    if (c == ',' || c == '\t' || (c == ' ' && !keepBlanks) || (c == '/' && !slashInToken)) break;
    AppendBounded(token, static_cast<char>(c));
  }
  return token;
}

std::string ReadTokenFromText(TTextFileReader& file, bool& eol) {
  // A '/' ends the field here, while ReadToken of the list keeps it: "12/ABC" gives "12" here and
  // "12/ABC" there.
  return ReadTokenFromTextEx(file, eol, false, false);
}

std::string ReadUpperTokenFromText(TTextFileReader& file, bool& eol) {
  return AsciiUpperText(ReadTokenFromText(file, eol));
}

std::string ReadTokenFromTextBlanks(TTextFileReader& file, bool upper, bool noBlanks,
                                    bool& eol) {
  // Blanks belong to the field, so "A B/C" gives "A B", or "AB" with NoBlanks. Trailing blanks
  // stay unless NoBlanks is set.
  std::string token = ReadTokenFromTextEx(file, eol, true, false);
  if (noBlanks) token = RemoveBlanks(token);
  if (upper) token = AsciiUpperText(std::move(token));
  return token;
}

std::int32_t ReadIntFromText(TTextFileReader& file, std::int32_t def) {
  bool eol = false;
  const std::string token = ReadUpperTokenFromText(file, eol);
  std::int32_t value = def;
  // A read error can cut a number short, such as 123 to 12, so what was read is not used once the
  // file has failed.
  if (file.Failed() || !TokenToInt(token, value)) return def;
  return value;
}

double ReadRealFromText(TTextFileReader& file, double def) {
  bool eol = false;
  const std::string token = ReadUpperTokenFromText(file, eol);
  double value = def;
  if (file.Failed() || !TokenToReal(token, value)) return def;
  return value;
}

TIntTokenResult ReadIntTokenFromText(TTextFileReader& file, std::int32_t def) {
  TIntTokenResult r;
  r.Value = def;
  r.Eol = file.SeekEoln();
  if (r.Eol) return r;
  const int first = file.PeekLineChar();
  // Only the '<' is consumed; the keyword behind it is left for the caller to read.
  if (first == '<') {
    file.ReadChar();
    r.SectionMark = true;
    r.Result = false;
    return r;
  }
  if (first == '\'') {
    file.ReadChar();
    r.Token = ReadQuotedRest(file, '\'', r.Eol);
    r.Result = false;
    return r;
  }
  for (;;) {
    const int c = file.PeekLineChar();
    if (c < 0) {
      r.Eol = true;
      break;
    }
    file.ReadChar();
    if (c == '\t' || c == ' ' || c == ',') break;
    AppendBounded(r.Token, static_cast<char>(c));
  }
  // Looks at the first character alone, apart from the conversion: "-5" sets it whether or not
  // Value is taken from the field.
  r.NotNumeric = r.Token.empty() || r.Token[0] < '0' || r.Token[0] > '9';
  std::int32_t v = def;
  if (TokenToInt(r.Token, v)) r.Value = v;
  return r;
}

std::string ReadQuotedFromText(TTextFileReader& file, bool& eol, std::uint8_t& skipped) {
  skipped = 0;
  eol = file.SeekEoln();
  if (eol) return {};
  int c = file.PeekLineChar();
  while (c >= 0 && !IsQuote(c)) {
    file.ReadChar();
    // Blanks and tabs skipped by SeekEoln are not counted, unlike in ReadQuoted: for two blanks, a
    // comma and 'A' this gives 1, the list method 3.
    if (skipped < 255) ++skipped;
    c = file.PeekLineChar();
  }
  if (c < 0) {
    eol = true;
    return {};
  }
  file.ReadChar();
  return ReadQuotedRest(file, static_cast<char>(c), eol);
}

std::string ReadTwoCharIDFromText(TTextFileReader& file, bool& eol, std::string_view def,
                                  bool rightAlign) {
  std::string id;
  eol = file.SeekEoln();
  if (eol) return id;
  if (file.PeekLineChar() == ',') {
    file.ReadChar();
    return std::string(def);
  }
  bool stopped = false;
  while (id.size() < 2) {
    const int c = file.PeekLineChar();
    if (c < 0) {
      eol = true;
      break;
    }
    file.ReadChar();
    if (IsIdSeparator(c)) {
      stopped = true;
      break;
    }
    id.push_back(static_cast<char>(c));
  }
  // Reached with two characters and no separator yet. "12" at the line end sets eol, "12," takes
  // the comma along, and "123" leaves the '3' unread.
  if (!stopped && !eol) {
    const int c = file.PeekLineChar();
    if (c < 0)
      eol = true;
    else if (IsIdSeparator(c))
      file.ReadChar();  // the separator after two characters ends this field
  }
  return rightAlign ? RightAligned(std::move(id)) : id;
}

std::string ReadTwoCharIDQuotedFromText(TTextFileReader& file, bool& eol, std::string_view def,
                                        bool rightAlign) {
  std::string id;
  eol = file.SeekEoln();
  if (eol) return id;
  const int first = file.PeekLineChar();
  if (first == ',') {
    file.ReadChar();
    return std::string(def);
  }
  // Consumed before the cases part, since ReadQuotedRest expects the opening quote to be gone.
  file.ReadChar();
  if (first == '\'') {
    // The limit of 2 cuts only what is kept: 'ABC' gives "AB", yet the field is read through its
    // closing quote.
    id = ReadQuotedRest(file, '\'', eol, 2);
  } else {
    id.push_back(static_cast<char>(first));
    const int second = file.PeekLineChar();
    if (second < 0) {
      eol = true;
    } else {
      file.ReadChar();
      // A blank does not end the field here. "1 ," gives "1 " and the comma is consumed below,
      // while ReadTwoCharIDFromText stops at the blank and leaves the comma for the next field.
      if (second == ',' || second == '\t') {
        // A comma or tab ends the field: it is the separator, not part of the ID.
      } else {
        id.push_back(static_cast<char>(second));
        const int c = file.PeekLineChar();
        if (c < 0)
          eol = true;
        else if (IsIdSeparator(c))
          file.ReadChar();
      }
    }
  }
  return rightAlign ? RightAligned(std::move(id)) : id;
}

std::string ReadKeywordBeforeEquals(TTextFileReader& file, bool& eol) {
  std::string keyword;
  eol = file.SeekEoln();
  if (eol) return keyword;
  for (;;) {
    const int c = file.PeekLineChar();
    if (c < 0) {
      eol = true;
      break;
    }
    file.ReadChar();
    if (c == '=') break;
    // Drops blanks inside the keyword too: "BASE KV = 100" gives "BASEKV" and leaves the reader
    // behind the '='. Without a '=' the whole line is returned with eol set.
    if (c != ' ') AppendBounded(keyword, static_cast<char>(c));
  }
  return AsciiUpperText(std::move(keyword));
}

bool ReadBooleanLine(TTextFileReader& file) {
  // An empty line gives the default 0, hence false; ReadLn then still moves on, so each call uses
  // up exactly one line.
  const std::int32_t value = ReadIntFromText(file, 0);
  file.ReadLn();
  return value != 0;
}

}  // namespace ky
