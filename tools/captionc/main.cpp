// captionc -o <caption file> <source>...
// Compiles caption sources into the binary caption file. Errors name the file and line
// and leave the output untouched; the exit code is 0 on success, 1 on an error and 2 on
// wrong arguments.
#include <cstdio>
#include <string>
#include <vector>

#include "CaptionCompiler.h"

int main(int argc, char** argv) {
  std::string output;
  std::vector<std::string> sources;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "-o" && i + 1 < argc) {
      output = argv[++i];
    } else {
      sources.push_back(arg);
    }
  }
  if (output.empty() || sources.empty()) {
    std::fprintf(stderr, "usage: captionc -o <caption file> <source>...\n");
    return 2;
  }

  ky::captionc::TCaptionCompiler compiler;
  bool ok = true;
  for (const std::string& source : sources) ok = compiler.AddSourceFile(source) && ok;
  for (const std::string& error : compiler.Errors()) {
    std::fprintf(stderr, "captionc: %s\n", error.c_str());
  }
  if (!ok) return 1;

  std::string error;
  if (!compiler.Write(output, error)) {
    std::fprintf(stderr, "captionc: %s\n", error.c_str());
    return 1;
  }
  std::printf("captionc: %d caption(s) written to %s\n", compiler.EntryCount(), output.c_str());
  return 0;
}
