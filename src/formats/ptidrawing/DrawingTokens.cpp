// The grammar of drawing files: tokens, numbers and the record keywords.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <string_view>
#include <unordered_map>

#include "formats/ptidrawing/DrawingReader.h"
#include "formats/ptidrawing/PtiDrawing.h"
#include "foundation/StringClass.h"

namespace ky {

// The position is 1-based and p is 0-based. In "BU 101, 5", reading from 1 gives "BU" and position
// 4, then "101" and position 8 with the comma consumed, then "5" and position 10, one past the
// end. Further reads there answer empty tokens.
std::string NextDrawingToken(std::string_view line, int& position) {
  const std::size_t n = line.size();
  // 0-based; a position past the end (a record that skipped fixed-width fields) reads nothing.
  std::size_t p = position < 1 ? 0 : std::min(static_cast<std::size_t>(position - 1), n);
  while (p < n && line[p] == ' ') ++p;
  std::string_view token;
  if (p < n && (line[p] == '"' || line[p] == '\'')) {
    const std::size_t close = line.find(line[p], p + 1);
    // A quote without its partner takes the rest of the line.
    if (close == std::string_view::npos) {
      token = line.substr(p + 1);
      p = n;
    } else {
      token = line.substr(p + 1, close - p - 1);
      // Only the quote is consumed here. A comma after it still stands at the position and would
      // read as an empty token next, unless the caller passes it with SkipDrawingComma.
      p = close + 1;
    }
  } else {
    // A tab or comma standing here gives an empty token and is still consumed, so an omitted field
    // keeps its place in the record.
    const std::size_t start = p;
    while (p < n && line[p] != ' ' && line[p] != '\t' && line[p] != ',') ++p;
    token = line.substr(start, p - start);
    if (p < n) ++p;  // the terminator
  }
  position = static_cast<int>(std::min(p, n) + 1);
  return std::string(TrimBlankView(token));
}

void SkipDrawingComma(std::string_view line, int& position) {
  if (position >= 1 && static_cast<std::size_t>(position) <= line.size() &&
      line[static_cast<std::size_t>(position - 1)] == ',')
    ++position;
}

void SkipCommaAfterOneCharacter(const std::string& code, std::string_view line, int& position) {
  // After a quoted 'R' the comma is still ahead; after a bare R the token reader has already taken
  // it.
  if (code.size() == 1) SkipDrawingComma(line, position);
}

namespace {

using TDrawingKeywordTable = std::unordered_map<std::string_view, TDrawingRecordType>;

const TDrawingKeywordTable& DrawingKeywordTable() {
  using T = TDrawingRecordType;
  // The keys are views of string literals, which live as long as the program.
  static const TDrawingKeywordTable kTypes = {
      {"HD", T::Header},       {"EN", T::End},           {"VO", T::ViewOptions},     {"BU", T::Bus},
      {"BN", T::BusNode},      {"LI", T::Line},          {"TR", T::Transformer},     {"DC", T::DCLine},
      {"MD", T::MultiTerminalDC}, {"LO", T::Load},       {"LP", T::LoadP},           {"LC", T::LoadC},
      {"LY", T::LoadY},        {"SH", T::Shunt},         {"GE", T::Generator},       {"SL", T::StraightLine},
      {"TX", T::Text},         {"TT", T::TextBlock},     {"CL", T::Colour},          {"GR", T::Grid},
      {"CO", T::ColourOptions}, {"SY", T::Symbol},       {"RA", T::Rating},          {"VL", T::VoltageLimits},
      {"AN", T::Annotation},   {"SU", T::Summary},       {"SUM", T::Summary},
  };
  return kTypes;
}

}  // namespace

std::vector<std::string> DrawingRecordKeywords() {
  std::vector<std::string> words;
  // The map has no defined order, so neither has this list; SU and SUM both appear although they
  // share a type.
  for (const auto& [keyword, type] : DrawingKeywordTable()) words.emplace_back(keyword);
  return words;
}

TDrawingRecordType DrawingKeywordToType(std::string_view line, int& position) {
  using T = TDrawingRecordType;
  const TDrawingKeywordTable& kTypes = DrawingKeywordTable();
  const std::string keyword = NextDrawingToken(line, position);
  // The whole token must match: "BUS" is not BU, and a blank line gives Other.
  const auto found = kTypes.find(keyword);
  return found == kTypes.end() ? T::Other : found->second;
}

double DrawingNumber(std::string_view token) {
  std::size_t p = 0;
  const std::size_t n = token.size();
  while (p < n && static_cast<unsigned char>(token[p]) <= ' ') ++p;
  bool negative = false;
  // The sign is taken by hand because std::from_chars accepts no leading plus.
  if (p < n && (token[p] == '+' || token[p] == '-')) negative = token[p++] == '-';
  const std::size_t start = p;
  std::size_t digits = 0;
  const auto isDigit = [&](std::size_t i) { return i < n && token[i] >= '0' && token[i] <= '9'; };
  while (isDigit(p)) ++p, ++digits;
  if (p < n && token[p] == '.') {
    ++p;
    while (isDigit(p)) ++p, ++digits;
  }
  if (digits == 0) return 0;
  // An exponent belongs to the number only when digits follow its letter (and sign).
  if (p < n && (token[p] == 'e' || token[p] == 'E')) {
    std::size_t q = p + 1;
    if (q < n && (token[q] == '+' || token[q] == '-')) ++q;
    // For "12E+" no digit follows the sign, so p stays before the E and the value is 12.
    if (isDigit(q)) {
      while (isDigit(q)) ++q;
      p = q;
    }
  }
  double value = 0;
  const char* first = token.data() + start;
  // The range ends at p, so text after the number is never parsed. "1E999" reports an error here
  // and reads as 0.
  const auto [end, error] = std::from_chars(first, token.data() + p, value);
  if (error != std::errc() || end == first || !std::isfinite(value)) return 0;
  return negative ? -value : value;
}

}  // namespace ky
