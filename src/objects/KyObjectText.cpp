#include "objects/KyObjectText.h"

namespace ky {

namespace {
bool IsBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }
char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
}  // namespace

std::string KyQuoteKeyValue(std::string_view value) {
  std::string text = "'";
  for (char c : value) {
    text += c;
    if (c == '\'') text += '\'';
  }
  text += '\'';
  return text;
}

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

std::string TrimCopy(std::string_view text) {
  size_t b = 0;
  size_t e = text.size();
  while (b < e && IsBlank(text[b])) ++b;
  while (e > b && IsBlank(text[e - 1])) --e;
  return std::string(text.substr(b, e - b));
}

std::string UpperTrim(std::string_view text) {
  std::string s = TrimCopy(text);
  for (char& c : s) c = UpperAscii(c);
  return s;
}

std::u16string WideUpperTrim(std::u16string_view text) {
  size_t b = 0;
  size_t e = text.size();
  while (b < e && text[b] <= u' ') ++b;
  while (e > b && text[e - 1] <= u' ') --e;
  std::u16string s(text.substr(b, e - b));
  for (char16_t& c : s)
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
  return s;
}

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
