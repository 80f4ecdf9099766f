// Conversion between UTF-8 (the program's texts) and Windows-1252, the 8-bit code page of
// the texts stored in the native case file and other older binary files. Convert at the
// file boundary: write Utf8ToWindows1252, read Windows1252ToUtf8.
#pragma once

#include <string>
#include <string_view>

namespace ky {

// Every byte becomes its character; the five bytes that the code page leaves undefined
// (0x81, 0x8D, 0x8F, 0x90, 0x9D) become the control characters of the same number.
std::string Windows1252ToUtf8(std::string_view text);

// Every character the code page holds becomes its byte; any other character, and any byte
// that is not part of valid UTF-8, becomes '?'. Lossless (when given) tells whether no such
// replacement was made.
std::string Utf8ToWindows1252(std::string_view text, bool* lossless = nullptr);

}  // namespace ky
