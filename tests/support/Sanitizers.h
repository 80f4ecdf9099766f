// Whether the tests run under AddressSanitizer (make test-asan). Its allocator then answers
// the process's memory figures (bytes allocated, address space), which tests of those figures
// leave alone.
#pragma once

namespace ky::test {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kAddressSanitizer = true;
#else
inline constexpr bool kAddressSanitizer = false;
#endif
#else
inline constexpr bool kAddressSanitizer = false;
#endif

}  // namespace ky::test
