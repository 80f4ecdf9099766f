// A public RAW case of the shared data beside the checkout read whole into a new case, for
// the benchmarks that start from one (the reading itself is not what they measure).
#pragma once

#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "case/OPFSystem.h"
#include "formats/pti/PTIRawFormat.h"
#include "foundation/FileStringList.h"

namespace ky::bench {

// The file's text; empty (and the benchmark skipped) when the shared data are missing.
inline std::string LoadSharedCaseText(const std::string& fileName, benchmark::State& state) {
  std::ifstream in(fileName, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  if (text.str().empty()) state.SkipWithError("no shared case data beside the checkout");
  return text.str();
}

// The case read from the text; null (and the benchmark skipped) when the read fails.
inline std::unique_ptr<TOPFSystem> ReadRawCaseText(const std::string& text, const std::string& fileName,
                                                   benchmark::State& state) {
  auto ps = std::make_unique<TOPFSystem>("RAW");
  TFileStringList lines;
  lines.LoadFromText(text, fileName);
  TRawReadOptions options;
  options.LogProgress = false;
  TRawReadResult result;
  if (!ReadPTIRawFile(lines, *ps, options, result)) {
    state.SkipWithError(result.ErrorText.c_str());
    return nullptr;
  }
  return ps;
}

inline std::unique_ptr<TOPFSystem> ReadRawCase(const std::string& fileName, benchmark::State& state) {
  const std::string text = LoadSharedCaseText(fileName, state);
  return text.empty() ? nullptr : ReadRawCaseText(text, fileName, state);
}

}  // namespace ky::bench
