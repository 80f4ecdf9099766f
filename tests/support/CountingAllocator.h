// A count of the heap blocks the test program holds, for tests that a reader or a case gives
// back all it takes: the program's operator new and delete count their blocks
// (tests/support/CountingAllocator.cpp, linked into the test programs that use it). Under
// AddressSanitizer the sanitizer keeps its own allocator, and its leak check stands in for
// the count.
#pragma once

namespace ky::test {

// Whether the count is kept (not under AddressSanitizer).
bool CountingAllocatorInstalled();
// The blocks taken with operator new (and new[]) and not yet given back.
long long LiveHeapBlocks();

}  // namespace ky::test
