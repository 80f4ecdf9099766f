// Reading an element's record of the native case file: every read names what it reads, so
// that a short or damaged record gives an error text that says where it ends, as
// "<subject>: <reason>" (the subject names the record, e.g. "Bus record of bus 12").
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

#include "foundation/KyStream.h"
#include "foundation/TaggedRecordStream.h"
#include "foundation/Windows1252Text.h"

namespace ky {

class TElementRecordReader {
 public:
  TElementRecordReader(TKyStream& stream, std::string* errorText, std::string subject)
      : stream_(stream), errorText_(errorText), subject_(std::move(subject)) {}

  // Names the record in later error texts (once its key has been read).
  void SetSubject(std::string subject) { subject_ = std::move(subject); }

  template <class T>
  bool Get(T& value, const char* what) {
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
  bool Fail(const std::string& reason) {
    if (errorText_) *errorText_ = subject_ + ": " + reason;
    return false;
  }

 private:
  TKyStream& stream_;
  std::string* errorText_;
  std::string subject_;
};

}  // namespace ky
