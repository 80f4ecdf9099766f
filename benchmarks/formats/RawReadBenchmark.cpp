// Reading a RAW case of 10 000 buses (the synthetic 10k case of the shared data beside the
// checkout, revision 33) into a new case: the lines loaded from memory, then the read.
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <string>

#include "case/OPFSystem.h"
#include "formats/pti/PTIRawFormat.h"
#include "foundation/FileStringList.h"
#include "options/SolutionOptions.h"

namespace {

using namespace ky;

const std::string kCase = std::string(KY_SHARED_DATA_DIR) + "/cases/raw/mp_case_ACTIVSg10k_v33.raw";

void BM_ReadRawCase(benchmark::State& state) {
  std::ifstream in(kCase, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  if (text.str().empty()) {
    state.SkipWithError("no shared case data beside the checkout");
    return;
  }
  int buses = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto ps = std::make_unique<TOPFSystem>("RAW");
    state.ResumeTiming();
    TFileStringList lines;
    lines.LoadFromText(text.str(), kCase);
    TRawReadOptions options;
    options.LogProgress = false;
    TRawReadResult result;
    if (!ReadPTIRawFile(lines, *ps, options, result)) {
      state.SkipWithError(result.ErrorText.c_str());
      return;
    }
    buses = ps->BusCount();
    state.PauseTiming();
    ps.reset();
    state.ResumeTiming();
  }
  state.counters["buses"] = buses;
  state.counters["file_MB"] = static_cast<double>(text.str().size()) / 1e6;
}
BENCHMARK(BM_ReadRawCase)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
