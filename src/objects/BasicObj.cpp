/*
 * Gathers small helpers used by the object code: padded boolean texts, big-endian stream access,
 * reducing a vector to one value, and the choice of key identifier. Most keep no state and work
 * only on their arguments. The exception is the key identifier choice, one atomic index shared by
 * the whole program, which is checked against the number of choices allowed at each use.
 */
#include "objects/BasicObj.h"

#include <array>

#include "foundation/KyStream.h"
#include "foundation/KyVector.h"
#include "foundation/StringClass.h"

namespace ky {

std::atomic<int> KeyIdentifierChoice{KyKeyIdentifierPrimary};

namespace {

// The position in this array is the stored choice value, so reordering changes what a stored index
// means. The label entry must stay last, because it is hidden by shortening the count from 3 to 2.
constexpr std::array<std::string_view, 3> kKeyIdentifierChoices{
    "Primary (Number)", "Secondary (Name)", "Label (Use Primary if no label)"};

int KeyIdentifierChoiceCount(bool allowLabel) { return allowLabel ? 3 : 2; }

// Length of the UTF-8 sequence that starts with the lead byte; 1 for a stray byte.
std::size_t Utf8SequenceLength(unsigned char lead) {
  // The tests run from high to low. Bytes that cannot start a sequence, such as 0x80 to 0xC1 or
  // 0xF5 and above, end up with length 1.
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  if (lead >= 0xE0) return lead <= 0xEF ? 3 : 1;
  if (lead >= 0xC2) return 2;
  return 1;
}

bool IsUtf8Continuation(unsigned char c) { return (c & 0xC0) == 0x80; }

}  // namespace

// ---- Boolean texts ----

std::string KyBooleanToYesNo(bool flag) { return flag ? "YES" : "NO "; }

// Both results have the same width, so columns stay aligned.
std::string KyYesBlank(bool flag) { return flag ? "YES" : "   "; }

std::string KyClosedOpen(bool flag) { return flag ? "Closed" : "Open  "; }

std::string KyBooleansToYesNo(bool a, bool b) {
  // Equal flags collapse to one text. True and false give "YES|NO ", with the padding kept.
  return a == b ? KyBooleanToYesNo(a) : KyBooleanToYesNo(a) + "|" + KyBooleanToYesNo(b);
}

std::string KyClosedOpenPair(bool a, bool b) {
  return a == b ? KyClosedOpen(a) : KyClosedOpen(a) + "|" + KyClosedOpen(b);
}

std::string KyFirstLetterUpper(std::string_view text) {
  if (text.empty()) return {};
  std::size_t n = Utf8SequenceLength(static_cast<unsigned char>(text.front()));
  // A sequence cut off by the end of the text, or broken by a wrong byte below, is reduced to its
  // first byte. Setting n to 1 also ends the loop.
  if (n > text.size()) n = 1;
  for (std::size_t i = 1; i < n; ++i)
    if (!IsUtf8Continuation(static_cast<unsigned char>(text[i]))) n = 1;
  std::string first(text.substr(0, n));
  // Only ASCII letters are raised; a multi-byte letter is returned whole but unchanged.
  if (first[0] >= 'a' && first[0] <= 'z') first[0] = static_cast<char>(first[0] - 'a' + 'A');
  return first;
}

// ---- Big-endian stream writers and readers ----

bool KyWriteByte(TKyStream& stream, std::uint8_t value) { return stream.WriteValue(value); }

bool KyWriteInt16BigEndian(TKyStream& stream, std::int16_t value) {
  // Converted to unsigned first so the shift works on the plain bit pattern: -2 is written as FF
  // FE.
  const auto u = static_cast<std::uint16_t>(value);
  const std::uint8_t bytes[2] = {static_cast<std::uint8_t>(u >> 8), static_cast<std::uint8_t>(u)};
  return stream.WriteExact(bytes, sizeof bytes);
}

bool KyWriteInt32BigEndian(TKyStream& stream, std::int32_t value) {
  return KyWritePointerBigEndian(stream, static_cast<std::uint32_t>(value));
}

bool KyWritePointerBigEndian(TKyStream& stream, std::uint32_t value) {
  const std::uint8_t bytes[4] = {static_cast<std::uint8_t>(value >> 24),
                                 static_cast<std::uint8_t>(value >> 16),
                                 static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value)};
  return stream.WriteExact(bytes, sizeof bytes);
}

std::optional<std::int32_t> KyReadInt32BigEndian(TKyStream& stream) {
  // Too few bytes leave the position untouched, and a failed read puts it back, so the caller can
  // try something else from the same place.
  if (stream.Remaining() < 4) return std::nullopt;
  std::uint8_t bytes[4];
  const std::int64_t start = stream.Position();
  if (!stream.ReadExact(bytes, sizeof bytes)) {
    stream.SetPosition(start);
    return std::nullopt;
  }
  // Each byte is widened to 32 unsigned bits before shifting, since a promoted int could overflow
  // into the sign bit. FF FF FF FE reads as -2.
  const std::uint32_t u = (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) |
                          (std::uint32_t{bytes[2]} << 8) | std::uint32_t{bytes[3]};
  return static_cast<std::int32_t>(u);
}

bool KyWriteShortTextOffset(TKyStream& stream, std::string_view text) {
  const std::string kept = LeadingCharacters(text, 255);
  const std::size_t n = kept.size();
  std::string bytes;
  bytes.reserve(n + 1);
  bytes.push_back(static_cast<char>(static_cast<std::uint8_t>(n)));
  // Each byte is shifted by 128 modulo 256, so 'A' (65) is stored as 193. A reader must add 128
  // again; the length byte in front is not shifted.
  for (std::size_t i = 0; i < n; ++i)
    bytes.push_back(static_cast<char>(static_cast<std::uint8_t>(static_cast<unsigned char>(kept[i]) - 128u)));
  return stream.WriteExact(bytes.data(), bytes.size());
}

// ---- Vectors ----

void KyReduceVectorToMinOrMax(TKyDVector& vector, int mode) {
  // After sorting, mode 1 keeps the first element and mode 2 the last. Any other mode leaves all
  // elements, but sorted.
  vector.Sort(true);
  const int count = vector.Count();
  if (count <= 1) return;
  if (mode == 1) {
    vector.SetCount(1);
  } else if (mode == 2) {
    // Written through the block: a vector in sorted mode refuses Put.
    vector.Data()[0] = vector.Data()[count - 1];
    vector.SetCount(1);
  }
}

// ---- Key identifier choice ----

std::vector<std::string> KyKeyIdentifierChoices(bool allowLabel) {
  std::vector<std::string> choices;
  for (int i = 0; i < KeyIdentifierChoiceCount(allowLabel); ++i)
    choices.emplace_back(kKeyIdentifierChoices[static_cast<std::size_t>(i)]);
  return choices;
}

int KyPrepareKeyIdentifierChoice(bool allowLabel) {
  int choice = KeyIdentifierChoice.load();
  // A choice of 2 stored while labels were allowed is out of range once they are not. The reset is
  // stored too, so the label choice does not return later.
  if (choice < 0 || choice >= KeyIdentifierChoiceCount(allowLabel)) {
    choice = KyKeyIdentifierPrimary;
    KeyIdentifierChoice.store(choice);
  }
  return choice;
}

bool KyStoreKeyIdentifierChoice(int chosenIndex, bool allowLabel) {
  // A rejected index leaves the current choice as it was.
  if (chosenIndex < 0 || chosenIndex >= KeyIdentifierChoiceCount(allowLabel)) return false;
  KeyIdentifierChoice.store(chosenIndex);
  return true;
}

}  // namespace ky
