/*
 * Provides text helpers for 8-bit and 16-bit strings: splitting at delimiters, quotes and tags,
 * number parsing, identifiers, file and sheet names, wrapping, ASCII letter case, UTF-8 conversion
 * and a file search along a list of folders. Templates in the unnamed namespace do the work common
 * to both character widths, and the class methods are mostly thin wrappers that fix their options.
 * Positions passed in and out of the text functions are mostly one-based, with CopyText turning
 * them into string offsets. Parsers report failure through a bool and set the value to 0 instead
 * of throwing.
 */
#include "foundation/StringClass.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <limits>
#include <random>
#include <system_error>

#include "foundation/LocaleSettings.h"
#include "foundation/NumberFormat.h"

namespace ky {

namespace {

// The unsigned conversion matters for 8-bit text: a UTF-8 byte such as C3 may be negative as a
// char and would otherwise pass as a control character. Codes 0 to 32 count as blank, a no-break
// space does not.
template <class Ch>
bool IsControlOrBlank(Ch c) {
  return static_cast<std::make_unsigned_t<Ch>>(c) <= 32;
}

// The result is a view into the caller's text and lives only as long as that text does.
template <class Ch>
std::basic_string_view<Ch> TrimView(std::basic_string_view<Ch> s) {
  while (!s.empty() && IsControlOrBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsControlOrBlank(s.back())) s.remove_suffix(1);
  return s;
}

template <class Ch>
bool IsBlankText(std::basic_string_view<Ch> s) {
  return TrimView(s).empty();
}

// Only a to z change. Bytes of multi-byte UTF-8 characters pass through, so the text stays valid
// and keeps its length.
template <class Ch>
Ch UpperAscii(Ch c) {
  return (c >= Ch('a') && c <= Ch('z')) ? static_cast<Ch>(c - Ch('a') + Ch('A')) : c;
}

// Copy(Text, From, Count) with 1-based From; out-of-range arguments give what exists.
template <class Ch>
std::basic_string<Ch> CopyText(std::basic_string_view<Ch> text, long from, long count) {
  // A start before the text moves to 1 without shortening the count: from -2 with count 5 still
  // gives the first five characters.
  if (from < 1) from = 1;
  // The test also keeps substr from throwing, which it does for an offset beyond the end.
  if (count <= 0 || from > static_cast<long>(text.size())) return {};
  return std::basic_string<Ch>(text.substr(static_cast<size_t>(from - 1), static_cast<size_t>(count)));
}

// ---- The delimited-field walk shared by the 8-bit and 16-bit splitters ----

template <class Ch>
std::vector<std::basic_string<Ch>> ParseDelimitedImpl(std::basic_string_view<Ch> textIn,
                                                      std::basic_string_view<Ch> delimiters,
                                                      bool& found, bool keepRest,
                                                      std::basic_string_view<Ch> stopMarker,
                                                      Ch quoteChar, bool trackLastNonBlank) {
  using Str = std::basic_string<Ch>;
  constexpr Ch kBlank = Ch(' ');
  found = false;
  std::vector<Str> list;
  auto isDelimiter = [&](Ch c) { return delimiters.find(c) != std::basic_string_view<Ch>::npos; };
  // Whether the blank is a delimiter decides how empty fields are treated. If it is, runs of
  // blanks act as one gap, so "a  b" gives two fields; if it is not, every delimiter ends a field,
  // empty or not.
  const bool blankIsDelimiter = isDelimiter(kBlank);

  Str s(textIn);
  // A tab that is no delimiter counts as a blank, so it also separates fields when the blank does.
  // Returned fields contain the replaced blanks.
  if (!isDelimiter(Ch('\t'))) std::replace(s.begin(), s.end(), Ch('\t'), kBlank);

  // 1-based positions, as the rules are stated.
  long start = 1;
  bool inQuote = false;
  bool hold = false;
  Ch lastNonBlank = Ch('A');
  long len = static_cast<long>(s.size());
  auto at = [&](long p) { return s[static_cast<size_t>(p - 1)]; };
  auto markerAt = [&](long p) {
    return !inQuote && !stopMarker.empty() &&
           std::basic_string_view<Ch>(s).substr(static_cast<size_t>(p - 1)).starts_with(stopMarker);
  };

  long p = 1;
  while (p <= len) {
    const Ch c = at(p);
    // Quotes stay in the field; they only stop delimiters and the stop marker from acting. With a
    // comma as delimiter, "a,b",c gives the two fields "a,b" and c, the first still in its quotes.
    // A quoteChar of 0 turns this off.
    if (quoteChar != Ch(0) && c == quoteChar && !hold) {
      inQuote = !inQuote;
      // A quote at the very end (closing, or a stray one opening): look at this position
      // once more so that it ends the last field with the quote inside.
      if (p == len) hold = true;
    } else if ((isDelimiter(c) && !inQuote) ||
               (p == len && (c != Ch('/') || !markerAt(p)))) {
      // The last position ends the last field, a final '/' included, unless a stop
      // marker starts there.
      if (trackLastNonBlank && blankIsDelimiter && p > 1 && at(p - 1) != kBlank)
        lastNonBlank = at(p - 1);
      const bool cIsDelimiter = isDelimiter(c);
      // A delimiter is left out of the field, but a last character that is no delimiter belongs to
      // it, hence the extra 1.
      const long count = cIsDelimiter ? p - start : p - start + 1;
      Str field = CopyText<Ch>(s, start, count);
      bool add = !IsBlankText<Ch>(field) || !blankIsDelimiter;
      // With blank and comma as delimiters, an empty field is kept when a non-blank delimiter
      // follows another delimiter. In "a,,b" the second comma directly follows the first, so an
      // empty field is added. In "a, ,b" a blank lies between, and lastNonBlank, still the comma,
      // adds it. In "a ,b" lastNonBlank is a, so the blank and comma act as one gap.
      if (!add && c != kBlank && p > 1 && (at(p - 1) != kBlank || isDelimiter(lastNonBlank)))
        add = true;
      if (add) list.push_back(std::move(field));
      start = p + 1;
      // Ending the field releases the hold; while it is set p does not advance, so the loop would
      // otherwise never end.
      hold = false;
    } else if (markerAt(p)) {
      // Reached only when the character is not an active delimiter, as that test comes first. The
      // text from the marker on is cut off, and with keepRest it becomes a field of its own,
      // marker included.
      found = true;
      Str field = CopyText<Ch>(s, start, p - start);
      if ((!field.empty() || !blankIsDelimiter) && c != kBlank) list.push_back(std::move(field));
      if (keepRest) list.push_back(s.substr(static_cast<size_t>(p - 1)));
      s.resize(static_cast<size_t>(p - 1));
      len = p - 1;
      break;
    }
    if (!hold) ++p;
  }

  // A delimiter in the last place has an empty field after it, which the loop cannot see: "a,b,"
  // gives a, b and an empty field. A trailing blank delimiter adds none.
  if (!s.empty()) {
    const Ch last = s.back();
    if (isDelimiter(last) && (!blankIsDelimiter || last != kBlank)) list.emplace_back();
  }
  return list;
}

// In "<a>xy</a>" with the markers <a> and </a>, the value starts at offset 3 and ends at 5, giving
// xy, and endPos becomes 9, the offset just past the end marker. With no end marker in the text,
// the value runs to the end and the result is still true.
template <class Ch>
bool ExtractBetweenImpl(std::basic_string_view<Ch> text, std::basic_string_view<Ch> startMarker,
                        std::basic_string<Ch>& result, int& endPos,
                        std::basic_string_view<Ch> endMarker) {
  constexpr size_t npos = std::basic_string_view<Ch>::npos;
  result.clear();
  if (startMarker.empty()) return false;
  const size_t s = text.find(startMarker);
  if (s == npos) return false;
  // A blank end marker is refused only once the start marker was found; either way the result is
  // empty and the return false.
  if (IsBlankText<Ch>(endMarker)) return false;
  const size_t from = s + startMarker.size();
  // The end marker is looked for after the start marker: an end marker before it (or
  // the same marker text for both ends) must not cut the value short.
  const size_t e = text.find(endMarker, from);
  if (e != npos) {
    result.assign(text.substr(from, e - from));
    // endPos keeps the caller's value when no end marker is found or when it starts at the very
    // last character, so callers should set it beforehand.
    if (e + 1 < text.size())
      endPos = static_cast<int>(std::min(e + endMarker.size(), text.size()));
  } else {
    result.assign(text.substr(from));
  }
  return true;
}

template <class Ch>
bool IsSheetNameCharT(Ch c) {
  return !(c == Ch('*') || c == Ch('/') || c == Ch('?') || c == Ch('[') || c == Ch('\\') ||
           c == Ch(']'));
}

// With replace set, the answer is true for any text, because each refused character has become an
// underscore. Without it the text is left alone and only judged. An empty text passes.
template <class Ch>
bool CheckSheetNameImpl(std::basic_string<Ch>& text, bool replace) {
  bool ok = true;
  for (Ch& c : text) {
    if (!IsSheetNameCharT(c)) {
      ok = false;
      if (replace) c = Ch('_');
    }
  }
  return ok || replace;
}

// Checks the number grammar [+-]digits[sep digits][(e|E)[+-]digits] (at least one
// mantissa digit) on a text with surrounding blanks removed, and rewrites it with '.' as
// separator for from_chars.
bool NormaliseReal(std::string_view text, char sep, std::string& out) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  out.clear();
  size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    // A plus sign is accepted but not copied, since from_chars does not take a leading plus. With
    // a comma as separator, "+1,5E+03" becomes "1.5e03".
    if (text[i] == '-') out += '-';
    ++i;
  }
  int mantissaDigits = 0;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
    out += text[i++];
    ++mantissaDigits;
  }
  if (i < text.size() && text[i] == sep) {
    out += '.';
    ++i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
      out += text[i++];
      ++mantissaDigits;
    }
  }
  // Digits may stand on either side of the separator alone, so ".5" and "5." pass, while a lone
  // separator or sign fails.
  if (mantissaDigits == 0) return false;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    out += 'e';
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
      if (text[i] == '-') out += '-';
      ++i;
    }
    int expDigits = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
      out += text[i++];
      ++expDigits;
    }
    if (expDigits == 0) return false;
  }
  // Anything left over refuses the whole text, so "12abc" and "1 2" are errors and not the number
  // at their start.
  return i == text.size();
}

template <class T>
bool ParseReal(std::string_view text, char sep, T& value) {
  // The value is 0 after each failure, and v is copied over only once all tests have passed.
  value = 0;
  std::string norm;
  if (!NormaliseReal(text, sep, norm)) return false;
  T v{};
  auto res = std::from_chars(norm.data(), norm.data() + norm.size(), v, std::chars_format::general);
  // A text with correct grammar can still fail here: 1e99 does not fit a float, and from_chars
  // reports it as out of range.
  if (res.ec != std::errc() || res.ptr != norm.data() + norm.size() || !std::isfinite(v)) return false;
  value = v;
  return true;
}

template <class Ch>
bool ParseInt(std::basic_string_view<Ch> text, int32_t& value) {
  value = 0;
  while (!text.empty() && text.front() == Ch(' ')) text.remove_prefix(1);
  while (!text.empty() && text.back() == Ch(' ')) text.remove_suffix(1);
  bool negative = false;
  size_t i = 0;
  if (i < text.size() && (text[i] == Ch('+') || text[i] == Ch('-'))) {
    negative = text[i] == Ch('-');
    ++i;
  }
  // Empty text and a lone sign stop here, so the loop below sees at least one character.
  if (i == text.size()) return false;
  int64_t v = 0;
  for (; i < text.size(); ++i) {
    const Ch c = text[i];
    if (c < Ch('0') || c > Ch('9')) return false;
    v = v * 10 + (c - Ch('0'));
    // The limit is one above the largest int32 value so that -2147483648 can pass; the same digits
    // without the minus are refused by the range test after the loop. Leaving early also keeps v
    // far from overflowing 64 bits, however long the text.
    if (v > int64_t{std::numeric_limits<int32_t>::max()} + 1) return false;
  }
  if (negative) v = -v;
  if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
    return false;
  value = static_cast<int32_t>(v);
  return true;
}

// The colon counts too, so a drive prefix such as C: is split from a name that follows it
// directly.
bool IsSeparatorChar(char16_t c) { return c == u'\\' || c == u'/' || c == u':'; }

// Names from files may use '\\' between folders; on this platform the folder separator
// is '/'.
WideString NativePath(WideString path) {
#ifndef _WIN32
  std::replace(path.begin(), path.end(), u'\\', u'/');
#endif
  return path;
}

// The error_code overload turns an access error into false instead of an exception. A folder of
// that name does not count as a file.
bool IsExistingFile(const WideString& path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(std::filesystem::path(WideToUTF8(path)), ec);
}

}  // namespace

// ---------------------------------------------------------------------------
// StringClass: splitting and joining

std::vector<std::string> StringClass::ParseDelimited(std::string_view text, std::string_view delimiters,
                                                     bool& found, bool keepRest,
                                                     std::string_view stopMarker, char quoteChar) {
  return ParseDelimitedImpl<char>(text, delimiters, found, keepRest, stopMarker, quoteChar, true);
}

std::vector<std::string> StringClass::SplitAtChar(std::string_view text, char delimiter) {
  bool found = false;
  // An empty stop marker and a zero quote character switch both features off, so found could only
  // be false and is dropped.
  return ParseDelimited(text, std::string_view(&delimiter, 1), found, false, {}, '\0');
}

std::vector<std::string> StringClass::SplitAtChars(std::string_view text, std::string_view delimiters) {
  bool found = false;
  return ParseDelimited(text, delimiters, found, false, {}, '\0');
}

std::vector<std::string> StringClass::SplitQuoted(std::string_view text, std::string_view delimiters,
                                                  char quoteChar) {
  bool found = false;
  return ParseDelimited(text, delimiters, found, false, {}, quoteChar);
}

std::vector<std::string> StringClass::SplitQuotedStopAt(std::string_view text,
                                                        std::string_view delimiters,
                                                        std::string_view stopMarker, char quoteChar) {
  bool found = false;
  return ParseDelimited(text, delimiters, found, false, stopMarker, quoteChar);
}

std::vector<std::string> StringClass::SplitQuotedStopAtKeepRest(std::string_view text,
                                                                std::string_view delimiters,
                                                                bool keepRest,
                                                                std::string_view stopMarker,
                                                                char quoteChar) {
  bool found = false;
  // keepRest has an effect only when the stop marker occurs; otherwise the list is the same as
  // without it.
  return ParseDelimited(text, delimiters, found, keepRest, stopMarker, quoteChar);
}

// Walks the text like the splitter but counts fields and does not store them. Every character of
// quoteChars toggles the same quote state, so one kind can close what another opened. A non-blank
// delimiter always counts a field here: with blank and comma as delimiters, "a ,b" counts 3 where
// ParseDelimited returns two fields.
int StringClass::CountDelimited(std::string_view text, bool stopAtTwo, bool keepRest,
                                std::string_view stopMarker, std::string_view quoteChars,
                                std::string_view delimiters) {
  auto isDelimiter = [&](char c) { return delimiters.find(c) != std::string_view::npos; };
  auto isQuote = [&](char c) { return quoteChars.find(c) != std::string_view::npos; };
  const bool blankIsDelimiter = isDelimiter(' ');
  std::string s(text);
  if (!isDelimiter('\t')) std::replace(s.begin(), s.end(), '\t', ' ');

  int count = 0;
  long start = 1;
  bool inQuote = false;
  bool hold = false;
  long len = static_cast<long>(s.size());
  auto at = [&](long p) { return s[static_cast<size_t>(p - 1)]; };
  long p = 1;
  while (p <= len) {
    const char c = at(p);
    if (isQuote(c) && !hold) {
      inQuote = !inQuote;
      if (p == len) hold = true;
    } else if ((isDelimiter(c) && !inQuote) || p == len) {
      const long n = isDelimiter(c) ? p - start : p - start + 1;
      const std::string field = CopyText<char>(s, start, n);
      if (!IsBlankText<char>(field) || !blankIsDelimiter || c != ' ') ++count;
      start = p + 1;
      hold = false;
    } else if (!inQuote && !stopMarker.empty() &&
               std::string_view(s).substr(static_cast<size_t>(p - 1)).starts_with(stopMarker)) {
      if ((p - start > 0 || !blankIsDelimiter) && c != ' ') ++count;
      if (keepRest) ++count;
      s.resize(static_cast<size_t>(p - 1));
      len = p - 1;
      break;
    }
    // Callers that only ask whether there is more than one field are spared the rest of a long
    // text.
    if (stopAtTwo && count >= 2) return 2;
    if (!hold) ++p;
  }
  if (!s.empty()) {
    const char last = s.back();
    if (isDelimiter(last) && (!blankIsDelimiter || last != ' ')) ++count;
  }
  // The marker branch leaves the loop past the early return and can add two at once, and a
  // trailing delimiter adds one more, so the limit is applied again.
  if (stopAtTwo && count > 2) count = 2;
  return count;
}

std::string StringClass::ReDelimit(std::string_view text, std::string_view delimiters, bool keepRest,
                                   std::string_view stopMarker, char quoteChar,
                                   std::string_view newSeparator) {
  std::string result;
  if (text.empty()) return result;
  const auto fields = SplitQuotedStopAtKeepRest(text, delimiters, keepRest, stopMarker, quoteChar);
  for (size_t i = 0; i < fields.size(); ++i) {
    // The separator goes only between fields. Fields keep their quotes, so a quoted field that
    // holds the new separator can still be told apart when the result is split with the same quote
    // character.
    if (i > 0) result += newSeparator;
    result += fields[i];
  }
  return result;
}

// The positions are one-based column starts: 1, 4, 6 cut "abcdefgh" into abc, de and fgh. Text
// before the first position is dropped, and a position not below its successor gives an empty
// field, so the list has as many entries as there are positions.
std::vector<std::string> StringClass::SplitAtPositions(std::string_view text,
                                                       const std::vector<int>& positions) {
  std::vector<std::string> list;
  if (positions.empty()) return list;
  list.reserve(positions.size());
  for (size_t i = 0; i + 1 < positions.size(); ++i)
    list.push_back(CopyText<char>(text, positions[i], static_cast<long>(positions[i + 1]) - positions[i]));
  list.push_back(CopyText<char>(text, positions.back(), static_cast<long>(text.size()) + 1));
  return list;
}

// The two lists must be different objects: appending to the list being walked would invalidate the
// loop's iterators.
void StringClass::MoveItems(std::vector<std::string>& target, std::vector<std::string>& source) {
  for (auto& item : source) target.push_back(std::move(item));
  source.clear();
}

void StringClass::TrimListItems(std::vector<std::string>& list) {
  // The trimmed view points into item itself, so a separate string is built first and then
  // assigned.
  for (auto& item : list) item = std::string(TrimView<char>(item));
}

// ---------------------------------------------------------------------------
// Quotes

std::string StringClass::UnquoteText(std::string_view text) {
  // One character cannot be both the opening and the closing quote, so a lone quote comes back
  // unchanged. Just one matching pair is removed, and blanks outside the quotes prevent it.
  if (text.size() > 1) {
    if (text.front() == '\'' && text.back() == '\'') return std::string(text.substr(1, text.size() - 2));
    if (text.front() == '"' && text.back() == '"') return std::string(text.substr(1, text.size() - 2));
  }
  return std::string(text);
}

void StringClass::ExtractQuotedItems(std::vector<std::string>& list) {
  for (auto& item : list) item = UnquoteText(item);
}

void StringClass::CleanQuotedItems(std::vector<std::string>& list, char quoteChar) {
  const std::string doubled(2, quoteChar);
  // Going backwards keeps the indices still to be visited valid when an item is erased.
  for (size_t i = list.size(); i-- > 0;) {
    std::string item(TrimView<char>(list[i]));
    // Emptiness is tested before the quotes come off: a blank item disappears, while a pair of
    // quotes with nothing inside stays as an empty item.
    if (item.empty()) {
      list.erase(list.begin() + static_cast<long>(i));
      continue;
    }
    if (item.size() > 1 && item.front() == quoteChar && item.back() == quoteChar)
      item = item.substr(1, item.size() - 2);
    // Each doubled quote becomes one, and the search goes on after the one that was kept, so that
    // it is not paired again. Four quotes in a row thus become two, not one.
    for (size_t pos = item.find(doubled); pos != std::string::npos; pos = item.find(doubled, pos + 1))
      item.erase(pos, 1);
    list[i] = std::move(item);
  }
}

// ---------------------------------------------------------------------------
// Markers and tags

std::string StringClass::TagName(std::string_view name, bool isOpening) {
  std::string s = isOpening ? "<" : "</";
  s += name;
  s += '>';
  return s;
}

// The name is trimmed and put in capitals, the value is inserted as it is: value 5 with name " dim
// " gives <DIM>5</DIM>.
std::string StringClass::TaggedText(std::string_view value, std::string_view name) {
  std::string n(TrimView<char>(name));
  for (char& c : n) c = UpperAscii(c);
  std::string s = TagName(n, true);
  s += value;
  s += TagName(n, false);
  return s;
}

bool StringClass::ExtractBetween(std::string_view text, std::string_view startMarker,
                                 std::string& result, int& endPos, std::string_view endMarker) {
  return ExtractBetweenImpl<char>(text, startMarker, result, endPos, endMarker);
}

std::string StringClass::TextBefore(std::string_view text, std::string_view marker) {
  // An empty marker is treated like a missing one, and the whole trimmed text is returned.
  // Searching for it would match at offset 0 and give an empty result.
  const size_t p = marker.empty() ? std::string_view::npos : text.find(marker);
  return std::string(TrimView<char>(text.substr(0, p)));
}

std::string StringClass::TailFrom(std::string_view text, int from) {
  // A start below 1 gives the whole text, one past the end an empty string.
  return CopyText<char>(text, from, static_cast<long>(text.size()) + 1);
}

std::string StringClass::ReplaceFirst(std::string_view text, std::string_view pattern,
                                      std::string_view replacement) {
  std::string s(text);
  // An empty pattern would be found at offset 0, and the replacement would be put in front of the
  // text.
  if (pattern.empty()) return s;
  const size_t p = s.find(pattern);
  if (p != std::string::npos) s.replace(p, pattern.size(), replacement);
  return s;
}

std::string StringClass::DeleteFirst(std::string_view text, std::string_view pattern) {
  return ReplaceFirst(text, pattern, {});
}

bool StringClass::IsBlankOrComment(std::string_view line, std::string_view marker) {
  const std::string_view t = TrimView<char>(line);
  // Every text starts with an empty marker, so without the extra test an empty marker would make
  // each line a comment.
  return t.empty() || (!marker.empty() && t.starts_with(marker));
}

StringClass::NameAndSingle StringClass::SplitNameAndSingle(std::string_view text, char sepChar) {
  NameAndSingle r;
  // The last separator counts, so the name may contain the character itself: "a=b=2.5" split at =
  // gives the name a=b and the value 2.5.
  const size_t p = text.rfind(sepChar);
  if (p == std::string_view::npos) {
    r.Name = std::string(TrimView<char>(text));
    return r;
  }
  r.Name = std::string(TrimView<char>(text.substr(0, p)));
  // The number has to use the decimal separator of the locale settings. If it cannot be read, the
  // name is still filled in and Value is 0.
  r.Ok = TryStrToSingle(TrimView<char>(text.substr(p + 1)), r.Value);
  return r;
}

StringClass::NameAndInteger StringClass::SplitNameAndInteger(std::string_view text, char sepChar) {
  NameAndInteger r;
  const size_t p = text.rfind(sepChar);
  if (p == std::string_view::npos) {
    r.Name = std::string(TrimView<char>(text));
    return r;
  }
  r.Name = std::string(TrimView<char>(text.substr(0, p)));
  r.Ok = TryValToInt(TrimView<char>(text.substr(p + 1)), r.Value);
  return r;
}

// ---------------------------------------------------------------------------
// Numbers and identifiers

bool StringClass::TryStrToSingle(std::string_view text, float& value) {
  // The TryStr functions follow the locale's decimal separator and the TryVal ones always take a
  // point, so "1,5" can be read only here, and only where the separator is a comma.
  return ParseReal(text, LocaleFormatSettings().DecimalSeparator, value);
}

bool StringClass::TryStrToDouble(std::string_view text, double& value) {
  return ParseReal(text, LocaleFormatSettings().DecimalSeparator, value);
}

bool StringClass::TryValToSingle(std::string_view text, float& value) {
  return ParseReal(text, '.', value);
}

// Shortens a UTF-8 text to at most maxBytes without cutting a character in two. The bytes 61 C3 A9
// with a limit of 2 would be cut before A9, so the cut moves back to C3 and only 61 is left.
std::string LeadingCharacters(std::string_view text, std::size_t maxBytes) {
  if (text.size() <= maxBytes) return std::string(text);
  const auto continuation = [&](std::size_t i) {
    return (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80;
  };
  std::size_t end = maxBytes;
  // The byte at the cut exists, as the text is longer than maxBytes. Unless it is a continuation
  // byte, the cut already lies between two characters.
  if (continuation(end)) {
    // A sequence is at most four bytes: back off to its lead byte, if there is one.
    std::size_t start = end;
    while (start > 0 && end - start < 3 && continuation(start)) --start;
    // If stepping back meets no lead byte, the text is not proper UTF-8 there and the cut stays at
    // maxBytes.
    if (!continuation(start) && static_cast<unsigned char>(text[start]) >= 0xC2) end = start;
  }
  return std::string(text.substr(0, end));
}

bool StringClass::TryValToDouble(std::string_view text, double& value) {
  return ParseReal(text, '.', value);
}

bool StringClass::TryValToInt(std::string_view text, int32_t& value) {
  return ParseInt<char>(text, value);
}

std::string StringClass::FormatReal(int width, int decimals, bool useFixedStr, float value) {
  return useFixedStr ? FormatRealStr(width, decimals, value)
                     : FormatRealWithDecimals(width, decimals, value);
}

std::string StringClass::TrimTrailingZeros(std::string_view text) {
  std::string s(text);
  // A number in scientific notation keeps its exponent digits.
  if (s.find('.') == std::string::npos || s.find_first_of("eE") != std::string::npos) return s;
  while (!s.empty() && s.back() == '0') s.pop_back();
  // The point goes only after the zeros: "2.500" becomes 2.5 and "3.000" becomes 3. A text without
  // a point returned earlier, so 100 keeps its zeros.
  if (!s.empty() && s.back() == '.') s.pop_back();
  return s;
}

// Counts through 1 to 9 and then A to Z; after Z it starts again at 1 and sets carry. Zero is
// never produced, and a blank or other character below 0 becomes 1, which is how an identifier
// grows into its padding.
char StringClass::NextIDChar(char ch, bool& carry) {
  carry = false;
  const int next = static_cast<unsigned char>(ch) + 1;
  if (next <= '0') return '1';
  if (next > '9' && next < 'A') return 'A';
  if (next <= 'Z') return static_cast<char>(next);
  carry = true;
  return '1';
}

std::string StringClass::IncrementID(std::string_view text, int width) {
  std::string r(TrimView<char>(text));
  for (char& c : r) c = UpperAscii(c);
  // An empty text starts the sequence: 1, set to the right within the width.
  if (r.empty()) {
    r = "1";
    if (width > 1) r.insert(0, static_cast<size_t>(width - 1), ' ');
    return r;
  }
  if (width < 0) width = 0;
  if (static_cast<int>(r.size()) < width) r.insert(0, static_cast<size_t>(width) - r.size(), ' ');
  // A text longer than the width loses characters at its right end before it is counted up.
  r.resize(static_cast<size_t>(width));
  // Starting with the carry set adds one to the last place, and the loop moves left while places
  // overflow. "AZ" with width 2 becomes B1. When the first place overflows too, the carry is lost,
  // so ZZ becomes 11; with width 3 the padding takes it and gives 111.
  bool carry = true;
  for (int i = width - 1; i >= 0 && carry; --i)
    r[static_cast<size_t>(i)] = NextIDChar(r[static_cast<size_t>(i)], carry);
  return r;
}

std::string StringClass::RandomText(int length) {
  static constexpr char kChars[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  // One engine per thread needs no lock, and it is seeded just once, on the thread's first call.
  thread_local std::mt19937 engine{std::random_device{}()};
  // Both bounds are included, matching the 36 characters and leaving out the string's terminating
  // zero.
  std::uniform_int_distribution<int> pick(0, 35);
  std::string s;
  for (int i = 0; i < length; ++i) s += kChars[pick(engine)];
  return s;
}

std::string StringClass::RemoveBlanks(std::string_view text) {
  // Removes blanks and no-break spaces. Texts are UTF-8: the no-break space is the pair
  // C2 A0, and a byte A0 inside another character (such as C3 A0) is kept; a stray A0
  // byte (an 8-bit no-break space) goes too.
  std::string s;
  s.reserve(text.size());
  const auto byteAt = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  for (size_t i = 0; i < text.size();) {
    const unsigned char b = byteAt(i);
    size_t n = 1;
    if (b >= 0xC2 && b <= 0xF4) {
      const size_t want = b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
      size_t k = 1;
      while (k < want && i + k < text.size() && (byteAt(i + k) & 0xC0) == 0x80) ++k;
      // Only a complete sequence is taken as one character. A broken one leaves n at 1, so its
      // lead byte is copied alone and the bytes after it are judged one by one.
      if (k == want) n = want;
    }
    const bool isBlank = (n == 1 && (b == 0x20 || b == 0xA0)) || (n == 2 && b == 0xC2 && byteAt(i + 1) == 0xA0);
    if (!isBlank) s.append(text.substr(i, n));
    i += n;
  }
  return s;
}

// ---------------------------------------------------------------------------
// File and sheet names

bool StringClass::IsValidFileNameChar(char ch, bool allowDots, bool allowPath) {
  switch (ch) {
    case '"':
    case '*':
    case '/':
    case '<':
    case '>':
    case '?':
    case '|':
      return false;
    case ':':
    case '\\':
      // Colon and backslash pass as parts of a path, while the forward slash is refused above
      // whatever the flags.
      return allowPath;
    case '.':
      return allowDots;
    default:
      return true;
  }
}

bool StringClass::IsPlainFileNameChar(char ch) { return IsValidFileNameChar(ch, false, false); }

// An empty text passes, since there is no character to refuse; callers that need a name have to
// test for that themselves.
bool StringClass::IsValidFileNameText(std::string_view text, bool allowDots, bool allowPath) {
  return std::all_of(text.begin(), text.end(),
                     [&](char c) { return IsValidFileNameChar(c, allowDots, allowPath); });
}

bool StringClass::IsPlainFileName(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return IsPlainFileNameChar(c); });
}

// Dots are replaced as well, so an extension does not survive: "a.b:c" becomes a_b_c. The length
// in bytes stays the same.
std::string StringClass::ToFileNameText(std::string_view text) {
  std::string s(text);
  for (char& c : s)
    if (!IsPlainFileNameChar(c)) c = '_';
  return s;
}

bool StringClass::IsSheetNameChar(char ch) { return IsSheetNameCharT(ch); }

bool StringClass::CheckSheetName(std::string& text, bool replace) {
  return CheckSheetNameImpl(text, replace);
}

// Meant for the result of a failed call: ShellExecute reports success with values above 32, and
// those would get the default text as well.
std::string StringClass::ShellExecuteErrorText(int code) {
  switch (code) {
    case 0: return "Windows is out of memory or resources.";
    case 2: return "The specified file was not found.";
    case 3: return "The specified path was not found.";
    case 5: return "Access denied.";
    case 8: return "There was not enough memory to complete the operation.";
    case 11: return "The .EXE file is invalid.";
    case 26: return "A sharing violation occurred.";
    case 27: return "The filename association is incomplete or invalid.";
    case 28: return "The DDE transaction could not be completed because the request timed out.";
    case 29: return "The DDE transaction failed.";
    case 30:
      return "The DDE transaction could not be completed because other DDE transactions were being "
             "processed.";
    case 31: return "There is no application associated with the given filename extension.";
    case 32: return "The specified DLL was not found.";
    default: return "An unknown error occurred.";
  }
}

// ---------------------------------------------------------------------------
// WideStringClass

WideString WideStringClass::TagName(std::u16string_view name, bool isOpening) {
  WideString s = isOpening ? u"<" : u"</";
  s += name;
  s += u'>';
  return s;
}

bool WideStringClass::CheckSheetName(WideString& text, bool replace) {
  return CheckSheetNameImpl(text, replace);
}

bool WideStringClass::ExtractBetween(std::u16string_view text, std::u16string_view startMarker,
                                     WideString& result, int& endPos, std::u16string_view endMarker) {
  return ExtractBetweenImpl<char16_t>(text, startMarker, result, endPos, endMarker);
}

std::vector<WideString> WideStringClass::ParseDelimited(std::u16string_view text,
                                                        std::u16string_view delimiters, bool& found,
                                                        bool keepRest, std::u16string_view stopMarker,
                                                        char16_t quoteChar) {
  // Without tracking of the last non-blank character, blank and comma as delimiters split "a, ,b"
  // into two fields, where the 8-bit version returns an empty one between them.
  return ParseDelimitedImpl<char16_t>(text, delimiters, found, keepRest, stopMarker, quoteChar, false);
}

std::vector<WideString> WideStringClass::SplitAtChars(std::u16string_view text,
                                                      std::u16string_view delimiters) {
  bool found = false;
  return ParseDelimited(text, delimiters, found, false, {}, u'\0');
}

std::vector<WideString> WideStringClass::SplitQuoted(std::u16string_view text,
                                                     std::u16string_view delimiters, char16_t quoteChar) {
  bool found = false;
  return ParseDelimited(text, delimiters, found, false, {}, quoteChar);
}

bool WideStringClass::TryStrToIntStrict(std::u16string_view text, int32_t& value) {
  value = 0;
  // Control characters at the ends go too, so a number followed by a line break is accepted here,
  // while TryValToInt strips spaces only and refuses it.
  text = TrimView<char16_t>(text);
  if (text.empty()) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    const bool digit = c >= u'0' && c <= u'9';
    const bool sign = i == 0 && (c == u'+' || c == u'-');
    if (!digit && !sign) return false;
  }
  return ParseInt<char16_t>(text, value);
}

WideString WideStringClass::StripQuotePair(char16_t openChar, char16_t closeChar,
                                           std::u16string_view text) {
  // If both quote characters are the same, a text of just that one character matches at front and
  // back and gives an empty string; UnquoteText would return it unchanged.
  if (!text.empty() && text.front() == openChar && text.back() == closeChar)
    return text.size() >= 2 ? WideString(text.substr(1, text.size() - 2)) : WideString();
  return WideString(text);
}

WideString WideStringClass::StripQuotes(char16_t quoteChar, std::u16string_view text) {
  return StripQuotePair(quoteChar, quoteChar, text);
}

// Breaks a text into lines whose length grows with the root of the text length: 100 characters
// with ratio 4 give the root of 400, so lines of about 20. The break is inserted after a blank and
// nothing is removed.
WideString WideStringClass::WrapTextBalanced(std::u16string_view text, int minWidth, double ratio) {
  WideString result(text);
  const std::u16string_view trimmed = TrimView<char16_t>(text);
  if (trimmed.find(u' ') == std::u16string_view::npos) return result;

  // A negative ratio is raised to 0 before the root is taken. The length is then at least minWidth
  // and at least 1, so the limit computed below does not fall before the line's start.
  long lineLength = std::lround(std::sqrt(static_cast<double>(text.size()) * std::max(ratio, 0.0)));
  lineLength = std::max<long>(lineLength, minWidth);
  lineLength = std::max<long>(lineLength, 1);

  // 0-based index of the first character of the current line.
  size_t start = 0;
  auto isBlank = [&](size_t i) { return result[i] == u' '; };
  auto hasNonBlank = [&](size_t from, size_t to) {  // in [from, to)
    for (size_t i = from; i < to; ++i)
      if (!isBlank(i)) return true;
    return false;
  };
  // A rest that is at most one character longer than a line is left whole. The size is read anew
  // each time, since every break makes the text two characters longer.
  while (static_cast<long>(result.size()) > static_cast<long>(start) + 1 + lineLength) {
    // A break goes after a blank j; the line [start, j] must hold a word and text must
    // follow, so that no line is empty or made of blanks only.
    const size_t limit = std::min(result.size() - 1, start + static_cast<size_t>(lineLength) - 1);
    size_t j = std::u16string_view::npos;
    // Searching back from the limit finds the last usable blank, which makes the line as long as
    // possible. With length 4, "aaa bbb ccc" breaks after the blank at index 3 and, with the next
    // line starting at 6, after the one at 9.
    for (size_t i = limit + 1; i-- > start;) {
      if (isBlank(i) && hasNonBlank(start, i) && hasNonBlank(i + 1, result.size())) {
        j = i;
        break;
      }
    }
    if (j == std::u16string_view::npos) {
      // The first word is longer than a line: it stays whole and the break follows it.
      for (size_t i = start; i < result.size(); ++i) {
        if (isBlank(i) && hasNonBlank(start, i) && hasNonBlank(i + 1, result.size())) {
          j = i;
          break;
        }
      }
    }
    // No blank is left that has words on both sides, so the rest stays on one line.
    if (j == std::u16string_view::npos) break;
    // Blanks stay at the end of the line they end.
    while (j + 1 < result.size() && isBlank(j + 1)) ++j;
    result.insert(j + 1, u"\r\n");
    // Skips the blank at j and the two characters of the line break.
    start = j + 3;
  }
  return result;
}

// ---------------------------------------------------------------------------
// Blanks and ASCII letter case

std::string_view TrimBlankView(std::string_view text) { return TrimView(text); }

std::u16string_view TrimBlankView(std::u16string_view text) { return TrimView(text); }

std::string TrimBlank(std::string_view text) { return std::string(TrimView(text)); }

bool IsBlankOnlyText(std::string_view text) { return IsBlankText(text); }

bool IsBlankOnlyText(std::u16string_view text) { return IsBlankText(text); }

char AsciiUpperChar(char c) { return UpperAscii(c); }

char16_t AsciiUpperChar(char16_t c) { return UpperAscii(c); }

char AsciiLowerChar(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::string AsciiUpperText(std::string_view text) {
  std::string result(text);
  for (char& c : result) c = UpperAscii(c);
  return result;
}

WideString AsciiUpperText(std::u16string_view text) {
  WideString result(text);
  for (char16_t& c : result) c = UpperAscii(c);
  return result;
}

std::string AsciiLowerText(std::string_view text) {
  std::string result(text);
  for (char& c : result) c = AsciiLowerChar(c);
  return result;
}

// Letters outside ASCII have to match byte for byte, so an accented capital differs from its small
// form.
bool AsciiSameText(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (UpperAscii(a[i]) != UpperAscii(b[i])) return false;
  }
  return true;
}

// Compares in capitals, so an underscore sorts after the letters. The unsigned conversion puts
// UTF-8 bytes after all ASCII characters whether or not char is signed. If one text begins with
// the other, the shorter comes first.
int AsciiCompareText(std::string_view a, std::string_view b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const auto ca = static_cast<unsigned char>(UpperAscii(a[i]));
    const auto cb = static_cast<unsigned char>(UpperAscii(b[i]));
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

// ---------------------------------------------------------------------------
// UTF-8

WideString UTF8ToWide(std::string_view text) {
  WideString out;
  // Enough for any input: one to three bytes give one unit, four bytes give two, and a question
  // mark stands for at least one byte.
  out.reserve(text.size());
  const size_t n = text.size();
  auto byteAt = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  size_t i = 0;
  while (i < n) {
    const unsigned char b = byteAt(i);
    if (b < 0x80) {
      out += static_cast<char16_t>(b);
      ++i;
      continue;
    }
    size_t need = 0;
    char32_t cp = 0;
    // Allowed range of the first continuation byte (excludes over-long forms, encoded
    // surrogates and code points above 10FFFF).
    unsigned char lo = 0x80, hi = 0xBF;
    if (b >= 0xC2 && b <= 0xDF) {
      need = 1;
      cp = b & 0x1F;
    } else if (b >= 0xE0 && b <= 0xEF) {
      need = 2;
      cp = b & 0x0F;
      if (b == 0xE0) lo = 0xA0;
      if (b == 0xED) hi = 0x9F;
    } else if (b >= 0xF0 && b <= 0xF4) {
      need = 3;
      cp = b & 0x07;
      if (b == 0xF0) lo = 0x90;
      if (b == 0xF4) hi = 0x8F;
    } else {
      // Stray continuation byte, over-long lead C0/C1, or F5..FF.
      out += u'?';
      ++i;
      continue;
    }
    // The loop leaves k at need + 1 only if all continuation bytes were good; otherwise k is the
    // number of bytes used so far. For E2 82 41 it stops at 2, a question mark is written, and 41
    // is then read as the letter A.
    size_t k = 1;
    for (; k <= need; ++k) {
      if (i + k >= n) break;
      const unsigned char c = byteAt(i + k);
      const bool ok = k == 1 ? (c >= lo && c <= hi) : (c & 0xC0) == 0x80;
      if (!ok) break;
      cp = (cp << 6) | (c & 0x3F);
    }
    if (k <= need) {
      // Cut short: one '?' and decoding resumes at the offending byte.
      out += u'?';
      i += k;
      continue;
    }
    if (cp >= 0x10000) {
      // The remaining 20 bits are shared between two surrogates: 1F600 leaves F600, whose upper
      // ten bits are 3D and lower ten 200, giving D83D DE00.
      cp -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (cp >> 10));
      out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    } else {
      out += static_cast<char16_t>(cp);
    }
    i += need + 1;
  }
  return out;
}

std::string WideToUTF8(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  const size_t n = text.size();
  for (size_t i = 0; i < n; ++i) {
    char32_t cp = text[i];
    // The low half of a proper pair is skipped together with its high half, so one met here stands
    // alone.
    if (cp >= 0xDC00 && cp <= 0xDFFF) {
      out += '?';
      continue;
    }
    if (cp >= 0xD800 && cp <= 0xDBFF) {
      if (i + 1 < n && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
        cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
        ++i;
      } else {
        // A lone high surrogate: only it is replaced; the unit after it is kept.
        out += '?';
        continue;
      }
    }
    // The value decides the number of bytes, each continuation byte carrying six bits: E9 gives 3
    // and 29, written as C3 A9.
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      out += static_cast<char>(0xC0 | (cp >> 6));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      out += static_cast<char>(0xE0 | (cp >> 12));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (cp >> 18));
      out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }
  return out;
}

// ---------------------------------------------------------------------------
// Wide free functions

int WideSplitAtTabs(std::u16string_view text, int minCount, std::vector<WideString>& list) {
  // Returns the number of characters in all fields, tabs not counted. A tab at the very end opens
  // no further field, so "a", tab, "b", tab gives two fields and 2. Shorter lists are filled up
  // with empty fields to minCount, longer ones are not cut.
  list.clear();
  int total = 0;
  size_t start = 0;
  while (start < text.size()) {
    size_t tab = text.find(u'\t', start);
    if (tab == std::u16string_view::npos) tab = text.size();
    list.emplace_back(text.substr(start, tab - start));
    total += static_cast<int>(tab - start);
    start = tab + 1;
  }
  while (static_cast<int>(list.size()) < minCount) list.emplace_back();
  return total;
}

// Positions are one-based, in and out, and 0 means not found: looking for b in "abcb" from 3 gives
// 4. An empty subText is never found, although find would report it at once.
int WidePosFrom(std::u16string_view subText, std::u16string_view text, int from) {
  if (subText.empty()) return 0;
  if (from < 1) from = 1;
  if (from > static_cast<int>(text.size())) return 0;
  const size_t p = text.find(subText, static_cast<size_t>(from - 1));
  return p == std::u16string_view::npos ? 0 : static_cast<int>(p) + 1;
}

// ---------------------------------------------------------------------------
// TWideFileNameBrowsingPath

WideString TWideFileNameBrowsingPath::SearchPathForFile(std::u16string_view fileName,
                                                        std::u16string_view defaultExt) const {
  WideString ext = AsciiUpperText(TrimView<char16_t>(defaultExt));
  if (!ext.empty() && ext.front() != u'.') ext.insert(ext.begin(), u'.');

  // The folder part keeps its final separator, so that folder and name together are again the
  // given text.
  size_t sep = fileName.size();
  while (sep > 0 && !IsSeparatorChar(fileName[sep - 1])) --sep;
  const WideString folderOfFile(fileName.substr(0, sep));
  const WideString name(fileName.substr(sep));
  // A text that ends in a separator names no file, and there is nothing to look for.
  if (name.empty()) return {};

  // The second name to try carries the default extension, added or put in place of another one:
  // "data.old" with txt also tries data.TXT. It stays empty when the file already has that
  // extension in any letter case.
  WideString altBase;
  if (!ext.empty()) {
    const size_t dot = name.rfind(u'.');
    if (dot == WideString::npos)
      altBase = name;
    else if (AsciiUpperText(std::u16string_view(name).substr(dot)) != ext)
      altBase = name.substr(0, dot);
  }

  // In one folder the name as given goes before the one with the default extension. An empty
  // folder gets no slash, which would turn a relative name into one at the root.
  auto tryFolder = [&](WideString folder) -> WideString {
    if (!folder.empty() && folder.back() != u'\\' && folder.back() != u'/') folder += u'/';
    WideString candidate = NativePath(folder + name);
    if (IsExistingFile(candidate)) return candidate;
    if (!altBase.empty()) {
      candidate = NativePath(folder + altBase + ext);
      if (IsExistingFile(candidate)) return candidate;
    }
    return {};
  };

  // The file's own folder comes first, then the listed ones in order, the first hit winning. The
  // listed folders are joined with the bare name only; the folder part of fileName is not repeated
  // below them.
  if (WideString f = tryFolder(folderOfFile); !f.empty()) return f;
  for (const WideString& folder : folders_)
    if (WideString f = tryFolder(folder); !f.empty()) return f;
  return {};
}

}  // namespace ky
