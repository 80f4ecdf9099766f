/*
 * Holds one borrowed profile pointer per thread, so installing one leaves the other threads as
 * they were, and turns the thread's processor clock into seconds.
 */
#include "powerflow/SolveProfile.h"

#include <ctime>

namespace ky {

namespace {
thread_local TSolveProfile* gProfile = nullptr;
}  // namespace

TSolveProfile* SetSolveProfile(TSolveProfile* profile) {
  TSolveProfile* previous = gProfile;
  gProfile = profile;
  return previous;
}

TSolveProfile* GetSolveProfile() { return gProfile; }

double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

}  // namespace ky
