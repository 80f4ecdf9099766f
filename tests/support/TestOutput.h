// What a test program prints reaches its log line by line: redirected to a file, standard
// output is otherwise written in blocks, and a test that crashes or is stopped would take its
// last messages (which test it was in, what it said) with it.
#pragma once

#include <cstdio>

namespace ky::test {

inline void KeepOutputOnACrash() { std::setvbuf(stdout, nullptr, _IOLBF, BUFSIZ); }

}  // namespace ky::test
