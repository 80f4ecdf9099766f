// The stored base case on the synthetic 10 000-bus case of the shared data beside the
// checkout: capturing the present case as the base case, and relinking the snapshot to the
// case by bus names and nominal kV (secondary keys).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "support/RawCase.h"
#include "case/basecase/BaseCase.h"
#include "case/OPFSystem.h"

namespace {

using namespace ky;

const std::string kCase = std::string(KY_SHARED_DATA_DIR) + "/cases/raw/mp_case_ACTIVSg10k_v33.raw";

std::unique_ptr<TOPFSystem> ReadCase(benchmark::State& state) { return bench::ReadRawCase(kCase, state); }

void BM_CaptureBaseCase(benchmark::State& state) {
  std::unique_ptr<TOPFSystem> ps = ReadCase(state);
  if (!ps) return;
  for (auto _ : state) SetPresentAsBaseCase(*ps, KyBaseCaseKeySecondary);
  state.counters["buses"] = ps->BusCount();
  ClearBaseCase(ps.get(), false);
}
BENCHMARK(BM_CaptureBaseCase)->Unit(benchmark::kMillisecond);

void BM_RelinkBaseCaseByNames(benchmark::State& state) {
  std::unique_ptr<TOPFSystem> ps = ReadCase(state);
  if (!ps) return;
  TPSBaseCase* bc = SetPresentAsBaseCase(*ps, KyBaseCaseKeySecondary);
  for (auto _ : state) bc->LinkToCase(*ps);
  state.counters["buses"] = ps->BusCount();
  state.counters["unlinked"] = bc->UnlinkedCount();
  ClearBaseCase(ps.get(), false);
}
BENCHMARK(BM_RelinkBaseCaseByNames)->Unit(benchmark::kMillisecond);

}  // namespace
