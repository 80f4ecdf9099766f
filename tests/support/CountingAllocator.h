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
// LiveHeapBlocks once the count has stood still for a while (at most a few seconds): the
// program's worker threads give back what they hold a moment after the work that made it
// (a change of the case is announced, and its announcement freed, on the dispatch thread).
// A block a reader keeps stays counted however long it waits.
long long SettledLiveHeapBlocks();

}  // namespace ky::test
