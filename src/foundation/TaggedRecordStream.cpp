/*
 * Writes and reads the binary records through a TKyStream. Fixed-size tagged values go through one
 * template that joins tag and payload, while texts go out as a byte count followed by the bytes.
 * On the reading side one helper checks a text's byte count against what the stream still holds
 * before it allocates. The block reader moves from tag to tag and remembers whether the current
 * payload is still unread, so Next can step over it. Its first error sticks, and every later read
 * fails, so a caller may check once after the loop.
 */
#include "foundation/TaggedRecordStream.h"

#include <cstring>
#include <limits>

namespace ky {

namespace {

// Callers may pass null when they do not want the reason; the return value alone then reports the
// failure.
void TaggedRecordStreamSetError(std::string* errorText, std::string text) {
  if (errorText) *errorText = std::move(text);
}

// Tag and payload go out in one write.
template <class T>
bool WriteTagged(std::uint16_t tag, TKyStream& stream, const T& value) {
  // Copying raw bytes is defined only for trivially copyable types. A 32-bit value makes a
  // six-byte record: tag 3001 with value 5 is B9 0B 05 00 00 00 on a little-endian machine.
  static_assert(std::is_trivially_copyable_v<T>);
  std::uint8_t record[2 + sizeof(T)];
  std::memcpy(record, &tag, 2);
  std::memcpy(record + 2, &value, sizeof(T));
  return stream.WriteExact(record, sizeof record);
}

std::string TooLongText(std::size_t length, std::size_t limit) {
  return "Text of " + std::to_string(length) + " bytes is longer than the " +
         std::to_string(limit) + " bytes its record can hold";
}

std::string TruncatedText(std::int64_t wanted, std::int64_t left) {
  return "Record needs " + std::to_string(wanted) + " bytes but only " + std::to_string(left) +
         " are left in the stream";
}

// Reads Count bytes after checking that they are there.
bool ReadBytes(TKyStream& stream, std::int64_t count, std::string& out, std::string* errorText) {
  // The check comes before the allocation, so a damaged count of two billion in a short stream
  // yields an error and not a huge buffer.
  if (count < 0 || count > stream.Remaining()) {
    TaggedRecordStreamSetError(errorText, TruncatedText(count, stream.Remaining()));
    return false;
  }
  std::string bytes(static_cast<std::size_t>(count), '\0');
  if (count > 0 && !stream.ReadExact(bytes.data(), bytes.size())) {
    TaggedRecordStreamSetError(errorText, TruncatedText(count, stream.Remaining()));
    return false;
  }
  // The caller's text is replaced only once all the bytes have arrived; on failure it keeps its
  // old content.
  out = std::move(bytes);
  return true;
}

}  // namespace

// ---- Untagged values ----

bool WriteWordToStream(std::int32_t value, TKyStream& stream) {
  // Higher bits are dropped without an error: 70000 is stored as 4464 and -1 as 65535.
  return stream.WriteValue(static_cast<std::uint16_t>(value));
}

bool WriteIntToStream(std::int32_t value, TKyStream& stream) { return stream.WriteValue(value); }

// ---- Tagged records ----

bool WriteTaggedSingle(std::uint16_t tag, TKyStream& stream, float value) {
  return WriteTagged(tag, stream, value);
}

bool WriteTaggedInteger(std::uint16_t tag, TKyStream& stream, std::int32_t value) {
  return WriteTagged(tag, stream, value);
}

bool WriteTaggedBoolean(std::uint16_t tag, TKyStream& stream, bool value) {
  // Converted to one byte explicitly, so the record does not depend on the size or representation
  // of bool.
  return WriteTagged(tag, stream, static_cast<std::uint8_t>(value ? 1 : 0));
}

bool WriteTaggedByte(std::uint16_t tag, TKyStream& stream, std::uint8_t value) {
  return WriteTagged(tag, stream, value);
}

bool WriteTaggedDouble(std::uint16_t tag, TKyStream& stream, double value) {
  return WriteTagged(tag, stream, value);
}

bool WriteTaggedWord(std::uint16_t tag, TKyStream& stream, std::uint16_t value) {
  return WriteTagged(tag, stream, value);
}

// The payload is laid out by hand, Micros first and Minutes second, so the stored order does not
// follow the member order of the struct. Read8Bytes takes it apart the same way.
bool WriteTagged8Bytes(std::uint16_t tag, TKyStream& stream, const MinuteMicroTime& value) {
  std::uint8_t payload[8];
  std::memcpy(payload, &value.Micros, 4);
  std::memcpy(payload + 4, &value.Minutes, 4);
  return WriteTagged(tag, stream, payload);
}

bool WriteTaggedString(std::uint16_t tag, TKyStream& stream, const std::string& value,
                       std::string* errorText) {
  // The length is tested before the tag goes out. Leaving it to WriteString16 would put a tag
  // without its text into the stream when the text is too long.
  if (value.size() > kMaxString16Length) {
    TaggedRecordStreamSetError(errorText, TooLongText(value.size(), kMaxString16Length));
    return false;
  }
  return stream.WriteValue(tag) && WriteString16(value, stream, errorText);
}

// ---- Length-prefixed texts ----

bool WriteString16(const std::string& text, TKyStream& stream, std::string* errorText) {
  if (text.size() > kMaxString16Length) {
    TaggedRecordStreamSetError(errorText, TooLongText(text.size(), kMaxString16Length));
    return false;
  }
  const auto n = static_cast<std::uint16_t>(text.size());
  // An empty text is just its count of 0, with no second write.
  if (!stream.WriteValue(n) || (n > 0 && !stream.WriteExact(text.data(), n))) {
    TaggedRecordStreamSetError(errorText, "The stream did not take the text");
    return false;
  }
  return true;
}

bool ReadString16(TKyStream& stream, std::string& text, std::string* errorText) {
  std::uint16_t n = 0;
  if (!stream.ReadValue(n)) {
    TaggedRecordStreamSetError(errorText, TruncatedText(2, stream.Remaining()));
    return false;
  }
  return ReadBytes(stream, n, text, errorText);
}

bool WriteStringToStream(const std::string& text, TKyStream& stream, std::string* errorText) {
  // The stored count is a signed 32-bit number, which sets the limit at 2147483647 bytes.
  constexpr std::size_t limit = std::numeric_limits<std::int32_t>::max();
  if (text.size() > limit) {
    TaggedRecordStreamSetError(errorText, TooLongText(text.size(), limit));
    return false;
  }
  if (!stream.WriteValue(static_cast<std::int32_t>(text.size())) ||
      (!text.empty() && !stream.WriteExact(text.data(), text.size()))) {
    TaggedRecordStreamSetError(errorText, "The stream did not take the text");
    return false;
  }
  return true;
}

bool ReadStringFromStream(TKyStream& stream, std::string& text, std::string* errorText) {
  std::int32_t n = 0;
  if (!stream.ReadValue(n)) {
    TaggedRecordStreamSetError(errorText, TruncatedText(4, stream.Remaining()));
    return false;
  }
  // Tested here so that a negative count gets its own message; ReadBytes would also refuse it, but
  // as a truncated record.
  if (n < 0) {
    TaggedRecordStreamSetError(errorText, "Negative text length " + std::to_string(n));
    return false;
  }
  return ReadBytes(stream, n, text, errorText);
}

bool WriteWideStringUTF8(const WideString& text, TKyStream& stream, std::string* errorText) {
  return WriteStringToStream(WideToUTF8(text), stream, errorText);
}

bool ReadWideStringUTF8(TKyStream& stream, WideString& text, std::string* errorText) {
  std::string utf8;
  if (!ReadStringFromStream(stream, utf8, errorText)) return false;
  // The conversion runs only after the whole record was read, so a failed read leaves the caller's
  // text alone.
  text = UTF8ToWide(utf8);
  return true;
}

std::int64_t String16Size(const std::string& text) {
  return static_cast<std::int64_t>(text.size()) + 2;
}

std::int64_t String32Size(const std::string& text) {
  return static_cast<std::int64_t>(text.size()) + 4;
}

// Converts the text to count it, because the record holds UTF-8 bytes and not characters: a single
// "é" takes 2 bytes, plus 4 for the count.
std::int64_t WideStringUTF8Size(const WideString& text) {
  return static_cast<std::int64_t>(WideToUTF8(text).size()) + 4;
}

bool ReadZeroPaddedText(TKyStream& stream, std::int32_t count, std::string& text,
                        std::string* errorText) {
  std::string bytes;
  if (!ReadBytes(stream, count, bytes, errorText)) return false;
  std::string kept;
  kept.reserve(bytes.size());
  for (char c : bytes) {
    // Zero bytes are dropped wherever they stand, not just at the end: the six bytes A, B, 0, C,
    // 0, 0 give "ABC".
    if (c != '\0') kept += c;
  }
  text = std::move(kept);
  return true;
}

// ---- Reading a tagged block ----

int TaggedPayloadSize(std::uint16_t tag) {
  static const int sizes[10] = {0, 4, 2, 4, 1, 1, -1, 8, 2, 8};
  // Integer division picks the table entry: 7005 gives entry 7 and so 8 bytes, 6001 gives -1. The
  // range test keeps the index within the ten entries.
  return tag >= 1000 && tag <= 9999 ? sizes[tag / 1000] : 0;
}

// The stream is held by reference and must outlive the reader; the size list is copied, so a
// temporary list is fine.
TTaggedBlockReader::TTaggedBlockReader(
    TKyStream& stream, std::initializer_list<std::pair<std::uint16_t, int>> fixedSizes)
    : stream_(stream), fixedSizes_(fixedSizes) {}

int TTaggedBlockReader::PayloadSize() const {
  // The owner's sizes win over the thousand's rule: with {7005, 4} that tag has 4 bytes while 7006
  // keeps 8. If a tag is listed twice, the first entry counts.
  for (const auto& [tag, size] : fixedSizes_) {
    if (tag == tag_) return size;
  }
  return TaggedPayloadSize(tag_);
}

std::string TTaggedBlockReader::TagText() const {
  std::string text = "tag ";
  text += std::to_string(tag_);
  text += ": ";
  return text;
}

bool TTaggedBlockReader::Fail(std::string text) {
  // Only the first error is kept, since later ones are its consequences. The prefix also makes
  // error_ non-empty, which is what Failed tests. Returning false lets callers write "return
  // Fail(...)".
  if (error_.empty()) {
    error_ = "Tagged block: ";
    error_ += text;
  }
  payloadPending_ = false;
  return false;
}

bool TTaggedBlockReader::Next() {
  if (ended_ || Failed()) return false;
  // An unread payload must be passed before the next tag is read, or its bytes would be taken for
  // a tag.
  if (payloadPending_ && !Skip()) return false;
  if (!stream_.ReadValue(tag_)) {
    tag_ = 0;
    return Fail("the stream ends before the block's closing tag");
  }
  if (tag_ == 0) {
    // Remembering the end keeps a further call to Next from reading data that follows the block.
    ended_ = true;
    return false;
  }
  // Tags without payload leave nothing pending, so a read on them fails and Skip has nothing to
  // do.
  payloadPending_ = PayloadSize() != 0;
  return true;
}

// Reads the payload in one go and only once per tag; a second read finds nothing pending and
// fails. A size mismatch ends the whole block, because the reader does not resume after an error.
bool TTaggedBlockReader::ReadFixed(void* data, int size) {
  if (Failed()) return false;
  if (!payloadPending_) return Fail("tag " + std::to_string(tag_) + " has no payload left to read");
  const int expected = PayloadSize();
  if (expected != size) {
    return Fail("tag " + std::to_string(tag_) + " has a payload of " +
                (expected < 0 ? std::string("a counted text") : std::to_string(expected) + " bytes") +
                ", not " + std::to_string(size) + " bytes");
  }
  // Testing the remaining bytes first means a short stream is reported with its count before
  // anything was consumed.
  if (stream_.Remaining() < size || !stream_.ReadExact(data, static_cast<std::size_t>(size))) {
    return Fail(TagText() + TruncatedText(size, stream_.Remaining()));
  }
  payloadPending_ = false;
  return true;
}

// These readers compare sizes, not kinds: ReadInteger also accepts a tag of the 1000s, as both
// payloads have 4 bytes. ReadSingle on 7005 works only if the owner fixed that tag at 4 bytes.
bool TTaggedBlockReader::ReadSingle(float& value) { return ReadFixed(&value, 4); }
bool TTaggedBlockReader::ReadSmallInt(std::int16_t& value) { return ReadFixed(&value, 2); }
bool TTaggedBlockReader::ReadInteger(std::int32_t& value) { return ReadFixed(&value, 4); }
bool TTaggedBlockReader::ReadByte(std::uint8_t& value) { return ReadFixed(&value, 1); }
bool TTaggedBlockReader::ReadDouble(double& value) { return ReadFixed(&value, 8); }
bool TTaggedBlockReader::ReadWord(std::uint16_t& value) { return ReadFixed(&value, 2); }

bool TTaggedBlockReader::ReadBoolean(bool& value) {
  std::uint8_t b = 0;
  if (!ReadFixed(&b, 1)) return false;
  // Any non-zero byte counts as true, although the writer stores just 0 or 1.
  value = b != 0;
  return true;
}

bool TTaggedBlockReader::Read8Bytes(MinuteMicroTime& value) {
  std::uint8_t payload[8];
  if (!ReadFixed(payload, 8)) return false;
  std::memcpy(&value.Micros, payload, 4);
  std::memcpy(&value.Minutes, payload + 4, 4);
  return true;
}

bool TTaggedBlockReader::ReadString(std::string& value) {
  if (Failed()) return false;
  if (!payloadPending_) return Fail("tag " + std::to_string(tag_) + " has no payload left to read");
  // Only counted texts pass; a fixed-size payload read here would have its first two bytes taken
  // for a length.
  if (PayloadSize() != -1) {
    return Fail("tag " + std::to_string(tag_) + " does not hold a text");
  }
  std::string error;
  // The inner reader reports into a local string, so that Fail can add the tag number.
  if (!ReadString16(stream_, value, &error)) return Fail("tag " + std::to_string(tag_) + ": " + error);
  payloadPending_ = false;
  return true;
}

bool TTaggedBlockReader::Skip() {
  if (Failed()) return false;
  if (!payloadPending_) return true;
  std::int64_t size = PayloadSize();
  // A counted text does not reveal its size through the tag, so its count is read first. That
  // moves the stream past the count, and only the text bytes remain to be skipped.
  if (size < 0) {
    std::uint16_t n = 0;
    if (!stream_.ReadValue(n)) {
      return Fail(TagText() + TruncatedText(2, stream_.Remaining()));
    }
    size = n;
  }
  // Skipping sets a position and reads nothing, so a short stream has to be noticed here: a count
  // of 500 with 20 bytes left fails.
  if (size > stream_.Remaining()) {
    return Fail(TagText() + TruncatedText(size, stream_.Remaining()));
  }
  stream_.SetPosition(stream_.Position() + size);
  payloadPending_ = false;
  return true;
}

}  // namespace ky
