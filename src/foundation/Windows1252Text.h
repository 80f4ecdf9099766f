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

// The text as valid UTF-8: its valid sequences as they are, and every byte that is not part of
// one (a Latin-1 or Windows-1252 letter an 8-bit file gave) as the character the code page
// gives it. A writer of a UTF-8 file passes its texts through it, so that no byte is written
// raw.
std::string Utf8WithStrayBytesFromWindows1252(std::string_view text);

}  // namespace ky
