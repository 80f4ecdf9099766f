// Log lines that repeat in kind, counted instead of written one by one. A unit of work that
// may log the same kind of line many times (one power-flow solve, one contingency) opens a
// counting scope on its thread; while one is open, AddCountedMessageToLog counts each line
// under its kind and remembers the first few subjects, and the outermost scope writes, when
// it closes, one line per kind in the order the kinds first occurred:
//   "9 buses with generators at max vars: bus 20, bus 170, ... and 1 more"
// Outside a scope, or in a scope opened with every line asked for, the lines are written as
// they come, as before. Each thread counts for itself (contingency workers solve on their
// own threads and log through their own sinks).
#pragma once

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/StringClass.h"

namespace ky {

// A kind of counted line: Id tells kinds apart (compared as given), Summary is the text
// after the count in the collected line ("buses with generators at max vars").
struct TKyCountedKind {
  const char* Id;
  const char16_t* Summary;
};

// The colour argument that writes a line in the log's own font colour.
inline constexpr std::int32_t KyCountedLogDefaultColor = INT32_MIN;

// Logs Text in the colour, or counts it under the kind with its subject ("bus 20") while a
// counting scope is open on the thread. Subjects are counted once each; a line without a
// subject counts every time.
void AddCountedMessageToLog(const TKyCountedKind& kind, const WideString& subject, const WideString& text,
                            std::int32_t color);

// Whether lines of a counted kind are counted on this thread now (a scope is open and it
// does not ask for every line).
bool CountedLogCollecting();

// How many subjects a collected line names before "and n more".
inline constexpr int KyCountedSubjectsShown = 8;

class TKyCountedLogScope {
 public:
  // EveryLine: the scope counts nothing and lines are written as they come (the full detail,
  // also for the scopes opened inside this one).
  explicit TKyCountedLogScope(bool everyLine = false);
  ~TKyCountedLogScope();
  TKyCountedLogScope(const TKyCountedLogScope&) = delete;
  TKyCountedLogScope& operator=(const TKyCountedLogScope&) = delete;

 private:
  bool outermost_;
};

// The collected line of one kind: the count, the summary and the subjects shown.
WideString CountedLogLine(int count, const char16_t* summary, const std::vector<WideString>& subjects);

}  // namespace ky
