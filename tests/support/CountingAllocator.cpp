// The program's operator new and delete, counting the blocks they hand out
// (tests/support/CountingAllocator.h). The aligned forms are left as the library has them:
// they neither take nor give back counted blocks.
#include "support/CountingAllocator.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <new>
#include <thread>

#if defined(__SANITIZE_ADDRESS__)
// Every counted block passes through TakeCountedBlock and GiveBackCountedBlock, which keep one
// atomic count that the ky::test functions read. The operators at the end are compiled only when
// KY_COUNTING_ALLOCATOR is 1. With 0 nothing feeds the count and it stays at 0, so a test must ask
// CountingAllocatorInstalled before it trusts a difference of zero.
#define KY_COUNTING_ALLOCATOR 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KY_COUNTING_ALLOCATOR 0
#endif
#endif
#ifndef KY_COUNTING_ALLOCATOR
#define KY_COUNTING_ALLOCATOR 1
#endif

namespace ky::counting_allocator {

// Constant-initialized, so allocations made by other files' static initializers already find it
// valid. Relaxed order is enough, since no other data is published through the count.
std::atomic<long long> gLiveHeapBlocks{0};

void* TakeCountedBlock(std::size_t size) noexcept {
  // malloc(0) may return null, which operator new would take for exhausted memory and throw; one
  // byte avoids that.
  void* block = std::malloc(size == 0 ? 1 : size);
  if (block) gLiveHeapBlocks.fetch_add(1, std::memory_order_relaxed);
  return block;
}

void GiveBackCountedBlock(void* block) noexcept {
  // Deleting null is legal and no block was counted for it; without this return the count would
  // drop below the true number.
  if (!block) return;
  gLiveHeapBlocks.fetch_sub(1, std::memory_order_relaxed);
  std::free(block);
}

}  // namespace ky::counting_allocator

namespace ky::test {

bool CountingAllocatorInstalled() { return KY_COUNTING_ALLOCATOR != 0; }

long long LiveHeapBlocks() { return counting_allocator::gLiveHeapBlocks.load(std::memory_order_relaxed); }

// Samples about every 5 ms and returns once the count has held for 100 ms; a change seen at 40 ms
// restarts the wait, so the return comes at 140 ms or later. After 5 s it returns the last sample
// even if the count is still moving.
long long SettledLiveHeapBlocks() {
  using namespace std::chrono_literals;
  constexpr auto kStill = 100ms;
  const auto giveUp = std::chrono::steady_clock::now() + 5s;
  long long count = LiveHeapBlocks();
  auto since = std::chrono::steady_clock::now();
  while (std::chrono::steady_clock::now() < giveUp) {
    std::this_thread::sleep_for(5ms);
    const long long now = LiveHeapBlocks();
    if (now != count) {
      count = now;
      since = std::chrono::steady_clock::now();
    } else if (std::chrono::steady_clock::now() - since >= kStill) {
      break;
    }
  }
  return count;
}

}  // namespace ky::test

#if KY_COUNTING_ALLOCATOR

void* operator new(std::size_t size) {
  void* block = ky::counting_allocator::TakeCountedBlock(size);
  if (!block) throw std::bad_alloc();
  return block;
}
// Forwards to the single-object form, so an array is counted once and failure throws alike.
void* operator new[](std::size_t size) { return ::operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return ky::counting_allocator::TakeCountedBlock(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return ky::counting_allocator::TakeCountedBlock(size);
}
void operator delete(void* block) noexcept { ky::counting_allocator::GiveBackCountedBlock(block); }
void operator delete[](void* block) noexcept { ky::counting_allocator::GiveBackCountedBlock(block); }
void operator delete(void* block, std::size_t) noexcept { ky::counting_allocator::GiveBackCountedBlock(block); }
void operator delete[](void* block, std::size_t) noexcept { ky::counting_allocator::GiveBackCountedBlock(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept {
  ky::counting_allocator::GiveBackCountedBlock(block);
}
void operator delete[](void* block, const std::nothrow_t&) noexcept {
  ky::counting_allocator::GiveBackCountedBlock(block);
}

#endif
