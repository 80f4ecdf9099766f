// The entry point of a fuzz target, its kinds and what its inputs reach.
//
// A target's source defines its entry with KY_FUZZ_TARGET(name) and names the kinds of file
// its reader takes with KY_FUZZ_KINDS(name, "kind", ...) (or KY_FUZZ_KIND_TABLE(name, table)
// for a table of names). In the fuzz programs the entry is libFuzzer's LLVMFuzzerTestOneInput
// and the kinds are left out; where the normal suite compiles every target into one program
// to replay their seeds (KY_FUZZ_REPLAY), they are ky::fuzz::replay::<name>_entry and
// <name>_kinds.
//
// After its reader has read an input, a target tells which of its kinds the reader took
// (fuzz::Reached: a record applied, a case or a picture made, a file accepted). The fuzz
// programs have no listener; the replay of the seeds (tests/fuzz/reach/FuzzReachTest.cpp) has
// one, and fails a target whose seeds leave one of its kinds untaken or that reports a kind
// it does not name, so a target that never reaches its reader is caught without a coverage
// build.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string_view>
#include <vector>

#if defined(KY_FUZZ_REPLAY)
#define KY_FUZZ_TARGET(name)                                                   \
  namespace ky::fuzz::replay {                                                 \
  int name##_entry(const std::uint8_t* data, std::size_t size);                \
  }                                                                            \
  int ky::fuzz::replay::name##_entry(const std::uint8_t* data, std::size_t size)
#define KY_FUZZ_KINDS(name, ...)                                               \
  namespace ky::fuzz::replay {                                                 \
  const std::vector<std::string_view>& name##_kinds() {                        \
    static const std::vector<std::string_view> kinds{__VA_ARGS__};             \
    return kinds;                                                              \
  }                                                                            \
  }
#define KY_FUZZ_KIND_TABLE(name, table)                                        \
  namespace ky::fuzz::replay {                                                 \
  const std::vector<std::string_view>& name##_kinds() {                        \
    static const std::vector<std::string_view> kinds(std::begin(table), std::end(table)); \
    return kinds;                                                              \
  }                                                                            \
  }
#else
#define KY_FUZZ_TARGET(name) extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
#define KY_FUZZ_KINDS(name, ...)
#define KY_FUZZ_KIND_TABLE(name, table)
#endif

namespace ky::fuzz {

using TReachListener = void (*)(std::string_view kind);

inline TReachListener& ReachListener() {
  static TReachListener listener = nullptr;
  return listener;
}

// The reader took the input as the kind.
inline void Reached(std::string_view kind) {
  if (const TReachListener listener = ReachListener()) listener(kind);
}

}  // namespace ky::fuzz
