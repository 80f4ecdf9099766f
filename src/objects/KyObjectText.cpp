#include "objects/KyObjectText.h"

#include "foundation/StringClass.h"

namespace ky {

namespace {
bool IsBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }
}  // namespace

std::string KyQuoteText(std::string_view text, char quote) {
  std::string quoted(1, quote);
  for (char c : text) {
    quoted += c;
    if (c == quote) quoted += quote;
  }
  quoted += quote;
  return quoted;
}

std::string KyQuoteKeyValue(std::string_view value) { return KyQuoteText(value, '\''); }

TKyIdentifierParts KyParseIdentifierText(std::string_view text) {
  TKyIdentifierParts parts;
  size_t i = 0;
  const size_t n = text.size();
  while (i < n && IsBlank(text[i])) ++i;
  const size_t nameStart = i;
  while (i < n && !IsBlank(text[i]) && text[i] != '\'') ++i;
  parts.TypeName.assign(text.substr(nameStart, i - nameStart));
  if (parts.TypeName.empty()) return parts;
  for (;;) {
    while (i < n && IsBlank(text[i])) ++i;
    if (i >= n) break;
    if (text[i] != '\'') return parts;  // something else than a quoted value
    ++i;
    std::string value;
    bool closed = false;
    while (i < n) {
      if (text[i] == '\'') {
        if (i + 1 < n && text[i + 1] == '\'') {
          value += '\'';
          i += 2;
          continue;
        }
        ++i;
        closed = true;
        break;
      }
      value += text[i++];
    }
    if (!closed) return parts;
    parts.KeyValues.push_back(std::move(value));
  }
  parts.Ok = true;
  return parts;
}

std::vector<std::string> SplitFieldVariableItems(std::string_view text) {
  // Cut at ':' first; within a piece, runs of blanks separate further items.
  std::vector<std::string> items;
  size_t start = 0;
  for (;;) {
    const size_t colon = text.find(':', start);
    const std::string_view piece =
        text.substr(start, colon == std::string_view::npos ? std::string_view::npos : colon - start);
    bool any = false;
    size_t i = 0;
    while (i < piece.size()) {
      while (i < piece.size() && IsBlank(piece[i])) ++i;
      if (i >= piece.size()) break;
      const size_t s = i;
      while (i < piece.size() && !IsBlank(piece[i])) ++i;
      items.emplace_back(piece.substr(s, i - s));
      any = true;
    }
    // An empty piece between two ':' still takes its position.
    if (!any && colon != std::string_view::npos) items.emplace_back();
    if (colon == std::string_view::npos) break;
    start = colon + 1;
  }
  return items;
}

std::string TrimCopy(std::string_view text) { return std::string(TrimBlankView(text)); }

std::string UpperTrim(std::string_view text) { return AsciiUpperText(TrimBlankView(text)); }

std::u16string WideUpperTrim(std::u16string_view text) { return AsciiUpperText(TrimBlankView(text)); }

std::string RemoveBlankCharacters(std::string_view text) {
  std::string s;
  s.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == ' ') continue;
    if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0xA0) {
      ++i;
      continue;
    }
    s += text[i];
  }
  return s;
}

}  // namespace ky
