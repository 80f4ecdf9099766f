// Structure-aware mutation of the binary formats whose counts and lengths must agree.
//
// Mutated byte by byte, a file whose blocks carry their lengths (and whose lists carry their
// counts) is refused at its first length check, so the fuzzer rarely gets past the frame to
// the records. A format's structure description takes an input apart by the format's own
// blocks, mutates one block, record, count or value (the bytes with libFuzzer's own
// mutator), and writes the input back with its counts and lengths made to agree; now and
// then one is left disagreeing, so the readers' own checks stay fuzzed. An input that does
// not parse is mutated as bytes.
//
// A structure description F provides:
//   using TModel;
//   static std::optional<TModel> Parse(const std::uint8_t* data, std::size_t size);
//   static void Mutate(TModel& model, TFuzzRandom& random, std::size_t maxSize);
//   static void CrossOver(TModel& model, const TModel& other, TFuzzRandom& random);
//   static TBytes Write(const TModel& model, TFuzzRandom* disagree);  // null: all agree
// and a target declares its mutator with KY_FUZZ_STRUCTURE_MUTATOR(name, F): libFuzzer's
// LLVMFuzzerCustomMutator and LLVMFuzzerCustomCrossOver in the fuzz programs, functions
// ky::fuzz::replay::<name>_mutate and <name>_parses where the normal suite replays them.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

// libFuzzer's own byte mutator (the normal suite's replay supplies a stand-in).
extern "C" std::size_t LLVMFuzzerMutate(std::uint8_t* data, std::size_t size, std::size_t maxSize);

namespace ky::fuzz {

using TBytes = std::vector<std::uint8_t>;
using TFuzzRandom = std::minstd_rand;

// A number below Bound (Bound > 0).
inline std::size_t Below(TFuzzRandom& random, std::size_t bound) { return bound == 0 ? 0 : random() % bound; }
// True about once in N calls.
inline bool OneIn(TFuzzRandom& random, unsigned n) { return random() % n == 0; }

// Little-endian values read from bytes, never past their end.
class TByteCursor {
 public:
  TByteCursor(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  template <class T>
  bool Get(T& value) {
    static_assert(std::is_trivially_copyable_v<T>);
    if (Remaining() < sizeof(T)) return false;
    std::memcpy(&value, data_ + at_, sizeof(T));
    at_ += sizeof(T);
    return true;
  }
  bool Take(std::size_t count, TBytes& out) {
    if (Remaining() < count) return false;
    out.assign(data_ + at_, data_ + at_ + count);
    at_ += count;
    return true;
  }
  // A 16-bit byte count and the bytes.
  bool Text16(std::string& text) {
    std::uint16_t length = 0;
    if (!Get(length) || Remaining() < length) return false;
    text.assign(reinterpret_cast<const char*>(data_ + at_), length);
    at_ += length;
    return true;
  }
  std::size_t Position() const { return at_; }
  std::size_t Remaining() const { return size_ - at_; }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

template <class T>
void PutValue(TBytes& out, T value) {
  static_assert(std::is_trivially_copyable_v<T>);
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(&value);
  out.insert(out.end(), bytes, bytes + sizeof(T));
}
inline void PutBytes(TBytes& out, const TBytes& bytes) { out.insert(out.end(), bytes.begin(), bytes.end()); }
inline void PutText16(TBytes& out, const std::string& text) {
  const std::size_t length = std::min<std::size_t>(text.size(), 0xFFFF);
  PutValue(out, static_cast<std::uint16_t>(length));
  out.insert(out.end(), text.begin(), text.begin() + static_cast<std::ptrdiff_t>(length));
}

// The bytes mutated by libFuzzer's mutator, to at most MaxSize bytes.
inline void MutateBytes(TBytes& bytes, std::size_t maxSize) {
  if (bytes.empty()) bytes.push_back(0);
  const std::size_t size = std::min(bytes.size(), std::max<std::size_t>(maxSize, 1));
  bytes.resize(std::max(size, maxSize));
  bytes.resize(LLVMFuzzerMutate(bytes.data(), size, bytes.size()));
}
inline void MutateText(std::string& text, std::size_t maxSize) {
  TBytes bytes(text.begin(), text.end());
  MutateBytes(bytes, maxSize);
  text.assign(bytes.begin(), bytes.end());
}

// A value of the width at an aligned place of the bytes replaced by one that readers treat
// specially (0, 1, -1, the extremes, a small number, a neighbour of the old value).
template <class T>
void MutateValueAt(TBytes& bytes, std::size_t at, TFuzzRandom& random) {
  if (at + sizeof(T) > bytes.size()) return;
  T value{};
  std::memcpy(&value, bytes.data() + at, sizeof(T));
  switch (Below(random, 7)) {
    case 0: value = 0; break;
    case 1: value = 1; break;
    case 2: value = static_cast<T>(-1); break;
    case 3: value = std::numeric_limits<T>::max(); break;
    case 4: value = std::numeric_limits<T>::min(); break;
    case 5: value = static_cast<T>(Below(random, 64)); break;
    default: {  // in unsigned arithmetic, which wraps
      using U = std::make_unsigned_t<T>;
      value = static_cast<T>(OneIn(random, 2) ? static_cast<U>(value) + 1U : static_cast<U>(value) - 1U);
      break;
    }
  }
  std::memcpy(bytes.data() + at, &value, sizeof(T));
}

// One block's bytes mutated: mostly in place (same length, which keeps the records it
// holds where their reader looks for them), otherwise grown or cut by libFuzzer.
inline void MutatePayload(TBytes& bytes, TFuzzRandom& random, std::size_t room, std::size_t keepFirst = 0) {
  if (bytes.size() > keepFirst && OneIn(random, 3)) {
    const std::size_t width = OneIn(random, 2) ? 4 : 8;
    const std::size_t places = (bytes.size() - keepFirst) / width;
    if (places > 0) {
      const std::size_t at = keepFirst + Below(random, places) * width;
      if (width == 4) MutateValueAt<std::int32_t>(bytes, at, random);
      else MutateValueAt<std::int64_t>(bytes, at, random);
      return;
    }
  }
  TBytes head(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(std::min(keepFirst, bytes.size())));
  TBytes rest(bytes.begin() + static_cast<std::ptrdiff_t>(head.size()), bytes.end());
  MutateBytes(rest, OneIn(random, 2) ? std::max<std::size_t>(rest.size(), 1) : rest.size() + room);
  bytes = std::move(head);
  PutBytes(bytes, rest);
}

// How often a written input is left with one count or length disagreeing: one in this many.
inline constexpr unsigned kDisagreeOneIn = 16;
// How often a parsed input is still mutated as bytes, header and frame alike.
inline constexpr unsigned kBytesOneIn = 10;

template <class F>
std::size_t StructureMutate(std::uint8_t* data, std::size_t size, std::size_t maxSize, unsigned seed) {
  TFuzzRandom random(seed);
  std::optional<typename F::TModel> model = F::Parse(data, size);
  if (!model || OneIn(random, kBytesOneIn)) return LLVMFuzzerMutate(data, size, maxSize);
  F::Mutate(*model, random, maxSize > size ? maxSize - size : 0);
  const TBytes out = F::Write(*model, OneIn(random, kDisagreeOneIn) ? &random : nullptr);
  if (out.empty() || out.size() > maxSize) return LLVMFuzzerMutate(data, size, maxSize);
  std::memcpy(data, out.data(), out.size());
  return out.size();
}

template <class F>
std::size_t StructureCrossOver(const std::uint8_t* data1, std::size_t size1, const std::uint8_t* data2,
                               std::size_t size2, std::uint8_t* out, std::size_t maxOutSize, unsigned seed) {
  TFuzzRandom random(seed);
  std::optional<typename F::TModel> first = F::Parse(data1, size1);
  const std::optional<typename F::TModel> second = F::Parse(data2, size2);
  if (!first || !second) return 0;
  F::CrossOver(*first, *second, random);
  const TBytes bytes = F::Write(*first, nullptr);
  if (bytes.empty() || bytes.size() > maxOutSize) return 0;
  std::memcpy(out, bytes.data(), bytes.size());
  return bytes.size();
}

}  // namespace ky::fuzz

#if defined(KY_FUZZ_REPLAY)
#define KY_FUZZ_STRUCTURE_MUTATOR(name, F)                                                        \
  namespace ky::fuzz::replay {                                                                    \
  std::size_t name##_mutate(std::uint8_t* data, std::size_t size, std::size_t maxSize, unsigned seed) { \
    return ::ky::fuzz::StructureMutate<F>(data, size, maxSize, seed);                             \
  }                                                                                               \
  bool name##_parses(const std::uint8_t* data, std::size_t size) { return F::Parse(data, size).has_value(); } \
  }
#else
#define KY_FUZZ_STRUCTURE_MUTATOR(name, F)                                                        \
  extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t* data, std::size_t size, std::size_t maxSize, \
                                                 unsigned seed) {                                 \
    return ::ky::fuzz::StructureMutate<F>(data, size, maxSize, seed);                             \
  }                                                                                               \
  extern "C" std::size_t LLVMFuzzerCustomCrossOver(const std::uint8_t* data1, std::size_t size1,  \
                                                   const std::uint8_t* data2, std::size_t size2,  \
                                                   std::uint8_t* out, std::size_t maxOutSize, unsigned seed) { \
    return ::ky::fuzz::StructureCrossOver<F>(data1, size1, data2, size2, out, maxOutSize, seed);  \
  }
#endif
