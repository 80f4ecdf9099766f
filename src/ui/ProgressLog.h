// The progress lines of a long run (contingencies, PV and QV steps, transfer scenarios, time
// points, OPF outer loops): at most one line every few seconds, each saying how far the run
// is, how long it has taken and how long the rest will take at the pace so far:
//   "Contingency analysis: 37 of 99, 0:00:12 elapsed, 0:00:20 left"
// A run that ends within the first interval logs nothing. The clock can be replaced (tests).
#pragma once

#include <chrono>
#include <functional>
#include <string>

#include "foundation/StringClass.h"

namespace ky {

// When a progress line is due: the first once Interval has passed since the start, then one
// every Interval. The clock can be replaced (tests).
class TKyProgressPace {
 public:
  using TClock = std::function<std::chrono::steady_clock::time_point()>;
  explicit TKyProgressPace(std::chrono::steady_clock::duration interval, TClock clock = {});
  // True when a line is due (the next interval starts now); Elapsed then holds the time since
  // the start.
  bool Due(std::chrono::steady_clock::duration& elapsed);

 private:
  std::chrono::steady_clock::time_point Now() const;

  std::chrono::steady_clock::duration interval_;
  TClock clock_;
  std::chrono::steady_clock::time_point start_;
  std::chrono::steady_clock::time_point last_;
};

// "0:00:12 elapsed, 0:00:20 left" (h:mm:ss): the time taken and, when Done of Total is known
// (0 < Done <= Total), the time the rest will take at the pace so far; else only the first.
std::string ProgressTimesText(std::chrono::steady_clock::duration elapsed, double done, double total);

class TKyProgressLog {
 public:
  using TClock = TKyProgressPace::TClock;
  static constexpr std::chrono::seconds DefaultInterval{5};

  // Title: what runs ("Contingency analysis"); Total: the number of steps, 0 or less when it
  // is not known (the line then says only how many are done: "PV analysis steps: 37 done,
  // 0:00:12 elapsed").
  TKyProgressLog(WideString title, int total, std::chrono::steady_clock::duration interval = DefaultInterval,
                 TClock clock = {});

  // Done steps of Total are finished: logs a line when the interval has passed since the
  // start or the last line.
  void Step(int done);
  void SetTotal(int total) { total_ = total; }

  // The text of a line (exposed for tests): elapsed and left in h:mm:ss.
  static WideString LineText(const WideString& title, int done, int total, std::chrono::steady_clock::duration elapsed);

 private:
  WideString title_;
  int total_;
  TKyProgressPace pace_;
};

}  // namespace ky
