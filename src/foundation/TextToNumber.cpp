/*
 * Converts text to numbers and Booleans, and cuts, matches and rewrites text for its callers. The
 * ShortStr functions share one path: PrepareNumberText trims and ungroups, StringClass converts,
 * and the caller's default stands in on failure. The WholeText functions bypass that path and take
 * the text exactly as given. Grouping and decimal characters are asked of LocaleFormatSettings on
 * each call. No function here keeps state between calls; NextDelimitedToken carries its progress
 * in the caller's string.
 */
#include "foundation/TextToNumber.h"

#include <cctype>
#include <charconv>
#include <cmath>

#include "foundation/LocaleSettings.h"
#include "foundation/NumberFormat.h"
#include "foundation/StringClass.h"

namespace ky {

namespace {

// std::from_chars accepts no leading '+', so it is stepped over first. The end pointer must reach
// the end of the text: "12 " stops at the blank and gives nothing, and so does "3000000000" as
// int32_t, which is out of range.
template <typename T>
std::optional<T> WholeTextToNumber(std::string_view text) {
  T value{};
  const char* first = text.data();
  const char* last = text.data() + text.size();
  if (!text.empty() && text.front() == '+') ++first;
  const auto result = std::from_chars(first, last, value);
  if (result.ec != std::errc() || result.ptr != last || first == last) return std::nullopt;
  return value;
}

// Trimmed text without its thousand separators, ready for conversion.
std::string PrepareNumberText(std::string_view text) {
  return RemoveThousandSeparators(TrimBlankView(text));
}

}  // namespace

double ShortStrToRealDef(std::string_view text, double def) {
  bool ok = false;
  return ShortStrToRealCheck(text, ok, def);
}

double ShortStrToRealCheck(std::string_view text, bool& ok, double def) {
  double value = 0;
  ok = StringClass::TryStrToDouble(PrepareNumberText(text), value);
  return ok ? value : def;
}

// The order decides ambiguous entries. Where '.' groups thousands, "1.234" is 1.234 here because
// the '.' reading is tried first; ShortStrToRealCheck alone would ungroup it to 1234. The second
// attempt overwrites ok, so ok tells about the reading that supplied the result.
double DotOrLocaleStrToRealCheck(std::string_view text, bool& ok, double def) {
  double value = 0;
  ok = StringClass::TryValToDouble(TrimBlankView(text), value);
  return ok ? value : ShortStrToRealCheck(text, ok, def);
}

double DotOrLocaleStrToRealDef(std::string_view text, double def) {
  bool ok = false;
  return DotOrLocaleStrToRealCheck(text, ok, def);
}

int32_t ShortStrToIntDef(std::string_view text, int32_t def) {
  int32_t value = 0;
  return StringClass::TryValToInt(PrepareNumberText(text), value) ? value : def;
}

int32_t ShortStrToLongIntDef(std::string_view text, int32_t def) {
  return ShortStrToIntDef(text, def);
}

uint16_t ShortStrToWordDef(std::string_view text, uint16_t def) {
  int32_t value = 0;
  if (!StringClass::TryValToInt(PrepareNumberText(text), value)) return def;
  // The cast keeps the low 16 bits instead of falling back to def: 65537 gives 1 and -1 gives
  // 65535.
  return static_cast<uint16_t>(value);
}

uint8_t ShortStrToByteDef(std::string_view text, uint8_t def) {
  int32_t value = 0;
  if (!StringClass::TryValToInt(PrepareNumberText(text), value)) return def;
  if (value < 0 || value > 255) return def;
  return static_cast<uint8_t>(value);
}

std::optional<int32_t> WholeTextToInt(std::string_view text) {
  return WholeTextToNumber<int32_t>(text);
}

std::optional<int64_t> WholeTextToInt64(std::string_view text) {
  return WholeTextToNumber<int64_t>(text);
}

std::optional<double> WholeTextToReal(std::string_view text) { return WholeTextToNumber<double>(text); }

double ShortStrToRealImplied(std::string_view text, int impliedDecimals) {
  const double value = ShortStrToRealDef(text, 0);
  // A field with its own decimal separator has already placed its decimals and must not be scaled
  // again. A field that does not convert is 0, and scaling leaves it 0.
  if (impliedDecimals < 1 || text.find(LocaleFormatSettings().DecimalSeparator) != std::string_view::npos)
    return value;
  return value / PowerOfTen(impliedDecimals);
}

// Finds the signs first, then strips them from the real part and puts them back through reNegative
// and imNegative. "3 - j4" has one '-' at 2, before the j at 4, so only the imaginary part is
// negative: re 3, im -4, result 5.
double ParseComplexText(std::string_view text, double& re, double& im) {
  // Positions (0-based) of the first two '+' and, when there are fewer than two '+',
  // of the first two '-'.
  auto firstTwo = [&](char sign, size_t& p1, size_t& p2) {
    p1 = text.find(sign);
    p2 = p1 == std::string_view::npos ? p1 : text.find(sign, p1 + 1);
  };
  constexpr size_t npos = std::string_view::npos;
  size_t plus1, plus2, minus1 = npos, minus2 = npos;
  firstTwo('+', plus1, plus2);
  // With two '+' both parts are positive, so the minus positions stay npos.
  if (plus2 == npos) firstTwo('-', minus1, minus2);

  size_t k = text.find('J');
  if (k == npos) k = text.find('j');
  // Without a J the whole text is a real number: im keeps its entry value and the result is re
  // itself, sign included.
  if (k == npos) {
    re = ShortStrToRealDef(text, re);
    return re;
  }

  bool reNegative = false;
  bool imNegative = false;
  const int signs = (plus1 != npos) + (plus2 != npos) + (minus1 != npos) + (minus2 != npos);
  // Two '-' make both parts negative. With one of each, the sign that comes first belongs to the
  // real part: "-3 + j4" gives re -3 and im 4.
  if (minus2 != npos) {
    reNegative = imNegative = true;
  } else if (plus1 != npos && minus1 != npos) {
    if (plus1 < minus1)
      imNegative = true;
    else
      reNegative = true;
  } else if (signs == 1 && minus1 != npos && minus1 < k) {
    imNegative = true;
  }

  std::string rePart;
  for (char c : text.substr(0, k))
    if (c != '+' && c != '-') rePart += c;
  re = std::fabs(ShortStrToRealDef(rePart, re)) * (reNegative ? -1.0 : 1.0);
  im = std::fabs(ShortStrToRealDef(text.substr(k + 1), im)) * (imNegative ? -1.0 : 1.0);
  return std::sqrt(re * re + im * im);
}

bool TextToBoolean(std::string_view text) {
  text = TrimBlankView(text);
  if (text.empty()) return false;
  const char c = AsciiUpperChar(text.front());
  return c == '1' || c == 'C' || c == 'T' || c == 'Y';
}

// Walks left from the decimal separator in steps of four, three digits and a separator. In
// "1,234,567.8" p is 10, so positions 6 and 2 are checked and the result is "1234567.8".
std::string RemoveThousandSeparators(std::string_view text) {
  const TFormatSettings& fs = LocaleFormatSettings();
  const char ts = fs.ThousandSeparator;
  std::string s(text);
  if (ts == '\0' || ts == fs.DecimalSeparator || s.find(ts) == std::string::npos) return s;
  const size_t dp = s.find(fs.DecimalSeparator);
  // p is the 1-based position of the decimal separator (length + 1 when absent).
  const long p = dp == std::string::npos ? static_cast<long>(s.size()) + 1 : static_cast<long>(dp) + 1;
  std::string result = s;
  for (long q = p - 4; q >= 1; q -= 4) {
    const char c = s[static_cast<size_t>(q - 1)];
    // A sign that opens the text ends the groups ("-123,456").
    if (q == 1 && (c == '-' || c == '+')) break;
    // A wrong character at a group position returns the untouched copy, dropping any erasures made
    // so far: "1234,567" comes back whole because position 1 holds '1'.
    if (c != ts) return s;
    // Erasing from right to left keeps the positions still to be visited valid in result; the
    // tests read s, which never shifts.
    result.erase(static_cast<size_t>(q - 1), 1);
  }
  return result;
}

// A '-' counts only before anything else was taken, so "12-5" gives "12". With integerOnly a '.'
// ends the digits like any other character: "12.5" gives "12".
std::string ExtractNumberText(std::string_view text, bool integerOnly) {
  std::string result;
  bool started = false;
  bool ended = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const bool isDigit = c >= '0' && c <= '9';
    if ((isDigit && !ended) || (c == '.' && !integerOnly)) {
      result += c;
      started = true;
    } else if (c == '-' && !started) {
      result += c;
      started = true;
      while (i + 1 < text.size() && text[i + 1] == ' ') ++i;
    } else if (started) {
      ended = true;
    }
  }
  return result;
}

std::string RemoveBlanks(std::string_view text) { return StringClass::RemoveBlanks(text); }

bool StartsWithText(std::string_view text, std::string_view prefix) {
  std::string t = LeftJustifyText(text, 0);
  if (t.size() > prefix.size()) t.resize(prefix.size());
  return AsciiSameText(t, prefix);
}

std::string TextBeforeChar(std::string_view text, char ch) {
  // When ch is absent, find gives npos and substr returns the whole text.
  return std::string(text.substr(0, text.find(ch)));
}

std::u16string WideTextBeforeChar(std::u16string_view text, char16_t ch) {
  return std::u16string(text.substr(0, text.find(ch)));
}

// Works byte by byte with fixed ASCII ranges, so the length is kept and a two-byte UTF-8 letter
// becomes two '_'. A leading digit stays.
std::string ToIdentifierText(std::string_view text) {
  std::string s(text);
  for (char& c : s) {
    const bool ok = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    if (!ok) c = '_';
  }
  return s;
}

// CR LF, a lone CR and a lone LF each become one "<>". DecodeLineBreaks writes CR LF for each
// pair, so a round trip turns lone breaks into CR LF.
std::string EncodeLineBreaks(std::string_view text) {
  std::string s;
  s.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r') {
      s += "<>";
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else if (c == '\n') {
      s += "<>";
    } else {
      s += c;
    }
  }
  return s;
}

std::string DecodeLineBreaks(std::string_view text) {
  std::string s;
  s.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '<' && i + 1 < text.size() && text[i + 1] == '>') {
      s += "\r\n";
      ++i;
    } else {
      s += text[i];
    }
  }
  return s;
}

// With consume, ",,a,b" split at ',' gives "a" and leaves "b"; the next call gives "b", sets atEnd
// and empties the text. Without consume the text stays, so a repeated call gives the same token.
// Quotes do not protect a delimiter; dropQuotes merely leaves them out of the token.
std::string NextDelimitedToken(char delimiter, std::string& text, bool consume, bool& atEnd,
                               bool dropQuotes) {
  atEnd = false;
  if (text.empty()) {
    atEnd = true;
    return std::string();
  }
  size_t i = 0;
  while (i < text.size() && text[i] == delimiter) ++i;
  if (i == text.size()) {
    // Nothing but delimiters: the end is reached, so that a caller looping until AtEnd
    // stops.
    atEnd = true;
    if (consume) text.clear();
    return std::string();
  }
  std::string token;
  for (; i < text.size() && text[i] != delimiter; ++i) {
    if (dropQuotes && (text[i] == '"' || text[i] == '\'')) continue;
    token += text[i];
  }
  if (i >= text.size()) atEnd = true;
  if (consume) {
    if (atEnd)
      text.clear();
    else
      text.erase(0, i + 1);
  }
  return std::string(TrimBlankView(token));
}

// A tab at the very end adds no empty item: "a\tb\t" gives "a" and "b" and returns 2, since tabs
// are not counted. A leading or doubled tab does give an empty item.
int SplitAtTabs(std::string_view text, int minCount, std::vector<std::string>& list) {
  list.clear();
  int total = 0;
  size_t start = 0;
  while (start < text.size()) {
    size_t tab = text.find('\t', start);
    if (tab == std::string_view::npos) tab = text.size();
    list.emplace_back(text.substr(start, tab - start));
    total += static_cast<int>(tab - start);
    start = tab + 1;
  }
  while (static_cast<int>(list.size()) < minCount) list.emplace_back();
  return total;
}

namespace {

bool PieceMatchesAt(std::string_view text, size_t at, std::string_view piece, char anyChar) {
  // This bound keeps text[at + i] inside the text, so callers may pass a piece longer than what
  // remains.
  if (at + piece.size() > text.size()) return false;
  for (size_t i = 0; i < piece.size(); ++i)
    if (piece[i] != anyChar && piece[i] != text[at + i]) return false;
  return true;
}

}  // namespace

// The mask is cut at each anyRun: the head must match at the start, the last piece at the end, and
// the pieces between in order. A mask without anyRun must have the text's length, and an empty
// mask matches nothing, not even an empty text.
bool WildcardMatch(std::string_view text, std::string_view mask, char anyChar, char anyRun) {
  size_t run = mask.find(anyRun);
  if (run == std::string_view::npos)
    return !mask.empty() && text.size() == mask.size() && PieceMatchesAt(text, 0, mask, anyChar);

  const std::string_view head = mask.substr(0, run);
  if (!PieceMatchesAt(text, 0, head, anyChar)) return false;
  size_t pos = head.size();
  for (;;) {
    while (run < mask.size() && mask[run] == anyRun) ++run;
    if (run == mask.size()) return true;  // mask ends with AnyRun
    const size_t next = mask.find(anyRun, run);
    const std::string_view piece = mask.substr(run, next == std::string_view::npos ? next : next - run);
    if (next == std::string_view::npos) {
      // Last piece: must match the end of the remaining text.
      if (text.size() - pos < piece.size()) return false;
      return PieceMatchesAt(text, text.size() - piece.size(), piece, anyChar);
    }
    bool found = false;
    // Taking the leftmost match is enough, with no backtracking, because it leaves the most text
    // for the later pieces.
    for (size_t at = pos; at + piece.size() <= text.size(); ++at) {
      if (PieceMatchesAt(text, at, piece, anyChar)) {
        pos = at + piece.size();
        found = true;
        break;
      }
    }
    if (!found) return false;
    run = next;
  }
}

}  // namespace ky
