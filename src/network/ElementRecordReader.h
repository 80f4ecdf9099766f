// Reading an element's record of the native case file: every read names what it reads, so
// that a short or damaged record gives an error text that says where it ends, as
// "<subject>: <reason>" (the subject names the record, e.g. "Bus record of bus 12").
//
// A real read by Get must be a finite number: NaN and the infinities are refused (the
// record with it), since no data field of an element holds them and the element's setters
// turn them into steps, counts and table positions. What a solution or an analysis left in
// a record (voltages, flows, sensitivities, marginal costs) may be anything and is read with
// GetState; readers of records that hold results only (LP tableaus, time points, grid and
// filter records) take any real (TRealRule::Any).
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>

#include "foundation/KyStream.h"
#include "foundation/TaggedRecordStream.h"
#include "foundation/Windows1252Text.h"
#include "objects/KyDataObject.h"

namespace ky {

class TElementRecordReader {
 public:
  enum class TRealRule : std::uint8_t { Finite, Any };

  TElementRecordReader(TKyStream& stream, std::string* errorText, std::string subject,
                       TRealRule reals = TRealRule::Finite)
      : stream_(stream), errorText_(errorText), subject_(std::move(subject)), reals_(reals) {}

  // Names the record in later error texts (once its key has been read).
  void SetSubject(std::string subject) { subject_ = std::move(subject); }

  template <class T>
  bool Get(T& value, const char* what) {
    if (!stream_.ReadValue(value)) return Fail(std::string("the record ends inside the ") + what);
    if constexpr (std::is_floating_point_v<T>) {
      if (reals_ == TRealRule::Finite && !std::isfinite(value)) {
        value = 0;
        return Fail(std::string("the ") + what + " is not a finite number");
      }
    }
    return true;
  }
  // A value a solution or an analysis left: any real.
  template <class T>
  bool GetState(T& value, const char* what) {
    if (stream_.ReadValue(value)) return true;
    return Fail(std::string("the record ends inside the ") + what);
  }
  bool GetBytes(void* data, std::size_t count, const char* what) {
    if (stream_.ReadExact(data, count)) return true;
    return Fail(std::string("the record ends inside the ") + what);
  }
  // A text with a 16-bit length, Windows-1252 in the file, answered as UTF-8.
  bool GetText16(std::string& utf8, const char* what) {
    std::string raw;
    std::string reason;
    if (!ReadString16(stream_, raw, &reason))
      return Fail(std::string("the ") + what + " is damaged: " + reason);
    utf8 = Windows1252ToUtf8(raw);
    return true;
  }
  // A short string of Capacity characters: its length byte, then Capacity bytes
  // (Windows-1252), answered as UTF-8; a length beyond the capacity keeps the capacity.
  bool GetShortString(std::string& utf8, std::size_t capacity, const char* what) {
    std::uint8_t length = 0;
    std::string raw(capacity, '\0');
    if (!Get(length, what) || !GetBytes(raw.data(), capacity, what)) return false;
    raw.resize(length < capacity ? length : capacity);
    utf8 = Windows1252ToUtf8(raw);
    return true;
  }
  bool Skip(std::int64_t count, const char* what) {
    if (count < 0 || count > stream_.Remaining())
      return Fail(std::string("the record ends inside the ") + what);
    stream_.SetPosition(stream_.Position() + count);
    return true;
  }
  // Checks that Count items of ItemBytes each are left before anything is made.
  bool Room(std::int64_t count, std::int64_t itemBytes, const char* what) {
    if (count * itemBytes <= stream_.Remaining()) return true;
    return Fail(std::string("the ") + what + " (" + std::to_string(count) +
                ") runs past the end of the record");
  }
  std::int64_t Remaining() const { return stream_.Remaining(); }
  // The stream itself, for a part that reads itself.
  TKyStream& Stream() { return stream_; }
  bool Fail(const std::string& reason) {
    if (errorText_) *errorText_ = subject_ + ": " + reason;
    return false;
  }

 private:
  TKyStream& stream_;
  std::string* errorText_;
  std::string subject_;
  TRealRule reals_;
};

// Writing an element's record, with the reader's error texts ("<subject>: <reason>").
class TElementRecordWriter {
 public:
  TElementRecordWriter(TKyStream& stream, std::string* errorText, std::string subject)
      : stream_(stream), errorText_(errorText), subject_(std::move(subject)) {}

  template <class T>
  void Put(const T& value) {
    stream_.WriteValue(value);
  }
  void PutByte(unsigned value) { stream_.WriteValue(static_cast<std::uint8_t>(value)); }
  // A text with a signed 16-bit length, Windows-1252 in the file; false (nothing written)
  // when it is longer than 32767 bytes there.
  bool PutText16(const std::string& utf8) {
    const std::string raw = Utf8ToWindows1252(utf8);
    if (raw.size() > 0x7FFF) return false;
    Put(static_cast<std::int16_t>(raw.size()));
    stream_.WriteExact(raw.data(), raw.size());
    return true;
  }
  // A text with an unsigned 16-bit length, Windows-1252 in the file; a longer text is cut
  // to its first 65535 bytes there (false then).
  bool PutTextU16(const std::string& utf8) {
    std::string raw = Utf8ToWindows1252(utf8);
    const bool whole = raw.size() <= 0xFFFF;
    if (!whole) raw.resize(0xFFFF);
    Put(static_cast<std::uint16_t>(raw.size()));
    stream_.WriteExact(raw.data(), raw.size());
    return whole;
  }
  // A text already in the file's encoding in a fixed field: its length byte, then Width
  // bytes (unused ones 0). The caller cuts the text to the width.
  void PutFixedText(const std::string& raw, std::size_t width) {
    PutByte(static_cast<unsigned>(raw.size()));
    for (std::size_t k = 0; k < width; ++k)
      PutByte(k < raw.size() ? static_cast<unsigned char>(raw[k]) : 0U);
  }
  bool Fail(const std::string& reason) {
    if (errorText_) *errorText_ = subject_ + ": " + reason;
    return false;
  }

 private:
  TKyStream& stream_;
  std::string* errorText_;
  std::string subject_;
};

// Hands a record written into memory on to the stream in one piece (a refused record
// leaves nothing half written); the error text is "<subject>: the stream did not take the
// record".
inline bool WriteBufferedRecord(TKyStream& stream, const TKyMemoryStream& buffer,
                                std::string* errorText, const std::string& subject) {
  if (buffer.Size() == 0 ||
      stream.WriteExact(buffer.Memory(), static_cast<std::size_t>(buffer.Size())))
    return true;
  if (errorText) *errorText = subject + ": the stream did not take the record";
  return false;
}

// The label trailer of a record read into a case whose element may be merged into one the
// case holds: Check reads the trailer into Scratch (an element of the same type outside
// any case, so nothing is applied) to learn that it is whole, and leaves the stream after
// it; ApplyTo reads it again into the element that is kept.
class TLabelTrailer {
 public:
  TLabelTrailer(TKyStream& stream, int version) : stream_(stream), version_(version) {}
  bool Check(TKyDataObject& scratch, std::string* errorText) {
    start_ = stream_.Position();
    if (!scratch.ReadLabels(stream_, version_, nullptr, errorText)) return false;
    end_ = stream_.Position();
    return true;
  }
  bool ApplyTo(TKyDataObject& kept, IKyObjectDataModel* model, std::string* errorText) {
    stream_.SetPosition(start_);
    const bool ok = kept.ReadLabels(stream_, version_, model, errorText);
    stream_.SetPosition(end_);
    return ok;
  }

 private:
  TKyStream& stream_;
  int version_;
  std::int64_t start_ = 0;
  std::int64_t end_ = 0;
};

}  // namespace ky
