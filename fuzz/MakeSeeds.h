// The seed corpus of every fuzz target, written into <folder>/<target>/, and the
// dictionaries made from the program's own tables, into <folder>/dicts/ (fuzz_seeds writes
// them for scripts/fuzz.sh; the normal suite replays them, tests/fuzz/reach/FuzzReachTest.cpp).
#pragma once

#include <string>

namespace ky::fuzz {

// Sets the process up (fuzz::Initialise) and writes the seeds; their number, -1 when the
// cases they are made of cannot be read (the reason on the standard error).
int WriteFuzzSeeds(const std::string& folder);

}  // namespace ky::fuzz
