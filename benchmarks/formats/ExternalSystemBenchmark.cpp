// Removing the external system from the synthetic 10 000-bus case of the shared data beside
// the checkout: areas 5 to 16 (6 600 buses with their devices and branches) are marked
// external, then RemoveExternalSystem takes them out and makes the connections, groups and
// islands again. Reading the case and marking are not timed.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "case/OPFSystem.h"
#include "network/buses/Bus.h"
#include "support/RawCase.h"

namespace {

using namespace ky;

const std::string kCase = std::string(KY_SHARED_DATA_DIR) + "/cases/raw/mp_case_ACTIVSg10k_v33.raw";

void BM_RemoveExternalSystem(benchmark::State& state) {
  const std::string text = bench::LoadSharedCaseText(kCase, state);
  if (text.empty()) return;
  int before = 0;
  int removed = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::unique_ptr<TOPFSystem> ps = bench::ReadRawCaseText(text, kCase, state);
    if (!ps) return;
    before = ps->BusCount();
    for (TBus* bus : ps->Buses()) bus->SetExternal(bus->GetAreaNum() >= 5);
    state.ResumeTiming();
    removed = ps->RemoveExternalSystem();
    state.PauseTiming();
    ps.reset();
    state.ResumeTiming();
  }
  state.counters["buses"] = before;
  state.counters["removed"] = removed;
}
BENCHMARK(BM_RemoveExternalSystem)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
