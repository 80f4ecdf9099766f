// A count of the writes of some values, over every case and thread: what was made from the
// values, with the count read before, still holds while the count stands.
#pragma once

#include <atomic>
#include <cstdint>

namespace ky {

class TWriteCount {
 public:
  std::uint64_t Stamp() const { return count_.load(std::memory_order_acquire); }
  void Note() { count_.fetch_add(1, std::memory_order_acq_rel); }

 private:
  std::atomic<std::uint64_t> count_{0};
};

}  // namespace ky
