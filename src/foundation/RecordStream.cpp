#include "foundation/RecordStream.h"

#include <algorithm>
#include <cmath>

#include "foundation/StringClass.h"
#include "foundation/Windows1252Text.h"

namespace ky {

namespace {

constexpr std::int16_t kMaxShortStringBytes = 32767;

}  // namespace

// ---- Reader ----

void TKyRecordReader::Fail(const std::string& text) {
  if (failed_) return;
  failed_ = true;
  error_ = text;
}

bool TKyRecordReader::Take(void* data, std::size_t size) {
  if (failed_) return false;
  if (static_cast<std::int64_t>(size) > stream_.Remaining() || !stream_.ReadExact(data, size)) {
    Fail("The " + subject_ + " ends early at byte " + std::to_string(stream_.Position()) + ": " +
         std::to_string(size) + " bytes needed");
    return false;
  }
  return true;
}

std::uint8_t TKyRecordReader::Byte() {
  std::uint8_t v = 0;
  return Take(&v, sizeof v) ? v : 0;
}

std::int16_t TKyRecordReader::Int16() {
  std::int16_t v = 0;
  return Take(&v, sizeof v) ? v : 0;
}

std::int32_t TKyRecordReader::Int32() {
  std::int32_t v = 0;
  return Take(&v, sizeof v) ? v : 0;
}

float TKyRecordReader::Single() {
  float v = 0;
  if (!Take(&v, sizeof v)) return 0;
  if (!std::isfinite(v)) Fail("The " + subject_ + " holds a number that is not finite");
  return std::isfinite(v) ? v : 0;
}

double TKyRecordReader::Double() {
  double v = 0;
  if (!Take(&v, sizeof v)) return 0;
  if (!std::isfinite(v)) Fail("The " + subject_ + " holds a number that is not finite");
  return std::isfinite(v) ? v : 0;
}

std::string TKyRecordReader::ShortString() {
  const std::int16_t n = Int16();
  if (failed_) return {};
  if (n < 0) {
    Fail("The " + subject_ + " holds a negative text length " + std::to_string(n));
    return {};
  }
  std::string bytes(static_cast<std::size_t>(n), '\0');
  if (n > 0 && !Take(bytes.data(), bytes.size())) return {};
  return Windows1252ToUtf8(bytes);
}

std::string TKyRecordReader::Utf8String() {
  const std::int32_t n = Int32();
  if (failed_) return {};
  if (n < 0) {
    Fail("The " + subject_ + " holds a negative text length " + std::to_string(n));
    return {};
  }
  if (n > stream_.Remaining()) {
    Fail("The " + subject_ + " claims a text of " + std::to_string(n) + " bytes where " +
         std::to_string(stream_.Remaining()) + " are left");
    return {};
  }
  std::string bytes(static_cast<std::size_t>(n), '\0');
  if (n > 0 && !Take(bytes.data(), bytes.size())) return {};
  return WideToUTF8(UTF8ToWide(bytes));
}

std::string TKyRecordReader::FixedShortString(int capacity, const char* what) {
  const std::uint8_t n = Byte();
  std::string chars(static_cast<std::size_t>(std::max(capacity, 0)), '\0');
  for (char& c : chars) c = static_cast<char>(Byte());
  if (what && static_cast<std::size_t>(n) > chars.size() && !failed_) {
    Fail(std::string(what) + " is " + std::to_string(n) + " characters long (at most " + std::to_string(capacity) +
         ")");
    return {};
  }
  chars.resize(std::min<std::size_t>(n, chars.size()));
  return chars;
}

bool TKyRecordReader::CheckCount(std::int64_t n, std::int64_t minBytes, const char* what) {
  if (failed_) return false;
  if (n < 0 || (minBytes > 0 && n > stream_.Remaining() / minBytes)) {
    Fail(std::string("The " + subject_ + " claims ") + std::to_string(n) + " " + what + " where " +
         std::to_string(stream_.Remaining()) + " bytes are left");
    return false;
  }
  return true;
}

std::string TKyRecordReader::WordString() {
  const std::uint16_t n = Word();
  if (failed_) return {};
  std::string bytes(static_cast<std::size_t>(n), '\0');
  if (n > 0 && !Take(bytes.data(), bytes.size())) return {};
  return Windows1252ToUtf8(bytes);
}

void TKyRecordReader::Skip(std::int64_t count) {
  if (failed_ || count <= 0) return;
  if (count > stream_.Remaining()) {
    Fail("The " + subject_ + " ends early at byte " + std::to_string(stream_.Position()) + ": " +
         std::to_string(count) + " bytes needed");
    return;
  }
  stream_.SetPosition(stream_.Position() + count);
}

// ---- Writer ----

void TKyRecordWriter::Fail(const std::string& text) {
  if (failed_) return;
  failed_ = true;
  error_ = text;
}

void TKyRecordWriter::Put(const void* data, std::size_t size) {
  if (failed_) return;
  if (!stream_.WriteExact(data, size)) Fail("The stream did not take the " + subject_);
}

void TKyRecordWriter::FixedShortString(const std::string& text, int capacity) {
  const std::size_t room = static_cast<std::size_t>(std::max(capacity, 0));
  const std::size_t n = std::min(text.size(), room);
  Byte(static_cast<std::uint8_t>(n));
  for (std::size_t i = 0; i < room; ++i) Byte(i < n ? static_cast<std::uint8_t>(text[i]) : 0);
}

void TKyRecordWriter::ShortString(const std::string& text) {
  const std::string bytes = Utf8ToWindows1252(text);
  if (bytes.size() > static_cast<std::size_t>(kMaxShortStringBytes)) {
    Fail("A text of " + std::to_string(bytes.size()) + " bytes is too long for a " + subject_);
    return;
  }
  Int16(static_cast<std::int16_t>(bytes.size()));
  if (!bytes.empty()) Put(bytes.data(), bytes.size());
}

void TKyRecordWriter::Utf8String(const std::string& text) {
  if (text.size() > 0x7FFFFFFFu) {
    Fail("A text is too long for a " + subject_);
    return;
  }
  Int32(static_cast<std::int32_t>(text.size()));
  if (!text.empty()) Put(text.data(), text.size());
}

void TKyRecordWriter::WordString(const std::string& text) {
  const std::string bytes = Utf8ToWindows1252(text);
  if (bytes.size() > 65535u) {
    Fail("A text of " + std::to_string(bytes.size()) + " bytes is too long for a " + subject_);
    return;
  }
  Word(static_cast<std::uint16_t>(bytes.size()));
  if (!bytes.empty()) Put(bytes.data(), bytes.size());
}

}  // namespace ky
