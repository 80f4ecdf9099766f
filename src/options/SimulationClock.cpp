/*
 * Keeps one program-wide time in a function-local atomic, so concurrent loads and stores never
 * tear.
 */
#include "options/SimulationClock.h"

#include <atomic>

namespace ky {

namespace {
std::atomic<double>& Clock() {
  static std::atomic<double> seconds{0.0};
  return seconds;
}
}  // namespace

double GetSimulationClock() { return Clock().load(); }
void SetSimulationClock(double seconds) { Clock().store(seconds); }

}  // namespace ky
