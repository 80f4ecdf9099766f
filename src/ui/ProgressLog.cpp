#include "ui/ProgressLog.h"

#include <cstdio>

#include "ui/LogSink.h"

namespace ky {

namespace {

std::string Clock(std::chrono::steady_clock::duration span) {
  const long long seconds = std::chrono::duration_cast<std::chrono::seconds>(span).count();
  char text[32];
  std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", seconds / 3600, seconds / 60 % 60, seconds % 60);
  return text;
}

}  // namespace

TKyProgressLog::TKyProgressLog(WideString title, int total, std::chrono::steady_clock::duration interval,
                               TClock clock)
    : title_(std::move(title)), total_(total), interval_(interval), clock_(std::move(clock)) {
  start_ = last_ = Now();
}

std::chrono::steady_clock::time_point TKyProgressLog::Now() const {
  return clock_ ? clock_() : std::chrono::steady_clock::now();
}

void TKyProgressLog::Step(int done) {
  const auto now = Now();
  if (now - last_ < interval_) return;
  last_ = now;
  AddMessageToLog(LineText(title_, done, total_, now - start_), true);
}

WideString TKyProgressLog::LineText(const WideString& title, int done, int total,
                                    std::chrono::steady_clock::duration elapsed) {
  std::string text = ": " + std::to_string(done);
  text += total > 0 ? " of " + std::to_string(total) : std::string(" done");
  text += ", " + Clock(elapsed) + " elapsed";
  if (total > 0 && done > 0 && done <= total) {
    const auto left = elapsed * (total - done) / done;
    text += ", " + Clock(left) + " left";
  }
  return title + UTF8ToWide(text);
}

}  // namespace ky
