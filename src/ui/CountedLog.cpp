/*
 * Counted lines enter through AddCountedMessageToLog, which either writes them at once or tallies
 * them in a per-thread record that the destructor of the thread's outermost scope turns into log
 * lines. Nested scopes only move the depth counter, so they share the outermost scope's tallies
 * and its everyLine choice. No lock guards the record, so a scope must be destroyed on the thread
 * that created it.
 */
#include "ui/CountedLog.h"

#include <string_view>
#include <unordered_set>

#include "ui/LogSink.h"

namespace ky {

namespace {

struct TKindCount {
  // Id and Summary refer to the caller's characters without copying them, so those must live until
  // the outermost scope closes.
  std::string_view Id;
  const char16_t* Summary = u"";
  std::int32_t Color = 0;
  int Count = 0;
  WideString FirstText;
  std::vector<WideString> Shown;
  std::unordered_set<WideString> Seen;
};

struct TThreadCounts {
  int Depth = 0;
  bool EveryLine = false;
  std::vector<TKindCount> Kinds;  // in the order the kinds first occurred
};

thread_local TThreadCounts t_counts;

void Write(const WideString& text, std::int32_t color) {
  if (color == KyCountedLogDefaultColor)
    AddMessageToLog(text, false);
  else
    AddColoredMessageToLog(text, color, false);
}

}  // namespace

WideString CountedLogLine(int count, const char16_t* summary, const std::vector<WideString>& subjects) {
  WideString line = UTF8ToWide(std::to_string(count)) + u" " + summary;
  if (subjects.empty()) return line;
  line += u": ";
  for (std::size_t i = 0; i < subjects.size(); ++i) line += (i == 0 ? u"" : u", ") + subjects[i];
  // Occurrences without a subject raise the count too and so fall into this remainder: a count of
  // 10 with 8 names ends in "and 2 more".
  const int more = count - static_cast<int>(subjects.size());
  if (more > 0) line += u" and " + UTF8ToWide(std::to_string(more)) + u" more";
  return line;
}

bool CountedLogCollecting() { return t_counts.Depth > 0 && !t_counts.EveryLine; }

void AddCountedMessageToLog(const TKyCountedKind& kind, const WideString& subject, const WideString& text,
                            std::int32_t color) {
  TThreadCounts& counts = t_counts;
  if (!CountedLogCollecting()) {
    Write(text, color);
    return;
  }
  TKindCount* entry = nullptr;
  for (TKindCount& k : counts.Kinds)
    if (k.Id == kind.Id) entry = &k;
  if (!entry) {
    entry = &counts.Kinds.emplace_back();
    entry->Id = kind.Id;
    entry->Summary = kind.Summary;
    entry->Color = color;
    entry->FirstText = text;
  }
  // Seen also holds subjects beyond the shown limit, so a repeat of the ninth is still recognised.
  // A new entry always passes this test, which keeps every Count at 1 or more.
  if (!subject.empty() && !entry->Seen.insert(subject).second) return;
  ++entry->Count;
  if (!subject.empty() && entry->Shown.size() < static_cast<std::size_t>(KyCountedSubjectsShown))
    entry->Shown.push_back(subject);
}

TKyCountedLogScope::TKyCountedLogScope(bool everyLine) : outermost_(t_counts.Depth == 0) {
  if (outermost_) t_counts.EveryLine = everyLine;
  ++t_counts.Depth;
}

TKyCountedLogScope::~TKyCountedLogScope() {
  TThreadCounts& counts = t_counts;
  --counts.Depth;
  if (!outermost_) return;
  // One line per kind; a kind that occurred once keeps its own line.
  std::vector<TKindCount> kinds = std::move(counts.Kinds);
  // A moved-from vector has no guaranteed content, so it is emptied explicitly before the next
  // scope uses it.
  counts.Kinds.clear();
  counts.EveryLine = false;
  for (const TKindCount& k : kinds) Write(k.Count == 1 ? k.FirstText : CountedLogLine(k.Count, k.Summary, k.Shown), k.Color);
  if (!kinds.empty()) RefreshLogDisplay();
}

}  // namespace ky
