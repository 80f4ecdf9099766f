// The program's shared pseudo-random numbers: a 32-bit linear congruential sequence
// (seed := seed × 134775813 + 1, modulo 2^32) whose Random(n) is the high half of the
// unsigned product seed × n. Code that wants a repeatable sequence sets the seed first.
#pragma once

#include <cstdint>

namespace ky {

class TKyRandom {
 public:
  explicit TKyRandom(std::uint32_t seed = 0) : seed_(seed) {}
  void SetSeed(std::uint32_t seed) { seed_ = seed; }
  std::uint32_t Seed() const { return seed_; }
  // Advances the sequence and answers a whole number 0..n-1 (0 when n is not positive).
  std::int32_t Next(std::int32_t n) {
    seed_ = seed_ * 134775813u + 1u;
    if (n <= 0) return 0;
    return static_cast<std::int32_t>((static_cast<std::uint64_t>(seed_) * static_cast<std::uint32_t>(n)) >> 32);
  }

 private:
  std::uint32_t seed_;
};

// The one sequence of the process.
TKyRandom& KySharedRandom();

}  // namespace ky
