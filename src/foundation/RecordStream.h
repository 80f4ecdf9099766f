// A bounded reader and a writer of binary records over a byte stream: the layer through which
// records whose lengths are not stored (diagram records, colour maps, value maps, contour
// records) are read and written.
//
// TKyRecordReader checks every value, text and count against the bytes left and fails once and
// for all on the first shortfall; every later read answers 0 or an empty text, so a record reader
// may read on and test Failed() at its end. TKyRecordWriter is its counterpart (it fails when the
// stream refuses bytes or a text is too long for its count). Messages name the kind of record
// ("The diagram record ends early ...").
//
// Texts: "short" texts are an int16 byte count and Windows-1252 bytes (converted to and from the
// program's UTF-8 here); long texts are an int32 byte count and UTF-8 bytes.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/KyStream.h"

namespace ky {

class TKyRecordReader {
 public:
  // Subject names the record in messages ("diagram record").
  explicit TKyRecordReader(TKyStream& stream, std::string subject = "record")
      : stream_(stream), subject_(std::move(subject)) {}
  virtual ~TKyRecordReader() = default;

  TKyStream& Stream() { return stream_; }
  std::int64_t Remaining() const { return stream_.Remaining(); }

  std::uint8_t Byte();
  std::int16_t Int16();
  std::uint16_t Word() { return static_cast<std::uint16_t>(Int16()); }
  std::int32_t Int32();
  // A float or double that is not finite fails the reader.
  float Single();
  double Double();
  // int16 byte count and Windows-1252 bytes, as UTF-8.
  std::string ShortString();
  // uint16 byte count and Windows-1252 bytes (up to 65535), as UTF-8.
  std::string WordString();
  // int32 byte count and UTF-8 bytes; bytes that are not UTF-8 become '?'.
  std::string Utf8String();
  // A fixed-length short string: a length byte and capacity bytes as they stand. With what
  // (the record field, as "The circuit of a branch symbol record") a length past capacity fails
  // the reader and answers an empty text; without it the text is cut to capacity.
  std::string FixedShortString(int capacity, const char* what = nullptr);
  // Count bytes as they stand.
  bool Bytes(void* data, std::size_t count) { return Take(data, count); }
  // Passes over count bytes.
  void Skip(std::int64_t count);

  // True when n items of at least minBytes each can still stand in the stream; otherwise
  // the reader fails (naming what) and answers false. Use it before every counted loop.
  bool CheckCount(std::int64_t n, std::int64_t minBytes, const char* what);

  bool Failed() const { return failed_; }
  const std::string& ErrorText() const { return error_; }
  // Fails with the text (the first failure is kept).
  void Fail(const std::string& text);
  const std::string& Subject() const { return subject_; }

 private:
  bool Take(void* data, std::size_t size);

  TKyStream& stream_;
  std::string subject_;
  bool failed_ = false;
  std::string error_;
};

class TKyRecordWriter {
 public:
  explicit TKyRecordWriter(TKyStream& stream, std::string subject = "record")
      : stream_(stream), subject_(std::move(subject)) {}
  virtual ~TKyRecordWriter() = default;

  TKyStream& Stream() { return stream_; }

  void Byte(std::uint8_t value) { Put(&value, sizeof value); }
  void Int16(std::int16_t value) { Put(&value, sizeof value); }
  void Word(std::uint16_t value) { Put(&value, sizeof value); }
  void Int32(std::int32_t value) { Put(&value, sizeof value); }
  void Single(float value) { Put(&value, sizeof value); }
  void Double(double value) { Put(&value, sizeof value); }
  void Bytes(const void* data, std::size_t count) { Put(data, count); }
  // UTF-8 text as an int16 count and Windows-1252 bytes (characters the code page lacks
  // become '?'); fails for more than 32767 bytes.
  void ShortString(const std::string& text);
  // The same with a uint16 count (up to 65535 bytes).
  void WordString(const std::string& text);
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
  std::string subject_;
  bool failed_ = false;
  std::string error_;
};

}  // namespace ky
