#pragma once

#include <cstddef>

namespace ky {

// Asks for every cache line of an object, for a walk that will read it a few steps on. A hint
// only: nothing is read or written. (Inlined where it is called: a function of prefetches
// alone has no effect the compiler keeps, and its calls would go.)
template <class T>
[[gnu::always_inline]] inline void PrefetchEveryLine(const T* object) {
  const char* at = reinterpret_cast<const char*>(object);
  for (std::size_t line = 0; line < sizeof(T); line += 64) __builtin_prefetch(at + line);
}

}  // namespace ky
