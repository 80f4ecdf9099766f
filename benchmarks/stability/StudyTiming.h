// The timing of a stability study as TSRun runs it, shared by the study benchmarks.
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "case/PowerSystem.h"
#include "stability/records/TSSolution.h"
#include "stability/run/TSStudy.h"

namespace ky::bench {

// Runs the case's study of 10 s once an iteration; the wall seconds of the last, or a
// negative value when a study failed (the state is told why).
inline double TimeTenSecondStudy(benchmark::State& state, TPowerSystem& ps) {
  double wall = 0.0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    std::string error;
    if (!RunTransientStabilityStudy(ps.TSSolution(), 10.0, nullptr, error)) {
      state.SkipWithError(error.c_str());
      return -1.0;
    }
    wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  return wall;
}

}  // namespace ky::bench
