// The progress lines of a long stability run: every few seconds of wall time one line says
// how far the simulation is, how long it has taken and how long the rest will take at the
// pace so far:
//   "Transient Stability: simulated 4.2 of 10 s, 0:00:03 elapsed, 0:00:04 left"
// A run that ends within the first interval logs nothing. The clock can be replaced (tests).
#pragma once

#include <chrono>
#include <functional>
#include <string>

#include "ui/ProgressLog.h"

namespace ky {

class TTSRunProgress {
 public:
  // FromSeconds: the simulated time the run starts at (a run continued after a pause starts
  // where it stopped, and its pace counts from there).
  TTSRunProgress(std::function<void(const std::string&)> log, double fromSeconds,
                 std::chrono::steady_clock::duration interval = TKyProgressLog::DefaultInterval,
                 TKyProgressPace::TClock clock = {});

  // A step reached SimulatedSeconds of a run that goes to UntilSeconds: logs a line when one
  // is due.
  void Step(double simulatedSeconds, double untilSeconds);

  // The text of a line (exposed for tests).
  static std::string LineText(double simulatedSeconds, double untilSeconds, double fromSeconds,
                              std::chrono::steady_clock::duration elapsed);

 private:
  std::function<void(const std::string&)> log_;
  double from_;
  TKyProgressPace pace_;
};

}  // namespace ky
