// Small helpers used next to the object framework: fixed-width Boolean texts for grids and
// files, big-endian writers and readers for the binary viewer streams, reducing a vector to
// its extreme, the "no position" answer of position queries, and the program-wide choice of
// the key that identifies objects in exported data.
#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ky {

class TKyStream;
class TKyDVector;

// ---- Boolean texts (fixed width so that columns line up) ----

// "YES" or "NO " (trailing blank).
std::string KyBooleanToYesNo(bool flag);
// "YES" or three blanks.
std::string KyYesBlank(bool flag);
// "Closed" or "Open  " (two trailing blanks).
std::string KyClosedOpen(bool flag);
// The text of a when a equals b, else the text of a, "|" and the text of b.
std::string KyBooleansToYesNo(bool a, bool b);
std::string KyClosedOpenPair(bool a, bool b);
// The first character of the upper-cased text as a text of its own (a whole UTF-8
// sequence when the text starts with one); empty for an empty text.
std::string KyFirstLetterUpper(std::string_view text);

// ---- Big-endian stream writers and readers ----
// The writers return false when the stream took fewer bytes than written.

bool KyWriteByte(TKyStream& stream, std::uint8_t value);
// High byte, then low byte.
bool KyWriteInt16BigEndian(TKyStream& stream, std::int16_t value);
// The four bytes from the most significant to the least.
bool KyWriteInt32BigEndian(TKyStream& stream, std::int32_t value);
// A 32-bit pattern (a handle, or the bits of a single) written like KyWriteInt32BigEndian.
bool KyWritePointerBigEndian(TKyStream& stream, std::uint32_t value);
// Four bytes, most significant first; none (position unchanged) when fewer than four remain.
std::optional<std::int32_t> KyReadInt32BigEndian(TKyStream& stream);
// A length byte, then every character's code minus 128 (modulo 256) as one byte. A text
// longer than 255 bytes is cut to 255 (not inside a UTF-8 sequence) so that the length byte
// always tells the bytes that follow.
bool KyWriteShortTextOffset(TKyStream& stream, std::string_view text);

// ---- Vectors ----

// Sorts the vector ascending; with mode 1 and more than one item keeps only the first
// (smallest), with mode 2 only the last (largest); any other mode leaves the sorted vector.
void KyReduceVectorToMinOrMax(TKyDVector& vector, int mode);

// ---- Geography ----

// The position query of objects that have no position: answers no position (false),
// whatever it is asked.
template <class... Args>
constexpr bool KyNoGeographicPosition(Args&&...) noexcept {
  return false;
}

// ---- Key identifier choice ----

// The key that identifies objects when data is exported.
inline constexpr int KyKeyIdentifierPrimary = 0;    // numbers
inline constexpr int KyKeyIdentifierSecondary = 1;  // names
inline constexpr int KyKeyIdentifierLabel = 2;      // the primary key when an object has no label
// 0 after start-up.
extern std::atomic<int> KeyIdentifierChoice;

// The choices offered to the user: "Primary (Number)", "Secondary (Name)" and, when labels
// are allowed, "Label (Use Primary if no label)".
std::vector<std::string> KyKeyIdentifierChoices(bool allowLabel);
// Before the choice is shown: when labels are not allowed a stored label choice becomes the
// primary key. Returns the choice to preselect.
int KyPrepareKeyIdentifierChoice(bool allowLabel);
// After the choice: stores a chosen index that is one of the offered choices; a negative
// index (cancelled) or any other index keeps the stored choice. Returns whether it stored.
bool KyStoreKeyIdentifierChoice(int chosenIndex, bool allowLabel);

}  // namespace ky
