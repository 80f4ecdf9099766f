// Faults on the 13 659-bus PEGASE case of the shared data beside the checkout (RAW revision
// 33): one bolted three-phase and one bolted single line-to-ground fault at a bus in the
// middle of the bus table, in the Flat Classic profile (no power flow), each iteration the
// whole calculation: working records, the sequence matrices, their factorisation, one
// impedance column per sequence and every bus and element result.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "analysis/fault/FaultSolver.h"
#include "case/OPFSystem.h"
#include "formats/pti/PTIRawFormat.h"
#include "network/buses/Bus.h"
#include "options/FaultOptions.h"

namespace {

using namespace ky;

const std::string kCase = std::string(KY_SHARED_DATA_DIR) + "/cases/raw/mp_case13659pegase_v33.raw";

TOPFSystem* Pegase() {
  static std::unique_ptr<TOPFSystem> ps = [] {
    auto p = std::make_unique<TOPFSystem>("pegase");
    int warnings = 0;
    std::string error;
    if (!ReadPTIRawCaseFile(kCase, nullptr, 0, *p, nullptr, warnings, error)) p.reset();
    return p;
  }();
  return ps.get();
}

void RunFault(benchmark::State& state, int type) {
  TOPFSystem* ps = Pegase();
  if (!ps) {
    state.SkipWithError("no shared case data beside the checkout");
    return;
  }
  TFaultOptions::setFAPreFaultProfile(KyProfileFlatClassic);
  TPowerSystemSC& solver = GetOrCreateFaultSolver(*ps);
  TBus* bus = ps->GetBus(ps->BusCount() / 2);
  for (auto _ : state) {
    if (!solver.CalculateFault(bus, 0, type, 0, 0)) {
      state.SkipWithError("the fault was not solved");
      return;
    }
    benchmark::DoNotOptimize(solver.GetFaultCurrent());
  }
  state.counters["buses"] = ps->BusCount();
  state.counters["fault_pu"] = std::abs(std::complex<double>(solver.GetFaultCurrent()));
}

void BM_ThreePhaseFault(benchmark::State& state) { RunFault(state, KyFault3PH); }
void BM_SingleLineToGroundFault(benchmark::State& state) { RunFault(state, KyFaultSLG); }
BENCHMARK(BM_ThreePhaseFault)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SingleLineToGroundFault)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
