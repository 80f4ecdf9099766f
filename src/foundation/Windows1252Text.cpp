/*
 * Converts between Windows-1252 and UTF-8 by way of single code points. One table, kHigh, serves
 * both directions: CharOfByte indexes it and ByteOfChar searches it. DecodeUtf8 moves its position
 * forward on success and failure alike, which is what ends the loops of its two callers.
 */
#include "foundation/Windows1252Text.h"

#include <cstdint>

namespace ky {

namespace {

// The characters of bytes 0x80 to 0x9F; 0 marks the undefined ones (kept as C1 controls).
constexpr char32_t kHigh[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Outside 0x80 to 0x9F the byte and its character have the same number. Byte 0x80 gives 0x20AC.
char32_t CharOfByte(unsigned char b) {
  if (b < 0x80 || b >= 0xA0) return b;
  const char32_t c = kHigh[b - 0x80];
  return c != 0 ? c : b;
}

// Writes at most three bytes, so c must be below 0x10000; the characters CharOfByte supplies are.
// 0x20AC becomes E2 82 AC.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// The byte of a character, or -1 when the code page does not hold it.
int ByteOfChar(char32_t c) {
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<int>(c);
  for (int i = 0; i < 32; ++i) {
    // Undefined slots stand for their own number, so U+0081 goes back to byte 0x81. U+0080 finds
    // no slot, because byte 0x80 belongs to 0x20AC.
    const char32_t mapped = kHigh[i] != 0 ? kHigh[i] : static_cast<char32_t>(0x80 + i);
    if (mapped == c) return 0x80 + i;
  }
  return -1;
}

// Decodes one UTF-8 sequence at text[pos]; advances pos. False for an invalid sequence
// (pos then moves past its first byte).
bool DecodeUtf8(std::string_view text, std::size_t& pos, char32_t& c) {
  const auto b0 = static_cast<unsigned char>(text[pos]);
  int extra = 0;
  char32_t min = 0;
  if (b0 < 0x80) {
    c = b0;
    ++pos;
    return true;
  }
  if ((b0 & 0xE0) == 0xC0) {
    extra = 1;
    c = b0 & 0x1F;
    min = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    extra = 2;
    c = b0 & 0x0F;
    min = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    extra = 3;
    c = b0 & 0x07;
    min = 0x10000;
  } else {
    ++pos;
    return false;
  }
  // pos + extra is the index of the sequence's last byte; a sequence cut off by the end of the
  // text fails before anything past it is read.
  if (pos + static_cast<std::size_t>(extra) >= text.size()) {
    ++pos;
    return false;
  }
  for (int i = 1; i <= extra; ++i) {
    const auto b = static_cast<unsigned char>(text[pos + static_cast<std::size_t>(i)]);
    if ((b & 0xC0) != 0x80) {
      // Moving just one byte lets the next one be decoded on its own: in E9 41 42 the two ASCII
      // letters survive.
      ++pos;
      return false;
    }
    c = (c << 6) | (b & 0x3F);
  }
  // Rejects overlong forms, such as C0 80 for 0, along with surrogates and values beyond Unicode.
  if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
    ++pos;
    return false;
  }
  pos += static_cast<std::size_t>(extra) + 1;
  return true;
}

}  // namespace

std::string Windows1252ToUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char ch : text) AppendUtf8(out, CharOfByte(static_cast<unsigned char>(ch)));
  return out;
}

std::string Utf8ToWindows1252(std::string_view text, bool* lossless) {
  std::string out;
  out.reserve(text.size());
  bool exact = true;
  std::size_t pos = 0;
  while (pos < text.size()) {
    char32_t c = 0;
    int byte = -1;
    // A failed decode leaves byte at -1, so each rejected byte gives its own '?'.
    if (DecodeUtf8(text, pos, c)) byte = ByteOfChar(c);
    if (byte < 0) {
      exact = false;
      out += '?';
    } else {
      out += static_cast<char>(byte);
    }
  }
  if (lossless) *lossless = exact;
  return out;
}

std::string Utf8WithStrayBytesFromWindows1252(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t pos = 0;
  while (pos < text.size()) {
    // The start is kept because DecodeUtf8 moves pos even when it fails. A lone E9 becomes C3 A9,
    // while C3 A9 in the input is already valid and stays.
    const std::size_t start = pos;
    char32_t c = 0;
    if (DecodeUtf8(text, pos, c))
      out.append(text.substr(start, pos - start));
    else
      AppendUtf8(out, CharOfByte(static_cast<unsigned char>(text[start])));
  }
  return out;
}

}  // namespace ky
