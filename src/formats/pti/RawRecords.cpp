/*
 * Cuts one RAW line into fields, reads single fields as numbers or identifiers, and formats values
 * as padded text for the writer. SplitRawLine leaves the quotes on its fields, so Unquote or
 * TwoCharID has to follow where bare text is wanted. RawInt and RawReal answer nullopt for text
 * that does not read, which leaves the default to the caller. The functions keep no state between
 * calls.
 */
#include "formats/pti/RawRecords.h"

#include <charconv>
#include <cmath>

#include "foundation/TextToNumber.h"
#include "network/branches/TRLine.h"

namespace ky::pti {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::size_t SkipBlanks(std::string_view s, std::size_t i) {
  while (i < s.size() && IsBlank(s[i])) ++i;
  return i;
}

}  // namespace

const std::string& TRawRecord::Comment() const {
  static const std::string none;
  return HasComment ? Fields.back() : none;
}

TRawRecord SplitRawLine(std::string_view s) {
  TRawRecord record;
  std::size_t i = SkipBlanks(s, 0);
  // The longest common records (generators, branches, transformer windings) fit.
  record.Fields.reserve(32);
  if (i >= s.size()) return record;
  while (true) {
    // A "/" inside a bare field ends that field without being consumed, so the next pass lands
    // here: "1,2/x" gives 1, 2 and the comment "/x".
    if (s[i] == '/') {
      record.Fields.emplace_back(s.substr(i));
      record.HasComment = true;
      break;
    }
    const std::size_t start = i;
    bool quoted = false;
    // A doubled quote closes and reopens the quoted state, so 'A''B' stays one field; an unclosed
    // quote runs to the end of the line.
    while (i < s.size()) {
      const char c = s[i];
      if (quoted) {
        quoted = c != '\'';
      } else if (c == '\'') {
        quoted = true;
      } else if (IsBlank(c) || c == ',' || c == '/') {
        break;
      }
      ++i;
    }
    record.Fields.emplace_back(s.substr(start, i - start));
    std::size_t j = SkipBlanks(s, i);
    // One comma is consumed per field. In "1,,2" the next pass therefore starts on the second
    // comma and stores an empty field.
    if (j < s.size() && s[j] == ',') {
      j = SkipBlanks(s, j + 1);
      if (j >= s.size()) {
        record.Fields.emplace_back();
        break;
      }
    } else if (j >= s.size()) {
      break;
    }
    i = j;
  }
  return record;
}

std::optional<std::int32_t> RawInt(std::string_view text) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty() || text.front() == '+') return std::nullopt;
  return WholeTextToInt(text);
}

std::optional<double> RawReal(std::string_view text) {
  if (text.empty() || text.front() == '/') return std::nullopt;
  // Only digits make a number: "Inf" or "NaN", which some writers put for an unlimited
  // value, does not read, so the field takes its default.
  const std::optional<double> value = WholeTextToReal(text);
  if (!value || !std::isfinite(*value)) return std::nullopt;
  return value;
}

std::string Unquote(std::string_view text, bool alsoDouble) {
  if (text.size() >= 2 && text.front() == '\'' && text.back() == '\'')
    text = text.substr(1, text.size() - 2);
  if (alsoDouble && text.size() >= 2 && text.front() == '"' && text.back() == '"')
    text = text.substr(1, text.size() - 2);
  return std::string(text);
}

std::string TwoCharID(std::string_view text, std::string_view def) {
  std::string id = Unquote(text);
  // A doubled quote inside the identifier stands for one quote.
  for (std::size_t at = id.find("''"); at != std::string::npos; at = id.find("''", at + 1))
    id.erase(at, 1);
  if (id.size() > 2) id.resize(2);
  if (id.empty() || id.find_first_not_of(' ') == std::string::npos) return std::string(def);
  return id;
}

void RepairQuotedTwoCharID(std::string& text) {
  const std::size_t q = text.find('\'');
  if (q == std::string::npos) return;
  if (q + 3 >= text.size()) return;
  // ''A' becomes '''A' and reads as 'A; the other branch turns 'A'' into 'A''', which reads as A'.
  // Only the four characters from the first quote on are looked at.
  if (text[q + 1] == '\'' && text[q + 3] == '\'') {
    text.insert(q + 1, 1, '\'');
  } else if (text[q + 2] == '\'' && text[q + 3] == '\'') {
    text.insert(q + 2, 1, '\'');
  }
}

std::int16_t RawAdjustmentControlType(double rma, double rmi, double vma, double vmi) {
  if (std::fabs(rma - rmi) > 1) return KyXFTypePhase;
  return vma - vmi <= 1.001 ? KyXFTypeLTC : KyXFTypeMvar;
}

std::string RealText(double value, int width, int decimals) {
  char buffer[64];
  value += 0.0;  // no negative zero
  // to_chars ignores the locale, so the decimal point is always "."; a text too long for the
  // buffer comes out as 0.
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
  std::string text = ec == std::errc() ? std::string(buffer, end) : std::string("0");
  // -0.0001 with three decimals gives "-0.000", written as "0.000". The sign goes before the
  // padding, so the width still holds.
  if (text.front() == '-' && text.find_first_not_of("-0.") == std::string::npos) text.erase(0, 1);
  if (static_cast<int>(text.size()) < width) text.insert(0, static_cast<std::size_t>(width) - text.size(), ' ');
  return text;
}

std::string IntText(long long value, int width) {
  std::string text = std::to_string(value);
  if (static_cast<int>(text.size()) < width) text.insert(0, static_cast<std::size_t>(width) - text.size(), ' ');
  return text;
}

std::string LeftJustify(std::string_view text, std::size_t n) {
  std::string s(text.substr(std::min(text.find_first_not_of(' '), text.size())));
  while (s.size() > n && s.back() == ' ') s.pop_back();
  if (s.size() < n) s.append(n - s.size(), ' ');
  return s;
}

}  // namespace ky::pti
