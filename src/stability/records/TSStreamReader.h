// The reader of the stability records' binary streams (saved results, paused-run
// snapshots): little-endian values that refuse what the bytes left cannot hold; after the
// first failure every read answers 0 and the reason names the first thing that did not
// read and the byte where it failed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/DateTime.h"
#include "foundation/KyStream.h"

namespace ky {

class TTSStreamReader {
 public:
  explicit TTSStreamReader(TKyStream& stream) : stream_(stream) {}
  bool Ok() const { return failure_.empty(); }
  const std::string& Failure() const { return failure_; }
  void Fail(const std::string& what) {
    if (failure_.empty()) failure_ = what + " at byte " + std::to_string(stream_.Position());
  }
  template <class T>
  T Value(const char* what) {
    T v{};
    if (!Ok()) return v;
    if (!stream_.ReadValue(v)) {
      Fail(std::string("the stream ends in ") + what);
      return T{};
    }
    return v;
  }
  MinuteMicroTime Time(const char* what) {
    MinuteMicroTime t;
    t.Micros = Value<std::int32_t>(what);
    t.Minutes = Value<std::int32_t>(what);
    return t;
  }
  bool CountFits(std::int64_t count, std::int64_t minBytes, const char* what) {
    if (!Ok()) return false;
    if (count < 0 || count > stream_.Remaining() / minBytes) {
      Fail(std::string("a count of ") + std::to_string(count) + " " + what + " that the bytes left cannot hold");
      return false;
    }
    return true;
  }
  // An int32 count of items of at least minBytes each; 0 when it does not fit.
  std::int32_t Count(std::int64_t minBytes, const char* what) {
    const auto n = Value<std::int32_t>(what);
    return CountFits(n, minBytes, what) ? n : 0;
  }
  std::string Text(std::int64_t length, const char* what) {
    if (!Ok()) return {};
    if (length < 0 || length > stream_.Remaining()) {
      Fail(std::string("a length of ") + std::to_string(length) + " in " + what + " past the end");
      return {};
    }
    std::string s(static_cast<std::size_t>(length), '\0');
    if (length > 0 && !stream_.ReadExact(s.data(), s.size())) Fail(std::string("the stream ends in ") + what);
    return s;
  }
  std::string Text16(const char* what) { return Text(Value<std::uint16_t>(what), what); }
  std::string TextUtf8(const char* what) { return Text(Value<std::int32_t>(what), what); }
  std::vector<std::uint8_t> Bytes(std::int64_t n, const char* what) {
    std::string s = Text(n, what);
    return {s.begin(), s.end()};
  }
 private:
  TKyStream& stream_;
  std::string failure_;
};

}  // namespace ky
