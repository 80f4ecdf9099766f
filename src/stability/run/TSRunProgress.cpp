/*
 * Logs a run's progress: each step asks the pace whether a line is due, and only then is the text
 * built.
 */
#include "stability/run/TSRunProgress.h"

#include <cstdio>
#include <utility>

namespace ky {

TTSRunProgress::TTSRunProgress(std::function<void(const std::string&)> log, double fromSeconds,
                               std::chrono::steady_clock::duration interval, TKyProgressPace::TClock clock)
    : log_(std::move(log)), from_(fromSeconds), pace_(interval, std::move(clock)) {}

void TTSRunProgress::Step(double simulatedSeconds, double untilSeconds) {
  std::chrono::steady_clock::duration elapsed{};
  if (log_ && pace_.Due(elapsed)) log_(LineText(simulatedSeconds, untilSeconds, from_, elapsed));
}

std::string TTSRunProgress::LineText(double simulatedSeconds, double untilSeconds, double fromSeconds,
                                     std::chrono::steady_clock::duration elapsed) {
  char text[96];
  std::snprintf(text, sizeof text, "Transient Stability: simulated %.1f of %g s, ", simulatedSeconds, untilSeconds);
  // Both spans count from the run's start: continued at 2 s towards 10 s, a step at 4 s passes 2 s
  // done of 8 s.
  return text + ProgressTimesText(elapsed, simulatedSeconds - fromSeconds, untilSeconds - fromSeconds);
}

}  // namespace ky
