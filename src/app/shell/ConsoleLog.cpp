/*
 * Copies the lines a message log takes to a stream and an observer, driven by the log's change
 * handler.
 */
#include "app/shell/ConsoleLog.h"

#include "foundation/StringClass.h"

namespace ky {

TKyConsoleLog::TKyConsoleLog(std::FILE* out) : log_(false), out_(out) {
  log_.SetMaxLines(5000);
  log_.SetChangedHandler([this](bool) { WriteNewLines(); });
}

void TKyConsoleLog::WriteNewLines() {
  const std::int64_t total = log_.TotalAdded();
  const int count = log_.Count();
  // Old lines drop out of the log, so the start is counted back from its end: 5000 held, 5010
  // added and 5007 written give index 4997, three lines.
  std::int64_t first = count - (total - written_);
  if (first < 0) first = 0;
  for (int i = static_cast<int>(first); i < count; ++i) {
    const std::string line = WideToUTF8(log_.Line(i));
    if (out_) std::fputs(("  " + line + "\n").c_str(), out_);
    if (OnLine) OnLine(line);
  }
  if (out_) std::fflush(out_);
  written_ = total;
}

}  // namespace ky
