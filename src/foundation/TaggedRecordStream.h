// Tagged record blocks and the plain length-prefixed records of the binary formats.
//
// A tagged record is a 16-bit tag followed by its payload, whose type the tag's
// thousand fixes: 1000s single, 2000s 16-bit integer, 3000s 32-bit integer, 4000s
// Boolean byte, 5000s byte, 6000s text with a 16-bit byte count, 7000s double, 8000s
// 16-bit word, 9000s an 8-byte MinuteMicroTime. A block is a run of records ended by
// tag 0. Readers skip a tag they do not know by its thousand's size; the owner of a
// block may fix another size for single tags, and all readers of that block know them.
// Everything is little-endian without padding.
//
// Writers append at the stream's position and return false when the stream refuses
// the bytes or (texts) when the text cannot be stored in its record; in that case
// nothing of the record is written.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "foundation/DateTime.h"
#include "foundation/KyStream.h"
#include "foundation/StringClass.h"

namespace ky {

inline constexpr std::size_t kMaxString16Length = 65535;

// ---- Untagged values ----

// The low 16 bits of Value.
bool WriteWordToStream(std::int32_t value, TKyStream& stream);
bool WriteIntToStream(std::int32_t value, TKyStream& stream);

// ---- Tagged records ----

bool WriteTaggedSingle(std::uint16_t tag, TKyStream& stream, float value);
bool WriteTaggedInteger(std::uint16_t tag, TKyStream& stream, std::int32_t value);
bool WriteTaggedBoolean(std::uint16_t tag, TKyStream& stream, bool value);
bool WriteTaggedByte(std::uint16_t tag, TKyStream& stream, std::uint8_t value);
bool WriteTaggedDouble(std::uint16_t tag, TKyStream& stream, double value);
bool WriteTaggedWord(std::uint16_t tag, TKyStream& stream, std::uint16_t value);
bool WriteTagged8Bytes(std::uint16_t tag, TKyStream& stream, const MinuteMicroTime& value);
// Refuses texts longer than 65535 bytes (ErrorText says why).
bool WriteTaggedString(std::uint16_t tag, TKyStream& stream, const std::string& value,
                       std::string* errorText = nullptr);

// ---- Length-prefixed texts ----

// 16-bit byte count, then the bytes; refuses texts longer than 65535 bytes.
bool WriteString16(const std::string& text, TKyStream& stream, std::string* errorText = nullptr);
bool ReadString16(TKyStream& stream, std::string& text, std::string* errorText = nullptr);
// 32-bit byte count, then the bytes.
bool WriteStringToStream(const std::string& text, TKyStream& stream,
                         std::string* errorText = nullptr);
bool ReadStringFromStream(TKyStream& stream, std::string& text, std::string* errorText = nullptr);
// 32-bit byte count, then the text in UTF-8.
bool WriteWideStringUTF8(const WideString& text, TKyStream& stream,
                         std::string* errorText = nullptr);
bool ReadWideStringUTF8(TKyStream& stream, WideString& text, std::string* errorText = nullptr);

// Bytes that each record will take.
std::int64_t String16Size(const std::string& text);
std::int64_t String32Size(const std::string& text);
std::int64_t WideStringUTF8Size(const WideString& text);

// Reads exactly Count bytes and keeps those that are not zero (a fixed-width text
// padded with zero bytes).
bool ReadZeroPaddedText(TKyStream& stream, std::int32_t count, std::string& text,
                        std::string* errorText = nullptr);

// ---- Reading a tagged block ----

// Payload size of a tag by its thousand: -1 for the 6000s (counted text), 0 for tags
// without payload (below 1000 or above 9999).
int TaggedPayloadSize(std::uint16_t tag);

// Reads one tagged block. Typical use:
//   TTaggedBlockReader r(stream, {{7005, 4}, {7006, 4}});
//   while (r.Next()) {
//     switch (r.Tag()) {
//       case 5000: r.ReadByte(mode); break;
//       case 7005: r.ReadSingle(step); break;
//     }                       // any payload left unread is skipped by Next
//   }
//   if (r.Failed()) ... r.ErrorText()
// Every read is checked against the bytes left in the stream and against the size the
// tag's payload has, so truncated or inconsistent blocks are reported, never
// misread.
class TTaggedBlockReader {
 public:
  // FixedSizes: tags whose payload the block's owner fixed at another byte size.
  explicit TTaggedBlockReader(TKyStream& stream,
                              std::initializer_list<std::pair<std::uint16_t, int>> fixedSizes = {});

  // Moves to the next tag (skipping the unread payload of the current one). False at
  // the ending tag 0, where the stream stands directly after it, or on a failure.
  bool Next();
  std::uint16_t Tag() const { return tag_; }
  // Payload size of the current tag: the owner's fixed size or the thousand's (-1 for
  // a counted text).
  int PayloadSize() const;

  bool ReadSingle(float& value);
  bool ReadSmallInt(std::int16_t& value);
  bool ReadInteger(std::int32_t& value);
  bool ReadBoolean(bool& value);
  bool ReadByte(std::uint8_t& value);
  bool ReadString(std::string& value);
  bool ReadDouble(double& value);
  bool ReadWord(std::uint16_t& value);
  bool Read8Bytes(MinuteMicroTime& value);
  // Skips the payload of the current tag.
  bool Skip();

  bool Failed() const { return !error_.empty(); }
  const std::string& ErrorText() const { return error_; }

 private:
  bool Fail(std::string text);
  std::string TagText() const;
  bool ReadFixed(void* data, int size);

  TKyStream& stream_;
  std::vector<std::pair<std::uint16_t, int>> fixedSizes_;
  std::uint16_t tag_ = 0;
  bool payloadPending_ = false;
  bool ended_ = false;
  std::string error_;
};

}  // namespace ky
