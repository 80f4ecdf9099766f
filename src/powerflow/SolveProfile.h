// Where the time of a power-flow solution goes, for benchmarks: a thread that installs a
// profile has the solution loop add the time of its mismatch and Jacobian fills and of its
// factorisations and substitutions to it, with their counts. Without one (the default)
// nothing is timed. Times are the thread's processor time (ThreadSeconds), which other
// work on a shared machine does not inflate.
#pragma once

namespace ky {

struct TSolveProfile {
  // Mismatches and Jacobian values.
  double FillSeconds = 0;
  int Fills = 0;
  // Factorisations with their substitutions.
  double FactorSeconds = 0;
  int Factorisations = 0;
};

// The processor time the calling thread has used, in seconds.
double ThreadSeconds();

// Installs the calling thread's profile (null: none); answers the one it replaces.
TSolveProfile* SetSolveProfile(TSolveProfile* profile);
TSolveProfile* GetSolveProfile();

// Adds the time of its own life to one of the profile's figures (nothing without one).
class TSolveProfileTimer {
 public:
  TSolveProfileTimer(double TSolveProfile::*seconds, int TSolveProfile::*count)
      : profile_(GetSolveProfile()), seconds_(seconds), count_(count) {
    if (profile_) start_ = ThreadSeconds();
  }
  ~TSolveProfileTimer() {
    if (!profile_) return;
    profile_->*seconds_ += ThreadSeconds() - start_;
    ++(profile_->*count_);
  }
  TSolveProfileTimer(const TSolveProfileTimer&) = delete;
  TSolveProfileTimer& operator=(const TSolveProfileTimer&) = delete;

 private:
  TSolveProfile* profile_;
  double TSolveProfile::*seconds_;
  int TSolveProfile::*count_;
  double start_ = 0;
};

}  // namespace ky
