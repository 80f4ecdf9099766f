// The record layer of the diagram files: the version codes that date every record, and
// the reader and writer through which the diagram classes stream their records.
//
// A diagram file is a flat run of records whose lengths are not stored, so a reader can
// only trust what the stream still holds. TOnelineReader checks every value, text and
// count against the bytes left and fails once and for all on the first shortfall; every
// later read answers 0 or an empty text, so a record reader may read on and test Failed()
// at its end. TOnelineWriter is its counterpart (it fails when the stream refuses bytes or
// a text is too long for its count).
//
// Texts: "short" texts are an int16 byte count and Windows-1252 bytes (converted to and
// from the program's UTF-8 here); long texts are an int32 byte count and UTF-8 bytes.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/KyStream.h"

namespace ky {

// (year - 1900) * 372 + month * 31 + day: record versions ordered by the day they came.
constexpr std::int32_t OnelineVersionFromDate(int year, int month, int day) {
  return (year - 1900) * 372 + month * 31 + day;
}

// The newest format index of the diagram files, and its version code.
inline constexpr int KyOnelineCurrentFormatIndex = 92;
inline constexpr std::int32_t KyOnelineCurrentVersionCode = OnelineVersionFromDate(2008, 11, 26);

// The record version code of a format index (0 to 92); every higher or negative index gives
// the newest code.
std::int32_t OnelineVersionByIndex(int formatIndex);

class TOnelineReader {
 public:
  explicit TOnelineReader(TKyStream& stream) : stream_(stream) {}

  TKyStream& Stream() { return stream_; }
  std::int64_t Remaining() const { return stream_.Remaining(); }

  std::uint8_t Byte();
  std::int16_t Int16();
  std::int32_t Int32();
  float Single();
  double Double();
  // int16 byte count and Windows-1252 bytes, as UTF-8.
  std::string ShortString();
  // int32 byte count and UTF-8 bytes; bytes that are not UTF-8 become '?'.
  std::string Utf8String();
  // A fixed-length short string: a length byte and capacity bytes as they stand. With what
  // (the record field, as "The circuit of a branch symbol record") a length past capacity fails
  // the reader and answers an empty text; without it the text is cut to capacity.
  std::string FixedShortString(int capacity, const char* what = nullptr);

  // True when n items of at least minBytes each can still stand in the stream; otherwise
  // the reader fails (naming what) and answers false. Use it before every counted loop.
  bool CheckCount(std::int64_t n, std::int64_t minBytes, const char* what);

  bool Failed() const { return failed_; }
  const std::string& ErrorText() const { return error_; }
  // Fails with the text (the first failure is kept).
  void Fail(const std::string& text);

 private:
  bool Take(void* data, std::size_t size);

  TKyStream& stream_;
  bool failed_ = false;
  std::string error_;
};

class TOnelineWriter {
 public:
  explicit TOnelineWriter(TKyStream& stream) : stream_(stream) {}

  TKyStream& Stream() { return stream_; }

  void Byte(std::uint8_t value) { Put(&value, sizeof value); }
  void Int16(std::int16_t value) { Put(&value, sizeof value); }
  void Int32(std::int32_t value) { Put(&value, sizeof value); }
  void Single(float value) { Put(&value, sizeof value); }
  void Double(double value) { Put(&value, sizeof value); }
  // UTF-8 text as an int16 count and Windows-1252 bytes (characters the code page lacks
  // become '?'); fails for more than 32767 bytes.
  void ShortString(const std::string& text);
  // int32 count and the UTF-8 bytes.
  void Utf8String(const std::string& text);
  // A length byte and capacity bytes: the text cut to capacity, padded with zero bytes.
  void FixedShortString(const std::string& text, int capacity);

  bool Failed() const { return failed_; }
  const std::string& ErrorText() const { return error_; }
  void Fail(const std::string& text);

 private:
  void Put(const void* data, std::size_t size);

  TKyStream& stream_;
  bool failed_ = false;
  std::string error_;
};

}  // namespace ky
