/*
 * Turns frequent step reports into occasional log lines. Step asks the pace object whether a line
 * is due, and only then is the text built, from the count, the elapsed time and an estimate of the
 * rest. The total is read afresh for each line, so SetTotal affects the next one.
 */
#include "ui/ProgressLog.h"

#include <cstdio>

#include "ui/LogSink.h"

namespace ky {

namespace {

std::string Clock(std::chrono::steady_clock::duration span) {
  const long long seconds = std::chrono::duration_cast<std::chrono::seconds>(span).count();
  char text[32];
  // Fractions of a second are dropped and hours do not roll over into days: 3725 seconds give
  // 1:02:05.
  std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", seconds / 3600, seconds / 60 % 60, seconds % 60);
  return text;
}

}  // namespace

TKyProgressPace::TKyProgressPace(std::chrono::steady_clock::duration interval, TClock clock)
    : interval_(interval), clock_(std::move(clock)) {
  start_ = last_ = Now();
}

std::chrono::steady_clock::time_point TKyProgressPace::Now() const {
  return clock_ ? clock_() : std::chrono::steady_clock::now();
}

bool TKyProgressPace::Due(std::chrono::steady_clock::duration& elapsed) {
  const auto now = Now();
  if (now - last_ < interval_) return false;
  // The next interval runs from this call, not from the missed due time, so a long gap yields one
  // line and no burst to catch up.
  last_ = now;
  elapsed = now - start_;
  return true;
}

std::string ProgressTimesText(std::chrono::steady_clock::duration elapsed, double done, double total) {
  std::string text = Clock(elapsed) + " elapsed";
  if (total > 0 && done > 0 && done <= total) {
    // Assumes the remaining steps take as long as the finished ones: 10 of 40 done in 12 seconds
    // leaves 12 * 30 / 10 = 36 seconds. The test above keeps zero out of the divisor.
    const std::chrono::duration<double> left = elapsed * ((total - done) / done);
    text += ", " + Clock(std::chrono::duration_cast<std::chrono::steady_clock::duration>(left)) + " left";
  }
  return text;
}

TKyProgressLog::TKyProgressLog(WideString title, int total, std::chrono::steady_clock::duration interval,
                               TClock clock)
    : title_(std::move(title)), total_(total), pace_(interval, std::move(clock)) {}

void TKyProgressLog::Step(int done) {
  std::chrono::steady_clock::duration elapsed{};
  if (pace_.Due(elapsed)) AddMessageToLog(LineText(title_, done, total_, elapsed), true);
}

WideString TKyProgressLog::LineText(const WideString& title, int done, int total,
                                    std::chrono::steady_clock::duration elapsed) {
  std::string text = ": " + std::to_string(done);
  text += total > 0 ? " of " + std::to_string(total) : std::string(" done");
  text += ", " + ProgressTimesText(elapsed, done, total);
  return title + UTF8ToWide(text);
}

}  // namespace ky
