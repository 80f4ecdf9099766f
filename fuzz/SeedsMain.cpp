// fuzz_seeds <folder>: writes the seed corpus of every fuzz target into <folder>/<target>/
// and the dictionaries made from the program's own tables into <folder>/dicts/.
#include <cstdio>

#include "fuzz/MakeSeeds.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: fuzz_seeds <folder>\n");
    return 2;
  }
  const int written = ky::fuzz::WriteFuzzSeeds(argv[1]);
  if (written < 0) return 1;
  std::printf("%d seeds written to %s\n", written, argv[1]);
  return 0;
}
